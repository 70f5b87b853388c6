#pragma once
// The engine components' notification hub: a sender's hub holds its listeners (clients), a listener's hub the
// components it listens to (sources). One change travels down a chain of components as one synchronous sequence of
// calls; a hub busy delivering drops further sends, and a component whose own hub is busy drops what reaches it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {

class TNotifyComponent;

// One kind bit each, so that a client's mask selects kinds.
enum enmNotifyMessage : std::uint32_t {
    nmDisconnected = 0x0001,
    nmConnected = 0x0002,
    nmReloaded = 0x0004,
    nmDestroying = 0x0008,
    nmDataChanged = 0x0010,
    nmCursorWillChange = 0x0020,
    nmCursorChanged = 0x0040,
    nmArrayIndexChanged = 0x0080,
    nmRowAdded = 0x0100,
    nmStructureChanged = 0x0200,
    nmRefresh = 0x0400,
    nmRemoveClient = 0x0800,
};

constexpr std::uint32_t kTuttiINotifiche = 0xFFFF;

// One notification, for the length of one broadcast. A receiver that passes it on leaves Sender as it is.
struct clsNotifyMessage {
    TNotifyComponent* Sender = nullptr;
    enmNotifyMessage Kind = nmRefresh;
    int QueryId = 0;
    int Row = 0;
};

// How the engine's trees name a node.
struct clsNodeId {
    int Kind = 0;
    int Id = 0;
    int SubId = 0;
    friend bool operator==(const clsNodeId&, const clsNodeId&) = default;
};

class clsComponentNotify {
public:
    // One registered receiver. It is held by identity: two listeners of the same name both receive, a renamed one
    // can still be removed, and one destroyed is never called.
    struct clsClient {
        TNotifyComponent* Control = nullptr;
        std::weak_ptr<const int> Alive;
        std::string Name;
        std::uint32_t Mask = kTuttiINotifiche;
    };

    explicit clsComponentNotify(TNotifyComponent* owner) : Owner(owner) {}
    // Tells the clients that the owner is going away and the sources to forget it, also while NotifyEnabled is false.
    ~clsComponentNotify();
    clsComponentNotify(const clsComponentNotify&) = delete;
    clsComponentNotify& operator=(const clsComponentNotify&) = delete;

    // A control registered already keeps its first registration.
    void AddClient(TNotifyComponent* control, std::uint32_t mask = kTuttiINotifiche);
    void RemoveClient(const TNotifyComponent* control);
    // The owner listens to the source through that property: another source replaces the entry, null removes it.
    void AddSource(const std::string& property, TNotifyComponent* source);
    // Removes every entry that names the source.
    void ForgetSource(const TNotifyComponent* source);
    TNotifyComponent* Source(const std::string& property) const;

    // The broadcast, to the clients in the order they registered; those added meanwhile are not visited.
    void Notify(const clsNotifyMessage& message);
    void NotifyKind(enmNotifyMessage kind);
    // One message to one control, unless this hub is busy; an exception of the receiver is dropped.
    void SendTo(TNotifyComponent* control, const clsNotifyMessage& message);
    void SendKindTo(TNotifyComponent* control, enmNotifyMessage kind);
    // True when the hub was idle before / is idle after.
    bool Enter() { return busyCount_++ == 0; }
    bool Leave() { return --busyCount_ == 0; }
    bool IsIdle() const { return busyCount_ == 0; }
    int BusyCount() const { return busyCount_; }
    void NotifyDestroying();
    // Tells each source to forget the owner, then forgets it.
    void ForgetSources();
    int ClientCount() const;
    int SourceCount() const { return static_cast<int>(sources_.size()); }

    TNotifyComponent* const Owner;
    bool NotifyEnabled = true;
    // Never read by the hub: receivers may ignore notifications while it is false.
    bool UpdatesEnabled = true;

private:
    struct Fonte {
        std::string Property;
        TNotifyComponent* Component;
        std::weak_ptr<const int> Alive;
    };
    void Broadcast(const clsNotifyMessage& message);
    clsNotifyMessage Messaggio(enmNotifyMessage kind) const { return {Owner, kind, 0, 0}; }

    int busyCount_ = 0;
    // A removed client leaves an empty place, so that a broadcast under way keeps its positions.
    std::vector<std::optional<clsClient>> clients_;
    std::vector<Fonte> sources_;
};

// What every owner of a hub is: a name, the loading and destroying states, its hub, and the receiving side.
class TNotifyComponent {
public:
    explicit TNotifyComponent(std::string name = std::string()) : Name(std::move(name)) {}
    virtual ~TNotifyComponent();
    TNotifyComponent(const TNotifyComponent&) = delete;
    TNotifyComponent& operator=(const TNotifyComponent&) = delete;

    clsComponentNotify& Notifier() { return *hub_; }
    const clsComponentNotify& Notifier() const { return *hub_; }
    // A token alive as long as the component: hubs hold it weakly.
    std::weak_ptr<const int> AliveToken() const { return alive_; }
    bool Destroying() const { return destroying_; }
    // Drops the message while the component's own hub is busy; else NotifyMe.
    void DispatchNotify(const clsNotifyMessage& message);

    std::string Name;
    // Set while the component is being built from a saved form: it receives nothing meanwhile.
    bool Loading = false;

protected:
    // nmRemoveClient removes the sender from the clients, nmDestroying from the sources; descendants add their own
    // handling and call this one.
    virtual void NotifyMe(const clsNotifyMessage& message);
    // A descendant's destructor marks the component as going before it disconnects, so that it sends nothing.
    void MarkDestroying() { destroying_ = true; }

private:
    bool destroying_ = false;
    // Declared before the hub: the hub goes first, while the token still says the component is alive.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::unique_ptr<clsComponentNotify> hub_ = std::make_unique<clsComponentNotify>(this);
};

// A property naming another component: registered with its hub, recorded among the owner's sources, and none once that
// component is gone.
template <class T> class clsRiferimento {
public:
    T* Get() const { return vivo_.expired() ? nullptr : punta_; }
    // The old component forgets the owner, the new one tells it the kinds of the mask; false when unchanged.
    bool Lega(TNotifyComponent& owner, const std::string& property, T* nuovo, std::uint32_t mask = kTuttiINotifiche)
    {
        T* vecchio = Get();
        if (nuovo == vecchio)
            return false;
        if (vecchio != nullptr)
            vecchio->Notifier().RemoveClient(&owner);
        punta_ = nuovo;
        vivo_ = nuovo != nullptr ? nuovo->AliveToken() : std::weak_ptr<const int>();
        if (nuovo != nullptr)
            nuovo->Notifier().AddClient(&owner, mask);
        owner.Notifier().AddSource(property, nuovo);
        return true;
    }
    // True when the component that goes was this one, which is then forgotten.
    bool Dimentica(const TNotifyComponent* component)
    {
        if (component == nullptr || component != punta_)
            return false;
        punta_ = nullptr;
        vivo_.reset();
        return true;
    }

private:
    T* punta_ = nullptr;
    std::weak_ptr<const int> vivo_;
};

}  // namespace ferrolo
