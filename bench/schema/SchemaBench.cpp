// A new archive from an empty SQLite database: the base tables and every upgrade step.
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "schema/Archive.h"
#include "schema/UpgradeHost.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace {

// The folder the first steps create goes under the temporary folder.
class BenchHost : public clsUpgradeHost {
public:
    std::string ProgramFolder() override { return std::filesystem::temp_directory_path().string() + "/"; }
};

void NewArchive(benchmark::State& state)
{
    BenchHost host;
    SetUpgradeHost(&host);
    for (auto _ : state) {
        db::TADOConnection connection("Provider=SQLite;Data Source=:memory:");
        connection.Open();
        std::unique_ptr<clsEngineADO> engine = NewEngineADO(connection.ConnectionString);
        engine->SetConnection(&connection);
        sqlEngine = engine.get();
        if (!schema::CreaArchivio())
            throw std::runtime_error("archive not created");
        sqlEngine = nullptr;
    }
    SetUpgradeHost(nullptr);
}
BENCHMARK(NewArchive)->Unit(benchmark::kMillisecond);

}  // namespace
