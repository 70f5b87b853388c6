/*
 * Lays out and paints the text of a cell, or only measures it, and draws the frame round the
 * result. TextDraw prepares the text, fills the background and picks one way of drawing: a bar
 * code, one cell per character, three pieces to a row, or wrapped paragraphs. The three-piece way
 * calls TextDraw again for each piece, with its own mode bit removed. Bits of frameFlags and
 * extraFlags steer every step, and the height gathered on the way decides how far down the frame
 * reaches. TextBox runs the same path twice, first to measure and then to paint.
 */
#include "screen/controls/TextDraw.h"

#include "engine/common/Utilitiescomuni.h"
#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawTextCodec.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/clsBarCode.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/Traccia.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace condavero {

namespace {

// Bits of frameFlags. A line starts at the left edge unless the right, centre or an alternating
// bit moves it.
constexpr int alignCentre = 0x800;
constexpr int alignRight = 0x1000;
constexpr int alternateThree = 0x2000;
// The two alternating bits and pairsOnOneLine put odd paragraphs at the left and even ones at the
// right; they differ in how far y moves after a line: half a line, a whole line, or nothing after
// an odd one.
constexpr int alternateHalf = 0x4000;
constexpr int alternateWhole = 0x8000;
constexpr int rightIndent = 0x20000;
constexpr int barCode39 = 0x80000;
constexpr int noWordBreak = 0x1000000;
constexpr int blankWhenZero = 0x4000000;
constexpr int pairsOnOneLine = 0x8000000;
constexpr int fixedSpacing = 0x10000000;
// singleLine switches wrapping off and stops after the first paragraph; oneRow still cuts the text
// at the available width and stops after that first piece.
constexpr int singleLine = 0x20000000;
constexpr int oneRow = 0x40000000;
// Unsigned because the top bit does not fit a positive int; frameFlags is cast before it is tested
// against this.
constexpr unsigned defaultFrameStyle = 0x80000000u;

// Single bits of extraFlags, which also packs numbers: bits 2 to 7 hold the bar-code type, bits 8
// to 19 the rotation and bits 24 to 28 the box value of fixed spacing. A new flag must keep clear
// of those ranges.
constexpr int extraBarCode = 0x2;
constexpr int extraNoFrameWhenEmpty = 0x800000;
constexpr int extraBreaksAsBlanks = 0x40000000;

// The keys of the bar-code drawers by type index.
constexpr const char* barCodeTypes[12] = {
    "",
    "clsBarCodeDataMatrixECC200",
    "clsBarCodeEAN39",
    "clsBarCodeC128A",
    "clsBarCodeC128B",
    "clsBarCodeC128C",
    "clsBarCodePDF417",
    "clsBarCode25i",
    "clsBarCodeITF6",
    "clsBarCodeITF14",
    "clsBarCodeITF16",
    "clsBarCodeQR",
};

// The digits read together as one number make zero (also when there are none).
bool DigitsMakeZero(std::string_view text)
{
    // Looks only for a digit from 1 to 9, so separators and signs do not matter: "0,00" gives
    // true, "0,05" false.
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Copies the characters into a clsString; an empty view skips Assign, as its data pointer may be
// null.
vornbase::clsString Bytes(std::string_view text)
{
    vornbase::clsString result;
    if (!text.empty())
        result.Assign(static_cast<int>(text.size()), text.data());
    return result;
}

// The rectangle left for the text once borders and insets are taken off; right may end up below
// left when they exceed the width.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

// The longest prefix (at least one character) of the n characters whose width does not exceed the available
// width, by bisection over the prefix widths; the bracket is first found around the proportional estimate.
template <class Measure>
int FittingPrefix(const Measure& widthOf, int n, int available)
{
    // Bisection needs widths that do not shrink as the prefix grows. A text that fits whole, or
    // has one character, costs a single measurement.
    const int whole = widthOf(n);
    if (whole <= available || n <= 1)
        return n;
    // With 40 characters 400 pixels wide and 100 available, the estimate is 40 * 100 / 400 = 10.
    // The product is taken in long long so that a long text cannot overflow it, and a negative
    // available width counts as 0.
    int estimate = whole > 0 ? static_cast<int>(static_cast<long long>(n) * std::max(available, 0) / whole) : 1;
    estimate = std::clamp(estimate, 1, n - 1);
    // From here on low is a prefix that fits, or 1, and high is one that is too wide; n qualifies
    // as high because the whole text has just failed to fit.
    int low = 1;
    int high = n;
    const int first = widthOf(estimate);
    if (first == available)
        return estimate;
    // The step doubles after each probe: from an estimate of 10 that fits, the probes are 12, 14,
    // 18, 26, so a poor estimate still needs few measurements.
    int step = std::max(2, estimate / 16);
    if (first < available) {
        low = estimate;
        for (int probe = estimate + step; probe < n; probe += step, step *= 2) {
            const int width = widthOf(probe);
            if (width == available)
                return probe;
            if (width > available) {
                high = probe;
                break;
            }
            low = probe;
        }
    } else {
        high = estimate;
        for (int probe = estimate - step; probe > 1; probe -= step, step *= 2) {
            const int width = widthOf(probe);
            if (width == available)
                return probe;
            if (width < available) {
                low = probe;
                break;
            }
            high = probe;
        }
    }
    // Halves the bracket until low and high are neighbours; low is then the longest prefix that
    // fits.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        const int width = widthOf(middle);
        if (width == available)
            return middle;
        if (width < available)
            low = middle;
        else
            high = middle;
    }
    // May be 1 even when one character is too wide: the caller advances by this count and would
    // not get on with 0.
    return low;
}

// The prefix moved back to the last break position (syllable boundary or character between words) that is
// not beyond it; positions past the prefix depend only on a few bytes after it, so only those are read.
int BreakBack(std::string_view rest, int prefix)
{
    // The bytes after the prefix are needed to tell whether a break falls at its very end; the cap
    // keeps a long paragraph from being split into syllables again for each of its lines.
    constexpr int lookAhead = 8;
    const std::string_view window = rest.substr(0, std::min(rest.size(), static_cast<std::size_t>(prefix + lookAhead)));
    vornbase::clsPCollection<int> positions(1);
    Bytes(window).Syllables(positions);
    // Walks back from the last position, so the first one not beyond the prefix is the longest
    // allowed line. A break at 0 would leave an empty line and stop the caller from advancing, so
    // the prefix is then cut where it is.
    for (int i = positions.Count() - 1; i >= 1; --i) {
        const int position = positions.GetValue(i);
        if (position <= prefix)
            return position == 0 ? prefix : position;
    }
    return prefix;
}

// Goes through the paragraphs and, inside each, through the pieces that fit the width, adding to
// height as it places them. Measuring takes the same path and skips only TextOut, so both passes
// arrive at the same height. blank is set when a zero is suppressed, which the caller needs for
// the frame.
void PlainText(vcl::TCanvas& canvas, std::string& text, bool& blank, const Area& area, int frameFlags,
               int extraFlags, int lineHeight, bool measureOnly, int& height)
{
    if (text.empty()) {
        height = lineHeight;
        return;
    }
    // The loops below still run once on the cleared text, so a suppressed zero keeps the height of
    // a line.
    if ((frameFlags & blankWhenZero) && DigitsMakeZero(text)) {
        text.clear();
        blank = true;
    }
    const int left = area.left;
    int right = area.right;
    // Half the width of an "M" is kept free at the right, but the edge never moves left of the
    // text's start.
    if (frameFlags & rightIndent)
        right = std::max(left, right - canvas.TextWidth(QStringLiteral("M")) / 2);
    const int available = right - left;
    const int rotation = (extraFlags >> 8) & 0xFFF;
    // Changes the canvas's font; the guard held by TextDraw puts it back.
    if (rotation != 0)
        canvas.Font().SetOrientation(rotation);

    const bool alternating = frameFlags & (alternateHalf | alternateWhole | pairsOnOneLine);
    const bool stopAfterFirst = frameFlags & (singleLine | oneRow);
    // The line placed last, so that an alternating line never lands on it.
    bool placed = false;
    int placedY = 0;
    int placedLeft = 0;
    int placedRight = 0;
    // The least gap between a left and a right line that share a height.
    const int blankWidth = alternating ? canvas.TextWidth(QStringLiteral(" ")) : 0;
    int y = area.top;
    int paragraph = 1;
    // ProssimoElemento moves position on to the next paragraph; the outer loop goes on for as long
    // as it stays above 0.
    int position = 1;
    do {
        const std::string bytes = ProssimoElemento(text, "\n", position);
        const QString line = DrawingText(bytes.data(), static_cast<int>(bytes.size()));
        // Counted in bytes and used as a character count in the shaped text, so DrawingText has to
        // give one character for each byte.
        const int length = static_cast<int>(bytes.size());
        // The paragraph is measured once; a line is as wide as the distance between its ends.
        std::optional<vcl::TShapedText> shaped;
        // Shaping is put off until a width or the drawing asks for it: a left-aligned single line
        // that is only measured never shapes its text.
        const auto shapedLine = [&]() -> const vcl::TShapedText& {
            if (!shaped)
                shaped.emplace(canvas, line);
            return *shaped;
        };
        int offset = 0;
        // offset is captured by reference, so widths are taken from the start of the current piece
        // as it moves along the paragraph.
        const auto widthOf = [&](int count) { return shapedLine().Width(offset, count); };
        int x = left;
        do {
            int count = length - offset;
            // An empty paragraph keeps count 0, takes up its line and leaves the inner loop at
            // once.
            if (!(frameFlags & singleLine) && count > 0) {
                count = FittingPrefix(widthOf, count, available);
                // Goes back to a word or syllable break only when text is left over; a single
                // character cannot be shortened, and noWordBreak cuts wherever the width ends.
                if (count < length - offset && count > 1 && !(frameFlags & noWordBreak))
                    count = BreakBack(std::string_view(bytes).substr(static_cast<std::size_t>(offset)), count);
            }
            int step = lineHeight;
            if (!alternating) {
                height += lineHeight;
                if (frameFlags & alignRight)
                    x = right - widthOf(count);
                // Tested after the right alignment, so centring wins when both bits are set.
                if (frameFlags & alignCentre)
                    x = left + (right - left - widthOf(count)) / 2;
            } else {
                // The side follows the paragraph, not the line: the wrapped lines of one paragraph
                // all stay on its side.
                const bool odd = paragraph % 2 == 1;
                if (frameFlags & alternateHalf)
                    step = lineHeight / 2;
                else if (odd && (frameFlags & pairsOnOneLine))
                    step = 0;
                if (odd) {
                    if (paragraph == 1 || !(frameFlags & pairsOnOneLine))
                        height += lineHeight;
                    x = left;
                } else {
                    height += step;
                    x = right - widthOf(count);
                }
                // A left and a right line that would meet go one under the other.
                const int lineRight = x + widthOf(count);
                if (placed && y < placedY + lineHeight && x < placedRight + blankWidth &&
                    placedLeft < lineRight + blankWidth) {
                    height += placedY + lineHeight - y;
                    y = placedY + lineHeight;
                }
                placed = true;
                placedY = y;
                placedLeft = x;
                placedRight = lineRight;
            }
            if (!measureOnly)
                canvas.TextOut(x, y, shapedLine(), offset, count);
            y += step;
            offset += count;
            // Leaves with the height of that one piece; the remaining text is neither measured nor
            // drawn.
            if (stopAfterFirst)
                return;
        } while (offset < length);
        ++paragraph;
    } while (position > 0);
}

// Divides the width into as many cells as there are characters and centres each character in its
// own. It does not touch the height.
void FixedSpacing(vcl::TCanvas& canvas, const std::string& text, const Area& area, int extraFlags)
{
    const int n = static_cast<int>(text.size());
    if (n == 0)
        return;
    const int span = area.right - area.left + 1;
    const int cellWidth = span / n;
    // A box value v of 1 to 31 boxes every character, inset by v - 15 tenths of a millimetre.
    const int boxValue = (extraFlags >> 24) & 0x1F;
    const int inset = boxValue != 0 ? DmmToPixels(&canvas, boxValue - 15, 0) : 0;
    for (int i = 0; i < n; ++i) {
        // A line break is drawn as a blank, so it still fills its cell and the later characters
        // keep their places.
        const char c = text[static_cast<std::size_t>(i)] == '\n' ? ' ' : text[static_cast<std::size_t>(i)];
        const QString character = DrawingText(&c, 1);
        // Each start is worked out from the whole span, so the remainder of the division is spread
        // over the cells: 100 pixels for 3 characters give cells 33 wide, and the pixel left over
        // does not pile up at the end.
        const int x = area.left + vcl::MulDiv(i, span, n);
        canvas.TextOut(x + (cellWidth - canvas.TextWidth(character)) / 2, area.top, character);
        if (boxValue != 0)
            canvas.Rectangle(x + inset, area.top + inset, x + cellWidth - inset, area.bottom - inset);
    }
}

// Places the pieces between line breaks at the left, centre and right of a row in turn, each
// through a nested TextDraw over the full row width, and moves down after every third.
int ThreeToARow(vcl::TCanvas& canvas, const std::string& text, const vcl::TRect& rect, int frameFlags, int leftInset,
                int topInset, int xBorder, int yBorder, bool measureOnly, int shadowSize, int shadowColor,
                int rightInset, int bottomInset)
{
    static constexpr int alignments[3] = {0x400, alignCentre, alignRight};
    // The right and bottom insets are taken off here, which is why the nested calls get 0 for
    // both.
    vcl::TRect row = vcl::Rect(rect.Left, rect.Top, rect.Right - rightInset, rect.Bottom - bottomInset);
    // Clears bits 2 to 15, among them the alignments and alternateThree; if that last bit stayed,
    // the nested TextDraw would come back here without end.
    const int pieceFlags = frameFlags & ~0xFFFC;
    int largest = 0;
    int index = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view piece =
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        // No background colour is passed, so a piece does not paint over its neighbours in the
        // same row.
        const int used = TextDraw(&canvas, Bytes(piece), row, pieceFlags | alignments[index % 3], leftInset, topInset,
                                  xBorder, yBorder, measureOnly, shadowSize, shadowColor, vcl::clNone, 0, 0, 0);
        // Only the third piece moves the row down, by its own height; pieces 0, 1 and 2 share a
        // top.
        if (index % 3 == 2)
            row.Top += used;
        if (row.Bottom <= row.Top)
            row.Bottom += used;
        largest = std::max(largest, used);
        ++index;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return largest;
}

} // namespace

// The guard is set up before anything changes the canvas, so the early return for an empty width
// and a caught exception restore it as well.
int TextDraw(vcl::TCanvas* canvas, const vornbase::clsString& text, const vcl::TRect& rect, int frameFlags,
             int leftInset, int topInset, int xBorder, int yBorder, bool measureOnly, int shadowSize,
             int shadowColor, int backColor, int extraFlags, int rightInset, int bottomInset)
{
    if (canvas == nullptr)
        return topInset;
    const clsPushCanvas saved(canvas);
    int height = 0;
    try {
        canvas->Brush().SetStyle(vcl::bsSolid);
        const int lineHeight = canvas->TextHeight(QStringLiteral("M"));
        std::string prepared = DrawingLines(text, (extraFlags & extraBreaksAsBlanks) != 0);
        if (rect.Width() <= 0)
            return topInset;
        // White counts as no background: what is already on the canvas stays visible.
        if (!measureOnly && backColor != vcl::clNone && backColor != vcl::clWhite) {
            canvas->Brush().SetColor(backColor);
            canvas->FillRect(rect);
        }
        bool blank = prepared.empty();
        // Comes before the other modes. Both bar-code branches count one text line as the height,
        // whatever the code's real size, and draw even when only measuring.
        if (frameFlags & barCode39) {
            height = lineHeight;
            clsBarCodeEAN39 barCode;
            barCode.Text = Bytes(prepared);
            const int size = canvas->Font().Size();
            barCode.Draw(canvas, rect, true, topInset, leftInset, size, vcl::MulDiv(size, 7, 9));
        } else if (extraFlags & extraBarCode) {
            height = lineHeight;
            // For example, 0x2E has the bar-code bit set and (0x2E >> 2) & 0x3F = 11, the QR
            // entry. Numbers from 12 up have no entry in the table and become 0.
            int type = (extraFlags >> 2) & 0x3F;
            if (type >= 12)
                type = 0;
            const vornbase::clsString name(barCodeTypes[type]);
            // The drawer belongs to the registry and is used again by later calls, so its text is
            // set before each drawing; without a drawer nothing is painted.
            if (clsBarCode* drawer = BarCodeRenderers().Get(&name)) {
                drawer->Text = Bytes(prepared);
                drawer->Draw(canvas, rect, true, topInset, leftInset, 0, 8);
            }
        } else {
            // A clear brush keeps the text from painting a box over the background just filled.
            canvas->Brush().SetStyle(vcl::bsClear);
            // Fixed spacing divides the full width of the rectangle, so the borders are not taken
            // off there.
            vcl::TRect bounds = frameFlags & fixedSpacing
                ? rect
                : vcl::Rect(rect.Left + xBorder, rect.Top + yBorder, rect.Right - xBorder, rect.Bottom - yBorder);
            if (bounds.Bottom < bounds.Top)
                bounds.Bottom = bounds.Top + lineHeight;
            const Area area{bounds.Left + leftInset, bounds.Top + topInset, bounds.Right - rightInset,
                            bounds.Bottom - bottomInset};
            // Fixed spacing goes before the three-piece mode, which in turn is ignored when the
            // top bit of the flags is set.
            if (frameFlags & fixedSpacing)
                FixedSpacing(*canvas, prepared, area, extraFlags);
            else if ((frameFlags & alternateThree) && !(static_cast<unsigned>(frameFlags) & defaultFrameStyle))
                height = ThreeToARow(*canvas, prepared, rect, frameFlags, leftInset, topInset, xBorder, yBorder,
                                     measureOnly, shadowSize, shadowColor, rightInset, bottomInset);
            else
                PlainText(*canvas, prepared, blank, area, frameFlags, extraFlags, lineHeight, measureOnly, height);
        }
        height += yBorder;
        // Comes after the text because only now is the height known: the frame stretches below the
        // rectangle when the text needs more. blank covers an empty text and a suppressed zero
        // alike.
        if (!measureOnly && !((extraFlags & extraNoFrameWhenEmpty) && blank))
            DrawSmartFrame(canvas, frameFlags, rect.Left, rect.Top, rect.Right, std::max(rect.Bottom, rect.Top + height),
                           xBorder, yBorder, shadowSize, shadowColor, vcl::clNone, extraFlags);
    } catch (...) {
        // The height reached so far; the guard restores the canvas.
        vornbase::TracciaEccezione("TextDraw");
    }
    return topInset + height;
}

// The record has no right or bottom inset; both are passed as 0.
int TextDraw(const clsTextOutUG& record)
{
    return TextDraw(record.Canvas, record.Text, record.Rect, record.FrameFlags, record.LeftInset, record.TopInset,
                    record.XBorder, record.YBorder, record.MeasureOnly, record.ShadowSize, record.ShadowColor,
                    record.BackColor, record.ExtraFlags, 0, 0);
}

// Insets and borders keep the record's defaults of 1 pixel.
int TextBox(vcl::TCanvas* canvas, const vornbase::clsString& text, const vcl::TRect& rect, int frameFlags,
            int backColor, int shadowSize, int shadowColor, int extraFlags)
{
    clsTextOutUG record;
    record.Canvas = canvas;
    record.Text = text;
    record.Rect = rect;
    record.FrameFlags = frameFlags;
    record.BackColor = backColor;
    record.ShadowSize = shadowSize;
    record.ShadowColor = shadowColor;
    record.ExtraFlags = extraFlags;
    record.MeasureOnly = true;
    const int needed = TextDraw(record);
    // Grows the rectangle and never shrinks it, so a short text still gets the full box.
    if (record.Rect.Bottom < record.Rect.Top + needed)
        record.Rect.Bottom = record.Rect.Top + needed;
    record.MeasureOnly = false;
    return TextDraw(record);
}

void Draw(vcl::TCanvas* canvas, const vornbase::clsCStrings& lines, int linesPerInch)
{
    if (canvas == nullptr)
        return;
    const int pitch = linesPerInch == 0 ? canvas->TextHeight(QStringLiteral("X")) : 0;
    for (int n = 0; n < lines.Count(); ++n) {
        const vornbase::clsString line = lines.GetValue(n);
        if (line.Length() == 0)
            continue;
        const int y = linesPerInch == 0 ? n * pitch : vcl::MulDiv(n, canvas->PixelsPerInchY(), linesPerInch);
        canvas->TextOut(0, y, DrawingText(line));
    }
}

} // namespace condavero
