/*
 * Draws frames, arrows, grids, circles and text on small in-memory surfaces and probes single
 * pixels to fix the exact edges of each shape. Dark and Ink treat a pixel as drawn when its grey
 * value is below 128, and Ink leaves out the right and bottom limits it is given; At compares
 * exact colours. Many tests first set an unusual pen, brush or font and check it again after the
 * call, since the drawing functions must hand the canvas back as they found it.
 */
#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

namespace {

using condavero::DrawSmartFrame;
using drawingtest::Surface;

// These follow the order of the VCL's TAlign values, because DrawArrow takes its direction as a
// plain int.
constexpr int alTop = 1;
constexpr int alRight = 4;
constexpr int alClient = 5;

// Frame (10, 10, 50, 40) with a black one-pixel pen.
TEST(DrawShapesTest, SingleFrameOnFourSidesAndNothingElse)
{
    Surface surface(80, 60);
    // 0x554 holds the four outer side bits 0x4, 0x10, 0x40 and 0x100 plus 0x400, which adds no ink
    // here. The offsets of 3 are passed as well, but they draw nothing without the inner line
    // bits.
    DrawSmartFrame(surface.Canvas(), 0x554, 10, 10, 50, 40, 3, 3, 5, vcl::clGray, vcl::clNone, 0);
    surface.Save(QStringLiteral("frame-554"));
    const struct {
        int x, y;
        bool dark;
    } probes[] = {
        {10, 25, true},  {50, 25, true},  {30, 10, true},  {30, 40, true},  {10, 10, true},  {50, 40, true},
        {50, 10, true},  {10, 40, true},  {11, 25, false}, {49, 25, false}, {30, 11, false}, {30, 39, false},
        {13, 13, false}, {47, 37, false}, {9, 25, false},  {51, 25, false}, {30, 9, false},  {30, 41, false},
        {55, 30, false}, {30, 45, false},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(surface.Dark(probe.x, probe.y), probe.dark) << probe.x << "," << probe.y;
    // Top and bottom have 41 pixels each, x from 10 to 50. Left and right add 29 each, y from 11
    // to 39, so that the corners count once: 140 in all.
    EXPECT_EQ(surface.Ink(0, 0, 80, 60), 2 * 41 + 2 * 29);
}

TEST(DrawShapesTest, InnerTopLineLiesAtTheOffsets)
{
    Surface surface(80, 60);
    // 0x4 is the outer top line and 0x8 the inner one.
    DrawSmartFrame(surface.Canvas(), 0xC, 10, 10, 50, 40, 3, 3, 0, 0, vcl::clNone, 0);
    for (int x = 0; x < 80; ++x) {
        // A line leaves out its end point, so the outer one covers 10 to 49. The inner one runs
        // from 10 + 3 to 50 - 3, again without the end, and covers 13 to 46 on row 13.
        EXPECT_EQ(surface.Dark(x, 10), x >= 10 && x <= 49) << x;
        EXPECT_EQ(surface.Dark(x, 13), x >= 13 && x <= 46) << x;
    }
    EXPECT_EQ(surface.Ink(0, 11, 80, 13), 0);
    EXPECT_EQ(surface.Ink(0, 14, 80, 60), 0);

    Surface outerOnly(80, 60);
    // With zero offsets the inner bit adds no ink, and the count stays at the 40 pixels of the
    // outer line.
    DrawSmartFrame(outerOnly.Canvas(), 0xC, 10, 10, 50, 40, 0, 0, 0, 0, vcl::clNone, 0);
    EXPECT_EQ(outerOnly.Ink(0, 0, 80, 60), 40);
    Surface innerBitsAlone(80, 60);
    // 0x2A8 is the four inner bits 0x8, 0x20, 0x80 and 0x200 without their outer partners, which
    // draws nothing.
    DrawSmartFrame(innerBitsAlone.Canvas(), 0x2A8, 10, 10, 50, 40, 0, 0, 0, 0, vcl::clNone, 0);
    EXPECT_EQ(innerBitsAlone.Ink(0, 0, 80, 60), 0);
}

TEST(DrawShapesTest, FillOfWhiteOrNoneLeavesTheBackground)
{
    for (const vcl::TColor fill : {vcl::clWhite, vcl::clNone}) {
        Surface surface(80, 60);
        // The yellow ground is needed because a white fill would not show on the surface's own
        // white. White counts as no fill, just like clNone.
        surface.Canvas()->Brush().SetColor(vcl::clYellow);
        surface.Canvas()->FillRect(vcl::Rect(0, 0, 80, 60));
        DrawSmartFrame(surface.Canvas(), 0x4, 10, 10, 50, 40, 0, 0, 0, 0, fill, 0);
        EXPECT_EQ(surface.At(30, 25), vcl::clYellow);
        EXPECT_EQ(surface.At(50, 40), vcl::clYellow);
    }
    Surface surface(80, 60);
    DrawSmartFrame(surface.Canvas(), 0x4, 10, 10, 50, 40, 0, 0, 0, 0, vcl::clRed, 0);
    surface.Save(QStringLiteral("frame-fill"));
    EXPECT_EQ(surface.At(30, 25), vcl::clRed);
    // The fill includes the right and bottom edges: (50, 40) is red, while column 51 and row 41
    // stay white.
    EXPECT_EQ(surface.At(50, 40), vcl::clRed);
    EXPECT_EQ(surface.At(51, 40), vcl::clWhite);
    EXPECT_EQ(surface.At(50, 41), vcl::clWhite);
    EXPECT_EQ(surface.At(9, 25), vcl::clWhite);
    // Nothing at all without a line or shadow bit, not even the fill.
    Surface bare(80, 60);
    DrawSmartFrame(bare.Canvas(), 0x1 | 0x800, 10, 10, 50, 40, 0, 0, 0, 0, vcl::clRed, 0x1);
    EXPECT_EQ(bare.At(30, 25), vcl::clWhite);
}

TEST(DrawShapesTest, DashedPenDrawsOnePixelLines)
{
    Surface surface(120, 60);
    surface.Canvas()->Pen().SetWidth(5);
    // Bit 20 of the last argument asks for a dashed line, which is drawn one pixel wide whatever
    // the pen width. All its ink must therefore lie on row 20.
    DrawSmartFrame(surface.Canvas(), 0x4, 10, 20, 110, 40, 0, 0, 0, 0, vcl::clNone, 1 << 20);
    EXPECT_EQ(surface.Ink(0, 0, 120, 20), 0);
    EXPECT_EQ(surface.Ink(0, 21, 120, 60), 0);
    const int drawn = surface.Ink(10, 20, 110, 21);
    // A solid line would give 100 pixels here, so a count between 40 and 100 shows both dashes and
    // gaps.
    EXPECT_GT(drawn, 40);
    EXPECT_LT(drawn, 100);
    EXPECT_EQ(surface.Canvas()->Pen().Width(), 5);
    EXPECT_EQ(surface.Canvas()->Pen().Style(), vcl::psSolid);

    Surface solid(120, 60);
    solid.Canvas()->Pen().SetWidth(5);
    DrawSmartFrame(solid.Canvas(), 0x4, 10, 20, 110, 40, 0, 0, 0, 0, vcl::clNone, 0);
    // Without the dash bit the pen keeps its width of 5, and the line spreads to rows above 20.
    EXPECT_GT(solid.Ink(0, 0, 120, 20), 0);
}

TEST(DrawShapesTest, ShadowsLieOutsideTheFrame)
{
    Surface surface(80, 60);
    DrawSmartFrame(surface.Canvas(), 0x554 | 0x200000 | 0x800000, 10, 10, 50, 40, 0, 0, 4, vcl::clBlue, vcl::clNone,
                   0);
    surface.Save(QStringLiteral("frame-shadow"));
    // The two shadow bits give a strip on the right and one at the bottom. Each starts a little
    // way in from the corner, so (52, 12) and (12, 42) stay white, and they meet at the lower
    // right.
    EXPECT_EQ(surface.At(52, 30), vcl::clBlue);
    EXPECT_EQ(surface.At(52, 12), vcl::clWhite);
    EXPECT_EQ(surface.At(52, 43), vcl::clBlue);
    EXPECT_EQ(surface.At(30, 42), vcl::clBlue);
    EXPECT_EQ(surface.At(12, 42), vcl::clWhite);
    EXPECT_EQ(surface.At(8, 30), vcl::clWhite);
    EXPECT_EQ(surface.At(30, 8), vcl::clWhite);
}

TEST(DrawShapesTest, RaisedEdgeAndVerticalDivision)
{
    Surface surface(80, 60);
    // On a silver ground both the white and the grey side of the edge can be told from the
    // background.
    surface.Canvas()->Brush().SetColor(vcl::clSilver);
    surface.Canvas()->FillRect(vcl::Rect(0, 0, 80, 60));
    DrawSmartFrame(surface.Canvas(), 0x2000000, 10, 10, 50, 40, 0, 0, 0, 0, vcl::clNone, 0x1);
    EXPECT_EQ(surface.At(20, 11), vcl::clWhite);
    EXPECT_EQ(surface.At(11, 20), vcl::clWhite);
    EXPECT_EQ(surface.At(20, 39), vcl::clGray);
    EXPECT_EQ(surface.At(49, 20), vcl::clGray);
    // The 0x1 in the last argument draws the division halfway, at (10 + 50) / 2 = 30. The edge bit
    // is enough to enable it, whereas in the bare frame above the same 0x1 left column 30 white.
    EXPECT_EQ(surface.At(30, 20), vcl::clBlack);
    EXPECT_EQ(surface.At(20, 10), vcl::clSilver);
    EXPECT_EQ(surface.Canvas()->Pen().Color(), vcl::clBlack);
}

TEST(DrawShapesTest, ArrowPointsAsAskedAndAlClientChangesNothing)
{
    Surface surface(60, 60);
    vcl::TCanvas* canvas = surface.Canvas();
    canvas->Brush().SetStyle(vcl::bsClear);
    canvas->Pen().SetColor(vcl::clLime);
    // The deep copy keeps the earlier pixels, so the comparison cannot end up looking at the same
    // image twice.
    const QImage before = surface.Image().copy();
    condavero::DrawArrow(canvas, 30, 30, 10, alClient, vcl::clRed, vcl::clBlue);
    EXPECT_EQ(surface.Image(), before);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clLime);
    EXPECT_EQ(canvas->Brush().Style(), vcl::bsClear);

    condavero::DrawArrow(canvas, 30, 30, 10, alTop, vcl::clRed, vcl::clBlue);
    // The arrow lies on the asked side of the given point: 3 pixels above it is filled with the
    // first colour, and 3 pixels below is untouched.
    EXPECT_EQ(surface.At(30, 27), vcl::clRed);
    EXPECT_EQ(surface.At(30, 33), vcl::clWhite);
    condavero::DrawArrow(canvas, 10, 50, 8, alRight, vcl::clRed, vcl::clBlue);
    EXPECT_EQ(surface.At(12, 50), vcl::clRed);
    EXPECT_EQ(surface.At(8, 50), vcl::clWhite);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clLime);
    EXPECT_EQ(canvas->Brush().Style(), vcl::bsClear);
}

// The width of the dark run that contains x on row y.
int RunWidth(Surface& surface, int x, int y)
{
    if (!surface.Dark(x, y))
        return 0;
    int left = x;
    int right = x;
    // Dark is false outside the image, so both loops stop at its borders at the latest.
    while (surface.Dark(left - 1, y))
        --left;
    while (surface.Dark(right + 1, y))
        ++right;
    return right - left + 1;
}

TEST(DrawShapesTest, GridLabelsAndLineWidths)
{
    Surface surface(130, 70);
    vcl::TCanvas* canvas = surface.Canvas();
    canvas->Brush().SetStyle(vcl::bsClear);
    canvas->Pen().SetColor(vcl::clRed);
    canvas->Font().SetSize(6);
    condavero::DrawGrid(canvas, 120, 60, 12, 2, vcl::clBlack);
    surface.Save(QStringLiteral("grid"));
    for (int n = 0; n < 12; ++n) {
        const int x = 10 * n;
        const int expected = n % 10 == 0 ? 3 : (n % 5 == 0 ? 2 : 1);
        if (n > 0) {
            EXPECT_EQ(RunWidth(surface, x, 50), expected) << n;
        }
        const bool labelled = n % 5 == 0;
        // The window starts 2 pixels right of the line and ends 2 before the next, so that it
        // catches the label's ink and not the lines'.
        EXPECT_EQ(surface.Ink(x + 2, 2, x + 8, 10) > 0, labelled) << n;
    }
    EXPECT_EQ(canvas->Pen().Width(), 1);
    EXPECT_EQ(canvas->Pen().Mode(), vcl::pmCopy);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clRed);
}

TEST(DrawShapesTest, FrameLineCircleClearAndRectText)
{
    Surface surface(100, 100);
    vcl::TCanvas* canvas = surface.Canvas();
    canvas->Pen().SetColor(vcl::clLime);
    condavero::DrawFrame(canvas, vcl::Rect(10, 10, 30, 30), vcl::clBlue, 1);
    EXPECT_EQ(surface.At(10, 10), vcl::clBlue);
    // DrawFrame includes the right and bottom coordinates, unlike RectText below, whose right
    // border for 115 is at 114.
    EXPECT_EQ(surface.At(30, 20), vcl::clBlue);
    EXPECT_EQ(surface.At(20, 30), vcl::clBlue);
    EXPECT_EQ(surface.At(30, 30), vcl::clBlue);
    EXPECT_EQ(surface.At(20, 20), vcl::clWhite);
    EXPECT_EQ(canvas->Pen().Color(), vcl::clLime);
    EXPECT_EQ(canvas->Pen().Width(), 1);

    condavero::DrawLine(canvas, 40, 5, 60, 5);
    EXPECT_EQ(surface.At(59, 5), vcl::clLime);
    EXPECT_EQ(surface.At(60, 5), vcl::clWhite);

    canvas->Brush().SetColor(vcl::clRed);
    condavero::DrawCircle(canvas, 70, 70, 10);
    EXPECT_EQ(surface.At(70, 70), vcl::clRed);
    // This point is 8 across and 8 up from the centre, about 11.3 away and so outside a radius of
    // 10, though a square of that size would cover it.
    EXPECT_EQ(surface.At(62, 62), vcl::clWhite);

    condavero::ClearCanvas(canvas, 100, 50);
    // Only the area 100 wide and 50 high is whitened: the frame goes, while the circle centre on
    // row 70 stays.
    EXPECT_EQ(surface.At(20, 30), vcl::clWhite);
    EXPECT_EQ(surface.At(70, 70), vcl::clRed);
    EXPECT_EQ(canvas->Brush().Color(), vcl::clRed);

    Surface text(120, 40);
    text.Canvas()->Brush().SetColor(vcl::clYellow);
    condavero::RectText(text.Canvas(), vcl::Rect(5, 5, 115, 35), vornbase::clsString("Scala A"));
    text.Save(QStringLiteral("rect-text"));
    EXPECT_EQ(text.At(5, 20), vcl::clBlack);
    EXPECT_EQ(text.At(114, 20), vcl::clBlack);
    EXPECT_EQ(text.At(110, 30), vcl::clYellow);
    // The range starts at 6, inside the border at 5, so only the text can supply this ink; yellow
    // is too light to count.
    EXPECT_GT(text.Ink(6, 6, 60, 30), 10);
}

} // namespace
