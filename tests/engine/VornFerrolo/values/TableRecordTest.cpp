/*
 * Checks the binary record that clsRowSet writes with WriteTable and reads with LoadTable, both by
 * round trips and by records put together byte by byte. Written and Load carry the bytes through
 * temporary files, and Record builds input for old versions and damaged data. The result of
 * LoadTable tells how reading ended, while IsCorrupted tells whether the table can be used, so the
 * tests look at both. Row ids come from a FakeArchive, which must outlive the tables made on it.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "ValuesTestSupport.h"

#include "engine/VornBase/clsFile.h"

#include <gtest/gtest.h>

using namespace ferrolo;
using vornbase::clsFile;
using valuestest::FakeArchive;
using valuestest::Hex;
using valuestest::Str;
using valuestest::TempFile;

namespace {

// The key for records whose texts must not be readable; under key 0 they stay plain.
constexpr std::int32_t Key = 0x2F4A6C1;

// The table is passed as the owner of its own definition, and all options except name, columns and
// types stay empty or at their defaults.
void Define(clsRowSet& table, const char* name, const char* names, const char* types)
{
    table.TableInfo().Define(&table, name, names, types, "", "", "", false, nullptr, 0, -1, -1, false, "", false,
                             "", "", "", "");
}

// The bytes of a record built by hand, texts plain (under the key 0).
class Record {
public:
    // Writes seven bits at a time, lowest first, with the top bit set on each byte but the last:
    // 300 becomes AC 02. The loop tests at its end so that 0 still writes one byte.
    Record& Int(std::uint32_t value)
    {
        do {
            const auto group = static_cast<char>(value & 0x7F);
            value >>= 7;
            bytes += value ? static_cast<char>(group | 0x80) : group;
        } while (value);
        return *this;
    }
    // The length in bytes goes first and no terminator follows, so "T" becomes 01 54 and an empty
    // text a single 00.
    Record& Text(const std::string& text)
    {
        Int(static_cast<std::uint32_t>(text.size()));
        bytes += text;
        return *this;
    }
    Record& Raw(const std::string& raw)
    {
        bytes += raw;
        return *this;
    }

    std::string bytes;
};

// A write that does not return 1 fails the calling test here, so callers need to check just the
// bytes.
std::string Written(clsRowSet& table, bool definitionOnly, bool changedOnly, std::int32_t key = 0)
{
    TempFile file;
    {
        // The inner block ends the life of the file object before Bytes reads the path; otherwise
        // data still in its buffer could be missing.
        clsFile out;
        EXPECT_TRUE(out.Open(file.Name(), "wb"));
        EXPECT_EQ(table.WriteTable(out, key, definitionOnly, changedOnly), 1);
    }
    return file.Bytes();
}

// Loads the bytes into a new table of the archive; the result of LoadTable.
std::uint32_t Load(clsRowSet& table, const std::string& bytes, int version, bool skip = false,
                   std::int32_t key = Key)
{
    // The default key is Key here but 0 in Written, so a round trip has to name the key on one
    // side. Hand-built records with plain texts are loaded with 0.
    TempFile file;
    file.SetBytes(bytes);
    clsFile in;
    EXPECT_TRUE(in.Open(file.Name(), "rb"));
    return table.LoadTable(in, key, version, skip);
}

TEST(TableRecordTest, EmptyTable)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "Vuota", "a", "L");
    // With no rows to report, the changed form is one five-byte number and nothing else. The next
    // line gets the same bytes under key 0, so the key does not touch it.
    EXPECT_EQ(Hex(Written(table, false, true, Key)), "CB B4 A1 C3 07");
    EXPECT_EQ(Hex(Written(table, true, true)), "CB B4 A1 C3 07");
    const std::string full = Written(table, false, false, Key);
    // A full record opens with a different number, also unaffected by the key, and then carries
    // the definition even though there are no rows.
    EXPECT_EQ(Hex(full.substr(0, 5)), "87 AD 8D 92 01");
    clsRowSet back(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(back, full, 38), clsRowSet::RecordStart);
    EXPECT_EQ(back.GetRowCount(), 0);
    EXPECT_EQ(Str(back.GetName()), "Vuota");
    EXPECT_FALSE(back.IsCorrupted());

    // A table without a name cannot be written and WriteTable returns 0.
    clsRowSet unnamed(&archive, clsRowSet::KindTable);
    TempFile file;
    clsFile out;
    ASSERT_TRUE(out.Open(file.Name(), "wb"));
    EXPECT_EQ(unnamed.WriteTable(out, 0, false, false), 0);
}

TEST(TableRecordTest, FullRoundTripUnderAKey)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    // The first width is too large on purpose: after loading, column 0 reads 80, while the 60 of
    // column 4 is kept.
    const int widths[] = {900, 30, 40, 50, 60};
    table.TableInfo().Define(&table, "Anagrafica", "id,nome,saldo,nato,voci", "+TCDt", "id", "nome,id", "saldo>0",
                             true, widths, 4, -1, -1, false, "ext", true, "", "nome=ZSYSX.k:d", "fast", "");
    table.TableInfo().Formulas.AddEntry("tot", "=saldo*2");
    for (int i = 0; i < 3; ++i) {
        const int row = table.NewDataRow(false);
        table.SetTextFieldByName("nome", row, clsString("Rossi ") + i, 0);
        table.SetTextFieldByName("saldo", row, "-12.5", 0);
        table.SetTextFieldByName("nato", row, "15/03/1970", 0);
        // The small 't' makes voci an array column, so the value goes to element 1 and must be
        // read back from there.
        table.SetTextFieldByColumn(4, row, "x", 1);
    }
    table.SetRowHeight(1, 14);
    // Four rows are made in all but two come back: neither the deleted row 2 nor the one created
    // with true is in the loaded table.
    table.DeleteRow(2, false);
    table.NewDataRow(true);
    EXPECT_EQ(table.SetAutoInc(0, 3), 1);

    const std::string bytes = Written(table, false, false, Key);
    // Under a key the texts must not appear in the file as they are.
    EXPECT_EQ(bytes.find("Rossi"), std::string::npos);
    clsRowSet back(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(back, bytes, 38), clsRowSet::RecordStart);
    const clsTableInfo& info = back.TableInfo();
    EXPECT_EQ(Str(info.TableName), "Anagrafica");
    EXPECT_EQ(back.GetRowCount(), 2);
    EXPECT_EQ(Str(back.GetTextFieldByName("nome", 1, 0)), "Rossi 1");
    // The currency value counts in hundredths, so -12.5 reads as -1250.
    EXPECT_EQ(back.GetCurrFieldByName("saldo", 0, 0).Value(), -1250);
    EXPECT_EQ(Str(back.GetTextFieldByName("nato", 0, 0)), "15/03/1970");
    EXPECT_EQ(Str(back.GetTextFieldByColumn(4, 0, 1)), "x");
    EXPECT_EQ(back.GetRowHeight(1), 14);
    EXPECT_EQ(back.GetRowIdObj(0), table.GetRowIdObj(0));
    // Rows fresh from a file count as unchanged, or the next write of changes would include them
    // all.
    EXPECT_FALSE(back.GetRow(0)->IsChanged());
    EXPECT_EQ(info.GetColWidth(0), 80);
    EXPECT_EQ(info.GetColWidth(4), 60);
    EXPECT_EQ(info.AutoIncIndex, 0);
    EXPECT_EQ(info.AutoIncValue, 3);
    EXPECT_EQ(info.FolderId, 4);
    EXPECT_EQ(Str(info.OrderBy), "nome,id");
    EXPECT_EQ(Str(info.PrimaryKey), "id");
    EXPECT_EQ(Str(info.Filter), "saldo>0");
    EXPECT_EQ(info.Filtered, 1);
    EXPECT_EQ(Str(info.ExternalDB), "ext");
    EXPECT_TRUE(info.OriginalQuery);
    EXPECT_EQ(Str(info.GetLinkedFields()), "nome=ZSYSX.k:d");
    EXPECT_EQ(Str(info.FastGet), "fast");
    // The entry "tot" with the value "=saldo*2" is joined by a further '=', hence the two in a
    // row.
    EXPECT_EQ(Str(info.GetFormulas()), "tot==saldo*2");

    // The same record read under another key is damaged, never a crash.
    TempFile file;
    file.SetBytes(bytes);
    clsFile in;
    ASSERT_TRUE(in.Open(file.Name(), "rb"));
    clsRowSet wrong(&archive, clsRowSet::KindTable);
    EXPECT_NE(wrong.LoadTable(in, Key + 1, 38, false), clsRowSet::RecordStart);
    EXPECT_TRUE(wrong.IsCorrupted());
}

TEST(TableRecordTest, ChangedRowsForm)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a", "L");
    table.NewDataRow(false);
    table.NewDataRow(true);
    // Clears the mark left by creation, so that row 0 stands as an unchanged row when it is
    // deleted. Its deletion is then written as an 'E' entry.
    table.GetRow(0)->ClearChanged();
    table.DeleteRow(0, false);
    const std::string bytes = Written(table, false, true);
    // Start, flags 2, "T", 1 field, 1 row, "a", "L", then the deletion entry.
    const std::string id(1, static_cast<char>(table.GetRowIdObj(0)));
    // Sixteen bytes are compared: five for the start mark, one for the flags, two for "T", one
    // each for the counts, two each for "a" and "L", and two for the deletion entry.
    EXPECT_EQ(Hex(bytes.substr(0, 16)), Hex(Record().Int(clsRowSet::RecordStart).Int(2).Text("T").Int(1).Int(1)
                                                .Text("a").Text("L").Raw("E" + id).bytes));

    clsRowSet target(&archive, clsRowSet::KindTable);
    Define(target, "T", "a", "L");
    target.NewDataRow(false);
    TempFile changes;
    // Each change is 06 and a row id followed by the row, whose value has four bytes, lowest
    // first. The first id belongs to row 0, which takes the value 9; 0x63 belongs to no row, so
    // one is appended with that id and the value 5. Explicit lengths keep the zero bytes in the
    // strings.
    changes.SetBytes(Record().Raw("\x06").Int(static_cast<std::uint32_t>(target.GetRowIdObj(0)))
                         .Raw(std::string("T\x01\x09\0\0\0\xAA", 7)).Raw("\x06\x63")
                         .Raw(std::string("T\x63\x05\0\0\0\xAA\x07", 8)).bytes);
    clsFile in;
    ASSERT_TRUE(in.Open(changes.Name(), "rb"));
    EXPECT_TRUE(target.ReadRowChanges(in, 0));
    EXPECT_EQ(target.GetRowCount(), 2);
    EXPECT_EQ(target.GetIntFieldByColumn(0, 0, 0), 9);
    EXPECT_EQ(target.GetIntFieldByColumn(0, 1, 0), 5);
    EXPECT_EQ(target.GetRowIdObj(1), 0x63);
    EXPECT_FALSE(target.GetRow(1)->IsChanged());
}

// A record of the columns id (L) and d (D) with one row holding 15, widths 900 and -5, folder 0 and the
// autoincrement value 10; at version 15 the D column is a double and the filter item is present.
std::string WidthsRecord(int version)
{
    // The start mark is repeated three times, and the reader must pass over the extra ones.
    Record record;
    record.Int(clsRowSet::RecordStart).Int(clsRowSet::RecordStart).Int(clsRowSet::RecordStart).Int(0x2 | 0x8);
    record.Text("T").Int(2).Int(1).Text("id,d").Text("LD");
    // The row has id 5 and the value 0F 00 00 00, which is 15. The empty d column takes eight
    // bytes as a double before version 16 and a single byte later.
    record.Raw(std::string("T\x05\x0F\0\0\0", 6)).Raw(version < 16 ? std::string(8, '\0') : std::string(1, '\0'));
    // The cast turns -5 into 4294967291, written as FB FF FF FF 0F, so a negative width takes five
    // bytes.
    record.Raw("\xAA").Int(0).Int(900).Int(static_cast<std::uint32_t>(-5)).Int(0).Int(10);
    if (version <= 16)
        record.Text("");
    return record.Int(clsRowSet::RecordEnd).bytes;
}

TEST(TableRecordTest, WidthsAutoincrementAndFolder)
{
    for (const int version : {15, 38}) {
        FakeArchive archive;
        clsRowSet table(&archive, clsRowSet::KindTable);
        EXPECT_EQ(Load(table, WidthsRecord(version), version, false, 0), clsRowSet::RecordStart) << version;
        // Before version 16 the letter D stood for a double, so the loaded column becomes F; later
        // it stays D.
        EXPECT_EQ(Str(table.GetFieldTypes()), version < 16 ? "LF" : "LD");
        // Both stored widths, 900 and -5, are out of range and read as 80.
        EXPECT_EQ(table.TableInfo().GetColWidth(0), 80);
        EXPECT_EQ(table.TableInfo().GetColWidth(1), 80);
        // Folder 0 in the record is loaded as folder 1.
        EXPECT_EQ(table.GetFolderId(), 1);
        // The stored counter 10 is behind the row that already holds 15, so loading raises it to
        // 15 and the new row gets 16. Keeping 10 would sooner or later hand out 15 twice.
        EXPECT_EQ(table.TableInfo().AutoIncValue, 15);
        EXPECT_EQ(table.NewDataRow(false), 1);
        EXPECT_EQ(table.GetIntFieldByColumn(0, 1, 0), 16);
    }
}

TEST(TableRecordTest, BadTypeLetters)
{
    FakeArchive archive;
    // The record is whole apart from the letter X, so its end mark can be reached when the reader
    // skips the table.
    const std::string bad = Record()
                                .Int(clsRowSet::RecordStart)
                                .Int(0x2)
                                .Text("T")
                                .Int(3)
                                .Int(0)
                                .Text("a,b,c")
                                .Text("LTX")
                                .Int(1)
                                .Int(80)
                                .Int(80)
                                .Int(80)
                                .Int(clsRowSet::RecordEnd)
                                .bytes;
    // Before version 23 only a damaged blob table is skipped without being asked.
    clsRowSet old(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(old, bad, 20, false, 0), 0u);
    EXPECT_TRUE(old.IsCorrupted());
    std::string blobs = bad;
    // The length byte changes with the name, from 1 to 9. The first match is the name itself: the
    // 01 that closes the start mark is followed by the flags 02, not by 'T'.
    blobs.replace(blobs.find(std::string("\x01T", 2)), 2, std::string("\x09ZSYSBLOBS", 10));
    clsRowSet skipped(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(skipped, blobs, 20, false, 0), clsRowSet::RecordEnd);
    EXPECT_TRUE(skipped.IsCorrupted());
    clsRowSet kept(&archive, clsRowSet::KindTable);
    // Without the skip flag version 38 stops with 0. With it, as in the next case, the reader
    // moves on to the end mark and returns RecordEnd, so the file can be read further.
    EXPECT_EQ(Load(kept, bad, 38, false, 0), 0u);
    EXPECT_TRUE(kept.IsCorrupted());
    clsRowSet asked(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(asked, bad, 38, true, 0), clsRowSet::RecordEnd);
}

TEST(TableRecordTest, DamagedRecordsAreRefusedAtOnce)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a,b", "LT");
    for (int i = 0; i < 3; ++i)
        table.NewDataRow(false);
    const std::string whole = Written(table, false, false);
    // Tries each shorter beginning of the record down to one byte, so the data breaks off once
    // inside every item. The empty file has its own case below.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        clsRowSet back(&archive, clsRowSet::KindTable);
        EXPECT_NE(Load(back, whole.substr(0, cut), 38), clsRowSet::RecordStart) << cut;
        EXPECT_TRUE(back.IsCorrupted()) << cut;
    }

    // The header promises a billion rows but the bytes end inside the first. The load must give 0
    // and leave no rows, whatever the count says.
    const std::string huge = Record()
                                 .Int(clsRowSet::RecordStart)
                                 .Int(0x2)
                                 .Text("T")
                                 .Int(1)
                                 .Int(1000000000)
                                 .Text("a")
                                 .Text("L")
                                 .Raw("T\x01\x01\x00")
                                 .bytes;
    clsRowSet back(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(back, huge, 38, false, 0), 0u);
    EXPECT_TRUE(back.IsCorrupted());
    EXPECT_EQ(back.GetRowCount(), 0);

    clsRowSet tooOld(&archive, clsRowSet::KindTable);
    // Version 6 is too old to be read: the result is 0, or RecordEnd when skipping is asked for.
    EXPECT_EQ(Load(tooOld, whole, 6), 0u);
    EXPECT_TRUE(tooOld.IsCorrupted());
    clsRowSet tooOldSkipped(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(tooOldSkipped, whole, 6, true), clsRowSet::RecordEnd);
    clsRowSet end(&archive, clsRowSet::KindTable);
    EXPECT_EQ(Load(end, "", 38), 0u);
    clsRowSet skip(&archive, clsRowSet::KindTable);
    // A lone skip mark is a valid record with no table in it, so it is returned as such and the
    // table is not marked corrupted.
    EXPECT_EQ(Load(skip, Record().Int(clsRowSet::RecordSkip).bytes, 38), clsRowSet::RecordSkip);
    EXPECT_FALSE(skip.IsCorrupted());
}

TEST(TableRecordTest, AFailedWriteReportsFailure)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    Define(table, "T", "a", "L");
    table.NewDataRow(false);
    TempFile file;
    // Writing nothing creates the file, since TempFile makes just a path and opening with "rb"
    // needs an existing one. Both the full and the changed form must then report 0.
    file.SetBytes("");
    clsFile readOnly;
    ASSERT_TRUE(readOnly.Open(file.Name(), "rb"));
    EXPECT_EQ(table.WriteTable(readOnly, 0, false, false), 0);
    EXPECT_EQ(table.WriteTable(readOnly, 0, false, true), 0);
}

} // namespace
