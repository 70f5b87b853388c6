// The question dialog.
#include "screen/setuptool/Domanda.h"

#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

namespace setuptool::test {
namespace {

using vornbase::clsString;

// Gives each test a dialog of its own. The functions under test receive no dialog, they reach it
// through the global frmAsk, so the tests can inspect dialogo_ after a call returns.
class DomandaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogo_ = std::make_unique<TfrmAsk>();
        // frmAsk only borrows the dialog; dialogo_ owns it.
        frmAsk = dialogo_.get();
    }
    void TearDown() override { dialogo_.reset(); }

    // Answers the next showing: types into the edits, picks B when asked, then presses the button.
    static void Rispondi(const QString& testo1, const QString& testo2, bool opzioneB, bool conferma,
                        QString* mascherato = nullptr)
    {
        // Runs later, when the dialog is shown, so the arguments are captured by copy. mascherato
        // is copied as a pointer: its target must still exist at that moment.
        support::Answer([=](vcl::TModalCall& chiamata) {
            auto* dialogo = static_cast<TfrmAsk*>(chiamata.Window);
            dialogo->txtText1->SetText(testo1);
            dialogo->txtText2->SetText(testo2);
            // displayText() is what the user sees, not what was typed: "abc" shows as "###".
            if (mascherato != nullptr)
                *mascherato = dialogo->txtText2->displayText();
            if (opzioneB)
                dialogo->radB->SetChecked(true);
            (conferma ? dialogo->cmdOk : dialogo->cmdCancel)->Click();
            // The click has already set the modal result; it is handed on as the outcome of the
            // showing.
            return dialogo->ModalResult();
        });
    }

    std::unique_ptr<TfrmAsk> dialogo_;
};

// The two strings go in and come out by reference. OK returns 1 and overwrites them, "vecchio"
// becoming "mario"; Cancel returns 0 and leaves them as they were.
TEST_F(DomandaTest, UserAndPasswordMaskedWithHash)
{
    clsString utente("vecchio");
    clsString password;
    QString mascherato;
    Rispondi(QStringLiteral("mario"), QStringLiteral("abc"), false, true, &mascherato);
    EXPECT_EQ(ChiediUtentePassword(clsString("Accesso a SQL-Server"), utente, password), 1);
    EXPECT_EQ(utente, clsString("mario"));
    EXPECT_EQ(password, clsString("abc"));
    EXPECT_EQ(mascherato, QStringLiteral("###"));
    EXPECT_EQ(dialogo_->Caption(), QStringLiteral("Accesso a SQL-Server"));
    EXPECT_EQ(dialogo_->lblText1->Caption(), QStringLiteral("Utente"));
    EXPECT_EQ(dialogo_->lblText2->Caption(), QStringLiteral("Password"));
    EXPECT_FALSE(dialogo_->panOptions->Visible());
    EXPECT_TRUE(dialogo_->panText->Visible());

    Rispondi(QStringLiteral("altro"), QStringLiteral("xyz"), false, false);
    EXPECT_EQ(ChiediUtentePassword(clsString("Accesso a SQL-Server"), utente, password), 0);
    EXPECT_EQ(utente, clsString("mario"));
    EXPECT_EQ(password, clsString("abc"));
}

// The return value is the option picked, 1 for A and 2 for B. "Cap=Desc=altro" gives the caption
// "Cap" and the description "Desc=altro"; without an equals sign the whole text is the caption. An
// empty second option hides its button and label.
TEST_F(DomandaTest, OptionsSplitAtTheFirstEquals)
{
    clsString testo1;
    clsString testo2;
    Rispondi(QString(), QString(), false, true);
    EXPECT_EQ(ChiediOpzione(clsString("Scelta"), clsString(), testo1, clsString(), testo2, false,
                            clsString("Cap=Desc=altro"), clsString()),
              1);
    EXPECT_EQ(dialogo_->radA->Caption(), QStringLiteral("Cap"));
    EXPECT_EQ(dialogo_->lblA->Caption(), QStringLiteral("Desc=altro"));
    EXPECT_FALSE(dialogo_->radB->Visible());
    EXPECT_FALSE(dialogo_->lblB->Visible());
    EXPECT_FALSE(dialogo_->panText->Visible());

    Rispondi(QString(), QString(), true, true);
    EXPECT_EQ(ChiediOpzione(clsString("Scelta"), clsString(), testo1, clsString(), testo2, false,
                            clsString("Solo didascalia"), clsString("B=seconda")),
              2);
    EXPECT_EQ(dialogo_->radA->Caption(), QStringLiteral("Solo didascalia"));
    EXPECT_EQ(dialogo_->lblA->Caption(), QString());
    // B was picked, as the 2 shows, yet A is checked again once the call has returned: a choice
    // does not carry over to the next question.
    EXPECT_TRUE(dialogo_->radA->Checked()) << "la volta dopo riparte da A";
}

TEST_F(DomandaTest, CloseBoxCancelsAndLeavesTheTexts)
{
    clsString utente("u");
    clsString password("p");
    // A confirmed showing comes first on the same dialog: a result left over from it would turn
    // the close below into an OK.
    Rispondi(QStringLiteral("mario"), QStringLiteral("abc"), false, true);
    ASSERT_EQ(ChiediUtentePassword(clsString("x"), utente, password), 1);
    // Written out here because Rispondi always presses a button, while this case closes the window
    // without one.
    support::Answer([](vcl::TModalCall& chiamata) {
        auto* dialogo = static_cast<TfrmAsk*>(chiamata.Window);
        dialogo->txtText1->SetText(QStringLiteral("cambiato"));
        dialogo->close();
        return dialogo->ModalResult();
    });
    EXPECT_EQ(ChiediUtentePassword(clsString("x"), utente, password), 0);
    EXPECT_EQ(utente, clsString("mario"));
    EXPECT_EQ(password, clsString("abc"));
}

}  // namespace
}  // namespace setuptool::test
