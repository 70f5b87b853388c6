#include "screen/dossiers/AccountAddebito.h"

#include "engine/state/DataModuli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <exception>
#include <string>

using vornbase::clsString;

namespace {

constexpr const char* kAmministratore = "me";

clsString Selezione(const std::string& sql)
{
    clsString valore = clsString::FromStdString(SelectString(sql));
    valore.Trim();
    return valore;
}

}  // namespace

clsString LeggiAccountAddebito(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi)
{
    const condavero::clsMouseWait attesa;
    try {
        const bool alCondominio = fascicolo != nullptr && GetFieldAsBool(fascicolo, "bAddebitaAlCondominio");
        const int idCondominio = fascicolo != nullptr ? GetFieldAsInt(fascicolo, "idCondominio") : 0;
        if (alCondominio && idCondominio == 0) {
            condavero::MostraMessaggio(
                clsString("Non hai selezionato il condominio! Vedi la scheda 'Dati' del Fascicolo."), true, false);
            return clsString();
        }
        if (!alCondominio)
            return clsString(kAmministratore);
        clsString account =
            Selezione("select MDAccountId from Condomini where idCondominio=" + std::to_string(idCondominio));
        if (account == clsString("0"))
            account = clsString();
        if (!account.IsEmpty())
            return account;
        form.barMain->SetPosition(0);
        form.barWeb->SetPosition(0);
        account = RegistraCondomini(form, fascicolo, idCondominio, messaggi);
        if (!account.IsEmpty())
            return account;
        condavero::MostraMessaggio(
            clsString("Non riesco a registrare il Condominio per l'addebito diretto delle spese."), true, false);
        // Question icon, Yes, No and Cancel, the first button the default.
        if (condavero::MostraMessageBox("Vuoi proseguire addebitando le spese all'amministratore?", false, 0x23,
                                        std::string()) == 6)
            return clsString(kAmministratore);
        return clsString();
    } catch (const std::exception&) {
        // Whatever was decided before the failure, the dispatch does not go on to someone's charge by guess.
        return clsString();
    }
}

clsString LeggiMDBillingUuid(TfrmPasswordFascicolo&, db::TDataSet* fascicolo)
{
    if (fascicolo == nullptr || fascicolo->IsEmpty())
        return clsString();
    const int idCondominio = GetFieldAsInt(fascicolo, "idCondominio");
    if (idCondominio == 0)
        return clsString();
    return Selezione("select MDBillingUuid from Condomini where idCondominio=" + std::to_string(idCondominio));
}

bool SalvaCodiceInvio(TfrmPasswordFascicolo&, int idFascicolo, const clsString& codice)
{
    if (idFascicolo == 0 || codice.IsEmpty())
        return false;
    const bool scritto = DbExecute("update Fascicoli set CodiceInvio=" + DbString(codice) +
                                   " where idFascicolo=" + std::to_string(idFascicolo)) > 0;
    if (damCondavero != nullptr)
        if (db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli"))
            RefreshDataSet(fascicoli);
    return scritto;
}
