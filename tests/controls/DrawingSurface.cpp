#include "tests/controls/DrawingSurface.h"

#include "tests/support/GuiTest.h"

#include <QDir>

namespace drawingtest {

Surface::Surface(int width, int height, int dpi) : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    canvas_ = std::make_unique<vcl::TCanvas>(&image_);
    canvas_->Font().SetName(QStringLiteral("DejaVu Sans"));
    canvas_->Font().SetSize(10);
    canvas_->Font().SetColor(vcl::clBlack);
}

const QImage& Surface::Image()
{
    canvas_->Release();
    return image_;
}

bool Surface::Dark(int x, int y)
{
    return image_.valid(x, y) && qGray(Image().pixel(x, y)) < 128;
}

vcl::TColor Surface::At(int x, int y)
{
    return canvas_->Pixel(x, y);
}

int Surface::Ink(int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            count += Dark(x, y) ? 1 : 0;
    }
    return count;
}

vcl::TRect Surface::InkBounds()
{
    const QImage& image = Image();
    vcl::TRect bounds{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) >= 128)
                continue;
            bounds.Left = std::min(bounds.Left, x);
            bounds.Top = std::min(bounds.Top, y);
            bounds.Right = std::max(bounds.Right, x + 1);
            bounds.Bottom = std::max(bounds.Bottom, y + 1);
        }
    }
    return bounds.Right == 0 ? vcl::TRect{} : bounds;
}

void Surface::Save(const QString& name)
{
    QDir().mkpath(support::ScreensDir());
    Image().save(support::ScreensDir() + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

} // namespace drawingtest
