/*
 * Runs the page set-up dialog as a modal call and prints a rich-text document to PDF by paging a
 * copy of it and drawing each page through TVornPdfOutput.
 */
#include "screen/print/PrinterUtils.h"

#include "screen/print/PrintOutput.h"

#include "engine/ports/Modal.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/Graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace condavero {

bool ExecutePrinterSetup(QPageSetupDialog* dialog)
{
    if (dialog == nullptr) {
        return true;
    }
    vcl::TModalCall call;
    call.Kind = QStringLiteral("PrintDialog");
    call.Caption = dialog->windowTitle();
    call.Window = dialog;
    // The same value as QDialog::Rejected, so a cancelled call returns false.
    call.Cancel = 0;
    const auto show = [dialog] { return vcl::EseguiInCima(*dialog); };
    const int result = vcl::Modal(call, show);
    return result == QDialog::Accepted;
}

bool ExportRichViewToPdf(QTextDocument* document, double pageWidthMm, double pageHeightMm, const QString& fileName)
{
    if (document == nullptr) {
        return false;
    }
    // Tenths of a millimetre over 254 per inch, times 600: 210 mm becomes 2100 and then about 4961
    // pixels. A size that comes to zero or less is refused before any file is opened.
    const int width = vcl::MulDiv(static_cast<int>(pageWidthMm * 10), 600, 254);
    const int height = vcl::MulDiv(static_cast<int>(pageHeightMm * 10), 600, 254);
    if (width <= 0 || height <= 0) {
        return false;
    }
    TVornPdfOutput pdf;
    pdf.FileName = fileName;
    if (!pdf.BeginDoc()) {
        return false;
    }
    // The copy takes the new paint device and page size, so the caller's document keeps its own
    // layout.
    std::unique_ptr<QTextDocument> layout(document->clone());
    layout->documentLayout()->setPaintDevice(nullptr);
    // Laid out at the screen's 96 dpi, as the document is edited, and scaled to the PDF's 600.
    const double scale = 600.0 / 96.0;
    const QSizeF pageSize(width / scale, height / scale);
    layout->setPageSize(pageSize);
    const int pages = std::max(1, layout->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (!pdf.StartPage(width, height, 600, 600)) {
            pdf.Abort();
            return false;
        }
        QPainter* painter = pdf.Painter();
        painter->save();
        painter->scale(scale, scale);
        // The painter is already scaled by 6.25, so this shift is in layout units: with pages
        // 1122.56 high, page index 2 moves up by 2245.12 and its top lands at the page's origin.
        painter->translate(0, -page * pageSize.height());
        layout->drawContents(painter, QRectF(QPointF(0, page * pageSize.height()), pageSize));
        painter->restore();
        pdf.EndPage();
    }
    return pdf.EndDoc();
}

} // namespace condavero
