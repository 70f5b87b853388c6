// A MAV outcome file of 3,000 paid forms imported by ImportaEsitoMAV into a SQLite archive file: the outcome row
// and every paid row in one transaction, against the plain way to do the same: the file read line by line, its fields
// cut at their columns, the outcome row inserted and each paid row updated by one prepared statement through raw
// sqlite3 in one transaction, on the same archive. One run of each, wall and processor time; the ratio (goal at
// most 3). Both sides must have marked every form paid.
#include "engine/state/Gestione.h"
#include "bench/support/CasaBench.h"
#include "engine/data/clsEngineADO.h"
#include "screen/flows/EsitiMAVFile.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/schema/Archive.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

double Processore()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::string DataFlusso(const std::string& aammgg)
{
    return "20" + aammgg.substr(0, 2) + "-" + aammgg.substr(2, 2) + "-" + aammgg.substr(4, 2);
}

// The outcome file imported by raw sqlite3 in one transaction; the outcome's id, 0 when a statement failed.
sqlite3_int64 ImportaPiano(const std::string& archivio, const std::string& esito)
{
    std::ifstream in(esito, std::ios::binary);
    const std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sqlite3* db = nullptr;
    sqlite3_stmt* esiti = nullptr;
    sqlite3_stmt* pagata = nullptr;
    sqlite3_int64 id = 0;
    if (sqlite3_open(archivio.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "insert into EsitiMAV(idCondominio,Ricevuto,Elaborato,Errato,cbi) "
                               "values(1,datetime('now'),0,0,?)", -1, &esiti, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "update RigheMAV set idEsitoMAV=?,TipoEsito='P',ImportoIncasso=?,DataIncasso=?,"
                               "ValutaIncasso=?,CausaleIncasso=? where idRigaMAV=? and idGestione in(select "
                               "idGestione from Gestioni where idCondominio=1)", -1, &pagata, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(esiti, 1, testo.data(), static_cast<int>(testo.size()), SQLITE_STATIC);
        if (sqlite3_step(esiti) == SQLITE_DONE)
            id = sqlite3_last_insert_rowid(db);
        std::size_t inizio = 0;
        while (id != 0 && inizio < testo.size()) {
            std::size_t fine = testo.find('\n', inizio);
            if (fine == std::string::npos)
                fine = testo.size();
            const std::string riga = testo.substr(inizio, fine - inizio);
            inizio = fine + 1;
            if (riga.size() < 77)
                continue;
            const std::string data = DataFlusso(riga.substr(55, 6));
            const std::string causale = riga.substr(33, 3);
            sqlite3_bind_int64(pagata, 1, id);
            sqlite3_bind_double(pagata, 2, static_cast<double>(std::stoll(riga.substr(36, 10))));
            sqlite3_bind_text(pagata, 3, data.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(pagata, 4, data.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(pagata, 5, causale.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(pagata, 6, std::stoll(riga.substr(61, 16)));
            if (sqlite3_step(pagata) != SQLITE_DONE)
                id = 0;
            sqlite3_reset(pagata);
        }
    }
    sqlite3_finalize(esiti);
    sqlite3_finalize(pagata);
    sqlite3_exec(db, id != 0 ? "commit" : "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return id;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-esiti");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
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
    double cpu = Processore();
    auto inizio = std::chrono::steady_clock::now();
    id = ImportaEsitoMAV(vornbase::clsString(esito.c_str()));
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    const double cpuImporta = Processore() - cpu;
    const db::ResultSet pagate =
        conn.Query("select count(*) from RigheMav where TipoEsito='P' and idEsitoMAV=" + std::to_string(id));
    const long long n = pagate.Cells.empty() ? 0 : pagate.Cells[0].ToInt64();
    // The plain import marks the same rows paid again, under an outcome of its own.
    cpu = Processore();
    inizio = std::chrono::steady_clock::now();
    const sqlite3_int64 idPiano = ImportaPiano(archivio, esito);
    const double piano = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    const double cpuPiano = Processore() - cpu;
    const db::ResultSet pagatePiano =
        conn.Query("select count(*) from RigheMav where TipoEsito='P' and idEsitoMAV=" + std::to_string(idPiano));
    const long long nPiano = pagatePiano.Cells.empty() ? 0 : pagatePiano.Cells[0].ToInt64();
    std::printf("righe %d: ImportaEsitoMAV %.3f s (cpu %.3f s), pagate %lld; floor, the file cut at its columns and "
                "the same rows updated by one prepared statement through raw sqlite3 in one transaction, %.3f s (cpu "
                "%.3f s), pagate %lld; ratio %.2f (cpu %.2f, goal at most 3)%s\n",
                kRighe, secondi, cpuImporta, n, piano, cpuPiano, nPiano, secondi / piano, cpuImporta / cpuPiano,
                n == kRighe && nPiano == kRighe ? "" : "  FAILED");
    sqlEngine = nullptr;
    std::filesystem::remove_all(base);
    return id > 0 && n == kRighe && nPiano == kRighe ? 0 : 1;
}
