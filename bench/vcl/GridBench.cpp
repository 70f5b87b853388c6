// Paging through 10^4 rows: the data-aware grid over a data set against a plain QTableView over a
// lean table model holding the same texts. Each page is painted before the next PageDown.
#include "bench/support/CasaBench.h"
#include "bench/support/PagineBench.h"
#include "bench/support/TestiBench.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBGrids.h"

#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

struct Fixture {
    db::TADOConnection Connection{"Provider=SQLite;Data Source=:memory:"};
    db::TADOQuery Query;
    db::TDataSource Source{&Query};
    std::unique_ptr<vcl::TDBGrid> Grid;
    std::unique_ptr<bench::TestiTabella> Model;
    std::unique_ptr<QTableView> Table;
};

Fixture* g_fixture = nullptr;

void Build(Fixture& f)
{
    f.Connection.Execute("create table Rate (idRata integer primary key, Condomino text, Importo float, "
                         "Scadenza date, Numero integer)");
    f.Connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
                         "insert into Rate (Condomino, Importo, Scadenza, Numero) "
                         "select 'Condomino ' || i, i * 12.75, date('2024-01-01', '+' || (i % 365) || ' days'), i % 12 "
                         "from n");
    f.Query.SetConnection(&f.Connection);
    f.Query.SetSQL("select * from Rate order by idRata");
    f.Query.Open();
    f.Grid = std::make_unique<vcl::TDBGrid>(nullptr);
    f.Grid->SetDataSource(&f.Source);
    f.Grid->resize(800, 600);
    f.Grid->show();

    // The same texts, alignments and widths in a lean table model.
    QAbstractItemModel* gridModel = f.Grid->model();
    const int columns = gridModel->columnCount();
    std::vector<QString> titles;
    std::vector<QVariant> alignments;
    for (int c = 0; c < columns; ++c) {
        titles.push_back(gridModel->headerData(c, Qt::Horizontal).toString());
        alignments.push_back(gridModel->index(0, c).data(Qt::TextAlignmentRole));
    }
    f.Model = std::make_unique<bench::TestiTabella>(columns, std::move(titles), std::move(alignments));
    for (int r = 0; r < kRows; ++r) {
        std::vector<QString> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(gridModel->index(r, c).data().toString());
        f.Model->AddRow(std::move(row));
    }
    f.Table = std::make_unique<QTableView>();
    f.Table->setModel(f.Model.get());
    f.Table->verticalHeader()->hide();
    f.Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    f.Table->verticalHeader()->setDefaultSectionSize(f.Grid->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < gridModel->columnCount(); ++c)
        f.Table->setColumnWidth(c, f.Grid->columnWidth(c));
    f.Table->resize(800, 600);
    f.Table->show();
}

// What each side showed in its last run; whether the data set followed the grid.
bench::Sfogliate g_grid;
bench::Sfogliate g_table;
bool g_seguito = true;

void DBGridPaging(benchmark::State& state)
{
    for (auto _ : state)
        g_grid = bench::PagineGiu(*g_fixture->Grid, kRows);
    g_seguito = g_fixture->Query.RecNo() == kRows;
    if (!g_seguito)
        state.SkipWithError("the data set did not follow the grid");
}

void DBGridPaging_Reference(benchmark::State& state)
{
    for (auto _ : state)
        g_table = bench::PagineGiu(*g_fixture->Table, kRows);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-grid");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    vcl::TApplication app(argc, argv);
    Fixture fixture;
    Build(fixture);
    g_fixture = &fixture;
    benchmark::RegisterBenchmark("DBGridPaging", DBGridPaging)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("DBGridPaging_Reference", DBGridPaging_Reference)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The same rows' heights and widths: as many pages each.
    const bool alike = bench::StesseSfogliate(g_grid, g_table, true);
    if (!g_seguito)
        std::printf("ERRORE: the data set did not follow the grid\n");
    return alike && g_seguito ? 0 : 1;
}
