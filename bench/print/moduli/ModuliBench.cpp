// 1,000 records filling two module pages of 30 placeholder cells each, built and written to PDF, against plain
// QPainter calls writing the same texts into the same places of a QPdfWriter. One run of each, on an SQLite
// archive of its own with the program's data modules; the module's texts are checked against the records' and the
// floor must draw as many. An optional argument keeps the module PDF there.
#include "bench/support/EseguiBench.h"
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/PdfPianoBench.h"
#include "bench/support/ProgrammaBench.h"
#include "engine/state/Gestione.h"
#include "engine/rules/ModuliDati.h"
#include "screen/platform/vcl/Application.h"
#include "screen/print/PageCells.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"

#include "screen/controls/DrawTextCodec.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Secondi;

// Both sides are judged on counts derived from this and kCelle: 1,000 records by 2 pages give
// 2,000 pages, and 2,000 pages by 30 cells give 60,000 texts.
constexpr int kRecord = 1000;
constexpr int kCelle = 30;

// A print fed by a counter instead of a query, so that no record reading enters the measure. The
// print calls ApriRecord and ProssimoRecord itself; the variables set here are matched with the
// #campoN# placeholders of the cells inserted in main.
class StampaBench : public clsStampaBaseCondavero {
public:
    explicit StampaBench(TfrmAnteprima* anteprima) : clsStampaBaseCondavero(anteprima, kDocumento, 0) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Bench"); }
    bool ApriRecord() override
    {
        record_ = 0;
        return true;
    }
    bool ProssimoRecord() override
    {
        // The end is tested before anything is written: the call after record 1,000 returns false
        // and adds no pages.
        if (record_ >= kRecord)
            return false;
        ++record_;
        // The same 30 names are overwritten for each record, so they must hold this record's texts
        // before its pages are added.
        for (int c = 0; c < kCelle; ++c)
            Variabili.Put(vornbase::clsString::FromStdString("#campo" + std::to_string(c) + "#"),
                          vornbase::clsString::FromStdString("Rata " + std::to_string(record_) + " - " +
                                                             std::to_string(c) + ",50"));
        AggiungiPagineModulo(record_);
        return true;
    }

private:
    // The number of the record last given, 0 before the first; ApriRecord sets it back, so a print
    // opened again starts from record 1.
    int record_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-moduli", [&](bench::ArchivioBench& archivio) {
        EseguiBench("insert into Moduli(Nome,Sistema) values('Bench',1)");
        // The id is given by the database on insert, so it is read back by name to tie the cells
        // to their module.
        const std::string modulo = std::to_string(SelectInt("select idModulo from Moduli where Nome='Bench'"));
        // Two columns by fifteen rows: cell 29 goes to x = 100 + 1*1000 = 1100 and y = 150 +
        // 14*170 = 2530. Both pages carry the same placeholders, so each record's 30 texts are
        // printed twice.
        for (int pagina = 1; pagina <= 2; ++pagina)
            for (int c = 0; c < kCelle; ++c)
                EseguiBench("insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine,Caratteri,Pagina,Copia) "
                          "values(" + modulo + "," + std::to_string(100 + (c % 2) * 1000) + "," +
                          std::to_string(150 + (c / 2) * 170) + ",900,120,'campo','#campo" + std::to_string(c) +
                          "#'," + std::to_string(c) + ",0," + std::to_string(pagina) + ",0)");

        // The program's engine on the archive and the data modules it makes at start: the preview reads its
        // defaults through them.
        const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(archivio.Connessione.ConnectionString);
        // Declared after the engine, the data modules and the preview are destroyed before it.
        clsModuliDati moduliDati;
        TfrmAnteprima anteprima;
        anteprima.AfterConstruction();
        auto stampa = std::make_unique<StampaBench>(&anteprima);
        // Taken before the move, which leaves `stampa` empty; from then on the preview side owns
        // the print and this pointer only borrows it.
        StampaBench* report = stampa.get();
        anteprima.ImpostaStampa(std::move(stampa));
        condavero::TVornWord* documento = anteprima.word;
        documento->SetVarStr(vornbase::clsString("Pagine"), vornbase::clsString("2"));
        // The end-of-print message is not part of the measure.
        documento->OnAfterPrint = nullptr;

        // One start for two readings: `costruzione` stops after the pages are built and `moduli`
        // goes on to the end of the PDF, so the second includes the first.
        auto inizio = std::chrono::steady_clock::now();
        report->CreaPagineModulo(vornbase::clsString("Bench"));
        const double costruzione = Secondi(inizio);
        condavero::TVornPdfOutput pdf;
        pdf.FileName =
            argc > 1 ? QString::fromLocal8Bit(argv[1]) : archivio.Cartella.filePath(QStringLiteral("moduli.pdf"));
        const int pagine = documento->PrintAll(&pdf, 0, false, false, {}, nullptr);
        const double moduli = Secondi(inizio);

        // The same texts at the same places, at the print resolution the run used.
        int disegnate = 0;
        inizio = std::chrono::steady_clock::now();
        {
            // The block ends this object's life before the time is taken, so its destructor's work
            // counts too. It hides the outer `pdf`, whose FileName is needed again in the checks
            // below.
            bench::PdfPiano pdf(archivio.Cartella.filePath(QStringLiteral("piano.pdf")));
            disegnate = 0;
            int corrente = 0;
            for (int pagina = 0; pagina < documento->TotalPages(); ++pagina) {
                if (pagina > 0)
                    pdf.NuovaPagina();
                // `corrente` runs on across the pages and is never set back, which needs the cells
                // in page order, pages counted from 0. A cell out of order would stop the walk and
                // leave `disegnate` short, and the final comparison would fail.
                for (; corrente < static_cast<int>(documento->Cells.size()) &&
                       documento->Cells[static_cast<std::size_t>(corrente)]->CurrentPage == pagina;
                     ++corrente) {
                    const condavero::clsCell& cella = *documento->Cells[static_cast<std::size_t>(corrente)];
                    // Empty cells are left out here and in `testi` alike, so the two counts can be
                    // compared.
                    if (cella.Text.IsEmpty())
                        continue;
                    pdf.Cella(QRect(cella.PixelRect.Left, cella.PixelRect.Top, cella.PixelRect.Width(),
                                    cella.PixelRect.Height()),
                              condavero::DrawingText(cella.Text));
                    ++disegnate;
                }
            }
        }
        const double piano = Secondi(inizio);
        std::printf("records %d, pages %d, cells %zu; module pages to PDF %.2f s (built in %.2f s); plain QPainter "
                    "%.2f s; ratio %.2f\n",
                    kRecord, pagine, documento->Cells.size(), moduli, costruzione, piano, moduli / piano);
        // Both sides wrote the module's pages: each record's two pages, its texts in its cells in order.
        const auto scritto = [&](const QString& nome) { return QFileInfo(nome).size() > 0; };
        const bool fatto = pagine == 2 * kRecord && pagine == documento->TotalPages() &&
                           scritto(pdf.FileName) && scritto(archivio.Cartella.filePath(QStringLiteral("piano.pdf")));
        if (!fatto)
            std::printf("a side wrote no page, or not every page: %d of %d\n", pagine, 2 * kRecord);
        std::vector<std::string> testi;
        for (const auto& cella : documento->Cells)
            if (!cella->Text.IsEmpty())
                testi.push_back(cella->Text.ToStdString());
        // Built from the constants alone, not from the document: texts 0 to 29 are record 1's
        // first page, and text 30 is "Rata 1 - 0,50" again, for its second.
        std::vector<std::string> attesi;
        for (int record = 1; record <= kRecord; ++record)
            for (int pagina = 1; pagina <= 2; ++pagina)
                for (int c = 0; c < kCelle; ++c)
                    attesi.push_back("Rata " + std::to_string(record) + " - " + std::to_string(c) + ",50");
        // Stops at the first unequal text or at the end of the shorter list; in the second case
        // the message shows an empty string for the list that ran out.
        std::size_t diverso = 0;
        while (diverso < testi.size() && diverso < attesi.size() && testi[diverso] == attesi[diverso])
            ++diverso;
        // The module is compared text by text, the floor only by how many texts it drew.
        const bool uguali = testi == attesi && disegnate == static_cast<int>(attesi.size());
        if (!uguali)
            std::printf("texts DIFFERENT: the module %zu, expected %zu, the floor drew %d; from text %zu: module '%s', "
                        "expected '%s'\n",
                        testi.size(), attesi.size(), disegnate, diverso,
                        diverso < testi.size() ? testi[diverso].c_str() : "",
                        diverso < attesi.size() ? attesi[diverso].c_str() : "");
        // The ratio is printed but does not decide the exit code; only the pages and the texts do.
        return fatto && uguali ? 0 : 1;
    });
}
