/*
 * Feeds hand-made Qt events to controls and checks what comes out, either as the strings their
 * handlers append to a list or as pictures compared pixel by pixel. The helper that sends mouse
 * events delivers them straight to a widget, so a point may lie outside it, as the click and drag
 * tests need. A small control painting a black square serves wherever something to click, drag or
 * photograph is needed. The scroll bar and the edit boxes are instead judged against an ordinary
 * Qt twin that is put through the same changes.
 */
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/Grids.h"
#include "screen/platform/vcl/ScrollBar.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TCanvas.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QStringList>

#include <functional>

namespace vcl {
namespace {

// Delivers one mouse event at once, without Qt looking for the widget under the point: the
// handlers have run when it returns. For a move, the button given is the one held down, not one
// that changed.
void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A control painting a black square in its middle.
class Square : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        // The square leaves a margin of ten pixels, where the control's own brush shows: in a
        // control of 30 by 30 the pixel at 2,2 tests the background and the one at 15,15 the
        // canvas.
        Canvas()->Brush().SetColor(clBlack);
        Canvas()->FillRect(Rect(10, 10, 20, 20));
    }
};

TEST(CustomControlTest, ThePaintDrawsOnACanvasOverTheBrush)
{
    // The form is declared before its child, so the child on the stack is destroyed first and
    // leaves the form's list; the other way round the form would delete it.
    TForm form;
    Square square(&form);
    square.setGeometry(0, 0, 30, 30);
    square.Brush().SetColor(clYellow);
    const QImage shot = square.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(square.Canvas(), nullptr) << "no canvas outside a paint";
}

TEST(CustomControlTest, AnInvertedOutlineIsTakenAwayByInvertingItAgain)
{
    TForm form;
    Square square(&form);
    square.setGeometry(0, 0, 30, 30);
    square.Brush().SetColor(clWhite);
    // A closed outline, its last point repeating the first. The pixels tested, 15,5 on the top
    // side and 5,15 on the left one, lie outside the black square, so an inverted white reads
    // black there.
    const std::vector<TPoint> outline{{5, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}};
    square.InvertOutline(outline);
    QImage shot = square.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 5), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(5, 15), QColor(Qt::black));
    // The same points given again cancel the first call. The control holds a list of outlines,
    // which is why the earlier grab, a full repaint, showed the outline too.
    square.InvertOutline(outline);
    shot = square.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 5), QColor(Qt::white));
    EXPECT_TRUE(square.InvertedOutlines().empty());
}

TEST(CustomControlTest, MouseEventsCarryButtonAndPointAndAReleaseInsideClicks)
{
    TForm form;
    Square square(&form);
    square.setGeometry(0, 0, 30, 30);
    QStringList events;
    square.OnMouseDown = [&](QObject*, TMouseButton button, TShiftState, int x, int y) {
        events << QStringLiteral("down %1 %2,%3").arg(button).arg(x).arg(y);
    };
    square.OnMouseUp = [&](QObject*, TMouseButton button, TShiftState, int x, int y) {
        events << QStringLiteral("up %1 %2,%3").arg(button).arg(x).arg(y);
    };
    square.OnClick = [&](QObject*) { events << QStringLiteral("click"); };
    // Three pairs of press and release: the right button gives no click, the left one gives it
    // after its up event, and the last pair, let go at x 50 of a control 30 wide, gives an up
    // event alone. In the strings the left button is 0 and the right one 1.
    Mouse(&square, QEvent::MouseButtonPress, Qt::RightButton, QPoint(3, 4));
    Mouse(&square, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(3, 4));
    Mouse(&square, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 6));
    Mouse(&square, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 6));
    Mouse(&square, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 6));
    Mouse(&square, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 6));
    EXPECT_EQ(events, (QStringList{"down 1 3,4", "up 1 3,4", "down 0 5,6", "up 0 5,6", "click", "down 0 5,6",
                                   "up 0 50,6"}));
}

// The application's style drawing a bar at every paint, its slider in the darker shade of the palette.
class SliderScuro : public QProxyStyle {
public:
    // The proxy takes ownership of the style it wraps, so it gets a new one of the same name;
    // wrapping the application's own object would take that away from the application.
    SliderScuro() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* cursore = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || cursore == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider parte = *cursore;
        // The bar is drawn in two passes: everything but the slider with the untouched palette,
        // then the slider alone with its button colour exchanged. One pass with the changed
        // palette could darken the arrows and the groove as well.
        parte.subControls = cursore->subControls & ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &parte, painter, widget);
        parte.subControls = cursore->subControls & SC_ScrollBarSlider;
        parte.palette.setColor(QPalette::Button, cursore->palette.color(QPalette::Mid));
        if (parte.subControls != 0)
            QProxyStyle::drawComplexControl(control, &parte, painter, widget);
    }
};

// A bar keeping its groove looks, pixel for pixel, as a plain bar of the same size, range and value drawn with its
// slider darker does: moved, resized, given another range, pointed at, pressed and disabled.
TEST(ScrollBarTest, ABarKeepingItsGrooveShowsWhatAPlainBarShows)
{
    // Declared outside the loop because a widget does not own the style it is given: it has to
    // outlive both plain bars.
    SliderScuro stile;
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        TForm form;
        form.resize(400, 400);
        TScrollBar kept(orientation, &form);
        QScrollBar plain(orientation, &form);
        plain.setStyle(&stile);
        const auto each = [&](const auto& change) {
            change(static_cast<QScrollBar&>(kept));
            change(plain);
        };
        const auto same = [&](const char* what) {
            const QImage a = kept.grab().toImage();
            const QImage b = plain.grab().toImage();
            EXPECT_EQ(a.size(), b.size()) << what;
            EXPECT_TRUE(a == b) << (orientation == Qt::Vertical ? "vertical, " : "horizontal, ") << what;
        };
        const QSize size = orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16);
        each([&](QScrollBar& bar) {
            bar.resize(size);
            // With a page of 25 in 10000 the slider's share of a bar of 300 pixels is under one
            // pixel, so its least length decides its size; the later range of 40 gives it more
            // than a third of the groove.
            bar.setRange(0, 10000);
            bar.setPageStep(25);
        });
        same("at the start");
        each([](QScrollBar& bar) { bar.setValue(5000); });
        same("in the middle");
        each([](QScrollBar& bar) { bar.setValue(10000); });
        same("at the end");
        each([](QScrollBar& bar) {
            // Narrowing the range first pulls the value from 10000 down to 40; the 20 then set
            // puts the slider half way, which the pointing and the press below rely on.
            bar.setRange(0, 40);
            bar.setValue(20);
        });
        same("on a short range");
        each([&](QScrollBar& bar) { bar.resize(size + (orientation == Qt::Vertical ? QSize(0, 80) : QSize(80, 0))); });
        same("resized");
        each([&](QScrollBar& bar) { bar.resize(size); });
        const QPoint middle = kept.rect().center();
        each([&](QScrollBar& bar) {
            QHoverEvent hover(QEvent::HoverMove, QPointF(middle), QPointF(middle), QPointF(-1, -1));
            QApplication::sendEvent(&bar, &hover);
        });
        same("pointed at");
        each([&](QScrollBar& bar) { Mouse(&bar, QEvent::MouseButtonPress, Qt::LeftButton, middle); });
        // Proves that the press hit the slider and not the groove beside it; otherwise the picture
        // would not be of a pressed slider.
        EXPECT_TRUE(kept.isSliderDown());
        same("its slider pressed");
        each([&](QScrollBar& bar) {
            Mouse(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, middle);
            bar.setEnabled(false);
        });
        same("disabled");
    }
}

// An edit box copying its frame from the pictures it keeps looks, pixel for pixel, as a plain one drawing it at
// every paint: with its text, focused, widened, on another palette, filled with its own colour, disabled and read from
// right to left; the plain and the data-aware box alike.
TEST(EditFrameTest, AnEditBoxKeepingItsFrameShowsWhatAPlainOneShows)
{
    const std::function<QLineEdit*(QWidget*)> kinds[] = {
        [](QWidget* parent) { return new TEdit(parent); },
        [](QWidget* parent) { return new TDBEdit(parent); },
    };
    for (const auto& make : kinds) {
        TForm form;
        form.resize(400, 200);
        QLineEdit& kept = *make(&form);
        QLineEdit plain(&form);
        plain.setFont(kept.font());
        plain.move(0, 60);
        // Holds the focus when neither box has it.
        QLineEdit elsewhere(&form);
        elsewhere.move(0, 120);
        support::Activate(&form);
        elsewhere.setFocus();
        const QString kind = QString::fromLatin1(kept.metaObject()->className());
        const auto each = [&](const auto& change) {
            change(kept);
            change(plain);
        };
        // Painted as on the screen, into a picture without transparency over the window's colour.
        const auto shot = [](QLineEdit& edit) {
            QImage image(edit.size(), QImage::Format_RGB32);
            image.fill(edit.palette().color(QPalette::Window));
            edit.render(&image);
            return image;
        };
        // The data-aware box without a field shows its text again as it takes or leaves the focus.
        const auto same = [&](const char* what) {
            plain.setText(kept.text());
            const QImage a = shot(kept);
            const QImage b = shot(plain);
            EXPECT_EQ(a.size(), b.size()) << kind.toStdString() << ", " << what;
            EXPECT_TRUE(a == b) << kind.toStdString() << ", " << what;
        };
        each([](QLineEdit& edit) {
            edit.resize(160, 24);
            edit.setText(QStringLiteral("Impresa Rossi"));
        });
        same("with its text");
        // The picture without the focus shows further down that the focus changes the frame at
        // all; without that difference a frame kept from the unfocused state would pass.
        const QImage unfocused = shot(kept);
        kept.setFocus();
        ASSERT_TRUE(kept.hasFocus());
        // One box at a time can hold the focus, so the first is photographed before the second
        // takes it and the two pictures are compared afterwards.
        const QImage keptFocused = shot(kept);
        EXPECT_FALSE(keptFocused == unfocused) << "the focus shows on the frame";
        plain.setFocus();
        ASSERT_TRUE(plain.hasFocus());
        // The data-aware box without a field reads its text again as it takes the focus, and takes no typing.
        plain.setText(kept.text());
        plain.setReadOnly(kept.isReadOnly());
        EXPECT_TRUE(keptFocused == shot(plain)) << kind.toStdString() << ", focused";
        elsewhere.setFocus();
        same("the focus gone");
        each([](QLineEdit& edit) { edit.resize(200, 30); });
        same("widened");
        each([](QLineEdit& edit) {
            QPalette palette = edit.palette();
            palette.setColor(QPalette::Window, QColor(200, 40, 40));
            palette.setColor(QPalette::Highlight, QColor(20, 160, 20));
            palette.setColor(QPalette::Base, QColor(255, 250, 205));
            edit.setPalette(palette);
        });
        same("on another palette");
        // A box given a colour of its own fills its background with it first.
        each([](QLineEdit& edit) {
            QPalette palette = edit.palette();
            palette.setColor(QPalette::Base, QColor(255, 255, 192));
            edit.setPalette(palette);
            edit.setAutoFillBackground(true);
        });
        same("filled with its own colour");
        each([](QLineEdit& edit) { edit.setEnabled(false); });
        same("disabled");
        each([](QLineEdit& edit) {
            edit.setEnabled(true);
            edit.setLayoutDirection(Qt::RightToLeft);
        });
        same("from right to left");
    }
}

// Holds two squares on one form, the source at x 0 to 50 and the target at 100 to 150, and turns
// each drag event into a string. The form owns both squares. The drag states appear as numbers: 0
// on entering, 1 on leaving, 2 on moving within the target.
class DragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 100);
        source = new Square(&form);
        source->setGeometry(0, 0, 50, 50);
        source->DragMode = dmAutomatic;
        target = new Square(&form);
        target->setGeometry(100, 0, 50, 50);
        support::Activate(&form);
        source->OnStartDrag = [this](QObject*) { events << QStringLiteral("start"); };
        source->OnEndDrag = [this](QObject*, QObject* on, int x, int y) {
            events << QStringLiteral("end %1 %2,%3").arg(on == target ? "target" : "none").arg(x).arg(y);
        };
        target->OnDragOver = [this](QObject*, QObject* from, int x, int y, TDragState state, bool& accept) {
            events << QStringLiteral("over %1 %2,%3").arg(state).arg(x).arg(y);
            accept = from == source;
        };
        target->OnDragDrop = [this](QObject*, QObject* from, int x, int y) {
            events << QStringLiteral("drop %1 %2,%3").arg(from == source ? "source" : "?").arg(x).arg(y);
        };
    }

    TForm form;
    Square* source = nullptr;
    Square* target = nullptr;
    QStringList events;
};

TEST_F(DragTest, ADragEntersMovesOverAndDropsOnTheTarget)
{
    // All the events go to the source, which keeps the mouse during a drag, so the points are in
    // its coordinates; since it lies at 0,0, x 110 is 10 in the target at 100.
    Mouse(source, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
    Mouse(source, QEvent::MouseMove, Qt::LeftButton, QPoint(12, 10));
    EXPECT_FALSE(source->Dragging()) << "a drag starts after the mouse has moved a little";
    Mouse(source, QEvent::MouseMove, Qt::LeftButton, QPoint(110, 10));
    EXPECT_TRUE(source->Dragging());
    Mouse(source, QEvent::MouseMove, Qt::LeftButton, QPoint(120, 20));
    Mouse(source, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(120, 20));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(events, (QStringList{"start", "over 0 10,10", "over 2 20,20", "over 2 20,20", "drop source 20,20",
                                   "end target 20,20"}));
}

TEST_F(DragTest, LeavingTheTargetAndDroppingElsewhereEndsWithoutADrop)
{
    // Started in code, without a press. At x 250 the mouse is past the target's right edge at 150:
    // the target gets a last event, with the point in its own coordinates as 250 - 100 = 150, and
    // the end names no target and carries 0,0.
    source->BeginDrag(true);
    Mouse(source, QEvent::MouseMove, Qt::LeftButton, QPoint(110, 10));
    Mouse(source, QEvent::MouseMove, Qt::LeftButton, QPoint(250, 10));
    Mouse(source, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(250, 10));
    EXPECT_EQ(events, (QStringList{"start", "over 0 10,10", "over 1 150,10", "end none 0,0"}));
}

TEST(DrawGridTest, KeysAndClicksMoveTheCurrentCellAndScrollItIntoView)
{
    TForm form;
    TDrawGrid grid(&form);
    grid.SetColCount(3);
    grid.SetRowCount(20);
    grid.SetDefaultRowHeight(20);
    grid.SetDefaultColWidth(30);
    // A height of 105 holds five whole rows of 20 pixels, one of them the fixed row, which leaves
    // four to scroll.
    grid.setGeometry(0, 0, 120, 105);
    support::Activate(&form);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.VisibleRowCount(), 4);
    // A page is the four visible rows: from row 1 to row 5, and the top row becomes 2, the least
    // that brings row 5 into view.
    support::Key(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.TopRow(), 2);
    support::Key(&grid, Qt::Key_Right);
    support::Key(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    support::Key(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.Col(), 1) << "the fixed column is never current";

    bool refuse = true;
    grid.OnSelectCell = [&](QObject*, int, int row, bool& can) { can = !(refuse && row == 4); };
    support::Key(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 5) << "the cell refused its selection";
    refuse = false;
    const TRect cell = grid.CellRect(2, 3);
    Mouse(&grid, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(cell.Left + 2, cell.Top + 2));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
    std::vector<std::pair<int, int>> drawn;
    // Cells pass here as they are painted; only those flagged as selected are noted, so the
    // expected list also proves that no second cell is drawn selected.
    grid.OnDrawCell = [&](QObject*, int column, int row, const TRect&, TGridDrawState state) {
        if ((state & gdSelected) != 0)
            drawn.emplace_back(column, row);
    };
    grid.grab();
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 3}}));
}

}  // namespace
}  // namespace vcl
