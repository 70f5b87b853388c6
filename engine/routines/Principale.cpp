/*
 * Moves the registries' tables to a record by its id, and announces the earliest flagged deadline
 * whose warning window includes today. Positioning answers false both when the data module is
 * absent and when the id is not found. The deadline check asks the database first, then opens the
 * form and puts its table on the row found.
 */
#include "engine/routines/Principale.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"

#include <cmath>
#include <string>

using vornbase::clsString;

bool PosizionaCondominio(int idCondominio)
{
    if (damCondavero == nullptr)
        return false;
    damCondavero->UltimoCondominio = -1;
    return LocateId(damCondavero->tblCondomini, "idCondominio", idCondominio);
}

bool PosizionaPersona(int idPersona)
{
    return damCondominio != nullptr && LocateId(damCondominio->tblPersone, "idPersona", idPersona);
}

bool PosizionaFornitore(int idFornitore)
{
    return damCondavero != nullptr && LocateId(damCondavero->tblFornitori, "idFornitore", idFornitore);
}

int VerificaScadenze()
{
    if (sqlEngine == nullptr)
        return 0;
    const db::TDateTime oggi = condavero::Oggi();
    const std::string giorno = DbDate(oggi, false);
    // Both ends of the window count: with Data on the 20th and AvvisoGiorni 5, the deadline is
    // found from the 15th to the 20th, and no longer from the 21st.
    const int id = SelectInt("select idScadenza,Data from Scadenze where Segnala=" + sqlEngine->SqlTrue() + " and " +
                             sqlEngine->SqlAddDays("Data", "-AvvisoGiorni") + "<=" + giorno + " and Data>=" + giorno +
                             " order by Data,idScadenza");
    if (id == 0)
        return 0;
    ApriForm(clsString("frmScadenzario"));
    if (damCondavero != nullptr)
        if (auto* scadenze = damCondavero->FindComponent<db::TADOTable>("tblScadenze"))
            TornaSuId(scadenze, "idScadenza", id, "VerificaScadenze");
    condavero::MostraMessaggio(clsString("Ci sono delle scadenze da verificare..."), false, false);
    return id;
}
