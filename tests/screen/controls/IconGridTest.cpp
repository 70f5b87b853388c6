#include "screen/controls/VornDrawGridIcons.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

using condavero::TVornDrawGridIcons;

namespace {

class IconGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(200, 200);
        Grid = new TVornDrawGridIcons(&Form);
        Grid->SetColCount(3);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(0);
        Grid->SetDefaultColWidth(24);
        Grid->SetDefaultRowHeight(24);
        Grid->setGeometry(0, 0, 100, 120);
    }

    vcl::TImageList* Icons(int count)
    {
        auto* images = new vcl::TImageList(&Form, 16, 16);
        QPixmap green(16, 16);
        green.fill(Qt::green);
        for (int i = 0; i < count; ++i)
            images->Add(QIcon(green));
        return images;
    }

    vcl::TForm Form;
    TVornDrawGridIcons* Grid = nullptr;
};

TEST_F(IconGridTest, EveryIconHasACell)
{
    Grid->SetImages(Icons(151));
    EXPECT_EQ(Grid->RowCount(), 51);
    Grid->SetImages(Icons(150));
    EXPECT_EQ(Grid->RowCount(), 50);
    Grid->SetImages(nullptr);
    EXPECT_EQ(Grid->RowCount(), 50) << "no list leaves the rows as they are";
}

TEST_F(IconGridTest, TheIconIndexSelectsItsCellAndScrollsToIt)
{
    Grid->SetImages(Icons(151));
    support::Activate(&Form);
    Grid->SetIconIndex(150);
    EXPECT_EQ(Grid->Col(), 0);
    EXPECT_EQ(Grid->Row(), 50);
    EXPECT_EQ(Grid->GetIconIndex(), 150);
    EXPECT_GT(Grid->CellRect(0, 50).Height(), 0) << "the cell is in view";

    Grid->FocusCell(2, 4);
    EXPECT_EQ(Grid->GetIconIndex(), 14);
    Grid->SetIconIndex(-1);
    EXPECT_EQ(Grid->GetIconIndex(), 14);
    Grid->SetImages(Icons(150));
    Grid->SetIconIndex(150);
    EXPECT_EQ(Grid->GetIconIndex(), 14) << "row 50 is beyond the grid";
}

TEST_F(IconGridTest, TheIconIsCentredInItsCellInsideAFocusRectangle)
{
    Grid->SetImages(Icons(4));
    Grid->FocusCell(1, 1);
    support::Activate(&Form);
    const QImage shot = Grid->grab().toImage();
    support::Grab(Grid, QStringLiteral("vorndrawgridicons"));
    const QColor back = shot.pixelColor(1, 1);
    const QColor inverted(255 - back.red(), 255 - back.green(), 255 - back.blue());
    EXPECT_EQ(shot.pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(19, 19), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(20, 20), back);
    // The dotted outline from (3, 3) to (22, 22), right and bottom edges excluded.
    EXPECT_EQ(shot.pixelColor(3, 3), inverted);
    EXPECT_EQ(shot.pixelColor(4, 3), back);
    EXPECT_EQ(shot.pixelColor(5, 3), inverted);
    EXPECT_EQ(shot.pixelColor(21, 3), inverted);
    EXPECT_EQ(shot.pixelColor(22, 3), back);
    EXPECT_EQ(shot.pixelColor(3, 22), back);
    int bottom = 0;
    for (int x = 3; x < 22; ++x)
        bottom += shot.pixelColor(x, 21) == inverted ? 1 : 0;
    EXPECT_EQ(bottom, 10);
    // A cell beyond the last icon shows only its outline.
    const vcl::TRect empty = Grid->CellRect(2, 1);
    EXPECT_EQ(shot.pixelColor(empty.Left + 8, empty.Top + 8), back);
    EXPECT_EQ(shot.pixelColor(empty.Left + 3, empty.Top + 3), inverted);
}

}  // namespace
