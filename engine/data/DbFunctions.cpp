/*
 * Passes SQL text, literals and bound values from callers to the one global engine, sqlEngine.
 * Opened data sets come back as raw pointers that the caller hands to DbClose, which deletes them.
 * Writing calls return an int, negative on failure, meant for one of the three Esito functions;
 * these read the engine's last error, so they must run before another statement can replace it.
 * The literal builders return SQL fragments for joining into a statement, while DbDateValue and
 * DbTextValue make values for the bound calls.
 */
#include "engine/data/DbFunctions.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/data/EngineDialects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"

namespace {

std::string ToStd(const vornbase::clsString& text)
{
    // The length is passed explicitly, so a zero byte inside the text doesn't cut it short.
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// The fixed limits of an open period.
db::TDateTime FirstOf(int year)
{
    return db::EncodeDateTime({year, 1, 1, 0, 0, 0, 0});
}

// The last day a date may have.
db::TDateTime UltimoGiorno()
{
    return db::EncodeDateTime({9999, 12, 31, 0, 0, 0, 0});
}

}  // namespace

db::TDataSet* DbQuery(const std::string& sql, bool forwardOnly)
{
    // The empty text is tested first, so that case never touches the engine.
    return sql.empty() ? nullptr : sqlEngine->OpenQuery(sql, forwardOnly);
}

db::TDataSet* DbQueryBound(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    return sql.empty() ? nullptr : sqlEngine->OpenBoundQuery(sql, valori);
}

int DbExecuteBound(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    return sqlEngine->ExecuteBound(sql, valori);
}

db::TDataSet* DbQueryStr(const vornbase::clsString& sql)
{
    return DbQuery(ToStd(sql), true);
}

db::TDataSet* DbTable(const std::string& table, bool open)
{
    return table.empty() ? nullptr : sqlEngine->OpenTable(table, open);
}

db::TDataSet* DbTableStr(const vornbase::clsString& table)
{
    return DbTable(ToStd(table), true);
}

int DbClose(db::TDataSet*& dataSet)
{
    if (dataSet == nullptr)
        return 0;
    // Close runs before delete: if it throws, the delete and the clearing below are skipped and
    // the caller still holds a valid pointer to the object.
    try {
        dataSet->Close();
        delete dataSet;
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("DbClose");
        return 0;
    }
    dataSet = nullptr;
    return 1;
}

void DbCloseTollerato(db::TDataSet*& dataSet, const char* where)
{
    // DbClose also gives 0 for a null pointer, so null is ruled out first; otherwise it would be
    // traced as a failed close.
    if (dataSet != nullptr && DbClose(dataSet) == 0)
        vornbase::TracciaErrore(where, "chiusura dei dati letti non riuscita");
}

int DbCloseVoid(void*& dataSet)
{
    // A void*& can't bind to the typed reference DbClose takes, so a typed copy is closed and then
    // written back, null after success and unchanged after a failure.
    auto* typed = static_cast<db::TDataSet*>(dataSet);
    const int result = DbClose(typed);
    dataSet = typed;
    return result;
}

int DbExecute(const std::string& sql)
{
    return sqlEngine->Execute(sql);
}

int DbExecuteStr(const vornbase::clsString& sql)
{
    return DbExecute(ToStd(sql));
}

int EseguiSql(const std::string& sql)
{
    // The step is taken before the statement runs, so a failing statement advances the bar too.
    condavero::AvanzaProgresso();
    return DbExecute(sql);
}

int DbExecuteStrings(const vornbase::clsCStrings& statements)
{
    // A failed batch among good ones leaves a positive sum: the connection's failure count tells.
    const db::TADOConnection* connection = sqlEngine->GetConnection();
    // Read before the batches run, since only the growth of the count matters. With results 1, -1
    // and 1 the sum is 1, yet the count has risen and the answer is -1. Without a connection only
    // the sign of the sum decides.
    const std::uint64_t failures = connection != nullptr ? connection->Failures() : 0;
    const int result = sqlEngine->QueryExecuteStrings(statements);
    if (result < 0 || (connection != nullptr && connection->Failures() > failures))
        return -1;
    return result;
}

namespace {

std::string Motivo()
{
    return sqlEngine != nullptr ? sqlEngine->LastError() : std::string();
}

}  // namespace

void EsitoObbligato(int result)
{
    // Zero counts as success here and in the two functions below: a statement that changed no rows
    // is not an error.
    if (result < 0)
        throw db::EDatabaseError(Motivo());
}

bool EsitoAvvisato(int result)
{
    if (result >= 0)
        return true;
    const std::string motivo = Motivo();
    const std::string testo = "Operazione non effettuata!" + (motivo.empty() ? std::string() : "\n\n" + motivo);
    condavero::MostraMessaggio(vornbase::clsString(testo.c_str()), true, false);
    return false;
}

void EsitoTollerato(int result, const char* where)
{
    if (result < 0)
        vornbase::TracciaErrore(where, (sqlEngine != nullptr ? sqlEngine->LastErrorSql() + ": " : "") + Motivo());
}

bool DbTableExists(const std::string& table)
{
    return sqlEngine->TableExists(table);
}

std::string DbInt(int value)
{
    return sqlEngine->SqlInt(value);
}

std::string DbId(int id)
{
    return sqlEngine->SqlId(id);
}

std::string DbCurrency(db::Currency amount)
{
    return sqlEngine->SqlCurrency(amount);
}

std::string DbString(const vornbase::clsString& text)
{
    return sqlEngine->SqlString(text);
}

std::string DbDate(db::TDateTime date, bool withTime)
{
    return sqlEngine->SqlDate(date, withTime);
}

std::string DbDateOrNull(db::TDateTime date, bool withTime)
{
    // A Val of 0 stands for "no date" in this and the next functions.
    return date.Val == 0 ? "null" : sqlEngine->SqlDate(date, withTime);
}

std::string DbDateOrMin(db::TDateTime date, bool withTime)
{
    return sqlEngine->SqlDate(date.Val == 0 ? FirstOf(1900) : date, withTime);
}

std::string DbDateOrMax(db::TDateTime date, bool withTime)
{
    return sqlEngine->SqlDate(date.Val == 0 ? UltimoGiorno() : date, withTime);
}

std::string DbDateBetween(db::TDateTime from, db::TDateTime to, bool withTime)
{
    // The leading space lets the text follow a column name directly. With both dates 0 the range
    // runs from 1/1/1900 to 31/12/9999; a null column still doesn't match.
    return " between " + DbDateOrMin(from, withTime) + " and " + DbDateOrMax(to, withTime);
}

db::Value DbDateValue(db::TDateTime date)
{
    std::string literal;
    // Only the answer counts here; the text put in literal is not used, and such a date is bound
    // as null.
    if (DateOutsideLiterals(date, literal))
        return {};
    const db::DateParts parts = db::DecodeDateTime(date);
    // Encoding the day again with zero hours drops the time: 5/3/2024 14:30 is bound as 5/3/2024
    // 00:00.
    return db::Value(db::EncodeDateTime({parts.Year, parts.Month, parts.Day, 0, 0, 0, 0}));
}

db::Value DbTextValue(const vornbase::clsString& text)
{
    std::string utf8 = ToStd(text.ToUtf8());
    // Done after the conversion: in UTF-8 a zero byte is never part of a longer character, so
    // erasing it can't split one. PostgreSQL refuses such bytes in text.
    std::erase(utf8, '\0');
    return db::Value(std::move(utf8));
}

std::string DbNumeric(const std::string& expression, bool numeric)
{
    return sqlEngine->SqlNumeric(expression, numeric);
}

std::string DbDayCount(const std::string& from, const std::string& to)
{
    return sqlEngine->SqlNumeric(sqlEngine->SqlDayCount(from, to), true);
}

std::string DbNotTrue(const std::string& column)
{
    // Comparing null with <> gives null, which a where clause drops, hence the separate null test.
    // The outer parentheses keep the "or" together when the caller adds "and" conditions.
    return "(" + column + " is null or " + column + "<>" + sqlEngine->SqlTrue() + ")";
}

void DbSetTrace(bool on)
{
    if (sqlEngine != nullptr)
        sqlEngine->SetTrace(on);
}
