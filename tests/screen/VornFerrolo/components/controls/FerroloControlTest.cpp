/*
 * Checks how a control connects and how it treats notices from a source. Controls are chained
 * through their notifiers, and a recording subclass at the end shows what got through. The
 * connection decides it: a disconnected control holds data notices back, a connected one passes
 * them on.
 */
#include "screen/VornFerrolo/components/controls/FerroloControl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ferrolo {
namespace {

// A control that records what reaches it and what it is told to do.
class Registratore : public TFerroloControl {
public:
    using TFerroloControl::TFerroloControl;
    // When false, Reload fails without calling the base, which simulates a source that cannot be
    // opened.
    bool Riesce = true;
    int Cursori = 0;
    std::vector<std::pair<std::uint32_t, TNotifyComponent*>> Ricevuti;

    bool Reload(bool connect) override { return Riesce && TFerroloControl::Reload(connect); }
    void CursorChanged(const clsNotifyMessage*) override { ++Cursori; }
    bool NotifyMe(const clsNotifyMessage* message) override
    {
        // Noted before the base handles it, so notices that the base ignores are recorded too.
        if (message != nullptr)
            Ricevuti.emplace_back(message->Kind, message->Sender);
        return TFerroloControl::NotifyMe(message);
    }
};

TEST(FerroloControlTest, ANewControlStartsAsDocumented)
{
    TFerroloControl c(nullptr);
    EXPECT_EQ(c.width(), 32);
    EXPECT_EQ(c.height(), 32);
    EXPECT_FALSE(c.GetConnected());
    EXPECT_TRUE(c.GetAutoConnect());
    EXPECT_TRUE(c.GetNotifyEnabled());
    EXPECT_FALSE(c.GetReadOnly());
    EXPECT_EQ(c.Color(), vcl::clWindow);
    EXPECT_FALSE(c.NotifyMe(nullptr));
}

// Setting the state it already has is silent. A failed attempt to connect is announced once as
// nmDisconnected, the successful one as nmConnected, and repeating that adds nothing, so the
// handler runs twice in all.
TEST(FerroloControlTest, ConnectingAnnouncesTheNewStateOnlyWhenItChanges)
{
    Registratore c(nullptr);
    Registratore ascolta(nullptr);
    c.Notifier().AddClient(&ascolta);
    int eventi = 0;
    c.OnConnectedChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, &c);
        ++eventi;
    };
    c.SetConnected(false);
    EXPECT_EQ(eventi, 0);
    EXPECT_TRUE(ascolta.Ricevuti.empty());

    c.Riesce = false;
    c.SetConnected(true);
    EXPECT_FALSE(c.GetConnected());
    EXPECT_EQ(eventi, 1);
    ASSERT_EQ(ascolta.Ricevuti.size(), 1u);
    EXPECT_EQ(ascolta.Ricevuti[0].first, nmDisconnected);

    c.Riesce = true;
    c.SetConnected(true);
    EXPECT_TRUE(c.GetConnected());
    EXPECT_EQ(ascolta.Ricevuti.back().first, nmConnected);
    EXPECT_EQ(ascolta.Ricevuti.back().second, &c);
    c.SetConnected(true);
    EXPECT_EQ(eventi, 2);

    c.Loading = true;
    // The qualified call goes straight to the base version. While Loading is set it refuses, and
    // the existing connection is kept.
    EXPECT_FALSE(c.TFerroloControl::Reload(true));
    EXPECT_TRUE(c.GetConnected());
    c.Loading = false;
}

TEST(FerroloControlTest, ADisconnectedControlIgnoresDataAndPassesNothingOn)
{
    Registratore fonte(nullptr);
    Registratore c(nullptr);
    Registratore ascolta(nullptr);
    fonte.Notifier().AddClient(&c);
    c.Notifier().AddClient(&ascolta);
    for (const enmNotifyMessage tipo : {nmDataChanged, nmCursorWillChange, nmCursorChanged, nmArrayIndexChanged})
        fonte.Notifier().NotifyKind(tipo);
    EXPECT_EQ(c.Cursori, 0);
    EXPECT_TRUE(ascolta.Ricevuti.empty());

    // Without AutoConnect, the source's nmConnected still reaches CursorChanged, but the control
    // neither connects nor tells its own clients.
    c.SetAutoConnect(false);
    fonte.Notifier().NotifyKind(nmConnected);
    EXPECT_EQ(c.Cursori, 1);
    EXPECT_FALSE(c.GetConnected());
    EXPECT_TRUE(ascolta.Ricevuti.empty());

    c.SetAutoConnect(true);
    fonte.Notifier().NotifyKind(nmConnected);
    EXPECT_TRUE(c.GetConnected());
    ASSERT_EQ(ascolta.Ricevuti.size(), 1u);
    EXPECT_EQ(ascolta.Ricevuti[0].first, nmConnected);
    EXPECT_EQ(ascolta.Ricevuti[0].second, &c) << "the control's own notice, not the source's";

    fonte.Notifier().NotifyKind(nmCursorChanged);
    EXPECT_EQ(c.Cursori, 2);
    EXPECT_EQ(ascolta.Ricevuti.back().first, nmCursorChanged);
    // The sender tells the two cases apart: a change of the control's own state carries the
    // control, a forwarded notice keeps its original source.
    EXPECT_EQ(ascolta.Ricevuti.back().second, &fonte) << "passed on as it came";
}

}  // namespace
}  // namespace ferrolo
