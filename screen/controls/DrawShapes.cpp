/*
 * Paints frames, lines and simple shapes straight onto a canvas, mostly through the small helpers
 * Line and Band. DrawSmartFrame is the large one: it checks the frame word, saves the canvas state
 * with clsPushCanvas and lets PaintSmartFrame paint in layers from the fill up to the lines. The
 * smaller routines put back by hand the pen or brush settings they change. Several catch drawing
 * exceptions and report them through TracciaEccezione, so their callers go on; DrawCircle,
 * DrawGrid, DrawArrow and ClearCanvas let exceptions through.
 */
#include "screen/controls/DrawShapes.h"

#include "screen/controls/DrawTextCodec.h"
#include "screen/controls/DrawUnits.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QString>

namespace condavero {

namespace {

// The union of the bits PaintSmartFrame tests in the frame word: 0x3FC for the eight line bits,
// 0xF00000 for the four shadows and 0x2000000 for the 3D edge. A new frame bit must be added here
// too, or a frame with that bit alone is never painted.
constexpr int anyFrameBit = 0x2F003FC;

// The alignment values of the direction argument.
enum Direction { arrowUp = 1, arrowDown = 2, arrowLeft = 3, arrowRight = 4 };

void Line(vcl::TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Fills with the current brush, so the brush must be set first. Right and bottom are exclusive, as
// in FillRect.
void Band(vcl::TCanvas& canvas, int left, int top, int right, int bottom)
{
    canvas.FillRect(vcl::Rect(left, top, right, bottom));
}

// The order matters, since later layers cover earlier ones: fill, shadows, outer and inner lines,
// 3D edge, division. The lines use the pen colour the caller left on the canvas. Nothing is
// restored here; DrawSmartFrame does that.
void PaintSmartFrame(vcl::TCanvas& canvas, int frameFlags, int left, int top, int right, int bottom, int xOffset,
                     int yOffset, int b, int shadowColor, int fill, int extraFlags)
{
    // White counts as no fill, so what lies beneath a white cell is not painted over.
    if (fill != vcl::clNone && fill != vcl::clWhite) {
        canvas.Brush().SetStyle(vcl::bsSolid);
        canvas.Brush().SetColor(fill);
        // One is added because FillRect leaves out the right and bottom edges, where the frame
        // lines run.
        Band(canvas, left, top, right + 1, bottom + 1);
    }
    if (frameFlags & 0xF00000) {
        canvas.Brush().SetColor(shadowColor);
        canvas.Brush().SetStyle(vcl::bsSolid);
        // Shadows lie outside the rectangle. Where the neighbouring side has one too, a band runs
        // on into the corner; otherwise it is drawn in by b, which gives an offset look. With
        // right and bottom shadows (0xA00000), the rectangle 10,10,50,30 and b = 3, the right band
        // covers x 50 to 53 and y 13 to 33, the bottom one x 13 to 53 and y 30 to 33.
        const int verticalTop = frameFlags & 0x400000 ? top - b : top + b;
        const int verticalBottom = frameFlags & 0x800000 ? bottom + b : bottom - b;
        if (frameFlags & 0x100000)
            Band(canvas, left - b, verticalTop, left, verticalBottom);
        if (frameFlags & 0x200000)
            Band(canvas, right, verticalTop, right + b, verticalBottom);
        const int horizontalLeft = frameFlags & 0x100000 ? left - b : left + b;
        const int horizontalRight = frameFlags & 0x200000 ? right + b : right - b;
        if (frameFlags & 0x400000)
            Band(canvas, horizontalLeft, top - b, horizontalRight, top);
        if (frameFlags & 0x800000)
            Band(canvas, horizontalLeft, bottom, horizontalRight, bottom + b);
    }
    // Bits 20 to 22 of the extra word hold the pen style; a number above psInsideFrame falls back
    // to solid.
    const int penStyle = (extraFlags >> 20) & 0x7;
    canvas.Pen().SetStyle(penStyle <= vcl::psInsideFrame ? static_cast<vcl::TPenStyle>(penStyle) : vcl::psSolid);
    // GDI pens show dashes and dots only at a width of one pixel.
    if (canvas.Pen().Style() != vcl::psSolid)
        canvas.Pen().SetWidth(1);
    // The second pass draws the inner frame. With both offsets zero it would fall on the outer
    // one, so it is left out and the inner bits have no effect.
    const int passes = xOffset == 0 && yOffset == 0 ? 1 : 2;
    for (int pass = 1; pass <= passes; ++pass) {
        const int dx = xOffset * (pass - 1);
        const int dy = yOffset * (pass - 1);
        // Outer and inner bits sit side by side, so a shift by one selects the inner: 0x4 and 0x8
        // for the top, 0x10 and 0x20 right, 0x40 and 0x80 bottom, 0x100 and 0x200 left.
        const int shift = pass - 1;
        // The four sides run clockwise, each starting where the one before ended. LineTo leaves
        // out its end point, so the next side paints that corner.
        if (frameFlags & (0x4 << shift))
            Line(canvas, left + dx, top + dy, right - dx, top + dy);
        if (frameFlags & (0x10 << shift))
            Line(canvas, right - dx, top + dy, right - dx, bottom - dy);
        if (frameFlags & (0x40 << shift))
            Line(canvas, right - dx, bottom - dy, left + dx, bottom - dy);
        if (frameFlags & (0x100 << shift))
            Line(canvas, left + dx, bottom - dy, left + dx, top + dy);
    }
    const int innerTop = top + 1;
    const int innerBottom = bottom - 1;
    if (frameFlags & 0x2000000) {
        // The pen colour is kept because the division line below must be drawn in the frame's
        // colour, not in white.
        const vcl::TColor colour = canvas.Pen().Color();
        canvas.Pen().SetColor(vcl::clGray);
        Line(canvas, left + 1, innerBottom, right - 1, innerBottom);
        Line(canvas, right - 1, innerTop, right - 1, innerBottom);
        canvas.Pen().SetColor(vcl::clWhite);
        // White comes after gray, so it wins at the corners the two share.
        Line(canvas, left + 1, innerTop, right - 1, innerTop);
        Line(canvas, left + 1, innerTop, left + 1, innerBottom);
        canvas.Pen().SetColor(colour);
    }
    if (extraFlags & 0x1) {
        const int middle = (left + right) / 2;
        Line(canvas, middle, innerTop, middle, innerBottom);
    }
}

} // namespace

void DrawSmartFrame(vcl::TCanvas* canvas, int frameFlags, int left, int top, int right, int bottom, int xOffset,
                    int yOffset, int shadowSize, int shadowColor, int fill, int extraFlags)
{
    if (canvas == nullptr || (frameFlags & anyFrameBit) == 0)
        return;
    // Must live until PaintSmartFrame has ended, on the normal path and after an exception alike.
    const clsPushCanvas saved(canvas);
    try {
        PaintSmartFrame(*canvas, frameFlags, left, top, right, bottom, xOffset, yOffset, shadowSize, shadowColor,
                        fill, extraFlags);
    } catch (...) {
        // A failed drawing leaves the cell as far as it got; the guard restores the canvas.
        vornbase::TracciaEccezione("DrawSmartFrame");
    }
}

void DrawSmartFrame(vcl::TCanvas* canvas, int frameFlags, const vcl::TRect& rect, int xOffset, int yOffset,
                    int shadowSize, int shadowColor, int fill, int extraFlags)
{
    DrawSmartFrame(canvas, frameFlags, rect.Left, rect.Top, rect.Right, rect.Bottom, xOffset, yOffset, shadowSize,
                   shadowColor, fill, extraFlags);
}

// Pen colour and width are read before the try and put back after the catch, so a failed drawing
// restores them too. The pen style is not touched, so a dashed pen gives a dashed outline.
void DrawFrame(vcl::TCanvas* canvas, const vcl::TRect& rect, vcl::TColor colour, int width)
{
    if (canvas == nullptr)
        return;
    const vcl::TColor oldColour = canvas->Pen().Color();
    const int oldWidth = canvas->Pen().Width();
    try {
        canvas->Pen().SetColor(colour);
        canvas->Pen().SetWidth(width);
        // The fifth point repeats the first to close the outline, as Polyline does not do so
        // itself.
        canvas->Polyline({{rect.Left, rect.Top},
                          {rect.Right, rect.Top},
                          {rect.Right, rect.Bottom},
                          {rect.Left, rect.Bottom},
                          {rect.Left, rect.Top}});
    } catch (...) {
        // Drawing failures end quietly.
        vornbase::TracciaEccezione("DrawFrame");
    }
    canvas->Pen().SetColor(oldColour);
    canvas->Pen().SetWidth(oldWidth);
}

void DrawLine(vcl::TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    if (canvas == nullptr)
        return;
    try {
        Line(*canvas, x1, y1, x2, y2);
    } catch (...) {
        // Drawing failures end quietly.
        vornbase::TracciaEccezione("DrawLine");
    }
}

// Takes the current pen and brush, so the inside is filled unless the brush is clear.
void DrawCircle(vcl::TCanvas* canvas, int x, int y, int radius)
{
    if (canvas != nullptr)
        canvas->Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void DrawGrid(vcl::TCanvas* canvas, int width, int height, int columns, int rows, vcl::TColor colour)
{
    if (canvas == nullptr || width <= 0 || height <= 0 || columns <= 0 || rows <= 0)
        return;
    vcl::TPen& pen = canvas->Pen();
    const vcl::TColor oldColour = pen.Color();
    pen.SetColor(colour);
    pen.SetMode(vcl::pmNotXor);
    // Lines get heavier by count: 3 pixels for 0, 10 and 20, 2 pixels for 5 and 15, 1 pixel for
    // the others.
    const auto widthFor = [](int n) { return 1 + (n % 5 == 0 ? 1 : 0) + (n % 10 == 0 ? 1 : 0); };
    for (int n = 0; n < columns; ++n) {
        // Working from n each time, rather than adding a rounded step, keeps errors from piling
        // up: a width of 100 in 3 columns gives 0, 33 and 67. The closing line at the far edge is
        // not drawn.
        const int x = vcl::MulDiv(n, width, columns);
        if (n % 5 == 0)
            canvas->TextOut(x, 0, QString::number(n));
        pen.SetWidth(widthFor(n));
        Line(*canvas, x, 0, x, height);
    }
    for (int n = 0; n < rows; ++n) {
        const int y = vcl::MulDiv(n, height, rows);
        if (n % 2 == 0)
            canvas->TextOut(0, y, QString::number(n));
        pen.SetWidth(widthFor(n));
        Line(*canvas, 0, y, width, y);
    }
    pen.SetWidth(1);
    pen.SetMode(vcl::pmCopy);
    pen.SetColor(oldColour);
}

// (x, y) is the middle of the base and the tip lies `size` away from it. Pointing up from (100,
// 100) with size 10 gives the corners (95, 100), (105, 100) and (100, 90).
void DrawArrow(vcl::TCanvas* canvas, int x, int y, int size, int direction, vcl::TColor brushColour,
               vcl::TColor penColour)
{
    if (canvas == nullptr)
        return;
    const int h = size / 2;
    std::vector<vcl::TPoint> corners;
    switch (direction) {
    case arrowUp:
        corners = {{x - h, y}, {x + h, y}, {x, y - size}};
        break;
    case arrowDown:
        corners = {{x - h, y}, {x + h, y}, {x, y + size}};
        break;
    case arrowLeft:
        corners = {{x, y - h}, {x, y + h}, {x - size, y}};
        break;
    case arrowRight:
        corners = {{x, y - h}, {x, y + h}, {x + size, y}};
        break;
    default:
        // Leaves before any pen or brush setting has been changed, so there is nothing to restore.
        return;
    }
    const vcl::TColor oldPen = canvas->Pen().Color();
    const vcl::TColor oldBrush = canvas->Brush().Color();
    const vcl::TBrushStyle oldStyle = canvas->Brush().Style();
    canvas->Pen().SetColor(penColour);
    canvas->Brush().SetColor(brushColour);
    canvas->Brush().SetStyle(vcl::bsSolid);
    canvas->Polygon(corners);
    canvas->Pen().SetColor(oldPen);
    canvas->Brush().SetColor(oldBrush);
    canvas->Brush().SetStyle(oldStyle);
}

void ClearCanvas(vcl::TCanvas* canvas, int width, int height)
{
    if (canvas == nullptr)
        return;
    // A full copy of the brush, so that Assign can bring back more than the colour and style
    // changed here.
    vcl::TBrush saved;
    saved.Assign(canvas->Brush());
    canvas->Brush().SetColor(vcl::clWhite);
    canvas->Brush().SetStyle(vcl::bsSolid);
    canvas->FillRect(vcl::Rect(0, 0, width, height));
    canvas->Brush().Assign(saved);
}

void RectText(vcl::TCanvas* canvas, const vcl::TRect& rect, const vornbase::clsString& text)
{
    if (canvas == nullptr)
        return;
    try {
        canvas->Rectangle(rect);
        // Keeps the text off the border, which is drawn with this same pen.
        const int inset = canvas->Pen().Width();
        const vcl::TRect inner = vcl::Rect(rect.Left + inset, rect.Top + inset, rect.Right - inset,
                                           rect.Bottom - inset);
        canvas->TextRect(inner, inner.Left, inner.Top, DrawingText(text));
    } catch (...) {
        // Drawing failures end quietly.
        vornbase::TracciaEccezione("RectText");
    }
}

} // namespace condavero
