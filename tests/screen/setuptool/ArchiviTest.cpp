// Backup and restore of the archive on both databases, and the search of old archives.
#include "Prove.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <unistd.h>

namespace setuptool::test {
namespace {

using vornbase::clsString;

// Reads table t back as one comma-separated line: rows 1, 2 and 3 give "1,2,3", an empty table
// gives "". The order by keeps the comparison independent of how the database stores the rows.
std::string Righe(const std::string& stringa)
{
    // A new connection at each call, so a read after a restore does not go through one opened on
    // the replaced archive.
    db::TADOConnection connessione(stringa);
    connessione.Open();
    const db::ResultSet righe = connessione.Query("select x from t order by x");
    std::string testo;
    for (std::size_t i = 0; i < righe.RowCount(); ++i)
        testo += (testo.empty() ? "" : ",") + righe.Cells[i].ToString();
    return testo;
}

// Changes the database behind the form's back: the tests use it to make the archive differ from
// the package just written.
void Esegui(const std::string& stringa, const std::string& sql)
{
    db::TADOConnection connessione(stringa);
    connessione.Open();
    connessione.Execute(sql);
}

// Answers the password box with the text (a cancel when null).
void Password(const char* testo)
{
    // Queued before the click that opens the box. The lambda keeps the pointer and not a copy of
    // the text, so the text must live until the box is shown; the callers pass literals.
    support::Answer([testo](vcl::TModalCall& chiamata) {
        EXPECT_EQ(chiamata.Caption, QStringLiteral("Password?"));
        if (testo == nullptr)
            return vcl::IDCANCEL;
        chiamata.Value = QString::fromLatin1(testo);
        return vcl::IDOK;
    });
}

// Runs the same tests on both databases. SetUp leaves a new archive with the rows 1 and 2, the
// tests open the form on it, and the rows are read back past the form to judge the result.
class Ripristino : public QuarnevoloTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        QuarnevoloTest::SetUp();
        // The process number keeps runs at the same time on different databases. TearDown needs
        // the same name to drop the PostgreSQL one.
        nome_ = "quarnevolo_copia_" + std::to_string(getpid());
        if (GetParam() == "PostgreSQL") {
            // An empty string means there is no server to test on. The skip leaves SetUp before
            // the tables are made and the test body does not run, but TearDown still does.
            stringa_ = NuovoDatabasePostgres(nome_);
            if (stringa_.empty())
                GTEST_SKIP() << "CONDAVERO_PG non impostata";
        } else {
            // The folder must exist before the database file is made in it; mkpath also succeeds
            // when it is already there.
            QDir().mkpath(QString::fromStdString(data_));
            stringa_ = NuovoSqlite(data_ + "/" + nome_ + ".db");
        }
        // A restore takes only an archive of the program: one with its table of versions.
        Esegui(stringa_, "create table Versioni (Numero int)");
        // The rows 1 and 2 are the state the backup takes, so "1,2" after a restore means the
        // package's content is back.
        Esegui(stringa_, "create table t (x int)");
        Esegui(stringa_, "insert into t values (1)");
        Esegui(stringa_, "insert into t values (2)");
    }
    void TearDown() override
    {
        QuarnevoloTest::TearDown();
        if (GetParam() == "PostgreSQL")
            EliminaDatabasePostgres(nome_);
    }

    // Chooses the file in the open dialog. The restore shows this dialog first, so this answer is
    // queued before the one to the confirmation.
    void Pacchetto(const QString& file)
    {
        support::Answer([file](vcl::TModalCall& chiamata) {
            EXPECT_EQ(chiamata.Kind, QStringLiteral("OpenDialog"));
            chiamata.Value = file;
            return vcl::IDOK;
        });
    }
    // Opens the form, then points the application's "SQL-Server" setting at the test database; the
    // setting can be written only once the form has its application. It uses EXPECT because
    // gtest's ASSERT needs a function returning void.
    TfrmMainQuarnevolo& ApriSuArchivio()
    {
        TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
        EXPECT_TRUE(form.Applicazione()->WriteSetting(clsString("SQL-Server"), clsString::FromStdString(stringa_)));
        return form;
    }

    std::string nome_;
    std::string stringa_;
};

// The rows tell the story: 1,2 are packed, 3 is added, a refused restore leaves 1,2,3, an accepted
// one gives 1,2, and restoring the copy saved on the way gives 1,2,3 again.
TEST_P(Ripristino, BackupThenRestoreGivesTheSameRows)
{
    TfrmMainQuarnevolo& form = ApriSuArchivio();
    // Cancelling the password does not stop the backup: it makes a package without one, and the
    // restores below are asked for none.
    Password(nullptr);
    Rispondi(vcl::IDOK);
    form.cmdBackup->Click();
    // The folder opened at the end is how the test finds the package. The assert stops here on an
    // empty list, since front() needs an element.
    ASSERT_EQ(aperture_.Aperti.size(), 1) << testi_.join(QStringLiteral(" | ")).toStdString();
    const QDir cartella(aperture_.Aperti.front());
    const QStringList pacchetti = cartella.entryList({QStringLiteral("*.dat")}, QDir::Files);
    ASSERT_EQ(pacchetti.size(), 1);
    const QString pacchetto = cartella.filePath(pacchetti.front());
    EXPECT_EQ(testi_, QStringList{QString::fromUtf8("Backup completato.\n\nIl file di backup è ") + pacchetto});
    EXPECT_TRUE(cartella.entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty()) << "no plain copy beside it";
    Esegui(stringa_, "insert into t values (3)");

    // Asked first: a "no" leaves the archive as it is.
    testi_.clear();
    Pacchetto(pacchetto);
    Rispondi(vcl::IDNO);
    form.cmdRipristinoArchivi->Click();
    ASSERT_EQ(testi_.size(), 1);
    EXPECT_TRUE(testi_[0].startsWith(QStringLiteral("Vuoi veramente ripristinare l'archivio"))) << testi_[0].toStdString();
    EXPECT_EQ(Righe(stringa_), "1,2,3");

    // The messages pile up, so the list is emptied before each step: then index 0 is the question
    // and index 1 the outcome.
    testi_.clear();
    Pacchetto(pacchetto);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK);
    form.cmdRipristinoArchivi->Click();
    ASSERT_EQ(testi_.size(), 2) << testi_.join(QStringLiteral(" | ")).toStdString();
    // Used twice: as the expected start of the message and, through its length, to cut out the
    // path of the saved copy that follows it.
    const QString detto = QStringLiteral("Ripristino completato dal backup ") + pacchetto +
                          QString::fromUtf8(".\n\nL'archivio sostituito è stato salvato in ");
    ASSERT_TRUE(testi_[1].startsWith(detto)) << testi_[1].toStdString();
    EXPECT_EQ(Righe(stringa_), "1,2");
    // The copy of the archive replaced holds the row written after the backup.
    const QString copia = testi_[1].mid(detto.size());
    ASSERT_TRUE(QFileInfo::exists(copia)) << copia.toStdString();
    // The saved copy goes through the same restore as a backup, which proves it is a complete
    // package.
    testi_.clear();
    Pacchetto(copia);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK);
    form.cmdRipristinoArchivi->Click();
    EXPECT_EQ(Righe(stringa_), "1,2,3");
}

TEST_P(Ripristino, APasswordPackageAsksItsPasswordAndSaysWhatStoppedIt)
{
    TfrmMainQuarnevolo& form = ApriSuArchivio();
    Password("Segreta");
    Rispondi(vcl::IDOK);
    form.cmdBackup->Click();
    ASSERT_EQ(aperture_.Aperti.size(), 1);
    const QDir cartella(aperture_.Aperti.front());
    const QString pacchetto = cartella.filePath(cartella.entryList({QStringLiteral("*.dat")}, QDir::Files).front());
    // With row 3 added, an untouched archive (1,2,3) can be told from a restored one (1,2).
    Esegui(stringa_, "insert into t values (3)");

    // A null Password stands for cancelling the box.
    struct Caso {
        const char* Password;
        const char* Messaggio;
    };
    for (const Caso& caso : {Caso{"sbagliata", "La password non è quella del backup: l'archivio non è stato toccato."},
                             Caso{nullptr, "Ripristino annullato: l'archivio non è stato toccato."}}) {
        testi_.clear();
        Pacchetto(pacchetto);
        // In a restore the password is asked after the confirmation, in a backup before anything
        // else; the answers are queued in that order.
        Rispondi(vcl::IDYES);
        Password(caso.Password);
        Rispondi(vcl::IDOK);
        form.cmdRipristinoArchivi->Click();
        ASSERT_EQ(testi_.size(), 2);
        EXPECT_EQ(testi_[1], QString::fromUtf8(caso.Messaggio));
        EXPECT_EQ(Righe(stringa_), "1,2,3");
    }

    // The password as typed, without Shift; the backup wrote it in capitals.
    form.ShiftPremuto = [] { return false; };
    testi_.clear();
    Pacchetto(pacchetto);
    Rispondi(vcl::IDYES);
    Password("segreta");
    Rispondi(vcl::IDOK);
    form.cmdRipristinoArchivi->Click();
    ASSERT_EQ(testi_.size(), 2);
    EXPECT_TRUE(testi_[1].startsWith(QStringLiteral("Ripristino completato dal backup "))) << testi_[1].toStdString();
    EXPECT_EQ(Righe(stringa_), "1,2");
}

// The value is compared as text in SetUp: "PostgreSQL" takes the server, any other value a SQLite
// file.
INSTANTIATE_TEST_SUITE_P(Database, Ripristino, ::testing::Values("SQLite", "PostgreSQL"));

TEST_F(QuarnevoloTest, FailedBackupIsSaid)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    // Names a file that does not exist. SQLite by default creates a missing file on opening, so
    // the last check makes sure the failed backup left no empty archive behind.
    EXPECT_TRUE(form.Applicazione()->WriteSetting(clsString("SQL-Server"),
                                                  clsString::FromStdString("Provider=SQLite;Data Source=" + data_ + "/manca.db")));
    Password(nullptr);
    Rispondi(vcl::IDOK);
    form.cmdBackup->Click();
    EXPECT_EQ(testi_, QStringList{QStringLiteral("Non posso eseguire il backup!")});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data_ + "/manca.db")));
}

TEST_F(QuarnevoloTest, SearchPacksEachOldArchiveUnderThePrivateFolder)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    const std::string radice = data_ + "/vecchi";
    QDir(QString::fromStdString(radice)).removeRecursively();
    // Four folders, one of them nested, but "/niente" has no Condomini.db: an index alone makes no
    // package, hence three packages below.
    for (const char* cartella : {"/uno", "/due/sotto", "/tre", "/niente"}) {
        const std::string percorso = radice + cartella;
        QDir().mkpath(QString::fromStdString(percorso));
        if (std::string(cartella) != "/niente")
            std::ofstream(percorso + "/Condomini.db") << "tabella";
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the search reads it.
        std::ofstream(percorso + "/Persone.px") << "indice";
        std::ofstream(percorso + "/leggimi.txt") << "testo";
    }
    support::Answer([&](vcl::TModalCall& chiamata) {
        EXPECT_EQ(chiamata.Caption, QStringLiteral("Dove devo cercare gli archivi?"));
        chiamata.Value = QString::fromStdString(radice);
        return vcl::IDOK;
    });
    Rispondi(vcl::IDOK);
    form.cmdCercaArchivi->Click();
    EXPECT_EQ(testi_,
              QStringList{QString::fromUtf8(
                  "Ho finito. Ora aprirò la cartella nella quale si trovano gli archivi compressi.")});
    ASSERT_EQ(aperture_.Aperti.size(), 1);
    const QDir uscita(aperture_.Aperti.front());
    // absolutePath() is the output folder itself and path() its parent, so the packages lie in a
    // folder directly under `Priv`.
    EXPECT_EQ(QFileInfo(uscita.absolutePath()).path(), QString::fromStdString(Impostazione("Priv")));
    const QStringList pacchetti = uscita.entryList({QStringLiteral("Archivi_*.dat")}, QDir::Files);
    ASSERT_EQ(pacchetti.size(), 3);
    EXPECT_EQ(form.memLog->toPlainText().split(u'\n').size(), 3);
    EXPECT_FALSE(form.isVisible());
    // The first package holds the tables of its folder and not the text beside them.
    const std::string estratti = data_ + "/estratti";
    QDir(QString::fromStdString(estratti)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(estratti)));
    vornbase::clsCStrings nomi;
    for (const QString& pacchetto : pacchetti)
        vornbase::clsPackage::Unpack(condavero::FromQtString(uscita.filePath(pacchetto)),
                                     clsString::FromStdString(estratti), clsString(), &nomi);
    QStringList tutti;
    for (int i = 0; i < nomi.Count(); ++i)
        tutti.push_back(QString::fromStdString(nomi.GetValue(i).ToStdString()));
    // The names are joined before searching, so the check holds whatever path stands before the
    // file name.
    EXPECT_FALSE(tutti.join(u' ').contains(QStringLiteral("leggimi.txt"))) << tutti.join(u' ').toStdString();
    EXPECT_TRUE(tutti.join(u' ').contains(QStringLiteral("Condomini.db")));
    QDir(QString::fromStdString(radice)).removeRecursively();
    QDir(QString::fromStdString(estratti)).removeRecursively();
}

// The remote assistance takes the application's own path. Without the program and without a site to download it
// from, it says so at once, before asking any consent (it used to ask the consent first).
TEST_F(QuarnevoloTest, RemoteAssistanceWithNothingToStartSaysSoBeforeTheConsent)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    // A single answer is queued for the one message expected; a consent box would show as a second
    // text.
    Rispondi(vcl::IDOK);
    form.cmdAssistenzaRemota->Click();
    ASSERT_EQ(testi_.size(), 1);
    EXPECT_EQ(testi_[0], QStringLiteral("Software di Assistenza non disponibile."));
    EXPECT_TRUE(aperture_.Aperti.isEmpty());
}

}  // namespace
}  // namespace setuptool::test
