// TextDraw of wrapped three-line cells on an image against QPainter::drawText with word wrap in the same
// rectangles: 10^5 cells each, one run. Both sides must give the same lines, ink in the same cells and the same
// lines of text drawn in each cell of the page.

#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsString.h"
#include "bench/support/EsitiBench.h"

#include <QFont>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The 100000 cells fall on the 96 places of one page, so a place is painted over again about a
// thousand times without being cleared. The ink that is read at the end is the sum of all those
// passes.
constexpr int cells = 100000;
constexpr int cellWidth = 160;
constexpr int cellHeight = 60;
// The 96 places are a multiple of the six texts, so a place gets the same text at each pass: cell
// 7 and cell 103 both go to place 7 with text 1. With a product of columns and rows that six does
// not divide, different texts would be drawn over each other and the bands of ink could no longer
// be counted.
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
    // Cell 103 gives place 7, that is column 1 of row 1, with its corner at (160, 60).
    const int slot = i % (columns * rows);
    return QRect((slot % columns) * cellWidth, (slot / columns) * cellHeight, cellWidth, cellHeight);
}

// The cells of the page with something drawn in them.
int InkedCells(const QImage& image)
{
    int inked = 0;
    for (int slot = 0; slot < columns * rows; ++slot) {
        const QRect r = CellRect(slot);
        bool ink = false;
        // QRect's bottom() and right() are the last pixel inside the rectangle, hence the <= in
        // both loops. The search ends at the first pixel that is not white.
        for (int y = r.top(); y <= r.bottom() && !ink; ++y)
            for (int x = r.left(); x <= r.right() && !ink; ++x)
                ink = image.pixel(x, y) != qRgb(255, 255, 255);
        inked += ink ? 1 : 0;
    }
    return inked;
}

// The lines of text drawn in each cell of the page: bands of rows with ink, parted by rows without, a cell after
// another in order.
std::string InkedLines(const QImage& image)
{
    std::string out;
    for (int slot = 0; slot < columns * rows; ++slot) {
        const QRect r = CellRect(slot);
        int bands = 0;
        bool previous = false;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            bool ink = false;
            for (int x = r.left(); x <= r.right() && !ink; ++x)
                ink = image.pixel(x, y) != qRgb(255, 255, 255);
            // A band is counted at its first row only: rows blank, ink, ink, blank, ink give 2.
            // Lines of text that touch with no blank row between them count as one.
            bands += ink && !previous ? 1 : 0;
            previous = ink;
        }
        // The counts are joined without a separator, which stays readable as long as a cell has
        // fewer than ten bands.
        out += std::to_string(bands);
    }
    return out;
}

// The text made here is what main compares between the two sides, so its wording and the order of
// its numbers must be the same for both; the name goes only into the defect.
std::string Drawn(const char* name, int lines, const QImage& image)
{
    const int inked = InkedCells(image);
    if (lines == 0 || inked == 0)
        bench::Difetto(name, "nothing drawn");
    return std::to_string(lines) + " lines, " + std::to_string(inked) + " of " + std::to_string(columns * rows) +
           " cells inked, lines drawn in each cell " + InkedLines(image);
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
        // The height of one line turns the height of a drawn cell into a number of lines, rounded
        // to the nearest: with lines of 16, a height of 45 gives (45 + 8) / 16 = 3.
        const int lineHeight = canvas.TextHeight(QStringLiteral("M"));
        for (int i = 0; i < cells; ++i) {
            const QRect r = CellRect(i);
            // The right and bottom edges are built from width and height because QRect::right()
            // and bottom() would give one pixel less.
            const vcl::TRect rect = vcl::Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
            lines += (condavero::TextDraw(&canvas, strings[i % strings.size()], rect, 0x400, 0, 0, 0, 0, false, 0, 0,
                                          vcl::clNone, 0) + lineHeight / 2) / lineHeight;
        }
    }
    // The lines are summed over the iterations but divided by the cells of one, so the figure
    // holds with the single iteration set at the registration.
    state.counters["lines per cell"] = double(lines) / cells;
    bench::Esito("TextDrawCells", Drawn("TextDrawCells", lines, image));
}

void QtWordWrapCells(benchmark::State& state)
{
    QImage image = Page();
    int lines = 0;
    std::vector<QString> strings;
    for (const char* text : texts)
        strings.push_back(QString::fromLatin1(text));
    for (auto _ : state) {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        // This size has to wrap the texts as the canvas font of the other side does, since a
        // different wrap changes the line counts being compared.
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int lineHeight = painter.fontMetrics().height();
        for (int i = 0; i < cells; ++i) {
            // drawText stores here the bounds of the wrapped text, whose height is then rounded to
            // lines as in TextDrawCells.
            QRect drawn;
            painter.drawText(CellRect(i), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             strings[i % strings.size()], &drawn);
            lines += (drawn.height() + lineHeight / 2) / lineHeight;
        }
    }
    bench::Esito("QtWordWrapCells", Drawn("QtWordWrapCells", lines, image));
}

BENCHMARK(TextDrawCells)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QtWordWrapCells)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this comes before it; a value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The chart benchmark paints a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each benchmark against its plain side: the same work done, and some done.
    const bench::Esiti& esiti = bench::TuttiGliEsiti();
    bool ok = esiti.difetti.empty();
    for (const std::string& difetto : esiti.difetti)
        std::printf("ERRORE: %s\n", difetto.c_str());
    // These are the names passed to bench::Esito, not those of the registration: a name changed on
    // one side only is not found below, and its pair is skipped without an error.
    const char* pairs[][2] = {{"TextDrawCells", "QtWordWrapCells"},
                              {"ChartPaint", "QtPolyline"},
                              {"OmbrinoPushFrame", "GrabJpeg"}};
    for (const auto& pair : pairs) {
        const auto own = esiti.risultati.find(pair[0]);
        const auto plain = esiti.risultati.find(pair[1]);
        if (own == esiti.risultati.end() || plain == esiti.risultati.end())
            continue; // not selected by the filter
        if (own->second != plain->second) {
            std::printf("ERRORE: %s and %s differ: %s / %s\n", pair[0], pair[1], own->second.c_str(),
                        plain->second.c_str());
            ok = false;
        }
    }
    // A defect or a differing pair gives status 1; the times do not affect it.
    return ok ? 0 : 1;
}
