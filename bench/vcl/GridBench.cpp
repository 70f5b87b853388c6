// Paging through 10^4 rows: the data-aware grid over a data set against the plain painting of the same rows (the
// select read record by record by a query of the floor's own, each field's text as its format gives it, drawn from one
// list in the grid's layout). Each page is painted before the next PageDown; every 50th page and the last are compared
// by column and by row, and every cell of every page with the floor's painting of the same row.
#include "bench/support/CasaBench.h"
#include "bench/support/DipintaBench.h"
#include "bench/support/PagineBench.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBGrids.h"

#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

struct Fixture {
    db::TADOConnection Connection{"Provider=SQLite;Data Source=:memory:"};
    db::TADOQuery Query;
    db::TDataSource Source{&Query};
    // The floor's own query of the same rows.
    db::TADOQuery Rows;
    std::unique_ptr<vcl::TDBGrid> Grid;
    std::unique_ptr<bench::TabellaDipinta> Floor;
    std::vector<int> Widths;
    int RowHeight = 0;
    // The rows a page down moves the grid.
    int Step = 1;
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

    // The same rows in the grid's widths, painted in the grid's viewport: numbers at the right, the rest at the left.
    f.Rows.SetConnection(&f.Connection);
    f.Rows.SetSQL("select * from Rate order by idRata");
    f.Rows.Open();
    const int columns = f.Rows.FieldCount();
    std::vector<QString> titles(static_cast<std::size_t>(columns));
    std::vector<Qt::Alignment> alignments;
    for (int c = 0; c < columns; ++c) {
        const db::TFieldType type = f.Rows.Fields(c)->DataType();
        const bool number = db::IsIntegerType(type) || type == db::TFieldType::ftFloat ||
                            type == db::TFieldType::ftBCD || type == db::TFieldType::ftCurrency;
        alignments.push_back(number ? Qt::AlignRight : Qt::AlignLeft);
        f.Widths.push_back(f.Grid->columnWidth(c));
    }
    f.RowHeight = f.Grid->verticalHeader()->defaultSectionSize();
    f.Step = std::max(1, f.Grid->viewport()->height() / f.RowHeight);
    f.Floor = std::make_unique<bench::TabellaDipinta>(std::move(titles), f.Widths, std::move(alignments), f.RowHeight,
                                                      0, std::vector<QString>());
    f.Floor->resize(f.Grid->viewport()->size());
    f.Floor->show();
}

// What each side showed in its last run; whether the data set followed the grid.
bench::Sfogliate g_grid;
bench::Sfogliate g_floor;
std::vector<QImage> g_gridPages;
std::vector<QImage> g_floorPages;
std::vector<bench::Pagina> g_gridCells;
std::vector<bench::Pagina> g_floorCells;
bool g_seguito = true;

// Reads each page's cells off the clock.
class LettureFuori {
public:
    LettureFuori(benchmark::State& state, QSize size) : state_(state), letture_(size) {}
    void Leggi(QWidget& widget, int cima, int intere)
    {
        state_.PauseTiming();
        letture_.Leggi(widget, cima, intere);
        state_.ResumeTiming();
    }
    void Leggi(QTableView& view)
    {
        state_.PauseTiming();
        bench::LeggiVista(letture_, view, g_fixture->RowHeight);
        state_.ResumeTiming();
    }
    std::vector<bench::Pagina> Celle(const Fixture& f) const { return letture_.Celle(f.Widths, f.RowHeight, 0); }

private:
    benchmark::State& state_;
    bench::Letture letture_;
};

void DBGridPaging(benchmark::State& state)
{
    for (auto _ : state) {
        vcl::TDBGrid& grid = *g_fixture->Grid;
        LettureFuori letture(state, grid.viewport()->size());
        g_grid = bench::PagineGiu(grid, kRows, &g_gridPages, [&] { letture.Leggi(grid); });
        g_gridCells = letture.Celle(*g_fixture);
    }
    g_seguito = g_fixture->Query.RecNo() == kRows;
    if (!g_seguito)
        state.SkipWithError("the data set did not follow the grid");
}

// The floor's rows: its query's records from the first, each field's text as its format gives it.
std::vector<QString> Righe(db::TADOQuery& rows)
{
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(kRows * rows.FieldCount()));
    for (rows.First(); !rows.Eof(); rows.Next())
        for (int c = 0; c < rows.FieldCount(); ++c)
            texts.push_back(QString::fromStdString(rows.Fields(c)->DisplayText()));
    return texts;
}

// The floor: its rows read, then from the first row a page at a time, the grid's page, until the last row shows,
// each page painted; the first row's page and each painted read by `letture`.
bench::Sfogliate Dipingi(db::TADOQuery& rows, bench::TabellaDipinta& floor, int step, std::vector<QImage>& pages,
                         LettureFuori& letture)
{
    floor.SetTexts(Righe(rows));
    floor.PageDown(-floor.Rows());
    QImage image(floor.size(), QImage::Format_ARGB32_Premultiplied);
    QImage first;
    int count = 0;
    pages.clear();
    letture.Leggi(floor, floor.Top(), floor.Fitting());
    while (floor.Top() + floor.Fitting() < floor.Rows()) {
        floor.PageDown(step);
        floor.render(&image);
        if (count == 0)
            first = image.copy();
        if (count % 50 == 0)
            pages.push_back(image.copy());
        letture.Leggi(floor, floor.Top(), floor.Fitting());
        ++count;
    }
    pages.push_back(image);
    return {count, bench::Scuri(first), bench::Scuri(image)};
}

void DBGridPaging_Reference(benchmark::State& state)
{
    for (auto _ : state) {
        LettureFuori letture(state, g_fixture->Floor->size());
        g_floor = Dipingi(g_fixture->Rows, *g_fixture->Floor, g_fixture->Step, g_floorPages, letture);
        g_floorCells = letture.Celle(*g_fixture);
    }
}

// The pages looked at drew about as much text in each column and each row; the last page's rows may stand apart
// (its last row at the foot or not): its columns only.
bool StesseCelle(const Fixture& f)
{
    bool same = !g_gridPages.empty() && g_gridPages.size() == g_floorPages.size();
    for (std::size_t i = 0; same && i < g_gridPages.size(); ++i) {
        std::vector<long> grid = bench::ScuriPerCella(g_gridPages[i], f.Widths, 0, f.RowHeight, 0);
        std::vector<long> floor = bench::ScuriPerCella(g_floorPages[i], f.Widths, 0, f.RowHeight, 0);
        if (i + 1 == g_gridPages.size()) {
            grid.resize(f.Widths.size());
            floor.resize(f.Widths.size());
        }
        same = bench::QuasiUguali(grid, floor);
        if (!same) {
            std::printf("ERRORE: page sample %zu differs; dark pixels by column, then by row: grid", i);
            for (const long ink : grid)
                std::printf(" %ld", ink);
            std::printf("; floor");
            for (const long ink : floor)
                std::printf(" %ld", ink);
            std::printf("\n");
        }
    }
    return same;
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
    // As many pages each (the grid may take one more, keeping its current row in view), the same cells drawn.
    const bool celle = bench::StesseRighe(g_gridCells, g_floorCells, kRows);
    const bool alike = bench::StesseSfogliate(g_grid, g_floor, false) && g_grid.Pages >= g_floor.Pages &&
                       g_grid.Pages <= g_floor.Pages + 1 && StesseCelle(fixture) && celle;
    if (!g_seguito)
        std::printf("ERRORE: the data set did not follow the grid\n");
    return alike && g_seguito ? 0 : 1;
}
