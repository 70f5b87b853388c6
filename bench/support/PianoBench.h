// The floor of the report benches read by raw sqlite3 on the archive file: a statement that cannot be read ends the
// run.
#pragma once
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// The archive file opened read-only; one that cannot be opened is printed and ends the run.
inline sqlite3* ApriInLettura(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::printf("lettura piana rifiutata: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return db;
}

// The column's text, empty when null.
inline std::string Testo(sqlite3_stmt* riga, int colonna)
{
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(riga, colonna));
    return testo == nullptr ? std::string() : std::string(testo);
}

// The statement prepared on the database; a refused one is printed and ends the run.
inline sqlite3_stmt* Prepara(sqlite3* db, const char* sql)
{
    sqlite3_stmt* riga = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &riga, nullptr) != SQLITE_OK) {
        std::printf("lettura piana rifiutata: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return riga;
}

}  // namespace bench
