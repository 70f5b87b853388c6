#pragma once

// Pictures on a canvas (aligned, tiled, stretched, 1-bit bitmaps as filled cells, EMF files), graphics from image
// bytes, and captures of what a control shows.

#include "screen/platform/vcl/Graphics.h"

#include <QString>

#include <memory>

class QIODevice;
class QWidget;

namespace vornbase {
class clsString;
}

namespace condavero {

// At the clip rectangle's start brought down to a multiple of the picture's size; tiled over the clip rectangle.
void PaintPicture(const vcl::TPicture* picture, vcl::TCanvas* canvas, bool tile);
void StretchPaintPicture(const vcl::TPicture* picture, vcl::TCanvas* canvas);
// A 1-bit image (QImage::Format_Mono): every 0 bit becomes a black cell of the rectangle.
void PixelStretchBitmap(vcl::TCanvas* canvas, const QImage& bitmap, int x, int y, int width, int height);
// Draws an EMF file stretched into the rectangle and returns 1; throws std::runtime_error when the file cannot be
// read, is too large, is not an EMF (WMF included) or cannot be converted.
int DrawMetaFile(vcl::TCanvas* canvas, const vornbase::clsString& fileName, const vcl::TRect& rect);
// The EMF file as a bitmap of its frame's size at 96 dpi, at most 4000 pixels a side; throws as DrawMetaFile.
void LoadMetaFile(const vornbase::clsString& fileName, vcl::TBitmap& bitmap);
// A program's file name (either separator) as the system names it.
QString SystemName(const vornbase::clsString& name);
// A bitmap from BMP or JPEG bytes; none for other formats. A failed load gives the graphic as it stands.
std::unique_ptr<vcl::TGraphic> LoadImageA(const vornbase::clsString& bytes);
// Saves what the control shows into the stream: in the format given ("JPG", "PNG"...) or as BMP, at the quality
// given (0-100; -1 the format's own). Throws std::runtime_error when the image cannot be written.
void ControlToBmp(QWidget* control, QIODevice* stream, const char* format = nullptr,
                  vcl::TBitmap* previous = nullptr, int quality = -1);
void ControlToBmp(QWidget* control, const vornbase::clsString& fileName, const char* format = nullptr,
                  vcl::TBitmap* previous = nullptr);
// Captures the control into a new BMP file of the temporary folder and opens it; returns the file's name.
QString SnapShot(QWidget* control);
// One tab stop of tabStop dialog units in a multi-line edit.
void SetTabStops(QWidget* control, int tabStop);

} // namespace condavero
