/*
 * Builds SQL text, formats and rounds amounts, and cuts or filters strings. Amounts are integers
 * counting ten-thousandths, so rounding is integer arithmetic: a table of powers gives the unit,
 * and the floor division carries both the half-up and the upward rounding. FormattaImporto rounds
 * differently, on the magnitude, and is the base of the currency texts. Its minus sign depends on
 * a character shared by the whole program and set through ImpostaSegnoMeno. The string functions
 * work byte by byte, which fits the one-byte character set.
 */
#include "engine/common/UtilText.h"

#include "engine/common/QtText.h"
#include "engine/common/Utilitiescomuni.h"

#include <cstdlib>

namespace condavero {

namespace {

char minusCharacter = 0;

// Indexed by a number of decimals from 0 to 4; kPowers[4 - d] is the rounding unit for d decimals,
// so 100 for cents.
constexpr std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};

// Division rounding towards minus infinity.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Integer division cuts towards zero, so a negative inexact quotient is one too high: -7 / 4
    // gives -1 and is corrected to -2.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

// Rounds the ten-thousandths to a multiple of the unit, halves upwards, without overflowing.
std::int64_t HalfUp(std::int64_t value, std::int64_t unit)
{
    const std::int64_t q = FloorDiv(value, unit);
    const std::int64_t r = value - q * unit;
    // The remainder is never negative after a floor division, so one test serves both signs. With
    // unit 100, -150 has quotient -2 and remainder 50 and goes up to -100; -151 has remainder 49
    // and goes to -200.
    return (r * 2 >= unit ? q + 1 : q) * unit;
}

std::string Grouped(const std::string& digits)
{
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups form from the right: "1234567" gets a point
        // before 2 and before 5. The test on i prevents a leading point.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string RaddoppiaApici(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '\'')
            result += '\'';
        result += c;
    }
    return result;
}

std::string StringaSqlSeparata(std::string_view text, bool comma)
{
    return StringaSql(text) + (comma ? "," : "");
}

std::string TestoLike(std::string_view text)
{
    std::string pattern;
    for (const char c : text) {
        // The mark '!' must be marked itself, or it would take away the meaning of the letter
        // after it. "50%" becomes "50!%".
        if (c == '%' || c == '_' || c == '!')
            pattern += '!';
        pattern += c;
    }
    return pattern;
}

// The order matters: lower case first, then the like marks, then the outer '%' signs, which must
// stay wildcards, and the SQL quoting last. The field is inserted as it stands, so it must be a
// column or expression, not typed text. An empty text gives '%%', which matches each value that is
// not null.
std::string CondizioneLike(const std::string& field, std::string_view text)
{
    // What the user typed is only letters, through the escape mark '!'.
    return "lower(" + field + ") like " + StringaSql("%" + TestoLike(FromQt(ToQt(text).toLower())) + "%") +
           " escape '!'";
}

void ImpostaSegnoMeno(char minus)
{
    minusCharacter = minus;
}

std::string FormattaImporto(Currency amount, int decimals, bool thousands)
{
    if (decimals < 0)
        decimals = 0;
    const int kept = decimals < 4 ? decimals : 4;
    const std::int64_t unit = kPowers[4 - kept];
    // Half away from zero, on the magnitude, so the most negative amount does not overflow.
    const bool negative = amount.Val < 0;
    const auto magnitude = negative ? static_cast<std::uint64_t>(-(amount.Val + 1)) + 1
                                    : static_cast<std::uint64_t>(amount.Val);
    // 1234.5678 is stored as 12345678; with 2 decimals the unit is 100, giving 123456 and
    // remainder 78, so 123457 and finally "1.234,57" with grouping.
    std::uint64_t scaled = magnitude / static_cast<std::uint64_t>(unit);
    if ((magnitude % static_cast<std::uint64_t>(unit)) * 2 >= static_cast<std::uint64_t>(unit))
        ++scaled;
    const auto power = static_cast<std::uint64_t>(kPowers[kept]);
    std::string whole = std::to_string(scaled / power);
    std::string fraction;
    if (kept > 0) {
        const std::string digits = std::to_string(scaled % power);
        // Puts back the zeros lost in the number: 1.05 leaves the remainder 5, which must be
        // written "05".
        fraction = std::string(static_cast<std::size_t>(kept) - digits.size(), '0') + digits;
    }
    // Beyond the four stored decimals there are only zeros to add.
    fraction += std::string(static_cast<std::size_t>(decimals - kept), '0');
    std::string text;
    // An amount that rounds to nothing gets no sign: -0.004 with 2 decimals is "0,00".
    if (negative && scaled != 0)
        text += '-';
    text += thousands ? Grouped(whole) : whole;
    if (decimals > 0)
        text += "," + fraction;
    if (minusCharacter != 0) {
        const std::size_t at = text.find('-');
        if (at != std::string::npos)
            text[at] = minusCharacter;
    }
    return text;
}

std::string ImportoConValuta(Currency amount, bool showCurrency, const std::string& currency)
{
    // "\x80" is the euro sign in Windows-1252; the comparison is with that exact one-byte string.
    std::string text = FormattaImporto(amount, currency == "\x80" ? 2 : 0, true);
    if (showCurrency)
        text += " " + currency;
    return text;
}

vornbase::clsString TestoImportoEuro(Currency amount, bool showCurrency)
{
    return vornbase::clsString::FromStdString(ImportoConValuta(amount, showCurrency, "\x80"));
}

Currency ArrotondaCentesimi(Currency amount)
{
    return Currency::FromScaled(HalfUp(amount.Val, 100));
}

void ArrotondaDecimali(Currency& amount, int decimals, bool up)
{
    // From four decimals on there is nothing to round, since amounts hold no more.
    if (decimals < 0 || decimals > 11 || decimals >= 4)
        return;
    const std::int64_t unit = kPowers[4 - decimals];
    // With 2 decimals, -1.2399 becomes -1.23 when up is set and -1.24 otherwise.
    amount.Val = up ? CeilDiv(amount.Val, unit) * unit : HalfUp(amount.Val, unit);
}

std::string TestoNumero(double value, int precision)
{
    vornbase::clsString text;
    text.AssignDouble(value, precision, true, false);
    return text.ToStdString();
}

std::string SostituisciTesto(std::string_view source, std::string_view find, std::string_view replacement)
{
    // An empty search text would be found at the same place again and again, and the loop would
    // not end.
    if (find.empty())
        return std::string(source);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = source.find(find); at != std::string_view::npos; at = source.find(find, from)) {
        result.append(source.substr(from, at - from));
        result.append(replacement);
        // The search goes on behind the match in the source, so replacements are not searched
        // themselves: "aa" to "b" turns "aaa" into "ba".
        from = at + find.size();
    }
    result.append(source.substr(from));
    return result;
}

std::string SinistraTesto(std::string_view text, int n)
{
    if (n <= 0)
        return std::string();
    return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string TestoDaPosizione(std::string_view text, int position)
{
    if (position <= 0 || static_cast<std::size_t>(position) > text.size())
        return std::string();
    return std::string(text.substr(static_cast<std::size_t>(position) - 1));
}

std::string FiltraAlfanumerici(std::string_view text)
{
    std::string result;
    for (char c : text) {
        // Fixed ranges keep the result independent of the locale; accented letters are dropped.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            result += c;
    }
    return result;
}

std::string TestoPrimaDi(std::string_view text, char c)
{
    // Without the character, find gives npos and the whole text is returned. "a.b.c" cut at '.'
    // gives "a".
    return std::string(text.substr(0, text.find(c)));
}

std::string TestoDopoUltimo(std::string_view text, char c)
{
    const std::size_t at = text.rfind(c);
    // A text without the character comes back whole, while one ending in it gives an empty string.
    return at == std::string_view::npos ? std::string(text) : std::string(text.substr(at + 1));
}

}  // namespace condavero
