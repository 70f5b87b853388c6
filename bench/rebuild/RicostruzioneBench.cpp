// "Ricostruzione archivi" as the user runs it from the main window (the question answered Yes, "Fatto!" closed) on
// an archive of 10^6 ledger entries, against the database's own single statement on the same data (SQLite REINDEX,
// PostgreSQL REINDEX DATABASE): on SQLite and, with CONDAVERO_PG, on a PostgreSQL database of its own. One run
// each; prints the times and the ratio (target at most 1.2).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"
#include "engine/schema/Archive.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::Esegui;

constexpr int kMovimenti = 1000000;

bool Popola(bool postgres)
{
    return Esegui("insert into Movimenti(idEsercizio,idGestione,idCapitolo,Tipo,Numero,Importo) select i%50,i%200,"
                  "i%997,i%2,i,i*0.01 from (" + bench::Numeri(kMovimenti, postgres) + ") numeri");
}

// Both rebuilds on the archive of the string; the main window frees the engine with itself.
bool Misura(const char* nome, const std::string& stringa, const std::string& database)
{
    const bool postgres = !database.empty();
    db::TADOConnection connessione(stringa);
    connessione.Open();
    sqlEngine = NewEngineADO(stringa).release();
    sqlEngine->SetConnection(&connessione);
    if (postgres)
        connessione.Execute("create extension if not exists citext");
    bool ok = schema::CreaArchivio();
    if (!ok)
        std::printf("archivio non creato: %s\n", sqlEngine->LastError().c_str());
    ok = ok && Popola(postgres);
    auto* finestra = new TfrmMain();
    finestra->AfterConstruction();
    vcl::QueueAnswer([](vcl::TModalCall&) { return vcl::IDYES; });
    vcl::QueueAnswer([&ok](vcl::TModalCall& call) {
        if (call.Text != QStringLiteral("Fatto!")) {
            std::printf("%s\n", call.Text.toStdString().c_str());
            ok = false;
        }
        return vcl::IDOK;
    });
    const bench::Tempo comando = bench::Misura([&] { ok = finestra->EseguiComando("Rebuild") && ok; });
    const bench::Tempo diretto = bench::Misura([&] {
        ok = Esegui(postgres ? "reindex database " + database : std::string("REINDEX")) && ok;
    });
    ok = vcl::TakeUnanswered().empty() && vcl::TakeUnusedAnswers().isEmpty() && ok;
    sqlEngine->SetConnection(nullptr);
    delete finestra;
    std::printf("%-10s %d movimenti: Ricostruzione archivi %.3f s (cpu %.3f), istruzione del database %.3f s "
                "(cpu %.3f), rapporto %.2f (obiettivo <= 1.20)%s\n",
                nome, kMovimenti, comando.Muro, comando.Cpu, diretto.Muro, diretto.Cpu,
                diretto.Muro > 0 ? comando.Muro / diretto.Muro : 0.0, ok ? "" : "  FALLITO");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-ricostruzione");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = bench::FileVuoto(casaPropria->Percorso(), "ricostruzione");
    bool ok = Misura("SQLite", "Provider=SQLite;Data Source=" + file, {});
    ok = bench::SuDatabasePropria("ricostruzione", [](const std::string& stringa, const std::string& database) {
             return Misura("PostgreSQL", stringa, database);
         }) && ok;
    return ok ? 0 : 1;
}
