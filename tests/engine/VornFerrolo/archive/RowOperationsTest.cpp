/*
 * Runs operations on whole row sets: sorting, filtering, folding, merging, text exchange and
 * changes of columns. A test builds a small table in a new archive from lines parted by '|', calls
 * an operation, then compares its return value and a column read back as one comma-joined string.
 * Where a query is involved, the checks tell apart what stays in the query's rows from what
 * reaches its table. Folded rows keep their place and are marked deleted, so indexes and joined
 * strings still include them. Tests about the archive's modified mark first bring it down, so that
 * a mark found later comes from the call under test.
 */
#include "ArchiveFilesSupport.h"
#include "SqlTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"

using namespace sqltest;
using ferrolo::clsSqlRowSet;
using vornbase::clsCStrings;

TEST(RowOperations, SortOrdersByTheFieldListAndRefusesUnknownFields)
{
    clsArchivio archive;
    clsRowSet* t = AddTable(archive, "P", "Id,Nome", "LT", {"1|Rossi", "2|Bianchi", "3|Rossi", "4|Verdi", "5|Bianchi"});
    // Descending names put Verdi (4) first, then Rossi (1, 3), then Bianchi (2, 5); Id settles the
    // order within a name.
    EXPECT_EQ(t->Sort(clsString("Nome desc,Id")), 1);
    EXPECT_EQ(Column(*t, "Id"), "4,1,3,2,5");
    // One unknown name refuses the whole list: the valid Nome before it is not applied either, and
    // the order of the previous sort stands.
    EXPECT_EQ(t->Sort(clsString("Nome,Idd")), 0);
    EXPECT_EQ(Column(*t, "Id"), "4,1,3,2,5");
    // Equal keys keep their order.
    EXPECT_EQ(t->Sort(clsString("Nome")), 1);
    // The sort starts from 4,1,3,2,5, where 2 stands before 5 and 1 before 3; both pairs come out
    // in that order.
    EXPECT_EQ(Column(*t, "Id"), "2,5,1,3,4");
    EXPECT_EQ(t->GetCurrentRow(), 0);
}

TEST(RowOperations, FilterAndCountComputeAFormulaPerRow)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    EXPECT_EQ(t->CountRows(clsString("T.Tipo=2"), false), 2);
    // With the second argument true the same formula gives 1 although two rows match, so this
    // result cannot be read as the number of matches.
    EXPECT_EQ(t->CountRows(clsString("T.Tipo=2"), true), 1);
    // The filter comes last because it cuts down the rows that the counts work on. It returns how
    // many rows are left.
    EXPECT_EQ(t->FilterRows(clsString("T.Tipo=1")), 2);
    EXPECT_EQ(Column(*t, "Id"), "1,4");
}

TEST(RowOperations, AFormulaThatCannotBeComputedChangesNothing)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    // The parenthesis is never closed. The result -1 keeps a formula that cannot be computed apart
    // from a count of zero rows.
    EXPECT_EQ(t->FilterRows(clsString("T.Tipo=(1")), -1);
    EXPECT_EQ(t->CountRows(clsString("T.Tipo=(1"), false), -1);
    EXPECT_EQ(t->GetRowCount(), 6);
    EXPECT_EQ(Column(*t, "Id"), "1,2,3,4,5,6");
}

TEST(RowOperations, MergeColumnFoldsRowsEqualInEveryOtherField)
{
    clsArchivio archive;
    clsRowSet* n = AddTable(archive, "N", "Id,Note", "LT", {"1|a", "1|b", "2|c"});
    // The result is 3 although two records remain live: the folded row is still counted.
    EXPECT_EQ(n->MergeColumn(clsString("Note"), clsString(", "), true, {}), 3);
    EXPECT_EQ(Str(n->GetTextFieldByName(clsString("Note"), 0, 0)), "a, b");
    // Row 1 was folded into row 0 but keeps its place as a deleted row, which is why the record of
    // Id 2 is still found at index 2.
    EXPECT_TRUE(n->GetDeleted(1));
    EXPECT_FALSE(n->GetDeleted(2));
    EXPECT_EQ(Str(n->GetTextFieldByName(clsString("Note"), 2, 0)), "c");
}

TEST(RowOperations, DistinctRowsFoldsOnlyTheChosenRows)
{
    clsArchivio archive;
    clsRowSet* n = AddTable(archive, "N", "Id,Note", "LT", {"1|a", "1|b", "1|c"});
    // All three rows share Id 1, but the list names rows 0 and 2: c joins a, and row 1 stays out
    // of the fold although it stands between them. The false goes with the list; calls that fold
    // all rows pass true and an empty one.
    EXPECT_EQ(n->DistinctRows(clsString("Id"), clsString("Note"), clsString("+"), false, {0, 2}), 3);
    EXPECT_EQ(Str(n->GetTextFieldByName(clsString("Note"), 0, 0)), "a+c");
    EXPECT_FALSE(n->GetDeleted(1));
    EXPECT_TRUE(n->GetDeleted(2));
}

// A distinct or a merged column of a query folds the query's rows: its table keeps every row and value, and the
// archive is not marked changed; the same fold of the table is a change.
TEST(RowOperations, AFoldOfAQueryLeavesItsTableAndTheArchiveAsTheyWere)
{
    // Declared before the archive so that the folder outlives it, as locals are destroyed in
    // reverse order.
    const archivetest::TempFolder folder;
    clsArchivio archive;
    clsRowSet* n = AddTable(archive, "N", "Id,Note", "LT", {"1|a", "1|b", "2|c"});
    // Saving gives an unmarked archive to start from. Without it, a mark found later could stem
    // from building the table.
    ASSERT_EQ(archive.Save(folder.Name("n.qfa"), 0, 0, false, false, false, clsString()), 1);
    ASSERT_EQ(archive.SaveToCurrentFile(false, true), 1);
    ASSERT_FALSE(archive.GetModified());
    struct Case {
        const char* name;
        // Takes the query's index and gives back the operation's result. The notes below are the
        // Note column expected in the query, deleted rows included.
        std::function<int(int)> fold;
        std::string notes;
    };
    // Both cases fold the two rows of Id 1. The distinct names no column to merge, so the texts
    // stay a,b,c; the merge writes a+b into the first row, while the deleted second row still
    // shows its b.
    const Case cases[] = {
        {"distinct", [&](int q) { return archive.SqlDistinctRows(q, clsString("Id"), clsString(), clsString(), true, {}); },
         "a,b,c"},
        {"merged column", [&](int q) { return archive.SqlMergeColumn(q, clsString("Note"), '+', true, {}); }, "a+b,b,c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query for each case, closed at the end of the round, so that the second case does not
        // start from rows the first one folded.
        const int query = archive.SqlQuery(clsString("select * from N"), false, clsString());
        ASSERT_GE(query, 0);
        EXPECT_EQ(c.fold(query), 3);
        const clsRowSet* q = archive.GetQueryRowSet(query);
        EXPECT_EQ(Column(*q, "Note"), c.notes);
        EXPECT_TRUE(q->GetDeleted(1));
        EXPECT_FALSE(q->GetDeleted(2));
        // The joined text went to a row of the query's own. Had it been written to the row shared
        // with the table, this would read a+b,b,c.
        EXPECT_EQ(Column(*n, "Note"), "a,b,c");
        EXPECT_FALSE(n->GetDeleted(1));
        EXPECT_EQ(archive.SqlExecuteCount(clsString("select * from N")), 3);
        EXPECT_FALSE(archive.GetModified());
        archive.SqlClose(query);
    }
    // Comes after the loop because it folds N itself, from which the cases above take their rows.
    EXPECT_EQ(archive.MergeColumn(clsString("N"), clsString("Note"), '+', true, {}), 3);
    EXPECT_TRUE(n->GetDeleted(1));
    EXPECT_TRUE(archive.GetModified());
    // Lines that replace a merged query's rows replace its table's, as they do before any fold.
    clsRowSet* m = AddTable(archive, "M", "Id,Note", "LT", {"1|a", "1|b"});
    const int query = archive.SqlQuery(clsString("select * from M"), false, clsString());
    // From here the query's first row is no longer the table's row. The replacement below must
    // still reach the rows of M and not just the query's copy.
    ASSERT_EQ(archive.SqlMergeColumn(query, clsString("Note"), '+', true, {}), 2);
    clsCStrings lines;
    lines.AddCopies(clsString("3\td"), 1);
    // The fifth argument asks for replacement: the single line takes the place of both old rows,
    // so M reads d and not a,b,d.
    EXPECT_TRUE(archive.SqlMergeFromList(query, lines, false, false, true, false));
    EXPECT_EQ(Column(*m, "Note"), "d");
}

// Every change made through a query or to a table by its name marks the archive changed, so that it is saved;
// reading, moving and what a query folds for itself do not.
TEST(RowOperations, EveryChangeThroughAQueryOrATableMarksTheArchiveChanged)
{
    const archivetest::TempFolder folder;
    const clsString lines = folder.Name("righe.txt");
    {
        // One record with a tab between the values of W's three fields. Closing the file inside
        // this block writes out the buffered line before a case reads it.
        std::FILE* out = std::fopen(lines.Text(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("9\tnove\t90\n", out);
        std::fclose(out);
    }
    // Another record in the same form, shared by the case that merges a list and the one that sets
    // every value.
    clsCStrings list;
    list.AddCopies(clsString("8\totto\t80"), 1);
    const clsString w("W");
    // The function gets the archive and the index of an open query; the cases on the table ignore
    // the index and name W instead. The flag is the modified mark expected afterwards.
    struct Case {
        const char* name;
        std::function<void(clsArchivio&, int)> run;
        bool changes;
    };
    // Some lambdas hold the file name, the list or the table name by reference, so those must live
    // as long as the loop. An operation that writes data belongs here with true, one that reads or
    // moves with false.
    const Case cases[] = {
        {"text by column and row", [](clsArchivio& a, int q) { a.SqlSetTextFieldByColumnRow(q, 1, 1, clsString("x"), 0); }, true},
        {"text by column", [](clsArchivio& a, int q) { a.SqlSetTextFieldByColumn(q, 1, clsString("x"), 0); }, true},
        {"text by name", [](clsArchivio& a, int q) { a.SqlSetTextFieldByName(q, clsString("Nome"), clsString("x"), 0); }, true},
        {"number by column", [](clsArchivio& a, int q) { a.SqlSetIntFieldByColumn(q, 2, 7, 0); }, true},
        {"number by name", [](clsArchivio& a, int q) { a.SqlSetIntFieldByName(q, clsString("Num"), 7, 0); }, true},
        {"number by name and row", [](clsArchivio& a, int q) { a.SqlSetIntFieldByNameRow(q, 1, clsString("Num"), 7, 0); }, true},
        {"64-bit number by name", [](clsArchivio& a, int q) { a.SqlSetU64FieldByName(q, clsString("Num"), 7, 0); }, true},
        {"double by name", [](clsArchivio& a, int q) { a.SqlSetDoubleFieldByName(q, clsString("Num"), 7.5, 0); }, true},
        {"amount by name", [](clsArchivio& a, int q) { a.SqlSetCurrFieldByName(q, clsString("Num"), vornbase::clsCurrency::InitFromDouble(7.0), 0); }, true},
        {"date by name", [](clsArchivio& a, int q) { vornbase::clsDateTime d; d.SetNow(); a.SqlSetDateFieldByName(q, clsString("Num"), d, 0); }, true},
        {"new row", [](clsArchivio& a, int q) { a.SqlNewDataRow(q, false); }, true},
        {"copied row", [](clsArchivio& a, int q) { a.SqlCopyRow(q, 0, 1); }, true},
        {"duplicated row", [](clsArchivio& a, int q) { a.SqlDuplicateRow(q, 0, false); }, true},
        {"deleted row", [](clsArchivio& a, int q) { a.SqlDeleteRow(q, 1); }, true},
        {"deleted rows", [](clsArchivio& a, int q) { a.SqlDeleteRows(q, {0, 1}); }, true},
        {"lines of a file", [&](clsArchivio& a, int q) { a.SqlMergeFromTxt(q, lines, false, false, false, false); }, true},
        {"lines of a list", [&](clsArchivio& a, int q) { a.SqlMergeFromList(q, list, false, false, false, false); }, true},
        {"every value", [&](clsArchivio& a, int q) { a.SqlSetAllFieldValues(q, list); }, true},
        {"added field", [](clsArchivio& a, int q) { a.SqlAddField(q, clsString("Extra"), 'T', clsString(), false); }, true},
        {"updated field", [](clsArchivio& a, int q) { a.SqlUpdateField(q, clsString("Num"), clsString("5"), true, false, false, {}); }, true},
        {"split column", [](clsArchivio& a, int q) { a.SqlSplitColumn(q, clsString("Nome"), ',', true, {}); }, true},
        {"exchanged fields", [](clsArchivio& a, int q) { a.SqlExchangeFields(q, 1, 2); }, true},
        {"moved field", [](clsArchivio& a, int q) { a.SqlMoveField(q, 1, 2); }, true},
        {"moved row", [](clsArchivio& a, int q) { a.SqlMoveRow(q, 0, 1, clsString("Num")); }, true},
        {"its definition", [](clsArchivio& a, int q) {
             // The definition is written back just as it was read, so the mark comes from the
             // write itself and not from a difference.
             clsTableInfo d;
             a.SqlGetTableInfo(q, d);
             a.SqlSetTableInfo(q, d);
         }, true},
        {"table: added field", [&](clsArchivio& a, int) { a.AddField(w, clsString("Extra"), 'T', clsString()); }, true},
        {"table: updated field", [&](clsArchivio& a, int) { a.UpdateField(w, clsString("Num"), clsString("5"), true, false, false, {}); }, true},
        {"table: split column", [&](clsArchivio& a, int) { a.SplitColumn(w, clsString("Nome"), ',', true, {}); }, true},
        {"table: merged column", [&](clsArchivio& a, int) { a.MergeColumn(w, clsString("Nome"), '+', true, {}); }, true},
        {"table: removed field", [&](clsArchivio& a, int) { a.RemoveField(w, clsString("Num")); }, true},
        {"table: renamed field", [&](clsArchivio& a, int) { a.RenameField(w, clsString("Num"), clsString("Numero")); }, true},
        {"table: exchanged fields", [&](clsArchivio& a, int) { a.ExchangeFields(w, 1, 2); }, true},
        {"table: moved row", [&](clsArchivio& a, int) { a.MoveRow(w, 0, 1, clsString("Num")); }, true},
        {"table: its definition", [&](clsArchivio& a, int) {
             // No table name is passed when writing: the definition read from W says which table
             // it belongs to.
             clsTableInfo d;
             a.GetTableInfo(w, d);
             a.SetTableInfo(d);
         }, true},
        {"table: a record", [&](clsArchivio& a, int) { a.AddRecord(w, clsString("Id"), clsString("5")); }, true},
        {"table: a row", [&](clsArchivio& a, int) { a.AddRow(w, "5\tcinque\t50"); }, true},
        {"reading", [](clsArchivio& a, int q) {
             // Reads at the current row, at a given row, as records and as exported lines; none of
             // them may raise the mark.
             a.SqlGetTextFieldByName(q, clsString("Nome"), 0);
             a.SqlGetIntFieldByNameRow(q, 1, clsString("Num"), 0);
             std::vector<vornbase::clsStrings> records;
             a.SqlGetRecords(q, clsString("Nome"), records);
             clsCStrings saved;
             a.SqlSaveToList(q, saved, false, 0, false, {}, false);
         }, false},
        {"moving", [](clsArchivio& a, int q) {
             a.SqlLast(q);
             a.SqlPrevious(q);
             a.SqlFirst(q);
             a.SqlNext(q);
             a.SqlSetCurrentRow(q, 2);
         }, false},
        {"sorted and filtered", [](clsArchivio& a, int q) {
             // These rearrange the rows the query holds. The moved row above differs: it renumbers
             // the Num field, which is a change of data.
             a.SqlSort(q, clsString("Nome"));
             a.SqlFilterRows(q, clsString("W.Num>10"));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new archive for each case: a mark left by one cannot pass for the effect of the next,
        // and each operation meets the same three rows.
        clsArchivio archive;
        // The commas inside Nome give the two split cases something to part.
        AddTable(archive, "W", "Id,Nome,Num", "LTL", {"1|uno,a|10", "2|due,b|20", "3|tre,c|30"});
        // Giving the archive its own name back with false takes down the mark left by building the
        // table; the assertion before the run depends on it.
        archive.RestoreFileName(archive.GetFileName(), false);
        const int query = archive.SqlQuery(clsString("select * from W"), false, clsString());
        ASSERT_GE(query, 0);
        ASSERT_FALSE(archive.GetModified());
        c.run(archive, query);
        EXPECT_EQ(archive.GetModified(), c.changes);
        archive.SqlClose(query);
    }
}

TEST(RowOperations, MoveRowRenumbersTheOrderField)
{
    clsArchivio archive;
    clsRowSet* m = AddTable(archive, "M", "Ord", "L", {"0", "1", "2", "3", "4", "5"});
    // The records stay at their indexes and their order numbers change: row 4 takes 1, and rows 1,
    // 2 and 3 go up to 2, 3 and 4.
    EXPECT_TRUE(m->MoveRow(4, 1, clsString("Ord")));
    EXPECT_EQ(Column(*m, "Ord"), "0,2,3,4,1,5");
    // An order field that does not exist still gives true, so the result does not tell whether
    // anything was renumbered.
    EXPECT_TRUE(m->MoveRow(0, 5, clsString("Missing")));
    EXPECT_EQ(Column(*m, "Ord"), "0,2,3,4,1,5");
}

TEST(RowOperations, SearchByValuesMatchesTheFieldOrTheValue)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    std::vector<int> ids;
    clsCStrings values;
    values.AddCopies(clsString("oman"), 1);
    EXPECT_EQ(t->SearchByValues(clsString(), values, ids, 16), 1);
    ASSERT_EQ(ids.size(), 1U);
    // The list holds row ids, not indexes, hence the comparison through GetRowIdObj.
    EXPECT_EQ(ids[0], t->GetRowIdObj(2));
    clsCStrings longer;
    longer.AddCopies(clsString("Signor Bianchi"), 1);
    EXPECT_EQ(t->SearchByValues(clsString("Nome"), longer, ids, 16), 1);
    // The list still held row 2 from the search before, yet its first entry is now row 3: a search
    // fills the list anew instead of appending.
    EXPECT_EQ(ids[0], t->GetRowIdObj(3));
    // The same fragment that matched with no field named matches nothing once Nome is named, while
    // the longer "Signor Bianchi" did match there.
    EXPECT_EQ(t->SearchByValues(clsString("Nome"), values, ids, 16), 0);
    EXPECT_EQ(t->SearchByValues(clsString("Colore"), values, ids, 16), 0);
    EXPECT_EQ(t->SearchByValues(clsString(), clsCStrings(), ids, 16), 1);
}

TEST(RowOperations, MergeFromUpdatesRowsOfTheSameIdAndAppendsTheOthers)
{
    clsArchivio archive;
    clsRowSet* a = AddTable(archive, "A", "Id,Nome", "LT", {"1|x", "2|y"});
    clsRowSet* b = AddTable(archive, "B", "Id,Nome", "LT", {"9|z"});
    ASSERT_EQ(b->NewDataRow(false), 1);
    b->CopyRow(0, 1);
    // Rows are matched by this internal id, not by the Id field: b's first row has Id 9 but
    // updates the row of a that held y. The id is set after the copy so that the copied row cannot
    // carry it and is appended.
    b->GetRow(0)->SetIdObj(a->GetRowIdObj(1));
    EXPECT_EQ(a->MergeFrom(*b, false), 1);
    EXPECT_EQ(Column(*a, "Nome"), "x,z,z");
}

TEST(TextExchange, SaveToListWritesAHeaderAndLeavesHiddenAndDeletedRowsOut)
{
    clsArchivio archive;
    clsRowSet* t = AddTable(archive, "P", "Id,Nome", "LT", {"1|Rossi", "2|Bianchi", "3|Verdi"});
    t->DeleteRow(1, false);
    t->GetRow(2)->SetHidden();
    clsCStrings lines;
    EXPECT_EQ(t->SaveToList(lines, false, 1, clsString("\n"), false, {}, true), 1);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(Str(lines.GetValue(0)), "\"Id\"\t\"Nome\"");
    // The number is bare and the text quoted. The row is parted by ';' while the header above it
    // has a tab.
    EXPECT_EQ(Str(lines.GetValue(1)), "1;\"Rossi\"");
}

TEST(TextExchange, MergingMatchesRowsByTheAutoincrementField)
{
    clsArchivio archive;
    clsRowSet* p = AddTable(archive, "P", "Id,Nome", "LT", {}, 0);
    ASSERT_EQ(p->NewDataRow(false), 0);
    p->SetTextFieldByColumn(1, 0, clsString("Verdi"), 0);
    // The counter stands at 7, so the next row gets 8 and leaves a gap after 1.
    p->SetAutoIncValue(7);
    ASSERT_EQ(p->NewDataRow(false), 1);
    EXPECT_EQ(Column(*p, "Id"), "1,8");
    clsCStrings lines;
    lines.AddCopies(clsString("\"Id\"\t\"Nome\""), 1);
    lines.AddCopies(clsString("8\tRossi"), 1);
    lines.AddCopies(clsString("12\tNeri"), 1);
    lines.AddCopies(clsString("0\tBianchi"), 1);
    // Id 8 exists, so its row becomes Rossi. Id 12 does not, so Neri is appended with the number
    // given. The 0 asks for a number: Bianchi gets 10 from the counter, not 13.
    p->MergeFromList(lines, true, clsString("\n"), true, false, false);
    EXPECT_EQ(Column(*p, "Id"), "1,8,12,10");
    EXPECT_EQ(Column(*p, "Nome"), "Verdi,Rossi,Neri,Bianchi");
}

TEST(TextExchange, CrossTablesUnfoldIntoOneRowPerCell)
{
    struct Case {
        const char* corner;
        const char* fields;
        const char* types;
        const char* rows;
    };
    // A cell becomes column heading, row label and value, as in Gen:A:1. A text in the corner adds
    // a field before the value: Gen:A:X:1.
    const Case cases[] = {
        {"", "Mese,Riga,Valore", "TTT", "Gen:A:1,Feb:A:2"},
        {"X", "Mese,Riga,Angolo,Valore", "TTTT", "Gen:A:X:1,Feb:A:X:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        clsArchivio archive;
        clsRowSet* x = AddTable(archive, "X", c.fields, c.types, {});
        clsCStrings lines;
        lines.AddCopies(clsString(c.corner) + "\tGen\tFeb", 1);
        lines.AddCopies(clsString("A\t1\t2"), 1);
        x->MergeFromList(lines, true, clsString("\n"), false, false, true);
        // Rows are joined by commas and fields by colons, so one comparison covers the number of
        // rows, their order and their values.
        std::string rows;
        for (int row = 0; row < x->GetRowCount(); ++row) {
            rows += row ? "," : "";
            for (int column = 0; column < x->GetFieldCount(); ++column) {
                rows += (column ? ":" : "") + Str(x->GetTextFieldByColumn(column, row, 0));
            }
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(TextExchange, FilesAreWrittenWholeAndUnreadableFilesChangeNothing)
{
    clsArchivio archive;
    clsRowSet* p = AddTable(archive, "P", "Id,Nome", "LT", {"1|Rossi"});
    // The two directions report failure differently: 0 for writing, -1 for reading.
    EXPECT_EQ(p->SaveToTxt(clsString("/nonexistent-folder/p.txt"), false, 0, clsString("\n"), false, {}, false), 0);
    EXPECT_EQ(p->MergeFromTxt(clsString("/nonexistent-folder/p.txt"), false, clsString("\n"), false, true, false),
              -1);
    EXPECT_EQ(p->GetRowCount(), 1);
    // The process id keeps test runs at the same time from sharing the file.
    const std::string name = testing::TempDir() + "/rows_" + std::to_string(::getpid()) + ".txt";
    EXPECT_EQ(p->SaveToTxt(clsString::FromStdString(name), false, 0, clsString("\n"), false, {}, true), 1);
    clsRowSet* q = AddTable(archive, "Q", "Id,Nome", "LT", {});
    q->MergeFromTxt(clsString::FromStdString(name), false, clsString("\n"), true, false, false);
    EXPECT_EQ(Column(*q, "Nome"), "Rossi");
    std::remove(name.c_str());
}

TEST(ColumnOperations, SplitNumberAddAndRemove)
{
    clsArchivio archive;
    clsRowSet* s = AddTable(archive, "S", "Id,Voce", "LT", {"1|a;b;c", "2|d"});
    // The first piece stays in its row; the others are appended after the last row as copies with
    // the same Id, so b and c come after d.
    EXPECT_EQ(s->SplitColumn(clsString("Voce"), ';', true, {}), 1);
    EXPECT_EQ(Column(*s, "Voce"), "a,d,b,c");
    EXPECT_EQ(Column(*s, "Id"), "1,2,1,1");

    clsRowSet* n = AddTable(archive, "Num", "Ord", "L", {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9"});
    // Numbers follow the order of the list, not of the table: row 5 gets 0, row 2 gets 1 and row 9
    // gets 2. Rows not listed keep their 9.
    EXPECT_EQ(n->UpdateField(clsString("Ord"), clsString(), false, false, true, {5, 2, 9}), 1);
    EXPECT_EQ(Column(*n, "Ord"), "9,9,1,9,9,0,9,9,9,2");

    // A name already in use is refused, and the rows must not have gained a value without a field
    // to match.
    EXPECT_EQ(s->AddField(clsString("Voce"), 'T', clsString(), false), -1);
    EXPECT_EQ(s->GetRow(0)->GetValueCount(), 2);
    // The result is the new field's index, and the formula is computed for each row: Ids 1,2,1,1
    // give 2,4,2,2.
    EXPECT_EQ(s->AddField(clsString("Doppio"), 'L', clsString("S.Id*2"), false), 2);
    EXPECT_EQ(Column(*s, "Doppio"), "2,4,2,2");

    clsSqlRowSet query(&archive);
    ASSERT_EQ(query.Execute(clsString("select * from S"), 0, false), 4);
    // Removing a field through the query removes it from the table. The rows must lose the value
    // too, or those after it would no longer line up with the field names.
    EXPECT_EQ(query.RemoveField(clsString("Voce")), 1);
    EXPECT_EQ(Str(s->GetFieldNames()), "Id,Doppio");
    EXPECT_EQ(s->GetRow(0)->GetValueCount(), 2);
    EXPECT_EQ(s->RemoveField(clsString("Missing")), 0);
}
