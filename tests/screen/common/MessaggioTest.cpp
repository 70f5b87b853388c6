/*
 * Opens the message dialog through MostraMessaggio and MostraEccezione and checks its text, font
 * size, form name and answer. The dialog is modal, so a test first queues a callback with
 * support::Answer and then makes the call that opens the dialog; the callback runs while the form
 * is open. AnswerDialog copies what the form shows into a Shown, which the test reads once the
 * call has returned. Error texts are checked both by translating fixed messages and by causing
 * real failures on SQLite or PostgreSQL.
 */
#include "CommonTest.h"

#include "screen/common/FormMessaggio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "tests/support/GuiTest.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <stdexcept>

using condavero::MostraEccezione;
using condavero::MostraMessaggio;
using condavero::TfrmMessaggio;
using vornbase::clsString;

namespace {

class MessaggioTest : public commontest::AppTest {};

// What the dialog showed: its text, the font size and the kind of form.
struct Shown {
    // These defaults match no dialog that opened: if the callback never runs, FormName stays empty
    // and the check on it fails.
    QString Text;
    int PointSize = 0;
    QString FormName;
    bool Cancel = false;
};

// Answers the next dialog with the action, recording what it showed.
void AnswerDialog(Shown& shown, std::function<void(TfrmMessaggio&)> action)
{
    // The callback runs after this function has returned, when the dialog opens. So the action is
    // captured by copy, while shown is a reference and must live until the call that shows the
    // dialog is over.
    support::Answer(
        [&shown, action](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmMessaggio*>(call.Window);
            EXPECT_NE(form, nullptr) << "the message dialog";
            // EXPECT_NE records a failure but does not stop the callback, so the null form has to
            // be left here before it is used.
            if (form == nullptr)
                return vcl::mrCancel;
            // The form is read before the action runs, because most actions close it.
            shown.Text = form->lblMessaggio->Caption();
            shown.PointSize = form->lblMessaggio->font().pointSize();
            shown.FormName = form->Name();
            shown.Cancel = form->cmdAnnulla->Visible();
            action(*form);
            // This is mrOk even for the rows that click Annulla and expect 0, so the answer is
            // expected to come from what the form recorded, not from this value.
            return vcl::mrOk;
        },
        "message dialog");
}

void ClickOk(TfrmMessaggio& form)
{
    support::Click(form.cmdOk);
}

// Each row makes one gesture on the dialog and gives the answer expected: 1 for confirmed, 0 for
// not. Enter differs between the two kinds: it confirms a question, but a notice closed with it
// answers 0.
TEST_F(MessaggioTest, AnswersOfAQuestionAndOfANotice)
{
    const struct {
        const char* what;
        // Passed as the third argument of MostraMessaggio, and also the expected visibility of
        // cmdAnnulla, which only a question shows.
        bool question;
        std::function<void(TfrmMessaggio&)> action;
        int result;
    } rows[] = {
        {"question, conferma", true, ClickOk, 1},
        {"question, annulla", true, [](TfrmMessaggio& f) { support::Click(f.cmdAnnulla); }, 0},
        {"question, the hint line", true, [](TfrmMessaggio& f) { support::Click(f.lblHint); }, 0},
        {"question, Escape", true, [](TfrmMessaggio& f) { support::Key(&f, Qt::Key_Escape); }, 0},
        {"question, Enter", true, [](TfrmMessaggio& f) { support::Key(&f, Qt::Key_Return); }, 1},
        {"question, other keys leave it open", true,
         [](TfrmMessaggio& f) {
             // Neither key may close the form. It is then closed through lblConferma, which shows
             // that this label confirms just as the button does.
             support::Key(&f, Qt::Key_A);
             support::Key(&f, Qt::Key_Space);
             EXPECT_TRUE(f.isVisible());
             support::Click(f.lblConferma);
         },
         1},
        {"question, a click on the text stays open", true,
         [](TfrmMessaggio& f) {
             support::Click(f.lblMessaggio);
             EXPECT_TRUE(f.isVisible());
             support::Click(f.cmdAnnulla);
         },
         0},
        {"notice, conferma", false, ClickOk, 1},
        {"notice, a click on the text", false, [](TfrmMessaggio& f) { support::Click(f.lblMessaggio); }, 1},
        {"notice, Enter", false, [](TfrmMessaggio& f) { support::Key(&f, Qt::Key_Return); }, 0},
        {"notice, copied to the clipboard", false,
         [](TfrmMessaggio& f) {
             // Copying leaves the notice open, so ClickOk is still needed to end it.
             support::Click(f.lblCopia);
             EXPECT_EQ(QGuiApplication::clipboard()->text(), "Confermi?");
             ClickOk(f);
         },
         1},
    };
    // A new Shown for each row keeps one dialog's values from passing the checks of the next.
    for (const auto& row : rows) {
        Shown shown;
        AnswerDialog(shown, row.action);
        EXPECT_EQ(MostraMessaggio("Confermi?", false, row.question), row.result) << row.what;
        EXPECT_EQ(shown.Cancel, row.question) << row.what;
        EXPECT_EQ(shown.FormName, "frmMessaggio") << row.what;
    }
}

TEST_F(MessaggioTest, LongTextsShowSmaller)
{
    // The font changes at exactly 800 characters: 799 still shows at 16 points, 800 at 11.
    for (const auto& [length, size] : {std::pair{799, 16}, std::pair{800, 11}}) {
        Shown shown;
        AnswerDialog(shown, ClickOk);
        MostraMessaggio(clsString::FromStdString(std::string(static_cast<std::size_t>(length), 'x')), false, false);
        EXPECT_EQ(shown.PointSize, size) << length;
        EXPECT_EQ(shown.Text.size(), length);
    }
    Shown shown;
    AnswerDialog(shown, ClickOk);
    // The second argument chooses the error form, which is told apart by its name.
    MostraMessaggio("Errore grave", true, false);
    EXPECT_EQ(shown.FormName, "frmMessaggioErrore");
}

TEST_F(MessaggioTest, ALongTextShowsWholeAboveTheChoices)
{
    const clsString privacy = condavero::TestoPrivacy(0);
    // A shorter text would not reach the small font and the crowded layout this test is for, so
    // the test stops here in that case.
    ASSERT_GT(privacy.Length(), 800);
    for (const bool question : {true, false}) {
        // Becomes true only after the geometry checks have run. A window of another type leaves
        // the callback early without a failure of its own, and this flag then reports it.
        bool checked = false;
        support::Answer(
            [&](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmMessaggio*>(call.Window);
                if (form == nullptr)
                    return vcl::mrCancel;
                const vcl::TLabel& testo = *form->lblMessaggio;
                // heightForWidth is the height the wrapped text needs at the label's present
                // width; if it were more than the label's height, the last lines would be cut off.
                EXPECT_LE(testo.heightForWidth(testo.width()), testo.height()) << question;
                const QWidget* scelte[] = {form->cmdOk, form->lblHint, form->lblCopia};
                for (const QWidget* sotto : scelte) {
                    // Each control must start at or below the bottom of the text and end inside
                    // the form. With a text at y 10 and 300 high, a control may start at 310 but
                    // not at 309. y() is relative to the parent, so the comparison needs label and
                    // controls to share one.
                    EXPECT_GE(sotto->y(), testo.y() + testo.height()) << sotto->objectName().toStdString();
                    EXPECT_LE(sotto->y() + sotto->height(), form->ClientHeight()) << sotto->objectName().toStdString();
                }
                checked = true;
                support::Click(form->cmdOk);
                return vcl::mrOk;
            },
            "long message");
        EXPECT_EQ(MostraMessaggio(privacy, false, question), 1);
        EXPECT_TRUE(checked);
    }
}

TEST_F(MessaggioTest, AMessageWhileOneIsOpenTakesTheSystemBox)
{
    Shown shown;
    // Neither possible answer, so a nested call that never ran is noticed.
    int inner = -1;
    AnswerDialog(shown, [&inner](TfrmMessaggio& form) {
        // The second answer is queued from inside the first dialog's action, just before the
        // nested call that uses it up.
        support::Answer(
            [](vcl::TModalCall& call) {
                EXPECT_EQ(call.Kind, "MessageBox");
                EXPECT_EQ(call.Caption, "Condavero");
                EXPECT_EQ(call.Text, "secondo");
                // The Yes of the system box has to come back as 1, the same answer as a confirmed
                // dialog.
                return vcl::IDYES;
            },
            "system box");
        inner = MostraMessaggio("secondo", false, true);
        // The nested call has returned and the first dialog is still open, so it needs its own
        // click.
        ClickOk(form);
    });
    EXPECT_EQ(MostraMessaggio("primo", false, false), 1);
    EXPECT_EQ(inner, 1);
    Shown again;
    AnswerDialog(again, ClickOk);
    EXPECT_EQ(MostraMessaggio("di nuovo il dialogo", false, true), 1) << "the flag is cleared after the dialog";
    EXPECT_EQ(again.Text, "di nuovo il dialogo");
}

TEST_F(MessaggioTest, TranslatedErrorTexts)
{
    const struct {
        // The message goes in as bytes and the text comes out in a single-byte encoding: UTF-8 C3
        // A0 becomes E0, while a message already holding E0 or E8 passes unchanged. A field name
        // loses its "id", and the longer "Operation aborted because of a key violation" must not
        // be taken for the plain "Operation aborted".
        const char* message;
        const char* text;
    } rows[] = {
        {"Field 'idCondominio' must have a value", "campo 'Condominio' mancante"},
        {"Key violation.", "dato gi\xE0 esistente"},
        {"Operation aborted because of a key violation", "dato gi\xE0 esistente"},
        {"Operation aborted", "operazione annullata"},
        {"Cannot perform this operation on a closed dataset", "dati non disponibili"},
        {"Cannot perform this operation on an empty dataset", "nessun dato disponibile"},
        {"Access violation at address 0", "errore di protezione di Windows"},
        {"Abstract Error", "errore indefinito"},
        {"Dataset not in edit or insert mode", "la scheda non \xE8 in modalit\xE0 modifica o inserimento"},
        {"Cannot focus a disabled or invisible window", ""},
        {"Disco pieno", "Disco pieno"},
        {"Dato gi\xC3\xA0 usato", "Dato gi\xE0 usato"},
        {"Non puoi cancellare: \xE8 gi\xE0 usata", "Non puoi cancellare: \xE8 gi\xE0 usata"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(condavero::clsVCLApplication::TranslateDatabaseError(std::runtime_error(row.message)).Text(),
                     row.text)
            << row.message;
    }
    // No answer is queued for these two calls: an error whose translation is empty and an EAbort
    // are both expected to open no dialog.
    MostraEccezione(std::runtime_error("Cannot focus a disabled or invisible window"));
    MostraEccezione(db::EAbort());
}

// Shows the error in the exception box and returns the text seen, in UTF-8. This is why the
// expected texts of the database tests spell an accented letter with two bytes, unlike the table
// above.
std::string ShownError(const std::exception& error)
{
    Shown shown;
    AnswerDialog(shown, ClickOk);
    MostraEccezione(error);
    EXPECT_EQ(shown.FormName, "frmMessaggioErrore");
    EXPECT_FALSE(shown.Cancel);
    return shown.Text.toStdString();
}

// The errors of both databases, shown through the exception box.
class DatabaseErrorTest : public MessaggioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        MessaggioTest::SetUp();
        if (GetParam() == "PostgreSQL") {
            const char* pg = std::getenv("CONDAVERO_PG");
            // An unset and an empty variable both skip. GTEST_SKIP returns from SetUp, so the
            // connection stays closed, and the test body is not run.
            if (pg == nullptr || *pg == 0)
                GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
            Connection.ConnectionString = pg;
        } else {
            // The in-memory database vanishes with its connection, as the temporary table does on
            // PostgreSQL, so no test has to drop the table.
            Connection.ConnectionString = "Provider=SQLite;Data Source=:memory:";
        }
        Connection.Open();
        // The column names are quoted because PostgreSQL folds unquoted names to lower case, and
        // the error text needs "idCondominio" as written. The key is on Codice and the not-null
        // rule on idCondominio, so each can be broken alone.
        Connection.Execute(std::string(GetParam() == "PostgreSQL" ? "create temp table" : "create table") +
                           " Condomini (\"idCondominio\" integer not null, \"Nome\" varchar(40), "
                           "\"Codice\" integer primary key)");
        // Codice 7 is the value the duplicate insert runs into.
        Connection.Execute("insert into Condomini (\"idCondominio\", \"Nome\", \"Codice\") values (1, 'Aurora', 7)");
    }

    db::TADOConnection Connection;
};

// Stands before the translated text in the exception box.
const char* const kPrefix = "Si \xC3\xA8 verificato questo errore:\n\n";

// The two databases word their errors differently, yet the user must read the same sentence. The
// missing field is tried three ways: refused by the database, refused by the table before storing,
// and as a bare message.
TEST_P(DatabaseErrorTest, RequiredFieldDuplicateAndNotNull)
{
    try {
        Connection.Execute("insert into Condomini (\"idCondominio\", \"Nome\", \"Codice\") values (2, 'Bis', 7)");
        // FAIL returns from the test when the insert wrongly succeeds.
        FAIL() << "a duplicate key was stored";
    } catch (const db::ESqlError& error) {
        EXPECT_EQ(ShownError(error), std::string(kPrefix) + "dato gi\xC3\xA0 esistente");
    }
    try {
        Connection.Execute("insert into Condomini (\"Nome\", \"Codice\") values ('Senza', 8)");
        FAIL() << "a null was stored";
    } catch (const db::ESqlError& error) {
        EXPECT_EQ(ShownError(error), std::string(kPrefix) + "campo 'Condominio' mancante");
    }
    db::TADOTable table;
    table.SetConnection(&Connection);
    table.SetTableName("Condomini");
    table.Open();
    // Set by hand after opening, so that Post itself refuses the row with ERequiredFieldError
    // instead of the ESqlError of the inserts above.
    table.FieldByName("idCondominio")->Required = true;
    table.Append();
    table.FieldByName("Codice")->SetAsInteger(9);
    try {
        table.Post();
        FAIL() << "a required field without value was posted";
    } catch (const db::ERequiredFieldError& error) {
        EXPECT_EQ(ShownError(error), std::string(kPrefix) + "campo 'Condominio' mancante");
    }
    table.Cancel();
    EXPECT_EQ(ShownError(std::runtime_error("Field 'idCondominio' must have a value")),
              std::string(kPrefix) + "campo 'Condominio' mancante");
}

INSTANTIATE_TEST_SUITE_P(Databases, DatabaseErrorTest, ::testing::Values("SQLite", "PostgreSQL"));

}  // namespace
