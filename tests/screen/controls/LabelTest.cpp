#include "screen/controls/VornLabel.h"

#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>

using condavero::TVornLabel;
using condavero::TVornMemo;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(200, 60);
        Label = new TVornLabel(&Form);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        Label->setFont(font);
        Label->setGeometry(0, 0, 100, 30);
        Label->SetCaption(QStringLiteral("Saldo"));
        Label->setAutoFillBackground(true);
        Label->setPalette(QPalette(Qt::black, Qt::white));
        support::Activate(&Form);
    }

    // The pixels of the caption drawn alone in black.
    std::vector<QPoint> Glyphs()
    {
        std::vector<QPoint> points;
        const QImage shot = Label->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::black))
                    points.emplace_back(x, y);
        return points;
    }

    vcl::TForm Form;
    TVornLabel* Label = nullptr;
};

TEST_F(LabelTest, ShadowCopiesLieDownAndRightUnderTheCaption)
{
    const std::vector<QPoint> glyphs = Glyphs();
    ASSERT_FALSE(glyphs.empty());
    Label->SetShadowColor(vcl::clRed);
    Label->SetShadowWidth(2);
    const QImage shot = Label->grab().toImage();
    support::Grab(Label, QStringLiteral("vornlabel-shadow"));
    const auto glyph = [&](QPoint p) { return std::find(glyphs.begin(), glyphs.end(), p) != glyphs.end(); };
    int shadows = 0;
    for (const QPoint p : glyphs) {
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << "the caption stays on top at (0, 0)";
        for (int i = 1; i <= 2; ++i) {
            const QPoint shifted = p + QPoint(i, i);
            if (!glyph(shifted)) {
                EXPECT_EQ(shot.pixelColor(shifted), QColor(Qt::red)) << shifted.x() << "," << shifted.y();
                ++shadows;
            }
        }
    }
    EXPECT_GT(shadows, 0);
    for (const QPoint p : glyphs)
        if (!glyph(p + QPoint(3, 3)) && !glyph(p + QPoint(1, 1)) && !glyph(p + QPoint(2, 2))) {
            EXPECT_NE(shot.pixelColor(p + QPoint(3, 3)), QColor(Qt::red)) << "no third copy";
        }
}

TEST_F(LabelTest, WithoutShadowItLooksLikeAPlainLabel)
{
    vcl::TLabel plain(&Form);
    plain.setFont(Label->font());
    plain.setGeometry(Label->geometry());
    plain.SetCaption(Label->Caption());
    plain.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plain.setAutoFillBackground(true);
    plain.setPalette(Label->palette());
    EXPECT_EQ(Label->grab().toImage(), plain.grab().toImage());
}

TEST_F(LabelTest, TheCaptionStartsWhereTheAlignmentPutsIt)
{
    const std::pair<Qt::Alignment, int> cases[] = {
        {Qt::AlignLeft, 0}, {Qt::AlignRight, 60}, {Qt::AlignHCenter, 30}};
    for (const auto& [alignment, left] : cases) {
        Label->setAlignment(alignment | Qt::AlignTop);
        EXPECT_EQ(Label->CaptionLeft(40), left);
    }
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(Label->CaptionLeft(41), 29) << "halves round toward zero";
}

TEST_F(LabelTest, ARightAlignedShadowStartsOnePixelRightOfTheCaption)
{
    Label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label->SetShadowColor(vcl::clRed);
    Label->SetShadowWidth(1);
    const QImage shot = Label->grab().toImage();
    const int caption = Label->CaptionLeft(QFontMetrics(Label->font()).horizontalAdvance(Label->Caption()));
    int firstBlack = shot.width();
    int firstRed = shot.width();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == QColor(Qt::black))
                firstBlack = std::min(firstBlack, x);
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                firstRed = std::min(firstRed, x);
        }
    EXPECT_GE(firstBlack, caption);
    EXPECT_EQ(firstRed, firstBlack + 1);
}

TEST_F(LabelTest, ALabelBeingLoadedPaintsOnlyThePlainLabel)
{
    const QImage plain = Label->grab().toImage();
    Label->Loading = true;
    Label->SetShadowColor(vcl::clRed);
    Label->SetShadowWidth(2);
    EXPECT_EQ(Label->grab().toImage(), plain);
}

TEST_F(LabelTest, ThePictureIsTiledOverTheLabel)
{
    vcl::TImage image(&Form);
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::green);
    image.Picture().Bitmap().SetImage(tile);
    Label->Image = &image;
    const QImage shot = Label->grab().toImage();
    EXPECT_EQ(shot.pixelColor(99, 29), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(50, 20), QColor(Qt::green));
}

TEST(MemoTest, TheMemoStartsWithItsPublishedDefaults)
{
    vcl::TForm form;
    TVornMemo memo(&form);
    EXPECT_TRUE(memo.WordWrap());
    EXPECT_TRUE(memo.WantReturns);
    EXPECT_FALSE(memo.WantTabs);
    EXPECT_EQ(memo.ScrollBars(), condavero::ssNone);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo.ReadOnly());
    EXPECT_TRUE(memo.Visible());
}

TEST(MemoTest, RecordingTheBoundsLeavesTheControlWhereItIs)
{
    vcl::TForm form;
    TVornMemo memo(&form);
    memo.setGeometry(10, 10, 80, 40);
    memo.SetBoundsRectNoRefresh(QRect(50, 60, 200, 100));
    EXPECT_EQ(memo.geometry(), QRect(10, 10, 80, 40));
    EXPECT_EQ(memo.RecordedBounds(), QRect(50, 60, 200, 100));
}

}  // namespace
