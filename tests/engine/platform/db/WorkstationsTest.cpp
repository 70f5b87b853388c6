/*
 * Checks what happens when two connections work on one database: edits of a row that the other has
 * changed, writes that meet a lock, and reads that hold up a post. The fixture opens the same
 * one-row table through both connections before a test starts, so a post through one leaves the
 * other with old values. Saved results are read back with separate queries, not from the data
 * sets. The tests at the end use SQLite files of their own, for the journal mode, a missing
 * archive and a full disk.
 */
#include "DbFixture.h"

#include "engine/platform/db/DbError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace db::test {
namespace {

const char* const kChanged = "Il record da aggiornare non esiste più: forse un altro utente lo ha cambiato o cancellato";

// Two workstations on one database: this test's connection and another one to the same file or schema.
class WorkstationsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base set-up ends just that function, so it is asked for here, before
        // anything uses a connection.
        if (IsSkipped())
            return;
        // Both connections must reach the same data, so on SQLite the fixture's connection is
        // moved to a file that the second one can open too.
        if (!IsPostgres()) {
            static int counter = 0;
            // The process number separates test programs running at once, and the static counter
            // separates the tests within one.
            file_ = std::filesystem::temp_directory_path() /
                    ("condavero-workstations-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".db");
            // Opening refuses a file that does not exist, so an empty one is made first.
            std::ofstream(file_).close();
            Connection.Close();
            Connection.ConnectionString = "Provider=SQLite;Data Source=" + file_.string();
            Connection.Open();
        }
        Other.ConnectionString = Connection.ConnectionString;
        Other.Open();
        // Without the same search path the second connection would not find the tables made in
        // this test's schema.
        if (IsPostgres())
            Other.Execute("set search_path to " + Schema + ",public");
        Ddl("create table Persone (idPersona %ID%, Nome %TEXT%, Citta %TEXT%, Importo numeric(19,4), Peso " +
            std::string(IsPostgres() ? "double precision" : "float") + ", Visto %DATETIME%)");
        // Values that the data set's own types would round: the row must still be found by them.
        Connection.Execute(IsPostgres() ? "insert into Persone (Nome, Citta, Importo, Peso, Visto) values ('Rossi', "
                                          "'Milano', 1.5, 0.1 + 0.2, '2024-03-05 10:30:00.123456')"
                                        : "insert into Persone (Nome, Citta, Importo, Peso, Visto) values ('Rossi', "
                                          "'Milano', 0.1 + 0.2, 0.1 + 0.2, '2024-03-05T10:30')");
        // Both tables are opened after the insert, so they start from the same row. The tests rely
        // on this: whichever posts second does so with values read before the first post.
        for (TADOTable* table : {&Mine, &Theirs}) {
            table->SetConnection(table == &Mine ? &Connection : &Other);
            table->SetTableName("Persone");
            table->Open();
        }
    }

    void TearDown() override
    {
        Mine.Close();
        Theirs.Close();
        Other.Close();
        DbTest::TearDown();
        // The path is empty on PostgreSQL and after a skipped set-up, and then there is no file to
        // remove. Otherwise the connection is closed before its file goes.
        if (!file_.empty()) {
            Connection.Close();
            std::filesystem::remove(file_);
        }
    }

    // Asks the database itself, so a value still waiting in a data set's edit does not show. The
    // first cell is enough, as the table has one row.
    std::string Stored(const char* column)
    {
        return Connection.Query(std::string("select ") + column + " from Persone").Cells.at(0).ToString();
    }

    // Declared before the tables, so it is destroyed after them and outlives the one that uses it.
    TADOConnection Other;
    TADOTable Mine;
    TADOTable Theirs;
    std::filesystem::path file_;
};

TEST_P(WorkstationsTest, SecondEditOfTheSameFieldFailsAndStaysToRetry)
{
    Mine.Edit();
    Mine.FieldByName("Nome")->SetAsString("Bianchi");
    Mine.Post();

    Theirs.Edit();
    Theirs.FieldByName("Nome")->SetAsString("Verdi");
    try {
        Theirs.Post();
        FAIL() << "the second workstation overwrote the first";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), kChanged);
    }
    EXPECT_EQ(Theirs.State(), TDataSetState::dsEdit) << "the edit stays to retry or cancel";
    EXPECT_EQ(Theirs.FieldByName("Nome")->AsString(), "Verdi");
    EXPECT_EQ(Stored("Nome"), "Bianchi");

    // The order matters: the failed edit is given up first, then the row is read again, so the new
    // edit starts from "Bianchi" and its post finds the row.
    Theirs.Cancel();
    Theirs.Refresh();
    EXPECT_EQ(Theirs.FieldByName("Nome")->AsString(), "Bianchi");
    Theirs.Edit();
    Theirs.FieldByName("Nome")->SetAsString("Verdi");
    Theirs.Post();
    EXPECT_EQ(Stored("Nome"), "Verdi") << "after reading the row again the edit goes through";
}

TEST_P(WorkstationsTest, EditsOfDifferentFieldsBothSucceed)
{
    Mine.Edit();
    Mine.FieldByName("Nome")->SetAsString("Bianchi");
    // This edit starts before the first post, so it still holds "Rossi" as the name. That must
    // neither stop its post nor write the old name back over "Bianchi".
    Theirs.Edit();
    Theirs.FieldByName("Citta")->SetAsString("Torino");
    Mine.Post();
    Theirs.Post();
    EXPECT_EQ(Stored("Nome"), "Bianchi");
    EXPECT_EQ(Stored("Citta"), "Torino");
}

TEST_P(WorkstationsTest, RowIsFoundByItsValuesEvenWhenTheFieldsRoundThem)
{
    // The first round must find the row with the values SQL gave it, such as 0.1 + 0.2; the second
    // must find it with those the first post wrote.
    for (const char* value : {"2,5", "3,75"}) {
        Mine.Edit();
        Mine.FieldByName("Importo")->SetText(value);
        Mine.FieldByName("Peso")->SetText(value);
        Mine.FieldByName("Visto")->SetText("06/03/2024 08:00");
        Mine.Post();
    }
    // 3.75 is exact in binary, so testing a floating-point column for equality is sound here.
    EXPECT_EQ(Count("select count(*) from Persone where Importo = 3.75 and Peso = 3.75"), 1);
}

TEST_P(WorkstationsTest, DeleteOfARowChangedMeanwhileFails)
{
    Mine.Edit();
    Mine.FieldByName("Citta")->SetAsString("Torino");
    Mine.Post();
    // The row still exists but with another city, so the delete must fail instead of removing a
    // change this workstation has not seen.
    EXPECT_THROW(Theirs.Delete(), EDatabaseError);
    EXPECT_EQ(Count("select count(*) from Persone"), 1);
    Theirs.Refresh();
    Theirs.Delete();
    EXPECT_EQ(Count("select count(*) from Persone"), 0);
}

// The second workstation's unit of work as a post makes it: begin, read, write, commit; the error's text, empty when
// it was kept.
std::string WriteInOneUnit(TADOConnection& connection, const std::string& citta)
{
    // The read before the write matters on SQLite: with the write-ahead log, a transaction that
    // has read an older state cannot start writing once another has committed, however long it
    // waits.
    try {
        connection.BeginTrans();
        (void)connection.Query("select Citta from Persone");
        connection.Execute("update Persone set Citta='" + citta + "'");
        connection.CommitTrans();
        return {};
    } catch (const ESqlError& e) {
        // The failure may have come before a transaction began or may have ended it, so the
        // rollback depends on one being open. Afterwards the connection can start another unit, as
        // the lock test does.
        if (connection.InTransaction())
            connection.RollbackTrans();
        return e.what();
    }
}

TEST_P(WorkstationsTest, AWriteWaitsForAnotherWorkstationsUnitOfWork)
{
    Connection.BeginTrans();
    Connection.Execute("update Persone set Nome='Bianchi'");
    // Starts with a text that is not empty, so the check below cannot pass unless the thread
    // stored its result.
    std::string error = "not run";
    std::thread second([&] { error = WriteInOneUnit(Other, "Torino"); });
    // The first unit ends well within the wait of the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Connection.CommitTrans();
    // The thread writes to error by reference, so it may be read only after the join.
    second.join();
    EXPECT_EQ(error, "");
    // Both changes must be there: the second unit came after the first without undoing it.
    EXPECT_EQ(Stored("Nome"), "Bianchi");
    EXPECT_EQ(Stored("Citta"), "Torino");
}

TEST_P(WorkstationsTest, ALockHeldPastTheWaitSaysSoAndSavesNothing)
{
    Connection.BeginTrans();
    Connection.Execute("update Persone set Nome='Bianchi'");
    // Runs on the same thread that holds the lock, so the lock cannot go away during the wait and
    // the call has to give up.
    EXPECT_EQ(WriteInOneUnit(Other, "Torino"), kLockedMessage);
    EXPECT_FALSE(Other.InTransaction());
    Connection.CommitTrans();
    EXPECT_EQ(Stored("Citta"), "Milano");
    // Once the lock is gone the same work goes through.
    EXPECT_EQ(WriteInOneUnit(Other, "Torino"), "");
    EXPECT_EQ(Stored("Citta"), "Torino");
}

INSTANTIATE_TEST_SUITE_P(Db, WorkstationsTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

// A workstation walking a table forward (an export) keeps its read open. With the write-ahead log the archive takes
// at its open, another workstation's post goes through; in the old journal mode (an archive the other could not
// turn over while the read was open) the post waits, then says the other is reading.
TEST(SqliteWorkstationsTest, AReadHoldsUpAPostOnlyWithoutTheWriteAheadLog)
{
    struct Caso {
        const char* Modo;
        // The error expected from the writer, empty when its post goes through.
        std::string Atteso;
    };
    for (const Caso& caso : {Caso{"wal", ""}, Caso{"delete", kReadLockedMessage}}) {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("condavero-lettura-" + std::to_string(getpid()) + "-" + caso.Modo + ".db"))
                                     .string();
        std::ofstream(file).close();
        {
            TADOConnection lettore("Provider=SQLite;Data Source=" + file);
            lettore.Open();
            // Opening by itself turns the write-ahead log on; the mode of the case is set
            // afterwards.
            EXPECT_EQ(lettore.Query("pragma journal_mode").Cells.at(0).ToString(), "wal");
            (void)lettore.Query(std::string("pragma journal_mode=") + caso.Modo);
            lettore.Execute("create table Persone (idPersona integer primary key, Citta text)");
            // With 5000 rows the read is still under way after one Next, and in the old journal
            // mode an unfinished read keeps its lock on the file.
            lettore.Execute("insert into Persone (Citta) with recursive n(i) as (select 1 union all select i+1 from n "
                            "where i<5000) select 'Milano' from n");
            TADOQuery righe;
            righe.SetConnection(&lettore);
            righe.CursorType = TCursorType::ctOpenForwardOnly;
            righe.SetSQL("select idPersona, Citta from Persone");
            righe.Open();
            righe.Next();
            ASSERT_FALSE(righe.Eof());
            // Opened while the read is under way: in the "delete" case an earlier open would have
            // switched the file back to the write-ahead log.
            TADOConnection scrittore("Provider=SQLite;Data Source=" + file);
            scrittore.Open();
            EXPECT_EQ(WriteInOneUnit(scrittore, "Torino"), caso.Atteso) << caso.Modo;
            // Closed before counting, because an open read keeps its connection on the state it
            // began with, and the writer's rows would not show.
            righe.Close();
            EXPECT_EQ(lettore.Query("select count(*) from Persone where Citta='Torino'").Cells.at(0).ToInt64(),
                      caso.Atteso.empty() ? 5000 : 0)
                << caso.Modo;
        }
        // The block above has ended, so both connections are gone. The last two files may not
        // exist, which remove does not treat as an error.
        for (const char* suffisso : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffisso);
    }
}

TEST(SqliteOpenTest, MissingFileIsNotCreated)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path missing = folder / ("condavero-missing-" + std::to_string(getpid()) + ".db");
    TADOConnection connection("Provider=SQLite;Data Source=" + missing.string());
    try {
        connection.Open();
        FAIL() << "a missing archive was opened";
    } catch (const ESqlError& e) {
        EXPECT_EQ(std::string(e.what()), "L'archivio '" + missing.string() + "' non esiste");
    }
    EXPECT_FALSE(connection.Connected());
    // SQLite by default creates a file that is missing, so a mistyped path would otherwise give an
    // empty archive.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // An archive file made empty beforehand opens and takes its tables.
    std::ofstream(missing).close();
    // The same connection object is used again, so the failed open must not have left it unusable.
    connection.Open();
    connection.Execute("create table T (id integer primary key)");
    connection.Execute("insert into T default values");
    EXPECT_EQ(connection.Query("select count(*) from T").Cells.at(0).ToInt64(), 1);
    connection.Close();
    std::filesystem::remove(missing);
}

TEST(SqliteOpenTest, AFullDiskSaysSoAndNamesTheArchive)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("condavero-pieno-" + std::to_string(getpid()) + ".db");
    std::ofstream(file).close();
    TADOConnection connection("Provider=SQLite;Data Source=" + file.string());
    connection.Open();
    connection.Execute("create table T (id integer primary key, testo text)");
    // The file may not grow by one page: SQLite answers as for a full disk.
    connection.Query("pragma max_page_count=" + connection.Query("pragma page_count").Cells.at(0).ToString());
    try {
        // The blob becomes 20000 characters of text, more than SQLite's default page of 4096
        // bytes, so the row needs new pages.
        connection.Execute("insert into T (testo) values (hex(randomblob(10000)))");
        ADD_FAILURE() << "the row went in";
    } catch (const ESqlError& e) {
        EXPECT_EQ(std::string(e.what()), DiskFullMessage("l'archivio " + file.string()));
        // SQLite keeps the primary code in the low byte of an extended one; 13 is its code for a
        // full database or disk.
        EXPECT_EQ(e.NativeError() & 0xFF, 13);
    }
    EXPECT_EQ(connection.Query("select count(*) from T").Cells.at(0).ToInt64(), 0);
    connection.Close();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace db::test
