#include "FakeArchive.h"

#include <gtest/gtest.h>

namespace {

using vornbase::clsString;

vornbase::clsStrings Righe(std::initializer_list<const char*> testi)
{
    vornbase::clsStrings righe;
    for (const char* t : testi)
        righe.AddString(clsString(t));
    return righe;
}

// A fake archive whose one query publishes its current row as prefix.Name.
class ScriptArchive : public ferrolo::test::FakeArchive {
public:
    int SqlGetCurrentRow(int) override { return row < static_cast<int>(table.size()) ? row : -1; }
    int SqlAddVariables(int, const clsString& prefix) override
    {
        if (row >= static_cast<int>(table.size()))
            return -1;
        parser->SetTextVariable(prefix + ".Name", clsString(table[static_cast<std::size_t>(row)].first));
        return 1;
    }
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() { archive.parser = &parser; }
    ScriptArchive archive;
    ferrolo::clsParser parser{&archive};
    vornbase::clsStrings uscita;
};

TEST_F(ScriptTest, SetAndPrintWorkWhole)
{
    EXPECT_EQ(parser.ExecuteScript(Righe({"set x = 2*3", "\tprint x", "printl '!'", "", "ignoto 1"}), uscita), 0);
    ASSERT_EQ(uscita.Count(), 2);
    EXPECT_EQ(uscita.GetValue(clsString("x")).ToStdString(), "6");
    EXPECT_EQ(uscita.GetValueAt(1).ToStdString(), "6!");
}

TEST_F(ScriptTest, ALoopPrintsOneLinePerRow)
{
    archive.table = {{"Anna", ""}, {"Bruno", ""}};
    EXPECT_EQ(parser.ExecuteScript(Righe({"query q as 'select * from T'", "loop on q", "print q.Name & ';'", "next q"}),
                                   uscita),
              0);
    ASSERT_EQ(uscita.Count(), 2);
    EXPECT_EQ(uscita.GetValueAt(0).ToStdString(), "Anna;");
    EXPECT_EQ(uscita.GetValueAt(1).ToStdString(), "Bruno;");
    EXPECT_EQ(archive.closed, 2);
}

TEST_F(ScriptTest, AQueryThatDoesNotOpenLeavesItsCommandsDoingNothing)
{
    EXPECT_EQ(parser.ExecuteScript(Righe({"query q as 'select * from T'", "loop on q", "next q", "close q",
                                          "close nessuna", "set q.Name = 'x'"}),
                                   uscita),
              0);
    EXPECT_EQ(uscita.Count(), 0);
    EXPECT_EQ(archive.queries.size(), 2u);
}

TEST_F(ScriptTest, EmptyOrUnknownLinesGiveNothing)
{
    EXPECT_EQ(parser.ExecuteScript(Righe({"", "   ", "boh"}), uscita), 0);
    EXPECT_EQ(uscita.Count(), 0);
}

}  // namespace
