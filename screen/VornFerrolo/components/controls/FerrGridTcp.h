#pragma once
// The grid tied to a data set through a data source: one column per shown field of the query, one row per row;
// texts, widths, column order and rows go through the data set, and an array-index control sits beside the editor
// on an array field.
#include "screen/VornFerrolo/components/controls/FerrGrid.h"

#include <memory>
#include <vector>

namespace ferrolo {

class TFerroloDataSet;
class TFerroloDataSource;

// Chooses which element of an array field the data set shows: "0", "<" and ">".
class TFerrArrayIndex : public TFerroloControl {
public:
    explicit TFerrArrayIndex(QWidget* owner);

    int GetColumn() const { return column_; }
    // A new column always shows its first element.
    void SetColumn(int column);
    int GetIndex();
    void SetIndex(int index);
    // 0 without a connected data set or for a negative index.
    int SetFieldArrayIndex(int index);
    TFerroloDataSource* GetFerroloDataSource() const;
    void SetFerroloDataSource(TFerroloDataSource* source);
    bool IsArray();
    // Connected and visible exactly when asked to connect on an array field.
    bool Reload(bool connect) override;
    void SetBounds(int left, int top, int width, int height);
    const std::vector<vcl::TButton*>& Buttons() const { return buttons_; }

    virtual void CreateButtons();
    virtual void ChangeIndex(int step);

protected:
    void SourceGone(TNotifyComponent* source) override;

private:
    TFerroloDataSet* DataSet() const;

    int column_ = -1;
    clsRiferimento<TFerroloDataSource> source_;
    std::vector<vcl::TButton*> buttons_;
};

class TFerrGridFerrolo : public TFerrGrid {
public:
    explicit TFerrGridFerrolo(QWidget* owner);

    TFerroloDataSource* GetFerroloDataSource() const;
    // Neither connects nor reloads.
    void SetFerroloDataSource(TFerroloDataSource* source);
    // The data source's data set; none without one.
    TFerroloDataSet* GetFerroloDataSet() const;

protected:
    void SourceGone(TNotifyComponent* source) override;

private:
    clsRiferimento<TFerroloDataSource> source_;
};

class TFerrGridTcp : public TFerrGridFerrolo {
public:
    explicit TFerrGridTcp(QWidget* owner);

    // Field names the grid does not show, separated by commas.
    vornbase::clsString HiddenColumns;
    TFerrArrayIndex* ArrayIndex() const { return arrayIndex_; }
    // The data set's column shown by the grid column; -1 for none.
    int GetSourceCol(int col) const;
    // Names the array-index control after the grid and gives it the grid's data source.
    void Loaded();

    virtual bool IsArray(int col);
    bool Reload(bool connect) override;
    void EditorResized(const vcl::TRect& frame) override;
    bool SetEditor(bool show, bool focus) override;
    bool ChangeColWidth(int col, int delta) override;
    bool SaveCellText(int col, int row, const vornbase::clsString& text) override;
    void RowColChanged(int oldCol, int oldRow) override;
    void ExchangeColumns(int a, int b) override;
    void MoveColumn(int from, int to) override;
    vornbase::clsString GetCellText(int col, int row) override;
    void SetCellText(int col, int row, const vornbase::clsString& text) override;
    bool AddRows(int count) override;
    int DuplicateRow(int row) override;
    int DeleteRow(int row) override;
    int DeleteRows(const std::vector<int>& rows) override;
    int SaveToList(vornbase::clsCStrings& lines, bool format, int mode, bool listedOnly, const std::vector<int>& rows,
                   bool header) override;
    int SaveToTxt(const vornbase::clsString& file, bool format, int mode, bool listedOnly,
                  const std::vector<int>& rows, bool header) const override;

private:
    TFerroloDataSet* Connesso() const;
    void Indice();

    TFerrArrayIndex* arrayIndex_ = nullptr;
    std::vector<int> sourceCols_;
};

}  // namespace ferrolo
