/*
 * Passes requests on to the main window's port, which is looked up at each call, so a port
 * installed later is taken into account. The set-up tool and the table progress go other ways:
 * through a replaceable routine and through the progress display.
 */
#include "engine/state/Shell.h"

#include "engine/common/clsVCLApplication.h"
#include "engine/common/Progress.h"
#include "engine/ports/Finestre.h"
#include "engine/VornBase/Traccia.h"

#include <exception>

#include <utility>

namespace {

// Empty until ImpostaAvvioConfigurazione fills it; while it is empty, StartSetupTool does the
// work.
std::function<void(const vornbase::clsString&)> avvioConfigurazione;

condavero::PortaFinestre* Porta()
{
    return condavero::PortaFinestreInstallata();
}

}  // namespace

void MostraNotizieAvvio()
{
    if (Porta() != nullptr)
        Porta()->MostraNotizieAvvio();
}

QPixmap* ImmagineLogo64()
{
    return Porta() != nullptr ? Porta()->ImmagineLogo64() : nullptr;
}

void ChiudiFormMovimenti()
{
    if (Porta() != nullptr)
        Porta()->ChiudiFormMovimenti();
}

void ChiudiFormGruppi() {}

void AbilitaFinestraPrincipale()
{
    if (Porta() != nullptr)
        Porta()->AbilitaFinestraPrincipale();
}

void TerminaApplicazione()
{
    if (Porta() != nullptr)
        Porta()->TerminaApplicazione();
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
    // Passing an empty function brings the normal start back, since AvviaStrumentoConfigurazione
    // tests it before the call.
    avvioConfigurazione = std::move(avvio);
}

bool MostraAvanzamentoTabelle(const std::string& nome, int posizione, int totale)
{
    // A failure to show the status is traced and goes no further, so it cannot stop the opening of
    // the tables.
    try {
        condavero::MostraAvanzamento(
            clsString((std::to_string(posizione) + "/" + std::to_string(totale) + " " + nome).c_str()));
    } catch (const std::exception&) {
        // The status is only shown.
        vornbase::TracciaEccezione("MostraAvanzamentoTabelle");
    }
    return true;
}
