/*
 * Moves raw bytes and length-prefixed frames over one TCP descriptor, passing them through a
 * filter that never blocks and leaving the waiting to polls. An incoming frame goes from
 * ReadAndEvaluate to ReadPacket, which reads the length, collects the block, checks its declared
 * size, restores it and hands the packet back for the server to answer; SendPacket does the
 * reverse. An outgoing connection needs SetAddress before Connect, which opens the descriptor and
 * installs a filter. Two locks divide the work: mutex_ keeps senders apart, while descriptorLock_
 * guards only the descriptor's life, so a stuck sender can still be interrupted. clsSocketClient
 * skips frames and runs a thread that trades plain text with a callback.
 */
#include "engine/VornFerrolo/net/Sockets.h"

#include "engine/VornFerrolo/net/SocketServer.h"
#include "engine/VornFerrolo/net/TcpPacket.h"
#include "engine/VornBase/Traccia.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace vsockets {

namespace {

constexpr std::int64_t kShortWait = 100;            // microseconds
constexpr std::int64_t kLongWait = 10'000'000;      // microseconds
constexpr int kReceiveSize = 32768;
// Caps one send, so WriteBytes gets back to its validity and deadline checks between the pieces of
// a large buffer.
constexpr int kWriteChunk = 1 << 20;
// Five groups of seven bits make 35, the fewest that hold a 32-bit length.
constexpr int kVarintBytes = 5;
constexpr int kReadChunk = 1 << 16;
constexpr int kLzHeader = 16;
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::size_t kKeptBufferBytes = 1u << 20;

std::int64_t Wait(bool longWait)
{
    return longWait ? kLongWait : kShortWait;
}

// The monotonic clock keeps deadlines and idle times right when the system's date is changed; its
// values mean something only as differences.
std::int64_t NowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Builds from the highest byte down: 10 01 00 00 (hex) gives 0x110, or 272. The cast to an
// unsigned byte matters, since a negative char would otherwise spread its sign over the higher
// bits.
std::uint32_t ReadLE32(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

// The address comes out in network byte order, ready for sockaddr_in. Dotted text is parsed
// directly; other names go to the system's resolver, which may block the caller, and the first
// result is taken.
bool ResolveHost(const std::string& host, std::uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        address = parsed.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // The cast holds because the hints asked for AF_INET results only.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace

void NoDelay(int descriptor)
{
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool clsSocketEngine::Startup()
{
    started_ = true;
    return started_;
}

clsSocketEngine& clsSocketEngine::Shared()
{
    static clsSocketEngine engine;
    return engine;
}

// A socket without a descriptor reads as 0, the same as a closed peer, so readers stop instead of
// retrying. An interrupted call counts as "would wait" and is simply tried again.
int clsSocketFilter::Read(void* buffer, int size)
{
    const int descriptor = socket_ ? socket_->SystemSocket() : -1;
    if (descriptor < 0)
        return 0;
    const ssize_t n = ::recv(descriptor, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -2 : -1;
    return static_cast<int>(n);
}

// With no descriptor the result is 0, which WriteBytes treats as no room; its validity check then
// ends the loop.
int clsSocketFilter::Write(const void* bytes, int length)
{
    const int descriptor = socket_ ? socket_->SystemSocket() : -1;
    if (descriptor < 0)
        return 0;
    const ssize_t n = ::send(descriptor, bytes, static_cast<std::size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -2 : -1;
    return static_cast<int>(n);
}

// The socket takes ownership of the new filter and deletes the one it had.
bool clsSocketFilterContext::Install(clsSocket& socket, int)
{
    return socket.SetFilter(new clsSocketFilter(&socket, this));
}

clsSocketFilterContext& clsSocketFilterContext::Default()
{
    static clsSocketFilterContext context;
    return context;
}

clsSocket::clsSocket(clsSocketServer* server, int systemSocket) : socket_(systemSocket), server_(server)
{
    Touch();
}

clsSocket::~clsSocket()
{
    // Virtual calls no longer reach a derived class from here, and the qualified name makes that
    // plain.
    clsSocket::Disconnect();
}

void clsSocket::SetCallback(std::uint32_t userData, SocketCallback callback)
{
    userData_ = userData;
    callback_ = callback;
}

// A server's socket is also invalid once its server is, so the read and write loops that test this
// end with the server.
bool clsSocket::IsValid() const
{
    if (socket_ < 0)
        return false;
    return server_ == nullptr || server_->IsValid();
}

// Splits at the first colon outside single quotes: 'a:b':8080 gives host a:b and port 8080. A
// second colon stays in the port text, so host:80:90 fails the whole-number test and takes the
// default port. A host that can't be resolved leaves the peer address 0; an empty address also
// leaves the port 0.
void clsSocket::SetAddress(const clsString& address, int defaultPort)
{
    address_ = address;
    peerAddress_ = 0;
    peerPort_ = 0;
    secure_ = false;
    if (address.IsEmpty())
        return;
    std::string host;
    std::string port;
    bool quoted = false;
    bool inPort = false;
    for (int i = 0; i < address.Length(); ++i) {
        const char c = address.Buffer()[i];
        if (c == '\'' && !inPort) {
            quoted = !quoted;
            continue;
        }
        if (c == ':' && !quoted && !inPort) {
            inPort = true;
            continue;
        }
        (inPort ? port : host).push_back(c);
    }
    if (host.empty())
        host = "127.0.0.1";
    int number = defaultPort;
    if (!port.empty()) {
        char* end = nullptr;
        // A number too large for long comes back as its limit, which the range test below turns
        // into the default port.
        const long parsed = std::strtol(port.c_str(), &end, 10);
        // The port read whole, or the default.
        if (end != port.c_str() && *end == '\0' && parsed >= 0 && parsed <= 65535)
            number = static_cast<int>(parsed);
    }
    secure_ = number == 443;
    peerPort_ = number;
    if (!ResolveHost(host, peerAddress_))
        peerAddress_ = 0;
}

// The address is in network byte order, the port in the host's: Connect converts only the port,
// and GetPeerId prints it as it stands.
void clsSocket::SetPeer(std::uint32_t address, int port) noexcept
{
    peerAddress_ = address;
    peerPort_ = port;
}

// An already open descriptor is kept along with its binary log; the arguments then have no effect.
bool clsSocket::Open(bool blocking, const clsString& binaryLog)
{
    Touch();
    if (socket_ >= 0)
        return IsValid();
    if (!clsSocketEngine::Shared().Startup())
        return false;
    CloseBinaryLog();
    if (!binaryLog.IsEmpty())
        OpenBinaryLog(binaryLog);
    blocking_ = blocking;
    // Every descriptor is non-blocking: the waits are polls, whatever the mode asked.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (descriptor < 0)
        return false;
    // Publishing the descriptor under the lock keeps it in step with Interrupt and CloseDescriptor
    // on other threads.
    std::lock_guard<std::mutex> guard(descriptorLock_);
    socket_ = descriptor;
    return IsValid();
}

bool clsSocket::Connect(bool blocking, const clsString& binaryLog, clsSocketFilterContext* context)
{
    Touch();
    state_ = stOpening;
    OnOpening();
    if (LogEnabled)
        Log(clsString("[...] ") + " connecting to " + address_);
    if (socket_ >= 0 && IsValid())
        return IsHealthy();
    if (!Open(blocking, binaryLog))
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(peerPort_));
    target.sin_addr.s_addr = peerAddress_;
    bool connected = ::connect(socket_, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    // A non-blocking connect normally reports EINPROGRESS. Becoming writable only says that the
    // attempt has ended, well or badly, so SO_ERROR must be read for the outcome; with no answer
    // in ten seconds the attempt counts as failed.
    if (!connected && errno == EINPROGRESS && WaitFor(POLLOUT, kLongWait)) {
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        // Disconnect sets the state to closed, so the failed state has to be set after it.
        Disconnect();
        if (LogEnabled)
            Log(clsString("[???] ") + " can't connect to " + address_);
        state_ = stFailed;
        return false;
    }
    NoDelay(socket_);
    // A given context replaces the current filter. Without one, a filter set earlier through
    // SetFilter survives, and the plain one is installed only where there is none.
    if (context != nullptr)
        context->Install(*this, 0);
    else if (!filter_)
        clsSocketFilterContext::Default().Install(*this, 0);
    if (LogEnabled)
        Log(clsString("[<->] ") + " socket connected as " + GetPeerId());
    state_ = stOpen;
    OnOpened();
    return true;
}

// Takes descriptorLock_ and not mutex_, which a blocked sender may be holding. The lock also stops
// the descriptor from being closed, and its number reused by the system, between the test and the
// shutdown.
void clsSocket::Interrupt()
{
    std::lock_guard<std::mutex> guard(descriptorLock_);
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_RDWR);
}

void clsSocket::CloseDescriptor()
{
    std::lock_guard<std::mutex> guard(descriptorLock_);
    // The exchange lets one caller alone get the descriptor, so a second call finds -1 and closes
    // nothing.
    const int descriptor = socket_.exchange(-1);
    if (descriptor >= 0)
        ::close(descriptor);
}

void clsSocket::Disconnect()
{
    Touch();
    if (LogEnabled)
        Log(clsString("[~/~] ") + " socket disconnected as " + GetPeerId());
    // A writer of another thread wakes and lets go of the lock before the descriptor goes.
    Interrupt();
    mutex_.Lock();
    CloseDescriptor();
    mutex_.Unlock();
    CloseBinaryLog();
    state_ = stClosed;
}

// Hang-up and error count as ready, so the caller's next read or send meets the failure instead of
// waiting on. A signal that cuts the poll short gives false, just like a timeout. The time is
// split in two: 20,000 microseconds become 0 seconds and 20,000,000 nanoseconds.
bool clsSocket::WaitFor(short events, std::int64_t microseconds)
{
    const int descriptor = socket_;
    if (descriptor < 0)
        return false;
    pollfd entry{descriptor, events, 0};
    timespec timeout{static_cast<time_t>(microseconds / 1'000'000),
                     static_cast<long>(microseconds % 1'000'000) * 1000};
    const int ready = ::ppoll(&entry, 1, &timeout, nullptr);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

bool clsSocket::Pending() const
{
    const int descriptor = socket_;
    if (descriptor < 0)
        return false;
    pollfd entry{descriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0 && (entry.revents & POLLERR) == 0;
}

bool clsSocket::WaitReadable(bool longWait)
{
    return IsValid() && WaitFor(POLLIN, Wait(longWait));
}

bool clsSocket::WaitWritable(bool longWait)
{
    return IsValid() && WaitFor(POLLOUT, Wait(longWait));
}

bool clsSocket::IsHealthy()
{
    const int descriptor = socket_;
    if (descriptor < 0 || !IsValid())
        return false;
    // No events are asked for, because poll reports errors, hang-ups and invalid descriptors
    // anyway.
    pollfd entry{descriptor, 0, 0};
    if (::poll(&entry, 1, 0) < 0)
        return false;
    return (entry.revents & (POLLERR | POLLNVAL | POLLHUP)) == 0;
}

void clsSocket::Touch()
{
    lastActivity_ = NowMicroseconds();
}

std::int64_t clsSocket::IdleMilliseconds() const
{
    return (NowMicroseconds() - lastActivity_) / 1000;
}

// longWait sets the length of one poll, not of the whole read: outside a frame the loop goes on
// until the bytes come, the connection closes or the socket turns invalid. Inside a frame,
// frameDeadline_ bounds it and running over refuses the frame. Bytes already stored stay in the
// buffer on failure.
bool clsSocket::ReadExact(void* buffer, int length, bool longWait)
{
    if (!filter_)
        return length == 0;
    auto* bytes = static_cast<char*>(buffer);
    int got = 0;
    while (got < length) {
        if (!IsValid())
            break;
        // Bytes that have come are taken at once; the wait (and its deadline) is only for bytes still to come.
        const int n = filter_->Read(bytes + got, length - got);
        if (n > 0) {
            got += n;
            Touch();
            continue;
        }
        if (n == 0) {
            // The peer closed: nothing more will come on this connection.
            Disconnect();
            break;
        }
        if (n == -1) {
            Disconnect();
            return false;
        }
        std::int64_t wait = Wait(longWait);
        if (frameDeadline_ != 0) {
            const std::int64_t left = frameDeadline_ - NowMicroseconds();
            if (left <= 0)
                return Refuse();
            wait = std::min(wait, left);
        }
        WaitFor(POLLIN, wait);
    }
    return got == length;
}

int clsSocket::ReadChunk(bool longWait)
{
    if (!filter_ || !WaitFor(POLLIN, Wait(longWait)))
        return 0;
    // Allocated at the first chunk read; sockets that carry only frames do without it.
    if (!receive_)
        receive_ = std::make_unique<char[]>(kReceiveSize);
    const int n = filter_->Read(receive_.get(), kReceiveSize);
    if (n == 0 || n == -1) {
        Disconnect();
        return 0;
    }
    // Here -2 is left: readiness was reported but nothing could be read, so the connection stays
    // open.
    if (n < 0)
        return 0;
    Touch();
    return n;
}

clsString clsSocket::ReadText(bool longWait)
{
    clsString text;
    const int n = ReadChunk(longWait);
    if (n > 0)
        text.AssignBytes(receive_.get(), n);
    return text;
}

// A failed read can't be told from a real byte equal to the default, so callers such as ReadLength
// check IsValid afterwards.
int clsSocket::ReadByte(bool longWait, int defaultValue)
{
    unsigned char byte = 0;
    return ReadExact(&byte, 1, longWait) ? byte : defaultValue;
}

// All or nothing: bytes collected before a failure are dropped. The wait flag is ignored, as
// ReadFrameBytes sets its own waits and deadline.
clsString clsSocket::ReadBytes(int length, bool)
{
    clsString bytes;
    std::vector<char> read;
    if (length > 0 && ReadFrameBytes(read, static_cast<std::uint32_t>(length)))
        bytes.AssignBytes(read.data(), static_cast<int>(read.size()));
    return bytes;
}

bool clsSocket::WriteBytes(const void* bytes, int length, bool longWait)
{
    if (!filter_)
        return true;
    vornbase::clsMutexLock hold(mutex_);
    const auto* data = static_cast<const char*>(bytes);
    // Widened before multiplying: as a 32-bit int the product would overflow for timeouts above
    // 2,147,483 ms. The deadline covers the whole buffer, not each piece.
    const std::int64_t deadline = NowMicroseconds() + std::int64_t(Limits.FrameTimeout) * 1000;
    int sent = 0;
    bool failed = false;
    // The socket takes what it has room for at once; the wait is only for room still missing.
    bool waiting = false;
    while (sent < length && !failed) {
        if (!IsValid()) {
            failed = true;
            break;
        }
        const std::int64_t now = NowMicroseconds();
        if (now >= deadline) {
            // A peer that takes nothing for this long is stuck: its reader will see the connection shut.
            Interrupt();
            failed = true;
            break;
        }
        // A wait that ends without room goes back to the top, where validity and deadline are
        // tested again.
        if (waiting && !WaitFor(POLLOUT, std::min(Wait(longWait), deadline - now)))
            continue;
        const int n = filter_->Write(data + sent, std::min(length - sent, kWriteChunk));
        // Both 0 and -2 mean nothing was taken, so the next round polls before sending.
        waiting = n <= 0;
        if (n == -1)
            failed = true;
        else if (n > 0)
            sent += n;
    }
    Touch();
    return !failed;
}

bool clsSocket::SendText(const clsString& text, bool longWait)
{
    return WriteBytes(text.Buffer(), text.Length(), longWait);
}

bool clsSocket::WriteLength(std::uint32_t length, bool longWait)
{
    clsString bytes;
    bytes.AppendVarint(length);
    return SendText(bytes, longWait);
}

// Seven bits per byte, lowest group first: AC 02 (hex) gives 44, then 2 << 7 = 256, together 300.
// A single 0 byte is a valid length of zero. On success frameDeadline_ stays set, so the block
// that follows shares the time begun by the first byte; ReadPacket clears it.
bool clsSocket::ReadLength(std::uint32_t& length, bool longWait)
{
    length = 0;
    // Cleared first, so that waiting for a new frame to begin is not bound by an earlier frame's
    // deadline.
    frameDeadline_ = 0;
    // The fifth byte ends a length: one with its top bit set is over 15, refused below.
    for (int i = 0; IsValid(); ++i) {
        const int byte = ReadByte(longWait, 0);
        // ReadByte gives 0 on failure, which would otherwise pass for a finished length.
        if (!IsValid())
            return false;
        // From the frame's first byte on, the rest has a deadline.
        if (i == 0)
            frameDeadline_ = NowMicroseconds() + std::int64_t(Limits.FrameTimeout) * 1000;
        // The fifth byte holds the top four bits of 32; a last byte of 0 after the first is a longer form of a
        // shorter length.
        if ((i == kVarintBytes - 1 && byte > 15) || (i > 0 && byte == 0))
            return Refuse();
        length |= static_cast<std::uint32_t>(byte & 127) << (7 * i);
        if ((byte & 128) == 0)
            break;
    }
    return IsValid();
}

// Returns false so that callers can pass it straight on; refused_ tells a rejected frame from a
// connection that just ended.
bool clsSocket::Refuse()
{
    refused_ = true;
    Disconnect();
    return false;
}

bool clsSocket::ReadFrameBytes(std::vector<char>& bytes, std::uint32_t length)
{
    // The buffer grows with what arrives, so a length announced and never sent costs nothing.
    const std::int64_t deadline = frameDeadline_ != 0 ? frameDeadline_
                                                      : NowMicroseconds() + std::int64_t(Limits.FrameTimeout) * 1000;
    bytes.clear();
    // Bytes that have come are taken at once; the wait is only for bytes still to come.
    bool waiting = false;
    while (bytes.size() < length) {
        if (!IsValid() || !filter_)
            return false;
        const std::int64_t now = NowMicroseconds();
        if (now >= deadline)
            return Refuse();
        if (waiting && !WaitFor(POLLIN, std::min(kLongWait, deadline - now)))
            continue;
        const std::size_t got = bytes.size();
        const std::size_t want = std::min<std::size_t>(length - got, kReadChunk);
        // Makes room for the wanted piece, then cuts back to what came: with 65,536 wanted and
        // 1,000 read, the size grows by 1,000. A negative result counts as 0 and restores the old
        // size.
        bytes.resize(got + want);
        const int n = filter_->Read(bytes.data() + got, static_cast<int>(want));
        bytes.resize(got + static_cast<std::size_t>(std::max(n, 0)));
        waiting = n < 0;
        if (n == 0 || n == -1) {
            Disconnect();
            return false;
        }
        if (n > 0)
            Touch();
    }
    return true;
}

// Judges a block by its header before memory is spent on restoring it. Blocks under eight bytes,
// shorter than their header or starting with another byte are not judged here but left to the
// restore step.
bool clsSocket::AcceptableBlock(const std::vector<char>& block) const
{
    const char* bytes = block.data();
    const auto size = static_cast<int>(block.size());
    if (size < 8 || (bytes[0] != 1 && bytes[0] != 2))
        return true;
    // A first byte of 2, or a 1 followed by seven zeros, means the 16-byte header with the size at
    // offset 8; otherwise the header has 8 bytes and the size is at offset 4.
    const bool longHeader = bytes[0] == 2 || std::all_of(bytes + 1, bytes + 8, [](char b) { return b == 0; });
    const int header = longHeader ? kLzHeader : 8;
    if (size < header)
        return true;
    const std::uint32_t declared = ReadLE32(bytes + (longHeader ? 8 : 4));
    const std::uint64_t payload = static_cast<std::uint64_t>(size - header);
    // With a short header, a block of 108 bytes has a payload of 100 and may declare at most 100 *
    // 1032 + 64 = 103,264 bytes. The product is computed in 64 bits, so it can't wrap.
    return declared <= Limits.MaxPacket && declared <= payload * kMaxInflateRatio + 64;
}

bool clsSocket::SendPacket(const clsTcpPacket* packet)
{
    if (packet == nullptr)
        return false;
    // Length and block leave in one write, so the frame is not split across segments waiting for each other.
    vornbase::clsMutexLock hold(mutex_);
    // sending_ is reused by every sender, so it is filled under the lock as well as sent.
    // WriteBytes locks mutex_ again, which therefore has to allow its holder a second lock.
    std::size_t start = 0;
    codec_.Frame(packet->Buffer(), packet->Buffer() ? packet->Length() : 0, sending_, start);
    WriteBytes(sending_.data() + start, static_cast<int>(sending_.size() - start), true);
    return IsValid();
}

// False covers both a lost connection and a refused frame; FrameRefused tells them apart.
bool clsSocket::ReadPacket(clsTcpPacket* packet)
{
    refused_ = false;
    if (packet == nullptr || !IsValid())
        return false;
    std::uint32_t length = 0;
    const bool read = ReadLength(length, true);
    // Each return after the length has been read goes through here; a deadline left set would cut
    // short later reads outside a frame. Swapping with an empty vector gives the memory back,
    // which clear would not.
    const auto done = [this](bool result) {
        frameDeadline_ = 0;
        // A large frame's buffers go with it: a connection keeps only what an ordinary request needs.
        if (received_.capacity() > kKeptBufferBytes)
            std::vector<char>().swap(received_);
        if (restored_.capacity() > kKeptBufferBytes)
            std::vector<char>().swap(restored_);
        return result;
    };
    if (!read)
        return done(false);
    if (length > Limits.MaxFrame)
        return done(Refuse());
    // A zero length is a proper frame: the packet is emptied and the result is true while the
    // socket is valid.
    if (length == 0 || !ReadFrameBytes(received_, length)) {
        packet->SetData(clsString());
        return done(IsValid());
    }
    if (!AcceptableBlock(received_))
        return done(Refuse());
    if (codec_.Restore(received_, restored_)) {
        packet->SetBytes(restored_.data(), static_cast<int>(restored_.size()));
    } else {
        // Not a block this side makes: the core library's restore, or the bytes as they came.
        clsString block;
        block.AssignBytes(received_.data(), static_cast<int>(received_.size()));
        block.UncompressLZ();
        packet->SetData(block);
    }
    return done(IsValid());
}

// A false result is not always an error: it also comes when nothing arrived within the ten-second
// wait.
bool clsSocket::ReadAndEvaluate(clsTcpPacket* packet)
{
    if (packet == nullptr || server_ == nullptr)
        return false;
    try {
        if (!IsValid() || !WaitReadable(true))
            return false;
        // A connection not yet logged in is read within its server's smaller bound.
        // Only this reader uses the two bounds; a sender of another thread reads the timeout alone.
        const std::uint32_t maxFrame = Limits.MaxFrame;
        const std::uint32_t maxPacket = Limits.MaxPacket;
        // The bound can only lower the limits, and 0 leaves them alone. With the default 64 MiB
        // frame limit, a bound of 65,536 makes both limits 65,536 for this one read.
        if (const std::uint32_t bound = server_->FrameLimit(*packet); bound > 0) {
            Limits.MaxFrame = std::min(maxFrame, bound);
            Limits.MaxPacket = std::min(maxPacket, bound);
        }
        const bool read = ReadPacket(packet);
        // Put back before the result is tested, so a failed read does not leave the lowered limits
        // behind.
        Limits.MaxFrame = maxFrame;
        Limits.MaxPacket = maxPacket;
        if (!read)
            return false;
        server_->LogReceived(*packet);
        packet->Peer = GetPeerId();
        evaluating_ = true;
        const bool answered = server_->OnPacket(packet);
        // The flag stays set after a true answer until the reader calls Answered. The "and" keeps
        // it cleared if Answered was already called during OnPacket.
        evaluating_ = evaluating_ && answered;
        return answered;
    } catch (...) {
        evaluating_ = false;
        return false;
    }
}

// Uses the stored peer, not the descriptor, so it still works after the connection is closed.
clsString clsSocket::GetPeerId() const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = peerAddress_;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return clsString(text) + ":" + peerPort_;
}

int clsSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (socket_ < 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

// Owns the filter from here on and deletes the previous one. No lock guards this, so the filter
// must be set while no other thread is reading or writing.
bool clsSocket::SetFilter(clsSocketFilter* filter)
{
    filter_.reset(filter);
    return true;
}

bool clsSocket::OpenBinaryLog(const clsString& name)
{
    logging_ = binaryLog_.Open(name, "a+b");
    return logging_;
}

void clsSocket::CloseBinaryLog()
{
    logging_ = false;
    binaryLog_.Close();
}

// The steps stop at the first failure, so a closing tag 2 is written only after a record whose
// earlier parts succeeded.
bool clsSocket::LogPacket(const clsTcpPacket& packet, vornbase::clsFile& file)
{
    if (!file.IsOk())
        return false;
    return file.WriteTaggedNumber(1) && file.WriteNextRecordNumber() && packet.WriteToFile(file, true) > 0
           && file.WriteTaggedNumber(2);
}

void clsSocket::Log(const clsString& line) const
{
    if (LogSink)
        LogSink(line);
    else
        vornbase::clsTSafeOutput::Shared().Print(line).Flush();
}

clsSocketClient::clsSocketClient(clsSocketServer* server, int systemSocket)
    : clsSocket(server, systemSocket), vornbase::clsThread(clsString())
{
}

// The order matters: the stop request ends the loop, the shutdown wakes a thread waiting on the
// socket, and Join waits until it has finished with passLock_ and the virtual methods before they
// go.
clsSocketClient::~clsSocketClient()
{
    RequestStop();
    Interrupt();
    Join();
    clsSocketClient::ClearQueues();
}

int clsSocketClient::OnMessage(const clsString& message)
{
    return callback_ ? callback_(UserData(), this, message) : 0;
}

int clsSocketClient::Receive()
{
    // A quiet connection waits here rather than spinning: the input queue is looked at again after the wait.
    constexpr std::int64_t kQuietWait = 20'000;
    clsString message = GetInput();
    // Queued input goes first, and the socket is read only when there is none. A hang-up also ends
    // the wait; ReadText then finds the closed peer and disconnects, which ends Execute's loop.
    if (message.IsEmpty() && IsValid() && WaitFor(POLLIN, kQuietWait))
        message = ReadText(true);
    if (message.IsEmpty())
        return 0;
    if (LogEnabled) {
        Log(clsString("[") + message + "]");
        Log(message.ToHexText(" "));
    }
    try {
        return OnMessage(message);
    } catch (...) {
        // The connection goes on with the next message.
        vornbase::TracciaEccezione("clsSocketClient::Receive");
        return 0;
    }
}

bool clsSocketClient::ClearQueues()
{
    return vornbase::clsThread::ClearQueues();
}

// Each pass handles at most one incoming message and one outgoing text, holding passLock_
// throughout, so whoever else takes that lock gets in between passes.
void clsSocketClient::Execute()
{
    if (LogEnabled)
        Log(clsString("clsSocketClient::Execute: ") + GetPeerId());
    try {
        while (!ShouldStop() && IsValid()) {
            vornbase::clsMutexLock pass(passLock_);
            if (!pass.Locked())
                continue;
            if (CanReceive()) {
                // A message the callback failed on is traced inside; the connection goes on with the next one.
                static_cast<void>(Receive());
                // Reached even when nothing was received: on a quiet connection Receive returns
                // after about 20 ms, so queued output does not have to wait for the peer to speak.
                const clsString output = GetOutput();
                if (!output.IsEmpty())
                    SendText(output, false);
            }
        }
    } catch (...) {
        // The connection's thread ends; the socket reports the rest by its results.
        vornbase::TracciaEccezione("clsSocketClient::Execute");
    }
}

}  // namespace vsockets
