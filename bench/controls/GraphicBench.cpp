// A chart of two series of 5 * 10^4 points painted into an image against QPainter::drawPolyline of the same
// points on the same image: one run each, after a first paint of the chart has loaded its fonts.

#include "screen/controls/VornGraphic.h"
#include "bench/support/EsitiBench.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int points = 50000;
constexpr int series = 2;
constexpr int width = 1600;
constexpr int height = 800;

double Value(int serie, int i)
{
    return 500 + 400 * std::sin(i / (700.0 + 300 * serie)) * std::cos(i / 91.0);
}

QImage Page()
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The positions of the points: 95% of the area, centred, the vertical axis upwards.
QPoint Position(int serie, int i)
{
    return QPoint(static_cast<int>(0.025 * width + 0.95 * width * i / points),
                  static_cast<int>(0.975 * height - 0.95 * height * Value(serie, i) / 1000));
}

// The points of both series with ink on them or on a pixel beside them; the background is the corner's colour.
std::string PointsInked(const char* name, const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int inked = 0;
    for (int s = 0; s < series; ++s)
        for (int i = 0; i < points; ++i) {
            const QPoint p = Position(s, i);
            bool ink = false;
            for (int dy = -1; dy <= 1 && !ink; ++dy)
                for (int dx = -1; dx <= 1 && !ink; ++dx)
                    ink = image.valid(p.x() + dx, p.y() + dy) && image.pixel(p.x() + dx, p.y() + dy) != background;
            inked += ink ? 1 : 0;
        }
    if (inked == 0)
        bench::Difetto(name, "nothing drawn");
    return std::to_string(inked) + " of " + std::to_string(series * points) + " points painted";
}

void ChartPaint(benchmark::State& state)
{
    QImage image = Page();
    condavero::TVornGraphic chart(nullptr);
    chart.resize(width, height);
    chart.SetMaxValue(0, points);
    chart.SetMaxValue(1, 1000);
    for (int s = 0; s < series; ++s) {
        chart.AddSerie(QStringLiteral("serie %1").arg(s));
        for (int i = 0; i < points; ++i)
            chart.AddValue(i, Value(s, i), 0, QString());
    }
    {
        // The fonts are loaded by a first paint, outside the measure.
        QImage warm = Page();
        QPainter painter(&warm);
        chart.PaintTo(painter);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        chart.PaintTo(painter);
    }
    bench::Esito("ChartPaint", PointsInked("ChartPaint", image));
}

void QtPolyline(benchmark::State& state)
{
    QImage image = Page();
    // The positions the chart gives the points.
    std::vector<QPolygon> lines(series);
    for (int s = 0; s < series; ++s)
        for (int i = 0; i < points; ++i)
            lines[s] << Position(s, i);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        for (const QPolygon& line : lines)
            painter.drawPolyline(line);
    }
    bench::Esito("QtPolyline", PointsInked("QtPolyline", image));
}

BENCHMARK(ChartPaint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QtPolyline)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
