// The main window's archive, support, data-repair and maintenance commands, run from the window's actions with
// every question, picker, input box and file dialog answered through the modal seam.
#include "ManutenzioneFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Comandi.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/app/shell/FormWEB.h"
#include "engine/routines/EliminaCondominio.h"
#include "engine/routines/EliminaGestione.h"
#include "engine/routines/EliminaTabella.h"
#include "engine/routines/Manutenzione.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/Attesa.h"
#include "tests/support/GuiTest.h"
#include "tests/support/LimiteFile.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace manutenzione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;
namespace fs = std::filesystem;

// The condominiums' names an exported archive holds, sorted.
std::vector<std::string> CondominiEsportati(const QString& file)
{
    // An archive that does not load gives the single entry "illeggibile", which matches none of
    // the expected lists, so the failure shows up in the comparison.
    ferrolo::clsArchivio archivio;
    if (archivio.LoadArchiveFile(condavero::FromQtString(file)) != 1)
        return {"illeggibile"};
    const int righe = archivio.SqlQuery(clsString("select Nome from Condomini"), false, clsString());
    std::vector<std::string> nomi;
    // A negative handle skips the loop and leaves the list empty.
    for (archivio.SqlFirst(righe); righe >= 0 && !archivio.SqlEof(righe); archivio.SqlNext(righe))
        nomi.push_back(archivio.SqlGetTextFieldByName(righe, clsString("Nome"), 0).ToUtf8().ToStdString());
    archivio.SqlClose(righe);
    // The query has no order of its own, so the names are sorted here. In byte order a leading
    // space comes before letters, which is why " Zona Alta..." stands before "Secondo" in the
    // expected list.
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

// Reads the bytes as they are, without newline translation. A file that cannot be opened gives an
// empty string.
std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the main window's commands against a started archive. A test queues answers with Risposta
// and Scegli in the order the command will ask, calls EseguiComando, and then compares Domande,
// Titoli and FormAperte with what the user would have seen.
class ComandiTest : public ManutenzioneTest {
protected:
    void TearDown() override
    {
        if (principale_ != nullptr) {
            // The application lets go of the window before it is deleted, so it is not left
            // pointing at a freed form.
            vcl::Application()->SetMainForm(nullptr);
            // The main window frees the global engine with itself; the fixture owns it.
            sqlEngine = nullptr;
            delete principale_;
            // Put back before the base TearDown runs, so that sqlEngine again names the engine the
            // fixture still owns.
            sqlEngine = Engine.get();
        }
        // Rights and the closing flag are global. Left set, they would change what the next test
        // is allowed to do or make it look as if the program were closing.
        Gestione.Rights.Clear();
        bChiusuraInCorso = false;
        ManutenzioneTest::TearDown();
    }

    // Frees the main window, as the end of a test does, so that another one can be made.
    void ChiudiPrincipale()
    {
        vcl::Application()->SetMainForm(nullptr);
        sqlEngine = nullptr;
        delete principale_;
        // Cleared so that TearDown does not delete the same window a second time.
        principale_ = nullptr;
        sqlEngine = Engine.get();
        bChiusuraInCorso = false;
    }

    // The main window over the started archive; the fake forms given record their opening.
    TfrmMain* Principale(std::initializer_list<const char*> forms = {})
    {
        // The factory notes the name and returns null, so a command that opens one of these forms
        // leaves a trace but no window. The names must be string literals or live as long, since
        // only the pointer is captured.
        for (const char* nome : forms)
            RegistraForm(clsString(nome), [this, nome]() -> vcl::TForm* {
                FormAperte.push_back(nome);
                return nullptr;
            });
        principale_ = new TfrmMain();
        principale_->AfterConstruction();
        // Read at the moment a command asks, so a test may change Shift after the window has been
        // made.
        principale_->ShiftSinistro = [this] { return Shift; };
        // The fixture keeps one window at a time: a test that needs another must call
        // ChiudiPrincipale first, or the pointer to the earlier one is lost.
        vcl::Application()->SetMainForm(principale_);
        return principale_;
    }

    // Answers the next box or message; its text (a message form's label when it has one) goes into Domande.
    void Risposta(int risultato)
    {
        // The answer is queued, not given at once: the lambda runs when the command shows its box.
        // Each call serves one box, so a test needs as many calls as the command has questions and
        // messages.
        support::Answer(
            [this, risultato](vcl::TModalCall& call) {
                QString testo = call.Text;
                // A message shown by a form carries its text in lblMessaggio, which then takes the
                // place of the call's own text.
                if (call.Window != nullptr)
                    if (auto* etichetta = call.Window->findChild<QLabel*>(QStringLiteral("lblMessaggio")))
                        testo = etichetta->text();
                Domande.push_back(testo.toStdString());
                return risultato;
            },
            QStringLiteral("messaggio"));
    }

    // Answers the next picker: the rows of those ids ticked (one chosen) and confirmed; its caption is kept.
    void Scegli(std::vector<int> ids)
    {
        // The ids are matched against the listed rows, so their order in the argument does not
        // matter, and an id that is not listed is passed over without a failure.
        support::Answer(
            [this, ids](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
                if (form == nullptr) {
                    // Another window in place of the picker fails the test and is cancelled, so
                    // the command can return and not wait for an answer.
                    ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                Titoli.push_back(call.Caption.toStdString());
                for (int riga = 0; riga < form->Elencate(); ++riga)
                    if (std::find(ids.begin(), ids.end(), form->IdElencata(riga)) != ids.end()) {
                        // A multiple picker collects ticks, while in a single one a later match
                        // replaces an earlier one. Pass one id when a single choice is expected.
                        if (form->bMultipla)
                            form->Spunta(riga, true);
                        else
                            form->Seleziona(riga);
                    }
                // The real confirm button is pressed, so the form's own confirmation runs and
                // decides the result that is returned.
                support::Click(form->cmdTlbConferma);
                return form->ModalResult();
            },
            QStringLiteral("scelta"));
    }

    // Flattens a result into one comparable string: commas between fields, a semicolon after each
    // row. Two rows of one field with 71 and 72 give "71;72;". No rows, or no dataset, give an
    // empty string.
    std::string Righe(const std::string& sql)
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        std::string testo;
        for (; righe != nullptr && !righe->Eof(); righe->Next()) {
            for (int i = 0; i < righe->FieldCount(); ++i)
                testo += (i > 0 ? "," : "") + righe->Fields(i)->AsString();
            testo += ";";
        }
        return testo;
    }

    // Stands in for the left shift key, through the function given to the window in Principale.
    bool Shift = false;
    // Names of the registered forms in the order the commands opened them.
    std::vector<std::string> FormAperte;
    // Captions of the pickers answered by Scegli, oldest first.
    std::vector<std::string> Titoli;

private:
    // Owned by the fixture: deleted by ChiudiPrincipale or by TearDown, with sqlEngine set to null
    // around the deletion.
    TfrmMain* principale_ = nullptr;
};

// -- archive and support commands ------------------------------------------------------------------------------

TEST_P(ComandiTest, TheExportProposesTheNameInCapitalsAsksUnderShiftAndAlwaysOpensTheCondominiumList)
{
    // Every character at the edges of the letters and digits kept.
    Archivio({"update Condomini set Nome=' Zona Alta, 109 (scala z/9:@[`{)' where idCondominio=1"});
    // The name holds / : @ [ ` and {, the ASCII neighbours of the digit and letter ranges, so a
    // range test that is off by one would let one of them into the proposed file name.
    TfrmMain* finestra = Principale({"frmCondomini"});
    QTemporaryDir cartella;
    struct Caso {
        const char* Comando;
        bool Shift;
        bool Annulla;
        const char* Proposto;
        std::vector<std::string> Domande;
        std::vector<std::string> Condomini;
    };
    // The leading space is dropped and every other character outside letters and digits becomes
    // one underscore: ", " gives two, and the six characters after the 9 give six. Under shift two
    // more questions come first, and a cancelled dialog shows no message at all.
    const Caso casi[] = {
        {"actEsporta", false, false, "ZONA_ALTA__109__SCALA_Z_9______", {"Esportazione terminata."},
         {" Zona Alta, 109 (scala z/9:@[`{)"}},
        {"actEsportaTutti", false, false, "Condomini.qfa", {"Esportazione terminata."},
         {" Zona Alta, 109 (scala z/9:@[`{)", "Secondo"}},
        {"actEsporta", true, false, "ZONA_ALTA__109__SCALA_Z_9______",
         {"Codifico il file in UTF8?\n\n(rispondere 'No' se non si \u00e8 sicuri)", "Salvo un archivio vuoto?",
          "Esportazione terminata."},
         {" Zona Alta, 109 (scala z/9:@[`{)"}},
        {"actEsporta", false, true, "ZONA_ALTA__109__SCALA_Z_9______", {}, {}},
    };
    int n = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Comando + std::string(caso.Shift ? " shift" : "") + (caso.Annulla ? " annullato" : ""));
        Domande.clear();
        FormAperte.clear();
        Shift = caso.Shift;
        // Numbered by case, so that the files of the first and third case can be compared after
        // the loop.
        const QString file = cartella.filePath(QStringLiteral("esporta%1.qfa").arg(++n));
        std::string proposto;
        support::Answer(
            [&](vcl::TModalCall& call) {
                // The proposed name must be read before Value is replaced by the test's own path.
                proposto = call.Value.toStdString();
                EXPECT_EQ(call.Caption.toStdString(), "Esporta condominio (per la codifica UTF-8 tieni premuto Maiusc sinistro)");
                if (caso.Annulla)
                    return call.Cancel;
                call.Value = file;
                return static_cast<int>(vcl::IDOK);
            },
            QStringLiteral("file"));
        // Every box but the last is a question and gets No; the last is the closing message and
        // gets OK. A cancelled case queues nothing.
        for (std::size_t i = 0; i < caso.Domande.size(); ++i)
            Risposta(i + 1 < caso.Domande.size() ? vcl::IDNO : vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando(caso.Comando));
        EXPECT_EQ(proposto, caso.Proposto);
        EXPECT_EQ(Domande, caso.Domande);
        EXPECT_EQ(QFile::exists(file), !caso.Annulla);
        if (!caso.Annulla)
            EXPECT_EQ(CondominiEsportati(file), caso.Condomini);
        // Expected in the cancelled case as well: the condominium list opens whatever became of
        // the export.
        EXPECT_EQ(FormAperte, std::vector<std::string>{"frmCondomini"});
    }
    // The one written with both questions answered No holds what the plain one holds (but its time stamp).
    const qint64 semplice = QFileInfo(cartella.filePath(QStringLiteral("esporta1.qfa"))).size();
    // A missing file also has size 0, so without this check two failed exports would pass as
    // equal.
    EXPECT_GT(semplice, 0);
    EXPECT_LE(std::abs(QFileInfo(cartella.filePath(QStringLiteral("esporta3.qfa"))).size() - semplice), 8);
}

// A name given without its extension takes it; a file that cannot be written is said to be not done.
TEST_P(ComandiTest, AnExportNamedWithoutItsExtensionTakesItAndOneThatCannotBeWrittenSaysSo)
{
    Archivio();
    TfrmMain* finestra = Principale({"frmCondomini"});
    QTemporaryDir cartella;
    struct Caso {
        QString Dato;
        QString Scritto;
        std::vector<std::string> Domande;
    };
    // The first name gains .qfa. The second lies in a folder that does not exist, so nothing can
    // be written, and an empty Scritto means there is no file to look at.
    const Caso casi[] = {
        {cartella.filePath(QStringLiteral("senza")), cartella.filePath(QStringLiteral("senza.qfa")),
         {"Esportazione terminata."}},
        {cartella.filePath(QStringLiteral("manca/dentro.qfa")), QString(), {"Operazione non effettuata!"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Dato.toStdString());
        Domande.clear();
        FormAperte.clear();
        support::Answer(
            [&](vcl::TModalCall& call) {
                call.Value = caso.Dato;
                return static_cast<int>(vcl::IDOK);
            },
            QStringLiteral("file"));
        Risposta(vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando("actEsporta"));
        EXPECT_EQ(Domande, caso.Domande);
        EXPECT_EQ(FormAperte, std::vector<std::string>{"frmCondomini"});
        if (!caso.Scritto.isEmpty()) {
            EXPECT_GT(QFileInfo(caso.Scritto).size(), 0);
        }
    }
    // One that fails over a file leaves that file whole, with nothing beside it.
    const QString vecchio = cartella.filePath(QStringLiteral("vecchio.qfa"));
    {
        // The inner block closes the file, and so puts its 17 bytes on disk, before the export is
        // pointed at it.
        QFile prima(vecchio);
        ASSERT_TRUE(prima.open(QIODevice::WriteOnly));
        ASSERT_EQ(prima.write("archivio di prima"), 17);
    }
    Domande.clear();
    support::Answer(
        [&](vcl::TModalCall& call) {
            call.Value = vecchio;
            return static_cast<int>(vcl::IDOK);
        },
        QStringLiteral("file"));
    Risposta(vcl::IDOK);
    {
        // With files held to 64 bytes the export fails while it is writing, not when it opens its
        // target. The limit object is confined to this block, so the checks that follow lie
        // outside its lifetime.
        const support::FileSizeLimit pieno(64);
        ASSERT_TRUE(pieno.Set());
        EXPECT_TRUE(finestra->EseguiComando("actEsporta"));
    }
    EXPECT_EQ(Domande, std::vector<std::string>{"Operazione non effettuata!"});
    EXPECT_EQ(Content(vecchio.toStdString()), "archivio di prima");
    // Hidden entries are listed too, so a temporary file left by the failed export would be found.
    // The folder "manca" must not have been created either.
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("senza.qfa"), QStringLiteral("vecchio.qfa")}));
}

TEST_P(ComandiTest, DeletingEveryCondominiumNeedsTheRightAndStopsAtTheFirstNo)
{
    Archivio();
    TfrmMain* finestra = Principale();
    // Under shift the command aims at every condominium, not just the current one.
    Shift = true;
    // Writing on Condomini alone is not enough here: the refusal names the second right,
    // ManutenzioneArchivi, which is added further down.
    Gestione.Rights.AddEntry(clsString("Condomini"), clsString("W"));
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("EliminaCondominio"));
    EXPECT_EQ(Domande, std::vector<std::string>{"Non sei abilitato all'uso di \"ManutenzioneArchivi\""});
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);

    Domande.clear();
    Gestione.Rights.AddEntry(clsString("ManutenzioneArchivi"), clsString("RW"));
    Risposta(vcl::IDYES);
    // The No to the second of three confirmations ends the command, so no third question is
    // expected.
    Risposta(vcl::IDNO);
    EXPECT_TRUE(finestra->EseguiComando("EliminaCondominio"));
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[0], "VUOI ELIMINARE TUTTI I CONDOMINI???\n\nL'ELIMINAZIONE E' IRREVERSIBILE!\n\nrichiesta di "
                          "conferma 1 di 3");
    EXPECT_NE(Domande[1].find("richiesta di conferma 2 di 3"), std::string::npos);
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);

    // A writing right in small letters is a writing right; past the third yes each condominium is asked for.
    Domande.clear();
    // The rights start again from nothing. Otherwise the "RW" entry added above could hide a
    // failure to accept "rw".
    Gestione.Rights.Clear();
    Gestione.Rights.AddEntry(clsString("Condomini"), clsString("W"));
    Gestione.Rights.AddEntry(clsString("ManutenzioneArchivi"), clsString("rw"));
    // Six boxes in all: three general confirmations, one question for each of the two
    // condominiums, both answered No, and a closing message.
    for (int n = 0; n < 3; ++n)
        Risposta(vcl::IDYES);
    Risposta(vcl::IDNO);
    Risposta(vcl::IDNO);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("EliminaCondominio"));
    ASSERT_EQ(Domande.size(), 6u);
    EXPECT_NE(Domande[2].find("richiesta di conferma 3 di 3"), std::string::npos);
    EXPECT_EQ(Domande[3].rfind("Questa funzione CANCELLA COMPLETAMENTE IL CONDOMINIO Primo.", 0), 0u) << Domande[3];
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);
}

// Adds a real backup package to the command tests. The package is made first and person 99 is
// inserted afterwards, so that person tells which state the archive is in: present means
// untouched, absent means restored.
class RipristinoTest : public ComandiTest {
protected:
    void SetUp() override
    {
        ComandiTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before an archive is built.
        if (IsSkipped())
            return;
        Archivio();
        const clsString priv = clsString(cartella_.path().toUtf8().constData());
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), priv));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Backup"), priv));
        // The settings have just been written to the archive. The engine has to read them again
        // before the backup below, or it would not use the test's folder.
        Engine->LoadSettings();
        Pacchetto = Engine->BackupDatabase(clsString("Prova"), clsString(), nullptr, nullptr)
                        .ToStdString();
        // A fatal check, because every test of this class needs the package. The engine's last
        // error is printed to say why it was not made.
        ASSERT_FALSE(Pacchetto.empty()) << Engine->LastError();
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(99,1,'Dopo il backup',3)");
    }
    void TearDown() override
    {
        // Both settings are emptied before the base class tears the archive down, so that they no
        // longer name a folder that is removed together with the fixture.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString()));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Backup"), clsString()));
        ComandiTest::TearDown();
    }

    // Answers the next package dialog with this file and keeps what the dialog proposed. The
    // dialog adds nothing to Domande, so the counts in the tests cover message boxes only.
    void Pacchetto_(const std::string& file)
    {
        support::Answer(
            [this, file](vcl::TModalCall& call) {
                Proposto = call.Value.toStdString();
                call.Value = QString::fromStdString(file);
                return static_cast<int>(vcl::IDOK);
            },
            QStringLiteral("pacchetto"));
    }

    // Answers the password box with the text.
    void Password(const QString& testo)
    {
        support::Answer(
            [testo](vcl::TModalCall& call) {
                call.Value = testo;
                return static_cast<int>(vcl::IDOK);
            },
            QStringLiteral("password"));
    }

    // Path of the backup taken in SetUp, before person 99 was added.
    std::string Pacchetto;
    // The path and filter the package dialog showed before the test replaced them.
    std::string Proposto;
    // Serves as both private folder and backups' folder, and is deleted with the fixture after
    // TearDown.
    QTemporaryDir cartella_;
};

TEST_P(RipristinoTest, ACancelledRestoreKeepsTheConnectionAndAConfirmedOneBringsThePackageBackAndCloses)
{
    TfrmMain* finestra = Principale();
    Pacchetto_(Pacchetto);
    // The No must come before anything is touched: the connection stays open, the program does not
    // start closing and person 99 is still there.
    Risposta(vcl::IDNO);
    EXPECT_TRUE(finestra->EseguiComando("actRestore"));
    EXPECT_TRUE(Engine->GetConnection()->Connected());
    EXPECT_FALSE(bChiusuraInCorso);
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0], "Vuoi veramente ripristinare l'archivio, perdendo eventuali dati inseriti successivamente "
                          "alla creazione del file backup?\n\n" +
                              Pacchetto);

    // The file dialog starts in the backups' folder.
    EXPECT_EQ(Proposto, cartella_.path().toStdString() + "/*.dat");

    Domande.clear();
    Pacchetto_(Pacchetto);
    // A confirmed restore shows three boxes: the question, the message with both paths, and the
    // notice that the program will close.
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRestore"));
    EXPECT_TRUE(bChiusuraInCorso);
    ASSERT_EQ(Domande.size(), 3u);
    const std::string detto = "Ripristino completato dal backup " + Pacchetto +
                              ".\n\nL'archivio sostituito \u00e8 stato salvato in ";
    // Only the beginning can be compared, since the rest of the message is the path of the safety
    // copy, which the test cuts out and uses. The check is fatal because substr depends on it.
    ASSERT_EQ(Domande[1].rfind(detto, 0), 0u) << Domande[1];
    const std::string copia = Domande[1].substr(detto.size());
    EXPECT_EQ(fs::path(copia).parent_path(), fs::path(cartella_.path().toStdString()));
    EXPECT_NE(copia.find("prima_del_ripristino"), std::string::npos) << copia;
    EXPECT_EQ(Domande[2], "Ora Condavero si chiuder\u00e0 automaticamente e dovrai eventualmente riaprirlo.");
    // The restore leaves the connection closed, as the program is about to end, so it has to be
    // opened again before the archive can be read.
    Engine->GetConnection()->Open();
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 0);
    EXPECT_EQ(Int("select count(*) from Persone"), 3);
    // The copy kept holds the entry made after the backup.
    const std::string nome = Engine->GetDatabaseName();
    // The safety copy is restored in turn, which shows that it is a usable package and not merely
    // a file with the right name. An engine with no database name falls back to "condavero".
    ASSERT_TRUE(Engine->RestoreDatabase(clsString::FromStdString(copia),
                                        clsString::FromStdString(nome.empty() ? "condavero" : nome), clsString()));
    Engine->GetConnection()->Open();
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
}

// The archive replaced is kept first: when that copy cannot be made the restore does not run, and says so.
TEST_P(RipristinoTest, WithoutTheCopyOfTheArchiveReplacedTheRestoreDoesNotRun)
{
    // A plain file stands where a folder would be needed. The path "non-cartella/sotto" can
    // therefore not be created, and the safety copy has nowhere to go.
    const QString file = cartella_.filePath(QStringLiteral("non-cartella"));
    std::ofstream(file.toStdString()) << "un file";
    for (const char* chiave : {"Priv", "Backup"})
        EXPECT_TRUE(Gestione.WriteSetting(clsString(chiave), clsString((file + QStringLiteral("/sotto")).toUtf8().constData())));
    // Read again after the change, since the engine loaded the earlier folders in SetUp.
    Engine->LoadSettings();
    TfrmMain* finestra = Principale();
    Pacchetto_(Pacchetto);
    // The restore is confirmed, so the only thing that can stop it is the missing copy. One
    // message follows, and no notice of closing.
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRestore"));
    support::CheckModalAnswers();
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1], "Non posso salvare una copia dell'archivio attuale: il ripristino non \u00e8 stato eseguito.");
    EXPECT_FALSE(bChiusuraInCorso);
    EXPECT_TRUE(Engine->GetConnection()->Connected());
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
    // Without a backups' folder the file dialog starts among the private folder's copies.
    EXPECT_EQ(Proposto, (file + QStringLiteral("/sotto/Copie/*.dat")).toStdString());
}

TEST_P(RipristinoTest, ARefusedPackageSaysWhyAndLeavesTheArchiveAsItWas)
{
    // Three packages that must be refused for different reasons: one that was never a package, one
    // cut to half its bytes, and an intact one opened with the wrong password.
    const std::string rovinato = cartella_.filePath(QStringLiteral("rovinato.dat")).toStdString();
    std::ofstream(rovinato) << "non un pacchetto";
    const std::string intero = Content(Pacchetto);
    const std::string tagliato = cartella_.filePath(QStringLiteral("tagliato.dat")).toStdString();
    std::ofstream(tagliato, std::ios::binary) << intero.substr(0, intero.size() / 2);
    const std::string protetto = cartella_.filePath(QStringLiteral("protetto.dat")).toStdString();
    // The engine picks the name of the package. It is renamed so that the test knows the path to
    // hand to the dialog.
    fs::rename(Engine->BackupDatabase(clsString("Chiuso"), clsString("SEGRETA"), nullptr, nullptr)
                   .ToStdString(),
               protetto);
    // A null Password means that no password box is expected: the first two files are refused
    // before a password matters.
    struct Caso {
        std::string File;
        const char* Password;
        const char* Messaggio;
    };
    const Caso casi[] = {
        {rovinato, nullptr,
         "Il file scelto non \u00e8 un backup degli archivi di Condavero: l'archivio non \u00e8 stato toccato."},
        {tagliato, nullptr, "Il file di backup \u00e8 danneggiato: l'archivio non \u00e8 stato toccato."},
        {protetto, "sbagliata", "La password non \u00e8 quella del backup: l'archivio non \u00e8 stato toccato."},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.File);
        Domande.clear();
        // A refused restore still announces that the program will close, so each case gets a
        // window of its own, freed at the end of the round.
        TfrmMain* finestra = Principale();
        Pacchetto_(caso.File);
        Risposta(vcl::IDYES);
        if (caso.Password != nullptr)
            Password(QString::fromLatin1(caso.Password));
        // Two messages follow the question: the reason for the refusal and the notice of closing.
        Risposta(vcl::IDOK);
        Risposta(vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando("actRestore"));
        support::CheckModalAnswers();
        ASSERT_EQ(Domande.size(), 3u);
        EXPECT_EQ(Domande[1], caso.Messaggio);
        // The connection may have been closed along the way. It is opened only when needed, and
        // then person 99 shows that the archive was not replaced.
        if (!Engine->GetConnection()->Connected())
            Engine->GetConnection()->Open();
        EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
        ChiudiPrincipale();
    }
}

TEST_P(RipristinoTest, TheBackupWritesIntoTheBackupsFolderAndSaysWhere)
{
    TfrmMain* finestra = Principale();
    // Two boxes are closed with OK. The test reads the second, whose end is the path of the
    // package.
    Risposta(vcl::IDOK);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actBackup"));
    support::CheckModalAnswers();
    ASSERT_EQ(Domande.size(), 2u);
    const std::string detto = "Backup completato.\n\nIl file di backup \u00e8 ";
    ASSERT_EQ(Domande[1].rfind(detto, 0), 0u) << Domande[1];
    const std::string pacchetto = Domande[1].substr(detto.size());
    EXPECT_EQ(fs::path(pacchetto).parent_path(), fs::path(cartella_.path().toStdString()));
    EXPECT_TRUE(fs::is_regular_file(pacchetto));
    // Walks the subfolders as well: a .bak file anywhere below would mean that the unpackaged copy
    // of the archive had been left behind.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cartella_.path().toStdString()))
        EXPECT_NE(entry.path().extension(), ".bak") << "no plain copy of the archive: " << entry.path();
}

TEST_P(RipristinoTest, AProtectedPackageAsksItsPasswordAndRestoresWithIt)
{
    const std::string protetto = cartella_.filePath(QStringLiteral("protetto.dat")).toStdString();
    // Person 99 must be missing from the protected package, so the row is deleted before the
    // backup and inserted again after it. Its absence at the end then proves that the package was
    // restored.
    Exec("delete from Persone where idPersona=99");
    fs::rename(Engine->BackupDatabase(clsString("Chiuso"), clsString("SEGRETA"), nullptr, nullptr)
                   .ToStdString(),
               protetto);
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(99,1,'Dopo il backup',3)");
    TfrmMain* finestra = Principale();
    Pacchetto_(protetto);
    Risposta(vcl::IDYES);
    // Typed in small letters although the package was made with "SEGRETA": the case of the
    // password does not matter.
    Password(QStringLiteral("segreta"));
    Risposta(vcl::IDOK);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRestore"));
    support::CheckModalAnswers();
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[1].rfind("Ripristino completato dal backup " + protetto + ".", 0), 0u) << Domande[1];
    Engine->GetConnection()->Open();
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 0);
}

TEST_P(RipristinoTest, WithShiftTheRestoreScriptGoesToTheClipboardAndNothingIsRestored)
{
    TfrmMain* finestra = Principale();
    // Shift turns the restore into a script for the clipboard, and the message about a completed
    // restore is not shown.
    Shift = true;
    // A known text goes in first, so that the check below cannot pass on something already on the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    Pacchetto_(Pacchetto);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRestore"));
    // The script begins with an SQL comment line. Three characters are enough to tell it from
    // "prima".
    EXPECT_EQ(QGuiApplication::clipboard()->text().left(3), QStringLiteral("-- "));
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1], "Ora Condavero si chiuder\u00e0 automaticamente e dovrai eventualmente riaprirlo.");
    // Nothing is replaced, so no copy of the archive is made.
    QStringList copie;
    // Subfolders are searched too, because a safety copy need not lie directly in the backups'
    // folder.
    for (QDirIterator file(cartella_.path(), QDir::Files, QDirIterator::Subdirectories); file.hasNext();)
        if (const QString nome = file.next(); nome.contains(QStringLiteral("prima_del_ripristino")))
            copie << nome;
    EXPECT_EQ(copie, QStringList{});
    // Opened only if the command has closed it. Person 99 must still be there, since nothing was
    // restored.
    if (!Engine->GetConnection()->Connected())
        Engine->GetConnection()->Open();
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
}

TEST_P(RipristinoTest, TheComparisonRestoresIntoACopyThatItRemovesAndLeavesTheLiveArchiveAlone)
{
    TfrmMain* finestra = Principale();
    const auto leggi = [this] {
        std::ifstream in(ArchivioTest::File, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // With SQLite the whole database file can be compared byte by byte. PostgreSQL has no such
    // file, so the rows of Persone stand for the archive.
    const std::string prima = IsPostgres() ? Righe("select idPersona,Nominativo from Persone order by 1") : leggi();
    Pacchetto_(Pacchetto);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    // The copy's folder is made in a temporary folder of the test's own.
    QTemporaryDir temporanea;
    ASSERT_TRUE(temporanea.isValid());
    // Remembered separately, because qgetenv gives an empty value both for a variable that is not
    // set and for one that is set but empty.
    const bool conTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporanea.path()));
    EXPECT_TRUE(finestra->EseguiComando("actConfrontaArchivi"));
    // The environment belongs to the whole process, so it is put back right after the command and
    // before the first fatal check, which could leave the test early.
    if (conTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_NE(Domande[1].find("Persone: copia 2, archivio 3"), std::string::npos) << Domande[1];
    EXPECT_FALSE(bChiusuraInCorso);
    ASSERT_TRUE(Engine->GetConnection()->Connected());
    if (IsPostgres()) {
        EXPECT_EQ(Righe("select idPersona,Nominativo from Persone order by 1"), prima);
        // The PostgreSQL copy is a database of its own, named after the live one with "_confronto"
        // added. None may remain on the server.
        EXPECT_EQ(Int("select count(*) from pg_database where datname='" + Database + "_confronto'"), 0);
    } else {
        EXPECT_EQ(leggi(), prima);
        // For SQLite the copy is a file named confronto.db. It is looked for below the temporary
        // folder, at whatever depth it was made.
        QDirIterator copie(temporanea.path(), {QStringLiteral("confronto.db")}, QDir::Files,
                           QDirIterator::Subdirectories);
        EXPECT_FALSE(copie.hasNext()) << copie.next().toStdString();
    }
}

// A package that is no backup is compared with nothing: the comparison says why and the live archive stays.
TEST_P(RipristinoTest, AComparisonWithAPackageThatIsNoBackupSaysWhyAndComparesNothing)
{
    const std::string rovinato = cartella_.filePath(QStringLiteral("rovinato.dat")).toStdString();
    std::ofstream(rovinato) << "non un pacchetto";
    TfrmMain* finestra = Principale();
    Pacchetto_(rovinato);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actConfrontaArchivi"));
    // The question and the reason, and no third box: a comparison does not close the program, even
    // when the package is refused.
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1],
              "Il file scelto non \u00e8 un backup degli archivi di Condavero: l'archivio non \u00e8 stato toccato.");
    EXPECT_FALSE(bChiusuraInCorso);
    ASSERT_TRUE(Engine->GetConnection()->Connected());
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=99"), 1);
}

// A file that is no archive imports nothing: the import says why, the command that it was not done.
TEST_P(ComandiTest, AnImportOfAFileThatIsNoArchiveAddsNothingAndSaysSo)
{
    Archivio();
    TfrmMain* finestra = Principale({"frmCondomini"});
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("non_un_archivio.qfa"));
    std::ofstream(file.toStdString()) << "non un archivio";
    support::Answer(
        [&](vcl::TModalCall& call) {
            call.Value = file;
            return static_cast<int>(vcl::IDOK);
        },
        QStringLiteral("file"));
    // Two messages are queued: the first comes from the import and names the file, the second from
    // the command itself.
    Risposta(vcl::IDOK);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actImporta"));
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[0].rfind("Non riesco a importare l'archivio \"" + file.toStdString() + "\"", 0), 0u)
        << Domande[0];
    EXPECT_EQ(Domande[1], "Operazione non effettuata!");
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);
}

// The cleaning warns, asks, and says when it is done; a No runs nothing.
TEST_P(ComandiTest, TheCleaningWarnsAsksAndSaysItIsDone)
{
    Archivio();
    TfrmMain* finestra = Principale();
    const std::string avviso = "Attenzione: durante la pulizia archivi, tutte le altre eventuali postazioni di lavoro "
                               "devono uscire da Condavero!";
    // The No goes first, so that the final message can only belong to the second round. The Yes
    // round needs one more answer for it.
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si);
        Domande.clear();
        Risposta(vcl::IDOK);
        Risposta(si ? vcl::IDYES : vcl::IDNO);
        if (si)
            Risposta(vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando("actPulisciArchivi"));
        std::vector<std::string> attese{avviso, "Effettuo la pulizia degli archivi?"};
        if (si)
            attese.push_back("Pulizia archivi completata");
        EXPECT_EQ(Domande, attese);
    }
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);

    // A step the database refuses is told, with the file that holds what went wrong.
    Domande.clear();
    // With the table renamed, the statements that need Gruppi fail. It gets its name back right
    // after the command, so nothing later meets the missing table.
    Exec("alter table Gruppi rename to GruppiAltrove");
    Risposta(vcl::IDOK);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actPulisciArchivi"));
    Exec("alter table GruppiAltrove rename to Gruppi");
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[2].rfind("Pulizia archivi completata con errori: li trovi in ", 0), 0u) << Domande[2];
}

TEST_P(ComandiTest, TheIndexRebuildSendsNothingUnlessConfirmed)
{
    Archivio();
    TfrmMain* finestra = Principale();
    // The trace keeps the statements sent to the database, which is how the test sees that
    // refusing sent no REINDEX.
    Engine->SetTrace(true);
    // Closing the question must count as a No, so both answers are tried.
    for (const int risposta : {vcl::IDNO, vcl::IDCANCEL}) {
        Risposta(risposta);
        EXPECT_TRUE(finestra->EseguiComando("Rebuild"));
    }
    EXPECT_EQ(Engine->TraceLines().GetText(clsString("\n")).ToStdString().find("REINDEX"), std::string::npos);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("Rebuild"));
    // One question for each refusal, one for the confirmed run, and the closing message.
    ASSERT_EQ(Domande.size(), 4u);
    EXPECT_EQ(Domande[3], "Fatto!");
}

// -- data-repair commands -----------------------------------------------------------------------------------------

TEST_P(ComandiTest, MovingEntriesTakesTheDerivedOnesAndTheInvoicesAndRunsInChunksOrNotAtAll)
{
    Archivio();
    std::vector<int> scelti;
    for (int i = 0; i < 120; ++i)
        scelti.push_back(Movimento(10, "1", i + 1));
    // Linked to the first chosen entry through idMovimentoBase but not picked itself: it must
    // follow its base when that one moves.
    const int derivato = Movimento(10, "1", 500, 3, 1);
    Exec("update Movimenti set idMovimentoBase=" + std::to_string(scelti[0]) + " where idMovimento=" +
         std::to_string(derivato));
    // Neither picked nor linked to a chosen entry, so it must stay in management 3.
    const int escluso = Movimento(10, "1", 501);
    Exec("insert into FattureElettroniche(idGestione,idMovimento) values(3," + std::to_string(scelti[1]) + ")");
    TfrmMain* finestra = Principale();
    // Answers one whole run: the opening message, the source, the destination, the entries and the
    // confirmation, with one more message if an error is expected. Domande is emptied first, so
    // its index 1 is the confirmation.
    const auto sposta = [&](int da, int a, bool errore) {
        Domande.clear();
        Risposta(vcl::IDOK);
        Scegli({da});
        Scegli({a});
        Scegli(scelti);
        Risposta(vcl::IDYES);
        if (errore)
            Risposta(vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando("actSpostaMovimenti"));
    };
    // The same account as source and destination changes nothing.
    sposta(3, 3, false);
    // 120 chosen entries, the derived one and the excluded one: 122 in all.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3"), 122);
    // The question counts the 120 entries picked. The derived one comes along without being
    // counted.
    EXPECT_EQ(Domande[1], "Vuoi spostare 120 Movimenti\n\nda \"Ordinaria\"\n\na \"Ordinaria\"?");

    // A statement refused midway leaves everything where it was.
    if (IsPostgres()) {
        // The trigger refuses the update of the invoices, so the command fails after it has begun.
        // All 122 entries must still be in management 3, which shows that the whole move is undone
        // together.
        Exec("create function rifiuta() returns trigger language plpgsql as $$ begin raise exception 'rifiutato'; "
             "end $$");
        Exec("create trigger rifiuta before update on FattureElettroniche for each row execute function rifiuta()");
    } else {
        Engine->GetConnection()->Execute(
            "create trigger rifiuta before update on FattureElettroniche begin select raise(abort,'rifiutato'); end");
    }
    sposta(3, 4, true);
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3"), 122);
    EXPECT_NE(Domande.back().find("rifiutato"), std::string::npos) << Domande.back();
    // PostgreSQL wants the table name when a trigger is dropped; SQLite does not take it.
    Exec(IsPostgres() ? "drop trigger rifiuta on FattureElettroniche" : "drop trigger rifiuta");

    // Switched on only for the last run, so that the updates of the two earlier ones are not
    // counted.
    Engine->SetTrace(true);
    sposta(3, 4, false);
    // The 120 chosen entries plus the derived one.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4"), 121);
    EXPECT_EQ(Int("select idGestione from Movimenti where idMovimento=" + std::to_string(derivato)), 4);
    EXPECT_EQ(Int("select idGestione from Movimenti where idMovimento=" + std::to_string(escluso)), 3);
    EXPECT_EQ(Int("select idGestione from FattureElettroniche"), 4);
    const std::string traccia = Engine->TraceLines().GetText(clsString("\n")).ToStdString();
    std::size_t aggiornamenti = 0;
    // Counts the occurrences by starting each search one character after the last hit.
    for (std::size_t p = traccia.find("update Movimenti set idGestione"); p != std::string::npos;
         p = traccia.find("update Movimenti set idGestione", p + 1))
        ++aggiornamenti;
    // Three updates for 121 entries: neither one for each entry nor one for all of them.
    EXPECT_EQ(aggiornamenti, 3u);
    EXPECT_EQ(Titoli.back(), "Scegli il Movimento  da spostare (puoi selezionarne pi\u00f9 di uno).");
}

// Four entries differ in one respect each: a plain one, one dated June, one in management 4 and
// one with Tipo 0. Only the plain one meets every condition of the first period; a period without
// an end adds the June one.
TEST_P(ComandiTest, IgnoringMarksTheActualEntriesOfThePeriodAndACancelThenNoChangesNothing)
{
    Archivio();
    const int marzo = Movimento(10, "1", 1);
    const int giugno = Movimento(10, "1", 2);
    Exec("update Movimenti set Data='2025-06-10' where idMovimento=" + std::to_string(giugno));
    const int altra = Movimento(10, "1", 3, 4);
    const int preventivo = Movimento(10, "1", 4);
    Exec("update Movimenti set Tipo=0 where idMovimento=" + std::to_string(preventivo));
    TfrmMain* finestra = Principale();
    // Answers the next period dialog: null cancels it, otherwise the date becomes its end. The
    // lambda keeps the pointer, so the date must still exist when the command runs.
    const auto periodo = [](const db::TDateTime* al) {
        support::Answer(
            [al](vcl::TModalCall& call) {
                auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
                EXPECT_NE(form, nullptr) << call.Caption.toStdString();
                if (form == nullptr || al == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                // The period as the dialog gives it back with an empty "from".
                form->Dal = db::TDateTime{0};
                form->Al = *al;
                form->bConfermato = true;
                return static_cast<int>(vcl::mrOk);
            },
            QStringLiteral("periodo"));
    };
    // A cancelled period does not end the command, which still asks its question. The No to that
    // question is what keeps the entries unmarked.
    periodo(nullptr);
    Risposta(vcl::IDNO);
    EXPECT_TRUE(finestra->EseguiComando("actIgnoraMovimenti"));
    EXPECT_EQ(Int("select count(*) from Movimenti where bIgnora=1"), 0);

    db::DateParts fine;
    fine.Year = 2025;
    fine.Month = 3;
    fine.Day = 31;
    const db::TDateTime marzoFine = db::EncodeDateTime(fine);
    periodo(&marzoFine);
    Risposta(vcl::IDYES);
    EXPECT_TRUE(finestra->EseguiComando("actIgnoraMovimenti"));
    EXPECT_EQ(Righe("select idMovimento from Movimenti where bIgnora=1"), std::to_string(marzo) + ";");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=" + std::to_string(altra) + " and bIgnora=1"), 0);
    // Index 1, because the question refused in the first run is still at index 0.
    EXPECT_EQ(Domande[1], "Imposto come \"da ignorare\" i Movimenti Consuntivo di questa Gestione tra le date "
                          "indicate?");

    // A period without its end runs to the last day.
    const db::TDateTime senzaFine{0};
    // A zero end date stands for no end, so the entry of 10 June is marked along with the one
    // already marked.
    periodo(&senzaFine);
    Risposta(vcl::IDYES);
    EXPECT_TRUE(finestra->EseguiComando("actIgnoraMovimenti"));
    EXPECT_EQ(Righe("select idMovimento from Movimenti where bIgnora=1 order by idMovimento"),
              std::to_string(marzo) + ";" + std::to_string(giugno) + ";");
}

// Two changes of occupant name persons 70 and 72. Replacing 70 and 71 with 71 must move the first
// to 71 and leave the second, whose owner was not chosen, as it is.
TEST_P(ComandiTest, ReplacingPersonsSkipsTheNewOneAndAStopAtTheStartChangesNothing)
{
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(72,1,'Verdi',3)",
              "insert into Subentri(IdSubentro,IdUnita,IdProprietario,UniDal) values(1,80,70,'2020-01-01')",
              "insert into Subentri(IdSubentro,IdUnita,IdProprietario,UniDal) values(2,81,72,'2020-01-01')"});
    TfrmMain* finestra = Principale();
    // Stopped at the opening question: no picker is shown, only the message that nothing was
    // changed.
    Risposta(vcl::IDNO);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actSostituisciPersona"));
    EXPECT_EQ(Domande.back(), "Nessuna modifica effettuata!");

    Domande.clear();
    Risposta(vcl::IDYES);
    // Person 71 is both among those to replace and the one that remains, so it must be passed
    // over. Otherwise the deletion would remove the person the rows now point to.
    Scegli({70, 71});
    Scegli({71});
    Risposta(vcl::IDYES);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actSostituisciPersona"));
    EXPECT_EQ(Domande.back(), "Fatto!");
    EXPECT_EQ(Righe("select IdProprietario from Subentri order by IdSubentro"), "71;72;");
    // Person 70 has been deleted and 71 is left.
    EXPECT_EQ(Int("select count(*) from Persone where idPersona in(70,71)"), 1);
}

// Chapters 12 and 14 share the name Pulizie in order to show that a name is asked about once,
// however many chapters carry it. Chapter 15 is the one that remains.
TEST_P(ComandiTest, MergingChaptersAsksOncePerNameAndGroupsRefusedAtTheWarningOnlySayDone)
{
    Archivio({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
              "values(6,1,'Esercizio 2026','2026-01-01','2026-12-31')"});
    Exec("update Capitoli set Nome='Pulizie' where idCapitolo=12");
    Exec("insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(13,2,20,'Ascensore','U',-1,'I',6)");
    Exec("insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(14,2,20,'Pulizie','U',-1,'I',5)");
    Exec("insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(15,2,20,'Resta','U',-1,'I',7)");
    const int movimento = Movimento(12, "5", 1);
    TfrmMain* finestra = Principale({"frmCapitoli"});
    Scegli({10, 12, 14, 13});
    Scegli({15});
    // In order: replace Pulizie, delete Pulizie, replace Ascensore, delete Ascensore. The last
    // answer is No, so chapter 13 stays although its replacement was accepted.
    Risposta(vcl::IDYES);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDNO);
    EXPECT_TRUE(finestra->EseguiComando("actAccorpaCapitoli"));
    ASSERT_EQ(Domande.size(), 4u);
    EXPECT_EQ(Domande[0], "Sostituisco definitivamente il Capitolo:Pulizie\n\nConfermi?");
    EXPECT_EQ(Domande[1], "Sostituzione effettuata.\n\nCANCELLO il Capitolo:\n\nPulizie\n\nConfermi?");
    EXPECT_EQ(Domande[2], "Sostituisco definitivamente il Capitolo:Ascensore\n\nConfermi?");
    // One pair of answers removed 10, 12 and 14 together. Chapter 11 was not chosen, 13 was kept
    // by the No and 15 is the target.
    EXPECT_EQ(Righe("select idCapitolo from Capitoli where idCapitolo>=10 order by 1"), "11;13;15;");
    EXPECT_EQ(Int("select idCapitolo from Movimenti where idMovimento=" + std::to_string(movimento)), 15);
    EXPECT_EQ(FormAperte, std::vector<std::string>{"frmCapitoli"});

    Domande.clear();
    Risposta(vcl::IDYES);
    // The No at the warning stops the merge of the groups, yet the closing message still comes.
    Risposta(vcl::IDNO);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actAccorpaGruppi"));
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[2], "Ho finito!");

    // A merge the database refuses is told as not done.
    Domande.clear();
    // Without the table Gruppi the confirmed merge fails in the database. The name is restored
    // before the checks, so the archive is whole again whatever they find.
    Exec("alter table Gruppi rename to GruppiAltrove");
    Risposta(vcl::IDYES);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actAccorpaGruppi"));
    Exec("alter table GruppiAltrove rename to Gruppi");
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[2].rfind("Operazione non effettuata!", 0), 0u) << Domande[2];
}

// Tables 21 and 22 have the same name. The replacement is asked once for that name, while the
// deletion is asked for each table, so one can be deleted and the other kept.
TEST_P(ComandiTest, MergingTablesAsksTheDeletionAfterEveryReplacement)
{
    Archivio({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(21,2,'Scale','M',2)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(22,2,'Scale','M',3)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(23,2,'Resta','M',4)",
              "update Capitoli set idTabella=21 where idCapitolo=10",
              "update Capitoli set idTabella=22 where idCapitolo=11"});
    TfrmMain* finestra = Principale({"frmTabelle"});
    // The one that remains, chosen among those replaced too, is neither replaced nor deleted.
    Scegli({21, 22, 23});
    Scegli({23});
    // Yes to the replacement, Yes to deleting the first table, No to the second.
    Risposta(vcl::IDYES);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDNO);
    EXPECT_TRUE(finestra->EseguiComando("actAccorpaTabelle"));
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[0], "Sostituisco definitivamente la Tabella:\n\nScale\n\nConfermi?");
    EXPECT_EQ(Domande[1], "Sostituzione effettuata.\nCANCELLO la Tabella:\n\nScale\n\nConfermi?");
    EXPECT_EQ(Domande[2], Domande[1]);
    // Table 21 is gone, 22 was kept by the No, and 23 is the one that remains.
    EXPECT_EQ(Righe("select idTabella from Tabelle where idTabella>20 order by 1"), "22;23;");
    // Both chapters now use table 23, even the one that used table 22, which still exists.
    EXPECT_EQ(Righe("select idTabella from Capitoli where idCapitolo in(10,11) order by idCapitolo"), "23;23;");
    EXPECT_EQ(FormAperte, std::vector<std::string>{"frmTabelle"});
}

// -- the current account's copy to the clipboard ------------------------------------------------------------------

TEST_P(ComandiTest, TheAccountCopyWritesHeadingLinesAndTotalsAndANoLeavesTheClipboardAlone)
{
    // Account 30 has three rows, one with a causale id that has no record. Account 31 is empty,
    // and account 32 holds amounts that fall on half a cent.
    Archivio({"insert into Conti(idConto,idCondominio,Nome) values(30,1,'Banca')",
              "insert into Conti(idConto,idCondominio,Nome) values(31,1,'Vuoto')",
              "insert into Conti(idConto,idCondominio,Nome) values(32,1,'Rimborsi')",
              "insert into Causali(idCausale,Nome,Segno) values(40,'Bonifico \"A\"',1)",
              "insert into Causali(idCausale,Nome,Segno) values(41,'Spesa',-1)",
              "insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) "
              "values(1,30,41,'2025-03-01','2025-03-02',1234.5,'Luce')",
              "insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) "
              "values(2,30,99,'2025-03-03','2025-03-03',0.5,'Detto \"x\"')",
              "insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) "
              "values(3,30,40,'2025-03-04','2025-03-04',100,'Quota')",
              "insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) "
              "values(4,32,41,'2025-03-05','2025-03-05',-20.125,'Storno')",
              "insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) "
              "values(5,32,40,'2025-03-06','2025-03-06',0.005,'Arrotondo')"});
    TfrmMain* finestra = Principale({"frmMovCC"});
    QClipboard* appunti = QGuiApplication::clipboard();
    ASSERT_NE(damCondominio, nullptr);
    // The command works on the current row of this dataset, so it must be open before an account
    // can be located.
    if (!damCondominio->tblConti->Active())
        damCondominio->tblConti->Open();
    const auto testo = [&] { return appunti->text().toStdString(); };

    // A known text, to show that the No leaves the clipboard as it was.
    appunti->setText(QStringLiteral("prima"));
    ASSERT_TRUE(LocateId(damCondominio->tblConti, "idConto", 30));
    Risposta(vcl::IDNO);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actCopiaCC"));
    EXPECT_EQ(Domande[0], "Le registrazioni di 'Banca' verranno copiate negli appunti e potrai poi incollarle in un "
                          "foglio elettronico o qualunque altro documento.");
    EXPECT_EQ(Domande[1], "Devi prima selezionare il conto da esportare.");
    EXPECT_EQ(testo(), "prima");

    Domande.clear();
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actCopiaCC"));
    const std::string intestazione = "\"Data\"\t\"Valuta\"\t\"Dare\"\t\"Avere\"\t\"Causale\"\t\"Descrizione\"";
    std::vector<std::string> righe;
    const std::string tutto = testo();
    // Lines are separated by line feed and then carriage return, in that order. What follows the
    // last separator is taken as the last line, so no separator is expected at the end.
    for (std::size_t da = 0;;) {
        const std::size_t a = tutto.find("\n\r", da);
        righe.push_back(tutto.substr(da, a == std::string::npos ? std::string::npos : a - da));
        if (a == std::string::npos)
            break;
        da = a + 2;
    }
    // The heading, three rows and the totals.
    ASSERT_EQ(righe.size(), 5u) << tutto;
    EXPECT_EQ(righe[0], intestazione);
    // Splits a line at its tabs. getline gives nothing after a tab that ends the line, so that
    // empty last field is added by hand: "a" followed by a tab counts as two columns.
    const auto colonne = [](const std::string& riga) {
        std::vector<std::string> parti;
        std::stringstream in(riga);
        for (std::string parte; std::getline(in, parte, '\t');)
            parti.push_back(parte);
        if (!riga.empty() && riga.back() == '\t')
            parti.emplace_back();
        return parti;
    };
    const auto luce = colonne(righe[1]);
    ASSERT_EQ(luce.size(), 6u);
    // A causale with a negative sign puts the amount under Dare and leaves Avere empty.
    EXPECT_FALSE(luce[2].empty());
    EXPECT_TRUE(luce[3].empty());
    EXPECT_EQ(luce[4], "\"Spesa\"");
    const auto senzaCausale = colonne(righe[2]);
    ASSERT_EQ(senzaCausale.size(), 6u);
    // Without a causale record the amount also goes under Dare, and the name is an empty quoted
    // text.
    EXPECT_FALSE(senzaCausale[2].empty());
    EXPECT_EQ(senzaCausale[4], "\"\"");
    // Quotes inside a text are doubled, so that a spreadsheet reads them as part of the field.
    EXPECT_EQ(senzaCausale[5], "\"Detto \"\"x\"\"\"");
    EXPECT_EQ(colonne(righe[3])[4], "\"Bonifico \"\"A\"\"\"");
    // Dare adds 1234.5 and 0.5 to 1235.00, Avere holds the 100. The other columns stay empty,
    // which keeps the totals under their headings.
    EXPECT_EQ(righe[4], "\t\t1235.00\t100.00\t\t");
    EXPECT_EQ(Domande.back(), "Ho copiato 3 registrazioni negli appunti.");

    Domande.clear();
    ASSERT_TRUE(LocateId(damCondominio->tblConti, "idConto", 31));
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actCopiaCC"));
    // An account without entries still gives the heading and a line of zero totals.
    EXPECT_EQ(testo(), intestazione + "\n\r\t\t0.00\t0.00\t\t");
    EXPECT_EQ(Domande.back(), "Ho copiato 0 registrazioni negli appunti.");

    // The totals at the cent, halves away from zero, a negative one with its sign.
    Domande.clear();
    ASSERT_TRUE(LocateId(damCondominio->tblConti, "idConto", 32));
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actCopiaCC"));
    const std::string rimborsi = testo();
    // The last line is cut out after the last separator. -20.125 becomes -20.13 and 0.005 becomes
    // 0.01, so halves move away from zero on both sides.
    EXPECT_EQ(rimborsi.substr(rimborsi.rfind("\n\r") + 2), "\t\t-20.13\t0.01\t\t");
    EXPECT_EQ(Domande.back(), "Ho copiato 2 registrazioni negli appunti.");

    // No account current: only the form opens.
    Domande.clear();
    FormAperte.clear();
    // A closed dataset has no current account, so the command neither asks nor copies, and just
    // opens the form.
    damCondominio->tblConti->Close();
    EXPECT_TRUE(finestra->EseguiComando("actCopiaCC"));
    EXPECT_TRUE(Domande.empty());
    EXPECT_EQ(FormAperte, std::vector<std::string>{"frmMovCC"});
}

// -- data maintenance commands of the second series -----------------------------------------------------------

TEST_P(ComandiTest, TheRelocationRewritesTheLinksThatStartWithTheOldPathWhateverTheirCase)
{
    // The links try the edges of the match: same path in another case, another path, the bare
    // prefix with nothing after it, and "/mnt/serve", which is too short to match.
    Archivio({"insert into Allegati(idAllegato,idCondominio,Collegamento) values(1,1,'/mnt/server/Doc/A.pdf')",
              "insert into Allegati(idAllegato,idCondominio,Collegamento) values(2,5,'/altro/B.pdf')",
              "insert into Allegati(idAllegato,idCondominio,Collegamento) values(3,5,'/MNT/SERVER/c.PDF')",
              "insert into Allegati(idAllegato,idCondominio,Collegamento) values(4,5,'/mnt/server/')",
              "insert into Allegati(idAllegato,idCondominio,Collegamento) values(5,5,'/mnt/serve')"});
    TfrmMain* finestra = Principale();
    const auto digita = [this](const char* testo) {
        support::Answer(
            [this, testo](vcl::TModalCall& call) {
                Domande.push_back(call.Text.toStdString());
                call.Value = QString::fromLatin1(testo);
                return static_cast<int>(vcl::IDOK);
            },
            QStringLiteral("input"));
    };
    digita("/MNT/SERVER/");
    // An empty new path ends the command after the two boxes: no confirmation is asked and the
    // link stays as it was.
    digita("");
    EXPECT_TRUE(finestra->EseguiComando("actRiposizionaAllegati"));
    EXPECT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Text("select Collegamento from Allegati where idAllegato=1"), "/mnt/server/Doc/A.pdf");

    Domande.clear();
    digita("/MNT/SERVER/");
    digita("/nas/");
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRiposizionaAllegati"));
    EXPECT_EQ(Domande[0], "Cambio il percorso iniziale da: (esempio: \\\\SERVER\\)");
    EXPECT_EQ(Domande[2], "Vuoi riposizionare gli allegati dalla cartella \"/MNT/SERVER/\" alla cartella \"/nas/\"?"
                          "\n\nNB: verr\u00e0 cambiato il collegamento ma dovrai spostare i file manualmente");
    // The old prefix is replaced and the rest of each link keeps its own case, as in c.PDF. Links
    // of both condominiums are rewritten, and the bare prefix becomes just "/nas/".
    EXPECT_EQ(Righe("select Collegamento from Allegati order by idAllegato"),
              "/nas/Doc/A.pdf;/altro/B.pdf;/nas/c.PDF;/nas/;/mnt/serve;");
    EXPECT_EQ(Domande.back(), "Fatto!");
}

// The paid amounts are recalculated from the account's rows: the current management's, or under shift every one's.
TEST_P(ComandiTest, RecalculatingThePaidTakesTheCurrentManagementOrUnderShiftEveryOne)
{
    Archivio();
    Movimento(10, "50", 1);
    const int altrove = Movimento(10, "50", 2, 4);
    // 7 is a marker, not a result: no account rows exist here that could add up to it, so an entry
    // that still shows 7 has not been recalculated.
    Exec("update Movimenti set Pagato=7");
    TfrmMain* finestra = Principale();
    const auto pagati = [this] { return Righe("select idMovimento from Movimenti where Pagato=7 order by 1"); };
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRicalcolaPagato"));
    // The entry in management 4 keeps the marker, so the plain command stayed within the current
    // management.
    EXPECT_EQ(pagati(), std::to_string(altrove) + ";");
    Exec("update Movimenti set Pagato=7");
    Shift = true;
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRicalcolaPagato"));
    EXPECT_EQ(pagati(), "");
    EXPECT_EQ(Domande, (std::vector<std::string>{"Fatto!", "Fatto!"}));
}

// The entry would call for a payment, but its chapter has bAutoPagato set to 0. After the Yes and
// the choice of the chapter, the current account must still be empty.
TEST_P(ComandiTest, AChapterWithoutAutomaticPaymentGetsNoPayment)
{
    Archivio({"insert into Conti(idConto,idCondominio,Nome) values(30,1,'Banca')"});
    Exec("update Capitoli set bAutoPagato=0 where idCapitolo=10");
    Movimento(10, "50", 1);
    TfrmMain* finestra = Principale();
    Risposta(vcl::IDYES);
    Scegli({10});
    EXPECT_TRUE(finestra->EseguiComando("actCreaPagatoMovimenti"));
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);
    EXPECT_EQ(Domande[0], "Vuoi creare il pagamento di tutti i Movimenti di un Capitolo a scelta, per questa "
                          "Gestione?\n\nNB: verr\u00e0 creato solo se il Capitolo ha il pagato automatico.");
}

// The check is run twice over the suppliers' dataset: once normally, to see that the filter limits
// which suppliers it visits, and once with a trigger that refuses the update, to see in what state
// a failure leaves the dataset.
TEST_P(ComandiTest, TheSupplierCheckWalksTheFilteredSuppliersAndAFailedPostStopsItWithTheControlsBack)
{
    Archivio({"insert into Fornitori(IdFornitore,Ditta,CF) values(50,'Del condominio','12345678903')",
              "insert into Fornitori(IdFornitore,Ditta,CF) values(51,'Di un altro','11111111115')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
              "update Fornitori set bFornitoreOk=0"});
    TfrmMain* finestra = Principale();
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    // Set before the filter is switched on, so that only supplier 50, the one linked to
    // condominium 1, is visited. Supplier 51 therefore keeps its 0.
    damCondavero->bSoloFornitoriCondominio = true;
    fornitori->SetFiltered(true);
    Risposta(vcl::IDYES);
    EXPECT_TRUE(finestra->EseguiComando("actVerificaFornitori"));
    EXPECT_EQ(Domande, std::vector<std::string>{"Vuoi verificare CF/PIVA ecc. dei Fornitori?"});
    // The case expression makes 0 and null read alike, and gives both databases the same text.
    EXPECT_EQ(Righe("select IdFornitore,case when bFornitoreOk=1 then 1 else 0 end from Fornitori order by 1"),
              "50,1;51,0;");
    EXPECT_FALSE(fornitori->ControlsDisabled());

    Exec("update Fornitori set bFornitoreOk=0");
    // The update above went straight to the table, so the dataset must be read again before the
    // second run works from its rows.
    RefreshDataSet(fornitori);
    if (IsPostgres()) {
        Exec("create function rifiuta() returns trigger language plpgsql as $$ begin raise exception 'rifiutato'; "
             "end $$");
        Exec("create trigger rifiuta before update on Fornitori for each row execute function rifiuta()");
    } else {
        Engine->GetConnection()->Execute(
            "create trigger rifiuta before update on Fornitori begin select raise(abort,'rifiutato'); end");
    }
    Domande.clear();
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actVerificaFornitori"));
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_NE(Domande[1].find("rifiutato"), std::string::npos) << Domande[1];
    // After the failure the controls bound to the dataset must work again and no edit may be left
    // pending, or the suppliers' form would stay frozen or half edited.
    EXPECT_FALSE(fornitori->ControlsDisabled());
    EXPECT_EQ(fornitori->State(), db::TDataSetState::dsBrowse);
}

// The routines the menu shares with their forms ask, from the menu, what they ask from the form.
TEST_P(ComandiTest, TheWiredRoutinesAskFromTheMenuWhatTheyAskFromTheirForms)
{
    Archivio();
    TfrmMain* finestra = Principale();
    struct Caso {
        const char* Comando;
        std::function<void()> Routine;
    };
    // Each pair is a menu command and the routine it should reach, called directly as a form would
    // call it.
    const Caso casi[] = {
        {"EliminaCondominio", [] { EliminaCondominio(false); }},
        {"actEliminaTabella", [] { EliminaTabella(); }},
        {"ChiusuraGestione", [] { Gestione.ChiudiGestione(); }},
        {"EliminaGestione", [] { EliminaGestione(); }},
        {"EliminaEsercizio", [] { EliminaEsercizio(); }},
    };
    // Every box answered No, every message closed; their texts in order.
    const auto testi = [](const std::function<void()>& azione) {
        std::vector<std::string> visti;
        // This answerer takes every box as it comes, so the number of questions need not be known
        // beforehand. It holds a reference to visti and is removed before the function returns.
        vcl::SetModalAnswerer([&visti](vcl::TModalCall& call, const vcl::TModalShow&) {
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* etichetta = call.Window->findChild<QLabel*>(QStringLiteral("lblMessaggio")))
                    testo = etichetta->text();
            visti.push_back(testo.toStdString());
            return static_cast<int>(vcl::IDNO);
        });
        azione();
        vcl::SetModalAnswerer(nullptr);
        return visti;
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Comando);
        const std::vector<std::string> dallaForm = testi(caso.Routine);
        // Two empty lists would compare equal, so a routine that asks nothing must not count as a
        // match.
        EXPECT_FALSE(dallaForm.empty());
        EXPECT_EQ(testi([&] { EXPECT_TRUE(finestra->EseguiComando(caso.Comando)); }), dallaForm);
    }
    // Each question was answered No, ten runs in all, so nothing may have been deleted.
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);
    EXPECT_EQ(Int("select count(*) from Gestioni"), 2);
    Risposta(vcl::IDYES);
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actRiordinaLetture"));
    Risposta(vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("actAggiornaContatoriCondominio"));
    EXPECT_EQ(Domande.back(), "Ok");
    // The message before last belongs to the reordering of the readings, the last to the update of
    // the meters.
    EXPECT_EQ(Domande[Domande.size() - 2], "Riordino completato.");
}

// -- the window's commands as a whole -------------------------------------------------------------------------

TEST_P(ComandiTest, TheWiredRoutinesAnswerFromTheMenuAndNoCommandOfTheseMenusIsLeftOff)
{
    Archivio();
    TfrmMain* finestra = Principale();
    // Each name must give an action that is enabled. A command that loses its routine shows up
    // here by name.
    for (const char* nome :
         {"actRestore", "actConfrontaArchivi", "actBackup", "actBackupFascicoli", "Rebuild", "actRicreaIndici",
          "actPulisciArchivi", "actInterrogazioniSQL", "actCartelleArchivi", "actEsporta", "actEsportaTutti",
          "actImporta", "EliminaCondominio", "EliminaEsercizio", "EliminaGestione", "actEliminaTabella",
          "actAggiorna", "actInviaArchivi", "actAssistenzaRemota", "actSpostaMovimenti", "actIgnoraMovimenti",
          "actSostituisciPersona", "actAccorpaCapitoli", "actAccorpaTabelle", "actAccorpaGruppi",
          "actAccorpaFornitori", "actCopiaRate", "actCopiaMovimenti", "actCopiaMovimentiPreventivoConsuntivo",
          "actCopiaMovimentiConsuntivoPreventivo", "actRicalcolaPagato", "actAggiornaContatoriCondominio",
          "cmdAggiornaUltimoSubentro", "actRiordinaLetture", "actCreaUnitaDaPersone", "actDuplicaGestione",
          "ChiusuraGestione", "actCopiaCC", "actVerificaFornitori", "actRiposizionaAllegati", "actCopiaCapitoli",
          "actCreaPagatoMovimenti", "actSito", "actGruppoFB", "actArchiviazioneRemotaArchivi", "actEsitiMAV",
          "actDoduvOzudadi"})
        EXPECT_TRUE(finestra->Azione(nome)->isEnabled()) << nome;
}

// The bar tells the mouse buttons apart: left runs the timing of the data access, right warns
// before the console, and middle does nothing. After a No to the warning the console's form must
// not open.
TEST_P(ComandiTest, TheStateBarTimesTheDataAccessOnTheLeftAndWarnsOfTheSqlConsoleOnTheRight)
{
    Archivio();
    Movimento(10, "1", 1);
    TfrmMain* finestra = Principale({"frmManutenzioneArchivi"});
    // Sends the press straight to the bar at a point inside it, so neither a visible window nor
    // the real pointer is needed.
    const auto clic = [finestra](Qt::MouseButton pulsante) {
        QMouseEvent evento(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), pulsante, pulsante, Qt::NoModifier);
        QCoreApplication::sendEvent(finestra->barStato, &evento);
    };
    Risposta(vcl::IDOK);
    clic(Qt::LeftButton);
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0].rfind("Test accesso ai dati: 1 Movimenti", 0), 0u) << Domande[0];
    Risposta(vcl::IDNO);
    clic(Qt::RightButton);
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1].rfind("Questa funzione va usata solo su esplicita richiesta dell'assistenza!", 0), 0u);
    clic(Qt::MiddleButton);
    EXPECT_EQ(Domande.size(), 2u);
    EXPECT_TRUE(FormAperte.empty());
}

// Two commands open an address, recorded in Aperti, and two call the dossier dispatch, which is
// replaced by a function that writes down its arguments.
TEST_P(ComandiTest, TheWebCommandsOpenTheSiteTheGroupPageAndTheDossierDispatch)
{
    Archivio();
    TfrmMain* finestra = Principale();
    // Kept and put back below, because Gestione outlives the test.
    const clsString sito = Gestione.SiteAddress;
    Gestione.SiteAddress = clsString("https://sito.example");
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoGruppoUtenti),
                                      clsString("https://gruppo.example/condavero")));
    std::string modi;
    ImpostaInvioFascicolo([&modi](char modo, int idFascicolo, int secondoId) {
        modi += std::string(1, modo) + std::to_string(idFascicolo) + std::to_string(secondoId) + " ";
    });
    for (const char* nome : {"actSito", "actGruppoFB", "actDoduvOzudadi", "actEsitiMAV"})
        EXPECT_TRUE(finestra->EseguiComando(nome)) << nome;
    // The function holds a reference to the local modi, so it is removed before that string goes
    // away. The settings are restored here too, ahead of the fatal check that could end the test.
    ImpostaInvioFascicolo(nullptr);
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoGruppoUtenti), clsString()));
    Gestione.SiteAddress = sito;
    ASSERT_EQ(Aperti.size(), 2u);
    // Only the beginning is compared, so the command may add to the site's address.
    EXPECT_EQ(Aperti[0].rfind("https://sito.example", 0), 0u) << Aperti[0];
    EXPECT_EQ(Aperti[1], "https://gruppo.example/condavero");
    // Each call is written as mode, first id, second id: ">00 " has mode > and both ids 0. The
    // order follows the loop, so actDoduvOzudadi gives > and actEsitiMAV gives $.
    EXPECT_EQ(modi, ">00 $00 ");
}

TEST_P(ComandiTest, TheDownloadProgressShowsKibibytesAndPercentInTheStatus)
{
    Archivio();
    TfrmMain* finestra = Principale();
    const int posizione = finestra->barStato->Position();
    // With a total of 0 no percentage can be worked out, and the bar must stay where it was.
    finestra->ProgressoDownload(0, 0);
    EXPECT_EQ(finestra->barStato->Position(), posizione);
    // 524298 of 1048576 bytes: the bar takes the exact figures, while the text shows whole units,
    // so the 10 extra bytes vanish and it reads 512/1024 and 50%.
    finestra->ProgressoDownload(512 * 1024 + 10, 1024 * 1024);
    EXPECT_EQ(finestra->barStato->Position(), 512 * 1024 + 10);
    EXPECT_EQ(finestra->barStato->maximum(), 1024 * 1024);
    // The status shows its texts a moment apart: wait for it.
    EXPECT_TRUE(support::Attendi("the status text of half the download", [&] {
        // Events have to be processed inside the wait, or the delayed text would never reach the
        // label.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return finestra->lblStato0->Caption() == QStringLiteral("byte trasferiti: 512/1024 Kib - 50%");
    })) << finestra->lblStato0->Caption().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, ComandiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
// A derived fixture is a suite of its own, so it needs its own instantiation. The tests written
// for ComandiTest are not run again for it.
INSTANTIATE_TEST_SUITE_P(Databases, RipristinoTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace manutenzione::test
