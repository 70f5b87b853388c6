/*
 * Converts a database value to the type a caller asks for and orders two values that may be of
 * different kinds. The conversions branch on the type held in the variant: null gives the zero or
 * empty result, text is parsed strictly, and whatever cannot be read raises an error naming the
 * offending value. CompareValues first sorts the two values into classes with Rank, then uses
 * these same conversions to bring both to one type, falling back on the class order when a text
 * cannot be read.
 */
#include "engine/platform/db/Value.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TextFold.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace db {

namespace {

// The whole text, blanks around it and a leading plus sign aside, must be the number.
template <class Number>
bool ParseNumber(const std::string& text, Number& out)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    // An empty or all-blank text is no number. The test must come before b and e are used as
    // offsets, for both are npos here.
    if (b == std::string::npos)
        return false;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over by hand: for "
    // +42 " the range read is just "42".
    const char* first = text.data() + b + (text[b] == '+' ? 1 : 0);
    const char* last = text.data() + e + 1;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // Stopping short of the last character is a failure too, so "12abc" is refused and not read as
    // 12; ec catches numbers out of range.
    return ec == std::errc() && ptr == last;
}

bool ParseInt(const std::string& text, std::int64_t& out)
{
    return ParseNumber(text, out);
}

bool ParseDouble(const std::string& text, double& out)
{
    std::string s = text;
    // A decimal comma is accepted: "3,5" reads as 3.5. Thousands separators are not: "1.234,5"
    // becomes "1.234.5", and parsing stops at the second point.
    for (char& c : s)
        if (c == ',')
            c = '.';
    return ParseNumber(s, out);
}

[[noreturn]] void NotValid(const std::string& text, const char* kind)
{
    // Callers rely on this never returning: ToBool, for one, would otherwise go on and treat the
    // text as a number.
    DatabaseError("'" + text + "' non è un valore " + kind + " valido");
}

std::string DoubleText(double v)
{
    // The printf "%.15g" form, whatever the process locale says about the decimal mark.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// The number as a user writes it: the digits of DoubleText, never in exponent form.
std::string PlainNumberText(double v)
{
    // Parsing the 15 digits back drops binary noise: 0.1 + 0.2 prints as 0.3, and 1e20 as a 1 with
    // twenty zeros. The largest double, rounded up to 15 digits, no longer fits a double;
    // from_chars then fails and the exponent form is returned.
    const std::string digits = DoubleText(v);
    double rounded = 0;
    if (!std::isfinite(v) || std::from_chars(digits.data(), digits.data() + digits.size(), rounded).ec != std::errc())
        return digits;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : digits;
}

// Class of a value for CompareValues: null 0, numbers and booleans 1, dates 2, texts 3, blobs 4.
// Values that cannot be compared otherwise sort by these numbers.
int Rank(const Value& v)
{
    if (v.IsNull())
        return 0;
    if (v.Is<std::string>())
        return 3;
    if (v.Is<TDateTime>())
        return 2;
    if (v.Is<Blob>())
        return 4;
    return 1;
}

}  // namespace

std::int64_t Value::ToInt64() const
{
    struct Visitor {
        std::int64_t operator()(std::monostate) const { return 0; }
        std::int64_t operator()(bool v) const { return v ? 1 : 0; }
        std::int64_t operator()(std::int64_t v) const { return v; }
        std::int64_t operator()(double v) const
        {
            // The bound lies just under 2^63, about 9.223e18, beyond which llround has no valid
            // result.
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
                NotValid(PlainNumberText(v), "intero");
            return std::llround(v);
        }
        std::int64_t operator()(Currency v) const
        {
            // Val counts ten-thousandths. Halves round away from zero, as llround does: 25000
            // gives 2 + 1 = 3, and -25000 gives -3. Rounding by the remainder avoids adding 5000
            // to a Val near the limit of the type.
            const std::int64_t whole = v.Val / 10000;
            const std::int64_t rest = v.Val % 10000;
            return whole + (rest >= 5000 ? 1 : rest <= -5000 ? -1 : 0);
        }
        std::int64_t operator()(const std::string& v) const
        {
            std::int64_t out = 0;
            if (!ParseInt(v, out))
                NotValid(v, "intero");
            return out;
        }
        // The fraction is cut off, not rounded: a Val of 1.75 gives 1, where the double 1.75 gives
        // 2.
        std::int64_t operator()(TDateTime v) const { return static_cast<std::int64_t>(std::trunc(v.Val)); }
        std::int64_t operator()(const Blob&) const { DatabaseError("Un blob non si legge come intero"); }
    };
    return std::visit(Visitor{}, data_);
}

double Value::ToDouble() const
{
    struct Visitor {
        double operator()(std::monostate) const { return 0; }
        double operator()(bool v) const { return v ? 1 : 0; }
        double operator()(std::int64_t v) const { return static_cast<double>(v); }
        double operator()(double v) const { return v; }
        double operator()(Currency v) const { return v.ToDouble(); }
        double operator()(const std::string& v) const
        {
            double out = 0;
            if (!ParseDouble(v, out))
                NotValid(v, "in virgola mobile");
            return out;
        }
        double operator()(TDateTime v) const { return v.Val; }
        double operator()(const Blob&) const { DatabaseError("Un blob non si legge come numero"); }
    };
    return std::visit(Visitor{}, data_);
}

Currency Value::ToCurrency() const
{
    if (IsNull())
        return {};
    if (Is<Currency>())
        return Get<Currency>();
    if (Is<std::int64_t>()) {
        const std::int64_t v = Get<std::int64_t>();
        // The largest whole amount that survives the multiplication by 10000 without overflow:
        // 922337203685477.
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10000;
        if (v > limit || v < -limit)
            NotValid(std::to_string(v), "monetario");
        return Currency::FromScaled(v * 10000);
    }
    Currency out;
    if (Is<std::string>()) {
        if (!Currency::FromText(Get<std::string>(), out))
            NotValid(Get<std::string>(), "monetario");
        return out;
    }
    const double d = ToDouble();
    if (!Currency::FromDouble(d, out))
        NotValid(PlainNumberText(d), "monetario");
    return out;
}

bool Value::ToBool() const
{
    if (Is<std::string>()) {
        const std::string folded = FoldText(Get<std::string>());
        if (folded == "true" || folded == "1" || folded == "t" || folded == "vero" || folded == "s")
            return true;
        if (folded == "false" || folded == "0" || folded == "f" || folded == "falso" || folded == "n" ||
            folded.empty())
            return false;
        NotValid(Get<std::string>(), "booleano");
    }
    // Tested before the integer route, which would round 0.4 to 0 and call it false.
    if (Is<double>())
        return Get<double>() != 0;
    return ToInt64() != 0;
}

TDateTime Value::ToDateTime() const
{
    if (IsNull())
        return {};
    if (Is<TDateTime>())
        return Get<TDateTime>();
    if (Is<std::string>()) {
        TDateTime out;
        if (!ParseDateTime(Get<std::string>(), out))
            NotValid(Get<std::string>(), "di data e ora");
        return out;
    }
    if (Is<Blob>() || Is<bool>())
        DatabaseError("Il valore non si legge come data");
    return TDateTime{ToDouble()};
}

std::string Value::ToString() const
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return DoubleText(v); }
        std::string operator()(Currency v) const { return v.ToString(); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(TDateTime v) const { return FormatItalianDateTime(v, HasTime(v)); }
        std::string operator()(const Blob& v) const
        {
            return std::string(reinterpret_cast<const char*>(v.Bytes.data()), v.Bytes.size());
        }
    };
    return std::visit(Visitor{}, data_);
}

int CompareValues(const Value& a, const Value& b, bool caseInsensitive)
{
    const int ra = Rank(a);
    const int rb = Rank(b);
    // The order of the tests matters: two texts first, then nulls, then text against date, then
    // text against the rest. What remains after these has no text and no null in it.
    if (ra == 3 && rb == 3) {
        const std::string& x = a.Get<std::string>();
        const std::string& y = b.Get<std::string>();
        if (caseInsensitive)
            return CompareTextNoCase(x, y);
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (ra == 0 || rb == 0)
        return ra == rb ? 0 : ra == 0 ? -1 : 1;
    if ((ra == 2 || rb == 2) && (ra == 3 || rb == 3)) {
        TDateTime x;
        TDateTime y;
        try {
            x = a.ToDateTime();
            y = b.ToDateTime();
        } catch (const EDatabaseError&) {
            // A text that is no date does not stop a sort: the date goes first, by rank.
            return ra < rb ? -1 : 1;
        }
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == 3 || rb == 3) {
        try {
            // With an amount on either side both are compared as Currency, whose decimals are
            // exact. A blob against a text also ends up here: its conversion raises, and the text
            // sorts first.
            if (a.Is<Currency>() || b.Is<Currency>()) {
                const Currency x = a.ToCurrency();
                const Currency y = b.ToCurrency();
                return x < y ? -1 : x > y ? 1 : 0;
            }
            const double x = a.ToDouble();
            const double y = b.ToDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        } catch (const EDatabaseError&) {
            return ra < rb ? -1 : 1;
        }
    }
    // Dates and numbers are not converted into each other: a number precedes a date whatever their
    // values.
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 4) {
        const auto& x = a.Get<Blob>().Bytes;
        const auto& y = b.Get<Blob>().Bytes;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Compared as integers because a double cannot tell neighbours above 2^53 apart, such as
    // 9007199254740992 and 9007199254740993.
    if (a.Is<std::int64_t>() && b.Is<std::int64_t>()) {
        const auto x = a.Get<std::int64_t>();
        const auto y = b.Get<std::int64_t>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (!a.Is<double>() && !b.Is<double>() && (a.Is<Currency>() || b.Is<Currency>())) {
        const Currency x = a.ToCurrency();
        const Currency y = b.ToCurrency();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.ToDouble();
    const double y = b.ToDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace db
