#include "NetTestSupport.h"
#include "TcpTestServer.h"

#include "engine/VornBase/clsStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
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
