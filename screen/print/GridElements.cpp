/*
 * Measures and paints the cells, rows and columns of a printed table. Lengths are stored in DMM
 * and turned into pixels through the grid, so an element without a grid measures 0 pixels. A row
 * passes text, heights and drawing on to its cells; a cell prefers the width of its column and the
 * height of its row to its own, and takes its style from itself, its row or its column. Heights
 * have to be computed or set before drawing, as DrawAt only reads them and paints nothing in an
 * empty rectangle.
 */
#include "screen/print/GridElements.h"

#include "screen/print/CellText.h"
#include "screen/print/PrintText.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <stdexcept>

namespace condavero {

using vornbase::clsString;

namespace {

// Padding between a cell's edge and its text, converted for each axis on its own because the
// resolutions can differ.
constexpr int kCellPaddingDmm = 1;

// Alignment bits of a style's frame: left, centred, right, three to a row and the alternating layouts.
constexpr int kAlignmentBits = 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x8000000;
constexpr int kAlignRight = 0x1000;

// A style that sets no alignment of its own puts a quantity flush right and any other text flush left.
int AlignedFrame(int frame, const clsString& text)
{
    // The text is read only when no alignment bit is set: frame 1 becomes 0x1001 for "12,50" and
    // stays 1 for "12". FitCellText does not look at kAlignRight, so the added bit does not change
    // where lines break.
    return (frame & kAlignmentBits) == 0 && ReadsAsNumber(text) ? frame | kAlignRight : frame;
}

// Unset lengths count as nothing wherever lengths are added or converted.
int Known(int value)
{
    return value == Unset ? 0 : value;
}

} // namespace

int GTableElement::DmmToPixelX(int dmm) const
{
    return Grid != nullptr ? Grid->DmmToPixelX(Known(dmm)) : 0;
}

int GTableElement::DmmToPixelY(int dmm) const
{
    return Grid != nullptr ? Grid->DmmToPixelY(Known(dmm)) : 0;
}

int GTableElement::PixelToDmmX(int pixels) const
{
    return Grid != nullptr ? Grid->PixelToDmmX(pixels) : 0;
}

int GTableElement::PixelToDmmY(int pixels) const
{
    return Grid != nullptr ? Grid->PixelToDmmY(pixels) : 0;
}

// Negative widths are stored as 0; the stored value is returned and can differ from the one asked
// for.
int GTableElement::SetWidthDmm(int dmm)
{
    WidthDmm = dmm < 0 ? 0 : dmm;
    return WidthDmm;
}

// The width is kept in DMM, so GetWidth may give back a slightly different number of pixels after
// rounding.
int GTableElement::SetWidth(int pixels)
{
    return SetWidthDmm(PixelToDmmX(pixels));
}

int GTableElement::GetWidth() const
{
    return DmmToPixelX(WidthDmm);
}

int GTableElement::GetWidthDmm() const
{
    return WidthDmm;
}

// Only the pointer is kept, so the picture has to live as long as the element measures or draws
// with it. On a row, pictureColumn tells SetText which cell receives the picture, so this call has
// to come before SetText. A widthDmm of 0 means the picture's own width.
void GTableElement::SetPicture(const vcl::TGraphic* picture, int pictureColumn, enPicturePos position, int marginDmm,
                               int widthDmm)
{
    Picture = picture;
    PictureColumn = pictureColumn;
    PicturePos = position;
    PictureMargin = marginDmm;
    PictureWidth = widthDmm;
}

int GTableElement::SetHeight(int pixels, bool fixed)
{
    return SetHeightDmm(PixelToDmmY(pixels), fixed);
}

int GTableElement::SetHeightDmm(int dmm, bool fixed)
{
    // A fixed height makes ComputeHeight return it without measuring. Each call overwrites the
    // flag, so a later call with false lifts it.
    FixedHeight = fixed;
    HeightDmm = dmm < 0 ? 0 : dmm;
    return HeightDmm;
}

int GTableElement::GetHeight() const
{
    return DmmToPixelY(HeightDmm);
}

int GTableElement::GetHeightDmm() const
{
    return HeightDmm;
}

// Changes the style itself, and with it every element that refers to the same style; without a
// style nothing happens.
void GTableElement::SetFrame(int frame)
{
    if (TVornStyle* style = GetStyle()) {
        style->Frame = frame;
    }
}

void GTableElement::SetExtraFrame(int extraFrame)
{
    if (TVornStyle* style = GetStyle()) {
        style->ExtraFrame = extraFrame;
    }
}

int GTableElement::GetFrame() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->Frame : 0;
}

int GTableElement::GetExtraFrame() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->ExtraFrame : 0;
}

// The style keeps ownership of the font. The result is null without a style or when the style has
// no font, and the same holds for the pen and the brush.
vcl::TFont* GTableElement::GetFont() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->Font.get() : nullptr;
}

vcl::TPen* GTableElement::GetPen() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->Pen.get() : nullptr;
}

vcl::TBrush* GTableElement::GetBrush() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->Brush.get() : nullptr;
}

// X and Y are in DMM, whereas DrawAt expects pixels.
void GTableElement::DrawAtPosition(vcl::TCanvas* canvas, int page)
{
    DrawAt(canvas, DmmToPixelX(X), DmmToPixelY(Y), page);
}

// Looked up at each call, so a change of Style takes effect at once.
TVornStyle* GTableElement::GetStyle() const
{
    return Grid != nullptr ? Grid->GetStyleP(Style) : nullptr;
}

clsString GTableElement::GetStyleName() const
{
    const TVornStyle* style = GetStyle();
    return style != nullptr ? style->Name : clsString();
}

// The cell's own width counts only when GetColumn finds no column.
int GTableCell::GetWidth() const
{
    const GTableColumn* column = GetColumn();
    return column != nullptr ? column->GetWidth() : GTableElement::GetWidth();
}

int GTableCell::GetWidthDmm() const
{
    const GTableColumn* column = GetColumn();
    return column != nullptr ? column->GetWidthDmm() : GTableElement::GetWidthDmm();
}

// The row's height comes first, so that all cells of a row are drawn equally high; the height
// stored in the cell counts only without a row.
int GTableCell::GetHeight() const
{
    const GTableRow* row = RowIndex != Unset ? GetRow() : nullptr;
    return row != nullptr ? row->GetHeight() : GTableElement::GetHeight();
}

int GTableCell::GetHeightDmm() const
{
    const GTableRow* row = RowIndex != Unset ? GetRow() : nullptr;
    return row != nullptr ? row->GetHeightDmm() : GTableElement::GetHeightDmm();
}

// Relies on the Page and Rect that DrawAt last stored. The right and bottom edges count as inside,
// so a point on the edge shared by two cells belongs to the one that GTableRow::HitTest asks
// first. Unset as the page matches any page.
GTableCell* GTableCell::HitTest(int x, int y, int page)
{
    if ((page == Unset || page == Page) && Rect.Left <= x && x <= Rect.Right && Rect.Top <= y && y <= Rect.Bottom) {
        return this;
    }
    return nullptr;
}

// Unlike the base class, this also considers the row's and the column's style, and it returns
// Unset, not 0, when there is none.
int GTableCell::GetFrame() const
{
    const TVornStyle* style = ResolveStyle();
    return style != nullptr ? style->Frame : Unset;
}

vcl::TFont* GTableCell::GetFont() const
{
    const TVornStyle* style = ResolveStyle();
    return style != nullptr ? style->Font.get() : nullptr;
}

vcl::TPen* GTableCell::GetPen() const
{
    const TVornStyle* style = ResolveStyle();
    return style != nullptr ? style->Pen.get() : nullptr;
}

vcl::TBrush* GTableCell::GetBrush() const
{
    const TVornStyle* style = ResolveStyle();
    return style != nullptr ? style->Brush.get() : nullptr;
}

// Span counts the columns covered beyond the cell's own: 0 is that column alone, and a negative
// value reaches to the last one. In a grid of 5 columns, a cell in column 3 with Span 4 stops at
// column 4.
int GTableCell::GetSpanWidth() const
{
    if (ColumnIndex < 0 || Grid == nullptr) {
        return GTableElement::GetWidth();
    }
    const int lastColumn = Grid->GetColumns() - 1;
    const int end = Span < 0 ? lastColumn : std::min(lastColumn, ColumnIndex + Span);
    int width = 0;
    for (int i = ColumnIndex; i <= end; ++i) {
        width += Grid->GetColumnWidth(i);
    }
    return width;
}

int GTableCell::GetSpanWidthDmm() const
{
    if (ColumnIndex < 0 || Grid == nullptr) {
        return GTableElement::GetWidthDmm();
    }
    const int lastColumn = Grid->GetColumns() - 1;
    const int end = Span < 0 ? lastColumn : std::min(lastColumn, ColumnIndex + Span);
    int width = 0;
    for (int i = ColumnIndex; i <= end; ++i) {
        // An Unset width has to count as 0 here, or its marker value would be added to the sum.
        width += Known(Grid->GetColumnWidthDmm(i));
    }
    return width;
}

// The first style found, from cell to row to column, is taken whole; nothing is merged between the
// levels. Callers have to expect null, and measuring and drawing then go on with frame 1 and no
// double border.
TVornStyle* GTableCell::ResolveStyle() const
{
    if (TVornStyle* own = GetStyle()) {
        return own;
    }
    if (const GTableRow* row = GetRow(); row != nullptr) {
        if (TVornStyle* style = row->GetStyle()) {
            return style;
        }
    }
    if (const GTableColumn* column = GetColumn(); column != nullptr) {
        return column->GetStyle();
    }
    return nullptr;
}

GTableRow* GTableCell::GetRow() const
{
    if (Grid == nullptr || RowIndex == Unset) {
        return nullptr;
    }
    return Grid->Row(RowIndex);
}

GTableColumn* GTableCell::GetColumn() const
{
    if (Grid == nullptr || ColumnIndex < 0) {
        return nullptr;
    }
    return Grid->Column(ColumnIndex);
}

void GTableCell::ApplyFont(vcl::TCanvas* canvas) const
{
    // Without a font in the style the canvas goes on with the one it has; pen and brush are
    // treated alike.
    if (const vcl::TFont* font = GetFont(); canvas != nullptr && font != nullptr) {
        canvas->Font().Assign(*font);
    }
}

void GTableCell::ApplyPen(vcl::TCanvas* canvas) const
{
    if (const vcl::TPen* pen = GetPen(); canvas != nullptr && pen != nullptr) {
        canvas->Pen().Assign(*pen);
    }
}

void GTableCell::ApplyBrush(vcl::TCanvas* canvas) const
{
    if (const vcl::TBrush* brush = GetBrush(); canvas != nullptr && brush != nullptr) {
        canvas->Brush().Assign(*brush);
    }
}

void GTableCell::ApplyStyleToCanvas(vcl::TCanvas* canvas) const
{
    // An exception skips the assignments that remain, is traced and goes no further, so the cell
    // is still measured or drawn.
    try {
        ApplyFont(canvas);
        ApplyPen(canvas);
        ApplyBrush(canvas);
    } catch (...) {
        // The canvas keeps what it had.
        vornbase::TracciaEccezione("GTableCell::ApplyStyleToCanvas");
    }
}

// Reads Picture when PictureWidth is 0, so callers have to make sure first that there is a
// picture.
int GTableCell::PictureBoxWidth(vcl::TCanvas* canvas) const
{
    return PictureWidth != 0 ? DmmToPixels(canvas, PictureWidth) : Picture->Width();
}

// Stores the height as well as returning it, unless the height is fixed or there is no canvas.
int GTableCell::ComputeHeight(vcl::TCanvas* canvas)
{
    if (canvas == nullptr) {
        return 0;
    }
    if (FixedHeight) {
        return DmmToPixelY(HeightDmm);
    }
    const TVornStyle* style = ResolveStyle();
    const int padX = DmmToPixelX(kCellPaddingDmm);
    const int padY = DmmToPixelY(kCellPaddingDmm);
    const int dbX = style != nullptr ? DmmToPixelX(style->DoubleBorderSizeDmm) : 0;
    const int dbY = style != nullptr ? DmmToPixelY(style->DoubleBorderSizeDmm) : 0;
    const int w = GetSpanWidth();
    int h = 0;
    // The text is measured only when more than 16 pixels remain between the paddings and double
    // borders: with padX 2 and dbX 3 the cell has to be at least 27 wide. Otherwise h stays 0 and
    // only a picture can add to it.
    if (2 * padX + 2 * dbX + 16 < w) {
        // The style and FitCellText both change the canvas's font, so they run under the guard.
        const clsPushCanvas guard(canvas);
        const int frame = style != nullptr ? style->Frame : 1;
        ApplyStyleToCanvas(canvas);
        // An empty cell is measured as one M, which gives it the height of a line. The width is
        // the one DrawAt uses when no picture stands beside the text, so lines break alike in
        // both.
        const clsCellText text = FitCellText(*canvas, Text.IsEmpty() ? clsString("M") : Text, w - 2 * dbX - padX,
                                             frame, style != nullptr ? style->ExtraFrame : 0);
        h = TextDraw(canvas, text.Text, vcl::Rect(0, 0, w, GetHeight()), frame, padX, padY, dbX, dbY, true, 30,
                     0x808080, vcl::clNone, text.ExtraFlags, 0, 0);
        h += 2 * padY + 2 * dbY;
    }
    // The width is checked because it is the divisor below. A picture of 400 x 200 drawn 100 wide
    // is 50 high. Beside the text it only sets a least height, above or below it adds to the
    // text's, and as picBackground it does not count.
    if (Picture != nullptr && Picture->Width() > 0) {
        const int pw = PictureBoxWidth(canvas);
        const int ph = vcl::MulDiv(pw, Picture->Height(), Picture->Width());
        if (PicturePos == picBackgroundLeft || PicturePos == picLeft || PicturePos == picRight) {
            h = std::max(h, ph);
        } else if (PicturePos == picAbove || PicturePos == picBelow) {
            h += ph;
        }
    }
    // Stored as not fixed, so that the next call measures again.
    SetHeight(h, false);
    return h;
}

// Measures the text without wrapping it. The canvas keeps the cell's style afterwards, so a caller
// that needs the earlier one has to restore it.
int GTableCell::ComputeWidth(vcl::TCanvas* canvas) const
{
    if (canvas == nullptr) {
        return 0;
    }
    try {
        ApplyStyleToCanvas(canvas);
        const TVornStyle* style = ResolveStyle();
        const int border = style != nullptr ? style->DoubleBorderSizeDmm : 0;
        const clsString text = Text.IsEmpty() ? clsString("M") : Text;
        return canvas->TextWidth(ToQString(text)) + DmmToPixelX(kCellPaddingDmm) + DmmToPixelY(kCellPaddingDmm) +
               DmmToPixelX(border) + DmmToPixelY(border);
    } catch (...) {
        // A width of 0 raises no maximum in UpdateMaxWidths, so a cell that cannot be measured
        // does not count there.
        return 0;
    }
}

void GTableCell::DrawAt(vcl::TCanvas* canvas, int x, int y, int page)
{
    if (canvas == nullptr) {
        return;
    }
    clsPushCanvas guard(canvas);
    // HitTest reads Page and Rect later, so both are set before the return for an empty rectangle;
    // otherwise a cell that has shrunk to nothing would still be found at its old place.
    Page = page;
    Rect = vcl::Rect(x + OffsetX, y + OffsetY, x + OffsetX + GetSpanWidth(), y + OffsetY + GetHeight());
    if (Rect.Width() <= 0 || Rect.Height() <= 0) {
        return;
    }
    const TVornStyle* style = ResolveStyle();
    const int padX = DmmToPixelX(kCellPaddingDmm);
    const int padY = DmmToPixelY(kCellPaddingDmm);
    const int dbX = style != nullptr ? DmmToPixelX(style->DoubleBorderSizeDmm) : 0;
    const int dbY = style != nullptr ? DmmToPixelY(style->DoubleBorderSizeDmm) : 0;
    const int frame = AlignedFrame(style != nullptr ? style->Frame : 1, Text);
    const int extra = style != nullptr ? style->ExtraFrame : 0;
    ApplyStyleToCanvas(canvas);
    // The reserves are the room a picture takes from the text. A picture 40 pixels wide at the
    // left with padX 2 makes TextDraw start the text 42 pixels in.
    int leftReserve = 0;
    int topReserve = 0;
    int rightReserve = 0;
    // Starts as the whole cell and is cut down to the picture's place; only picBackground keeps
    // the full cell, apart from a margin.
    vcl::TRect box = Rect;
    const bool picture = Picture != nullptr && Picture->Width() > 0;
    if (picture) {
        const int pw = PictureBoxWidth(canvas);
        if (PicturePos != picBackground) {
            box.Bottom = box.Top + vcl::MulDiv(pw, Picture->Height(), Picture->Width());
        }
        switch (PicturePos) {
        case picBackgroundLeft:
            box.Right = box.Left + pw;
            box.Bottom = box.Top + Picture->Height();
            break;
        case picLeft:
            leftReserve = pw;
            box.Right = box.Left + pw;
            break;
        case picRight:
            rightReserve = pw;
            box.Left = box.Right - pw;
            break;
        case picAbove:
            // Taken before the margin shrinks the box, so the text keeps clear of the margin too.
            topReserve = box.Height();
            break;
        default:
            break;
        }
        if (PictureMargin != 0) {
            const int margin = DmmToPixels(canvas, PictureMargin);
            box = vcl::Rect(box.Left + margin, box.Top + margin, box.Right - margin, box.Bottom - margin);
        }
        // This picture has to be painted before the text, which then lies over it.
        if (PicturePos == picBackgroundLeft) {
            canvas->StretchDraw(box, *Picture);
        }
    }
    // The brush is read after ApplyStyleToCanvas, so this is the style's colour, or the one the
    // canvas already had when the style brings no brush. Gray overrides both.
    const int background = Gray ? 0xDFDFDF : canvas->Brush().Color();
    const int shadowColor = style != nullptr ? style->ShadowColor : 0x808080;
    const int shadowSize = style != nullptr ? style->ShadowSizeDmm : 0;
    // The style's font has to be on the canvas by now: FitCellText may lower its height, and
    // TextDraw then paints with the lowered font.
    const clsCellText text =
        FitCellText(*canvas, Text, Rect.Width() - 2 * dbX - leftReserve - padX - rightReserve, frame, extra);
    const int used = TextDraw(canvas, text.Text, Rect, frame, leftReserve + padX, padY + topReserve, dbX, dbY, false,
                              shadowSize, shadowColor, background, text.ExtraFlags, rightReserve, 0);
    if (picture && PicturePos != picBackgroundLeft) {
        // Only TextDraw's result tells how far down the text reaches, so a picture below it can be
        // placed only now.
        if (PicturePos == picBelow) {
            box.Top += used;
            box.Bottom += used;
        }
        canvas->StretchDraw(box, *Picture);
    }
    // Drawn last so that neither text nor picture covers the mark; the white frame goes over the
    // blue one.
    if (Checked) {
        DrawFrame(canvas, Rect, vcl::clBlue, 5);
        DrawFrame(canvas, Rect, vcl::clWhite, 2);
    }
}

int GTableRow::SetWidth(int pixels)
{
    GTableElement::SetWidth(pixels);
    if (!Cells.empty()) {
        // 100 pixels on three cells make shares of 33, and the first cell gets the 1 left over.
        // The shares show only in cells without a column, because GetWidth prefers the column's
        // width.
        const int share = pixels / CellCount();
        for (auto& cell : Cells) {
            cell->SetWidth(share);
        }
        if (share * CellCount() < pixels) {
            Cells.front()->SetWidth(Cells.front()->GetWidth() + pixels - share * CellCount());
        }
    }
    return WidthDmm;
}

int GTableRow::SetHeight(int pixels, bool fixed)
{
    GTableElement::SetHeight(pixels, fixed);
    for (auto& cell : Cells) {
        // The cells are never marked fixed here: the flag stays with the row, whose ComputeHeight
        // then returns without asking them.
        cell->SetHeight(pixels, false);
    }
    return HeightDmm;
}

GTableCell* GTableRow::HitTest(int x, int y, int page)
{
    for (auto& cell : Cells) {
        if (GTableCell* hit = cell->HitTest(x, y, page)) {
            return hit;
        }
    }
    return nullptr;
}

void GTableRow::DrawAt(vcl::TCanvas* canvas, int x, int y, int page)
{
    if (canvas == nullptr) {
        return;
    }
    clsPushCanvas guard(canvas);
    int cx = x;
    for (auto& cell : Cells) {
        cell->DrawAt(canvas, cx, y, page);
        // Moves on by the cell's own width and not by its span, so that a cell after a spanning
        // one still starts at its own column.
        cx += cell->GetWidth();
    }
}

// Splits the text at tabs and fills the cells by position; cells beyond the last part keep their
// old text. An empty text still empties the first cell, and a tab at the very end opens no further
// cell.
void GTableRow::SetText(const clsString& text)
{
    int position = 0;
    int start = 0;
    while (true) {
        int end = text.FindChar('\t', start);
        const bool lastToken = end < 0;
        if (lastToken) {
            end = text.Length();
        }
        clsString token;
        token.AssignBytes(text.Text() + start, end - start);
        if (position >= CellCount()) {
            // Cells made here point at HeaderRowIndex and take the row's Style, whereas those made
            // by Cell point at Index and get a ColumnIndex.
            auto cell = std::make_unique<GTableCell>(Grid);
            cell->Style = Style;
            cell->RowIndex = HeaderRowIndex;
            Cells.push_back(std::move(cell));
        }
        GTableCell* cell = Cells[static_cast<std::size_t>(position)].get();
        cell->Text = token;
        // Only the cell at PictureColumn gets the row's picture.
        if (Picture != nullptr && position == PictureColumn) {
            cell->SetPicture(Picture, PictureColumn, PicturePos, PictureMargin, PictureWidth);
        }
        ++position;
        start = end + 1;
        if (lastToken || start >= text.Length()) {
            break;
        }
    }
}

clsString GTableRow::GetText() const
{
    clsString text;
    for (const auto& cell : Cells) {
        text += cell->Text;
        text.AppendChar('\t');
    }
    // Every cell has added a tab, so the last one is cut off: "a" and "b" come back with a single
    // tab between them. A row without cells has nothing to cut.
    if (!text.IsEmpty()) {
        clsString trimmed;
        trimmed.AssignBytes(text.Text(), text.Length() - 1);
        return trimmed;
    }
    return text;
}

// Asking for a position beyond the end creates all the cells up to it, so even a read can lengthen
// the row. Each cell is allocated on its own, so pointers returned earlier stay valid when the
// vector grows. Only a negative position gives null.
GTableCell* GTableRow::Cell(int position)
{
    if (position < 0) {
        return nullptr;
    }
    if (Cells.empty() && Grid != nullptr) {
        // A row usually fills every column: one allocation instead of the vector's doublings.
        Cells.reserve(static_cast<std::size_t>(std::max(position + 1, Grid->GetColumns())));
    }
    while (position >= CellCount()) {
        auto cell = std::make_unique<GTableCell>(Grid);
        cell->RowIndex = Index;
        // Read before the cell is added, so the count equals the position it is about to take.
        cell->ColumnIndex = CellCount();
        Cells.push_back(std::move(cell));
    }
    return Cells[static_cast<std::size_t>(position)].get();
}

int GTableRow::ComputeHeight(vcl::TCanvas* canvas)
{
    if (FixedHeight) {
        return DmmToPixelY(HeightDmm);
    }
    int h = 0;
    for (auto& cell : Cells) {
        h = std::max(h, cell->ComputeHeight(canvas));
    }
    // Gives the height of the tallest cell to the row and to all its cells, replacing what each
    // had stored for itself.
    SetHeight(h, false);
    return h;
}

// Meant to be called with the same vector for row after row: each entry only ever grows, and
// missing entries are added as 0.
void GTableRow::UpdateMaxWidths(vcl::TCanvas* canvas, std::vector<int>& widths)
{
    for (int i = 0; i < CellCount(); ++i) {
        const int width = Cells[static_cast<std::size_t>(i)]->ComputeWidth(canvas);
        if (static_cast<int>(widths.size()) <= i) {
            widths.resize(static_cast<std::size_t>(i) + 1, 0);
        }
        if (widths[static_cast<std::size_t>(i)] < width) {
            widths[static_cast<std::size_t>(i)] = width;
        }
    }
}

// Shares out the row's WidthDmm, which has to be set before. With a width of 200, the list
// "50,25%,?" gives 50, then 25 * 200 / 100 = 50, and the remaining 100 to the "?". Cells beyond
// the end of the list keep their width.
void GTableRow::ApplyWidths(const clsString& widthList)
{
    if (widthList.IsEmpty()) {
        return;
    }
    const int total = Known(WidthDmm);
    int sum = 0;
    GTableCell* rest = nullptr;
    int position = 0;
    int start = 0;
    while (start <= widthList.Length() && position < CellCount()) {
        int end = widthList.FindChar(',', start);
        if (end < 0) {
            end = widthList.Length();
        }
        clsString token;
        token.AssignBytes(widthList.Text() + start, end - start);
        GTableCell* cell = Cells[static_cast<std::size_t>(position)].get();
        // An empty entry gives 0, so that no character before the start of the token is read.
        const char last = token.IsEmpty() ? 0 : token.Text()[token.Length() - 1];
        int width = 0;
        if (last == '%') {
            width = static_cast<int>(static_cast<long long>(ReadDecimal(token)) * total / 100);
        } else if (last == '?') {
            // The cell gets 0 for now and the remainder after the loop, when the widths of the
            // later entries are known too. With several "?" only the last one gets it.
            rest = cell;
        } else {
            width = ReadDecimal(token);
        }
        // The cells together never exceed the row: with a width of 100, "80,40" gives 80 and 20,
        // and any further cell gets 0.
        if (sum + width > total) {
            width = std::max(0, total - sum);
        }
        cell->SetWidthDmm(width);
        sum += width;
        ++position;
        start = end + 1;
    }
    if (rest != nullptr) {
        rest->SetWidthDmm(std::max(0, total - sum));
    }
}

void GTableRow::ApplyHeaderStyles(const clsString& styleName)
{
    if (Grid == nullptr) {
        return;
    }
    for (int i = 0; i < CellCount(); ++i) {
        // Each cell asks for a style under a name of its own, made from styleName and its
        // position, with styleName as the model.
        Cells[static_cast<std::size_t>(i)]->Style = Grid->NeedStyleSimilarTo(styleName + i, styleName);
    }
}

// The target counts after the cell has been taken out: moving 0 to 2 in A B C D gives B C A D.
// Positions out of range or equal leave the row as it is, and the result is true in either case.
bool GTableRow::MoveCell(int from, int to)
{
    if (from >= 0 && to >= 0 && from < CellCount() && to < CellCount() && from != to) {
        auto cell = std::move(Cells[static_cast<std::size_t>(from)]);
        Cells.erase(Cells.begin() + from);
        Cells.insert(Cells.begin() + to, std::move(cell));
        for (int i = 0; i < CellCount(); ++i) {
            // A cell finds its column through ColumnIndex, so without renumbering the moved cells
            // would keep the widths and column styles of their old places.
            Cells[static_cast<std::size_t>(i)]->ColumnIndex = i;
        }
    }
    return true;
}

// A column has nothing of its own to paint, since rows draw the cells; a call here is a
// programming error.
void GTableColumn::DrawAt(vcl::TCanvas*, int, int, int)
{
    throw std::logic_error("GTableColumn::DrawAt()");
}

} // namespace condavero
