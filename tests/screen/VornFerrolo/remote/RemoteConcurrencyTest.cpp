#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace remotetest {
namespace {

constexpr int kCountCode = 151;
// How long a held read waits for the test at most, so that a server making the others wait still ends the test;
// nothing is asserted on it.
constexpr std::chrono::seconds kLongestHold{20};

// A server that, once asked, holds the next row count it evaluates until the test lets it go, counts the requests
// answered while it is held, and notes whether the last request ran beside other readers.
class clsHoldingServer : public TFerroloServer {
public:
    clsHoldingServer() : TFerroloServer("server") {}
    ~clsHoldingServer() override { CloseSocketServer(); }

    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->SkipHeader();
        const int code = packet->UnPack_int();
        packet->Rewind();
        std::unique_lock<std::mutex> guard(lock_);
        lastCode_ = code;
        lastShared_ = packet->Shared;
        if (code == kCountCode && holding_ && !held_ && !released_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(guard, kLongestHold, [&] { return released_; });
            held_ = false;
            guard.unlock();
            return TFerroloServer::EvaluatePacket(packet);
        }
        const bool whileHeld = held_;
        guard.unlock();
        const bool answered = TFerroloServer::EvaluatePacket(packet);
        if (whileHeld)
            ++answeredWhileHeld_;
        return answered;
    }

    void HoldNextCount()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        holding_ = true;
    }
    // The code of the last request evaluated and whether it ran under the shared lock.
    std::pair<int, bool> Last()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        return {lastCode_, lastShared_};
    }
    [[nodiscard]] bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(lock_);
        const bool held = changed_.wait_for(guard, support::AttesaMassima, [&] { return held_; });
        if (!held)
            ADD_FAILURE() << "waited in vain for the count to be held";
        return held;
    }
    void Release()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }
    int AnsweredWhileHeld() const { return answeredWhileHeld_; }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool held_ = false;
    bool released_ = false;
    int lastCode_ = 0;
    bool lastShared_ = false;
    std::atomic<int> answeredWhileHeld_{0};
};

class RemoteConcurrency : public RemoteFixture {
protected:
    clsHoldingServer& StartHoldingServer()
    {
        auto holding = std::make_unique<clsHoldingServer>();
        clsHoldingServer& made = *holding;
        serverArchive = std::make_unique<TFerroloArchive>("server archive");
        Load(*serverArchive, "server.qfa");
        holding->Host = "127.0.0.1";
        holding->Folder = folder.string();
        holding->SetFerroloArchive(serverArchive.get());
        holding->SetConnected(true);
        port = holding->BoundPort();
        server = std::move(holding);
        return made;
    }
};

// What a second connection reads of its own query while the first connection's read is held, and what it gets.
struct clsOverlappingRead {
    const char* what;
    std::function<std::string(TFerroloClient&, int)> read;
    std::string expected;
};

TEST_F(RemoteConcurrency, ReadsOfTwoConnectionsRunAtTheSameTime)
{
    clsHoldingServer& holding = StartHoldingServer();
    ASSERT_TRUE(server->Connected());
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(first.Link(port));
    ASSERT_TRUE(second.Link(port));
    const clsString select("select * from Persone order by idPersona");
    const int held = first.Client.SqlQuery(select, clsString());
    const int own = second.Client.SqlQuery(select, clsString());
    ASSERT_GE(held, 0);
    ASSERT_GE(own, 0);

    int heldCount = -1;
    holding.HoldNextCount();
    std::thread reader([&] { heldCount = first.Client.SqlGetRowCount(held); });
    EXPECT_TRUE(holding.WaitUntilHeld());
    const clsOverlappingRead reads[] = {
        {"a text by row",
         [](TFerroloClient& c, int q) { return T(c.SqlGetTextFieldByNameRow(q, 1, clsString("Nome"), -1)); },
         "Bianchi"},
        {"the first row", [](TFerroloClient& c, int q) { return std::to_string(c.SqlFirst(q)); }, "0"},
        {"a number of the current row",
         [](TFerroloClient& c, int q) { return std::to_string(c.SqlGetIntFieldByName(q, clsString("Eta"), -1)); },
         "40"},
        {"the next row", [](TFerroloClient& c, int q) { return std::to_string(c.SqlNext(q)); }, "1"},
        {"a text of the current row",
         [](TFerroloClient& c, int q) { return T(c.SqlGetTextFieldByName(q, clsString("Nome"), -1)); }, "Bianchi"},
        {"a field's name", [](TFerroloClient& c, int q) { return T(c.SqlGetFieldName(q, 2)); }, "Eta"},
        {"the columns", [](TFerroloClient& c, int q) { return std::to_string(c.SqlGetColCount(q)); }, "3"},
        {"the last row", [](TFerroloClient& c, int q) { return std::to_string(c.SqlLast(q)); }, "2"},
        {"the end", [](TFerroloClient& c, int q) { return std::to_string(c.SqlNext(q)); }, "-1"},
    };
    for (const auto& each : reads)
        EXPECT_EQ(each.read(second.Client, own), each.expected) << each.what;
    const int answered = holding.AnsweredWhileHeld();
    holding.Release();
    reader.join();

    // Reads made to wait for the held one would all be answered after it, none while it was held.
    EXPECT_EQ(answered, static_cast<int>(std::size(reads)));
    EXPECT_EQ(heldCount, 3);
    EXPECT_EQ(T(first.Client.SqlGetTextFieldByNameRow(held, 2, clsString("Nome"), -1)), "Verdi");
    EXPECT_EQ(server->ErrorCount(), 0);
}

// A request, what its connection gets, the code it sends and whether it may run beside other readers.
struct clsLockCase {
    const char* what;
    std::function<std::string()> call;
    std::string expected;
    int code;
    bool shared;
};

TEST_F(RemoteConcurrency, OnlyReadsOfALoggedConnectionsOwnPlainQueryShareTheLock)
{
    clsHoldingServer& holding = StartHoldingServer();
    ASSERT_TRUE(server->Connected());
    {
        auto computed = std::make_unique<ferrolo::clsRowSet>(&serverArchive->Engine(), ferrolo::clsRowSet::KindTable);
        computed->SetTableInfo(ferrolo::clsTableInfo(
            nullptr, clsString("Calcoli"), clsString("Nome,Stato"), clsString("T="), clsString(), clsString(),
            clsString(), false, nullptr, 0, -1, 0, false, clsString(), false, clsString(), clsString(), clsString(),
            clsString("Stato='calcolato'")));
        computed->SetTextFieldByColumn(0, computed->NewDataRow(false), clsString("Rossi"), 0);
        server->Lock();
        serverArchive->Engine().AddRowSet(clsString("Calcoli"), std::move(computed));
        server->UnLock();
    }
    clsRemote logged;
    clsRemote anonymous;
    ASSERT_TRUE(logged.Link(port));
    ASSERT_TRUE(anonymous.Attach(port));
    TFerroloClient& c = logged.Client;
    const clsString select("select * from Persone order by idPersona");
    const int plain = c.SqlQuery(select, clsString());
    const int other = anonymous.Client.SqlQuery(select, clsString());
    int table = -1;
    {
        const ferrolo::clsArchivio& engine = serverArchive->Engine();
        const ferrolo::clsRowSet* persone = engine.GetSystemUser()->FindTable(clsString("Persone"));
        for (int id = 0; id < engine.GetRowSetCount(); ++id) {
            if (engine.GetRowSet(id) == persone)
                table = id;
        }
    }
    ASSERT_GE(plain, 0);
    ASSERT_GE(other, 0);
    ASSERT_GE(table, 0);
    const auto number = [](int value) { return std::to_string(value); };
    const clsLockCase cases[] = {
        {"the rows of its own query", [&] { return number(c.SqlGetRowCount(plain)); }, "3", kCountCode, true},
        {"the first row", [&] { return number(c.SqlFirst(plain)); }, "0", 195, true},
        {"a text of its own query", [&] { return T(c.SqlGetTextFieldByName(plain, clsString("Nome"), -1)); },
         "Rossi", 135, true},
        {"the next row", [&] { return number(c.SqlNext(plain)); }, "1", 196, true},
        {"the rows of a new query", [&] { return number(c.SqlGetRowCount(c.SqlQuery(select, clsString()))); }, "3",
         kCountCode, true},
        {"the rows of a table", [&] { return number(c.SqlGetRowCount(table)); }, "3", kCountCode, false},
        {"a write", [&] { return number(c.SqlExecute(clsString("update Persone set Eta=41 where idPersona=1"))); },
         "1", 77, false},
        {"a search of its own query", [&] {
             return number(c.SqlFindRowByStrName(plain, clsString("Nome"), clsString("Verdi"), false, false));
         }, "2", 46, false},
        {"a connection without a login", [&] { return number(anonymous.Client.SqlGetRowCount(other)); }, "3",
         kCountCode, false},
        {"a query over a table with a formula column", [&] {
             const int computed = c.SqlQuery(clsString("select * from Calcoli"), clsString());
             return T(c.SqlGetTextFieldByNameRow(computed, 0, clsString("Stato"), -1));
         }, "calcolato", 134, false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.call(), each.expected) << each.what;
        EXPECT_EQ(holding.Last(), std::make_pair(each.code, each.shared)) << each.what;
    }
    EXPECT_EQ(server->ErrorCount(), 0);
}

// While a writer holds the lock, a write that comes waits for it alone and a read of its own query as a reader: the
// read goes in as the writer lets go, before the write, which a reader's turn does not let in only to leave again.
TEST_F(RemoteConcurrency, AWriteWaitsForTheLockAloneAReadAsAReader)
{
    StartServer();
    clsRemote writer;
    clsRemote reader;
    ASSERT_TRUE(writer.Link(port));
    ASSERT_TRUE(reader.Link(port));
    const int query = reader.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    int written = -1;
    int rows = -1;
    server->Lock();
    std::thread write([&] {
        written = writer.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values(7,'Neri',30)"));
    });
    std::thread read([&] { rows = reader.Client.SqlGetRowCount(query); });
    const bool queued = support::Attendi(
        "the write waiting alone, the read shared",
        [&] { return server->WritersWaiting() == 1 && server->ReadersWaiting() == 1; }, std::chrono::seconds(30));
    server->UnLock();
    write.join();
    read.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(reader.Client.SqlGetRowCount(reader.Client.SqlQuery(clsString("select * from Persone"), clsString())), 4);
    EXPECT_EQ(server->ErrorCount(), 0);
}

// Readers walk their own queries row by row while writers insert: every write lands once, every row read is whole.
TEST_F(RemoteConcurrency, WritesBesideReadersLoseNothing)
{
    StartServer();
    constexpr int kWriters = 4;
    constexpr int kReaders = 4;
    constexpr int kRowsEach = 40;
    std::atomic<int> writersLeft{kWriters};
    std::atomic<int> failures{0};
    std::vector<std::string> torn;
    std::mutex tornLock;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            clsRemote remote;
            if (!remote.Link(port))
                ++failures;
            for (int r = 0; r < kRowsEach; ++r) {
                const int key = 1000 + w * kRowsEach + r;
                const clsString insert = clsString("insert into Persone (idPersona,Nome,Eta) values(") + key +
                                         ",'Nome" + key + "'," + key + ")";
                if (remote.Client.SqlExecute(insert) != 1)
                    ++failures;
            }
            --writersLeft;
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            clsRemote remote;
            if (!remote.Link(port))
                ++failures;
            int seen = 0;
            bool last = false;
            while (!last) {
                last = writersLeft == 0;
                const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
                const int rows = remote.Client.SqlGetRowCount(query);
                if (query < 0 || rows < seen)
                    ++failures;
                seen = rows;
                for (int row = remote.Client.SqlFirst(query); row >= 0; row = remote.Client.SqlNext(query)) {
                    const int key = remote.Client.SqlGetIntFieldByName(query, clsString("idPersona"), -1);
                    const std::string name = T(remote.Client.SqlGetTextFieldByName(query, clsString("Nome"), -1));
                    const int age = remote.Client.SqlGetIntFieldByName(query, clsString("Eta"), -1);
                    if (key >= 1000 && (name != "Nome" + std::to_string(key) || age != key)) {
                        const std::lock_guard<std::mutex> guard(tornLock);
                        torn.push_back(std::to_string(key) + " " + name + " " + std::to_string(age));
                    }
                }
                remote.Client.SqlClose(query);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(torn.empty()) << torn.front();

    clsRemote check;
    ASSERT_TRUE(check.Link(port));
    const int query = check.Client.SqlQuery(clsString("select * from Persone where idPersona >= 1000"), clsString());
    EXPECT_EQ(check.Client.SqlGetRowCount(query), kWriters * kRowsEach);
    std::set<int> keys;
    for (int row = check.Client.SqlFirst(query); row >= 0; row = check.Client.SqlNext(query))
        keys.insert(check.Client.SqlGetIntFieldByName(query, clsString("idPersona"), -1));
    EXPECT_EQ(static_cast<int>(keys.size()), kWriters * kRowsEach);
    EXPECT_EQ(*keys.begin(), 1000);
    EXPECT_EQ(*keys.rbegin(), 1000 + kWriters * kRowsEach - 1);
    EXPECT_EQ(server->ErrorCount(), 0);
}


// A server each write saved, over its own copy of the model, its log in "server.log".
class RemoteHeldBack : public RemoteFixture {
protected:
    void SwitchOn(TFerroloServer& running)
    {
        serverArchive = std::make_unique<TFerroloArchive>("server archive");
        Load(*serverArchive, "server.qfa");
        running.Host = "127.0.0.1";
        running.SaveEachWrite = true;
        running.LogFile = Path("server.log");
        running.Folder = folder.string();
        running.SetFerroloArchive(serverArchive.get());
        running.SetConnected(true);
        ASSERT_TRUE(running.Connected());
    }
    bool LinkAs(clsRemote& remote, TFerroloServer& running, const char* name, const char* password)
    {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + running.BoundPort(),
                                           clsString(name), clsString(password));
    }
    static std::string PeerOf(const clsRemote& remote) { return "127.0.0.1:" + std::to_string(remote.Tcp.BoundPort()); }
    // The names of the persons younger than a thousand, as the connection reads them.
    static std::string Names(clsRemote& remote)
    {
        const int query = remote.Client.SqlQuery(clsString("select * from Persone where Eta < 1000"), clsString());
        std::string text;
        for (int row = remote.Client.SqlFirst(query); row >= 0; row = remote.Client.SqlNext(query))
            text += (text.empty() ? "" : ",") + T(remote.Client.SqlGetTextFieldByName(query, clsString("Nome"), -1));
        remote.Client.SqlClose(query);
        return text;
    }
    // A table's column in the archive's file as it is now.
    std::string ColumnOnDisk(const char* table, const char* column)
    {
        fs::copy_file(Path("server.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        TFerroloArchive fresh("fresh");
        fresh.SetArchive(Path("fermo.qfa"));
        fresh.SetConnected(true);
        const ferrolo::clsRowSet* rows = fresh.Engine().FindRowSet(clsString(table));
        return fresh.GetConnected() && rows != nullptr ? sqltest::Column(*rows, column) : "no archive";
    }
};

// A connection gone, its users removed, while its update is written beside the requests: the update stands, in
// memory and in the file, and nothing of the gone connection is counted again once it is in place: its account holds
// the bytes of its other connection's query alone.
TEST_F(RemoteHeldBack, AConnectionGoneWhileItsChangeIsWrittenLeavesNothingCounted)
{
    std::string peer;
    clsWriteBeside* running = nullptr;
    auto made = std::make_unique<clsWriteBeside>(folder, [&] {
        running->Disconnect(clsString::FromStdString(peer));
        return running->UsersOf(peer).empty();
    });
    running = made.get();
    server = std::move(made);
    SetQuickUser(*running, "anna", "primavera");
    SwitchOn(*running);
    clsRemote writing;
    clsRemote other;
    ASSERT_TRUE(LinkAs(writing, *running, "anna", "primavera"));
    ASSERT_TRUE(LinkAs(other, *running, "anna", "primavera"));
    peer = PeerOf(writing);
    ASSERT_EQ(running->UsersOf(PeerOf(other)).size(), 1u);
    const int user = running->UsersOf(PeerOf(other)).front();
    ASSERT_GE(other.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString()), 0);
    const std::int64_t own = running->QueryBytesHeld(user);
    ASSERT_GE(writing.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0);
    ASSERT_GT(running->QueryBytesHeld(user), own) << "the account's two connections' queries";
    try {
        writing.Client.SqlExecute(clsString("update Persone set Nome = 'Gialli' where idPersona = 2"));
    } catch (const std::exception&) {
        // Its answer goes with the connection.
    }
    // The server ends the request after the connection's client was told it is gone.
    ASSERT_TRUE(WaitUntil("the connection gone while the change was written", [&] { return running->Answered(); }));
    ASSERT_TRUE(WaitUntil("the change in place", [&] { return Names(other) == "Rossi,Gialli,Verdi"; }));
    EXPECT_TRUE(running->UsersOf(peer).empty());
    EXPECT_EQ(ColumnOnDisk("Persone", "Nome"), "Rossi,Gialli,Verdi");
    EXPECT_EQ(running->QueryBytesHeld(user), own);
    other.Client.SetVornTcpClient(nullptr);
    writing.Client.SetVornTcpClient(nullptr);
}

// Switched off, a server leaves no user of its connections in the archive: only the system user's slot holds one.
TEST_F(RemoteHeldBack, ASwitchedOffServerLeavesNoUserOfItsConnectionsInTheArchive)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(LinkAs(first, *server, "anna", "primavera"));
    ASSERT_TRUE(LinkAs(second, *server, "anna", "primavera"));
    std::vector<int> users = server->UsersOf(PeerOf(first));
    const std::vector<int> others = server->UsersOf(PeerOf(second));
    users.insert(users.end(), others.begin(), others.end());
    ASSERT_EQ(users.size(), 2u);
    ferrolo::clsArchivio& engine = serverArchive->Engine();
    for (const int user : users)
        ASSERT_TRUE(engine.SetUserId(user));
    server->SetConnected(false);
    int left = 0;
    for (int user = 1; user < engine.GetUserCount(); ++user)
        left += engine.SetUserId(user) ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(engine.SetUserId(0));
    EXPECT_TRUE(server->UsersOf(PeerOf(first)).empty());
    first.Client.SetVornTcpClient(nullptr);
    second.Client.SetVornTcpClient(nullptr);
}

// The check of the connection answers whether the server's archive is open: closed under the server, it is not.
TEST_F(RemoteHeldBack, TheConnectionCheckTellsAnArchiveClosedUnderTheServer)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const auto checked = [&] {
        if (Ask(remote, [](vsockets::clsTcpPacket& packet) {
                packet.Pack_int(3);
                packet.Pack_bool(false);
            }) != 0)
            return std::string("refused");
        bool connected = false;
        remote.Tcp.Packet.UnPack_bool(connected);
        return std::string(connected ? "connected" : "not connected");
    };
    EXPECT_EQ(checked(), "connected");
    server->Lock();
    serverArchive->SetConnected(false);
    server->UnLock();
    EXPECT_EQ(checked(), "not connected");
}

// An update of a table with formulas is saved under the lock, not beside the requests: no other connection's read
// runs while its file is written, and the file holds it; one of a plain table is written beside them.
TEST_F(RemoteHeldBack, AnUpdateOfATableWithFormulasIsSavedUnderTheLock)
{
    clsRemote writing;
    clsRemote other;
    auto made = std::make_unique<clsWriteBeside>(
        folder, [&] { return other.Client.SqlExecuteCount(clsString("select * from Persone")) == 3; });
    clsWriteBeside& running = *made;
    server = std::move(made);
    SwitchOn(running);
    auto computed = std::make_unique<ferrolo::clsRowSet>(&serverArchive->Engine(), ferrolo::clsRowSet::KindTable);
    computed->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Calcoli"), clsString("Nome,Stato"),
                                                 clsString("T="), clsString(), clsString(), clsString(), false,
                                                 nullptr, 0, -1, 0, false, clsString(), false, clsString(),
                                                 clsString(), clsString(), clsString("Stato='calcolato'")));
    running.Lock();
    serverArchive->Engine().AddRowSet(clsString("Calcoli"), std::move(computed));
    running.UnLock();
    ASSERT_TRUE(running.SaveArchive());
    ASSERT_TRUE(writing.Link(running.BoundPort()));
    ASSERT_TRUE(other.Link(running.BoundPort()));
    ASSERT_EQ(writing.Client.SqlExecute(clsString("insert into Calcoli (Nome) values ('Verdi')")), 1);
    running.Rearm();
    EXPECT_EQ(writing.Client.SqlExecute(clsString("update Calcoli set Nome = 'Gialli' where Nome = 'Verdi'")), 1);
    EXPECT_FALSE(running.Answered()) << "a read ran while the table with formulas was saved";
    EXPECT_EQ(ColumnOnDisk("Calcoli", "Nome"), "Gialli");
    running.Rearm();
    EXPECT_EQ(writing.Client.SqlExecute(clsString("update Persone set Nome = 'Gialli' where idPersona = 2")), 1);
    EXPECT_TRUE(running.Answered()) << "no read ran while the plain table was written";
    EXPECT_EQ(ColumnOnDisk("Persone", "Nome"), "Rossi,Gialli,Verdi");
    writing.Client.SetVornTcpClient(nullptr);
    other.Client.SetVornTcpClient(nullptr);
}

// An update written beside the requests goes in place only over the file it was taken from, nothing owed: the host
// saving its own row meanwhile, or failing to save, has it answered 3 and nothing of it stays, the host's row kept,
// and the connection's bytes added before it still count (a save failed, the archive stays to be saved); with
// nothing meanwhile it is in place and the archive is its file again.
TEST_F(RemoteHeldBack, AChangeGoesInPlaceOnlyOverTheFileItWasTakenFrom)
{
    enum class Meanwhile { Nothing, HostSaves, HostsSaveFails };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        const char* answer;
        const char* names;
        const char* onDisk;
        bool modified;
    } cases[] = {
        {"nothing meanwhile", Meanwhile::Nothing, "1", "Rossi,Giallissimi,Verdi", "Rossi,Giallissimi,Verdi", false},
        {"the host saves its row meanwhile", Meanwhile::HostSaves, "error 3", "Rossi,Bianchi,Verdi,Ospite",
         "Rossi,Bianchi,Verdi,Ospite", false},
        {"the host's save fails meanwhile", Meanwhile::HostsSaveFails, "error 3", "Rossi,Bianchi,Verdi",
         "Rossi,Bianchi,Verdi", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        clsWriteBeside* running = nullptr;
        auto made = std::make_unique<clsWriteBeside>(folder, [&] {
            if (each.meanwhile == Meanwhile::Nothing)
                return true;
            running->Lock();
            if (each.meanwhile == Meanwhile::HostSaves) {
                serverArchive->SetUserId(0);
                serverArchive->SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (9,'Ospite',1)"));
            }
            syncs = each.meanwhile == Meanwhile::HostsSaveFails ? clsSyncs::AllFail : clsSyncs::Taken;
            const bool saved = running->SaveArchive();
            syncs = clsSyncs::Taken;
            running->UnLock();
            return saved == (each.meanwhile == Meanwhile::HostSaves);
        });
        running = made.get();
        server = std::move(made);
        SwitchOn(*running);
        clsRemote writing;
        ASSERT_TRUE(writing.Link(running->BoundPort()));
        // A row of many bytes first, then room for fewer than as many again.
        const std::string many(60000, 'x');
        const auto executed = [&](const std::string& statement) {
            try {
                return std::to_string(writing.Client.SqlExecute(clsString::FromStdString(statement)));
            } catch (const std::exception& error) {
                return std::string("error ") + error.what();
            }
        };
        ASSERT_EQ(executed("insert into Persone (idPersona,Nome,Eta) values (7,'" + many + "',5000)"), "1");
        running->UserBounds.AddedBytes = 100000;
        EXPECT_EQ(executed("update Persone set Nome = 'Giallissimi' where idPersona = 2"), each.answer);
        EXPECT_TRUE(running->Answered());
        EXPECT_EQ(Names(writing), each.names);
        std::string onDisk = ColumnOnDisk("Persone", "Nome");
        if (const std::size_t at = onDisk.find("," + many); at != std::string::npos)
            onDisk.erase(at, many.size() + 1);
        EXPECT_EQ(onDisk, each.onDisk);
        running->Lock();
        EXPECT_EQ(serverArchive->GetModified(), each.modified);
        running->UnLock();
        EXPECT_EQ(executed("insert into Persone (idPersona,Nome,Eta) values (8,'" + many + "',5001)"), "error 5")
            << "the first row's bytes no longer counted";
        writing.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

}  // namespace
}  // namespace remotetest
