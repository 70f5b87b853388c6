// The voice-assistant notice, the web links window, the support request and the voice settings at start.
#include "Supporto.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormWEB.h"
#include "screen/app/shell/Registrazioni.h"
#include "screen/app/shell/RichiestaAssistenza.h"
#include "engine/state/Scelte.h"
#include "engine/common/clsVornCall.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Desktop.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// Drives the shell forms through their own controls and checks what comes out: addresses opened,
// settings stored, messages shown. The tests share the global Gestione, so the fixture saves its
// site address, sets a known one and puts the old one back. The URL opener is replaced by one that
// records into Aperti, which turns a click on a link into a string comparison. A modal form blocks
// the call that shows it, so those tests queue their answer before making the call.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sito_ = Gestione.SiteAddress;
        Gestione.SiteAddress = clsString("https://sito.example");
        // Returning true reports the address as opened. The fully encoded form keeps percent
        // escapes, so the tests compare the text exactly as it would be handed to the desktop.
        vcl::SetUrlOpener([this](const QUrl& url) {
            Aperti.push_back(url.toString(QUrl::FullyEncoded).toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        // The opener set in SetUp holds a pointer to this fixture and would write into a destroyed
        // vector if it stayed in place.
        vcl::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
        // A test may have left a command that captures one of its local counters by reference. It
        // must not outlive that test.
        ImpostaArchiviazioneRemota(nullptr);
        Gestione.SiteAddress = sito_;
        // Stored settings outlast a test. Written empty they count as missing, and
        // ALinkWithoutItsAddressIsOff relies on finding them so.
        for (const char* nome : {kIndirizzoDoduvOzudadi, kIndirizzoGruppoUtenti, kIndirizzoCalcoloTabelle,
                                 kIndirizzoBrevana, "HelpClientEMail", "IndirizzoAssistenza"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
    }
    std::vector<std::string> Aperti;

private:
    clsString sito_;
};

TEST_F(WebTest, TheNoticeClosesAtItsTickOrAClick)
{
    // This first notice is never shown: its timer already runs once it has been built.
    TfrmAssistenteAvviso misura;
    EXPECT_EQ(misura.tim->Interval(), 15000);
    EXPECT_TRUE(misura.tim->Enabled()) << "counting from creation";
    EXPECT_EQ(misura.Caption().toStdString(), "Suggerimento");
    EXPECT_EQ(misura.size(), QSize(601, 218));

    // The timer handler is called directly, so the test does not wait for the interval to pass.
    const std::vector<std::function<void(TfrmAssistenteAvviso&)>> chiusure = {
        [](TfrmAssistenteAvviso& f) { f.tim->OnTimer(f.tim); },
        [](TfrmAssistenteAvviso& f) { support::Click(f.Label1); },
        [](TfrmAssistenteAvviso& f) { support::Click(f.Image1); },
    };
    // Closing ends a notice, so every way gets a new one. The index printed on a failure tells
    // which: 0 the timer, 1 the label, 2 the picture.
    for (std::size_t i = 0; i < chiusure.size(); ++i) {
        TfrmAssistenteAvviso avviso;
        support::Activate(&avviso);
        ASSERT_TRUE(avviso.isVisible());
        chiusure[i](avviso);
        support::ProcessEvents();
        EXPECT_FALSE(avviso.isVisible()) << i;
    }
}

TEST_F(WebTest, TheNoticeIsShownModallyByTheFactory)
{
    // ApriForm receives nothing but a name, so the forms have to be registered before it is
    // called.
    RegistraFormShell();
    ASSERT_TRUE(FormRegistrata(clsString("frmAssistenteAvviso")));
    ASSERT_TRUE(FormRegistrata(clsString("frmWEB")));
    bool visto = false;
    // Queued before ApriForm, which does not return until the notice is closed. The handler closes
    // it by running the timer's own handler.
    support::Answer([&visto](vcl::TModalCall& call) {
        auto* avviso = dynamic_cast<TfrmAssistenteAvviso*>(call.Window);
        // With another kind of window the cast gives null, visto stays false and the check after
        // the call fails.
        visto = avviso != nullptr;
        if (avviso != nullptr)
            avviso->tim->OnTimer(avviso->tim);
        return 0;
    });
    EXPECT_FALSE(ApriForm(clsString("frmAssistenteAvviso"))) << "a modal form is not recorded";
    EXPECT_TRUE(visto);
    AzzeraRegistroForm();
}

TEST_F(WebTest, EachLinkOpensItsAddressThenCloses)
{
    // The addresses are stored before any window is built, because a button is already on or off
    // when the constructor ends.
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoDoduvOzudadi), clsString("https://posta.example/accesso")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoGruppoUtenti),
                                      clsString("https://gruppo.example/condavero")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoCalcoloTabelle), clsString("https://tabelle.example")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kIndirizzoBrevana), clsString("https://brevana.example")));
    // The first two rows derive from the site address, the forum by adding its page to it. The
    // other four come from the settings written above.
    const struct {
        // A pointer to member lets the table name a button before its window exists. It is
        // resolved on the new window of each round.
        vcl::TButton* TfrmWEB::*pulsante;
        const char* didascalia;
        const char* indirizzo;
    } righe[] = {
        {&TfrmWEB::cmdCondavero, "Sito di Condavero", "https://sito.example"},
        {&TfrmWEB::cmdForum, "Forum di Condavero", "https://sito.example/index.php?page=social"},
        {&TfrmWEB::cmdDoduvOzudadi, "Server di Postalizzazione", "https://posta.example/accesso"},
        {&TfrmWEB::cmdFaceBook, "Gruppo su FaceBook", "https://gruppo.example/condavero"},
        {&TfrmWEB::cmdCalcoloTabelle, "Calcolo Tabelle Millesimali", "https://tabelle.example"},
        {&TfrmWEB::cmdPubblica, "Pubblicazione su WEB", "https://brevana.example"},
    };
    for (const auto& riga : righe) {
        TfrmWEB web;
        support::Activate(&web);
        vcl::TButton* pulsante = web.*riga.pulsante;
        EXPECT_EQ(pulsante->Caption().toStdString(), riga.didascalia);
        ASSERT_TRUE(pulsante->isEnabled()) << riga.didascalia;
        // Emptied just before the click, so that comparing with a list of one entry also proves
        // that the address was opened a single time.
        Aperti.clear();
        pulsante->Click();
        support::ProcessEvents();
        EXPECT_EQ(Aperti, std::vector<std::string>{riga.indirizzo}) << riga.didascalia;
        EXPECT_FALSE(web.isVisible()) << riga.didascalia;
    }
}

TEST_F(WebTest, ALinkWithoutItsAddressIsOff)
{
    // The other four addresses are already empty after TearDown, so clearing the site is enough to
    // leave all six links without a target.
    Gestione.SiteAddress = clsString();
    TfrmWEB web;
    for (vcl::TButton* pulsante : {web.cmdCondavero, web.cmdForum, web.cmdDoduvOzudadi, web.cmdFaceBook,
                                   web.cmdCalcoloTabelle, web.cmdPubblica})
        EXPECT_FALSE(pulsante->isEnabled()) << pulsante->Caption().toStdString();
    // These three buttons depend on no address and must stay usable.
    for (vcl::TButton* pulsante : {web.cmdArchivia, web.cmdInviaArchivi, web.cmdClose})
        EXPECT_TRUE(pulsante->isEnabled()) << pulsante->Caption().toStdString();
    // The close button sits two steps right and two steps down from the first one: 8 + 2 * 264 =
    // 536 and 8 + 2 * 192 = 392. A step is one pixel less than the button's size.
    EXPECT_EQ(web.cmdClose->geometry(), QRect(536, 392, 265, 193));
    EXPECT_EQ(web.cmdCondavero->geometry(), QRect(8, 8, 265, 193));
}

TEST_F(WebTest, TheArchivesAreSentAfterTheWindowClosedAndEscOnlyCloses)
{
    {
        TfrmWEB web;
        support::Activate(&web);
        // Starts as true, so a command that never ran would fail the check as well.
        bool apertaDurante = true;
        int invii = 0;
        web.InviaArchivi = [&] {
            apertaDurante = web.isVisible();
            ++invii;
        };
        web.cmdInviaArchivi->Click();
        EXPECT_EQ(invii, 1);
        EXPECT_FALSE(apertaDurante) << "the window closes before the command runs";
    }
    {
        TfrmWEB web;
        support::Activate(&web);
        int archiviazioni = 0;
        // Set after the window was built and still obeyed, so the command has to be looked up at
        // the click and not stored by the constructor.
        ImpostaArchiviazioneRemota([&archiviazioni] { ++archiviazioni; });
        web.cmdArchivia->Click();
        EXPECT_EQ(archiviazioni, 1);
        EXPECT_FALSE(web.isVisible());
    }
    {
        TfrmWEB web;
        support::Activate(&web);
        int invii = 0;
        // Set here just to show that Esc does not reach it.
        web.InviaArchivi = [&invii] { ++invii; };
        // Through the window, as the keyboard sends it, so that the cancel button's shortcut sees it.
        QTest::keyClick(web.windowHandle(), Qt::Key_Escape);
        support::ProcessEvents();
        EXPECT_FALSE(web.isVisible());
        EXPECT_EQ(invii, 0);
        EXPECT_TRUE(Aperti.empty());
    }
}

TEST_F(WebTest, ADoubleClickSavesAPictureAndTheWindowStays)
{
    TfrmWEB web;
    support::Activate(&web);
    // The point (3, 3) lies outside the first button, which begins at (8, 8), so the double click
    // lands on the window itself.
    QTest::mouseDClick(&web, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    support::ProcessEvents();
    EXPECT_TRUE(web.isVisible());
    ASSERT_EQ(Aperti.size(), 1u);
    // The picture is handed to the desktop as a file URL. Turning it back into a path lets the
    // test check that the file exists and is not empty.
    const QString file = QUrl(QString::fromStdString(Aperti[0])).toLocalFile();
    EXPECT_TRUE(QFileInfo(file).isFile()) << Aperti[0];
    EXPECT_GT(QFileInfo(file).size(), 0);
    QFile::remove(file);
}

// Answers the support dialog: checks what it shows, then types and confirms or cancels.
void RispondiRichiesta(std::function<void(TfrmRichiestaAssistenza&)> azione)
{
    // The action is copied into the handler, which runs later inside ChiediAssistenza, when this
    // function has already returned.
    support::Answer(
        [azione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmRichiestaAssistenza*>(call.Window);
            // A fatal assertion cannot be used in a lambda that returns a value, hence the
            // separate null check before the action.
            EXPECT_NE(form, nullptr);
            if (form != nullptr)
                azione(*form);
            return 0;
        },
        "richiesta");
}

TEST_F(WebTest, ASupportRequestIsConfirmedOrCancelled)
{
    EXPECT_TRUE(Gestione.WriteSetting(clsString("IndirizzoAssistenza"), clsString("https://sito.example/assistenza")));
    // The stored address wins over the one the caller passes: the dialog must show this one.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("HelpClientEMail"), clsString("vecchia@example.it")));
    clsString testo("Il saldo non torna");
    clsString email("chiamante@example.it");

    RispondiRichiesta([](TfrmRichiestaAssistenza& form) {
        EXPECT_EQ(form.Caption().toStdString(), "Assistenza");
        EXPECT_EQ(form.mem->Text().toStdString(), "Il saldo non torna");
        EXPECT_EQ(form.txtEMail->Text().toStdString(), "vecchia@example.it") << "the remembered address";
        EXPECT_EQ(form.txtWEB->Text().toStdString(), "https://sito.example/assistenza");
        EXPECT_EQ(form.memNote->Text().toStdString(), "nota");
        EXPECT_EQ(form.focusWidget(), form.txtEMail);
        // Text typed before a cancellation must not reach the caller's variable, which is checked
        // after the call.
        support::Type(form.mem, QStringLiteral(" da ieri"));
        form.cmdChiediAnnulla->Click();
    });
    EXPECT_FALSE(ChiediAssistenza(clsString("Assistenza"), testo, email, clsString("nota"), true));
    EXPECT_STREQ(testo.Text(), "Il saldo non torna");

    RispondiRichiesta([](TfrmRichiestaAssistenza& form) {
        support::Type(form.mem, QStringLiteral(" per niente"));
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible()) << "Esc cancels";
    });
    EXPECT_FALSE(ChiediAssistenza(clsString("Assistenza"), testo, email, clsString("nota"), true));
    EXPECT_STREQ(testo.Text(), "Il saldo non torna");
    EXPECT_STREQ(email.Text(), "chiamante@example.it");
    // A cancelled dialog is reused, so every call has to fill its fields again or the text typed
    // last time would show up.
    ASSERT_NE(frmRichiestaAssistenza, nullptr) << "kept hidden for the next call";
    EXPECT_FALSE(frmRichiestaAssistenza->isVisible());

    testo = clsString("Seconda richiesta");
    RispondiRichiesta([](TfrmRichiestaAssistenza& form) {
        EXPECT_EQ(form.Caption().toStdString(), "Di nuovo");
        EXPECT_EQ(form.mem->Text().toStdString(), "Seconda richiesta") << "refilled";
        EXPECT_TRUE(form.panEMail->isHidden());
        EXPECT_EQ(form.focusWidget(), form.mem) << "no address strip: the request has the focus";
        // The address field is changed even though its strip is hidden: on confirmation its
        // content still goes back to the caller and into the settings.
        form.mem->SetText(QStringLiteral("Testo scritto"));
        form.txtEMail->SetText(QString());
        form.cmdChiediOk->Click();
    });
    EXPECT_TRUE(ChiediAssistenza(clsString("Di nuovo"), testo, email, clsString(), false));
    EXPECT_STREQ(testo.Text(), "Testo scritto");
    EXPECT_STREQ(email.Text(), "");
    // The default is "x", so an empty result can come from the stored value alone.
    EXPECT_STREQ(Gestione.ReadSetting(clsString("HelpClientEMail"), clsString("x")).Text(), "")
        << "an empty address confirmed is remembered empty";
    EXPECT_EQ(frmRichiestaAssistenza, nullptr) << "freed after a confirmation";
}

TEST_F(WebTest, TheStartHookLoadsTheVoiceSettings)
{
    RegistraFormShell();
    // An empty value counts as never stored, which is what makes the hook ask its question.
    for (const char* nome : {"VoceAttiva", "VoceVolume", "VocePitch"})
        EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
    std::vector<std::string> messaggi;
    // Refused or cancelled, the question is all: no set-up form opens (an unanswered form fails the test).
    for (const int risposta : {vcl::IDCANCEL, vcl::IDNO}) {
        // Emptied again in every round, because the hook stores "false" after the first refusal
        // and would not ask a second time.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("VoceAttiva"), clsString()));
        messaggi.clear();
        shell::test::Rispondi(messaggi, risposta);
        Gestione.OnStart();
        ASSERT_EQ(messaggi.size(), 1u) << "never stored: the assistant question first";
        // Searching backwards from position 0 matches at the very start or not at all, so this
        // tests the beginning of the message and leaves the rest free.
        EXPECT_EQ(messaggi[0].rfind("Attivo l'assistente vocale?", 0), 0u) << messaggi[0];
        EXPECT_FALSE(Gestione.VoceAttiva);
        EXPECT_EQ(Gestione.ReadSetting(clsString("VoceAttiva"), clsString()).ToStdString(), "false");
    }

    EXPECT_TRUE(Gestione.WriteSetting(clsString("VoceVolume"), clsString("33")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString("VocePitch"), clsString("15")));
    Gestione.OnStart();
    EXPECT_EQ(messaggi.size(), 1u) << "stored: not asked again, and with the voice off nothing is spoken";
    EXPECT_EQ(Gestione.VoceVolume, 33);
    // The pitch is limited: 15 is stored and 10 comes out, while the volume of 33 is kept as it
    // is.
    EXPECT_EQ(Gestione.VocePitch, 10);
    // A setting not read whole takes its default, never the number it starts with: the day of the last run that
    // only starts with today's is written again.
    ASSERT_TRUE(Gestione.WriteSetting(clsString("VoceVolume"), clsString("33x")));
    // A comma does not belong to a whole number, so the result is the default of -8 and not 5. In
    // the same way "33x" gives 70 and not 33.
    ASSERT_TRUE(Gestione.WriteSetting(clsString("VocePitch"), clsString("5,5")));
    // The whole part of the date value is the day and the fraction is the time, so 45000.75 would
    // give 45000. With an "x" added, a reader that stops at the first wrong character would take
    // it for today and leave the setting alone.
    const std::string oggi = std::to_string(static_cast<std::int64_t>(std::floor(db::Now().Val)));
    ASSERT_TRUE(Gestione.WriteSetting(clsString("LastRun"), clsString((oggi + "x").c_str())));
    Gestione.OnStart();
    EXPECT_EQ(Gestione.VoceVolume, 70);
    EXPECT_EQ(Gestione.VocePitch, -8);
    EXPECT_EQ(Gestione.ReadSetting(clsString("LastRun"), clsString()).ToStdString(), oggi);

    // A restart with the voice on: the greeting goes to the helper library, here one that cannot be found, which
    // is what shows it was sent.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("VoceAttiva"), clsString("true")));
    // Switched off in memory, so the true found after the start can come from the stored setting
    // alone.
    Gestione.VoceAttiva = false;
    // The current helper is set aside and a new one takes its place, so a library already loaded
    // cannot answer. Helper and library name are put back before the next fatal check, which could
    // otherwise leave the test with the globals changed.
    std::unique_ptr<condavero::clsVornCall> libreria = std::exchange(Gestione.Helper,
                                                                     std::make_unique<condavero::clsVornCall>());
    const clsString nome = std::exchange(Gestione.HelperLibraryName, clsString("libNessunaVoce.so"));
    shell::test::Rispondi(messaggi, vcl::IDOK);
    Gestione.OnStart();
    Gestione.HelperLibraryName = nome;
    Gestione.Helper = std::move(libreria);
    EXPECT_TRUE(Gestione.VoceAttiva);
    // The list still holds the question of the last refusal, so the missing library adds the
    // second message.
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_EQ(messaggi[1].rfind("Non trovo VornCall.DLL!", 0), 0u) << messaggi[1];
    Gestione.SetVoiceActive(false);
    // The condominium list the hook opened leaves the history as it was.
    ChiudiTutteLeForm();
}

}  // namespace
}  // namespace shell::test
