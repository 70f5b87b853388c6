/*
 * Adapts the shared list and query pickers to the recalculation, giving 0 when nothing is chosen.
 */
#include "app/shell/ScelteRicalcolo.h"

#include "VornBase/clsStrings.h"
#include "app/shell/Scelte.h"
#include "app/shell/ScelteRegistro.h"
#include "business/TipiCapitolo.h"

#include <string>

int ScegliTraStatiGestione(const vornbase::clsString& titolo)
{
    vornbase::clsStrings stati;
    // Names are added from 0 to 7, so the chosen position is the state number.
    for (int stato = 0; stato < 8; ++stato)
        stati.AddString(NomeStatoGestione(stato));
    const int scelto = ScegliDaElenco(nullptr, vornbase::clsString(), stati, true, titolo);
    // The list picker reports a cancel as -1, which becomes state 0.
    return scelto < 0 ? 0 : scelto;
}

int ScegliGruppo(int idCondominio, const vornbase::clsString& suffisso)
{
    // Path and Ordine serve the sorting; the picker reads the first two columns.
    return ScegliDaQuery(nullptr, std::string(),
                         "select idGruppo,Nome,Path,Ordine from Gruppi where idCondominio=" +
                             std::to_string(idCondominio) + " order by Path,Ordine",
                         vornbase::clsString("Scegli il Gruppo ") + suffisso);
}
