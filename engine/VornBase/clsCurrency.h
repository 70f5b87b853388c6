#pragma once

#include <cstdint>
#include <optional>

namespace vornbase {

class clsDateTime;
class clsString;

// Exact money amount: a signed 64-bit count of units of 10^-decimals, decimals 0..18 (2 unless chosen).
// There is no arithmetic here; callers scale through ToDouble and SetDouble, which rounds half away from zero.
// Every conversion is a named function; an amount that does not fit in 64 bits is refused, never wrapped.
// A plain value (no virtual operations): copied and stored by value.
class clsCurrency {
public:
    // Zero with two decimals.
    clsCurrency() = default;

    // Decimals below 0 become 2, above 18 become 18. An amount that does not fit is a programming error and throws
    // a runtime error ("clsCurrency: amount out of range"): the amounts the program computes stay far below it.
    static clsCurrency InitFromDouble(double amount, int decimals = 2);
    // The text read as a decimal number (Italian or English marks) with two decimals. Texts come from outside, so
    // one whose amount does not fit gives no amount instead of an error.
    static std::optional<clsCurrency> InitFromString(const clsString& text);

    void Assign(const clsCurrency& other);
    // False, and the amount unchanged, when the text's amount does not fit.
    [[nodiscard]] bool AssignString(const clsString& text);
    // Rounds amount * 10^decimals half away from zero. False, and the amount unchanged, when the result does not
    // fit in 64 bits or the amount is not a number.
    [[nodiscard]] bool SetDouble(const double& amount);
    // Sets the scaled value and decimals as stored; false, and nothing changed, for decimals outside 0..18.
    [[nodiscard]] bool SetScaled(std::int64_t value, int decimals);

    std::int64_t Value() const noexcept { return value_; }
    int Decimals() const noexcept { return decimals_; }
    long double ToDouble() const;
    long double ToDoubleUnchecked() const;

    // -1, 0 or 1; amounts with different decimals compare by their amount (1.5 equals 1.50). Exact at any size.
    static int Compare(const clsCurrency& a, const clsCurrency& b);

    // Decimal mark ',' with comma, else '.'; the thousands mark is the other one. The decimal mark is always
    // written, also with 0 decimals.
    clsString ToString(bool comma, bool grouping) const;

    // The date's day serial as the amount, at the amount's decimals; false, and nothing changed, when it fails.
    [[nodiscard]] bool AssignDate(const clsDateTime& date);

private:
    std::int64_t value_ = 0;
    int decimals_ = 2;
};

} // namespace vornbase
