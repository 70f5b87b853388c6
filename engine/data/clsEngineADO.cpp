/*
 * Carries statements from the program to an ADO connection and turns exceptions into the null or
 * -1 that callers test. Each running method restarts the timer, lets BeforeStatement act, converts
 * the text to the database's encoding and runs it; a failure goes through StatementFailed, which
 * keeps the original text. Execute and ExecuteCount share RunStatements, which splits a text into
 * statements and makes several of them one transaction. OpenQuery is OpenBoundQuery without
 * values. NewEngineADO picks the dialect class from the connection string, and the connection
 * itself is set separately.
 */
#include "engine/data/clsEngineADO.h"

#include "engine/data/EngineDialects.h"
#include "engine/data/TestoDatabase.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/VornBase/Traccia.h"

#include <cctype>

namespace {

// The program composes Windows-1252 text; the databases hold UTF-8.
std::string ToDatabase(const std::string& text)
{
    return condavero::TestoPerDatabase(text);
}

// Wraps the bytes without converting them: the trace shows the statement in the program's
// encoding, not in the database's.
vornbase::clsString FromText(const std::string& text)
{
    vornbase::clsString bytes;
    bytes.AssignBytes(text.data(), static_cast<int>(text.size()));
    return bytes;
}

// Returns the position after a quoted text or comment that starts at i, or i itself when none
// starts there. One left open runs to the end of the text. A doubled quote needs no case of its
// own: in 'it''s' the first part ends at the second quote and the next call skips the rest as a
// new quoted text.
std::size_t SkipQuoted(const std::string& sql, std::size_t i)
{
    const char c = sql[i];
    if (c == '\'' || c == '"') {
        const std::size_t end = sql.find(c, i + 1);
        return end == std::string::npos ? sql.size() : end + 1;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        const std::size_t end = sql.find('\n', i);
        // Stops on the line break and not after it; the caller then steps over it as an ordinary
        // character.
        return end == std::string::npos ? sql.size() : end;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        const std::size_t end = sql.find("*/", i + 2);
        return end == std::string::npos ? sql.size() : end + 2;
    }
    if (c == '$' && i + 1 < sql.size() && sql[i + 1] == '$') {
        const std::size_t end = sql.find("$$", i + 2);
        return end == std::string::npos ? sql.size() : end + 2;
    }
    return i;
}

// The cast to unsigned char is required: tolower is undefined for the negative values a plain char
// can hold.
std::string LowerText(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(const std::string& text)
{
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

// The provider's name and value are compared without regard to case. Any other provider, or none
// at all, gives the SQLite engine. The engine returned has no connection yet.
std::unique_ptr<clsEngineADO> NewEngineADO(const std::string& connectionString)
{
    for (const auto& [name, value] : db::SplitConnectionString(connectionString))
        if (LowerText(name) == "provider" && (LowerText(value) == "postgresql" || LowerText(value) == "postgres"))
            return std::make_unique<clsEnginePostgreSQL>();
    return std::make_unique<clsEngineSQLite>();
}

std::vector<std::string> SplitSqlStatements(const std::string& sql)
{
    std::vector<std::string> statements;
    std::size_t start = 0;
    std::size_t i = 0;
    // The loop also visits the position just past the end, so that a last statement without a
    // semicolon is kept. With "x;;y" it stores "x", drops the blank piece between the semicolons,
    // and stores "y" at position 4. Semicolons inside quotes, comments and $$ bodies are never
    // seen here, since SkipQuoted jumps over them. A piece holding only a comment is not blank and
    // is kept.
    while (i <= sql.size()) {
        if (i == sql.size() || sql[i] == ';') {
            std::string piece = sql.substr(start, i - start);
            if (!IsBlank(piece))
                statements.push_back(std::move(piece));
            start = ++i;
            continue;
        }
        const std::size_t next = SkipQuoted(sql, i);
        i = next == i ? i + 1 : next;
    }
    return statements;
}

std::unique_ptr<clsParQuery> clsEngineADO::NewParQuery(const vornbase::clsString& sql)
{
    return std::make_unique<clsParQueryADO>(sql);
}

// The cache is emptied even without a connection, so pointers from GetParQuery must not be used
// after this call.
void clsEngineADO::Disconnect()
{
    ClearParQueries();
    if (connection_ != nullptr)
        connection_->SetConnected(false);
}

void clsEngineADO::Connect()
{
    if (connection_ != nullptr)
        connection_->SetConnected(true);
}

std::string clsEngineADO::SqlInt(int value)
{
    return std::to_string(value);
}

// Both forms wrap the expression in parentheses, so that it can be placed inside a larger one
// without changing the order of evaluation.
std::string clsEngineADO::SqlNumeric(const std::string& expression, bool numeric)
{
    return numeric ? "cast((" + expression + ") as numeric)" : "(" + expression + ")";
}

std::string clsEngineADO::SqlId(int id)
{
    return id == 0 ? "null" : std::to_string(id);
}

std::string clsEngineADO::SqlString(const vornbase::clsString& text)
{
    const vornbase::clsString literal = text.ToSqlLiteral(0, vornbase::clsString::SqlLiteralForm::Quoted);
    return std::string(literal.Text(), static_cast<std::size_t>(literal.Length()));
}

// Returns the sum of the rows changed and throws on failure; Execute and ExecuteCount do the
// catching. The timeout holds for the whole scope, so each statement of a batch runs under it.
std::int64_t clsEngineADO::RunStatements(const std::string& sql)
{
    const db::TCommandTimeoutScope timeout(connection_, GetCommandTimeout());
    const std::string text = ToDatabase(sql);
    const std::vector<std::string> statements = SplitSqlStatements(text);
    // A lone statement runs without the transaction made for batches, and without its closing
    // semicolon. A text with no statement goes to the connection as it is.
    if (statements.size() <= 1)
        return connection_->Execute(statements.empty() ? text : statements.front());
    // A batch is one unit: inside a caller's transaction through a savepoint, else in a transaction of its own.
    clsTransaction scope(connection_);
    std::int64_t changed = 0;
    for (const std::string& statement : statements)
        changed += connection_->Execute(statement);
    // A refused commit has to throw, or the caller would be given a count of changes that were not
    // kept.
    if (!scope.Commit())
        throw db::EDatabaseError(scope.Error());
    return changed;
}

// Without a connection the answer is -1 and the last error stays as it was, but the text is still
// traced.
int clsEngineADO::Execute(const std::string& sql)
{
    StartStatement();
    if (connection_ == nullptr) {
        if (GetTrace())
            TraceSql(vornbase::clsString("execute\t") + FromText(sql));
        return -1;
    }
    try {
        // Inside the try, so that an exception from the preparation is also recorded and answered
        // with -1.
        BeforeStatement();
        RunStatements(sql);
    } catch (const std::exception& error) {
        StatementFailed("execute", sql, error.what());
        return -1;
    }
    if (GetTrace())
        TraceSql(vornbase::clsString("execute\t") + FromText(sql));
    return 1;
}

// For a batch the result is the total: two updates of 3 and 4 rows answer 7. Without a connection
// it answers -1 and records no error.
int clsEngineADO::ExecuteCount(const std::string& sql)
{
    StartStatement();
    if (connection_ == nullptr)
        return -1;
    try {
        BeforeStatement();
        return static_cast<int>(RunStatements(sql));
    } catch (const std::exception& error) {
        StatementFailed("execute", sql, error.what());
        return -1;
    }
}

db::TDataSet* clsEngineADO::OpenQuery(const std::string& sql, bool)
{
    return OpenBoundQuery(sql, {});
}

// The unique_ptr deletes the query when anything throws; release hands it to the caller, who gives
// it back through CloseDataSet.
db::TDataSet* clsEngineADO::OpenBoundQuery(const std::string& sql, const Valori& valori)
{
    StartStatement();
    // The data sets fetch their rows at once, so every cursor reads forward and back alike.
    auto query = std::make_unique<db::TADOQuery>();
    query->CommandTimeout = GetCommandTimeout();
    try {
        if (connection_ != nullptr)
            BeforeStatement();
        query->SetConnection(connection_);
        // The text is set before the values, because the parameters are looked up by the names it
        // contains. Only the statement is converted: text values must already be in the database's
        // encoding.
        query->SetSQL(ToDatabase(sql));
        for (const auto& [nome, valore] : valori)
            query->Parameters.ParamByName(nome).Value = valore;
        query->Open();
        if (GetTrace())
            TraceSql(vornbase::clsString("query\t") + FromText(sql));
    } catch (const std::exception& error) {
        StatementFailed("query", sql, error.what());
        return nullptr;
    }
    return query.release();
}

// The text goes to the connection whole, not through SplitSqlStatements, and without the
// transaction that RunStatements opens for a batch.
int clsEngineADO::ExecuteBound(const std::string& sql, const Valori& valori)
{
    StartStatement();
    if (connection_ == nullptr)
        return -1;
    try {
        BeforeStatement();
        const db::TCommandTimeoutScope timeout(connection_, GetCommandTimeout());
        const auto changed = static_cast<int>(connection_->Execute(ToDatabase(sql), valori));
        if (GetTrace())
            TraceSql(vornbase::clsString("execute\t") + FromText(sql));
        return changed;
    } catch (const std::exception& error) {
        StatementFailed("execute", sql, error.what());
        return -1;
    }
}

// With open false the data set comes back set up but closed, and the caller opens it; errors of
// that later opening do not pass through StatementFailed. Here the table name stands in for the
// statement in the trace and in the last error.
db::TDataSet* clsEngineADO::OpenTable(const std::string& table, bool open)
{
    StartStatement();
    auto data = std::make_unique<db::TADOTable>();
    data->CommandTimeout = GetCommandTimeout();
    try {
        if (connection_ != nullptr)
            BeforeStatement();
        data->SetConnection(connection_);
        data->SetTableName(ToDatabase(table));
        if (open)
            data->Open();
        if (GetTrace())
            TraceSql(vornbase::clsString("table\t") + FromText(table));
    } catch (const std::exception& error) {
        StatementFailed("table", table, error.what());
        return nullptr;
    }
    return data.release();
}

// Names are passed on as the connection gives them; GetTableList converts them. A failure does not
// reach the last error, so to TableExists it looks the same as a missing table.
void clsEngineADO::GetTableNames(std::vector<std::string>& names, bool systemTables)
{
    if (connection_ == nullptr)
        return;
    try {
        connection_->GetTableNames(names, systemTables);
    } catch (const std::exception&) {
        // The list is left as it was.
        vornbase::TracciaEccezione("clsEngineADO::GetTableNames");
    }
}

// The value of the first "Initial Catalog" entry, its name matched exactly, case included; empty
// without a connection or such an entry.
std::string clsEngineADO::GetDatabaseName()
{
    if (connection_ == nullptr)
        return {};
    for (const auto& [name, value] : db::SplitConnectionString(connection_->ConnectionString))
        if (name == "Initial Catalog")
            return value;
    return {};
}
