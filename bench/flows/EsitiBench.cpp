// A MAV outcome file of 3,000 paid forms imported by ImportaEsitoMAV into a SQLite archive file: the outcome row
// and every paid row in one transaction. One run; prints the time against the target of 2 s.
#include "app/context/Gestione.h"
#include "bench/support/CasaBench.h"
#include "data/clsEngineADO.h"
#include "flows/EsitiMAVFile.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Application.h"
#include "schema/Archive.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRighe = 3000;

std::string Cifre(long long n, std::size_t larghezza)
{
    const std::string t = std::to_string(n);
    return std::string(larghezza - t.size(), '0') + t;
}

void Popola(db::TADOConnection& c)
{
    c.Execute("begin");
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome,idConto) values(1,'Condominio Primo',5)",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2025','2025-01-01',"
          "'2025-12-31')",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
          "insert into Mav(idMav,idGestione,idConto,idRata,Tipo,TipoBollettino,Testo,SpeseIncasso,MinimoRata,"
          "PrivacyCF,UsaNomePrivacy) values(7,3,5,0,0,'M','Rata',0,0,0,0)"})
        c.Execute(sql);
    for (int r = 1; r <= kRighe; ++r)
        c.Execute("insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,Importo,Netto,Scadenza) values(" +
                  std::to_string(r) + ",3,7," + std::to_string(1000 + r) + ",100,100,'2025-01-31')");
    c.Execute("commit");
}

// The headerless outcome layout: one paid form a line, its code the row's id.
void ScriviEsito(const std::string& percorso)
{
    std::ofstream out(percorso, std::ios::binary);
    for (int r = 1; r <= kRighe; ++r)
        out << std::string(33, '1') << "896" << Cifre(10000, 10) << std::string(8, '5') << '2' << "250314"
            << Cifre(r, 16) << "\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-esiti");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("bench_esiti_" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    const std::string archivio = (base / "archivio.db").string();
    const std::string esito = (base / "esito.txt").string();
    // The driver opens an archive file that exists: an empty one is made first.
    std::ofstream(archivio, std::ios::binary).close();
    db::TADOConnection conn("Provider=SQLite;Data Source=" + archivio);
    conn.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO("Provider=SQLite;Data Source=" + archivio);
    engine->SetConnection(&conn);
    sqlEngine = engine.get();
    if (!schema::CreaArchivio()) {
        std::fprintf(stderr, "archivio non creato\n");
        return 1;
    }
    Popola(conn);
    ScriviEsito(esito);
    Gestione.idCondominio = 1;
    Gestione.idEsercizio = 2;
    Gestione.idGestione = 3;
    int id = 0;
    const auto inizio = std::chrono::steady_clock::now();
    id = ImportaEsitoMAV(vornbase::clsString(esito.c_str()));
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    const db::ResultSet pagate =
        conn.Query("select count(*) from RigheMav where TipoEsito='P' and idEsitoMAV=" + std::to_string(id));
    const long long n = pagate.Cells.empty() ? 0 : pagate.Cells[0].ToInt64();
    std::printf("righe %d  ImportaEsitoMAV %.3f s (obiettivo < 2 s)  pagate %lld\n", kRighe, secondi, n);
    sqlEngine = nullptr;
    std::filesystem::remove_all(base);
    return id > 0 && n == kRighe ? 0 : 1;
}
