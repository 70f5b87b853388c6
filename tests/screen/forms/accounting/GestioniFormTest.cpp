/*
 * Drives the accounts form and the counters form as a user would, through clicks, actions and
 * dataset edits, and then reads the result back from the database with plain SQL. A test opens the
 * form on account 3, registers the answers to the dialogs in the order they will appear, and
 * triggers the action. The neighbouring rows of the fixture, such as account 4 in the same year
 * and account 6 in another, show that a change stays within its bounds. The suite runs once on
 * SQLite and once on PostgreSQL.
 */
#include "GestioniFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Capitoli.h"
#include "screen/forms/accounting/Gestioni.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/controls/VornDBGrid.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace gestioni::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// Adds to the account fixture what these forms need: their factories, three causals and a work.
class GestioniFormTest : public GestioniTest {
protected:
    void SetUp() override
    {
        GestioniTest::SetUp();
        // The skip has to be checked again at this level, because the return in the base SetUp
        // does not end this one.
        if (IsSkipped())
            return;
        // ApriForm and IstanzaForm go by name, so the factories must be registered before a test
        // opens anything. The chapters form is here because creating the MAV chapters opens it.
        RegistraForm(clsString("frmGestioni"), NuovoGestioni);
        RegistraForm(clsString("frmProgressiviGestione"), NuovoProgressiviGestione);
        RegistraForm(clsString("frmCapitoli"), NuovoCapitoli);
        // Two causals begin with "Incasso", so a test has to give enough of the name to match a
        // single row.
        Exec("insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(40,'Incasso rate',1,0,0)");
        Exec("insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(41,'Incasso MAV banca',1,0,0)");
        Exec("insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(42,'Commissioni',-1,0,0)");
        Exec("insert into Lavori(idLavoro,idCondominio,Nome) values(45,1,'Facciata')");
    }
    // Returns null after a failed expectation, because a fatal assertion cannot be used in a
    // function that returns a value. The callers therefore assert the pointer before they use it.
    TfrmGestioni* Apri()
    {
        EXPECT_TRUE(ApriForm(clsString("frmGestioni")));
        support::ProcessEvents();
        auto* form = dynamic_cast<TfrmGestioni*>(IstanzaForm(clsString("frmGestioni")));
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Answers the next picker with the row holding the text, or cancels it.
    void Causale(const std::string& testo) { Scegli(testo.empty() ? std::vector<std::string>{} : std::vector{testo}); }
};

// The description is filled when it is empty, and a text the form itself put there then counts as
// typed: back on kind 0 it still reads "Gestione Straordinaria" until it is cleared.
TEST_P(GestioniFormTest, TheKindFillsAnEmptyDescriptionAndLeavesATypedOne)
{
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    db::TDataSet* master = form->Master();
    ASSERT_EQ(GetFieldAsInt(master, "idGestione"), 3);
    // The fields can be set only while the record is in edit.
    EditRecord(master);
    SetFieldAsString(master, "Descrizione", "");
    form->rdgTipo->Click(1);
    EXPECT_EQ(GetFieldAsString(master, "Descrizione").ToStdString(), "Gestione Straordinaria");
    SetFieldAsString(master, "Descrizione", "");
    // A click on the state fills the empty description too, and takes the text from the kind,
    // which is still 1.
    form->rdgStato->Click(2);
    EXPECT_EQ(GetFieldAsString(master, "Descrizione").ToStdString(), "Gestione Straordinaria");
    form->rdgTipo->Click(0);
    EXPECT_EQ(GetFieldAsString(master, "Descrizione").ToStdString(), "Gestione Straordinaria");
    SetFieldAsString(master, "Descrizione", "");
    form->rdgTipo->Click(0);
    EXPECT_EQ(GetFieldAsString(master, "Descrizione").ToStdString(), "Gestione Ordinaria");
    SetFieldAsString(master, "Descrizione", "Lavori tetto");
    form->rdgTipo->Click(1);
    EXPECT_EQ(GetFieldAsString(master, "Descrizione").ToStdString(), "Lavori tetto");
    // Drops the edit, so nothing of this test is written to the account.
    master->Cancel();
}

TEST_P(GestioniFormTest, TheWorkGoesToEveryEntryOfTheAccountOnlyAndNoneClearsIt)
{
    // Every entry starts with the work, so both a wrong clearing and a missed one show up in the
    // counts.
    Exec("update Movimenti set idLavoro=45");
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    // With "no" the entries must stay as they are: none may have lost its work.
    Rispondi(vcl::IDNO);
    support::Click(form->cmdAssegnaLavoro);
    EXPECT_EQ(Int("select count(*) from Movimenti where idLavoro is null"), 0);
    // The account has no work at this point, so "yes" empties the field on its entries, while the
    // one entry of account 4 keeps 45.
    Rispondi(vcl::IDYES);
    support::Click(form->cmdAssegnaLavoro);
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3 and idLavoro is not null"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4 and idLavoro=45"), 1);
    // The work is set on the record in edit and not posted by the test before the click.
    EditRecord(form->Master());
    SetFieldAsInt(form->Master(), "idLavoro", 45);
    Rispondi(vcl::IDYES);
    support::Click(form->cmdAssegnaLavoro);
    // Four are the account's two budget and two actual entries.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3 and idLavoro=45"), 4);
    // One question for each of the three clicks, the refused one included.
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_EQ(Domande[0], "Assegno il Lavoro selezionato a tutti i Movimenti di questa Gestione?");
    form->Master()->Cancel();
}

// Year 2 has no table of type R here, so a picker for the table comes between the question and the
// causal.
TEST_P(GestioniFormTest, TheMavChaptersAskATableWithoutAnRTableAndACancelledCausalCreatesNothing)
{
    const long long capitoli = Int("select count(*) from Capitoli");
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    Rispondi(vcl::IDYES);
    Scegli({"Generale"});
    // An empty text cancels the picker, which must end the run before anything is written.
    Causale("");
    support::Click(form->cmdCreaCapMAV);
    // The question, the table picker and the first causal picker: after the cancel the second
    // causal is not asked for.
    ASSERT_EQ(Domande.size(), 3u);
    EXPECT_NE(Domande[1].find("Tabella"), std::string::npos) << Domande[1];
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and idCapMAV is not null"), 0);
    EXPECT_TRUE(Messaggi.empty());
}

TEST_P(GestioniFormTest, TwoRunsMakeFourChaptersAndPointTheAccountToTheNewestPair)
{
    // With a table of type R in the year the table picker does not appear, so the answers below go
    // straight from the question to the causals.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(24,2,'Rate','R',3)");
    const long long capitoli = Int("select count(*) from Capitoli");
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    // The click in the list remembers the account, which the chapters form then finds again.
    form->dbgCellClick();
    for (int giro = 0; giro < 2; ++giro) {
        Rispondi(vcl::IDYES);
        // The order matters: the first causal goes to the collection chapter and the second to the
        // expenses chapter, as the checks on 41 and 42 show.
        Causale("Incasso MAV banca");
        Causale("Commissioni");
        Messaggio();
        support::Click(form->cmdCreaCapMAV);
        support::ProcessEvents();
    }
    // Each run adds its own pair and does not reuse the one before, hence 2 x 2 new chapters.
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli + 4);
    // The highest id of each name belongs to the second run, and the account must point there.
    const int mav = static_cast<int>(Int("select max(idCapitolo) from Capitoli where Nome='Incasso MAV'"));
    const int spese = static_cast<int>(Int("select max(idCapitolo) from Capitoli where Nome='Spese incasso MAV'"));
    EXPECT_EQ(Int("select idCapMAV from Gestioni where idGestione=3"), mav);
    EXPECT_EQ(Int("select idCapSpeseMAV from Gestioni where idGestione=3"), spese);
    EXPECT_EQ(Text("select Tipo from Capitoli where idCapitolo=" + std::to_string(mav)), "M");
    EXPECT_EQ(Text("select Competenza from Capitoli where idCapitolo=" + std::to_string(mav)), "I");
    EXPECT_EQ(Int("select Segno from Capitoli where idCapitolo=" + std::to_string(mav)), 1);
    EXPECT_EQ(Int("select idCausale from Capitoli where idCapitolo=" + std::to_string(mav)), 41);
    EXPECT_EQ(Int("select idTabella from Capitoli where idCapitolo=" + std::to_string(mav)), 24);
    EXPECT_EQ(Text("select Tipo from Capitoli where idCapitolo=" + std::to_string(spese)), "U");
    EXPECT_EQ(Text("select Competenza from Capitoli where idCapitolo=" + std::to_string(spese)), "O");
    EXPECT_EQ(Int("select Segno from Capitoli where idCapitolo=" + std::to_string(spese)), -1);
    EXPECT_EQ(Int("select idCausale from Capitoli where idCapitolo=" + std::to_string(spese)), 42);
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_NE(Messaggi[1].find("Fatto!"), std::string::npos) << Messaggi[1];
    EXPECT_NE(IstanzaForm(clsString("frmCapitoli")), nullptr);
}

// The next entry number is the stored value plus one, so a changed counter takes effect on the
// next number asked for.
TEST_P(GestioniFormTest, ANewCounterTakesTheAccountsKeysAndTheNextEntryFollowsItsValue)
{
    ASSERT_TRUE(ApriForm(clsString("frmProgressiviGestione")));
    support::ProcessEvents();
    auto* form = dynamic_cast<TfrmProgressiviGestione*>(IstanzaForm(clsString("frmProgressiviGestione")));
    ASSERT_NE(form, nullptr);
    db::TDataSet* contatori = form->Master();
    ASSERT_NE(contatori, nullptr);
    EXPECT_EQ(form->dbg->Columns(0).PickList, (QStringList{"M0", "M1", "R"}));
    // The test sets the counter and its value alone; condominium 1, year 2 and account 3 must come
    // from the current context.
    contatori->Append();
    SetFieldAsString(contatori, "Contatore", "R");
    SetFieldAsInt(contatori, "Valore", 5);
    contatori->Post();
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where Contatore='R' and Valore=5 and idCondominio=1 and "
                  "idEsercizio=2 and idGestione=3"),
              1);
    // M1 goes from the fixture's 2 to 10, so the next number is 11. M0 still holds 2 and R holds
    // 5, so following either of them would give 3 or 6.
    ASSERT_TRUE(LocateText(contatori, "Contatore", "M1"));
    EditRecord(contatori);
    SetFieldAsInt(contatori, "Valore", 10);
    contatori->Post();
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 11);
}

TEST_P(GestioniFormTest, AClickInTheListRemembersTheAccountOfTheYear)
{
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    // Moves the cursor without a click. The form opens on account 3, so finding 4 in Ultimi shows
    // that the click stored the current row.
    ASSERT_TRUE(LocateId(form->Master(), "idGestione", 4));
    form->dbgCellClick();
    EXPECT_EQ(Int("select idSlave from Ultimi where Tipo='EG' and idMaster=2"), 4);
}

// Account 3 moves below 4 and the year is numbered again from 1: 4, 3, 8. Account 6 belongs to
// year 5 and keeps its 1.
TEST_P(GestioniFormTest, MovingARowRenumbersTheAccountsOfTheYearOnly)
{
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    Rispondi(vcl::IDYES);
    EXPECT_TRUE(form->actMoveDown->Execute());
    EXPECT_EQ(Int("select Ordine from Gestioni where idGestione=4"), 1);
    EXPECT_EQ(Int("select Ordine from Gestioni where idGestione=3"), 2);
    EXPECT_EQ(Int("select Ordine from Gestioni where idGestione=8"), 3);
    EXPECT_EQ(Int("select Ordine from Gestioni where idGestione=6"), 1);
    // The cursor must follow the moved account and not stay at its old position.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idGestione"), 3);
}

TEST_P(GestioniFormTest, TheCardDeletesThroughTheConfirmedDeletion)
{
    TfrmGestioni* form = Apri();
    ASSERT_NE(form, nullptr);
    // The answers follow the order of the dialogs: a question, the phrase to type, a second
    // question and the closing message.
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA LA GESTIONE"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EXPECT_TRUE(form->actDelete->Execute());
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3"), 0);
    // Looks beyond the account's own row, for anything left in the tables that carry its id.
    EXPECT_EQ(RigheDellaGestione(3), 0);
}

// BackendName turns the parameter into the readable part of the test names.
INSTANTIATE_TEST_SUITE_P(Database, GestioniFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace gestioni::test
