#include "engine/state/Gestione.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/XmlTextCodec.h"

#include "engine/state/Servizi.h"
#include "engine/state/Principale.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Shell.h"
#include "engine/state/Avanzamento.h"
#include "engine/state/Operatori.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <cmath>
#include <limits>
#include <stdexcept>

using vornbase::clsString;

clsGestione Gestione;

namespace {

ServiziGestione servizi;

}  // namespace

namespace {

std::string Std(const clsString& text)
{
    return text.ToStdString();
}

std::string Quoted(const clsString& text)
{
    return condavero::StringaSql(std::string_view(text.Text(), static_cast<std::size_t>(text.Length())));
}

struct Parametro {
    const char* Codice;
    const char* Valore;
    const char* Descrizione;
};

constexpr Parametro kParametri[] = {
    {"NotaPagamentoFornitore", "Pagamento a Fornitore per: #capitolo#", "Nota predefinita per i Pagamenti a Fornitore"},
    {"NotaVersamentoRitenuta", "Versamento Ritenuta d'acconto (cod.#codtributo#) per: #capitolo#",
     "Nota predefinita per i Versamenti delle Ritenute d'Acconto"},
    {"NotaIncasso", "#capitolo#", "Nota predefinita per le entrate"},
};

const char* ParolaLivello(int livello)
{
    switch (livello) {
    case 0: return "inizio";
    case 1: return "avviso";
    case 2: return "errore";
    case 3: return "fine";
    default: return "";
    }
}

}  // namespace

clsGestione::clsGestione() : clsVCLApplication(clsString(kNomeProdotto), clsString("CNDV"), clsString())
{
    Costruisci();
}

clsGestione::clsGestione(const std::string& settingsPath) : clsVCLApplication(clsString(kNomeProdotto), settingsPath)
{
    ShortCode = clsString("CNDV");
    Costruisci();
}

clsGestione::~clsGestione() = default;

void clsGestione::Costruisci()
{
    SiteAddress = ReadSetting(clsString("IndirizzoWEB"), clsString());
    if (Application() == this) {
        condavero::RegistraServizi(&servizi);
        condavero::InstallaCodificaPasswordOperatore(
            [](const clsString& nome, const clsString& password) { return ::CodificaPasswordOperatore(nome, password); });
    }
    SimboloValuta = clsString("\x80");
    DataLavoro = condavero::Oggi().Val;
    if (ValoriParametri.Count() == 0)
        for (const Parametro& p : kParametri) {
            ValoriParametri.AddEntry(clsString(p.Codice), clsString(p.Valore));
            DescrizioniParametri.AddEntry(clsString(p.Codice), clsString(p.Descrizione));
        }
}

void clsGestione::OnStart()
{
    LoadVoiceSettings(this);
    ApriForm(clsString("frmCondomini"));
    const db::TDateTime adesso = db::Now();
    const std::int64_t oggi = static_cast<std::int64_t>(std::floor(adesso.Val));
    const std::int64_t ultimo = vornbase::InteroOPredefinito(
        ReadSetting(clsString("LastRun"), clsString()).ToStdString(), std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(), 0, "clsGestione::OnStart");
    if (ultimo != oggi &&
        !WriteSetting(clsString("LastRun"), clsString(std::to_string(oggi).c_str())))
        vornbase::TracciaErrore("clsGestione::OnStart", "impostazione LastRun non salvata");
    if (condavero::clsVCLApplication* app = Application())
        app->Speak(Saluto(db::DecodeDateTime(adesso).Hour), false);
    AggiornaTitoloPrincipale();
}

clsString clsGestione::Saluto(int ora)
{
    const char* frase = ora < 8 ? "un buon mattino"
                        : ora < 16 ? "un buon giorno"
                        : ora < 18 ? "un buon pomeriggio"
                        : ora < 22 ? "una buona sera"
                                   : "una buona notte";
    return clsString("Condavero ti augura ") + frase +
           ". Per l'assistente vocale interattivo, premi F1. Ric\xF2rdati di fare regolarmente il backup degli "
           "archivi sul server.";
}

bool clsGestione::ShowMessage(const clsString& text, bool warning, bool question)
{
    return condavero::MostraMessaggio(text, warning, question) == 1;
}

void clsGestione::ShowProgress(const clsString& text)
{
    ScriviLogRicalcolo(text);
}

int clsGestione::ConfigureVoiceAssistant()
{
    const int risposta = condavero::MostraMessageBox(
        "Attivo l'assistente vocale?\n\nCondavero legger\xE0 a voce i vari messaggi.", false,
        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    SetVoiceActive(risposta == vcl::IDYES);
    if (!VoceAttiva)
        return 0;
    ApriForm(clsString("frmChiediAssistente"));
    if (VoceAttiva)
        condavero::MostraMessaggio(clsString("La voce \xE8 attiva"), false, false);
    return VoceAttiva ? 1 : 0;
}

QPixmap* clsGestione::GetImage(int)
{
    return ImmagineLogo64();
}

clsString clsGestione::LeggiParametro(const clsString& codice) const
{
    const std::string valore = SelectString("select Valore from Parametri where Codice=" + Quoted(codice));
    if (!valore.empty())
        return clsString(valore.c_str());
    return ValoriParametri.GetValue(codice);
}

clsString clsGestione::ChiediPassword()
{
    clsString nome;
    clsString codifica;
    clsString password;
    if (!ChiediOperatore(nome, codifica, password, true, clsString("Operatore")))
        return clsString();
    return password;
}

clsString clsGestione::ScegliGestioni(vornbase::clsCInts* ids, bool scegli)
{
    if (ids == nullptr)
        return clsString();
    ids->Clear(true, true);
    if (scegli) {
        if (ScegliGestione(nullptr, ids, clsString("o le gestioni"), 0, nullptr) < 0)
            return clsString();
    } else {
        LoadIntsFromQuery(*ids, "select idGestione from Gestioni where idEsercizio=" + Std(TestoIdEsercizio));
    }
    return ids->GetText(clsString(","));
}

bool clsGestione::ControllaGestioneChiusa(bool solleva)
{
    if (Stato < 5 || Opzioni.bIntestazione)
        return true;
    const clsString testo = clsString("Attenzione: la Gestione \xE8") +
                            " chiusa o il Consuntivo \xE8" + " completato/bloccato!\n\n" + DescrizioneEsercizio + "\n" +
                            DescrizioneGestione + "\n\nVuoi continuare comunque?";
    const int risposta = condavero::MostraMessageBox(
        Std(testo), true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2, std::string());
    if (risposta == vcl::IDYES)
        return true;
    if (solleva)
        throw std::runtime_error("Azione annullata");
    return false;
}

namespace {

// The first key of PostgreSQL's advisory locks taken on the counters; the second is the account's id.
constexpr int kChiaveContatori = 7101;

bool SuPostgres(db::TADOConnection& connection)
{
    return connection.ProviderName() == "PostgreSQL";
}

// The largest value the rows give back, -1 without a row.
std::int64_t Massimo(const db::ResultSet& rows)
{
    std::int64_t valore = -1;
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        valore = std::max(valore, rows.Cells[i * rows.Columns.size()].ToInt64());
    return valore;
}

// The highest number the account's entries already hold for the counter (its quoted name): entries ("M0", "M1") by
// their kind, receipts ("R"); 0 for any other counter. A row of the post under way waits for its number with a mark
// below 0.
std::string NumeroPiuAlto(const std::string& nome, int idGes)
{
    const std::string gestione = " from Movimenti where idGestione=" + std::to_string(idGes);
    if (nome == "'M0'" || nome == "'M1'")
        return "(select coalesce(max(Numero),0)" + gestione + " and Tipo=" + nome.substr(2, 1) + " and Numero>0)";
    if (nome == "'R'")
        return "(select coalesce(max(Ricevuta),0)" + gestione + " and Ricevuta>0)";
    return "0";
}

// Makes the counter's row when it has none, at the highest number the account already holds, so the next one is
// never beside an existing one. Two workstations that find it missing at once make it one after the other: on
// PostgreSQL under a lock of the account's counters held to the end of the transaction, on SQLite under the
// archive's write lock.
void CreaContatore(db::TADOConnection& connection, const std::string& nome, int idCond, int idEse, int idGes)
{
    if (SuPostgres(connection))
        (void)connection.Query("select pg_advisory_xact_lock(" + std::to_string(kChiaveContatori) + "," +
                               std::to_string(idGes) + ")");
    connection.Execute("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) select " +
                       sqlEngine->SqlInt(idCond) + "," + sqlEngine->SqlInt(idEse) + "," + sqlEngine->SqlInt(idGes) +
                       "," + nome + "," + NumeroPiuAlto(nome, idGes) +
                       " where not exists(select 1 from ContatoriGestione where idGestione=" + std::to_string(idGes) +
                       " and Contatore=" + nome + ")");
}

void Conferma(clsTransaction& scope)
{
    if (!scope.Commit())
        throw db::EDatabaseError(scope.Error().empty() ? "transazione non confermata" : scope.Error());
}

}  // namespace

int clsCondavero::ProssimoContatore(const clsString& nome, int idCond, int idEse, int idGes, int quanti)
{
    const int idCondPassato = idCond;
    const int idEsePassato = idEse;
    if (idCond == 0)
        idCond = idCondominio;
    if (idEse == 0)
        idEse = idEsercizio;
    if (idGes == 0)
        idGes = idGestione;
    db::TADOConnection* connection = sqlEngine->GetConnection();
    const std::string testo = Quoted(nome);
    // One statement advances the row and reads it back under its row lock, so the value is handed out once only.
    // Every row of the counter advances together: the largest is the one given.
    const std::string avanza = "update ContatoriGestione set Valore=coalesce(Valore,0)+" + std::to_string(quanti) +
                               " where idGestione=" + std::to_string(idGes) + " and Contatore=" + testo +
                               " returning Valore";
    std::int64_t valore = Massimo(connection->Query(avanza));
    if (valore < 0) {
        clsTransaction scope(connection);
        // The new row of another account named alone takes that account's own condominium and year.
        if (idGes != idGestione && (idCondPassato == 0 || idEsePassato == 0)) {
            const db::ResultSet proprio = connection->Query(
                "select idCondominio,idEsercizio from Gestioni where idGestione=" + std::to_string(idGes));
            if (proprio.RowCount() == 1) {
                if (idCondPassato == 0)
                    idCond = static_cast<int>(proprio.Cells[0].ToInt64());
                if (idEsePassato == 0)
                    idEse = static_cast<int>(proprio.Cells[1].ToInt64());
            }
        }
        CreaContatore(*connection, testo, idCond, idEse, idGes);
        valore = Massimo(connection->Query(avanza));
        Conferma(scope);
    }
    if (valore <= 0)
        throw db::EDatabaseError("Numero non assegnato: il contatore " + nome.ToStdString() +
                                 " della Gestione non avanza");
    return static_cast<int>(valore);
}

void clsCondavero::AllineaContatoriMovimenti(bool soloInAumento)
{
    db::TADOConnection* connection = sqlEngine->GetConnection();
    const std::string G = std::to_string(idGestione);
    clsTransaction scope(connection);
    for (int tipo = 0; tipo <= 1; ++tipo) {
        const std::string nome = "'M" + std::to_string(tipo) + "'";
        const std::string condizione = " where idGestione=" + G + " and Contatore=" + nome;
        CreaContatore(*connection, nome, idCondominio, idEsercizio, idGestione);
        // The row lock first: the highest number read after it sees every entry numbered before it.
        connection->Execute("update ContatoriGestione set Valore=coalesce(Valore,0)" + condizione);
        const std::string massimo =
            "(select coalesce(max(Numero),0) from Movimenti where Tipo=" + std::to_string(tipo) + " and idGestione=" +
            G + ")";
        connection->Execute("update ContatoriGestione set Valore=" +
                            (soloInAumento ? "case when coalesce(Valore,0)<" + massimo + " then " + massimo +
                                                 " else Valore end"
                                           : massimo) +
                            condizione);
    }
    Conferma(scope);
}

int clsGestione::ProssimoNumeroMovimento(int tipo, int idCond, int idEse, int idGes)
{
    return ProssimoContatore(clsString("M") + tipo, idCond, idEse, idGes);
}

namespace {

// The counters (connection, archive, account, name) this session found or made: their statement need not look
// first.
using ContatoreNoto = std::tuple<const db::TADOConnection*, std::string, int, std::string>;

std::set<ContatoreNoto>& ContatoriNoti()
{
    static std::set<ContatoreNoto> noti;
    return noti;
}

// A number no entry holds, for rows whose number is handed out as their save ends: unique in the transaction.
int Segnaposto()
{
    static int ultimo = 0;
    ultimo = ultimo % 1000000000 + 1;
    return -1000000000 - ultimo;
}

}  // namespace

bool clsGestione::NumeraAlTermine(db::TDataSet* dataSet, const char* campo, const clsString& contatore)
{
    db::TADOConnection* connection = sqlEngine->GetConnection();
    if (connection == nullptr)
        return false;
    const int segnaposto = Segnaposto();
    const int cond = idCondominio;
    const int ese = idEsercizio;
    const int ges = idGestione;
    // The rows the post wrote with the mark (the entry and those derived from it) take the number as the post ends;
    // found by the entries' index (year, type, account, number), whatever the account's size.
    const std::string dove = std::string(" where ") + campo +
                             "=:segnaposto and Tipo=:tipo and idEsercizio in (:esercizio,:esercizioRiga) and "
                             "idGestione in (:gestione,:gestioneRiga)";
    const db::Params valori = {{"segnaposto", db::Value(segnaposto)},
                               {"tipo", db::Value(GetFieldAsInt(dataSet, "Tipo"))},
                               {"esercizio", db::Value(ese)},
                               {"esercizioRiga", db::Value(GetFieldAsInt(dataSet, "idEsercizio"))},
                               {"gestione", db::Value(ges)},
                               {"gestioneRiga", db::Value(GetFieldAsInt(dataSet, "idGestione"))}};
    // Only the rows written from here on can hold the mark.
    const db::THeldMark scritte = dataSet->HeldMark();
    const auto numera = [this, connection, dataSet, campo, contatore, segnaposto, cond, ese, ges, dove, valori,
                         scritte] {
        std::int64_t numero = -1;
        bool conCommit = false;
        // On PostgreSQL one statement advances the counter and gives its value to the rows: one round trip between
        // the counter's row lock and the commit; as the post's last statement, with the commit in that round trip.
        if (SuPostgres(*connection)) {
            const std::string numerati =
                "with n as (update ContatoriGestione set Valore=coalesce(Valore,0)+1 where idGestione=:gestione and "
                "Contatore=" + Quoted(contatore) + " returning Valore), r as (update Movimenti set " + campo +
                "=n.Valore from n" + dove + " returning n.Valore) ";
            // The counter's row is made first when this session has not met it: the statement finds it.
            const ContatoreNoto noto{connection, connection->ConnectionString, ges, contatore.ToStdString()};
            if (ContatoriNoti().count(noto) == 0) {
                CreaContatore(*connection, Quoted(contatore), cond, ese, ges);
                ContatoriNoti().insert(noto);
            }
            if (CommitConUltimaIstruzione(*connection)) {
                // No row to number (the counter's row taken away meanwhile, or the rows): the division by zero
                // commits nothing, the transaction is as before the statement and the number is given below.
                try {
                    numero = Massimo(
                        connection->QueryAndCommit(numerati + "select max(Valore)+0*(1/count(*)) from r", valori));
                    conCommit = true;
                } catch (const db::ESqlError& e) {
                    if (e.SqlState() != "22012")
                        throw;
                    connection->ForgetFailuresSince(connection->Failures() - 1);
                    ContatoriNoti().erase(noto);
                }
            } else {
                numero = Massimo(connection->Query(numerati + "select Valore from r", valori));
            }
        }
        // A counter not made yet, or SQLite: the counter first, then the rows (never after the commit).
        if (numero <= 0 && !conCommit) {
            numero = ProssimoContatore(contatore, cond, ese, ges);
            db::Params numerato = valori;
            numerato.emplace_back("numero", db::Value(numero));
            if (connection->Execute("update Movimenti set " + std::string(campo) + "=:numero" + dove, numerato) <= 0)
                throw db::EDatabaseError("Numero non assegnato: il Movimento da numerare non \xE8 nell'archivio");
        }
        dataSet->ReplaceHeldValue(campo, db::Value(segnaposto), db::Value(numero), scritte);
    };
    if (!AlTerminePost(*connection, std::string(), numera))
        return false;
    SetFieldAsInt(dataSet, campo, segnaposto);
    return true;
}

void clsGestione::NumeraMovimento(db::TDataSet* dataSet)
{
    if (GetFieldAsInt(dataSet, "Numero") != 0)
        return;
    const int tipo = GetFieldAsInt(dataSet, "Tipo");
    if (!NumeraAlTermine(dataSet, "Numero", clsString("M") + tipo))
        SetFieldAsInt(dataSet, "Numero", ProssimoNumeroMovimento(tipo, 0, 0, 0));
}

void clsGestione::NumeraRicevuta(db::TDataSet* dataSet)
{
    if (GetFieldAsInt(dataSet, "Ricevuta") != 0 || NumeraAlTermine(dataSet, "Ricevuta", clsString("R")))
        return;
    // Asked for outside a post, whatever data set holds the entry: the number is taken and the entry saved in one
    // transaction, so that a save that fails takes the number back.
    clsTransaction scope(sqlEngine->GetConnection());
    SetFieldAsInt(dataSet, "Ricevuta", ProssimoContatore(clsString("R"), 0, 0, 0));
    try {
        dataSet->Post();
    } catch (...) {
        if (dataSet->State() == db::TDataSetState::dsEdit || dataSet->State() == db::TDataSetState::dsInsert)
            SetFieldAsInt(dataSet, "Ricevuta", 0);
        throw;
    }
    Conferma(scope);
}

void clsGestione::AzzeraContatoriMovimenti()
{
    AllineaContatoriMovimenti(false);
}

void clsGestione::LogRicalcolo(int livello, const clsString& messaggio)
{
    const clsString ultima = UltimaRigaLog();
    const int tab = ultima.FindChar('\t');
    const clsString parte = tab < 0 ? clsString() : ultima.Mid(tab + 1);
    if (parte.Length() == messaggio.Length() && parte.Compare(messaggio, false) == 0)
        return;
    RigheLog.AddCopies(clsString(ParolaLivello(livello)) + "\t" + messaggio, 1);
}

bool clsGestione::LogFallimento(const char* operazione, const char* errore)
{
    LogRicalcolo(2, clsString(operazione));
    LogRicalcolo(2, TestoErrore(errore));
    return false;
}

void clsGestione::SegnalaRicalcolo(int livello, const clsString& messaggio)
{
    if (Opzioni.bIntestazione)
        LogRicalcolo(livello, messaggio);
    else if (bRinviaSegnalazioni)
        SegnalazioniRinviate.emplace_back(livello, messaggio);
    else
        condavero::MostraMessaggio(messaggio, livello == 2, false);
}

void clsGestione::MostraSegnalazioniRinviate()
{
    bRinviaSegnalazioni = false;
    for (const auto& [livello, messaggio] : std::exchange(SegnalazioniRinviate, {}))
        condavero::MostraMessaggio(messaggio, livello == 2, false);
}

clsString clsGestione::TestoErrore(const char* testo)
{
    return vornbase::xmltext::DecodeUtf8Leniently(clsString(testo));
}

clsString clsGestione::UltimaRigaLog() const
{
    return RigheLog.Count() == 0 ? clsString() : RigheLog.LastValue();
}
