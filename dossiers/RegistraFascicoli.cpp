/*
 * Connects the dossier forms to the shell by name and installs the two callbacks through which
 * other code starts a dossier or its dispatch, so it has to run before either is asked for.
 */
#include "dossiers/RegistraFascicoli.h"

#include "app/shell/Fabbrica.h"
#include "app/shell/FormWEB.h"
#include "dossiers/FormAliasMobile.h"
#include "dossiers/FormFascicoli.h"
#include "dossiers/InvioFascicolo.h"
#include "dossiers/UtilFascicoli.h"

#include "VornBase/clsString.h"

void RegistraFormFascicoli()
{
    RegistraForm(vornbase::clsString("frmFascicoli"), NuovoFascicoli);
    RegistraForm(vornbase::clsString("frmAliasMobile"), NuovoAliasMobile);
    // Built at the first request and then reused through the global pointer.
    RegistraForm(vornbase::clsString("frmPasswordFascicolo"), []() -> vcl::TForm* {
        if (frmPasswordFascicolo == nullptr)
            frmPasswordFascicolo = new TfrmPasswordFascicolo();
        return frmPasswordFascicolo;
    });
    ImpostaArchiviazioneRemota([] { NuovoFascicolo(); });
    ImpostaInvioFascicolo(
        [](char modo, int idFascicolo, int secondoId) { ApriInvioFascicolo(modo, idFascicolo, secondoId); });
}
