/*
 * Checks the tree of tables and the definition grid against a real archive, created anew on disk
 * for each test with one table in it. The fixture hands the archive to the tree but does not load
 * it; a test calls Reload first and then looks nodes up by their dotted path. A click on a table
 * node passes its name and order to a linked TFerroloTable. The definition grid is fed the other
 * way, from a table through a data source, and its edits reach the archive only through its
 * button.
 */
#include "screen/VornFerrolo/components/controls/FerrTablesTree.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/VornFerrolo/components/controls/FerroloTable.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/GuiTest.h"

#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// The tree is declared after the archive it points to and is therefore destroyed before it.
// TearDown runs earlier than both, so the folder is removed while archivio still exists.
class FerrTablesTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs in parallel apart. Tests within one process share the path,
        // hence the removal before it is created again.
        cartella = fs::path(::testing::TempDir()) / ("tabelle_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        // A failed ASSERT here leaves SetUp, and the test body is then not run on a half built
        // archive.
        ASSERT_TRUE(archivio.New((cartella / "t.qfa").string(), ""));
        ASSERT_TRUE(archivio.CreateTables(Tabella()));
        albero.resize(300, 400);
        albero.show();
        albero.SetFerroloArchive(&archivio);
    }
    void TearDown() override { fs::remove_all(cartella); }
    // One table Conti of three fields in the folder User, ordered by Nome.
    static vornbase::clsCStrings Tabella()
    {
        // Position gives each string its meaning: the name, the field names, one type letter for
        // each field, and further on the order and one width for each field. A changed field list
        // needs its types and widths changed along with it.
        vornbase::clsCStrings testi;
        for (const char* t : {"Conti", "Id,Nome,Saldo", "LTF", "Id", "Nome", "40,120,60", ""})
            testi.Add(new clsString(t));
        return testi;
    }
    std::string Genitore(const char* nome)
    {
        const clsTreeNode* nodo = albero.FindNode(clsString("Ferrolo.") + nome);
        return nodo != nullptr && nodo->Parent != nullptr ? nodo->Parent->Name.ToStdString() : std::string("-");
    }

    fs::path cartella;
    TFerroloArchive archivio{"archivio"};
    TFerrTablesTree albero{nullptr};
};

TEST_F(FerrTablesTreeTest, TheFoldersOfAFreshArchiveAreInPlace)
{
    // SetUp has only assigned the archive; the folders exist as nodes from this call on.
    ASSERT_TRUE(albero.Reload(true));
    EXPECT_TRUE(albero.GetConnected()) << "a reload that loaded connects";
    for (const char* percorso : {"Tables", "Tables.User", "Tables.Application", "Tables.System",
                                 "Tables.System.ZSYSCOPY", "Tables.System.ZSYSTRASH"})
        EXPECT_NE(albero.FindNode(clsString("Ferrolo.") + percorso), nullptr) << percorso;
    albero.Invalidate();
    support::Grab(&albero, QStringLiteral("ferrtablestree"));
}

TEST_F(FerrTablesTreeTest, AFolderOfAnUnknownParentHangsUnderTables)
{
    // No folder has the code 99, so this one could not be placed by its parent. It must appear
    // under Tables instead of being dropped, and the row has to be in before the reload that reads
    // it.
    archivio.SqlExecute(clsString("insert into ZSYSFOLDERS (Code,Name,Parent,Type) values (40,'Orfana',99,0)"));
    ASSERT_TRUE(albero.Reload(true));
    EXPECT_NE(albero.FindNode(clsString("Ferrolo.Tables.Orfana")), nullptr);
}

TEST_F(FerrTablesTreeTest, AReloadKeepsTheSelectionAndRefusesANestedOne)
{
    ASSERT_TRUE(albero.Reload(true));
    clsTreeNode* user = albero.FindNode(clsString("Ferrolo.Tables.User"));
    ASSERT_NE(user, nullptr);
    albero.SetSelected(user);
    ASSERT_TRUE(albero.Reload(true));
    ASSERT_NE(albero.GetSelected(), nullptr);
    // Compared by Id, because a node pointer taken before a reload need not be the node that
    // stands there after it.
    EXPECT_EQ(albero.GetSelected()->Id, (clsNodeId{0, 2, 0}));

    TFerrTablesTree altro(nullptr);
    altro.SetFerroloArchive(&archivio);
    // Starts as true so that the test also fails if the handler is never called. The handler runs
    // inside the reload of albero, when the selection is restored, and the reload of the second
    // tree must then return false.
    bool annidato = true;
    albero.OnSelectNode = [&](QObject*, clsTreeNode*) { annidato = altro.Reload(true); };
    albero.Reload(true);
    EXPECT_FALSE(annidato);
}

TEST_F(FerrTablesTreeTest, ATableClickPointsTheTableAFolderClickDoesNot)
{
    TFerroloTable tabella(nullptr);
    tabella.SetFerroloArchive(&archivio);
    albero.SetFerroloTable(&tabella);
    ASSERT_TRUE(albero.Reload(true));
    clsTreeNode* conti = nullptr;
    // The table is looked for in several folders, so the test does not depend on which of them
    // holds it.
    for (const char* cartella : {"Ferrolo.Tables", "Ferrolo.Tables.User", "Ferrolo.Tables.Application"}) {
        if (clsTreeNode* nodo = albero.FindNode(clsString(cartella) + ".Conti"))
            conti = nodo;
    }
    ASSERT_NE(conti, nullptr);
    // AddFolder and Paste need a selected folder: both answer -1 with no selection, and again
    // further down with a table selected.
    EXPECT_EQ(albero.AddFolder(clsString("Nuova")), -1) << "nothing selected";
    EXPECT_EQ(albero.Paste(), -1);

    clsTreeNode* user = albero.FindNode(clsString("Ferrolo.Tables.User"));
    albero.SelectNode(user->Id, true);
    // A node gets a usable Rect only when it is painted, so the branch down to Conti is opened
    // before rendering, and the click positions are read from Rect afterwards.
    albero.ExpandParents(conti, true);
    QImage immagine(albero.size(), QImage::Format_RGB32);
    albero.render(&immagine);
    QTest::mouseClick(&albero, Qt::LeftButton, Qt::NoModifier, QPoint(user->Rect.Left + 3, user->Rect.Top + 3));
    EXPECT_TRUE(tabella.GetTableName().IsEmpty());
    EXPECT_GT(albero.AddFolder(clsString("Nuova")), 6);

    // Painted again because the new folder may have moved the rows. The pointer conti is used once
    // more, so the test also relies on AddFolder leaving existing nodes alive.
    albero.render(&immagine);
    QTest::mouseClick(&albero, Qt::LeftButton, Qt::NoModifier, QPoint(conti->Rect.Left + 3, conti->Rect.Top + 3));
    EXPECT_EQ(tabella.GetTableName().ToStdString(), "Conti");
    EXPECT_EQ(tabella.GetOrderBy().ToStdString(), "Nome");
    EXPECT_TRUE(tabella.GetConnected());
    EXPECT_EQ(albero.AddFolder(clsString("Altra")), -1) << "a table selected";
    EXPECT_EQ(albero.Paste(), -1);
}

TEST_F(FerrTablesTreeTest, TheDefinitionGridEditsAndWritesBack)
{
    TFerroloTable tabella(nullptr);
    tabella.SetFerroloArchive(&archivio);
    tabella.SetTableName(clsString("Conti"));
    TFerroloDataSource fonte(nullptr);
    fonte.SetFerroloDataSet(&tabella);
    TFerrTableInfo griglia(nullptr);
    griglia.resize(400, 500);
    griglia.show();
    griglia.SetFerroloDataSource(&fonte);
    // The table loads first, since the grid takes the definition from it through the data source.
    ASSERT_TRUE(tabella.Reload(true));
    ASSERT_TRUE(griglia.Reload(true));
    EXPECT_EQ(griglia.RowCount(), 19);
    EXPECT_EQ(griglia.GetColHeader(0).ToStdString(), "Value");
    EXPECT_EQ(griglia.GetCellText(0, 0).ToStdString(), "Conti");
    EXPECT_EQ(griglia.GetCellText(0, 1).ToStdString(), "Id,Nome,Saldo");

    // Lists must match in length: the table has three fields, so two widths, two field names or
    // two type letters are each refused and the old value stays.
    EXPECT_FALSE(griglia.SaveCellText(0, 6, clsString("50,70")));
    EXPECT_EQ(griglia.GetCellText(0, 6).ToStdString(), "40,120,60");
    EXPECT_FALSE(griglia.SaveCellText(0, 1, clsString("A,B")));
    EXPECT_FALSE(griglia.SaveCellText(0, 2, clsString("TT")));
    const clsString idObj = griglia.GetCellText(0, 18);
    // This row accepts any text but keeps its value, so a true result does not mean that something
    // changed.
    EXPECT_TRUE(griglia.SaveCellText(0, 18, clsString("qualsiasi")));
    EXPECT_EQ(griglia.GetCellText(0, 18).ToStdString(), idObj.ToStdString());
    // Row 14 works as a yes or no value: 7 is accepted and read back as 1.
    EXPECT_TRUE(griglia.SaveCellText(0, 14, clsString("7")));
    EXPECT_EQ(griglia.GetCellText(0, 14).ToStdString(), "1");
    // A number is read whole: a text that only starts with one is refused and the value stays.
    const std::string contate = griglia.GetCellText(0, 7).ToStdString();
    // One case for each way to fail: letters after the digits, a fraction, a number above the
    // 32-bit limit of 2147483647, and no digits at all. Spaces around a number are allowed, as "
    // 12 " shows below.
    for (const char* testo : {"12x", "1.5", "99999999999", ""})
        EXPECT_FALSE(griglia.SaveCellText(0, 7, clsString(testo))) << testo;
    EXPECT_EQ(griglia.GetCellText(0, 7).ToStdString(), contate);
    EXPECT_FALSE(griglia.SaveCellText(0, 14, clsString("1x")));
    EXPECT_EQ(griglia.GetCellText(0, 14).ToStdString(), "1");
    EXPECT_TRUE(griglia.SaveCellText(0, 7, clsString(" 12 ")));
    EXPECT_EQ(griglia.GetCellText(0, 7).ToStdString(), "12");

    int dopo = 0;
    // Cancelling before the save must skip both the write and the later handler, so dopo stays 0.
    griglia.OnBeforeSaveTableInfo = [](QObject*, clsTableInfo*, bool& annulla) { annulla = true; };
    griglia.OnAfterSaveTableInfo = [&](QObject*, clsTableInfo*) { ++dopo; };
    EXPECT_TRUE(griglia.SaveCellText(0, 4, clsString("Saldo")));
    griglia.ButtonClick(nullptr);
    EXPECT_EQ(dopo, 0);
    // Read back from the archive and not from the grid, whose own copy already says Saldo.
    clsTableInfo letta;
    archivio.GetTableInfo(clsString("Conti"), letta);
    EXPECT_EQ(letta.OrderBy.ToStdString(), "Nome");
    support::Grab(&griglia, QStringLiteral("ferrtableinfo"));
}

}  // namespace
}  // namespace ferrolo
