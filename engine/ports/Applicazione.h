#pragma once
// What the application object (engine/common/clsVCLApplication.h) does with windows, installed by the
// application that shows them.
#include <QString>

class QObject;

namespace vcl {
class TForm;
}

namespace condavero {

class PortaApplicazione {
public:
    virtual ~PortaApplicazione() = default;
    // The keyword of the form's rights.
    virtual QString ParolaChiave(const vcl::TForm& form) = 0;
    // Leaves the form shrunk, for a form the operator may not use.
    virtual void Riduci(vcl::TForm& form) = 0;
    virtual void MostraForm(vcl::TForm& form, bool modal, bool maximized) = 0;
    // The control with the keyboard focus; null when none has it.
    virtual QObject* ControlloAttivo() = 0;
    // Ends the message loop.
    virtual void Termina() = 0;
    // The system beep, where there is an application to sound it.
    virtual void Beep() = 0;
};

// Null takes the installed port away.
void InstallaPortaApplicazione(PortaApplicazione* porta);
PortaApplicazione* PortaApplicazioneInstallata();

}  // namespace condavero
