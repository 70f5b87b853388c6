#pragma once

// The two print destinations a run can write to: a PDF document (written under a temporary name and put in
// place when it ends) and the system printer. Each hands out a canvas for the page being drawn.

#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;
class QPrinter;
class QSaveFile;

namespace vcl {
class TCanvas;
}

namespace condavero {

class TVornPdfOutput {
public:
    TVornPdfOutput();
    ~TVornPdfOutput();
    TVornPdfOutput(const TVornPdfOutput&) = delete;
    TVornPdfOutput& operator=(const TVornPdfOutput&) = delete;

    QString FileName;
    // Begins a document under FileName; false (and LastError) when the file cannot be created.
    bool BeginDoc();
    // The first call after BeginDoc sizes the first page, later calls start a new page of that size.
    bool StartPage(int widthPx, int heightPx, int dpiX, int dpiY);
    void EndPage() {}
    // Puts the finished document in place; false when it cannot be written.
    bool EndDoc();
    // Drops the document: no file is left.
    void Abort();
    bool Active() const { return writer_ != nullptr; }
    // The canvas of the current page; none outside a document.
    vcl::TCanvas* Canvas() const { return canvas_.get(); }
    QPainter* Painter() const { return painter_.get(); }
    int CanvasDpi() const;
    const QString& LastError() const { return lastError_; }

private:
    void Close();

    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<vcl::TCanvas> canvas_;
    bool pageStarted_ = false;
    QString lastError_;
};

class TVornPrinterOutput {
public:
    explicit TVornPrinterOutput(QPrinter* printer);
    ~TVornPrinterOutput();
    TVornPrinterOutput(const TVornPrinterOutput&) = delete;
    TVornPrinterOutput& operator=(const TVornPrinterOutput&) = delete;

    QPrinter* Printer() const { return printer_; }
    bool BeginDoc(const QString& title, bool landscape, int copies);
    bool NewPage();
    bool EndDoc();
    void Abort();
    vcl::TCanvas* Canvas() const { return canvas_.get(); }

private:
    QPrinter* printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<vcl::TCanvas> canvas_;
};

} // namespace condavero
