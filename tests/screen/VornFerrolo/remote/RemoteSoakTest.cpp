#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"
#include "tests/engine/VornFerrolo/net/NetTestSupport.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

namespace remotetest {
namespace {

using vsockets::clsTcpPacket;

std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::string();
}

std::int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator's count, the size of a live block, and the hooks told of every block made and freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*made)(const volatile void*, std::size_t),
                                                         void (*freed)(const volatile void*));
#endif

// The bytes of the heap's live blocks: unlike the resident pages, they do not change with when the allocator gives
// freed pages back to the system, which a loaded machine moves by a hundred megabytes.
std::int64_t HeapBytes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
}

// While it lives, the most the heap's live blocks grew by at once, by every thread: what the requests made meanwhile
// held at their peak, whatever the allocator keeps of what they freed (the sanitizer's quarantine, pages not given
// back) and whatever other tests of this process left. Without a sanitizer's hooks, the growth at the end.
class clsHeapPeak {
public:
    clsHeapPeak()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Made, Freed) != 0;
        EXPECT_TRUE(installed) << "the heap's hooks";
        grown_ = 0;
        most_ = 0;
        counting_ = true;
#endif
        start_ = HeapBytes();
    }
    ~clsHeapPeak() { counting_ = false; }
    clsHeapPeak(const clsHeapPeak&) = delete;
    clsHeapPeak& operator=(const clsHeapPeak&) = delete;

    std::int64_t Most() const
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return most_.load();
#else
        return HeapBytes() - start_;
#endif
    }

private:
    static void Made(const volatile void*, std::size_t bytes)
    {
        if (!counting_)
            return;
        const std::int64_t now = grown_ += static_cast<std::int64_t>(bytes);
        std::int64_t most = most_.load();
        while (now > most && !most_.compare_exchange_weak(most, now)) {
        }
    }
    static void Freed(const volatile void* block)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        if (counting_ && block != nullptr)
            grown_ -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
#else
        (void)block;
#endif
    }
    static inline std::atomic<bool> counting_{false};
    static inline std::atomic<std::int64_t> grown_{0};
    static inline std::atomic<std::int64_t> most_{0};
    std::int64_t start_ = 0;
};

// The address sanitizer's shadow and quarantine about double what a process holds.
constexpr std::int64_t kGigabyteHeld =
#ifdef __SANITIZE_ADDRESS__
    std::int64_t{2} << 30;
#else
    std::int64_t{1} << 30;
#endif

// A socket that connects, from the given local address (127.0.0.1 without one), and then says nothing.
class Silent {
public:
    explicit Silent(int port, const std::string& from = std::string())
        : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (!from.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = ::inet_addr(from.c_str());
            EXPECT_EQ(::bind(descriptor_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(descriptor_, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    }
    ~Silent() { ::close(descriptor_); }
    bool Send(char byte) { return ::send(descriptor_, &byte, 1, MSG_NOSIGNAL) == 1; }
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
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;

private:
    int descriptor_;
};

// One wrong login from a connection of the given local address; true when the server answered or closed it.
bool GuessFrom(int port, const std::string& address, const std::string& name)
{
    clsTcpPacket packet;
    packet.Reset();
    packet.Pack_int(25);
    packet.Pack_string(clsString());
    packet.Pack_string(clsString::FromStdString(name));
    packet.Pack_string(clsString("sbagliata"));
    const std::string frame = nettest::Frame(packet);
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = ::inet_addr(address.c_str());
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval deadline{20, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    char byte = 0;
    const bool done = ::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
                      ::send(descriptor, frame.data(), frame.size(), MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(frame.size()) &&
                      ::recv(descriptor, &byte, 1, 0) >= 0;
    ::close(descriptor);
    return done;
}

class RemoteSoak : public RemoteFixture {
protected:
    bool Link(clsRemote& remote, const char* name, const char* password)
    {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                           clsString(password));
    }
    int Rows(clsRemote& remote)
    {
        const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
        const int rows = remote.Client.SqlGetRowCount(query);
        remote.Client.SqlClose(query);
        return rows;
    }
    // The server over the model with the users anna and bruno, logging into "server.log".
    void StartWithUsers()
    {
        StartServer();
        server->LogFile = Path("server.log");
        SetQuickUser(*server, "anna", "primavera");
        SetQuickUser(*server, "bruno", "estate");
    }
    // As many persons "Neri" more in the archive's table, from the key 10 on.
    void AddPeople(int count)
    {
        serverArchive->SetUserId(0);
        vornbase::clsCStrings lines;
        for (int key = 10; key < 10 + count; ++key) {
            lines.AddCopies(clsString::FromStdString(std::to_string(key)), 1);
            lines.AddCopies(clsString("Neri"), 1);
        }
        serverArchive->AddRecords(clsString("Persone"), clsString("idPersona,Nome"), lines);
    }
    // The host stopped and a new one started over the archive's file as it left it, with the same users.
    void Rehost()
    {
        server->SetConnected(false);
        server.reset();
        serverArchive = std::make_unique<TFerroloArchive>("server archive");
        serverArchive->BlobFolder = Path("blob");
        serverArchive->SetArchive(Path("server.qfa"));
        serverArchive->SetConnected(true);
        ASSERT_TRUE(serverArchive->GetConnected());
        Serve();
        server->LogFile = Path("server.log");
        SetQuickUser(*server, "anna", "primavera");
        SetQuickUser(*server, "bruno", "estate");
    }
};

// Many short sessions and hostile requests against one server: every session gets its answers, a steady client
// keeps its own, and what the sessions held is released.
TEST_F(RemoteSoak, SessionsAndAbuseLeaveTheServerAsItWas)
{
    StartServer();
    // What two hundred logins at the default rounds would prove the sixty-four logging in at once prove.
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    SetQuickUser(*server, "capo", "inverno");
    server->MaxSheetCells = 10000;
    clsRemote steady;
    ASSERT_TRUE(Link(steady, "anna", "primavera"));
    const int theirQuery = steady.Client.SqlQuery(clsString("select * from Persone"), clsString());
    const std::function<void(clsTcpPacket&)> abuses[] = {
        [](clsTcpPacket& p) {
            p.Pack_int(77);
            p.PutCode(vsockets::itString);
            p.Pack_int(1000000000);
            p.AppendText("delete from Persone", 19);
        },
        [](clsTcpPacket& p) {
            p.Pack_int(162);
            p.Pack_int(1);
            p.Pack_int(7);
            p.Pack_int(1000000);
        },
        [](clsTcpPacket& p) {
            p.Pack_int(77);
            p.Pack_string(clsString("delete from ZSYSODBC"));
        },
        [theirQuery](clsTcpPacket& p) {
            p.Pack_int(60);
            p.Pack_int(theirQuery);
        },
        [](clsTcpPacket& p) {
            p.Pack_int(60);
            p.Pack_string(clsString("uno"));
        },
    };
    const int expected[] = {ferrolo::kRequestFailed, ferrolo::kOverLimit, ferrolo::kNotAllowed, ferrolo::kNotAllowed,
                            ferrolo::kRequestFailed};
    std::int64_t memoryAtStart = 0;
    constexpr int kSessions = 200;
    for (int session = 0; session < kSessions; ++session) {
        clsRemote remote;
        ASSERT_TRUE(Link(remote, "anna", "primavera")) << session;
        ASSERT_EQ(Rows(remote), 3) << session;
        remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 2"), clsString());
        const int kind = session % 5;
        ASSERT_EQ(Ask(remote, abuses[kind]), expected[kind]) << session;
        if (session % 50 == 0) {
            clsRemote guess;
            EXPECT_FALSE(Link(guess, "anna", "estate"));
        }
        if (session == 50)
            memoryAtStart = HeapBytes();
    }
    EXPECT_EQ(Rows(steady), 3);
    EXPECT_EQ(steady.Client.SqlGetRowCount(theirQuery), 3);
    // A client's thread leaves the threads' list a moment before what it held on the server goes, and its name
    // the clients' list after.
    ASSERT_TRUE(WaitUntil("one client", [&] {
        vornbase::clsStrings clients;
        return server->ServerThread()->ClientThreadCount() == 1 && server->GetClientsList(clients) == 1;
    }));
    EXPECT_EQ(OpenQueries(), 1) << "only the steady client's query is left";
    EXPECT_LT(HeapBytes() - memoryAtStart, std::int64_t{48} << 20);
}

// Silent sockets fill the slots; a user and the administrator still get in, and the idle ones go after the idle
// time.
TEST_F(RemoteSoak, IdleSocketsGoAndTheAdministratorsSlotStaysFree)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "capo", "inverno");
    server->MaxClients = 8;
    server->ReservedClients = 1;
    server->Administrator = "capo";
    // Longer than the steady client's longest pause between its requests (another user's login among them) on a
    // sanitized build sharing two cores with other programs.
    server->IdleTimeout = 8000;
    clsRemote steady;
    ASSERT_TRUE(Link(steady, "anna", "primavera"));
    {
        std::vector<std::unique_ptr<Silent>> silent;
        for (int i = 0; i < 7; ++i)
            silent.push_back(std::make_unique<Silent>(port));
        ASSERT_TRUE(WaitUntil("eight clients running", [&] { return server->ServerThread()->RunningClients() == 8; }));
        EXPECT_EQ(Rows(steady), 3);
        {
            clsRemote other;
            EXPECT_TRUE(Link(other, "anna", "primavera")) << "a silent connection gives way to a login";
            EXPECT_EQ(Rows(other), 3);
        }
        clsRemote capo;
        ASSERT_TRUE(Link(capo, "capo", "inverno"));
        EXPECT_EQ(Rows(capo), 3);
        EXPECT_EQ(Rows(steady), 3);
        // The steady client keeps asking while the silent ones wait for their idle time.
        ASSERT_TRUE(WaitUntil("at most two clients running", [&] {
            EXPECT_EQ(Rows(steady), 3);
            return server->ServerThread()->RunningClients() <= 2;
        }));
    }
    clsRemote late;
    ASSERT_TRUE(Link(late, "anna", "primavera"));
    EXPECT_EQ(Rows(late), 3);
}

// One user filling new sheets of the largest size, storing large variables and opening queries gets as far as
// its bounds, each request beyond refused whole; the host stays well under a gigabyte.
TEST_F(RemoteSoak, OneUsersSheetsVariablesAndQueriesStopAtTheirBounds)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "bruno", "estate");
    serverArchive->SetUserId(0);
    for (int sheet = 1; sheet <= 18; ++sheet) {
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    // A sheet of 250,000 cells takes the sanitized host most of the client's usual half minute on two busy cores.
    anna.Client.ReplyTimeout = 300000;
    const auto cells = [&] { return anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")); };
    // Up to the first refused fill: a refused one of this size costs the host as much as a fill, and those after it
    // are refused the same way (below, with one cell).
    int filled = 0;
    std::string raised;
    for (int sheet = 1; sheet <= 18 && raised.empty(); ++sheet) {
        raised = Raised([&] { anna.Client.FillSheet(sheet, 500, 500); });
        ASSERT_TRUE(raised.empty() || raised == "5") << raised;
        filled += raised.empty() ? 1 : 0;
    }
    EXPECT_EQ(raised, "5") << "a fill past the bound";
    EXPECT_EQ(filled, server->UserBounds.Cells / 250000);
    EXPECT_EQ(cells(), filled * 250000);
    EXPECT_LT(ResidentBytes(), kGigabyteHeld);
    EXPECT_EQ(Raised([&] { anna.Client.FillSheet(18, 1, 1); }), "5") << "the user's bound is reached";

    const std::string big(20 << 20, 'v');
    EXPECT_EQ(Raised([&] { anna.Client.AddVariable2(clsString("grande"), clsString(big.c_str())); }), "5");
    EXPECT_LT(T(anna.Client.Compute(clsString("grande"))).size(), 100u) << "the refused value is not kept";
    const std::string part(6 << 20, 'v');
    EXPECT_TRUE(anna.Client.AddVariable2(clsString("primo"), clsString(part.c_str())));
    EXPECT_TRUE(anna.Client.AddVariable2(clsString("secondo"), clsString(part.c_str())));
    EXPECT_EQ(Raised([&] { anna.Client.AddVariable2(clsString("terzo"), clsString(part.c_str())); }), "5");
    EXPECT_EQ(Raised([&] { anna.Client.PushVariables(); }), "5") << "a push would copy them";

    server->UserBounds.Queries = 3;
    std::vector<int> queries;
    for (int i = 0; i < 3; ++i)
        queries.push_back(anna.Client.SqlQuery(clsString("select * from Persone"), clsString()));
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const std::int64_t annaHeld = server->QueryBytesHeld(annaUser);
    EXPECT_EQ(Raised([&] { anna.Client.SqlQuery(clsString("select * from Persone"), clsString()); }), "5");
    EXPECT_EQ(server->QueryBytesHeld(annaUser), annaHeld) << "the refused query's bytes are not kept";
    EXPECT_EQ(Raised([&] { anna.Client.QueryStr(clsString("select Nome from Persone"), clsString(), false); }), "");
    anna.Client.SqlClose(queries.back());
    EXPECT_GE(anna.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0);

    // A second connection of the same user shares its bounds; another user has bounds of its own, and the
    // archive's cells are bounded for all.
    clsRemote again;
    ASSERT_TRUE(Link(again, "anna", "primavera"));
    EXPECT_EQ(Raised([&] { again.Client.AddVariable2(clsString("terzo"), clsString(part.c_str())); }), "5");
    EXPECT_EQ(Raised([&] { again.Client.FillSheet(17, 1, 1); }), "5");
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    // The server's queries count every user's: with anna's three, bruno's second is the last the bound takes; a
    // refused one is not counted, so that one closed lets the next open.
    server->ServerBounds.Queries = 5;
    const clsString persone("select * from Persone");
    const auto apri = [&] { return Raised([&] { bruno.Client.SqlQuery(persone, clsString()); }); };
    int primaDiBruno = -1;
    EXPECT_EQ(Raised([&] { primaDiBruno = bruno.Client.SqlQuery(persone, clsString()); }), "") << "a fourth";
    EXPECT_EQ(apri(), "") << "the server's fifth query, at its bound";
    const int brunoUser = server->UsersOf("127.0.0.1:" + std::to_string(bruno.Tcp.BoundPort())).front();
    const std::int64_t brunoHeld = server->QueryBytesHeld(brunoUser);
    EXPECT_EQ(apri(), "5") << "a sixth";
    EXPECT_EQ(server->QueryBytesHeld(brunoUser), brunoHeld) << "the refused query's bytes are not kept";
    bruno.Client.SqlClose(primaDiBruno);
    EXPECT_EQ(apri(), "") << "the fifth again, once one is closed";
    server->ServerBounds.Queries = ferrolo::TFerroloServer::DefaultServerBounds.Queries;
    EXPECT_TRUE(bruno.Client.AddVariable2(clsString("primo"), clsString(part.c_str())));
    server->ServerBounds.Cells = filled * 250000 + 100;
    EXPECT_EQ(Raised([&] { bruno.Client.FillSheet(17, 20, 10); }), "5");
    EXPECT_EQ(bruno.Client.FillSheet(17, 10, 10), 100);
}

// The rows of a user's own tables stop at their bound; a request that would pass it keeps none of its rows.
TEST_F(RemoteSoak, AUsersOwnTablesStopAtTheirBound)
{
    StartServer();
    server->UserBounds.OwnRows = 5;
    clsRemote alice;
    ASSERT_TRUE(alice.Link(port));
    ASSERT_TRUE(alice.Client.CreateUserTables(clsString("Persone")));
    const auto insert = [&](int key) {
        return Raised([&] {
            alice.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'P')");
        });
    };
    const auto own = [&] { return alice.Client.SqlExecuteCount(clsString("select * from Persone")); };
    for (int key = 1; key <= 3; ++key)
        ASSERT_EQ(insert(key), "");
    vornbase::clsCStrings three;
    for (const char* value : {"4", "Q", "5", "Q", "6", "Q"})
        three.AddCopies(clsString(value), 1);
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(alice.Tcp.BoundPort())).front();
    const std::int64_t held = server->OwnBytesHeld(user);
    EXPECT_EQ(Raised([&] { alice.Client.AddRecords(clsString("Persone"), clsString("idPersona,Nome"), three); }), "5");
    EXPECT_EQ(own(), 3) << "none of the three rows is kept";
    EXPECT_EQ(server->OwnBytesHeld(user), held) << "a refused request's bytes stay counted";
    {
        // Nor its rows, where another connection's rows reach the server's bound.
        server->ServerBounds.OwnRows = 6;
        clsRemote bob;
        ASSERT_TRUE(bob.Link(port));
        ASSERT_TRUE(bob.Client.CreateUserTables(clsString("Persone")));
        EXPECT_EQ(Raised([&] { bob.Client.AddRecords(clsString("Persone"), clsString("idPersona,Nome"), three); }), "")
            << "three rows beside alice's three reach the server's own rows";
        server->ServerBounds.OwnRows = TFerroloServer::DefaultServerBounds.OwnRows;
    }
    EXPECT_EQ(insert(4), "");
    EXPECT_EQ(insert(5), "");
    EXPECT_EQ(insert(6), "5");
    EXPECT_EQ(own(), 5);
    ASSERT_EQ(alice.Client.SqlExecute(clsString("delete from Persone where idPersona = 1")), 1);
    EXPECT_EQ(insert(6), "") << "a removed row makes room";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 3) << "the archive's table is apart";
}

// The rows of every connection's own tables stop at the server's bounds, in rows and in bytes: a request that
// reaches a bound is taken, one past it refused and logged; the own rows of connections that went are no longer
// counted, the rows they added to the archive's tables still are.
TEST_F(RemoteSoak, TheServersOwnRowsAndBytesStopAtTheirBoundsOverConnections)
{
    StartServer();
    server->LogFile = Path("server.log");
    server->ServerBounds.OwnRows = 4;
    const auto insert = [](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'P')");
        });
    };
    const auto peer = [](clsRemote& remote) { return "127.0.0.1:" + std::to_string(remote.Tcp.BoundPort()); };
    std::vector<std::string> left;
    {
        clsRemote alice;
        clsRemote bruno;
        for (clsRemote* each : {&alice, &bruno}) {
            ASSERT_TRUE(each->Link(port));
            ASSERT_TRUE(each->Client.CreateUserTables(clsString("Persone")));
            left.push_back(peer(*each));
        }
        EXPECT_EQ(insert(alice, 1), "");
        EXPECT_EQ(insert(alice, 2), "");
        EXPECT_EQ(insert(bruno, 1), "");
        EXPECT_EQ(insert(bruno, 2), "") << "at the server's bound";
        EXPECT_EQ(insert(bruno, 3), "5") << "one row past it";
        EXPECT_EQ(insert(alice, 3), "5") << "the bound is the server's, over its connections";
    }
    const auto gone = [&](const std::vector<std::string>& peers) {
        return WaitUntil("the users gone", [&] {
            return std::all_of(peers.begin(), peers.end(), [&](const auto& each) { return server->UsersOf(each).empty(); });
        });
    };
    ASSERT_TRUE(gone(left));
    {
        clsRemote carla;
        ASSERT_TRUE(carla.Link(port));
        ASSERT_TRUE(carla.Client.CreateUserTables(clsString("Persone")));
        for (int key = 1; key <= 4; ++key)
            EXPECT_EQ(insert(carla, key), "") << "the rows of the connections gone free their room: " << key;
        EXPECT_EQ(insert(carla, 5), "5");
        left = {peer(carla)};
    }
    ASSERT_TRUE(gone(left));
    server->ServerBounds.OwnRows = TFerroloServer::DefaultServerBounds.OwnRows;
    clsRemote dario;
    ASSERT_TRUE(dario.Link(port));
    ASSERT_TRUE(dario.Client.CreateUserTables(clsString("Persone")));
    const int user = server->UsersOf(peer(dario)).front();
    ASSERT_EQ(insert(dario, 1), "");
    const std::int64_t one = server->OwnBytesHeld(user);
    ASSERT_EQ(insert(dario, 2), "");
    const std::int64_t two = server->OwnBytesHeld(user);
    ASSERT_GT(two, one);
    server->ServerBounds.OwnBytes = two + (two - one);
    EXPECT_EQ(insert(dario, 3), "") << "at the server's bytes";
    EXPECT_EQ(server->OwnBytesHeld(user), two + (two - one));
    EXPECT_EQ(insert(dario, 4), "5") << "one row past them";
    EXPECT_EQ(server->OwnBytesHeld(user), two + (two - one)) << "a refused row's bytes stay counted";

    // The rows a connection adds to the archive's tables stay there, and counted, when it goes.
    server->ServerBounds.AddedRows = 3;
    {
        clsRemote erica;
        ASSERT_TRUE(erica.Link(port));
        EXPECT_EQ(insert(erica, 101), "");
        EXPECT_EQ(insert(erica, 102), "");
        left = {peer(erica)};
    }
    ASSERT_TRUE(gone(left));
    clsRemote franco;
    ASSERT_TRUE(franco.Link(port));
    EXPECT_EQ(insert(franco, 103), "") << "at the server's bound";
    EXPECT_EQ(insert(franco, 104), "5") << "the rows of the connection gone still count";
    // Their bytes too: what the connections gone added stays counted against the server's bytes.
    server->ServerBounds.AddedRows = TFerroloServer::DefaultServerBounds.AddedRows;
    const auto lastRow = [&] {
        server->Lock();
        const ferrolo::clsRowSet* persone = serverArchive->Engine().GetSystemUser()->FindTable(clsString("Persone"));
        const std::int64_t bytes = ferrolo::RowCost(*persone->GetRow(persone->GetRowCount() - 1));
        server->UnLock();
        return bytes;
    };
    std::int64_t row = 0;
    {
        clsRemote gina;
        ASSERT_TRUE(gina.Link(port));
        EXPECT_EQ(insert(gina, 105), "");
        row = lastRow();
        // Three rows added before (two of a connection gone), two by this one that goes, one more at the bound.
        server->ServerBounds.AddedBytes = 6 * row;
        EXPECT_EQ(insert(gina, 106), "");
        left = {peer(gina)};
    }
    ASSERT_TRUE(gone(left));
    clsRemote hugo;
    ASSERT_TRUE(hugo.Link(port));
    EXPECT_EQ(insert(hugo, 107), "") << "at the server's bytes";
    ASSERT_EQ(lastRow(), row) << "each row adds as many bytes";
    EXPECT_EQ(insert(hugo, 108), "5") << "the bytes of the connections gone still count";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone where idPersona > 100")), 6);
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxOwnRows\t", "over limit\tMaxOwnBytes\t", "over limit\tMaxAddedRows\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The rows of the tables an account made stop at their bound in bytes too, counted from the archive for the tables
// it created there: a reconnect or a restart gives none back, a row removed makes room; a refused request keeps
// nothing and is logged.
TEST_F(RemoteSoak, AnAccountsOwnTablesStopAtTheirBytes)
{
    const auto OwnDefinition = [](const char* table) {
        return ferrolo::clsTableInfo(nullptr, clsString(table), clsString("idX,Testo"), clsString("LT"),
                                     clsString("idX"), clsString(), clsString(), false, nullptr, 0, 0, 0, false,
                                     clsString(), false, clsString(), clsString(), clsString(), clsString());
    };
    StartWithUsers();
    const std::string big(60 << 10, 'x');
    const auto insert = [&](clsRemote& remote, const char* table, int key, std::size_t less = 0) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into ") + table + " (idX, Testo) values (" + key + ", '" +
                                     clsString(big.substr(less).c_str()) + "')");
        });
    };
    const auto user = [&](clsRemote& remote) {
        return server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
    };
    const auto rows = [&](const char* table) {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from ") + table);
    };
    std::int64_t one = 0;
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        ASSERT_TRUE(anna.Client.CreateTable(OwnDefinition("Mia")));
        ASSERT_EQ(insert(anna, "Mia", 1), "");
        one = server->OwnBytesHeld(user(anna));
        ASSERT_GT(one, 60 << 10);
        server->UserBounds.OwnBytes = 3 * one - 1;
        EXPECT_EQ(insert(anna, "Mia", 2), "");
        EXPECT_EQ(insert(anna, "Mia", 3), "5") << "one byte past the bound";
        EXPECT_EQ(server->OwnBytesHeld(user(anna)), 2 * one) << "a refused row's bytes stay counted";
        server->UserBounds.OwnBytes = 3 * one;
        EXPECT_EQ(insert(anna, "Mia", 3), "") << "at the bound";
        EXPECT_EQ(server->OwnBytesHeld(user(anna)), 3 * one);
        EXPECT_EQ(insert(anna, "Mia", 4), "5") << "one row past it";
        EXPECT_EQ(server->OwnBytesHeld(user(anna)), 3 * one) << "a refused row's bytes stay counted";
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(insert(anna, "Mia", 4), "5") << "a new connection of the account";
    ASSERT_TRUE(anna.Client.CreateUserTables(clsString("Persone")));
    EXPECT_EQ(Raised([&] {
                  anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (9, '") +
                                         clsString(big.c_str()) + "')");
              }),
              "5")
        << "its own copies count with them";
    EXPECT_EQ(Raised([&] { anna.Client.SqlExecute(clsString("update Mia set Testo = Testo & Testo where idX = 1")); }),
              "5")
        << "nor do its values grow";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia where Testo = '") + clsString(big.c_str()) + "'"),
              3)
        << "a refused update leaves the rows as they were";
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateTable(OwnDefinition("Sua")));
    EXPECT_EQ(insert(bruno, "Sua", 1), "") << "another account has bytes of its own";
    Restart();
    clsRemote again;
    ASSERT_TRUE(Link(again, "anna", "primavera"));
    EXPECT_EQ(insert(again, "Mia", 4), "5") << "the saved rows are still counted";
    ASSERT_EQ(again.Client.SqlExecute(clsString("delete from Mia where idX = 1")), 1);
    EXPECT_EQ(insert(again, "Mia", 4, 100), "") << "a removed row makes room";
    EXPECT_EQ(rows("Mia"), 3);
    EXPECT_NE(LogText().find("over limit\tMaxUserOwnBytes\tanna\t"), std::string::npos);
}

// The values of an account's own tables grow against its own bytes, up to them and not a byte past, not the bytes it
// adds to the archive's tables, while the request runs too; the rows of a connection's own copies are no bytes of the archive's, those of an account's tables are.
TEST_F(RemoteSoak, OwnTablesCountAgainstTheirOwnBoundsOnly)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    const auto written = [&](const char* statement) {
        return Raised([&] { anna.Client.SqlExecute(clsString(statement)); });
    };
    ASSERT_EQ(written("insert into Mia (idX, Testo) values (1, 'abc')"), "");
    ASSERT_EQ(written("insert into Mia (idX, Testo) values (2, 'zzzzzzzz')"), "");
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    server->UserBounds.AddedBytes = 1;
    // The first row grows by five bytes, the second keeps its length: at the account's own bytes, then past them.
    server->UserBounds.OwnBytes = server->OwnBytesHeld(user) + 5;
    EXPECT_EQ(written("update Mia set Testo = 'abcdefgh'"), "") << "its own table's values, at its own bytes";
    EXPECT_EQ(written("update Mia set Testo = 'abcdefghi'"), "5") << "a byte past its own bytes";
    server->UserBounds.OwnBytes = TFerroloServer::DefaultUserBounds.OwnBytes;
    EXPECT_EQ(written("update Persone set Nome = 'Rossini' where idPersona = 1"), "5") << "the archive's values";
    server->UserBounds.AddedBytes = TFerroloServer::DefaultUserBounds.AddedBytes;
    server->MaxArchiveBytes = 1;
    ASSERT_TRUE(anna.Client.CreateUserTables(clsString("Persone")));
    EXPECT_EQ(written("insert into Persone (idPersona, Nome) values (9, 'P')"), "") << "its own copy";
    EXPECT_EQ(written("insert into Mia (idX, Testo) values (3, 'abc')"), "5") << "its account's table, in the archive";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia where Testo = 'abcdefgh'")), 2);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia")), 2);
    // Past a bound lowered since, values that keep their length or shrink still go in.
    server->UserBounds.OwnBytes = 1;
    EXPECT_EQ(written("update Mia set Testo = 'hgfedcba'"), "") << "values of the same length";
    EXPECT_EQ(written("update Mia set Testo = 'a'"), "") << "values shrunk";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia where Testo = 'a'")), 2);
}

// The cells of a user's sheets are counted from the archive: reconnecting and restarting give it none more, and
// its sheets leave the others the room of the server's bound.
TEST_F(RemoteSoak, AUsersSheetsStayItsOwnAcrossReconnectsAndRestarts)
{
    StartWithUsers();
    server->UserBounds.Cells = 300;
    server->ServerBounds.Cells = 400;
    // Each sheet from a connection of its own.
    const auto fill = [&](const char* name, const char* password, int sheet, int rows, int columns) {
        clsRemote remote;
        EXPECT_TRUE(Link(remote, name, password));
        return Raised([&] { remote.Client.FillSheet(sheet, rows, columns); });
    };
    for (int sheet = 1; sheet <= 3; ++sheet)
        EXPECT_EQ(fill("anna", "primavera", sheet, 10, 10), "") << sheet;
    EXPECT_EQ(fill("anna", "primavera", 4, 1, 1), "5") << "one cell past the user's bound";
    Restart();
    EXPECT_EQ(fill("anna", "primavera", 4, 1, 1), "5") << "the saved sheets are still anna's";
    EXPECT_EQ(fill("bruno", "estate", 2, 20, 10), "4") << "anna's sheet";
    EXPECT_EQ(fill("bruno", "estate", 5, 10, 10), "") << "the room anna leaves";
    EXPECT_EQ(fill("bruno", "estate", 6, 1, 1), "5") << "one cell past the server's bound";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 400);
    // A sheet emptied is no one's once another is claimed: the owners stay as few as the sheets.
    {
        clsRemote bruno;
        ASSERT_TRUE(Link(bruno, "bruno", "estate"));
        EXPECT_TRUE(bruno.Client.RemoveSheetElements(5, 1, 10, 1, 0));
    }
    // Removed cells leave the memory with the restart.
    Restart();
    EXPECT_EQ(fill("bruno", "estate", 6, 1, 1), "");
    EXPECT_EQ(fill("anna", "primavera", 5, 1, 1), "5") << "no longer bruno's, and anna is at her bound";
    serverArchive->SetUserId(0);
    const auto& owners = serverArchive->Engine().FindRowSet(clsString("ZSYST_CELLS"))->TableInfo();
    EXPECT_EQ(T(owners.Formulas.GetValue(clsString("@Owner.5"))), "");
    EXPECT_EQ(T(owners.Formulas.GetValue(clsString("@Owner.6"))), "bruno");
    const std::string text = LogText();
    EXPECT_NE(text.find("over limit\tMaxUserCells\tanna\t"), std::string::npos);
    EXPECT_NE(text.find("over limit\tMaxCells\tbruno\t"), std::string::npos);
}

// The cells the host removes or moves to another sheet beside the users' requests count at the next request.
TEST_F(RemoteSoak, AUsersCellsFollowWhatTheHostChangesBesideItsRequests)
{
    StartWithUsers();
    server->UserBounds.Cells = 300;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto fill = [&](int sheet, int rows) { return Raised([&] { anna.Client.FillSheet(sheet, rows, 10); }); };
    const auto host = [&](const char* sql) {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecute(clsString(sql));
    };
    const auto cells = [&](const char* where) {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS where ") + where);
    };
    ASSERT_EQ(fill(1, 10), "");
    ASSERT_EQ(fill(2, 10), "");
    EXPECT_EQ(fill(3, 11), "5") << "310 cells";
    ASSERT_EQ(host("delete from ZSYST_CELLS where idSheet = 1"), 1);
    ASSERT_EQ(cells("idSheet = 1"), 0);
    EXPECT_EQ(fill(3, 20), "") << "the removed cells are room again";
    EXPECT_EQ(fill(4, 1), "5") << "at the bound";
    // Sheet 1 went with its cells: the cells moved to it are no one's.
    ASSERT_EQ(host("update ZSYST_CELLS set idSheet = 1 where idSheet = 3"), 1);
    ASSERT_EQ(cells("idSheet = 1"), 200);
    EXPECT_EQ(fill(4, 20), "");
    EXPECT_EQ(fill(5, 1), "5");
    EXPECT_EQ(cells("idSheet > 0"), 500);
}

// A fill past its account's cells, on any of its connections, has none made ahead of the lock: refused as under it,
// logged, it leaves the account's cells as they were; so for a connection without users. Neither has a fill of a
// negative sheet, which makes none.
TEST_F(RemoteSoak, AFillPastAnAccountsCellsHasNoneMadeAhead)
{
    StartWithUsers();
    server->UserBounds.Cells = 12;
    clsRemote anna;
    clsRemote again;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(again, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    // The cells made ahead for a fill of the connection's, as its thread makes them before the lock; let go after.
    const auto ahead = [&](clsRemote& remote, int sheet, int rows, int columns) {
        clsTcpPacket packet;
        packet.Reset();
        packet.Pack_int(162);
        packet.Pack_int(sheet);
        packet.Pack_int(rows);
        packet.Pack_int(columns);
        packet.LoggedIn = true;
        packet.UserId = server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
        server->Prepare(packet);
        const std::int64_t made = TFerroloServer::CellsMadeAhead();
        packet.Reset();
        packet.Pack_int(3);
        server->Prepare(packet);
        return made;
    };
    const auto fill = [&](clsRemote& remote, int sheet, int rows, int columns) {
        return Raised([&] { remote.Client.FillSheet(sheet, rows, columns); });
    };
    const auto cells = [&] {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS"));
    };
    EXPECT_EQ(ahead(anna, 1, 2, 3), 6);
    ASSERT_EQ(fill(anna, 1, 2, 3), "");
    EXPECT_EQ(ahead(anna, -1, 1, 1), 0) << "a negative sheet";
    EXPECT_EQ(anna.Client.FillSheet(-1, 1, 1), 0);
    EXPECT_EQ(ahead(again, 2, 2, 3), 6) << "up to the account's bound, from its other connection";
    ASSERT_EQ(fill(again, 2, 2, 3), "");
    EXPECT_EQ(ahead(anna, 3, 1, 1), 0) << "one past the bound";
    EXPECT_EQ(ahead(again, 3, 1, 1), 0) << "one past the bound, from the other connection";
    EXPECT_EQ(ahead(bruno, 4, 3, 4), 12) << "another account's";
    // At the server's cells, counted from the cells' table, and one past them.
    server->ServerBounds.Cells = cells() + 12;
    EXPECT_EQ(ahead(bruno, 4, 3, 4), 12) << "at the server's cells";
    server->ServerBounds.Cells = cells() + 11;
    EXPECT_EQ(ahead(bruno, 4, 3, 4), 0) << "one past the server's cells";
    server->ServerBounds.Cells = TFerroloServer::DefaultServerBounds.Cells;
    // A side at the largest a sheet may have, and one past it.
    const auto side = server->MaxSheetSide;
    server->MaxSheetSide = 3;
    EXPECT_EQ(ahead(bruno, 4, 3, 1), 3) << "rows at the largest side";
    EXPECT_EQ(ahead(bruno, 4, 4, 1), 0) << "one row past it";
    server->MaxSheetSide = side;
    // The most cells a sheet's request may make, and one past them.
    const auto most = server->MaxSheetCells;
    server->MaxSheetCells = 12;
    EXPECT_EQ(ahead(bruno, 4, 3, 4), 12) << "at the most cells";
    server->MaxSheetCells = 11;
    EXPECT_EQ(ahead(bruno, 4, 3, 4), 0) << "one past them";
    server->MaxSheetCells = most;
    EXPECT_EQ(fill(anna, 3, 1, 1), "5");
    EXPECT_EQ(fill(again, 3, 1, 1), "5");
    EXPECT_EQ(cells(), 12);
    const std::string log = LogText();
    std::size_t refused = 0;
    for (std::size_t at = log.find("over limit\tMaxUserCells\tanna\t"); at != std::string::npos;
         at = log.find("over limit\tMaxUserCells\tanna\t", at + 1))
        ++refused;
    EXPECT_EQ(refused, 2u);
    // The refused fills counted nothing: a row of three removed is the room of three.
    ASSERT_TRUE(again.Client.RemoveSheetElements(1, 1, 1, 1, 0));
    EXPECT_EQ(ahead(anna, 3, 1, 4), 0);
    EXPECT_EQ(ahead(anna, 3, 1, 3), 3);
    EXPECT_EQ(fill(anna, 3, 1, 3), "");
    EXPECT_EQ(cells(), 12);
    // A statement's delete leaves the room of the cells it removed to the next fill made ahead, to the bound.
    EXPECT_EQ(again.Client.SqlExecute(clsString("delete from ZSYST_CELLS where idSheet = 3")), 1);
    EXPECT_EQ(cells(), 9);
    EXPECT_EQ(ahead(anna, 3, 1, 4), 0) << "one past the bound";
    EXPECT_EQ(ahead(anna, 3, 1, 3), 3);
    // Without users, a connection's cells are bounded on their own.
    server->ClearUsers();
    clsRemote alone;
    ASSERT_TRUE(alone.Link(port));
    EXPECT_EQ(ahead(alone, 5, 3, 4), 12);
    ASSERT_EQ(fill(alone, 5, 3, 4), "");
    EXPECT_EQ(ahead(alone, 6, 1, 1), 0) << "one past the connection's bound";
    EXPECT_EQ(fill(alone, 6, 1, 1), "5");
}

// A CSV merged into an account's sheet counts the cells it adds against the account's bound, not those it rewrites:
// the merge that brings the cells to the bound goes in, the next one past it by a cell is refused and writes nothing.
TEST_F(RemoteSoak, AMergedCsvCountsOnlyTheCellsItAdds)
{
    StartWithUsers();
    server->UserBounds.Cells = 8;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(anna.Client.FillSheet(1, 2, 3), 6);
    const struct {
        const char* lines;
        int row;
        int column;
        const char* answer;
        const char* sheet;
    } cases[] = {
        {"a;b;c\nd;e;f", 1, 1, "", "a,b,c,d,e,f"},
        {"x;y;z", 2, 2, "", "a,b,c,d,x,y,z"},
        {"p;q", 2, 4, "", "a,b,c,d,x,y,p,q"},
        {"r;s", 2, 5, "5", "a,b,c,d,x,y,p,q"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.lines);
        EXPECT_EQ(Raised([&] {
                      anna.Client.MergeSheetFromCSV(1, each.row, each.column,
                                                    vornbase::clsCStrings::InitLines(clsString(each.lines)), ';', '"');
                  }),
                  each.answer);
        serverArchive->SetUserId(0);
        const int query = serverArchive->SqlQuery(
            clsString("select * from ZSYST_CELLS where idSheet = 1 order by Row,Column"), clsString());
        std::string values;
        for (int row = 0; row < serverArchive->SqlGetRowCount(query); ++row)
            values += (row > 0 ? "," : "") + T(serverArchive->SqlGetTextFieldByNameRow(query, row, clsString("Value"), 0));
        serverArchive->SqlClose(query);
        EXPECT_EQ(values, each.sheet);
    }
    EXPECT_NE(LogText().find("over limit\tMaxUserCells\tanna\t"), std::string::npos);
}

// An account's open queries are counted over all its connections, a connection made again among them: once the
// connection that opened some is gone, they are room again.
TEST_F(RemoteSoak, AnAccountsQueriesAreCountedOverItsConnections)
{
    StartWithUsers();
    server->UserBounds.Queries = 3;
    auto first = std::make_unique<clsRemote>();
    clsRemote second;
    clsRemote bruno;
    ASSERT_TRUE(Link(*first, "anna", "primavera"));
    ASSERT_TRUE(Link(second, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const auto open = [&](clsRemote& remote) {
        return Raised([&] { remote.Client.SqlQuery(clsString("select * from Persone"), clsString()); });
    };
    EXPECT_EQ(open(*first), "");
    EXPECT_EQ(open(*first), "");
    EXPECT_EQ(open(second), "") << "the account's third, at its bound";
    EXPECT_EQ(open(second), "5") << "a fourth, on the connection with one";
    EXPECT_EQ(open(*first), "5") << "a fourth, on the connection with two";
    EXPECT_EQ(open(bruno), "") << "another account's";
    {
        clsRemote again;
        ASSERT_TRUE(Link(again, "anna", "primavera"));
        EXPECT_EQ(open(again), "5") << "a fourth, on a connection made again";
    }
    first.reset();
    ASSERT_TRUE(WaitUntil("the first connection's queries gone", [&] { return open(second).empty(); }));
    EXPECT_EQ(open(second), "") << "the third";
    EXPECT_EQ(open(second), "5") << "a fourth";
    EXPECT_NE(LogText().find("over limit\tMaxUserQueries\tanna\t"), std::string::npos);
}

// Queries of a 100,000-row table stop at the bytes the user's queries may hold, counted for all its connections;
// another user is served beside them.
TEST_F(RemoteSoak, AUsersQueriesStopAtTheBytesTheyHold)
{
    StartWithUsers();
    AddPeople(100000);
    ASSERT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 100003);
    const clsString all("select * from Persone");
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    ASSERT_GE(anna.Client.SqlQuery(all, clsString()), 0);
    const std::int64_t one = server->QueryBytesHeld(annaUser);
    EXPECT_GT(one, 100003 * 32) << "a reference for each row";
    EXPECT_LT(one, 100003 * 256);
    server->UserBounds.QueryBytes = 3 * one;
    server->ServerBounds.QueryBytes = 4 * one;
    const clsHeapPeak peak;
    int opened = 1;
    std::string raised;
    while (opened < 50 && (raised = Raised([&] { anna.Client.SqlQuery(all, clsString()); })).empty())
        ++opened;
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(raised, "5");
    EXPECT_EQ(server->QueryBytesHeld(annaUser), 3 * one) << "the refused query holds nothing";
    EXPECT_LT(peak.Most(), server->UserBounds.QueryBytes) << "the heap grew past what the account's queries may hold";
    clsRemote again;
    ASSERT_TRUE(Link(again, "anna", "primavera"));
    // The account's room is full: the query on its other connection stops at its first rows.
    const clsHeapPeak refused;
    EXPECT_EQ(Raised([&] { again.Client.SqlQuery(all, clsString()); }), "5") << "the account's bound";
    EXPECT_LT(refused.Most(), one / 4) << "the query was built past the room its account had left";
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const int theirs = bruno.Client.SqlQuery(all, clsString());
    EXPECT_EQ(bruno.Client.SqlGetRowCount(theirs), 100003);
    // The server's room is full: the query stops at its first rows too.
    const clsHeapPeak full;
    EXPECT_EQ(Raised([&] { bruno.Client.SqlQuery(all, clsString()); }), "5") << "all the queries' bound";
    EXPECT_LT(full.Most(), one / 4) << "the query was built past the room the server had left";
}

// A query refused at the account's bytes stays neither open nor counted: a query up to the bytes, and up to the
// count, goes in after it. A write through a query already open is no query more, below a count lowered since.
TEST_F(RemoteSoak, ARefusedQueryLeavesItsAccountsRoomAsItWas)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const clsString one("select * from Persone where idPersona = 1");
    const int first = anna.Client.SqlQuery(one, clsString());
    ASSERT_GE(first, 0);
    const std::int64_t bytes = server->QueryBytesHeld(user);
    ASSERT_GT(bytes, 0);
    server->UserBounds.QueryBytes = 2 * bytes;
    server->UserBounds.Queries = 2;
    EXPECT_EQ(Raised([&] { anna.Client.SqlQuery(clsString("select * from Persone"), clsString()); }), "5")
        << "three rows past the bytes";
    EXPECT_EQ(server->QueryBytesHeld(user), bytes) << "the refused query holds nothing";
    int second = -1;
    EXPECT_EQ(Raised([&] { second = anna.Client.SqlQuery(one, clsString()); }), "") << "at the bytes and the count";
    EXPECT_EQ(server->QueryBytesHeld(user), 2 * bytes);
    server->UserBounds.QueryBytes = 4 * bytes;
    server->UserBounds.Queries = 1;
    EXPECT_EQ(Raised([&] { anna.Client.SqlSetTextFieldByName(first, clsString("Nome"), clsString("Rosa"), 0); }), "")
        << "a write through a query open";
    EXPECT_EQ(Raised([&] { anna.Client.SqlQuery(one, clsString()); }), "5") << "a query past the count";
    serverArchive->SetUserId(0);
    EXPECT_EQ(T(serverArchive->QueryStr(clsString("select Nome from Persone where idPersona = 1"), clsString(), false)),
              "Rosa");
}

// A query reloaded past the account's bytes, stopped while its rows are built, is left empty and counted as empty: what
// it held before is given back.
TEST_F(RemoteSoak, AQueryReloadedPastItsRoomIsCountedAsTheEmptyQueryItIsLeft)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const int none = anna.Client.SqlQuery(clsString("select * from Persone where idPersona = 0"), clsString());
    ASSERT_GE(none, 0);
    const std::int64_t empty = server->QueryBytesHeld(user);
    ASSERT_EQ(anna.Client.SqlClose(none), 1);
    ASSERT_EQ(server->QueryBytesHeld(user), 0);
    const int all = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(all, 0);
    const std::int64_t three = server->QueryBytesHeld(user);
    ASSERT_GT(three, empty);
    AddPeople(200);
    server->UserBounds.QueryBytes = 2 * three;
    EXPECT_EQ(Raised([&] { anna.Client.SqlReload(all); }), "5") << "two hundred rows past the bytes";
    EXPECT_EQ(anna.Client.SqlGetRowCount(all), 0);
    EXPECT_EQ(server->QueryBytesHeld(user), empty) << "the rows it lost still counted";
}

// Persons in the archive's table from the key 10 on, their ages running 0..39; and an account's own table
// "Carico" whose clients run 0..39 as well: each age meets count / 40 persons and clients / 40 clients.
void AddAgedPeople(TFerroloArchive& archive, int count)
{
    archive.SetUserId(0);
    vornbase::clsCStrings lines;
    for (int key = 10; key < 10 + count; ++key) {
        for (const std::string& value : {std::to_string(key), std::string("Neri"), std::to_string(key % 40)})
            lines.AddCopies(clsString::FromStdString(value), 1);
    }
    archive.AddRecords(clsString("Persone"), clsString("idPersona,Nome,Eta"), lines);
}

void AddLoad(TFerroloClient& client, int clients)
{
    ASSERT_TRUE(client.CreateTable(ferrolo::clsTableInfo(nullptr, clsString("Carico"), clsString("idCarico,Cliente"),
                                                         clsString("LL"), clsString("idCarico"), clsString(),
                                                         clsString(), false, nullptr, 0, 0, 0, false, clsString(),
                                                         false, clsString(), clsString(), clsString(), clsString())));
    vornbase::clsCStrings lines;
    for (int key = 1; key <= clients; ++key) {
        lines.AddCopies(clsString::FromStdString(std::to_string(key)), 1);
        lines.AddCopies(clsString::FromStdString(std::to_string(key % 40)), 1);
    }
    ASSERT_GT(client.AddRecords(clsString("Carico"), clsString("idCarico,Cliente"), lines), 0);
}

// A join of the archive's persons with an account's own rows, and the count of it, stop at the bytes the account's
// queries may hold while they are built, not after: the host's memory and its counted bytes stay as they were, and
// another account is served meanwhile.
TEST_F(RemoteSoak, AJoinAndItsCountStopAtTheBytesWhileTheyAreBuilt)
{
    StartWithUsers();
    AddAgedPeople(*serverArchive, 5000);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    AddLoad(anna.Client, 2000);
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    server->UserBounds.QueryBytes = 8 << 20;
    const clsString join("select * from Persone inner join Carico on Persone.Eta=Carico.Cliente");
    // One age: 125 persons by 50 clients.
    const clsString small = join + clsString(" having Eta=3");
    EXPECT_EQ(anna.Client.SqlExecuteCount(small), 125 * 50) << "a join within the bound";
    const std::int64_t held = server->QueryBytesHeld(annaUser);
    const clsHeapPeak peak;
    // The whole join makes 250,000 rows: far more than 100 MB.
    std::atomic<bool> done{false};
    std::thread other([&] {
        clsRemote bruno;
        EXPECT_TRUE(Link(bruno, "bruno", "estate"));
        EXPECT_EQ(Rows(bruno), 5003) << "another account is served";
        done = true;
    });
    EXPECT_EQ(Raised([&] { anna.Client.SqlQuery(join, clsString()); }), "5");
    EXPECT_EQ(Raised([&] { anna.Client.SqlExecuteCount(join); }), "5") << "the count is bounded too";
    EXPECT_TRUE(WaitUntil("the other account's answer", [&] { return done.load(); }));
    other.join();
    EXPECT_LT(peak.Most(), server->UserBounds.QueryBytes) << "the rows past the bound were never made";
    EXPECT_EQ(server->QueryBytesHeld(annaUser), held);
    EXPECT_NE(LogText().find("over limit\tMaxUserQueryBytes\tanna\t"), std::string::npos);
    server->UserBounds.QueryBytes = ferrolo::TFerroloServer::DefaultUserBounds.QueryBytes;
    server->ServerBounds.QueryBytes = 8 << 20;
    EXPECT_EQ(Raised([&] { anna.Client.SqlExecuteCount(join); }), "5") << "all the queries' bound";
    EXPECT_NE(LogText().find("over limit\tMaxQueryBytes\tanna\t"), std::string::npos);
    // The account's room as large as all the queries' room: the account's bound is the one named.
    server->UserBounds.QueryBytes = server->ServerBounds.QueryBytes;
    EXPECT_EQ(Raised([&] { anna.Client.SqlExecuteCount(join); }), "5");
    const std::string log = LogText();
    EXPECT_EQ(log.substr(log.rfind("over limit\t"), 33), "over limit\tMaxUserQueryBytes\tanna");
}

// A sort or a group of a query stops at the bytes it would hold while it runs, before any row moves or goes.
TEST_F(RemoteSoak, ASortOrAGroupStopsAtTheBytesBeforeItChangesARow)
{
    StartWithUsers();
    AddAgedPeople(*serverArchive, 5000);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const std::int64_t held = server->QueryBytesHeld(annaUser);
    // Room for far less than a sort key for each of the 5,003 rows.
    server->UserBounds.QueryBytes = held + 5003 * 4;
    const auto first = [&] { return anna.Client.SqlGetIntFieldByNameRow(query, 0, clsString("idPersona"), 0); };
    EXPECT_EQ(Raised([&] { anna.Client.SqlSort(query, clsString("Eta desc")); }), "5");
    EXPECT_EQ(first(), 1) << "the rows in their order";
    EXPECT_EQ(Raised([&] { anna.Client.SqlDistinctRows(query, clsString("Eta"), true, {}); }), "5");
    EXPECT_EQ(anna.Client.SqlGetRowCount(query), 5003);
    EXPECT_EQ(server->QueryBytesHeld(annaUser), held);
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 5003) << "no row of the table goes";
    server->UserBounds.QueryBytes = held + (std::int64_t{4} << 20);
    EXPECT_EQ(Raised([&] { anna.Client.SqlSort(query, clsString("Eta desc")); }), "") << "within the bound";
    EXPECT_EQ(anna.Client.SqlGetIntFieldByNameRow(query, 0, clsString("Eta"), 0), 52);
}

// The lines of a query a peer asks for and the list of a query's lookup field count against the bytes the account's
// queries may hold while they are made: past the bound the request is refused and holds nothing; within it the lines
// come whole, and the list stays counted with its query.
TEST_F(RemoteSoak, AQuerysLinesAndLookupListStopAtTheBytes)
{
    StartServer();
    server->LogFile = Path("server.log");
    // Hashed with few rounds: the bounds are what is tried here.
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    AddAgedPeople(*serverArchive, 1000);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    AddLoad(anna.Client, 40);
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const int persons = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    anna.Client.SetLinkedFields(clsString("Carico"), clsString("Cliente=Persone.idPersona:Nome"));
    const int load = anna.Client.SqlQuery(clsString("select * from Carico"), clsString());
    ASSERT_GE(load, 0);
    const std::int64_t held = server->QueryBytesHeld(annaUser);
    // Room for far less than a line or an entry of each of the 1,003 persons.
    server->UserBounds.QueryBytes = held + 1003 * 4;
    vornbase::clsCStrings lines;
    EXPECT_EQ(Raised([&] { anna.Client.SqlSaveToList(persons, lines, false, 0, false, {}, false); }), "5");
    // Room for the rows the list is read from, not for its entries too.
    server->UserBounds.QueryBytes = held + 1003 * (ferrolo::kReferenceCostBytes + ferrolo::kValueCostBytes);
    EXPECT_EQ(Raised([&] { anna.Client.SqlReloadLinkedField(load, clsString("Cliente"), -2); }), "5");
    EXPECT_EQ(server->QueryBytesHeld(annaUser), held);
    EXPECT_NE(LogText().find("over limit\tMaxUserQueryBytes\tanna\t"), std::string::npos);
    server->UserBounds.QueryBytes = held + (std::int64_t{4} << 20);
    ASSERT_TRUE(anna.Client.SqlSaveToList(persons, lines, false, 0, false, {}, false));
    EXPECT_EQ(lines.Count(), 1003);
    EXPECT_EQ(anna.Client.SqlReloadLinkedField(load, clsString("Cliente"), -2), 1003);
    EXPECT_GE(server->QueryBytesHeld(annaUser) - held, 1003 * 2 * ferrolo::kValueCostBytes)
        << "the list is counted with its query";
}

// With no room left for its queries' bytes an account still deletes and updates rows: the rows a delete or an update
// finds are no query it holds. An update is counted by the bytes it adds to the values, up to its bound and not a
// byte past it.
TEST_F(RemoteSoak, DeletesAndUpdatesAreCountedByWhatTheyAdd)
{
    StartServer();
    server->LogFile = Path("server.log");
    // Hashed with few rounds: the bounds are what is tried here.
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    AddAgedPeople(*serverArchive, 200);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int annaUser = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    server->UserBounds.QueryBytes = server->QueryBytesHeld(annaUser);
    const auto run = [&](const std::string& statement) {
        const std::string raised = Raised([&] { anna.Client.SqlExecute(clsString::FromStdString(statement)); });
        return raised.empty() ? std::string("ok") : raised;
    };
    const auto names = [&](const char* where) {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from Persone where ") + where);
    };
    EXPECT_EQ(run("delete from Persone where Eta = 3"), "ok");
    EXPECT_EQ(names("Eta = 3"), 0);
    EXPECT_EQ(run("update Persone set Nome = 'Neri' where Eta < 20"), "ok") << "an update that adds nothing";
    EXPECT_EQ(Raised([&] { anna.Client.SetTextFields(clsString("Persone"), clsString("Nome"), clsString("Eta < 20"),
                                                     clsString("Neri")); }),
              "");
    // Each of the five rows of an age grows by the five letters "ssimo".
    struct Case {
        std::int64_t added;
        const char* answer;
        int renamed;
    };
    const Case cases[] = {{24, "5", 0}, {25, "ok", 5}};
    for (const Case& each : cases) {
        server->UserBounds.AddedBytes = each.added;
        EXPECT_EQ(run("update Persone set Nome = 'Nerissimo' where Eta = 7"), each.answer) << each.added;
        EXPECT_EQ(names("Nome = 'Nerissimo'"), each.renamed) << each.added;
    }
    // The server's bytes over its accounts, the 25 already added among them.
    server->UserBounds.AddedBytes = TFerroloServer::DefaultUserBounds.AddedBytes;
    for (const Case& each : cases) {
        server->ServerBounds.AddedBytes = 25 + each.added;
        EXPECT_EQ(run("update Persone set Nome = 'Neriaccio' where Eta = 8"), each.answer) << each.added;
        EXPECT_EQ(names("Nome = 'Neriaccio'"), each.renamed) << each.added;
    }
    EXPECT_NE(LogText().find("over limit\tMaxAddedBytes\tanna\t"), std::string::npos);
}

// A query's rows as the peer reads them, "x" after a row the query marks deleted.
std::string QueryRows(TFerroloClient& client, int query, const std::vector<const char*>& fields)
{
    std::string seen;
    for (int row = 0; row < client.SqlGetRowCount(query); ++row) {
        for (const char* field : fields)
            seen += client.SqlGetTextFieldByNameRow(query, row, clsString(field), 0).ToStdString() + " ";
        seen += client.SqlGetDeleted(query, row) ? "x;" : ";";
    }
    return seen;
}

// A distinct or a merged column of a peer's query folds the query's rows alone: the archive's table keeps every
// row, for every reader and in the saved file, and the query answers the fold.
TEST_F(RemoteSoak, AFoldOfAQueryLeavesTheArchivesTableAsItWas)
{
    struct Case {
        const char* name;
        const char* select;
        std::vector<const char*> fields;
        std::function<int(TFerroloClient&, int)> fold;
        int result;
        std::string answer;
    };
    const std::vector<const char*> all = {"idPersona", "Nome", "Eta"};
    const std::vector<Case> cases = {
        {"distinct", "select * from Persone", all,
         [](TFerroloClient& c, int q) { return c.SqlDistinctRows(q, clsString("Nome"), true, {}); }, 5,
         "2 Bianchi 35 ;4 Neri 40 ;1 Rossi 40 ;5 Rossi 41 x;3 Verdi 52 ;"},
        {"distinct of chosen rows", "select * from Persone", all,
         [](TFerroloClient& c, int q) { return c.SqlDistinctRows(q, clsString("Eta"), false, {0, 3}); }, 5,
         "2 Bianchi 35 ;1 Rossi 40 ;4 Neri 40 x;5 Rossi 41 ;3 Verdi 52 ;"},
        {"merged column", "select Eta, Nome from Persone", {"Eta", "Nome"},
         [](TFerroloClient& c, int q) { return c.SqlMergeColumn(q, clsString("Nome"), ',', true, {}); }, 5,
         "35 Bianchi ;40 Neri,Rossi ;40 Rossi x;41 Rossi ;52 Verdi ;"},
    };
    StartWithUsers();
    serverArchive->SetUserId(0);
    vornbase::clsCStrings lines;
    for (const char* value : {"4", "Neri", "40", "5", "Rossi", "41"})
        lines.AddCopies(clsString(value), 1);
    serverArchive->AddRecords(clsString("Persone"), clsString("idPersona,Nome,Eta"), lines);
    const auto table = [&](clsRemote& reader) {
        const int query = reader.Client.SqlQuery(clsString("select * from Persone"), clsString());
        const std::string rows = QueryRows(reader.Client, query, all);
        reader.Client.SqlClose(query);
        return rows;
    };
    const std::string whole = "1 Rossi 40 ;2 Bianchi 35 ;3 Verdi 52 ;4 Neri 40 ;5 Rossi 41 ;";
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(table(bruno), whole);
    for (const Case& each : cases) {
        const int query = anna.Client.SqlQuery(clsString(each.select), clsString());
        ASSERT_GE(query, 0) << each.name;
        EXPECT_EQ(each.fold(anna.Client, query), each.result) << each.name;
        EXPECT_EQ(QueryRows(anna.Client, query, each.fields), each.answer) << each.name;
        EXPECT_EQ(table(bruno), whole) << each.name << ": another reader";
        EXPECT_EQ(table(anna), whole) << each.name << ": the folding peer's next query";
        serverArchive->SetUserId(0);
        EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 5) << each.name;
        anna.Client.SqlClose(query);
    }
    ASSERT_TRUE(server->SaveArchive());
    Rehost();
    clsRemote carla;
    ASSERT_TRUE(Link(carla, "anna", "primavera"));
    EXPECT_EQ(table(carla), whole) << "after a save";
}

// A fold of the archive's table refused at the bytes it adds leaves the rows it had folded as they were.
TEST_F(RemoteSoak, ARefusedFoldOfATableLeavesItsRowsThere)
{
    StartWithUsers();
    serverArchive->SetUserId(0);
    sqltest::AddTable(serverArchive->Engine(), "Voci", "Conto,Nota", "LT", {"1|a", "1|b", "2|c", "2|d"});
    server->UserBounds.AddedBytes = 1;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Raised([&] { anna.Client.MergeColumn(clsString("Voci"), clsString("Nota"), ',', true, {}); }), "5");
    const int query = anna.Client.SqlQuery(clsString("select * from Voci"), clsString());
    EXPECT_EQ(QueryRows(anna.Client, query, {"Conto", "Nota"}), "1 a ;1 b ;2 c ;2 d ;");
}

// Rows added to the archive's own tables stop at the user's bounds in rows and bytes, over its connections, and
// at the archive's size; a refused insert keeps nothing.
TEST_F(RemoteSoak, InsertsIntoTheArchivesTablesStopAtTheirBounds)
{
    StartWithUsers();
    server->UserBounds.AddedRows = 4;
    server->UserBounds.AddedBytes = 5 * (60 << 10);
    const std::string big(60 << 10, 'x');
    const auto insert = [&](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", '" +
                                     clsString(big.c_str()) + "')");
        });
    };
    const auto rows = [&] {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from Persone"));
    };
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        for (int key = 10; key < 14; ++key)
            EXPECT_EQ(insert(anna, key), "") << key;
        EXPECT_EQ(insert(anna, 14), "5") << "one row past";
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(insert(anna, 15), "5") << "a new connection of the account";
    EXPECT_EQ(rows(), 7);
    server->UserBounds.AddedRows = 100;
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    int added = 0;
    for (int key = 20; key < 40 && insert(bruno, key).empty(); ++key)
        ++added;
    EXPECT_EQ(added, 4) << "five rows of 60 KB pass the bytes";
    EXPECT_EQ(rows(), 11);
    // The server's rows over its accounts: eight added, the ninth at the bound, the tenth past it.
    server->UserBounds.AddedBytes = std::int64_t{1} << 30;
    server->ServerBounds.AddedRows = 9;
    EXPECT_EQ(insert(bruno, 40), "") << "at the server's bound";
    EXPECT_EQ(insert(anna, 41), "5") << "one row past it, from another account";
    EXPECT_EQ(rows(), 12);
    server->ServerBounds.AddedRows = TFerroloServer::DefaultServerBounds.AddedRows;
    server->UserBounds.AddedBytes = std::int64_t{1} << 30;
    server->MaxArchiveBytes = 0;
    EXPECT_EQ(insert(bruno, 50), "5") << "the archive's size";
    EXPECT_EQ(rows(), 12);
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxUserAddedRows\tanna\t", "over limit\tMaxUserAddedBytes\tbruno\t",
                             "over limit\tMaxAddedRows\tanna\t", "over limit\tMaxArchiveBytes\tbruno\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The variables a request adds stop at the user's bound in bytes, counted as the request's own: a request of exactly
// the bytes left is taken, one byte more is refused and leaves nothing counted, and what was taken stays counted.
TEST_F(RemoteSoak, AUsersVariablesStopAtTheirBytes)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto write = [](clsTcpPacket& packet) {
        packet.Pack_int(18);
        packet.Pack_string(clsString("Voce=1"));
    };
    clsTcpPacket probe;
    probe.Reset();
    write(probe);
    const auto bytes = static_cast<std::int64_t>(probe.Length());
    // The server's bound of all the accounts' variables alike.
    server->ServerBounds.VariableBytes = bytes - 1;
    EXPECT_EQ(Ask(anna, write), ferrolo::kOverLimit) << "one byte past the server's bound";
    server->ServerBounds.VariableBytes = bytes;
    server->UserBounds.VariableBytes = bytes - 1;
    EXPECT_EQ(Ask(anna, write), ferrolo::kOverLimit) << "one byte past the bound";
    server->UserBounds.VariableBytes = bytes;
    EXPECT_EQ(Ask(anna, write), 0) << "at both bounds, the refused requests counted for nothing";
    EXPECT_EQ(Ask(anna, write), ferrolo::kOverLimit) << "the variable taken stays counted";
    // Computing the sheets clears the variables formulas set: their bytes are given back.
    server->ServerBounds.VariableBytes = TFerroloServer::DefaultServerBounds.VariableBytes;
    server->UserBounds.VariableBytes = bytes + (1 << 20);
    const std::string half(600 << 10, 'v');
    const auto added = [&](const char* name) {
        return Raised([&] {
            if (!anna.Client.AddVariable2(clsString(name), clsString(half.c_str())))
                throw std::runtime_error("false");
        });
    };
    EXPECT_EQ(added("grande"), "");
    EXPECT_EQ(added("altro"), "5") << "a second passes the bytes";
    ASSERT_TRUE(anna.Client.ComputeSheets());
    EXPECT_EQ(added("altro"), "") << "the first one's bytes given back";
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxVariableBytes\tanna\t", "over limit\tMaxUserVariableBytes\tanna\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The archive's size takes the row that brings it exactly to its bound and refuses one byte past it; a refused row
// leaves none of its bytes counted.
TEST_F(RemoteSoak, TheArchivesSizeTakesARowAtItsBoundNotOneBytePast)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto insert = [&](int key) {
        return Raised([&] {
            anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'Neri')");
        });
    };
    // What the last row of the archive's table adds to its size, as the bound counts it.
    const auto lastRow = [&] {
        server->Lock();
        const ferrolo::clsRowSet* persone = serverArchive->Engine().GetSystemUser()->FindTable(clsString("Persone"));
        const std::int64_t bytes = ferrolo::RowCost(*persone->GetRow(persone->GetRowCount() - 1));
        server->UnLock();
        return bytes;
    };
    ASSERT_EQ(insert(4), "");
    const std::int64_t row = lastRow();
    ASSERT_TRUE(server->SaveArchive());
    const auto saved = static_cast<std::int64_t>(fs::file_size(Path("server.qfa")));
    server->MaxArchiveBytes = saved + 2 * row - 1;
    ASSERT_EQ(insert(5), "");
    ASSERT_EQ(lastRow(), row) << "each row adds as many bytes";
    EXPECT_EQ(insert(6), "5") << "one byte past the archive's size";
    server->MaxArchiveBytes = saved + 2 * row;
    EXPECT_EQ(insert(6), "") << "at the archive's size, the refused row counted for nothing";
    EXPECT_EQ(insert(7), "5");
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 6);
    EXPECT_NE(LogText().find("over limit\tMaxArchiveBytes\tanna\t"), std::string::npos);
}

// Exports under new names stop at the user's count and bytes, over its connections, and at the folder's files.
TEST_F(RemoteSoak, ExportsUnderNewNamesStopAtTheirBounds)
{
    StartWithUsers();
    server->UserBounds.Exports = 3;
    const auto exported = [&](clsRemote& remote, const std::string& name) {
        return Raised([&] {
            if (!remote.Client.ExportArchive(name, ""))
                throw std::runtime_error("false");
        });
    };
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        for (const char* name : {"a1.qfa", "a2.qfa", "a3.qfa"})
            EXPECT_EQ(exported(anna, name), "") << name;
        EXPECT_EQ(exported(anna, "a4.qfa"), "5");
        EXPECT_EQ(exported(anna, "a1.qfa"), "") << "a name it wrote before";
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(exported(anna, "a5.qfa"), "5") << "a new connection of the account";
    EXPECT_FALSE(fs::exists(folder / "a4.qfa"));
    EXPECT_FALSE(fs::exists(folder / "a5.qfa"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    server->ServerBounds.Exports = files + 1;
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    EXPECT_EQ(exported(bruno, "b1.qfa"), "") << "the folder's last file";
    EXPECT_EQ(exported(bruno, "b2.qfa"), "5");
    server->ServerBounds.Exports = 1000;
    server->UserBounds.ExportBytes = static_cast<std::int64_t>(fs::file_size(folder / "b1.qfa")) * 5 / 2;
    EXPECT_EQ(exported(bruno, "b2.qfa"), "");
    EXPECT_EQ(exported(bruno, "b3.qfa"), "5") << "a third archive passes the bytes";
    EXPECT_FALSE(fs::exists(folder / "b3.qfa"));
}

// An export of the archive is taken only with room for a whole archive beside what its account's files and the
// folder hold, over a file of its own too; a folder at its bytes takes no text either, nor one that once written
// passes them; refused, an export writes nothing.
TEST_F(RemoteSoak, AnArchivesExportNeedsRoomForAWholeArchive)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto exported = [&](const std::string& name) {
        return Raised([&] {
            if (!anna.Client.ExportArchive(name, ""))
                throw std::runtime_error("false");
        });
    };
    const auto read = [&](const char* name) {
        std::ifstream file(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(exported("a1.qfa"), "");
    const auto archive = static_cast<std::int64_t>(fs::file_size(folder / "a1.qfa"));
    const std::string first = read("a1.qfa");
    server->UserBounds.ExportBytes = archive + archive / 2;
    EXPECT_EQ(exported("a1.qfa"), "5") << "its own file and a whole archive pass the account's bytes";
    EXPECT_EQ(read("a1.qfa"), first);
    server->UserBounds.ExportBytes = TFerroloServer::DefaultUserBounds.ExportBytes;
    std::int64_t held = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        held += entry.is_regular_file() ? static_cast<std::int64_t>(entry.file_size()) : 0;
    server->ServerBounds.ExportBytes = held + archive / 2;
    EXPECT_EQ(exported("a2.qfa"), "5") << "the folder's files and a whole archive pass the folder's bytes";
    EXPECT_FALSE(fs::exists(folder / "a2.qfa"));
    // An export of one table, smaller than the archive's file, needs the room of a whole archive too.
    server->ServerBounds.ExportBytes = held + static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) - 1;
    EXPECT_EQ(Raised([&] {
                  if (!anna.Client.ExportArchive("a2.qfa", "Persone"))
                      throw std::runtime_error("false");
              }),
              "5")
        << "one table with the folder's files a byte short of a whole archive";
    EXPECT_FALSE(fs::exists(folder / "a2.qfa"));
    server->ServerBounds.ExportBytes = held + 2 * archive;
    EXPECT_EQ(exported("a2.qfa"), "") << "room for it";
    // A folder that holds its bytes takes no text more.
    held = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        held += entry.is_regular_file() ? static_cast<std::int64_t>(entry.file_size()) : 0;
    server->ServerBounds.ExportBytes = held;
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const auto saved = [&](const char* name) {
        return Raised([&] {
            if (!anna.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true))
                throw std::runtime_error("false");
        });
    };
    EXPECT_EQ(saved("t1.txt"), "5") << "the folder at its bytes";
    EXPECT_FALSE(fs::exists(folder / "t1.txt"));
    // Once written, a text that takes the folder past its bytes is removed and refused; at them it stays.
    const fs::path texts = folder / "testi";
    fs::create_directories(texts);
    server->Folder = texts.string();
    server->ServerBounds.ExportBytes = std::int64_t{1} << 40;
    ASSERT_EQ(saved("t0.txt"), "");
    const auto text = static_cast<std::int64_t>(fs::file_size(texts / "t0.txt"));
    fs::remove(texts / "t0.txt");
    for (const auto& [bound, answer] : {std::pair{text - 1, "5"}, std::pair{text, ""}}) {
        server->ServerBounds.ExportBytes = bound;
        EXPECT_EQ(saved("t1.txt"), answer) << bound;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(texts))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, (*answer == '\0' ? std::vector<std::string>{"t1.txt"} : std::vector<std::string>{}))
            << bound;
    }
    EXPECT_NE(LogText().find("over limit\tMaxExportBytes\tanna\t"), std::string::npos);
}

// A query's rows saved as text count among the account's exports: a file that brings them to their bytes is kept,
// one a byte past them removed and refused, and once at the bound the next is refused before it is written.
TEST_F(RemoteSoak, AnAccountsSavedTextsStopAtItsExportBytes)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const auto saved = [&](const char* name) {
        return Raised([&] {
            if (!anna.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true))
                throw std::runtime_error("false");
        });
    };
    ASSERT_EQ(saved("t1.txt"), "");
    const auto one = static_cast<std::int64_t>(fs::file_size(folder / "t1.txt"));
    ASSERT_GT(one, 0);
    const struct {
        std::int64_t Bound;
        const char* Answer;
    } cases[] = {{2 * one - 1, "5"}, {2 * one, ""}};
    for (const auto& each : cases) {
        server->UserBounds.ExportBytes = each.Bound;
        EXPECT_EQ(saved("t2.txt"), each.Answer) << each.Bound;
        EXPECT_EQ(fs::exists(folder / "t2.txt"), *each.Answer == '\0') << each.Bound;
    }
    EXPECT_EQ(saved("t3.txt"), "5") << "past the bound";
    EXPECT_FALSE(fs::exists(folder / "t3.txt"));
    const int few = anna.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    ASSERT_GE(few, 0);
    const auto savedFew = [&](const char* name) {
        return Raised([&] {
            if (!anna.Client.SqlSaveToTxt(few, clsString(name), false, 0, false, {}, true))
                throw std::runtime_error("false");
        });
    };
    EXPECT_EQ(savedFew("t2.txt"), "5") << "at the bound, a smaller file over one of its own";
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(folder / "t2.txt")), one) << "the file stays as it was";
    // A file of its own written again larger, past the bound once written: refused, the file stays.
    server->UserBounds.ExportBytes = 1000000;
    ASSERT_EQ(savedFew("t2.txt"), "");
    const auto small = static_cast<std::int64_t>(fs::file_size(folder / "t2.txt"));
    ASSERT_LT(small + 1, one);
    server->UserBounds.ExportBytes = one + small + 1;
    EXPECT_EQ(saved("t2.txt"), "5") << "over a file of its own, past the bound";
    EXPECT_TRUE(fs::exists(folder / "t2.txt")) << "the account's own file stays";
    server->UserBounds.ExportBytes = one + 2 * small - 1;
    EXPECT_EQ(savedFew("t4.txt"), "5") << "the file of its own the refusal left is still the account's";
    EXPECT_FALSE(fs::exists(folder / "t4.txt"));
    server->UserBounds.ExportBytes = 2 * one;
    EXPECT_EQ(saved("t2.txt"), "") << "over a file of its own, at the bound: the file it replaces is not counted";
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(folder / "t2.txt")), one);
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\tanna\t"), std::string::npos);
}

// A text refused once written over a file another account exported leaves the file, and its count, to that account.
TEST_F(RemoteSoak, ATextRefusedOverAnotherAccountsFileLeavesItThatAccounts)
{
    StartWithUsers();
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const auto saved = [&](clsRemote& remote, const char* name) {
        return Raised([&] {
            const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
            const bool done = remote.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true);
            remote.Client.SqlClose(query);
            if (!done)
                throw std::runtime_error("false");
        });
    };
    ASSERT_EQ(saved(anna, "t1.txt"), "");
    const auto one = static_cast<std::int64_t>(fs::file_size(folder / "t1.txt"));
    server->UserBounds.ExportBytes = one - 1;
    EXPECT_EQ(saved(bruno, "t1.txt"), "5") << "once written, a byte past bruno's bytes";
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(folder / "t1.txt")), one);
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\tbruno\t"), std::string::npos);
    server->UserBounds.ExportBytes = TFerroloServer::DefaultUserBounds.ExportBytes;
    server->UserBounds.Exports = 1;
    EXPECT_EQ(saved(anna, "t2.txt"), "5") << "t1.txt is still anna's";
    EXPECT_EQ(saved(bruno, "t2.txt"), "") << "bruno holds none";
}

// An update whose value passes the bytes the account and the server have left is logged under the account's bound,
// when both leave as many too; passing the server's alone, under the server's. A value of an account's own table past
// its own bytes is logged under the account's bound.
TEST_F(RemoteSoak, AValuePastTheBytesLeftNamesTheBoundItPasses)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    ASSERT_EQ(anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (1, 'breve')")), 1);
    const std::string big(60 << 10, 'x');
    const auto updated = [&](const char* table, const char* key) {
        return Raised([&] {
            anna.Client.SqlExecute(clsString("update ") + table + " set " +
                                   (std::string(table) == "Mia" ? "Testo" : "Nome") + " = '" + clsString(big.c_str()) +
                                   "' where " + key);
        });
    };
    const auto lastRefusal = [&] {
        const std::string log = LogText();
        const auto last = log.rfind("over limit\t");
        return last == std::string::npos ? std::string() : log.substr(last, log.find('\n', last) - last);
    };
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const std::int64_t held = server->OwnBytesHeld(user);
    const struct {
        std::int64_t user;
        std::int64_t server;
        const char* bound;
    } cases[] = {
        {30 << 10, 40 << 10, "MaxUserAddedBytes"},
        {30 << 10, 30 << 10, "MaxUserAddedBytes"},
        {200 << 10, 30 << 10, "MaxAddedBytes"},
        {30 << 10, 40 << 10, "MaxUserOwnBytes"},
        {30 << 10, 30 << 10, "MaxUserOwnBytes"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.bound) + " " + std::to_string(each.user) + " " + std::to_string(each.server));
        const bool own = std::string(each.bound).find("Own") != std::string::npos;
        (own ? server->UserBounds.OwnBytes : server->UserBounds.AddedBytes) = (own ? held : 0) + each.user;
        (own ? server->ServerBounds.OwnBytes : server->ServerBounds.AddedBytes) = (own ? held : 0) + each.server;
        EXPECT_EQ(own ? updated("Mia", "idX = 1") : updated("Persone", "idPersona = 1"), "5");
        EXPECT_TRUE(lastRefusal().starts_with(std::string("over limit\t") + each.bound + "\tanna\t")) << lastRefusal();
        server->UserBounds = TFerroloServer::DefaultUserBounds;
        server->ServerBounds = TFerroloServer::DefaultServerBounds;
    }
    EXPECT_EQ(server->OwnBytesHeld(user), held) << "the refused updates left the table as it was";
}

// An update that grows the values of the archive's rows is counted when it is made, against the user's bytes and
// the archive's size; the one that would pass them leaves the rows as they were.
TEST_F(RemoteSoak, UpdatesThatGrowValuesStopAtTheBytesAddedWhenTheyAreMade)
{
    StartWithUsers();
    const std::string big(60 << 10, 'x');
    server->UserBounds.AddedBytes = 5 * (60 << 10) / 2;
    const auto update = [&](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(big.c_str()) +
                                     "' where idPersona = " + key);
        });
    };
    const auto name = [&](int key) {
        serverArchive->SetUserId(0);
        return T(serverArchive->QueryStr(clsString("select Nome from Persone where idPersona = ") + key,
                                         clsString(), false));
    };
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        EXPECT_EQ(update(anna, 1), "");
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(update(anna, 2), "") << "two values of 60 KB within two and a half";
    EXPECT_EQ(update(anna, 3), "5") << "a third passes them";
    EXPECT_EQ(name(3), "Verdi") << "the refused update changed nothing";
    EXPECT_EQ(name(2).size(), big.size());
    serverArchive->SetUserId(0);
    ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into Persone (idPersona, Nome) values (4, 'Bianchi')")), 1);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    // Two values grown by one update, within bruno's bytes though past what anna left of hers.
    EXPECT_EQ(Raised([&] {
                  bruno.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(big.c_str()) +
                                          "' where idPersona >= 3");
              }),
              "")
        << "bruno's bytes are his own";
    EXPECT_EQ(name(4).size(), big.size());
    server->UserBounds.AddedBytes = std::int64_t{1} << 30;
    server->MaxArchiveBytes = static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) + 4 * (60 << 10);
    const std::string bigger(120 << 10, 'y');
    EXPECT_EQ(Raised([&] {
                  bruno.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(bigger.c_str()) + "'");
              }),
              "5") << "four values grown by 60 KB pass the archive's size, unsaved";
    EXPECT_EQ(name(1).size(), big.size());
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxUserAddedBytes\tanna\t", "over limit\tMaxArchiveBytes\tbruno\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// An update of many rows stops at the row where its values pass the user's bytes, holding no more memory than that,
// and leaves every row as it was.
TEST_F(RemoteSoak, AnUpdateOfManyRowsStopsWhereItsValuesPassTheBytes)
{
    StartWithUsers();
    AddPeople(200);
    server->UserBounds.AddedBytes = 3 << 20;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const std::string big(1 << 20, 'x');
    const std::int64_t resident = ResidentBytes();
    EXPECT_EQ(Raised([&] {
                  anna.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(big.c_str()) + "'");
              }),
              "5");
    // The request's own copies of its megabyte aside, far less than the 200 MB the update would make.
    EXPECT_LT(ResidentBytes() - resident, std::int64_t{100} << 20) << "200 values of 1 MB were never made";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone where Nome = 'Neri'")), 200);
    EXPECT_EQ(T(serverArchive->QueryStr(clsString("select Nome from Persone where idPersona = 1"), clsString(), false)),
              "Rossi");
    EXPECT_NE(LogText().find("over limit\tMaxUserAddedBytes\tanna\t"), std::string::npos);
}

// An update of many rows stops at the room left of the archive's size, or of what all the accounts added, though its
// account's own bytes had more: the bound it passed is the one named, and every row stays as it was.
TEST_F(RemoteSoak, AnUpdateStopsAtTheRoomTheArchiveAndTheOtherAccountsLeft)
{
    StartWithUsers();
    AddPeople(20);
    ASSERT_TRUE(server->SaveArchive());
    const auto saved = static_cast<std::int64_t>(fs::file_size(Path("server.qfa")));
    // Each row of "Neri" grows by a tenth of the archive's file; the account may add ten of them.
    const std::int64_t grows = saved / 10;
    ASSERT_GT(grows, 100);
    server->UserBounds.AddedBytes = 10 * grows;
    const std::string name(static_cast<std::size_t>(grows) + 4, 'x');
    const auto updated = [&](clsRemote& remote, const std::string& where) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(name.c_str()) + "' where " +
                                     clsString(where.c_str()));
        });
    };
    const auto unchanged = [&] {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from Persone where Nome = 'Neri'"));
    };
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    server->MaxArchiveBytes = saved + 7 * grows / 2;
    EXPECT_EQ(updated(anna, "idPersona >= 10"), "5") << "past the archive's size";
    EXPECT_EQ(unchanged(), 20);
    server->MaxArchiveBytes = TFerroloServer::DefaultArchiveBytes;
    // Bruno adds nine rows' growth; of the twelve the server takes, three are left.
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(updated(bruno, "idPersona >= 10 and idPersona < 19"), "");
    server->ServerBounds.AddedBytes = 12 * grows;
    EXPECT_EQ(updated(anna, "idPersona >= 19"), "5") << "past what the accounts added";
    EXPECT_EQ(unchanged(), 11);
    EXPECT_EQ(updated(anna, "idPersona >= 19 and idPersona < 21"), "") << "two rows within the room left";
    EXPECT_EQ(unchanged(), 9);
    // Past a bound lowered since, values that shrink still go in.
    server->UserBounds.AddedBytes = 1;
    EXPECT_EQ(Raised([&] { anna.Client.SqlExecute(clsString("update Persone set Nome = 'N' where idPersona >= 21")); }),
              "")
        << "values shrunk";
    EXPECT_EQ(unchanged(), 0);
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxArchiveBytes\tanna\t", "over limit\tMaxAddedBytes\tanna\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("over limit\tMaxUserAddedBytes\t"), std::string::npos) << "an account's own bytes named";
}

// An export over a file of its own counts, beside what it wrote, only the numbered copies a prune leaves, the newest,
// however large the older ones, and the folder's other files once: at the account's bytes, then at the folder's, it is
// taken, a byte short of them refused, the files left as they were. The host's rows not yet saved make the export
// larger than the archive's file.
TEST_F(RemoteSoak, AnExportOverItsFileCountsTheCopiesAPruneLeaves)
{
    StartWithUsers();
    const fs::path out = folder / "uscite";
    fs::create_directories(out);
    server->Folder = out.string();
    serverArchive->BackupOnSaving = true;
    server->KeptBackups = 1;
    AddPeople(2000);
    sqltest::AddTable(serverArchive->Engine(), "Piccola", "idP,Testo", "LT", {"1|a"}, 0);
    const auto exported = [&](clsRemote& remote, const char* name, const char* tables) {
        return Raised([&] {
            if (!remote.Client.ExportArchive(name, tables))
                throw std::runtime_error("false");
        });
    };
    const auto bytes = [&](const char* name) { return static_cast<std::int64_t>(fs::file_size(out / name)); };
    // The sizes of the file "e.qfa", then of its numbered copies; the folder holds no other file.
    const auto files = [&] {
        std::vector<std::int64_t> sizes{fs::exists(out / "e.qfa") ? bytes("e.qfa") : -1};
        std::vector<std::int64_t> copies;
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("e.~", 0) == 0)
                copies.push_back(static_cast<std::int64_t>(entry.file_size()));
            else
                EXPECT_TRUE(name == "e.qfa" || name == "b.qfa") << name;
        }
        std::sort(copies.begin(), copies.end());
        sizes.insert(sizes.end(), copies.begin(), copies.end());
        return sizes;
    };
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(exported(anna, "e.qfa", ""), "");
    const std::int64_t large = bytes("e.qfa");
    ASSERT_EQ(exported(anna, "e.qfa", "Piccola"), "");
    const std::int64_t small = bytes("e.qfa");
    ASSERT_EQ(files(), (std::vector<std::int64_t>{small, large})) << "one copy kept";
    ASSERT_LT(small, large / 10);
    // The names grown by the host: the next export is larger than the first by more than the archive's file.
    const clsString longer(std::string(60, 'n').c_str());
    serverArchive->SetUserId(0);
    serverArchive->SqlExecute(clsString("update Persone set Nome = '") + longer + "' where idPersona >= 10");
    ASSERT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone where Nome = '") + longer + "'"), 2000);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(exported(bruno, "w.qfa", ""), "");
    const std::int64_t grown = bytes("w.qfa");
    fs::remove(out / "w.qfa");
    ASSERT_GT(grown, 2 * large);
    server->UserBounds.ExportBytes = grown + small - 1;
    EXPECT_EQ(exported(anna, "e.qfa", ""), "5") << "a byte past the account's bytes, with the newest copy";
    EXPECT_EQ(files(), (std::vector<std::int64_t>{small, large})) << "the refused export left the files as they were";
    server->UserBounds.ExportBytes = grown + small;
    EXPECT_EQ(exported(anna, "e.qfa", ""), "") << "at the account's bytes";
    EXPECT_EQ(files(), (std::vector<std::int64_t>{grown, small}));
    // The folder's bytes: the file and its copy, now of the same size, and a file of bruno's beside them.
    server->UserBounds.ExportBytes = TFerroloServer::DefaultUserBounds.ExportBytes;
    ASSERT_EQ(exported(bruno, "b.qfa", "Piccola"), "");
    const std::int64_t beside = bytes("b.qfa");
    server->ServerBounds.ExportBytes = beside + 2 * grown - 1;
    EXPECT_EQ(exported(anna, "e.qfa", ""), "5") << "a byte past the folder's bytes";
    EXPECT_EQ(files(), (std::vector<std::int64_t>{grown, small}));
    server->ServerBounds.ExportBytes = beside + 2 * grown;
    EXPECT_EQ(exported(anna, "e.qfa", ""), "") << "at the folder's bytes";
    EXPECT_EQ(files(), (std::vector<std::int64_t>{grown, grown}));
    EXPECT_EQ(bytes("b.qfa"), beside);
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\tanna\t"), std::string::npos);
    EXPECT_NE(LogText().find("over limit\tMaxExportBytes\tanna\t"), std::string::npos);
}
// against the account's cells and the server's: at each bound it is taken, a cell short of it refused, adding none.
TEST_F(RemoteSoak, AnInsertIntoASheetCountsItsRowsTimesItsColumns)
{
    StartWithUsers();
    serverArchive->SetUserId(0);
    for (int sheet = 1; sheet <= 4; ++sheet)
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto cells = [&] { return anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")); };
    const struct {
        const char* name;
        bool server;
    } cases[] = {{"the account's cells", false}, {"the server's cells", true}};
    int sheet = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const int before = cells();
        auto& bounds = each.server ? server->ServerBounds : server->UserBounds;
        // Four rows and five columns after the first of each: twenty cells.
        bounds.Cells = before + 19;
        EXPECT_EQ(Raised([&] { anna.Client.InsertSheetElements(++sheet, 1, 3, 1, 4, 20, 20); }), "5");
        EXPECT_EQ(cells(), before);
        bounds.Cells = before + 20;
        EXPECT_EQ(Raised([&] { anna.Client.InsertSheetElements(sheet, 1, 3, 1, 4, 20, 20); }), "");
        EXPECT_EQ(cells(), before + 12) << "three rows of four cells made";
        bounds = each.server ? TFerroloServer::DefaultServerBounds : TFerroloServer::DefaultUserBounds;
    }
}

// Without accounts a connection's cells add up over its fills: up to its bound they are taken, past it refused.
TEST_F(RemoteSoak, AConnectionsCellsAddUpOverItsFills)
{
    StartServer();
    serverArchive->SetUserId(0);
    for (int sheet = 1; sheet <= 2; ++sheet)
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    server->UserBounds.Cells = 150;
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    EXPECT_EQ(remote.Client.FillSheet(1, 10, 10), 100);
    EXPECT_EQ(remote.Client.FillSheet(2, 5, 10), 50) << "at the bound";
    EXPECT_EQ(Raised([&] { remote.Client.FillSheet(2, 6, 10); }), "5") << "a row of ten cells past it";
    EXPECT_EQ(remote.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 150);
}

// The values of the row a connection added last grow against its bytes like those of any row there before: up to
// them an update is taken, a byte past them refused.
TEST_F(RemoteSoak, AnUpdateOfTheRowJustAddedCountsItsGrowth)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto written = [&](const std::string& statement) {
        return Raised([&] { anna.Client.SqlExecute(clsString(statement.c_str())); });
    };
    ASSERT_EQ(written("insert into Persone (idPersona, Nome) values (4, 'N')"), "");
    server->Lock();
    const ferrolo::clsRowSet* persone = serverArchive->Engine().GetSystemUser()->FindTable(clsString("Persone"));
    const std::int64_t row = ferrolo::RowCost(*persone->GetRow(persone->GetRowCount() - 1));
    server->UnLock();
    server->UserBounds.AddedBytes = row + 5;
    EXPECT_EQ(written("update Persone set Nome = 'Nxxxxx' where idPersona = 4"), "") << "five bytes more, the bound";
    EXPECT_EQ(written("update Persone set Nome = 'Nxxxxxx' where idPersona = 4"), "5") << "a byte past it";
    serverArchive->SetUserId(0);
    EXPECT_EQ(T(serverArchive->QueryStr(clsString("select Nome from Persone where idPersona = 4"), clsString(), false)),
              "Nxxxxx");
}

// An update of an account's own table stops at the room the other accounts' tables left of the server's own bytes,
// though its account had more: the bound it passed is the one named, and every row stays as it was.
TEST_F(RemoteSoak, AnUpdateOfAnOwnTableStopsAtTheRoomTheOtherAccountsLeft)
{
    const auto own = [](const char* table) {
        return ferrolo::clsTableInfo(nullptr, clsString(table), clsString("idX,Testo"), clsString("LT"),
                                     clsString("idX"), clsString(), clsString(), false, nullptr, 0, 0, 0, false,
                                     clsString(), false, clsString(), clsString(), clsString(), clsString());
    };
    StartWithUsers();
    constexpr std::int64_t grows = 1000;
    const auto user = [&](clsRemote& remote) {
        return server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
    };
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(own("Mia")));
    for (int key = 1; key <= 12; ++key)
        ASSERT_EQ(anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (") + key + ", 'Neri')"), 1);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateTable(own("Sua")));
    ASSERT_EQ(bruno.Client.SqlExecute(clsString("insert into Sua (idX, Testo) values (1, '") +
                                      clsString(std::string(8 * grows, 'b').c_str()) + "')"),
              1);
    const std::int64_t annas = server->OwnBytesHeld(user(anna));
    // Anna may grow her rows by ten of their growths, the server all the accounts' by three and a half.
    server->UserBounds.OwnBytes = annas + 10 * grows;
    server->ServerBounds.OwnBytes = annas + server->OwnBytesHeld(user(bruno)) + 7 * grows / 2;
    EXPECT_EQ(Raised([&] {
                  anna.Client.SqlExecute(clsString("update Mia set Testo = '") +
                                         clsString(std::string(grows + 4, 'x').c_str()) + "'");
              }),
              "5");
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia where Testo = 'Neri'")), 12);
    EXPECT_EQ(server->OwnBytesHeld(user(anna)), annas) << "the refused update holds nothing";
    const std::string text = LogText();
    EXPECT_NE(text.find("over limit\tMaxOwnBytes\tanna\t"), std::string::npos);
    EXPECT_EQ(text.find("over limit\tMaxUserOwnBytes\tanna\t"), std::string::npos) << "the account's own bytes named";
}

// The rows of every account's tables count against the server's own rows: at them a row is taken, one past them
// refused, whoever's table holds the others.
TEST_F(RemoteSoak, TheAccountsTablesShareTheServersOwnRows)
{
    const auto own = [](const char* table) {
        return ferrolo::clsTableInfo(nullptr, clsString(table), clsString("idX,Testo"), clsString("LT"),
                                     clsString("idX"), clsString(), clsString(), false, nullptr, 0, 0, 0, false,
                                     clsString(), false, clsString(), clsString(), clsString(), clsString());
    };
    StartWithUsers();
    const auto insert = [](clsRemote& remote, const char* table, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into ") + table + " (idX, Testo) values (" + key + ", 'a')");
        });
    };
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(own("Mia")));
    ASSERT_EQ(insert(anna, "Mia", 1), "");
    ASSERT_EQ(insert(anna, "Mia", 2), "");
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateTable(own("Sua")));
    server->ServerBounds.OwnRows = 3;
    EXPECT_EQ(insert(bruno, "Sua", 1), "") << "at the server's own rows";
    EXPECT_EQ(insert(bruno, "Sua", 2), "5") << "one past them, two of them anna's";
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Sua")), 1);
    EXPECT_NE(LogText().find("over limit\tMaxOwnRows\tbruno\t"), std::string::npos);
    ASSERT_EQ(anna.Client.SqlExecute(clsString("delete from Mia where idX = 1")), 1);
    EXPECT_EQ(insert(bruno, "Sua", 2), "") << "the row anna deleted is room again";
    EXPECT_EQ(insert(bruno, "Sua", 3), "5");
}

// Without users each connection has bounds of its own, whatever name it logs in with.
TEST_F(RemoteSoak, WithoutUsersConnectionsOfOneNameHaveBoundsOfTheirOwn)
{
    StartServer();
    server->UserBounds.AddedRows = 1;
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(Link(first, "anna", "qualsiasi"));
    ASSERT_TRUE(Link(second, "anna", "qualsiasi"));
    const auto insert = [](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'P')");
        });
    };
    EXPECT_EQ(insert(first, 4), "");
    EXPECT_EQ(insert(second, 5), "") << "the second connection's own row";
    EXPECT_EQ(insert(second, 6), "5") << "one past its bound";
}

// What an account added to the archive's tables and the files its exports keep on disk, numbered copies included,
// stay counted when the host starts again.
TEST_F(RemoteSoak, AddedRowsAndExportsStayCountedAcrossARestartOfTheHost)
{
    StartWithUsers();
    // As the host runs: each write on disk before its answer, an export over a file keeping the earlier one as a
    // numbered copy.
    const auto bounds = [&] {
        server->SaveEachWrite = true;
        serverArchive->BackupOnSaving = true;
        server->UserBounds.AddedRows = 3;
        server->UserBounds.Exports = 2;
    };
    bounds();
    const auto insert = [&](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'N')");
        });
    };
    const auto exported = [&](clsRemote& remote, const std::string& name) {
        return Raised([&] {
            if (!remote.Client.ExportArchive(name, ""))
                throw std::runtime_error("false");
        });
    };
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        for (int key = 10; key < 13; ++key)
            EXPECT_EQ(insert(anna, key), "") << key;
        EXPECT_EQ(exported(anna, "a1.qfa"), "");
    }
    Rehost();
    bounds();
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        EXPECT_EQ(exported(anna, "a2.qfa"), "") << "the second file, and no other write before the stop";
        EXPECT_EQ(insert(anna, 13), "5") << "one row past the bound set before the restart";
    }
    Rehost();
    bounds();
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        EXPECT_EQ(exported(anna, "a3.qfa"), "5") << "a third file";
        EXPECT_FALSE(fs::exists(folder / "a3.qfa"));
        // The copy is counted with its file.
        server->UserBounds.ExportBytes = static_cast<std::int64_t>(fs::file_size(folder / "a1.qfa")) * 7 / 2;
        EXPECT_EQ(exported(anna, "a1.qfa"), "") << "a file it wrote before, and its copy";
    }
    Rehost();
    bounds();
    server->UserBounds.ExportBytes = static_cast<std::int64_t>(fs::file_size(folder / "a1.qfa")) * 7 / 2;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(exported(anna, "a2.qfa"), "5") << "three files on disk and a fourth would pass the bytes";
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    EXPECT_EQ(insert(bruno, 20), "") << "bruno's rows are his own";
    EXPECT_EQ(exported(bruno, "b1.qfa"), "");
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone")), 7);
}

// Seventy sockets that never log in hold a few slots only: the administrator, and a user, still log in.
TEST_F(RemoteSoak, SeventyConnectionsWaitingToLogInLeaveTheAdministratorALogin)
{
    StartServer();
    server->LogFile = Path("server.log");
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "capo", "inverno");
    server->ReservedClients = 1;
    server->Administrator = "capo";
    // They would stay for good: only their bound makes room.
    server->LoginTimeout = 0;
    ASSERT_EQ(server->MaxClients, 64);
    std::vector<std::unique_ptr<Silent>> silent;
    for (int i = 0; i < 70; ++i)
        silent.push_back(std::make_unique<Silent>(port));
    clsRemote capo;
    ASSERT_TRUE(Link(capo, "capo", "inverno"));
    EXPECT_EQ(Rows(capo), 3);
    // Those silent for a while go, down to their few slots: a user gets in.
    ASSERT_TRUE(WaitUntil("the silent clients closed down to their slots", [&] {
        return server->ServerThread()->RunningClients() <= server->MaxNotLoggedIn + 1;
    }));
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Rows(anna), 3);
    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("client not logged in closed\t"), std::string::npos);
}

// A flood of connections that say nothing from another network of the host, 400 a second, faster than their
// silence closes them: every slot of the users taken by correct logins of one of them meanwhile, however late
// their first bytes on a loaded machine, and the administrator's login too; none is answered as a wrong password.
TEST_F(RemoteSoak, AFloodOfSilentConnectionsLeavesEveryCorrectLoginIn)
{
    StartServer();
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    server->SetUserHash("capo", ferrolo::UserPasswordHash("capo", "inverno", 1000));
    server->LogFile = Path("server.log");
    server->ReservedClients = 1;
    server->Administrator = "capo";
    ASSERT_EQ(server->MaxClients, 64);
    std::atomic<int> opened{0};
    // Joined on every way out of the test.
    std::jthread flood([&](std::stop_token stop) {
        // The newest hundred kept open on this side; the server closes what it will.
        std::vector<std::unique_ptr<Silent>> silent(100);
        for (std::size_t i = 0; !stop.stop_requested(); i = (i + 1) % silent.size()) {
            silent[i] = std::make_unique<Silent>(port, "127.0.1." + std::to_string(1 + opened % 254));
            ++opened;
            std::this_thread::sleep_for(std::chrono::microseconds(2500));
        }
    });
    const bool flooding = WaitUntil("the waiting slots filled by silent connections", [&] {
        return opened > 200 && server->ServerThread()->RunningClients() >= server->MaxNotLoggedIn;
    });
    constexpr int kLogins = 64;
    std::vector<std::future<int>> logins;
    std::vector<std::unique_ptr<clsRemote>> users;
    for (int i = 0; i < kLogins; ++i) {
        users.push_back(std::make_unique<clsRemote>());
        logins.push_back(std::async(std::launch::async, [&, remote = users.back().get()] {
            if (!remote->Attach(port))
                return -100;
            try {
                return remote->Client.Login(std::string(), "anna", "primavera");
            } catch (const std::exception& error) {
                return -1000 - std::atoi(error.what());
            }
        }));
    }
    std::vector<int> answers;
    for (auto& each : logins)
        answers.push_back(each.get());
    clsRemote capo;
    const bool administrator = capo.Attach(port) && capo.Client.Login(std::string(), "capo", "inverno") >= 0;
    const int floodOpened = opened;
    flood.request_stop();
    flood.join();
    ASSERT_TRUE(flooding);
    for (int i = 0; i < kLogins; ++i)
        EXPECT_GE(answers[static_cast<std::size_t>(i)], 0) << "login " << i;
    EXPECT_TRUE(std::all_of(answers.begin(), answers.end(), [](int answer) { return answer >= 0; })) << LogText();
    EXPECT_TRUE(administrator);
    EXPECT_GT(floodOpened, 200);
    for (const auto& remote : users)
        EXPECT_EQ(Rows(*remote), 3);
}

// Room for a connection is made among the silent ones of the network that holds most of them and had most ended
// lately: logins whose first bytes are late, one of them older than the whole flood, stay while another network
// floods a full server, and log in; once they are all its flood holds, its newcomers are refused.
TEST_F(RemoteSoak, LateLoginsOutliveAFloodFromAnotherNetwork)
{
    StartServer();
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    server->MaxClients = 4;
    server->MaxNotLoggedIn = 4;
    // They would stay for good: only the room made for others ends them.
    server->LoginTimeout = 0;
    std::vector<std::unique_ptr<clsRemote>> in(4);
    for (auto& each : in) {
        each = std::make_unique<clsRemote>();
        ASSERT_TRUE(each->Attach(port));
        ASSERT_GE(each->Client.Login(std::string(), "anna", "primavera"), 0);
    }
    std::vector<std::unique_ptr<clsRemote>> late;
    std::vector<std::unique_ptr<Silent>> flood;
    const auto lateClosed = [&] {
        return std::any_of(late.begin(), late.end(), [](const auto& each) { return each->Tcp.Socket()->Pending(); });
    };
    // The server making room as it must: so many of the flood closed, or a late login.
    const auto closed = [&](int count) {
        return WaitUntil("room made", [&] {
            return std::count_if(flood.begin(), flood.end(), [](const auto& each) { return each->Closed(); }) >= count ||
                   lateClosed();
        });
    };
    const auto attach = [&](int count) {
        for (int i = 0; i < count; ++i) {
            late.push_back(std::make_unique<clsRemote>());
            ASSERT_TRUE(late.back()->Attach(port));
        }
    };
    const auto floodWith = [&](int count) {
        for (int i = 0; i < count; ++i)
            flood.push_back(std::make_unique<Silent>(port, "127.0.1." + std::to_string(1 + flood.size() % 3)));
    };
    // Four logged in, a login on its way, the flood in the slots left: the server is full.
    attach(1);
    floodWith(3);
    attach(1);
    ASSERT_TRUE(closed(1)) << "the second login made room in the flood, which holds more";
    EXPECT_TRUE(flood[0]->Closed()) << "the flood's oldest goes first";
    floodWith(10);
    ASSERT_TRUE(closed(11));
    attach(2);
    ASSERT_TRUE(closed(13)) << "the flood's last ones made room for the logins, the flood having had more ended";
    floodWith(6);
    ASSERT_TRUE(closed(19)) << "the flood's newcomers refused";
    for (std::size_t i = 0; i < late.size(); ++i)
        ASSERT_FALSE(late[i]->Tcp.Socket()->Pending()) << "late login " << i << " closed";
    std::vector<std::string> peers;
    for (const auto& each : in)
        peers.push_back("127.0.0.1:" + std::to_string(each->Tcp.BoundPort()));
    in.clear();
    ASSERT_TRUE(WaitUntil("the users gone", [&] {
        return std::all_of(peers.begin(), peers.end(), [&](const auto& peer) { return server->UsersOf(peer).empty(); });
    }));
    for (auto& each : late) {
        EXPECT_GE(each->Client.Login(std::string(), "anna", "primavera"), 0);
        EXPECT_EQ(Rows(*each), 3);
    }
}

// While the server has room, silent connections beyond their few slots go once silent for a second, those of the
// network holding most first: a login silent for more than a second, still within its time, waits for a younger
// flood of another network to go, and logs in.
TEST_F(RemoteSoak, ALoginSilentForASecondOutlivesAFloodWhileTheServerHasRoom)
{
    StartServer();
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    server->MaxNotLoggedIn = 2;
    clsRemote late;
    ASSERT_TRUE(late.Attach(port));
    std::vector<std::unique_ptr<Silent>> flood;
    const auto floodWith = [&](int count, const char* network) {
        for (int i = 0; i < count; ++i)
            flood.push_back(std::make_unique<Silent>(port, network + std::to_string(1 + flood.size() % 3)));
    };
    const auto closed = [&](int count) {
        return WaitUntil("the flood's connections closed", [&] {
            return std::count_if(flood.begin(), flood.end(), [](const auto& each) { return each->Closed(); }) >= count ||
                   late.Tcp.Socket()->Pending();
        });
    };
    // Silent for a second, they are beyond their two slots: the flood's go, its network holding more.
    floodWith(6, "127.0.1.");
    ASSERT_TRUE(closed(5));
    ASSERT_FALSE(late.Tcp.Socket()->Pending()) << "the login closed before the flood";
    // Those of another network go once silent for a second; the login, older, waits for them to go first.
    floodWith(3, "127.0.2.");
    ASSERT_TRUE(closed(8));
    ASSERT_FALSE(late.Tcp.Socket()->Pending()) << "the login closed before a network holding more";
    EXPECT_GE(late.Client.Login(std::string(), "anna", "primavera"), 0);
    EXPECT_EQ(Rows(late), 3);
}

// A flood from one machine of the logins' own network fills a full server: the room each of its newcomers needs is
// made among its own connections, not by closing a late login of another machine of the network, which logs in.
TEST_F(RemoteSoak, AFloodFromAMachineOfTheLoginsNetworkEndsItsOwnConnections)
{
    StartServer();
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    server->MaxClients = 2;
    server->MaxNotLoggedIn = 3;
    // They would stay for good: only the room made for others ends them.
    server->LoginTimeout = 0;
    clsRemote late;
    ASSERT_TRUE(late.Attach(port));
    std::vector<std::unique_ptr<Silent>> flood;
    for (int i = 0; i < 10; ++i)
        flood.push_back(std::make_unique<Silent>(port, "127.0.0.2"));
    // Five slots, the login's and four of the flood: its six newcomers make room.
    ASSERT_TRUE(WaitUntil("room made", [&] {
        return std::count_if(flood.begin(), flood.end(), [](const auto& each) { return each->Closed(); }) >= 6 ||
               late.Tcp.Socket()->Pending();
    }));
    ASSERT_FALSE(late.Tcp.Socket()->Pending()) << "the late login closed for the flood of its network";
    EXPECT_TRUE(flood[0]->Closed()) << "the flood's oldest goes first";
    EXPECT_GE(late.Client.Login(std::string(), "anna", "primavera"), 0);
    EXPECT_EQ(Rows(late), 3);
}

// A flood of failed logins of made-up names leaves an account's turns as its own failures made them.
TEST_F(RemoteSoak, MadeUpNamesLeaveAnAccountsTurns)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    server->RememberedFailures = 4;
    const auto login = [&](const std::string& name, const std::string& password, int address) {
        clsTcpPacket packet;
        packet.Reset();
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        packet.Pack_string(clsString::FromStdString(name));
        packet.Pack_string(clsString::FromStdString(password));
        packet.Peer = clsString::FromStdString("10.0.0." + std::to_string(address) + ":4000");
        server->Prepare(packet);
        return packet.Admitted;
    };
    for (int address = 1; address <= 4; ++address)
        EXPECT_FALSE(login("anna", "sbagliata", address));
    const auto delay = server->AccountDelay("anna", "10.0.0.99");
    ASSERT_GT(delay.count(), 0);
    for (int address = 10; address < 22; ++address)
        EXPECT_FALSE(login("nome" + std::to_string(address), "x", address));
    EXPECT_EQ(server->AccountDelay("anna", "10.0.0.99"), delay) << "the made-up names reset the account's turns";
    EXPECT_TRUE(login("anna", "primavera", 50));
    EXPECT_EQ(server->AccountDelay("anna", "10.0.0.99").count(), 0);
    // An account's failures count however many accounts' failures are remembered already.
    server->SetUser("bruno", "estate");
    server->RememberedFailures = 1;
    EXPECT_FALSE(login("anna", "sbagliata", 60));
    for (int address = 61; address <= 64; ++address)
        EXPECT_FALSE(login("bruno", "sbagliata", address));
    EXPECT_GT(server->AccountDelay("bruno", "10.0.0.99").count(), 0);
}

// While other addresses guess an account's password, the address the account used before logs in with it.
TEST_F(RemoteSoak, AGuessingFloodFromOthersLeavesAnAccountsOwnAddressItsLogin)
{
    StartWithUsers();
    {
        clsRemote earlier;
        ASSERT_TRUE(Link(earlier, "anna", "primavera"));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 24; ++i) {
        flood.emplace_back([&, address = "127.0.0." + std::to_string(2 + i)] {
            while (!stop) {
                if (GuessFrom(port, address, "anna"))
                    ++guesses;
            }
        });
    }
    // The guesses come one a turn, each turn as long as the throttle makes it.
    const bool waiting = WaitUntil("the account's turns at their longest", [&] {
        return server->AccountDelay("anna", "127.0.0.200") >= std::chrono::seconds(5);
    });
    // The account's own address is given no turn to wait, while the others wait their longest.
    EXPECT_EQ(server->AccountDelay("anna", "127.0.0.1"), std::chrono::milliseconds(0))
        << "the account's own address waited for the others' guesses";
    clsRemote anna;
    const bool admitted = waiting && Link(anna, "anna", "primavera") && Rows(anna) == 3;
    stop = true;
    for (auto& each : flood)
        each.join();
    ASSERT_TRUE(waiting);
    EXPECT_GT(guesses.load(), 3);
    EXPECT_TRUE(admitted) << "the account's own address refused";
}

// An office starting together: sixty-four clients with the right password log in at once, none of them closed to
// make room for another.
TEST_F(RemoteSoak, SixtyFourClientsLoggingInAtOnceAllGetIn)
{
    StartServer();
    server->LogFile = Path("server.log");
    // At the program's own rounds: sixty-four such hashes at once are what an office starting together brings.
    server->SetUser("anna", "primavera");
    ASSERT_EQ(server->MaxClients, 64);
    ASSERT_EQ(server->MaxNotLoggedIn, 16);
    std::vector<std::unique_ptr<clsRemote>> clients(64);
    std::atomic<int> in{0};
    std::vector<std::thread> logins;
    for (auto& client : clients) {
        client = std::make_unique<clsRemote>();
        // Sixty-four hashes at once take a sanitized host on a loaded machine longer than the client's usual wait.
        client->Client.ReplyTimeout = static_cast<int>(std::chrono::milliseconds(support::AttesaMassima).count());
        logins.emplace_back([&, remote = client.get()] {
            if (Link(*remote, "anna", "primavera"))
                ++in;
        });
    }
    for (auto& login : logins)
        login.join();
    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    ASSERT_EQ(in.load(), 64) << text;
    for (auto& client : clients)
        EXPECT_EQ(Rows(*client), 3);
}

// Logins whose bytes have come, more than the waiting slots, are no flood, nor is a user logged in: a login whose
// first bytes come after more than a second meanwhile, within its time, stays and logs in.
TEST_F(RemoteSoak, ALateLoginStaysWhileMoreLoginsThanTheWaitingSlotsAreComing)
{
    StartServer();
    server->SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1000));
    server->LogFile = Path("server.log");
    // The late login alone fills the waiting slots.
    server->MaxNotLoggedIn = 1;
    clsRemote in;
    ASSERT_TRUE(Link(in, "anna", "primavera"));
    std::vector<std::unique_ptr<Silent>> coming;
    for (int i = 0; i < 3; ++i) {
        coming.push_back(std::make_unique<Silent>(port));
        // The first byte of a frame of 200: the rest is still on its way.
        ASSERT_TRUE(coming.back()->Send('\xC8'));
    }
    clsRemote late;
    ASSERT_TRUE(late.Attach(port));
    // Past the second of silence after which a connection beyond the waiting slots goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_FALSE(late.Tcp.Socket()->Pending()) << "the late login closed as silent\n" << LogText();
    EXPECT_GE(late.Client.Login(std::string(), "anna", "primavera"), 0);
    EXPECT_EQ(Rows(late), 3);
    EXPECT_EQ(Rows(in), 3);
    for (auto& each : coming)
        EXPECT_FALSE(each->Closed());
}

// A login's frame sent a byte at a time ends with the login time, not with the longer time of a frame.
TEST_F(RemoteSoak, ALoginFrameSentSlowlyEndsWithTheLoginTime)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    server->LoginTimeout = 300;
    ASSERT_GE(server->Limits.FrameTimeout, 10000);
    Silent slow(port);
    // A frame of 200 bytes, a byte every 50 ms: it would take ten seconds, within the frame's time.
    ASSERT_TRUE(slow.Send('\xC8'));
    ASSERT_TRUE(slow.Send('\x01'));
    bool closed = false;
    for (int sent = 0; !closed && sent < 100; ++sent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        closed = !slow.Send('x') || slow.Closed();
    }
    EXPECT_TRUE(closed) << "the frame outlived the login time";
}

// A connection that keeps asking without logging in goes after the login time; before its login a request is
// read from a frame of a few kilobytes only.
TEST_F(RemoteSoak, AConnectionNotLoggedInIsBoundedAndGoes)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    const auto large = [](clsTcpPacket& p) {
        p.Pack_int(20);
        p.Pack_string(clsString("grande"));
        p.Pack_string(clsString(std::string(64 << 10, 'x').c_str()));
    };
    {
        clsRemote stranger;
        ASSERT_TRUE(stranger.Attach(port));
        const int errors = server->ErrorCount();
        EXPECT_EQ(Ask(stranger, large), -1) << "inflated beyond the bound before a login: no answer";
        ASSERT_TRUE(WaitUntil("one more error counted", [&] { return server->ErrorCount() > errors; }));
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Ask(anna, large), 0) << "the same request after the login";
    server->LogFile = Path("server.log");
    server->LoginTimeout = 300;
    clsRemote asking;
    ASSERT_TRUE(asking.Attach(port));
    const auto state = [](clsTcpPacket& p) { p.Pack_int(208); p.Pack_int(0); };
    ASSERT_TRUE(WaitUntil("the abusing client refused", [&] { return Ask(asking, state) == -1; }));
    EXPECT_EQ(Ask(anna, state), 0) << "the logged-in connection stays";
    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("client not logged in closed\t127.0.0.1:" + std::to_string(asking.Tcp.BoundPort())),
              std::string::npos);
}

// A query refused at a bound, of the account's or the server's, in its count or in its bytes, stays neither open on
// the host nor counted; the query open before it stays as it was.
TEST_F(RemoteSoak, ARefusedQueryStaysNeitherOpenNorCounted)
{
    StartWithUsers();
    AddPeople(200);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
    const int first = anna.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    ASSERT_GE(first, 0);
    const int opened = OpenQueries();
    const std::int64_t bytes = server->QueryBytesHeld(user);
    ASSERT_GT(bytes, 0);
    const struct {
        const char* name;
        std::int64_t TFerroloServer::clsBounds::*bound;
        bool server;
        std::int64_t value;
        const char* select;
    } cases[] = {
        {"one past the account's count", &TFerroloServer::clsBounds::Queries, false, 1,
         "select * from Persone where idPersona = 2"},
        {"one past the server's count", &TFerroloServer::clsBounds::Queries, true, 1,
         "select * from Persone where idPersona = 2"},
        {"past the account's bytes", &TFerroloServer::clsBounds::QueryBytes, false, 2 * bytes, "select * from Persone"},
        {"past the server's bytes", &TFerroloServer::clsBounds::QueryBytes, true, 2 * bytes, "select * from Persone"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TFerroloServer::clsBounds& bounds = each.server ? server->ServerBounds : server->UserBounds;
        bounds.*each.bound = each.value;
        EXPECT_EQ(Raised([&] { anna.Client.SqlQuery(clsString(each.select), clsString()); }), "5");
        server->UserBounds = TFerroloServer::DefaultUserBounds;
        server->ServerBounds = TFerroloServer::DefaultServerBounds;
        EXPECT_EQ(OpenQueries(), opened) << "the refused query left open";
        EXPECT_EQ(server->QueryBytesHeld(user), bytes) << "the refused query counted";
        EXPECT_EQ(anna.Client.SqlGetRowCount(first), 1) << "the query open before";
    }
}

// The rows and bytes of an account's own copies count over all its connections: a request of one connection that
// takes the account to its bound is taken, one past it refused, the other connection's rows among them.
TEST_F(RemoteSoak, AnAccountsOwnCopiesCountOverItsConnections)
{
    StartWithUsers();
    clsRemote first;
    clsRemote second;
    for (clsRemote* each : {&first, &second}) {
        ASSERT_TRUE(Link(*each, "anna", "primavera"));
        ASSERT_TRUE(each->Client.CreateUserTables(clsString("Persone")));
    }
    const auto insert = [](clsRemote& remote, int key) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'P')");
        });
    };
    const auto user = [&](clsRemote& remote) {
        return server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
    };
    ASSERT_EQ(insert(first, 1), "");
    const std::int64_t one = server->OwnBytesHeld(user(first));
    ASSERT_GT(one, 0);
    ASSERT_EQ(insert(first, 2), "");
    ASSERT_EQ(server->OwnBytesHeld(user(first)), 2 * one);
    server->UserBounds.OwnRows = 3;
    EXPECT_EQ(insert(second, 1), "") << "at the account's rows";
    EXPECT_EQ(insert(second, 2), "5") << "one past them, two of them the other connection's";
    server->UserBounds.OwnRows = TFerroloServer::DefaultUserBounds.OwnRows;
    server->UserBounds.OwnBytes = 4 * one;
    EXPECT_EQ(insert(second, 2), "") << "at the account's bytes";
    EXPECT_EQ(insert(first, 3), "5") << "one row past them, two of them the other connection's";
    EXPECT_EQ(first.Client.SqlExecuteCount(clsString("select * from Persone")), 2);
    EXPECT_EQ(second.Client.SqlExecuteCount(clsString("select * from Persone")), 2);
}

}  // namespace
}  // namespace remotetest
