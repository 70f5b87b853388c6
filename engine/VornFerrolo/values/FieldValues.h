/*
 * Converts one value between its C++ type and texts, numbers and variants. The templates choose a
 * branch at compile time by the exact type T, so a conversion runs without a type test. The From
 * functions write into an existing value instead of returning one, because a currency's target
 * scale is read from the value being replaced. Integers of different widths meet in Narrow, which
 * keeps low bits and does not clamp. CompareValues gives the order that goes with these types, and
 * MakeVariant parses a text with the same calls as FromText but puts the result in a new variant.
 */
#pragma once

#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsVariantValues.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// The conversions of one value of a field or array element: from text, int, unsigned 64-bit and double, its text
// form, and the typed order. Shared by the single-value fields and the arrays. An amount keeps its number of
// decimals: numbers and texts are rounded half away from zero to it.
namespace ferrolo::values {

using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;

template <class T>
void Initial(T& value)
{
    if constexpr (std::is_same_v<T, clsString>)
        value.Clear();
    else if constexpr (std::is_same_v<T, clsCurrency>)
        value = clsCurrency();
    else if constexpr (std::is_same_v<T, clsDateTime>)
        value.Clear();
    else
        value = T{};
}

// The zero set here is the result when GetInt stores nothing, so the caller gets a number and no
// sign of failure.
inline int LeadingInteger(const clsString& text)
{
    int value = 0;
    text.GetInt(value);
    return value;
}

template <class T>
void FromText(const clsString& text, T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        value = text;
    } else if constexpr (std::is_same_v<T, int>) {
        value = LeadingInteger(text);
    } else if constexpr (std::is_same_v<T, short>) {
        // The int is cut to its low 16 bits without a range check: the text 70000 gives 4464.
        value = static_cast<short>(LeadingInteger(text));
    } else if constexpr (std::is_same_v<T, char>) {
        value = text.FirstChar();
    } else if constexpr (std::is_same_v<T, bool>) {
        value = text.ToBool(false);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        value = text.ToUInt64Base(10);
    } else if constexpr (std::is_same_v<T, double>) {
        value = text.ToDouble(0);
    } else if constexpr (std::is_same_v<T, float>) {
        value = static_cast<float>(text.ToDouble(0));
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        // Decimals is read from the old value before the assignment, so the caller must set the
        // scale first. With 0 decimals the text 2.5 becomes 3.
        value = vornbase::CurrencyFromDouble(text.ToDouble(0), value.Decimals());
    } else {
        value.Assign(clsDateTime::InitFromText(text));
    }
}

// An integer kept in the low bits of a 64-bit pattern.
template <class T>
T Narrow(std::uint64_t bits)
{
    // The cast works modulo the width of T: 300 put into a char gives 44, and the pattern of -1
    // gives -1 again in an int.
    return static_cast<T>(bits);
}

template <class T>
void FromInt64(std::int64_t number, T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        value.AssignInt64(number);
    } else if constexpr (std::is_same_v<T, bool>) {
        value = number != 0;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        // Large numbers are rounded to what the type can hold: 16777217 becomes 16777216 in a
        // float.
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        // The number passes through a double, so beyond 2^53 it may lose its last units:
        // 9007199254740993 arrives as 9007199254740992.
        value = vornbase::CurrencyFromDouble(static_cast<double>(number), value.Decimals());
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        // An integer is taken as the date's raw pattern, while FromDouble hands its number to
        // InitFromDouble. The same number given as an int and as a double therefore takes two
        // different paths.
        value.Assign(clsDateTime::InitFromRaw(static_cast<std::uint64_t>(number)));
    } else {
        value = Narrow<T>(static_cast<std::uint64_t>(number));
    }
}

template <class T>
void FromInt(int number, T& value)
{
    // Widening keeps the sign, so -1 stays -1 in a text or a double and becomes
    // 18446744073709551615 in an unsigned 64-bit value.
    FromInt64(number, value);
}

// Kept apart from FromInt64 because numbers from 2^63 upwards would turn negative there, which
// would show in texts, floating values and amounts.
template <class T>
void FromUInt64(std::uint64_t number, T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        value.AssignDigits(number, false);
    } else if constexpr (std::is_same_v<T, bool>) {
        value = number != 0;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        value = vornbase::CurrencyFromDouble(static_cast<double>(number), value.Decimals());
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        value.Assign(clsDateTime::InitFromRaw(number));
    } else {
        value = Narrow<T>(number);
    }
}

template <class T>
void FromDouble(double number, T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        value.AssignDouble(number, -1);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Minus zero counts as false, and a NaN as true because it differs from 0.
        value = number != 0;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        value = vornbase::CurrencyFromDouble(number, value.Decimals());
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        value.Assign(clsDateTime::InitFromDouble(number));
    } else {
        // Casting a negative double straight to an unsigned type is undefined in C++. The signed
        // step in between gives -1.0 the pattern with all bits set, from which Narrow takes the
        // low bits.
        value = Narrow<T>(static_cast<std::uint64_t>(vornbase::TruncateToInt64(number)));
    }
}

template <class T>
clsString TextOf(const T& value)
{
    clsString text;
    if constexpr (std::is_same_v<T, clsString>) {
        text = value;
    } else if constexpr (std::is_same_v<T, char>) {
        // The zero char gives an empty text, not a text holding one zero byte.
        if (value != 0)
            text.AssignChar(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        text = value ? "1" : "0";
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        text.AssignDigits(value, false);
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        text.AssignDouble(static_cast<double>(value), -1);
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        // The amount is written from its double, so this text need not show all the decimals;
        // CurrencyText is the one that does.
        text.AssignDouble(vornbase::CurrencyAmount(value), -1);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        text = value.ToText();
    } else {
        text.AssignInt64(value);
    }
    return text;
}

// -1, 0 or 1: texts without regard to case, chars as signed codes, floating values numerically.
template <class T>
int CompareValues(const T& a, const T& b)
{
    int result = 0;
    if constexpr (std::is_same_v<T, clsString>) {
        result = a.Compare(b, false);
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        result = clsCurrency::Compare(a, b);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        result = a.Compare(b);
    } else if constexpr (std::is_same_v<T, char>) {
        // Whether plain char is signed depends on the platform, so the cast fixes the order: byte
        // 0xE9 counts as -23 and comes before 'A', which is 65.
        result = static_cast<signed char>(a) - static_cast<signed char>(b);
    } else {
        // A NaN is neither less nor greater than another number, so it compares as 0, equal to
        // everything. RowKeyIndex refuses columns that hold one for this reason.
        result = a < b ? -1 : (b < a ? 1 : 0);
    }
    // The branches above may leave a difference, such as 'C' minus 'A' giving 2; it is reduced
    // here to its sign.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The variant of the value's kind; none for short, char and float.
template <class T>
std::unique_ptr<vornbase::clsVariant> MakeVariant(const clsString& text)
{
    using namespace vornbase;
    if constexpr (std::is_same_v<T, clsString>) {
        return std::make_unique<clsVariantString>(text);
    } else if constexpr (std::is_same_v<T, int>) {
        auto variant = std::make_unique<clsVariantInt>();
        variant->SetInt(LeadingInteger(text));
        return variant;
    } else if constexpr (std::is_same_v<T, bool>) {
        auto variant = std::make_unique<clsVariantBool>();
        variant->SetBool(text.ToBool(false));
        return variant;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        auto variant = std::make_unique<clsVariantUInt64>();
        variant->SetUInt64(text.ToUInt64Base(10));
        return variant;
    } else if constexpr (std::is_same_v<T, double>) {
        auto variant = std::make_unique<clsVariantDouble>();
        variant->SetDouble(text.ToDouble(0));
        return variant;
    } else if constexpr (std::is_same_v<T, clsCurrency>) {
        auto variant = std::make_unique<clsVariantCurrency>();
        // There is no existing amount to take a scale from, as FromText does, so the variant's
        // amount is made with 2 decimals.
        variant->SetCurrency(vornbase::CurrencyFromDouble(text.ToDouble(0), 2));
        return variant;
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        auto variant = std::make_unique<clsVariantDateTime>();
        variant->SetDateTime(clsDateTime::InitFromText(text));
        return variant;
    } else {
        // Callers that may pass short, char or float have to test the result for null.
        return nullptr;
    }
}

// The currency's text with the point, all its decimals and no grouping.
inline clsString CurrencyText(const clsCurrency& value)
{
    return value.ToString(false, false);
}

} // namespace ferrolo::values
