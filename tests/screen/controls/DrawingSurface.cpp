#include "tests/screen/controls/DrawingSurface.h"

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

// A minimal EMF: the header, one filled rectangle in a red brush, the end record.
QByteArray SmallEmf()
{
    QByteArray data;
    const auto u32 = [&data](quint32 value) {
        for (int i = 0; i < 4; ++i) {
            data.append(static_cast<char>(value >> (8 * i) & 0xFF));
        }
    };
    const auto i32 = [&u32](qint32 value) { u32(static_cast<quint32>(value)); };
    // EMR_HEADER, 88 bytes
    u32(1);
    u32(88);
    i32(0); i32(0); i32(99); i32(99);          // bounds, device units
    i32(0); i32(0); i32(2645); i32(2645);      // frame, hundredths of a millimetre
    u32(0x464D4520);                           // " EMF"
    u32(0x10000);
    u32(0);                                    // total size, set below
    u32(5);                                    // records
    data.append('\x02');                         // handles: the null one and the brush
    data.append(3, '\0');                       // and the reserved word
    u32(0); u32(0); u32(0);                    // description, palette
    i32(100); i32(100);                        // device pixels
    i32(26); i32(26);                          // device millimetres
    // EMR_CREATEBRUSHINDIRECT: handle 1, solid red
    u32(39); u32(24); u32(1); u32(0); u32(0x000000FF); u32(0);
    // EMR_SELECTOBJECT handle 1
    u32(37); u32(12); u32(1);
    // EMR_RECTANGLE
    u32(43); u32(24); i32(10); i32(10); i32(90); i32(90);
    // EMR_EOF
    u32(14); u32(20); u32(0); u32(16); u32(20);
    const quint32 size = static_cast<quint32>(data.size());
    for (int i = 0; i < 4; ++i) {
        data[48 + i] = static_cast<char>(size >> (8 * i) & 0xFF);
    }
    return data;
}

QByteArray SmallWmf()
{
    QByteArray data;
    const auto u16 = [&data](quint16 value) {
        data.append(static_cast<char>(value & 0xFF));
        data.append(static_cast<char>(value >> 8));
    };
    const auto u32 = [&u16](quint32 value) {
        u16(static_cast<quint16>(value & 0xFFFF));
        u16(static_cast<quint16>(value >> 16));
    };
    // Placeable header: 100 by 100 units, 144 units an inch (about 17.6 mm, 66 pixels at 96 dpi).
    u32(0x9AC6CDD7);
    u16(0);
    u16(0); u16(0); u16(100); u16(100);
    u16(144);
    u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<quint16>(static_cast<unsigned char>(data[i]) | static_cast<unsigned char>(data[i + 1]) << 8);
    u16(checksum);
    const int start = data.size();
    // Header: memory metafile of version 3, nine words; its size in words set below; one object.
    u16(1); u16(9); u16(0x0300); u32(0); u16(1); u32(7); u16(0);
    // SETWINDOWORG 0,0 and SETWINDOWEXT 100,100 (y first)
    u32(5); u16(0x020B); u16(0); u16(0);
    u32(5); u16(0x020C); u16(100); u16(100);
    // CREATEBRUSHINDIRECT solid red, SELECTOBJECT 0
    u32(7); u16(0x02FC); u16(0); u32(0x000000FF); u16(0);
    u32(4); u16(0x012D); u16(0);
    // RECTANGLE bottom, right, top, left
    u32(7); u16(0x041B); u16(90); u16(90); u16(10); u16(10);
    // EOF
    u32(3); u16(0);
    const quint32 words = static_cast<quint32>((data.size() - start) / 2);
    for (int i = 0; i < 4; ++i)
        data[start + 6 + i] = static_cast<char>((i < 2 ? words & 0xFFFF : words >> 16) >> (8 * (i % 2)) & 0xFF);
    return data;
}

} // namespace drawingtest
