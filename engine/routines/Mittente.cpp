/*
 * Loads one source row, the condominium's or the administrator's, and copies it column by column
 * into the dossier row that the caller holds open. Copia does each transfer and tolerates columns
 * missing on either side, so the same list serves both source tables.
 */
#include "engine/routines/Mittente.h"

#include "engine/state/DataModuli.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"

#include <memory>
#include <string>

namespace {

// Copies one value, and does nothing when either dataset lacks the column. A null is carried over
// as a null and not as an empty text.
void Copia(db::TDataSet* sorgente, const char* campo, db::TDataSet* fascicolo, const char* destinazione)
{
    if (sorgente->FindField(campo) == nullptr || fascicolo->FindField(destinazione) == nullptr)
        return;
    if (IsFieldNull(sorgente, campo))
        ClearField(fascicolo, destinazione);
    else
        SetFieldAsClsString(fascicolo, destinazione, GetFieldAsString(sorgente, campo));
}

}  // namespace

int ImpostaMittenteFascicolo(db::TDataSet* dataSet, bool daCondominio)
{
    std::unique_ptr<db::TDataSet> sorgente;
    const char* nome = daCondominio ? "Nome" : "Ditta";
    if (daCondominio) {
        // An id of 0 means that no condominium is set. No query is run and `sorgente` stays null.
        if (const int id = GetFieldAsInt(dataSet, "idCondominio"); id != 0)
            sorgente.reset(DbQuery("select * from Condomini where idCondominio=" + std::to_string(id), false));
    } else if (damCondavero != nullptr) {
        if (const int id = GetFieldAsInt(damCondavero->tblDefaults, "idAmministratore"); id != 0)
            sorgente.reset(DbQuery("select * from Fornitori where idFornitore=" + std::to_string(id), false));
    }
    // A missing source is not an error: the sender columns keep their values and the result is
    // still 1.
    if (sorgente == nullptr || sorgente->IsEmpty())
        return 1;
    if (!daCondominio && GetFieldAsString(dataSet, "EMailNotifica").IsEmpty()) {
        Copia(sorgente.get(), "EMail", dataSet, "EMailNotifica");
        Copia(sorgente.get(), "PEC", dataSet, "MittentePEC");
    }
    Copia(sorgente.get(), nome, dataSet, "Mittente");
    Copia(sorgente.get(), "Indirizzo", dataSet, "MittenteIndirizzo");
    Copia(sorgente.get(), "CAP", dataSet, "MittenteCAP");
    Copia(sorgente.get(), "Comune", dataSet, "MittenteComune");
    Copia(sorgente.get(), "Provincia", dataSet, "MittenteProvincia");
    Copia(sorgente.get(), "FAX", dataSet, "MittenteFAX");
    Copia(sorgente.get(), "EMail", dataSet, "EMailNotifica");
    Copia(sorgente.get(), "CF", dataSet, "MittenteCF");
    // The VAT column is copied for the administrator alone; with a condominium as the source,
    // MittentePIVA keeps what it held.
    if (!daCondominio)
        Copia(sorgente.get(), "PIVA", dataSet, "MittentePIVA");
    return 1;
}
