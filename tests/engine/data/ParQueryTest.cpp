/*
 * Checks queries with named parameters: how a text is cut at its colons, how each kind of value is
 * written as a literal, and how the finished statement runs. A query keeps its pieces of text and
 * one value per parameter, and joins them when the statement is asked for. The engine caches
 * queries by their text, so callers with the same text share one object and the values left in it.
 * The last test compares these literals' counterparts, values bound by the driver, with what
 * literals store. Tests without the fixture set the global engine pointer themselves and reset it.
 */
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EngineDialects.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TDataSet.h"

#include <gtest/gtest.h>

namespace data::test {
namespace {

using vornbase::clsString;

// Lists the parameter names in the order of the text, with repeated ones repeated.
std::vector<std::string> Names(const clsParQuery& query)
{
    std::vector<std::string> names;
    for (int i = 0; i < query.ParamCount(); ++i)
        names.push_back(Std(query.ParamName(i)));
    return names;
}

TEST(ParQueryParse, TextsAndParameters)
{
    // A colon inside quotes starts no parameter, even when the quote is never closed. A name ends
    // at a comma, a blank, a parenthesis or the end of the text, so a colon followed by a blank
    // gives a parameter with an empty name.
    const struct {
        const char* text;
        std::vector<std::string> names;
    } rows[] = {
        {"update Importi set ImportoPro=0,ImportoAff=0,ImportoUsu=0 where idGestione=:idGestione ", {"idGestione"}},
        {"update Voci set Iniziale=:Iniziale,Finale=:Finale,AttPass=:AttPass where idVoce=:idVoce",
         {"Iniziale", "Finale", "AttPass", "idVoce"}},
        {"select * from T where a=':nonparametro' and b=:b", {"b"}},
        {"select * from T where (idCondominio=:idCondominio)", {"idCondominio"}},
        {"select :a, :a", {"a", "a"}},
        {"select 1 where x=: ", {""}},
        {"select 'a:b:", {}},
        {"", {}},
    };
    for (const auto& row : rows) {
        const clsParQuery query{clsString(row.text)};
        EXPECT_EQ(Names(query), row.names) << row.text;
    }
}

TEST(ParQueryParse, StatementJoinsPiecesAndValues)
{
    clsEngineSQLite engine;
    sqlEngine = &engine;
    clsParQuery query{clsString("update Importi set ImportoPro=0 where idGestione=:idGestione ")};
    // A parameter nobody has set is written as null.
    EXPECT_EQ(query.Statement(), "update Importi set ImportoPro=0 where idGestione=null ");
    // Zero is a value for SetParamIntText but stands for no record in SetParamId, which writes
    // null.
    query.SetParamIntText(clsString("idGestione"), 0);
    EXPECT_EQ(query.Statement(), "update Importi set ImportoPro=0 where idGestione=0 ");
    query.SetParamId(clsString("idGestione"), 0);
    EXPECT_EQ(query.Statement(), "update Importi set ImportoPro=0 where idGestione=null ");
    // The case of the name matters.
    query.SetParamId(clsString("IDGESTIONE"), 7);
    EXPECT_EQ(query.Statement(), "update Importi set ImportoPro=0 where idGestione=null ");

    // The name a occurs twice, and one call must fill both places.
    clsParQuery values{clsString("select :a,:b,:c,:d,:e,:f,:a")};
    values.SetParamString(clsString("a"), clsString(""));
    values.SetParamString(clsString("b"), clsString("l'uno"));
    // The scaled amount has four decimals: 1234500 is 123.45.
    values.SetParamCurrency(clsString("c"), db::Currency::FromScaled(1234500));
    values.SetParamBool(clsString("d"), true);
    // For a zero date SetParamDate writes nothing between the commas, while SetParamDateOrNull
    // writes null.
    values.SetParamDate(clsString("e"), db::TDateTime{});
    values.SetParamDateOrNull(clsString("f"), db::TDateTime{});
    EXPECT_EQ(values.Statement(), "select '','l''uno',123.45,1,,null,''");
    // A later call replaces the value whatever its kind was: c passes from an amount to a float.
    // Parameters not set again, such as b and d, keep theirs.
    values.SetParamChar(clsString("a"), 'X');
    values.SetParamFloat(clsString("c"), -0.25);
    values.SetParamDate(clsString("e"), db::EncodeDateTime({2024, 3, 5, 0, 0, 0, 0}));
    EXPECT_EQ(values.Statement(), "select 'X','l''uno',-0.25,1,'2024-03-05',null,'X'");
    // The engine is local to the test, so the global pointer is cleared before it goes out of
    // scope.
    sqlEngine = nullptr;
}

TEST(ParQueryCache, InsertTextSameObjectAndClearing)
{
    clsEngineSQLite engine;
    sqlEngine = &engine;
    clsParQuery* insert = engine.GetInsertQuery(clsString("DettaglioVoci"), clsString("idEsercizio,Ordine,Testo"));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(Std(insert->Text()),
              "insert into DettaglioVoci(idEsercizio,Ordine,Testo) values(:idEsercizio,:Ordine,:Testo)");
    // Asking for the generated text finds the object GetInsertQuery made: the text is the key of
    // the cache.
    EXPECT_EQ(engine.GetParQuery(insert->Text()), insert);
    insert->SetParamId(clsString("Ordine"), 3);

    // Blanks after the commas give parameters without a name, which stay null.
    clsParQuery* spaced = engine.GetInsertQuery(clsString("T"), clsString("a, b"));
    // Every comma of the list becomes a comma and a colon, so "a, b" gives ":a,: b". The second
    // name ends at once on the blank, and " b" stays in the statement as plain text after the
    // null.
    EXPECT_EQ(Names(*spaced), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(spaced->Statement(), "insert into T(a, b) values(null,null b)");

    // The answer is the number of queries dropped, here the two inserts. The pointers taken before
    // are not used after this; the query is asked for again.
    EXPECT_EQ(engine.ClearParQueries(), 2);
    clsParQuery* again = engine.GetInsertQuery(clsString("DettaglioVoci"), clsString("idEsercizio,Ordine,Testo"));
    // Ordine was 3 before the clearing; a query built anew starts with nulls.
    for (int i = 0; i < again->ParamCount(); ++i)
        EXPECT_EQ(Std(again->ParamValue(i)), "null");
    EXPECT_EQ(engine.ClearParQueries(), 1);
    sqlEngine = nullptr;
}

class ParQueryTest : public EngineTest {};

TEST_P(ParQueryTest, ExecuteAndOpenUseTheCurrentValues)
{
    Ddl("create table Voci (idVoce integer, Iniziale integer, Nome %TEXT%, Giorno %DATE%)");
    clsParQuery* insert = Engine->GetInsertQuery(clsString("Voci"), clsString("idVoce,Iniziale,Nome,Giorno"));
    for (int id = 1; id <= 3; ++id) {
        insert->SetParamId(clsString("idVoce"), id);
        insert->SetParamIntText(clsString("Iniziale"), id * 10);
        insert->SetParamString(clsString("Nome"), Bytes("voce " + std::to_string(id)));
        // The day follows the id, so row 2 has 2024-01-02, the date the select below looks for.
        insert->SetParamDateOrNull(clsString("Giorno"), db::EncodeDateTime({2024, 1, id, 0, 0, 0, 0}));
        EXPECT_EQ(insert->Execute(), 1);
    }
    // The values persist: the next user gets what the last one left.
    EXPECT_EQ(insert->Execute(), 1);
    // Row 3 was inserted by the loop and once more by the call that set no value.
    EXPECT_EQ(Count("select count(*) from Voci where idVoce=3"), 2);

    clsParQuery* select = Engine->GetParQuery(clsString("select Nome from Voci where Giorno=:g and idVoce=:id"));
    select->SetParamDate(clsString("g"), db::EncodeDateTime({2024, 1, 2, 0, 0, 0, 0}));
    select->SetParamId(clsString("id"), 2);
    clsSmartDataSet rows(select->Open());
    ASSERT_FALSE(rows.Eof());
    EXPECT_EQ(Std(rows.GetString("Nome")), "voce 2");
    db::TDataSet* data = rows.GetDataSet();
    EXPECT_EQ(DbClose(data), 1);

    // The table does not exist: the failure shows as -1 from Execute and as a null pointer from
    // Open.
    clsParQuery* broken = Engine->GetParQuery(clsString("update Nessuna set a=:a"));
    EXPECT_EQ(broken->Execute(), -1);
    EXPECT_EQ(broken->Open(), nullptr);
}

// A value bound is stored as its literal is: a date without its time, null for 0 or a year no literal takes; the
// program's text in the database's encoding, without zero bytes.
TEST_P(ParQueryTest, BoundValuesStoreWhatTheirLiteralsStore)
{
    Ddl("create table Voci (idVoce integer, Nome %TEXT%, Giorno %DATE%)");
    const db::TDateTime giorno = db::EncodeDateTime({2024, 3, 5, 0, 0, 0, 0});
    // The first date carries 0.75 of a day, that is 18:00, which must be dropped. The third text
    // needs its length given, since a plain C string would end at the zero byte.
    const struct {
        db::TDateTime data;
        std::string testo;
        const char* nome;
        bool nulla;
    } righe[] = {
        {db::TDateTime{giorno.Val + 0.75}, "l'uno \xE8", "l'uno \xC3\xA8", false},
        {db::TDateTime{}, "", "", true},
        {db::EncodeDateTime({1700, 1, 1, 0, 0, 0, 0}), std::string("a\0b", 3), "ab", true},
    };
    int id = 0;
    for (const auto& riga : righe) {
        // Each case writes two rows, the odd id with literals and the even one with bound values:
        // 1 and 2, 3 and 4, 5 and 6.
        const std::string letterale = std::to_string(++id);
        ASSERT_EQ(DbExecute("insert into Voci(idVoce,Nome,Giorno) values(" + letterale + "," +
                            DbString(Bytes(riga.testo)) + "," + DbDateOrNull(riga.data, false) + ")"),
                  1);
        const std::string legato = std::to_string(++id);
        ASSERT_EQ(DbExecuteBound("insert into Voci(idVoce,Nome,Giorno) values(:id,:nome,:giorno)",
                                 {{"id", db::Value(id)},
                                  {"nome", DbTextValue(Bytes(riga.testo))},
                                  {"giorno", DbDateValue(riga.data)}}),
                  1);
        // Both rows are read back through the database, so what is compared is what was stored,
        // not how it was sent.
        for (const char* colonna : {"Nome", "Giorno"})
            EXPECT_EQ(Scalar(std::string("select ") + colonna + " from Voci where idVoce=" + legato),
                      Scalar(std::string("select ") + colonna + " from Voci where idVoce=" + letterale))
                << colonna << " " << legato;
        EXPECT_EQ(Scalar("select Nome from Voci where idVoce=" + legato), riga.nome);
        EXPECT_EQ(Scalar("select Giorno from Voci where idVoce=" + legato) == "<null>", riga.nulla) << legato;
    }
    // The two rows of the first case: the bound one equals the bare date only if its time was
    // removed.
    EXPECT_EQ(Count("select count(*) from Voci where Giorno=" + DbDate(giorno, false)), 2);
}

INSTANTIATE_TEST_SUITE_P(Db, ParQueryTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
