/*
 * Checks the TCP server and client components, the lock that requests are evaluated under and the
 * server's text log. Requests travel as packets over a socket pair or a loopback connection; an
 * evaluation puts its answer into the packet the request came in, and the counters then tell what
 * was read, answered or failed. Progress made on other threads is awaited as a condition before it
 * is checked, since a connect or a send can return before the other side has acted. The log tests
 * need no connection: they call Log and read the file back.
 */
#include "NetTestSupport.h"
#include "TcpTestServer.h"
#include "tests/support/Attesa.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/net/VornTcp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

using vornbase::clsString;
using vsockets::clsTcpPacket;

namespace {

// A thread object that is never started: it lets a test put a status and an action count into the
// base class and read the message made from them.
class ProbeThread : public vsockets::TBaseThread {
public:
    void Set(vsockets::enStatus status, int actions)
    {
        SetStatus(status);
        for (int i = 0; i < actions; ++i)
            CountAction();
    }
    clsString PeerID() const override { return clsString(); }
};

// The path depends on the process id alone, so a second call in the same process empties the
// folder the first one returned. Clearing it first keeps files left by an earlier process of the
// same id out of the checks.
std::filesystem::path TempFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("net_tcp_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A base component whose evaluation answers 2n, or raises for a negative n. It takes its lock again inside.
class Echo : public vsockets::TVornTcpBase {
public:
    // A plain bool is enough because the test calls ReadFromSocket, and so the evaluation, on its
    // own thread.
    bool LockedInside = false;
    bool EvaluatePacket(clsTcpPacket* packet) override
    {
        // Read before the Lock below, so that true can only mean the caller already held the lock.
        LockedInside = GetLocked();
        // The caller holds this lock already: were it not one that its owner can take again, the
        // evaluation would block here on itself.
        Lock();
        UnLock();
        // The values start behind the packet's header, so the read position must pass it before
        // the first UnPack.
        packet->SkipHeader();
        const int n = packet->UnPack_int();
        // Raised before the packet is reset or packed, so no answer exists when the exception
        // reaches the caller.
        if (n < 0)
            throw std::runtime_error("no");
        // Drops the request's value and leaves a bare header; without it the answer would follow
        // the request's int instead of replacing it. For 21 the packet then carries 42.
        packet->Reset();
        packet->Pack_int(2 * n);
        return true;
    }
};

// A thread that takes the section, shared or alone, and keeps it until let go.
class Holder {
public:
    // Returns without waiting for the section: a test must await In(), or the section's count of
    // waiting threads, before relying on the order in which holders came.
    Holder(vsockets::clsSection& section, bool shared) : section_(section), shared_(shared)
    {
        // Started in the body, when the flags it uses are already set up. It captures this, so the
        // object must stay where it is, which is why copying is deleted below.
        thread_ = std::thread([this] {
            // Taking and releasing both happen on this thread, as a lock with an owner requires;
            // LetGo only raises a flag.
            shared_ ? section_.lock_shared() : section_.lock();
            in_ = true;
            // An expectation and not an assertion: if the wait fails, the thread still goes on to
            // release the section.
            EXPECT_TRUE(support::Attendi("let go", [this] { return go_.load(); }));
            shared_ ? section_.unlock_shared() : section_.unlock();
        });
    }
    // A std::thread destroyed while joinable ends the program, so the destructor joins it. The
    // section is held by reference and must therefore be declared before its holders.
    ~Holder() { LetGo(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    // Tells that the section was obtained at some time; it is not set back on release, so it stays
    // true after LetGo.
    bool In() const { return in_; }
    // Once it returns, the section has been released. If the thread is still queued, the join
    // lasts until it has had its turn. The joinable check allows the second call that the
    // destructor makes.
    void LetGo()
    {
        go_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    // Not owned, and shared with the test and with other holders.
    vsockets::clsSection& section_;
    const bool shared_;
    std::atomic<bool> in_{false};
    std::atomic<bool> go_{false};
    std::thread thread_;
};

}  // namespace

TEST(TcpComponents, StatusMessages)
{
    struct Case {
        vsockets::enStatus status;
        const char* text;
    };
    // The number in brackets is the count of actions. Two known statuses have no text and leave
    // only the space before the count, while a value such as 9 gets a text of its own; the
    // spelling "unknow" is part of what is expected.
    const std::vector<Case> cases{{vsockets::TH_UNDEFINED, "undefined (12)"},
                                  {vsockets::TH_READ_WAIT, "waiting for read (12)"},
                                  {vsockets::TH_WRITE_WAIT, "waiting for write (12)"},
                                  {vsockets::TH_CLOSING, " (12)"},
                                  {vsockets::TH_LAST, " (12)"},
                                  {static_cast<vsockets::enStatus>(9), "unknow (12)"}};
    for (const auto& c : cases) {
        // A new thread for each case starts its count at zero, so 12 calls of CountAction show as
        // 12.
        ProbeThread thread;
        thread.Set(c.status, 12);
        EXPECT_EQ(thread.StatusMessage().ToStdString(), c.text);
    }
}

// The plain component creates no listening socket, so switching it on leaves it unconnected, and
// every query below has to answer without a socket or a server thread.
TEST(TcpComponents, PlainServerMakesNoListeningSocket)
{
    vsockets::TVornTcpServer server("server");
    EXPECT_FALSE(server.CreateSocketServer());
    server.SetConnected(true);
    EXPECT_FALSE(server.Connected());
    EXPECT_EQ(server.Socket(), nullptr);
    EXPECT_EQ(server.ServerThread(), nullptr);
    EXPECT_FALSE(server.NotifyClients(1, "x"));
    EXPECT_FALSE(server.PopNewClients());
    vornbase::clsStrings list;
    // An entry put in beforehand shows that listing the clients of a server without a thread
    // leaves the caller's list as it was.
    list.AddString("resta");
    EXPECT_EQ(server.GetClientsList(list), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(server.StatusMessage("1.2.3.4:5").IsEmpty());
    // With nothing to disconnect the answer is still true, unlike NotifyClients above, which
    // returns false when it reaches nobody.
    EXPECT_TRUE(server.Disconnect("*"));
}

TEST(TcpComponents, TextLog)
{
    const auto folder = TempFolder();
    vsockets::TVornTcpServer server("server");
    // No LogFile is set yet, so this line must leave nothing behind; the match of the whole file
    // below would also show it as a third line.
    server.Log("START");
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    server.LogFile = (folder / "server.log").string();
    // Each line is dated day first, as the local calendar reads before or after it was written.
    const auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[16];
        // The text takes 10 characters and a terminator, so 16 bytes hold it.
        std::strftime(text, sizeof text, "%d/%m/%Y", &local);
        return std::string(text);
    };
    const std::string before = today();
    server.Log("START");
    server.Log("STOP");
    const std::string after = today();
    // Opened as binary so that the carriage returns reach the pattern unchanged.
    std::ifstream in(server.LogFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // regex_match must cover the whole text: exactly two lines, each a time, a tab, the message
    // and a CR LF.
    const std::regex line(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\tSTART\r\n\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\tSTOP\r\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    // rfind with position 0 only looks at the start of the text, so each comparison means "begins
    // with this date".
    EXPECT_TRUE(text.rfind(before, 0) == 0 || text.rfind(after, 0) == 0) << text;
}

// Readers that come while a writer holds the lock go in as it lets go, before the writer queued behind it: a queue
// of writers holds a reader back by one write, not by all of them. The writer takes the lock again, shared too.
TEST(TcpComponents, ReadersGoInBeforeTheNextQueuedWriter)
{
    vsockets::clsSection section;
    section.lock();
    // Taken twice and released once below, so this thread still holds the section when the others
    // arrive; the single unlock after they have queued is what frees it.
    section.lock();
    section.lock_shared();
    section.unlock_shared();
    section.unlock();
    Holder writer(section, false);
    // Awaiting each stage fixes the order of arrival: the writer is queued before either reader
    // starts.
    ASSERT_TRUE(support::Attendi("the writer queued", [&] { return section.WritersWaiting() == 1; }));
    Holder reader(section, true);
    Holder second(section, true);
    ASSERT_TRUE(support::Attendi("the readers waiting", [&] { return section.ReadersWaiting() == 2; }));
    EXPECT_FALSE(reader.In());
    section.unlock();
    ASSERT_TRUE(support::Attendi("the readers in", [&] { return reader.In() && second.In(); }));
    // Not a matter of timing: both readers keep the section until LetGo, so the writer cannot have
    // entered yet.
    EXPECT_FALSE(writer.In());
    reader.LetGo();
    second.LetGo();
    ASSERT_TRUE(support::Attendi("the writer in after them", [&] { return writer.In(); }));
}

// A writer waits only for the readers inside when it came: readers coming after it wait for its end.
TEST(TcpComponents, AWriterIsNotHeldBackByLaterReaders)
{
    vsockets::clsSection section;
    Holder first(section, true);
    ASSERT_TRUE(support::Attendi("the first reader in", [&] { return first.In(); }));
    Holder writer(section, false);
    // The later reader may start only once the writer is known to wait; otherwise it could join
    // the first reader inside.
    ASSERT_TRUE(support::Attendi("the writer waiting", [&] { return section.WritersWaiting() == 1; }));
    Holder later(section, true);
    ASSERT_TRUE(support::Attendi("the later reader waiting", [&] { return section.ReadersWaiting() == 1; }));
    EXPECT_FALSE(writer.In());
    EXPECT_FALSE(later.In());
    first.LetGo();
    ASSERT_TRUE(support::Attendi("the writer in", [&] { return writer.In(); }));
    // The writer keeps the section until its LetGo, so the later reader, although it was queued
    // already, must still be outside.
    EXPECT_FALSE(later.In());
    writer.LetGo();
    ASSERT_TRUE(support::Attendi("the later reader in", [&] { return later.In(); }));
    // Free again: taken alone at once.
    later.LetGo();
    // Would block here if a reader or a writer were still counted as inside.
    section.lock();
    section.unlock();
}

TEST(TcpComponents, ReadFromSocketServesOneRequestUnderTheLock)
{
    int descriptors[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors), 0);
    vsockets::clsSocket caller(nullptr, descriptors[0]);
    vsockets::clsSocket served(nullptr, descriptors[1]);
    // A socket without a filter moves no bytes, so both ends need one before the first packet.
    vsockets::clsSocketFilterContext::Default().Install(caller, 0);
    vsockets::clsSocketFilterContext::Default().Install(served, 0);
    Echo echo;
    clsTcpPacket packet;

    packet.Reset();
    packet.Pack_int(21);
    // One thread plays both sides: the request waits in the socket's buffer until ReadFromSocket
    // takes it, and the reply waits there in the same way.
    ASSERT_TRUE(caller.SendPacket(&packet));
    clsTcpPacket request;
    ASSERT_TRUE(echo.ReadFromSocket(&served, &request));
    ASSERT_TRUE(caller.ReadPacket(&packet));
    packet.SkipHeader();
    EXPECT_EQ(packet.UnPack_int(), 42);
    EXPECT_TRUE(echo.LockedInside);
    EXPECT_EQ(echo.PacketsRead(), 1);
    EXPECT_EQ(echo.PacketsWrite(), 1);
    // Counts the packet's own bytes and not those of the compressed frame: a header of 14 and 2
    // for the small int make 16, for the request and for the answer alike.
    EXPECT_EQ(echo.BytesRead(), 16);
    EXPECT_EQ(echo.BytesWrite(), 16);

    packet.Reset();
    packet.Pack_int(-1);
    ASSERT_TRUE(caller.SendPacket(&packet));
    // Echo throws for -1. The exception does not leave ReadFromSocket; it becomes a false result
    // and one counted error.
    EXPECT_FALSE(echo.ReadFromSocket(&served, &request));
    EXPECT_EQ(echo.ErrorCount(), 1);
    EXPECT_FALSE(echo.GetLocked());
    // Another thread gets the lock: the failed request left it.
    std::thread other([&] {
        // Has to be another thread: this one could take the lock again even if the failed request
        // had left it held.
        echo.Lock();
        echo.UnLock();
    });
    other.join();
    EXPECT_FALSE(echo.ReadFromSocket(nullptr, &request));
}

TEST(TcpComponents, RequestsAndRepliesThroughTheClientComponent)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    ASSERT_TRUE(server.Connected());
    const int port = server.BoundPort();
    ASSERT_GT(port, 0);
    auto client = nettest::ConnectedClient(port);
    ASSERT_TRUE(client->Connected());
    EXPECT_TRUE(client->PingServer());

    EXPECT_EQ(nettest::Ask(*client, 21), 42);
    EXPECT_EQ(nettest::Ask(*client, 5), 10);
    // Only the two requests count; the ping before them adds nothing.
    EXPECT_EQ(server.PacketsRead(), 2);
    EXPECT_EQ(server.PacketsWrite(), 2);
    EXPECT_GT(server.BytesRead(), 0);
    // 40 bytes: each of the two replies has a header of 14 and three parts of 2.
    EXPECT_EQ(server.BytesWrite(), 2 * (14 + 2 + 2 + 2));

    // A request whose evaluation raises gets no reply: the next reply is the next request's.
    nettest::Request(client->Packet, -4);
    ASSERT_TRUE(client->SendPacket(&client->Packet, false));
    EXPECT_EQ(nettest::Ask(*client, 7), 14);
    EXPECT_EQ(server.ErrorCount(), 1);
    // The request that raised counts as read but not as written: 21, 5, -4 and 7 make four read,
    // and three of them were answered.
    EXPECT_EQ(server.PacketsRead(), 4);
    EXPECT_EQ(server.PacketsWrite(), 3);

    vornbase::clsStrings list;
    ASSERT_EQ(server.GetClientsList(list), 1);
    // A client's entry begins with its peer text, which ends at the first '+'. That peer is the
    // client's own local address and port as the server sees them.
    const clsString peer = list.GetValueAt(0).FirstToken('+');
    EXPECT_EQ(peer.ToStdString(), "127.0.0.1:" + std::to_string(client->BoundPort()));
    // The connection's thread returns to its wait only after the reply has gone, so the status is
    // awaited. Its count is 3, the answered requests, not the 4 read.
    EXPECT_TRUE(nettest::WaitUntil("server.StatusMessage(peer).ToStdString() == \"waiting for read (3)\"", [&] { return server.StatusMessage(peer).ToStdString() == "waiting for read (3)"; }))
        << server.StatusMessage(peer).ToStdString();
    EXPECT_TRUE(server.StatusMessage("10.9.9.9:1").IsEmpty());
    // For an unknown peer the server's thread answers false, yet the component's own Disconnect
    // answers true; the request after them shows that the real client was left alone.
    EXPECT_FALSE(server.ServerThread()->Disconnect("10.9.9.9:1"));
    EXPECT_TRUE(server.Disconnect("10.9.9.9:1"));
    EXPECT_EQ(nettest::Ask(*client, 1), 2);

    // The connection thread is its only reader: the connection's own raw-text thread never runs.
    const vsockets::clsConnection connection = server.SocketServer()->ClientAt(0);
    ASSERT_NE(connection, nullptr);
    EXPECT_FALSE(connection->IsRunning());
}

namespace {

// A doubling server that serves only once switched on; it counts how often it was asked.
class Switched : public nettest::DoublingServer {
public:
    bool Serving() const override
    {
        ++Asked;
        return On;
    }
    std::atomic<bool> On{false};
    mutable std::atomic<int> Asked{0};
};

}  // namespace

// A request that comes while the server does not serve is read and dropped, not evaluated nor counted: the next
// reply is the next request's.
TEST(TcpComponents, ARequestWhileTheServerDoesNotServeGetsNoReply)
{
    Switched server;
    server.SetConnected(true);
    auto client = nettest::ConnectedClient(server.BoundPort());
    nettest::Request(client->Packet, 5);
    ASSERT_TRUE(client->SendPacket(&client->Packet, false));
    ASSERT_TRUE(nettest::WaitUntil("the request read", [&] { return server.Asked.load() == 1; }));
    server.On = true;
    EXPECT_EQ(nettest::Ask(*client, 7), 14);
    EXPECT_EQ(server.PacketsRead(), 1);
    EXPECT_EQ(server.PacketsWrite(), 1);
}

// A client reads its replies within its own limits: a reply's frame beyond its most is refused.
TEST(TcpComponents, AClientReadsRepliesWithinItsOwnLimits)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    // A reply's block has a 16-byte header before its compressed bytes, so a limit of 4 cannot
    // admit it, while 64 leaves room for this short one.
    for (const std::uint32_t most : {64u, 4u}) {
        SCOPED_TRACE(most);
        vsockets::TVornTcpClient client("client");
        client.Host = "127.0.0.1";
        client.Port = server.BoundPort();
        client.Limits.MaxFrame = most;
        client.SetConnected(true);
        ASSERT_TRUE(client.Connected());
        // Ask gives 6 for 3 when the reply is read, and -1 when it is refused.
        EXPECT_EQ(nettest::Ask(client, 3), most == 64u ? 6 : -1);
    }
}

TEST(TcpComponents, ServerWithoutHostListensOnLoopbackOnly)
{
    nettest::DoublingServer server;
    server.Host.clear();
    server.SetConnected(true);
    ASSERT_TRUE(server.Connected());
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    // Asks the system for the bound address rather than relying on what the component reports
    // about itself.
    ASSERT_EQ(::getsockname(server.Socket()->SystemSocket(), reinterpret_cast<sockaddr*>(&bound), &size), 0);
    // The address is stored in network byte order and INADDR_LOOPBACK is in the host's, so it is
    // converted before the comparison.
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    auto client = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*client, 4), 8);
}

TEST(TcpComponents, SendPacketResetsEvenWhenTheSendFails)
{
    vsockets::TVornTcpClient client("client");
    client.Packet.Pack_int(5);
    EXPECT_FALSE(client.SendPacket(&client.Packet, true));
    // 14 is a bare header: the int packed above is gone although nothing was sent, so the next
    // request cannot start with values left from a failed one.
    EXPECT_EQ(client.Packet.Length(), 14);
    EXPECT_FALSE(client.SendPacket(nullptr, true));
    EXPECT_FALSE(client.GetPacket(nullptr));
    EXPECT_FALSE(client.SendMessageA(clsString()));
}

TEST(TcpComponents, NotificationsReachEveryClient)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    std::vector<std::unique_ptr<vsockets::TVornTcpClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(nettest::ConnectedClient(server.BoundPort()));
    vornbase::clsStrings list;
    // A client can be connected before the server lists it, and a notification sent earlier could
    // miss it.
    ASSERT_TRUE(nettest::WaitUntil("server.GetClientsList(list) == 3", [&] { return server.GetClientsList(list) == 3; }));
    // The news of new clients is given once: the first call takes it, so the second finds none.
    EXPECT_TRUE(server.PopNewClients());
    EXPECT_FALSE(server.PopNewClients());

    ASSERT_TRUE(server.NotifyClients(5, "archivio salvato"));
    for (auto& client : clients) {
        // No client has asked for anything; the notification is read as a packet that comes by
        // itself, holding the int 2, then the number and the text given to NotifyClients.
        ASSERT_TRUE(client->GetPacket(&client->Packet));
        client->Packet.SkipHeader();
        EXPECT_EQ(client->Packet.UnPack_int(), 2);
        EXPECT_EQ(client->Packet.UnPack_int(), 5);
        clsString text;
        client->Packet.UnPack_string(text);
        EXPECT_EQ(text.ToStdString(), "archivio salvato");
    }
}

TEST(TcpComponents, DisconnectingEveryClient)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    std::vector<std::unique_ptr<vsockets::TVornTcpClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(nettest::ConnectedClient(server.BoundPort()));
    vornbase::clsStrings list;
    ASSERT_TRUE(nettest::WaitUntil("server.GetClientsList(list) == 3", [&] { return server.GetClientsList(list) == 3; }));

    EXPECT_TRUE(server.Disconnect("*"));
    for (auto& client : clients) {
        // 512 zero bytes, each an empty packet, then the connection ends.
        int empty = 0;
        // The bound ends the loop even if empty packets kept coming. A packet that is not empty
        // adds 1000, which stops the loop and makes the check for 512 fail.
        while (empty < 1000) {
            // Goes on when there is something to read or the connection is no longer valid, so
            // GetPacket is not entered while neither is so.
            ASSERT_TRUE(nettest::WaitUntil("the server's closing bytes", [&] {
                return !client->Socket()->IsValid() || client->Socket()->WaitReadable(false);
            }));
            if (!client->GetPacket(&client->Packet))
                break;
            empty += client->Packet.Length() == 0 ? 1 : 1000;
        }
        EXPECT_EQ(empty, 512);
        EXPECT_FALSE(client->Socket()->IsValid());
    }
    // The client threads finish on their own after Disconnect has returned, so both the list and
    // the thread count are awaited.
    EXPECT_TRUE(nettest::WaitUntil("no client left and no client thread", [&] {
        server.PopNewClients();
        return server.GetClientsList(list) == 0 && server.ServerThread()->ClientThreadCount() == 0;
    }));
    // With no client left, "*" still answers true.
    EXPECT_TRUE(server.Disconnect("*"));

    // The server still serves new clients.
    auto late = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*late, 3), 6);
}

TEST(TcpComponents, SwitchingTheServerOffAndOn)
{
    nettest::DoublingServer server;
    server.SetConnected(true);
    auto client = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*client, 2), 4);

    server.SetConnected(false);
    EXPECT_FALSE(server.Connected());
    // The client was not told to disconnect; its request fails because the server's side is gone.
    EXPECT_EQ(nettest::Ask(*client, 2), -1);

    // Port 0 lets the system choose a free port, so starting again does not depend on the old one
    // being available. The new client must therefore ask for BoundPort again.
    server.Port = 0;
    server.SetConnected(true);
    ASSERT_TRUE(server.Connected());
    auto again = nettest::ConnectedClient(server.BoundPort());
    EXPECT_EQ(nettest::Ask(*again, 8), 16);

    // While Loading is set, asking for a connection does not open one, so the server stays off
    // after the last call.
    server.Loading = true;
    server.SetConnected(false);
    server.SetConnected(true);
    EXPECT_FALSE(server.Connected());
}

TEST(TcpComponents, ClientIsTheArchiveLogTarget)
{
    // The callback captures nothing, so what it writes to must be static. Statics outlive one run
    // of the test, hence the clearing below when it is repeated.
    static std::string received;
    static std::atomic<int> calls{0};
    received.clear();
    calls = 0;
    vsockets::clsSocketServer raw(clsString("127.0.0.1:0"), -1);
    raw.LogSink = [](const clsString&) {};
    raw.SetCallback(0, [](std::uint32_t, vsockets::clsSocketClient*, const clsString& text) {
        received += text.ToStdString();
        ++calls;
        return 0;
    });
    ASSERT_TRUE(raw.Start());
    // The server starts on a thread of its own, and its port is known only once it listens.
    ASSERT_TRUE(nettest::WaitUntil("raw.LocalPort() > 0", [&] { return raw.LocalPort() > 0; }));

    vsockets::TVornTcpClient client("client");
    // Used through the interface the archive's log sees, to show that this view follows the
    // client's connection.
    ferrolo::TcpLogTarget& target = client;
    EXPECT_FALSE(target.LogConnected());
    client.Host = "127.0.0.1";
    client.Port = raw.LocalPort();
    client.SetConnected(true);
    EXPECT_TRUE(target.LogConnected());
    target.SendMessageA("select * from T");
    EXPECT_TRUE(nettest::WaitUntil("received == \"select * from T\"", [&] { return received == "select * from T"; })) << received;
    raw.PutInput("exit");
}

// A flood of one kind of line writes its first five and then one line counting the rest for each interval; the log
// stays within its bytes, its older part in one copy. The server's clock is the test's.
TEST(TcpComponents, TheLogSummarisesRepeatsAndStaysWithinItsBytes)
{
    const auto start = std::chrono::steady_clock::now();
    std::chrono::milliseconds passed{0};
    // The clock moves only when the test sets passed. It refers to this test's locals, so it must
    // not be in use once they are gone.
    vsockets::ImpostaOrologioRete([&] { return start + passed; });
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("registro_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    nettest::DoublingServer server;
    server.LogFile = (folder / "server.log").string();
    server.MaxLogBytes = 4000;
    server.LogInterval = std::chrono::milliseconds(300);
    // Gives each line without its time and its line end. For a 19-character time, a tab, START and
    // the CR that getline leaves, the size is 26 and the tab is at 19, so 26 - 19 - 2 = 5
    // characters are taken from position 20.
    const auto lines = [&](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);)
            read.push_back(line.substr(line.find('\t') + 1, line.size() - line.find('\t') - 2));
        return read;
    };
    // A kind of one line has nothing to count once its interval is over.
    server.Log(clsString("alone\tx"));
    // A line's kind is its text up to the first tab, so these thousand lines are one kind although
    // their addresses differ. Five are written, which with the line "alone" makes six, and 995 are
    // only counted.
    for (int i = 0; i < 1000; ++i)
        server.Log(clsString("login refused\tanna\t10.0.0.") + i);
    EXPECT_EQ(lines(folder / "server.log").size(), 6u);
    // Within its interval a line is only counted; once it is over the count is written first.
    passed = std::chrono::milliseconds(299);
    server.Log(clsString("login refused\tanna\t10.0.0.1"));
    EXPECT_EQ(lines(folder / "server.log").size(), 6u);
    // The interval is over at exactly 300 ms. The 995 lines and the one at 299 ms make the 996
    // reported, and the line that triggers the report is written after it: 6 + 2 = 8.
    passed = std::chrono::milliseconds(300);
    server.Log(clsString("login refused\tanna\t10.0.0.2"));
    const std::vector<std::string> after = lines(folder / "server.log");
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after[6], "login refused\t996 more lines in 300 ms");
    EXPECT_EQ(after[7], "login refused\tanna\t10.0.0.2");
    // Each number makes a new kind, so these lines are not held back as repeats until the limit on
    // kinds is reached. At 54 bytes or more each, the first 250 alone exceed 13,000 bytes, so the
    // log is started again several times.
    for (int i = 0; i < 400; ++i)
        server.Log(clsString("kind ") + i + "\tline of forty bytes or so");
    for (const char* name : {"server.log", "server.log.1"}) {
        ASSERT_TRUE(std::filesystem::exists(folder / name)) << name;
        EXPECT_LE(std::filesystem::file_size(folder / name), 4000u) << name;
    }
    // Each restart replaces the one older copy instead of numbering a further one.
    EXPECT_FALSE(std::filesystem::exists(folder / "server.log.2"));
    vsockets::ImpostaOrologioRete(nullptr);
    std::filesystem::remove_all(folder);
}

// A line that brings the log to its bytes exactly goes in it; the next one starts it again, the older part in its copy.
TEST(TcpComponents, TheLogTakesALineReachingItsBytesExactly)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("registro_pieno_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    nettest::DoublingServer server;
    server.LogFile = (folder / "server.log").string();
    // The time, a tab, five bytes and the line's end.
    constexpr std::uintmax_t line = 19 + 1 + 5 + 2;
    server.MaxLogBytes = 3 * line;
    for (const char* kind : {"uno\tx", "due\tx", "tre\tx"})
        server.Log(clsString(kind));
    EXPECT_EQ(std::filesystem::file_size(folder / "server.log"), 3 * line);
    EXPECT_FALSE(std::filesystem::exists(folder / "server.log.1"));
    // A fourth line would make 108 bytes, so the full 81 move to the copy and the new log holds
    // just these 27.
    server.Log(clsString("sei\tx"));
    EXPECT_EQ(std::filesystem::file_size(folder / "server.log"), line);
    ASSERT_TRUE(std::filesystem::exists(folder / "server.log.1"));
    EXPECT_EQ(std::filesystem::file_size(folder / "server.log.1"), 3 * line);
    std::filesystem::remove_all(folder);
}

// Lines of 256 kinds are each counted under their own kind; lines of further kinds share one count, its first five
// written.
TEST(TcpComponents, TheLogCountsKindsBeyondItsMostUnderOne)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("registro_tipi_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    nettest::DoublingServer server;
    server.LogFile = (folder / "server.log").string();
    // An interval that cannot end during the test keeps lines with counts out of the file, so only
    // the written lines are there.
    server.LogInterval = std::chrono::hours(1);
    for (int i = 0; i < 256; ++i)
        server.Log(clsString("kind ") + i + "\tx");
    // All 256 separate counts are in use, so these six kinds are treated as one: "more 0" to "more
    // 4" are written and "more 5" is only counted, giving 256 + 5 = 261 lines.
    for (int i = 0; i < 6; ++i)
        server.Log(clsString("more ") + i + "\tx");
    std::ifstream in(folder / "server.log", std::ios::binary);
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);)
        read.push_back(line.substr(line.find('\t') + 1, line.size() - line.find('\t') - 2));
    ASSERT_EQ(read.size(), 261u);
    EXPECT_EQ(read[255], "kind 255\tx");
    EXPECT_EQ(read[260], "more 4\tx");
    std::filesystem::remove_all(folder);
}
