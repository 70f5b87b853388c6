// 100,000 rows of 6 columns fetched through the engine's ODBC command, every value read as text, against a plain
// unixODBC loop (SQLExecDirect, every column bound as characters into arrays of 256 rows, SQLFetch a block at a
// time) on the same SQLite file. After a warm-up read each side runs three times in turn; the ratio is the command's
// throughput over the loop's on the least time of each. Fails (status 1) when either side read no row or they read
// different texts: the warm-up keeps every text of both and compares them cell by cell, each timed run compares a
// digest of every text in order.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/VornFerrolo/odbc/clsOdbc.h"
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

namespace {

using vornbase::clsString;

constexpr int Rows = 100000;
const char* const Select = "select Id, Nome, Citta, Importo, Quantita, Data from Rate";

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

bool MakeFile(const std::string& path)
{
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    bool ok = sqlite3_exec(db,
                           "create table Rate(Id integer primary key, Nome text, Citta text, Importo numeric,"
                           " Quantita integer, Data text); begin",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "insert into Rate values(?,?,?,?,?,?)", -1, &insert, nullptr) == SQLITE_OK;
    const char* cities[] = {"Milano", "Roma", "Napoli", "Torino", "Bologna", "Firenze"};
    for (int i = 0; ok && i < Rows; ++i) {
        const std::string name = "Condomino " + std::to_string(i);
        char day[16];
        std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
        sqlite3_bind_int(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, cities[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, (i % 100000) / 100.0);
        sqlite3_bind_int(insert, 5, i % 1000);
        sqlite3_bind_text(insert, 6, day, -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// What a side read: its rows, the bytes of their texts (-1 on failure), a digest of every text in order, and the
// texts themselves when asked.
struct Read {
    long long Rows = 0;
    long long Bytes = -1;
    std::uint64_t Digest = 1469598103934665603u;
    std::vector<std::string>* Texts = nullptr;

    void Add(const char* text, std::size_t length)
    {
        Bytes += static_cast<long long>(length);
        for (std::size_t i = 0; i < length; ++i)
            Digest = (Digest ^ static_cast<unsigned char>(text[i])) * 1099511628211u;
        // The cell's end, so that "ab","c" and "a","bc" differ.
        Digest = (Digest ^ 0x100u) * 1099511628211u;
        if (Texts != nullptr)
            Texts->emplace_back(text, length);
    }
};

// The command: every column of every row as text.
Read ReadThroughCommand(const std::string& path, std::vector<std::string>* kept = nullptr)
{
    kvodbc::clsOdbcConnection connection;
    if (!connection.Connect(clsString("SQLite3"), clsString(), clsString(("Database=" + path + ";").c_str()),
                            clsString(), clsString(), clsString(), clsString()))
        return {};
    const std::unique_ptr<kvodbc::clsOdbcSql> query = connection.OpenSql(clsString(Select));
    if (!query)
        return {};
    Read read;
    read.Bytes = 0;
    read.Texts = kept;
    const int columns = query->GetColumnCount();
    // One text a column, its room reused from row to row.
    std::vector<clsString> texts(static_cast<std::size_t>(columns));
    while (query->Fetch()) {
        ++read.Rows;
        for (int c = 0; c < columns; ++c) {
            clsString& text = texts[static_cast<std::size_t>(c)];
            query->GetColumn(c)->ReadText(text);
            read.Add(text.Text(), static_cast<std::size_t>(text.Length()));
        }
    }
    return read;
}

// The plain loop the fast way: every column bound as characters into arrays of rows, a block of rows a fetch.
Read ReadThroughLoop(const std::string& path, std::vector<std::string>* texts = nullptr)
{
    constexpr SQLULEN Block = 256;
    constexpr SQLLEN Width = 256;
    constexpr SQLUSMALLINT Columns = 6;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string text = "DRIVER={SQLite3};Database=" + path + ";";
    std::vector<char> values(Columns * Block * Width);
    std::vector<SQLLEN> lengths(Columns * Block);
    SQLULEN fetched = 0;
    Read read;
    read.Texts = texts;
    bool ok = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr,
                                             0, nullptr, SQL_DRIVER_NOPROMPT))
              && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement))
              && SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE,
                                              reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
              && SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(Block),
                                              0))
              && SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    for (SQLUSMALLINT c = 0; ok && c < Columns; ++c)
        ok = SQL_SUCCEEDED(SQLBindCol(statement, c + 1, SQL_C_CHAR, values.data() + c * Block * Width, Width,
                                      lengths.data() + c * Block));
    if (ok && SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Select)), SQL_NTS))) {
        read.Bytes = 0;
        while (SQL_SUCCEEDED(SQLFetch(statement))) {
            read.Rows += static_cast<long long>(fetched);
            for (SQLULEN i = 0; i < Columns * fetched; ++i) {
                const SQLULEN cell = i % Columns * Block + i / Columns;
                const SQLLEN length = lengths[cell];
                read.Add(values.data() + cell * Width,
                         length > 0 ? static_cast<std::size_t>(std::min(length, Width - 1)) : 0);
            }
        }
    }
    if (statement)
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return read;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/condavero-odbc-bench.XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::filesystem::path folder(pattern);
    std::ofstream(folder / "odbcinst.ini") << "[SQLite3]\nDriver=" << SQLITE_ODBC_DRIVER << "\n";
    std::ofstream(folder / "odbc.ini").close();
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    ::setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    const std::string path = (folder / "rate.db").string();
    int status = 1;
    std::vector<std::string> loopTexts;
    std::vector<std::string> commandTexts;
    // The warm-up: every text of both sides kept and compared.
    const bool made = MakeFile(path) && ReadThroughLoop(path, &loopTexts).Bytes > 0;
    bool textsSame = made && ReadThroughCommand(path, &commandTexts).Rows == Rows && loopTexts == commandTexts;
    if (made && !textsSame) {
        std::size_t i = 0;
        while (i < loopTexts.size() && i < commandTexts.size() && loopTexts[i] == commandTexts[i])
            ++i;
        std::printf("ERRORE: testi diversi alla riga %zu, colonna %zu: il ciclo '%s', clsOdbcSql '%s' (%zu e %zu "
                    "testi)\n",
                    i / 6 + 1, i % 6 + 1, i < loopTexts.size() ? loopTexts[i].c_str() : "",
                    i < commandTexts.size() ? commandTexts[i].c_str() : "", loopTexts.size(), commandTexts.size());
    }
    loopTexts = {};
    commandTexts = {};
    if (made) {
        // Each side three times, in turn; the least time of each, every run's rows checked.
        double loop = 1e30;
        double command = 1e30;
        Read loopRead;
        Read commandRead;
        bool same = true;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            loopRead = ReadThroughLoop(path);
            loop = std::min(loop, Seconds(std::chrono::steady_clock::now() - start));
            start = std::chrono::steady_clock::now();
            commandRead = ReadThroughCommand(path);
            command = std::min(command, Seconds(std::chrono::steady_clock::now() - start));
            same = same && loopRead.Rows == Rows && commandRead.Rows == Rows && loopRead.Bytes == commandRead.Bytes &&
                   loopRead.Digest == commandRead.Digest;
        }
        std::printf("%d rows x 6 columns: loop %.3f s (%lld rows, %lld bytes), clsOdbcSql %.3f s (%lld rows, %lld "
                    "bytes)\n",
                    Rows, loop, loopRead.Rows, loopRead.Bytes, command, commandRead.Rows, commandRead.Bytes);
        std::printf("throughput of clsOdbcSql over the loop: %.2f (target >= 0.8)\n", loop / command);
        // Both sides read every row and the same texts.
        status = same && textsSame ? 0 : 1;
        if (status != 0)
            std::printf("ERRORE: clsOdbcSql e il ciclo non hanno letto le stesse righe\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
