/*
 * Paints the data cells of a grid in stripes and keeps each stripe on its record while the view
 * scrolls. Scroll bar moves are summed in a running total, and DrawColumnCell adds that total to
 * the visible line to find the record's parity. Selected or focused cells take the highlight
 * colours instead, and an event may change the colours of a single cell before its text is drawn.
 * One flag shared by Scroll and Scrolled keeps a scroll from raising OnScroll twice or starting
 * another scroll from its handler.
 */
#include "screen/controls/VornDBGrid.h"

#include "engine/common/QtText.h"
#include "screen/controls/TextDraw.h"
#include "screen/controls/TitoliCampi.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace condavero {

namespace {

// Flags handed to TextDraw: Alignment picks one of the first three, and DrawColumnCell adds
// kSingleLine for cells with room for one line. kBorder is passed as the margin and also counts in
// the test for that room.
constexpr int kAlignRight = 0x1000;
constexpr int kAlignCentre = 0x800;
constexpr int kAlignLeft = 0x400;
constexpr int kSingleLine = 0x20000000;
constexpr int kBorder = 3;

int Alignment(const db::TField* field)
{
    // A column without a field is drawn as text, to the left.
    if (field == nullptr)
        return kAlignLeft;
    switch (field->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftLargeint:
        return kAlignRight;
    case db::TFieldType::ftBoolean:
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime:
    // A counter is centred with the dates and booleans, not set to the right like the other
    // numbers.
    case db::TFieldType::ftAutoInc:
        return kAlignCentre;
    default:
        return kAlignLeft;
    }
}

// Holds a flag true for a scope and clears it on leaving, exceptions included. It clears the flag
// rather than restoring its earlier value, so callers test the flag before they create a guard; a
// nested one would release the outer too early.
class ScrollGuard {
public:
    explicit ScrollGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScrollGuard() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

TVornDBGrid::TVornDBGrid(QWidget* parent) : TDBGrid(parent)
{
    SetTabStop(true);
    // The starting point for the first distance; without it a bar not at 0 would put a false jump
    // into the total.
    scrollValue_ = verticalScrollBar()->value();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { Scrolled(value); });
}

QString TVornDBGrid::ColumnTitle(const vcl::TColumn& column) const
{
    const QString titolo = TDBGrid::ColumnTitle(column);
    // Only a title equal to the field name, letter case aside, is replaced; a title of its own
    // stays as it is.
    return titolo.compare(column.FieldName, Qt::CaseInsensitive) == 0 ? TitoloCampo(column.FieldName) : titolo;
}

void TVornDBGrid::SetStripes()
{
    SetColorDefault(vcl::clWindow);
    SetColorHighlight(vcl::clHighlight);
    SetColorHighlightText(vcl::clHighlightText);
    SetColorColumns(vcl::RGB(243, 243, 243));
    SetColorRows(vcl::RGB(220, 220, 243));
    SetColorColumnsRows(vcl::RGB(230, 230, 243));
    SetColorText(vcl::clBlack);
    // Only the row stripes are switched on. The colours for columns, and for columns crossing
    // rows, show only once SetPaintColumns is called as well.
    SetPaintRows(true);
}

void TVornDBGrid::Scrolled(int value)
{
    // The total follows every move of the view, so the stripes stay with their records; only OnScroll is guarded.
    const int distance = value - scrollValue_;
    // Updated before the guard is tested: a move from 4 to 7 adds 3 to the total even when Scroll
    // caused it and OnScroll is held back here.
    scrollValue_ = value;
    scrollTotal_ += distance;
    if (scrolling_ || distance == 0)
        return;
    const ScrollGuard guard(scrolling_);
    try {
        if (OnScroll)
            OnScroll(this);
    } catch (...) {
        vornbase::TracciaEccezione("TVornDBGrid::Scrolled");
    }
}

void TVornDBGrid::Scroll(int distance)
{
    if (scrolling_)
        return;
    const ScrollGuard guard(scrolling_);
    try {
        QScrollBar* bar = verticalScrollBar();
        // Setting the bar calls Scrolled at once through valueChanged. With the flag set, that
        // call only updates the total, and OnScroll is raised once, below. The bar keeps the value
        // within its range, so at either end the view may stay put although OnScroll still runs.
        bar->setValue(bar->value() + distance);
        if (OnScroll)
            OnScroll(this);
    } catch (...) {
        vornbase::TracciaEccezione("TVornDBGrid::Scroll");
    }
}

void TVornDBGrid::DrawColumnCell(vcl::TCanvas& canvas, const vcl::TRect& rect, int dataCol, vcl::TColumn& column,
                                 vcl::TGridDrawState state)
{
    // With both stripe settings off the platform grid paints the cell, so neither the colours kept
    // here nor OnSelectBackColor have any effect.
    if (!paintColumns_ && !paintRows_) {
        TDBGrid::DrawColumnCell(canvas, rect, dataCol, column, state);
        return;
    }
    db::TDataSource* source = DataSource();
    if (source == nullptr || source->DataSet() == nullptr)
        return;
    const vcl::TColor savedBrush = canvas.Brush().Color();
    try {
        // The visible line of the cell; with the scroll total its parity is the record's.
        const int row = rowAt(rect.Top + 1) - verticalScrollBar()->value();
        const int col = dataCol;
        vcl::TColor background = colorDefault_;
        vcl::TColor text = colorText_;
        if ((state & (vcl::gdSelected | vcl::gdFocused)) != 0) {
            background = colorHighlight_;
            text = colorHighlightText_;
        } else if (state == 0) {
            const bool oddColumn = paintColumns_ && col % 2 != 0;
            const bool oddRow = paintRows_ && (row + scrollTotal_) % 2 != 0;
            background = oddColumn && oddRow ? colorColumnsRows_
                         : oddRow            ? colorRows_
                         : oddColumn         ? colorColumns_
                                             : colorDefault_;
        }
        if (col >= 0 && col < ColumnCount()) {
            canvas.Font().SetName(font().family());
            canvas.Font().SetSize(font().pointSize());
            canvas.Font().SetColor(colorText_);
            // The handler gets grid coordinates, so the first data cell of the top visible line is
            // column 1, row 1; the row is a line of the view, not a record number. Both colours go
            // by reference after the highlight was chosen, so a handler can override that too.
            if (OnSelectBackColor)
                OnSelectBackColor(this, col + FixedCols, row + FixedRows, source->DataSet(), background, text);
            // TextDraw fills the cell with any other background itself.
            if (background == vcl::clNone || background == vcl::clWhite) {
                canvas.Brush().SetColor(colorDefault_);
                canvas.FillRect(rect);
            }
            canvas.Brush().SetColor(background);
            canvas.Font().SetColor(text);
            db::TField* field = column.Field();
            QString shown = column.CellText();
            // Section signs in the text are shown as blanks.
            shown.replace(QChar(0x00A7), QChar(' '));
            // A cell with room for one line shows the text on it whole, cut at the cell's edge as the other grids
            // do, never broken at a word onto lines it has no room for; a taller cell wraps the text and clips the
            // lines that fall below it.
            const bool oneLine = rect.Height() < 2 * (canvas.TextHeight(QStringLiteral("M")) + kBorder);
            if (QPainter* painter = canvas.Painter()) {
                painter->save();
                // Intersecting keeps the clip the paint event already set, so the text stays
                // inside both the cell and the area being repainted.
                painter->setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
                TextDraw(&canvas, FromQtString(shown), rect, Alignment(field) | 0x1 | (oneLine ? kSingleLine : 0), 0,
                         0, kBorder, kBorder, false, 30, vcl::clSilver, background, 0, 0, 0);
                painter->restore();
            }
        }
    } catch (...) {
        // Painting must not throw out of the paint event: a cell that fails stays blank.
        vornbase::TracciaEccezione("TVornDBGrid::DrawColumnCell");
    }
    // Placed after the catch, so the brush gets its colour back for the next cell even when this
    // one failed.
    canvas.Brush().SetColor(savedBrush);
}

void TVornDBGrid::keyPressEvent(QKeyEvent* event)
{
    try {
        // A lookup field shows a value found through its key field, so the key field is what gets
        // cleared. This happens only while the record is being edited or inserted; in any other
        // state Backspace just goes on to the platform grid.
        if (event->key() == Qt::Key_Backspace) {
            db::TField* field = SelectedField();
            if (field != nullptr && field->FieldKind() == db::TFieldKind::fkLookup) {
                db::TDataSet* set = field->DataSet();
                const db::TDataSetState state = set->State();
                if ((state == db::TDataSetState::dsEdit || state == db::TDataSetState::dsInsert) && !field->IsNull())
                    set->FieldByName(field->KeyFields)->Clear();
            }
        } else if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
            // Returning before the platform grid sees the key is what keeps Ctrl+Delete from
            // deleting the record.
            return;
        }
        TDBGrid::keyPressEvent(event);
    } catch (...) {
        vornbase::TracciaEccezione("TVornDBGrid::keyPressEvent");
    }
}

}  // namespace condavero
