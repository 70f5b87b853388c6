/*
 * Opens the chapters form with the cursor on a given chapter, switching the management account
 * first when one is given, and tells the user when the chapter can't be reached.
 */
#include "business/MostraCapitolo.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "common/Messaggio.h"
#include "common/MouseWait.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/ScalarSelects.h"
#include "platform/db/ADO.h"

#include <string>

using vornbase::clsString;

bool MostraCapitolo(int idCapitolo, int idGestione)
{
    const condavero::clsMouseWait attesa;
    // A result of 0 stands for a chapter that doesn't exist, so neither the current account nor
    // the form is touched.
    if (idCapitolo != 0 &&
        SelectInt("select idEsercizio from Capitoli where idCapitolo=" + std::to_string(idCapitolo)) != 0) {
        if (idGestione != 0)
            Gestione.ImpostaGestioneCorrente(idGestione);
        ApriForm(clsString("frmCapitoli"));
        db::TADOTable* capitoli = damEsercizio != nullptr ? damEsercizio->tblCapitoli : nullptr;
        if (capitoli != nullptr) {
            if (!capitoli->Active())
                capitoli->Open();
            // An already open table may not hold the row yet, hence one refresh and a second
            // search.
            if (!LocateId(capitoli, "idCapitolo", idCapitolo)) {
                RefreshDataSet(capitoli);
                LocateId(capitoli, "idCapitolo", idCapitolo);
            }
            // Reading the current row back settles both searches at once.
            if (GetFieldAsInt(capitoli, "idCapitolo") == idCapitolo)
                return true;
        }
    }
    condavero::MostraMessaggio(clsString("Capitolo non trovato!"), true, false);
    return false;
}
