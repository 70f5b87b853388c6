#include "ArchiveFilesSupport.h"
#include "SqlTestSupport.h"

#include <unistd.h>

#include <cstdio>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsBlobID.h"
#include "engine/VornFerrolo/values/clsLinkedField.h"
#include "engine/VornFerrolo/values/clsTField.h"

using namespace sqltest;
using ferrolo::clsLinkedField;
using vornbase::clsCStrings;

TEST(ArchiveUsers, AFreshArchiveAndItsUsers)
{
    clsArchivio archive;
    EXPECT_EQ(archive.GetUserCount(), 2);
    EXPECT_EQ(archive.GetCurrentUser()->GetUserNumber(), 1);
    EXPECT_EQ(archive.GetFerroloRelease(), 38);
    EXPECT_EQ(archive.GetArchiveIdText().Length(), 8);
    AddTable(archive, "Stored", "A", "T", {"x"});
    EXPECT_NE(archive.FindRowSet(clsString("Stored")), nullptr);
    EXPECT_EQ(archive.FindRowSet(clsString("Stored"), true), nullptr);
    EXPECT_FALSE(archive.RemoveUser(0));
    EXPECT_FALSE(archive.RemoveUser(-1));
    EXPECT_TRUE(archive.RemoveUser(1));
    EXPECT_EQ(archive.GetCurrentUser(), nullptr);
    EXPECT_FALSE(archive.SetUserId(1));
    EXPECT_EQ(archive.Login(), 2);
    EXPECT_TRUE(archive.SetUserId(0));
    EXPECT_TRUE(archive.RemoveUser(-2));
    EXPECT_NE(archive.GetSystemUser(), nullptr);
    EXPECT_FALSE(archive.SetUserId(2));
    EXPECT_TRUE(archive.SetUserId(0));
}

TEST(ArchiveQueries, NamedQueriesAndSlots)
{
    clsArchivio archive;
    AddT(archive);
    const int named = archive.SqlQuery(clsString("select * from T where Tipo=1"), false, clsString("Q"));
    ASSERT_GE(named, 0);
    EXPECT_EQ(archive.FindRowSet(clsString("Q")), archive.GetRowSet(named));
    EXPECT_EQ(archive.SqlQuery(clsString("select * from T"), false, clsString("T")), -1);
    // A query of a query reads through it.
    const int nested = archive.SqlQuery(clsString("select Nome from Q"), false, clsString());
    EXPECT_EQ(archive.SqlGetRowCount(nested), 2);
    EXPECT_EQ(Str(archive.SqlGetTextFieldByName(nested, clsString("Nome"), -1)), "Rossi");
    EXPECT_EQ(archive.SqlClose(named), 1);
    EXPECT_EQ(archive.FindRowSet(clsString("Q")), nullptr);
    EXPECT_EQ(archive.SqlGetRowCount(nested), 0);

    const int first = archive.SqlQuery(clsString("select * from T"), false, clsString());
    const int second = archive.SqlQuery(clsString("select * from T"), false, clsString());
    EXPECT_EQ(archive.SqlClose(first), 1);
    EXPECT_EQ(archive.SqlGetRowCount(second), 6);
    const int third = archive.SqlQuery(clsString("select * from T"), false, clsString());
    EXPECT_EQ(third, second + 1);
    EXPECT_EQ(archive.SqlQuery(clsString("select * from Missing"), false, clsString()), -1);
    EXPECT_EQ(archive.GetRowSetCount(), third + 1);
    const std::vector<int> ids = archive.GetCurrentUser()->QueryIds();
    EXPECT_EQ(ids, (std::vector<int>{nested, second, third}));
}

TEST(ArchiveQueries, AStatementThatDoesNotRunSaysWhy)
{
    clsArchivio archive;
    AddT(archive);
    const struct {
        const char* Statement;
        const char* Reason;
    } cases[] = {
        {"select * from Missing", "tabella sconosciuta: Missing"},
        {"select Id,Nessuno from T", "campo sconosciuto: Nessuno"},
        {"select * from T where Nessuno=1", "campo sconosciuto: Nessuno"},
        {"select * from T where Tipo=1 and", "condizione non valida: Tipo=1 and"},
        {"select * from T order by Nessuno", "ordinamento su un campo sconosciuto: Nessuno"},
        {"select * from T left join Missing", "join senza on: Missing"},
        {"select * from T left join Missing on Id=Missing.Id", "join non riuscito con la tabella Missing su Id=Missing.Id"},
        {"create table X", "istruzione non riconosciuta: create"},
        {"insert into Missing(Id) values(1)", "tabella sconosciuta: Missing"},
        {"update Missing set Id=1", "tabella sconosciuta: Missing"},
        {"update T", "update senza set: update T"},
        {"delete from Missing", "tabella sconosciuta: Missing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(archive.SqlQuery(clsString(c.Statement), false, clsString()), -1) << c.Statement;
        EXPECT_EQ(Str(archive.GetLastError()), c.Reason) << c.Statement;
    }
    // Each way a statement runs gives the same reason.
    EXPECT_FALSE(archive.SqlExecute(clsString("delete from Altrove"), false));
    EXPECT_EQ(Str(archive.GetLastError()), "tabella sconosciuta: Altrove");
    EXPECT_EQ(archive.SqlExecuteCount(clsString("select Assente from T")), -2);
    EXPECT_EQ(Str(archive.GetLastError()), "campo sconosciuto: Assente");
    EXPECT_EQ(archive.SqlQuery(clsString("select * from T"), false, clsString("T")), -1);
    EXPECT_EQ(Str(archive.GetLastError()), "nome occupato nell'archivio: T");
    EXPECT_TRUE(archive.RemoveUser(1));
    EXPECT_EQ(archive.SqlQuery(clsString("select * from T"), false, clsString()), -1);
    EXPECT_EQ(Str(archive.GetLastError()), "nessun utente dell'archivio");
}

TEST(ArchiveQueries, AFreedUserClosesItsQueries)
{
    clsArchivio archive;
    const int tables = archive.GetRowSetCount() + 1;
    AddT(archive);
    const int a = archive.SqlQuery(clsString("select * from T"), false, clsString());
    const int b = archive.SqlQuery(clsString("select * from T"), false, clsString());
    EXPECT_TRUE(archive.RemoveUser(1));
    EXPECT_EQ(archive.GetRowSet(a), nullptr);
    EXPECT_EQ(archive.GetRowSet(b), nullptr);
    EXPECT_EQ(archive.GetRowSetCount(), tables);
}

TEST(ArchiveQueries, CursorAndFieldsThroughTheQueryId)
{
    clsArchivio archive;
    AddT(archive);
    const int id = archive.SqlQuery(clsString("select * from T order by Nome"), false, clsString());
    EXPECT_EQ(archive.SqlGetCurrentRow(id), 0);
    EXPECT_EQ(Str(archive.SqlGetTextFieldByName(id, clsString("Nome"), -1)), "Aroma");
    EXPECT_EQ(archive.SqlNext(id), 1);
    EXPECT_EQ(archive.SqlGetIntFieldByName(id, clsString("Id"), -1), 4);
    EXPECT_EQ(archive.SqlGetIntFieldByNameRow(id, 0, clsString("Id"), -1), 5);
    EXPECT_EQ(archive.SqlGetCurrentRow(id), 1);
    EXPECT_EQ(archive.SqlGetFieldColumn(id, clsString("Importo")), 3);
    archive.SqlSetTextFieldByName(id, clsString("Nome"), clsString("Bianco"), -1);
    EXPECT_EQ(Str(archive.FindRowSet(clsString("T"))->GetTextFieldByName(clsString("Nome"), 3, 0)), "Bianco");
    ferrolo::clsTField<double> value;
    value.SetDouble(100, 0);
    EXPECT_EQ(archive.SqlFindRowInRange(id, clsString("Importo"), clsString("Totale"), value, false, true), -2);
    value.SetDouble(20, 0);
    EXPECT_GE(archive.SqlFindRowInRange(id, clsString("Importo"), clsString("Totale"), value, false, true), 0);
    while (archive.SqlNext(id) >= 0) {
    }
    EXPECT_TRUE(archive.SqlEof(id));
    EXPECT_EQ(archive.SqlExecuteCount(clsString("select * from T where Tipo=1")), 2);
    EXPECT_EQ(archive.SqlExecuteCount(clsString("select * from Missing")), -2);
}

TEST(ArchiveQueries, EveryCallOnAClosedIdGivesItsDefault)
{
    clsArchivio archive;
    AddT(archive);
    const int id = archive.SqlQuery(clsString("select * from T"), false, clsString());
    ASSERT_EQ(archive.SqlClose(id), 1);
    EXPECT_EQ(archive.SqlClose(id), 0);
    clsCStrings lines;
    clsString types;
    ferrolo::clsTField<int> value;
    EXPECT_EQ(archive.SqlReload(id), -1);
    EXPECT_EQ(Str(archive.SqlGetQuery(id)), "");
    EXPECT_EQ(Str(archive.SqlGetTextFieldByName(id, clsString("Nome"), -1)), "");
    EXPECT_EQ(Str(archive.SqlGetTextFieldByColumn(id, 0, -1)), "");
    EXPECT_EQ(archive.SqlGetMaxColumnWidth(id, 0), 0);
    EXPECT_EQ(archive.SqlAddVariables(id, clsString("p")), -1);
    EXPECT_EQ(archive.SqlGetRowCount(id), -1);
    EXPECT_EQ(archive.SqlGetColCount(id), -1);
    EXPECT_EQ(archive.SqlGetFieldTypeByColumn(id, 0), 255);
    EXPECT_EQ(archive.SqlGetIntFieldByName(id, clsString("Id"), -1), 0);
    EXPECT_EQ(archive.SqlGetDoubleFieldByColumn(id, 0, -1), 0.0);
    EXPECT_TRUE(archive.SqlBof(id));
    EXPECT_TRUE(archive.SqlEof(id));
    EXPECT_EQ(archive.SqlNext(id), -1);
    EXPECT_EQ(archive.SqlPrevious(id), -1);
    EXPECT_EQ(archive.SqlLast(id), -1);
    EXPECT_EQ(archive.SqlGetCurrentRow(id), -1);
    EXPECT_EQ(archive.SqlSetCurrentRow(id, 0), -1);
    EXPECT_EQ(archive.SqlGetRowIdObj(id, 0), 0);
    EXPECT_EQ(archive.SqlFindRowByIdObj(id, 1), -1);
    EXPECT_EQ(archive.SqlSetTextFieldByColumn(id, 0, clsString("x"), 0), 0);
    EXPECT_EQ(archive.SqlSetIntFieldByColumn(id, 0, 1, 0), 0);
    EXPECT_EQ(archive.SqlSetU64FieldByName(id, clsString("Id"), 1, 0), 0);
    EXPECT_EQ(archive.SqlSetIntFieldByNameRow(id, 0, clsString("Id"), 1, 0), 0);
    EXPECT_EQ(Str(archive.SqlGetFieldName(id, 0)), "");
    EXPECT_EQ(archive.SqlGetFieldColumn(id, clsString("Id")), -1);
    EXPECT_FALSE(archive.SqlIsArray(id, 5));
    EXPECT_EQ(archive.SqlSetFieldArrayIndex(id, 5, 1), -1);
    EXPECT_EQ(archive.SqlGetFieldArrayCount(id, 5, 0), -1);
    EXPECT_EQ(archive.SqlGetFields(id, lines, types), -1);
    EXPECT_EQ(archive.SqlGetColWidth(id, 0), 80);
    EXPECT_EQ(archive.SqlSetColWidth(id, 0, 50), 0);
    EXPECT_EQ(archive.SqlNewDataRow(id, false), -1);
    EXPECT_EQ(archive.SqlCopyRow(id, 0, 1), -1);
    EXPECT_EQ(archive.SqlDuplicateRow(id, 0, false), -1);
    EXPECT_FALSE(archive.SqlDeleteRow(id, 0));
    EXPECT_EQ(archive.SqlFilterRows(id, clsString("1")), 0);
    EXPECT_FALSE(archive.SqlDeleteRows(id, {0}));
    EXPECT_FALSE(archive.SqlGetDeleted(id, 0));
    EXPECT_EQ(archive.SqlFindRowByIntName(id, clsString("Id"), 1, false, true), -1);
    EXPECT_EQ(archive.SqlFindRowInRange(id, clsString("Id"), clsString("Id"), value, false, true), -1);
    EXPECT_FALSE(archive.SqlMergeFromList(id, lines, false, false, false, false));
    EXPECT_FALSE(archive.SqlSaveToList(id, lines, false, 0, false, {}, false));
    EXPECT_EQ(archive.SqlSort(id, clsString("Id")), 0);
    EXPECT_EQ(archive.SqlAddField(id, clsString("X"), 'T', clsString(), false), -1);
    EXPECT_EQ(archive.SqlUpdateField(id, clsString("Id"), clsString("1"), true, false, false, {}), 0);
    EXPECT_EQ(archive.SqlMoveRow(id, 0, 1, clsString("Id")), 0);
    EXPECT_EQ(archive.FindRowSet(clsString("T"))->GetRowCount(), 6);
}

TEST(ArchiveQueries, SingleValueQueries)
{
    clsArchivio archive;
    const int tables = archive.GetRowSetCount() + 1;
    clsRowSet* t = AddT(archive);
    EXPECT_EQ(archive.QueryInt(clsString("select Id from T order by Id desc"), -5, false), 6);
    EXPECT_EQ(archive.QueryInt(clsString("select Id from T where Id=99"), -5, false), 0);
    EXPECT_EQ(archive.QueryInt(clsString("select Id from Missing"), -5, false), -5);
    EXPECT_EQ(archive.QueryInt(clsString("select Tipo from T where Id=2"), 70, true), 2);
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Tipo"), 1, 0)), "70");
    EXPECT_EQ(archive.QueryDouble(clsString("select Importo from T where Id=3"), 0, false), 25.0);
    EXPECT_EQ(Str(archive.QueryStr(clsString("select Nome from T where Id=4"), clsString(), false)), "Bianchi");
    EXPECT_EQ(archive.GetRowSetCount(), tables);
}

// Each kind of single value stores the value given in the row it read, and a failed query gives the value back.
TEST(ArchiveQueries, SingleValueQueriesStoreTheValueGiven)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    EXPECT_DOUBLE_EQ(archive.QueryDouble(clsString("select Importo from T where Id=3"), 2.5, true), 25.0);
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Importo"), 2, 0)), "2.5");
    EXPECT_EQ(Str(archive.QueryStr(clsString("select Nome from T where Id=4"), clsString("Verdi"), true)), "Bianchi");
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Nome"), 3, 0)), "Verdi");
    EXPECT_DOUBLE_EQ(archive.QueryDouble(clsString("select Importo from Missing"), 2.5, true), 2.5);
    EXPECT_EQ(Str(archive.QueryStr(clsString("select Nome from Missing"), clsString("Verdi"), true)), "Verdi");
    EXPECT_EQ(Column(*t, "Nome"), "Rossi,Ferro,Romano,Verdi,Aroma,Neri");
}

// A field a query does not have is set nowhere and the call says so with -1; a field it has takes the value.
// A field is renamed only where the table and the field are there; the caller is told which.
TEST(ArchiveTables, AFieldRenamedSaysWhetherItWasThere)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    EXPECT_EQ(archive.RenameField(clsString("T"), clsString("Nome"), clsString("Cognome")), 1);
    EXPECT_GE(t->GetFieldIndex(clsString("Cognome")), 0);
    EXPECT_LT(t->GetFieldIndex(clsString("Nome")), 0);
    EXPECT_EQ(archive.RenameField(clsString("T"), clsString("Missing"), clsString("Altro")), 0);
    EXPECT_EQ(archive.RenameField(clsString("Nessuna"), clsString("Cognome"), clsString("Altro")), 0);
}

TEST(ArchiveQueries, AFieldAQueryHasNotIsSetNowhere)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    const int query = archive.SqlQuery(clsString("select * from T"), false, clsString());
    ASSERT_GE(query, 0);
    EXPECT_EQ(archive.SqlSetU64FieldByName(query, clsString("Missing"), 7, 0), -1);
    EXPECT_EQ(archive.SqlSetCurrFieldByName(query, clsString("Missing"), vornbase::clsCurrency::InitFromDouble(7.0), 0), -1);
    EXPECT_EQ(archive.SqlSetU64FieldByName(query, clsString("Id"), 7, 0), 0);
    EXPECT_EQ(archive.SqlSetCurrFieldByName(query, clsString("Importo"), vornbase::clsCurrency::InitFromDouble(7.0), 0), 0);
    EXPECT_EQ(Column(*t, "Id"), "7,2,3,4,5,6");
    EXPECT_EQ(Column(*t, "Importo"), "7,15,25,12,30,8");
    archive.SqlClose(query);
}

// Lines merged from a file into an empty query say whether it holds any row after: a missing or an empty file
// leaves it empty.
TEST(ArchiveQueries, LinesMergedFromAFileSayWhetherAnyCame)
{
    const archivetest::TempFolder folder;
    archivetest::WriteBytes(folder.Name("empty.txt"), "");
    archivetest::WriteBytes(folder.Name("one.txt"), "7\tVerdi\n");
    const struct {
        const char* file;
        bool merged;
        const char* names;
    } cases[] = {{"missing.txt", false, ""}, {"empty.txt", false, ""}, {"one.txt", true, "Verdi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clsArchivio archive;
        clsRowSet* e = AddTable(archive, "E", "Id,Nome", "LT", {});
        const int query = archive.SqlQuery(clsString("select * from E"), false, clsString());
        ASSERT_GE(query, 0);
        EXPECT_EQ(archive.SqlMergeFromTxt(query, folder.Name(c.file), false, false, false, false), c.merged);
        EXPECT_EQ(Column(*e, "Nome"), c.names);
        // The same lines given as a list.
        clsRowSet* l = AddTable(archive, "L", "Id,Nome", "LT", {});
        const int listed = archive.SqlQuery(clsString("select * from L"), false, clsString());
        ASSERT_GE(listed, 0);
        const clsCStrings lines = clsCStrings::InitLines(clsString(archivetest::ReadBytes(folder.Name(c.file)).c_str()));
        EXPECT_EQ(archive.SqlMergeFromList(listed, lines, false, false, false, false), c.merged);
        EXPECT_EQ(Column(*l, "Nome"), c.names);
        archive.SqlClose(query);
    }
}

TEST(ArchiveRecords, AddRecordsQuotesTextsAndReadsCommasAsPoints)
{
    clsArchivio archive;
    clsRowSet* t = AddTable(archive, "P", "Name,Amount", "TF", {});
    clsCStrings values;
    for (const char* value : {"O'Neil", "1,5", "Rossi, Mario", "2", "left over"}) {
        values.AddCopies(clsString(value), 1);
    }
    EXPECT_EQ(archive.AddRecords(clsString("P"), clsString("Name,Amount"), values), 1);
    EXPECT_EQ(Column(*t, "Name"), "O'Neil,Rossi, Mario");
    EXPECT_EQ(Column(*t, "Amount"), "1.5,2");
    EXPECT_EQ(archive.AddRecords(clsString("Missing"), clsString("Name"), values), 0);
    EXPECT_TRUE(archive.AddRecord(clsString("P"), clsString("Name,Amount"), clsString("'Bianchi',3")));
    EXPECT_EQ(Column(*t, "Name"), "O'Neil,Rossi, Mario,Bianchi");
}

TEST(ArchiveTables, RemoveTableUsesTheTrashThenDeletes)
{
    clsArchivio archive;
    archive.SetUseSystemTrash(true);
    clsRowSet* x = AddTable(archive, "X", "A", "T", {"a"});
    const unsigned id = static_cast<unsigned>(x->GetIdObj());
    const int query = archive.SqlQuery(clsString("select * from X"), false, clsString());
    EXPECT_EQ(archive.RemoveTable(clsString("X"), false), 1);
    EXPECT_EQ(archive.FindRowSet(clsString("X")), nullptr);
    const clsString trashed = x->GetName();
    EXPECT_TRUE(Str(trashed).rfind("X_DELETED_", 0) == 0) << Str(trashed);
    EXPECT_EQ(x->GetFolderId(), 6);
    EXPECT_EQ(archive.FindRowSet(trashed), x);
    EXPECT_EQ(archive.RemoveTable(trashed, false), 1);
    EXPECT_EQ(archive.FindRowSet(trashed), nullptr);
    EXPECT_EQ(archive.SqlGetRowCount(query), 0);
    EXPECT_EQ(archive.DeletedObjects(), (std::vector<unsigned>{id, id}));
    EXPECT_TRUE(archive.RenameTable(clsString("T2"), clsString("T3")) == false);
}

TEST(ArchiveTables, SqlJoinFillsATargetAndLeavesNoQueryWhenItFails)
{
    clsArchivio archive;
    AddTable(archive, "A", "Id,K", "LL", {"1|2", "2|3"});
    AddTable(archive, "B", "K,Val", "LT", {"2|b"});
    const int before = archive.GetRowSetCount();
    EXPECT_EQ(archive.SqlJoin(clsString("J"), 1, clsString("A"), clsString("Missing"), clsString("K"),
                              clsString("K"), -1),
              -1);
    EXPECT_EQ(Str(archive.GetLastError()), "join non riuscito con la tabella Missing");
    EXPECT_EQ(archive.GetRowSetCount(), before);
    EXPECT_EQ(archive.FindRowSet(clsString("J")), nullptr);
    EXPECT_EQ(archive.SqlJoin(clsString("J"), 1, clsString("Altrove"), clsString("B"), clsString("K"),
                              clsString("K"), -1),
              -1);
    EXPECT_EQ(Str(archive.GetLastError()), "tabella sconosciuta: Altrove");
    const int joined = archive.SqlJoin(clsString("J"), 1, clsString("A"), clsString("B"), clsString("K"),
                                       clsString("K"), -1);
    ASSERT_GE(joined, 0);
    EXPECT_EQ(Column(*archive.GetRowSet(joined), "B.Val"), "b,");
    // A key named with its table joins alike.
    const int named = archive.SqlJoin(clsString("J2"), 1, clsString("A"), clsString("B"), clsString("A.K"),
                                      clsString("K"), -1);
    ASSERT_GE(named, 0);
    EXPECT_EQ(Column(*archive.GetRowSet(named), "B.Val"), "b,");
}

TEST(Lookups, FixedListsAndQueriedLists)
{
    clsArchivio archive;
    clsRowSet* t = AddTable(archive, "T2", "id,idY,Name", "LTT", {"1|7|uno", "2|8|due", "3|7|O'Neil"});
    clsRowSet* r = AddTable(archive, "R", "idX,idY,Nome", "LTT",
                            {"0|0|a", "0|0|b", "0|1 or 1|c", "0|0|O'Neil", "0|7|e"});
    clsLinkedField align(r, clsString("Align=|'0':'predefined'|'1':'left'"));
    EXPECT_EQ(Str(align.GetValue(clsString("1"))), "left");
    EXPECT_EQ(Str(align.GetKey(clsString("LEFT"))), "1");
    EXPECT_EQ(Str(align.GetValue(clsString("2"))), "");

    clsLinkedField byRow(r, clsString("idX=T2.id?idY=#idY#:Name"));
    EXPECT_EQ(Str(byRow.BuildStatement(-2)), "select id,Name from T2 where idY==0 order by Name");
    EXPECT_EQ(byRow.Reload(-2), 3);
    EXPECT_EQ(Str(byRow.BuildStatement(4)), "select id,Name from T2 where idY=7 order by Name");
    EXPECT_EQ(byRow.Reload(4), 2);
    EXPECT_EQ(Str(byRow.GetValue(clsString("1"))), "uno");
    // A value outside quotes that is no number gives an empty list.
    EXPECT_EQ(byRow.Reload(2), 0);

    clsLinkedField quoted(r, clsString("idX=T2.id?Name='#Nome#':Name"));
    EXPECT_EQ(Str(quoted.BuildStatement(3)), "select id,Name from T2 where Name='O''Neil' order by Name");
    EXPECT_EQ(quoted.Reload(3), 1);
    EXPECT_EQ(Str(quoted.GetValue(clsString("3"))), "O'Neil");
    (void)t;
}

TEST(BlobId, ReadsAndWritesEightBytes)
{
    const std::string name = testing::TempDir() + "/blob_" + std::to_string(::getpid());
    {
        vornbase::clsFile file;
        ASSERT_TRUE(file.Open(clsString::FromStdString(name), "wb"));
        ferrolo::clsBlobID id;
        id.SetId(0x0102030405060708ULL);
        EXPECT_TRUE(id.WriteToFile(file));
        EXPECT_EQ(id.GetSize(), 8U);
        const char tail[5] = {1, 2, 3, 4, 5};
        EXPECT_TRUE(file.WriteBytes(tail, 5));
    }
    vornbase::clsFile file;
    ASSERT_TRUE(file.Open(clsString::FromStdString(name), "rb"));
    ferrolo::clsBlobID id;
    EXPECT_TRUE(id.ReadFromFile(file));
    EXPECT_EQ(id.GetId(), 0x0102030405060708ULL);
    id.SetId(9);
    EXPECT_FALSE(id.ReadFromFile(file));
    EXPECT_EQ(id.GetId(), 0U);
    ferrolo::clsBlobID closed;
    vornbase::clsFile none;
    EXPECT_FALSE(closed.ReadFromFile(none));
    std::remove(name.c_str());
}

TEST(ArchiveQueries, DetailQueriesFollowTheirMasterRow)
{
    clsArchivio archive;
    AddTable(archive, "A", "Id,Name", "LT", {"1|uno", "2|due"});
    AddTable(archive, "B", "AId,Val", "LT", {"1|x", "2|y", "2|z", "1|w"});
    const int master = archive.SqlQuery(clsString("select * from A"), false, clsString());
    const int detail = archive.SqlQuery(clsString("select * from B"), false, clsString());
    ASSERT_EQ(archive.SqlAddMasterSource(detail, ferrolo::clsMaster(master, clsString("Id"), clsString("AId"))), 0);
    EXPECT_EQ(archive.SqlReloadFromMasterSources(detail, clsString("select * from B order by Val"), clsString()), 2);
    EXPECT_EQ(Str(archive.SqlGetQuery(detail)), "select * from B where AId=1 order by Val");
    EXPECT_EQ(Column(*archive.GetRowSet(detail), "Val"), "w,x");
    archive.SqlNext(master);
    EXPECT_EQ(archive.SqlReloadFromMasterSources(detail, clsString("select * from B"), clsString("Val#'z'")), 1);
    EXPECT_EQ(Str(archive.SqlGetQueryWhere(detail)), "Val#'z' and AId=2");
    // A new detail row takes the master's key.
    const int row = archive.SqlNewDataRow(detail, false);
    EXPECT_EQ(archive.GetRowSet(detail)->GetIntFieldByName(clsString("AId"), row, 0), 2);
    EXPECT_EQ(archive.FindRowSet(clsString("B"))->GetRowCount(), 5);

    std::vector<vornbase::clsStrings> records;
    EXPECT_EQ(archive.SqlGetRecords(master, clsString("Name,DummyROWID"), records), 2);
    EXPECT_EQ(Str(records[1].GetValue(clsString("Name"))), "due");
    EXPECT_TRUE(archive.SqlEof(master));
}

TEST(ArchiveQueries, ExecuteSetsTheModifiedFlag)
{
    clsArchivio archive;
    // A new archive is modified: its system tables were just made. A reset clears the flag.
    EXPECT_TRUE(archive.GetModified());
    archive.Reset();
    const int tables = archive.GetRowSetCount() + 1;
    AddT(archive);
    EXPECT_FALSE(archive.GetModified());
    // A select changes nothing, so that it saves nothing.
    const struct {
        const char* statement;
        bool changes;
    } cases[] = {
        {"select * from T where Tipo=1", false},
        {"update T set Nome='Neri' where Id=2", true},
        {"insert into T (Id, Nome) values (7, 'Verdi')", true},
        {"delete from T where Id=1", true},
    };
    for (const auto& each : cases) {
        archive.RestoreFileName(archive.GetFileName(), false);
        EXPECT_TRUE(archive.SqlExecute(clsString(each.statement), false)) << each.statement;
        EXPECT_EQ(archive.GetModified(), each.changes) << each.statement;
        archive.RestoreFileName(archive.GetFileName(), false);
        EXPECT_GE(archive.SqlExecuteCount(clsString(each.statement)), 0) << each.statement;
        EXPECT_EQ(archive.GetModified(), each.changes) << each.statement;
    }
    EXPECT_FALSE(archive.SqlExecute(clsString("delete T"), false));
    EXPECT_EQ(archive.GetRowSetCount(), tables);
}

// What a script's query loop asks of the archive, through the parser's own view of it.
TEST(ArchiveQueries, TheParserOpensAndWalksAQuery)
{
    clsArchivio archive;
    AddTable(archive, "C", "Name", "T", {"uno", "due", "tre"});
    ferrolo::clsParser& parser = *archive.GetParser();
    ferrolo::clsParserArchive& queries = *parser.Archive();
    const int id = queries.SqlQuery(clsString("select * from C"), false, clsString());
    ASSERT_GE(id, 0);
    std::vector<std::string> lines;
    queries.SqlFirst(id);
    queries.SqlAddVariables(id, clsString("q"));
    while (!queries.SqlEof(id)) {
        lines.push_back(Str(parser.SolveToString(clsString("q.Name & ';'"), false, true)));
        if (queries.SqlNext(id) < 0) {
            break;
        }
        queries.SqlAddVariables(id, clsString("q"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"uno;", "due;", "tre;"}));
    const int copy = queries.SqlDuplicateRow(id, 0, false);
    EXPECT_EQ(copy, 3);
    queries.SqlSetCurrentRow(id, copy);
    queries.SqlSetTextFieldByName(id, clsString("Name"), clsString("quattro"), -1);
    EXPECT_EQ(Column(*archive.FindRowSet(clsString("C")), "Name"), "uno,due,tre,quattro");
    EXPECT_EQ(queries.SqlClose(id), 1);
}

TEST(ArchiveQueries, AChapterScriptLoopsOverTheRowsOfItsQuery)
{
    clsArchivio archive;
    AddTable(archive, "C", "Name", "T", {"uno", "due", "tre"});
    vornbase::clsStrings script;
    for (const char* line : {"query q as 'select * from C'", "loop on q", "print q.Name & ';'", "next q"})
        script.AddString(clsString(line));
    vornbase::clsStrings output;
    EXPECT_EQ(archive.GetParser()->ExecuteScript(script, output), 0);
    ASSERT_EQ(output.Count(), 3);
    EXPECT_EQ(Str(output.GetValueAt(0)), "uno;");
    EXPECT_EQ(Str(output.GetValueAt(2)), "tre;");
}

// For a peer another account's table is not there, yet its name stays taken and its rows untouched: a rename onto
// it is refused and trimming every table trims the peer's own only.
TEST(ArchiveTables, AnotherAccountsTableKeepsItsNameAndItsTexts)
{
    clsArchivio archive;
    clsRowSet* mine = AddTable(archive, "Mie", "Nome", "T", {"  anna  "});
    clsRowSet* theirs = AddTable(archive, "Sue", "Nome", "T", {"  bruno  "});
    clsArchivio::SetTableOwner(mine->TableInfo(), clsString("anna"));
    clsArchivio::SetTableOwner(theirs->TableInfo(), clsString("bruno"));
    {
        const clsArchivio::clsPeerScope peer(true, clsString("anna"));
        EXPECT_EQ(archive.FindRowSet(clsString("Sue")), nullptr);
        EXPECT_FALSE(archive.RenameTable(clsString("Mie"), clsString("Sue")));
        EXPECT_TRUE(archive.TrimAll());
    }
    EXPECT_EQ(Str(mine->GetName()), "Mie");
    EXPECT_EQ(archive.FindRowSet(clsString("Sue")), theirs);
    EXPECT_EQ(archive.FindRowSet(clsString("Mie")), mine);
    EXPECT_EQ(Column(*mine, "Nome"), "  anna");
    EXPECT_EQ(Column(*theirs, "Nome"), "  bruno  ");
    // Outside a peer's scope a free name is taken and the rename told done.
    EXPECT_TRUE(archive.RenameTable(clsString("Mie"), clsString("Nostre")));
    EXPECT_EQ(archive.FindRowSet(clsString("Nostre")), mine);
    EXPECT_EQ(archive.FindRowSet(clsString("Mie")), nullptr);
    EXPECT_FALSE(archive.RenameTable(clsString("Nostre"), clsString("Sue")));
    EXPECT_FALSE(archive.RenameTable(clsString("Assenti"), clsString("Altre")));
}

// Tables found by values give, for each, how many of its rows matched and then those rows' places, not their ids.
TEST(ArchiveTables, TablesFoundByValuesGiveTheRowsThatMatched)
{
    clsArchivio archive;
    AddTable(archive, "A", "Nome", "T", {"Rossi", "Verdi", "Bianchi", "Neri"});
    AddTable(archive, "B", "Nome", "T", {"Bruni"});
    AddTable(archive, "C", "Nome", "T", {"Verdi"});
    clsCStrings values;
    values.AddCopies(clsString("Verdi"), 1);
    values.AddCopies(clsString("Neri"), 1);
    vornbase::clsStrings names;
    std::vector<int> hits;
    EXPECT_EQ(archive.SearchTablesByValues(clsString(), values, names, hits, 16), 2);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(Str(names.GetValueAt(0)), "A");
    EXPECT_EQ(Str(names.GetValueAt(1)), "C");
    EXPECT_EQ(hits, (std::vector<int>{2, 1, 3, 1, 0}));
    // A row two of the values match counts once.
    values.AddCopies(clsString("Verdi"), 1);
    vornbase::clsStrings again;
    hits.clear();
    EXPECT_EQ(archive.SearchTablesByValues(clsString(), values, again, hits, 16), 2);
    EXPECT_EQ(hits, (std::vector<int>{2, 1, 3, 1, 0}));
    // A peer finds neither another account's table nor the secret one.
    clsArchivio::SetTableOwner(archive.FindRowSet(clsString("C"))->TableInfo(), clsString("bruno"));
    ASSERT_TRUE(archive.AddRecord(clsString("ZSYSODBC"), clsString("Name"), clsString("'Neri'")));
    const clsArchivio::clsPeerScope peer(true, clsString("anna"));
    vornbase::clsStrings reached;
    hits.clear();
    EXPECT_EQ(archive.SearchTablesByValues(clsString(), values, reached, hits, 16), 1);
    EXPECT_EQ(Str(reached.GetValueAt(0)), "A");
    EXPECT_EQ(hits, (std::vector<int>{2, 1, 3}));
}

// A table removed while removals are kept comes back whole, in its place among the tables, and no longer noted
// deleted; let go, it is gone and noted.
TEST(ArchiveTables, ATableRemovedAsideComesBackWholeOrGoesNoted)
{
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "put back" : "let go");
        clsArchivio archive;
        clsRowSet* x = AddTable(archive, "X", "Nome", "T", {"uno", "due"});
        AddTable(archive, "Y", "Nome", "T", {"tre"});
        const auto listed = [&] {
            std::string names;
            for (const clsRowSet* table : archive.GetSystemUser()->Tables())
                names += Str(table->GetName()) + ",";
            return names;
        };
        const std::string order = listed();
        const unsigned id = static_cast<unsigned>(x->GetIdObj());
        const std::vector<unsigned> before = archive.DeletedObjects();
        const int count = archive.GetRowSetCount();
        archive.KeepRemoved(true);
        EXPECT_EQ(archive.RemoveTable(clsString("X"), false), 1);
        EXPECT_EQ(archive.FindRowSet(clsString("X")), nullptr);
        ASSERT_FALSE(archive.DeletedObjects().empty());
        EXPECT_EQ(archive.DeletedObjects().back(), id);
        if (back) {
            archive.PutBackRemoved();
            EXPECT_EQ(archive.DeletedObjects(), before);
            ASSERT_EQ(archive.FindRowSet(clsString("X")), x);
            EXPECT_EQ(Column(*x, "Nome"), "uno,due");
            EXPECT_EQ(archive.GetRowSetCount(), count);
            EXPECT_EQ(listed(), order);
        } else {
            archive.DropRemoved();
            EXPECT_EQ(archive.FindRowSet(clsString("X")), nullptr);
            ASSERT_FALSE(archive.DeletedObjects().empty());
            EXPECT_EQ(archive.DeletedObjects().back(), id);
        }
        EXPECT_EQ(Column(*archive.FindRowSet(clsString("Y")), "Nome"), "tre");
    }
}

// Tables removed aside one after the other come back in the order they were listed.
TEST(ArchiveTables, TablesRemovedAsideComeBackInTheirOrder)
{
    clsArchivio archive;
    for (const char* name : {"X", "Y", "Z"}) {
        AddTable(archive, name, "Nome", "T", {name});
    }
    const auto listed = [&] {
        std::string names;
        for (const clsRowSet* table : archive.GetSystemUser()->Tables())
            names += Str(table->GetName()) + ",";
        return names;
    };
    const std::string order = listed();
    archive.KeepRemoved(true);
    ASSERT_EQ(archive.RemoveTable(clsString("X"), false), 1);
    ASSERT_EQ(archive.RemoveTable(clsString("Y"), false), 1);
    archive.PutBackRemoved();
    EXPECT_EQ(listed(), order);
    EXPECT_EQ(Column(*archive.FindRowSet(clsString("Y")), "Nome"), "Y");
}

// A table removed aside from the end of the row sets comes back there after the query past it closed.
TEST(ArchiveTables, ATableRemovedAsideFromTheEndComesBackAfterTheQueryPastItCloses)
{
    clsArchivio archive;
    AddTable(archive, "Y", "Nome", "T", {"tre"});
    clsRowSet* x = AddTable(archive, "X", "Nome", "T", {"uno", "due"});
    const int count = archive.GetRowSetCount();
    ASSERT_EQ(archive.GetRowSet(count - 1), x);
    const int query = archive.SqlQuery(clsString("select * from Y"), false, clsString());
    ASSERT_EQ(query, count);
    archive.KeepRemoved(true);
    ASSERT_EQ(archive.RemoveTable(clsString("X"), false), 1);
    EXPECT_EQ(archive.SqlClose(query), 1);
    EXPECT_EQ(archive.GetRowSetCount(), count - 1);
    archive.PutBackRemoved();
    ASSERT_EQ(archive.FindRowSet(clsString("X")), x);
    EXPECT_EQ(Column(*x, "Nome"), "uno,due");
    EXPECT_EQ(archive.GetRowSetCount(), count);
    EXPECT_EQ(archive.GetRowSet(count - 1), x);
}

// The variables of the current user weigh their names and their values.
TEST(ArchiveQueries, VariablesWeighTheirNamesAndValues)
{
    clsArchivio archive;
    const std::int64_t before = archive.VariableBytes();
    ferrolo::clsOperando value;
    value.TakeString(clsString("abcdef"));
    ASSERT_GE(archive.GetParser()->SetVariable(clsString("Voce"), value), 0);
    EXPECT_EQ(archive.VariableBytes() - before, 4 + 6);
    value.TakeString(clsString("abcdefghij"));
    archive.GetParser()->SetVariable(clsString("Voce"), value);
    EXPECT_EQ(archive.VariableBytes() - before, 4 + 10);
}
