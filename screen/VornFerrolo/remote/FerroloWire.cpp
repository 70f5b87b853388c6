#include "screen/VornFerrolo/remote/FerroloWire.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsStrings.h"

#include <memory>

namespace ferrolo {

void PackInts(vsockets::clsTcpPacket& packet, const std::vector<int>& values)
{
    vornbase::clsCInts list;
    for (const int value : values)
        list.AddCopies(value, 1);
    packet.Pack_clsCInts(list);
}

void UnPackInts(vsockets::clsTcpPacket& packet, std::vector<int>& values)
{
    vornbase::clsCInts list;
    packet.UnPack_clsCInts(list);
    values.clear();
    for (int i = 0; i < list.Count(); ++i)
        values.push_back(list.GetValue(i));
}

void PackRecords(vsockets::clsTcpPacket& packet, const std::vector<vornbase::clsStrings>& records)
{
    vsockets::clsRecords list(true);
    for (const auto& record : records) {
        auto copy = std::make_unique<vornbase::clsStrings>(record);
        if (list.AddValue(copy.get()) >= 0)
            copy.release();
    }
    packet.Pack_records(list);
}

void UnPackRecords(vsockets::clsTcpPacket& packet, std::vector<vornbase::clsStrings>& records)
{
    vsockets::clsRecords list(true);
    packet.UnPack_records(list);
    records.clear();
    for (int i = 0; i < list.Count(); ++i) {
        const vornbase::clsStrings* record = list.GetAt(i);
        records.push_back(record != nullptr ? *record : vornbase::clsStrings());
    }
}

std::string UnPackText(vsockets::clsTcpPacket& packet)
{
    vornbase::clsString text;
    packet.UnPack_string(text);
    return text.ToStdString();
}

}  // namespace ferrolo
