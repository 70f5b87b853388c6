#pragma once
// Waits for other threads' work and collected log lines for the socket tests. A wait ends when the work is done;
// work that does not come in time fails the test, naming what was awaited.
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/net/TcpPacket.h"
#include "tests/support/Attesa.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <vector>

namespace nettest {

[[nodiscard]] inline bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                   std::source_location where = std::source_location::current())
{
    return support::Attendi(what, condition, support::AttesaMassima, where);
}

// A well-formed frame of the packet's bytes, as a peer writes it by hand.
inline std::string Frame(const vsockets::clsTcpPacket& packet)
{
    vornbase::clsString block;
    block.AssignBytes(packet.Buffer(), packet.Length());
    block.CompressLZ(false, 9, 2);
    vornbase::clsString frame;
    frame.AppendVarint(static_cast<std::uint32_t>(block.Length()));
    frame.Append(block);
    return std::string(frame.Buffer(), static_cast<std::size_t>(frame.Length()));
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
