#pragma once
// A data set as a table on the class library's abstract grid: one row per data-set row, one column per visible
// field, lookup fields edited through a pick list, rows appended and deleted from the keys, sizes kept in the data
// set, and tab-separated text pasted as new rows.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerroloBound.h"
#include "screen/platform/vcl/Grids.h"

#include <vector>

namespace vornbase {
class clsCStrings;
}

namespace ferrolo {

class TFerroloGrid : public vcl::TCustomGrid, public TFerroloSourceClient {
public:
    explicit TFerroloGrid(QWidget* owner);
    ~TFerroloGrid() override;

    // Field names separated by commas; they take effect at the next ShowData.
    vornbase::clsString HiddenColumns;
    // The field that keeps the rows' order when a row is moved; empty: rows do not move.
    vornbase::clsString RowMovingField;
    bool ShowRowNumber = false;

    // Rebuilds columns, rows, headers and sizes.
    void ShowData();
    // The typed text into a cell; a lookup field takes the key of the shown text. A data set without a current row
    // gets one appended.
    bool SetLinkedFieldValue(TFerroloDataSet* dataSet, int visibleColumn, const vornbase::clsString& text, int row);
    bool AppendDataRow();
    bool DeleteCurrentRow();
    // The grid rows gained.
    int MergeFromClipboard();
    int MergeFromText(const vornbase::clsString& text, bool header);
    // One data-set row per line, each a list of fields.
    int MergeFromList(const std::vector<std::vector<vornbase::clsString>>& lines, bool header);
    // The previous setting; notices are received but ignored while off.
    bool EnableUpdates(bool enable);
    virtual void MyOnEditButtonClick(QObject* sender);
    virtual void MyOnGetPickListItems(int column, int row, QStringList& items);

    // The text of a cell as shown: data, header or row number.
    QString GetEditText(int column, int row) override;
    virtual bool NotifyMe(const clsNotifyMessage* message);

protected:
    void NotifyMe(const clsNotifyMessage& message) override { NotifyMe(&message); }
    void DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state) override;
    bool SelectCell(int column, int row) override;
    void SetEditText(int column, int row, const QString& text) override;
    vcl::TEditStyle GetEditStyle(int column, int row) override;
    void GetPickListItems(int column, int row, QStringList& items) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void KeyDown(int& key, vcl::TShiftState shift) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void DblClick() override;

private:
    // The visible column of a grid column; -1 outside.
    int Visibile(int column) const;
    bool Collegato(int visible) const;

    std::vector<vornbase::clsString> nomi_;
    std::vector<QString> intestazioni_;
    vornbase::clsString tipi_;
    std::vector<int> mappa_;
    std::vector<vornbase::clsString> collegati_;
    int ricordata_ = -1;
    vcl::TPoint premuto_{0, 0};
    bool caricando_ = false;
};

// The heading of a field: without a leading "id", a blank before each capital that does not follow another.
QString IntestazioneCampo(const vornbase::clsString& name);

}  // namespace ferrolo
