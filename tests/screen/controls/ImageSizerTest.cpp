#include "screen/controls/VornImage.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

using condavero::TVornImage;
using condavero::TVornImageButton;
using condavero::TVornSizer;

namespace {

void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    Mouse(widget, QEvent::MouseButtonPress, button, from);
    Mouse(widget, QEvent::MouseMove, button, to);
    Mouse(widget, QEvent::MouseButtonRelease, button, to);
}

struct Window {
    int Left, Top, Right, Bottom;
    friend bool operator==(const Window&, const Window&) = default;
};

Window ZoomOf(const TVornImage* image)
{
    return {image->ZoomLeft(), image->ZoomTop(), image->ZoomRight(), image->ZoomBottom()};
}

void PrintTo(const Window& w, std::ostream* out)
{
    *out << "(" << w.Left << ", " << w.Top << ", " << w.Right << ", " << w.Bottom << ")";
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(200, 200);
        Image = new TVornImage(&Form);
        Image->setGeometry(0, 0, 100, 100);
        // Red on the left half, blue on the right.
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QPainter(&picture).fillRect(0, 0, 200, 200, Qt::red);
        vcl::TPicture original;
        original.Bitmap().SetImage(picture);
        support::Activate(&Form);
        Image->SetOriginalPicture(original);
    }

    QImage Shot() { return Image->grab().toImage(); }

    vcl::TForm Form;
    TVornImage* Image = nullptr;
};

TEST_F(ImageTest, TheWholePictureIsShownWithItsProportions)
{
    EXPECT_EQ(Image->OriginalWidth(), 400);
    EXPECT_EQ(Image->OriginalHeight(), 200);
    EXPECT_EQ(ZoomOf(Image), (Window{0, -100, 400, 300}));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(25, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(75, 50), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(50, 10), QColor(192, 192, 192)) << "silver above the picture";
    EXPECT_EQ(shot.pixelColor(50, 90), QColor(192, 192, 192));
    support::Grab(Image, QStringLiteral("vornimage-whole"));
}

TEST_F(ImageTest, ARightDragZoomsIntoTheRectangleAndAClickResets)
{
    Mouse(Image, QEvent::MouseButtonPress, Qt::RightButton, QPoint(0, 0));
    Mouse(Image, QEvent::MouseMove, Qt::RightButton, QPoint(50, 99));
    ASSERT_EQ(Image->InvertedOutlines().size(), 1u);
    EXPECT_EQ(Shot().pixelColor(50, 5), QColor(63, 63, 63)) << "the outline inverts the silver under it";
    Mouse(Image, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(50, 99));
    EXPECT_TRUE(Image->InvertedOutlines().empty());
    // The left half of the window (0..200 wide, all its height), widened to the control's proportions.
    EXPECT_EQ(ZoomOf(Image), (Window{-98, -100, 298, 296}));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(10, 50), QColor(192, 192, 192));
    EXPECT_EQ(shot.pixelColor(50, 5), QColor(192, 192, 192)) << "the outline is gone";

    Drag(Image, Qt::RightButton, QPoint(40, 40), QPoint(40, 40));
    EXPECT_EQ(ZoomOf(Image), (Window{0, -100, 400, 300}));
}

TEST_F(ImageTest, ALeftDragPansTheWindowByTheMouseDistance)
{
    Drag(Image, Qt::LeftButton, QPoint(60, 50), QPoint(30, 50));
    Image->repaint();
    EXPECT_EQ(ZoomOf(Image), (Window{30, -100, 430, 300}));
    Drag(Image, Qt::LeftButton, QPoint(30, 30), QPoint(30, 40));
    Image->repaint();
    EXPECT_EQ(ZoomOf(Image), (Window{30, -110, 430, 290}));
}

TEST_F(ImageTest, AControlWithoutSizeOrPictureChangesNothing)
{
    auto* empty = new TVornImage(&Form);
    empty->setGeometry(0, 0, 50, 50);
    empty->Repaint();
    EXPECT_EQ(ZoomOf(empty), (Window{0, 0, 0, 0}));
    Image->resize(0, 100);
    Image->Repaint();
    EXPECT_EQ(ZoomOf(Image), (Window{0, 0, 400, 200}));
}

TEST_F(ImageTest, AMetaFileAlwaysFillsTheControl)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("sfondo.emf"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(drawingtest::SmallEmf());
    file.close();
    Image->resize(100, 60);
    Image->SetOriginalMetaFile(name);
    EXPECT_EQ(Image->OriginalWidth(), 2619) << "hundredths of a millimetre";
    Image->Zoom(0, 0, 10, 10);
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(15, 10), QColor(Qt::red)) << "stretched over the control, not zoomed";
    EXPECT_NE(shot.pixelColor(2, 2), QColor(Qt::red));
}

TEST(ImageButtonTest, TheActionsPictureIsShownAndIndexMinusOneKeepsItsOwn)
{
    vcl::TForm form;
    auto* images = new vcl::TImageList(&form, 16, 16);
    QPixmap green(16, 16);
    green.fill(Qt::green);
    images->Add(QIcon(green));
    auto* actions = new vcl::TActionList(&form);
    actions->SetImages(images);
    vcl::TAction* action = actions->Add(QStringLiteral("actNuovo"), QStringLiteral("Nuovo"));

    auto* button = new TVornImageButton(&form);
    button->setGeometry(0, 0, 16, 16);
    QImage own(16, 16, QImage::Format_RGB32);
    own.fill(Qt::red);
    button->Picture().Bitmap().SetImage(own);
    button->SetAction(action);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_FALSE(button->SyncBitmap());

    action->SetImageIndex(0);
    button->SetAction(action);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::green));
}

class SizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(300, 200);
        Sizer = new TVornSizer(&Form);
        Sizer->setGeometry(0, 0, 100, 60);
        support::Activate(&Form);
    }

    vcl::TForm Form;
    TVornSizer* Sizer = nullptr;
};

TEST_F(SizerTest, EachZoneHasItsDirectionAndCursor)
{
    struct Case {
        int X, Y, Direction;
        vcl::TCursor Cursor;
    };
    const Case cases[] = {
        {0, 0, 1, vcl::crSizeNWSE},   {5, 5, 1, vcl::crSizeNWSE},  {50, 0, 2, vcl::crSizeNS},
        {95, 5, 3, vcl::crSizeNESW},  {3, 30, 8, vcl::crSizeWE},   {6, 6, 0, vcl::crSizeAll},
        {94, 54, 0, vcl::crSizeAll},  {95, 30, 4, vcl::crSizeWE},  {2, 55, 7, vcl::crSizeNESW},
        {50, 59, 6, vcl::crSizeNS},   {99, 59, 5, vcl::crSizeNWSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sizer->Direction(c.X, c.Y), c.Direction) << c.X << "," << c.Y;
        Mouse(Sizer, QEvent::MouseMove, Qt::NoButton, QPoint(c.X, c.Y));
        EXPECT_EQ(Sizer->Cursor(), c.Cursor) << c.X << "," << c.Y;
    }
}

TEST_F(SizerTest, DraggingTheRightHandleSnapsTheWidthToTheGrid)
{
    Drag(Sizer, Qt::LeftButton, QPoint(97, 30), QPoint(45, 30));
    EXPECT_EQ(Sizer->width(), 40);
    Sizer->setGeometry(0, 0, 100, 60);
    Sizer->SetGridSize(1);
    Drag(Sizer, Qt::LeftButton, QPoint(97, 30), QPoint(45, 30));
    EXPECT_EQ(Sizer->width(), 45);
    Drag(Sizer, Qt::LeftButton, QPoint(44, 30), QPoint(-20, 30));
    EXPECT_EQ(Sizer->width(), 1) << "never narrower than a pixel";
}

TEST_F(SizerTest, TheTopLeftHandleMovesTheCornerAndKeepsTheOtherOne)
{
    Sizer->setGeometry(40, 40, 100, 60);
    Drag(Sizer, Qt::LeftButton, QPoint(2, 2), QPoint(-15, -9));
    EXPECT_EQ(Sizer->geometry(), QRect(24, 24, 116, 76));
}

TEST_F(SizerTest, SizeAndGridSizeTakeOnlyValuesTheyAllow)
{
    Sizer->SetSize(0);
    Sizer->SetSize(100);
    EXPECT_EQ(Sizer->Size(), 5);
    Sizer->SetSize(99);
    EXPECT_EQ(Sizer->Size(), 99);
    EXPECT_EQ(Sizer->Grid(45), 40);
    EXPECT_EQ(Sizer->Grid(-13), -8) << "truncating toward zero";
    Sizer->SetGridSize(0);
    Sizer->SetGridSize(8);
    EXPECT_EQ(Sizer->GridSize(), 0);
    EXPECT_EQ(Sizer->Grid(45), 45);
}

TEST_F(SizerTest, MovingTheSizerMovesTheLinkedControlInItsParentsCoordinates)
{
    auto* panel = new vcl::TPanel(&Form);
    panel->setGeometry(20, 20, 200, 150);
    auto* edit = new vcl::TEdit(panel);
    edit->setGeometry(10, 10, 50, 30);
    panel->show();
    edit->show();
    Sizer->SetLinkedControl(edit);
    EXPECT_EQ(Sizer->geometry(), QRect(30, 30, 50, 30));

    Drag(Sizer, Qt::LeftButton, QPoint(25, 15), QPoint(45, 35));
    EXPECT_EQ(Sizer->pos(), QPoint(48, 48));
    EXPECT_EQ(edit->geometry(), QRect(28, 28, 50, 30));

    Drag(Sizer, Qt::LeftButton, QPoint(48, 15), QPoint(66, 15));
    EXPECT_EQ(edit->geometry(), QRect(28, 28, 64, 30)) << "a change of size reaches the control too";

    QPointer<vcl::TEdit> gone(edit);
    Sizer->DeleteLinkedControl();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(Sizer->LinkedControl(), nullptr);
    EXPECT_FALSE(Sizer->isVisible());
}

TEST_F(SizerTest, NineBlackHandlesOverTheRedHatch)
{
    const QImage shot = Sizer->grab().toImage();
    for (const QPoint at : {QPoint(2, 2), QPoint(49, 2), QPoint(96, 2), QPoint(2, 29), QPoint(49, 29),
                            QPoint(96, 29), QPoint(2, 56), QPoint(96, 56)})
        EXPECT_EQ(shot.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    int red = 0;
    for (int x = 10; x < 40; ++x)
        red += shot.pixelColor(x, 15) == QColor(Qt::red) ? 1 : 0;
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 30) << "a hatch, not a fill";
    support::Grab(Sizer, QStringLiteral("vornsizer"));
}

}  // namespace
