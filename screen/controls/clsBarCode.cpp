#include "screen/controls/clsBarCode.h"

#include "screen/controls/DrawUnits.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QString>

#include <array>
#include <cmath>
#include <string_view>

namespace condavero {

namespace {

constexpr std::string_view symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr unsigned char startStop = 255;

// Element k (0 the first bar, then space and bar in turn) is wide where the k-th character is '1'.
constexpr unsigned Pattern(std::string_view elements)
{
    unsigned bits = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (elements[k] == '1')
            bits |= 1u << k;
    }
    return bits;
}

// "*", the digits, the letters, - . blank $ / + %, then the bar and the space colour.
constexpr std::array<unsigned, 46> code39Patterns = {
    Pattern("010010100"), Pattern("000110100"), Pattern("100100001"), Pattern("001100001"), Pattern("101100000"),
    Pattern("000110001"), Pattern("100110000"), Pattern("001110000"), Pattern("000100101"), Pattern("100100100"),
    Pattern("001100100"), Pattern("100001001"), Pattern("001001001"), Pattern("101001000"), Pattern("000011001"),
    Pattern("100011000"), Pattern("001011000"), Pattern("000001101"), Pattern("100001100"), Pattern("001001100"),
    Pattern("000011100"), Pattern("100000011"), Pattern("001000011"), Pattern("101000010"), Pattern("000010011"),
    Pattern("100010010"), Pattern("001010010"), Pattern("000000111"), Pattern("100000110"), Pattern("001000110"),
    Pattern("000010110"), Pattern("110000001"), Pattern("011000001"), Pattern("111000000"), Pattern("010010001"),
    Pattern("110010000"), Pattern("011010000"), Pattern("010000101"), Pattern("110000100"), Pattern("011000100"),
    Pattern("010101000"), Pattern("010100010"), Pattern("010001010"), Pattern("000101010"), 0x000000u,
    0xFFFFFFu,
};

constexpr int barColourEntry = 44;
constexpr int spaceColourEntry = 45;

// The Code 39 value of a character, -1 for one the symbology has not.
int SymbolValue(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const std::size_t at = symbols.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

clsBarCodeEAN39::clsBarCodeEAN39() : clsBarCode(code39Patterns.data()) {}

vornbase::clsString clsBarCodeEAN39::Encode()
{
    std::string bytes(1, static_cast<char>(startStop));
    int sum = 0;
    for (int i = 0; i < Text.Length(); ++i) {
        const int value = SymbolValue(Text.Buffer()[i]);
        if (value < 0)
            continue;
        bytes += static_cast<char>(value + 1);
        sum += value;
    }
    bytes += static_cast<char>(startStop);
    Checksum = sum % 43;
    vornbase::clsString encoded;
    encoded.Assign(static_cast<int>(bytes.size()), bytes.data());
    return encoded;
}

void clsBarCodeEAN39::Draw(vcl::TCanvas* canvas, const vcl::TRect& rect, bool bPixels, int marginY, int marginX,
                           int charFontSize, int captionFontSize)
{
    if (canvas == nullptr)
        return;
    const clsPushCanvas saved(canvas);
    const vornbase::clsString symbol = Encode();
    const int n = symbol.Length();
    // Millimetres become pixels at the canvas's resolution.
    const double sx = bPixels ? 1.0 : canvas->PixelsPerInchX() * 100.0 / 2540.0;
    const double sy = bPixels ? 1.0 : canvas->PixelsPerInchY() * 100.0 / 2540.0;
    const int x0 = static_cast<int>(std::lround(sx * (marginX + rect.Left)));
    const int y0 = static_cast<int>(std::lround(sy * (marginY + rect.Top)));
    const int width = static_cast<int>(std::lround(sx * (rect.Width() - 2 * marginX)));
    const int height = static_cast<int>(std::lround(sy * (rect.Height() - 2 * marginY)));
    const int narrow = vcl::MulDiv(width, 10, n * 151);
    const int wide = vcl::MulDiv(narrow, 27, 10);

    vcl::TFont& font = canvas->Font();
    font.SetSize(captionFontSize);
    const int captionHeight = canvas->TextHeight(QStringLiteral("X"));
    font.SetSize(charFontSize);
    const int charHeight = canvas->TextHeight(QStringLiteral("X"));
    const int barBottom = y0 + height - charHeight - captionHeight;

    const QString readable = [this] {
        QString characters;
        for (int i = 0; i < Text.Length(); ++i) {
            const char c = Text.Buffer()[i];
            if (SymbolValue(c) >= 0)
                characters += QChar(symbols[static_cast<std::size_t>(SymbolValue(c))]);
        }
        return characters;
    }();

    int x = x0;
    for (int i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(symbol.Buffer()[i]);
        const unsigned pattern = Patterns[byte == startStop ? 0 : byte];
        int middleBar = x;
        for (int k = 0; k < 10; ++k) {
            const int elementWidth = k < 9 && (pattern & (1u << k)) ? wide : narrow;
            canvas->Brush().SetColor(static_cast<vcl::TColor>(Patterns[k % 2 == 0 ? barColourEntry : spaceColourEntry]));
            canvas->FillRect(vcl::Rect(x, y0, x + elementWidth, barBottom));
            if (k == 4)
                middleBar = x;
            x += elementWidth;
        }
        if (byte != startStop && i - 1 < readable.size()) {
            canvas->Brush().SetColor(vcl::clWhite);
            canvas->TextOut(middleBar, barBottom, readable.mid(i - 1, 1));
        }
    }
}

} // namespace condavero
