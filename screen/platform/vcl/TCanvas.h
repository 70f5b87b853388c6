#pragma once

// A VCL canvas over a QPainter, with GDI's pixel rules: fills and shapes cover [left, right) x [top, bottom),
// LineTo leaves its end point unpainted, TextOut places the top of the text cell at y. The font's
// PixelsPerInch is the device's vertical resolution.

#include "screen/platform/vcl/Graphics.h"

#include <QString>

#include <memory>
#include <vector>

class QFontMetrics;
class QPaintDevice;
class QPainter;

namespace vcl {

class TShapedText;

class TCanvas {
public:
    // Paints on the device; the painter begins at the first drawing and ends with Release or the canvas.
    explicit TCanvas(QPaintDevice* device);
    // Paints through a painter that is already active (a widget's paint event, a PDF writer's pages).
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return font_; }
    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }
    const TFont& Font() const { return font_; }
    const TBrush& Brush() const { return brush_; }
    const TPen& Pen() const { return pen_; }
    TPoint PenPos();
    void SetPenPos(TPoint position);

    QPaintDevice* Device() const { return device_; }
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;
    // The active painter (none when the device cannot be painted on).
    QPainter* Painter();
    // Ends a painter the canvas began itself; the next drawing begins a new one.
    void Release();

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    // A rectangle whose corners are quarters of a width x height ellipse; square corners when either is 0.
    void RoundRect(int left, int top, int right, int bottom, int width, int height);
    // A dotted outline drawn by inverting every other pixel of the rectangle's edge: drawn twice, it is gone.
    void DrawFocusRect(const TRect& rect);

    // The cell of the text is filled with the brush unless the brush is clear; the pen moves to its end.
    void TextOut(int x, int y, const QString& text);
    // As TextOut, clipped to the rectangle, whose background is filled when the brush is not clear.
    void TextRect(const TRect& rect, int x, int y, const QString& text);
    // TextOut of the characters [from, from + length) of a shaped text, without shaping them again.
    void TextOut(int x, int y, const TShapedText& text, int from, int length);
    // Width of the first length characters (all with -1) and height of the text cell, in device pixels.
    int TextWidth(const QString& text, int length = -1);
    int TextHeight(const QString& text);

    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& rect, const TGraphic& graphic);

    // Pixels of an image device; clNone elsewhere or outside it.
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

private:
    struct QtState;

    const QFontMetrics& Metrics();
    double Advance(QChar c);
    void ApplyFont();
    void ApplyPen();
    void ApplyBrush(bool forShape);
    template <class Paint>
    void DrawTextAt(int x, int y, int width, const Paint& paint);
    bool PlainGlyphs(QPainter& painter, int ascent, const TShapedText& text, int from, int length);

    friend class TShapedText;

    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    std::unique_ptr<QtState> qt_;
    TFont font_;
    TBrush brush_;
    TPen pen_;
    TPoint penPos_;
    // The text last written by TextOut: the pen position moves past it when it is next read.
    QString penAdvance_;
};

// One text measured once in the canvas's current font on its device: the widths of its parts. Canvas text
// has neither kerning nor ligatures, as GDI's, so a part is as wide as the sum of its characters.
class TShapedText {
public:
    TShapedText(TCanvas& canvas, const QString& text);

    // The width of the characters [from, from + length).
    int Width(int from, int length) const;
    // Where character index begins, from the text's start (index Text().size(): its end).
    double Offset(int index) const { return offsets_[static_cast<std::size_t>(index)]; }
    const QString& Text() const { return text_; }

private:
    QString text_;
    std::vector<double> offsets_;
};

} // namespace vcl
