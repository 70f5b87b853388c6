/*
 * Converts text between Windows-1252 bytes, XML entities, JSON escapes and UTF-8. Both decoders
 * turn a numeric escape into a code point and pass it to CodePointToByte, which goes by way of
 * UTF-8 when the value does not map directly. The append functions add to the caller's string and
 * leave what it held. No state is kept between calls.
 */
#include "engine/VornBase/XmlTextCodec.h"

#include "engine/VornBase/HexDigits.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXMLText.h"

namespace vornbase::xmltext {

namespace {

unsigned char Fold(unsigned char c) noexcept
{
    // Only ASCII letters fold; accented Windows-1252 bytes are compared as they are, so two names
    // that differ in the case of such a letter are different.
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

void AppendUtf8(std::string& out, unsigned cp)
{
    // The lead byte carries the top bits and each byte after it six more: 0x20AC gives E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of an entity body ("lt", "#38", "#x26"), or -1 when it is not one we know.
long EntityCodePoint(std::string_view body) noexcept
{
    if (body == "lt")
        return '<';
    if (body == "gt")
        return '>';
    if (body == "amp")
        return '&';
    if (body == "quot")
        return '"';
    if (body == "apos")
        return '\'';
    if (body.size() < 2 || body[0] != '#')
        return -1;
    long value = 0;
    bool hexadecimal = body[1] == 'x' || body[1] == 'X';
    std::size_t i = hexadecimal ? 2 : 1;
    if (i >= body.size())
        return -1;
    for (; i < body.size(); ++i) {
        int d = hexadecimal ? hex::DigitValue(body[i]) : (body[i] >= '0' && body[i] <= '9' ? body[i] - '0' : -1);
        if (d < 0)
            return -1;
        value = value * (hexadecimal ? 16 : 10) + d;
        // Tested after each digit, so a long run of digits stops here before the value can
        // overflow.
        if (value > 0x10FFFF)
            return -1;
    }
    return value;
}

} // namespace

std::string_view View(const clsString& text) noexcept
{
    // The view borrows the string's bytes, so it holds only while the string lives unchanged.
    return std::string_view(text.Text(), static_cast<std::size_t>(text.Length()));
}

std::string_view View(const clsXMLText& text) noexcept
{
    return text.View();
}

clsString ToString(std::string_view text)
{
    clsString result;
    result.Assign(static_cast<int>(text.size()), text.data());
    return result;
}

bool SameName(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Most names compared are written alike.
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool SameName(const clsString& a, const clsString& b) noexcept
{
    return SameName(View(a), View(b));
}

void AppendEncoded(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        default: out += c;
        }
    }
}

void AppendDecoded(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, amp - i));
        std::size_t semi = text.find(';', amp + 1);
        // Entity bodies are short: a far semicolon belongs to other text.
        long cp = (semi == std::string_view::npos || semi - amp > 12)
                      ? -1
                      : EntityCodePoint(text.substr(amp + 1, semi - amp - 1));
        // An unknown entity, or a code of 0, keeps its ampersand as plain text. Reading goes on
        // right after it, so an entity further on is still decoded.
        if (cp <= 0) {
            out += '&';
            i = amp + 1;
            continue;
        }
        out += static_cast<char>(CodePointToByte(static_cast<unsigned>(cp)));
        // What was decoded is not read again: "&amp;lt;" becomes "&lt;" and stays so.
        i = semi + 1;
    }
}

unsigned char CodePointToByte(unsigned codePoint)
{
    // These values have the same number in Windows-1252. From 0x80 to 0x9F the two differ, so
    // those take the conversion below together with the higher values: the euro sign, 0x20AC, is
    // byte 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    std::string utf8;
    AppendUtf8(utf8, codePoint);
    clsString converted = ToString(utf8).FromUtf8();
    return converted.Length() == 1 ? static_cast<unsigned char>(converted.Text()[0]) : '?';
}

bool IsValidUtf8(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start an overlong form of an ASCII character, so they are refused
        // as lead bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + n: E2 82 at the end of the text has n 2 and is
        // refused before a byte past the end is read.
        if (i + n >= text.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past 0x10FFFF: E0 80 80 would give 0 in
        // three bytes and fails here.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

clsString DecodeUtf8Leniently(const clsString& text)
{
    std::string_view bytes = View(text);
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // A Windows-1252 text with E8 followed by a blank lacks the two continuation bytes E8 calls
    // for, so it fails the test and comes back unchanged.
    if (ascii || !IsValidUtf8(bytes))
        return text;
    return text.FromUtf8();
}

void AppendJsonEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex::kLowerDigits[u >> 4];
                out += hex::kLowerDigits[u & 15];
            } else {
                out += c;
            }
        }
    }
}

std::string UnescapeJson(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // A lone backslash at the end has nothing to escape and is kept.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        char e = text[i + 1];
        i += 2;
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto hex4 = [&](std::size_t at) -> long {
                if (at + 4 > text.size())
                    return -1;
                long v = 0;
                for (std::size_t k = at; k < at + 4; ++k) {
                    int d = hex::DigitValue(text[k]);
                    if (d < 0)
                        return -1;
                    v = v * 16 + d;
                }
                return v;
            };
            long cp = hex4(i);
            if (cp < 0) {
                // Four hexadecimal digits do not follow: the two characters are kept and i stays
                // after the u, so the rest is read as ordinary text.
                out += "\\u";
                break;
            }
            i += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u') {
                long low = hex4(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // A surrogate pair makes one code point: D83D DE00 gives 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            // An escaped NUL adds nothing to the output.
            if (cp != 0)
                out += static_cast<char>(CodePointToByte(static_cast<unsigned>(cp)));
            break;
        }
        // Covers the quote, the backslash and the slash, which stand for themselves; an unknown
        // letter just loses its backslash.
        default: out += e;
        }
    }
    return out;
}

} // namespace vornbase::xmltext
