#include "engine/platform/db/Driver.h"
#include "engine/platform/db/ParameterMatch.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TextFold.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

namespace db {

namespace {

constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kMoney = 790;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;
constexpr Oid kTime = 1083;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampTz = 1184;
constexpr Oid kNumeric = 1700;

TFieldType TypeOf(Oid oid)
{
    switch (oid) {
    case kBool:
        return TFieldType::ftBoolean;
    case kInt8:
        return TFieldType::ftLargeint;
    case kInt2:
        return TFieldType::ftSmallint;
    case kInt4:
    case kOid:
        return TFieldType::ftInteger;
    case kFloat4:
    case kFloat8:
        return TFieldType::ftFloat;
    case kNumeric:
        return TFieldType::ftBCD;
    case kMoney:
        return TFieldType::ftCurrency;
    case kTime:
        return TFieldType::ftTime;
    case kDate:
        return TFieldType::ftDate;
    case kTimestamp:
    case kTimestampTz:
        return TFieldType::ftDateTime;
    case kBytea:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

Value ReadCell(const PGresult* res, int row, int column, TFieldType type)
{
    if (PQgetisnull(res, row, column))
        return {};
    RowStore::Cell cell;
    cell.Bytes = PQgetvalue(res, row, column);
    cell.Length = static_cast<std::uint32_t>(PQgetlength(res, row, column));
    cell.Type = RowStore::Kind::ServerText;
    return CellValue(cell, type);
}

std::string TrimEnd(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

struct ResultHandle {
    PGresult* Res = nullptr;
    ResultHandle() = default;
    explicit ResultHandle(PGresult* r) : Res(r) {}
    ResultHandle(const ResultHandle&) = delete;
    ResultHandle& operator=(const ResultHandle&) = delete;
    ~ResultHandle() { PQclear(Res); }
};

class PostgresCursor final : public Cursor {
public:
    PostgresCursor(PGresult* res, std::vector<ColumnInfo> columns) : res_(res), columns_(std::move(columns)) {}

    const std::vector<ColumnInfo>& Columns() const override { return columns_; }

    bool Fetch(std::vector<Value>& row) override
    {
        if (next_ >= PQntuples(res_.Res))
            return false;
        row.resize(columns_.size());
        for (std::size_t c = 0; c < columns_.size(); ++c)
            row[c] = ReadCell(res_.Res, next_, static_cast<int>(c), columns_[c].Type);
        ++next_;
        return true;
    }

private:
    ResultHandle res_;
    std::vector<ColumnInfo> columns_;
    int next_ = 0;
};

struct Prepared {
    std::string Name;
    std::vector<std::string> Names;
    // No two names differ only in case.
    bool DistinctNames = false;
    // The names the text spells with capitals, by their small-letter form.
    std::vector<std::pair<std::string, std::string>> Spellings;
};

// A column name as the program spells it: a name in small letters (PostgreSQL's folding of an unquoted one) takes
// the spelling of the statement's text, else the registered one.
std::string Spelled(const char* name, const std::vector<std::pair<std::string, std::string>>& spellings)
{
    std::string text = name;
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return text;
    for (const auto& [lower, word] : spellings)
        if (lower == text)
            return word;
    return NameSpelling(text);
}

class PostgresDriver final : public Driver {
public:
    explicit PostgresDriver(const std::string& conninfo)
    {
        conn_ = PQconnectdb(conninfo.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK)
            FailToConnect();
        PQsetClientEncoding(conn_, "UTF8");
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        // The program's literals double their quotes and leave backslashes alone, as the standard says: a server
        // set otherwise would read a backslash before a quote as an escape.
        const ResultHandle set(PQexec(conn_, "set standard_conforming_strings = on"));
        if (PQresultStatus(set.Res) != PGRES_COMMAND_OK)
            FailToConnect();
        // A row another workstation holds is waited for as long as SQLite's busy timeout, not for ever.
        const std::string wait = "set lock_timeout = " + std::to_string(kLockWaitMilliseconds);
        const ResultHandle timeout(PQexec(conn_, wait.c_str()));
        if (PQresultStatus(timeout.Res) != PGRES_COMMAND_OK)
            FailToConnect();
    }

    ~PostgresDriver() override { PQfinish(conn_); }

    ResultSet Query(const std::string& sql, const Params& params) override { return Fetch(sql, params, true); }

    // The columns of a result; with `origins`, the table and column each comes from, and which are identities.
    std::vector<ColumnInfo> Columns(const PGresult* res, bool origins)
    {
        // Taken before the look-ups of origins run statements of their own.
        const std::vector<std::pair<std::string, std::string>> spellings =
            spellings_ != nullptr ? *spellings_ : std::vector<std::pair<std::string, std::string>>();
        const int count = PQnfields(res);
        std::vector<ColumnInfo> columns(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            ColumnInfo& info = columns[static_cast<std::size_t>(c)];
            info.Name = Spelled(PQfname(res, c), spellings);
            const Oid type = PQftype(res, c);
            info.Type = TypeOf(type);
            if ((type == kVarchar || type == kBpchar) && PQfmod(res, c) > 4)
                info.Size = PQfmod(res, c) - 4;
            // numeric(p,s) keeps ((p << 16) | s) + 4 as its modifier.
            if (type == kNumeric && PQfmod(res, c) >= 4)
                info.Places = (PQfmod(res, c) - 4) & 0xFFFF;
            const Oid table = PQftable(res, c);
            const int tableColumn = PQftablecol(res, c);
            if (origins && table != InvalidOid && tableColumn > 0)
                Origin(table, tableColumn, info);
        }
        return columns;
    }

    ResultSet Fetch(const std::string& sql, const Params& params, bool origins)
    {
        ResultHandle res(Run(sql, params));
        ResultSet result;
        const int columns = PQnfields(res.Res);
        const int rows = PQntuples(res.Res);
        result.Columns = Columns(res.Res, origins);
        result.Cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                result.Cells.push_back(ReadCell(res.Res, r, c, result.Columns[static_cast<std::size_t>(c)].Type));
        return result;
    }

    // The rows stay in libpq's result, which the store keeps; cells point at the server's text of each value.
    void FetchRows(const std::string& sql, const Params& params, RowStore& rows) override
    {
        const std::shared_ptr<const void> result(Run(sql, params),
                                                 [](const void* r) { PQclear(static_cast<PGresult*>(const_cast<void*>(r))); });
        const auto* res = static_cast<const PGresult*>(result.get());
        std::vector<ColumnInfo> columns = Columns(res, true);
        rows.Clear(true);
        rows.Columns = std::move(columns);
        rows.Keep(result);
        const int count = PQnfields(res);
        const int tuples = PQntuples(res);
        for (int r = 0; r < tuples; ++r) {
            RowStore::Cell* row = rows.AddRow();
            for (int c = 0; c < count; ++c) {
                if (PQgetisnull(res, r, c))
                    continue;
                row[c].Bytes = PQgetvalue(res, r, c);
                row[c].Length = static_cast<std::uint32_t>(PQgetlength(res, r, c));
                row[c].Type = RowStore::Kind::ServerText;
            }
        }
    }

    std::int64_t Execute(const std::string& sql, const Params& params) override
    {
        ResultHandle res(Run(sql, params));
        const char* count = PQcmdTuples(res.Res);
        return count == nullptr || *count == 0 ? 0 : std::strtoll(count, nullptr, 10);
    }

    void Scan(const std::string& sql, const Params& params,
              const std::function<void(const std::vector<ColumnInfo>&, const Value*)>& row) override
    {
        ResultHandle res(Run(sql, params));
        const int columns = PQnfields(res.Res);
        const std::vector<ColumnInfo> info = Columns(res.Res, false);
        std::vector<Value> cells(static_cast<std::size_t>(columns));
        for (int r = 0; r < PQntuples(res.Res); ++r) {
            for (int c = 0; c < columns; ++c)
                cells[static_cast<std::size_t>(c)] = ReadCell(res.Res, r, c, info[static_cast<std::size_t>(c)].Type);
            row(info, cells.data());
        }
    }

    std::unique_ptr<Cursor> OpenCursor(const std::string& sql, const Params& params) override
    {
        PGresult* res = Run(sql, params);
        try {
            return std::make_unique<PostgresCursor>(res, Columns(res, true));
        } catch (...) {
            PQclear(res);
            throw;
        }
    }

    // 0 when this session has made no identity value yet; inside a transaction the failed question is taken back
    // to a savepoint, so that it does not break the transaction.
    std::int64_t LastInsertId() override
    {
        const bool inTransaction = InTransaction();
        if (inTransaction)
            Execute("savepoint condavero_lastval", {});
        try {
            const ResultSet rs = Fetch("select lastval()", {}, false);
            if (inTransaction)
                Execute("release savepoint condavero_lastval", {});
            return rs.Cells.empty() ? 0 : rs.Cells[0].ToInt64();
        } catch (const ESqlError& e) {
            if (e.ConnectionLost() || e.SqlState() != "55000")
                throw;
            if (inTransaction)
                Execute("rollback to savepoint condavero_lastval", {});
            return 0;
        }
    }

    void BeginTransaction() override { Execute("BEGIN", {}); }
    // A COMMIT with no transaction open, as after QueryAndCommit, would do nothing.
    void Commit() override
    {
        if (InTransaction())
            Execute("COMMIT", {});
    }
    ResultSet QueryAndCommit(const std::string& sql, const Params& params) override
    {
        commitAfter_ = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        try {
            return Fetch(sql, params, true);
        } catch (...) {
            commitAfter_ = false;
            throw;
        }
    }
    void Rollback() override
    {
        if (InTransaction())
            Execute("ROLLBACK", {});
    }
    bool InTransaction() const override { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }
    bool TransactionSpoilt() const override
    {
        const PGTransactionStatusType status = PQtransactionStatus(conn_);
        return status == PQTRANS_INERROR || status == PQTRANS_UNKNOWN;
    }

    // A view over a single table that shows the table's key columns under their own names is known by that key.
    std::vector<std::string> PrimaryKey(const std::string& table) override
    {
        std::vector<std::string> names = TableKey(table);
        if (!names.empty())
            return names;
        const ResultSet bases =
            Fetch("select distinct d.refobjid::regclass::text from pg_rewrite r join pg_depend d "
                  "on d.classid = 'pg_rewrite'::regclass and d.objid = r.oid and d.refclassid = 'pg_class'::regclass "
                  "and d.refobjid <> r.ev_class where r.ev_class = to_regclass(:t)",
                  {{"t", table}}, false);
        if (bases.Cells.size() != 1)
            return {};
        names = TableKey(bases.Cells.front().ToString());
        const ResultSet shown = Fetch("select attname::text from pg_attribute where attrelid = to_regclass(:t) and "
                                      "attnum > 0 and not attisdropped",
                                      {{"t", table}}, false);
        for (const std::string& name : names)
            if (std::none_of(shown.Cells.begin(), shown.Cells.end(),
                             [&name](const Value& column) { return column.ToString() == name; }))
                return {};
        return names;
    }

    std::vector<std::string> TableKey(const std::string& table)
    {
        std::vector<std::string> names;
        const ResultSet rs =
            Fetch("select a.attname::text from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
                  "and a.attnum = any(i.indkey::int2[]) where i.indrelid = to_regclass(:t) and i.indisprimary "
                  "order by array_position(i.indkey::int2[], a.attnum)",
                  {{"t", table}}, false);
        for (const Value& v : rs.Cells)
            names.push_back(v.ToString());
        return names;
    }

    std::vector<std::string> TableNames(bool systemTables) override
    {
        std::vector<std::string> names;
        const ResultSet rs = Fetch(systemTables ? "select table_name::text from information_schema.tables "
                                                  "order by 1"
                                                : "select table_name::text from information_schema.tables "
                                                  "where table_schema = any(current_schemas(false)) order by 1",
                                   {}, false);
        for (const Value& v : rs.Cells)
            names.push_back(NameSpelling(v.ToString()));
        return names;
    }

    std::string ProviderName() const override { return "PostgreSQL"; }

    // The limit of the statements that follow: the session's statement_timeout is set again only when it changes,
    // sent with the next statement (see Run).
    void SetCommandTimeout(int milliseconds) override { wantedTimeout_ = milliseconds; }

    void RegisterFunction(const std::string&, int, SqlFunction) override
    {
        DatabaseError("Su PostgreSQL le funzioni si creano in SQL");
    }

private:
    [[noreturn]] void FailToConnect()
    {
        const std::string message = conn_ != nullptr ? TrimEnd(PQerrorMessage(conn_)) : "memoria esaurita";
        // The server wants a password the connection did not give: the caller may ask it.
        const char* state = conn_ != nullptr && PQconnectionNeedsPassword(conn_) != 0 ? kPasswordRequired : "08001";
        PQfinish(conn_);
        conn_ = nullptr;
        throw ESqlError("Connessione al database non riuscita: " + message, 0, state, true);
    }

    [[noreturn]] void Fail(const PGresult* res)
    {
        const bool lost = PQstatus(conn_) != CONNECTION_OK;
        const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const char* primary = res != nullptr ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string message = primary != nullptr ? primary : TrimEnd(PQerrorMessage(conn_));
        if (lost) {
            prepared_.clear();
            spellings_ = nullptr;
            message = "Connessione al database persa: " + message;
        }
        // A lock not granted in time, or given up to end a deadlock: the statement and its transaction are undone.
        if (state != nullptr && (std::string(state) == "55P03" || std::string(state) == "40P01")) {
            NoteConflict();
            message = kLockedMessage;
        } else if (state != nullptr && std::string(state) == "40001") {
            // A snapshot read: another workstation changed a row the run writes after the run began.
            NoteConflict();
            message = kChangedMeanwhileMessage;
        }
        // Bytes that are not UTF-8 (22021), or a character the server cannot keep (22P05).
        if (state != nullptr && (std::string(state) == "22021" || std::string(state) == "22P05"))
            message = kInvalidTextMessage;
        if (state != nullptr && std::string(state) == "53100")
            message = DiskFullMessage("nel database " + std::string(PQdb(conn_)) + " del server " +
                                      std::string(PQhost(conn_) != nullptr ? PQhost(conn_) : ""));
        throw ESqlError(message, 0, state != nullptr ? state : (lost ? "08006" : ""), lost);
    }

    PGresult* Run(const std::string& sql, const Params& params)
    {
        if (PQstatus(conn_) != CONNECTION_OK)
            throw ESqlError("Connessione al database persa", 0, "08006", true);
        // The server's texts end at a NUL: a text holding one is refused whole, never kept cut short.
        if (sql.find('\0') != std::string::npos)
            throw ESqlError(kNulMessage, 0, "22021", false);
        // A rollback takes back the settings made since the transaction or savepoint began; it needs no limit of
        // its own, and a failed transaction takes no setting.
        const bool rollback = sql.size() >= 8 && FoldText(sql.substr(0, 8)) == "rollback";
        if (rollback)
            statementTimeout_ = -1;
        const bool commit = std::exchange(commitAfter_, false);
        const bool setTimeout = !rollback && wantedTimeout_ >= 0 && wantedTimeout_ != statementTimeout_ &&
                                PQtransactionStatus(conn_) != PQTRANS_INERROR;
        auto found = prepared_.find(sql);
        std::string parsedText;
        if (found == prepared_.end()) {
            // DEALLOCATE takes the transaction's snapshot, after which its isolation can no longer be set: a
            // transaction's own settings leave the cache as it is, the next statement empties it.
            if (prepared_.size() >= 256 && FoldText(sql.substr(0, 15)) != "set transaction")
                DropPrepared();
            ParsedSql parsed = ParseSqlParameters(sql, Placeholder::Dollar);
            Prepared p{std::string("c"), std::move(parsed.Names), false, SpellingsInText(sql)};
            p.DistinctNames = NamesDistinctNoCase(p.Names);
            p.Name += std::to_string(++counter_);
            parsedText = std::move(parsed.Text);
            found = prepared_.emplace(sql, std::move(p)).first;
        }
        const Prepared& p = found->second;
        spellings_ = &p.Spellings;
        PGresult* res = nullptr;
        try {
            res = Send(p, parsedText, setTimeout ? wantedTimeout_ : -1, params, commit);
        } catch (...) {
            // A text refused before the server prepared it is not kept as prepared; a lost connection has already
            // emptied the cache, the entry with it.
            if (!parsedText.empty()) {
                prepared_.erase(sql);
                spellings_ = nullptr;
            }
            throw;
        }
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return res;
        ResultHandle failed(res);
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        // A table changed under a prepared statement: prepare it again once, unless a transaction is now broken.
        if (state != nullptr && std::string(state) == "0A000" && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
            Deallocate(p.Name);
            prepared_.erase(found);
            return Run(sql, params);
        }
        Fail(res);
    }

    static std::string ParameterText(const Value& v)
    {
        if (v.Is<bool>())
            return v.Get<bool>() ? "1" : "0";
        if (v.Is<double>()) {
            // The shortest text that reads back to the same double, with a point whatever the locale.
            char buffer[40];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, v.Get<double>());
            return std::string(buffer, result.ptr);
        }
        if (v.Is<TDateTime>())
            return FormatIsoDateTime(v.Get<TDateTime>(), HasTime(v.Get<TDateTime>()));
        return v.ToString();
    }

    // One statement's round trip: the session's time limit when it changes, and the preparation of a text not
    // prepared yet, go ahead of it on the wire. Outside a transaction the setting ends with a sync of its own, as
    // when sent alone, so that the statement still runs as the only one of its implicit transaction. `text`: the
    // statement to prepare first (empty: prepared); `timeout`: milliseconds to set first (negative: none); with
    // `commit` the statement (and its preparation) runs under a savepoint and the transaction's COMMIT follows, in
    // the same sync: a failed statement commits nothing and is taken back to its savepoint; a failed COMMIT undoes
    // the transaction, as a COMMIT does.
    PGresult* Send(const Prepared& p, const std::string& text, int timeout, const Params& params, bool commit)
    {
        std::vector<std::string> texts(p.Names.size());
        std::vector<const char*> values(p.Names.size(), nullptr);
        std::vector<int> lengths(p.Names.size(), 0);
        std::vector<int> formats(p.Names.size(), 0);
        const std::vector<const Value*> matched = MatchParameters(p.Names, p.DistinctNames, params);
        for (std::size_t i = 0; i < p.Names.size(); ++i) {
            const Value* value = matched[i];
            if (value == nullptr)
                DatabaseError("Manca il valore del parametro '" + p.Names[i] + "'");
            if (value->IsNull())
                continue;
            if (value->Is<Blob>()) {
                const auto& bytes = value->Get<Blob>().Bytes;
                values[i] = reinterpret_cast<const char*>(bytes.data());
                lengths[i] = static_cast<int>(bytes.size());
                formats[i] = 1;
                continue;
            }
            texts[i] = ParameterText(*value);
            if (texts[i].find('\0') != std::string::npos)
                throw ESqlError(kNulMessage, 0, "22021", false);
            values[i] = texts[i].c_str();
        }
        const int count = static_cast<int>(values.size());
        if (timeout < 0 && text.empty() && !commit)
            return PQexecPrepared(conn_, p.Name.c_str(), count, values.data(), lengths.data(), formats.data(), 0);
        const bool syncSetting = timeout >= 0 && !InTransaction();
        if (PQenterPipelineMode(conn_) != 1)
            Fail(nullptr);
        const std::string set = "set statement_timeout = " + std::to_string(timeout);
        const bool sent =
            (timeout < 0 ||
             Queue(set.c_str())) &&
            (!syncSetting || PQpipelineSync(conn_) == 1) &&
            (!commit || Queue("SAVEPOINT condavero_commit")) &&
            (text.empty() || PQsendPrepare(conn_, p.Name.c_str(), text.c_str(), 0, nullptr) == 1) &&
            PQsendQueryPrepared(conn_, p.Name.c_str(), count, values.data(), lengths.data(), formats.data(),
                                0) == 1 &&
            (!commit || (Queue("RELEASE SAVEPOINT condavero_commit") && Queue("COMMIT"))) &&
            PQpipelineSync(conn_) == 1;
        // Every part is read back before the first failure among them is told.
        ResultHandle setting(timeout >= 0 && sent ? TakeResult() : nullptr);
        if (syncSetting && sent)
            TakeSync();
        ResultHandle savepoint(commit && sent ? TakeResult() : nullptr);
        ResultHandle preparation(!text.empty() && sent ? TakeResult() : nullptr);
        PGresult* res = sent ? TakeResult() : nullptr;
        ResultHandle released(commit && sent ? TakeResult() : nullptr);
        ResultHandle committed(commit && sent ? TakeResult() : nullptr);
        if (sent)
            TakeSync();
        PQexitPipelineMode(conn_);
        if (res == nullptr || (timeout >= 0 && setting.Res == nullptr) ||
            (!text.empty() && preparation.Res == nullptr) || (commit && committed.Res == nullptr)) {
            PQclear(res);
            Fail(nullptr);
        }
        // A failed statement is told as such: what should have followed it did not run, and the transaction goes
        // back to where it was before it.
        const ExecStatusType status = PQresultStatus(res);
        const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (commit && !done && savepoint.Res != nullptr && PQresultStatus(savepoint.Res) == PGRES_COMMAND_OK) {
            const ResultHandle back(PQexec(conn_, "ROLLBACK TO SAVEPOINT condavero_commit"));
            const ResultHandle release(PQexec(conn_, "RELEASE SAVEPOINT condavero_commit"));
        }
        for (const ResultHandle* part : {&setting, &preparation, &savepoint, done ? &released : &setting,
                                         done ? &committed : &setting})
            if (part->Res != nullptr && PQresultStatus(part->Res) != PGRES_COMMAND_OK) {
                PQclear(res);
                Fail(part->Res);
            }
        if (timeout >= 0)
            statementTimeout_ = timeout;
        return res;
    }

    // A statement without parameters put in the pipeline.
    bool Queue(const char* sql) { return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1; }

    // The result of the pipeline's next statement, the rest of its results read and dropped.
    PGresult* TakeResult()
    {
        PGresult* first = PQgetResult(conn_);
        if (first != nullptr && PQresultStatus(first) == PGRES_PIPELINE_SYNC) {
            PQclear(first);
            return nullptr;
        }
        if (first != nullptr)
            while (PGresult* more = PQgetResult(conn_))
                PQclear(more);
        return first;
    }

    void TakeSync()
    {
        const ResultHandle sync(PQgetResult(conn_));
    }

    void Deallocate(const std::string& name)
    {
        ResultHandle res(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
    }

    // Every statement the session prepared is the driver's own: one round trip drops them all.
    void DropPrepared()
    {
        ResultHandle res(PQexec(conn_, "DEALLOCATE ALL"));
        prepared_.clear();
        spellings_ = nullptr;
    }

    void Origin(Oid table, int column, ColumnInfo& info)
    {
        auto found = tables_.find(table);
        if (found == tables_.end()) {
            TableInfo t;
            // Identities: generated ones and the serial kind, whose default draws from a sequence.
            const ResultSet names =
                Fetch("select c.relname::text, a.attnum, a.attname::text, (a.attidentity <> '' or "
                      "coalesce(pg_get_expr(d.adbin, d.adrelid), '') like 'nextval(%') from pg_class c "
                      "join pg_attribute a on a.attrelid = c.oid left join pg_attrdef d on d.adrelid = a.attrelid "
                      "and d.adnum = a.attnum where c.oid = :o::oid and a.attnum > 0",
                      {{"o", static_cast<std::int64_t>(table)}}, false);
            for (std::size_t r = 0; r < names.RowCount(); ++r) {
                t.Name = names.Cells[r * 4].ToString();
                t.Columns[static_cast<int>(names.Cells[r * 4 + 1].ToInt64())] = {names.Cells[r * 4 + 2].ToString(),
                                                                                  names.Cells[r * 4 + 3].ToBool()};
            }
            found = tables_.emplace(table, std::move(t)).first;
        }
        info.BaseTable = found->second.Name;
        const auto col = found->second.Columns.find(column);
        if (col != found->second.Columns.end()) {
            info.BaseColumn = col->second.Name;
            if (col->second.Identity && IsIntegerType(info.Type))
                info.Type = TFieldType::ftAutoInc;
        }
    }

    struct TableColumn {
        std::string Name;
        bool Identity = false;
    };

    struct TableInfo {
        std::string Name;
        std::map<int, TableColumn> Columns;
    };

    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, Prepared> prepared_;
    std::unordered_map<Oid, TableInfo> tables_;
    const std::vector<std::pair<std::string, std::string>>* spellings_ = nullptr;
    unsigned long counter_ = 0;
    // -1: not known (never set, or taken back by a rollback).
    int statementTimeout_ = -1;
    // -1: the session's own.
    int wantedTimeout_ = -1;
    // The next statement's COMMIT goes with it (QueryAndCommit).
    bool commitAfter_ = false;
};

}  // namespace

std::unique_ptr<Driver> OpenPostgresDriver(const std::string& conninfo)
{
    return std::make_unique<PostgresDriver>(conninfo);
}

}  // namespace db
