/*
 * Checks that the SQLite and PostgreSQL engines build SQL that means the same on both databases.
 * The first tests compare literals and split statements as text, without a connection. The
 * parameterized ones put the fragments an engine returns into real statements, run them and
 * compare what the database answers. The free functions work on the global engine, which the
 * fixture sets, or which a test sets and clears itself. Other tests follow failures: rejected
 * statements, their trace, a close that throws and an engine without a connection.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EngineDialects.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsSmartDataSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <stdexcept>
#include <string>

namespace data::test {
namespace {

using vornbase::clsString;

db::TDateTime Date(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return db::EncodeDateTime({y, m, d, h, n, s, 0});
}

TEST(EngineLiterals, AmountsAndIds)
{
    clsEngineSQLite engine;
    // Amounts are integers scaled by 10000 and trailing zeros are dropped: 1234500 gives 123.45
    // and 5 gives 0.0005. INT64_MIN has no positive counterpart in 64 bits, so it cannot be
    // written by negating it first.
    const struct {
        std::int64_t scaled;
        const char* text;
    } amounts[] = {{1234500, "123.45"}, {5, "0.0005"}, {-10000, "-1"}, {10000, "1"}, {-25000, "-2.5"},
                   {0, "0"},            {-1, "-0.0001"},
                   // Exact at the ends of the range, where a double would round.
                   {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"}};
    for (const auto& row : amounts)
        EXPECT_EQ(engine.SqlCurrency(db::Currency::FromScaled(row.scaled)), row.text) << row.scaled;
    // setlocale may reuse the buffer it returns, so the name is copied before the locale changes.
    // Where the Italian locale is not installed the next call returns null and this check is left
    // out.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "it_IT.UTF-8")) {
        EXPECT_EQ(engine.SqlCurrency(db::Currency::FromScaled(1234500)), "123.45") << "a comma would break the SQL";
        std::setlocale(LC_ALL, previous.c_str());
    }
    // Zero is no id and becomes null, while a plain integer keeps its zero.
    EXPECT_EQ(engine.SqlId(0), "null");
    EXPECT_EQ(engine.SqlId(-3), "-3");
    EXPECT_EQ(engine.SqlInt(0), "0");
    EXPECT_EQ(engine.SqlNumeric("a+b", false), "(a+b)");
}

TEST(EngineLiterals, DatesOfBothEngines)
{
    clsEngineSQLite sqlite;
    clsEnginePostgreSQL postgres;
    // Years from 1800 to 9999 give a literal; a day outside on either side becomes null. A time is
    // written only when it is asked for and is not midnight, so 5 March 2024 at 0:00 stays a plain
    // date even with withTime set.
    const struct {
        db::TDateTime date;
        bool withTime;
        const char* sqlite;
        const char* postgres;
    } rows[] = {
        {db::TDateTime{}, true, "", ""},
        {Date(1799, 12, 31), false, "null", "null"},
        {Date(10000, 1, 1), false, "null", "null"},
        {Date(2400, 2, 29), false, "'2400-02-29'", "date '2400-02-29'"},
        {Date(9999, 12, 31, 23, 59, 59), true, "'9999-12-31 23:59:59'", "timestamp '9999-12-31 23:59:59'"},
        {Date(1800, 1, 1), false, "'1800-01-01'", "date '1800-01-01'"},
        {Date(2200, 1, 1, 23, 59, 59), true, "'2200-01-01 23:59:59'", "timestamp '2200-01-01 23:59:59'"},
        {Date(2024, 3, 5, 14, 7, 9), false, "'2024-03-05'", "date '2024-03-05'"},
        {Date(2024, 3, 5), true, "'2024-03-05'", "date '2024-03-05'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sqlite.SqlDate(row.date, row.withTime), row.sqlite) << row.sqlite;
        EXPECT_EQ(postgres.SqlDate(row.date, row.withTime), row.postgres) << row.postgres;
    }
}

TEST(EngineLiterals, EngineByProvider)
{
    EXPECT_NE(dynamic_cast<clsEnginePostgreSQL*>(NewEngineADO("Provider=PostgreSQL;Data Source=/tmp").get()), nullptr);
    EXPECT_NE(dynamic_cast<clsEngineSQLite*>(NewEngineADO("Provider=SQLite;Data Source=a.db").get()), nullptr);
    EXPECT_NE(dynamic_cast<clsEngineSQLite*>(NewEngineADO("").get()), nullptr);
}

TEST(EngineLiterals, StatementsOfABatch)
{
    // A semicolon splits only outside quotes, comments and dollar-quoted bodies. Blank pieces are
    // dropped, but the others are not trimmed: the piece before "e" keeps its line comment and the
    // newline.
    const struct {
        const char* text;
        std::vector<std::string> statements;
    } rows[] = {
        {"a;b", {"a", "b"}},
        {"a;;  ;b;", {"a", "b"}},
        {"insert into T values('x;y');c", {"insert into T values('x;y')", "c"}},
        {"select \"a;b\" from T", {"select \"a;b\" from T"}},
        {"a -- c;d\n;e", {"a -- c;d\n", "e"}},
        {"a /* ; */;b", {"a /* ; */", "b"}},
        {"f as $$ x; y $$;g", {"f as $$ x; y $$", "g"}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitSqlStatements(row.text), row.statements) << row.text;
}

TEST(FreeFunctions, EmptyDatesBecomeNullOrTheLimits)
{
    clsEngineSQLite engine;
    // The global pointer refers to a local object here, so it must be cleared before the function
    // returns.
    sqlEngine = &engine;
    const db::TDateTime none{};
    EXPECT_EQ(DbDate(none, true), "");
    EXPECT_EQ(DbDateOrNull(none, true), "null");
    EXPECT_EQ(DbDateOrMin(none, false), "'1900-01-01'");
    EXPECT_EQ(DbDateOrMax(none, false), "'9999-12-31'");
    // The text starts with a blank so that it can be appended directly to a column name, and an
    // empty end is replaced by its limit.
    EXPECT_EQ(DbDateBetween(none, none, false), " between '1900-01-01' and '9999-12-31'");
    EXPECT_EQ(DbDateBetween(Date(2024, 1, 1), none, false), " between '2024-01-01' and '9999-12-31'");
    EXPECT_EQ(DbId(0), "null");
    EXPECT_EQ(DbInt(-4), "-4");
    // Without a connection every statement fails and no context can be kept.
    EXPECT_EQ(EseguiSql("update T set a=1"), -1);
    EXPECT_FALSE(engine.SetContext(1, 2, 3));
    sqlEngine = nullptr;
    // Without an engine there is nothing to switch.
    DbSetTrace(true);
}

class DialectTest : public EngineTest {};

TEST_P(DialectTest, DayCountIncludesBothDays)
{
    EXPECT_EQ(Scalar("select " + DbDayCount(DbDate(Date(2024, 3, 1), false), DbDate(Date(2024, 3, 3), false)) +
                     " as n"),
              "3");
    EXPECT_EQ(Scalar("select " + DbDayCount(DbDate(Date(2024, 2, 28), false), DbDate(Date(2024, 3, 1), false)) +
                     " as n"),
              "3");
    Ddl("create table P (Dal %DATE%, Al %DATETIME%)");
    ASSERT_EQ(DbExecute("insert into P (Dal, Al) values(" + DbDate(Date(2024, 3, 1), false) + "," +
                        DbDate(Date(2024, 3, 3, 18, 30), true) + ")"),
              1);
    // The end has a time of 18:30, which must not add a part of a day or round up to a fourth one.
    EXPECT_EQ(Scalar("select " + DbDayCount("Dal", "Al") + " from P"), "3");
}

TEST_P(DialectTest, AFlagThatIsNotTrueIsUnsetOrNullOrMissing)
{
    ASSERT_EQ(DbExecute("create table Voci (id integer, idGestione integer)"), 1);
    ASSERT_EQ(DbExecute("create table Gestioni (idGestione integer, Escluso " + Engine->TypeBool() + ")"), 1);
    ASSERT_EQ(DbExecute("insert into Gestioni (idGestione, Escluso) values(1," + Engine->SqlTrue() + "),(2," +
                        Engine->SqlFalse() + "),(3,null)"),
              1);
    // Item 4's account has no row: the left join gives it a null flag.
    ASSERT_EQ(DbExecute("insert into Voci (id, idGestione) values(1,1),(2,2),(3,3),(4,9)"), 1);
    // Item 1 has a true flag and is filtered out; the false, null and missing ones pass. A plain
    // comparison with false would lose items 3 and 4, because comparing null yields null, which a
    // where clause does not accept.
    const struct {
        int Voce;
        const char* Passa;
    } casi[] = {{1, "0"}, {2, "1"}, {3, "1"}, {4, "1"}};
    for (const auto& caso : casi)
        EXPECT_EQ(Scalar("select count(*) from Voci left join Gestioni on Voci.idGestione=Gestioni.idGestione where "
                         "Voci.id=" + std::to_string(caso.Voce) + " and " + DbNotTrue("Gestioni.Escluso")),
                  caso.Passa)
            << caso.Voce;
}

TEST_P(DialectTest, DatePartsAndDateTexts)
{
    const std::string d = DbDate(Date(2024, 3, 5, 14, 7, 9), true);
    // 5 March 2024 is a Tuesday, so the weekday value 3 counts from Sunday as 1. The day of the
    // year is 31+29+5=65, with the leap day included.
    const struct {
        const char* part;
        const char* value;
    } rows[] = {{"year", "2024"}, {"month", "3"},  {"day", "5"},    {"hour", "14"},     {"minute", "7"},
                {"second", "9"},  {"dw", "3"},     {"dayofyear", "65"}, {"quarter", "1"}};
    for (const auto& row : rows)
        EXPECT_EQ(Scalar("select " + Engine->SqlDatePart(row.part, d)), row.value) << row.part;
    EXPECT_EQ(Scalar("select " + Engine->SqlDateToText(d, true)), "2024-03-05");
    EXPECT_EQ(Scalar("select " + Engine->SqlDateToText(d, false)), "05/03/2024");
}

TEST_P(DialectTest, ConcatTakesMissingValuesAsEmpty)
{
    vornbase::clsCStrings items;
    EXPECT_EQ(Scalar("select " + Engine->SqlConcat(items)), "");
    // In both databases the || operator gives null as soon as one side is null, so the engine has
    // to turn the missing item into empty text.
    for (const char* item : {"'a'", "null", "'b'"})
        items.Add(new clsString(item));
    EXPECT_EQ(Scalar("select " + Engine->SqlConcat(items)), "ab");
}

TEST_P(DialectTest, IntegersAndAmountsReadAsTheSameTextOnEveryDatabase)
{
    // Integers are padded with blanks on the right up to the width but not cut, so 1234567 stays
    // whole at width 5. Amounts round halves away from zero: 2.675 gives 2.68, although the
    // nearest double lies just below it and would give 2.67. An amount of -0.001 loses its minus
    // sign, and null stays null in both conversions.
    const struct {
        std::string Espressione;
        std::string Testo;
    } casi[] = {
        {Engine->SqlIntToText("12", 5), "12   "},
        {Engine->SqlIntToText("-3", 5), "-3   "},
        {Engine->SqlIntToText("1234567", 5), "1234567"},
        {Engine->SqlIntToText("0", 1), "0"},
        {Engine->SqlIntToText("null", 5), "<null>"},
        {Engine->SqlAmountToText("1234.5"), "1234.50"},
        {Engine->SqlAmountToText("-0.5"), "-0.50"},
        {Engine->SqlAmountToText("100000"), "100000.00"},
        {Engine->SqlAmountToText("2.675"), "2.68"},
        {Engine->SqlAmountToText("1.005"), "1.01"},
        {Engine->SqlAmountToText("-2.675"), "-2.68"},
        {Engine->SqlAmountToText("-0.001"), "0.00"},
        {Engine->SqlAmountToText("null"), "<null>"},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(Scalar("select " + caso.Espressione), caso.Testo) << caso.Espressione;
}

TEST_P(DialectTest, TypesMakeATableThatHoldsItsValues)
{
    ASSERT_EQ(DbExecute("create table Tipi (idTipi " + Engine->TypeAutoInc() + ", Testo " + Engine->TypeText() +
                        ", Dati " + Engine->TypeBlob() + ", Importo " + Engine->TypeMoney() + ", Numero " +
                        Engine->TypeFloat() + ", Flag " + Engine->TypeBool() + ", Giorno " + Engine->TypeDate() +
                        ", Momento " + Engine->TypeDateTime() + ", Memo " + Engine->TypeMemoBlob() + ")"),
              1);
    ASSERT_EQ(DbExecute("insert into Tipi (Testo, Importo, Numero, Flag, Giorno, Momento) values(" +
                        DbString(Bytes("Citt\xe0")) + "," + DbCurrency(db::Currency::FromScaled(1234500)) +
                        ",2.5," + Engine->SqlTrue() + "," + DbDate(Date(2024, 3, 5), false) + "," +
                        DbDateOrNull(db::TDateTime{}, true) + ")"),
              1);
    ASSERT_EQ(DbExecute("insert into Tipi (Testo, Flag) values('x'," + Engine->SqlFalse() + ")"), 1);
    // The stored text ends in a small accented letter and the search in its capital, so the match
    // has to ignore case beyond ASCII. Comparing Flag with 1 must be valid on PostgreSQL too,
    // whose own boolean type does not compare with an integer.
    clsSmartDataSet row("select * from Tipi where Flag=1 and Testo=" + DbString(Bytes("CITT\xc0")), false);
    ASSERT_FALSE(row.Eof());
    EXPECT_EQ(row.GetInt("idTipi"), 1);
    EXPECT_EQ(row.GetCurrency("Importo").Val, 1234500);
    EXPECT_EQ(row.GetFloat("Numero"), 2.5);
    EXPECT_TRUE(row.GetBool("Flag"));
    EXPECT_EQ(row.GetDateTime("Giorno", 0), Date(2024, 3, 5));
    EXPECT_TRUE(row.IsNull("Momento"));
    // Even with both ends open the range leaves out null: the second row has no Giorno and is not
    // counted.
    const std::string always = DbDateBetween(db::TDateTime{}, db::TDateTime{}, false);
    EXPECT_EQ(Scalar("select count(*) from Tipi where Giorno" + always),
              "1");
}

TEST_P(DialectTest, TextRoundTripsThroughLiteralAndParameter)
{
    Ddl("create table Testi (id integer, Testo %TEXT%)");
    // The text gathers what a literal or a parameter can spoil: a line break, both kinds of quote,
    // a tab, a colon that could pass for a parameter marker, a byte above 127 and a backslash
    // before n.
    const clsString text = Bytes("riga 1\r\nl'altra \"riga\";\tore 12:30 \xe8 \\n fine");
    ASSERT_EQ(DbExecute("insert into Testi (id, Testo) values(1," + DbString(text) + ")"), 1);
    clsParQuery* insert = Engine->GetInsertQuery(clsString("Testi"), clsString("id,Testo"));
    insert->SetParamIntText(clsString("id"), 2);
    insert->SetParamString(clsString("Testo"), text);
    ASSERT_EQ(insert->Execute(), 1);
    clsSmartDataSet rows("select id, Testo from Testi order by id", false);
    int n = 0;
    for (; !rows.Eof(); rows.Next(), ++n)
        EXPECT_EQ(Std(rows.GetString("Testo")), Std(text)) << rows.GetInt("id");
    EXPECT_EQ(n, 2);
}

TEST_P(DialectTest, RejectedStatementLeavesTheConnectionUsable)
{
    Ddl("create table T (a integer)");
    EXPECT_EQ(DbExecute("insert into Nessuna values(1)"), -1);
    EXPECT_EQ(DbExecute("insert into T (a) values(1)"), 1);
    EXPECT_EQ(Engine->ExecuteCount("update T set a=2"), 1);
    // Zero means that the statement ran and matched nothing; -1 is kept for a failure.
    EXPECT_EQ(Engine->ExecuteCount("update T set a=3 where a=0"), 0);
    EXPECT_EQ(Engine->ExecuteCount("update Nessuna set a=3"), -1);
    EXPECT_EQ(DbQuery("selct * from T", true), nullptr);
    EXPECT_EQ(DbQuery("", true), nullptr);
    EXPECT_EQ(DbQuery("   ", true), nullptr);
    EXPECT_EQ(DbTable("", true), nullptr);
    EXPECT_EQ(DbTable("Nessuna", true), nullptr);
    EXPECT_EQ(Scalar("select a from T"), "2");
}

TEST_P(DialectTest, TraceNamesTheKindOfEachStatement)
{
    Ddl("create table T (a integer)");
    // The trace starts after the table is created and stops before the closes, so four entries are
    // expected: two executes, a query and a table.
    DbSetTrace(true);
    EXPECT_EQ(DbExecute("insert into T (a) values(1)"), 1);
    EXPECT_EQ(DbExecute("insert into Nessuna values(1)"), -1);
    db::TDataSet* query = DbQuery("select a from T", true);
    db::TDataSet* table = DbTable("T", true);
    DbSetTrace(false);
    EXPECT_EQ(DbClose(query), 1);
    // DbClose takes the pointer by reference and clears it, so a second close finds null and
    // returns 0.
    EXPECT_EQ(query, nullptr);
    EXPECT_EQ(DbClose(query), 0);
    // The void pointer is a copy, so only the copy is cleared; table still holds the old address
    // and must not be used afterwards.
    void* untyped = table;
    EXPECT_EQ(DbCloseVoid(untyped), 1);
    EXPECT_EQ(untyped, nullptr);
    const auto& lines = Engine->TraceLines();
    // The failed statement is traced with the database's error after it.
    ASSERT_EQ(lines.Count(), 4);
    const char* parts[] = {"\texecute\tinsert into T (a) values(1)",
                           "\terror\texecute\tinsert into Nessuna values(1)\t", "\tquery\tselect a from T",
                           "\ttable\tT"};
    for (int i = 0; i < 4; ++i) {
        const std::string line = Std(lines.GetValue(i));
        EXPECT_NE(line.find(parts[i]), std::string::npos) << line;
    }
    EXPECT_FALSE(Std(lines.GetValue(1)).ends_with("\t"));
}

TEST_P(DialectTest, ACloseThatFailsKeepsTheDataSetForAnotherTry)
{
    Ddl("create table T (a integer)");
    db::TDataSet* query = DbQuery("select a from T", true);
    ASSERT_NE(query, nullptr);
    db::TDataSet* const aperto = query;
    // An exception from this handler stops the close. DbClose catches it, returns 0 and leaves the
    // pointer set, so the caller can try again.
    query->BeforeClose = [](db::TDataSet*) { throw std::runtime_error("chiusura rifiutata"); };
    EXPECT_EQ(DbClose(query), 0);
    ASSERT_EQ(query, aperto) << "the data set left open was forgotten";
    EXPECT_TRUE(query->Active());
    query->BeforeClose = nullptr;
    EXPECT_EQ(DbClose(query), 1);
    EXPECT_EQ(query, nullptr);
    // A tolerated close of nothing does nothing.
    DbCloseTollerato(query, "prova");
    EXPECT_EQ(query, nullptr);
}

TEST_P(DialectTest, TableExistsMatchesTheExactName)
{
    Ddl("create table Versioni (Numero integer)");
    EXPECT_TRUE(DbTableExists("Versioni"));
    EXPECT_FALSE(DbTableExists("Versione"));
    vornbase::clsCStrings names;
    EXPECT_EQ(Engine->GetTableList(names, false), 1);
}

TEST_P(DialectTest, DatabaseNameComesFromTheExactEntry)
{
    db::TADOConnection other("Provider=SQLite;Data Source=:memory:;Initial Catalog=condavero");
    // The engine now refers to a connection that lives in this test body, so it is detached before
    // that object is destroyed, which happens before TearDown runs.
    Engine->SetConnection(&other);
    EXPECT_EQ(Engine->GetDatabaseName(), "condavero");
    other.ConnectionString = "Provider=SQLite;initial catalog=condavero";
    EXPECT_EQ(Engine->GetDatabaseName(), "");
    Engine->SetConnection(nullptr);
    EXPECT_EQ(Engine->GetDatabaseName(), "");
    EXPECT_EQ(DbExecute("select 1"), -1);
    EXPECT_EQ(DbQuery("select 1", true), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Db, DialectTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
