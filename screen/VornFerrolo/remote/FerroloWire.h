#pragma once
// The items whose C++ form differs from the packet's: int lists kept as vectors, records as a vector of lists,
// texts kept as std::string.
#include "engine/VornFerrolo/net/TcpPacket.h"

#include <string>
#include <vector>

namespace ferrolo {

void PackInts(vsockets::clsTcpPacket& packet, const std::vector<int>& values);
// The list ends with the item's entries only.
void UnPackInts(vsockets::clsTcpPacket& packet, std::vector<int>& values);
void PackRecords(vsockets::clsTcpPacket& packet, const std::vector<vornbase::clsStrings>& records);
void UnPackRecords(vsockets::clsTcpPacket& packet, std::vector<vornbase::clsStrings>& records);
std::string UnPackText(vsockets::clsTcpPacket& packet);

}  // namespace ferrolo
