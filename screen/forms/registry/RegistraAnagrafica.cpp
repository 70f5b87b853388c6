/*
 * Makes the registry cards available by name, so that a form can be opened from its name alone.
 * Cards with their own class are bound one by one, while the type cards are taken from the table
 * behind SchedeTipi, one binding for each row. The address variant of the persons' card goes to
 * the address check instead of the factory.
 */
#include "screen/forms/registry/RegistraAnagrafica.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/forms/registry/Assemblee.h"
#include "screen/forms/registry/Condomini.h"
#include "screen/forms/registry/Fornitori.h"
#include "screen/forms/registry/Gruppi.h"
#include "screen/forms/registry/IndirizzoPersona.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Registri.h"
#include "screen/forms/registry/Tipi.h"
#include "screen/forms/registry/Unita.h"

#include "engine/VornBase/clsString.h"

#include <string>

void RegistraFormAnagrafica()
{
    RegistraForm(vornbase::clsString("frmCondomini"), NuovoCondomini);
    RegistraForm(vornbase::clsString("frmPersone"), NuovoPersone);
    RegistraForm(vornbase::clsString("frmUnita"), NuovoUnita);
    RegistraForm(vornbase::clsString("frmAssemblee"), NuovoAssemblee);
    RegistraForm(vornbase::clsString("frmFornitori"), NuovoFornitori);
    RegistraForm(vornbase::clsString("frmFornitoriCondominio"), NuovoFornitoriCondominio);
    RegistraForm(vornbase::clsString("frmGruppi"), NuovoGruppi);
    RegistraForm(vornbase::clsString("frmManutenzioni"), NuovoManutenzioni);
    RegistraForm(vornbase::clsString("frmStoria"), NuovoStoria);
    RegistraForm(vornbase::clsString("frmNotePredefinite"), NuovoNotePredefinite);
    RegistraForm(vornbase::clsString("frmParametri"), NuovoParametri);
    for (const SchedaTipo& scheda : SchedeTipi()) {
        // The lambda keeps its own copy of the name, since it can run long after this loop has
        // ended.
        const std::string nome = scheda.Form;
        RegistraForm(vornbase::clsString(scheda.Form), [nome] { return NuovoTipi(nome); });
    }
    RegistraFormIndirizzoPersona(NuovoPersoneIndirizzo);
}
