#pragma once

// Frames, lines and simple shapes on a canvas, in its pixels. Each routine leaves the canvas's font, brush and
// pen as it found them unless it says otherwise.

#include "screen/platform/vcl/Graphics.h"

namespace vornbase {
class clsString;
}

namespace condavero {

// The cell frame of the print styles: fill, shadows, outer and inner lines, 3D edge and vertical division, as
// the frame word (frameFlags) and the extra word (extraFlags) ask. Nothing at all without one of the bits
// 0x2F003FC.
void DrawSmartFrame(vcl::TCanvas* canvas, int frameFlags, int left, int top, int right, int bottom, int xOffset,
                    int yOffset, int shadowSize, int shadowColor, int fill, int extraFlags);
void DrawSmartFrame(vcl::TCanvas* canvas, int frameFlags, const vcl::TRect& rect, int xOffset, int yOffset,
                    int shadowSize, int shadowColor, int fill, int extraFlags);
// Outline through the four corners with that pen colour and width; nothing filled.
void DrawFrame(vcl::TCanvas* canvas, const vcl::TRect& rect, vcl::TColor colour, int width);
// With the current pen; the end point is not painted.
void DrawLine(vcl::TCanvas* canvas, int x1, int y1, int x2, int y2);
void DrawCircle(vcl::TCanvas* canvas, int x, int y, int radius);
// A measuring grid in the not-xor pen mode, numbered every fifth column and every second row. Leaves the pen
// one pixel wide in copy mode, with the colour it had.
void DrawGrid(vcl::TCanvas* canvas, int width, int height, int columns, int rows, vcl::TColor colour);
// A filled triangle pointing as the alignment direction says (top, bottom, left, right); others draw nothing.
void DrawArrow(vcl::TCanvas* canvas, int x, int y, int size, int direction, vcl::TColor brushColour,
               vcl::TColor penColour);
// White from (0, 0) to (width, height).
void ClearCanvas(vcl::TCanvas* canvas, int width, int height);
// The rectangle with the current pen and brush, and the text inside it, inset by the pen width.
void RectText(vcl::TCanvas* canvas, const vcl::TRect& rect, const vornbase::clsString& text);

} // namespace condavero
