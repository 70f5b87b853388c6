// Paging through 10^4 rows: the striped grid, whose cells TextDraw paints, against the platform's plain data
// grid on the same data set. Each page is painted before the next PageDown. One run each.
#include "bench/support/CasaBench.h"
#include "bench/support/PagineBench.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBGrids.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 10000;

struct Fixture {
    db::TADOConnection Connection{"Provider=SQLite;Data Source=:memory:"};
    db::TADOQuery Query;
    db::TDataSource Source{&Query};
    std::unique_ptr<condavero::TVornDBGrid> Striped;
    std::unique_ptr<vcl::TDBGrid> Plain;
};

Fixture* g_fixture = nullptr;
void Build(Fixture& f)
{
    f.Connection.Execute("create table Rate (idRata integer primary key, Condomino text, Importo numeric(18,4), "
                         "Scadenza date, Numero integer)");
    f.Connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
                         "insert into Rate (Condomino, Importo, Scadenza, Numero) "
                         "select 'Condomino ' || i, i * 12.75, date('2024-01-01', '+' || (i % 365) || ' days'), i % 12 "
                         "from n");
    f.Query.SetConnection(&f.Connection);
    f.Query.SetSQL("select * from Rate order by idRata");
    f.Query.Open();
    f.Striped = std::make_unique<condavero::TVornDBGrid>(nullptr);
    f.Striped->SetStripes();
    f.Plain = std::make_unique<vcl::TDBGrid>(nullptr);
    for (vcl::TDBGrid* grid : {static_cast<vcl::TDBGrid*>(f.Striped.get()), f.Plain.get()}) {
        grid->SetDataSource(&f.Source);
        grid->resize(800, 600);
        grid->show();
    }
}

// What each grid showed in its last run; whether the data set followed both.
bench::Sfogliate g_striped;
bench::Sfogliate g_plain;
bool g_seguito = true;

void Run(benchmark::State& state, vcl::TDBGrid& grid, bench::Sfogliate& shown)
{
    for (auto _ : state)
        shown = bench::PagineGiu(grid, kRows);
    if (g_fixture->Query.RecNo() != kRows) {
        g_seguito = false;
        state.SkipWithError("the data set did not follow the grid");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-vorndbgrid");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    vcl::TApplication app(argc, argv);
    Fixture fixture;
    Build(fixture);
    g_fixture = &fixture;
    benchmark::RegisterBenchmark("VornDBGridPaging",
                                 [](benchmark::State& state) { Run(state, *g_fixture->Striped, g_striped); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("VornDBGridPaging_Reference",
                                 [](benchmark::State& state) { Run(state, *g_fixture->Plain, g_plain); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool alike = bench::StesseSfogliate(g_striped, g_plain, true);
    if (!g_seguito)
        std::printf("ERRORE: the data set did not follow a grid\n");
    return alike && g_seguito ? 0 : 1;
}
