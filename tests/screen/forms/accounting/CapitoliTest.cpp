/*
 * Drives the chapter form offscreen and checks its type rules, filters, master accounts, row moves
 * and write rights. A test first makes its chapters, then opens the form with Apri, acts on the
 * controls or handlers and compares the form's list or the stored rows. Dialogs are modal, so
 * their answers are queued before the click that raises them. The form and Gestione are global, so
 * what a test changes there has to be undone before the next one.
 */
#include "CapitoliFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/accounting/Capitoli.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Answers the next picker with the action on it.
void RispondiScelta(std::function<void(TfrmFormScelta&)> azione)
{
    // The action is held by copy because it runs only when the picker opens, after this function
    // has returned.
    support::Answer(
        [azione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                // A different dialog is reported and cancelled, so the test fails with its caption
                // instead of hanging on an open window.
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            azione(*form);
            // An action that ticks rows but does not close the picker leaves a result of 0; it is
            // turned into a cancel so that the modal call can end.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

class CapitoliFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // The form goes before the base TearDown, because its datasets still hang on the archive
        // that the base takes down.
        delete frmCapitoli;
        RipartizioneTest::TearDown();
    }
    TfrmCapitoli* Apri()
    {
        // The steps after creation are made by hand and in this order: AfterConstruction, then
        // activation, which gives the form a shown window to work in.
        auto* form = static_cast<TfrmCapitoli*>(NuovoCapitoli());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // The names the chapter list shows, in its order.
    std::vector<std::string> Elenco(TfrmCapitoli& form)
    {
        // Walks the form's own dataset, so the result is what the current filters let through. The
        // walk leaves the dataset past its last row; a test that needs a current chapter must
        // locate it again afterwards.
        std::vector<std::string> nomi;
        db::TDataSet* capitoli = form.Master();
        for (capitoli->First(); !capitoli->Eof(); capitoli->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(capitoli, "Nome")));
        return nomi;
    }
    // The names of a year's rows of the table in their stored order.
    static std::vector<std::string> Ordinati(const char* tabella, int esercizio)
    {
        std::vector<std::string> nomi;
        // Reads the database and not the form, so it shows the order really stored, for a year the
        // form does not have open as well. The query belongs to the caller and is freed by the
        // unique_ptr.
        std::unique_ptr<db::TDataSet> righe(DbQuery(std::string("select Nome from ") + tabella +
                                                        " where idEsercizio=" + std::to_string(esercizio) +
                                                        " order by Ordine",
                                                    true));
        for (; !righe->Eof(); righe->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(righe.get(), "Nome")));
        return nomi;
    }
    // Adds a second year to the same condominium by SQL, so the form's current year does not
    // change. The highest id is the row just inserted.
    int AltroEsercizio()
    {
        Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + std::to_string(idCondominio) +
             ",'2031','2031-01-01','2031-12-31')");
        return static_cast<int>(Int("select max(idEsercizio) from Esercizi"));
    }
    std::string Competenza(TfrmCapitoli& form) { return contesto::test::Utf8(GetFieldAsString(form.Master(), "Competenza")); }
};

// A double click on the name's caption rebuilds the year's chapter paths for a writer; a reader is told no and the
// stored paths stay.
TEST_P(CapitoliFormTest, TheCaptionsDoubleClickRebuildsThePathsOnlyWithTheRightToWrite)
{
    const int capitolo = NuovoCapitolo("Pulizie", "U", "I", NuovaTabella("Generale"));
    const std::string percorso = "select CapPath from Capitoli where idCapitolo=" + std::to_string(capitolo);
    for (const char* diritto : {"R", "W"}) {
        SCOPED_TRACE(diritto);
        // A made-up path marks the row in both rounds: if it is still there after the double
        // click, nothing was rebuilt.
        Exec("update Capitoli set CapPath='.Z' where idCapitolo=" + std::to_string(capitolo));
        TfrmCapitoli* form = Apri();
        // The right is looked up under the form's help keyword, so it must be the same word as the
        // entry added to Rights.
        form->HelpKeyword = QStringLiteral("Capitoli");
        Gestione.Rights.Clear();
        Gestione.Rights.AddEntry(vornbase::clsString("Capitoli"), vornbase::clsString(diritto));
        auto* didascalia = form->findChild<QWidget*>(QStringLiteral("lblNome"));
        ASSERT_NE(didascalia, nullptr);
        std::string detto;
        const bool lettura = std::string(diritto) == "R";
        // Only the reader has an answer queued. The writer is expected to see no message, so detto
        // stays empty for it.
        if (lettura)
            support::AnswerKeepingText(detto);
        QMouseEvent doppio(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the double click at once, so the message and the stored path can be
        // checked right after it.
        QCoreApplication::sendEvent(didascalia, &doppio);
        support::CheckModalAnswers();
        // Rights belongs to the global Gestione and is emptied before the checks, so that no
        // failure leaves this test's entry behind.
        Gestione.Rights.Clear();
        EXPECT_EQ(detto, lettura ? "Non sei abilitato all'uso di \"Capitoli\"" : "");
        // Both sides are booleans: for the reader the marker is still there and lettura is true,
        // for the writer the marker is gone and lettura is false.
        EXPECT_EQ(Text(percorso) == ".Z", lettura);
        delete form;
    }
}

TEST_P(CapitoliFormTest, TheTypeRulesForceTheCompetenceAndShowTheRightParts)
{
    const int tabella = NuovaTabella("Millesimi generali");
    TfrmCapitoli* form = Apri();
    form->actInserisciSchedaExecute();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Competenza(*form), "P");
    // isHidden reads the panel's own flag. isVisible would also be false when a parent or the tab
    // page is not shown, which says nothing about the type rules.
    EXPECT_FALSE(form->panGruppo->isHidden());
    const auto tipo = [&](const char* lettera) {
        // The position of a letter is the index of its radio button: U is 0, R is 2, D is 11 and C
        // is 13. The string has to follow the order of the buttons, and so does the one for the
        // competence, where O is 0 and P is 3.
        const std::string tipi = "UERVOABSFZIDMC";
        form->radTipo->Click(static_cast<int>(tipi.find(lettera[0])));
    };
    const auto competenza = [&](const char* lettera) {
        const std::string valori = "OIEPAU";
        form->radCompetenza->Click(static_cast<int>(valori.find(lettera[0])));
    };
    // Type R forces competence O and locks the choice; the group, shares and supplier panels have
    // no use for it and go away.
    tipo("R");
    EXPECT_EQ(Competenza(*form), "O");
    EXPECT_TRUE(form->panGruppo->isHidden());
    EXPECT_TRUE(form->panQuote->isHidden());
    EXPECT_FALSE(form->radCompetenza->isEnabled());
    EXPECT_TRUE(form->panFornitore->isHidden());
    // Type C is the master account: competence I, the sub-accounts page and the button to add
    // chapters appear, and the item panel goes. Going back to U hides the page again.
    tipo("C");
    EXPECT_EQ(Competenza(*form), "I");
    EXPECT_TRUE(form->tbsSottoconti->TabVisible());
    EXPECT_FALSE(form->cmdAggiungiAlMastro->isHidden());
    EXPECT_TRUE(form->panVoce->isHidden());
    tipo("U");
    EXPECT_FALSE(form->tbsSottoconti->TabVisible());
    // Type D replaces P with I, but leaves O alone when it is already chosen. Both starts are
    // tried because the rule corrects some values and does not force a single one.
    competenza("P");
    tipo("D");
    EXPECT_EQ(Competenza(*form), "I");
    competenza("O");
    tipo("D");
    EXPECT_EQ(Competenza(*form), "O");
    EXPECT_TRUE(form->radCompetenza->isEnabled());
    tipo("E");
    competenza("E");
    EXPECT_FALSE(form->panQuote->isHidden());
    EXPECT_FALSE(form->panGruppo->isHidden());
    support::Type(form->txtNome, QStringLiteral("Luce scale"));
    // The table is set on the dataset directly, so that the new chapter has its table when it is
    // confirmed.
    SetFieldAsInt(form->Master(), "idTabella", tabella);
    support::Grab(form, QStringLiteral("frmCapitoli"));
    form->actConfermaSchedaExecute();
    EXPECT_EQ(Text("select Tipo from Capitoli where Nome='Luce scale'"), "E");
}

TEST_P(CapitoliFormTest, TheTableBoxAndTheTypeFilterNarrowTheList)
{
    const int generale = NuovaTabella("Millesimi generali");
    const int scale = NuovaTabella("Scale");
    NuovoCapitolo("Pulizie", "U", "P", generale);
    NuovoCapitolo("Affitto sala", "E", "P", generale);
    NuovoCapitolo("Ascensore", "U", "P", scale);
    TfrmCapitoli* form = Apri();
    // The full count is taken before any filter and compared at the end, so it need not be known
    // how many chapters the year brings by itself.
    const std::size_t tutti = Elenco(*form).size();
    // "per tipo": only the expenses.
    RispondiScelta([](TfrmFormScelta& scelta) {
        // Row 0 of the picker is the expenses type, U. Affitto sala is an income, E, and therefore
        // drops out of the lists below.
        scelta.Spunta(0, true);
        support::Click(scelta.cmdTlbConferma);
    });
    // Setting the box does not stand in for the user's click here, so the handler is called by
    // hand; it opens the picker, whose answer must already be queued.
    form->ckFiltraPerTipo->SetChecked(true);
    form->ckFiltraPerTipoClick();
    EXPECT_EQ(Elenco(*form), (std::vector<std::string>{"Pulizie", "Ascensore"}));
    // Typed in lower case on purpose: the name is matched without regard to case. Both filters now
    // apply, so Ascensore, which is on the other table, goes as well.
    form->cmbTabelle->SetText(QStringLiteral("millesimi generali"));
    EXPECT_EQ(Elenco(*form), std::vector<std::string>{"Pulizie"});
    // A name no table has shows every chapter again, the type filter still on.
    form->cmbTabelle->SetText(QStringLiteral("tabella che non c'e'"));
    EXPECT_EQ(Elenco(*form), (std::vector<std::string>{"Pulizie", "Ascensore"}));
    // A '_' or '%' typed is a letter: "Scal_" and "%" name no table.
    for (const QString& testo : {QStringLiteral("Scal_"), QStringLiteral("%")}) {
        form->cmbTabelle->SetText(testo);
        EXPECT_EQ(Elenco(*form), (std::vector<std::string>{"Pulizie", "Ascensore"})) << testo.toStdString();
    }
    // Clearing "per tipo" keeps the table chosen.
    form->cmbTabelle->SetText(QStringLiteral("Scale"));
    form->ckFiltraPerTipo->SetChecked(false);
    form->ckFiltraPerTipoClick();
    EXPECT_EQ(Elenco(*form), std::vector<std::string>{"Ascensore"});
    form->cmbTabelle->SetText(QString());
    EXPECT_EQ(Elenco(*form).size(), tutti);
}

TEST_P(CapitoliFormTest, AddingChaptersToAMasterAccountRunsFiftyIdsAStatement)
{
    const int tabella = NuovaTabella("Millesimi generali");
    // The chapters are inserted by SQL, with 120 chosen so that the ids fill two whole blocks and
    // part of a third.
    for (int i = 1; i <= 120; ++i)
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Competenza,idTabella,Ordine) values(" +
             std::to_string(idEsercizio) + ",'Voce " + std::to_string(i) + "','U','P'," + std::to_string(tabella) +
             "," + std::to_string(i) + ")");
    Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Competenza,Ordine) values(" + std::to_string(idEsercizio) +
         ",'Mastro spese','C','I',0)");
    const int mastro = static_cast<int>(Int("select idCapitolo from Capitoli where Nome='Mastro spese'"));
    TfrmCapitoli* form = Apri();
    // The button works on the chapter the list stands on, so the master account has to be the
    // current row.
    ASSERT_TRUE(LocateId(form->Master(), "idCapitolo", mastro));
    EXPECT_FALSE(form->cmdAggiungiAlMastro->isHidden());
    RispondiScelta([](TfrmFormScelta& scelta) {
        // The list can hold chapters other than these, so rows are ticked by the start of their
        // text.
        for (int i = 0; i < scelta.Elencate(); ++i)
            if (scelta.TestoElencata(i).startsWith(QStringLiteral("Voce ")))
                scelta.Spunta(i, true);
        support::Click(scelta.cmdTlbConferma);
    });
    // The trace is on only around the click, so it holds the statements of this action and not
    // those that opened the form.
    sqlEngine->SetTrace(true);
    support::Click(form->cmdAggiungiAlMastro);
    sqlEngine->SetTrace(false);
    std::vector<int> blocchi;
    const vornbase::clsCStrings& righe = sqlEngine->TraceLines();
    for (int i = 0; i < righe.Count(); ++i) {
        const std::string riga = righe.GetValue(i).ToStdString();
        if (riga.find("update Capitoli set idSottocontoDi=" + std::to_string(mastro)) == std::string::npos)
            continue;
        // The text is cut after "in(" so that only the commas of the id list are counted. The ids
        // are one more than the commas: "4,5,6" has two commas and gives 3.
        const std::string elenco = riga.substr(riga.find("in(") + 3);
        blocchi.push_back(static_cast<int>(std::count(elenco.begin(), elenco.end(), ',')) + 1);
    }
    // 120 ids go out as 50 + 50 + 20. The count in the database then shows that no chapter was
    // lost between blocks.
    EXPECT_EQ(blocchi, (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(Int("select count(*) from Capitoli where idSottocontoDi=" + std::to_string(mastro)), 120);
}

TEST_P(CapitoliFormTest, MovingAChapterUpRenumbersOnlyItsYear)
{
    const int tabella = NuovaTabella("Millesimi generali");
    const int altro = AltroEsercizio();
    for (const char* nome : {"Prima", "Seconda", "Terza"})
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Competenza,Ordine) values(" + std::to_string(altro) + ",'" +
             nome + "','U','P'," + std::to_string(nome[0] == 'P' ? 1 : nome[0] == 'S' ? 2 : 3) + ")");
    NuovoCapitolo("Pulizie", "U", "P", tabella);
    NuovoCapitolo("Luce", "U", "P", tabella);
    const int terzo = NuovoCapitolo("Acqua", "U", "P", tabella);
    // The expected order is taken from the stored one by swapping Acqua with the chapter before
    // it, so Luce, Acqua becomes Acqua, Luce. Other chapters of the year can be there without
    // touching the test.
    std::vector<std::string> attesi = Ordinati("Capitoli", idEsercizio);
    const auto acqua = std::find(attesi.begin(), attesi.end(), "Acqua");
    // Acqua must not be first, or there would be no element before it to swap with.
    ASSERT_NE(acqua, attesi.begin());
    std::iter_swap(acqua, acqua - 1);
    TfrmCapitoli* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idCapitolo", terzo));
    support::Answer([](vcl::TModalCall& call) {
        EXPECT_EQ(call.Text, QStringLiteral("Vuoi spostare la riga?\n\nNB: potrebbero venire rinumerate tutte!"));
        return static_cast<int>(vcl::IDYES);
    }, "sposta");
    // -1 moves the current row up by one place. Afterwards the list must still stand on the moved
    // chapter, so that a second move would act on the same one.
    form->SpostaRiga(-1);
    EXPECT_EQ(Ordinati("Capitoli", idEsercizio), attesi);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idCapitolo"), terzo);
    EXPECT_EQ(Ordinati("Capitoli", altro), (std::vector<std::string>{"Prima", "Seconda", "Terza"}));
}

TEST_P(CapitoliFormTest, TheTableBoxGrowsOnEnteringListsNewTablesAndShrinksWhenCleared)
{
    const int generale = NuovaTabella("Millesimi generali");
    NuovoCapitolo("Pulizie", "U", "P", generale);
    TfrmCapitoli* form = Apri();
    // The form is opened before Ascensore is made, so the box cannot have it yet; it must come
    // from filling the list again on entry.
    EXPECT_FALSE(form->cmbTabelle->Items().contains(QStringLiteral("Ascensore")));
    NuovaTabella("Ascensore");
    form->cmbTabelle->setFocus();
    support::ProcessEvents();
    // The box grows and refills when it takes the focus. If the focus did not arrive, the checks
    // below would say nothing about that, so the test stops here.
    ASSERT_TRUE(form->cmbTabelle->hasFocus());
    EXPECT_EQ(form->panFiltri->Height(), 158);
    EXPECT_TRUE(form->cmbTabelle->Items().contains(QStringLiteral("Ascensore")));
    form->cmbTabelle->SetText(QStringLiteral("Millesimi generali"));
    // 158 is the open height and 36 the closed one. Choosing a table keeps the panel open, and
    // clearing the text closes it.
    EXPECT_EQ(form->panFiltri->Height(), 158);
    form->cmbTabelle->SetText(QString());
    EXPECT_EQ(form->panFiltri->Height(), 36);
    // The box still has the focus, but a name that no table has does not open the panel again.
    form->cmbTabelle->SetText(QStringLiteral("nessuna"));
    EXPECT_EQ(form->panFiltri->Height(), 36);
}

// The form is tested on both databases, since filters, order and paths all go through their SQL.
INSTANTIATE_TEST_SUITE_P(Database, CapitoliFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
