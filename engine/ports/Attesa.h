#pragma once
// The hourglass and the status area (engine/common/MouseWait.h, engine/common/Progress.h) as the application shows
// them: the main window's two status labels and its bar.

namespace vornbase {
class clsString;
}

namespace condavero {

class PortaAttesa {
public:
    virtual ~PortaAttesa() = default;
    // Puts up the hourglass, giving the cursor it replaces; false when there is no cursor to change.
    virtual bool IniziaAttesa(int& cursore) = 0;
    virtual void FinisciAttesa(int cursore) = 0;

    // True while there is a main window to write the status to.
    virtual bool HaDestinazione() = 0;
    // The text in the first label (panel 0) or the second, on the highlighted colour or the plain one.
    virtual void MostraTesto(int panel, const vornbase::clsString& text, bool highlighted) = 0;
    // Repaints the main window and the accounting register form, where they are open.
    virtual void Ridisegna() = 0;
    // Moves the bar one step, going back to 1 past its maximum.
    virtual void AvanzaBarra() = 0;
    virtual void ImpostaBarra(int done, int total) = 0;
};

// Null takes the installed port away.
void InstallaPortaAttesa(PortaAttesa* porta);
PortaAttesa* PortaAttesaInstallata();

}  // namespace condavero
