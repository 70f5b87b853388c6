#include "forms/registry/RegistraAnagrafica.h"

#include "app/shell/Fabbrica.h"
#include "forms/registry/Assemblee.h"
#include "forms/registry/Condomini.h"
#include "forms/registry/Fornitori.h"
#include "forms/registry/Gruppi.h"
#include "forms/registry/IndirizzoPersona.h"
#include "forms/registry/Persone.h"
#include "forms/registry/Registri.h"
#include "forms/registry/Tipi.h"
#include "forms/registry/Unita.h"

#include "VornBase/clsString.h"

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
        const std::string nome = scheda.Form;
        RegistraForm(vornbase::clsString(scheda.Form), [nome] { return NuovoTipi(nome); });
    }
    RegistraFormIndirizzoPersona(NuovoPersoneIndirizzo);
}
