/*
 * Feeds formula texts to clsFormula and checks its node list, its tree and the names it collects.
 * With false as second argument the constructor leaves Root as a flat list in postfix order; with
 * true the operators already hold their operands as children, as after BuildTree. Postfix reads
 * the flat form, while Tree and Names work on the built one.
 */
#include "engine/VornBase/clsFormula.h"
#include "engine/VornBase/clsStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vornbase::clsFormula;
using vornbase::clsOper;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

std::vector<std::string> Postfix(const char* text)
{
    clsFormula formula(clsString(text), false);
    std::vector<std::string> tokens;
    for (int i = 0; i < formula.Root.Count(); ++i)
        tokens.emplace_back(formula.Root.GetItem(i)->Text.Text());
    return tokens;
}

// Gives the names in the collection's own order. The collection starts empty here, so the count
// returned by GetNames must equal its size.
std::vector<std::string> Names(const char* text, bool mapFunctions)
{
    clsFormula formula(clsString(text), true);
    clsStrings names;
    const int count = formula.GetNames(names, mapFunctions);
    std::vector<std::string> result;
    for (int i = 0; i < names.Count(); ++i)
        result.emplace_back(names.GetValueAt(i).Text());
    EXPECT_EQ(count, int(result.size())) << text;
    return result;
}

// A node as text: its token, then its children in brackets.
std::string Tree(const clsOper& node)
{
    // A leaf is its bare token and a node with children recurses, so "A + B * 2" reads "+[A *[B
    // 2]]".
    std::string text = node.Text.Text();
    if (node.Count() == 0)
        return text;
    text += "[";
    for (int i = 0; i < node.Count(); ++i) {
        if (i > 0)
            text += ' ';
        text += Tree(*node.GetItem(i));
    }
    return text + "]";
}

TEST(FormulaTest, PostfixOrder)
{
    // Equal operators group from the left: in "a ^ b ^ c" the first "^" comes out before c is
    // read. A function follows its arguments, and NOW() with none is a single item.
    const struct {
        const char* text;
        std::vector<std::string> postfix;
    } rows[] = {
        {"A + B * 2", {"A", "B", "2", "*", "+"}},
        {"(A + B) * 2", {"A", "B", "+", "0", "2", "*"}},
        {"Tot[1] <= $Max", {"Tot[1]", "$Max", "<="}},
        {"a ^ b ^ c", {"a", "b", "^", "c", "^"}},
        {"F(x, y) & 'z'", {"x", "y", "F", "'z'", "&"}},
        {"NOW()", {"NOW"}},
        // AND and OR are pushed without moving anything from the stack.
        {"a = 1 AND b = 2", {"a", "1", "b", "2", "=", "AND", "="}},
        {"a ! b", {"a", "b"}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Postfix(row.text), row.postfix) << row.text;
}

TEST(FormulaTest, NodesCarryKindAndArguments)
{
    clsFormula formula(clsString("F(x, y, z) + NOW()"), false);
    EXPECT_EQ(formula.Root.Kind, 4);
    // The flat list is x, y, z, F, NOW, +, so F is item 3 and NOW item 4.
    const clsOper* f = formula.Root.GetItem(3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Kind, clsOper::Function);
    EXPECT_EQ(f->ArgumentCount, 3);
    const clsOper* now = formula.Root.GetItem(4);
    EXPECT_EQ(now->ArgumentCount, 0);
    // ArgumentCount tells how many preceding items a function takes: F gets three children and NOW
    // none, which leaves both as the operands of "+".
    formula.BuildTree();
    EXPECT_EQ(formula.Root.Kind, 1);
    ASSERT_EQ(formula.Root.Count(), 1);
    EXPECT_EQ(Tree(*formula.Root.GetItem(0)), "+[F[x y z] NOW]");
}

TEST(FormulaTest, TreeKeepsTextOrderAndLeavesUnusedItems)
{
    clsFormula formula(clsString("A + B * 2"), true);
    ASSERT_EQ(formula.Root.Count(), 1);
    EXPECT_EQ(Tree(*formula.Root.GetItem(0)), "+[A *[B 2]]");
    // In postfix this is a, b, c, +. The operator takes the two nearest items, b and c, and a
    // stays as a first child of Root.
    clsFormula loose(clsString("a b + c"), true);
    ASSERT_EQ(loose.Root.Count(), 2);
    EXPECT_EQ(Tree(*loose.Root.GetItem(0)), "a");
    EXPECT_EQ(Tree(*loose.Root.GetItem(1)), "+[b c]");
}

TEST(FormulaTest, NamesTable)
{
    // Numbers count as names, function names such as SE do not, and a repeated "0" is listed once.
    // With mapFunctions, FNOTA('Spese') becomes NOTA_Spese while FVAR('y') gives just y; without
    // it these calls yield nothing.
    const struct {
        const char* text;
        bool mapFunctions;
        std::vector<std::string> names;
    } rows[] = {
        {"A + B * 2", false, {"A", "B", "2"}},
        {"FNOTA('Spese') + FE('x') - FVAR('y')", true, {"NOTA_Spese", "FE_x", "y"}},
        {"FNOTA('Spese') + FE('x') - FVAR('y')", false, {}},
        {"FVAROK(\"la\") + fe('x')", true, {"la", "FE_x"}},
        {"ORE + ANDATA", false, {"ORE", "ANDATA"}},
        {"Tot[1] <= $Max", false, {"Tot[1]", "$Max"}},
        {"a = 1 AND b = 2", false, {"a", "1", "b", "2"}},
        // One entry per name in either case; its value is the last spelling met.
        {"A + A * a", false, {"a"}},
        {"", false, {}},
        {"'a b'", false, {"b'"}},
        {"SE(x > 0, Rata, 0)", false, {"x", "0", "Rata"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Names(row.text, row.mapFunctions), row.names) << row.text;
}

TEST(FormulaTest, NamesAreAddedToTheCollection)
{
    clsFormula formula(clsString("B + C"), true);
    clsStrings names;
    names.AddEntry(clsString("A"), clsString("A"));
    // The total includes the entry already there: A, then B and C.
    EXPECT_EQ(formula.GetNames(names, false), 3);
}

TEST(FormulaTest, MalformedAndDeepFormulasDoNotFail)
{
    // Nothing is compared: building and destroying each formula without a crash is the whole
    // check.
    for (const char* text : {"((a", "a))", ",,", "F(", "+", "'open", "a +* b"})
        clsFormula formula(clsString(text), true);
    std::string deep;
    // 3000 operators over 3001 uses of one name make a very deep tree, yet the count stays 1.
    for (int i = 0; i < 3000; ++i)
        deep += "a+";
    deep += "a";
    clsFormula formula(clsString(deep.c_str()), true);
    clsStrings names;
    EXPECT_EQ(formula.GetNames(names, false), 1);
}

} // namespace
