#pragma once
// One sheet of an archive as a spreadsheet on the class library's abstract grid: the cells are rows of a data set on
// ZSYST_CELLS, sizes come from the sheet's row of ZSYST_SHEETS and looks from ZSYST_STYLES. It drives the archive's
// sheet-wide operations and imports XBRL instance documents.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerroloBound.h"
#include "screen/platform/vcl/Grids.h"

#include <vector>

namespace vornbase {
class clsCStrings;
}

namespace ferrolo {

class TFerroloArchive;

class TFerroloSheet : public vcl::TCustomGrid, public TFerroloSourceClient {
public:
    explicit TFerroloSheet(QWidget* owner);
    ~TFerroloSheet() override;

    int GetSheetID() const { return sheetId_; }
    void SetSheetID(int sheet);
    bool GetShowHidden() const { return showHidden_; }
    void SetShowHidden(bool show);

    void ShowData();
    // The data-set row of a grid cell, -1 for none.
    int SelectDataSetRow(int row, int column, bool makeCurrent);
    vornbase::clsString Compute(const vornbase::clsString& formula, vornbase::clsString& error);
    QString GetCellText(int column, int row) { return GetEditText(column, row); }
    // Recomputes every sheet of the archive, storing each formula's result.
    bool Compute();
    bool FillSheet();
    void DefaultSheetColumnWidths();
    void DefaultSheetRowHeights();
    bool MergeSheetFromCSV(int row, int column, const vornbase::clsCStrings& lines, char separator, char quote);
    bool InsertSheetElements(int row, int rowCount, int column, int columnCount);
    bool HideSheetElements(int row, int rowCount, int column, int columnCount);
    bool RemoveSheetElements(int row, int rowCount, int column, int columnCount);
    // Contexts become variables i_n and d_n, the facts one line each from A2; the sheet's rows from row 2 are put
    // back when the merge fails.
    bool ImportXBRL(const vornbase::clsString& document);

    // A data cell shows its stored value; a header its column letters, the row column its number.
    QString GetEditText(int column, int row) override;
    virtual bool NotifyMe(const clsNotifyMessage* message);

protected:
    void NotifyMe(const clsNotifyMessage& message) override { NotifyMe(&message); }
    void DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state) override;
    bool SelectCell(int column, int row) override;
    void SetEditText(int column, int row, const QString& text) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;

private:
    TFerroloArchive* Archivio() const;
    int Dmm(int pixels) const;
    int Pixel(int dmm) const;
    bool DataCell(int column, int row) const { return column >= FixedCols() && row >= FixedRows(); }
    void SalvaDimensioni(bool columns);

    int sheetId_ = -1;
    // The sheet shown: SheetID, or the one the master or the query names.
    int foglio_ = -1;
    bool showHidden_ = false;
    int colRow_ = -1;
    int colColumn_ = -1;
    int colFormula_ = -1;
    int colValue_ = -1;
    int colError_ = -1;
    int colStyle_ = -1;
    std::vector<int> larghezze_;
    std::vector<int> altezze_;
    // The sizes as stored, negative for hidden ones.
    std::vector<int> larghezzeDmm_;
    std::vector<int> altezzeDmm_;
    bool notificando_ = false;
    bool selezionando_ = false;
    bool caricando_ = false;
};

// The sheet named by "idSheet=" in a query text outside quotes, not at its very start; -1 for none.
int FoglioDellaQuery(const vornbase::clsString& sql);

}  // namespace ferrolo
