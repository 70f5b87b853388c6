/*
 * Drives a design surface with synthetic mouse events and direct drag calls, and checks the
 * controls that appear on it. A press, move and release on the empty surface passes through states
 * 1, 2 and 0 and lays a shape, while a sample dragged over and dropped is copied according to its
 * class. The results are read from the designer's child widgets, its state, its sizer and its
 * inverted outlines, which have to be empty again once a drag is over.
 */
#include "screen/print/VornDesigner.h"

#include "screen/controls/VornImage.h"
#include "screen/controls/VornLabel.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

using condavero::TShape;
using condavero::TVornSizer;
using condavero::VornDesigner;

namespace {

void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons still held after the event, so a release has none, and a move names
    // no button of its own but carries the left one as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent handles the event before it returns, so a test can check the designer's state on
    // the next line.
    QApplication::sendEvent(widget, &event);
}

template <class T> std::vector<T*> Children(QWidget* parent)
{
    // Only direct children are looked at: a button dropped inside a panel is found through the
    // panel and not through the designer. The cast also accepts classes derived from T.
    std::vector<T*> found;
    for (QObject* child : parent->children())
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
    return found;
}

class VornDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(640, 480);
        // The designer is a child widget of the form, which deletes it; the pointer here owns
        // nothing.
        Designer = new VornDesigner(&Form);
        // The strip of 120 pixels to its left stays free for samples that lie on the form itself.
        Designer->setGeometry(120, 0, 500, 460);
        support::Activate(&Form);
    }

    // Drags a sample onto the designer's point as the class library does: over, then dropped.
    void Drop(QWidget* sample, QPoint at)
    {
        EXPECT_TRUE(Designer->DragOver(sample, at.x(), at.y(), vcl::dsDragEnter));
        EXPECT_TRUE(Designer->DragOver(sample, at.x(), at.y(), vcl::dsDragMove));
        Designer->DragDrop(sample, at.x(), at.y());
    }

    vcl::TForm Form;
    VornDesigner* Designer = nullptr;
};

TEST_F(VornDesignerTest, ABandSnappedToTheGridBecomesADisabledShapeAtTheReleasePoint)
{
    ASSERT_EQ(Designer->GridSize(), 8);
    Mouse(Designer, QEvent::MouseButtonPress, {13, 13});
    EXPECT_EQ(Designer->State(), 1);
    Mouse(Designer, QEvent::MouseMove, {50, 35});
    EXPECT_EQ(Designer->State(), 2);
    // The press corner stays at 13, and the moving corner goes to the 8-pixel grid: 50 becomes 48
    // and 35 becomes 32.
    EXPECT_EQ(Designer->Band(), (vcl::TRect{13, 13, 48, 32}));
    EXPECT_EQ(Designer->InvertedOutlines().size(), 1U);
    Mouse(Designer, QEvent::MouseButtonRelease, {50, 35});
    EXPECT_EQ(Designer->State(), 0);
    EXPECT_TRUE(Designer->InvertedOutlines().empty());
    const auto shapes = Children<TShape>(Designer);
    ASSERT_EQ(shapes.size(), 1U);
    // The shape takes the true release point and not the snapped band: 50 - 13 gives 37 and 35 -
    // 13 gives 22.
    EXPECT_EQ(shapes[0]->geometry(), QRect(13, 13, 37, 22));
    EXPECT_FALSE(shapes[0]->isEnabled());
    support::Grab(Designer, QStringLiteral("designer-shape"));

    // A press and a release without a move lay nothing.
    Mouse(Designer, QEvent::MouseButtonPress, {200, 200});
    Mouse(Designer, QEvent::MouseButtonRelease, {200, 200});
    EXPECT_EQ(Designer->State(), 0);
    EXPECT_EQ(Children<TShape>(Designer).size(), 1U);
}

TEST_F(VornDesignerTest, ABandDraggedUpOrLeftIsLaidTheRightWayRoundAndAFlatOneNotAtAll)
{
    Mouse(Designer, QEvent::MouseButtonPress, {100, 100});
    Mouse(Designer, QEvent::MouseMove, {60, 70});
    Mouse(Designer, QEvent::MouseButtonRelease, {60, 70});
    auto shapes = Children<TShape>(Designer);
    ASSERT_EQ(shapes.size(), 1U);
    // Dragging from (100, 100) to (60, 70) puts the smaller coordinates first and leaves a size of
    // 40 by 30.
    EXPECT_EQ(shapes[0]->geometry(), QRect(60, 70, 40, 30));

    Mouse(Designer, QEvent::MouseButtonPress, {200, 100});
    // Only y changes, so the band has no width. No shape is added to the one already there, yet
    // the state and the outline are still cleared.
    Mouse(Designer, QEvent::MouseMove, {200, 150});
    Mouse(Designer, QEvent::MouseButtonRelease, {200, 150});
    EXPECT_EQ(Children<TShape>(Designer).size(), 1U);
    EXPECT_EQ(Designer->State(), 0);
    EXPECT_TRUE(Designer->InvertedOutlines().empty());
}

TEST_F(VornDesignerTest, ThePictureIsTiledOverTheSurface)
{
    // Samples made on the stack are children of the form too. They go at the end of the test,
    // before the fixture's form, and take themselves off its list of children, so they aren't
    // deleted twice.
    vcl::TImage image(&Form);
    image.hide();
    QImage tile(20, 20, QImage::Format_RGB32);
    tile.fill(Qt::green);
    // The temporary painter ends with this statement, so the tile is finished before it is handed
    // on.
    QPainter(&tile).fillRect(0, 0, 10, 10, Qt::blue);
    image.Picture().Bitmap().SetImage(tile);
    Designer->SetImage(&image);
    const QImage shot = Designer->grab().toImage();
    // The tile repeats every 20 pixels: 405 and 445 both leave 5, which falls in the blue quarter,
    // while (15, 15) falls in the green part.
    for (QPoint p : {QPoint(5, 5), QPoint(25, 25), QPoint(405, 445)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::green));
}

TEST_F(VornDesignerTest, APressOnAPlacedControlShowsTheSizerAroundIt)
{
    vcl::TLabel sample(&Form);
    sample.setGeometry(5, 5, 80, 20);
    Drop(&sample, {60, 70});
    const auto labels = Children<vcl::TLabel>(Designer);
    ASSERT_EQ(labels.size(), 1U);
    vcl::TLabel* label = labels[0];
    EXPECT_EQ(label->Caption(), QStringLiteral("Etichetta"));
    EXPECT_EQ(label->pos(), QPoint(60, 70));
    EXPECT_FALSE(label->isEnabled());
    TVornSizer* sizer = Designer->Sizer();
    ASSERT_NE(sizer, nullptr);
    // The drop has already made the sizer, but it stays hidden until a placed control is pressed.
    EXPECT_FALSE(sizer->isVisible());
    EXPECT_TRUE(sizer->isEnabled());

    // The event goes to the designer in its own coordinates, and the designer has to find the
    // label under the point; the label is disabled.
    Mouse(Designer, QEvent::MouseButtonPress, label->geometry().center());
    Mouse(Designer, QEvent::MouseButtonRelease, label->geometry().center());
    EXPECT_TRUE(sizer->isVisible());
    EXPECT_EQ(sizer->LinkedControl(), label);
    EXPECT_EQ(sizer->geometry(), label->geometry());
    EXPECT_EQ(Designer->State(), 0);
    support::Grab(Designer, QStringLiteral("designer-sizer"));

    // A press on the empty surface hides it again.
    Mouse(Designer, QEvent::MouseButtonPress, {400, 400});
    EXPECT_FALSE(sizer->isVisible());
    Mouse(Designer, QEvent::MouseButtonRelease, {400, 400});
}

TEST_F(VornDesignerTest, SamplesAreCopiedByClassAndOwnChildrenMoved)
{
    vcl::TPageControl pages(&Form);
    Drop(&pages, {30, 40});
    const auto made = Children<vcl::TPageControl>(Designer);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(made[0]->PageCount(), 3);
    EXPECT_EQ(made[0]->pos(), QPoint(30, 40));
    EXPECT_FALSE(made[0]->isEnabled());

    Drop(made[0], {100, 120});
    // The same pointers as before: dropping a control that already lies on the designer moves it
    // and makes no copy.
    EXPECT_EQ(Children<vcl::TPageControl>(Designer), made);
    EXPECT_EQ(made[0]->pos(), QPoint(100, 120));

    vcl::TCheckBox check(&Form);
    // Drop expects the drag itself to be accepted even for this class. Only the drop makes
    // nothing, and it still has to clear the outline and hide the sizer.
    Drop(&check, {300, 300});
    EXPECT_TRUE(Children<vcl::TCheckBox>(Designer).empty());
    EXPECT_FALSE(Designer->Sizer()->isVisible());
    EXPECT_TRUE(Designer->InvertedOutlines().empty());

    condavero::TVornLabel vornLabel(&Form);
    vcl::TEdit edit(&Form);
    // The frame here and the ellipse below differ from the usual look, so the checks show that
    // these settings are copied along with the class.
    edit.setFrame(false);
    TShape shape(&Form);
    shape.SetShape(condavero::stEllipse);
    Drop(&vornLabel, {10, 300});
    Drop(&edit, {10, 340});
    Drop(&shape, {10, 380});
    const auto labels = Children<condavero::TVornLabel>(Designer);
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0]->Caption(), QStringLiteral("Etichetta"));
    const auto edits = Children<vcl::TEdit>(Designer);
    ASSERT_EQ(edits.size(), 1U);
    EXPECT_FALSE(edits[0]->hasFrame());
    const auto shapes = Children<TShape>(Designer);
    ASSERT_EQ(shapes.size(), 1U);
    EXPECT_EQ(shapes[0]->Shape(), condavero::stEllipse);
    support::Grab(Designer, QStringLiteral("designer-samples"));
}

TEST_F(VornDesignerTest, ADropOnAPlacedPanelLandsInsideIt)
{
    vcl::TPanel panelSample(&Form);
    Drop(&panelSample, {50, 50});
    const auto panels = Children<vcl::TPanel>(Designer);
    ASSERT_EQ(panels.size(), 1U);
    EXPECT_EQ(panels[0]->size(), QSize(500, 500));
    vcl::TButton button(&Form);
    Drop(&button, {80, 90});
    const auto buttons = Children<vcl::TButton>(panels[0]);
    ASSERT_EQ(buttons.size(), 1U);
    // The position is relative to the panel: (80, 90) on the designer less the panel's corner at
    // (50, 50).
    EXPECT_EQ(buttons[0]->pos(), QPoint(30, 40));
}

TEST_F(VornDesignerTest, DraggingOverDisablesThePlacedControlsUntilTheDragLeaves)
{
    vcl::TButton sample(&Form);
    sample.resize(75, 25);
    Drop(&sample, {10, 10});
    QWidget* placed = Children<vcl::TButton>(Designer).at(0);
    // Placed controls start out disabled, so this one is enabled by hand to make the change
    // visible.
    placed->setEnabled(true);
    EXPECT_TRUE(Designer->DragOver(&sample, 100, 100, vcl::dsDragEnter));
    EXPECT_TRUE(placed->isEnabled());
    ASSERT_EQ(Designer->InvertedOutlines().size(), 1U);
    // The third corner is the bottom right one: the drag point (100, 100) plus the sample's 75 by
    // 25.
    EXPECT_EQ(Designer->InvertedOutlines()[0][2], (vcl::TPoint{175, 125}));
    EXPECT_TRUE(Designer->DragOver(&sample, 110, 100, vcl::dsDragMove));
    // Entering alone left the control enabled; the first move disables it.
    EXPECT_FALSE(placed->isEnabled());
    // Leaving returns false but still does its work: it enables the control again and removes the
    // outline.
    EXPECT_FALSE(Designer->DragOver(&sample, 0, 0, vcl::dsDragLeave));
    EXPECT_TRUE(placed->isEnabled());
    EXPECT_TRUE(Designer->InvertedOutlines().empty());
    // An object that isn't a widget is refused as a sample.
    QObject plain;
    EXPECT_FALSE(Designer->DragOver(&plain, 10, 10, vcl::dsDragEnter));
}

TEST_F(VornDesignerTest, APictureSampleDraggedWithTheMouseIsCopiedWhereItIsDropped)
{
    auto* sample = new vcl::TImage(&Form);
    sample->setGeometry(10, 10, 40, 40);
    sample->DragMode = vcl::dmAutomatic;
    sample->show();
    // The sample gets all the mouse events of the drag, so the drop point is converted from the
    // designer through the form into the sample's own coordinates.
    const QPoint target = sample->mapFrom(&Form, Designer->mapTo(&Form, QPoint(200, 150)));
    Mouse(sample, QEvent::MouseButtonPress, {5, 5});
    Mouse(sample, QEvent::MouseMove, {20, 20});
    Mouse(sample, QEvent::MouseMove, target);
    Mouse(sample, QEvent::MouseButtonRelease, target);
    const auto images = Children<vcl::TImage>(Designer);
    ASSERT_EQ(images.size(), 1U);
    EXPECT_EQ(images[0]->pos(), QPoint(200, 150));
    // The sample stays on the form, so what landed on the designer is a copy.
    EXPECT_EQ(sample->parentWidget(), &Form);
}

}  // namespace
