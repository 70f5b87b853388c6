/*
 * Tests the main window: its table of commands, the clock with the daily backup, the stored
 * bounds, the spoken hints and the menus. The window takes its bounds and the state of its
 * commands from the settings and the form registry, so a test first prepares these and then calls
 * Crea. Commands run through EseguiComando, and recording creators stand in for the real forms and
 * reports, leaving the opened names in Aperti; queued answers leave dialog texts in Messaggi. The
 * window frees the global engine when it is deleted, which is why tests hand the engine over with
 * release and don't delete it.
 */
#include "Supporto.h"

#include <QRegularExpression>

#include "engine/state/Gestione.h"
#include "screen/app/shell/Comandi.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/FormWEB.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVornCall.h"
#include "screen/controls/VornButton.h"
#include "screen/controls/VornGridContainer.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/UpgradeHost.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace shell::test {
namespace {

using vornbase::clsString;

// A report with nothing but a name, enough for ApriStampa to put something into a preview.
class StampaVuota : public clsStampaBaseCondavero {
public:
    StampaVuota(TfrmAnteprima* anteprima, int id, QString nome)
        : clsStampaBaseCondavero(anteprima, kGriglia, id), nome_(std::move(nome))
    {
    }
    clsString NomeModulo() override { return clsString::FromStdString(nome_.toStdString()); }

private:
    QString nome_;
};

// Builds a moment to the minute; the other parts keep the defaults of DateParts.
db::TDateTime Ora(int anno, int mese, int giorno, int ore, int minuti)
{
    db::DateParts parti;
    parti.Year = anno;
    parti.Month = mese;
    parti.Day = giorno;
    parti.Hour = ore;
    parti.Minute = minuti;
    return db::EncodeDateTime(parti);
}

class FinestraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AzzeraRegistroForm();
        AzzeraRegistroStampe();
        InstallaAnteprima(NuovaAnteprima);
        Gestione.Rights.Clear();
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
        // Settings written by an earlier test would otherwise place the window or start a backup,
        // so they are emptied before each test.
        for (const char* nome : {"OraBackup", "Main.State", "Main.Left", "Main.Top", "Main.Width", "Main.Height"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
    }

    void TearDown() override
    {
        vcl::Application()->SetMainForm(nullptr);
        delete principale_;
        AzzeraRegistroForm();
        AzzeraRegistroStampe();
        Gestione.Rights.Clear();
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    }

    // Call it after the settings and registrations the test needs. The window is kept in
    // principale_ for TearDown to delete, so a second call needs Libera in between, or the first
    // window would be lost.
    TfrmMain* Crea()
    {
        principale_ = new TfrmMain();
        principale_->AfterConstruction();
        vcl::Application()->SetMainForm(principale_);
        return principale_;
    }

    // Clearing the pointer makes the delete in TearDown harmless and lets the test call Crea
    // again.
    void Libera()
    {
        vcl::Application()->SetMainForm(nullptr);
        delete principale_;
        principale_ = nullptr;
    }

    // Every form and report of the commands bound to a routine that records its name.
    void RegistraTutto()
    {
        std::size_t numero = 0;
        const Comando* comandi = ElencoComandi(numero);
        for (std::size_t i = 0; i < numero; ++i) {
            // Both names are offered to both registries, because the table alone doesn't say which
            // is a form; a registry refuses a name it doesn't know, so just the fitting one takes
            // it.
            for (const char* nome : {comandi[i].Destinazione, comandi[i].Stampa}) {
                if (nome == nullptr)
                    continue;
                // Returning null records the name without building a window, so nearly every
                // command can be run in one test at little cost.
                RegistraForm(clsString(nome), [this, nome] {
                    Aperti.push_back(nome);
                    return nullptr;
                });
                RegistraStampa(clsString(nome), [this, nome](TfrmAnteprima* anteprima, int id) {
                    Aperti.push_back(nome);
                    return std::make_unique<StampaVuota>(anteprima, id, nome);
                });
            }
        }
        // The forms that choose the condominium, the year and the management account, to which
        // some commands turn when the context is incomplete.
        for (const char* nome : {"frmCondomini", "frmEsercizi", "frmGestioni"})
            RegistraForm(clsString(nome), [this, nome] {
                Aperti.push_back(nome);
                return nullptr;
            });
    }

    TfrmMain* principale_ = nullptr;
    std::vector<std::string> Aperti;
    std::vector<std::string> Messaggi;
};

// The menu reads as Italian: the words as written, no full stop inside a sentence.
TEST(ComandiTest, CaptionsAreWrittenAsTheUserReadsThem)
{
    const std::pair<const char*, const char*> attese[] = {
        {"actCondomini", "&Condom\xECni"},
        {"actCopiaCapitoli", "Copia Capitoli da una Tabella ad un'altra..."},
    };
    for (const auto& [nome, caption] : attese) {
        const Comando* comando = CercaComando(nome);
        ASSERT_NE(comando, nullptr) << nome;
        EXPECT_STREQ(comando->Caption, caption) << nome;
    }
    // Finds a full stop followed by a space and a small letter, accented ones included. "Tabella.
    // ad un'altra" would match, while the dots that close "un'altra..." do not, since nothing
    // follows them.
    static const QRegularExpression puntoInterno(QStringLiteral("\\.\\s+[a-z\u00e0-\u00fa]"));
    std::size_t numero = 0;
    const Comando* comandi = ElencoComandi(numero);
    for (std::size_t i = 0; i < numero; ++i)
        for (const char* testo : {comandi[i].Caption, comandi[i].CaptionMenu})
            if (testo != nullptr) {
                EXPECT_FALSE(QString::fromLatin1(testo).contains(puntoInterno)) << comandi[i].Nome << ": " << testo;
            }
}

TEST_F(FinestraTest, TheClockShowsDayAndMinuteAndTheBackupRunsOnceADayAtItsExactTime)
{
    // The time is written before LoadSettings and before the window exists, so that both find it.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("OraBackup"), clsString("13:05")));
    sqlEngine = NewEngineADO("Provider=SQLite").release();
    sqlEngine->LoadSettings();
    TfrmMain* finestra = Crea();
    db::TDateTime adesso = Ora(2025, 3, 5, 9, 7);
    int backup = 0;
    // The clock reads adesso by reference: assigning a new moment and calling timNewsTimer is all
    // it takes to make time pass.
    finestra->Orologio = [&adesso] { return adesso; };
    clsString pacchetto("copia.zip");
    // Stands in for the real backup and returns the name of the package; an empty name means
    // failure. The window must be disabled while it runs, so that the user can't work on the
    // archive meanwhile.
    finestra->BackupAutomatico = [&backup, &pacchetto, finestra] {
        EXPECT_FALSE(finestra->isEnabled());
        ++backup;
        return pacchetto;
    };
    finestra->timNewsTimer();
    EXPECT_EQ(finestra->lblClock->Caption().toStdString(), " 05/03/25 09:07");
    // Each moment comes with the total of backups expected after it. On the 5th, 13:04 gives 0 and
    // 13:05 gives 1; 13:06 and a second 13:05 on the same day add nothing. On the 6th, 13:04
    // leaves 1 and 13:05 gives 2.
    const std::vector<std::pair<db::TDateTime, int>> passi = {
        {Ora(2025, 3, 5, 13, 4), 0}, {Ora(2025, 3, 5, 13, 5), 1}, {Ora(2025, 3, 5, 13, 6), 1},
        {Ora(2025, 3, 5, 13, 5), 1}, {Ora(2025, 3, 6, 13, 4), 1}, {Ora(2025, 3, 6, 13, 5), 2}};
    for (const auto& [quando, attesi] : passi) {
        adesso = quando;
        finestra->timNewsTimer();
        EXPECT_EQ(backup, attesi);
    }
    // The window is usable again once the backup has returned.
    EXPECT_TRUE(finestra->isEnabled());
    // A status text replaced within a moment of the previous one is shown by the event loop.
    QThread::msleep(60);
    support::ProcessEvents();
    EXPECT_EQ(finestra->lblStato1->Caption().toStdString(), "< backup completato >");

    // A backup that failed is not called done.
    pacchetto = clsString();
    for (const int minuto : {4, 5}) {
        adesso = Ora(2025, 3, 7, 13, minuto);
        finestra->timNewsTimer();
    }
    // The failed attempt counts as a run: the routine was called a third time, and only the status
    // text tells the outcome.
    EXPECT_EQ(backup, 3);
    QThread::msleep(60);
    support::ProcessEvents();
    EXPECT_EQ(finestra->lblStato1->Caption().toStdString(), "< backup non riuscito >");
}

TEST_F(FinestraTest, ABackupTimeWithoutItsLeadingZeroNeverRuns)
{
    // The clock writes its hours with two digits, so at that minute it reads "09:05", which is not
    // the stored "9:05".
    EXPECT_TRUE(Gestione.WriteSetting(clsString("OraBackup"), clsString("9:05")));
    sqlEngine = NewEngineADO("Provider=SQLite").release();
    sqlEngine->LoadSettings();
    TfrmMain* finestra = Crea();
    int backup = 0;
    db::TDateTime adesso = Ora(2025, 3, 5, 9, 4);
    finestra->Orologio = [&adesso] { return adesso; };
    finestra->BackupAutomatico = [&backup] {
        ++backup;
        return clsString("copia.zip");
    };
    // The minutes before, at and after the stored time are all tried, so a backup that came early
    // or late would be seen too.
    for (int minuto : {4, 5, 6}) {
        adesso = Ora(2025, 3, 5, 9, minuto);
        finestra->timNewsTimer();
    }
    EXPECT_EQ(backup, 0);
    EXPECT_EQ(finestra->lblClock->Caption().toStdString(), " 05/03/25 09:06");
}

TEST_F(FinestraTest, StoredBoundsBeyondTheScreenAreIgnoredAndSoundOnesApplied)
{
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    // Writes a complete set of bounds in which just the left edge varies, so the outcome depends
    // on that value alone.
    const auto scrivi = [](int sinistra) {
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Main.State"), clsString("0")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Main.Left"), clsString(std::to_string(sinistra).c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Main.Top"), clsString("20")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Main.Width"), clsString("640")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Main.Height"), clsString("480")));
    };
    // Leaves only 50 pixels of the window on the screen. On a screen 1920 wide the left edge is
    // 1870, and the check below wants it under 1820. The size must differ too, since unusable
    // bounds are dropped as a whole, not corrected.
    scrivi(schermo.width() - 50);
    TfrmMain* finestra = Crea();
    support::Activate(finestra);
    EXPECT_NE(finestra->size(), QSize(640, 480));
    EXPECT_LT(finestra->x(), schermo.width() - 100);

    // The stored bounds are applied to a new window, so the first one has to go before the second
    // set is tried.
    Libera();
    scrivi(30);
    finestra = Crea();
    support::Activate(finestra);
    EXPECT_EQ(finestra->size(), QSize(640, 480));
    // Some pixels of tolerance, since the position given to a window and the one it reports may
    // differ slightly.
    EXPECT_NEAR(finestra->x(), 30, 4);
    EXPECT_NEAR(finestra->y(), 20, 4);
    // Later activations never move it.
    finestra->move(200, 150);
    finestra->OnActivate(finestra);
    EXPECT_NEAR(finestra->x(), 200, 4);
}

TEST_F(FinestraTest, ClosingAfterANewerArchiveWasFoundOffersTheProgramUpdate)
{
    for (const bool piuRecenti : {false, true}) {
        // A global flag: it is set before the window closes, and put back after the loop so that
        // later tests can close their windows without a question.
        bArchiviPiuRecenti = piuRecenti;
        Messaggi.clear();
        // The question comes from inside close, so its answer must be waiting beforehand. In the
        // other round none is queued and no message may appear.
        if (piuRecenti)
            Rispondi(Messaggi, vcl::IDNO);
        TfrmMain* finestra = Crea();
        support::Activate(finestra);
        finestra->close();
        EXPECT_EQ(Messaggi, piuRecenti ? std::vector<std::string>{"Vuoi aggiornare Condavero?"}
                                       : std::vector<std::string>{});
        Libera();
    }
    bArchiviPiuRecenti = false;
}

TEST_F(FinestraTest, AToolTipIsSpokenOnlyWhenTheHintsVoiceIsOn)
{
    TfrmMain* finestra = Crea();
    support::Activate(finestra);
    // A helper library that cannot be found tells so at each request: each message is one request sent.
    std::unique_ptr<condavero::clsVornCall> libreria =
        std::exchange(Gestione.Helper, std::make_unique<condavero::clsVornCall>());
    const clsString nome = std::exchange(Gestione.HelperLibraryName, clsString("libNessunaVoce.so"));
    const auto suggerisci = [finestra] {
        // A tool tip event takes the position twice, in the widget's coordinates and in the
        // screen's; sendEvent delivers it at once, so the messages are there when it returns.
        QHelpEvent evento(QEvent::ToolTip, QPoint(2, 2), finestra->cmdToolsClearCache->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(finestra->cmdToolsClearCache, &evento);
    };
    struct Caso {
        bool Voce;
        bool VoceHint;
        std::size_t Richieste;
    };
    // Either switch alone gives no request; with both on, one tool tip gives two, so two answers
    // are queued.
    for (const Caso caso : {Caso{true, false, 0}, Caso{false, true, 0}, Caso{true, true, 2}}) {
        Gestione.SetVoiceActive(caso.Voce);
        Gestione.VoceHint = caso.VoceHint;
        Messaggi.clear();
        for (std::size_t i = 0; i < caso.Richieste; ++i)
            Rispondi(Messaggi, vcl::IDOK);
        suggerisci();
        support::CheckModalAnswers();
        EXPECT_EQ(Messaggi.size(), caso.Richieste) << caso.Voce << caso.VoceHint;
    }
    // Gestione outlives the test, so the switches, the library's name and the helper itself are
    // put back.
    Gestione.SetVoiceActive(false);
    Gestione.VoceHint = false;
    Gestione.HelperLibraryName = nome;
    Gestione.Helper = std::move(libreria);
}

TEST_F(FinestraTest, EachCommandPassesItsExactNameAndCombinedOnesOpenTheFormFirst)
{
    RegistraTutto();
    // With all three levels chosen, commands that depend on the context go to their own target and
    // not to a form that chooses a level.
    Gestione.idCondominio = 1;
    Gestione.idEsercizio = 2;
    Gestione.idGestione = 3;
    TfrmMain* finestra = Crea();
    std::size_t numero = 0;
    const Comando* comandi = ElencoComandi(numero);
    int provati = 0;
    for (std::size_t i = 0; i < numero; ++i) {
        const Comando& comando = comandi[i];
        // These have a handler of their own and no general rule for their target; the list after
        // the loop covers several of them by name.
        if (comando.Genere == GenereComando::Proprio)
            continue;
        // Hidden commands are left out, except this one, which can still be run by name although
        // its menu entry is not visible.
        if (comando.Nascosto && std::strcmp(comando.Nome, "actStampaGridDefaults") != 0)
            continue;
        Aperti.clear();
        EXPECT_TRUE(finestra->EseguiComando(comando.Nome)) << comando.Nome;
        // A combined command must open the form first and the report second, so the order of the
        // two names counts, not just their presence.
        std::vector<std::string> attesi = {comando.Destinazione};
        if (comando.Genere == GenereComando::FormEStampa)
            attesi.push_back(comando.Stampa);
        EXPECT_EQ(Aperti, attesi) << comando.Nome;
        ++provati;
    }
    // Guards the loop itself: were the table empty or too much of it skipped, the checks above
    // would pass without testing anything.
    EXPECT_GT(provati, 140);
    const std::vector<std::pair<const char*, const char*>> propri = {
        {"actMovimentiPreventivo", "frmMovimentiPreventivo"}, {"actMovimentiConsuntivo", "frmMovimentiConsuntivo"},
        {"actRicalcolo", "frmRicalcolo"}, {"actRinumeraProgressivi", "frmRinumera"}, {"actApertura", "frmApertura"},
        {"actFlussiFiscali", "frmFlussi"}, {"actStampaRitenute", "frmFlussi"},
        {"actStampaF24Ritenute", "clsStampaWordF24Ritenute"},
        {"actAssistenteVocale", "frmChiediAssistente"}};
    for (const auto& [nome, form] : propri) {
        Aperti.clear();
        EXPECT_TRUE(finestra->EseguiComando(nome)) << nome;
        EXPECT_EQ(Aperti, std::vector<std::string>{form}) << nome;
    }
}

TEST_F(FinestraTest, TheActualEntriesFallBackToTheAccountsTheYearsAndTheCondominiums)
{
    RegistraTutto();
    TfrmMain* finestra = Crea();
    // The command turns to the first level that is missing, from the top. With condominium 1 and
    // year 2 but no management account it opens frmGestioni; with no condominium it opens
    // frmCondomini, whatever else is missing.
    const std::vector<std::tuple<int, int, int, const char*>> casi = {
        {1, 2, 3, "frmMovimentiConsuntivo"}, {1, 2, 0, "frmGestioni"}, {1, 0, 0, "frmEsercizi"}, {0, 0, 0, "frmCondomini"}};
    for (const auto& [condominio, esercizio, gestione, form] : casi) {
        Gestione.idCondominio = condominio;
        Gestione.idEsercizio = esercizio;
        Gestione.idGestione = gestione;
        Aperti.clear();
        finestra->EseguiComando("actMovimentiConsuntivo");
        EXPECT_EQ(Aperti, std::vector<std::string>{form}) << condominio << esercizio << gestione;
    }
}

// The new year opens from the current one: without it the user is told so and led to the years or condominiums.
TEST_F(FinestraTest, TheOpeningWithoutACurrentYearSaysSoAndLeadsToWhereItIsChosen)
{
    RegistraTutto();
    TfrmMain* finestra = Crea();
    // Condominium, year, names opened, number of messages. The management account stays at zero
    // throughout, since the opening does not need it: condominium 1 and year 2 are enough to reach
    // frmApertura without a word.
    const std::vector<std::tuple<int, int, std::vector<std::string>, int>> casi = {
        {1, 2, {"frmApertura"}, 0}, {1, 0, {"frmEsercizi"}, 1}, {0, 0, {"frmCondomini"}, 1}};
    for (const auto& [condominio, esercizio, aperti, messaggi] : casi) {
        Gestione.idCondominio = condominio;
        Gestione.idEsercizio = esercizio;
        Gestione.idGestione = 0;
        Aperti.clear();
        std::vector<std::string> detti;
        // The answer is queued only where a message is due, and its text goes to a list new in
        // each case.
        if (messaggi != 0)
            Rispondi(detti, vcl::IDOK);
        EXPECT_TRUE(finestra->EseguiComando("actApertura"));
        EXPECT_EQ(Aperti, aperti) << condominio << esercizio;
        ASSERT_EQ(detti.size(), static_cast<std::size_t>(messaggi)) << condominio << esercizio;
        if (messaggi != 0) {
            EXPECT_EQ(detti[0], "Apri prima l'Esercizio che si chiude: il nuovo Esercizio si apre da quello corrente.");
        }
    }
}

// The commands of the context's levels are on while their own form is in this version and the form they open now
// too; off, their tool tip says why.
TEST_F(FinestraTest, TheContextCommandsFollowTheFormsTheContextReaches)
{
    // Only the top of the chain and the final form are registered; the forms for years and
    // management accounts are left out on purpose, to break the chain in the middle.
    for (const char* nome : {"frmCondomini", "frmMovimentiConsuntivo"})
        RegistraForm(clsString(nome), [] { return nullptr; });
    TfrmMain* finestra = Crea();
    const std::string assente = "Non ancora disponibile in questa versione";
    struct Caso {
        int Condominio, Esercizio, Gestione;
        // The reason expected in the tool tip; empty means that the command is on and shows its
        // plain hint.
        std::string Consuntivo;
    };
    // With nothing chosen the command is on, because it leads to frmCondomini, which is
    // registered. With condominium 1 alone it would lead to the years' form, which is not, so it
    // is off and asks for a year. With 1, 2 and 3 it reaches its own form.
    for (const Caso& c : {Caso{0, 0, 0, ""}, Caso{1, 0, 0, "Apri prima un esercizio"},
                          Caso{1, 2, 0, "Apri prima una gestione"}, Caso{1, 2, 3, ""}}) {
        Gestione.idCondominio = c.Condominio;
        Gestione.idEsercizio = c.Esercizio;
        Gestione.idGestione = c.Gestione;
        // Called by hand because the test changes the context directly in Gestione.
        finestra->AggiornaComandiContesto();
        SCOPED_TRACE(std::to_string(c.Condominio) + std::to_string(c.Esercizio) + std::to_string(c.Gestione));
        // The forms of the years, the management accounts and the budget are not in this version: always off.
        for (const char* nome : {"actEsercizi", "actGestioni", "actMovimentiPreventivo"}) {
            EXPECT_FALSE(finestra->Azione(nome)->isEnabled()) << nome;
            EXPECT_TRUE(finestra->Azione(nome)->toolTip().endsWith(QString::fromStdString(assente))) << nome;
        }
        vcl::TAction* consuntivo = finestra->Azione("actMovimentiConsuntivo");
        EXPECT_EQ(consuntivo->isEnabled(), c.Consuntivo.empty());
        if (c.Consuntivo.empty())
            EXPECT_EQ(consuntivo->toolTip().toStdString(), "Movimenti del Consuntivo");
        else
            EXPECT_EQ(consuntivo->toolTip().toStdString(), "Movimenti del Consuntivo\n" + c.Consuntivo);
    }
    // Without the condominiums' form the chain has nowhere to go.
    AzzeraRegistroForm();
    // Now the final form exists but not the one that chooses a condominium, so with an empty
    // context the command is off although its own form is there.
    RegistraForm(clsString("frmMovimentiConsuntivo"), [] { return nullptr; });
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    finestra->AggiornaComandiContesto();
    EXPECT_TRUE(finestra->Azione("actMovimentiConsuntivo")->toolTip().endsWith("Apri prima un condominio"));
}

TEST_F(FinestraTest, ACombinedCommandOpensItsReportEvenWhenTheFormIsRefused)
{
    // The creator notes its name even though the rights refuse the form, because the refusal comes
    // after the form has been built.
    RegistraForm(clsString("frmAssemblee"), [this] {
        Aperti.push_back("frmAssemblee");
        auto* form = new vcl::TForm();
        form->SetFormStyle(vcl::fsMDIChild);
        return form;
    });
    RegistraStampa(clsString("clsStampaGridAssemblee"), [this](TfrmAnteprima* anteprima, int id) {
        Aperti.push_back("clsStampaGridAssemblee");
        return std::make_unique<StampaVuota>(anteprima, id, "clsStampaGridAssemblee");
    });
    Gestione.Rights.AddEntry(clsString("Assemblee"), clsString("-"));
    TfrmMain* finestra = Crea();
    Rispondi(Messaggi, 1);
    // The factory answers true for a form refused by the rights, and the command goes on to its
    // second step; the report's name therefore follows the form's in Aperti.
    EXPECT_TRUE(finestra->EseguiComando("actStampaGridAssemblee"));
    EXPECT_EQ(Aperti, (std::vector<std::string>{"frmAssemblee", "clsStampaGridAssemblee"}));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non sei abilitato all'uso di \"Assemblee\"");
    EXPECT_NE(AnteprimaCorrente(), nullptr);
}

TEST_F(FinestraTest, TheArchiveRebuildAsksThenRebuildsEveryIndexAndShowsADatabaseError)
{
    // Local to the test, while the engine uses it without owning it: the window, and the engine
    // with it, must be freed before the test returns, which the call to Libera near the end sees
    // to.
    db::TADOConnection connessione("Provider=SQLite;Data Source=:memory:");
    connessione.Open();
    connessione.Execute("create table Conti (idConto integer primary key, Nome text)");
    connessione.Execute("create index idxContiNome on Conti (Nome)");
    sqlEngine = NewEngineADO(connessione.ConnectionString).release();
    sqlEngine->SetConnection(&connessione);
    // The trace keeps the statements that were run, so the test can tell a rebuild from a mere
    // message.
    sqlEngine->SetTrace(true);
    TfrmMain* finestra = Crea();
    ASSERT_TRUE(finestra->Azione("Rebuild")->isEnabled());
    const auto ricostruzioni = [] {
        return sqlEngine->TraceLines().GetText(clsString("\n")).ToStdString().find("REINDEX") != std::string::npos;
    };
    // Both No and Cancel must stop the command before any statement is sent.
    for (const int risposta : {vcl::IDNO, vcl::IDCANCEL}) {
        Rispondi(Messaggi, risposta);
        EXPECT_TRUE(finestra->EseguiComando("Rebuild"));
        EXPECT_FALSE(ricostruzioni());
    }
    // Two answers for one command: the first accepts the question, the second closes the message
    // that reports the end.
    Rispondi(Messaggi, vcl::IDYES);
    Rispondi(Messaggi, vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("Rebuild"));
    EXPECT_TRUE(ricostruzioni());
    // SQLite now refuses every write on this connection, which makes the next rebuild fail with an
    // error of the database itself.
    connessione.Execute("pragma query_only = 1");
    Rispondi(Messaggi, vcl::IDYES);
    Rispondi(Messaggi, vcl::IDOK);
    EXPECT_TRUE(finestra->EseguiComando("Rebuild"));
    // One question for each of the two refusals (0 and 1), question and result for the rebuild (2
    // and 3), question and error for the failed one (4 and 5).
    ASSERT_EQ(Messaggi.size(), 6u);
    EXPECT_EQ(Messaggi[0], "Per ricostruire gli indici, devi assicurarti di uscire da Condavero in tutte le eventuali "
                           "altre postazioni.\n\nProseguo?");
    EXPECT_EQ(Messaggi[3], "Fatto!");
    // rfind starting at position 0 can match only at the very beginning, so this asks whether the
    // message starts with that text.
    EXPECT_EQ(Messaggi[5].rfind("Si \u00e8 verificato un errore!\n\n", 0), 0u) << Messaggi[5];
    EXPECT_NE(Messaggi[5].find("readonly"), std::string::npos) << Messaggi[5];
    // The main window frees the engine with itself.
    Libera();
    EXPECT_EQ(sqlEngine, nullptr);
}

TEST_F(FinestraTest, TheRemoteArchivingCommandRunsTheArchivingTheDossiersGive)
{
    TfrmMain* finestra = Crea();
    ASSERT_TRUE(finestra->Azione("actArchiviazioneRemotaArchivi")->isEnabled());
    int archiviazioni = 0;
    // The routine is kept outside the window and refers to a local counter, so it is taken away
    // again before the test ends.
    ImpostaArchiviazioneRemota([&archiviazioni] { ++archiviazioni; });
    EXPECT_TRUE(finestra->EseguiComando("actArchiviazioneRemotaArchivi"));
    EXPECT_EQ(archiviazioni, 1);
    ImpostaArchiviazioneRemota(nullptr);
    EXPECT_TRUE(finestra->EseguiComando("actArchiviazioneRemotaArchivi")) << "nothing to run, nothing breaks";
    EXPECT_EQ(archiviazioni, 1);
}

TEST_F(FinestraTest, CommandsWithoutTheirTargetOrHandlerAreDisabled)
{
    // No form or report is registered at this point, so a command that opens one is off, while
    // those with a handler of their own stay on.
    TfrmMain* finestra = Crea();
    for (const char* nome : {"actPersone", "actStampaGridBilancioConsuntivo"})
        EXPECT_FALSE(finestra->Azione(nome)->isEnabled()) << nome;
    for (const char* nome : {"Esci", "HelpAbout1", "ScadenzeVerifica", "WindowCascade1", "actBackup", "actEsporta",
                             "actSito"})
        EXPECT_TRUE(finestra->Azione(nome)->isEnabled()) << nome;
    // Shortcuts are set even on commands that are off, so they are ready when the target is
    // registered.
    EXPECT_EQ(finestra->Azione("actRicalcolo")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(finestra->Azione("actStampaGridBilancioConsuntivo")->shortcut(), QKeySequence("Ctrl+B"));
    // Hidden menu entries: two of them also disabled.
    for (const char* nome : {"actStampaGridMovimentiOrdPagFor", "actStampaGridManutenzioni", "actStampaGridDefaults"}) {
        // These entries are actions apart from the command's own and are found by its name with
        // "Menu" added; hiding one leaves the command itself in place.
        auto* voce = finestra->findChild<QAction*>(QString(nome) + "Menu");
        ASSERT_NE(voce, nullptr) << nome;
        EXPECT_FALSE(voce->isVisible()) << nome;
    }
    EXPECT_FALSE(finestra->Azione("actStampaGridManutenzioni")->isEnabled());
    // A command that is off says why, on its button and on its menu entries; one that is on keeps its hint.
    const QString assente = QStringLiteral("Non ancora disponibile in questa versione");
    // The reason is added on a new line after the usual hint, which is kept.
    EXPECT_EQ(finestra->Azione("actPersone")->toolTip(), QStringLiteral("Mostra l'elenco delle persone\n") + assente);
    EXPECT_EQ(finestra->Azione("actStampaGridBilancioConsuntivo")->toolTip().endsWith(assente), true);
    EXPECT_EQ(support::Find<condavero::TVornButton>(finestra, "cmdPersone")->toolTip(),
              finestra->Azione("actPersone")->toolTip());
    EXPECT_EQ(finestra->Azione("Esci")->toolTip().contains(assente), false);
    // Walks the menu tree with a list used as a stack: the menus of the bar go in first, and each
    // one taken out adds its submenus, so nesting can be of any depth.
    std::vector<QMenu*> menu;
    for (QAction* voce : finestra->mnu->actions())
        if (voce->menu() != nullptr)
            menu.push_back(voce->menu());
    while (!menu.empty()) {
        QMenu* corrente = menu.back();
        menu.pop_back();
        // QMenu shows no tool tips unless told to; without this the reason for a disabled entry
        // would never be seen.
        EXPECT_TRUE(corrente->toolTipsVisible()) << corrente->title().toStdString();
        for (QAction* voce : corrente->actions())
            if (voce->menu() != nullptr)
                menu.push_back(voce->menu());
    }
    // The bar of large buttons holds its 27 buttons, each bound to its command.
    int pulsanti = 0;
    // The buttons may lie at any depth inside the bar, so all its descendants are searched and
    // sorted out by type.
    for (QWidget* figlio : finestra->qfacntToolBar->findChildren<QWidget*>())
        pulsanti += dynamic_cast<condavero::TVornButton*>(figlio) != nullptr ? 1 : 0;
    EXPECT_EQ(pulsanti, 27);
    EXPECT_EQ(support::Find<condavero::TVornButton>(finestra, "cmdManutenzioni")->Action(),
              finestra->Azione("Manutenzioni"));
    support::Activate(finestra);
    support::Grab(finestra, "frm-main");
}

// The menus' separators are bare lines, with no text drawn beside them.
TEST_F(FinestraTest, MenuSeparatorsCarryNoText)
{
    TfrmMain* finestra = Crea();
    int separatori = 0;
    std::vector<QMenu*> menu;
    for (QAction* voce : finestra->mnu->actions())
        if (voce->menu() != nullptr)
            menu.push_back(voce->menu());
    while (!menu.empty()) {
        QMenu* corrente = menu.back();
        menu.pop_back();
        for (QAction* voce : corrente->actions()) {
            // Submenus are collected before the separator check, which skips every other entry.
            if (voce->menu() != nullptr)
                menu.push_back(voce->menu());
            if (!voce->isSeparator())
                continue;
            ++separatori;
            EXPECT_TRUE(voce->text().isEmpty()) << corrente->title().toStdString();
        }
    }
    // With no separator found, the check on the texts would have passed without looking at
    // anything.
    EXPECT_GT(separatori, 0);
}

// The manual's command: its caption as written; usable only when the manual is installed, else its hint says why
// and the help menu shows that hint.
TEST_F(FinestraTest, TheManualCommandIsDisabledWithItsReasonWhenNoManualIsInstalled)
{
    // The process number keeps test runs in parallel out of each other's folder. The closing slash
    // is needed because the file's name is simply appended.
    const std::string cartella = ::testing::TempDir() + "manuale_" + std::to_string(getpid()) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cartella)));
    // Set before Crea, so that the window looks for the manual in this empty folder and not in the
    // program's own.
    condavero::ImpostaCartellaProgramma(cartella);
    TfrmMain* finestra = Crea();
    vcl::TAction* lezioni = finestra->Azione("actLezioni");
    EXPECT_EQ(lezioni->text().toStdString(), "Manuale \"Lezioni di Condavero\"");
    EXPECT_FALSE(lezioni->isEnabled());
    // The hint names the full path, so the user can see where the file is expected.
    EXPECT_EQ(lezioni->toolTip().toStdString(), "Manuale non installato: manca il file " + cartella + "LezioniCondavero.pdf");
    QMenu* aiuto = nullptr;
    // The help menu is recognised by the command it holds and not by its title, so a new wording
    // of the title doesn't break the test.
    for (QAction* voce : finestra->mnu->actions())
        if (voce->menu() != nullptr && voce->menu()->actions().contains(lezioni))
            aiuto = voce->menu();
    ASSERT_NE(aiuto, nullptr);
    EXPECT_TRUE(aiuto->toolTipsVisible());
    Libera();

    QFile manuale(QString::fromStdString(cartella + "LezioniCondavero.pdf"));
    // An empty file is enough: the command depends on the file being there, not on its content.
    // The new window created afterwards is the one that finds it.
    ASSERT_TRUE(manuale.open(QIODevice::WriteOnly));
    manuale.close();
    finestra = Crea();
    EXPECT_TRUE(finestra->Azione("actLezioni")->isEnabled());
    EXPECT_EQ(finestra->Azione("actLezioni")->toolTip().toStdString(), "Dispense Lezioni di Condavero");
    // The folder is a global setting; it is emptied before the directory is removed, so nothing
    // later points to a place that no longer exists.
    condavero::ImpostaCartellaProgramma(std::string());
    QDir(QString::fromStdString(cartella)).removeRecursively();
}

}  // namespace
}  // namespace shell::test
