#pragma once
// The socket library: one TCP socket over the system's Berkeley sockets (IPv4; every wait is a poll, sends never
// raise a signal) that reads and writes bytes and whole packet frames through a replaceable byte filter, and the
// connection class that serves one accepted connection. A frame is the packet compressed as an LZ block,
// preceded by the block's length as an unsigned LEB128 varint. Failures are results (false, 0, empty), never
// exceptions. The protocol is clear text: port 443 only marks a log line.
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsMutex.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsThread.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/VornFerrolo/net/FrameCodec.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vsockets {

using vornbase::clsString;
class clsSocket;
class clsSocketClient;
class clsSocketServer;
class clsTcpPacket;

// Small frames go out at once instead of waiting for the peer's acknowledgement.
void NoDelay(int descriptor);

// Frame limits of a socket; accepted connections take their server's.
struct clsFrameLimits {
    // A frame announcing more bytes closes the connection before anything is allocated.
    std::uint32_t MaxFrame = 64u << 20;
    // An LZ block declaring more bytes, or more than its payload can inflate to, is refused.
    std::uint32_t MaxPacket = 256u << 20;
    // Once a frame's first byte has come, the rest (and a whole send) must complete within this many ms.
    int FrameTimeout = 30000;
};

// The process-wide start-up of the socket layer; here it only keeps its flag.
class clsSocketEngine {
public:
    virtual ~clsSocketEngine() { Cleanup(); }
    bool Startup();
    void Cleanup() { started_ = false; }
    static clsSocketEngine& Shared();

private:
    std::atomic<bool> started_{false};
};

class clsSocketFilter {
public:
    clsSocketFilter(clsSocket* socket, class clsSocketFilterContext* context) : socket_(socket), context_(context) {}
    virtual ~clsSocketFilter() = default;
    // The system's recv and send without waiting: -1 failure, 0 peer closed (Read) or nothing taken (Write), and
    // -2 when the call would have to wait.
    virtual int Read(void* buffer, int size);
    virtual int Write(const void* bytes, int length);

private:
    clsSocket* socket_;
    clsSocketFilterContext* context_;
};

class clsSocketFilterContext {
public:
    virtual ~clsSocketFilterContext() = default;
    // Gives the socket a new plain filter; flag 0 when a connecting socket installs, 1 on an accepted one.
    virtual bool Install(clsSocket& socket, int flag);
    static clsSocketFilterContext& Default();
};

// The callback of a connection's raw-text thread: user data, the connection, the message.
using SocketCallback = int (*)(std::uint32_t userData, clsSocketClient* client, const clsString& message);

class clsSocket {
public:
    enum State { stClosed = 0, stOpening = 1, stOpen = 2, stFailed = 3 };

    clsSocket(clsSocketServer* server, int systemSocket);
    clsSocket(const clsSocket&) = delete;
    clsSocket& operator=(const clsSocket&) = delete;

    virtual bool OnOpening() { return true; }
    virtual bool OnOpened() { return true; }
    virtual ~clsSocket();
    virtual void SetCallback(std::uint32_t userData, SocketCallback callback);
    virtual bool Lock() { return mutex_.Lock(); }
    virtual bool Unlock() { return mutex_.Unlock(); }
    virtual bool IsValid() const;
    // "host:port" (a quoted host may hold a colon); an empty host is 127.0.0.1, a missing port the default.
    virtual void SetAddress(const clsString& address, int defaultPort);
    virtual bool Connect(bool blocking, const clsString& binaryLog, clsSocketFilterContext* context);
    virtual void Disconnect();
    virtual bool OnPacket(clsTcpPacket*) { return false; }
    [[nodiscard]] virtual bool ReadAndEvaluate(clsTcpPacket* packet);
    virtual bool SetFilter(clsSocketFilter* filter);
    virtual clsSocketFilter* GetFilter() const { return filter_.get(); }

    bool Open(bool blocking, const clsString& binaryLog);
    bool WaitReadable(bool longWait);
    bool WaitWritable(bool longWait);
    bool IsHealthy();
    bool ReadExact(void* buffer, int length, bool longWait);
    // One read of what has come, at most 32,768 bytes; 0 bytes when nothing came.
    int ReadChunk(bool longWait);
    const char* ChunkBuffer() const noexcept { return receive_.get(); }
    clsString ReadText(bool longWait);
    int ReadByte(bool longWait, int defaultValue);
    clsString ReadBytes(int length, bool longWait);
    bool WriteBytes(const void* bytes, int length, bool longWait);
    bool SendText(const clsString& text, bool longWait);
    bool WriteLength(std::uint32_t length, bool longWait);
    // False when the socket is not valid afterwards; a varint of more than five bytes closes it.
    bool ReadLength(std::uint32_t& length, bool longWait);
    bool SendPacket(const clsTcpPacket* packet);
    bool ReadPacket(clsTcpPacket* packet);
    clsString GetPeerId() const;
    bool OpenBinaryLog(const clsString& name);
    void CloseBinaryLog();
    // Whether received packets go to a binary log.
    bool Logging() const noexcept { return logging_; }
    // Shuts the connection down without closing its descriptor: a thread waiting on it wakes at once.
    void Interrupt();
    // Waits until the descriptor is ready for the events, at most the given microseconds; true when ready.
    bool WaitFor(short events, std::int64_t microseconds);
    // Whether bytes have come that no one has read yet; any thread may ask.
    bool Pending() const;
    // Whether a whole request is being evaluated and answered: from its last byte until its reader calls Answered.
    bool Evaluating() const noexcept { return evaluating_; }
    void Answered() noexcept { evaluating_ = false; }

    int SocketState() const noexcept { return state_; }
    bool SecurePort() const noexcept { return secure_; }
    bool Blocking() const noexcept { return blocking_; }
    const clsString& AddressText() const noexcept { return address_; }
    int SystemSocket() const noexcept { return socket_; }
    // The local port of an open socket; 0 when it has none.
    int LocalPort() const;
    std::uint32_t PeerAddress() const noexcept { return peerAddress_; }
    int PeerPort() const noexcept { return peerPort_; }
    void SetPeer(std::uint32_t address, int port) noexcept;
    clsSocketServer* Server() const noexcept { return server_; }
    std::int64_t IdleMilliseconds() const;
    // Set when the last frame read was refused (too long, a bad block, too slow); cleared by the next read.
    bool FrameRefused() const noexcept { return refused_; }
    std::uint32_t UserData() const noexcept { return userData_; }

    clsFrameLimits Limits;
    bool LogEnabled = false;
    // Where the log lines go; the process-wide line output when empty.
    std::function<void(const clsString&)> LogSink;

protected:
    void Log(const clsString& line) const;
    // Appends a received packet to the binary log: tagged 1, the record number, the counted bytes, tagged 2.
    static bool LogPacket(const clsTcpPacket& packet, vornbase::clsFile& file);
    vornbase::clsFile& BinaryLog() noexcept { return binaryLog_; }
    void Touch();
    void SetState(State state) noexcept { state_ = state; }
    void CloseDescriptor();

    SocketCallback callback_ = nullptr;

private:
    bool ReadFrameBytes(std::vector<char>& bytes, std::uint32_t length);
    bool AcceptableBlock(const std::vector<char>& block) const;
    bool Refuse();

    std::atomic<int> state_{stClosed};
    std::atomic<bool> logging_{false};
    std::unique_ptr<char[]> receive_;
    vornbase::clsMutex mutex_;
    std::mutex descriptorLock_;
    clsString address_;
    bool blocking_ = false;
    bool secure_ = false;
    std::atomic<int> socket_{-1};
    clsSocketServer* server_;
    vornbase::clsFile binaryLog_;
    std::uint32_t userData_ = 0;
    std::unique_ptr<clsSocketFilter> filter_;
    std::atomic<std::int64_t> lastActivity_{0};
    std::uint32_t peerAddress_ = 0;
    int peerPort_ = 0;
    bool refused_ = false;
    std::atomic<bool> evaluating_{false};
    clsFrameCodec codec_;
    // Reused between frames: what arrived, and what it restores to.
    std::vector<char> received_;
    std::vector<char> restored_;
    std::vector<char> sending_;
    // While a frame is being read: when its rest must have come (monotonic microseconds); 0 otherwise.
    std::int64_t frameDeadline_ = 0;
};

// One connection, with a thread of its own that reads raw text and hands it to the callback.
class clsSocketClient : public clsSocket, public vornbase::clsThread {
public:
    clsSocketClient(clsSocketServer* server, int systemSocket);
    ~clsSocketClient() override;

    virtual bool CanReceive() { return true; }
    virtual int OnMessage(const clsString& message);
    // Reads a message and hands it to OnMessage: its answer; 0 when nothing came or the callback failed (traced).
    [[nodiscard]] virtual int Receive();
    bool ClearQueues() override;

protected:
    void Execute() override;

private:
    vornbase::clsMutex passLock_;
};

}  // namespace vsockets
