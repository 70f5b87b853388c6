// "Riscrivi Tabelle" of the support maintenance form as support runs it (the list holding Movimenti, the index
// question answered Yes, the final message closed) on an SQLite archive of 10^6 ledger entries, against
// "create table ... as select" and the same indexes created by hand. One run; prints the times and the ratio (target
// at most 1.3).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Desktop.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/schema/Archive.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::Esegui;

// Compares the maintenance form's table rewrite with a copy of the same table made by hand,
// indexes included, over a million rows. Both work on one connection to one archive, and the
// rewrite comes first, so the copy reads the table it left. The form's dialogs are answered from a
// queue filled before the click.
constexpr int kMovimenti = 1000000;

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-riscrittura");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    // Links requested during the run are reported as opened without starting a browser.
    vcl::SetUrlOpener([](const QUrl&) { return true; });
    const std::string file = bench::FileVuoto(casaPropria->Percorso(), "riscrittura");
    const std::string stringa = "Provider=SQLite;Data Source=" + file;
    db::TADOConnection connessione(stringa);
    connessione.Open();
    sqlEngine = NewEngineADO(stringa).release();
    sqlEngine->SetConnection(&connessione);
    bool ok = schema::CreaArchivio();
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,idCapitolo,Tipo,Numero,Importo) select i%50,"
                      "i%200,i%997,i%2,i,i*0.01 from (" + bench::Numeri(kMovimenti, false) + ") numeri");
    // Listed before the rewrite, both to check afterwards that as many indexes exist and to give
    // the hand copy the same ones.
    const std::vector<SchemaIndex> indici = SchemaIndexes(*sqlEngine, "Movimenti");

    auto* form = new TfrmManutenzioneArchivi();
    form->AfterConstruction();
    form->memTabelle->SetText(QStringLiteral("Movimenti"));
    vcl::QueueAnswer([](vcl::TModalCall&) { return vcl::IDYES; });
    vcl::QueueAnswer([&ok](vcl::TModalCall& call) {
        // Another text in the last dialog, such as an error, is printed and fails the run.
        if (call.Text != QStringLiteral("Ora chiudi e riapri Condavero")) {
            std::printf("%s\n", call.Text.toStdString().c_str());
            ok = false;
        }
        return vcl::IDOK;
    });
    const bench::Tempo strumento = bench::Misura([&] { form->cmdRiscriviTabelleClick(); });
    // Placed between the two measurements, so neither of them includes the reconnection.
    sqlEngine->Connect();
    // Both queues must be empty: no dialog came without an answer and no answer was left over, so
    // exactly the two expected dialogs appeared.
    ok = ok && vcl::TakeUnanswered().empty() && vcl::TakeUnusedAnswers().isEmpty();
    ok = ok && SchemaIndexes(*sqlEngine, "Movimenti").size() == indici.size();
    const bench::Tempo diretto = bench::Misura([&] {
        ok = Esegui("create table Copia as select * from Movimenti") && ok;
        for (const SchemaIndex& indice : indici) {
            std::string colonne;
            for (const std::string& colonna : indice.Columns)
                colonne += (colonne.empty() ? "" : ",") + colonna;
            // SQLite index names are unique across the whole database, and those of Movimenti
            // still exist, hence the prefix.
            ok = Esegui(std::string("create ") + (indice.Unique ? "unique " : "") + "index Copia__" + indice.Name +
                        " on Copia (" + colonne + ")") &&
                 ok;
        }
    });
    delete form;
    // The engine lets go of the connection before connessione is destroyed at the end of main.
    sqlEngine->SetConnection(nullptr);
    std::printf("SQLite %d movimenti: Riscrivi Tabelle %.3f s (cpu %.3f), copia e indici a mano %.3f s (cpu %.3f), "
                "rapporto %.2f (obiettivo <= 1.30)%s\n",
                kMovimenti, strumento.Muro, strumento.Cpu, diretto.Muro, diretto.Cpu,
                diretto.Muro > 0 ? strumento.Muro / diretto.Muro : 0.0, ok ? "" : "  FALLITO");
    // The ratio does not enter the result; only a failed step or check returns 1.
    return ok ? 0 : 1;
}
