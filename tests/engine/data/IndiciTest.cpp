/*
 * Runs the engine's index rebuild on SQLite and on PostgreSQL, over a table with one index, one
 * row and a view on it. The tests tell success (1) from failure (-1) by the return value, and read
 * the statements sent from the trace and the reason for a refusal from the last error. They cover
 * a plain rebuild, one inside an open transaction, one the database refuses and one with no
 * connection.
 */
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsTransaction.h"

#include <gtest/gtest.h>

#include <string>

namespace data::test {
namespace {

class IndiciTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it is checked again here before
        // any statement is sent.
        if (IsSkipped())
            return;
        Ddl("create table Conti (idConto %ID%, Nome %TEXT%)");
        Ddl("create index idxContiNome on Conti (Nome)");
        Ddl("create view ContiVista as select Nome from Conti");
        ASSERT_EQ(DbExecute("insert into Conti (Nome) values('Banca')"), 1);
    }
};

TEST_P(IndiciTest, EveryIndexIsRebuiltViewsLeftAlone)
{
    Engine->SetTrace(true);
    EXPECT_EQ(Engine->RebuildIndexes(), 1) << Engine->LastError();
    const std::string tracciato = Engine->TraceLines().GetText(vornbase::clsString("\n")).ToStdString();
    // PostgreSQL must be given the table with its schema and in lower case, and the view must not
    // appear at all. For SQLite the word REINDEX in the trace is enough.
    if (IsPostgres()) {
        EXPECT_NE(tracciato.find("reindex table " + Schema + ".conti"), std::string::npos) << tracciato;
        EXPECT_EQ(tracciato.find("contivista"), std::string::npos) << tracciato;
    } else {
        EXPECT_NE(tracciato.find("REINDEX"), std::string::npos) << tracciato;
    }
    EXPECT_EQ(Scalar("select Nome from Conti where Nome='Banca'"), "Banca");
}

TEST_P(IndiciTest, InsideATransactionTheRebuildKeepsItUsable)
{
    clsTransaction scope(*Engine);
    ASSERT_EQ(DbExecute("insert into Conti (Nome) values('Cassa')"), 1);
    EXPECT_EQ(Engine->RebuildIndexes(), 1) << Engine->LastError();
    EXPECT_TRUE(scope.Commit());
    // The row of SetUp plus the one inserted before the rebuild: the commit kept both.
    EXPECT_EQ(Scalar("select count(*) from Conti"), "2");
}

TEST_P(IndiciTest, ARefusedRebuildAnswersMinusOneWithTheDatabasesText)
{
    // SQLite: a session that may not write; PostgreSQL: a table another session holds locked.
    db::TADOConnection altra(Connection.ConnectionString);
    if (IsPostgres()) {
        altra.Open();
        altra.BeginTrans();
        altra.Execute("lock table " + Schema + ".Conti in access exclusive mode");
        // Without a limit the rebuild would wait for the other session's lock, which is released
        // only at the end of this same test. After 200 ms the wait ends in an error instead.
        Connection.Execute("set lock_timeout = '200ms'");
    } else {
        Connection.Execute("pragma query_only = 1");
    }
    EXPECT_EQ(Engine->RebuildIndexes(), -1);
    EXPECT_NE(Engine->LastError().find(IsPostgres() ? "Un'altra postazione sta scrivendo" : "readonly"), std::string::npos)
        << Engine->LastError();
    if (IsPostgres())
        altra.RollbackTrans();
}

TEST_P(IndiciTest, WithoutAConnectionNothingIsRebuilt)
{
    Engine->SetConnection(nullptr);
    EXPECT_EQ(Engine->RebuildIndexes(), -1);
}

INSTANTIATE_TEST_SUITE_P(Db, IndiciTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
