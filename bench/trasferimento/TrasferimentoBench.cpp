// The export of a condominium of 200 units and 5,000 entries into an engine archive file and its import back under
// new keys, against reading the same rows forward-only through raw sqlite3 and inserting them with prepared
// statements into a scratch database. SQLite; one run of each; prints the times and the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/TempoBench.h"
#include "tests/engine/recalc/ArchivioGenerato.h"

#include "engine/VornBase/clsString.h"
#include "engine/business/Trasferimento.h"
#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vornbase::clsString;

std::string Sostituisci(std::string testo, const std::string& nome, const std::string& valore)
{
    for (std::size_t at = testo.find(nome); at != std::string::npos; at = testo.find(nome, at + valore.size()))
        testo.replace(at, nome.size(), valore);
    return testo;
}

// The tables of the copy script that have an export filter, each with its filter for condominium 1.
std::vector<std::pair<std::string, std::string>> Filtri()
{
    std::vector<std::pair<std::string, std::string>> filtri;
    std::istringstream righe(ScriptEsportazione());
    std::string riga;
    std::string tabella;
    while (std::getline(righe, riga)) {
        std::istringstream parole(riga);
        std::string comando;
        parole >> comando;
        if (comando == "table") {
            parole >> tabella;
        } else if (comando == "where") {
            std::string filtro;
            std::getline(parole, filtro);
            filtro = Sostituisci(Sostituisci(Sostituisci(filtro, "#idCondominio", "1"), "#idEsercizi", "2"),
                                 "#idGestioni", "3");
            filtri.emplace_back(tabella, filtro);
        }
    }
    return filtri;
}

bool Esegui(sqlite3* db, const std::string& sql)
{
    char* errore = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &errore) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "sqlite: %s [%s]\n", errore, sql.c_str());
    sqlite3_free(errore);
    return false;
}

// The condominium's rows of every table read forward-only and inserted through one prepared statement per table
// into the scratch database, in one transaction; the rows copied.
long long Diretta(const std::string& database, const std::string& scratch,
                  const std::vector<std::pair<std::string, std::string>>& filtri)
{
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    long long righe = 0;
    bool ok = Esegui(db, "attach database '" + scratch + "' as copia");
    for (const auto& [tabella, filtro] : filtri)
        ok = ok && Esegui(db, "create table if not exists copia." + tabella + " as select * from main." + tabella +
                                  " where 0");
    ok = ok && Esegui(db, "begin");
    for (const auto& [tabella, filtro] : filtri) {
        if (!ok)
            break;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, ("select * from main." + tabella + " where " + filtro).c_str(), -1, &select, nullptr);
        const int colonne = sqlite3_column_count(select);
        std::string insert = "insert into copia." + tabella + " values (";
        for (int c = 0; c < colonne; ++c)
            insert += c > 0 ? ",?" : "?";
        sqlite3_stmt* scrivi = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &scrivi, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < colonne; ++c)
                sqlite3_bind_value(scrivi, c + 1, sqlite3_column_value(select, c));
            ok = ok && sqlite3_step(scrivi) == SQLITE_DONE;
            sqlite3_reset(scrivi);
            ++righe;
        }
        sqlite3_finalize(scrivi);
        sqlite3_finalize(select);
    }
    ok = ok && Esegui(db, "commit");
    sqlite3_close(db);
    return ok ? righe : -1;
}

}  // namespace

int main(int, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-trasferimento");
    if (!casa)
        return 1;
    const std::string database = casa->Percorso() + "/archivio.db";
    const std::string archivio = casa->Percorso() + "/Condominio.qfa";
    std::fclose(std::fopen(database.c_str(), "wb"));
    db::TADOConnection connessione("Provider=SQLite;Data Source=" + database);
    connessione.Open();
    const std::unique_ptr<clsEngineADO> motore = NewEngineADO(connessione.ConnectionString);
    motore->SetConnection(&connessione);
    sqlEngine = motore.get();
    bool ok = schema::CreaArchivio();
    if (ok)
        CreaVisteContesto();
    try {
        clsTransaction scope(*motore);
        recalc::test::DimensioniArchivio d;
        d.Unita = 200;
        d.Movimenti = 5000;
        recalc::test::GeneraArchivio(d);
        ok = ok && scope.Commit();
    } catch (const std::exception& errore) {
        std::fprintf(stderr, "%s\n", errore.what());
        ok = false;
    }
    if (!ok)
        return 1;

    const clsString file = clsString::FromStdString(archivio);
    bool esportato = false;
    bool importato = false;
    const bench::Tempo programma = bench::Misura([&] {
        esportato = EsportaCondominio(file, 1, false, false, clsString());
        importato = esportato && ImportaCondominio(file);
    });
    const long long movimenti =
        connessione.Query("select count(*) from Movimenti where idGestione<>3").Cells[0].ToInt64();
    connessione.Close();
    sqlEngine = nullptr;

    long long righe = 0;
    const bench::Tempo diretta =
        bench::Misura([&] { righe = Diretta(database, casa->Percorso() + "/copia.db", Filtri()); });
    std::printf("condominio di 200 unita e 5000 movimenti (%lld righe): esportazione e importazione %.2f s (cpu %.2f), "
                "lettura e insert preparate %.2f s (cpu %.2f): rapporto %.2f (obiettivo al massimo 2)\n",
                righe, programma.Muro, programma.Cpu, diretta.Muro, diretta.Cpu,
                diretta.Cpu > 0 ? programma.Cpu / diretta.Cpu : 0.0);
    if (!esportato || !importato || movimenti != 5000 || righe < 0) {
        std::fprintf(stderr, "copia fallita: esportazione %d, importazione %d, %lld movimenti copiati\n", esportato,
                     importato, movimenti);
        return 1;
    }
    return 0;
}
