/*
 * Drives the groups form, and in one test the units card, then compares what the database holds
 * with what the widgets show. SetUp lays two small trees of groups without memberships; Apri opens
 * the form, ScegliGruppo selects a node and Aggiungi puts a unit in it. A membership leaves two
 * traces, a row in GruppiUnita and the count in Unita.NumGruppi, read by Membri and NumGruppi.
 * Where a question is expected, Rispondi sets the answer before the click.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/IconeAlbero.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornDrawGridIcons.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/registry/Gruppi.h"
#include "screen/forms/registry/Unita.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// Groups "Fabbricato 1" (90) > "Scala A" (91), "Scala B" (92) and "Fabbricato 2" (93) > "Scala C" (94); no unit
// of the condominium belongs to any group.
class GruppiTest : public AnagraficaTest {
protected:
    void SetUp() override
    {
        AnagraficaTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // tested before any SQL runs here.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string fiore = std::to_string(idCondominio);
        Exec("delete from GruppiUnita where idUnita in(select idUnita from Unita where idCondominio=" + fiore + ")");
        // The stored count goes to zero with the rows it counts; later checks expect absolute
        // values, such as 3 or 0.
        Exec("update Unita set NumGruppi=0 where idCondominio=" + fiore);
        // Base is SQL text so that a root can carry an unquoted null. Parents stand before their
        // children, so idBase names a row already inserted.
        const struct {
            int Id;
            const char* Base;
            const char* Nome;
            int Ordine;
        } gruppi[] = {{90, "null", "Fabbricato 1", 10}, {91, "90", "Scala A", 1}, {92, "90", "Scala B", 2},
                      {93, "null", "Fabbricato 2", 11}, {94, "93", "Scala C", 1}};
        for (const auto& g : gruppi)
            Exec("insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine,Icona) values(" + std::to_string(g.Id) +
                 "," + fiore + "," + g.Base + ",'" + g.Nome + "'," + std::to_string(g.Ordine) + ",0)");
        RefreshDataSet(Modulo("tblGruppi"));
    }

    void TearDown() override
    {
        delete frmGruppi;
        // The rights are global: one set by Apri would still hold in the next test.
        Gestione.Rights.Clear();
        AnagraficaTest::TearDown();
    }

    // Opened by an operator with that right on the groups ("R", "W"), or as the program's own tests do.
    std::unique_ptr<TfrmGruppi> Apri(const char* diritto = nullptr)
    {
        std::unique_ptr<TfrmGruppi> form(static_cast<TfrmGruppi*>(NuovoGruppi()));
        // Keyword and right are set before AfterConstruction and FormShow, so both are in place
        // when the form opens. With null neither is touched.
        if (diritto != nullptr) {
            form->HelpKeyword = QStringLiteral("Gruppi");
            Gestione.Rights.Clear();
            Gestione.Rights.AddEntry(clsString("Gruppi"), clsString(diritto));
        }
        form->AfterConstruction();
        support::Activate(form.get());
        form->FormShow();
        return form;
    }

    // Selects the group as the user does: its base group first, which reads the sub-groups.
    static void ScegliGruppo(TfrmGruppi* form, int gruppo)
    {
        // Every root is visited because the caller does not say which one holds the group; without
        // this the search below could miss 91, 92 or 94.
        for (int i = 0; i < form->trvGruppi->topLevelItemCount(); ++i)
            form->trvGruppi->setCurrentItem(form->trvGruppi->topLevelItem(i));
        for (QTreeWidgetItemIterator nodo(form->trvGruppi); *nodo != nullptr; ++nodo)
            if (condavero::TVornTreeView::NodeKey(*nodo) == gruppo) {
                form->trvGruppi->setCurrentItem(*nodo);
                support::ProcessEvents();
                ASSERT_EQ(form->trvGruppi->SelectedKey(), gruppo);
                return;
            }
        FAIL() << "nessun gruppo " << gruppo;
    }

    // Works on two cursors, the tree's current group and the current row of tblUnitaPerGruppi;
    // both must be set before the click.
    void Aggiungi(TfrmGruppi* form, int gruppo, int unita)
    {
        ScegliGruppo(form, gruppo);
        ASSERT_TRUE(LocateId(form->tblUnitaPerGruppi.get(), "idUnita", unita));
        support::Click(form->cmdAggiungiUnitaAlGruppo);
        support::CheckModalAnswers();
    }

    // A count and not a yes or no, so a unit entered twice in one group would show as 2.
    long long Membri(int gruppo, int unita)
    {
        return Int("select count(*) from GruppiUnita where idGruppo=" + std::to_string(gruppo) +
                   " and idUnita=" + std::to_string(unita));
    }

    // Reads the number stored on the unit, not the rows of GruppiUnita, so a test can tell when
    // the two part.
    long long NumGruppi(int unita)
    {
        return Int("select NumGruppi from Unita where idUnita=" + std::to_string(unita));
    }
};

TEST_P(GruppiTest, AUnitHeldInTheSameTreeIsOfferedTheMove)
{
    auto form = Apri();
    const int prima = idUnita[0];
    const int seconda = idUnita[1];
    Aggiungi(form.get(), 91, prima);
    EXPECT_TRUE(Domande.empty());
    EXPECT_EQ(Membri(91, prima), 1);

    // 91 and 92 share the root 90, so this addition asks. No keeps the old membership and still
    // adds the new one; Cancel, further down, adds nothing.
    Rispondi(vcl::IDNO);
    Aggiungi(form.get(), 92, prima);
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0], "Questa unit\xC3\xA0 appartiene gi\xC3\xA0 a 'Scala A'!\n\nLa tolgo da 'Scala A'?");
    EXPECT_EQ(Membri(91, prima), 1);
    EXPECT_EQ(Membri(92, prima), 1);

    Aggiungi(form.get(), 91, seconda);
    Rispondi(vcl::IDCANCEL);
    Aggiungi(form.get(), 92, seconda);
    EXPECT_EQ(Membri(92, seconda), 0);
    EXPECT_EQ(Membri(91, seconda), 1);

    // 94 lies under the other root, 93, so neither addition asks. The second finds the unit
    // already there and adds neither a row nor a count, hence 3 for 91, 92 and 94.
    const std::size_t domande = Domande.size();
    Aggiungi(form.get(), 94, prima);
    Aggiungi(form.get(), 94, prima);
    EXPECT_EQ(Domande.size(), domande) << "another tree: no question";
    EXPECT_EQ(Membri(94, prima), 1);
    EXPECT_EQ(NumGruppi(prima), 3);
}

TEST_P(GruppiTest, RepeatedClicksAddConsecutiveUnitsAndRemovingTheLastRowGoesBackToTheFirst)
{
    auto form = Apri();
    ScegliGruppo(form.get(), 94);
    form->tblUnitaPerGruppi->First();
    const int primo = GetFieldAsInt(form->tblUnitaPerGruppi.get(), "idUnita");
    // The test does not move the list between clicks: the form goes on to the next unit by itself,
    // otherwise all three clicks would hit the same one.
    for (int i = 0; i < 3; ++i)
        support::Click(form->cmdAggiungiUnitaAlGruppo);
    std::vector<int> attese;
    // Stops on the size alone, not on Eof, so the list must hold at least three units.
    for (form->tblUnitaPerGruppi->First(); attese.size() < 3; form->tblUnitaPerGruppi->Next())
        attese.push_back(GetFieldAsInt(form->tblUnitaPerGruppi.get(), "idUnita"));
    EXPECT_EQ(attese.front(), primo);
    for (int unita : attese)
        EXPECT_EQ(Membri(94, unita), 1) << unita;
    db::TDataSet* membri = form->sqlUnitaDelGruppo.get();
    EXPECT_EQ(membri->RecordCount(), 3);

    // With the last of three rows removed, two remain and the cursor is expected on row 1, not on
    // the new last row.
    membri->Last();
    const int ultima = GetFieldAsInt(membri, "idUnita");
    support::Click(form->cmdTogliUnita);
    EXPECT_EQ(Membri(94, ultima), 0);
    EXPECT_EQ(membri->RecordCount(), 2);
    EXPECT_EQ(membri->RecNo(), 1);
    EXPECT_EQ(NumGruppi(ultima), 0);
}

TEST_P(GruppiTest, ASecondMainGroupLosesItsMarkAndTheIconIsStored)
{
    auto form = Apri();
    const std::string fiore = std::to_string(idCondominio);
    Exec("update Gruppi set bPrincipale=" + sqlEngine->SqlFalse() + " where idCondominio=" + fiore);
    Exec("update Gruppi set bPrincipale=" + sqlEngine->SqlTrue() + " where idGruppo=90");
    RefreshDataSet(Modulo("tblGruppi"));
    ScegliGruppo(form.get(), 93);
    db::TDataSet* gruppi = Modulo("tblGruppi");
    // Selecting the node must also have moved the shared dataset, or the edit below would fall on
    // another group.
    ASSERT_EQ(GetFieldAsInt(gruppi, "idGruppo"), 93);
    EditRecord(gruppi);
    SetFieldAsBool(gruppi, "bPrincipale", true);
    support::Click(form->cmdSalvaGruppo);
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=93 and bPrincipale=" + sqlEngine->SqlTrue()), 0);
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=90 and bPrincipale=" + sqlEngine->SqlTrue()), 1);

    ScegliGruppo(form.get(), 94);
    // The handler is called directly on the icon already chosen, so no mouse position matters. The
    // group started with icon 0, so a stored 5 comes from this choice.
    form->grdIconeGruppi->SetIconIndex(5);
    ASSERT_EQ(form->grdIconeGruppi->GetIconIndex(), 5);
    form->grdIconeGruppi->OnDblClick(form->grdIconeGruppi);
    support::Click(form->cmdSalvaGruppo);
    EXPECT_EQ(Int("select Icona from Gruppi where idGruppo=94"), 5);
    EXPECT_EQ(form->trvGruppi->currentItem()->icon(0).cacheKey(), IconeAlbero()->Icon(5).cacheKey());
}

TEST_P(GruppiTest, TheCountOfGroupsFollowsTheMembershipsOnBothForms)
{
    auto form = Apri();
    const int unita = idUnita[2];
    Aggiungi(form.get(), 91, unita);
    Aggiungi(form.get(), 94, unita);
    EXPECT_EQ(NumGruppi(unita), 2);
    // Adding has moved the list on, so the row is located again; its count must read 2 without a
    // refresh by the test.
    ASSERT_TRUE(LocateId(form->tblUnitaPerGruppi.get(), "idUnita", unita));
    EXPECT_EQ(GetFieldAsInt(form->tblUnitaPerGruppi.get(), "NumGruppi"), 2);
    Exec("delete from GruppiUnita where idGruppo=91 and idUnita=" + std::to_string(unita));
    Exec("update Unita set NumGruppi=1 where idUnita=" + std::to_string(unita));
    form.reset();

    // The units card: deleting the only membership leaves none; a membership that cannot be written leaves the
    // count as it was.
    std::unique_ptr<TfrmUnita> scheda(static_cast<TfrmUnita*>(NuovoUnita()));
    scheda->AfterConstruction();
    support::Activate(scheda.get());
    ASSERT_TRUE(LocateId(scheda->Master(), "idUnita", unita));
    db::TDataSet* membri = scheda->tblGruppiUnita.get();
    ASSERT_EQ(membri->RecordCount(), 1);
    membri->Delete();
    EXPECT_EQ(NumGruppi(unita), 0);
    EXPECT_EQ(Int("select count(*) from GruppiUnita where idUnita=" + std::to_string(unita)), 0);

    // The count that cannot be written undoes the membership it follows.
    if (IsPostgres()) {
        // Both triggers fire on an update that names NumGruppi, so the membership itself can be
        // written and the failure comes at the count. PostgreSQL needs a function for the body,
        // SQLite takes it inline.
        Exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ "
             "language plpgsql");
        Exec("create trigger rifiuta before update of NumGruppi on Unita for each row execute function rifiuta()");
    } else {
        sqlEngine->GetConnection()->Execute(
            "create trigger rifiuta before update of NumGruppi on Unita begin select raise(abort,'rifiutato'); end");
    }
    membri->Append();
    SetFieldAsInt(membri, "idGruppo", 92);
    // Post must report the failure and leave neither half behind. Cancel then takes the dataset
    // out of its insert state.
    EXPECT_ANY_THROW(membri->Post());
    membri->Cancel();
    EXPECT_EQ(Int("select count(*) from GruppiUnita where idUnita=" + std::to_string(unita)), 0);
    EXPECT_EQ(NumGruppi(unita), 0);
    Exec("drop trigger rifiuta" + std::string(IsPostgres() ? " on Unita" : ""));
    // The same append now passes, which shows that the trigger caused the refusal and that the
    // dataset still works after it.
    membri->Append();
    SetFieldAsInt(membri, "idGruppo", 92);
    membri->Post();
    EXPECT_EQ(NumGruppi(unita), 1);
}

// The tree opens on the group that holds the units, its parent open, every level read without a click.
TEST_P(GruppiTest, TheTreeOpensOnTheGroupHoldingTheUnits)
{
    // 94 lies in the second tree, so a form that simply opened on its first node would fail here.
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(94," + std::to_string(idUnita[0]) + ")");
    auto form = Apri();
    condavero::TVornTreeView* albero = form->trvGruppi;
    ASSERT_NE(albero->currentItem(), nullptr);
    EXPECT_EQ(albero->SelectedKey(), 94);
    ASSERT_NE(albero->currentItem()->parent(), nullptr);
    EXPECT_TRUE(albero->currentItem()->parent()->isExpanded());
    EXPECT_FALSE(albero->visualItemRect(albero->currentItem()).isEmpty()) << "the group shows";
    std::vector<int> chiavi;
    // The test has selected nothing, unlike ScegliGruppo, so any sub-group found here was read by
    // the opening itself.
    for (QTreeWidgetItemIterator nodo(albero); *nodo != nullptr; ++nodo)
        chiavi.push_back(condavero::TVornTreeView::NodeKey(*nodo));
    for (const int gruppo : {90, 91, 92, 93, 94})
        EXPECT_NE(std::find(chiavi.begin(), chiavi.end(), gruppo), chiavi.end()) << gruppo;
    EXPECT_EQ(form->sqlUnitaDelGruppo->RecordCount(), 1) << "the group's units listed";
}

// Paths stored out of step put "Fabbricato 2" first: a reader is shown the groups in their own order, opened on
// the first group holding units in that order, and the stored paths stay as they were; a writer's opening mends
// them as it always has.
TEST_P(GruppiTest, UnderReadingOnlyTheTreeFollowsThePathsComputedAndLeavesThoseStored)
{
    // The stored order is reversed inside "Fabbricato 1" as well: 92 at .1.0 precedes 91 at .1.1,
    // while Ordine puts 91 first.
    for (const auto& [id, percorso] : {std::pair{93, ".0"}, std::pair{94, ".0.0"}, std::pair{90, ".1"},
                                       std::pair{91, ".1.1"}, std::pair{92, ".1.0"}})
        Exec("update Gruppi set Path='" + std::string(percorso) + "' where idGruppo=" + std::to_string(id));
    // The condominium's other groups after these.
    Exec("update Gruppi set Ordine=30 where idCondominio=" + std::to_string(idCondominio) +
         " and idGruppo not between 90 and 94");
    // The same unit sits in both groups. Stored paths put 94 first, Ordine puts 91 first, so the
    // group selected on opening tells which order was followed.
    for (const int gruppo : {94, 91})
        Exec("insert into GruppiUnita(idGruppo,idUnita) values(" + std::to_string(gruppo) + "," +
             std::to_string(idUnita[0]) + ")");
    const auto percorsi = [this] {
        std::vector<std::string> letti;
        for (const int id : {90, 91, 92, 93, 94})
            letti.push_back(Text("select Path from Gruppi where idGruppo=" + std::to_string(id)));
        return letti;
    };
    const std::vector<std::string> memorizzati = percorsi();
    // "R" has to come first: the writer's opening changes the stored paths, and the reader's
    // comparison with memorizzati would then fail.
    for (const char* diritto : {"R", "W"}) {
        SCOPED_TRACE(diritto);
        RefreshDataSet(Modulo("tblGruppi"));
        auto form = Apri(diritto);
        condavero::TVornTreeView* albero = form->trvGruppi;
        std::vector<int> radici;
        for (int i = 0; i < albero->topLevelItemCount(); ++i)
            radici.push_back(condavero::TVornTreeView::NodeKey(albero->topLevelItem(i)));
        ASSERT_GE(radici.size(), 2u);
        EXPECT_EQ(radici[0], 90);
        EXPECT_EQ(radici[1], 93);
        const QTreeWidgetItem* fabbricato = albero->topLevelItem(0);
        ASSERT_EQ(fabbricato->childCount(), 2);
        EXPECT_EQ(fabbricato->child(0)->text(0), QStringLiteral("Scala A"));
        EXPECT_EQ(fabbricato->child(1)->text(0), QStringLiteral("Scala B"));
        EXPECT_EQ(albero->SelectedKey(), 91);
        if (std::string(diritto) == "R")
            EXPECT_EQ(percorsi(), memorizzati);
        else
            EXPECT_NE(percorsi(), memorizzati);
        form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Database, GruppiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
