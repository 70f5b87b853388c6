#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vornbase {

// The library's lock. Recursive for the thread that holds it, yet TryLock refuses that same thread: callers use
// TryLock as a guard against re-entering code that already runs under the lock.
class clsMutex {
public:
    clsMutex() = default;
    clsMutex(const clsMutex&) = delete;
    clsMutex& operator=(const clsMutex&) = delete;
    virtual ~clsMutex();

    // Waits without limit; each Lock needs its Unlock.
    bool Lock();
    // Takes the mutex only when nobody holds it, the calling thread included.
    bool TryLock();
    // Releases one hold of the calling thread; a thread that holds nothing releases nothing.
    bool Unlock();

private:
    std::mutex guard_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

// Holds a clsMutex for the lifetime of a scope.
class clsMutexLock {
public:
    explicit clsMutexLock(clsMutex& mutex) : mutex_(mutex), locked_(mutex.Lock()) {}
    clsMutexLock(const clsMutexLock&) = delete;
    clsMutexLock& operator=(const clsMutexLock&) = delete;
    ~clsMutexLock()
    {
        if (locked_)
            mutex_.Unlock();
    }
    bool Locked() const noexcept { return locked_; }

private:
    clsMutex& mutex_;
    bool locked_;
};

} // namespace vornbase
