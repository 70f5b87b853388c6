/*
 * Delivers notifications between components and keeps both ends of each link in step. A message
 * goes from Notify through Broadcast and SendTo to the receiver's DispatchNotify, which hands it
 * to NotifyMe. The busy count taken in SendTo ends cycles: if A notifies B and B answers A, A's
 * hub is still busy and the answer is dropped. Liveness tokens guard the stored raw pointers.
 */
#include "screen/VornFerrolo/components/ComponentNotify.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>

namespace ferrolo {

namespace {

bool Ricevente(const TNotifyComponent* control, const std::weak_ptr<const int>& alive)
{
    // The token is tested before the pointer is followed: once it has expired, the calls after it
    // would read a destroyed component.
    return control != nullptr && !alive.expired() && !control->Destroying() && !control->Loading;
}

}  // namespace

clsComponentNotify::~clsComponentNotify()
{
    try {
        // Broadcast is called directly because Notify would stay silent with NotifyEnabled false.
        // The owner's descendant part is already destroyed here, so receivers should use Sender
        // only as an address to compare.
        Broadcast(Messaggio(nmDestroying));
        ForgetSources();
    } catch (...) {
        // A destructor raises nothing: what a receiver raised is dropped.
        vornbase::TracciaEccezione("clsComponentNotify::~clsComponentNotify");
    }
}

void clsComponentNotify::AddClient(TNotifyComponent* control, std::uint32_t mask)
{
    if (control == nullptr)
        return;
    for (const auto& client : clients_)
        if (client && client->Control == control && !client->Alive.expired())
            return;
    clients_.push_back(clsClient{control, control->AliveToken(), control->Name, mask});
}

void clsComponentNotify::RemoveClient(const TNotifyComponent* control)
{
    if (control == nullptr)
        return;
    for (auto& client : clients_)
        if (client && client->Control == control)
            client.reset();
    // Places left empty at the end serve no broadcast under way.
    while (!clients_.empty() && !clients_.back() && IsIdle())
        clients_.pop_back();
}

void clsComponentNotify::AddSource(const std::string& property, TNotifyComponent* source)
{
    const auto trovata = std::find_if(sources_.begin(), sources_.end(),
                                      [&property](const Fonte& f) { return f.Property == property; });
    if (source == nullptr) {
        if (trovata != sources_.end())
            sources_.erase(trovata);
        return;
    }
    if (trovata != sources_.end())
        *trovata = {property, source, source->AliveToken()};
    else
        sources_.push_back({property, source, source->AliveToken()});
}

void clsComponentNotify::ForgetSource(const TNotifyComponent* source)
{
    // Compares addresses only, so it also works for a source that is being destroyed.
    std::erase_if(sources_, [source](const Fonte& f) { return f.Component == source; });
}

TNotifyComponent* clsComponentNotify::Source(const std::string& property) const
{
    for (const Fonte& f : sources_)
        if (f.Property == property && !f.Alive.expired())
            return f.Component;
    return nullptr;
}

void clsComponentNotify::Notify(const clsNotifyMessage& message)
{
    if (NotifyEnabled)
        Broadcast(message);
}

void clsComponentNotify::NotifyKind(enmNotifyMessage kind)
{
    Notify(Messaggio(kind));
}

void clsComponentNotify::Broadcast(const clsNotifyMessage& message)
{
    // The count is fixed before the first delivery, which leaves out clients added by a receiver;
    // the second bound covers a list that has shrunk.
    const std::size_t quanti = clients_.size();
    for (std::size_t i = 0; i < quanti && i < clients_.size(); ++i) {
        if (!clients_[i])
            continue;
        // A copy, because a receiver may empty this place or make the vector reallocate while it
        // runs.
        const clsClient client = *clients_[i];
        // A client with mask 0x0006 gets nmConnected and nmReloaded, but 0x0006 & nmDataChanged
        // (0x0010) is 0, so that kind is skipped.
        if (!Ricevente(client.Control, client.Alive) || (client.Mask & message.Kind) == 0)
            continue;
        SendTo(client.Control, message);
    }
}

void clsComponentNotify::SendTo(TNotifyComponent* control, const clsNotifyMessage& message)
{
    // Enter counts even when the hub is busy, so Leave must run on every exit, the early return
    // included; the guard's destructor sees to that.
    const bool idle = Enter();
    struct Esci {
        clsComponentNotify& hub;
        ~Esci() { hub.Leave(); }
    } esci{*this};
    if (!idle || control == nullptr || control->Destroying() || control->Loading)
        return;
    try {
        control->DispatchNotify(message);
    } catch (...) {
        // The sender does not learn of a receiver's failure; the other clients still receive.
        vornbase::TracciaEccezione("clsComponentNotify::SendTo");
    }
}

void clsComponentNotify::SendKindTo(TNotifyComponent* control, enmNotifyMessage kind)
{
    SendTo(control, Messaggio(kind));
}

void clsComponentNotify::NotifyDestroying()
{
    NotifyKind(nmDestroying);
}

void clsComponentNotify::ForgetSources()
{
    while (!sources_.empty()) {
        const Fonte fonte = sources_.front();
        // The entry is copied and erased before the send, as the receiver may change sources_;
        // each pass shortens the list, so the loop ends.
        sources_.erase(sources_.begin());
        if (!fonte.Alive.expired())
            SendKindTo(fonte.Component, nmRemoveClient);
    }
}

int clsComponentNotify::ClientCount() const
{
    // Counts filled places: a client destroyed without being removed is still included.
    return static_cast<int>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return c.has_value(); }));
}

TNotifyComponent::~TNotifyComponent()
{
    // Set before the members go: the hub is destroyed next and its messages can provoke replies,
    // which other hubs now withhold.
    destroying_ = true;
}

void TNotifyComponent::DispatchNotify(const clsNotifyMessage& message)
{
    // NotifyMe thus starts with an idle hub and can pass the message on to its own clients.
    if (hub_->IsIdle())
        NotifyMe(message);
}

void TNotifyComponent::NotifyMe(const clsNotifyMessage& message)
{
    if (message.Kind == nmRemoveClient)
        hub_->RemoveClient(message.Sender);
    else if (message.Kind == nmDestroying)
        hub_->ForgetSource(message.Sender);
}

}  // namespace ferrolo
