/*
 * Checks how ConfiguraConnessioneSql turns the settings "SQL-Server", "Connections" and "SQL-User"
 * into a connection string, a connection name and the options of a TADOConnection. The base
 * fixture blanks those settings and puts a new SQLite engine in the global sqlEngine; a test then
 * writes its own settings, configures a local connection and looks at the result. Configuring
 * leaves the engine pointing at that local connection, so the pointer is taken back before the
 * connection goes out of scope. Dialogs are answered by handlers that must be registered before
 * the call that opens them. The derived fixture opens real sessions on the PostgreSQL server named
 * by CONDAVERO_PG and skips its tests when that is unset.
 */
#include "Supporto.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/Principale.h"
#include "engine/state/Connessione.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/settings/IniSettings.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"
#include "tests/support/Permessi.h"
#include "tests/support/LimiteFile.h"

#include "engine/VornBase/clsStrings.h"

#include <QFile>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace shell::test {
namespace {

using vornbase::clsString;

// The settings, NomeConnessione and sqlEngine are global and outlive a test, so they are reset on
// both sides of it: a name or login left behind would decide the connection of the next test.
class ConnessioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* nome : {"SQL-Server", "Connections", "SQL-User"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
        NomeConnessione = clsString();
        // release() hands the engine over to the raw global: from here on it is freed by TearDown,
        // or by the main window in a test that creates one.
        sqlEngine = NewEngineADO("Provider=SQLite").release();
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also holds after a test in which the
        // engine was already freed and the global set to null.
        delete sqlEngine;
        sqlEngine = nullptr;
        NomeConnessione = clsString();
        for (const char* nome : {"SQL-Server", "Connections", "SQL-User"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
    }

    static void Imposta(const char* nome, const std::string& valore)
    {
        // A failing ASSERT leaves only this helper; the test that called it goes on with the
        // setting unwritten.
        ASSERT_TRUE(Gestione.WriteSetting(clsString(nome), clsString(valore.c_str())));
    }

    // The login as the set-up tool stores it.
    static void Login(const char* utente, const char* password)
    {
        // The three entries are scrambled together and stored as one setting. An empty password is
        // still written as an entry, which is how the tests make a login that is only half
        // complete.
        vornbase::clsStrings righe;
        righe.AddEntry(clsString("date"), clsString("2025-03-05 09:07:00"));
        righe.AddEntry(clsString("user"), clsString(utente));
        righe.AddEntry(clsString("password"), clsString(password));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("SQL-User"), Gestione.ScrambleLines(righe)));
    }

    // The string chosen; `creato` tells whether a missing archive file is to be made.
    static std::string Configura(bool creato = true)
    {
        // The connection lives only until the return, hence the order: the engine is checked to
        // point at it, then detached, and only the string is handed back. Without the detach
        // sqlEngine would keep the address of a destroyed object. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        db::TADOConnection connessione;
        EXPECT_EQ(ConfiguraConnessioneSql(connessione), creato);
        EXPECT_EQ(sqlEngine->GetConnection(), &connessione);
        sqlEngine->SetConnection(nullptr);
        return connessione.ConnectionString;
    }
};

TEST_F(ConnessioneTest, OneNamedConnectionIsTakenWithoutAskingAndNamedInTheCaption)
{
    // The name ends at the first equals sign and the rest, with its own equals signs, is the
    // string: here "Ufficio" and "Provider=SQLite;Data Source=:memory:". "SQL-Server" is filled as
    // well to show that a named connection wins over it.
    Imposta("Connections", "Ufficio=Provider=SQLite;Data Source=:memory:");
    Imposta("SQL-Server", "Provider=SQLite;Data Source=/non/usata.db");
    EXPECT_EQ(Configura(), "Provider=SQLite;Data Source=:memory:");
    EXPECT_EQ(NomeConnessione.ToStdString(), "Ufficio");
    // The caption function takes no window as argument, so the main window has to exist before it
    // is called.
    auto* principale = new TfrmMain();
    AggiornaTitoloPrincipale();
    // No condominium is open: the caption names only the connection.
    EXPECT_EQ(principale->Caption().toStdString(), "T:Ufficio");
    // The main window frees the engine with itself.
    delete principale;
    EXPECT_EQ(sqlEngine, nullptr);
    // Puts an engine back in the global, as SetUp had left it, for TearDown to free.
    sqlEngine = NewEngineADO("Provider=SQLite").release();
}

TEST_F(ConnessioneTest, TwoNamedConnectionsAndACancelledChoiceTakeTheFirst)
{
    // A tab separates the entries. With two of them the choice is put to the user, where a single
    // one is taken silently.
    Imposta("Connections", "Prima=Provider=SQLite;Data Source=:memory:\tSeconda=Provider=SQLite;Data Source=x");
    support::Answer(
        [](vcl::TModalCall& call) {
            // Cancelling does not abandon the configuration: Configura still expects success, and
            // the first entry, "Prima", is used.
            EXPECT_EQ(call.Caption.toStdString(), "Seleziona la connessione");
            return static_cast<int>(vcl::mrCancel);
        },
        "scelta");
    EXPECT_EQ(Configura(), "Provider=SQLite;Data Source=:memory:");
    EXPECT_EQ(NomeConnessione.ToStdString(), "Prima");
}

TEST_F(ConnessioneTest, AListOfConnectionsThatFailsIsToldAndTakesNone)
{
    // The same two entries as in the cancelled choice, with the opposite outcome: a cancel falls
    // back on the first entry, while a failure of the list takes neither.
    Imposta("Connections", "Prima=Provider=SQLite;Data Source=:memory:\tSeconda=Provider=SQLite;Data Source=x");
    const support::SceltaFallita fallita;
    std::string detto;
    support::AnswerKeepingText(detto, "messaggio");
    // The configuration returns false and leaves the string empty, yet the engine has been given
    // the connection, since Configura checks that in this case too.
    EXPECT_EQ(Configura(false), "");
    EXPECT_NE(detto.find(support::SceltaFallita::Errore), std::string::npos) << detto;
}

TEST_F(ConnessioneTest, AStoredLoginReplacesTheUserAndAnEmptyPasswordChangesNothing)
{
    // The base string has a user but no password, so both halves of a stored login can be told
    // apart in the result.
    const std::string base =
        "Provider=PostgreSQL;Data Source=/nessuna/cartella;Initial Catalog=condavero;User ID=condavero";
    Imposta("SQL-Server", base);
    // A login without a password is not applied by halves: the string keeps its own user,
    // condavero, and mario does not appear.
    Login("mario", "");
    EXPECT_EQ(Configura(), base);
    // A string for the other database gave the program the engine of that database.
    EXPECT_EQ(sqlEngine->SqlAddDays("d", "1"), "(cast((d) as date)+(1))");

    const std::string password = "Segreto-77";
    Login("mario", password.c_str());
    const std::string stringa = Configura();
    // The user is replaced where it stands and the password is added at the end: "User
    // ID=condavero" becomes "User ID=mario;Password=Segreto-77".
    EXPECT_EQ(stringa, "Provider=PostgreSQL;Data Source=/nessuna/cartella;Initial Catalog=condavero;User ID=mario;"
                       "Password=" + password);
    // The password is in no setting and in no error text.
    QFile impostazioni(QString::fromStdString(settings::IniSettings::DefaultPath("Condavero")));
    ASSERT_TRUE(impostazioni.open(QIODevice::ReadOnly));
    // The raw bytes of the whole file are searched, so the password would be found under whichever
    // setting it stood in clear.
    EXPECT_FALSE(impostazioni.readAll().contains(password.c_str()));
    EXPECT_EQ(support::Modo(settings::IniSettings::DefaultPath("Condavero")), 0600u);
    // The data source is a folder that is not expected to exist, so Open has to throw. Both the
    // driver's own text and its translation for the user are searched, because either may be
    // shown. ADD_FAILURE does not throw, so an unexpected success is reported without entering the
    // catch.
    db::TADOConnection connessione(stringa);
    try {
        connessione.Open();
        ADD_FAILURE() << "la connessione non doveva aprirsi";
    } catch (const std::exception& errore) {
        EXPECT_EQ(std::string(errore.what()).find(password), std::string::npos) << errore.what();
        EXPECT_EQ(condavero::clsVCLApplication::TranslateDatabaseError(errore).ToStdString().find(password),
                  std::string::npos);
    }
}

// An archive file that an earlier version or a copy left readable by others is its owner's alone once opened.
TEST_F(ConnessioneTest, AnExistingArchiveFileBecomesTheOwnersOnly)
{
    // The process id keeps runs that go on at the same time out of each other's folder.
    const std::string cartella = ::testing::TempDir() + "connessione_" + std::to_string(getpid());
    std::filesystem::create_directories(cartella);
    const std::string archivio = cartella + "/condavero.db";
    // An empty file is a valid, empty SQLite database, so this counts as an archive that already
    // exists.
    std::ofstream(archivio) << "";
    // Sets the mode to exactly 0644, whatever the umask gave the new file.
    std::filesystem::permissions(archivio, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    Imposta("SQL-Server", "Provider=SQLite;Data Source=" + archivio);
    // Configuring is enough to bring 0644 down to 0600; the test itself never calls Open.
    Configura();
    EXPECT_EQ(support::Modo(archivio), 0600u);
    std::filesystem::remove_all(cartella);
}

// A new archive that the disk has no room for says so, and where, before the connection fails to open it.
TEST_F(ConnessioneTest, ANewArchiveOnAFullDiskSaysSoAndWhere)
{
    const std::string cartella = ::testing::TempDir() + "pieno_" + std::to_string(getpid());
    std::filesystem::create_directories(cartella);
    const std::string archivio = cartella + "/condavero.db";
    Imposta("SQL-Server", "Provider=SQLite;Data Source=" + archivio);
    std::vector<std::string> messaggi;
    // The handler keeps a reference to messaggi, so the vector has to outlive the calls it
    // answers.
    support::Answer(
        [&messaggi](vcl::TModalCall& call) {
            // The message form shows the text on its label.
            QString testo = call.Text;
            // The label's text is preferred; without a window, or without a label of that name,
            // the text of the call itself is kept.
            if (call.Window != nullptr)
                if (const QObject* etichetta = call.Window->findChild<QObject*>(QStringLiteral("lblMessaggio")))
                    testo = etichetta->property("text").toString();
            messaggi.push_back(testo.toStdString());
            return static_cast<int>(vcl::mrOk);
        },
        "messaggio");
    {
        // The block ends the life of the limit object before the messages are checked and the
        // folder is removed. The archive is made during the configuration, so the failure shows
        // there, with no Open in the test.
        const support::FileSizeLimit discoPieno(200000);
        ASSERT_TRUE(discoPieno.Set());
        Configura(false);
    }
    // ASSERT, because the lines below read the first element. rfind with position 0 matches at the
    // very start only, so a result of 0 means that the message begins with the expected text.
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].rfind("Non ho potuto creare l'archivio " + archivio + ": Il disco è pieno: ", 0), 0u)
        << messaggi[0];
    EXPECT_NE(messaggi[0].find("l'archivio " + archivio + ". "), std::string::npos) << messaggi[0];
    // No partly written archive may stay at the path.
    EXPECT_FALSE(std::filesystem::exists(archivio));
    std::filesystem::remove_all(cartella);
}

TEST_F(ConnessioneTest, TheConnectionGetsItsPromptDatabaseIsolationAndTimeOuts)
{
    // A null Utente means that no login is stored, while an empty Password means one stored
    // without it. Richiesta is false only when user and password are both there. Database is
    // "condavero" for the plain string and empty for a named connection, whose string speaks for
    // itself.
    struct Caso {
        const char* Nome;
        const char* Connessioni;
        const char* Utente;
        const char* Password;
        bool Richiesta;
        const char* Database;
    };
    const Caso casi[] = {
        {"nessun login", "", nullptr, nullptr, true, "condavero"},
        {"login senza password", "", "mario", "", true, "condavero"},
        {"login completo", "", "mario", "Segreto-77", false, "condavero"},
        {"connessione con nome", "Ufficio=Provider=SQLite;Data Source=:memory:", nullptr, nullptr, true, ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // All three settings are written again in each round, since the fixture resets them only
        // between tests: the complete login of the third case would otherwise switch off the
        // prompt expected in the fourth.
        Imposta("SQL-Server", "Provider=SQLite;Data Source=:memory:");
        Imposta("Connections", caso.Connessioni);
        if (caso.Utente != nullptr)
            Login(caso.Utente, caso.Password);
        else
            Imposta("SQL-User", "");
        db::TADOConnection connessione;
        EXPECT_TRUE(ConfiguraConnessioneSql(connessione));
        // The connection is destroyed at the end of each round while the engine stays, so it is
        // detached before the checks.
        sqlEngine->SetConnection(nullptr);
        EXPECT_EQ(connessione.LoginPrompt, caso.Richiesta);
        EXPECT_EQ(connessione.DefaultDatabase, caso.Database);
        EXPECT_EQ(connessione.IsolationLevel, db::TIsolationLevel::ilReadCommitted);
        EXPECT_EQ(connessione.ConnectionTimeout, 30);
        EXPECT_EQ(connessione.CommandTimeout, 120);
        // SQLite keeps the prompt and the database without asking anything.
        EXPECT_NO_THROW(connessione.Open());
    }
    // The engine has a time-out of its own, 600 seconds, apart from the 120 of the connection.
    EXPECT_EQ(sqlEngine->GetCommandTimeout(), 600);
}

// The throw-away PostgreSQL cluster of the run, with the login of the set-up tool for its owner.
class ConnessionePostgresTest : public ConnessioneTest {
protected:
    // The base set-up comes before the skip because TearDown runs for a skipped test too.
    // GTEST_SKIP returns at once, so stringa_ and utente_ stay empty and the test body is not run.
    void SetUp() override
    {
        ConnessioneTest::SetUp();
        const char* pg = std::getenv("CONDAVERO_PG");
        if (pg == nullptr)
            GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
        stringa_ = pg;
        utente_ = db::PostgresKeywordValue(stringa_, "user");
    }
    // The string without its user: the login comes from the settings or the prompt.
    std::string SenzaUtente() const
    {
        // Rebuilds the string pair by pair, with a semicolon only between the pairs kept:
        // "a=1;user=x;b=2" gives "a=1;b=2".
        std::string testo;
        for (const auto& [nome, valore] : db::SplitConnectionString(stringa_))
            if (!db::PostgresHasKeyword(nome + "=" + valore, "user"))
                testo += (testo.empty() ? "" : ";") + nome + "=" + valore;
        return testo;
    }

    std::string stringa_;
    std::string utente_;
};

TEST_F(ConnessionePostgresTest, TheSessionReadsCommittedAndTheDataSetsStopAtTheirTimeOut)
{
    Imposta("SQL-Server", SenzaUtente());
    // The password must not be empty, or the prompt would stay on and Open would ask for the
    // login.
    Login(utente_.c_str(), "qualsiasi");
    db::TADOConnection connessione;
    EXPECT_TRUE(ConfiguraConnessioneSql(connessione));
    ASSERT_FALSE(connessione.LoginPrompt);
    connessione.Open();
    EXPECT_EQ(connessione.Query("show transaction_isolation").Cells.front().ToString(), "read committed");
    // The level is the session's own, whatever the server's default.
    db::TADOConnection ripetibile(connessione.ConnectionString);
    // Set before Open, so that the session starts with it.
    ripetibile.IsolationLevel = db::TIsolationLevel::ilRepeatableRead;
    ripetibile.Open();
    EXPECT_EQ(ripetibile.Query("show transaction_isolation").Cells.front().ToString(), "repeatable read");

    // The two time-outs lie on either side of a two-second sleep: a data set has to stop after 1
    // second, while a statement run through the engine has 5 and gets to its end on the same
    // connection.
    connessione.CommandTimeout = 1;
    sqlEngine->SetCommandTimeout(5);
    db::TADOQuery attesa;
    attesa.SetConnection(&connessione);
    attesa.SetSQL("select pg_sleep(2)");
    try {
        attesa.Open();
        ADD_FAILURE() << "la query doveva fermarsi";
    } catch (const std::exception& errore) {
        EXPECT_NE(std::string(errore.what()).find("statement timeout"), std::string::npos) << errore.what();
    }
    EXPECT_EQ(DbExecute("select pg_sleep(2)"), 1) << sqlEngine->LastError();
    // After the engine's statement the data sets have their own time-out again.
    EXPECT_THROW(attesa.Open(), std::exception);
    sqlEngine->SetConnection(nullptr);
}

TEST_F(ConnessionePostgresTest, AStoredLoginWithoutPasswordAsksOnceAtTheOpen)
{
    Imposta("SQL-Server", SenzaUtente());
    // With a user but no password the prompt stays on, so the question comes at Open and not
    // during the configuration.
    Login(utente_.c_str(), "");
    db::TADOConnection connessione;
    EXPECT_TRUE(ConfiguraConnessioneSql(connessione));
    ASSERT_TRUE(connessione.LoginPrompt);
    int domande = 0;
    // Fills in the login form as a user would: the fields come first, because Conferma works on
    // what they hold. For another window it records a failure and cancels, so that a null form is
    // never used.
    support::Answer([this, &domande](vcl::TModalCall& call) {
        ++domande;
        auto* login = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
        if (login == nullptr) {
            ADD_FAILURE() << "non e' la richiesta del login: " << call.Kind.toStdString();
            return static_cast<int>(vcl::mrCancel);
        }
        login->txtOperatore->SetText(QString::fromStdString(utente_));
        login->txtPassword->SetText(QStringLiteral("qualsiasi"));
        login->Conferma();
        return static_cast<int>(vcl::mrOk);
    });
    ASSERT_NO_THROW(connessione.Open());
    EXPECT_EQ(domande, 1);
    // The server itself names the session's user, which shows that the login typed in the form was
    // the one used.
    EXPECT_EQ(connessione.Query("select current_user").Cells.front().ToString(), utente_);
    // The answer is not kept in the string.
    EXPECT_EQ(connessione.ConnectionString.find("qualsiasi"), std::string::npos);
    sqlEngine->SetConnection(nullptr);
    connessione.Close();

    // Since the answer was not kept, opening again asks again. This time the question is
    // cancelled, and Open must throw and leave the connection closed.
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); });
    EXPECT_THROW(connessione.Open(), std::exception);
    EXPECT_FALSE(connessione.Connected());
}

TEST_F(ConnessionePostgresTest, ANamedConnectionTakesItsOwnDatabase)
{
    Imposta("Connections", "Ufficio=" + stringa_);
    Login(utente_.c_str(), "qualsiasi");
    db::TADOConnection connessione;
    EXPECT_TRUE(ConfiguraConnessioneSql(connessione));
    // The default database stays empty, so the dbname of the named string decides; the server
    // confirms it below.
    EXPECT_EQ(connessione.DefaultDatabase, "");
    connessione.Open();
    EXPECT_EQ(connessione.Query("select current_database()").Cells.front().ToString(),
              db::PostgresKeywordValue(stringa_, "dbname"));
    sqlEngine->SetConnection(nullptr);
}

}  // namespace
}  // namespace shell::test
