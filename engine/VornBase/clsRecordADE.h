#pragma once

#include "engine/VornBase/clsRecord.h"

namespace vornbase {

// One record of a revenue-agency telematic file, held without its line end: a positional part written with the
// fixed-width writers, then the non-positional fields (a code and a 16-character value each).
class clsRecordADE : public clsRecord {
public:
    clsRecordADE() = default;
    ~clsRecordADE() override = default;
};

} // namespace vornbase
