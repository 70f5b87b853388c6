#pragma once

// The page engine: page set-up in Dmm (tenths of a millimetre), conversions into the pixels of the canvas being
// drawn on, zoom, pagination and navigation, the style registry and the variables of a document, page drawing,
// print runs to the printer, to PDF or to a canvas, and the module configuration. Devices derived from it supply
// the content through the virtual operations.

#include "screen/platform/vcl/Graphics.h"
#include "engine/VornBase/clsString.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPrinter;

namespace vornbase {
class clsXML;
}

namespace vcl {
class TCanvas;
}

namespace condavero {

class TVornStyle;
class TVornStyleEditor;
class TVornPdfOutput;
class clsCanvasVornPrinter;

// The record handed to the page callback of a print run.
struct clsPrintRecord {
    int RecordId = -1;
    vornbase::clsString FileName;
};

// Progress message, 1-based page, 1-based last page, the caller's data, the record; false stops the run.
using PrintPageCallback =
    std::function<bool(const vornbase::clsString& message, int page, int last, void* data, const clsPrintRecord&)>;

class TVornPrinter : public QWidget {
public:
    explicit TVornPrinter(QWidget* parent = nullptr);
    ~TVornPrinter() override;

    // Page set-up.
    int PageWidthDmm = 0;
    int PageHeightDmm = 0;
    int PageOrientation = 0;
    int PageLeftMargin = 0;
    int PageRightMargin = 0;
    int PageTopMargin = 0;
    int PageBottomMargin = 0;
    int PageVerticalBands = 0;
    int PageVerticalBandDmm = 0;
    int InsideMarginLeft = 4;
    int InsideMarginTop = 4;
    int InsideMarginRight = 4;
    int InsideMarginBottom = 4;
    int CenterStyle = 0;
    bool NoFrames = false;
    vornbase::clsString Remark;
    vornbase::clsString IniSection;
    vornbase::clsString PrintTitle;
    vornbase::clsString IniSectionDefault;
    vornbase::clsString IniFileName;
    // Receives "page/last" while pages print; not owned.
    QPointer<QLabel> CaptionLabel;

    int GetRealPageWidth() const { return PageOrientation != 0 ? PageHeightDmm : PageWidthDmm; }
    int GetRealPageHeight() const { return PageOrientation != 0 ? PageWidthDmm : PageHeightDmm; }
    int GetPageWidthDmm() const { return GetRealPageWidth(); }
    int GetPageHeightDmm() const { return GetRealPageHeight(); }
    int GetPageWidthPixels() const;
    int GetPageHeightPixels() const;
    // The default printer's printable area and orientation.
    void SetPageFromDefaultPrinter();

    // Conversions; a step above 0 first rounds the value to a multiple of it.
    int DmmToPixelX(int dmm, int step = 0) const;
    int DmmToPixelY(int dmm, int step = 0) const;
    int ZoomDmmToPixelX(int dmm, int step = 0) const;
    int ZoomDmmToPixelY(int dmm, int step = 0) const;
    int PixelToDmmX(int pixels, int step = 0) const;
    int PixelToDmmY(int pixels, int step = 0) const;

    // Prepares a canvas for drawing pages; sizes 0 let the engine find them.
    void SetCanvas(vcl::TCanvas* canvas, int width, int height);
    void ResetCanvas(vcl::TCanvas* canvas);
    void SetAutoZoom(bool value);
    bool GetAutoZoom() const { return autoZoom_; }
    void SetPageZoomWidth(double value);
    void SetPageZoomHeight(double value);
    double PageZoomWidth() const { return zoomWidth_; }
    double PageZoomHeight() const { return zoomHeight_; }
    void SetPageFrame(int value);
    int PageFrame() const { return pageFrame_; }
    void SetRemarkFont(const vcl::TFont& font);
    vcl::TFont& GetRemarkFont() { return *remarkFont_; }
    void SetDrawRuler(bool value) { drawRuler_ = value; }
    bool DrawRuler() const { return drawRuler_; }
    void SetFirstPageOnlyHeader(bool value) { firstPageOnlyHeader_ = value; }
    bool FirstPageOnlyHeader() const { return firstPageOnlyHeader_; }

    // Values of the canvas prepared last.
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    int ContentWidthPx() const { return contentWidthPx_; }
    int ContentHeightPx() const { return contentHeightPx_; }
    int MarginLeftPx() const { return marginLeftPx_; }
    int MarginTopPx() const { return marginTopPx_; }
    int MarginRightPx() const { return marginRightPx_; }
    int MarginBottomPx() const { return marginBottomPx_; }
    const vcl::TRect& PageFrameRect() const { return pageFrameRect_; }
    const vcl::TRect& InsideRect() const { return insideRect_; }
    // Made again by every SetCanvas: the canvas, the page's content area and the inside margins, for page cells.
    clsCanvasVornPrinter* CanvasAdaptor() const { return canvasAdaptor_.get(); }

    // The style editor shows the style with the text when one is attached.
    virtual void SetStyleEditor(TVornStyle* style, const vornbase::clsString& text);
    // Neither control is owned; one destroyed first is forgotten.
    void SetVornStyleEditor(TVornStyleEditor* editor);
    TVornStyleEditor* GetVornStyleEditor() const;
    // A control the devices move over the cell under the mouse.
    void SetCellCursor(QWidget* cursor) { cellCursor_ = cursor; }
    QWidget* GetCellCursor() const { return cellCursor_; }

    // Pagination and navigation.
    virtual int GetContentWidthDmm() { return 0; }
    virtual bool DrawCustomPage(vcl::TCanvas* canvas, int page);
    virtual void Compute(vcl::TCanvas* canvas);
    virtual int ChangeClickedCell() { return 0; }
    int HorizontalPages() const { return horizontalPages_; }
    int VerticalPages() const { return verticalPages_; }
    int TotalPages() const { return horizontalPages_ * verticalPages_; }
    int Page() const { return page_; }
    void SetPage(int page);
    int ShowPage(int page);
    int ShowFirstPage() { return ShowPage(0); }
    int ShowLastPage() { return ShowPage(TotalPages() - 1); }
    int ShowNextPage() { return ShowPage(page_ + 1); }
    int ShowPreviousPage() { return ShowPage(page_ - 1); }
    void SetFirstPageNumber(int number);
    int GetFirstPageNumber() const { return firstPageNumber_; }
    bool Preview();
    bool IsPrinting() const { return printing_; }
    // The page picture the component shows.
    const QImage& PagePicture() const { return picture_; }

    // Styles.
    int NeedStyle(const vornbase::clsString& name, int frame);
    int NeedStyle(const vornbase::clsString& name, const vornbase::clsString& fontName, int fontSize, int frame,
                  vcl::TFontStyles fontStyles, vcl::TColor fontColor, int penWidthDmm, vcl::TColor penColor,
                  vcl::TColor brushColor, vcl::TBrushStyle brushStyle, int extraFrame);
    int NeedStyleSimilarTo(const vornbase::clsString& name, const vornbase::clsString& model);
    void NeedStyles(const std::vector<vornbase::clsString>& names);
    int CreateStyle(const vornbase::clsString& name, int frame, int extraFrame);
    int CreateStyle(const vornbase::clsString& name, const vornbase::clsString& fontName, int fontSize, int frame,
                    vcl::TFontStyles fontStyles, vcl::TColor fontColor, int penWidthDmm, vcl::TColor penColor,
                    vcl::TColor brushColor, vcl::TBrushStyle brushStyle, int extraFrame);
    int CreateStyle(vornbase::clsXML* element);
    int GetStyle(const vornbase::clsString& name) const;
    TVornStyle* GetStyleP(int index) const;
    TVornStyle* GetStyleP(const vornbase::clsString& name) const;
    int GetStylesCount() const { return static_cast<int>(styles_.size()); }
    void RemoveStyle(const vornbase::clsString& name);
    void ClearStyles();
    TVornStyle* SetDefault(TVornStyle* style);
    void SetDefaultStyles();
    // Styles SetDefault copies from; the registry owns them.
    std::vector<std::unique_ptr<TVornStyle>> DefaultStyles;

    // Variables: stored single-line, 0xA7 for a line feed and "|" for a tab.
    bool SetVarStr(const vornbase::clsString& name, const vornbase::clsString& value);
    bool SetVarInt(const vornbase::clsString& name, int value);
    vornbase::clsString GetVarStr(const vornbase::clsString& name) const;
    int GetVarInt(const vornbase::clsString& name, int defaultValue) const;
    bool GetVarBool(const vornbase::clsString& name, bool defaultValue) const;
    double GetVarDouble(const vornbase::clsString& name, double defaultValue) const;
    // A Currency of four decimals: the amount times 10000.
    long long GetVarCurr(const vornbase::clsString& name, long long defaultValue) const;
    vcl::TRect GetVarRect(const vornbase::clsString& name, const vcl::TRect& origin) const;
    bool VarExists(const vornbase::clsString& name) const;
    bool NeedVar(const vornbase::clsString& name, const vornbase::clsString& defaultValue);
    int NeedVarInt(const vornbase::clsString& name, int defaultValue);
    bool NeedVarBool(const vornbase::clsString& name, bool defaultValue);
    vornbase::clsString NeedVarStr(const vornbase::clsString& name, const vornbase::clsString& defaultValue);
    bool RemoveVar(const vornbase::clsString& name);
    bool RenameVar(const vornbase::clsString& oldName, const vornbase::clsString& newName);
    void ClearParameters();
    int VariablesCount() const { return static_cast<int>(variables_.size()); }
    // Names and values in their order.
    const std::vector<std::pair<vornbase::clsString, vornbase::clsString>>& Variables() const { return variables_; }
    // The description of a variable that reports register for the parameters editor; cleared with the variables.
    void SetVarNote(const vornbase::clsString& name, const vornbase::clsString& note);
    vornbase::clsString GetVarNote(const vornbase::clsString& name) const;
    std::vector<vornbase::clsString> MemoLines;

    // Drawing and output.
    bool DrawPage(vcl::TCanvas* canvas, int page, int width, int height);
    void DecoratePage(vcl::TCanvas* canvas);
    // Exactly one of printer, pdf and canvas. Pages are 1-based, last -1 for the end. Returns the page index at
    // which the run ended, 0 when refused or the range is invalid, INT_MIN with nothing to print or a run under way.
    int PrintPages(const vornbase::clsString& title, QPrinter* printer, TVornPdfOutput* pdf, vcl::TCanvas* canvas,
                   int first, int last, int copies, int recordsPerFile, bool keepOpen, bool splitByRecord,
                   const PrintPageCallback& callback, void* data);
    int PrintAll(const vornbase::clsString& title, QPrinter* printer, int copies, bool keepOpen, int first, int last,
                 const PrintPageCallback& callback, void* data);
    int PrintAll(TVornPdfOutput* pdf, int recordsPerFile, bool keepOpen, bool splitByRecord,
                 const PrintPageCallback& callback, void* data);
    bool BeginDoc(TVornPdfOutput* pdf, int pageNumber);
    // Writes one page (1-based) as SVG, A4 at 96 dpi, into base name + page + ".svg".
    bool SaveEmf(int page, const vornbase::clsString& baseName, const vornbase::clsString& description);
    void ClearPageRecords();
    void SetPageRotate(int page);
    std::vector<int> PageRotations;
    std::vector<int> PageRecords;
    // Record id and the PDF file that received its pages, in the order of the run.
    std::vector<std::pair<int, vornbase::clsString>> RecordFiles;
    // Why the last run failed, empty when it did not.
    const QString& LastError() const { return lastError_; }

    // Module configuration and backgrounds.
    bool ExportConfiguration(vornbase::clsXML* node, const vornbase::clsString& moduleName);
    bool LoadConfiguration(vornbase::clsXML* node, const vornbase::clsString& moduleName);
    vcl::TBitmap* GetBackground(const vornbase::clsString& fileName);
    vcl::TBitmap* GetBackground(int index);
    int GetBackgroundCount() const { return static_cast<int>(backgrounds_.size()); }
    void SetBackImage(vcl::TPicture* image);
    vcl::TPicture* GetBackImage() const { return backImage_; }
    void SetBackImageShow(bool value);
    bool GetBackImageShow() const { return backImageShow_; }
    void SetBackImageOnly(bool value);
    bool GetBackImageOnly() const { return backImageOnly_; }

    // Mouse.
    int GetMousePreviousX() const { return mousePreviousX_; }
    int GetMousePreviousY() const { return mousePreviousY_; }

    // Events.
    std::function<void(TVornPrinter*, bool&)> OnPrint;
    std::function<void(TVornPrinter*, int page, bool& print, bool& stop, bool& abort)> OnPrintPage;
    std::function<void(TVornPrinter*, int page)> OnSelectPage;
    std::function<void(TVornPrinter*, int first, int last, bool aborted)> OnAfterPrint;
    std::function<void(TVornPrinter*, vcl::TCanvas*, int width, int height, int& vertical, int& horizontal)>
        OnExternalCompute;
    std::function<void(TVornPrinter*, vcl::TCanvas*, int page)> OnExternalDraw;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Shows the attached style editor over the cell cursor, or where it stands.
    virtual void DblClick();

    void ComputeMargins();
    // Draws the current page on the component's own picture.
    void DrawOwnPage();

    int horizontalPages_ = 1;
    int verticalPages_ = 1;
    int page_ = 0;
    int firstPageNumber_ = 1;
    bool needsCompute_ = true;
    bool printing_ = false;
    bool computingForPrint_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;

private:
    void SetStyleAt(const vornbase::clsString& name, std::unique_ptr<TVornStyle> style, int& index);
    int FindVar(const vornbase::clsString& name) const;

    bool autoZoom_ = false;
    double zoomWidth_ = 1.0;
    double zoomHeight_ = 1.0;
    int pageFrame_ = 0;
    bool drawRuler_ = false;
    bool firstPageOnlyHeader_ = false;
    std::unique_ptr<vcl::TFont> remarkFont_;

    int dpiX_ = 96;
    int dpiY_ = 96;
    int contentWidthPx_ = 0;
    int contentHeightPx_ = 0;
    int marginLeftPx_ = 0;
    int marginTopPx_ = 0;
    int marginRightPx_ = 0;
    int marginBottomPx_ = 0;
    vcl::TRect pageFrameRect_;
    vcl::TRect insideRect_;
    std::unique_ptr<clsCanvasVornPrinter> canvasAdaptor_;

    std::vector<std::unique_ptr<TVornStyle>> styles_;
    std::vector<std::pair<vornbase::clsString, vornbase::clsString>> variables_;
    std::map<std::string, vornbase::clsString> variableNotes_;

    int printDpi_ = 600;
    int printPageWidthDmm_ = 0;
    int printPageHeightDmm_ = 0;
    int printPageWidthPx_ = 0;
    int printPageHeightPx_ = 0;
    vornbase::clsString pdfBaseName_;
    QString lastError_;

    std::map<std::string, std::unique_ptr<vcl::TBitmap>> backgroundIndex_;
    std::vector<vcl::TBitmap*> backgrounds_;
    vcl::TPicture* backImage_ = nullptr;
    bool backImageShow_ = true;
    bool backImageOnly_ = false;

    int mousePreviousX_ = 0;
    int mousePreviousY_ = 0;
    QImage picture_;
    TVornStyleEditor* styleEditor_ = nullptr;
    QPointer<QWidget> styleEditorAlive_;
    QPointer<QWidget> cellCursor_;
};

} // namespace condavero
