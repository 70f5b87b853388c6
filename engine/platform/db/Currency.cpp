#include "engine/platform/db/Currency.h"

#include <cmath>

namespace db {

bool Currency::FromDouble(double value, Currency& result)
{
    if (!std::isfinite(value))
        return false;
    const double scaled = std::round(value * 10000.0);
    if (scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
        return false;
    result.Val = static_cast<std::int64_t>(scaled);
    return true;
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
