/*
 * Checks that views over the data tables show just the rows that match the three ids last given to
 * SetContext. The fixture fills the tables with rows of different ids; the tests create the views,
 * set a context where they need one and compare the ids that a view returns. The views must exist
 * before they are read, but a new context on the same connection needs no new views.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"

#include <gtest/gtest.h>

namespace data::test {
namespace {

class ContextViewsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before a table is created.
        if (IsSkipped())
            return;
        for (const char* table : {"Capitoli", "Tabelle", "Letture", "MovCU"})
            Ddl(std::string("create table ") + table + " (id integer, idEsercizio integer)");
        Ddl("create table Movimenti (idMovimento integer, idEsercizio integer, idGestione integer, Tipo integer)");
        Ddl("create table MovCC (idMovCC integer, idCondominio integer, idEsercizio integer)");
        Ddl("create table Persone (idPersona integer, idCondominio integer, Nome %TEXT%)");
        const char* rows[] = {
            "insert into Movimenti values(1,7,12,1)", "insert into Movimenti values(2,7,12,0)",
            "insert into Movimenti values(3,7,12,1)", "insert into Movimenti values(4,7,13,1)",
            "insert into Movimenti values(5,8,12,2)", "insert into Persone values(1,1,'a')",
            "insert into Persone values(2,1,'b')",    "insert into Persone values(3,2,'c')",
            "insert into Capitoli values(1,7)",       "insert into Capitoli values(2,8)",
            "insert into MovCC values(1,1,7)",        "insert into MovCC values(2,2,7)",
            "insert into MovCC values(3,1,9)",        "insert into Letture values(1,7)",
            "insert into MovCU values(1,6)",          "insert into Tabelle values(1,7)"};
        for (const char* row : rows)
            ASSERT_EQ(DbExecute(row), 1) << row;
    }

    std::string Ids(const std::string& view, const std::string& column)
    {
        std::string ids;
        // The order makes the joined text predictable. A failed query gives a marker instead of an
        // empty text, so it cannot pass for a view without rows.
        db::TDataSet* data = DbQuery("select " + column + " from " + view + " order by " + column, true);
        if (data == nullptr)
            return "<errore>";
        for (; !data->Eof(); data->Next()) {
            if (!ids.empty())
                ids += ',';
            ids += data->Fields(0)->AsString();
        }
        EXPECT_EQ(DbClose(data), 1);
        return ids;
    }
};

TEST_P(ContextViewsTest, ViewsShowTheRowsOfTheContext)
{
    CreaVisteContesto();
    CreaVisteContesto();
    ASSERT_TRUE(Engine->SetContext(1, 7, 12));
    // Movement 5 has idEsercizio 8 and idGestione 12: it shows in ViewMovimentiGestione but not in
    // ViewMovimentiEsercizio, so each of the two filters on its own id. Its Tipo 2 keeps it out of
    // both the Cons view, which shows Tipo 1, and the Prev view, which shows Tipo 0.
    const struct {
        const char* view;
        const char* column;
        const char* ids;
    } rows[] = {
        {"ViewMovimentiGestioneCons", "idMovimento", "1,3"},
        {"ViewMovimentiGestionePrev", "idMovimento", "2"},
        {"ViewMovimentiGestione", "idMovimento", "1,2,3,5"},
        {"ViewMovimentiEsercizio", "idMovimento", "1,2,3,4"},
        {"ViewPersoneCondominio", "idPersona", "1,2"},
        {"ViewCapitoliEsercizio", "id", "1"},
        {"ViewTabelleEsercizio", "id", "1"},
        {"ViewMovCCCondominio", "idMovCC", "1,3"},
        {"ViewMovCCEsercizio", "idMovCC", "1,2"},
        {"ViewMovCUEsercizio", "id", ""},
        {"ViewLettureEsercizio", "id", "1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Ids(row.view, row.column), row.ids) << row.view;

    // The same views now follow the new ids: movement 4 is found by idGestione 13 although its
    // idEsercizio is 7 and the context has 6.
    ASSERT_TRUE(Engine->SetContext(2, 6, 13));
    EXPECT_EQ(Ids("ViewMovimentiGestioneCons", "idMovimento"), "4");
    EXPECT_EQ(Ids("ViewPersoneCondominio", "idPersona"), "3");
    EXPECT_EQ(Ids("ViewMovCUEsercizio", "id"), "1");
}

TEST_P(ContextViewsTest, WithoutAContextTheViewsAreEmpty)
{
    CreaVisteContesto();
    EXPECT_EQ(Ids("ViewMovimentiGestione", "idMovimento"), "");
    EXPECT_EQ(Ids("ViewPersoneCondominio", "idPersona"), "");
}

TEST_P(ContextViewsTest, LargeIdsKeepTheirValue)
{
    ASSERT_EQ(DbExecute("insert into Persone values(9,2147483647,'z')"), 1);
    CreaVisteContesto();
    // 2147483647 is the largest signed 32-bit integer, so a narrower type or a rounded value on
    // the way to the view would lose the row.
    ASSERT_TRUE(Engine->SetContext(2147483647, 0, 0));
    EXPECT_EQ(Ids("ViewPersoneCondominio", "idPersona"), "9");
}

TEST_P(ContextViewsTest, ContextSurvivesAReconnection)
{
    CreaVisteContesto();
    Engine->Disconnect();
    Engine->Connect();
    // The search path belongs to the session, so the new PostgreSQL connection needs it again,
    // while the tables in the schema are still there.
    if (IsPostgres()) {
        Connection.Execute("set search_path to " + Schema + ",public");
    } else {
        // The database in memory starts empty again.
        Ddl("create table Persone (idPersona integer, idCondominio integer, Nome %TEXT%)");
        for (const char* row : {"insert into Persone values(1,1,'a')", "insert into Persone values(2,1,'b')",
                                "insert into Persone values(3,2,'c')"})
            ASSERT_EQ(DbExecute(row), 1) << row;
        // Only Persone was rebuilt. SQLite does not look up a view's tables until the view is
        // used, so the others may be absent.
        CreaVisteContesto();
    }
    ASSERT_TRUE(Engine->SetContext(1, 7, 12));
    EXPECT_EQ(Ids("ViewPersoneCondominio", "idPersona"), "1,2");
}

TEST(ProgramNumber, IsTheLastSchemaStep)
{
    EXPECT_EQ(Std(VersioneProgramma()), "2025127301");
}

INSTANTIATE_TEST_SUITE_P(Db, ContextViewsTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
