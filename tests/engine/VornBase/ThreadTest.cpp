/*
 * Tests clsMutex and clsThread with real threads. Small clsThread subclasses supply the worker
 * body in Execute: one echoes its input queue to its output queue, one throws, one just stays
 * busy. The test thread starts them, uses the queues, and waits with Eventually for what the
 * worker does in its own time. The mutex tests probe from a second thread, because TryLock refuses
 * the holder as well.
 */
#include "engine/VornBase/clsMutex.h"
#include "engine/VornBase/clsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

using vornbase::clsMutex;
using vornbase::clsString;
using vornbase::clsThread;

namespace {

// Waits for a condition with a generous limit, so that a slow machine never fails a test.
bool Eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The probe unlocks on the thread that took the lock, since an Unlock from elsewhere releases
// nothing. The join comes before taken is read, so the result is complete.
bool TryLockFromAnotherThread(clsMutex& mutex)
{
    bool taken = false;
    std::thread other([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    });
    other.join();
    return taken;
}

// Echoes every input text to the output until asked to stop.
class EchoThread final : public clsThread {
public:
    EchoThread() : clsThread(clsString("echo")) {}
    // Stops the worker while runs and terminations still exist. If this were left to the base
    // destructor, the worker could use them after their lifetime.
    ~EchoThread() override
    {
        RequestStop();
        Join();
    }

    std::atomic<int> runs{0};
    std::atomic<int> terminations{0};

protected:
    void Execute() override
    {
        // Counted before the first look at ShouldStop, so a run shows even when the stop request
        // arrives at once.
        ++runs;
        while (!ShouldStop()) {
            const clsString text = GetInput();
            if (!text.IsEmpty())
                PutOutput(text, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void OnTerminate() override { ++terminations; }
};

class ThrowingThread final : public clsThread {
public:
    ThrowingThread() : clsThread(clsString("throws")) {}
    ~ThrowingThread() override { Join(); }

protected:
    void Execute() override { throw std::runtime_error("worker failure"); }
};

// These flags live outside the object so that the test can read them after it is destroyed.
std::atomic<bool> busyEntered{false};
std::atomic<bool> busyFinished{false};

// Works for a while without touching its object: destroying the object meanwhile must wait for the worker.
class BusyThread final : public clsThread {
public:
    BusyThread() : clsThread(clsString("busy")) {}

protected:
    void Execute() override
    {
        busyEntered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        busyFinished = true;
    }
};

} // namespace

TEST(Mutex, TryLockFailsForAnotherThreadWhileHeld)
{
    clsMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(Mutex, LockIsRecursiveButTryLockRefusesTheHolder)
{
    clsMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock());
    // The holder uses TryLock as a re-entry guard: it must fail, and the hold stays as it was.
    EXPECT_FALSE(mutex.TryLock());
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, UnlockByANonHolderReleasesNothing)
{
    clsMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    // Unlock reports true although this thread holds nothing; the probe below shows that the lock
    // is still held.
    std::thread other([&] { EXPECT_TRUE(mutex.Unlock()); });
    other.join();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.Unlock();
}

TEST(Mutex, LockWaitsForTheHolder)
{
    clsMutex mutex;
    // A plain int guarded by the mutex alone: two threads add 1000 each, and overlapping
    // increments could leave the sum below 2000.
    int shared = 0;
    auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            mutex.Lock();
            ++shared;
            mutex.Unlock();
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(shared, 2000);
}

TEST(Thread, QueuesKeepTheOrder)
{
    // The worker is not started, so nothing else takes texts from the queues during the checks.
    EchoThread thread;
    EXPECT_EQ(thread.GetInput().Length(), 0);
    thread.PutInput(clsString("uno"));
    thread.PutInput(clsString("due"));
    EXPECT_EQ(thread.GetInput().ToStdString(), "uno");
    EXPECT_EQ(thread.GetInput().ToStdString(), "due");
    EXPECT_EQ(thread.GetInput().Length(), 0);
    thread.PutOutput(clsString("x"), false);
    thread.PutInput(clsString("y"));
    EXPECT_TRUE(thread.ClearQueues());
    EXPECT_EQ(thread.GetOutput().Length(), 0);
    EXPECT_EQ(thread.GetInput().Length(), 0);
}

// Inside a frame the bytes 0, 1 and 2 are written as a 1 followed by the byte plus 0x80, so 2
// becomes 01 82. A bare 2 can then close the frame, and an empty text gives just that closing
// byte.
TEST(Thread, FramedOutputEscapesTheMarkBytes)
{
    struct Case {
        std::string text;
        std::string frame;
    };
    // The literals are split before B because the hex escape would otherwise take B as another
    // digit.
    const Case cases[] = {
        {std::string("A\x01" "B"), std::string("A\x01\x81" "B\x02")},
        {std::string("\x00\x02", 2), std::string("\x01\x80\x01\x82\x02")},
        {"", "\x02"},
        {"plain", "plain\x02"},
    };
    for (const auto& c : cases) {
        EchoThread thread;
        clsString text;
        text.Assign(static_cast<int>(c.text.size()), c.text.data());
        thread.PutOutput(text, true);
        const clsString frame = thread.GetOutput();
        EXPECT_EQ(std::string(frame.Text(), static_cast<std::size_t>(frame.Length())), c.frame);
    }
}

TEST(Thread, StartsOnceAndStopsOnRequest)
{
    EchoThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.ShouldStop());
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return thread.runs == 1; }));
    // A second Start succeeds without launching another worker; runs is still 1 at the end.
    EXPECT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.ShouldStop());

    thread.PutInput(clsString("ping"));
    clsString answer;
    ASSERT_TRUE(Eventually([&] {
        answer = thread.GetOutput();
        return !answer.IsEmpty();
    }));
    EXPECT_EQ(answer.ToStdString(), "ping");

    EXPECT_TRUE(thread.RequestStop());
    EXPECT_TRUE(thread.ShouldStop());
    // Join returns false after an ordinary stop, so false is no sign of failure here.
    EXPECT_FALSE(thread.Join());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetState(), 0);
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.terminations, 1);
}

TEST(Thread, RestartsAfterStop)
{
    EchoThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Stop(true));
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return thread.runs == 2; }));
    EXPECT_TRUE(thread.Terminate());
    EXPECT_FALSE(thread.Join());
}

TEST(Thread, RequestStopOnAStoppedThreadRequestsNothing)
{
    EchoThread thread;
    EXPECT_TRUE(thread.RequestStop());
    EXPECT_TRUE(thread.ShouldStop());
    EXPECT_FALSE(thread.Join());
    EXPECT_FALSE(thread.Suspend());
}

TEST(Thread, AWorkerExceptionStaysOnTheWorker)
{
    ThrowingThread thread;
    ASSERT_TRUE(thread.Start());
    // The exception has to be caught on the worker: one that leaves the start function of a C++
    // thread ends the whole program.
    EXPECT_FALSE(thread.Join());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, DestroyingARunningThreadWaitsForItsWorker)
{
    {
        BusyThread thread;
        ASSERT_TRUE(thread.Start());
        // Makes sure the worker is inside Execute before the object goes, so that busyFinished
        // tests the waiting and not how quickly the worker got started.
        ASSERT_TRUE(Eventually([] { return busyEntered.load(); }));
    }
    EXPECT_TRUE(busyFinished);
}

TEST(Thread, KeepsItsName)
{
    EchoThread thread;
    EXPECT_EQ(thread.GetName().ToStdString(), "echo");
}
