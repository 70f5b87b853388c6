#pragma once

// Lengths in tenths of a millimetre ("Dmm", 254 to the inch) and canvas pixels, the guard that saves and
// restores a canvas's font, brush and pen, style bits, canvas set-up and small rectangle geometry.

#include "screen/platform/vcl/Graphics.h"

namespace vornbase {
class clsString;
template <class V, class K>
class clsCollection;
} // namespace vornbase

namespace condavero {

class clsBarCode;

// MulDiv(value, the pixels per inch of the canvas font, 254); 0 for 0, without a canvas or on failure.
// A positive step first brings the value to the nearest multiple of step (halves away from zero).
int DmmToPixels(vcl::TCanvas* canvas, int value, int step = 0);
int MmToPixels(vcl::TCanvas* canvas, int mm);
int PixelsToDmm(vcl::TCanvas* canvas, int pixels, int step = 0);

// Saves copies of the canvas's font, brush and pen on the three shared stacks and copies them back at its
// end. The stacks serve every canvas, so guards must end in the reverse order of their start.
class clsPushCanvas {
public:
    explicit clsPushCanvas(vcl::TCanvas* canvas);
    virtual ~clsPushCanvas();
    clsPushCanvas(const clsPushCanvas&) = delete;
    clsPushCanvas& operator=(const clsPushCanvas&) = delete;

private:
    vcl::TCanvas* canvas_;
};

// Depth of the three stacks (font, brush, pen), for checks.
int PushedCanvasStates();

// 0x10000 bold, 0x20000 italic, 0x40000 underline, 0x2 strike-out.
vcl::TFontStyles StyleFlagsToFontStyles(int flags);

void SelectColors(vcl::TCanvas* canvas, vcl::TColor penColour, vcl::TColor brushColour, vcl::TColor fontColour,
                  int penWidth);

// Sets the canvas font: size in points at the device's vertical resolution, weight 1 meaning bold,
// escapement as rotation in tenths of a degree. None and nothing changed without a canvas or face.
vcl::TFont* NewFont(vcl::TCanvas* canvas, const vornbase::clsString& face, int size, int weight, vcl::TColor colour,
                    bool italic, bool underline, bool strikeOut, int escapement);

void MoveRect(vcl::TRect& rect, int dx, int dy);
// True when the top-left corner of either rectangle lies in the other (right and bottom excluded).
bool InsideRect(const vcl::TRect& a, const vcl::TRect& b);
bool InsideRect(int aLeft, int aTop, int aRight, int aBottom, int bLeft, int bTop, int bRight, int bBottom);
// True when left <= x < right and top <= y <= bottom.
bool InsideRect(const vcl::TRect& rect, int x, int y);

// The bar-code drawers by class name (empty: nothing in the program adds to it).
vornbase::clsCollection<clsBarCode, vornbase::clsString>& BarCodeRenderers();

// The pair the page engine's document layout hands to its page-text routine; (0, 0) at start.
struct PageTextPair {
    int first = 0;
    int second = 0;
};
PageTextPair& DrawingPageTextPair();

} // namespace condavero
