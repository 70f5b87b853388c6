#pragma once
// Every remote command called with sample arguments, and an archive that notes the arguments each command brought
// (code, then the argument items as bytes). The calls and the archive are written from the commands' table.
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include <memory>
#include <string>
#include <vector>

namespace vornbase {
class clsCStrings;
class clsCurrency;
class clsDateTime;
class clsStrings;
}  // namespace vornbase

namespace vsockets {
class clsTcpPacket;
}

namespace ferrolo {

class clsMaster;
class clsTableInfo;

// Sample arguments by parameter name; the lists written back come with an entry of their own.
class clsSamples {
public:
    int Query = 0;
    // The table the names, statements and selects name; the table a definition defines; the tables an export lists.
    std::string Table = "Persone";
    std::string Defined = "Nuova";
    std::string Exported;

    int Int(const std::string& name) const;
    bool Bool(const std::string& name) const;
    char Char(const std::string& name) const;
    double Double(const std::string& name) const;
    unsigned Unsigned(const std::string& name) const;
    std::uint64_t U64(const std::string& name) const;
    vornbase::clsString String(const std::string& name) const;
    std::string Text(const std::string& name) const;
    vornbase::clsStrings Strings(const std::string& name) const;
    vornbase::clsCStrings CStrings(const std::string& name) const;
    std::vector<int> Ints(const std::string& name) const;
    std::vector<vornbase::clsStrings> Records(const std::string& name) const;
    clsTableInfo TableInfo(const std::string& name) const;
    clsMaster Master(const std::string& name) const;
    vornbase::clsCurrency Currency(const std::string& name) const;
    vornbase::clsDateTime DateTime(const std::string& name) const;
};

// A packet with its header and nothing after it; Rendered gives the bytes written since, as hexadecimal text.
vsockets::clsTcpPacket& Rendering();
std::string Rendered(vsockets::clsTcpPacket& packet);

std::unique_ptr<TFerroloArchive> NewProbeArchive(std::string name, std::vector<std::string>* seen);
// The command's result and written-back arguments, rendered; empty for a code without a call.
std::string CallCommand(TFerroloArchive& archive, int code, clsSamples& samples);

}  // namespace ferrolo
