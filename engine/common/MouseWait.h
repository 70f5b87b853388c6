#pragma once

namespace condavero {

// Shows the hourglass while it lives. Guards nest: each puts back the cursor that was in force when it began,
// so the hourglass stays until the outermost one ends. Without an application object it does nothing.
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
