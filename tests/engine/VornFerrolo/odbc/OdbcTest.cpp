/*
 * Runs the ODBC wrapper against real SQLite files through the driver manager, and checks how
 * connection texts are built. A typical test creates a file from SQL statements, connects to it by
 * driver name, opens a command on the connection, steps through the rows with Fetch and reads the
 * columns as text. Commands borrow their statement from the connection, so several tests look at
 * what happens when one closes, fails or outlives it. Where a commit matters, the file is read
 * again through a second connection or straight through SQLite, which shows what was stored and
 * not just what the first connection sees.
 */
#include "OdbcTestSupport.h"

#include "engine/VornFerrolo/odbc/clsOdbc.h"
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include "engine/VornBase/clsDateTime.h"

#include <set>

using namespace odbctest;
using kvodbc::clsOdbcColumn;
using kvodbc::clsOdbcConnection;
using kvodbc::clsOdbcDatabase;
using kvodbc::clsOdbcSql;

namespace {

// The two rows complement each other: Grande has a value only in row 1, Nota and Vuoto only in row
// 2, so a null left over from one row shows up in the next. 1099511627776 is 2 to the 40th, too
// large for a 32-bit integer. Nome is "not null" because a later test needs an insert that the
// database refuses.
const char* const Sample =
    "create table Conti(Id integer primary key, Nome varchar(10) not null, Importo numeric(19,4), Grande bigint,"
    " Nota text, Vuoto integer);"
    "insert into Conti values(1, 'Cassa', 10.5, 1099511627776, null, null);"
    "insert into Conti values(2, 'Banca', 20, null, 'x', 7);"
    "create table Altra(A integer);";

// The length is passed along with the bytes, so the text does not depend on a closing zero.
clsString Text(const std::string& text)
{
    return clsString().Assign(static_cast<int>(text.size()), text.data());
}

// A connection to a new SQLite file made from the statements.
std::string Connect(clsOdbcConnection& connection, const std::string& name, const std::string& statements)
{
    // The file has to be made before connecting: MakeDatabase calls Folder(), which sets the
    // environment variables that lead the driver manager to the "SQLite3" entry.
    const std::string path = MakeDatabase(name, statements);
    EXPECT_TRUE(connection.Connect(clsString("SQLite3"), clsString(), SqliteOptions(path), clsString(), clsString(),
                                   clsString(), clsString()))
        << Str(connection.GetLastError());
    return path;
}

// The texts of the first column over every row, joined with ",".
std::string FirstColumn(clsOdbcConnection& connection, const char* select)
{
    // A select that cannot be opened comes back as a "failed: " text, so the caller's comparison
    // prints the reason. No rows give an empty text.
    const std::unique_ptr<clsOdbcSql> query = connection.OpenSql(clsString(select));
    if (!query)
        return "failed: " + Str(connection.GetLastError());
    std::string texts;
    while (query->Fetch()) {
        // The comma depends on the text gathered so far, so an empty value in the first row leaves
        // no trace in the result.
        if (!texts.empty())
            texts += ',';
        texts += Str(query->GetColumn(0)->GetText());
    }
    return texts;
}

} // namespace

TEST(OdbcConnection, TheConnectionTextIsBuiltFromTheSettingsThatAreGiven)
{
    struct Case {
        const char* driver;
        const char* server;
        const char* options;
        const char* dsn;
        const char* user;
        const char* password;
        const char* database;
        const char* text;
    };
    // The parts come in a fixed order: driver, server, user, password, database, DSN, and last the
    // options exactly as given. Empty settings leave out their attribute. The driver is put in
    // braces in every row, a password only when it holds a special character, and a closing brace
    // inside is doubled: "b}c" becomes "{b}}c}" and the driver "X}" becomes "{X}}}".
    const Case cases[] = {
        {"X", "", "", "", "", "", "Y", "DRIVER={X};DBQ=Y;"},
        {"", "", "Database=/tmp/a.db;Timeout=100;", "", "", "", "", "Database=/tmp/a.db;Timeout=100;"},
        {"PostgreSQL", "host", "Port=5432;", "Fonte", "mario", "segreto", "conti",
         "DRIVER={PostgreSQL};SERVER=host;UID=mario;PWD=segreto;DBQ=conti;DSN=Fonte;Port=5432;"},
        // A value cannot end its attribute early nor add one.
        {"X", "", "", "", "mario", "a;DSN=altro", "", "DRIVER={X};UID=mario;PWD={a;DSN=altro};"},
        {"X}", "", "", "", "", "b}c", "", "DRIVER={X}}};PWD={b}}c};"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Str(clsOdbcConnection::BuildConnectionString(clsString(c.driver), clsString(c.server),
                                                                clsString(c.options), clsString(c.dsn),
                                                                clsString(c.user), clsString(c.password),
                                                                clsString(c.database))),
                  c.text);
    }
}

TEST(OdbcConnection, ReachesAnSqliteFileThroughTheOptions)
{
    clsOdbcDatabase connection;
    const std::string path = Connect(connection, "reach.db", Sample);
    EXPECT_TRUE(connection.IsConnected());
    // The options already end in ";", so nothing is added after them.
    EXPECT_EQ(Str(connection.GetConnectionString()), "DRIVER={SQLite3};Database=" + path + ";");
    EXPECT_EQ(FirstColumn(connection, "select Nome from Conti order by Id"), "Cassa,Banca");
    // A command still open when its connection goes fails from then on and closes safely.
    std::unique_ptr<clsOdbcSql> open = connection.OpenSql(clsString("select Id from Conti"));
    ASSERT_NE(open, nullptr);
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(open->Fetch());
    open.reset();
    EXPECT_EQ(connection.OpenSql(clsString("select 1")), nullptr);
    EXPECT_FALSE(connection.GetLastError().IsEmpty());
    // Reconnect takes no arguments and so relies on the settings kept from Connect. The two rows
    // are still there because they live in the file.
    EXPECT_TRUE(connection.Reconnect());
    EXPECT_EQ(FirstColumn(connection, "select count(*) from Conti"), "2");
}

TEST(OdbcConnection, AMissingDriverFailsWithTheDriverManagersTextAndNoPassword)
{
    clsOdbcConnection connection;
    // No entry named "Nessuno" exists in the driver list, so the attempt ends in the driver
    // manager. Its message has to name the driver, while the password, though part of the
    // connection text, must not show up in it.
    EXPECT_FALSE(connection.Connect(clsString("Nessuno"), clsString(), clsString(), clsString(), clsString("mario"),
                                    clsString("Segreto42"), clsString("x")));
    EXPECT_FALSE(connection.IsConnected());
    const std::string error = Str(connection.GetLastError());
    EXPECT_NE(error.find("Nessuno"), std::string::npos) << error;
    EXPECT_EQ(error.find("Segreto42"), std::string::npos) << error;
    // Without a connection both ways of running a statement fail quietly: a null command here,
    // false below.
    EXPECT_EQ(connection.OpenSql(clsString("select 1")), nullptr);
    EXPECT_FALSE(connection.ExecuteStatement(clsString("select 1"), true));
}

TEST(OdbcSql, ListsTablesWhateverTheLetterCase)
{
    clsOdbcConnection connection;
    Connect(connection, "list.db", Sample);
    // The bracketed word is a request for the table list and not SQL; it is recognised without
    // regard to case.
    for (const char* text : {"[listtables]", "[ListTables]", "[LISTTABLES]"}) {
        SCOPED_TRACE(text);
        const std::unique_ptr<clsOdbcSql> query = connection.OpenSql(clsString(text));
        ASSERT_NE(query, nullptr) << Str(connection.GetLastError());
        EXPECT_TRUE(query->IsListTables());
        // The column is looked up once, before the first Fetch, and read again for every row: the
        // object stays in place while its value changes.
        const clsOdbcColumn* name = query->GetColumn(clsString("TABLE_NAME"));
        ASSERT_NE(name, nullptr);
        std::set<std::string> tables;
        while (query->Fetch())
            tables.insert(Str(name->GetText()));
        // The set makes the order irrelevant but still demands exactly these two names, so an
        // extra system table would fail the test.
        EXPECT_EQ(tables, (std::set<std::string>{"Altra", "Conti"}));
    }
}

TEST(OdbcSql, FetchingPastTheLastRowAnswersNoData)
{
    clsOdbcConnection connection;
    Connect(connection, "fetch.db", Sample);
    const std::unique_ptr<clsOdbcSql> query = connection.OpenSql(clsString("select Id from Conti"));
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->Fetch());
    EXPECT_TRUE(query->Fetch());
    // The table has two rows, so the third Fetch returns false. GetResult then tells the end of
    // the data from a failure; IsOk cannot, since it is false at a normal end too.
    EXPECT_FALSE(query->Fetch());
    EXPECT_EQ(query->GetResult(), kvodbc::code::NoData);
    EXPECT_FALSE(query->IsOk());
}

TEST(OdbcSql, ColumnsGiveTheirValuesAsText)
{
    clsOdbcConnection connection;
    Connect(connection, "values.db", Sample);
    const std::unique_ptr<clsOdbcSql> query =
        connection.OpenSql(clsString("select Id, Nome, Importo, Grande, Nota, Vuoto from Conti order by Id"));
    ASSERT_NE(query, nullptr);
    // Columns can be reached by position, counted from 0, or by name: position 1 is Nome.
    ASSERT_EQ(query->GetColumnCount(), 6);
    EXPECT_EQ(Str(query->GetColumn(1)->GetName()), "Nome");
    ASSERT_TRUE(query->Fetch());
    EXPECT_EQ(Str(query->GetColumn(clsString("Id"))->GetText()), "1");
    EXPECT_EQ(Str(query->GetColumn(clsString("Nome"))->GetText()), "Cassa");
    // The declared four decimals are not padded: 10.5 does not become 10.5000.
    EXPECT_EQ(Str(query->GetColumn(clsString("Importo"))->GetText()), "10.5");
    EXPECT_EQ(Str(query->GetColumn(clsString("Grande"))->GetText()), "1099511627776");
    // Null is the empty text, never the digit zero.
    EXPECT_TRUE(query->GetColumn(clsString("Vuoto"))->IsNull());
    EXPECT_EQ(Str(query->GetColumn(clsString("Vuoto"))->GetText()), "");
    EXPECT_EQ(Str(query->GetColumn(clsString("Nota"))->GetText()), "");
    ASSERT_TRUE(query->Fetch());
    // In the second row the nulls change places, so the null state has to be renewed with each
    // Fetch.
    EXPECT_EQ(Str(query->GetColumn(clsString("Vuoto"))->GetText()), "7");
    EXPECT_EQ(Str(query->GetColumn(clsString("Grande"))->GetText()), "");
    EXPECT_EQ(Str(query->GetColumn(clsString("Importo"))->GetText()), "20");
}

TEST(OdbcSql, TextIsReadWholeAndInWindows1252)
{
    // Every thousandth letter is replaced by one running from 'b' to 'u', then starting over:
    // position 0 holds 'b', 1000 'c', 19000 'u' and 20000 'b' again. A long value put together
    // from pieces that were lost, repeated or swapped would therefore not match, which a run of
    // equal letters could hide.
    std::string big(100000, 'a');
    for (std::size_t i = 0; i < big.size(); i += 1000)
        big[i] = static_cast<char>('b' + (i / 1000) % 20);
    clsOdbcConnection connection;
    Connect(connection, "text.db",
            "create table Testi(Id integer, Testo text, Corto varchar(4), Breve text);"
            "insert into Testi values(1, '" + big + "', 'è€ più lungo del dichiarato" + std::string(400, '.')
                + "', 'Città');");
    // SQLite stored the text as UTF-8, while the columns answer in Windows-1252, one byte per
    // character. Corto is declared as varchar(4) but holds 427 characters, because SQLite does not
    // enforce the declared length; a buffer sized from the declaration alone would cut it.
    const std::unique_ptr<clsOdbcSql> query = connection.OpenSql(clsString("select Testo, Corto, Breve from Testi"));
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->Fetch());
    const clsString whole = query->GetColumn(0)->GetText();
    EXPECT_EQ(whole.Length(), 100000);
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 100000 characters.
    EXPECT_TRUE(Str(whole) == big);
    // A column declared shorter than its values is read whole too.
    EXPECT_EQ(Str(query->GetColumn(1)->GetText()), "\xE8\x80 pi\xF9 lungo del dichiarato" + std::string(400, '.'));
    // A short value whose last letter is accented.
    EXPECT_EQ(Str(query->GetColumn(2)->GetText()), "Citt\xE0");
    // Statements go out in UTF-8: the Windows-1252 text finds its row.
    EXPECT_EQ(FirstColumn(connection, "select Id from Testi where Corto like '\xE8\x80%'"), "1");
}

TEST(OdbcSql, EveryRowReadsItsOwnValuesShortLongOrNull)
{
    clsOdbcConnection connection;
    Connect(connection, "rows.db",
            "create table Righe(Id integer primary key, Testo text);"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<600) insert into Righe select i,"
            " case when i%7=0 then null else substr(replace(hex(zeroblob(700)),'00','ab'),1,i*37%700) end from n;");
    // Row i holds i*37%700 characters: 37 in row 1, 666 in row 18, then only 3 in row 19, so a
    // short value follows a long one and leftovers would show. As 37 and 700 share no factor, no
    // row up to 600 has length 0, and an empty text can only mean the null of every seventh row.
    EXPECT_EQ(ReadsEveryRowWhole(connection, "select Id, Testo from Righe order by Id"), "");
}

TEST(OdbcConnection, ExecuteStatementCommitsOrRollsBack)
{
    clsOdbcConnection connection;
    const std::string path = Connect(connection, "execute.db", Sample);
    clsOdbcConnection other;
    ASSERT_TRUE(other.Connect(clsString("SQLite3"), clsString(), SqliteOptions(path), clsString(), clsString(),
                              clsString(), clsString()));
    EXPECT_TRUE(connection.ExecuteStatement(clsString("insert into Conti(Id, Nome) values(3, 'Posta')"), true));
    EXPECT_EQ(FirstColumn(other, "select Nome from Conti where Id=3"), "Posta");
    // Ends the second connection's transaction, so that a read lock it might still hold on the
    // file cannot block the writes below.
    other.Commit();

    // A refused insert answers false and takes back what the connection had not committed.
    EXPECT_TRUE(connection.ExecuteStatement(clsString("insert into Conti(Id, Nome) values(4, 'Sospeso')"), false));
    // Nome is missing and may not be null, so the database refuses the row.
    EXPECT_FALSE(connection.ExecuteStatement(clsString("insert into Conti(Id) values(5)"), true));
    EXPECT_FALSE(connection.GetLastError().IsEmpty());
    // Rows 1, 2 and 3 remain. Row 4 had been accepted without a commit and goes with the rollback,
    // so a failing statement also costs the caller earlier work that was still pending.
    EXPECT_EQ(FirstColumn(connection, "select count(*) from Conti"), "3");
    EXPECT_EQ(ReadValue(path, "select count(*) from Conti"), "3");

    // An update that matches no row still ran.
    EXPECT_TRUE(connection.ExecuteStatement(clsString("update Conti set Nome='x' where Id=99"), true));
    // An unknown table is a failure, unlike an update that finds no row.
    EXPECT_FALSE(connection.ExecuteStatement(clsString("update Nessuna set A=1"), true));
}

TEST(OdbcConnection, StatementsComeBackToThePool)
{
    clsOdbcConnection connection;
    Connect(connection, "pool.db", Sample);
    // Two commands open at once take two statements; closed ones are taken again, each with its handle.
    for (int round = 0; round < 3; ++round) {
        const std::unique_ptr<clsOdbcSql> a = connection.OpenSql(clsString("select Id from Conti"));
        const std::unique_ptr<clsOdbcSql> b = connection.OpenSql(clsString("select Nome from Conti"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Both commands are fetched before either is read, so a statement shared by the two would
        // give the wrong value.
        ASSERT_TRUE(a->Fetch());
        ASSERT_TRUE(b->Fetch());
        EXPECT_EQ(Str(a->GetColumn(0)->GetText()), "1");
        EXPECT_EQ(Str(b->GetColumn(0)->GetText()), "Cassa");
    }
    const std::unique_ptr<clsOdbcSql> bad = connection.OpenSql(clsString("select Nessuna from Conti"));
    EXPECT_EQ(bad, nullptr);
    EXPECT_FALSE(connection.GetLastError().IsEmpty());
}

TEST(OdbcSql, ParametersAreBoundWhole)
{
    clsOdbcConnection connection;
    const std::string path = Connect(connection, "params.db", "create table P(I integer, D double, T text, G date);");
    // A command can also be built directly on a connection. The order is Prepare, one bind per
    // "?", Execute, Close; the parameters are counted from 1.
    clsOdbcSql command(&connection);
    ASSERT_TRUE(command.Prepare(clsString("insert into P values(?, ?, ?, ?)")));
    const std::string longText(300, 'z');
    const auto day = vornbase::clsDateTime::InitFromParts(2024, 2, 29);
    EXPECT_TRUE(command.BindInt(1, 42));
    EXPECT_TRUE(command.BindDouble(2, 2.5));
    // The text passed here is a temporary that is gone before Execute runs, so the bound value
    // must not depend on it. It has 300 letters plus one accented letter, 301 characters in all.
    EXPECT_TRUE(command.BindText(3, Text(longText + "\xE8")));
    EXPECT_TRUE(command.BindDate(4, day));
    ASSERT_TRUE(command.Execute()) << Str(command.GetErrorText());
    command.Close();
    // ReadValue opens the file on its own and would not see the row before this commit. It returns
    // UTF-8, so the single byte E8 comes back as C3 A8.
    EXPECT_TRUE(connection.Commit());
    EXPECT_EQ(ReadValue(path, "select I || '/' || D || '/' || length(T) || '/' || substr(T, 301) || '/' || G from P"),
              "42/2.5/301/\xC3\xA8/2024-02-29");
}
