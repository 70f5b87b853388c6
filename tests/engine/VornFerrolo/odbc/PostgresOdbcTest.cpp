/*
 * Checks a linked table on a live PostgreSQL server, from the archive's list of ODBC databases
 * down to single column values. The test runs only when an environment variable names a server;
 * its settings are rewritten as psqlODBC options and stored in an archive record, from which the
 * archive opens the connection. The same remote table is then read in two ways, directly through
 * an ODBC command and through a row set queried with the archive's own SQL.
 */
#include "OdbcTestSupport.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/odbc/clsOdbc.h"
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <map>
#include <memory>

using namespace odbctest;
using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsSqlRowSet;
using ferrolo::clsTableInfo;

namespace {

// The psqlODBC options reaching the throw-away cluster named by CONDAVERO_PG; empty without it.
std::string PostgresOptions()
{
    const char* given = std::getenv("CONDAVERO_PG");
    if (given == nullptr || *given == '\0')
        return std::string();
    // For example, "Data Source=/tmp/pg;Initial Catalog=test;User ID=anna" becomes
    // "Servername=/tmp/pg;Database=test;Username=anna;". Items without "=" are skipped.
    std::map<std::string, std::string> parts;
    std::string text = given;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no further ";" find returns npos, and the minimum turns that into the end of the
        // text; the next start then lies past the end and stops the loop.
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string item = text.substr(at, end - at);
        const std::size_t equal = item.find('=');
        if (equal != std::string::npos)
            parts[item.substr(0, equal)] = item.substr(equal + 1);
        at = end + 1;
    }
    // A key that was not given yields an empty value, and other keys are ignored. The names must
    // match in upper and lower case.
    return "Servername=" + parts["Data Source"] + ";Database=" + parts["Initial Catalog"] + ";Username="
           + parts["User ID"] + ";";
}

} // namespace

TEST(PostgresOdbc, ALinkedTableReadsThroughPsqlOdbc)
{
    const std::string options = PostgresOptions();
    if (options.empty())
        GTEST_SKIP() << "CONDAVERO_PG non impostato";
    // Called only for its effect: it sets the driver manager's environment before LinkODBC
    // connects.
    Folder();
    clsArchivio archive;
    ASSERT_TRUE(archive.AddRecord(clsString("ZSYSODBC"), clsString("Name,Driver,Options"),
                                  clsString(("'Pg','PostgreSQL','" + options + "'").c_str())));
    ASSERT_TRUE(archive.LinkODBC());
    kvodbc::clsOdbcDatabase* database = archive.FindOdbcDatabase(clsString("Pg"));
    ASSERT_NE(database, nullptr);
    for (const char* statement :
         {"drop table if exists odbc_conti",
          "create table odbc_conti(Id integer primary key, Nome varchar(40) not null, Importo numeric(19,4))",
          "insert into odbc_conti values(1, 'Rossi', 5), (2, 'Ferro', 1234.5678), (3, 'Citt\xE0 \x80', 25)"}) {
        // Each statement is committed by itself. The leading drop removes a table left by an
        // interrupted run.
        ASSERT_TRUE(database->ExecuteStatement(clsString(statement), true)) << Str(database->GetLastError());
    }

    const std::unique_ptr<kvodbc::clsOdbcSql> direct =
        database->OpenSql(clsString("select Importo from odbc_conti where Id=2"));
    ASSERT_NE(direct, nullptr) << Str(database->GetLastError());
    ASSERT_TRUE(direct->Fetch());
    EXPECT_EQ(Str(direct->GetColumn(0)->GetText()), "1234.5678");
    EXPECT_FALSE(direct->Fetch());
    EXPECT_EQ(direct->GetResult(), kvodbc::code::NoData);

    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(clsTableInfo(nullptr, clsString("odbc_conti"), clsString("Id,Nome,Importo"),
                                     clsString("LTT"), clsString(), clsString(), clsString(), false, nullptr, 0, -1, 0,
                                     false, clsString("Pg"), false, clsString(), clsString(), clsString(),
                                     clsString()));
    // The archive takes over the row set, so `table` is empty afterwards.
    archive.AddRowSet(clsString("odbc_conti"), std::move(table));
    clsSqlRowSet query(&archive);
    // Importo>10 keeps Ferro with 1234.5678 and the third row with 25, and drops Rossi with 5.
    // Rows are counted from 0 in the reads below.
    ASSERT_EQ(query.Execute(clsString("select * from odbc_conti where Importo>10 order by Id"), 0, false), 2);
    EXPECT_EQ(Str(query.GetTextFieldByName(clsString("Nome"), 0, -1)), "Ferro");
    EXPECT_EQ(Str(query.GetTextFieldByName(clsString("Importo"), 0, -1)), "1234.5678");
    EXPECT_EQ(Str(query.GetTextFieldByName(clsString("Nome"), 1, -1)), "Citt\xE0 \x80");

    // A refused statement leaves the connection usable: the failed transaction is rolled back.
    EXPECT_EQ(query.Execute(clsString("insert into odbc_conti(Id)values(9)"), 0, false), -1);
    // Execute answers with the number of rows, or -1 for a refused statement, as for the insert
    // above without its required Nome.
    EXPECT_EQ(query.Execute(clsString("update odbc_conti set Importo=1 where Id=1"), 0, false), 1);
    // Only row 1, just set to 1, is below 2, so the update did reach the server.
    ASSERT_EQ(query.Execute(clsString("select * from odbc_conti where Importo<2"), 0, false), 1);
    EXPECT_EQ(Str(query.GetTextFieldByName(clsString("Id"), 0, -1)), "1");
    EXPECT_TRUE(database->ExecuteStatement(clsString("drop table odbc_conti"), true));

    // Blocks of rows: each row its own values, a text longer than its room read whole.
    EXPECT_EQ(ReadsEveryRowWhole(*database, "select i, case when i%7=0 then null else substr(repeat('ab',700),1,"
                                            "i*37%700) end from generate_series(1,600) i order by i"),
              "");
}
