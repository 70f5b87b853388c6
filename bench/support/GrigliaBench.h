// Paging through 10^4 rows of 10 columns of an engine table in a grid (Page Down to the end, each page painted)
// against the plain painting of the same rows (read straight from the engine's table, a widget drawing their texts
// from one list) paged as far: the table, the floor, the paging loop and the runs in turns shared by the grid benches.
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

#include "bench/support/CelleBench.h"
#include "bench/support/DipintaBench.h"
#include "bench/support/PagineBench.h"
#include "bench/support/TempoBench.h"
#include "engine/common/QtText.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "screen/VornFerrolo/components/controls/FerrGrid.h"
#include "screen/platform/vcl/Grids.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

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

// How a grid lays out its cells: the columns' widths (its fixed column's first, when it has one, showing the row
// numbers or not), a row's height and its title row's, each with its line.
struct Forma {
    std::vector<int> Larghezze;
    int Riga = 0;
    int Titolo = 0;
    bool Numeri = false;
    // The rows a page down moves.
    int Passo = 1;
    // The number of the first row, when they show.
    int PrimoNumero = 1;
};

inline Forma FormaDi(const vcl::TCustomGrid& grid)
{
    Forma forma;
    for (int c = 0; c < grid.ColCount(); ++c)
        forma.Larghezze.push_back(grid.ColWidths(c) + grid.GridLineWidth());
    forma.Riga = grid.DefaultRowHeight() + grid.GridLineWidth();
    forma.Titolo = grid.FixedRows() > 0 ? grid.RowHeights(0) + grid.GridLineWidth() : 0;
    forma.Passo = std::max(1, grid.VisibleRowCount());
    return forma;
}

inline Forma FormaDi(const ferrolo::TFerrGrid& grid)
{
    Forma forma;
    forma.Numeri = !grid.Has(ferrolo::fgNoRowHeaders);
    if (forma.Numeri)
        forma.Larghezze.push_back(grid.FixedColWidth());
    forma.Larghezze.insert(forma.Larghezze.end(), grid.ColWidths.begin(), grid.ColWidths.end());
    forma.Riga = grid.RowHeight();
    forma.Titolo = grid.Has(ferrolo::fgNoColumnHeaders) ? 0 : grid.HeaderHeight();
    forma.Passo = std::max(1, grid.LastVisibleRow() - grid.FirstRow() + 1);
    forma.PrimoNumero = grid.Has(ferrolo::fgRowHeadersStartFromOne) ? 1 : 0;
    return forma;
}

// The table's row a grid shows at its top, and how many rows it shows.
inline int CimaDi(const vcl::TCustomGrid& grid)
{
    return grid.TopRow() - grid.FixedRows();
}

inline int InteriDi(const vcl::TCustomGrid& grid)
{
    return grid.VisibleRowCount();
}

inline int CimaDi(const ferrolo::TFerrGrid& grid)
{
    return grid.FirstRow();
}

// With the row it shows in part: a page down moves past it.
inline int InteriDi(const ferrolo::TFerrGrid& grid)
{
    return grid.LastVisibleRow() - grid.FirstRow() + 1;
}

// What a side showed: its pages, its layout, the dark pixels (the texts) of every 50th page painted and of the
// last, by column and by row, and every page's cells.
struct Viste {
    int Pages = 0;
    Forma Layout;
    std::vector<std::vector<long>> Ink;
    std::vector<Pagina> Cells;
};


// Pages down the grid to its last row, painting each page; the seconds taken, -1 when the grid stops short or does not
// hold every row.
template <class Griglia>
double Sfoglia(Griglia& grid, const std::function<void()>& paginaGiu, Viste& viste)
{
    QImage image(grid.size(), QImage::Format_RGB32);
    bool fermata = false;
    int pages = 0;
    std::vector<QImage> campioni;
    Letture letture(grid.size());
    const Tempo tempo = Misura([&] {
        grid.render(&image);
        campioni.push_back(image.copy());
        letture.Leggi(grid, CimaDi(grid), InteriDi(grid));
        while (!fermata && grid.Row() < grid.RowCount() - 1) {
            const int before = grid.Row();
            paginaGiu();
            grid.render(&image);
            ++pages;
            if (pages % 50 == 0)
                campioni.push_back(image.copy());
            letture.Leggi(grid, CimaDi(grid), InteriDi(grid));
            fermata = grid.Row() == before;
        }
    });
    campioni.push_back(image);
    viste = {pages, FormaDi(grid), {}, {}};
    viste.Cells = letture.Celle(viste.Layout.Larghezze, viste.Layout.Riga, viste.Layout.Titolo);
    // Every column of the table, after the fixed one when there is one.
    const std::size_t colonne = viste.Layout.Larghezze.size();
    if (colonne != GrigliaColonne && colonne != GrigliaColonne + 1) {
        std::printf("ERRORE: the grid shows %zu columns of %d\n", colonne, GrigliaColonne);
        return -1;
    }
    for (const QImage& campione : campioni)
        viste.Ink.push_back(ScuriPerCella(campione, viste.Layout.Larghezze, colonne - GrigliaColonne,
                                          viste.Layout.Riga, viste.Layout.Titolo));
    // A grid that counts its title row holds one row more.
    if (fermata || grid.RowCount() < GrigliaRighe || grid.RowCount() > GrigliaRighe + 1 || pages == 0) {
        std::printf("ERRORE: the grid stopped at row %d of %d (%d rows expected) after %d pages\n", grid.Row(),
                    grid.RowCount(), GrigliaRighe, pages);
        return -1;
    }
    return tempo.Muro - letture.Spesi();
}

// The floor: the table's rows read straight from the engine's cursor on it (its field names the titles, each cell's
// text as stored: every column is text) and painted in the grid's layout by a plain widget, a page down by the grid's
// page until the last row shows; what it showed into `viste`, the reading timed with the painting.
inline double SfogliaDipinta(const ferrolo::TFerroloArchive& archive, const Forma& forma, Viste& viste)
{
    std::vector<QString> titoli;
    std::vector<Qt::Alignment> allineamenti;
    std::vector<QString> testi;
    const bool fissa = forma.Larghezze.size() > GrigliaColonne;
    const ferrolo::clsRowSet* cursore = archive.Engine().FindRowSet(vornbase::clsString("Pagine"));
    if (cursore == nullptr || cursore->GetFieldCount() != GrigliaColonne) {
        std::printf("ERRORE: the engine holds no table Pagine of %d columns\n", GrigliaColonne);
        return -1;
    }
    const double lettura = Misura([&] {
        const int colonne = cursore->GetFieldCount();
        if (fissa) {
            titoli.emplace_back();
            allineamenti.push_back(Qt::AlignRight);
        }
        for (int c = 0; c < colonne; ++c) {
            titoli.push_back(condavero::ToQt(cursore->GetFieldName(c)));
            allineamenti.push_back(Qt::AlignLeft);
        }
        const int righe = cursore->GetRowCount();
        testi.reserve(static_cast<std::size_t>(righe) * titoli.size());
        for (int r = 0; r < righe; ++r) {
            if (fissa)
                testi.push_back(forma.Numeri ? QString::number(r + forma.PrimoNumero) : QString());
            for (int c = 0; c < colonne; ++c)
                testi.push_back(condavero::ToQt(cursore->GetTextFieldByColumn(c, r, -1)));
        }
    }).Muro;
    TabellaDipinta tabella(std::move(titoli), forma.Larghezze, std::move(allineamenti), forma.Riga, forma.Titolo,
                           std::move(testi));
    tabella.resize(1000, 600);
    tabella.show();
    QImage image(tabella.size(), QImage::Format_RGB32);
    std::vector<QImage> campioni;
    Letture letture(tabella.size());
    int pages = 0;
    const double muro = Misura([&] {
                            tabella.render(&image);
                            campioni.push_back(image.copy());
                            letture.Leggi(tabella, tabella.Top(), tabella.Fitting());
                            while (tabella.Top() + tabella.Fitting() < tabella.Rows()) {
                                tabella.PageDown(forma.Passo);
                                tabella.render(&image);
                                ++pages;
                                if (pages % 50 == 0)
                                    campioni.push_back(image.copy());
                                letture.Leggi(tabella, tabella.Top(), tabella.Fitting());
                            }
                        }).Muro -
                        letture.Spesi() + lettura;
    campioni.push_back(image);
    viste = {pages, forma, {}, {}};
    viste.Cells = letture.Celle(forma.Larghezze, forma.Riga, forma.Titolo);
    for (const QImage& campione : campioni)
        viste.Ink.push_back(ScuriPerCella(campione, viste.Layout.Larghezze, fissa ? 1 : 0, viste.Layout.Riga,
                                          viste.Layout.Titolo));
    return muro;
}

// Runs the grid (argv[1] turns, 3 by default) against the floor, best of each, and prints the ratio. The grid keeps
// its current row in view, so it may take a page more at the start.
using GiroGriglia = std::function<double(ferrolo::TFerroloArchive&, Viste&)>;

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
    double floor = 1e9;
    bool riuscito = true;
    Viste inGrid;
    Viste inFloor;
    for (int turn = 0; turn < turns; ++turn) {
        const double giro = griglia(archive, inGrid);
        riuscito = giro >= 0 && riuscito;
        grid = std::min(grid, giro);
        const double dipinta = SfogliaDipinta(archive, inGrid.Layout, inFloor);
        riuscito = dipinta >= 0 && riuscito;
        floor = std::min(floor, dipinta < 0 ? floor : dipinta);
    }
    std::printf("pages: grid %d, floor %d\n%-13s %.3f s\nplain painting: %.3f s\nratio:        %.2fx (goal at most "
                "1.5x)\n",
                inGrid.Pages, inFloor.Pages, nome, grid, floor, grid / floor);
    // Both showed every row a page at a time, and drew about as much text on each page looked at.
    bool simili = inGrid.Ink.size() == inFloor.Ink.size();
    for (std::size_t i = 0; simili && i < inGrid.Ink.size(); ++i) {
        // The last page's rows may stand apart from the floor's, its last row kept at the foot or not: its columns.
        const bool ultima = i + 1 == inGrid.Ink.size();
        const auto parte = [&](const std::vector<long>& v) {
            return ultima ? std::vector<long>(v.begin(), v.begin() + std::min<std::ptrdiff_t>(GrigliaColonne, v.size()))
                          : v;
        };
        simili = QuasiUguali(parte(inGrid.Ink[i]), parte(inFloor.Ink[i]));
        if (!simili) {
            std::printf("dark pixels of sample %zu by column, then by row: grid", i);
            for (const long ink : inGrid.Ink[i])
                std::printf(" %ld", ink);
            std::printf("; floor");
            for (const long ink : inFloor.Ink[i])
                std::printf(" %ld", ink);
            std::printf("\n");
        }
    }
    // Every cell of every page alike; the row numbers' column too when the grid shows them.
    const bool stesse = StesseRighe(inGrid.Cells, inFloor.Cells, GrigliaRighe,
                                    inGrid.Layout.Larghezze.size() > GrigliaColonne && !inGrid.Layout.Numeri ? 1 : 0);
    if (inFloor.Pages == 0 || inGrid.Pages < inFloor.Pages || inGrid.Pages > inFloor.Pages + 1 || !simili || !stesse) {
        std::printf("ERRORE: the grid did not page or draw as the plain painting of the same cells\n");
        riuscito = false;
    }
    return riuscito ? 0 : 1;
}

}  // namespace bench
