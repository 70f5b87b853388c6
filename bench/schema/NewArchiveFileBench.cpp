// The new archive file as the program makes it (schema::CreaFileArchivio) against the same archive in memory,
// measured in turns within one run; the ratio is printed as a counter.
#include "bench/support/ArchivioBench.h"
#include "engine/schema/Archive.h"
#include "engine/schema/NuovoArchivio.h"
#include "engine/schema/UpgradeHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TurnHost : public clsUpgradeHost {
public:
    std::string ProgramFolder() override { return std::filesystem::temp_directory_path().string() + "/"; }
};

using bench::Secondi;

// The same work as the file's: the archive at the program's number, its base rows and the context's views.
void InMemory()
{
    if (!bench::ArchivioInMemoria(nullptr, true)) {
        std::fprintf(stderr, "bench: the archive in memory was not made\n");
        std::exit(1);
    }
}

void NewArchiveFileAgainstMemory(benchmark::State& state)
{
    TurnHost host;
    SetUpgradeHost(&host);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("condavero-bench-nuovo-" + std::to_string(getpid()) + ".db"))
                                 .string();
    double memory = 0;
    double file = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        InMemory();
        memory += Secondi(start);
        std::filesystem::remove(path);
        start = std::chrono::steady_clock::now();
        if (!schema::CreaFileArchivio(path)) {
            std::fprintf(stderr, "bench: the archive file was not made\n");
            std::exit(1);
        }
        file += Secondi(start);
    }
    // The file holds what the archive in memory does, and some.
    std::string inMemory;
    if (!bench::ArchivioInMemoria(&inMemory, true)) {
        std::fprintf(stderr, "bench: the archive in memory was not made\n");
        std::exit(1);
    }
    const std::string inFile = bench::ImprontaFile(path);
    if (inFile != inMemory || inFile.find("table 0;") != std::string::npos) {
        std::fprintf(stderr, "ERRORE: the archive file and the one in memory differ: %s / %s\n", inFile.c_str(),
                     inMemory.c_str());
        std::exit(1);
    }
    std::filesystem::remove(path);
    SetUpgradeHost(nullptr);
    const double turns = static_cast<double>(state.iterations());
    state.counters["memory_s"] = memory / turns;
    state.counters["file_s"] = file / turns;
    state.counters["file/memory"] = file / memory;
}

}  // namespace

BENCHMARK(NewArchiveFileAgainstMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
