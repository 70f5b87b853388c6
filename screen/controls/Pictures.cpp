/*
 * Paints pictures on a canvas, turns metafiles into drawings and saves images of widgets. Both
 * metafile kinds take the same road: the bytes are read under a size limit, recognised by their
 * header, converted to SVG text and rendered by Qt, and LoadMetaFile uses DrawMetaFile to fill a
 * bitmap. The background painters trace an exception and carry on, while the metafile and saving
 * functions throw std::runtime_error with a message for the user. SnapShot builds on the
 * ControlToBmp overload for files, which in turn builds on the one for streams.
 */
#include "screen/controls/Pictures.h"

#include "engine/VornBase/FilePrivato.h"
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
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace condavero {

namespace {

// Metafiles above this size are refused, and so are drawings whose SVG form grows past the second bound.
constexpr qint64 kMaxMetafileBytes = 32 * 1024 * 1024;
constexpr std::size_t kMaxSvgBytes = 256u * 1024u * 1024u;

// The area to paint: the bounds of the painter's clipping if it has one, otherwise the whole
// device, and an empty rectangle without a device.
vcl::TRect ClipRect(vcl::TCanvas* canvas)
{
    QPainter* painter = canvas->Painter();
    if (painter != nullptr && painter->hasClipping()) {
        const QRect clip = painter->clipBoundingRect().toAlignedRect();
        // QRect's right and bottom are the last pixels inside, while the loops here treat Right
        // and Bottom as the first ones outside: a clip of 100 pixels from 0 has right() 99 and
        // becomes 100.
        return vcl::Rect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    }
    const QPaintDevice* device = canvas->Device();
    return device != nullptr ? vcl::Rect(0, 0, device->width(), device->height()) : vcl::TRect{};
}

// A Windows metafile: the placeable key, or the plain header (type 1 or 2, nine words long).
bool IsWmf(const QByteArray& bytes)
{
    // Nine words of two bytes make the 18 bytes of the plain header, so the word reads below stay
    // in range.
    if (bytes.size() < 18)
        return false;
    // Words are stored low byte first: the bytes D7 CD read as 0xCDD7. The casts to unsigned char
    // keep bytes above 0x7F from being sign-extended.
    const auto word = [&bytes](int at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at))) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
    };
    if (word(0) == 0xCDD7 && word(2) == 0x9AC6)
        return true;
    return (word(0) == 1 || word(0) == 2) && word(2) == 9;
}

bool IsEmf(const QByteArray& bytes)
{
    // An EMF starts with the header record (type 1) and carries " EMF" at offset 40.
    return bytes.size() >= 88 && bytes.at(0) == 1 && bytes.mid(40, 4) == QByteArrayLiteral(" EMF");
}

// The drawing of a Windows metafile as SVG text, with its size in pixels at 96 dpi; empty when it cannot be read.
QByteArray WmfSvg(QByteArray bytes, unsigned int& width, unsigned int& height)
{
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        // A failed creation may still have handed out an interface, which has to be released here
        // because the owner below does not exist yet.
        if (api != nullptr)
            wmf_api_destroy(api);
        return {};
    }
    const std::unique_ptr<wmfAPI, decltype(&wmf_api_destroy)> owned(api, &wmf_api_destroy);
    wmfD_Rect frame{};
    // The order matters: the scan works on the opened data and fills the frame, and the display
    // size is computed from what was scanned. The byte array is this function's own copy, so it
    // outlives the interface that reads it.
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()) != wmf_E_None ||
        wmf_scan(api, 0, &frame) != wmf_E_None ||
        wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0)
        return {};
    // The output stream, frame and size must be in place before wmf_play, which writes the SVG
    // text through them.
    wmf_svg_t* svg = WMF_SVG_GetData(api);
    svg->out = wmf_stream_create(api, nullptr);
    svg->Description = nullptr;
    svg->bbox = frame;
    svg->width = width;
    svg->height = height;
    const bool played = svg->out != nullptr && wmf_play(api, 0, &frame) == wmf_E_None;
    char* text = nullptr;
    unsigned long length = 0;
    // Closing the stream is what hands over the text and its length, so it happens even when
    // playing failed. The returned array copies the text before the interface is destroyed.
    if (svg->out != nullptr)
        wmf_stream_destroy(api, svg->out, &text, &length);
    if (!played || text == nullptr || length == 0 || length > kMaxSvgBytes)
        return {};
    // The library frees its own memory with the interface.
    return QByteArray(text, static_cast<qsizetype>(length));
}

// The drawing of an EMF as SVG text at the size asked.
QByteArray EmfSvg(QByteArray bytes, int width, int height)
{
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* svg = nullptr;
    std::size_t svgLength = 0;
    const int converted = emf2svg(bytes.data(), static_cast<std::size_t>(bytes.size()), &svg, &svgLength, &options);
    // The converter allocates the text with malloc, so it is released with free, on the refused
    // paths as well. The returned array is a copy.
    const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
    if (converted == 0 || svg == nullptr || svgLength == 0 || svgLength > kMaxSvgBytes)
        return {};
    return QByteArray(svg, static_cast<qsizetype>(svgLength));
}

QByteArray ReadMetaFile(const vornbase::clsString& fileName)
{
    QFile file(SystemName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Impossibile aprire il metafile " + fileName.ToStdString());
    }
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (file.size() > kMaxMetafileBytes) {
        throw std::runtime_error("Metafile troppo grande: " + fileName.ToStdString());
    }
    return file.readAll();
}

} // namespace

QString SystemName(const vornbase::clsString& name)
{
    // Paths travel as bytes in the local 8-bit encoding; SnapShot makes the opposite conversion
    // when it builds its file name.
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
        // The start is rounded down to a multiple of the picture size, so that a partial repaint
        // continues the same pattern: with a width of 100 and a clip starting at 250, the first
        // tile is drawn at 200.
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
        // The picture fills the whole area in both directions, so its proportions are not kept.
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
    // The canvas is left with this solid black brush after the call.
    canvas->Brush().SetStyle(vcl::bsSolid);
    canvas->Brush().SetColor(vcl::clBlack);
    const int columns = bitmap.width();
    const int rows = bitmap.height();
    if (columns == 0 || rows == 0) {
        return;
    }
    // Other formats are reduced to one bit per pixel, since the loop reads the packed bits
    // directly.
    const QImage mono = bitmap.format() == QImage::Format_Mono ? bitmap : bitmap.convertToFormat(QImage::Format_Mono);
    // Bit 1 of a mono image is the colour at index 1; the cells drawn are those whose colour is black.
    const bool zeroIsBlack = mono.colorCount() < 2 || qGray(mono.color(0)) < qGray(mono.color(1));
    const int whole = columns / 8 * 8;
    for (int r = 0; r < rows; ++r) {
        const uchar* line = mono.constScanLine(r);
        for (int c = 0; c < whole; ++c) {
            // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1, shifted
            // right by 5.
            const bool bit = (line[c / 8] >> (7 - c % 8) & 1) != 0;
            const bool black = zeroIsBlack ? !bit : bit;
            if (black) {
                // Both edges are scaled from the column number, so the right edge of a cell is the
                // left edge of the next and rounding leaves neither gaps nor overlaps. With 8
                // columns over 24 pixels, column 3 covers 9 to 12.
                canvas->FillRect(vcl::Rect(x + vcl::MulDiv(c, width, columns), y + vcl::MulDiv(r, height, rows),
                                           x + vcl::MulDiv(c + 1, width, columns),
                                           y + vcl::MulDiv(r + 1, height, rows)));
            }
        }
    }
}

// Throws when the file cannot be read, recognised or converted, otherwise returns 1. With no
// canvas or painter the file is still read and converted, so the same errors appear, but nothing
// is drawn.
int DrawMetaFile(vcl::TCanvas* canvas, const vornbase::clsString& fileName, const vcl::TRect& rect)
{
    const QByteArray bytes = ReadMetaFile(fileName);
    QByteArray svg;
    if (IsEmf(bytes)) {
        svg = EmfSvg(bytes, rect.Width(), rect.Height());
    } else if (IsWmf(bytes)) {
        unsigned int width = 0;
        unsigned int height = 0;
        // The size found here is not used: the renderer scales the drawing to the rectangle. An
        // EMF is generated at the rectangle's size instead.
        svg = WmfSvg(bytes, width, height);
    } else {
        throw std::runtime_error("Il file non e' un metafile WMF o EMF: " + fileName.ToStdString());
    }
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid()) {
        throw std::runtime_error("Metafile non leggibile: " + fileName.ToStdString());
    }
    if (QPainter* painter = canvas != nullptr ? canvas->Painter() : nullptr) {
        renderer.render(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
    }
    return 1;
}

void LoadMetaFile(const vornbase::clsString& fileName, vcl::TBitmap& bitmap)
{
    if (const QByteArray bytes = ReadMetaFile(fileName); IsWmf(bytes)) {
        unsigned int width = 0;
        unsigned int height = 0;
        // This conversion only supplies the size; DrawMetaFile reads and converts the file again
        // for the drawing.
        if (WmfSvg(bytes, width, height).isEmpty())
            throw std::runtime_error("Metafile non leggibile: " + fileName.ToStdString());
        vcl::TBitmap drawn;
        // Each side is cut to 4000 pixels while still unsigned, so a huge size cannot turn
        // negative in the cast.
        drawn.SetSize(static_cast<int>(std::min(width, 4000u)), static_cast<int>(std::min(height, 4000u)));
        DrawMetaFile(&drawn.Canvas(), fileName, vcl::Rect(0, 0, drawn.Width(), drawn.Height()));
        bitmap.Assign(drawn);
        return;
    }
    QFile file(SystemName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Impossibile aprire il metafile " + fileName.ToStdString());
    }
    // The 40 bytes reach just past the frame, whose left, top, right and bottom are four 32-bit
    // numbers at offsets 24, 28, 32 and 36. The EMF signature is not tested here; DrawMetaFile
    // does that.
    const QByteArray header = file.read(40);
    if (header.size() < 40) {
        throw std::runtime_error("Il file non e' un metafile EMF: " + fileName.ToStdString());
    }
    const auto at = [&header](int offset) {
        qint32 value = 0;
        // Copied rather than read through a cast pointer, because the buffer need not be aligned
        // for a 32-bit number.
        std::memcpy(&value, header.constData() + offset, sizeof value);
        return value;
    };
    // The frame is in hundredths of a millimetre.
    const auto pixels = [](qint64 hundredths) {
        // There are 2540 hundredths of a millimetre in an inch: a frame 21000 wide gives 793
        // pixels at 96 dpi. An empty or reversed frame becomes 1 pixel. The 64-bit arithmetic
        // keeps the difference and the product from overflowing.
        return static_cast<int>(std::clamp<qint64>(hundredths * 96 / 2540, 1, 4000));
    };
    const int width = pixels(static_cast<qint64>(at(32)) - at(24));
    const int height = pixels(static_cast<qint64>(at(36)) - at(28));
    vcl::TBitmap drawn;
    drawn.SetSize(width, height);
    DrawMetaFile(&drawn.Canvas(), fileName, vcl::Rect(0, 0, width, height));
    // The caller's bitmap is assigned only after the drawing succeeded, so an exception leaves it
    // as it was.
    bitmap.Assign(drawn);
}

// The string carries raw image bytes, taken with their length so that zero bytes survive. Null
// means that the data starts like neither a BMP nor a JPEG; if the start is right but decoding
// fails, the result is a bitmap without an image, so a non-null result does not prove that there
// is a picture.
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
    // The caller's bitmap receives the image before saving, so it is filled even when the save
    // throws.
    if (previous != nullptr) {
        previous->SetImage(image);
    }
    if (!image.save(stream, format != nullptr ? format : "BMP", quality)) {
        throw std::runtime_error("Impossibile salvare l'immagine");
    }
}

void ControlToBmp(QWidget* control, const vornbase::clsString& fileName, const char* format, vcl::TBitmap* previous)
{
    // The image is encoded in memory first, so an encoding failure throws before the file is
    // touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ControlToBmp(control, &buffer, format, previous);
    // A picture of a window shows the archive's data: the new file takes the mode of the one it replaces.
    QSaveFile file(SystemName(fileName));
    // The order matters: CreaFilePrivato must prepare the file before QSaveFile opens, for its
    // mode to be taken over. QSaveFile writes to a temporary file that replaces the target only at
    // commit, so a short write does not leave half a picture there.
    if (!vornbase::CreaFilePrivato(fileName.SystemPath()) || !file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit()) {
        throw std::runtime_error("Impossibile scrivere " + fileName.ToStdString());
    }
}

QString SnapShot(QWidget* control)
{
    // Twelve hexadecimal digits of a fresh UUID keep snapshots from overwriting one another. The
    // file is not deleted here, since it has just been passed on for opening; the caller gets its
    // name.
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
    // The two editor classes are unrelated in Qt, so each needs its own cast; other widgets are
    // left unchanged.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setTabStopDistance(distance);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setTabStopDistance(distance);
    }
}

} // namespace condavero
