/*
 * Spells whole numbers and amounts as Italian words. Words goes through the magnitudes from the
 * largest down, calls itself for the count of each, and leaves anything up to 100 to SmallWords.
 * AmountInWords splits the double through its decimal text, sends the integer part through Words
 * and appends the cents as digits. Input that cannot be spelled gives an empty clsString.
 */
#include "engine/VornBase/AmountWords.h"

#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace vornbase {

namespace {

constexpr std::array<const char*, 20> kUnits = {
    "zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove",
    "dieci", "undici", "dodici", "tredici", "quattordici", "quindici", "sedici", "diciassette", "diciotto",
    "diciannove"};

constexpr std::array<const char*, 10> kTens = {
    "", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};

// Words for 0..100 as one word.
std::string SmallWords(int n)
{
    if (n < 20)
        return kUnits[n];
    if (n == 100)
        return "cento";
    // Only 20..99 get here, so the two empty entries of kTens are never used; n must not be
    // negative.
    std::string words = kTens[n / 10];
    const int unit = n % 10;
    if (unit == 0)
        return words;
    // "ventuno", "ventotto": the ten loses its final vowel before a unit that starts with a vowel.
    if (unit == 1 || unit == 8)
        words.pop_back();
    return words + kUnits[unit];
}

struct Magnitude {
    int size;
    const char* one;
    const char* many;
};

// Must stay in descending order, because Words takes the largest size that fits first. The last
// row spells what is left below 100; its empty plural lets 34 add just its own words.
constexpr std::array<Magnitude, 5> kMagnitudes = {{
    {1000000000, "miliardo", "miliardi"},
    {1000000, "milione", "milioni"},
    {1000, "mille", "mila"},
    {100, "cento", "cento"},
    {1, "uno", ""},
}};

// 1234 gives "mille", then Words(2) with "cento", then Words(34): "milleduecentotrentaquattro".
std::string Words(int n)
{
    if (n <= 100)
        return SmallWords(n);
    std::string words;
    int rest = n;
    for (const Magnitude& magnitude : kMagnitudes) {
        if (rest < 1)
            break;
        if (rest < magnitude.size)
            continue;
        const int count = rest / magnitude.size;
        if (count == 1)
            words += magnitude.one;
        else
            words += Words(count) + magnitude.many;
        rest -= count * magnitude.size;
    }
    // "cento" drops its final vowel before "ottanta" and its compounds.
    static const std::string kLong = "centoottant";
    // Erases the "o" at offset 4, so 180 turns from "centoottanta" into "centottanta".
    for (std::size_t at = words.find(kLong); at != std::string::npos; at = words.find(kLong, at))
        words.erase(at + 4, 1);
    return words;
}

} // namespace

clsString NumberWords(int n, int)
{
    if (n < 0)
        return clsString();
    return clsString::FromStdString(Words(n));
}

clsString AmountInWords(double amount, int)
{
    constexpr double kLimit = 2147483648.0;
    const double magnitude = std::fabs(amount);
    // Written as a negation so that NaN, which fails the comparison, is refused as well.
    if (!(magnitude < kLimit))
        return clsString();
    // The shortest decimal that reads back as the same double is the amount as it was written (1234.56, not
    // 1234.5599...); its cents are truncated, not rounded.
    std::array<char, 64> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude, std::chars_format::fixed);
    const std::string_view decimal(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
    const std::size_t point = decimal.find('.');
    int integer = 0;
    std::from_chars(decimal.data(), decimal.data() + std::min(point, decimal.size()), integer);
    std::string cents = point == std::string_view::npos ? std::string() : std::string(decimal.substr(point + 1, 2));
    // Fills up missing digits: 0.5 yields "5" and becomes "50", while 3 has no point and becomes
    // "00".
    cents.resize(2, '0');
    std::string text = amount < 0 ? "-" : "";
    text += Words(integer);
    text += '/';
    text += cents;
    return clsString::FromStdString(text);
}

} // namespace vornbase
