#include "NetTestSupport.h"

#include "engine/VornFerrolo/net/FrameCodec.h"
#include "engine/VornFerrolo/net/SocketServer.h"
#include "engine/VornFerrolo/net/TcpPacket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

using vornbase::clsString;
using vsockets::clsSocket;
using vsockets::clsTcpPacket;

namespace {

// Two connected sockets of the library over a socket pair, each with its plain filter.
// The second reads for the given server.
struct Pair {
    explicit Pair(vsockets::clsSocketServer* server = nullptr)
    {
        int descriptors[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors), 0);
        a = std::make_unique<clsSocket>(nullptr, descriptors[0]);
        b = std::make_unique<clsSocket>(server, descriptors[1]);
        vsockets::clsSocketFilterContext::Default().Install(*a, 0);
        vsockets::clsSocketFilterContext::Default().Install(*b, 0);
    }
    void Raw(const std::vector<int>& bytes)
    {
        std::vector<char> data(bytes.begin(), bytes.end());
        ASSERT_TRUE(a->WriteBytes(data.data(), static_cast<int>(data.size()), true));
    }
    std::unique_ptr<clsSocket> a;
    std::unique_ptr<clsSocket> b;
};

std::vector<int> Bytes(const char* data, int n)
{
    std::vector<int> bytes;
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<unsigned char>(data[i]));
    return bytes;
}

}  // namespace

TEST(Socket, AddressTexts)
{
    struct Case {
        const char* text;
        const char* peer;
        bool secure;
    };
    const std::vector<Case> cases{{"10.0.0.5:8000", "10.0.0.5:8000", false},
                                  {":9000", "127.0.0.1:9000", false},
                                  {"10.0.0.5", "10.0.0.5:1234", false},
                                  {"10.0.0.5:443", "10.0.0.5:443", true},
                                  {"localhost:80", "127.0.0.1:80", false},
                                  {"10.0.0.5:65535", "10.0.0.5:65535", false},
                                  {"10.0.0.5:0", "10.0.0.5:0", false},
                                  {"10.0.0.5:65536", "10.0.0.5:1234", false},
                                  {"10.0.0.5:-1", "10.0.0.5:1234", false},
                                  {"10.0.0.5:80x", "10.0.0.5:1234", false},
                                  {"'10.0.0.5':80", "10.0.0.5:80", false},
                                  {"'10.0.0.5:99':80", "0.0.0.0:80", false},
                                  // Within the port a quote or a colon is no part of a number.
                                  {"10.0.0.5:8'0", "10.0.0.5:1234", false},
                                  {"10.0.0.5:80:1", "10.0.0.5:1234", false}};
    for (const auto& c : cases) {
        clsSocket socket(nullptr, -1);
        socket.SetAddress(c.text, 1234);
        EXPECT_EQ(socket.GetPeerId().ToStdString(), c.peer) << c.text;
        EXPECT_EQ(socket.SecurePort(), c.secure) << c.text;
        EXPECT_EQ(socket.AddressText().ToStdString(), c.text);
    }
}

TEST(Socket, WithoutFilterNothingMoves)
{
    clsSocket socket(nullptr, -1);
    char byte = 0;
    EXPECT_TRUE(socket.ReadExact(&byte, 0, false));
    EXPECT_FALSE(socket.ReadExact(&byte, 1, false));
    EXPECT_TRUE(socket.WriteBytes("x", 1, false));
    EXPECT_FALSE(socket.IsValid());
    clsTcpPacket packet;
    EXPECT_FALSE(socket.ReadPacket(&packet));
}

TEST(Socket, FrameIsTheVarintLengthAndAZlibBlock)
{
    Pair pair;
    clsTcpPacket packet;
    packet.Pack_string("abc");
    ASSERT_EQ(packet.Length(), 20);
    ASSERT_TRUE(pair.a->SendPacket(&packet));

    std::uint32_t length = 0;
    ASSERT_TRUE(pair.b->ReadLength(length, true));
    const clsString block = pair.b->ReadBytes(static_cast<int>(length), true);
    ASSERT_EQ(block.Length(), static_cast<int>(length));
    ASSERT_GT(block.Length(), 16);
    EXPECT_EQ(block.Buffer()[0], 2);
    EXPECT_EQ(Bytes(block.Buffer() + 8, 4), (std::vector<int>{20, 0, 0, 0}));
    // The block after its 16-byte header is a plain zlib stream.
    std::vector<unsigned char> inflated(64);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, reinterpret_cast<const Bytef*>(block.Buffer() + 16),
                         static_cast<uLong>(block.Length() - 16)),
              Z_OK);
    ASSERT_EQ(size, 20u);
    EXPECT_EQ(std::vector<unsigned char>(inflated.begin(), inflated.begin() + 20),
              std::vector<unsigned char>(packet.Buffer(), packet.Buffer() + 20));

    ASSERT_TRUE(pair.a->SendPacket(&packet));
    clsTcpPacket read;
    ASSERT_TRUE(pair.b->ReadPacket(&read));
    read.SkipHeader();
    clsString text;
    read.UnPack_string(text);
    EXPECT_EQ(text.ToStdString(), "abc");
}

TEST(Socket, LengthsAreVarints)
{
    Pair pair;
    ASSERT_TRUE(pair.a->WriteLength(300, true));
    char bytes[2] = {};
    ASSERT_TRUE(pair.b->ReadExact(bytes, 2, true));
    EXPECT_EQ(Bytes(bytes, 2), (std::vector<int>{0xAC, 0x02}));
    ASSERT_TRUE(pair.a->WriteLength(300, true));
    std::uint32_t length = 0;
    ASSERT_TRUE(pair.b->ReadLength(length, true));
    EXPECT_EQ(length, 300u);

    // A frame of 300 bytes that are no compressed block reaches the packet as they came.
    std::vector<int> frame{0xAC, 0x02};
    for (int i = 0; i < 300; ++i)
        frame.push_back(i % 7 + 3);
    pair.Raw(frame);
    clsTcpPacket packet;
    ASSERT_TRUE(pair.b->ReadPacket(&packet));
    ASSERT_EQ(packet.Length(), 300);
    EXPECT_EQ(Bytes(packet.Buffer(), 300), std::vector<int>(frame.begin() + 2, frame.end()));
}

TEST(Socket, ZeroLengthFrameGivesAnEmptyPacket)
{
    Pair pair;
    pair.Raw({0});
    clsTcpPacket packet;
    EXPECT_TRUE(pair.b->ReadPacket(&packet));
    EXPECT_TRUE(pair.b->IsValid());
    EXPECT_EQ(packet.Length(), 0);
    EXPECT_THROW(packet.SkipHeader(), std::runtime_error);
}

TEST(Socket, PeerThatClosesEndsTheConnection)
{
    Pair pair;
    pair.Raw({5, 1, 2});
    pair.a->Disconnect();
    clsTcpPacket packet;
    EXPECT_FALSE(pair.b->ReadPacket(&packet));
    EXPECT_EQ(packet.Length(), 0);
    EXPECT_FALSE(pair.b->IsValid());
    EXPECT_FALSE(pair.b->FrameRefused());
}

TEST(Socket, RefusedFramesCloseTheConnection)
{
    struct Case {
        const char* name;
        std::vector<int> bytes;
    };
    // An LZ block of 16 bytes whose header declares 4 GiB - 1.
    std::vector<int> declared{16, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // A block declaring 1 MiB from a payload of 4 bytes.
    std::vector<int> inflating{20, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    const std::vector<Case> cases{{"2^32-1 announced", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
                                  {"over the frame limit", {0x81, 0x80, 0x80, 0x20}},
                                  {"six-byte length", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
                                  {"LZ header of 4 GiB", declared},
                                  {"more than the payload inflates to", inflating}};
    for (const auto& c : cases) {
        Pair pair;
        pair.Raw(c.bytes);
        clsTcpPacket packet;
        EXPECT_FALSE(pair.b->ReadPacket(&packet)) << c.name;
        EXPECT_TRUE(pair.b->FrameRefused()) << c.name;
        EXPECT_FALSE(pair.b->IsValid()) << c.name;
    }
}

// Each bound of a frame at its limit and one past it: the frame's length, the bytes an LZ block declares, and what
// its payload may inflate to (1032 times its bytes and 64 more). A block read is kept as it came.
TEST(Socket, FramesAndBlocksAtTheirBoundsAreReadAndOnePastRefused)
{
    // A 20-byte frame: an LZ block's 16-byte header declaring that many bytes, and a payload of 4.
    const auto blocco = [](std::uint32_t dichiarati) {
        return std::vector<int>{20, 2, 0, 0, 0, 0, 0, 0, 0, static_cast<int>(dichiarati & 0xFF),
                                static_cast<int>((dichiarati >> 8) & 0xFF), static_cast<int>((dichiarati >> 16) & 0xFF),
                                static_cast<int>(dichiarati >> 24), 0, 0, 0, 0, 1, 2, 3, 4};
    };
    // A 12-byte frame: a block's 8-byte header declaring that many bytes, and a payload of 4.
    const auto corto = [](std::uint32_t dichiarati) {
        return std::vector<int>{12, 1, 0, 0, 0, static_cast<int>(dichiarati & 0xFF),
                                static_cast<int>((dichiarati >> 8) & 0xFF), static_cast<int>((dichiarati >> 16) & 0xFF),
                                static_cast<int>(dichiarati >> 24), 1, 2, 3, 4};
    };
    // A long header is read as one whatever its bytes before the length hold.
    const auto marcato = [&](std::uint32_t dichiarati) {
        std::vector<int> bytes = blocco(dichiarati);
        bytes[3] = 7;
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<int> bytes;
        std::uint32_t maxFrame;
        std::uint32_t maxPacket;
        bool read;
    } cases[] = {
        {"inflating to the bound", blocco(4 * 1032 + 64), 64u << 20, 256u << 20, true},
        {"inflating one byte past", blocco(4 * 1032 + 65), 64u << 20, 256u << 20, false},
        {"declaring the largest packet", blocco(100), 64u << 20, 100, true},
        {"declaring one byte past", blocco(101), 64u << 20, 100, false},
        {"a frame of the largest length", blocco(100), 20, 256u << 20, true},
        {"a frame one byte longer", blocco(100), 19, 256u << 20, false},
        {"a short header's block inflating to the bound", corto(4 * 1032 + 64), 64u << 20, 256u << 20, true},
        {"a short header's block inflating one byte past", corto(4 * 1032 + 65), 64u << 20, 256u << 20, false},
        {"a short header alone declaring what nothing inflates to", {8, 1, 0, 0, 0, 64, 0, 0, 0}, 64u << 20,
         256u << 20, true},
        {"a short header alone declaring one byte past", {8, 1, 0, 0, 0, 65, 0, 0, 0}, 64u << 20, 256u << 20, false},
        {"a long header, bytes set before its length, declaring one byte past", marcato(4 * 1032 + 65), 64u << 20,
         256u << 20, false},
        {"a long header's block cut short", {15, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, 64u << 20,
         256u << 20, true},
    };
    for (const auto& c : cases) {
        Pair pair;
        pair.b->Limits.MaxFrame = c.maxFrame;
        pair.b->Limits.MaxPacket = c.maxPacket;
        pair.Raw(c.bytes);
        clsTcpPacket packet;
        EXPECT_EQ(pair.b->ReadPacket(&packet), c.read) << c.name;
        EXPECT_EQ(pair.b->FrameRefused(), !c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(packet.Length(), c.bytes[0]) << c.name;
        }
    }
}

TEST(Socket, HalfAFrameThenSilenceIsRefusedAfterTheTimeout)
{
    Pair pair;
    pair.b->Limits.FrameTimeout = 50;
    pair.Raw({100, 2, 0, 0});
    clsTcpPacket packet;
    EXPECT_FALSE(pair.b->ReadPacket(&packet));
    EXPECT_TRUE(pair.b->FrameRefused());
    EXPECT_FALSE(pair.b->IsValid());
}

// A frame's length begun and left unfinished is refused once the frame's time is over, as a frame's bytes are.
TEST(Socket, ALengthBegunThenSilenceIsRefusedAfterTheTimeout)
{
    Pair pair;
    pair.b->Limits.FrameTimeout = 50;
    pair.Raw({0x80});
    clsTcpPacket packet;
    auto read = std::async(std::launch::async, [&] { return pair.b->ReadPacket(&packet); });
    if (!nettest::WaitUntil("the read ended",
                            [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
        pair.a->Disconnect();
    EXPECT_FALSE(read.get());
    EXPECT_TRUE(pair.b->FrameRefused());
    EXPECT_FALSE(pair.b->IsValid());
}

// Before a frame's first byte there is no frame's time: a read waiting for a request that comes later takes it.
TEST(Socket, AReadWaitingBeforeAFramesFirstByteTakesItWhenItComes)
{
    Pair pair;
    std::atomic<pid_t> reader{0};
    clsTcpPacket packet;
    auto read = std::async(std::launch::async, [&] {
        reader = static_cast<pid_t>(::syscall(SYS_gettid));
        return pair.b->ReadPacket(&packet);
    });
    // Until the reader sleeps in its wait, or has given up.
    const auto sleeping = [&] {
        std::ifstream stat("/proc/self/task/" + std::to_string(reader.load()) + "/stat");
        std::string text{std::istreambuf_iterator<char>(stat), {}};
        const auto end = text.rfind(')');
        return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
    };
    ASSERT_TRUE(nettest::WaitUntil("the reader waiting", [&] {
        return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready || (reader.load() != 0 && sleeping());
    }));
    clsTcpPacket sent;
    sent.Pack_int(41);
    ASSERT_TRUE(pair.a->SendPacket(&sent));
    ASSERT_TRUE(read.get());
    EXPECT_FALSE(pair.b->FrameRefused());
    packet.SkipHeader();
    EXPECT_EQ(packet.UnPack_int(), 41);
}

TEST(Socket, ConnectsToAListeningServer)
{
    nettest::Lines lines;
    vsockets::clsSocketServer server("127.0.0.1:0", -1);
    server.LogSink = lines.Sink();
    ASSERT_TRUE(server.Connect(true, clsString()));
    const int port = server.LocalPort();
    ASSERT_GT(port, 0);

    vsockets::clsSocketClient client(nullptr, -1);
    client.LogEnabled = true;
    client.LogSink = lines.Sink();
    client.SetAddress(clsString(":") + port, 0);
    ASSERT_TRUE(client.Connect(true, clsString(), nullptr));
    EXPECT_EQ(client.SocketState(), clsSocket::stOpen);
    EXPECT_TRUE(lines.Has(std::string("[...]  connecting to :") + std::to_string(port)));
    EXPECT_TRUE(lines.Has(std::string("[<->]  socket connected as 127.0.0.1:") + std::to_string(port)));
    // Connecting again opens nothing and tells whether the socket is sound.
    EXPECT_TRUE(client.Connect(true, clsString(), nullptr));

    client.Disconnect();
    EXPECT_TRUE(lines.Has(std::string("[~/~]  socket disconnected as 127.0.0.1:") + std::to_string(port)));
    server.Disconnect();
    EXPECT_FALSE(client.Connect(true, clsString(), nullptr));
    EXPECT_EQ(client.SocketState(), clsSocket::stFailed);
    EXPECT_TRUE(lines.Has(std::string("[???]  can't connect to :") + std::to_string(port)));
}

// A block whose stream inflates to fewer bytes than its header declares is not taken for them, padded; a block of
// more than 127 bytes goes with a length of two bytes and comes back whole.
TEST(Socket, ABlockIsRestoredToExactlyTheBytesItDeclares)
{
    const std::string half(50, 'z');
    std::vector<unsigned char> stream(compressBound(half.size()));
    uLongf size = stream.size();
    ASSERT_EQ(compress2(stream.data(), &size, reinterpret_cast<const Bytef*>(half.data()), half.size(), 9), Z_OK);
    std::vector<int> frame{static_cast<int>(16 + size), 2, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0};
    frame.insert(frame.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_LT(frame[0], 128);
    Pair pair;
    pair.Raw(frame);
    clsTcpPacket packet;
    ASSERT_TRUE(pair.b->ReadPacket(&packet));
    // The core library's restore takes it for the bytes it holds.
    EXPECT_EQ(std::string(packet.Buffer(), static_cast<std::size_t>(packet.Length())), half);

    clsTcpPacket large;
    std::string noise;
    for (unsigned value = 7; noise.size() < 400; value = value * 1103515245u + 12345u)
        noise.push_back(static_cast<char>(value >> 16));
    large.Pack_string(clsString::FromStdString(noise));
    ASSERT_TRUE(pair.a->SendPacket(&large));
    std::uint32_t length = 0;
    ASSERT_TRUE(pair.b->ReadLength(length, true));
    EXPECT_GT(length, 127u);
    const clsString block = pair.b->ReadBytes(static_cast<int>(length), true);
    EXPECT_EQ(block.Length(), static_cast<int>(length));
    ASSERT_TRUE(pair.a->SendPacket(&large));
    clsTcpPacket read;
    ASSERT_TRUE(pair.b->ReadPacket(&read));
    EXPECT_EQ(std::string(read.Buffer(), static_cast<std::size_t>(read.Length())),
              std::string(large.Buffer(), static_cast<std::size_t>(large.Length())));
}

// Frames waiting one behind the other are read each to its own end: one longer than a read's chunk takes none of the
// next one's bytes.
TEST(Socket, FramesWaitingTogetherAreReadEachToItsEnd)
{
    Pair pair;
    std::string noise;
    for (unsigned value = 3; noise.size() < 70000; value = value * 1103515245u + 12345u)
        noise.push_back(static_cast<char>(value >> 16));
    clsTcpPacket large;
    large.Pack_string(clsString::FromStdString(noise));
    clsTcpPacket small;
    small.Pack_string("fine");
    // Both are in the socket before the first is read; then the peer goes.
    ASSERT_TRUE(pair.a->SendPacket(&large));
    ASSERT_TRUE(pair.a->SendPacket(&small));
    pair.a->Disconnect();
    for (const clsTcpPacket* sent : {&large, &small}) {
        clsTcpPacket read;
        ASSERT_TRUE(pair.b->ReadPacket(&read)) << sent->Length() << " bytes";
        EXPECT_TRUE(std::string(read.Buffer(), static_cast<std::size_t>(read.Length())) ==
                    std::string(sent->Buffer(), static_cast<std::size_t>(sent->Length())))
            << sent->Length() << " bytes";
    }
}

namespace {

// A listening server that bounds what its connections read before their login to 100 bytes, sent or inflated, as
// the engine's does; it takes every request.
class LoginBound : public vsockets::clsSocketServer {
public:
    LoginBound() : clsSocketServer(clsString("127.0.0.1:0"), -1)
    {
        LogSink = [](const clsString&) {};
        EXPECT_TRUE(Connect(true, clsString()));
    }
    std::uint32_t FrameLimit(const clsTcpPacket& packet) const override { return packet.LoggedIn ? 0 : 100; }
    bool OnPacket(clsTcpPacket*) override { return true; }
};

// The frame of so many bytes 'a' as a socket sends it: a block that inflates to them from a few.
std::vector<int> Compressed(int n)
{
    vsockets::clsFrameCodec codec;
    const std::string bytes(static_cast<std::size_t>(n), 'a');
    std::vector<char> frame;
    std::size_t start = 0;
    codec.Frame(bytes.data(), n, frame, start);
    return Bytes(frame.data() + start, static_cast<int>(frame.size() - start));
}

// A frame of so many bytes 'p' that are no block.
std::vector<int> Plain(int n)
{
    std::vector<int> frame{n};
    frame.insert(frame.end(), static_cast<std::size_t>(n), 'p');
    return frame;
}

}  // namespace

// Before its login a connection reads a frame as long as its server's bound, or a block inflating to it, and refuses
// one byte past either; logged in, and after a request read before its login, its own limits hold.
TEST(Socket, BeforeItsLoginAFrameIsReadWithinTheServersBound)
{
    const struct {
        const char* name;
        bool loggedIn;
        std::vector<int> bytes;
        int read;  // the packet's bytes; -1: the frame is refused
        char fill;
    } cases[] = {
        {"a block inflating to the bound", false, Compressed(100), 100, 'a'},
        {"a block inflating one byte past", false, Compressed(101), -1, 'a'},
        {"a frame of the bound", false, Plain(100), 100, 'p'},
        {"a frame one byte longer", false, Plain(101), -1, 'p'},
        {"logged in, a block inflating past the login's bound", true, Compressed(5000), 5000, 'a'},
        {"logged in, a frame longer than the login's bound", true, Plain(120), 120, 'p'},
    };
    for (const auto& c : cases) {
        LoginBound server;
        Pair pair(&server);
        pair.Raw(c.bytes);
        clsTcpPacket packet;
        packet.LoggedIn = c.loggedIn;
        EXPECT_EQ(pair.b->ReadAndEvaluate(&packet), c.read >= 0) << c.name;
        EXPECT_EQ(pair.b->FrameRefused(), c.read < 0) << c.name;
        EXPECT_EQ(pair.b->IsValid(), c.read >= 0) << c.name;
        if (c.read >= 0) {
            EXPECT_EQ(std::string(packet.Buffer(), static_cast<std::size_t>(packet.Length())),
                      std::string(static_cast<std::size_t>(c.read), c.fill))
                << c.name;
        }
    }
    // The login's bound holds for the request read before it only.
    LoginBound server;
    Pair pair(&server);
    clsTcpPacket packet;
    pair.Raw(Compressed(100));
    ASSERT_TRUE(pair.b->ReadAndEvaluate(&packet));
    packet.LoggedIn = true;
    pair.Raw(Compressed(5000));
    ASSERT_TRUE(pair.b->ReadAndEvaluate(&packet));
    EXPECT_EQ(packet.Length(), 5000);
    EXPECT_EQ(pair.b->Limits.MaxFrame, 64u << 20);
    EXPECT_EQ(pair.b->Limits.MaxPacket, 256u << 20);
}

// A request is evaluated knowing its peer; its connection is answering until the answer goes, and not after its
// server refused it.
TEST(Socket, ARequestIsEvaluatedWithItsPeerAndAnsweredOnlyWhenTaken)
{
    class Answering : public LoginBound {
    public:
        bool take = true;
        std::string peer;
        bool OnPacket(clsTcpPacket* packet) override
        {
            peer = packet->Peer.ToStdString();
            return take;
        }
    };
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "refused");
        Answering server;
        server.take = take;
        Pair pair(&server);
        pair.b->SetPeer(::inet_addr("10.1.2.3"), 4321);
        pair.Raw(Plain(3));
        clsTcpPacket packet;
        EXPECT_EQ(pair.b->ReadAndEvaluate(&packet), take);
        EXPECT_EQ(server.peer, "10.1.2.3:4321");
        EXPECT_EQ(pair.b->Evaluating(), take);
        pair.b->Answered();
        EXPECT_FALSE(pair.b->Evaluating());
    }
}

// A write larger than the socket takes at once goes whole and once, at the reader's pace; a frame of one byte
// reaches the packet.
TEST(Socket, AWriteLargerThanTheSocketTakesGoesWholeAndOnce)
{
    Pair pair;
    std::string sent;
    for (unsigned value = 11; sent.size() < (3u << 20) + 12345; value = value * 1103515245u + 12345u)
        sent.push_back(static_cast<char>(value >> 16));
    const std::string end = "fine";
    std::string got;
    {
        std::jthread reader([&] {
            const clsString bytes = pair.b->ReadBytes(static_cast<int>(sent.size() + end.size()), true);
            got.assign(bytes.Buffer(), static_cast<std::size_t>(bytes.Length()));
        });
        EXPECT_TRUE(pair.a->WriteBytes(sent.data(), static_cast<int>(sent.size()), true));
        EXPECT_TRUE(pair.a->WriteBytes(end.data(), static_cast<int>(end.size()), true));
    }
    ASSERT_EQ(got.size(), sent.size() + end.size());
    EXPECT_TRUE(got == sent + end);

    pair.Raw({1, 'A'});
    clsTcpPacket packet;
    ASSERT_TRUE(pair.b->ReadPacket(&packet));
    EXPECT_EQ(std::string(packet.Buffer(), static_cast<std::size_t>(packet.Length())), "A");
}

// What the checks of a socket tell a server: a peer gone leaves it unsound, woken and with nothing pending; a reset
// leaves it with an error and nothing pending either.
TEST(Socket, APeerGoneOrResetIsToldByEveryCheck)
{
    Pair pair;
    EXPECT_TRUE(pair.b->IsHealthy());
    EXPECT_FALSE(pair.b->Pending());
    EXPECT_FALSE(pair.b->WaitFor(POLLPRI, 0));
    pair.Raw({1});
    ASSERT_TRUE(pair.b->WaitFor(POLLIN, 5'000'000));
    EXPECT_TRUE(pair.b->Pending());
    // Hung up: a wait for any event ends at once, the socket is no longer sound.
    pair.a->Disconnect();
    EXPECT_TRUE(pair.b->WaitFor(POLLPRI, 5'000'000));
    EXPECT_FALSE(pair.b->IsHealthy());
    EXPECT_FALSE(pair.b->Connect(true, clsString(), nullptr)) << "connected already, it answers as sound as it is";

    vsockets::clsSocketServer server(clsString("127.0.0.1:0"), -1);
    server.LogSink = [](const clsString&) {};
    ASSERT_TRUE(server.Connect(true, clsString()));
    clsSocket client(nullptr, -1);
    client.SetAddress(clsString("127.0.0.1:") + server.LocalPort(), 0);
    ASSERT_TRUE(client.Connect(true, clsString(), nullptr));
    ASSERT_TRUE(server.WaitFor(POLLIN, 5'000'000));
    const int accepted = ::accept(server.SystemSocket(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    // Closed with the bytes unread, the peer's end is reset: the error is told, not input.
    const linger reset{1, 0};
    ASSERT_EQ(::setsockopt(accepted, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    ASSERT_TRUE(client.WriteBytes("x", 1, true));
    ::close(accepted);
    ASSERT_TRUE(client.WaitFor(POLLIN, 5'000'000));
    EXPECT_FALSE(client.Pending());
    EXPECT_FALSE(client.IsHealthy());
}

// A socket of a server is valid only while the server is open.
TEST(Socket, ASocketOfAServerIsValidWhileTheServerIs)
{
    vsockets::clsSocketServer server(clsString("127.0.0.1:0"), -1);
    server.LogSink = [](const clsString&) {};
    Pair pair(&server);
    EXPECT_FALSE(pair.b->IsValid());
    EXPECT_TRUE(pair.a->IsValid());
    ASSERT_TRUE(server.Connect(true, clsString()));
    EXPECT_TRUE(pair.b->IsValid());
    server.Disconnect();
    EXPECT_FALSE(pair.b->IsValid());
}

// A block the codec frames, small or large, is restored by the codec itself to exactly its bytes; the frame's length
// is the block's, as a varint in front of it.
TEST(Socket, TheCodecRestoresEveryBlockItFrames)
{
    vsockets::clsFrameCodec codec;
    for (const int n : {1, 300, 4096, 4097, 70000}) {
        SCOPED_TRACE(n);
        std::string bytes;
        for (unsigned value = static_cast<unsigned>(n); bytes.size() < static_cast<std::size_t>(n);
             value = value * 1103515245u + 12345u)
            bytes.push_back(static_cast<char>(value % 5 == 0 ? value >> 16 : 'q'));
        std::vector<char> frame;
        std::size_t start = 0;
        codec.Frame(bytes.data(), n, frame, start);
        ASSERT_LT(start, frame.size());
        std::uint32_t length = 0;
        std::size_t at = start;
        for (int shift = 0; at < frame.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(frame[at++]);
            length |= static_cast<std::uint32_t>(byte & 127) << shift;
            if ((byte & 128) == 0)
                break;
        }
        ASSERT_EQ(frame.size() - at, length);
        const std::vector<char> block(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.end());
        ASSERT_GT(block.size(), 16u);
        EXPECT_EQ(Bytes(block.data() + 8, 4), (std::vector<int>{n & 255, n >> 8 & 255, n >> 16 & 255, n >> 24 & 255}));
        // The stream's window: 4 KiB up to a small packet's bytes, 32 KiB past them.
        EXPECT_EQ(static_cast<unsigned char>(block[16]) >> 4, n <= 4096 ? 4 : 7);
        std::vector<char> restored;
        ASSERT_TRUE(codec.Restore(block, restored));
        EXPECT_EQ(std::string(restored.begin(), restored.end()), bytes);
        // A block of another method is refused whatever follows its first byte.
        EXPECT_EQ(static_cast<unsigned char>(block[0]), 2);
        for (const char method : {'\x00', '\x01', '\x03'}) {
            std::vector<char> other = block;
            other[0] = method;
            EXPECT_FALSE(codec.Restore(other, restored)) << static_cast<int>(method);
        }
    }
}
