/*
 * Works the voice settings dialog with scripted actions and checks the application's values, the
 * saved settings and the sentences spoken. The fixture replaces the application with a
 * VoceRegistrata, which notes voice requests in Detti instead of passing them to the helper
 * library. Mostra queues an action, shows the modal form and returns its answer, so a test can
 * read the results straight after it.
 */
#include "FormsFixture.h"

#include "screen/common/forms/ChiediAssistente.h"
#include "engine/ports/Desktop.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsXML.h"

#include <QSlider>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace condavero;

namespace formstest {
namespace {

// The texts the voice is asked to say (a stop as "STOP"); the helper library answers done.
class VoceRegistrata : public clsVCLApplication {
public:
    using clsVCLApplication::clsVCLApplication;
    int CallHelperDll(const vornbase::clsXML& request, vornbase::clsString&) override
    {
        vornbase::clsXML copia(request);
        const vornbase::clsXML* voce = copia.FindChild("voice");
        // Requests without a voice element are answered as done but not recorded.
        if (voce == nullptr)
            return 0;
        // The text after the voice's markup.
        const std::string testo = voce->GetChildValue("text").ToStdString();
        // Keeps what follows the last '>'. When there is none, rfind gives npos, and npos + 1
        // wraps to 0, so the whole text is kept.
        Detti.push_back(voce->GetAttribute("command").ToStdString() == "STOP" ? std::string("STOP")
                                                                                : testo.substr(testo.rfind('>') + 1));
        return 0;
    }
    std::vector<std::string> Detti;
};

class ChiediAssistenteTest : public ContestoTest {
protected:
    void SetUp() override
    {
        // The old application is destroyed before the new one is built, so the two never exist
        // together.
        Env.App.reset();
        auto* app = new VoceRegistrata("Condavero", "CV", "");
        // Env.App owns the object; App is the same pointer with its full type, so that tests can
        // reach Detti.
        Env.App.reset(app);
        App = app;
    }
    // Shows the dialog and acts on it while it is shown; the dialog's answer.
    bool Mostra(TfrmChiediAssistente& form, const std::function<void(TfrmChiediAssistente&)>& azione)
    {
        support::Answer(
            [azione](vcl::TModalCall& call) {
                auto* f = dynamic_cast<TfrmChiediAssistente*>(call.Window);
                EXPECT_NE(f, nullptr) << call.Caption.toStdString();
                if (f != nullptr)
                    azione(*f);
                // The result follows the flag the form set during the action, so an action that
                // does not confirm yields mrCancel.
                return f != nullptr && f->bConfermato ? static_cast<int>(vcl::mrOk) : static_cast<int>(vcl::mrCancel);
            },
            QStringLiteral("assistente"));
        const bool esito = form.Mostra(false);
        support::CheckModalAnswers();
        return esito;
    }
    // The setting as the next start reads it.
    std::string Salvata(const char* nome) const
    {
        // The "?" default tells a setting that was never stored from one stored empty.
        return App->ReadSetting(vornbase::clsString(nome), vornbase::clsString("?")).ToStdString();
    }

    VoceRegistrata* App = nullptr;
};

// Leading blanks and a plus sign are accepted and reading stops at the first character that is not
// a digit. Negative numbers give 0, a blank after the sign also gives 0, and a number too large is
// held at INT_MAX.
TEST(MillisecondiTestoTest, TheLeadingWholeNumberOrZero)
{
    const std::vector<std::pair<QString, int>> casi = {
        {QStringLiteral("abc"), 0}, {QStringLiteral("-5"), 0},      {QStringLiteral(" 250ms"), 250},
        {QStringLiteral("+40"), 40}, {QStringLiteral(""), 0},        {QStringLiteral("99999999999"), INT_MAX},
        {QStringLiteral("12 34"), 12}, {QStringLiteral("- 3"), 0},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(MillisecondiTesto(testo), atteso) << testo.toStdString();
}

TEST_F(ChiediAssistenteTest, TheGenderIsKeptInRangeAndTheEditsStoreWholeMilliseconds)
{
    TfrmChiediAssistente form;
    // Pairs of a stored gender and the button expected: 5 is brought down to 2 and -3 up to 0.
    for (const auto& [genere, scelto] : std::vector<std::pair<int, int>>{{5, 2}, {-3, 0}, {1, 1}}) {
        App->VoceGenere = genere;
        Mostra(form, [scelto](TfrmChiediAssistente& f) {
            // All three buttons are checked, so that exactly one is on.
            for (int n = 0; n < 3; ++n)
                EXPECT_EQ(f.VociGenere[static_cast<std::size_t>(n)]->Checked(), n == scelto) << n;
            f.cmdChiediAnnulla->Click();
        });
    }
    EXPECT_TRUE(Mostra(form, [](TfrmChiediAssistente& f) {
        f.txtVoceAttesa->SetText(QStringLiteral("abc"));
        f.txtVoceIntervallo->SetText(QStringLiteral(" 250ms"));
        f.trkVoceVolume->setValue(35);
        f.trkVocePitch->setValue(-10);
        f.ckBeep->SetChecked(false);
        f.cmdChiediOk->Click();
    }));
    EXPECT_EQ(App->VoceAttesa, 0);
    EXPECT_EQ(App->VoceIntervallo, 250);
    EXPECT_EQ(Salvata("VoceIntervallo"), "250");
    EXPECT_EQ(App->VoceVolume, 35);
    EXPECT_EQ(App->VocePitch, -10);
    EXPECT_FALSE(App->VoceBeep);
    Mostra(form, [](TfrmChiediAssistente& f) {
        f.txtVoceAttesa->SetText(QStringLiteral("-5"));
        f.cmdChiediOk->Click();
    });
    EXPECT_EQ(App->VoceAttesa, 0);
}

TEST_F(ChiediAssistenteTest, UntickingTheVoiceClosesTheDialogWithTheSettingsSaved)
{
    App->SetVoiceActive(true);
    TfrmChiediAssistente form;
    EXPECT_TRUE(Mostra(form, [](TfrmChiediAssistente& f) {
        EXPECT_TRUE(f.ckVoceAttiva->Checked());
        // Changed before the voice is unticked, because that click closes the dialog by itself;
        // the change must be saved without a click on cmdChiediOk.
        f.ckVoceErrori->SetChecked(false);
        f.ckVoceAttiva->click();
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_FALSE(App->IsVoiceActive());
    EXPECT_FALSE(App->VoceErrori);
    EXPECT_EQ(Salvata("VoceErrori"), "false");
    EXPECT_TRUE(App->Detti.empty()) << "nothing said with the voice off";
}

TEST_F(ChiediAssistenteTest, ConfirmingWithTheVoiceOnSaysSoAndTheSampleIsTried)
{
    App->SetVoiceActive(false);
    App->VoceIntervallo = 0;
    TfrmChiediAssistente form;
    EXPECT_TRUE(Mostra(form, [](TfrmChiediAssistente& f) {
        EXPECT_EQ(f.txtVoce->Text(), QStringLiteral("Buon lavoro con Condavero!"));
        f.ckVoceAttiva->click();
        EXPECT_TRUE(f.isVisible()) << "ticking does not close";
        f.txtVoceIntervallo->SetText(QStringLiteral("0"));
        f.txtVoce->SetText(QStringLiteral("Prova"));
        f.cmdVoce->Click();
        f.cmdChiediOk->Click();
    }));
    EXPECT_TRUE(App->IsVoiceActive());
    // The first pair comes from trying the sample with cmdVoce, the second from confirming with
    // the voice on; each sentence is preceded by a stop.
    EXPECT_EQ(App->Detti, (std::vector<std::string>{"STOP", "Prova", "STOP", "La voce \xE8 attiva."}));
    // The sentence tried stays for the next showing.
    Mostra(form, [](TfrmChiediAssistente& f) {
        EXPECT_EQ(f.txtVoce->Text(), QStringLiteral("Prova"));
        f.cmdChiediAnnulla->Click();
    });
}

TEST_F(ChiediAssistenteTest, InstallingAVoiceOpensTheVoicesPage)
{
    QList<QUrl> url;
    // Takes the place of the real opener, so no browser starts; returning true reports the page as
    // opened.
    vcl::SetUrlOpener([&url](const QUrl& aperto) {
        url << aperto;
        return true;
    });
    TfrmChiediAssistente form;
    Mostra(form, [](TfrmChiediAssistente& f) {
        f.cmdInfo->Click();
        f.cmdChiediAnnulla->Click();
    });
    // The opener refers to the local url, so it is removed before the test can end, and before the
    // ASSERT below, which returns on failure.
    vcl::SetUrlOpener({});
    ASSERT_EQ(url.size(), 1);
    EXPECT_EQ(url[0].toString().toStdString(), kPaginaVoci);
}

}  // namespace
}  // namespace formstest
