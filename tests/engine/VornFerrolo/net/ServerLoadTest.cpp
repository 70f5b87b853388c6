#include "NetTestSupport.h"
#include "TcpTestServer.h"

#include "engine/VornBase/clsStrings.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int ThreadCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

TEST(ServerLoad, ManyClientsEachGetTheirOwnReplies)
{
    constexpr int kClients = 32;
    constexpr int kRequests = 500;
    const int threadsAtStart = ThreadCount();
    nettest::DoublingServer server;
    server.SetConnected(true);
    ASSERT_TRUE(server.Connected());
    const int port = server.BoundPort();

    std::atomic<int> mismatches{0};
    std::atomic<int> answered{0};
    {
        std::vector<std::thread> callers;
        for (int c = 0; c < kClients; ++c) {
            callers.emplace_back([&, c] {
                auto client = nettest::ConnectedClient(port);
                for (int r = 0; r < kRequests; ++r) {
                    const int n = c * 100000 + r;
                    if (nettest::Ask(*client, n) == 2 * n)
                        ++answered;
                    else
                        ++mismatches;
                }
            });
        }
        for (auto& caller : callers)
            caller.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(answered.load(), kClients * kRequests);
    EXPECT_EQ(server.PacketsRead(), kClients * kRequests);
    EXPECT_EQ(server.PacketsWrite(), kClients * kRequests);
    EXPECT_EQ(server.ErrorCount(), 0);

    // The clients are gone: their connections and threads go at the next pruning.
    vornbase::clsStrings list;
    EXPECT_TRUE(nettest::WaitUntil("no client left and no client thread", [&] {
        server.PopNewClients();
        return server.GetClientsList(list) == 0 && server.ServerThread()->ClientThreadCount() == 0;
    }));
    // The server's own accept thread is the one thread more than at the start.
    EXPECT_TRUE(nettest::WaitUntil("ThreadCount() == threadsAtStart + 1", [&] { return ThreadCount() == threadsAtStart + 1; }))
        << ThreadCount() << " against " << threadsAtStart;

}

TEST(ServerLoad, ClientsBeyondTheLimitAreRejected)
{
    const auto folder = std::filesystem::temp_directory_path() / ("net_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    nettest::DoublingServer server;
    server.MaxClients = 8;
    server.LogFile = (folder / "server.log").string();
    std::filesystem::remove(server.LogFile);
    server.SetConnected(true);
    const int port = server.BoundPort();

    std::vector<std::unique_ptr<vsockets::TVornTcpClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(nettest::ConnectedClient(port));
        ASSERT_EQ(nettest::Ask(*clients.back(), i), 2 * i);
    }
    auto ninth = nettest::ConnectedClient(port);
    EXPECT_EQ(nettest::Ask(*ninth, 9), -1);
    EXPECT_TRUE(nettest::WaitUntil("the ninth client's end closed", [&] {
        if (ninth->Socket()->IsValid() && ninth->Socket()->WaitReadable(false))
            ninth->GetPacket(&ninth->Packet);
        return !ninth->Socket()->IsValid();
    }));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(nettest::Ask(*clients[static_cast<std::size_t>(i)], 10 + i), 20 + 2 * i);

    std::ifstream in(server.LogFile, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("\t!!! client rejected !!!\r\n"), std::string::npos) << log;

    // Once one leaves, a new client is served again.
    clients.front()->SetConnected(false);
    vornbase::clsStrings list;
    ASSERT_TRUE(nettest::WaitUntil("seven clients running", [&] {
        server.PopNewClients();
        return server.ServerThread()->RunningClients() == 7;
    }));
    auto late = nettest::ConnectedClient(port);
    EXPECT_EQ(nettest::Ask(*late, 4), 8);
}

namespace {

// A server that needs logins, where a connection's first answered request logs it in.
class LoginServer : public nettest::DoublingServer {
public:
    bool NeedsLogin() const override { return true; }
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->LoggedIn = true;
        return DoublingServer::EvaluatePacket(packet);
    }
};

// A connection from the given local address that says nothing.
class Silent {
public:
    Silent(int port, const char* from) : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = ::inet_addr(from);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(descriptor_, reinterpret_cast<sockaddr*>(&target), sizeof target), 0) << from;
    }
    ~Silent() { ::close(descriptor_); }
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;
    // Whether the server has closed the connection: what it sent read, then its end.
    bool Closed()
    {
        char bytes[1024];
        for (;;) {
            const ssize_t n = ::recv(descriptor_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n > 0)
                continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int descriptor_;
};

}  // namespace

// A full server makes room for a newcomer among the silent connections of the network weighing most, counting
// those of it it ended lately, for ten seconds after the last: an older silent one of 127.0.2 and a younger of
// 127.0.0 weigh the same and the older goes, unless what 127.0.0 had ended still weighs. A logged-in connection
// ended as idle weighs nothing. The server's clock is the test's, stopped between its steps.
TEST(ServerLoad, ConnectionsANetworkHadEndedWeighForTenSecondsAfterTheLast)
{
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration::rep> passed{0};
    vsockets::ImpostaOrologioRete(
        [&] { return start + std::chrono::steady_clock::duration(passed.load()); });
    const auto advance = [&](std::chrono::steady_clock::duration by) { passed += by.count(); };
    const struct {
        const char* name;
        int endedSilent;  // connections of 127.0.0 ended at their login time before
        std::chrono::milliseconds between;  // the time after the first of them ended to the next one's accept
        bool idleLogin;  // a logged-in connection of 127.0.0 ended as idle before
        std::chrono::milliseconds after;  // the time after the last of them
        int olderSilent;  // silent connections of 127.0.2 before the one of 127.0.0
        bool olderEnded;
    } cases[] = {
        {"nothing ended", 0, 0ms, false, 0ms, 1, true},
        {"one ended just now", 1, 0ms, false, 0ms, 1, false},
        {"one ended ten seconds ago", 1, 0ms, false, 10000ms, 1, false},
        {"one ended ten seconds and a millisecond ago", 1, 0ms, false, 10001ms, 1, true},
        {"a logged-in one ended as idle", 0, 0ms, true, 0ms, 1, true},
        {"two ended, the second ten seconds after the first", 2, 9999ms, false, 0ms, 2, false},
        {"two ended, the second past ten seconds after the first", 2, 10000ms, false, 0ms, 2, true},
    };
    for (const auto& c : cases) {
        LoginServer server;
        server.LoginTimeout = 0;
        server.SetConnected(true);
        const int port = server.BoundPort();
        const auto running = [&](int count) {
            return nettest::WaitUntil(std::string("connections running: ") + std::to_string(count), [&] {
                return server.ServerThread()->RunningClients() == count;
            });
        };
        for (int i = 0; i < c.endedSilent; ++i) {
            if (i > 0)
                advance(c.between);
            server.LoginTimeout = 1;
            Silent ended(port, "127.0.0.3");
            ASSERT_TRUE(running(1)) << c.name;
            advance(1ms);
            ASSERT_TRUE(nettest::WaitUntil("a silent connection ended at its login time", [&] { return ended.Closed(); }))
                << c.name;
            server.LoginTimeout = 0;
            ASSERT_TRUE(running(0)) << c.name;
        }
        if (c.idleLogin) {
            auto client = nettest::ConnectedClient(port);
            ASSERT_EQ(nettest::Ask(*client, 4), 8) << c.name;
            server.IdleTimeout = 1;
            ASSERT_TRUE(running(0)) << c.name;
            server.IdleTimeout = 0;
        }
        advance(c.after);
        // The server full with the silent ones: no logins, as many slots as they.
        server.MaxClients = 0;
        server.MaxNotLoggedIn = c.olderSilent + 1;
        std::vector<std::unique_ptr<Silent>> older;
        for (int i = 0; i < c.olderSilent; ++i) {
            older.push_back(std::make_unique<Silent>(port, "127.0.2.1"));
            ASSERT_TRUE(running(i + 1)) << c.name;
        }
        Silent younger(port, "127.0.0.2");
        ASSERT_TRUE(running(c.olderSilent + 1)) << c.name;
        Silent newcomer(port, "127.0.3.1");
        ASSERT_TRUE(nettest::WaitUntil("room made", [&] { return older[0]->Closed() || younger.Closed(); })) << c.name;
        EXPECT_EQ(older[0]->Closed(), c.olderEnded) << c.name;
        EXPECT_EQ(younger.Closed(), !c.olderEnded) << c.name;
        for (std::size_t i = 1; i < older.size(); ++i)
            EXPECT_FALSE(older[i]->Closed()) << c.name;
        EXPECT_FALSE(newcomer.Closed()) << c.name;
        server.SetConnected(false);
    }
    vsockets::ImpostaOrologioRete(nullptr);
}

// A full server makes room in the heaviest network at the address holding most there: a flood from one machine
// ends its own connections, not the late login of another machine of its network. A newcomer weighs in its own
// network: of one that holds none it makes room as one of equal weight, and of one whose connections were ended
// lately it is refused, the login of another network kept. The server's clock is the test's.
TEST(ServerLoad, AFloodEndsItsOwnConnectionsNotALateLoginOfAnotherMachine)
{
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration::rep> passed{0};
    vsockets::ImpostaOrologioRete([&] { return start + std::chrono::steady_clock::duration(passed.load()); });
    const struct {
        const char* name;
        int endedBefore;  // connections of 127.0.0 ended at their login time before
        std::vector<const char*> silent;  // in the order of arrival
        const char* newcomer;
        int closed;  // the silent one that goes, -1 for the newcomer refused
    } cases[] = {
        {"a flood from another machine of the network", 0, {"127.0.0.2", "127.0.0.5", "127.0.0.5"}, "127.0.3.1", 1},
        {"a newcomer of a network holding none", 0, {"127.0.2.1"}, "127.0.0.4", 0},
        {"a newcomer of a network ended lately", 1, {"127.0.2.1"}, "127.0.0.4", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginServer server;
        server.LoginTimeout = 0;
        server.SetConnected(true);
        const int port = server.BoundPort();
        const auto running = [&](int count) {
            return nettest::WaitUntil(std::string("connections running: ") + std::to_string(count),
                                      [&] { return server.ServerThread()->RunningClients() == count; });
        };
        for (int i = 0; i < c.endedBefore; ++i) {
            server.LoginTimeout = 1;
            Silent ended(port, "127.0.0.3");
            ASSERT_TRUE(running(1));
            passed += std::chrono::steady_clock::duration(1ms).count();
            ASSERT_TRUE(nettest::WaitUntil("a silent connection ended at its login time", [&] { return ended.Closed(); }));
            server.LoginTimeout = 0;
            ASSERT_TRUE(running(0));
        }
        server.MaxClients = 0;
        server.MaxNotLoggedIn = static_cast<int>(c.silent.size());
        std::vector<std::unique_ptr<Silent>> silent;
        for (const char* from : c.silent) {
            silent.push_back(std::make_unique<Silent>(port, from));
            ASSERT_TRUE(running(static_cast<int>(silent.size())));
        }
        Silent newcomer(port, c.newcomer);
        ASSERT_TRUE(nettest::WaitUntil("room made or the newcomer refused", [&] {
            return newcomer.Closed() ||
                   std::any_of(silent.begin(), silent.end(), [](const auto& each) { return each->Closed(); });
        }));
        EXPECT_EQ(newcomer.Closed(), c.closed < 0);
        for (std::size_t i = 0; i < silent.size(); ++i)
            EXPECT_EQ(silent[i]->Closed(), static_cast<int>(i) == c.closed) << c.silent[i] << " at " << i;
        server.SetConnected(false);
    }
    vsockets::ImpostaOrologioRete(nullptr);
}

// A connection that never logs in is closed at its login time to the millisecond and not one before, told in the
// log with its peer; one that came later keeps its own time. The server's clock is the test's.
TEST(ServerLoad, AConnectionNotLoggedInIsClosedAtItsLoginTimeNotBefore)
{
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration::rep> passed{0};
    vsockets::ImpostaOrologioRete([&] { return start + std::chrono::steady_clock::duration(passed.load()); });
    const auto advance = [&](std::chrono::steady_clock::duration by) { passed += by.count(); };
    const auto folder = std::filesystem::temp_directory_path() / ("net_login_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    LoginServer server;
    server.LogFile = (folder / "server.log").string();
    std::filesystem::remove(server.LogFile);
    server.MaxNotLoggedIn = 8;
    server.LoginTimeout = 1000;
    server.SetConnected(true);
    const int port = server.BoundPort();
    const auto running = [&](int count) {
        return nettest::WaitUntil(std::string("connections running: ") + std::to_string(count),
                                  [&] { return server.ServerThread()->RunningClients() == count; });
    };
    Silent first(port, "127.0.0.7");
    ASSERT_TRUE(running(1));
    advance(999ms);
    // Two more accepted after the clock moved: the server has looked at the first one at 999 ms at least once.
    Silent second(port, "127.0.0.8");
    ASSERT_TRUE(running(2));
    Silent third(port, "127.0.0.9");
    ASSERT_TRUE(running(3));
    EXPECT_FALSE(first.Closed());
    advance(1ms);
    ASSERT_TRUE(nettest::WaitUntil("the first closed at its login time", [&] { return first.Closed(); }));
    ASSERT_TRUE(running(2));
    EXPECT_FALSE(second.Closed());
    EXPECT_FALSE(third.Closed());
    server.SetConnected(false);
    vsockets::ImpostaOrologioRete(nullptr);
    std::ifstream in(server.LogFile, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("\tclient not logged in closed\t127.0.0.7"), std::string::npos) << log;
    EXPECT_EQ(log.find("closed\t127.0.0.8"), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

// Beyond their slots (at least one), silent connections not logged in go once silent for a second, down to the
// slots and not one more, the oldest first.
TEST(ServerLoad, SilentConnectionsBeyondTheirSlotsGoDownToTheSlots)
{
    const struct {
        int bound;
        int kept;
    } cases[] = {{2, 2}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        LoginServer server;
        server.LoginTimeout = 0;
        server.MaxNotLoggedIn = c.bound;
        server.SetConnected(true);
        const int port = server.BoundPort();
        std::vector<std::unique_ptr<Silent>> silent;
        for (int i = 0; i < 4; ++i) {
            silent.push_back(std::make_unique<Silent>(port, "127.0.0.5"));
            ASSERT_TRUE(nettest::WaitUntil("the silent one accepted",
                                           [&] { return server.ServerThread()->ClientThreadCount() >= i + 1; }));
        }
        const auto closed = [&] {
            return std::count_if(silent.begin(), silent.end(), [](const auto& each) { return each->Closed(); });
        };
        ASSERT_TRUE(nettest::WaitUntil("the silent ones beyond the slots closed", [&] {
            return closed() == 4 - c.kept && server.ServerThread()->RunningClients() == c.kept;
        }));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(silent[static_cast<std::size_t>(i)]->Closed(), i < 4 - c.kept) << i;
        server.SetConnected(false);
    }
}

// A full server makes room for a newcomer among the connections not logged in: one logged in and idle stays,
// however much its network weighs, and the silent one goes.
TEST(ServerLoad, AFullServerEndsASilentConnectionNotALoggedInOne)
{
    LoginServer server;
    server.LoginTimeout = 0;
    server.MaxClients = 1;
    server.MaxNotLoggedIn = 1;
    server.SetConnected(true);
    const int port = server.BoundPort();
    auto logged = nettest::ConnectedClient(port);
    ASSERT_EQ(nettest::Ask(*logged, 3), 6);
    Silent silent(port, "127.0.0.5");
    ASSERT_TRUE(nettest::WaitUntil("the silent one accepted",
                                   [&] { return server.ServerThread()->ClientThreadCount() >= 2; }));
    auto newcomer = nettest::ConnectedClient(port);
    EXPECT_EQ(nettest::Ask(*newcomer, 4), 8);
    EXPECT_TRUE(nettest::WaitUntil("the silent one closed", [&] { return silent.Closed(); }));
    EXPECT_EQ(nettest::Ask(*logged, 5), 10);
    server.SetConnected(false);
}

// A server needing logins with no slots of either kind still takes one connection, and not a second.
TEST(ServerLoad, AServerOfNoSlotsTakesOneConnection)
{
    LoginServer server;
    server.LoginTimeout = 0;
    server.MaxClients = 0;
    server.MaxNotLoggedIn = 0;
    server.SetConnected(true);
    auto first = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*first, 4), 8);
    auto second = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*second, 5), -1);
    EXPECT_EQ(nettest::Ask(*first, 6), 12);
}

// A connection idle for its time is closed, told in the log with its peer.
TEST(ServerLoad, AnIdleConnectionIsClosedAndLoggedWithItsPeer)
{
    const auto folder = std::filesystem::temp_directory_path() / ("net_idle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    nettest::DoublingServer server;
    server.LogFile = (folder / "server.log").string();
    std::filesystem::remove(server.LogFile);
    server.SetConnected(true);
    auto client = nettest::ConnectedClient(server.BoundPort());
    ASSERT_EQ(nettest::Ask(*client, 4), 8);
    const std::string peer = "127.0.0.1:" + std::to_string(client->BoundPort());
    server.IdleTimeout = 1;
    ASSERT_TRUE(nettest::WaitUntil("the idle connection closed", [&] {
        return server.ServerThread()->RunningClients() == 0;
    }));
    server.SetConnected(false);
    std::ifstream in(server.LogFile, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("\tidle client closed\t" + peer + "\r\n"), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

// A connection whose peer left is let go by the server's own loop, before any listing prunes it.
TEST(ServerLoad, AConnectionWhosePeerLeftIsLetGoByTheServersLoop)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    auto client = nettest::ConnectedClient(server.BoundPort());
    ASSERT_EQ(nettest::Ask(*client, 3), 6);
    ASSERT_NE(server.SocketServer()->ClientAt(0), nullptr);
    client->SetConnected(false);
    EXPECT_TRUE(nettest::WaitUntil("the connection let go", [&] {
        return server.ServerThread()->ClientThreadCount() == 0 && server.SocketServer()->ClientAt(0) == nullptr;
    }));
}

namespace {

// A server whose connection logs in as the user its first request names; each reply gives twice the user's number.
class UserServer : public nettest::DoublingServer {
public:
    bool NeedsLogin() const override { return true; }
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->SkipHeader();
        const int n = packet->UnPack_int();
        if (!packet->LoggedIn) {
            packet->LoggedIn = true;
            packet->UserId = n;
        }
        packet->Reset();
        packet->Pack_int(0);
        packet->Pack_int(2 * packet->UserId);
        return true;
    }
};

}  // namespace

// After a request larger than a connection keeps a packet for, the connection's next requests are still its user's.
TEST(ServerLoad, ALargeRequestLeavesTheConnectionLoggedInAsItsUser)
{
    UserServer server;
    server.SetConnected(true);
    auto client = nettest::ConnectedClient(server.BoundPort());
    ASSERT_EQ(nettest::Ask(*client, 7), 14);
    const auto ask = [&](int n, const vornbase::clsString& text) {
        nettest::Request(client->Packet, n, text);
        if (!client->SendPacket(&client->Packet, false) || !nettest::WaitUntil("the reply", [&] {
                return !client->Socket()->IsValid() || client->Socket()->WaitReadable(false);
            }) || !client->GetPacket(&client->Packet))
            return -1;
        client->Packet.SkipHeader();
        return client->Packet.UnPack_int() == 0 ? client->Packet.UnPack_int() : -1;
    };
    EXPECT_EQ(ask(9, vornbase::clsString::FromStdString(std::string(5 << 20, 'a'))), 14);
    EXPECT_EQ(ask(9, "x"), 14);
}

// The slots kept beyond MaxClients serve connections too: the one past them all is rejected.
TEST(ServerLoad, TheReservedSlotsServeConnectionsBeyondTheLimit)
{
    nettest::DoublingServer server;
    server.MaxClients = 2;
    server.ReservedClients = 1;
    server.SetConnected(true);
    const int port = server.BoundPort();
    std::vector<std::unique_ptr<vsockets::TVornTcpClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(nettest::ConnectedClient(port));
        ASSERT_EQ(nettest::Ask(*clients.back(), i), 2 * i) << i;
    }
    auto fourth = nettest::ConnectedClient(port);
    EXPECT_EQ(nettest::Ask(*fourth, 4), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nettest::Ask(*clients[static_cast<std::size_t>(i)], 10 + i), 20 + 2 * i) << i;
}

namespace {

// A server that needs logins, where each answered request logs its connection in; a request of 0 is held until the
// test lets it go.
class HoldingServer : public nettest::DoublingServer {
public:
    bool NeedsLogin() const override { return true; }
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->SkipHeader();
        if (packet->UnPack_int() == 0) {
            held = true;
            EXPECT_TRUE(nettest::WaitUntil("the request let go", [&] { return let.load(); }));
        }
        packet->Rewind();
        packet->LoggedIn = true;
        return DoublingServer::EvaluatePacket(packet);
    }
    std::atomic<bool> held{false};
    std::atomic<bool> let{false};
};

// Sends n without waiting for the reply.
void Send(vsockets::TVornTcpClient& client, int n)
{
    nettest::Request(client.Packet, n);
    ASSERT_TRUE(client.SendPacket(&client.Packet, false));
}

// The reply to what was sent: twice n, or -1.
int Reply(vsockets::TVornTcpClient& client)
{
    if (!nettest::WaitUntil("the reply", [&] {
            return !client.Socket()->IsValid() || client.Socket()->WaitReadable(false);
        }) ||
        !client.GetPacket(&client.Packet))
        return -1;
    try {
        client.Packet.SkipHeader();
        return client.Packet.UnPack_int() == 0 ? client.Packet.UnPack_int() : -1;
    } catch (const std::runtime_error&) {
        return -1;
    }
}

}  // namespace

// A connection whose request is being answered is neither idle nor late for its login: it gets its answer while
// the server ends, by the same times, an idle one and one that never logged in.
TEST(ServerLoad, ARequestBeingAnsweredOutlivesTheIdleAndTheLoginTimes)
{
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in, past the idle time" : "its login, past the login time");
        HoldingServer server;
        server.LoginTimeout = 0;
        server.SetConnected(true);
        const int port = server.BoundPort();
        auto working = nettest::ConnectedClient(port);
        // Logged in before the held request takes the server's lock; while it holds it, the one connection ended
        // waits for it to be let go.
        std::unique_ptr<vsockets::TVornTcpClient> idle;
        if (loggedIn) {
            idle = nettest::ConnectedClient(port);
            ASSERT_EQ(nettest::Ask(*working, 3), 6);
            ASSERT_EQ(nettest::Ask(*idle, 4), 8);
        }
        Send(*working, 0);
        ASSERT_TRUE(nettest::WaitUntil("the request held", [&] { return server.held.load(); }));
        std::unique_ptr<Silent> silent;
        if (loggedIn) {
            server.IdleTimeout = 1;
            ASSERT_TRUE(nettest::WaitUntil("the idle connection ended", [&] {
                if (idle->Socket()->IsValid() && idle->Socket()->WaitReadable(false))
                    idle->GetPacket(&idle->Packet);
                return !idle->Socket()->IsValid();
            }));
        } else {
            server.LoginTimeout = 1;
            silent = std::make_unique<Silent>(port, "127.0.0.5");
            ASSERT_TRUE(nettest::WaitUntil("the silent connection ended", [&] { return silent->Closed(); }));
        }
        server.let = true;
        EXPECT_EQ(Reply(*working), 0);
        server.SetConnected(false);
    }
}
