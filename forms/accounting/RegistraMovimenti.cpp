/*
 * Ties five form names to the callables that build them. The two movement forms get a lambda that
 * allocates a new instance, while the other three pass their own Nuovo function; the registering
 * function itself constructs no form.
 */
#include "forms/accounting/RegistraMovimenti.h"

#include "app/shell/Fabbrica.h"
#include "forms/accounting/FornitoriDaPagare.h"
#include "forms/accounting/Lavori.h"
#include "forms/accounting/MovimentiConsuntivo.h"
#include "forms/accounting/MovimentiPreventivo.h"
#include "forms/accounting/Scadenzario.h"

void RegistraFormMovimenti()
{
    RegistraForm(vornbase::clsString("frmMovimentiConsuntivo"), [] { return new condavero::TfrmMovimentiConsuntivo(); });
    RegistraForm(vornbase::clsString("frmMovimentiPreventivo"), [] { return new condavero::TfrmMovimentiPreventivo(); });
    RegistraForm(vornbase::clsString("frmScadenzario"), NuovoScadenzario);
    RegistraForm(vornbase::clsString("frmFornitoriDaPagare"), NuovoFornitoriDaPagare);
    RegistraForm(vornbase::clsString("frmLavori"), NuovoLavori);
}
