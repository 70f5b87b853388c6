/*
 * Converts clsString text to integers, doubles, truth values and cell references, and writes
 * numbers back as text. ReadDigits stops at the first character outside its base and knows the 0x
 * and 0b prefixes, while ParseBase takes every byte of a given length except a minus as a digit.
 * ParseDouble builds on ReadDigits but keeps decimal digits as text, so that DecimalToDouble
 * rounds only once. In the other direction AssignNumber, AssignTruncated and AssignColumnLetters
 * end in AssignInt64 and WriteDigits. WriteDigits and ParseBase share one rule for column letters,
 * so the two must change together.
 */
#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/HexDigits.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vornbase {

namespace {

// 0xFF is no digit, sign, mark or exponent letter, so passing it as the skip character drops
// nothing from a number.
constexpr char kSkipNothing = '\xFF';

// Room for the longest WriteDigits result: a sign and 64 binary digits.
constexpr int kDigitsRoom = 72;

// Writes the magnitude in the base (at least width digits; letters: A for 0 and no zero digit, as column names)
// after a minus when negative; the count of characters written.
int WriteDigits(char* out, std::uint64_t magnitude, bool negative, int base, int width, bool letters) {
    // Base 1 would never reach zero and base 0 would divide by zero.
    if (base < 2) {
        ThrowRuntimeError("Base>1");
    }
    // The cap of 64 keeps the padded digits and a sign within kDigitsRoom, whatever width the
    // caller asks for.
    const int minimum = std::clamp(width, 0, 64);
    if (base == 10 && minimum <= 1 && !letters) {
        int n = 0;
        if (negative) {
            out[n++] = '-';
        }
        return static_cast<int>(std::to_chars(out + n, out + kDigitsRoom, magnitude).ptr - out);
    }
    // Digits come out lowest first, so they are gathered here and copied to out in reverse.
    char digits[kDigitsRoom];
    int count = 0;
    std::uint64_t rest = magnitude;
    const auto divisor = static_cast<std::uint64_t>(base);
    while (count == 0 || rest != 0 || count < minimum) {
        // Letters have no zero, so each place after the first takes one off before dividing. 27
        // gives 27 % 26 = 1, a 'B', and leaves 1; that drops to 0 and gives 'A', so the text is
        // "AB". Without the decrement it would be "BB".
        if (letters && count > 0 && rest != 0) {
            --rest;
        }
        const auto digit = static_cast<int>(rest % divisor);
        rest /= divisor;
        if (letters) {
            digits[count++] = static_cast<char>('A' + digit);
        } else {
            digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        }
    }
    int n = 0;
    if (negative) {
        out[n++] = '-';
    }
    for (int i = count - 1; i >= 0; --i) {
        out[n++] = digits[i];
    }
    return n;
}

// Digits read by the integer reader: the value (wrapping on overflow), where reading stopped, the base that the
// prefix chose and, in base 10, the digits themselves so that a long number keeps its exact value.
struct DigitRun {
    std::uint64_t value = 0;
    const char* end = nullptr;
    unsigned base = 10;
    std::string digits;
};

// Reads up to the first character whose value does not fit the base, passing over each skip
// character. Null or empty text gives value 0 with end equal to text, so after a non-null text the
// caller can look at *end. keepDigits copies base 10 digits only; the other bases have just the
// wrapped value.
DigitRun ReadDigits(const char* text, char skip, bool keepDigits) {
    DigitRun run;
    run.end = text;
    if (!text || !*text) {
        return run;
    }
    const char* p = text;
    // Each further index is read only when the one before it was not the terminator, so a short
    // text is not overrun.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'b')) {
        run.base = p[1] == 'x' ? 16 : 2;
        p += 2;
    } else if (p[1] == '0' && (p[2] == 'x' || p[2] == 'b')) {
        // A prefix may also follow one leading character, which is passed over without any effect:
        // "-0x1F" gives 31.
        run.base = p[2] == 'x' ? 16 : 2;
        p += 3;
    }
    for (; *p != 0; ++p) {
        if (*p == skip) {
            continue;
        }
        const int byte = static_cast<unsigned char>(*p);
        int digit = 0;
        if (byte >= '0' && byte <= '9') {
            digit = byte - '0';
        } else {
            const int lower = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
            digit = lower - 'a' + 10;
        }
        // In base 10 the letter 'e' has the value 14 and ends the run, which leaves end on an
        // exponent; in base 16 it is an ordinary digit.
        if (digit < 0 || digit >= static_cast<int>(run.base)) {
            break;
        }
        run.value = run.value * run.base + static_cast<unsigned>(digit);
        if (keepDigits && run.base == 10) {
            run.digits.push_back(*p);
        }
    }
    run.end = p;
    return run;
}

// The exact decimal digits.fraction × 10^exponent10 as the nearest double, whatever the number of digits.
double DecimalToDouble(const std::string& integerDigits, const std::string& fractionDigits, long long exponent10) {
    std::string text = integerDigits.empty() ? std::string("0") : integerDigits;
    if (!fractionDigits.empty()) {
        text += '.';
        text += fractionDigits;
    }
    if (exponent10 != 0) {
        text += 'e';
        text += std::to_string(exponent10);
    }
    double value = 0;
    // from_chars ignores the locale, so the '.' built above always fits; on a range error it
    // leaves value untouched.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc::result_out_of_range) {
        return value;
    }
    // Out of range: far above the largest double or below the smallest one.
    const size_t firstSignificant = integerDigits.find_first_not_of('0');
    // The magnitude is the power of ten just above the first significant digit: "123" gives 3, a
    // fraction "001" gives -2. LLONG_MIN / 2 stands for zeros alone and leaves room to add the
    // exponent without overflow.
    long long magnitude = 0;
    if (firstSignificant != std::string::npos) {
        magnitude = static_cast<long long>(integerDigits.size() - firstSignificant);
    } else {
        const size_t firstFraction = fractionDigits.find_first_not_of('0');
        magnitude = firstFraction == std::string::npos ? LLONG_MIN / 2 : -static_cast<long long>(firstFraction);
    }
    // "1" with exponent 400 gives 401, so infinity; with exponent -400 it gives -399, so 0.
    return magnitude + exponent10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// One number of the chain "mantissa e mantissa e ...": each one's exponent is the value of the next.
struct Mantissa {
    // Tells MantissaValue where the number is: in the digit strings when true, in value when a 0x
    // or 0b prefix was met.
    bool decimal = true;
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    long double value = 0;
    // Points into the caller's text just after the 'e'; null ends the chain.
    const char* exponentText = nullptr;
};

// lastMark is the last '.' or ',' of the whole text (null when there is none); length counts from text.
Mantissa ReadMantissa(const char* text, size_t length, const char* lastMark, bool pointIsThousands) {
    char thousands = pointIsThousands ? '.' : ',';
    const char* firstMark = nullptr;
    // lastMark belongs to the whole text and may lie before an exponent part. The test also
    // guarantees that the search below meets a mark before the text ends.
    if (lastMark && lastMark >= text) {
        firstMark = text;
        while (*firstMark != '.' && *firstMark != ',') {
            ++firstMark;
        }
        // Two different marks settle the question: in "1.234,5" the first one groups thousands and
        // the last is the decimal mark.
        if (*firstMark != *lastMark) {
            thousands = *firstMark;
        } else if ((length - static_cast<size_t>(lastMark - text) - 1) % 3 != 0) {
            // A mark not followed by a multiple of three characters is taken as the decimal one,
            // so "1,25" reads as 1.25. Otherwise the preference decides: "1,234" is 1234, or 1.234
            // with pointIsThousands. The count runs to the end of the text, exponent included.
            thousands = *lastMark == '.' ? ',' : '.';
        }
    }
    Mantissa mantissa;
    const char* p = text;
    if (*p == '-') {
        mantissa.negative = true;
        ++p;
    }
    DigitRun integer = ReadDigits(p, thousands, true);
    mantissa.decimal = integer.base == 10;
    mantissa.integerDigits = std::move(integer.digits);
    mantissa.value = static_cast<long double>(integer.value);
    if (mantissa.decimal && (*integer.end == 'E' || *integer.end == 'e')) {
        mantissa.exponentText = integer.end + 1;
    } else if (*integer.end == '.' || *integer.end == ',') {
        const char* fractionStart = integer.end + 1;
        DigitRun fraction = ReadDigits(fractionStart, kSkipNothing, true);
        const long d = fraction.end - fractionStart;
        if (fraction.base != 10) {
            mantissa.decimal = false;
        }
        mantissa.fractionDigits = std::move(fraction.digits);
        // The fraction was read as an integer, so it is scaled by its length: "25" gives 25 / 100
        // = 0.25.
        if (d > 0) {
            mantissa.value += static_cast<long double>(fraction.value) / std::pow(10.0L, static_cast<long double>(d));
        }
        if (*fraction.end == 'E' || *fraction.end == 'e') {
            mantissa.exponentText = fraction.end + 1;
        }
    }
    return mantissa;
}

// A long double beyond the double range becomes an infinity rather than an undefined conversion.
double NarrowToDouble(long double value) {
    if (std::fabs(value) > std::numeric_limits<double>::max()) {
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        return std::signbit(value) ? -kInfinity : kInfinity;
    }
    return static_cast<double>(value);
}

// Gives mantissa × 10^exponent with its sign. A whole exponent of moderate size joins the decimal
// text and is rounded once with it; a fractional or huge one, or a mantissa with a prefix, is
// multiplied by a long double power. "0x10.5e2" takes the second way: 16.5 × 100 = 1650.
double MantissaValue(const Mantissa& mantissa, double exponent) {
    constexpr double kLargestExactExponent = 100000;
    double value = 0;
    // These tests also keep the cast to long long defined, since an infinity or a NaN fails one of
    // them.
    if (mantissa.decimal && exponent == std::trunc(exponent) && std::fabs(exponent) <= kLargestExactExponent) {
        value = DecimalToDouble(mantissa.integerDigits, mantissa.fractionDigits, static_cast<long long>(exponent));
    } else {
        long double scaled = mantissa.decimal ? DecimalToDouble(mantissa.integerDigits, mantissa.fractionDigits, 0)
                                              : mantissa.value;
        if (exponent != 0) {
            scaled *= std::pow(10.0L, static_cast<long double>(exponent));
        }
        value = NarrowToDouble(scaled);
    }
    return mantissa.negative ? -value : value;
}

// Digits are not checked against the base, and a minus anywhere negates the result. The base is
// checked before the text, so a bad one throws even for empty text. The result is a 64-bit pattern
// that the typed wrappers cast: "-1" becomes all ones, which a signed type reads as -1.
std::uint64_t ParseBase(const char* text, int n, int base, bool letters) {
    if (base <= 0) {
        ThrowRuntimeError("Base>0");
    }
    if (!text || n <= 0) {
        return 0;
    }
    bool negative = false;
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i) {
        const int byte = static_cast<unsigned char>(text[i]);
        if (byte == '-') {
            negative = true;
            continue;
        }
        int digit = 0;
        if (letters) {
            digit = byte - 'A';
        } else {
            // 55 is 'A' - 10, so 'A' to 'Z' count as 10 to 35.
            digit = byte > '9' ? byte - 55 : byte - '0';
        }
        // Unsigned arithmetic wraps, so any byte and any length give a defined value.
        value = value * static_cast<unsigned>(base) + static_cast<std::uint64_t>(static_cast<std::int64_t>(digit));
        // Reverses the decrement in WriteDigits: each letter but the last adds one. "AB" goes 0 +
        // 1 = 1, then 1 × 26 + 1 = 27.
        if (letters && i < n - 1) {
            value += 1;
        }
    }
    return negative ? 0 - value : value;
}

// The leading decimal integer of a text: blanks, an optional sign, digits; held within the int range.
int LeadingInteger(const char* text) {
    if (!text) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Holding the running value at INT_MAX + 1 keeps the product within long long and still
        // lets "-2147483648" through exactly; "99999999999" ends as 2147483647.
        value = std::min<long long>(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// A value beyond 64 bits wraps. end, when given, receives the place where reading stopped, or null
// for a null text.
std::uint64_t clsString::ParseUInt64(const char* text, const char** end, char skip) {
    const DigitRun run = ReadDigits(text, skip, false);
    if (end) {
        *end = run.end;
    }
    return run.value;
}

// Null gives 0. The last mark is looked up once for the whole text, because ReadMantissa compares
// it with the first one to tell thousands from decimals.
double clsString::ParseDouble(const char* text, bool pointIsThousands) {
    if (!text) {
        return 0;
    }
    const size_t length = std::strlen(text);
    const char* lastMark = nullptr;
    for (size_t i = length; i > 0; --i) {
        if (text[i - 1] == '.' || text[i - 1] == ',') {
            lastMark = text + i - 1;
            break;
        }
    }
    // An exponent is itself a number with its own exponent: read the chain first, then fold it from the end.
    Mantissa first = ReadMantissa(text, length, lastMark, pointIsThousands);
    if (!first.exponentText) {
        return MantissaValue(first, 0);
    }
    std::vector<Mantissa> chain;
    chain.push_back(std::move(first));
    // exponentText points into text, not into a Mantissa, so it stays valid when the vector grows.
    // An 'e' with nothing behind it adds a part worth 0, so "5e" reads as 5.
    for (const char* part = chain.back().exponentText; part; part = chain.back().exponentText) {
        chain.push_back(ReadMantissa(part, length - static_cast<size_t>(part - text), lastMark, false));
    }
    double exponent = 0;
    // Each value becomes the exponent of the one before it: "1e2e1" gives 1, then 2 × 10^1 = 20,
    // then 1 × 10^20.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        exponent = MantissaValue(*it, exponent);
    }
    return exponent;
}

// The default answers for a missing buffer or a text of blanks alone; other text goes to
// ParseDouble, even when it holds no number.
double clsString::ToDouble(double defaultValue, bool pointIsThousands) const {
    if (!buffer_) {
        return defaultValue;
    }
    const char* text = buffer_.get();
    while (*text == ' ') {
        ++text;
    }
    return *text == 0 ? defaultValue : ParseDouble(text, pointIsThousands);
}

// One leading minus is dropped, so "-12" gives 12; ToInt64 relies on this and puts the sign back
// itself.
std::uint64_t clsString::ToUInt64(std::uint64_t defaultValue) const {
    if (!buffer_) {
        return defaultValue;
    }
    const char* text = buffer_.get();
    if (*text == '-') {
        ++text;
    }
    while (*text == ' ') {
        ++text;
    }
    return *text == 0 ? defaultValue : ParseUInt64(text, nullptr, kSkipNothing);
}

// The digits are negated as unsigned, so the lowest 64-bit value is reached without signed
// overflow. The default covers a missing buffer only; a blank text gives 0.
std::int64_t clsString::ToInt64(std::int64_t defaultValue) const {
    if (!buffer_) {
        return defaultValue;
    }
    if (buffer_[0] == '-') {
        return static_cast<std::int64_t>(0 - ToUInt64(0));
    }
    return static_cast<std::int64_t>(ToUInt64(0));
}

// Keeps the low 32 bits; the step through unsigned carries a negative number over as its two's
// complement pattern.
int clsString::ParseIntBase(const char* text, int n, int base, bool letters) {
    return static_cast<int>(static_cast<unsigned>(ParseBase(text, n, base, letters)));
}

unsigned clsString::ParseUIntBase(const char* text, int n, int base, bool letters) {
    return static_cast<unsigned>(ParseBase(text, n, base, letters));
}

std::int64_t clsString::ParseInt64Base(const char* text, int n, int base, bool letters) {
    return static_cast<std::int64_t>(ParseBase(text, n, base, letters));
}

std::uint64_t clsString::ParseUInt64Base(const char* text, int n, int base, bool letters) {
    return ParseBase(text, n, base, letters);
}

// Without a buffer the length is passed as 0, and ParseBase answers 0 once it has checked the
// base.
int clsString::ToIntBase(int base, bool letters) const {
    return ParseIntBase(buffer_.get(), buffer_ ? length_ : 0, base, letters);
}

unsigned clsString::ToUIntBase(int base, bool letters) const {
    return ParseUIntBase(buffer_.get(), buffer_ ? length_ : 0, base, letters);
}

std::int64_t clsString::ToInt64Base(int base, bool letters) const {
    return ParseInt64Base(buffer_.get(), buffer_ ? length_ : 0, base, letters);
}

std::uint64_t clsString::ToUInt64Base(int base, bool letters) const {
    return ParseUInt64Base(buffer_.get(), buffer_ ? length_ : 0, base, letters);
}

// Splits "$AB$12" into row 12, column 28 and flags 3: 2 for a dollar before the letters plus 1 for
// one before the digits. An absent part leaves its number at 0, and both outputs are set even when
// the text is empty.
int clsString::ParseCellReference(int& row, int& column) const {
    row = 0;
    column = 0;
    if (!buffer_ || length_ == 0) {
        return 0;
    }
    const char* text = buffer_.get();
    int flags = 0;
    int start = 0;
    if (text[0] == '$') {
        flags |= 2;
        start = 1;
    }
    int firstDigit = start;
    while (firstDigit < length_ && !(text[firstDigit] >= '0' && text[firstDigit] <= '9')) {
        ++firstDigit;
    }
    int lettersEnd = firstDigit;
    // The first test keeps the opening dollar of "$12" from counting a second time as the row's.
    if (lettersEnd > start && text[lettersEnd - 1] == '$') {
        flags |= 1;
        --lettersEnd;
    }
    if (lettersEnd > start) {
        // Letter digits count from A = 0; wrapping keeps an absurdly long column name defined.
        column = static_cast<int>(ParseUIntBase(text + start, lettersEnd - start, 26, true) + 1U);
    }
    row = ParseIntBase(text + firstDigit, length_ - firstDigit, 10, false);
    return flags;
}

// The first character alone decides, so "No", "false" and "0.5" are false, and so is a text that
// starts with a blank.
bool clsString::ToBool(bool defaultValue) const {
    if (!buffer_ || length_ == 0) {
        return defaultValue;
    }
    switch (buffer_[0]) {
    case ' ':
    case '0':
    case 'F':
    case 'N':
    case 'f':
    case 'n':
        return false;
    default:
        return true;
    }
}

clsString& clsString::AssignInt(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Assign(static_cast<int>(end - digits), digits, 0);
}

// A precision of -1 writes ten decimals and trims the zeros at the end; any other keeps its
// decimals. With -1 and grouping, 1234567.5 gives "1,234,567.5", or "1.234.567,5" when comma is
// set.
clsString& clsString::AssignDouble(double value, int precision, bool comma, bool grouping) {
    // Negative precisions other than -1 mean the default six decimals, as in formatted output.
    const int decimals = precision == -1 ? 10 : (precision < 0 ? 6 : precision);
    char work[512];
    const auto [end, error] = std::to_chars(work, work + sizeof work, value, std::chars_format::fixed, decimals);
    // The largest double has 309 digits before the point, so 512 bytes run out only at a high
    // precision; the text then becomes "0".
    size_t size = error == std::errc{} ? static_cast<size_t>(end - work) : 0;
    if (size == 0) {
        work[size++] = '0';
    }
    const char decimalMark = comma ? ',' : '.';
    const char* point = static_cast<const char*>(std::memchr(work, '.', size));
    size_t mark = point ? static_cast<size_t>(point - work) : std::string::npos;
    if (comma && mark != std::string::npos) {
        work[mark] = ',';
    }
    if (precision == -1 && mark != std::string::npos) {
        size_t lastKept = size - 1;
        // The loop needs no bound, as it stops at the mark at the latest. "2.5000000000" becomes
        // "2.5", while "3.0000000000" loses its mark too and becomes "3".
        while (work[lastKept] == '0') {
            --lastKept;
        }
        size = lastKept == mark ? mark : lastKept + 1;
        if (size <= mark) {
            mark = std::string::npos;
        }
    }
    if (grouping) {
        const size_t first = size > 0 && work[0] == '-' ? 1 : 0;
        const size_t integerEnd = mark == std::string::npos ? size : mark;
        if (integerEnd > first + 3) {
            std::string grouped(work, first);
            const char thousands = decimalMark == ',' ? '.' : ',';
            for (size_t i = first; i < integerEnd; ++i) {
                if (i > first && (integerEnd - i) % 3 == 0) {
                    grouped.push_back(thousands);
                }
                grouped.push_back(work[i]);
            }
            grouped.append(work + integerEnd, size - integerEnd);
            return Assign(static_cast<int>(grouped.size()), grouped.data(), 0);
        }
    }
    return Assign(static_cast<int>(size), work, 0);
}

clsString& clsString::AssignDoubleDefault(const double& value) {
    return AssignDouble(value, -1, false, false);
}

clsString clsString::FormatDouble(double value, int precision, bool grouping) {
    clsString result;
    result.AssignDouble(value, precision, true, grouping);
    return result;
}

// Fills a row of zeros from the right, so a short width keeps the low digits: 0x1234 with width 2
// gives "34". A width of 0 or less means 8. Trimming takes every leading zero, so a value of 0
// ends as an empty text.
clsString& clsString::AssignHex(unsigned value, bool trimZeros, int width) {
    const int digits = width <= 0 ? 8 : std::min(width, INT_MAX / 2);
    std::string text(static_cast<size_t>(digits), '0');
    unsigned rest = value;
    for (int i = digits - 1; i >= 0 && rest != 0; --i) {
        text[static_cast<size_t>(i)] = hex::kUpperDigits[rest & 15U];
        rest >>= 4;
    }
    if (trimZeros) {
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    }
    return Assign(static_cast<int>(text.size()), text.data(), 0);
}

clsString& clsString::AssignNumber(int value, int base, int width, bool letters) {
    return AssignInt64(value, base, width, letters);
}

// The fraction is dropped toward zero, so -2.9 is written as -2. The limit 2^63 is exact as a
// double, while the largest 64-bit integer is not; hence >= above, but < below, where -2^63 itself
// still fits.
clsString& clsString::AssignTruncated(double value, int base, int width, bool letters) {
    // Values outside the 64-bit range stop at its ends; not-a-number counts as 0.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    std::int64_t truncated = 0;
    if (std::isnan(value)) {
        truncated = 0;
    } else if (value >= kTwoTo63) {
        truncated = std::numeric_limits<std::int64_t>::max();
    } else if (value < -kTwoTo63) {
        truncated = std::numeric_limits<std::int64_t>::min();
    } else {
        truncated = static_cast<std::int64_t>(value);
    }
    return AssignInt64(truncated, base, width, letters);
}

clsString& clsString::AssignInt64(std::int64_t value, int base, int width, bool letters) {
    const bool negative = value < 0;
    // Negating as unsigned gives the lowest value its magnitude of 2^63, which a signed negation
    // could not hold.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return AssignDigits(magnitude, negative, base, width, letters);
}

clsString& clsString::AssignDigits(std::uint64_t magnitude, bool negative, int base, int width, bool letters) {
    char text[kDigitsRoom];
    return Assign(WriteDigits(text, magnitude, negative, base, width, letters), text, 0);
}

// Columns count from 1 but letters from A = 0, so 28 becomes 27 and then "AB". Widening before the
// subtraction keeps the lowest int from overflowing.
clsString& clsString::AssignColumnLetters(int column) {
    return AssignInt64(static_cast<std::int64_t>(column) - 1, 26, 0, true);
}

// Takes the flags as ParseCellReference returns them: row 12, column 28 and flags 3 give "$AB$12"
// again.
clsString& clsString::AssignCellReference(int row, int column, int flags) {
    // Built on the stack: sheets name every cell this way.
    char text[kDigitsRoom + 16];
    int n = 0;
    if ((flags & 2) != 0) {
        text[n++] = '$';
    }
    const std::int64_t letters = std::int64_t{column} - 1;
    const auto magnitude = static_cast<std::uint64_t>(letters < 0 ? -letters : letters);
    n += WriteDigits(text + n, magnitude, letters < 0, 26, 0, true);
    if ((flags & 1) != 0) {
        text[n++] = '$';
    }
    n = static_cast<int>(std::to_chars(text + n, text + sizeof text, row).ptr - text);
    return Assign(n, text, 0);
}

// LeadingInteger stops at the int range, and the cast then keeps the low 16 bits: "70000" gives
// 4464.
void clsString::GetShort(short& value) const {
    value = static_cast<short>(buffer_ ? LeadingInteger(buffer_.get()) : 0);
}

void clsString::GetInt(int& value) const {
    value = buffer_ ? LeadingInteger(buffer_.get()) : 0;
}

void clsString::GetFirstChar(char& value) const {
    value = buffer_ ? buffer_[0] : 0;
}

void clsString::GetBool(bool& value) const {
    value = ToBool(false);
}

// Goes through ParseBase, so no 0x prefix is recognised and a long number wraps, where GetInt
// stops at the end of its range.
void clsString::GetInt64(std::int64_t& value) const {
    value = static_cast<std::int64_t>(ToUInt64Base(10, false));
}

void clsString::GetFloat(float& value) const {
    const double wide = ToDouble(0, false);
    // A double beyond the float range becomes an infinity rather than an undefined conversion.
    if (std::fabs(wide) > std::numeric_limits<float>::max()) {
        value = std::signbit(wide) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return;
    }
    value = static_cast<float>(wide);
}

void clsString::GetDouble(double& value) const {
    value = ToDouble(0, false);
}

} // namespace vornbase
