#pragma once
// Paints a page of a small line language onto a canvas: fonts (F), pens (N), text boxes (T), images (I), lines
// (L), rectangles (B) placed in tenths of a millimetre, and page breaks (P).
#include "screen/platform/vcl/Graphics.h"

namespace vornbase {
class clsCStrings;
class clsString;
}

namespace condavero {

// Draws from line `first` up to a P; returns the line after that P, or -1 when the script ended (a P as the last
// line included). `graphic` loads the JPEG images (none: they are not drawn). Throws std::runtime_error when an
// image file cannot be read; the lines before it stay drawn.
int DrawScript(vcl::TCanvas* canvas, const vcl::TRect& rect, int unused, const vornbase::clsCStrings& lines, int first,
               vcl::TGraphic* graphic);

// Layout word of the F command for its style letters and alignment field.
int ScriptLayout(const vornbase::clsString& styles, int alignment);

}  // namespace condavero
