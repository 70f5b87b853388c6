// A new archive in an SQLite file, as the program keeps it, from empty to the program's number: the same work as
// the archive in memory, with the disk's syncs of every step's transaction.
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "schema/Archive.h"
#include "schema/UpgradeHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The folder the first steps create goes under the temporary folder.
class FileBenchHost : public clsUpgradeHost {
public:
    std::string ProgramFolder() override { return std::filesystem::temp_directory_path().string() + "/"; }
};

void Make(benchmark::State& state, const std::string& connectionString)
{
    db::TADOConnection connection(connectionString);
    connection.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connection.ConnectionString);
    engine->SetConnection(&connection);
    sqlEngine = engine.get();
    state.ResumeTiming();
    const bool made = schema::CreaArchivio();
    state.PauseTiming();
    if (!made || schema::LeggiNumeroArchivio() != schema::kNumeroProgramma) {
        std::fprintf(stderr, "bench: the archive did not reach the program's number\n");
        std::exit(1);
    }
    sqlEngine = nullptr;
}

void NewArchiveFile(benchmark::State& state)
{
    FileBenchHost host;
    SetUpgradeHost(&host);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("condavero-bench-" + std::to_string(getpid()) + ".db");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        Make(state, "Provider=SQLite;Data Source=" + path.string());
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    SetUpgradeHost(nullptr);
}

}  // namespace

BENCHMARK(NewArchiveFile)->Unit(benchmark::kMillisecond)->Iterations(3);
