#include "engine/VornFerrolo/net/VornTcp.h"
#include "engine/VornBase/FilePrivato.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace vsockets {

namespace {

constexpr int kCloseBytes = 512;
constexpr int kKeptPacketBytes = 4 << 20;
// The accept loop's wait: a connection wakes it at once, a stop request within this many microseconds.
constexpr std::int64_t kServerThreadWait = 20'000;
// Tries of the lock before the thread sleeps on it.
constexpr int kTries = 100;

std::function<std::chrono::steady_clock::time_point()> g_clock;

std::chrono::steady_clock::time_point Ora()
{
    return g_clock ? g_clock() : std::chrono::steady_clock::now();
}

// The peer's IPv4 address, in host order, and its network: the address's first 24 bits.
std::uint32_t AddressOf(const clsSocket& connection)
{
    return ntohl(connection.PeerAddress());
}

std::uint32_t NetworkOf(std::uint32_t address)
{
    return address & 0xFFFFFF00u;
}

clsString LogTime()
{
    vornbase::clsDateTime now;
    now.SetNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", now.GetDay(), now.GetMonth(), now.GetYear(),
                  now.GetHour(), now.GetMinute(), now.GetSecond());
    return clsString(text);
}

}  // namespace

void ImpostaOrologioRete(std::function<std::chrono::steady_clock::time_point()> clock)
{
    g_clock = std::move(clock);
}

clsString StatusText(std::int32_t status)
{
    static const char* const texts[] = {"undefined",        "idle", "exception", "accept", "waiting for read",
                                        "waiting for write", "",     ""};
    if (status < TH_UNDEFINED || status > TH_LAST)
        return clsString("unknow");
    return clsString(texts[status]);
}

bool clsSection::OwnedHere() const noexcept
{
    return owned_.load(std::memory_order_acquire) &&
           pthread_equal(owner_.load(std::memory_order_relaxed), pthread_self());
}

void clsSection::lock()
{
    if (OwnedHere()) {
        ++depth_;
        return;
    }
    for (int i = 0; i < kTries && state_.load(std::memory_order_relaxed) != 0; ++i) {
    }
    std::unique_lock<std::mutex> guard(mutex_);
    ++writersWaiting_;
    writersGo_.wait(guard, [this] { return !writing_; });
    --writersWaiting_;
    writing_ = true;
    // No reader comes in from now; those inside leave first.
    state_.fetch_or(kClosed, std::memory_order_acq_rel);
    draining_ = true;
    drained_.wait(guard, [this] { return state_.load(std::memory_order_acquire) == kClosed; });
    draining_ = false;
    owner_.store(pthread_self(), std::memory_order_relaxed);
    owned_.store(true, std::memory_order_release);
    depth_ = 1;
}

void clsSection::unlock()
{
    if (--depth_ > 0)
        return;
    owned_.store(false, std::memory_order_release);
    bool writers = false;
    int admitted = 0;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        // The readers that waited go in before any writer.
        admitted = readersWaiting_;
        readersWaiting_ = 0;
        state_.store(static_cast<std::uint64_t>(admitted), std::memory_order_release);
        writing_ = false;
        if (admitted > 0)
            ++turn_;
        writers = writersWaiting_ > 0;
    }
    // Woken after the mutex is let go, so that they do not wait for it at once.
    if (admitted > 0)
        readersGo_.notify_all();
    if (writers)
        writersGo_.notify_one();
}

void clsSection::lock_shared()
{
    // The writer reads under its own lock.
    if (OwnedHere()) {
        ++depth_;
        return;
    }
    const auto enter = [this] {
        std::uint64_t state = state_.load(std::memory_order_relaxed);
        while ((state & kClosed) == 0) {
            if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        }
        return false;
    };
    for (int i = 0; i < kTries; ++i) {
        if (enter())
            return;
    }
    std::unique_lock<std::mutex> guard(mutex_);
    if (enter())
        return;
    // Counted in by the writer as it lets go.
    ++readersWaiting_;
    const std::uint64_t turn = turn_;
    readersGo_.wait(guard, [&] { return turn_ != turn; });
}

void clsSection::unlock_shared()
{
    if (OwnedHere()) {
        --depth_;
        return;
    }
    if (state_.fetch_sub(1, std::memory_order_acq_rel) - 1 == kClosed) {
        const std::lock_guard<std::mutex> guard(mutex_);
        drained_.notify_one();
    }
}

int clsSection::ReadersWaiting()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return readersWaiting_;
}

int clsSection::WritersWaiting()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return writersWaiting_ + (draining_ ? 1 : 0);
}

TVornTcpBase::TVornTcpBase(std::string name) : Name(std::move(name)) {}

TVornTcpBase::~TVornTcpBase()
{
    destroying_ = true;
    TVornTcpBase::SetConnected(false);
}

void TVornTcpBase::SetSocket(std::unique_ptr<clsSocket> socket)
{
    socket_ = std::move(socket);
}

int TVornTcpBase::BoundPort() const
{
    return socket_ ? socket_->LocalPort() : 0;
}

void TVornTcpBase::SetConnected(bool value)
{
    try {
        if (socket_) {
            connected_ = false;
            socket_->Disconnect();
        }
        if (!value || !socket_ || Loading || destroying_)
            return;
        socket_->Limits = Limits;
        socket_->SetAddress(clsString::FromStdString(Host) + ":" + Port, 0);
        connected_ = socket_->Connect(true, clsString::FromStdString(BinaryLogFile), nullptr);
    } catch (...) {
        connected_ = false;
    }
}

void TVornTcpBase::CountRead(const clsTcpPacket& packet)
{
    ++packetsRead_;
    bytesRead_ += packet.Buffer() ? packet.Length() : 0;
}

void TVornTcpBase::CountWrite(const clsTcpPacket& packet)
{
    ++packetsWrite_;
    bytesWrite_ += packet.Buffer() ? packet.Length() : 0;
}

bool TVornTcpBase::ReadFromSocket(clsSocket* socket, clsTcpPacket* packet)
{
    if (socket == nullptr || packet == nullptr || !socket->IsHealthy())
        return false;
    Lock();
    try {
        if (socket->IsValid() && socket->ReadPacket(packet)) {
            CountRead(*packet);
            packet->Rewind();
            if (EvaluatePacket(packet)) {
                socket->SendPacket(packet);
                CountWrite(*packet);
            }
        }
    } catch (...) {
        CountError();
        UnLock();
        return false;
    }
    UnLock();
    return true;
}

bool TVornTcpBase::SendPacket(clsTcpPacket* packet, bool reset)
{
    if (packet == nullptr || !socket_)
        return false;
    const bool sent = socket_->SendPacket(packet);
    if (reset)
        packet->Reset();
    return sent;
}

bool TVornTcpBase::GetPacket(clsTcpPacket* packet)
{
    if (packet == nullptr || !socket_)
        return false;
    const bool read = socket_->ReadPacket(packet);
    packet->Rewind();
    return read;
}

bool TVornTcpBase::EvaluatePacket(clsTcpPacket*)
{
    return false;
}

bool TVornTcpBase::SendMessageA(const clsString& text)
{
    if (!socket_ || text.IsEmpty())
        return false;
    return socket_->WriteBytes(text.Buffer(), text.Length(), true);
}

clsString TVornTcpBase::GetMessageA()
{
    return socket_ ? socket_->ReadText(false) : clsString();
}

bool TVornTcpBase::Lock()
{
    section_.lock();
    locked_ = true;
    return true;
}

bool TVornTcpBase::UnLock()
{
    locked_ = false;
    section_.unlock();
    return true;
}

bool TVornTcpBase::PingServer()
{
    return socket_ && socket_->WaitWritable(false);
}

TBaseThread::TBaseThread() : vornbase::clsThread(clsString()) {}

TBaseThread::~TBaseThread()
{
    status_ = TH_CLOSING;
    RequestStop();
    status_ = TH_UNDEFINED;
}

clsString TBaseThread::StatusMessage() const
{
    return StatusText(status_) + " (" + actions_.load() + ")";
}

TClientThread::TClientThread(clsSocketServer* listening, clsConnection connection)
    : listening_(listening), connection_(std::move(connection)), accepted_(Ora())
{
    if (connection_) {
        peer_ = connection_->GetPeerId();
        address_ = AddressOf(*connection_);
        network_ = NetworkOf(address_);
    }
}

TClientThread::~TClientThread()
{
    Terminate();
    Join();
}

clsString TClientThread::PeerID() const
{
    return peer_;
}

std::int64_t TClientThread::IdleMilliseconds() const
{
    return connection_ ? connection_->IdleMilliseconds() : 0;
}

bool TClientThread::Heard() const
{
    return busy_ || (connection_ && connection_->Pending());
}

bool TClientThread::Answering() const
{
    return connection_ && connection_->Evaluating();
}

bool TClientThread::Gone() const
{
    const int descriptor = connection_ ? connection_->SystemSocket() : -1;
    if (descriptor < 0)
        return false;
    char byte = 0;
    const ssize_t got = ::recv(descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

std::int64_t TClientThread::AgeMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Ora() - accepted_).count();
}

void TClientThread::SendClose()
{
    try {
        if (connection_ && connection_->IsValid()) {
            const char zeros[kCloseBytes] = {};
            connection_->WriteBytes(zeros, kCloseBytes, false);
        }
    } catch (...) {
        // The connection is being closed anyway.
        vornbase::TracciaEccezione("TClientThread::SendClose");
    }
}

bool TClientThread::Terminate()
{
    ending_ = true;
    RequestStop();
    if (connection_)
        connection_->Interrupt();
    return true;
}

void TClientThread::Execute()
{
    completed_ = false;
    try {
        auto packet = std::make_unique<clsTcpPacket>();
        if (listening_ && listening_->IsValid() && connection_) {
            while (!ShouldStop() && connection_->IsValid()) {
                SetStatus(TH_READ_WAIT);
                if (!connection_->WaitReadable(true))
                    continue;
                busy_ = true;
                if (!connection_->ReadAndEvaluate(packet.get())) {
                    busy_ = false;
                    if (connection_->FrameRefused()) {
                        AddError();
                        listening_->OnFrameRefused(*connection_);
                    }
                    continue;
                }
                loggedIn_ = packet->LoggedIn;
                connection_->Answered();
                if (connection_->IsValid()) {
                    SetStatus(TH_WRITE_WAIT);
                    connection_->SendPacket(packet.get());
                    SetStatus(TH_IDLE);
                    CountAction();
                }
                // After a large request the connection goes back to a packet of the ordinary size, its login kept.
                if (packet->Capacity() > kKeptPacketBytes) {
                    auto ordinary = std::make_unique<clsTcpPacket>();
                    ordinary->UserId = packet->UserId;
                    ordinary->LoggedIn = packet->LoggedIn;
                    packet = std::move(ordinary);
                }
                busy_ = false;
            }
        }
        packet.reset();
        SetStatus(TH_UNDEFINED);
    } catch (...) {
        // No memory for the connection's packet, or a fault of its socket: the connection ends.
        vornbase::TracciaEccezione("TClientThread::Execute");
        SetStatus(TH_EXCEPTION);
        AddError();
    }
    // The connection ends with its only reader.
    if (connection_)
        connection_->Disconnect();
    completed_ = true;
}

TServerThread::TServerThread(clsSocketServer* listening, TVornTcpServer* owner)
    : listening_(listening), owner_(owner)
{
}

TServerThread::~TServerThread()
{
    errors_ = -1;
    StopAll();
    if (listening_)
        listening_->Disconnect();
}

clsString TServerThread::PeerID() const
{
    return listening_ ? listening_->GetPeerId() : clsString();
}

void TServerThread::StopAll()
{
    RequestStop();
    Join();
    std::vector<Entry> ending;
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        ending.swap(threads_);
    }
    for (auto& entry : ending)
        entry.second->Terminate();
    for (auto& entry : ending)
        entry.second->Join();
}

void TServerThread::ReapEnded()
{
    std::vector<Entry> ended;
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (!it->second->IsRunning()) {
                ended.push_back(std::move(*it));
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& entry : ended) {
        entry.second->Join();
        // What the connection held on the server goes with it.
        if (listening_ != nullptr)
            listening_->RemoveClient(entry.first);
    }
}

int TServerThread::RunningClients()
{
    std::lock_guard<std::mutex> guard(threadsLock_);
    int running = 0;
    for (const auto& entry : threads_)
        running += entry.second->IsRunning() ? 1 : 0;
    return running;
}

int TServerThread::ClientThreadCount()
{
    std::lock_guard<std::mutex> guard(threadsLock_);
    return static_cast<int>(threads_.size());
}

std::shared_ptr<TClientThread> TServerThread::Find(const clsString& peer)
{
    std::lock_guard<std::mutex> guard(threadsLock_);
    for (const auto& entry : threads_) {
        if (entry.first.Compare(peer, true) == 0)
            return entry.second;
    }
    return nullptr;
}

void TServerThread::Execute()
{
    if (errors_ != 0 || ShouldStop() || listening_ == nullptr)
        return;
    try {
        while (!ShouldStop() && listening_->IsValid()) {
            SetStatus(TH_READ_WAIT);
            ReapEnded();
            DropIdle();
            EndSilent();
            if (listening_->WaitFor(POLLIN, kServerThreadWait)) {
                SetStatus(TH_ACCEPT);
                CountAction();
                AcceptOne();
            }
            SetStatus(TH_IDLE);
        }
    } catch (...) {
        SetStatus(TH_EXCEPTION);
        AddError();
    }
}

void TServerThread::DropIdle()
{
    if (owner_ == nullptr)
        return;
    const int idleTimeout = owner_->IdleTimeout;
    const int loginTimeout = owner_->NeedsLogin() ? owner_->LoginTimeout.load() : 0;
    if (idleTimeout <= 0 && loginTimeout <= 0)
        return;
    std::vector<std::pair<Entry, const char*>> ending;
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        for (const auto& entry : threads_) {
            const TClientThread& thread = *entry.second;
            if (!thread.IsRunning() || thread.Ending())
                continue;
            // Only a thread waiting for the next request is idle: one evaluating is at work.
            if (idleTimeout > 0 && !thread.Busy() && thread.IdleMilliseconds() >= idleTimeout)
                ending.emplace_back(entry, "idle client closed\t");
            // Requests, or a request's bytes coming slowly, do not keep a connection that never logs in; one whose
            // login is being answered gets its answer.
            else if (loginTimeout > 0 && !thread.LoggedIn() && !thread.Answering() &&
                     thread.AgeMilliseconds() >= loginTimeout)
                ending.emplace_back(entry, "client not logged in closed\t");
            else
                continue;
            if (owner_->NeedsLogin() && !thread.LoggedIn())
                CountEnded(thread.Network());
        }
    }
    for (auto& [entry, text] : ending) {
        owner_->Log(clsString(text) + entry.first);
        entry.second->SendClose();
        entry.second->Terminate();
    }
}

void TServerThread::EndSilent()
{
    if (owner_ == nullptr || !owner_->NeedsLogin())
        return;
    // Beyond their few slots, connections not logged in that stay silent go, the heaviest network's first. Those
    // whose login has come, read or being answered, wait in none: many logins at once on a loaded machine are no
    // flood, and a login whose first bytes are late among them stays.
    std::vector<clsString> silent;
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        const int slots = std::max(owner_->MaxNotLoggedIn.load(), 1);
        while (Silent() > slots) {
            if (MakeRoom(silent) != enRoom::Made)
                break;
        }
    }
    for (const auto& peer : silent)
        owner_->Log(clsString("client not logged in closed\t") + peer);
}

int TServerThread::Taken(int& notLoggedIn) const
{
    int taken = 0;
    notLoggedIn = 0;
    for (const auto& entry : threads_) {
        if (!entry.second->IsRunning() || entry.second->Ending())
            continue;
        ++taken;
        notLoggedIn += entry.second->LoggedIn() ? 0 : 1;
    }
    return taken;
}

int TServerThread::Silent() const
{
    return static_cast<int>(std::count_if(threads_.begin(), threads_.end(), [](const Entry& entry) {
        const TClientThread& thread = *entry.second;
        return thread.IsRunning() && !thread.Ending() && !thread.LoggedIn() && !thread.Heard();
    }));
}

namespace {

// What a network's connections ended before its login weigh for this long after the last of them.
constexpr auto kEndedRemembered = std::chrono::seconds(10);
// Networks remembered at most; beyond, the stale and then the lightest are forgotten.
constexpr std::size_t kNetworksRemembered = 1024;

}  // namespace

int TServerThread::EndedLately(std::uint32_t network) const
{
    const auto found = ended_.find(network);
    if (found == ended_.end() || Ora() - found->second.last > kEndedRemembered)
        return 0;
    return found->second.count;
}

void TServerThread::CountEnded(std::uint32_t network)
{
    const auto now = Ora();
    if (!ended_.contains(network) && ended_.size() >= kNetworksRemembered) {
        std::erase_if(ended_, [&](const auto& each) { return now - each.second.last > kEndedRemembered; });
        if (ended_.size() >= kNetworksRemembered)
            ended_.erase(std::min_element(ended_.begin(), ended_.end(), [](const auto& a, const auto& b) {
                return a.second.count < b.second.count;
            }));
    }
    clsEnded& ended = ended_[network];
    if (now - ended.last > kEndedRemembered)
        ended.count = 0;
    ended.count = std::min(ended.count + 1, 1 << 20);
    ended.last = now;
}

TServerThread::enRoom TServerThread::MakeRoom(std::vector<clsString>& ended, std::optional<std::uint32_t> newcomer)
{
    // A connection that says nothing may be a login whose first bytes are late, on a loaded machine by far more
    // than a flood leaves it. So each network (the peer's /24) weighs the silent connections it holds and those of
    // it the server ended lately, and room is made in the heaviest, its oldest first: a flood from one network
    // ends its own connections (a newcomer of it is refused when it holds none), not a login coming meanwhile
    // from another. A full server ends the chosen one however young; trimming beyond the waiting slots ends it
    // once silent for a second, and no lighter network's meanwhile. One whose bytes have come, read or not, is
    // left to finish its login. Within the network, the address holding most goes first: a flood from one machine
    // of the logins' own network ends its own connections before a late login of another machine of it.
    constexpr std::int64_t kSilentMilliseconds = 1000;
    std::vector<const Entry*> silent;
    std::unordered_map<std::uint32_t, int> weights;
    std::unordered_map<std::uint32_t, int> held;
    for (const auto& entry : threads_) {
        TClientThread& thread = *entry.second;
        if (!thread.IsRunning() || thread.Ending() || thread.LoggedIn())
            continue;
        // One its peer closed holds a slot until its thread sees it: it goes first, weighing nothing.
        if (thread.Gone()) {
            ended.push_back(entry.first);
            thread.Terminate();
            return enRoom::Made;
        }
        if (!thread.Heard()) {
            silent.push_back(&entry);
            ++weights[thread.Network()];
            ++held[thread.Address()];
        }
    }
    if (newcomer) {
        ++weights[NetworkOf(*newcomer)];
        ++held[*newcomer];
    }
    for (auto& [network, weight] : weights)
        weight += EndedLately(network);
    const Entry* chosen = nullptr;
    int heaviest = 0;
    // In the order of arrival: of networks that weigh the same, the oldest connection goes.
    for (const Entry* entry : silent) {
        const int weight = weights[entry->second->Network()];
        if (weight > heaviest) {
            heaviest = weight;
            chosen = entry;
        }
    }
    if (chosen == nullptr)
        return enRoom::None;
    if (newcomer && weights[NetworkOf(*newcomer)] > heaviest)
        return enRoom::Newcomer;
    const std::uint32_t network = chosen->second->Network();
    int most = 0;
    for (const Entry* entry : silent) {
        const int count = held[entry->second->Address()];
        if (entry->second->Network() == network && count > most) {
            most = count;
            chosen = entry;
        }
    }
    // Until the heaviest network's may go, a lighter one's does not.
    TClientThread& thread = *chosen->second;
    if (!newcomer && thread.IdleMilliseconds() < kSilentMilliseconds)
        return enRoom::None;
    CountEnded(thread.Network());
    ended.push_back(chosen->first);
    thread.SendClose();
    thread.Terminate();
    return enRoom::Made;
}

void TServerThread::AcceptOne()
{
    clsConnection refused;
    std::vector<clsString> ended;
    bool overLimit = false;
    bool unserved = false;
    clsConnection connection;
    {
        // A connection and its thread are listed together: no one finds the first without the second.
        std::lock_guard<std::mutex> guard(threadsLock_);
        connection = listening_->Accept();
        if (!connection)
            return;
        int notLoggedIn = 0;
        int running = Taken(notLoggedIn);
        int full = owner_ != nullptr ? owner_->MaxClients + std::max(owner_->ReservedClients, 0) : 0;
        if (owner_ != nullptr && owner_->NeedsLogin()) {
            // Connections that have not logged in hold few slots of their own beside those of the logins (which
            // the owner bounds at login); beyond them they go once silent for a while (EndSilent, DropIdle). A full
            // server lets one that says nothing go before it refuses a connection that may be a login, or refuses
            // it as one of a flood (MakeRoom chooses).
            full += std::max(owner_->MaxNotLoggedIn.load(), 1);
            const std::uint32_t address = AddressOf(*connection);
            while (notLoggedIn > 0 && running >= full && MakeRoom(ended, address) == enRoom::Made)
                running = Taken(notLoggedIn);
        }
        overLimit = owner_ != nullptr && running >= full;
        std::shared_ptr<TClientThread> thread;
        try {
            thread = overLimit ? nullptr : std::make_shared<TClientThread>(listening_, connection);
        } catch (const std::bad_alloc&) {
            vornbase::TracciaEccezione("TServerThread::AcceptOne");
        }
        if (thread && thread->Start())
            threads_.emplace_back(thread->PeerID(), std::move(thread));
        else
            refused = connection;
        unserved = !overLimit && refused != nullptr;
    }
    // The log takes the owner's lock, which no one may wait for while holding the list's.
    for (const auto& peer : ended)
        owner_->Log(clsString("client not logged in closed\t") + peer);
    if (!refused)
        return;
    if (overLimit)
        owner_->Log(clsString("!!! client rejected !!!"));
    // No thread or no memory for it: the peer is told by the closed connection, the host by its log.
    if (unserved && owner_ != nullptr)
        owner_->Log(clsString("client refused: no thread or memory to serve it\t") + refused->GetPeerId());
    // Refused, or no thread to serve it: the connection goes at once.
    listening_->RemoveClient(refused->GetPeerId());
}

bool TServerThread::PopNewClients()
{
    if (listening_ == nullptr)
        return false;
    listening_->PruneClients();
    ReapEnded();
    return listening_->TakeChanged();
}

int TServerThread::GetClientsList(vornbase::clsStrings& list)
{
    if (listening_ == nullptr) {
        list.Clear();
        return 0;
    }
    return listening_->ListClients(list);
}

bool TServerThread::Disconnect(const clsString& peer)
{
    const auto thread = listening_ ? Find(peer) : nullptr;
    if (!thread)
        return false;
    thread->SendClose();
    thread->Terminate();
    return true;
}

clsString TServerThread::StatusMessage(const clsString& peer)
{
    const auto thread = Find(peer);
    return thread ? thread->StatusMessage() : clsString();
}

bool TServerThread::NotifyClients(std::int32_t message, const clsString& text)
{
    if (listening_ == nullptr)
        return false;
    clsTcpPacket packet;
    for (int i = 0; i < listening_->ClientCount(); ++i) {
        const clsConnection connection = listening_->ClientAt(i);
        if (!connection || !connection->IsValid())
            continue;
        packet.Reset();
        packet.Pack_int(2);
        packet.Pack_int(message);
        packet.Pack_string(text);
        connection->SendPacket(&packet);
    }
    return true;
}

TVornTcpServer::TVornTcpServer(std::string name) : TVornTcpBase(std::move(name)) {}

TVornTcpServer::~TVornTcpServer()
{
    TVornTcpServer::CloseSocketServer();
}

clsSocketServer* TVornTcpServer::SocketServer() const
{
    return static_cast<clsSocketServer*>(Socket());
}

void TVornTcpServer::InstallSocketServer(std::unique_ptr<clsSocketServer> server)
{
    clsSocketServer* listening = server.get();
    SetSocket(std::move(server));
    thread_ = std::make_unique<TServerThread>(listening, this);
}

void TVornTcpServer::SetConnected(bool value)
{
    try {
        if (!value) {
            SetConnectedFlag(false);
            if (thread_)
                thread_->StopAll();
            if (Socket())
                Socket()->Disconnect();
            return;
        }
        if (Loading)
            return;
        if (!CreateSocketServer()) {
            SetConnectedFlag(false);
            return;
        }
        TVornTcpBase::SetConnected(true);
        if (Connected() && thread_)
            thread_->Start();
    } catch (...) {
        SetConnectedFlag(false);
    }
}

bool TVornTcpServer::CloseSocketServer()
{
    SetConnectedFlag(false);
    // The threads end before the component lets go of them: a client that goes meanwhile still finds them.
    if (thread_)
        thread_->StopAll();
    thread_.reset();
    TakeSocket().reset();
    return true;
}

bool TVornTcpServer::CreateSocketServer()
{
    CloseSocketServer();
    return false;
}

void TVornTcpServer::Log(const clsString& text)
{
    if (LogFile.empty())
        return;
    constexpr int kWritten = 5;
    // Kinds of lines are few; a flood of new ones is counted under one.
    constexpr std::size_t kKinds = 256;
    const auto now = Ora();
    const std::string whole = text.ToStdString();
    std::string kind = whole.substr(0, whole.find('\t'));
    Lock();
    for (auto each = repeats_.begin(); each != repeats_.end();) {
        if (now - each->second.since < LogInterval) {
            ++each;
            continue;
        }
        if (each->second.counted > 0)
            WriteLog(clsString::FromStdString(each->first + "\t" + std::to_string(each->second.counted) +
                                              " more lines in " + std::to_string(LogInterval.count()) + " ms"));
        each = repeats_.erase(each);
    }
    if (repeats_.size() >= kKinds && !repeats_.contains(kind))
        kind = "(other)";
    auto& repeats = repeats_.try_emplace(kind, clsRepeats{now}).first->second;
    if (repeats.written < kWritten) {
        ++repeats.written;
        WriteLog(text);
    } else {
        ++repeats.counted;
    }
    UnLock();
}

void TVornTcpServer::WriteLog(const clsString& text)
{
    const clsString line = LogTime() + "\t" + text + "\r\n";
    const std::string path = clsString::FromStdString(LogFile).SystemPath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size + static_cast<std::uintmax_t>(line.Length()) > static_cast<std::uintmax_t>(MaxLogBytes))
        std::filesystem::rename(path, path + ".1", error);
    if (std::FILE* file = vornbase::CreaFilePrivato(path) ? std::fopen(path.c_str(), "ab+") : nullptr) {
        std::fwrite(line.Buffer(), 1, static_cast<std::size_t>(line.Length()), file);
        std::fclose(file);
    }
}

bool TVornTcpServer::NotifyClients(std::int32_t message, const clsString& text)
{
    return thread_ && thread_->NotifyClients(message, text);
}

bool TVornTcpServer::PopNewClients()
{
    return thread_ && thread_->PopNewClients();
}

int TVornTcpServer::GetClientsList(vornbase::clsStrings& list) const
{
    return thread_ ? thread_->GetClientsList(list) : 0;
}

clsString TVornTcpServer::StatusMessage(const clsString& peer) const
{
    return thread_ ? thread_->StatusMessage(peer) : clsString();
}

bool TVornTcpServer::Disconnect(const clsString& peer)
{
    Lock();
    try {
        if (thread_) {
            std::vector<clsString> peers;
            if (peer.Compare(clsString("*"), false) == 0) {
                vornbase::clsStrings listed;
                thread_->GetClientsList(listed);
                for (int i = 0; i < listed.Count(); ++i)
                    peers.push_back(listed.GetValueAt(i).FirstToken('+'));
            } else {
                peers.push_back(peer);
            }
            for (const auto& each : peers)
                thread_->Disconnect(each);
        }
    } catch (...) {
        // Disconnecting goes on whatever a single client does.
        vornbase::TracciaEccezione("TVornTcpServer::Disconnect");
    }
    UnLock();
    return true;
}

TVornTcpClient::TVornTcpClient(std::string name) : TVornTcpBase(std::move(name))
{
    SetSocket(std::make_unique<clsSocketClient>(nullptr, -1));
}

TVornTcpClient::~TVornTcpClient()
{
    Packet.ReleaseBuffer();
}

void TVornTcpClient::SendMessageA(const std::string& text)
{
    SendMessageA(clsString::FromStdString(text));
}

clsFerroloServer::clsFerroloServer(TVornTcpServer* owner)
    : clsSocketServer(clsString("127.0.0.1:8080"), -1), owner_(owner)
{
}

bool clsFerroloServer::OnPacket(clsTcpPacket* packet)
{
    if (owner_ == nullptr || packet == nullptr || !owner_->Serving())
        return false;
    try {
        owner_->Prepare(*packet);
    } catch (...) {
        owner_->CountError();
    }
    packet->Rewind();
    // A write waits for the lock alone: queued as a reader, it would be let in with them at each writer's end only to
    // leave again, and the next writer would wait for it.
    bool asked = false;
    bool shared = false;
    try {
        asked = owner_->MayRead(*packet);
        packet->Rewind();
        if (asked) {
            owner_->LockShared();
            shared = owner_->Reads(*packet);
        }
    } catch (...) {
        // A request the owner cannot read runs alone; its evaluation answers and counts the fault.
        vornbase::TracciaEccezione("clsFerroloServer::OnPacket");
    }
    packet->Rewind();
    packet->Shared = shared;
    if (!shared) {
        if (asked)
            owner_->UnLockShared();
        owner_->Lock();
    }
    owner_->CountRead(*packet);
    bool answered = false;
    try {
        answered = owner_->EvaluatePacket(packet);
    } catch (...) {
        owner_->CountError();
    }
    if (answered)
        owner_->CountWrite(*packet);
    if (shared)
        owner_->UnLockShared();
    else
        owner_->UnLock();
    if (answered)
        owner_->Settle(*packet);
    return answered;
}

void clsFerroloServer::LogReceived(clsTcpPacket& packet)
{
    if (!Logging())
        return;
    if (owner_ == nullptr || owner_->LogsRequest(packet))
        clsSocketServer::LogReceived(packet);
}

void clsFerroloServer::RemoveClient(const clsString& peer)
{
    if (owner_ != nullptr) {
        owner_->Lock();
        owner_->Disconnect(peer);
        owner_->UnLock();
    }
    clsSocketServer::RemoveClient(peer);
}

bool clsFerroloServer::OnClientGone(const clsConnection& connection)
{
    if (connection)
        RemoveClient(connection->GetPeerId());
    return true;
}

std::uint32_t clsFerroloServer::FrameLimit(const clsTcpPacket& packet) const
{
    return owner_ != nullptr && !packet.LoggedIn && owner_->NeedsLogin() ? owner_->MaxFrameBeforeLogin.load() : 0;
}

void clsFerroloServer::OnFrameRefused(clsSocketClient&)
{
    if (owner_ != nullptr)
        owner_->CountError();
}

}  // namespace vsockets
