/*
 * Drives clsParser through whole formulas and then through its own calls for errors,
 * substitutions, logging, function lookup and states. Run gives the result text or "error N", and
 * the tables check operators, priorities and error codes with it. The later tests keep one parser
 * over several computations, because what they check is what remains from one to the next: the
 * last error, the depth of nested states and whether a failed formula disturbs the one after it.
 */
#include <gtest/gtest.h>

#include "FakeArchive.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

using ferrolo::clsOperando;
using ferrolo::clsParser;
using vornbase::clsString;

namespace {

struct Case {
    const char* formula;
    const char* result;
};

struct Failure {
    const char* formula;
    int code;
};

class ParserTest : public ::testing::Test {
protected:
    ParserTest() { archive.parser = &parser; }

    // The result text, or "error N".
    std::string Run(const char* formula)
    {
        clsString result;
        // The third argument turns on the substitutions and the fourth computes in a nested state
        // of its own; with both false the formula runs in the current state and its error replaces
        // the last one.
        const int code = parser.Solve(clsString(formula), result, false, false);
        return code == 0 ? std::string(result.Text()) : "error " + std::to_string(code);
    }

    ferrolo::test::FakeArchive archive;
    clsParser parser{&archive};
};

TEST_F(ParserTest, OperatorsAndPriorities)
{
    // Some rows depend on how tightly an operator binds. & comes after +, so 1+2&3 joins 3 and 3
    // into "33". The word NEG takes the whole sum, -(2+1), while a minus sign takes only the
    // operand after it. NOT 1=2 negates the comparison; the other grouping would give 0. As an
    // operator NOT takes 'x' as true and gives 0, unlike the function NOT.
    const Case cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10/4", "2.5"},
        {"10\\4", "2"},
        {"2^10", "1024"},
        {"7-10", "-3"},
        {"8-3-2", "3"},
        {"1+2&3", "33"},
        {"0x10+0x1", "17"},
        {"0x10+1", "17"},
        {"0b101", "5"},
        {"12 #& 10", "8"},
        {"12 #| 3", "15"},
        {"12 #^ 10", "6"},
        {"~0", "18446744073709551615"},
        {"1<2", "1"},
        {"'abc'='ABC'", "1"},
        {"2<>2", "0"},
        {"3>=3", "1"},
        {"3<=2", "0"},
        {"'it''s'", "it's"},
        {"'a'&'b'", "ab"},
        {"\"x\"&'y'", "xy"},
        {"'Hello' # 'ell'", "1"},
        {"'Hello' #< 'he'", "1"},
        {"'Hello' #> 'LO'", "1"},
        {"'Hello' #% 'h%l%o'", "1"},
        {"'Hello' #! 'x'", "1"},
        {"1=1#1", "1"},
        {"(1=1) AND (2=2)", "1"},
        {"NOT 0", "1"},
        {"NOT 'x'", "0"},
        {"NOT '0'", "1"},
        {"NOT ''", "0"},
        {"NOT 1=2", "1"},
        {"NEG 2+1", "-3"},
        {"(NEG 2+1)*3", "-9"},
        {"-2*3", "-6"},
        {"2*-3", "-6"},
        {"1--2", "3"},
        {"\t1 +\r\n2 \r\n", "3"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.formula), c.result) << c.formula;
    }
}

// A unary minus negates the operand after it; the words AND and OR keep the pending operator.
TEST_F(ParserTest, UnaryMinusAndWordOperatorsComputeAsWritten)
{
    // The minus waits for a power to its right: 3*-2^2 is 3 * -(2^2), or -12, while (-2)^2 is 4.
    // 2^-1*3 is (2^-1) * 3, or 1.5. In 12 #& -1 the -1 becomes a word with every bit set, so 12 is
    // left.
    const Case cases[] = {
        {"3*-2+1", "-5"},
        {"2*(-5+3)", "-4"},
        {"MAX(2,-1)+3", "5"},
        {"NEG(2,-1)+3", "4"},
        {"IF(1,-2,3)", "-2"},
        {"1=-1", "0"},
        {"-1=-1", "1"},
        {"IF(2<-1,1,2)", "2"},
        {"3>=-3", "1"},
        {"2^-1", "0.5"},
        {"2^-1*3", "1.5"},
        {"'x'&-1", "x-1"},
        {"12 #& -1", "12"},
        {"50%-1", "49"},
        {"IF(0,2,-3)*2", "-6"},
        {"(-2)^2", "4"},
        {"3*-2^2", "-12"},
        {"1 AND 0", "0"},
        {"1 OR 0", "1"},
        {"1+1 AND 0", "0"},
        {"(2) OR (0)", "1"},
        {"('x') AND (1)", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.formula), c.result) << c.formula;
    }
}

TEST_F(ParserTest, Errors)
{
    // Code 5 covers parentheses open or closed once too often, and code 6 a formula that does not
    // end with exactly one value: two for "1 2", none for blanks alone. A blank between IF and its
    // parenthesis makes IF a variable name, hence the same code 4 as for undefined.
    const Failure cases[] = {
        {"(1", 5},
        {"1)", 5},
        {"1 2", 6},
        {"   ", 6},
        {"*2", 16},
        {"0x10/0", 14},
        {"'abc", 17},
        {"foo(1)", 3},
        {"undefined", 4},
        {"IF (1,2,3)", 4},
        {"IF(1,2)", 8},
        {"1=", 8},
        {"FTOKEN('a,b',',',1,2)", 23},
    };
    for (const Failure& c : cases) {
        EXPECT_EQ(Run(c.formula), "error " + std::to_string(c.code)) << c.formula;
    }
}

// The message ends with the formula from the point of failure on, so the "1+" before foo is
// missing from it. A computation that succeeds sets the state back to 0 and "Ok".
TEST_F(ParserTest, GetErrorShowsTheFormulaFromTheFailure)
{
    EXPECT_EQ(Run("1+foo(2)"), "error 3");
    clsString message;
    EXPECT_EQ(parser.GetError(message), 3);
    EXPECT_STREQ(message.Text(), "Unknown function: foo(2)");
    EXPECT_EQ(Run("'abc"), "error 17");
    parser.GetError(message);
    EXPECT_STREQ(message.Text(), "Missing last \": 'abc");
    EXPECT_EQ(Run("1"), "1");
    EXPECT_EQ(parser.GetError(message), 0);
    EXPECT_STREQ(message.Text(), "Ok");
}

TEST_F(ParserTest, WithoutArchiveOnlyLiteralsCompute)
{
    clsParser alone;
    clsString result;
    // Without an archive even 1+1 is refused with code 7 and the result stays empty; a lone
    // literal still computes.
    EXPECT_EQ(alone.Solve(clsString("1+1"), result, false, false), 7);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(alone.Solve(clsString("5"), result, false, false), 0);
    EXPECT_STREQ(result.Text(), "5");
}

TEST_F(ParserTest, SmartExpressionComputesOnlyWithLeadingEquals)
{
    // In this mode a formula without a leading equals sign is returned as plain text, without
    // being looked up as a variable.
    parser.SetSmartExpression(true);
    EXPECT_EQ(Run("abc"), "abc");
    EXPECT_EQ(Run("=1+1"), "2");
    EXPECT_EQ(Run("=-1+3"), "2");
}

TEST_F(ParserTest, SubstitutionsReplaceWholeResults)
{
    // The two entries differ only in case and the lookup ignores case, so the first one added
    // wins. The second Solve leaves the flag off and gets the plain result.
    parser.AddSubstitution(clsString("YES"), clsString("Si"));
    parser.AddSubstitution(clsString("yes"), clsString("second"));
    clsString result;
    EXPECT_EQ(parser.Solve(clsString("'yes'"), result, true, false), 0);
    EXPECT_STREQ(result.Text(), "Si");
    EXPECT_EQ(parser.Solve(clsString("'yes'"), result, false, false), 0);
    EXPECT_STREQ(result.Text(), "yes");
}

TEST_F(ParserTest, ComputeRefusesTheSameTextForFormulaAndResult)
{
    clsString text("1+1");
    // The same object is passed for input and output; the call is refused with -1 before the text
    // is changed.
    EXPECT_EQ(parser.Compute(text, text, false), -1);
    EXPECT_STREQ(text.Text(), "1+1");
}

TEST_F(ParserTest, DebugLogReceivesEveryFormulaWithItsBit)
{
    // The log mode is tested by bits: 1 does not include the one for formulas, 2 does.
    archive.logMode = 1;
    Run("1+1");
    EXPECT_TRUE(archive.logged.empty());
    archive.logMode = 2;
    Run("2+2");
    ASSERT_EQ(archive.logged.size(), 1U);
    EXPECT_STREQ(archive.logged[0].Text(), "2+2");
}

TEST_F(ParserTest, OperatorEntriesBeyondTheStackFail)
{
    std::string deep(600, '(');
    deep += "1";
    deep += std::string(600, ')');
    EXPECT_EQ(Run(deep.c_str()), "error 5");
    std::string wide = "1";
    // Each round leaves a plus and an open parenthesis waiting, so 300 rounds pile up 600 entries,
    // as many as the 600 parentheses above. Both formulas are well balanced, so error 5 comes from
    // the limit alone, and 200 levels still compute.
    for (int i = 0; i < 300; ++i) {
        wide += "+(1";
    }
    wide += std::string(300, ')');
    EXPECT_EQ(Run(wide.c_str()), "error 5");
    std::string fits(200, '(');
    fits += "1";
    fits += std::string(200, ')');
    EXPECT_EQ(Run(fits.c_str()), "1");
}

TEST_F(ParserTest, TooManyOperandsEndWithAWrongCount)
{
    std::string many = "MAX(";
    // Every argument is 1, so the maximum is 1 whichever of them are counted.
    for (int i = 0; i < 600; ++i) {
        many += i == 0 ? "1" : ",1";
    }
    many += ")";
    EXPECT_EQ(Run(many.c_str()), "1");
    EXPECT_EQ(Run("1 2 3"), "error 6");
}

// The lookup ignores case and takes the length separately from the text. The whole name has to
// match: "AN" is only the start of AND and gives -1.
TEST_F(ParserTest, FunctionTableHoldsEveryNameOnce)
{
    EXPECT_EQ(clsParser::FunctionCount(), 107);
    EXPECT_EQ(clsParser::FindFunction("if", 2), 288);
    EXPECT_EQ(clsParser::FindFunction("RoundDown", 9), 369);
    EXPECT_EQ(clsParser::FindFunction("FT", 2), 257);
    EXPECT_EQ(clsParser::FindFunction("SUM", 3), 366);
    EXPECT_EQ(clsParser::FindFunction("FOO", 3), -1);
    EXPECT_EQ(clsParser::FindFunction("AN", 2), -1);
}

TEST_F(ParserTest, CallFrameLeavesOneResult)
{
    EXPECT_EQ(Run("if(1,2,3)"), "2");
    // The call leaves just the 3 it chose, so the sum goes on as 1 + 3 * 2. MIN() leaves no value
    // at all, which is error 6 alone but error 16 after "1+", where the plus lacks its right side.
    EXPECT_EQ(Run("1+IF(0,2,3)*2"), "7");
    EXPECT_EQ(Run("MIN()"), "error 6");
    EXPECT_EQ(Run("1+MIN()"), "error 16");
    // A failing call leaves nothing behind for the next computation.
    EXPECT_EQ(Run("IF(1,2)"), "error 8");
    EXPECT_EQ(Run("IF(1,2,3)"), "2");
}

TEST_F(ParserTest, NestedStatesKeepTheOuterError)
{
    EXPECT_EQ(Run("(1"), "error 5");
    clsString result;
    // The nested computation returns its own code 3, while GetError still tells the outer error 5.
    // Without nesting the same formula overwrites it.
    EXPECT_EQ(parser.Solve(clsString("foo(1)"), result, false, true), 3);
    clsString message;
    EXPECT_EQ(parser.GetError(message), 5);
    EXPECT_EQ(parser.Solve(clsString("foo(1)"), result, false, false), 3);
    EXPECT_EQ(parser.GetError(message), 3);
    EXPECT_EQ(parser.StateDepth(), 0);
}

TEST_F(ParserTest, StatesNestAtMost64Deep)
{
    // The starting state counts as one of the 64, so EnterState succeeds 63 times, giving 1 to 63,
    // and then returns -1.
    for (int i = 1; i < clsParser::MaxStates; ++i) {
        EXPECT_EQ(parser.EnterState(), i);
    }
    EXPECT_EQ(parser.EnterState(), -1);
    clsString result;
    // A nested computation needs one more state and fails with code 1, while one in the current
    // state needs none and still works.
    EXPECT_EQ(parser.Solve(clsString("1+1"), result, false, true), 1);
    EXPECT_EQ(parser.Solve(clsString("1+1"), result, false, false), 0);
    EXPECT_STREQ(result.Text(), "2");
    while (parser.StateDepth() > 0) {
        parser.LeaveState();
    }
    // At depth 0 there is nothing left to leave, and the call gives 0.
    EXPECT_EQ(parser.LeaveState(), 0);
}

} // namespace
