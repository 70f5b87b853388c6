#pragma once
// The abstract grid of the class library on the custom control: cells of columns and rows, fixed ones at the top
// and left, a current cell that the keys and the mouse move and that scrolls into view; the drawn grid hands every
// cell to OnDrawCell.
#include "platform/vcl/CustomControls.h"

#include <vector>

class QScrollBar;

namespace vcl {

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;
using TDrawCellEvent =
    std::function<void(QObject* sender, int column, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(QObject* sender, int column, int row, bool& canSelect)>;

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

protected:
    virtual void DrawCell(int column, int row, const TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int column, int row);
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int RowTop(int row) const;
    int ColumnLeft(int column) const;
    void Changed();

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
