/*
 * Finds which management account an entry belongs to, makes that account current and moves the
 * shared cursor to the entry.
 */
#include "business/MostraMovimento.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "common/Messaggio.h"
#include "data/FieldUtilities.h"
#include "data/ScalarSelects.h"
#include "platform/db/ADO.h"

#include "VornBase/clsString.h"

bool MostraMovimento(int idMovimento, int)
{
    const int gestione = SelectInt("select idGestione from Movimenti where idMovimento=" + std::to_string(idMovimento));
    if (gestione == 0 || damEsercizio == nullptr) {
        condavero::MostraMessaggio(vornbase::clsString("Movimento non trovato!"), true, false);
        return false;
    }
    // Switched before the tables are opened and searched, and only when the account differs.
    if (gestione != Gestione.idGestione)
        Gestione.ImpostaGestioneCorrente(gestione);
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    if (!damEsercizio->sqlFiltroMovCons->Active())
        damEsercizio->sqlFiltroMovCons->Open();
    if (!movimenti->Active())
        movimenti->Open();
    // An entry can exist and still be absent from this table's rows; by then the current account
    // has already changed.
    if (!LocateId(movimenti, "idMovimento", idMovimento)) {
        condavero::MostraMessaggio(vornbase::clsString("Movimento non trovato!"), true, false);
        return false;
    }
    return true;
}
