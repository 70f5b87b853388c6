#pragma once

namespace condavero {

// Shows the hourglass while it lives. Guards nest: each puts back the cursor that was in force when it began,
// so the hourglass stays until the outermost one ends. Without the waiting port (engine/ports/Attesa.h) it does
// nothing.
class clsMouseWait {
public:
    clsMouseWait();
    clsMouseWait(const clsMouseWait&) = delete;
    clsMouseWait& operator=(const clsMouseWait&) = delete;
    virtual ~clsMouseWait();

private:
    int saved_ = 0;
    bool active_ = false;
};

}  // namespace condavero
