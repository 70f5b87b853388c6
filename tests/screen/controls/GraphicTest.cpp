#include "screen/controls/VornGraphic.h"

#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

using condavero::TVornGraphic;
using condavero::TVornGraphicPoint;
using condavero::TVornGraphicPositions;
using condavero::TVornGraphicSerie;

namespace {

class GraphicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Chart = new TVornGraphic(&Form);
        Chart->setGeometry(0, 0, 200, 200);
    }

    QImage Shot()
    {
        QImage image(Chart->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Chart->PaintTo(painter);
        return image;
    }

    static bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    vcl::TForm Form;
    TVornGraphic* Chart = nullptr;
};

TEST_F(GraphicTest, ValuesArePlacedBetweenTheChartsLimits)
{
    Chart->SetMaxValue(0, 100);
    Chart->SetMaxValue(1, 100);
    Chart->AddSerie(QStringLiteral("Spese"));
    Chart->AddValue(50, 100, 0, QStringLiteral("a"));
    Shot();
    const TVornGraphicSerie* serie = Chart->Serie(0);
    EXPECT_EQ(serie->Position(0, 50), 100);
    EXPECT_EQ(serie->Position(0, 0), 5);
    EXPECT_EQ(serie->Position(1, 100), 5);
    EXPECT_EQ(serie->Position(1, 0), 195);
    EXPECT_EQ(serie->Position(2, 7), 0) << "equal limits put every value at 0";
}

TEST_F(GraphicTest, ThePointsAreJoinedAndTheAxesEndInArrows)
{
    Chart->SetMaxValue(0, 100);
    Chart->SetMaxValue(1, 100);
    Chart->AddSerie(QStringLiteral("Spese"));
    Chart->AddValue(0, 0, 0, QString());
    Chart->AddValue(100, 100, 0, QString());
    const QImage shot = Shot();
    shot.save(support::ScreensDir() + QStringLiteral("/vorngraphic-line.png"));
    EXPECT_TRUE(Dark(shot, 100, 100)) << "the line between the points";
    EXPECT_TRUE(Dark(shot, 100, 195)) << "the horizontal axis";
    EXPECT_TRUE(Dark(shot, 5, 100)) << "the vertical axis";
    EXPECT_TRUE(Dark(shot, 190, 192) || Dark(shot, 190, 193)) << "the arrow head of the horizontal axis";
    EXPECT_TRUE(Dark(shot, 1, 11) && Dark(shot, 8, 11)) << "the arrow head of the vertical axis";
    EXPECT_FALSE(Dark(shot, 100, 50));
}

TEST_F(GraphicTest, EachLabelOfTheVerticalAxisAddsATickFromTheMinimumToTheMaximum)
{
    Chart->SetMinValue(0, -100);
    Chart->SetMaxValue(1, 90);
    Chart->SetLabels(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Chart->AddSerie(QStringLiteral("Spese"));
    Chart->AddValue(-100, 0, 0, QString());
    const QImage shot = Shot();
    shot.save(support::ScreensDir() + QStringLiteral("/vorngraphic-ticks.png"));
    // The vertical axis stands at x = 195; values 0, 30, 60 and 90.
    for (const int y : {195, 131, 68, 5}) {
        EXPECT_TRUE(Dark(shot, 193, y)) << y;
        EXPECT_TRUE(Dark(shot, 197, y)) << y;
    }
    int inner = 0;
    for (int y = 20; y < 190; ++y)
        inner += Dark(shot, 193, y) && !Dark(shot, 193, y - 1) ? 1 : 0;
    EXPECT_EQ(inner, 2) << "only a third and two thirds between the ends";
}

TEST_F(GraphicTest, AxesOutOfRangeRaiseTheirMessageAndLabelsGiveNone)
{
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::out_of_range& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { Chart->SetMinValue(3, 1.0); }), "TVornGraphic: invalid index for MinValue array");
    EXPECT_EQ(message([&] { Chart->GetMinValue(-1); }), "TVornGraphic: invalid index for MinValue array");
    EXPECT_EQ(message([&] { Chart->SetMaxValue(3, 1.0); }), "TVornGraphic: invalid index for MaxValue array");
    EXPECT_EQ(message([&] { Chart->SetLabels(3, {}); }), "TVornGraphic: invalid index for Labels array");
    EXPECT_EQ(Chart->GetLabels(3), nullptr);
    ASSERT_NE(Chart->GetLabels(2), nullptr);
}

TEST_F(GraphicTest, SeriesAreSelectedAsTheyAreAddedAndPaintedInOrder)
{
    EXPECT_EQ(Chart->AddValue(1, 2, 3, QString()), 0) << "no series: nothing is added";
    EXPECT_EQ(Chart->AddSerie(QStringLiteral("Entrate")), 0);
    EXPECT_EQ(Chart->AddValue(1, 2, 3, QString()), 1);
    EXPECT_EQ(Chart->AddSerie(QStringLiteral("Uscite")), 1);
    EXPECT_EQ(Chart->AddValue(1, 2, 3, QString()), 1);
    EXPECT_EQ(Chart->AddValue(4, 5, 6, QString()), 2);
    Chart->SetSelectedSerie(5);
    EXPECT_EQ(Chart->GetSelectedSerie(), 1);
    Chart->SetSelectedSerie(0);
    EXPECT_EQ(Chart->AddValue(7, 8, 9, QString()), 2);

    std::vector<std::pair<const TVornGraphicSerie*, int>> drawn;
    std::vector<TVornGraphicPositions> positions;
    Chart->OnDrawPoint = [&](QObject*, TVornGraphicSerie* serie, const TVornGraphicPoint*, int index, vcl::TCanvas*,
                             const TVornGraphicPositions& at) {
        drawn.emplace_back(serie, index);
        positions.push_back(at);
        Shot();
    };
    Shot();
    ASSERT_EQ(drawn.size(), 4u) << "a repaint from the handler is not entered";
    EXPECT_EQ(drawn[0], std::make_pair(static_cast<const TVornGraphicSerie*>(Chart->Serie(0)), 0));
    EXPECT_EQ(drawn[2], std::make_pair(static_cast<const TVornGraphicSerie*>(Chart->Serie(1)), 0));
    EXPECT_EQ(Chart->GetSelectedSerie(), 1) << "the last series painted stays selected";
    EXPECT_EQ(positions[0].OldX, positions[0].X);
    EXPECT_EQ(positions[1].OldX, positions[0].X);
}

}  // namespace
