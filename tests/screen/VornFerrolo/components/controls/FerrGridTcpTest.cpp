#include "screen/VornFerrolo/components/controls/FerrGridTcp.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/GuiTest.h"

#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsCStrings;
using vornbase::clsString;

class FerrGridTcpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("griglia_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "g.qfa").string(), ""));
        clsRowSet* t = sqltest::AddTable(archivio.Engine(), "T", "Id,Nome,Note,Citta,Voci", "LTTTt",
                                         {"1|Rossi|n1|Roma|a", "2|Bianchi|n2|Pisa|b", "3|Verdi|n3|Lucca|c",
                                          "4|Neri|n4|Siena|d", "5|Gialli|n5|Prato|e", "6|Blu|n6|Massa|f"});
        for (int row = 0; row < t->GetRowCount(); ++row)
            t->SetTextFieldByColumn(4, row, clsString("secondo ") + row, 1);
        ds.SetFerroloArchive(&archivio);
        ds.SetSql(clsString("select * from T"));
        fonte.SetFerroloDataSet(&ds);
        griglia.SetFerroloDataSource(&fonte);
        griglia.resize(500, 300);
        griglia.SetOptions(fgEditing);
        griglia.show();
    }
    void TearDown() override { fs::remove_all(cartella); }
    std::vector<std::string> Intestazioni() const
    {
        std::vector<std::string> nomi;
        for (const clsString& nome : griglia.ColumnHeaders)
            nomi.push_back(nome.ToStdString());
        return nomi;
    }

    fs::path cartella;
    TFerroloArchive archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
    TFerrGridTcp griglia{nullptr};
};

TEST_F(FerrGridTcpTest, HiddenColumnsLeaveTheOthersInQueryOrder)
{
    griglia.HiddenColumns = clsString("Id, Note");
    ASSERT_TRUE(ds.Reload(true));
    EXPECT_TRUE(griglia.GetConnected());
    EXPECT_EQ(Intestazioni(), (std::vector<std::string>{"Nome", "Citta", "Voci"}));
    EXPECT_EQ(griglia.GetSourceCol(0), 1);
    EXPECT_EQ(griglia.GetSourceCol(1), 3);
    EXPECT_EQ(griglia.GetSourceCol(3), -1);
    EXPECT_EQ(griglia.RowCount(), 6);
    EXPECT_EQ(griglia.GetCellText(1, 2).ToStdString(), "Lucca");

    griglia.HiddenColumns = clsString("Manca");
    griglia.Reload(true);
    EXPECT_EQ(griglia.ColCount(), 5);
    support::Grab(&griglia, QStringLiteral("ferrgridtcp"));
}

TEST_F(FerrGridTcpTest, AWidthChangeNeverGoesBelowZero)
{
    ASSERT_TRUE(ds.Reload(true));
    const int prima = griglia.ColWidths[1];
    ASSERT_TRUE(griglia.ChangeColWidth(1, 25));
    EXPECT_EQ(griglia.ColWidths[1], prima + 25);
    EXPECT_FALSE(griglia.ChangeColWidth(1, -(prima + 26)));
    EXPECT_EQ(griglia.ColWidths[1], prima + 25);
    EXPECT_FALSE(griglia.ChangeColWidth(9, 5));
}

TEST_F(FerrGridTcpTest, TwoCtrlClicksOnTheHeadersMoveAField)
{
    ASSERT_TRUE(ds.Reload(true));
    QImage immagine(griglia.size(), QImage::Format_RGB32);
    griglia.render(&immagine);
    vcl::TRect prima;
    vcl::TRect terza;
    ASSERT_TRUE(griglia.GetCellRect(prima, 0, griglia.FirstRow()));
    ASSERT_TRUE(griglia.GetCellRect(terza, 2, griglia.FirstRow()));
    const int y = griglia.HeaderHeight() / 2;
    QTest::mouseClick(&griglia, Qt::LeftButton, Qt::ControlModifier, QPoint(prima.Left + 5, y));
    EXPECT_EQ(griglia.MovingColumn, 0);
    QTest::mouseClick(&griglia, Qt::LeftButton, Qt::ControlModifier, QPoint(terza.Left + 5, y));
    EXPECT_EQ(griglia.MovingColumn, -1);
    EXPECT_EQ(Intestazioni().front(), "Nome");
    EXPECT_EQ(Intestazioni()[2], "Id");
}

TEST_F(FerrGridTcpTest, MovingAlongARowLeavesTheCursorAndRowsFollowTheGrid)
{
    ASSERT_TRUE(ds.Reload(true));
    griglia.SetColRow(0, 3, false);
    EXPECT_EQ(ds.GetCurrentRow(), 3);
    int mosse = 0;
    ds.OnCursorChanged = [&](QObject*) { ++mosse; };
    griglia.SetColRow(2, 3, false);
    EXPECT_EQ(mosse, 0);
    ds.SetCurrentRow(5);
    EXPECT_EQ(griglia.Row(), 5) << "the data set's move reaches the grid";
}

TEST_F(FerrGridTcpTest, SelectedRowsAreCopiedAsTheDataSetWritesThem)
{
    ASSERT_TRUE(ds.Reload(true));
    griglia.SelectRow(2);
    griglia.SelectRow(5);
    clsCStrings righe;
    griglia.CopySelectedRows(righe, false, 0, false);
    ASSERT_EQ(righe.Count(), 2);
    EXPECT_NE(righe.GetValue(0).ToStdString().find("Verdi"), std::string::npos);
    EXPECT_NE(righe.GetValue(1).ToStdString().find("Blu"), std::string::npos);
}

TEST_F(FerrGridTcpTest, TheArrayIndexShowsOnArrayFieldsOnly)
{
    ASSERT_TRUE(ds.Reload(true));
    griglia.SetCellFocus(1, 0);
    TFerrArrayIndex* indice = griglia.ArrayIndex();
    ASSERT_NE(indice, nullptr);
    EXPECT_FALSE(indice->isVisibleTo(&griglia));
    vcl::TRect cella;
    ASSERT_TRUE(griglia.GetCellRect(cella, 1, 0));
    EXPECT_GE(griglia.Editor()->width(), cella.Right - cella.Left - 3);

    griglia.SetCellFocus(4, 0);
    ASSERT_TRUE(indice->isVisibleTo(&griglia));
    EXPECT_EQ(indice->GetIndex(), 0);
    indice->Buttons()[2]->click();
    EXPECT_EQ(indice->GetIndex(), 1);
    EXPECT_EQ(ds.GetTextFieldByColumn(4, 0, -1).ToStdString(), "secondo 0");
    indice->Buttons()[0]->click();
    EXPECT_EQ(indice->GetIndex(), 0);
    indice->Buttons()[1]->click();
    EXPECT_EQ(indice->GetIndex(), 0) << "no element before the first";
}

}  // namespace
}  // namespace ferrolo
