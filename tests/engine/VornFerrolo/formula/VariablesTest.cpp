#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "FakeArchive.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

using ferrolo::clsOperando;
using ferrolo::clsParser;
using ferrolo::clsVariabili;
using vornbase::clsString;

namespace {

TEST(Scope, OneEntryPerNameWhateverTheCase)
{
    clsVariabili scope;
    scope.SetVariable(clsString("TOTAL"), clsOperando(1.0));
    scope.SetVariable(clsString("Total"), clsOperando(2.0));
    EXPECT_EQ(scope.EntryCount(), 1);
    const int number = scope.IndexOf(clsString("total"));
    EXPECT_EQ(number, 0);
    EXPECT_STREQ(scope.NameAt(number).Text(), "TOTAL");
    EXPECT_EQ(scope.GetVariable(number).ToDouble(), 2);
    EXPECT_EQ(scope.IndexOf(clsString("tota")), -1);
    EXPECT_EQ(scope.IndexOf(clsString("TOTALS")), -1);
    EXPECT_EQ(scope.GetVariable(5).GetKind(), clsOperando::TextKind);
}

TEST(Scope, NamesSharingLongBeginningsAreFoundWhole)
{
    clsVariabili scope;
    // Added out of order; names of up to 40 bytes that share their first 16 or more, and names that a
    // zero byte or a shorter length tells apart.
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        const int k = (i * 37) % 60;
        names.push_back("$LONGSHEETCODE_X.A" + std::to_string(k) + std::string(static_cast<std::size_t>(k % 5), 'z'));
    }
    names.push_back("$longsheetcode_x.");
    names.push_back("$LONGSHEETCODE");
    names.push_back(std::string("$LONGSHEETCODE\0", 15));
    for (std::size_t i = 0; i < names.size(); ++i) {
        clsString name;
        name.Assign(static_cast<int>(names[i].size()), names[i].data(), 0);
        scope.SetVariable(name, clsOperando(static_cast<double>(i)));
    }
    EXPECT_EQ(scope.EntryCount(), static_cast<int>(names.size()));
    for (int number = 1; number < scope.EntryCount(); ++number) {
        const clsString before = scope.NameAt(number - 1);
        const clsString after = scope.NameAt(number);
        EXPECT_LT(ferrolo::CompareNames(before.Text(), before.Length(), after.Text(), after.Length()), 0) << number;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        clsString folded;
        folded.Assign(static_cast<int>(names[i].size()), names[i].data(), 0);
        folded = folded.Lower();
        const int number = scope.IndexOf(folded);
        ASSERT_GE(number, 0) << names[i];
        EXPECT_EQ(scope.GetVariable(number).ToDouble(), static_cast<double>(i)) << names[i];
    }
    EXPECT_EQ(scope.IndexOf(clsString("$LONGSHEETCODE_X.A1zz")), -1);
    EXPECT_TRUE(scope.SetValueAt(0, clsOperando(7.0)));
    EXPECT_EQ(scope.GetVariable(0).ToDouble(), 7);
    EXPECT_FALSE(scope.SetValueAt(scope.EntryCount(), clsOperando(7.0)));
}

TEST(Scope, TakenVariablesAppendInOrderAndFallBackToTheirPlace)
{
    clsVariabili scope;
    struct Case {
        const char* name;
        double value;
        int number;
    };
    // In order they append; a name equal but for case replaces the last value and keeps the first spelling; a
    // name out of order goes to its place, as SetVariable puts it.
    const Case cases[] = {{"$S.A1", 1, 0}, {"$S.A10", 2, 1}, {"$s.a10", 3, 1}, {"$S.B1", 4, 2}, {"$S.A2", 5, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(scope.TakeVariable(clsString(c.name), clsOperando(c.value)), c.number) << c.name;
    }
    EXPECT_STREQ(scope.ListVariables(clsString(";"), clsString(), true, true).Text(),
                 "$S.A1=1;$S.A10=3;$S.A2=5;$S.B1=4");
    EXPECT_EQ(scope.IndexOf(clsString("$s.b1")), 3);

    clsParser parser;
    EXPECT_EQ(parser.TakeVariable(clsString(), clsOperando(1.0)), -1);
    EXPECT_EQ(parser.TakeVariable(clsString("x"), clsOperando(6.0)), 0);
    EXPECT_EQ(parser.InnermostScope()->EntryCount(), 1);
    int number = -1;
    EXPECT_EQ(parser.FindVariable(clsString("X"), number), parser.InnermostScope());
    EXPECT_EQ(number, 0);
}

TEST(Scope, SearchesInAnyOrderFindEveryNameAndNoOther)
{
    // Each search starts near where the previous one ended: searches jumping back and forth, near and far.
    clsVariabili scope;
    for (int i = 0; i < 300; ++i) {
        scope.SetVariable(clsString(("$S.A" + std::to_string(i * 2)).c_str()), clsOperando(static_cast<double>(i)));
    }
    std::vector<std::string> sorted;
    for (int number = 0; number < scope.EntryCount(); ++number) {
        sorted.emplace_back(scope.NameAt(number).Text());
    }
    for (int step = 0; step < 900; ++step) {
        const int i = (step * 7919 + (step % 3) * 131) % 600;
        const std::string name = "$s.a" + std::to_string(i);
        const int number = scope.IndexOf(clsString(name.c_str()));
        if (i % 2 != 0) {
            EXPECT_EQ(number, -1) << name;
            continue;
        }
        ASSERT_GE(number, 0) << name;
        EXPECT_EQ(scope.GetVariable(number).ToDouble(), i / 2) << name;
        EXPECT_EQ(sorted[static_cast<std::size_t>(number)], "$S.A" + std::to_string(i));
    }
    EXPECT_EQ(scope.IndexOf(clsString("$S.A")), -1);
    EXPECT_EQ(scope.IndexOf(clsString("$S.B0")), -1);
    EXPECT_EQ(scope.IndexOf(clsString("$S.A0")), 0);
}

TEST(Scope, LargeScopesFollowInsertionsAnywhere)
{
    // Searches of a large scope follow names inserted before, between and after the others, names taken at the
    // end, values replaced under another case, and a cleared scope whose names are gone.
    clsVariabili scope;
    std::vector<std::string> expected;
    const auto before = [](const std::string& a, const std::string& b) {
        return ferrolo::CompareNames(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) < 0;
    };
    const auto number = [&scope](std::string name) {
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return scope.IndexOf(clsString(name.c_str()));
    };
    const auto checkAll = [&](const char* when) {
        ASSERT_EQ(scope.EntryCount(), static_cast<int>(expected.size())) << when;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(number(expected[i]), static_cast<int>(i)) << when << " " << expected[i];
            EXPECT_STREQ(scope.NameAt(static_cast<int>(i)).Text(), expected[i].c_str()) << when;
        }
    };
    for (int step = 0; step < 400; ++step) {
        const int k = (step * 7919) % 1000;
        const std::string name = "$S.A" + std::to_string(k);
        const auto position = std::lower_bound(expected.begin(), expected.end(), name, before) - expected.begin();
        expected.insert(expected.begin() + position, name);
        EXPECT_EQ(scope.SetVariable(clsString(name.c_str()), clsOperando(static_cast<double>(k))), position) << name;
        EXPECT_EQ(number(name), position) << name;
        EXPECT_EQ(number("$S.B" + std::to_string(k)), -1) << name;
        if (step % 50 == 0 || (step >= 60 && step <= 70)) {
            checkAll("after inserting");
        }
    }
    for (int k = 0; k < 150; ++k) {
        const std::string name = "$T.A" + std::to_string(1000 + k);
        EXPECT_EQ(scope.TakeVariable(clsString(name.c_str()), clsOperando(static_cast<double>(k))),
                  static_cast<int>(expected.size()));
        expected.push_back(name);
    }
    checkAll("after taking");
    EXPECT_EQ(scope.SetVariable(clsString("$s.a919"), clsOperando(-1.0)), number("$S.A919"));
    EXPECT_EQ(scope.GetVariable(number("$S.A919")).ToDouble(), -1);
    checkAll("after replacing");

    scope.ClearScope();
    EXPECT_EQ(number("$S.A0"), -1);
    expected.clear();
    for (int k = 0; k < 100; ++k) {
        const std::string name = "$U.A" + std::to_string(100 + k);
        scope.TakeVariable(clsString(name.c_str()), clsOperando(static_cast<double>(k)));
        expected.push_back(name);
    }
    checkAll("after clearing");
    EXPECT_EQ(number("$T.A1100"), -1);
    EXPECT_EQ(number("$S.A919"), -1);
    EXPECT_EQ(scope.GetVariable(number("$U.A150")).ToDouble(), 50);
}

TEST(Scope, NumbersFollowNameOrderAndListingHonoursTheFilter)
{
    clsVariabili scope;
    scope.SetVariable(clsString("b"), clsOperando("2"));
    scope.SetVariable(clsString("C"), clsOperando(3.0));
    scope.SetVariable(clsString("a"), clsOperando("1"));
    EXPECT_EQ(scope.IndexOf(clsString("A")), 0);
    EXPECT_EQ(scope.IndexOf(clsString("c")), 2);
    EXPECT_EQ(scope.Total(), 3);
    EXPECT_STREQ(scope.ListVariables(clsString(";"), clsString(), false, true).Text(), "a;b;C");
    EXPECT_STREQ(scope.ListVariables(clsString(";"), clsString(), true, true).Text(), "a=1;b=2;C=3");
    EXPECT_STREQ(scope.ListVariables(clsString(","), clsString("B"), false, false).Text(), "b");
    scope.ClearScope();
    EXPECT_EQ(scope.Total(), 0);
    EXPECT_EQ(scope.IndexOf(clsString("a")), -1);
    EXPECT_TRUE(scope.Prefix().IsEmpty());
}

class VariablesTest : public ::testing::Test {
protected:
    VariablesTest() { archive.parser = &parser; }

    std::string Run(const char* formula)
    {
        clsString result;
        const int code = parser.Solve(clsString(formula), result, false, false);
        return code == 0 ? std::string(result.Text()) : "error " + std::to_string(code);
    }

    ferrolo::test::FakeArchive archive;
    clsParser parser{&archive};
};

TEST_F(VariablesTest, ScopesOpenAndCloseAroundVariables)
{
    parser.SetVariable(clsString("z"), clsOperando(1.0));
    parser.PushVariables();
    parser.SetVariable(clsString("z"), clsOperando(2.0));
    parser.SetVariable(clsString("y"), clsOperando(3.0));
    EXPECT_EQ(Run("z+y"), "5");
    EXPECT_TRUE(parser.PopVariables());
    EXPECT_EQ(Run("z"), "1");
    EXPECT_EQ(Run("y"), "error 4");
    EXPECT_TRUE(parser.PopVariables());
    EXPECT_EQ(parser.ScopeDepth(), 0);
    EXPECT_FALSE(parser.PopVariables());
}

TEST_F(VariablesTest, PushSetPopLeavesTheNameUnknown)
{
    parser.PushVariables();
    parser.SetVariable(clsString("z"), clsOperando(1.0));
    parser.PopVariables();
    EXPECT_EQ(Run("z"), "error 4");
}

TEST_F(VariablesTest, InnerScopeHidesStoredVariable)
{
    archive.variables = {{"TOTAL", "10"}};
    parser.ClearVariables();
    EXPECT_EQ(Run("total"), "10");
    parser.SetVariable(clsString("Total"), clsOperando(3.0));
    EXPECT_EQ(Run("TOTAL"), "3");
    std::vector<clsVariabili*> scopes;
    EXPECT_EQ(parser.GetScopes(scopes), 2);
    EXPECT_STREQ(scopes[0]->NameAt(scopes[0]->IndexOf(clsString("total"))).Text(), "TOTAL");
}

TEST_F(VariablesTest, ClearVariablesReloadsOnlyForTheArchiveParser)
{
    archive.variables = {{"V", "1"}};
    parser.ClearVariables();
    EXPECT_EQ(archive.loads, 1);
    EXPECT_EQ(parser.ScopeDepth(), 1);
    clsParser other(&archive);
    EXPECT_EQ(archive.loads, 1);
    clsString result;
    EXPECT_EQ(other.Solve(clsString("V"), result, false, false), 4);
}

TEST_F(VariablesTest, AddVariableStoresTextOrComputedValue)
{
    EXPECT_EQ(parser.AddVariable(clsString("x=5")), 1);
    EXPECT_EQ(Run("x+1"), "6");
    EXPECT_EQ(Run("x&1"), "51");
    EXPECT_EQ(parser.AddVariable(clsString("?y=2*3")), 1);
    EXPECT_EQ(Run("y&''"), "6");
    EXPECT_EQ(parser.AddVariable(clsString("=4")), 0);
    EXPECT_EQ(parser.AddVariable(clsString("?=4")), 0);
    EXPECT_EQ(parser.AddVariable(clsString("q")), 1);
    EXPECT_EQ(Run("q"), "");
    EXPECT_EQ(parser.AddVariable(clsString("'a=b'=7")), 1);
    EXPECT_EQ(Run("FVAR('''a=b''')"), "7");
    vornbase::clsStrings lines;
    lines.AddString(clsString("m=1"));
    lines.AddString(clsString("n=2"));
    EXPECT_EQ(parser.SetVariables(lines), 2);
    EXPECT_EQ(Run("m+n"), "3");
    EXPECT_EQ(Run("x"), "error 4");
}

TEST_F(VariablesTest, DollarNamesWithAPointLoseTheirInnerDollars)
{
    parser.SetVariable(clsString("$Tab.ROW"), clsOperando(4.0));
    EXPECT_EQ(Run("$Tab.$ROW"), "4");
    EXPECT_EQ(Run("$$Tab.ROW"), "4");
}

TEST_F(VariablesTest, SetGlobalVariableWritesScopeZero)
{
    parser.PushVariables();
    parser.SetGlobalVariable(clsString("G"), clsString("x"));
    parser.PopVariables();
    parser.PopVariables();
    EXPECT_EQ(Run("G"), "x");
    EXPECT_EQ(parser.SetVariable(clsString(), clsOperando(1.0)), 0);
}

TEST_F(VariablesTest, OptionsKeepTheFtField)
{
    EXPECT_STREQ(parser.FtField().Text(), "@0");
    parser.SetOption(clsString("ft_field"), clsString("Importo"));
    EXPECT_STREQ(parser.FtField().Text(), "Importo");
    EXPECT_STREQ(parser.GetOption(clsString("FT_FIELD")).Text(), "Importo");
    parser.SetOption(clsString("other"), clsString("1"));
    EXPECT_STREQ(parser.FtField().Text(), "Importo");
}

TEST_F(VariablesTest, ConstantsFromATableLandInTheInnermostScope)
{
    archive.table = {{"K1", "10"}, {"K2", "abc"}};
    EXPECT_EQ(parser.SetConstantsFromTable(clsString("COSTANTI")), 1);
    ASSERT_EQ(archive.queries.size(), 1U);
    EXPECT_STREQ(archive.queries[0].Text(), "select * from COSTANTI");
    EXPECT_EQ(archive.closed, 1);
    EXPECT_EQ(Run("K1&K2"), "10abc");
    archive.table.clear();
    EXPECT_EQ(parser.SetConstantsFromTable(clsString("NONE")), 1);
    EXPECT_EQ(archive.closed, 1);
}

TEST_F(VariablesTest, MacrosAreNamedTexts)
{
    parser.SetMacro(clsString("M"), clsString("1+1"));
    parser.SetMacro(clsString("m"), clsString("2+2"));
    EXPECT_EQ(parser.Macros().Count(), 1);
    EXPECT_STREQ(parser.Macros().GetValue(clsString("M")).Text(), "2+2");
    parser.RemoveMacro(clsString("M"));
    EXPECT_EQ(parser.Macros().Count(), 0);
}

} // namespace

namespace {

std::unique_ptr<ferrolo::clsRowSet> Movements()
{
    auto table = std::make_unique<ferrolo::clsRowSet>(nullptr, ferrolo::clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Movimenti"), clsString("Importo,Data,Conto,Nota"),
                                              clsString("CTLT"), clsString(), clsString(), clsString(), false,
                                              nullptr, 0, -1, 0, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    for (const char* amount : {"12.50", "7"}) {
        const int row = table->NewDataRow(false);
        table->SetTextFieldByColumn(0, row, clsString(amount), 0);
    }
    return table;
}

TEST(LinkedScope, ColumnsOfTheCurrentRowFollowTheEntries)
{
    auto table = Movements();
    clsVariabili scope;
    scope.SetVariable(clsString("b"), clsOperando(2.0));
    scope.SetVariable(clsString("a"), clsOperando("1"));
    scope.SetVariable(clsString("c"), clsOperando("3"));
    scope.LinkRowSet(table.get());
    EXPECT_STREQ(scope.Prefix().Text(), "Movimenti.");
    EXPECT_EQ(scope.Total(), 7);
    const int number = scope.IndexOf(clsString("movimenti.importo"));
    EXPECT_EQ(number, 3);
    table->SetCurrentRow(0);
    EXPECT_STREQ(scope.GetVariable(number).ToString().Text(), "12.5");
    table->SetCurrentRow(1);
    EXPECT_STREQ(scope.GetVariable(number).ToString().Text(), "7");
    EXPECT_EQ(scope.IndexOf(clsString("Movimenti.Nothing")), -1);
    scope.SetVariable(clsString("Movimenti.Nothing"), clsOperando("n"));
    EXPECT_EQ(scope.IndexOf(clsString("Movimenti.Nothing")), 3);
    scope.ClearScope();
    scope.SetVariable(clsString("b"), clsOperando(2.0));
    scope.SetVariable(clsString("a"), clsOperando("1"));
    scope.SetVariable(clsString("c"), clsOperando("3"));
    scope.LinkRowSet(table.get());
    EXPECT_STREQ(scope.ListVariables(clsString(";"), clsString(), false, true).Text(),
                 "a;b;c;Importo;Data;Conto;Nota");
    EXPECT_STREQ(scope.ListVariables(clsString(";"), clsString("o"), true, false).Text(),
                 "Importo=7;Conto=0;Nota=");
    scope.ClearScope();
    EXPECT_EQ(scope.IndexOf(clsString("Movimenti.Importo")), -1);
    EXPECT_TRUE(scope.Prefix().IsEmpty());
}

TEST(LinkedScope, TheParserSeesTheLinkedRowSet)
{
    auto table = Movements();
    ferrolo::test::FakeArchive archive;
    clsParser parser(&archive);
    archive.parser = &parser;
    parser.PushVariables();
    parser.LinkScopeRowSet(table.get());
    table->SetCurrentRow(0);
    clsString result;
    EXPECT_EQ(parser.Solve(clsString("Movimenti.Importo*2"), result, false, false), 0);
    EXPECT_STREQ(result.Text(), "25");
    parser.PopVariables();
    EXPECT_EQ(parser.Solve(clsString("Movimenti.Importo"), result, false, false), 4);
}

} // namespace
