#pragma once

// A named print style: font, frame pen, background brush, frame and shadow sizes in Dmm, the option words that
// TextDraw reads, and its XML element inside a module configuration.

#include "engine/VornBase/clsString.h"
#include "screen/platform/vcl/Graphics.h"

#include <memory>

namespace vornbase {
class clsXML;
}

namespace condavero {

// "#" and at least eight upper-case hex digits; a negative colour as the sixteen digits of its sign extension.
vornbase::clsString ColorToText(int color);
// The first character is dropped; the rest adds up base-36 digit values in wrapping 32-bit arithmetic.
int TextToColor(const vornbase::clsString& text);
// "BOLD|ITALIC|UNDERLINED|STRIKEOUT" for the styles the font has; reading finds the words anywhere, any case.
vornbase::clsString FontStylesToText(vcl::TFontStyles styles);
vcl::TFontStyles TextToFontStyles(const vornbase::clsString& text);

class TVornStyle {
public:
    explicit TVornStyle(const vornbase::clsString& name = vornbase::clsString::EmptyString());
    virtual ~TVornStyle();
    TVornStyle(const TVornStyle&) = delete;
    TVornStyle& operator=(const TVornStyle&) = delete;

    // Copies values, font, pen and brush; an object the source lacks is kept.
    TVornStyle& Assign(const TVornStyle& source);
    int SetFrame(int frame) { return Frame = frame; }
    int SetExtraFrame(int extraFrame) { return ExtraFrame = extraFrame; }
    // Bits are only added to Frame.
    void SetShadow(int sizeDmm, int color, int frameBits);
    vcl::TFont* SetFont(const vornbase::clsString& name, int size, vcl::TFontStyles styles, vcl::TColor color);
    vcl::TFont* AssignFont(const vcl::TFont& font);
    vcl::TBrush* SetBrush(vcl::TColor color, vcl::TBrushStyle style);
    vcl::TPen* SetPen(int width, vcl::TColor color, vcl::TPenMode mode, vcl::TPenStyle style);

    bool WriteXml(vornbase::clsXML* parent) const;
    bool ReadXml(vornbase::clsXML* element);

    vornbase::clsString Name;
    std::unique_ptr<vcl::TFont> Font;
    std::unique_ptr<vcl::TPen> Pen;
    std::unique_ptr<vcl::TBrush> Brush;
    int PenWidthDmm = 1;
    int DoubleBorderSizeDmm = 4;
    int ShadowSizeDmm = 0;
    int ShadowColor = 0xC0C0C0;
    int Frame = 0x154;
    int ExtraFrame = 0;
    int FixedWidthDmm = -1;
    int xMarginDmm = 0;
    int yMarginDmm = 0;
};

} // namespace condavero
