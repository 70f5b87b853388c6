/*
 * Runs an archive against SQLite databases reached through ODBC and checks both sides of the link.
 * MakeDatabase creates the outside file, AddLink records how to reach it, LinkODBC opens the
 * connections and sets each row's Status, and AddLinkedTable ties an engine table to a link by the
 * link's name. Rows and Statement then send SQL through the archive, while ReadValue looks into
 * the outside file by its path. Linking must come before the statements; only the reload test
 * leaves that step to LoadArchive.
 */
#include "OdbcTestSupport.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/odbc/clsOdbc.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using namespace odbctest;
using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsSqlRowSet;
using ferrolo::clsTableInfo;

namespace {

// The data is chosen for the tests below: amounts 5, 15 and 25 let "Importo>10" pick two rows of
// three, "not null" on Nome gives the outside database something to refuse, and the integer
// primary key numbers rows inserted without an Id.
const char* const Outside =
    "create table T(Id integer primary key, Nome text not null, Importo numeric);"
    "insert into T values(1, 'Rossi', 5);"
    "insert into T values(2, 'Ferro', 15);"
    "insert into T values(3, 'Romano', 25);";

// A row of ZSYSODBC.
void AddLink(clsArchivio& archive, const std::string& name, const std::string& driver, const std::string& options,
             const std::string& password = "")
{
    // The values are pasted between single quotes, so an argument must not contain one. A failed
    // ASSERT here leaves only this helper: the test is marked failed, but the caller goes on.
    ASSERT_TRUE(archive.AddRecord(clsString("ZSYSODBC"), clsString("Name,Driver,Options,Password"),
                                  clsString(("'" + name + "','" + driver + "','" + options + "','" + password + "'")
                                                .c_str())));
}

// The engine table standing for the outside table of the same name.
clsRowSet* AddLinkedTable(clsArchivio& archive, const char* name, const char* fields, const char* types,
                          const char* database, bool originalQuery = false)
{
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    // The database argument must equal the Name of a ZSYSODBC row, since that is how the table
    // finds its connection. The types string has one letter for each field, in field order.
    table->SetTableInfo(clsTableInfo(nullptr, clsString(name), clsString(fields), clsString(types), clsString(),
                                     clsString(), clsString(), false, nullptr, 0, -1, 0, false, clsString(database),
                                     originalQuery, clsString(), clsString(), clsString(), clsString()));
    // The archive takes over the row set; the returned pointer is borrowed and must not be used
    // after the archive is gone.
    return archive.GetRowSet(archive.AddRowSet(clsString(name), std::move(table)));
}

// Gives "Name=Status " for each link, trailing space included. Sorting by Name makes the expected
// text independent of the order in which the links were added.
std::string Statuses(clsArchivio& archive)
{
    std::string texts;
    const int query = archive.SqlQuery(clsString("select * from ZSYSODBC order by Name"), false, clsString());
    for (archive.SqlFirst(query); !archive.SqlEof(query); archive.SqlNext(query))
        texts += Str(archive.SqlGetTextFieldByName(query, clsString("Name"), -1)) + "="
                 + Str(archive.SqlGetTextFieldByName(query, clsString("Status"), -1)) + " ";
    archive.SqlClose(query);
    return texts;
}

// Lists the open links in the archive's own index order, unsorted, each followed by a space.
std::string Names(const clsArchivio& archive)
{
    std::string names;
    for (int i = 0; i < archive.GetOdbcDatabaseCount(); ++i)
        names += Str(*archive.GetOdbcDatabaseName(i)) + " ";
    return names;
}

// The rows of a select as "Id:Nome:Importo", joined with ",".
std::string Rows(clsArchivio& archive, const char* select, int* result = nullptr)
{
    clsSqlRowSet query(&archive);
    const int found = query.Execute(clsString(select), 0, false);
    if (result)
        *result = found;
    // A negative result becomes text, so a refused select ("result -1") can't be mistaken for one
    // that found no rows ("").
    if (found < 0)
        return "result " + std::to_string(found);
    std::string texts;
    for (int row = 0; row < query.GetRowCount(); ++row) {
        if (!texts.empty())
            texts += ',';
        for (int column = 0; column < query.GetFieldCount(); ++column)
            texts += (column ? ":" : "") + Str(query.GetTextFieldByColumn(column, row, -1));
    }
    return texts;
}

// Returns what Execute returns: for the writes below, the number of rows changed, or -1 when the
// statement is refused.
int Statement(clsArchivio& archive, const char* statement)
{
    clsSqlRowSet query(&archive);
    return query.Execute(clsString(statement), 0, false);
}

} // namespace

TEST(LinkODBC, LinkingAgainKeepsTheEarlierConnectionsUnderOtherNames)
{
    const std::string a = MakeDatabase("link-a.db", Outside);
    const std::string b = MakeDatabase("link-b.db", Outside);
    clsArchivio archive;
    AddLink(archive, "Primo", "SQLite3", "Database=" + a + ";");
    AddLink(archive, "Secondo", "SQLite3", "Database=" + b + ";");
    EXPECT_TRUE(archive.LinkODBC());
    EXPECT_EQ(Statuses(archive), "Primo=1 Secondo=1 ");
    // The link was added as "Primo", so this lookup also checks that names are matched without
    // regard to case.
    kvodbc::clsOdbcDatabase* first = archive.FindOdbcDatabase(clsString("primo"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsConnected());

    EXPECT_TRUE(archive.LinkODBC());
    EXPECT_EQ(Names(archive), "BAD_DB_0 BAD_DB_1 Primo Secondo ");
    // The same pointer under the new name shows that the earlier object was renamed and not
    // replaced, so pointers held from before a second LinkODBC stay usable, though disconnected.
    EXPECT_EQ(archive.FindOdbcDatabase(clsString("BAD_DB_0")), first);
    EXPECT_FALSE(first->IsConnected());
    ASSERT_NE(archive.FindOdbcDatabase(clsString("Primo")), nullptr);
    EXPECT_NE(archive.FindOdbcDatabase(clsString("Primo")), first);
    EXPECT_TRUE(archive.FindOdbcDatabase(clsString("Primo"))->IsConnected());
    EXPECT_EQ(Statuses(archive), "Primo=1 Secondo=1 ");
}

TEST(LinkODBC, ALinkThatFailsIsLeftOutAndNamedWithoutItsPassword)
{
    const std::string a = MakeDatabase("link-c.db", Outside);
    clsArchivio archive;
    AddLink(archive, "Buono", "SQLite3", "Database=" + a + ";");
    AddLink(archive, "Guasto", "DriverMancante", "", "Segreto42");
    // The failure is reported on standard output, so capture has to start before LinkODBC.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(archive.LinkODBC());
    const std::string sink = testing::internal::GetCapturedStdout();
    // One bad link makes LinkODBC return false, yet the good one is still connected and marked 1.
    EXPECT_EQ(Statuses(archive), "Buono=1 Guasto=0 ");
    EXPECT_EQ(archive.FindOdbcDatabase(clsString("Guasto")), nullptr);
    EXPECT_NE(archive.FindOdbcDatabase(clsString("Buono")), nullptr);
    EXPECT_NE(sink.find("Guasto"), std::string::npos) << sink;
    EXPECT_NE(sink.find("DriverMancante"), std::string::npos) << sink;
    EXPECT_EQ(sink.find("Segreto42"), std::string::npos) << sink;
    EXPECT_EQ(sink.find("Buono"), std::string::npos) << sink;
}

// An archive from outside names a library to load as its driver, in the driver field or in the options: the link is
// refused and the library never loaded, while an installed driver named by its name still connects.
TEST(LinkODBC, OnlyDriversInstalledOnTheMachineAreLoaded)
{
    const std::string a = MakeDatabase("link-d.db", Outside);
    // The process id keeps test runs going on at the same time from sharing a marker file.
    const std::string marker = ::testing::TempDir() + "odbc-marker-" + std::to_string(::getpid());
    // A marker left by an earlier run would make the final check fail although nothing was loaded.
    std::remove(marker.c_str());
    ASSERT_EQ(::setenv("CONDAVERO_ODBC_MARKER", marker.c_str(), 1), 0);
    clsArchivio archive;
    AddLink(archive, "Buono", "SQLite3", "Database=" + a + ";");
    // The next rows try different routes: the library in the Driver field, in DRIVER= with an
    // empty field, as a lower-case, spaced and braced "driver" option beside an installed driver,
    // and finally a FILEDSN.
    AddLink(archive, "Libreria", ODBC_MARKER_LIBRARY, "Database=" + a + ";");
    AddLink(archive, "Opzioni", "", "DRIVER=" + std::string(ODBC_MARKER_LIBRARY) + ";Database=" + a + ";");
    AddLink(archive, "Graffe", "SQLite3", "Database={" + a + "}; driver = {" ODBC_MARKER_LIBRARY "};");
    AddLink(archive, "FileDsn", "", "FILEDSN=" + a + ";");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(archive.LinkODBC());
    const std::string sink = testing::internal::GetCapturedStdout();
    ::unsetenv("CONDAVERO_ODBC_MARKER");
    EXPECT_EQ(Statuses(archive), "Buono=1 FileDsn=0 Graffe=0 Libreria=0 Opzioni=0 ");
    EXPECT_NE(sink.find("driver not installed: " ODBC_MARKER_LIBRARY), std::string::npos) << sink;
    EXPECT_NE(sink.find("the options name FILEDSN"), std::string::npos) << sink;
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the library named by the archive was loaded";
}

TEST(LinkedTable, SelectsReadTheOutsideTable)
{
    const std::string path = MakeDatabase("select.db", Outside);
    clsArchivio archive;
    AddLink(archive, "Esterno", "SQLite3", "Database=" + path + ";");
    ASSERT_TRUE(archive.LinkODBC());
    clsRowSet* t = AddLinkedTable(archive, "T", "Id,Nome,Importo", "LTF", "Esterno");
    struct Case {
        const char* select;
        const char* rows;
    };
    // In the ordered case Rossi precedes Romano because the sort is descending and "Ros" is
    // greater than "Rom". An unknown column gives -1, while a condition that matches nothing gives
    // an empty result.
    const Case cases[] = {
        {"select * from T where Importo>10", "2:Ferro:15,3:Romano:25"},
        {"select Nome,Id from T", "Rossi:1,Ferro:2,Romano:3"},
        // The engine orders the rows; the condition is the outside database's own SQL.
        {"select * from T where Nome like 'R%' order by Nome desc", "1:Rossi:5,3:Romano:25"},
        {"select * from T where Importo>100", ""},
        // A join clause is dropped.
        {"select * from T left join Altra on T.Id=Altra.Id where Id=1", "1:Rossi:5"},
        {"select * from T where Id=3", "3:Romano:25"},
        {"select * from T where Colonna=1", "result -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(Rows(archive, c.select), c.rows);
    }
    // The selected rows live in the query's row set; the engine table standing for the outside one
    // stays empty.
    EXPECT_EQ(t->GetRowCount(), 0);

    clsSqlRowSet query(&archive);
    EXPECT_EQ(query.Execute(clsString("select * from T where Id=2"), 0, false), 1);
    EXPECT_TRUE(query.IsPassThrough());
    EXPECT_EQ(query.GetCurrentRow(), 0);
    EXPECT_DOUBLE_EQ(query.GetDoubleFieldByName(clsString("Importo"), -3, -1), 15.0);
    // The same object is reused on one of the engine's own tables, so the pass-through flag must
    // be reset by each Execute. The single row is the one link added above.
    EXPECT_EQ(query.Execute(clsString("select * from ZSYSODBC"), 0, false), 1);
    EXPECT_FALSE(query.IsPassThrough());
}

TEST(LinkedTable, TheStatementItselfGoesOutForATableThatAsksSo)
{
    const std::string path = MakeDatabase("original.db", Outside + std::string("create table Q as select * from T;"));
    clsArchivio archive;
    AddLink(archive, "Esterno", "SQLite3", "Database=" + path + ";");
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "Q", "Id,Nome,Importo", "LTF", "Esterno", true);
    EXPECT_EQ(Rows(archive, "select * from Q where Id>1 order by Id desc"), "3:Romano:25,2:Ferro:15");
    // {10} is not SQLite syntax, so the statement, sent out as it stands, is refused.
    EXPECT_EQ(Rows(archive, "select * from Q where Importo<{10}"), "result -1");
}

TEST(LinkedTable, InsertsUpdatesAndDeletesGoToTheOutsideTable)
{
    const std::string path = MakeDatabase("write.db", Outside);
    clsArchivio archive;
    AddLink(archive, "Esterno", "SQLite3", "Database=" + path + ";");
    ASSERT_TRUE(archive.LinkODBC());
    clsRowSet* t = AddLinkedTable(archive, "T", "Id,Nome,Importo", "LTF", "Esterno");

    EXPECT_EQ(Statement(archive, "insert into T(Nome)values('x')"), 1);
    clsSqlRowSet query(&archive);
    EXPECT_EQ(query.AddRecords(clsString("T"), clsString("Nome"), clsString("'y'")), 1);
    // The inserts gave no Id, so SQLite numbered them 4 and 5 after the three starting rows. The
    // inner select fixes the order in which the names are joined.
    EXPECT_EQ(ReadValue(path, "select group_concat(Nome) from (select Nome from T where Id>3 order by Id)"), "x,y");
    EXPECT_EQ(Statement(archive, "update T set Importo=1 where Id=2"), 1);
    EXPECT_EQ(ReadValue(path, "select Importo from T where Id=2"), "1");
    EXPECT_EQ(query.UpdateParts(clsString("T"), clsString("Importo=2"), clsString(), clsString("Id=3")), 1);
    EXPECT_EQ(ReadValue(path, "select Importo from T where Id=3"), "2");
    EXPECT_EQ(Statement(archive, "delete from T where Id=1"), 1);
    EXPECT_EQ(ReadValue(path, "select count(*) from T where Id=1"), "0");
    // Text goes out in UTF-8.
    EXPECT_EQ(Statement(archive, "insert into T(Nome)values('Citt\xE0 \x80')"), 1);
    // The single bytes E0 and 80 arrive outside as à and €; the select that follows checks that
    // the way back restores the same bytes.
    EXPECT_EQ(ReadValue(path, "select Nome from T order by Id desc limit 1"), "Città €");
    EXPECT_EQ(Rows(archive, "select Nome from T where Nome like 'Citt%'"), "Citt\xE0 \x80");
    EXPECT_EQ(t->GetRowCount(), 0);

    // What the outside database refuses answers -1 and changes nothing.
    const std::string before = ReadValue(path, "select group_concat(Id || Nome || coalesce(Importo, '')) from T");
    // In order: Nome is missing although it may not be null, Nome is set to null, a column doesn't
    // exist, and the condition is cut short.
    for (const char* refused : {"insert into T(Importo)values(5)", "update T set Nome=null where Id=2",
                                "delete from T where Nessuna=1", "update T set Importo=1 where"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Statement(archive, refused), -1);
    }
    EXPECT_EQ(query.AddRecords(clsString("T"), clsString("Importo"), clsString("5")), -1);
    EXPECT_EQ(query.UpdateParts(clsString("T"), clsString("Nome=null"), clsString(), clsString()), -1);
    // The coalesce matters: the inserted rows have a null Importo, and joining null to text gives
    // null, which group_concat would skip, hiding changes to those rows.
    EXPECT_EQ(ReadValue(path, "select group_concat(Id || Nome || coalesce(Importo, '')) from T"), before);
    // The connection goes on after a refusal.
    EXPECT_EQ(Statement(archive, "update T set Importo=7 where Id=2"), 1);
    EXPECT_EQ(ReadValue(path, "select Importo from T where Id=2"), "7");
}

TEST(LinkedTable, ATableWhoseDatabaseIsNotLinkedRefusesEveryStatement)
{
    clsArchivio archive;
    AddLink(archive, "Assente", "DriverMancante", "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(archive.LinkODBC());
    // Ends the capture so that later output shows again; the text itself is checked in another
    // test.
    testing::internal::GetCapturedStdout();
    clsRowSet* t = AddLinkedTable(archive, "T", "Id,Nome,Importo", "LTF", "Assente");
    for (const char* statement : {"select * from T", "delete from T where Id=1", "insert into T(Id)values(9)",
                                  "update T set Importo=1"}) {
        SCOPED_TRACE(statement);
        // Even the select gives -1: with no connection, the statement doesn't fall back on the
        // engine table's own empty rows.
        EXPECT_EQ(Statement(archive, statement), -1);
    }
    // The refused insert must not have landed in the engine table either.
    EXPECT_EQ(t->GetRowCount(), 0);
}

TEST(LinkedTable, ALoadedArchiveLinksItsTablesByItself)
{
    const std::string path = MakeDatabase("reload.db", Outside);
    const clsString file(((Folder() / "linked.qfa").string()).c_str());
    {
        // The block destroys the first archive before the file is loaded, so nothing of it can
        // serve the second.
        clsArchivio archive;
        AddLink(archive, "Esterno", "SQLite3", "Database=" + path + ";");
        AddLinkedTable(archive, "T", "Id,Nome,Importo", "LTF", "Esterno");
        // LinkODBC was never called on this archive, so the Status of 1 seen after loading can
        // only come from LoadArchive. The 77 given here is given again as the key on loading.
        ASSERT_EQ(archive.Save(file, 1, 77, false, false, false, clsString()), 1);
    }
    clsArchivio loaded;
    clsArchivio::clsLoadArchive options;
    options.key = 77;
    ASSERT_EQ(loaded.LoadArchive(file, options), 1);
    EXPECT_EQ(Statuses(loaded), "Esterno=1 ");
    EXPECT_EQ(Rows(loaded, "select * from T where Importo>10"), "2:Ferro:15,3:Romano:25");
}
