#pragma once

// A white image at a given resolution with a canvas on it, DejaVu Sans 10 pt pinned, for drawing checks.

#include "screen/platform/vcl/TCanvas.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace drawingtest {

class Surface {
public:
    Surface(int width, int height, int dpi = 96);

    vcl::TCanvas* Canvas() { return canvas_.get(); }
    // The image as painted so far.
    const QImage& Image();
    bool Dark(int x, int y);
    vcl::TColor At(int x, int y);
    // Pixels darker than mid-grey inside [left, right) x [top, bottom).
    int Ink(int left, int top, int right, int bottom);
    // Bounds of the dark pixels (Right and Bottom exclusive); all 0 when none.
    vcl::TRect InkBounds();
    // Saves <name>.png in the build tree's screens folder.
    void Save(const QString& name);

private:
    QImage image_;
    std::unique_ptr<vcl::TCanvas> canvas_;
};

// A minimal EMF of 26.45 mm a side: a red rectangle from 10% to 90% of its frame.
QByteArray SmallEmf();
// A placeable Windows metafile of a red square inside a 100-unit frame.
QByteArray SmallWmf();

} // namespace drawingtest
