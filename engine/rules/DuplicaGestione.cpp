/*
 * Copies the current account under a new name, together with its movements, instalments and
 * recalculated results, inside one transaction. DuplicaGestione asks the user for confirmation and
 * a name, then hands the copying to Duplica, which returns the new id or 0 with an error text.
 * Duplica calls back into CopiaRicalcoli for the result tables. The new account row has to come
 * first, because its generated id is written into the rows copied after it.
 */
#include "engine/state/Gestione.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/routines/CopiaMovimenti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "engine/ports/Modal.h"

#include <exception>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// The new account with everything of the old one; its id, 0 after a failure whose text goes into `errore`.
int Duplica(clsGestione& app, int vecchia, const clsString& nome, std::string& errore)
{
    // Opened before the first insert, so a failure at a later step also takes back the new account
    // row and the movements already copied.
    clsTransaction transazione(*sqlEngine);
    try {
        condavero::MostraAvanzamento(clsString("Duplico la Gestione..."));
        if (!CopiaRighe("Gestioni", "idGestione=" + std::to_string(vecchia), {{"Descrizione", DbString(nome)}}, {}))
            throw std::runtime_error(sqlEngine->LastError());
        // Must be read straight after the account row is inserted: the movement and instalment
        // copies below insert rows of their own and would change the last id.
        const int nuova = static_cast<int>(sqlEngine->GetConnection()->LastInsertId());
        // An id of 0 or the old id would make the next steps copy rows onto the source account
        // itself.
        if (nuova == 0 || nuova == vecchia)
            throw std::runtime_error("la nuova Gestione non ha un numero identificativo.");
        condavero::MostraAvanzamento(clsString("Duplico i Movimenti..."));
        if (!CopiaTuttiMovimenti(0, vecchia, nuova) || !CopiaTuttiMovimenti(1, vecchia, nuova))
            throw std::runtime_error(sqlEngine->LastError());
        condavero::MostraAvanzamento(clsString("Duplico le Rate..."));
        if (!CopiaRateGestione(vecchia, nuova))
            throw std::runtime_error(sqlEngine->LastError());
        condavero::MostraAvanzamento(clsString("Copio i ricalcoli..."));
        if (!app.CopiaRicalcoli(vecchia, nuova))
            throw std::runtime_error(sqlEngine->LastError());
        // The id is handed out once the commit has succeeded; a failed commit falls through to the
        // rollback below.
        if (transazione.Commit())
            return nuova;
        errore = transazione.Error();
    } catch (const std::exception& e) {
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    // Reached both after a failed commit and after a caught exception. The error text is taken
    // before this point, as the rollback is a database operation too.
    transazione.Rollback();
    if (errore.empty())
        errore = sqlEngine->LastError();
    return 0;
}

}  // namespace

// An idGestioneA of 0 means the account this object currently holds. Copying stops at the first
// table that fails and leaves the earlier ones copied, so the caller needs a transaction around
// it, as Duplica has.
bool clsGestione::CopiaRicalcoli(int idGestioneDa, int idGestioneA)
{
    const int destinazione = idGestioneA != 0 ? idGestioneA : idGestione;
    const std::string condizione = "idGestione=" + std::to_string(idGestioneDa);
    for (const char* tabella : {"Importi", "Totali", "SubentriSaldi", "SaldiTabelle"})
        if (!CopiaRighe(tabella, condizione, {{"idGestione", std::to_string(destinazione)}}, {}))
            return false;
    return true;
}

void clsGestione::DuplicaGestione()
{
    std::string esito;
    bool riuscita = true;
    if (condavero::MostraMessageBox("Verranno duplicati: la Gestione corrente, i Movimenti, le Rate.\n\nNon verranno "
                                    "duplicati: le registrazioni su c/c di pagamento/incasso.\n\nDuplico la Gestione "
                                    "corrente?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        ChiudiAltreFinestre(nullptr);
        const int vecchia = idGestione;
        clsString descrizione(
            SelectString("select Descrizione from Gestioni where idGestione=" + std::to_string(vecchia)).c_str());
        const std::string trovata = "select idGestione from Gestioni where idGestione=" + std::to_string(vecchia);
        // The current id may name an account that is no longer stored, so the row is looked up
        // before a name is asked for.
        if (vecchia != 0 && SelectInt(trovata) == vecchia) {
            const QString nome = vcl::InputBox(QStringLiteral("Condavero"),
                                               QStringLiteral("Inserisci o conferma il nome della nuova Gestione"),
                                               condavero::ToQt(clsString("Copia di ") + descrizione.Trim()))
                                     .trimmed();
            // A cancelled or blank name ends the operation without a message: esito stays empty
            // and riuscita stays true.
            if (!nome.isEmpty()) {
                const condavero::clsMouseWait attesa;
                std::string errore;
                const int nuova = Duplica(*this, vecchia, condavero::FromQtString(nome), errore);
                if (nuova == 0) {
                    riuscita = false;
                    esito = "Non ho duplicato la Gestione: " + errore;
                } else {
                    // The list is re-read before the cursor moves, since the new row was written
                    // by SQL behind the open dataset.
                    if (damCondominio != nullptr) {
                        RefreshDataSet(damCondominio->tblGestioni);
                        TornaSuId(damCondominio->tblGestioni, "idGestione", nuova, "clsGestione::DuplicaGestione");
                    }
                    esito = "Finito!";
                }
            }
        }
    }
    if (!esito.empty())
        condavero::MostraMessaggio(clsString(esito.c_str()), !riuscita, false);
    // Runs on every normal path, including a refusal at the first question.
    ApriForm(clsString("frmGestioni"));
    condavero::MostraEsito(riuscita);
}
