/*
 * Checks a client-side data set that keeps its changes in memory until a batch update writes them.
 * The fixture fills a small table and points the set at it, and the tests open the set themselves,
 * so that one can change the table beforehand. The checks compare what the set shows with what a
 * separate count finds in the database.
 */
#include "DbFixture.h"

#include "screen/controls/VornADOClientDataSet.h"
#include "engine/platform/db/DbError.h"

using condavero::TVornADOClientDataSet;

namespace db::test {
namespace {

class ClientDataSetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to stop as
        // well before it touches the connection.
        if (IsSkipped())
            return;
        Ddl("create table Voci (idVoce %ID%, Nome %TEXT%)");
        for (const char* nome : {"Luce", "Acqua", "Gas"})
            Connection.Execute("insert into Voci (Nome) values (:n)", {{"n", Value(nome)}});
        Voci.SetConnection(&Connection);
        Voci.SetCommandText("select * from Voci order by idVoce");
    }

    TVornADOClientDataSet Voci;
};

TEST_P(ClientDataSetTest, TheSetHoldsItsRecordsOnTheClientWithBatchUpdates)
{
    EXPECT_EQ(Voci.CursorLocation, TCursorLocation::clUseClient);
    EXPECT_EQ(Voci.LockType, TLockType::ltBatchOptimistic);
}

TEST_P(ClientDataSetTest, EmptyingDeletesEveryRecordInTheRowsHeldUntilTheBatch)
{
    Voci.Open();
    // Moves off the first record, so emptying has to reach the rows before the current one too.
    Voci.Next();
    Voci.EmptyDataSet();
    EXPECT_TRUE(Voci.Active());
    EXPECT_TRUE(Voci.IsEmpty());
    EXPECT_FALSE(Voci.ControlsDisabled());
    // The set is already empty, yet the table keeps its three rows until UpdateBatch.
    EXPECT_EQ(Count("select count(*) from Voci"), 3);
    Voci.UpdateBatch();
    EXPECT_EQ(Count("select count(*) from Voci"), 0);
    EXPECT_TRUE(Voci.IsEmpty());
}

TEST_P(ClientDataSetTest, EmptyingAnEmptySetDoesNothing)
{
    Connection.Execute("delete from Voci");
    Voci.Open();
    Voci.EmptyDataSet();
    EXPECT_TRUE(Voci.Active());
    // With no rows to delete, nothing may be left waiting for the batch.
    EXPECT_EQ(Voci.PendingUpdates(), 0);
}

TEST_P(ClientDataSetTest, AFailingDeletionEnablesTheControlsAgain)
{
    Voci.Open();
    // Throws at the first deletion, in the middle of the emptying, when the controls are disabled.
    // They must be enabled again on the way out, or the form would stay frozen on old data.
    Voci.BeforeDelete = [](TDataSet*) { DatabaseError("cancellazione rifiutata"); };
    EXPECT_THROW(Voci.EmptyDataSet(), EDatabaseError);
    EXPECT_FALSE(Voci.ControlsDisabled());
    EXPECT_EQ(Voci.RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, ClientDataSetTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
