#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Icone.h"
#include "screen/common/forms/Mdi.h"
#include "screen/platform/vcl/Application.h"

#include <QPixmap>

void FinestreShell::MostraNotizieAvvio()
{
    if (frmMain != nullptr)
        frmMain->MostraNotizie();
}

QPixmap* FinestreShell::ImmagineLogo64()
{
    static QPixmap logo = IconaProgramma(64).pixmap(64, 64);
    return &logo;
}

void FinestreShell::ChiudiFormMovimenti()
{
    // A form moving the context to its own record's management account stays open; one still being built (its
    // data sets opening) or already closed is not shown, and is left alone.
    for (const char* nome : {"frmMovimentiConsuntivo", "frmMovimentiPreventivo"})
        if (auto* form = dynamic_cast<condavero::TfrmMdi*>(::IstanzaForm(vornbase::clsString(nome)));
            form != nullptr && !form->isHidden() && !form->bApreScheda)
            form->Close();
}

void FinestreShell::AbilitaFinestraPrincipale()
{
    if (frmMain != nullptr)
        frmMain->setEnabled(true);
}

void FinestreShell::TerminaApplicazione()
{
    if (vcl::TApplication* app = vcl::Application())
        app->Terminate();
}
