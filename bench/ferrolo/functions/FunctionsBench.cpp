// Table lookups of the formula language against the plain way to do the same lookups: SQLite in memory with an index
// on the key, one prepared select with LIMIT 1 bound for each key, on the same rows (warm, the two sides in turn, the
// best of three, wall and processor time), and the computation of an archive's sheets at two sizes (the best of five); the ratios.
// The sheets' ratio is judged on processor time (the computing process's own, page faults included): on a loaded
// machine the elapsed time also counts the waits for a processor, which strike a run of 30 ms far more often than
// one of 8 ms and swing the elapsed ratio between 2 and 8 while the processor one stays within 3.7 and 4.3. The
// elapsed times are shown too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace {

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsTableInfo;
using vornbase::clsString;

constexpr int TableRows = 10000;
constexpr int Lookups = 10000;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ValueOf(int x)
{
    return "valore " + std::to_string(x * 7 % 1000);
}

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
    }
}

double Processor()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

bool Lookups1e4(double& engine, double& sqlite, double& engineProcessor, double& sqliteProcessor)
{
    clsArchivio archive;
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(clsTableInfo(nullptr, clsString("T"), clsString("X,Valore"), clsString("LT"), clsString(),
                                     clsString(), clsString(), false, nullptr, 0, -1, 0, false, clsString(), false,
                                     clsString(), clsString(), clsString(), clsString()));
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, "create table T (X integer, Valore text)");
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into T values (?, ?)", -1, &insert, nullptr);
    for (int x = 0; x < TableRows; ++x) {
        const std::string value = ValueOf(x);
        const int row = table->NewDataRow(false);
        table->SetIntFieldByColumn(0, row, x, 0);
        table->SetTextFieldByColumn(1, row, clsString(value.c_str()), 0);
        sqlite3_bind_int(insert, 1, x);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "commit");
    Exec(db, "create index TX on T(X)");
    archive.AddRowSet(clsString("T"), std::move(table));

    std::mt19937 random(42);
    std::vector<int> keys(Lookups);
    for (int& key : keys) {
        key = static_cast<int>(random() % TableRows);
    }
    std::vector<clsString> formulas;
    for (const int key : keys) {
        formulas.emplace_back(("FT('T'," + std::to_string(key) + ")").c_str());
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select Valore from T where X=? limit 1", -1, &select, nullptr);

    ferrolo::clsParser& parser = *archive.GetParser();
    parser.SetOption(clsString("FT_FIELD"), clsString("Valore"));
    bool same = true;
    clsString result;
    std::vector<std::string> found(Lookups);
    engine = sqlite = engineProcessor = sqliteProcessor = 1e9;
    for (int round = 0; round <= 3; ++round) {
        double processor = Processor();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Lookups; ++i) {
            parser.Solve(formulas[static_cast<std::size_t>(i)], result, false, false);
            found[static_cast<std::size_t>(i)].assign(result.Text(), static_cast<std::size_t>(result.Length()));
        }
        if (round > 0) {
            engine = std::min(engine, Seconds(start));
            engineProcessor = std::min(engineProcessor, Processor() - processor);
        }
        processor = Processor();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < Lookups; ++i) {
            sqlite3_bind_int(select, 1, keys[static_cast<std::size_t>(i)]);
            std::string value;
            if (sqlite3_step(select) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            }
            sqlite3_reset(select);
            same = same && value == found[static_cast<std::size_t>(i)];
        }
        if (round > 0) {
            sqlite = std::min(sqlite, Seconds(start));
            sqliteProcessor = std::min(sqliteProcessor, Processor() - processor);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return same && found.front() == ValueOf(keys.front());
}

// A sheet of the given number of cells: column A constants, column B formulas adding two cells of column A. The
// seconds, and in processorSeconds the processor time of the computation (on a shared machine what the run did).
double ComputeSheet(int cellCount, bool& right, double& processorSeconds)
{
    clsArchivio archive;
    clsRowSet* sheets = archive.FindRowSet(clsString("ZSYST_SHEETS"));
    clsRowSet* cells = archive.FindRowSet(clsString("ZSYST_CELLS"));
    const int sheet = sheets->NewDataRow(false);
    sheets->SetIntFieldByName(clsString("idSheet"), sheet, 1, 0);
    sheets->SetTextFieldByName(clsString("Code"), sheet, clsString("S"), 0);
    const int rows = cellCount / 2;
    std::vector<int> formulaRows;
    for (int r = 1; r <= rows; ++r) {
        for (int column = 1; column <= 2; ++column) {
            const int row = cells->NewDataRow(false);
            cells->SetIntFieldByName(clsString("idCell"), row, row + 1, 0);
            cells->SetIntFieldByName(clsString("idSheet"), row, 1, 0);
            cells->SetIntFieldByName(clsString("Row"), row, r, 0);
            cells->SetIntFieldByName(clsString("Column"), row, column, 0);
            if (column == 1) {
                cells->SetTextFieldByName(clsString("Value"), row, clsString(std::to_string(r).c_str()), 0);
            } else {
                const int next = r < rows ? r + 1 : 1;
                const std::string formula = "$S.A" + std::to_string(r) + "+$S.A" + std::to_string(next);
                cells->SetTextFieldByName(clsString("Formula"), row, clsString(formula.c_str()), 0);
                formulaRows.push_back(row);
            }
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    archive.ComputeSheets();
    const double seconds = Seconds(start);
    processorSeconds = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const int last = formulaRows.back();
    right = std::string(cells->GetTextFieldByName(clsString("Value"), formulaRows.front(), -1).Text()) == "3" &&
            std::string(cells->GetTextFieldByName(clsString("Value"), last, -1).Text()) == std::to_string(rows + 1);
    return seconds;
}

// ComputeSheet run in a child process; its seconds, or a large figure when the child failed.
double InChild(int cellCount, bool& right, double& processorSeconds)
{
    int channel[2];
    right = false;
    processorSeconds = 1e9;
    if (::pipe(channel) != 0) {
        return 1e9;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        bool childRight = false;
        double childProcessor = 0;
        const double seconds = ComputeSheet(cellCount, childRight, childProcessor);
        const double message[3] = {seconds, childRight ? 1.0 : 0.0, childProcessor};
        const bool written = ::write(channel[1], message, sizeof message) == static_cast<ssize_t>(sizeof message);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    double message[3] = {1e9, 0, 1e9};
    const bool read = child > 0 && ::read(channel[0], message, sizeof message) == static_cast<ssize_t>(sizeof message);
    ::close(channel[0]);
    int status = 0;
    if (child > 0) {
        ::waitpid(child, &status, 0);
    }
    right = read && message[1] != 0;
    processorSeconds = read ? message[2] : 1e9;
    return read ? message[0] : 1e9;
}

// The best of five runs of each size, each run in a process of its own, the sizes in turns.
struct SheetTimes {
    double small = 1e9;
    double large = 1e9;
    double smallProcessor = 1e9;
    double largeProcessor = 1e9;
    bool right = true;
};

SheetTimes ComputeSheetsBestOfFive()
{
    SheetTimes times;
    for (int run = 0; run < 5; ++run) {
        bool right = false;
        double processor = 0;
        times.small = std::min(times.small, InChild(10000, right, processor));
        times.smallProcessor = std::min(times.smallProcessor, processor);
        times.right = times.right && right;
        times.large = std::min(times.large, InChild(40000, right, processor));
        times.largeProcessor = std::min(times.largeProcessor, processor);
        times.right = times.right && right;
    }
    return times;
}

} // namespace

// With the argument "sheets" only the sheets are computed.
int main(int argc, char** argv)
{
    // The sheets first: their processes are forked from this one, so both sizes meet the same fresh heap. After the
    // lookups the heap keeps memory their table freed, already mapped, which spares the small sheet a larger share
    // of its page faults than the large one (about a tenth against none).
    const SheetTimes sheets = ComputeSheetsBestOfFive();
    double engine = 0;
    double sqlite = 1;
    double engineProcessor = 0;
    double sqliteProcessor = 1;
    const bool sheetsOnly = argc > 1 && std::string(argv[1]) == "sheets";
    const bool same = sheetsOnly || Lookups1e4(engine, sqlite, engineProcessor, sqliteProcessor);
    std::printf("FT: %d lookups on %d rows: engine %.4f s (cpu %.4f s); floor, SQLite with an index on the key and "
                "one prepared select with LIMIT 1, %.4f s (cpu %.4f s); ratio %.2f (cpu %.2f)%s\n",
                Lookups, TableRows, engine, engineProcessor, sqlite, sqliteProcessor, engine / sqlite,
                engineProcessor / sqliteProcessor, same ? "" : " RESULTS DIFFER");
    std::printf("ComputeSheets (best of 5, processor time): 10^4 cells %.3f s, 4*10^4 cells %.3f s, ratio %.2f "
                "(target <= 4.5); elapsed %.3f s and %.3f s, ratio %.2f%s\n",
                sheets.smallProcessor, sheets.largeProcessor, sheets.largeProcessor / sheets.smallProcessor,
                sheets.small, sheets.large, sheets.large / sheets.small, sheets.right ? "" : " WRONG VALUES");
    return same && sheets.right ? 0 : 1;
}
