#include "engine/VornBase/clsConfig.h"

namespace vornbase {

namespace {

bool IsMarker(const clsString& line, const clsString& marker)
{
    return line.Length() == marker.Length() && line.Compare(marker, false) == 0;
}

} // namespace

clsConfig::clsConfig() : openMarker("{"), closeMarker("}") {}

clsConfig::~clsConfig() = default;

clsConfig& clsConfig::AddOpen()
{
    AddCopies(openMarker, 1);
    return *this;
}

clsConfig& clsConfig::AddClose()
{
    AddCopies(closeMarker, 1);
    return *this;
}

clsConfig clsConfig::ExtractBlock(int start) const
{
    clsConfig block;
    int depth = 0;
    for (int i = start; i < Count(); ++i) {
        const clsString* line = GetItem(i);
        if (!line)
            break;
        block.AddCopies(*line, 1);
        if (IsMarker(*line, openMarker))
            ++depth;
        else if (IsMarker(*line, closeMarker))
            --depth;
        if (depth <= 0)
            break;
    }
    return block;
}

} // namespace vornbase
