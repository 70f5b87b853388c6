/*
 * Turns a page measured in tenths of a millimetre into a picture held by the widget, which
 * paintEvent merely copies to the screen. Preview and SetPage lead to DrawOwnPage, which makes a
 * fresh image and hands it to DrawPage. There SetCanvas must run first, since it settles zoom,
 * resolution, margins and content size; pagination follows if needsCompute_ is set, and then the
 * drawing by a handler or by DrawCustomPage. The conversion methods use the resolution of the
 * canvas prepared last, so their results change from one canvas to another.
 */
#include "screen/print/VornPrinter.h"

#include "screen/print/PageCells.h"
#include "screen/print/PrintText.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornStyleEditor.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace condavero {

namespace {

// Rounds to the nearest multiple, symmetrically around zero: with step 10, 15 gives 20 and -15
// gives -20. The sign is split off because integer division truncates towards zero.
int RoundToStep(int value, int step)
{
    if (step <= 0) {
        return value;
    }
    const int half = step / 2;
    return value >= 0 ? (value + half) / step * step : -((-value + half) / step * step);
}

// Dividing by the zoom cancels the painter's scaling, so the length keeps its size on the device.
// At 96 dpi and zoom 0.5, 254 dmm give 192 units, which are drawn as 96 pixels.
int ZoomConvert(int dmm, int step, int dpi, double zoom)
{
    if (zoom == 0.0) {
        return 0;
    }
    return static_cast<int>(RoundToStep(dmm, step) * dpi / (254.0 * zoom));
}

} // namespace

TVornPrinter::TVornPrinter(QWidget* parent) : QWidget(parent), remarkFont_(std::make_unique<vcl::TFont>()) {}

TVornPrinter::~TVornPrinter()
{
    // The styles are destroyed with this object right after this body, so the editor must let go
    // of its style first.
    if (TVornStyleEditor* editor = GetVornStyleEditor()) {
        editor->SetVornStyle(nullptr);
    }
}

void TVornPrinter::SetVornStyleEditor(TVornStyleEditor* editor)
{
    styleEditor_ = editor;
    // The QPointer turns null when the widget is deleted, while the plain pointer keeps the
    // derived type; GetVornStyleEditor consults the first before returning the second.
    styleEditorAlive_ = editor;
}

TVornStyleEditor* TVornPrinter::GetVornStyleEditor() const
{
    return styleEditorAlive_.isNull() ? nullptr : styleEditor_;
}

void TVornPrinter::SetStyleEditor(TVornStyle* style, const vornbase::clsString& text)
{
    if (TVornStyleEditor* editor = GetVornStyleEditor()) {
        editor->SetVornStyle(style);
        editor->SetText(text);
        editor->update();
    }
}

void TVornPrinter::DblClick()
{
    TVornStyleEditor* editor = GetVornStyleEditor();
    if (editor == nullptr) {
        return;
    }
    if (!cellCursor_.isNull()) {
        editor->setGeometry(cellCursor_->geometry());
    }
    editor->setVisible(true);
    editor->update();
}

void TVornPrinter::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handler forwards to mousePressEvent, which stores the mouse position that
    // DblClick overrides may read, so it has to run first.
    QWidget::mouseDoubleClickEvent(event);
    DblClick();
}

int TVornPrinter::GetPageWidthPixels() const
{
    return vcl::MulDiv(GetRealPageWidth(), dpiX_, 254);
}

int TVornPrinter::GetPageHeightPixels() const
{
    return vcl::MulDiv(GetRealPageHeight(), dpiY_, 254);
}

void TVornPrinter::SetPageFromDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return;
    }
    QPrinter printer(info);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const int width = static_cast<int>(area.width() * 10);
    const int height = static_cast<int>(area.height() * 10);
    // Width and height are stored as for portrait, because GetRealPageWidth swaps them again when
    // PageOrientation is set. A landscape area of 2870 by 2000 is kept as 2000 by 2870 and still
    // reads back as 2870 wide.
    PageWidthDmm = landscape ? height : width;
    PageHeightDmm = landscape ? width : height;
    PageOrientation = landscape ? 1 : 0;
}

int TVornPrinter::DmmToPixelX(int dmm, int step) const
{
    return dpiX_ == 0 ? 0 : vcl::MulDiv(RoundToStep(dmm, step), dpiX_, 254);
}

int TVornPrinter::DmmToPixelY(int dmm, int step) const
{
    return dpiY_ == 0 ? 0 : vcl::MulDiv(RoundToStep(dmm, step), dpiY_, 254);
}

int TVornPrinter::ZoomDmmToPixelX(int dmm, int step) const
{
    return ZoomConvert(dmm, step, dpiX_, zoomWidth_);
}

int TVornPrinter::ZoomDmmToPixelY(int dmm, int step) const
{
    return ZoomConvert(dmm, step, dpiY_, zoomHeight_);
}

// The step applies to the result in dmm, after the conversion, whereas DmmToPixelX rounds its
// input before converting.
int TVornPrinter::PixelToDmmX(int pixels, int step) const
{
    return dpiX_ == 0 ? 0 : RoundToStep(vcl::MulDiv(pixels, 254, dpiX_), step);
}

int TVornPrinter::PixelToDmmY(int pixels, int step) const
{
    return dpiY_ == 0 ? 0 : RoundToStep(vcl::MulDiv(pixels, 254, dpiY_), step);
}

void TVornPrinter::SetAutoZoom(bool value)
{
    if (autoZoom_ != value) {
        autoZoom_ = value;
        update();
    }
}

void TVornPrinter::SetPageZoomWidth(double value)
{
    // Here update() only repaints the existing picture; the new zoom takes effect when a page is
    // next drawn.
    if (zoomWidth_ != value) {
        zoomWidth_ = value;
        update();
    }
}

void TVornPrinter::SetPageZoomHeight(double value)
{
    if (zoomHeight_ != value) {
        zoomHeight_ = value;
        update();
    }
}

void TVornPrinter::SetPageFrame(int value)
{
    if (pageFrame_ != value) {
        pageFrame_ = value;
        update();
    }
}

void TVornPrinter::SetRemarkFont(const vcl::TFont& font)
{
    remarkFont_->Assign(font);
}

void TVornPrinter::ComputeMargins()
{
    marginLeftPx_ = ZoomDmmToPixelX(PageLeftMargin);
    marginTopPx_ = ZoomDmmToPixelY(PageTopMargin);
    marginRightPx_ = ZoomDmmToPixelX(PageRightMargin);
    marginBottomPx_ = ZoomDmmToPixelY(PageBottomMargin);
}

void TVornPrinter::SetCanvas(vcl::TCanvas* canvas, int width, int height)
{
    if (canvas == nullptr) {
        return;
    }
    canvas->Brush().SetStyle(vcl::bsSolid);
    if (autoZoom_) {
        // Automatic zoom shrinks wide content but does not enlarge narrow content. A page 2000
        // wide with content 2380 and margins of 50 on both sides gives c 2500 and a zoom of 0.8 -
        // 0.02 = 0.78.
        const int c = GetContentWidthDmm() + PageLeftMargin + PageRightMargin + 20;
        if (c > 0 && GetPageWidthDmm() != 0) {
            double z = static_cast<double>(GetPageWidthDmm()) / c - 0.02;
            z = std::clamp(z, 0.01, 1.0);
            if (z <= 0.01) {
                z = 0.01;
            }
            zoomWidth_ = z;
            zoomHeight_ = z;
        }
    }
    QPainter* painter = canvas->Painter();
    const bool zoomed = zoomWidth_ != 1.0 || zoomHeight_ != 1.0;
    const QPaintDevice* device = canvas->Device();
    const int deviceWidth = device != nullptr ? device->width() : 0;
    const int deviceHeight = device != nullptr ? device->height() : 0;
    if (painter != nullptr) {
        painter->resetTransform();
        if (zoomed) {
            // Filled before the scale is set, so the rectangle covers the device in its own
            // pixels.
            canvas->FillRect(vcl::Rect(0, 0, deviceWidth + 1, deviceHeight + 1));
            painter->setWorldTransform(QTransform::fromScale(zoomWidth_, zoomHeight_));
        }
    }
    dpiX_ = canvas->PixelsPerInchX() < 1 ? 96 : canvas->PixelsPerInchX();
    dpiY_ = canvas->PixelsPerInchY() < 1 ? 96 : canvas->PixelsPerInchY();
    bool fromClip = false;
    if (printing_) {
        // Sizes taken from the device are divided by the zoom at once, and fromClip keeps them
        // from being divided again below. Sizes from the page set-up still need it: 960 pixels at
        // zoom 0.5 become 1920 drawing units.
        fromClip = width == 0 || height == 0;
        contentWidthPx_ = width != 0 ? width : static_cast<int>(deviceWidth / zoomWidth_);
        contentHeightPx_ = height != 0 ? height : static_cast<int>(deviceHeight / zoomHeight_);
    } else {
        contentWidthPx_ = width != 0 ? width : DmmToPixelX(GetRealPageWidth());
        contentHeightPx_ = height != 0 ? height : DmmToPixelY(GetRealPageHeight());
    }
    if (zoomed && !fromClip) {
        contentWidthPx_ = static_cast<int>(contentWidthPx_ / zoomWidth_);
        contentHeightPx_ = static_cast<int>(contentHeightPx_ / zoomHeight_);
    }
    // Margins depend on the zoom and resolution just set, and the content size is reduced by them
    // next, so this order matters.
    ComputeMargins();
    contentWidthPx_ -= marginLeftPx_ + marginRightPx_;
    contentHeightPx_ -= marginTopPx_ + marginBottomPx_;
    if (!Remark.IsEmpty()) {
        canvas->Font().Assign(*remarkFont_);
        // One text line is reserved at the bottom; DecoratePage writes the remark into exactly
        // this strip.
        contentHeightPx_ -= canvas->TextHeight(QStringLiteral("M"));
    }
    pageFrameRect_ = vcl::Rect(marginLeftPx_, marginTopPx_, marginLeftPx_ + contentWidthPx_,
                               marginTopPx_ + contentHeightPx_);
    // Holds four distances from the edges, not the corners of a rectangle.
    insideRect_ = vcl::Rect(DmmToPixelX(InsideMarginLeft), DmmToPixelY(InsideMarginTop),
                            DmmToPixelX(InsideMarginRight), DmmToPixelY(InsideMarginBottom));
    for (const auto& style : styles_) {
        if (style->Pen) {
            // Pen widths follow the resolution of each canvas, with at least 1 pixel so that thin
            // lines stay visible.
            style->Pen->SetWidth(std::max(1, DmmToPixelY(style->PenWidthDmm)));
        }
    }
    // The previous adaptor is destroyed here, so a pointer from CanvasAdaptor() must not be kept
    // across calls.
    canvasAdaptor_ = std::make_unique<clsCanvasVornPrinter>(this);
    canvasAdaptor_->Set(canvas, pageFrameRect_, insideRect_);
}

void TVornPrinter::ResetCanvas(vcl::TCanvas* canvas)
{
    if (canvas != nullptr && canvas->Painter() != nullptr) {
        canvas->Painter()->resetTransform();
    }
}

bool TVornPrinter::DrawCustomPage(vcl::TCanvas* canvas, int)
{
    if (horizontalPages_ >= 1 && !computingForPrint_) {
        canvas->TextOut(0, 0, objectName());
    }
    return true;
}

void TVornPrinter::Compute(vcl::TCanvas*)
{
    horizontalPages_ = 1;
    verticalPages_ = 1;
    page_ = 0;
    ComputeMargins();
}

void TVornPrinter::SetPage(int page)
{
    // A page out of range leaves page_ as it was and does not call the handler, yet the current
    // page is still redrawn. ShowPage therefore returns the page really shown: a step forward from
    // the last page returns that same page.
    if (page >= 0 && page < TotalPages()) {
        page_ = page;
        if (OnSelectPage) {
            OnSelectPage(this, page);
        }
    }
    DrawOwnPage();
}

int TVornPrinter::ShowPage(int page)
{
    SetPage(page);
    return page_;
}

void TVornPrinter::SetFirstPageNumber(int number)
{
    if (number > 0) {
        firstPageNumber_ = number;
    }
}

bool TVornPrinter::Preview()
{
    needsCompute_ = true;
    DrawOwnPage();
    return true;
}

void TVornPrinter::DrawOwnPage()
{
    try {
        // At least 1 pixel each way, because a QImage with a zero side is null. The 3780 dots per
        // metre set below correspond to the 96 dpi used for this size.
        const int width = std::max(1, vcl::MulDiv(GetRealPageWidth(), 96, 254));
        const int height = std::max(1, vcl::MulDiv(GetRealPageHeight(), 96, 254));
        picture_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        picture_.setDotsPerMeterX(3780);
        picture_.setDotsPerMeterY(3780);
        picture_.fill(Qt::white);
        vcl::TCanvas canvas(&picture_);
        DrawPage(&canvas, page_, 0, 0);
    } catch (...) {
        // The page stays as it was drawn.
        vornbase::TracciaEccezione("TVornPrinter::DrawOwnPage");
    }
    update();
}

// Returns true only if the page exists and was drawn without an exception; refused while pages are
// being computed for printing. Sizes of 0 leave the choice to SetCanvas.
bool TVornPrinter::DrawPage(vcl::TCanvas* canvas, int page, int width, int height)
{
    if (computingForPrint_ || canvas == nullptr) {
        return false;
    }
    bool result = false;
    try {
        clsPushCanvas guard(canvas);
        SetCanvas(canvas, width, height);
        if (!printing_) {
            setFixedSize(std::max(1, DmmToPixels(canvas, GetRealPageWidth())),
                         std::max(1, DmmToPixels(canvas, GetRealPageHeight())));
        }
        if (needsCompute_) {
            if (OnExternalCompute) {
                // The handler fills both counts by reference. If it leaves either at 0,
                // TotalPages() is 0 and no page content is drawn.
                verticalPages_ = 0;
                horizontalPages_ = 0;
                OnExternalCompute(this, canvas, contentWidthPx_, contentHeightPx_, verticalPages_, horizontalPages_);
            } else {
                Compute(canvas);
            }
            // Cleared only after success, so a computation that throws is tried again at the next
            // drawing.
            needsCompute_ = false;
        }
        // Tested after the computation, since that may have changed the number of pages.
        if (page >= 0 && page < TotalPages()) {
            ClearCanvas(canvas, contentWidthPx_ + marginLeftPx_ + marginRightPx_,
                        contentHeightPx_ + marginTopPx_ + marginBottomPx_);
            if (backImage_ != nullptr && backImageShow_ && backImage_->Graphic() != nullptr) {
                const QPaintDevice* device = canvas->Device();
                const double zx = zoomWidth_ != 0.0 ? zoomWidth_ : 1.0;
                const double zy = zoomHeight_ != 0.0 ? zoomHeight_ : 1.0;
                // The device size is divided by the zoom so that the scaled image fills the whole
                // device.
                canvas->StretchDraw(vcl::Rect(0, 0, static_cast<int>(device->width() / zx),
                                              static_cast<int>(device->height() / zy)),
                                    *backImage_->Graphic());
            }
            if (!backImageOnly_) {
                if (OnExternalDraw) {
                    OnExternalDraw(this, canvas, page);
                } else {
                    DrawCustomPage(canvas, page);
                }
            }
            result = true;
        }
        // The frame comes after the content and therefore lies on top of it.
        if (pageFrame_ != 0) {
            DrawFrame(canvas, pageFrameRect_, vcl::clBlack, DmmToPixels(canvas, pageFrame_));
        }
        ResetCanvas(canvas);
    } catch (...) {
        // A failing page stays as far as it was drawn.
        vornbase::TracciaEccezione("TVornPrinter::DrawPage");
    }
    update();
    return result;
}

// Relies on the margins and content size left by SetCanvas, so the canvas must be prepared first.
void TVornPrinter::DecoratePage(vcl::TCanvas* canvas)
{
    if (canvas == nullptr) {
        return;
    }
    if (!Remark.IsEmpty()) {
        canvas->Font().Assign(*remarkFont_);
        const int h = canvas->TextHeight(QStringLiteral("M"));
        const vcl::TRect rect = vcl::Rect(marginLeftPx_, marginTopPx_ + contentHeightPx_,
                                          marginLeftPx_ + contentWidthPx_, marginTopPx_ + contentHeightPx_ + h);
        TextDraw(canvas, Remark, rect, 0x800, 2, 0, 2, 0, false, 0, 0, vcl::clNone, 0);
    }
    if (drawRuler_) {
        canvas->Pen().SetMode(vcl::pmNotXor);
        // Lines stand 20 dmm, or 2 mm, apart; every fifth is blue and carries its distance in
        // centimetres, so k = 10 lies at 200 dmm and is labelled 2.
        for (int k = 0;; ++k) {
            const int x = marginLeftPx_ + DmmToPixelX(20 * k);
            if (x >= contentWidthPx_) {
                break;
            }
            canvas->Pen().SetColor(k % 5 == 0 ? vcl::clBlue : vcl::clAqua);
            canvas->MoveTo(x, marginTopPx_);
            canvas->LineTo(x, marginTopPx_ + contentHeightPx_);
            if (k % 5 == 0) {
                canvas->TextOut(x, marginTopPx_, QString::number(k / 5));
            }
        }
        for (int k = 0;; ++k) {
            const int y = marginTopPx_ + DmmToPixelY(20 * k);
            if (y >= contentHeightPx_) {
                break;
            }
            canvas->Pen().SetColor(k % 5 == 0 ? vcl::clBlue : vcl::clAqua);
            canvas->MoveTo(marginLeftPx_, y);
            canvas->LineTo(marginLeftPx_ + contentWidthPx_, y);
            if (k % 5 == 0) {
                canvas->TextOut(marginLeftPx_, y, QString::number(k / 5));
            }
        }
        // The inverting pen mode must not outlast the ruler, or later lines on this canvas would
        // mix with what lies beneath.
        canvas->Pen().SetMode(vcl::pmCopy);
    }
}

void TVornPrinter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

void TVornPrinter::mousePressEvent(QMouseEvent* event)
{
    // A press sets both positions, while a move changes only mouseX_ and mouseY_, so during a drag
    // the previous pair still holds the starting point.
    mousePreviousX_ = mouseX_ = static_cast<int>(event->position().x());
    mousePreviousY_ = mouseY_ = static_cast<int>(event->position().y());
    QWidget::mousePressEvent(event);
}

void TVornPrinter::mouseMoveEvent(QMouseEvent* event)
{
    mouseX_ = static_cast<int>(event->position().x());
    mouseY_ = static_cast<int>(event->position().y());
    QWidget::mouseMoveEvent(event);
}

} // namespace condavero
