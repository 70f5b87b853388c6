/*
 * Drives the condominium wizard through its numbered pages and checks both what the widgets show
 * and what the database then holds, once on SQLite and once on PostgreSQL. A test seeds rows with
 * SQL or small helpers, opens the form, moves with VaiAPagina and triggers the actions a user
 * would. Dialogs are modal, so their answers are registered before the action that raises them, in
 * the order in which the dialogs come. Message texts gather in Messaggi, which grows through a
 * test unless it is cleared, so the expected sizes depend on the earlier steps. Percorso walks the
 * whole wizard, while the other tests look at one page or one rule.
 */
#include "WizardFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TabBar.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"
#include "tests/support/SceltaFallita.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace wizard::test {
namespace {

using contesto::test::BackendName;
using contesto::test::Utf8;

double Numero(const std::string& testo)
{
    return testo == "<none>" || testo == "<null>" ? -999 : std::stod(testo);
}

// Adds to the shared fixture the complete walk through the pages and a reader for the stored
// thousandths. The backend's name is the test parameter.
class WizardFormTest : public WizardTest {
protected:
    // What a new user does in the wizard, page by page, down to "chiudi"; the table made.
    void Percorso(TfrmWizardCondominioNew* form, int& tabella)
    {
        EXPECT_EQ(form->pagWizard->ActivePageIndex(), 0);
        EXPECT_EQ(form->pagWizard->tabText(0).toStdString(), "0 - Fornitori");
        // The units page is first visited while there are no persons or units, so its tab title
        // and its empty look are captured before the data goes in.
        form->VaiAPagina(3);
        EXPECT_EQ(form->pagWizard->tabText(3).toStdString(), "3 - Unità / Interni");
        support::Grab(form, QStringLiteral("frmWizardCondominioNew-unita"));

        form->VaiAPagina(2);
        // The name is asked for inside actAggiungiExecute, so each answer has to be registered
        // just before its call; registered later, the prompt would find none.
        for (const char* nome : {"Rossi Mario", "Bianchi Anna", "Verdi Luca"}) {
            RispondiTesto(nome);
            form->actAggiungiExecute();
        }
        // The same person in capitals counts as a duplicate: the box comes up, its text quotes the
        // name as typed, and the count stays at three.
        RispondiTesto("ROSSI MARIO");
        contesto::test::RispondiMessaggio(Messaggi);
        form->actAggiungiExecute();
        // A fatal assertion in a helper returns from the helper only. The calling test goes on,
        // with tabella still 0 if the walk stopped before the table was made.
        ASSERT_EQ(Messaggi.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this is a "starts with"
        // check; the rest of the long message is left open.
        EXPECT_EQ(Messaggi[0].rfind("Non devi inserire più volte la stessa persona!\n\nSe ROSSI MARIO possiede", 0), 0u)
            << Messaggi[0];
        EXPECT_EQ(Int("select count(*) from Persone where idCondominio=" + Condominio()), 3);
        support::Grab(form, QStringLiteral("frmWizardCondominioNew-persone"));

        form->VaiAPagina(3);
        // Tab-separated rows with CRLF ends, as a spreadsheet copies them. The second field is
        // looked up later as Interno; then come the group, the unit type and the owner's name.
        // Owners match persons entered on page 2, and Rossi Mario owns two units. The type is
        // named four times but must be created once.
        Appunti("T\t1\t" + NomeGruppoFoglia + "\tAppartamento grande\tRossi Mario\r\n"
                "T\t2\t" + NomeGruppoFoglia + "\tAppartamento grande\tBianchi Anna\r\n"
                "1\t3\t" + NomeGruppoFoglia + "\tAppartamento grande\tVerdi Luca\r\n"
                "1\t4\t" + NomeGruppoFoglia + "\tAppartamento grande\tRossi Mario\r\n");
        RispondiDomanda(vcl::IDYES);
        form->actIncollaExecute();
        EXPECT_EQ(Int("select count(*) from Unita where idCondominio=" + Condominio()), 4);
        EXPECT_EQ(Int("select count(*) from TipoUnita where Descrizione='Appartamento grande'"), 1);
        // The list shows the new type and the owners by name.
        form->tblUnita->First();
        EXPECT_EQ(Utf8(GetFieldAsString(form->tblUnita.get(), "calTipologia")), "Appartamento grande");
        EXPECT_EQ(Utf8(GetFieldAsString(form->tblUnita.get(), "calProprietario")), "Rossi Mario");

        // Receives the text the input box offered, before it was replaced by the answer. With no
        // table yet, entering page 4 asks for a name by itself, so both the answer and the
        // cancelled picker are prepared before the page change.
        std::string proposta;
        RispondiValore("Millesimi generali", &proposta);
        AnnullaScelta();
        form->VaiAPagina(4);
        EXPECT_EQ(proposta, "Tabella A");
        ASSERT_EQ(form->IdTabelle.size(), 1u);
        // One heading row plus four units.
        ASSERT_EQ(form->grdTabelle->rowCount(), 5);
        // Thousandths for the four units in row order, 250+250+300+200 = 1000. Column 2 is the
        // first table's column and row 0 holds the headings, hence r - 1 for the index.
        const char* valori[] = {"250", "250", "300", "200"};
        for (int r = 1; r <= 4; ++r)
            form->grdTabelle->TypeText(2, r, QString::fromLatin1(valori[r - 1]));
        // The id is handed to the caller because the form is gone by the time the stored readings
        // are checked.
        tabella = form->IdTabelle[0];
        support::Grab(form, QStringLiteral("frmWizardCondominioNew-tabelle"));
        form->VaiAPagina(1);
        support::Grab(form, QStringLiteral("frmWizardCondominioNew-condominio"));
        form->VaiAPagina(3);
        support::Grab(form, QStringLiteral("frmWizardCondominioNew-unita-incollate"));
        form->cmdTlbAnnullaClick();
    }
    // Reads the readings of one table and kind in the order of the units, one value per query,
    // since Text gives back a single value. The idUnita tie-break keeps the order the same from
    // one offset to the next.
    std::vector<double> LettureTabella(int idTabella, int tipo)
    {
        std::vector<double> valori;
        // The loop runs over the number of units, not of readings, so a missing reading shows:
        // with four units and three readings, offset 3 finds no row and the list ends in -999.
        const int unita = static_cast<int>(Int("select count(*) from Unita where idCondominio=" + Condominio()));
        for (int i = 0; i < unita; ++i)
            valori.push_back(Numero(Text("select Lettura from Letture inner join Unita on Letture.idUnita=Unita.idUnita "
                                         "where idTabella=" + std::to_string(idTabella) + " and Tipo=" +
                                         std::to_string(tipo) + " order by Unita.Ordine,Unita.idUnita limit 1 offset " +
                                         std::to_string(i))));
        return valori;
    }
};

// Runs the whole walk inside a real modal call and looks at the database only after the form is
// closed. It covers the successions with their start date, the owners found by name and the
// thousandths of both reading kinds.
TEST_P(WizardFormTest, ANewUserFillsACondominiumFromPersonsToThousandthsAndClosesWithEveryPeriodInPlace)
{
    // The main window's command opens the wizard through the form factory, modally.
    RegistraForm(vornbase::clsString("frmWizardCondominioNew"), NuovoWizardCondominioNew);
    int tabella = 0;
    bool mostrato = false;
    // The callback runs while ApriForm is waiting on the modal window, so it can write to these
    // locals by reference. mostrato is set only when the window is the wizard, which tells a
    // completed call from one where another window came up.
    support::Answer(
        [&](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmWizardCondominioNew*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            if (form != nullptr) {
                mostrato = true;
                Percorso(form, tabella);
            }
            // Ends the modal call whether or not the walk got to its end, so a failed expectation
            // doesn't leave ApriForm waiting.
            return static_cast<int>(vcl::mrCancel);
        },
        "wizard");
    ApriForm(vornbase::clsString("frmWizardCondominioNew"));
    ChiudiForm(vornbase::clsString("frmWizardCondominioNew"));
    support::ProcessEvents();
    ASSERT_TRUE(mostrato);
    // The global pointer has to be cleared once the form is destroyed; other code finds the open
    // wizard through it.
    EXPECT_EQ(frmWizardCondominioNew, nullptr);

    // Used only in the failure text, to show which start date the successions were compared with.
    const std::string inizio = Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio));
    // One succession for each pasted unit. This query counts them whatever they contain; the next
    // one counts those with the right contents, so together they rule out extra or wrong rows.
    EXPECT_EQ(Int("select count(*) from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita where "
                  "Unita.idCondominio=" + Condominio()),
              4);
    EXPECT_EQ(Int("select count(*) from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita where "
                  "Unita.idCondominio=" + Condominio() +
                  " and Subentri.idProprietario=Unita.idProprietarioUni and Subentri.bIgnoraSubentro=0 and "
                  "Subentri.UniDal=(select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio) + ")"),
              4)
        << inizio;
    // The last pasted row had number 4 and the owner's name as text; the join shows that the name
    // was resolved to the person's id.
    EXPECT_EQ(Text("select Nominativo from Persone inner join Unita on Persone.idPersona=Unita.idProprietarioUni "
                   "where Unita.Interno='4' and Unita.idCondominio=" + Condominio()),
              "Rossi Mario");
    // The readings are queried after Stop and Start, so they can't come from anything the closed
    // form still held.
    Stop();
    Start();
    EXPECT_EQ(LettureTabella(tabella, 0), (std::vector<double>{250, 250, 300, 200}));
    // Only the reading kind shown on opening was typed in the walk, yet kind 1 holds the same
    // numbers: a new table's readings are fixed and the budget values are taken over.
    EXPECT_EQ(LettureTabella(tabella, 1), (std::vector<double>{250, 250, 300, 200}));
    EXPECT_EQ(Int("select count(*) from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita where "
                  "Unita.idCondominio=" + Condominio()),
              4);
}

// The suppliers' page shows each supplier's type by name and lets it be chosen from the list of types.
TEST_P(WizardFormTest, ASuppliersTypeIsShownByNameAndChosenFromTheTypes)
{
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(960,'Idraulico')");
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(961,'Elettricista')");
    Exec("insert into Fornitori(idFornitore,Ditta,idTipo,Ordine) values(970,'Acqua Blu',960,1)");
    Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + Condominio() + ",970)");
    // The rows above were written with plain SQL, past the datasets, so these are refreshed before
    // the form shows them.
    RefreshDataSet(damCondavero->FindComponent<db::TADOTable>("tblTipoFornitori"));
    RefreshDataSet(damCondavero->tblFornitori);
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(0);
    auto* griglia = form->dbgFornitori;
    // The column is looked up by its heading, so the test doesn't depend on the column order. It
    // stays at -1 when no heading matches, which the assertion below catches before the index is
    // used.
    int tipo = -1;
    for (int c = 0; c < griglia->model()->columnCount(); ++c)
        if (griglia->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Tipo"))
            tipo = c;
    ASSERT_GE(tipo, 0);
    ASSERT_TRUE(LocateId(damCondavero->tblFornitori, "idFornitore", 970));
    // RecNo counts from 1 and model rows from 0, so record 1 is row 0.
    const int riga = damCondavero->tblFornitori->RecNo() - 1;
    EXPECT_EQ(griglia->model()->index(riga, tipo).data().toString(), QStringLiteral("Idraulico"));
    griglia->setFocus();
    griglia->setCurrentIndex(griglia->model()->index(riga, tipo));
    // F2 starts editing the current cell. The editor is created on the fly and takes the focus, so
    // the focused widget is the only handle on it, and the cast proves that it is a list and not a
    // plain text box.
    QTest::keyClick(griglia, Qt::Key_F2);
    auto* elenco = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(elenco, nullptr);
    // If the type were not listed, findText would give -1 and clear the selection, and the check
    // on idTipo would fail.
    elenco->setCurrentIndex(elenco->findText(QStringLiteral("Elettricista")));
    QTest::keyClick(elenco, Qt::Key_Return);
    support::ProcessEvents();
    // This supplier has no tax code, for which the program shows a box, as the next test checks;
    // the answer is ready before Post.
    contesto::test::RispondiMessaggio(Messaggi);
    damCondavero->tblFornitori->Post();
    // The table stores the type's id while the grid shows its name, so both sides of the lookup
    // are checked.
    EXPECT_EQ(Int("select idTipo from Fornitori where idFornitore=970"), 961);
    EXPECT_EQ(griglia->model()->index(riga, tipo).data().toString(), QStringLiteral("Elettricista"));
    Chiudi(form);
}

// "aggiungi" on the suppliers page: the name, then the kind; the supplier is the condominium's without a question.
TEST_P(WizardFormTest, AddOnTheSuppliersPageMakesASupplierOfTheChosenKindForTheCondominium)
{
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(960,'Idraulico')");
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(961,'Elettricista')");
    RefreshDataSet(damCondavero->FindComponent<db::TADOTable>("tblTipoFornitori"));
    // Taken before the wizard opens, because the wizard may change this setting of the shared data
    // module while it is open; the last check compares it after closing.
    const int primaScelta = damCondavero->SceltaFornitoriCondominio;
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(0);
    std::vector<std::string> tipi;
    // The blanks around the name are there on purpose: the stored company name must come out
    // without them.
    RispondiTesto("  Idraulica Bianchi Srl ");
    // Notes the text of each row offered and selects the plumber by text, since its position
    // depends on the other types in the archive. A window of another class is cancelled, which
    // leaves tipi empty and makes the check below fail.
    support::Answer(
        [&tipi](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int riga = 0; riga < scelta->Elencate(); ++riga) {
                tipi.push_back(scelta->TestoElencata(riga).toStdString());
                if (tipi.back() == "Idraulico")
                    scelta->Seleziona(riga);
            }
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult();
        },
        "tipo");
    contesto::test::RispondiMessaggio(Messaggi);
    form->actAggiungiExecute();
    EXPECT_NE(std::find(tipi.begin(), tipi.end(), "Idraulico"), tipi.end());
    // One box per supplier: the missing tax code, nothing about the condominium.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Il Codice Fiscale è errato o mancante!", 0), 0u) << Messaggi[0];
    // The join goes from the type's name back to the company, so it proves that the picked row,
    // and not just some type, was stored.
    EXPECT_EQ(Text("select Fornitori.Ditta from Fornitori inner join TipoFornitori on "
                   "Fornitori.idTipo=TipoFornitori.idTipoFornitore where TipoFornitori.Tipo='Idraulico'"),
              "Idraulica Bianchi Srl");
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio inner join Fornitori on "
                  "FornitoriCondominio.idFornitore=Fornitori.idFornitore where Ditta='Idraulica Bianchi Srl' and "
                  "idCondominio=" + Condominio()),
              1);
    // An empty name adds nothing and asks nothing more.
    const auto fornitori = Int("select count(*) from Fornitori");
    RispondiTesto("");
    form->actAggiungiExecute();
    EXPECT_EQ(Int("select count(*) from Fornitori"), fornitori);
    Chiudi(form);
    EXPECT_EQ(damCondavero->SceltaFornitoriCondominio, primaScelta) << "the data module's choice comes back";
}

// With two tables in place the next letter offered is C. Entering page 4 proposes nothing in that
// case, so the answer is registered after the page change and serves the explicit "aggiungi".
TEST_P(WizardFormTest, TablesAreProposedByLetterAndConfirmOnTheTablesPageGoesToTheBalances)
{
    Tabella("Prima");
    Tabella("Seconda");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    std::string proposta;
    RispondiValore("", &proposta);
    form->actAggiungiExecute();
    EXPECT_EQ(proposta, "Tabella C");
    // Confirming on page 4 jumps to page 6 and passes over page 5.
    form->actConfermaExecute();
    EXPECT_EQ(form->pagWizard->ActivePageIndex(), 6);
    support::Grab(form, QStringLiteral("frmWizardCondominioNew-saldi"));
}

// The pages' tabs stand below them, on as many rows as a large font needs, the current one's row next to them.
TEST_P(WizardFormTest, TheTabsTakeSeveralRowsBelowThePages)
{
    TfrmWizardCondominioNew* form = Apri();
    // tabBar() returns the Qt base type. The static cast is unchecked and relies on the page
    // control having installed a TTabBar.
    auto* schede = static_cast<vcl::TTabBar*>(form->pagWizard->tabBar());
    EXPECT_TRUE(form->pagWizard->MultiLine());
    EXPECT_EQ(schede->RowCount(), 1);
    // Doubling the point size makes the titles too wide for one row. The bar must then wrap
    // instead of growing wider than the form.
    QFont grande = schede->font();
    grande.setPointSize(grande.pointSize() * 2);
    schede->setFont(grande);
    support::ProcessEvents();
    EXPECT_GT(schede->RowCount(), 1);
    EXPECT_LE(schede->width(), form->width());
    // The first and the last page are tried because a wrapped bar has to move a different row up
    // to the top edge, y = 0, where it touches the page above it.
    for (const int pagina : {0, 6}) {
        form->VaiAPagina(pagina);
        support::ProcessEvents();
        EXPECT_EQ(schede->TabRect(pagina).top(), 0) << pagina;
    }
    support::Grab(form, QStringLiteral("frmWizardCondominioNew-schede"));
}

// Closes the notes one after the other and looks at the whole set after each click, so a close
// button wired to the wrong note or to several notes is caught.
TEST_P(WizardFormTest, TheXOfAPagesNoteHidesThatNoteAndLeavesTheOthers)
{
    // A table of the year, so that the tables page proposes none.
    Tabella("Prima");
    TfrmWizardCondominioNew* form = Apri();
    const std::vector<int> pagine = {0, 2, 3, 4, 5, 6};
    // Finds the note by object name, made of a fixed prefix and the page number; page 2 gives
    // panAiuto2. The close labels follow the same pattern.
    const auto nota = [form](int pagina) {
        return form->findChild<QWidget*>(QStringLiteral("panAiuto%1").arg(pagina));
    };
    for (const int pagina : pagine)
        ASSERT_NE(nota(pagina), nullptr) << pagina;
    for (std::size_t chiusa = 0; chiusa < pagine.size(); ++chiusa) {
        form->VaiAPagina(pagine[chiusa]);
        support::ProcessEvents();
        auto* chiudi = form->findChild<QLabel*>(QStringLiteral("lblClose%1").arg(pagine[chiusa]));
        ASSERT_NE(chiudi, nullptr) << pagine[chiusa];
        EXPECT_EQ(chiudi->text().toStdString(), "x");
        EXPECT_TRUE(nota(pagine[chiusa])->isVisible()) << pagine[chiusa];
        QTest::mouseClick(chiudi, Qt::LeftButton);
        support::ProcessEvents();
        // isHidden is true only for a widget hidden explicitly, while isVisible is also false for
        // a widget on a page that isn't showing. That is why the other pages' notes can be checked
        // from here. After closing the third in the list (page 3), the notes of 0, 2 and 3 are
        // hidden and those of 4, 5 and 6 are not.
        for (std::size_t altra = 0; altra < pagine.size(); ++altra)
            EXPECT_EQ(nota(pagine[altra])->isHidden(), altra <= chiusa)
                << "closed up to page " << pagine[chiusa] << ", note of page " << pagine[altra];
    }
}

// Answers the next picker: the rows given are ticked (single choice: the first is selected), then confirmed.
void Scegli(std::vector<int> righe)
{
    // The list is captured by value because the picker opens after this function has returned.
    support::Answer(
        [righe](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            // front() needs at least one row, so an empty list must not be passed.
            form->Seleziona(righe.front());
            for (int riga : righe)
                form->Spunta(riga, true);
            support::Click(form->cmdTlbConferma);
            // A result of 0 means that the click did not close the picker; it is turned into a
            // cancel so that the modal call ends with a definite answer.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

TEST_P(WizardFormTest, TheUnitsPageDoesNotOpenWhenItsGroupsCannotBeBroughtUpToDate)
{
    Unita("7", Persona("Rossi"));
    TfrmWizardCondominioNew* form = Apri();
    // Starts from page 2, so that the refused change can be told by the active page still being 2.
    form->VaiAPagina(2);
    // The expanded memberships the page rebuilds cannot be written.
    Exec("drop table GruppiUnitaExp");
    contesto::test::RispondiMessaggio(Messaggi);
    // The failure must come out as a message and a page that stays where it was, not as an
    // exception or a half-opened units page.
    form->VaiAPagina(3);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non riesco ad aggiornare i gruppi delle unità: riprova più tardi.");
    EXPECT_EQ(form->pagWizard->ActivePageIndex(), 2);
}

// Opening the units page rebuilds the expanded memberships. A second condominium with a membership
// not yet expanded shows how far the rebuild reaches.
TEST_P(WizardFormTest, TheUnitsPageBringsUpToDateOnlyItsOwnCondominiumsGroups)
{
    Unita("7", Persona("Rossi"));
    // Another condominium whose unit's expanded memberships are not written yet.
    Exec("insert into Condomini(idCondominio,Nome) values(900,'Altro')");
    // The group is its own base, so the second condominium has a complete, if minimal, group tree.
    Exec("insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(900,900,'0','Tutti',900)");
    Exec("insert into Unita(idUnita,idCondominio,Sigla) values(900,900,'Z1')");
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(900,900)");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(3);
    EXPECT_EQ(form->pagWizard->ActivePageIndex(), 3);
    // A rebuild over the whole archive would have written a row for condominium 900; zero rows
    // shows that it kept to the open one.
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idCondominio=900"), 0);
}

// Covers two rules of the units page: units added in bulk get consecutive order numbers after the
// existing ones, and a tenant who is also the owner is not stored as tenant.
TEST_P(WizardFormTest, ThreePersonsInBulkMakeThreeUnitsInOrderAndATenantEqualToTheOwnerIsCleared)
{
    const int rossi = Persona("Rossi");
    Persona("Bianchi");
    Persona("Verdi");
    // Gives the condominium an existing unit, so that there is a highest Ordine to continue from.
    Unita("7", rossi);
    Exec("insert into TipoUnita(Descrizione) values('Cantina del bulk')");
    const long long massimo = Int("select max(Ordine) from Unita where idCondominio=" + Condominio());
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(3);
    // Counted after the page is open, because the picker lists the groups as they stand then. Its
    // rows run from 0, so with three groups the last one is row 2.
    const long long gruppi = Int("select count(*) from Gruppi where idCondominio=" + Condominio());
    Scegli({static_cast<int>(gruppi) - 1});
    // The type is asked for only when there is a choice. An answer prepared for a picker that
    // doesn't open would be used by the next one, the persons', and shift the whole sequence.
    if (Int("select count(*) from TipoUnita") > 1)
        Scegli({0});
    Scegli({0, 1, 2});
    contesto::test::RispondiMessaggio(Messaggi);
    form->actAggiungiExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Hai creato 3 unità immobiliari.");
    // Three distinct values in a range that has room for just three means no gap and no duplicate:
    // with a highest order of 1 the new units must have 2, 3 and 4.
    EXPECT_EQ(Text("select count(distinct Ordine) from Unita where idCondominio=" + Condominio() + " and Ordine>" +
                   std::to_string(massimo) + " and Ordine<=" + std::to_string(massimo + 3)),
              "3");

    db::TDataSet* unita = form->tblUnita.get();
    // The tenant is set before the owner, so the two become equal only with the second assignment;
    // the comparison has to hold for the record as posted.
    unita->First();
    unita->Edit();
    SetFieldAsInt(unita, "idAffittuarioUni", rossi);
    SetFieldAsInt(unita, "idProprietarioUni", rossi);
    unita->Post();
    EXPECT_EQ(Text("select idAffittuarioUni from Unita where idUnita=" + std::to_string(GetFieldAsInt(unita, "idUnita"))),
              "<null>");
}

// The group offered for new units is the new condominium's deepest one: confirmed as it comes, the units go there
// and no group the program made stays without units.
TEST_P(WizardFormTest, UnitsAddedWithTheOfferedGroupGoInTheDeepestGroup)
{
    Persona("Rossi");
    Exec("insert into TipoUnita(Descrizione) values('Cantina del bulk')");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(3);
    std::string offerto;
    // Confirms the picker without selecting anything, to test the row it offers by itself. If no
    // row is preselected, the call is cancelled and offerto stays empty, so the check on the name
    // fails.
    support::Answer(
        [&offerto](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr || scelta->Selezionata() < 0)
                return static_cast<int>(vcl::mrCancel);
            offerto = scelta->TestoElencata(scelta->Selezionata()).toStdString();
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult();
        },
        "gruppo");
    // As in the bulk test, the type picker gets an answer only if it will open.
    if (Int("select count(*) from TipoUnita") > 1)
        Scegli({0});
    Scegli({0});
    contesto::test::RispondiMessaggio(Messaggi);
    form->actAggiungiExecute();
    EXPECT_EQ(offerto, "Scala A");
    EXPECT_EQ(NomeGruppoFoglia, "Scala A");
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Hai creato 1 unità immobiliari."});
    // Checks the group by id as well as by name, since a name alone wouldn't tell two groups
    // called the same apart.
    EXPECT_EQ(Int("select count(*) from Unita where idCondominio=" + Condominio() +
                  " and idGruppoUni=" + std::to_string(idGruppoFoglia)),
              1);
    // Looks for a group that has no units and is not the base of another group. The "is not null"
    // filters matter: with a null in the list, SQL's "not in" is never true, the query would find
    // nothing and the check would pass whatever the data.
    EXPECT_EQ(Text("select Nome from Gruppi where idCondominio=" + Condominio() +
                   " and idGruppo not in(select idGruppo from GruppiUnita where idGruppo is not null) and idGruppo not "
                   "in(select idBase from Gruppi where idBase is not null)"),
              "<none>")
        << "no group without units";
    Chiudi(form);
}

// Posting a chapter derives its competence letter from the three shares, and the result is read
// back from the table.
TEST_P(WizardFormTest, AChapterTakesItsCompetenceFromItsShares)
{
    const int generale = Tabella("Generale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(5);
    struct Caso {
        int Pro, Aff, Usu;
        const char* Competenza;
    };
    int n = 0;
    // A single share gives its own letter (P, A or U), and the two tested pairs give E, both owner
    // with tenant and owner with usufruct. With no share at all the chapter falls back to P.
    for (const Caso& caso : {Caso{1, 0, 0, "P"}, Caso{0, 1, 0, "A"}, Caso{1, 1, 0, "E"}, Caso{0, 0, 1, "U"},
                             Caso{1, 0, 1, "E"}, Caso{0, 0, 0, "P"}}) {
        db::TDataSet* capitoli = form->tblCapitoli.get();
        capitoli->Append();
        // A different name for each case ("Quote 1", "Quote 2" and so on) lets the query find the
        // row just posted among the earlier ones.
        const std::string nome = "Quote " + std::to_string(++n);
        SetFieldAsString(capitoli, "Nome", nome);
        SetFieldAsInt(capitoli, "idTabella", generale);
        SetFieldAsInt(capitoli, "ValPro", caso.Pro);
        SetFieldAsInt(capitoli, "ValAff", caso.Aff);
        SetFieldAsInt(capitoli, "ValUsu", caso.Usu);
        capitoli->Post();
        EXPECT_EQ(Text("select Competenza from Capitoli where Nome='" + nome + "'"), caso.Competenza) << nome;
    }
}

// The competences' list failing is said, and the chapter is not added with a competence nobody chose.
TEST_P(WizardFormTest, AListOfCompetencesThatFailsIsToldAndAddsNoChapter)
{
    Tabella("Generale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(5);
    // Counted before the attempt, because the archive may already hold chapters of its own.
    const auto capitoli = Int("select count(*) from Capitoli");
    // The answers follow the dialogs: the chapter's name, the table, then the message that reports
    // the failed list of competences.
    RispondiTesto("Pulizie");
    support::RispondiScelta(0, QStringLiteral("tabella"));
    contesto::test::RispondiMessaggio(Messaggi);
    {
        // The forced failure lasts as long as this object lives. The inner block ends it before
        // the checks and the closing of the form, which need working queries.
        const support::SceltaFallita fallita;
        form->actAggiungiExecute();
    }
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find(support::SceltaFallita::Errore), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli);
    EXPECT_EQ(Int("select count(*) from Capitoli where Nome='Pulizie'"), 0);
    Chiudi(form);
}

// The persons' page and the balances page have a box each for ordering by name. Both are tested on
// the same two persons, whose names sort against the order in which they were entered.
TEST_P(WizardFormTest, TheOrderBoxesChangeOnlyTheOrderOfPersonsAndBalances)
{
    const int zeta = Persona("Zeta");
    const int alfa = Persona("Alfa");
    Exec("update Persone set Ordine=2 where idPersona=" + std::to_string(zeta));
    Exec("update Persone set Ordine=1 where idPersona=" + std::to_string(alfa));
    Unita("1", zeta);
    Unita("2", alfa);
    TfrmWizardCondominioNew* form = Apri();
    // Reads the names in the dataset's current order, from the first record to the end; it leaves
    // the cursor past the last one.
    const auto persone = [&] {
        std::vector<std::string> nomi;
        db::TDataSet* tabella = form->tblPersone;
        for (tabella->First(); !tabella->Eof(); tabella->Next())
            nomi.push_back(Utf8(GetFieldAsString(tabella, "Nominativo")));
        return nomi;
    };
    EXPECT_EQ(persone(), (std::vector<std::string>{"Zeta", "Alfa"}));
    // click() switches the box and sends its signals as a user's click would, so the form's own
    // handler does the sorting.
    form->ckPersonePerNominativo->click();
    EXPECT_EQ(persone(), (std::vector<std::string>{"Alfa", "Zeta"}));

    form->VaiAPagina(6);
    // The balances still begin with Zeta although the persons were just sorted by name: each box
    // acts on its own page only.
    EXPECT_EQ(form->grdSaldiPersonali->Cell(1, 1).toStdString(), "Zeta");
    form->ckOrdinaNominativo->click();
    EXPECT_EQ(form->grdSaldiPersonali->Cell(1, 1).toStdString(), "Alfa");
    EXPECT_EQ(form->grdSaldiPersonali->Cell(1, 2).toStdString(), "Zeta");

    // A column beyond the known tables asks the sum of table 0, which has none.
    RispondiValore("");
    form->VaiAPagina(4);
    // A marker that no sum can produce. If the handler returned without writing, "?" would stay,
    // so the "0" below must have been computed now.
    form->txtSomma->SetText(QStringLiteral("?"));
    form->grdTabelleSelectCell(form->grdTabelle->columnCount() + 3, 1);
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "0");
}

// On an archive without unit types or without persons "aggiungi" on the units page says what is missing.
TEST_P(WizardFormTest, AddingUnitsSaysWhatIsMissing)
{
    // Removes the types, so the first thing found missing is the type, even though there are no
    // persons either.
    Exec("delete from TipoUnita");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(3);
    ASSERT_EQ(form->pagWizard->ActivePageIndex(), 3);
    contesto::test::RispondiMessaggio(Messaggi);
    form->actAggiungiExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Non ci sono tipologie di unità immobiliari", 0), 0u) << Messaggi[0];

    // With a type in place the check moves on to the persons. Messaggi is not cleared, so the new
    // message is the second one, at index 1.
    Exec("insert into TipoUnita(Descrizione) values('Abitazione')");
    contesto::test::RispondiMessaggio(Messaggi);
    form->actAggiungiExecute();
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[1], "Non ci sono persone nel condominio: inseriscile prima nella scheda \"2 - Persone\".");
    EXPECT_EQ(Int("select count(*) from Unita where idCondominio=" + Condominio()), 0);
    Chiudi(form);
}

// The wizard's lists and boxes show readable titles; a name column holds a name of 25 characters.
TEST_P(WizardFormTest, ListsAndBoxesShowReadableTitles)
{
    TfrmWizardCondominioNew* form = Apri();
    // Gives the first column with this heading, or -1 if there is none, which the callers treat as
    // a failure.
    const auto colonna = [](QTableView* griglia, const QString& titolo) {
        for (int c = 0; c < griglia->model()->columnCount(); ++c)
            if (griglia->model()->headerData(c, Qt::Horizontal).toString() == titolo)
                return c;
        return -1;
    };
    const std::pair<QTableView*, const char*> casi[] = {
        {form->dbgFornitori, "Indirizzo (seguito)"}, {form->dbgFornitori, "Codice fiscale"},
        {form->dbgFornitori, "E-mail"},              {form->dbgFornitori, "Partita IVA"},
        {form->grdPersone, "Indirizzo (seguito)"},   {form->grdPersone, "CAP"},
        {form->grdPersone, "Destinatario spedizione"}, {form->grdUnita, "Proprietario"},
        {form->grdCapitoli, "Capitolo"},
    };
    for (const auto& [griglia, titolo] : casi)
        EXPECT_GE(colonna(griglia, QString::fromUtf8(titolo)), 0) << griglia->objectName().toStdString() << " " << titolo;
    const QFontMetrics metrics = form->grdPersone->fontMetrics();
    const int nominativo = colonna(form->grdPersone, QStringLiteral("Nominativo"));
    ASSERT_GE(nominativo, 0);
    // The width is measured with the grid's own font, so the check holds whatever font the
    // platform uses.
    EXPECT_GE(form->grdPersone->columnWidth(nominativo), 25 * metrics.averageCharWidth());
    const int capitolo = colonna(form->grdCapitoli, QStringLiteral("Capitolo"));
    // Measures a long chapter name with the metrics of the persons' grid, which takes both grids
    // to have the same font.
    EXPECT_GE(form->grdCapitoli->columnWidth(capitolo), metrics.horizontalAdvance(QStringLiteral("Amministrazione (proprietari)")));
    std::vector<std::string> etichette;
    for (QLabel* etichetta : form->findChildren<QLabel*>())
        etichette.push_back(etichetta->text().toStdString());
    for (const char* attesa : {"Indirizzo (seguito)", "Codice fiscale", "CAP", "E-mail"})
        EXPECT_NE(std::find(etichette.begin(), etichette.end(), attesa), etichette.end()) << attesa;
    // The raw field names must not appear as labels. The comparison is exact and case-sensitive,
    // so the wanted "CAP" is not mistaken for the raw "Cap".
    for (const char* grezza : {"Indirizzo2", "Cf", "Cap", "EMail"})
        EXPECT_EQ(std::find(etichette.begin(), etichette.end(), grezza), etichette.end()) << grezza;
    Chiudi(form);
}

// Typing in a readings cell: the cell shows the number as typed, the sum follows every key.
TEST_P(WizardFormTest, ATypedReadingShowsAsTypedAndTheSumFollowsTheKeys)
{
    const int rossi = Persona("Rossi");
    Unita("1", rossi);
    Unita("2", rossi);
    Tabella("Generale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    auto* griglia = form->grdTabelle;
    // One heading row and two units.
    ASSERT_EQ(griglia->rowCount(), 3);
    // The new table's reading rows have no value yet: the cells are empty.
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "");
    griglia->setFocus();
    griglia->SelectCell(2, 2);
    // The keys go to the focused widget and not to the grid, because the cell's editor may be a
    // widget of its own.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("500"));
    // The cell has not been left yet, so the sum must have followed the keystrokes and not the end
    // of the edit.
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "500");
    griglia->SelectCell(2, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("300"));
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "300");
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "800");
    // Removing the last digit turns 300 into 30, and the sum drops from 800 to 500 + 30 = 530.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "30");
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "530");
    Chiudi(form);
}

// A reading whose text is no number of four decimals is told when its cell is left, and the cell shows again
// what is stored.
TEST_P(WizardFormTest, AReadingThatIsNoNumberIsToldWhenItsCellIsLeft)
{
    const int rossi = Persona("Rossi");
    Unita("1", rossi);
    Unita("2", rossi);
    Tabella("Generale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    auto* griglia = form->grdTabelle;
    griglia->setFocus();
    // The valid text comes first on purpose: it becomes the stored value that each refused text
    // after it must fall back to. The refused ones have five decimals, letters, a leading plus
    // sign or a trailing letter.
    for (const char* testo : {"7,1234", "7,12345", "8,12345", "abc", "+7", "12,5x"}) {
        SCOPED_TRACE(testo);
        Messaggi.clear();
        griglia->SelectCell(2, 1);
        // Feeds the growing beginnings of the text, as typing does: "7", "7,", "7,1" and so on.
        // Some of them are valid numbers in themselves, so values are stored on the way to a text
        // that is refused in the end.
        for (std::size_t n = 1; n <= std::strlen(testo); ++n)
            griglia->TypeText(2, 1, QString::fromLatin1(testo, static_cast<qsizetype>(n)));
        const bool numero = std::string(testo) == "7,1234";
        // Leaving the cell raises the box, so the answer must be ready before SelectCell moves on.
        // For the valid text none is registered, and Messaggi must stay empty.
        if (!numero)
            RispondiDomanda(vcl::IDOK);
        griglia->SelectCell(2, 2);
        if (numero) {
            EXPECT_TRUE(Messaggi.empty());
        } else {
            ASSERT_EQ(Messaggi.size(), 1u);
            // The bytes C3 A8 and C3 B9 are "è" and "ù" in UTF-8. Only the texts with five
            // decimals get the added reason; the others are just called invalid.
            EXPECT_EQ(Messaggi[0], "'" + std::string(testo) + "' non \xC3\xA8 una lettura valida" +
                                       (std::string(testo).ends_with(",12345") ? ": ha pi\xC3\xB9 di 4 decimali" : ""));
        }
        EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "7,1234") << "the cell shows what is stored";
        // What the keys stored on the way is put back: no valid beginning of the text stays.
        EXPECT_EQ(Int("select count(*) from Letture where Lettura=7.1234"), 1);
        // The second unit has no reading yet, so one non-null row in total means that nothing
        // typed on the way was left behind.
        EXPECT_EQ(Int("select count(*) from Letture where Lettura is not null"), 1);
        EXPECT_EQ(form->txtSomma->Text().toStdString(), "7,1234");
    }
    // A cell with no reading refused stays without one.
    Messaggi.clear();
    griglia->SelectCell(2, 2);
    for (const QString& testo : {QStringLiteral("5"), QStringLiteral("5x")})
        griglia->TypeText(2, 2, testo);
    RispondiDomanda(vcl::IDOK);
    griglia->SelectCell(2, 1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "'5x' non \xC3\xA8 una lettura valida");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "");
    EXPECT_EQ(Int("select count(*) from Letture where Lettura is not null"), 1);
    // The most digits a reading keeps exactly are taken and shown back as typed; one more is told.
    Messaggi.clear();
    griglia->SelectCell(2, 2);
    // 11 whole digits and 4 decimals make 15, the limit named in the message. The text refused
    // below has 12 and 4, which makes 16.
    griglia->TypeText(2, 2, QStringLiteral("-99.999.999.999,9999"));
    griglia->SelectCell(2, 1);
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "-99.999.999.999,9999");
    EXPECT_EQ(Int("select count(*) from Letture where Lettura=-99999999999.9999"), 1);
    griglia->SelectCell(2, 2);
    griglia->TypeText(2, 2, QStringLiteral("999.999.999.999,9999"));
    RispondiDomanda(vcl::IDOK);
    griglia->SelectCell(2, 1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "'999.999.999.999,9999' supera i limiti ammessi: si conservano esatte al pi\xC3\xB9 15 cifre, "
                           "come 99.999.999.999,9999");
    // After the refusal the cell is filled again from the stored number, so it comes without the
    // thousands separators that were typed the first time.
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "-99999999999,9999");
    Chiudi(form);
}

// An opening balance typed and left shows as the grids show amounts, and so it shows when the page opens again;
// what is stored is the amount typed, to the cent.
TEST_P(WizardFormTest, TypedBalancesShowAsAmounts)
{
    Unita("1", Persona("Rossi"));
    Unita("2", Persona("Bianchi"));
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(6);
    auto* griglia = form->grdSaldiPersonali;
    ASSERT_EQ(griglia->rowCount(), 3);
    griglia->SelectCell(2, 1);
    griglia->TypeText(2, 1, QStringLiteral("-120"));
    griglia->SelectCell(2, 2);
    griglia->TypeText(2, 2, QStringLiteral("1590,5"));
    // The first cell has been left, so its amount is formatted with two decimals. The second is
    // still being edited and keeps the typed text until SelectCell moves away.
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "-120,00");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "1590,5") << "the cell the user is in stays as typed";
    griglia->SelectCell(2, 1);
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "1.590,50");
    // The opening balances are stored as movements under one reserved chapter; the amounts are
    // compared as numbers, apart from how the grid writes them.
    const std::string saldi = "select count(*) from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi);
    EXPECT_EQ(Int(saldi + " and Importo=-120"), 1);
    EXPECT_EQ(Int(saldi + " and Importo=1590.5"), 1);
    // Leaving the page and coming back makes the grid show the balances anew, so the format can't
    // be a leftover of the typing.
    form->VaiAPagina(5);
    form->VaiAPagina(6);
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "-120,00");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "1.590,50");
    // Sorting must move whole rows: Bianchi comes first and brings 1.590,50 along, while -120,00
    // follows Rossi to row 2.
    form->ckOrdinaNominativo->click();
    EXPECT_EQ(griglia->Cell(1, 1).toStdString(), "Bianchi");
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "1.590,50");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "-120,00");
    Chiudi(form);
}

// Each reading kind shows its own values in the cells and in the sum box.
TEST_P(WizardFormTest, EachReadingKindShowsItsValues)
{
    const int rossi = Persona("Rossi");
    const int prima = Unita("1", rossi);
    const int seconda = Unita("2", rossi);
    const int tabella = Tabella("Generale");
    const std::string anno = std::to_string(idEsercizio);
    // Both kinds add up to 1000 (400+600 and 450+550), so the sum alone couldn't tell them apart;
    // the cells show which kind is on screen.
    for (const auto& [unita, tipo, lettura] : {std::tuple{prima, 0, "400"}, std::tuple{seconda, 0, "600"},
                                                std::tuple{prima, 1, "450"}, std::tuple{seconda, 1, "550"}}) {
        // Creating the table may already have made reading rows for these units, so they are
        // removed first to leave exactly one row with a value for each unit and kind.
        Exec("delete from Letture where idUnita=" + std::to_string(unita) + " and Tipo=" + std::to_string(tipo));
        Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(" + anno + "," +
             std::to_string(tabella) + "," + std::to_string(unita) + "," + std::to_string(tipo) + "," + lettura +
             ",0)");
    }
    // A reading row without a value beside the one with it.
    Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Ordine) values(" + anno + "," +
         std::to_string(tabella) + "," + std::to_string(seconda) + ",1,0)");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    auto* griglia = form->grdTabelle;
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "1000") << "the sum shows as the page opens";
    griglia->SelectCell(2, 1);
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "400");
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "600");
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "1000");
    // Setting the index from code is followed by an explicit call of the click handler, which is
    // what reloads the cells and the sum.
    form->cmbLetture->SetItemIndex(1);
    form->cmbLettureClick();
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "450");
    // The second unit has two rows of kind 1, one of them without a value; the cell must show 550
    // and not be emptied by the other.
    EXPECT_EQ(griglia->Cell(2, 2).toStdString(), "550");
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "1000");
    // No reading of kind 2 was given a value, so the cells are empty and the sum is 0, not the
    // previous kind's figure.
    form->cmbLetture->SetItemIndex(2);
    form->cmbLettureClick();
    EXPECT_EQ(griglia->Cell(2, 1).toStdString(), "");
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "0");
    Chiudi(form);
}

// Thousandths typed as budget readings of a new table, whose readings do not change: the final reading shows the
// same values instead of an empty column; a table whose readings change keeps its final column empty.
TEST_P(WizardFormTest, TheFinalReadingOfAFixedTableShowsItsBudgetValues)
{
    const int rossi = Persona("Rossi");
    Unita("1", rossi);
    Unita("2", rossi);
    const int fissa = Tabella("Generale");
    const int variabile = Tabella("Acqua");
    // The literal for false differs between the backends, so the engine supplies it.
    Exec("update Tabelle set LetturaFissa=" + sqlEngine->SqlFalse() + " where idTabella=" + std::to_string(variabile));
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    auto* griglia = form->grdTabelle;
    ASSERT_EQ(form->IdTabelle.size(), 2u);
    // Table columns start at 2 and follow the order of IdTabelle: a table at position 0 is in
    // column 2, one at position 1 in column 3. The order is looked up because the wizard decides
    // it.
    const int colonnaFissa =
        2 + static_cast<int>(std::find(form->IdTabelle.begin(), form->IdTabelle.end(), fissa) - form->IdTabelle.begin());
    // With two tables, the other one takes whichever of columns 2 and 3 is left.
    const int colonnaVariabile = colonnaFissa == 2 ? 3 : 2;
    const std::pair<int, const char*> letture[] = {{1, "400"}, {2, "600"}};
    for (const auto& [riga, valore] : letture) {
        griglia->TypeText(colonnaFissa, riga, QString::fromLatin1(valore));
        griglia->TypeText(colonnaVariabile, riga, QString::fromLatin1(valore));
    }
    form->cmbLetture->SetItemIndex(1);
    form->cmbLettureClick();
    EXPECT_EQ(griglia->Cell(colonnaFissa, 1).toStdString(), "400");
    EXPECT_EQ(griglia->Cell(colonnaFissa, 2).toStdString(), "600");
    EXPECT_EQ(griglia->Cell(colonnaVariabile, 1).toStdString(), "");
    // The final readings shown must also exist as rows of kind 1, not just be displayed from the
    // budget ones.
    EXPECT_EQ(Int("select count(*) from Letture where Tipo=1 and Lettura<>0 and idTabella=" + std::to_string(fissa)),
              2);
    // A final reading typed afterwards stays as typed.
    griglia->TypeText(colonnaFissa, 1, QStringLiteral("450"));
    // Goes back to the budget readings and returns to the final ones. The take-over must not run
    // again over an existing value, or the 450 would turn back into 400.
    form->cmbLetture->SetItemIndex(0);
    form->cmbLettureClick();
    form->cmbLetture->SetItemIndex(1);
    form->cmbLettureClick();
    EXPECT_EQ(griglia->Cell(colonnaFissa, 1).toStdString(), "450");
    Chiudi(form);
}

// "chiudi" with a typed name not confirmed asks: "annulla" stays, "no" drops it, "sì" writes it.
TEST_P(WizardFormTest, ClosingWithATypedNameAsksWhetherToConfirmIt)
{
    const std::string nome = "select Nome from Condomini where idCondominio=" + Condominio();
    const std::string prima = Text(nome);
    // Types a new name through the keyboard and leaves it unconfirmed in the box, which is the
    // state that makes closing ask.
    const auto digita = [](TfrmWizardCondominioNew* form) {
        form->VaiAPagina(1);
        form->txtNome->setFocus();
        form->txtNome->selectAll();
        QTest::keyClicks(form->txtNome, QStringLiteral("Residenza Nuova"));
    };
    TfrmWizardCondominioNew* form = Apri();
    digita(form);
    RispondiDomanda(vcl::IDCANCEL);
    form->cmdTlbAnnullaClick();
    support::ProcessEvents();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("non ancora confermati"), std::string::npos) << Messaggi[0];
    // After "annulla" the global pointer still refers to this form, so the same form can be closed
    // again below with another answer.
    EXPECT_EQ(frmWizardCondominioNew, form) << "annulla stays on the wizard";
    RispondiDomanda(vcl::IDNO);
    Chiudi(form);
    // "no" must leave the stored name as it was before the wizard opened.
    EXPECT_EQ(Text(nome), prima);

    // The first form was closed, so a new one is opened for the "sì" case and typed into afresh.
    form = Apri();
    digita(form);
    RispondiDomanda(vcl::IDYES);
    Chiudi(form);
    EXPECT_EQ(Text(nome), "Residenza Nuova");
}

// Runs each test of the suite once per backend, with BackendName supplying the readable part of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Database, WizardFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace wizard::test
