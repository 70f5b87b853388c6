#pragma once

// The text of a print cell laid out before TextDraw paints it: lines break only between words, and a word (or a
// number) too wide for the cell on its own makes the font smaller instead of breaking.

#include "engine/VornBase/clsString.h"

namespace vcl {
class TCanvas;
}

namespace condavero {

struct clsCellText {
    // The text with a line feed at every break; TextDraw finds each line narrow enough and breaks no further.
    vornbase::clsString Text;
    // The extra options to draw it with (line breaks that read as blanks are already blanks in Text).
    int ExtraFlags = 0;
};

// Lays the text out for a box `width` pixels wide (the text's own width, insets and borders taken off) in the
// canvas's font. A blank between a number and "€" or "%" is no break. When a word is wider than the box, the
// canvas's font height is lowered until the widest word fits; the caller restores the canvas. Texts that TextDraw
// lays out otherwise (bar codes, fixed spacing, one line only, alternating or three-to-a-row lines, cuts at any
// character, rotated text) are left as they are.
clsCellText FitCellText(vcl::TCanvas& canvas, const vornbase::clsString& text, int width, int frameFlags,
                        int extraFlags);

// Every line of the text is a quantity: digits with "." or "," between them, or with a sign, "€" or "%"
// ("-1.234,50 €", "250,000", "12%", "-3"); bare digits ("12", "2026") read as a code, not a quantity. Blank lines
// do not count, and at least one line does.
bool ReadsAsNumber(const vornbase::clsString& text);

} // namespace condavero
