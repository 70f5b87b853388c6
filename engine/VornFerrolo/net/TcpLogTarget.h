#pragma once
// Where an archive component's log lines go; the engine's TCP client implements it.
#include <string>

namespace ferrolo {

class TcpLogTarget {
public:
    virtual ~TcpLogTarget() = default;
    virtual bool LogConnected() const = 0;
    // The text as it is, no line end.
    virtual void SendMessageA(const std::string& text) = 0;
};

}  // namespace ferrolo
