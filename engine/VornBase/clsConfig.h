#pragma once

#include "engine/VornBase/clsCStrings.h"

namespace vornbase {

// Lines in which a line that is exactly the open marker starts a nested block and a line that is exactly the
// close marker ends it.
class clsConfig : public clsCStrings {
public:
    clsConfig();
    ~clsConfig() override;

    clsConfig& AddOpen();
    clsConfig& AddClose();
    // From the start line: the whole block with its markers when the line opens one, else that line alone.
    // A block without its close marker runs to the end. The result always has the default markers.
    clsConfig ExtractBlock(int start) const;

    clsString openMarker;
    clsString closeMarker;
};

} // namespace vornbase
