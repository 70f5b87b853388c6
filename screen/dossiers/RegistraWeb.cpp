/*
 * Registers the portal's two forms and sends a print to the section the user picks.
 */
#include "screen/dossiers/RegistraWeb.h"

#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "screen/dossiers/FormPostaWEB.h"
#include "screen/dossiers/FormPubblicazioneWEB.h"
#include "screen/dossiers/PubblicaDocumento.h"

#include "engine/VornBase/clsString.h"

void RegistraFormWeb()
{
    RegistraForm(vornbase::clsString("frmPubblicazioneWEB"), NuovoPubblicazioneWEB);
    RegistraForm(vornbase::clsString("frmPostaWEB"), NuovoPostaWEB);
}

bool PubblicaStampaWeb(condavero::TVornPrinter* dispositivo)
{
    const int idSezione = ScegliSezione(nullptr);
    if (idSezione <= 0 || dispositivo == nullptr)
        return false;
    // Zero for dossier and supplier selects web mode; zero for the person lets the pages be split
    // by recipient. True may also mean there were no pages.
    return PubblicaDocumento(0, 0, 0, idSezione, dispositivo, nullptr);
}
