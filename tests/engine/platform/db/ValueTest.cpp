/*
 * Checks how texts, amounts, dates and numbers turn into one another, and how texts compare
 * without regard to case. Most tests run a table of inputs and expected results; for a refused
 * text the table tests check the returned flag and leave the output value alone. Amounts are
 * compared as whole counts of ten-thousandths, so no rounding of the test's own can hide an error.
 * The later tests go through Value, where a conversion that cannot be made throws instead of
 * returning false.
 */
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TextFold.h"
#include "engine/platform/db/Value.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(CurrencyTest, ReadsText)
{
    struct Case {
        const char* Text;
        bool Ok;
        // The amount in ten-thousandths: 12.3456 is 123456.
        std::int64_t Scaled;
    };
    // Dot and comma both mark the decimals. A fifth decimal is rounded, not refused: 1.23455 gives
    // 12346 and 0.00004 gives 0. The largest amount is INT64_MAX ten-thousandths, and one more
    // must fail rather than wrap round.
    const Case cases[] = {
        {"12.3456", true, 123456}, {"12,3456", true, 123456}, {"-0.5", true, -5000},   {"7", true, 70000},
        {"1.23455", true, 12346},  {"0.00004", true, 0},      {"abc", false, 0},       {"", false, 0},
        {"1.2.3", false, 0},       {"-", false, 0},           {"922337203685477.5807", true, INT64_MAX},
        {"922337203685477.5808", false, 0},
        {"+7", true, 70000},       {" 7 ", true, 70000},
    };
    for (const Case& c : cases) {
        Currency value;
        EXPECT_EQ(Currency::FromText(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value.Val, c.Scaled) << c.Text;
        }
    }
}

TEST(CurrencyTest, WritesShortestText)
{
    struct Case {
        std::int64_t Scaled;
        const char* Text;
    };
    // Zeros at the end are dropped, together with the point when no decimals remain, while zeros
    // after the point stay: 5 is "0.0005".
    const Case cases[] = {{123456, "12.3456"}, {123000, "12.3"}, {120000, "12"}, {-5000, "-0.5"}, {0, "0"},
                          {5, "0.0005"}};
    for (const Case& c : cases)
        EXPECT_EQ(Currency::FromScaled(c.Scaled).ToString(), c.Text);
}

// An amount goes to the double nearest it and comes back, past the counts a double holds exactly too.
TEST(CurrencyTest, GoesToTheNearestDoubleAndBack)
{
    // The first amount is past 2^53 = 9007199254740992, where a double no longer holds every whole
    // number. Turning the count itself into a double would give 10000000000000000, and dividing
    // that by 10000 would give 1000000000000 instead of 999999999999.9999.
    const struct {
        std::int64_t Scaled;
        double Nearest;
    } cases[] = {
        {9999999999999999, 999999999999.9999},     {-9999999999999999, -999999999999.9999},
        {9999999999999998, 999999999999.9998},     {999999999999999, 99999999999.9999},
        {12345, 1.2345},
        // Cents past 2^39 and figures of 15 digits, where a ten-thousandth is a few units of the last place.
        {6086241839151800, 608624183915.18},       {-8357729789005600, -835772978900.56},
        {41961242820919200, 4196124282091.92},     {559952413378078000, 55995241337807.8},
        {5497558138879999, 549755813887.9999},     {2748779069439999, 274877906943.9999},
        {-2748779069440001, -274877906944.0001},  {4007690287270665, 400769028727.0665},
    };
    for (const auto& c : cases) {
        // Compared exactly, not within a tolerance: a result one unit of the last place away
        // counts as wrong.
        EXPECT_EQ(Currency::FromScaled(c.Scaled).ToDouble(), c.Nearest) << c.Scaled;
        Currency back;
        ASSERT_TRUE(Currency::FromDouble(c.Nearest, back));
        EXPECT_EQ(back.Val, c.Scaled) << c.Scaled;
    }
}

TEST(DateTimeTest, ParsesAndFormats)
{
    struct Case {
        const char* Text;
        bool Ok;
        const char* Iso;
    };
    // With slashes the day comes first, so 05/03/2024 is the fifth of March, and the year needs
    // four digits. Missing seconds count as zero, and fractions of a second do not show in the ISO
    // text. An offset such as +01:00 is accepted but does not shift the time. 2000 is a leap year,
    // being divisible by 400, while 1900 is not. The row from 1800 checks that a time of day
    // survives on a date before day zero.
    const Case cases[] = {
        {"2024-03-05", true, "2024-03-05 00:00:00"},
        {"2024-03-05 14:07:09", true, "2024-03-05 14:07:09"},
        {"2024-03-05T14:07:09.250", true, "2024-03-05 14:07:09"},
        {"05/03/2024", true, "2024-03-05 00:00:00"},
        {"5/3/2024 8:30", true, "2024-03-05 08:30:00"},
        {"2024-02-30", false, ""},
        {"2024-13-01", false, ""},
        {"1899-12-30", true, "1899-12-30 00:00:00"},
        {"1800-01-01 12:00:00", true, "1800-01-01 12:00:00"},
        {"", false, ""},
        {"2024-03-05 25:00", false, ""},
        {"2024-03-05 23:59:59", true, "2024-03-05 23:59:59"},
        {"2024-03-05 24:00", false, ""},
        {"2024-03-05 10:00:60", false, ""},
        {"domani", false, ""},
        {"2000-02-29", true, "2000-02-29 00:00:00"},
        {"1900-02-29", false, ""},
        {"2024-03-05 10:59", true, "2024-03-05 10:59:00"},
        {"2024-03-05 10:60", false, ""},
        {"2024-03-05 14:07:09+01:00", true, "2024-03-05 14:07:09"},
        {"2024-03-05 14:07:09+01:000", false, ""},
        {"05/03/24", false, ""},
    };
    for (const Case& c : cases) {
        TDateTime value;
        EXPECT_EQ(ParseDateTime(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(FormatIsoDateTime(value, true), c.Iso) << c.Text;
        }
    }
    // A date is a count of days from 1899-12-30, so that day is 0 and the first of January 2000 is
    // 36526.
    TDateTime epoch;
    ASSERT_TRUE(ParseDateTime("1899-12-30", epoch));
    EXPECT_EQ(epoch.Val, 0);
    TDateTime y2000;
    ASSERT_TRUE(ParseDateTime("2000-01-01", y2000));
    EXPECT_EQ(y2000.Val, 36526);
}

// The parts of a time down to the millisecond, a last millisecond rounding to the next day, the Italian text.
TEST(DateTimeTest, MillisecondsRoundingAndTheItalianText)
{
    // The digits after the point are a decimal fraction, not a count of milliseconds: ".5" is 500,
    // not 5.
    const struct {
        const char* Text;
        int Millisecond;
    } fractions[] = {{"2024-03-05 14:07:09.5", 500}, {"2024-03-05 14:07:09.25", 250}, {"2024-03-05 14:07:09.125", 125}};
    for (const auto& f : fractions) {
        TDateTime value;
        ASSERT_TRUE(ParseDateTime(f.Text, value)) << f.Text;
        EXPECT_EQ(DecodeDateTime(value).Millisecond, f.Millisecond) << f.Text;
    }
    // Day 1 is 1899-12-31, and the fraction falls about 9 microseconds short of midnight. Rounding
    // has to carry into the date, giving day 2, and not leave a time of 24:00:00 on day 1.
    EXPECT_EQ(FormatIsoDateTime(TDateTime{1.9999999999}, true), "1900-01-01 00:00:00");
    const TDateTime afternoon = EncodeDateTime({2024, 3, 5, 14, 7, 9, 0});
    EXPECT_EQ(FormatItalianDateTime(afternoon, true), "05/03/2024 14:07:09");
    EXPECT_EQ(FormatItalianDateTime(afternoon, false), "05/03/2024");
    EXPECT_EQ(Value(afternoon).ToString(), "05/03/2024 14:07:09");
    EXPECT_EQ(Value(EncodeDateTime({2024, 3, 5, 0, 0, 0, 0})).ToString(), "05/03/2024") << "a day alone shows no time";
}

TEST(TextFoldTest, ComparesWithoutCaseKeepingAccents)
{
    struct Case {
        const char* A;
        const char* B;
        bool Equal;
    };
    // "×" and "÷" lie 32 code points apart, just as "À" and "à" do, yet they are not two cases of
    // one letter. "Ÿ" and "ÿ" are a pair although their distance is not 32, so a fixed offset
    // cannot do the folding.
    const Case cases[] = {
        {"ROSSI", "rossi", true}, {"È", "è", true},   {"à", "a", false},     {"ÀÉÌÒÙ", "àéìòù", true},
        {"Ÿ", "ÿ", true},         {"Š", "š", true},   {"rossi", "rossa", false}, {"", "", true},
        {"ab", "abc", false},     {"\xff", "\xff", true},   {"Þ", "þ", true},       {"×", "÷", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareTextNoCase(c.A, c.B) == 0, c.Equal) << c.A << " " << c.B;
}

TEST(TextFoldTest, OrdersLettersBeforeAccents)
{
    struct Case {
        const char* A;
        const char* B;
        int Sign;
    };
    // Accents decide only between texts whose letters are otherwise equal. "pèrche" comes before
    // "perchf" because e and f at the end settle it, although "è" appears earlier; "perche" and
    // "perché" differ in nothing else, so there the accent counts.
    const Case cases[] = {
        {"abc", "ABD", -1},        {"ABD", "abc", 1},          {"Rossi", "ROSSI", 0},
        {"perche", "perché", -1}, {"Perché", "perche", 1}, {"pèrche", "perchf", -1},
        {"perché", "PERCHÉ", 0}, {"ab", "Abc", -1}, {"Abc", "ab", 1},
    };
    for (const Case& c : cases) {
        const int r = CompareTextNoCase(c.A, c.B);
        // Just the sign of the result is compared; its size may be anything.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " " << c.B;
    }
}

TEST(TextFoldTest, LikeWithoutCase)
{
    struct Case {
        const char* Pattern;
        const char* Text;
        bool Match;
    };
    // "%" may take nothing, so it matches the empty text, while "_" needs a letter to take.
    const Case cases[] = {
        {"ro%", "ROSSI", true}, {"%SS%", "rossi", true}, {"r_ssi", "Rossi", true}, {"è%", "Èlla", true},
        {"a%", "àx", false},    {"", "", true},          {"%", "", true},          {"_", "", false},
        {"r%i", "ROSSA", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikeNoCase(c.Pattern, c.Text), c.Match) << c.Pattern << " " << c.Text;
}

TEST(ValueTest, Conversions)
{
    EXPECT_EQ(Value("42").ToInt64(), 42);
    EXPECT_EQ(Value(Currency::FromScaled(123456)).ToDouble(), 12.3456);
    EXPECT_EQ(Value(12.3456).ToCurrency().Val, 123456);
    EXPECT_TRUE(Value(std::int64_t{1}).ToBool());
    EXPECT_EQ(Value().ToString(), "");
    // The length is given because the zero byte would otherwise end the text after "a".
    EXPECT_EQ(Value(Blob{{'a', 0, 255, 'z'}}).ToString(), std::string("a\0\xffz", 4)) << "a blob's text is its bytes";
    EXPECT_THROW(Value("abc").ToInt64(), std::exception);
    // An integer and a double compare by their number, and an empty value sorts before zero.
    EXPECT_EQ(CompareValues(Value(std::int64_t{2}), Value(2.0), false), 0);
    EXPECT_LT(CompareValues(Value(), Value(std::int64_t{0}), false), 0);
}

TEST(TextFoldTest, UpperAndFoldedTexts)
{
    EXPECT_EQ(UpperText("perché"), "PERCHÉ");
    // Upper case can lengthen a text: one "ß" becomes two letters.
    EXPECT_EQ(UpperText("straße"), "STRASSE");
    EXPECT_EQ(UpperText("÷"), "÷");
    // The literal is split because "a" is a hexadecimal digit and would be read as part of the
    // escape before it.
    EXPECT_EQ(FoldText("\x80" "a\xff"), "\x80" "a\xff") << "a stray byte stays as it is";
}

// Half a unit goes away from zero; the edges of an amount; the texts a user writes for numbers and yes or no.
TEST(ValueTest, ConversionsAtTheirEdges)
{
    // 15000 is 1.5 and becomes 2, while 14999 is 1.4999 and becomes 1; the negative amounts mirror
    // them.
    const struct {
        std::int64_t Scaled;
        std::int64_t Whole;
    } halves[] = {{15000, 2}, {14999, 1}, {-15000, -2}, {-14999, -1}};
    for (const auto& h : halves)
        EXPECT_EQ(Value(Currency::FromScaled(h.Scaled)).ToInt64(), h.Whole) << h.Scaled;

    // The largest whole number an amount can hold: INT64_MAX / 10000 without its remainder. One
    // unit more, times 10000, would no longer fit in 64 bits.
    constexpr std::int64_t largest = 922337203685477;
    EXPECT_EQ(Value(largest).ToCurrency().Val, largest * 10000);
    EXPECT_EQ(Value(-largest).ToCurrency().Val, -largest * 10000);
    for (const std::int64_t past : {largest + 1, -largest - 1})
        EXPECT_THROW((void)Value(past).ToCurrency(), EDatabaseError) << past;

    EXPECT_EQ(Value("+5").ToInt64(), 5);
    EXPECT_EQ(Value(" 7 ").ToInt64(), 7);
    EXPECT_EQ(Value("1,5").ToDouble(), 1.5);
    for (const char* yes : {"s", "S", "vero", "T"})
        EXPECT_TRUE(Value(yes).ToBool()) << yes;
    for (const char* no : {"n", "falso", ""})
        EXPECT_FALSE(Value(no).ToBool()) << no;
    // An unknown word is an error, not a no; the empty text above does count as no.
    EXPECT_THROW((void)Value("forse").ToBool(), EDatabaseError);
    EXPECT_THROW((void)Value(true).ToDateTime(), EDatabaseError) << "a yes is no date";
}

// A number beyond what an amount or an integer holds is refused, and the message shows it as the user writes it.
TEST(ValueTest, NumbersOutOfRangeAreRefusedAsWritten)
{
    struct Case {
        double Number;
        bool Amount;
        const char* Message;
    };
    // The number is written without an exponent and with 15 significant digits, the rest filled
    // with zeros: 1234567890123456 shows as 1234567890123460, and 922337203685477.6 is rounded up
    // to end in 478.
    const Case cases[] = {
        {1e15, true, "'1000000000000000' non è un valore monetario valido"},
        {-2.5e15, true, "'-2500000000000000' non è un valore monetario valido"},
        {1234567890123456.0, true, "'1234567890123460' non è un valore monetario valido"},
        {922337203685477.6, true, "'922337203685478' non è un valore monetario valido"},
        {1e20, true, "'100000000000000000000' non è un valore monetario valido"},
        {1e19, false, "'10000000000000000000' non è un valore intero valido"},
        {-9.5e18, false, "'-9500000000000000000' non è un valore intero valido"},
    };
    for (const Case& c : cases) {
        // The message is part of the check, so the exception is caught here; a conversion that
        // returns reaches ADD_FAILURE.
        try {
            if (c.Amount)
                (void)Value(c.Number).ToCurrency();
            else
                (void)Value(c.Number).ToInt64();
            ADD_FAILURE() << c.Message << ": accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    // Large numbers within the limits still pass: 1e14 is 10^18 ten-thousandths, below the limit
    // of about 9.22 × 10^18.
    EXPECT_EQ(Value(1e14).ToCurrency().Val, 1000000000000000000);
    EXPECT_EQ(Value(-9.1e18).ToInt64(), -9100000000000000000);
}

}  // namespace
}  // namespace db
