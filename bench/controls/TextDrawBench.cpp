// TextDraw of wrapped three-line cells on an image against QPainter::drawText with word wrap in the same
// rectangles: 10^5 cells each, one run.

#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsString.h"

#include <QFont>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int cells = 100000;
constexpr int cellWidth = 160;
constexpr int cellHeight = 60;
constexpr int columns = 6;
constexpr int rows = 16;

const std::array<const char*, 6> texts = {
    "Spese generali di amministrazione del condominio scala B",
    "Manutenzione ordinaria ascensore secondo semestre anno",
    "Pulizia scale e androne con fornitura materiali di consumo",
    "Consumo acqua fredda riparto per millesimi di proprieta",
    "Compenso amministratore e spese postali del rendiconto",
    "Assicurazione globale fabbricato quota annuale anticipata",
};

QImage Page()
{
    QImage image(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QRect CellRect(int i)
{
    const int slot = i % (columns * rows);
    return QRect((slot % columns) * cellWidth, (slot / columns) * cellHeight, cellWidth, cellHeight);
}

void TextDrawCells(benchmark::State& state)
{
    QImage image = Page();
    std::vector<vornbase::clsString> strings(texts.begin(), texts.end());
    int lines = 0;
    for (auto _ : state) {
        vcl::TCanvas canvas(&image);
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font().SetSize(10);
        const int lineHeight = canvas.TextHeight(QStringLiteral("M"));
        for (int i = 0; i < cells; ++i) {
            const QRect r = CellRect(i);
            const vcl::TRect rect = vcl::Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
            lines += (condavero::TextDraw(&canvas, strings[i % strings.size()], rect, 0x400, 0, 0, 0, 0, false, 0, 0,
                                          vcl::clNone, 0) + lineHeight / 2) / lineHeight;
        }
    }
    state.counters["lines per cell"] = double(lines) / cells;
}

void QtWordWrapCells(benchmark::State& state)
{
    QImage image = Page();
    std::vector<QString> strings;
    for (const char* text : texts)
        strings.push_back(QString::fromLatin1(text));
    for (auto _ : state) {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < cells; ++i)
            painter.drawText(CellRect(i), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, strings[i % strings.size()]);
    }
}

BENCHMARK(TextDrawCells)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QtWordWrapCells)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The chart benchmark paints a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
