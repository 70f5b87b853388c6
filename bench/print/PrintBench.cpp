// A 10,000-row, 8-column grid laid out and written to PDF against plain QPainter calls writing the same texts
// into the same places of a QPdfWriter, the lean way: each text of one line drawn at its baseline, no layout. One run of each; an optional argument keeps the grid's PDF there.
#include "bench/support/PdfPianoBench.h"
#include "bench/support/PdfTestiBench.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"

#include "screen/controls/DrawTextCodec.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;

struct Placed {
    int Page;
    vcl::TRect Rect;
    QString Text;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const QString gridFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("griglia.pdf"));

    condavero::TVornGrid grid;
    grid.PageWidthDmm = 2100;
    grid.PageHeightDmm = 2970;
    grid.PageLeftMargin = grid.PageRightMargin = grid.PageTopMargin = grid.PageBottomMargin = 50;
    const int style = grid.NeedStyle("Testo", 0x154);
    // 400 Dmm for the names, 200 for each amount: one page across.
    grid.SetColumnsWidthDmm(kColumns, 200);
    grid.SetColumnWidthDmm(0, 400);
    grid.SelectFirstCell();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            vornbase::clsString text = c == 0 ? vornbase::clsString("Condomino ") + r : vornbase::clsString("1.234,") + c;
            grid.AddCell(text, style);
        }
        if (r + 1 < kRows) {
            grid.SelectNextRow();
        }
    }
    grid.SetHeader("Riparto spese - pagina #PAGE# di #MAXPAGE#", style, "");

    auto start = std::chrono::steady_clock::now();
    condavero::TVornPdfOutput pdf;
    pdf.FileName = gridFile;
    const int pages = grid.PrintAll(&pdf, 0, false, false, {}, nullptr);
    const double gridSeconds = Seconds(start);

    std::vector<std::vector<Placed>> byPage(static_cast<std::size_t>(grid.TotalPages()));
    int placedCells = 0;
    for (int r = 0; r < grid.GetRows(); ++r) {
        for (const auto& cell : grid.Row(r)->Cells) {
            if (cell->Page >= 0 && cell->Page < grid.TotalPages()) {
                ++placedCells;
                byPage[static_cast<std::size_t>(cell->Page)].push_back(
                    {cell->Page, cell->Rect, condavero::DrawingText(cell->Text)});
            }
        }
    }
    for (std::size_t p = 0; p < byPage.size(); ++p) {
        byPage[p].push_back({static_cast<int>(p), grid.HeaderRow().Cells[0]->Rect,
                             QStringLiteral("Riparto spese - pagina %1 di %2").arg(p + 1).arg(byPage.size())});
    }

    start = std::chrono::steady_clock::now();
    {
        bench::PdfPiano pdf(dir.filePath(QStringLiteral("piano.pdf")));
        for (std::size_t p = 0; p < byPage.size(); ++p) {
            if (p > 0) {
                pdf.NuovaPagina();
            }
            for (const Placed& placed : byPage[p])
                pdf.CellaRiga(QRect(placed.Rect.Left, placed.Rect.Top, placed.Rect.Width(), placed.Rect.Height()),
                              placed.Text);
        }
    }
    const double plainSeconds = Seconds(start);
    std::printf("pages %d; grid to PDF %.2f s; plain QPainter %.2f s; ratio %.2f\n", pages, gridSeconds, plainSeconds,
                gridSeconds / plainSeconds);
    // The grid printed every page it laid out, with every cell on one, into a file: the floor drew the same cells,
    // and both files read back with the same words on each page.
    const qint64 written = QFileInfo(gridFile).size();
    if (pages <= 0 || pages != grid.TotalPages() || placedCells != kRows * kColumns || written <= 0) {
        std::printf("ERRORE: %d pages printed of %d, %d cells placed of %d, %lld bytes written\n", pages,
                    grid.TotalPages(), placedCells, kRows * kColumns, static_cast<long long>(written));
        return 1;
    }
    if (!bench::StessiPdf(gridFile, dir.filePath(QStringLiteral("piano.pdf")), true)) {
        std::printf("ERRORE: the grid's PDF and the floor's do not read the same\n");
        return 1;
    }
    return 0;
}
