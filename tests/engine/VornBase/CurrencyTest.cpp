/*
 * Checks an amount stored as a signed 64-bit integer plus a count of decimals from 0 to 18, so
 * 1.50 is 150 with 2. Scaled sets both numbers exactly, which keeps floating-point rounding out of
 * the comparison and formatting tests. When an amount does not fit, the setters return false and
 * keep the old value, InitFromDouble throws, and InitFromString returns an empty optional.
 */
#include "engine/VornBase/clsCurrency.h"

#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

using vornbase::clsCurrency;
using vornbase::clsString;

namespace {

clsCurrency Scaled(std::int64_t value, int decimals)
{
    clsCurrency amount;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(amount.SetScaled(value, decimals));
    return amount;
}

} // namespace

TEST(CurrencyTest, InitFromDoubleRoundsHalfAwayFromZero)
{
    struct Row {
        double amount;
        int decimals;
        std::int64_t value;
        int expectedDecimals;
    };
    // In double arithmetic 2.675 * 100 gives 267.5 and so 268, while 1.005 * 100 gives
    // 100.49999999999999 and so 100. A decimals argument of -1 becomes 2, and 25 becomes 18.
    const Row rows[] = {
        {0.0, 2, 0, 2},
        {0.125, 2, 13, 2},
        {-0.125, 2, -13, 2},
        {2.675, 2, 268, 2},
        {1.005, 2, 100, 2},
        {1234.56, 2, 123456, 2},
        {0.5, 0, 1, 0},
        {-0.5, 0, -1, 0},
        {1.5, -1, 150, 2},
        {1.0, 25, 1000000000000000000, 18},
    };
    for (const Row& row : rows) {
        const clsCurrency amount = clsCurrency::InitFromDouble(row.amount, row.decimals);
        EXPECT_EQ(amount.Value(), row.value) << row.amount << " " << row.decimals;
        EXPECT_EQ(amount.Decimals(), row.expectedDecimals) << row.amount << " " << row.decimals;
    }
}

TEST(CurrencyTest, AmountBeyondSixtyFourBitsIsRefusedNotWrapped)
{
    clsCurrency amount = Scaled(4200, 2);
    // The amount keeps its 2 decimals, so 1e17 would need 1e19, past the 64-bit limit of about
    // 9.22e18. NaN fails ordered comparisons, so a test for too large or too small alone would let
    // it through.
    const double refused[] = {1e17, -1e17, 9.3e18, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double value : refused) {
        EXPECT_FALSE(amount.SetDouble(value)) << value;
        EXPECT_EQ(amount.Value(), 4200) << value;
    }
    // With 0 decimals the double is stored unscaled, which reaches the exact limits: -2^63 fits
    // and 2^63 is one too many.
    ASSERT_TRUE(amount.SetScaled(0, 0));
    EXPECT_FALSE(amount.SetDouble(0x1p63));
    EXPECT_TRUE(amount.SetDouble(-0x1p63));
    EXPECT_EQ(amount.Value(), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(clsCurrency::InitFromDouble(1e17, 2), std::runtime_error);
    try {
        clsCurrency::InitFromDouble(1.0, 18);
        clsCurrency::InitFromDouble(10.0, 18);
        // Reached only if both calls return; 1.0 gives 10^18, which fits, and 10.0 gives 10^19,
        // which does not.
        FAIL() << "10 with 18 decimals does not fit";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "clsCurrency: amount out of range");
    }
}

TEST(CurrencyTest, SetScaledRefusesDecimalsOutsideTheRange)
{
    clsCurrency amount = Scaled(5, 2);
    // Unlike InitFromDouble, which adjusts a count outside 0 to 18, SetScaled refuses it and must
    // leave both fields untouched.
    EXPECT_FALSE(amount.SetScaled(7, 19));
    EXPECT_FALSE(amount.SetScaled(7, -1));
    EXPECT_EQ(amount.Value(), 5);
    EXPECT_EQ(amount.Decimals(), 2);
}

TEST(CurrencyTest, InitFromStringReadsEitherDecimalMark)
{
    struct Row {
        const char* text;
        std::int64_t value;
    };
    // A dot before a comma groups thousands, but the lone dot in 1234.56 is the decimal mark.
    // Empty text and letters count as zero, not as a missing amount.
    const Row rows[] = {
        {"1.234,56", 123456},
        {"1234.56", 123456},
        {"1234,56", 123456},
        {"-0,05", -5},
        {"", 0},
        {"abc", 0},
    };
    for (const Row& row : rows) {
        const std::optional<clsCurrency> amount = clsCurrency::InitFromString(clsString(row.text));
        ASSERT_TRUE(amount.has_value()) << row.text;
        EXPECT_EQ(amount->Value(), row.value) << row.text;
        EXPECT_EQ(amount->Decimals(), 2) << row.text;
    }
}

TEST(CurrencyTest, TextWhoseAmountDoesNotFitGivesNoAmount)
{
    const char* texts[] = {"1.0e30", "-1.0e30", "99999999999999999999999999999999999999999"};
    for (const char* text : texts)
        EXPECT_FALSE(clsCurrency::InitFromString(clsString(text)).has_value()) << text;
}

TEST(CurrencyTest, AssignStringKeepsTheAmountWhenTheTextDoesNotFit)
{
    // Starts with 4 decimals to show that a successful assignment also sets them to 2.
    clsCurrency amount = Scaled(12, 4);
    ASSERT_TRUE(amount.AssignString(clsString("")));
    EXPECT_EQ(amount.Value(), 0);
    EXPECT_EQ(amount.Decimals(), 2);
    EXPECT_EQ(amount.ToString(false, false).ToStdString(), "0.00");

    amount = Scaled(777, 2);
    EXPECT_FALSE(amount.AssignString(clsString("1.0e30")));
    EXPECT_EQ(amount.Value(), 777);
}

TEST(CurrencyTest, ToDoubleDividesByTheScale)
{
    EXPECT_EQ(Scaled(150, 2).ToDouble(), 1.5L);
    EXPECT_EQ(Scaled(-1500, 3).ToDoubleUnchecked(), -1.5L);
    EXPECT_EQ(Scaled(7, 0).ToDouble(), 7.0L);
}

TEST(CurrencyTest, CompareRescales)
{
    struct Row {
        clsCurrency a;
        clsCurrency b;
        int result;
    };
    // At 18 decimals max is about 9.22, so 9 is less and 10 is more. Bringing 10 to 18 decimals
    // needs 10^19, so rescaling in 64 bits would overflow.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const Row rows[] = {
        {Scaled(150, 2), Scaled(1500, 3), 0},
        {Scaled(-100, 2), Scaled(0, 2), -1},
        {Scaled(0, 2), Scaled(-100, 2), 1},
        {Scaled(151, 2), Scaled(1509, 3), 1},
        {Scaled(1509, 3), Scaled(151, 2), -1},
        {Scaled(-151, 2), Scaled(-1509, 3), -1},
        {Scaled(-1509, 3), Scaled(-151, 2), 1},
        // The rescaled value would not fit in 64 bits: still exact.
        {Scaled(100, 0), Scaled(max, 18), 1},
        {Scaled(-100, 0), Scaled(min, 18), -1},
        {Scaled(9, 0), Scaled(max, 18), -1},
        {Scaled(10, 0), Scaled(max, 18), 1},
        {Scaled(9, 18), Scaled(max, 0), -1},
        {Scaled(max, 2), Scaled(max, 2), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(clsCurrency::Compare(row.a, row.b), row.result)
            << row.a.Value() << "/" << row.a.Decimals() << " vs " << row.b.Value() << "/" << row.b.Decimals();
    const clsCurrency same = Scaled(3, 2);
    EXPECT_EQ(clsCurrency::Compare(same, same), 0);
}

TEST(CurrencyTest, ToString)
{
    struct Row {
        std::int64_t value;
        int decimals;
        bool comma;
        bool grouping;
        const char* text;
    };
    // The decimal mark stays even when there are no decimals. Small amounts are padded, -5 with 2
    // giving -0.05. The minimum has no positive counterpart in 64 bits, so its digits cannot come
    // from a plain negation.
    const Row rows[] = {
        {123456789, 2, true, true, "1.234.567,89"},
        {123456789, 2, false, false, "1234567.89"},
        {123456789, 2, false, true, "1,234,567.89"},
        {-5, 2, false, false, "-0.05"},
        {5, 2, true, false, "0,05"},
        {0, 2, false, false, "0.00"},
        {1000, 0, true, true, "1.000,"},
        {1000, 0, false, true, "1,000."},
        {5, 0, false, false, "5."},
        {100, 0, true, true, "100,"},
        {-123456, 0, true, true, "-123.456,"},
        {std::numeric_limits<std::int64_t>::min(), 2, false, true, "-92,233,720,368,547,758.08"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Scaled(row.value, row.decimals).ToString(row.comma, row.grouping).ToStdString(), row.text)
            << row.value;
}

TEST(CurrencyTest, AssignCopiesValueAndDecimals)
{
    clsCurrency target;
    target.Assign(Scaled(1500, 3));
    EXPECT_EQ(target.Value(), 1500);
    EXPECT_EQ(target.Decimals(), 3);
    target.Assign(target);
    EXPECT_EQ(target.Value(), 1500);
}
