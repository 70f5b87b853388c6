/*
 * Rewrites a table on SQLite and on PostgreSQL and checks that rows, indexes, column behaviour and
 * the key counter come through unchanged. The fixture leaves two rows and a counter that is ahead
 * of them, so a rewrite that only copied rows would be noticed. The other tests make the rewrite
 * fail, by a name that is no table or by a progress function that refuses, and expect -1 with both
 * rows still there.
 */
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace data::test {
namespace {

class RiscritturaTabellaTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // A key that keeps a counter, as the program's tables have.
        Ddl(std::string("create table Conti (idConto ") + (IsPostgres() ? "%ID%" : "integer primary key autoincrement") +
            ", Nome %TEXT%, Codice %TEXT%, Importo numeric(19,2))");
        Ddl("create index Conti__Nome on Conti (Nome)");
        Ddl("create unique index Conti__Codice on Conti (Codice)");
        for (const char* riga : {"('Banca','B',10.5)", "('Cassa','C',-2)", "('Posta','P',0)"})
            ASSERT_EQ(DbExecute(std::string("insert into Conti (Nome,Codice,Importo) values") + riga), 1);
        // The last key given is no longer in use: the counter must still remember it.
        ASSERT_EQ(DbExecute("delete from Conti where Codice='P'"), 1);
    }

    // Writes each index as name, fields and flags (u for unique, p for primary), so that one
    // comparison of lists covers all of these and their order.
    std::vector<std::string> Indici()
    {
        std::vector<std::string> out;
        for (const TIndexDef& indice : Engine->GetIndexDefs("Conti"))
            out.push_back(indice.Name + "|" + indice.Fields + "|" + (indice.Unique ? "u" : "") +
                          (indice.Primary ? "p" : ""));
        return out;
    }
};

TEST_P(RiscritturaTabellaTest, RowsIndexesAndTheCounterSurviveTheRewrite)
{
    const std::vector<std::string> prima = Indici();
    // The two indexes created in SetUp and the one reported for the key.
    ASSERT_EQ(prima.size(), 3u);
    std::vector<std::pair<int, int>> avanzamento;
    // The function captures nothing: the list it fills reaches it through the pointer passed to
    // RebuildTable. Returning true lets the work go on.
    const auto registra = [](void* dati, int posizione, int massimo) {
        static_cast<std::vector<std::pair<int, int>>*>(dati)->emplace_back(posizione, massimo);
        return true;
    };
    // The table was created as Conti; the name is accepted in another case.
    ASSERT_EQ(Engine->RebuildTable("conti", registra, &avanzamento), 1) << Engine->LastError();
    // One step in all, reported before it (0 of 1) and after it (1 of 1).
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(Indici(), prima);
    EXPECT_EQ(Scalar("select count(*) from Conti"), "2");
    EXPECT_EQ(Scalar("select count(*) from Conti where Importo=10.5 and Nome='Banca'"), "1");
    // The column must still compare without regard to case after the rewrite.
    EXPECT_EQ(Scalar("select Nome from Conti where Nome='CASSA'"), "Cassa");
    ASSERT_EQ(DbExecute("insert into Conti (Nome,Codice) values('Nuovo','N')"), 1);
    // Keys 1 and 2 are in use and 3 was given to the deleted row. A counter rebuilt from the
    // highest key left would give 3 again.
    EXPECT_EQ(Scalar("select idConto from Conti where Codice='N'"), "4");
    // Banca still has code B, so the unique index must refuse the row.
    EXPECT_EQ(DbExecute("insert into Conti (Nome,Codice) values('Altro','B')"), -1);
}

TEST_P(RiscritturaTabellaTest, ANameThatIsNoTableAnswersMinusOneAndChangesNothing)
{
    // The last name carries a second statement; the count below would fail if that were run.
    for (const std::string nome : {"", "Mancante", "Conti; drop table Conti"}) {
        EXPECT_EQ(Engine->RebuildTable(nome), -1) << nome;
        EXPECT_FALSE(Engine->LastError().empty()) << nome;
    }
    EXPECT_EQ(Scalar("select count(*) from Conti"), "2");
}

TEST_P(RiscritturaTabellaTest, AProgressThatRefusesStopsBeforeAnything)
{
    int chiamate = 0;
    const auto rifiuta = [](void* dati, int, int) {
        ++*static_cast<int*>(dati);
        return false;
    };
    EXPECT_EQ(Engine->RebuildTable("Conti", rifiuta, &chiamate), -1);
    // The first refusal is final: the function is not called again.
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(Scalar("select count(*) from Conti"), "2");
}

INSTANTIATE_TEST_SUITE_P(Databases, RiscritturaTabellaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         db::test::BackendName);

}  // namespace
}  // namespace data::test
