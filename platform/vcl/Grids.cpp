#include "platform/vcl/Grids.h"

#include "platform/vcl/TCanvas.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

TCustomGrid::TCustomGrid(QWidget* parent) : TCustomControl(parent), scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    Brush().SetColor(clWindow);
    scrollBar_->hide();
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!scrolling_)
            SetTopRow(value);
    });
}

void TCustomGrid::SetColCount(int count)
{
    colCount_ = std::max(count, 0);
    col_ = std::clamp(col_, 0, std::max(colCount_ - 1, 0));
    Changed();
}

void TCustomGrid::SetRowCount(int count)
{
    rowCount_ = std::max(count, 0);
    row_ = std::clamp(row_, 0, std::max(rowCount_ - 1, 0));
    Changed();
}

void TCustomGrid::SetFixedCols(int count)
{
    fixedCols_ = std::clamp(count, 0, std::max(colCount_ - 1, 0));
    col_ = std::max(col_, fixedCols_);
    Changed();
}

void TCustomGrid::SetFixedRows(int count)
{
    fixedRows_ = std::clamp(count, 0, std::max(rowCount_ - 1, 0));
    row_ = std::max(row_, fixedRows_);
    topRow_ = fixedRows_;
    Changed();
}

void TCustomGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = std::max(width, 0);
    Changed();
}

void TCustomGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(height, 0);
    Changed();
}

void TCustomGrid::SetGridLineWidth(int width)
{
    gridLineWidth_ = std::max(width, 0);
    Changed();
}

int TCustomGrid::VisibleRowCount() const
{
    const int step = defaultRowHeight_ + gridLineWidth_;
    if (step <= 0)
        return 0;
    return std::max((height() - fixedRows_ * step + gridLineWidth_) / step, 0);
}

void TCustomGrid::SetTopRow(int row)
{
    const int last = std::max(fixedRows_, rowCount_ - std::max(VisibleRowCount(), 1));
    row = std::clamp(row, fixedRows_, last);
    if (row != topRow_) {
        topRow_ = row;
        update();
    }
    Changed();
}

void TCustomGrid::Changed()
{
    const int last = std::max(fixedRows_, rowCount_ - std::max(VisibleRowCount(), 1));
    topRow_ = std::clamp(topRow_, fixedRows_, last);
    scrolling_ = true;
    scrollBar_->setRange(fixedRows_, last);
    scrollBar_->setPageStep(std::max(VisibleRowCount(), 1));
    scrollBar_->setValue(topRow_);
    scrollBar_->setVisible(last > fixedRows_);
    scrollBar_->setGeometry(width() - scrollBar_->sizeHint().width(), 0, scrollBar_->sizeHint().width(), height());
    scrolling_ = false;
    update();
}

int TCustomGrid::RowTop(int row) const
{
    const int step = defaultRowHeight_ + gridLineWidth_;
    return row < fixedRows_ ? row * step : (fixedRows_ + row - topRow_) * step;
}

int TCustomGrid::ColumnLeft(int column) const
{
    return column * (defaultColWidth_ + gridLineWidth_);
}

TRect TCustomGrid::CellRect(int column, int row) const
{
    if (column < 0 || column >= colCount_ || row < 0 || row >= rowCount_ || (row >= fixedRows_ && row < topRow_))
        return {};
    const int left = ColumnLeft(column);
    const int top = RowTop(row);
    if (top >= height())
        return {};
    return Rect(left, top, left + defaultColWidth_, top + defaultRowHeight_);
}

bool TCustomGrid::MouseToCell(int x, int y, int& column, int& row) const
{
    for (int r = 0; r < rowCount_; ++r) {
        const TRect rect = CellRect(0, r);
        if (rect.Height() == 0 || y < rect.Top || y >= rect.Bottom)
            continue;
        for (int c = 0; c < colCount_; ++c) {
            const TRect cell = CellRect(c, r);
            if (x >= cell.Left && x < cell.Right) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

void TCustomGrid::FocusCell(int column, int row)
{
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    column = std::clamp(column, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if ((column != col_ || row != row_) && !SelectCell(column, row))
        return;
    col_ = column;
    row_ = row;
    const int visible = std::max(VisibleRowCount(), 1);
    if (row_ < topRow_)
        SetTopRow(row_);
    else if (row_ >= topRow_ + visible)
        SetTopRow(row_ - visible + 1);
    update();
}

bool TCustomGrid::SelectCell(int, int)
{
    return true;
}

void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::Paint()
{
    TCanvas& canvas = *Canvas();
    const TColor back = Brush().Color();
    for (int row = 0; row < rowCount_; ++row) {
        if (row >= fixedRows_ && row < topRow_)
            continue;
        if (RowTop(row) >= height())
            break;
        for (int column = 0; column < colCount_; ++column) {
            const TRect rect = CellRect(column, row);
            if (rect.Left >= width())
                break;
            TGridDrawState state = 0;
            if (column < fixedCols_ || row < fixedRows_)
                state |= gdFixed;
            else if (column == col_ && row == row_)
                state |= gdSelected | (hasFocus() ? gdFocused : 0u);
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor((state & gdFixed) != 0 ? clBtnFace : (state & gdSelected) != 0 ? clHighlight : back);
            canvas.FillRect(rect);
            if (gridLineWidth_ > 0) {
                canvas.Brush().SetColor(clSilver);
                canvas.FillRect(Rect(rect.Right, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
                canvas.FillRect(Rect(rect.Left, rect.Bottom, rect.Right, rect.Bottom + gridLineWidth_));
            }
            canvas.Brush().SetColor(back);
            DrawCell(column, row, rect, state);
        }
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    int column = 0;
    int row = 0;
    if (button == mbLeft && MouseToCell(x, y, column, row) && column >= fixedCols_ && row >= fixedRows_)
        FocusCell(column, row);
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::Resize()
{
    Changed();
    TCustomControl::Resize();
}

void TCustomGrid::keyPressEvent(QKeyEvent* event)
{
    const int page = std::max(VisibleRowCount(), 1);
    switch (event->key()) {
    case Qt::Key_Up:
        FocusCell(col_, row_ - 1);
        break;
    case Qt::Key_Down:
        FocusCell(col_, row_ + 1);
        break;
    case Qt::Key_Left:
        FocusCell(col_ - 1, row_);
        break;
    case Qt::Key_Right:
        FocusCell(col_ + 1, row_);
        break;
    case Qt::Key_PageUp:
        FocusCell(col_, row_ - page);
        break;
    case Qt::Key_PageDown:
        FocusCell(col_, row_ + page);
        break;
    case Qt::Key_Home:
        FocusCell(fixedCols_, row_);
        break;
    case Qt::Key_End:
        FocusCell(colCount_ - 1, row_);
        break;
    default:
        TCustomControl::keyPressEvent(event);
    }
}

void TCustomGrid::wheelEvent(QWheelEvent* event)
{
    SetTopRow(topRow_ - event->angleDelta().y() / 40);
}

TDrawGrid::TDrawGrid(QWidget* parent) : TCustomGrid(parent) {}

void TDrawGrid::DrawCell(int column, int row, const TRect& rect, TGridDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(this, column, row, rect, state);
}

bool TDrawGrid::SelectCell(int column, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, column, row, canSelect);
    return canSelect;
}

}  // namespace vcl
