/*
 * Builds small page documents, prints them to PDF and reads the result back with the pdftotext
 * program, so that page numbers, page filters and copies are judged by what lands on paper. Two
 * tests do without the PDF: one paints on an image, the other lays the document out with Preview()
 * and sends it mouse clicks. Cells are added with pages counted from 0, while the PDF reader
 * counts from 1, so a cell added to page 2 is looked for on page 3.
 */
#include "PrintTestDevice.h"

#include "screen/print/PageCells.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/VornWord.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

using condavero::clsCell;
using condavero::TVornWord;
using vornbase::clsString;

namespace {

// An A4 page document with margins of 5 mm and one plain style.
class Documento : public TVornWord {
public:
    Documento()
    {
        PageWidthDmm = 2100;
        PageHeightDmm = 2970;
        PageLeftMargin = PageRightMargin = PageTopMargin = PageBottomMargin = 50;
        // NeedStyle returns the number under which the style is found, and AddCell takes that
        // number, so it is fetched before any cell is added.
        Stile = NeedStyle(clsString("default"), 0);
    }
    // Places a text 10 mm from the left, 140 mm wide and 8 mm high, at height y in tenths of a
    // millimetre. With copia 0 the cell belongs to every copy, otherwise to the copy of that
    // number.
    clsCell* Testo(const char* testo, int pagina, int opzioni = condavero::ccBody, int copia = 0, int y = 100)
    {
        return AddCell(clsString(testo), Stile, vcl::Rect(100, y, 1500, y + 80), pagina, opzioni, 0, clsString(), 1,
                       0, 0, copia, 0);
    }
    QString Pdf(const QString& cartella)
    {
        // The output object ends with this call, so callers get just the path and open the file
        // afterwards.
        condavero::TVornPdfOutput pdf;
        pdf.FileName = cartella + QStringLiteral("/documento.pdf");
        PrintAll(&pdf, 0, false, false, {}, nullptr);
        return pdf.FileName;
    }
    // This initialiser runs before the constructor's body, so the number stored there is not reset
    // to 0.
    int Stile = 0;
};

QString Pagina(const QString& file, int pagina, bool riquadri = false)
{
    QProcess process;
    // First and last page are the same, so the text of other pages cannot make a check pass. The
    // final "-" sends the result to standard output.
    QStringList argomenti{QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina)};
    if (riquadri)
        argomenti << QStringLiteral("-bbox");
    argomenti << file << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), argomenti);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The tops (in points) of every occurrence of the word in the page's boxes.
std::vector<double> Alture(const QString& riquadri, const QString& parola)
{
    std::vector<double> alture;
    // The word must fill the whole box, from ">" to "<", so a longer word that merely contains it
    // is not counted. The group captures the number of yMin.
    const QRegularExpression voce(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(parola));
    for (auto it = voce.globalMatch(riquadri); it.hasNext();)
        alture.push_back(it.next().captured(1).toDouble());
    return alture;
}

TEST(VornWord, PageHeaderNumbersEveryPage)
{
    QTemporaryDir cartella;
    Documento documento;
    // The rectangle has no width of its own and the cell is added to page 0, yet it must span the
    // content and appear on later pages: both come from its options.
    documento.AddCell(clsString("Pagina #PAGE# di #MAXPAGE# (#n#)"), documento.Stile, vcl::Rect(0, 0, 0, 160), 0,
                      0x9290, 0, clsString(), 1, 0, 0, 0, 0);
    for (int pagina = 0; pagina < 5; ++pagina)
        documento.Testo("corpo", pagina);
    const QString file = documento.Pdf(cartella.path());
    EXPECT_EQ(documento.TotalPages(), 5);
    EXPECT_TRUE(Pagina(file, 3).contains(QStringLiteral("Pagina 3 di 5 (3/5)"))) << Pagina(file, 3).toStdString();
    EXPECT_TRUE(Pagina(file, 1).contains(QStringLiteral("Pagina 1 di 5 (1/5)")));
    // Anchored across the content width at the top of the content area.
    const clsCell* testata = documento.Cells.front().get();
    EXPECT_EQ(testata->PixelRect.Left, documento.PageFrameRect().Left);
    EXPECT_EQ(testata->PixelRect.Right, documento.PageFrameRect().Right);
    EXPECT_EQ(testata->PixelRect.Top, documento.PageFrameRect().Top);
}

TEST(VornWord, PagesWithoutCellsShowOnlyTheCellsOfEveryPage)
{
    QTemporaryDir cartella;
    Documento documento;
    // Page 3 is the highest one used, which makes four pages and leaves the second without any
    // cell of its own.
    documento.Testo("ogni", 0, condavero::ccAllPages, 0, 500);
    documento.Testo("zero", 0);
    documento.Testo("tre", 3);
    // Added to page 0, but the option decides: it has to appear on the fourth page and not on the
    // second.
    documento.Testo("ultima", 0, condavero::ccLastPage, 0, 900);
    documento.Testo("prima", 0, condavero::ccFirstPage, 0, 1200);
    const QString file = documento.Pdf(cartella.path());
    ASSERT_EQ(documento.TotalPages(), 4);
    const QString seconda = Pagina(file, 2);
    EXPECT_TRUE(seconda.contains(QStringLiteral("ogni")));
    for (const char* assente : {"zero", "tre", "ultima", "prima"})
        EXPECT_FALSE(seconda.contains(QLatin1String(assente))) << assente;
    const QString quarta = Pagina(file, 4);
    EXPECT_TRUE(quarta.contains(QStringLiteral("tre")));
    EXPECT_TRUE(quarta.contains(QStringLiteral("ultima")));
    const QString prima = Pagina(file, 1);
    EXPECT_EQ(prima.count(QStringLiteral("zero")), 1) << "page 0 draws each of its cells once";
    EXPECT_TRUE(prima.contains(QStringLiteral("prima")));
}

TEST(VornWord, EachCopyIsDrawnLowerWithItsOwnCells)
{
    QTemporaryDir cartella;
    Documento documento;
    // The value counts the extra copies, so 1 means two passes. The second is shifted down by
    // 148.5 mm, half an A4 sheet, which is about 420.9 points.
    documento.SetVarInt(clsString("copie"), 1);
    documento.SetVarInt(clsString("copia_x"), 0);
    documento.SetVarInt(clsString("copia_y"), 1485);
    documento.Testo("sempre", 0, condavero::ccBody, 0, 100);
    // Both texts have the same y, so the distance between them in the PDF is the shift of the
    // second pass alone.
    documento.Testo("uno", 0, condavero::ccBody, 1, 300);
    documento.Testo("due", 0, condavero::ccBody, 2, 300);
    const QString riquadri = Pagina(documento.Pdf(cartella.path()), 1, true);
    const std::vector<double> sempre = Alture(riquadri, QStringLiteral("sempre"));
    ASSERT_EQ(sempre.size(), 2u) << riquadri.toStdString();
    EXPECT_NEAR(sempre[1] - sempre[0], 148.5 / 25.4 * 72, 1.0);
    const std::vector<double> uno = Alture(riquadri, QStringLiteral("uno"));
    const std::vector<double> due = Alture(riquadri, QStringLiteral("due"));
    ASSERT_EQ(uno.size(), 1u);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_NEAR(due[0] - uno[0], 148.5 / 25.4 * 72, 1.0);
    EXPECT_LT(uno[0], sempre[1]) << "copy 1 is in the first pass";
}

TEST(VornWord, AnEmptyDocumentHasOnePageAndPaintsNothing)
{
    Documento documento;
    QImage immagine(800, 1100, QImage::Format_ARGB32);
    // Red marks what was never painted: it must survive drawing the empty document, even though
    // DrawCustomPage returns true.
    immagine.fill(Qt::red);
    vcl::TCanvas canvas(&immagine);
    documento.SetCanvas(&canvas, 0, 0);
    documento.Compute(&canvas);
    EXPECT_EQ(documento.TotalPages(), 1);
    EXPECT_TRUE(documento.DrawCustomPage(&canvas, 0));
    canvas.Release();
    EXPECT_EQ(immagine.pixelColor(400, 500), QColor(Qt::red));

    documento.Testo("uno", 0);
    documento.SetCanvas(&canvas, 0, 0);
    documento.Compute(&canvas);
    documento.DrawCustomPage(&canvas, 0);
    // The canvas is released before the image is read, and it was set anew before this second
    // round.
    canvas.Release();
    EXPECT_EQ(immagine.pixelColor(400, 500), QColor(Qt::white)) << "a page with cells gets its white content area";
}

TEST(VornWord, ABodyChainFlowsOnToTheNextPageAndClicksFindItsCells)
{
    Documento documento;
    clsCell* area = documento.AddCell(clsString(), documento.Stile, vcl::Rect(0, 300, 0, 2000), 0, 0x284, 0,
                                      clsString(), 1, 0, 0, 0, 0);
    // The rows lie within the area, so a click there must find the row and not the frame around
    // it.
    area->Clickable = false;
    clsCell* precedente = nullptr;
    std::vector<clsCell*> righe;
    // Forty rows of 60 need 2400, more than the 1700 between the area's top and bottom, so the
    // chain has to break over pages.
    for (int i = 0; i < 40; ++i) {
        // The previous cell is passed by reference: null starts the chain, and each call moves it
        // on to the new row, which is why it ends at the last one.
        clsCell* riga = documento.LinkBodyCell(clsString("riga"), area, precedente, nullptr, nullptr,
                                               documento.Stile, 0, 0);
        riga->Rect = vcl::Rect(100, 0, 1000, 60);
        righe.push_back(riga);
    }
    EXPECT_EQ(precedente, righe.back());
    documento.Preview();
    ASSERT_GE(documento.TotalPages(), 2);
    // CurrentPage counts from 0, so this is the first row that flowed onto the second page.
    const auto primaSeconda = std::find_if(righe.begin(), righe.end(), [](clsCell* c) { return c->CurrentPage == 1; });
    ASSERT_NE(primaSeconda, righe.end());
    EXPECT_EQ((*primaSeconda)->PixelRect.Top, area->PixelRect.Top) << "the chain starts again at the area's top";

    std::vector<clsCell*> cliccate;
    documento.OnClickCell = [&cliccate](TVornWord*, clsCell* cella) { cliccate.push_back(cella); };
    // With grey mode on, the first click greys the cell and the second clears it, and both reach
    // the handler.
    documento.GrayMode = true;
    documento.SetPage(0);
    const vcl::TRect& r = righe.front()->PixelRect;
    documento.MouseDown(r.Left + 2, r.Top + 2);
    documento.MouseDown(r.Left + 2, r.Top + 2);
    ASSERT_EQ(cliccate.size(), 2u);
    EXPECT_EQ(cliccate[0], righe.front());
    EXPECT_FALSE(righe.front()->Gray) << "a second click removes the grey";
    documento.MouseDown(5, 5);
    EXPECT_EQ(cliccate.size(), 2u) << "nothing under the point";
    EXPECT_FALSE(documento.RemoveCell(nullptr, true));
    EXPECT_TRUE(documento.RemoveCell(righe.back(), true));
    // The area and forty rows make 41 cells; one was removed, and the null call took none.
    EXPECT_EQ(documento.Cells.size(), 40u);
}

} // namespace
