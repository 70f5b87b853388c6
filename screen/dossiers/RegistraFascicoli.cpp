/*
 * Fills the form factory with the dossier forms and installs two callbacks, so that the shell can
 * create a dossier or open its dispatch without calling these forms directly.
 */
#include "screen/dossiers/RegistraFascicoli.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormWEB.h"
#include "screen/dossiers/FormAliasMobile.h"
#include "screen/dossiers/FormFascicoli.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/UtilFascicoli.h"

#include "engine/VornBase/clsString.h"

void RegistraFormFascicoli()
{
    RegistraForm(vornbase::clsString("frmFascicoli"), NuovoFascicoli);
    RegistraForm(vornbase::clsString("frmAliasMobile"), NuovoAliasMobile);
    // Unlike the two forms above, this one is kept in a global pointer: the first request creates
    // it and later ones get the same instance while the pointer stays set.
    RegistraForm(vornbase::clsString("frmPasswordFascicolo"), []() -> vcl::TForm* {
        if (frmPasswordFascicolo == nullptr)
            frmPasswordFascicolo = new TfrmPasswordFascicolo();
        return frmPasswordFascicolo;
    });
    ImpostaArchiviazioneRemota([] { NuovoFascicolo(); });
    ImpostaInvioFascicolo(
        [](char modo, int idFascicolo, int secondoId) { ApriInvioFascicolo(modo, idFascicolo, secondoId); });
}
