// Paging through 10^4 rows of 10 columns in the bound grid on the class library's abstract grid (Page Down to the
// end, each page painted) against a plain QTableView over a QStandardItemModel of the same texts paged the same way.
// Runs in turns, best of each, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include "VornFerrolo/archive/clsArchivio.h"
#include "VornFerrolo/components/FerroloArchive.h"
#include "VornFerrolo/components/controls/FerroloGrid.h"
#include "VornFerrolo/components/controls/FerroloDataSet.h"
#include "VornFerrolo/components/controls/FerroloDataSource.h"
#include "VornFerrolo/values/clsRowSet.h"
#include "VornFerrolo/values/clsTableInfo.h"
#include "platform/vcl/Controls.h"

namespace {

using ferrolo::clsRowSet;
using vornbase::clsString;

constexpr int Rows = 10000;
constexpr int Columns = 10;

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

QString Testo(int row, int column)
{
    return QStringLiteral("r%1 c%2").arg(row).arg(column);
}

void Fill(ferrolo::TFerroloArchive& archive)
{
    clsString campi;
    clsString tipi;
    for (int c = 0; c < Columns; ++c) {
        campi = campi + (c > 0 ? "," : "") + "C" + c;
        tipi = tipi + "T";
    }
    auto table = std::make_unique<clsRowSet>(&archive.Engine(), clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Pagine"), campi, tipi, clsString(), clsString(),
                                              clsString(), false, nullptr, 1, -1, -1, false, clsString(), false,
                                              clsString(), clsString(), clsString(), clsString()));
    clsRowSet* t = table.get();
    archive.Engine().AddRowSet(clsString("Pagine"), std::move(table));
    for (int r = 0; r < Rows; ++r) {
        const int row = t->NewDataRow(false);
        for (int c = 0; c < Columns; ++c)
            t->SetTextFieldByColumn(c, row, clsString(Testo(r, c).toUtf8().constData()), 0);
    }
}

double Grid(ferrolo::TFerroloArchive& archive, int& pages)
{
    ferrolo::TFerroloDataSet ds(nullptr);
    ferrolo::TFerroloDataSource source(nullptr);
    ferrolo::TFerroloGrid grid(nullptr);
    ds.SetFerroloArchive(&archive);
    ds.SetSql(clsString("select * from Pagine"));
    source.SetFerroloDataSet(&ds);
    grid.SetFerroloDataSource(&source);
    grid.resize(1000, 600);
    grid.show();
    ds.SetConnected(true);
    QImage image(grid.size(), QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    grid.render(&image);
    pages = 0;
    while (grid.Row() < grid.RowCount() - 1) {
        const int before = grid.Row();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&grid, &key);
        grid.render(&image);
        ++pages;
        if (grid.Row() == before) {
            std::printf("the grid stopped at row %d of %d\n", before, grid.RowCount());
            return -1;
        }
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

double View(int pages)
{
    QStandardItemModel model(Rows, Columns);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            model.setItem(r, c, new QStandardItem(Testo(r, c)));
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 600);
    view.show();
    QImage image(view.size(), QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    view.render(&image);
    QScrollBar* bar = view.verticalScrollBar();
    for (int page = 0; page < pages; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        view.render(&image);
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    ferrolo::TFerroloArchive archive("archivio");
    archive.New("/dev/null/non-salvato.qfa", "");
    archive.SetConnected(true);
    Fill(archive);
    double grid = 1e9;
    double view = 1e9;
    int pages = 0;
    for (int turn = 0; turn < turns; ++turn) {
        grid = std::min(grid, Grid(archive, pages));
        view = std::min(view, View(pages));
    }
    std::printf("pages: %d\nbound grid:   %.3f s\nQTableView:   %.3f s\nratio:        %.2fx (goal at most 1.5x)\n",
                pages, grid, view, grid / view);
    return 0;
}
