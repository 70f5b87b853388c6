/*
 * Pins how clsString turns text into numbers and numbers into text: integers in several bases,
 * decimals with either separator, yes/no words and spreadsheet cell references. Most tests walk a
 * table of inputs and expected results, passing the input as the failure message so that a broken
 * row can be found. Writers are compared through RawBytes, which trusts the stored length instead
 * of looking for a zero byte. The tests share no data, but one changes the process-wide locale and
 * has to put it back.
 */
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using namespace vornbase;

namespace {

// Takes exactly Length() bytes, so a wrong length or a stray zero byte shows up as a difference. A
// text without a buffer becomes an empty string, because std::string must not be built from a null
// pointer.
std::string RawBytes(const clsString& text) {
    return text.Buffer() ? std::string(text.Buffer(), static_cast<size_t>(text.Length())) : std::string();
}

} // namespace

TEST(StringNumber, ParseUInt64Table) {
    struct Row {
        const char* text;
        char skip;
        std::uint64_t expected;
        int stop;
    };
    // The stop column is the offset of the first character not consumed. With '.' as the skip
    // character "1.234.567" is read through to offset 9, while with '\xFF' the text "1.234" ends
    // at the point, offset 1. "0xfg" takes the digit f and stops at g, offset 3. The value wraps
    // modulo 2^64, so 18446744073709551617, which is 2^64 + 1, gives 1 with all 20 digits
    // consumed.
    const Row rows[] = {
        {"0x1F", '\xFF', 31, 4},
        {"0b101", '\xFF', 5, 5},
        {"12abc", '\xFF', 12, 2},
        {"x0x10", '\xFF', 16, 5},
        {"1.234.567", '.', 1234567, 9},
        {"1.234", '\xFF', 1, 1},
        {"", '\xFF', 0, 0},
        {"-5", '\xFF', 0, 0},
        {"0xfg", '\xFF', 15, 3},
        {"18446744073709551617", '\xFF', 1, 20},
    };
    for (const Row& row : rows) {
        const char* end = nullptr;
        EXPECT_EQ(clsString::ParseUInt64(row.text, &end, row.skip), row.expected) << row.text;
        EXPECT_EQ(end - row.text, row.stop) << row.text;
    }
    // Both the text and the end pointer may be null; the result is then 0.
    EXPECT_EQ(clsString::ParseUInt64(nullptr, nullptr, '\xFF'), 0U);
}

TEST(StringNumber, ToDoubleTable) {
    struct Row {
        const char* text;
        bool pointIsThousands;
        double expected;
    };
    // A lone comma followed by three digits groups thousands, so "1,500" is 1500, but "1,5" is
    // 1.5; with pointIsThousands set, "1,500" becomes 1.5. When both separators occur, as in
    // "-1.234,5", the later one is the decimal mark under either setting. With pointIsThousands
    // the point in "1.5e2" is dropped, leaving 15e2 = 1500. An exponent may carry its own
    // exponent: "1.0e1.0e1" raises ten to 1.0e1 = 10 and gives 1e10.
    const Row rows[] = {
        {"  -1.234,5", false, -1234.5},
        {"  -1.234,5", true, -1234.5},
        {"1,234.56", false, 1234.56},
        {"1.234,56", true, 1234.56},
        {"0,25", false, 0.25},
        {"1,500", false, 1500},
        {"1,500", true, 1.5},
        {"1.500", true, 1500},
        {"1.500", false, 1.5},
        {"1,5", false, 1.5},
        {"1.5", true, 1.5},
        {"12.345.678", true, 12345678},
        {"1.5e2", false, 150},
        {"1.5e2", true, 1500},
        {"1.5E-3", false, 0.0015},
        {"2e2", false, 200},
        {"1e3", false, 1000},
        {"-1e3", true, -1000},
        {"12E-2 kg", false, 0.12},
        {"5EUR", false, 5},
        {"1.0e1.0e1", false, 1e10},
        {"0x10", false, 16},
        {"12 kg", false, 12},
        {"abc", false, 0},
        {"0.1", false, 0.1},
        {"123456789012345678901234567890", false, 1.2345678901234568e29},
        {"0.1234567890123456789012345", false, 0.12345678901234568},
        {"1.5e999", false, std::numeric_limits<double>::infinity()},
        {"1.5e-999", false, 0},
    };
    for (const Row& row : rows) {
        const clsString text(row.text);
        // No row expects the default of -7, so a reader that wrongly falls back to it fails. That
        // is how "abc" is shown to read as 0 and not as the default.
        EXPECT_DOUBLE_EQ(text.ToDouble(-7, row.pointIsThousands), row.expected)
            << row.text << (row.pointIsThousands ? " point is thousands" : "");
    }
}

// Blanks alone count as nothing and give the default, unlike "abc" above. The static ParseDouble
// is called without a default here and returns 0 for null.
TEST(StringNumber, ToDoubleOfNothingGivesTheDefault) {
    EXPECT_EQ(clsString().ToDouble(3.5), 3.5);
    EXPECT_EQ(clsString("").ToDouble(3.5), 3.5);
    EXPECT_EQ(clsString("   ").ToDouble(3.5), 3.5);
    EXPECT_EQ(clsString::ParseDouble(nullptr), 0);
}

TEST(StringNumber, NumbersIgnoreTheUserLocale) {
    // The name is copied into a std::string because later setlocale calls may overwrite the
    // storage behind the returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // In these locales the C library expects a decimal comma, so a reader resting on strtod would
    // stop at the point and return 2.
    EXPECT_EQ(clsString("2.5").ToDouble(), 2.5);
    clsString text;
    EXPECT_EQ(RawBytes(text.AssignDouble(2.5)), "2.5");
    // The locale belongs to the whole process, so tests that run later in it would otherwise
    // inherit the comma.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(StringNumber, ALongNumberTextIsReadWhole) {
    // 5000 nines exceed the range of double and give infinity; the fraction below has its only
    // nonzero digit after 5000 zeros and underflows to 0.
    const clsString digits(std::string(5000, '9').c_str());
    EXPECT_EQ(digits.ToDouble(), std::numeric_limits<double>::infinity());
    const clsString fraction(("0." + std::string(5000, '0') + "1").c_str());
    EXPECT_EQ(fraction.ToDouble(), 0);
    // Builds "1.0e1.0e1..." with 20000 exponents, each inside the one before. A reader that called
    // itself for each exponent would nest that deep and could exhaust the stack. The value is left
    // open except that it must not be NaN.
    std::string chain = "1";
    for (int i = 0; i < 20000; ++i) {
        chain += ".0e1";
    }
    EXPECT_FALSE(std::isnan(clsString(chain.c_str()).ToDouble()));
}

TEST(StringNumber, IntegerReadersTable) {
    struct Row {
        const char* text;
        std::int64_t toInt64;
        std::uint64_t toUInt64;
    };
    // ToUInt64 drops the sign, so "-42" gives 42 instead of wrapping. ToInt64 accepts a blank
    // between the sign and the digit. Text without digits gives 0, while an empty one gives the
    // default of 9.
    const Row rows[] = {
        {"-42", -42, 42},
        {"42", 42, 42},
        {"- 7", -7, 7},
        {"0x1F", 31, 31},
        {"", 9, 9},
        {"x", 0, 0},
    };
    for (const Row& row : rows) {
        const clsString text(row.text);
        EXPECT_EQ(text.ToInt64(9), row.toInt64) << row.text;
        EXPECT_EQ(text.ToUInt64(9), row.toUInt64) << row.text;
    }
    // A text cut to length 0 reads as 0, whereas one built from "" took the default of 9 in the
    // table. The two kinds of empty text are not interchangeable for these readers.
    clsString emptyWithBuffer("x");
    emptyWithBuffer.Truncate(0);
    EXPECT_EQ(emptyWithBuffer.ToInt64(9), 0);
    EXPECT_EQ(emptyWithBuffer.ToUInt64(9), 9U);
}

TEST(StringNumber, ParseIntBaseTable) {
    struct Row {
        const char* text;
        int base;
        bool letters;
        std::int64_t expected;
    };
    // Lowercase digits are not folded: 'f' counts as 'f' - 'A' + 10 = 47, so "ff" is 47 * 16 + 47
    // = 799, against 255 for "FF". A minus sign counts even between digits, hence "1-0" is -10. In
    // letter mode A is 0 and Z is 25, but a letter before the last weighs one more, which makes
    // "AA" 1 * 26 + 0 = 26, directly after "Z".
    const Row rows[] = {
        {"ff", 16, false, 799},
        {"FF", 16, false, 255},
        {"1-0", 10, false, -10},
        {"A", 26, true, 0},
        {"Z", 26, true, 25},
        {"AA", 26, true, 26},
        {"AB", 26, true, 27},
        {"777", 8, false, 511},
        {"", 10, false, 0},
    };
    for (const Row& row : rows) {
        const int n = static_cast<int>(std::char_traits<char>::length(row.text));
        EXPECT_EQ(clsString::ParseInt64Base(row.text, n, row.base, row.letters), row.expected) << row.text;
        EXPECT_EQ(clsString::ParseIntBase(row.text, n, row.base, row.letters), static_cast<int>(row.expected))
            << row.text;
        EXPECT_EQ(clsString(row.text).ToInt64Base(row.base, row.letters), row.expected) << row.text;
    }
    // The given length limits the read, so only the "1" of "12" is used. The unsigned reader wraps
    // -1 to the largest 32-bit value, and a null text gives 0 even with a length of 5.
    EXPECT_EQ(clsString::ParseIntBase("12", 1, 10), 1);
    EXPECT_EQ(clsString::ParseUIntBase("-1", 2, 10), 0xFFFFFFFFU);
    EXPECT_EQ(clsString::ParseUInt64Base(nullptr, 5, 10), 0U);
}

TEST(StringNumber, ABaseBelowOneIsAProgrammingError) {
    // The exception is caught by hand because its message is checked too, which EXPECT_THROW
    // cannot do.
    try {
        clsString::ParseIntBase("1", 1, 0);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Base>0");
    }
    clsString text;
    // Writing needs a base of at least 2: in base 1 repeated division would never make the value
    // smaller.
    EXPECT_THROW(text.AssignNumber(5, 1), std::runtime_error);
}

TEST(StringNumber, AnOverlongIntegerWrapsWithoutFault) {
    const std::string digits(100, '9');
    EXPECT_NO_THROW(clsString::ParseIntBase(digits.c_str(), 100, 10));
    EXPECT_NO_THROW(clsString::ParseInt64Base(digits.c_str(), 100, 36));
    // The value of small is not checked; the call only has to come back. GetInt, in contrast, is
    // pinned to the largest int for the same hundred digits.
    short small = 0;
    clsString(digits.c_str()).GetShort(small);
    int value = 0;
    clsString(digits.c_str()).GetInt(value);
    EXPECT_EQ(value, 2147483647);
}

TEST(StringNumber, AssignDoubleTable) {
    struct Row {
        double value;
        int precision;
        bool comma;
        bool grouping;
        const char* expected;
    };
    // A precision of -1 writes up to ten decimals without trailing zeros, so 1.0 / 3 has ten
    // threes and 5 has no separator. The comma flag picks the decimal mark, and grouping then uses
    // the other one. Grouping counts digits and not the sign, so -123.456 becomes "-123,46" with
    // nothing after the minus.
    const Row rows[] = {
        {1234567.891, 2, true, true, "1.234.567,89"},
        {1234567.891, 2, false, true, "1,234,567.89"},
        {-1234567.891, 2, true, true, "-1.234.567,89"},
        {2.5, -1, false, false, "2.5"},
        {5, -1, false, false, "5"},
        {1.0 / 3, -1, false, false, "0.3333333333"},
        {100, -1, true, false, "100"},
        {0.5, -1, true, false, "0,5"},
        {123, 0, false, true, "123"},
        {1234, 0, false, true, "1,234"},
        {-123.456, 2, true, true, "-123,46"},
        {1e22, 0, true, true, "10.000.000.000.000.000.000.000"},
        {1e300, 300, false, false, "0"},
    };
    for (const Row& row : rows) {
        clsString text;
        EXPECT_EQ(RawBytes(text.AssignDouble(row.value, row.precision, row.comma, row.grouping)), row.expected)
            << row.value << " precision " << row.precision;
    }
    clsString text;
    EXPECT_EQ(RawBytes(text.AssignDoubleDefault(0.25)), "0.25");
    EXPECT_EQ(RawBytes(clsString::FormatDouble(1234.5, 2, true)), "1.234,50");
}

TEST(StringNumber, IntegerWritersTable) {
    struct Row {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, which lets one table hold
        // calls with different signatures. Each runs in the loop below, where the row name labels
        // a failure.
        clsString (*write)();
        const char* expected;
    };
    // AssignHex keeps the low digits when the width is too small, so 0x12345 at width 2 is "45",
    // and width 0 means eight digits. The width of AssignDigits excludes the sign, giving "-005".
    // Columns count from 1 without a zero digit: 703 follows "ZZ" (702) as "AAA". In cell
    // references flag 1 puts the dollar sign before the row and flag 2 before the column. Column 0
    // is index -1, written as a minus and B, since A stands for 0.
    const Row rows[] = {
        {"AssignInt", [] { return clsString().AssignInt(-2147483647 - 1); }, "-2147483648"},
        {"AssignHex width", [] { return clsString().AssignHex(255, false, 4); }, "00FF"},
        {"AssignHex trimmed", [] { return clsString().AssignHex(255, true, 4); }, "FF"},
        {"AssignHex zero trimmed", [] { return clsString().AssignHex(0, true, 0); }, ""},
        {"AssignHex default width", [] { return clsString().AssignHex(0xABCU, false, 0); }, "00000ABC"},
        {"AssignHex loses high digits", [] { return clsString().AssignHex(0x12345U, false, 2); }, "45"},
        {"AssignDigits width", [] { return clsString().AssignDigits(5, false, 10, 3, false); }, "005"},
        {"AssignDigits negative", [] { return clsString().AssignDigits(5, true, 10, 3, false); }, "-005"},
        {"AssignNumber base 16", [] { return clsString().AssignNumber(-255, 16); }, "-FF"},
        {"AssignNumber base 2", [] { return clsString().AssignNumber(5, 2, 8); }, "00000101"},
        {"AssignInt64 smallest", [] { return clsString().AssignInt64(INT64_MIN); }, "-9223372036854775808"},
        {"AssignTruncated", [] { return clsString().AssignTruncated(-12.9); }, "-12"},
        {"AssignTruncated too large", [] { return clsString().AssignTruncated(1e30); }, "9223372036854775807"},
        {"AssignTruncated not a number", [] { return clsString().AssignTruncated(std::nan("")); }, "0"},
        {"column 1", [] { return clsString().AssignColumnLetters(1); }, "A"},
        {"column 26", [] { return clsString().AssignColumnLetters(26); }, "Z"},
        {"column 27", [] { return clsString().AssignColumnLetters(27); }, "AA"},
        {"column 52", [] { return clsString().AssignColumnLetters(52); }, "AZ"},
        {"column 53", [] { return clsString().AssignColumnLetters(53); }, "BA"},
        {"column 702", [] { return clsString().AssignColumnLetters(702); }, "ZZ"},
        {"column 703", [] { return clsString().AssignColumnLetters(703); }, "AAA"},
        {"cell absolute", [] { return clsString().AssignCellReference(1, 1, 3); }, "$A$1"},
        {"cell column absolute", [] { return clsString().AssignCellReference(12, 28, 2); }, "$AB12"},
        {"cell relative", [] { return clsString().AssignCellReference(7, 3, 0); }, "C7"},
        {"cell at the last column and row", [] { return clsString().AssignCellReference(2147483647, 16384, 1); },
         "XFD$2147483647"},
        {"cell before the first row and column", [] { return clsString().AssignCellReference(-3, 0, 3); }, "$-B$-3"},
        {"cell over a longer text", [] { return clsString("$Foglio.ZZ1234567").AssignCellReference(9, 2, 0); }, "B9"},
        {"column 0", [] { return clsString().AssignColumnLetters(0); }, "-B"},
        {"AssignDigits letters width", [] { return clsString().AssignDigits(0, false, 26, 3, true); }, "AAA"},
        {"AssignDigits base 2 all bits", [] { return clsString().AssignDigits(UINT64_MAX, true, 2, 0, false); },
         "-1111111111111111111111111111111111111111111111111111111111111111"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RawBytes(row.write()), row.expected) << row.name;
}

TEST(StringNumber, ParseCellReferenceTable) {
    struct Row {
        const char* text;
        int row;
        int column;
        int flags;
    };
    // The returned flags are those AssignCellReference takes: 1 for a dollar sign before the row,
    // 2 before the column. A missing part is reported as 0, so "7" has row 7 and column 0.
    const Row rows[] = {
        {"AA10", 10, 27, 0}, {"$A$1", 1, 1, 3}, {"B12", 12, 2, 0}, {"$C5", 5, 3, 2},
        {"D$9", 9, 4, 1},    {"", 0, 0, 0},     {"7", 7, 0, 0},
    };
    for (const Row& expected : rows) {
        // Starting from -1 exposes an output left unwritten, as 0 is a legitimate result here.
        int row = -1;
        int column = -1;
        EXPECT_EQ(clsString(expected.text).ParseCellReference(row, column), expected.flags) << expected.text;
        EXPECT_EQ(row, expected.row) << expected.text;
        EXPECT_EQ(column, expected.column) << expected.text;
    }
}

TEST(StringNumber, TheLargestColumnNameWrapsInsteadOfOverflowing) {
    clsString reference;
    // Writes the letters for the zero-based index 2147483647. Read back as a one-based column that
    // is 2147483648, one more than an int holds, so it wraps to the smallest int.
    reference.AssignInt64(2147483647, 26, 0, true);
    reference.AppendText("1", 1);
    int row = 0;
    int column = 0;
    EXPECT_EQ(reference.ParseCellReference(row, column), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, -2147483647 - 1);
}

TEST(StringNumber, ToBoolTable) {
    struct Row {
        const char* text;
        bool expected;
    };
    const Row rows[] = {
        {"No", false}, {"0", false}, {" x", false}, {"falso", false}, {"F", false},
        {"Si", true},  {"1", true},  {"x", true},   {"vero", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(clsString(row.text).ToBool(!row.expected), row.expected) << row.text;
    EXPECT_TRUE(clsString().ToBool(true));
    EXPECT_TRUE(clsString("").ToBool(true));
}

TEST(StringNumber, GetIntoOutParameters) {
    short small = 0;
    // Reading passes the blank and stops at x. A short keeps the low 16 bits, so -70000 + 65536
    // leaves -4464.
    clsString(" -70000x").GetShort(small);
    EXPECT_EQ(small, static_cast<short>(-70000));
    int value = 0;
    clsString("  +12abc").GetInt(value);
    EXPECT_EQ(value, 12);
    // value still holds 12 here, so this shows that an empty text overwrites it with 0.
    clsString().GetInt(value);
    EXPECT_EQ(value, 0);
    char first = 'x';
    clsString("Q").GetFirstChar(first);
    EXPECT_EQ(first, 'Q');
    bool flag = true;
    clsString("n").GetBool(flag);
    EXPECT_FALSE(flag);
    std::int64_t wide = 0;
    clsString("-1234567890123").GetInt64(wide);
    EXPECT_EQ(wide, INT64_C(-1234567890123));
    float single = 0;
    clsString("1,500").GetFloat(single);
    EXPECT_EQ(single, 1500.0F);
    // 1.5e300 fits a double but not a float, so the narrowing has to end in infinity.
    clsString("1.5e300").GetFloat(single);
    EXPECT_EQ(single, std::numeric_limits<float>::infinity());
    double number = 0;
    clsString("0,25").GetDouble(number);
    EXPECT_EQ(number, 0.25);
}
