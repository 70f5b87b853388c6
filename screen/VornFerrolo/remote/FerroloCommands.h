#pragma once
// The engine's remote commands as their table lists them: code and archive operation.
#include <span>
#include <string_view>

namespace ferrolo {

struct clsFerroloCommand {
    // remote: forwarded in TCP mode; local: refused in TCP mode and never served; client: always run by the client.
    enum enWay { remote, local, client };
    int Code;
    std::string_view Method;
    enWay Way;
};

std::span<const clsFerroloCommand> FerroloCommands();

}  // namespace ferrolo
