/*
 * Walks through the owners of the current condominium and, for each one not yet named in Subentri,
 * posts a unit and then an ownership row. Both are written through the tables of the shared
 * condominium data module, not by SQL, so the current row and state of those tables change for
 * whoever else uses them. The work starts after the user says yes, and a final message gives the
 * number made even if an error stopped the loop.
 */
#include "engine/routines/CreaUnitaDaProprietari.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataModule.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <exception>
#include <string>

using vornbase::clsString;

void CreaUnitaDaProprietari()
{
    // The form is opened before the question, so it stays open even when the user declines.
    ApriForm(clsString("frmUnita"));
    if (condavero::MostraMessageBox("Questa funzione crea una nuova Unit\xE0 Immobiliare per ogni Proprietario per il "
                                    "quale non ne sono ancora state registrate.",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    auto* unita = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblUnita") : nullptr;
    auto* subentri = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblSubentri") : nullptr;
    if (unita == nullptr || subentri == nullptr)
        return;
    // Both tables must be open before the loop appends to them.
    for (db::TADOTable* tabella : {unita, subentri})
        if (!tabella->Active())
            tabella->Open();
    // The lowest matching id wins; 0 means that no such type exists, and the new units then get no
    // type from here.
    const int tipo = SelectInt("select idTipologia from TipoUnita where lower(Descrizione) like 'abitazione%' order "
                               "by idTipologia");
    // The ids are read into memory first, so the loop does not depend on an open query while it
    // writes.
    vornbase::clsCInts proprietari;
    LoadIntsFromQuery(proprietari, "select idPersona from Persone where idCondominio=" +
                                       std::to_string(Gestione.idCondominio) + " and Tipo in(1,3) order by idPersona");
    int create = 0;
    try {
        for (int n = 0; n < proprietari.Count(); ++n) {
            const int persona = proprietari.GetValue(n);
            // Asked afresh for each person, so an ownership row added earlier in this run counts
            // too. The search is not limited to the condominium or to a date: one past ownership
            // is enough to skip the person.
            if (persona == 0 || SelectInt("select idProprietario from Subentri where idProprietario=" +
                                          std::to_string(persona)) != 0)
                continue;
            unita->Append();
            if (tipo != 0)
                SetFieldAsInt(unita, "idTipoUnita", tipo);
            // The unit is posted before the ownership row because its id is read back from the
            // posted row; without an id no ownership row is made.
            unita->Post();
            if (GetFieldAsInt(unita, "idUnita") == 0)
                continue;
            subentri->Append();
            SetFieldAsInt(subentri, "idProprietario", persona);
            subentri->Post();
            // Counted after both posts, so the total covers complete pairs.
            ++create;
        }
    } catch (const std::exception& errore) {
        // Either table may hold the unfinished row, so both are cancelled; the loop is not
        // resumed.
        unita->Cancel();
        subentri->Cancel();
        condavero::MostraEccezione(errore);
    }
    if (create > 0)
        condavero::MostraMessaggio(clsString(("Ho creato " + std::to_string(create) + " unit\xE0 immobiliari.").c_str()),
                                   false, false);
    else
        condavero::MostraMessaggio(clsString("Non ho creato unit\xE0 immobiliari."), true, false);
}
