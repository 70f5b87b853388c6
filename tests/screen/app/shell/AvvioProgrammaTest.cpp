/*
 * Starts the real program through WinMain inside the test process and checks what a start leaves
 * behind: settings, folders, archive, log and main window. The fixture wipes the Vorn folders
 * under the XDG directories, gives the program a temporary folder and hooks its callbacks so that
 * their calls land in vectors. A test queues its answers in the order the boxes will appear, then
 * calls Avvia, which blocks until WinMain returns, and compares messages and settings afterwards.
 * The hooks and globals such as sqlEngine and Gestione are process-wide, so SetUp installs them
 * anew and TearDown undoes the hooks.
 */
#include "Supporto.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Avvio.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Registrazioni.h"
#include "screen/common/Tracce.h"
#include "engine/state/Shell.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Dialogs.h"
#include "engine/schema/Archive.h"
#include "engine/schema/LaterFrame.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace shell::test {
namespace {

using vornbase::clsString;

// An unset variable gives an empty text, because building a std::string from the null that getenv
// returns is undefined. Callers cannot tell unset from empty: SetUp fails on both and the
// PostgreSQL test skips on both.
std::string Ambiente(const char* nome)
{
    const char* valore = std::getenv(nome);
    return valore != nullptr ? valore : "";
}

// Reads with an empty fallback, so the tests take "" to mean that the program wrote nothing under
// that name.
std::string Impostazione(const char* nome)
{
    return Gestione.ReadSetting(clsString(nome), clsString()).ToStdString();
}

// Removes a folder of this test's own; never an empty or relative path.
void Rimuovi(const std::string& cartella)
{
    // The size test also refuses "/" itself, so an empty member, as after a SetUp that stopped
    // early, deletes nothing.
    if (cartella.size() > 1 && cartella[0] == '/')
        QDir(QString::fromStdString(cartella)).removeRecursively();
}

// What the test saw of the main window just before closing it.
struct Osservato {
    // The defaults describe a start that ended before its message loop ran; Avvia overwrites them
    // once the loop is running.
    bool Finestra = false;
    bool Visibile = false;
    std::string Titolo;
};

// Gives a test a first-time user and records what the program does through its hooks. The lambdas
// installed in SetUp capture this, so they must be taken out before the fixture is destroyed.
class AvvioProgrammaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_ = Ambiente("XDG_CONFIG_HOME");
        data_ = Ambiente("XDG_DATA_HOME");
        // For an empty text rfind gives npos, so an unset variable fails here too. The assertion
        // leaves SetUp before anything is deleted, which keeps the removals below inside an
        // absolute folder.
        ASSERT_EQ(config_.rfind('/', 0), 0u) << "XDG_CONFIG_HOME";
        ASSERT_EQ(data_.rfind('/', 0), 0u) << "XDG_DATA_HOME";
        // A new user: no settings, no folders.
        QFile::remove(QString::fromStdString(config_ + "/Vorn"));
        // A file may stand at this path instead of a folder, as in the unwritable-settings test.
        // QFile::remove takes away the file and this call the folder; the one that does not fit
        // has no effect.
        Rimuovi(config_ + "/Vorn");
        Rimuovi(data_ + "/Vorn");
        QDir().mkpath(QString::fromStdString(config_));
        // The process number keeps test processes running side by side out of one another's
        // folder.
        cartellaProgramma_ = ::testing::TempDir() + "programma_" + std::to_string(getpid()) + "/";
        QDir().mkpath(QString::fromStdString(cartellaProgramma_));
        condavero::ImpostaCartellaProgramma(cartellaProgramma_);
        // Records the parameters instead of launching anything, so a test can prove that the
        // set-up tool was not called.
        ImpostaAvvioConfigurazione([this](const clsString& parametri) { Configurazioni.push_back(parametri.ToStdString()); });
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
        Gestione.Rights.Clear();
        // Starts from true so that the refused-consent test can see the program itself turn it to
        // false.
        Gestione.PrivacyAccepted = true;
        NomeConnessione = clsString();
        InstallaServiziAggiornamento();
        // Taken after the services are installed, because the wrapper below calls the saved
        // function without testing it, and calling an empty std::function throws.
        statoPrecedente_ = schema::Servizi().Stato;
        schema::Servizi().Stato = [this](const std::string& testo) {
            Passi.push_back(testo);
            statoPrecedente_(testo);
        };
        RegistraFormShell();
    }

    // Runs even when an assertion stopped SetUp halfway, so each step has to cope with members
    // that were not filled.
    void TearDown() override
    {
        // Empty when SetUp stopped before saving it; assigning it then would wipe the installed
        // function.
        if (statoPrecedente_)
            schema::Servizi().Stato = statoPrecedente_;
        // Drops the lambda that points to this fixture.
        ImpostaAvvioConfigurazione(nullptr);
        condavero::ImpostaCartellaProgramma(std::string());
        AzzeraRegistroForm();
        Rimuovi(cartellaProgramma_);
    }

    // Runs the program; once its own message loop runs (not a dialog's), the main window is looked at and closed.
    Osservato Avvia()
    {
        // Captured by reference in the timer's lambda, so it must outlive the timer; being
        // declared first, it is destroyed last.
        Osservato visto;
        QTimer guardia;
        guardia.setInterval(10);
        QObject::connect(&guardia, &QTimer::timeout, [&visto, &guardia] {
            // The level counts nested event loops. At 2 a box is running its own loop inside the
            // program's, so this tick does nothing and the next one, 10 ms later, looks again.
            if (QThread::currentThread()->loopLevel() != 1)
                return;
            // Stopped before the window is closed, so that no later tick looks at a window already
            // on its way out.
            guardia.stop();
            visto.Finestra = frmMain != nullptr;
            if (frmMain == nullptr)
                return;
            visto.Visibile = frmMain->isVisible();
            visto.Titolo = frmMain->Caption().toStdString();
            // Closing the main window is what lets WinMain return; without it the test would stay
            // in the message loop.
            frmMain->Close();
        });
        guardia.start();
        // Blocks for the whole life of the program. The answers to its boxes must be queued before
        // this point, since the test gets no control back until the program ends.
        EXPECT_EQ(WinMain(*vcl::Application()), 0);
        // Still needed when WinMain returned without reaching its loop: the timer is then active
        // and could fire during the event processing below.
        guardia.stop();
        support::ProcessEvents();
        return visto;
    }

    // Where the program is expected to put its archive when no setting says otherwise.
    std::string Archivi() const { return data_ + "/Vorn/Condavero/Archivi"; }

    // What the program's runs write on the terminal, its traces sent as the program sends them.
    static std::string Terminale(const std::function<void()>& avvii)
    {
        // Installed before the capture begins, so the traces take the program's own route and a
        // line that still reaches the terminal shows up in the result.
        InstallaTracceProgramma();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        avvii();
        std::string scritto = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        // Null brings back Qt's default handler, so later tests print Qt messages as usual.
        qInstallMessageHandler(nullptr);
        return scritto;
    }

    // The checks of a first start, then a second start that asks nothing and runs no step. The first start offers
    // the manual only when it is installed in the program folder.
    void PrimoESecondoAvvio(const std::string& stringaAttesa, bool manuale)
    {
        // The empty file is enough, since its presence is what makes the program offer the manual.
        // It is closed at the end of this block, before the start.
        if (manuale) {
            QFile file(QString::fromStdString(cartellaProgramma_ + "LezioniCondavero.pdf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The queue follows the order of the boxes: news window, consent, voice assistant and,
        // with the manual installed, the manual. A different order would give an answer to the
        // wrong box.
        RispondiNotizie();
        AccettaPrivacy(Messaggi);
        // The start hook's first loading of the voice settings asks whether to switch the assistant on; "No"
        // opens nothing more.
        Rispondi(Messaggi, vcl::IDNO);
        if (manuale)
            Rispondi(Messaggi, vcl::IDNO);
        const Osservato primo = Avvia();
        EXPECT_TRUE(primo.Finestra);
        EXPECT_TRUE(primo.Visibile);
        EXPECT_EQ(primo.Titolo, "Condavero");
        // The stamp must be exactly fourteen digits; the anchors reject anything before or after
        // them. An empty setting fails as well.
        EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(QString::fromStdString(Impostazione("Setup"))).hasMatch())
            << Impostazione("Setup");
        // On SQLite the program has to compose this string itself; on PostgreSQL the test wrote it
        // beforehand and the start must leave it as it was.
        EXPECT_EQ(Impostazione("SQL-Server"), stringaAttesa);
        EXPECT_EQ(Impostazione("privacy"), "6");
        EXPECT_FALSE(Impostazione("FirstRun").empty());
        // Opens the archive by its own connection, so the number is read from what was really
        // stored and not from the program's memory.
        EXPECT_EQ(NumeroArchivio(stringaAttesa), schema::kNumeroProgramma);
        RigheDiBase(stringaAttesa);
        // Three messages come from the consent and one from the voice question, which makes 4; the
        // manual adds a fifth. The assertion is fatal because the lines below index 3 and 4.
        ASSERT_EQ(Messaggi.size(), manuale ? 5u : 4u);
        EXPECT_EQ(Messaggi[3].rfind("Attivo l'assistente vocale?", 0), 0u) << Messaggi[3];
        if (manuale) {
            EXPECT_EQ(Messaggi[4], "Apro il manuale \"Lezioni di Condavero\"?");
        }
        EXPECT_EQ(sqlEngine, nullptr);
        EXPECT_EQ(damCondavero, nullptr);

        // Emptied so that whatever the second start says or runs stands alone in the vectors.
        Messaggi.clear();
        Passi.clear();
        // Kept to prove that a second start does not write a new stamp.
        const std::string stampo = Impostazione("Setup");
        // The start window shows at every start; its consent is not asked again.
        RispondiNotizie();
        const Osservato secondo = Avvia();
        EXPECT_TRUE(secondo.Visibile);
        EXPECT_EQ(secondo.Titolo, "Condavero");
        EXPECT_TRUE(Messaggi.empty());
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(Passi.empty()) << Passi.front();
        EXPECT_EQ(Impostazione("Setup"), stampo);
    }

    // The rows of the archive's query, fields joined by "|".
    static std::vector<std::string> Righe(const std::string& stringa, const std::string& sql)
    {
        // A connection apart from the program's, which has ended by now; the engine only borrows
        // it, so it is declared first and destroyed last.
        db::TADOConnection connessione(stringa);
        connessione.Open();
        const std::unique_ptr<clsEngineADO> motore = NewEngineADO(stringa);
        motore->SetConnection(&connessione);
        std::vector<std::string> righe;
        std::unique_ptr<db::TDataSet> dati(motore->OpenQuery(sql, true));
        // A query that gives no dataset yields an empty list, which then differs from the expected
        // rows instead of crashing.
        for (; dati != nullptr && !dati->Eof(); dati->Next()) {
            std::string riga;
            // Trimming keeps padding out of the comparison. A row with the fields "Box" and
            // "Altro" becomes "Box|Altro"; the bar is left out before field 0.
            for (int i = 0; i < dati->FieldCount(); ++i)
                riga += (i == 0 ? "" : "|") + clsString(dati->Fields(i)->AsString().c_str()).Trim().ToStdString();
            righe.push_back(riga);
        }
        // The dataset goes before the engine loses its connection. Left to the end of the scope,
        // it would be destroyed after the line below.
        dati.reset();
        motore->SetConnection(nullptr);
        return righe;
    }

    // A new archive holds what an administrator needs to begin: unit kinds in their groups, supplier kinds with
    // their withholding and tax code, document and payment kinds.
    static void RigheDiBase(const std::string& stringa)
    {
        // The left join keeps a unit kind whose group is missing, so it shows up as a wrong row.
        // The order by identifier makes the list comparable position by position.
        EXPECT_EQ(Righe(stringa, "select TipoUnita.Descrizione,z_GruppiTipologie.Nome from TipoUnita left join "
                                 "z_GruppiTipologie on TipoUnita.idGruppoTipologie=z_GruppiTipologie.idGruppoTipologie "
                                 "order by TipoUnita.idTipologia"),
                  (std::vector<std::string>{"Appartamento|Abitazioni/Uffici", "Ufficio|Abitazioni/Uffici",
                                            "Negozio|Negozi", "Box|Box", "Posto auto|Box", "Cantina|Altro",
                                            "Soffitta|Altro", "Magazzino|Altro"}));
        // The filter leaves out the supplier kinds without withholding, so only these three rows
        // are fixed by the test and other kinds may be added freely.
        EXPECT_EQ(Righe(stringa, "select Tipo,PercRitenuta,CodiceTributo,Limite from TipoFornitori where "
                                 "PercRitenuta<>0 order by idTipoFornitore"),
                  (std::vector<std::string>{"Imprese individuali (ritenuta 4% IRPEF)|4|1019|500",
                                            "Imprese societarie (ritenuta 4% IRES)|4|1020|500",
                                            "Professionisti (ritenuta 20%)|20|1040|0"}));
        // The list must hold this single row: a second kind marked as a bank would fail the check.
        EXPECT_EQ(Righe(stringa, "select Tipo from TipoFornitori where Banca=1"), std::vector<std::string>{"Banche"});
        EXPECT_EQ(Righe(stringa, "select Nome from z_TipiDocumento order by idTipoDocumento"),
                  (std::vector<std::string>{"Fattura", "Nota di credito", "Parcella", "Ricevuta", "Bolletta",
                                            "Scontrino"}));
        EXPECT_EQ(Righe(stringa, "select Nome from z_TipiPagamento order by idTipoPagamento"),
                  (std::vector<std::string>{"Bonifico", "Contanti", "Assegno", "Bollettino postale", "MAV",
                                            "Addebito diretto (SDD)", "Carta di pagamento"}));
    }

    // LeggiNumeroArchivio takes no engine, so the global one is lent to it for the call. Use this
    // only while the program is not running, because it overwrites sqlEngine and leaves it null.
    static long long NumeroArchivio(const std::string& stringa)
    {
        db::TADOConnection connessione(stringa);
        connessione.Open();
        const std::unique_ptr<clsEngineADO> motore = NewEngineADO(stringa);
        motore->SetConnection(&connessione);
        sqlEngine = motore.get();
        const long long numero = schema::LeggiNumeroArchivio();
        // Cleared before motore is destroyed at the end of the scope; otherwise the global would
        // point to a dead engine.
        sqlEngine = nullptr;
        return numero;
    }

    std::string config_;
    std::string data_;
    // Ends in a slash, so file names are appended directly; config_ and data_ get a slash added
    // where they are used.
    std::string cartellaProgramma_;
    // The status function in force before the wrapper, which passes the texts on to it.
    std::function<void(const std::string&)> statoPrecedente_;
    std::vector<std::string> Messaggi;
    std::vector<std::string> Configurazioni;
    // Status texts in order of arrival; an empty list after a start means that no update step was
    // reported.
    std::vector<std::string> Passi;
};

// Covers the default way in: nothing is configured, so the program must choose SQLite and its own
// data folder.
TEST_F(AvvioProgrammaTest, AFreshHomeGetsItsSettingsFoldersAndArchiveAndTheNextStartAsksNothing)
{
    // Nothing on the terminal: the program's traces and Qt's messages go to its log.
    EXPECT_EQ(Terminale([this] {
                  // Runs both starts inside the capture and then sends a Qt warning, which must
                  // reach the log although the program has already ended.
                  PrimoESecondoAvvio("Provider=SQLite;Data Source=" + Archivi() + "/condavero.db", true);
                  qWarning("avviso dopo l'avvio");
              }),
              "");
    QFile log(QString::fromStdString(data_ + "/Vorn/Condavero/Priv/Logs/Condavero.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("# Qt: avviso dopo l'avvio\n"));
    // The folders are checked by type as well as by name, since isDir is false for a plain file.
    for (const char* cartella : {"Archivi", "Net", "Priv", "Priv/Logs", "Backup", "Archivi/Flussi"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(data_ + "/Vorn/Condavero/" + cartella)).isDir()) << cartella;
    EXPECT_EQ(Impostazione("Logs"), data_ + "/Vorn/Condavero/Priv/Logs");
    // The program finished its settings without calling the set-up tool in either start.
    EXPECT_TRUE(Configurazioni.empty());
    // The archive was made whole under its name: nothing half-made is left beside it.
    const QStringList accanto = QDir(QString::fromStdString(Archivi())).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so a leftover with a dotted name would break the equality.
    // Folders such as Flussi are not in the list.
    EXPECT_EQ(accanto, QStringList{"condavero.db"});
}

// The same two starts against a server database that exists but holds no tables. The connection
// string is stored beforehand, so the program has no default to choose.
TEST_F(AvvioProgrammaTest, AnEmptyPostgreSQLDatabaseGetsTheArchiveAtTheFirstStart)
{
    const std::string pg = Ambiente("CONDAVERO_PG");
    if (pg.empty())
        GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
    // The process number gives concurrent runs separate databases. The name has lower-case
    // letters, digits and underscores, so it needs no quoting in SQL.
    const std::string nome = "condavero_avvio_" + std::to_string(getpid());
    std::string stringa;
    // Copies the string pair by pair and changes the database name alone. With process 4711,
    // "Initial Catalog=prova" becomes "Initial Catalog=condavero_avvio_4711", while server and
    // user stay the same.
    for (const auto& [chiave, valore] : db::SplitConnectionString(pg))
        stringa += (stringa.empty() ? "" : ";") + chiave + "=" + (chiave == "Initial Catalog" ? nome : valore);
    {
        // Connects to the configured database, because the new one does not exist yet. The drop
        // clears what an interrupted run with the same process number may have left.
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop database if exists " + nome);
        admin.Execute("create database " + nome);
    }
    {
        // Extensions belong to a single database, so this one needs its own citext before the
        // program creates the archive.
        db::TADOConnection nuova(stringa);
        nuova.Open();
        nuova.Execute("create extension citext");
    }
    EXPECT_TRUE(Gestione.WriteSetting(clsString("SQL-Server"), clsString(stringa.c_str())));
    EXPECT_EQ(Terminale([&] { PrimoESecondoAvvio(stringa, false); }), "");
    db::TADOConnection admin(pg);
    admin.Open();
    // PostgreSQL refuses to drop a database while sessions are connected to it, so the program and
    // the checks must have closed theirs by now.
    admin.Execute("drop database " + nome);
}

TEST_F(AvvioProgrammaTest, AnUnwritableSettingsFolderStopsTheFirstStartNamingItAndWritesNoStamp)
{
    // A file where the settings folder should be: nobody can write there, not even the administrator.
    QFile blocco(QString::fromStdString(config_ + "/Vorn"));
    // Opening for writing creates the file. It works because SetUp has made config_ and removed
    // anything named Vorn.
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    // The single answer matches the single message expected: the start must stop before the news
    // window and the consent.
    Rispondi(Messaggi, 1);
    const Osservato visto = Avvia();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find(config_ + "/Vorn"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Impostazione("Setup"), "");
    // The timer found no running message loop to look at, so the default of false is still there.
    EXPECT_FALSE(visto.Finestra);
    EXPECT_EQ(sqlEngine, nullptr);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Archivi() + "/condavero.db")));
    // Removed so that the settings folder can be created again by whatever runs next.
    QFile::remove(QString::fromStdString(config_ + "/Vorn"));
}

// Having the tool at hand must not change the first start: the program completes its settings and
// does not call it.
TEST_F(AvvioProgrammaTest, WithTheSetUpToolBesideTheProgramTheFirstStartStillCompletesItsSettingsItself)
{
    QFile strumento(QString::fromStdString(cartellaProgramma_ + "Quarnevolo"));
    ASSERT_TRUE(strumento.open(QIODevice::WriteOnly));
    strumento.write("#!/bin/sh\n");
    strumento.close();
    // The owner's execute permission makes the file a runnable tool, so its mere lack of
    // permission cannot explain why it was not called.
    strumento.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RispondiNotizie();
    AccettaPrivacy(Messaggi);
    // Answers the voice question. No manual was put in the program folder, so no further answer is
    // queued.
    Rispondi(Messaggi, vcl::IDNO);
    const Osservato visto = Avvia();
    EXPECT_TRUE(Configurazioni.empty());
    EXPECT_TRUE(visto.Visibile);
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(QString::fromStdString(Impostazione("Setup"))).hasMatch());
    const std::string stringa = "Provider=SQLite;Data Source=" + Archivi() + "/condavero.db";
    EXPECT_EQ(Impostazione("SQL-Server"), stringa);
    EXPECT_EQ(NumeroArchivio(stringa), schema::kNumeroProgramma);
}

// A folder of the program that cannot be made (a file stands where the net folder's parent should be) is said at
// the start, before anything else; the start goes on.
TEST_F(AvvioProgrammaTest, AProgramFolderThatCannotBeMadeIsSaidAtTheStart)
{
    // SetUp creates the settings folder but not this one, and the blocking file needs it.
    QDir().mkpath(QString::fromStdString(data_));
    QFile blocco(QString::fromStdString(data_ + "/blocco"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    // The parent of this path is a plain file, so the folder cannot be created whatever the user's
    // permissions.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Net"), clsString((data_ + "/blocco/Net").c_str())));
    // Queued first because the warning comes before the news window.
    Rispondi(Messaggi, vcl::IDOK);
    RispondiNotizie();
    AccettaPrivacy(Messaggi);
    Rispondi(Messaggi, vcl::IDNO);
    const Osservato visto = Avvia();
    // Fatal, since the next line reads the first message.
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi[0], "Non posso creare o riservare le cartelle del programma (archivi, dati privati, log): "
                           "verifica la configurazione degli archivi.");
    EXPECT_TRUE(visto.Visibile);
    QFile::remove(QString::fromStdString(data_ + "/blocco"));
}

// Refused at the first start: the notices once (however often the start window is activated again after a box),
// then the program says it closes and ends; nothing of the start runs.
TEST_F(AvvioProgrammaTest, ARefusedConsentEndsTheProgramAfterOneRound)
{
    // Replaces the usual news answer with one that activates the window again and again, to show
    // that this does not ask for consent a second time.
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB");
            // While open, the window comes back to the front after every box over it.
            for (int volta = 0; volta < 3 && call.Window != nullptr && call.Window->isVisible(); ++volta)
                support::Activate(call.Window);
            return 1;
        },
        "notizie");
    // One refusal, then two boxes to acknowledge. A repeated round would need more answers and
    // make more than three messages.
    Rispondi(Messaggi, vcl::IDNO);
    Rispondi(Messaggi, vcl::IDOK);
    Rispondi(Messaggi, vcl::IDOK);
    Avvia();
    ASSERT_EQ(Messaggi.size(), 3u);
    EXPECT_EQ(Messaggi[0].rfind("Informativa privacy", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Messaggi[1].rfind("Se non accetti non puoi utilizzare il programma e devi chiuderlo.", 0), 0u)
        << Messaggi[1];
    EXPECT_EQ(Messaggi[2], "Ora Condavero si chiuder\u00e0 automaticamente e dovrai eventualmente riaprirlo.");
    EXPECT_EQ(Impostazione("privacy"), "0");
    // Still empty, so the loading of the voice settings was not reached.
    EXPECT_EQ(Impostazione("VoceAttiva"), "");
    EXPECT_FALSE(Gestione.PrivacyAccepted);
}

}  // namespace
}  // namespace shell::test
