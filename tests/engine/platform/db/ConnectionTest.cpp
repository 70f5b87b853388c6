/*
 * Checks that a connection behaves alike on SQLite and PostgreSQL: comparing and folding text,
 * rounding decimals, telling errors, transactions, time-outs and opening. Most tests are
 * parameterised by the database name, make their own tables through Ddl and check the outcome with
 * a fresh query on the same connection. Where the two databases must differ, IsPostgres chooses
 * the expected value or skips the test. The last three tests need no fixture: they build their own
 * connections or call the SQL parameter parser directly.
 */
#include "DbFixture.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TextFold.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>

namespace db::test {
namespace {

using ConnectionTest = DbTest;

// Case is ignored but accents count: "ÀREA" finds "àrea", while "area" and the pattern "a%" find
// nothing.
TEST_P(ConnectionTest, TextComparesWithoutCaseAccentedLettersIncluded)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    for (const char* name : {"ROSSI", "Èlla", "àrea"})
        Connection.Execute("insert into Nomi (Nome) values (:n)", {{"n", name}});
    struct Case {
        const char* Condition;
        const char* Value;
        std::int64_t Count;
    };
    // "Nome > rossa" expects 1, ROSSI alone. Compared byte by byte in UTF-8, the accented initials
    // of the other two names would come after every ASCII letter and be counted as well.
    const Case cases[] = {
        {"Nome = :v", "rossi", 1},  {"Nome = :v", "ROSSI", 1}, {"Nome = :v", "èlla", 1}, {"Nome = :v", "ÈLLA", 1},
        {"Nome = :v", "area", 0},   {"Nome = :v", "ÀREA", 1},  {"Nome like :v", "ro%", 1}, {"Nome like :v", "è%", 1},
        {"Nome like :v", "a%", 0},  {"Nome > :v", "rossa", 1}, {"Nome in (:v)", "Rossi", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count("select count(*) from Nomi where " + std::string(c.Condition), {{"v", c.Value}}), c.Count)
            << c.Condition << " " << c.Value;
    // The same comparison with the value written in the statement instead of bound.
    EXPECT_EQ(Count("select count(*) from Nomi where Nome = 'rossi'"), 1);
    const ResultSet ordered = Connection.Query("select Nome from Nomi order by Nome");
    ASSERT_EQ(ordered.RowCount(), 3u);
    // The accented a sorts with the plain one, ahead of "Èlla" and "ROSSI"; in byte order it would
    // come after "ROSSI".
    EXPECT_EQ(ordered.Cells[0].ToString(), "àrea");
}

// Searches fold both sides with lower() or upper(): accented letters must fold as on PostgreSQL.
TEST_P(ConnectionTest, LowerAndUpperFoldAccentedLetters)
{
    Ddl("create table Comuni (idComune %ID%, Nome %TEXT%)");
    Connection.Execute("insert into Comuni (Nome) values ('CITTÀ DI CASTELLO')");
    EXPECT_EQ(Count("select count(*) from Comuni where lower(Nome) like lower(:v)", {{"v", "città%"}}), 1);
    EXPECT_EQ(Count("select count(*) from Comuni where lower(Nome) = :v", {{"v", "città di castello"}}), 1);
    EXPECT_EQ(Count("select count(*) from Comuni where upper(:v) = upper(Nome)", {{"v", "Città di Castello"}}), 1);
    // Upper case may be longer than the text it comes from: "Straße" becomes "STRASSE", while
    // lower case leaves the ß as it is.
    const struct {
        const char* Text;
        const char* Lower;
        const char* Upper;
    } cases[] = {
        {"Perché È Così", "perché è così", "PERCHÉ È COSÌ"},
        {"ŁÓDŹ Ñandú Ÿ", "łódź ñandú ÿ", "ŁÓDŹ ÑANDÚ Ÿ"},
        {"Straße 12", "straße 12", "STRASSE 12"},
    };
    for (const auto& c : cases) {
        // Without a table, the functions are tried on the bound value itself, apart from any
        // column's comparison rules.
        const ResultSet rs = Connection.Query("select lower(:t), upper(:t)", {{"t", c.Text}});
        ASSERT_EQ(rs.RowCount(), 1u);
        EXPECT_EQ(rs.Cells[0].ToString(), c.Lower) << c.Text;
        EXPECT_EQ(rs.Cells[1].ToString(), c.Upper) << c.Text;
    }
    // The table holds one row, so a count of 1 means that both functions give null for null.
    EXPECT_EQ(Count("select count(*) from Comuni where lower(null) is null and upper(null) is null"), 1);
}

// A decimal column keeps its places on either database, rounded half away from zero from the decimal written.
TEST_P(ConnectionTest, DecimalColumnsRoundToTheirPlaces)
{
    Ddl("create table Righe (idRiga %ID%, Totale decimal(19,2), Lettura decimal(19, 4), Intero numeric(9,0), "
        "Prezzo double precision)");
    // 2.675 shows why the written decimal matters: the nearest double lies slightly below it, so
    // rounding the double's exact value to two places would give 2.67 and not 2.68. The same value
    // keeps all its digits in Lettura, which has four places, and becomes 3 in Intero, which has
    // none.
    const struct {
        const char* Written;
        double Totale;
        double Lettura;
        double Intero;
    } cases[] = {
        {"5423.2046", 5423.20, 5423.2046, 5423},
        {"2.675", 2.68, 2.675, 3},
        {"-0.125", -0.13, -0.125, 0},
        {"99.995", 100.00, 99.995, 100},
        {"-99.99951", -100.00, -99.9995, -100},
        {"0.004", 0, 0.004, 0},
        {"1234567.895", 1234567.90, 1234567.895, 1234568},
        {"7", 7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written);
        const std::string v = c.Written;
        // One row at a time, so the reading below needs no condition and the last case, 7, is the
        // row left for the inserts after the loop.
        Connection.Execute("delete from Righe");
        // The number is put in the statement as text on purpose, so that the database gets the
        // decimal as written and not a double already made from it.
        Connection.Execute("insert into Righe (Totale,Lettura,Intero,Prezzo) values (" + v + "," + v + "," + v + "," +
                           v + ")");
        ResultSet rs = Connection.Query("select Totale,Lettura,Intero,Prezzo from Righe");
        ASSERT_EQ(rs.RowCount(), 1u);
        EXPECT_EQ(rs.Cells[0].ToDouble(), c.Totale);
        EXPECT_EQ(rs.Cells[1].ToDouble(), c.Lettura);
        EXPECT_EQ(rs.Cells[2].ToDouble(), c.Intero);
        EXPECT_EQ(rs.Cells[3].ToDouble(), std::stod(v)) << "a real column keeps every digit";
        // A bound value and a computed one are rounded too.
        Connection.Execute("update Righe set Totale=:v, Lettura=Lettura*1", {{"v", Value(std::stod(v))}});
        rs = Connection.Query("select Totale,Lettura from Righe");
        EXPECT_EQ(rs.Cells[0].ToDouble(), c.Totale);
        EXPECT_EQ(rs.Cells[1].ToDouble(), c.Lettura);
    }
    // Every row an insert of many writes is rounded.
    Connection.Execute("insert into Righe (Totale) select Prezzo/3 from Righe");
    // The loop leaves one row with Prezzo 7. The insert before adds 7/3, held as 2.33; this one
    // doubles the two rows, and 7.0049 and 2.3349 go back to 7.00 and 2.33. That makes four rows.
    Connection.Execute("insert into Righe (Totale) select Totale+0.0049 from Righe");
    EXPECT_EQ(Count("select count(*) from Righe where Totale<>round(Totale,2)"), 0);
    EXPECT_EQ(Count("select count(*) from Righe"), 4);
}

// Rows appended one after another through a data set are held rounded to the places of their decimal columns,
// whether the value set was already rounded or not, and also when a trigger changes it after the row is written.
TEST_P(ConnectionTest, RowsAppendedThroughADataSetRoundTheirDecimalColumns)
{
    Ddl("create table Quote (idQuota %ID%, Importo decimal(19,2), Nota %TEXT%)");
    // The trigger is written in SQLite's own syntax, with its body in the statement and rowid, so
    // on PostgreSQL the row "maggiorata" is expected unchanged.
    const bool trigger = !IsPostgres();
    if (trigger)
        Connection.Execute("create trigger Maggiora after insert on Quote when new.Nota='maggiorata' begin "
                           "update Quote set Importo=Importo*1.0049 where rowid=new.rowid; end");
    // The trigger turns 10 into 10.049 after the insert, and the column must still hold 10.05. The
    // sum 0.1 + 0.2 is not exactly 0.3 as a double, but it is held as 0.3.
    const struct {
        double Set;
        const char* Nota;
        double Held;
    } cases[] = {
        {12.34, "tonda", 12.34}, {12.345, "da arrotondare", 12.35}, {-0.125, "negativa", -0.13},
        {10, "maggiorata", trigger ? 10.05 : 10}, {7, "intera", 7}, {0.1 + 0.2, "somma inesatta", 0.3},
        {123456789.125, "grande", 123456789.13},
    };
    // The data set stays open for all the rows, so whatever it keeps from one Post to the next is
    // put to the test.
    TADOTable quote;
    quote.SetConnection(&Connection);
    quote.SetTableName("Quote");
    quote.Open();
    for (const auto& c : cases) {
        quote.Append();
        quote.FieldByName("Importo")->SetAsFloat(c.Set);
        quote.FieldByName("Nota")->SetAsString(c.Nota);
        quote.Post();
    }
    quote.Close();
    // Nota differs in every case and finds the row again, since Importo is the value under test.
    for (const auto& c : cases) {
        const ResultSet rs = Connection.Query("select Importo from Quote where Nota=:n", {{"n", c.Nota}});
        ASSERT_EQ(rs.RowCount(), 1u) << c.Nota;
        EXPECT_EQ(rs.Cells[0].ToDouble(), c.Held) << c.Nota;
    }
}

// Rows a data set goes on appending after its table changed are rounded by the table as it is then: a decimal
// column added with a default of more places, a trigger made that changes the row after it is written.
TEST_P(ConnectionTest, RowsAppendedAfterTheirTableChangesRoundByTheTableAsItIsThen)
{
    Ddl("create table Rate (idRata %ID%, Importo decimal(19,2), Nota %TEXT%)");
    const bool trigger = !IsPostgres();
    TADOTable rate;
    rate.SetConnection(&Connection);
    rate.SetTableName("Rate");
    rate.Open();
    // Change runs just before its row is appended; an empty one runs nothing. A Sconto of -1 means
    // that the column is not checked, as the first two rows are written before it exists.
    const struct {
        const char* Change;
        double Set;
        const char* Nota;
        double Importo;
        double Sconto;
    } cases[] = {
        {"", 1.25, "prima", 1.25, -1},
        {"", 2.5, "seconda", 2.5, -1},
        {"alter table Rate add column Sconto decimal(19,2) default 1.234", 3.75, "con sconto", 3.75, 1.23},
        {"", 4, "ancora", 4, 1.23},
        {trigger ? "create trigger Maggiora after insert on Rate when new.Nota='maggiorata' begin "
                   "update Rate set Importo=Importo*1.0049 where rowid=new.rowid; end"
                 : "",
         10, "maggiorata", trigger ? 10.05 : 10, 1.23},
        {"", 5.5, "dopo", 5.5, 1.23},
    };
    for (const auto& c : cases) {
        if (*c.Change != 0)
            Connection.Execute(c.Change);
        rate.Append();
        // Sconto is never set here, so the rows appended after the column is added take its
        // default: 1.234 must be held as 1.23.
        rate.FieldByName("Importo")->SetAsFloat(c.Set);
        rate.FieldByName("Nota")->SetAsString(c.Nota);
        rate.Post();
    }
    rate.Close();
    for (const auto& c : cases) {
        const ResultSet rs = Connection.Query("select Importo from Rate where Nota=:n", {{"n", c.Nota}});
        ASSERT_EQ(rs.RowCount(), 1u) << c.Nota;
        EXPECT_EQ(rs.Cells[0].ToDouble(), c.Importo) << c.Nota;
        if (c.Sconto >= 0) {
            EXPECT_EQ(Count("select count(*) from Rate where Nota=:n and Sconto=1.23", {{"n", c.Nota}}), 1) << c.Nota;
        }
    }
}

// After each failure the connection must go on working, and the error must not be taken for a lost
// connection, which calls for another answer from the caller.
TEST_P(ConnectionTest, SqlErrorKeepsTheDatabaseTextAndTheConnection)
{
    try {
        Connection.Query("select * from Inesistente");
        FAIL() << "no error for a missing table";
    } catch (const ESqlError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(IsPostgres() ? "does not exist" : "no such table"), std::string::npos) << text;
        EXPECT_FALSE(e.ConnectionLost());
        // Each database tells its fault in its own way: PostgreSQL with an SQLSTATE, where 42P01
        // is an undefined table, SQLite with a number other than zero.
        if (IsPostgres())
            EXPECT_EQ(e.SqlState(), "42P01");
        else
            EXPECT_NE(e.NativeError(), 0);
    }
    EXPECT_THROW(Connection.Execute("selec 1"), ESqlError);
    EXPECT_EQ(Count("select 1 + 1"), 2) << "the connection is still usable";

    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select * from Inesistente");
    EXPECT_THROW(query.Open(), ESqlError);
    // A failed Open leaves the query closed, not active with no rows.
    EXPECT_FALSE(query.Active());
}

TEST_P(ConnectionTest, ATextTheServerCannotKeepIsRefusedInItalianNeverCutShort)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    // The length is given because a string built from the literal alone would stop at the zero
    // byte: 5 + 1 + 5 characters.
    const std::string nul("Rossi\0Mario", 11);
    // The byte E8 followed by a blank is not valid UTF-8. SQLite takes it, and takes a zero byte
    // in a bound value too, but not a zero byte inside the statement's own text, hence suSQLite on
    // the second case.
    const struct {
        std::string sql;
        Params params;
        const char* errore;
        bool suSQLite;  // refused on SQLite too
    } casi[] = {
        {"insert into Nomi (Nome) values (:n)", {{"n", nul}}, kNulMessage, false},
        {"insert into Nomi (Nome) values ('" + nul + "')", {}, kNulMessage, true},
        {"insert into Nomi (Nome) values (:n)", {{"n", std::string("caff\xE8 amaro")}}, kInvalidTextMessage, false},
    };
    for (const auto& caso : casi) {
        if (!IsPostgres() && !caso.suSQLite) {
            // SQLite keeps every byte.
            Connection.Execute(caso.sql, caso.params);
            continue;
        }
        try {
            Connection.Execute(caso.sql, caso.params);
            ADD_FAILURE() << caso.errore;
        } catch (const ESqlError& e) {
            EXPECT_STREQ(e.what(), caso.errore);
        }
    }
    // On SQLite the two bound values went in and the middle statement was refused. The row read
    // back next must still have all 11 characters, zero byte included.
    EXPECT_EQ(Count("select count(*) from Nomi"), IsPostgres() ? 0 : 2);
    if (!IsPostgres()) {
        EXPECT_EQ(Connection.Query("select Nome from Nomi where idNome=1").Cells[0].ToString(), nul);
    }
    EXPECT_EQ(Count("select 1 + 1"), 2) << "the connection is still usable";
}

TEST_P(ConnectionTest, ValuesReachSqlOnlyAsParameters)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    // Pasted between quotes, this text would close the literal and go on as a second statement; as
    // a parameter it must come back unchanged.
    const std::string hostile = "x'); drop table Nomi; --";
    Connection.Execute("insert into Nomi (Nome) values (:n)", {{"n", hostile}});
    const ResultSet rs = Connection.Query("select Nome from Nomi where Nome = :n", {{"n", hostile}});
    ASSERT_EQ(rs.RowCount(), 1u);
    EXPECT_EQ(rs.Cells[0].ToString(), hostile);
    // A name in the statement without a value among the parameters is an error, not a null.
    EXPECT_THROW(Connection.Execute("select * from Nomi where Nome = :missing", {}), EDatabaseError);

    TADOTable table;
    table.SetConnection(&Connection);
    // A table name cannot be bound as a parameter, so one that is more than a name must be refused
    // on opening. The count that follows shows that the table is still there.
    table.SetTableName("Nomi; drop table Nomi");
    EXPECT_THROW(table.Open(), EDatabaseError);
    EXPECT_EQ(Count("select count(*) from Nomi"), 1);
}

TEST_P(ConnectionTest, RollbackUndoesTheTransaction)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    Connection.BeginTrans();
    EXPECT_TRUE(Connection.InTransaction());
    // On PostgreSQL an error here would abort the transaction, and the insert that follows would
    // fail.
    EXPECT_EQ(Connection.LastInsertId(), 0) << "no identity yet, and the transaction goes on";
    Connection.Execute("insert into Nomi (Nome) values ('a')");
    Connection.RollbackTrans();
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(Count("select count(*) from Nomi"), 0);
    Connection.BeginTrans();
    Connection.Execute("insert into Nomi (Nome) values ('b')");
    Connection.CommitTrans();
    EXPECT_EQ(Count("select count(*) from Nomi"), 1);
    // The expected identity is read from the table, not written as 1: on PostgreSQL the number
    // used by the rolled back insert is not given again.
    EXPECT_EQ(Connection.LastInsertId(), Count("select idNome from Nomi"));
    // Execute returns the number of rows changed: one row in the table, then none with that
    // identity.
    EXPECT_EQ(Connection.Execute("update Nomi set Nome = 'c'"), 1);
    EXPECT_EQ(Connection.Execute("update Nomi set Nome = 'c' where idNome = 9"), 0);
}

// Each statement tells which tables it may have changed: its own table however named, none for a read, a savepoint
// or a commit, every one for a rollback.
TEST_P(ConnectionTest, EachStatementTellsTheTablesItMayHaveChanged)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    Ddl("create table Altri (idAltro %ID%, Nome %TEXT%)");
    TADOConnection& c = Connection;
    // Another database may lie behind it.
    TADOConnection other(c.ConnectionString);
    // Nomi and Altri say whether the generation of that table must grow when Run is called.
    struct Case {
        const char* What;
        std::function<void()> Run;
        bool Nomi;
        bool Altri;
    };
    // The cases share one connection and run in this order. A statement that opens with "with" is
    // judged by the verb after it: the same opening may lead to a read, an insert or an update.
    const Case cases[] = {
        {"insert", [&c] { c.Execute("insert into Nomi (Nome) values ('a')"); }, true, false},
        {"update in capitals, quoted", [&c] { c.Execute("UPDATE \"nomi\" SET Nome = 'b'"); }, true, false},
        {"delete", [&c] { c.Execute("delete from Altri where Nome = 'x'"); }, false, true},
        {"insert read back", [&c] { (void)c.Query("insert into Altri (Nome) values ('c') returning idAltro"); }, false,
         true},
        {"read", [&c] { (void)c.Query("select count(*) from Nomi"); }, false, false},
        {"read whose last part inserts",
         [&c] { (void)c.Query("with n as (select 'e' as v) insert into Altri (Nome) select v from n returning idAltro"); },
         false, true},
        {"with whose last part updates",
         [&c] { c.Execute("with n as (select 'f' as v) update Nomi set Nome = (select v from n)"); }, true, false},
        {"savepoint and commit",
         [&c] {
             c.BeginTrans();
             c.Execute("SAVEPOINT s1");
             c.Execute("RELEASE SAVEPOINT s1");
             c.CommitTrans();
         },
         false, false},
        {"rollback",
         [&c] {
             c.BeginTrans();
             c.Execute("insert into Nomi (Nome) values ('d')");
             // Only Nomi was written, yet both tables must count as changed after a rollback.
             c.RollbackTrans();
         },
         true, true},
        {"another connection opened", [&other] { other.Open(); }, true, true},
        {"that connection closed", [&other] { other.Close(); }, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // The generations are taken again before each case, so earlier cases do not matter. The
        // names are asked in a case of their own, "altri" for the table created as Altri.
        const std::uint64_t nomi = TableGeneration("Nomi");
        const std::uint64_t altri = TableGeneration("altri");
        k.Run();
        EXPECT_EQ(TableGeneration("Nomi") > nomi, k.Nomi);
        EXPECT_EQ(TableGeneration("altri") > altri, k.Altri);
    }
}

// Under a locale with a decimal comma, doubles went to the server as "0,1" and came back cut at the comma.
TEST_P(ConnectionTest, DoublesRoundTripExactlyWhateverTheLocale)
{
    // Kept as a copy, because the text setlocale returns may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8"))
        GTEST_SKIP() << "locale it_IT.UTF-8 non installato";
    Ddl("create table Misure (idMisura %ID%, Valore double precision)");
    // Values that show any loss: 0.1 + 0.2 needs 17 significant digits, and 1e-300 needs its
    // exponent.
    const double values[] = {0.1 + 0.2, 1.5, -1234567.891, 1e-300};
    for (double value : values)
        Connection.Execute("insert into Misure (Valore) values (:v)", {{"v", Value(value)}});
    const ResultSet rs = Connection.Query("select Valore from Misure order by idMisura", {});
    // The locale is put back before the assertions, since a failed ASSERT leaves the function and
    // the tests after it would run with a decimal comma.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(rs.RowCount(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(rs.Cells[i].ToDouble(), values[i]) << i;
}

TEST_P(ConnectionTest, LostConnectionIsReportedNotTakenForAnEmptyResult)
{
    if (!IsPostgres())
        GTEST_SKIP() << "una connessione SQLite non si perde";
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    TADOTable table;
    table.SetConnection(&Connection);
    table.SetTableName("Nomi");
    // The session ends itself, so this statement already fails; the table opened next finds the
    // connection gone.
    EXPECT_THROW(Connection.Execute("select pg_terminate_backend(pg_backend_pid())"), ESqlError);
    try {
        table.Open();
        FAIL() << "a lost connection opened as an empty table";
    } catch (const ESqlError& e) {
        EXPECT_TRUE(e.ConnectionLost());
        EXPECT_NE(std::string(e.what()).find("Connessione al database persa"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(table.Active());
}

// A statement the session has not prepared yet, sent after the server ended the session, is told as a lost
// connection; the next one too.
TEST_P(ConnectionTest, ANewStatementAfterTheServerEndedTheSessionIsToldAsALostConnection)
{
    if (!IsPostgres())
        GTEST_SKIP() << "una connessione SQLite non si perde";
    // The identifier is read while the session still lives; the second connection needs it to end
    // this one.
    const std::string pid = Connection.Query("select pg_backend_pid()", {}).Cells[0].ToString();
    TADOConnection other(Connection.ConnectionString);
    other.Open();
    // With a waiting time, here 60000 milliseconds, the server answers true once the session has
    // really ended, so the statements below cannot arrive before that.
    ASSERT_TRUE(other.Query("select pg_terminate_backend(" + pid + ", 60000)", {}).Cells[0].ToBool());
    for (const char* sql : {"select 1 as prima", "select 2 as seconda"}) {
        try {
            Connection.Execute(sql);
            ADD_FAILURE() << sql << " ran on a session the server ended";
        } catch (const ESqlError& e) {
            EXPECT_TRUE(e.ConnectionLost()) << sql;
            EXPECT_NE(std::string(e.what()).find("Connessione al database persa"), std::string::npos) << e.what();
        }
    }
}

TEST_P(ConnectionTest, TableNamesAndProvider)
{
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    std::vector<std::string> names;
    Connection.GetTableNames(names);
    // PostgreSQL folds an unquoted name to lower case, SQLite keeps it as written. The list must
    // hold this table and nothing else.
    EXPECT_EQ(names, std::vector<std::string>{IsPostgres() ? "nomi" : "Nomi"});
    EXPECT_EQ(Connection.ProviderName(), GetParam());
}

// PostgreSQL only: the session's statement time-out as the server shows it.
TEST_P(ConnectionTest, DataSetsTheirOwnTimeOutAndARollbackGetsItBack)
{
    if (!IsPostgres())
        GTEST_SKIP() << "il tempo massimo di un'istruzione si legge solo su PostgreSQL";
    // Reading the setting is itself a statement, so a new time-out must have reached the server by
    // the time it answers.
    const auto mostrato = [this] { return Connection.Query("show statement_timeout").Cells.front().ToString(); };
    Connection.CommandTimeout = 7;
    EXPECT_EQ(mostrato(), "7s");
    {
        const TCommandTimeoutScope motore(&Connection, 11);
        EXPECT_EQ(mostrato(), "11s");
        // The query's own 13 seconds prevail over the 11 of the scope around it.
        TADOQuery propria;
        propria.SetConnection(&Connection);
        propria.CommandTimeout = 13;
        propria.SetSQL("show statement_timeout");
        propria.Open();
        EXPECT_EQ(propria.Fields(0)->AsString(), "13s");
    }
    // A rollback takes the session's setting back: it is given again before the next statement.
    {
        const TCommandTimeoutScope motore(&Connection, 11);
        EXPECT_EQ(mostrato(), "11s");
    }
    // The server last worked with 11 seconds and gets 7 inside the transaction. PostgreSQL undoes
    // on rollback a setting changed within it, so without sending it again the last reading would
    // be 11.
    Connection.BeginTrans();
    EXPECT_EQ(mostrato(), "7s");
    Connection.RollbackTrans();
    EXPECT_EQ(mostrato(), "7s");
}

// The time-out goes to the server with the statement that needs it: a statement that must run alone still does,
// and a refused one tells its own fault, inside a transaction or not.
TEST_P(ConnectionTest, ANewTimeOutTravelsWithItsStatement)
{
    if (!IsPostgres())
        GTEST_SKIP() << "il tempo massimo di un'istruzione si legge solo su PostgreSQL";
    Ddl("create table Voci (idVoce %ID%, Nome %TEXT%)");
    const auto mostrato = [this] { return Connection.Query("show statement_timeout").Cells.front().ToString(); };
    // It grows before each step, so every one has a time-out the server does not know yet: 21 and
    // 22 outside a transaction, 23 and 24 with one, 25 for the vacuum.
    int secondi = 20;
    for (const bool transazione : {false, true}) {
        Connection.CommandTimeout = ++secondi;
        if (transazione)
            Connection.BeginTrans();
        const std::string tabella = std::string("Manca") + (transazione ? "Dentro" : "Fuori");
        try {
            Connection.Execute("insert into " + tabella + " (Nome) values ('x')");
            ADD_FAILURE() << tabella;
        } catch (const ESqlError& e) {
            // The server names the table in lower case, "mancafuori" for MancaFuori. Finding it
            // proves that the error is the statement's own and not one about the time-out.
            EXPECT_NE(std::string(e.what()).find(FoldText(tabella)), std::string::npos) << e.what();
        }
        if (transazione)
            Connection.RollbackTrans();
        Connection.CommandTimeout = ++secondi;
        EXPECT_EQ(mostrato(), std::to_string(secondi) + "s") << transazione;
    }
    Connection.CommandTimeout = ++secondi;
    // PostgreSQL refuses vacuum inside a transaction block, so the new time-out must not draw it
    // into one.
    ASSERT_NO_THROW(Connection.Execute("vacuum Voci"));
    EXPECT_EQ(mostrato(), std::to_string(secondi) + "s");
}

// The last statement of a transaction takes its commit with it: kept when it ran; when it failed nothing is kept
// and the transaction goes on as before it.
TEST_P(ConnectionTest, AStatementTakesTheCommitWithIt)
{
    Ddl("create table Voci (idVoce %ID%, Nome %TEXT%)");
    Connection.BeginTrans();
    Connection.Execute("insert into Voci (Nome) values ('prima')");
    // The count sees the insert not yet committed, and its result is still handed back although
    // the commit goes with it.
    const ResultSet tenuta = Connection.QueryAndCommit("select count(*) from Voci");
    ASSERT_EQ(tenuta.RowCount(), 1u);
    EXPECT_EQ(tenuta.Cells[0].ToInt64(), 1);
    EXPECT_FALSE(Connection.InTransaction());
    // No transaction is open any more, and a second commit must do no harm.
    ASSERT_NO_THROW(Connection.CommitTrans());
    Connection.BeginTrans();
    Connection.Execute("insert into Voci (Nome) values ('seconda')");
    // A time-out changed just before makes the failing statement carry a new setting as well as
    // the commit.
    Connection.CommandTimeout = 17;
    EXPECT_THROW(Connection.QueryAndCommit("select Nome from Manca"), ESqlError);
    // The first failure comes from a missing table, this one while running: no row matches, so it
    // divides 1 by 0. SQLite gives null for that, not an error.
    if (IsPostgres()) {
        EXPECT_THROW(Connection.QueryAndCommit("select 1/count(*) from Voci where Nome='nessuna'"), ESqlError);
    }
    EXPECT_TRUE(Connection.InTransaction());
    Connection.Execute("insert into Voci (Nome) values ('terza')");
    Connection.CommitTrans();
    // "seconda" was inserted before the failures and "terza" after them; both are kept, with
    // "prima" from the first transaction.
    EXPECT_EQ(Count("select count(*) from Voci"), 3);
}

TEST_P(ConnectionTest, AFailedStatementInATransactionStillRollsBackToItsSavepoint)
{
    Ddl("create table Voci (idVoce %ID%, Nome %TEXT%)");
    Connection.CommandTimeout = 7;
    Connection.BeginTrans();
    Connection.Execute("insert into Voci (Nome) values ('prima')");
    Connection.Execute("savepoint prova");
    {
        const TCommandTimeoutScope motore(&Connection, 11);
        // From this error on, PostgreSQL refuses whatever is not a rollback, so a new time-out
        // could not be set before going back to the savepoint.
        EXPECT_THROW(Connection.Execute("insert into Manca (Nome) values ('x')"), std::exception);
    }
    // The connection's own time-out differs from the failed statement's: the rollback still runs.
    ASSERT_NO_THROW(Connection.Execute("rollback to savepoint prova"));
    Connection.Execute("insert into Voci (Nome) values ('dopo')");
    Connection.CommitTrans();
    // "prima", from before the savepoint, and "dopo" are kept.
    EXPECT_EQ(Count("select count(*) from Voci"), 2);
}

TEST_P(ConnectionTest, TheOpenAddsTheDefaultDatabaseAndAsksTheMissingLogin)
{
    if (!IsPostgres())
        GTEST_SKIP() << "il login si chiede solo su PostgreSQL";
    // The fixture's connection string without its database and user, so that the open has to find
    // them elsewhere; the other settings stay.
    std::string senza;
    for (const auto& [nome, valore] : SplitConnectionString(Connection.ConnectionString))
        if (!PostgresHasKeyword(nome + "=" + valore, "dbname") && !PostgresHasKeyword(nome + "=" + valore, "user"))
            senza += nome + "=" + valore + ";";
    const std::string database = PostgresKeywordValue(Connection.ConnectionString, "dbname");
    const std::string utente = PostgresKeywordValue(Connection.ConnectionString, "user");
    TADOConnection altra(senza);
    altra.DefaultDatabase = database;
    altra.LoginPrompt = true;
    altra.IsolationLevel = TIsolationLevel::ilSerializable;
    int domande = 0;
    // The name arrives empty because the string has no user, and what the handler writes in it is
    // used for the login. Returning true goes on with the open.
    altra.OnLogin = [&](std::string& nome, std::string& password) {
        ++domande;
        EXPECT_EQ(nome, "");
        nome = utente;
        password = "qualsiasi";
        return true;
    };
    altra.Open();
    EXPECT_EQ(domande, 1);
    EXPECT_EQ(altra.Query("select current_database()").Cells.front().ToString(), database);
    EXPECT_EQ(altra.Query("show transaction_isolation").Cells.front().ToString(), "serializable");
    // The database and the login added for the open are not written back into the connection
    // string.
    EXPECT_EQ(altra.ConnectionString, senza);
    altra.Close();
    // A handler that returns false gives up the open: an error with its own message, and the
    // connection stays closed.
    altra.OnLogin = [](std::string&, std::string&) { return false; };
    try {
        altra.Open();
        ADD_FAILURE() << "l'apertura doveva fallire";
    } catch (const std::exception& errore) {
        EXPECT_EQ(std::string(errore.what()), "Accesso al database annullato");
    }
    EXPECT_FALSE(altra.Connected());
}

// PostgreSQL only: a transaction's isolation, set first thing, takes however many statements the session has
// prepared before (the recalculation reads one snapshot of the account this way).
TEST_P(ConnectionTest, TheIsolationSetFirstInATransactionTakesAfterAnyNumberOfStatements)
{
    if (!IsPostgres())
        GTEST_SKIP() << "il livello di isolamento si imposta solo su PostgreSQL";
    // The number in the comment makes each text different, so the session meets 600 new
    // statements. PostgreSQL accepts this setting only before the first query of a transaction, so
    // any query the connection slipped in after the begin would make it fail.
    for (int i = 0; i < 600; ++i) {
        Connection.BeginTrans();
        try {
            Connection.Execute("set transaction isolation level repeatable read -- " + std::to_string(i));
            EXPECT_EQ(Connection.Query("show transaction_isolation").Cells.front().ToString(), "repeatable read");
        } catch (const std::exception& errore) {
            // The error is noted instead of leaving the loop, so the rollback below still closes
            // the transaction before the next round.
            ADD_FAILURE() << "transazione " << i << ": " << errore.what();
        }
        Connection.RollbackTrans();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ConnectionTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

// A view can call a function of the program, which runs again for each query: with context at 42
// it shows the first row, and once context is 7 the second, without making the view again.
TEST(SqliteConnectionTest, RegisteredFunctionsServeTheViews)
{
    TADOConnection connection("Provider=SQLite;Data Source=:memory:");
    int context = 42;
    // The variable is captured by reference, so it must outlive the queries that call the
    // function.
    connection.GetDriver().RegisterFunction("ContestoCorrente", 0, [&context](const std::vector<Value>&) {
        return Value(context);
    });
    connection.Execute("create table T (id integer primary key, idCondominio integer)");
    connection.Execute("insert into T (idCondominio) values (42), (7)");
    connection.Execute("create view V as select * from T where idCondominio = ContestoCorrente()");
    EXPECT_EQ(connection.Query("select count(*) from V").Cells[0].ToInt64(), 1);
    context = 7;
    EXPECT_EQ(connection.Query("select idCondominio from V").Cells[0].ToInt64(), 7);
}

TEST(ConnectionStringTest, ChoosesTheProvider)
{
    // A provider that is not known is refused with an error, not replaced by another.
    EXPECT_THROW(TADOConnection("Provider=Access;Data Source=x").Open(), EDatabaseError);
    TADOConnection sqlite("Provider=SQLite;Data Source=:memory:");
    sqlite.Open();
    EXPECT_EQ(sqlite.ProviderName(), "SQLite");
    // A host that starts with a slash is a directory of Unix sockets for PostgreSQL's client
    // library, so this open fails without using the network.
    TADOConnection unreachable("Provider=PostgreSQL;Data Source=/nonexistent;Initial Catalog=x;Password=segreta");
    try {
        unreachable.Open();
        FAIL();
    } catch (const ESqlError& e) {
        EXPECT_EQ(std::string(e.what()).find("segreta"), std::string::npos) << "the password stays secret";
        // A connection that could never be made is told in the same way as one that was lost.
        EXPECT_TRUE(e.ConnectionLost());
    }
}

// Quoted text, of either kind, and comments go through unchanged, and a name used again keeps its
// first number. The double colon of a cast and the ":=" sign start no parameter.
TEST(SqlParametersTest, RewritesNamesOutsideQuotesAndComments)
{
    struct Case {
        const char* Sql;
        const char* Question;
        const char* Dollar;
        std::vector<std::string> Names;
    };
    // Names are matched without case and listed in their first spelling: :NOME_1 takes number 1
    // from :Nome_1, and only :v10 adds a third. A doubled quote does not end its literal, and a
    // literal left open runs to the end of the text.
    const std::vector<Case> cases = {
        {"select :a, :b, :A", "select ?1, ?2, ?1", "select $1, $2, $1", {"a", "b"}},
        {"values(:Nome_1,:b),(:NOME_1,:B,:v10)", "values(?1,?2),(?1,?2,?3)", "values($1,$2),($1,$2,$3)",
         {"Nome_1", "b", "v10"}},
        {"select ':a' || \":b\"", "select ':a' || \":b\"", "select ':a' || \":b\"", {}},
        {"select x::int, :p -- :q\n", "select x::int, ?1 -- :q\n", "select x::int, $1 -- :q\n", {"p"}},
        {"select /* :c */ :d", "select /* :c */ ?1", "select /* :c */ $1", {"d"}},
        {"select 'it''s :no', :yes", "select 'it''s :no', ?1", "select 'it''s :no', $1", {"yes"}},
        {"select ':unterminated", "select ':unterminated", "select ':unterminated", {}},
        {"a := 1", "a := 1", "a := 1", {}},
    };
    for (const Case& c : cases) {
        const ParsedSql question = ParseSqlParameters(c.Sql, Placeholder::Question);
        EXPECT_EQ(question.Text, c.Question);
        EXPECT_EQ(question.Names, c.Names) << c.Sql;
        EXPECT_EQ(ParseSqlParameters(c.Sql, Placeholder::Dollar).Text, c.Dollar);
    }
}

}  // namespace
}  // namespace db::test
