/*
 * Runs formulas that call the parser's built-in functions and compares the text they give, or
 * "error N" when Solve returns a nonzero code. Each test starts with its own parser and archive,
 * but the rows of one table run in order on the same parser. Variables, options and the decimal
 * setting therefore pass from row to row, and moving a row can change what later ones give.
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

class FunctionsTest : public ::testing::Test {
protected:
    FunctionsTest() { archive.parser = &parser; }

    std::string Run(const char* formula)
    {
        clsString result;
        const int code = parser.Solve(clsString(formula), result, false, false);
        return code == 0 ? std::string(result.Text()) : "error " + std::to_string(code);
    }

    void Check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            EXPECT_EQ(Run(c.formula), c.result) << c.formula;
        }
    }

    // Declared before the parser because the parser is built with its address, and destroyed after
    // it for the same reason. The constructor body then closes the circle by giving the archive
    // its parser.
    ferrolo::test::FakeArchive archive;
    clsParser parser{&archive};
};

// IF takes a text as true unless it is '0', so '', 'abc' and '0.0' choose the second argument,
// while AND and NOT count 'abc' as 0. A failed condition chooses the third argument, but a failed
// value that is chosen comes out as its error. In AVG the failed 1/0 counts as 0 and is still
// counted: (0 + 4) / 2 is 2. NEG uses its last argument.
TEST_F(FunctionsTest, Logic)
{
    Check({
        {"IF('0',2,3)", "3"},
        {"IF('',2,3)", "2"},
        {"IF('abc',2,3)", "2"},
        {"IF('0.0',2,3)", "2"},
        {"IF(0,2,3)", "3"},
        {"IF(1/0,2,3)", "3"},
        {"IF(1,1/0,3)", "error 14"},
        {"IF(1,2,3,4)", "error 8"},
        {"AND(1,'2',3)", "1"},
        {"AND(1,0,1)", "0"},
        {"AND('abc')", "0"},
        {"AND()", "error 8"},
        {"OR(0,0)", "0"},
        {"OR(0,'x',5)", "1"},
        {"NOT(0)", "1"},
        {"NOT(0,0)", "1"},
        {"NOT(0,1)", "0"},
        {"NOT('abc')", "1"},
        {"NEG(5)", "-5"},
        {"NEG(1,2,3)", "-3"},
        {"MIN(3,1,2)", "1"},
        {"MAX(2.5,1)", "2.5"},
        {"MAX(1,2)&'x'", "2x"},
        {"AVG(1,2)", "1.5"},
        {"AVG(1,2,4)", "2.3333333333"},
        {"AVG(1/0,4)", "2"},
    });
}

// ROUNDUP and ROUNDDOWN follow the number line, not the size: -1.5 goes up to -1 and down to -2.
// FROUND with a step goes toward zero, so 7.5 with step 2 gives 6, not 8. Several rows catch
// binary fractions: 1.005 is stored slightly below its value, and 0.29 * 100 comes out just under
// 29, where a bare floor would give 0.28. The values above 4294967296 show that nothing passes
// through 32 bits.
TEST_F(FunctionsTest, MathAndRounding)
{
    Check({
        {"FABS(-2.5)", "2.5"},
        {"FSQR(0)", "0"},
        {"FSQR(16)", "4"},
        {"FSQR(-1)", "error 19"},
        {"FSQR(1,2)", "error 8"},
        {"FRAD(180)", "3.1415926536"},
        {"FDEG(FATAN(1)*4)", "180"},
        {"FCOS(0)", "1"},
        {"FINT(2.5)", "3"},
        {"FINT(-2.5)", "-3"},
        {"FINT(2.4)", "2"},
        {"FINT(2.7,-1)", "2"},
        {"FINT(-2.2,-1)", "-3"},
        {"FINT(-2.7,1)", "-2"},
        {"FINT(2.7,5)", "0"},
        {"FINT(2.7,-1,1)", "3"},
        {"FINT(6000000000.4)", "6000000000"},
        {"FINT()", "error 8"},
        {"FMOD(7,3)", "1"},
        {"FMOD(-7,3)", "-1"},
        {"FMOD(7,0)", "error 20"},
        {"FROUND(7.5,2)", "6"},
        {"FROUND(-7.5,2)", "-6"},
        {"FROUND(3.5)", "4"},
        {"FROUND(5000000000.5)", "5000000001"},
        {"FROUND(1,2,3)", "error 8"},
        {"FROUND(1,0)", "error 20"},
        {"FDIST(0,0,0,3,4,0)", "5"},
        {"FDIST(0,0,0,3,4)", "error 8"},
        {"ROUND(2.5,0)", "3"},
        {"ROUND(-2.5,0)", "-3"},
        {"ROUND(1.234,2)", "1.23"},
        {"ROUND(1.005,2)", "1.01"},
        {"ROUNDUP(-1.5,0)", "-1"},
        {"ROUNDDOWN(-1.5,0)", "-2"},
        {"ROUNDUP(1.231,2)", "1.24"},
        {"ROUNDUP(1.1,2)", "1.1"},
        {"ROUNDDOWN(0.29,2)", "0.29"},
        {"ROUND(1,11)", "error 12"},
        {"ROUND(1,-1)", "error 12"},
        {"ROUND(1)", "error 8"},
    });
}

// FDPIC changes the default for the rows after it, so FCURR(1234.5) gives "1,234.50" before
// FDPIC(1) and "1.234,50" until FDPIC(0). The third argument of FCURR overrides that default for
// one call, and 1 as the second argument leaves out the thousands separators.
TEST_F(FunctionsTest, CurrencyTextFollowsTheDecimalComma)
{
    Check({
        {"FCURR(1234.5)", "1,234.50"},
        {"FCURR(1234.5,1)", "1234.50"},
        {"FCURR(2)", "2.00"},
        {"FCURR(-1234567.891)", "-1,234,567.89"},
        {"FCURR('1.234',0,3)", "1.234,00"},
        {"FCURR(1234.567)", "1,234.57"},
        {"FCURR(1234.5,0,1)", "1.234,50"},
        {"FCURR()", "error 8"},
        {"FDPIC(1)", "1"},
        {"FCURR(1234.5)", "1.234,50"},
        {"FCURR(1234.567)", "1.234,57"},
        {"FCURR('1.234')", "1.234,00"},
        {"FCURR(1234.5,0,2)", "1,234.50"},
        {"FDPIC(0)", "0"},
        {"FCURR(1234.5)", "1,234.50"},
        {"FDPIC(1,2)", "error 8"},
    });
}

// The rows build on one another. FSET gives back the last value it stored and FSWAP the value it
// replaced: A holds 5, FSWAP('A',7) gives 5, and A then reads as 7. Names are found whatever their
// case, and a name without a value is error 8.
TEST_F(FunctionsTest, VariablesReadAndWritten)
{
    Check({
        {"FV('X')", ""},
        {"FVAR('X')", "0"},
        {"FVARN('X')", "0"},
        {"FVAROK('X')", "0"},
        {"FVARKO('X')", "1"},
        {"FSET('A',5,'B','x')", "x"},
        {"A+1", "6"},
        {"FVAR('a')", "5"},
        {"FVAROK('b')", "1"},
        {"FSET('A')", "error 8"},
        {"FSET('A',1,'B')", "error 8"},
        {"FSET('',5)", "5"},
        {"FSWAP('A',7)", "5"},
        {"A&'!'", "7!"},
        {"FSWAP('Q',1)", "0"},
        {"FVAR('Q')", "1"},
        {"FSETOPT('Mode','x')", "x"},
        {"FGETOPT('mode')", "x"},
        {"FGETOPT('never')", ""},
        {"FGETOPT('FT_FIELD')", "@0"},
    });
}

// The result counts pieces, not stored variables: 'a=1;=2' gives 2 although the piece without a
// name stores nothing, and an empty text still gives 1. With 0 as the last argument the variables
// from before are dropped, which is why keep is gone afterwards.
TEST_F(FunctionsTest, SetVarsCountsPairsAndSkipsEmptyNames)
{
    Check({
        {"FSETVARS('a=1;=2',';',1)", "2"},
        {"FVAR('a')", "1"},
        {"FVAROK('2')", "0"},
        {"FSETVARS('a=1;b=2',';',1)", "2"},
        {"b", "2"},
        {"FSETVARS('',';',1)", "1"},
        {"FSET('keep',1)", "1"},
        {"FSETVARS('c=3',';',0)", "1"},
        {"FVAROK('keep')", "0"},
        {"c", "3"},
    });
}

// Each name gets the prefix NOTA_ before the lookup, so b finds NOTA_b. Names are split at the
// comma without trimming: in 'a, b' the second one keeps its blank and is not found.
TEST_F(FunctionsTest, NotesLookForPrefixedNames)
{
    parser.SetVariable(clsString("NOTA_b"), clsOperando(1.0));
    Check({
        {"FNOTA('a,b')", "1"},
        {"FNOTA('a, b')", "0"},
        {"FNOTA('x','b')", "1"},
        {"FNOTA()", "error 8"},
    });
}

// Alpha is set before PushVariables and is still listed after it. The first argument is matched
// against the start of the name without regard to case, and an empty one takes every name. With a
// second argument the values are added, as in "Alpha=3".
TEST_F(FunctionsTest, VariableNamesOfEveryScope)
{
    parser.SetGlobalVariable(clsString("Alpha"), clsString("3"));
    parser.PushVariables();
    Check({
        {"FVARNAMES('alp')", "Alpha,,"},
        {"FVARNAMES('alp',';')", "Alpha=3;;"},
        {"FVARNAMES('zzz',';')", ""},
        {"FVARNAMES()", "error 8"},
    });
    parser.SetVariable(clsString("beta"), clsOperando(2.0));
    EXPECT_EQ(Run("FVARNAMES('')"), "Alpha,,beta");
}

// 10^20 is too large for FCURR, and the failure must come out as code 1 with the formula in the
// message, not as an exception in the caller. The last run shows that the parser can be used again
// at once.
TEST_F(FunctionsTest, AnExceptionInsideAFunctionIsAGenericError)
{
    EXPECT_EQ(Run("FCURR(10^20)"), "error 1");
    clsString message;
    parser.GetError(message);
    EXPECT_STREQ(message.Text(), "Generic error: FCURR(10^20)");
    EXPECT_EQ(Run("FCURR(1)"), "1.00");
}

} // namespace
