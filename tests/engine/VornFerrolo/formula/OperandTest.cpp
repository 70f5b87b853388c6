/*
 * Tests clsOperando, a value that is a number, an unsigned 64-bit integer, a text or an error with
 * a position, and clsStack, which holds such values. No parser is involved: operands are built
 * directly or through the three small factories, combined, and then read back by kind, value and
 * printed text. What many cases pin down is which side decides the outcome when the kinds differ
 * or one side is an error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/VornFerrolo/formula/clsOperando.h"

using ferrolo::clsOperando;
using ferrolo::clsStack;
using vornbase::clsString;

namespace {

clsOperando Text(const char* text)
{
    return clsOperando(text);
}

// Only SetUInt64 is used here to get IntegerKind; SetInt gives a NumberKind operand.
clsOperando Integer(std::uint64_t value)
{
    clsOperando operand;
    operand.SetUInt64(value);
    return operand;
}

clsOperando Error(int position)
{
    clsOperando operand;
    operand.SetError(position);
    return operand;
}

} // namespace

// UINT64_MAX prints exactly only because the integer kind keeps all 64 bits; a double would round
// it to 18446744073709551616. An error prints as an empty text.
TEST(Operand, NumbersPrintWithTenDecimalsTrimmed)
{
    EXPECT_STREQ(clsOperando(10.0).ToString().Text(), "10");
    EXPECT_STREQ(clsOperando(0.1).ToString().Text(), "0.1");
    EXPECT_STREQ(clsOperando(-2.50).ToString().Text(), "-2.5");
    EXPECT_STREQ(clsOperando(1.0 / 3).ToString().Text(), "0.3333333333");
    EXPECT_STREQ(Integer(UINT64_MAX).ToString().Text(), "18446744073709551615");
    EXPECT_STREQ(Error(3).ToString().Text(), "");
}

// Whole numbers print as digits and texts of digits read as their value, at the edges of fifteen digits and of
// the sign too.
TEST(Operand, WholeNumbersAndDigitTexts)
{
    // Fifteen nines and 1e15 lie on either side of the fifteen-digit edge. At 1e16 neighbouring
    // doubles are 2 apart, so 1e16 + 2 is still exact and has to print its last digit.
    const struct {
        double value;
        const char* text;
    } printed[] = {{0.0, "0"}, {-0.0, "-0"}, {7.0, "7"}, {-42.0, "-42"}, {999999999999999.0, "999999999999999"},
                   {-999999999999999.0, "-999999999999999"}, {1e15, "1000000000000000"},
                   {1e16 + 2, "10000000000000002"}, {0.5, "0.5"}, {-1e15, "-1000000000000000"}};
    for (const auto& c : printed) {
        EXPECT_STREQ(clsOperando(c.value).ToString().Text(), c.text) << c.text;
    }
    // "-0" and a lone "-" read as negative zero, which compares equal to 0, so the sign needs its
    // own signbit check. Blanks around the digits are accepted and a comma works as the decimal
    // point, but a leading plus makes the value 0.
    const struct {
        const char* text;
        double value;
        bool negative;
    } read[] = {{"0", 0, false}, {"-0", 0, true}, {"007", 7, false}, {"-12", -12, true},
                {"123456789012345", 123456789012345.0, false}, {"1234567890123456", 1234567890123456.0, false},
                {"-", 0, true}, {"", 0, false}, {"+5", 0, false}, {" 5", 5, false}, {"12 ", 12, false},
                {"1.5", 1.5, false}, {"1,5", 1.5, false}};
    for (const auto& c : read) {
        const double value = Text(c.text).ToDouble();
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::signbit(value), c.negative) << c.text;
    }
    // Add works on the numeric values even when both sides are texts, so this is 42 and not "402".
    clsOperando sum("40");
    sum.Add(Text("2"));
    EXPECT_STREQ(sum.ToString().Text(), "42");
}

TEST(Operand, KindsAndInvariants)
{
    clsOperando operand("abc");
    // Setting a new value also replaces the kind and empties the old text, so nothing of "abc" may
    // remain.
    operand.SetDouble(2.7);
    EXPECT_EQ(operand.GetKind(), clsOperando::NumberKind);
    EXPECT_TRUE(operand.Text().IsEmpty());
    EXPECT_EQ(operand.ToUInt64(), 2U);
    operand.SetInt(-1);
    EXPECT_EQ(operand.GetKind(), clsOperando::NumberKind);
    // The same -1 wraps to the largest unsigned value here, yet still prints as "-1".
    EXPECT_EQ(operand.ToUInt64(), UINT64_MAX);
    EXPECT_STREQ(operand.ToString().Text(), "-1");
    operand.SetText("12");
    EXPECT_EQ(operand.ToDouble(), 12);
    EXPECT_EQ(operand.Length(), 2);
    EXPECT_EQ(Text("0x1F").ToUInt64(), 31U);
    // The digits after the prefix give 5 and the minus sign has no effect on the result.
    EXPECT_EQ(Text("-0b101").ToUInt64(), 5U);
    EXPECT_EQ(Text("abc").ToDouble(), 0);
    EXPECT_EQ(clsOperando(12345.6).Length(), 7);
}

TEST(Operand, DoubleToIntegerConversionsAreExplicit)
{
    EXPECT_EQ(ferrolo::TruncateToInt64(std::nan("")), 0);
    EXPECT_EQ(ferrolo::TruncateToInt64(-2.9), -2);
    // 2^64 + 4096 is reduced modulo 2^64. 4096 is the distance between doubles of that size, so a
    // smaller addend could be lost in rounding.
    EXPECT_EQ(ferrolo::TruncateToInt64(18446744073709551616.0 + 4096.0), 4096);
    // The upper bits are dropped: 3000000000 - 4294967296 is -1294967296.
    EXPECT_EQ(ferrolo::TruncateToInt(3000000000.0), -1294967296);
    EXPECT_EQ(clsOperando(std::nan("")).ToInt(), 0);
}

// Two integers stay integers and wrap: 3 - 5 is 2^64 - 2. One number among the operands is enough
// to make the result a number, and texts are multiplied by value.
TEST(Operand, IntegerArithmeticWraps)
{
    clsOperando left = Integer(3);
    left.Sub(Integer(5));
    EXPECT_EQ(left.GetKind(), clsOperando::IntegerKind);
    EXPECT_EQ(left.ToUInt64(), UINT64_MAX - 1);
    clsOperando mixed = Integer(16);
    mixed.Add(clsOperando(1.0));
    EXPECT_EQ(mixed.GetKind(), clsOperando::NumberKind);
    clsOperando text = Text("2");
    text.Mul(Text("3.5"));
    EXPECT_STREQ(text.ToString().Text(), "7");
}

// An error on either side makes the result an error, and with two of them the left position is
// kept. Integers divide without remainder, so 7 / 2 is 3.
TEST(Operand, ErrorsTravelAndDivisionByZeroFails)
{
    clsOperando left = Error(4);
    left.Add(Error(9));
    EXPECT_EQ(left.ErrorPosition(), 4);
    clsOperando right(1.0);
    right.Add(Error(9));
    EXPECT_TRUE(right.IsError());
    EXPECT_EQ(right.ErrorPosition(), 9);
    clsOperando quotient(5.0);
    quotient.Div(clsOperando(0.0));
    EXPECT_TRUE(quotient.IsError());
    clsOperando integerQuotient = Integer(7);
    integerQuotient.Div(Integer(2));
    EXPECT_EQ(integerQuotient.ToUInt64(), 3U);
    clsOperando floored(2.5);
    floored.Floor();
    EXPECT_EQ(floored.ToDouble(), 2);
    clsOperando difference;
    clsOperando::Difference(difference, clsOperando(1.0), clsOperando(3.0));
    EXPECT_EQ(difference.ToDouble(), -2);
}

// Concat differs from Add: an error on the right is dropped and the left text stays, while an
// error on the left remains an error. Numbers are joined as they print, so 1.5 and 2 give the text
// "1.52".
TEST(Operand, ConcatKeepsLeftErrorAndDropsRightError)
{
    clsOperando text = Text("a");
    text.Concat(Error(1));
    EXPECT_STREQ(text.ToString().Text(), "a");
    clsOperando error = Error(1);
    error.Concat(Text("a"));
    EXPECT_TRUE(error.IsError());
    clsOperando number(1.5);
    number.Concat(Integer(2));
    EXPECT_EQ(number.GetKind(), clsOperando::TextKind);
    EXPECT_STREQ(number.ToString().Text(), "1.52");
}

// A text on the left compares as text, so 10.0 is printed as "10" first and "10.0" does not match
// it. A number on the left reads the text as a number instead, so swapping the sides can change
// the answer.
TEST(Operand, ComparisonsFollowTheLeftKind)
{
    EXPECT_TRUE(Text("abc").IsEqual(Text("ABC")));
    EXPECT_TRUE(Text("10").IsEqual(clsOperando(10.0)));
    EXPECT_FALSE(Text("10.0").IsEqual(clsOperando(10.0)));
    EXPECT_TRUE(clsOperando(10.0).IsEqual(Text("10.0")));
    EXPECT_TRUE(Text("ab").IsLess(Text("abc")));
    EXPECT_TRUE(Integer(UINT64_MAX).IsGreater(Integer(1)));
    const clsOperando error = Error(0);
    // With an error on either side these comparisons are false, IsNotEqual included, so IsNotEqual
    // is not simply the opposite of IsEqual. Compare is a separate path and gives 0 for an error
    // against itself.
    for (const clsOperando& other : {Text("a"), clsOperando(1.0), Error(2)}) {
        EXPECT_FALSE(other.IsEqual(error));
        EXPECT_FALSE(other.IsNotEqual(error));
        EXPECT_FALSE(error.IsLess(other));
        EXPECT_FALSE(error.IsGreaterOrEqual(other));
    }
    EXPECT_EQ(error.Compare(error), 0);
    EXPECT_EQ(clsOperando(std::nan("")).Compare(clsOperando(1.0)), -1);
}

// Both sides are read as numbers, so 'abc' counts as 0, and NaN counts as false. An error on the
// left makes even an OR with 1 false.
TEST(Operand, LogicalAndOr)
{
    EXPECT_TRUE(Integer(2).LogicalAnd(Text("3")));
    EXPECT_FALSE(Text("abc").LogicalAnd(clsOperando(1.0)));
    EXPECT_TRUE(clsOperando(0.0).LogicalOr(Text("5")));
    EXPECT_FALSE(clsOperando(std::nan("")).LogicalOr(clsOperando(0.0)));
    EXPECT_FALSE(Error(0).LogicalOr(clsOperando(1.0)));
}

TEST(Stack, HoldsAtMost511AndPopsQuestionMarkWhenEmpty)
{
    clsStack stack;
    EXPECT_STREQ(stack.Pop().Text().Text(), "?");
    EXPECT_EQ(stack.Count(), 0);
    // The pushes carry 0 to 511, one more than fits. The last is dropped silently, so 510 is on
    // top.
    for (int i = 0; i < 512; ++i) {
        stack.Push(clsOperando(static_cast<double>(i)));
    }
    EXPECT_EQ(stack.Count(), 511);
    EXPECT_EQ(stack.Pop().ToDouble(), 510);
    const clsOperando& popped = stack.Pop();
    EXPECT_EQ(popped.ToDouble(), 509);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
}
