/*
 * Runs a print job on a printer, into one or more PDF files, or onto a canvas given by the caller.
 * PrintPages is the one path for all three: it opens the target, lays the pages out again for it,
 * draws the chosen range, closes or drops the job and returns to the preview. The PrintAll
 * overloads and SaveEmf only choose the target and the range. Callers count pages from 1, while
 * the loop and the per-page lists PageRecords and PageRotations count from 0. The printing flag
 * keeps a second job from starting inside a printer or PDF run.
 */
#include "screen/print/VornPrinter.h"

#include "screen/print/PrintOutput.h"
#include "screen/print/PrintText.h"

#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/TCanvas.h"

#include "engine/VornBase/FileSicuro.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>

#include <cmath>

namespace condavero {

using vornbase::clsString;

// Needs pdfBaseName_ and the page size in tenths of a millimetre, both set beforehand by
// PrintPages. With the base name report, page 3 opens report_pag_3.pdf and page 0 opens
// report.pdf.
bool TVornPrinter::BeginDoc(TVornPdfOutput* pdf, int pageNumber)
{
    if (pdf == nullptr) {
        return false;
    }
    clsString name = pdfBaseName_;
    if (pageNumber > 0) {
        name = name + "_pag_" + pageNumber;
    }
    name = name + ".pdf";
    pdf->FileName = ToQString(name);
    const bool begun = pdf->BeginDoc();
    printDpi_ = begun ? pdf->CanvasDpi() : 300;
    // The resolution is known only once the document has begun, so the pixel size is worked out
    // again here. An inch is 254 tenths of a millimetre: a width of 2100 at 300 dpi gives 2480
    // pixels.
    printPageWidthPx_ = vcl::MulDiv(printPageWidthDmm_, printDpi_, 254);
    printPageHeightPx_ = vcl::MulDiv(printPageHeightDmm_, printDpi_, 254);
    return begun;
}

void TVornPrinter::ClearPageRecords()
{
    PageRecords.clear();
    RecordFiles.clear();
}

// The page counts from 0. The list grows with zeros as needed: marking page 3 in an empty list
// leaves 0, 0, 0, 1. Negative pages are ignored.
void TVornPrinter::SetPageRotate(int page)
{
    if (page < 0) {
        return;
    }
    if (static_cast<int>(PageRotations.size()) <= page) {
        PageRotations.resize(static_cast<std::size_t>(page) + 1, 0);
    }
    PageRotations[static_cast<std::size_t>(page)] = 1;
}

// Expects one of printer, pdf and canvas; a printer wins over a PDF, and a PDF over a canvas. The
// range is 1-based and inclusive, with -1 as last for the final page. Returns INT_MIN if there are
// no pages or a job is running, and 0 on refusal, error or a bad range. Otherwise it returns the
// 0-based index where the loop ended: last after a full run, or 4 when page 5 was stopped.
int TVornPrinter::PrintPages(const clsString& title, QPrinter* printer, TVornPdfOutput* pdf, vcl::TCanvas* canvas,
                             int first, int last, int copies, int recordsPerFile, bool keepOpen, bool splitByRecord,
                             const PrintPageCallback& callback, void* data)
{
    if (TotalPages() == 0 || printing_) {
        return INT_MIN;
    }
    ClearPageRecords();
    lastError_.clear();
    // A run on the caller's canvas leaves the flag down. During a printer or PDF job, a print
    // started from one of the handlers is turned away with INT_MIN.
    printing_ = canvas == nullptr;
    needsCompute_ = true;
    bool print = true;
    bool stop = false;
    bool abort = false;
    bool stoppedByCallback = false;
    // A first value for the sizes below; for a PDF, BeginDoc replaces it with the resolution of
    // the document.
    printDpi_ = 600;
    printPageWidthDmm_ = GetRealPageWidth();
    printPageHeightDmm_ = GetRealPageHeight();
    printPageWidthPx_ = vcl::MulDiv(printPageWidthDmm_, printDpi_, 254);
    printPageHeightPx_ = vcl::MulDiv(printPageHeightDmm_, printDpi_, 254);
    pdfBaseName_.Clear();
    if (pdf != nullptr) {
        const clsString fileName = FromQString(pdf->FileName);
        int dot = -1;
        // Cuts the name at its last dot, so that BeginDoc can put the page number before the
        // extension: out/report.pdf becomes out/report. Without a dot the whole name is the base.
        for (int i = fileName.Length() - 1; i >= 0; --i) {
            if (fileName.Text()[i] == '.') {
                dot = i;
                break;
            }
        }
        pdfBaseName_.AssignBytes(fileName.Text(), dot >= 0 ? dot : fileName.Length());
    }
    int result = 0;
    bool refused = false;
    bool jobFailed = false;
    std::unique_ptr<TVornPrinterOutput> job;
    vcl::TCanvas* drawCanvas = nullptr;
    bool go = true;
    if (OnPrint) {
        OnPrint(this, go);
    }
    // A refusal from OnPrint skips the drawing, the closing of the job and OnAfterPrint, but still
    // lowers the flags and calls Preview.
    if (!go) {
        refused = true;
    } else {
        if (printer != nullptr) {
            job = std::make_unique<TVornPrinterOutput>(printer);
            if (job->BeginDoc(ToQString(title), PageOrientation != 0, copies)) {
                drawCanvas = job->Canvas();
            } else {
                jobFailed = true;
                lastError_ = QStringLiteral("Impossibile avviare la stampa");
            }
        } else if (pdf != nullptr) {
            // When files are to be split by count, the first one is numbered too. StartPage must
            // follow BeginDoc, which sets the pixel size and resolution passed here, and it gives
            // the canvas that Compute needs.
            if (BeginDoc(pdf, recordsPerFile > 0 ? 1 : 0) &&
                pdf->StartPage(printPageWidthPx_, printPageHeightPx_, printDpi_, printDpi_)) {
                drawCanvas = pdf->Canvas();
            } else {
                jobFailed = true;
                lastError_ = pdf->LastError();
                pdf->Abort();
            }
        } else {
            drawCanvas = canvas;
        }
    }
    const bool pdfRun = pdf != nullptr && drawCanvas != nullptr;
    if (drawCanvas != nullptr) {
        SetCanvas(drawCanvas, pdfRun ? printPageWidthPx_ : 0, pdfRun ? printPageHeightPx_ : 0);
        computingForPrint_ = true;
        Compute(drawCanvas);
        computingForPrint_ = false;
        needsCompute_ = false;
        // Resolved only after Compute, because laying out for the output canvas may change the
        // number of pages.
        if (last == -1) {
            last = TotalPages();
        }
        if (first < 1 || TotalPages() < last || last < first) {
            // An invalid range prints nothing: the job is dropped, not ended.
            abort = true;
            result = 0;
        } else {
            int r = first - 1;
            // prev holds the last record met, with -1 for none yet; j counts the records put in
            // the current PDF file.
            int prev = -1;
            int j = 0;
            // The progress label is painted a few times a second and on the last page, not for every page.
            QElapsedTimer sinceCaption;
            for (; r < last; ++r) {
                if (!CaptionLabel.isNull()) {
                    CaptionLabel->setText(QStringLiteral("%1/%2").arg(r + 1).arg(last));
                    // The timer is invalid until its first start, so the first page reached is
                    // painted at once.
                    if (!sinceCaption.isValid() || sinceCaption.elapsed() >= 100 || r + 1 == last) {
                        CaptionLabel->repaint();
                        sinceCaption.start();
                    }
                }
                clsString message = DecimalText(r + 1) + "/" + last;
                if (pdf != nullptr) {
                    message = message + " -> " + FromQString(QFileInfo(pdf->FileName).fileName());
                }
                if (callback) {
                    clsPrintRecord record;
                    // The record of this page is looked up further down. The callback therefore
                    // sees the record of the pages before it, and the file still open even if this
                    // page is about to start a new one.
                    record.RecordId = prev;
                    record.FileName = pdf != nullptr ? FromQString(pdf->FileName) : clsString();
                    // Stopping here does not abort: the pages already drawn are kept and the job
                    // is closed as usual, but OnAfterPrint is told that it was cut short.
                    if (!callback(message, r + 1, last, data, record)) {
                        stoppedByCallback = true;
                        break;
                    }
                }
                if (OnPrintPage) {
                    // stop keeps what has been drawn, abort drops the job, and print set to false
                    // skips the page. print lives outside the loop, so a false lasts until the
                    // handler sets it back.
                    OnPrintPage(this, r, print, stop, abort);
                    if (stop || abort) {
                        break;
                    }
                    if (!print) {
                        continue;
                    }
                }
                // 0 means no record, also for pages beyond the list; such a page goes on in the
                // current file.
                const int e = r < static_cast<int>(PageRecords.size()) ? PageRecords[static_cast<std::size_t>(r)] : 0;
                if (e != 0 && e != prev) {
                    ++j;
                    if (pdf != nullptr && (splitByRecord || recordsPerFile != 0)) {
                        // With two records per file, the third record gives j = 3, closes the file
                        // and opens one numbered with its page. With splitByRecord and a count of
                        // 0, each change of record splits. The test on prev keeps the first record
                        // in the file already open.
                        if (prev > 0 && j > recordsPerFile) {
                            if (!pdf->EndDoc()) {
                                lastError_ = pdf->LastError();
                                abort = true;
                                break;
                            }
                            if (!BeginDoc(pdf, r + 1)) {
                                lastError_ = pdf->LastError();
                                abort = true;
                                break;
                            }
                            j = 1;
                        }
                        // Comes after a possible split, so the record is paired with the file that
                        // really receives it.
                        RecordFiles.emplace_back(e, FromQString(pdf->FileName));
                    }
                    prev = e;
                }
                // The first page was opened together with the job, so only later pages need a new
                // one. A PDF split by count also enters here on its first page, but starts a page
                // only if it has no canvas.
                if (r > first - 1 || (pdf != nullptr && recordsPerFile > 0)) {
                    if (job) {
                        job->NewPage();
                    }
                    if (pdf != nullptr && (r != first - 1 || !pdf->Canvas())) {
                        if (!pdf->StartPage(printPageWidthPx_, printPageHeightPx_, printDpi_, printDpi_)) {
                            lastError_ = pdf->LastError();
                            abort = true;
                            break;
                        }
                    }
                    // The canvas is fetched and set up again for the new page, as a split may have
                    // opened another document with another resolution.
                    if (pdf != nullptr) {
                        drawCanvas = pdf->Canvas();
                        SetCanvas(drawCanvas, printPageWidthPx_, printPageHeightPx_);
                    }
                }
                QPainter* painter = drawCanvas->Painter();
                if (painter != nullptr) {
                    if (r < static_cast<int>(PageRotations.size()) && PageRotations[static_cast<std::size_t>(r)] != 0) {
                        // A quarter turn clockwise: point (x, y) lands on (width - y, x), so at a
                        // width of 2480 the point (100, 50) goes to (2430, 100). Adding the width
                        // brings the page back from negative x. Other pages reset the transform,
                        // or they would inherit the turn from a shared painter.
                        painter->setWorldTransform(QTransform(0, 1, -1, 0, printPageWidthPx_, 0));
                    } else {
                        painter->resetTransform();
                    }
                }
                const bool drawn =
                    DrawPage(drawCanvas, r, pdfRun ? printPageWidthPx_ : 0, pdfRun ? printPageHeightPx_ : 0);
                if (!drawn) {
                    break;
                }
            }
            result = r;
        }
        ResetCanvas(drawCanvas);
    }
    if (!refused) {
        if (jobFailed) {
            abort = true;
        }
        if (abort) {
            if (job) {
                job->Abort();
            }
            if (pdf != nullptr) {
                pdf->Abort();
            }
        } else if (!keepOpen) {
            if (job) {
                job->EndDoc();
            }
            // A PDF may fail only while being closed; that counts as an abort, so OnAfterPrint
            // hears of it and the caller gets 0.
            if (pdf != nullptr && !pdf->EndDoc()) {
                lastError_ = pdf->LastError();
                abort = true;
            }
        }
        if (OnAfterPrint) {
            // Called while printing_ is still set, so a handler cannot start the next printer or
            // PDF job from here.
            OnAfterPrint(this, first, last, abort || stoppedByCallback);
        }
    }
    computingForPrint_ = false;
    printing_ = false;
    Preview();
    // An error gives 0 even when some pages were already drawn.
    if (!lastError_.isEmpty()) {
        vcl::ShowMessage(lastError_);
        return 0;
    }
    return result;
}

// Passing 0 records per file and no split prints the range as one job.
int TVornPrinter::PrintAll(const clsString& title, QPrinter* printer, int copies, bool keepOpen, int first,
                           int last, const PrintPageCallback& callback, void* data)
{
    return PrintPages(title, printer, nullptr, nullptr, first, last, copies, 0, keepOpen, false, callback, data);
}

// Takes the whole document, with the range from 1 to -1.
int TVornPrinter::PrintAll(TVornPdfOutput* pdf, int recordsPerFile, bool keepOpen, bool splitByRecord,
                           const PrintPageCallback& callback, void* data)
{
    return PrintPages(clsString(), nullptr, pdf, nullptr, 1, -1, 1, recordsPerFile, keepOpen, splitByRecord,
                      callback, data);
}

// Writes one page as SVG, named by the base name with the page number straight after it: sheet and
// page 2 give sheet2.svg. The drawing area is fixed at 210 x 297 mm at 96 dpi, about 794 x 1123
// pixels.
bool TVornPrinter::SaveEmf(int page, const clsString& baseName, const clsString& description)
{
    const QString fileName = ToQString(baseName + page) + QStringLiteral(".svg");
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    bool saved = false;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(QSize(vcl::MulDiv(96, 2100, 254), vcl::MulDiv(96, 2970, 254)));
        generator.setViewBox(QRect(0, 0, vcl::MulDiv(96, 2100, 254), vcl::MulDiv(96, 2970, 254)));
        generator.setResolution(96);
        generator.setTitle(ToQString(baseName));
        generator.setDescription(QStringLiteral("Condavero - ") + ToQString(description));
        vcl::TCanvas canvas(&generator);
        const clsString title = FromQString(QFileInfo(ToQString(baseName)).fileName());
        const int result =
            PrintPages(title, nullptr, nullptr, &canvas, page, page, 1, 0, false, false, PrintPageCallback(), nullptr);
        // A complete run over this single page returns its own number; a stop or a failed drawing
        // returns one less, so nothing is written.
        saved = result == page;
        // The canvas and then the generator end with this block, before the buffer is read:
        // QSvgGenerator finishes the document only when painting on it ends.
        canvas.Release();
    }
    // An old page of that name stays whole unless the new one is written whole.
    return saved && vornbase::ScriviFileSicuro(QFile::encodeName(fileName).toStdString(),
                                               std::string_view(svg.data().constData(), std::size_t(svg.size())));
}

} // namespace condavero
