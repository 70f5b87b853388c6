/*
 * Lays out, paints and scrolls a grid of cells and keeps one current cell, with an optional
 * in-place editor over it. Setters of counts and sizes call Changed(), which clamps the top row,
 * updates the scroll bar and asks for a repaint. Painting, hit testing and editor placement share
 * CellRect(), so they agree on where a cell lies. Clicks and movement keys go through FocusCell(),
 * which asks SelectCell(), scrolls the row into view and then moves or refills the editor.
 */
#include "screen/platform/vcl/Grids.h"

#include "screen/platform/vcl/ScrollBar.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

TCustomGrid::TCustomGrid(QWidget* parent) : TCustomControl(parent), scrollBar_(new TScrollBar(Qt::Vertical, this))
{
    Brush().SetColor(clWindow);
    scrollBar_->hide();
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        // Changed() moves the bar as well; without this test its calls would come back here in the
        // middle of the update.
        if (!scrolling_) {
            SetTopRow(value);
            PlaceEditor();
        }
    });
}

void TCustomGrid::SetColCount(int count)
{
    colCount_ = std::max(count, 0);
    // Keeps the current column a valid index: at column 4, a cut from 5 columns to 3 gives 2. An
    // empty grid keeps index 0, so code using col_ still has to compare it with colCount_.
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
    // One column stays movable, so with 5 columns a request for 9 gives 4. The column count
    // therefore has to be set before the fixed count.
    fixedCols_ = std::clamp(count, 0, std::max(colCount_ - 1, 0));
    col_ = std::max(col_, fixedCols_);
    Changed();
}

void TCustomGrid::SetFixedRows(int count)
{
    fixedRows_ = std::clamp(count, 0, std::max(rowCount_ - 1, 0));
    row_ = std::max(row_, fixedRows_);
    // Scrolls back to the first movable row, since the old top row may now be a fixed one.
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

// Counts from topRow_ downwards, going on past rowCount_, so the result is the room there is and
// may exceed the rows left. With rows of 24, lines of 1, one fixed row and a height of 125, y runs
// 25, 50, 75, 100 and the result is 4; the last row's line need not fit.
int TCustomGrid::VisibleRowCount() const
{
    // Rows on the default height would take no space, and the loop below would never reach the
    // bottom.
    if (defaultRowHeight_ + gridLineWidth_ <= 0)
        return 0;
    int y = RowTop(topRow_);
    int count = 0;
    for (int row = topRow_; y + RowHeights(row) <= height(); ++row) {
        if (RowHeights(row) + gridLineWidth_ <= 0 && row >= rowCount_)
            break;
        y += RowHeights(row) + gridLineWidth_;
        ++count;
    }
    return count;
}

void TCustomGrid::SetTopRow(int row)
{
    // With 20 rows of which 4 fit, the last top row is 16, so that rows 16 to 19 fill the view.
    // Counting at least one visible row lets a very low grid still scroll to its last row.
    const int last = std::max(fixedRows_, rowCount_ - std::max(VisibleRowCount(), 1));
    row = std::clamp(row, fixedRows_, last);
    if (row != topRow_) {
        topRow_ = row;
        update();
    }
    Changed();
}

// Puts topRow_ and the scroll bar back in step with the counts, the sizes and the control's
// height. The editor is not moved here; that takes a PlaceEditor() afterwards.
void TCustomGrid::Changed()
{
    const int last = std::max(fixedRows_, rowCount_ - std::max(VisibleRowCount(), 1));
    topRow_ = std::clamp(topRow_, fixedRows_, last);
    // setRange() can clamp the value and emit valueChanged too, so the flag covers all the calls
    // on the bar, not just setValue().
    scrolling_ = true;
    scrollBar_->setRange(fixedRows_, last);
    scrollBar_->setPageStep(std::max(VisibleRowCount(), 1));
    scrollBar_->setValue(topRow_);
    scrollBar_->setVisible(last > fixedRows_);
    scrollBar_->setGeometry(width() - scrollBar_->sizeHint().width(), 0, scrollBar_->sizeHint().width(), height());
    scrolling_ = false;
    update();
}

// Stacks the fixed rows from 0 and lets the others follow from topRow_. With one fixed row,
// topRow_ 3, rows of 24 and lines of 1, row 5 lies at 25 + 50 = 75. A row scrolled past would get
// the y of topRow_, so CellRect() and Paint() rule those out first.
int TCustomGrid::RowTop(int row) const
{
    int top = 0;
    for (int r = 0; r < std::min(row, fixedRows_); ++r)
        top += RowHeights(r) + gridLineWidth_;
    for (int r = topRow_; r < row; ++r)
        top += RowHeights(r) + gridLineWidth_;
    return top;
}

int TCustomGrid::ColumnLeft(int column) const
{
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += ColWidths(c) + gridLineWidth_;
    return left;
}

int TCustomGrid::ColWidths(int column) const
{
    // A negative entry means the width was never set, while 0 is a real width.
    const auto i = static_cast<std::size_t>(column);
    return column >= 0 && i < colWidths_.size() && colWidths_[i] >= 0 ? colWidths_[i] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int column, int width)
{
    if (column < 0)
        return;
    // The gap is filled with -1: setting column 7 first leaves columns 0 to 6 following the
    // default.
    if (static_cast<std::size_t>(column) >= colWidths_.size())
        colWidths_.resize(static_cast<std::size_t>(column) + 1, -1);
    colWidths_[static_cast<std::size_t>(column)] = std::max(width, 0);
    Changed();
    PlaceEditor();
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const
{
    const auto i = static_cast<std::size_t>(row);
    return row >= 0 && i < rowHeights_.size() && rowHeights_[i] >= 0 ? rowHeights_[i] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0)
        return;
    if (static_cast<std::size_t>(row) >= rowHeights_.size())
        rowHeights_.resize(static_cast<std::size_t>(row) + 1, -1);
    rowHeights_[static_cast<std::size_t>(row)] = std::max(height, 0);
    Changed();
    // Comes after Changed(), which may have moved the top row and with it the edited cell.
    PlaceEditor();
    RowHeightsChanged();
}

// Carries only the width along; ColumnMoved() is where a subclass can move the contents, and col_
// keeps its number.
void TCustomGrid::MoveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= colCount_ || to >= colCount_)
        return;
    colWidths_.resize(static_cast<std::size_t>(colCount_), -1);
    const int width = colWidths_[static_cast<std::size_t>(from)];
    colWidths_.erase(colWidths_.begin() + from);
    // The target index counts after the removal: moving 0 to 2 in widths 10, 20, 30, 40 gives 20,
    // 30, 10, 40.
    colWidths_.insert(colWidths_.begin() + to, width);
    ColumnMoved(from, to);
    update();
}

void TCustomGrid::MoveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rowCount_ || to >= rowCount_)
        return;
    rowHeights_.resize(static_cast<std::size_t>(rowCount_), -1);
    const int height = rowHeights_[static_cast<std::size_t>(from)];
    rowHeights_.erase(rowHeights_.begin() + from);
    rowHeights_.insert(rowHeights_.begin() + to, height);
    RowMoved(from, to);
    update();
}

bool TCustomGrid::EditorMode() const
{
    return (edit_ != nullptr && edit_->isVisible()) || (pick_ != nullptr && pick_->isVisible());
}

QWidget* TCustomGrid::InplaceEditor() const
{
    if (edit_ != nullptr && edit_->isVisible())
        return edit_;
    if (pick_ != nullptr && pick_->isVisible())
        return pick_;
    return nullptr;
}

// Opens the editor over the current cell, or refills it when already open, which is how
// FocusCell() carries it to another cell.
void TCustomGrid::ShowEditor()
{
    if (!Editing || col_ < fixedCols_ || row_ < fixedRows_ || col_ >= colCount_ || row_ >= rowCount_)
        return;
    // Both editors are made together at the first use, so pick_ exists whenever edit_ does.
    if (edit_ == nullptr) {
        edit_ = new QLineEdit(this);
        edit_->setFrame(false);
        edit_->hide();
        edit_->installEventFilter(this);
        QObject::connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!filling_)
                SetEditText(col_, row_, text);
        });
        pick_ = new QComboBox(this);
        pick_->setEditable(true);
        pick_->setInsertPolicy(QComboBox::NoInsert);
        pick_->hide();
        pick_->installEventFilter(this);
        pick_->lineEdit()->installEventFilter(this);
        QObject::connect(pick_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            if (!filling_)
                SetEditText(col_, row_, text);
        });
    }
    const bool list = GetEditStyle(col_, row_) == esPickList;
    QWidget* shown = list ? static_cast<QWidget*>(pick_) : edit_;
    (list ? static_cast<QWidget*>(edit_) : pick_)->hide();
    // Filling the combo box emits currentTextChanged; without the flag, clear() alone would store
    // an empty text in the cell.
    filling_ = true;
    const QString text = GetEditText(col_, row_);
    if (list) {
        QStringList items;
        GetPickListItems(col_, row_, items);
        pick_->clear();
        pick_->addItems(items);
        pick_->setMaxVisibleItems(std::max(DropDownRowCount, 1));
        pick_->setEditText(text);
    } else {
        edit_->setText(text);
    }
    filling_ = false;
    // Shown first, because PlaceEditor() only works on a visible editor.
    shown->show();
    PlaceEditor();
    shown->setFocus();
}

void TCustomGrid::HideEditor()
{
    QWidget* shown = InplaceEditor();
    if (shown == nullptr)
        return;
    // Asked before hide(), which takes the focus away; the grid then takes it over so that the
    // arrow keys go on working.
    const bool focus = shown->hasFocus() || (shown == pick_ && pick_->lineEdit()->hasFocus());
    shown->hide();
    if (focus)
        setFocus();
}

void TCustomGrid::PlaceEditor()
{
    QWidget* shown = InplaceEditor();
    if (shown == nullptr)
        return;
    const TRect rect = CellRect(col_, row_);
    // The cell is scrolled away or has no size. The editor then stays hidden until ShowEditor()
    // runs again, even if the cell comes back.
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        shown->hide();
        return;
    }
    shown->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
}

QString TCustomGrid::GetEditText(int, int)
{
    return QString();
}

void TCustomGrid::SetEditText(int, int, const QString&) {}

TEditStyle TCustomGrid::GetEditStyle(int, int)
{
    return esSimple;
}

void TCustomGrid::GetPickListItems(int, int, QStringList& items)
{
    items.clear();
}

void TCustomGrid::KeyDown(int&, TShiftState) {}

// Sees the editors' keys before they do. Escape closes the editor and the keys listed below go to
// the grid's own handler; others, such as Left, Right, Home and End, stay with the text.
bool TCustomGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != edit_ && watched != pick_ && pick_ != nullptr &&
                                              watched != pick_->lineEdit()))
        return TCustomControl::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        HideEditor();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // While the pick list is open these keys are left to it, for moving and choosing in the
        // list.
        if (watched != edit_ && pick_->view()->isVisible())
            return false;
        keyPressEvent(key);
        return true;
    default:
        return false;
    }
}

TRect TCustomGrid::CellRect(int column, int row) const
{
    if (column < 0 || column >= colCount_ || row < 0 || row >= rowCount_ || (row >= fixedRows_ && row < topRow_))
        return {};
    const int left = ColumnLeft(column);
    const int top = RowTop(row);
    if (top >= height())
        return {};
    return Rect(left, top, left + ColWidths(column), top + RowHeights(row));
}

// Finds the row by the rectangle of column 0, then the column; rows scrolled away have no height
// and are passed over. Grid lines belong to no cell: with columns of 64 and lines of 1, x 63 is
// column 0, 64 misses and 65 is column 1. On false the outputs are untouched.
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
    // Without a movable cell the clamps below would get a low bound above the high one, which
    // std::clamp does not allow.
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    column = std::clamp(column, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    // Asked before anything changes, and only for a different cell, so a refusal leaves cell,
    // scrolling and editor as they were.
    if ((column != col_ || row != row_) && !SelectCell(column, row))
        return;
    const bool editing = EditorMode() && (column != col_ || row != row_);
    col_ = column;
    row_ = row;
    const int visible = std::max(VisibleRowCount(), 1);
    // Scrolls no further than needed: with topRow_ 1 and 4 rows visible, going to row 5 makes row
    // 2 the top one. The editor is placed afterwards, since this moves the cell.
    if (row_ < topRow_)
        SetTopRow(row_);
    else if (row_ >= topRow_ + visible)
        SetTopRow(row_ - visible + 1);
    if (editing)
        ShowEditor();
    else
        PlaceEditor();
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
                state |= hasFocus() ? TGridDrawState{gdSelected | gdFocused} : TGridDrawState{gdSelected};
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor((state & gdFixed) != 0 ? clBtnFace : (state & gdSelected) != 0 ? clHighlight : back);
            canvas.FillRect(rect);
            if (gridLineWidth_ > 0) {
                canvas.Brush().SetColor(clSilver);
                // The right-hand line runs down through the corner and the lower one stops at the
                // cell's edge, so the corner is filled once.
                canvas.FillRect(Rect(rect.Right, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
                canvas.FillRect(Rect(rect.Left, rect.Bottom, rect.Right, rect.Bottom + gridLineWidth_));
            }
            // DrawCell() finds the plain background in the brush even for fixed and selected
            // cells; an override tells them apart by the state.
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
    const int key = VirtualKey(event->key());
    int code = key;
    KeyDown(code, event->modifiers());
    // A key that has no virtual code starts as 0, so it does not count as swallowed and goes on.
    if (key != 0 && code == 0)
        return;
    const int page = std::max(VisibleRowCount(), 1);
    if (Editing && !EditorMode() && event->key() == Qt::Key_F2) {
        ShowEditor();
        return;
    }
    if (Editing && !EditorMode() && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        ShowEditor();
        if (QWidget* editor = InplaceEditor(); editor == edit_) {
            edit_->setText(event->text());
            // setText() does not emit textEdited, so the text is handed on here; the combo box
            // reports its change through currentTextChanged.
            SetEditText(col_, row_, event->text());
        } else if (editor == pick_) {
            pick_->setEditText(event->text());
        }
        return;
    }
    // FocusCell() clamps, so no key needs a bounds test: Up on the first movable row asks for a
    // fixed one and stays put.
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
    // A usual wheel notch is 120, which makes three rows; turning the wheel away from the user is
    // positive and goes up.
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
    // Starts as true, so a cell can be selected when there is no handler or the handler leaves the
    // flag alone.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, column, row, canSelect);
    return canSelect;
}

}  // namespace vcl
