/*
 * Lays out and paints the cells of a printed page. A cell starts from a rectangle in Dmm, which a
 * layout call to Draw turns into pixels, anchors to the page edges, adjusts through links to other
 * cells and lengthens if the text needs more height. A painting call then reuses the pixel
 * rectangle, style and page that layout left in the cell, so layout must come first. Links read
 * the same results from their targets, so a target has to be laid out before the cells that refer
 * to it. The adaptor supplies the canvas, the printer, the page edges and the margins.
 */
#include "screen/print/PageCells.h"

#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/print/CellText.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/VornStyle.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>

using vornbase::clsString;

namespace condavero {

namespace {

constexpr int kGray = 0xDFDFDF;

} // namespace

// The cast gives null when the component is not a TVornPrinter. Draw accepts that, but then skips
// the Dmm conversion, links, styles and page numbers.
clsCanvasVornPrinter::clsCanvasVornPrinter(QObject* component)
    : printer_(dynamic_cast<TVornPrinter*>(component))
{
}

// Only the canvas pointer is kept, so the canvas must outlive its use here.
void clsCanvasVornPrinter::Set(vcl::TCanvas* canvas, const vcl::TRect& area, const vcl::TRect& margins)
{
    canvas_ = canvas;
    Init(area.Left, area.Top, area.Right, area.Bottom, margins.Left, margins.Top, margins.Right, margins.Bottom);
}

clsCell::clsCell(const clsString& text, int style, const vcl::TRect& rect, int page, int options, int tag,
                 int record, int copy)
    : Rect(rect), Page(page), Copy(copy), Options(options), Tag(tag), Record(record), Text(text), Style(style)
{
}

// The cell owns the link but not the target, which must stay alive as long as the link does. A
// null target adds nothing, and returning this in either case lets calls be chained.
clsCell* clsCell::AddLinkCell(clsCell* target, int kind, int value)
{
    if (target != nullptr) {
        auto link = std::make_unique<clsLinkCell>();
        link->Cell = target;
        link->Kind = kind;
        link->Value = value;
        Links.push_back(std::move(link));
    }
    return this;
}

// Width and margin are in Dmm, and a width of 0 means the picture's own pixel width. The picture
// is borrowed, not copied.
void clsCell::SetPicture(const vcl::TGraphic* picture, int position, int width, int margin)
{
    Picture = picture;
    PicturePos = position;
    PictureWidth = width;
    PictureMargin = margin;
}

// Stretching moves one edge to the page edge and so changes the size; aligning then restores the
// size from BaseRect. With the page at 50 to 1000 and a cell at 200 to 300, ccStretchRight gives
// 200 to 1000 and ccAlignRight gives 900 to 1000. The edges must be set before the sizes are
// restored. If left and right alignment are both set, left wins.
void clsCell::Anchor(const clsCanvasVornPrinter& adaptor)
{
    vcl::TRect& r = PixelRect;
    const int baseWidth = BaseRect.Width();
    const int baseHeight = BaseRect.Height();
    if ((Options & (ccStretchLeft | ccAlignLeft)) != 0)
        r.Left = adaptor.PageLeft;
    if ((Options & (ccStretchRight | ccAlignRight)) != 0)
        r.Right = adaptor.PageRight;
    if ((Options & (ccStretchTop | ccAlignTop)) != 0)
        r.Top = adaptor.PageTop;
    if ((Options & (ccStretchBottom | ccAlignBottom)) != 0)
        r.Bottom = adaptor.PageBottom;
    if ((Options & ccAlignLeft) != 0)
        r.Right = r.Left + baseWidth;
    if ((Options & ccAlignRight) != 0)
        r.Left = r.Right - baseWidth;
    if ((Options & ccAlignTop) != 0)
        r.Bottom = r.Top + baseHeight;
    if ((Options & ccAlignBottom) != 0)
        r.Top = r.Bottom - baseHeight;
}

// Links apply in the order they were added, each working on the rectangle left by the one before,
// so reordering them can change the result. Several bits of one kind may be set, and they take
// effect in the order of the tests below.
void clsCell::ApplyLinks(const TVornPrinter& printer)
{
    vcl::TRect& c = PixelRect;
    for (const auto& link : Links) {
        const clsCell* target = link->Cell;
        if (target == nullptr)
            continue;
        const vcl::TRect& t = target->PixelRect;
        const int k = link->Kind;
        const int dx = printer.DmmToPixelX(link->Value, 0);
        const int dy = printer.DmmToPixelY(link->Value, 0);
        // Size is taken before this link moves anything, from the target if the bit asks for it,
        // so that the moves below can rebuild the opposite edge.
        const int w = (k & 0x10000) != 0 ? t.Width() : c.Width();
        const int h = (k & 0x20000) != 0 ? t.Height() : c.Height();
        // Compares with the page as earlier links left it; a target on an earlier page must not
        // push this cell down or lengthen it.
        const bool later = target->CurrentPage >= CurrentPage;
        // Places the cell beside the target with the gap between them: a target starting at 300, a
        // gap of 10 and a width of 80 give 210 to 290.
        if ((k & 0x1) != 0) {
            c.Right = t.Left - dx;
            c.Left = c.Right - w;
        }
        if ((k & 0x4) != 0) {
            c.Bottom = t.Top - dy;
            c.Top = c.Bottom - h;
        }
        if ((k & 0x2) != 0) {
            c.Left = t.Right + dx;
            c.Right = c.Left + w;
        }
        if ((k & 0x8) != 0) {
            c.Top = t.Bottom + dy;
            c.Bottom = c.Top + h;
        }
        if ((k & 0x10) != 0) {
            c.Left = t.Left + dx;
            c.Right = c.Left + w;
        }
        if ((k & 0x40) != 0) {
            c.Top = t.Top + dy;
            c.Bottom = c.Top + h;
        }
        if ((k & 0x20) != 0) {
            c.Right = t.Right - dx;
            c.Left = c.Right - w;
        }
        if ((k & 0x80) != 0) {
            c.Bottom = t.Bottom - dy;
            c.Top = c.Bottom - h;
        }
        // From here single edges move while the opposite edge stays, so the cell changes size
        // instead of shifting.
        if ((k & 0x100) != 0)
            c.Left = t.Left;
        if ((k & 0x400) != 0)
            c.Top = t.Top;
        if ((k & 0x200) != 0)
            c.Right = t.Right;
        if ((k & 0x800) != 0)
            c.Bottom = t.Bottom;
        if ((k & 0x100000) != 0)
            c.Left = std::min(c.Left, t.Left);
        if ((k & 0x400000) != 0)
            c.Top = std::min(c.Top, t.Top);
        if ((k & 0x200000) != 0)
            c.Right = std::max(c.Right, t.Right);
        if ((k & 0x800000) != 0 && later)
            c.Bottom = std::max(c.Bottom, t.Bottom);
        if ((k & 0x1000000) != 0 && later)
            c.Top = std::max(c.Top, t.Bottom);
        if ((k & 0x1000) != 0)
            c.Right = t.Left - dx;
        if ((k & 0x4000) != 0)
            c.Bottom = t.Top - dy;
        if ((k & 0x2000) != 0)
            c.Left = t.Right + dx;
        if ((k & 0x8000) != 0)
            c.Top = t.Bottom + dy;
        if ((k & 0x40000) != 0)
            CurrentStyle = target->CurrentStyle;
        // Cells placed next to a target follow it to its page. The inner alignments 0x10 to 0x80
        // are not in this mask and leave the page alone.
        if ((k & 0x2B0000F) != 0)
            CurrentPage = target->CurrentPage;
        if ((k & 0x4000000) != 0)
            CurrentPage = target->CurrentPage + 1;
        // Keeps the cell inside the target's vertical range, moving to the next page when it does
        // not fit. With a target from 100 to 900, a cell from 850 to 950 becomes 100 to 200 one
        // page later.
        if ((k & 0x80000) != 0) {
            if (t.Top > c.Top) {
                c.Top = t.Top;
                c.Bottom = c.Top + h;
            }
            if (t.Bottom < c.Bottom) {
                c.Top = t.Top;
                c.Bottom = c.Top + h;
                ++CurrentPage;
            }
        }
        if ((k & 0x8000000) != 0) {
            c.Left += link->Shift[0];
            c.Top += link->Shift[1];
            c.Right += link->Shift[2];
            c.Bottom += link->Shift[3];
        }
    }
}

// Returns the height in pixels and reports through drawn whether the cell belongs on this page.
// With no adaptor or canvas it returns 0 before touching drawn, so the caller should initialise
// it.
int clsCell::Draw(clsCanvasVornPrinter* adaptor, int page, bool layout, bool noFrames, bool& drawn,
                  const vcl::TPoint& offset)
{
    if (adaptor == nullptr || adaptor->Canvas() == nullptr)
        return 0;
    vcl::TCanvas* canvas = adaptor->Canvas();
    const TVornPrinter* printer = adaptor->Printer();
    drawn = false;
    int result = 0;
    // Growth changes what anchors and links must work with, so layout repeats, at most three
    // times. A cell 50 high aligned to a page bottom of 1000 starts at 950; if its text needs 80,
    // the second pass puts it at 920 to 1000. Painting never grows the cell and ends after one
    // pass.
    for (int pass = 0; pass < 3; ++pass) {
        if (layout) {
            // Converted on the first pass only; doing it again would discard the height gained.
            if (pass == 0 && printer != nullptr)
                PixelRect = vcl::Rect(printer->DmmToPixelX(Rect.Left, 0), printer->DmmToPixelY(Rect.Top, 0),
                                      printer->DmmToPixelX(Rect.Right, 0), printer->DmmToPixelY(Rect.Bottom, 0));
            // Must be taken before Anchor, which restores the width and height from it.
            BaseRect = PixelRect;
            CurrentStyle = Style;
            CurrentPage = Page;
            Anchor(*adaptor);
            if (printer != nullptr)
                ApplyLinks(*printer);
        }
        const TVornStyle* style = printer != nullptr ? printer->GetStyleP(CurrentStyle) : nullptr;
        if (style != nullptr) {
            try {
                if (style->Font)
                    canvas->Font().Assign(*style->Font);
                if (style->Pen)
                    canvas->Pen().Assign(*style->Pen);
                if (style->Brush)
                    canvas->Brush().Assign(*style->Brush);
            } catch (...) {
                // The canvas keeps what it had.
                vornbase::TracciaEccezione("clsCell::Draw");
            }
        }
        const int total = printer != nullptr ? printer->TotalPages() : 1;
        // Pages count from 0 here, and without a printer the total is 1, so page 0 is both first
        // and last.
        drawn = (Options & (ccAllPages | ccHeader | ccFooter)) != 0 ||
                ((Options & (ccOwnPage | ccBody)) != 0 && page == CurrentPage) ||
                ((Options & ccFirstPage) != 0 && page == 0) || ((Options & ccLastPage) != 0 && page == total - 1);

        int textFlags = 0x154;
        int extraFlags = 0;
        int shadowSize = DmmToPixels(canvas, 30);
        int shadowColor = 0xC0C0C0;
        int background = vcl::clNone;
        int xInset = 0;
        int yInset = 0;
        if (style != nullptr) {
            textFlags = style->Frame;
            extraFlags = style->ExtraFrame;
            shadowSize = DmmToPixels(canvas, style->ShadowSizeDmm);
            shadowColor = style->ShadowColor;
            if (style->Brush)
                background = style->Brush->Color();
            xInset = DmmToPixels(canvas, style->xMarginDmm);
            yInset = DmmToPixels(canvas, style->yMarginDmm);
        }
        if (Gray)
            background = kGray;

        clsString text = Text;
        // Replaces placeholders in a local copy, so Text keeps them for the next page. With a
        // first number of 3 and five pages, page 0 shows 3/7 for #N# and page 4 shows 7/7.
        if ((Options & ccPageNumbers) != 0 && printer != nullptr) {
            const int n = page + printer->GetFirstPageNumber();
            const int m = printer->TotalPages() + printer->GetFirstPageNumber() - 1;
            const clsString nText(std::to_string(n).c_str());
            const clsString mText(std::to_string(m).c_str());
            text.Replace(clsString("#PAGE#"), nText, false, false);
            text.Replace(clsString("#MAXPAGE#"), mText, false, false);
            text.Replace(clsString("#N#"), nText + clsString("/") + mText, false, false);
        }

        const int ox = DmmToPixels(canvas, offset.X);
        const int oy = DmmToPixels(canvas, offset.Y);
        vcl::TRect textRect = PixelRect;
        MoveRect(textRect, ox, oy);
        vcl::TRect box = textRect;
        int indentLeft = 0;
        int indentTop = 0;
        int indentRight = 0;
        const int indentBottom = 0;
        // The width test also keeps a zero out of the division that scales the height below.
        const bool withPicture = !layout && drawn && Picture != nullptr && Picture->Width() > 0;
        if (withPicture) {
            const int pw = PictureWidth != 0 ? DmmToPixels(canvas, PictureWidth) : Picture->Width();
            const int pm = DmmToPixels(canvas, PictureMargin);
            switch (PicturePos) {
            case 2:
                indentLeft = pw;
                box.Right = box.Left + pw;
                break;
            case 3:
                indentRight = pw;
                box.Left = box.Right - pw;
                break;
            case 4:
                box.Left = box.Right - pw;
                indentTop = Picture->Height();
                break;
            case 5:
                box.Left = box.Right - pw;
                break;
            default:
                break;
            }
            // Keeps the proportions: a 400 by 300 picture drawn 200 wide becomes 150 high.
            // Position 1 fills the whole cell instead.
            if (PicturePos != 1)
                box.Bottom = box.Top + vcl::MulDiv(pw, Picture->Height(), Picture->Width());
            if (PictureMargin != 0)
                box = vcl::Rect(box.Left + pm, box.Top + pm, box.Right - pm, box.Bottom - pm);
            if (PicturePos != 5)
                canvas->StretchDraw(box, *Picture);
        }
        if (drawn || layout) {
            // The mask clears bits 2 to 9 and 20 to 23, so the default flags 0x154 become 0.
            const int flags = noFrames ? (textFlags & static_cast<int>(0xFF0FFC03)) : textFlags;
            const int extra = noFrames ? (extraFlags & ~1) : extraFlags;
            const int leftInset = adaptor->MarginLeft + xInset + indentLeft;
            const int xBorder = adaptor->MarginRight + xInset - indentRight;
            const clsPushCanvas guard(canvas);
            // Fitting may alter both the text and the extra flags, so TextDraw gets the fitted
            // values.
            const clsCellText fitted =
                FitCellText(*canvas, text, textRect.Width() - 2 * xBorder - leftInset, flags, extra);
            result = TextDraw(canvas, fitted.Text, textRect, flags, leftInset, adaptor->MarginTop + yInset + indentTop,
                              xBorder, adaptor->MarginBottom + yInset - indentBottom, layout, shadowSize, shadowColor,
                              background, fitted.ExtraFlags, 0, 0);
        } else {
            result = PixelRect.Height();
        }
        bool grew = false;
        if (layout && result > PixelRect.Height()) {
            PixelRect.Bottom = PixelRect.Top + result;
            grew = true;
        }
        // TextDraw received the background after the picture was painted, so a coloured cell has
        // its picture drawn again on top.
        if (withPicture && background != vcl::clWhite && background != vcl::clNone && PicturePos >= 2 &&
            PicturePos <= 5)
            canvas->StretchDraw(box, *Picture);
        if (!grew)
            break;
    }
    return result;
}

} // namespace condavero
