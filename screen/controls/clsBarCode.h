#pragma once

// Bar-code drawers: bars as filled rectangles with the readable characters under them. Code 39 is the one
// symbology the program draws.

#include "engine/VornBase/clsString.h"

namespace vcl {
class TCanvas;
struct TRect;
} // namespace vcl

namespace condavero {

class clsBarCode {
public:
    explicit clsBarCode(const unsigned* patterns) : Patterns(patterns) {}
    virtual ~clsBarCode() = default;
    clsBarCode(const clsBarCode&) = delete;
    clsBarCode& operator=(const clsBarCode&) = delete;

    // Inside the rectangle less the margins; with bPixels they are device pixels, else millimetres.
    virtual void Draw(vcl::TCanvas* canvas, const vcl::TRect& rect, bool bPixels, int marginY, int marginX,
                      int charFontSize, int captionFontSize) = 0;
    // One byte per symbol character.
    virtual vornbase::clsString Encode() = 0;

    const unsigned* Patterns;
    vornbase::clsString Text;
    vornbase::clsString Caption;
};

// Code 39 with a wide-to-narrow ratio of 2.7. Lower-case letters are encoded as capitals, the seven specials
// - . blank $ / + % with their standard values; any other character is left out of the symbol and of the
// readable line.
class clsBarCodeEAN39 : public clsBarCode {
public:
    clsBarCodeEAN39();

    void Draw(vcl::TCanvas* canvas, const vcl::TRect& rect, bool bPixels, int marginY, int marginX,
              int charFontSize, int captionFontSize) override;
    // 255 for the start and the stop character, each character's value plus 1 between them; sets Checksum.
    vornbase::clsString Encode() override;

    // Sum of the character values modulo 43 (computed, not drawn).
    int Checksum = 0;
};

} // namespace condavero
