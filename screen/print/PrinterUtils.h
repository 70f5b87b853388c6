#pragma once

// The printer set-up dialog and the export of a rich-text document into a PDF file.

#include <QString>

class QPageSetupDialog;
class QTextDocument;

namespace condavero {

// Runs the dialog through the application's modal seam; true without a dialog.
bool ExecutePrinterSetup(QPageSetupDialog* dialog);
// Writes the document page by page into a PDF at 600 dpi, pages of the document's page size in millimetres
// (truncated to tenths); false, and no file, when it cannot be written.
bool ExportRichViewToPdf(QTextDocument* document, double pageWidthMm, double pageHeightMm, const QString& fileName);

} // namespace condavero
