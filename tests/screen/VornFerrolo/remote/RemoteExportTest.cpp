#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace remotetest {
namespace {

// The server with the users anna and bruno, its exports in a folder of their own ("uscite"), its log in "server.log".
class RemoteExports : public RemoteFixture {
protected:
    void SetUp() override
    {
        RemoteFixture::SetUp();
        StartServer();
        out = folder / "uscite";
        fs::create_directories(out);
        server->Folder = out.string();
        server->LogFile = Path("server.log");
        SetQuickUser(*server, "anna", "primavera");
        ASSERT_TRUE(anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                              clsString("primavera")));
    }
    void TearDown() override
    {
        anna.Client.SetVornTcpClient(nullptr);
        RemoteFixture::TearDown();
    }
    // "" when the call answered true; the error it raised, or "false".
    static std::string Answer(const std::function<bool()>& call)
    {
        try {
            return call() ? std::string() : std::string("false");
        } catch (const std::exception& failure) {
            return failure.what();
        }
    }
    std::string Exported(const char* name, const char* tables)
    {
        return Answer([&] { return anna.Client.ExportArchive(name, tables); });
    }
    std::string Text(int query, const char* name)
    {
        return Answer([&] { return anna.Client.SqlSaveToTxt(query, clsString(name), true, 0, false, {}, true); });
    }
    std::int64_t Bytes(const std::string& name) const
    {
        std::error_code error;
        const auto size = fs::file_size(out / name, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(out / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The folder's files, by name.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The numbered copies beside the file, by name.
    std::vector<std::string> CopiesOf(const std::string& stem) const
    {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.starts_with(stem + ".~"))
                names.push_back(name);
        return names;
    }
    std::int64_t ArchiveFileBytes() const { return static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))); }
    // The persons' names and the houses' streets an exported archive holds, "-" for a table it does not hold.
    std::string Held(const std::string& name) const
    {
        TFerroloArchive exported("esportato");
        exported.BlobFolder = Path("blob");
        exported.SetArchive((out / name).string());
        exported.SetConnected(true);
        if (!exported.GetConnected())
            return "no archive";
        exported.SetUserId(0);
        std::string text;
        for (const auto& [table, column] : {std::pair{"Persone", "Nome"}, std::pair{"Case", "Via"}}) {
            const ferrolo::clsRowSet* rows = exported.Engine().FindRowSet(clsString(table));
            text += (text.empty() ? "" : "/") + (rows != nullptr ? sqltest::Column(*rows, column) : std::string("-"));
        }
        exported.SetConnected(false);
        return text;
    }

    fs::path out;
    clsRemote anna;
};

// An archive's export needs the room of a whole archive, the account's and the folder's: at exactly that room it goes
// in, a byte short of it it is refused and writes nothing.
TEST_F(RemoteExports, AnArchivesExportGoesInAtExactlyTheRoomOfAWholeArchive)
{
    const std::int64_t archive = ArchiveFileBytes();
    const struct {
        const char* name;
        std::int64_t user;
        std::int64_t folder;
        const char* answer;
        const char* logged;
    } cases[] = {
        {"a byte short of the account's bytes", archive - 1, archive, "5", "over limit\tMaxUserExportBytes\tanna\t"},
        {"a byte short of the folder's bytes", archive, archive - 1, "5", "over limit\tMaxExportBytes\tanna\t"},
        {"at both", archive, archive, "", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server->UserBounds.ExportBytes = each.user;
        server->ServerBounds.ExportBytes = each.folder;
        EXPECT_EQ(Exported("p.qfa", "Persone"), each.answer);
        EXPECT_EQ(Files(), std::vector<std::string>(*each.answer == 0 ? 1 : 0, "p.qfa"));
        if (each.logged != nullptr) {
            EXPECT_NE(LogText().find(each.logged), std::string::npos) << each.logged;
        }
    }
}

// A text a query writes needs the room of its own bytes, not of a whole archive, and counts as one of the account's
// exports: with the account's bytes a byte short of the archive's file it goes in, again under its name too; a new
// one past the account's count is refused.
TEST_F(RemoteExports, ATextNeedsRoomForItselfAndCountsAsAnExport)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    server->UserBounds.ExportBytes = ArchiveFileBytes() - 1;
    server->UserBounds.Exports = 1;
    EXPECT_EQ(Text(query, "a.txt"), "");
    const std::string text = Read("a.txt");
    for (const char* name : {"Nome", "Rossi", "Bianchi", "Verdi"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(Text(query, "a.txt"), "") << "the same text again";
    EXPECT_EQ(Text(query, "b.txt"), "5") << "one past the account's count";
    EXPECT_EQ(Files(), std::vector<std::string>{"a.txt"});
    EXPECT_NE(LogText().find("over limit\tMaxUserExports\tanna\t"), std::string::npos);
}

// A text written where an archive's export was, its numbered copies left beside it, keeps no copy and prunes none
// of them: the account's bytes count the text with every one, at exactly those bytes it goes in, a byte short it is
// refused and writes nothing.
TEST_F(RemoteExports, ATextBesideAnExportsCopiesCountsEveryOneAndPrunesNone)
{
    serverArchive->BackupOnSaving = true;
    for (int time = 0; time < 3; ++time)
        ASSERT_EQ(Exported("x.qfa", time == 1 ? "" : "Persone"), "");
    const std::vector<std::string> copies = CopiesOf("x");
    ASSERT_EQ(copies.size(), 2u);
    fs::remove(out / "x.qfa");
    std::int64_t held = 0;
    for (const std::string& copy : copies)
        held += Bytes(copy);
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_EQ(Text(query, "misura.txt"), "");
    const std::int64_t text = Bytes("misura.txt");
    ASSERT_GT(text, 0);
    fs::remove(out / "misura.txt");
    server->KeptBackups = 1;
    server->UserBounds.ExportBytes = held + text - 1;
    EXPECT_EQ(Text(query, "x.qfa"), "5") << "a byte short of the text and every copy";
    EXPECT_EQ(Bytes("x.qfa"), -1);
    server->UserBounds.ExportBytes = held + text;
    EXPECT_EQ(Text(query, "x.qfa"), "") << "at the text and every copy";
    EXPECT_EQ(Bytes("x.qfa"), text);
    EXPECT_EQ(CopiesOf("x"), copies) << "a text prunes no copy and makes none";
}

// The tables an export's list names are exported whole, however the list spaces them and in any order; a list with
// no name exports them all, one that names the linked databases' table alone is refused and writes nothing.
TEST_F(RemoteExports, AnExportWritesEveryTableItsListNames)
{
    server->Lock();
    serverArchive->SetUserId(0);
    sqltest::AddTable(serverArchive->Engine(), "Case", "idCasa,Via", "LT", {"1|Roma", "2|Milano"}, 0);
    server->UnLock();
    const std::string both = "Rossi,Bianchi,Verdi/Roma,Milano";
    const struct {
        const char* tables;
        const char* answer;
        std::string held;
    } cases[] = {
        {"Persone,Case", "", both},        {"Case,Persone", "", both},   {" Persone , Case ", "", both},
        {"Persone,,Case,", "", both},      {"Case", "", "-/Roma,Milano"}, {"zsysodbc,Case", "", "-/Roma,Milano"},
        {"Persone,ZSYSODBC", "", "Rossi,Bianchi,Verdi/-"}, {"", "", both}, {" , ", "", both},
        {"ZSYSODBC", "4", ""},
    };
    int made = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string("'") + each.tables + "'");
        const std::string name = "e" + std::to_string(++made) + ".qfa";
        EXPECT_EQ(Exported(name.c_str(), each.tables), each.answer);
        if (each.held.empty())
            EXPECT_EQ(Bytes(name), -1);
        else
            EXPECT_EQ(Held(name), each.held);
    }
}

// While it stands, every sync of the disk fails, or every sync of a folder.
class clsFailingSyncs {
public:
    explicit clsFailingSyncs(clsSyncs how) { syncs = how; }
    ~clsFailingSyncs() { syncs = clsSyncs::Taken; }
    clsFailingSyncs(const clsFailingSyncs&) = delete;
    clsFailingSyncs& operator=(const clsFailingSyncs&) = delete;
};

// An export the disk does not take whole is not put in place: the answer is a failure, the file it would replace
// stays as it was, nothing is left beside it and nothing is counted for the account: a new export goes in at the
// account's count of one. So when its file's sync fails, when the save of the archive its request owes fails after
// it, and when its target is a folder it cannot be renamed over.
TEST_F(RemoteExports, AnExportTheDiskDoesNotTakeLeavesItsTargetAsItWasAndCountsNothing)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    server->UserBounds.Exports = 1;
    enum class clsFails { Syncs, Save, Folder };
    const struct {
        const char* name;
        clsFails fails;
        bool archive;
        const char* answer;
        const char* logged;
    } cases[] = {
        {"a text whose sync fails", clsFails::Syncs, false, "3", nullptr},
        {"an archive whose sync fails", clsFails::Syncs, true, "false", nullptr},
        {"a text whose request's save fails", clsFails::Save, false, "3", "disk\tthe archive could not be saved: "},
        {"a text over a folder", clsFails::Folder, false, "3", "export\tnot put in place\t"},
        {"an archive over a folder", clsFails::Folder, true, "3", "export\tnot put in place\t"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        for (const std::string& name : Files())
            fs::remove_all(out / name);
        const std::string target = each.archive ? "x.qfa" : "x.txt";
        if (each.fails == clsFails::Folder)
            fs::create_directories(out / target / "dentro");
        else
            std::ofstream(out / target) << "prima";
        std::string answer;
        if (each.fails == clsFails::Syncs) {
            // The text's writer syncs it; the server's own sync of it fails, or every sync of the archive's.
            const clsFailingSyncs failing(each.archive ? clsSyncs::AllFail : clsSyncs::ReadersFail);
            answer = each.archive ? Exported(target.c_str(), "Persone") : Text(query, target.c_str());
        } else if (each.fails == clsFails::Save) {
            // The archive changed and not saved: the request saves it whole, past what the disk takes.
            server->SaveEachWrite = true;
            server->Lock();
            serverArchive->Engine().SetModified();
            server->UnLock();
            const clsFileLimit full(static_cast<rlim_t>(ArchiveFileBytes() / 2));
            answer = Text(query, target.c_str());
        } else {
            answer = each.archive ? Exported(target.c_str(), "Persone") : Text(query, target.c_str());
        }
        server->SaveEachWrite = false;
        EXPECT_EQ(answer, each.answer);
        EXPECT_EQ(Files(), std::vector<std::string>{target}) << "nothing beside it";
        if (each.fails == clsFails::Folder)
            EXPECT_TRUE(fs::is_directory(out / target));
        else
            EXPECT_EQ(Read(target), "prima");
        if (each.logged != nullptr) {
            const std::string line =
                each.logged + (each.fails == clsFails::Folder ? (out / target).string() + "\r\n" : std::string());
            EXPECT_NE(LogText().find(line), std::string::npos) << line;
        }
        EXPECT_EQ(Text(query, "nuovo.txt"), "") << "the failed export counted for nothing";
        EXPECT_NE(Read("nuovo.txt").find("Verdi"), std::string::npos);
    }
}

// A text put in place in a folder whose sync fails is answered as failed, and stays there, counted for its account.
TEST_F(RemoteExports, ATextInPlaceInAFolderNotFlushedIsAnsweredFailedAndStaysCounted)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    std::ofstream(out / "x.txt") << "prima";
    server->UserBounds.Exports = 1;
    {
        const clsFailingSyncs failing(clsSyncs::FoldersFail);
        EXPECT_EQ(Text(query, "x.txt"), "3");
    }
    EXPECT_NE(Read("x.txt").find("Verdi"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{"x.txt"});
    EXPECT_NE(LogText().find("export\tin place, its folder not flushed\t" + (out / "x.txt").string()),
              std::string::npos);
    EXPECT_EQ(Text(query, "nuovo.txt"), "5") << "the text in place counted";
    EXPECT_EQ(Text(query, "x.txt"), "") << "over it again";
}

// An archive's export over the account's own file needs, before it writes, the room of a whole archive beside that
// file and every numbered copy of it, though a save would prune some: a byte short of them it is refused and changes
// nothing; at them it goes in and keeps as many copies as a save keeps.
TEST_F(RemoteExports, AnExportOverItsOwnFileNeedsRoomBesideEveryCopyBeforeWriting)
{
    serverArchive->BackupOnSaving = true;
    for (int time = 0; time < 4; ++time)
        ASSERT_EQ(Exported("x.qfa", "Persone"), "");
    const std::vector<std::string> copies = CopiesOf("x");
    ASSERT_EQ(copies.size(), 3u);
    std::int64_t held = Bytes("x.qfa");
    for (const std::string& copy : copies)
        held += Bytes(copy);
    server->KeptBackups = 1;
    server->UserBounds.ExportBytes = held + ArchiveFileBytes() - 1;
    EXPECT_EQ(Exported("x.qfa", "Persone"), "5") << "a byte short";
    EXPECT_EQ(CopiesOf("x"), copies);
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\tanna\t"), std::string::npos);
    server->UserBounds.ExportBytes = held + ArchiveFileBytes();
    EXPECT_EQ(Exported("x.qfa", "Persone"), "") << "at them";
    EXPECT_EQ(CopiesOf("x").size(), 1u);
    EXPECT_EQ(Held("x.qfa"), "Rossi,Bianchi,Verdi/-");
}

// The working folder, until it goes.
class clsWorkingIn {
public:
    explicit clsWorkingIn(const fs::path& folder) : was_(fs::current_path()) { fs::current_path(folder); }
    ~clsWorkingIn() { fs::current_path(was_); }
    clsWorkingIn(const clsWorkingIn&) = delete;
    clsWorkingIn& operator=(const clsWorkingIn&) = delete;

private:
    fs::path was_;
};

// An archive's numbered backups are pruned to the newest however its file is named: bare in the working folder,
// through ".", with its folder, with two dots, without an extension; those of another name stay.
TEST_F(RemoteExports, BackupsArePrunedToTheNewestHoweverTheArchivesFileIsNamed)
{
    const clsWorkingIn working(out);
    const struct {
        std::string file;
        std::string stem;
    } cases[] = {
        {"conti.qfa", "conti"},       {"./conti.qfa", "conti"}, {(out / "conti.qfa").string(), "conti"},
        {"conti.2026.qfa", "conti.2026"}, {"conti", "conti"},
    };
    server->KeptBackups = 2;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        for (const std::string& name : Files())
            fs::remove_all(out / name);
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        std::ofstream(out / fs::path(each.file).filename()) << "archivio";
        std::ofstream(out / "altro.~1_1") << "altro";
        for (int age = 1; age <= 4; ++age) {
            const std::string name = each.stem + ".~1_" + std::to_string(age);
            std::ofstream(out / name) << name;
            fs::last_write_time(out / name, start + std::chrono::seconds(age));
        }
        server->Lock();
        server->PruneBackupsOf(each.file);
        server->UnLock();
        EXPECT_EQ(CopiesOf(each.stem), (std::vector<std::string>{each.stem + ".~1_3", each.stem + ".~1_4"}));
        EXPECT_EQ(Bytes("altro.~1_1"), 5);
        EXPECT_EQ(Bytes(fs::path(each.file).filename().string()), 8);
    }
}

// Two accounts write a text to the same file, the second while the first's lies written beside it: the second
// leaves the first's file alone, both are answered done, and the file holds the first's, put in place last.
TEST_F(RemoteExports, ATextToTheSameFileWhileAnothersLiesBesideLeavesThatOneAlone)
{
    anna.Client.SetVornTcpClient(nullptr);
    server.reset();
    clsRemote bruno;
    int brunos = -1;
    auto made = std::make_unique<clsWriteBeside>(out, [&] {
        return bruno.Client.SqlSaveToTxt(brunos, clsString("t.qfa.txt"), true, 0, false, {}, true);
    });
    const clsWriteBeside& running = *made;
    server = std::move(made);
    server->Host = "127.0.0.1";
    server->Port = 0;
    server->Folder = out.string();
    server->LogFile = Path("server.log");
    server->SetFerroloArchive(serverArchive.get());
    server->SetConnected(true);
    ASSERT_TRUE(server->Connected());
    port = server->BoundPort();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "bruno", "estate");
    ASSERT_TRUE(anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                          clsString("primavera")));
    ASSERT_TRUE(bruno.Client.ImpostaClient(&bruno.Tcp, clsString("127.0.0.1:") + port, clsString("bruno"),
                                           clsString("estate")));
    const int annas = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    brunos = bruno.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    ASSERT_GE(annas, 0);
    ASSERT_GE(brunos, 0);
    EXPECT_EQ(Text(annas, "t.qfa.txt"), "");
    EXPECT_TRUE(running.Answered()) << "bruno's text";
    EXPECT_NE(Read("t.qfa.txt").find("Verdi"), std::string::npos) << "anna's text, put in place last";
    EXPECT_EQ(Files(), std::vector<std::string>{"t.qfa.txt"});
    bruno.Client.SetVornTcpClient(nullptr);
}

// A text refused for the account's bytes once written, over a file that is not the account's, leaves that file as it
// was and not the account's: with the bytes back, a new text goes in at the account's count of one.
TEST_F(RemoteExports, ATextRefusedOverAnotherFileLeavesItNotTheAccounts)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    std::ofstream(out / "altrui.txt") << "prima";
    server->UserBounds.Exports = 1;
    server->UserBounds.ExportBytes = 20;
    EXPECT_EQ(Text(query, "altrui.txt"), "5") << "the three persons' text past twenty bytes";
    EXPECT_EQ(Read("altrui.txt"), "prima");
    EXPECT_EQ(Files(), std::vector<std::string>{"altrui.txt"});
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\tanna\t127.0.0.1:" + std::to_string(anna.Tcp.BoundPort()) +
                             "\t185\r\n"),
              std::string::npos)
        << LogText();
    server->UserBounds.ExportBytes = 1 << 20;
    EXPECT_EQ(Text(query, "nuovo.txt"), "");
    EXPECT_EQ(Text(query, "altro.txt"), "5") << "one past the count";
}

// A text its command answers as failed writes nothing: the file there stays as it was and is not the account's, and
// nothing is counted: a new text goes in at the account's count of one.
TEST_F(RemoteExports, ATextAnsweredFailedLeavesTheFileThereNotTheAccounts)
{
    std::ofstream(out / "altrui.txt") << "prima";
    server->UserBounds.Exports = 1;
    EXPECT_EQ(Text(9999, "altrui.txt"), "false") << "no such query";
    EXPECT_EQ(Read("altrui.txt"), "prima");
    EXPECT_EQ(Files(), std::vector<std::string>{"altrui.txt"});
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    EXPECT_EQ(Text(query, "nuovo.txt"), "") << "the failed text counted for nothing";
    EXPECT_NE(Read("nuovo.txt").find("Verdi"), std::string::npos);
}

// A text over the account's own file keeps no copy of it: it needs the room of the new text alone, a byte more than
// the file there for the room left before it, and once there it is all the account holds.
TEST_F(RemoteExports, ATextOverItsOwnFileNeedsTheRoomOfTheNewTextAlone)
{
    serverArchive->BackupOnSaving = true;
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    ASSERT_EQ(Text(query, "t.txt"), "");
    const std::int64_t text = Bytes("t.txt");
    ASSERT_GT(text, 0);
    server->UserBounds.ExportBytes = text;
    EXPECT_EQ(Text(query, "t.txt"), "5") << "no room left before it";
    server->UserBounds.ExportBytes = text + 1;
    EXPECT_EQ(Text(query, "t.txt"), "") << "the room of the new text";
    EXPECT_EQ(Files(), std::vector<std::string>{"t.txt"}) << "no copy kept";
    EXPECT_EQ(Bytes("t.txt"), text);
}

// A text answered failed whose request's save then fails leaves the file there as the account's: still counted, a
// new text past the account's count of one is refused.
TEST_F(RemoteExports, AFailedTextWhoseSaveFailsLeavesTheAccountsFileCounted)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    server->UserBounds.Exports = 1;
    ASSERT_EQ(Text(query, "t.txt"), "");
    server->SaveEachWrite = true;
    server->Lock();
    serverArchive->Engine().SetModified();
    server->UnLock();
    {
        const clsFileLimit full(static_cast<rlim_t>(ArchiveFileBytes() / 2));
        EXPECT_EQ(Text(9999, "t.txt"), "3") << "no such query, and the save it owes fails";
    }
    server->SaveEachWrite = false;
    EXPECT_NE(Read("t.txt").find("Verdi"), std::string::npos) << "the account's file as it was";
    EXPECT_EQ(Text(query, "nuovo.txt"), "5") << "still the account's";
    EXPECT_EQ(Files(), std::vector<std::string>{"t.txt"});
}

// An archive's export over the account's own file, once written, is counted for its file and the copies a save
// keeps (the file there the newest): past the account's bytes by a byte it is refused, the file and its copy as
// they were; at them it goes in. So when the archive the host grew in memory writes more than its file holds.
TEST_F(RemoteExports, AnExportOverItsOwnFileCountsTheCopiesASaveKeeps)
{
    serverArchive->BackupOnSaving = true;
    server->KeptBackups = 1;
    for (int time = 0; time < 2; ++time)
        ASSERT_EQ(Exported("x.qfa", "Persone"), "");
    const std::vector<std::string> copies = CopiesOf("x");
    ASSERT_EQ(copies.size(), 1u);
    server->Lock();
    serverArchive->SetUserId(0);
    vornbase::clsCStrings lines;
    for (int key = 10; key < 210; ++key) {
        for (const std::string& value : {std::to_string(key), std::string("Neri"), std::string("7")})
            lines.AddCopies(clsString::FromStdString(value), 1);
    }
    serverArchive->AddRecords(clsString("Persone"), clsString("idPersona,Nome,Eta"), lines);
    server->UnLock();
    ASSERT_EQ(Exported("misura.qfa", "Persone"), "");
    const std::int64_t written = Bytes("misura.qfa");
    fs::remove(out / "misura.qfa");
    const std::int64_t there = Bytes("x.qfa");
    ASSERT_GT(written, there + Bytes(copies.front()) + ArchiveFileBytes()) << "room before writing";
    server->UserBounds.ExportBytes = written + there - 1;
    EXPECT_EQ(Exported("x.qfa", "Persone"), "5") << "a byte past the export and the copy a save keeps";
    EXPECT_EQ(Bytes("x.qfa"), there);
    EXPECT_EQ(CopiesOf("x"), copies);
    server->UserBounds.ExportBytes = written + there;
    EXPECT_EQ(Exported("x.qfa", "Persone"), "") << "at them";
    EXPECT_EQ(Bytes("x.qfa"), written);
    EXPECT_EQ(CopiesOf("x").size(), 1u);
}
}  // namespace
}  // namespace remotetest
