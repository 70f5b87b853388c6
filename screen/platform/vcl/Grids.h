#pragma once
// The abstract grid of the class library on the custom control: cells of columns and rows, fixed ones at the top
// and left, a current cell that the keys and the mouse move and that scrolls into view; the drawn grid hands every
// cell to OnDrawCell.
#include "screen/platform/vcl/CustomControls.h"

#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QScrollBar;

namespace vcl {

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;
using TDrawCellEvent =
    std::function<void(QObject* sender, int column, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(QObject* sender, int column, int row, bool& canSelect)>;
enum TEditStyle { esSimple, esEllipsis, esPickList };

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(QWidget* parent);

    int ColCount() const { return colCount_; }
    void SetColCount(int count);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int column) { FocusCell(column, row_); }
    void SetRow(int row) { FocusCell(col_, row); }
    // Makes the cell the current one (when it may be selected) and scrolls it into view.
    void FocusCell(int column, int row);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    // The rows that fit wholly below the fixed ones.
    int VisibleRowCount() const;
    // The cell's rectangle in the control; empty when it is scrolled out of view.
    TRect CellRect(int column, int row) const;
    // The cell under the point; false outside every cell.
    bool MouseToCell(int x, int y, int& column, int& row) const;

    // Sizes of single columns and rows; those never set follow the defaults.
    int ColWidths(int column) const;
    void SetColWidths(int column, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    // Moves a column (row) to another place, as a drag of its header does.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);

    // The in-place editor, for the cells that are not fixed, while Editing is on.
    bool Editing = false;
    int DropDownRowCount = 8;
    bool EditorMode() const;
    void ShowEditor();
    void HideEditor();
    // The editor's widget while shown: a line edit, or an editable combo box for a pick list.
    QWidget* InplaceEditor() const;

protected:
    virtual void DrawCell(int column, int row, const TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int column, int row);
    // The editor's text comes from GetEditText; every change the user makes goes to SetEditText.
    virtual QString GetEditText(int column, int row);
    virtual void SetEditText(int column, int row, const QString& text);
    virtual TEditStyle GetEditStyle(int column, int row);
    virtual void GetPickListItems(int column, int row, QStringList& items);
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    virtual void ColumnMoved(int, int) {}
    virtual void RowMoved(int, int) {}
    // Before the grid's own handling of a key (virtual-key code); a key set to 0 is swallowed.
    virtual void KeyDown(int& key, TShiftState shift);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int RowTop(int row) const;
    int ColumnLeft(int column) const;
    void Changed();
    void PlaceEditor();

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    QLineEdit* edit_ = nullptr;
    QComboBox* pick_ = nullptr;
    bool filling_ = false;

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    int col_ = 1;
    int row_ = 1;
    int topRow_ = 1;
    QScrollBar* scrollBar_ = nullptr;
    bool scrolling_ = false;
};

class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(QWidget* parent);
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

protected:
    void DrawCell(int column, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int column, int row) override;
};

}  // namespace vcl
