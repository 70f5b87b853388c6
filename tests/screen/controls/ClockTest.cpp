/*
 * Checks a clock control that counts seconds by a step, raises events at its limits and can pass
 * the running turn to a linked clock. The helper stops a clock's own timer so that tests call Tick
 * by hand, and writes the events into one shared list with the clock's name, which makes their
 * order across two clocks visible.
 */
#include "screen/controls/VornClock.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QStringList>
#include <QTest>

using condavero::TVornClock;

namespace {

class ClockTest : public ::testing::Test {
protected:
    // A clock whose timer is stopped: the test ticks it.
    TVornClock* Clock(const QString& name)
    {
        auto* clock = new TVornClock(&Form);
        clock->SetName(name);
        // A live timer could add a tick between two checks and change the counts.
        clock->Timer().SetEnabled(false);
        // One handler serves four events. It captures the address of the event it was stored in
        // and compares it to find the name to log. OnTickToMax is left out, so a test that needs
        // that limit sets it itself.
        for (auto* event : {&clock->OnStart, &clock->OnStop, &clock->OnTick, &clock->OnTickToMin})
            *event = [this, name, event, clock](QObject*) {
                const char* what = event == &clock->OnStart ? "start" : event == &clock->OnStop ? "stop"
                                 : event == &clock->OnTick ? "tick" : "min";
                Events << name + ":" + QLatin1String(what);
            };
        return clock;
    }

    vcl::TForm Form;
    QStringList Events;
};

TEST_F(ClockTest, TheValueShowsAsMinutesAndSeconds)
{
    TVornClock* clock = Clock(QStringLiteral("A"));
    EXPECT_EQ(clock->Caption().toStdString(), "05:00");
    // Minutes do not roll over into hours: 3600 seconds show as 60:00. The untouched clock above
    // starts at 300, hence 05:00.
    const std::pair<int, const char*> cases[] = {{125, "02:05"}, {3600, "60:00"}, {0, "00:00"}, {59, "00:59"}};
    for (const auto& [value, text] : cases) {
        clock->SetValue(value);
        EXPECT_EQ(clock->Caption().toStdString(), text) << value;
    }
    // Overwrites the caption to reveal a refresh: the value is already 59, so setting 59 again
    // must leave the \"x\".
    clock->SetCaption(QStringLiteral("x"));
    clock->SetValue(59);
    EXPECT_EQ(clock->Caption().toStdString(), "x") << "the same value again changes nothing";
}

TEST_F(ClockTest, ATickDownToTheMinimumFiresItsEventAlone)
{
    TVornClock* clock = Clock(QStringLiteral("A"));
    clock->SetStarted(true);
    // Counts down from 1, so the very next tick lands on the minimum.
    clock->Step = -1;
    clock->SetValue(1);
    Events.clear();
    clock->Tick();
    EXPECT_EQ(clock->GetValue(), 0);
    // The limit event replaces the ordinary tick event, so no \"A:tick\" comes with it.
    EXPECT_EQ(Events, QStringList{"A:min"});
    // The limit holds only while a handler is there to take it.
    clock->OnTickToMin = nullptr;
    clock->Tick();
    EXPECT_EQ(clock->GetValue(), -1) << "without the limit event the value runs past the limit";
}

TEST_F(ClockTest, AboveTheMaximumTheMaxEventStopsTheCount)
{
    TVornClock* clock = Clock(QStringLiteral("A"));
    int atMax = 0;
    clock->OnTickToMax = [&](QObject*) { ++atMax; };
    clock->SetStarted(true);
    clock->Tick();
    // The clock begins at its maximum of 300. The tick would give 301, so the event fires and the
    // value stays put.
    EXPECT_EQ(clock->GetValue(), 300);
    EXPECT_EQ(atMax, 1);
}

TEST_F(ClockTest, LinkedClocksTakeTurns)
{
    TVornClock* a = Clock(QStringLiteral("A"));
    TVornClock* b = Clock(QStringLiteral("B"));
    a->SetLinkedClock(b);
    a->SetStarted(true);
    // Starting one clock stops the other, and its own start is reported first.
    EXPECT_EQ(Events, (QStringList{"A:start", "B:stop"}));
    EXPECT_TRUE(a->Started());
    EXPECT_FALSE(b->Started());

    a->SetStarted(false);
    EXPECT_TRUE(b->Started());
    b->SetValue(100);
    // Tick is called on the stopped clock, but its linked partner is running, so the second goes
    // there: 100 becomes 101.
    a->Tick();
    EXPECT_EQ(b->GetValue(), 101) << "a stopped clock's ticks count on the linked one";
    EXPECT_EQ(a->GetValue(), 300);

    a->SetStarted(true);
    a->SetValue(100);
    Events.clear();
    // Adds the 5 seconds to the clock that gives up its turn, 100 + 5 = 105, then stops it and
    // starts the linked one.
    a->Switch(5);
    EXPECT_EQ(a->GetValue(), 105);
    EXPECT_FALSE(a->Started());
    EXPECT_TRUE(b->Started());
    EXPECT_EQ(Events, (QStringList{"A:stop", "B:start"}));

    Events.clear();
    // The link runs from a to b only, so stopping b does not start a.
    b->Stop();
    EXPECT_EQ(Events, QStringList{"B:stop"});
}

TEST_F(ClockTest, CircularLinksAreRefusedWithAMessage)
{
    TVornClock* a = Clock(QStringLiteral("A"));
    TVornClock* b = Clock(QStringLiteral("B"));
    a->SetLinkedClock(b);
    QStringList messages;
    // The answer is queued before the call, because the message box opens inside SetLinkedClock.
    // The first attempt closes a ring of two clocks, the second links a clock to itself.
    support::Answer([&](vcl::TModalCall& call) { messages << call.Text; return vcl::IDOK; }, "b to a");
    b->SetLinkedClock(a);
    support::Answer([&](vcl::TModalCall& call) { messages << call.Text; return vcl::IDOK; }, "a to a");
    a->SetLinkedClock(a);
    EXPECT_EQ(messages, (QStringList{"Circular links are not allowed", "Circular links are not allowed"}));
    // A refused link leaves both ends as they were, including the one already set from a to b.
    EXPECT_EQ(b->GetLinkedClock(), nullptr);
    EXPECT_EQ(a->GetLinkedClock(), b);
    a->SetLinkedClock(nullptr);
    EXPECT_EQ(a->GetLinkedClock(), nullptr);
}

TEST_F(ClockTest, SetTakesTheLimitsAndPassesThemOn)
{
    TVornClock* a = Clock(QStringLiteral("A"));
    TVornClock* b = Clock(QStringLiteral("B"));
    a->SetLinkedClock(b);
    // The linked clock gets the same value and step, but its maximum is the value passed, 120, not
    // the 600 of the first clock.
    a->Set(120, true, 600, 30, -1);
    EXPECT_EQ(a->Max, 600);
    EXPECT_EQ(a->Min, 30);
    EXPECT_EQ(a->GetValue(), 120);
    EXPECT_EQ(a->Step, -1);
    EXPECT_EQ(b->GetValue(), 120);
    EXPECT_EQ(b->Max, 120);
    // Here that is the smaller of 30 and -1.
    EXPECT_EQ(b->Min, -1) << "the smaller of the passed minimum and step";
    EXPECT_EQ(b->Step, -1);
}

TEST_F(ClockTest, TheClocksOwnTimerTicksIt)
{
    TVornClock fresh(&Form);
    EXPECT_EQ(fresh.Timer().Interval(), 1000);
    EXPECT_TRUE(fresh.Timer().Enabled());
    TVornClock* clock = Clock(QStringLiteral("A"));
    clock->SetStarted(true);
    // One millisecond in place of a second, so the wait ends quickly. With no OnTickToMax handler
    // the value can run past 300, which is what the wait looks for.
    clock->Timer().SetInterval(1);
    clock->Timer().SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->GetValue() > 300; }));
}

}  // namespace
