#include "NetTestSupport.h"
#include "TcpTestServer.h"

#include "engine/VornBase/clsStrings.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

std::int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

int RawConnect(int port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    return descriptor;
}

void Send(int descriptor, const std::string& bytes)
{
    EXPECT_EQ(::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

using nettest::Frame;

// The packet's frame with its length plus what lies beyond 32 bits, written in so many bytes.
std::string FrameLengthAs(const vsockets::clsTcpPacket& packet, std::uint64_t above, int width)
{
    const std::string frame = Frame(packet);
    std::size_t at = 0;
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(frame[at++]);
        length |= static_cast<std::uint64_t>(byte & 127) << shift;
        if ((byte & 128) == 0)
            break;
    }
    length += above;
    std::string bytes;
    for (int i = 0; i < width; ++i, length >>= 7)
        bytes.push_back(static_cast<char>((length & 127) | (i + 1 < width ? 128 : 0)));
    return bytes + frame.substr(at);
}

// True when the server has sent a byte on the connection (its end alone is no answer).
bool Answered(int descriptor)
{
    char byte = 0;
    return ::recv(descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
}

// True when the server closed the connection without sending a byte; waits for the server to act.
bool ClosedWithoutReply(int descriptor)
{
    const timeval deadline{30, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    char byte = 0;
    return ::recv(descriptor, &byte, 1, 0) == 0;
}

}  // namespace

TEST(HostileClients, EachIsRefusedWhileAGoodClientKeepsItsAnswers)
{
    nettest::DoublingServer server;
    server.Limits.FrameTimeout = 200;
    server.SetConnected(true);
    ASSERT_TRUE(server.Connected());
    const int port = server.BoundPort();
    auto good = nettest::ConnectedClient(port);
    ASSERT_EQ(nettest::Ask(*good, 1), 2);

    std::mt19937 generator(20240305);
    std::string noise(4096, '\0');
    for (auto& c : noise)
        c = static_cast<char>(generator());
    vsockets::clsTcpPacket claim;
    claim.Pack_int(3);
    claim.PutCode(vsockets::itString);
    claim.Pack_int(1000000000);
    claim.AppendText("abc", 3);
    const std::string lzHeader{"\x10\x02\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0", 17};
    vsockets::clsTcpPacket asked;
    nettest::Request(asked, 7);

    struct Case {
        const char* name;
        std::string bytes;
        // Whether the server closes the connection (a zero-length frame is only a bad request).
        bool closes;
    };
    const std::vector<Case> cases{{"random bytes", noise, true},
                                  {"2^32-1 announced", "\xFF\xFF\xFF\xFF\x0F", true},
                                  {"LZ header declaring 4 GiB", lzHeader, true},
                                  {"a request's length plus 2^32", FrameLengthAs(asked, std::uint64_t{1} << 32, 5), true},
                                  {"a request's length in two bytes", FrameLengthAs(asked, 0, 2), true},
                                  {"a request's length in five bytes", FrameLengthAs(asked, 0, 5), true},
                                  {"zero-length frame", std::string(1, '\0'), false},
                                  {"string claiming 10^9 bytes", Frame(claim), false},
                                  {"half a frame then silence", "\x64\x02\x00", true}};
    int answer = 2;
    for (const auto& c : cases) {
        const int errors = server.ErrorCount();
        const int descriptor = RawConnect(port);
        Send(descriptor, c.bytes);
        // A request served instead of refused ends the wait as well: its reply is there.
        ASSERT_TRUE(nettest::WaitUntil(std::string("the server refusing or answering ") + c.name,
                                       [&] { return server.ErrorCount() > errors || Answered(descriptor); }));
        EXPECT_GT(server.ErrorCount(), errors) << c.name << ": answered, not refused";
        if (c.closes) {
            EXPECT_TRUE(ClosedWithoutReply(descriptor)) << c.name;
        }
        EXPECT_EQ(nettest::Ask(*good, answer), 2 * answer) << c.name;
        if (!c.closes) {
            // Its request failed before the good client's was answered: a reply would be here by now.
            char byte = 0;
            EXPECT_EQ(::recv(descriptor, &byte, 1, MSG_DONTWAIT), -1) << c.name;
        }
        ::close(descriptor);
        ++answer;
    }

    // The first thousand bring the allocator's pools (and the sanitizer's quarantine of freed blocks) to their
    // working size; memory is measured from there.
    std::int64_t memoryAtStart = 0;
    for (int i = 0; i < 11000; ++i) {
        ::close(RawConnect(port));
        if (i % 500 == 0)
            server.PopNewClients();
        if (i == 1000)
            memoryAtStart = ResidentBytes();
    }
    EXPECT_EQ(nettest::Ask(*good, 50), 100);
    vornbase::clsStrings list;
    // The last connections may still wait in the listening queue: on a busy machine they take a while.
    EXPECT_TRUE(nettest::WaitUntil(
        "one client and one client thread left", [&] {
            server.PopNewClients();
            return server.GetClientsList(list) == 1 && server.ServerThread()->ClientThreadCount() == 1;
        }));
    EXPECT_EQ(server.PacketsWrite(), 1 + static_cast<int>(cases.size()) + 1);
    EXPECT_LT(ResidentBytes() - memoryAtStart, std::int64_t{64} << 20);
    EXPECT_EQ(nettest::Ask(*good, 51), 102);
}
