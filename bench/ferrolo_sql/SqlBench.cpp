// The engine's own SQL against SQLite in memory: the same statements over the same rows, run in turns, the best
// run of each and their ratios. Both sides read every cell of the result's rows, compared cell by cell.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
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

// One generated row of table T, kept in memory so that the engine's table and SQLite's are filled
// from the same values; Totale is not stored, since both loads compute it as importo * 2.
struct Row {
    int id;
    int tipo;
    std::string nome;
    double importo;
};

// Key columns of the join: element i of left goes to row i of A and element i of right to row i of
// B, on both sides. The two vectors must have the same length.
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
    // The start values exceed any real run, so the first measurement replaces them. The minimum is
    // kept because load on the machine can only lengthen a run.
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

// Builds an empty table and hands its ownership to the archive; the pointer returned is a view for
// filling it and must not be deleted. The fields are separated by commas and types holds one
// letter per field in the same order, so "K,Val,Amount" goes with "LTF".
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
    // A failure is written to stderr with its statement and is not passed on to the caller. SQLite
    // allocates the message, so it has to go back through sqlite3_free.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
    }
}

// What a side read: every cell of every row as text (numbers written alike on both sides), a row each.
struct Letto {
    std::vector<std::vector<std::string>> Righe;
};

// A number as both sides write it.
std::string Numero(double valore)
{
    char testo[32];
    // Seventeen significant digits tell any two different doubles apart, so comparing texts is as
    // strict as comparing values: 0.1 becomes 0.10000000000000001. The longest result, with sign
    // and exponent, is 24 characters and fits the buffer.
    std::snprintf(testo, sizeof testo, "%.17g", valore);
    return testo;
}

// The same rows, cell by cell, as the same multiset; when the statement orders them by a column (`ordine`, -1 for
// none), that column in the same order (rows of one key may come in any order). The first difference is printed.
bool Uguali(const Letto& motore, const Letto& sqlite, int ordine)
{
    // Copies, because the sorting below would otherwise destroy the order in which the callers'
    // rows were read.
    std::vector<std::vector<std::string>> a = motore.Righe;
    std::vector<std::vector<std::string>> b = sqlite.Righe;
    const auto chiavi = [ordine](const std::vector<std::vector<std::string>>& righe) {
        std::vector<std::string> out;
        for (const auto& riga : righe)
            out.push_back(static_cast<std::size_t>(ordine) < riga.size() ? riga[static_cast<std::size_t>(ordine)] : "");
        return out;
    };
    // The order has to be checked before the sort removes it. Comparing just the key column lets
    // rows with equal names change places, which SQL leaves open.
    if (ordine >= 0 && chiavi(a) != chiavi(b)) {
        std::printf("  DIFFERENT: the rows are not in the same order of column %d\n", ordine);
        return false;
    }
    // The sort is by text, so "10" comes before "9". That does no harm, as both sides are sorted
    // alike, but the row number printed below refers to this order and not to the statement's.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // Two empty results count as a difference: a statement that reads nothing on either side
    // proves nothing, so it falls through to the message and false.
    if (!a.empty() && a == b)
        return true;
    // Looks for the first sorted row that differs, then for the first differing cell in it. If the
    // engine has 3 rows and SQLite the same 3 plus another, r stops at 3, c stays 0 and the
    // engine's cell is shown as "no row".
    std::size_t r = 0;
    while (r < a.size() && r < b.size() && a[r] == b[r])
        ++r;
    std::size_t c = 0;
    while (r < a.size() && r < b.size() && c < a[r].size() && c < b[r].size() && a[r][c] == b[r][c])
        ++c;
    const auto cella = [&](const std::vector<std::vector<std::string>>& righe) {
        return r >= righe.size() ? std::string("no row") : c >= righe[r].size() ? "no cell" : "'" + righe[r][c] + "'";
    };
    std::printf("  DIFFERENT: engine %zu rows, SQLite %zu rows; sorted row %zu, column %zu: engine %s, SQLite %s\n",
                a.size(), b.size(), r, c, cella(a).c_str(), cella(b).c_str());
    return false;
}

// Every cell of the statement's rows: `tipi` gives each column's kind (L whole, F real, T text).
Letto SqliteRows(sqlite3* db, const char* sql, const char* tipi)
{
    // Preparing and finalizing happen inside the timed call, just as SqlQuery and SqlClose do in
    // EngineRows, so neither side gets its statement ready for free.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    Letto letto;
    const int colonne = static_cast<int>(std::strlen(tipi));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& riga = letto.Righe.emplace_back();
        riga.reserve(static_cast<std::size_t>(colonne));
        for (int c = 0; c < colonne; ++c) {
            // A null, as in the B columns of an unmatched join row, reads as 0 from the two number
            // calls and as a null pointer from the text call, which is turned into an empty
            // string. EngineRows has to give the same texts for such cells.
            if (tipi[c] == 'L') {
                riga.push_back(std::to_string(sqlite3_column_int64(statement, c)));
            } else if (tipi[c] == 'F') {
                riga.push_back(Numero(sqlite3_column_double(statement, c)));
            } else {
                // The pointer belongs to SQLite and lasts until the next step or finalize, so the
                // text is copied into the row at once.
                const unsigned char* text = sqlite3_column_text(statement, c);
                riga.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
    }
    sqlite3_finalize(statement);
    return letto;
}

// Mirrors SqliteRows for the engine: the query gives an id, the id a row set, and the cells are
// copied out as text before SqlClose, so that the returned Letto does not depend on the row set.
Letto EngineRows(clsArchivio& archive, const char* sql, const char* tipi)
{
    const int id = archive.SqlQuery(clsString(sql), false, clsString());
    clsRowSet* result = archive.GetRowSet(id);
    Letto letto;
    const int colonne = static_cast<int>(std::strlen(tipi));
    // A missing row set gives an empty Letto instead of a crash, and Uguali then reports it as a
    // difference.
    for (int row = 0; result != nullptr && row < result->GetRowCount(); ++row) {
        std::vector<std::string>& riga = letto.Righe.emplace_back();
        riga.reserve(static_cast<std::size_t>(colonne));
        for (int c = 0; c < colonne; ++c) {
            if (tipi[c] == 'L') {
                riga.push_back(std::to_string(result->GetIntFieldByColumn(c, row, 0)));
            } else if (tipi[c] == 'F') {
                riga.push_back(Numero(result->GetDoubleFieldByColumn(c, row, 0)));
            } else {
                const clsString text = result->GetTextFieldByColumn(c, row, 0);
                riga.emplace_back(text.Text(), static_cast<std::size_t>(text.Length()));
            }
        }
    }
    archive.SqlClose(id);
    return letto;
}

} // namespace

int main(int argc, char** argv)
{
    // The optional arguments are the rows of T and the rows of each join table. std::stoi throws
    // if an argument does not start with a number.
    const int count = argc > 1 ? std::stoi(argv[1]) : 100000;
    const int joinCount = argc > 2 ? std::stoi(argv[2]) : 10000;
    const int runs = 21;
    // A fixed seed repeats the same sequence of numbers at every start, so runs of the program can
    // be compared.
    std::mt19937 random(7);
    const char* syllables[] = {"ro", "ma", "ne", "ri", "bi", "an", "chi", "fer", "ver", "di", "co", "sta"};

    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        std::string nome;
        for (int s = 0; s < 3; ++s) {
            // Three picks out of 12 syllables give at most 1728 names, so with 100000 rows many
            // share one. This is why Uguali accepts any order within a name.
            nome += syllables[random() % std::size(syllables)];
        }
        // The braces fix the evaluation from left to right, so tipo is drawn before importo. A
        // draw of 1234 gives an importo of 12.34.
        rows.push_back(Row{i + 1, static_cast<int>(random() % 5), nome, static_cast<double>(random() % 10000) / 100});
    }
    JoinRows join;
    // One right key in ten matches no left row, so that one left row in ten has no partner.
    for (int i = 0; i < joinCount; ++i) {
        // With 10000 rows, i = 20 gives the right key 10020, beyond the largest left key 9999, so
        // left key 20 finds no partner. Keys are unique on both sides, hence the left join returns
        // exactly joinCount rows.
        join.left.push_back(i);
        join.right.push_back(i % 10 == 0 ? joinCount + i : i);
    }
    std::shuffle(join.right.begin(), join.right.end(), random);
    std::shuffle(join.left.begin(), join.left.end(), random);

    clsArchivio archive;
    // The field order matters twice: it sets the column numbers used below and the cells that
    // "select *" returns, so it must match the SQLite table and the letters given to the readers.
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
        // The text must come out as the SQLite load writes it, "a0", "a1" and so on, or the join
        // comparison fails in column 2.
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
    // One transaction around all inserts and the index spares SQLite a commit for each row.
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into T values(?,?,?,?,?)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        // Bind parameters count from 1, while the columns read in SqliteRows count from 0.
        sqlite3_bind_int(insert, 1, row.id);
        sqlite3_bind_int(insert, 2, row.tipo);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text; for the names built inside
        // the loops below this frees the binding from the life of the local string.
        sqlite3_bind_text(insert, 3, row.nome.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, row.importo);
        sqlite3_bind_double(insert, 5, row.importo * 2);
        sqlite3_step(insert);
        // A stepped statement must be reset before its parameters can be bound again.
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
    // Built after the rows are in, so it is made in one go; it lets SQLite find the B rows of a
    // key without scanning the table.
    Exec(db, "create index B_K on B(K)");
    Exec(db, "commit");

    const char* select = "select * from T where Importo>10 and Tipo=2 order by Nome";
    const char* joinSql = "select * from A left join B on A.K=B.K";
    Letto engineRows;
    Letto sqliteRows;
    // Each run overwrites engineRows and sqliteRows, so the comparison afterwards sees the rows of
    // the last run. Copying the cells into texts is part of the time on both sides.
    const auto [engineSelect, sqliteSelect] = BestOfEach(
        runs, [&] { engineRows = EngineRows(archive, select, "LLTFF"); },
        [&] { sqliteRows = SqliteRows(db, select, "LLTFF"); });
    // The ratio is engine over SQLite: 30 ms against 20 ms prints 1.50. The target is just printed
    // and does not affect the exit code.
    std::printf("%s\n  %d rows: engine %.2f ms (%d rows), SQLite %.2f ms (%d rows), ratio %.2f (target 1.5)\n",
                select, count, engineSelect * 1000, static_cast<int>(engineRows.Righe.size()), sqliteSelect * 1000,
                static_cast<int>(sqliteRows.Righe.size()),
                engineSelect / sqliteSelect);
    // Both sides read the same rows, every cell of them.
    bool uguali = Uguali(engineRows, sqliteRows, 2);
    // The six letters cover A's Id, K, Name followed by B's K, Val, Amount, the order in which
    // "select *" lists a join.
    const auto [engineJoin, sqliteJoin] = BestOfEach(
        runs, [&] { engineRows = EngineRows(archive, joinSql, "LLTLTF"); },
        [&] { sqliteRows = SqliteRows(db, joinSql, "LLTLTF"); });
    std::printf("%s\n  %d x %d rows: engine %.2f ms (%d rows), SQLite %.2f ms (%d rows), ratio %.2f (target 2)\n",
                joinSql, joinCount, joinCount, engineJoin * 1000, static_cast<int>(engineRows.Righe.size()),
                sqliteJoin * 1000, static_cast<int>(sqliteRows.Righe.size()),
                engineJoin / sqliteJoin);
    // Uguali stands first so that the join is compared, and its difference printed, even when the
    // select has already failed. The -1 skips the order check, as this statement has no order by.
    uguali = Uguali(engineRows, sqliteRows, -1) && uguali;
    if (!uguali)
        std::printf("ERRORE: il motore e SQLite non hanno letto le stesse righe\n");
    sqlite3_close(db);
    return uguali ? 0 : 1;
}
