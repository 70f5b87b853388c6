// Rules of the accounts, registrations and bank statements of the condominium module, and the account routines
// the archive upgrade uses.
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/CodiciMovCU.h"
#include "engine/routines/Conti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/schema/LaterFrame.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsRecord.h"
#include "engine/VornBase/clsStrings.h"

#include <memory>

using vornbase::clsString;

namespace {

// Attaches the behaviour of account, registration and bank statement tables to their data set
// events: defaults for new rows, checks and derived values before a post, follow-up work after a
// post or delete. One LegaRegoleConti publishes routines through schema::Servizi(); the other
// finds the tables by component name and sets their handlers. tblMovCC and tblMovBanca receive the
// same registration handlers, so a registration obeys the same rules through either. Deletions
// depend on order: linked rows are dealt with before the row goes, and payments are recomputed
// once it is gone. CacheCondavero supplies the display texts, and Gestione the current year.
std::string Id(int id)
{
    return std::to_string(id);
}

// Runs before an account is posted. Bank, branch and account number are derived from the IBAN
// here, so values typed straight into those fields are overwritten.
void IbanConto(db::TDataSet* dataSet)
{
    // Spaces go first, so the check, the split and the stored field all work on the same text.
    const clsString iban = GetFieldAsString(dataSet, "IBAN").WithoutChar(' ');
    // Told before a flow can carry it; the account is kept as typed.
    if (!iban.IsEmpty() && !vornbase::IbanValido(iban.ToStdString()))
        regole::Errore(vornbase::IbanNonValido(iban.ToStdString()));
    // Stays as constructed for an empty or foreign IBAN, so the assignments below also replace the
    // parts left by an earlier Italian one.
    vornbase::clsIBAN parti;
    // Bank, branch and account are an Italian IBAN's: another country's gives none of them.
    if (iban.Left(2).Upper() == clsString("IT"))
        parti.Assign(iban);
    SetFieldAsInt(dataSet, "ABI", parti.GetABI());
    SetFieldAsInt(dataSet, "CAB", parti.GetCAB());
    SetFieldAsClsString(dataSet, "NumeroConto", parti.GetAccount());
    SetFieldAsClsString(dataSet, "IBAN", iban);
}

// Fills the calculated fields of a registration through CacheCondavero. The FindField tests let it
// serve a data set that lacks some of them.
void CampiRegistrazione(db::TDataSet* dataSet)
{
    if (dataSet->FindField("idCausale") != nullptr)
        CacheCondavero.CampoLookup(dataSet, "idCausale", "calCausale", "Causali", "Nome", "idCausale");
    if (const int movimento = CampoInt(dataSet, "idMovimento"); movimento != 0) {
        // The cached values are keyed by the calculated fields' own names: renaming a field means
        // renaming its key in DatiMovimento too.
        const vornbase::clsStrings& dati = CacheCondavero.DatiMovimento(movimento);
        for (const char* campo : {"calMovimento", "calPersona", "calUnita", "calEsercizio", "calGestione", "calFornitore"})
            if (dataSet->FindField(campo) != nullptr)
                SetFieldAsClsString(dataSet, campo, dati.GetValue(clsString(campo)));
    }
    // Goes from the linked registration to its account, then to that account's text: if
    // idMovCCGiro is 12 and registration 12 has idConto 3, the row shows account 3.
    if (const int giro = CampoInt(dataSet, "idMovCCGiro"); giro != 0 && dataSet->FindField("calGiroconto")) {
        const int conto = CacheCondavero.IdCollegato("MovCC", "idMovCC", giro, "idConto");
        if (conto != 0) {
            SetFieldAsClsString(dataSet, "calGiroconto",
                                CacheCondavero.TestoLookup(clsCacheCondavero::TipoTabella("Conti"), conto));
            SetFieldAsInt(dataSet, "calContoGiro", conto);
        }
    }
}

// Debit, credit and amount of a statement row agree; empty values count 0.
void ImportiRigaEstratto(db::TDataSet* dataSet)
{
    const db::Currency importo = GetFieldAsCurrency(dataSet, "Importo");
    const db::Currency dare = GetFieldAsCurrency(dataSet, "Dare");
    const db::Currency avere = GetFieldAsCurrency(dataSet, "Avere");
    if (importo.Val != 0) {
        // A row that already has an amount and at least one side is left untouched; only a missing
        // part is derived.
        if (dare.Val != 0 || avere.Val != 0)
            return;
        // The sign picks the side, and the side itself is stored positive: 50 gives Avere 50 and
        // Dare 0, while -50 gives Dare 50 and Avere 0.
        if (importo.Val > 0) {
            SetFieldAsCurrency(dataSet, "Avere", importo);
            SetFieldAsCurrency(dataSet, "Dare", db::Currency());
        } else {
            SetFieldAsCurrency(dataSet, "Dare", db::Currency::FromScaled(-importo.Val));
            SetFieldAsCurrency(dataSet, "Avere", db::Currency());
        }
    } else {
        // Credit minus debit: Dare 30 with Avere 100 gives 70, Dare 30 alone gives -30, and a row
        // with nothing filled in gets 0.
        SetFieldAsCurrency(dataSet, "Importo", db::Currency::FromScaled(avere.Val - dare.Val));
    }
}

// Runs before a statement is deleted. Registrations are detached from its rows first, then the
// rows go, so no registration keeps the id of a deleted row.
void CancellaEstratto(db::TDataSet* dataSet)
{
    const int id = GetFieldAsInt(dataSet, "idEstratto");
    if (id == 0)
        return;
    vornbase::clsCInts righe;
    LoadIntsFromQuery(righe, "select idRigaEstratto from RigheEstratto where idEstratto=" + Id(id));
    // The exception leaves before the delete below, so the statement rows survive when the
    // detaching does not report the expected count.
    if (righe.Count() > 0 &&
        DbExecuteByIds("update MovCC set idRigaEstratto=NULL where idRigaEstratto in(#ids#)", righe, 50) !=
            righe.Count())
        throw db::EDatabaseError("Righe dell'estratto non liberate");
    EseguiRegola("delete from RigheEstratto where idEstratto=" + Id(id));
}

}  // namespace

void TdamCondavero::LegaRegoleConti()
{
    // Published as function objects, so callers reach these routines through schema::Servizi();
    // this must have run before they call them.
    schema::Servizi().AggiornaSaldiConti = [](int condominio, int conto) { AggiornaSaldiConti(condominio, conto); };
    schema::Servizi().CorreggiEsercizioCollegati = [] { return CorreggiEsercizioCollegati(); };
    schema::Servizi().NormalizzaCodiciMovCU = NormalizzaCodiciMovCU;
}

void TdamCondominio::LegaRegoleConti()
{
    for (const char* nome : {"tblConti", "tblContiView", "tblContiView2"})
        FindComponent<db::TADOTable>(nome)->OnNewRecord = [](db::TDataSet* ds) {
            SetFieldAsInt(ds, "Tipo", 0);
            SetFieldAsBool(ds, "bNoLiquid", false);
            SetFieldAsBool(ds, "bInvertiSegnoDebito", false);
            SetFieldAsCurrency(ds, "Saldo", db::Currency());
        };
    tblConti->BeforePost = IbanConto;

    for (const char* nome : {"tblMovCC", "tblMovBanca"}) {
        auto* registrazioni = FindComponent<db::TADOTable>(nome);
        registrazioni->OnNewRecord = [](db::TDataSet* ds) { InizializzaMovCC(ds); };
        // Taken before the edit, while the fields still hold the stored values; once the row is
        // posted they can no longer be read from it.
        registrazioni->BeforeEdit = [](db::TDataSet* ds) { RicordaMovCCPrecedente(ds); };
        registrazioni->BeforePost = [](db::TDataSet* ds) { ControllaMovCC(ds); };
        registrazioni->AfterPost = [](db::TDataSet* ds) { AggiornaSaldoContiMovCC(ds, 0); };
        // The entry a deleted registration paid has its payments recomputed without it.
        auto pagato = std::make_shared<int>(0);
        // The entry's id is read now because after the delete the data set no longer stands on
        // this row. Both lambdas share the one integer, and each table has its own.
        registrazioni->BeforeDelete = [pagato](db::TDataSet* ds) {
            *pagato = CampoInt(ds, "idMovimento");
            CancellaMovCCCollegati(ds);
        };
        // Recomputing here rather than in BeforeDelete keeps the deleted registration out of the
        // result. The id is then reset, so it cannot serve a later delete.
        registrazioni->AfterDelete = [pagato](db::TDataSet*) {
            if (*pagato != 0)
                AggiornaPagamenti(Gestione, *pagato, 0);
            *pagato = 0;
        };
        // These are the names CampiRegistrazione fills. calContoGiro is written there after a test
        // on calGiroconto alone, so the two must stay together in this list.
        for (const char* campo : {"calCausale", "calMovimento", "calPersona", "calUnita", "calEsercizio",
                                  "calGestione", "calFornitore", "calGiroconto", "calContoGiro"})
            CampoCalcolatoRegola(registrazioni, campo);
        registrazioni->OnCalcFields = CampiRegistrazione;
    }
    // The two switches add up: with both on, a row shows only if it is unverified and belongs to
    // another year than the current one. With both off every row passes.
    tblMovCC->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        accetta = !((bDaVerificare && GetFieldAsBool(ds, "Verificato")) ||
                    (bDaAltriEsercizi && GetFieldAsInt(ds, "idEsercizio") == Gestione.idEsercizio));
    };

    auto* estratti = FindComponent<db::TADOTable>("tblEstratti");
    estratti->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsString(ds, "TipoEstratto", "S"); };
    estratti->BeforeDelete = CancellaEstratto;
    auto* righe = FindComponent<db::TADOTable>("tblRigheEstratto");
    righe->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsBool(ds, "bIgnoraRiga", false); };
    righe->BeforePost = ImportiRigaEstratto;
    righe->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        // 1 keeps rows neither linked to an entry nor ignored, 2 the linked ones, 3 the ignored
        // ones. A row both linked and ignored appears under 2 and 3; other values show everything.
        switch (nFiltroRigheEstratto) {
        case 1:
            accetta = GetFieldAsInt(ds, "idMovimento") == 0 && !GetFieldAsBool(ds, "bIgnoraRiga");
            break;
        case 2:
            accetta = GetFieldAsInt(ds, "idMovimento") != 0;
            break;
        case 3:
            accetta = GetFieldAsBool(ds, "bIgnoraRiga");
            break;
        default:
            accetta = true;
        }
    };
}
