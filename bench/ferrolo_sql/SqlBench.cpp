// The engine's own SQL against SQLite in memory: the same statements over the same rows, run in turns, the best
// run of each and their ratios. Both sides read the result's rows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace {

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsTableInfo;
using vornbase::clsString;

struct Row {
    int id;
    int tipo;
    std::string nome;
    double importo;
};

struct JoinRows {
    std::vector<int> left;
    std::vector<int> right;
};

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The best time of each of two runs, taken in turns so that both meet the same machine load.
template <class F, class G>
std::pair<double, double> BestOfEach(int runs, F first, G second)
{
    double bestFirst = 1e9;
    double bestSecond = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        first();
        bestFirst = std::min(bestFirst, Seconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        second();
        bestSecond = std::min(bestSecond, Seconds(std::chrono::steady_clock::now() - start));
    }
    return {bestFirst, bestSecond};
}

clsRowSet* AddTable(clsArchivio& archive, const char* name, const char* fields, const char* types)
{
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(clsTableInfo(nullptr, clsString(name), clsString(fields), clsString(types), clsString(),
                                     clsString(), clsString(), false, nullptr, 0, -1, 0, false, clsString(), false,
                                     clsString(), clsString(), clsString(), clsString()));
    return archive.GetRowSet(archive.AddRowSet(clsString(name), std::move(table)));
}

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
    }
}

// Every row of the statement, with a copy of one text column and one number read; the row count.
// What a side read: its rows, the length of one text column, the sum of one number column, and the order of the
// texts as a hash that follows it.
struct Letto {
    int Rows = 0;
    std::size_t Length = 0;
    double Sum = 0;
    std::uint64_t Order = 0;
};

std::uint64_t Following(std::uint64_t order, std::string_view text)
{
    return order * 1099511628211u + std::hash<std::string_view>{}(text);
}

// The same rows; in the same order when the statement names one. What differs is printed.
bool Uguali(const Letto& a, const Letto& b, bool ordered)
{
    const bool uguali = a.Rows > 0 && a.Rows == b.Rows && a.Length == b.Length &&
                        std::abs(a.Sum - b.Sum) <= 1e-9 * std::max(1.0, std::abs(a.Sum)) &&
                        (!ordered || a.Order == b.Order);
    if (!uguali)
        std::printf("  DIFFERENT: engine %d rows, texts %zu bytes, sum %.2f; SQLite %d rows, texts %zu bytes, sum %.2f;"
                    " texts in the same order: %s\n",
                    a.Rows, a.Length, a.Sum, b.Rows, b.Length, b.Sum,
                    !ordered ? "not asked" : a.Order == b.Order ? "yes" : "no");
    return uguali;
}

Letto SqliteRows(sqlite3* db, const char* sql, int textColumn, int numberColumn)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int rows = 0;
    std::size_t length = 0;
    double sum = 0;
    std::uint64_t order = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, textColumn);
        const std::string copy(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        length += copy.size();
        order = Following(order, copy);
        sum += sqlite3_column_double(statement, numberColumn);
        ++rows;
    }
    sqlite3_finalize(statement);
    return {rows, length, sum, order};
}

Letto EngineRows(clsArchivio& archive, const char* sql, int textColumn, int numberColumn)
{
    const int id = archive.SqlQuery(clsString(sql), false, clsString());
    clsRowSet* result = archive.GetRowSet(id);
    int rows = 0;
    std::size_t length = 0;
    double sum = 0;
    std::uint64_t order = 0;
    for (int row = 0; result != nullptr && row < result->GetRowCount(); ++row) {
        const clsString text = result->GetTextFieldByColumn(textColumn, row, 0);
        length += static_cast<std::size_t>(text.Length());
        order = Following(order, std::string_view(text.Text(), static_cast<std::size_t>(text.Length())));
        sum += result->GetDoubleFieldByColumn(numberColumn, row, 0);
        ++rows;
    }
    archive.SqlClose(id);
    return {rows, length, sum, order};
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::stoi(argv[1]) : 100000;
    const int joinCount = argc > 2 ? std::stoi(argv[2]) : 10000;
    const int runs = 21;
    std::mt19937 random(7);
    const char* syllables[] = {"ro", "ma", "ne", "ri", "bi", "an", "chi", "fer", "ver", "di", "co", "sta"};

    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        std::string nome;
        for (int s = 0; s < 3; ++s) {
            nome += syllables[random() % std::size(syllables)];
        }
        rows.push_back(Row{i + 1, static_cast<int>(random() % 5), nome, static_cast<double>(random() % 10000) / 100});
    }
    JoinRows join;
    for (int i = 0; i < joinCount; ++i) {
        join.left.push_back(i);
        join.right.push_back(i);
    }
    std::shuffle(join.right.begin(), join.right.end(), random);
    std::shuffle(join.left.begin(), join.left.end(), random);

    clsArchivio archive;
    clsRowSet* t = AddTable(archive, "T", "Id,Tipo,Nome,Importo,Totale", "LLTFF");
    for (const Row& row : rows) {
        const int r = t->NewDataRow(false);
        t->SetIntFieldByColumn(0, r, row.id, 0);
        t->SetIntFieldByColumn(1, r, row.tipo, 0);
        t->SetTextFieldByColumn(2, r, clsString(row.nome.c_str()), 0);
        t->SetDoubleFieldByColumn(3, r, row.importo, 0);
        t->SetDoubleFieldByColumn(4, r, row.importo * 2, 0);
    }
    clsRowSet* a = AddTable(archive, "A", "Id,K,Name", "LLT");
    clsRowSet* b = AddTable(archive, "B", "K,Val,Amount", "LTF");
    for (int i = 0; i < joinCount; ++i) {
        const int r = a->NewDataRow(false);
        a->SetIntFieldByColumn(0, r, i + 1, 0);
        a->SetIntFieldByColumn(1, r, join.left[static_cast<std::size_t>(i)], 0);
        a->SetTextFieldByColumn(2, r, clsString("a") + i, 0);
        const int s = b->NewDataRow(false);
        b->SetIntFieldByColumn(0, s, join.right[static_cast<std::size_t>(i)], 0);
        b->SetTextFieldByColumn(1, s, clsString("b") + i, 0);
        b->SetDoubleFieldByColumn(2, s, i * 0.5, 0);
    }

    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, "create table T(Id integer, Tipo integer, Nome text, Importo real, Totale real)");
    Exec(db, "create table A(Id integer, K integer, Name text)");
    Exec(db, "create table B(K integer, Val text, Amount real)");
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into T values(?,?,?,?,?)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        sqlite3_bind_int(insert, 1, row.id);
        sqlite3_bind_int(insert, 2, row.tipo);
        sqlite3_bind_text(insert, 3, row.nome.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, row.importo);
        sqlite3_bind_double(insert, 5, row.importo * 2);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db, "insert into A values(?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < joinCount; ++i) {
        sqlite3_bind_int(insert, 1, i + 1);
        sqlite3_bind_int(insert, 2, join.left[static_cast<std::size_t>(i)]);
        const std::string name = std::string("a").append(std::to_string(i));
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db, "insert into B values(?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < joinCount; ++i) {
        sqlite3_bind_int(insert, 1, join.right[static_cast<std::size_t>(i)]);
        const std::string value = std::string("b").append(std::to_string(i));
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 0.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "create index B_K on B(K)");
    Exec(db, "commit");

    const char* select = "select * from T where Importo>10 and Tipo=2 order by Nome";
    const char* joinSql = "select * from A left join B on A.K=B.K";
    Letto engineRows;
    Letto sqliteRows;
    const auto [engineSelect, sqliteSelect] = BestOfEach(
        runs, [&] { engineRows = EngineRows(archive, select, 2, 3); }, [&] { sqliteRows = SqliteRows(db, select, 2, 3); });
    std::printf("%s\n  %d rows: engine %.2f ms (%d rows), SQLite %.2f ms (%d rows), ratio %.2f (target 1.5)\n",
                select, count, engineSelect * 1000, engineRows.Rows, sqliteSelect * 1000, sqliteRows.Rows,
                engineSelect / sqliteSelect);
    // Both sides read the same rows: their number, one text column's length and order, one number column's sum.
    bool uguali = Uguali(engineRows, sqliteRows, true);
    const auto [engineJoin, sqliteJoin] = BestOfEach(
        runs, [&] { engineRows = EngineRows(archive, joinSql, 2, 5); }, [&] { sqliteRows = SqliteRows(db, joinSql, 2, 5); });
    std::printf("%s\n  %d x %d rows: engine %.2f ms (%d rows), SQLite %.2f ms (%d rows), ratio %.2f (target 2)\n",
                joinSql, joinCount, joinCount, engineJoin * 1000, engineRows.Rows, sqliteJoin * 1000, sqliteRows.Rows,
                engineJoin / sqliteJoin);
    uguali = Uguali(engineRows, sqliteRows, false) && uguali;
    if (!uguali)
        std::printf("ERRORE: il motore e SQLite non hanno letto le stesse righe\n");
    sqlite3_close(db);
    return uguali ? 0 : 1;
}
