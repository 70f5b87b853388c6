#include "dossiers/RegistraFascicoli.h"

#include "app/shell/Fabbrica.h"
#include "dossiers/FormFascicoli.h"
#include "dossiers/InvioFascicolo.h"

#include "VornBase/clsString.h"

void RegistraFormFascicoli()
{
    RegistraForm(vornbase::clsString("frmFascicoli"), NuovoFascicoli);
    RegistraForm(vornbase::clsString("frmPasswordFascicolo"), []() -> vcl::TForm* {
        if (frmPasswordFascicolo == nullptr)
            frmPasswordFascicolo = new TfrmPasswordFascicolo();
        return frmPasswordFascicolo;
    });
}
