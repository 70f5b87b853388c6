/*
 * Drives a flow-chart widget with synthetic mouse events and checks its selection, frames, links,
 * open group, cursor and painted pixels. The fixture puts the chart and a caption label on one
 * form, and the free functions turn a press, drag or double click into Qt events for the widget.
 * Delivery is synchronous, so an expectation can follow an event at once without running an event
 * loop. Tests reach the outermost chart through Chart->Chart(), while Chart->CurrentChart() is the
 * level on view. Points are widget pixels, and box frames exclude their right and bottom edges.
 */
#include "screen/controls/VornFlowChart.h"

#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "engine/VornBase/clsConfig.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

using vorngrafica::clsBox;
using vorngrafica::clsBoxGroup;
using vorngrafica::InputStates;
using vorngrafica::TVornFlowChart;

namespace {

// Sends one event synchronously, so the widget's state can be checked on return. A move with
// Qt::NoButton stands for a free mouse, since nothing is then reported as held.
void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons still down after the event: a release leaves none, while a press or a
    // move keeps the given one. In a move, button() itself must be NoButton, so the dragging
    // button shows up in buttons().
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Goes through the midpoint, so the widget sees two moves before the release. A handler that
// should fire once per drag would be counted twice if it ran on moves.
void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    Mouse(widget, QEvent::MouseButtonPress, button, from);
    Mouse(widget, QEvent::MouseMove, button, (from + to) / 2);
    Mouse(widget, QEvent::MouseMove, button, to);
    Mouse(widget, QEvent::MouseButtonRelease, button, to);
}

// Follows Qt's own order for a double click, in which the second press arrives as
// MouseButtonDblClick. The widget therefore handles an ordinary click at the point first.
void DoubleClick(QWidget* widget, QPoint at)
{
    Mouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, at);
    Mouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    Mouse(widget, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    Mouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, at);
}

class FlowChartEditorTest : public ::testing::Test {
protected:
    // Grid alignment is switched off so that frames match the mouse points to the pixel; the
    // snapping test turns it on again. The label sits below the chart, from y = 300, and covers
    // none of it.
    void SetUp() override
    {
        Form.resize(420, 320);
        Chart = new TVornFlowChart(&Form);
        Chart->setGeometry(0, 0, 400, 300);
        Label = new vcl::TLabel(&Form);
        Label->setGeometry(0, 300, 400, 20);
        Chart->SetLabel(Label);
        support::Activate(&Form);
        Chart->SetGridAlignTo(false);
    }

    // Adds a box directly to the model, without the mouse or the new-box event. The chart takes
    // ownership and the returned pointer is borrowed. The chart may be a group's inner one; the
    // type must be known to NewBox, as the result is used unchecked.
    clsBox* Box(vorngrafica::clsGraf& chart, const std::string& name, vcl::TRect frame,
                const std::string& type = "clsBoxRectangle")
    {
        clsBox* box = chart.AddBox(chart.NewBox(type));
        box->Name = name;
        box->Frame = frame;
        return box;
    }

    vcl::TForm Form;
    TVornFlowChart* Chart = nullptr;
    vcl::TLabel* Label = nullptr;
};

TEST_F(FlowChartEditorTest, APressChoosesTheEdgeCornerOrMoveByWhereItFallsOnTheSelectedBox)
{
    // Points up to 5 pixels inside an edge resize: 195 is 5 from the right edge, 146 is 4 from the
    // bottom. Near two edges the corner wins. (200, 150) and (201, 125) lie outside, because right
    // and bottom are exclusive, and so start a new box.
    clsBox* box = Box(Chart->Chart(), "A", {100, 100, 200, 150});
    struct Case {
        QPoint at;
        InputStates state;
        bool selected;
    };
    const Case cases[] = {
        {{103, 103}, vorngrafica::vfcResizeNW, true}, {{150, 125}, vorngrafica::vfcMoveBox, true},
        {{195, 125}, vorngrafica::vfcResizeE, true},  {{150, 146}, vorngrafica::vfcResizeS, true},
        {{198, 148}, vorngrafica::vfcResizeSE, true}, {{150, 103}, vorngrafica::vfcResizeN, true},
        {{103, 148}, vorngrafica::vfcResizeSW, true}, {{200, 150}, vorngrafica::vfcCreateBox, false},
        {{201, 125}, vorngrafica::vfcCreateBox, false},
    };
    for (const Case& c : cases) {
        // The press itself selects the box, as no click comes before the first case. A press
        // outside drops the selection.
        Mouse(Chart, QEvent::MouseButtonPress, Qt::LeftButton, c.at);
        EXPECT_EQ(Chart->InputState(), c.state) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(Chart->GetSelectedBox(), c.selected ? box : nullptr) << c.at.x() << "," << c.at.y();
        Mouse(Chart, QEvent::MouseButtonRelease, Qt::LeftButton, c.at);
        EXPECT_EQ(Chart->InputState(), vorngrafica::vfcNothing);
    }
    // The two clicks outside ended without a move, and an empty band leaves no box behind.
    EXPECT_EQ(Chart->GetBoxCount(), 1);
    // Alt presses clear the selection.
    Mouse(Chart, QEvent::MouseButtonPress, Qt::LeftButton, {150, 125}, Qt::AltModifier);
    // The same point without Alt selects the box in the loop above.
    EXPECT_EQ(Chart->GetSelectedBox(), nullptr);
    Mouse(Chart, QEvent::MouseButtonRelease, Qt::LeftButton, {150, 125});
}

TEST_F(FlowChartEditorTest, ABandDraggedDownAndRightMakesABoxWithTheControlsLook)
{
    int frameChanges = 0;
    Chart->OnBoxFrameChanged = [&](QObject*, clsBox*) { ++frameChanges; };
    // A band pulled up and to the left makes no box; the same two corners in the other order do.
    Drag(Chart, Qt::LeftButton, {60, 40}, {10, 10});
    EXPECT_EQ(Chart->GetBoxCount(), 0);
    Drag(Chart, Qt::LeftButton, {10, 10}, {60, 40});
    ASSERT_EQ(Chart->GetBoxCount(), 1);
    const clsBox* box = Chart->GetBox(0);
    EXPECT_EQ(box->Frame, (vcl::TRect{10, 10, 60, 40}));
    // The control sets its own shadow: a box made directly in the model has width 3 and colour
    // 0x808080. Colours hold blue in the high byte, so 0xFFFF00 is cyan.
    EXPECT_EQ(box->ShadowWidth, 4);
    EXPECT_EQ(box->ShadowColor, 0xC0C0C0);
    EXPECT_EQ(box->FillColor, 0xFFFF00);
    EXPECT_EQ(box->Name, "");
    EXPECT_EQ(Chart->BoxId, 1);
    // The band's outline must be gone after the release, and making a box does not count as a
    // frame change.
    EXPECT_TRUE(Chart->InvertedOutlines().empty());
    EXPECT_EQ(frameChanges, 0);
    support::Grab(Chart, QStringLiteral("flowchart-new-box"));
}

TEST_F(FlowChartEditorTest, ANewBoxCancelledByTheHostIsDeleted)
{
    // The handler answers through the reference. A cancelled box also leaves BoxId at 0, whereas a
    // kept one raises it to 1.
    Chart->OnAfterNewBox = [](QObject*, clsBox*, bool& cancel) { cancel = true; };
    Drag(Chart, Qt::LeftButton, {10, 10}, {60, 40});
    EXPECT_EQ(Chart->GetBoxCount(), 0);
    EXPECT_EQ(Chart->BoxId, 0);
    // The handler receives the very box that stays in the chart, so the host can fill it in here.
    Chart->OnAfterNewBox = [](QObject*, clsBox* box, bool&) { box->Name = "Nuovo"; };
    Drag(Chart, Qt::LeftButton, {10, 10}, {60, 40});
    ASSERT_EQ(Chart->GetBoxCount(), 1);
    EXPECT_EQ(Chart->GetBox(0)->Name, "Nuovo");
}

TEST_F(FlowChartEditorTest, DraggingMovesAndResizesTheSelectedBoxAndTellsTheHost)
{
    clsBox* box = Box(Chart->Chart(), "A", {100, 100, 200, 150});
    std::vector<clsBox*> changed;
    Chart->OnBoxFrameChanged = [&](QObject*, clsBox* b) { changed.push_back(b); };
    // A move shifts the frame by the mouse's path, here 20 right and 10 down.
    Drag(Chart, Qt::LeftButton, {150, 125}, {170, 135});
    EXPECT_EQ(box->Frame, (vcl::TRect{120, 110, 220, 160}));
    // A resize puts the corner at the pointer instead of adding the path: the drag covers 32
    // pixels each way, yet the corner goes from (220, 160) to (250, 190), not (252, 192).
    Drag(Chart, Qt::LeftButton, {218, 158}, {250, 190});
    EXPECT_EQ(box->Frame, (vcl::TRect{120, 110, 250, 190}));
    // One call per drag, although each drag sends two moves.
    EXPECT_EQ(changed, (std::vector<clsBox*>{box, box}));

    // ReadOnly silences the event but does not hold the box still: the frame moves 10 to the right
    // and the count stays at 2.
    Chart->ReadOnly = true;
    Drag(Chart, Qt::LeftButton, {150, 125}, {160, 125});
    EXPECT_EQ(box->Frame, (vcl::TRect{130, 110, 260, 190}));
    EXPECT_EQ(changed.size(), 2U);
    EXPECT_EQ(Chart->InputState(), vorngrafica::vfcNothing);
    EXPECT_TRUE(Chart->InvertedOutlines().empty());
}

TEST_F(FlowChartEditorTest, ARightDragFromTheSelectedBoxConnectsItToAnother)
{
    clsBox* a = Box(Chart->Chart(), "A", {20, 20, 80, 60});
    clsBox* b = Box(Chart->Chart(), "B", {200, 20, 260, 60});
    Chart->ConnectBoxes = true;
    // The right drag starts from the selected box, so a plain left click selects A first.
    Mouse(Chart, QEvent::MouseButtonPress, Qt::LeftButton, {50, 40});
    Mouse(Chart, QEvent::MouseButtonRelease, Qt::LeftButton, {50, 40});
    ASSERT_EQ(Chart->GetSelectedBox(), a);
    // Releasing on the box itself or on empty ground makes no link.
    for (QPoint end : {QPoint(50, 40), QPoint(150, 150)}) {
        Drag(Chart, Qt::RightButton, {50, 40}, end);
        EXPECT_TRUE(a->Links().empty());
    }
    // Sent step by step, because the connect state and the rubber line exist only between press
    // and release.
    Mouse(Chart, QEvent::MouseButtonPress, Qt::RightButton, {50, 40});
    EXPECT_EQ(Chart->InputState(), vorngrafica::vfcConnect);
    Mouse(Chart, QEvent::MouseMove, Qt::RightButton, {230, 40});
    EXPECT_EQ(Chart->InvertedOutlines().size(), 1U);
    Mouse(Chart, QEvent::MouseButtonRelease, Qt::RightButton, {230, 40});
    // A link is recorded at both ends, and the two lists must agree.
    ASSERT_EQ(a->Links().size(), 1U);
    EXPECT_EQ(a->Links()[0].second, b);
    ASSERT_EQ(b->LinkedFrom().size(), 1U);
    EXPECT_EQ(b->LinkedFrom()[0].second, a);
    EXPECT_TRUE(Chart->InvertedOutlines().empty());
    support::Grab(Chart, QStringLiteral("flowchart-link"));

    // Without ConnectBoxes a right drag does nothing.
    Chart->ConnectBoxes = false;
    // Clears the earlier link, so that an empty list proves the next drag added nothing.
    a->RemoveLinksTo(b);
    Drag(Chart, Qt::RightButton, {50, 40}, {230, 40});
    EXPECT_TRUE(a->Links().empty());
}

TEST_F(FlowChartEditorTest, DoubleClicksStepIntoGroupsAndBackOutWithTheirOwnGrid)
{
    Chart->SetGridShow(true);
    auto* a = static_cast<clsBoxGroup*>(Box(Chart->Chart(), "A", {20, 20, 200, 150}, "clsBoxGroup"));
    // Frames inside a group count from the inner chart's own origin, so B at (10, 10) is hit by
    // (50, 50) once A is open.
    auto* b = static_cast<clsBoxGroup*>(Box(a->Chart(), "B", {10, 10, 150, 100}, "clsBoxGroup"));
    Box(b->Chart(), "Dentro", {30, 30, 120, 90});
    std::vector<clsBox*> opened;
    Chart->OnBoxDblClick = [&](QObject*, clsBox* box) { opened.push_back(box); };
    EXPECT_EQ(Label->Caption(), QStringLiteral("Main : "));

    DoubleClick(Chart, {100, 80});
    EXPECT_EQ(&Chart->CurrentChart(), &a->Chart());
    EXPECT_EQ(Label->Caption(), QStringLiteral("Main : A : "));
    // The grid settings belong to the level: the outer chart's visible grid does not carry over
    // into A.
    EXPECT_FALSE(Chart->CurrentChart().GridShow);
    EXPECT_TRUE(Chart->CurrentChart().GridAlignTo);
    EXPECT_EQ(Chart->CurrentChart().GridColor, 0xC0C0C0);
    DoubleClick(Chart, {50, 50});
    EXPECT_EQ(Label->Caption(), QStringLiteral("Main : A : B : "));
    // Opening a group also reports the double click to the host.
    EXPECT_EQ(opened, (std::vector<clsBox*>{a, b}));

    // The level that holds the open group, drawn small in the preview rectangle.
    Chart->SetPreviewLeft(300);
    Chart->SetPreviewTop(200);
    Chart->SetPreviewWidth(390);
    Chart->SetPreviewHeight(290);
    const QImage shot = Chart->grab().toImage();
    support::Grab(Chart, QStringLiteral("flowchart-group-preview"));
    // Dentro itself ends at x = 120, so ink in this corner comes from the preview. More than 100
    // of the 8100 pixels must differ from white.
    int inked = 0;
    for (int y = 200; y < 290; ++y)
        for (int x = 300; x < 390; ++x)
            inked += shot.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 100);

    // (350, 20) is empty on each of the three levels, and a double click there goes up one level.
    // The third has nothing above it and stays on Main.
    DoubleClick(Chart, {350, 20});
    EXPECT_EQ(Label->Caption(), QStringLiteral("Main : A : "));
    DoubleClick(Chart, {350, 20});
    DoubleClick(Chart, {350, 20});
    EXPECT_EQ(&Chart->CurrentChart(), &Chart->Chart());
    EXPECT_EQ(Label->Caption(), QStringLiteral("Main : "));
    EXPECT_TRUE(Chart->CurrentChart().GridShow);
}

TEST_F(FlowChartEditorTest, TheHostFillsAndReadsTheLevelOnViewAndRemovesTheSelectedBox)
{
    vornbase::clsConfig lines;
    // The outer braces hold the chart and the inner ones a box. A names B before B has been read.
    for (const char* line : {"{", "clsBox.Type=clsBoxRectangle", "{", "Name=A", "Frame=10,10,90,60", "Link=B", "}",
                              "clsBox.Type=clsBoxRectangle", "{", "Name=B", "Frame=200,10,280,60", "}", "}"})
        lines.AddCopies(vornbase::clsString(line), 1);
    Chart->DataFrom(lines);
    ASSERT_EQ(Chart->GetBoxCount(), 2);
    clsBox* b = Chart->GetBox("B");
    ASSERT_EQ(Chart->GetBox("A")->Links().size(), 1U);

    bool refuse = true;
    Chart->OnRemoveBox = [&](QObject*, clsBox*, bool& cancel) { cancel = refuse; };
    // With nothing selected this removes nothing; the count of 2 below covers this call as well as
    // the refused one.
    Chart->RemoveBox();
    Mouse(Chart, QEvent::MouseButtonPress, Qt::LeftButton, {240, 30});
    Mouse(Chart, QEvent::MouseButtonRelease, Qt::LeftButton, {240, 30});
    ASSERT_EQ(Chart->GetSelectedBox(), b);
    Chart->RemoveBox();
    EXPECT_EQ(Chart->GetBoxCount(), 2);
    refuse = false;
    // No new click is needed, since a refused removal keeps the selection. Removing B also takes
    // A's link to it.
    Chart->RemoveBox();
    EXPECT_EQ(Chart->GetBoxCount(), 1);
    EXPECT_TRUE(Chart->GetBox("A")->Links().empty());
    EXPECT_EQ(Chart->GetSelectedBox(), nullptr);

    vornbase::clsConfig back;
    Chart->DataTo(back);
    EXPECT_EQ(back.GetItem(3)->ToStdString(), "clsBox.Type=clsBoxRectangle");
    EXPECT_EQ(back.GetItem(5)->ToStdString(), "Name=A");
    // Three lines open the chart, a box without links takes 17 and the closing brace is the last:
    // 3 + 17 + 1 = 21. A leftover Link line would make 22.
    EXPECT_EQ(back.Count(), 21);
}

TEST_F(FlowChartEditorTest, ABackgroundPictureIsStretchedUnderTheChart)
{
    vcl::TImage image(&Form);
    // Hidden so that the image control does not paint itself on the form; the chart draws its
    // picture.
    image.hide();
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    image.Picture().Bitmap().SetImage(red);
    Chart->SetImage(&image);
    Chart->ImageLeft = 50;
    Chart->ImageTop = 40;
    Chart->ImageRight = 250;
    Chart->ImageBottom = 140;
    Box(Chart->Chart(), "A", {100, 60, 150, 90});
    const QImage shot = Chart->grab().toImage();
    // The 10 x 10 bitmap has to fill 200 x 100 pixels: two points lie 10 inside opposite corners,
    // two others just outside. The box's cyan at (125, 75) shows it is painted over the picture.
    EXPECT_EQ(shot.pixelColor(60, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(240, 130), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(260, 150), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(125, 75), QColor(Qt::cyan));
    support::Grab(Chart, QStringLiteral("flowchart-background"));
}

TEST_F(FlowChartEditorTest, AFreeMouseShowsWhatAPressWouldDoAndMaySelect)
{
    clsBox* box = Box(Chart->Chart(), "A", {100, 100, 200, 150});
    // The same move is sent twice, and only the flag differs: without SelectOnMouseMove the box
    // under the pointer stays unselected.
    Mouse(Chart, QEvent::MouseMove, Qt::NoButton, {150, 125});
    EXPECT_EQ(Chart->GetSelectedBox(), nullptr);
    Chart->SelectOnMouseMove = true;
    Mouse(Chart, QEvent::MouseMove, Qt::NoButton, {150, 125});
    EXPECT_EQ(Chart->GetSelectedBox(), box);
    EXPECT_EQ(Chart->cursor().shape(), Qt::PointingHandCursor);
    Mouse(Chart, QEvent::MouseMove, Qt::NoButton, {198, 125});
    EXPECT_EQ(Chart->cursor().shape(), Qt::SizeHorCursor);
    Mouse(Chart, QEvent::MouseMove, Qt::NoButton, {102, 102});
    EXPECT_EQ(Chart->cursor().shape(), Qt::SizeFDiagCursor);
    Mouse(Chart, QEvent::MouseMove, Qt::NoButton, {300, 250});
    EXPECT_EQ(Chart->cursor().shape(), Qt::ArrowCursor);
    // Leaving the box resets the cursor but keeps the selection.
    EXPECT_EQ(Chart->GetSelectedBox(), box);
}

TEST_F(FlowChartEditorTest, TheGridSnapsBandsAndNewBoxes)
{
    Chart->SetGridAlignTo(true);
    Chart->Repaint();
    // 400 pixels in 40 columns, 300 in 30 rows: corners land on 10 n + 1.
    Drag(Chart, Qt::LeftButton, {13, 17}, {58, 44});
    ASSERT_EQ(Chart->GetBoxCount(), 1);
    EXPECT_EQ(Chart->GetBox(0)->Frame, (vcl::TRect{11, 11, 51, 41}));
    int x = 155;
    int y = 157;
    // Both arguments are changed in place.
    Chart->AllineaXY(x, y);
    EXPECT_EQ(x, 151);
    EXPECT_EQ(y, 151);
}

}  // namespace
