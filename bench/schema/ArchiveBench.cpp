// A new archive from an empty SQLite database to the program's number: the base tables and every upgrade step,
// in a file as the program keeps it and in memory (the same work without the disk's syncs).
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "schema/Archive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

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
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("condavero-bench-" + std::to_string(getpid()) + ".db");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        Make(state, "Provider=SQLite;Data Source=" + path.string());
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

void NewArchiveMemory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Make(state, "Provider=SQLite;Data Source=:memory:");
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(NewArchiveFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NewArchiveMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
