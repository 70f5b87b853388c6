/*
 * Imports sample invoices, prints them, and checks the cells of the preview's grid and the text of
 * its PDF. The print is not told which invoice to take: Stampa makes the invoice's row current in
 * the e-invoices table and then opens the print, which works from there. The preview it returns is
 * read row by row through Celle and exported through Pdf, which queues the answers to the export's
 * dialogs beforehand. The registry of prints and the maker of previews are shared by the whole
 * program, so they are set up and taken down around each test.
 */
#include "FattureFixture.h"

#include "engine/state/DataModuli.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/registry/StampeAnagrafiche.h"
#include "tests/screen/print/PrintTestDevice.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace fatture::test {
namespace {

class StampaFattura : public FattureTest {
protected:
    void SetUp() override
    {
        FattureTest::SetUp();
        if (IsSkipped())
            return;
        RegistraStampeAnagrafiche();
        InstallaAnteprima(NuovaAnteprima);
    }
    void TearDown() override
    {
        // The prints are registered again by each SetUp, so the registry is emptied here and the
        // preview maker withdrawn before the base goes down.
        AzzeraRegistroStampe();
        InstallaAnteprima(nullptr);
        FattureTest::TearDown();
    }
    // Prints the stored invoice of that number, its row made current in the e-invoices table.
    TfrmAnteprima* Stampa(const std::string& numero)
    {
        db::TDataSet* fatture = Form->Master();
        EXPECT_EQ(fatture, damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche"));
        // A filter left on could hide the invoice looked for, so it is taken off before the table
        // is reopened and read from the start.
        fatture->SetFiltered(false);
        ReopenDataSet(fatture);
        // The loop stops on the matching row and leaves it current, which is what the print needs.
        // Without a match the table ends at Eof, and the next check names the number.
        for (fatture->First(); !fatture->Eof(); fatture->Next())
            if (GetFieldAsString(fatture, "Numero").ToStdString() == numero)
                break;
        EXPECT_FALSE(fatture->Eof()) << numero;
        EXPECT_TRUE(ApriStampa(vornbase::clsString("clsStampaGridFattura"), 0));
        // Null if there is no preview or it is of another class, so each caller checks the pointer
        // before using it.
        return dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    }
    // The row's cells in UTF-8, the fillers of spans left out.
    static std::vector<std::string> Celle(TfrmAnteprima* anteprima, int riga)
    {
        std::vector<std::string> testi;
        condavero::GTableRow* r = anteprima->grd->Row(riga);
        // The loop moves on by itself: a span is the number of further columns a cell covers, so a
        // cell with span 2 advances by three. A missing cell gives an empty text and counts as one
        // column.
        for (int i = 0; i < r->CellCount();) {
            condavero::GTableCell* cella = r->Cells[static_cast<std::size_t>(i)].get();
            testi.push_back(cella != nullptr ? cella->GetText().ToUtf8().ToStdString() : std::string());
            i += 1 + (cella != nullptr && cella->GetSpan() > 0 ? cella->GetSpan() : 0);
        }
        return testi;
    }
    static QString Pdf(TfrmAnteprima* anteprima, const std::string& nome)
    {
        QDir().mkpath(support::ScreensDir());
        const QString pdf = support::ScreensDir() + QStringLiteral("/") + QString::fromStdString(nome);
        // Removes the PDF of an earlier run, so that a failed export cannot be mistaken for a good
        // one by reading the old file.
        QFile::remove(pdf);
        // The export asks for a file name first and then shows a message, so the two answers are
        // queued in that order before it starts.
        support::Answer([pdf](vcl::TModalCall& call) {
            call.Value = pdf;
            return static_cast<int>(vcl::IDOK);
        });
        std::vector<std::string> messaggi;
        contesto::test::RispondiMessaggio(messaggi);
        anteprima->actPDFExecute();
        return PdfText(pdf);
    }
};

TEST_P(StampaFattura, EachInvoiceOfALotPrintsItsOwnLinesAndTotals)
{
    Importa(Cartella({{"IT01234567890_FPR03.xml", Campione("IT01234567890_FPR03.xml")}}));
    TfrmAnteprima* anteprima = Stampa("123");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Celle(anteprima, 0),
              (std::vector<std::string>{"Cedente/prestatore (fornitore)", "Cessionario/committente (cliente)"}));
    const std::vector<std::string> parti = Celle(anteprima, 1);
    ASSERT_FALSE(parti.empty());
    EXPECT_NE(parti[0].find(" Denominazione: SOCIETA' ALPHA SRL§ Indirizzo: VIALE ROMA 543"), std::string::npos)
        << parti[0];
    EXPECT_EQ(Celle(anteprima, 3), (std::vector<std::string>{"TD01", "", "123", "18/12/2014", ""}));
    EXPECT_EQ(anteprima->grd->Row(3)->SpaceBeforeDmm, 0);
    EXPECT_EQ(anteprima->grd->Row(2)->SpaceBeforeDmm, 20);
    // Every row fills the twelve columns.
    EXPECT_EQ(anteprima->grd->Row(3)->CellCount(), 12);
    const std::vector<std::string> prima = Celle(anteprima, 5);
    ASSERT_EQ(prima.size(), 8u);
    EXPECT_EQ(prima[2], "5");
    EXPECT_EQ(prima[3], "1,00");
    EXPECT_EQ(prima[6], "22");
    const std::vector<std::string> dopo = Celle(anteprima, 6);
    ASSERT_EQ(dopo.size(), 8u);
    EXPECT_EQ(dopo[2], "10");
    EXPECT_EQ(dopo[3], "2,00");
    // The summary's place depends on how many lines the invoice has, so its title is searched for
    // and the rows below are counted from it. It stays -1 when the title is missing.
    int riepilogo = -1;
    for (int i = 0; i < anteprima->grd->GetRows(); ++i)
        if (!Celle(anteprima, i).empty() && Celle(anteprima, i)[0] == "RIEPILOGHI IVA E TOTALI")
            riepilogo = i;
    ASSERT_GT(riepilogo, 0);
    EXPECT_EQ(anteprima->grd->Row(riepilogo)->SpaceBeforeDmm, 30);
    const std::vector<std::string> iva = Celle(anteprima, riepilogo + 2);
    ASSERT_EQ(iva.size(), 6u);
    EXPECT_EQ(iva[1], "22");
    EXPECT_EQ(iva[4], "27,00");
    // 22 per cent of 27,00 is 5,94, so a tax worked out again from this row would not match the
    // 5,95 expected.
    EXPECT_EQ(iva[5], "5,95");
    // No stamp, discount or rounding: zeros.
    EXPECT_EQ(Celle(anteprima, riepilogo + 4), (std::vector<std::string>{"0,00", "0,00", "0,00", "0,00"}));
    // The database is part of the file name, so the runs on the two databases do not overwrite
    // each other's PDF.
    const QString testo = Pdf(anteprima, "fattura-123-" + std::string(GetParam()) + ".pdf");
    EXPECT_TRUE(testo.contains(QStringLiteral("docunmento"))) << testo.toStdString();

    // The lot's second invoice prints the totals of its own body.
    anteprima = Stampa("456");
    ASSERT_NE(anteprima, nullptr);
    const QString seconda = Pdf(anteprima, "fattura-456-" + std::string(GetParam()) + ".pdf");
    EXPECT_TRUE(seconda.contains(QStringLiteral("2000,00"))) << seconda.toStdString();
    EXPECT_TRUE(seconda.contains(QStringLiteral("440,00"))) << seconda.toStdString();
    // 5,95 is the tax of the first invoice; finding it here would mean that its totals were
    // carried into the second.
    EXPECT_FALSE(seconda.contains(QStringLiteral("5,95"))) << seconda.toStdString();
}

TEST_P(StampaFattura, LineNumbersTrimmedAndADamagedXmlSaid)
{
    Importa(Cartella({{"IT01234567890_FPR01.xml", Campione("IT01234567890_FPR01.xml")}}));
    // Two values that show the formatting: 2.5 must print as 2,5 without trailing zeros, and a
    // discount of zero as an empty cell.
    Exec("update RigheFattureElettroniche set Qta=2.5,Sconto=0");
    // The closing tag lacks its last bracket, so the text is not well-formed XML and cannot be
    // read.
    Exec("update FattureElettroniche set xml='<Documento>danneggiato</Documento'");
    const std::string numero = Text("select Numero from FattureElettroniche");
    std::vector<std::string> messaggi;
    // Queued before the print, because the message about the XML appears while the print is being
    // opened.
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Stampa(numero);
    // The damage does not stop the print: the preview still opens, and the changed line values
    // show in it.
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Celle(anteprima, 5)[2], "2,5");
    EXPECT_EQ(Celle(anteprima, 5)[5], "");
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("XML"), std::string::npos) << messaggi[0];
}

INSTANTIATE_TEST_SUITE_P(Databases, StampaFattura, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fatture::test
