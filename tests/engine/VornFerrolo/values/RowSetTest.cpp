#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTField.h"

#include "ValuesTestSupport.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ferrolo;
using vornbase::clsCStrings;
using valuestest::FakeArchive;
using valuestest::Str;

namespace {

void Define(clsRowSet& table, const char* name, const char* names, const char* types)
{
    table.TableInfo().Define(&table, name, names, types, "", "", "", false, nullptr, 0, -1, -1, false, "", false,
                             "", "", "", "");
}

// A table of n rows whose int field "n" holds 10, 20, 30 ...
void Fill(clsRowSet& table, int n)
{
    for (int i = 0; i < n; ++i) {
        const int row = table.NewDataRow(false);
        table.SetIntFieldByName("n", row, 10 * (i + 1), 0);
        table.SetTextFieldByName("name", row, clsString("r") + i, 0);
    }
}

class RowSetTest : public ::testing::Test {
protected:
    RowSetTest() { Define(table, "Tab", "id(+),n(L),name(T),list(t)", ""); }

    FakeArchive archive;
    clsRowSet table{&archive, clsRowSet::KindTable};
};

TEST_F(RowSetTest, Definition)
{
    EXPECT_EQ(table.GetFieldCount(), 4);
    EXPECT_EQ(Str(table.GetFieldTypes()), "LLTt");
    EXPECT_EQ(table.GetFieldTypeByName("dummyrowid"), 'L');
    EXPECT_EQ(table.GetFieldTypeByName("nothing"), 'T');
    EXPECT_EQ(table.GetFieldTypeByColumn(-1), 'T');
    EXPECT_TRUE(table.HasField("NAME"));
    EXPECT_TRUE(table.IsArray(3));
    EXPECT_EQ(table.TableInfo().Owner, &table);
    EXPECT_GT(table.GetIdObj(), 0);

    clsTableInfo copy;
    EXPECT_EQ(table.GetTableInfo(copy), 1);
    copy.FieldTypes = "L";
    EXPECT_EQ(table.SetTableInfo(copy), 0);
    copy.FieldTypes = "LLTT";
    copy.TableName = "Other";
    EXPECT_EQ(table.SetTableInfo(copy), 1);
    EXPECT_EQ(Str(table.GetName()), "Other");
    EXPECT_EQ(table.TableInfo().Owner, &table);

    table.Clear();
    EXPECT_EQ(table.GetFieldCount(), 0);
    EXPECT_EQ(table.TableInfo().Owner, nullptr);
}

TEST_F(RowSetTest, PhysicalDeleteLeavesAnEmptySlot)
{
    Fill(table, 3);
    EXPECT_TRUE(table.DeleteRow(0, true));
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.First(), 1);
    table.SetCurrentRow(2);
    EXPECT_EQ(table.Next(), -2);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Previous(), 2);
    EXPECT_EQ(table.Previous(), 1);
    EXPECT_EQ(table.Previous(), -1);
    EXPECT_TRUE(table.GetDeleted(0));
    EXPECT_TRUE(table.DeleteRow(0, true));
    EXPECT_TRUE(table.DeleteRow(1, false));
    EXPECT_TRUE(table.GetDeleted(1));
    EXPECT_FALSE(table.DeleteRow(9, false));
}

TEST_F(RowSetTest, ObjectIdsAndDeletion)
{
    Fill(table, 3);
    auto* row = table.GetRow(1)->GetDataRow();
    EXPECT_TRUE(row->SetObjectId(500));
    EXPECT_EQ(table.GetRowIdObj(1), 500);
    EXPECT_FALSE(row->SetObjectId(20));
    EXPECT_EQ(table.NewObjectId(), 501);
    EXPECT_TRUE(table.DeleteRows({0, 2}));
    EXPECT_TRUE(table.GetDeleted(0));
    EXPECT_FALSE(table.GetDeleted(1));
    EXPECT_TRUE(table.RemoveRow(1));
    EXPECT_EQ(table.GetRow(1), nullptr);
    EXPECT_EQ(table.GetRowIdObj(1), 0);
    table.TableInfo().UserTable = true;
    EXPECT_TRUE(table.DeleteRow(2, false));
    EXPECT_EQ(table.GetRow(2), nullptr);
}

TEST_F(RowSetTest, Cursor)
{
    EXPECT_EQ(table.Next(), -2);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Previous(), -1);
    EXPECT_TRUE(table.Bof());
    Fill(table, 5);
    EXPECT_EQ(table.SetCurrentRow(7), -2);
    EXPECT_EQ(table.SetCurrentRow(-5), -1);
    table.SetCurrentRow(2);
    EXPECT_EQ(table.SetCurrentRow(-3), 2);
    EXPECT_EQ(table.Last(), 4);
    EXPECT_EQ(table.First(), 0);
}

TEST_F(RowSetTest, Autoincrement)
{
    Fill(table, 2);
    EXPECT_EQ(table.GetIntFieldByName("id", 0, 0), 1);
    EXPECT_EQ(table.GetIntFieldByName("id", 1, 0), 2);
    EXPECT_FALSE(table.SetAutoIncValue(-2));
    EXPECT_TRUE(table.SetAutoIncValue(-1));
    EXPECT_EQ(table.NewAutoincValue(), 0);
    EXPECT_EQ(table.SetAutoInc(9, 5), 0);
    EXPECT_EQ(table.TableInfo().AutoIncValue, 5);
    EXPECT_EQ(table.SetAutoInc(0, 5), 1);
    const int copy = table.DuplicateRow(0, false);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(table.GetIntFieldByName("id", copy, 0), 6);
    EXPECT_EQ(table.GetIntFieldByName("n", copy, 0), 10);
}

TEST_F(RowSetTest, FieldAccessAndElements)
{
    Fill(table, 1);
    EXPECT_EQ(table.SetTextFieldByColumn(3, 0, "x", 2), 0);
    EXPECT_EQ(table.GetFieldArrayCount(3, 0), 3);
    EXPECT_EQ(table.GetFieldArrayCount(3, 5), -1);
    EXPECT_EQ(Str(table.GetTextFieldByColumn(3, 0, 2)), "x");
    EXPECT_EQ(Str(table.GetTextFieldByColumn(3, 0, -1)), "");
    table.SetElementSelection({0, 0, 0, 2});
    EXPECT_EQ(table.SetFieldArrayIndex(3, 2), 1);
    EXPECT_EQ(table.GetFieldArrayIndex(3), 2);
    EXPECT_EQ(Str(table.GetTextFieldByColumn(3, 0, -1)), "x");
    EXPECT_EQ(table.SetIntFieldByColumn(1, 9, 1, 0), -1);
    EXPECT_EQ(table.GetIntFieldByColumn(1, 9, 0), 0);
    EXPECT_EQ(table.SetDoubleFieldByColumn(1, -3, 7.9, 0), 0);
    EXPECT_EQ(table.GetIntFieldByColumn(1, -3, 0), 7);
    EXPECT_TRUE(table.GetBoolFieldByColumn(1, 0, 0));
    EXPECT_EQ(table.GetCurrFieldByColumn(1, 9, 0).Decimals(), 2);
    EXPECT_TRUE(table.GetDateFieldByColumn(1, 9, 0).IsEmpty());
}

TEST_F(RowSetTest, Searches)
{
    Fill(table, 4);
    EXPECT_EQ(table.FindRowByIntName("n", 30, false, false), 2);
    EXPECT_EQ(table.FindRowByIntName("n", 31, false, true), -2);
    EXPECT_EQ(table.GetCurrentRow(), -2);
    table.SetCurrentRow(2);
    EXPECT_EQ(table.FindRowByIntName("n", 30, true, false), -2);
    EXPECT_EQ(table.FindRowByStrName("name", "R1", false, true), 1);
    EXPECT_EQ(table.GetCurrentRow(), 1);
    EXPECT_EQ(table.FindRowByStrName("n", "40", false, false), 3);
    EXPECT_EQ(table.FindRowByStrColumn(2, "r3", false, false), 3);
    EXPECT_EQ(table.FindRowByColumns({0, 1}, {2, 20}, false, false), 1);
    EXPECT_EQ(table.FindRowByColumns({0, 1}, {2, 30}, false, false), -2);
    table.SetIntFieldByName("n", 0, 0, 0);
    EXPECT_EQ(table.FindRowByStrName("n", "", false, false), 0);
    EXPECT_EQ(table.GetMaxColumnWidth(2), 2);
    EXPECT_EQ(table.FindRowByIdObj(table.GetRowIdObj(3)), 3);
}

TEST(RowSetRangeTest, FindRowByRange)
{
    FakeArchive archive;
    clsRowSet bands(&archive, clsRowSet::KindTable);
    Define(bands, "Bands", "low,high", "LL");
    for (int i = 0; i < 3; ++i) {
        const int row = bands.NewDataRow(false);
        bands.SetIntFieldByColumn(0, row, 100 * i, 0);
        bands.SetIntFieldByColumn(1, row, 100 * i + 99, 0);
    }
    clsTField<int> value;
    value.SetInt(150, 0);
    EXPECT_EQ(bands.FindRowByRange("low", "high", value, true), 1);
    EXPECT_EQ(bands.GetCurrentRow(), 1);
    value.SetInt(500, 0);
    EXPECT_EQ(bands.FindRowByRange("low", "high", value, false), -2);
}

TEST_F(RowSetTest, AddVariablesPublishesARow)
{
    Fill(table, 3);
    EXPECT_EQ(table.AddVariables("Tab", 2), 4);
    EXPECT_EQ(archive.parser.variables["Tab.$ROW_INDEX"], "2");
    EXPECT_EQ(archive.parser.variables["Tab.n"], "30");
    EXPECT_EQ(archive.parser.variables["Tab.name"], "r2");
    table.SetCurrentRow(1);
    table.AddVariables("", -3);
    EXPECT_EQ(archive.parser.variables["$ROW_INDEX"], "1");
    EXPECT_EQ(archive.parser.variables["n"], "20");
    table.AddVariables(".X", 0);
    EXPECT_EQ(archive.parser.variables[".X$ROW_INDEX"], "0");
}

TEST_F(RowSetTest, FieldValuesAndMasters)
{
    Fill(table, 1);
    archive.parser.answers["1+1"] = "2";
    vornbase::clsStrings pairs;
    EXPECT_EQ(table.GetFieldValues("n,=1+1,DummyROWID", pairs), 3);
    EXPECT_EQ(Str(pairs.GetValue("n")), "10");
    EXPECT_EQ(Str(pairs.GetValue("1+1")), "2");
    EXPECT_EQ(pairs.GetValue("DummyROWID").ToStdString(), std::to_string(table.GetRowIdObj(0)));

    EXPECT_EQ(table.AddMasterSource(clsMaster(7, "id", "n")), 0);
    const int row = table.NewDataRow(false);
    EXPECT_EQ(table.GetIntFieldByName("n", row, 0), 42);
    std::vector<int> fields;
    EXPECT_EQ(table.GetMasterDestFields(fields), 1);
    EXPECT_EQ(fields[0], 1);
    table.SetIntFieldByName("id", row, 0, 0);
    table.SetAllFieldValues(clsCStrings::InitSplit("0;99;nome", ';'));
    EXPECT_EQ(table.GetIntFieldByName("n", row, 0), 42);
    EXPECT_EQ(Str(table.GetTextFieldByName("name", row, 0)), "nome");
    EXPECT_EQ(table.GetIntFieldByName("id", row, 0), 2);
    clsCStrings values;
    table.GetAllFieldValues(values);
    EXPECT_EQ(Str(values.GetText(";")), "2;42;nome;");
}

TEST_F(RowSetTest, WidthsNeedARow)
{
    EXPECT_EQ(table.SetColWidth(1, 50), 0);
    Fill(table, 1);
    table.TableInfo().SetDisplayWidths("");
    EXPECT_EQ(table.GetColWidth(1), 80);
}

TEST_F(RowSetTest, QueryRowsReferToTheSourceTable)
{
    Fill(table, 2);
    clsRowSet query(&archive, clsRowSet::KindQuery);
    Define(query, "Q", "name,n", "TL");
    query.SetSourceTable(&table);
    query.SetColumnMap({2, 1});
    EXPECT_EQ(query.AddRowReference(table.GetRow(1)->GetDataRow()), 0);
    EXPECT_EQ(Str(query.GetTextFieldByColumn(0, 0, 0)), "r1");
    EXPECT_EQ(query.GetFieldColumn("n"), 1);
    EXPECT_EQ(query.GetFieldColumn("name"), 2);
    const int added = query.NewDataRow(false);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetIntFieldByName("id", 2, 0), 3);
    query.SetTextFieldByColumn(0, added, "nuovo", 0);
    EXPECT_EQ(Str(table.GetTextFieldByName("name", 2, 0)), "nuovo");
}

TEST_F(RowSetTest, HiddenRowsAndMemoryRows)
{
    const int hidden = table.NewDataRow(true);
    EXPECT_TRUE(table.GetHidden(hidden));
    EXPECT_TRUE(table.GetHidden(5));
    clsString buffer;
    clsTField<int>().AppendToBuffer(vornbase::ScrambleKey{}, buffer);
    clsTField<int> n;
    n.SetInt(77, 0);
    n.AppendToBuffer(vornbase::ScrambleKey{}, buffer);
    clsTField<clsString> name;
    name.SetFromText("mem", 0);
    name.AppendToBuffer(vornbase::ScrambleKey{}, buffer);
    clsString noElements;
    noElements.AppendVarint(0);
    buffer.Append(noElements);
    EXPECT_TRUE(table.AddRow(buffer));
    EXPECT_EQ(table.GetIntFieldByName("n", 1, 0), 77);
    EXPECT_EQ(Str(table.GetTextFieldByName("name", 1, 0)), "mem");
}

TEST_F(RowSetTest, FolderTest)
{
    table.TableInfo().FolderId = 5;
    EXPECT_TRUE(table.IsInFolder(5));
    EXPECT_TRUE(table.IsInFolder(1));
    EXPECT_FALSE(table.IsInFolder(3));
}

// Rows set aside come back to their places, whatever the others went through meanwhile: a row lost, a row added.
TEST_F(RowSetTest, RowsSetAsideComeBackToTheirPlaces)
{
    const auto values = [&] {
        std::string shown;
        for (int row = 0; row < table.GetRowCount(); ++row)
            shown += table.GetRow(row) != nullptr ? std::to_string(table.GetIntFieldByName("n", row, 0)) + " " : "- ";
        return shown;
    };
    struct {
        const char* meanwhile;
        std::function<void()> change;
        const char* after;
        // Whether the row set's change mark is the one before: nothing changed.
        bool same;
    } const cases[] = {
        {"nothing", [] {}, "10 20 30 40 50 60 ", true},
        {"a row lost and one added",
         [&] {
             table.DeleteRow(1, true);
             ASSERT_TRUE(table.SelectWhere(clsString("n>0"), false, false, true));
             table.SetIntFieldByName("n", table.NewDataRow(false), 70, 0);
         },
         "10 20 50 40 60 70 ", false},
        {"a row lost",
         [&] {
             table.DeleteRow(1, true);
             ASSERT_TRUE(table.SelectWhere(clsString("n>0"), false, false, true));
         },
         "10 20 50 40 60 ", false},
        {"a row emptied", [&] { table.DeleteRow(0, true); }, "- 20 30 40 50 60 ", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.meanwhile);
        table.ClearRows();
        Fill(table, 6);
        const clsRowSet::ChangeMark before = table.Changes();
        clsRowSet::clsAside aside = table.SetAside({false, true, false, true});
        const clsRowSet::ChangeMark setAside = table.Changes();
        EXPECT_FALSE(setAside == before);
        EXPECT_EQ(aside.Count(), 2u);
        EXPECT_EQ(values(), "10 30 50 60 ");
        each.change();
        table.PutBack(std::move(aside));
        EXPECT_EQ(values(), each.after);
        EXPECT_EQ(table.Changes() == before, each.same);
        EXPECT_FALSE(table.Changes() == setAside);
        // A mark once left is never given to other rows again.
        table.NoteRowsChanged();
        EXPECT_FALSE(table.Changes() == setAside);
        EXPECT_FALSE(table.Changes() == before);
    }
}

} // namespace
