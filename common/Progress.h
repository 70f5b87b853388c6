#pragma once
// Status texts and the status progress bar of the main window.

namespace vornbase {
class clsString;
}

namespace condavero {

// Shows the text in one of the two status labels (panel 0 the first, any other the second) and passes it on to the
// application object.
void MostraAvanzamento(const vornbase::clsString& text, int panel = 0, bool highlighted = false);
// Advances the status progress bar by one step.
void AvanzaProgresso();
// Shows the final status of an operation and returns its result.
bool MostraEsito(bool result);

// Shows the hourglass while it lives.
class clsMouseWait {
public:
    clsMouseWait() = default;
    clsMouseWait(const clsMouseWait&) = delete;
    clsMouseWait& operator=(const clsMouseWait&) = delete;
    ~clsMouseWait() { RestoreCursor(); }
    void RestoreCursor() {}
};

}  // namespace condavero
