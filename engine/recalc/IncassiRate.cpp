/*
 * Registers receipts for instalments, MAV rows or payment slips picked by the user. A table of
 * sources, indexed by kind, tells which picker to show and which table and columns to read, so the
 * three kinds share one path. CollegaIncassiRate gets the chosen ids, LeggiIncassi loads them all
 * into memory, and RegistraIncassoRapido then writes each receipt and its link in one transaction
 * scope. The receipt is made through the global Gestione, so the row's account must be made
 * current first.
 */
#include "engine/recalc/IncassiRate.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/routines/Bollettini.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

using ScegliIncassi = int (*)(db::TDataSet*, vornbase::clsCInts*, const clsString&);

// Where each kind of receipt is read from.
struct FonteIncasso {
    ScegliIncassi Scegli;
    // Both the table read and the one whose idMovimento is updated with the new entry.
    const char* Tabella;
    const char* Chiave;
    const char* Importo;
    // Written with its table name because an instalment's date is in the joined Rate, while the
    // other kinds have their own.
    const char* Data;
    const char* Etichetta;
};

// Indexed directly by the kind, so the order must follow TipoIncassoRapido; a new kind needs its
// row at the matching position.
constexpr FonteIncasso kFontiIncasso[] = {
    {ScegliRateDaIncassare, "RateTotali", "idTotaleRata", "Rata", "Rate.Data", "Rata"},
    {ScegliRigheMAVDaIncassare, "RigheMAV", "idRigaMAV", "Importo", "RigheMAV.Scadenza", "Freccia/MAV"},
    {ScegliBollettiniDaIncassare, "Bollettini", "idBollettino", "Importo", "Bollettini.Scadenza", "Bollettino"},
};

// One chosen row as the receipt needs it.
struct RigaIncassoRapido {
    int Chiave = 0;
    int idPersona = 0;
    int idUnita = 0;
    int idGestione = 0;
    int idRata = 0;
    double Data = 0;
    db::Currency Importo;
    // Identifies the row in the fallback note, used when no instalment text is found.
    clsString Codice;
};

// The caller must pass a valid kind and at least one id: the kind indexes the table unchecked, and
// an empty list would give "in()", which is not valid SQL.
std::vector<RigaIncassoRapido> LeggiIncassi(int tipo, const vornbase::clsCInts& ids)
{
    const FonteIncasso& fonte = kFontiIncasso[tipo];
    const std::string tabella = fonte.Tabella;
    // The aliases give the three tables the same column names, so one loop can read them all.
    std::string sql = "select " + tabella + "." + fonte.Chiave + " as Chiave," + tabella + ".idPersona," + tabella +
                      ".idUnita," + tabella + ".idGestione as idGes," + tabella + ".idRata," + fonte.Data +
                      " as Giorno," + tabella + "." + fonte.Importo + " as Importo";
    if (tipo == kIncassoMAV)
        sql += ",RigheMAV.SpeseIncasso,RigheMAV.FrecciaCodice";
    // The left join keeps rows that have no instalment. There is no ordering, so rows of different
    // accounts may come interleaved.
    sql += " from " + tabella + " left join Rate on " + tabella + ".idRata=Rate.idRata where " + tabella + "." +
           fonte.Chiave + " in(" + ids.GetText(clsString(",")).ToStdString() + ")";
    clsSmartDataSet righe(sql, false);
    if (righe.GetDataSet() == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    std::vector<RigaIncassoRapido> letti;
    for (; !righe.Eof(); righe.Next()) {
        RigaIncassoRapido r;
        r.Chiave = righe.GetInt("Chiave");
        r.idPersona = righe.GetInt("idPersona");
        r.idUnita = righe.GetInt("idUnita");
        r.idGestione = righe.GetInt("idGes");
        r.idRata = righe.GetInt("idRata");
        r.Data = righe.GetDate("Giorno", 0);
        r.Importo = righe.GetCurrency("Importo");
        switch (tipo) {
        case kIncassoRate:
            r.Codice = clsString::FromStdString(condavero::TestoData(db::TDateTime{r.Data}));
            break;
        case kIncassoMAV:
            // The receipt of a MAV row is net of expenses: 102.50 less 2.50 is 1025000 - 25000 =
            // 1000000, that is 100.00.
            r.Importo = db::Currency::FromScaled(r.Importo.Val - righe.GetCurrency("SpeseIncasso").Val);
            r.Codice = righe.GetString("FrecciaCodice");
            break;
        default:
            r.Codice = clsString("codice ") + CodiceBollettino(r.Chiave);
            break;
        }
        letti.push_back(r);
    }
    return letti;
}

// The registrations the actual-entries form shows, read again when open.
void RileggiRegistrazioniIncassi()
{
    if (damEsercizio == nullptr)
        return;
    if (db::TADOTable* registrazioni = damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons");
        registrazioni != nullptr && registrazioni->Active())
        RefreshDataSet(registrazioni);
}

// The receipt of the row with its link, together or not at all; the new entry's id, 0 when none was made.
int RegistraIncassoRapido(const FonteIncasso& fonte, const RigaIncassoRapido& riga, const clsString& nota)
{
    // Covers both the receipt and the link. If no entry is made the function returns without
    // committing.
    clsTransaction scope(*sqlEngine);
    const int id =
        Gestione.RegistraVersamento(riga.idPersona, riga.idUnita, riga.Data, riga.Importo, nota, riga.idRata);
    if (id == 0)
        return 0;
    // The message is saved before the rollback and the refreshes, which could otherwise replace
    // the engine's last error. It is thrown only once the clean-up is done.
    std::string errore;
    if (DbExecute(std::string("update ") + fonte.Tabella + " set idMovimento=" + std::to_string(id) + " where " +
                  fonte.Chiave + "=" + std::to_string(riga.Chiave)) < 0)
        errore = sqlEngine->LastError();
    else if (!scope.Commit())
        errore = scope.Error();
    if (errore.empty())
        return id;
    // The rollback has to come before the refreshes, so that the open tables are read again
    // without the undone entry.
    scope.Rollback();
    if (damEsercizio != nullptr)
        RefreshDataSet(damEsercizio->tblMovimentiConsuntivo);
    RileggiRegistrazioniIncassi();
    throw std::runtime_error(errore);
}

}  // namespace

int CollegaIncassiRate(int tipo)
{
    // Guards the table lookups here and in LeggiIncassi: only 0, 1 and 2 go on.
    if (tipo < 0 || tipo >= static_cast<int>(std::size(kFontiIncasso)))
        return 0;
    const FonteIncasso& fonte = kFontiIncasso[tipo];
    vornbase::clsCInts scelti;
    // The picker's return value is not used; what counts is whether it put ids into the list.
    fonte.Scegli(nullptr, &scelti, clsString());
    if (scelti.Count() == 0)
        return 0;
    int registrati = 0;
    int gestioneScadenze = 0;
    ScadenzeRate scadenze;
    // All rows are read before the first receipt is written, so the query is already closed when
    // writing starts.
    for (const RigaIncassoRapido& riga : LeggiIncassi(tipo, scelti)) {
        if (!Gestione.ImpostaGestioneCorrente(riga.idGestione))
            continue;
        // The instalment texts are loaded again only when the account differs from the previous
        // row's, so consecutive rows of one account share them.
        if (riga.idGestione != gestioneScadenze) {
            TestoScadenzeRateGestione(Gestione, scadenze, riga.idGestione, nullptr);
            gestioneScadenze = riga.idGestione;
        }
        // The text of the instalment is preferred. Without an instalment, or with an empty text,
        // the note is built from label and code, such as "Incasso Bollettino: codice " followed by
        // the slip's code.
        clsString nota;
        if (riga.idRata != 0)
            if (const clsScadenzaRata* scadenza = CercaScadenza(scadenze, riga.idRata))
                nota = scadenza->TestoRata;
        if (nota.IsEmpty())
            nota = clsString("Incasso ") + fonte.Etichetta + ": " + riga.Codice;
        // A failed link raises from here and ends the loop; the tables have already been refreshed
        // by then.
        if (RegistraIncassoRapido(fonte, riga, nota) != 0)
            ++registrati;
    }
    RileggiRegistrazioniIncassi();
    return registrati;
}
