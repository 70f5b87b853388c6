/*
 * Checks a data set in batch-optimistic mode on SQLite and PostgreSQL: edits, insertions and
 * deletions stay in the rows it holds until UpdateBatch writes them, or CancelBatch or a close
 * drops them. SetUp makes a table of three rows and leaves the data set open on it. The tests then
 * compare two views: the data set's own counts, which include pending changes, and what a query
 * finds in the table.
 */
#include "DbFixture.h"

#include "engine/platform/db/DbError.h"

namespace db::test {
namespace {

class BatchUpdateTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is tested again here
        // before the connection is used.
        if (IsSkipped())
            return;
        Ddl("create table Voci (idVoce %ID%, Nome %TEXT% not null, Importo integer)");
        // The tests count on this order: Luce is the row the data set opens on, Acqua the next.
        for (const char* nome : {"Luce", "Acqua", "Gas"})
            Connection.Execute("insert into Voci (Nome, Importo) values (:n, 10)", {{"n", Value(nome)}});
        Voci.SetConnection(&Connection);
        Voci.SetCommandText("select * from Voci order by idVoce");
        Voci.LockType = TLockType::ltBatchOptimistic;
        Voci.Open();
    }

    std::int64_t Rows() { return Count("select count(*) from Voci"); }

    TADODataSet Voci;
};

TEST_P(BatchUpdateTest, ChangesStayInTheRowsUntilUpdateBatchWritesThem)
{
    // One row edited, one deleted, one appended: three pending changes, yet 3 - 1 + 1 leaves three
    // rows. The count is the same before and after the batch, so the contents are compared too.
    Voci.Edit();
    Voci.FieldByName("Importo")->SetValue(Value(std::int64_t{25}));
    Voci.Post();
    Voci.Next();
    Voci.Delete();
    Voci.Append();
    Voci.FieldByName("Nome")->SetValue(Value("Ascensore"));
    Voci.Post();
    EXPECT_EQ(Voci.RecordCount(), 3);
    EXPECT_EQ(Voci.PendingUpdates(), 3);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Count("select Importo from Voci where Nome = 'Luce'"), 10);

    Voci.UpdateBatch();

    EXPECT_EQ(Voci.PendingUpdates(), 0);
    EXPECT_EQ(Count("select Importo from Voci where Nome = 'Luce'"), 25);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Acqua'"), 0);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Ascensore'"), 1);
    Voci.Last();
    EXPECT_FALSE(Voci.FieldByName("idVoce")->IsNull()) << "the rows are read again with the new identity";
}

TEST_P(BatchUpdateTest, AnInsertedRowEditedOrDeletedBeforeTheBatchIsWrittenOnceOrNotAtAll)
{
    Voci.Append();
    Voci.FieldByName("Nome")->SetValue(Value("Ascensore"));
    Voci.Post();
    Voci.Edit();
    Voci.FieldByName("Importo")->SetValue(Value(std::int64_t{7}));
    Voci.Post();
    Voci.Append();
    Voci.FieldByName("Nome")->SetValue(Value("Pulizie"));
    Voci.Post();
    Voci.Delete();
    // The edit of Ascensore is folded into its pending insertion, and Pulizie, deleted before it
    // was ever written, leaves nothing: one change.
    EXPECT_EQ(Voci.PendingUpdates(), 1);
    Voci.UpdateBatch();
    EXPECT_EQ(Count("select Importo from Voci where Nome = 'Ascensore'"), 7);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Pulizie'"), 0);
}

TEST_P(BatchUpdateTest, AFailingBatchWritesNothingAndKeepsTheChanges)
{
    // The deletion comes before the insertion that fails for want of a Nome, so a batch without a
    // transaction would have lost Luce.
    Voci.Delete();
    Voci.Append();
    Voci.FieldByName("Importo")->SetValue(Value(std::int64_t{1}));
    Voci.Post();
    EXPECT_THROW(Voci.UpdateBatch(), std::exception) << "Nome may not be null";
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Luce'"), 1) << "the deletion before is undone";
    EXPECT_EQ(Voci.PendingUpdates(), 2);
    EXPECT_FALSE(Connection.InTransaction());

    // The failed batch leaves the appended row current, so giving it a Nome is enough for the same
    // two changes to go through.
    Voci.Edit();
    Voci.FieldByName("Nome")->SetValue(Value("Ascensore"));
    Voci.Post();
    Voci.UpdateBatch();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Luce'"), 0);
}

TEST_P(BatchUpdateTest, CancelBatchDropsTheChangesAndReadingAgainWithChangesIsRefused)
{
    Voci.Delete();
    // Deleting Luce makes Acqua current, so this edit falls on Acqua.
    Voci.Edit();
    Voci.FieldByName("Nome")->SetValue(Value("Acqua calda"));
    Voci.Post();
    EXPECT_THROW(Voci.Refresh(), EDatabaseError);
    EXPECT_EQ(Voci.RecordCount(), 2) << "the rows held stay as they were";
    Voci.CancelBatch();
    EXPECT_EQ(Voci.PendingUpdates(), 0);
    EXPECT_EQ(Voci.RecordCount(), 3);
    Voci.Refresh();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Count("select count(*) from Voci where Nome = 'Acqua'"), 1);
}

TEST_P(BatchUpdateTest, ClosingDropsTheChanges)
{
    Voci.Delete();
    Voci.Close();
    Voci.Open();
    EXPECT_EQ(Voci.PendingUpdates(), 0);
    EXPECT_EQ(Voci.RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, BatchUpdateTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
