/*
 * Checks clsTransaction, RunInTransaction, the engine's record of its last failed statement and
 * RaiseIdentity against real SQLite and PostgreSQL databases. The transaction tests write small
 * integers to table T inside nested scopes, then read the whole column back as one string, so a
 * single comparison shows which scopes kept their work. An outer scope owns the database
 * transaction, while an inner one can be undone alone. The key tests insert rows into Chiavi and
 * compare the keys handed out after deletes, raises and table changes. Where the two databases
 * behave differently, the expected value is chosen by IsPostgres().
 */
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace data::test {
namespace {

class TransactionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the table would be created for a test that is not going to run.
        if (IsSkipped())
            return;
        Ddl("create table T (a integer)");
    }
    std::string Values() { return Scalar("select " + Concat() + " from T"); }
    // Both aggregates give NULL over no rows, which Scalar shows as "<null>"; the tests read that
    // as an empty table. Only the PostgreSQL form orders the values itself. The SQLite form
    // follows the order in which rows are visited, so the tests insert in ascending order.
    std::string Concat() { return IsPostgres() ? "string_agg(cast(a as text),',' order by a)" : "group_concat(a)"; }
};

TEST_P(TransactionTest, AnExceptionInANestedScopeUndoesOnlyItsWork)
{
    {
        clsTransaction outer(*Engine);
        EXPECT_FALSE(outer.Nested());
        ASSERT_EQ(DbExecute("insert into T (a) values(1)"), 1);
        try {
            clsTransaction inner(*Engine);
            EXPECT_TRUE(inner.Nested());
            ASSERT_EQ(DbExecute("insert into T (a) values(2)"), 1);
            // Unwinding destroys inner before the handler runs. Its destructor sees no Commit and
            // takes back row 2 only, leaving outer usable for row 3.
            throw std::runtime_error("interrotto");
        } catch (const std::runtime_error&) {
        }
        ASSERT_EQ(DbExecute("insert into T (a) values(3)"), 1);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(Values(), "1,3");
    EXPECT_FALSE(Connection.InTransaction());
}

TEST_P(TransactionTest, AScopeLeftWithoutCommitUndoesItsWork)
{
    {
        clsTransaction outer(*Engine);
        ASSERT_EQ(DbExecute("insert into T (a) values(1)"), 1);
        {
            clsTransaction inner(*Engine);
            ASSERT_EQ(DbExecute("insert into T (a) values(2)"), 1);
            // A nested Commit succeeds but makes nothing permanent: row 2 still depends on outer,
            // which ends without a Commit and takes rows 1 and 2 with it.
            EXPECT_TRUE(inner.Commit());
        }
        {
            clsTransaction rejected(*Engine);
            ASSERT_EQ(DbExecute("insert into T (a) values(3)"), 1);
        }
    }
    EXPECT_EQ(Values(), "<null>");
    // The callable's bool decides the outcome and is also the result. The first insert returns 1,
    // so 1 == 1 keeps row 4; the second also returns 1, so 1 != 1 is false and row 5 is undone
    // although its statement worked.
    EXPECT_TRUE(RunInTransaction(*Engine, [] { return DbExecute("insert into T (a) values(4)") == 1; }));
    EXPECT_FALSE(RunInTransaction(*Engine, [] { return DbExecute("insert into T (a) values(5)") != 1; }));
    EXPECT_EQ(Values(), "4");
}

// A unit of work that saw a statement fail keeps none of its work, on SQLite as on PostgreSQL (which spoils the
// transaction), and says why with the database's text of that statement.
TEST_P(TransactionTest, AFailedStatementInsideMakesTheCommitFailOnBothDatabases)
{
    {
        clsTransaction scope(*Engine);
        ASSERT_EQ(DbExecute("insert into T (a) values(1)"), 1);
        EXPECT_EQ(DbExecute("insert into Nessuna values(1)"), -1);
        // After an error PostgreSQL refuses every further statement until a rollback, so this
        // valid insert fails there too. SQLite accepts it, and the scope itself has to remember
        // the earlier failure for Commit to return false.
        ASSERT_EQ(DbExecute("insert into T (a) values(2)"), IsPostgres() ? -1 : 1);
        EXPECT_FALSE(scope.Commit());
        // PostgreSQL folds unquoted names to lower case, so its message spells the table
        // differently from SQLite's.
        EXPECT_NE(scope.Error().find(IsPostgres() ? "nessuna" : "Nessuna"), std::string::npos) << scope.Error();
    }
    EXPECT_EQ(Values(), "<null>");
    EXPECT_FALSE(Connection.InTransaction());
    // A failure undone with its nested scope does not stop the unit around it.
    {
        clsTransaction outer(*Engine);
        ASSERT_EQ(DbExecute("insert into T (a) values(3)"), 1);
        {
            clsTransaction inner(*Engine);
            EXPECT_EQ(DbExecute("insert into Nessuna values(1)"), -1);
        }
        EXPECT_TRUE(outer.Commit()) << outer.Error();
    }
    EXPECT_EQ(Values(), "3");
}

// A statement that failed out of the scope's sight still spoils PostgreSQL's transaction: neither the check nor the
// commit takes it for kept, and nothing is; SQLite keeps the work.
TEST_P(TransactionTest, ATransactionTheDatabaseSpoiltIsNeverTakenForKept)
{
    // The two passes show that calling Verifica first does not alter what Commit answers or what
    // is kept.
    for (const bool verifica : {false, true}) {
        {
            clsTransaction scope(*Engine);
            ASSERT_EQ(DbExecute("insert into T (a) values(1)"), 1);
            // Going straight to the driver throws instead of returning -1 and bypasses the
            // engine's record of failures. Only the database's own transaction state can then tell
            // the scope that something went wrong.
            EXPECT_ANY_THROW(Connection.GetDriver().Execute("insert into Nessuna values(1)", {}));
            if (verifica) {
                EXPECT_EQ(scope.Verifica(), !IsPostgres());
            }
            EXPECT_EQ(scope.Commit(), !IsPostgres());
            if (IsPostgres()) {
                EXPECT_NE(scope.Error().find("non ho salvato nulla"), std::string::npos) << scope.Error();
            }
        }
        EXPECT_EQ(Values(), IsPostgres() ? "<null>" : "1") << verifica;
        EXPECT_FALSE(Connection.InTransaction());
        // The second pass needs an empty table. Any answer from 0 up is accepted, because on
        // PostgreSQL there is no row left to delete.
        ASSERT_GE(DbExecute("delete from T"), 0);
    }
}

TEST_P(TransactionTest, ABatchInsideAScopeIsASavepoint)
{
    clsTransaction scope(*Engine);
    ASSERT_EQ(DbExecute("insert into T (a) values(1)"), 1);
    // The two statements succeed or fail together: the failing second insert also takes back value
    // 2. As the batch is undone as a unit, the scope is not marked as failed, so value 3 is
    // accepted on PostgreSQL too and Commit succeeds, unlike after a single failed statement.
    EXPECT_EQ(DbExecute("insert into T (a) values(2);insert into Nessuna values(1)"), -1);
    ASSERT_EQ(DbExecute("insert into T (a) values(3)"), 1);
    EXPECT_TRUE(scope.Commit());
    EXPECT_EQ(Values(), "1,3");
}

TEST_P(TransactionTest, TheLastFailedStatementKeepsTheDatabaseText)
{
    EXPECT_EQ(Engine->LastError(), "");
    EXPECT_EQ(DbQuery("select Mancante from T", true), nullptr);
    EXPECT_EQ(Engine->LastErrorSql(), "select Mancante from T");
    // Kept in a string of its own, since the failures below replace the engine's record.
    const std::string error = Engine->LastError();
    EXPECT_NE(error.find(IsPostgres() ? "mancante" : "Mancante"), std::string::npos) << error;
    EXPECT_EQ(DbExecute("update Nessuna set a=1"), -1);
    EXPECT_EQ(Engine->LastErrorSql(), "update Nessuna set a=1");
    // Opening a table by name involves no SQL from the caller, so the recorded statement is just
    // the table name.
    EXPECT_EQ(DbTable("Nessuna", true), nullptr);
    EXPECT_EQ(Engine->LastErrorSql(), "Nessuna");
}

class KeysTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(SchemaCreateTable(*Engine, "Chiavi", {{"idChiave", "Integer Identity(1,1)"}, {"Nome", "varchar(20)"}},
                                    "idxChiavi", {"idChiave"}),
                  1);
    }
    // Returns the key the database assigned, found again by name. Each name must therefore be new
    // to the table, and it must contain no quote because it is placed in the SQL as it stands.
    int Insert(const std::string& name)
    {
        EXPECT_EQ(DbExecute("insert into Chiavi (Nome) values('" + name + "')"), 1);
        return std::stoi(Scalar("select idChiave from Chiavi where Nome='" + name + "'"));
    }
};

TEST_P(KeysTest, ADeletedKeyIsNeverGivenAgain)
{
    EXPECT_EQ(Insert("a"), 1);
    EXPECT_EQ(Insert("b"), 2);
    ASSERT_EQ(DbExecute("delete from Chiavi where idChiave=2"), 1);
    // Key 2 was the highest and is gone. Numbering from the highest remaining key would give 2
    // again; the counter gives 3.
    EXPECT_EQ(Insert("c"), 3);
}

TEST_P(KeysTest, TheCounterIsRaisedAndNeverLowered)
{
    EXPECT_EQ(Insert("a"), 1);
    // The value passed is the last key taken as used, so 40000 makes the next key 40001. The later
    // call with 100 also returns true but changes nothing, and the next key is 40002.
    EXPECT_TRUE(Engine->RaiseIdentity("Chiavi", "idChiave", 40000));
    EXPECT_EQ(Insert("b"), 40001);
    EXPECT_TRUE(Engine->RaiseIdentity("Chiavi", "idChiave", 100));
    EXPECT_EQ(Insert("c"), 40002);
    EXPECT_FALSE(Engine->RaiseIdentity("Nessuna", "idNessuna", 10));
}

TEST_P(KeysTest, AnEmptyTableOrOneThatLostAColumnTakesTheRaise)
{
    // An empty table asked for 0 keeps its first key.
    EXPECT_TRUE(Engine->RaiseIdentity("Chiavi", "idChiave", 0));
    EXPECT_EQ(Insert("a"), 1);
    ASSERT_EQ(SchemaAddColumns(*Engine, "Chiavi", {{"Vecchia", "integer"}}), 1);
    ASSERT_EQ(SchemaDropColumns(*Engine, "Chiavi", {"Vecchia"}), 1);
    // The counter must still be found after the table's columns have changed: 50 gives 51 next.
    EXPECT_TRUE(Engine->RaiseIdentity("Chiavi", "idChiave", 50));
    EXPECT_EQ(Insert("b"), 51);
    ASSERT_EQ(DbExecute("delete from Chiavi"), 1);
    EXPECT_TRUE(Engine->RaiseIdentity("Chiavi", "idChiave", 0));
    // Emptying the table does not reset the counter. A raise to 0 is below the 51 already given,
    // so the next key is 52.
    EXPECT_EQ(Insert("c"), 52);
}

TEST_P(KeysTest, ARebuildKeepsTheCounter)
{
    EXPECT_EQ(Insert("a"), 1);
    EXPECT_EQ(Insert("b"), 2);
    ASSERT_EQ(DbExecute("delete from Chiavi where idChiave=2"), 1);
    // A type change rebuilds an SQLite table.
    ASSERT_EQ(AlterColumnType(*Engine, "Chiavi", "Nome", "varchar(40)", false), 1);
    // The rebuilt table holds only key 1, so a counter derived from its rows would give 2. Getting
    // 3 proves the old counter was carried over.
    EXPECT_EQ(Insert("c"), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, TransactionTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Db, KeysTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
