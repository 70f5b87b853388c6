/*
 * Holds the rules of an accounting entry (Movimenti) through its life: defaults for a new one,
 * checks before it is written, duplication, extraction from a base entry and preparation for
 * deletion. The handlers work on the dataset's current row, while dependent rows and totals are
 * changed with SQL by entry id. Duplication and extraction wrap their steps in a clsTransaction
 * and recalculate the withholding once the rows it depends on are in place. The working date and
 * the current account come from the shared management context.
 */
#include "engine/routines/Movimenti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Condominio.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/CancellaDipendentiMovimento.h"
#include "engine/routines/Conti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <strings.h>

using vornbase::clsString;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

// The columns a duplicate does not take from its source; a receipt number belongs to one entry alone.
constexpr const char* kNonCopiati[] = {"idMovimento",     "Numero",     "Derivato",  "DataDocumento", "DataPag",
                                       "DataPagRit",      "NumeroDocumento", "Pagato", "PagatoRit",  "PagatoEse",
                                       "PagatoRitEse",    "PagatoGes",  "PagatoRitGes", "Acconti",   "AccontiGes",
                                       "AccontiEse",      "Ricevuta"};

// Ignores case, so a column is excluded however the database spells its name.
bool Escluso(const std::string& nome)
{
    return std::any_of(std::begin(kNonCopiati), std::end(kNonCopiati),
                       [&](const char* escluso) { return strcasecmp(escluso, nome.c_str()) == 0; });
}

// Day, month and two-digit year: 5 March 2024 gives "05/03/24".
std::string DataBreve(db::TDateTime data)
{
    const db::DateParts p = db::DecodeDateTime(data);
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%02d", p.Day, p.Month, p.Year % 100);
    return testo;
}

}  // namespace

// `altro` must stand on the entry already registered and offer Data, Numero, Condominio, Esercizio
// and Gestione. The number and date of the new document come from the other two arguments.
std::string TestoDocumentoDuplicato(const clsString& documento, db::TDateTime dataDocumento, db::TDataSet* altro)
{
    return "Avviso: hai gi\xE0 registrato il documento di questo Fornitore:\n\ndocumento Numero " +
           documento.ToStdString() + " del " + DataBreve(dataDocumento) + "\n\nregistrato il " +
           DataBreve(DataCampo(altro, "Data")) + " al Movimento N." + GetFieldAsString(altro, "Numero").ToStdString() +
           "\n\n" + GetFieldAsString(altro, "Condominio").ToStdString() + "\n" +
           GetFieldAsString(altro, "Esercizio").ToStdString() + " " + GetFieldAsString(altro, "Gestione").ToStdString();
}

// Changes `app.DataLavoro` only when it lies outside the period. An end date of zero means that
// the period is open, so only its start is then a limit. For a period from 1 January to 31
// December 2023 and a working date in 2022, a today of 10 February 2024 gives 31 December 2023,
// while a today of 10 June 2023 gives that same day.
void TieniDataLavoroNelPeriodo(clsGestione& app)
{
    // Today there, else the period's nearer end.
    const db::TDateTime inizio = DataContesto(app.InizioGes);
    const db::TDateTime fine = DataContesto(app.FineGes);
    if (app.DataLavoro < inizio.Val || (fine.Val > 0 && app.DataLavoro > fine.Val)) {
        const double oggi = condavero::Oggi().Val;
        app.DataLavoro = oggi < inizio.Val ? inizio.Val : fine.Val > 0 && oggi > fine.Val ? fine.Val : oggi;
    }
}

void InizializzaMovimento(db::TDataSet* dataSet, clsGestione* app, int tipo, const db::TDateTime* data)
{
    SetFieldAsInt(dataSet, "Derivato", 0);
    SetFieldAsInt(dataSet, "Tipo", tipo);
    if (app != nullptr) {
        const db::TDateTime inizio = DataContesto(app->InizioGes);
        // Has to come before DataLavoro is read below, or a new entry could be dated outside its
        // period. It updates the shared context even when the caller passes a date.
        TieniDataLavoroNelPeriodo(*app);
        SetFieldAsInt(dataSet, "idGestione", app->idGestione);
        SetFieldAsInt(dataSet, "idEsercizio", app->idEsercizio);
        SetFieldAsId(dataSet, "idLavoro", app->idLavoro);
        // Without an explicit date, an entry of Tipo 0 is dated at the start of the period and the
        // others at the working date. With neither a date nor a context, the Data column is left
        // untouched.
        if (data == nullptr)
            SetFieldAsDateTime(dataSet, "Data", tipo == 0 ? inizio.Val : app->DataLavoro);
    }
    if (data != nullptr)
        SetFieldAsDateTime(dataSet, "Data", data->Val);
    for (const char* campo : {"bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC", "bForzaCertificazione"})
        SetFieldAsBool(dataSet, campo, false);
}

// Replaces nulls with zero or false and leaves existing values alone. Columns that the dataset
// does not have are skipped, so the same lists serve queries with fewer columns.
void AzzeraVuotiMovimento(db::TDataSet* dataSet)
{
    for (const char* campo : kImportiMovimento)
        if (const db::TField* f = dataSet->FindField(campo); f != nullptr && f->IsNull())
            SetFieldAsCurrency(dataSet, campo, db::Currency{});
    for (const char* campo : kFlagMovimento)
        if (const db::TField* f = dataSet->FindField(campo); f != nullptr && f->IsNull())
            SetFieldAsBool(dataSet, campo, false);
}

// False is returned only after an error has been shown. A row without an id, a refused question
// and a source that no longer exists all return true, because nothing failed.
bool DuplicaMovimento(db::TDataSet* dataSet)
{
    const int origine = GetFieldAsInt(dataSet, "idMovimento");
    if (origine == 0)
        return true;
    if (condavero::MostraMessageBox("Duplico il movimento selezionato?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, " ") != vcl::IDYES)
        return true;
    condavero::clsMouseWait attesa;
    dataSet->DisableControls();
    // Declared outside the try block, this guard turns the controls back on only when the function
    // ends, after the catch block has cancelled and refreshed the dataset.
    struct Riabilita {
        db::TDataSet* DataSet;
        ~Riabilita() { DataSet->EnableControls(); }
    } riabilita{dataSet};
    try {
        // The source is read into its own dataset because Append below moves `dataSet` off the
        // entry being copied.
        std::unique_ptr<db::TDataSet> sorgente(DbQuery("select * from Movimenti where idMovimento=" + Id(origine), true));
        if (sorgente == nullptr || sorgente->Eof())
            return true;
        const int tipo = GetFieldAsInt(sorgente.get(), "Tipo");
        // The copy with its rows is one action: it is all there or not at all.
        clsTransaction scope(*sqlEngine);
        if (damEsercizio != nullptr) {
            damEsercizio->bRegistrazioneAutomatica = true;
            damEsercizio->bNoChiediRitenuta = true;
        }
        // Lowers both flags on every way out, exceptions included. It sets them to false and does
        // not restore earlier values.
        struct Flag {
            ~Flag()
            {
                if (damEsercizio != nullptr)
                    damEsercizio->bRegistrazioneAutomatica = damEsercizio->bNoChiediRitenuta = false;
            }
        } flag;
        try {
            dataSet->Append();
            for (int i = 0; i < sorgente->FieldCount(); ++i) {
                const db::TField* da = sorgente->Fields(i);
                if (Escluso(da->FieldName()))
                    continue;
                db::TField* a = dataSet->FindField(da->FieldName());
                // Values are matched by column name. Read-only and calculated or lookup fields are
                // passed over, since they cannot take a stored value.
                if (a != nullptr && !a->ReadOnly && a->FieldKind() == db::TFieldKind::fkData)
                    a->SetValue(da->Value());
            }
            dataSet->Post();
        } catch (const db::EAbort&) {
            throw;
        } catch (const std::exception&) {
            vornbase::TracciaEccezione("DuplicaMovimento");
            // After an ordinary error the half-filled row is discarded. The id tests below then
            // keep the dependent rows from being copied onto the source itself.
            if (IsEditing(dataSet))
                dataSet->Cancel();
        }
        const int nuovo = GetFieldAsInt(dataSet, "idMovimento");
        // Dependent rows are copied only onto a genuinely new entry: its id must be set and differ
        // from the source's. Entries of Tipo 0 take no dependent rows.
        if (tipo != 0 && nuovo != origine && nuovo != 0 && GetFieldAsInt(dataSet, "idEsercizio") != 0) {
            // The same list names the target columns and the selected ones, so the two always line
            // up. A column added to MovCU is copied only if it is also added here.
            const std::string campiCU =
                "idEsercizio,Imponibile,IVA,Esente,CU00,CU01,CU02,CU03,CU04,CU05,CU06,CU07,CU08,CU09,CU10,CU11,CU12,"
                "CU13,CU14,CU15,CU16,CU17,CU18,CU19,CU20,CU21,CU22,CU23,CU34,CU35";
            const std::string campiDerivati = "idLavoro,idCapitolo,idPersona,idUnita,Importo,Ordine";
            EseguiRegola("insert into MovCU(idMovimento," + campiCU + ") select " + Id(nuovo) + "," + campiCU +
                         " from MovCU where idMovimento=" + Id(origine));
            EseguiRegola("insert into ImportiDerivati(idMovimento," + campiDerivati + ") select " + Id(nuovo) + "," +
                         campiDerivati + " from ImportiDerivati where idMovimento=" + Id(origine));
            // Comes after the two inserts because the total is worked out from the entry's rows.
            RicalcolaRitenutaMovimento(nuovo);
            AggiornaPagamenti(Gestione, nuovo, 0);
        }
        // A failed commit is turned into an exception, so that it reaches the same cancel, refresh
        // and message as the other errors.
        if (!scope.Commit())
            throw db::EDatabaseError(scope.Error());
    } catch (const std::exception& errore) {
        if (IsEditing(dataSet))
            dataSet->Cancel();
        // Reads the rows again, so that the grid does not go on showing a copy that was not
        // stored.
        if (dataSet->Active())
            dataSet->Refresh();
        condavero::MostraMessaggio(clsString("Non riesco a duplicare questo Movimento!\n\n") +
                                       condavero::TestoEccezione(errore),
                                   true, false);
        return false;
    }
    return true;
}

namespace {

void RicalcolaRitenute(const std::string& condizione, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    // A total already right is left as it stands: reading an entry writes nothing.
    const std::string righe = SqlRitenutaRighe();
    // The parentheses keep an "or" inside the condition from bypassing the other two tests. A null
    // total counts as 0: with rows adding up to 0 it stays null, while a stored 20 against rows
    // adding up to 30 is rewritten as 30.
    EseguiRegola("update Movimenti set Ritenuta=" + righe + " where (" + condizione + ") and " + SqlRitenutaPropria() +
                     " and coalesce(Movimenti.Ritenuta,0)<>" + righe,
                 valori);
}

}  // namespace

// The condition goes into the SQL as it is, so callers qualify its columns with Movimenti and
// build it from ids of their own.
void RicalcolaRitenuteMovimenti(const std::string& condizione)
{
    RicalcolaRitenute(condizione, {});
}

void RicalcolaRitenutaMovimento(int idMovimento)
{
    // Bound: one text for every entry, prepared once.
    if (idMovimento != 0)
        RicalcolaRitenute("Movimenti.idMovimento=:movimento", {{"movimento", db::Value(idMovimento)}});
}

// For callers that want a result instead of an exception. True means that the recalculation ran,
// not that the total changed.
bool AggiornaRitenutaMovimento(int idMovimento)
{
    if (idMovimento == 0)
        return false;
    try {
        RicalcolaRitenutaMovimento(idMovimento);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Works through the chapter, then the person, then the unit, because each question depends on the
// answer before it. A negative result from a choice list aborts the write. If the entry still has
// no chapter after the list, the chapter rules are skipped and only the numbering is done.
void ControllaMovimento(db::TDataSet* dataSet, int, int, int)
{
    // A list that failed has been told: the entry is not written without what it asked.
    if (GetFieldAsInt(dataSet, "idCapitolo") == 0 &&
        ScegliCapitolo(dataSet, nullptr, clsString(), false, 0, clsString("idCapitolo"), nullptr, 0) < 0)
        db::Abort();
    if (const int capitolo = GetFieldAsInt(dataSet, "idCapitolo"); capitolo != 0) {
        clsFlagsCapitolo flags;
        flags.Carica(capitolo);
        const bool preventivo = GetFieldAsInt(dataSet, "Tipo") == 0;
        // Chapters of type C are refused for every entry, and the listed types only for entries of
        // Tipo 0. The test against 0 is needed because strchr also finds the terminating null, so
        // a chapter without a type would otherwise match.
        if (flags.Tipo == 'C' || (preventivo && flags.Tipo != 0 && std::strchr("VPBRAOS", flags.Tipo) != nullptr)) {
            ClearField(dataSet, "idCapitolo");
            condavero::MostraInformazione("Il Capitolo \"" + flags.Nome.ToStdString() +
                                          "\" non pu\xF2 essere usato in questo contesto.");
        }
        if (flags.bImpostaNoRiparto)
            SetFieldAsBool(dataSet, "bNonRipartire", true);
        // A unit has meaning only together with its person, so it is emptied before the person is
        // asked for.
        if (GetFieldAsInt(dataSet, "idPersona") == 0) {
            ClearField(dataSet, "idUnita");
            if (flags.bChiediPersona && ScegliPersona(dataSet, nullptr, nullptr, clsString("Scegli la Persona")) < 0)
                db::Abort();
        }
        // These chapter types never carry a unit. For the others the unit is asked for only when a
        // person is set, the unit is missing and the chapter requires it.
        if (flags.Tipo == 'V' || flags.Tipo == 'P' || flags.Tipo == 'B')
            ClearField(dataSet, "idUnita");
        else if (GetFieldAsInt(dataSet, "idPersona") != 0 && GetFieldAsInt(dataSet, "idUnita") == 0 &&
                 flags.bChiediUnita && ScegliUnitaPerPersona(dataSet, nullptr) < 0)
            db::Abort();
        // A personal chapter's amount goes to its unit: without one it would reach nobody.
        if (flags.Competenza == 'O' && flags.idGruppo == 0 && flags.bChiediUnita &&
            GetFieldAsInt(dataSet, "idUnita") == 0)
            throw std::runtime_error("Il Capitolo \"" + flags.Nome.ToStdString() +
                                     "\" ha competenza Personale: il Movimento deve indicare la Persona e l'Unit\xE0 "
                                     "Immobiliare a cui addebitarlo.");
        // Records the chapter on the electronic invoice that the entry comes from, keeping the two
        // in agreement.
        if (const int fattura = GetFieldAsInt(dataSet, "idFatturaElettronica"); fattura != 0)
            EseguiRegola("update FattureElettroniche set idCapitolo=" + Id(capitolo) +
                         " where idFatturaElettronica=" + Id(fattura));
    }
    // Numbering comes last, so an entry stopped by a check above does not take a number. One that
    // already has a number keeps it.
    if (GetFieldAsInt(dataSet, "Numero") == 0)
        Gestione.NumeraMovimento(dataSet);
}

bool ControllaDataMovimento(db::TDataSet*, const clsString&)
{
    return true;
}

// Returns how many entries were detached, or 0 when the user refuses or picks none. Errors are not
// caught here and reach the caller as exceptions.
int EstraiMovimentiDerivati(int idMovimentoBase)
{
    if (condavero::MostraMessageBox("Vuoi estrarre i Movimenti dalla scheda 'suddivisione'?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return 0;
    vornbase::clsCInts scelti;
    if (ScegliMovimento(nullptr, &scelti, clsString("quali Movimenti estrarre?"), 0, 0, 1, false, false, nullptr,
                        idMovimentoBase) < 0 || scelti.Count() == 0)
        return 0;
    clsTransaction scope(*sqlEngine);
    const std::string elenco = scelti.GetText(clsString(",")).ToStdString();
    // Clearing both the link and the Derivato mark is what makes the entry independent. It
    // precedes the recalculation, which must see the entries in their new state.
    EseguiRegola("update Movimenti set idMovimentoBase=null,Derivato=0 where idMovimento in(" + elenco + ")");
    // An entry of its own: its withholding is what its rows add up to.
    RicalcolaRitenuteMovimenti("Movimenti.idMovimento in(" + elenco + ")");
    if (!scope.Commit())
        throw db::EDatabaseError(scope.Error());
    return scelti.Count();
}

void PreparaCancellazioneMovimento(db::TDataSet* dataSet)
{
    const int id = GetFieldAsInt(dataSet, "idMovimento");
    if (id == 0)
        return;
    vornbase::clsCInts conti;
    // The accounts are collected before the dependants are deleted, because the query finds them
    // through those same rows. It covers the entry, the entries that use it as their expense base
    // and its derived entries.
    LoadIntsFromQuery(conti, "select distinct idConto from MovCC where idMovimento=" + Id(id) +
                                 " or idMovimento in(select idMovimento from Movimenti where idMovimentoBaseSpese=" +
                                 Id(id) + " or (idMovimentoBase=" + Id(id) + " and Derivato<>0))");
    // An entry reduced without an expense entry points at itself.
    EseguiRegola("update Movimenti set idMovimentoBaseSpese=NULL where idMovimento=" + Id(id) +
                 " and idMovimentoBaseSpese=" + Id(id));
    // A failure is raised as an exception, so the balances below are not recalculated over a
    // partial deletion.
    if (!CancellaDipendentiMovimento(id))
        throw db::EDatabaseError("Cancellazione non riuscita");
    // The query returns distinct accounts, so each balance is updated once. Rows without an
    // account give 0 and are skipped.
    for (int i = 0; i < conti.Count(); ++i)
        if (const int conto = conti.GetValue(i); conto != 0)
            AggiornaSaldiConti(0, conto);
}
