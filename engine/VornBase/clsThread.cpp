#include "engine/VornBase/clsThread.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"

#include <system_error>

namespace vornbase {

namespace {

constexpr std::uint32_t firstMarker = 0x56524e54;
constexpr std::uint32_t secondMarker = 0x48524431;

constexpr char frameEnd = 2;

} // namespace

clsProtectedStrings::clsProtectedStrings() = default;

clsProtectedStrings::~clsProtectedStrings() = default;

int clsProtectedStrings::Add(const clsString& text)
{
    clsMutexLock lock(mutex_);
    if (!lock.Locked())
        return -1;
    if (!items_)
        items_ = std::make_unique<clsCStrings>();
    auto item = std::make_unique<clsString>(text);
    const int index = items_->Add(item.get());
    if (index >= 0)
        item.release();
    return index;
}

clsString clsProtectedStrings::TakeFirst()
{
    clsMutexLock lock(mutex_);
    if (!lock.Locked() || !items_ || items_->Count() == 0)
        return clsString();
    clsString first = items_->GetValue(0);
    items_->RemoveAt(0, true);
    return first;
}

void clsProtectedStrings::Clear()
{
    clsMutexLock lock(mutex_);
    if (lock.Locked() && items_)
        items_->Clear(true, false);
}

clsThread::clsThread(const clsString& name) : marker1_(firstMarker), marker2_(secondMarker), name_(name) {}

clsThread::~clsThread()
{
    marker1_ = 0;
    marker2_ = 0;
    clsThread::Stop(true);
    stopRequested_ = true;
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

bool clsThread::MarkersHold() const noexcept
{
    return marker1_ == firstMarker && marker2_ == secondMarker;
}

void clsThread::JoinFinishedWorker()
{
    if (!worker_.joinable())
        return;
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

void clsThread::WorkerRoutine(clsThread* thread)
{
    if (!thread || !thread->MarkersHold())
        return;
    try {
        thread->state_ = 1;
        thread->Execute();
        if (thread->MarkersHold()) {
            thread->Stop(true);
            thread->OnTerminate();
        }
    } catch (...) {
        // A worker's failure must not end the process.
        vornbase::TracciaEccezione("clsThread::WorkerRoutine");
    }
}

bool clsThread::Start()
{
    clsMutexLock lock(startLock_);
    if (!lock.Locked())
        return IsRunning();
    if (GetState() == 0) {
        // A worker that was asked to stop may still be returning: it is joined before the next one starts.
        JoinFinishedWorker();
        stopRequested_ = false;
        state_ = 1;
        try {
            worker_ = std::thread(&clsThread::WorkerRoutine, this);
        } catch (const std::system_error&) {
            state_ = 0;
        }
    }
    return IsRunning();
}

bool clsThread::Suspend()
{
    return false;
}

bool clsThread::Stop(bool)
{
    if (IsRunning()) {
        state_ = 0;
        stopRequested_ = true;
    }
    return true;
}

bool clsThread::Join()
{
    if (!worker_.joinable()) {
        state_ = 0;
        return false;
    }
    if (worker_.get_id() == std::this_thread::get_id())
        return true;
    worker_.join();
    state_ = 0;
    return false;
}

bool clsThread::IsRunning() const
{
    return GetState() != 0;
}

bool clsThread::ShouldStop() const
{
    return !IsRunning() || stopRequested_;
}

bool clsThread::RequestStop()
{
    stopRequested_ = IsRunning();
    return true;
}

int clsThread::GetState() const
{
    return state_;
}

bool clsThread::PutInput(const clsString& text)
{
    input_.Add(text);
    return true;
}

bool clsThread::PutOutput(const clsString& text, bool framed)
{
    if (!framed) {
        output_.Add(text);
        return true;
    }
    // Bytes 0, 1 and 2 would be read as frame marks: each travels escaped.
    clsString frame = text.EscapeSeparator(frameEnd);
    frame.AppendChar(static_cast<unsigned char>(frameEnd));
    output_.Add(frame);
    return true;
}

clsString clsThread::GetInput()
{
    return input_.TakeFirst();
}

clsString clsThread::GetOutput()
{
    return output_.TakeFirst();
}

bool clsThread::ClearQueues()
{
    input_.Clear();
    output_.Clear();
    return true;
}

void clsThread::OnTerminate() {}

bool clsThread::Terminate()
{
    return Stop(true);
}

} // namespace vornbase
