// The server's journal, its saves and its backups where the disk fails them: a journal that cannot take a record,
// a save that cannot be written, the opening of a journal over an archive as a stop left it, the backups a save
// prunes.
#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "engine/VornFerrolo/archive/FileMark.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace failuretest {

namespace fs = std::filesystem;
using ferrolo::clsJournal;
using remotetest::Bytes;
using remotetest::clsFileLimit;
using remotetest::clsRemote;
using remotetest::clsSyncs;
using vornbase::clsString;

// The answer of a connection's statement: the rows it wrote, or the error.
std::string Executed(clsRemote& remote, const std::string& statement)
{
    try {
        return std::to_string(remote.Client.SqlExecute(clsString::FromStdString(statement)));
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

std::string Insert(clsRemote& remote, int key, const std::string& name)
{
    return Executed(remote, "insert into Persone (idPersona,Nome,Eta) values (" + std::to_string(key) + ",'" + name +
                                "',30)");
}

class RemoteFailure : public remotetest::RemoteFixture {
protected:
    void TearDown() override
    {
        remotetest::syncs = clsSyncs::Taken;
        if (server)
            server->SetConnected(false);
        RemoteFixture::TearDown();
    }
    // The server (or the one given), each write saved and logged, switched on over the archive's file as it is
    // (made from the model when missing), with its journal; `unchanged`: the archive as its file holds it, marked so.
    void StartOver(const std::string& name, bool unchanged = false,
                   std::unique_ptr<remotetest::TFerroloServer> running = nullptr)
    {
        if (!fs::exists(Path(name)))
            fs::copy_file(Path("modello.qfa"), Path(name));
        serverArchive = std::make_unique<remotetest::TFerroloArchive>("server archive");
        serverArchive->BlobFolder = Path("blob");
        serverArchive->SetArchive(Path(name));
        serverArchive->SetConnected(true);
        ASSERT_TRUE(serverArchive->GetConnected());
        if (unchanged)
            serverArchive->Engine().RestoreFileName(serverArchive->Engine().GetFileName(), false);
        server = running ? std::move(running) : std::make_unique<remotetest::TFerroloServer>("server");
        server->Host = "127.0.0.1";
        server->Port = 0;
        server->Folder = folder.string();
        server->LogFile = Path("server.log");
        server->SaveEachWrite = true;
        server->SetFerroloArchive(serverArchive.get());
        server->SetConnected(true);
        ASSERT_TRUE(server->Connected());
        port = server->BoundPort();
    }
    void Stop(clsRemote& remote)
    {
        remote.Client.SetVornTcpClient(nullptr);
        server->SetConnected(false);
        server.reset();
        serverArchive.reset();
    }
    // The names of the persons in the archive's file alone, and after its journal's records.
    std::string Names(const std::string& name, bool replayed)
    {
        fs::copy_file(Path(name), Path("lettura.qfa"), fs::copy_options::overwrite_existing);
        fs::remove(clsJournal::FileOf(Path("lettura.qfa")));
        if (replayed && fs::exists(clsJournal::FileOf(Path(name))))
            fs::copy_file(clsJournal::FileOf(Path(name)), clsJournal::FileOf(Path("lettura.qfa")));
        remotetest::TFerroloArchive fresh("fresh");
        fresh.BlobFolder = Path("blob");
        fresh.SetArchive(Path("lettura.qfa"));
        fresh.SetConnected(true);
        const ferrolo::clsRowSet* persons = fresh.Engine().FindRowSet(clsString("Persone"));
        if (!fresh.GetConnected() || persons == nullptr)
            return "no archive";
        if (replayed && ferrolo::ReplayJournal(fresh) < 0)
            return "journal refused";
        return sqltest::Column(*persons, "Nome");
    }
    // The rows a select counts in the archive's file alone.
    int Counted(const std::string& name, const char* select)
    {
        fs::copy_file(Path(name), Path("lettura.qfa"), fs::copy_options::overwrite_existing);
        fs::remove(clsJournal::FileOf(Path("lettura.qfa")));
        remotetest::TFerroloArchive fresh("fresh");
        fresh.BlobFolder = Path("blob");
        fresh.SetArchive(Path("lettura.qfa"));
        fresh.SetConnected(true);
        if (!fresh.GetConnected())
            return -1;
        fresh.SetUserId(0);
        return fresh.SqlExecuteCount(clsString(select));
    }
    // The owners of sheets 1 and 2 the cells' table of the archive's file names, "1=owner,2=owner".
    std::string SheetOwners(const std::string& name)
    {
        fs::copy_file(Path(name), Path("lettura.qfa"), fs::copy_options::overwrite_existing);
        fs::remove(clsJournal::FileOf(Path("lettura.qfa")));
        remotetest::TFerroloArchive fresh("fresh");
        fresh.BlobFolder = Path("blob");
        fresh.SetArchive(Path("lettura.qfa"));
        fresh.SetConnected(true);
        const ferrolo::clsRowSet* cells = fresh.Engine().FindRowSet(clsString("ZSYST_CELLS"));
        if (!fresh.GetConnected() || cells == nullptr)
            return "no archive";
        const vornbase::clsStrings& properties = cells->TableInfo().Formulas;
        return "1=" + remotetest::T(properties.GetValue(clsString("@Owner.1"))) +
               ",2=" + remotetest::T(properties.GetValue(clsString("@Owner.2")));
    }
    int Records(const std::string& name) const
    {
        return clsJournal::Read(Path(name), [](std::string_view) {});
    }
    // How many lines of the log hold the text.
    int Logged(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    std::vector<std::string> Backups(const std::string& stem) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(stem + ".~", 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A run that journaled some inserts and stopped as a crash leaves it: the next opening replays them, says how many,
// and saves the archive, whose file then holds them with an empty journal. An archive that no record changed is left
// as it is, byte for byte; no save of the journal's keeps a backup.
TEST_F(RemoteFailure, AnOpeningReplaysTheJournalAndLeavesAnArchiveNoRecordChangedAsItWas)
{
    const struct {
        int left;
        const char* names;
    } cases[] = {
        {0, "Rossi,Bianchi,Verdi"},
        {1, "Rossi,Bianchi,Verdi,P4"},
        {2, "Rossi,Bianchi,Verdi,P4,P5"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.left);
        fs::remove(Path("server.qfa"));
        fs::remove(clsJournal::FileOf(Path("server.qfa")));
        StartOver("server.qfa");
        clsRemote writer;
        ASSERT_TRUE(writer.Link(port));
        for (int key = 4; key < 4 + each.left; ++key)
            ASSERT_EQ(Insert(writer, key, "P" + std::to_string(key)), "1");
        EXPECT_EQ(Records("server.qfa"), each.left);
        // What a crash leaves.
        fs::copy_file(Path("server.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")),
                      fs::copy_options::overwrite_existing);
        Stop(writer);
        fs::remove(Path("server.log"));
        const std::string before = Bytes(Path("fermo.qfa"));
        StartOver("fermo.qfa", true);
        server->SetConnected(false);
        EXPECT_EQ(Logged("\tjournal\treplayed\t"), each.left > 0 ? 1 : 0);
        EXPECT_EQ(Logged("\tjournal\treplayed\t" + std::to_string(each.left) + "\r\n"), each.left > 0 ? 1 : 0);
        EXPECT_EQ(Bytes(Path("fermo.qfa")) == before, each.left == 0) << "the archive's file saved\n" << LogText();
        EXPECT_EQ(Records("fermo.qfa"), 0);
        EXPECT_EQ(Names("fermo.qfa", false), each.names);
        EXPECT_EQ(Backups("fermo"), std::vector<std::string>{});
        EXPECT_EQ(Logged("\tdisk\t"), 0);
        server.reset();
        serverArchive.reset();
        fs::remove(Path("fermo.qfa"));
        fs::remove(clsJournal::FileOf(Path("fermo.qfa")));
    }
}

// A record the journal cannot take (the disk full under it) is no write answered done: the write is saved whole
// with the archive, or refused and undone when that cannot be written either; the disk is told failing once, and
// written again once it takes bytes.
TEST_F(RemoteFailure, ARecordTheJournalCannotTakeIsSavedWholeOrRefused)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    const std::string journal = clsJournal::FileOf(Path("server.qfa"));
    const std::string big(std::size_t{1} << 20, 'p');
    std::string answer;
    std::string again;
    {
        const clsFileLimit full(static_cast<rlim_t>(fs::file_size(journal)));
        answer = Insert(writer, 5, big);
        again = Insert(writer, 6, big);
    }
    EXPECT_EQ(answer, "error 3");
    EXPECT_EQ(again, "error 3");
    EXPECT_EQ(Logged("\tdisk\tthe journal could not be written: File too large\twrites are refused until the disk "
                     "takes them again\r\n"),
              1);
    EXPECT_EQ(writer.Client.SqlExecuteCount(clsString("select * from Persone where idPersona >= 5")), 0)
        << "no reader sees a refused insert";
    EXPECT_EQ(Insert(writer, 7, "Gialli"), "1");
    EXPECT_EQ(Logged("\tdisk\twritten again: writes are journaled and saved as before\r\n"), 1);
    EXPECT_EQ(Names("server.qfa", true), "Rossi,Bianchi,Verdi,Neri,Gialli");
    Stop(writer);
    EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri,Gialli");
    EXPECT_EQ(Backups("server"), std::vector<std::string>{}) << "a save of the journal's keeps no backup";
}

// The backups a save leaves beside the archive's file ("name.~release_n") are kept the newest by their time, not by
// their names; the archive's own file, its journal, a folder of such a name and another archive's backups are none.
TEST_F(RemoteFailure, TheNewestBackupsByTheirTimeAreKept)
{
    const fs::path archive = folder / "conti.qfa";
    const struct {
        const char* name;
        int kept;
        // Oldest first.
        std::vector<std::string> backups;
        std::vector<std::string> left;
    } cases[] = {
        {"one past the kept", 2, {"conti.~1_2", "conti.~1_9", "conti.~1_10"}, {"conti.~1_10", "conti.~1_9"}},
        {"as many as kept", 2, {"conti.~1_2", "conti.~1_9"}, {"conti.~1_2", "conti.~1_9"}},
        {"one short of the kept", 3, {"conti.~1_2", "conti.~1_9"}, {"conti.~1_2", "conti.~1_9"}},
        {"the newest named first", 1, {"conti.~1_10", "conti.~1_9", "conti.~1_2"}, {"conti.~1_2"}},
        {"none kept asked", 0, {"conti.~1_2", "conti.~1_9", "conti.~1_10"},
         {"conti.~1_10", "conti.~1_2", "conti.~1_9"}},
    };
    remotetest::TFerroloServer pruning("pruning");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("conti", 0) == 0)
                fs::remove_all(entry.path());
        }
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        std::ofstream(archive) << "archivio";
        std::ofstream(clsJournal::FileOf(archive.string())) << "giornale";
        fs::create_directories(folder / "conti.~0_1");
        std::ofstream(folder / "altroconti.~1_1") << "altro";
        fs::last_write_time(archive, start);
        fs::last_write_time(folder / "conti.~0_1", start);
        int age = 0;
        for (const std::string& name : each.backups) {
            std::ofstream(folder / name) << name;
            fs::last_write_time(folder / name, start + std::chrono::seconds(++age));
        }
        pruning.KeptBackups = each.kept;
        pruning.Lock();
        pruning.PruneBackupsOf(archive.string());
        pruning.UnLock();
        std::vector<std::string> left = each.left;
        left.insert(left.begin(), "conti.~0_1");
        EXPECT_EQ(Backups("conti"), left);
        EXPECT_TRUE(fs::exists(archive));
        EXPECT_TRUE(fs::exists(clsJournal::FileOf(archive.string())));
        EXPECT_TRUE(fs::exists(folder / "altroconti.~1_1"));
    }
}

// A sync of the journal that fails refuses the insert it held: answered with the error code 3, undone for every
// reader and for what a stop leaves, the disk told failing; the next write that reaches the disk says it is written
// again, once, and a later failure is told again.
TEST_F(RemoteFailure, AFailedSyncRefusesItsWriteAndTheDiskIsToldFailingOnce)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    const std::string failing = "\tdisk\tthe journal could not be synced: Input/output error\twrites are refused until "
                                "the disk takes them again\r\n";
    const std::string again = "\tdisk\twritten again: writes are journaled and saved as before\r\n";
    const struct {
        int key;
        bool fails;
        const char* answer;
        int failures;
        int written;
        int undone;
    } steps[] = {
        {5, true, "error 3", 1, 0, 1},
        {6, false, "1", 1, 1, 1},
        {7, false, "1", 1, 1, 1},
        {8, true, "error 3", 2, 1, 2},
        {9, false, "1", 2, 2, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        remotetest::syncs = step.fails ? clsSyncs::WritersFail : clsSyncs::Taken;
        EXPECT_EQ(Insert(writer, step.key, "P" + std::to_string(step.key)), step.answer);
        remotetest::syncs = clsSyncs::Taken;
        EXPECT_EQ(Logged(failing), step.failures) << LogText();
        EXPECT_EQ(Logged(again), step.written);
        EXPECT_EQ(Logged("\tjournal\tundone\t1 writes a failed sync refused\r\n"), step.undone);
        server->Lock();
        const std::uint64_t undone = server->UndoRefusedWrites();
        server->UnLock();
        EXPECT_EQ(undone, static_cast<std::uint64_t>(step.undone));
    }
    EXPECT_EQ(writer.Client.SqlExecuteCount(clsString("select * from Persone where idPersona >= 4")), 4);
    EXPECT_EQ(Names("server.qfa", true), "Rossi,Bianchi,Verdi,Neri,P6,P7,P9");
    Stop(writer);
    EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri,P6,P7,P9");
}

// A save that the disk refuses answers the write that asked for it with the error code 3 and keeps nothing of it,
// held back (an update) or saved under the lock (a table's copy); the disk is told failing, and written again by the
// next write that reaches it.
TEST_F(RemoteFailure, AWriteWhoseSaveFailsIsRefusedAndKeepsNothing)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    const struct {
        const char* name;
        std::function<std::string()> write;
        const char* why;
        std::function<int()> kept;
    } cases[] = {
        {"an update held back", [&] { return Executed(writer, "update Persone set Eta = 99 where idPersona = 1"); },
         "the archive's save could not be written",
         [&] {
             return static_cast<int>(
                 writer.Client.SqlExecuteCount(clsString("select * from Persone where Eta = 99")));
         }},
        {"a table copied under the lock",
         [&] {
             try {
                 return std::string(writer.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true)
                                        ? "true"
                                        : "false");
             } catch (const std::exception& error) {
                 return std::string("error ") + error.what();
             }
         },
         "the archive could not be saved: File too large",
         [&] { return writer.Client.GetTableId(clsString("Copia")) > 0 ? 1 : 0; }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove(Path("server.log"));
        std::string answer;
        {
            // The archive's file cannot be written again; the log's lines, fewer bytes, can.
            const clsFileLimit full(static_cast<rlim_t>(fs::file_size(Path("server.qfa")) - 1));
            answer = each.write();
        }
        EXPECT_EQ(answer, "error 3");
        EXPECT_EQ(Logged(std::string("\tdisk\t") + each.why +
                         "\twrites are refused until the disk takes them again\r\n"),
                  1)
            << LogText();
        EXPECT_EQ(each.kept(), 0);
        EXPECT_EQ(Insert(writer, 5, "Rosa"), "1");
        EXPECT_EQ(Logged("\tdisk\twritten again: writes are journaled and saved as before\r\n"), 1);
        EXPECT_EQ(Names("server.qfa", true), "Rossi,Bianchi,Verdi,Neri,Rosa");
        ASSERT_EQ(Executed(writer, "delete from Persone where idPersona = 5"), "1");
    }
    Stop(writer);
    EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri");
    EXPECT_EQ(Backups("server"), std::vector<std::string>{});
}

// A peer's save of the changes only over the archive's own file leaves a file that loads whole, with every row the
// archive held.
TEST_F(RemoteFailure, APeersSaveOfTheChangesOnlyLeavesAFileThatLoadsWhole)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    ASSERT_EQ(Executed(writer, "update Persone set Nome = 'Rossini' where idPersona = 1"), "1");
    ASSERT_EQ(Insert(writer, 5, "Rosa"), "1");
    EXPECT_TRUE(writer.Client.Save(true));
    EXPECT_EQ(Names("server.qfa", true), "Rossini,Bianchi,Verdi,Neri,Rosa");
    EXPECT_EQ(Names("server.qfa", false), "Rossini,Bianchi,Verdi,Neri,Rosa");
    Stop(writer);
    EXPECT_EQ(Names("server.qfa", true), "Rossini,Bianchi,Verdi,Neri,Rosa");
    // The same save of the archive component over its own file.
    remotetest::TFerroloArchive own("own");
    own.BlobFolder = Path("blob");
    own.SetArchive(Path("server.qfa"));
    own.SetConnected(true);
    ASSERT_TRUE(own.GetConnected());
    ASSERT_EQ(own.SqlExecuteCount(clsString("update Persone set Nome = 'Verdini' where idPersona = 3")), 1);
    EXPECT_TRUE(own.Save(true));
    EXPECT_FALSE(own.GetModified());
    own.SetConnected(false);
    EXPECT_EQ(Names("server.qfa", false), "Rossini,Bianchi,Verdini,Neri,Rosa");
}

// A journal damaged after its first record, replayed up to the damage at the start: where the archive's file cannot
// take the record, or is another save, the journal stays as it is, nothing put aside, and the server stays off; once
// the disk takes it, the record is in the file and the journal put aside whole. A stop before it was put aside
// finds the file holding the record and replays it no second time.
TEST_F(RemoteFailure, ADamagedJournalIsPutAsideOnlyOnceTheFileHoldsWhatItReplayed)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    ASSERT_EQ(Insert(writer, 5, "Rosa"), "1");
    fs::copy_file(Path("server.qfa"), Path("fermo.qfa"));
    const std::string journal = clsJournal::FileOf(Path("fermo.qfa"));
    fs::copy_file(clsJournal::FileOf(Path("server.qfa")), journal);
    Stop(writer);
    // The last record's last byte changed.
    std::string bytes = Bytes(journal);
    const std::size_t last = bytes.find_last_not_of('\0');
    ASSERT_NE(last, std::string::npos);
    bytes[last] = static_cast<char>(bytes[last] ^ 0x20);
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << bytes;
    const std::string file = Bytes(Path("fermo.qfa"));
    const auto aside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fermo.qfa.giornale.", 0) == 0)
                names.push_back(name);
        }
        return names;
    };
    // Another save of the model: not the save the journal follows.
    fs::copy_file(Path("modello.qfa"), Path("altro.qfa"));
    {
        remotetest::TFerroloArchive other("other");
        other.BlobFolder = Path("blob");
        other.SetArchive(Path("altro.qfa"));
        other.SetConnected(true);
        ASSERT_TRUE(other.GetConnected());
        vornbase::clsString build;
        ASSERT_EQ(other.Engine().Save(clsString::FromStdString(Path("altro.qfa")), other.Engine().GetUserRelease(build),
                                      other.Key, false, false, false, clsString()),
                  1);
    }
    enum class clsStart { Full, AnotherSave, Taken, Again };
    for (const clsStart start : {clsStart::Full, clsStart::AnotherSave, clsStart::Taken, clsStart::Again}) {
        SCOPED_TRACE(static_cast<int>(start));
        const bool full = start == clsStart::Full;
        const bool taken = start == clsStart::Taken || start == clsStart::Again;
        fs::remove(Path("server.log"));
        if (start == clsStart::Again) {
            ASSERT_EQ(aside().size(), 1u);
            fs::rename(folder / aside().front(), journal);
        }
        if (start == clsStart::AnotherSave)
            fs::copy_file(Path("altro.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        serverArchive = std::make_unique<remotetest::TFerroloArchive>("server archive");
        serverArchive->BlobFolder = Path("blob");
        serverArchive->SetArchive(Path("fermo.qfa"));
        serverArchive->SetConnected(true);
        ASSERT_TRUE(serverArchive->GetConnected());
        server = std::make_unique<remotetest::TFerroloServer>("server");
        server->Host = "127.0.0.1";
        server->Port = 0;
        server->LogFile = Path("server.log");
        server->SaveEachWrite = true;
        server->ReplayBeforeDamage = true;
        server->SetFerroloArchive(serverArchive.get());
        {
            std::optional<clsFileLimit> limit;
            // The archive's file cannot be written again; the log's lines, fewer bytes, can.
            if (full)
                limit.emplace(static_cast<rlim_t>(file.size() - 1));
            server->SetConnected(true);
        }
        EXPECT_EQ(server->Connected(), taken);
        EXPECT_EQ(Logged("\tjournal\tnot replayed: the archive could not be saved\r\n"), full ? 1 : 0);
        EXPECT_EQ(Logged("\tjournal\tnot replayed\t" + journal + "\t" + Path("fermo.qfa") +
                         "\tthe archive's file is another save, or which of its records that file holds cannot be "
                         "told; the journal is left as it is\r\n"),
                  start == clsStart::AnotherSave ? 1 : 0);
        if (!taken) {
            EXPECT_EQ(Bytes(journal), bytes) << "the journal left as it was";
            EXPECT_EQ(Bytes(Path("fermo.qfa")), full ? file : Bytes(Path("altro.qfa")));
            EXPECT_EQ(aside(), std::vector<std::string>{});
        } else {
            ASSERT_EQ(aside().size(), 1u);
            const bool again = start == clsStart::Again;
            EXPECT_EQ(Logged("\tjournal\tput aside\t" + (folder / aside().front()).string() +
                             "\treplayed before the damage " + (again ? "0" : "1") +
                             ", whole after it left there 0, in the archive's file already " + (again ? "1" : "0") +
                             "\r\n"),
                      1);
            EXPECT_EQ(Names("fermo.qfa", false), "Rossi,Bianchi,Verdi,Neri");
            EXPECT_EQ(Records("fermo.qfa"), 0);
        }
        server->SetConnected(false);
        server.reset();
        serverArchive.reset();
        if (start == clsStart::AnotherSave)
            std::ofstream(Path("fermo.qfa"), std::ios::binary | std::ios::trunc) << file;
    }
}

// An opening that replays the journal's records and cannot save them keeps them in the journal, says so, and the
// next write saves the archive whole, the replayed records with it.
TEST_F(RemoteFailure, AnOpeningThatCannotSaveWhatItReplayedHasTheNextWriteSaveItWhole)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    fs::copy_file(Path("server.qfa"), Path("fermo.qfa"));
    fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")));
    Stop(writer);
    fs::remove(Path("server.log"));
    {
        // The archive's file cannot be written again; the log's lines, fewer bytes, can.
        const clsFileLimit full(static_cast<rlim_t>(fs::file_size(Path("fermo.qfa")) - 1));
        StartOver("fermo.qfa");
    }
    EXPECT_EQ(Logged("\tjournal\treplayed\t1\r\n"), 1);
    EXPECT_EQ(Logged("\tjournal\tnot folded: the archive could not be saved\r\n"), 1);
    EXPECT_EQ(Names("fermo.qfa", false), "Rossi,Bianchi,Verdi");
    EXPECT_EQ(Names("fermo.qfa", true), "Rossi,Bianchi,Verdi,Neri");
    clsRemote next;
    ASSERT_TRUE(next.Link(port));
    // A read sees the replayed record and saves nothing: the save still owed waits for a write.
    EXPECT_EQ(next.Client.SqlExecuteCount(clsString("select * from Persone")), 4);
    EXPECT_EQ(Names("fermo.qfa", false), "Rossi,Bianchi,Verdi");
    EXPECT_EQ(Records("fermo.qfa"), 1);
    ASSERT_EQ(Insert(next, 5, "Rosa"), "1");
    EXPECT_EQ(Names("fermo.qfa", false), "Rossi,Bianchi,Verdi,Neri,Rosa") << "the archive saved whole";
    EXPECT_EQ(Records("fermo.qfa"), 0);
    Stop(next);
    EXPECT_EQ(Names("fermo.qfa", true), "Rossi,Bianchi,Verdi,Neri,Rosa");
}

// A peer's AutoSave writes a changed archive, beside the requests, and answers true, no journal started; an unchanged
// one is left as it is and answered false.
TEST_F(RemoteFailure, AnAutoSaveWritesAChangedArchiveOnly)
{
    StartServer();
    server->LogFile = Path("server.log");
    serverArchive->AutoSave = true;
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    EXPECT_TRUE(writer.Client.TestForSave());
    EXPECT_FALSE(fs::exists(clsJournal::FileOf(Path("server.qfa")))) << "a server that journals nothing";
    EXPECT_EQ(Logged("\tdisk\t"), 0) << LogText();
    EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri");
    const std::string saved = Bytes(Path("server.qfa"));
    EXPECT_FALSE(writer.Client.TestForSave());
    EXPECT_EQ(Bytes(Path("server.qfa")), saved);
    writer.Client.SetVornTcpClient(nullptr);
}

// A journal that cannot start again after a save (the disk full under it) follows nothing: the write that saved, or a
// peer's save written beside the requests, is answered done, the disk told failing, and the next write saves the
// archive whole and starts the journal again.
TEST_F(RemoteFailure, AJournalThatCannotStartAgainFollowsNothingUntilTheNextSave)
{
    const std::pair<const char*, std::function<bool(clsRemote&)>> saves[] = {
        {"a table copied", [](clsRemote& writer) {
             return writer.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true);
         }},
        {"a peer's save", [](clsRemote& writer) { return writer.Client.Save(false); }},
    };
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        fs::remove(Path("server.qfa"));
        fs::remove(clsJournal::FileOf(Path("server.qfa")));
        StartOver("server.qfa");
        clsRemote writer;
        ASSERT_TRUE(writer.Link(port));
        ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
        fs::remove(Path("server.log"));
        bool saved = false;
        {
            // The archive's file fits; the journal's zeros ahead of its records do not.
            const clsFileLimit full(
                std::max<rlim_t>(static_cast<rlim_t>(fs::file_size(Path("server.qfa")) * 4), 65536));
            saved = save(writer);
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(Logged("\tdisk\tthe journal could not be started again: File too large\twrites are refused until "
                         "the disk takes them again\r\n"),
                  1)
            << LogText();
        EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri") << "the save in place";
        EXPECT_EQ(Insert(writer, 5, "Rosa"), "1");
        EXPECT_EQ(Logged("\tdisk\twritten again: writes are journaled and saved as before\r\n"), 1);
        EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri,Rosa") << "the archive saved whole";
        EXPECT_EQ(Records("server.qfa"), 0);
        EXPECT_EQ(Insert(writer, 6, "Gialli"), "1");
        EXPECT_EQ(Records("server.qfa"), 1);
        Stop(writer);
        EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri,Rosa,Gialli");
    }
}

// An opening of an unchanged archive marks its next save as holding the journal's records: after a peer's save and a
// stop as a crash leaves it, the journal starts again, nothing replayed twice.
TEST_F(RemoteFailure, ASaveAfterAnOpeningOfAnUnchangedArchiveHoldsTheJournalsRecords)
{
    StartOver("server.qfa", true);
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    EXPECT_TRUE(writer.Client.Save(true));
    fs::copy_file(Path("server.qfa"), Path("fermo.qfa"));
    fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")));
    Stop(writer);
    fs::remove(Path("server.log"));
    StartOver("fermo.qfa");
    EXPECT_EQ(Logged("\tjournal\trefused\t"), 0) << LogText();
    EXPECT_EQ(Names("fermo.qfa", true), "Rossi,Bianchi,Verdi,Neri");
}

// A server switched on over an archive's file as it is, nothing written, leaves the file as it was, byte for byte,
// with no backup kept, at its start and at its stop.
TEST_F(RemoteFailure, AServerOverAnArchiveNothingChangedLeavesItsFileAsItWas)
{
    fs::copy_file(Path("modello.qfa"), Path("server.qfa"));
    const std::string before = Bytes(Path("server.qfa"));
    StartOver("server.qfa");
    EXPECT_FALSE(serverArchive->GetModified());
    EXPECT_TRUE(Bytes(Path("server.qfa")) == before) << "the archive's file saved at the start\n" << LogText();
    server->SetConnected(false);
    EXPECT_TRUE(Bytes(Path("server.qfa")) == before) << "the archive's file saved at the stop\n" << LogText();
    EXPECT_EQ(Backups("server"), std::vector<std::string>{});
    EXPECT_EQ(Logged("\tdisk\t"), 0);
}

// A save written beside the requests goes in place only once the journal holds its note of where the save's records
// end: a note the journal cannot take (a write beside the save reached past the zeros the journal keeps ahead, and the
// disk is full) has the save run under the lock, which the full disk refuses too. The save is answered false, the
// file and the journal are as they were, and what a stop leaves holds every write; the next save goes in place.
TEST_F(RemoteFailure, ASaveWhoseNoteTheJournalCannotTakeIsNotPlaced)
{
    clsRemote saver;
    clsRemote other;
    const std::string journal = clsJournal::FileOf(Path("server.qfa"));
    // One record longer than the zeros the journal keeps ahead: the next append writes more of them first.
    const std::string big(std::size_t{1} << 20, 'p');
    std::optional<clsFileLimit> full;
    auto beside = std::make_unique<remotetest::clsWriteBeside>(folder, [&] {
        const bool taken = Insert(other, 4, big) == "1";
        full.emplace(static_cast<rlim_t>(fs::file_size(journal)));
        return taken;
    });
    const remotetest::clsWriteBeside& writing = *beside;
    StartOver("server.qfa", false, std::move(beside));
    ASSERT_TRUE(saver.Link(port));
    ASSERT_TRUE(other.Link(port));
    const std::string file = Bytes(Path("server.qfa"));
    const bool saved = saver.Client.Save(false);
    full.reset();
    EXPECT_TRUE(writing.Answered());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Bytes(Path("server.qfa")) == file) << "the save placed without its note";
    EXPECT_EQ(Records("server.qfa"), 1);
    const std::string all = "Rossi,Bianchi,Verdi," + big;
    EXPECT_TRUE(Names("server.qfa", true) == all) << "what a stop leaves";
    EXPECT_TRUE(saver.Client.Save(false));
    EXPECT_EQ(Records("server.qfa"), 0);
    EXPECT_TRUE(Names("server.qfa", false) == all);
    other.Client.SetVornTcpClient(nullptr);
    Stop(saver);
    EXPECT_TRUE(Names("server.qfa", false) == all);
}

// A save that runs under the lock (each write saved, a change of the host's own to the cells not in the journal), a
// peer's or the one AutoSave asks for, writes every account's sheets as memory holds them, with their owners, whoever
// asks, and keeps as few backups as one written beside.
TEST_F(RemoteFailure, ASaveRunUnderTheLockHoldsEveryAccountsSheetsAndKeepsFewBackups)
{
    StartOver("server.qfa");
    for (const char* name : {"alice", "bob"})
        remotetest::SetQuickUser(*server, name, "parola");
    server->KeptBackups = 1;
    server->Lock();
    serverArchive->BackupOnSaving = true;
    serverArchive->AutoSave = true;
    serverArchive->SetUserId(0);
    for (const char* sheet : {"1", "2"})
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    server->UnLock();
    clsRemote alice;
    clsRemote bob;
    for (auto [remote, name] : {std::pair{&alice, "alice"}, std::pair{&bob, "bob"}})
        ASSERT_TRUE(remote->Client.ImpostaClient(&remote->Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                                 clsString("parola")));
    ASSERT_EQ(alice.Client.FillSheet(1, 2, 3), 6);
    ASSERT_EQ(bob.Client.FillSheet(2, 2, 2), 4);
    const std::pair<const char*, std::function<bool()>> saves[] = {
        {"a peer's save", [&] { return bob.Client.Save(false); }},
        {"AutoSave's", [&] { return bob.Client.TestForSave(); }},
        {"a peer's save again", [&] { return alice.Client.Save(false); }},
    };
    int written = 0;
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        // Each save's own values, in both sheets: the file holds what this save wrote.
        const std::string value = "'v" + std::to_string(++written) + "'";
        server->Lock();
        serverArchive->SetUserId(0);
        const int changed =
            serverArchive->SqlExecuteCount(clsString::FromStdString("update ZSYST_CELLS set Value=" + value));
        server->UnLock();
        ASSERT_EQ(changed, 10);
        ASSERT_TRUE(save());
        const std::string cells = "select * from ZSYST_CELLS where Value=" + value + " and idSheet = ";
        EXPECT_EQ(Counted("server.qfa", (cells + "1").c_str()), 6);
        EXPECT_EQ(Counted("server.qfa", (cells + "2").c_str()), 4);
        EXPECT_EQ(SheetOwners("server.qfa"), "1=alice,2=bob") << "each sheet's owner in the file";
        EXPECT_EQ(Backups("server").size(), 1u);
    }
    alice.Client.SetVornTcpClient(nullptr);
    Stop(bob);
}

// A stop whose save the disk refuses (full under the archive's file) is told in the log and leaves the file and the
// journal as they were: the next opening replays every acknowledged write and saves them.
TEST_F(RemoteFailure, AStopThatCannotSaveLeavesTheJournalToTheNextOpening)
{
    StartOver("server.qfa");
    clsRemote writer;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_EQ(Insert(writer, 4, "Neri"), "1");
    ASSERT_EQ(Insert(writer, 5, "Rosa"), "1");
    const std::string file = Bytes(Path("server.qfa"));
    writer.Client.SetVornTcpClient(nullptr);
    fs::remove(Path("server.log"));
    {
        const clsFileLimit full(static_cast<rlim_t>(fs::file_size(Path("server.qfa"))));
        server->SetConnected(false);
    }
    EXPECT_EQ(Logged("\tjournal\tnot folded: the archive could not be saved\r\n"), 1) << LogText();
    EXPECT_EQ(Logged("\tdisk\tthe archive could not be saved: File too large\t"), 1);
    EXPECT_TRUE(Bytes(Path("server.qfa")) == file) << "the archive's file written at the stop";
    EXPECT_EQ(Records("server.qfa"), 2);
    server.reset();
    serverArchive.reset();
    fs::remove(Path("server.log"));
    StartOver("server.qfa");
    EXPECT_EQ(Logged("\tjournal\treplayed\t2\r\n"), 1) << LogText();
    EXPECT_EQ(Records("server.qfa"), 0);
    EXPECT_EQ(Names("server.qfa", false), "Rossi,Bianchi,Verdi,Neri,Rosa");
}

}  // namespace failuretest
