/*
 * Deletes the allocation table on which the year's list stands, once three confirmations have been
 * given in turn. A table still used by chapters is refused with a message and then an exception,
 * so the caller sees the refusal too. The row and its dependent data go in one unit of work, with
 * the list's controls switched off meanwhile. Failures in that work are thrown to the caller, not
 * shown here.
 */
#include "engine/routines/EliminaTabella.h"

#include "engine/state/DataModuli.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/ports/Dialogs.h"

#include <string>

using vornbase::clsString;

void EliminaTabella()
{
    const condavero::clsMouseWait attesa;
    db::TADOTable* tabelle = damEsercizio != nullptr ? damEsercizio->tblTabelle : nullptr;
    if (tabelle == nullptr || !tabelle->Active()) {
        condavero::MostraMessaggio(clsString("Nessuna Tabella selezionata."), true, false);
        return;
    }
    const clsString nome = GetFieldAsString(tabelle, "Nome").Trim();
    const int id = GetFieldAsInt(tabelle, "idTabella");
    if (id != 0) {
        // Counted before any question is asked, so the user does not confirm a deletion that
        // cannot take place.
        const int capitoli = SelectInt("select count(idCapitolo) from Capitoli where idTabella=" + std::to_string(id));
        if (capitoli != 0) {
            condavero::MostraMessaggio(clsString("Non puoi eliminare questa Tabella perch\xE9 ha associati ") +
                                           capitoli + " Capitoli!\n\nCancella prima i suoi Capitoli.",
                                       true, false);
            throw db::EDatabaseError("Tabella non eliminabile.");
        }
        const std::string testo = nome.ToStdString();
        // The conditions run from left to right and stop at the first refusal. The typed word is
        // compared exactly, so "cancella" in small letters does not pass, nor does the text the
        // box starts with.
        if (condavero::MostraMessageBox("Questa funzione CANCELLA COMPLETAMENTE " + testo +
                                 ".\nI dati cancellati non saranno pi\xF9 recuperabili.\nProcedo?",
                             true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES &&
            vcl::InputBox(condavero::ToQt(nome),
                          QStringLiteral("Password per la cancellazione della tabella: scrivere CANCELLA in maiuscolo"),
                          QStringLiteral("ATTENZIONE!!!")) == QStringLiteral("CANCELLA") &&
            condavero::MostraMessageBox("Sei proprio sicuro di voler cancellare " + testo, true,
                             vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
            tabelle->DisableControls();
            try {
                // Declared inside the try, so on an exception the transaction object is destroyed
                // before the handler switches the controls on again.
                clsTransaction transazione(*sqlEngine);
                if (DbExecute("delete from Tabelle where idTabella=" + std::to_string(id)) < 0 ||
                    !CancellaDatiTabella(id))
                    throw db::EDatabaseError("Non riesco a eliminare la Tabella " + testo);
                if (!transazione.Commit())
                    throw db::EDatabaseError("Non riesco a eliminare la Tabella " + testo + ": " +
                                             transazione.Error());
            } catch (...) {
                // Without this the list would stay frozen on screen after a failed deletion.
                tabelle->EnableControls();
                throw;
            }
        }
    }
    tabelle->EnableControls();
    RefreshDataSet(tabelle);
    tabelle->First();
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}
