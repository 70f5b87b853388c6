/*
 * Checks, on SQLite and PostgreSQL, the row reader that wraps a select, a table or a data set that
 * is already open. It covers the end-of-data answer, the rules for nulls, the field lookup and its
 * cache, writing through a table, and who closes the data set. A reader whose open failed must
 * look like one without rows, so that the usual loop over Eof needs no error check of its own.
 * SetUp fills Righe with three rows whose idCondominio and Lettera differ in being filled, null,
 * zero or empty, and the tests read them in key order.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "tests/support/OrologioFisso.h"

#include <gtest/gtest.h>

namespace data::test {
namespace {

using vornbase::clsString;

class SmartDataSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Righe (idRiga %ID%, idCondominio integer, Nome %TEXT%, Lettera %TEXT%, Giorno %DATETIME%)");
        for (const char* row : {"insert into Righe (idCondominio, Nome, Lettera) values(12,'primo','')",
                                "insert into Righe (idCondominio, Nome, Lettera) values(null,'secondo',null)",
                                "insert into Righe (idCondominio, Nome, Lettera) values(0,' terzo ','Z')"})
            ASSERT_EQ(DbExecute(row), 1) << row;
    }
};

TEST_P(SmartDataSetTest, EmptySelectAndFailedOpenAreAtTheirEnd)
{
    for (const char* sql : {"select * from Righe where 1=0", "select * from Nessuna", ""}) {
        clsSmartDataSet rows(sql, false);
        EXPECT_TRUE(rows.Eof()) << sql;
        int runs = 0;
        // Once would let the body run a single time, so with no row it is Eof alone that keeps
        // runs at 0.
        while (rows.Once() && !rows.Eof())
            ++runs;
        EXPECT_EQ(runs, 0) << sql;
    }
    clsSmartDataSet missing(clsString("Nessuna"), true);
    EXPECT_TRUE(missing.Eof());
    EXPECT_FALSE(missing.HasField("Nome"));
}

TEST_P(SmartDataSetTest, OnceReadsOnlyTheFirstRow)
{
    clsSmartDataSet rows("select Nome from Righe order by idRiga", false);
    std::vector<std::string> names;
    // The body never calls Next: the second call of Once answers false and ends the loop, and it
    // stays false afterwards.
    while (rows.Once() && !rows.Eof())
        names.push_back(Std(rows.GetString("Nome")));
    EXPECT_EQ(names, std::vector<std::string>{"primo"});
    EXPECT_FALSE(rows.Once());
}

TEST_P(SmartDataSetTest, NullRulesAndIdConditions)
{
    clsSmartDataSet rows("select * from Righe order by idRiga", false);
    // An empty Lettera and a null one both read as the character '0'. GetIdCondition with true
    // gives the text to put after a column name, where null needs \" is null\" instead of an
    // equals sign; with false it gives the bare value.
    const struct {
        int row;
        char letter;
        const char* compare;
        const char* value;
        const char* name;
    } expected[] = {{0, '0', "=12", "12", "primo"}, {1, '0', " is null", "null", "secondo"},
                    {2, 'Z', "=0", "0", " terzo "}};
    for (const auto& e : expected) {
        ASSERT_FALSE(rows.Eof());
        EXPECT_EQ(rows.Row, e.row);
        EXPECT_EQ(rows.GetChar("Lettera"), e.letter) << e.row;
        EXPECT_EQ(rows.GetIdCondition("idCondominio", true), e.compare) << e.row;
        EXPECT_EQ(rows.GetIdCondition("idCondominio", false), e.value) << e.row;
        EXPECT_EQ(Std(rows.GetString("NOME")), e.name) << e.row;
        // Giorno is null in all three rows, and with 0 as the second argument a null date reads as
        // the zero date.
        EXPECT_EQ(rows.GetDateTime("Giorno", 0).Val, 0);
        EXPECT_EQ(rows.GetDateValue("Giorno", 0).ToDouble(), vornbase::clsDateTime().ToDouble());
        // Rows 1 and 2 hold null and 0 and must read as false; row 0 holds 12 and is let through
        // either way.
        EXPECT_FALSE(rows.GetBool("idCondominio") && e.row != 0);
        rows.Next();
    }
    EXPECT_TRUE(rows.Eof());
    // Row counts the steps made from 0, so past the end it equals the number of rows read.
    EXPECT_EQ(rows.Row, 3);
}

TEST_P(SmartDataSetTest, FieldsAreFoundWithoutRegardToCaseOnce)
{
    clsSmartDataSet rows("select idCondominio, Nome from Righe", false);
    db::TField* field = rows.FieldByName("idCondominio");
    // The second spelling must find the entry the first one made, giving the same pointer and a
    // cache of one. Neither HasField nor a lookup that throws may add an entry.
    EXPECT_EQ(rows.FieldByName("IDCONDOMINIO"), field);
    EXPECT_EQ(rows.FieldCache.size(), 1u);
    EXPECT_TRUE(rows.HasField("NOME"));
    EXPECT_FALSE(rows.HasField("Giorno"));
    EXPECT_THROW(rows.GetInt("Giorno"), db::EDatabaseError);
    EXPECT_EQ(rows.FieldCache.size(), 1u);
}

TEST_P(SmartDataSetTest, NullDateIsNowInMode1)
{
    clsSmartDataSet rows("select Giorno from Righe", false);
    // The clock stands still while this object lives, so \"now\" can be compared to the second.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 12, 31, 23, 59}));
    EXPECT_EQ(condavero::TestoDataOra(rows.GetDateTime("Giorno", 1)), "20251231235900");
    EXPECT_EQ(rows.GetDateTime("Giorno", 0).Val, 0);
}

TEST_P(SmartDataSetTest, SettersWriteThroughATable)
{
    {
        // The inner block destroys the table reader before the new queries below look for what it
        // wrote.
        clsSmartDataSet table("Righe", true);
        ASSERT_FALSE(table.Eof());
        table.Append();
        table.SetInt("idCondominio", 0);
        table.SetString("Nome", Bytes("citt\xe0 nuova"));
        table.SetDateTime("Giorno", db::TDateTime{});
        table.Post();
        // After Post the appended row is still the current one, so this edit changes it and not
        // the first row. It gives the row a date, which is how the select below finds it alone.
        table.Edit();
        table.SetDateTime("Giorno", db::EncodeDateTime({2024, 3, 5, 10, 0, 0, 0}));
        table.Post();
    }
    // One row is from SetUp and one was appended, so SetInt stores a 0 as 0 and not as null.
    EXPECT_EQ(Count("select count(*) from Righe where idCondominio=0"), 2);
    clsSmartDataSet rows("select * from Righe where Giorno is not null", false);
    ASSERT_FALSE(rows.Eof());
    EXPECT_EQ(Std(rows.GetString("Nome")), "citt\xe0 nuova");
    // The comparison starts after the five bytes of the accented word, so it says nothing of how
    // the accent itself is raised.
    EXPECT_EQ(Std(rows.GetStringUpper("Nome")).substr(5), " NUOVA");
}

TEST_P(SmartDataSetTest, BorrowedDataSetStaysOpenWhereItWas)
{
    db::TDataSet* data = DbQuery("select Nome from Righe order by idRiga", false);
    ASSERT_NE(data, nullptr);
    // Moving to the second row first shows that the reader neither rewinds the data set it is
    // given nor, once destroyed, closes or moves it. The caller must still close it.
    data->Next();
    {
        clsSmartDataSet rows(data);
        EXPECT_EQ(Std(rows.GetString("Nome")), "secondo");
    }
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(data->FieldByName("Nome")->AsString(), "secondo");
    EXPECT_EQ(DbClose(data), 1);
}

TEST_P(SmartDataSetTest, CloseEndsAnOwnedDataSet)
{
    clsSmartDataSet rows(std::string("select * from Righe"), false);
    EXPECT_FALSE(rows.Eof());
    rows.Close();
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(rows.GetDataSet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Db, SmartDataSetTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
