/*
 * Gives each test a database of its own, on SQLite or PostgreSQL by the test's parameter, and sets
 * the engine's global state back to a known start. SetUp picks the names and publishes the engine
 * through the global sqlEngine. PreparaArchivio or PreparaModello then fills the database by
 * copying a model built once, which is cheaper than making the schema for each test. Start creates
 * the data modules over it, the query helpers turn results into plain text or numbers for
 * assertions, and TearDown undoes everything in reverse. The model must have no open sessions
 * while it is copied or renamed, which explains much of the ordering.
 */
#include "ArchivioFixture.h"

#include "engine/state/Contesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "engine/state/Shell.h"
#include "engine/common/QtText.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/schema/Archive.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "tests/support/ModalTest.h"
#include "tests/support/NumeriLetti.h"

#include <sys/file.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <map>
#include <fcntl.h>
#include <unistd.h>

namespace contesto::test {

std::string Utf8(const vornbase::clsString& text)
{
    return text.ToUtf8().ToStdString();
}

// The parameter goes unchanged into the test's name, where GoogleTest accepts only letters, digits
// and underscores.
std::string BackendName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

// Answers modal messages with a fixed result and collects their text. The vector is held by
// reference, so it must outlive every message that can still be shown.
void RispondiMessaggio(std::vector<std::string>& messaggi, int risultato)
{
    support::Answer(
        [&messaggi, risultato](vcl::TModalCall& call) {
            // Without an application the message takes the message box's road; in a GUI program it is the
            // message form: both give their text.
            messaggi.push_back(call.Text.toStdString());
            return risultato;
        },
        "messaggio");
}

void RispondiAvviso(std::vector<std::string>& messaggi)
{
    support::Answer(
        [&messaggi](vcl::TModalCall& call) {
            // The whole mask is compared because the icon values share bits: in the Windows values
            // warning is 0x30, error 0x10 and question 0x20, so a test for any bit set would also
            // mark errors and questions with "(!) ".
            messaggi.push_back(((call.Flags & vcl::MB_ICONWARNING) == vcl::MB_ICONWARNING ? "(!) " : "") +
                               call.Text.toStdString());
            return 1;
        },
        "avviso");
}

namespace {

// Rebuilds the connection string with another database: every pair but "Initial Catalog" is kept
// and the new one is put last, so "Host=h;Initial Catalog=postgres" with "ctx4120_2" becomes
// "Host=h;Initial Catalog=ctx4120_2".
std::string ConCatalogo(const std::string& connectionString, const std::string& catalogo)
{
    std::string out;
    for (const auto& [name, value] : db::SplitConnectionString(connectionString))
        if (name != "Initial Catalog")
            out += name + "=" + value + ";";
    return out + "Initial Catalog=" + catalogo;
}

// Makes the archive through the engine on a connection that lives only for this call. The engine
// must let go of it before the assertion, which returns at once on failure. A fatal assertion
// leaves only this function, so callers look at HasFatalFailure afterwards.
void CreaIn(clsEngineADO& engine, const std::string& connectionString)
{
    db::TADOConnection connessione(connectionString);
    connessione.Open();
    engine.SetConnection(&connessione);
    const bool fatto = schema::CreaArchivio();
    if (fatto)
        CreaVisteContesto();
    engine.SetConnection(nullptr);
    ASSERT_TRUE(fatto);
}

// The folder in which the programs of one run share their model archives (scripts/ctest-run.sh names it); without
// it each process makes its own.
std::string CartellaModelli()
{
    const char* cartella = std::getenv("CONDAVERO_MODELLI");
    return cartella != nullptr ? cartella : "";
}

// While it lives, the run's models are this process's to look at and make: the other processes wait.
class BloccoModelli {
public:
    // An empty folder means no sharing: the descriptor stays -1 and nothing is locked. Otherwise
    // flock waits until the other process lets go. O_CLOEXEC keeps the descriptor, and with it the
    // lock, from passing to programs this one executes.
    explicit BloccoModelli(const std::string& cartella)
        : descrittore_(cartella.empty() ? -1 : ::open((cartella + "/modelli.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (!cartella.empty() && (descrittore_ < 0 || ::flock(descrittore_, LOCK_EX) != 0))
            ADD_FAILURE() << "the lock of the model archives cannot be taken in " << cartella;
    }
    ~BloccoModelli()
    {
        // Closing the descriptor releases the lock; the lock file itself stays for the next
        // process.
        if (descrittore_ >= 0)
            ::close(descrittore_);
    }
    // A copy would close the same descriptor twice, and the second close could hit an unrelated
    // file that had since received that number.
    BloccoModelli(const BloccoModelli&) = delete;
    BloccoModelli& operator=(const BloccoModelli&) = delete;

private:
    int descrittore_;
};

}  // namespace

ArchivioTest::ArchivioTest() = default;
ArchivioTest::~ArchivioTest() = default;

void ArchivioTest::SetUp()
{
    // The process id and this counter make the names unique among running processes and within
    // one: the second test of process 4120 gets "ctx4120_2" or "contesto_4120_2.db".
    static int counter = 0;
    ++counter;
    if (IsPostgres()) {
        const char* pg = std::getenv("CONDAVERO_PG");
        // Skipping returns before Database is set. TearDown still runs, and the empty name keeps
        // it from connecting to a server that was not configured.
        if (pg == nullptr || *pg == 0)
            GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
        Database = "ctx" + std::to_string(getpid()) + "_" + std::to_string(counter);
        ConnectionString = ConCatalogo(pg, Database);
        // With ArchivioSubito no empty database is made here: CopiaModello creates it from the
        // model, so the test has to prepare its archive before it queries.
        if (!ArchivioSubito) {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create database " + Database);
            db::TADOConnection nuova(ConnectionString);
            nuova.Open();
            nuova.Execute("create extension if not exists citext");
        }
    } else {
        File = ::testing::TempDir() + "contesto_" + std::to_string(getpid()) + "_" + std::to_string(counter) + ".db";
        std::remove(File.c_str());
        // An empty file is an empty database: the start makes the archive in it.
        std::FILE* vuoto = std::fopen(File.c_str(), "wb");
        ASSERT_NE(vuoto, nullptr) << "the test's database file cannot be made: " << File;
        std::fclose(vuoto);
        ConnectionString = "Provider=SQLite;Data Source=" + File;
    }
    bArchiviChiusi = false;
    FiltroCondomini = vornbase::clsString();
    AzzeraUltimiIdContesto();
    // Gestione is global and outlives the test, so whatever a previous test chose or logged is
    // cleared here.
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    Gestione.Opzioni = clsOpzioniRicalcolo();
    Gestione.Opzioni.bIntestazione = false;
    Gestione.RigheLog.Clear();
    Gestione.NomeOperatore = vornbase::clsString();
    Gestione.Rights.Clear();
    Gestione.DataSetCondomini = Gestione.DataSetEsercizi = Gestione.DataSetGestioni = nullptr;
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("SQL-Server"),
                                      vornbase::clsString(ConnectionString.c_str())));
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("0")));
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Condominio"), vornbase::clsString()));
    // The callback captures this fixture, so TearDown must take it away before the object is
    // destroyed.
    ImpostaAvvioConfigurazione([this](const vornbase::clsString&) { ++SetupAvviato; });
    Engine = NewEngineADO(ConnectionString);
    sqlEngine = Engine.get();
}

void ArchivioTest::TearDown()
{
    // The modules go first, while the engine still exists; the global pointer is cleared before
    // the engine it points to is freed. Only then is the database dropped, with force ending any
    // session left on it.
    Stop();
    sqlEngine = nullptr;
    Engine.reset();
    ImpostaAvvioConfigurazione(nullptr);
    if (!Database.empty()) {
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("drop database if exists " + Database + " with (force)");
    }
    if (!File.empty())
        std::remove(File.c_str());
}

// Fills the test's database from the base model, building the model on the first call in the
// process: the static's initializer runs once for each backend. The optional callback works on the
// copy, so its changes reach neither the model nor other tests.
void ArchivioTest::PreparaArchivio(const std::function<void(db::TADOConnection&)>& poi)
{
    if (IsPostgres()) {
        // The archive is made once per run in a database of its own, shared by the run's programs when they share a
        // folder of models; each test's database is a copy of it.
        static const std::string modello = [this] {
            const char* pg = std::getenv("CONDAVERO_PG");
            const std::string cartella = CartellaModelli();
            const std::string nome = cartella.empty() ? "ctx" + std::to_string(getpid()) + "_modello"
                                                      : "ctx_modello_" + std::to_string(std::hash<std::string>{}(cartella));
            // Held from the existence check to the rename: a second process waits here, then finds
            // the finished model instead of building it again.
            const BloccoModelli blocco(cartella);
            db::TADOConnection admin(pg);
            admin.Open();
            if (!cartella.empty() &&
                admin.Query("select count(*) from pg_database where datname = '" + nome + "'").Cells[0].ToInt64() == 1)
                return nome;
            // Made under another name and renamed once whole: a process killed on the way leaves no model.
            const std::string parziale = nome + "_parziale";
            // Clears what a process killed during an earlier build may have left under the
            // temporary name.
            admin.Execute("drop database if exists " + parziale + " with (force)");
            admin.Execute("create database " + parziale);
            const std::string stringa = ConCatalogo(pg, parziale);
            {
                db::TADOConnection nuova(stringa);
                nuova.Open();
                nuova.Execute("create extension if not exists citext");
            }
            CreaIn(*Engine, stringa);
            if (::testing::Test::HasFatalFailure())
                return parziale;
            // PostgreSQL refuses to rename a database with sessions on it. The connections used to
            // fill it were confined to the inner block and to CreaIn, and admin is connected
            // elsewhere.
            admin.Execute("alter database " + parziale + " rename to " + nome);
            // Only a private model is removed at exit; a shared one is still needed by the run's
            // other programs. atexit takes a plain function, so the handler captures nothing and
            // rebuilds the name from the process id.
            if (cartella.empty())
                std::atexit([] {
                    try {
                        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
                        admin.Open();
                        admin.Execute("drop database if exists ctx" + std::to_string(getpid()) + "_modello with (force)");
                    } catch (const std::exception&) {
                        // The cluster is thrown away after the run.
                    }
                });
            return nome;
        }();
        CopiaModello(modello);
    } else {
        static const std::string modello = [this] {
            const std::string cartella = CartellaModelli();
            const std::string nome = cartella.empty()
                                         ? ::testing::TempDir() + "contesto_modello_" + std::to_string(getpid()) + ".db"
                                         : cartella + "/contesto_modello.db";
            const BloccoModelli blocco(cartella);
            if (!cartella.empty() && std::filesystem::exists(nome))
                return nome;
            const std::string parziale = nome + ".parziale";
            std::fclose(std::fopen(parziale.c_str(), "wb"));
            CreaIn(*Engine, "Provider=SQLite;Data Source=" + parziale);
            if (::testing::Test::HasFatalFailure())
                return parziale;
            // Both names are in the same folder, so the rename puts the whole file in place in one
            // step, and the existence check above cannot meet a half-written model.
            std::filesystem::rename(parziale, nome);
            if (cartella.empty())
                std::atexit([] { std::remove((::testing::TempDir() + "contesto_modello_" + std::to_string(getpid()) + ".db").c_str()); });
            return nome;
        }();
        CopiaModello(modello);
    }
    if (poi) {
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        poi(connessione);
    }
}

// Replaces the test's whole database with the model; anything written to it before is lost.
void ArchivioTest::CopiaModello(const std::string& modello)
{
    if (IsPostgres()) {
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("drop database if exists " + Database + " with (force)");
        // Copied file by file: the model's pages do not go through the write-ahead log.
        admin.Execute("create database " + Database + " template " + modello + " strategy file_copy");
    } else {
        std::ifstream da(modello, std::ios::binary);
        std::ofstream a(File, std::ios::binary | std::ios::trunc);
        a << da.rdbuf();
        // Closed before the check so that a failed final flush counts too. An empty model also
        // fails, since inserting no characters sets the stream's fail bit.
        a.close();
        ASSERT_TRUE(da && a) << "the model archive cannot be copied: " << modello << " -> " << File;
    }
}

// Like PreparaArchivio, but for an archive that crea has also filled with data. The first test to
// ask for a name builds it in its own database, keeps working there and saves a copy; later ones
// receive that copy. Either way the modules are stopped on return, so the test calls Start itself.
// After a fatal failure nothing is recorded, and the next test builds again.
void ArchivioTest::PreparaModello(const std::string& nome, const std::function<void()>& crea)
{
    // The models of this process, by name and database; removed at its end.
    static std::map<std::string, std::string> modelli;
    const std::string chiave = nome + "/" + GetParam();
    if (const auto trovato = modelli.find(chiave); trovato != modelli.end()) {
        CopiaModello(trovato->second);
        return;
    }
    PreparaArchivio();
    if (HasFatalFailure())
        return;
    Start();
    crea();
    Stop();
    if (HasFatalFailure())
        return;
    // The modules took their connection with them: none is open on the test's database while it is copied.
    Engine->SetConnection(nullptr);
    std::string modello;
    if (IsPostgres()) {
        modello = "ctx" + std::to_string(getpid()) + "_" + nome + "_" + GetParam();
        // The name goes unquoted into SQL, so it is reduced to lower-case letters, digits and
        // underscores: "Base-1" in process 4120 gives "ctx4120_base_1_postgresql". The unsigned
        // char parameter keeps negative values away from isalnum.
        std::transform(modello.begin(), modello.end(), modello.begin(),
                       [](unsigned char c) { return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_'; });
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("drop database if exists " + modello + " with (force)");
        admin.Execute("create database " + modello + " template " + Database + " strategy file_copy");
    } else {
        modello = ::testing::TempDir() + "contesto_" + std::to_string(getpid()) + "_" + nome + ".db";
        std::filesystem::copy_file(File, modello, std::filesystem::copy_options::overwrite_existing);
    }
    // Registered once, just before the first entry. The map was constructed earlier, and exit work
    // runs in reverse order, so the handler still finds it alive.
    if (modelli.empty())
        std::atexit([] {
            for (const auto& [chiave, modello] : modelli) {
                if (chiave.ends_with("/PostgreSQL")) {
                    // An exception leaving an exit handler would terminate the program, so a
                    // failed drop is only traced.
                    try {
                        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
                        admin.Open();
                        admin.Execute("drop database if exists " + modello + " with (force)");
                    } catch (const std::exception&) {
                        // The cluster is thrown away after the run.
                        vornbase::TracciaEccezione("PreparaModello");
                    }
                } else {
                    std::remove(modello.c_str());
                }
            }
        });
    modelli.emplace(chiave, modello);
}

// On a repeated call the new modules are built before the old ones are destroyed; call Stop first
// when the two sets must not overlap.
void ArchivioTest::Start()
{
    Moduli = std::make_unique<clsModuliDati>();
}

void ArchivioTest::Stop()
{
    Moduli.reset();
}

std::string ArchivioTest::Text(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr || righe->IsEmpty())
        return "<none>";
    const db::TField* field = righe->Fields(0);
    return field->IsNull() ? "<null>" : field->AsString();
}

// No dataset, no row and a null field all give 0; use Text where the difference matters.
long long ArchivioTest::Int(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr || righe->IsEmpty())
        return 0;
    const db::TField* field = righe->Fields(0);
    if (field->IsNull())
        return 0;
    // A flag as 0 or 1: one database keeps it as a number, the other as a flag.
    if (field->DataType() == db::TFieldType::ftBoolean)
        return field->AsBoolean() ? 1 : 0;
    return support::InteroLetto(field->AsString(), sql);
}

std::vector<std::string> ArchivioTest::RigheMostrate(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    // A non-fatal check, because fatal assertions need a function returning void; the caller gets
    // an empty list and the failure is recorded.
    EXPECT_NE(righe, nullptr) << sql << ": " << sqlEngine->LastError();
    std::vector<std::string> lette;
    if (righe == nullptr)
        return lette;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        std::string riga;
        for (int i = 0; i < righe->FieldCount(); ++i) {
            // A flag as 0 or 1: one database keeps it as a number.
            const db::TField* campo = righe->Fields(i);
            // A null flag is left to DisplayText, so it is not mistaken for a 0. A row showing
            // "Scala A" and a true flag reads "Scala A | 1".
            const bool bandiera = campo->DataType() == db::TFieldType::ftBoolean && !campo->IsNull();
            riga += (i == 0 ? "" : " | ") + (bandiera ? std::string(campo->AsBoolean() ? "1" : "0") : campo->DisplayText());
        }
        lette.push_back(riga);
    }
    return lette;
}

// Any result other than 1 is a fatal failure, but it leaves only this function: the calling test
// goes on unless it checks HasFatalFailure.
void ArchivioTest::Exec(const std::string& sql)
{
    ASSERT_EQ(DbExecute(sql), 1) << sql << ": " << sqlEngine->LastError();
}

}  // namespace contesto::test
