/*
 * Opens the year card through the form registry and checks its captions, layout, defaults, stored
 * codes, key handling, ordering and the removal of accounts without entries. Several tests change
 * rows with direct SQL and then refresh the form's dataset and locate the year again, because the
 * form works on data it has already read. Replies to dialogs are queued before the click or
 * command that raises them, and Rispondi keeps their texts in Messaggi. The layout tests compare
 * widgets with the metrics of their own fonts, so they hold no pixel widths for the texts. The
 * suite runs on SQLite and on PostgreSQL.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Esercizi.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornButton.h"
#include "screen/controls/VornGridContainer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <QFontMetrics>
#include <QLabel>

#include <string>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

class EserciziFormTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        RegistraForm(clsString("frmEsercizi"), NuovoEsercizi);
    }
    TfrmEsercizi* Apri()
    {
        // EXPECT is used because ASSERT can't appear in a function that returns a value. A failure
        // still returns the pointer, possibly null, which is why the callers assert on it before
        // using the form.
        EXPECT_TRUE(ApriForm(clsString("frmEsercizi")));
        support::ProcessEvents();
        auto* form = dynamic_cast<TfrmEsercizi*>(IstanzaForm(clsString("frmEsercizi")));
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Answers the next message or question with the result, recording its text.
    void Rispondi(int risultato)
    {
        // The callback runs after this function has returned, so the result is captured by value.
        // A dialog with its own window is read from its lblMessaggio label when it has one;
        // otherwise the text of the call itself is kept.
        support::Answer([this, risultato](vcl::TModalCall& call) {
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* etichetta = call.Window->findChild<QLabel*>(QStringLiteral("lblMessaggio")))
                    testo = etichetta->text();
            Messaggi.push_back(testo.toStdString());
            return risultato;
        });
    }
    // Gives the count as text, so the tests compare it with strings such as "52".
    std::string Gestioni()
    {
        return Text("select count(*) from Gestioni where idEsercizio=" + std::to_string(idEsercizio));
    }
};

TEST_P(EserciziFormTest, TheCardHasItsFourPagesAndTheNewButtonFollowsTheDerivedYear)
{
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->pag->count(), 4);
    EXPECT_EQ(form->pag->tabText(0), QStringLiteral("&Esercizio "));
    EXPECT_EQ(form->pag->tabText(1), QStringLiteral("&Impostazione Calcoli"));
    EXPECT_EQ(form->pag->tabText(2), QStringLiteral("&Gestioni"));
    EXPECT_EQ(form->pag->tabText(3), QStringLiteral("Extra"));
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idEsercizio"), idEsercizio);
    EXPECT_EQ(form->actInserisci->Caption(), QStringLiteral("crea un nuovo Esercizio"));
    // The index is taken while the caption is still the one for a new year, so that the later
    // check can be relative to it.
    const int icona = form->actInserisci->ImageIndex();
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(900," +
         std::to_string(idCondominio) + ",'Derivato','2099-01-01','2099-12-31')");
    // Linking the current year to year 900 is what turns "new" into "update". The command reflects
    // this once the dataset has been refreshed and the row clicked.
    Exec("update Esercizi set idToEse=900 where idEsercizio=" + std::to_string(idEsercizio));
    // A refresh may leave the cursor elsewhere, so the year is located again before the click
    // handler reads the current row.
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idEsercizio", idEsercizio));
    form->dbgCellClick();
    EXPECT_EQ(form->actInserisci->Caption(), QStringLiteral("aggiorna l'Esercizio derivato"));
    EXPECT_EQ(form->actInserisci->Hint(), QStringLiteral("aggiorna l'Esercizio derivato"));
    // The update's icon is the one made after the new year's.
    EXPECT_EQ(form->actInserisci->ImageIndex(), icona + 1);
}

// Regression: the side buttons showed "confer", "crea un nuovo", "indietr". Each caption fits its button and each
// button the bar, for the captions the new-record button takes.
TEST_P(EserciziFormTest, TheSideButtonsShowTheirWholeCaptions)
{
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    // A fixed window size makes the widths comparable from one machine to another.
    form->resize(1366, 768);
    support::ProcessEvents();
    // ASSERT works here because the lambda returns nothing, but a failure leaves the lambda alone,
    // not the test.
    const auto interi = [form](const char* quando) {
        // With no buttons the loop below would pass without checking anything.
        ASSERT_FALSE(form->Pulsanti.empty());
        for (const condavero::TVornButton* pulsante : form->Pulsanti) {
            const QString testo = pulsante->Caption();
            EXPECT_LE(QFontMetrics(pulsante->font()).horizontalAdvance(testo), pulsante->width())
                << quando << ": " << testo.toStdString();
            EXPECT_GE(pulsante->x(), 0) << quando << ": " << testo.toStdString();
            // Together with the check on the left edge this keeps the button wholly inside the
            // bar: a button at x 10 and 90 wide needs a bar of at least 100.
            EXPECT_LE(pulsante->x() + pulsante->width(), form->qfaCntToolbarMDI->width())
                << quando << ": " << testo.toStdString();
        }
    };
    interi("nuovo");
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(900," +
         std::to_string(idCondominio) + ",'Derivato','2099-01-01','2099-12-31')");
    Exec("update Esercizi set idToEse=900 where idEsercizio=" + std::to_string(idEsercizio));
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idEsercizio", idEsercizio));
    form->dbgCellClick();
    support::ProcessEvents();
    // The second pass is worth making only if the caption has really changed; this one is the
    // longer of the two, 29 characters against 23.
    ASSERT_EQ(form->actInserisci->Caption(), QStringLiteral("aggiorna l'Esercizio derivato"));
    interi("derivato");
}

// Regression: on a 768-line screen the radio rows of "Impostazione Calcoli" were squashed to an unreadable line.
// In the workspace a maximised form gets there, each radio button is as high as its text; the page scrolls instead.
TEST_P(EserciziFormTest, TheCalculationsRadioRowsKeepTheirHeightInTheWorkspaceOfA768LineScreen)
{
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->resize(1366, 610);
    // The page is brought to the front and the pending events are run before measuring, so that
    // the heights come from an actual layout.
    form->pag->SetActivePage(form->tbsCalcoli);
    support::ProcessEvents();
    const auto gruppi = form->tbsCalcoli->findChildren<TDBRadioGroup*>();
    // Fixes the number of groups, so that a group missing from the page can't slip past the loop
    // unmeasured.
    ASSERT_EQ(gruppi.size(), 4);
    for (const TDBRadioGroup* gruppo : gruppi)
        for (int i = 0; i < gruppo->ItemCount(); ++i) {
            const vcl::TRadioButton* voce = gruppo->Item(i);
            EXPECT_GE(voce->height(), QFontMetrics(voce->font()).height())
                << gruppo->title().toStdString() << ": " << voce->Caption().toStdString();
        }
}

// The new-record command opens the year-opening dialog.
TEST_P(EserciziFormTest, TheNewRecordCommandOpensTheYearOpening)
{
    RegistraForm(clsString("frmApertura"), NuovoApertura);
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    bool aperta = false;
    // The dialog is recognised by its type and then cancelled, so opening it is proved without
    // creating a year: the count below stays at 1.
    support::Answer([&aperta](vcl::TModalCall& call) {
        aperta = dynamic_cast<TfrmApertura*>(call.Window) != nullptr;
        return static_cast<int>(vcl::mrCancel);
    });
    form->actInserisci->Execute();
    EXPECT_TRUE(aperta);
    EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
    // Cancelling ends the dialog but the test deletes the form itself, so that it doesn't stay
    // behind for the next one.
    delete frmApertura;
}

TEST_P(EserciziFormTest, AnEmptyYearStartsFromTheNewRecordDefaults)
{
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Starting from the last page makes the return to the first one visible.
    form->pag->SetActivePageIndex(3);
    support::Click(form->cmdVuoto);
    EXPECT_EQ(form->pag->ActivePageIndex(), 0);
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(GetFieldAsString(form->Master(), "SaldiPositivi").ToStdString(), "T");
    // The record was only begun; cancelling keeps the defaults from being saved as a new year.
    form->Master()->Cancel();
}

// Only the accounts without entries go, also beside an entry of no account; No changes nothing.
// 51 empty accounts: the deletions go fifty at a time, the last alone.
TEST_P(EserciziFormTest, TheAccountsWithoutEntriesAreDeleted)
{
    // The fixture's own account gets the one real entry, so it is the account that must survive.
    NuovoMovimento(NuovoCapitolo("Pulizie", "U", "P", NuovaTabella("Generale")), 1000);
    const std::string c = std::to_string(idCondominio);
    const std::string e = std::to_string(idEsercizio);
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione) values(" + c + "," + e + ",'Vuota')");
    // "Vuota" plus numbers 2 to 51 makes 51 empty accounts, and with the fixture's account 52, the
    // count expected after the No.
    for (int n = 2; n <= 51; ++n)
        Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione) values(" + c + "," + e + ",'Vuota " +
             std::to_string(n) + "')");
    // An instalment on one of the empty accounts shows that its dependent rows go too. The
    // equality matches "Vuota" alone, not "Vuota 2" and the rest.
    Exec("insert into Rate(idGestione,Data,Valore) select idGestione,'2024-01-31',1 from Gestioni where "
         "Descrizione='Vuota'");
    // This entry has a null idGestione. In SQL a "not in" over a list holding a null is never
    // true, so a query that didn't leave nulls out would find no empty account at all.
    Exec("insert into Movimenti(idEsercizio,Tipo,Numero,Importo) values(" + e + ",1,99,5)");

    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    Rispondi(vcl::IDNO);
    support::Click(form->cmdEliminaGestioni);
    EXPECT_EQ(Gestioni(), "52");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Elimino tutte le Gestioni senza Movimenti di questo Esercizio?");
    // Two replies: Yes to the question and OK to the closing message. With the question already
    // refused, Messaggi reaches three and "Fatto!" is at index 2.
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK);
    support::Click(form->cmdEliminaGestioni);
    EXPECT_EQ(Gestioni(), "1");
    EXPECT_EQ(Int("select idGestione from Gestioni where idEsercizio=" + e), idGestione);
    EXPECT_EQ(Int("select count(*) from Rate where idGestione not in(select idGestione from Gestioni)"), 0);
    ASSERT_EQ(Messaggi.size(), 3u);
    EXPECT_EQ(Messaggi[2], "Fatto!");
    // How many went is told back.
    for (const char* nome : {"Vuota A", "Vuota B"})
        Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione) values(" + c + "," + e + ",'" + nome + "')");
    // Called directly, the function returns the number of accounts deleted: 2 for the pair just
    // added, then 0 when none is left to remove.
    EXPECT_EQ(EliminaGestioniSenzaMovimenti(idEsercizio), 2);
    EXPECT_EQ(EliminaGestioniSenzaMovimenti(idEsercizio), 0);
    EXPECT_EQ(Gestioni(), "1");
    // A deletion the archive refuses keeps every account and says why, with no "Fatto!".
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione) values(" + c + "," + e + ",'Vuota C')");
    // With the instalments table out of reach under its old name, the deletion fails inside the
    // database.
    Exec("alter table Rate rename to RateAltrove");
    Messaggi.clear();
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK);
    support::Click(form->cmdEliminaGestioni);
    // The name is restored before the checks, because a failed ASSERT would leave the test with
    // the table still renamed.
    Exec("alter table RateAltrove rename to Rate");
    // The account with entries and "Vuota C" make 2, so the failed run removed nothing.
    EXPECT_EQ(Gestioni(), "2");
    ASSERT_EQ(Messaggi.size(), 2u);
    const std::string perche = "Non ho eliminato le Gestioni: ";
    EXPECT_EQ(Messaggi[1].substr(0, perche.size()), perche);
    // The reason comes from the database and differs between the two, so the test asks for some
    // text after the fixed opening and not for its words.
    EXPECT_GT(Messaggi[1].size(), perche.size() + 5) << Messaggi[1];
}

// Each choice of the calculations page stores its own code.
TEST_P(EserciziFormTest, EachSettingsChoiceStoresItsOwnCode)
{
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Each expected string lists the choices in their order on the page as caption=code. The code
    // isn't the position: "matematico" is third in its group and stores 0. An ampersand inside a
    // caption is part of the text and has to match too.
    const struct {
        const char* Nome;
        const char* Campo;
        std::string Atteso;
    } gruppi[] = {
        {"rdgRateSubentri", "RateSubentri", "ai giorni=0 alla scadenza=1"},
        {"rdgTipoArrRate", "TipoArrRate", "per eccesso=1 per difetto=2 matematico=0"},
        {"rdgSaldiNegativi", "SaldiNegativi", "Sulla Prima Rata=M Su tutte le Rate=T Personalizzato=P Non addebitare=N"},
        {"rdgSaldiPositivi", "SaldiPositivi",
         "Sulla Pri&ma Rata=M Su tutte le Ra&te=T Personalizzato=P Non accreditare=N"},
    };
    for (const auto& g : gruppi) {
        auto* gruppo = form->findChild<TDBRadioGroup*>(QString::fromLatin1(g.Nome));
        ASSERT_NE(gruppo, nullptr) << g.Nome;
        std::string scelte;
        for (int i = 0; i < gruppo->ItemCount(); ++i) {
            // The click writes the code to the dataset at once, so it can be read back before the
            // next choice replaces it.
            gruppo->Click(i);
            scelte += (scelte.empty() ? "" : " ") + gruppo->Item(i)->Caption().toStdString() + "=" +
                      GetFieldAsString(form->Master(), g.Campo).ToStdString();
        }
        EXPECT_EQ(scelte, g.Atteso) << g.Nome;
    }
    form->Master()->Cancel();
}

// The Delete key on the year carried forward to clears the link, saved with the card; another key leaves it; a
// reader is told no and the link stays.
TEST_P(EserciziFormTest, TheDeleteKeyClearsTheYearCarriedForwardTo)
{
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(900," +
         std::to_string(idCondominio) + ",'Derivato','2099-01-01','2099-12-31')");
    const std::string collegato = "select idToEse from Esercizi where idEsercizio=" + std::to_string(idEsercizio);
    // The reader's round comes first and must leave the link alone. The writer's round clears it,
    // and the link is set to 900 again at the start of each.
    for (const char* diritto : {"R", "W"}) {
        SCOPED_TRACE(diritto);
        const bool lettura = std::string(diritto) == "R";
        Exec("update Esercizi set idToEse=900 where idEsercizio=" + std::to_string(idEsercizio));
        TfrmEsercizi* form = Apri();
        ASSERT_NE(form, nullptr);
        RefreshDataSet(form->Master());
        ASSERT_TRUE(LocateId(form->Master(), "idEsercizio", idEsercizio));
        form->HelpKeyword = QStringLiteral("Esercizi");
        Gestione.Rights.Clear();
        // The right is entered under the same name as the HelpKeyword set above. "R" gives the
        // refusal and "W" lets the change through.
        Gestione.Rights.AddEntry(vornbase::clsString("Esercizi"), vornbase::clsString(diritto));
        int tasto = 'A';
        // The key is passed by reference. An ordinary key comes back as it was, while Delete comes
        // back as 0, which marks it as handled, even when the reader is refused.
        form->lkcmbToEse->OnKeyDown(form->lkcmbToEse, tasto, Qt::NoModifier);
        EXPECT_EQ(tasto, 'A');
        EXPECT_EQ(GetFieldAsInt(form->Master(), "idToEse"), 900);
        std::string detto;
        // A reply is queued for the reader alone, since the writer gets no message.
        if (lettura)
            support::AnswerKeepingText(detto);
        tasto = vcl::VK_DELETE;
        form->lkcmbToEse->OnKeyDown(form->lkcmbToEse, tasto, Qt::NoModifier);
        support::CheckModalAnswers();
        // Gestione is shared by the whole program, so the rights are emptied before the checks and
        // don't carry over to other tests.
        Gestione.Rights.Clear();
        EXPECT_EQ(tasto, 0);
        EXPECT_EQ(detto, lettura ? "Non sei abilitato all'uso di \"Esercizi\"" : "");
        EXPECT_EQ(IsEditing(form->Master()), !lettura);
        // The writer's change is still an open edit, and the database shows null only after this
        // post. For the reader nothing is being edited and the call leaves 900 in place.
        PostIfEditing(form->Master());
        EXPECT_EQ(Text(collegato), lettura ? "900" : "<null>");
    }
}

// A year moved in the list changes the order of its condominium's years alone.
TEST_P(EserciziFormTest, AYearMovedReordersItsOwnCondominiumsYearsAlone)
{
    const std::string c = std::to_string(idCondominio);
    Exec("update Esercizi set Ordine=1 where idEsercizio=" + std::to_string(idEsercizio));
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) values(900," + c +
         ",'Dopo','2099-01-01','2099-12-31',2)");
    Exec("insert into Condomini(idCondominio,Nome) values(950,'Altro')");
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) "
         "values(951,950,'Altro A','2024-01-01','2024-12-31',1)");
    // The gap between 1 and 5 is deliberate: renumbering the years of both condominiums together
    // would close it and show up in the result.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) "
         "values(952,950,'Altro B','2025-01-01','2025-12-31',5)");
    TfrmEsercizi* form = Apri();
    ASSERT_NE(form, nullptr);
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idEsercizio", idEsercizio));
    // Moves the current year one place down, so it swaps with year 900: 1 and 2 become 2 and 1,
    // while the other condominium keeps 1 and 5.
    form->RiordinaRiga(1);
    std::string ordini;
    for (const int anno : {idEsercizio, 900, 951, 952})
        ordini += Text("select Ordine from Esercizi where idEsercizio=" + std::to_string(anno)) + " ";
    EXPECT_EQ(ordini, "2 1 1 5 ");
}

INSTANTIATE_TEST_SUITE_P(Database, EserciziFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
