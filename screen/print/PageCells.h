#pragma once

// The cells of a page document: boxes placed in Dmm, drawn on the pages their options choose, anchored to the
// page's content area and linked to cells made before them; and the canvas adaptor through which they draw.

#include "screen/controls/clsCanvas.h"
#include "screen/platform/vcl/Graphics.h"
#include "engine/VornBase/clsString.h"

#include <QObject>

#include <array>
#include <memory>
#include <vector>

namespace condavero {

class TVornPrinter;

// The Options word of a cell.
enum ccWichPage : int {
    ccOwnPage = 0x01,
    ccFirstPage = 0x02,
    ccAllPages = 0x04,
    ccLastPage = 0x08,
    ccHeader = 0x10,
    ccFooter = 0x20,
    ccBody = 0x40,
    ccStretchLeft = 0x80,
    ccStretchTop = 0x100,
    ccStretchRight = 0x200,
    ccStretchBottom = 0x400,
    ccAlignLeft = 0x800,
    ccAlignTop = 0x1000,
    ccAlignRight = 0x2000,
    ccAlignBottom = 0x4000,
    ccPageNumbers = 0x8000,
};

class clsCanvasVornPrinter : public clsCanvas {
public:
    // The engine is kept when the component is one.
    explicit clsCanvasVornPrinter(QObject* component);

    void Set(vcl::TCanvas* canvas, const vcl::TRect& area, const vcl::TRect& margins);
    vcl::TCanvas* Canvas() override { return canvas_; }
    TVornPrinter* Printer() const { return printer_; }

private:
    TVornPrinter* printer_ = nullptr;
    vcl::TCanvas* canvas_ = nullptr;
};

class clsCell;

class clsLinkCell {
public:
    clsCell* Cell = nullptr;
    int Kind = 0;
    int Value = 0;
    std::array<int, 4> Shift{};
};

class clsCell {
public:
    clsCell(const vornbase::clsString& text, int style, const vcl::TRect& rect, int page, int options, int tag,
            int record, int copy);

    // Appends a link to the target (none for a null target); returns the cell, so that calls chain.
    clsCell* AddLinkCell(clsCell* target, int kind, int value);
    void SetPicture(const vcl::TGraphic* picture, int position, int width, int margin);
    // The measure pass (layout) or the paint pass of the page; `drawn` tells whether the cell belongs to it. The
    // offset (Dmm) moves the painted cell. Returns the height of the text in pixels.
    int Draw(clsCanvasVornPrinter* adaptor, int page, bool layout, bool noFrames, bool& drawn,
             const vcl::TPoint& offset);

    vcl::TRect Rect;
    vcl::TRect BaseRect;
    vcl::TRect PixelRect;
    const vcl::TGraphic* Picture = nullptr;
    int PicturePos = 1;
    int PictureWidth = 0;
    int PictureMargin = 0;
    int CurrentStyle = 0;
    int CurrentPage = 0;
    int Page = 0;
    int Copy = 0;
    int Options = 0;
    int Tag = 0;
    int Record = 0;
    vornbase::clsString Text;
    int Style = 0;
    bool Gray = false;
    bool Clickable = true;
    std::vector<std::unique_ptr<clsLinkCell>> Links;

private:
    void Anchor(const clsCanvasVornPrinter& adaptor);
    void ApplyLinks(const TVornPrinter& printer);
};

} // namespace condavero
