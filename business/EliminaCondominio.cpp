/*
 * Deletes the current condominium, or each one the user confirms when `tutti` is set, together
 * with its data. The ids and names are first copied into a list, then each candidate goes through
 * two confirmations and a transaction of its own. The first error stops the run, and its text
 * travels in `errore` to the end, where the shared table is refreshed before the outcome is shown.
 */
#include "business/EliminaCondominio.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/Principale.h"
#include "app/shell/Scelte.h"
#include "business/Cancellazioni.h"
#include "common/Messaggio.h"
#include "common/MouseWait.h"
#include "common/Progress.h"
#include "common/UtilDialogs.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/clsEngine.h"
#include "data/clsTransaction.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Modal.h"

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
    // Data and row stand or fall together: both early returns leave before a successful Commit,
    // and the first message tells the user that nothing changed.
    clsTransaction transazione(*sqlEngine);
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
        // The shared table is closed for the duration of the deletes; the refresh after the try
        // block deals with it again, whether or not an error occurred.
        if (condomini != nullptr)
            condomini->Close();
        // Copied out so that the query is already released when the dialogs open and the deletes
        // start.
        std::vector<std::pair<int, clsString>> candidati;
        {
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
            // Id 0 is never deleted, and without `tutti` the id must still be the current
            // condominium's.
            if (id == 0 || (!tutti && id != Gestione.idCondominio))
                continue;
            // Both questions must be accepted. Any other answer, Cancel included, skips only this
            // condominium and goes on to the next.
            if (condavero::MostraMessageBox("Questa funzione CANCELLA COMPLETAMENTE IL CONDOMINIO " + nome.ToStdString() +
                                                ".\nI dati cancellati non saranno pi\xF9 recuperabili!!!\nProcedo?",
                                            true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) !=
                    vcl::IDYES ||
                !ConfermaCancellazione(clsString("il Condominio"), nome, clsString("ELIMINA IL CONDOMINIO")))
                continue;
            errore = CancellaCondominio(id, nome);
            // Condominiums committed in earlier turns stay deleted; only the remaining ones are
            // left untouched.
            if (!errore.empty())
                break;
        }
    } catch (const std::exception& e) {
        errore = e.what();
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
