#include "screen/controls/VornGridContainer.h"

#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QRect>

#include <memory>
#include <vector>

using condavero::TVornGridContainer;

namespace {

class GridContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grid = std::make_unique<TVornGridContainer>(nullptr);
        Grid->SetMarginTop(10);
        Grid->SetMarginLeft(10);
        Grid->SetMarginRight(10);
        Grid->SetMarginColumns(10);
        Grid->SetMarginRows(4);
        Grid->SetColumnCount(2);
        Grid->AutoSizeColumn = 1;
    }

    vcl::TPanel* Child(int width, int height)
    {
        auto* child = new vcl::TPanel(Grid.get());
        child->SetBounds(500, 500, width, height);
        Children.push_back(child);
        return child;
    }

    void FourChildren()
    {
        Child(80, 17);
        Child(150, 21);
        Child(60, 17);
        Child(200, 21);
    }

    void Layout(int width)
    {
        Grid->resize(width, 200);
        Grid->Resize();
    }

    std::unique_ptr<TVornGridContainer> Grid;
    std::vector<vcl::TPanel*> Children;
};

TEST_F(GridContainerTest, FourChildrenInTwoColumnsWithTheSecondStretched)
{
    FourChildren();
    Layout(400);
    EXPECT_EQ(Children[0]->geometry(), QRect(10, 10, 80, 17));
    EXPECT_EQ(Children[1]->geometry(), QRect(100, 10, 300, 21));
    EXPECT_EQ(Children[2]->geometry(), QRect(10, 35, 60, 17));
    EXPECT_EQ(Children[3]->geometry(), QRect(100, 35, 300, 21));
    EXPECT_EQ(Grid->MaxRight(), 290);
    EXPECT_EQ(Grid->MaxBottom(), 46);
}

TEST_F(GridContainerTest, CentredVerticallyInTheRow)
{
    FourChildren();
    Grid->SetVerticalAlign(condavero::alVCenter);
    Layout(400);
    EXPECT_EQ(Children[0]->y(), 12);
    EXPECT_EQ(Children[1]->y(), 10);
}

TEST_F(GridContainerTest, TabOrderDecidesThePlace)
{
    FourChildren();
    Children[3]->SetTabOrder(0);
    Layout(400);
    EXPECT_EQ(Children[3]->geometry(), QRect(10, 10, 200, 21));
}

TEST_F(GridContainerTest, AFifthChildKeepsItsPlaceAndLabelsAreNotMoved)
{
    FourChildren();
    vcl::TPanel* fifth = Child(30, 30);
    auto* label = new vcl::TLabel(Grid.get());
    label->SetBounds(300, 150, 40, 13);
    Layout(400);
    EXPECT_EQ(fifth->geometry(), QRect(500, 500, 30, 30));
    EXPECT_EQ(label->geometry(), QRect(300, 150, 40, 13));
    EXPECT_EQ(Children[3]->geometry(), QRect(100, 35, 300, 21));
}

TEST_F(GridContainerTest, AGroupBoxLiftsWhatFollows)
{
    auto* box = new vcl::TGroupBox(Grid.get());
    box->SetBounds(0, 0, 80, 30);
    Child(150, 21);
    Child(60, 17);
    Child(200, 21);
    Layout(400);
    EXPECT_EQ(box->y(), 6);
    EXPECT_EQ(Children[0]->y(), 6);
    // Row 0 measures 26 (the box counts 4 less), so row 1 starts at 10 + 26 + 4 - 4.
    EXPECT_EQ(Children[1]->y(), 36);
}

TEST_F(GridContainerTest, NothingToLayOut)
{
    Child(80, 17);
    Grid->SetIgnoreLastControlsCount(1);
    Layout(400);
    EXPECT_EQ(Children[0]->geometry(), QRect(500, 500, 80, 17));
    EXPECT_EQ(Grid->MaxRight(), 0);
    EXPECT_EQ(Grid->MaxBottom(), 0);
    Grid->SetColumnCount(-3);
    EXPECT_EQ(Grid->ColumnCount(), 2);
}

TEST_F(GridContainerTest, NarrowContainerAndLastColumnMargin)
{
    FourChildren();
    Grid->SetLastColumnMargin(1);
    Layout(50);
    EXPECT_EQ(Children[1]->geometry(), QRect(90, 10, 10, 21));
}

TEST_F(GridContainerTest, MouseScrollsOnceEveryHalfSecondAndShiftsByTheOverflow)
{
    std::int64_t now = 0;
    Grid->SetClock([&] { return now; });
    Grid->SetColumnCount(3);
    Grid->SetRowCount(1);
    Grid->AutoSizeColumn = -1;
    Grid->SetMarginLeft(1);
    Grid->SetMarginColumns(0);
    Grid->SetMarginTop(0);
    Grid->SetHorizontalScroll(true);
    Grid->ScrollMargin = 20;
    Child(500, 20);
    Child(500, 20);
    Child(500, 20);
    Layout(1000);
    ASSERT_EQ(Grid->MaxRight(), 1500);
    const int before = Children[2]->x();

    now = 200;
    Grid->ScrollByMouse(QPoint(990, 10));
    EXPECT_EQ(Children[2]->x(), before) << "within half a second of the start";
    now = 800;
    Grid->ScrollByMouse(QPoint(990, 10));
    EXPECT_EQ(Children[2]->x(), before - 499);
    EXPECT_EQ(Grid->ScrollLeft(), -499);
    now = 1000;
    Grid->ScrollByMouse(QPoint(5, 10));
    EXPECT_EQ(Children[2]->x(), before - 499) << "200 ms later";
    now = 1600;
    Grid->ScrollByMouse(QPoint(5, 10));
    EXPECT_EQ(Children[2]->x(), before);
}

TEST_F(GridContainerTest, ScreenShot)
{
    FourChildren();
    Grid->SetScrollArrowSize(8);
    Grid->SetVerticalScroll(true);
    Layout(400);
    Grid->show();
    EXPECT_FALSE(support::Grab(Grid.get(), QStringLiteral("grid-container")).isEmpty());
}

}  // namespace
