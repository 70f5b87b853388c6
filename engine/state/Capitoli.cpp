/*
 * Finds which chapter, reason or group an operation of the current account must use, moves the
 * context to another account and records a payment. A chapter lookup may read the choice stored on
 * the account first, and otherwise takes the year's lowest chapter of a fixed Tipo, with 0 for
 * none found. RegistraVersamento builds on these lookups, while ImpostaGestioneCorrente suspends
 * the restoring of last choices as it moves the cursors.
 */
#include "engine/state/DataModuli.h"
#include "engine/state/Contesto.h"
#include "engine/state/Gestione.h"

#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsCStrings.h"

#include <memory>

using vornbase::clsString;

namespace {

// While set, the return to the last chosen year and account does nothing.
bool sospendiUltimaScelta = false;

// The lowest id wins where several rows qualify.
int Primo(const std::string& sql)
{
    // The first column is the sort key, so the query passed in must select the id first and carry
    // no order by of its own.
    return SelectInt(sql + " order by 1");
}

}  // namespace

bool UltimaSceltaSospesa()
{
    return sospendiUltimaScelta || ContestoTenuto();
}

// Payments use Tipo R, or V when singolo is set; the others use A or B. With singolo the account's
// own column is not read: (true, true) goes straight to the year's lowest V chapter, while (false,
// true) tries idCapRate and then R.
int clsGestione::CapitoloRateAcconti(bool singolo, bool versamenti)
{
    const char* colonna = versamenti ? "idCapRate" : "idCapAcconti";
    const char tipo = versamenti ? (singolo ? 'V' : 'R') : (singolo ? 'B' : 'A');
    int id = 0;
    if (!singolo)
        id = SelectInt(std::string("select ") + colonna + " from Gestioni where idGestione=" + std::to_string(idGestione));
    if (id == 0)
        id = Primo("select idCapitolo from Capitoli where idEsercizio=" + std::to_string(idEsercizio) + " and Tipo='" +
                   tipo + "'");
    return id;
}

// True says only that the account's row was read: either id can still be 0. Both are zeroed first,
// so a false return leaves no old value in the caller's variables.
bool clsGestione::CapitoliMAV(int& idCapMAV, int& idCapSpeseMAV)
{
    idCapMAV = idCapSpeseMAV = 0;
    std::unique_ptr<db::TDataSet> riga(DbQuery(
        "select idCapMAV,idCapSpeseMAV from Gestioni where idGestione=" + std::to_string(idGestione), false));
    if (riga == nullptr || riga->IsEmpty())
        return false;
    idCapMAV = GetFieldAsInt(riga.get(), "idCapMAV");
    idCapSpeseMAV = GetFieldAsInt(riga.get(), "idCapSpeseMAV");
    return true;
}

int clsGestione::CausaleVersamentoCondomini()
{
    const int id = Primo("select idCausale from Causali where lower(Nome)='versamento condomini'");
    return id != 0 ? id : Primo("select idCausale from Causali where lower(Nome)='avere'");
}

int clsGestione::CapitoloInteressi()
{
    const int id = SelectInt("select idCapInteressi from Gestioni where idGestione=" + std::to_string(idGestione));
    return id != 0 ? id
                   : Primo("select idCapitolo from Capitoli where idEsercizio=" + std::to_string(idEsercizio) +
                           " and Tipo='I'");
}

int clsGestione::CapitoloSaldi()
{
    return Primo("select idCapitolo from Capitoli where Tipo='S' and idEsercizio=" + std::to_string(idEsercizio));
}

clsString clsGestione::GruppiDerivatiPrincipali()
{
    vornbase::clsCInts ids;
    LoadIntsFromQuery(ids, "select idGruppo from Gruppi where idCondominio=" + std::to_string(idCondominio) +
                               " and bDerivatoPrincipale=" + sqlEngine->SqlTrue());
    return ids.GetText(clsString(","));
}

bool clsGestione::ImpostaGestioneCorrente(int idGes)
{
    if (idGes == 0)
        return false;
    if (idGes == idGestione)
        return true;
    std::unique_ptr<db::TDataSet> riga(DbQuery(
        "select idCondominio,idEsercizio,idGestione from Gestioni where idGestione=" + std::to_string(idGes), false));
    if (riga == nullptr || riga->IsEmpty())
        return false;
    const int cond = GetFieldAsInt(riga.get(), "idCondominio");
    const int ese = GetFieldAsInt(riga.get(), "idEsercizio");
    const int ges = GetFieldAsInt(riga.get(), "idGestione");
    if (cond == 0 || ese == 0 || ges == 0)
        return false;
    // Held only while the three cursors move.
    struct Sospensione {
        // Without the flag, a move of an outer cursor would let RipristinaUltimaScelta place the
        // inner one on its recorded row. The destructor lowers it on failure and exceptions too.
        Sospensione() { sospendiUltimaScelta = true; }
        ~Sospensione() { sospendiUltimaScelta = false; }
    } sospensione;
    // Outer to inner: condominium, year, account. The && stops at the first id not found, and
    // cursors already moved stay where they are.
    return LocateId(DataSetCondomini, "idCondominio", cond) && LocateId(DataSetEsercizi, "idEsercizio", ese) &&
           LocateId(DataSetGestioni, "idGestione", ges);
}

// Returns the new entry's idMovimento, or 0 when no chapter fits, the year's data module or its
// table is missing, or an exception was caught and shown.
int clsGestione::RegistraVersamento(int idPersona, int idUnita, double data, db::Currency importo,
                                    const clsString& note, int idRata)
{
    condavero::clsMouseWait attesa;
    try {
        // A payment with a unit tries idCapRate first; without one it looks for V. Either way R is
        // the last resort before the message.
        int capitolo = idUnita != 0 ? CapitoloRateAcconti(false, true)
                                    : Primo("select idCapitolo from Capitoli where idEsercizio=" +
                                            std::to_string(idEsercizio) + " and Tipo='V'");
        if (capitolo == 0)
            capitolo = Primo("select idCapitolo from Capitoli where idEsercizio=" + std::to_string(idEsercizio) +
                             " and Tipo='R'");
        if (capitolo == 0) {
            condavero::MostraMessaggio(clsString("Manca il Capitolo per la registrazione dei Versamenti"), true, false);
            return 0;
        }
        db::TDataSet* movimenti = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
        if (movimenti == nullptr)
            return 0;
        movimenti->Open();
        movimenti->Append();
        SetFieldAsInt(movimenti, "Tipo", 1);
        SetFieldAsId(movimenti, "idUnita", idUnita);
        SetFieldAsId(movimenti, "idPersona", idPersona);
        SetFieldAsId(movimenti, "idCapitolo", capitolo);
        SetFieldAsId(movimenti, "idLavoro", idLavoro);
        SetFieldAsId(movimenti, "idRata", idRata);
        SetFieldAsCurrency(movimenti, "Importo", importo);
        // A date of 0 leaves the field as Append made it.
        if (data != 0)
            SetFieldAsDateTime(movimenti, "Data", data);
        SetFieldAsClsString(movimenti, "NoteBrevi", note);
        movimenti->Post();
        return GetFieldAsInt(movimenti, "idMovimento");
    } catch (const std::exception& e) {
        condavero::MostraEccezione(e);
        return 0;
    }
}
