// A new archive from an empty SQLite database: the base tables and every upgrade step.
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "schema/Archive.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

void NewArchive(benchmark::State& state)
{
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
}
BENCHMARK(NewArchive)->Unit(benchmark::kMillisecond);

}  // namespace
