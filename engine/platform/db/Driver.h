#pragma once
#include "engine/platform/db/CellVector.h"
#include "engine/platform/db/FieldType.h"
#include "engine/platform/db/RowStore.h"
#include "engine/platform/db/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {

// A fetched result: the columns and the cells of every row, row after row.
struct ResultSet {
    std::vector<ColumnInfo> Columns;
    CellVector<Value> Cells;
    std::size_t RowCount() const { return Columns.empty() ? 0 : Cells.size() / Columns.size(); }
};

using Params = std::vector<std::pair<std::string, Value>>;

// SQL text with :name parameters rewritten for one database: each placeholder refers to a name by its index.
struct ParsedSql {
    std::string Text;
    std::vector<std::string> Names;
};

enum class Placeholder { Question, Dollar };
ParsedSql ParseSqlParameters(const std::string& sql, Placeholder style);

// A forward-only walk over the rows of a statement, one row at a time.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& Columns() const = 0;
    // Fills the cells of the next row; false at the end.
    virtual bool Fetch(std::vector<Value>& row) = 0;
};

// A user function for SQLite connections (PostgreSQL gets its functions in SQL).
using SqlFunction = std::function<Value(const std::vector<Value>&)>;

// The C API of one database behind one connection. Values from outside reach it only as parameters.
class Driver {
public:
    virtual ~Driver() = default;
    // Runs a statement and fetches every row it returns (none for statements that return no rows).
    virtual ResultSet Query(const std::string& sql, const Params& params) = 0;
    // Runs a statement and keeps every row it returns in the driver's compact form, with the columns' origins.
    virtual void FetchRows(const std::string& sql, const Params& params, RowStore& rows) = 0;
    // Runs a statement and returns the number of rows it changed.
    virtual std::int64_t Execute(const std::string& sql, const Params& params) = 0;
    // Calls `row` with the cells of each row, without keeping them.
    virtual void Scan(const std::string& sql, const Params& params,
                      const std::function<void(const std::vector<ColumnInfo>&, const Value*)>& row) = 0;
    virtual std::unique_ptr<Cursor> OpenCursor(const std::string& sql, const Params& params) = 0;
    virtual std::int64_t LastInsertId() = 0;
    virtual void BeginTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    virtual std::vector<std::string> PrimaryKey(const std::string& table) = 0;
    virtual std::vector<std::string> TableNames(bool systemTables) = 0;
    virtual std::string ProviderName() const = 0;
    virtual void RegisterFunction(const std::string& name, int argumentCount, SqlFunction function) = 0;
    // The longest a statement may run, in milliseconds (0: no limit); PostgreSQL cancels it, SQLite waits that
    // long for another workstation's lock (no longer than kLockWaitMilliseconds, as PostgreSQL's lock time-out).
    virtual void SetCommandTimeout(int milliseconds) = 0;
    // Whether the open transaction can no longer be kept: PostgreSQL spoils it at a failed statement and answers
    // its COMMIT with a rollback. Known without asking the server.
    virtual bool TransactionSpoilt() const { return false; }
    // The statement, then the open transaction's commit; PostgreSQL sends both in one round trip, so that the rows
    // the statement locks are held for that one. When the statement fails nothing is committed and the transaction
    // is as it was before the statement, still open.
    virtual ResultSet QueryAndCommit(const std::string& sql, const Params& params)
    {
        ResultSet rows = Query(sql, params);
        Commit();
        return rows;
    }

    // How many statements another workstation's work has kept out so far: a lock not granted in time, a deadlock,
    // a snapshot read that others changed meanwhile. A run compares it before and after to know it must start again.
    std::uint64_t Conflicts() const { return conflicts_; }

protected:
    void NoteConflict() { ++conflicts_; }

private:
    std::uint64_t conflicts_ = 0;
};

// "Provider=SQLite;Data Source=<file or :memory:>[;Mode=Read]" (Read: opened read-only) or
// "Provider=PostgreSQL;Data Source=<host>;Initial Catalog=<database>;User ID=..;Password=..;Port=..".
// Pairs of a connection string (name, value) added where the string has no pair of the same meaning.
using ConnectionDefaults = std::vector<std::pair<std::string, std::string>>;
std::unique_ptr<Driver> OpenDriver(const std::string& connectionString, const ConnectionDefaults& defaults = {});

// The libpq keyword string of a PostgreSQL connection string.
std::string PostgresConnInfo(const std::string& connectionString, const ConnectionDefaults& defaults = {});
// True when the PostgreSQL connection string has a pair meaning the libpq keyword ("dbname", "user", ...).
bool PostgresHasKeyword(const std::string& connectionString, const std::string& keyword);
// The value of that pair; empty when there is none.
std::string PostgresKeywordValue(const std::string& connectionString, const std::string& keyword);

// Read-only: opened so by SQLite, and every statement that would write refused before it runs.
std::unique_ptr<Driver> OpenSqliteDriver(const std::string& path, bool readOnly = false);
std::unique_ptr<Driver> OpenPostgresDriver(const std::string& conninfo);

// Splits "a=1;b=2" into pairs; names keep their case, blanks around names and values are removed.
std::vector<std::pair<std::string, std::string>> SplitConnectionString(const std::string& text);

// PostgreSQL gives the names of columns and tables written without quotes in small letters. The program keeps the
// schema's spelling ("Nome", not "nome"): a result column takes the spelling its statement's text gives the name,
// else one registered here by a higher layer (the archive schema knows every table and column).
void RegisterNameSpellings(const std::vector<std::string>& names);
// The registered spelling of a name PostgreSQL gave in small letters; the name itself when none is known.
std::string NameSpelling(const std::string& name);
// The names a statement's text spells with capitals, by their small-letter form.
std::vector<std::pair<std::string, std::string>> SpellingsInText(const std::string& sql);

// True for a plain SQL name (letters, digits, _ and one dot between two names): such names can be written unquoted.
bool IsPlainSqlName(const std::string& name);

}  // namespace db
