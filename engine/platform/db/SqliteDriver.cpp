#include "engine/platform/db/Driver.h"
#include "engine/platform/db/ParameterMatch.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TextFold.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <unordered_map>

namespace db {

namespace {

// The statement's text ends at a NUL for the parser: a literal holding one is refused, as on PostgreSQL.
void RefuseNul(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        throw ESqlError(kNulMessage, 0, std::string());
}

// The width in "varchar(50)"; 0 when there is none.
int DeclaredWidth(const std::string& declared)
{
    const std::size_t open = declared.find('(');
    return open == std::string::npos ? 0 : std::atoi(declared.c_str() + open + 1);
}

// The places a declared "decimal(p,s)" or "numeric(p,s)" keeps; -1 for any other type.
int DeclaredPlaces(const std::string& declared)
{
    const std::string t = FoldText(declared);
    if (t.rfind("decimal", 0) != 0 && t.rfind("numeric", 0) != 0)
        return -1;
    const std::size_t open = t.find('(');
    int digits = 0;
    int places = 0;
    char close = 0;
    if (open == std::string::npos || std::sscanf(t.c_str() + open, "(%d ,%d %c", &digits, &places, &close) != 3 ||
        close != ')' || places < 0)
        return -1;
    return places;
}

// The number rounded to that many places as PostgreSQL's numeric rounds the decimal it reads: its shortest decimal
// text, half away from zero.
double RoundToPlaces(double value, int places)
{
    char text[512];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        return value;
    std::string digits(text, end);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point - 1 <= static_cast<std::size_t>(places))
        return value;
    const bool up = digits[point + static_cast<std::size_t>(places) + 1] >= '5';
    digits.resize(places == 0 ? point : point + static_cast<std::size_t>(places) + 1);
    if (up) {
        std::size_t i = digits.size();
        for (; i > 0; --i) {
            char& c = digits[i - 1];
            if (c == '.')
                continue;
            if (c < '0' || c > '9')
                break;
            if (c != '9') {
                ++c;
                break;
            }
            c = '0';
        }
        if (i == 0 || digits[i - 1] == '-')
            digits.insert(i, 1, '1');
    }
    double rounded = value;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return rounded == 0 ? 0.0 : rounded;
}

// True when the rounding to the places would leave the value as it is. A value that the integer nearest to it in
// units of the last place gives back, divided once (both exact, so the division rounds as reading the decimal
// text does), has a decimal form within the places: that needs no text.
bool HasPlaces(double value, int places)
{
    constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr double exactIntegers = 9007199254740992.0;
    if (places >= 0 && places < static_cast<int>(std::size(powers))) {
        const double power = powers[places];
        const double units = std::nearbyint(value * power);
        if (std::fabs(units) < exactIntegers && units / power == value)
            return true;
    }
    return RoundToPlaces(value, places) == value;
}

std::string QuotedName(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

TFieldType TypeFromDeclaration(const char* declared)
{
    if (declared == nullptr || *declared == 0)
        return TFieldType::ftUnknown;
    const std::string t = FoldText(declared);
    const auto has = [&t](const char* word) { return t.find(word) != std::string::npos; };
    if (has("bool") || t == "bit")
        return TFieldType::ftBoolean;
    if (has("datetime") || has("timestamp"))
        return TFieldType::ftDateTime;
    if (has("date"))
        return TFieldType::ftDate;
    if (t == "time" || t.rfind("time(", 0) == 0)
        return TFieldType::ftTime;
    if (has("money") || has("currency"))
        return TFieldType::ftCurrency;
    if (has("bigint") || has("int8"))
        return TFieldType::ftLargeint;
    if (has("smallint") || has("tinyint") || has("int2"))
        return TFieldType::ftSmallint;
    if (has("int"))
        return TFieldType::ftInteger;
    if (has("char"))
        return TFieldType::ftString;
    if (has("clob") || has("text") || has("memo"))
        return TFieldType::ftMemo;
    if (has("blob") || has("binary"))
        return TFieldType::ftBlob;
    if (has("real") || has("floa") || has("doub"))
        return TFieldType::ftFloat;
    if (has("dec") || has("numeric"))
        return TFieldType::ftBCD;
    return TFieldType::ftString;
}

// True when the archive keeps its write-ahead log.
bool InWal(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        wal = FoldText(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
    sqlite3_finalize(stmt);
    return wal;
}

// SQLite's own text, but for a lock another connection still holds after the wait and for a full disk. With the
// write-ahead log only a writer keeps a writer out; without it, a write of ours that waits to be kept waits for
// the readers.
std::string ErrorText(sqlite3* db, int code)
{
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return primary == SQLITE_BUSY && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE && !InWal(db)
                   ? kReadLockedMessage
                   : kLockedMessage;
    // The system's error of the archive file's last failed call: a write refused for want of room is a full disk.
    int system = 0;
    if (primary == SQLITE_IOERR)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &system);
    if (primary == SQLITE_FULL ||
        (primary == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT || system == EFBIG))) {
        const char* file = sqlite3_db_filename(db, "main");
        return DiskFullMessage(file != nullptr && *file != 0 ? "l'archivio " + std::string(file)
                                                             : std::string("i dati temporanei"));
    }
    return sqlite3_errmsg(db);
}

// True when the column is the table's rowid under another name: the one "INTEGER PRIMARY KEY" column, SQLite's
// identity.
bool IsRowidAlias(sqlite3* db, const char* schema, const char* table, const char* column)
{
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0;
    int primaryKey = 0;
    int autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, schema, table, column, &declared, &collation, &notNull, &primaryKey,
                                      &autoIncrement) != SQLITE_OK ||
        primaryKey == 0)
        return false;
    if (autoIncrement != 0)
        return true;
    if (declared == nullptr || FoldText(declared) != "integer")
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from pragma_table_info(?1, ?2) where pk > 0", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, schema != nullptr ? schema : "main", -1, SQLITE_STATIC);
    const bool single = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    return single;
}

// The columns of a prepared statement; with `origins`, the table and column each comes from.
std::vector<ColumnInfo> ReadColumns(sqlite3* db, sqlite3_stmt* stmt, bool origins)
{
    const int count = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> columns(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        ColumnInfo& info = columns[static_cast<std::size_t>(c)];
        info.Name = sqlite3_column_name(stmt, c);
        const char* declared = sqlite3_column_decltype(stmt, c);
        info.Type = TypeFromDeclaration(declared);
        if (info.Type == TFieldType::ftString)
            info.Size = DeclaredWidth(declared);
        if (info.Type == TFieldType::ftBCD)
            info.Places = DeclaredPlaces(declared);
        if (!origins)
            continue;
        const char* table = sqlite3_column_table_name(stmt, c);
        const char* origin = sqlite3_column_origin_name(stmt, c);
        if (table != nullptr)
            info.BaseTable = table;
        if (origin != nullptr)
            info.BaseColumn = origin;
        if (table != nullptr && origin != nullptr && IsIntegerType(info.Type) &&
            IsRowidAlias(db, sqlite3_column_database_name(stmt, c), table, origin))
            info.Type = TFieldType::ftAutoInc;
    }
    return columns;
}

TFieldType TypeFromStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return TFieldType::ftInteger;
    case SQLITE_FLOAT:
        return TFieldType::ftFloat;
    case SQLITE_BLOB:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

// The cell of the current row as SQLite holds it; text and blobs point into SQLite's memory until the next step.
RowStore::Cell StepCell(sqlite3_stmt* stmt, int column)
{
    // One look-up of the column's value serves its type and its content.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    RowStore::Cell cell;
    cell.Int = 0;
    cell.Length = 0;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        cell.Type = RowStore::Kind::Null;
        break;
    case SQLITE_INTEGER:
        cell.Int = sqlite3_value_int64(value);
        cell.Type = RowStore::Kind::Int;
        break;
    case SQLITE_FLOAT:
        cell.Float = sqlite3_value_double(value);
        cell.Type = RowStore::Kind::Float;
        break;
    case SQLITE_BLOB:
        cell.Bytes = static_cast<const char*>(sqlite3_value_blob(value));
        cell.Length = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
        cell.Type = RowStore::Kind::Blob;
        break;
    default:
        cell.Bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.Length = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
        cell.Type = RowStore::Kind::Text;
        break;
    }
    return cell;
}

Value ReadCell(sqlite3_stmt* stmt, int column, TFieldType type)
{
    return CellValue(StepCell(stmt, column), type);
}

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt), columns_(ReadColumns(db, stmt, true)) {}
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }

    const std::vector<ColumnInfo>& Columns() const override { return columns_; }

    bool Fetch(std::vector<Value>& row) override
    {
        if (done_)
            return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            done_ = true;
            throw ESqlError(ErrorText(db_, sqlite3_extended_errcode(db_)), sqlite3_extended_errcode(db_), {});
        }
        row.resize(columns_.size());
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            ColumnInfo& info = columns_[c];
            if (info.Type == TFieldType::ftUnknown && sqlite3_column_type(stmt_, static_cast<int>(c)) != SQLITE_NULL)
                info.Type = TypeFromStorage(sqlite3_column_type(stmt_, static_cast<int>(c)));
            // A text takes the room of the text the same column held some rows before.
            const RowStore::Cell cell = StepCell(stmt_, static_cast<int>(c));
            if (cell.Type == RowStore::Kind::Text && info.Type != TFieldType::ftDate &&
                info.Type != TFieldType::ftDateTime && info.Type != TFieldType::ftTime)
                row[c].AssignText(cell.View());
            else
                row[c] = CellValue(cell, info.Type);
        }
        return true;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::vector<ColumnInfo> columns_;
    bool done_ = false;
};

struct Statement {
    sqlite3_stmt* Handle = nullptr;
    std::vector<std::string> Names;
    // No two names differ only in case.
    bool DistinctNames = false;
    // The columns as the statement declares them, read once.
    std::vector<ColumnInfo> Columns;
    bool ColumnsRead = false;
    // Tells this statement from any other the connection prepared.
    std::uint64_t Serial = 0;
};

// The file holds the archive's table of versions, or no table at all (an archive being made); a file that cannot
// be read now counts as another's.
bool OwnOrEmpty(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    bool own = false;
    if (sqlite3_prepare_v2(db,
                           "select count(*), sum(name='Versioni' collate nocase) from sqlite_master "
                           "where type='table'",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        own = sqlite3_column_int(statement, 0) == 0 || sqlite3_column_int(statement, 1) > 0;
    sqlite3_finalize(statement);
    return own;
}

class SqliteDriver final : public Driver {
public:
    SqliteDriver(const std::string& path, bool readOnly) : readOnly_(readOnly)
    {
        // Opening never makes a missing archive: a mistyped path must not leave an empty one behind. New archives
        // are made as files first, then opened.
        const bool inMemory = path.empty() || path == ":memory:";
        std::error_code error;
        if (!inMemory && !std::filesystem::is_regular_file(std::filesystem::u8path(path), error))
            throw ESqlError("L'archivio '" + path + "' non esiste", SQLITE_CANTOPEN, {});
        // A connection serves one thread at a time, so SQLite's own locking of each call is not needed.
        // Read-only at open: no statement of the connection, pragma or other, can make it write.
        const int mode = readOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | (inMemory ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(path.c_str(), &db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw ESqlError(message, rc, {});
        }
        sqlite3_extended_result_codes(db_, 1);
        // The archive keeps a write-ahead log, so that a workstation that reads (a print, an export) never holds up
        // one that writes: the mode stays with the file. One that cannot take it at once (another workstation holds
        // the file in the old mode, a read-only file) works on in the mode it has.
        // Another program's file is not switched: it is read, refused and left as it was, byte for byte.
        if (!inMemory && !readOnly) {
            sqlite3_busy_timeout(db_, 0);
            if (OwnOrEmpty(db_))
                sqlite3_exec(db_, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
            sqlite3_busy_timeout(db_, kLockWaitMilliseconds);
        }
        // Updates of a large table reach its indexes at random: with SQLite's own 2 MiB of pages they would be read
        // and written back again and again. Up to 64 MiB, taken as pages are read.
        sqlite3_exec(db_, "pragma cache_size=-65536", nullptr, nullptr, nullptr);
        // Our own NOCASE replaces the built-in one, which folds ASCII letters only.
        sqlite3_create_collation_v2(db_, "NOCASE", SQLITE_UTF8, nullptr, &CompareNoCase, nullptr);
        sqlite3_create_function_v2(db_, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Like, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(db_, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Like, nullptr,
                                   nullptr, nullptr);
        // lower() and upper() fold the same letters, accented ones included, as the comparisons do.
        sqlite3_create_function_v2(db_, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &ChangeCase<FoldText>, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &ChangeCase<UpperText>, nullptr, nullptr, nullptr);
        // SQLite keeps any number in a decimal column: the rows a statement writes have their fixed-places columns
        // rounded as PostgreSQL would store them.
        sqlite3_create_function_v2(db_, "round_places", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &RoundPlaces, nullptr, nullptr, nullptr);
        sqlite3_update_hook(db_, &RowWritten, this);
    }

    ~SqliteDriver() override
    {
        for (auto& [text, statement] : cache_)
            sqlite3_finalize(statement.Handle);
        sqlite3_finalize(versionStatement_);
        sqlite3_close_v2(db_);
    }

    ResultSet Query(const std::string& sql, const Params& params) override
    {
        ResultSet result;
        Statement& statement = Prepare(sql, params);
        const int count = sqlite3_column_count(statement.Handle);
        if (!statement.ColumnsRead) {
            statement.Columns = ReadColumns(db_, statement.Handle, true);
            statement.ColumnsRead = true;
        }
        result.Columns = statement.Columns;
        // Room for one row at once: most statements that change rows give back a single one.
        result.Cells.reserve(static_cast<std::size_t>(count));
        Step(statement, [&] {
            for (int c = 0; c < count; ++c) {
                // A column without a declared type takes the type of its first value that is not null.
                ColumnInfo& info = result.Columns[static_cast<std::size_t>(c)];
                if (info.Type == TFieldType::ftUnknown && sqlite3_column_type(statement.Handle, c) != SQLITE_NULL)
                    info.Type = TypeFromStorage(sqlite3_column_type(statement.Handle, c));
                result.Cells.push_back(ReadCell(statement.Handle, c, info.Type));
            }
        });
        for (ColumnInfo& info : result.Columns)
            if (info.Type == TFieldType::ftUnknown)
                info.Type = TFieldType::ftString;
        RoundWrittenRows();
        return result;
    }

    void FetchRows(const std::string& sql, const Params& params, RowStore& rows) override
    {
        Statement& statement = Prepare(sql, params);
        if (!statement.ColumnsRead) {
            statement.Columns = ReadColumns(db_, statement.Handle, true);
            statement.ColumnsRead = true;
        }
        rows.Clear(true);
        // A store filled by the same statement again (rows appended one by one) keeps its columns.
        if (rows.Source() != statement.Serial) {
            rows.Columns = statement.Columns;
            rows.SetSource(statement.Serial);
        }
        const std::size_t count = rows.Columns.size();
        Step(statement, [&] {
            RowStore::Cell* row = rows.AddRow(false);
            for (std::size_t c = 0; c < count; ++c) {
                RowStore::Cell& cell = row[c];
                cell = StepCell(statement.Handle, static_cast<int>(c));
                if (cell.Type == RowStore::Kind::Text || cell.Type == RowStore::Kind::Blob)
                    cell.Bytes = rows.Copy(cell.Bytes, cell.Length);
            }
        });
        // A column without a declared type takes the type of its first value that is not null.
        for (std::size_t c = 0; c < count; ++c) {
            ColumnInfo& info = rows.Columns[c];
            for (std::size_t r = 0; r < rows.RowCount() && info.Type == TFieldType::ftUnknown; ++r) {
                switch (rows.At(r, c).Type) {
                case RowStore::Kind::Int:
                    info.Type = TFieldType::ftInteger;
                    break;
                case RowStore::Kind::Float:
                    info.Type = TFieldType::ftFloat;
                    break;
                case RowStore::Kind::Blob:
                    info.Type = TFieldType::ftBlob;
                    break;
                case RowStore::Kind::Text:
                    info.Type = TFieldType::ftString;
                    break;
                default:
                    break;
                }
            }
            if (info.Type == TFieldType::ftUnknown)
                info.Type = TFieldType::ftString;
        }
        SkipRoundingOfReturnedRow(rows, statement);
        RoundWrittenRows();
    }

    std::int64_t Execute(const std::string& sql, const Params& params) override
    {
        Statement& statement = Prepare(sql, params);
        Step(statement, [] {});
        const std::int64_t changes = sqlite3_changes64(db_);
        RoundWrittenRows();
        return changes;
    }

    void Scan(const std::string& sql, const Params& params,
              const std::function<void(const std::vector<ColumnInfo>&, const Value*)>& row) override
    {
        Statement& statement = Prepare(sql, params);
        const int count = sqlite3_column_count(statement.Handle);
        const std::vector<ColumnInfo> columns = ReadColumns(db_, statement.Handle, false);
        std::vector<Value> cells(static_cast<std::size_t>(count));
        Step(statement, [&] {
            for (int c = 0; c < count; ++c)
                cells[static_cast<std::size_t>(c)] =
                    ReadCell(statement.Handle, c, columns[static_cast<std::size_t>(c)].Type);
            row(columns, cells.data());
        });
        RoundWrittenRows();
    }

    std::unique_ptr<Cursor> OpenCursor(const std::string& sql, const Params& params) override
    {
        // A statement of its own: the cached ones are reset by any other call while the cursor walks.
        ParsedSql parsed = ParseSqlParameters(sql, Placeholder::Question);
        RefuseNul(parsed.Text);
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, parsed.Text.c_str(), static_cast<int>(parsed.Text.size()), &stmt,
                                          nullptr);
        if (rc != SQLITE_OK)
            Fail(rc);
        auto cursor = std::make_unique<SqliteCursor>(db_, stmt);
        if (readOnly_ && sqlite3_stmt_readonly(stmt) == 0)
            throw ESqlError("L'archivio è aperto in sola lettura: l'istruzione lo cambierebbe", SQLITE_READONLY, {});
        BindAll(stmt, parsed.Names, false, params);
        return cursor;
    }

    std::int64_t LastInsertId() override { return sqlite3_last_insert_rowid(db_); }
    // A unit of work takes the write lock when it begins, so that a second workstation waits there for the busy
    // timeout instead of failing at its first write after reading. An archive opened read-only reads in a plain
    // transaction.
    void BeginTransaction() override
    {
        try {
            Execute("BEGIN IMMEDIATE", {});
        } catch (const ESqlError& error) {
            if ((error.NativeError() & 0xFF) != SQLITE_READONLY)
                throw;
            Execute("BEGIN", {});
        }
    }
    // Nothing to commit after QueryAndCommit.
    void Commit() override
    {
        if (InTransaction())
            Execute("COMMIT", {});
    }
    void Rollback() override
    {
        if (InTransaction())
            Execute("ROLLBACK", {});
    }
    bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    std::vector<std::string> PrimaryKey(const std::string& table) override
    {
        std::vector<std::string> names;
        const ResultSet rs = Query("select name from pragma_table_info(:t) where pk>0 order by pk", {{"t", table}});
        for (const Value& v : rs.Cells)
            names.push_back(v.ToString());
        return names;
    }

    std::vector<std::string> TableNames(bool systemTables) override
    {
        std::vector<std::string> names;
        const ResultSet rs = Query("select name from sqlite_master where type in ('table','view') order by name", {});
        for (const Value& v : rs.Cells) {
            const std::string name = v.ToString();
            if (systemTables || name.rfind("sqlite_", 0) != 0)
                names.push_back(name);
        }
        return names;
    }

    void SetCommandTimeout(int milliseconds) override
    {
        sqlite3_busy_timeout(db_, milliseconds > 0 && milliseconds < kLockWaitMilliseconds ? milliseconds
                                                                                       : kLockWaitMilliseconds);
    }

    std::string ProviderName() const override { return "SQLite"; }

    void RegisterFunction(const std::string& name, int argumentCount, SqlFunction function) override
    {
        auto* held = new SqlFunction(std::move(function));
        const int rc = sqlite3_create_function_v2(db_, name.c_str(), argumentCount, SQLITE_UTF8, held, &CallFunction,
                                                  nullptr, nullptr, &DeleteFunction);
        if (rc != SQLITE_OK)
            throw ESqlError(sqlite3_errmsg(db_), rc, {});
    }

private:
    static int CompareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
    {
        return CompareTextNoCase(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
                                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
    }

    static std::string_view TextArgument(sqlite3_value* v)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return text == nullptr ? std::string_view() : std::string_view(text, static_cast<std::size_t>(
                                                                                 sqlite3_value_bytes(v)));
    }

    static void Like(sqlite3_context* context, int argc, sqlite3_value** argv)
    {
        for (int i = 0; i < argc; ++i)
            if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
                return sqlite3_result_null(context);
        char32_t escape = 0;
        if (argc == 3) {
            const std::string_view e = TextArgument(argv[2]);
            if (e.size() != 1)
                return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            escape = static_cast<unsigned char>(e[0]);
        }
        // SQLite passes LIKE's operands as (pattern, text).
        sqlite3_result_int(context, LikeNoCase(TextArgument(argv[0]), TextArgument(argv[1]), escape) ? 1 : 0);
    }

    static void RoundPlaces(sqlite3_context* context, int, sqlite3_value** argv)
    {
        if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT)
            return sqlite3_result_value(context, argv[0]);
        sqlite3_result_double(context, RoundToPlaces(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
    }

    static void RowWritten(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid)
    {
        if (operation != SQLITE_DELETE)
            static_cast<SqliteDriver*>(self)->Written(database, table, rowid);
    }

    void Written(const char* database, const char* table, std::int64_t rowid)
    {
        if (rounding_)
            return;
        for (WrittenRows& rows : written_)
            if (rows.Table == table && rows.Database == database) {
                rows.First = std::min(rows.First, rowid);
                rows.Last = std::max(rows.Last, rowid);
                return;
            }
        written_.push_back({database, table, rowid, rowid});
    }

    // How a table's fixed-places columns are rounded: the statement that rounds them between two row ids (empty
    // when it has none) and the columns with their places.
    struct Rounding {
        std::string Sql;
        std::vector<std::pair<std::string, int>> Columns;
    };

    const Rounding& RoundingOf(const std::string& database, const std::string& table)
    {
        const std::int64_t version = SchemaVersion();
        if (version != schemaVersion_) {
            checked_.Found = nullptr;
            roundingSql_.clear();
            schemaVersion_ = version;
            triggers_ = !Query("select 1 from sqlite_master where type='trigger' limit 1", {}).Cells.empty();
        }
        const std::string key = database + '.' + table;
        auto found = roundingSql_.find(key);
        if (found != roundingSql_.end())
            return found->second;
        Rounding rounding;
        std::string set;
        std::string where;
        const ResultSet columns =
            Query("select name,type from pragma_table_info(:t,:d)", {{"t", table}, {"d", database}});
        for (std::size_t r = 0; r < columns.RowCount(); ++r) {
            const int places = DeclaredPlaces(columns.Cells[r * 2 + 1].ToString());
            if (places < 0)
                continue;
            rounding.Columns.emplace_back(columns.Cells[r * 2].ToString(), places);
            const std::string name = QuotedName(columns.Cells[r * 2].ToString());
            const std::string rounded = "round_places(" + name + "," + std::to_string(places) + ")";
            set += (set.empty() ? "" : ",") + name + "=" + rounded;
            where += (where.empty() ? "" : " or ") + name + "<>" + rounded;
        }
        if (!set.empty())
            rounding.Sql = "update " + QuotedName(database) + "." + QuotedName(table) + " set " + set +
                           " where rowid between :first and :last and (" + where + ")";
        return roundingSql_.emplace(key, std::move(rounding)).first->second;
    }

    // The schema's version through a statement of its own, so that a statement run again row after row keeps its
    // place as the last one prepared.
    std::int64_t SchemaVersion()
    {
        if (versionStatement_ == nullptr) {
            const int rc = sqlite3_prepare_v2(db_, "pragma schema_version", -1, &versionStatement_, nullptr);
            if (rc != SQLITE_OK)
                Fail(rc);
        }
        const int rc = sqlite3_step(versionStatement_);
        const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(versionStatement_, 0) : 0;
        sqlite3_reset(versionStatement_);
        if (rc != SQLITE_ROW)
            Fail(rc);
        return version;
    }

    // One row written by a statement that gave it back whole, with no trigger that could change it after: when
    // every fixed-places value it gave is already rounded, the rounding would change nothing and is not run.
    void SkipRoundingOfReturnedRow(const RowStore& rows, const Statement& statement)
    {
        if (written_.size() != 1 || written_[0].First != written_[0].Last || rows.RowCount() != 1 || rounding_)
            return;
        // Any change of the schema makes SQLite prepare a statement again before it runs: the same statement,
        // never prepared again since its last check, wrote to a table of the schema read then.
        const int prepared = sqlite3_stmt_status(statement.Handle, SQLITE_STMTSTATUS_REPREPARE, 0);
        const bool checked = checked_.Found != nullptr && checked_.Serial == statement.Serial &&
                             checked_.Prepared == prepared && checked_.Table == written_[0].Table &&
                             checked_.Database == written_[0].Database;
        if (!checked) {
            // The reads of the table's columns round nothing themselves.
            rounding_ = true;
            const Rounding* found = nullptr;
            try {
                found = &RoundingOf(written_[0].Database, written_[0].Table);
            } catch (...) {
                rounding_ = false;
                throw;
            }
            rounding_ = false;
            checked_ = {statement.Serial, prepared, written_[0].Database, written_[0].Table, found, {}, true};
            // The statement's columns that hold the fixed-places ones, found once by name.
            for (const auto& [name, places] : found->Columns) {
                std::size_t column = 0;
                while (column < rows.Columns.size() && !SameName(rows.Columns[column].Name, name))
                    ++column;
                checked_.Whole = checked_.Whole && column < rows.Columns.size();
                checked_.Places.emplace_back(column, places);
            }
        }
        if (triggers_ || !checked_.Whole)
            return;
        for (const auto& [column, places] : checked_.Places) {
            const RowStore::Cell& cell = rows.At(0, column);
            if (cell.Type == RowStore::Kind::Float && !HasPlaces(cell.Float, places))
                return;
        }
        written_.clear();
    }

    static bool SameName(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    void RoundWrittenRows()
    {
        if (written_.empty() || rounding_)
            return;
        const std::vector<WrittenRows> written = std::move(written_);
        written_.clear();
        rounding_ = true;
        try {
            for (const WrittenRows& rows : written) {
                const std::string& sql = RoundingOf(rows.Database, rows.Table).Sql;
                if (!sql.empty())
                    Step(Prepare(sql, {{"first", Value(rows.First)}, {"last", Value(rows.Last)}}), [] {});
            }
        } catch (...) {
            rounding_ = false;
            throw;
        }
        rounding_ = false;
    }

    template <std::string (*Change)(std::string_view)>
    static void ChangeCase(sqlite3_context* context, int, sqlite3_value** argv)
    {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            return sqlite3_result_null(context);
        const std::string text = Change(TextArgument(argv[0]));
        sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    static Value FromSqlite(sqlite3_value* v)
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_TEXT:
            return Value(std::string(TextArgument(v)));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(v));
            Blob blob;
            blob.Bytes.assign(bytes, bytes + sqlite3_value_bytes(v));
            return Value(std::move(blob));
        }
        default:
            return {};
        }
    }

    static void CallFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
    {
        auto* function = static_cast<SqlFunction*>(sqlite3_user_data(context));
        std::vector<Value> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.push_back(FromSqlite(argv[i]));
        try {
            const Value result = (*function)(arguments);
            ResultOf(context, result);
        } catch (const std::exception& e) {
            sqlite3_result_error(context, e.what(), -1);
        }
    }

    static void ResultOf(sqlite3_context* context, const Value& v)
    {
        if (v.IsNull())
            sqlite3_result_null(context);
        else if (v.Is<bool>() || v.Is<std::int64_t>())
            sqlite3_result_int64(context, v.ToInt64());
        else if (v.Is<double>() || v.Is<Currency>())
            sqlite3_result_double(context, v.ToDouble());
        else if (v.Is<Blob>())
            sqlite3_result_blob64(context, v.Get<Blob>().Bytes.data(), v.Get<Blob>().Bytes.size(),
                                  SQLITE_TRANSIENT);
        else if (v.Is<TDateTime>())
            sqlite3_result_text(context, FormatIsoDateTime(v.Get<TDateTime>(), HasTime(v.Get<TDateTime>())).c_str(),
                                -1, SQLITE_TRANSIENT);
        else
            sqlite3_result_text64(context, v.Get<std::string>().data(), v.Get<std::string>().size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    static void DeleteFunction(void* p) { delete static_cast<SqlFunction*>(p); }

    [[noreturn]] void Fail(int rc)
    {
        const int code = sqlite3_extended_errcode(db_) != 0 ? sqlite3_extended_errcode(db_) : rc;
        if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
            NoteConflict();
        throw ESqlError(ErrorText(db_, code), code, {});
    }


    Statement& Prepare(const std::string& sql, const Params& params)
    {
        // A statement run again at once (rows appended one after another) skips the look-up.
        if (last_ != cache_.end() && last_->first == sql) {
            Statement& statement = last_->second;
            sqlite3_reset(statement.Handle);
            BindAll(statement.Handle, statement.Names, statement.DistinctNames, params);
            return statement;
        }
        auto found = cache_.find(sql);
        if (found == cache_.end()) {
            // Room for a walk over every table of the archive, one statement each, as on PostgreSQL.
            if (cache_.size() >= 256)
                DropIdleStatements();
            ParsedSql parsed = ParseSqlParameters(sql, Placeholder::Question);
            RefuseNul(parsed.Text);
            Statement statement;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(db_, parsed.Text.c_str(), static_cast<int>(parsed.Text.size()),
                                              &statement.Handle, &tail);
            if (rc != SQLITE_OK)
                Fail(rc);
            if (statement.Handle == nullptr)
                throw ESqlError("Istruzione SQL vuota", SQLITE_MISUSE, {});
            if (tail != nullptr && std::strspn(tail, " \t\r\n;") != std::strlen(tail)) {
                sqlite3_finalize(statement.Handle);
                throw ESqlError("Più di un'istruzione SQL in un solo testo", SQLITE_MISUSE, {});
            }
            // A journal mode, a vacuum into a file: what the read-only open alone lets through.
            if (readOnly_ && sqlite3_stmt_readonly(statement.Handle) == 0) {
                sqlite3_finalize(statement.Handle);
                throw ESqlError("L'archivio è aperto in sola lettura: l'istruzione lo cambierebbe", SQLITE_READONLY,
                                {});
            }
            statement.Names = std::move(parsed.Names);
            statement.DistinctNames = NamesDistinctNoCase(statement.Names);
            statement.Serial = ++serial_;
            found = cache_.emplace(sql, std::move(statement)).first;
        }
        last_ = found;
        Statement& statement = found->second;
        sqlite3_reset(statement.Handle);
        BindAll(statement.Handle, statement.Names, statement.DistinctNames, params);
        return statement;
    }

    // Every parameter of the text is bound, so that no value of the statement's previous run is left.
    void BindAll(sqlite3_stmt* stmt, const std::vector<std::string>& names, bool distinct, const Params& params)
    {
        if (ParametersInOrder(names, distinct, params)) {
            for (std::size_t i = 0; i < names.size(); ++i)
                Bind(stmt, static_cast<int>(i + 1), params[i].second);
            return;
        }
        const std::vector<const Value*> values = MatchParameters(names, distinct, params);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (values[i] == nullptr)
                DatabaseError("Manca il valore del parametro '" + names[i] + "'");
            Bind(stmt, static_cast<int>(i + 1), *values[i]);
        }
    }

    void Bind(sqlite3_stmt* stmt, int index, const Value& v)
    {
        int rc = SQLITE_OK;
        if (v.IsNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (v.Is<bool>() || v.Is<std::int64_t>()) {
            rc = sqlite3_bind_int64(stmt, index, v.ToInt64());
        } else if (v.Is<double>()) {
            rc = sqlite3_bind_double(stmt, index, v.Get<double>());
        } else if (v.Is<Currency>()) {
            const Currency c = v.Get<Currency>();
            rc = c.Val % 10000 == 0 ? sqlite3_bind_int64(stmt, index, c.Val / 10000)
                                    : sqlite3_bind_double(stmt, index, c.ToDouble());
        } else if (v.Is<TDateTime>()) {
            const std::string text = FormatIsoDateTime(v.Get<TDateTime>(), HasTime(v.Get<TDateTime>()));
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (v.Is<Blob>()) {
            rc = sqlite3_bind_blob64(stmt, index, v.Get<Blob>().Bytes.data(), v.Get<Blob>().Bytes.size(),
                                     SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_text64(stmt, index, v.Get<std::string>().data(), v.Get<std::string>().size(),
                                     SQLITE_STATIC, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            Fail(rc);
    }

    // A statement still running (a scan whose row handler queries again) stays prepared.
    void DropIdleStatements()
    {
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (sqlite3_stmt_busy(it->second.Handle) != 0) {
                ++it;
                continue;
            }
            sqlite3_finalize(it->second.Handle);
            it = cache_.erase(it);
            last_ = cache_.end();
        }
    }

    template <class OnRow> void Step(Statement& statement, OnRow&& onRow)
    {
        try {
            for (;;) {
                const int rc = sqlite3_step(statement.Handle);
                if (rc == SQLITE_ROW) {
                    onRow();
                    continue;
                }
                if (rc == SQLITE_DONE)
                    break;
                Fail(sqlite3_extended_errcode(db_));
            }
        } catch (...) {
            sqlite3_reset(statement.Handle);
            // A failed statement's rows are undone.
            written_.clear();
            throw;
        }
        sqlite3_reset(statement.Handle);
    }

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::unordered_map<std::string, Statement> cache_;
    std::unordered_map<std::string, Statement>::iterator last_ = cache_.end();
    std::uint64_t serial_ = 0;
    // The rows written by the statement running, by table, for the rounding of their decimal columns.
    struct WrittenRows {
        std::string Database;
        std::string Table;
        std::int64_t First;
        std::int64_t Last;
    };
    std::vector<WrittenRows> written_;
    bool rounding_ = false;
    std::unordered_map<std::string, Rounding> roundingSql_;
    // The rounding last found for a row given back whole: the statement (its serial and count of preparations)
    // and the table it wrote, and where its returned columns hold the fixed-places ones.
    struct CheckedRounding {
        std::uint64_t Serial = 0;
        int Prepared = 0;
        std::string Database;
        std::string Table;
        const Rounding* Found = nullptr;
        // The returned column of each fixed-places column, with its places; whole when every one is returned.
        std::vector<std::pair<std::size_t, int>> Places;
        bool Whole = true;
    };
    CheckedRounding checked_;
    std::int64_t schemaVersion_ = -1;
    bool triggers_ = false;
    sqlite3_stmt* versionStatement_ = nullptr;
};

}  // namespace

std::unique_ptr<Driver> OpenSqliteDriver(const std::string& path, bool readOnly)
{
    return std::make_unique<SqliteDriver>(path, readOnly);
}

}  // namespace db
