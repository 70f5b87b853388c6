#include "screen/common/PorteComuni.h"

#include "screen/common/FormMessaggio.h"
#include "screen/common/Stato.h"

#include "engine/ports/Applicazione.h"
#include "engine/ports/Attesa.h"
#include "engine/ports/Dialogs.h"
#include "engine/ports/Messaggi.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/Forms.h"

#include <QApplication>

namespace condavero {

namespace {

class Applicazione : public PortaApplicazione {
public:
    QString ParolaChiave(const vcl::TForm& form) override { return form.HelpKeyword; }

    void Riduci(vcl::TForm& form) override
    {
        form.SetWidth(50);
        form.SetHeight(50);
    }

    void MostraForm(vcl::TForm& form, bool modal, bool maximized) override
    {
        if (modal) {
            form.Hide();
            form.ShowModal();
        } else {
            form.Show();
            form.raise();
            if (maximized)
                form.SetWindowState(vcl::wsMaximized);
        }
    }

    QObject* ControlloAttivo() override { return QApplication::focusWidget(); }

    void Termina() override
    {
        if (vcl::TApplication* app = vcl::Application())
            app->Terminate();
    }

    void Beep() override
    {
        if (vcl::Application() != nullptr)
            QApplication::beep();
    }
};

}  // namespace

void InstallaPorteComuni()
{
    static Applicazione applicazione;
    InstallaPortaApplicazione(&applicazione);
    InstallaPortaAttesa(&AttesaSchermo());
    InstallaPortaMessaggi(&MessaggiSchermo());
    vcl::InstallaPortaDialoghi(&vcl::DialoghiSchermo());
}

}  // namespace condavero
