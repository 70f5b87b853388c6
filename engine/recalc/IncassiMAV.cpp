/*
 * Turns the collected rows of a MAV outcome flow into receipt entries. RegistraEsitiConsuntivo
 * asks for confirmation, reads the rows not yet linked to an entry and passes them one at a time
 * to RegistraIncassiMAV. That function makes the row's management account current, reloads the
 * settings when the account changes, refuses unsuitable rows with a report line, and writes the
 * others in a transaction scope of their own. One clsImpostazioniMAV travels through the whole run
 * and carries the loaded chapters and id sets, the flow's account and the counters. The global
 * Gestione and damEsercizio are shared state, so the account must be made current before the
 * settings are loaded.
 */
#include "engine/recalc/IncassiMAV.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// The causal codes registered from an outcome.
constexpr const char* kCausaliIncasso = "07000,07011";

std::string NumeroMAV(int n)
{
    return std::to_string(n);
}

// A negative result from DbExecute becomes an exception, so a failed statement leaves the
// enclosing transaction scope before Commit is reached.
void EseguiIncasso(const std::string& sql)
{
    if (DbExecute(sql) < 0)
        throw std::runtime_error(sqlEngine->LastError());
}

// Keeps only year, month and day, so a time of day in the source is dropped. An empty or invalid
// date gives 0, which RegistraIncassiMAV takes as the sign to fall back to the due date.
db::TDateTime GiornoMAV(const vornbase::clsDateTime& data)
{
    if (data.IsEmpty() || !data.IsValid())
        return db::TDateTime{0};
    db::DateParts parti;
    parti.Year = data.GetYear();
    parti.Month = data.GetMonth();
    parti.Day = data.GetDay();
    return db::EncodeDateTime(parti);
}

// Currency holds ten-thousandths, so cents are multiplied by 100: 1234 cents become 123400, that
// is 12.34.
db::Currency CentesimiInValuta(long long centesimi)
{
    return db::Currency::FromScaled(centesimi * 100);
}

// The unit the person holds alone, 0 when none or several.
int UnitaDellaPersonaMAV(int persona)
{
    const std::string p = NumeroMAV(persona);
    return SelectInt("select idUnita,count(idUnita) from Subentri where idProprietario=" + p + " or idAffittuario=" +
                     p + " or idUsufruttuario=" + p + " group by idUnita having count(idUnita)=1 order by idUnita");
}

}  // namespace

// Reads the account and year from the global Gestione, so it must run after the account has been
// made current. It replaces the chapters and both id sets, but leaves the counters, the report,
// idConto and Movimenti alone, since those belong to the whole run.
void CaricaImpostazioniMAV(clsImpostazioniMAV& imp)
{
    imp.Persone.clear();
    imp.RigheRegistrate.clear();
    Gestione.CapitoliMAV(imp.idCapMAV, imp.idCapSpeseMAV);
    // The account's own instalment chapter comes first. Only when it has none is the first chapter
    // of type 'R' of the year taken, in idCapitolo order.
    imp.CapitoloRate = SelectInt("select idCapRate from Gestioni where idGestione=" + NumeroMAV(Gestione.idGestione));
    if (imp.CapitoloRate == 0)
        imp.CapitoloRate = SelectInt("select idCapitolo from Capitoli where idEsercizio=" +
                                     NumeroMAV(Gestione.idEsercizio) + " and Tipo='R' order by idCapitolo");
    imp.CapitoloVersamenti = SelectInt("select idCapitolo from Capitoli where idEsercizio=" +
                                       NumeroMAV(Gestione.idEsercizio) + " and Tipo='V' order by idCapitolo");
    // A chapter the year lacks has no causal to ask for: the answer could not be stored.
    for (const int capitolo : {imp.CapitoloRate, imp.CapitoloVersamenti}) {
        // A chapter that already has a causal is not asked about again.
        if (capitolo == 0 ||
            SelectInt("select idCausale from Capitoli where idCapitolo=" + NumeroMAV(capitolo)) != 0)
            continue;
        // A negative choice ends the questions, so the second chapter is not asked about either,
        // while the loading below still goes on. A choice of 0 stores nothing and moves on to the
        // next chapter.
        const int scelta = ScegliCausale(nullptr, nullptr, clsString("Versamento"), true);
        if (scelta < 0)
            break;
        if (scelta > 0)
            EseguiIncasso("update Capitoli set idCausale=" + NumeroMAV(scelta) +
                          " where idCapitolo=" + NumeroMAV(capitolo));
    }
    condavero::MostraAvanzamento(clsString("verifica persone..."));
    {
        // These ids decide which debtors are known: RegistraIncassiMAV refuses a row whose person
        // is not among them.
        clsSmartDataSet persone("select idPersona from Persone where idCondominio=" +
                                    NumeroMAV(Gestione.idCondominio) + " order by idPersona",
                                false);
        for (; persone.GetDataSet() != nullptr && !persone.Eof(); persone.Next())
            imp.Persone.insert(persone.GetInt("idPersona"));
    }
    condavero::MostraAvanzamento(clsString("verifica rate..."));
    // The search covers all management accounts of the condominium, not just the current one, so a
    // row already registered under another account is recognised too. Movimenti without a MAV row
    // are left out by the null test.
    clsSmartDataSet righe("select distinct idRigaMAV from Gestioni left join Movimenti on "
                          "Gestioni.idGestione=Movimenti.idGestione where Gestioni.idCondominio=" +
                              NumeroMAV(Gestione.idCondominio) + " and idRigaMAV is not null order by idRigaMAV",
                          false);
    for (; righe.GetDataSet() != nullptr && !righe.Eof(); righe.Next())
        imp.RigheRegistrate.insert(righe.GetInt("idRigaMAV"));
}

// Works in three stages: select the account, refuse or accept the row, then write. A refusal is a
// normal result, recorded in the report and in Rifiutate; only a failure while selecting, loading
// or writing leaves by exception.
bool RegistraIncassiMAV(clsIncassoMAV& incasso, clsImpostazioniMAV& imp, bool qualsiasiCausale)
{
    if (incasso.idGestione == 0) {
        const int condominio =
            SelectInt("select idCondominio from Persone where idPersona=" + NumeroMAV(incasso.debtorCode));
        const bool trovato = damCondavero != nullptr && condominio != 0 &&
                             LocateId(damCondavero->tblCondomini, "idCondominio", condominio);
        imp.Riseleziona = !trovato;
    }
    // Riseleziona starts true, so the first row always selects and loads. Later rows of the same
    // account reuse the loaded sets, which saves the queries of CaricaImpostazioniMAV for each
    // row.
    if (imp.Riseleziona || incasso.idGestione != Gestione.idGestione) {
        condavero::MostraAvanzamento(clsString("Seleziono la Gestione #") + incasso.idGestione + "...");
        // When the account cannot be made current the flag stays true, so the next row tries again
        // even if its account number matches.
        imp.Riseleziona = !Gestione.ImpostaGestioneCorrente(incasso.idGestione);
        CaricaImpostazioniMAV(imp);
        condavero::MostraAvanzamento(clsString("Gestione ") + Gestione.DescrizioneGestione + " attiva.");
    }
    clsString riga;
    // The first matching reason wins: unknown person, then row already registered, then causal
    // code. An empty riga after these tests means the row is accepted.
    if (imp.Persone.count(incasso.debtorCode) == 0) {
        riga = "???\tpersona sconosciuta\t";
    } else if (imp.RigheRegistrate.count(incasso.id) != 0) {
        // The hex escape ends at the space that follows it; a hex digit placed right after it
        // would be read as part of the escape.
        riga = "***\tgi\xE0 registrato\t";
    } else if (!qualsiasiCausale && (incasso.causalCode.IsEmpty() ||
                                     !clsString(kCausaliIncasso).Contains(incasso.causalCode, true))) {
        // The conditional binds more loosely than +, so the causal code and the closing tab belong
        // to the second alternative only.
        riga = imp.Riseleziona ? clsString("???\tgestione non trovata")
                               : clsString("###\tcausale ") + incasso.causalCode + "\t";
    }
    if (!riga.IsEmpty()) {
        ++imp.Rifiutate;
        imp.Report.Add(new clsString(riga));
        return true;
    }
    ++imp.Registrate;
    // The unit on the row has precedence and the lookup by person is only a fallback. The result
    // also picks the chapter: with a unit the receipt goes to the instalment chapter, without one
    // to the chapter of type 'V'.
    const int unita = incasso.idUnita != 0 ? incasso.idUnita : UnitaDellaPersonaMAV(incasso.debtorCode);
    const int capitolo = unita != 0 ? imp.CapitoloRate : imp.CapitoloVersamenti;
    // The split needs expenses on the row and both MAV chapters. If either chapter is 0 the entry
    // goes undivided to the chapter chosen above.
    const bool dividi = incasso.spese != 0 && imp.idCapMAV != 0 && imp.idCapSpeseMAV != 0;
    const db::TDateTime data =
        GiornoMAV(incasso.paymentDate).Val != 0 ? GiornoMAV(incasso.paymentDate) : GiornoMAV(incasso.dueDate);
    // The entry carries the sum net of expenses: 10250 cents with 250 of expenses give 10000
    // cents, or 100.00. The widening to long long comes before the subtraction, so it cannot
    // overflow an int.
    const db::Currency importo = CentesimiInValuta(static_cast<long long>(incasso.amount) - incasso.spese);
    db::TDataSet* movimenti = imp.Movimenti != nullptr ? imp.Movimenti : damEsercizio->tblMovimentiConsuntivo;
    // Set on the shared data module for the duration of the write. Both the normal path and the
    // outer handler must clear it, or it would stay on for later work.
    damEsercizio->bRegistrazioneAutomatica = true;
    try {
        // Declared inside the try, so the scope is destroyed before the outer handler runs and
        // RefreshDataSet reads the table after the transaction has ended.
        clsTransaction scope(*sqlEngine);
        if (!movimenti->Active())
            movimenti->Open();
        movimenti->Append();
        // The inner handler cancels a half-filled record, because a data set left in edit state
        // would disturb its next user. It then rethrows so that the outer handler can finish the
        // clean-up.
        try {
            SetFieldAsDateTime(movimenti, "Data", data.Val);
            SetFieldAsCurrency(movimenti, "Importo", importo);
            SetFieldAsInt(movimenti, "idPersona", incasso.debtorCode);
            SetFieldAsInt(movimenti, "idCapitolo", dividi ? imp.idCapMAV : capitolo);
            SetFieldAsInt(movimenti, "idRigaMAV", incasso.id);
            if (unita != 0)
                SetFieldAsInt(movimenti, "idUnita", unita);
            SetFieldAsClsString(movimenti, "NoteBrevi", incasso.description);
            movimenti->Post();
        } catch (...) {
            if (IsEditing(movimenti))
                movimenti->Cancel();
            throw;
        }
        // Read back from the posted record, since the derived amounts, the registrations and the
        // link all need the new key.
        const int id = GetFieldAsInt(movimenti, "idMovimento");
        if (id != 0) {
            if (dividi) {
                const int lavoro = GetFieldAsInt(movimenti, "idLavoro");
                // Part 1 is the receipt on the instalment or 'V' chapter, part 2 the expenses on
                // their own chapter. The number also becomes Ordine, and only part 1 carries the
                // job id. Each part gets its own current-account registration, with the causal of
                // its chapter.
                for (int parte = 1; parte <= 2; ++parte) {
                    const db::Currency quota =
                        CentesimiInValuta(parte == 1 ? incasso.amount : incasso.spese);
                    const int capitoloParte = parte == 1 ? capitolo : imp.idCapSpeseMAV;
                    const clsString nota = clsString(parte == 1 ? "Incasso - " : "Spese - ") + incasso.description;
                    EseguiIncasso("insert into ImportiDerivati(idMovimento,idCapitolo,idPersona,idUnita,idLavoro,"
                                  "idRata,Importo,Ordine,NoteDer) values(" +
                                  NumeroMAV(id) + "," + NumeroMAV(capitoloParte) + "," +
                                  NumeroMAV(incasso.debtorCode) + "," + (unita != 0 ? NumeroMAV(unita) : "NULL") +
                                  "," + (parte == 1 && lavoro != 0 ? NumeroMAV(lavoro) : "null") + ",NULL," +
                                  sqlEngine->SqlCurrency(quota) + "," + NumeroMAV(parte) + "," +
                                  sqlEngine->SqlString(nota) + ")");
                    const int causale =
                        SelectInt("select idCausale from Capitoli where idCapitolo=" + NumeroMAV(capitoloParte));
                    if (!InserisciMovCC(Gestione.idEsercizio, id, imp.idConto, causale, data, quota, clsString(),
                                        nota, false))
                        throw std::runtime_error(sqlEngine->LastError());
                }
            } else {
                // A local copy, so whatever the call does with its argument leaves imp.idConto as
                // it was for the next row.
                int conto = imp.idConto;
                CreaPagamentiMovimenti(id, false, true, conto, &data, clsString(), false, 0, 0);
            }
            // This link is what keeps the row out of the next run, since RegistraEsitiConsuntivo
            // selects only rows whose idMovimento is null. It is written in the same scope as the
            // entry.
            EseguiIncasso("update RigheMAV set idMovimento=" + NumeroMAV(id) + " where idRigaMAV=" +
                          NumeroMAV(incasso.id));
            incasso.idMovimento = id;
        }
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (...) {
        damEsercizio->bRegistrazioneAutomatica = false;
        RefreshDataSet(movimenti);
        throw;
    }
    damEsercizio->bRegistrazioneAutomatica = false;
    imp.Report.Add(new clsString("---\tregistrato ora\t"));
    if (db::TADOTable* registrazioni = damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons");
        registrazioni != nullptr && registrazioni->Active())
        RefreshDataSet(registrazioni);
    return true;
}

// Any answer other than Yes returns 0 before anything is read. An exception from a row ends the
// loop, so the rows after it are not tried.
int RegistraEsitiConsuntivo(int idEsitoMAV)
{
    condavero::MostraAvanzamento(clsString("Registro gli esiti MAV nel Consuntivo..."));
    if (condavero::MostraMessageBox("Registro gli esiti dei MAV effettivamente incassati?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return 0;
    clsImpostazioniMAV imp;
    imp.Movimenti = damEsercizio->tblMovimentiConsuntivo;
    clsSmartDataSet righe("select RigheMAV.idRigaMAV,RigheMAV.idPersona,RigheMAV.idUnita,RigheMAV.idGestione,"
                          "RigheMAV.CausaleIncasso,RigheMAV.DataIncasso,RigheMAV.Scadenza,RigheMAV.ImportoIncasso,"
                          "RigheMAV.SpeseIncasso,RigheMAV.TestoRiga,MAV.idConto from RigheMAV left join MAV on "
                          "RigheMAV.idMAV=MAV.idMAV where RigheMAV.idMovimento is NULL and RigheMAV.idEsitoMAV=" +
                              NumeroMAV(idEsitoMAV) +
                              " order by RigheMAV.DataIncasso,RigheMAV.Scadenza,RigheMAV.idRigaMAV",
                          false);
    // No data set means the query failed, which is kept apart from a flow that simply has no rows
    // left and returns 0.
    if (righe.GetDataSet() == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    for (; !righe.Eof(); righe.Next()) {
        clsIncassoMAV incasso;
        incasso.id = righe.GetInt("idRigaMAV");
        if (incasso.id == 0)
            continue;
        incasso.debtorCode = righe.GetInt("idPersona");
        incasso.idUnita = righe.GetInt("idUnita");
        incasso.idGestione = righe.GetInt("idGestione");
        incasso.causalCode = righe.GetString("CausaleIncasso").Trim();
        incasso.paymentDate = righe.GetDateValue("DataIncasso", 0);
        incasso.dueDate = righe.GetDateValue("Scadenza", 0);
        // The flow writes the debtor's debit with its sign: the sum collected is its magnitude.
        incasso.amount = static_cast<int>(std::llabs(righe.GetCurrency("ImportoIncasso").Val / 100));
        // Dividing by 100 turns ten-thousandths into cents: 1.50, held as 15000, becomes 150.
        // Unlike the amount, the expenses keep their sign.
        incasso.spese = static_cast<int>(righe.GetCurrency("SpeseIncasso").Val / 100);
        incasso.description = righe.GetString("TestoRiga").Trim();
        // The account comes from the MAV the row belongs to, so it is set again for each row and
        // not once for the run.
        imp.idConto = righe.GetInt("idConto");
        // Passing false keeps the causal check on, so only rows with an accepted code are
        // registered here.
        RegistraIncassiMAV(incasso, imp, false);
    }
    return imp.Registrate;
}
