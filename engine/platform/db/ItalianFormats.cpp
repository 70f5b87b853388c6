/*
 * Writes numbers, amounts, dates and times as Italian text, with or without a mask, and reads them
 * back from typed text. Masked numbers, whether double or Currency, first become a Decimal, a
 * string of digits with the position of the mark, so rounding and layout work on decimal digits
 * and not on binary fractions. FormatDecimal then picks the mask section, rounds, and lets Layout
 * place the digits. Dates are decoded into parts and written letter by letter from the mask. The
 * parsing functions return false for text they refuse and set the caller's value only on success.
 */
#include "engine/platform/db/ItalianFormats.h"

#include "engine/platform/db/TextFold.h"
#include "engine/VornBase/LetturaTesto.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace db::formats {

namespace {

// Indexed by month number less one, as is kShortMonths.
const char* const kLongMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                   "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char* const kShortMonths[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                    "lug", "ago", "set", "ott", "nov", "dic"};
// Starts at Sunday, the order of the index DayOfWeek returns; kShortDays follows the same order.
const char* const kLongDays[] = {"domenica", "lunedì",  "martedì", "mercoledì",
                                 "giovedì",  "venerdì", "sabato"};
const char* const kShortDays[] = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};

// A decimal number: `digits` without leading zeros, `intLength` of them (or more, as zeros) before the mark.
struct Decimal {
    bool Negative = false;
    std::string Digits;
    // Position of the decimal mark counted from the first digit; it can be negative. 1234.5 is
    // "12345" with 4, while 0.05 is "5" with -1, one zero standing between the mark and the 5.
    int IntLength = 0;

    bool IsZero() const { return Digits.find_first_not_of('0') == std::string::npos; }

    // Positions outside the stored digits read as zero, on both sides. Callers can thus ask for
    // any decimal place without padding the string first.
    char DigitAt(int position) const
    {
        return position >= 0 && position < static_cast<int>(Digits.size()) ? Digits[static_cast<std::size_t>(position)]
                                                                            : '0';
    }

    std::string IntegerDigits() const
    {
        std::string out;
        for (int p = 0; p < IntLength; ++p)
            out += DigitAt(p);
        return out;
    }

    // Half away from zero, as an accountant rounds.
    void Round(int decimals)
    {
        // Index of the first digit to drop. 1.005 at two decimals has digits 1005 and IntLength 1,
        // so keep is 3 and the 5 found there rounds 100 up to 101, that is 1.01.
        const int keep = IntLength + decimals;
        if (keep >= static_cast<int>(Digits.size()))
            return;
        // The number starts more than one place beyond the last kept decimal, as 0.004 at one
        // decimal does, so it cannot round up to anything but zero.
        if (keep < 0) {
            Digits.clear();
            return;
        }
        const bool up = Digits[static_cast<std::size_t>(keep)] >= '5';
        Digits.resize(static_cast<std::size_t>(keep));
        if (!up)
            return;
        // Carries through the nines: 9.99 at one decimal keeps 99, which becomes 00.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (Digits[static_cast<std::size_t>(i)] != '9') {
                ++Digits[static_cast<std::size_t>(i)];
                break;
            }
            Digits[static_cast<std::size_t>(i)] = '0';
        }
        // The carry went past the first digit, so a 1 goes in front and the mark moves one place:
        // 00 becomes 100 with two integer digits, that is 10.0. The same branch serves when no
        // digit was kept, so 0.5 without decimals becomes 1.
        if (i < 0) {
            Digits.insert(Digits.begin(), '1');
            ++IntLength;
        }
    }
};

// The shortest decimal that reads back as the same double: 1.005 stays 1.005, so it rounds to 1,01.
Decimal FromDouble(double value)
{
    Decimal d;
    // Zero keeps an empty digit string, which IsZero accepts and DigitAt reads as zeros.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.Negative = value < 0;
    char buffer[40];
    // Scientific form gives one digit before the point and an exponent: 1234.5 is written
    // 1.2345e+03, hence the digits 12345 and an IntLength of 3 + 1.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.Digits += text[i];
    int exponent = 0;
    // from_chars takes a minus but no plus sign, so the plus has to be stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    d.IntLength = exponent + 1;
    return d;
}

Decimal FromCurrency(Currency value)
{
    Decimal d;
    d.Negative = value.Val < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    const unsigned long long magnitude = d.Negative ? 0ULL - static_cast<unsigned long long>(value.Val)
                                                    : static_cast<unsigned long long>(value.Val);
    d.Digits = std::to_string(magnitude);
    // The value counts ten-thousandths, so the last four digits are decimals. 12.5 is held as
    // 125000, which gives IntLength 2; 0.05 is held as 500, which gives -1.
    d.IntLength = static_cast<int>(d.Digits.size()) - 4;
    const std::size_t first = d.Digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.Digits.clear();
        d.IntLength = 0;
        return d;
    }
    d.Digits.erase(0, first);
    d.IntLength -= static_cast<int>(first);
    return d;
}

// Splits a mask into its sections at ';' outside quotes.
std::vector<std::string_view> Sections(std::string_view mask)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section has no ';' after it. Adding it here also means that the result has at least
    // one entry, which FormatDecimal relies on.
    out.push_back(mask.substr(start));
    return out;
}

// What a mask section asks for: the places are the count of 0 and # on each side of the point, the
// zeros how many digits must appear there even when they are 0.
struct MaskShape {
    int IntPlaces = 0;
    int IntZeros = 0;
    int DecPlaces = 0;
    int DecZeros = 0;
    bool Thousands = false;
    bool Point = false;
};

MaskShape Shape(std::string_view section)
{
    MaskShape shape;
    char quote = 0;
    bool zeroSeen = false;
    for (char c : section) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '.') {
            shape.Point = true;
        } else if (c == ',') {
            shape.Thousands = true;
        } else if (c == '0' || c == '#') {
            if (shape.Point) {
                ++shape.DecPlaces;
                if (c == '0')
                    shape.DecZeros = shape.DecPlaces;
            } else {
                ++shape.IntPlaces;
                zeroSeen = zeroSeen || c == '0';
                // From the first 0 on every integer place is required, a later # included: "#,##0"
                // requires one digit, "0##" three.
                if (zeroSeen)
                    ++shape.IntZeros;
            }
        }
    }
    return shape;
}

// Expects a number already rounded to the section's decimals and writes no sign; FormatDecimal
// sees to both.
std::string Layout(std::string_view section, const MaskShape& shape, const Decimal& number)
{
    std::string integer = number.IntegerDigits();
    // IntegerDigits is empty for numbers below one, so this is what puts the 0 before the mark
    // under "0.00"; under "#.00" nothing stands there.
    if (static_cast<int>(integer.size()) < shape.IntZeros)
        integer.insert(0, static_cast<std::size_t>(shape.IntZeros) - integer.size(), '0');
    int shown = shape.DecPlaces;
    // Drops trailing zeros down to the required decimals: 1.5 under "0.0##" shows one decimal, and
    // 2 under "0.##" none, in which case the mark is left out as well.
    while (shown > shape.DecZeros && number.DigitAt(number.IntLength + shown - 1) == '0')
        --shown;
    const int length = static_cast<int>(integer.size());
    std::string out;
    const auto emitInteger = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += integer[static_cast<std::size_t>(i)];
            // Digits still to come after this one. A separator follows when they form whole groups
            // of three, so grouping depends on the number and not on where the comma stands in the
            // mask.
            const int after = length - 1 - i;
            if (shape.Thousands && after > 0 && after % 3 == 0)
                out += ThousandSeparator;
        }
    };
    // Second pass over the section, now writing. The places were counted by Shape beforehand
    // because the first integer place must know how many follow it.
    int intPlace = 0;
    int decPlace = 0;
    bool pointDone = false;
    char quote = 0;
    for (char c : section) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ',') {
        } else if (c == '.' && !pointDone) {
            pointDone = true;
            // A section such as ".00" has no integer place, so the whole integer part goes in
            // front of the mark.
            if (shape.IntPlaces == 0)
                emitInteger(0, length);
            if (shown > 0)
                out += DecimalSeparator;
        } else if ((c == '0' || c == '#') && !pointDone) {
            // The first integer place takes every digit the places cannot hold.
            const int first = length - shape.IntPlaces + intPlace;
            // With 1234567 under "#,##0" there are 7 digits for 4 places: the first place writes
            // digits 0 to 3 and the other three one digit each. With 5 the index starts at -3, and
            // nothing is written until the last place reaches 0.
            if (intPlace == 0)
                emitInteger(0, std::max(first + 1, 0));
            else if (first >= 0)
                emitInteger(first, first + 1);
            ++intPlace;
        } else if (c == '0' || c == '#') {
            if (decPlace < shown)
                out += number.DigitAt(number.IntLength + decPlace);
            ++decPlace;
        } else {
            out += c;
        }
    }
    // A section without places or point still shows the number, after its literal text.
    if (shape.IntPlaces == 0 && !shape.Point)
        emitInteger(0, length);
    return out;
}

// A number under a mask that is not empty.
std::string FormatDecimal(std::string_view mask, Decimal number)
{
    const std::vector<std::string_view> sections = Sections(mask);
    std::string_view section = sections[0];
    bool sign = number.Negative;
    // A negative section of its own carries its own marking, such as parentheses, so no minus is
    // added. When that section is empty the first one serves, with the minus.
    if (number.Negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    }
    MaskShape shape = Shape(section);
    number.Round(shape.DecPlaces);
    // Tested after rounding, so -0.004 under "0.00" shows as zero without a minus. A number that
    // rounds to zero takes the third section if there is one, else goes back from the negative
    // section to the first.
    if (number.IsZero()) {
        sign = false;
        if (sections.size() >= 3 && !sections[2].empty()) {
            section = sections[2];
            shape = Shape(section);
        } else if (number.Negative && section != sections[0]) {
            section = sections[0];
            shape = Shape(section);
        }
    }
    const std::string text = Layout(section, shape, number);
    return sign ? "-" + text : text;
}

std::string TwoDigits(int n)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

int DayOfWeek(TDateTime value)
{
    const long long days = static_cast<long long>(std::floor(value.Val));
    // Day 0 falls on a Saturday and gives 6, day 1 gives 0 for Sunday. Adding 7 keeps the index in
    // range for days before 0, whose remainder is negative in C++.
    return static_cast<int>(((days % 7) + 7 + 6) % 7);
}

// Returns a view into the given text, so it is valid only as long as that text.
std::string_view Trim(std::string_view text)
{
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// Empty text and signs are refused, so ReadInt yields no negative numbers.
bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Has no overflow check: the caller must limit the length first.
bool ReadInt(std::string_view text, int& value)
{
    if (!AllDigits(text))
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return true;
}

bool ParseDatePart(std::string_view text, DateParts& parts)
{
    const std::optional<vornbase::DataLetta> read = vornbase::LeggiData(text);
    if (!read)
        return false;
    parts.Year = read->anno;
    parts.Month = read->mese;
    parts.Day = read->giorno;
    return true;
}

bool ParseTimePart(std::string_view text, DateParts& parts)
{
    text = Trim(text);
    const std::size_t first = text.find(TimeSeparator);
    if (first == std::string_view::npos)
        return false;
    const std::size_t second = text.find(TimeSeparator, first + 1);
    const std::string_view hours = text.substr(0, first);
    const std::string_view minutes =
        text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    const std::string_view seconds = second == std::string_view::npos ? std::string_view("0") : text.substr(second + 1);
    // The lengths are tested before the numbers are read, which keeps ReadInt to two digits. 9:05
    // passes, 9:5 does not, and seconds may be missing but not empty after their separator. On
    // failure some parts may already be filled, so callers must drop them.
    if (hours.size() > 2 || minutes.size() != 2 || seconds.size() > 2 || !ReadInt(hours, parts.Hour) ||
        !ReadInt(minutes, parts.Minute) || !ReadInt(seconds, parts.Second))
        return false;
    return parts.Hour < 24 && parts.Minute < 60 && parts.Second < 60;
}

}  // namespace

std::string FormatFloat(std::string_view mask, double value)
{
    // Has to come before FromDouble, which would turn infinity and NaN into a zero.
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
    return mask.empty() ? FloatText(value) : FormatDecimal(mask, FromDouble(value));
}

// Goes from the scaled integer straight to digits, without a double in between, so large amounts
// keep all their decimals.
std::string FormatCurrency(std::string_view mask, Currency value)
{
    return mask.empty() ? AmountText(value) : FormatDecimal(mask, FromCurrency(value));
}

std::string FormatDateTime(std::string_view mask, TDateTime value)
{
    if (mask.empty())
        return DateTimeText(value);
    const DateParts p = DecodeDateTime(value);
    std::string out;
    // True while the last letter code was an hour, which makes a following m or mm mean minutes.
    // In "dd/mm hh:mm" the first mm is the month, the second the minutes.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < mask.size()) {
        const char c = mask[i];
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        // Quoted text is copied as it stands; without a closing quote it runs to the end of the
        // mask. It leaves afterHour alone, so minutes are still recognised behind quoted text.
        if (c == '\'' || c == '"') {
            const std::size_t end = mask.find(c, i + 1);
            out += mask.substr(i + 1, (end == std::string_view::npos ? mask.size() : end) - i - 1);
            i = end == std::string_view::npos ? mask.size() : end + 1;
            continue;
        }
        std::size_t run = 1;
        // Counts repeats of the same letter in either case; other characters are taken one at a
        // time.
        while (i + run < mask.size() && (mask[i + run] | 0x20) == lower && std::isalpha(static_cast<unsigned char>(c)))
            ++run;
        bool hour = false;
        switch (lower) {
        case 'c':
            out += HasTime(value) ? DateText(value) + " " + TimeText(value) : DateText(value);
            // Consumes a single c, so each further c writes the date again instead of counting as
            // a longer code.
            run = 1;
            break;
        case 'd':
            if (run == 1)
                out += std::to_string(p.Day);
            else if (run == 2)
                out += TwoDigits(p.Day);
            else if (run == 3)
                out += kShortDays[DayOfWeek(value)];
            else if (run == 4)
                out += kLongDays[DayOfWeek(value)];
            else if (run == 5)
                out += DateText(value);
            else
                out += std::string(kLongDays[DayOfWeek(value)]) + " " + std::to_string(p.Day) + " " +
                       kLongMonths[p.Month - 1] + " " + std::to_string(p.Year);
            break;
        case 'y':
            out += run <= 2 ? TwoDigits(p.Year % 100) : std::to_string(p.Year);
            break;
        case 'm':
            if (afterHour && run <= 2)
                out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
            else if (run == 1)
                out += std::to_string(p.Month);
            else if (run == 2)
                out += TwoDigits(p.Month);
            else if (run == 3)
                out += kShortMonths[p.Month - 1];
            else
                out += kLongMonths[p.Month - 1];
            break;
        case 'h':
            out += run == 1 ? std::to_string(p.Hour) : TwoDigits(p.Hour);
            hour = true;
            break;
        case 'n':
            out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
            break;
        case 's':
            out += run == 1 ? std::to_string(p.Second) : TwoDigits(p.Second);
            break;
        case 'z': {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, run >= 3 ? "%03d" : "%d", p.Millisecond);
            out += buffer;
            break;
        }
        case 't':
            out += run == 1 ? TwoDigits(p.Hour) + TimeSeparator + TwoDigits(p.Minute) : TimeText(value);
            break;
        case '/':
            out += DateSeparator;
            run = 1;
            break;
        case ':':
            out += TimeSeparator;
            run = 1;
            break;
        default:
            out.append(mask.substr(i, run));
            break;
        }
        // Separators do not reset the mark, so the colon in "hh:mm" keeps the m a minute, while
        // any other letter code clears it.
        if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = hour;
        i += run;
    }
    return out;
}

std::string FloatText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
    char buffer[40];
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 shows as 0,3. Very large or
    // small values come out with an exponent, 1e15 as 1e+15.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    std::string text(buffer, end);
    for (char& c : text)
        if (c == '.')
            c = DecimalSeparator;
    return text;
}

std::string AmountText(Currency value)
{
    std::string text = value.ToString();
    for (char& c : text)
        if (c == '.')
            c = DecimalSeparator;
    return text;
}

std::string MoneyText(Currency value)
{
    return FormatCurrency("#,##0.00", value) + " " + CurrencyString;
}

std::string DateText(TDateTime value)
{
    return FormatItalianDateTime(value, false);
}

std::string DateTimeText(TDateTime value)
{
    return FormatItalianDateTime(value, HasTime(value));
}

std::string TimeText(TDateTime value)
{
    const DateParts p = DecodeDateTime(value);
    return TwoDigits(p.Hour) + TimeSeparator + TwoDigits(p.Minute) + TimeSeparator + TwoDigits(p.Second);
}

bool ParseInteger(std::string_view text, std::int64_t& value)
{
    const std::optional<std::int64_t> read = vornbase::LeggiImporto(text, 0);
    if (!read)
        return false;
    // The value read is scaled by ten thousand like a Currency, so 12 arrives as 120000. Results
    // therefore reach only about 922 trillion, not the full 64-bit range.
    value = *read / 10000;
    return true;
}

bool ParseFloat(std::string_view text, double& value)
{
    const std::optional<double> read = vornbase::LeggiNumero(text, vornbase::FormaNumero::Persone);
    if (!read)
        return false;
    value = *read;
    return true;
}

bool ParseCurrency(std::string_view text, Currency& value, int places)
{
    // A negative number of places, or four and more, means the full four decimals of a Currency.
    const bool rounded = places < 0 || places >= 4;
    const std::optional<std::int64_t> read =
        vornbase::LeggiImporto(text, rounded ? 4 : places, vornbase::FormaNumero::Persone, rounded);
    if (!read)
        return false;
    value = Currency::FromScaled(*read);
    return true;
}

bool ParseDate(std::string_view text, TDateTime& value)
{
    DateParts parts;
    if (!ParseDatePart(text, parts))
        return false;
    value = EncodeDateTime(parts);
    return true;
}

bool ParseDateTime(std::string_view text, TDateTime& value)
{
    // Trimmed first, so that the blank found next is the one between date and time and not a
    // leading one.
    text = Trim(text);
    const std::size_t blank = text.find(' ');
    DateParts parts;
    if (!ParseDatePart(text.substr(0, blank), parts))
        return false;
    // Text after the blank must be a valid time; otherwise the whole text is refused, not read as
    // a date alone.
    if (blank != std::string_view::npos && !ParseTimePart(text.substr(blank + 1), parts))
        return false;
    value = EncodeDateTime(parts);
    return true;
}

bool ParseTime(std::string_view text, TDateTime& value)
{
    DateParts parts;
    if (!ParseTimePart(text, parts))
        return false;
    // A time is a fraction of a day of 86400 seconds: 6:00 gives 21600 / 86400 = 0.25.
    value = TDateTime{(parts.Hour * 3600.0 + parts.Minute * 60.0 + parts.Second) / 86400.0};
    return true;
}

// Returns whether the text was understood; the answer itself goes to `value`. Empty or unknown
// text returns false and leaves `value` unchanged, so the two must not be confused.
bool ParseBoolean(std::string_view text, bool& value)
{
    const std::string folded = FoldText(Trim(text));
    for (const char* yes : {"sì", "si", "s", "vero", "v", "true", "t", "1"})
        if (folded == yes) {
            value = true;
            return true;
        }
    for (const char* no : {"no", "n", "falso", "f", "false", "0"})
        if (folded == no) {
            value = false;
            return true;
        }
    return false;
}

}  // namespace db::formats
