// Paging a view down to its last row by Page Down presses, the viewport painted after each: the loop the grid paging
// benches time, and what each side showed, to compare them.
#pragma once
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include <cstdio>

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

// From the first of its `righe` rows to the last.
inline Sfogliate PagineGiu(QAbstractItemView& view, int righe)
{
    view.setCurrentIndex(view.model()->index(0, 0));
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage first;
    int pages = 0;
    while (view.currentIndex().row() < righe - 1) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &key);
        view.viewport()->render(&image);
        if (pages == 0)
            first = image.copy();
        ++pages;
    }
    return {pages, Scuri(first), Scuri(image)};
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
