// 1,000 records filling two module pages of 30 placeholder cells each, built and written to PDF, against plain
// QPainter calls writing the same texts into the same places of a QPdfWriter. One run of each, on an SQLite
// archive of its own; an optional argument keeps the module PDF there.
#include "bench/support/EseguiBench.h"
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/PdfPianoBench.h"
#include "engine/state/Gestione.h"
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

namespace {

using bench::Secondi;

constexpr int kRecord = 1000;
constexpr int kCelle = 30;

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
        if (record_ >= kRecord)
            return false;
        ++record_;
        for (int c = 0; c < kCelle; ++c)
            Variabili.Put(vornbase::clsString::FromStdString("#campo" + std::to_string(c) + "#"),
                          vornbase::clsString::FromStdString("Rata " + std::to_string(record_) + " - " +
                                                             std::to_string(c) + ",50"));
        AggiungiPagineModulo(record_);
        return true;
    }

private:
    int record_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-moduli", [&](bench::ArchivioBench& archivio) {
        EseguiBench("insert into Moduli(Nome,Sistema) values('Bench',1)");
        const std::string modulo = std::to_string(SelectInt("select idModulo from Moduli where Nome='Bench'"));
        for (int pagina = 1; pagina <= 2; ++pagina)
            for (int c = 0; c < kCelle; ++c)
                EseguiBench("insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine,Caratteri,Pagina,Copia) "
                          "values(" + modulo + "," + std::to_string(100 + (c % 2) * 1000) + "," +
                          std::to_string(150 + (c / 2) * 170) + ",900,120,'campo','#campo" + std::to_string(c) +
                          "#'," + std::to_string(c) + ",0," + std::to_string(pagina) + ",0)");

        TfrmAnteprima anteprima;
        anteprima.AfterConstruction();
        auto stampa = std::make_unique<StampaBench>(&anteprima);
        StampaBench* report = stampa.get();
        anteprima.ImpostaStampa(std::move(stampa));
        condavero::TVornWord* documento = anteprima.word;
        documento->SetVarStr(vornbase::clsString("Pagine"), vornbase::clsString("2"));
        // The end-of-print message is not part of the measure.
        documento->OnAfterPrint = nullptr;

        auto inizio = std::chrono::steady_clock::now();
        report->CreaPagineModulo(vornbase::clsString("Bench"));
        const double costruzione = Secondi(inizio);
        condavero::TVornPdfOutput pdf;
        pdf.FileName =
            argc > 1 ? QString::fromLocal8Bit(argv[1]) : archivio.Cartella.filePath(QStringLiteral("moduli.pdf"));
        const int pagine = documento->PrintAll(&pdf, 0, false, false, {}, nullptr);
        const double moduli = Secondi(inizio);

        // The same texts at the same places, at the print resolution the run used.
        inizio = std::chrono::steady_clock::now();
        {
            bench::PdfPiano pdf(archivio.Cartella.filePath(QStringLiteral("piano.pdf")));
            int corrente = 0;
            for (int pagina = 0; pagina < documento->TotalPages(); ++pagina) {
                if (pagina > 0)
                    pdf.NuovaPagina();
                for (; corrente < static_cast<int>(documento->Cells.size()) &&
                       documento->Cells[static_cast<std::size_t>(corrente)]->CurrentPage == pagina;
                     ++corrente) {
                    const condavero::clsCell& cella = *documento->Cells[static_cast<std::size_t>(corrente)];
                    if (cella.Text.IsEmpty())
                        continue;
                    pdf.Cella(QRect(cella.PixelRect.Left, cella.PixelRect.Top, cella.PixelRect.Width(),
                                    cella.PixelRect.Height()),
                              condavero::DrawingText(cella.Text));
                }
            }
        }
        const double piano = Secondi(inizio);
        std::printf("records %d, pages %d, cells %zu; module pages to PDF %.2f s (built in %.2f s); plain QPainter "
                    "%.2f s; ratio %.2f\n",
                    kRecord, pagine, documento->Cells.size(), moduli, costruzione, piano, moduli / piano);
        // Both sides wrote the module's pages.
        const auto scritto = [&](const QString& nome) { return QFileInfo(nome).size() > 0; };
        const bool fatto = pagine > 0 && pagine == documento->TotalPages() && !documento->Cells.empty() &&
                           scritto(pdf.FileName) && scritto(archivio.Cartella.filePath(QStringLiteral("piano.pdf")));
        if (!fatto)
            std::printf("a side wrote no page\n");
        return fatto ? 0 : 1;
    });
}
