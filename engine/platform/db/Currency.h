#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// The class library's fixed-point amount: a count of ten-thousandths.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency FromScaled(std::int64_t scaled) { Currency c; c.Val = scaled; return c; }
    // Rounds half away from zero at the fourth decimal; false when the value does not fit.
    static bool FromDouble(double value, Currency& result);
    // Reads "-123.4567" (a point or a comma as decimal mark); false on anything else or on overflow.
    static bool FromText(std::string_view text, Currency& result);
    // The double nearest the amount.
    double ToDouble() const;
    // Shortest decimal text with a point: 12.3456, 12.3, 12, -0.5.
    std::string ToString() const;
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

    std::int64_t Val = 0;
};

}  // namespace db
