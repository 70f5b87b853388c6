#pragma once
// The window of the program's messages (engine/common/Messaggio.h), installed by the application that can show it.

namespace vornbase {
class clsString;
}

namespace condavero {

class PortaMessaggi {
public:
    virtual ~PortaMessaggi() = default;
    // False while no window can be shown: the message then takes a plain box.
    virtual bool PuoMostrare() = 0;
    // Shows the message dialog; 1 when confirmed, 0 when cancelled.
    virtual int MostraMessaggio(const vornbase::clsString& text, bool bErrore, bool bConfermaAnnulla) = 0;
};

// Null takes the installed port away.
void InstallaPortaMessaggi(PortaMessaggi* porta);
PortaMessaggi* PortaMessaggiInstallata();

}  // namespace condavero
