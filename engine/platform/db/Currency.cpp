#include "engine/platform/db/Currency.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

// Past it a count of ten-thousandths is no longer an exact double, nor is a product by 10000.
constexpr unsigned long long kExactCount = 1ULL << 53;
constexpr double kExactProduct = static_cast<double>(1ULL << 38);

}  // namespace

bool Currency::FromDouble(double value, Currency& result)
{
    if (!std::isfinite(value))
        return false;
    // Below it the double's error and the product's rounding stay under half a ten-thousandth together.
    if (std::fabs(value) < kExactProduct) {
        result.Val = static_cast<std::int64_t>(std::round(value * 10000.0));
        return true;
    }
    if (std::fabs(value) >= 1e15)
        return false;
    // Past it a ten-thousandth is a few units of the double's last place: the shortest text that reads back as
    // the double is the figure written (any of 15 digits), rounded at the fourth decimal.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() && FromText(std::string_view(text, static_cast<std::size_t>(end - text)), result);
}

double Currency::ToDouble() const
{
    const unsigned long long magnitude = Val < 0 ? 0ULL - static_cast<unsigned long long>(Val)
                                                 : static_cast<unsigned long long>(Val);
    if (magnitude < kExactCount)
        return static_cast<double>(Val) / 10000.0;
    // Read from its decimal text, the double is the nearest one; the count itself is no exact double.
    const std::string text = ToString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool Currency::FromText(std::string_view text, Currency& result)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned __int128 value = 0;
    int decimals = -1;
    bool digits = false;
    bool roundUp = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' || c == ',') {
            if (decimals >= 0)
                return false;
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (decimals >= 4) {
                if (decimals == 4)
                    roundUp = c >= '5';
                ++decimals;
                continue;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > static_cast<unsigned __int128>(INT64_MAX) * 10000)
                return false;
            if (decimals >= 0)
                ++decimals;
        } else if (c == ' ') {
            break;
        } else {
            return false;
        }
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ')
            return false;
    if (!digits)
        return false;
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        value *= 10;
    if (roundUp)
        ++value;
    if (value > static_cast<unsigned __int128>(INT64_MAX))
        return false;
    result.Val = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}

std::string Currency::ToString() const
{
    const bool negative = Val < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(Val)
                                                  : static_cast<unsigned long long>(Val);
    std::string text = std::to_string(magnitude / 10000);
    unsigned long long fraction = magnitude % 10000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += '.' + digits;
    }
    return negative ? '-' + text : text;
}

}  // namespace db
