/*
 * Builds the PostgreSQL spelling of the SQL fragments used in the engine's queries and runs the
 * maintenance statements that differ on this database. The Sql methods only join texts and never
 * reach the connection; the others return a failure value when connection_ is null. SetContext
 * stores three ids in one session setting and the context_id function created by
 * PrepareContextViews reads them back, so both must agree on its layout. Errors of the queries
 * sent from here are caught and turned into false or -1.
 */
#include "engine/data/EngineDialects.h"

#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string Lower(const std::string& text)
{
    std::string out = text;
    // The cast to unsigned char is required: tolower is undefined for a negative char, which an
    // accented letter can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The cast lets one to_char or extract form serve dates, timestamps and date texts alike.
std::string AsTimestamp(const std::string& date)
{
    return "cast((" + date + ") as timestamp)";
}

}  // namespace

std::string clsEnginePostgreSQL::SqlDate(db::TDateTime date, bool withTime)
{
    std::string literal;
    // A zero date comes back as an empty text and one outside the literal range as null, both
    // without quotes or type name.
    if (DateOutsideLiterals(date, literal))
        return literal;
    // Typed literals, so that date arithmetic on them works as on columns.
    const bool time = withTime && db::HasTime(date);
    return (time ? "timestamp '" : "date '") + db::FormatIsoDateTime(date, time) + "'";
}

std::string clsEnginePostgreSQL::SqlDayCount(const std::string& from, const std::string& to)
{
    // Both ends count: 1 to 31 January is 30 days apart, plus 1 gives 31. The casts drop the time
    // of day.
    return "(cast((" + to + ") as date)-cast((" + from + ") as date)+1)";
}

std::string clsEnginePostgreSQL::SqlAddDays(const std::string& date, const std::string& days)
{
    // A date plus an integer is a date again, so any time of day is lost.
    return "(cast((" + date + ") as date)+(" + days + "))";
}

// Left-aligned and padded with blanks: 42 with width 5 gets three blanks, while 123456 keeps its
// six digits.
std::string clsEnginePostgreSQL::SqlIntToText(const std::string& expression, int width)
{
    // format pads without cutting, and a null stays null only through the case.
    return "(case when (" + expression + ") is null then null else format('%-" + std::to_string(width) +
           "s',cast((" + expression + ") as bigint)) end)";
}

// PostgreSQL sorts nulls last in ascending order. The words must follow any asc or desc, so a
// direction belongs inside the expression passed in.
std::string clsEnginePostgreSQL::SqlNullsFirst(const std::string& expression)
{
    return expression + " nulls first";
}

// The C collation compares bytes whatever the locale of the database: Z sorts before a.
std::string clsEnginePostgreSQL::SqlBinaryOrder(const std::string& expression)
{
    return "(" + expression + ") collate \"C\"";
}

// Rounding in numeric keeps two decimals in the text: 5 gives 5.00 and 2.005 gives 2.01.
std::string clsEnginePostgreSQL::SqlAmountToText(const std::string& expression)
{
    return "cast(round(cast((" + expression + ") as numeric),2) as text)";
}

std::string clsEnginePostgreSQL::SqlDateToText(const std::string& date, bool iso)
{
    return "to_char(" + AsTimestamp(date) + (iso ? ",'YYYY-MM-DD')" : ",'DD/MM/YYYY')");
}

std::string clsEnginePostgreSQL::SqlConcat(const vornbase::clsCStrings& items)
{
    // PostgreSQL refuses concat without arguments, so an empty list becomes an empty literal.
    if (items.Count() == 0)
        return "''";
    // concat skips nulls, where the || operator would make the whole result null.
    std::string out = "concat(";
    for (int i = 0; i < items.Count(); ++i) {
        const vornbase::clsString item = items.GetValue(i);
        if (i > 0)
            out += ',';
        out.append(item.Text(), static_cast<std::size_t>(item.Length()));
    }
    return out + ")";
}

std::string clsEnginePostgreSQL::SqlDatePart(const std::string& part, const std::string& date)
{
    static const std::pair<const char*, const char*> names[] = {
        {"year", "year"},     {"yy", "year"},       {"yyyy", "year"},   {"month", "month"},   {"mm", "month"},
        {"m", "month"},       {"day", "day"},       {"dd", "day"},      {"d", "day"},         {"hour", "hour"},
        {"hh", "hour"},       {"minute", "minute"}, {"mi", "minute"},   {"n", "minute"},      {"second", "second"},
        {"ss", "second"},     {"s", "second"},      {"dayofyear", "doy"}, {"dy", "doy"},      {"y", "doy"},
        {"quarter", "quarter"}, {"qq", "quarter"},  {"q", "quarter"}};
    const std::string name = Lower(part);
    // dow counts from 0 for Sunday; adding 1 gives Sunday 1 to Saturday 7.
    if (name == "weekday" || name == "dw")
        return "(cast(extract(dow from " + AsTimestamp(date) + ") as integer)+1)";
    // floor matters for seconds: extract returns their fraction too and the cast to integer
    // rounds, so 59.7 would become 60.
    for (const auto& [from, to] : names)
        if (name == from)
            return "cast(floor(extract(" + std::string(to) + " from " + AsTimestamp(date) + ")) as integer)";
    // An unknown part puts a null in the statement and raises no error.
    return "null";
}

bool clsEnginePostgreSQL::SetContext(int idCondominio, int idEsercizio, int idGestione)
{
    if (connection_ == nullptr)
        return false;
    char hex[32];
    // Eight hex digits for each id, 24 in all: an id of 300 is written 0000012C. The unsigned
    // casts keep the bits of a negative id, which context_id turns back into the same negative
    // integer.
    std::snprintf(hex, sizeof hex, "%08X%08X%08X", static_cast<unsigned>(idCondominio),
                  static_cast<unsigned>(idEsercizio), static_cast<unsigned>(idGestione));
    try {
        // The false makes the setting last for the session, not just for the current transaction.
        // It belongs to this connection, so a new one needs its context set again.
        connection_->Query("select set_config('condavero.context', :v, false)", {{"v", std::string(hex)}});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool clsEnginePostgreSQL::PrepareContextViews()
{
    if (connection_ == nullptr)
        return false;
    // context_id(position): the id kept at that byte position (1, 5 or 9) of the session's context, most
    // significant byte first; 0 while no context is set.
    try {
        // Byte position p starts at hex digit (p-1)*2+1: position 5 reads digits 9 to 16, the
        // second id. The true argument makes an unknown setting null instead of an error.
        connection_->Execute(
            "create or replace function context_id(p integer) returns integer language sql stable as $$ "
            "select cast(cast(('x' || substr(coalesce(nullif(current_setting('condavero.context', true), ''), "
            "repeat('0', 24)), (p - 1) * 2 + 1, 8)) as bit(32)) as integer) $$");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Moves the counter so that the next generated key lies above value, the highest key in the table
// and the numbers already given. False when the column is not found, has no sequence or a
// statement fails.
bool clsEnginePostgreSQL::RaiseIdentity(const std::string& table, const std::string& column, int value)
{
    if (connection_ == nullptr)
        return false;
    // The sequence behind the column, found by the column's stored spelling among the live columns: a dropped
    // column keeps a placeholder name that the sequence look-up refuses, so it is left out before the look-up.
    const std::string find =
        "select pg_get_serial_sequence(cast(:t as text),cast(n.attname as text)) from (select a.attname from "
        "pg_attribute a where a.attrelid=cast(:t as regclass) and a.attnum>0 and not a.attisdropped and "
        "lower(a.attname)=lower(:c) offset 0) n";
    // The counter never goes below the highest key nor below where it already is; below the sequence's minimum
    // (an empty table) the next key given is the minimum itself.
    const std::string raise =
        "select setval(cast(:s as regclass),greatest(q.v,q.m),q.v>=q.m) from (select greatest(:v,"
        "coalesce(pg_sequence_last_value(cast(:s as regclass)),0),(select coalesce(max(" + column + "),0) from " +
        table + ")) as v,(select seqmin from pg_sequence where seqrelid=cast(:s as regclass)) as m) q";
    // Follows the statement being run, so that the handler reports the one that failed.
    const std::string* sql = &find;
    try {
        const db::ResultSet sequence = connection_->Query(find, {{"t", db::Value(table)}, {"c", db::Value(column)}});
        if (sequence.RowCount() != 1 || sequence.Cells[0].IsNull())
            return false;
        sql = &raise;
        // With value 50, a highest key of 45 and a counter at 40, the next key is 51. On an empty
        // table with value 0 and minimum 1, setval gets false as its third argument and the next
        // key is 1.
        const db::ResultSet rs = connection_->Query(
            raise, {{"s", sequence.Cells[0]}, {"v", db::Value(static_cast<std::int64_t>(value))}});
        return rs.RowCount() == 1;
    } catch (const std::exception& error) {
        StatementFailed("query", *sql, error.what());
        return false;
    }
}

int clsEnginePostgreSQL::RebuildTable(const std::string& table, RebuildProgress progress, void* userData)
{
    if (GetTrace())
        TraceSql(vornbase::clsString("rebuild\t") + vornbase::clsString::FromStdString(table));
    // The first progress call can refuse the work by returning false, which ends in -1 like a
    // failure. The answer of the closing call is ignored.
    if (connection_ == nullptr || (progress != nullptr && !progress(userData, 0, 1)))
        return -1;
    // The table of the schemas in use, its name quoted by the database: no text of the caller enters the statement.
    const std::string find = "select quote_ident(n.nspname)||'.'||quote_ident(c.relname) from pg_class c join "
                             "pg_namespace n on n.oid=c.relnamespace where c.relkind='r' and "
                             "n.nspname = any(current_schemas(false)) and lower(c.relname)=lower(:t) order by 1";
    std::string name;
    try {
        const db::ResultSet rows = connection_->Query(find, {{"t", db::Value(table)}});
        // Exactly one table must match, letter case aside; equal names in two schemas in use
        // rebuild nothing.
        if (rows.RowCount() != 1) {
            StatementFailed("query", find, "no such table: " + table);
            return -1;
        }
        name = rows.Cells[0].ToString();
    } catch (const std::exception& error) {
        StatementFailed("query", find, error.what());
        return -1;
    }
    // vacuum full cannot run inside a transaction block, so the caller must not have one open.
    if (Execute("vacuum full " + name) < 0)
        return -1;
    if (progress != nullptr)
        progress(userData, 1, 1);
    return 1;
}

int clsEnginePostgreSQL::RebuildIndexes()
{
    if (connection_ == nullptr)
        return -1;
    // The tables of the schemas in use, views left out, each name quoted by the database.
    const std::string list = "select quote_ident(n.nspname)||'.'||quote_ident(c.relname) from pg_class c join "
                             "pg_namespace n on n.oid=c.relnamespace where c.relkind in ('r','m') and "
                             "n.nspname = any(current_schemas(false)) order by 1";
    std::vector<std::string> tables;
    try {
        const db::ResultSet rows = connection_->Query(list);
        for (std::size_t row = 0; row < rows.RowCount(); ++row)
            tables.push_back(rows.Cells[row].ToString());
    } catch (const std::exception& error) {
        StatementFailed("query", list, error.what());
        return -1;
    }
    for (const std::string& table : tables) {
        const std::string sql = "reindex table " + table;
        // Without an open transaction each statement commits by itself, and the tables done before
        // a failure stay rebuilt. Inside one, every table gets its own scope, which a failed
        // Execute leaves without Commit.
        if (!connection_->InTransaction()) {
            if (Execute(sql) < 0)
                return -1;
            continue;
        }
        clsTransaction scope(connection_);
        if (Execute(sql) < 0)
            return -1;
        if (!scope.Commit()) {
            StatementFailed("execute", sql, scope.Error());
            return -1;
        }
    }
    return 1;
}
