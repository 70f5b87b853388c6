/*
 * Prints the same cells through the word engine and through the document built on it, and compares
 * the texts read back from the two PDFs. The second half checks ownership: named objects and
 * pictures handed to a document are destroyed with it. A small object class that adds to a counter
 * makes that destruction visible.
 */
#include "PrintTestDevice.h"

#include "screen/print/PageCells.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/VornDocument.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using condavero::TVornDocument;
using condavero::TVornWord;
using vornbase::clsString;

namespace {

// The same cells, two of them on a second page, on an A4 page with margins of 5 mm; the PDF's text.
QString Stampa(TVornWord& documento, const QString& file)
{
    documento.PageWidthDmm = 2100;
    documento.PageHeightDmm = 2970;
    documento.PageLeftMargin = documento.PageRightMargin = documento.PageTopMargin = documento.PageBottomMargin = 50;
    const int stile = documento.NeedStyle(clsString("default"), 0x154);
    // Each entry holds the text, the page counted from zero and the top edge. The one at 2700 is
    // added with kind 0 in place of ccBody, and its placeholders are filled in when printing.
    const std::tuple<const char*, int, int> celle[] = {
        {"Intestazione del documento", 0, 100}, {"Riga centrale", 0, 900}, {"Seconda pagina", 1, 100},
        {"Pagina #PAGE# di #MAXPAGE#", 0, 2700}};
    for (const auto& [testo, pagina, y] : celle)
        documento.AddCell(clsString(testo), stile, vcl::Rect(100, y, 1500, y + 80), pagina,
                          pagina == 0 && y == 2700 ? 0 : condavero::ccBody, 0, clsString(), 1, 0, 0, 0, 0);
    condavero::TVornPdfOutput pdf;
    pdf.FileName = file;
    documento.PrintAll(&pdf, 0, false, false, {}, nullptr);
    return PdfText(file);
}

TEST(VornDocument, LaysOutAndDrawsAsThePageDocument)
{
    QTemporaryDir cartella;
    TVornWord parole;
    TVornDocument documento;
    const QString atteso = Stampa(parole, cartella.path() + QStringLiteral("/parole.pdf"));
    // Two PDFs without text would compare equal, so the reference has to contain the text of the
    // second page first.
    EXPECT_TRUE(atteso.contains(QStringLiteral("Seconda pagina"))) << atteso.toStdString();
    EXPECT_EQ(Stampa(documento, cartella.path() + QStringLiteral("/documento.pdf")), atteso);
    EXPECT_EQ(documento.TotalPages(), parole.TotalPages());
    EXPECT_EQ(documento.Document.Kind, 0);
    // Cells added through AddCell don't appear among the document's own objects.
    EXPECT_EQ(documento.Document.Objects.Count(), 0);
}

// A document object that counts its own destruction.
class Oggetto : public vorndocument::clsDocObject {
public:
    // The counter belongs to the test and is held by reference, so it can still be read after the
    // object is gone.
    explicit Oggetto(int& distrutti) : clsDocObject(3, vcl::Rect(1, 2, 3, 4)), Distrutti(distrutti) {}
    ~Oggetto() override { ++Distrutti; }
    bool Componi() override { return false; }
    bool Disegna() override { return false; }
    int& Distrutti;
};

TEST(VornDocument, ADocumentOwnsItsNamedObjectsAndPictures)
{
    int distrutti = 0;
    {
        TVornDocument documento;
        vorndocument::clsDocument& contenuto = documento.Document;
        // A document without any objects composes and draws with success.
        EXPECT_TRUE(contenuto.Componi());
        EXPECT_TRUE(contenuto.Disegna());
        const clsString nome("logo");
        auto* figura = new QPicture();
        QPainter pittore(figura);
        pittore.drawRect(0, 0, 40, 20);
        // The recording is closed before the picture is handed over, since the painter still
        // refers to it.
        pittore.end();
        contenuto.Pictures.Add(&nome, figura);
        // The same name is used a second time on purpose: both pictures are kept, so the count is
        // 2.
        contenuto.Pictures.Add(&nome, new QPicture());
        const clsString oggetto("firma");
        contenuto.Objects.Add(&oggetto, new Oggetto(distrutti));
        EXPECT_EQ(contenuto.Pictures.Count(), 2);
        EXPECT_EQ(contenuto.Objects.Count(), 1);
    }
    // The block above has ended and destroyed the document. A count of 0 would be a leak and 2 a
    // double deletion.
    EXPECT_EQ(distrutti, 1) << "the object went with its document; the pictures are checked by the sanitizer";
}

}  // namespace
