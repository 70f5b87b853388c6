#include "NetTestSupport.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/net/SocketServer.h"
#include "engine/VornFerrolo/net/TcpPacket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

using vornbase::clsString;
using vsockets::clsConnection;
using vsockets::clsSocketClient;
using vsockets::clsSocketServer;
using vsockets::clsTcpPacket;

namespace {

// A server whose accepted connections are read by the test itself.
class QuietServer : public clsSocketServer {
public:
    QuietServer() : clsSocketServer(clsString("127.0.0.1:0"), -1) {}
    clsTcpPacket* Received = nullptr;
    bool OnPacket(clsTcpPacket* packet) override
    {
        Received = packet;
        return true;
    }

protected:
    bool StartsConnectionThreads() const override { return false; }
};

// Its factory makes no connection, or throws.
class RefusingServer : public clsSocketServer {
public:
    explicit RefusingServer(bool throws) : clsSocketServer(clsString("127.0.0.1:0"), -1), throws_(throws) {}
    clsConnection NewClient(int) override
    {
        if (throws_)
            throw std::bad_alloc();
        return nullptr;
    }

private:
    bool throws_;
};

std::unique_ptr<clsSocketClient> ConnectTo(int port)
{
    auto client = std::make_unique<clsSocketClient>(nullptr, -1);
    client->SetAddress(clsString("127.0.0.1:") + port, 0);
    EXPECT_TRUE(client->Connect(true, clsString(), nullptr));
    return client;
}

clsConnection AcceptOne(clsSocketServer& server)
{
    clsConnection accepted;
    EXPECT_TRUE(nettest::WaitUntil("a connection accepted", [&] { return (accepted = server.Accept()) != nullptr; }));
    return accepted;
}

std::filesystem::path TempFile(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() / ("net_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / name;
    std::filesystem::remove(file);
    return file;
}

}  // namespace

TEST(SocketServer, OpeningLogLines)
{
    nettest::Lines lines;
    clsSocketServer server(clsString("127.0.0.1:443"), -1);
    server.LogSink = lines.Sink();
    server.Connect(true, clsString());
    EXPECT_EQ(lines.All().at(0), "# connecting to 127.0.0.1:443 SSL blocking");

    clsSocketServer open(clsString("127.0.0.1:0"), -1);
    open.LogSink = lines.Sink();
    ASSERT_TRUE(open.Connect(false, clsString()));
    EXPECT_TRUE(lines.Has("# connecting to 127.0.0.1:0"));
    EXPECT_TRUE(lines.Has("[<->]  binding server..."));
    EXPECT_TRUE(lines.Has("[<->]  ...server bind ok"));
}

TEST(SocketServer, SecondBindFailsAndClosesTheServer)
{
    nettest::Lines lines;
    clsSocketServer server(clsString("127.0.0.1:0"), -1);
    server.LogSink = lines.Sink();
    ASSERT_TRUE(server.Connect(true, clsString()));
    EXPECT_EQ(server.SocketState(), vsockets::clsSocket::stOpen);
    EXPECT_FALSE(server.Connect(true, clsString()));
    EXPECT_FALSE(server.IsValid());
    EXPECT_EQ(server.SocketState(), vsockets::clsSocket::stFailed);
    bool logged = false;
    for (const auto& line : lines.All())
        logged = logged || line.rfind("?bind: ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST(SocketServer, ListsAndRemovesClients)
{
    QuietServer server;
    server.LogSink = [](const clsString&) {};
    server.Limits.MaxFrame = 1000;
    server.Limits.MaxPacket = 2000;
    ASSERT_TRUE(server.Connect(true, clsString()));
    std::vector<std::unique_ptr<clsSocketClient>> clients;
    std::vector<clsConnection> accepted;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(ConnectTo(server.LocalPort()));
        accepted.push_back(AcceptOne(server));
        ASSERT_TRUE(accepted.back());
    }
    EXPECT_TRUE(server.TakeChanged());
    EXPECT_FALSE(server.TakeChanged());
    // Each connection reads within the server's limits.
    EXPECT_EQ(accepted[2]->Limits.MaxFrame, 1000u);
    EXPECT_EQ(accepted[2]->Limits.MaxPacket, 2000u);
    ASSERT_EQ(server.ClientCount(), 3);
    EXPECT_EQ(server.ClientAt(2), accepted[2]);
    EXPECT_EQ(server.ClientAt(3), nullptr);
    EXPECT_EQ(server.ClientAt(-1), nullptr);

    vornbase::clsStrings list;
    list.AddString("vecchia");
    ASSERT_EQ(server.ListClients(list), 3);
    EXPECT_EQ(list.GetValueAt(0).ToStdString(), accepted[0]->GetPeerId().ToStdString() + "+");
    EXPECT_EQ(accepted[0]->GetPeerId().ToStdString(),
              "127.0.0.1:" + std::to_string(clients[0]->LocalPort()));

    const std::weak_ptr<clsSocketClient> second = accepted[1];
    accepted[1].reset();
    server.RemoveClient(second.lock()->GetPeerId());
    EXPECT_EQ(server.ClientCount(), 3);
    EXPECT_EQ(server.ClientAt(1), nullptr);
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(server.TakeChanged());
    EXPECT_EQ(server.ListClients(list), 2);
    EXPECT_EQ(server.ClientAt(7), nullptr);
    // A connection closed stays listed until pruned, but is not named among the clients.
    accepted[0]->Disconnect();
    ASSERT_EQ(server.ListClients(list), 1);
    EXPECT_EQ(list.GetValueAt(0).ToStdString(), accepted[2]->GetPeerId().ToStdString() + "+");
    EXPECT_FALSE(server.TakeChanged());
    // Pruning drops the removed position; the connections held stay, in their order.
    server.PruneClients();
    ASSERT_EQ(server.ClientCount(), 2);
    EXPECT_EQ(server.ClientAt(0), accepted[0]);
    EXPECT_EQ(server.ClientAt(1), accepted[2]);
    // Closing the server lets every connection go and tells the list changed.
    server.Disconnect();
    EXPECT_TRUE(server.TakeChanged());
    EXPECT_EQ(server.ClientCount(), 0);
}

TEST(SocketServer, ReceivedPacketsGoToTheBinaryLog)
{
    const auto file = TempFile("binario.log");
    QuietServer server;
    server.LogSink = [](const clsString&) {};
    ASSERT_TRUE(server.Connect(true, clsString(file.string().c_str())));
    auto client = ConnectTo(server.LocalPort());
    const clsConnection connection = AcceptOne(server);
    ASSERT_TRUE(connection);

    clsTcpPacket packet;
    packet.Pack_string("abc");
    ASSERT_EQ(packet.Length(), 20);
    ASSERT_TRUE(client->SendPacket(&packet));
    clsTcpPacket received;
    ASSERT_TRUE(connection->ReadAndEvaluate(&received));
    EXPECT_EQ(server.Received, &received);
    server.Disconnect();

    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<unsigned char> expected{1, 1, 1, 1, 20};
    expected.insert(expected.end(), packet.Buffer(), packet.Buffer() + 20);
    expected.insert(expected.end(), {1, 2});
    EXPECT_EQ(bytes, expected);
}

TEST(SocketServer, FactoryWithoutConnectionRejects)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the factory throws" : "the factory makes nothing");
        nettest::Lines lines;
        RefusingServer server(throws);
        server.LogSink = lines.Sink();
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(nettest::WaitUntil("lines.Has(\"listening on 127.0.0.1:0\")", [&] { return lines.Has("listening on 127.0.0.1:0"); }));
        const int port = server.LocalPort();
        auto client = ConnectTo(port);
        ASSERT_TRUE(nettest::WaitUntil("lines.Has(\"!!! client rejected !!!\")", [&] { return lines.Has("!!! client rejected !!!"); }));
        EXPECT_TRUE(lines.Has("serving incoming client request..."));
        // The refused connection was closed again: the client reads its end.
        EXPECT_TRUE(nettest::WaitUntil("the client's end closed", [&] {
            client->ReadText(false);
            return !client->IsValid();
        }));
        EXPECT_EQ(server.ClientCount(), 0);
    }
}

TEST(SocketServer, OwnLoopServesRawTextAndEndsOnExit)
{
    static std::atomic<int> calls{0};
    static std::string message;
    calls = 0;
    message.clear();
    nettest::Lines lines;
    clsSocketServer server(clsString("127.0.0.1:0"), -1);
    server.LogSink = lines.Sink();
    server.SetCallback(7, [](std::uint32_t user, clsSocketClient*, const clsString& text) {
        if (user == 7)
            message = text.ToStdString();
        ++calls;
        return 0;
    });
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(nettest::WaitUntil("lines.Has(\"listening on 127.0.0.1:0\")", [&] { return lines.Has("listening on 127.0.0.1:0"); }));
    auto client = ConnectTo(server.LocalPort());
    ASSERT_TRUE(nettest::WaitUntil("server.ClientCount() == 1", [&] { return server.ClientCount() == 1; }));
    const clsString peer = server.ClientAt(0)->GetPeerId();
    EXPECT_TRUE(lines.Has("client " + peer.ToStdString()));
    // The loop logs the acceptance once Accept has listed the connection.
    EXPECT_TRUE(nettest::WaitUntil("lines.Has(\"accepted: \" + peer.ToStdString())", [&] { return lines.Has("accepted: " + peer.ToStdString()); }));
    ASSERT_TRUE(client->SendText("ciao", true));
    ASSERT_TRUE(nettest::WaitUntil("calls.load() > 0", [&] { return calls.load() > 0; }));
    EXPECT_EQ(message, "ciao");

    // Removing the connection stops its running thread before the connection goes; the client sees the end.
    const std::weak_ptr<clsSocketClient> served = server.ClientAt(0);
    ASSERT_TRUE(served.lock()->IsRunning());
    server.RemoveClient(peer);
    EXPECT_TRUE(served.expired());
    EXPECT_EQ(server.ClientAt(0), nullptr);
    EXPECT_EQ(server.ClientCount(), 1);
    EXPECT_TRUE(nettest::WaitUntil("the client's end closed", [&] {
        client->ReadText(false);
        return !client->IsValid();
    }));

    server.PutInput("EXIT");
    EXPECT_TRUE(nettest::WaitUntil("lines.Has(\"closing server...\")", [&] { return lines.Has("closing server..."); }));
}

namespace {

// A server that notes the connections it let go.
class NotingServer : public QuietServer {
public:
    std::vector<clsString> Gone;
    bool OnClientGone(const clsConnection& connection) override
    {
        Gone.push_back(connection->GetPeerId());
        return true;
    }
};

}  // namespace

// Of the connections idle for the server's limit, one whose peer reset it goes; a sound one, and one not idle that
// long, stay.
TEST(SocketServer, AnIdleConnectionGoesOnlyOnceItIsNoLongerSound)
{
    NotingServer server;
    server.LogSink = [](const clsString&) {};
    ASSERT_TRUE(server.Connect(true, clsString()));
    std::vector<std::unique_ptr<clsSocketClient>> clients;
    std::vector<clsConnection> accepted;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(ConnectTo(server.LocalPort()));
        accepted.push_back(AcceptOne(server));
        ASSERT_TRUE(accepted.back());
    }
    // Closed at once with a reset, not the orderly end that leaves the connection readable.
    const linger reset{1, 0};
    ::setsockopt(clients[0]->SystemSocket(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    clients[0]->Disconnect();
    ASSERT_TRUE(nettest::WaitUntil("the reset seen", [&] { return !accepted[0]->IsHealthy(); }));
    server.IdleLimit = 1 << 30;
    EXPECT_TRUE(server.CheckIdle());
    EXPECT_TRUE(server.Gone.empty());
    server.IdleLimit = 0;
    // One closed already is left to the pruning.
    clients.push_back(ConnectTo(server.LocalPort()));
    accepted.push_back(AcceptOne(server));
    ASSERT_TRUE(accepted.back());
    accepted.back()->Disconnect();
    EXPECT_TRUE(server.CheckIdle());
    ASSERT_EQ(server.Gone.size(), 1u);
    EXPECT_EQ(server.Gone[0].ToStdString(), accepted[0]->GetPeerId().ToStdString());
}

// The server's own loop, between acceptances, lets go the idle connections no longer sound when it has an idle
// limit.
TEST(SocketServer, ItsLoopLetsAnIdleConnectionGoOnceItIsNoLongerSound)
{
    class GoneServer : public QuietServer {
    public:
        bool OnClientGone(const clsConnection& connection) override
        {
            const std::lock_guard<std::mutex> guard(lock_);
            gone_.push_back(connection->GetPeerId().ToStdString());
            return true;
        }
        bool Gone(const std::string& peer)
        {
            const std::lock_guard<std::mutex> guard(lock_);
            return std::find(gone_.begin(), gone_.end(), peer) != gone_.end();
        }

    private:
        std::mutex lock_;
        std::vector<std::string> gone_;
    };
    nettest::Lines lines;
    GoneServer server;
    server.LogSink = lines.Sink();
    server.IdleLimit = 1;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(nettest::WaitUntil("the server listening", [&] { return lines.Has("listening on 127.0.0.1:0"); }));
    auto client = ConnectTo(server.LocalPort());
    ASSERT_TRUE(nettest::WaitUntil("the connection listed", [&] { return server.ClientCount() == 1; }));
    const std::string peer = server.ClientAt(0)->GetPeerId().ToStdString();
    const linger reset{1, 0};
    ::setsockopt(client->SystemSocket(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    client->Disconnect();
    EXPECT_TRUE(nettest::WaitUntil("the reset connection gone", [&] { return server.Gone(peer); }));
    server.PutInput("exit");
    EXPECT_TRUE(nettest::WaitUntil("the loop ended", [&] { return lines.Has("closing server..."); }));
}
