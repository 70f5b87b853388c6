#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/formula/clsOperando.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTFormulaField.h"

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsTableInfo;
using vornbase::clsString;

namespace {

// A stored table of text columns with the given rows (one text per column, separated by "|").
std::unique_ptr<clsRowSet> Table(clsArchivio& archive, const char* name, const char* fields, const char* types,
                                 std::initializer_list<const char*> rows, const char* formulas = "")
{
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(clsTableInfo(nullptr, clsString(name), clsString(fields), clsString(types), clsString(),
                                     clsString(), clsString(), false, nullptr, 0, -1, 0, false, clsString(), false,
                                     clsString(), clsString(), clsString(), clsString(formulas)));
    for (const char* line : rows) {
        const int row = table->NewDataRow(false);
        int position = 0;
        const clsString text(line);
        for (int column = 0; position != -1; ++column) {
            table->SetTextFieldByColumn(column, row, text.NextToken('|', position, false, false, 0), 0);
        }
    }
    return table;
}

std::string Compute(clsArchivio& archive, const char* formula)
{
    clsString result;
    const int code = archive.GetParser()->Solve(clsString(formula), result, false, false);
    return code == 0 ? std::string(result.Text()) : "error " + std::to_string(code);
}

TEST(Archive, AnEmptyArchiveHasSystemAndCurrentUserWithAWorkingParser)
{
    clsArchivio archive;
    EXPECT_EQ(archive.GetUserCount(), 2);
    ASSERT_NE(archive.GetSystemUser(), nullptr);
    EXPECT_EQ(archive.GetSystemUser()->GetUserNumber(), 0);
    EXPECT_EQ(archive.GetCurrentUser()->GetUserNumber(), 1);
    EXPECT_EQ(archive.CurrentParser(), archive.GetCurrentUser());
    EXPECT_EQ(Compute(archive, "1+2*3"), "7");
    EXPECT_EQ(Compute(archive, "CR&LF=CRLF"), "1");
    EXPECT_EQ(Compute(archive, "TAB"), "\t");
    EXPECT_EQ(Compute(archive, "NULL&'x'"), "x");
}

// The formula language as the archive's own parser computes it.
TEST(Archive, ParserComputesTheLanguage)
{
    struct Case {
        const char* formula;
        const char* result;
    };
    const Case cases[] = {
        {"1+2*3", "7"},
        {"10\\4", "2"},
        {"8-3-2", "3"},
        {"1+2&3", "33"},
        {"0x10+0x1", "17"},
        {"12 #& 10", "8"},
        {"~0", "18446744073709551615"},
        {"NEG 2+1", "-3"},
        {"IF('0',2,3)", "3"},
        {"AVG(1,2,4)", "2.3333333333"},
        {"ROUND(-2.5,0)", "-3"},
        {"ROUNDUP(1.231,2)", "1.24"},
        {"FCURR(1234.5)", "1,234.50"},
        {"3*-2+1", "-5"},
        {"2*(-5+3)", "-4"},
        {"1 AND 0", "0"},
        {"(1", "error 5"},
        {"1 2", "error 6"},
        {"*2", "error 16"},
        {"0x10/0", "error 14"},
        {"'abc", "error 17"},
        {"FDPIC(1)", "1"},
        {"FCURR(1234.5)", "1.234,50"},
        {"FCURR(1234.567)", "1.234,57"},
    };
    clsArchivio archive;
    for (const Case& c : cases) {
        EXPECT_EQ(Compute(archive, c.formula), c.result) << c.formula;
    }
    EXPECT_EQ(Compute(archive, "1+foo(2)"), "error 3");
    clsString message;
    EXPECT_EQ(archive.GetParser()->GetError(message), 3);
    EXPECT_STREQ(message.Text(), "Unknown function: foo(2)");
}

TEST(Archive, LoginMakesTheNewUserCurrent)
{
    clsArchivio archive;
    EXPECT_EQ(archive.Login(), 2);
    EXPECT_EQ(archive.GetCurrentUser()->GetUserNumber(), 2);
    EXPECT_EQ(Compute(archive, "CRLF&''=CR&LF"), "1");
    EXPECT_TRUE(archive.SetUserId(1));
    EXPECT_EQ(archive.GetCurrentUser()->GetUserNumber(), 1);
    EXPECT_FALSE(archive.SetUserId(7));
    EXPECT_EQ(archive.GetParser(), nullptr);
    EXPECT_EQ(archive.FindRowSet(clsString("ZSYSVARS")), nullptr);
    EXPECT_EQ(archive.LoadVariables(), 0);
}

// A request names its user by number: one past the last, or below the first, is no user.
TEST(Archive, AThreadUserIsOneOfTheUsersOrNone)
{
    clsArchivio archive;
    ASSERT_EQ(archive.GetUserCount(), 2);
    for (const auto& [id, number] : {std::pair{-1, -1}, {0, 0}, {1, 1}, {2, -1}}) {
        SCOPED_TRACE(id);
        const clsArchivio::clsThreadUser asUser(archive, id);
        const ferrolo::clsUser* user = archive.GetCurrentUser();
        EXPECT_EQ(user != nullptr ? user->GetUserNumber() : -1, number);
    }
    EXPECT_EQ(archive.GetCurrentUser()->GetUserNumber(), 1);
}

// A refusal met inside a peer scope counts for the scope around it only when that one is a peer's too.
TEST(Archive, ARefusalCountsForTheEnclosingScopeOnlyWhenItIsAPeers)
{
    clsArchivio archive;
    for (const bool outerOn : {true, false}) {
        SCOPED_TRACE(outerOn);
        const clsArchivio::clsPeerScope outer(outerOn, clsString("anna"));
        {
            const clsArchivio::clsPeerScope inner(true, clsString("anna"));
            EXPECT_THROW(archive.FindRowSet(clsString("ZSYSODBC")), clsArchivio::clsOutOfReach);
            EXPECT_TRUE(inner.Reached());
        }
        EXPECT_EQ(outer.Reached(), outerOn);
    }
}

TEST(Archive, FindRowSetFallsBackToTheSystemUser)
{
    clsArchivio archive;
    clsRowSet* options = archive.GetRowSet(archive.AddRowSet(clsString("ZSYSOPTIONS"),
                                                             Table(archive, "ZSYSOPTIONS", "Name,Value", "TT", {})));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(archive.FindRowSet(clsString("zsysoptions")), options);
    // The table added under a name the user holds takes its entry: the name is listed once.
    const std::vector<clsRowSet*> tables = archive.GetSystemUser()->Tables();
    EXPECT_EQ(std::count(tables.begin(), tables.end(), options), 1);
    EXPECT_EQ(tables.size(), archive.GetSystemUser()->Tables().size());
    EXPECT_EQ(archive.FindRowSet(clsString("ZSYSOPTIONS"), true), nullptr);
    EXPECT_EQ(archive.FindRowSet(clsString()), nullptr);
    EXPECT_EQ(archive.FindRowSet(clsString("NONE")), nullptr);
    EXPECT_EQ(archive.GetRowSet(archive.GetRowSetCount()), nullptr);
}

TEST(Archive, ObjectIdsOnlyGrow)
{
    clsArchivio archive;
    const int first = archive.NextObjectId();
    EXPECT_EQ(archive.NextObjectId(), first + 1);
    EXPECT_FALSE(archive.ReserveObjectId(first));
    EXPECT_TRUE(archive.ReserveObjectId(5000));
    EXPECT_EQ(archive.NextObjectId(), 5001);
    EXPECT_TRUE(archive.ReserveObjectId(-2));
    EXPECT_EQ(static_cast<unsigned>(archive.NextObjectId()), 0xFFFFFFFFU);
}

TEST(Archive, StoredVariablesLoadSortedByNameAndInnerScopesHideThem)
{
    clsArchivio archive;
    archive.AddRowSet(clsString("ZSYSVARS"),
                      Table(archive, "ZSYSVARS", "Name,Value", "TT", {"TOTAL|10", "CR|x", "Alpha|1", "alpha|2"}));
    EXPECT_EQ(archive.LoadVariables(), 1);
    EXPECT_EQ(Compute(archive, "total"), "10");
    EXPECT_EQ(Compute(archive, "CR"), "x");
    EXPECT_EQ(Compute(archive, "ALPHA"), "2");
    archive.GetParser()->SetVariable(clsString("Total"), ferrolo::clsOperando(3.0));
    EXPECT_EQ(Compute(archive, "TOTAL"), "3");
    archive.GetParser()->ClearVariables();
    EXPECT_EQ(Compute(archive, "Total"), "10");
}

TEST(Archive, SetVarsWithoutKeepReloadsStoredVariables)
{
    clsArchivio archive;
    archive.AddRowSet(clsString("ZSYSVARS"), Table(archive, "ZSYSVARS", "Name,Value", "TT", {"K|7"}));
    archive.LoadVariables();
    EXPECT_EQ(Compute(archive, "FSET('mine',1)"), "1");
    EXPECT_EQ(Compute(archive, "FSETVARS('a=1',';',0)"), "1");
    EXPECT_EQ(Compute(archive, "FVAROK('mine')"), "0");
    EXPECT_EQ(Compute(archive, "K+a"), "8");
}

TEST(Archive, SetOptionReachesParserAndOptionsTable)
{
    clsArchivio archive;
    archive.SetOption(clsString("FT_FIELD"), clsString("Importo"));
    EXPECT_STREQ(archive.GetParser()->FtField().Text(), "Importo");
    clsRowSet* options = archive.GetRowSet(archive.AddRowSet(
        clsString("ZSYSOPTIONS"), Table(archive, "ZSYSOPTIONS", "Name,Value", "TT", {"BACKUP_ON_SAVING|true"})));
    // An option only the table holds is read from it, its first row as any.
    EXPECT_STREQ(archive.GetOption(clsString("BACKUP_ON_SAVING")).Text(), "true");
    archive.SetOption(clsString("Mode"), clsString("1"));
    archive.SetOption(clsString("mode"), clsString("2"));
    archive.SetOption(clsString("backup_on_saving"), clsString("false"));
    ASSERT_EQ(options->GetRowCount(), 2);
    EXPECT_STREQ(options->GetTextFieldByColumn(1, 0, 0).Text(), "false");
    EXPECT_STREQ(options->GetTextFieldByColumn(0, 1, 0).Text(), "mode");
    EXPECT_STREQ(options->GetTextFieldByColumn(1, 1, 0).Text(), "2");
    EXPECT_EQ(Compute(archive, "FGETOPT('MODE')"), "2");
}

TEST(Archive, QueryLogKeepsTheLastHundredAndOneTexts)
{
    clsArchivio archive;
    EXPECT_EQ(Compute(archive, "1+1"), "2");
    EXPECT_TRUE(archive.DebugLogTexts().empty());
    archive.SetDebugLogMode(clsArchivio::LogFormulas);
    for (int i = 0; i < 105; ++i) {
        Compute(archive, (std::to_string(i) + "+0").c_str());
    }
    ASSERT_EQ(archive.DebugLogTexts().size(), 101U);
    EXPECT_STREQ(archive.DebugLogTexts().front().Text(), "4+0");
    EXPECT_STREQ(archive.DebugLogTexts().back().Text(), "104+0");
}

TEST(Archive, DebugLogIsWrittenOnlyIntoTheNamedFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ferrolo_debug_log_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    clsArchivio archive;
    archive.SetDebugLogMode(clsArchivio::LogFormulas | clsArchivio::LogSelects);
    Compute(archive, "1+1");
    EXPECT_FALSE(std::filesystem::exists("ferrolo_log.txt"));
    archive.SetDebugLogFolder(clsString(folder.string().c_str()));
    Compute(archive, "2+2");
    EXPECT_EQ(archive.SqlQuery(clsString("select * from X"), false, clsString()), -1);
    std::ifstream in(folder / "ferrolo_log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1+1\r\n2+2\r\nselect * from X\r\n");
    const auto permissions = std::filesystem::status(folder / "ferrolo_log.txt").permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
    std::filesystem::remove_all(folder);
}

TEST(Archive, FoldersFollowTheirParents)
{
    clsArchivio archive;
    archive.AddRowSet(clsString("ZSYSFOLDERS"), Table(archive, "ZSYSFOLDERS", "Code,Name,Parent", "LTL",
                                                      {"1|Root|0", "2|Sub|1", "3|Leaf|2", "4|Loop|5", "5|Loop|4"}));
    EXPECT_TRUE(archive.IsSubFolder(1, 3));
    EXPECT_TRUE(archive.IsSubFolder(2, 2));
    EXPECT_FALSE(archive.IsSubFolder(3, 1));
    EXPECT_FALSE(archive.IsSubFolder(1, 4));
}

TEST(FormulaField, PublishesTheCurrentRowAndComputesOnEveryRead)
{
    clsArchivio archive;
    clsRowSet* table = archive.GetRowSet(archive.AddRowSet(
        clsString("Tab"), Table(archive, "Tab", "Name,Calc", "T=", {"Bianchi|", "Verdi|", "Rossi|"},
                                "Calc=Tab.Name&'/'&Tab.$ROW_INDEX")));
    ASSERT_NE(table, nullptr);
    table->SetCurrentRow(2);
    EXPECT_STREQ(table->GetTextFieldByColumn(1, 0, 0).Text(), "Rossi/2");
    EXPECT_EQ(Compute(archive, "Tab.$ROW_INDEX"), "2");
    EXPECT_EQ(Compute(archive, "Tab.Name"), "Rossi");
    EXPECT_EQ(Compute(archive, "FVAROK('Tab.Calc')"), "0");
    table->SetCurrentRow(1);
    EXPECT_STREQ(table->GetTextFieldByColumn(1, 2, 0).Text(), "Verdi/1");
    table->SetIntFieldByColumn(1, 1, 5, 0);
    EXPECT_STREQ(table->GetTextFieldByColumn(1, 1, 0).Text(), "Verdi/1");
}

TEST(FormulaField, AFormulaThatFailsGivesTheEmptyText)
{
    clsArchivio archive;
    clsRowSet* table = archive.GetRowSet(
        archive.AddRowSet(clsString("T"), Table(archive, "T", "A,B", "T=", {"x|"}, "B=1+nothing")));
    table->SetCurrentRow(0);
    EXPECT_STREQ(table->GetTextFieldByColumn(1, 0, 0).Text(), "");
}

TEST(FormulaField, AFormulaReadingItselfStopsAtTheNestingLimit)
{
    clsArchivio archive;
    clsRowSet* table = archive.GetRowSet(
        archive.AddRowSet(clsString("T"), Table(archive, "T", "A,B", "T=", {"x|"}, "B=FVAR('q')&T.A")));
    table->SetCurrentRow(0);
    EXPECT_STREQ(table->GetTextFieldByColumn(1, 0, 0).Text(), "0x");
    clsRowSet* loop = archive.GetRowSet(
        archive.AddRowSet(clsString("L"), Table(archive, "L", "A,B", "T=", {"x|"}, "B=L.B&'x'")));
    loop->SetCurrentRow(0);
    archive.GetParser()->LinkScopeRowSet(loop);
    const std::string text = Compute(archive, "L.B");
    EXPECT_FALSE(text.empty());
    EXPECT_LT(text.size(), static_cast<std::size_t>(ferrolo::clsParser::MaxStates));
    EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
    archive.GetParser()->LinkScopeRowSet(nullptr);
}

} // namespace

namespace {

// The formula field's archive form goes through a file: written, then read into another field.
TEST(FormulaField, StoresItsFormulaAndIgnoresValueWrites)
{
    clsArchivio archive;
    clsRowSet* table = archive.GetRowSet(
        archive.AddRowSet(clsString("T"), Table(archive, "T", "A,B", "T=", {"x|"}, "B=A+B")));
    table->SetCurrentRow(0);
    ferrolo::clsField* field = table->GetRow(0) != nullptr ? table->GetRow(0)->GetField(1) : nullptr;
    ASSERT_NE(field, nullptr);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ferrolo_formula_field.bin";
    {
        vornbase::clsFile out;
        ASSERT_TRUE(out.Open(clsString(path.string().c_str()), "wb"));
        EXPECT_TRUE(field->WriteBinary(vornbase::ScrambleKey{}, out));
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), std::string("\x03") + "A+B");

    field->SetInt(5, 0);
    field->SetFromText(clsString("5"), 0);
    EXPECT_STREQ(field->GetText(0).Text(), "");
    const std::unique_ptr<ferrolo::clsField> copy = field->Clone();
    EXPECT_STREQ(copy->GetText(0).Text(), "5");

    clsRowSet* other = archive.GetRowSet(
        archive.AddRowSet(clsString("U"), Table(archive, "U", "A,B", "T=", {"x|"}, "B='old'")));
    other->SetCurrentRow(0);
    ferrolo::clsField* target = other->GetRow(0)->GetField(1);
    EXPECT_STREQ(target->GetText(0).Text(), "old");
    {
        const std::string text = std::string("\x09") + "'new'&U.A";
        std::ofstream rewrite(path, std::ios::binary | std::ios::trunc);
        rewrite.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    {
        vornbase::clsFile file;
        ASSERT_TRUE(file.Open(clsString(path.string().c_str()), "rb"));
        EXPECT_EQ(target->ReadBinary(vornbase::ScrambleKey{}, file), 1);
    }
    EXPECT_STREQ(target->GetText(0).Text(), "newx");
    std::filesystem::remove(path);
}

TEST(FormulaField, WithoutRowSetOrArchiveTheValueIsEmpty)
{
    ferrolo::clsTFormulaField alone(nullptr, clsString("1+1"));
    EXPECT_STREQ(alone.GetText(0).Text(), "");
    clsRowSet table(nullptr, clsRowSet::KindTable);
    table.SetTableInfo(clsTableInfo(nullptr, clsString("T"), clsString("B"), clsString("="), clsString(), clsString(),
                                    clsString(), false, nullptr, 0, -1, 0, false, clsString(), false, clsString(),
                                    clsString(), clsString(), clsString("B=1+1")));
    table.NewDataRow(false);
    table.SetCurrentRow(0);
    EXPECT_STREQ(table.GetTextFieldByColumn(0, 0, 0).Text(), "");
}

} // namespace
