/*
 * Runs whole print jobs on a TestDevice and checks what they leave behind: drawn pages, PDF and
 * SVG files, return values and events. The device is previewed first, then PrintPages, PrintAll or
 * SaveEmf sends its pages to a canvas, a TVornPdfOutput, a QPrinter or a file. Results are read
 * back from a temporary folder of the test's own through PdfInfo, PdfText and directory listings.
 * Page numbers in ranges, texts and file names start at 1, while the Drawn list and OnPrintPage
 * count from 0. The last two tests cover the printer set-up dialog and the export of rich text.
 */
#include "PrintTestDevice.h"

#include "screen/print/PrintOutput.h"
#include "screen/print/PrinterUtils.h"

#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <climits>

using condavero::TVornPdfOutput;
using condavero::TVornPrinter;
using vornbase::clsString;

namespace {

// The list is sorted by name because the tests compare it whole with a fixed list.
QStringList PdfFiles(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Takes the rest of the line after the six characters of "Pages:". Without that label the result
// is -1, so output that could not be read is not mistaken for a document of 0 pages.
int PageCount(const QString& file)
{
    const QString info = PdfInfo(file);
    const int at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

} // namespace

// A completed run returns the number of its last page, not a count: pages 3 to 5 give 5, and an
// end of -1 means the last page, 7. A range that starts at 0 or ends past page 7 is refused with 0
// and is not shortened to fit.
TEST(VornPrinterOutput, PageRangesOnACanvas)
{
    TestDevice device(7);
    device.Preview();
    QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
    vcl::TCanvas canvas(&image);
    // The preview has drawn already, so the list is emptied to let the run's own pages come first.
    device.Drawn.clear();
    EXPECT_EQ(device.PrintPages("t", nullptr, nullptr, &canvas, 3, 5, 1, 0, false, false, {}, nullptr), 5);
    std::vector<int> drawnForRun(device.Drawn.begin(), device.Drawn.begin() + 3);
    EXPECT_EQ(drawnForRun, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(device.PrintPages("t", nullptr, nullptr, &canvas, 1, -1, 1, 0, false, false, {}, nullptr), 7);
    device.Drawn.clear();
    EXPECT_EQ(device.PrintPages("t", nullptr, nullptr, &canvas, 0, 3, 1, 0, false, false, {}, nullptr), 0);
    EXPECT_EQ(device.PrintPages("t", nullptr, nullptr, &canvas, 2, 9, 1, 0, false, false, {}, nullptr), 0);
    // Only the preview redraws after the refused runs.
    EXPECT_EQ(device.Drawn, (std::vector<int>{0, 0}));
}

// The handler starts another job from inside a running one. The inner call must return INT_MIN,
// which differs from the 0 of a refused range, and create no file, while the outer job still
// prints both pages.
TEST(VornPrinterOutput, ASecondRunDuringAPrintRunIsTurnedAway)
{
    QTemporaryDir dir;
    TestDevice device(2);
    device.Preview();
    int nested = 0;
    device.OnPrintPage = [&](TVornPrinter* sender, int, bool&, bool&, bool&) {
        TVornPdfOutput other;
        other.FileName = dir.filePath(QStringLiteral("altro.pdf"));
        nested = sender->PrintAll(&other, 0, false, false, {}, nullptr);
    };
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("stampa.pdf"));
    EXPECT_EQ(device.PrintAll(&pdf, 0, false, false, {}, nullptr), 2);
    EXPECT_EQ(nested, INT_MIN);
    EXPECT_EQ(PdfFiles(dir), QStringList{QStringLiteral("stampa.pdf")});
}

TEST(VornPrinterOutput, PdfPagesAreA4AndReadBackInOrder)
{
    QTemporaryDir dir;
    TestDevice device(3);
    device.Preview();
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("riparto.pdf"));
    ASSERT_EQ(device.PrintAll(&pdf, 0, false, false, {}, nullptr), 3);
    const QString info = PdfInfo(pdf.FileName);
    // A4 is about 595.28 by 841.89 points, and either the decimal or the rounded form is accepted.
    EXPECT_TRUE(info.contains(QStringLiteral("595.2")) || info.contains(QStringLiteral("595 x 842")))
        << info.toStdString();
    EXPECT_EQ(PageCount(pdf.FileName), 3);
    const QString text = PdfText(pdf.FileName);
    const int one = text.indexOf(QStringLiteral("Pagina 1 città €"));
    const int two = text.indexOf(QStringLiteral("Pagina 2 città €"));
    const int three = text.indexOf(QStringLiteral("Pagina 3 città €"));
    EXPECT_GE(one, 0) << text.toStdString();
    // A text that is not found has index -1, so these comparisons fail for a missing page as well
    // as for a wrong order.
    EXPECT_GT(two, one);
    EXPECT_GT(three, two);
}

// The six pages belong to records 5, 5, 8, 8, 8 and 9, and a file is never cut inside a record.
// With 0 records per file each record gets its own file: pages 1-2, 3-5 and 6. With 2, records 5
// and 8 share pages 1-5 and record 9 is left with page 6.
TEST(VornPrinterOutput, SplitByRecord)
{
    QTemporaryDir dir;
    TestDevice device(6);
    device.Preview();
    const auto run = [&](int recordsPerFile) {
        device.PageRecords.clear();
        // The records are supplied by the event during the run; the list is cleared beforehand so
        // that none remain from the previous one.
        device.OnPrint = [](TVornPrinter* sender, bool&) { sender->PageRecords = {5, 5, 8, 8, 8, 9}; };
        TVornPdfOutput pdf;
        pdf.FileName = dir.filePath(QStringLiteral("lettera.pdf"));
        return device.PrintAll(&pdf, recordsPerFile, false, true, {}, nullptr);
    };
    ASSERT_EQ(run(0), 6);
    // Here the first file keeps the plain name and later ones add the number of their first page.
    // In the run with 2 records per file, the first one is numbered too.
    EXPECT_EQ(PdfFiles(dir), (QStringList{QStringLiteral("lettera.pdf"), QStringLiteral("lettera_pag_3.pdf"),
                                          QStringLiteral("lettera_pag_6.pdf")}));
    EXPECT_EQ(PageCount(dir.filePath(QStringLiteral("lettera.pdf"))), 2);
    EXPECT_EQ(PageCount(dir.filePath(QStringLiteral("lettera_pag_3.pdf"))), 3);
    EXPECT_EQ(PageCount(dir.filePath(QStringLiteral("lettera_pag_6.pdf"))), 1);
    ASSERT_EQ(device.RecordFiles.size(), 3u);
    EXPECT_EQ(device.RecordFiles[0].first, 5);
    EXPECT_EQ(device.RecordFiles[1].first, 8);
    EXPECT_EQ(device.RecordFiles[2].first, 9);
    EXPECT_TRUE(QString::fromLatin1(device.RecordFiles[1].second.Text()).endsWith(QStringLiteral("lettera_pag_3.pdf")));

    // Both runs write to the same folder, so files of the first would show up in the second
    // listing.
    for (const QString& file : PdfFiles(dir)) {
        QFile::remove(dir.filePath(file));
    }
    ASSERT_EQ(run(2), 6);
    EXPECT_EQ(PdfFiles(dir), (QStringList{QStringLiteral("lettera_pag_1.pdf"), QStringLiteral("lettera_pag_6.pdf")}));
    EXPECT_EQ(PageCount(dir.filePath(QStringLiteral("lettera_pag_1.pdf"))), 5);
    // There is still one entry per record, not per file: record 8 now points to the file that
    // starts at page 1.
    ASSERT_EQ(device.RecordFiles.size(), 3u);
    EXPECT_TRUE(QString::fromLatin1(device.RecordFiles[1].second.Text()).endsWith(QStringLiteral("lettera_pag_1.pdf")));
}

// Stopping through the callback keeps the pages already printed. It returns false on reaching page
// 4, so the result is 3 and the file holds three pages, although OnAfterPrint reports the job as
// aborted.
TEST(VornPrinterOutput, ACallbackStopEndsTheJobAndReportsAborted)
{
    QTemporaryDir dir;
    TestDevice device(6);
    device.Preview();
    bool aborted = false;
    device.OnAfterPrint = [&aborted](TVornPrinter*, int, int, bool value) { aborted = value; };
    std::vector<clsString> messages;
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("fermata.pdf"));
    const auto callback = [&messages](const clsString& message, int page, int, void*, const condavero::clsPrintRecord&) {
        messages.push_back(message);
        return page < 4;
    };
    EXPECT_EQ(device.PrintAll(&pdf, 0, false, false, callback, nullptr), 3);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(PageCount(pdf.FileName), 3);
    ASSERT_FALSE(messages.empty());
    // The message gives page, total and the file name without its folder.
    EXPECT_STREQ(messages[0].Text(), "1/6 -> fermata.pdf");
}

// The abort flag of OnPrintPage, unlike a stop from the callback, discards the whole file, even
// though two pages come before the one that sets it at index 2.
TEST(VornPrinterOutput, AnAbortedPdfRunLeavesNoFile)
{
    QTemporaryDir dir;
    TestDevice device(4);
    device.Preview();
    bool aborted = false;
    device.OnAfterPrint = [&aborted](TVornPrinter*, int, int, bool value) { aborted = value; };
    device.OnPrintPage = [](TVornPrinter*, int page, bool&, bool&, bool& abort) { abort = page == 2; };
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("annullata.pdf"));
    device.PrintAll(&pdf, 0, false, false, {}, nullptr);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(PdfFiles(dir).isEmpty());
    // This listing has no name filter, so a partly written file under another extension would be
    // noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(VornPrinterOutput, PageFlagsStartWithStopFalse)
{
    QTemporaryDir dir;
    TestDevice device(3);
    device.Preview();
    std::vector<int> asked;
    // The handler never touches the last two flags. If either began as true, the run would end
    // early and index 2 would not be asked for. Refusing index 1 does not lower the returned page
    // number.
    device.OnPrintPage = [&asked](TVornPrinter*, int page, bool& print, bool&, bool&) {
        asked.push_back(page);
        print = page != 1;
    };
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("salto.pdf"));
    EXPECT_EQ(device.PrintAll(&pdf, 0, false, false, {}, nullptr), 3);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

TEST(VornPrinterOutput, AnUnwritableFolderReturnsZeroAndLeavesNothing)
{
    // A plain file where the folder should be: no user, root included, can write below it.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("archivio"));
    {
        // The inner scope closes the file, so it is on disk before the run tries to use it as a
        // folder.
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TestDevice device(2);
    device.Preview();
    bool aborted = false;
    device.OnAfterPrint = [&aborted](TVornPrinter*, int, int, bool value) { aborted = value; };
    TVornPdfOutput pdf;
    pdf.FileName = notAFolder + QStringLiteral("/x.pdf");
    QString shown;
    // The error message appears in a modal dialog during the run, so the answer must be set up
    // before PrintAll.
    support::Answer([&shown](vcl::TModalCall& call) {
        shown = call.Text;
        return vcl::IDOK;
    });
    EXPECT_EQ(device.PrintAll(&pdf, 0, false, false, {}, nullptr), 0);
    EXPECT_TRUE(device.LastError().contains(QStringLiteral("x.pdf")));
    EXPECT_EQ(shown, device.LastError());
    EXPECT_TRUE(aborted);
    // A failed start must also clear the printing state, or later runs would be turned away as
    // nested ones.
    EXPECT_FALSE(device.IsPrinting());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("archivio")});
}

TEST(VornPrinterOutput, PrinterRunsCarryCopiesAndDropAnInvalidRange)
{
    QTemporaryDir dir;
    TestDevice device(3);
    device.Preview();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("stampante.pdf")));
    // The two copies are passed on as a printer setting: the PDF still has three pages, not six.
    EXPECT_EQ(device.PrintAll("Riparto", &printer, 2, false, 1, -1, {}, nullptr), 3);
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_EQ(PageCount(printer.outputFileName()), 3);
    EXPECT_TRUE(PdfText(printer.outputFileName()).contains(QStringLiteral("Pagina 3")));

    QPrinter invalid(QPrinter::HighResolution);
    invalid.setOutputFormat(QPrinter::PdfFormat);
    invalid.setOutputFileName(dir.filePath(QStringLiteral("invalida.pdf")));
    // Page 8 does not exist in a job of three, so the run is refused before any output file
    // appears.
    EXPECT_EQ(device.PrintAll("Riparto", &invalid, 1, false, 2, 8, {}, nullptr), 0);
    EXPECT_FALSE(QFile::exists(invalid.outputFileName()));
}

// The file name is the base followed by the page number and .svg, so page 2 of base pag becomes
// pag2.svg. A page that does not exist returns false and writes nothing.
TEST(VornPrinterOutput, SaveEmfWritesOneSvgPage)
{
    QTemporaryDir dir;
    TestDevice device(3);
    device.Preview();
    const clsString base(dir.filePath(QStringLiteral("pag")).toUtf8().constData());
    ASSERT_TRUE(device.SaveEmf(2, base, "Riparto"));
    QFile file(dir.filePath(QStringLiteral("pag2.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("210mm") || svg.contains("width=\"210")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("Pagina 2"));
    EXPECT_FALSE(device.SaveEmf(9, base, "Riparto"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pag9.svg"))));
}

// A page that cannot take its name leaves what holds the name as it was and no file of its own.
TEST(VornPrinterOutput, SaveEmfThatCannotTakeItsNameLeavesNothingBehind)
{
    QTemporaryDir dir;
    TestDevice device(3);
    device.Preview();
    // A folder that is not empty takes the target name, so the page cannot replace it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pag2.svg")));
    QFile inside(dir.filePath(QStringLiteral("pag2.svg/resta.txt")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("resta");
    inside.close();
    const clsString base(dir.filePath(QStringLiteral("pag")).toUtf8().constData());
    EXPECT_FALSE(device.SaveEmf(2, base, "Riparto"));
    // Hidden entries are listed as well, so that a leftover temporary file cannot go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pag2.svg")});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("pag2.svg/resta.txt"))));
}

TEST(PrinterUtils, PrinterSetupGoesThroughTheDialogSeam)
{
    // No dialog counts as accepted. This call comes before an answer is set up.
    EXPECT_TRUE(condavero::ExecutePrinterSetup(nullptr));
    QPrinter printer;
    QPageSetupDialog dialog(&printer);
    QString kind;
    support::Answer([&kind](vcl::TModalCall& call) {
        kind = call.Kind;
        return vcl::IDOK;
    });
    EXPECT_TRUE(condavero::ExecutePrinterSetup(&dialog));
    EXPECT_EQ(kind, QStringLiteral("PrintDialog"));
    support::AnswerWith(0);
    EXPECT_FALSE(condavero::ExecutePrinterSetup(&dialog));
}

TEST(PrinterUtils, RichTextIntoPdfAt600Dpi)
{
    QTemporaryDir dir;
    QTextDocument document;
    QString html;
    // 150 paragraphs are enough to fill at least three pages, and finding number 149 in the text
    // shows that the end was not cut off.
    for (int i = 0; i < 150; ++i) {
        html += QStringLiteral("<p>Paragrafo %1 dell'assemblea condominiale, con l'importo di € 1.234,56.</p>").arg(i);
    }
    document.setHtml(html);
    const QString file = dir.filePath(QStringLiteral("verbale.pdf"));
    ASSERT_TRUE(condavero::ExportRichViewToPdf(&document, 210, 297, file));
    // MulDiv rounds to the nearest whole number: 2100 * 600 / 254 is 4960.63 and gives 4961, where
    // plain integer division would give 4960.
    EXPECT_EQ(vcl::MulDiv(2100, 600, 254), 4961);
    EXPECT_EQ(vcl::MulDiv(2970, 600, 254), 7016);
    EXPECT_GE(PageCount(file), 3);
    const QString info = PdfInfo(file);
    EXPECT_TRUE(info.contains(QStringLiteral("595.2")) || info.contains(QStringLiteral("595 x 842")))
        << info.toStdString();
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Paragrafo 149")));
}
