/*
 * Drives clsArchivio through its options, folders, tables, records, merges, users, blobs, keys and
 * peer scopes, partly in memory and partly through archives saved to a TempFolder and loaded
 * again. Most answers depend on state the archive carries: the current user, changed by Login and
 * SetUserId, decides which copy of a table a name finds, and a clsPeerScope narrows what is
 * reached for as long as it lives. Object ids matter for merging, so several cases first assert
 * that two archives share an id or differ in it before they test what follows. Load, Solve and
 * Count shorten the common calls, and system tables are read and filled through the same queries
 * as ordinary ones.
 */
#include "ArchiveFilesSupport.h"

#include <cstdlib>
#include <utility>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsFerrBlob.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/platform/settings/IniSettings.h"

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using namespace archivetest;

namespace {

// Loads with the system tables asked for, since the cases go on to read tables such as
// ZSYSOPTIONS. Gives back LoadArchive's own result, 1 when the file was loaded.
int Load(clsArchivio& archive, const clsString& file)
{
    clsArchivio::clsLoadArchive options;
    options.createSystemTables = true;
    return archive.LoadArchive(file, options);
}

// Gives the formula's result as text, or "error" with the parser's code, so that a failed formula
// shows its code in the assertion. With substitute set, the substitutions loaded from the archive
// are applied as well.
std::string Solve(clsArchivio& archive, const char* formula, bool substitute = false)
{
    clsString result;
    const int code = archive.GetParser()->Solve(Str(formula), result, substitute, false);
    return code == 0 ? Std(result) : "error " + std::to_string(code);
}

// Gives the number of rows selected, or -1 when the query itself was refused, so that a bad select
// is never taken for an empty result. The query is closed before returning and leaves no row set
// behind to disturb later counts.
int Count(clsArchivio& archive, const char* select)
{
    const int query = archive.SqlQuery(Str(select), false, clsString());
    const int rows = query >= 0 ? archive.SqlGetRowCount(query) : -1;
    archive.SqlClose(query);
    return rows;
}

} // namespace

TEST(ArchiveOptions, LoadedMapsDefaultsAndStoredValues)
{
    TempFolder folder;
    clsArchivio archive;
    archive.SetOption(Str("X"), Str("1"));
    archive.SetOption(Str("FT_FIELDS"), Str(""));
    ASSERT_EQ(archive.Save(folder.Name("o.qfa"), 1, 0, false, false, false, clsString()), 1);
    ASSERT_EQ(Load(archive, folder.Name("o.qfa")), 1);
    // FT_FIELD and BACKUP_ON_SAVING are never set here: their values come from the defaults the
    // load puts in.
    EXPECT_EQ(Std(archive.GetOption(Str("FT_FIELD"))), "@0");
    EXPECT_EQ(Std(archive.GetOption(Str("FT_FIELDS"))), "Valore,NuovoValore");
    EXPECT_EQ(Std(archive.GetOption(Str("BACKUP_ON_SAVING"))), "true");
    EXPECT_EQ(Std(archive.GetOption(Str("X"))), "1");
    // The loaded map answers until the next load; the table holds the new value at once.
    archive.SetOption(Str("X"), Str("2"));
    EXPECT_EQ(Std(archive.GetOption(Str("X"))), "1");
    EXPECT_EQ(archive.QueryStr(Str("select Value from ZSYSOPTIONS where Name='X'"), clsString(), false), Str("2"));
    // Saved without a name, the archive goes to the file it already belongs to: the load that
    // follows finds the new value in o.qfa.
    ASSERT_EQ(archive.Save(clsString(), 1, 0, false, false, false, clsString()), 1);
    ASSERT_EQ(Load(archive, folder.Name("o.qfa")), 1);
    EXPECT_EQ(Std(archive.GetOption(Str("X"))), "2");
    // Memory only: the parser sees it, the table does not.
    archive.SetOption(Str("Y"), Str("3"), true);
    EXPECT_EQ(Std(archive.GetParser()->GetOption(Str("Y"))), "3");
    EXPECT_EQ(Count(archive, "select * from ZSYSOPTIONS where Name='Y'"), 0);
    vornbase::clsStrings options;
    // Counts the login's own options and not the archive's: X and Y are set by now and it still
    // gives 0, then 1 once the login has an entry of its own.
    EXPECT_EQ(archive.GetOptions(options), 0);
    // An option of the login itself wins over the archive's.
    archive.GetCurrentUser()->UserOptions().AddEntry(Str("X"), Str("mine"), true);
    EXPECT_EQ(Std(archive.GetOption(Str("X"))), "mine");
    EXPECT_EQ(archive.GetOptions(options), 1);
}

TEST(ArchiveFolders, AddFindAndWalk)
{
    clsArchivio archive;
    // The code -1 asks for the next free one, here 7, and 1 is the parent. The apostrophe would
    // end the SQL text early if the name were not quoted properly on its way into ZSYSFOLDERS.
    EXPECT_EQ(archive.AddFolder(Str("O'Brien"), -1, 1), 7);
    EXPECT_EQ(archive.QueryStr(Str("select Name from ZSYSFOLDERS where Code=7"), clsString(), false), Str("O'Brien"));
    EXPECT_EQ(archive.GetFolderId(Str("O'Brien")), 7);
    // 0 stands for a folder not found; no folder may therefore have that code.
    EXPECT_EQ(archive.GetFolderId(Str("Nowhere")), 0);
    // The outer folder comes first. The relation holds through the levels and in one direction,
    // and a folder counts as lying in itself.
    EXPECT_TRUE(archive.IsSubFolder(4, 6));
    EXPECT_FALSE(archive.IsSubFolder(6, 4));
    EXPECT_TRUE(archive.IsSubFolder(3, 3));
    EXPECT_TRUE(archive.IsSubFolder(1, 7));

    vornbase::clsStrings names;
    // Folder 4 alone gives 18 tables; folder 1 with its subfolders gives one more, ZSYSMODULI,
    // which lies in Application.
    EXPECT_EQ(archive.ListTables(names, 4, false, false), 18);
    EXPECT_FALSE(names.Exists(&static_cast<const clsString&>(Str("ZSYSMODULI"))));
    vornbase::clsStrings all;
    EXPECT_EQ(archive.ListTables(all, 1, false, true), 19);
    // The system user's own list holds each of its tables once.
    ASSERT_TRUE(archive.SetUserId(0));
    vornbase::clsStrings asSystem;
    EXPECT_EQ(archive.ListTables(asSystem, 4, false, false), 18);
    ASSERT_TRUE(archive.SetUserId(1));
    vornbase::clsStrings damaged;
    archive.FindRowSet(Str("ZSYSVARS"))->TableInfo().Corrupted = 1;
    // The third argument keeps the damaged tables alone, and folder -1 means all folders, so just
    // the table marked above is listed.
    EXPECT_EQ(archive.ListTables(damaged, -1, true, false), 1);

    // The order of the names matters: ZSYSMODULI lies in Application and is found when that name
    // comes first, but not when System does.
    EXPECT_FALSE(archive.FoldersContains(Str("System,Application"), Str("ZSYSMODULI")));
    EXPECT_TRUE(archive.FoldersContains(Str("Application,System"), Str("ZSYSMODULI")));
    MakeTable(archive, "Trashed", "A", "T", 6);
    // The table lies in folder 6, within 4, within "Tables": a folder contains what its subfolders
    // hold.
    EXPECT_TRUE(archive.FoldersContains(Str("Tables"), Str("Trashed")));
    EXPECT_FALSE(archive.FoldersContains(Str(""), Str("Trashed")));
    EXPECT_FALSE(archive.FoldersContains(Str("Tables"), Str("Missing")));

    // Paths from the top; a loop in the tree ends.
    EXPECT_EQ(archive.AddFolder(Str("Sub"), -1, 1), 8);
    MakeTable(archive, "InSub", "A", "T", 8);
    EXPECT_EQ(Std(archive.GetTableFolderPath(Str("InSub"))), "Tables.Sub");
    // A folder's list takes its subfolders' tables only when asked.
    const struct {
        int folder;
        bool recursive;
        const char* table;
        bool listed;
    } lists[] = {
        {1, false, "InSub", false}, {1, true, "InSub", true},     {8, false, "InSub", true},
        {4, false, "Trashed", false}, {4, true, "Trashed", true}, {6, false, "Trashed", true},
    };
    for (const auto& each : lists) {
        SCOPED_TRACE(std::to_string(each.folder) + (each.recursive ? " with subfolders " : " ") + each.table);
        vornbase::clsStrings listed;
        archive.ListTables(listed, each.folder, false, each.recursive);
        EXPECT_EQ(listed.Exists(&static_cast<const clsString&>(Str(each.table))), each.listed);
    }
    EXPECT_EQ(Std(archive.GetTableFolderPath(Str("Missing"))), "");
    // Code and parent are both given here, so the two folders can name each other: 20 lies in 21
    // and 21 in 20. The first is added while its parent does not exist yet.
    archive.AddFolder(Str("LoopA"), 20, 21);
    archive.AddFolder(Str("LoopB"), 21, 20);
    MakeTable(archive, "InLoop", "A", "T", 20);
    // What the path looks like is left open; the point is that the climb from 20 to 21 and back to
    // 20 comes to an end.
    EXPECT_FALSE(archive.GetTableFolderPath(Str("InLoop")).IsEmpty());
    // The same climb never meets folder 1 and has to stop with a no.
    EXPECT_FALSE(archive.IsSubFolder(1, 20));
}

TEST(ArchiveMaintenance, TablesKeysAndRecords)
{
    clsArchivio archive;
    clsRowSet* k = MakeTable(archive, "K", "idA,Code,Val", "LTT");
    // The blank after the comma is meant: the field names of a key are read without it.
    k->TableInfo().PrimaryKey = Str("idA, Code");
    // The second and third row each share one half of the key 5, X'Y with the first, so a match on
    // one field alone would show up as a wrong row set below.
    for (const char* line : {"5|X'Y", "5|Z", "6|X'Y"}) {
        const int row = k->NewDataRow(false);
        int position = 0;
        const clsString text(line);
        // NextToken moves position forward, so the id has to be taken before the code.
        k->SetIntFieldByColumn(0, row, static_cast<int>(text.NextToken('|', position, false, false, 0).ToInt64(0)), 0);
        k->SetTextFieldByColumn(1, row, text.NextToken('|', position, false, false, 0), 0);
    }
    vornbase::clsCStrings keys;
    // The key values stand in the order of the primary key's fields, idA and then Code.
    keys.Add(new clsString("5"));
    keys.Add(new clsString("X'Y"));
    // The apostrophe in the key must not end the condition's text early. Row 0 alone matches both
    // fields.
    archive.SetTextFieldsByPrimaryKey(Str("K"), Str("Val"), keys, Str("set"));
    EXPECT_EQ(Std(k->GetTextFieldByColumn(2, 0, 0)), "set");
    EXPECT_EQ(Std(k->GetTextFieldByColumn(2, 1, 0)), "");
    EXPECT_EQ(Std(k->GetTextFieldByColumn(2, 2, 0)), "");
    // The condition is tested on the field that is being set: the one row with idA 6 becomes 9,
    // the two with 5 stay.
    archive.SetIntFields(Str("K"), Str("idA"), Str("idA=6"), 9);
    EXPECT_EQ(k->GetIntFieldByColumn(0, 2, 0), 9);

    std::vector<int> ids;
    EXPECT_EQ(archive.ListRecords(Str("K"), Str("idA"), Str("5"), Str("idA"), ids, Str("Code desc")), 2);
    // Copies the rows whose idA is 5 and gives the copies 11 in that field. The originals stay, so
    // both keys count two rows afterwards.
    EXPECT_EQ(archive.DuplicateRecords(Str("K"), Str("idA"), Str("5"), Str("11"), Str("idA"), ids, clsString(), 0,
                                       false),
              2);
    EXPECT_EQ(Count(archive, "select * from K where idA=11"), 2);
    EXPECT_EQ(Count(archive, "select * from K where idA=5"), 2);

    // The last argument allows the target to be created. Without it a missing target gives 0 and
    // no table appears.
    EXPECT_EQ(archive.DuplicateTable(Str("K"), Str("K2"), false), 0);
    EXPECT_EQ(archive.FindRowSet(Str("K2")), nullptr);
    EXPECT_EQ(archive.DuplicateTable(Str("K"), Str("K2"), true), 1);
    ASSERT_NE(archive.FindRowSet(Str("K2")), nullptr);
    EXPECT_EQ(archive.FindRowSet(Str("K2"))->GetRowCount(), 0);
    EXPECT_EQ(Std(archive.FindRowSet(Str("K2"))->GetFieldNames()), "idA,Code,Val");
    EXPECT_EQ(archive.MoveTable(Str("K2"), Str("Application")), 1);
    EXPECT_EQ(archive.FindRowSet(Str("K2"))->GetFolderId(), 3);
    // Two tables move: K2, put there a moment ago, and ZSYSMODULI, which lies in Application from
    // the start.
    EXPECT_EQ(archive.MoveTables(Str("Application"), Str("User")), 2);
    // A peer moves its own tables only.
    for (const char* owner : {"anna", "bruno"}) {
        clsArchivio::SetTableOwner(MakeTable(archive, owner, "A", "T", 3)->TableInfo(), Str(owner));
    }
    {
        // The scope holds until the closing brace. Of the two tables now in folder 3, anna's moves
        // and bruno's stays, although both match the folder.
        const clsArchivio::clsPeerScope peer(true, Str("anna"));
        EXPECT_EQ(archive.MoveTables(Str("Application"), Str("User")), 1);
    }
    EXPECT_EQ(archive.FindRowSet(Str("anna"))->GetFolderId(), archive.FindRowSet(Str("K2"))->GetFolderId());
    EXPECT_EQ(archive.FindRowSet(Str("bruno"))->GetFolderId(), 3);
    // A copy of a table starts empty, its counter from the start.
    clsRowSet* n = MakeTable(archive, "N", "id,Name", "LT", 1, 0);
    // Three rows push N's counter on, so a copy that carried the counter over would not begin with
    // the number of N's first row.
    for (int i = 0; i < 3; ++i) {
        n->NewDataRow(false);
    }
    ASSERT_EQ(archive.DuplicateTable(Str("N"), Str("N2"), true), 1);
    clsRowSet* n2 = archive.FindRowSet(Str("N2"));
    ASSERT_NE(n2, nullptr);
    EXPECT_EQ(n2->GetRowCount(), 0);
    // The row count kept in the definition has to start again too, not just the rows themselves.
    EXPECT_EQ(n2->TableInfo().RowCount, 0);
    const int first = n2->NewDataRow(false);
    EXPECT_EQ(n2->GetIntFieldByColumn(0, first, 0), n->GetIntFieldByColumn(0, 0, 0));

    // Renaming a table's definition onto a taken name changes nothing.
    ferrolo::clsTableInfo definition(k->TableInfo());
    definition.TableName = Str("K2");
    // A second change beside the name: when the name is refused this one must not slip through, so
    // the definition is taken whole or not at all.
    definition.OrderBy = Str("Code");
    // This one query is used for the definitions below and goes on working after its source table
    // is renamed.
    const int query = archive.SqlQuery(Str("select * from K"), false, clsString());
    EXPECT_EQ(archive.SqlSetSourceTableInfo(query, definition), 0);
    EXPECT_EQ(Std(k->TableInfo().OrderBy), "");
    EXPECT_EQ(archive.FindRowSet(Str("K")), k);
    EXPECT_EQ(Std(k->GetName()), "K");
    definition = k->TableInfo();
    definition.TableName = Str("K3");
    EXPECT_EQ(archive.SqlSetSourceTableInfo(query, definition), 1);
    // The rename keeps the row set object itself, so pointers to the table held by callers stay
    // good.
    EXPECT_EQ(archive.FindRowSet(Str("K3")), k);
    // Its own name kept, in other letters too, the definition changes.
    for (const char* name : {"K3", "k3"}) {
        SCOPED_TRACE(name);
        definition = k->TableInfo();
        definition.TableName = Str(name);
        // Each pass asks for an order other than the one in force, so a definition silently
        // ignored would be noticed.
        definition.OrderBy = Str(name[0] == 'K' ? "Code" : "Name");
        EXPECT_EQ(archive.SqlSetSourceTableInfo(query, definition), 1);
        EXPECT_EQ(Std(k->TableInfo().OrderBy), name[0] == 'K' ? "Code" : "Name");
        EXPECT_EQ(archive.FindRowSet(Str("K3")), k);
    }

    vornbase::clsCStrings texts;
    // Seven texts describe one table: name, fields and types first, the auto-increment field
    // fourth, the column widths sixth and the external database last. A "+" in the last place
    // names no database, while LINK is taken as one.
    for (const char* text : {"C1", "Id,Name", "LT", "Id", "Name", "10,", "+", "C2", "A,B", "TT", "", "", "", "LINK",
                             "C3", "X,Y,Z", "TTT", "", "", "7x,30,-2", ""}) {
        texts.Add(new clsString(text));
    }
    EXPECT_TRUE(archive.CreateTables(texts));
    const clsRowSet* c1 = archive.FindRowSet(Str("C1"));
    ASSERT_NE(c1, nullptr);
    // "Id" is the first of the fields, so the index is 0; a table without such a field has -1, as
    // C2 below.
    EXPECT_EQ(c1->TableInfo().AutoIncIndex, 0);
    EXPECT_EQ(Std(c1->TableInfo().ExternalDB), "");
    EXPECT_EQ(c1->GetColWidth(0), 10);
    EXPECT_EQ(c1->GetColWidth(1), 50);
    // The texts name no folder; CreateTables puts its tables into folder 2.
    EXPECT_EQ(c1->GetFolderId(), 2);
    const clsRowSet* c2 = archive.FindRowSet(Str("C2"));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(Std(c2->TableInfo().ExternalDB), "LINK");
    EXPECT_EQ(c2->TableInfo().AutoIncIndex, -1);
    EXPECT_EQ(c2->GetColWidth(0), 80);
    // Widths not read whole take the list's.
    const clsRowSet* c3 = archive.FindRowSet(Str("C3"));
    ASSERT_NE(c3, nullptr);
    // "7x" is not a whole number and "-2" is no width, so both columns get 50 while the 30 between
    // them is taken.
    EXPECT_EQ(c3->GetColWidth(0), 50);
    EXPECT_EQ(c3->GetColWidth(1), 30);
    EXPECT_EQ(c3->GetColWidth(2), 50);

    // Kind 0 counts the tables, so it must fall by one when C2 is removed by its id.
    const int tables = archive.GetStatistic(0);
    EXPECT_TRUE(archive.RemoveTableById(archive.GetTableId(Str("C2"))));
    EXPECT_EQ(archive.GetStatistic(0), tables - 1);
    EXPECT_FALSE(archive.RemoveTableById(999999));
    // Kinds the archive does not know give 0 and no error.
    for (const int kind : {-1, 2, 7}) {
        EXPECT_EQ(archive.GetStatistic(kind), 0) << kind;
    }
    const int counter = archive.NextObjectId();
    // The counter can only be raised: a value it has already reached changes nothing and answers
    // false, so ids are not given out twice.
    EXPECT_FALSE(archive.RaiseObjectId(counter));
    // A table of that name, K3 by now, is there already, so none is created.
    EXPECT_EQ(archive.CreateTable(k->TableInfo()), 0);
}

// Records are listed in the order asked, the whole rows of a key copied under the new key; the extra field takes its
// value only when one is given; a text array's key is quoted as a text's.
TEST(ArchiveMaintenance, RecordsListedAndCopiedWholeInTheirOrder)
{
    clsArchivio archive;
    clsRowSet* r = MakeTable(archive, "R", "id,Code,Grp,Ord", "LTLL");
    // Within group 1 the codes run against the ids, so an order by Code gives 2, 1 and the order
    // of entry 1, 2.
    const struct {
        int id;
        const char* code;
        int group;
    } rows[] = {{1, "b", 1}, {2, "a", 1}, {3, "c", 2}};
    for (const auto& each : rows) {
        const int row = r->NewDataRow(false);
        r->SetIntFieldByColumn(0, row, each.id, 0);
        r->SetTextFieldByColumn(1, row, Str(each.code), 0);
        r->SetIntFieldByColumn(2, row, each.group, 0);
        // Every row starts with 7, which tells a copy that kept the field from one that was given
        // a value.
        r->SetIntFieldByColumn(3, row, 7, 0);
    }
    std::vector<int> ids;
    EXPECT_EQ(archive.ListRecords(Str("R"), Str("Grp"), Str("1"), Str("id"), ids, Str("Code")), 2);
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
    EXPECT_EQ(archive.ListRecords(Str("R"), Str("Grp"), Str("1"), Str("id"), ids, clsString()), 2);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    // The extra field is named but its value is 0, which counts as none given: the copies keep
    // their 7.
    EXPECT_EQ(archive.DuplicateRecords(Str("R"), Str("Grp"), Str("1"), Str("5"), Str("id"), ids, Str("Ord"), 0, false),
              2);
    // The ids listed are those of the rows copied from.
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(Count(archive, "select * from R where Grp=5 and Ord=7"), 2);
    // Just the key changes in a copy: code and id come over as they were, so id 1 now stands in
    // two groups.
    EXPECT_EQ(Count(archive, "select * from R where Grp=5 and Code='b' and id=1"), 1);
    EXPECT_EQ(Count(archive, "select * from R where Grp=1"), 2);
    EXPECT_EQ(archive.DuplicateRecords(Str("R"), Str("Grp"), Str("2"), Str("6"), Str("id"), ids, Str("Ord"), 9, false),
              1);
    EXPECT_EQ(Count(archive, "select * from R where Grp=6 and Ord=9 and Code='c'"), 1);
    // The 9 went to the copy alone; the row it was made from still has 7.
    EXPECT_EQ(Count(archive, "select * from R where Grp=2 and Ord=7"), 1);

    // The small t in the types makes Code a text array.
    clsRowSet* kt = MakeTable(archive, "KT", "Code,Val", "tT");
    kt->TableInfo().PrimaryKey = Str("Code");
    kt->SetTextFieldByColumn(0, kt->NewDataRow(false), Str("X'Y"), 0);
    vornbase::clsCStrings keys;
    keys.Add(new clsString("X'Y"));
    archive.SetTextFieldsByPrimaryKey(Str("KT"), Str("Val"), keys, Str("set"));
    EXPECT_EQ(Std(kt->GetTextFieldByColumn(1, 0, 0)), "set");
}

TEST(ArchiveMaintenance, QueryLogKeepsOneHundredAndOneLines)
{
    TempFolder folder;
    clsArchivio archive;
    archive.SetDebugLogFolder(Str(folder.Path().string().c_str()));
    // Of q0 to q149 the last 101 stay: 150 - 101 = 49, so q49 is the oldest line left.
    for (int i = 0; i < 150; ++i) {
        archive.LogQuery(Str("q") + i);
    }
    ASSERT_EQ(archive.DebugLogTexts().size(), 101U);
    EXPECT_EQ(Std(archive.DebugLogTexts().front()), "q49");
    // The file is held to the same limit as the list in memory: it begins with q49 as well, so
    // older lines are dropped from it and it does not just grow.
    const std::string text = ReadBytes(folder.Name("ferrolo_log.txt"));
    EXPECT_EQ(CountOf(text, "\r\n"), 101);
    EXPECT_EQ(text.substr(0, 5), "q49\r\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"ferrolo_log.txt"});
}

TEST(ArchiveMaintenance, MergeMatchesRowsByIdOnlyWithinOneArchive)
{
    TempFolder folder;
    clsArchivio archive;
    clsRowSet* t = MakeTable(archive, "T", "Name", "T");
    for (const char* name : {"one", "two"}) {
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str(name), 0);
    }
    // Stands second so that its table id equals that of "Gone" in the other archive, which is
    // built in the same order.
    MakeTable(archive, "Mine", "A", "T");
    ASSERT_EQ(archive.Save(folder.Name("mine.qfa"), 1, 0, false, false, false, clsString()), 1);
    {
        // A loaded copy keeps the archive id of the file, which is what lets the merge match its
        // rows by id.
        clsArchivio copy;
        ASSERT_EQ(Load(copy, folder.Name("mine.qfa")), 1);
        clsRowSet* ct = copy.FindRowSet(Str("T"));
        ct->SetTextFieldByColumn(0, 0, Str("ONE"), 0);
        ct->SetTextFieldByColumn(0, ct->NewDataRow(false), Str("three"), 0);
        ASSERT_EQ(copy.Save(folder.Name("copy.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    {
        clsArchivio other;
        clsRowSet* ot = MakeTable(other, "T", "Name", "T");
        ot->SetTextFieldByColumn(0, ot->NewDataRow(false), Str("foreign"), 0);
        // A row deleted there, and a table removed there under the id of one here: neither reaches this archive.
        const int deleted = ot->NewDataRow(false);
        ot->SetTextFieldByColumn(0, deleted, Str("deleted"), 0);
        ASSERT_TRUE(ot->DeleteRow(deleted, false));
        MakeTable(other, "Gone", "A", "T");
        // Without equal ids the removal below could not hit "Mine" in any case, and the test would
        // show nothing.
        ASSERT_EQ(other.GetTableId(Str("Gone")), archive.GetTableId(Str("Mine")));
        ASSERT_EQ(other.RemoveTable(Str("Gone"), false), 1);
        ASSERT_FALSE(other.DeletedObjects().empty());
        MakeTable(other, "Extra", "A", "T");
        // Different archive ids are the condition for the second merge: row ids of another archive
        // say nothing about the rows here.
        ASSERT_NE(other.GetArchiveId(), archive.GetArchiveId());
        ASSERT_EQ(other.Save(folder.Name("other.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    // Restricted to table T. "ONE" replaces the row with the same id, "two" stays, and "three" is
    // new: 3 rows.
    EXPECT_EQ(archive.MergeArchive(folder.Name("copy.qfa"), Str("T")), 1);
    ASSERT_EQ(t->GetRowCount(), 3);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 0, 0)), "ONE");
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 1, 0)), "two");
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 2, 0)), "three");
    EXPECT_EQ(archive.MergeArchive(folder.Name("other.qfa"), clsString()), 1);
    // The row from the other archive is added behind the three, and "ONE" stays although rows
    // there may carry the same ids. The deleted row does not come along, or there would be 5.
    ASSERT_EQ(t->GetRowCount(), 4);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 0, 0)), "ONE");
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 3, 0)), "foreign");
    EXPECT_NE(archive.FindRowSet(Str("Extra")), nullptr);
    // "Gone" was removed in the other archive under this table's id, yet the table stays.
    EXPECT_NE(archive.FindRowSet(Str("Mine")), nullptr);
    // A file of changes holds a row deleted there as deleted: it is not taken either.
    {
        clsArchivio changes;
        clsRowSet* ct = MakeTable(changes, "T", "Name", "T");
        ct->SetTextFieldByColumn(0, ct->NewDataRow(false), Str("kept"), 0);
        const int dropped = ct->NewDataRow(false);
        ct->SetTextFieldByColumn(0, dropped, Str("dropped"), 0);
        ASSERT_TRUE(ct->DeleteRow(dropped, false));
        // The sixth argument writes a file of changes in place of the whole archive.
        ASSERT_EQ(changes.Save(folder.Name("changes.qfa"), 1, 0, false, false, true, clsString()), 1);
    }
    EXPECT_EQ(archive.MergeArchive(folder.Name("changes.qfa"), clsString()), 1);
    ASSERT_EQ(t->GetRowCount(), 5);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 4, 0)), "kept");
    WriteBytes(folder.Name("bad.qfa"), "nothing");
    // A file that is no archive makes the merge fail with 0.
    EXPECT_EQ(archive.MergeArchive(folder.Name("bad.qfa"), clsString()), 0);
}

TEST(ArchiveUsers, PerUserTablesSubstitutionsAndVariables)
{
    clsArchivio archive;
    clsRowSet* a = MakeTable(archive, "A", "Name", "T");
    a->SetTextFieldByColumn(0, a->NewDataRow(false), Str("shared"), 0);
    const int rowSets = archive.GetRowSetCount();
    // No shared table is named B, so it is passed over without failing the call: one row set is
    // added, not two.
    EXPECT_EQ(archive.CreateUserTables(Str("A,B")), 1);
    EXPECT_EQ(archive.GetRowSetCount(), rowSets + 1);
    EXPECT_EQ(archive.FindRowSet(Str("B")), nullptr);
    // A second call finds the copy already there and makes no other.
    EXPECT_EQ(archive.CreateUserTables(Str("A,B")), 1);
    EXPECT_EQ(archive.GetRowSetCount(), rowSets + 1);
    // The user's own copy hides the shared table under the same name, and it starts without rows.
    EXPECT_EQ(Count(archive, "select * from A"), 0);
    EXPECT_TRUE(archive.FindRowSet(Str("A"))->TableInfo().UserTable);
    // Kept so that the test can return to this user after Login has made another one current.
    const int mine = archive.GetCurrentUser()->GetUserNumber();
    ASSERT_GE(archive.Login(), 0);
    // The new user has no copy and sees the shared table with its one row.
    EXPECT_EQ(Count(archive, "select * from A"), 1);
    archive.SetUserId(mine);
    EXPECT_TRUE(archive.DeleteUserTables());
    EXPECT_EQ(Count(archive, "select * from A"), 1);
    // A user's copy is not an object of the shared archive, so dropping it leaves no removal for a
    // merge or a file of changes to carry.
    EXPECT_TRUE(archive.DeletedObjects().empty());

    // The constants are there before any variables are loaded. A formula that compares gives 1 for
    // true.
    EXPECT_EQ(Solve(archive, "CR&LF=CRLF"), "1");
    EXPECT_EQ(Solve(archive, "TAB&NULL=TAB"), "1");
    // The substitutions are taken in their order, not as they were entered.
    archive.AddRecord(Str("ZSYSSUBSTS"), Str("Order,Macro,Value"), Str("2,'HELLO','Salve'"));
    archive.AddRecord(Str("ZSYSSUBSTS"), Str("Order,Macro,Value"), Str("1,'HELLO','Ciao'"));
    // Takes the name of a built-in constant: the archive's variable wins over it.
    archive.AddRecord(Str("ZSYSVARS"), Str("Name,Value"), Str("'CR','cr'"));
    archive.AddRecord(Str("ZSYSVARS"), Str("Name,Value"), Str("'Rate','0.5'"));
    EXPECT_EQ(archive.LoadSubstitutions(), 1);
    EXPECT_EQ(archive.LoadVariables(), 1);
    EXPECT_EQ(Solve(archive, "'HELLO'", true), "Ciao");
    EXPECT_EQ(Solve(archive, "CR"), "cr");
    // The value is stored as the text 0.5 and still counts as a number: 0.5 * 2 = 1.
    EXPECT_EQ(Solve(archive, "Rate*2"), "1");
    // Each variable listed once, by name; it weighs its name and its value's text.
    vornbase::clsCStrings lines;
    // Five constants and Rate make six; CR was replaced and is not listed a second time.
    EXPECT_EQ(archive.ListVariables(lines), 6);
    EXPECT_EQ(Std(lines.GetText(Str("|"))), "CR=cr|CRLF=\r\n|LF=\n|NULL=|Rate=0.5|TAB=\t");
    // Each pair is the length of a name and of its value, in the order of the list above: 4 + 6 +
    // 3 + 4 + 7 + 4 = 28.
    EXPECT_EQ(archive.VariableBytes(), (2 + 2) + (4 + 2) + (2 + 1) + (4 + 0) + (4 + 3) + (3 + 1));
}

// A user's own copy of a loaded table starts empty and is a change of the archive; a name no shared table has
// changes nothing.
TEST(ArchiveUsers, AUsersCopyOfALoadedTableStartsEmptyAndIsAChange)
{
    TempFolder folder;
    {
        clsArchivio saved;
        clsRowSet* a = MakeTable(saved, "A", "Name", "T");
        a->SetTextFieldByColumn(0, a->NewDataRow(false), Str("shared"), 0);
        ASSERT_EQ(saved.Save(folder.Name("a.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    clsArchivio archive;
    ASSERT_EQ(Load(archive, folder.Name("a.qfa")), 1);
    // The archive must be unchanged to begin with, or the flag tested below would prove nothing.
    ASSERT_FALSE(archive.GetModified());
    EXPECT_EQ(archive.CreateUserTables(Str("Nessuna")), 1);
    EXPECT_FALSE(archive.GetModified());
    EXPECT_EQ(archive.CreateUserTables(Str("A")), 1);
    EXPECT_TRUE(archive.GetModified());
    const clsRowSet* mine = archive.FindRowSet(Str("A"));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->TableInfo().UserTable);
    EXPECT_EQ(mine->GetRowCount(), 0);
    // The loaded definition counts one row; a copy taking it over unchanged would claim a row it
    // does not have.
    EXPECT_EQ(mine->TableInfo().RowCount, 0);
}
// Without a current user nothing of a user's is made, loaded or listed; without the system tables there are no
// substitutions or variables of the archive to load, which is no failure: the constants stay.
TEST(ArchiveUsers, WithoutAUserOrTheSystemTablesNothingIsLoaded)
{
    clsArchivio archive;
    clsRowSet* a = MakeTable(archive, "A", "Name", "T");
    a->SetTextFieldByColumn(0, a->NewDataRow(false), Str("shared"), 0);
    const int users = archive.GetUserCount();
    ASSERT_GT(users, 0);
    EXPECT_TRUE(archive.SetUserId(users - 1));
    // The user numbers run from 0 to users - 1. The one past them answers false and leaves the
    // archive with no current user, which the calls below depend on.
    EXPECT_FALSE(archive.SetUserId(users));
    const int rowSets = archive.GetRowSetCount();
    vornbase::clsCStrings lines;
    EXPECT_EQ(archive.CreateUserTables(Str("A")), 0);
    EXPECT_EQ(archive.GetRowSetCount(), rowSets);
    EXPECT_FALSE(archive.DeleteUserTables());
    EXPECT_EQ(archive.LoadSubstitutions(), 0);
    EXPECT_EQ(archive.LoadVariables(), 0);
    EXPECT_EQ(archive.ListVariables(lines), 0);
    EXPECT_EQ(archive.VariableBytes(), 0);
    EXPECT_EQ(lines.Count(), 0);

    // Makes a user current again, without whom the loads below would give 0 for another reason
    // than the missing tables.
    ASSERT_TRUE(archive.SetUserId(0));
    ASSERT_EQ(archive.RemoveTable(Str("ZSYSSUBSTS"), false), 1);
    ASSERT_EQ(archive.RemoveTable(Str("ZSYSVARS"), false), 1);
    EXPECT_EQ(archive.LoadSubstitutions(), 1);
    EXPECT_EQ(archive.LoadVariables(), 1);
    // The five constants alone, since the archive has no table of variables any more; CR has its
    // built-in value.
    EXPECT_EQ(archive.ListVariables(lines), 5);
    EXPECT_EQ(Std(lines.GetText(Str("|"))), "CR=\r|CRLF=\r\n|LF=\n|NULL=|TAB=\t");
}


TEST(ArchiveBlobs, FilesNamedByArchiveAndBlobId)
{
    TempFolder folder;
    // A file whose archive id is 1A2B3C4D and that holds no table.
    std::string bytes = Hex({0xBB, 0xC5, 0xA8, 0x8D, 0x01, 38, 0, 0});
    bytes += Std(clsString().AppendVarint(0x1A2B3C4D)) + Hex({0, 0, 0, 0x80, 0x88, 0xDD, 0x9B, 0x03});
    WriteBytes(folder.Name("id.qfa"), bytes);
    clsArchivio archive;
    clsArchivio::clsLoadArchive options;
    // The load options are a clsString themselves, whose text names the folder for the blob files.
    // The cast assigns that part alone and leaves the flags as they are.
    static_cast<clsString&>(options) = Str(folder.Path().string().c_str());
    options.createSystemTables = true;
    ASSERT_EQ(archive.LoadArchive(folder.Name("id.qfa"), options), 1);
    EXPECT_EQ(Std(archive.GetArchiveIdText()), "1A2B3C4D");
    // The name is made of the archive id and the blob id, each as eight hexadecimal digits: 255
    // gives 000000FF.
    EXPECT_EQ(Std(archive.GetBlobFilePath(255)), Std(folder.Name("1A2B3C4D_000000FF.blb")));

    vornbase::clsFerrBlob blob(Str("payload"));
    blob.type = 3;
    blob.fileName = Str("letter.pdf");
    const int id = archive.SetBlob(blob);
    ASSERT_GT(id, 0);
    // SetBlob writes the new id back into the caller's blob.
    EXPECT_EQ(blob.id, id);
    EXPECT_EQ(ReadBytes(archive.GetBlobFilePath(id)), "payload");
    EXPECT_EQ(Std(archive.GetBlobFileName(id)), "letter.pdf");
    EXPECT_EQ(Std(archive.GetBlobFileName(id + 100)), "");
    EXPECT_EQ(archive.GetBlob(id + 100), nullptr);

    // An existing row keeps its cipher code: the file is enciphered, the data reads back.
    clsRowSet* blobs = archive.FindRowSet(Str("ZSYSBLOBS"));
    // Row 0 is the one blob stored so far. The code is set behind SetBlob's back, so the next
    // write has to find it in the row.
    blobs->SetIntFieldByName(Str("CryptCode"), 0, 42, 0);
    vornbase::clsFerrBlob again(Str("secret data"));
    again.id = id;
    again.fileName = Str("other.txt");
    EXPECT_EQ(archive.SetBlob(again), id);
    EXPECT_EQ(blobs->GetRowCount(), 1);
    EXPECT_EQ(blobs->GetIntFieldByName(Str("CryptCode"), 0, 0), 42);
    // Enciphering works on the way to the file and must leave the caller's data readable.
    EXPECT_EQ(Std(again.data), "secret data");
    const std::string stored = ReadBytes(archive.GetBlobFilePath(id));
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    const auto read = archive.GetBlob(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Std(read->data), "secret data");
    EXPECT_EQ(Std(read->fileName), "other.txt");

    vornbase::clsFerrBlob empty{clsString()};
    const int emptyId = archive.SetBlob(empty);
    ASSERT_GT(emptyId, id);
    // A blob without data still gets its file, so a missing file never stands for an empty blob.
    EXPECT_TRUE(std::filesystem::exists(archive.GetBlobFilePath(emptyId).Text()));
    EXPECT_EQ(ReadBytes(archive.GetBlobFilePath(emptyId)), "");
    EXPECT_EQ(Std(archive.GetBlob(emptyId)->data), "");

    // A file that cannot be removed keeps its row and the archive unchanged; one that can goes with its row, a change.
    std::filesystem::remove(archive.GetBlobFilePath(emptyId).Text());
    // A folder with something in it takes the place of the file. Removing it fails whatever the
    // rights of the account running the test, which a read-only file would not ensure.
    std::filesystem::create_directories(std::filesystem::path(archive.GetBlobFilePath(emptyId).Text()) / "inside");
    // Sets the modified flag back under the same file name, so that what is read below comes from
    // DeleteBlob alone.
    archive.RestoreFileName(archive.GetFileName(), false);
    EXPECT_EQ(archive.DeleteBlob(emptyId), 0);
    EXPECT_NE(archive.GetBlob(emptyId), nullptr);
    EXPECT_FALSE(archive.GetModified());
    EXPECT_EQ(archive.DeleteBlob(id), 1);
    EXPECT_TRUE(archive.GetModified());
    EXPECT_EQ(archive.GetBlob(id), nullptr);
    EXPECT_FALSE(std::filesystem::exists(archive.GetBlobFilePath(id).Text()));
    // The row went with the first deletion, so there is nothing left to delete.
    EXPECT_EQ(archive.DeleteBlob(id), 0);
    // A blob whose file is already gone goes with its row.
    vornbase::clsFerrBlob gone(Str("gone"));
    const int goneId = archive.SetBlob(gone);
    ASSERT_GT(goneId, 0);
    std::filesystem::remove(archive.GetBlobFilePath(goneId).Text());
    EXPECT_EQ(archive.DeleteBlob(goneId), 1);
    EXPECT_EQ(archive.GetBlob(goneId), nullptr);

    // A file that cannot be written leaves no row behind, and a blob there before keeps its name, type and id.
    vornbase::clsFerrBlob named(Str("first"));
    named.type = 2;
    named.fileName = Str("a.txt");
    const int namedId = archive.SetBlob(named);
    ASSERT_GT(namedId, emptyId);
    const int rows = Count(archive, "select * from ZSYSBLOBS");
    // The blob without data, whose deletion failed, and the one just stored; the other two are
    // gone.
    EXPECT_EQ(rows, 2);
    // This folder does not exist, so each blob file written from here on fails.
    archive.SetBlobFolder(folder.Name("missing"));
    archive.RestoreFileName(archive.GetFileName(), false);
    vornbase::clsFerrBlob lost(Str("x"));
    EXPECT_EQ(archive.SetBlob(lost), 0);
    EXPECT_EQ(Count(archive, "select * from ZSYSBLOBS"), rows);
    // The blob came without an id and must not leave with one that belongs to no row.
    EXPECT_EQ(lost.id, -1);
    vornbase::clsFerrBlob changed(Str("second"));
    changed.id = namedId;
    changed.type = 5;
    changed.fileName = Str("b.txt");
    // The row is there already, so here a failed write has to put it back as it was: the name
    // a.txt and type 2, not b.txt and 5.
    EXPECT_EQ(archive.SetBlob(changed), 0);
    EXPECT_EQ(changed.id, namedId);
    EXPECT_EQ(Std(archive.GetBlobFileName(namedId)), "a.txt");
    const auto kept = archive.GetBlob(namedId);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->type, 2);
    EXPECT_EQ(Count(archive, "select * from ZSYSBLOBS"), rows);
    // Two failed writes and a row put back do not count as changes.
    EXPECT_FALSE(archive.GetModified());
    // Two archives write different names for blob 1 in one folder.
    clsArchivio second;
    // The archive id is part of the file name, so equal blob ids do not collide.
    EXPECT_NE(Std(second.GetBlobFilePath(1)), Std(archive.GetBlobFilePath(1)));
}

TEST(ArchiveKeys, SettingsReplaceTheDefaults)
{
    TempFolder folder;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv may make the pointer from getenv invalid. Later on
    // previous only tells whether the variable was set at all.
    const std::string kept = previous != nullptr ? previous : "";
    // The defaults are read before the settings folder is changed, to compare with after each
    // value that is refused.
    const std::int32_t fixed = ferrolo::keys::DefaultArchiveKey();
    EXPECT_NE(fixed, 0);
    EXPECT_EQ(ferrolo::keys::BlobKeySuffix().Length(), 36);
    std::uint32_t firstDefault = 0;
    std::uint32_t secondDefault = 0;
    ferrolo::keys::StoreKey(firstDefault, secondDefault);
    const std::string lesson = Std(ferrolo::keys::LessonCode());
    EXPECT_FALSE(lesson.empty());
    ::setenv("XDG_CONFIG_HOME", folder.Path().string().c_str(), 1);
    // Has to come after the setenv, since the path of the settings follows XDG_CONFIG_HOME.
    const settings::IniSettings store(settings::IniSettings::DefaultPath("Condavero"));
    ASSERT_TRUE(store.Write("Ferrolo", "ArchiveKey", "77"));
    // Sixteen hexadecimal digits give two words of 32 bits, the first eight digits for the first
    // word.
    ASSERT_TRUE(store.Write("Ferrolo", "StoreKey", "0000000100000002"));
    // The suffix is written as pairs of hexadecimal digits: 41 and 42 are the letters A and B.
    ASSERT_TRUE(store.Write("Ferrolo", "BlobKeySuffix", "4142"));
    // The settings are read again on each call, so a value just written counts at once; the loops
    // below rely on that.
    EXPECT_EQ(ferrolo::keys::DefaultArchiveKey(), 77);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    ferrolo::keys::StoreKey(first, second);
    EXPECT_EQ(first, 1U);
    EXPECT_EQ(second, 2U);
    EXPECT_EQ(Std(ferrolo::keys::BlobKeySuffix()), "AB");
    // A file saved with the key loads through LoadArchiveFile.
    clsArchivio archive;
    MakeTable(archive, "Mine", "A", "T");
    ASSERT_EQ(archive.Save(folder.Name("k.qfa"), 1, 77, false, false, false, clsString()), 1);
    clsArchivio loaded;
    // No key is passed: LoadArchiveFile finds the 77 the file was saved with in the settings.
    EXPECT_EQ(loaded.LoadArchiveFile(folder.Name("k.qfa")), 1);
    EXPECT_NE(loaded.FindRowSet(Str("Mine")), nullptr);
    // A key not read whole, or past 32 bits, leaves the default.
    for (const char* text : {"77x", "4294967373", "0x4D", ""}) {
        ASSERT_TRUE(store.Write("Ferrolo", "ArchiveKey", text));
        EXPECT_EQ(ferrolo::keys::DefaultArchiveKey(), fixed) << text;
    }
    // The 32 bits' own ends are taken.
    for (const char* text : {"2147483647", "-2147483648"}) {
        ASSERT_TRUE(store.Write("Ferrolo", "ArchiveKey", text));
        EXPECT_EQ(std::to_string(ferrolo::keys::DefaultArchiveKey()), text);
    }
    // One past the largest 32 bit number, which a plain cast would turn into the smallest.
    ASSERT_TRUE(store.Write("Ferrolo", "ArchiveKey", "2147483648"));
    EXPECT_EQ(ferrolo::keys::DefaultArchiveKey(), fixed);
    // So does a suffix whose pairs are not two hexadecimal digits each, that ends with half a pair or is empty.
    for (const char* text : {" 142", "+142", "41G2", "414G", "414", ""}) {
        ASSERT_TRUE(store.Write("Ferrolo", "BlobKeySuffix", text));
        EXPECT_EQ(ferrolo::keys::BlobKeySuffix().Length(), 36) << text;
    }
    // A store key is eight bytes exactly, or the default.
    for (const char* text : {"00000001000000", "000000010000000203"}) {
        ASSERT_TRUE(store.Write("Ferrolo", "StoreKey", text));
        // Both words hold 1 and 2 from the earlier call, so the defaults have to be written and
        // not merely left alone.
        ferrolo::keys::StoreKey(first, second);
        EXPECT_EQ(first, firstDefault) << text;
        EXPECT_EQ(second, secondDefault) << text;
    }
    // An empty lesson code is the default one.
    ASSERT_TRUE(store.Write("Ferrolo", "LessonCode", "PROVA"));
    EXPECT_EQ(Std(ferrolo::keys::LessonCode()), "PROVA");
    ASSERT_TRUE(store.Write("Ferrolo", "LessonCode", ""));
    EXPECT_EQ(Std(ferrolo::keys::LessonCode()), lesson);
    // The environment belongs to the whole process, so it is put back for the tests that follow. A
    // variable that was not set is removed again, which is not the same as setting it to nothing.
    if (previous != nullptr) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(ferrolo::keys::DefaultArchiveKey(), fixed);
}

// A table's id is given anew at each load: the ids a merged file lists as removed are of another run's numbering.
TEST(ArchiveMaintenance, MergeRemovesNoTableByTheIdsOfAnotherLoad)
{
    TempFolder folder;
    {
        clsArchivio first;
        for (const char* name : {"A", "B", "C"}) {
            clsRowSet* t = MakeTable(first, name, "Name", "T");
            t->SetTextFieldByColumn(0, t->NewDataRow(false), Str(name), 0);
        }
        ASSERT_EQ(first.Save(folder.Name("full.qfa"), 1, 0, false, false, false, clsString()), 1);
        // full.qfa holds A, B and C, less.qfa only B and C. Numbered anew on loading, the second
        // table is B in the one and C in the other.
        ASSERT_EQ(first.RemoveTable(Str("A"), false), 1);
        ASSERT_EQ(first.Save(folder.Name("less.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    clsArchivio archive;
    ASSERT_EQ(Load(archive, folder.Name("less.qfa")), 1);
    {
        clsArchivio copy;
        ASSERT_EQ(Load(copy, folder.Name("full.qfa")), 1);
        // Removed there under the id that here names C.
        ASSERT_EQ(copy.GetTableId(Str("B")), archive.GetTableId(Str("C")));
        ASSERT_EQ(copy.RemoveTable(Str("B"), false), 1);
        ASSERT_EQ(copy.Save(folder.Name("copy.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    ASSERT_EQ(archive.MergeArchive(folder.Name("copy.qfa"), clsString()), 1);
    // A comes in from the file, B stays although it was removed there, and C is not removed in its
    // place. One row each shows that the rows C has on both sides were matched and not added
    // twice.
    for (const char* name : {"A", "B", "C"}) {
        const clsRowSet* table = archive.FindRowSet(Str(name));
        ASSERT_NE(table, nullptr) << name;
        ASSERT_EQ(table->GetRowCount(), 1) << name;
        EXPECT_EQ(Std(table->GetTextFieldByColumn(0, 0, 0)), name);
    }
}

// A row merged in keeps the id it has in the file: the rows made here after it take ids past it.
TEST(ArchiveMaintenance, RowsMadeAfterAMergeTakeNoIdOfTheRowsMergedIn)
{
    TempFolder folder;
    clsArchivio archive;
    clsRowSet* t = MakeTable(archive, "T", "Name", "T");
    ASSERT_EQ(archive.Save(folder.Name("mine.qfa"), 1, 0, false, false, false, clsString()), 1);
    int merged = 0;
    {
        clsArchivio copy;
        ASSERT_EQ(Load(copy, folder.Name("mine.qfa")), 1);
        clsRowSet* ct = copy.FindRowSet(Str("T"));
        const int row = ct->NewDataRow(false);
        ct->SetTextFieldByColumn(0, row, Str("there"), 0);
        merged = ct->GetRowIdObj(row);
        // The id has to lie beyond the next one this archive would give out by itself. Otherwise
        // the new row below could get a higher id without the merge having raised the counter.
        ASSERT_GT(merged, static_cast<int>(archive.LastObjectId()) + 1);
        ASSERT_EQ(copy.Save(folder.Name("copy.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    ASSERT_EQ(archive.MergeArchive(folder.Name("copy.qfa"), Str("T")), 1);
    ASSERT_EQ(t->GetRowCount(), 1);
    EXPECT_EQ(t->GetRowIdObj(0), merged);
    // The merge has to lift the archive's counter at least to the highest id it took in.
    EXPECT_GE(archive.LastObjectId(), static_cast<std::uint32_t>(merged));
    const int here = t->NewDataRow(false);
    t->SetTextFieldByColumn(0, here, Str("here"), 0);
    EXPECT_GT(t->GetRowIdObj(here), merged);
    // If two rows shared the id, the search could end at the merged one.
    EXPECT_EQ(t->FindRowByIdObj(t->GetRowIdObj(here)), here);
}

// Within a peer's request its own tables and those of no account are in reach, not those another account owns
// (its name written otherwise is another account), the secret table or another user's own copies; outside one
// every table is. The definition a peer is shown keeps only its own owner entries.
TEST(ArchiveUsers, APeerReachesItsOwnAndTheSharedTablesOnly)
{
    clsArchivio archive;
    clsRowSet* shared = MakeTable(archive, "Comune", "A", "T");
    clsRowSet* own = MakeTable(archive, "DiAnna", "A", "T");
    clsRowSet* other = MakeTable(archive, "DiBruno", "A", "T");
    clsRowSet* written = MakeTable(archive, "Maiuscole", "A", "T");
    clsArchivio::SetTableOwner(own->TableInfo(), Str("anna"));
    clsArchivio::SetTableOwner(other->TableInfo(), Str("bruno"));
    clsArchivio::SetTableOwner(written->TableInfo(), Str("ANNA"));
    const clsRowSet* secret = archive.FindRowSet(Str("ZSYSODBC"));
    ASSERT_NE(secret, nullptr);
    const int mine = archive.GetCurrentUser()->GetUserNumber();
    // Login makes the new user current, so the copy of Comune made next belongs to that user.
    const int second = archive.Login();
    ASSERT_GE(second, 0);
    ASSERT_EQ(archive.CreateUserTables(Str("Comune")), 1);
    const clsRowSet* copy = archive.FindRowSet(Str("Comune"));
    // For this user the name leads to the copy, while shared still points at the common table.
    ASSERT_NE(copy, shared);
    // Back to the first user, for whom that copy is another user's.
    ASSERT_TRUE(archive.SetUserId(mine));
    const struct {
        const char* name;
        const clsRowSet* table;
        bool reached;
    } cases[] = {
        {"shared", shared, true},      {"its own", own, true},          {"another's", other, false},
        {"written otherwise", written, false}, {"the secret table", secret, false}, {"another user's copy", copy, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_TRUE(archive.Reaches(each.table));
        // Declared after the first check on purpose: it ends with each pass, so the check outside
        // a request runs without it every time.
        const clsArchivio::clsPeerScope peer(true, Str("anna"));
        EXPECT_EQ(archive.Reaches(each.table), each.reached);
    }
    // Its list of tables leaves out those another account owns.
    for (const auto& each : {std::pair{"Comune", true}, {"DiAnna", true}, {"DiBruno", false}, {"Maiuscole", false}}) {
        SCOPED_TRACE(each.first);
        vornbase::clsStrings all;
        // Folder -1 lists the tables of all folders; the same call is made without and then within
        // the scope.
        archive.ListTables(all, -1, false, false);
        EXPECT_TRUE(all.Exists(&static_cast<const clsString&>(Str(each.first))));
        const clsArchivio::clsPeerScope peer(true, Str("anna"));
        vornbase::clsStrings listed;
        archive.ListTables(listed, -1, false, false);
        EXPECT_EQ(listed.Exists(&static_cast<const clsString&>(Str(each.first))), each.second);
    }
    ASSERT_TRUE(archive.SetUserId(second));
    {
        const clsArchivio::clsPeerScope peer(true, Str("anna"));
        EXPECT_TRUE(archive.Reaches(copy)) << "a user's own copy is in its own reach";
    }

    ferrolo::clsTableInfo definition(shared->TableInfo());
    // Owners are entries of the formulas under @Owner or @Owner with a number. Totale has bruno as
    // its value too but is an ordinary formula, so hiding must go by the key and not by the value.
    definition.Formulas.AddEntry(Str("@Owner"), Str("bruno"), true);
    definition.Formulas.AddEntry(Str("@Owner.1"), Str("anna"), true);
    definition.Formulas.AddEntry(Str("@Owner.2"), Str("Anna"), true);
    definition.Formulas.AddEntry(Str("Totale"), Str("bruno"), true);
    // Writes the entries as key=value; in their order, so that one comparison covers what is left
    // and what is gone.
    const auto keys = [](const ferrolo::clsTableInfo& info) {
        std::string text;
        for (int i = 0; i < info.Formulas.Count(); ++i) {
            text += Std(info.Formulas.GetKeyAt(i, clsString())) + "=" + Std(info.Formulas.GetValueAt(i)) + ";";
        }
        return text;
    };
    const std::string all = keys(definition);
    // Outside a peer's request nothing is hidden.
    clsArchivio::HideOtherOwners(definition);
    EXPECT_EQ(keys(definition), all);
    // This scope lasts to the end of the test, so the definitions asked for below are asked for as
    // anna.
    const clsArchivio::clsPeerScope peer(true, Str("anna"));
    clsArchivio::HideOtherOwners(definition);
    // "Anna" goes as well as bruno: the account is compared letter for letter. The entry kept does
    // not get a new number.
    EXPECT_EQ(keys(definition), "@Owner.1=anna;Totale=bruno;");
    // So is the definition of a table it asks for.
    own->TableInfo().Formulas.AddEntry(Str("@Owner.3"), Str("bruno"), true);
    ferrolo::clsTableInfo asked;
    ASSERT_EQ(archive.GetTableInfo(Str("DiAnna"), asked), 1);
    // The @Owner entry is the one SetTableOwner wrote; bruno's, added just now, is left out.
    EXPECT_EQ(keys(asked), "@Owner=anna;");
    // Asked by its name without a query, or as the source of a query.
    ferrolo::clsTableInfo byName;
    byName.TableName = Str("DiAnna");
    // A query number of -1 means that the table is looked up by the name in the definition passed
    // in.
    ASSERT_EQ(archive.SqlGetTableInfo(-1, byName), 1);
    EXPECT_EQ(keys(byName), "@Owner=anna;");
    const int query = archive.SqlQuery(Str("select * from DiAnna"), false, clsString());
    ASSERT_GE(query, 0);
    ferrolo::clsTableInfo source;
    ASSERT_EQ(archive.SqlGetSourceTableInfo(query, source), 1);
    EXPECT_EQ(keys(source), "@Owner=anna;");
    archive.SqlClose(query);
}

// A write naming a table not there, or a rename onto a name that is taken, changes nothing and says so.
TEST(ArchiveTables, AWriteToATableNotThereOrARenameOntoATakenNameIsRefused)
{
    clsArchivio archive;
    clsRowSet* a = MakeTable(archive, "A", "id,Nome", "LT", 1, 0);
    MakeTable(archive, "B", "Nome", "T");
    const int tables = archive.GetRowSetCount();
    EXPECT_EQ(archive.AddRow(Str("Nessuna"), "x"), 0);
    // The failure value is -1 and not 0, since 0 is a counter value that may be given out, as the
    // check on table C allows.
    EXPECT_EQ(archive.NewAutoincValue(Str("Nessuna")), -1);
    EXPECT_EQ(archive.AddRecords(Str("Nessuna"), Str("Nome"), vornbase::clsCStrings()), 0);
    EXPECT_FALSE(archive.RenameTable(Str("Nessuna"), Str("C")));
    EXPECT_FALSE(archive.RenameTable(Str("A"), Str("B")));
    EXPECT_FALSE(archive.RenameTable(Str("A"), Str("ZSYSVARS")));
    // Nor onto a name a query of the user holds.
    ASSERT_GE(archive.SqlQuery(Str("select * from B"), false, Str("Q")), 0);
    EXPECT_FALSE(archive.RenameTable(Str("A"), Str("Q")));
    EXPECT_EQ(archive.FindRowSet(Str("A")), a);
    // The one more is the row set of the open query Q; the refused calls added none.
    EXPECT_EQ(archive.GetRowSetCount(), tables + 1);
    EXPECT_TRUE(archive.RenameTable(Str("A"), Str("C")));
    EXPECT_EQ(archive.FindRowSet(Str("C")), a);
    EXPECT_EQ(archive.FindRowSet(Str("A")), nullptr);
    EXPECT_GE(archive.NewAutoincValue(Str("C")), 0);
    // Nor onto the name of the user's own copy of a table, which the archive's tables do not hold.
    ASSERT_EQ(archive.CreateUserTables(Str("B")), 1);
    // For this user B now means his own copy, so the copy is renamed and the shared B keeps its
    // name.
    ASSERT_TRUE(archive.RenameTable(Str("B"), Str("MiaB")));
    EXPECT_FALSE(archive.RenameTable(Str("C"), Str("MiaB")));
    EXPECT_EQ(archive.FindRowSet(Str("C")), a);
    // Nor is a table made under that name.
    const int made = archive.GetRowSetCount();
    MakeTable(archive, "MiaB", "Altro", "T");
    // The count stays the same: the name is looked for among the user's copies as well before a
    // table is made.
    EXPECT_EQ(archive.GetRowSetCount(), made);
}
