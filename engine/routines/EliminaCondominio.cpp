/*
 * Walks a list of condominiums, asks twice about each one and deletes those confirmed, one unit of
 * work apiece. The other windows and the shared table are closed first, and the candidates are
 * copied into memory before the first deletion. A refusal moves on to the next condominium, while
 * a failure ends the walk and keeps the deletions already committed. Errors travel as text, with
 * the empty string for success, so the table is refreshed before the outcome is shown.
 */
#include "engine/routines/EliminaCondominio.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/state/Scelte.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The condominium's data and its row in one unit of work; the error's text, empty when it went.
std::string CancellaCondominio(int id, const clsString& nome)
{
    condavero::MostraAvanzamento(clsString("Eliminio: ") + nome);
    clsTransaction transazione(*sqlEngine);
    // The cascade runs before the row it hangs on, and the row is left alone if the cascade fails.
    // Only a negative count is a failure. Returning here skips Commit, which is what the message
    // relies on when it says the data stayed as it was.
    if (!CancellaDatiCondominio(id) || DbExecute("delete from Condomini where idCondominio=" + std::to_string(id)) < 0)
        return "Non riesco a eliminare il Condominio " + nome.ToStdString() +
               ": i suoi dati sono rimasti come prima.";
    if (!transazione.Commit())
        return "Non riesco a eliminare il Condominio " + nome.ToStdString() + ": " + transazione.Error();
    return std::string();
}

}  // namespace

void EliminaCondominio(bool tutti)
{
    const condavero::clsMouseWait attesa;
    std::string errore;
    db::TADOTable* condomini = damCondavero != nullptr ? damCondavero->tblCondomini : nullptr;
    try {
        ChiudiAltreFinestre(IstanzaForm(clsString("frmCondomini")));
        if (condomini != nullptr)
            condomini->Close();
        std::vector<std::pair<int, clsString>> candidati;
        {
            // The block ends the life of the data set before the loop below starts deleting from
            // the table it reads.
            std::unique_ptr<db::TDataSet> elenco(DbQuery(
                "select idCondominio,Nome from Condomini" +
                    (tutti ? std::string() : " where idCondominio=" + std::to_string(Gestione.idCondominio)) +
                    " order by Nome",
                false));
            if (elenco != nullptr)
                for (; !elenco->Eof(); elenco->Next())
                    candidati.emplace_back(GetFieldAsInt(elenco.get(), "idCondominio"),
                                           GetFieldAsString(elenco.get(), "Nome").Trim());
        }
        for (const auto& [id, nome] : candidati) {
            // The current condominium is compared again here, after the query, so a single
            // deletion cannot reach another one if the selection has changed in between.
            if (id == 0 || (!tutti && id != Gestione.idCondominio))
                continue;
            if (condavero::MostraMessageBox("Questa funzione CANCELLA COMPLETAMENTE IL CONDOMINIO " + nome.ToStdString() +
                                                ".\nI dati cancellati non saranno pi\xF9 recuperabili!!!\nProcedo?",
                                            true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) !=
                    vcl::IDYES ||
                !ConfermaCancellazione(clsString("il Condominio"), nome, clsString("ELIMINA IL CONDOMINIO")))
                continue;
            errore = CancellaCondominio(id, nome);
            if (!errore.empty())
                break;
        }
    } catch (const std::exception& e) {
        // An exception becomes text like any other failure, so the table closed above still gets
        // refreshed.
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    if (condomini != nullptr) {
        RefreshDataSet(condomini);
        if (condomini->Active())
            condomini->First();
    }
    if (!errore.empty()) {
        condavero::MostraEsito(false);
        condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}
