#include "engine/VornBase/clsCurrency.h"

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/clsString.h"

#include <cmath>
#include <string>

namespace vornbase {

namespace {

constexpr int kMaxDecimals = 18;

int ClampDecimals(int decimals)
{
    if (decimals < 0)
        return 2;
    return decimals > kMaxDecimals ? kMaxDecimals : decimals;
}

} // namespace

clsCurrency clsCurrency::InitFromDouble(double amount, int decimals)
{
    clsCurrency result;
    result.decimals_ = ClampDecimals(decimals);
    if (!result.SetDouble(amount))
        ThrowRuntimeError("clsCurrency: amount out of range");
    return result;
}

std::optional<clsCurrency> clsCurrency::InitFromString(const clsString& text)
{
    clsCurrency amount;
    if (!amount.SetDouble(text.ToDouble(0, false)))
        return std::nullopt;
    return amount;
}

void clsCurrency::Assign(const clsCurrency& other)
{
    if (&other != this)
        *this = other;
}

bool clsCurrency::AssignString(const clsString& text)
{
    const std::optional<clsCurrency> amount = InitFromString(text);
    if (!amount)
        return false;
    Assign(*amount);
    return true;
}

bool clsCurrency::SetDouble(const double& amount)
{
    const auto scale = static_cast<double>(Baseutils::Pow10(decimals_));
    double scaled = amount * scale;
    // Half away from zero: 0.125 gives 13 cents, -0.125 gives -13.
    scaled += scaled > 0 ? 0.5 : -0.5;
    if (!(scaled >= -0x1p63 && scaled < 0x1p63))
        return false;
    value_ = static_cast<std::int64_t>(scaled);
    return true;
}

bool clsCurrency::SetScaled(std::int64_t value, int decimals)
{
    if (decimals < 0 || decimals > kMaxDecimals)
        return false;
    value_ = value;
    decimals_ = decimals;
    return true;
}

long double clsCurrency::ToDouble() const
{
    if (decimals_ < 0 || decimals_ > kMaxDecimals)
        return 0;
    return ToDoubleUnchecked();
}

long double clsCurrency::ToDoubleUnchecked() const
{
    return static_cast<long double>(value_) / static_cast<long double>(Baseutils::Pow10(decimals_));
}

int clsCurrency::Compare(const clsCurrency& a, const clsCurrency& b)
{
    if (&a == &b)
        return 0;
    if (a.decimals_ == b.decimals_)
        return a.value_ == b.value_ ? 0 : (a.value_ > b.value_ ? 1 : -1);
    // Compare coarse * 10^d with fine without forming the product, which may not fit in 64 bits:
    // fine = quotient * 10^d + remainder, |remainder| < 10^d, the remainder having fine's sign.
    const bool aIsCoarse = a.decimals_ < b.decimals_;
    const clsCurrency& coarse = aIsCoarse ? a : b;
    const clsCurrency& fine = aIsCoarse ? b : a;
    const std::int64_t factor = Baseutils::Pow10(fine.decimals_ - coarse.decimals_);
    const std::int64_t quotient = fine.value_ / factor;
    const std::int64_t remainder = fine.value_ % factor;
    int coarseVersusFine = 0;
    if (coarse.value_ != quotient)
        coarseVersusFine = coarse.value_ > quotient ? 1 : -1;
    else if (remainder != 0)
        coarseVersusFine = remainder > 0 ? -1 : 1;
    return aIsCoarse ? coarseVersusFine : -coarseVersusFine;
}

clsString clsCurrency::ToString(bool comma, bool grouping) const
{
    const char decimalMark = comma ? ',' : '.';
    const char thousandsMark = comma ? '.' : ',';
    // The magnitude in unsigned arithmetic, so that the most negative value has one.
    const auto bits = static_cast<std::uint64_t>(value_);
    std::uint64_t magnitude = value_ < 0 ? 0 - bits : bits;
    std::string reversed;
    for (int i = 0; i < decimals_; ++i) {
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    reversed += decimalMark;
    int integerDigits = 0;
    do {
        if (grouping && integerDigits > 0 && integerDigits % 3 == 0)
            reversed += thousandsMark;
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++integerDigits;
    } while (magnitude != 0);
    if (value_ < 0)
        reversed += '-';
    const std::string text(reversed.rbegin(), reversed.rend());
    clsString result;
    result.AssignBytes(text.data(), static_cast<int>(text.size()));
    return result;
}

} // namespace vornbase
