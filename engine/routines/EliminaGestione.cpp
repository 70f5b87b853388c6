/*
 * Deletes the current management account or financial year through one shared path, steered by a
 * small constant record for each kind. Chiedi reads the current row and asks, Cancella removes the
 * dependent data and the row together, and Esito shows the outcome. Failures travel as text and
 * exceptions are turned into text too, so the list is refreshed on every outcome these functions
 * report. The id and name are taken from the row before anything is cancelled or deleted, because
 * the row may no longer be current afterwards.
 */
#include "engine/routines/EliminaGestione.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Scelte.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/Condominio.h"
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

#include <algorithm>
#include <cctype>
#include <string>

using vornbase::clsString;

namespace {

// What differs between the two deletions. Tabella and Chiave go into the SQL as they are, so they
// must stay fixed names and never come from input.
struct Entita {
    // Article and noun together; Nominata splits them at the first space or apostrophe.
    const char* Cosa;
    // The phrase the user has to type to confirm.
    const char* Frase;
    const char* Tabella;
    const char* Chiave;
    // Deletes the data that depends on the id; false stops the deletion before the row itself is
    // touched.
    bool (*Cascata)(int);
};

constexpr Entita kGestione{"la gestione", "ELIMINA LA GESTIONE", "Gestioni", "idGestione", CancellaDatiGestione};
constexpr Entita kEsercizio{"l'Esercizio", "ELIMINA L'ESERCIZIO", "Esercizi", "idEsercizio", CancellaDatiEsercizio};

// "l'Esercizio 2025" for both "2025" and "Esercizio 2025": a name that starts with the word keeps only the article.
std::string Nominata(const Entita& entita, const std::string& nome)
{
    const std::string cosa = entita.Cosa;
    // "l'Esercizio" splits into "l'" and "Esercizio", "la gestione" into "la " and "gestione". So
    // "Gestione Ordinaria" becomes "la Gestione Ordinaria", and "Acqua" becomes "la gestione
    // Acqua".
    const std::size_t fine = cosa.find_first_of(" '");
    const std::string articolo = fine == std::string::npos ? std::string() : cosa.substr(0, fine + 1);
    const std::string parola = cosa.substr(articolo.size());
    // The length is tested first because std::equal reads as many characters of the name as the
    // word has.
    const bool ripete = nome.size() >= parola.size() &&
                        std::equal(parola.begin(), parola.end(), nome.begin(), [](char a, char b) {
                            return std::tolower(static_cast<unsigned char>(a)) ==
                                   std::tolower(static_cast<unsigned char>(b));
                        });
    return ripete ? articolo + nome : cosa + " " + nome;
}

// The cascade and the row in one unit of work; the failure's text, empty when it went.
std::string Cancella(const Entita& entita, int id, const std::string& nome)
{
    clsTransaction transazione(*sqlEngine);
    if (!entita.Cascata(id) ||
        DbExecute(std::string("delete from ") + entita.Tabella + " where " + entita.Chiave + "=" + std::to_string(id)) <
            0) {
        // Read at once, while the failed statement is still the last one; a cascade may also fail
        // without leaving any database text.
        const std::string causa = sqlEngine->LastError();
        return "Non riesco a eliminare " + Nominata(entita, nome) + ": " +
               (causa.empty() ? std::string("i suoi dati sono rimasti come prima.") : causa);
    }
    if (!transazione.Commit())
        return "Non riesco a eliminare " + Nominata(entita, nome) + ": " + transazione.Error();
    return std::string();
}

// The questions, then the deletion of the current row of `righe`; the failure's text, empty otherwise.
std::string Chiedi(const Entita& entita, db::TDataSet* righe)
{
    const bool attiva = righe != nullptr && righe->Active() && !righe->IsEmpty();
    const clsString nome = attiva ? GetFieldAsString(righe, "Descrizione").Trim() : clsString();
    const int id = attiva ? GetFieldAsInt(righe, entita.Chiave) : 0;
    if (condavero::MostraMessageBox("Questa funzione CANCELLA COMPLETAMENTE " + nome.ToStdString() +
                                        ".\nI dati cancellati non saranno pi\xF9 recuperabili.\nProcedo?",
                                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES ||
        !ConfermaCancellazione(clsString(entita.Cosa), nome, clsString(entita.Frase)) || id == 0)
        return std::string();
    // Unposted edits are dropped so that none are pending on a row about to go. Cancelling an
    // insert can move the current row, but the id and name are already held.
    if (righe->State() != db::TDataSetState::dsBrowse)
        righe->Cancel();
    return Cancella(entita, id, nome.ToStdString());
}

void Esito(const std::string& errore)
{
    if (!errore.empty()) {
        condavero::MostraEsito(false);
        condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}

}  // namespace

void EliminaGestione()
{
    const condavero::clsMouseWait attesa;
    db::TADOTable* gestioni = damCondominio != nullptr ? damCondominio->tblGestioni : nullptr;
    std::string errore;
    try {
        errore = Chiedi(kGestione, gestioni);
    } catch (const std::exception& e) {
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    if (gestioni != nullptr) {
        // Read before the refresh, while the list still stands on its old row. After a deletion
        // that id is no longer found and the list goes to its first row; after a refusal it is
        // found again.
        const int scelta = gestioni->Active() ? GetFieldAsInt(gestioni, "idGestione") : 0;
        RefreshDataSet(gestioni);
        // The account chosen stays chosen while it is there.
        if (gestioni->Active() && (scelta == 0 || !LocateId(gestioni, "idGestione", scelta)))
            gestioni->First();
    }
    Esito(errore);
}

void EliminaEsercizio()
{
    const condavero::clsMouseWait attesa;
    db::TADOTable* esercizi = damCondominio != nullptr ? damCondominio->tblEsercizi : nullptr;
    std::string errore;
    try {
        errore = Chiedi(kEsercizio, esercizi);
    } catch (const std::exception& e) {
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    if (esercizi != nullptr)
        RefreshDataSet(esercizi);
    // Has to follow the refresh, since the choices are taken from where the list stands then.
    SalvaUltimaScelta();
    Esito(errore);
}
