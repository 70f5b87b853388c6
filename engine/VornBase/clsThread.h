#pragma once

#include "engine/VornBase/clsMutex.h"
#include "engine/VornBase/clsString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace vornbase {

class clsCStrings;

// An object of type T created on first use and guarded by its own mutex.
template <class T>
class clsProtected {
public:
    clsProtected() = default;
    clsProtected(const clsProtected&) = delete;
    clsProtected& operator=(const clsProtected&) = delete;
    virtual ~clsProtected() = default;

protected:
    std::unique_ptr<T> items_;
    clsMutex mutex_;
};

// A list of texts used as a queue between threads.
class clsProtectedStrings : public clsProtected<clsCStrings> {
public:
    clsProtectedStrings();
    ~clsProtectedStrings() override;

    // Returns the new text's index, -1 when the lock cannot be had.
    int Add(const clsString& text);
    // Removes and returns the first text; empty when there is none.
    clsString TakeFirst();
    void Clear();
};

// A worker thread with a name and two text queues. A subclass supplies Execute and returns from it when
// ShouldStop becomes true. Stopping is a request: the worker is never cancelled, and the thread is joined by
// Join, by the next Start or by the destructor, so a worker never outlives its object. A subclass whose Execute
// uses the subclass's own members must call RequestStop and Join in its own destructor, before those members go.
class clsThread {
public:
    explicit clsThread(const clsString& name);
    clsThread(const clsThread&) = delete;
    clsThread& operator=(const clsThread&) = delete;
    virtual ~clsThread();

    virtual bool Start();
    virtual bool Suspend();
    // Marks the thread stopped and asks the worker to end; does not wait. The worker thread is kept for a later
    // join whatever detach says, since a detached worker could outlive its object.
    virtual bool Stop(bool detach);
    // True when the wait failed; false when the worker ended or was not running.
    virtual bool Join();
    virtual bool IsRunning() const;
    virtual bool ShouldStop() const;
    virtual bool RequestStop();
    virtual int GetState() const;
    virtual bool PutInput(const clsString& text);
    virtual bool PutOutput(const clsString& text, bool framed);
    virtual clsString GetInput();
    virtual clsString GetOutput();
    virtual bool ClearQueues();
    virtual void OnTerminate();
    virtual bool Terminate();

    const clsString& GetName() const noexcept { return name_; }

protected:
    virtual void Execute() = 0;

private:
    static void WorkerRoutine(clsThread* thread);
    bool MarkersHold() const noexcept;
    void JoinFinishedWorker();

    // Both words hold fixed values from construction until destruction begins; the worker trusts the object
    // only while they do.
    std::atomic<std::uint32_t> marker1_;
    std::atomic<std::uint32_t> marker2_;
    clsString name_;
    std::thread worker_;
    std::atomic<bool> stopRequested_{false};
    clsMutex startLock_;
    std::atomic<int> state_{0};
    clsProtectedStrings input_;
    clsProtectedStrings output_;
};

} // namespace vornbase
