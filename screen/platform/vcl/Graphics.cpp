/*
 * Turns colour numbers, font settings and images into their Qt counterparts. Colours keep red in
 * the low byte, and those that name a system role are looked up in the application palette when
 * they are resolved, so they follow the current palette. Every font, brush or pen setter that
 * makes a change takes a new stamp from one shared counter, and plain copies carry the stamp
 * along, so equal stamps mean equal content. A bitmap and its canvas work on the same QImage, so
 * code that reads or replaces the pixels first ends the canvas's painting. A picture holds at most
 * one bitmap, created on demand.
 */
#include "screen/platform/vcl/Graphics.h"

#include "screen/platform/vcl/TCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace vcl {

namespace {

// Roles without a case, such as 4, 10, 11 and 30, get the window background. Without an
// application object a default-constructed palette is used, so colours can still be resolved then.
QColor PaletteColor(int role)
{
    const QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (role) {
    case 0:  // scroll bar
    case 15: // button face
        return palette.color(QPalette::Button);
    case 1:  // desktop
    case 12: // MDI background
        return palette.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 27:
    case 29:
        return palette.color(QPalette::Highlight);
    case 3: // inactive caption
    case 16: // button shadow
    case 28:
        return palette.color(QPalette::Mid);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6: // window frame
    case 21: // dark 3D shadow
        return palette.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9: // caption text
    case 14: // highlighted text
        return palette.color(QPalette::HighlightedText);
    case 17: // disabled text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 19:
        return palette.color(QPalette::Inactive, QPalette::WindowText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    case 26:
        return palette.color(QPalette::Link);
    default: // menu, borders, menu bar
        return palette.color(QPalette::Window);
    }
}

// The result is negative because a negative height means character height. For example, 8 points
// at 96 pixels per inch give 8 * 96 / 72 = 10.67, hence -11.
int PointsToPixels(int points, int pixelsPerInch)
{
    return -MulDiv(points, pixelsPerInch, 72);
}

} // namespace

TColor ColorToRGB(TColor color)
{
    const auto value = static_cast<unsigned>(color);
    // The whole high byte must be 0xFF; the low byte then selects the role. The cast to unsigned
    // makes the mask work on a value that is negative as an int.
    if ((value & 0xFF000000u) == 0xFF000000u)
        return QColorToColor(PaletteColor(static_cast<int>(value & 0xFFu)));
    // This has to come before the mask below, which would turn clDefault (0x20000000) into 0,
    // black. clNone has no such case and comes out as 0xFFFFFF, white.
    if (color == clDefault)
        return QColorToColor(PaletteColor(5));
    return color & 0xFFFFFF;
}

QColor ColorToQColor(TColor color)
{
    // Resolving first lets system colours pass through here too. The bytes are then taken from the
    // low end: clMaroon, 0x000080, becomes red 128, green 0, blue 0.
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The alpha channel is dropped, as a TColor has no place for it.
TColor QColorToColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

// Counting starts at 1, so 0 remains the stamp of objects still in their default state. Fonts,
// brushes and pens draw from the same sequence.
unsigned NextGraphicsRevision()
{
    static unsigned last = 0;
    return ++last;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t divisor = c;
    // Integer division truncates towards zero, so half the divisor is added to the magnitudes and
    // the sign is put back afterwards. For -11 * 72 / 96 this is (792 + 48) / 96 = 8, then -8.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    const std::int64_t result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    if (result > INT_MAX || result < INT_MIN)
        return -1;
    return static_cast<int>(result);
}

// The whole name is compared, ignoring case and surrounding spaces. A name not in the table is
// returned trimmed and otherwise unchanged.
QString MappedFontFamily(const QString& name)
{
    static const struct {
        const char* windowsFace;
        const char* family;
    } faces[] = {
        {"Verdana", "DejaVu Sans"},          {"Tahoma", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},    {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    const QString trimmed = name.trimmed();
    for (const auto& face : faces) {
        if (trimmed.compare(QLatin1String(face.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(face.family);
    }
    return trimmed;
}

// --- TFont

TFont::TFont() : name_(QStringLiteral("MS Sans Serif")), height_(PointsToPixels(8, 96)) {}

void TFont::Changed()
{
    revision_ = NextGraphicsRevision();
}

void TFont::Assign(const TFont& source)
{
    if (&source == this)
        return;
    name_ = source.name_;
    color_ = source.color_;
    style_ = source.style_;
    orientation_ = source.orientation_;
    if (source.pixelsPerInch_ == pixelsPerInch_) {
        // The same content: the stamp goes with it.
        height_ = source.height_;
        revision_ = source.revision_;
        return;
    }
    // The target keeps its own resolution, so the pixel height is computed afresh from the
    // source's points. The content now differs from the source's, which is why it needs a stamp of
    // its own.
    height_ = PointsToPixels(source.Size(), pixelsPerInch_);
    Changed();
}

void TFont::SetName(const QString& name)
{
    name_ = name;
    Changed();
}

// The sign is the opposite of the height's: -11 at 96 pixels per inch reads as 8 points, while a
// cell height of 16 reads as -12. Converting back through PointsToPixels therefore keeps the kind
// of height.
int TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int points)
{
    height_ = PointsToPixels(points, pixelsPerInch_);
    Changed();
}

void TFont::SetHeight(int pixels)
{
    height_ = pixels;
    Changed();
}

void TFont::SetPixelsPerInch(int pixelsPerInch)
{
    if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_)
        return;
    // The points must be read before the resolution changes, since Size() depends on both. Going
    // from 96 to 192 turns -11 into 8 points and then -21, not -22, because the points are whole
    // numbers.
    const int points = Size();
    pixelsPerInch_ = pixelsPerInch;
    height_ = PointsToPixels(points, pixelsPerInch_);
    Changed();
}

void TFont::SetColor(TColor color)
{
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    Changed();
}

void TFont::SetOrientation(int tenthsOfDegree)
{
    orientation_ = tenthsOfDegree;
    Changed();
}

// Colour and orientation are not part of the QFont; whoever draws the text has to apply them
// separately.
QFont TFont::ToQFont() const
{
    QFont font;
    font.setFamilies({MappedFontFamily(name_)});
    // GDI's TextOut neither kerns nor joins ligatures; without shaping a text is as wide as its characters.
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(style_.Contains(fsBold));
    font.setItalic(style_.Contains(fsItalic));
    font.setUnderline(style_.Contains(fsUnderline));
    font.setStrikeOut(style_.Contains(fsStrikeOut));
    if (height_ < 0) {
        font.setPixelSize(-height_);
    } else if (height_ > 0) {
        // A positive height is the cell height: ascent plus descent.
        font.setPixelSize(100);
        // The ratio of cell to pixel size is measured at a trial size of 100 and scaled. If the
        // cell measures 125 there, a height of 20 gives 20 * 100 / 125 = 16 pixels.
        const QFontMetricsF metrics(font);
        const double cell = metrics.ascent() + metrics.descent();
        font.setPixelSize(qMax(1, qRound(height_ * 100.0 / (cell > 0 ? cell : 100.0))));
    } else {
        // A height of 0 selects a default of 8 points at the font's resolution, 11 pixels at 96.
        font.setPixelSize(qMax(1, MulDiv(8, pixelsPerInch_, 72)));
    }
    return font;
}

// --- TBrush and TPen

void TBrush::Assign(const TBrush& source)
{
    color_ = source.color_;
    style_ = source.style_;
    revision_ = source.revision_;
}

void TBrush::SetColor(TColor color)
{
    color_ = color;
    // Since a colour cancels bsClear, code that wants a clear brush with a given colour must call
    // SetStyle after SetColor.
    if (style_ == bsClear)
        style_ = bsSolid;
    revision_ = NextGraphicsRevision();
}

void TBrush::SetStyle(TBrushStyle style)
{
    style_ = style;
    revision_ = NextGraphicsRevision();
}

void TPen::Assign(const TPen& source)
{
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    mode_ = source.mode_;
    revision_ = source.revision_;
}

void TPen::SetColor(TColor color)
{
    color_ = color;
    revision_ = NextGraphicsRevision();
}

void TPen::SetWidth(int width)
{
    width_ = width;
    revision_ = NextGraphicsRevision();
}

void TPen::SetStyle(TPenStyle style)
{
    style_ = style;
    revision_ = NextGraphicsRevision();
}

void TPen::SetMode(TPenMode mode)
{
    mode_ = mode;
    revision_ = NextGraphicsRevision();
}

// --- TBitmap

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::TBitmap(const QImage& image) : image_(std::make_unique<QImage>(image)) {}

TBitmap::~TBitmap() = default;

// Callable on a const bitmap because canvas_ is mutable. The canvas object itself is kept, so
// references from Canvas() stay valid.
void TBitmap::EndPainting() const
{
    if (canvas_)
        canvas_->Release();
}

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    // The source's image is read directly below, so its own canvas has to finish first; SetImage
    // ends only the painting on this bitmap.
    source.EndPainting();
    SetImage(*source.image_);
}

int TBitmap::Width() const
{
    return image_->width();
}

int TBitmap::Height() const
{
    return image_->height();
}

bool TBitmap::Empty() const
{
    return image_->isNull();
}

void TBitmap::SetSize(int width, int height)
{
    EndPainting();
    // A width or height of zero or less leaves a null image, for which Empty() is true.
    if (width <= 0 || height <= 0) {
        *image_ = QImage();
        return;
    }
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!image_->isNull()) {
        // The old content stays at the top left, cropped or surrounded by white. The inner block
        // destroys the painter before the image it paints on is moved.
        QPainter painter(&resized);
        painter.drawImage(0, 0, *image_);
    }
    *image_ = std::move(resized);
}

TCanvas& TBitmap::Canvas()
{
    // The canvas keeps the address of the QImage, so image_ must go on pointing to the same
    // object. The other methods therefore assign through the pointer and never replace it.
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(image_.get());
    return *canvas_;
}

const QImage& TBitmap::Image() const
{
    EndPainting();
    return *image_;
}

void TBitmap::SetImage(const QImage& image)
{
    EndPainting();
    *image_ = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TBitmap::DrawOn(QPainter& painter, const TRect& target) const
{
    EndPainting();
    // The image is stretched to the target. Right and Bottom are exclusive: Left 0 and Right 10
    // cover columns 0 to 9.
    if (!image_->isNull())
        painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), *image_);
}

bool TBitmap::LoadFromFile(const QString& fileName)
{
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    if (loaded.isNull())
        return false;
    SetImage(loaded);
    return true;
}

bool TBitmap::SaveToFile(const QString& fileName) const
{
    EndPainting();
    return !image_->isNull() && image_->save(fileName);
}

// --- TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPicture& source)
{
    if (&source == this)
        return;
    if (!source.bitmap_) {
        bitmap_.reset();
        return;
    }
    // Copies into the existing bitmap when there is one, so references to it remain valid; an
    // empty source drops the bitmap instead.
    Bitmap().Assign(*source.bitmap_);
}

TBitmap& TPicture::Bitmap()
{
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return *bitmap_;
}

int TPicture::Width() const
{
    return bitmap_ ? bitmap_->Width() : 0;
}

int TPicture::Height() const
{
    return bitmap_ ? bitmap_->Height() : 0;
}

bool TPicture::LoadFromFile(const QString& fileName)
{
    // Loading into a separate bitmap keeps the current one intact on failure. Success replaces the
    // object, so pointers and references obtained earlier from Graphic() or Bitmap() must be
    // fetched again.
    auto loaded = std::make_unique<TBitmap>();
    if (!loaded->LoadFromFile(fileName))
        return false;
    bitmap_ = std::move(loaded);
    return true;
}

bool TPicture::SaveToFile(const QString& fileName) const
{
    return bitmap_ && bitmap_->SaveToFile(fileName);
}

} // namespace vcl
