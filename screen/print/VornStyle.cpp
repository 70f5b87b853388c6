/*
 * Keeps one print style in memory and carries it to and from XML. The free functions work in
 * pairs, one turning a colour or a set of font styles into text and the other reading that text
 * back, and WriteXml and ReadXml pass the shadow, font, pen and brush values through them. The
 * setters, Assign and ReadXml create a font, pen or brush the first time it is needed and
 * afterwards change that object in place. A style may therefore lack any of the three, so code
 * that uses them has to test the pointer first.
 */
#include "screen/print/VornStyle.h"

#include "screen/print/PrintText.h"

#include "engine/VornBase/clsXML.h"

#include <cctype>
#include <cstdio>

namespace condavero {

using vornbase::clsString;
using vornbase::clsXML;

// For example 0xC0C0C0 gives "#00C0C0C0" and -1 gives "#FFFFFFFFFFFFFFFF". The longest result,
// with its closing zero, takes 18 characters and fits the buffer.
clsString ColorToText(int color)
{
    char digits[24];
    if (color < 0) {
        std::snprintf(digits, sizeof digits, "#%016llX",
                      static_cast<unsigned long long>(static_cast<long long>(color)));
    } else {
        std::snprintf(digits, sizeof digits, "#%08X", static_cast<unsigned>(color));
    }
    return clsString(digits);
}

// A text of fewer than two characters has no digits after the dropped first one and gives 0, which
// is also the value of a real black.
int TextToColor(const clsString& text)
{
    if (text.Length() < 2) {
        return 0;
    }
    unsigned value = 0;
    bool negative = false;
    for (int i = 1; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.Text()[i]);
        // A minus may stand anywhere after the first character and negates the whole result, so
        // "#-10" gives -16.
        if (c == '-') {
            negative = true;
            continue;
        }
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else {
            // 'A' is 65, so the capitals 'A' to 'F' that ColorToText writes give 10 to 15.
            digit = static_cast<unsigned>(c) - 55u;
        }
        // Each step moves the value up four bits, so of sixteen digits the first eight drop out of
        // the 32 bits. "#FFFFFFFFFFFFFFFF" thus ends as 0xFFFFFFFF and comes back as -1. The
        // unsigned type keeps this wrapping well defined.
        value = value * 16u + digit;
    }
    return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

// The words come in the fixed order of the tests below, with a bar only between two of them: bold
// and underline give "BOLD|UNDERLINED".
clsString FontStylesToText(vcl::TFontStyles styles)
{
    clsString text;
    const auto add = [&text](const char* word) {
        if (!text.IsEmpty()) {
            text.AppendText("|");
        }
        text.AppendText(word);
    };
    if (styles.Contains(vcl::fsBold)) {
        add("BOLD");
    }
    if (styles.Contains(vcl::fsItalic)) {
        add("ITALIC");
    }
    if (styles.Contains(vcl::fsUnderline)) {
        add("UNDERLINED");
    }
    if (styles.Contains(vcl::fsStrikeOut)) {
        add("STRIKEOUT");
    }
    return text;
}

vcl::TFontStyles TextToFontStyles(const clsString& text)
{
    vcl::TFontStyles styles;
    if (text.Contains("BOLD", false)) {
        styles << vcl::fsBold;
    }
    if (text.Contains("ITALIC", false)) {
        styles << vcl::fsItalic;
    }
    if (text.Contains("UNDERLINED", false)) {
        styles << vcl::fsUnderline;
    }
    if (text.Contains("STRIKEOUT", false)) {
        styles << vcl::fsStrikeOut;
    }
    return styles;
}

TVornStyle::TVornStyle(const clsString& name) : Name(name) {}

TVornStyle::~TVornStyle() = default;

// The font, pen and brush are copied by value into objects this style owns, so the two styles
// share nothing afterwards. Objects already present are reused, which keeps pointers handed out
// earlier by SetFont, SetPen or SetBrush valid.
TVornStyle& TVornStyle::Assign(const TVornStyle& source)
{
    if (&source == this) {
        return *this;
    }
    Name = source.Name;
    PenWidthDmm = source.PenWidthDmm;
    DoubleBorderSizeDmm = source.DoubleBorderSizeDmm;
    FixedWidthDmm = source.FixedWidthDmm;
    ShadowSizeDmm = source.ShadowSizeDmm;
    ShadowColor = source.ShadowColor;
    Frame = source.Frame;
    ExtraFrame = source.ExtraFrame;
    xMarginDmm = source.xMarginDmm;
    yMarginDmm = source.yMarginDmm;
    if (source.Font) {
        AssignFont(*source.Font);
    }
    if (source.Pen) {
        if (!Pen) {
            Pen = std::make_unique<vcl::TPen>();
        }
        Pen->Assign(*source.Pen);
    }
    if (source.Brush) {
        if (!Brush) {
            Brush = std::make_unique<vcl::TBrush>();
        }
        Brush->Assign(*source.Brush);
    }
    return *this;
}

// Size and colour are replaced, but the frame bits are merged: Frame 0x154 with frameBits 0x1
// becomes 0x155. A later call with size 0 leaves those bits set; SetFrame is the way to clear
// them.
void TVornStyle::SetShadow(int sizeDmm, int color, int frameBits)
{
    ShadowSizeDmm = sizeDmm;
    ShadowColor = color;
    Frame |= frameBits;
}

// The returned pointer is borrowed, since the style keeps ownership of the font. The same holds
// for AssignFont, SetBrush and SetPen.
vcl::TFont* TVornStyle::SetFont(const clsString& name, int size, vcl::TFontStyles styles, vcl::TColor color)
{
    if (!Font) {
        Font = std::make_unique<vcl::TFont>();
    }
    Font->SetName(ToQString(name));
    Font->SetSize(size);
    Font->SetStyle(styles);
    Font->SetColor(color);
    return Font.get();
}

vcl::TFont* TVornStyle::AssignFont(const vcl::TFont& font)
{
    if (!Font) {
        Font = std::make_unique<vcl::TFont>();
    }
    Font->Assign(font);
    return Font.get();
}

vcl::TBrush* TVornStyle::SetBrush(vcl::TColor color, vcl::TBrushStyle style)
{
    if (!Brush) {
        Brush = std::make_unique<vcl::TBrush>();
    }
    Brush->SetColor(color);
    Brush->SetStyle(style);
    return Brush.get();
}

vcl::TPen* TVornStyle::SetPen(int width, vcl::TColor color, vcl::TPenMode mode, vcl::TPenStyle style)
{
    if (!Pen) {
        Pen = std::make_unique<vcl::TPen>();
    }
    Pen->SetWidth(width);
    Pen->SetColor(color);
    Pen->SetMode(mode);
    Pen->SetStyle(style);
    return Pen.get();
}

// A style is identified by its name: an element "Style" with the same Name is updated in place,
// otherwise a new one is added, so saving twice does not duplicate it. A style without a name, or
// a null parent, writes nothing and still returns true. A font, pen or brush the style lacks is
// skipped, and a child element already there for it stays.
bool TVornStyle::WriteXml(clsXML* parent) const
{
    if (Name.IsEmpty() || parent == nullptr) {
        return true;
    }
    clsXML* element = parent->FindByAttribute("Name", Name, "Style", false);
    if (element == nullptr) {
        element = parent->AddElement("Style");
        element->SetAttribute("Name", Name);
    }
    element->SetPathValue("PenWidthDmm", DecimalText(PenWidthDmm));
    element->SetPathValue("DoubleBorderSizeDmm", DecimalText(DoubleBorderSizeDmm));
    element->SetPathValue("ShadowSizeDmm", DecimalText(ShadowSizeDmm));
    element->SetPathValue("ShadowColor", ColorToText(ShadowColor));
    element->SetPathValue("Frame", DecimalText(Frame));
    element->SetPathValue("ExtraFrame", DecimalText(ExtraFrame));
    element->SetPathValue("FixedWidthDmm", DecimalText(FixedWidthDmm));
    element->SetPathValue("xMarginDmm", DecimalText(xMarginDmm));
    element->SetPathValue("yMarginDmm", DecimalText(yMarginDmm));
    if (Font) {
        clsXML* font = element->FindChild("Font", true);
        font->SetPathValue("Color", ColorToText(Font->Color()));
        font->SetPathValue("Name", FromQString(Font->Name()));
        font->SetPathValue("Size", DecimalText(Font->Size()));
        font->SetPathValue("Style", FontStylesToText(Font->Style()));
    }
    if (Pen) {
        clsXML* pen = element->FindChild("Pen", true);
        pen->SetPathValue("Color", ColorToText(Pen->Color()));
        pen->SetPathValue("Mode", DecimalText(Pen->Mode()));
        pen->SetPathValue("Style", DecimalText(Pen->Style()));
        pen->SetPathValue("Width", DecimalText(Pen->Width()));
    }
    if (Brush) {
        clsXML* brush = element->FindChild("Brush", true);
        brush->SetPathValue("Color", ColorToText(Brush->Color()));
        brush->SetPathValue("Type", DecimalText(Brush->Style()));
    }
    return true;
}

namespace {

// Keeps only the low byte of the number and lets through 0 to last, so the cast cannot give a
// value beyond the last enumerator. With last at 7, "5" gives 5, "12" gives 0, and "261" (0x105)
// gives 5.
template <class Enum>
Enum LowByte(const clsString& text, int last)
{
    const int value = ReadDecimal(text) & 0xFF;
    return static_cast<Enum>(value <= last ? value : 0);
}

} // namespace

// Reads what WriteXml wrote, but from the "Style" element itself and not from its parent. The
// plain values are replaced in any case, while a font, pen or brush without a child element stays
// as it is. A null element leaves the whole style untouched and still returns true.
bool TVornStyle::ReadXml(clsXML* element)
{
    if (element == nullptr) {
        return true;
    }
    Name = element->GetAttribute("Name");
    PenWidthDmm = ReadDecimal(element->GetPathValue("PenWidthDmm"));
    DoubleBorderSizeDmm = ReadDecimal(element->GetPathValue("DoubleBorderSizeDmm"));
    ShadowSizeDmm = ReadDecimal(element->GetPathValue("ShadowSizeDmm"));
    ShadowColor = TextToColor(element->GetPathValue("ShadowColor"));
    Frame = ReadDecimal(element->GetPathValue("Frame"));
    ExtraFrame = ReadDecimal(element->GetPathValue("ExtraFrame"));
    const clsString fixed = element->GetPathValue("FixedWidthDmm");
    // A missing width must come back as -1, the field's default, and not as a number read from
    // nothing.
    FixedWidthDmm = fixed.IsEmpty() ? -1 : ReadDecimal(fixed);
    xMarginDmm = ReadDecimal(element->GetPathValue("xMarginDmm"));
    yMarginDmm = ReadDecimal(element->GetPathValue("yMarginDmm"));
    if (clsXML* font = element->FindChild("Font"); font != nullptr) {
        if (!Font) {
            Font = std::make_unique<vcl::TFont>();
        }
        Font->SetColor(TextToColor(font->GetPathValue("Color")));
        Font->SetName(ToQString(font->GetPathValue("Name")));
        Font->SetSize(ReadDecimal(font->GetPathValue("Size")));
        Font->SetStyle(TextToFontStyles(font->GetPathValue("Style")));
    }
    if (clsXML* pen = element->FindChild("Pen"); pen != nullptr) {
        if (!Pen) {
            Pen = std::make_unique<vcl::TPen>();
        }
        Pen->SetColor(TextToColor(pen->GetPathValue("Color")));
        Pen->SetMode(LowByte<vcl::TPenMode>(pen->GetPathValue("Mode"), vcl::pmNotXor));
        Pen->SetStyle(LowByte<vcl::TPenStyle>(pen->GetPathValue("Style"), vcl::psInsideFrame));
        Pen->SetWidth(ReadDecimal(pen->GetPathValue("Width")));
    }
    if (clsXML* brush = element->FindChild("Brush"); brush != nullptr) {
        if (!Brush) {
            Brush = std::make_unique<vcl::TBrush>();
        }
        Brush->SetColor(TextToColor(brush->GetPathValue("Color")));
        Brush->SetStyle(LowByte<vcl::TBrushStyle>(brush->GetPathValue("Type"), vcl::bsDiagCross));
    }
    return true;
}

} // namespace condavero
