// Digests, byte encodings, check characters, varints and cursor reads of clsString.
#include "engine/VornBase/clsString.h"

#include "engine/VornBase/HexDigits.h"
#include "engine/VornBase/clsRandom.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <string>
#include <utility>

namespace vornbase {

namespace {

using hex::kLowerDigits;
using hex::kUpperDigits;
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kCheckAlphabet[] = "Z0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void AppendHexByte(std::string& out, unsigned char byte, bool lowerCase)
{
    const char* digits = lowerCase ? kLowerDigits : kUpperDigits;
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

} // namespace

clsString clsString::MD5(bool lowerCase) const
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    const char* data = Length() > 0 ? Buffer() : "";
    if (EVP_Digest(data, static_cast<std::size_t>(Length()), digest.data(), &size, EVP_md5(), nullptr) != 1)
        return clsString();
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
        AppendHexByte(hex, digest[i], lowerCase);
    return clsString::FromStdString(hex);
}

void clsString::ReverseBlocks(int n)
{
    if (n <= 0 || Length() / 2 < n)
        return;
    // Whole blocks from the two ends change places; bytes left over in the middle stay where they are.
    char* bytes = Buffer();
    for (int front = 0, back = Length() - n; front + n <= back; front += n, back -= n)
        for (int i = 0; i < n; ++i)
            std::swap(bytes[front + i], bytes[back + i]);
}

void clsString::EncodeBase64(int lineLength, const clsString& lineBreak)
{
    const int groupsPerLine = lineBreak.IsEmpty() ? 0 : lineLength / 4;
    const int length = Length();
    std::string out;
    out.reserve(static_cast<std::size_t>(length / 3 + 1) * 4);
    int groups = 0;
    for (int i = 0; i < length; i += 3) {
        const int left = length - i;
        const unsigned b0 = ByteAt(i);
        const unsigned b1 = left > 1 ? ByteAt(i + 1) : 0;
        const unsigned b2 = left > 2 ? ByteAt(i + 2) : 0;
        out += kBase64Alphabet[b0 >> 2];
        out += kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += left > 1 ? kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += left > 2 ? kBase64Alphabet[b2 & 63] : '=';
        ++groups;
        if (groupsPerLine > 0 && groups % groupsPerLine == 0)
            out.append(lineBreak.Buffer(), static_cast<std::size_t>(lineBreak.Length()));
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
}

void clsString::DecodeBase64()
{
    // Per byte: its digit; blanks, line ends and padding are skipped; any other byte counts as the digit 0.
    static const std::array<signed char, 256> kDigits = [] {
        std::array<signed char, 256> digits{};
        for (int i = 0; i < 64; ++i)
            digits[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
        for (const unsigned char skipped : {'\r', '\n', '=', ' ', '\t'})
            digits[skipped] = -1;
        return digits;
    }();
    if (Length() == 0)
        return;
    // Decoded in place: every group of four digits read gives at most three bytes written behind it.
    char* out = Buffer();
    int written = 0;
    unsigned bits = 0;
    int count = 0;
    for (int i = 0; i < Length(); ++i) {
        const signed char digit = kDigits[ByteAt(i)];
        if (digit < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(digit);
        if (++count == 4) {
            out[written++] = static_cast<char>(bits >> 16);
            out[written++] = static_cast<char>((bits >> 8) & 255);
            out[written++] = static_cast<char>(bits & 255);
            bits = 0;
            count = 0;
        }
    }
    // A last group of two or three digits gives one or two bytes; a lone digit gives none.
    if (count == 2) {
        out[written++] = static_cast<char>(bits >> 4);
    } else if (count == 3) {
        out[written++] = static_cast<char>(bits >> 10);
        out[written++] = static_cast<char>((bits >> 2) & 255);
    }
    SetTerminatedLength(written);
}

clsString clsString::ToHexText(const clsString& separator, bool lowerCase, bool quoted) const
{
    std::string out;
    if (quoted)
        out += '"';
    for (int i = 0; i < Length(); ++i) {
        AppendHexByte(out, ByteAt(i), lowerCase);
        out.append(separator.Text(), static_cast<std::size_t>(separator.Length()));
    }
    if (quoted)
        out += '"';
    return clsString::FromStdString(out);
}

std::uint64_t clsString::ParseHex() const
{
    std::uint64_t value = 0;
    for (int i = 0; i < Length(); ++i) {
        const unsigned char c = ByteAt(i);
        int digit = c - '0';
        if (c < '0' || c > '9')
            digit = (c >= 'a' && c <= 'z' ? c - 32 : c) - 55;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

char clsString::CheckChar() const
{
    if (Length() == 0)
        return 0;
    // The weighted sum is kept modulo 36 as it grows, so long texts cannot overflow; a negative sum (bytes above
    // 127 count as negative) takes the non-negative remainder.
    long long sum = 0;
    for (int i = 0; i < Length(); ++i)
        sum = (sum + static_cast<long long>(static_cast<signed char>(Buffer()[i])) * ((i + 1) % 36)) % 36;
    return kCheckAlphabet[(sum + 36) % 36];
}

clsString& clsString::AssignBase36Code(std::int64_t value, int width)
{
    AssignInt64(value, 36, width, false);
    AppendChar(static_cast<unsigned char>(CheckChar()));
    return *this;
}

clsString& clsString::AssignBase31Code(std::uint64_t value, int width)
{
    AssignDigits(value, false, 31, width, false);
    // Characters easily misread are written as letters that base 31 does not use.
    for (int i = 0; i < Length(); ++i) {
        char& c = Buffer()[i];
        switch (c) {
        case '0': c = 'Z'; break;
        case '1': c = 'Y'; break;
        case 'I': c = 'X'; break;
        case 'J': c = 'W'; break;
        case 'O': c = 'V'; break;
        default: break;
        }
    }
    return *this;
}

std::uint64_t clsString::ParseBase31Code() const
{
    clsString plain(*this);
    for (int i = 0; i < plain.Length(); ++i) {
        char& c = plain.Buffer()[i];
        switch (c) {
        case 'V': c = 'O'; break;
        case 'W': c = 'J'; break;
        case 'X': c = 'I'; break;
        case 'Y': c = '1'; break;
        case 'Z': c = '0'; break;
        default: break;
        }
    }
    return plain.ToUInt64Base(31, false);
}

clsString& clsString::AssignLetters(std::uint64_t value)
{
    std::string reversed(1, static_cast<char>('A' + value % 26));
    for (std::uint64_t rest = value / 26; rest != 0; rest /= 26) {
        --rest;
        reversed += static_cast<char>('A' + rest % 26);
    }
    const std::string letters(reversed.rbegin(), reversed.rend());
    AssignBytes(letters.data(), static_cast<int>(letters.size()));
    return *this;
}

std::uint64_t clsString::ParseLetters() const
{
    std::uint64_t value = 0;
    for (int i = 0; i < Length(); ++i) {
        value = value * 26 + static_cast<std::uint64_t>(static_cast<int>(ByteAt(i)) - 'A');
        if (i + 1 < Length())
            ++value;
    }
    return value;
}

std::uint16_t clsString::Checksum16() const
{
    std::uint16_t sum = 0;
    for (int i = 0; i < Length(); i += 2) {
        const unsigned high = i + 1 < Length() ? ByteAt(i + 1) : 0;
        sum ^= static_cast<std::uint16_t>(ByteAt(i) | (high << 8));
    }
    return sum;
}

clsString& clsString::AppendVarint(std::uint32_t value)
{
    return AppendVarint64(value);
}

clsString& clsString::AppendVarint64(std::uint64_t value)
{
    while (value >= 128) {
        AppendChar(static_cast<unsigned char>((value & 127) | 128));
        value >>= 7;
    }
    AppendChar(static_cast<unsigned char>(value));
    return *this;
}

std::uint64_t clsString::ReadVarint(int& position) const
{
    if (position < 0 || position >= Length())
        return 0;
    std::uint64_t value = 0;
    int at = position;
    for (int shift = 0; at < Length(); shift += 7) {
        const unsigned char byte = ByteAt(at++);
        // A value beyond 64 bits (an eleventh byte, or a tenth byte above 1) is malformed: nothing is read.
        if (shift > 63 || (shift == 63 && (byte & 127) > 1))
            return 0;
        value |= static_cast<std::uint64_t>(byte & 127) << shift;
        if ((byte & 128) == 0)
            break;
    }
    position = at;
    return value;
}

std::uint64_t clsString::ReadInt64(int& position) const
{
    if (position < 0 || Length() - position < 8) {
        position = Length();
        return 0;
    }
    // Assembled byte by byte: the first byte is the least significant on any processor.
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | ByteAt(position + i);
    position += 8;
    return value;
}

clsString clsString::ReadBytes(int& position, int n) const
{
    if (n < 0 || position < 0)
        return clsString();
    clsString result;
    if (position < Length()) {
        const int available = Length() - position;
        result.AssignBytes(Buffer() + position, n < available ? n : available);
    }
    const long long next = static_cast<long long>(position) + n;
    position = next > INT_MAX ? INT_MAX : static_cast<int>(next);
    return result;
}

char clsString::ReadChar(int& position) const
{
    if (position < 0 || position >= Length()) {
        position = -1;
        return 0;
    }
    return Buffer()[position++];
}

clsString clsString::NewGuidText(bool braces)
{
    clsRandom generator;
    generator.Seed(0);
    std::array<unsigned char, 16> bytes{};
    generator.FillBytes(bytes.data(), static_cast<int>(bytes.size()), 0, 255);
    std::string text;
    if (braces)
        text += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        AppendHexByte(text, bytes[i], false);
    }
    if (braces)
        text += '}';
    return clsString::FromStdString(text);
}

} // namespace vornbase
