/*
 * Checks how a list of SQL statements is joined into batches and what a failing batch leaves
 * behind. The first test needs no database: it feeds lists to an engine that records the texts it
 * is asked to run, and compares those texts. The parameterized tests run on SQLite and PostgreSQL
 * through the free functions, which use the fixture's global engine, and then read table T back to
 * see which rows stayed.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EngineDialects.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DbError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace data::test {
namespace {

using vornbase::clsString;

vornbase::clsCStrings List(const std::vector<std::string>& lines)
{
    vornbase::clsCStrings list;
    for (const std::string& line : lines)
        list.Add(new clsString(Bytes(line)));
    return list;
}

// Records the texts it is asked to run; without a connection each counts -1.
class RecordingEngine : public clsEngineSQLite {
public:
    explicit RecordingEngine(int batchSize) : batchSize_(batchSize) {}
    int GetBatchSize() override { return batchSize_; }
    int Execute(const std::string& sql) override
    {
        Texts.push_back(sql);
        // The base call still runs, so the result is the engine's own failure code and not one
        // made up here.
        return clsEngineSQLite::Execute(sql);
    }
    std::vector<std::string> Texts;

private:
    int batchSize_;
};

TEST(QueryExecuteStringsText, BatchesAndMergedInserts)
{
    // In the row with size 28 the first insert is 26 characters long, so the batch stays open; the
    // merged ",(2)" brings it to 30 and closes it. Size 0 is reached at once, so each statement
    // there runs alone.
    const struct {
        int batchSize;
        std::vector<std::string> lines;
        std::vector<std::string> texts;
    } rows[] = {
        {65536, {}, {}},
        {65536, {"", "-- solo commenti", ""}, {}},
        {65536,
         {"insert into T(a,b) values(1,2)", "insert into T(a,b) values(3,4)", "insert into T(a,b) values(5,6)",
          "update U set x=1", "insert into T(a,b) values(7,8)"},
         {"insert into T(a,b) values(1,2),(3,4),(5,6);update U set x=1;insert into T(a,b) values(7,8)"}},
        // Different column lists are separate statements.
        {65536,
         {"insert into T(a) values(1)", "insert into T(b) values(2)"},
         {"insert into T(a) values(1);insert into T(b) values(2)"}},
        // Heads equal but for letter case merge under the first head.
        {65536,
         {"INSERT INTO T(A) VALUES(1)", "insert into t(a) values(2)"},
         {"INSERT INTO T(A) VALUES(1),(2)"}},
        // A quoted " values(" is not the values list.
        {65536,
         {"insert into T(a) select ' values(' from X values(1)",
          "insert into T(a) select ' values(' from X values(2)"},
         {"insert into T(a) select ' values(' from X values(1),(2)"}},
        // Blanks before "insert into": not an insert.
        {65536,
         {"  insert into T(a) values(1)", "  insert into T(a) values(2)"},
         {"  insert into T(a) values(1);  insert into T(a) values(2)"}},
        // The statement that reaches the batch size closes the batch; the next insert brings its full head.
        {28,
         {"insert into T(a) values(1)", "insert into T(a) values(2)", "insert into T(a) values(3)"},
         {"insert into T(a) values(1),(2)", "insert into T(a) values(3)"}},
        // A list that ends in a comment still runs the statements before it.
        {65536, {"update U set x=1", "-- fine"}, {"update U set x=1"}},
        {0, {"update U set x=1", "-- no", "update U set x=2"}, {"update U set x=1", "update U set x=2"}},
    };
    for (const auto& row : rows) {
        RecordingEngine engine(row.batchSize);
        const int result = engine.QueryExecuteStrings(List(row.lines));
        EXPECT_EQ(engine.Texts, row.texts) << (row.lines.empty() ? "" : row.lines[0]);
        // Failures add up: two texts that fail give -2, and a list that yields no text gives 0.
        EXPECT_EQ(result, -static_cast<int>(row.texts.size()));
    }
}

class BatchTest : public EngineTest {};

TEST_P(BatchTest, FailingStatementCountsItsBatchAndTheConnectionStaysUsable)
{
    Ddl("create table T (a integer, b integer)");
    const auto list = List({"insert into T(a,b) values(1,2)", "insert into T(a,b) values(3,4)",
                            "update Nessuna set x=1", "insert into T(a,b) values(5,6)", "-- fine"});
    // One refused statement makes the result -1 for the whole list, although the three inserts in
    // it are valid.
    EXPECT_EQ(DbExecuteStrings(list), -1);
    // The batch is one unit: nothing of it stays.
    EXPECT_EQ(Count("select count(*) from T"), 0);
    // PostgreSQL refuses further statements in a transaction after an error, so this insert
    // succeeds only if the failed batch was rolled back.
    EXPECT_EQ(DbExecute("insert into T(a,b) values(9,9)"), 1);
    EXPECT_EQ(Count("select count(*) from T"), 1);
}

TEST_P(BatchTest, AFailingBatchAfterAGoodOneFailsTheList)
{
    Ddl("create table T (a integer, b integer)");
    EXPECT_EQ(DbExecute("insert into T(a,b) values(1,2)"), 1);
    // The updates fill the first batch; the refused statement runs alone in the second.
    std::vector<std::string> lines(3000, "update T set b=b+1 where a=1");
    lines.push_back("update Nessuna set x=1");
    EXPECT_EQ(DbExecuteStrings(List(lines)), -1);
}

TEST_P(BatchTest, ARefusedStatementInAUnitOfWorkThrowsTheReasonAndKeepsNothing)
{
    Ddl("create table T (a integer, b integer)");
    std::string motivo;
    try {
        // The second insert throws inside the unit of work, so the lambda does not reach its
        // return and the first insert has to be undone.
        RunInTransaction(*sqlEngine, [] {
            EsitoObbligato(DbExecute("insert into T(a,b) values(1,2)"));
            EsitoObbligato(DbExecute("insert into Nessuna values(1)"));
            return true;
        });
    } catch (const db::EDatabaseError& errore) {
        motivo = errore.what();
    }
    // PostgreSQL folds unquoted names to lower case while SQLite reports them as written, so the
    // message is lowered before the search. If nothing was thrown the message is empty and the
    // search fails.
    std::transform(motivo.begin(), motivo.end(), motivo.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(motivo.find("nessuna"), std::string::npos) << motivo;
    EXPECT_EQ(Count("select count(*) from T"), 0);
}

TEST_P(BatchTest, InsertsBecomeRowsAndCommentsAreSkipped)
{
    Ddl("create table T (a integer, b %TEXT%)");
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("insert into T(a,b) values(" + std::to_string(i) + ",'x;''" + std::to_string(i) + "')");
    lines.push_back("update T set a=a+1000 where a<10");
    lines.push_back("-- fine");
    // The result is 1 for 301 statements, so it counts neither statements nor rows. Each inserted
    // text holds a semicolon and a doubled quote, which must not split the batch or end the value
    // early.
    EXPECT_EQ(DbExecuteStrings(List(lines)), 1);
    EXPECT_EQ(Count("select count(*) from T"), 300);
    EXPECT_EQ(Count("select count(*) from T where a>=1000"), 10);
    EXPECT_EQ(Scalar("select b from T where a=299"), "x;'299");
}

TEST_P(BatchTest, FailureInsideACallersTransactionUndoesOnlyTheBatch)
{
    Ddl("create table T (a integer)");
    Connection.BeginTrans();
    EXPECT_EQ(DbExecute("insert into T(a) values(1)"), 1);
    // Both inserts of this text are undone together, while the earlier row with 1 stays. Rows 1
    // and 4 then give a count of 2 and a sum of 5; a surviving 2 would give 3 and 7.
    EXPECT_EQ(DbExecute("insert into T(a) values(2);insert into Nessuna values(3)"), -1);
    EXPECT_EQ(DbExecute("insert into T(a) values(4)"), 1);
    Connection.CommitTrans();
    EXPECT_EQ(Count("select count(*) from T"), 2);
    EXPECT_EQ(Count("select sum(a) from T"), 5);
}

INSTANTIATE_TEST_SUITE_P(Db, BatchTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
