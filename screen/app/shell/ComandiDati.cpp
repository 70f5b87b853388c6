// The main window's commands that correct, move, merge or rebuild data, the current account's copy to the
// clipboard, the data maintenance commands of the second series and the status bars' clicks.
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/Conferme.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/FormWEB.h"
#include "engine/state/Principale.h"
#include "screen/app/shell/Riparazioni.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/AccorpaFornitori.h"
#include "engine/routines/AggiornaPagato.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/CopiaMovimenti.h"
#include "engine/routines/CreaUnitaDaProprietari.h"
#include "engine/routines/Gruppi.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/Trasferimento.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/Domande.h"
#include "screen/common/forms/TestDatiAccesso.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TextFold.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

using comandi::Domanda;
using comandi::Errore;
using comandi::Informazione;
using vornbase::clsString;

namespace {

// Only integers pass through here, so the text can be joined into a statement with no quoting or
// escaping.
std::string IdSql(int id)
{
    return std::to_string(id);
}

// The database refused: what it said, after the command's own words.
void ErroreDatabase(const std::string& errore)
{
    // The caller's text wins over the engine's. Callers that roll back save LastError first and
    // pass it in, so the message does not depend on what the rollback leaves there. An empty text
    // falls back to LastError, and with no engine only the fixed sentence is shown.
    const std::string testo = !errore.empty() ? errore : sqlEngine != nullptr ? sqlEngine->LastError() : std::string();
    Errore("Operazione non effettuata!" + (testo.empty() ? std::string() : "\n\n" + testo));
}

// Runs the template ("#ids#" for the comma-joined ids) once per slice of 50 ids; false at the first statement the
// database refuses, the later slices left unrun.
bool EseguiPerBlocchi(const std::string& modello, const vornbase::clsCInts& ids)
{
    const std::string segnaposto = "#ids#";
    // 120 ids make three slices: 0-49, 50-99 and 100-119. An empty list runs no statement and
    // still returns true.
    for (int da = 0; da < ids.Count(); da += 50) {
        std::string elenco;
        for (int i = da; i < ids.Count() && i < da + 50; ++i)
            elenco += (elenco.empty() ? "" : ",") + IdSql(ids.GetValue(i));
        std::string testo = modello;
        // Every placeholder is filled, since a template may name the ids twice, as the first one
        // in SpostaMovimenti does. The search resumes after the inserted list, so the text just
        // written is not scanned again.
        for (std::size_t p = testo.find(segnaposto); p != std::string::npos;
             p = testo.find(segnaposto, p + elenco.size()))
            testo.replace(p, segnaposto.size(), elenco);
        // Only a negative result is a refusal; a slice that matches no row is not. Slices already
        // run are not undone here: the caller must hold the transaction and roll it back.
        if (DbExecute(testo) < 0)
            return false;
    }
    return true;
}

// Copies the ids into a vector so that the merge loops can use a range-based for.
std::vector<int> Elenco(const vornbase::clsCInts& ids)
{
    std::vector<int> elenco;
    for (int i = 0; i < ids.Count(); ++i)
        elenco.push_back(ids.GetValue(i));
    return elenco;
}

// A merge of chapters or tables: every chosen row's references moved to the one that remains, then the chosen row
// deleted when the user agrees; one question per name. One unit of work.
struct Accorpamento {
    // Tabella and Chiave go into the SQL unquoted, as identifiers, so they must be constants from
    // the code and not text typed by the user.
    const char* Tabella;
    const char* Chiave;
    // The two questions' opening words; the row's name is appended directly, so any line break
    // between them belongs in this text.
    const char* Sostituisco;
    const char* Cancello;
    // The deletion asked after every replacement, not once per name.
    bool CancellazioneOgniVolta;
};

// Works through the chosen ids in order, and consecutive rows with the same name share one
// confirmation. With the names Luce, Luce, Acqua and CancellazioneOgniVolta false, the first row
// asks both questions, the second reuses both answers without asking, and the third asks again.
// Only the preceding name is remembered, so Luce, Acqua, Luce would ask three times.
void Accorpa(const Accorpamento& a, const vornbase::clsCInts& scelti, int resta)
{
    clsTransaction lavoro(*sqlEngine);
    std::string precedente;
    // Lives outside the loop so that the answer about deletion carries over to the following rows
    // of the same name.
    bool cancella = false;
    bool primo = true;
    for (const int vecchio : Elenco(scelti)) {
        // The row that remains may also be among the chosen ones. Without this test it would be
        // replaced by itself and could then be deleted, with every reference just moved to it.
        if (vecchio == 0 || vecchio == resta)
            continue;
        const std::string nome =
            SelectString("select Nome from " + std::string(a.Tabella) + " where " + a.Chiave + "=" + IdSql(vecchio));
        // precedente starts empty, so without primo a first row with an empty name would look
        // already confirmed and be merged without a question.
        const bool nuovo = primo || nome != precedente;
        primo = false;
        // A refusal stops the loop but does not undo it: rows already replaced are still committed
        // below.
        if (nuovo && !Domanda(a.Sostituisco + nome + "\n\nConfermi?", true))
            break;
        precedente = nome;
        // The last argument, false, leaves the old row in place; the deletion is a separate step
        // below because it has its own question.
        ReplaceId(*sqlEngine, clsString(ScriptEsportazione().c_str()), clsString(a.Tabella), clsString(a.Chiave),
                  vecchio, resta, false);
        // Asked only once the references have been moved, since the question's own text announces
        // that the replacement is done.
        if (nuovo || a.CancellazioneOgniVolta)
            cancella = Domanda(a.Cancello + nome + "\n\nConfermi?", false);
        if (cancella)
            if (DbExecute("delete from " + std::string(a.Tabella) + " where " + a.Chiave + "=" + IdSql(vecchio)) < 0)
                break;
    }
    if (!lavoro.Commit())
        ErroreDatabase(lavoro.Error());
}

// The controls of a data set disabled while it lives.
class ControlliDisabilitati {
public:
    // The data set is borrowed, not owned: it must not be null and must outlive this object.
    explicit ControlliDisabilitati(db::TDataSet* dati) : dati_(dati) { dati_->DisableControls(); }
    // Runs on an exception too, so a failed Edit or Post cannot leave the screen's controls
    // disconnected from the data.
    ~ControlliDisabilitati() { dati_->EnableControls(); }
    // A copy would enable the controls a second time for a single disable, so copying is ruled
    // out.
    ControlliDisabilitati(const ControlliDisabilitati&) = delete;
    ControlliDisabilitati& operator=(const ControlliDisabilitati&) = delete;

private:
    db::TDataSet* dati_;
};

// An amount with two decimals and a point, without grouping: 1234.50.
std::string DueDecimali(db::Currency importo)
{
    // Val counts ten-thousandths of a unit, and dividing by 100 gives cents. Adding or subtracting
    // 50 first rounds halves away from zero: 12.345 is 123450, which becomes 123500 / 100 = 1235
    // cents, and -12.345 becomes -1235.
    const std::int64_t centesimi = (importo.Val >= 0 ? importo.Val + 50 : importo.Val - 50) / 100;
    // The sign is handled apart from the digits because the whole part alone can lose it: -50
    // cents has a whole part of 0, yet must read -0.50.
    const std::int64_t assoluto = centesimi < 0 ? -centesimi : centesimi;
    const std::string cent = std::to_string(assoluto % 100);
    // Cents below ten get a leading zero, so 1205 gives 12.05 and not 12.5. The minus is decided
    // on the rounded cents, so -0.004 prints as 0.00.
    return std::string(centesimi < 0 ? "-" : "") + std::to_string(assoluto / 100) + "." +
           (cent.size() < 2 ? "0" : "") + cent;
}

}  // namespace

// Moves the chosen entries, the entries whose idMovimentoBase is one of them, and the electronic
// invoices linked to the chosen ones. Rows that do not belong to the source account are left alone
// even if their id is listed. Returns true only after a successful commit, and has already shown
// the error when it returns false.
bool SpostaMovimenti(int idGestioneDa, int idGestioneA, const vornbase::clsCInts& ids)
{
    db::TDataSet* consuntivo = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
    // Remembered so that a data set found closed stays closed. One found open is closed during the
    // updates and reopened on success and failure alike, which makes it read the rows again.
    const bool aperta = consuntivo != nullptr && consuntivo->Active();
    if (aperta)
        consuntivo->Close();
    clsTransaction lavoro(*sqlEngine);
    const std::string da = IdSql(idGestioneDa);
    const std::string a = IdSql(idGestioneA);
    // The unary plus keeps the indexes led by the account out of the plan: each chunk finds its own rows by their
    // keys instead of reading every entry the account still holds.
    bool fatto = EseguiPerBlocchi("update Movimenti set idGestione=" + a + " where +idGestione=" + da +
                                      " and (idMovimento in(#ids#) or idMovimentoBase in(#ids#))",
                                  ids) &&
                 EseguiPerBlocchi("update FattureElettroniche set idGestione=" + a + " where idGestione=" + da +
                                      " and idMovimento in(#ids#)",
                                  ids);
    // The second update is skipped when the first fails, because of the && above, so LastError
    // still belongs to the statement that was refused.
    if (!fatto) {
        // Read before the rollback, which is itself a database operation and could replace the
        // message.
        const std::string errore = sqlEngine->LastError();
        lavoro.Rollback();
        ErroreDatabase(errore);
    } else if (!lavoro.Commit()) {
        fatto = false;
        ErroreDatabase(lavoro.Error());
    }
    // Reopened only after the transaction has been committed or rolled back, so the list shows the
    // final state.
    if (aperta)
        consuntivo->Open();
    return fatto;
}

void TfrmMain::actSpostaMovimentiExecute()
{
    Informazione("Questa funzione permette di spostare i Movimenti del Consuntivo da una Gestione all'altra, "
                 "all'interno dell'Esercizio corrente.\n\nVerranno chiesti, nell'ordine:\n\n1) da quale Gestione "
                 "prendere i movimenti\n2) verso quale Gestione spostarli\n3) quali Movimenti spostare");
    // Both accounts are picked within the current financial year; zero or less from either picker
    // ends the command with nothing changed.
    const int da = ScegliGestione(nullptr, nullptr, clsString(" dalla quale prendere i Movimenti da spostare."),
                                  Gestione.idEsercizio, nullptr);
    if (da <= 0)
        return;
    const int a = ScegliGestione(nullptr, nullptr, clsString(" verso la quale spostare i Movimenti."),
                                 Gestione.idEsercizio, nullptr);
    if (a <= 0)
        return;
    vornbase::clsCInts ids;
    // The list is restricted to the source account by passing da. A negative result or an empty
    // selection both count as giving up.
    if (ScegliMovimento(nullptr, &ids, clsString(" da spostare (puoi selezionarne pi\xF9 di uno)."), 0, da, 1, false,
                        false, nullptr, 0) < 0 || ids.Count() == 0)
        return;
    const auto descrizione = [](int id) {
        return "\"" + SelectString("select Descrizione from Gestioni where idGestione=" + IdSql(id)) + "\"";
    };
    // The number is that of the chosen entries; those that follow through idMovimentoBase are
    // moved as well but not counted here.
    if (!Domanda("Vuoi spostare " + IdSql(ids.Count()) + " Movimenti\n\nda " + descrizione(da) + "\n\na " +
                     descrizione(a) + "?",
                 false))
        return;
    // The result can be dropped because SpostaMovimenti reports its own failures.
    SpostaMovimenti(da, a, ids);
}

void TfrmMain::actIgnoraMovimentiExecute()
{
    db::TDateTime dal{0};
    db::TDateTime al{0};
    const std::string vero = sqlEngine->SqlTrue();
    const std::string falso = sqlEngine->SqlFalse();
    const std::string gestione = IdSql(Gestione.idGestione);
    std::vector<std::string> istruzioni;
    // The answer picks the direction. With a period, the flag is set on the entries dated within
    // it; without one, the command does not end but offers to clear the flag for the whole
    // account.
    if (condavero::ChiediPeriodo(dal, al)) {
        if (!Domanda("Imposto come \"da ignorare\" i Movimenti Consuntivo di questa Gestione tra le date indicate?",
                     false))
            return;
        // The order matters: the second statement finds its rows through the bIgnora flags the
        // first has just written. It therefore also covers entries of this account flagged
        // earlier, outside the period.
        istruzioni = {"update Movimenti set bIgnora=" + vero + " where Tipo=1 and idGestione=" + gestione +
                          " and Data between " + DbDateOrMin(dal, false) + " and " + DbDateOrMax(al, false),
                      "update MovCC set IgnoraMovCC=" + vero +
                          " where idMovimento in(select idMovimento from Movimenti where idGestione=" + gestione +
                          " and bIgnora=" + vero + ")"};
    } else {
        if (!Domanda("Disabilito \"ignora Movimenti\" per tutti i Movimenti Consuntivo di questa Gestione?", false))
            return;
        istruzioni = {"update Movimenti set bIgnora=" + falso + " where Tipo=1 and idGestione=" + gestione,
                      "update MovCC set IgnoraMovCC=" + falso +
                          " where idMovimento in(select idMovimento from Movimenti where idGestione=" + gestione + ")"};
    }
    clsTransaction lavoro(*sqlEngine);
    // Both statements take effect or neither does, so the flags in Movimenti and MovCC stay in
    // step.
    for (const std::string& istruzione : istruzioni)
        if (DbExecute(istruzione) < 0) {
            const std::string errore = sqlEngine->LastError();
            lavoro.Rollback();
            ErroreDatabase(errore);
            return;
        }
    if (!lavoro.Commit())
        ErroreDatabase(lavoro.Error());
}

void TfrmMain::actSostituisciPersonaExecute()
{
    ChiudiAltreFinestre(nullptr);
    // Stays false through every refusal or empty selection, so all of those paths end in the same
    // closing message. A failed commit returns earlier with the database's error.
    bool sostituite = false;
    if (Domanda("ATTENZIONE!\nQuesta funzione non \xE8 da utilizzare per i normali Subentri ma solo per la "
                "sostituzione totale ed irreversibile di una Persona con un'altra, in casi particolari!\nVuoi "
                "proseguire?",
                true)) {
        vornbase::clsCInts scelte;
        // The second picker opens only if the first was confirmed with at least one person
        // selected; otherwise nuova is 0 and nothing is replaced.
        const int nuova = ScegliPersona(nullptr, &scelte, nullptr, clsString("Persone da sostituire")) > 0 &&
                                  scelte.Count() > 0
                              ? ScegliPersona(nullptr, nullptr, nullptr, clsString("Nuova Persona"))
                              : 0;
        if (nuova > 0 && Domanda("Sostituisco definitivamente le Persone?", true)) {
            // Asked once for all the chosen people and before the transaction starts, so no
            // question interrupts the replacements.
            const bool cancella = Domanda("Vuoi anche cancellare definitivamente le persone sostituite?", true);
            clsTransaction lavoro(*sqlEngine);
            for (const int vecchia : Elenco(scelte)) {
                condavero::AvanzaProgresso();
                // The new person may also have been picked among those to replace; skipping it
                // keeps it from being replaced by itself and deleted.
                if (vecchia == 0 || vecchia == nuova)
                    continue;
                ReplaceId(*sqlEngine, clsString(ScriptEsportazione().c_str()), clsString("Persone"),
                          clsString("idPersona"), vecchia, nuova, cancella);
            }
            sostituite = lavoro.Commit();
            if (!sostituite) {
                ErroreDatabase(lavoro.Error());
                return;
            }
            // Runs after the commit, so it works on the ids as replaced, and with 0 where
            // cmdAggiornaUltimoSubentroExecute passes the current condominium.
            AggiornaSubentri(0, 0, 0);
        }
    }
    if (sostituite)
        Informazione("Fatto!");
    else
        Errore("Nessuna modifica effettuata!");
}

void TfrmMain::actAccorpaCapitoliExecute()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    vornbase::clsCInts scelti;
    if (ScegliCapitolo(nullptr, &scelti, clsString(": Capitoli da sostituire"), false, Gestione.idEsercizio,
                       clsString("idCapitolo"), nullptr, 0) < 0 || scelti.Count() == 0)
        return;
    const int resta = ScegliCapitolo(nullptr, nullptr, clsString(": nuovo Capitolo"), false, Gestione.idEsercizio,
                                     clsString("idCapitolo"), nullptr, 0);
    if (resta <= 0)
        return;
    // With false at the end, the deletion question is asked once for consecutive chapters of the
    // same name.
    Accorpa({"Capitoli", "idCapitolo", "Sostituisco definitivamente il Capitolo:",
             "Sostituzione effettuata.\n\nCANCELLO il Capitolo:\n\n", false},
            scelti, resta);
    ApriForm(clsString("frmCapitoli"));
    // Accorpa works through SQL and not through this data set, so an open list must be read again.
    // The cursor is then put back on the chapter that remains.
    if (damEsercizio != nullptr && damEsercizio->tblCapitoli->Active()) {
        RefreshDataSet(damEsercizio->tblCapitoli);
        TornaSuId(damEsercizio->tblCapitoli, "idCapitolo", resta, "TfrmMain::actAccorpaCapitoliExecute");
    }
}

void TfrmMain::actAccorpaTabelleExecute()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    vornbase::clsCInts scelte;
    if (ScegliTabella(nullptr, &scelte, clsString(": Tabelle da sostituire")) < 0 || scelte.Count() == 0)
        return;
    const int resta = ScegliTabella(nullptr, nullptr, clsString(": nuova Tabella"));
    if (resta <= 0)
        return;
    // With true at the end, deletion is asked for each replaced table, even when the name repeats
    // and the replacement itself is not asked again.
    Accorpa({"Tabelle", "idTabella", "Sostituisco definitivamente la Tabella:\n\n",
             "Sostituzione effettuata.\nCANCELLO la Tabella:\n\n", true},
            scelte, resta);
    ApriForm(clsString("frmTabelle"));
    if (damEsercizio != nullptr && damEsercizio->tblTabelle->Active()) {
        RefreshDataSet(damEsercizio->tblTabelle);
        TornaSuId(damEsercizio->tblTabelle, "idTabella", resta, "TfrmMain::actAccorpaTabelleExecute");
    }
}

void TfrmMain::actAccorpaGruppiExecute()
{
    // In a narrow literal a hex escape takes in every hex digit after it. \xEC ends here because n
    // is not one; a letter from a to f in its place would need the literal split.
    const bool tutti = Domanda("Vuoi accorpare i Gruppi duplicati di tutti i Condom\xECni?", true);
    // The question about this condominium alone appears only after a no to the one about all of
    // them; the warning follows either yes.
    if ((tutti || Domanda("Vuoi accorpare tutti i Gruppi duplicati di questo Condominio?", true)) &&
        Domanda("ATTENZIONE!!!\n\nQuesta operazione \xE8 consigliata solo dopo l'acquisizione da altri software con "
                "una struttura incoerente degli archivi; se utilizzata impropriamente, potresti perdere il corretto "
                "collegamento tra Capitoli e Gruppi!\n\nProseguo ugualmente?",
                true)) {
        std::vector<int> condomini;
        if (tutti) {
            std::unique_ptr<db::TDataSet> righe(
                DbQuery("select idCondominio from Condomini order by idCondominio", true));
            for (; righe != nullptr && !righe->Eof(); righe->Next())
                condomini.push_back(GetFieldAsInt(righe.get(), "idCondominio"));
        } else {
            condomini.push_back(Gestione.idCondominio);
        }
        // Every condominium's groups or none: a refusal undoes the ones merged before it.
        clsTransaction lavoro(*sqlEngine);
        for (const int condominio : condomini)
            if (AccorpaGruppiDuplicati(condominio) == 0) {
                // The empty text makes ErroreDatabase read LastError, and it does so before the
                // return destroys lavoro and undoes the work.
                ErroreDatabase(std::string());
                return;
            }
        if (!lavoro.Commit()) {
            ErroreDatabase(lavoro.Error());
            return;
        }
    }
    Informazione("Ho finito!");
}

void TfrmMain::actAccorpaFornitoriExecute()
{
    // Declined, refused or done, the routine has told the user, and nothing here follows from it.
    [[maybe_unused]] const bool accorpati = AccorpaFornitori();
}

void TfrmMain::actCopiaRateExecute()
{
    Informazione(CopiaRate(0, 0) != 0 ? "Fatto!" : "Non ho copiato le Rate");
}

void TfrmMain::actCopiaMovimentiExecute()
{
    CopiaMovimentiGuidata();
}

void TfrmMain::actCopiaMovimentiPreventivoConsuntivoExecute()
{
    // Source and destination are the same account; only the entry type changes, from 0 to 1. The
    // opposite command swaps these first two arguments.
    CopiaMovimenti(0, 1, Gestione.idCondominio, Gestione.idEsercizio, Gestione.idGestione, Gestione.idCondominio,
                   Gestione.idEsercizio, Gestione.idGestione);
}

void TfrmMain::actCopiaMovimentiConsuntivoPreventivoExecute()
{
    CopiaMovimenti(1, 0, Gestione.idCondominio, Gestione.idEsercizio, Gestione.idGestione, Gestione.idCondominio,
                   Gestione.idEsercizio, Gestione.idGestione);
}

void TfrmMain::actRicalcolaPagatoExecute()
{
    // Left Shift widens the recalculation from the current account to everything. ShiftSinistro is
    // a replaceable hook, so it is tested before being called.
    if (ShiftSinistro && ShiftSinistro())
        AggiornaPagatoTutti();
    else
        AggiornaPagatoGestione();
    Informazione("Fatto!");
}

void TfrmMain::actAggiornaContatoriCondominioExecute()
{
    AggiornaContatoriCondominio(Gestione.idCondominio);
    Informazione("Ok");
}

void TfrmMain::cmdAggiornaUltimoSubentroExecute()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    AggiornaSubentri(Gestione.idCondominio, 0, 0);
    // Comes after the update, so the cache is refreshed from the new data.
    CacheCondavero.Aggiorna(true);
    Informazione("Ho finito.");
}

void TfrmMain::actRiordinaLettureExecute()
{
    condavero::clsMouseWait attesa;
    if (!Domanda("Verifico e riordino le letture di questo Condominio cos\xEC da rispettare l'ordine delle Unit\xE0 "
                 "Immobiliari?",
                 false))
        return;
    ChiudiAltreFinestre(nullptr);
    RiordinaLetture(Gestione.idCondominio, Gestione.idEsercizio, 0, -1);
    Informazione("Riordino completato.");
}

void TfrmMain::actCreaUnitaDaPersoneExecute()
{
    CreaUnitaDaProprietari();
}

void TfrmMain::actDuplicaGestioneExecute()
{
    Gestione.DuplicaGestione();
}

// Builds tab-separated text with a heading, one line per entry and a line of totals, puts it on
// the clipboard and returns the number of entries, which excludes the heading and the totals.
int CopiaRegistrazioniConto(int idConto)
{
    vornbase::clsCStrings righe;
    righe.AddCopies(clsString("\"Data\"\t\"Valuta\"\t\"Dare\"\t\"Avere\"\t\"Causale\"\t\"Descrizione\""), 1);
    int numero = 0;
    // Left joins keep entries that have no matching reason or account. Ordering by idMovCC after
    // the date gives entries of the same day a fixed sequence.
    void* query = DbQuery("select * from MovCC left join Causali on MovCC.idCausale=Causali.idCausale left join Conti "
                          "on MovCC.idConto=Conti.idConto where MovCC.idConto=" +
                              IdSql(idConto) + " order by MovCC.Data,MovCC.idMovCC",
                          true);
    // If the query gives no data set, only the heading is copied and the count is 0.
    if (auto* dati = static_cast<db::TDataSet*>(query)) {
        db::Currency dare;
        db::Currency avere;
        for (; !dati->Eof(); dati->Next()) {
            const clsString importo = clsString::InitFromField(dati, "Importo");
            const db::Currency valore = GetFieldAsCurrency(dati, "Importo");
            // A sign of zero or less puts the amount under Dare, a positive one under Avere. The
            // other column stays empty but keeps its tab, so the columns line up.
            const bool inDare = GetFieldAsCurrency(dati, "Segno").Val <= 0;
            (inDare ? dare : avere).Val += valore.Val;
            righe.AddCopies(clsString::InitFromField(dati, "Data") + "\t" + clsString::InitFromField(dati, "Valuta") +
                                "\t" + (inDare ? importo : clsString()) + "\t" + (inDare ? clsString() : importo) +
                                "\t" + clsString::InitFromField(dati, "Nome").Quote('"') + "\t" +
                                clsString::InitFromField(dati, "Descrizione").Quote('"'),
                            1);
            ++numero;
        }
        // Rows only read: a close that fails loses nothing.
        if (DbCloseVoid(query) == 0)
            vornbase::TracciaErrore("CopiaRegistrazioniConto", "chiusura dei dati letti non riuscita");
        // The two leading tabs skip the date columns, which puts the totals under Dare and Avere.
        righe.AddCopies(clsString(("\t\t" + DueDecimali(dare) + "\t" + DueDecimali(avere) + "\t\t").c_str()), 1);
    }
    QGuiApplication::clipboard()->setText(condavero::ToQt(righe.GetText(clsString("\n\r"))));
    Informazione("Ho copiato " + IdSql(numero) + " registrazioni negli appunti.");
    return numero;
}

void TfrmMain::actCopiaCCExecute()
{
    ApriForm(clsString("frmMovCC"));
    db::TDataSet* conti = damCondominio != nullptr ? damCondominio->tblConti : nullptr;
    // The account is the current row of the accounts data set. If that is absent, closed or empty
    // the id is 0 and the command ends without a message.
    const int idConto = conti != nullptr && conti->Active() && !conti->IsEmpty() ? GetFieldAsInt(conti, "idConto") : 0;
    if (idConto == 0)
        return;
    if (!Domanda("Le registrazioni di '" + GetFieldAsString(conti, "Nome").ToStdString() +
                     "' verranno copiate negli appunti e potrai poi incollarle in un foglio elettronico o qualunque "
                     "altro documento.",
                 false)) {
        Errore("Devi prima selezionare il conto da esportare.");
        return;
    }
    CopiaRegistrazioniConto(idConto);
}

void TfrmMain::actVerificaFornitoriExecute()
{
    if (!Domanda("Vuoi verificare CF/PIVA ecc. dei Fornitori?", false) || damCondavero == nullptr)
        return;
    ApriForm(clsString("frmFornitori"));
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    if (!fornitori->Active())
        fornitori->Open();
    try {
        // Declared inside the try block, so the controls are working again before the catch block
        // runs and before the check box below filters the list.
        const ControlliDisabilitati disabilitati(fornitori);
        for (fornitori->First(); !fornitori->Eof(); fornitori->Next()) {
            // No field is changed here: opening and posting each row makes it pass through
            // whatever the data set does when a row is posted.
            fornitori->Edit();
            fornitori->Post();
        }
    } catch (const std::exception& errore) {
        // The row that failed may still be in edit or insert state; cancelling returns the data
        // set to browsing. Rows posted before it are not undone here.
        if (fornitori->State() != db::TDataSetState::dsBrowse)
            fornitori->Cancel();
        condavero::MostraEccezione(errore);
        return;
    }
    // Without the right to the suppliers form there is no list to filter.
    if (vcl::TForm* form = IstanzaForm(clsString("frmFornitori")))
        if (auto* daVerificare = form->findChild<vcl::TCheckBox*>(QStringLiteral("ckDaVerificare"))) {
            // The box is set before its handler is called by hand, so the handler finds it already
            // checked.
            daVerificare->SetChecked(true);
            if (daVerificare->OnClick)
                daVerificare->OnClick(daVerificare);
        }
}

void TfrmMain::actRiposizionaAllegatiExecute()
{
    condavero::clsMouseWait attesa;
    const QString vecchio = vcl::InputBox(QStringLiteral("Condavero"),
                                          QStringLiteral("Cambio il percorso iniziale da: (esempio: \\\\SERVER\\)"),
                                          QString());
    // Cancelling and confirming an empty box are treated alike. An empty prefix would match every
    // link, so it must not go further.
    if (vecchio.isEmpty())
        return;
    const QString nuovo = vcl::InputBox(QStringLiteral("Condavero"),
                                        QStringLiteral("Il percorso diventer\u00e0: (esempio: \\\\NAS\\)"), QString());
    if (nuovo.isEmpty())
        return;
    const std::string da = condavero::FromQtString(vecchio).ToStdString();
    const std::string a = condavero::FromQtString(nuovo).ToStdString();
    if (!Domanda("Vuoi riposizionare gli allegati dalla cartella \"" + da + "\" alla cartella \"" + a +
                     "\"?\n\nNB: verr\xE0 cambiato il collegamento ma dovrai spostare i file manualmente",
                 false))
        return;
    // Folded once outside the loop. Each link's opening is folded the same way for the comparison,
    // while the rest of the path is kept exactly as stored.
    const std::string inizio = db::FoldText(da);
    clsTransaction lavoro(*sqlEngine);
    std::unique_ptr<db::TDataSet> allegati(DbQuery("select idAllegato,Collegamento from Allegati", false));
    for (; allegati != nullptr && !allegati->Eof(); allegati->Next()) {
        const std::string collegamento = GetFieldAsString(allegati.get(), "Collegamento").ToStdString();
        if (collegamento.size() < da.size() || db::FoldText(collegamento.substr(0, da.size())) != inizio)
            continue;
        const clsString nuovoCollegamento((a + collegamento.substr(da.size())).c_str());
        if (DbExecute("update Allegati set Collegamento=" + sqlEngine->SqlString(nuovoCollegamento) +
                      " where idAllegato=" + IdSql(GetFieldAsInt(allegati.get(), "idAllegato"))) < 0) {
            const std::string errore = sqlEngine->LastError();
            // The query is closed before the rollback, and likewise before the commit below, so no
            // reader is open when the transaction ends. The error text is saved before both steps.
            allegati.reset();
            lavoro.Rollback();
            ErroreDatabase(errore);
            return;
        }
    }
    allegati.reset();
    if (!lavoro.Commit()) {
        ErroreDatabase(lavoro.Error());
        return;
    }
    Informazione("Fatto!");
}

void TfrmMain::actCopiaCapitoliExecute()
{
    if (Domanda("Questa funzione copia i Capitoli da una Tabella ad un'altra.\n\nTi verr\xE0 chiesto da quale Tabella "
                "copiarli e in quale duplicarli e potrai scegliere i Capitoli che vorrai copiare.\n\nConfermi?",
                false))
        DuplicaCapitoli();
}

void TfrmMain::actCreaPagatoMovimentiExecute()
{
    if (!Domanda("Vuoi creare il pagamento di tutti i Movimenti di un Capitolo a scelta, per questa Gestione?\n\nNB: "
                 "verr\xE0 creato solo se il Capitolo ha il pagato automatico.",
                 false))
        return;
    const int capitolo =
        ScegliCapitolo(nullptr, nullptr, clsString(), false, Gestione.idEsercizio, clsString(), nullptr, 0);
    if (capitolo <= 0)
        return;
    int conto = 0;
    CreaPagamentiMovimenti(0, true, true, conto, nullptr, clsString(), false, capitolo, Gestione.idGestione);
}

void TfrmMain::actSitoExecute()
{
    condavero::ApriConShellStr(condavero::SitoApplicazione(), clsString());
}

void TfrmMain::actGruppoFBExecute()
{
    condavero::ApriConShellStr(IndirizzoGruppoUtenti(), clsString());
}

// The address comes from the application's settings, with empty text as the default; without an
// application object the result is empty too.
clsString TfrmMain::IndirizzoGruppoUtenti() const
{
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr ? app->ReadSetting(clsString(kIndirizzoGruppoUtenti), clsString()) : clsString();
}

void TfrmMain::actDoduvOzudadiExecute()
{
    // Shares InviaFascicolo with actEsitiMAVExecute; the first character is the only argument that
    // differs.
    InviaFascicolo('>', 0, 0);
}

void TfrmMain::actEsitiMAVExecute()
{
    InviaFascicolo('$', 0, 0);
}

void TfrmMain::barStatoMouseDown(Qt::MouseButton pulsante)
{
    if (pulsante == Qt::LeftButton)
        condavero::TestDatiAccesso();
    else if (pulsante == Qt::RightButton)
        EseguiComando("actInterrogazioniSQL");
}

void TfrmMain::barStatoGestioneMouseDown()
{
    ScegliStatoGestione(Gestione);
    // An open list of accounts is read again so that it shows the state just chosen; a closed one
    // is left closed. The title is updated last, whether or not the list was open.
    if (damCondominio != nullptr && damCondominio->tblGestioni->Active())
        RefreshDataSet(damCondominio->tblGestioni);
    AggiornaTitoloPrincipale();
}
