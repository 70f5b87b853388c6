#pragma once

#include "engine/VornBase/clsString.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

namespace vornbase {

class clsCStrings;
class clsMutex;

// Milliseconds since the process started.
std::int64_t GetTicks();

// A named stopwatch that sums the milliseconds of several runs. With a report file it appends its figures there
// when it is destroyed.
class clsTimer {
public:
    clsTimer(const clsString& name, bool startNow, const clsString& reportFile = clsString());
    clsTimer(const clsTimer&) = delete;
    clsTimer& operator=(const clsTimer&) = delete;
    virtual ~clsTimer();

    void Start();
    std::int64_t GetElapsed() const;
    // Adds the time since the last start to the total, without restarting.
    std::int64_t AddElapsed();
    std::int64_t GetTotal() const;
    std::int64_t GetCount() const noexcept { return count_; }
    // Returns the total so far, then starts again from zero with one run counted.
    std::int64_t Lap();
    clsString Report() const;
    void WriteReport(const clsString& fileName = clsString());
    clsString RateText(std::int64_t items, const clsString& unit) const;

protected:
    // The clock every figure is read from; tests replace it.
    virtual std::int64_t CurrentTicks() const;

private:
    clsString name_;
    clsString reportFile_;
    std::int64_t startTicks_ = 0;
    std::int64_t total_ = 0;
    std::int64_t count_ = 0;
};

// A sink for diagnostic lines that any thread may call. Writing directly, each call goes to the stream at once;
// collecting, the lines wait in memory until Flush.
class clsTSafeOutput {
public:
    clsTSafeOutput(bool direct, std::ostream& stream);
    clsTSafeOutput(const clsTSafeOutput&) = delete;
    clsTSafeOutput& operator=(const clsTSafeOutput&) = delete;
    virtual ~clsTSafeOutput();

    clsTSafeOutput& Print(const clsString& text, bool endLine = true);
    // Never waits: when another thread holds the sink nothing happens.
    void Flush();
    // From now on the lines wait in memory until Redirect.
    void Hold();
    // The bytes the waiting lines may fill: the first lines are kept, the later ones counted, and a last line says
    // how many were dropped.
    static constexpr std::size_t kMassimoInAttesa = 64 * 1024;
    // The lines waiting and every later one go straight to the stream, which the sink keeps from now on.
    void Redirect(std::unique_ptr<std::ostream> stream);

    // The process-wide sink, writing directly to the standard output.
    static clsTSafeOutput& Shared();

private:
    // Writes the lines waiting and forgets them; called holding the lock.
    void WriteLines();

    std::unique_ptr<clsCStrings> lines_;
    std::size_t heldBytes_ = 0;
    std::size_t droppedLines_ = 0;
    bool full_ = false;
    bool lineOpen_ = false;
    bool direct_;
    std::ostream* stream_;
    std::unique_ptr<std::ostream> owned_;
    std::unique_ptr<clsMutex> mutex_;
};

} // namespace vornbase
