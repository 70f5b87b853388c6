/*
 * Puts a QPainter on a PDF writer or a printer and hands out a canvas built on that painter. For a
 * PDF, BeginDoc opens the file, StartPage sizes and begins each page, and EndDoc commits the file
 * or Abort drops it. Canvas, painter, writer and file each rest on the next one, so they are
 * released in that order. For a printer, BeginDoc already starts the first page and NewPage serves
 * the later ones.
 */
#include "screen/print/PrintOutput.h"

#include "screen/platform/vcl/TCanvas.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace condavero {

namespace {

// Pixels over dpi give inches, times 25.4 millimetres: 4961 x 7016 at 600 dpi is about 210 x 297
// mm. A dpi of zero or less counts as 600.
QPageSize PageSizeOf(int widthPx, int heightPx, int dpiX, int dpiY)
{
    const double width = widthPx * 25.4 / (dpiX > 0 ? dpiX : 600);
    const double height = heightPx * 25.4 / (dpiY > 0 ? dpiY : 600);
    return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

// Defined here because the header only forward-declares the types its unique_ptr members hold.
TVornPdfOutput::TVornPdfOutput() = default;

TVornPdfOutput::~TVornPdfOutput()
{
    Abort();
}

bool TVornPdfOutput::BeginDoc()
{
    Abort();
    lastError_.clear();
    file_ = std::make_unique<QSaveFile>(FileName);
    if (FileName.isEmpty() || !file_->open(QIODevice::WriteOnly)) {
        lastError_ = QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(FileName);
        file_.reset();
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(600);
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setCreator(QStringLiteral("Condavero"));
    pageStarted_ = false;
    return true;
}

bool TVornPdfOutput::StartPage(int widthPx, int heightPx, int dpiX, int dpiY)
{
    if (!writer_) {
        return false;
    }
    // Set before the painter begins or newPage runs, since the writer applies a page size to the
    // page started next.
    writer_->setPageSize(PageSizeOf(widthPx, heightPx, dpiX, dpiY));
    if (!pageStarted_) {
        // The resolution is fixed by the first page; later pages only change the size.
        writer_->setResolution(dpiX > 0 ? dpiX : 600);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            lastError_ = QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(FileName);
            painter_.reset();
            return false;
        }
        canvas_ = std::make_unique<vcl::TCanvas>(painter_.get());
        pageStarted_ = true;
        return true;
    }
    painter_->resetTransform();
    return writer_->newPage();
}

int TVornPdfOutput::CanvasDpi() const
{
    return writer_ ? writer_->resolution() : 300;
}

void TVornPdfOutput::Close()
{
    canvas_.reset();
    if (painter_) {
        // Ending the painter completes the PDF, so it must come before the writer goes and before
        // EndDoc commits the file.
        painter_->end();
        painter_.reset();
    }
    writer_.reset();
}

bool TVornPdfOutput::EndDoc()
{
    if (!file_) {
        return false;
    }
    if (!pageStarted_) {
        // A document without pages still is a document of one blank page.
        StartPage(4961, 7016, 600, 600);
    }
    Close();
    // Until this commit a file already standing under FileName is untouched.
    const bool written = file_->commit();
    if (!written) {
        lastError_ = QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(FileName);
    }
    file_.reset();
    return written;
}

void TVornPdfOutput::Abort()
{
    Close();
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    pageStarted_ = false;
}

TVornPrinterOutput::TVornPrinterOutput(QPrinter* printer) : printer_(printer) {}

TVornPrinterOutput::~TVornPrinterOutput()
{
    canvas_.reset();
    if (painter_ && painter_->isActive()) {
        painter_->end();
    }
}

bool TVornPrinterOutput::BeginDoc(const QString& title, bool landscape, int copies)
{
    if (printer_ == nullptr) {
        return false;
    }
    // Orientation, name and copies must be set before the painter begins, while the printer is
    // still idle.
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer_->setDocName(title);
    printer_->setCopyCount(copies > 0 ? copies : 1);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_)) {
        painter_.reset();
        return false;
    }
    canvas_ = std::make_unique<vcl::TCanvas>(painter_.get());
    return true;
}

bool TVornPrinterOutput::NewPage()
{
    if (!painter_) {
        return false;
    }
    painter_->resetTransform();
    return printer_->newPage();
}

bool TVornPrinterOutput::EndDoc()
{
    canvas_.reset();
    if (!painter_) {
        return false;
    }
    const bool ended = painter_->end();
    painter_.reset();
    return ended;
}

void TVornPrinterOutput::Abort()
{
    if (painter_) {
        printer_->abort();
    }
    // Empty when the job goes to a real printer; otherwise the file is removed once EndDoc has
    // ended the painter writing to it.
    const QString file = printer_ != nullptr ? printer_->outputFileName() : QString();
    EndDoc();
    if (!file.isEmpty()) {
        QFile::remove(file);
    }
}

} // namespace condavero
