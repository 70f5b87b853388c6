/*
 * Tests the plain tree control, without an archive, on nodes made by hand with CreateItem.
 * Painting matters to the mouse tests: it assigns the Rect of the visible nodes, and clicks are
 * aimed at those rectangles. Selection drives the rest, as it scrolls, opens parent branches,
 * folds the previous branch under AutoCollapse and asks a handler for children not loaded yet.
 */
#include "screen/VornFerrolo/components/controls/FerrTree.h"

#include "tests/support/GuiTest.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace ferrolo {
namespace {

using vornbase::clsString;

class FerrTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        albero.resize(300, 200);
        albero.show();
        albero.Reload(true);
    }
    // The image is thrown away; the call is made for the rectangles that painting leaves in the
    // nodes.
    void Dipingi()
    {
        QImage immagine(albero.size(), QImage::Format_RGB32);
        albero.render(&immagine);
    }
    // Valid only after a paint in which the node was visible, since a node outside the area has a
    // Top of -1.
    QPoint Centro(const clsTreeNode* nodo) const
    {
        return QPoint((nodo->Rect.Left + nodo->Rect.Right) / 2, (nodo->Rect.Top + nodo->Rect.Bottom) / 2);
    }

    TFerrTree albero{nullptr};
};

TEST_F(FerrTreeTest, PathsStartAtTheRootWhateverTheLetterCase)
{
    EXPECT_EQ(albero.FindNode(clsString("Ferrolo")), albero.Root());
    EXPECT_EQ(albero.FindNode(clsString("FERROLO")), albero.Root());
    // The name must match whole: a leading part of the root's name finds nothing.
    EXPECT_EQ(albero.FindNode(clsString("Ferro")), nullptr);
    clsTreeNode* tabelle = albero.CreateItem(albero.Root(), 0, clsString("Tables"), clsString(), {0, 1, 0});
    albero.CreateItem(tabelle, 1, clsString("Conti"), clsString(), {1, 7, 0});
    EXPECT_EQ(albero.FindNode(clsString("ferrolo.tables.CONTI"))->Id, (clsNodeId{1, 7, 0}));
    // The root cannot be removed, while a leaf can, and its id is then no longer found.
    EXPECT_FALSE(albero.RemoveNode(albero.Root()->Id));
    EXPECT_TRUE(albero.RemoveNode({1, 7, 0}));
    EXPECT_EQ(albero.FindNode(clsNodeId{1, 7, 0}), nullptr);
}

TEST_F(FerrTreeTest, ANodeWithoutParentHangsUnderTheRoot)
{
    clsTreeNode* sciolto = albero.CreateItem(nullptr, 1, clsString("Sciolto"), clsString(), {1, 3, 0});
    ASSERT_NE(sciolto, nullptr);
    // The node is appended last among the root's children. The tree owns it, and the pointer from
    // CreateItem is only borrowed.
    EXPECT_EQ(albero.Root()->Children.back().get(), sciolto);
    EXPECT_EQ(albero.GetParentId(sciolto), clsNodeId{});
    const bool prima = albero.Root()->GetExpanded();
    // Asks for the opposite of the present state, so that any effect on the root would show.
    albero.ExpandParents(sciolto, !prima);
    EXPECT_EQ(albero.Root()->GetExpanded(), prima);
}

TEST_F(FerrTreeTest, NodesBelowTheAreaAreNotPaintedNorClicked)
{
    // Forty children cannot all fit in 200 pixels. The last one therefore stays unpainted, and a
    // click on the bottom pixel line leaves the root selected.
    for (int i = 0; i < 40; ++i)
        albero.CreateItem(albero.Root(), 1, clsString("Nodo ") + i, clsString(), {1, i, 0});
    albero.ExpandNode(albero.Root(), true);
    albero.SelectRoot(true);
    Dipingi();
    const clsTreeNode* primo = albero.Root()->Children.front().get();
    const clsTreeNode* ultimo = albero.Root()->Children.back().get();
    EXPECT_GE(primo->Rect.Top, 0);
    EXPECT_EQ(ultimo->Rect.Top, -1);
    QTest::mouseClick(&albero, Qt::LeftButton, Qt::NoModifier, QPoint(40, 199));
    EXPECT_EQ(albero.GetSelected(), albero.Root());

    QImage immagine(albero.size(), QImage::Format_RGB32);
    albero.render(&immagine);
    const vcl::TRect radice = albero.Root()->Rect;
    // Sampled near the right edge of the row, away from its text.
    EXPECT_EQ(immagine.pixel(radice.Right - 2, radice.Top + 3), QColor(0, 255, 0).rgb()) << "the selection in lime";

    albero.SelectNode({1, 39, 0}, false);
    // FirstRow changes with the selection itself, but Rect still holds the old value until the
    // next paint, hence the render before Top is checked.
    EXPECT_EQ(albero.FirstRow(), ultimo->Row) << "scrolled to bring it to the first row";
    albero.render(&immagine);
    EXPECT_EQ(ultimo->Rect.Top, 0) << "and painted there";
    support::Grab(&albero, QStringLiteral("ferrtree"));
}

TEST_F(FerrTreeTest, DoubleClickTogglesOnlyWhenAsked)
{
    clsTreeNode* cartella = albero.CreateItem(albero.Root(), 0, clsString("Cartella"), clsString(), {0, 2, 0});
    albero.CreateItem(cartella, 1, clsString("Figlio"), clsString(), {1, 5, 0});
    albero.SelectRoot(true);
    Dipingi();
    QTest::mouseClick(&albero, Qt::LeftButton, Qt::NoModifier, Centro(cartella));
    ASSERT_EQ(albero.GetSelected(), cartella);
    QTest::mouseDClick(&albero, Qt::LeftButton, Qt::NoModifier, Centro(cartella));
    EXPECT_TRUE(cartella->GetExpanded());
    // By default the double click has just opened the folder. Under trvClick a further one must
    // not fold it again.
    albero.ExpandOn = trvClick;
    QTest::mouseDClick(&albero, Qt::LeftButton, Qt::NoModifier, Centro(cartella));
    EXPECT_TRUE(cartella->GetExpanded());
}

// Selecting A1 opens A; selecting B1 by its id opens B and folds A.
TEST_F(FerrTreeTest, AutoCollapseFoldsThePreviousBranch)
{
    clsTreeNode* a = albero.CreateItem(albero.Root(), 0, clsString("A"), clsString(), {0, 1, 0});
    clsTreeNode* b = albero.CreateItem(albero.Root(), 0, clsString("B"), clsString(), {0, 2, 0});
    clsTreeNode* a1 = albero.CreateItem(a, 1, clsString("A1"), clsString(), {1, 11, 0});
    albero.CreateItem(b, 1, clsString("B1"), clsString(), {1, 21, 0});
    albero.AutoCollapse = true;
    albero.SetSelected(a1);
    EXPECT_TRUE(a->GetExpanded());
    albero.SelectNode({1, 21, 0}, false);
    EXPECT_FALSE(a->GetExpanded());
    EXPECT_TRUE(b->GetExpanded());
    int richieste = 0;
    albero.OnNeedChildren = [&](QObject*, clsTreeNode* nodo) {
        ++richieste;
        // Marking the node as loaded is what stops further requests: selecting a, b and then a
        // again asks twice, not three times.
        nodo->SetLoaded(true);
    };
    albero.SetSelected(a);
    albero.SetSelected(b);
    albero.SetSelected(a);
    EXPECT_EQ(richieste, 2) << "asked once per node, until loaded";
}

}  // namespace
}  // namespace ferrolo
