#include "dossiers/RegistraFascicoli.h"

#include "app/shell/Fabbrica.h"
#include "dossiers/FormFascicoli.h"

#include "VornBase/clsString.h"

void RegistraFormFascicoli()
{
    RegistraForm(vornbase::clsString("frmFascicoli"), NuovoFascicoli);
}
