/*
 * Opens the print preview on a real archive and takes a report through its whole life: paging,
 * PDF, pictures, printing and search. The dialogs are modal, so a test queues its answers first,
 * in the order in which the dialogs will come, and then starts the action. Results are read from
 * the files written, the messages collected and the StoricoStampe table. The options dialog is
 * also tried alone, without archive or report.
 */
#include "StampaFixture.h"
#include "PrintTestDevice.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/common/QtText.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/OpzioniStampa.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

namespace stampa::test {
namespace {

using contesto::test::ArchivioTest;
using vornbase::clsString;

class Apertura : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this slot by its name, which works through the Qt meta-object; that
    // is why the class has Q_OBJECT and the moc file is included at the end of the source.
    void Apri(const QUrl& url) { Urls.push_back(url); }

public:
    std::vector<QUrl> Urls;
};

class AnteprimaTest : public StampaTest {};

TEST_P(AnteprimaTest, AGridReportIsShownNavigatedWrittenToPdfAndPictures)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    EXPECT_TRUE(anteprima->isVisible());
    EXPECT_EQ(anteprima->Dispositivo, anteprima->grd);
    EXPECT_EQ(anteprima->lblPagina->Caption(), QStringLiteral("Pagina 1 di 3"));
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Elenco dei condomini"));

    // Typed pages count from 1, while Page() counts from 0. Numbers below 1 and texts that are no
    // number give the first page, and 99 gives the last of three. The empty answer follows page 2,
    // so it shows a real return to page 1 and not a page left alone.
    const std::pair<const char*, int> risposte[] = {{"0", 1}, {"-1", 1}, {"x", 1}, {"99", 3}, {"2", 2}, {"", 1}};
    for (const auto& [risposta, pagina] : risposte) {
        Scrivi(QString::fromLatin1(risposta));
        anteprima->lblPaginaClick();
        EXPECT_EQ(anteprima->Dispositivo->Page() + 1, pagina) << risposta;
    }
    anteprima->actFineExecute();
    EXPECT_EQ(anteprima->lblPagina->Caption(), QStringLiteral("Pagina 3 di 3"));
    anteprima->actAvantiExecute();
    EXPECT_EQ(anteprima->Dispositivo->Page(), 2) << "past the last page the page stays";
    // Back to the first page, so the picture taken next and the later check on the page start from
    // a known place.
    anteprima->actInizioExecute();
    support::Grab(anteprima, QStringLiteral("anteprima-griglia"));

    // PDF: the chosen name, A4, every row, the expanded header and the page numbers, opened once.
    Apertura apertura;
    // From here on file links go to the local object and not to the desktop, so no viewer starts
    // and the number of openings can be counted.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &apertura, "Apri");
    QDir().mkpath(support::ScreensDir());
    const QString pdf = PercorsoPdf(QStringLiteral("anteprima-elenco.pdf"));
    // A file left by an earlier run would satisfy the checks even if nothing were written now.
    QFile::remove(pdf);
    // The dialog opens in the archive's prints folder, proposing the print's title.
    ASSERT_NE(sqlEngine, nullptr);
    ASSERT_FALSE(sqlEngine->ArchiveFolder().IsEmpty());
    const QString stampe = condavero::ToQt(sqlEngine->ArchiveFolder()) + QStringLiteral("/Stampe");
    QString proposto;
    // The proposed path is saved before it is overwritten with the chosen one. It is captured by
    // reference, which holds because the dialog opens while this test is still running.
    support::Answer([pdf, &proposto](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("SaveDialog"));
        proposto = call.Value;
        call.Value = pdf;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    // Prepares the answer to one message box and adds its text to the vector, so it is called
    // again before each further message expected.
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actPDFExecute();
    // The handler must be withdrawn before the local object it points to goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(QFileInfo(stampe).isDir()) << stampe.toStdString();
    EXPECT_EQ(QFileInfo(proposto).absolutePath(), stampe) << proposto.toStdString();
    EXPECT_TRUE(proposto.endsWith(QStringLiteral(".pdf"))) << proposto.toStdString();
    ASSERT_EQ(apertura.Urls.size(), 1u);
    EXPECT_EQ(apertura.Urls[0].toLocalFile(), pdf);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Stampa Completata\nHo stampato 3 pagine");
    const QString testo = PdfText(pdf);
    // The number must be followed by a blank or a line end; otherwise "numero 1" would be found
    // inside "numero 10".
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(testo.contains(QStringLiteral("Condomino numero %1 ").arg(i)) ||
                    testo.contains(QStringLiteral("Condomino numero %1\n").arg(i)))
            << i;
    EXPECT_TRUE(testo.contains(QStringLiteral("1.234,40")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Condominio Aurora")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Elenco dei condomini (pag.1a)"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("(pag.3a)")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Esercizio 2026 - CF:80012345678")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Studio Bianchi amministrazioni")));
    EXPECT_FALSE(testo.contains(QLatin1Char('#'))) << "no placeholder is left";
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    // A4 in points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89. The shorter form
    // allows for a pdfinfo that prints rounded sizes.
    EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89 pts")) || info.contains(QStringLiteral("595 x 842")))
        << info.toStdString();
    EXPECT_EQ(Int("select count(*) from StoricoStampe"), 1) << "the print is recorded";

    // Pictures: the chosen name without its extension, one JPEG a page.
    support::Answer([this](vcl::TModalCall& call) {
        EXPECT_EQ(call.Caption, QStringLiteral("Esporta come immagine..."));
        EXPECT_EQ(call.Value, QStringLiteral("Elenco di prova"));
        // The extension is dropped and the page number put in its place, so "x.emf" becomes
        // x1.jpg, x2.jpg and x3.jpg.
        call.Value = Cartella.path() + QStringLiteral("/x.emf");
        return static_cast<int>(vcl::IDOK);
    });
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actExportImageExecute();
    for (int i = 1; i <= 3; ++i)
        EXPECT_GT(QFileInfo(Cartella.path() + QStringLiteral("/x%1.jpg").arg(i)).size(), 1000) << i;
    EXPECT_FALSE(QFileInfo::exists(Cartella.path() + QStringLiteral("/x4.jpg")));
    // The vector still holds the PDF's message, so the new one is at index 1.
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_EQ(messaggi[1], "Esportazione di 3 pagine completata!");
    // Writing three pages must not leave the preview on the last one.
    EXPECT_EQ(anteprima->Dispositivo->Page(), 0);

    // After printing: the page text of the run.
    const std::tuple<int, int, bool, const char*> corse[] = {
        {1, 3, false, "Stampa Completata\nHo stampato 3 pagine"},
        {2, 2, false, "Stampa Completata\nHo stampato una pagina"},
        {3, 2, false, "Stampa Completata\nHo stampato nessuna pagina"},
        {3, 1, true, "Stampa Interrotta\nHo stampato ... nessuna pagina. La stampante \u00e8 accesa?"},
    };
    // The count is last - first + 1: 1 to 3 gives three pages, 2 to 2 one, and 3 to 2 none. The
    // vector is emptied on each turn because the text is read at index 0.
    for (const auto& [prima, ultima, interrotta, atteso] : corse) {
        messaggi.clear();
        contesto::test::RispondiMessaggio(messaggi);
        anteprima->grdAfterPrint(anteprima->Dispositivo, prima, ultima, interrotta);
        ASSERT_EQ(messaggi.size(), 1u);
        EXPECT_EQ(messaggi[0], atteso);
    }
    EXPECT_EQ(anteprima->TitoloStampa(), QStringLiteral("Stampa di Condavero"))
        << "the module has neither title nor name of its own";

    // The grid tab shows the rows; search marks the cells holding the text.
    anteprima->txtCerca->SetText(QStringLiteral("numero 2"));
    anteprima->actCercaExecute();
    EXPECT_NE(anteprima->grd->CheckedCell(), nullptr);
    anteprima->tbsGrigliaShow();
    // A lower bound, as the table may hold more than the report's thirty rows.
    EXPECT_GE(anteprima->grdGriglia->rowCount(), 30);
}

TEST_P(AnteprimaTest, PrintingAsksTheOptionsThenThePrinter)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    support::Answer([](vcl::TModalCall& call) {
        auto* opzioni = dynamic_cast<TfrmStampa*>(call.Window);
        EXPECT_NE(opzioni, nullptr);
        // A failed EXPECT does not leave the lambda, so without this return the null pointer would
        // be used below.
        if (opzioni == nullptr)
            return static_cast<int>(vcl::mrCancel);
        // The last page comes already filled in with the page count of the report.
        EXPECT_EQ(opzioni->txtToPage->Text(), QStringLiteral("3"));
        opzioni->rdgSelezione->SetChecked(true);
        opzioni->txtToPage->SetText(QString());
        opzioni->txtCopies->SetText(QStringLiteral("2"));
        // The fields are turned into values by this click; returning mrOk alone would not read
        // them.
        opzioni->cmdTlbConfermaClick();
        return static_cast<int>(vcl::mrOk);
    });
    // Queued second because the printer dialog follows the options.
    support::Answer([](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("PrintDialog"));
        return static_cast<int>(vcl::IDCANCEL);
    });
    anteprima->actStampaExecute(false);
    // The form is still there after the action, so the confirmed values can be read from it even
    // though the print was cancelled.
    ASSERT_NE(frmStampa, nullptr);
    EXPECT_TRUE(frmStampa->SoloSelezione);
    EXPECT_EQ(frmStampa->AllaPagina, 0);
    EXPECT_EQ(frmStampa->Copie, 2);
    EXPECT_EQ(Int("select count(*) from StoricoStampe"), 0) << "a cancelled print records nothing";
}

// Fifty rows, ten to a page.
class StampaCinquePagine : public StampaElenco {
public:
    using StampaElenco::StampaElenco;
    // The base class makes the first thirty rows on three pages; this adds 31 to 50. A page break
    // is set on rows 31 and 41, where i % 10 is 1, which gives five pages.
    void CreaRighe() override
    {
        StampaElenco::CreaRighe();
        for (int i = 31; i <= 50; ++i) {
            Griglia->AddRow(clsString::FromStdString(std::to_string(i) + ";Condomino numero " + std::to_string(i) +
                                                     ";1,00"),
                            ';');
            // The flag goes on the row just added, the last one, so AddRow has to come first.
            if (i % 10 == 1)
                Griglia->Row(Griglia->GetRows() - 1)->PageBreak = true;
        }
    }
};

TEST_P(AnteprimaTest, TheRangeOfTheOptionsIsProposedAndTheOneConfirmedIsPrinted)
{
    // Must come before Apri(), which then builds its report through this factory and shows five
    // pages.
    RegistraStampa(clsString("clsStampaGridCapitoli"),
                   [](TfrmAnteprima* a, int id) { return std::make_unique<StampaCinquePagine>(a, id); });
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(anteprima->Dispositivo->TotalPages(), 5);
    support::Answer([](vcl::TModalCall& call) {
        auto* opzioni = dynamic_cast<TfrmStampa*>(call.Window);
        if (opzioni == nullptr)
            return static_cast<int>(vcl::mrCancel);
        opzioni->rdgSelezione->SetChecked(true);
        opzioni->txtFromPage->SetText(QStringLiteral("2"));
        opzioni->txtToPage->SetText(QStringLiteral("3"));
        opzioni->cmdTlbConfermaClick();
        return static_cast<int>(vcl::mrOk);
    });
    const QString file = Cartella.path() + QStringLiteral("/stampante.pdf");
    support::Answer([file](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("PrintDialog"));
        // The range 2 to 3 from the options arrives here as a proposal. The answer changes it to 4
        // to 5, and that one must win: two pages, with rows 31 to 50.
        EXPECT_EQ(call.Fields.value(QStringLiteral("FromPage")), QStringLiteral("2"));
        EXPECT_EQ(call.Fields.value(QStringLiteral("ToPage")), QStringLiteral("3"));
        EXPECT_EQ(call.Fields.value(QStringLiteral("MaxPage")), QStringLiteral("5"));
        call.Fields[QStringLiteral("FromPage")] = QStringLiteral("4");
        call.Fields[QStringLiteral("ToPage")] = QStringLiteral("5");
        call.Fields[QStringLiteral("OutputFileName")] = file;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actStampaExecute(false);
    EXPECT_EQ(messaggi, std::vector<std::string>{"Stampa Completata\nHo stampato 2 pagine"});
    const QString info = PdfInfo(file);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    const QString testo = PdfText(file);
    EXPECT_TRUE(testo.contains(QStringLiteral("Condomino numero 31"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Condomino numero 50")));
    // Row 30 closes page 3, so it would appear if the range of the options had been printed.
    EXPECT_FALSE(testo.contains(QStringLiteral("Condomino numero 30")));
}

TEST(OpzioniStampa, CopiesAreAtLeastOneAndAnEmptyRangeEndIsZero)
{
    TfrmStampa opzioni;
    const std::pair<const char*, int> copie[] = {{"0", 1}, {"-3", 1}, {"x", 1}, {"", 1}, {"1", 1}, {"4", 4}};
    for (const auto& [testo, attese] : copie) {
        // Puts the form back to all pages on every turn, with the last page at 7 and the first
        // page's field disabled.
        opzioni.ImpostaPagine(1, 7);
        EXPECT_EQ(opzioni.txtToPage->Text(), QStringLiteral("7"));
        EXPECT_FALSE(opzioni.txtFromPage->isEnabled());
        // Zero, negative, unreadable and empty texts all become one copy, and 4 stays 4.
        opzioni.txtCopies->SetText(QString::fromLatin1(testo));
        opzioni.cmdTlbConfermaClick();
        EXPECT_TRUE(opzioni.Confermato);
        EXPECT_FALSE(opzioni.SoloSelezione);
        EXPECT_EQ(opzioni.Copie, attese) << testo;
    }
    opzioni.rdgSelezione->SetChecked(true);
    // The click handler is called by hand, and after it the page fields can be edited.
    opzioni.rdgSelezioneClick();
    EXPECT_TRUE(opzioni.txtToPage->isEnabled());
    // The two ends differ on bad input: an unreadable first page becomes 1, while an empty last
    // page becomes 0, which UltimaPagina replaces with the total it is given.
    opzioni.txtFromPage->SetText(QStringLiteral("y"));
    opzioni.txtToPage->SetText(QString());
    opzioni.cmdTlbConfermaClick();
    EXPECT_TRUE(opzioni.SoloSelezione);
    EXPECT_EQ(opzioni.DallaPagina, 1);
    EXPECT_EQ(opzioni.AllaPagina, 0);
    EXPECT_EQ(opzioni.UltimaPagina(7), 7) << "an empty last page prints to the end";
    opzioni.txtToPage->SetText(QStringLiteral("5"));
    opzioni.cmdTlbConfermaClick();
    EXPECT_EQ(opzioni.UltimaPagina(7), 5);
    // Cancelling takes back the confirmation given by the earlier clicks on the same form.
    opzioni.cmdTlbAnnullaClick();
    EXPECT_FALSE(opzioni.Confermato);
}

// Runs each TEST_P of this fixture once per database, with BackendName naming the runs. The
// options test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Databases, AnteprimaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test

#include "AnteprimaTest.moc"
