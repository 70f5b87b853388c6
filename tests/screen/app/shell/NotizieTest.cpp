/*
 * Checks the news window: its consent question, its link filter and its blinking button, along
 * with the greeting that Gestione composes. Answers to modal questions are queued before
 * VerificaAvvio runs, and the texts shown collect in Messaggi, whose size tells whether a question
 * was asked. The consent lives in the global Gestione, both as the PrivacyAccepted flag and as the
 * stored "privacy" setting, so the fixture puts both back after each test.
 */
#include "Supporto.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Notizie.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// Includes the schemes that must be refused, so that a link let through by mistake is recorded by
// Browser and does not reach the real desktop.
constexpr const char* kSchemi[] = {"http", "https", "file", "ftp", "javascript"};

// Records the addresses the desktop is asked to open.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser()
    {
        // Qt looks the slot up by name at run time, so the text must match the slot below exactly.
        for (const char* schema : kSchemi)
            QDesktopServices::setUrlHandler(schema, this, "Apri");
    }
    ~Browser() override
    {
        // URL handlers are global to the process and must not outlive this object.
        for (const char* schema : kSchemi)
            QDesktopServices::unsetUrlHandler(schema);
    }
    std::vector<std::string> Aperti;

public slots:
    void Apri(const QUrl& indirizzo) { Aperti.push_back(indirizzo.toString().toStdString()); }
};

class NotizieTest : public ::testing::Test {
protected:
    void SetUp() override { Gestione.PrivacyAccepted = true; }
    void TearDown() override
    {
        // A refusal leaves the flag false and "0" in the settings, which would carry over into
        // later tests.
        Gestione.PrivacyAccepted = true;
        EXPECT_TRUE(Gestione.WriteSetting(clsString("privacy"), clsString("6")));
    }
    std::vector<std::string> Messaggi;
};

TEST_F(NotizieTest, TheConsentIsAskedUnlessItWasGiven)
{
    // A level not read whole is none.
    const std::pair<const char*, bool> livelli[] = {{"6", false}, {"7", false}, {" 7 ", false}, {"5", true},
                                                    {"", true},   {"x", true},   {"6x", true},  {"7.5", true}};
    // A whole number from 6 up counts as consent: " 7 " passes despite its blanks, while "5", "6x"
    // and "7.5" bring the question back.
    for (const auto& [valore, chiede] : livelli) {
        EXPECT_TRUE(Gestione.WriteSetting(clsString("privacy"), clsString(valore)));
        Messaggi.clear();
        if (chiede)
            AccettaPrivacy(Messaggi);
        TfrmNotizieDalWEB notizie;
        notizie.VerificaAvvio();
        EXPECT_EQ(Messaggi.size(), chiede ? 3u : 0u) << valore;
        EXPECT_TRUE(notizie.lblDati->Caption().startsWith("Stai usando Condavero ")) << valore;
        EXPECT_TRUE(notizie.tim->Enabled());
    }
    // The last case, "7.5", was asked and accepted, so this is the level that acceptance writes.
    EXPECT_EQ(Gestione.ReadSetting(clsString("privacy"), clsString()).ToStdString(), "6");
}

TEST_F(NotizieTest, ARefusedConsentLeavesTheWindowStill)
{
    EXPECT_TRUE(Gestione.WriteSetting(clsString("privacy"), clsString("")));
    // The first answer refuses the consent, the second closes the warning that follows.
    Rispondi(Messaggi, vcl::mrCancel);
    Rispondi(Messaggi, 1);
    TfrmNotizieDalWEB notizie;
    notizie.VerificaAvvio();
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[1].rfind("Se non accetti non puoi utilizzare il programma", 0), 0u) << Messaggi[1];
    EXPECT_FALSE(Gestione.PrivacyAccepted);
    EXPECT_EQ(notizie.lblDati->Caption(), "...verifico la presenza di aggiornamenti...");
    EXPECT_EQ(notizie.cmdApri->Caption(), "apri il programma");
    EXPECT_FALSE(notizie.tim->Enabled());
    EXPECT_EQ(Gestione.ReadSetting(clsString("privacy"), clsString()).ToStdString(), "0");
}

TEST_F(NotizieTest, OnlyWebAddressesOfTheNewsAreOpened)
{
    Browser browser;
    // The last address has an accepted scheme but no host, so the scheme alone is not enough.
    const std::vector<std::pair<const char*, bool>> casi = {
        {"https://www.esempio.it/notizie", true}, {"http://esempio.it", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"ftp://esempio.it/x", false}, {"https:///senza-host", false}};
    for (const auto& [indirizzo, aperto] : casi)
        EXPECT_EQ(TfrmNotizieDalWEB::ApriCollegamento(QUrl(indirizzo)), aperto) << indirizzo;
    EXPECT_EQ(browser.Aperti, (std::vector<std::string>{"https://www.esempio.it/notizie", "http://esempio.it"}));
}

TEST_F(NotizieTest, TheGreetingFollowsTheHour)
{
    // The hours are the two ends of each band: 7 still gets the morning phrase, 8 already the next
    // one.
    const std::vector<std::pair<int, const char*>> casi = {
        {0, "un buon mattino"}, {7, "un buon mattino"}, {8, "un buon giorno"}, {15, "un buon giorno"},
        {16, "un buon pomeriggio"}, {17, "un buon pomeriggio"}, {18, "una buona sera"}, {21, "una buona sera"},
        {22, "una buona notte"}, {23, "una buona notte"}};
    for (const auto& [ora, frase] : casi)
        EXPECT_EQ(clsGestione::Saluto(ora).ToStdString().rfind(std::string("Condavero ti augura ") + frase + ". ", 0),
                  0u)
            << ora;
}

TEST_F(NotizieTest, TheOpenButtonBlinks)
{
    TfrmNotizieDalWEB notizie;
    // Calling the handler directly makes a tick happen without waiting for the timer.
    notizie.tim->OnTimer(notizie.tim);
    EXPECT_EQ(notizie.cmdApri->Caption(), "per iniziare: clicca qui!");
    notizie.tim->OnTimer(notizie.tim);
    EXPECT_EQ(notizie.cmdApri->Caption(), "apri il programma");
}

}  // namespace
}  // namespace shell::test

#include "NotizieTest.moc"
