// Saving and loading an engine archive of 100,000 rows of 8 columns with a key, against SQLite inserting the same
// rows into a file in one transaction and reading them back into memory. Runs in turns, best of each, and the ratios.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace {

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using vornbase::clsString;

// Generates one set of rows and uses it as the source for both stores and as the reference for
// what they give back. Each run saves to both files, loads both into memory and compares every
// field with the generated rows. The comparisons sit outside the clocks. A failed save or a
// difference ends the program at once with exit code 1, so the ratios appear only after all runs
// passed.
constexpr int Rows = 100000;
// Used for the save and again for the load of the same file.
constexpr int Key = 0x2B1D4F73;

// Amounts are whole cents, so rows can be compared exactly. The day is text in the form
// year-month-day.
struct Row {
    std::string name;
    std::string city;
    std::string code;
    int number;
    int quantity;
    long long amountCents;
    long long paidCents;
    std::string day;
};

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The fixed seed makes repeated runs of the same build work on the same rows, which keeps their
// times comparable.
std::vector<Row> MakeRows()
{
    std::mt19937 random(49);
    const char* names[] = {"Rossi", "Bianchi", "Verdi", "Esposito", "Romano", "Colombo", "Ricci", "Marino"};
    const char* cities[] = {"Milano", "Roma", "Napoli", "Torino", "Bologna", "Firenze"};
    std::vector<Row> rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        char day[16];
        // Years run from 2020 to 2026. Days stop at 28, so each date exists in whatever month is
        // drawn. The ten characters and the terminator fit the buffer.
        std::snprintf(day, sizeof day, "20%02d-%02d-%02d", 20 + static_cast<int>(random() % 7),
                      1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
        std::string name(names[random() % 8]);
        // The row number makes each name unique, as in "Rossi 42", so rows that changed places are
        // noticed.
        name.append(" ").append(std::to_string(i));
        std::string code("C");
        code.append(std::to_string(random() % 100000));
        // The amount stays below 100000.00 and the paid part below 10000.00, both drawn
        // independently and never negative.
        rows.push_back(Row{name, cities[random() % 6], code, i, static_cast<int>(random() % 1000),
                           static_cast<long long>(random() % 10000000), static_cast<long long>(random() % 1000000),
                           day});
    }
    return rows;
}

// 12345 becomes "123.45" and 705 becomes "7.05", where %02 supplies the zero. Meant for amounts
// from zero up, which is what MakeRows produces.
std::string Cents(long long cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

// Runs once, before any timing. The column numbers follow the order of the names given to the
// table, and ArchiveRows reads them back by the same numbers.
void FillArchive(clsArchivio& archive, const std::vector<Row>& rows)
{
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Rate"),
                                              clsString("Nome,Citta,Codice,Numero,Quantita,Importo,Pagato,Data"),
                                              clsString("TTTLLCCD"), clsString(), clsString(), clsString(), false,
                                              nullptr, 1, -1, -1, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    // Taken before the move, which leaves the unique_ptr empty.
    clsRowSet* t = table.get();
    archive.AddRowSet(clsString("Rate"), std::move(table));
    for (const Row& r : rows) {
        const int row = t->NewDataRow(false);
        t->SetTextFieldByColumn(0, row, clsString(r.name.c_str()), 0);
        t->SetTextFieldByColumn(1, row, clsString(r.city.c_str()), 0);
        t->SetTextFieldByColumn(2, row, clsString(r.code.c_str()), 0);
        t->SetIntFieldByColumn(3, row, r.number, 0);
        t->SetIntFieldByColumn(4, row, r.quantity, 0);
        // The amounts go in as decimal text, not as cents. ArchiveRows multiplies by 100 to get
        // the cents back.
        t->SetTextFieldByColumn(5, row, clsString(Cents(r.amountCents).c_str()), 0);
        t->SetTextFieldByColumn(6, row, clsString(Cents(r.paidCents).c_str()), 0);
        t->SetTextFieldByColumn(7, row, clsString(r.day.c_str()), 0);
    }
}

// SQLite reports success in three ways: OK from most calls, DONE from a finished insert and ROW
// from a step that has a row. Anything else is printed with the connection's message.
bool Check(int code, sqlite3* db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool SqliteSave(const std::string& file, const std::vector<Row>& rows)
{
    // The create statement below would fail on a table left by the previous run.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    // The chain stops at the first failure, and ok carries that through the rest of the function.
    // The explicit begin puts all inserts in one transaction; otherwise each would commit on its
    // own.
    bool ok = Check(sqlite3_open(file.c_str(), &db), db)
              && Check(sqlite3_exec(db,
                                    "create table Rate(Nome text, Citta text, Codice text, Numero integer, Quantita "
                                    "integer, Importo integer, Pagato integer, Data text)",
                                    nullptr, nullptr, nullptr),
                       db)
              && Check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    // Stays null if an earlier step failed, and sqlite3_finalize accepts null.
    sqlite3_stmt* insert = nullptr;
    ok = ok && Check(sqlite3_prepare_v2(db, "insert into Rate values(?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const Row& r = rows[i];
        // SQLITE_STATIC tells SQLite not to copy the text. That holds because rows is not changed
        // and outlives each step. Bound parameters count from 1.
        sqlite3_bind_text(insert, 1, r.name.c_str(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, r.city.c_str(), static_cast<int>(r.city.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, r.code.c_str(), static_cast<int>(r.code.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, r.number);
        sqlite3_bind_int(insert, 5, r.quantity);
        sqlite3_bind_int64(insert, 6, r.amountCents);
        sqlite3_bind_int64(insert, 7, r.paidCents);
        sqlite3_bind_text(insert, 8, r.day.c_str(), static_cast<int>(r.day.size()), SQLITE_STATIC);
        ok = Check(sqlite3_step(insert), db);
        // A statement must be reset before it can take new values and run again.
        sqlite3_reset(insert);
    }
    // Runs on failure too: a connection with an open statement refuses to close.
    sqlite3_finalize(insert);
    // After a failed insert there is no commit, and closing the connection rolls the transaction
    // back.
    ok = ok && Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return ok;
}

// Returns whatever was read, possibly nothing, without a separate error result. Whole then finds
// the missing rows.
std::vector<Row> SqliteLoad(const std::string& file)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (Check(sqlite3_open(file.c_str(), &db), db)
        && Check(sqlite3_prepare_v2(db, "select * from Rate", -1, &select, nullptr), db)) {
        // Copies the bytes into a string, because SQLite's pointer is valid only until the next
        // step. Columns count from 0 here, unlike the parameters in SqliteSave.
        auto text = [select](int column) {
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                               static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            // The columns come in the order of the create statement, which is also the order of
            // the fields in Row.
            rows.push_back(Row{text(0), text(1), text(2), sqlite3_column_int(select, 3), sqlite3_column_int(select, 4),
                               sqlite3_column_int64(select, 5), sqlite3_column_int64(select, 6), text(7)});
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Whole relies on this to find the first difference. Amounts compare as integers, so no tolerance
// is needed.
bool operator==(const Row& a, const Row& b)
{
    return a.name == b.name && a.city == b.city && a.code == b.code && a.number == b.number &&
           a.quantity == b.quantity && a.amountCents == b.amountCents && a.paidCents == b.paidCents && a.day == b.day;
}

// The rows as the loaded archive holds them, read back field by field.
std::vector<Row> ArchiveRows(const clsRowSet& table)
{
    std::vector<Row> rows;
    const auto text = [&table](int column, int row) {
        return table.GetTextFieldByColumn(column, row, 0).ToStdString();
    };
    const auto cents = [&table](int column, int row) {
        // Rounding is needed because 19.99 * 100 gives 1998.9999999999998 in a double, and a plain
        // conversion would lose a cent.
        return std::llround(table.GetDoubleFieldByColumn(column, row, 0) * 100);
    };
    // The date as written, year-month-day.
    const auto day = [&table](int column, int row) {
        // Turns eight digits such as 20250314 into 2025-03-14, the form used by MakeRows. A text
        // of another length is passed on unchanged and then shows up as a difference.
        const std::string ymd = table.GetDateFieldByColumn(column, row, 0).FormatDateYMD(0).ToStdString();
        return ymd.size() == 8 ? ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2) : ymd;
    };
    for (int row = 0; row < table.GetRowCount(); ++row)
        rows.push_back(Row{text(0, row), text(1, row), text(2, row), table.GetIntFieldByColumn(3, row, 0),
                           table.GetIntFieldByColumn(4, row, 0), cents(5, row), cents(6, row), day(7, row)});
    return rows;
}

// The side gave back every row as it was written; the first that differs is printed.
bool Whole(const char* side, const std::vector<Row>& back, const std::vector<Row>& rows)
{
    // i ends at the first row that differs, or at the end of the shorter list.
    std::size_t i = 0;
    while (i < back.size() && i < rows.size() && back[i] == rows[i])
        ++i;
    // Both sizes are tested because a list that is too short or too long can match as far as it
    // goes. For missing rows the message then says "none", for surplus ones it shows the first
    // extra row.
    if (i == rows.size() && back.size() == rows.size())
        return true;
    std::fprintf(stderr, "ERRORE: %s gave back %zu rows, the first different at %zu: %s\n", side, back.size(), i,
                 i < back.size() ? (back[i].name + " " + back[i].day).c_str() : "none");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / std::string("bench_ferrolo_files_").append(std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string archiveFile = (folder / "rate.qfa").string();
    const std::string sqliteFile = (folder / "rate.sqlite").string();
    const std::vector<Row> rows = MakeRows();
    // Filled once and saved again in each run, so building the table is not part of any time.
    clsArchivio archive;
    FillArchive(archive, rows);

    double save = 1e9;
    double sqliteSave = 1e9;
    double load = 1e9;
    double sqliteLoad = 1e9;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        // Save reports success with 1.
        if (archive.Save(clsString(archiveFile.c_str()), 1, Key, false, false, false, clsString()) != 1) {
            std::fprintf(stderr, "the archive was not saved\n");
            return 1;
        }
        save = std::min(save, Seconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        if (!SqliteSave(sqliteFile, rows)) {
            return 1;
        }
        sqliteSave = std::min(sqliteSave, Seconds(std::chrono::steady_clock::now() - start));

        start = std::chrono::steady_clock::now();
        // Built inside the clock and new in each run, so that no load starts from tables already
        // in memory.
        clsArchivio loaded;
        clsArchivio::clsLoadArchive options;
        options.key = Key;
        const int result = loaded.LoadArchive(clsString(archiveFile.c_str()), options);
        const clsRowSet* table = loaded.FindRowSet(clsString("Rate"));
        // The clock stops before the checks, since reading all fields back is not part of loading.
        load = std::min(load, Seconds(std::chrono::steady_clock::now() - start));
        // The order matters: the table is tested for null before it is used. The row count and the
        // last row's number, 99999, are checked before the full comparison.
        if (result != 1 || table == nullptr || table->GetRowCount() != Rows
            || table->GetIntFieldByColumn(3, Rows - 1, 0) != rows.back().number
            || !Whole("the archive", ArchiveRows(*table), rows)) {
            std::fprintf(stderr, "the archive did not load whole\n");
            return 1;
        }
        start = std::chrono::steady_clock::now();
        // The vector returned is already the in-memory result, so the clock stops right after this
        // call.
        const std::vector<Row> back = SqliteLoad(sqliteFile);
        sqliteLoad = std::min(sqliteLoad, Seconds(std::chrono::steady_clock::now() - start));
        if (!Whole("SQLite", back, rows))
            return 1;
    }
    // The file sizes must be read before the folder is removed below.
    std::printf("rows %d, file %lld bytes (SQLite %lld bytes), best of %d\n", Rows,
                static_cast<long long>(std::filesystem::file_size(archiveFile)),
                static_cast<long long>(std::filesystem::file_size(sqliteFile)), runs);
    // Archive time divided by SQLite time, so a ratio below 1 means that the archive was faster.
    std::printf("save  %.3f s  SQLite %.3f s  ratio %.2f (target 1.0)\n", save, sqliteSave, save / sqliteSave);
    std::printf("load  %.3f s  SQLite %.3f s  ratio %.2f (target 1.5)\n", load, sqliteLoad, load / sqliteLoad);
    std::filesystem::remove_all(folder);
    return 0;
}
