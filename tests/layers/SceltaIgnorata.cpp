// Pickers, and a routine built on one, whose failure is left unread: the project's compile options refuse each.
#include "engine/VornBase/clsString.h"
#include "engine/routines/CreaCapitoliTabella.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"

void Scegli(db::TDataSet* dataSet)
{
    const vornbase::clsString nessuno;
    ScegliDaQuery(dataSet, "select idConto,Nome from Conti", vornbase::clsString("Nome"),
                  vornbase::clsString("idConto"), vornbase::clsString("idConto"), nessuno);
    ScegliFornitore(dataSet, 0, nullptr, nessuno, true, nullptr, nessuno);
    ScegliMovimento(dataSet, nullptr, nessuno, 0, 0, 1, false, false, nullptr, 0);
    CreaCapitoliTabella(dataSet, dataSet);
}
