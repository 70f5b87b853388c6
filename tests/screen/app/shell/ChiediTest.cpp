// The ask dialogs of the operator and of a value, as the engine's routines show them on the screen.
#include "engine/state/Gestione.h"
#include "engine/common/Domande.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace {

using vornbase::clsString;

// Goes through UTF-8 so that accented text compares equal to the literals in this source.
std::string Utf8(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

// The answer is queued first because ChiediValore blocks until its dialog closes; the checks run
// inside the handler, while the dialog is open.
TEST(PromptTest, TheValueDialogOffersTheProposalsAndGivesTheConfirmedText)
{
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* cmb = call.Window->findChild<QComboBox*>("cmb");
            EXPECT_EQ(cmb->count(), 2);
            EXPECT_EQ(cmb->currentText(), "uno");
            EXPECT_EQ(call.Window->findChild<QLabel*>("lblAiuto")->text(), "aiuto");
            support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "valore");
    // A carriage return separates the parts: "Scegli\raiuto" puts "aiuto" in the help label, and
    // "uno\rdue" becomes two proposals with the first one selected.
    EXPECT_EQ(Utf8(ChiediValore(clsString("Titolo"), clsString("Scegli\raiuto"), clsString("uno\rdue"))), "uno");
    support::AnswerWith(vcl::mrCancel, "annullato");
    // Cancelling gives an empty text and not the proposal "tre".
    EXPECT_EQ(Utf8(ChiediValore(clsString("Titolo"), clsString("Scegli"), clsString("tre"))), "");
}

// The three texts are changed in place. "Bruno" is typed and then cancelled, so the name must
// still be "Anna", while the other two are emptied even though they held values.
TEST(PromptTest, ACancelledOperatorDialogGivesTheNameBackAndEmptiesTheRest)
{
    clsString nome("Anna");
    clsString codifica("x");
    clsString password("segreta");
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Window->windowTitle(), "Inserisci l'operatore e la password");
            call.Window->findChild<QLineEdit*>("txtOperatore")->setText("Bruno");
            support::Click(call.Window->findChild<QWidget*>("cmdChiediAnnulla"));
            return 2;
        },
        "annulla");
    EXPECT_FALSE(ChiediOperatore(nome, codifica, password, false, clsString("Operatore")));
    EXPECT_EQ(Utf8(nome), "Anna");
    EXPECT_EQ(Utf8(codifica), "");
    EXPECT_EQ(Utf8(password), "");

    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Window->windowTitle(), "Inserisci la password");
            // Asking for the password alone uses the same field names, with the operator's field
            // hidden.
            EXPECT_FALSE(call.Window->findChild<QLineEdit*>("txtOperatore")->isVisible());
            call.Window->findChild<QLineEdit*>("txtPassword")->setText("nuova");
            support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "password");
    // Gives back the typed text itself.
    EXPECT_EQ(Utf8(Gestione.ChiediPassword()), "nuova");
}

}  // namespace
