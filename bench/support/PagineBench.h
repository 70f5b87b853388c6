// Paging a view down to its last row by Page Down presses, the viewport painted after each: the loop the grid paging
// benches time.
#pragma once
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

namespace bench {

// From the first of its `righe` rows to the last; how many pages.
inline int PagineGiu(QAbstractItemView& view, int righe)
{
    view.setCurrentIndex(view.model()->index(0, 0));
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int pages = 0;
    while (view.currentIndex().row() < righe - 1) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &key);
        view.viewport()->render(&image);
        ++pages;
    }
    return pages;
}

}  // namespace bench
