/*
 * Hands RegistraForm four form names with the functions that make them; it must run before any of
 * these names is asked for.
 */
#include "flows/RegistraFlussi.h"

#include "VornBase/clsString.h"
#include "app/shell/Fabbrica.h"
#include "flows/FormEstratti.h"
#include "flows/FormFiscali.h"
#include "flows/FormMAV.h"

void RegistraFormFlussi()
{
    RegistraForm(vornbase::clsString("frmMAV"), NuovoMAV);
    RegistraForm(vornbase::clsString("frmEstratti"), NuovoEstratti);
    RegistraForm(vornbase::clsString("frmMovimentiEstratto"), NuovoMovimentiEstratto);
    RegistraForm(vornbase::clsString("frmFlussi"), NuovoFlussi);
}
