/*
 * Checks that the chapter exists, switches the current management account if one is given, opens
 * the chapters form and places its table on the chapter.
 */
#include "engine/routines/MostraCapitolo.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"

#include <string>

using vornbase::clsString;

bool MostraCapitolo(int idCapitolo, int idGestione)
{
    const condavero::clsMouseWait attesa;
    // Tested before anything changes, so an unknown chapter leaves the current account and the
    // open forms as they were.
    if (idCapitolo != 0 &&
        SelectInt("select idEsercizio from Capitoli where idCapitolo=" + std::to_string(idCapitolo)) != 0) {
        if (idGestione != 0)
            Gestione.ImpostaGestioneCorrente(idGestione);
        ApriForm(clsString("frmCapitoli"));
        db::TADOTable* capitoli = damEsercizio != nullptr ? damEsercizio->tblCapitoli : nullptr;
        if (capitoli != nullptr) {
            if (!capitoli->Active())
                capitoli->Open();
            // A table that was already open may have been read before the chapter was added. It is
            // refreshed once, and the second search decides the result.
            if (!LocateId(capitoli, "idCapitolo", idCapitolo))
                RefreshDataSet(capitoli);
            if (LocateId(capitoli, "idCapitolo", idCapitolo))
                return true;
        }
    }
    condavero::MostraMessaggio(clsString("Capitolo non trovato!"), true, false);
    return false;
}
