/*
 * Checks, on SQLite and PostgreSQL, the helpers that read a value, a list or a joined text from a
 * query, those that look up fields and indexes, and those that repair dangling references and
 * nulls. SetUp gives the tests one table, Valori, with a full row, a row whose integer is null,
 * and a row with zero and an empty text. The expected numbers rest on that insert order and on ids
 * that start at 1. Tests that depend on which statements ran switch the engine's trace on just
 * around the call and read its lines afterwards. Data sets opened by a test are closed by it, and
 * DbClose must answer 1.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace data::test {
namespace {

using vornbase::clsString;

// Copies the list into a vector so that one expectation can compare its length, values and order
// together.
std::vector<int> Ints(const vornbase::clsCInts& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.GetValue(i));
    return out;
}

class ScalarSelectsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        Ddl("create table Valori (idValore %ID%, Intero integer, Testo %TEXT%, Importo numeric(19,2), Reale float, "
            "Giorno %DATETIME%, Flag %BOOL%)");
        // Row 1 has a value in every column. DbExecute answers 1 for a statement that ran, not a
        // number of rows: the insert of six rows into Righe further down is also expected to give
        // 1. The two blanks after Rossi matter, since SelectString must keep them and
        // JoinQueryColumn must trim them.
        ASSERT_EQ(DbExecute("insert into Valori (Intero, Testo, Importo, Reale, Giorno, Flag) values(42, 'Rossi  ', "
                            "12.34, 2.5, " + Engine->SqlDate(db::TDateTime{45000}, false) + ", 1)"),
                  1);
        // Row 2 leaves Intero and the columns not named here null, and its text holds a quote.
        ASSERT_EQ(DbExecute("insert into Valori (Intero, Testo) values(null, 'O''Neil')"), 1);
        ASSERT_EQ(DbExecute("insert into Valori (Intero, Testo) values(0, '')"), 1);
    }
    // The statements the engine ran since the trace was switched on that begin with the text.
    std::vector<std::string> Traced(const std::string& start)
    {
        std::vector<std::string> found;
        const auto& lines = Engine->TraceLines();
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string line = Std(lines.GetValue(i));
            // The text must follow the marker directly, so a statement that merely contains it
            // further on is not taken. The marker is nine characters long, two tabs and the word
            // execute, hence the 9 skipped below.
            const std::size_t at = line.find("\texecute\t" + start);
            if (at != std::string::npos)
                found.push_back(line.substr(at + 9));
        }
        return found;
    }
};

TEST_P(ScalarSelectsTest, FirstValuesAndTheirNeutralAnswers)
{
    EXPECT_EQ(SelectInt("select Intero from Valori where idValore=1"), 42);
    EXPECT_EQ(SelectBool("select Flag from Valori where idValore=1"), true);
    EXPECT_EQ(SelectDateTime("select Giorno from Valori where idValore=1"), 45000.0);
    // The currency value is an integer count of ten-thousandths: 12.34 gives 123400.
    EXPECT_EQ(SelectCurrency("select Importo from Valori where idValore=1").Val, 123400);
    EXPECT_EQ(SelectFloat("select Reale from Valori where idValore=1"), 2.5);
    EXPECT_EQ(SelectString("select Testo from Valori where idValore=1"), "Rossi  ");
    EXPECT_EQ(SelectChar("select Testo from Valori where idValore=2"), 'O');
    EXPECT_EQ(SelectChar("select Testo from Valori where idValore=3"), '\0');
    // Five ways to have no value: no row, a null, an unknown column, an empty statement and a
    // broken one. A caller cannot tell them from a stored zero or empty text, because the answers
    // are the same.
    for (const char* sql : {"select Intero from Valori where 1=0", "select Intero from Valori where idValore=2",
                            "select Mancante from Valori", "", "select"}) {
        EXPECT_EQ(SelectInt(sql), 0) << sql;
        EXPECT_FALSE(SelectBool(sql)) << sql;
        EXPECT_EQ(SelectDateTime(sql), 0.0) << sql;
        EXPECT_EQ(SelectCurrency(sql).Val, 0) << sql;
        EXPECT_EQ(SelectFloat(sql), 0.0) << sql;
        EXPECT_EQ(SelectString(sql), "") << sql;
        EXPECT_EQ(SelectChar(sql), '\0') << sql;
    }
    // The accent is a single byte, not UTF-8, and must come back as that same byte on both
    // databases.
    ASSERT_EQ(DbExecute("update Valori set Testo='Citt\xE0' where idValore=3"), 1);
    EXPECT_EQ(SelectString("select Testo from Valori where idValore=3"), "Citt\xE0");
}

TEST_P(ScalarSelectsTest, ListsOfTheFirstColumn)
{
    vornbase::clsCInts list;
    // The 7 put in beforehand shows that loading appends. The answer is the length of the whole
    // list, 1 + 3 = 4, and not the rows read; the null of row 2 goes in as 0.
    list.Add(new int(7));
    EXPECT_EQ(LoadIntsFromQuery(list, "select Intero from Valori order by idValore"), 4);
    EXPECT_EQ(Ints(list), (std::vector<int>{7, 42, 0, 0}));
    list.Clear();
    // Here the null is left out, while the real zero of row 3 stays.
    EXPECT_EQ(LoadNonNullIntsFromQuery(list, "select Intero from Valori order by idValore"), 2);
    EXPECT_EQ(Ints(list), (std::vector<int>{42, 0}));
    // A query that fails leaves the list alone, and the answer is still its length, 2.
    EXPECT_EQ(LoadNonNullIntsFromQuery(list, "select Mancante from Valori"), 2);
    EXPECT_EQ(LoadIntsFromQuery(list, "select Mancante from Valori"), 2);
    list.Clear();
    EXPECT_EQ(LoadIntsFromSelect(list, "Intero", "Valori where Intero is not null order by Intero", ""), 2);
    // With the last argument set, the number added is that column's: row 1 gives its idValore, 1,
    // and not its Intero, 42. The final comparison of the list shows it.
    EXPECT_EQ(LoadIntsFromSelect(list, "Intero", "Valori where idValore=1", "idValore"), 3);
    EXPECT_EQ(LoadIntsFromSelect(list, "Intero", "Nessuna", ""), 3);
    EXPECT_EQ(Ints(list), (std::vector<int>{0, 42, 1}));
}

TEST_P(ScalarSelectsTest, JoinedColumnsAreTrimmedAndQuoted)
{
    // Sorted by text, O'Neil comes before Rossi. The quoted form doubles the inner quote so that
    // each piece is a valid SQL literal; the plain form leaves it as stored.
    const struct {
        bool quoted;
        std::string expected;
    } rows[] = {{true, "'O''Neil','Rossi'"}, {false, "O'Neil,Rossi"}};
    for (const auto& row : rows)
        EXPECT_EQ(JoinQueryColumn("select Testo from Valori where idValore<3 order by Testo", "Testo", row.quoted),
                  row.expected);
    EXPECT_EQ(JoinQueryColumn("select Mancante from Valori", "Mancante", true), "");
}

TEST_P(ScalarSelectsTest, FieldsAndIndexesOfATable)
{
    ASSERT_EQ(SchemaCreateIndex(*Engine, "idxValTes", "Valori", {"Testo"}, false), 1);
    db::TDataSet* data = DbTable("Valori", true);
    EXPECT_TRUE(FieldExists(data, "INTERO"));
    EXPECT_FALSE(FieldExists(data, "Mancante"));
    EXPECT_FALSE(FieldExists(nullptr, "Intero"));
    // Positions count from 0: 0 is idValore and 1 is Intero. The table has seven columns, so 9 and
    // -1 lie outside it and give 0 instead of an error.
    EXPECT_EQ(GetFieldAsIntAt(data, 0), 1);
    EXPECT_EQ(GetFieldAsIntAt(data, 1), 42);
    EXPECT_EQ(GetFieldAsIntAt(data, 9), 0);
    EXPECT_EQ(GetFieldAsIntAt(data, -1), 0);
    EXPECT_TRUE(IndexExists(data, "idxValTes"));
    EXPECT_EQ(DbClose(data), 1);
    EXPECT_TRUE(FieldExistsInTable("Valori", "Reale"));
    EXPECT_FALSE(FieldExistsInTable("Nessuna", "Reale"));
    // Index names are matched without regard to case, as field names are above.
    EXPECT_TRUE(IndexExistsInTable("Valori", "IDXVALTES"));
    EXPECT_FALSE(IndexExistsInTable("Valori", "idxAltro"));
    EXPECT_FALSE(IndexExistsInTable("Nessuna", "idxValTes"));
    db::TDataSet* query = DbQuery("select * from Valori", true);
    // A data set opened from a select reports no index, even though the table it reads has this
    // one.
    EXPECT_FALSE(IndexExists(query, "idxValTes"));
    EXPECT_EQ(DbClose(query), 1);
    db::TDataSet* fixed = OpenQueryFixedChars("select Testo from Valori", false, "Testo");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(DbClose(fixed), 1);
}

TEST_P(ScalarSelectsTest, LookupCalcFieldOnlyWhileCalculating)
{
    Ddl("create table Persone (idPersona %ID%, idValore integer)");
    ASSERT_EQ(DbExecute("insert into Persone (idValore) values(2)"), 1);
    db::TDataSet* data = DbTable("Persone", false);
    // The calculated field and its handler are put in place before Open, so that the first row is
    // already calculated with them.
    data->AddCalcField("NomeValore", db::TFieldType::ftString);
    data->OnCalcFields = [](db::TDataSet* d) {
        // The row's idValore is 2, so the lookup takes the Testo of row 2 of Valori, the O'Neil
        // expected below.
        EXPECT_TRUE(LookupCalcField(d, "idValore", "NomeValore", "Valori", "Testo", "idValore", 0));
    };
    data->Open();
    EXPECT_EQ(Std(GetFieldAsString(data, "NomeValore")), "O'Neil");
    // Outside the handler the data set is not calculating, so the lookup refuses and answers
    // false, as it does for a null data set.
    EXPECT_FALSE(LookupCalcField(data, "idValore", "NomeValore", "Valori", "Testo", "", 1));
    EXPECT_FALSE(LookupCalcField(nullptr, "idValore", "NomeValore", "Valori", "Testo", "", 1));
    EXPECT_EQ(DbClose(data), 1);
}

TEST_P(ScalarSelectsTest, DanglingReferences)
{
    Ddl("create table Righe (idRiga %ID%, idValore integer)");
    // The rows get ids 1 to 6. Valori holds keys 1 to 3, so rows 3 and 6 point at nothing (9 and
    // 8) and row 4 has no reference at all.
    ASSERT_EQ(DbExecute("insert into Righe (idValore) values(1),(2),(9),(null),(3),(8)"), 1);
    vornbase::clsCInts ids;
    // The last argument tells whether nulls are passed over: with false row 4 counts as dangling,
    // with true only rows 3 and 6 do.
    EXPECT_EQ(FindDanglingIds(ids, "Righe", "idRiga", "idValore", "Valori", "", false), 3);
    EXPECT_EQ(Ints(ids), (std::vector<int>{3, 4, 6}));
    ids.Clear();
    EXPECT_EQ(FindDanglingIds(ids, "Righe", "idRiga", "idValore", "Valori", "idValore", true), 2);
    EXPECT_EQ(Ints(ids), (std::vector<int>{3, 6}));
    ids.Clear();
    // A referenced table that cannot be read proves nothing dangling.
    EXPECT_EQ(FindDanglingIds(ids, "Righe", "idRiga", "idValore", "Nessuna", "", true), 0);
    // If a failed read were taken as an empty table, all six rows would look dangling and be
    // deleted.
    DeleteDanglingRows("Righe", "idRiga", "idValore", "Nessuna", "", false);
    EXPECT_EQ(Scalar("select count(*) from Righe"), "6");
    // The 9 and the 8 become null, which with the null of row 4 makes three. The delete that
    // follows counts nulls as dangling and removes just those, leaving rows 1, 2 and 5.
    ClearDanglingReferences("Righe", "idRiga", "idValore", "Valori", "");
    EXPECT_EQ(Scalar("select count(*) from Righe where idValore is null"), "3");
    DeleteDanglingRows("Righe", "idRiga", "idValore", "Valori", "", false);
    EXPECT_EQ(Scalar("select count(*) from Righe"), "3");
}

TEST_P(ScalarSelectsTest, ManyDanglingRowsGoInSlicesOfFifty)
{
    Ddl("create table Righe (idRiga %ID%, idValore integer)");
    std::string values;
    // The first 120 rows point at the missing key 1000 and the last 10 at key 1, which exists and
    // must survive.
    for (int i = 0; i < 130; ++i)
        values += std::string(i > 0 ? "," : "") + (i < 120 ? "(1000)" : "(1)");
    ASSERT_EQ(DbExecute("insert into Righe (idValore) values" + values), 1);
    DbSetTrace(true);
    DeleteDanglingRows("Righe", "idRiga", "idValore", "Valori", "idValore", true);
    DbSetTrace(false);
    const std::vector<std::string> deletes = Traced("delete from Righe");
    ASSERT_EQ(deletes.size(), 3u);
    std::vector<std::size_t> sizes;
    // The ids in a statement are counted as its commas plus one, which holds as long as the id
    // list is the one place with commas. 120 ids give 50, 50 and 20.
    for (const std::string& statement : deletes)
        sizes.push_back(static_cast<std::size_t>(std::count(statement.begin(), statement.end(), ',') + 1));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(Scalar("select count(*) from Righe"), "10");
}

TEST_P(ScalarSelectsTest, NullsNormalisedByRule)
{
    Ddl("create table Norme (idNorma %ID%, idTabella integer, Quota float, Flag %BOOL%, Altro integer)");
    ASSERT_EQ(DbExecute("insert into Norme (idTabella, Quota, Flag, Altro) values(0, null, null, 0),"
                        "(null, 1.5, 1, 0),(5, null, 0, 0)"),
              1);
    // The calls run in order on the same three rows, so each starts from what the last one left.
    // N0 turns a zero into null, 0N a null into zero, and F0 a null flag into false. The third
    // call changes both Quota and Flag of row 1 and still answers 1, so the answer does not count
    // columns; the fourth finds nothing left to change and answers 0.
    const struct {
        const char* condition;
        const char* rules;
        int statements;
        const char* after;
    } rows[] = {
        {"", "idTabella=N0", 1, "<null>,<null>,5"},
        {"idNorma>1", "Quota=0N,Flag=f0,Altro=X9", 1, "<null>,<null>,5"},
        {"", "idTabella=N0,Quota=0N,Flag=F0", 1, "<null>,<null>,5"},
        {"", "idTabella=N0", 0, "<null>,<null>,5"},
    };
    for (const auto& row : rows) {
        DbSetTrace(true);
        EXPECT_EQ(NormalizzaNulli(clsString("Norme"), clsString("idNorma"), clsString(row.condition),
                                  clsString(row.rules)),
                  row.statements)
            << row.rules;
        DbSetTrace(false);
        std::string after;
        for (int id = 1; id <= 3; ++id)
            after += (id > 1 ? "," : "") + Scalar("select idTabella from Norme where idNorma=" + std::to_string(id));
        EXPECT_EQ(after, row.after) << row.rules;
    }
    // Row 3 was filled by the second call. Row 1 was outside that call's condition, idNorma>1, and
    // had to wait for the third.
    EXPECT_EQ(Scalar("select Quota from Norme where idNorma=3"), "0");
    EXPECT_EQ(Scalar("select Quota from Norme where idNorma=1"), "0");
    EXPECT_EQ(Scalar("select count(*) from Norme where Flag=0"), "2");
    EXPECT_EQ(NormalizzaNulli(clsString("Nessuna"), clsString("idNorma"), clsString(""), clsString("a=N0")), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, ScalarSelectsTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
