#include "screen/VornFerrolo/components/ComponentNotify.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

// A component that writes down what reaches it, in one log shared by the test.
class Ascoltatore : public TNotifyComponent {
public:
    Ascoltatore(std::string name, std::vector<std::string>& log) : TNotifyComponent(std::move(name)), log_(log) {}
    std::function<void(const clsNotifyMessage&)> Reazione;
    // Listens to the source through the property, as the property setters do.
    void Ascolta(const std::string& property, TNotifyComponent& source, std::uint32_t mask = kTuttiINotifiche)
    {
        source.Notifier().AddClient(this, mask);
        Notifier().AddSource(property, &source);
    }

protected:
    void NotifyMe(const clsNotifyMessage& message) override
    {
        log_.push_back(Name + ":" + std::to_string(message.Kind));
        TNotifyComponent::NotifyMe(message);
        if (Reazione)
            Reazione(message);
    }

private:
    std::vector<std::string>& log_;
};

class ComponentNotifyTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    TNotifyComponent fonte{"fonte"};
    std::unique_ptr<Ascoltatore> Nuovo(const std::string& name)
    {
        return std::make_unique<Ascoltatore>(name, log);
    }
};

TEST_F(ComponentNotifyTest, ClientsReceiveInTheOrderTheyRegisteredAndOneAddedMeanwhileWaits)
{
    auto a = Nuovo("a");
    auto b = Nuovo("b");
    auto tardi = Nuovo("tardi");
    a->Ascolta("Archive", fonte);
    b->Ascolta("Archive", fonte);
    a->Reazione = [&](const clsNotifyMessage&) { tardi->Ascolta("Archive", fonte); };
    fonte.Notifier().NotifyKind(nmDataChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"a:16", "b:16"}));
    log.clear();
    a->Reazione = nullptr;
    fonte.Notifier().NotifyKind(nmDataChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"a:16", "b:16", "tardi:16"}));
}

TEST_F(ComponentNotifyTest, MasksStatesAndTheEnabledFlagDecideWhoReceives)
{
    auto soloConnessi = Nuovo("connessi");
    auto caricando = Nuovo("caricando");
    auto senzaNome1 = Nuovo("");
    auto senzaNome2 = Nuovo("");
    soloConnessi->Ascolta("p", fonte, nmConnected);
    caricando->Ascolta("p", fonte);
    senzaNome1->Ascolta("p", fonte);
    senzaNome2->Ascolta("p", fonte);
    caricando->Loading = true;
    fonte.Notifier().NotifyKind(nmReloaded);
    // Two listeners named "" both receive; a mask without the kind and a loading control get nothing.
    EXPECT_EQ(log, (std::vector<std::string>{":4", ":4"}));
    log.clear();
    fonte.Notifier().NotifyKind(nmConnected);
    EXPECT_EQ(log, (std::vector<std::string>{"connessi:2", ":2", ":2"}));
    log.clear();
    fonte.Notifier().NotifyEnabled = false;
    fonte.Notifier().NotifyKind(nmConnected);
    EXPECT_TRUE(log.empty());
    // A direct send still goes, as forgetting the sources needs.
    fonte.Notifier().SendKindTo(senzaNome1.get(), nmRefresh);
    EXPECT_EQ(log, (std::vector<std::string>{":1024"}));
}

TEST_F(ComponentNotifyTest, SendsThroughABusyHubAndToABusyReceiverAreDropped)
{
    auto a = Nuovo("a");
    auto b = Nuovo("b");
    a->Ascolta("p", fonte);
    b->Ascolta("p", fonte);
    // a's reaction sends again through the hub that is delivering: nobody gets the echo.
    a->Reazione = [&](const clsNotifyMessage& m) {
        if (m.Kind == nmCursorChanged)
            fonte.Notifier().NotifyKind(nmCursorChanged);
    };
    fonte.Notifier().NotifyKind(nmCursorChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"a:64", "b:64"}));
    log.clear();
    // b muted its own hub for bulk work: what reaches it meanwhile is dropped.
    EXPECT_TRUE(b->Notifier().Enter());
    fonte.Notifier().NotifyKind(nmDataChanged);
    EXPECT_TRUE(b->Notifier().Leave());
    EXPECT_EQ(log, (std::vector<std::string>{"a:16"}));
    // An exception of one receiver is dropped; the next still receives and the hub is idle again.
    log.clear();
    a->Reazione = [](const clsNotifyMessage&) { throw std::runtime_error("guasto"); };
    fonte.Notifier().NotifyKind(nmRowAdded);
    EXPECT_EQ(log, (std::vector<std::string>{"a:256", "b:256"}));
    EXPECT_TRUE(fonte.Notifier().IsIdle());
}

TEST_F(ComponentNotifyTest, ADestroyedListenerLeavesBothSourcesAndADestroyedSourceLeavesItsListeners)
{
    auto dati = std::make_unique<TNotifyComponent>("dati");
    auto maestro = std::make_unique<TNotifyComponent>("maestro");
    auto figlio = Nuovo("figlio");
    figlio->Ascolta("Archive", *dati);
    figlio->Ascolta("MasterSource", *maestro);
    ASSERT_EQ(dati->Notifier().ClientCount(), 1);
    ASSERT_EQ(maestro->Notifier().ClientCount(), 1);
    // Muted while it goes: the destroying notice and the removals still go out.
    figlio->Notifier().NotifyEnabled = false;
    figlio.reset();
    EXPECT_EQ(dati->Notifier().ClientCount(), 0);
    EXPECT_EQ(maestro->Notifier().ClientCount(), 0);
    dati->Notifier().NotifyKind(nmDataChanged);
    EXPECT_TRUE(log.empty());

    auto lettore = Nuovo("lettore");
    lettore->Ascolta("Archive", *dati);
    ASSERT_EQ(lettore->Notifier().Source("Archive"), dati.get());
    dati.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"lettore:8"}));
    EXPECT_EQ(lettore->Notifier().Source("Archive"), nullptr);
    EXPECT_EQ(lettore->Notifier().SourceCount(), 0);
}

TEST_F(ComponentNotifyTest, ARenamedListenerIsRemovedAndAListenerRegistersOnce)
{
    auto a = Nuovo("a");
    a->Ascolta("p", fonte);
    a->Ascolta("p", fonte);
    EXPECT_EQ(fonte.Notifier().ClientCount(), 1);
    a->Name = "rinominato";
    fonte.Notifier().RemoveClient(a.get());
    EXPECT_EQ(fonte.Notifier().ClientCount(), 0);
    fonte.Notifier().NotifyKind(nmDataChanged);
    EXPECT_TRUE(log.empty());
}

TEST(NodeIdTest, ValuesCompareByAllThreeNumbers)
{
    EXPECT_NE((clsNodeId{0, 5, 0}), (clsNodeId{0, 5, 1}));
    EXPECT_EQ(clsNodeId{}, (clsNodeId{0, 0, 0}));
    EXPECT_EQ((clsNodeId{-1, -1, 0}), (clsNodeId{-1, -1, 0}));
}

}  // namespace
}  // namespace ferrolo
