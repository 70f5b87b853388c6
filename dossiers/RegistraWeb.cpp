/*
 * Registers the two web forms by name and offers a function that publishes a printout in a section
 * the user picks.
 */
#include "dossiers/RegistraWeb.h"

#include "app/shell/Fabbrica.h"
#include "app/shell/ScelteRegistro.h"
#include "dossiers/FormPostaWEB.h"
#include "dossiers/FormPubblicazioneWEB.h"
#include "dossiers/PubblicaDocumento.h"

#include "VornBase/clsString.h"

void RegistraFormWeb()
{
    RegistraForm(vornbase::clsString("frmPubblicazioneWEB"), NuovoPubblicazioneWEB);
    RegistraForm(vornbase::clsString("frmPostaWEB"), NuovoPostaWEB);
}

bool PubblicaStampaWeb(condavero::TVornPrinter* dispositivo)
{
    // A section of 0 means none was chosen; that, or a null device, gives false before anything is
    // published.
    const int idSezione = ScegliSezione(nullptr);
    if (idSezione == 0 || dispositivo == nullptr)
        return false;
    return PubblicaDocumento(0, 0, 0, idSezione, dispositivo, nullptr);
}
