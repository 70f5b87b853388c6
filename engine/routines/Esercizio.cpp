/*
 * Fills new financial years and management accounts with starting values, checks a year's dates
 * before it is stored, and gives a new condominium's year its standard tables and first account.
 * Dates are handled as whole days on the data sets' scale, with 0 for an empty one, so they
 * compare as plain numbers. The check reports refusals by exception, built from the same texts
 * that ControllaPeriodoEsercizio returns. The filling functions instead trace an exception and
 * keep what was already done, so the order of their steps matters.
 */
#include "engine/routines/Esercizio.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/Traccia.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The day number without a time part, so two values for the same date are equal.
double Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno}).Val;
}

// The field's whole day on the data set's own scale; 0 when empty.
double DataCampo(db::TDataSet* ds, const char* campo)
{
    // Rebuilding the day from year, month and day drops any time stored with it; otherwise an end
    // at noon would count as later than the same day at midnight.
    const vornbase::clsDateTime data = GetFieldAsDateTime(ds, campo, 0);
    return data.IsEmpty() ? 0 : Giorno(data.GetYear(), data.GetMonth(), data.GetDay());
}

// Writes day, month and year with leading zeros, as in "05/03/2025"; that takes ten characters and
// the closing zero.
std::string TestoGiorno(double giorno)
{
    const db::DateParts p = db::DecodeDateTime({giorno});
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", p.Day, p.Month, p.Year);
    return testo;
}

std::string NomeEsercizio(const std::string& descrizione)
{
    return descrizione.empty() ? std::string("L'Esercizio") : "L'Esercizio \"" + descrizione + "\"";
}

}  // namespace

// Works on a row being inserted and does not post it. The row must already carry idCondominio,
// because the next Ordine is counted within that condominium.
void InizializzaEsercizio(db::TDataSet* ds)
{
    try {
        const int anno = db::DecodeDateTime(condavero::Oggi()).Year;
        SetFieldAsDateTime(ds, "Inizio", Giorno(anno, 1, 1));
        SetFieldAsDateTime(ds, "Fine", Giorno(anno, 12, 31));
        SetFieldAsDateTime(ds, "FineInteressi", Giorno(anno, 12, 31));
        SetFieldAsString(ds, "Descrizione", "Esercizio " + std::to_string(anno));
        for (const char* campo : {"Interessi", "FrancGiorni", "FrancImp", "MinimoRate"})
            SetFieldAsCurrency(ds, campo, db::Currency());
        // Scaled values count ten-thousandths: 100 is 0.01 and the 5000 below is 0.50.
        SetFieldAsCurrency(ds, "ArrRate", db::Currency::FromScaled(100));
        SetFieldAsCurrency(ds, "ArrMassimo", db::Currency::FromScaled(5000));
        SetFieldAsString(ds, "SaldiPositivi", "T");
        SetFieldAsString(ds, "SaldiNegativi", "T");
        SetFieldAsBool(ds, "NoRateNegative", true);
        SetFieldAsBool(ds, "bErroreSP", false);
        SetFieldAsInt(ds, "RateSubentri", 1);
        SetFieldAsInt(ds, "TipoArrRate", 0);
        SetFieldAsInt(ds, "NumeroTabelle",
                      GetFieldAsInt(damCondavero != nullptr ? damCondavero->tblCondomini : nullptr, "NumeroTabelle"));
        // One more than the highest Ordine of the condominium, so the new year goes after the
        // existing ones.
        SetFieldAsInt(ds, "Ordine", SelectInt("select max(Ordine) from Esercizi where idCondominio=" +
                                              std::to_string(GetFieldAsInt(ds, "idCondominio"))) +
                                        1);
    } catch (const std::exception&) {
        // The values after the failing step stay unset.
        vornbase::TracciaEccezione("InizializzaEsercizio");
    }
}

namespace {

// Why the day cannot be a year's start or end: missing, or outside the years 1900-9999.
std::string GiornoFuori(const std::string& descrizione, double giorno, const char* nome)
{
    // An empty date is answered before the decode, which would turn 0 into a day nobody entered
    // and name it in the message.
    if (giorno == 0)
        return NomeEsercizio(descrizione) + " non pu\xF2 essere registrato: manca la data " + nome + ".";
    const int anno = db::DecodeDateTime({giorno}).Year;
    if (anno < 1900 || anno > 9999)
        return NomeEsercizio(descrizione) + " non pu\xF2 essere registrato: la data " + nome + " (" +
               TestoGiorno(giorno) + ") non \xE8 tra il 1900 e il 9999.";
    return std::string();
}

// Why the dates cannot be a year's: a day out of the centuries, or an end before the start.
std::string DateFuori(const std::string& descrizione, double inizio, double fine)
{
    // Start first, then end, and the first fault found is the one reported. Only when both days
    // are valid are they compared with each other.
    for (const auto& [giorno, nome] : {std::pair{inizio, "di inizio"}, std::pair{fine, "di fine"}})
        if (std::string errore = GiornoFuori(descrizione, giorno, nome); !errore.empty())
            return errore;
    // A year of one single day passes here, since equal dates are not an end before the start.
    if (fine < inizio)
        return NomeEsercizio(descrizione) + " non pu\xF2 essere registrato: la data di fine (" + TestoGiorno(fine) +
               ") viene prima di quella di inizio (" + TestoGiorno(inizio) + ").";
    return std::string();
}

// The other year of the condominium that shares a day with the span, named; empty when none does.
std::string Sovrapposto(int idCondominio, int idEsercizio, const std::string& descrizione, double inizio, double fine)
{
    // Two spans share a day when each starts no later than the other ends. Against
    // 01/01/2025-31/12/2025, a year starting on 31/12/2025 is found and one starting on 01/01/2026
    // is not. The order by Inizio makes the earliest clash the one that is named.
    std::unique_ptr<db::TDataSet> altri(DbQuery(
        "select Descrizione,Inizio,Fine from Esercizi where idCondominio=" + std::to_string(idCondominio) +
            " and idEsercizio<>" + std::to_string(idEsercizio) + " and Inizio<=" +
            DbDate(db::TDateTime{fine}, false) + " and Fine>=" + DbDate(db::TDateTime{inizio}, false) +
            " order by Inizio",
        false));
    // A failed read is raised, because an empty answer would mean that no year overlaps.
    if (altri == nullptr)
        throw std::runtime_error("Non riesco a leggere gli Esercizi del Condominio.");
    if (altri->IsEmpty())
        return std::string();
    return NomeEsercizio(descrizione) + " (dal " + TestoGiorno(inizio) + " al " + TestoGiorno(fine) +
           ") ha giorni in comune con l'Esercizio \"" + GetFieldAsString(altri.get(), "Descrizione").ToStdString() +
           "\" (dal " + TestoGiorno(DataCampo(altri.get(), "Inizio")) + " al " +
           TestoGiorno(DataCampo(altri.get(), "Fine")) +
           "): gli Esercizi dello stesso Condominio non possono sovrapporsi.";
}

}  // namespace

std::string ControllaPeriodoEsercizio(int idCondominio, int idEsercizio, const std::string& descrizione,
                                      double inizio, double fine)
{
    // The caller's values may carry a time of day; only the whole days are compared and searched.
    inizio = std::floor(inizio);
    fine = std::floor(fine);
    const std::string fuori = DateFuori(descrizione, inizio, fine);
    // The overlap is looked up only for dates that passed the first check, so the query gets an
    // ordered span within the accepted years.
    return !fuori.empty() ? fuori : Sovrapposto(idCondominio, idEsercizio, descrizione, inizio, fine);
}

void ControllaEsercizio(db::TDataSet* ds)
{
    // A missing, zero or negative ArrRate falls back to 0.01, the value a new year starts with.
    if (IsFieldNull(ds, "ArrRate") || GetFieldAsCurrency(ds, "ArrRate").Val <= 0)
        SetFieldAsCurrency(ds, "ArrRate", db::Currency::FromScaled(100));
    const double inizio = DataCampo(ds, "Inizio");
    double fine = DataCampo(ds, "Fine");
    // An id of 0 means a row not stored yet, whose dates count as new. For a stored one the query
    // below looks for the same id with the same two dates: a count of 0 means that they were
    // changed.
    const int id = GetFieldAsInt(ds, "idEsercizio");
    // The dates are checked when they are new: a year stored before keeps what it had for its other fields.
    const bool nuove = ds->FindField("idCondominio") != nullptr &&
                       (id == 0 || SelectInt("select count(*) from Esercizi where idEsercizio=" + std::to_string(id) +
                                             " and Inizio=" + DbDate(db::TDateTime{inizio}, false) + " and Fine=" +
                                             DbDate(db::TDateTime{fine}, false)) == 0);
    const std::string descrizione =
        ds->FindField("Descrizione") != nullptr ? GetFieldAsString(ds, "Descrizione").Trim().ToStdString() : "";
    // A date typed out of the centuries is refused as typed, before the end is moved after the start.
    for (const auto& [giorno, nome] : {std::pair{inizio, "di inizio"}, std::pair{fine, "di fine"}})
        if (std::string errore = nuove ? GiornoFuori(descrizione, giorno, nome) : ""; !errore.empty())
            throw std::runtime_error(errore);
    if (inizio >= fine) {
        const int anno = db::DecodeDateTime({inizio}).Year;
        SetFieldAsDateTime(ds, "Fine", Giorno(anno + 1, 12, 31));
        fine = Giorno(anno, 12, 31);
    }
    // An empty interest end and one on or before the start are both replaced; a later one is kept,
    // even beyond the end of the year.
    if (IsFieldNull(ds, "FineInteressi") || DataCampo(ds, "FineInteressi") <= inizio)
        SetFieldAsDateTime(ds, "FineInteressi", fine);
    if (nuove) {
        // The end is read back from the row, since the steps above may have changed it.
        if (const std::string errore =
                Sovrapposto(GetFieldAsInt(ds, "idCondominio"), id, descrizione, inizio, DataCampo(ds, "Fine"));
            !errore.empty())
            throw std::runtime_error(errore);
    }
    // A year must not refer to itself. The test on 0 keeps a new row, whose id and empty link both
    // read as 0, from matching.
    if (id != 0 && GetFieldAsInt(ds, "idFromEse") == id)
        ClearField(ds, "idFromEse");
    if (id != 0 && GetFieldAsInt(ds, "idToEse") == id)
        ClearField(ds, "idToEse");
}

// Sets the starting values of an account row without posting it. The count of existing accounts
// uses the current year in Gestione, not the row's own idEsercizio.
void InizializzaGestione(db::TDataSet* ds)
{
    try {
        SetFieldAsInt(ds, "Stato", 1);
        for (const char* campo : {"RiportaSaldi", "bCreaGestione", "Fatturare", "bSeparaAccontiRate"})
            SetFieldAsBool(ds, campo, true);
        for (const char* campo : {"CalcolaInteressi", "Fatturato", "bNoRendiconto", "bErroreRiparto", "bRateConsuntivo",
                                  "bRiportaPersonaliPre"})
            SetFieldAsBool(ds, campo, false);
        // With no account in the year the new one is ordinary (0); with one or more it is
        // extraordinary (1), and the description follows the same test.
        const int n = SelectInt("select count(idGestione) from Gestioni where idEsercizio=" +
                                std::to_string(Gestione.idEsercizio));
        SetFieldAsInt(ds, "Straordinaria", n > 0 ? 1 : 0);
        SetFieldAsString(ds, "Descrizione", n > 0 ? "Gestione Straordinaria" : "Gestione Ordinaria");
    } catch (const std::exception&) {
        // The values after the failing step stay unset.
        vornbase::TracciaEccezione("InizializzaGestione");
    }
}

// Adds the standard rows only where the year has none: the tables if it has no table, the account
// if it has no account. A second call for the same year therefore adds nothing to what is already
// there.
void CompletaNuovoCondominio(db::TDataSet* esercizi, db::TDataSet* tabelle, db::TDataSet* gestioni)
{
    try {
        // Despite its name, this is the key of the year row, not the calendar year. Without a year
        // row there is nothing to attach the new rows to.
        const int anno = GetFieldAsInt(esercizi, "idEsercizio");
        if (anno == 0)
            return;
        const std::string id = std::to_string(anno);
        const int gestione = SelectInt("select idGestione from Gestioni where idEsercizio=" + id + " order by 1");
        if (tabelle != nullptr &&
            SelectInt("select count(idTabella) from Tabelle where idEsercizio=" + id) == 0) {
            // The list may show the context's view, which takes no rows: the rows go to the table itself.
            auto* lista = dynamic_cast<db::TCustomADODataSet*>(tabelle);
            // Declared outside the inner block because tabelle points into it until the last row
            // is posted.
            std::unique_ptr<db::TADOTable> proprie;
            if (lista != nullptr && lista->CommandText() != "Tabelle") {
                proprie = std::make_unique<db::TADOTable>();
                proprie->SetConnection(lista->Connection());
                proprie->SetTableName("Tabelle");
                tabelle = proprie.get();
            }
            tabelle->Open();
            // The tuple holds name, type and whether the reading is fixed: the balances table is
            // of type S and fixed, the instalments table of type R and not.
            for (const auto& [nome, tipo, fissa] :
                 {std::tuple{"Saldi Esercizio Precedente", "S", true}, std::tuple{"Versamento Rate", "R", false}}) {
                tabelle->Append();
                SetFieldAsInt(tabelle, "idEsercizio", anno);
                SetFieldAsString(tabelle, "Nome", nome);
                SetFieldAsString(tabelle, "Tipo", tipo);
                SetFieldAsString(tabelle, "UM", ".");
                SetFieldAsBool(tabelle, "LetturaFissa", fissa);
                // Posted before the chapters are made, since they need the idTabella of a stored
                // row.
                tabelle->Post();
                // The table itself has none of the list's rules: the table's own chapters are made here.
                if (proprie != nullptr)
                    CreaCapitoliTabellaPersonale(tipo[0], GetFieldAsInt(tabelle, "idTabella"));
            }
            // The rows went in through another data set, so an open list would not show them
            // without a refresh.
            if (proprie != nullptr && lista->Active())
                lista->Refresh();
        }
        // No field is set between Append and Post, so the new account depends on what the data set
        // itself fills in.
        if (gestione == 0 && gestioni != nullptr) {
            gestioni->Open();
            gestioni->Append();
            gestioni->Post();
        }
    } catch (const std::exception&) {
        // What was made stays.
        vornbase::TracciaEccezione("CompletaNuovoCondominio");
    }
}
