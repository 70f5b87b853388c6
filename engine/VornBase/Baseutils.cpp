/*
 * Small helpers without changing state: powers of ten from tables, byte order, comparison of texts
 * and bytes, search in a sorted table and byte reversal. The caseless comparisons fold through
 * UpperAscii, and CompareCharsNoCase runs through CompareChars into CompareTerminated. An index
 * outside the power tables ends in ThrowRuntimeError, whereas the comparisons and FloorIndex
 * answer null pointers with an ordinary result.
 */
#include "engine/VornBase/Baseutils.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vornbase {

void ThrowRuntimeError(const char* text)
{
    // std::runtime_error must not be built from a null pointer, so null becomes an empty message.
    throw std::runtime_error(text ? text : "");
}

namespace {

constexpr std::array<double, 12> doublePowers{1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

constexpr std::array<std::int64_t, 19> integerPowers = [] {
    std::array<std::int64_t, 19> powers{};
    std::int64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        // After 10^18 another factor of ten would overflow int64, so the last step leaves power as
        // it is.
        power = power <= INT64_MAX / 10 ? power * 10 : power;
    }
    return powers;
}();

// The first byte of the 16-bit constant 101 tells the byte order.
constexpr bool LowByteFirst()
{
    const auto bytes = std::bit_cast<std::array<unsigned char, 2>>(std::uint16_t{101});
    return bytes[0] == 101;
}

constexpr unsigned char UpperAscii(unsigned char c)
{
    // Bytes from 0x80 up pass unchanged, so accented letters still differ by case in the caseless
    // comparisons.
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

int Sign(int difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Compares zero-terminated texts byte by byte as unsigned values, over at most limit bytes when limit >= 0.
int CompareTerminated(const char* a, const char* b, int limit, bool caseSensitive)
{
    for (int i = 0; limit < 0 || i < limit; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) {
            x = UpperAscii(x);
            y = UpperAscii(y);
        }
        // Also ends the loop when one text is shorter: its zero byte differs from the other's
        // letter and sorts first.
        if (x != y)
            return Sign(int{x} - int{y});
        if (x == 0)
            return 0;
    }
    return 0;
}

} // namespace

// The initializer is a constant expression, so the flag is already set when dynamic initialization
// of other globals reads it.
const bool LittleEndianFlag = LowByteFirst();

namespace Baseutils {

long double P10(int index)
{
    // Checked while still signed; a negative index cast to size_t would become a huge position.
    if (index < 0 || index >= static_cast<int>(doublePowers.size()))
        ThrowRuntimeError("Baseutils::P10");
    return doublePowers[static_cast<std::size_t>(index)];
}

std::int64_t Pow10(int exponent)
{
    if (exponent < 0 || exponent >= static_cast<int>(integerPowers.size()))
        ThrowRuntimeError("Baseutils::Pow10");
    return integerPowers[static_cast<std::size_t>(exponent)];
}

} // namespace Baseutils

bool IsLittleEndian()
{
    return LowByteFirst();
}

void SleepMs(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int CompareChars(const char* a, const char* b, int length, bool caseSensitive)
{
    // Comes before the null checks, so zero length makes even a null and a text equal. Otherwise
    // null sorts before any text, the empty one included.
    if (length == 0)
        return 0;
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    return CompareTerminated(a, b, length, caseSensitive);
}

int CompareCharsNoCase(const char* a, const char* b, int length)
{
    return CompareChars(a, b, length, false);
}

int CompareBytes(const void* a, const void* b, int length, bool caseSensitive)
{
    if (length <= 0)
        return 0;
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    // memcmp promises only the sign of its result, whereas the caseless path below gives exactly
    // -1, 0 or 1.
    if (caseSensitive)
        return std::memcmp(a, b, static_cast<std::size_t>(length));
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < length; ++i) {
        const unsigned char p = UpperAscii(x[i]);
        const unsigned char q = UpperAscii(y[i]);
        if (p != q)
            return Sign(int{p} - int{q});
    }
    return 0;
}

// Binary search that keeps table[first] < value < table[last] once the checks at the top of the
// loop have passed. With {10, 20, 30, 40, 50} and 35, the middle 30 becomes first, then the scan
// steps down from 50 over 40 and returns position 2. When the value occurs more than once, any of
// its positions may come back.
int FloorIndex(int value, const int* table, int first, int last)
{
    if (!table || first < 0 || last < first)
        return -1;
    for (;;) {
        if (value < table[first])
            return -1;
        if (value == table[first])
            return first;
        if (value >= table[last])
            return last;
        // With a gap of at least 3 the middle lies strictly between the ends, so each halving
        // shrinks the range; shorter ranges are scanned from the top.
        if (last - first < 3) {
            int position = last;
            while (position > first && table[position] > value)
                --position;
            return position;
        }
        const int middle = first + (last - first) / 2;
        if (value == table[middle])
            return middle;
        if (value < table[middle])
            last = middle;
        else
            first = middle;
    }
}

bool IsVowel(char c)
{
    // Windows-1252: the plain vowels, the accented vowels of Italian (grave, and acute e), then y and j.
    static constexpr unsigned char vowels[] = {
        'a', 'e', 'i', 'o', 'u', 'A', 'E', 'I', 'O', 'U',
        0xE0, 0xE8, 0xE9, 0xEC, 0xF2, 0xF9, 0xC0, 0xC8, 0xC9, 0xCC, 0xD2, 0xD9,
        'y', 'j', 'Y', 'J'};
    // char may be signed; without the cast an accented letter would be negative and never equal
    // its table entry.
    const auto byte = static_cast<unsigned char>(c);
    for (const unsigned char vowel : vowels) {
        if (vowel == byte)
            return true;
    }
    return false;
}

void* ReverseBytes(void* buffer, int length)
{
    if (!buffer || length <= 1)
        return buffer;
    auto* bytes = static_cast<unsigned char*>(buffer);
    // The indexes meet in the middle, so with an odd length the central byte stays where it is.
    for (int low = 0, high = length - 1; low < high; ++low, --high) {
        const unsigned char swap = bytes[low];
        bytes[low] = bytes[high];
        bytes[high] = swap;
    }
    return buffer;
}

} // namespace vornbase
