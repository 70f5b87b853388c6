/*
 * Runs a listening socket and the list of connections accepted from it. Execute opens the server
 * through Connect, then alternates between stop requests, typed input, new connections and idle
 * checks. The accept path, removal and closing change the shared list under listMutex_, and
 * threads are joined after the lock is released. A removed connection leaves an empty position
 * behind until PruneClients erases it, so code that walks the list must expect null connections.
 */
#include "engine/VornFerrolo/net/SocketServer.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/net/TcpPacket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

namespace vsockets {

namespace {

// The accept loop's wait: a connection wakes it at once, a stop request within this many microseconds.
constexpr std::int64_t kAcceptWait = 20'000;

// An accepted descriptor, closed unless a connection took it.
class clsAccepted {
public:
    explicit clsAccepted(int descriptor) noexcept : descriptor_(descriptor) {}
    ~clsAccepted()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    // Two copies would close the same descriptor twice.
    clsAccepted(const clsAccepted&) = delete;
    clsAccepted& operator=(const clsAccepted&) = delete;
    int Get() const noexcept { return descriptor_; }
    void Release() noexcept { descriptor_ = -1; }

private:
    int descriptor_;
};

}  // namespace

clsSocketServer::clsSocketServer(const clsString& address, int systemSocket)
    : clsSocket(nullptr, systemSocket), vornbase::clsThread(clsString())
{
    LogEnabled = true;
    SetAddress(address, 0);
}

clsSocketServer::~clsSocketServer()
{
    // The accept loop must have ended before the connections are closed, or it could add a new one
    // meanwhile. The filter context goes last because Accept installed the listed connections'
    // filters from it.
    RequestStop();
    Join();
    clsSocketServer::Disconnect();
    context_.reset();
}

bool clsSocketServer::IsValid() const
{
    return SystemSocket() >= 0;
}

bool clsSocketServer::Connect(bool blocking, const clsString& binaryLog, clsSocketFilterContext*)
{
    SetState(stOpening);
    OnOpening();
    clsString line = clsString("# connecting to ") + AddressText();
    if (SecurePort())
        line += " SSL";
    if (blocking)
        line += " blocking";
    Log(line);
    // Has to exist before the first Accept, which turns connections away without it.
    context_ = std::make_unique<clsSocketFilterContext>();
    if (!Open(blocking, binaryLog)) {
        SetState(stFailed);
        return false;
    }
    // BindAndListen sets the final state itself, stOpen or stFailed.
    if (!BindAndListen())
        return false;
    OnOpened();
    return true;
}

bool clsSocketServer::BindAndListen()
{
    Log(clsString("[<->] ") + " binding server...");
    const int descriptor = SystemSocket();
    // Lets the server bind again soon after a restart, while old connections on the port are still
    // in TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port is held in host order and converted here. The address is used as it is, in network
    // order, which matches what Accept passes to SetPeer.
    local.sin_port = htons(static_cast<std::uint16_t>(PeerPort()));
    local.sin_addr.s_addr = PeerAddress();
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::listen(descriptor, SOMAXCONN) != 0) {
        // Saved first, because logging and closing may change errno.
        const int error = errno;
        if (error != 0)
            Log(clsString("?bind: ") + error);
        Disconnect();
        // Set after Disconnect, so stFailed is the state that remains.
        SetState(stFailed);
        return false;
    }
    SetState(stOpen);
    Log(clsString("[<->] ") + " ...server bind ok");
    return true;
}

// Overrides can make another kind of connection. Returning null or throwing means the descriptor
// was not taken, and Accept then closes it.
clsConnection clsSocketServer::NewClient(int systemSocket)
{
    auto connection = std::make_shared<clsSocketClient>(this, systemSocket);
    connection->SetCallback(UserData(), callback_);
    return connection;
}

clsConnection clsSocketServer::Accept()
{
    vornbase::clsMutexLock hold(listMutex_);
    if (!hold.Locked())
        return nullptr;
    try {
        if (!WaitReadable(false))
            return nullptr;
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // Linux does not pass the listener's non-blocking mode on to accepted sockets, so it is
        // requested here. Setting close-on-exec in the same call leaves no moment in which a child
        // process could inherit the descriptor.
        clsAccepted descriptor(
            ::accept4(SystemSocket(), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (descriptor.Get() < 0)
            return nullptr;
        NoDelay(descriptor.Get());
        // A factory that throws or makes nothing has not taken the descriptor; a connection made has.
        clsConnection connection = NewClient(descriptor.Get());
        if (!connection)
            return nullptr;
        // From here on the descriptor belongs to the connection, so a failure below must not close
        // it a second time.
        descriptor.Release();
        changed_ = true;
        connection->SetPeer(peer.sin_addr.s_addr, ntohs(peer.sin_port));
        connection->Limits = Limits;
        const clsString peerId = connection->GetPeerId();
        Log(clsString("client ") + peerId);
        // On failure the connection has not been listed or started yet; returning lets go of this
        // reference to it.
        if (!context_ || !context_->Install(*connection, 1)) {
            Log(clsString("can't set filter on socket ") + peerId);
            return nullptr;
        }
        // A peer id comes back only once its earlier connection is gone: that entry is dropped.
        for (auto& [key, held] : clients_) {
            if (held && key.Compare(peerId, true) == 0) {
                // The position is emptied and not erased, so the positions of other clients stay
                // as they were.
                held.reset();
                key.Clear(true);
            }
        }
        clients_.emplace_back(peerId, connection);
        // Started after listing and still under the lock, so a new thread that looks at the list
        // finds its own connection there.
        if (StartsConnectionThreads())
            connection->Start();
        return connection;
    } catch (...) {
        Log(clsString("!"));
        return nullptr;
    }
}

// Takes the whole list in one swap, so other threads see it empty from then on.
void clsSocketServer::Disconnect()
{
    std::vector<std::pair<clsString, clsConnection>> closing;
    {
        vornbase::clsMutexLock hold(listMutex_);
        if (!hold.Locked())
            return;
        closing.swap(clients_);
        changed_ = true;
    }
    for (auto& [key, connection] : closing) {
        if (!connection)
            continue;
        // The stop request comes first, so a thread roused by Interrupt already finds it set.
        // Joining happens without listMutex_ because the thread may itself need the list before it
        // can end.
        connection->RequestStop();
        connection->Interrupt();
        connection->Join();
    }
    // Lets go of the connections before the listening socket itself is closed.
    closing.clear();
    CloseBinaryLog();
    clsSocket::Disconnect();
}

// Only the first entry with this peer id is taken out, and an unknown id removes nothing. The
// connection is moved to a local so that it can be stopped and joined outside the lock, as in
// Disconnect.
void clsSocketServer::RemoveClient(const clsString& peer)
{
    clsConnection removed;
    {
        vornbase::clsMutexLock hold(listMutex_);
        if (!hold.Locked())
            return;
        for (auto& [key, connection] : clients_) {
            if (connection && key.Compare(peer, true) == 0) {
                removed.swap(connection);
                key.Clear(true);
                break;
            }
        }
        changed_ = true;
    }
    if (removed) {
        removed->RequestStop();
        removed->Interrupt();
        removed->Join();
    }
}

// The base version does nothing and the connection stays listed. PruneClients and CheckIdle report
// through this hook, so whether a connection is removed is up to an override.
bool clsSocketServer::OnClientGone(const clsConnection&)
{
    return false;
}

// A null connection counts as unhealthy.
bool clsSocketServer::CheckClient(const clsConnection& connection)
{
    return connection && connection->IsHealthy();
}

// Counts empty positions too, so it is the bound for ClientAt and not the number of live
// connections.
int clsSocketServer::ClientCount()
{
    vornbase::clsMutexLock hold(listMutex_);
    return hold.Locked() ? static_cast<int>(clients_.size()) : 0;
}

clsConnection clsSocketServer::ClientAt(int position)
{
    vornbase::clsMutexLock hold(listMutex_);
    // The list may have shrunk since the caller asked for the count, so the range is checked again
    // under the lock. A valid position can still give null.
    if (!hold.Locked() || position < 0 || position >= static_cast<int>(clients_.size()))
        return nullptr;
    return clients_[static_cast<std::size_t>(position)].second;
}

bool clsSocketServer::TakeChanged()
{
    vornbase::clsMutexLock hold(listMutex_);
    if (!hold.Locked())
        return false;
    // Read and cleared under one lock, so a change made by another thread is either reported now
    // or left for the next call.
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

// The copy lets callers run checks and hooks without holding the mutex, and its shared pointers
// keep the connections alive meanwhile.
std::vector<std::pair<clsString, clsConnection>> clsSocketServer::Copy()
{
    // Only the positions that hold a connection: removed ones stay in the list as empty positions.
    std::vector<std::pair<clsString, clsConnection>> held;
    vornbase::clsMutexLock hold(listMutex_);
    if (!hold.Locked())
        return held;
    for (const auto& entry : clients_) {
        if (entry.second)
            held.push_back(entry);
    }
    return held;
}

int clsSocketServer::ListClients(vornbase::clsStrings& list)
{
    const auto clients = Copy();
    list.Clear();
    for (const auto& [key, connection] : clients) {
        if (connection && connection->IsValid())
            list.AddString(connection->GetPeerId() + "+" + connection->AddressText());
    }
    return list.Count();
}

void clsSocketServer::PruneClients()
{
    // Works on a copy, since an override of OnClientGone may call RemoveClient, which takes the
    // same mutex. The positions emptied that way are erased afterwards in one pass, and later
    // positions move down, so positions noted earlier no longer hold.
    for (const auto& [key, connection] : Copy()) {
        if (connection && !connection->IsValid())
            OnClientGone(connection);
    }
    vornbase::clsMutexLock hold(listMutex_);
    if (hold.Locked())
        std::erase_if(clients_, [](const auto& entry) { return entry.second == nullptr; });
}

bool clsSocketServer::CheckIdle()
{
    for (const auto& [key, connection] : Copy()) {
        // An idle connection that is no longer sound goes.
        if (connection && connection->IsValid() && connection->IdleMilliseconds() >= IdleLimit &&
            !CheckClient(connection))
            OnClientGone(connection);
    }
    return true;
}

void clsSocketServer::LogReceived(clsTcpPacket& packet)
{
    // Without a log no request waits for the others' turn at it.
    if (!Logging())
        return;
    Lock();
    LogPacket(packet, BinaryLog());
    Unlock();
}

void clsSocketServer::Execute()
{
    try {
        if (!Connect(true, clsString()))
            return;
        Log(clsString("listening on ") + AddressText());
        while (true) {
            // Checked on each round, so the wait below must stay short for a stop request to be
            // noticed soon.
            if (ShouldStop())
                return;
            const clsString input = GetInput();
            if (input.IsEmpty()) {
                if (WaitFor(POLLIN, kAcceptWait)) {
                    Log(clsString("serving incoming client request..."));
                    const clsConnection connection = Accept();
                    Log(connection ? clsString("accepted: ") + connection->GetPeerId()
                                   : clsString("!!! client rejected !!!"));
                } else if (IdleLimit != 0) {
                    CheckIdle();
                }
            } else if (input.Compare(clsString("exit"), false) == 0) {
                break;
            }
        }
        Log(clsString("closing server..."));
    } catch (...) {
        Log(clsString("# ERROR! exception in clsSocketServer::Execute"));
    }
}

}  // namespace vsockets
