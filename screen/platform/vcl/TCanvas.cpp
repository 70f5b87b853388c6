#include "screen/platform/vcl/TCanvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QThread>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace vcl {

// A Qt font with its metrics on devices of one resolution. Canvases come and go (a grid makes one per cell), so
// the fonts they use are kept for the thread and shared: building metrics again each time costs more than the text.
struct CanvasFont {
    CanvasFont(const QFont& qtFont, const QPaintDevice* device) : font(qtFont), metrics(font, device), exact(font, device)
    {
        advances.fill(-1.0);
    }

    QFont font;
    QFontMetrics metrics;
    QFontMetricsF exact;
    // Advances of the first 256 characters, measured when first needed (negative: not yet).
    std::array<double, 256> advances;
    // The font's own glyphs, for texts drawn from their measured advances; made when first needed.
    QRawFont raw;
    bool rawMade = false;
};

namespace {

struct FontKey {
    QString name;
    int height = 0;
    int pixelsPerInch = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int dpiX = 0;
    int dpiY = 0;
    bool operator==(const FontKey&) const = default;
};

FontKey KeyOf(const TFont& font, const QPaintDevice* device)
{
    FontKey key;
    key.name = font.Name();
    key.height = font.Height();
    key.pixelsPerInch = font.PixelsPerInch();
    key.bold = font.Style().Contains(fsBold);
    key.italic = font.Style().Contains(fsItalic);
    key.underline = font.Style().Contains(fsUnderline);
    key.strikeOut = font.Style().Contains(fsStrikeOut);
    key.dpiX = device != nullptr ? device->logicalDpiX() : 0;
    key.dpiY = device != nullptr ? device->logicalDpiY() : 0;
    return key;
}

struct KeptFonts {
    std::vector<std::pair<FontKey, std::shared_ptr<CanvasFont>>> fonts;
    bool registered = false;
};

thread_local KeptFonts keptFonts;

// The main thread's fonts go with the application: kept past it, Qt's font engines would be freed after their
// library. Other threads' fonts go when their thread ends.
void ForgetFonts()
{
    keptFonts.fonts.clear();
    keptFonts.registered = false;
}

std::shared_ptr<CanvasFont> SharedFont(const TFont& font, const QPaintDevice* device)
{
    constexpr std::size_t kKept = 32;
    if (!keptFonts.registered) {
        if (QCoreApplication::instance() == nullptr)
            return std::make_shared<CanvasFont>(font.ToQFont(), device);
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine(&ForgetFonts);
        keptFonts.registered = true;
    }
    auto& kept = keptFonts.fonts;
    FontKey key = KeyOf(font, device);
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].first == key) {
            // The most used fonts stay at the front.
            if (i > 0)
                std::swap(kept[i], kept[i - 1]);
            return kept[i > 0 ? i - 1 : 0].second;
        }
    auto data = std::make_shared<CanvasFont>(font.ToQFont(), device);
    if (kept.size() >= kKept)
        kept.pop_back();
    kept.emplace_back(std::move(key), data);
    return data;
}

} // namespace

struct TCanvas::QtState {
    bool fontValid = false;
    unsigned fontRevision = 0;
    std::shared_ptr<CanvasFont> font;
    bool painterFontValid = false;
    bool penValid = false;
    unsigned penRevision = 0;
    QPen pen;
};

namespace {

QPainter::CompositionMode CompositionFor(TPenMode mode)
{
    switch (mode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

QPen QtPen(const TPen& pen)
{
    if (pen.Style() == psClear || pen.Mode() == pmNop)
        return QPen(Qt::NoPen);
    TColor color = pen.Color();
    if (pen.Mode() == pmBlack)
        color = clBlack;
    else if (pen.Mode() == pmWhite)
        color = clWhite;
    QPen result(ColorToQColor(color));
    const int width = qMax(1, pen.Width());
    result.setWidth(width);
    // One-pixel lines are drawn with both ends painted up to the point before GDI's end; wide pens are round.
    if (width == 1) {
        result.setCapStyle(Qt::SquareCap);
        result.setJoinStyle(Qt::MiterJoin);
    } else {
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    // GDI's cosmetic dash patterns, in pixels.
    switch (pen.Style()) {
    case psDash:
        result.setDashPattern({18, 6});
        break;
    case psDot:
        result.setDashPattern({3, 3});
        break;
    case psDashDot:
        result.setDashPattern({9, 6, 3, 6});
        break;
    case psDashDotDot:
        result.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
    default:
        break;
    }
    return result;
}

QRect QtRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The rectangle whose one-pixel outline covers [left, right) x [top, bottom).
QRect OutlineRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

int Sign(int value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// GDI's thin line: every pixel from the start up to, not including, the end point. The last pixel it paints;
// false when it paints none.
bool ThinLineEnd(QPoint from, QPoint to, QPoint& last)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (dx == 0 && dy == 0)
        return false;
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = to.x() - Sign(dx);
        last = QPoint(x, from.y() + MulDiv(x - from.x(), dy, dx));
    } else {
        const int y = to.y() - Sign(dy);
        last = QPoint(from.x() + MulDiv(y - from.y(), dx, dy), y);
    }
    return true;
}

// A painter on which a level or upright thin line's pixels are those of a filled band: opaque painting over, no
// smoothing, the device's pixels moved by whole pixels at most.
bool BandsLikeLines(const QPainter& painter)
{
    const QTransform& transform = painter.transform();
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           !painter.testRenderHint(QPainter::Antialiasing) && transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
}

void ThinLine(QPainter& painter, QPoint from, QPoint to)
{
    QPoint last;
    if (!ThinLineEnd(from, to, last))
        return;
    if (last == from)
        painter.drawPoint(from);
    else
        painter.drawLine(from, last);
}

QPolygon QtPolygon(const std::vector<TPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const TPoint& point : points)
        polygon << QPoint(point.X, point.Y);
    return polygon;
}

// Sets the pen mode as the raster operation where the device has them; restores plain painting at its end.
class ShapeMode {
public:
    ShapeMode(QPainter& painter, TPenMode mode) : painter_(painter)
    {
        const QPainter::CompositionMode composition = CompositionFor(mode);
        if (composition != QPainter::CompositionMode_SourceOver && painter.paintEngine()
            && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
            painter.setCompositionMode(composition);
            changed_ = true;
        }
    }
    ~ShapeMode()
    {
        if (changed_)
            painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    ShapeMode(const ShapeMode&) = delete;
    ShapeMode& operator=(const ShapeMode&) = delete;

private:
    QPainter& painter_;
    bool changed_ = false;
};

// Characters the font draws as they are, one glyph each, with no shaping, fallback font or special meaning:
// Latin letters, digits, punctuation and the euro sign.
bool PlainCharacter(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x24F && c != 0xAD) || (c >= 0x2013 && c <= 0x2014) ||
           (c >= 0x2018 && c <= 0x201E) || c == 0x2026 || c == 0x20AC;
}

} // namespace

TCanvas::TCanvas(QPaintDevice* device) : device_(device), qt_(std::make_unique<QtState>())
{
    font_.SetPixelsPerInch(PixelsPerInchY());
}

TCanvas::TCanvas(QPainter* painter)
    : device_(painter ? painter->device() : nullptr), painter_(painter), qt_(std::make_unique<QtState>())
{
    font_.SetPixelsPerInch(PixelsPerInchY());
}

TCanvas::~TCanvas()
{
    Release();
}

int TCanvas::PixelsPerInchX() const
{
    return device_ && device_->logicalDpiX() > 0 ? device_->logicalDpiX() : 96;
}

int TCanvas::PixelsPerInchY() const
{
    return device_ && device_->logicalDpiY() > 0 ? device_->logicalDpiY() : 96;
}

QPainter* TCanvas::Painter()
{
    if (painter_ || !device_)
        return painter_;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device_))
        return nullptr;
    ownPainter_ = std::move(painter);
    painter_ = ownPainter_.get();
    qt_->painterFontValid = false;
    qt_->penValid = false;
    return painter_;
}

void TCanvas::Release()
{
    if (!ownPainter_)
        return;
    ownPainter_->end();
    ownPainter_.reset();
    painter_ = nullptr;
}

const QFontMetrics& TCanvas::Metrics()
{
    if (!qt_->fontValid || qt_->fontRevision != font_.Revision()) {
        // A pending pen advance is measured in the font it was written with.
        if (!penAdvance_.isEmpty() && qt_->font) {
            penPos_.X += qt_->font->metrics.horizontalAdvance(penAdvance_);
            penAdvance_.clear();
        }
        qt_->font = SharedFont(font_, device_);
        qt_->fontRevision = font_.Revision();
        qt_->fontValid = true;
        qt_->painterFontValid = false;
    }
    return qt_->font->metrics;
}

double TCanvas::Advance(QChar c)
{
    Metrics();
    CanvasFont& data = *qt_->font;
    if (c.unicode() >= data.advances.size())
        return data.exact.horizontalAdvance(c);
    double& advance = data.advances[c.unicode()];
    if (advance < 0)
        advance = data.exact.horizontalAdvance(c);
    return advance;
}

void TCanvas::ApplyFont()
{
    Metrics();
    if (!qt_->painterFontValid) {
        painter_->setFont(qt_->font->font);
        qt_->painterFontValid = true;
    }
}

void TCanvas::ApplyPen()
{
    if (!qt_->penValid || qt_->penRevision != pen_.Revision()) {
        qt_->pen = QtPen(pen_);
        qt_->penRevision = pen_.Revision();
        qt_->penValid = true;
    }
    painter_->setPen(qt_->pen);
}

void TCanvas::ApplyBrush(bool forShape)
{
    if (forShape && brush_.Style() == bsClear)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(QBrush(ColorToQColor(brush_.Color()), QtBrushStyle(brush_.Style())));
}

TPoint TCanvas::PenPos()
{
    if (!penAdvance_.isEmpty()) {
        penPos_.X += TextWidth(penAdvance_);
        penAdvance_.clear();
    }
    return penPos_;
}

void TCanvas::SetPenPos(TPoint position)
{
    penAdvance_.clear();
    penPos_ = position;
}

void TCanvas::MoveTo(int x, int y)
{
    SetPenPos(TPoint{x, y});
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = PenPos();
    penPos_ = TPoint{x, y};
    if (!Painter())
        return;
    // A grid's cell lines: a solid thin level or upright line filled as a band, far cheaper than stroked, the same
    // pixels.
    QPoint last;
    if (pen_.Style() == psSolid && pen_.Mode() == pmCopy && pen_.Width() <= 1 && (from.X == x || from.Y == y) &&
        BandsLikeLines(*painter_)) {
        if (ThinLineEnd(QPoint(from.X, from.Y), QPoint(x, y), last))
            painter_->fillRect(QRect(QPoint(std::min(from.X, last.x()), std::min(from.Y, last.y())),
                                     QPoint(std::max(from.X, last.x()), std::max(from.Y, last.y()))),
                               ColorToQColor(pen_.Color()));
        return;
    }
    ApplyPen();
    const ShapeMode mode(*painter_, pen_.Mode());
    if (qt_->pen.width() <= 1)
        ThinLine(*painter_, QPoint(from.X, from.Y), QPoint(x, y));
    else
        painter_->drawLine(from.X, from.Y, x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.size() < 2 || !Painter())
        return;
    ApplyPen();
    const ShapeMode mode(*painter_, pen_.Mode());
    if (qt_->pen.width() > 1) {
        painter_->drawPolyline(QtPolygon(points));
        return;
    }
    // The segments are drawn as LineTo draws them, in one call: a long polyline is a chart's series.
    QVector<QLine> lines;
    QVector<QPoint> dots;
    lines.reserve(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPoint from(points[i - 1].X, points[i - 1].Y);
        QPoint last;
        if (!ThinLineEnd(from, QPoint(points[i].X, points[i].Y), last))
            continue;
        if (last == from)
            dots << from;
        else
            lines << QLine(from, last);
    }
    painter_->drawLines(lines);
    painter_->drawPoints(dots);
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.size() < 2 || !Painter())
        return;
    ApplyPen();
    ApplyBrush(true);
    const ShapeMode mode(*painter_, pen_.Mode());
    painter_->drawPolygon(QtPolygon(points));
}

void TCanvas::FillRect(const TRect& rect)
{
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || brush_.Style() == bsClear || !Painter())
        return;
    const QRect area = QtRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // A solid fill by its colour: the painter makes no brush of it (a grid fills every cell).
    if (brush_.Style() == bsSolid)
        painter_->fillRect(area, ColorToQColor(brush_.Color()));
    else
        painter_->fillRect(area, QBrush(ColorToQColor(brush_.Color()), QtBrushStyle(brush_.Style())));
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || brush_.Style() == bsClear || !Painter())
        return;
    const QBrush brush(ColorToQColor(brush_.Color()), QtBrushStyle(brush_.Style()));
    const int width = rect.Width();
    const int height = rect.Height();
    painter_->fillRect(QRect(rect.Left, rect.Top, width, 1), brush);
    painter_->fillRect(QRect(rect.Left, rect.Bottom - 1, width, 1), brush);
    painter_->fillRect(QRect(rect.Left, rect.Top, 1, height), brush);
    painter_->fillRect(QRect(rect.Right - 1, rect.Top, 1, height), brush);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top || !Painter())
        return;
    ApplyPen();
    ApplyBrush(true);
    const ShapeMode mode(*painter_, pen_.Mode());
    if (qt_->pen.style() == Qt::NoPen) {
        // Without a pen GDI fills one pixel less on the right and at the bottom.
        if (right - left > 1 && bottom - top > 1 && painter_->brush().style() != Qt::NoBrush)
            painter_->fillRect(QtRect(left, top, right - 1, bottom - 1), painter_->brush());
        return;
    }
    painter_->drawRect(OutlineRect(left, top, right, bottom));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top || !Painter())
        return;
    ApplyPen();
    ApplyBrush(true);
    const ShapeMode mode(*painter_, pen_.Mode());
    painter_->drawEllipse(OutlineRect(left, top, right, bottom));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    if (width <= 0 || height <= 0) {
        Rectangle(left, top, right, bottom);
        return;
    }
    if (right <= left || bottom <= top || !Painter())
        return;
    ApplyPen();
    ApplyBrush(true);
    const ShapeMode mode(*painter_, pen_.Mode());
    painter_->drawRoundedRect(OutlineRect(left, top, right, bottom), width / 2.0, height / 2.0);
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0 || !Painter())
        return;
    // Each pixel of the edge once, clockwise from the top left corner.
    QPolygon edge;
    for (int x = rect.Left; x < rect.Right; ++x)
        edge << QPoint(x, rect.Top);
    for (int y = rect.Top + 1; y < rect.Bottom; ++y)
        edge << QPoint(rect.Right - 1, y);
    for (int x = rect.Right - 2; x >= rect.Left && rect.Bottom - 1 > rect.Top; --x)
        edge << QPoint(x, rect.Bottom - 1);
    for (int y = rect.Bottom - 2; y > rect.Top && rect.Right - 1 > rect.Left; --y)
        edge << QPoint(rect.Left, y);
    QPolygon dots;
    for (int i = 0; i < edge.size(); i += 2)
        dots << edge[i];
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_->setPen(QPen(Qt::black, 1));
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->drawPoints(dots);
    painter_->restore();
}

// Fills the text cell with the brush unless it is clear, then paints in the font's colour, the origin at the
// cell's top-left corner and turned by the font's orientation.
template <class Paint>
void TCanvas::DrawTextAt(int x, int y, int width, const Paint& paint)
{
    const QFontMetrics& metrics = Metrics();
    ApplyFont();
    QPainter& painter = *painter_;
    const bool rotated = font_.Orientation() != 0;
    if (rotated) {
        painter.save();
        painter.translate(x, y);
        painter.rotate(-font_.Orientation() / 10.0);
    } else {
        painter.translate(x, y);
    }
    if (brush_.Style() != bsClear)
        painter.fillRect(QRect(0, 0, width, metrics.height()), ColorToQColor(brush_.Color()));
    painter.setPen(ColorToQColor(font_.Color()));
    paint(painter, metrics.ascent());
    if (rotated)
        painter.restore();
    else
        painter.translate(-x, -y);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (!Painter())
        return;
    const int width = brush_.Style() != bsClear ? TextWidth(text) : 0;
    DrawTextAt(x, y, width, [&text](QPainter& painter, int ascent) { painter.drawText(0, ascent, text); });
    penPos_ = TPoint{x, y};
    penAdvance_ = text;
}

void TCanvas::TextOut(int x, int y, const TShapedText& text, int from, int length)
{
    if (length <= 0 || !Painter())
        return;
    const int width = text.Width(from, length);
    DrawTextAt(x, y, width, [&](QPainter& painter, int ascent) {
        if (!PlainGlyphs(painter, ascent, text, from, length))
            painter.drawText(0, ascent, text.Text().mid(from, length));
    });
    penPos_ = TPoint{x + width, y};
    penAdvance_.clear();
}

// The glyphs of a plain text placed at the advances it was measured with, as the text engine would place them
// without kerning or shaping, but without laying the text out again. Only on images and screens (a PDF keeps
// the text engine's own runs, which carry the characters); false, drawing nothing, for any text the engine treats
// otherwise (decorated or turned fonts, other scripts, characters the font lacks).
bool TCanvas::PlainGlyphs(QPainter& painter, int ascent, const TShapedText& text, int from, int length)
{
    CanvasFont& font = *qt_->font;
    if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster ||
        font_.Orientation() != 0 || font.font.underline() || font.font.strikeOut() || font.font.overline())
        return false;
    const QChar* characters = text.Text().constData() + from;
    for (int i = 0; i < length; ++i)
        if (!PlainCharacter(characters[i].unicode()))
            return false;
    if (!font.rawMade) {
        font.raw = QRawFont::fromFont(font.font);
        font.rawMade = true;
    }
    if (!font.raw.isValid())
        return false;
    QList<quint32> glyphs(length);
    int count = length;
    if (!font.raw.glyphIndexesForChars(characters, length, glyphs.data(), &count) || count != length ||
        std::find(glyphs.cbegin(), glyphs.cend(), 0u) != glyphs.cend())
        return false;
    QList<QPointF> positions(length);
    const double start = text.Offset(from);
    for (int i = 0; i < length; ++i)
        positions[i] = QPointF(text.Offset(from + i) - start, 0);
    QGlyphRun run;
    run.setRawFont(font.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, ascent), run);
    return true;
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text)
{
    if (!Painter())
        return;
    painter_->save();
    const QRect clip = QtRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    painter_->setClipRect(clip, Qt::IntersectClip);
    if (brush_.Style() != bsClear)
        painter_->fillRect(clip, ColorToQColor(brush_.Color()));
    const TBrushStyle style = brush_.Style();
    brush_.SetStyle(bsClear);
    DrawTextAt(x, y, 0, [&text](QPainter& painter, int ascent) { painter.drawText(0, ascent, text); });
    brush_.SetStyle(style);
    painter_->restore();
    qt_->painterFontValid = false;
}

int TCanvas::TextWidth(const QString& text, int length)
{
    return Metrics().horizontalAdvance(text, length);
}

int TCanvas::TextHeight(const QString&)
{
    return Metrics().height();
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic)
{
    StretchDraw(TRect{x, y, x + graphic.Width(), y + graphic.Height()}, graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic)
{
    if (graphic.Empty() || !Painter())
        return;
    graphic.DrawOn(*painter_, rect);
}

TColor TCanvas::Pixel(int x, int y)
{
    if (!device_ || device_->devType() != QInternal::Image)
        return clNone;
    const auto* image = static_cast<const QImage*>(device_);
    if (!image->valid(x, y))
        return clNone;
    return QColorToColor(image->pixelColor(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (!Painter())
        return;
    painter_->fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

TShapedText::TShapedText(TCanvas& canvas, const QString& text) : text_(text)
{
    offsets_.reserve(static_cast<std::size_t>(text.size()) + 1);
    double offset = 0;
    offsets_.push_back(offset);
    for (const QChar c : text) {
        offset += canvas.Advance(c);
        offsets_.push_back(offset);
    }
}

int TShapedText::Width(int from, int length) const
{
    return qRound(offsets_[static_cast<std::size_t>(from + length)] - offsets_[static_cast<std::size_t>(from)]);
}

} // namespace vcl
