// Escapes of clsString for XML, JSON and URLs, and the compact derivations of a text.
#include "engine/VornBase/clsString.h"

#include "engine/VornBase/HexDigits.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace vornbase {

namespace {

using hex::kUpperDigits;

struct Entity {
    char text;
    const char* entity;
    std::size_t length;
};

// Table order matters when encoding: "&" comes first so that inserted entities are not escaped again.
constexpr std::array<Entity, 7> kEntities = {{
    {'&', "&amp;", 5},
    {'<', "&lt;", 4},
    {'\'', "&apos;", 6},
    {'"', "&quot;", 6},
    {'>', "&gt;", 4},
    {'\r', "&#13;", 5},
    {'\n', "&#10;", 5},
}};

// Unicode code point of each Windows-1252 byte, taken from the string's own UTF-8 conversion.
const std::array<std::uint32_t, 256>& CodePoints()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> points{};
        for (int byte = 0; byte < 256; ++byte) {
            points[byte] = static_cast<std::uint32_t>(byte);
            if (byte < 128)
                continue;
            const char c = static_cast<char>(byte);
            clsString one;
            one.AssignBytes(&c, 1);
            const int point = one.ToUtf8(1252).Utf8DecodeAt(0);
            if (point > 0)
                points[byte] = static_cast<std::uint32_t>(point);
        }
        return points;
    }();
    return table;
}

// The Windows-1252 byte of a code point. Code points below 256 without a byte of their own (the C1 controls)
// give that byte, as older writers stored them; others that the code page lacks give false.
bool ByteOfCodePoint(std::uint32_t point, unsigned char& byte)
{
    if (point < 128) {
        byte = static_cast<unsigned char>(point);
        return true;
    }
    const auto& points = CodePoints();
    for (int candidate = 128; candidate < 256; ++candidate) {
        if (points[candidate] == point) {
            byte = static_cast<unsigned char>(candidate);
            return true;
        }
    }
    if (point < 256) {
        byte = static_cast<unsigned char>(point);
        return true;
    }
    return false;
}

// Reads the character reference whose "&#" starts at position; on success sets the code point and the position
// after it (after its ";", which may be missing only at the end of the text).
bool ReadCharacterReference(const char* text, int length, int& position, std::uint32_t& point)
{
    int at = position + 2;
    const bool hexadecimal = at < length && (text[at] == 'x' || text[at] == 'X');
    if (hexadecimal)
        ++at;
    const int first = at;
    std::uint32_t value = 0;
    for (; at < length; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const int digit = hexadecimal ? hex::DigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            break;
        value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF)
            return false;
    }
    if (at == first || (at < length && text[at] != ';'))
        return false;
    point = value;
    position = at < length ? at + 1 : at;
    return true;
}

void AppendUnicodeEscape(std::string& out, std::uint32_t point)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kUpperDigits[(point >> shift) & 15];
}

bool IsUrlSafe(unsigned char c)
{
    if (c < 32 || c >= 128)
        return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '(': case ')': case '*': case '-': case '.': case '_': case 127:
        return true;
    default:
        return false;
    }
}

bool IsLetterOrDigit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::array<int, 32> kSignatureBits = {0, 4, 8,  12, 28, 24, 20, 16, 1, 5, 9,  13, 29, 25, 21, 17,
                                                2, 6, 10, 14, 30, 26, 22, 18, 3, 7, 11, 15, 31, 27, 23, 19};

} // namespace

clsString clsString::EncodeEntities(bool quoted, bool numericHigh, bool basicOnly) const
{
    const std::size_t tableSize = basicOnly ? 2 : kEntities.size();
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()) + 8);
    if (quoted)
        out += '"';
    for (int i = 0; i < Length(); ++i) {
        const unsigned char c = ByteAt(i);
        bool replaced = false;
        for (std::size_t k = 0; k < tableSize && !replaced; ++k) {
            if (static_cast<unsigned char>(kEntities[k].text) == c) {
                out.append(kEntities[k].entity, kEntities[k].length);
                replaced = true;
            }
        }
        if (replaced)
            continue;
        if (numericHigh && c >= 128)
            out += "&#" + std::to_string(CodePoints()[c]) + ";";
        else
            out += static_cast<char>(c);
    }
    if (quoted)
        out += '"';
    return clsString::FromStdString(out);
}

clsString clsString::DecodeEntities(bool insideQuotesToo) const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()) + 4);
    const char* text = Buffer();
    const int length = Length();
    bool insideQuotes = false;
    int i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == '"')
            insideQuotes = !insideQuotes;
        if (c != '&' || (insideQuotes && !insideQuotesToo)) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < length && text[i + 1] == '#') {
            std::uint32_t point = 0;
            unsigned char byte = 0;
            if (!ReadCharacterReference(text, length, i, point)) {
                // Not a character reference: kept as written rather than turned into a guessed byte.
                out += "&#";
                i += 2;
            } else if (ByteOfCodePoint(point, byte)) {
                out += static_cast<char>(byte);
            } else {
                out += '?';
            }
            continue;
        }
        bool matched = false;
        for (const Entity& entity : kEntities) {
            if (static_cast<std::size_t>(length - i) >= entity.length &&
                std::memcmp(text + i, entity.entity, entity.length) == 0) {
                out += entity.text;
                i += static_cast<int>(entity.length);
                matched = true;
                break;
            }
        }
        // An "&" that starts no known entity is dropped; what follows is ordinary text.
        if (!matched)
            ++i;
    }
    return clsString::FromStdString(out);
}

clsString clsString::EscapeJson(bool quoted) const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()) * 12 / 10 + 2);
    if (quoted)
        out += '"';
    for (int i = 0; i < Length(); ++i) {
        const unsigned char c = ByteAt(i);
        switch (c) {
        case '\b': out += "\\b"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\f': out += "\\f"; continue;
        case '\r': out += "\\r"; continue;
        case '"': case '/': case '\\':
            out += '\\';
            out += static_cast<char>(c);
            continue;
        default:
            break;
        }
        if (c < 32)
            AppendUnicodeEscape(out, c);
        else if (c >= 128)
            AppendUnicodeEscape(out, CodePoints()[c]);
        else
            out += static_cast<char>(c);
    }
    if (quoted)
        out += '"';
    return clsString::FromStdString(out);
}

clsString clsString::UnescapeJson(bool stripQuotes) const
{
    const char* text = Buffer();
    int i = stripQuotes ? 1 : 0;
    const int end = stripQuotes ? Length() - 1 : Length();
    std::string out;
    auto readUnicode = [&](int at, std::uint32_t& point) {
        if (end - at < 6 || text[at] != '\\' || text[at + 1] != 'u')
            return false;
        std::uint32_t value = 0;
        for (int k = at + 2; k < at + 6; ++k) {
            const int digit = hex::DigitValue(static_cast<unsigned char>(text[k]));
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        point = value;
        return true;
    };
    while (i < end) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= end) {
            ++i;
            continue;
        }
        const char escaped = text[i + 1];
        i += 2;
        switch (escaped) {
        case '"': case '/': case '\\': out += escaped; continue;
        case 'b': out += '\b'; continue;
        case 'f': out += '\f'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 'u': break;
        default: continue;
        }
        std::uint32_t point = 0;
        if (!readUnicode(i - 2, point))
            continue;
        i += 4;
        unsigned char byte = 0;
        std::uint32_t low = 0;
        if (point == 0)
            continue;
        if (ByteOfCodePoint(point, byte)) {
            out += static_cast<char>(byte);
        } else if (point >= 0xD800 && point <= 0xDBFF && readUnicode(i, low) && low >= 0xDC00 && low <= 0xDFFF) {
            // A character beyond the code page, written as a surrogate pair.
            out += '?';
            i += 6;
        } else if ((point & 0xFF) >= 0x80) {
            // The shape older writers gave an accented byte and the byte after it: restore both.
            out += static_cast<char>(point & 0xFF);
            out += static_cast<char>(point >> 8);
        } else {
            out += '?';
        }
    }
    return clsString::FromStdString(out);
}

clsString clsString::UrlEncode() const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()) * 3);
    for (int i = 0; i < Length(); ++i) {
        const unsigned char c = ByteAt(i);
        if (IsUrlSafe(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kUpperDigits[c >> 4];
            out += kUpperDigits[c & 15];
        }
    }
    return clsString::FromStdString(out);
}

clsString clsString::UrlDecode() const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()));
    auto digit = [](unsigned char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        return (c >= 'a' && c <= 'z' ? c - 32 : c) - 55;
    };
    for (int i = 0; i < Length(); ++i) {
        const unsigned char c = ByteAt(i);
        if (c != '%') {
            out += static_cast<char>(c);
            continue;
        }
        if (Length() - i < 3)
            break;
        out += static_cast<char>((digit(ByteAt(i + 1)) * 16 + digit(ByteAt(i + 2))) & 255);
        i += 2;
    }
    return clsString::FromStdString(out);
}

clsString clsString::TextKey16() const
{
    std::array<unsigned char, 16> key{};
    const int length = Length();
    if (length > 0) {
        const auto negate = [](int n) { return static_cast<unsigned char>(0u - static_cast<unsigned>(n)); };
        auto h = static_cast<unsigned char>(ByteAt(length - 1) ^ negate(length) ^ ByteAt(0));
        for (int i = 0; i < length; ++i) {
            const unsigned char c = ByteAt(i);
            key[i % 16] ^= static_cast<unsigned char>(c - h);
            h = static_cast<unsigned char>(h + (c ^ negate(i)));
            if (i % 4 != 0)
                h = static_cast<unsigned char>(~h);
        }
    }
    clsString result;
    result.AssignBytes(key.data(), static_cast<int>(key.size()));
    return result;
}

clsString clsString::EscapeSeparator(char separator) const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(Length()) + 8);
    for (int i = 0; i < Length(); ++i) {
        const char c = Buffer()[i];
        if (c == 0 || c == 1 || c == separator) {
            out += '\1';
            out += static_cast<char>((static_cast<unsigned char>(c) + 128) & 255);
        } else {
            out += c;
        }
    }
    return clsString::FromStdString(out);
}

int clsString::WordSignature() const
{
    std::uint32_t signature = 0;
    int counter = 0;
    int accumulator = 0;
    for (int i = 0; i < Length() && Buffer()[i] != 0; ++i) {
        const char c = Buffer()[i];
        // Past 4 the counter only waits for the next separator, so it stops growing there.
        if (!IsLetterOrDigit(static_cast<unsigned char>(c))) {
            counter = 0;
            accumulator = 0;
        } else if (counter <= 4) {
            ++counter;
            accumulator ^= static_cast<signed char>(c) * counter;
        }
        // The fourth step is reached by the second letter or digit after a separator (weights 2 and 4).
        if (counter == 4)
            signature |= 1u << kSignatureBits[accumulator & 31];
        if (counter <= 4)
            ++counter;
    }
    return static_cast<int>(signature);
}

} // namespace vornbase
