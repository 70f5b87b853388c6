// 1,000 letters merged into the merge view (template copied, macros filled, page appended with its page break)
// against a plain loop that copies the QTextDocument and replaces the same placeholders with QTextDocument::find;
// then the 1,000 pages written to PDF against QTextDocument::print on a QPdfWriter. One run of each.
#include "bench/support/PdfTestiBench.h"
#include "engine/data/clsMacros.h"
#include "screen/common/PorteComuni.h"
#include "screen/dossiers/MacroDocumento.h"
#include "screen/dossiers/UnioneStampa.h"
#include "screen/print/PrinterUtils.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLettere = 1000;

// Names without the hash marks. This one list drives the macro definition, the values set for each
// letter and the plain loop's searches, so a placeholder added to the template must be added here
// too or it stays unfilled on both sides.
const std::vector<std::string> kMacro = {"Nominativo", "Indirizzo", "CAP", "Comune", "Provincia",
                                         "Condominio", "Importo", "Scadenza", "oggi", "interni"};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ten different placeholders, repeated on purpose: #Importo#, #interni# and #Scadenza# occur seven
// times each and the other seven once, so a letter needs 28 replacements and the whole run 28,000.
void Modello(QTextDocument& documento)
{
    QTextCursor c(&documento);
    c.insertText(QStringLiteral("Spett.le #Nominativo#\n#Indirizzo#\n#CAP# #Comune# (#Provincia#)\n\n"));
    c.insertText(QStringLiteral("Oggetto: condominio #Condominio#, rata in scadenza il #Scadenza#\n\n"));
    for (int i = 0; i < 6; ++i)
        c.insertText(QStringLiteral("Con la presente si comunica che l'importo di euro #Importo# relativo agli "
                                    "interni #interni# dovrà essere versato entro il #Scadenza#. "));
    // Starts a new paragraph, so that the table doesn't share the one holding the six sentences.
    c.insertBlock();
    QTextTable* tabella = c.insertTable(2, 3);
    tabella->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Interno"));
    tabella->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("#interni#"));
    tabella->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("#Importo#"));
    // insertTable leaves the cursor in the first cell; without this move the closing line would be
    // written inside the table.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\n\nL'amministratore, #oggi#"));
}

// For example "CAP" and 7 give "CAP 7". The value differs for each letter, so a page filled with
// another letter's values shows up in the text comparison, and it holds no hash mark, so a filled
// value is never found again as a placeholder.
std::string Valore(const std::string& macro, int i)
{
    return macro + " " + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed;
    // with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's messages and dialogs, as the program installs them.
    condavero::InstallaPorteComuni();
    QTemporaryDir cartella;
    QTextDocument modello;
    Modello(modello);

    // Grows to "[]=T:@.Nominativo,T:@.Indirizzo," and so on, ending with a comma after the last
    // name.
    std::string definizione = "[]=";
    for (const std::string& m : kMacro)
        definizione += "T:@." + m + ",";
    clsMacros macro;
    macro.DefinisciMacro({definizione});

    auto inizio = std::chrono::steady_clock::now();
    QTextDocument unione;
    // One page document serves all the letters: each turn copies the template into it again,
    // because the turn before replaced its placeholders.
    QTextDocument pagina;
    for (int i = 1; i <= kLettere; ++i) {
        // The key carries the hash marks here, while the definition above has the bare name.
        for (const std::string& m : kMacro)
            macro.ImpostaValoreMacro(0, "#" + m + "#", Valore(m, i));
        CopiaDocumento(modello, pagina, false);
        QTextCursor cursore(&pagina);
        ValorizzaMacro(macro, cursore, true, 0, nullptr);
        AggiungiPagina(unione, pagina, i == 1, i > 1);
    }
    const double nostra = Seconds(inizio);

    inizio = std::chrono::steady_clock::now();
    QTextDocument semplice;
    for (int i = 1; i <= kLettere; ++i) {
        std::unique_ptr<QTextDocument> copia(modello.clone());
        for (const std::string& m : kMacro) {
            const QString segnaposto = QString::fromStdString("#" + m + "#");
            const QString valore = QString::fromStdString(Valore(m, i));
            // Each search resumes from the cursor left after the inserted value, so the text
            // already done isn't scanned again; a null cursor means no occurrence is left.
            for (QTextCursor t = copia->find(segnaposto); !t.isNull(); t = copia->find(segnaposto, t)) {
                t.insertText(valore);
            }
        }
        QTextCursor fine(&semplice);
        // A new cursor stands at the document's start; without this move each letter would go in
        // before the earlier ones.
        fine.movePosition(QTextCursor::End);
        if (i > 1) {
            QTextBlockFormat salto;
            // The break belongs to the block that opens the letter. The first letter gets none, so
            // the document doesn't begin with an empty page.
            salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            fine.insertBlock(salto);
        }
        fine.insertFragment(QTextDocumentFragment(copia.get()));
    }
    // Taken before the texts are compared, so that the check doesn't count in either time.
    const double riferimento = Seconds(inizio);
    std::printf("merge of %d letters: %.3f s, plain loop %.3f s, ratio %.2f (target <= 1.5)\n", kLettere, nostra,
                riferimento, nostra / riferimento);
    // Both merges hold the same text, and some.
    bool uguali = !semplice.toPlainText().isEmpty() && unione.toPlainText() == semplice.toPlainText();
    // A failed check only clears the flag: the run goes on, and the PDF figures are still printed.
    if (!uguali)
        std::printf("ERRORE: the two merges differ\n");

    inizio = std::chrono::steady_clock::now();
    // 210 by 297 is A4 in millimetres, the same page the QPdfWriter is given below.
    if (!condavero::ExportRichViewToPdf(&unione, 210, 297, cartella.filePath(QStringLiteral("unione.pdf")))) {
        std::printf("ERRORE: PDF not written\n");
        uguali = false;
    }
    const double pdf = Seconds(inizio);
    inizio = std::chrono::steady_clock::now();
    QPdfWriter scrittore(cartella.filePath(QStringLiteral("riferimento.pdf")));
    // Page size and resolution have to be set before print, which lays out and paints the pages
    // with them.
    scrittore.setPageSize(QPageSize(QPageSize::A4));
    scrittore.setResolution(600);
    semplice.print(&scrittore);
    const double stampa = Seconds(inizio);
    std::printf("PDF of the merge: %.3f s, QTextDocument::print %.3f s, ratio %.2f (target <= 1.2)\n", pdf, stampa,
                pdf / stampa);
    // Both files written, of similar size, and read back with the same letters on each page, the floor's page
    // numbers aside.
    const qint64 nostro = QFileInfo(cartella.filePath(QStringLiteral("unione.pdf"))).size();
    const qint64 suo = QFileInfo(cartella.filePath(QStringLiteral("riferimento.pdf"))).size();
    // QFileInfo gives 0 for a file that doesn't exist, so a missing PDF fails here. With a
    // reference of 4,000,000 bytes, ours passes from 1,000,000 up.
    if (nostro <= 0 || suo <= 0 || nostro * 4 < suo) {
        std::printf("ERRORE: PDF sizes %lld and %lld bytes\n", static_cast<long long>(nostro), static_cast<long long>(suo));
        uguali = false;
    }
    if (!bench::StessiPdf(cartella.filePath(QStringLiteral("unione.pdf")),
                          cartella.filePath(QStringLiteral("riferimento.pdf")), true, true)) {
        std::printf("ERRORE: the merge's PDF and QTextDocument::print's do not read the same\n");
        uguali = false;
    }
    // The exit code reflects the checks alone; the time ratios are printed beside their targets
    // and don't change it.
    return uguali ? 0 : 1;
}
