/*
 * Runs a client and a server in one process over a loopback connection and checks that calls made
 * through the client act on the server's archive as local ones would. StartServer comes first in
 * each test, since it sets the port, server and serverArchive that the rest of the test uses;
 * clsRemote then links to that port. The later tests disturb this path: a call held inside the
 * archive, a connection cut in mid-call, malformed packets beside a good client, and many clients
 * writing together.
 */
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace remotetest {
namespace {

using ferrolo::TFerroloDataSet;

class RemoteEndToEnd : public RemoteFixture {};

// What a data set reads, edits and finds, as one text.
std::string Walk(TFerroloDataSet& ds)
{
    // The walk changes its data: the rows are listed before the edit, so a second walk over the
    // same archive would list Gialli in row 1 and give another text.
    std::string seen;
    EXPECT_TRUE(ds.Reload(true));
    seen += std::to_string(ds.GetRowCount()) + "/" + std::to_string(ds.GetColCount()) + ":";
    for (int row = ds.First(); !ds.Eof(); row = ds.Next())
        seen += std::to_string(row) + "=" + ds.GetTextFieldByName(clsString("Nome"), -1, -1).ToStdString() + "," +
                std::to_string(ds.GetIntFieldByName(clsString("Eta"), -1, -1)) + ";";
    // The edit passes -1 and so lands on the current row, set here; reading back with an explicit
    // 1 shows that it went there.
    ds.SetCurrentRow(1);
    ds.SetTextFieldByName(clsString("Nome"), clsString("Gialli"), -1, 0);
    seen += "edited " + ds.GetTextFieldByName(clsString("Nome"), 1, 0).ToStdString() + ";";
    // The find moves the current row, so it must end before GetCurrentRow is read. Rows count from
    // 0: Verdi is in row 2, which gives "found 2 at 2".
    seen += "found " + std::to_string(ds.FindRowByStrName(clsString("Nome"), clsString("Verdi"), ferrolo::dsFirst));
    seen += " at " + std::to_string(ds.GetCurrentRow());
    seen += " id " + std::to_string(ds.FindRowByIntName(clsString("idPersona"), 1, ferrolo::dsFirstNoMove));
    return seen;
}

TEST_F(RemoteEndToEnd, ADataSetWorksOnARemoteArchiveAsOnALocalOne)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    TFerroloArchive local("locale");
    Load(local, "locale.qfa");
    TFerroloDataSet here(nullptr);
    here.SetFerroloArchive(&local);
    here.SetSql(clsString("select * from Persone"));
    TFerroloDataSet there(nullptr);
    there.SetFerroloArchive(&remote.Client);
    there.SetSql(clsString("select * from Persone"));
    const std::string walked = Walk(there);
    EXPECT_EQ(walked, Walk(here));
    // Equal texts alone would also pass if both walks went wrong in the same way, so two results
    // are pinned.
    EXPECT_NE(walked.find("edited Gialli"), std::string::npos);
    EXPECT_NE(walked.find("found 2 at 2"), std::string::npos);
    // The edit is in the server's archive.
    const int query = serverArchive->SqlQuery(clsString("select * from Persone where Nome = 'Gialli'"), clsString());
    EXPECT_EQ(serverArchive->SqlGetRowCount(query), 1);
    there.SetFerroloArchive(nullptr);
}

// An archive whose row count waits until it is let go.
class Lento : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    int SqlGetRowCount(int query) override
    {
        std::unique_lock<std::mutex> hold(lock_);
        entered_ = true;
        changed_.notify_all();
        // A test that failed before letting it go lets it go at the deadline.
        changed_.wait_for(hold, support::AttesaMassima, [this] { return released_; });
        // The wait gives lock_ up, which lets WaitEntered and Release take it; once it ends, hold
        // has the lock again through this call.
        return TFerroloArchive::SqlGetRowCount(query);
    }
    [[nodiscard]] bool WaitEntered()
    {
        std::unique_lock<std::mutex> hold(lock_);
        // entered_ is never cleared, so a caller that comes after the row count was entered
        // returns at once.
        const bool entered = changed_.wait_for(hold, support::AttesaMassima, [this] { return entered_; });
        if (!entered)
            ADD_FAILURE() << "waited in vain for the row count to be entered";
        return entered;
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(lock_);
        // This stays set: later row counts pass without waiting.
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

TEST_F(RemoteEndToEnd, AServerStuckInACallGivesNoConnection)
{
    auto archive = std::make_unique<Lento>("lento");
    // Taken before the move below, which leaves archive null.
    Lento* lento = archive.get();
    StartServer(std::move(archive));
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    remote.Client.ReplyTimeout = 200;
    std::string raised;
    try {
        remote.Client.SqlGetRowCount(0);
    } catch (const std::exception& failure) {
        raised = failure.what();
    }
    // Shows that the request had reached the archive, so the error came from waiting for its reply
    // and not from a failed send.
    EXPECT_TRUE(lento->WaitEntered());
    EXPECT_EQ(raised, "no connection");
    EXPECT_FALSE(remote.Tcp.Connected()) << "a late reply cannot answer the next request";
    lento->Release();
    ASSERT_TRUE(remote.Link(port));
    EXPECT_GT(remote.Client.GetStatistic(0), 0);
}

TEST_F(RemoteEndToEnd, AServerThatGoesInACallGivesNoConnection)
{
    auto archive = std::make_unique<Lento>("lento");
    Lento* lento = archive.get();
    StartServer(std::move(archive));
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    std::string raised;
    // The call blocks, so it needs its own thread while this one cuts the connection. raised is
    // read only after the join, so the two threads never touch it together.
    std::thread caller([&] {
        try {
            remote.Client.SqlGetRowCount(0);
        } catch (const std::exception& failure) {
            raised = failure.what();
        }
    });
    EXPECT_TRUE(lento->WaitEntered());
    // The connection goes while the call is on, as when the server's process ends: the reply never comes.
    const vsockets::clsConnection connection = server->SocketServer()->ClientAt(0);
    ASSERT_TRUE(connection);
    connection->Interrupt();
    caller.join();
    // Released only after the join: the held row count could not have supplied the reply that
    // ended the call.
    lento->Release();
    EXPECT_EQ(raised, "no connection");
    EXPECT_FALSE(remote.Tcp.Connected());
}

TEST_F(RemoteEndToEnd, MalformedRequestsOnOneConnectionLeaveTheOthersAnswered)
{
    StartServer();
    clsRemote good;
    ASSERT_TRUE(good.Link(port));
    vsockets::TVornTcpClient bad("bad");
    bad.Host = "127.0.0.1";
    bad.Port = port;
    bad.SetConnected(true);
    for (int i = 0; i < 20; ++i) {
        bad.Packet.Reset();
        bad.Packet.Pack_int(80);
        bad.Packet.Pack_int(i);
        ASSERT_TRUE(bad.SendPacket(&bad.Packet, true));
        // Asked after each bad packet, not just at the end, so a single one that disturbed the
        // other connection would show.
        EXPECT_GT(good.Client.GetStatistic(0), 0);
    }
    // The server counts in its own time, so the total is waited for.
    ASSERT_TRUE(WaitUntil("twenty errors counted", [&] { return server->ErrorCount() == 20; }));
}

// Sixteen clients insert at once: every row arrives, each once.
TEST_F(RemoteEndToEnd, ManyClientsInsertingAtOnceLoseNothing)
{
    StartServer();
    constexpr int kClients = 16;
    constexpr int kRows = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // c is copied because the loop goes on changing it; the other captures outlive the
        // threads, which are joined below.
        threads.emplace_back([&, c] {
            clsRemote remote;
            if (!remote.Link(port)) {
                ++failures;
                return;
            }
            for (int r = 0; r < kRows; ++r) {
                // Each client has its own range of 200 keys: client 0 has 1000 to 1199, client 15
                // has 4000 to 4199.
                const int key = 1000 + c * kRows + r;
                const clsString insert = clsString("insert into Persone (idPersona,Nome,Eta) values(") + key +
                                         ",'C" + c + "'," + r + ")";
                if (remote.Client.SqlExecute(insert) != 1)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // The server still releases what the clients' connections held: the archive is read under its lock.
    server->Lock();
    serverArchive->SetUserId(0);
    const int query = serverArchive->SqlQuery(clsString("select * from Persone where idPersona >= 1000"), clsString());
    const int rows = serverArchive->SqlGetRowCount(query);
    EXPECT_EQ(rows, kClients * kRows);
    std::set<int> keys;
    for (int row = serverArchive->SqlFirst(query); row >= 0 && !serverArchive->SqlEof(query);
         row = serverArchive->SqlNext(query))
        keys.insert(serverArchive->SqlGetIntFieldByName(query, clsString("idPersona"), -1));
    server->UnLock();
    // The row count alone would miss one lost row made up for by a duplicate; 3200 rows with 3200
    // distinct keys rule that out.
    EXPECT_EQ(static_cast<int>(keys.size()), kClients * kRows);
}

}  // namespace
}  // namespace remotetest
