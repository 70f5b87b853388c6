#include "engine/VornFerrolo/values/clsFieldCollection.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTField.h"

#include "ValuesTestSupport.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ferrolo;
using vornbase::clsCStrings;
using vornbase::clsFile;
using vornbase::ScrambleKey;
using valuestest::FakeArchive;
using valuestest::Hex;
using valuestest::Str;
using valuestest::TempFile;

namespace {

void Define(clsRowSet& table, const char* name, const char* names, const char* types)
{
    table.TableInfo().Define(&table, name, names, types, "", "", "", false, nullptr, 0, -1, -1, false, "", false,
                             "", "", "", "");
}

TEST(MasterTest, EmptyMasterHasNoQuery)
{
    const clsMaster master;
    EXPECT_EQ(master.MasterQuery, -1);
    EXPECT_TRUE(master.MasterField.IsEmpty());
    const clsMaster linked(3, "idCond", "idCondominio");
    EXPECT_EQ(linked.MasterQuery, 3);
    EXPECT_EQ(linked.DetailField.ToStdString(), "idCondominio");
}

TEST(RowTest, FieldFactory)
{
    clsRowData row(nullptr, false);
    EXPECT_EQ(row.GetIdObj(), -1);
    EXPECT_TRUE(dynamic_cast<clsTField<clsString>*>(row.NewField('T', "")));
    EXPECT_TRUE(dynamic_cast<clsTField<clsString>*>(row.NewField('x', "")));
    EXPECT_TRUE(dynamic_cast<clsTField<clsString>*>(row.NewField('a', "")));
    EXPECT_TRUE(dynamic_cast<clsFieldCollection<clsString>*>(row.NewField('t', "")));
    EXPECT_TRUE(dynamic_cast<clsTField<clsCurrency>*>(row.NewField('C', "")));
    EXPECT_TRUE(dynamic_cast<clsFieldCollection<short>*>(row.NewField('i', "")));
    EXPECT_EQ(row.GetFieldCount(), 6);
    EXPECT_TRUE(row.IsChanged());

    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a,b,c", "LTd");
    clsRowData made(&table, true);
    EXPECT_EQ(made.GetFieldCount(), 3);
    EXPECT_TRUE(dynamic_cast<clsTField<int>*>(made.GetField(0)));
    EXPECT_EQ(made.GetElementCount(2), 0);
    EXPECT_EQ(made.GetElementCount(3), -1);
    EXPECT_GT(made.GetIdObj(), 0);
    EXPECT_THROW(made.FieldAt(0), std::runtime_error);
}

TEST(RowTest, TestCondition)
{
    clsRowData row(nullptr, false);
    row.NewField('L', "")->SetInt(0, 0);
    FieldList constants;
    constants.push_back(std::make_unique<clsTField<int>>());
    EXPECT_TRUE(row.TestCondition(0, -1, ConditionEqual, constants));
    EXPECT_FALSE(row.TestCondition(0, -1, ConditionEqual | ConditionNegate, constants));
    EXPECT_TRUE(row.TestCondition(5, -1, ConditionAlways, constants));
    EXPECT_FALSE(row.TestCondition(0, -2, ConditionEqual, constants));
    EXPECT_FALSE(row.TestCondition(0, -2, ConditionEqual | ConditionNegate, constants));
    EXPECT_TRUE(row.TestCondition(0, -1, ConditionLess | ConditionEqual, constants));
    EXPECT_FALSE(row.TestCondition(0, -1, ConditionLess, constants));

    clsRowData names(nullptr, false);
    names.NewField('T', "")->SetFromText("Rossi Mario ", 0);
    names.NewField('T', "")->SetFromText("ROSSI", 0);
    names.NewField('T', "")->SetFromText("r%o", 0);
    EXPECT_TRUE(names.TestCondition(0, 1, ConditionText, constants));
    EXPECT_TRUE(names.TestCondition(0, 1, ConditionText | ConditionLess, constants));
    EXPECT_FALSE(names.TestCondition(0, 1, ConditionText | ConditionGreater, constants));
    EXPECT_TRUE(names.TestCondition(2, 0, ConditionText | ConditionPattern, constants));
    EXPECT_FALSE(names.TestCondition(2, 1, ConditionText | ConditionPattern, constants));
    EXPECT_TRUE(names.TestCondition(1, 0, ConditionText | ConditionSwap, constants));
}

TEST(RowTest, RowRecords)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a,b", "LT");
    clsRowData row(&table, true);
    row.SetIntValue(0, 5, 0);
    row.SetTextValue(1, "x", 0);
    TempFile file;
    {
        clsFile out;
        ASSERT_TRUE(out.Open(file.Name(), "wb"));
        EXPECT_TRUE(row.WriteBinary(ScrambleKey{}, out, false));
        row.SetHeight(3);
        EXPECT_TRUE(row.WriteBinary(ScrambleKey{}, out, false));
        row.SetDeleted();
        EXPECT_TRUE(row.WriteBinary(ScrambleKey{}, out, false));
        EXPECT_TRUE(row.WriteBinary(ScrambleKey{}, out, true));
    }
    const std::string id = std::string(1, static_cast<char>(row.GetIdObj()));
    EXPECT_EQ(Hex(file.Bytes()), Hex("T" + id + std::string("\x05\0\0\0\x01x\xAA", 7) + "T" + id
                                     + std::string("\x05\0\0\0\x01x\xB0\x03\xAA", 9) + "E" + id));

    clsFile in;
    ASSERT_TRUE(in.Open(file.Name(), "rb"));
    clsRowData back(&table, true);
    EXPECT_TRUE(back.ReadBinary(ScrambleKey{}, in, false));
    EXPECT_EQ(back.GetHeight(), 0);
    EXPECT_EQ(back.GetIntValue(0, 0), 5);
    EXPECT_EQ(back.GetIdObj(), row.GetIdObj());
    EXPECT_TRUE(back.ReadBinary(ScrambleKey{}, in, false));
    EXPECT_EQ(back.GetHeight(), 3);
    clsRowData deleted(&table, true);
    EXPECT_TRUE(deleted.ReadBinary(ScrambleKey{}, in, false));
    EXPECT_TRUE(deleted.IsDeleted());

    TempFile bad;
    bad.SetBytes(std::string("T\x01\x05\0\0\0\x01x\xAB", 10));
    clsFile badIn;
    ASSERT_TRUE(badIn.Open(bad.Name(), "rb"));
    EXPECT_FALSE(back.ReadBinary(ScrambleKey{}, badIn, false));
}

TEST(RowTest, ReadingAnIdRaisesTheArchiveCounter)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a", "L");
    TempFile file;
    file.SetBytes(std::string("T\xE8\x07\x01\0\0\0\xAA", 8));
    clsFile in;
    ASSERT_TRUE(in.Open(file.Name(), "rb"));
    clsRowData row(&table, true);
    EXPECT_TRUE(row.ReadBinary(ScrambleKey{}, in, false));
    EXPECT_EQ(row.GetIdObj(), 1000);
    EXPECT_EQ(archive.NextObjectId(), 1001);
}

TEST(RowTest, CopyFromADeletedRow)
{
    clsRowData source(nullptr, false);
    source.NewField('L', "")->SetInt(9, 0);
    clsRowData target(nullptr, false);
    target.NewField('L', "")->SetInt(1, 0);
    source.SetDeleted();
    EXPECT_TRUE(target.CopyFrom(&source, 0, false));
    EXPECT_TRUE(target.IsDeleted());
    EXPECT_EQ(target.GetIntValue(0, 0), 1);
    source.Undelete();
    EXPECT_TRUE(target.CopyFrom(&source, 0, true));
    EXPECT_EQ(target.GetIntValue(0, 0), 9);
    EXPECT_FALSE(target.CopyFrom(nullptr, 0, false));
}

TEST(RowTest, TextLines)
{
    clsRowData row(nullptr, false);
    for (int i = 0; i < 3; ++i)
        row.NewField('T', "")->SetFromText("old", 0);
    EXPECT_TRUE(row.SetFromTextLine("a\tb", false, "", false, {}, -1));
    EXPECT_EQ(Str(row.GetTextValue(0, 0)), "a");
    EXPECT_EQ(Str(row.GetTextValue(1, 0)), "b");
    EXPECT_EQ(Str(row.GetTextValue(2, 0)), "");
    row.SetTextValue(1, "keep", 0);
    EXPECT_TRUE(row.SetFromTextLine("x\ty", false, "", true, {0, 2}, -1));
    EXPECT_EQ(Str(row.GetTextValue(0, 0)), "x");
    EXPECT_EQ(Str(row.GetTextValue(1, 0)), "keep");
    EXPECT_EQ(Str(row.GetTextValue(2, 0)), "y");

    clsRowData line(nullptr, false);
    line.NewField('L', "")->SetInt(1, 0);
    line.NewField('T', "")->SetFromText("x", 0);
    line.NewField('T', "");
    clsString text;
    EXPECT_TRUE(line.ToTextLine(text, false, 1, ""));
    EXPECT_EQ(Str(text), "1;\"x\";\"\"");
    EXPECT_TRUE(line.ToTextLine(text, false, 0, ""));
    EXPECT_EQ(Str(text), "1\t\"x\"\t\"\"");
    EXPECT_TRUE(line.SetFromTextLine("0\t\"y\"", false, "", false, {}, 0));
    EXPECT_EQ(line.GetIntValue(0, 0), 1);
    EXPECT_EQ(Str(line.GetTextValue(1, 0)), "y");
}

TEST(RowTest, ColumnEdits)
{
    clsRowData row(nullptr, false);
    row.NewField('L', "")->SetInt(1, 0);
    row.NewField('L', "")->SetInt(2, 0);
    row.NewField('L', "")->SetInt(3, 0);
    row.ClearChanged();
    EXPECT_FALSE(row.MoveField(0, 0));
    EXPECT_FALSE(row.MoveField(0, 3));
    EXPECT_TRUE(row.IsChanged());
    EXPECT_TRUE(row.MoveField(0, 2));
    EXPECT_EQ(row.GetIntValue(0, 0), 2);
    EXPECT_EQ(row.GetIntValue(2, 0), 1);
    EXPECT_TRUE(row.ExchangeFields(0, 2));
    EXPECT_EQ(row.GetIntValue(0, 0), 1);
    EXPECT_TRUE(row.RemoveField(1));
    EXPECT_EQ(row.GetFieldCount(), 2);
    EXPECT_FALSE(row.RemoveField(5));
    EXPECT_EQ(row.AppendField(std::make_unique<clsTField<clsString>>()), 2);
    row.SetTextValue(2, "ab  ", 0);
    EXPECT_TRUE(row.TrimTexts());
    EXPECT_EQ(Str(row.GetTextValue(2, 0)), "ab");
    EXPECT_FALSE(row.SetIntValue(9, 1, 0));
    EXPECT_EQ(row.GetIntValue(9, 0), 0);
    EXPECT_EQ(row.GetSignature(9), 0);
}

TEST(RowTest, TextsAndStrings)
{
    clsRowData row(nullptr, false);
    row.NewField('T', "");
    row.NewField('L', "");
    row.NewField('T', "");
    clsCStrings texts = clsCStrings::InitSplit("uno;7", ';');
    row.SetFromStrings(texts, {});
    EXPECT_EQ(Str(row.GetTextValue(0, 0)), "uno");
    EXPECT_EQ(row.GetIntValue(1, 0), 7);
    clsCStrings back;
    EXPECT_EQ(row.GetTexts(back), 3);
    EXPECT_EQ(Str(back.GetText(";")), "uno;7;");
    clsCStrings same = clsCStrings::InitSplit("UNO;7", ';');
    EXPECT_TRUE(row.EqualsTexts(same));
    row.SetFromStrings(clsCStrings::InitSplit("due;8;x", ';'), {1});
    EXPECT_EQ(row.GetIntValue(1, 0), 7);
    EXPECT_FALSE(row.EqualsTexts(same));
}

TEST(RowTest, MemoryBufferAndStore)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a,b,c", "LTl");
    table.SetStoreKey(77);
    clsRowData row(&table, true);
    row.SetIntValue(0, -4, 0);
    row.SetTextValue(1, "Bianchi", 0);
    row.SetIntValue(2, 9, 2);
    row.SetHeight(12);
    row.SetStoreKey(5);
    EXPECT_TRUE(row.WriteToStore(archive));

    clsRowData back(&table, true);
    back.SetStoreKey(5);
    EXPECT_TRUE(back.ReadFromStore(archive));
    EXPECT_EQ(back.GetIntValue(0, 0), -4);
    EXPECT_EQ(Str(back.GetTextValue(1, 0)), "Bianchi");
    EXPECT_EQ(back.GetElementCount(2), 3);
    EXPECT_EQ(back.GetIntValue(2, 2), 9);
    EXPECT_EQ(back.GetHeight(), 12);
    back.SetStoreKey(6);
    EXPECT_FALSE(back.ReadFromStore(archive));

    clsString values;
    row.GetField(0)->AppendToBuffer(ScrambleKey{}, values);
    row.GetField(1)->AppendToBuffer(ScrambleKey{}, values);
    row.GetField(2)->AppendToBuffer(ScrambleKey{}, values);
    clsRowData fromMemory(&table, true);
    EXPECT_TRUE(fromMemory.ReadFromMemory(ScrambleKey{}, values.Text(), values.Length()));
    EXPECT_EQ(Str(fromMemory.GetTextValue(1, 0)), "Bianchi");
    EXPECT_FALSE(fromMemory.ReadFromMemory(ScrambleKey{}, values.Text(), 6));
}

TEST(RowTest, OffsetsBuffer)
{
    clsRowData row(nullptr, false);
    row.NewField('I', "");
    row.NewField('L', "")->SetInt(3, 0);
    row.NewField('I', "");
    // Three end offsets: column 0 holds 2 bytes, column 1 none, column 2 two bytes.
    const std::string buffer("\x08\0\x08\0\x0A\0\x07\0\x09\0", 10);
    EXPECT_TRUE(row.LoadFromOffsets(buffer.data(), static_cast<int>(buffer.size())));
    EXPECT_EQ(row.GetIntValue(0, 0), 7);
    EXPECT_EQ(row.GetIntValue(1, 0), 3);
    EXPECT_EQ(row.GetIntValue(2, 0), 9);
    const std::string outside("\x08\0\x08\0\x40\0\x07\0\x09\0", 10);
    EXPECT_FALSE(row.LoadFromOffsets(outside.data(), static_cast<int>(outside.size())));
}

TEST(RowTest, SetFieldByFormula)
{
    FakeArchive archive;
    archive.parser.answers["2*3"] = "6";
    clsRowData row(nullptr, false);
    row.NewField('T', "")->SetFromText("a\"b", 0);
    EXPECT_EQ(row.SetFieldByFormula(&archive, nullptr, "", 'T', "", false, true, 0), 0);
    EXPECT_EQ(Str(row.GetTextValue(0, 0)), "\"a\"\"b\"");
    EXPECT_EQ(row.SetFieldByFormula(&archive, nullptr, "", 'L', "2*3", true, false, 4), 4);
    EXPECT_EQ(row.GetIntValue(1, 0), 6);
    EXPECT_EQ(row.SetFieldByFormula(&archive, nullptr, "", 'T', "boom", false, false, 0), 0);
    EXPECT_EQ(Str(row.GetTextValue(0, 0)), "");
    EXPECT_EQ(row.SetFieldByFormula(&archive, nullptr, "", 'T', "", false, false, 7), -1);
}

TEST(RowTest, ReferenceRowShowsItsTarget)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a,b", "LT");
    table.NewDataRow(false);
    table.SetTextFieldByColumn(1, 0, "Verdi", 0);
    clsRowSet query(&archive, clsRowSet::KindQuery);
    Define(query, "Q", "b", "T");
    query.SetSourceTable(&table);
    query.SetColumnMap({1});
    auto* target = table.GetRow(0)->GetDataRow();
    EXPECT_THROW(clsRowReference(&query, nullptr), std::runtime_error);
    clsRowReference reference(&query, target);
    EXPECT_EQ(reference.GetIdObj(), target->GetIdObj());
    EXPECT_EQ(Str(reference.GetTextValue(0, 0)), "Verdi");
    EXPECT_EQ(reference.GetFieldCount(), 2);
    EXPECT_EQ(reference.GetRowSet(), &query);
    EXPECT_EQ(reference.GetDataRowSet(), &table);
    reference.SetTextValue(0, "Neri", 0);
    EXPECT_EQ(Str(target->GetTextValue(1, 0)), "Neri");
    reference.SetDeleted();
    EXPECT_TRUE(target->IsDeleted());
    EXPECT_FALSE(reference.GetField(1));
}

} // namespace
