#include "Supporto.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// A report that counts its living instances, so a test can see when the preview has destroyed the
// previous one. The counter is held by reference and must outlive the report.
class StampaProva : public clsStampaBaseCondavero {
public:
    StampaProva(TfrmAnteprima* anteprima, int id, QString nome, int& vive)
        : clsStampaBaseCondavero(anteprima, kGriglia, id), nome_(std::move(nome)), vive_(vive)
    {
        ++vive_;
    }
    ~StampaProva() override { --vive_; }
    // This name comes back in the report's Modulo, which tells the test which creator was used.
    clsString NomeModulo() override { return clsString::FromStdString(nome_.toStdString()); }

private:
    QString nome_;
    int& vive_;
};

// Counts the previews among all widgets of the application, hidden ones included; a replaced
// preview that was hidden but not freed would still show up here.
int Anteprime()
{
    int numero = 0;
    for (QWidget* finestra : QApplication::allWidgets())
        if (dynamic_cast<TfrmAnteprima*>(finestra) != nullptr)
            ++numero;
    return numero;
}

// Gives the report of the current preview, or null when no preview is open. The pointer is
// borrowed and is good only until the next ApriStampa.
clsStampaBaseCondavero* Stampa()
{
    auto* anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    return anteprima != nullptr ? anteprima->Stampa() : nullptr;
}

// Copies the global history, oldest first, so that it can be compared with a list in one step.
std::vector<std::string> Storia()
{
    std::vector<std::string> nomi;
    for (int i = 0; i < StoricoForm.Count(); ++i)
        nomi.push_back(StoricoForm.GetValue(i).ToStdString());
    return nomi;
}

// The main window as MDI host, with forms of the table bound to small forms that count their creations.
class FabbricaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AzzeraRegistroForm();
        AzzeraRegistroStampe();
        InstallaAnteprima(NuovaAnteprima);
        Gestione.Rights.Clear();
        // The creator captures the name as a pointer to a literal, which stays valid, and the
        // fixture itself, which is why TearDown empties the registry before the fixture goes.
        for (const char* nome : {"frmCondomini", "frmPersone", "frmUnita"})
            RegistraForm(clsString(nome), [this, nome] {
                Create.push_back(nome);
                auto* form = new vcl::TForm();
                form->setObjectName(nome);
                form->SetCaption(nome);
                form->SetFormStyle(vcl::fsMDIChild);
                return form;
            });
        // Its name is one the factory's table shows as a modal dialog, so it needs no MDI style
        // and is not counted in Create.
        RegistraForm(clsString("frmRicalcolo"), [] {
            auto* form = new vcl::TForm();
            form->SetCaption("Ricalcolo");
            return form;
        });
        principale_ = new TfrmMain();
        principale_->AfterConstruction();
        vcl::Application()->SetMainForm(principale_);
        support::Activate(principale_);
    }

    void TearDown() override
    {
        AzzeraRegistroForm();
        AzzeraRegistroStampe();
        Gestione.Rights.Clear();
        // The application must let go of the window before it is deleted, or it would keep a
        // dangling pointer.
        vcl::Application()->SetMainForm(nullptr);
        delete principale_;
    }

    vcl::TForm* Attiva() const { return principale_->ActiveMDIChild(); }

    TfrmMain* principale_ = nullptr;
    // Names in the order of building, not of showing: a form shown again from the history adds
    // nothing here.
    std::vector<std::string> Create;
    std::vector<std::string> Messaggi;
};

TEST_F(FabbricaTest, TheHistoryStepsBackAndForthOverTheFormsOpened)
{
    EXPECT_FALSE(ApriFormDaStorico(0));
    for (const char* nome : {"frmCondomini", "frmPersone", "frmUnita"})
        EXPECT_TRUE(ApriForm(clsString(nome)));
    EXPECT_EQ(PosizioneStorico, 2);
    const std::vector<std::string> tre = {"frmCondomini", "frmPersone", "frmUnita"};
    EXPECT_EQ(Storia(), tre);
    // Back, back, forward three times: the last step finds nothing after the current form.
    const std::vector<std::pair<bool, int>> passi = {{false, 1}, {false, 0}, {true, 1}, {true, 2}, {true, 2}};
    for (const auto& [avanti, posizione] : passi) {
        if (avanti)
            principale_->cmdToolsNextFormClick();
        else
            principale_->cmdToolsPrevFormClick();
        EXPECT_EQ(PosizioneStorico, posizione);
        EXPECT_EQ(Storia(), tre);
        EXPECT_EQ(Attiva(), IstanzaForm(StoricoForm.GetValue(posizione)));
    }
    // One instance per form, however often it was shown.
    EXPECT_EQ(Create, tre);
    EXPECT_FALSE(ApriFormDaStorico(2));
}

TEST_F(FabbricaTest, NamesMatchIgnoringCaseAndAreRecordedAsWritten)
{
    EXPECT_TRUE(ApriForm(clsString("frmPersone")));
    EXPECT_TRUE(ApriForm(clsString("FRMPERSONE")));
    // The second spelling gets its own history entry although it leads to the same instance, so
    // the history can be longer than the list of forms built.
    EXPECT_EQ(Storia(), (std::vector<std::string>{"frmPersone", "FRMPERSONE"}));
    EXPECT_EQ(Create, std::vector<std::string>{"frmPersone"});
    EXPECT_EQ(Attiva(), IstanzaForm(clsString("frmpersone")));
    // A name that is not in the table, here with one letter too many, answers false and leaves the
    // history as it was.
    EXPECT_FALSE(ApriForm(clsString("frmPersonne")));
    EXPECT_EQ(StoricoForm.Count(), 2);
}

TEST_F(FabbricaTest, AModalDialogAnswersFalseAndIsNeverRecorded)
{
    // The answer is queued before opening, because a modal form does not return until it is
    // answered. The result is false even after mrOk: it says that no form stays open, not what the
    // user chose.
    support::AnswerWith(vcl::mrOk, "ricalcolo");
    EXPECT_FALSE(ApriForm(clsString("frmRicalcolo")));
    EXPECT_EQ(StoricoForm.Count(), 0);
    // A modal name without a form answers false as well.
    EXPECT_FALSE(ApriForm(clsString("frmApertura")));
    EXPECT_EQ(StoricoForm.Count(), 0);
}

TEST_F(FabbricaTest, ANonModalFormThatCannotBeBuiltIsStillRecorded)
{
    // The name is in the table but has no creator here. The answer is still true and the name is
    // recorded, unlike an unknown name, so a true answer does not promise that IstanzaForm finds a
    // form.
    EXPECT_TRUE(ApriForm(clsString("frmFornitori")));
    EXPECT_EQ(Storia(), std::vector<std::string>{"frmFornitori"});
    EXPECT_EQ(IstanzaForm(clsString("frmFornitori")), nullptr);
}

// A form whose building throws (in the creator or in its OnCreate) is freed, not recorded, and the user reads the
// reason; a silent abort says nothing.
TEST_F(FabbricaTest, AFormWhoseBuildingFailsIsFreedNotRecordedAndSaysWhy)
{
    struct Caso {
        const char* Nome;
        std::function<void()> Lancia;
        // False throws from the creator, before any form exists; true throws from OnCreate, when
        // the form is already built and has to be freed.
        bool NelCreate;
        // Null stands for a silent abort, after which no message may appear.
        const char* Messaggio;
    };
    const std::vector<Caso> casi = {
        {"frmFornitori", [] { throw std::runtime_error("no such table: Fornitori"); }, false,
         "Non riesco ad aprire la finestra:\n\nno such table: Fornitori"},
        {"frmCapitoli", [] { throw std::runtime_error("connessione persa"); }, true,
         "Non riesco ad aprire la finestra:\n\nconnessione persa"},
        {"frmTabelle", [] { db::Abort(); }, true, nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // QPointer turns null when its object is destroyed, which makes the freeing visible. In
        // the first case no form is ever assigned, so it is null from the start.
        QPointer<vcl::TForm> costruita;
        // The creator refers to variables of this round of the loop, so it may run only within the
        // round; each name is opened once, right below.
        RegistraForm(clsString(caso.Nome), [&caso, &costruita]() -> vcl::TForm* {
            if (!caso.NelCreate)
                caso.Lancia();
            auto* form = new vcl::TForm();
            form->SetFormStyle(vcl::fsMDIChild);
            form->OnCreate = [&caso](QObject*) { caso.Lancia(); };
            costruita = form;
            return form;
        });
        Messaggi.clear();
        // An answer is queued just for the cases that speak, so the silent abort is run with none
        // prepared.
        if (caso.Messaggio != nullptr)
            Rispondi(Messaggi, 1);
        EXPECT_FALSE(ApriForm(clsString(caso.Nome)));
        EXPECT_EQ(IstanzaForm(clsString(caso.Nome)), nullptr);
        EXPECT_TRUE(costruita.isNull()) << "the half-built form is freed";
        EXPECT_TRUE(Storia().empty());
        if (caso.Messaggio != nullptr)
            EXPECT_EQ(Messaggi, std::vector<std::string>{caso.Messaggio});
        else
            EXPECT_TRUE(Messaggi.empty());
    }
}

TEST_F(FabbricaTest, AFormRefusedByTheRightsIsFreedAndRecorded)
{
    // The right "-" refuses the form altogether. The form is gone afterwards, yet ApriForm answers
    // true and the history keeps the name, in contrast with a form whose building throws.
    Gestione.Rights.AddEntry(clsString("Persone"), clsString("-"));
    Rispondi(Messaggi, 1);
    EXPECT_TRUE(ApriForm(clsString("frmPersone")));
    EXPECT_EQ(IstanzaForm(clsString("frmPersone")), nullptr);
    EXPECT_EQ(Storia(), std::vector<std::string>{"frmPersone"});
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non sei abilitato all'uso di \"Persone\"");
}

TEST_F(FabbricaTest, OnlyTheWizardIsFreedByName)
{
    // The wizard answers true even though it was never opened here; other names answer false, and
    // an open form among them stays open.
    EXPECT_FALSE(ChiudiForm(clsString("frmFascicoli")));
    EXPECT_TRUE(ChiudiForm(clsString("frmWizardCondominioNew")));
    ASSERT_TRUE(ApriForm(clsString("frmCondomini")));
    EXPECT_FALSE(ChiudiForm(clsString("frmCondomini")));
    EXPECT_NE(IstanzaForm(clsString("frmCondomini")), nullptr);
}

TEST_F(FabbricaTest, TheTablesHoldTheirNamesMannersAndKeywords)
{
    // Fixed sizes make an entry added to or lost from either table show up here; whoever changes a
    // table on purpose must change the number too.
    EXPECT_EQ(NumeroNomiForm(), 67);
    EXPECT_EQ(NumeroNomiStampa(), 122);
    // Pairs where the keyword can't be derived from the form's name: several forms share
    // ContiCorrenti, some keywords end in an apostrophe, and one is empty.
    const std::vector<std::pair<const char*, const char*>> parole = {
        {"frmManutenzioneArchivi", "ManutenzioneArchivi"}, {"frmConfigurazione", "Configurazione"},
        {"frmMovCC", "ContiCorrenti"}, {"frmUnita", "Unita'"}, {"frmTipoUnita", "TipiUnita'"},
        {"frmEsenzioniRiparto", "Tabelle"}, {"frmEstratti", "ContiCorrenti"},
        {"frmMovimentiEstratto", "ContiCorrenti"},
        {"frmTipiCapitolo", "Capitoli"}, {"frmWizardCondominioNew", "CreazioneCondominio"}, {"frmNotizieDalWEB", ""}};
    for (const auto& [nome, parola] : parole)
        EXPECT_EQ(ParolaChiaveForm(clsString(nome)).ToStdString(), parola) << nome;
    // Every window and card is under a keyword: none is open to everyone.
    for (int i = 0; i < NumeroNomiForm(); ++i) {
        const clsString nome = NomeForm(i);
        if (ModoMostraForm(nome) != ModoForm::Modale) {
            EXPECT_FALSE(ParolaChiaveForm(nome).IsEmpty()) << nome.ToStdString();
        }
    }
    // The index equal to the count is one past the last entry and gives an empty name, not an
    // error.
    EXPECT_EQ(NomeForm(NumeroNomiForm()).ToStdString(), "");
    EXPECT_EQ(ModoMostraForm(clsString("frmWEB")), ModoForm::Modale);
    EXPECT_EQ(ModoMostraForm(clsString("frmMovimentiEstratto")), ModoForm::Finestra);
    EXPECT_EQ(ModoMostraForm(clsString("frmFattureElettroniche")), ModoForm::Mdi);
    // A creator can be bound only to a name the tables already hold; registering another one is
    // refused with false.
    EXPECT_FALSE(RegistraForm(clsString("frmInesistente"), [] { return nullptr; }));
    EXPECT_FALSE(RegistraStampa(clsString("clsStampaInesistente"), [](TfrmAnteprima*, int) { return nullptr; }));
}

// Every card is an MDI child of its own accord: opened through the factory it fills the main window's workspace,
// whose menu, button bar and status panel stay in sight; a dialog the table makes modal stays a modal window.
TEST_F(FabbricaTest, TheCardsOpenMaximisedInTheWorkspaceAndTheDialogsStayModal)
{
    for (const char* nome : {"frmTabelle", "frmCapitoli"})
        RegistraForm(clsString(nome), [] { return new condavero::TfrmMDIScheda(); });
    bool modale = false;
    // The same class as the two cards above: what makes this one a dialog is the manner in the
    // factory's table, which prevails over the form's own MDI style.
    RegistraForm(clsString("frmApertura"), [] { return new condavero::TfrmMDIScheda(); });
    for (const char* nome : {"frmTabelle", "frmCapitoli"}) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(ApriForm(clsString(nome)));
        vcl::TForm* scheda = IstanzaForm(clsString(nome));
        ASSERT_NE(scheda, nullptr);
        EXPECT_EQ(scheda->FormStyle(), vcl::fsMDIChild);
        EXPECT_FALSE(scheda->isWindow());
        ASSERT_NE(scheda->SubWindow(), nullptr);
        EXPECT_EQ(scheda->SubWindow()->mdiArea(), principale_->ClientArea());
        EXPECT_TRUE(scheda->SubWindow()->isMaximized());
        EXPECT_EQ(Attiva(), scheda);
        const QRect area = principale_->ClientArea()->geometry();
        EXPECT_TRUE(principale_->mnu->isVisible());
        EXPECT_TRUE(principale_->qfacntToolBar->isVisible());
        EXPECT_TRUE(principale_->panStatus->isVisible());
        // QRect::bottom is the last row inside the rectangle, so a bar from 0 with a height of 22
        // ends at 21 and passes against an area that starts at 22.
        EXPECT_LE(principale_->mnu->geometry().bottom(), area.top());
        EXPECT_LE(principale_->qfacntToolBar->geometry().bottom(), area.top());
        EXPECT_GE(principale_->panStatus->geometry().top(), area.bottom());
    }
    // The window can be inspected only while it is shown, so the answerer does it and leaves the
    // result in modale; returning mrCancel then closes the dialog.
    support::Answer(
        [&modale](vcl::TModalCall& call) {
            modale = call.Window != nullptr && call.Window->isWindow() && call.Window->isVisible() &&
                     call.Window->windowModality() == Qt::ApplicationModal;
            return static_cast<int>(vcl::mrCancel);
        },
        "apertura");
    EXPECT_FALSE(ApriForm(clsString("frmApertura")));
    EXPECT_TRUE(modale);
}

TEST_F(FabbricaTest, EachPrintReplacesThePreviewAndItsReport)
{
    // Declared before any report exists, and back to zero by the end of the test, so no report is
    // left with a reference to it.
    int vive = 0;
    for (const char* nome : {"clsStampaGridCapitoli", "clsStampaGridTabelle"})
        RegistraStampa(clsString(nome), [&vive, nome](TfrmAnteprima* anteprima, int id) {
            return std::make_unique<StampaProva>(anteprima, id, nome, vive);
        });
    // Written in lower case on purpose: the print is found all the same, and Modulo shows the
    // spelling the report gives.
    EXPECT_TRUE(ApriStampa(clsString("clsstampagridcapitoli"), 0));
    ASSERT_NE(AnteprimaCorrente(), nullptr);
    EXPECT_EQ(Stampa()->Modulo.ToStdString(), "clsStampaGridCapitoli");
    EXPECT_TRUE(ApriStampa(clsString("clsStampaGridTabelle"), 7));
    ASSERT_NE(AnteprimaCorrente(), nullptr);
    EXPECT_EQ(Stampa()->Modulo.ToStdString(), "clsStampaGridTabelle");
    EXPECT_EQ(Stampa()->Parametro, 7);
    // One report and one preview after two prints: the second print has destroyed the first pair,
    // not just covered it.
    EXPECT_EQ(vive, 1);
    EXPECT_EQ(Anteprime(), 1);
    // The preview opens maximised in the main window's workspace.
    ASSERT_NE(AnteprimaCorrente()->SubWindow(), nullptr);
    EXPECT_EQ(AnteprimaCorrente()->SubWindow()->mdiArea(), principale_->ClientArea());
    EXPECT_TRUE(AnteprimaCorrente()->SubWindow()->isMaximized());

    Rispondi(Messaggi, 1);
    // A print without a creator still answers true, but it tells the user and takes the old
    // preview away with its report, so nobody mistakes the previous print for the new one.
    EXPECT_TRUE(ApriStampa(clsString("clsStampaGridX"), 0));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Questa stampa non \u00e8 disponibile.\n\nmodulo: clsStampaGridX");
    EXPECT_EQ(AnteprimaCorrente(), nullptr);
    EXPECT_EQ(vive, 0);
    EXPECT_EQ(Anteprime(), 0);
}

}  // namespace
}  // namespace shell::test
