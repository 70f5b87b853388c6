/*
 * Checks the small helpers that drawing code builds on: unit conversion, rectangle tests, colour
 * and font selection, and the guard that saves and restores canvas state. Conversions and font
 * heights depend on the resolution of the device behind the canvas, so the tests create surfaces
 * with an explicit dpi where it matters. The helpers change the canvas or rectangle they are given
 * in place. Several are also called with a null canvas, which must give 0 or nullptr or do
 * nothing.
 */
#include "screen/controls/DrawUnits.h"
#include "screen/controls/clsCanvas.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

namespace {

using condavero::DmmToPixels;
using condavero::InsideRect;
using condavero::MmToPixels;
using condavero::PixelsToDmm;
using drawingtest::Surface;

TEST(DrawUnitsTest, TenthsOfAMillimetreAndPixels)
{
    Surface screen(10, 10, 96);
    Surface printer(10, 10, 600);
    // 254 tenths of a millimetre are one inch, so they give exactly the dpi. Other values round to
    // the nearest pixel: 1 at 600 dpi is 2.36 and gives 2, while 10 at 96 dpi is 3.78 and gives 4.
    const struct {
        Surface* surface;
        int dmm;
        int pixels;
    } rows[] = {
        {&printer, 254, 600}, {&printer, 1, 2}, {&screen, 10, 4}, {&screen, 254, 96},
        {&printer, -254, -600}, {&screen, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DmmToPixels(row.surface->Canvas(), row.dmm), row.pixels) << row.dmm;
    EXPECT_EQ(PixelsToDmm(screen.Canvas(), 96), 254);
    EXPECT_EQ(PixelsToDmm(printer.Canvas(), 600), 254);
    EXPECT_EQ(PixelsToDmm(screen.Canvas(), 0), 0);
    // Whole millimetres are ten times larger: 254 mm are ten inches, hence 6000 pixels.
    EXPECT_EQ(MmToPixels(printer.Canvas(), 254), 6000);
    EXPECT_EQ(DmmToPixels(nullptr, 254), 0);
    EXPECT_EQ(PixelsToDmm(nullptr, 96), 0);
    EXPECT_EQ(MmToPixels(nullptr, 10), 0);
    // A positive step brings the value to its nearest multiple first.
    EXPECT_EQ(DmmToPixels(printer.Canvas(), 7, 5), DmmToPixels(printer.Canvas(), 5));
    // 8 is moved to 10 before the conversion and gives about 24 pixels; without the step it would
    // give about 19.
    EXPECT_EQ(DmmToPixels(printer.Canvas(), 8, 5), DmmToPixels(printer.Canvas(), 10));
}

// A page target without a canvas, which is enough here because the test touches only the page and
// margin numbers.
class PageTarget : public condavero::clsCanvas {
public:
    vcl::TCanvas* Canvas() override { return nullptr; }
};

TEST(DrawUnitsTest, CanvasRecordStartsWithSevenPixelMargins)
{
    PageTarget target;
    // The values are copied into an array before Init overwrites them.
    const int fresh[] = {target.PageLeft,   target.PageTop,   target.PageRight,   target.PageBottom,
                         target.MarginLeft, target.MarginTop, target.MarginRight, target.MarginBottom};
    const int expected[] = {0, 0, 0, 0, 7, 7, 7, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fresh[i], expected[i]) << i;
    // Eight different numbers in a row make any two swapped arguments show up as a mismatch.
    target.Init(1, 2, 3, 4, 5, 6, 7, 8);
    const int stored[] = {target.PageLeft,   target.PageTop,   target.PageRight,   target.PageBottom,
                          target.MarginLeft, target.MarginTop, target.MarginRight, target.MarginBottom};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stored[i], i + 1) << i;
}

TEST(DrawUnitsTest, NestedGuardsRestoreInReverseOrder)
{
    Surface surface(10, 10);
    vcl::TCanvas* canvas = surface.Canvas();
    canvas->Font().SetColor(vcl::clRed);
    canvas->Brush().SetColor(vcl::clYellow);
    canvas->Pen().SetWidth(2);
    // The counter is not tied to this canvas alone, so the test compares against its starting
    // value instead of assuming zero.
    const int depth = condavero::PushedCanvasStates();
    {
        // Each guard saves the state when it is built and restores it when its scope ends, so the
        // braces decide the order: inner first, then outer.
        const condavero::clsPushCanvas outer(canvas);
        canvas->Font().SetColor(vcl::clBlue);
        canvas->Font().SetName(QStringLiteral("Arial"));
        canvas->Brush().SetStyle(vcl::bsClear);
        canvas->Pen().SetWidth(3);
        {
            const condavero::clsPushCanvas inner(canvas);
            EXPECT_EQ(condavero::PushedCanvasStates(), depth + 2);
            canvas->Font().SetColor(vcl::clLime);
            canvas->Brush().SetColor(vcl::clGray);
            canvas->Pen().SetWidth(4);
        }
        // The inner guard brings back what the outer scope had set, blue and width 3, and not the
        // red and width 2 from before both guards.
        EXPECT_EQ(canvas->Font().Color(), vcl::clBlue);
        EXPECT_EQ(canvas->Brush().Style(), vcl::bsClear);
        EXPECT_EQ(canvas->Pen().Width(), 3);
    }
    EXPECT_EQ(canvas->Font().Color(), vcl::clRed);
    // This name was never set in the test; it comes from the Surface constructor.
    EXPECT_EQ(canvas->Font().Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(canvas->Brush().Color(), vcl::clYellow);
    EXPECT_EQ(canvas->Brush().Style(), vcl::bsSolid);
    EXPECT_EQ(canvas->Pen().Width(), 2);
    EXPECT_EQ(condavero::PushedCanvasStates(), depth);
    // A guard on a null canvas pushes nothing, so the depth is unchanged even while the guard is
    // still alive.
    const condavero::clsPushCanvas none(nullptr);
    EXPECT_EQ(condavero::PushedCanvasStates(), depth);
}

TEST(DrawUnitsTest, StyleFlagsToFontStyles)
{
    // 0x50002 is 0x40000, 0x10000 and 0x2 together, one bit for each of the three styles expected;
    // italic has 0x20000.
    const vcl::TFontStyles all = condavero::StyleFlagsToFontStyles(0x50002);
    EXPECT_TRUE(all.Contains(vcl::fsBold));
    EXPECT_TRUE(all.Contains(vcl::fsUnderline));
    EXPECT_TRUE(all.Contains(vcl::fsStrikeOut));
    EXPECT_FALSE(all.Contains(vcl::fsItalic));
    // 0x1 and 0x400 stand for no font style and are ignored.
    const vcl::TFontStyles italic = condavero::StyleFlagsToFontStyles(0x20000 | 0x1 | 0x400);
    EXPECT_TRUE(italic.Contains(vcl::fsItalic));
    EXPECT_FALSE(italic.Contains(vcl::fsBold));
    EXPECT_TRUE(condavero::StyleFlagsToFontStyles(0x1 | 0x80000).Empty());
}

TEST(DrawUnitsTest, InsideRect)
{
    // The two rectangles cross like a plus sign. They share the area from (10, 40) to (20, 60),
    // but neither has a corner inside the other, and the result is false both ways.
    const vcl::TRect tall = vcl::Rect(10, 0, 20, 100);
    const vcl::TRect flat = vcl::Rect(0, 40, 100, 60);
    EXPECT_FALSE(InsideRect(tall, flat));
    EXPECT_FALSE(InsideRect(flat, tall));
    EXPECT_TRUE(InsideRect(vcl::Rect(0, 0, 50, 50), vcl::Rect(10, 10, 80, 80)));
    EXPECT_TRUE(InsideRect(vcl::Rect(10, 10, 80, 80), vcl::Rect(0, 0, 50, 50)));
    // Sharing only the edge at x = 10 does not count, but an overlap of a single pixel at (9, 9)
    // does.
    EXPECT_FALSE(InsideRect(0, 0, 10, 10, 10, 0, 20, 10));
    EXPECT_TRUE(InsideRect(0, 0, 10, 10, 9, 9, 20, 20));

    const vcl::TRect rect = vcl::Rect(0, 0, 10, 10);
    // For a point, the bottom edge belongs to the rectangle and the right edge does not: y = 10 is
    // inside, x = 10 is outside.
    EXPECT_TRUE(InsideRect(rect, 5, 10));
    EXPECT_FALSE(InsideRect(rect, 10, 5));
    EXPECT_TRUE(InsideRect(rect, 0, 0));
    EXPECT_FALSE(InsideRect(rect, 5, 11));
    EXPECT_FALSE(InsideRect(rect, -1, 5));
}

TEST(DrawUnitsTest, MoveRectAndSelectColors)
{
    vcl::TRect rect = vcl::Rect(1, 2, 3, 4);
    // The rectangle is shifted in place and keeps its size: 10 is added to the left and right, -2
    // to the top and bottom.
    condavero::MoveRect(rect, 10, -2);
    EXPECT_EQ(rect, vcl::Rect(11, 0, 13, 2));

    Surface surface(10, 10);
    vcl::TCanvas* canvas = surface.Canvas();
    // Clear brush and dotted pen are set first to show that SelectColors makes both solid again,
    // as well as setting the colours.
    canvas->Brush().SetStyle(vcl::bsClear);
    canvas->Pen().SetStyle(vcl::psDot);
    condavero::SelectColors(canvas, vcl::clRed, vcl::clBlue, vcl::clLime, 3);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clRed);
    EXPECT_EQ(canvas->Pen().Width(), 3);
    EXPECT_EQ(canvas->Pen().Style(), vcl::psSolid);
    EXPECT_EQ(canvas->Brush().Color(), vcl::clBlue);
    EXPECT_EQ(canvas->Brush().Style(), vcl::bsSolid);
    EXPECT_EQ(canvas->Font().Color(), vcl::clLime);
    condavero::SelectColors(nullptr, 0, 0, 0, 1);
}

TEST(DrawUnitsTest, NewFontTakesTheDevicesVerticalResolution)
{
    Surface printer(10, 10, 600);
    vcl::TCanvas* canvas = printer.Canvas();
    vcl::TFont* font =
        condavero::NewFont(canvas, vornbase::clsString("Verdana"), 10, 1, vcl::clBlue, true, false, true, 900);
    // The result is the canvas's own font, changed in place, so the caller gets no separate object
    // to release.
    ASSERT_EQ(font, &canvas->Font());
    // Height is negative because it measures the characters without the leading. 10 points at 600
    // dpi are 10 * 600 / 72 = 83.3, rounded to 83; the 8 points below are 66.7 and give 67.
    EXPECT_EQ(font->Height(), -83);
    EXPECT_EQ(font->Size(), 10);
    EXPECT_EQ(font->Name(), QStringLiteral("Verdana"));
    EXPECT_TRUE(font->Style().Contains(vcl::fsBold));
    EXPECT_TRUE(font->Style().Contains(vcl::fsItalic));
    EXPECT_FALSE(font->Style().Contains(vcl::fsUnderline));
    EXPECT_TRUE(font->Style().Contains(vcl::fsStrikeOut));
    // Orientation counts tenths of a degree, so 900 is a quarter turn.
    EXPECT_EQ(font->Orientation(), 900);
    EXPECT_EQ(font->Color(), vcl::clBlue);

    condavero::NewFont(canvas, vornbase::clsString("Arial"), 8, 400, vcl::clBlack, false, false, false, 0);
    // A weight of 1 gave bold above, while 400, the usual normal weight, does not.
    EXPECT_FALSE(canvas->Font().Style().Contains(vcl::fsBold));
    EXPECT_EQ(canvas->Font().Height(), -67);

    // An empty face name is refused before the font is touched, so Arial from the previous call
    // remains.
    EXPECT_EQ(condavero::NewFont(canvas, vornbase::clsString(), 12, 1, vcl::clRed, false, false, false, 0), nullptr);
    EXPECT_EQ(canvas->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(condavero::NewFont(nullptr, vornbase::clsString("Arial"), 12, 1, 0, false, false, false, 0), nullptr);

    const vornbase::clsString longFace("Un nome di carattere molto lungo oltre i trentadue");
    condavero::NewFont(canvas, longFace, 8, 0, 0, false, false, false, 0);
    // Longer face names are cut to their first 32 characters.
    EXPECT_EQ(canvas->Font().Name().size(), 32);
}

} // namespace
