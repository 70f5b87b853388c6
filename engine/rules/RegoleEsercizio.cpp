// The rules of the financial year's data sets: allocation tables, periods, readings, chapters and their splits,
// balance-sheet and income-statement items, due dates and instalments, MAV flows, exceptions and exemptions.
#include "engine/common/Messaggio.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"

#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/routines/MAVFascicoli.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using regole::Id;

// Binds the financial year's tables to their rules: handlers fill new rows, check and complete
// them before a post, carry the change to related rows afterwards, and clear dependent rows before
// a delete. LegaRegoleEsercizio does the wiring; the functions above it hold the longer rules, and
// shorter ones are lambdas in place. A handler stops an operation by refusing or aborting, so
// checks stand in the Before events and propagation in the After events. Much of the propagation
// is direct SQL, which bypasses these handlers and leaves open data sets to be refreshed. Code
// that creates instalments in bulk can set bCreazioneRate to hold back the reordering that
// otherwise follows each posted RateTotali row.
bool bCreazioneRate = false;
using vornbase::clsString;

namespace {

// Defaults for a new allocation table. They are written before the user types, so ControllaTabella
// still adjusts them at post time if Tipo has been changed.
void NuovaTabella(db::TDataSet* ds)
{
    SetFieldAsString(ds, "Tipo", "M");
    SetFieldAsString(ds, "UM", "Millesimi");
    for (const auto& [campo, valore] :
         {std::pair{"LetturaFissa", true}, std::pair{"Bilancio", true}, std::pair{"Raffronto", true},
          std::pair{"StampaMillesimi", true}, std::pair{"bInvertiSegno", false}, std::pair{"bTabellaPro", false}})
        SetFieldAsBool(ds, campo, valore);
    for (const auto& [campo, valore] :
         {std::pair{"RipartoSubentri", 0}, std::pair{"Icona", 0}, std::pair{"Larghezza", 180},
          std::pair{"CifreLetture", -1}, std::pair{"DallaLettura", 0}, std::pair{"AllaLettura", 0},
          std::pair{"RicalcoloLettura", 0}, std::pair{"RicalcoloLetturaPrev", 0}, std::pair{"OrdineCalcolo", 0}})
        SetFieldAsInt(ds, campo, valore);
    // Places the table after the last one of the current year: with a highest Ordine of 7 it gets
    // 8.
    SetFieldAsInt(ds, "Ordine",
                  SelectInt("select max(Ordine) from Tabelle where idEsercizio=" + Id(Gestione.idEsercizio)) + 1);
    SetFieldAsString(ds, "TipoCalcolo", "S");
}

// Forces the fields that depend on Tipo into agreement with it, whatever was typed. The password
// question comes first, so a refused user changes nothing.
void ControllaTabella(db::TDataSet* ds)
{
    if (!ChiediPasswordTabelle())
        regole::Rifiuta("Funzione non disponibile.");
    if (GetFieldAsString(ds, "UM").IsEmpty())
        SetFieldAsString(ds, "UM", ".");
    const char tipo = PrimoCarattereCampo(ds, "Tipo");
    // Personal types are tested first, so the letter branches below apply only to types
    // TipoTabellaPersonale does not claim. A type matching no branch keeps its values.
    if (TipoTabellaPersonale(tipo)) {
        SetFieldAsInt(ds, "Somma", 0);
        SetFieldAsBool(ds, "StampaMillesimi", false);
        SetFieldAsInt(ds, "OrdineCalcolo", 0);
    }
    else if (tipo == 'C') {
        // A 'C' table needs a positive calculation order: 0 or -2 becomes 1, while 3 is kept. The
        // other branches reset the order to 0.
        if (GetFieldAsInt(ds, "OrdineCalcolo") <= 0)
            SetFieldAsInt(ds, "OrdineCalcolo", 1);
    }
    else if (tipo == 'M') {
        SetFieldAsInt(ds, "Somma", 1000);
        SetFieldAsInt(ds, "OrdineCalcolo", 0);
    }
    else if (tipo == 'L') {
        SetFieldAsInt(ds, "OrdineCalcolo", 0);
    }
}

// The split of a chapter onto a derived one may not come back to a chapter already on the way.
bool SenzaRicorsione(int base, int derivato)
{
    // The path starts with the base chapter because the split being posted may not be stored yet.
    // Splitting 5 onto 8, with 8 onto 9 and 9 onto 5 stored, meets 5 again and is refused; so is
    // splitting 5 onto itself.
    std::vector<int> percorso{base};
    std::function<bool(int)> visita = [&](int capitolo) {
        // Testing before descending also ends the walk when the stored splits already contain a
        // loop.
        if (std::find(percorso.begin(), percorso.end(), capitolo) != percorso.end())
            return false;
        percorso.push_back(capitolo);
        for (int figlio : regole::LeggiIds("select idDerivato from CapitoliDerivati where idCapitolo=" + Id(capitolo)))
            if (!visita(figlio))
                return false;
        // Only the chapters on the current branch count. Without this step two branches that meet
        // in the same chapter, 8 onto 9 and 10 and both onto 11, would be taken for a loop.
        percorso.pop_back();
        return true;
    };
    return visita(derivato);
}

// Checks a split before it is posted: picks the target chapter if missing, then tests for loops,
// then for the kind of target. The loop test queries the database once per chapter visited.
void ControllaDerivato(db::TDataSet* ds)
{
    try {
        if (GetFieldAsInt(ds, "IdDerivato") == 0 &&
            ScegliCapitolo(ds, nullptr, clsString(" sul quale suddividere"), false, 0, clsString("IdDerivato"), nullptr,
                           0) < 0)
            db::Abort();
        // A fixed amount and a proportional share exclude each other: with Importo 250 and Valore
        // 1, the row is stored with Valore 0.
        if (GetFieldAsCurrency(ds, "Importo").Val != 0)
            SetFieldAsInt(ds, "Valore", 0);
        // Read after the choice above, which may have just filled IdDerivato.
        const int base = GetFieldAsInt(ds, "IdCapitolo");
        const int derivato = GetFieldAsInt(ds, "IdDerivato");
        if (derivato == 0)
            return;
        if (!SenzaRicorsione(base, derivato))
            regole::Rifiuta("Non puoi suddividere su questo Capitolo!\n\n(ricorsione infinita)");
        const char competenzaBase = SelectChar("select Competenza from Capitoli where idCapitolo=" + Id(base));
        const char tipo = SelectChar("select Tipo from Capitoli where idCapitolo=" + Id(derivato));
        const char competenza = SelectChar("select Competenza from Capitoli where idCapitolo=" + Id(derivato));
        // The limits on the target apply only when the base chapter's Competenza is not 'O' and
        // the target's Tipo is not 'D'; either one is enough to skip both tests.
        if (competenzaBase != 'O' && tipo != 'D') {
            if (tipo != 0 && std::string("ABCIMOPRSV").find(tipo) != std::string::npos)
                regole::Rifiuta("Non puoi suddividere su questo tipo di Capitolo!");
            if (competenza == 'I' || competenza == 'O')
                regole::Rifiuta("Non puoi suddividere su Capitoli con Competenza personale o Indefinita!");
        }
    }
    catch (const db::EAbort&) {
        // A deliberate stop passes through as it is; the handler below would report it as an error
        // and cancel the user's row.
        throw;
    }
    catch (const std::exception& errore) {
        // The row is dropped: a new one is cancelled, a changed one goes back to what is stored.
        regole::Errore(condavero::TestoEccezione(errore));
        ds->Cancel();
        db::Abort();
    }
}

// Ties a balance account to the items of type 'F' and 'I' only, and to one item per type within a
// year. A conflict clears the account and lets the post go on; only giving up the choice of
// account cancels the row.
void ControllaVoceCE(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idVoceCE");
    if (id == 0)
        return;
    const char tipo = PrimoCarattereCampo(ds, "TipoVoceCE");
    if (tipo == 'F' || tipo == 'I') {
        int conto = GetFieldAsInt(ds, "idContoCE");
        if (conto == 0) {
            conto = ScegliConto(nullptr, nullptr, clsString());
            if (conto <= 0) {
                ds->Cancel();
                db::Abort();
            }
            SetFieldAsInt(ds, "idContoCE", conto);
        }
        // Looks for another item with the same account, year and type, leaving out the row itself
        // so that saving it again does not clash. One account may therefore serve one 'F' and one
        // 'I' item in the same year.
        if (SelectInt("select idContoCE from VociCE where idContoCE=" + Id(conto) +
                      " and idEsercizio=" + Id(GetFieldAsInt(ds, "idEsercizio")) + " and idVoceCE<>" + Id(id) +
                      " and TipoVoceCE=" + sqlEngine->SqlString(clsString(std::string(1, tipo).c_str()))) != 0) {
            regole::Errore(
                std::string("Il saldo del conto iniziale/finale pu\xF2 essere assegnato ad una sola Voce dello stesso "
                            "tipo!"));
            ClearField(ds, "idContoCE");
        }
    }
    else if (GetFieldAsInt(ds, "idContoCE") != 0) {
        regole::Errore(
            std::string("Il saldo del conto/cassa pu\xF2 essere assegnato solo alle voci di tipo \"Saldo conto...\"!"));
        // An account left over from when the item was of type 'F' or 'I' is removed when the type
        // changes.
        ClearField(ds, "idContoCE");
    }
}

void NuovaRata(db::TDataSet* ds)
{
    for (const char* campo : {"Valore", "ValoreSaldiPositivi", "ValoreSaldiNegativi", "QuotaAcconti"})
        SetFieldAsInt(ds, campo, 1);
    // The next due date follows the latest of this management by a month; with no date to start
    // from (0), it is a month from today.
    const double ultima = SelectDateTime("select max(Data) from Rate where idGestione=" + Id(Gestione.idGestione));
    const db::TDateTime base{ultima != 0 ? ultima : condavero::Oggi().Val};
    SetFieldAsDateTime(ds, "Data", condavero::AggiungiUnMese(base).Val);
    SetFieldAsBool(ds, "bNonArrotondare", false);
    SetFieldAsInt(ds, "TipoRata", 0);
    SetFieldAsInt(ds, "NumeroRata",
                  SelectInt("select max(NumeroRata) from Rate where idGestione=" + Id(Gestione.idGestione)) + 1);
}

// Asks for the first missing link in the order person, instalment, unit, then recomputes the
// total. Rata is derived on every post, so a value typed into it does not last.
void ControllaRataPersona(db::TDataSet* ds)
{
    int scelto = 0;
    if (GetFieldAsInt(ds, "idPersona") == 0)
        scelto = ScegliPersona(ds, nullptr, nullptr, clsString("Scegli la Persona"));
    else if (GetFieldAsInt(ds, "idRata") == 0)
        scelto = ScegliRate(ds, nullptr, nullptr);
    else if (GetFieldAsInt(ds, "idUnita") == 0)
        scelto = ScegliUnitaPerPersona(ds, nullptr);
    // A list that failed has been told: the row is not written without what it asked.
    if (scelto < 0)
        db::Abort();
    // Added as scaled integers, so no rounding creeps in. The total changes sign: parts of 100.00,
    // 20.00 and -0.50 give a Rata of -119.50.
    std::int64_t somma = 0;
    for (const char* campo :
         {"ImportoPreventivo", "ImportoSaldi", "ImportoAcconti", "ImportoAccontiSaldi", "Arrotondamento", "ArrRata"})
        somma += GetFieldAsCurrency(ds, campo).Val;
    SetFieldAsCurrency(ds, "Rata", db::Currency::FromScaled(-somma));
}

// Builds the one-line description of an ownership period. It runs up to four queries per row: one
// for the period and its unit, and one for each of the three names.
void TestoSubentro(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idSubentro");
    if (id == 0) {
        SetFieldAsString(ds, "calSubentro", "");
        return;
    }
    // The left join keeps the period even when its unit is missing; the unit label is then blank.
    // The unique_ptr frees the result on every way out.
    std::unique_ptr<db::TDataSet> riga(
        DbQuery("select Interno,idProprietario,idAffittuario,idUsufruttuario,UniDal from Subentri left join Unita on "
                "Subentri.idUnita=Unita.idUnita where idSubentro=" +
                    Id(id),
                false));
    if (riga == nullptr || riga->IsEmpty())
        return;
    const auto nome = [](int persona) {
        return clsString(SelectString("select Nominativo from Persone where idPersona=" + Id(persona)).c_str()).Trim();
    };
    // The text reads unit, colon, start date, owner, then "| name (aff)" and "| name (usu)" for a
    // tenant and a usufructuary whose names are not blank.
    clsString testo = GetFieldAsString(riga.get(), "Interno") + ": " +
                      condavero::TestoDataBreve(db::TDateTime{regole::DataCampo(riga.get(), "UniDal")}).c_str() + " " +
                      nome(GetFieldAsInt(riga.get(), "idProprietario"));
    if (const clsString affittuario = nome(GetFieldAsInt(riga.get(), "idAffittuario")); !affittuario.IsEmpty())
        testo += clsString(" | ") + affittuario + " (aff)";
    if (const clsString usufruttuario = nome(GetFieldAsInt(riga.get(), "idUsufruttuario")); !usufruttuario.IsEmpty())
        testo += clsString(" | ") + usufruttuario + " (usu)";
    SetFieldAsClsString(ds, "calSubentro", testo);
}

}  // namespace

// Sets the handlers on the year's tables. The lambdas keep this module's pointer or a table's, so
// the module and its tables must outlive the handlers.
void TdamEsercizio::LegaRegoleEsercizio()
{
    db::TADOTable* periodi = regole::Tabella(*this, "tblPeriodi");
    db::TADOTable* capitoliTabella = regole::Tabella(*this, "tblCapitoliTabella");
    db::TADOTable* derivati = regole::Tabella(*this, "tblCapitoliDerivati");
    db::TADOTable* voci = regole::Tabella(*this, "tblVoci");
    db::TADOTable* vociCE = regole::Tabella(*this, "tblVociCE");
    db::TADOTable* rate = regole::Tabella(*this, "tblRate");
    db::TADOTable* rateTotali = regole::Tabella(*this, "tblRateTotali");
    db::TADOTable* mav = regole::Tabella(*this, "tblMAV");
    db::TADOTable* righeMav = regole::Tabella(*this, "tblRigheMAV");
    db::TADOTable* eccezioni = regole::Tabella(*this, "tblEccezioni");
    db::TADOTable* esenzioni = regole::Tabella(*this, "tblEsenzioniRiparto");

    tblTabelle->OnNewRecord = NuovaTabella;
    tblTabelle->BeforePost = ControllaTabella;
    tblTabelle->AfterPost = [this](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idTabella");
        // Code that creates tables in bulk sets the flag to skip this whole follow-up, the
        // readings and chapters included.
        if (bCreazioneTabelle || id == 0)
            return;
        const char tipo = PrimoCarattereCampo(ds, "Tipo");
        if (!Gestione.AggiornaLettureTabella(id, 0, 1))
            throw db::EDatabaseError("Letture della tabella non aggiornate");
        if (!TipoTabellaPersonale(tipo) && GetFieldAsBool(ds, "LetturaFissa"))
            CopiaLetturePreventivo(id);
        // Chapters are created only for a table that has none, so posting the same table again
        // does not add duplicates.
        if (SelectInt("select count(*) from Capitoli where idTabella=" + Id(id)) == 0)
            CreaCapitoliTabellaPersonale(tipo, id);
        // At most one table per year keeps bTabellaPro: marking table 12 clears it on the others
        // of that year, after the row itself is stored.
        if (GetFieldAsBool(ds, "bTabellaPro"))
            EsitoObbligato(EseguiSql("update Tabelle set bTabellaPro=" + sqlEngine->SqlFalse() + " where idEsercizio=" +
                                     Id(GetFieldAsInt(ds, "idEsercizio")) + " and idTabella<>" + Id(id)));
        // The SQL above changed rows behind the data set's back. The refresh may move the cursor,
        // hence the return to the id read at the start.
        RefreshDataSet(ds);
        TornaSuId(ds, "idTabella", id, "TdamEsercizio::LegaRegoleEsercizio");
    };
    // Accepts 0 to 4 decimals and turns anything else into 0: 5 and -1 both become 0. An empty
    // field is left empty.
    regole::SuValidazione(tblTabelle, "Decimali", [](db::TField* field) {
        const int decimali = field->IsNull() ? 0 : field->AsInteger();
        if (decimali < 0 || decimali > 4)
            field->SetAsInteger(0);
    });

    periodi->BeforePost = [](db::TDataSet* ds) {
        if (!ChiediPasswordTabelle())
            regole::Rifiuta("Funzione non disponibile.");
        // A period that ends before it starts would count negative days.
        if (!IsFieldNull(ds, "Al") &&
            std::floor(regole::DataCampo(ds, "Al")) < std::floor(regole::DataCampo(ds, "Dal")))
            regole::Rifiuta("Date non valide");
    };
    // Derives Valore, the number of days, as soon as the end date is entered.
    regole::SuValidazione(periodi, "Al", [periodi](db::TField* field) {
        double dal = 0;
        double al = 0;
        // Only the reading of the dates is guarded. The refusal further down stands outside, or
        // this catch could swallow it and let the wrong date through.
        try {
            dal = std::floor(regole::DataCampo(periodi, "Dal"));
            // A cleared end date counts as day 0, earlier than any ordinary start, so it is
            // refused below.
            al = field->IsNull() ? 0 : std::floor(field->AsDateTime().Val);
        }
        catch (const std::exception&) {
            regole::Errore(std::string("Date non valide o mancanti"));
            return;
        }
        if (al < dal) {
            regole::Errore(std::string("Date non valide"));
            regole::Rifiuta("Date non valide");
        }
        // Both ends count: from the 1st to the 31st is 31 days, and a period of one day gives 1.
        SetFieldAsInt(periodi, "Valore", static_cast<int>(al - dal) + 1);
    });

    // With fixed readings the two Tipo values hold the same figure, so a reading posted as 0 is
    // copied to the matching 1 and the reverse. Direct SQL does the copy, so this handler is not
    // started again by it.
    tblLetture->AfterPost = [this](db::TDataSet* ds) {
        const int tabella = GetFieldAsInt(ds, "idTabella");
        const int unita = GetFieldAsInt(ds, "idUnita");
        const int tipo = GetFieldAsInt(ds, "Tipo");
        // LetturaFissa comes from the current row of tblTabelle, which must therefore stand on the
        // table this reading belongs to.
        if (tabella == 0 || unita == 0 || (tipo != 0 && tipo != 1) || !GetFieldAsBool(tblTabelle, "LetturaFissa"))
            return;
        if (!regole::Esegui("update Letture set Lettura=" + sqlEngine->SqlCurrency(GetFieldAsCurrency(ds, "Lettura")) +
                            " where idTabella=" + Id(tabella) + " and idUnita=" + Id(unita) +
                            " and Tipo=" + Id(tipo == 0 ? 1 : 0)))
            throw db::EDatabaseError(sqlEngine->LastError());
    };

    // Keeps what is derived from a chapter in step with the stored row: the year's paths, the
    // cached name used by lookups, and the cached flags, dropped because the edit may have changed
    // them.
    const auto dopoCapitolo = [](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idCapitolo");
        if (id == 0)
            return;
        AggiornaPercorsiCapitoli(Gestione.idEsercizio);
        CacheCondavero.Memorizza(clsCacheCondavero::TipoTabella("Capitoli"), id, GetFieldAsString(ds, "Nome"));
        CacheCondavero.FlagsCapitoli.erase(id);
    };
    for (db::TADOTable* capitoli : {tblCapitoli, tblCapConti}) {
        capitoli->OnNewRecord = InizializzaCapitolo;
        capitoli->AfterPost = dopoCapitolo;
        // Movements go first, then the chapter's other data. A failure in the second step refuses
        // the deletion of the chapter row.
        capitoli->BeforeDelete = [](db::TDataSet* ds) {
            CancellaMovimentiCapitolo(ds);
            if (!CancellaDatiCapitolo(GetFieldAsInt(ds, "idCapitolo")))
                regole::Rifiuta("Capitolo non cancellato!");
        };
    }
    // capitoliTabella shares only the check before posting; the defaults, cache update and
    // deletion rules above are set on the other two.
    for (db::TADOTable* capitoli : {tblCapitoli, tblCapConti, capitoliTabella})
        capitoli->BeforePost = ControllaCapitolo;

    derivati->OnNewRecord = [](db::TDataSet* ds) {
        SetFieldAsInt(ds, "Valore", 1);
        // Numbers the split within its chapter, so IdCapitolo must already be filled when this
        // runs: after a highest Ordine of 2 the new row gets 3.
        SetFieldAsInt(ds, "Ordine",
                      SelectInt("select max(Ordine) from CapitoliDerivati where idCapitolo=" +
                                Id(GetFieldAsInt(ds, "IdCapitolo"))) +
                          1);
        SetFieldAsInt(ds, "Importo", 0);
    };
    derivati->BeforePost = ControllaDerivato;
    // Marks the base chapter as modified and refreshes the structure list if it is open. The split
    // is already stored by now, so a failure is only traced.
    derivati->AfterPost = [this](db::TDataSet* ds) {
        try {
            EsitoObbligato(EseguiSql("update Capitoli set bModificato=" + sqlEngine->SqlTrue() +
                                     " where idCapitolo=" + Id(GetFieldAsInt(ds, "IdCapitolo"))));
            if (auto* struttura = FindComponent<db::TADOQuery>("sqlStrutturaCapitoli");
                struttura != nullptr && struttura->Active())
                struttura->Refresh();
        }
        catch (const std::exception&) {
            // The structure list stays as it was.
            vornbase::TracciaEccezione("TdamEsercizio::LegaRegoleEsercizio");
        }
    };

    voci->OnNewRecord = InizializzaVoce;
    voci->BeforePost = ControllaVoce;
    // What hangs on the item is deleted first; if that fails the item stays. A row without an id
    // has nothing to clear and passes.
    voci->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idVoce"); id != 0 && !CancellaDatiVoce(id))
            regole::Rifiuta("Voce non cancellata!");
    };
    regole::Calcolato(voci, "DeltaSaldi");
    // Closing minus opening balance, computed on the scaled values: 150.00 against 100.00 shows
    // 50.00, and a fall shows as negative.
    voci->OnCalcFields = [](db::TDataSet* ds) {
        SetFieldAsCurrency(
            ds, "DeltaSaldi",
            db::Currency::FromScaled(GetFieldAsCurrency(ds, "Finale").Val - GetFieldAsCurrency(ds, "Iniziale").Val));
    };
    vociCE->OnNewRecord = InizializzaVoceCE;
    vociCE->BeforePost = ControllaVoceCE;
    vociCE->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idVoceCE"); id != 0 && !CancellaDatiVoceCE(id))
            regole::Rifiuta("Voce non cancellata!");
    };

    rate->OnNewRecord = NuovaRata;
    rate->BeforeDelete = [](db::TDataSet* ds) {
        const int id = GetFieldAsInt(ds, "idRata");
        if (id == 0)
            return;
        // The order of the two tests matters: a "no" to the question skips the delete, so the
        // amounts per person are removed only after consent.
        if (!regole::Conferma(
                "Cancello la Rata del " + condavero::TestoData(db::TDateTime{regole::DataCampo(ds, "Data")}), false) ||
            !regole::Esegui("delete from RateTotali where idRata=" + Id(id)))
            regole::Rifiuta("Cancellazione annullata.");
    };
    rateTotali->BeforePost = ControllaRataPersona;
    // Reordering after every row would repeat the work for each one created in bulk, so the
    // creating code sets bCreazioneRate and has to clear it afterwards.
    rateTotali->AfterPost = [](db::TDataSet* ds) {
        if (!bCreazioneRate)
            RiordinaRate(GetFieldAsInt(ds, "idGestione"));
    };

    // The rows go before the flow that owns them; if they cannot be deleted the flow is kept.
    mav->BeforeDelete = [](db::TDataSet* ds) {
        if (const int id = GetFieldAsInt(ds, "idMav");
            id != 0 && !regole::Esegui("delete from RigheMav where idMav=" + Id(id)))
            regole::Rifiuta("Cancellazione annullata.");
    };
    mav->OnNewRecord = InizializzaMAV;
    regole::Calcolato(mav, "calDataRata");
    mav->OnCalcFields = CalcolaDataRataMAV;
    // The row's person by name: a lookup through the cache.
    regole::Calcolato(righeMav, "lkPersona");
    // Both steps belong to the one handler because a data set has a single OnCalcFields: a second
    // assignment would replace the first.
    righeMav->OnCalcFields = [](db::TDataSet* ds) {
        CalcolaCampiRigheMAV(ds);
        CacheCondavero.CampoLookup(ds, "idPersona", "lkPersona", "Persone", "Nominativo", "idPersona");
    };
    righeMav->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsString(ds, "TipoBollettino", "M"); };
    righeMav->BeforePost = [](db::TDataSet* ds) {
        // A linked movement means the row has been collected. The edit is cancelled before the
        // refusal, so the row shows its stored values again and is not left in editing.
        if (GetFieldAsInt(ds, "idMovimento") != 0) {
            ds->Cancel();
            regole::Rifiuta("Non puoi modificare un MAV gi\xE0 incassato!\n\nFai doppio-click sulla riga stessa, per "
                            "vedere il Movimento di incasso corrispondente ed eventualmente cancellarlo.");
        }
    };
    // Frees the movements that point to this row before it disappears, so none keeps the id of a
    // deleted row.
    righeMav->BeforeDelete = [](db::TDataSet* ds) {
        if (!regole::Esegui("update Movimenti set idRigaMAV=null where idRigaMAV=" +
                            Id(GetFieldAsInt(ds, "idRigaMav"))))
            regole::Rifiuta("Cancellazione annullata.");
    };

    // A new exception starts with 1 in these three fields, so an untouched row already carries a
    // value in each.
    eccezioni->OnNewRecord = [](db::TDataSet* ds) {
        for (const char* campo : {"ProPro", "AffAff", "UsuUsu"})
            SetFieldAsInt(ds, campo, 1);
    };
    eccezioni->BeforePost = [](db::TDataSet* ds) {
        // An exception belongs to an ownership period: without one it would apply to nobody.
        if (GetFieldAsInt(ds, "idSubentro") == 0) {
            // Shown once: the refusal that follows is silent.
            regole::Errore(std::string("Devi indicare il Subentro!"));
            db::Abort();
        }
    };
    regole::Calcolato(eccezioni, "calSubentro");
    eccezioni->OnCalcFields = TestoSubentro;

    // A new exemption starts at 100; the user lowers it for a partial one.
    esenzioni->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "EszQuota", 100); };
    esenzioni->BeforePost = [](db::TDataSet* ds) {
        // The list opens only when the person is missing, and giving it up stops the post. The
        // test after it still catches a choice that returned without filling the field.
        if (GetFieldAsInt(ds, "idPersona") == 0 &&
            ScegliPersona(ds, nullptr, nullptr, clsString("Scegli la Persona")) < 0)
            db::Abort();
        // An exemption belongs to a person: without one it would exempt nobody.
        if (GetFieldAsInt(ds, "idPersona") == 0)
            regole::Rifiuta("Devi indicare la Persona esente!");
    };
}
