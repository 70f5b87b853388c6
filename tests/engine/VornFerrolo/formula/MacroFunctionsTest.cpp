/*
 * Covers the functions that make the parser compute further text while a formula is already
 * running: macros, FEXECUTE, FVALIDATE and FSCRIPT. They are started through the inherited Run and
 * Check, and macros live in the parser, so one row of a table sees what earlier rows added or
 * deleted. Several tests also look at StateDepth, which must be back at 0 once the outer formula
 * has ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormulaRowsTest.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace macrofunctions {

using ferrolo::clsOperando;
using ferrolo::clsParser;
using vornbase::clsString;

class MacroFunctionsTest : public ferrolo::test::FormulaRowsTest {};

TEST_F(MacroFunctionsTest, MacrosAreStoredReplacedAndComputed)
{
    parser.SetMacro(clsString("Tax"), clsString("#1# * 0.22"));
    parser.SetMacro(clsString("Broken"), clsString("Nowhere(1)"));
    parser.SetMacro(clsString("Two"), clsString("#1#+#2#"));
    // Arguments are put in as text, one after the other: in '#1#+#2#' the first becomes '#2#', and
    // the 5 then replaces both, giving "5+5". FMACROADD turns ^^ into a double quote and the
    // degree sign into a single one. The literal with \xB0 is split because the letter a after it
    // would be read as another hex digit.
    Check({
        {"FMACRO('Tax',100)", "22"},
        {"FMACROGET('Tax',100)", "100 * 0.22"},
        {"FMACRO('Nothing',1)", "Nothing"},
        {"FMACRO('Broken')&'x'", "x"},
        {"FMACRO('Two',1,2)", "3"},
        {"FMACROGET('Two','#2#',5)", "5+5"},
        {"FMACRO()", "error 18"},
        {"FMACROGET()", "error 18"},
        {"FMACROADD('Q','FE(^^x^^)')", "Q"},
        {"FMACROGET('Q')", "FE(\"x\")"},
        {"FMACROADD('Deg','FQ(\xC2\xB0" "a\xC2\xB0)')", "Deg"},
        {"FMACROGET('Deg')", "FQ('a')"},
        {"FMACROADD('','x')", ""},
        {"FMACROADD('Q')", "error 18"},
        {"FMACRODEL('None')", "None"},
        {"FMACRODEL('Two')", "Two"},
        {"FMACRO('Two',1,2)", "Two"},
        {"FMACRODEL()", "error 18"},
        {"FMACROCLEAR(1)", "error 18"},
    });
    // Tax, Broken, Q and Deg are left: Two was deleted, and the macro with the empty name was not
    // stored.
    EXPECT_EQ(parser.Macros().Count(), 4);
    // The macros are cleared although the formula as a whole ends in an error.
    EXPECT_EQ(Run("FMACROCLEAR()&'done'"), "error 8");
    EXPECT_EQ(parser.Macros().Count(), 0);
    // The computation that started a macro goes on with its own stacks.
    parser.SetMacro(clsString("Tax"), clsString("#1# * 0.22"));
    // 1 + 22 * 2 + 11 is 56, so the pending 1 and the operators must survive both macro runs.
    EXPECT_EQ(Run("1+FMACRO('Tax',100)*2+FMACRO('Tax',50)"), "56");
}

TEST_F(MacroFunctionsTest, AMacroCallingItselfStopsAtTheNestingBound)
{
    // Every level that returns adds one x, so the length of the result shows how deep the calls
    // went, and it has to stay within MaxStates.
    parser.SetMacro(clsString("Loop"), clsString("FMACRO('Loop')&'x'"));
    const std::string result = Run("FMACRO('Loop')&'!'");
    ASSERT_EQ(result.back(), '!');
    EXPECT_LT(result.size(), static_cast<std::size_t>(clsParser::MaxStates + 1));
    EXPECT_EQ(parser.StateDepth(), 0);
    EXPECT_EQ(Run("2*3"), "6");
}

TEST_F(MacroFunctionsTest, ExecuteComputesEveryLine)
{
    // A failing line between others adds nothing to the output, but as the last line it turns the
    // whole call into error 18. Carriage return and line feed together count as one break.
    Check({
        {"FEXECUTE('1+1'&FCHAR(10)&'foo(1)'&FCHAR(10)&'2*3')", "2\n6"},
        {"FEXECUTE('1+1'&FCHAR(10)&'foo(1)')", "error 18"},
        {"FEXECUTE('1'&FCHAR(13)&FCHAR(10)&'2')", "1\n2"},
        {"FEXECUTE('')", ""},
        {"FEXECUTE()", "error 18"},
    });
    EXPECT_EQ(parser.StateDepth(), 0);
}

TEST_F(MacroFunctionsTest, ValidationGivesTheFirstMessageWhoseConditionHolds)
{
    parser.SetVariable(clsString("X"), clsOperando(5.0));
    // While a condition is computed, $ holds the message of its own pair: FLEN($)>3 is true for
    // 'long', which has four letters. The undefined Y makes its condition fail without making the
    // call fail.
    Check({
        {"FVALIDATE('1','first','1','second')", "first"},
        {"FVALIDATE('0','first','X > 0','second')", "second"},
        {"FVALIDATE('0','first','Y > 0','second')", ""},
        {"FVALIDATE('FLEN($)>3','long','1','short')", "long"},
        {"FVALIDATE('1')", "error 8"},
        {"FVALIDATE('1','a','2')", "error 8"},
    });
    // The variable $ keeps the message of the last pair examined.
    EXPECT_EQ(Run("$"), "long");
}

TEST_F(MacroFunctionsTest, ScriptsRunFromAFormula)
{
    Check({
        {"FSCRIPT('printl 1')", "0"},
        {"FSCRIPT('set y = 1/'&FCHAR(13)&'printl 2')", "0"},
        {"FSCRIPT('a','b')", "0"},
    });
}

} // namespace macrofunctions
