#pragma once
// Questions answered by one statement: the first value of a select, the first column as a list or one text, the
// display value of a lookup field, whether a table has a field or an index; and the repairs of references that
// point to no row. SQL failures give the neutral value, as an empty result would. Texts are Windows-1252.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
class clsString;
}  // namespace vornbase

int SelectInt(const std::string& sql);
bool SelectBool(const std::string& sql);
// The same with the values bound to the names of its text (":id"), prepared once for every value.
int SelectInt(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
bool SelectBool(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
std::string SelectString(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
double SelectDateTime(const std::string& sql);
db::Currency SelectCurrency(const std::string& sql);
double SelectFloat(const std::string& sql);
// Not trimmed.
std::string SelectString(const std::string& sql);
// The zero character for an empty value.
char SelectChar(const std::string& sql);

// Appends the first column of every row (a null as 0); the list's count. Reading failures reach the caller.
int LoadIntsFromQuery(vornbase::clsCInts& list, const std::string& sql);
int LoadNonNullIntsFromQuery(vornbase::clsCInts& list, const std::string& sql);
// "select " + (expression, or the column when empty) + " from " + from: the selected field of every row.
int LoadIntsFromSelect(vornbase::clsCInts& list, const std::string& column, const std::string& from,
                       const std::string& expression);
// The column of every row, trimmed, as quoted literals when asked, joined with ",".
std::string JoinQueryColumn(const std::string& sql, const std::string& column, bool quoted);
int GetFieldAsIntAt(db::TDataSet* dataSet, int position);

// For the calculated-fields event: the selected field of the table's row with the id (0: the key field's value)
// into the calculated field. False outside the calculated-fields state.
bool LookupCalcField(db::TDataSet* dataSet, const std::string& keyField, const std::string& calcField,
                     const std::string& table, const std::string& selectedField, const std::string& whereColumn,
                     int id);

bool FieldExists(db::TDataSet* dataSet, const std::string& name);
bool FieldExistsInTable(const std::string& table, const std::string& name);
// Indexes as the database lists them (logical names, letter case ignored); false for a data set that is not a
// table.
bool IndexExists(db::TDataSet* dataSet, const std::string& name);
bool IndexExistsInTable(const std::string& table, const std::string& name);
// DbQuery: texts already arrive untranslated, so the named fields need nothing more. The caller owns the result.
db::TDataSet* OpenQueryFixedChars(const std::string& sql, bool forwardOnly, const char* names);

// Ids of the rows whose reference matches no row of the referenced table (an empty referenced column: the same
// name); with notNull a null reference is not dangling. Appended to the list; its count.
int FindDanglingIds(vornbase::clsCInts& list, const std::string& table, const std::string& idColumn,
                    const std::string& referenceColumn, const std::string& referencedTable,
                    const std::string& referencedColumn, bool notNull);
void DeleteDanglingRows(const std::string& table, const std::string& idColumn, const std::string& referenceColumn,
                        const std::string& referencedTable, const std::string& referencedColumn, bool notNull);
void ClearDanglingReferences(const std::string& table, const std::string& idColumn,
                             const std::string& referenceColumn, const std::string& referencedTable,
                             const std::string& referencedColumn);
// Rules "column=N0,column=0N,column=F0": N0 a zero becomes null, 0N a null becomes 0.0, F0 a null becomes false.
// One update per row that needs one, all in one batch; the number of updates.
[[nodiscard]] int NormalizzaNulli(const vornbase::clsString& table, const vornbase::clsString& keyColumn,
                                  const vornbase::clsString& condition, const vornbase::clsString& rules);
