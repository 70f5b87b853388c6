#include "engine/VornBase/clsMutex.h"

namespace vornbase {

clsMutex::~clsMutex() = default;

bool clsMutex::Lock()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(guard_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    released_.wait(lock, [this] { return depth_ == 0; });
    owner_ = self;
    depth_ = 1;
    return true;
}

bool clsMutex::TryLock()
{
    std::lock_guard lock(guard_);
    if (depth_ > 0)
        return false;
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    return true;
}

bool clsMutex::Unlock()
{
    std::lock_guard lock(guard_);
    if (depth_ > 0 && owner_ == std::this_thread::get_id()) {
        if (--depth_ == 0) {
            owner_ = std::thread::id();
            released_.notify_one();
        }
    }
    return true;
}

} // namespace vornbase
