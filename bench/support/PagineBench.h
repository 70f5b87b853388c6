// Paging a view down to its last row by Page Down presses, the viewport painted after each: the loop the grid paging
// benches time, and what each side showed, to compare them.
#pragma once
#include <QAbstractItemView>
#include <QTableView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/CelleBench.h"

namespace bench {

// How many pages, and the dark pixels (the texts) of the first and of the last page painted.
struct Sfogliate {
    int Pages = 0;
    long InkFirst = 0;
    long InkLast = 0;
};

// The dark pixels of a painted page: its texts.
inline long Scuri(const QImage& image)
{
    long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return ink;
}

// The dark pixels of each column's strip of a painted page from column `prima`, then of each whole row's band over
// those columns (the title row's first when it has one): a column left empty or a row left out shows in its own
// count. The strips of the row numbers and past the last column (a scroll bar) are left out.
inline std::vector<long> ScuriPerCella(const QImage& image, const std::vector<int>& larghezze, std::size_t prima,
                                       int riga, int titolo)
{
    std::vector<long> colonne(larghezze.size(), 0);
    std::vector<int> colonna(static_cast<std::size_t>(image.width()), -1);
    for (std::size_t c = 0, x = 0; c < larghezze.size(); x += static_cast<std::size_t>(larghezze[c]), ++c)
        for (std::size_t i = x; c >= prima && i < x + static_cast<std::size_t>(larghezze[c]) && i < colonna.size(); ++i)
            colonna[i] = static_cast<int>(c);
    // The last whole row may lie under a scroll bar.
    const int intere = riga > 0 ? std::max(0, (image.height() - titolo) / riga - 1) : 0;
    std::vector<long> righe(static_cast<std::size_t>(intere) + 1, 0);
    for (int y = 0; y < titolo + intere * riga; ++y) {
        const std::size_t banda = y < titolo ? 0 : static_cast<std::size_t>((y - titolo) / riga) + 1;
        for (int x = 0; x < image.width(); ++x) {
            const int c = colonna[static_cast<std::size_t>(x)];
            if (c >= 0 && qGray(image.pixel(x, y)) < 96) {
                ++colonne[static_cast<std::size_t>(c)];
                ++righe[banda];
            }
        }
    }
    colonne.erase(colonne.begin(), colonne.begin() + static_cast<std::ptrdiff_t>(std::min(prima, colonne.size())));
    colonne.insert(colonne.end(), righe.begin(), righe.end());
    return colonne;
}

// True when each count is within a quarter of the other's, and the floor drew something.
inline bool QuasiUguali(const std::vector<long>& grid, const std::vector<long>& floor)
{
    bool tinta = false;
    for (std::size_t i = 0; i < grid.size() && grid.size() == floor.size(); ++i) {
        if (grid[i] * 4 < floor[i] * 3 || floor[i] * 4 < grid[i] * 3)
            return false;
        tinta = tinta || floor[i] > 0;
    }
    return tinta && grid.size() == floor.size();
}

// From the first of its `righe` rows to the last; every 50th page painted and the last into `campioni` when given,
// `pagina` called on the first row's page and after each page painted.
inline Sfogliate PagineGiu(QAbstractItemView& view, int righe, std::vector<QImage>* campioni = nullptr,
                           const std::function<void()>& pagina = {})
{
    view.setCurrentIndex(view.model()->index(0, 0));
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage first;
    int pages = 0;
    if (campioni != nullptr)
        campioni->clear();
    if (pagina)
        pagina();
    while (view.currentIndex().row() < righe - 1) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &key);
        view.viewport()->render(&image);
        if (pages == 0)
            first = image.copy();
        if (campioni != nullptr && pages % 50 == 0)
            campioni->push_back(image.copy());
        if (pagina)
            pagina();
        ++pages;
    }
    if (campioni != nullptr)
        campioni->push_back(image);
    return {pages, Scuri(first), Scuri(image)};
}

// The page a table view shows, its rows `riga` high: those wholly in view from the first whole one (the last page
// may show one in part above it).
inline void LeggiVista(Letture& letture, QTableView& view, int riga)
{
    int cima = view.rowAt(0);
    if (view.rowViewportPosition(cima) < 0)
        ++cima;
    const int y = view.rowViewportPosition(cima);
    letture.Leggi(*view.viewport(), cima, (view.viewport()->height() - y) / riga, y);
}

// The grid and its floor paged alike (the same pages when `stessePagine`) and each drew about as much text as the
// other on its first and last page; what differs is printed.
inline bool StesseSfogliate(const Sfogliate& grid, const Sfogliate& floor, bool stessePagine)
{
    std::printf("pages: grid %d, floor %d; dark pixels, first and last page: grid %ld, %ld; floor %ld, %ld\n",
                grid.Pages, floor.Pages, grid.InkFirst, grid.InkLast, floor.InkFirst, floor.InkLast);
    const bool ok = grid.Pages > 0 && floor.Pages > 0 && (!stessePagine || grid.Pages == floor.Pages) &&
                    floor.InkFirst > 0 && floor.InkLast > 0 && grid.InkFirst * 2 >= floor.InkFirst &&
                    grid.InkLast * 2 >= floor.InkLast && floor.InkFirst * 2 >= grid.InkFirst &&
                    floor.InkLast * 2 >= grid.InkLast;
    if (!ok)
        std::printf("ERRORE: the grid and its floor did not page or draw alike\n");
    return ok;
}

}  // namespace bench
