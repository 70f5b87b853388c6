/*
 * Tests the picture button's automatic size, its link to an action, and its painting when enabled
 * and disabled. Each test gets a fresh form, an image list with one plain green picture at index
 * 0, and a button using that list. The size tests compare exact pixels, so they set the borders
 * and, where a caption shows, the font themselves. The painting test counts pixels by colour,
 * which works because the picture has a single known colour.
 */
#include "screen/controls/VornButton.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <utility>

using condavero::TVornButton;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Written to disk first because the image list loads from a path. The index 0 asserted
        // below is the one the tests pass to SetImageIndex.
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        const QString path = Dir.filePath(QStringLiteral("nuovo.png"));
        ASSERT_TRUE(picture.save(path));
        Images = new vcl::TImageList(&Form, 48, 48);
        ASSERT_EQ(Images->AddResource(path), 0);
        Button = new TVornButton(&Form);
        Button->SetImageList(Images);
    }

    // A font whose line is 13 pixels high.
    QFont Font13()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        // The pixel size that gives a 13-pixel line depends on the installed font, so sizes 8 to
        // 19 are tried in turn. If none fits, the test is marked failed and goes on with the last
        // size.
        for (int pixels = 8; pixels < 20; ++pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).height() == 13)
                return font;
        }
        ADD_FAILURE() << "no font 13 pixels high";
        return font;
    }

    QTemporaryDir Dir;
    // Declared after Dir, so it is destroyed first, while the picture's folder still exists.
    vcl::TForm Form;
    vcl::TImageList* Images = nullptr;
    TVornButton* Button = nullptr;
};

TEST_F(ButtonTest, MainToolBarSizeWithCaption)
{
    Button->setFont(Font13());
    Button->SetTransparent(true);
    Button->SetShowCaption(true);
    Button->SetCaptionSpacing(2);
    Button->SetPictureBorder(2);
    Button->SetShortCaption(QStringLiteral("web"));
    Button->SetImageIndex(0);
    Button->SetAutoSize(true);
    EXPECT_EQ(Button->GetCaptionText(), QStringLiteral(" web "));
    EXPECT_EQ(Button->CaptionHeight(), 13);
    // Width is the picture plus a border on both sides, 48 + 2 * 2 = 52. Height adds the caption
    // line and its spacing: 48 + 2 * 2 + 13 + 2 = 67.
    EXPECT_EQ(Button->size(), QSize(52, 67));
}

TEST_F(ButtonTest, RecordToolBarSizeWithoutCaption)
{
    // A negative border trims the button to less than the picture's width: 48 - 2 * 2 = 44.
    Button->SetPictureBorder(-2);
    Button->SetImageIndex(0);
    Button->SetAutoSize(true);
    EXPECT_EQ(Button->size(), QSize(44, 48));
    // The list holds only index 0. Changing the index resizes the button at once, without another
    // SetAutoSize, down to 10 by 10 when there is no picture.
    Button->SetImageIndex(1);
    EXPECT_TRUE(Button->Picture().isNull());
    EXPECT_EQ(Button->size(), QSize(10, 10)) << "an index past the list shows no picture";
}

TEST_F(ButtonTest, ActionGivesCaptionAndPictureAndEnterOrSpaceRunItOnce)
{
    auto* list = new vcl::TActionList(&Form);
    int runs = 0;
    vcl::TAction* action = list->Add(QStringLiteral("actConferma"), QStringLiteral("conferma"),
                                     [&](QObject*) { ++runs; });
    action->SetImageIndex(0);
    Button->SetAction(action);
    EXPECT_EQ(Button->Caption(), QStringLiteral("conferma"));
    EXPECT_EQ(Button->ImageIndex(), 0);
    EXPECT_EQ(Button->GetCaptionText(), QStringLiteral(" conferma "));

    support::Activate(&Form);
    Button->setFocus();
    // Press and release are sent separately to show that Space only holds the button down and that
    // the action runs on release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Button, &press);
    EXPECT_TRUE(Button->Pressed());
    EXPECT_EQ(runs, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Button, &release);
    EXPECT_FALSE(Button->Pressed());
    EXPECT_EQ(runs, 1);
    support::Key(Button, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    support::Click(Button);
    EXPECT_EQ(runs, 3);
}

// A button whose command is off shows it, its caption and picture greyed; on again, it shows as before.
TEST_F(ButtonTest, AnOffCommandGreysCaptionAndPicture)
{
    auto* list = new vcl::TActionList(&Form);
    vcl::TAction* action = list->Add(QStringLiteral("actFornitori"), QStringLiteral("fornitori"), [](QObject*) {});
    action->SetImageIndex(0);
    Button->setFont(Font13());
    Button->SetShowCaption(true);
    Button->SetAutoSize(true);
    Button->SetAction(action);
    Form.resize(120, 100);
    support::Activate(&Form);
    // Pixels of the black caption and of the green picture.
    const auto conta = [this] {
        // Only exact black and exact dark green are counted, so softened letter edges do not
        // matter and any greying brings both counts to zero.
        const QImage image = Button->grab().toImage();
        std::pair<int, int> neri_verdi{0, 0};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == QColor(Qt::black).rgb())
                    ++neri_verdi.first;
                else if (pixel == QColor(Qt::darkGreen).rgb())
                    ++neri_verdi.second;
            }
        return neri_verdi;
    };
    const auto [neri, verdi] = conta();
    // Both counts must start above zero; otherwise the zeros expected from the disabled button
    // would prove nothing.
    EXPECT_GT(neri, 0);
    EXPECT_GT(verdi, 0);
    action->SetEnabled(false);
    EXPECT_FALSE(Button->isEnabled());
    EXPECT_EQ(conta(), std::make_pair(0, 0));
    action->SetEnabled(true);
    // The counts must match the first ones exactly, so enabling the action again restores the full
    // painting.
    EXPECT_EQ(conta(), std::make_pair(neri, verdi));
}

TEST_F(ButtonTest, ScreenShot)
{
    Button->setFont(Font13());
    Button->SetShowCaption(true);
    Button->SetCaptionSpacing(2);
    Button->SetPictureBorder(2);
    Button->SetShortCaption(QStringLiteral("condomìni"));
    Button->SetImageIndex(0);
    Button->SetAutoSize(true);
    Form.resize(120, 100);
    support::Activate(&Form);
    // 52 is the width the picture and its borders need by themselves, as in the main toolbar test;
    // this longer caption has to push past it.
    EXPECT_GT(Button->width(), 52) << "a wider caption widens the button";
    EXPECT_FALSE(support::Grab(Button, QStringLiteral("picture-button")).isEmpty());
}

}  // namespace
