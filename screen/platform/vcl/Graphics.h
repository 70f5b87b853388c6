#pragma once

// The VCL graphics objects over Qt: colours as the program writes them, fonts, brushes, pens, bitmaps and
// pictures. A TCanvas (TCanvas.h) paints with them on any QPaintDevice.

#include <QString>

#include <memory>

class QColor;
class QFont;
class QImage;
class QPainter;

namespace vcl {

class TCanvas;

// A colour: red in the low byte, blue in the third; a high byte of 0xFF names a system colour by its role.
using TColor = int;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int role)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(role));
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// The plain RGB value (system colours through the application's palette; clDefault is the window colour).
TColor ColorToRGB(TColor color);
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);
constexpr TColor RGB(int red, int green, int blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// A new stamp for a changed font, brush or pen.
unsigned NextGraphicsRevision();

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y)
{
    return TPoint{x, y};
}

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}

// The family drawn for a face name: the Windows faces the program names map to the installed metric twins.
QString MappedFontFamily(const QString& name);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(TFontStyle style) : bits_(style) {}
    bool Contains(TFontStyle style) const { return (bits_ & style) != 0; }
    TFontStyles& operator<<(TFontStyle style)
    {
        bits_ |= style;
        return *this;
    }
    TFontStyles& operator>>(TFontStyle style)
    {
        bits_ &= ~unsigned(style);
        return *this;
    }
    bool Empty() const { return bits_ == 0; }
    friend bool operator==(const TFontStyles&, const TFontStyles&) = default;

private:
    unsigned bits_ = 0;
};

// A font: the height is kept in pixels of the device whose resolution is PixelsPerInch (negative: the
// character height, positive: the cell height); Size is in points at that resolution.
class TFont {
public:
    TFont();

    // Copies every property; the size in points is kept when the resolutions differ.
    void Assign(const TFont& source);

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    int Size() const;
    void SetSize(int points);
    int Height() const { return height_; }
    void SetHeight(int pixels);
    // Changing the resolution keeps the size in points.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int pixelsPerInch);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    // Rotation of the text, counter-clockwise in tenths of a degree.
    int Orientation() const { return orientation_; }
    void SetOrientation(int tenthsOfDegree);

    QFont ToQFont() const;
    // A stamp unique to each change (copies carry it), so a canvas knows when to rebuild its Qt font.
    unsigned Revision() const { return revision_; }

private:
    void Changed();

    QString name_;
    int height_;
    int pixelsPerInch_ = 96;
    TColor color_ = clWindowText;
    TFontStyles style_;
    int orientation_ = 0;
    unsigned revision_ = 0;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
public:
    void Assign(const TBrush& source);
    TColor Color() const { return color_; }
    // As in the VCL, giving a clear brush a colour makes it solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    unsigned Revision() const { return revision_; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    unsigned revision_ = 0;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen {
public:
    void Assign(const TPen& source);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Widths below 1 draw one pixel.
    int Width() const { return width_; }
    void SetWidth(int width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode mode);
    unsigned Revision() const { return revision_; }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
    unsigned revision_ = 0;
};

// What a canvas can draw: a bitmap, or a picture holding one.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual void DrawOn(QPainter& painter, const TRect& target) const = 0;
    virtual bool LoadFromFile(const QString& fileName) = 0;
    virtual bool SaveToFile(const QString& fileName) const = 0;
};

// A 32-bit image with a canvas of its own; the canvas ends its painting whenever the image itself is needed.
class TBitmap : public TGraphic {
public:
    TBitmap();
    explicit TBitmap(const QImage& image);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void Assign(const TBitmap& source);
    int Width() const override;
    int Height() const override;
    bool Empty() const override;
    // New pixels are white.
    void SetSize(int width, int height);
    TCanvas& Canvas();
    const QImage& Image() const;
    void SetImage(const QImage& image);
    void DrawOn(QPainter& painter, const TRect& target) const override;
    // PNG, JPEG or BMP by the file's contents; false and the bitmap unchanged when it cannot be read.
    bool LoadFromFile(const QString& fileName) override;
    // The format follows the extension; false when it cannot be written.
    bool SaveToFile(const QString& fileName) const override;

private:
    void EndPainting() const;

    std::unique_ptr<QImage> image_;
    mutable std::unique_ptr<TCanvas> canvas_;
};

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void Assign(const TPicture& source);
    // The graphic, none while the picture is empty.
    const TGraphic* Graphic() const { return bitmap_.get(); }
    // The picture as a bitmap, created empty when there is none.
    TBitmap& Bitmap();
    int Width() const;
    int Height() const;
    // False and the picture unchanged when the file cannot be read.
    bool LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;
    void Clear() { bitmap_.reset(); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

} // namespace vcl
