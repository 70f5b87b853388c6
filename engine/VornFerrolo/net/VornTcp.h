#pragma once
// The TCP components: TVornTcpBase owns one socket, opens it through Connected, sends and receives packets,
// counts traffic and errors, and holds the lock under which a server evaluates every request. The server side
// runs one accept thread (TServerThread) and one thread per connection (TClientThread), at most MaxClients of
// them. TVornTcpServer keeps a text log, notifies, lists and disconnects its clients; TVornTcpClient holds the
// packet of every request of the engine client; clsFerroloServer is the socket server that hands each request
// to its owning server component's EvaluatePacket.
#include "engine/VornFerrolo/net/SocketServer.h"
#include "engine/VornFerrolo/net/TcpLogTarget.h"
#include "engine/VornFerrolo/net/TcpPacket.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vsockets {

enum enStatus : std::int32_t {
    TH_UNDEFINED,
    TH_IDLE,
    TH_EXCEPTION,
    TH_ACCEPT,
    TH_READ_WAIT,
    TH_WRITE_WAIT,
    TH_CLOSING,
    TH_LAST,
};

// "undefined" ... "waiting for write", empty for the last two, "unknow" outside the table.
clsString StatusText(std::int32_t status);

// The clock by which a server remembers the connections it ended; a test sets its own, set before the server starts
// and taken back (nullptr: the machine's) once it has stopped.
void ImpostaOrologioRete(std::function<std::chrono::steady_clock::time_point()> clock);

class TVornTcpServer;

// A reader-writer lock, re-entrant for its writer (who may also take it shared), that tries a little before it
// sleeps: held for a few microseconds by each request, it passes from thread to thread without waking a sleeper
// each time. Fair by turns: a writer waits only for the readers inside when it came, and readers that come while a
// writer waits or holds it go in together as it lets go, before the next writer; so a queue of writers holds a
// reader back by one write at most, and a stream of readers holds no writer back.
class clsSection {
public:
    clsSection() = default;
    clsSection(const clsSection&) = delete;
    clsSection& operator=(const clsSection&) = delete;
    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();
    // The threads waiting for it, shared and alone.
    int ReadersWaiting();
    int WritersWaiting();

private:
    bool OwnedHere() const noexcept;

    // The readers inside, and this bit while a writer holds the lock or waits for them to leave.
    static constexpr std::uint64_t kClosed = std::uint64_t{1} << 63;
    std::atomic<std::uint64_t> state_{0};
    std::mutex mutex_;
    // Under the mutex: a writer has the lock or waits for the readers inside (draining); the writers waiting for
    // it; the readers waiting for the writer's end, let in as it ends (their turn counted then).
    bool writing_ = false;
    bool draining_ = false;
    int writersWaiting_ = 0;
    int readersWaiting_ = 0;
    std::uint64_t turn_ = 0;
    std::condition_variable writersGo_;
    std::condition_variable readersGo_;
    std::condition_variable drained_;
    std::atomic<pthread_t> owner_{};
    std::atomic<bool> owned_{false};
    int depth_ = 0;
};

class TVornTcpBase {
public:
    explicit TVornTcpBase(std::string name = std::string());
    TVornTcpBase(const TVornTcpBase&) = delete;
    TVornTcpBase& operator=(const TVornTcpBase&) = delete;
    virtual ~TVornTcpBase();

    // Closes the socket; with true opens it again on Host:Port (a client connects, a server listens).
    virtual void SetConnected(bool value);
    // Serves one request on the connection: read, evaluate under the lock, reply.
    [[nodiscard]] virtual bool ReadFromSocket(clsSocket* socket, clsTcpPacket* packet);
    virtual bool SendPacket(clsTcpPacket* packet, bool reset);
    virtual bool GetPacket(clsTcpPacket* packet);
    virtual bool EvaluatePacket(clsTcpPacket* packet);
    virtual bool SendMessageA(const clsString& text);
    virtual clsString GetMessageA();
    virtual bool Lock();
    virtual bool UnLock();
    // The same lock shared: many threads hold it at once, none while a thread holds it through Lock.
    void LockShared() { section_.lock_shared(); }
    void UnLockShared() { section_.unlock_shared(); }
    // The threads waiting for the lock, shared and alone.
    int ReadersWaiting() { return section_.ReadersWaiting(); }
    int WritersWaiting() { return section_.WritersWaiting(); }
    virtual bool PingServer();

    bool Connected() const noexcept { return connected_; }
    bool GetLocked() const noexcept { return locked_; }
    // The port the socket is bound to or connected from; 0 without an open socket.
    int BoundPort() const;
    clsSocket* Socket() const noexcept { return socket_.get(); }
    std::int32_t ErrorCount() const noexcept { return errors_; }
    void CountError() noexcept { ++errors_; }
    std::int64_t BytesRead() const noexcept { return bytesRead_; }
    std::int64_t BytesWrite() const noexcept { return bytesWrite_; }
    std::int64_t PacketsRead() const noexcept { return packetsRead_; }
    std::int64_t PacketsWrite() const noexcept { return packetsWrite_; }
    void CountRead(const clsTcpPacket& packet);
    void CountWrite(const clsTcpPacket& packet);

    std::string Name;
    std::string Host;
    int Port = 0;
    std::string BinaryLogFile;
    clsFrameLimits Limits;
    // While a form loads its components, Connected opens nothing.
    bool Loading = false;

protected:
    void SetSocket(std::unique_ptr<clsSocket> socket);
    std::unique_ptr<clsSocket> TakeSocket() { return std::move(socket_); }
    void SetConnectedFlag(bool value) noexcept { connected_ = value; }

private:
    clsSection section_;
    std::atomic<bool> locked_{false};
    std::unique_ptr<clsSocket> socket_;
    std::atomic<bool> connected_{false};
    bool destroying_ = false;
    std::atomic<std::int32_t> errors_{0};
    std::atomic<std::int64_t> bytesRead_{0};
    std::atomic<std::int64_t> bytesWrite_{0};
    std::atomic<std::int64_t> packetsRead_{0};
    std::atomic<std::int64_t> packetsWrite_{0};
};

class TBaseThread : public vornbase::clsThread {
public:
    TBaseThread();
    ~TBaseThread() override;

    std::int32_t Actions() const noexcept { return actions_; }
    std::int32_t Errors() const noexcept { return errors_; }
    std::int32_t Status() const noexcept { return status_; }
    // The status text, " (", the action count and ")".
    clsString StatusMessage() const;
    virtual clsString PeerID() const = 0;

protected:
    void Execute() override {}
    void SetStatus(enStatus status) noexcept { status_ = status; }
    void CountAction() noexcept { ++actions_; }
    void AddError() noexcept { ++errors_; }

    std::atomic<std::int32_t> errors_{0};

private:
    std::atomic<std::int32_t> actions_{0};
    std::atomic<std::int32_t> status_{TH_UNDEFINED};
};

// Reads the requests of one connection, has each evaluated and sends the reply; its only reader.
class TClientThread : public TBaseThread {
public:
    TClientThread(clsSocketServer* listening, clsConnection connection);
    ~TClientThread() override;

    bool ExecuteCompleted() const noexcept { return completed_; }
    clsString PeerID() const override;
    // Milliseconds since the connection last read or wrote; 0 without one.
    std::int64_t IdleMilliseconds() const;
    // Whether a request has come and its reply is not yet sent.
    bool Busy() const noexcept { return busy_; }
    // Whether the connection's last request left it logged in.
    bool LoggedIn() const noexcept { return loggedIn_; }
    // Whether bytes of a request have come, read or not, and its answer has not gone: it is not silent.
    bool Heard() const;
    // Whether a whole request is being evaluated and answered.
    bool Answering() const;
    // Whether the peer has closed the connection, leaving nothing to read.
    bool Gone() const;
    // Milliseconds since the connection was accepted.
    std::int64_t AgeMilliseconds() const;
    // The peer's IPv4 address, in host order, and its network: the address's first 24 bits.
    std::uint32_t Address() const noexcept { return address_; }
    std::uint32_t Network() const noexcept { return network_; }
    // Whether the thread was asked to end: its slot is free for the next connection.
    bool Ending() const noexcept { return ending_; }
    // Writes 512 zero bytes to the connection.
    void SendClose();
    // Asks the thread to end and wakes it from its wait.
    bool Terminate() override;

protected:
    void Execute() override;

private:
    clsSocketServer* listening_;
    clsConnection connection_;
    clsString peer_;
    std::uint32_t address_ = 0;
    std::uint32_t network_ = 0;
    std::atomic<bool> completed_{true};
    std::atomic<bool> busy_{false};
    std::atomic<bool> loggedIn_{false};
    std::atomic<bool> ending_{false};
    std::chrono::steady_clock::time_point accepted_;
};

class TServerThread : public TBaseThread {
public:
    TServerThread(clsSocketServer* listening, TVornTcpServer* owner);
    ~TServerThread() override;

    clsString PeerID() const override;
    bool PopNewClients();
    int GetClientsList(vornbase::clsStrings& list);
    bool Disconnect(const clsString& peer);
    clsString StatusMessage(const clsString& peer);
    bool NotifyClients(std::int32_t message, const clsString& text);
    // Ends the accept loop and every client thread, waiting for each.
    void StopAll();
    // Client threads still serving their connection.
    int RunningClients();
    int ClientThreadCount();

protected:
    void Execute() override;

private:
    using Entry = std::pair<clsString, std::shared_ptr<TClientThread>>;
    // Accepts a waiting connection and starts its thread, or closes it beyond MaxClients.
    void AcceptOne();
    // Waits for the client threads that ended and forgets them.
    void ReapEnded();
    // Ends the connections that waited for a request longer than the owner's IdleTimeout, and those that did not
    // log in within its LoginTimeout.
    void DropIdle();
    // Under threadsLock_: the slots taken (threads not ending), and those not logged in.
    int Taken(int& notLoggedIn) const;
    // Ends connections not logged in that stay silent beyond MaxNotLoggedIn of them, those of the heaviest network
    // first.
    void EndSilent();
    // Under threadsLock_: the connections not logged in that have said nothing.
    int Silent() const;
    enum class enRoom { Made, None, Newcomer };
    // Under threadsLock_: ends one connection not logged in that its peer closed, or else one that says nothing,
    // the oldest of the address holding most in the network weighing most, its peer id added to ended (Made). Given
    // the address of a connection accepted on a full server, that connection weighs in its network as its youngest:
    // when that network weighs most and holds no silent one, nothing is ended (Newcomer). Without one, only a
    // connection silent for a second goes.
    [[nodiscard]] enRoom MakeRoom(std::vector<clsString>& ended, std::optional<std::uint32_t> newcomer = std::nullopt);
    // Under threadsLock_: a connection of the network that had not logged in was ended; how many lately.
    void CountEnded(std::uint32_t network);
    int EndedLately(std::uint32_t network) const;
    std::shared_ptr<TClientThread> Find(const clsString& peer);

    clsSocketServer* listening_;
    TVornTcpServer* owner_;
    std::mutex threadsLock_;
    std::vector<Entry> threads_;
    // Under threadsLock_, by network: the connections not logged in that the server ended, and the last one's time.
    struct clsEnded {
        int count = 0;
        std::chrono::steady_clock::time_point last;
    };
    std::unordered_map<std::uint32_t, clsEnded> ended_;
};

// A subclass that evaluates requests calls CloseSocketServer in its own destructor, so that no client thread is
// still evaluating once the subclass is gone.
class TVornTcpServer : public TVornTcpBase {
public:
    explicit TVornTcpServer(std::string name = std::string());
    ~TVornTcpServer() override;

    // True: a new socket server and accept thread (CreateSocketServer), listening, the thread started. False:
    // the accept thread and every client thread end, the listening socket closes.
    void SetConnected(bool value) override;
    virtual bool CloseSocketServer();
    // The base makes no listening socket: false.
    virtual bool CreateSocketServer();
    virtual bool NotifyClients(std::int32_t message, const clsString& text);
    // "*" disconnects every client.
    virtual bool Disconnect(const clsString& peer);
    // Whether requests are evaluated (and counted) at all.
    virtual bool Serving() const { return true; }
    // Whether a connection must log in before its requests are served.
    virtual bool NeedsLogin() const { return false; }
    // Whether a received request goes to the binary log; the read position is left at the start.
    virtual bool LogsRequest(clsTcpPacket&) { return true; }
    // Work on a received request done before the lock is taken (slow checks); the read position is left at the start.
    virtual void Prepare(clsTcpPacket&) {}
    // Whether the request only reads what requests of other connections may read at the same time: then it is
    // evaluated under the shared lock, else under the lock alone. Asked under the shared lock; the read position
    // is left at the start.
    virtual bool Reads(clsTcpPacket&) { return false; }
    // Whether the request may be one that Reads, told from its own bytes before any lock: one that may not goes to
    // the lock alone at once, never waiting as a reader for a writer's end. The read position is left at the start.
    virtual bool MayRead(clsTcpPacket&) { return false; }
    // Work on an answered request after the lock is let go, before its reply is sent (waiting until what it saw
    // is on disk); the reply may change. It raises nothing.
    virtual void Settle(clsTcpPacket&) {}

    // Appends "dd/mm/yyyy hh:nn:ss", a tab, the text and CR LF to LogFile; nothing without a name. Of the lines of
    // one kind (the text before its first tab) the first five of each LogInterval are written, the others counted
    // in one line once it is over. A log past MaxLogBytes becomes LogFile + ".1" and starts anew.
    void Log(const clsString& text);
    static constexpr std::int64_t DefaultLogBytes = std::int64_t{64} << 20;
    std::int64_t MaxLogBytes = DefaultLogBytes;
    std::chrono::milliseconds LogInterval{10000};
    bool PopNewClients();
    int GetClientsList(vornbase::clsStrings& list) const;
    clsString StatusMessage(const clsString& peer) const;
    TServerThread* ServerThread() const noexcept { return thread_.get(); }
    clsSocketServer* SocketServer() const;

    std::string LogFile;
    // Connections served at once; one more is accepted, closed at once and logged. Where logins are needed, those
    // that have not logged in hold MaxNotLoggedIn slots of their own beside these.
    int MaxClients = 64;
    // Slots beyond MaxClients, kept for the administrator: where logins are needed, the subclass admits at most
    // MaxClients logins of other users.
    int ReservedClients = 0;
    // A connection waiting this many ms for its next request is closed and logged; 0: never.
    std::atomic<int> IdleTimeout{0};
    // Where logins are needed: a connection not logged in this many ms after it came is closed and logged (0:
    // never); at most MaxNotLoggedIn of them that say nothing are held (beyond, the oldest goes, so a login always
    // finds a slot); their frames are refused beyond MaxFrameBeforeLogin bytes, sent or inflated.
    std::atomic<int> LoginTimeout{10000};
    std::atomic<int> MaxNotLoggedIn{16};
    std::atomic<std::uint32_t> MaxFrameBeforeLogin{4096};

protected:
    // Makes the socket server the component's socket, with a new accept thread not yet started.
    void InstallSocketServer(std::unique_ptr<clsSocketServer> server);

private:
    void WriteLog(const clsString& line);

    std::unique_ptr<TServerThread> thread_;
    // Under the lock, by kind of line: when its ten seconds began, the lines written and those only counted.
    struct clsRepeats {
        std::chrono::steady_clock::time_point since;
        int written = 0;
        int counted = 0;
    };
    std::map<std::string, clsRepeats> repeats_;
};

class TVornTcpClient : public TVornTcpBase, public ferrolo::TcpLogTarget {
public:
    explicit TVornTcpClient(std::string name = std::string());
    ~TVornTcpClient() override;

    using TVornTcpBase::SendMessageA;
    bool LogConnected() const override { return Connected(); }
    void SendMessageA(const std::string& text) override;

    clsTcpPacket Packet;
};

// The socket server of an engine server component: each request goes to the owner's EvaluatePacket under the
// owner's lock, shared for the requests the owner Reads; a client that has gone is disconnected from the owner
// and dropped.
class clsFerroloServer : public clsSocketServer {
public:
    explicit clsFerroloServer(TVornTcpServer* owner);

    bool OnPacket(clsTcpPacket* packet) override;
    void LogReceived(clsTcpPacket& packet) override;
    void RemoveClient(const clsString& peer) override;
    bool OnClientGone(const clsConnection& connection) override;
    std::uint32_t FrameLimit(const clsTcpPacket& packet) const override;
    void OnFrameRefused(clsSocketClient& connection) override;

protected:
    bool StartsConnectionThreads() const override { return false; }

private:
    TVornTcpServer* owner_;
};

}  // namespace vsockets
