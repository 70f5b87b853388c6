/*
 * Drives the program's configuration form against a real archive, once per database listed at the
 * end. The fixture brings the Defaults record to a known state; a test then opens the form with
 * Apri, queues answers for the coming boxes and clicks. Results are read in two places: the
 * dataset shows edits still pending, while SQL through Text shows what was posted. Trace, settings
 * and number formats are global, so TearDown puts them back before the archive is closed.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Configurazione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/Registrazioni.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCursor>

#include <string>
#include <vector>

namespace shell::test {
namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;
using vornbase::clsString;

// Adds to the archive fixture a known Defaults record and the recording of input boxes. Tests
// leave the form open; TearDown deletes it.
class ConfigurazioneTest : public ArchivioTest {
protected:
    // Set in the constructor so that it is in place before the base SetUp runs.
    ConfigurazioneTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip inside the base SetUp ends that function alone, so without this test the lines
        // below would work on an archive that was not prepared.
        if (IsSkipped())
            return;
        PreparaArchivio();
        Start();
        // The update below changes nothing in an empty table, so a row must exist first.
        if (Int("select count(*) from Defaults") == 0)
            Exec("insert into Defaults(MargineSuperiore) values(10)");
        Exec("update Defaults set TabellePassword=null, SfondoHeader=null, FirmaLogo=null, TestoHeader='vecchio'");
        // The update went past the dataset, which would otherwise still show the old values.
        RefreshDataSet(damCondavero->tblDefaults);
        // An accepted password is remembered between checks; forgetting it makes the next check
        // ask again.
        DimenticaPasswordTabelle();
    }
    void TearDown() override
    {
        // The form goes first, while the archive it shows is still open. Deleting a null pointer
        // does nothing, so tests without a form pass here too.
        delete frmConfigurazione;
        DimenticaPasswordTabelle();
        // The engine may be null, since TearDown also runs after a skipped SetUp.
        if (sqlEngine != nullptr)
            sqlEngine->SetTrace(false);
        // Clears the stored settings; the calls after the loop reset the values already loaded in
        // memory, which would otherwise reach the next test.
        for (const char* nome : {"CodiceLogQuery", "MouseWheel", "bDecimalPointIsComma"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
        Gestione.SetMouseWheel(0);
        Gestione.SetDecimalPointIsComma(false);
        condavero::ImpostaSegnoMeno(0);
        AzzeraRegistroForm();
        ArchivioTest::TearDown();
    }

    // Builds the form without the factory and its registry, so AfterConstruction has to be called
    // by hand. The caller must not delete the result.
    TfrmConfigurazione* Apri()
    {
        auto* form = static_cast<TfrmConfigurazione*>(NuovoConfigurazione());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // Answers the next input box with the text (cancels when `ok` is false), recording its caption and prompt.
    void Digita(const char* testo, bool ok = true)
    {
        // The pointer is kept until the box opens, so the text must live that long; a literal
        // does. The value is set even when cancelling, which lets a test show that a cancelled
        // right password is not accepted.
        support::Answer([this, testo, ok](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind.toStdString(), "InputBox");
            Domande.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
            call.Value = QString::fromUtf8(testo);
            return ok ? 1 : 2;
        });
    }
    void Messaggio() { contesto::test::RispondiMessaggio(Messaggi); }
    // Reads the stored column through SQL; a null comes back as "<null>".
    std::string Password() { return Text("select TabellePassword from Defaults"); }
    // The tables password accepted by the allocation tables' check, as the user types it.
    bool Accettata(const char* testo)
    {
        // Queued before the check is called, because the check waits in its input box.
        Digita(testo);
        Messaggio();
        return ChiediPasswordTabelle();
    }

    // One entry per input box, as "caption: prompt", in the order they were shown.
    std::vector<std::string> Domande;
};

// The one test that goes through the registry. It therefore registers the forms first and closes
// them itself.
TEST_P(ConfigurazioneTest, TheFactoryBuildsTheFormUnderItsKeyword)
{
    RegistraFormShell();
    ASSERT_TRUE(ApriForm(clsString("frmConfigurazione")));
    // A cast that checks the type: if the keyword led to another form, the result is null and the
    // next assertion stops the test.
    auto* form = dynamic_cast<TfrmConfigurazione*>(IstanzaForm(clsString("frmConfigurazione")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->HelpKeyword.toStdString(), "Configurazione");
    EXPECT_EQ(form->Caption().toStdString(), "Configurazione del programma");
    EXPECT_EQ(form->Master(), damCondavero->tblDefaults);
    EXPECT_EQ(form->lstMacro2->count(), 28);
    EXPECT_EQ(form->lstMacro->count(), 26);
    // An index of -1 means that the macro is not offered in this list.
    EXPECT_EQ(form->lstMacro->Items().indexOf(QStringLiteral("#nome_gestione#")), -1);
    EXPECT_EQ(form->txtArchivi->Text(), condavero::ToQt(sqlEngine->ArchiveFolder()));
    ChiudiTutteLeForm();
    // The form has just been closed by the registry; clearing the pointer keeps TearDown from
    // deleting it again.
    frmConfigurazione = nullptr;
}

TEST_P(ConfigurazioneTest, WithoutAStoredPasswordTheNewOneIsAskedTwiceAndStoredAsAHash)
{
    TfrmConfigurazione* form = Apri();
    EXPECT_TRUE(form->txtOpzioniA->Text().isEmpty());
    // Two answers are enough: with no stored password, the previous one is not asked for.
    Digita("Tab-1");
    Digita("Tab-1");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    EXPECT_EQ(Domande, (std::vector<std::string>{"Condavero: Inserire la nuova password",
                                                 "Condavero: Inserire nuovamente la password (per conferma)"}));
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Password modificata con successo!"});
    // Comparing from position 0 checks the beginning alone, which is enough to tell a hash from a
    // password stored in clear.
    EXPECT_EQ(Password().rfind("$pbkdf2", 0), 0u);
    // The field shows a fixed mask, so neither the password nor its length can be read from it:
    // "Tab-1" has five characters, the mask eight.
    EXPECT_EQ(form->txtOpzioniA->Text().toStdString(), "********");
    EXPECT_TRUE(Accettata("Tab-1"));
    // Without this the acceptance just given would still hold. The second attempt differs in one
    // capital letter and must be refused.
    DimenticaPasswordTabelle();
    Digita("tab-1");
    EXPECT_FALSE(ChiediPasswordTabelle());
}

// Three failed changes follow a successful one, and the stored hash must be the same text as
// before them.
TEST_P(ConfigurazioneTest, AWrongOrCancelledPreviousPasswordAndTwoDifferentAnswersWriteNothing)
{
    TfrmConfigurazione* form = Apri();
    Digita("Tab-1");
    Digita("Tab-1");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    const std::string registrata = Password();
    Messaggi.clear();

    // The right password, but cancelled: it must count as wrong. A failed previous password ends
    // the change, so no new password is queued here or in the next attempt.
    Digita("Tab-1", false);
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    Digita("tab-1");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    // The previous password is right this time, so the change goes on to the new one and fails on
    // the confirmation.
    Digita("Tab-1");
    Digita("Nuova");
    Digita("Nuovaa");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Password ERRATA.", "Password ERRATA.",
                                                  "Le due password non corrispondono!"}));
    EXPECT_EQ(Password(), registrata);

    // Two empty answers remove the password.
    Digita("Tab-1");
    // The confirmation applies to an empty password too, so both answers are needed.
    Digita("");
    Digita("");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    EXPECT_EQ(Messaggi.back(), "Password modificata con successo!");
    EXPECT_EQ(Password(), "<null>");
    EXPECT_TRUE(form->txtOpzioniA->Text().isEmpty());
    // No input is queued: with no password stored, the check is expected to pass without asking.
    EXPECT_TRUE(ChiediPasswordTabelle());
}

TEST_P(ConfigurazioneTest, APasswordStoredInClearIsCheckedAndReplacedByAHash)
{
    // Writes the clear text directly, since the form itself stores a hash.
    Exec("update Defaults set TabellePassword='segreta'");
    RefreshDataSet(damCondavero->tblDefaults);
    TfrmConfigurazione* form = Apri();
    EXPECT_EQ(form->txtOpzioniA->Text().toStdString(), "********");
    Digita("segreta");
    Digita("Altra-2");
    Digita("Altra-2");
    Messaggio();
    support::Click(form->cmdPasswordTabelle);
    // Three questions and not two: a password in clear counts as a stored one and must be given
    // before it is replaced. The size is asserted because the next line reads the first entry.
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[0], "Condavero: Inserire la password precedente");
    EXPECT_EQ(Password().rfind("$pbkdf2", 0), 0u);
    EXPECT_TRUE(Accettata("Altra-2"));
}

TEST_P(ConfigurazioneTest, TheViewsAreMadeAgainWhateverTheAnswerAndYesRebuildsTheIndexes)
{
    TfrmConfigurazione* form = Apri();
    sqlEngine->SetTrace(true);
    // Yes comes last, so a reindex line left in the trace by it cannot be mistaken for the work of
    // the other two answers.
    for (const int risposta : {vcl::IDNO, vcl::IDCANCEL, vcl::IDYES}) {
        // With the view gone, the query after the click succeeds only if the click made it again.
        Exec("drop view ViewCapitoliEsercizio");
        contesto::test::RispondiMessaggio(Messaggi, risposta);
        Messaggio();
        support::Click(form->cmdRicreaViste);
        EXPECT_NE(Text("select count(*) from ViewCapitoliEsercizio"), "<none>") << risposta;
        // The rebuild is recognised by its SQL statement in the trace. Lowering the case first
        // makes the search independent of how the statement is written.
        const bool ricostruiti =
            sqlEngine->TraceLines().GetText(clsString("\n")).Lower().ToStdString().find("reindex") != std::string::npos;
        EXPECT_EQ(ricostruiti, risposta == vcl::IDYES) << risposta;
    }
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Ricostruisco gli indici?", "Ho finito!", "Ricostruisco gli indici?",
                                                  "Ho finito!", "Ricostruisco gli indici?", "Ho finito!"}));
}

// Makes the rebuild fail by a means that suits each database, then checks that the second message
// carries the error.
TEST_P(ConfigurazioneTest, AFailedRebuildShowsTheDatabasesErrorInsteadOfDone)
{
    TfrmConfigurazione* form = Apri();
    db::TADOConnection altra(damCondavero->dbCondavero->ConnectionString);
    if (IsPostgres()) {
        altra.Open();
        altra.BeginTrans();
        // A second session holds the table until its rollback, so a rebuild that needs Defaults
        // has to wait for it.
        altra.Execute("lock table Defaults in access exclusive mode");
        // Both sessions are driven by this one thread, so without a limit the click would wait for
        // a lock that the test could release only after it. After 200 ms the server gives up with
        // an error.
        damCondavero->dbCondavero->Execute("set lock_timeout = '200ms'");
    } else {
        damCondavero->dbCondavero->Execute("pragma query_only = 1");
    }
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDYES);
    Messaggio();
    support::Click(form->cmdRicreaViste);
    // Undone before the checks, so that a failing assertion cannot leave the lock or the read-only
    // state to TearDown.
    if (IsPostgres()) {
        altra.RollbackTrans();
        damCondavero->dbCondavero->Execute("set lock_timeout = 0");
    } else {
        damCondavero->dbCondavero->Execute("pragma query_only = 0");
    }
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[1].rfind("Non ho potuto ricostruire gli indici:\n\n", 0), 0u) << Messaggi[1];
    EXPECT_NE(Messaggi[1].find(IsPostgres() ? "Un'altra postazione" : "readonly"), std::string::npos) << Messaggi[1];
}

TEST_P(ConfigurazioneTest, TheTraceCodeSwitchesTheTraceOnOnlyWhenItIsSetAndMatches)
{
    TfrmConfigurazione* form = Apri();
    struct Caso {
        const char* Codice;
        const char* Testo;
        bool Acceso;
    };
    // The typed text counts as the number at its beginning: "12345678x" and "  +12345678" both
    // give 12345678 and match, "1234567" does not. An empty code or "0" means not set, so
    // "00000000" does not match it although both are zero.
    const Caso casi[] = {
        {"", "12345678", false},         {"", "00000000", false},         {"12345678", "00000000", false},
        {"12345678", "1234567", false},  {"12345678", "12345678x", true}, {"12345678", "  +12345678", true},
        {"0", "00000000", false},
    };
    for (const Caso& caso : casi) {
        // Switched off before each case, so a trace left on by the previous one cannot pass for a
        // match.
        sqlEngine->SetTrace(false);
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceLogQuery"), clsString(caso.Codice)));
        form->txtLogQuery->SetText(QString::fromLatin1(caso.Testo));
        support::Click(form->cmdSetDBLog);
        EXPECT_EQ(sqlEngine->GetTrace(), caso.Acceso) << caso.Codice << " " << caso.Testo;
    }
}

TEST_P(ConfigurazioneTest, TheSecondLogoButtonWritesTheFooterLogoAndAMissingFileLoadsNothing)
{
    QTemporaryDir cartella;
    // The blank and the accented letter check that the path survives the dialog, the field and the
    // loading of the image.
    const QString file = cartella.filePath(QStringLiteral("firma \u00e8.jpg"));
    QImage figura(40, 20, QImage::Format_RGB32);
    figura.fill(Qt::red);
    ASSERT_TRUE(figura.save(file, "JPG"));
    // A header logo that does not exist: opening the form must leave its image empty and keep the
    // path.
    Exec("update Defaults set SfondoHeader='/nessuna/cartella/logo.jpg'");
    RefreshDataSet(damCondavero->tblDefaults);
    TfrmConfigurazione* form = Apri();
    support::Answer([&file](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind.toStdString(), "OpenDialog");
        call.Value = file;
        return 1;
    });
    support::Click(form->cmdFirma);
    // Read from the dataset, where the chosen path must appear; the header's path is then read
    // through SQL to show that the two buttons do not share a column.
    EXPECT_EQ(QString::fromStdString(damCondavero->tblDefaults->FieldByName("FirmaLogo")->AsString()), file);
    EXPECT_EQ(Text("select SfondoHeader from Defaults"), "/nessuna/cartella/logo.jpg");
    EXPECT_FALSE(form->imgFirma->pixmap().isNull());
    EXPECT_TRUE(form->img->pixmap().isNull());
    // A cancelled dialog changes nothing.
    support::Answer([](vcl::TModalCall&) { return 2; });
    // The dialog is answered with 2, and the path stored before must remain.
    support::Click(form->cmdLogo);
    EXPECT_EQ(Text("select SfondoHeader from Defaults"), "/nessuna/cartella/logo.jpg");
}

// Compares the field with the stored column after each step: the tools put the record in edit, and
// actConfermaExecute is what writes it.
TEST_P(ConfigurazioneTest, TheHeaderToolsChangeTheRecordWithoutPostingAndMacrosGoToTheCaret)
{
    TfrmConfigurazione* form = Apri();
    db::TDataSet* defaults = damCondavero->tblDefaults;
    support::Click(form->cmdRipristinaTesto);
    EXPECT_EQ(defaults->FieldByName("TestoHeader")->AsString(),
              "#condominio_ind#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#");
    // The dataset already has the default text, yet the table still holds the old one.
    EXPECT_EQ(Text("select TestoHeader from Defaults"), "vecchio");
    form->actConfermaExecute();
    EXPECT_EQ(Text("select TestoHeader from Defaults"), kTestoHeaderPredefinito);
    support::Click(form->cmdCancellaTesto);
    EXPECT_TRUE(defaults->FieldByName("TestoHeader")->IsNull());
    EXPECT_EQ(Text("select TestoHeader from Defaults"), kTestoHeaderPredefinito);
    // Drops the pending deletion, so the macro steps below start from the default text.
    form->actCancelExecute();

    // Nothing selected: nothing inserted.
    form->lstMacro2->setCurrentRow(-1);
    form->lstMacro2DblClick();
    // Still browsing: a double click with no row selected must not even open the record for
    // editing.
    EXPECT_EQ(defaults->State(), db::TDataSetState::dsBrowse);
    form->pag->SetActivePage(form->pag->Pages(1));
    form->pagHeaderFooter->SetActivePage(form->tbsIntestazione);
    QTextCursor cursore = form->txtTestoHeader->textCursor();
    // The macro's name has 16 characters, so the caret stands at the end of the first line, just
    // before the line break.
    cursore.setPosition(static_cast<int>(std::string("#condominio_ind#").size()));
    form->txtTestoHeader->setTextCursor(cursore);
    form->lstMacro2->setCurrentRow(2);
    form->lstMacro2DblClick();
    form->actConfermaExecute();
    // An edited memo keeps its lines as the class library does, ended by CR LF.
    EXPECT_EQ(Text("select TestoHeader from Defaults").substr(0, 21), "#condominio_ind##N#\r\n");
    // The footer list writes into the footer.
    form->lstMacro->setCurrentRow(0);
    form->lstMacroDblClick();
    form->actConfermaExecute();
    EXPECT_EQ(Text("select TestoFooter from Defaults"), "#titolostampa#");
}

TEST_P(ConfigurazioneTest, TheInputOptionsAreStoredAtOnce)
{
    TfrmConfigurazione* form = Apri();
    // A click toggles the box, so the expected values below hold only if it starts unchecked.
    ASSERT_FALSE(form->ckMouseWheel->Checked());
    // The point lies near the left edge at half height, where the check mark is, and not on the
    // caption.
    support::Click(form->ckMouseWheel, QPoint(8, form->ckMouseWheel->height() / 2));
    EXPECT_EQ(Gestione.GetMouseWheel(), 1);
    // The value in memory and the stored setting are checked separately; no confirmation is given
    // in between.
    EXPECT_EQ(Gestione.ReadSetting(clsString("MouseWheel"), clsString()).ToStdString(), "1");
    support::Click(form->dbckDecimalPointIsComma, QPoint(8, form->dbckDecimalPointIsComma->height() / 2));
    EXPECT_TRUE(Gestione.GetDecimalPointIsComma());
    EXPECT_EQ(Gestione.ReadSetting(clsString("bDecimalPointIsComma"), clsString()).ToStdString(), "1");
    support::Click(form->ckMouseWheel, QPoint(8, form->ckMouseWheel->height() / 2));
    EXPECT_EQ(Gestione.GetMouseWheel(), 0);
}

TEST_P(ConfigurazioneTest, TheChosenMinusSignIsInForceOnceTheRecordIsPosted)
{
    TfrmConfigurazione* form = Apri();
    form->dbckSegnoMeno->Click(1);
    // The amount is scaled by 10000, so -15000 is -1.5 and prints as "-1,50". The choice is
    // already made here, but the record is not posted, so the ordinary minus is still used.
    EXPECT_EQ(condavero::FormattaImporto(db::Currency::FromScaled(-15000), 2, false), "-1,50");
    form->actConfermaExecute();
    EXPECT_EQ(GetFieldAsString(damCondavero->tblDefaults, "SegnoMeno").ToStdString(), "\x96");
    // The literal is split because a hexadecimal escape takes in the digits that follow: written
    // together, the 1 would become part of it.
    EXPECT_EQ(condavero::FormattaImporto(db::Currency::FromScaled(-15000), 2, false), "\x96" "1,50");
}

TEST_P(ConfigurazioneTest, TheSupportTextShowsTheArchiveFoldersFile)
{
    const QString file = condavero::ToQt(sqlEngine->ArchiveFolder()) + QStringLiteral("/a.txt");
    // A file left by an earlier run would fill the text that must be empty at first.
    QFile::remove(file);
    TfrmConfigurazione* form = Apri();
    form->tbsAssistenzaTestoShow();
    EXPECT_TRUE(form->txtAssistenza->Text().isEmpty());
    QFile scritto(file);
    ASSERT_TRUE(scritto.open(QIODevice::WriteOnly));
    // The accented letter is written as the single byte E9, not as UTF-8. The check below expects
    // the proper letter, so the form has to convert the text when loading it.
    scritto.write("richiesta di prova: perch\xE9 no\r\n");
    scritto.close();
    form->pag->SetActivePage(form->tbsAssistenza);
    form->pagAssistenza->SetActivePage(form->tbsAssistenzaTesto);
    // Called a second time on the same form, which must read the file now that it exists.
    form->tbsAssistenzaTestoShow();
    EXPECT_EQ(form->txtAssistenza->Text().toStdString(), "richiesta di prova: perch\u00e9 no\r\n");
    QFile::remove(file);
}

// Runs the tests above once per name; BackendName gives the suffix that tells the two runs apart
// in the results.
INSTANTIATE_TEST_SUITE_P(Databases, ConfigurazioneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace shell::test
