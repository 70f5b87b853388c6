// The main form: the application choice, the completion at show, the save and the start of the application, the
// connections page.
#include "Prove.h"

#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngine.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "engine/VornBase/Traccia.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fstream>
#include <iterator>
#include <string>

namespace setuptool::test {
namespace {

using vornbase::clsString;

// With both programs installed and nothing on the command line, Condavero is chosen over Brivano.
TEST_F(QuarnevoloTest, InstalledProgramsChooseTheApplication)
{
    Programma("Condavero");
    Programma("Brivano");
    TfrmMainQuarnevolo& form = Apri();
    ASSERT_NE(form.Applicazione(), nullptr);
    EXPECT_EQ(form.Applicazione()->Name, clsString("Condavero"));
    EXPECT_EQ(form.panNav->Caption(),
              QStringLiteral("Configurazione di Condavero - computer: ") +
                  QString::fromStdString(condavero::NomeComputer()));
    EXPECT_EQ(form.txtNomeConnessione->Text(), QStringLiteral("condavero"));
    support::Grab(&form, QStringLiteral("setuptool_quarnevolo"));
}

// The key is in capitals and the name in small letters, so both are matched without regard to
// case, and Name gives the proper spelling. No program is installed here: the command line is
// enough.
TEST_F(QuarnevoloTest, ApplicationNamedOnTheCommandLine)
{
    TfrmMainQuarnevolo& form = Apri({"APP:brivano"});
    ASSERT_NE(form.Applicazione(), nullptr);
    EXPECT_EQ(form.Applicazione()->Name, clsString("Brivano"));
    EXPECT_TRUE(FileImpostazioni("Brivano"));
}

TEST_F(QuarnevoloTest, HoldsAnUnconnectedEngineClient)
{
    TfrmMainQuarnevolo& form = Apri({"APP:brivano"});
    ASSERT_NE(form.VornTcpClient1, nullptr);
    EXPECT_EQ(form.VornTcpClient1->Name, "VornTcpClient1");
    EXPECT_FALSE(form.VornTcpClient1->Connected());
}

TEST_F(QuarnevoloTest, UnknownApplicationWritesNothing)
{
    Programma("Condavero");
    // Queued before Apri, because the message appears while the form is being opened.
    Rispondi(vcl::IDOK);
    TfrmMainQuarnevolo& form = Apri({"app:Xyz"});
    EXPECT_EQ(form.Applicazione(), nullptr);
    EXPECT_EQ(testi_, QStringList{QStringLiteral("Applicazione non riconosciuta!")});
    // Lets pending events run first, so that a showing or closing still in the queue has happened
    // before the form is checked.
    support::ProcessEvents();
    EXPECT_FALSE(form.isVisible());
    // The installed Condavero must not serve as a fallback for a name that is not recognised.
    EXPECT_FALSE(FileImpostazioni("Condavero"));
    EXPECT_FALSE(FileImpostazioni("Xyz"));
}

// Opening the form is enough to fill in the folders, create them and stamp the settings: nothing
// is clicked and no program starts.
TEST_F(QuarnevoloTest, FirstOpeningCompletesAndStampsBeforeAnyClick)
{
    Programma("Condavero");
    TfrmMainQuarnevolo& form = Apri();
    const std::string base = data_ + "/Vorn/Condavero/";
    EXPECT_EQ(Impostazione("Archivi"), base + "Archivi");
    EXPECT_EQ(Impostazione("Priv"), base + "Priv");
    EXPECT_EQ(Impostazione("Logs"), base + "Priv/Logs");
    EXPECT_EQ(Impostazione("Net"), base + "Net");
    EXPECT_EQ(Impostazione("Backup"), base + "Backup");
    // "Archivi/Flussi" is a subfolder of the archives and is made along with them.
    for (const char* cartella : {"Archivi", "Priv/Logs", "Net", "Backup", "Archivi/Flussi"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(base + cartella)).isDir()) << cartella;
    const std::string setup = Impostazione("Setup");
    // The stamp is 14 characters, digits only. The same length tells a completed set-up in the
    // other tests.
    EXPECT_EQ(setup.size(), 14u);
    EXPECT_EQ(setup.find_first_not_of("0123456789"), std::string::npos);
    // The engine must be able to load the settings that the form has just completed.
    EXPECT_TRUE(sqlEngine->LoadSettings());
    EXPECT_EQ(form.txtArchivi->Text(), QString::fromStdString(base + "Archivi"));
    EXPECT_TRUE(Avvii(0).empty());
}

// The tool's traces and Qt's messages wait from its start, then go to "Quarnevolo.log" in the folder `Logs`, after
// what they held: nothing reaches the terminal.
TEST_F(QuarnevoloTest, TheToolsTracesGoToItsLogNotToTheTerminal)
{
    Programma("Condavero");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // As the tool's start installs them.
    vornbase::TracciaTrattieni();
    // Qt takes a plain function pointer here, so the lambda can capture nothing. The tag "Qt"
    // tells its messages from the tool's own in the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& testo) {
        vornbase::TracciaErrore("Qt", testo.toStdString());
    });
    // Written while the log folder is not yet known, so this trace has to be held until Apri
    // settles it.
    vornbase::TracciaErrore("Quarnevolo", "prima del log");
    Apri();
    qWarning("avviso dopo il log");
    // A null handler gives Qt back its default one, so the following tests do not go on writing
    // through this lambda.
    qInstallMessageHandler(nullptr);
    // Ends both captures and joins them, so a single comparison covers the two streams.
    const std::string terminale =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminale, "");
    std::ifstream file(data_ + "/Vorn/Condavero/Priv/Logs/Quarnevolo.log");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t prima = log.find("# Quarnevolo: prima del log\n");
    EXPECT_NE(prima, std::string::npos) << log;
    // The search starts where the first trace was found, which proves the order. If that trace is
    // missing, prima is npos and this check fails too.
    EXPECT_NE(log.find("# Qt: avviso dopo il log\n", prima), std::string::npos) << log;
}

TEST_F(QuarnevoloTest, SaveWritesEverythingAndStartsAfterYes)
{
    Programma("Condavero");
    TfrmMainQuarnevolo& form = Apri();
    const QString archivi = QString::fromStdString(data_ + "/altrove/Archivi");
    form.txtArchivi->SetText(archivi);
    form.ckCopyBackup->SetChecked(true);
    form.txtOraBackup->SetText(QStringLiteral("13:00"));
    form.memStringaConnessione->SetText(QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"));
    // The two entries are stored in one setting, name=string pairs separated by a tab:
    // "A=cs1\tB=cs2".
    form.Connessioni.AddEntry(clsString("A"), clsString("cs1"));
    form.Connessioni.AddEntry(clsString("B"), clsString("cs2"));
    // The one question comes after the save and asks whether to open the application; yes starts
    // it.
    Rispondi(vcl::IDYES);
    form.cmdOk->Click();
    EXPECT_EQ(testi_, QStringList{QStringLiteral("Apro Condavero?")});
    EXPECT_EQ(Impostazione("Connections"), "A=cs1\tB=cs2");
    EXPECT_EQ(Impostazione("CopiaBackup"), "1");
    EXPECT_EQ(Impostazione("OraBackup"), "13:00");
    EXPECT_EQ(Impostazione("Archivi"), archivi.toStdString());
    // This folder was not typed in: it is derived from the new archive folder and must follow it.
    EXPECT_EQ(Impostazione("Fascicoli"), archivi.toStdString() + "/Fascicoli");
    EXPECT_EQ(Impostazione("SQL-Server"), "Provider=SQLite;Data Source=/tmp/x.db");
    EXPECT_TRUE(QFileInfo(archivi + QStringLiteral("/Moduli")).isDir());
    EXPECT_EQ(Avvii(1), std::vector<std::string>{"Condavero "});
    EXPECT_FALSE(form.isVisible());
}

// "No" refuses only the start: the settings, the stamp included, are written all the same and the
// form closes.
TEST_F(QuarnevoloTest, NoSavesWithoutStarting)
{
    Programma("Condavero");
    TfrmMainQuarnevolo& form = Apri();
    form.ckCopyBackup->SetChecked(false);
    form.txtCodiceOperatore->SetText(QStringLiteral("OP7"));
    Rispondi(vcl::IDNO);
    form.cmdSalva->Click();
    EXPECT_EQ(Impostazione("CopiaBackup"), "0");
    EXPECT_EQ(Impostazione("CodiceOperatore"), "OP7");
    EXPECT_EQ(Impostazione("Setup").size(), 14u);
    EXPECT_FALSE(form.isVisible());
    // A program started by mistake needs time to leave its record; checked at once, the empty list
    // would prove nothing.
    QTest::qWait(300);
    EXPECT_TRUE(Avvii(0).empty());
}

// The installed program is CondaveroSuperUser: its settings are those of the application
// Condavero, but the program started is the one found. No answer is queued, because no question
// may appear.
TEST_F(QuarnevoloTest, OkClickSavesAndStartsWithoutQuestion)
{
    Programma("CondaveroSuperUser");
    TfrmMainQuarnevolo& form = Apri({"okclick"});
    EXPECT_EQ(form.Applicazione()->Name, clsString("Condavero"));
    // The automatic OK comes through the event loop, so the test has to let it run.
    QTest::qWait(400);
    EXPECT_EQ(Avvii(1), std::vector<std::string>{"CondaveroSuperUser "});
    EXPECT_TRUE(form.OkAutomatico);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QuarnevoloTest, UnwritableSettingsAreNamedAndNothingStarts)
{
    Programma("Condavero");
    TfrmMainQuarnevolo& form = Apri();
    // A folder in place of the settings file: no write can replace it, whoever runs the test.
    const QString cartella = QString::fromStdString(config_ + "/Vorn");
    const QString file = cartella + QStringLiteral("/Condavero.ini");
    // Opening the form has already written the file; it must go before a folder can take its name.
    ASSERT_TRUE(QFile::remove(file));
    // The inner folder keeps the outer one from being empty, so a simple removal cannot clear the
    // way either.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/bloccato")));
    Rispondi(vcl::IDOK);
    form.cmdOk->Click();
    ASSERT_EQ(testi_.size(), 1);
    // The message names the first setting that could not be written and the folder of the settings
    // file.
    EXPECT_TRUE(testi_.front().startsWith(QStringLiteral("Non posso salvare l'impostazione Archivi nella cartella ") +
                                          cartella))
        << testi_.front().toStdString();
    // The form stays open after the failure, so what was typed is not lost.
    EXPECT_TRUE(form.isVisible());
    QTest::qWait(300);
    EXPECT_TRUE(Avvii(0).empty());
    QDir(file).removeRecursively();
}

TEST_F(QuarnevoloTest, FolderThatCannotBeMadeIsNamed)
{
    Programma("Condavero");
    TfrmMainQuarnevolo& form = Apri();
    // A path below an ordinary file can never become a folder, whatever the user's rights, so the
    // failure is certain on any machine.
    const std::string file = data_ + "/un_file";
    std::ofstream(file) << "x";
    form.txtNet->SetText(QString::fromStdString(file + "/Net"));
    Rispondi(vcl::IDOK);
    form.cmdOk->Click();
    ASSERT_EQ(testi_.size(), 1);
    EXPECT_TRUE(testi_.front().contains(QString::fromStdString(file + "/Net"))) << testi_.front().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Avvii(0).empty());
    QFile::remove(QString::fromStdString(file));
}

// The network layout moves `Archivi` and `Net` to the server, NAS1 giving
// /mnt/NAS1/Brivano/Archivi, and leaves `Priv` where it was. The local layout brings both back
// under the data folder.
TEST_F(QuarnevoloTest, LocalAndNetworkLayouts)
{
    TfrmMainQuarnevolo& form = Apri({"app:Brivano"});
    // Two boxes follow the click: first the confirmation, then the server's name.
    Rispondi(vcl::IDYES);
    support::Answer([](vcl::TModalCall& chiamata) {
        EXPECT_EQ(chiamata.Caption, QStringLiteral("Nome del Server"));
        chiamata.Value = QStringLiteral("NAS1");
        return vcl::IDOK;
    });
    const QString priv = form.txtPriv->Text();
    form.cmdImpostaInRete->Click();
    EXPECT_EQ(form.txtArchivi->Text(), QStringLiteral("/mnt/NAS1/Brivano/Archivi"));
    EXPECT_EQ(form.txtNet->Text(), QStringLiteral("/mnt/NAS1/Brivano/Net"));
    EXPECT_EQ(form.txtPriv->Text(), priv);
    Rispondi(vcl::IDYES);
    form.cmdImpostaInLocale->Click();
    EXPECT_EQ(form.txtArchivi->Text(), QString::fromStdString(data_ + "/Vorn/Brivano/Archivi"));
    EXPECT_EQ(form.txtNet->Text(), QString::fromStdString(data_ + "/Vorn/Brivano/Net"));
}

TEST_F(QuarnevoloTest, ConnectionTemplateAndList)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    // Queues one answer for each box, in order: server, port, database, user. "<predefinito>"
    // cancels its box, which keeps the value proposed; an empty text is instead a real answer.
    const auto risposte = [](std::vector<QString> valori) {
        for (const QString& valore : valori)
            support::Answer([valore](vcl::TModalCall& chiamata) {
                EXPECT_EQ(chiamata.Caption, QStringLiteral("Setup"));
                if (valore == QStringLiteral("<predefinito>"))
                    return vcl::IDCANCEL;
                chiamata.Value = valore;
                return vcl::IDOK;
            });
    };
    form.memStringaConnessione->SetText(QStringLiteral("prima"));
    // An empty server name gives up the template and leaves the string already there.
    risposte({QString(), QStringLiteral("<predefinito>"), QStringLiteral("<predefinito>"),
              QStringLiteral("<predefinito>")});
    form.cmdConnection->Click();
    EXPECT_EQ(form.memStringaConnessione->Text(), QStringLiteral("prima")) << "server vuoto";
    // Only the server is given, so the rest comes from the proposals: port 5432, database and user
    // condavero.
    risposte({QStringLiteral("db1"), QStringLiteral("<predefinito>"), QStringLiteral("<predefinito>"),
              QStringLiteral("<predefinito>")});
    form.cmdConnection->Click();
    EXPECT_EQ(form.memStringaConnessione->Text(),
              QStringLiteral("Provider=PostgreSQL;Data Source=db1;Port=5432;Initial Catalog=condavero;User "
                             "ID=condavero;"));
    // A ';' in the database name would end that value and slip a Password key into the string. The
    // answer is refused with a message and the earlier database name stays.
    risposte({QStringLiteral("db1"), QStringLiteral("5432"), QStringLiteral("x;Password=y"),
              QStringLiteral("<predefinito>")});
    Rispondi(vcl::IDOK);
    form.cmdConnection->Click();
    EXPECT_EQ(testi_.size(), 1) << "risposta con ';' rifiutata";
    EXPECT_TRUE(form.memStringaConnessione->Text().contains(QStringLiteral("Catalog=condavero;")));

    // Adding does not look for duplicates: two additions under "uno" give two entries, cs1 and
    // cs2.
    form.txtNomeConnessione->SetText(QStringLiteral("uno"));
    form.memStringaConnessione->SetText(QStringLiteral("cs1"));
    form.cmdAggiungiConnessione->Click();
    form.memStringaConnessione->SetText(QStringLiteral("cs2"));
    form.cmdAggiungiConnessione->Click();
    form.memStringaConnessione->SetText(QStringLiteral("cs3"));
    // Updating changes the first entry with that name: cs1 becomes cs3, the second "uno" keeps
    // cs2.
    form.cmdAggiornaConnessione->Click();
    EXPECT_EQ(form.lstConnessioni->Items(), (QStringList{QStringLiteral("uno: cs3"), QStringLiteral("uno: cs2")}));
    form.txtNomeConnessione->SetText(QStringLiteral("tre"));
    // No entry is called "tre", so the update adds one at the end, with the cs3 still in the box.
    form.cmdAggiornaConnessione->Click();
    // Index 1 is "uno: cs2". Deleting by position and not by name leaves the other "uno" in place.
    form.lstConnessioni->SetItemIndex(1);
    Rispondi(vcl::IDYES);
    form.cmdEliminaConnessione->Click();
    EXPECT_EQ(form.lstConnessioni->Items(), (QStringList{QStringLiteral("uno: cs3"), QStringLiteral("tre: cs3")}));
    form.lstConnessioni->SetItemIndex(0);
    // The handler is called directly, after the index is set; it copies the entry's name and
    // string back into the boxes.
    form.lstConnessioniClick();
    EXPECT_EQ(form.txtNomeConnessione->Text(), QStringLiteral("uno"));
    EXPECT_EQ(form.memStringaConnessione->Text(), QStringLiteral("cs3"));
}

TEST_F(QuarnevoloTest, LoginIsStoredScrambled)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    support::Answer([](vcl::TModalCall& chiamata) {
        auto* dialogo = qobject_cast<vcl::TForm*>(chiamata.Window);
        // The edits and the button are found by object name; a rename in the dialog makes
        // findChild return null here.
        dialogo->findChild<vcl::TEdit*>(QStringLiteral("txtText1"))->SetText(QStringLiteral("mario"));
        dialogo->findChild<vcl::TEdit*>(QStringLiteral("txtText2"))->SetText(QStringLiteral("segreta"));
        dialogo->findChild<vcl::TButton*>(QStringLiteral("cmdOk"))->Click();
        return vcl::mrOk;
    });
    form.cmdPasswordClick();
    const std::string salvato = Impostazione("SQL-User");
    // The setting must not show the password in clear; the checks below then prove that it can be
    // read back.
    EXPECT_EQ(salvato.find("segreta"), std::string::npos);
    vornbase::clsStrings righe;
    ASSERT_TRUE(form.Applicazione()->UnscrambleToLines(clsString::FromStdString(salvato), righe));
    // Three lines come back: one with the key "date", then the user, then the password.
    ASSERT_EQ(righe.Count(), 3);
    EXPECT_EQ(righe.GetKeyAt(0, clsString()), clsString("date"));
    EXPECT_EQ(righe.GetValueAt(1), clsString("mario"));
    EXPECT_EQ(righe.GetValueAt(2), clsString("segreta"));
}

TEST_F(QuarnevoloTest, ConnectionTest)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    // A missing SQLite file is reported and not created.
    const std::string mancante = data_ + "/mancante.db";
    form.memStringaConnessione->SetText(QString::fromStdString("Provider=SQLite;Data Source=" + mancante));
    Rispondi(vcl::IDOK);
    form.cmdVerificaConnessione->Click();
    ASSERT_EQ(testi_.size(), 1);
    // The exact error text is left open; what matters is that the missing file is not reported as
    // connected.
    EXPECT_NE(testi_.back(), QStringLiteral("Connessione effettuata."));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(mancante)));
    const std::string postgres = StringaPostgres();
    // The skip comes after the SQLite half, which has been checked even without a server.
    if (postgres.empty())
        GTEST_SKIP() << "CONDAVERO_PG non impostata";
    form.memStringaConnessione->SetText(QString::fromStdString(postgres));
    Rispondi(vcl::IDOK);
    form.cmdVerificaConnessione->Click();
    EXPECT_EQ(testi_.back(), QStringLiteral("Connessione effettuata."));
    std::string sbagliata = postgres;
    // 14 is the length of "condavero_test". The PostgreSQL string must contain that name:
    // otherwise find gives npos and replace throws.
    sbagliata.replace(sbagliata.find("condavero_test"), 14, "non_esiste_qui");
    form.memStringaConnessione->SetText(QString::fromStdString(sbagliata));
    Rispondi(vcl::IDOK);
    form.cmdVerificaConnessione->Click();
    // The server's own reason must reach the user, with the name of the database that does not
    // exist.
    EXPECT_TRUE(testi_.back().contains(QStringLiteral("\"non_esiste_qui\" does not exist")))
        << testi_.back().toStdString();
    EXPECT_FALSE(testi_.back().startsWith(QStringLiteral("Connessione al database")));
    // The same text also stays in the form's memo after the message is closed.
    EXPECT_EQ(form.mem->Text(), testi_.back());
}

}  // namespace
}  // namespace setuptool::test
