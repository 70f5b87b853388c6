/*
 * Writes the SQLite forms of the engine's SQL fragments and looks after the autoincrement
 * counters, indexes and table rebuilds. The context ids live in memory, not in the database:
 * SetContext fills the bytes, and the context_id function that BeforeStatement registers on the
 * open driver reads them when a statement calls it. registered_ remembers which driver has the
 * function and is reset when the connection changes. DateOutsideLiterals and the two sequence
 * functions are free functions, the first also used by the PostgreSQL engine.
 */
#include "engine/data/EngineDialects.h"

#include "engine/data/SchemaEdit.h"
#include "engine/data/clsTransaction.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"

#include <cmath>

namespace {

// The names SQL writes for the parts of a date, with the strftime field of each.
struct PartFormat {
    // Unused places are null and must be skipped in a search: comparing a string with a null
    // pointer is undefined.
    const char* Names[4];
    const char* Format;
};

constexpr PartFormat kParts[] = {
    {{"year", "yy", "yyyy", nullptr}, "%Y"},  {{"month", "mm", "m", nullptr}, "%m"},
    {{"day", "dd", "d", nullptr}, "%d"},      {{"hour", "hh", nullptr, nullptr}, "%H"},
    {{"minute", "mi", "n", nullptr}, "%M"},   {{"second", "ss", "s", nullptr}, "%S"},
    {{"dayofyear", "dy", "y", nullptr}, "%j"}};

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Settles the dates that get no literal: true means that the text in literal is already the
// caller's answer. Zero gives an empty text, a year outside 1800 to 9999 gives null; on false,
// literal is untouched and the caller formats the date.
bool DateOutsideLiterals(db::TDateTime date, std::string& literal)
{
    if (date.Val == 0) {
        literal.clear();
        return true;
    }
    const db::DateParts parts = db::DecodeDateTime(date);
    if (!std::isfinite(date.Val) || parts.Year < 1800 || parts.Year > 9999) {
        literal = "null";
        return true;
    }
    return false;
}

clsEngineSQLite::clsEngineSQLite() : context_(std::make_shared<Context>())
{
}

std::string clsEngineSQLite::SqlDate(db::TDateTime date, bool withTime)
{
    std::string literal;
    if (DateOutsideLiterals(date, literal))
        return literal;
    // The text form the data sets also store: a date without time has no time part.
    std::string text = db::FormatIsoDateTime(date, withTime && db::HasTime(date));
    text.insert(text.begin(), '\'');
    text.push_back('\'');
    return text;
}

std::string clsEngineSQLite::SqlDayCount(const std::string& from, const std::string& to)
{
    // date() cuts the time of day, so the Julian days differ by a whole number. The 1 counts both
    // ends: 30 to 31 March gives 2.
    return "(cast(julianday(date(" + to + ")) - julianday(date(" + from + ")) as integer)+1)";
}

std::string clsEngineSQLite::SqlAddDays(const std::string& date, const std::string& days)
{
    // The value of days is joined with its unit to form the modifier: 3 added to 30 January 2024
    // gives 2 February.
    return "date(" + date + ",(" + days + ")||' days')";
}

std::string clsEngineSQLite::SqlIntToText(const std::string& expression, int width)
{
    // printf reads a null as 0: the case keeps it null.
    return "(case when (" + expression + ") is null then null else printf('%-" + std::to_string(width) + "d',(" +
           expression + ")) end)";
}

// As in SqlIntToText, the case keeps a null from being printed as a zero amount.
std::string clsEngineSQLite::SqlAmountToText(const std::string& expression)
{
    return "(case when (" + expression + ") is null then null else printf('%.2f',round((" + expression +
           "),2)) end)";
}

std::string clsEngineSQLite::SqlDateToText(const std::string& date, bool iso)
{
    return iso ? "strftime('%Y-%m-%d'," + date + ")" : "strftime('%d/%m/%Y'," + date + ")";
}

std::string clsEngineSQLite::SqlConcat(const vornbase::clsCStrings& items)
{
    if (items.Count() == 0)
        return "''";
    // Missing values count as empty texts, as in a concatenation function.
    std::string out = "(";
    // The || operator gives null as soon as one side is null, so each item needs its own ifnull.
    for (int i = 0; i < items.Count(); ++i) {
        const vornbase::clsString item = items.GetValue(i);
        out += (i > 0 ? "||ifnull(" : "ifnull(") + std::string(item.Text(), static_cast<std::size_t>(item.Length())) +
               ",'')";
    }
    return out + ")";
}

std::string clsEngineSQLite::SqlDatePart(const std::string& part, const std::string& date)
{
    const std::string name = Lower(part);
    // %w is 0 for Sunday, so the result runs from Sunday 1 to Saturday 7, as on PostgreSQL.
    if (name == "weekday" || name == "dw")
        return "(cast(strftime('%w'," + date + ") as integer)+1)";
    // Integer division: March gives 5/3 = 1, April 6/3 = 2, December 14/3 = 4.
    if (name == "quarter" || name == "qq" || name == "q")
        return "((cast(strftime('%m'," + date + ") as integer)+2)/3)";
    for (const PartFormat& p : kParts)
        for (const char* n : p.Names)
            if (n != nullptr && name == n)
                return "cast(strftime('" + std::string(p.Format) + "'," + date + ") as integer)";
    return "null";
}

void clsEngineSQLite::SetConnection(db::TADOConnection* connection)
{
    clsEngineADO::SetConnection(connection);
    // A new driver may be allocated at the address of the old one; without this reset the
    // comparison in BeforeStatement would then skip the registration.
    registered_ = nullptr;
}

void clsEngineSQLite::Disconnect()
{
    clsEngineADO::Disconnect();
    registered_ = nullptr;
}

// Registering a function makes SQLite prepare every statement again, so it happens once per opened database.
void clsEngineSQLite::BeforeStatement()
{
    // connection_ must not be null here; SetContext and RebuildTable test it before they call.
    const db::Driver* driver = &connection_->GetDriver();
    if (driver == registered_)
        return;
    // context_id(position): the id kept at that byte position (1, 5 or 9) of the context, most significant
    // byte first, as the views read it.
    std::shared_ptr<Context> context = context_;
    // The lambda holds its own share of the bytes, so they live as long as the registered
    // function. It reads them at each call, so a later SetContext needs no new registration.
    connection_->GetDriver().RegisterFunction("context_id", 1, [context](const std::vector<db::Value>& args) {
        const std::int64_t position = args.empty() || args[0].IsNull() ? 0 : args[0].ToInt64();
        // Four bytes are read from the position, so 9 is the last one that stays within the twelve
        // bytes of three ids. A position outside the range, or a null one, gives null.
        if (position < 1 || position > 9)
            return db::Value();
        const auto at = static_cast<std::size_t>(position - 1);
        std::uint32_t id = 0;
        for (std::size_t i = 0; i < 4; ++i)
            id = (id << 8) | (*context)[at + i];
        // The step through int32 restores the sign: four bytes of FF give -1, not 4294967295.
        return db::Value(static_cast<std::int64_t>(static_cast<std::int32_t>(id)));
    });
    // Set after the registration, so that a throw leaves it to be tried again.
    registered_ = driver;
}

bool clsEngineSQLite::SetContext(int idCondominio, int idEsercizio, int idGestione)
{
    if (connection_ == nullptr)
        return false;
    // Registering comes first, so a failure leaves the previous ids in place.
    try {
        BeforeStatement();
    } catch (const std::exception&) {
        return false;
    }
    const int ids[3] = {idCondominio, idEsercizio, idGestione};
    // Most significant byte first: 300 is stored as 0, 0, 1, 44. The ids start at offsets 0, 4 and
    // 8, which context_id calls positions 1, 5 and 9.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            (*context_)[i * 4 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(ids[i]) >> (24 - 8 * b));
    return true;
}

// The column name goes unused because SQLite keeps its counter by table.
bool clsEngineSQLite::RaiseIdentity(const std::string& table, const std::string&, int value)
{
    if (connection_ == nullptr)
        return false;
    try {
        return RaiseSqliteSequence(*connection_, table, value);
    } catch (const std::exception& error) {
        StatementFailed("execute", "sqlite_sequence " + table, error.what());
        return false;
    }
}

// Gives -1 when the database has no sqlite_sequence, which SQLite creates with the first
// AUTOINCREMENT table, and 0 when the table has no row in it. Reading it without the first query
// would fail where it does not exist.
std::int64_t SqliteSequence(db::TADOConnection& connection, const std::string& table)
{
    const db::ResultSet kept = connection.Query(
        "select count(*) from sqlite_master where type='table' and name='sqlite_sequence'");
    if (kept.Cells.empty() || kept.Cells[0].ToInt64() == 0)
        return -1;
    const db::ResultSet seq = connection.Query("select seq from sqlite_sequence where name=:t collate nocase",
                                               {{"t", db::Value(table)}});
    return seq.Cells.empty() || seq.Cells[0].IsNull() ? 0 : seq.Cells[0].ToInt64();
}

// Never lowers the counter: from 40, value 50 gives 50 and value 10 leaves 40. False when no
// AUTOINCREMENT table has that name; database errors reach the caller.
bool RaiseSqliteSequence(db::TADOConnection& connection, const std::string& table, std::int64_t value)
{
    // Only a table declared AUTOINCREMENT reads the counter; SQLite keeps it under the table's declared name.
    const db::ResultSet declared = connection.Query(
        "select name from sqlite_master where type='table' and name=:t collate nocase and "
        "sql like '%autoincrement%'",
        {{"t", db::Value(table)}});
    if (declared.Cells.empty())
        return false;
    const std::string name = declared.Cells[0].ToString();
    // A table that has had no insert yet may have no row, so an update that touches nothing is
    // followed by an insert. No unique key guards the names there; updating first is what avoids a
    // second row.
    if (connection.Execute("update sqlite_sequence set seq=max(seq,:v) where name=:t",
                           {{"v", db::Value(value)}, {"t", db::Value(name)}}) == 0)
        connection.Execute("insert into sqlite_sequence(name,seq) values(:t,:v)",
                           {{"t", db::Value(name)}, {"v", db::Value(value)}});
    return true;
}

int clsEngineSQLite::RebuildIndexes()
{
    // REINDEX without a name rebuilds all indexes.
    return Execute("REINDEX");
}

int clsEngineSQLite::RebuildTable(const std::string& table, RebuildProgress progress, void* userData)
{
    if (GetTrace())
        TraceSql(vornbase::clsString("rebuild\t") + vornbase::clsString::FromStdString(table));
    if (connection_ == nullptr || (progress != nullptr && !progress(userData, 0, 1)))
        return -1;
    StartStatement();
    try {
        // The rewrite uses the connection directly, so context_id is made available here
        // beforehand.
        BeforeStatement();
        clsTransaction scope(connection_);
        // An exception here leaves the scope before its Commit, and the handler answers -1.
        RewriteSqliteTable(*connection_, table);
        if (!scope.Commit()) {
            StatementFailed("execute", "rebuild " + table, scope.Error());
            return -1;
        }
    } catch (const std::exception& error) {
        StatementFailed("execute", "rebuild " + table, error.what());
        return -1;
    }
    if (progress != nullptr)
        progress(userData, 1, 1);
    return 1;
}
