#pragma once
// The free functions over the global engine (sqlEngine), which must exist when they are called; only DbClose and
// DbSetTrace test for it. Texts are Windows-1252.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCStrings;
class clsString;
}  // namespace vornbase

// Null for an empty text.
db::TDataSet* DbQuery(const std::string& sql, bool forwardOnly);
// The statement with its values bound to the names of its text (":id"), prepared once for every value.
[[nodiscard]] db::TDataSet* DbQueryBound(const std::string& sql,
                                         const std::vector<std::pair<std::string, db::Value>>& valori);
// The number of rows changed, -1 on failure.
[[nodiscard]] int DbExecuteBound(const std::string& sql,
                                 const std::vector<std::pair<std::string, db::Value>>& valori);
db::TDataSet* DbQueryStr(const vornbase::clsString& sql);
// Null for an empty name.
db::TDataSet* DbTable(const std::string& table, bool open);
db::TDataSet* DbTableStr(const vornbase::clsString& table);
// 0 for a null pointer; else closes and deletes the data set, clears the pointer and gives 1. A failure gives 0
// and leaves the pointer as it was.
[[nodiscard]] int DbClose(db::TDataSet*& dataSet);
// DbClose of a pointer held without its type.
[[nodiscard]] int DbCloseVoid(void*& dataSet);
// DbClose of a data set only read, whose close failing loses nothing: the failure is left in the trace under the
// caller's name. Nothing for a null pointer.
void DbCloseTollerato(db::TDataSet*& dataSet, const char* where);
// 1 on success, -1 on failure.
[[nodiscard]] int DbExecute(const std::string& sql);
[[nodiscard]] int DbExecuteStr(const vornbase::clsString& sql);
// Moves the status progress bar by one step, then DbExecute.
[[nodiscard]] int EseguiSql(const std::string& sql);
// The sum of the batches' results, or -1 when any statement of the list failed.
[[nodiscard]] int DbExecuteStrings(const vornbase::clsCStrings& statements);
// What a caller does with the result of a writing call that failed (below 0), the database's reason taken from the
// engine's last error. EsitoObbligato throws db::EDatabaseError, so that a unit of work around it is undone;
// EsitoAvvisato tells the user "Operazione non effettuata!" with the reason and answers false; EsitoTollerato,
// for a failure that is harmless or ignored by design, leaves it in the trace under the caller's name.
void EsitoObbligato(int result);
[[nodiscard]] bool EsitoAvvisato(int result);
void EsitoTollerato(int result, const char* where);
bool DbTableExists(const std::string& table);

std::string DbInt(int value);
// "null" for 0.
std::string DbId(int id);
std::string DbCurrency(db::Currency amount);
std::string DbString(const vornbase::clsString& text);
// The empty text for the date 0.
std::string DbDate(db::TDateTime date, bool withTime);
std::string DbDateOrNull(db::TDateTime date, bool withTime);
// The first day of 1900 for the date 0.
std::string DbDateOrMin(db::TDateTime date, bool withTime);
// The last day a date may have (31/12/9999) for the date 0.
std::string DbDateOrMax(db::TDateTime date, bool withTime);
// " between " the from date or the minimum " and " the to date or the maximum.
std::string DbDateBetween(db::TDateTime from, db::TDateTime to, bool withTime);
std::string DbNumeric(const std::string& expression, bool numeric);
// The number of days from the first date to the second, both included, as a number.
std::string DbDayCount(const std::string& from, const std::string& to);
// The test that a flag column is not set, null counting as not set: "(column is null or column<>true)". PostgreSQL
// estimates it from the column's statistics, while of coalesce(column,false)<>true on a table of one row (an
// archive's only account or condominium) it expects no row to pass and plans the joins after it as loops.
std::string DbNotTrue(const std::string& column);
// Bound values as the literals above write them: a date without its time, null for 0 or for a date no literal
// takes; the program's text in the database's encoding, without zero bytes.
db::Value DbDateValue(db::TDateTime date);
db::Value DbTextValue(const vornbase::clsString& text);
void DbSetTrace(bool on);
