#pragma once
// A label counting seconds once a second between two limits, shown as minutes and seconds; clocks in a chain hand
// the turn over as the faces of a game clock do.
#include "screen/controls/VornLabel.h"

namespace vcl {
class TTimer;
}

namespace condavero {

class TVornClock : public TVornLabel {
public:
    explicit TVornClock(QWidget* parent);

    int Min = 0;
    int Max = 300;
    int Step = 1;
    int GetValue() const { return value_; }
    // Shows the value as "mm:ss".
    void SetValue(int value);
    bool Started() const { return started_; }
    // Starts or stops this clock and does the opposite to the linked one.
    void SetStarted(bool started);
    TVornClock* GetLinkedClock() const { return linked_; }
    // Refuses, with a message, a link that would close a circle.
    void SetLinkedClock(TVornClock* clock);
    // The one-second timer that ticks the clock.
    vcl::TTimer& Timer() { return *timer_; }

    // Counts one step while started; a stopped clock ticks its linked one instead.
    void Tick();
    // Adds the bonus to a running clock and hands the turn over.
    void Switch(int bonus);
    // Stops this clock alone.
    void Stop();
    void Set(int value, bool passOn, int firstLimit, int secondLimit, int step);

    vcl::TNotifyEvent OnStart;
    vcl::TNotifyEvent OnStop;
    vcl::TNotifyEvent OnTick;
    vcl::TNotifyEvent OnTickToMin;
    vcl::TNotifyEvent OnTickToMax;

private:
    void Fire(const vcl::TNotifyEvent& event);

    vcl::TTimer* timer_;
    int value_ = -1;
    bool started_ = false;
    TVornClock* linked_ = nullptr;
};

}  // namespace condavero
