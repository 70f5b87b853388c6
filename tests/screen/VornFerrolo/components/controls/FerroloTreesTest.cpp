/*
 * Checks two tree controls that build their nodes from archive tables: TFerrTreeGroup, which
 * queries table G itself, and TFerroloTreeView, which shows the rows of a data set opened over
 * table V. The base fixture makes a new archive with both tables before each test, and their rows
 * hold self-references, cycles and a zero key on purpose. The derived fixture chains archive, data
 * set, data source and view, then connects the data set. Because the archive records its queries,
 * a test can check the SQL as well as the nodes.
 */
#include "screen/VornFerrolo/components/controls/FerrTreeGroup.h"
#include "screen/VornFerrolo/components/controls/FerroloTreeView.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "screen/platform/vcl/ActnList.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// An archive that keeps the text of every query it opens.
class ArchivioRegistrato : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    // In the order they were asked, from the fixture's construction on; nothing here clears it, so
    // back() is the latest query.
    std::vector<std::string> Query;
    int SqlQuery(const clsString& select, const clsString& name) override
    {
        // Recorded before the call is passed on, so a query that fails in the archive is still
        // listed.
        Query.push_back(select.ToStdString());
        return TFerroloArchive::SqlQuery(select, name);
    }
};

class FerroloTreesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs running side by side apart. Tests within one
        // process share the path, so what an earlier run left is removed before the archive is
        // made.
        cartella = fs::path(::testing::TempDir()) / ("alberi_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "a.qfa").string(), ""));
        // Code|Base|Nome|Testo|Link|Tipo
        sqltest::AddTable(archivio.Engine(), "G", "Code,Base,Nome,Testo,Link,Tipo", "LLTTLL",
                          {"1|0|Scala A|a|0|0", "2|1|Interno 1|i|0|1", "3|0|Scala B||5|0", "5|0|Altro||0|0",
                           "6|5|Interno 6||0|1", "7|7|Se stesso||0|0", "8|0|Cartella 8||8|0", "9|1|Sotto||1|0",
                           "10|0|Con se||7|0", "20|23|C1||0|0", "21|20|C2||0|0", "23|21|C3||0|0",
                           "30|0|Ciclo||20|0"},
                          -1);
        // Id|Padre|Nome|Img
        sqltest::AddTable(archivio.Engine(), "V", "Id,Padre,Nome,Img", "LLTL",
                          {"1|0|Scala A|0", "2|1|Interno 1|1", "3|1|Interno 2|7", "0|0|Zero|0", "1|3|Ritorno|0",
                           "4|4|Isolato|0"},
                          -1);
    }
    void TearDown() override { fs::remove_all(cartella); }
    // Only sets properties; the rows are read by the Reload that follows. A test can therefore
    // still change a property in between, as those that set OrderBy or another TableName do.
    void Gruppo(TFerrTreeGroup& albero)
    {
        albero.SetFerroloArchive(&archivio);
        albero.TableName = clsString("G");
        albero.CodeField = clsString("Code");
        albero.BaseField = clsString("Base");
        albero.NameField = clsString("Nome");
        albero.TextField = clsString("Testo");
        albero.LinkField = clsString("Link");
        albero.TypeField = clsString("Tipo");
    }
    // Names of the direct children, in order. A null node gives an empty list just as a childless
    // one does, so a test that must tell them apart asserts the node first.
    std::vector<std::string> Figli(const clsTreeNode* nodo)
    {
        std::vector<std::string> nomi;
        if (nodo != nullptr) {
            for (const auto& figlio : nodo->Children)
                nomi.push_back(figlio->Name.ToStdString());
        }
        return nomi;
    }
    // Paths are written without the root: "Scala A.Interno 1" is looked up with the root's name
    // and a dot in front.
    const clsTreeNode* Percorso(TFerrTreeGroup& albero, const char* percorso)
    {
        return albero.FindNode(albero.GetRootName() + "." + percorso);
    }

    fs::path cartella;
    // GoogleTest builds a new fixture object for each test, so each starts with its own archive
    // and an empty query list.
    ArchivioRegistrato archivio{"archivio"};
};

using Nomi = std::vector<std::string>;

TEST_F(FerroloTreesTest, TheRecordTreeLoadsFoldersLeavesAndLinks)
{
    TFerrTreeGroup albero(nullptr);
    Gruppo(albero);
    ASSERT_TRUE(albero.Reload(true));
    EXPECT_TRUE(albero.GetConnected());
    // The six records whose Base is 0. Records 20, 21 and 23 have only each other as Base, so they
    // appear only through the link of record 30.
    EXPECT_EQ(Figli(albero.Root()), (Nomi{"Scala A", "Scala B", "Altro", "Cartella 8", "Con se", "Ciclo"}));
    EXPECT_EQ(Figli(Percorso(albero, "Scala A")), (Nomi{"Interno 1", "Sotto"}));
    EXPECT_EQ(Percorso(albero, "Scala A.Interno 1")->Text.ToStdString(), "i");
    // Record 3 links to 5, so Altro appears here as well as at the root, bringing its own child,
    // record 6, with it.
    EXPECT_EQ(Figli(Percorso(albero, "Scala B")), (Nomi{"Altro"})) << "the linked record inside the folder";
    EXPECT_EQ(Figli(Percorso(albero, "Scala B.Altro")), (Nomi{"Interno 6"}));
    EXPECT_TRUE(Figli(Percorso(albero, "Cartella 8")).empty()) << "a link to itself is ignored";
    EXPECT_TRUE(Figli(Percorso(albero, "Scala A.Sotto")).empty()) << "a link to its container is ignored";
    for (const std::string& q : archivio.Query)
        EXPECT_EQ(q.find("order by"), std::string::npos) << q;
}

TEST_F(FerroloTreesTest, ASelfParentIsALeafOfKeyZeroSelectedAfterAReload)
{
    TFerrTreeGroup albero(nullptr);
    Gruppo(albero);
    ASSERT_TRUE(albero.Reload(true));
    // Record 7 is its own Base, so no folder leads down to it; it is reached because record 10
    // links to it.
    const clsTreeNode* se = Percorso(albero, "Con se.Se stesso");
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(se->Id, (clsNodeId{0, 0, 0}));
    EXPECT_TRUE(se->Children.empty());
    EXPECT_EQ(albero.GetSelected(), se);
}

TEST_F(FerroloTreesTest, ACycleThroughTheFolderKeysIsShownOnceAndNotEnteredAgain)
{
    TFerrTreeGroup albero(nullptr);
    Gruppo(albero);
    // Must be set before Reload, which builds the queries.
    albero.OrderBy = clsString("Nome");
    ASSERT_TRUE(albero.Reload(true));
    // Ciclo links to 20, then Base leads from 20 to 21, to 23 and back to 20. The second C1 is
    // shown but gets no children, which is what ends the descent.
    const clsTreeNode* ritorno = Percorso(albero, "Ciclo.C1.C2.C3.C1");
    ASSERT_NE(ritorno, nullptr);
    EXPECT_TRUE(ritorno->Children.empty());
    EXPECT_NE(archivio.Query.back().find(" order by Nome"), std::string::npos);
}

TEST_F(FerroloTreesTest, TwoFoldersLinkingEachOtherShowEachOtherOnce)
{
    sqltest::AddTable(archivio.Engine(), "H", "Code,Base,Nome,Testo,Link,Tipo", "LLTTLL",
                      {"40|0|X||41|0", "41|0|Y||40|0"}, -1);
    TFerrTreeGroup albero(nullptr);
    Gruppo(albero);
    albero.TableName = clsString("H");
    ASSERT_TRUE(albero.Reload(true));
    EXPECT_EQ(Figli(albero.Root()), (Nomi{"X", "Y"}));
    EXPECT_EQ(Figli(Percorso(albero, "X")), (Nomi{"Y"}));
    // Y links back to X, which is already on this path, so the walk stops. From the root's own Y
    // the same rule gives Y.X and nothing below it.
    EXPECT_TRUE(Figli(Percorso(albero, "X.Y")).empty());
    EXPECT_EQ(Figli(Percorso(albero, "Y")), (Nomi{"X"}));
    EXPECT_TRUE(Figli(Percorso(albero, "Y.X")).empty());
}

class FerroloTreeViewTest : public FerroloTreesTest {
protected:
    void SetUp() override
    {
        FerroloTreesTest::SetUp();
        ds.SetFerroloArchive(&archivio);
        ds.SetSql(clsString("select * from V"));
        fonte.SetFerroloDataSet(&ds);
        vista.TableName = clsString("V");
        vista.KeyField = clsString("Id");
        vista.LinkField = clsString("Padre");
        vista.NameField = clsString("Nome");
        vista.ImageIndexField = clsString("Img");
        vista.SetFerroloDataSource(&fonte);
        // Connected last, when the view already knows its table, fields and source.
        ds.SetConnected(true);
    }
    // Reads the key from the data set, not from the view, so it shows where the cursor really
    // stands.
    int Chiave() { return ds.GetIntFieldByName(clsString("Id"), -3, -1); }

    // Members are destroyed in reverse order: the view goes first, then the source, then the data
    // set, each before the one it was attached to. The archive belongs to the base class and
    // outlives all three.
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
    TFerroloTreeView vista{nullptr};
};

TEST_F(FerroloTreeViewTest, KeyZeroIsHiddenAndARecordOnThePathIsNotEnteredAgain)
{
    for (const std::string& q : archivio.Query)
        EXPECT_EQ(q.find("order by"), std::string::npos) << "no empty order clause: " << q;
    vista.resize(200, 200);
    vista.show();
    support::Grab(&vista, QStringLiteral("ferrolotreeview"));
    // Of the six rows only Scala A is at the top: Zero has key 0, and Isolato is its own parent,
    // so no path from the top reaches it.
    ASSERT_EQ(vista.topLevelItemCount(), 1);
    QTreeWidgetItem* scala = vista.topLevelItem(0);
    EXPECT_EQ(scala->text(0), QStringLiteral("Scala A"));
    ASSERT_EQ(scala->childCount(), 2);
    // The child of Interno 2, key 3. Its row has Id 1 again, and key 1 is already on the path
    // through Scala A, so it is shown without children.
    QTreeWidgetItem* ritorno = scala->child(1)->child(0);
    ASSERT_NE(ritorno, nullptr);
    EXPECT_EQ(ritorno->text(0), QStringLiteral("Ritorno"));
    EXPECT_EQ(ritorno->childCount(), 0);
    EXPECT_EQ(TFerroloTreeView::GetTreeData(ritorno).Key, 1);
}

TEST_F(FerroloTreeViewTest, PathsFindAndCreateTheirFolders)
{
    QTreeWidgetItem* interno = vista.FindNode(2);
    ASSERT_NE(interno, nullptr);
    EXPECT_EQ(TFerroloTreeView::GetPath(interno), QStringLiteral("Scala A/Interno 1"));
    EXPECT_EQ(vista.FindNode(QStringLiteral("Scala A/Interno 1"), false, 0), interno);
    EXPECT_EQ(vista.FindNode(QStringLiteral("Scala A/Interno"), false, 0), nullptr) << "parts match exactly";
    // Zero is no key to search by: row Zero has no node, and folders made for a path carry key 0
    // too.
    EXPECT_EQ(vista.FindNode(0), nullptr);

    const int prima = vista.topLevelItemCount();
    // Three path parts are missing, yet only Scala C adds a top-level item; the other two go
    // beneath it. The node takes key 99, by which it is found below.
    QTreeWidgetItem* nuovo = vista.AddChild(QStringLiteral("Scala C/Piano 1/Interno 9"), clsTreeData{0, 99}, 2);
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(vista.topLevelItemCount(), prima + 1);
    EXPECT_EQ(TFerroloTreeView::GetPath(nuovo), QStringLiteral("Scala C/Piano 1/Interno 9"));
    EXPECT_EQ(vista.FindNode(99), nuovo);
    EXPECT_EQ(TFerroloTreeView::GetTreeData(nuovo->parent()).Key, 0) << "a folder made on the way holds no record";
    // Scala C and Piano 1 exist by now and are reused, so only the last part is created.
    QTreeWidgetItem* altro = vista.AddChild(QStringLiteral("Scala C\\Piano 1\\Interno 10"), clsTreeData{0, 98}, 2);
    ASSERT_NE(altro, nullptr);
    EXPECT_EQ(altro->parent(), nuovo->parent()) << "a backslash is a folder separator too";
    EXPECT_EQ(vista.FindNode(QStringLiteral("Scala D/Piano 1"), false, 0), nullptr);
    EXPECT_EQ(vista.topLevelItemCount(), prima + 1) << "looking without creating adds nothing";
    EXPECT_EQ(ds.GetRowCount(), 6) << "the data set is not touched";
}

TEST_F(FerroloTreeViewTest, SelectionAndCursorFollowEachOther)
{
    ds.FindRowByIntName(clsString("Id"), 3, dsFirst);
    ASSERT_NE(vista.currentItem(), nullptr);
    EXPECT_EQ(vista.currentItem()->text(0), QStringLiteral("Interno 2"));

    vista.setCurrentItem(vista.FindNode(2));
    EXPECT_EQ(Chiave(), 2);

    // Row 4 has no node, so the view must drop its current item instead of keeping Interno 1
    // marked.
    ds.FindRowByIntName(clsString("Id"), 4, dsFirst);
    EXPECT_EQ(vista.currentItem(), nullptr) << "a record off the tree";
    EXPECT_TRUE(vista.selectedItems().isEmpty());
}

TEST_F(FerroloTreeViewTest, EachNodeShowsThePictureOfItsImageIndex)
{
    EXPECT_TRUE(vista.FindNode(1)->icon(0).isNull()) << "no pictures without a list";
    vcl::TImageList immagini(nullptr);
    // Red gets index 0 and blue index 1. Rows 1, 2 and 3 ask for 0, 1 and 7, so the third lies
    // past the end of the list.
    for (const QColor colore : {QColor(Qt::red), QColor(Qt::blue)}) {
        QPixmap quadrato(16, 16);
        quadrato.fill(colore);
        immagini.Add(QIcon(quadrato));
    }
    vista.Images = &immagini;
    vista.ShowData();
    // A missing icon becomes a default QColor, which is invalid, so isValid tells no picture from
    // a coloured one. Pixel 8,8 lies inside the 16 by 16 square.
    const auto colore = [this](int chiave) {
        const QIcon icona = vista.FindNode(chiave)->icon(0);
        return icona.isNull() ? QColor() : icona.pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(colore(1), QColor(Qt::red));
    EXPECT_EQ(colore(2), QColor(Qt::blue));
    EXPECT_FALSE(colore(3).isValid()) << "an index past the list shows none";
    // The list is local while the view lives on in the fixture, so the pointer is cleared before
    // the list is destroyed.
    vista.Images = nullptr;
}

TEST_F(FerroloTreeViewTest, RenamingWritesTheNameFieldUnlessEmpty)
{
    // Two rows have Id 1, Scala A and Ritorno; the text checked below shows that the upper node is
    // the one found.
    QTreeWidgetItem* scala = vista.FindNode(1);
    // Brings the data set to this row first, since the name is read back from its current row.
    vista.setCurrentItem(scala);
    ASSERT_EQ(Chiave(), 1);
    EXPECT_FALSE(vista.Edit(scala, QString()));
    EXPECT_EQ(scala->text(0), QStringLiteral("Scala A"));
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Nome"), -3, -1).ToStdString(), "Scala A");

    // Changing the item's text is enough to write the field; Edit is not called here.
    scala->setText(0, QStringLiteral("Scala B"));
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Nome"), -3, -1).ToStdString(), "Scala B");
    EXPECT_EQ(scala->text(0), QStringLiteral("Scala B"));
}

}  // namespace
}  // namespace ferrolo
