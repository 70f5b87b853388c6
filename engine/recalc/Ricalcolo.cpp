// The recalculation driver: the ordered, counted steps of one management account, a batch of accounts by their
// states, and the choice of an account's state.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/state/Contesto.h"
#include "engine/state/Gestione.h"
#include "engine/state/Principale.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Movimenti.h"
#include "engine/state/Scelte.h"
#include "engine/state/Avanzamento.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/routines/RinumeraRegistro.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/BloccoScritture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/routines/Passo.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vornbase::clsString;

namespace {

constexpr int kLivelloFine = 3;
constexpr int kLivelloInizio = 0;
// 27 counted steps and the one the status starts from.
constexpr int kCompleto = 28;

long long Secondi()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string IdGestione(const clsGestione& g)
{
    return std::to_string(g.idGestione);
}

void ScriviLogFile(clsGestione& g)
{
    if (g.ReadSetting(clsString("SalvaLogRicalcolo"), clsString("0")).ToStdString() != "1")
        return;
    const std::string cartella = g.ReadSetting(clsString("Priv"), clsString()).ToUtf8().ToStdString();
    if (cartella.empty())
        return;
    // A file that cannot be written is passed over: the run does not depend on it. Under the private folder it is
    // its owner's alone, also when an older run left it readable.
    const int fd = ::open((cartella + "/ricalcolo.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::fchmod(fd, 0600) != 0 || !vornbase::ScriviTutto(fd, TestoLogRicalcolo().ToUtf8().ToStdString()))
        vornbase::TracciaErrore("ScriviLogFile", "ricalcolo.txt non scritto");
    ::close(fd);
}

// The trace line of a step's time: "passo 12/27: 1,234 s".
std::string TempoPasso(int numero, double millisecondi)
{
    char testo[64];
    std::snprintf(testo, sizeof testo, "passo %d/%d: %.3f s", numero, kCompleto - 1, millisecondi / 1000.0);
    std::string out = testo;
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

struct Passo {
    // Ultima marks the year-end steps.
    bool (*Cancello)(const clsGestione&);
    std::function<int(clsGestione&)> Esegui;
    // A closing check: it reads what the run kept and writes nothing.
    bool Verifica = false;
};

bool Sempre(const clsGestione&)
{
    return true;
}

bool Prima(const clsGestione& g)
{
    return g.Opzioni.bPrima;
}

bool Ultima(const clsGestione& g)
{
    return g.Opzioni.bUltima;
}

int PassoGruppi(clsGestione& g)
{
    if (AggiornaGruppi(g.idCondominio) != 1)
        throw std::runtime_error("Ci sono errori nell'impostazione delle Unit\xE0, dei Subentri o di altri dati "
                                 "anagrafici!");
    recalc::AggiornaStatistiche("GruppiUnita,GruppiUnitaExp");
    return 1;
}

// The payments, the derived entries and the items follow the entries' withholding: a total stored behind its rows is
// made right first.
int PassoPagamenti(clsGestione& g)
{
    return recalc::EseguiPasso(g, "Errore nell'aggiornamento dei pagamenti", [&g] {
        RicalcolaRitenuteMovimenti("Movimenti.idGestione=" + IdGestione(g));
        return AggiornaPagamenti(g, 0, 0);
    });
}

// The counted steps in their order; a closed gate counts 1 without calling the step.
const std::vector<Passo>& Passi()
{
    static const std::vector<Passo> passi = {
        {Sempre, CancellaMovimentiDerivati},
        {Prima, [](clsGestione& g) { return VerificaArchiviGestione(g, false); }},
        {Prima, VerificaSubentri},
        {Sempre, PassoGruppi},
        {Sempre, PassoPagamenti},
        {Prima, RicalcolaSommeLetture},
        {Prima, CaricaLettureSomma},
        {Sempre, [](clsGestione& g) { return AggiornaMovimentiDerivati(g, "'D','M'"); }},
        {Sempre, RicalcolaPeriodi},
        {Sempre, [](clsGestione& g) { return RicalcolaImporti(g, 0); }},
        {Sempre, RicalcolaTotali},
        {Sempre, RicalcolaSaldi},
        {[](const clsGestione& g) { return !g.bRateConsuntivo; }, RicalcolaRate},
        {Sempre, [](clsGestione& g) { return AggiornaMovimentiDerivati(g, "'V','P','B'"); }},
        {Sempre, [](clsGestione& g) { return VerificaMovimentiDivisi(g) != 0 ? 1 : 0; }},
        {Sempre, CalcolaInteressiMora},
        {Sempre, [](clsGestione& g) { return RicalcolaImporti(g, -1); }},
        {Sempre, RicalcolaTotali},
        {Sempre, RicalcolaSaldi},
        {Sempre, RicalcolaTabelleCalcolate},
        {[](const clsGestione& g) { return g.bRateConsuntivo || AccontiDivisi(g) != 0; }, RicalcolaRate},
        {Sempre, RicalcolaSolleciti},
        {Ultima, RicalcolaVociCE},
        {Ultima, RicalcolaVoci},
        {Ultima, PuliziaArchivi},
        {Ultima, VerificaRiportoSaldi, true},
        {Sempre, VerificaTotali, true},
    };
    return passi;
}

}  // namespace

namespace {

int tentativiRicalcolo = 0;
// Whether the last run kept what it wrote, and the year-end steps with it.
bool runSalvato = false;
bool fineEsercizioSalvata = false;

}  // namespace

int TentativiRicalcolo()
{
    return tentativiRicalcolo;
}

std::vector<double>& TempiPassi()
{
    static std::vector<double> tempi;
    return tempi;
}

int CancellaMovimentiDerivati(clsGestione& g)
{
    return recalc::EseguiPasso(g, "Errore nella cancellazione dei Movimenti derivati", [&g] {
        if (!CancellaMovimenti("idGestione=" + IdGestione(g) + " and idMovimentoBase is not null"))
            throw std::runtime_error(sqlEngine->LastError());
        return 1;
    });
}

int AggiornaProgressivi(clsGestione& g)
{
    return recalc::EseguiPasso(g, "Errore nell'aggiornamento dei progressivi", [&g] {
        g.AllineaContatoriMovimenti(true);
        return 1;
    });
}

namespace {

constexpr int kTentativi = 3;
// Milliseconds before the second attempt; twice that before the third.
constexpr int kPausaTentativo = 500;
constexpr const char* kMessaggioConteso =
    "Il ricalcolo della Gestione non \xE8 stato completato: altre postazioni stanno registrando in questa Gestione e "
    "i dati cambiavano durante il calcolo.";

// An entry of the account whose stored amount is beyond what the cards and the readers take (999.999.999.999,9999,
// so that the steps' sums stay exact) stops the run, named by its number, date and account.
void ControllaImportiMovimenti(const clsGestione& g)
{
    clsSmartDataSet righe("select Tipo,Numero,Data,Importo from Movimenti where idGestione=" + IdGestione(g) +
                              " and abs(Importo)>" + std::to_string(vornbase::kImportoMassimoScalato / 10000) +
                              ".9999 order by Tipo,Numero",
                          false);
    if (righe.GetDataSet() == nullptr || righe.Eof())
        return;
    const clsString data = righe.GetDateValue("Data", 0).FormatDateDMY(false);
    throw std::runtime_error((clsString("Il movimento n. ") + righe.GetInt("Numero") + " del " + data + " (" +
                              (righe.GetInt("Tipo") == 0 ? "preventivo" : "consuntivo") + ", Gestione " +
                              g.DescrizioneGestione + ") ha un importo che il ricalcolo non pu\xF2 sommare: " +
                              righe.GetAnsiString("Importo").c_str())
                                 .ToStdString());
}

// What a run holding its condominium's lock alone does as its writes are kept: the account's flag written while no
// post can land, and the lock let go once the closing checks' snapshot is taken.
struct Rilascio {
    std::function<void()> Segna;
    std::function<void()> Libera;
};

// One attempt of the run: the steps in one transaction, which reads one snapshot of the account on PostgreSQL so
// that every step sees the same entries; entries kept meanwhile by other workstations wait for the next run. With a
// release the closing checks read, after the writes are kept, a snapshot of them while the others post.
void EseguiTentativo(clsGestione& g, int& stato, bool& salvato, const std::function<bool()>& conteso,
                     const Rilascio* rilascio)
{
    const clsOpzioniRicalcolo& o = g.Opzioni;
    try {
        // What the steps write is kept whole or not at all: only when every writing step completed.
        clsTransaction ricalcolo(*sqlEngine);
        db::TADOConnection* connessione = sqlEngine->GetConnection();
        if (!ricalcolo.Nested() && connessione != nullptr && connessione->ProviderName() == "PostgreSQL")
            connessione->Execute("set transaction isolation level repeatable read");
        const auto chiudi = [&](bool completo) {
            if (!completo)
                return ricalcolo.Rollback();
            if (ricalcolo.Open() && !ricalcolo.Commit())
                throw std::runtime_error(ricalcolo.Error().empty() ? "transazione non confermata" : ricalcolo.Error());
            salvato = true;
        };
        if (o.bSoloSaldiPersonali) {
            clsOpzioniRicalcolo personali(o);
            personali.ListaTipi = clsString("0");
            RicalcolaSaldiPersonali(g, personali);
            chiudi(true);
            stato = kCompleto;
        } else {
            ControllaImportiMovimenti(g);
            IniziaAvanzamentoRicalcolo(kCompleto);
            stato = 1;
            int numero = 0;
            // Whether the checks have begun, and whether every writing step before them completed.
            bool verifiche = false;
            bool scritto = false;
            // The checks' own snapshot, once the writes are kept and the lock let go.
            std::optional<clsTransaction> lettura;
            // Letting the lock go, the run renumbers the register after the checks, under the register's own lock:
            // meanwhile the others post, only a collection's number waiting for it.
            bool registroDopo = false;
            TempiPassi().clear();
            for (const Passo& passo : Passi()) {
                ++numero;
                if (passo.Verifica && !verifiche) {
                    verifiche = true;
                    const bool rilascia = rilascio != nullptr && !ricalcolo.Nested() && connessione != nullptr;
                    registroDopo = o.bRinumeraRegistro && o.bUltima && rilascia;
                    // Not counted: a failure is in the log.
                    if (o.bRinumeraRegistro && o.bUltima && !rilascia)
                        static_cast<void>(RinumeraRegistroCC(false));
                    scritto = stato == numero;
                    // An incomplete run is undone, and the checks are not run: they would compare the entries with
                    // an allocation not made from them, and speak of a rounding where the steps named the cause. A
                    // complete run is kept after them, so that they read the state it was computed from.
                    if (!scritto) {
                        chiudi(false);
                        break;
                    }
                    if (rilascia) {
                        chiudi(true);
                        rilascio->Segna();
                        lettura.emplace(*sqlEngine);
                        connessione->Execute("set transaction isolation level repeatable read, read only");
                        // The snapshot is taken while no post can land.
                        (void)connessione->Query("select 1");
                        rilascio->Libera();
                    }
                }
                const auto inizioPasso = std::chrono::steady_clock::now();
                stato += passo.Cancello(g) ? passo.Esegui(g) : 1;
                TempiPassi().push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizioPasso).count());
                ScriviLogRicalcolo(clsString(TempoPasso(numero, TempiPassi().back()).c_str()));
                AvanzaPassoRicalcolo();
                if (numero == 5)
                    AvanzaPassoRicalcolo();
            }
            if (scritto)
                chiudi(true);
            if (registroDopo && scritto) {
                lettura.reset();
                static_cast<void>(RinumeraRegistroCC(false));
            }
        }
        ScriviLogRicalcolo(clsString("Fine Ricalcolo Gestione"));
        condavero::EmettiBeep();
        ScriviLogFile(g);
    } catch (const std::exception& e) {
        stato = 0;
        // Kept out by other workstations: the caller says so; the step's own words would name a fault that is none.
        if (conteso()) {
            vornbase::TracciaEccezione("EseguiTentativo");
            return;
        }
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Errore durante il Ricalcolo della Gestione"));
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
    }
}

// The account's flag of an allocation not made from its entries: cleared by a complete run.
void ScriviRiparto(const clsGestione& g, bool completo)
{
    EsitoObbligato(DbExecute("update Gestioni set bErroreRiparto=" +
                             (completo ? sqlEngine->SqlFalse() : sqlEngine->SqlTrue()) +
                             " where idGestione=" + IdGestione(g)));
}

}  // namespace

int RicalcolaGestione(clsGestione& g, const clsOpzioniRicalcolo& opzioni)
{
    const condavero::clsMouseWait attesa;
    const long long inizio = Secondi();
    runSalvato = false;
    fineEsercizioSalvata = false;
    // The sums go to the context's rows: a switch that failed would leave them on the rows of the one before.
    if (g.DataSetCondomini != nullptr && g.DataSetEsercizi != nullptr && g.DataSetGestioni != nullptr &&
        !ImpostaContesto(g, nullptr, nullptr, nullptr)) {
        g.LogRicalcolo(recalc::kLivelloErrore, clsString(kContestoNonImpostato) + " Ricalcolo non eseguito.");
        return 0;
    }
    // The question is asked of the run that is starting: an unattended run is never stopped by a dialog.
    g.Opzioni.bIntestazione = opzioni.bIntestazione;
    // Raises on the user's refusal: true is all it can give back here.
    (void)g.ControllaGestioneChiusa(true);

    clsOpzioniRicalcolo& o = g.Opzioni;
    o = opzioni;
    AccontiDivisi(g) = opzioni.ForzaRate;
    std::string tipi;
    if (o.bPreventivo)
        tipi = "0";
    if (o.bConsuntivo)
        tipi += std::string(tipi.empty() ? "" : ",") + "1";
    o.ListaTipi = clsString(tipi.c_str());
    o.FiltroMovimenti = clsString();
    o.FiltroImporti = clsString();
    if (!o.bPreventivo && !o.bConsuntivo) {
        g.LogRicalcolo(recalc::kLivelloAvviso, clsString("--- nulla da ricalcolare ---"));
        return 1;
    }
    if (tipi != "0,1") {
        o.FiltroMovimenti = clsString((" and Movimenti.Tipo in(" + tipi + ")").c_str());
        o.FiltroImporti = clsString((" and Importi.Tipo in (" + tipi + ")").c_str());
    }
    if (o.bIntestazione)
        g.LogRicalcolo(kLivelloInizio, clsString("Ricalcolo di: ") + g.NomeCondominio + " " + g.DescrizioneEsercizio +
                                           " " + g.DescrizioneGestione);
    else
        g.RigheLog.Clear();
    ScriviLogRicalcolo(clsString("Ricalcolo ") + g.DescrizioneGestione);

    db::TADOConnection* connessione = sqlEngine->GetConnection();
    const auto conflitti = [connessione] { return connessione != nullptr ? connessione->Conflicts() : 0; };
    // The log as it was before the first attempt: an attempt that starts again takes its lines back.
    const int righeLog = g.RigheLog.Count();
    int stato = 0;
    // Whether what the steps wrote was kept; until then an error undoes it.
    bool salvato = false;
    // Whether the last attempt was kept out by other workstations' work, with nothing kept.
    bool conteso = false;
    // What the steps tell the user waits until the others' writes go on: a message left open would hold them.
    struct Rinvio {
        clsGestione& g;
        explicit Rinvio(clsGestione& gestione) : g(gestione) { g.bRinviaSegnalazioni = true; }
        ~Rinvio()
        {
            g.bRinviaSegnalazioni = false;
            g.SegnalazioniRinviate.clear();
        }
    } rinvio(g);
    // Entries just posted by the office are planned as they are, before the others' writes wait.
    recalc::AggiornaStatisticheCambiate("Movimenti,MovCC");
    std::optional<clsScritturaEsclusiva> esclusiva;
    // Whether the flag was cleared as the writes were kept, under the lock.
    bool segnato = false;
    for (int tentativo = 1; tentativo <= kTentativi; ++tentativo) {
        if (tentativo > 1) {
            while (g.RigheLog.Count() > righeLog)
                g.RigheLog.RemoveAt(g.RigheLog.Count() - 1);
            g.SegnalazioniRinviate.clear();
            ScriviLogRicalcolo(clsString("altre postazioni stanno registrando: ricalcolo ripreso dall'inizio"));
            std::this_thread::sleep_for(std::chrono::milliseconds(kPausaTentativo * (tentativo - 1)));
        }
        tentativiRicalcolo = tentativo;
        const std::uint64_t prima = conflitti();
        stato = 0;
        salvato = false;
        // The condominium's writes wait while the run holds its lock; the run waits only for those under way.
        if (!esclusiva) {
            try {
                // A question about an open window is answered before the others' writes wait.
                if (tentativo == 1)
                    ChiudiAltreFinestre(nullptr);
                esclusiva.emplace(connessione, g.idCondominio);
            } catch (const std::exception& e) {
                vornbase::TracciaEccezione("RicalcolaGestione");
                conteso = conflitti() != prima;
                if (!conteso) {
                    g.LogRicalcolo(recalc::kLivelloErrore, clsString("Errore durante il Ricalcolo della Gestione"));
                    g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
                    break;
                }
                continue;
            }
        }
        // Holding the lock alone, the run lets the others' writes go on as its own are kept.
        const Rilascio rilascio{[&] {
                                    segnato = true;
                                    ScriviRiparto(g, true);
                                },
                                [&] { esclusiva.reset(); }};
        EseguiTentativo(g, stato, salvato, [&] { return conflitti() != prima; },
                        esclusiva && esclusiva->Tenuta() ? &rilascio : nullptr);
        conteso = stato != kCompleto && !salvato && conflitti() != prima;
        if (!conteso)
            break;
    }
    runSalvato = salvato;
    fineEsercizioSalvata = salvato && o.bUltima && !o.bSoloSaldiPersonali;
    // What the steps said of a run kept out by others is no fault of the account.
    while (conteso && g.RigheLog.Count() > righeLog)
        g.RigheLog.RemoveAt(g.RigheLog.Count() - 1);
    if (conteso)
        g.SegnalazioniRinviate.clear();
    if (!salvato)
        g.LogRicalcolo(recalc::kLivelloAvviso,
                       clsString("Nessuna modifica salvata: la Gestione resta com'era prima del ricalcolo."));
    ScriviLogRicalcolo(clsString("Aggiornamento progressivi..."));
    AggiornaProgressivi(g);
    ScriviLogRicalcolo(clsString("ricalcolo completato in ") + static_cast<int>(Secondi() - inizio) + " secondi");
    const bool completo = stato == kCompleto;
    // A run kept out by others found no error in the allocation: the flag stays as it was. Once cleared under the
    // lock it is only set again: a post kept since then has set it.
    if (!conteso) {
        g.bErroreRiparto = !completo;
        if (!(segnato && completo))
            ScriviRiparto(g, completo);
    }
    // The others' writes go on before the user is told.
    esclusiva.reset();
    g.MostraSegnalazioniRinviate();
    if (completo)
        g.SegnalaRicalcolo(kLivelloFine, clsString("Ricalcolo della Gestione completato correttamente."));
    else if (conteso)
        g.SegnalaRicalcolo(recalc::kLivelloErrore,
                           clsString(kMessaggioConteso) + "\nNessuna modifica salvata: riprova quando hanno finito.");
    else
        g.SegnalaRicalcolo(recalc::kLivelloErrore,
                           clsString("Il ricalcolo della Gestione non \xE8 stato completato correttamente.\n"
                                     "Verifica e correggi gli errori elencati."));
    if (g.DataSetGestioni != nullptr)
        RefreshDataSet(g.DataSetGestioni);
    return completo ? 1 : 0;
}

bool RicalcolaGestione(clsOpzioniRicalcolo& opzioni)
{
    return RicalcolaGestione(Gestione, opzioni) != 0;
}

namespace {

// The year-end steps alone, in one transaction under the condominium's lock, with the options of the account given:
// for a batch whose last account with work kept nothing. Kept when every writing step completed; otherwise undone,
// the failure in the log.
void PassiFineEsercizio(clsGestione& g, const clsOpzioniRicalcolo& opzioni)
{
    g.Opzioni = opzioni;
    g.Opzioni.bPrima = false;
    g.Opzioni.bUltima = true;
    g.LogRicalcolo(kLivelloInizio, clsString("Passi di fine esercizio: ") + g.NomeCondominio + " " +
                                       g.DescrizioneEsercizio);
    bool scritto = true;
    try {
        const clsScritturaEsclusiva esclusiva(sqlEngine->GetConnection(), g.idCondominio);
        clsTransaction chiusura(*sqlEngine);
        bool verifiche = false;
        for (const Passo& passo : Passi()) {
            if (passo.Cancello != Ultima)
                continue;
            if (passo.Verifica && !verifiche) {
                verifiche = true;
                // Not counted, as in a whole run: a failure is in the log.
                if (g.Opzioni.bRinumeraRegistro)
                    static_cast<void>(RinumeraRegistroCC(false));
                if (!scritto)
                    break;
            }
            const int esito = passo.Esegui(g);
            scritto = scritto && (passo.Verifica || esito == 1);
        }
        if (!scritto)
            chiusura.Rollback();
        else if (chiusura.Open() && !chiusura.Commit())
            throw std::runtime_error(chiusura.Error().empty() ? "transazione non confermata" : chiusura.Error());
    } catch (const std::exception& e) {
        scritto = false;
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
    }
    if (!scritto)
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Passi di fine esercizio non riusciti: ") + g.NomeCondominio +
                                                   " " + g.DescrizioneEsercizio);
}

}  // namespace

bool RicalcolaGestioni(clsGestione& g, const std::vector<int>& ids, bool soloSaldiPersonali)
{
    const long long inizio = Secondi();
    const int esercizio = g.idEsercizio;
    const int gestione = g.idGestione;
    db::TDataSet* esercizi = g.DataSetEsercizi;
    db::TDataSet* gestioni = g.DataSetGestioni;
    // Without the year nothing is recalculated, and the user is told so.
    const auto rifiuta = [&g] {
        const clsString testo = clsString(kContestoNonImpostato) + " Ricalcolo non eseguito.";
        g.LogRicalcolo(recalc::kLivelloErrore, testo);
        condavero::MostraMessaggio(testo, true, false);
        return false;
    };
    if (esercizi == nullptr || gestioni == nullptr)
        return rifiuta();
    RefreshDataSet(esercizi);
    RefreshDataSet(gestioni);
    if (GetFieldAsInt(esercizi, "idEsercizio") != esercizio && !LocateId(esercizi, "idEsercizio", esercizio))
        return rifiuta();
    // Which listed accounts have something to rebuild: the year's first checks go with the first of them and its
    // closing steps with the last, whatever missing ids or accounts with nothing to do stand around them.
    std::vector<bool> daFare(ids.size(), true);
    try {
        std::unique_ptr<db::TDataSet> stati(
            DbQuery("select idGestione,Stato from Gestioni where idEsercizio=" + DbId(esercizio), true));
        if (stati != nullptr) {
            std::fill(daFare.begin(), daFare.end(), false);
            for (; !stati->Eof(); stati->Next()) {
                clsOpzioniRicalcolo stato;
                stato.ImpostaStato(GetFieldAsInt(stati.get(), "Stato"));
                const int id = GetFieldAsInt(stati.get(), "idGestione");
                for (std::size_t i = 0; i < ids.size(); ++i)
                    if (id != 0 && ids[i] == id && (stato.bPreventivo || stato.bConsuntivo))
                        daFare[i] = true;
            }
        }
    } catch (const std::exception&) {
        // Unread, each account counts as having work: the steps run at least once.
        vornbase::TracciaEccezione("RicalcolaGestioni");
        std::fill(daFare.begin(), daFare.end(), true);
    }
    if (!ids.empty())
        gestioni->First();
    // Whether a run of the batch kept the year's first checks; until then each account runs them.
    bool iniziato = false;
    // The options of the last run that kept its writes, while the year-end steps are not kept.
    std::optional<clsOpzioniRicalcolo> senzaFineEsercizio;
    // The accounts whose run did not complete, by name.
    std::vector<clsString> fallite;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == 0 || !LocateId(gestioni, "idGestione", ids[i]))
            continue;
        const int corrente = GetFieldAsInt(gestioni, "idGestione");
        if (corrente == 0)
            continue;
        if (g.idGestione != corrente) {
            // Found but not made current: it was not recalculated.
            fallite.push_back(g.NomeCondominio + " " + g.DescrizioneEsercizio + " " +
                              GetFieldAsString(gestioni, "Descrizione"));
            continue;
        }
        ScriviLogRicalcolo(g.NomeCondominio + " - " + g.DescrizioneEsercizio + " - " + g.DescrizioneGestione);
        clsOpzioniRicalcolo opzioni;
        opzioni.ImpostaStato(GetFieldAsInt(gestioni, "Stato"));
        opzioni.bPrima = !iniziato;
        opzioni.bUltima = std::find(daFare.begin() + static_cast<std::ptrdiff_t>(i) + 1, daFare.end(), true) ==
                          daFare.end();
        opzioni.bIntestazione = true;
        opzioni.bSoloSaldiPersonali = soloSaldiPersonali;
        if (RicalcolaGestione(g, opzioni) == 0)
            fallite.push_back(g.NomeCondominio + " " + g.DescrizioneEsercizio + " " + g.DescrizioneGestione);
        // A run undone took its first checks and its year-end steps with it.
        iniziato = iniziato || runSalvato;
        if (fineEsercizioSalvata)
            senzaFineEsercizio.reset();
        else if (runSalvato && !soloSaldiPersonali)
            senzaFineEsercizio = opzioni;
    }
    // The last account with work kept nothing: the year ends with the steps for those that were recalculated.
    if (senzaFineEsercizio)
        PassiFineEsercizio(g, *senzaFineEsercizio);
    ScriviLogRicalcolo(clsString("ricalcolo di ") +
                       (ids.size() < 2 ? std::string("una gestione") : std::to_string(ids.size()) + " gestioni")
                           .c_str() +
                       (fallite.empty() ? " completato in " : " terminato con errori in ") +
                       static_cast<int>(Secondi() - inizio) + " secondi");
    if (!fallite.empty()) {
        clsString testo(fallite.size() == 1 ? "Il ricalcolo non \xE8 riuscito per la Gestione:"
                                            : "Il ricalcolo non \xE8 riuscito per le Gestioni:");
        for (const clsString& nome : fallite) {
            g.LogRicalcolo(recalc::kLivelloErrore, clsString("Ricalcolo non riuscito: ") + nome);
            testo += clsString("\n") + nome;
        }
        condavero::MostraMessaggio(testo + "\n\nVerifica gli errori elencati nel registro del ricalcolo.", true,
                                   false);
    }
    RefreshDataSet(esercizi);
    RefreshDataSet(gestioni);
    if (gestione != 0 && !(LocateId(esercizi, "idEsercizio", esercizio) && LocateId(gestioni, "idGestione", gestione)))
        vornbase::TracciaErrore("RicalcolaGestioni", "gestione corrente non ripristinata");
    DbSetTrace(false);
    return fallite.empty();
}

void ScegliStatoGestione(clsGestione& g)
{
    const int stato = ScegliTraStatiGestione(g.DescrizioneGestione);
    if (stato < 0)
        return;
    g.Stato = stato;
    if (!EsitoAvvisato(
            DbExecute("update Gestioni set Stato=" + std::to_string(stato) + " where idGestione=" + IdGestione(g))))
        return;
}
