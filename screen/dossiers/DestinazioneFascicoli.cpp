/*
 * Gives the mail merge its dossiers: NuovoFascicolo posts a row in the data module's table and
 * returns its id, under which Pubblica then stores the pages. Both report failure by raising.
 */
#include "screen/dossiers/DestinazioneFascicoli.h"

#include "engine/state/DataModuli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/PubblicaDocumento.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsString.h"

#include <stdexcept>

int DossierUnione::NuovoFascicolo(int idCondominio, bool addebitaAlCondominio)
{
    db::TADOTable* fascicoli =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFascicoli") : nullptr;
    if (fascicoli == nullptr)
        throw std::runtime_error("Archivio dei fascicoli non disponibile");
    // The default type is shared state of the data module, so it is put back on success and on
    // failure alike; otherwise later dossiers would inherit "P".
    const vornbase::clsString predefinito = damCondavero->TipoFascicoloPredefinito;
    damCondavero->TipoFascicoloPredefinito = vornbase::clsString("P");
    try {
        fascicoli->Append();
        SetFieldAsId(fascicoli, "idCondominio", idCondominio);
        SetFieldAsBool(fascicoli, "bAddebitaAlCondominio", addebitaAlCondominio);
        fascicoli->Post();
    } catch (...) {
        damCondavero->TipoFascicoloPredefinito = predefinito;
        // A row still being inserted is dropped, so the table does not stay in insert state after
        // the error.
        if (fascicoli->State() == db::TDataSetState::dsInsert)
            fascicoli->Cancel();
        throw;
    }
    damCondavero->TipoFascicoloPredefinito = predefinito;
    return GetFieldAsInt(fascicoli, "idFascicolo");
}

void DossierUnione::Pubblica(int idFascicolo, int idPersona, QTextDocument& pagina)
{
    if (!PubblicaDocumento(idFascicolo, idPersona, 0, 0, nullptr, &pagina))
        throw std::runtime_error("Non ho potuto salvare il documento nel fascicolo.");
}
