// The pixels of a window as painted so far, against those a paint of the whole window gives: what a change left
// unpainted shows as pixels that differ.
#pragma once
#include "tests/support/GuiTest.h"

#include <QImage>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <numeric>

namespace support {

// The pixels of the widget's window as painted so far, after the events waiting.
inline QImage Dipinto(QWidget* widget)
{
    ProcessEvents();
    return widget->screen()->grabWindow(widget->window()->winId()).toImage();
}

// The same after a paint of the whole window.
inline QImage RidipintoTutto(QWidget* widget)
{
    for (QWidget* figlio : widget->window()->findChildren<QWidget*>())
        figlio->update();
    widget->window()->update();
    return Dipinto(widget);
}

// How many pixels differ between two pictures of the window; all of them when the sizes differ.
inline long long PixelDiversi(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return static_cast<long long>(std::max(a.width() * a.height(), b.width() * b.height())) + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long long diversi = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        diversi += std::inner_product(p, p + x.width(), q, 0LL, std::plus<>(), std::not_equal_to<>());
    }
    return diversi;
}

}  // namespace support
