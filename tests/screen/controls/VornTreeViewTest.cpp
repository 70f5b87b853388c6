/*
 * Drives a TVornTreeView over a real Gruppi table and checks both sides of each action: the nodes
 * in the widget and the rows in the database. The fixture opens a master query on all groups and a
 * slave query on one group's children, joins them through two data sources, and loads the tree
 * with Reload once the field names are set. Tests then select nodes, since selection both fills in
 * a group's children and decides which item the move, rename, drop and delete calls act on.
 * Answers to dialogs are registered before the call that asks.
 */
#include "DbFixture.h"

#include "screen/controls/VornTreeView.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

namespace db::test {
namespace {

using condavero::TVornTreeView;

// Groups A (with B, C, D under it) and E at the base; the slave set follows the master's current group.
class VornTreeViewTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this body must stop by
        // itself before it touches the connection.
        if (IsSkipped())
            return;
        Ddl("create table Gruppi (idGruppo %ID%, Nome %TEXT%, idBase integer, Ordine integer, Icona integer)");
        // Insertion order matters: A is first and gets key 1, which B, C and D then name as their
        // idBase. Ordine counts separately under each parent, so A and B both have 1.
        for (const auto& [nome, base, ordine, icona] :
             {std::tuple{"A", 0, 1, 2}, std::tuple{"B", 1, 1, 0}, std::tuple{"C", 1, 2, 0}, std::tuple{"D", 1, 3, 0},
              std::tuple{"E", 0, 2, 0}})
            Connection.Execute("insert into Gruppi (Nome, idBase, Ordine, Icona) values (:n, :b, :o, :i)",
                               {{"n", Value(nome)}, {"b", Value(base)}, {"o", Value(ordine)}, {"i", Value(icona)}});
        Master.SetConnection(&Connection);
        Master.SetSQL("select * from Gruppi order by idGruppo");
        Master.Open();
        MasterSource.SetDataSet(&Master);
        Slave.SetConnection(&Connection);
        // :idGruppo is filled from the master's current row through MasterSource, so the master is
        // opened first. With A current it is 1 and the rows are B, C, D.
        Slave.SetSQL("select * from Gruppi where idBase=:idGruppo order by Ordine");
        Slave.SetDataSource(&MasterSource);
        Slave.Open();
        SlaveSource.SetDataSet(&Slave);
        Tree = new TVornTreeView(&Form);
        Tree->setGeometry(0, 0, 300, 300);
        Tree->ListField = QStringLiteral("Nome");
        Tree->KeyField = QStringLiteral("idGruppo");
        Tree->LinkField = QStringLiteral("idBase");
        Tree->KeyFieldSlave = QStringLiteral("idGruppo");
        Tree->OrderField = QStringLiteral("Ordine");
        Tree->IconField = QStringLiteral("Icona");
        Tree->HideLinked = true;
        Tree->AllowInternalEditing = true;
        Tree->CaptionForMoveUp = QStringLiteral("Sposta in alto");
        Tree->CaptionForMoveDown = QStringLiteral("Sposta in basso");
        Tree->DataSourceMaster = &MasterSource;
        Tree->DataSourceSlave = &SlaveSource;
        support::Activate(&Form);
        Tree->Reload();
    }
    QTreeWidgetItem* Nodo(const QString& testo) const
    {
        // The search is recursive but sees only nodes already loaded, so a child of a group not
        // yet selected gives nullptr.
        const QList<QTreeWidgetItem*> trovati = Tree->findItems(testo, Qt::MatchExactly | Qt::MatchRecursive);
        return trovati.isEmpty() ? nullptr : trovati.front();
    }
    // Reads A's children with a query of its own, so the result is what was written to the table,
    // not what the tree or the slave set holds.
    std::vector<std::string> Ordine()
    {
        std::vector<std::string> nomi;
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SetSQL("select Nome from Gruppi where idBase=1 order by Ordine");
        query.Open();
        for (; !query.Eof(); query.Next())
            nomi.push_back(query.FieldByName("Nome")->AsString());
        return nomi;
    }

    vcl::TForm Form;
    TADOQuery Master;
    TADOQuery Slave;
    TDataSource MasterSource;
    TDataSource SlaveSource;
    TVornTreeView* Tree = nullptr;
};

TEST_P(VornTreeViewTest, TheBaseShowsOnlyTopGroupsAndASubGroupLoadsOnceAtTheFirstSelection)
{
    ASSERT_EQ(Tree->topLevelItemCount(), 2);
    QTreeWidgetItem* a = Nodo(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    // E is selected first so that going to A is a real change of current item; setting the current
    // item again would signal nothing.
    Tree->setCurrentItem(Nodo(QStringLiteral("E")));
    Tree->setCurrentItem(a);
    EXPECT_EQ(a->childCount(), 3);
    Tree->setCurrentItem(Nodo(QStringLiteral("E")));
    Tree->setCurrentItem(a);
    // Still 3, not 6: coming back to A must not append its children a second time.
    EXPECT_EQ(a->childCount(), 3);
    EXPECT_EQ(Tree->SelectedKey(), 1);
    // Reload keeps the selection on the same key.
    Tree->Reload();
    EXPECT_EQ(Tree->SelectedKey(), 1);
    EXPECT_EQ(Tree->currentItem()->text(0).toStdString(), "A");
    support::Grab(&Form, QStringLiteral("VornTreeView"));
}

TEST_P(VornTreeViewTest, MovingTheFirstOfThreeDownRenumbersAndATopNodeStays)
{
    Tree->setCurrentItem(Nodo(QStringLiteral("A")));
    // B has a node only because A was selected just before.
    Tree->setCurrentItem(Nodo(QStringLiteral("B")));
    Tree->ItemMove(1);
    EXPECT_EQ(Ordine(), (std::vector<std::string>{"C", "B", "D"}));
    QTreeWidgetItem* a = Nodo(QStringLiteral("A"));
    EXPECT_EQ(a->child(1)->text(0).toStdString(), "B");
    // The first call brings back B, C, D; the second finds B already first and must leave the
    // order alone.
    Tree->ItemMove(-1);
    Tree->ItemMove(-1);
    EXPECT_EQ(Ordine(), (std::vector<std::string>{"B", "C", "D"}));
    Tree->setCurrentItem(Nodo(QStringLiteral("E")));
    Tree->ItemMove(-1);
    EXPECT_EQ(Tree->indexOfTopLevelItem(Nodo(QStringLiteral("E"))), 1);
}

TEST_P(VornTreeViewTest, AFailedNewItemLeavesNoPendingRowAndRenamingKeepsTheIcon)
{
    // The table has no such column, so the insert fails midway. The master must be back in browse
    // state, with neither a row nor a node for F.
    Tree->IconField = QStringLiteral("NessunCampo");
    Tree->NewItem(QStringLiteral("F"), 0, true);
    EXPECT_EQ(Master.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Count("select count(*) from Gruppi where Nome='F'"), 0);
    EXPECT_EQ(Nodo(QStringLiteral("F")), nullptr);
    Tree->IconField = QStringLiteral("Icona");

    Tree->setCurrentItem(Nodo(QStringLiteral("A")));
    support::Answer([](vcl::TModalCall& call) {
        call.Value = QStringLiteral("Alfa");
        return static_cast<int>(vcl::IDOK);
    });
    Tree->ItemChange();
    // A started with icon 2, so the count is 1 only if the name changed and the icon survived.
    EXPECT_EQ(Count("select count(*) from Gruppi where Nome='Alfa' and Icona=2"), 1);
}

TEST_P(VornTreeViewTest, ADropAsksAndNoLeavesTheParentWhileDeleteCancelChangesNothing)
{
    Tree->AskForMoveItem = QStringLiteral("Sposto il Gruppo?");
    Tree->setCurrentItem(Nodo(QStringLiteral("E")));
    support::AnswerWith(vcl::IDNO);
    // The current item, E, is what moves; the argument is the new parent. After the yes, E's
    // idBase goes from 0 to A's key, 1.
    Tree->DragDrop(Nodo(QStringLiteral("A")));
    EXPECT_EQ(Count("select count(*) from Gruppi where Nome='E' and idBase=0"), 1);
    support::AnswerWith(vcl::IDYES);
    Tree->DragDrop(Nodo(QStringLiteral("A")));
    EXPECT_EQ(Count("select count(*) from Gruppi where Nome='E' and idBase=1"), 1);
    Tree->AskDeleteItem = QStringLiteral("CANCELLO il Gruppo?");
    support::AnswerWith(vcl::IDCANCEL);
    Tree->ItemDelete();
    EXPECT_EQ(Count("select count(*) from Gruppi"), 5);
}

INSTANTIATE_TEST_SUITE_P(Database, VornTreeViewTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
