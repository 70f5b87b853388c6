/*
 * Counts seconds in a label, driven by a one-second timer, and reports starts, stops, ticks and
 * reached limits through events. Clocks can be linked into a chain: starting or stopping one gives
 * its linked clock the opposite state, and so on down the links. A tick advances the first running
 * clock it finds along the chain. Those walks end because SetLinkedClock refuses circles.
 */
#include "screen/controls/VornClock.h"

#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Dialogs.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>

namespace condavero {

TVornClock::TVornClock(QWidget* parent) : TVornLabel(parent), timer_(new vcl::TTimer(this))
{
    timer_->SetInterval(1000);
    timer_->OnTimer = [this](QObject*) { Tick(); };
    SetValue(300);
}

void TVornClock::Fire(const vcl::TNotifyEvent& event)
{
    if (event)
        event(this);
}

void TVornClock::SetValue(int value)
{
    if (value == value_)
        return;
    value_ = value;
    const int minutes = value / 60;
    const int seconds = value - minutes * 60;
    SetCaption(QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0')));
}

void TVornClock::SetStarted(bool started)
{
    // Set before the event, so a handler already sees the new state; the linked clock turns only
    // after the handler returns.
    started_ = started;
    Fire(started ? OnStart : OnStop);
    if (linked_ != nullptr)
        linked_->SetStarted(!started);
}

void TVornClock::Stop()
{
    started_ = false;
    Fire(OnStop);
}

void TVornClock::Switch(int bonus)
{
    // The bonus goes in before the turn is handed over, while started_ still marks the running
    // clock: 100 with a bonus of 5 stops at 105.
    if (bonus != 0 && started_)
        SetValue(value_ + bonus);
    SetStarted(!started_);
}

void TVornClock::Tick()
{
    // A chain is walked clock by clock; a circle cannot be linked, so the walk ends.
    TVornClock* clock = this;
    while (clock != nullptr && !clock->started_)
        clock = clock->linked_;
    if (clock == nullptr)
        return;
    const int next = clock->value_ + clock->Step;
    // A limit holds only if its event has a handler; otherwise the count runs on past it. The
    // lower limit is met at Min itself, the upper one only beyond Max: with Max 300 and Step 1,
    // 299 ticks normally to 300 and the next tick reports the limit.
    if (next <= clock->Min && clock->OnTickToMin) {
        clock->SetValue(clock->Min);
        clock->Fire(clock->OnTickToMin);
    } else if (next > clock->Max && clock->OnTickToMax) {
        clock->SetValue(clock->Max);
        clock->Fire(clock->OnTickToMax);
    } else {
        clock->SetValue(next);
        clock->Fire(clock->OnTick);
    }
}

void TVornClock::Set(int value, bool passOn, int firstLimit, int secondLimit, int step)
{
    try {
        // Max is never below the value: Set(300, false, 0, 0, -1) gives Max 300 and Min 0, a
        // countdown.
        Max = std::max(value, firstLimit);
        Min = std::min(firstLimit, secondLimit);
        SetValue(value);
        Step = step;
        if (linked_ != nullptr && passOn)
            linked_->Set(value_, Max != 0, Min, Step, -1);
    } catch (const std::exception&) {
        // Dropped: the clock keeps what it took.
        vornbase::TracciaEccezione("TVornClock::Set");
    }
}

void TVornClock::SetLinkedClock(TVornClock* clock)
{
    if (clock == linked_)
        return;
    // A null clock skips the walk and simply unlinks.
    for (TVornClock* next = clock; next != nullptr; next = next->linked_) {
        if (next == this || next->linked_ == next) {
            vcl::ShowMessage(QStringLiteral("Circular links are not allowed"));
            return;
        }
    }
    linked_ = clock;
}

}  // namespace condavero
