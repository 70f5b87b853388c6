/*
 * Prepares new MAV records, attaches a MAV to a file of documents and links a bank statement row
 * to a movement. The functions act on the current rows of the shared data modules and on the
 * condominium in Gestione, so the result depends on where those tables are positioned when they
 * are called. ImpostaAddebitoFascicoloMAV and CollegaRigaEstratto first check their context, then
 * let the user choose, and write only after that; both return 0 when they stop early.
 */
#include "engine/routines/MAVFascicoli.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Principale.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"

#include <string>

using vornbase::clsString;

namespace {

// Gives null when the module does not exist, so callers need a single check for a missing module
// or table.
db::TADOTable* TabellaModulo(db::TDataModule* modulo, const char* nome)
{
    return modulo != nullptr ? modulo->FindComponent<db::TADOTable>(nome) : nullptr;
}

clsString NomeCondominioCorrente()
{
    return clsString(
        SelectString("select Nome from Condomini where idCondominio=" + std::to_string(Gestione.idCondominio)).c_str());
}

}  // namespace

void InizializzaMAV(db::TDataSet* ds)
{
    const int conto = damCondavero != nullptr ? GetFieldAsInt(damCondavero->tblCondomini, "idConto") : 0;
    // The condominium's account is proposed only if it is found in tblConti; otherwise idConto is
    // left as it was. The null checks must stay ahead of LocateId, which works on that table.
    if (conto != 0 && damCondominio != nullptr && damCondominio->tblConti != nullptr &&
        LocateId(damCondominio->tblConti, "idConto", conto))
        SetFieldAsInt(ds, "idConto", conto);
    SetFieldAsInt(ds, "Tipo", 0);
    SetFieldAsDateTime(ds, "Data", condavero::Oggi().Val);
    // The words between # signs are stored as they are; nothing is replaced at this point.
    SetFieldAsString(ds, "Testo", "#CONDOMINIO# - Rata spese condominiali del #SCADENZA#");
    // This is one of the two types, with 8, that ImpostaAddebitoFascicoloMAV accepts.
    SetFieldAsString(ds, "TipoBollettino", "M");
    SetFieldAsCurrency(ds, "MinimoRata", Gestione.MinimoRate);
    SetFieldAsCurrency(ds, "SpeseIncasso", db::Currency());
    SetFieldAsBool(ds, "PrivacyCF", false);
    SetFieldAsBool(ds, "UsaNomePrivacy", false);
}

void CalcolaDataRataMAV(db::TDataSet* ds)
{
    const int rata = GetFieldAsInt(ds, "idRata");
    if (rata == 0)
        return;
    const double data = SelectDateTime("select Data from Rate where idRata=" + std::to_string(rata));
    // A result of 0 is taken as no date, and the field is then left untouched rather than showing
    // the zero day of the calendar.
    if (data != 0)
        SetFieldAsString(ds, "calDataRata", condavero::TestoData(db::TDateTime{data}));
}

void CalcolaCampiRigheMAV(db::TDataSet*) {}

// Returns the id of the attached MAV, which is the chosen one when idMav was 0.
int ImpostaAddebitoFascicoloMAV(int idMav)
{
    db::TADOTable* fascicoli = TabellaModulo(damCondavero, "tblFascicoli");
    db::TADOTable* contenuti = TabellaModulo(damCondavero, "tblContenutiFascicolo");
    if (fascicoli == nullptr || contenuti == nullptr)
        return 0;
    const int condominioFascicolo = GetFieldAsInt(fascicoli, "idCondominio");
    // A file that belongs to another condominium first moves the program there.
    // Gestione.idCondominio is compared again afterwards because a successful call alone does not
    // prove the move: for a file of condominium 12 opened from 7, the work goes on only once the
    // current one is 12.
    if (condominioFascicolo != 0 && condominioFascicolo != Gestione.idCondominio &&
        (!PosizionaCondominio(condominioFascicolo) || Gestione.idCondominio != condominioFascicolo)) {
        condavero::MostraMessaggio(clsString("Non trovo il Condominio associato a questo Fascicolo!"), true, false);
        return 0;
    }
    // Only 0 opens the choice; a negative id, given or returned, ends the call below.
    if (idMav == 0)
        idMav = ScegliFlussoMAV(nullptr, nullptr, clsString());
    if (idMav <= 0)
        return 0;
    // The type is read from the database, so a chosen MAV and a given one pass the same test. If
    // no type is found, the text is empty and the MAV is refused.
    const std::string tipo =
        SelectString("select TipoBollettino from MAV where idMAV=" + std::to_string(idMav)).substr(0, 1);
    if (tipo != "M" && tipo != "8")
        return 0;
    contenuti->Append();
    SetFieldAsInt(contenuti, "idFascicolo", GetFieldAsInt(fascicoli, "idFascicolo"));
    SetFieldAsString(contenuti, "Formato", tipo);
    SetFieldAsInt(contenuti, "idMAV", idMav);
    contenuti->Post();
    // After the check above, a file with a condominium already has the current one. Writing
    // idCondominio below therefore changes it only when it was 0; in the other case just the flag
    // is turned on.
    if (GetFieldAsInt(fascicoli, "idCondominio") == 0 || !GetFieldAsBool(fascicoli, "bAddebitaAlCondominio")) {
        // The message informs without asking, and the content row is already posted when it
        // appears.
        condavero::MostraMessaggio(clsString("Per la corretta gestione dei MAV, il Fascicolo verr\xE0 addebitato al "
                                             "Condominio corrente:\n\n") +
                                       NomeCondominioCorrente(),
                                   false, false);
        fascicoli->Edit();
        SetFieldAsInt(fascicoli, "idCondominio", Gestione.idCondominio);
        SetFieldAsBool(fascicoli, "bAddebitaAlCondominio", true);
        fascicoli->Post();
    }
    return idMav;
}

// Returns the id of the linked statement row, or 0 if nothing was linked.
int CollegaRigaEstratto(bool apriForm)
{
    const condavero::clsMouseWait attesa;
    db::TADOTable* righe = TabellaModulo(damCondominio, "tblRigheEstratto");
    // The id is kept in a variable because it is needed again after the refresh, when the table
    // may stand on another row.
    const int riga = righe != nullptr && righe->Active() ? GetFieldAsInt(righe, "idRigaEstratto") : 0;
    if (riga == 0)
        return 0;
    if (GetFieldAsInt(righe, "idMovimento") != 0) {
        condavero::MostraMessaggio(clsString("Hai gi\xE0 collegato questa registrazione ad un Movimento!"), true, false);
        return 0;
    }
    // Each choice narrows the next: the year limits the managements, and both limit the movements.
    // Giving up at any step returns before the transaction opens, so nothing has been written.
    const int esercizio = ScegliEsercizio(nullptr, nullptr, clsString(), 0, nullptr);
    if (esercizio <= 0)
        return 0;
    const int gestione = ScegliGestione(nullptr, nullptr, clsString(), esercizio, nullptr);
    if (gestione <= 0)
        return 0;
    const int movimento = ScegliMovimento(nullptr, nullptr, clsString(" da collegare alla riga estratto"), esercizio,
                                          gestione, 1, false, true, nullptr, 0);
    if (movimento <= 0)
        return 0;
    // Both sides of the link or neither.
    clsTransaction scope(*sqlEngine);
    // The order of the tests matters: the second update runs only if the first did not fail, and
    // the commit is tried only after both. A negative result means failure, while an update that
    // matches no row passes.
    if (DbExecute("update Movimenti set idRigaEstratto=" + std::to_string(riga) +
                  " where idMovimento=" + std::to_string(movimento)) < 0 ||
        DbExecute("update RigheEstratto set idMovimento=" + std::to_string(movimento) +
                  " where idRigaEstratto=" + std::to_string(riga)) < 0 ||
        !scope.Commit()) {
        condavero::MostraMessaggio(clsString("Collegamento non eseguito: ") + sqlEngine->LastError().c_str(), true,
                                   false);
        return 0;
    }
    // The updates went straight to the database, so the open data sets must be read again to show
    // the link.
    if (damEsercizio != nullptr)
        RefreshDataSet(damEsercizio->tblMovimentiConsuntivo);
    RefreshDataSet(righe);
    // Puts the user back on the row just linked, which the refresh may have left.
    TornaSuId(righe, "idRigaEstratto", riga, "CollegaRigaEstratto");
    if (apriForm)
        ApriForm(clsString("frmMovimentiEstratto"));
    return riga;
}
