#pragma once
// Waits for other threads' work and collected log lines for the socket tests. A wait ends when the work is done;
// work that never comes ends the test at its CTest time limit.
#include "engine/VornBase/clsString.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

inline bool WaitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

class Lines {
public:
    std::function<void(const vornbase::clsString&)> Sink()
    {
        return [this](const vornbase::clsString& line) {
            std::lock_guard<std::mutex> guard(lock_);
            lines_.push_back(line.ToStdString());
        };
    }
    bool Has(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& each : lines_) {
            if (each == line)
                return true;
        }
        return false;
    }
    std::vector<std::string> All()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace nettest
