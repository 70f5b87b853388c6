#include "screen/app/shell/Shell.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Icone.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Mdi.h"
#include "screen/platform/vcl/Application.h"

#include <QPixmap>

#include <utility>

namespace {

std::function<void(const vornbase::clsString&)> avvioConfigurazione;

}  // namespace

void MostraNotizieAvvio()
{
    if (frmMain != nullptr)
        frmMain->MostraNotizie();
}

QPixmap* ImmagineLogo64()
{
    static QPixmap logo = IconaProgramma(64).pixmap(64, 64);
    return &logo;
}

void ChiudiFormMovimenti()
{
    // A form moving the context to its own record's management account stays open; one still being built (its
    // data sets opening) or already closed is not shown, and is left alone.
    for (const char* nome : {"frmMovimentiConsuntivo", "frmMovimentiPreventivo"})
        if (auto* form = dynamic_cast<condavero::TfrmMdi*>(IstanzaForm(vornbase::clsString(nome)));
            form != nullptr && !form->isHidden() && !form->bApreScheda)
            form->Close();
}

void ChiudiFormGruppi() {}

void AbilitaFinestraPrincipale()
{
    if (frmMain != nullptr)
        frmMain->setEnabled(true);
}

void TerminaApplicazione()
{
    if (vcl::TApplication* app = vcl::Application())
        app->Terminate();
}

void AvviaStrumentoConfigurazione(const vornbase::clsString& parametri)
{
    if (avvioConfigurazione)
        avvioConfigurazione(parametri);
    else
        condavero::clsVCLApplication::StartSetupTool(parametri);
}

void ImpostaAvvioConfigurazione(std::function<void(const vornbase::clsString&)> avvio)
{
    avvioConfigurazione = std::move(avvio);
}
