/*
 * Drives the RTF reader and writer over Qt documents, then the database memo that shows and stores
 * such text. The RtfTest cases build a document in code or hand LeggiRtf literal RTF; a text that
 * is read is checked by its content and formats, and in several tests written again with
 * ScriviRtf, whose second output must equal the first. A refused text must give false and a
 * reason, and leave the document as it was. RichEditTest puts a table of notes, a query and a data
 * source under a TDBRichEdit and follows edits from the memo to the stored row, on two databases.
 */
#include "DbFixture.h"

#include "screen/platform/rtf/DBRichEdit.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <string>

namespace {

// Encodes a picture of one plain colour in memory. PNG data holds NUL bytes; they survive because
// toStdString copies by the array's length, not up to the first zero.
std::string Png(int larghezza, int altezza)
{
    QImage immagine(larghezza, altezza, QImage::Format_RGB32);
    immagine.fill(QColor(10, 120, 200));
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, "PNG");
    return dati.toStdString();
}

// The PNG with the width and height its header declares changed, its check sum made again: nothing else in it
// says so until its pixels are decoded.
std::string PngDichiarata(std::string png, std::uint32_t larghezza, std::uint32_t altezza)
{
    // Writes a number as four bytes, highest first, as PNG wants it: 8000 is 0x1F40 and becomes 00
    // 00 1F 40. It changes png, which was passed by value, so the caller's picture stays as it
    // was.
    const auto scrivi = [&png](std::size_t posizione, std::uint32_t valore) {
        for (int i = 0; i < 4; ++i)
            png[posizione + static_cast<std::size_t>(i)] = static_cast<char>((valore >> (24 - 8 * i)) & 0xFF);
    };
    // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the width lies at 16
    // and the height at 20.
    scrivi(16, larghezza);
    scrivi(20, altezza);
    // CRC-32 of the header chunk's type and data (bytes 12 to 28).
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        // Without the cast a byte of 0x80 or more could be widened as a negative number and flip
        // the upper 24 bits of crc too.
        crc ^= static_cast<unsigned char>(png[i]);
        // One step for each bit: if the lowest bit is 1, 0u - 1u is all ones and the polynomial is
        // mixed in; if it is 0, the mask is 0 and crc is just shifted.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The sum follows the 17 bytes it covers, 12 + 17 = 29. With the old sum left in place the
    // header could be refused as corrupt, and the declared size would not be what is tested.
    scrivi(29, crc ^ 0xFFFFFFFFu);
    return png;
}

// A document with a bold word, "è" and "€" on a centred first line and coloured italic text on the second.
void Esempio(QTextDocument& documento)
{
    QTextCursor c(&documento);
    QTextBlockFormat centrato;
    centrato.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centrato);
    QTextCharFormat grassetto;
    grassetto.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Spesa "), QTextCharFormat());
    c.insertText(QStringLiteral("è"), grassetto);
    c.insertText(QStringLiteral(" di 10 €"), QTextCharFormat());
    // An explicit empty format, since a block inserted without one takes over the format of the
    // block before and would be centred as well.
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat rosso;
    rosso.setFontItalic(true);
    rosso.setFontUnderline(true);
    rosso.setForeground(QColor(200, 0, 0));
    rosso.setFontFamilies({QStringLiteral("Liberation Serif")});
    rosso.setFontPointSize(14);
    c.insertText(QStringLiteral("nota {a} \\ Ω"), rosso);
}

TEST(RtfTest, BoldAccentsAndEuroRoundTripByteExact)
{
    QTextDocument documento;
    Esempio(documento);
    const std::string prima = rtf::ScriviRtf(documento);
    EXPECT_NE(prima.find("{\\f0\\b \\'e8}"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\'80"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\u937?"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\{a\\} \\\\"), std::string::npos) << prima;

    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(prima, letto, &errore)) << errore;
    EXPECT_EQ(letto.toPlainText(), QStringLiteral("Spesa è di 10 €\nnota {a} \\ Ω"));
    // Writing what was read must give the same bytes, so a format lost or added by the reader
    // shows up here even if no check below names it.
    EXPECT_EQ(rtf::ScriviRtf(letto), prima);

    const QTextBlock primo = letto.begin();
    EXPECT_EQ(primo.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first line falls into three fragments by format: "Spesa ", "è" and " di 10 €". One step
    // forward reaches the bold one.
    auto pezzo = primo.begin();
    ++pezzo;
    EXPECT_EQ(pezzo.fragment().text(), QStringLiteral("è"));
    EXPECT_EQ(pezzo.fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextCharFormat secondo = primo.next().begin().fragment().charFormat();
    EXPECT_TRUE(secondo.fontItalic());
    EXPECT_TRUE(secondo.fontUnderline());
    EXPECT_EQ(secondo.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(secondo.fontPointSize(), 14);
    EXPECT_EQ(secondo.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
}

TEST(RtfTest, ReadsWhatOtherWritersProduce)
{
    // Table entries without groups, \plain, \uN with its replacement byte, \pard, an ignorable destination, a
    // picture skipped, \bin inside it.
    const std::string testo =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;}"
        "{\\colortbl;\\red0\\green0\\blue255;}{\\*\\generator Scrittore;}"
        "\\pard\\qr\\f1\\fs20 Caf\\'e9 \\b grassetto\\b0  \\u8364\\'80 fine\\par\r\n"
        "\\pard\\plain{\\pict\\bin3 {{{}\\cf1 blu\\line riga}";
    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(testo, letto, &errore)) << errore;
    EXPECT_EQ(letto.toPlainText(), QString::fromUtf8("Café grassetto € fine\nblu\nriga"));
    EXPECT_EQ(letto.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextCharFormat caf = letto.begin().begin().fragment().charFormat();
    EXPECT_EQ(caf.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_EQ(caf.fontPointSize(), 10);
    EXPECT_EQ(letto.begin().next().begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
    // The plain-text path must agree with the full reader on the same input, and text that is not
    // RTF comes back unchanged.
    EXPECT_EQ(rtf::TestoSemplice(testo), "Café grassetto € fine\nblu\nriga");
    EXPECT_EQ(rtf::TestoSemplice("solo testo"), "solo testo");
}

TEST(RtfTest, DamagedTextIsRefusedAndTheDocumentKept)
{
    // Far deeper than the 999 inner groups the reader takes, so it has to stop by counting levels.
    const std::string profondo = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}";
    // Each motivo is a piece of the expected message, so a text refused for another reason fails
    // too. "closed before opened" has two braces of each kind: comparing totals would pass it, and
    // it is the order that must be noticed. In "binary past the end" 999 bytes are announced and
    // five are left.
    const struct {
        const char* nome;
        std::string testo;
        const char* motivo;
    } casi[] = {
        {"brace missing", "{\\rtf1 {\\b testo}", "parentesi graffe non bilanciate"},
        {"brace too many", "{\\rtf1 testo}}", "testo oltre la fine"},
        {"closed before opened", "{\\rtf1 a}}{", "testo oltre la fine"},
        {"deep nesting", profondo, "troppi gruppi annidati"},
        {"binary past the end", "{\\rtf1 {\\pict\\bin999 abc}}", "dati binari oltre la fine"},
        {"negative binary", "{\\rtf1 \\bin-5 abc}", "dati binari oltre la fine"},
        {"broken hex", "{\\rtf1 caf\\'g9}", "codice esadecimale"},
        {"not rtf", "testo semplice", "non è in formato RTF"},
        {"cut after backslash", "{\\rtf1 a\\", "interrotto"},
    };
    for (const auto& caso : casi) {
        QTextDocument documento;
        // The old text is the witness: a reader that filled the document while still parsing would
        // have lost it by the time the error came.
        documento.setPlainText(QStringLiteral("prima"));
        std::string errore;
        EXPECT_FALSE(rtf::LeggiRtf(caso.testo, documento, &errore)) << caso.nome;
        EXPECT_NE(errore.find(caso.motivo), std::string::npos) << caso.nome << ": " << errore;
        EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima")) << caso.nome;
    }
}

// A letter template: page set-up, a PNG logo, "è" and "€", a named 3x3 table with a cell merged across two
// columns, one merged down two rows and borders on some sides only, then a page break.
void Modello(QTextDocument& documento)
{
    // Width, height, then left, right, top and bottom margins, in tenths of a millimetre: an A4
    // sheet. A twip is 1/1440 inch, so 2100 becomes 2100 * 1440 / 254 = 11905.5, written as 11906,
    // and the left margin of 50 becomes 283.
    rtf::ImpostaPagina(documento, {2100, 2970, 50, 60, 70, 80});
    QTextCursor c(&documento);
    ASSERT_TRUE(rtf::InserisciImmagine(c, Png(40, 20)));
    c.insertText(QStringLiteral(" Caro condòmino, è dovuto 10 €"));
    QTextTableFormat formato;
    formato.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                       QTextLength(QTextLength::FixedLength, 150),
                                       QTextLength(QTextLength::FixedLength, 200)});
    QTextTable* tabella = c.insertTable(3, 3, formato);
    rtf::ImpostaNomeTabella(*tabella, QStringLiteral("[VERSAMENTI]"));
    // The arguments are row, column, rows, columns. This one makes (0,0) cover (0,1); the next
    // makes (1,2) cover (2,2).
    tabella->mergeCells(0, 0, 1, 2);
    tabella->mergeCells(1, 2, 2, 1);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            QTextTableCell cella = tabella->cellAt(r, k);
            // For a covered position cellAt gives the merged cell, whose row and column are those
            // of its top left corner. The test skips (0,1) and (2,2), so each of the seven real
            // cells gets its text once.
            if (cella.row() == r && cella.column() == k)
                cella.firstCursorPosition().insertText(QStringLiteral("c%1%2").arg(r).arg(k));
        }
    QTextTableCell solaSinistra = tabella->cellAt(2, 0);
    QTextTableCellFormat bordi;
    // The zeros are set too, so the cell's format states all four sides and differs from one that
    // names the left border alone.
    bordi.setLeftBorder(2);
    bordi.setTopBorder(0);
    bordi.setRightBorder(0);
    bordi.setBottomBorder(0);
    solaSinistra.setFormat(bordi);
    // insertTable left the cursor inside the table. One past the table's last position is the
    // paragraph after it, where "dopo" belongs.
    c.setPosition(tabella->lastPosition() + 1);
    c.insertText(QStringLiteral("dopo"));
    QTextBlockFormat salto;
    salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(salto);
    c.insertText(QStringLiteral("seconda pagina"));
}

// Walks the frames and blocks at the top level of the document; for a block currentFrame is null
// and the cast gives null. Tables nested in another frame are not found. The document owns the
// table returned, which must not outlive it; null means there is none.
QTextTable* PrimaTabella(const QTextDocument& documento)
{
    for (auto it = documento.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* tabella = qobject_cast<QTextTable*>(it.currentFrame()))
            return tabella;
    return nullptr;
}

TEST(RtfTest, TemplateWithTableLogoPageBreakAndPageSetUpSavesAndLoadsEqual)
{
    QTextDocument documento;
    Modello(documento);
    const std::string prima = rtf::ScriviRtf(documento);
    EXPECT_NE(prima.find("{\\*\\cndvtable [VERSAMENTI]}"), std::string::npos) << prima;
    EXPECT_NE(prima.find("\\paperw11906\\paperh16838\\margl283\\margr340\\margt397\\margb454"), std::string::npos);
    // A pixel counts as 15 twips, 1440 / 96, so 40 x 20 pixels give goals of 600 x 300.
    EXPECT_NE(prima.find("{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300"), std::string::npos);
    EXPECT_NE(prima.find("\\pard\\pagebb {\\f0 seconda"), std::string::npos);
    EXPECT_NE(prima.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(prima.find("\\clvmrg"), std::string::npos);

    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(prima, letto, &errore)) << errore;
    EXPECT_EQ(rtf::ScriviRtf(letto), prima);
    EXPECT_EQ(letto.toPlainText(), documento.toPlainText());

    // The page went through whole twips and must still come back exact: 283 twips are 49.9 tenths
    // of a millimetre, rounded to 50.
    EXPECT_EQ(rtf::LeggiPagina(letto), (rtf::Pagina{2100, 2970, 50, 60, 70, 80}));
    const QTextTable* tabella = PrimaTabella(letto);
    ASSERT_NE(tabella, nullptr);
    EXPECT_EQ(rtf::NomeTabella(*tabella), QStringLiteral("[VERSAMENTI]"));
    EXPECT_EQ(tabella->rows(), 3);
    EXPECT_EQ(tabella->columns(), 3);
    // A covered position reports the corner of its merged cell, so column 0 here and row 1 for
    // (2,2) below prove the merges, not just the cell count.
    EXPECT_EQ(tabella->cellAt(0, 1).column(), 0);
    EXPECT_EQ(tabella->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(tabella->cellAt(2, 2).row(), 1);
    EXPECT_EQ(tabella->cellAt(1, 2).rowSpan(), 2);
    const QList<QTextLength> larghezze = tabella->format().columnWidthConstraints();
    ASSERT_EQ(larghezze.size(), 3);
    EXPECT_EQ(larghezze[1].rawValue(), 150);
    const QTextTableCellFormat bordi = tabella->cellAt(2, 0).format().toTableCellFormat();
    EXPECT_EQ(bordi.leftBorder(), 2);
    EXPECT_EQ(bordi.topBorder(), 0);
    EXPECT_EQ(bordi.rightBorder(), 0);
    EXPECT_EQ(tabella->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("c00"));

    const QTextBlock ultimo = letto.lastBlock();
    EXPECT_EQ(ultimo.text(), QStringLiteral("seconda pagina"));
    // The policy is a set of flags, hence the bit test. The paragraph before is checked as well,
    // so that the break doesn't land on "dopo".
    EXPECT_TRUE(ultimo.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_FALSE(ultimo.previous().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

    const QTextFragment logo = letto.begin().begin().fragment();
    ASSERT_TRUE(logo.charFormat().isImageFormat());
    const QTextImageFormat immagine = logo.charFormat().toImageFormat();
    EXPECT_EQ(immagine.width(), 40);
    // The text holds just a format with a name; the pixels are a resource of the document under
    // that name. Both have to be there for the logo to show.
    const QVariant risorsa = letto.resource(QTextDocument::ImageResource, QUrl(immagine.name()));
    EXPECT_EQ(risorsa.value<QImage>().size(), QSize(40, 20));
}

TEST(RtfTest, TablesPicturesAndBreaksOfOtherWritersAreRead)
{
    // Horizontal merging by flags, a JPEG beside a skipped metafile, \page ending a paragraph, a row without
    // \cellx and a name-less table.
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    jpeg.save(&buffer, "JPEG");
    const std::string testo = "{\\rtf1\\ansi prima\\page dopo\\par"
                              "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000"
                              "\\pard\\intbl a\\cell\\cell b\\par c\\cell\\row"
                              "\\pard fine{\\*\\shppict{\\pict\\jpegblip\\picscalex50 " +
                              dati.toHex().toStdString() +
                              "}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par"
                              "\\trowd\\pard\\intbl x\\cell y\\cell\\row}";
    QTextDocument letto;
    std::string errore;
    // The first row has three boundaries, of which \clmgf and \clmrg join the first two, so its
    // three \cell marks give "a", an empty covered cell, and a last cell of two paragraphs. The
    // paragraph "fine" keeps the second \trowd from being taken as another row of the same table.
    // That row has no boundaries, so its columns must come from its cells.
    ASSERT_TRUE(rtf::LeggiRtf(testo, letto, &errore)) << errore;
    EXPECT_EQ(letto.begin().text(), QStringLiteral("prima"));
    EXPECT_TRUE(letto.begin().next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    const QTextTable* prima = PrimaTabella(letto);
    ASSERT_NE(prima, nullptr);
    EXPECT_EQ(prima->columns(), 3);
    EXPECT_EQ(prima->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(prima->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("b"));
    EXPECT_EQ(prima->cellAt(0, 2).lastCursorPosition().block().text(), QStringLiteral("c"));
    int immagini = 0;
    int tabelle = 0;
    for (auto it = letto.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (qobject_cast<QTextTable*>(it.currentFrame()) != nullptr) {
            // At a table the iterator has no current block, so the fragments are looked at for
            // plain paragraphs alone.
            ++tabelle;
            continue;
        }
        for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f)
            if (f.fragment().charFormat().isImageFormat()) {
                ++immagini;
                // \picscalex50 halves the 8 pixels of width. The metafile in the other group must
                // add no picture, or the count below would be 2.
                EXPECT_EQ(f.fragment().charFormat().toImageFormat().width(), 4);
            }
    }
    EXPECT_EQ(immagini, 1);
    EXPECT_EQ(tabelle, 2);
    EXPECT_NE(rtf::ScriviRtf(letto).find("\\jpegblip"), std::string::npos);
}

TEST(RtfTest, ATableOfUnevenRowsTakesColumnsByRowsAndReadsBackAfterASave)
{
    // Every row its own cell boundaries: 300 rows of three cells, 900 boundaries in all.
    constexpr int kRighe = 300;
    std::string testo = "{\\rtf1\\ansi inizio\\par";
    for (int r = 0; r < kRighe; ++r) {
        // Row 0 has its edges at 1000, 2500 and 6000, row 1 at 1007, 2513 and 6001. From row 292
        // the second edge even passes the third, 6296 against 6292. Columns made from the distinct
        // edges would run into the hundreds; taken by their place in the row they stay three.
        testo += "\\trowd\\cellx" + std::to_string(1000 + 7 * r) + "\\cellx" + std::to_string(2500 + 13 * r) +
                 "\\cellx" + std::to_string(6000 + r);
        for (int k = 0; k < 3; ++k)
            testo += "\\pard\\intbl r" + std::to_string(r) + "c" + std::to_string(k) + "\\cell";
        testo += "\\row";
    }
    testo += "\\pard fine\\par}";
    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(testo, letto, &errore)) << errore;
    const QTextTable* tabella = PrimaTabella(letto);
    ASSERT_NE(tabella, nullptr);
    EXPECT_EQ(tabella->rows(), kRighe);
    EXPECT_EQ(tabella->columns(), 3);
    EXPECT_EQ(tabella->cellAt(299, 2).firstCursorPosition().block().text(), QStringLiteral("r299c2"));

    const std::string scritto = rtf::ScriviRtf(letto);
    // 200 bytes a cell for 900 cells, 180000 in all. Writing the edges of the whole table in each
    // row would go well beyond that.
    EXPECT_LT(scritto.size(), 200u * 3 * kRighe) << "the output grows faster than the cells";
    QTextDocument riletto;
    ASSERT_TRUE(rtf::LeggiRtf(scritto, riletto, &errore)) << errore;
    EXPECT_EQ(riletto.toPlainText(), letto.toPlainText());
    EXPECT_EQ(rtf::ScriviRtf(riletto), scritto);
}

TEST(RtfTest, ATableWithANulReadsBackAsItWasWritten)
{
    // The length is given because the text has a NUL at index 30: built from the pointer alone the
    // string would end there, without its last \cell, \row and brace. The \clmrg also has no
    // \clmgf before it to join.
    const std::string testo("{\\rtf\\cellx4\\clmrg\\cellx9\\cell\0\\cell\\row}", 41);
    QTextDocument letto;
    std::string errore;
    ASSERT_TRUE(rtf::LeggiRtf(testo, letto, &errore)) << errore;
    EXPECT_FALSE(letto.toPlainText().contains(QChar(0)));
    const std::string scritto = rtf::ScriviRtf(letto);
    QTextDocument riletto;
    ASSERT_TRUE(rtf::LeggiRtf(scritto, riletto, &errore)) << errore;
    // toPlainText can hide a difference in structure, so the blocks are counted too, and the
    // second writing must match the first byte for byte.
    EXPECT_EQ(riletto.blockCount(), letto.blockCount());
    EXPECT_EQ(riletto.toPlainText(), letto.toPlainText());
    EXPECT_EQ(rtf::ScriviRtf(riletto), scritto);
}

TEST(RtfTest, HostilePicturesAndTablesAreRefusedAndTheDocumentKept)
{
    // A PNG whose header claims 100000 x 100000 pixels.
    std::string bomba = Png(1, 1);
    const auto scrivi = [&](std::size_t posizione, std::uint32_t valore) {
        for (int i = 0; i < 4; ++i)
            bomba[posizione + static_cast<std::size_t>(i)] = static_cast<char>((valore >> (24 - 8 * i)) & 0xFF);
    };
    // Unlike PngDichiarata this leaves the check sum of the 1 x 1 header, and the reason expected
    // is an invalid picture, not one that is too large.
    scrivi(16, 100000);
    scrivi(20, 100000);
    const auto esadecimale = [](const std::string& dati) {
        return QByteArray(dati.data(), static_cast<qsizetype>(dati.size())).toHex().toStdString();
    };
    std::string troncata = esadecimale(Png(30, 30));
    // Half of the hex digits are dropped while the RTF around them stays whole, so the fault lies
    // in the picture and not in the braces.
    troncata.resize(troncata.size() / 2);
    std::string colonne = "{\\rtf1 \\trowd";
    for (int i = 1; i <= 150; ++i)
        colonne += "\\cellx" + std::to_string(i * 100);
    colonne += "\\pard\\intbl a\\cell\\row}";
    const struct {
        const char* nome;
        std::string testo;
        const char* motivo;
    } casi[] = {
        {"huge binary picture", "{\\rtf1 {\\pict\\pngblip\\bin99999999 abc}}", "dati binari oltre la fine"},
        {"picture cut short", "{\\rtf1 {\\pict\\pngblip " + troncata + "}}", "immagine non valida"},
        {"picture bomb", "{\\rtf1 {\\pict\\pngblip " + esadecimale(bomba) + "}}", "immagine non valida"},
        {"not a picture", "{\\rtf1 {\\pict\\jpegblip 0102030405}}", "immagine non valida"},
        {"picture too wide", "{\\rtf1 {\\pict\\pngblip\\picwgoal99999999 00}}", "dimensione dell'immagine"},
        {"too many columns", colonne, "troppe colonne"},
    };
    // In "picture too wide" the data, a single byte 00, is no picture either; the message expected
    // is the one about size, so that check has to come before the decoding.
    for (const auto& caso : casi) {
        QTextDocument documento;
        documento.setPlainText(QStringLiteral("prima"));
        std::string errore;
        EXPECT_FALSE(rtf::LeggiRtf(caso.testo, documento, &errore)) << caso.nome;
        EXPECT_NE(errore.find(caso.motivo), std::string::npos) << caso.nome << ": " << errore;
        EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima")) << caso.nome;
    }
    QTextDocument documento;
    QTextCursor cursore(&documento);
    // The same refusals when a picture is inserted straight through a cursor: false, and nothing
    // put into the document, not even an empty picture.
    EXPECT_FALSE(rtf::InserisciImmagine(cursore, "GIF89a not a png"));
    EXPECT_FALSE(rtf::InserisciImmagine(cursore, bomba));
    EXPECT_TRUE(documento.isEmpty());
}

// Each bound of the reader at its limit and one past it: groups nested, a row's columns, a picture's size and scale.
TEST(RtfTest, EachBoundOfTheReaderTakesItsLimitAndRefusesOnePast)
{
    // The group of the document comes on top of these, so annidati(999) is 1000 levels deep and
    // annidati(1000) is 1001.
    const auto annidati = [](int gruppi) {
        return "{\\rtf1 " + std::string(static_cast<std::size_t>(gruppi), '{') + "x" +
               std::string(static_cast<std::size_t>(gruppi), '}') + "}";
    };
    // Declares many boundaries but fills one cell, so what is counted against the limit is the
    // \cellx words and not the text.
    const auto colonne = [](int quante) {
        std::string testo = "{\\rtf1 \\trowd";
        for (int i = 1; i <= quante; ++i)
            testo += "\\cellx" + std::to_string(i * 100);
        return testo + "\\pard\\intbl a\\cell\\row}";
    };
    const QByteArray png = QByteArray::fromStdString(Png(2, 2)).toHex();
    // The words go between \pngblip and the space that ends the last control word. Without that
    // space the hex digits could be read as part of the word or of its number.
    const auto immagine = [&png](const std::string& parole) {
        return "{\\rtf1 {\\pict\\pngblip" + parole + " " + png.toStdString() + "}}";
    };
    // A picture of one bit a pixel: the decoding of the one at the limit takes 5 MB, not 160.
    QImage bianco(2, 2, QImage::Format_Mono);
    bianco.fill(0);
    QByteArray monocromo;
    QBuffer scritto(&monocromo);
    scritto.open(QIODevice::WriteOnly);
    bianco.save(&scritto, "PNG");
    // The check sum is remade for the declared size, so the header is sound and the pixel count
    // decides: 8000 x 5000 = 40000000 is at the limit, 8001 x 5000 is 5000 over it, and 754717 x
    // 53 = 40000001 is over by one.
    const auto dichiarata = [&monocromo](std::uint32_t larghezza, std::uint32_t altezza) {
        const QByteArray dati =
            QByteArray::fromStdString(PngDichiarata(monocromo.toStdString(), larghezza, altezza)).toHex();
        return "{\\rtf1 {\\pict\\pngblip " + dati.toStdString() + "}}";
    };
    const struct {
        const char* nome;
        std::string testo;
        const char* motivo;  // empty when the text is read
    } casi[] = {
        {"999 groups inside the document", annidati(999), ""},
        {"1000 groups inside the document", annidati(1000), "troppi gruppi annidati"},
        {"100 columns", colonne(100), ""},
        {"101 columns", colonne(101), "troppe colonne"},
        {"a picture 22 inches wide", immagine("\\picwgoal31680\\pichgoal31680"), ""},
        {"a picture one twip wider", immagine("\\picwgoal31681"), "dimensione dell'immagine"},
        {"a picture one twip higher", immagine("\\pichgoal31681"), "dimensione dell'immagine"},
        {"a picture at ten times its size", immagine("\\picscalex1000\\picscaley1000"), ""},
        {"a picture at one hundredth of its size", immagine("\\picscalex1\\picscaley1"), ""},
        {"a scale past ten times", immagine("\\picscalex1001"), "scala dell'immagine"},
        {"a scale of nothing", immagine("\\picscaley0"), "scala dell'immagine"},
        // 40,000,000 pixels declared pass to the decoding, which finds the 2 x 2 the picture holds; a column more,
        // or one pixel more, is refused by its size without a pixel decoded.
        {"a picture declaring 8000 x 5000 pixels", dichiarata(8000, 5000), "immagine non valida"},
        {"a picture declaring 8001 x 5000 pixels", dichiarata(8001, 5000),
         "immagine troppo grande: 8001 x 5000 pixel, al massimo 40000000"},
        {"a picture declaring 754717 x 53 pixels, 40000001", dichiarata(754717, 53),
         "immagine troppo grande: 754717 x 53 pixel, al massimo 40000000"},
    };
    for (const auto& caso : casi) {
        QTextDocument documento;
        documento.setPlainText(QStringLiteral("prima"));
        std::string errore;
        const bool letto = rtf::LeggiRtf(caso.testo, documento, &errore);
        // An empty motivo means the text must be read. The branches then check the other half: the
        // old text is gone after a success and still there after a refusal.
        EXPECT_EQ(letto, *caso.motivo == 0) << caso.nome << ": " << errore;
        if (*caso.motivo == 0) {
            EXPECT_NE(documento.toPlainText(), QStringLiteral("prima")) << caso.nome;
        } else {
            EXPECT_NE(errore.find(caso.motivo), std::string::npos) << caso.nome << ": " << errore;
            EXPECT_EQ(documento.toPlainText(), QStringLiteral("prima")) << caso.nome;
        }
    }
}

// Gives each test an open query over two notes, the first plain text and the second RTF with a
// brace missing, and a data source to hang a memo on.
class RichEditTest : public db::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so without the return the
        // statements below would run with no database ready.
        if (IsSkipped())
            return;
        Ddl("create table Note (idNota %ID%, Testo %TEXT%)");
        Connection.Execute("insert into Note (Testo) values ('riga semplice')");
        Connection.Execute("insert into Note (Testo) values ('{\\rtf1 {\\b rotto')");
        Note.SetConnection(&Connection);
        // The order is fixed because the tests move by First, Next and Last and count on the plain
        // note coming first.
        Note.SetSQL("select * from Note order by idNota");
        Source.SetDataSet(&Note);
        Note.Open();
    }
    // Asks the database directly and not the open query, so it shows what was really stored. A
    // missing row and an empty text both give an empty string.
    std::string Stored(int id)
    {
        const db::ResultSet rs = Connection.Query("select Testo from Note where idNota = :id", {{"id", db::Value(id)}});
        return rs.Cells.empty() ? std::string() : rs.Cells[0].ToString();
    }

    db::TADOQuery Note;
    db::TDataSource Source;
    // Members are destroyed last to first, so the form goes before the data source and the query.
    vcl::TForm Form;
};

TEST_P(RichEditTest, PlainTextBecomesRtfOnceChangedAndDamagedRtfStaysAsStored)
{
    auto* memo = new vcl::TDBRichEdit(&Form);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("Testo"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    EXPECT_FALSE(memo->isReadOnly());

    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat grassetto;
    grassetto.setFontWeight(QFont::Bold);
    // The edit is made on the document, with no call to Note.Edit(): the change itself has to
    // bring the query into the edit state checked next.
    c.insertText(QStringLiteral(" è €"), grassetto);
    EXPECT_EQ(Note.State(), db::TDataSetState::dsEdit);
    Note.Post();
    const std::string scritto = Stored(1);
    EXPECT_TRUE(rtf::IsRtf(scritto)) << scritto;
    // After \b the first space ends the word and the second is the space that was inserted before
    // "è".
    EXPECT_NE(scritto.find("{\\f0\\b  \\'e8 \\'80}"), std::string::npos) << scritto;
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice è €"));

    Note.Next();
    // Text that can't be read is shown as it is stored, with the reason in Errore(), and the memo
    // is locked so that nobody types over it.
    EXPECT_NE(memo->Errore().find("parentesi graffe"), std::string::npos) << memo->Errore();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("{\\rtf1 {\\b rotto"));
    // An edit and a post with no change in the memo: it must not write its own version back, or
    // the damaged text would be replaced.
    Note.Edit();
    Note.Post();
    EXPECT_EQ(Stored(2), "{\\rtf1 {\\b rotto");
}

TEST_P(RichEditTest, WhatIsTypedGoesOnEscapeAndARowWithTheSameTextShowsItAgain)
{
    Connection.Execute("insert into Note (Testo) values ('riga semplice')");
    // The query was opened in SetUp, before the third row was added, so it is opened again to
    // bring that row in.
    Note.Close();
    Note.Open();
    auto* memo = new vcl::TDBRichEdit(&Form);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("Testo"));
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" aggiunta"));
    ASSERT_EQ(Note.State(), db::TDataSetState::dsEdit);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the text can be checked at once. Cancel
    // then ends the edit of the query before the next part.
    QCoreApplication::sendEvent(memo, &esc);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.Cancel();

    // The third row stores the same text as the first: moving there shows it, not what the memo was changed to.
    c = QTextCursor(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" ancora"));
    Note.Cancel();
    // The memo has to load the row even though the stored text equals the one it loaded before;
    // comparing the two and skipping the load could leave " ancora" on screen.
    Note.Last();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.First();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga semplice"));
    Note.Next();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("{\\rtf1 {\\b rotto"));
}

// Each TEST_P above runs once for SQLite and once for PostgreSQL; the plain RtfTest cases need no
// database and run once.
INSTANTIATE_TEST_SUITE_P(Databases, RichEditTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
