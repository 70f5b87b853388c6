// A new archive from an empty SQLite database, the base tables and every upgrade step, against the plain way to make
// the same archive: its finished tables, indexes and rows replayed as one script through raw sqlite3 in one
// transaction. Both in memory, in turns; the ratio is printed as a counter.
#include "bench/support/ArchivioBench.h"
#include "engine/schema/Archive.h"
#include "engine/schema/UpgradeHost.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The folder the first steps create goes under the temporary folder.
class BenchHost : public clsUpgradeHost {
public:
    std::string ProgramFolder() override { return std::filesystem::temp_directory_path().string() + "/"; }
};

using bench::Secondi;

void MakeArchive(std::string* impronta = nullptr)
{
    if (!bench::ArchivioInMemoria(impronta))
        throw std::runtime_error("archive not created");
}

// Appends each row the statement gives (one text column) to the script, each ended by ";".
void Append(sqlite3* db, const std::string& sql, std::string& script)
{
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    while (sqlite3_step(rows) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(rows, 0))
            script.append(reinterpret_cast<const char*>(text)).append(";\n");
    sqlite3_finalize(rows);
}

// The finished archive as one script: its tables, their rows, then its indexes, triggers and views.
std::string ArchiveScript()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("condavero-bench-schema-" + std::to_string(getpid()) + ".db"))
            .string();
    // The same archive the program makes, in a file the script is read from.
    std::filesystem::remove(path);
    std::fclose(std::fopen(path.c_str(), "wb"));
    if (!bench::ArchivioIn(path))
        throw std::runtime_error("archive file not created");
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string script;
    Append(db, "select sql from sqlite_master where type='table' and name not like 'sqlite%' order by rowid", script);
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' and name not like 'sqlite%'", -1, &tables,
                       nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        std::string values;
        sqlite3_stmt* columns = nullptr;
        sqlite3_prepare_v2(db, ("select name from pragma_table_info('" + table + "')").c_str(), -1, &columns, nullptr);
        while (sqlite3_step(columns) == SQLITE_ROW)
            values += std::string(values.empty() ? "" : "||','||") + "quote(\"" +
                      reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)) + "\")";
        sqlite3_finalize(columns);
        Append(db, "select 'insert into \"" + table + "\" values('||" + values + "||')' from \"" + table + "\"", script);
    }
    sqlite3_finalize(tables);
    Append(db, "select sql from sqlite_master where type in('index','trigger','view') and sql is not null order by rowid",
           script);
    sqlite3_close(db);
    std::filesystem::remove(path);
    return script;
}

void ReplayScript(const std::string& script, std::string* impronta = nullptr)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const bool done = sqlite3_exec(db, ("begin;\n" + script + "commit;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = done ? std::string() : sqlite3_errmsg(db);
    if (done && impronta != nullptr) {
        const auto riga = [db](const std::string& sql) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
            const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
            sqlite3_finalize(s);
            return n;
        };
        std::vector<std::string> tabelle;
        sqlite3_stmt* nomi = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' and name not like 'sqlite%'", -1,
                           &nomi, nullptr);
        while (sqlite3_step(nomi) == SQLITE_ROW)
            tabelle.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(nomi, 0)));
        sqlite3_finalize(nomi);
        *impronta = bench::ImprontaArchivio(riga, tabelle);
    }
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error("script refused: " + error);
}

void NewArchive(benchmark::State& state)
{
    BenchHost host;
    SetUpgradeHost(&host);
    const std::string script = ArchiveScript();
    // Both ways make the same archive: its objects and its rows.
    std::string archivio;
    std::string piano;
    MakeArchive(&archivio);
    ReplayScript(script, &piano);
    if (archivio != piano || archivio.find("table 0;") != std::string::npos) {
        std::fprintf(stderr, "ERRORE: the archives differ: %s / %s\n", archivio.c_str(), piano.c_str());
        std::exit(1);
    }
    // And the archive ran every step: it stores the program's number.
    const std::string numero = "; number " + std::to_string(schema::kNumeroProgramma);
    if (!archivio.ends_with(numero)) {
        std::fprintf(stderr, "ERRORE: the archive is not at the program's number%s: %s\n", numero.c_str(),
                     archivio.c_str());
        std::exit(1);
    }
    double archive = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        MakeArchive();
        archive += Secondi(start);
        start = std::chrono::steady_clock::now();
        ReplayScript(script);
        floor += Secondi(start);
    }
    SetUpgradeHost(nullptr);
    const double turns = static_cast<double>(state.iterations());
    state.counters["archive_s"] = archive / turns;
    state.counters["floor_script_s"] = floor / turns;
    state.counters["archive/floor"] = archive / floor;
}
BENCHMARK(NewArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
