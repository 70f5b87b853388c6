#include "screen/controls/Pictures.h"

#include "engine/common/UtilFiles.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QUuid>

#include <emf2svg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace condavero {

namespace {

// EMF files above this size are refused, and so are drawings whose SVG form grows past the second bound.
constexpr qint64 kMaxMetafileBytes = 32 * 1024 * 1024;
constexpr std::size_t kMaxSvgBytes = 256u * 1024u * 1024u;

vcl::TRect ClipRect(vcl::TCanvas* canvas)
{
    QPainter* painter = canvas->Painter();
    if (painter != nullptr && painter->hasClipping()) {
        const QRect clip = painter->clipBoundingRect().toAlignedRect();
        return vcl::Rect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    }
    const QPaintDevice* device = canvas->Device();
    return device != nullptr ? vcl::Rect(0, 0, device->width(), device->height()) : vcl::TRect{};
}

} // namespace

QString SystemName(const vornbase::clsString& name)
{
    return QString::fromLocal8Bit(name.SystemPath().c_str());
}

void PaintPicture(const vcl::TPicture* picture, vcl::TCanvas* canvas, bool tile)
{
    if (picture == nullptr || picture->Graphic() == nullptr || canvas == nullptr) {
        return;
    }
    const vcl::TGraphic& graphic = *picture->Graphic();
    const int w = graphic.Width();
    const int h = graphic.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    try {
        const vcl::TRect clip = ClipRect(canvas);
        const int x = clip.Left / w * w;
        const int y = clip.Top / h * h;
        if (!tile) {
            canvas->Draw(x, y, graphic);
            return;
        }
        for (int top = y; top < clip.Bottom; top += h) {
            for (int left = x; left < clip.Right; left += w) {
                canvas->Draw(left, top, graphic);
            }
        }
    } catch (...) {
        // The painting ends where it failed.
        vornbase::TracciaEccezione("PaintPicture");
    }
}

void StretchPaintPicture(const vcl::TPicture* picture, vcl::TCanvas* canvas)
{
    if (picture == nullptr || picture->Graphic() == nullptr || canvas == nullptr) {
        return;
    }
    try {
        canvas->StretchDraw(ClipRect(canvas), *picture->Graphic());
    } catch (...) {
        // No background rather than a failed page.
        vornbase::TracciaEccezione("StretchPaintPicture");
    }
}

void PixelStretchBitmap(vcl::TCanvas* canvas, const QImage& bitmap, int x, int y, int width, int height)
{
    if (canvas == nullptr) {
        return;
    }
    canvas->Brush().SetStyle(vcl::bsSolid);
    canvas->Brush().SetColor(vcl::clBlack);
    const int columns = bitmap.width();
    const int rows = bitmap.height();
    if (columns == 0 || rows == 0) {
        return;
    }
    const QImage mono = bitmap.format() == QImage::Format_Mono ? bitmap : bitmap.convertToFormat(QImage::Format_Mono);
    // Bit 1 of a mono image is the colour at index 1; the cells drawn are those whose colour is black.
    const bool zeroIsBlack = mono.colorCount() < 2 || qGray(mono.color(0)) < qGray(mono.color(1));
    const int whole = columns / 8 * 8;
    for (int r = 0; r < rows; ++r) {
        const uchar* line = mono.constScanLine(r);
        for (int c = 0; c < whole; ++c) {
            const bool bit = (line[c / 8] >> (7 - c % 8) & 1) != 0;
            const bool black = zeroIsBlack ? !bit : bit;
            if (black) {
                canvas->FillRect(vcl::Rect(x + vcl::MulDiv(c, width, columns), y + vcl::MulDiv(r, height, rows),
                                           x + vcl::MulDiv(c + 1, width, columns),
                                           y + vcl::MulDiv(r + 1, height, rows)));
            }
        }
    }
}

int DrawMetaFile(vcl::TCanvas* canvas, const vornbase::clsString& fileName, const vcl::TRect& rect)
{
    const QString name = SystemName(fileName);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Impossibile aprire il metafile " + fileName.ToStdString());
    }
    if (file.size() > kMaxMetafileBytes) {
        throw std::runtime_error("Metafile troppo grande: " + fileName.ToStdString());
    }
    QByteArray bytes = file.readAll();
    // An EMF starts with the header record (type 1) and carries " EMF" at offset 40.
    if (bytes.size() < 88 || bytes.at(0) != 1 || bytes.mid(40, 4) != QByteArrayLiteral(" EMF")) {
        throw std::runtime_error("Il file non e' un metafile EMF: " + fileName.ToStdString());
    }
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = rect.Width();
    options.imgHeight = rect.Height();
    char* svg = nullptr;
    std::size_t svgLength = 0;
    const int converted = emf2svg(bytes.data(), static_cast<std::size_t>(bytes.size()), &svg, &svgLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
    if (converted == 0 || svg == nullptr || svgLength == 0 || svgLength > kMaxSvgBytes) {
        throw std::runtime_error("Metafile non leggibile: " + fileName.ToStdString());
    }
    QSvgRenderer renderer(QByteArray(svg, static_cast<qsizetype>(svgLength)));
    if (!renderer.isValid()) {
        throw std::runtime_error("Metafile non leggibile: " + fileName.ToStdString());
    }
    if (QPainter* painter = canvas != nullptr ? canvas->Painter() : nullptr) {
        renderer.render(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
    }
    return 1;
}

void LoadMetaFile(const vornbase::clsString& fileName, vcl::TBitmap& bitmap)
{
    QFile file(SystemName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Impossibile aprire il metafile " + fileName.ToStdString());
    }
    const QByteArray header = file.read(40);
    if (header.size() < 40) {
        throw std::runtime_error("Il file non e' un metafile EMF: " + fileName.ToStdString());
    }
    const auto at = [&header](int offset) {
        qint32 value = 0;
        std::memcpy(&value, header.constData() + offset, sizeof value);
        return value;
    };
    // The frame is in hundredths of a millimetre.
    const auto pixels = [](qint64 hundredths) {
        return static_cast<int>(std::clamp<qint64>(hundredths * 96 / 2540, 1, 4000));
    };
    const int width = pixels(static_cast<qint64>(at(32)) - at(24));
    const int height = pixels(static_cast<qint64>(at(36)) - at(28));
    vcl::TBitmap drawn;
    drawn.SetSize(width, height);
    DrawMetaFile(&drawn.Canvas(), fileName, vcl::Rect(0, 0, width, height));
    bitmap.Assign(drawn);
}

std::unique_ptr<vcl::TGraphic> LoadImageA(const vornbase::clsString& bytes)
{
    const QByteArray data(bytes.Text(), bytes.Length());
    const bool bmp = data.startsWith("BM");
    const bool jpeg = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
                      static_cast<unsigned char>(data[1]) == 0xD8;
    if (!bmp && !jpeg) {
        return nullptr;
    }
    auto bitmap = std::make_unique<vcl::TBitmap>();
    try {
        QImage image;
        if (image.loadFromData(data, bmp ? "BMP" : "JPG")) {
            bitmap->SetImage(image);
        }
    } catch (...) {
        // The graphic stays as it is.
        vornbase::TracciaEccezione("LoadImageA");
    }
    return bitmap;
}

void ControlToBmp(QWidget* control, QIODevice* stream, const char* format, vcl::TBitmap* previous, int quality)
{
    if (stream == nullptr || control == nullptr) {
        return;
    }
    const QImage image = control->grab().toImage();
    if (previous != nullptr) {
        previous->SetImage(image);
    }
    if (!image.save(stream, format != nullptr ? format : "BMP", quality)) {
        throw std::runtime_error("Impossibile salvare l'immagine");
    }
}

void ControlToBmp(QWidget* control, const vornbase::clsString& fileName, const char* format, vcl::TBitmap* previous)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ControlToBmp(control, &buffer, format, previous);
    QSaveFile file(SystemName(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit()) {
        throw std::runtime_error("Impossibile scrivere " + fileName.ToStdString());
    }
}

QString SnapShot(QWidget* control)
{
    const QString name = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("Snap%1.bmp")
                                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const vornbase::clsString fileName(name.toLocal8Bit().constData());
    ControlToBmp(control, fileName, nullptr, nullptr);
    condavero::ApriConShellStr(fileName, vornbase::clsString());
    return name;
}

void SetTabStops(QWidget* control, int tabStop)
{
    if (control == nullptr) {
        return;
    }
    // A horizontal dialog unit is a quarter of the average character width.
    const double distance = tabStop * control->fontMetrics().averageCharWidth() / 4.0;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setTabStopDistance(distance);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setTabStopDistance(distance);
    }
}

} // namespace condavero
