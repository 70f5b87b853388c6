/*
 * Keeps the account registrations (MovCC), the stored balances of the accounts and the numbers of
 * the yearly registers in step. Around a post, ControllaMovCC completes the row,
 * RicordaMovCCPrecedente notes its former account and signed amount, and AggiornaSaldoContiMovCC
 * moves the balances by the difference and looks after the linked twin row. What passes between
 * the last two is a cache keyed by data-set name. Balances either move by increments or are
 * recomputed from the rows. On PostgreSQL a register number can be assigned as the post ends,
 * under an advisory lock.
 */
#include "engine/routines/Conti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Shell.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/Traccia.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The remembered rows, by data-set name; created with the library, for the whole run.
vornbase::clsCollection<clsCacheMovCC, clsString>& CacheMovCC()
{
    static vornbase::clsCollection<clsCacheMovCC, clsString> cache(true);
    return cache;
}

// Creates the entry when the name has none, so the callers can write to the reference straight
// away; CercaCacheMovCC looks up without creating.
clsCacheMovCC& VoceCache(const std::string& nome)
{
    const clsString chiave(nome.c_str());
    if (clsCacheMovCC* voce = CacheMovCC().Get(&chiave))
        return *voce;
    auto* voce = new clsCacheMovCC();
    CacheMovCC().Add(&chiave, voce);
    return *voce;
}

std::string Id(int id)
{
    return std::to_string(id);
}

// The signed amount a registration puts on its account: amount times the causal's sign; nothing when it is left
// out of the balances.
db::Currency ImportoConSegno(db::TDataSet* dataSet)
{
    // An amount of 100 under a causal of sign -1 gives -100. An ignored row gives zero, so setting
    // the flag on a stored row later takes its whole amount off the balance.
    if (CampoBool(dataSet, "IgnoraMovCC"))
        return {};
    const db::Currency segno = SelectCurrency("select Segno from Causali where idCausale=" +
                                              Id(CampoInt(dataSet, "idCausale")));
    return ProdottoImporti(CampoImporto(dataSet, "Importo"), segno);
}

// Adds to the balance inside the database instead of writing a computed total, so moves made by
// several workstations add up and do not overwrite each other. No account or no difference means
// no statement.
void SpostaSaldo(int idConto, db::Currency delta)
{
    if (idConto == 0 || delta.Val == 0)
        return;
    std::string sql = "update Conti set Saldo=Saldo" + std::string(delta.Val > 0 ? "+" : "") + DbCurrency(delta) +
                      " where idConto=" + Id(idConto);
    // A signed amount pasted after a plus sign.
    sql = condavero::SostituisciTesto(sql, "+-", "-");
    // Inside a post the balance moves as the post ends: the account's row, shared by every workstation posting on
    // it, is held for the post's last statements only.
    static unsigned progressivo = 0;
    // The counter gives each statement a key of its own: a registration moved between accounts
    // queues two balance changes in one post. When nothing can be queued, the statement runs at
    // once.
    db::TADOConnection* connection = sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
    if (connection == nullptr || !AlTerminePost(*connection, "Conti " + std::to_string(++progressivo), sql))
        EseguiRegola(sql);
}

// True while a ControllaMovCC is running. It is shared by all data sets: a check started from
// within another, on whatever table, answers true at once and does not ask the same questions
// again.
bool bControlloMovCC = false;

}  // namespace

clsCacheMovCC* CercaCacheMovCC(const std::string& nomeDataSet)
{
    const clsString chiave(nomeDataSet.c_str());
    return CacheMovCC().Get(&chiave);
}

void RimuoviCacheMovCC(const std::string& nomeDataSet)
{
    const clsString chiave(nomeDataSet.c_str());
    CacheMovCC().Remove(&chiave);
}

// "2024" becomes "Esercizio 2024", while a description that already begins with that word, in this
// spelling, is left alone.
std::string NomeEsercizio(const clsString& descrizione)
{
    const std::string nome = descrizione.ToStdString();
    return nome.rfind("Esercizio", 0) == 0 ? nome : "Esercizio " + nome;
}

// Today, brought back to the nearest end of the current year: with a year closing on 31 December,
// a day in the following February gives 31 December. An end of 0 sets no limit on its side.
db::TDateTime GiornoNellEsercizio()
{
    const db::TDateTime oggi = condavero::Oggi();
    if (Gestione.Inizio > 0 && oggi.Val < Gestione.Inizio)
        return DataContesto(Gestione.Inizio);
    if (Gestione.Fine > 0 && oggi.Val > Gestione.Fine)
        return DataContesto(Gestione.Fine);
    return oggi;
}

namespace {

// As ConfermaDataRegistrazione; `registro` is given the year whose register takes the day (0: none).
bool ConfermaRegistro(int idCondominio, int idEsercizio, db::TDateTime data, int idMovCC, int& registro)
{
    // Gathers up to two warnings in `domanda` and asks once for both; with none it answers true
    // without a dialog. `registro` is set before the question, so it holds the year found even
    // when the user refuses.
    const std::string giorno = DbDate(data, false);
    const std::string condominio = Id(idCondominio);
    std::string domanda;
    std::unique_ptr<db::TDataSet> esercizio(DbQuery(
        "select Descrizione,Inizio,Fine from Esercizi where idEsercizio=" + Id(idEsercizio), false));
    registro = 0;
    std::string nomeRegistro;
    {
        // The year is searched by the day alone, within the condominium, and may differ from
        // `idEsercizio`. When no year covers the day, `registro` stays 0.
        std::unique_ptr<db::TDataSet> anno(DbQuery("select idEsercizio,Descrizione from Esercizi where idCondominio=" +
                                                   condominio + " and Inizio<=" + giorno + " and Fine>=" + giorno,
                                               false));
        if (anno != nullptr && !anno->Eof()) {
            registro = GetFieldAsInt(anno.get(), "idEsercizio");
            nomeRegistro = NomeEsercizio(GetFieldAsString(anno.get(), "Descrizione"));
        }
    }
    if (esercizio != nullptr && !esercizio->Eof() && registro != idEsercizio)
        domanda = "La data della registrazione (" + condavero::TestoData(data) + ") \xE8 fuori dall'" +
                  NomeEsercizio(GetFieldAsString(esercizio.get(), "Descrizione")) + " (dal " +
                  condavero::TestoData(DataCampo(esercizio.get(), "Inizio")) + " al " +
                  condavero::TestoData(DataCampo(esercizio.get(), "Fine")) + "): " +
                  (registro == 0 ? std::string("non andr\xE0 in alcun registro di contabilit\xE0.")
                                 : "andr\xE0 nel registro di contabilit\xE0 dell'" + nomeRegistro + ".");
    // A register already printed keeps its numbers on paper: a registration before its last ones would change them.
    const bool stampato =
        registro != 0 &&
        SelectInt("select count(*) from StoricoStampe inner join Moduli on StoricoStampe.idModulo=Moduli.idModulo "
                  "where Moduli.Nome='Registro' and StoricoStampe.idCondominio=" + condominio +
                  " and StoricoStampe.idEsercizio=" + Id(registro)) != 0;
    if (stampato) {
        // Only numbered registrations of a later day count; those of the same day do not. The
        // registration being changed is left out, so its own stored row raises no warning. If the
        // later ones hold numbers 38, 39 and 40, the text speaks of 3 registrations from number
        // 38.
        std::unique_ptr<db::TDataSet> dopo(DbQuery(
            "select count(*) as Quante,min(Progressivo) as Primo from MovCC where idCondominio=" + condominio +
                " and idEsercizioReg=" + Id(registro) + " and Progressivo is not null and Data>" + giorno +
                " and idMovCC<>" + Id(idMovCC),
            false));
        if (dopo != nullptr && !dopo->Eof() && GetFieldAsInt(dopo.get(), "Quante") > 0) {
            const int quante = GetFieldAsInt(dopo.get(), "Quante");
            domanda += std::string(domanda.empty() ? "" : "\n\n") + "La registrazione del " +
                       condavero::TestoData(data) + " precede " +
                       (quante == 1 ? std::string("una registrazione gi\xE0 numerata")
                                    : std::to_string(quante) + " registrazioni gi\xE0 numerate") +
                       " nel registro di contabilit\xE0 gi\xE0 stampato, dal numero " +
                       std::to_string(GetFieldAsInt(dopo.get(), "Primo")) +
                       ": quando il registro sar\xE0 rinumerato i numeri stampati cambieranno.";
        }
    }
    if (domanda.empty())
        return true;
    // No and Cancel have the same effect: just Yes lets the registration go on.
    return condavero::MostraMessageBox(domanda + "\n\nRegistro comunque?", false,
                                       vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES;
}

}  // namespace

bool ConfermaDataRegistrazione(int idCondominio, int idEsercizio, db::TDateTime data, int idMovCC)
{
    int registro = 0;
    return ConfermaRegistro(idCondominio, idEsercizio, data, idMovCC, registro);
}

bool InizializzaMovCC(db::TDataSet* dataSet)
{
    ImpostaInt(dataSet, "idCondominio", Gestione.idCondominio);
    ImpostaData(dataSet, "Data", GiornoNellEsercizio());
    ImpostaBool(dataSet, "Verificato", false);
    ImpostaBool(dataSet, "IgnoraMovCC", false);
    return true;
}

// Completes and checks a row before it is written: account and causal first, then date, register
// and number, and last the tax code and the twin link. The order matters, since the register
// follows from the date and the number from the register.
bool ControllaMovCC(db::TDataSet* dataSet)
{
    if (bControlloMovCC)
        return true;
    bControlloMovCC = true;
    // Clears the flag on every way out, exceptions included; left set, it would switch the check
    // off for the rest of the run.
    struct Rilascio {
        ~Rilascio() { bControlloMovCC = false; }
    } rilascio;
    // The check serves data sets with different columns, so an optional one is looked for before
    // it is used.
    const bool conCausale = dataSet->FindField("idCausale") != nullptr;
    // A list that failed has been told: the row is not written without what it asked.
    if (CampoInt(dataSet, "idConto") == 0 && ScegliConto(dataSet, nullptr, clsString()) < 0)
        db::Abort();
    if (conCausale && CampoInt(dataSet, "idCausale") == 0 && ScegliCausale(dataSet, nullptr, clsString(), false) < 0)
        db::Abort();
    // New rows get the same checks as stored ones.
    EditRecord(dataSet);
    const db::TDateTime data = DataCampo(dataSet, "Data");
    if (dataSet->FindField("Data") != nullptr && !IsFieldNull(dataSet, "Data"))
        ImpostaData(dataSet, "Data", data);
    const std::string testoData = IsFieldNull(dataSet, "Data") ? std::string() : DbDate(data, false);
    // A new date is asked about where it leaves the year or comes before registrations already numbered; a new
    // registration's date is always new.
    const int id = CampoInt(dataSet, "idMovCC");
    // Empty means the date was not asked about, which is different from 0, a date asked about that
    // falls in no year. With a value present the register need not be searched a second time.
    std::optional<int> registroTrovato;
    if (!testoData.empty() && dataSet->FindField("Progressivo") != nullptr &&
        (id == 0 || SelectInt("select count(*) from MovCC where idMovCC=" + Id(id) + " and Data=" + testoData) == 0)) {
        // A row that carries no year is judged against the current one.
        const int esercizio = CampoInt(dataSet, "idEsercizio");
        int registro = 0;
        if (!ConfermaRegistro(CampoInt(dataSet, "idCondominio"), esercizio != 0 ? esercizio : Gestione.idEsercizio,
                              data, id, registro))
            db::Abort();
        registroTrovato = registro;
    }
    if (!testoData.empty() && dataSet->FindField("idEsercizioReg") != nullptr) {
        const std::string condominio = Id(CampoInt(dataSet, "idCondominio"));
        // Read before the new register is written over it, as the comparison below needs the old
        // one. A row numbered 12 in one register and moved to another whose last number is 7
        // becomes number 8 there; one that stays in its register keeps 12.
        const int prima = CampoInt(dataSet, "idEsercizioReg");
        const int registro = registroTrovato ? *registroTrovato
                                             : SelectInt("select idEsercizio from Esercizi where idCondominio=" +
                                                         condominio + " and Inizio<=" + testoData +
                                                         " and Fine>=" + testoData);
        ImpostaId(dataSet, "idEsercizioReg", registro);
        // A new registration, or one moved to another register, follows that register's last, as a payment does.
        if (registro != 0 && dataSet->FindField("Progressivo") != nullptr &&
            (CampoInt(dataSet, "Progressivo") == 0 || prima != registro))
            ImpostaInt(dataSet, "Progressivo",
                       NumeroNelRegistro(CampoInt(dataSet, "idCondominio"), registro, id, dataSet));
        // In no register, no number: one moved out of every year keeps none of the register it left.
        else if (registro == 0 && dataSet->FindField("Progressivo") != nullptr)
            ClearField(dataSet, "Progressivo");
    }
    if (conCausale) {
        // Read again after the list, which may have filled it in. Without a causal the amount has
        // no sign and could not enter a balance, so the row is refused.
        const int causale = CampoInt(dataSet, "idCausale");
        if (causale == 0)
            throw std::runtime_error("Non posso registrarlo senza la causale!");
        if (dataSet->FindField("CodiceTributoF24") != nullptr &&
            SelectBool("select bRitenuta from Causali where idCausale=" + Id(causale)) &&
            SenzaSpazi(CampoTesto(dataSet, "CodiceTributoF24")).IsEmpty()) {
            // Asked only when the causal is marked bRitenuta and the code is blank. The answer is
            // stored as given, and an empty one does not stop the registration.
            const QString codice = vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Codice tributo"), QString());
            ImpostaTesto(dataSet, "CodiceTributoF24", condavero::FromQtString(codice));
        }
    }
    // A row linked to itself would be found as its own twin after the post, and
    // AggiornaSaldoContiMovCC would then overwrite its causal with that of the counterpart.
    if (id != 0 && dataSet->FindField("idMovCCGiro") != nullptr && CampoInt(dataSet, "idMovCCGiro") == id)
        ClearField(dataSet, "idMovCCGiro");
    return true;
}

// Takes the values the data set shows at the moment of the call, so it must run while they are
// still those counted in the balance. A failure is traced and does not stop the caller: the answer
// is true in either case.
bool RicordaMovCCPrecedente(db::TDataSet* dataSet)
{
    try {
        clsCacheMovCC& voce = VoceCache(dataSet->Name);
        voce.idConto = CampoInt(dataSet, "idConto");
        voce.ImportoConSegno = ImportoConSegno(dataSet);
    } catch (const std::exception&) {
        // The update after the post then works with what was remembered before.
        vornbase::TracciaEccezione("RicordaMovCCPrecedente");
    }
    return true;
}

// Runs after the post, when the row has its key and its final values. It brings the balances in
// line, then creates or updates the twin, and lastly refreshes the payments of `idMovimento` when
// one is given.
bool AggiornaSaldoContiMovCC(db::TDataSet* dataSet, int idMovimento)
{
    clsCacheMovCC& voce = VoceCache(dataSet->Name);
    // Copied out first because `voce` is a reference to the cache entry that is reset just below.
    const int precedente = voce.idConto;
    const db::Currency importoPrecedente = voce.ImportoConSegno;
    // What is remembered serves this post alone.
    voce = clsCacheMovCC();
    const int id = CampoInt(dataSet, "idMovCC");
    const int conto = CampoInt(dataSet, "idConto");
    const int causale = CampoInt(dataSet, "idCausale");
    const db::TDateTime data = DataCampo(dataSet, "Data");
    std::unique_ptr<db::TDataSet> causali(DbQuery("select * from Causali where idCausale=" + Id(causale), false));
    if (causali != nullptr && !causali->IsEmpty()) {
        const db::Currency nuovo =
            CampoBool(dataSet, "IgnoraMovCC")
                ? db::Currency()
                : ProdottoImporti(CampoImporto(dataSet, "Importo"), GetFieldAsCurrency(causali.get(), "Segno"));
        // On the same account 100 changed to 130 moves the balance by +30. Moved from account 5 to
        // account 7, it takes 100 off the first and puts 130 on the second. A new row has no
        // former amount, so its whole amount goes on.
        if (precedente == conto) {
            SpostaSaldo(conto, db::Currency::FromScaled(nuovo.Val - importoPrecedente.Val));
        } else {
            SpostaSaldo(precedente, db::Currency::FromScaled(-importoPrecedente.Val));
            SpostaSaldo(conto, nuovo);
        }
        const int giro = GetFieldAsInt(causali.get(), "idCausaleGiro");
        // A twin is kept when the causal names a counterpart other than itself; the row must also
        // have its key, as the twin is found through it.
        if (giro != 0 && giro != causale && id != 0) {
            const std::string importo = DbCurrency(CampoImporto(dataSet, "Importo"));
            const int gemello = SelectInt("select idMovCC from MovCC where idMovCCGiro=" + Id(id));
            if (gemello != 0) {
                // The twin keeps its own account and takes the amount without sign, because its
                // own causal supplies the sign. Its balance is recomputed and not shifted, since
                // the remembered values concern the first row alone.
                EseguiRegola("update MovCC set idCausale=" + Id(giro) + ",idMovCCGiro=" + Id(id) +
                             ",Data=" + DbDate(data, false) + ",Importo=" + importo + " where idMovCC=" + Id(gemello));
                // The twin's account follows its new amount, sign and date.
                AggiornaSaldiConti(0, SelectInt("select idConto from MovCC where idMovCC=" + Id(gemello)));
            } else if (const int destinazione = ScegliConto(nullptr, nullptr, clsString("Conto di destinazione?"));
                       destinazione > 0) {
                // Reached only when a destination was chosen: giving up the list leaves the
                // registration without a twin. The new row already points to the first one.
                EseguiRegola("insert into MovCC(idCondominio,idConto,idMovCCGiro,idCausale,Data,Importo,Verificato,"
                             "IgnoraMovCC,Descrizione) values(" +
                             Id(CampoInt(dataSet, "idCondominio")) + "," + Id(destinazione) + "," + Id(id) + "," +
                             Id(giro) + "," + DbDate(data, false) + "," + importo + "," + sqlEngine->SqlFalse() + "," +
                             sqlEngine->SqlFalse() + "," + DbString(CampoTesto(dataSet, "Descrizione")) + ")");
                // The twin's key is found through the link just inserted and written back on the
                // first row, so that each of the two names the other.
                if (const int nuovoGemello = SelectInt("select idMovCC from MovCC where idMovCCGiro=" + Id(id));
                    nuovoGemello != 0) {
                    EseguiRegola("update MovCC set idMovCCGiro=" + Id(nuovoGemello) + " where idMovCC=" + Id(id));
                    // The row read back with its link, so that a later change or deletion finds it as stored.
                    dataSet->Refresh();
                }
                AggiornaSaldiConti(0, destinazione);
            }
        }
    }
    if (idMovimento != 0)
        AggiornaPagamenti(Gestione, idMovimento, 0);
    return true;
}

// Must run while the row is still there to be read, as account, amount and link come from its
// fields. The row itself is left to the caller; the twin is deleted here.
void CancellaMovCCCollegati(db::TDataSet* dataSet)
{
    RimuoviCacheMovCC(dataSet->Name);
    // A bank-statement movement only links a registration: deleting it touches none.
    if (dataSet->FindField("idMovBanca") != nullptr)
        return;
    const int id = CampoInt(dataSet, "idMovCC");
    if (id == 0)
        return;
    // The deadlines this registration had paid lose the link and are flagged again, undoing what
    // RegistraPagamentoScadenza wrote on them.
    EseguiRegola("update Scadenze set idMovCC=NULL,Segnala=" + sqlEngine->SqlTrue() + " where idMovCC=" + Id(id));
    // The row leaves its account's balance with what it put there.
    SpostaSaldo(CampoInt(dataSet, "idConto"), db::Currency::FromScaled(-ImportoConSegno(dataSet).Val));
    // The link may be stored on one side only, so when this row names no twin the one that names
    // this row is searched for.
    int altro = CampoInt(dataSet, "idMovCCGiro");
    if (altro == 0)
        altro = SelectInt("select idMovCC from MovCC where idMovCCGiro=" + Id(id));
    if (altro == 0 || altro == id)
        return;
    // Read before the delete, after which it could no longer be found. It is tested for 0 below
    // because AggiornaSaldiConti(0, 0) would recompute every account in the archive.
    const int conto = SelectInt("select idConto from MovCC where idMovCC=" + Id(altro));
    EseguiRegola("delete from MovCC where idMovCC=" + Id(altro));
    if (conto != 0)
        AggiornaSaldiConti(0, conto);
}

// Answers the key of the new registration, or 0 when something is not found, the user declines or
// the deadline is already paid. The form and the tables are opened first, then the deadline's
// movement is shown, and the payment is added last.
int RegistraPagamentoScadenza(int idScadenza)
{
    if (damCondavero == nullptr || damEsercizio == nullptr || damCondominio == nullptr)
        return 0;
    ApriForm(vornbase::clsString("frmMovimentiConsuntivo"));
    auto* scadenze = damCondavero->FindComponent<db::TADOTable>("tblScadenze");
    auto* scadenzeMov = damEsercizio->FindComponent<db::TADOTable>("tblScadenzeMov");
    auto* registrazioni = damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons");
    // The loop passes over tables that are not there and those already open.
    for (db::TDataSet* dataSet :
         {static_cast<db::TDataSet*>(damCondavero->tblCondomini), static_cast<db::TDataSet*>(scadenze),
          static_cast<db::TDataSet*>(damCondominio->tblEsercizi), static_cast<db::TDataSet*>(damCondominio->tblGestioni),
          static_cast<db::TDataSet*>(damCondominio->tblConti),
          static_cast<db::TDataSet*>(damEsercizio->tblMovimentiConsuntivo), static_cast<db::TDataSet*>(scadenzeMov),
          static_cast<db::TDataSet*>(registrazioni)})
        if (dataSet != nullptr && !dataSet->Active())
            dataSet->Open();
    if (!LocateId(scadenze, "idScadenza", idScadenza))
        return 0;
    const int movimento = GetFieldAsInt(scadenze, "idMovimento");
    if (movimento == 0 || !MostraMovimento(movimento, 0))
        return 0;
    // The deadlines as stored now: a deleted registration may have freed this one.
    scadenzeMov->Refresh();
    if (!LocateId(scadenzeMov, "idScadenza", idScadenza))
        return 0;
    db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
    const db::Currency importo = GetFieldAsCurrency(scadenzeMov, "Importo");
    const std::string domanda = "Registro il pagamento della scadenza di " + condavero::FormattaImporto(importo, 2, true) +
                                " euro per il movimento numero " + GetFieldAsString(movimenti, "Numero").ToStdString() +
                                " '" + GetFieldAsString(movimenti, "calCapitolo").ToStdString() + "'?";
    if (condavero::MostraMessageBox(domanda, false, 3 | 0x20, " ") != 6)
        return 0;
    // The link counts as a payment only if the registration it names still exists; a link to a
    // deleted row does not prevent a new payment.
    const int registrata = GetFieldAsInt(scadenzeMov, "idMovCC");
    if (registrata != 0 && SelectInt("select idMovCC from MovCC where idMovCC=" + Id(registrata)) != 0)
        return 0;
    const db::TDateTime data = DataCampo(scadenzeMov, "Data");
    if (importo.Val == 0 && condavero::MostraMessageBox("Registro il pagamento a zero?", false, 3 | 0x20, " ") != 6)
        return 0;
    // A deadline without a date leaves Data untouched here, with whatever the data set gives a new
    // row.
    registrazioni->Append();
    SetFieldAsCurrency(registrazioni, "Importo", importo);
    if (data.Val != 0)
        SetFieldAsDateTime(registrazioni, "Data", data.Val);
    registrazioni->Post();
    const int nuovo = GetFieldAsInt(registrazioni, "idMovCC");
    if (nuovo == 0)
        return 0;
    // Done after the registration's post because its key is known only then. Segnala goes off, and
    // CancellaMovCCCollegati turns it on again if the registration is deleted.
    scadenzeMov->Edit();
    SetFieldAsInt(scadenzeMov, "idMovCC", nuovo);
    SetFieldAsBool(scadenzeMov, "Segnala", false);
    scadenzeMov->Post();
    return nuovo;
}

namespace {

// The key of the registers' locks (beside the registers' year), apart from those of the condominiums' writes.
constexpr int kChiaveRegistri = 7104;
// The key of the renumberings' locks: one renumbering of a register at a time, the posts numbering in it meanwhile.
constexpr int kChiaveRinumerazioni = 7105;

// `esercizi` is pasted straight after the table name, so it is SQL text that begins with a blank,
// such as a where clause, or empty for all years. The locks last until the transaction ends.
// Taking them in order of year keeps two workstations that need the same registers from waiting
// for each other.
void BloccaAnni(int chiave, const std::string& esercizi)
{
    if (db::TADOConnection* connessione = sqlEngine->GetConnection();
        connessione != nullptr && connessione->ProviderName() == "PostgreSQL")
        (void)connessione->Query("select pg_advisory_xact_lock(" + std::to_string(chiave) +
                                 ",idEsercizio) from Esercizi" + esercizi + " order by idEsercizio");
}

std::string BloccoRegistro(int idEsercizioReg)
{
    return "select pg_advisory_xact_lock(" + std::to_string(kChiaveRegistri) + "," + Id(idEsercizioReg) + ")";
}

// A number no registration holds, for a row numbered as its post ends: unique in the transaction.
int SegnapostoRegistro()
{
    // The values run from -1000000001 down to -2000000000, then start over. They fit a 32-bit
    // integer and, being negative, cannot be mistaken for a register's real numbers.
    static int ultimo = 0;
    ultimo = ultimo % 1000000000 + 1;
    return -1000000000 - ultimo;
}

// The last number of the condominium's register of the year (0 when empty), the registration `escluso` left out.
int UltimoProgressivo(int idCondominio, int idEsercizioReg, int escluso)
{
    std::unique_ptr<db::TDataSet> ultimo(DbQueryBound(
        "select max(Progressivo) from MovCC where idCondominio=:condominio and idEsercizioReg=:registro and "
        "idMovCC<>:escluso",
        {{"condominio", db::Value(idCondominio)}, {"registro", db::Value(idEsercizioReg)},
         {"escluso", db::Value(escluso)}}));
    return ultimo != nullptr && !ultimo->IsEmpty() ? GetFieldAsIntAt(ultimo.get(), 0) : 0;
}

}  // namespace

int ProssimoProgressivo(int idCondominio, int idEsercizioReg, int escluso)
{
    // On PostgreSQL the register's lock is held to the end of the transaction: a workstation reads the highest number
    // after the one posting before it has committed its own. SQLite writes one at a time.
    if (db::TADOConnection* connessione = sqlEngine->GetConnection();
        connessione != nullptr && connessione->ProviderName() == "PostgreSQL")
        (void)connessione->Query(BloccoRegistro(idEsercizioReg));
    return UltimoProgressivo(idCondominio, idEsercizioReg, escluso) + 1;
}

// The key and year are the pair BloccoRegistro uses, so while a caller holds these locks,
// numbering in the same registers waits for its transaction to end.
void BloccaRegistri(const std::string& esercizi)
{
    BloccaAnni(kChiaveRegistri, esercizi);
}

void BloccaRinumerazioni(const std::string& esercizi)
{
    BloccaAnni(kChiaveRinumerazioni, esercizi);
}

// What comes back goes into the row's Progressivo before the post. On SQLite it is the real
// number; on PostgreSQL it is a placeholder that `numera` replaces as the post ends, which keeps
// the register locked for a shorter time than locking it here.
int NumeroNelRegistro(int idCondominio, int idEsercizioReg, int escluso, db::TDataSet* mostrato)
{
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    if (connessione == nullptr || connessione->ProviderName() != "PostgreSQL")
        return ProssimoProgressivo(idCondominio, idEsercizioReg, escluso);
    const int segnaposto = SegnapostoRegistro();
    const db::THeldMark scritte = mostrato != nullptr ? mostrato->HeldMark() : db::THeldMark();
    const db::Params valori = {{"condominio", db::Value(idCondominio)},
                               {"registro", db::Value(idEsercizioReg)},
                               {"segnaposto", db::Value(segnaposto)}};
    // Captured by value, since it runs after this function has returned; `mostrato` is a bare
    // pointer, so the data set must live until the post ends. With 41 as the highest number, the
    // row bearing the placeholder becomes 42 and the select gives 42+0*(1/1) = 42. The condition
    // Progressivo>0 keeps other placeholders out of the maximum.
    const auto numera = [connessione, idEsercizioReg, segnaposto, scritte, valori, mostrato] {
        // The lock alone first: the statement after it reads the numbers of the posts kept before it was granted.
        (void)connessione->Query(BloccoRegistro(idEsercizioReg));
        // No row with the mark: the division by zero keeps nothing.
        const std::string numerata =
            "with r as (update MovCC set Progressivo=(select coalesce(max(Progressivo),0)+1 from MovCC where "
            "idCondominio=:condominio and idEsercizioReg=:registro and Progressivo>0) where idCondominio=:condominio "
            "and idEsercizioReg=:registro and Progressivo=:segnaposto returning Progressivo) "
            "select max(Progressivo)+0*(1/count(*)) from r";
        std::int64_t numero = 0;
        try {
            // The numbering may travel together with the commit. That is why a missing row has to
            // be an error and not an empty result: an error prevents the commit, while a result
            // without rows would let it through.
            const db::ResultSet r = CommitConUltimaIstruzione(*connessione)
                                        ? connessione->QueryAndCommit(numerata, valori)
                                        : connessione->Query(numerata, valori);
            numero = r.RowCount() == 1 ? r.Cells[0].ToInt64() : 0;
        } catch (const db::ESqlError& e) {
            // 22012 is PostgreSQL's division by zero, here the sign that no row bore the
            // placeholder; `numero` stays 0 and the clearer message below is raised. Other errors
            // go on unchanged.
            if (e.SqlState() != "22012")
                throw;
        }
        if (numero <= 0)
            throw db::EDatabaseError("Numero non assegnato: la registrazione da numerare non \xE8 nell'archivio");
        // The data set still shows the placeholder it posted; the real number takes its place
        // there too.
        if (mostrato != nullptr)
            mostrato->ReplaceHeldValue("Progressivo", db::Value(segnaposto), db::Value(numero), scritte);
    };
    // When the work cannot be left to the end of a post, the number is taken at once, under the
    // same lock.
    if (!AlTerminePost(*connessione, std::string(), numera))
        return ProssimoProgressivo(idCondominio, idEsercizioReg, escluso);
    return segnaposto;
}


// For an amount that does not come from a data set. IgnoraMovCC is not looked at here, so the
// caller must leave out the registrations that do not count.
void RegistraSuSaldo(int idConto, int idCausale, db::Currency importo)
{
    SpostaSaldo(idConto,
                ProdottoImporti(importo, SelectCurrency("select Segno from Causali where idCausale=" + Id(idCausale))));
}

// Starts from the latest registration up to `data` whose causal is marked bSaldo and adds what
// follows it. With 500 as that balance on 1 January, then +200 and -50, the result is 650.
// `memorizza` also writes the result on the account.
db::Currency CalcolaSaldoConto(int idConto, db::TDateTime data, bool memorizza)
{
    const std::string fine = DbDateOrMax(SoloData(data), false);
    const db::TDateTime inizio = SoloData(
        SelectDateTime("select Data from MovCC inner join Causali on MovCC.idCausale=Causali.idCausale and idConto=" +
                       Id(idConto) + " and bSaldo=" + sqlEngine->SqlTrue() + " and Data<=" + fine +
                       " order by Data desc"));
    // Without such a registration the sum starts from the lowest date and takes in all rows up to
    // `fine`. On the starting day itself only the bSaldo rows count, because the balance they
    // state already stands for the others of that day.
    const std::string testoInizio = DbDateOrMin(SoloData(inizio), false);
    const std::string base =
        "select " + sqlEngine->SqlRound("sum(MovCC.Importo*Causali.Segno)", 4) +
        " as Saldo from MovCC inner join Causali on "
        "MovCC.idCausale=Causali.idCausale and idConto=" +
        Id(idConto) + " and Data between " + testoInizio + " and " + fine + " and (Data>" + testoInizio +
        " or bSaldo=" + sqlEngine->SqlTrue() + ")";
    db::Currency saldo;
    // A registration without the flag is not ignored, as on the liquidity statement.
    const std::string falso = sqlEngine->SqlFalse();
    std::unique_ptr<db::TDataSet> somma(DbQuery(base + " and coalesce(IgnoraMovCC," + falso + ")=" + falso, false));
    // If the query with the IgnoraMovCC condition cannot be run, the sum is taken without it.
    if (somma == nullptr)
        somma.reset(DbQuery(base, false));
    // The sum over no rows is null: the balance is then 0, and 0 is what gets stored.
    if (somma != nullptr && !somma->IsEmpty() && !somma->Fields(0)->IsNull())
        saldo = somma->Fields(0)->AsCurrency();
    if (memorizza)
        EseguiRegola("update Conti set Saldo=" + DbCurrency(saldo) + " where idConto=" + Id(idConto));
    return saldo;
}

// `idConto` prevails over `idCondominio`; with both 0 every account is recomputed. Each balance is
// rebuilt from its registrations, so whatever was stored before has no influence.
void AggiornaSaldiConti(int idCondominio, int idConto)
{
    condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString("Aggiorno i saldi dei conti..."));
    db::TDataSet* conti = damCondominio != nullptr ? damCondominio->tblConti : nullptr;
    if (conti != nullptr)
        conti->DisableControls();
    // Turns the controls back on even when a query or an update raises; otherwise the accounts'
    // grid would stay frozen.
    struct Riabilita {
        db::TDataSet* Conti;
        ~Riabilita()
        {
            if (Conti != nullptr)
                Conti->EnableControls();
        }
    } riabilita{conti};
    std::string sql = "select idConto,Nome from Conti";
    if (idConto != 0)
        sql += " where idConto=" + Id(idConto);
    else if (idCondominio != 0)
        sql += " where idCondominio=" + Id(idCondominio);
    sql += " order by Nome,idConto";
    std::vector<std::pair<int, clsString>> elenco;
    {
        std::unique_ptr<db::TDataSet> query(DbQuery(sql, false));
        // Raised, so that the caller does not take balances that were not refreshed for current
        // ones.
        if (query == nullptr)
            throw db::EDatabaseError(sqlEngine->LastError());
        for (query->First(); !query->Eof(); query->Next())
            elenco.emplace_back(GetFieldAsInt(query.get(), "idConto"), GetFieldAsString(query.get(), "Nome"));
    }
    for (const auto& [id, nome] : elenco) {
        if (id == 0)
            continue;
        condavero::MostraAvanzamento(clsString("Aggiorno conto #") + clsString(Id(id).c_str()) + clsString(": ") + nome);
        // The far date takes in registrations dated in the future, so the stored balance covers
        // them as well, just as SpostaSaldo does without looking at the date.
        CalcolaSaldoConto(id, db::EncodeDateTime({2100, 1, 1}), true);
    }
}

// Adds up the balances at `data` without storing any. A negative `tipo` means all types, since 0
// is a type that can be asked for; an `idCondominio` of 0 means all condominiums.
db::Currency CalcolaSaldoConti(db::TDateTime data, int idCondominio, int tipo)
{
    std::string sql = "select idConto,Nome from Conti";
    bool condizione = false;
    if (idCondominio != 0) {
        sql += " where idCondominio=" + Id(idCondominio);
        condizione = true;
    }
    if (tipo >= 0)
        sql += std::string(condizione ? " and " : " where ") + "Tipo=" + Id(tipo);
    std::vector<std::pair<int, clsString>> elenco;
    {
        std::unique_ptr<db::TDataSet> query(DbQuery(sql, false));
        if (query != nullptr)
            for (query->First(); !query->Eof(); query->Next())
                elenco.emplace_back(GetFieldAsInt(query.get(), "idConto"), GetFieldAsString(query.get(), "Nome"));
    }
    db::Currency totale;
    for (const auto& [id, nome] : elenco) {
        if (id == 0)
            continue;
        condavero::MostraAvanzamento(clsString("Saldo ") + nome + clsString(" - #") + clsString(Id(id).c_str()));
        // The scaled whole numbers are added, so no rounding creeps in from one account to the
        // next.
        totale.Val += CalcolaSaldoConto(id, data, false).Val;
    }
    condavero::MostraEsito(true);
    return totale;
}
