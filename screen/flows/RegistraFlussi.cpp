/*
 * Ties four window names to the functions that build them, so the form factory can make the bank
 * and fiscal flow windows from a name alone.
 */
#include "screen/flows/RegistraFlussi.h"

#include "engine/VornBase/clsString.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/flows/FormEstratti.h"
#include "screen/flows/FormFiscali.h"
#include "screen/flows/FormMAV.h"

void RegistraFormFlussi()
{
    RegistraForm(vornbase::clsString("frmMAV"), NuovoMAV);
    RegistraForm(vornbase::clsString("frmEstratti"), NuovoEstratti);
    RegistraForm(vornbase::clsString("frmMovimentiEstratto"), NuovoMovimentiEstratto);
    RegistraForm(vornbase::clsString("frmFlussi"), NuovoFlussi);
}
