#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

namespace odbctest {

using vornbase::clsString;

inline std::string Str(const clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A folder of this process with an odbcinst.ini naming the drivers "SQLite3" and "PostgreSQL", read by the driver
// manager through ODBCSYSINI; nothing system-wide is read or written.
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "condavero-odbc.XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        const std::filesystem::path path = made ? std::filesystem::path(made) : std::filesystem::path();
        std::ofstream ini(path / "odbcinst.ini");
        ini << "[SQLite3]\nDriver=" << SQLITE_ODBC_DRIVER << "\n\n[PostgreSQL]\nDriver=" << PSQL_ODBC_DRIVER << "\n";
        ini.close();
        std::ofstream(path / "odbc.ini").close();
        ::setenv("ODBCSYSINI", path.c_str(), 1);
        ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
        ::setenv("ODBCINI", (path / "odbc.ini").c_str(), 1);
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(Folder(), ignored); });
        return path;
    }();
    return folder;
}

// A new SQLite file in the folder, made by the statements given.
inline std::string MakeDatabase(const std::string& name, const std::string& statements)
{
    const std::string path = (Folder() / name).string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
}

// One value read straight from the SQLite file.
inline std::string ReadValue(const std::string& path, const std::string& select)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string value = "<none>";
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        value = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// The rows of `select` (an id from 1 to 600 and a text: null at every seventh, else "abab..." of (id*37)%700
// characters, longer and shorter than a first piece, across blocks of rows) read through the command; empty when
// every row came with its own values, else the first that did not.
inline std::string ReadsEveryRowWhole(kvodbc::clsOdbcConnection& connection, const std::string& select)
{
    const std::unique_ptr<kvodbc::clsOdbcSql> query = connection.OpenSql(clsString(select.c_str()));
    if (!query)
        return "not opened: " + Str(connection.GetLastError());
    int expected = 0;
    while (query->Fetch()) {
        ++expected;
        std::string text;
        for (int n = 0; expected % 7 != 0 && n < expected * 37 % 700; ++n)
            text += n % 2 == 0 ? 'a' : 'b';
        const kvodbc::clsOdbcColumn* value = query->GetColumn(1);
        if (Str(query->GetColumn(0)->GetText()) != std::to_string(expected) || Str(value->GetText()) != text
            || value->IsNull() != (expected % 7 == 0))
            return "row " + std::to_string(expected) + ": " + Str(query->GetColumn(0)->GetText()) + " "
                   + std::to_string(value->GetText().Length()) + " characters";
    }
    if (query->GetResult() != kvodbc::code::NoData)
        return "broke off after row " + std::to_string(expected);
    return expected == 600 ? std::string() : std::to_string(expected) + " rows";
}

inline clsString SqliteOptions(const std::string& path)
{
    return clsString(("Database=" + path + ";").c_str());
}

} // namespace odbctest
