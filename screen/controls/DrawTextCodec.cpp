/*
 * Turns Windows-1252 bytes into text for drawing: DrawingText maps bytes to Unicode characters,
 * while DrawingLines only rewrites line and tab marks and still returns bytes.
 */
#include "screen/controls/DrawTextCodec.h"

#include "engine/VornBase/clsString.h"

namespace condavero {

namespace {

// Code points of 0x80 to 0x9F; the five bytes without a character keep their own value.
constexpr char16_t upperControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// The table is needed only for 0x80 to 0x9F, so byte 0x80 becomes U+20AC; elsewhere the byte
// equals its code point. The length alone sets the end, so a zero byte does not stop the loop.
QString DrawingText(const char* bytes, int length)
{
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and miss the
        // table.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte >= 0x80 && byte < 0xA0 ? QChar(upperControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString DrawingText(const vornbase::clsString& text)
{
    return DrawingText(text.Buffer(), text.Length());
}

// "A\r\nB|C" gives "A\nB\tC", or "A B\tC" with breaksAsBlanks. Dropped carriage returns shift
// later positions against the source text.
std::string DrawingLines(const vornbase::clsString& text, bool breaksAsBlanks)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length()));
    const char* bytes = text.Buffer();
    for (int i = 0; i < text.Length(); ++i) {
        const char c = bytes[i];
        // Only a CR right before an LF is dropped; a lone CR is copied as it is.
        if (c == '\r' && i + 1 < text.Length() && bytes[i + 1] == '\n')
            continue;
        if (c == '\xA7' || c == '\n')
            out += breaksAsBlanks ? ' ' : '\n';
        else if (c == '|')
            out += '\t';
        else
            out += c;
    }
    return out;
}

} // namespace condavero
