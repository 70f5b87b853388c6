// Paging through 10^4 rows of 10 columns of an engine table in a grid (Page Down to the end, each page painted)
// against a plain QTableView over a lean table model of the same texts paged the same way: the table, the floor,
// the paging loop and the runs in turns shared by the grid benches.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

#include "bench/support/PagineBench.h"
#include "bench/support/TempoBench.h"
#include "bench/support/TestiBench.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace bench {

constexpr int GrigliaRighe = 10000;
constexpr int GrigliaColonne = 10;

inline QString TestoCella(int row, int column)
{
    return QStringLiteral("r%1 c%2").arg(row).arg(column);
}

// The table "Pagine" of the archive, C0..C9 of texts.
inline void RiempiPagine(ferrolo::TFerroloArchive& archive)
{
    using ferrolo::clsRowSet;
    using vornbase::clsString;
    clsString campi;
    clsString tipi;
    for (int c = 0; c < GrigliaColonne; ++c) {
        campi = campi + (c > 0 ? "," : "") + "C" + c;
        tipi = tipi + "T";
    }
    auto table = std::make_unique<clsRowSet>(&archive.Engine(), clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Pagine"), campi, tipi, clsString(), clsString(),
                                              clsString(), false, nullptr, 1, -1, -1, false, clsString(), false,
                                              clsString(), clsString(), clsString(), clsString()));
    clsRowSet* t = table.get();
    archive.Engine().AddRowSet(clsString("Pagine"), std::move(table));
    for (int r = 0; r < GrigliaRighe; ++r) {
        const int row = t->NewDataRow(false);
        for (int c = 0; c < GrigliaColonne; ++c)
            t->SetTextFieldByColumn(c, row, clsString(TestoCella(r, c).toUtf8().constData()), 0);
    }
}

// Pages down the grid to its last row, painting each page; the seconds taken, -1 when the grid stops short or does not
// hold every row. The texts drawn on its first and last pages into `ink`.
template <class Griglia>
double Sfoglia(Griglia& grid, const std::function<void()>& paginaGiu, int& pages, std::pair<long, long>& ink)
{
    QImage image(grid.size(), QImage::Format_RGB32);
    bool fermata = false;
    pages = 0;
    QImage first;
    const Tempo tempo = Misura([&] {
        grid.render(&image);
        first = image.copy();
        while (!fermata && grid.Row() < grid.RowCount() - 1) {
            const int before = grid.Row();
            paginaGiu();
            grid.render(&image);
            ++pages;
            fermata = grid.Row() == before;
        }
    });
    ink = {Scuri(first), Scuri(image)};
    // A grid that counts its title row holds one row more.
    if (fermata || grid.RowCount() < GrigliaRighe || grid.RowCount() > GrigliaRighe + 1 || pages == 0) {
        std::printf("ERRORE: the grid stopped at row %d of %d (%d rows expected) after %d pages\n", grid.Row(),
                    grid.RowCount(), GrigliaRighe, pages);
        return -1;
    }
    return tempo.Muro;
}

// The floor: the same texts in a QTableView, paged as many times; the texts drawn on its first and last pages into
// `ink`.
inline double SfogliaVista(int pages, std::pair<long, long>& ink)
{
    TestiTabella model(GrigliaColonne, {}, {});
    for (int r = 0; r < GrigliaRighe; ++r) {
        std::vector<QString> row;
        for (int c = 0; c < GrigliaColonne; ++c)
            row.push_back(TestoCella(r, c));
        model.AddRow(std::move(row));
    }
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 600);
    view.show();
    QImage image(view.size(), QImage::Format_RGB32);
    QScrollBar* bar = view.verticalScrollBar();
    QImage first;
    const double muro = Misura([&] {
                            view.render(&image);
                            first = image.copy();
                            for (int page = 0; page < pages; ++page) {
                                bar->setValue(bar->value() + bar->pageStep());
                                view.render(&image);
                            }
                        }).Muro;
    ink = {Scuri(first), Scuri(image)};
    return muro;
}

// Runs the grid (argv[1] turns, 3 by default) against the floor, best of each, and prints the ratio.
using GiroGriglia = std::function<double(ferrolo::TFerroloArchive&, int&, std::pair<long, long>&)>;

inline int ConfrontaGriglia(int argc, char** argv, const char* nome, const GiroGriglia& griglia)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    ferrolo::TFerroloArchive archive("archivio");
    archive.New("/dev/null/non-salvato.qfa", "");
    archive.SetConnected(true);
    RiempiPagine(archive);
    double grid = 1e9;
    double view = 1e9;
    int pages = 0;
    bool riuscito = true;
    std::pair<long, long> inkGrid;
    std::pair<long, long> inkView;
    for (int turn = 0; turn < turns; ++turn) {
        const double giro = griglia(archive, pages, inkGrid);
        riuscito = giro >= 0 && riuscito;
        grid = std::min(grid, giro);
        view = std::min(view, SfogliaVista(pages, inkView));
    }
    std::printf("pages: %d\n%-13s %.3f s\nQTableView:   %.3f s\nratio:        %.2fx (goal at most 1.5x)\n", pages,
                nome, grid, view, grid / view);
    // Both drew the rows' texts on their first and last pages: about as much of them.
    std::printf("dark pixels, first and last page: grid %ld, %ld; view %ld, %ld\n", inkGrid.first, inkGrid.second,
                inkView.first, inkView.second);
    if (inkView.first == 0 || inkView.second == 0 || inkGrid.first * 2 < inkView.first ||
        inkGrid.second * 2 < inkView.second) {
        std::printf("ERRORE: the grid drew much less text than the view\n");
        riuscito = false;
    }
    return riuscito ? 0 : 1;
}

}  // namespace bench
