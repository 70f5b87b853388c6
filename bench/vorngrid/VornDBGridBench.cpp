// Paging through 10^4 rows: the striped grid, whose cells TextDraw paints, against the platform's plain data
// grid on the same data set. Each page is painted before the next PageDown; every cell of every page is compared
// with the plain grid's painting of the same row. One run each.
#include "bench/support/CasaBench.h"
#include "bench/support/PagineBench.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBGrids.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>

#include <cstdio>
#include <memory>
#include <vector>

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

// What each grid showed in its last run, page by page; whether the data set followed both.
struct Mostrate {
    bench::Sfogliate Pagine;
    std::vector<bench::Pagina> Celle;
};
Mostrate g_striped;
Mostrate g_plain;
bool g_seguito = true;

void Run(benchmark::State& state, vcl::TDBGrid& grid, Mostrate& shown)
{
    const int riga = grid.verticalHeader()->defaultSectionSize();
    std::vector<int> larghezze;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        larghezze.push_back(grid.columnWidth(c));
    for (auto _ : state) {
        // Each page's cells are read off the clock.
        bench::Letture letture(grid.viewport()->size());
        shown.Pagine = bench::PagineGiu(grid, kRows, nullptr, [&] {
            state.PauseTiming();
            bench::LeggiVista(letture, grid, riga);
            state.ResumeTiming();
        });
        shown.Celle = letture.Celle(larghezze, riga, 0);
    }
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
    // The same pages, every cell of each painted as the plain grid paints the same row.
    const bool alike = bench::StesseSfogliate(g_striped.Pagine, g_plain.Pagine, true) &&
                       bench::StesseRighe(g_striped.Celle, g_plain.Celle, kRows);
    if (!g_seguito)
        std::printf("ERRORE: the data set did not follow a grid\n");
    return alike && g_seguito ? 0 : 1;
}
