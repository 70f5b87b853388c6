/*
 * Gives the form factory a way to create five accounting forms by name, so the shell can open them
 * without knowing their classes.
 */
#include "screen/forms/accounting/RegistraMovimenti.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/forms/accounting/FornitoriDaPagare.h"
#include "screen/forms/accounting/Lavori.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiPreventivo.h"
#include "screen/forms/accounting/Scadenzario.h"

void RegistraFormMovimenti()
{
    // These two are created directly by a lambda; the other three go through their own Nuovo
    // functions.
    RegistraForm(vornbase::clsString("frmMovimentiConsuntivo"), [] { return new condavero::TfrmMovimentiConsuntivo(); });
    RegistraForm(vornbase::clsString("frmMovimentiPreventivo"), [] { return new condavero::TfrmMovimentiPreventivo(); });
    RegistraForm(vornbase::clsString("frmScadenzario"), NuovoScadenzario);
    RegistraForm(vornbase::clsString("frmFornitoriDaPagare"), NuovoFornitoriDaPagare);
    RegistraForm(vornbase::clsString("frmLavori"), NuovoLavori);
}
