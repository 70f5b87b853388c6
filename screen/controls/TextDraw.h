#pragma once

// TextDraw: the one routine that paints the text of a cell (paragraphs, word and syllable wrapping, alignment
// modes, fixed spacing, rotation, Code 39), its background and, through DrawSmartFrame, its frame. With
// measureOnly it paints nothing (bar codes and fixed spacing excepted) and returns the height the text needs.

#include "screen/platform/vcl/Graphics.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsCStrings;
}

namespace condavero {

// The arguments of one TextDraw call.
class clsTextOutUG {
public:
    vcl::TCanvas* Canvas = nullptr;
    vornbase::clsString Text;
    vcl::TRect Rect;
    int FrameFlags = 0x554;
    int ExtraFlags = 0;
    int LeftInset = 1;
    int TopInset = 1;
    int XBorder = 1;
    int YBorder = 1;
    bool MeasureOnly = false;
    int ShadowSize = 30;
    int ShadowColor = 0x808080;
    int BackColor = 0x20000000;
};

// Returns the height used in pixels: topInset + the laid-out height + yBorder. The canvas's font, brush and pen
// are as they were afterwards; its pen draws the frame and its font the text.
int TextDraw(vcl::TCanvas* canvas, const vornbase::clsString& text, const vcl::TRect& rect, int frameFlags,
             int leftInset, int topInset, int xBorder, int yBorder, bool measureOnly, int shadowSize,
             int shadowColor, int backColor, int extraFlags, int rightInset = 0, int bottomInset = 0);
int TextDraw(const clsTextOutUG& record);

// Measures, then draws into a copy of the rectangle made at least as tall as the text; returns the drawn height.
int TextBox(vcl::TCanvas* canvas, const vornbase::clsString& text, const vcl::TRect& rect, int frameFlags,
            int backColor, int shadowSize, int shadowColor, int extraFlags);

// The non-empty lines at x = 0, linesPerInch to the inch (0: the height of "X" apart).
void Draw(vcl::TCanvas* canvas, const vornbase::clsCStrings& lines, int linesPerInch);

} // namespace condavero
