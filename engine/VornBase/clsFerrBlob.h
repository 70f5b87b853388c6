#pragma once

#include "engine/VornBase/clsString.h"

namespace vornbase {

// One binary object of an engine archive on its way between the archive component and the engine.
class clsFerrBlob {
public:
    clsFerrBlob() = default;
    // A new blob holding a copy of the data.
    explicit clsFerrBlob(const clsString& data);
    virtual ~clsFerrBlob();

    // With reset the blob becomes new again (id -1, type 0, mark 1) before taking the data.
    void SetData(const clsString& text, bool reset);
    clsString GetData() const;

    // Row identifier in the engine's blob table; -1 until stored.
    int id = -1;
    int type = 0;
    // Set by the archive component's store call from its caller; the engine does not read it.
    int mark = 1;
    clsString data;
    clsString fileName;
};

} // namespace vornbase
