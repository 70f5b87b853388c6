/*
 * Runs TextDraw and its neighbours on off-screen surfaces and checks the returned height, where
 * the ink lands and whether the canvas is left as it was. The local Draw helper converts the
 * insets for the surface's resolution, and Expected rebuilds the height from the same values. One
 * table, each row a text with its flags and line count, serves both the height test and the test
 * that the canvas is restored. The last test registers a failing drawer in the shared
 * BarCodeRenderers and has to take it out again.
 */
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/controls/clsBarCode.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using condavero::DmmToPixels;
using condavero::TextDraw;
using drawingtest::Surface;

// Insets and borders in tenths of a millimetre, so that the same cell can be laid out at any resolution.
struct Cell {
    int leftInset;
    int topInset;
    int xBorder;
    int yBorder;
};

// The result holds pixels of this one canvas and must not be reused at another resolution: 10
// tenths are about 4 pixels at 96 dpi and about 24 at 600. The four values differ, so an inset or
// border mixed up in the layout changes the outcome.
Cell CellAt(vcl::TCanvas* canvas)
{
    return Cell{DmmToPixels(canvas, 5), DmmToPixels(canvas, 8), DmmToPixels(canvas, 3), DmmToPixels(canvas, 10)};
}

// Leaves the background out unless a colour is given, so that the ink checks see text and frame
// alone. The text goes through c_str() and therefore ends at its first zero byte.
int Draw(Surface& surface, const std::string& text, const vcl::TRect& rect, int frameFlags, int extraFlags,
         bool measureOnly = false, int backColor = vcl::clNone)
{
    const Cell cell = CellAt(surface.Canvas());
    return TextDraw(surface.Canvas(), vornbase::clsString(text.c_str()), rect, frameFlags, cell.leftInset,
                    cell.topInset, cell.xBorder, cell.yBorder, measureOnly, 3, vcl::clGray, backColor, extraFlags);
}

int LineHeight(Surface& surface)
{
    return surface.Canvas()->TextHeight(QStringLiteral("M"));
}

// Reads each line as QRgb, which needs an image of 32 bits per pixel, and masks off the alpha byte
// so that the colour alone decides.
bool AllWhite(Surface& surface)
{
    const QImage& image = surface.Image();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

// Height rows: the returned height is topInset + lines line heights (+ halfLines half line heights) + yBorder;
// rows with nested rows add one inner topInset and yBorder.
struct HeightRow {
    const char* name;
    std::string text;
    // In tenths of a millimetre; Pixels converts it for each resolution under test.
    vcl::TRect dmm;
    int frameFlags;
    int extraFlags;
    // Minus one marks a rectangle without usable width, whose height is topInset alone. Zero is a
    // real count: fixed spacing returns inset and border with no line height.
    int lines;
    int halfLines;
    bool nested;
    // True where a measure-only call still leaves ink: fixed spacing with some text, and the bar
    // code.
    bool paintsWhenMeasuring;
};

const std::vector<HeightRow>& HeightRows()
{
    // The table is built once, so references to its rows stay valid. A string is split after \xA7
    // when the next letter is a hex digit: \xA7D would be read as one longer escape, while \xA7V
    // ends by itself. 0x80002554u needs its cast because a braced initialiser refuses to narrow an
    // unsigned value that does not fit an int.
    static const std::vector<HeightRow> rows = {
        {"zero width", "Testo", {100, 100, 100, 600}, 0x554, 0, -1, 0, false, false},
        {"negative width", "Testo", {300, 100, 100, 600}, 0x554, 0, -1, 0, false, false},
        {"empty", "", {100, 100, 1500, 600}, 0x554, 0, 1, 0, false, false},
        {"section sign", "Uno\xA7" "Due", {100, 100, 1500, 600}, 0x554, 0, 2, 0, false, false},
        {"CR LF", "Uno\r\nDue", {100, 100, 1500, 600}, 0x554, 0, 2, 0, false, false},
        {"trailing break", "Uno\r\n", {100, 100, 1500, 600}, 0x554, 0, 2, 0, false, false},
        {"bar is a tab", "a|b", {100, 100, 1500, 600}, 0x554, 0, 1, 0, false, false},
        {"blank zero amount", "0,00", {100, 100, 1500, 600}, 0x4000554, 0, 1, 0, false, false},
        {"blank no digits", "abc", {100, 100, 1500, 600}, 0x4000554, 0, 1, 0, false, false},
        {"blank non-zero", "0,01", {100, 100, 1500, 600}, 0x4000554, 0, 1, 0, false, false},
        {"three to a row", "A\xA7" "B\xA7" "C\xA7" "D", {100, 100, 1500, 600}, 0x2554, 0, 1, 0, true, false},
        {"three to a row off", "A\xA7" "B\xA7" "C\xA7" "D", {100, 100, 1500, 600}, int(0x80002554u), 0, 4, 0, false,
         false},
        {"pair on one line", "Nome\xA7Valore", {100, 100, 1500, 600}, 0x8000554, 0, 2, 0, false, false},
        {"pairs", "a\xA7" "b\xA7" "c\xA7" "d", {100, 100, 1500, 600}, 0x8008554, 0, 3, 0, false, false},
        {"alternate half", "a\xA7" "b\xA7" "c\xA7" "d", {100, 100, 1500, 600}, 0x4554, 0, 2, 2, false, false},
        {"alternate whole", "a\xA7" "b\xA7" "c\xA7" "d", {100, 100, 1500, 600}, 0x8554, 0, 4, 0, false, false},
        // Lines that would meet go one under the other.
        {"alternate half meeting", "Condominio Aurora Via Roma\xA7Registro di Contabilita", {100, 100, 700, 600},
         0x4554, 0, 2, 0, false, false},
        {"pair meeting", "Condominio Aurora Via Roma\xA7Registro di Contabilita", {100, 100, 700, 600}, 0x8000554,
         0, 3, 0, false, false},
        {"single line", "Primo paragrafo piuttosto lungo\xA7Secondo\xA7Terzo", {100, 100, 400, 600}, 0x20000554, 0, 1,
         0, false, false},
        {"one row", "Primo paragrafo piuttosto lungo\xA7Secondo", {100, 100, 400, 600}, 0x40000554, 0, 1, 0, false,
         false},
        {"breaks as blanks", "Uno\xA7" "Due", {100, 100, 1500, 600}, 0x554, 0x40000000, 1, 0, false, false},
        {"fixed spacing", "ABC", {100, 100, 1500, 600}, 0x10000554, 0, 0, 0, false, true},
        {"fixed spacing empty", "", {100, 100, 1500, 600}, 0x10000554, 0, 0, 0, false, false},
        {"bar code", "12345", {100, 100, 1500, 600}, 0x80554, 0, 1, 0, false, true},
        {"missing drawer", "12345", {100, 100, 1500, 600}, 0x554, 0x2 | (2 << 2), 1, 0, false, false},
        {"rotated", "Ruotato", {100, 100, 1500, 600}, 0x554, 900 << 8, 1, 0, false, false},
        {"centred right indent", "Centro", {100, 100, 1500, 600}, 0x20954, 0, 1, 0, false, false},
    };
    return rows;
}

int Expected(const HeightRow& row, vcl::TCanvas* canvas, int lineHeight)
{
    const Cell cell = CellAt(canvas);
    if (row.lines < 0)
        return cell.topInset;
    // Each half line is cut to whole pixels before it is counted: with lines of 15 pixels, two
    // halves add 14. With topInset 3, yBorder 4 and lines of 16, two lines give 3 + 32 + 4 = 39,
    // and one nested line gives 3 + 23 + 4 = 30.
    const int inner = cell.topInset + row.lines * lineHeight + row.halfLines * (lineHeight / 2) + cell.yBorder;
    return row.nested ? cell.topInset + inner + cell.yBorder : inner;
}

vcl::TRect Pixels(vcl::TCanvas* canvas, const vcl::TRect& dmm)
{
    // Each edge is converted by itself, so equal edges stay equal and the zero-width row has no
    // width at either resolution.
    return vcl::Rect(DmmToPixels(canvas, dmm.Left), DmmToPixels(canvas, dmm.Top), DmmToPixels(canvas, dmm.Right),
                     DmmToPixels(canvas, dmm.Bottom));
}

TEST(TextDrawTest, HeightsAtBothResolutionsAndMeasuringPaintsNothing)
{
    for (const int dpi : {96, 600}) {
        for (const HeightRow& row : HeightRows()) {
            // At 96 dpi a right edge of 1500 tenths is 567 pixels and fits into 600. At 600 dpi it
            // is about 3543 pixels against a surface of 1500, so the height must follow from the
            // layout, not from what is visible.
            const int size = dpi == 96 ? 600 : 1500;
            Surface drawn(size, size / 2, dpi);
            // A surface of its own, because ink from the real drawing would hide whether measuring
            // paints.
            Surface measured(size, size / 2, dpi);
            const vcl::TRect rect = Pixels(drawn.Canvas(), row.dmm);
            const int lineHeight = LineHeight(drawn);
            const int height = Draw(drawn, row.text, rect, row.frameFlags, row.extraFlags);
            EXPECT_EQ(height, Expected(row, drawn.Canvas(), lineHeight)) << row.name << " at " << dpi;
            EXPECT_EQ(Draw(measured, row.text, rect, row.frameFlags, row.extraFlags, true), height)
                << row.name << " at " << dpi;
            EXPECT_EQ(!AllWhite(measured), row.paintsWhenMeasuring) << row.name << " at " << dpi;
            if (dpi == 96)
                drawn.Save(QStringLiteral("textdraw-") + QString::fromLatin1(row.name).replace(QLatin1Char(' '), '-'));
        }
    }
}

TEST(TextDrawTest, ZeroWidthPaintsNothingNotEvenTheBackground)
{
    Surface surface(100, 100);
    // Left and right are both 10. The red background would show up if anything were filled before
    // the width is looked at.
    EXPECT_EQ(Draw(surface, "Testo", vcl::Rect(10, 10, 10, 90), 0x554, 0, false, vcl::clRed), CellAt(surface.Canvas()).topInset);
    EXPECT_TRUE(AllWhite(surface));
}

TEST(TextDrawTest, EmptyTextFrameUnlessAskedNotTo)
{
    Surface framed(100, 60);
    Draw(framed, "", vcl::Rect(10, 10, 90, 50), 0x554, 0);
    EXPECT_TRUE(framed.Dark(10, 30));
    EXPECT_TRUE(framed.Dark(50, 10));
    Surface bare(100, 60);
    // 0x800000 in the extra flags drops the frame of a cell without text. The last case shows that
    // an amount blanked for being zero counts as such a cell too.
    Draw(bare, "", vcl::Rect(10, 10, 90, 50), 0x554, 0x800000);
    EXPECT_TRUE(AllWhite(bare));
    Surface blanked(100, 60);
    Draw(blanked, "0,00", vcl::Rect(10, 10, 90, 50), 0x4000554, 0x800000);
    EXPECT_TRUE(AllWhite(blanked));
}

TEST(TextDrawTest, SectionSignStartsAParagraphAsCrLfDoes)
{
    Surface section(160, 80);
    Surface crlf(160, 80);
    Draw(section, "Scala\xA7Interno 4", vcl::Rect(5, 5, 150, 70), 0x554, 0);
    Draw(crlf, "Scala\r\nInterno 4", vcl::Rect(5, 5, 150, 70), 0x554, 0);
    EXPECT_EQ(section.Image(), crlf.Image());
    const Cell cell = CellAt(section.Canvas());
    // Two drawings that both lost the second paragraph would also be equal, so its ink is looked
    // for as well. The search starts at x 6, one past the frame's left edge at 5.
    const int secondLine = 5 + cell.yBorder + cell.topInset + LineHeight(section);
    EXPECT_GT(section.Ink(6, secondLine, 150, secondLine + LineHeight(section)), 0);
}

TEST(TextDrawTest, BlankWhenZero)
{
    const struct {
        const char* text;
        bool drawn;
    } rows[] = {{"0,00", false}, {"abc", false}, {"0,01", true}, {"€ 0", false}, {"1.000,00", true}};
    for (const auto& row : rows) {
        Surface surface(160, 60);
        // No frame bits are set, so any ink is text. The height is one line whether or not the
        // amount is drawn, so blanking does not move what follows.
        const int height = Draw(surface, row.text, vcl::Rect(10, 10, 150, 50), 0x4000000, 0);
        EXPECT_EQ(height, Expected({"", "", {}, 0, 0, 1, 0, false, false}, surface.Canvas(), LineHeight(surface)));
        EXPECT_EQ(!AllWhite(surface), row.drawn) << row.text;
    }
}

// The cell drawn by TextDraw against the same lines written by TextOut where the layout should put them.
void ExpectLines(const std::string& text, int frameFlags, int availableWidth, const std::vector<QString>& lines)
{
    Surface drawn(300, 120);
    Surface reference(300, 120);
    const Cell cell = CellAt(drawn.Canvas());
    const int left = 10;
    // Borders and left inset are added around availableWidth, so the text area is exactly that
    // wide. Both images are compared whole and the reference holds text alone, so frameFlags must
    // not ask for a frame.
    const vcl::TRect rect = vcl::Rect(left, 10, left + 2 * cell.xBorder + cell.leftInset + availableWidth, 110);
    const int height = Draw(drawn, text, rect, frameFlags, 0);
    const int lineHeight = LineHeight(drawn);
    EXPECT_EQ(height, cell.topInset + int(lines.size()) * lineHeight + cell.yBorder) << text;
    // With a clear brush TextOut writes the glyphs without filling the box behind them.
    reference.Canvas()->Brush().SetStyle(vcl::bsClear);
    for (std::size_t i = 0; i < lines.size(); ++i)
        reference.Canvas()->TextOut(left + cell.xBorder + cell.leftInset,
                                    10 + cell.yBorder + cell.topInset + int(i) * lineHeight, lines[i]);
    EXPECT_EQ(drawn.Image(), reference.Image()) << text;
    if (drawn.Image() != reference.Image())
        drawn.Save(QStringLiteral("textdraw-lines-failed"));
}

TEST(TextDrawTest, AWordWiderThanTheCellBreaksAtTheLastByteThatFits)
{
    Surface probe(10, 10);
    const int five = probe.Canvas()->TextWidth(QStringLiteral("12345"));
    // The second group of digits has to be as wide as the first, or the expected split into 5, 5
    // and 2 would depend on the font.
    ASSERT_EQ(probe.Canvas()->TextWidth(QStringLiteral("67890")), five);
    ASSERT_GT(probe.Canvas()->TextWidth(QStringLiteral("123456")), five);
    ExpectLines("123456789012", 0, five, {"12345", "67890", "12"});
    // Not even one byte fits: one byte per line all the same.
    ExpectLines("123", 0, 1, {"1", "2", "3"});
}

TEST(TextDrawTest, AnItalianWordBreaksAtItsLastSyllableThatFits)
{
    Surface probe(10, 10);
    const int fits = probe.Canvas()->TextWidth(QStringLiteral("invern"));
    ASSERT_LT(fits, probe.Canvas()->TextWidth(QStringLiteral("inverno")));
    // The width has room for "invern", but the break goes back to the syllable end, "inver" and
    // "no". With 0x1000000 the syllables are ignored and the line takes as many bytes as fit.
    ExpectLines("inverno", 0, fits, {"inver", "no"});
    ExpectLines("inverno", 0x1000000, fits, {"invern", "o"});
    // A syllable of the next word that fits stays on the line; else the break is after the blank.
    const int withSyllable = probe.Canvas()->TextWidth(QStringLiteral("casa bel"));
    ExpectLines("casa bella", 0, withSyllable, {"casa bel", "la"});
    // One letter short of "casa bel", the syllable no longer fits, so the whole word moves down
    // and the blank stays at the end of the first line.
    const int beforeIt = probe.Canvas()->TextWidth(QStringLiteral("casa be"));
    ExpectLines("casa bella", 0, beforeIt, {"casa ", "bella"});
}

TEST(TextDrawTest, AlignmentsAndRightIndent)
{
    const vcl::TRect rect = vcl::Rect(10, 10, 210, 50);
    Surface left(220, 60);
    Surface right(220, 60);
    Surface centre(220, 60);
    Surface indented(220, 60);
    Draw(left, "Via Roma", rect, 0x400, 0);
    Draw(right, "Via Roma", rect, 0x1000, 0);
    Draw(centre, "Via Roma", rect, 0x800, 0);
    Draw(indented, "Via Roma", rect, 0x1000 | 0x20000, 0);
    const Cell cell = CellAt(left.Canvas());
    const int width = left.Canvas()->TextWidth(QStringLiteral("Via Roma"));
    // The left side loses border and inset, the right side the border alone, so centred text sits
    // in the middle of this area and not of the rectangle.
    const int areaLeft = rect.Left + cell.xBorder + cell.leftInset;
    const int areaRight = rect.Right - cell.xBorder;
    // Two pixels of tolerance, since a glyph's ink need not start or end exactly at its advance
    // box.
    EXPECT_NEAR(left.InkBounds().Left, areaLeft, 2);
    EXPECT_NEAR(right.InkBounds().Right, areaRight, 2);
    EXPECT_NEAR(centre.InkBounds().Left, areaLeft + (areaRight - areaLeft - width) / 2, 2);
    const int halfM = left.Canvas()->TextWidth(QStringLiteral("M")) / 2;
    // Exact here: both drawings end in the same glyph, so its side bearing cancels out and the
    // shift of half an M remains.
    EXPECT_EQ(right.InkBounds().Right - indented.InkBounds().Right, halfM);
}

TEST(TextDrawTest, ThreeToARowThenTheFourthOnTheNextRow)
{
    Surface surface(240, 80);
    const vcl::TRect rect = vcl::Rect(10, 10, 230, 70);
    Draw(surface, "A\xA7" "B\xA7" "C\xA7" "D", rect, 0x2000, 0);
    surface.Save(QStringLiteral("textdraw-three-to-a-row"));
    const Cell cell = CellAt(surface.Canvas());
    const int lineHeight = LineHeight(surface);
    const int firstRow = rect.Top + cell.yBorder + cell.topInset;
    // A row is a nested cell with its own inset and border, so the pitch is more than one line
    // height.
    const int rowHeight = cell.topInset + lineHeight + cell.yBorder;
    const int secondRow = firstRow + rowHeight;
    EXPECT_GT(surface.Ink(10, firstRow, 40, firstRow + lineHeight), 0);
    // The middle of the rectangle is (10 + 230) / 2 = 120, and this strip lies around it; the
    // strips before and after lie at the left and right edges.
    EXPECT_GT(surface.Ink(105, firstRow, 135, firstRow + lineHeight), 0);
    EXPECT_GT(surface.Ink(200, firstRow, 230, firstRow + lineHeight), 0);
    EXPECT_GT(surface.Ink(10, secondRow, 40, secondRow + lineHeight), 0);
    EXPECT_EQ(surface.Ink(60, secondRow, 230, secondRow + lineHeight), 0);
}

TEST(TextDrawTest, PairsOnOneLine)
{
    Surface surface(240, 80);
    const vcl::TRect rect = vcl::Rect(10, 10, 230, 70);
    const int height = Draw(surface, "Nome\xA7Valore", rect, 0x8000000, 0);
    const Cell cell = CellAt(surface.Canvas());
    const int lineHeight = LineHeight(surface);
    // The height counts two lines although both words stand on the first one and nothing is drawn
    // below.
    EXPECT_EQ(height, cell.topInset + 2 * lineHeight + cell.yBorder);
    const int firstRow = rect.Top + cell.yBorder + cell.topInset;
    EXPECT_GT(surface.Ink(10, firstRow, 80, firstRow + lineHeight), 0);
    EXPECT_GT(surface.Ink(160, firstRow, 230, firstRow + lineHeight), 0);
    EXPECT_EQ(surface.Ink(0, firstRow + lineHeight, 240, 80), 0);
}

TEST(TextDrawTest, SingleLineDrawsOnlyTheFirstParagraphUnwrapped)
{
    Surface surface(400, 80);
    const vcl::TRect rect = vcl::Rect(10, 10, 60, 70);
    Draw(surface, "Primo paragrafo piuttosto lungo\xA7Secondo\xA7Terzo", rect, 0x20000000, 0);
    const Cell cell = CellAt(surface.Canvas());
    const int lineHeight = LineHeight(surface);
    const int firstRow = rect.Top + cell.yBorder + cell.topInset;
    // The rectangle ends at x 60, so ink beyond 150 shows that the paragraph was neither wrapped
    // nor cut at the edge.
    EXPECT_GT(surface.InkBounds().Right, 150);
    EXPECT_EQ(surface.Ink(0, firstRow + lineHeight, 400, 80), 0);

    Surface oneRow(400, 80);
    Draw(oneRow, "Primo paragrafo piuttosto lungo\xA7Secondo", rect, 0x40000000, 0);
    // 0x40000000 also keeps to one row but stays within the width: the edge at 60 plus two pixels
    // for glyph overhang.
    EXPECT_LE(oneRow.InkBounds().Right, 62);
    EXPECT_EQ(oneRow.Ink(0, firstRow + lineHeight, 400, 80), 0);
}

TEST(TextDrawTest, RotatedTextRunsUpwards)
{
    Surface surface(120, 160);
    // The angle is in tenths of a degree and sits above the low 8 bits of the extra flags: 900 <<
    // 8 is 90 degrees. The text then climbs past the rectangle's top at 100.
    Draw(surface, "Ruotato", vcl::Rect(10, 100, 110, 150), 0, 900 << 8);
    const vcl::TRect ink = surface.InkBounds();
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_LT(ink.Top, 100);
    EXPECT_EQ(surface.Canvas()->Font().Orientation(), 0);
}

TEST(TextDrawTest, FixedSpacingWithBoxes)
{
    Surface surface(200, 60);
    const vcl::TRect rect = vcl::Rect(10, 10, 190, 50);
    // Box value 20: inset by 5 tenths of a millimetre, 2 pixels at 96 dpi.
    const int height = Draw(surface, "ABC", rect, 0x10000000, 20 << 24, true);
    surface.Save(QStringLiteral("textdraw-fixed-boxes"));
    const Cell cell = CellAt(surface.Canvas());
    EXPECT_EQ(height, cell.topInset + cell.yBorder);
    // Unlike the aligned text, fixed spacing starts after the left inset without adding the
    // border.
    const int areaLeft = rect.Left + cell.leftInset;
    const int span = rect.Right - areaLeft + 1;
    for (int i = 0; i < 3; ++i) {
        // The span counts both end pixels and is shared among three characters. For the first one
        // x is areaLeft, 10 + 2 = 12, so the box line is expected at 14 and not at 13.
        const int x = areaLeft + vcl::MulDiv(i, span, 3);
        EXPECT_TRUE(surface.Dark(x + 2, 30)) << i;
        EXPECT_FALSE(surface.Dark(x + 1, 30)) << i;
    }
    // A box value of 15 boxes the characters with no inset at all.
    Surface flush(200, 60);
    Draw(flush, "ABC", rect, 0x10000000, 15 << 24, true);
    EXPECT_TRUE(flush.Dark(areaLeft, 30));
}

TEST(TextDrawTest, CanvasIsAsItWasAfterwards)
{
    Surface surface(200, 100);
    vcl::TCanvas* canvas = surface.Canvas();
    // The colours and pen width set here differ from a fresh canvas, so a reset to the defaults
    // would not pass for a restore. The rows all run on this one canvas, so a state left pushed by
    // any of them shows in the final depth.
    canvas->Font().SetColor(vcl::clBlue);
    canvas->Brush().SetColor(vcl::clYellow);
    canvas->Pen().SetColor(vcl::clRed);
    canvas->Pen().SetWidth(2);
    const int depth = condavero::PushedCanvasStates();
    for (const HeightRow& row : HeightRows())
        Draw(surface, row.text, Pixels(canvas, row.dmm), row.frameFlags, row.extraFlags);
    EXPECT_EQ(canvas->Font().Color(), vcl::clBlue);
    EXPECT_EQ(canvas->Font().Size(), 10);
    EXPECT_EQ(canvas->Font().Orientation(), 0);
    EXPECT_EQ(canvas->Brush().Color(), vcl::clYellow);
    EXPECT_EQ(canvas->Brush().Style(), vcl::bsSolid);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clRed);
    EXPECT_EQ(canvas->Pen().Width(), 2);
    EXPECT_EQ(canvas->Pen().Style(), vcl::psSolid);
    EXPECT_EQ(condavero::PushedCanvasStates(), depth);
}

TEST(TextDrawTest, RecordDefaultsAndTextBox)
{
    const condavero::clsTextOutUG record;
    EXPECT_EQ(record.Canvas, nullptr);
    EXPECT_EQ(record.FrameFlags, 0x554);
    EXPECT_EQ(record.ExtraFlags, 0);
    EXPECT_EQ(record.LeftInset, 1);
    EXPECT_EQ(record.TopInset, 1);
    EXPECT_EQ(record.XBorder, 1);
    EXPECT_EQ(record.YBorder, 1);
    EXPECT_FALSE(record.MeasureOnly);
    EXPECT_EQ(record.ShadowSize, 30);
    EXPECT_EQ(record.ShadowColor, 0x808080);
    EXPECT_EQ(record.BackColor, 0x20000000);

    Surface surface(200, 120);
    // The rectangle is 5 pixels high and the text needs three lines, so TextBox has to extend the
    // frame: its bottom edge lies at 10 + height and nothing is dark one pixel below.
    const vcl::TRect shortRect = vcl::Rect(10, 10, 190, 15);
    const int height = condavero::TextBox(surface.Canvas(), vornbase::clsString("Uno\xA7" "Due\xA7Tre"), shortRect,
                                          0x554, vcl::clNone, 0, 0, 0);
    const int lineHeight = LineHeight(surface);
    EXPECT_EQ(height, 1 + 3 * lineHeight + 1);
    EXPECT_TRUE(surface.Dark(100, 10 + height));
    EXPECT_FALSE(surface.Dark(100, 11 + height));

    condavero::clsTextOutUG cell;
    Surface recorded(200, 60);
    cell.Canvas = recorded.Canvas();
    cell.Text = "Saldo";
    cell.Rect = vcl::Rect(10, 10, 190, 50);
    // Insets and border are not set, so the record's defaults apply: 1 for TopInset and 1 for
    // YBorder around one line.
    EXPECT_EQ(TextDraw(cell), 1 + lineHeight + 1);
    // The default background is the window colour.
    EXPECT_EQ(recorded.At(150, 30), vcl::clWhite);
    EXPECT_TRUE(recorded.Dark(10, 30));
}

TEST(TextDrawTest, DrawWritesTheNonEmptyLinesAtTheirPitch)
{
    Surface surface(100, 100);
    vornbase::clsCStrings lines = vornbase::clsCStrings::InitSplit(vornbase::clsString("Uno;;Tre"), ';');
    ASSERT_EQ(lines.Count(), 3);
    condavero::Draw(surface.Canvas(), lines, 6);
    EXPECT_GT(surface.Ink(0, 0, 100, 16), 0);
    // The empty middle entry draws nothing but still takes its 16 pixels, so "Tre" starts at 32.
    EXPECT_EQ(surface.Ink(0, 16, 100, 32), 0);
    EXPECT_GT(surface.Ink(0, 32, 100, 48), 0);
    // A null canvas must be accepted without a crash.
    condavero::Draw(nullptr, lines, 6);
}

} // namespace

namespace {

// A drawer that spoils the canvas and fails half-way.
class FailingDrawer : public condavero::clsBarCode {
public:
    FailingDrawer() : clsBarCode(nullptr) {}
    void Draw(vcl::TCanvas* canvas, const vcl::TRect&, bool, int, int, int, int) override
    {
        canvas->Font().SetSize(30);
        canvas->Pen().SetColor(vcl::clLime);
        canvas->Brush().SetColor(vcl::clRed);
        // The filled corner is a mark that survives the exception, by which the test can tell that
        // this method was reached.
        canvas->FillRect(vcl::Rect(0, 0, 5, 5));
        throw std::runtime_error("disegno fallito");
    }
    vornbase::clsString Encode() override { return Text; }
};

TEST(TextDrawTest, AFailureKeepsTheHeightSoFarDrawsNoFrameAndRestoresTheCanvas)
{
    const vornbase::clsString name("clsBarCodeEAN39");
    // The flags 0x2 | (2 << 2) make TextDraw look up this name. The "missing drawer" row uses the
    // same flags and expects nothing to be found, so the entry has to be removed again.
    condavero::BarCodeRenderers().Add(&name, new FailingDrawer);
    Surface surface(100, 60);
    vcl::TCanvas* canvas = surface.Canvas();
    const int depth = condavero::PushedCanvasStates();
    // The exception does not leave TextDraw. It returns the height reached so far, topInset and
    // one line, without the yBorder that a completed cell adds.
    const int height = Draw(surface, "123", vcl::Rect(10, 10, 90, 50), 0x554, 0x2 | (2 << 2));
    condavero::BarCodeRenderers().Remove(&name);
    EXPECT_EQ(height, CellAt(canvas).topInset + LineHeight(surface));
    EXPECT_EQ(surface.At(2, 2), vcl::clRed);
    EXPECT_FALSE(surface.Dark(10, 30));
    // The drawer set size 30, a lime pen and a red brush; the values from before the call must be
    // back although it never returned normally.
    EXPECT_EQ(canvas->Font().Size(), 10);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clBlack);
    EXPECT_EQ(canvas->Brush().Color(), vcl::clWhite);
    EXPECT_EQ(condavero::PushedCanvasStates(), depth);
    EXPECT_EQ(condavero::BarCodeRenderers().Find(&name), -1);
}

} // namespace
