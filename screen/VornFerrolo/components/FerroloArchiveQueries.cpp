// The component's query operations: each forwards one call to the engine when connected, and gives its fixed
// answer otherwise.
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"

#include <limits>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// A setter's failure is dropped: the value is simply not written.
template <class Call>
void Quietly(Call&& call)
{
    try {
        call();
    } catch (...) {
        vornbase::TracciaEccezione("Quietly");
    }
}

template <class Call>
clsString TextOrEmpty(Call&& call)
{
    try {
        return call();
    } catch (...) {
        return clsString();
    }
}

}  // namespace

void TFerroloArchive::LogColonna(const char* action, const clsString& field, char separator)
{
    Log2Tcp(std::string(action) + " column " + field.ToStdString() + " by " +
            std::to_string(static_cast<int>(static_cast<unsigned char>(separator))));
}

clsParser* TFerroloArchive::Parser() const
{
    return Connesso() ? engine_->GetParser() : nullptr;
}

int TFerroloArchive::SqlExecute(const clsString& statement)
{
    if (!Connesso())
        return -1;
    Log2Tcp(statement.ToStdString());
    return engine_->SqlExecute(statement, false) ? 1 : 0;
}

int TFerroloArchive::SqlExecuteCount(const clsString& statement)
{
    if (!Connesso())
        return -1;
    Log2Tcp(statement.ToStdString());
    return engine_->SqlExecuteCount(statement);
}

int TFerroloArchive::SqlQuery(const clsString& select, const clsString& name)
{
    if (!Connesso())
        return -1;
    Log2Tcp(select.ToStdString());
    return engine_->SqlQuery(select, false, name);
}

int TFerroloArchive::SqlClose(int query)
{
    return Connesso() ? (engine_->SqlClose(query) != 0 ? 1 : 0) : -1;
}

int TFerroloArchive::SqlReload(int query)
{
    return Connesso() ? engine_->SqlReload(query) : -1;
}

int TFerroloArchive::SqlReloadFromMasterSources(int query, const clsString& select, const clsString& where)
{
    return Connesso() ? engine_->SqlReloadFromMasterSources(query, select, where) : -1;
}

clsString TFerroloArchive::SqlGetQuery(int query)
{
    return Connesso() ? engine_->SqlGetQuery(query) : clsString();
}

clsString TFerroloArchive::SqlGetQueryWhere(int query)
{
    return Connesso() ? engine_->SqlGetQueryWhere(query) : clsString();
}

int TFerroloArchive::QueryInt(const clsString& select, int value, bool bStore)
{
    if (!Connesso())
        return 0;
    Log2Tcp(select.ToStdString());
    return engine_->QueryInt(select, value, bStore);
}

double TFerroloArchive::QueryDouble(const clsString& select, double value, bool bStore)
{
    if (!Connesso())
        return 0;
    Log2Tcp(select.ToStdString());
    return engine_->QueryDouble(select, value, bStore);
}

clsString TFerroloArchive::QueryStr(const clsString& select, const clsString& value, bool bStore)
{
    if (!Connesso())
        return value;
    Log2Tcp(select.ToStdString());
    return engine_->QueryStr(select, value, bStore);
}

int TFerroloArchive::ExecuteScript(const clsStrings& lines, clsStrings& output)
{
    if (!Connesso())
        return -1;
    Log2Tcp("script: " + (lines.Count() > 0 ? lines.GetValueAt(0).ToStdString() : std::string()));
    clsParser* parser = engine_->GetParser();
    return parser != nullptr ? parser->ExecuteScript(lines, output) : -1;
}

int TFerroloArchive::SqlJoin(const clsString& name, int kind, const clsString& fields, const clsString& keys,
                             const clsString& joinKeys, const clsString& joinTable, int query)
{
    if (!Connesso())
        return -1;
    Log2Tcp("SqlJoin " + name.ToStdString() + " " + keys.ToStdString() + " " + joinTable.ToStdString() + "." +
            joinKeys.ToStdString());
    return engine_->SqlJoin(name, kind, fields, keys, joinKeys, joinTable, query);
}

int TFerroloArchive::SqlSort(int query, const clsString& order)
{
    return Connesso() ? (engine_->SqlSort(query, order) != 0 ? 1 : 0) : -1;
}

int TFerroloArchive::SqlFilterRows(int query, const clsString& filter)
{
    return Connesso() ? engine_->SqlFilterRows(query, filter) : 0;
}

int TFerroloArchive::SqlDistinctRows(int query, const clsString& fields, bool allRows, const std::vector<int>& rows)
{
    return Connesso() ? engine_->SqlDistinctRows(query, fields, clsString(), clsString(), allRows, rows) : 0;
}

bool TFerroloArchive::SqlSetPrefix(int query, const clsString& prefix, bool keep)
{
    return Connesso() && engine_->SqlSetPrefix(query, prefix, keep) != 0;
}

int TFerroloArchive::SqlAddVariables(int query, const clsString& prefix)
{
    return Connesso() ? engine_->SqlAddVariables(query, prefix) : 0;
}

int TFerroloArchive::SqlFirst(int query)
{
    if (!Connesso())
        return -1;
    engine_->SqlFirst(query);
    const int row = engine_->SqlGetCurrentRow(query);
    return row >= 0 ? row : -1;
}

int TFerroloArchive::SqlLast(int query)
{
    return Connesso() ? engine_->SqlLast(query) : -1;
}

int TFerroloArchive::SqlNext(int query)
{
    return Connesso() ? engine_->SqlNext(query) : -1;
}

int TFerroloArchive::SqlPrevious(int query)
{
    return Connesso() ? engine_->SqlPrevious(query) : -1;
}

bool TFerroloArchive::SqlBof(int query)
{
    return !Connesso() || engine_->SqlBof(query);
}

bool TFerroloArchive::SqlEof(int query)
{
    return !Connesso() || engine_->SqlEof(query);
}

int TFerroloArchive::SqlGetCurrentRow(int query)
{
    return Connesso() ? engine_->SqlGetCurrentRow(query) : -2;
}

int TFerroloArchive::SqlSetCurrentRow(int query, int row)
{
    return Connesso() ? engine_->SqlSetCurrentRow(query, row) : -2;
}

int TFerroloArchive::SqlGetRowCount(int query)
{
    if (!Connesso())
        return -1;
    try {
        return engine_->SqlGetRowCount(query);
    } catch (...) {
        return 0;
    }
}

int TFerroloArchive::SqlGetColCount(int query)
{
    if (!Connesso())
        return -1;
    try {
        return engine_->SqlGetColCount(query);
    } catch (...) {
        return 0;
    }
}

int TFerroloArchive::SqlGetRowIdObj(int query, int row)
{
    return Connesso() ? engine_->SqlGetRowIdObj(query, row) : 0;
}

int TFerroloArchive::SqlFindRowByIdObj(int query, unsigned objectId)
{
    return Connesso() ? engine_->SqlFindRowByIdObj(query, static_cast<int>(objectId)) : -1;
}

int TFerroloArchive::SqlFindRowByIntColumn(int query, int column, int value, bool bNext, bool bMove)
{
    return Connesso() ? engine_->SqlFindRowByIntColumn(query, column, value, bNext, bMove) : -1;
}

int TFerroloArchive::SqlFindRowByStrColumn(int query, int column, const clsString& value, bool bNext, bool bMove)
{
    return Connesso() ? engine_->SqlFindRowByStrColumn(query, column, value, bNext, bMove) : -1;
}

int TFerroloArchive::SqlFindRowByIntName(int query, const clsString& field, int value, bool bNext, bool bMove)
{
    return Connesso() ? engine_->SqlFindRowByIntName(query, field, value, bNext, bMove) : -1;
}

int TFerroloArchive::SqlFindRowByStrName(int query, const clsString& field, const clsString& value, bool bNext,
                                         bool bMove)
{
    return Connesso() ? engine_->SqlFindRowByStrName(query, field, value, bNext, bMove) : -1;
}

int TFerroloArchive::SqlFindRowByColumns(int query, const std::vector<int>& columns, const std::vector<int>& values,
                                         bool bNext, bool bMove)
{
    return Connesso() ? engine_->SqlFindRowByColumns(query, columns, values, bNext, bMove) : -1;
}

int TFerroloArchive::SqlGetIntFieldByColumn(int query, int column, int element)
{
    return Connesso() ? engine_->SqlGetIntFieldByColumn(query, column, element) : -1;
}

int TFerroloArchive::SqlGetIntFieldByName(int query, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetIntFieldByName(query, field, element) : -1;
}

int TFerroloArchive::SqlGetIntFieldByNameRow(int query, int row, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetIntFieldByNameRow(query, row, field, element) : -1;
}

std::uint64_t TFerroloArchive::SqlGetU64FieldByColumn(int query, int column, int element)
{
    return Connesso() ? engine_->SqlGetU64FieldByColumn(query, column, element)
                      : std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t TFerroloArchive::SqlGetU64FieldByName(int query, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetU64FieldByName(query, field, element)
                      : std::numeric_limits<std::uint64_t>::max();
}

double TFerroloArchive::SqlGetDoubleFieldByColumn(int query, int column, int element)
{
    return Connesso() ? engine_->SqlGetDoubleFieldByColumn(query, column, element) : -1.0;
}

double TFerroloArchive::SqlGetDoubleFieldByName(int query, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetDoubleFieldByName(query, field, element) : -1.0;
}

clsCurrency TFerroloArchive::SqlGetCurrFieldByColumn(int query, int column, int element)
{
    return Connesso() ? engine_->SqlGetCurrFieldByColumn(query, column, element)
                      : clsCurrency::InitFromDouble(-1.0, 2);
}

clsCurrency TFerroloArchive::SqlGetCurrFieldByName(int query, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetCurrFieldByName(query, field, element) : clsCurrency::InitFromDouble(-1.0, 2);
}

clsDateTime TFerroloArchive::SqlGetDateFieldByColumn(int query, int column, int element)
{
    return Connesso() ? engine_->SqlGetDateFieldByColumn(query, column, element) : clsDateTime();
}

clsDateTime TFerroloArchive::SqlGetDateFieldByName(int query, const clsString& field, int element)
{
    return Connesso() ? engine_->SqlGetDateFieldByName(query, field, element) : clsDateTime();
}

clsString TFerroloArchive::SqlGetTextFieldByColumn(int query, int column, int element)
{
    if (!Connesso())
        return clsString();
    return TextOrEmpty([&] { return engine_->SqlGetTextFieldByColumn(query, column, element); });
}

clsString TFerroloArchive::SqlGetTextFieldByColumnRow(int query, int row, int column, int element)
{
    if (!Connesso())
        return clsString();
    return TextOrEmpty([&] { return engine_->SqlGetTextFieldByColumnRow(query, row, column, element); });
}

clsString TFerroloArchive::SqlGetTextFieldByName(int query, const clsString& field, int element)
{
    if (!Connesso())
        return clsString();
    return TextOrEmpty([&] { return engine_->SqlGetTextFieldByName(query, field, element); });
}

clsString TFerroloArchive::SqlGetTextFieldByNameRow(int query, int row, const clsString& field, int element)
{
    if (!Connesso())
        return clsString();
    return TextOrEmpty([&] { return engine_->SqlGetTextFieldByNameRow(query, row, field, element); });
}

void TFerroloArchive::SqlSetIntFieldByColumn(int query, int column, int value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetIntFieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetIntFieldByName(int query, const clsString& field, int value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetIntFieldByName(query, field, value, element); });
}

void TFerroloArchive::SqlSetIntFieldByNameRow(int query, int row, const clsString& field, int value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetIntFieldByNameRow(query, row, field, value, element); });
}

void TFerroloArchive::SqlSetU64FieldByColumn(int query, int column, std::uint64_t value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetU64FieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetU64FieldByName(int query, const clsString& field, std::uint64_t value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetU64FieldByName(query, field, value, element); });
}

void TFerroloArchive::SqlSetDoubleFieldByColumn(int query, int column, double value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetDoubleFieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetDoubleFieldByName(int query, const clsString& field, double value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetDoubleFieldByName(query, field, value, element); });
}

void TFerroloArchive::SqlSetCurrFieldByColumn(int query, int column, const clsCurrency& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetCurrFieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetCurrFieldByName(int query, const clsString& field, const clsCurrency& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetCurrFieldByName(query, field, value, element); });
}

void TFerroloArchive::SqlSetDateFieldByColumn(int query, int column, const clsDateTime& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetDateFieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetDateFieldByName(int query, const clsString& field, const clsDateTime& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetDateFieldByName(query, field, value, element); });
}

void TFerroloArchive::SqlSetTextFieldByColumn(int query, int column, const clsString& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetTextFieldByColumn(query, column, value, element); });
}

void TFerroloArchive::SqlSetTextFieldByName(int query, const clsString& field, const clsString& value, int element)
{
    if (Connesso())
        Quietly([&] { engine_->SqlSetTextFieldByName(query, field, value, element); });
}

int TFerroloArchive::SqlGetFieldValues(int query, const clsString& fields, clsStrings& values)
{
    return Connesso() ? engine_->SqlGetFieldValues(query, fields, values) : -1;
}

int TFerroloArchive::SqlGetRecords(int query, const clsString& fields, std::vector<clsStrings>& records)
{
    return Connesso() ? engine_->SqlGetRecords(query, fields, records) : -1;
}

void TFerroloArchive::SqlGetAllFieldValues(int query, clsCStrings& values)
{
    if (Connesso())
        engine_->SqlGetAllFieldValues(query, values);
}

void TFerroloArchive::SqlSetAllFieldValues(int query, const clsCStrings& values)
{
    if (Connesso())
        engine_->SqlSetAllFieldValues(query, values);
}

int TFerroloArchive::SqlGetFieldColumn(int query, const clsString& field)
{
    return Connesso() ? engine_->SqlGetFieldColumn(query, field) : -1;
}

clsString TFerroloArchive::SqlGetFieldName(int query, int column)
{
    return Connesso() ? engine_->SqlGetFieldName(query, column) : clsString("-1");
}

char TFerroloArchive::SqlGetFieldTypeByColumn(int query, int column)
{
    return Connesso() ? static_cast<char>(engine_->SqlGetFieldTypeByColumn(query, column)) : static_cast<char>(255);
}

int TFerroloArchive::SqlGetFields(int query, clsCStrings& names, clsString& types)
{
    return Connesso() ? engine_->SqlGetFields(query, names, types) : -1;
}

int TFerroloArchive::SqlGetMaxColumnWidth(int query, int column)
{
    return Connesso() ? engine_->SqlGetMaxColumnWidth(query, column) : -1;
}

int TFerroloArchive::SqlGetColWidth(int query, int column)
{
    return Connesso() ? engine_->SqlGetColWidth(query, column) : -1;
}

int TFerroloArchive::SqlSetColWidth(int query, int column, int width)
{
    return Connesso() ? engine_->SqlSetColWidth(query, column, width) : -1;
}

int TFerroloArchive::SqlGetRowHeight(int query, int row)
{
    return Connesso() ? engine_->SqlGetRowHeight(query, row) : -1;
}

void TFerroloArchive::SqlSetRowHeight(int query, int row, int height)
{
    if (Connesso())
        engine_->SqlSetRowHeight(query, row, height);
}

bool TFerroloArchive::SqlIsArray(int query, int column)
{
    return Connesso() && engine_->SqlIsArray(query, column);
}

int TFerroloArchive::SqlSetFieldArrayIndex(int query, int column, int element)
{
    return Connesso() ? engine_->SqlSetFieldArrayIndex(query, column, element) : -1;
}

int TFerroloArchive::SqlGetFieldArrayIndex(int query, int column)
{
    return Connesso() ? engine_->SqlGetFieldArrayIndex(query, column) : -1;
}

int TFerroloArchive::SqlGetFieldArrayCount(int query, int column, int row)
{
    return Connesso() ? engine_->SqlGetFieldArrayCount(query, column, row) : -1;
}

bool TFerroloArchive::SqlExchangeFields(int query, int column, int other)
{
    return Connesso() && engine_->SqlExchangeFields(query, column, other) != 0;
}

bool TFerroloArchive::SqlMoveField(int query, int column, int newColumn)
{
    return Connesso() && engine_->SqlMoveField(query, column, newColumn) != 0;
}

int TFerroloArchive::SqlAddField(int query, const clsString& field, char type, const clsString& formula, bool temporary)
{
    return Connesso() ? engine_->SqlAddField(query, field, type, formula, temporary) : -1;
}

int TFerroloArchive::SqlUpdateField(int query, const clsString& field, const clsString& value, bool allRows, bool quote,
                                    bool numbering, const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    Log2Tcp("update field " + field.ToStdString() + "=" + value.ToStdString());
    return engine_->SqlUpdateField(query, field, value, allRows, quote, numbering, rows);
}

int TFerroloArchive::SqlSplitColumn(int query, const clsString& field, char separator, bool allRows,
                                    const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    LogColonna("split", field, separator);
    return engine_->SqlSplitColumn(query, field, separator, allRows, rows);
}

int TFerroloArchive::SqlMergeColumn(int query, const clsString& field, char separator, bool allRows,
                                    const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    LogColonna("merge", field, separator);
    return engine_->SqlMergeColumn(query, field, separator, allRows, rows);
}

bool TFerroloArchive::SqlGetTableInfo(int query, clsTableInfo& definition)
{
    return Connesso() && engine_->SqlGetTableInfo(query, definition) != 0;
}

bool TFerroloArchive::SqlSetTableInfo(int query, const clsTableInfo& definition)
{
    return Connesso() && engine_->SqlSetTableInfo(query, definition) != 0;
}

bool TFerroloArchive::SqlGetSourceTableInfo(int query, clsTableInfo& definition)
{
    return Connesso() && engine_->SqlGetSourceTableInfo(query, definition) != 0;
}

bool TFerroloArchive::SqlSetSourceTableInfo(int query, const clsTableInfo& definition)
{
    return Connesso() && engine_->SqlSetSourceTableInfo(query, definition) != 0;
}

int TFerroloArchive::SqlNewDataRow(int query, bool hidden)
{
    return Connesso() ? engine_->SqlNewDataRow(query, hidden) : -1;
}

int TFerroloArchive::SqlCopyRow(int query, int from, int to)
{
    return Connesso() ? engine_->SqlCopyRow(query, from, to) : -1;
}

int TFerroloArchive::SqlDuplicateRow(int query, int row, bool hidden)
{
    return Connesso() ? engine_->SqlDuplicateRow(query, row, hidden) : -1;
}

bool TFerroloArchive::SqlDeleteRow(int query, int row)
{
    return Connesso() && engine_->SqlDeleteRow(query, row);
}

bool TFerroloArchive::SqlDeleteRows(int query, const std::vector<int>& rows)
{
    return Connesso() && engine_->SqlDeleteRows(query, rows);
}

bool TFerroloArchive::SqlGetDeleted(int query, int row)
{
    return Connesso() && engine_->SqlGetDeleted(query, row);
}

bool TFerroloArchive::SqlMoveRow(int query, int row, int position, const clsString& field)
{
    return Connesso() && engine_->SqlMoveRow(query, row, position, field) != 0;
}

bool TFerroloArchive::SqlMergeFromTxt(int query, const clsString& fileName, bool header, bool trim, bool emptyFirst,
                                      bool spread)
{
    if (!Connesso())
        return true;
    Log2Tcp("merge from " + fileName.ToStdString());
    return engine_->SqlMergeFromTxt(query, fileName, header, trim, emptyFirst, spread);
}

bool TFerroloArchive::SqlMergeFromList(int query, const clsCStrings& lines, bool header, bool trim, bool emptyFirst,
                                       bool spread)
{
    return !Connesso() || engine_->SqlMergeFromList(query, lines, header, trim, emptyFirst, spread);
}

bool TFerroloArchive::SqlSaveToTxt(int query, const clsString& fileName, bool format, int mode, bool listedOnly,
                                   const std::vector<int>& rows, bool header)
{
    return !Connesso() || engine_->SqlSaveToTxt(query, fileName, format, mode, listedOnly, rows, header);
}

bool TFerroloArchive::SqlSaveToList(int query, clsCStrings& lines, bool format, int mode, bool listedOnly,
                                    const std::vector<int>& rows, bool header)
{
    return !Connesso() || engine_->SqlSaveToList(query, lines, format, mode, listedOnly, rows, header);
}

void TFerroloArchive::SqlClearMasterSources(int query)
{
    if (Connesso())
        engine_->SqlClearMasterSources(query);
}

int TFerroloArchive::SqlAddMasterSource(int query, const clsMaster& master)
{
    return Connesso() ? engine_->SqlAddMasterSource(query, master) : -1;
}

int TFerroloArchive::SqlGetMasterDestFields(int query, std::vector<int>& columns)
{
    return Connesso() ? engine_->SqlGetMasterDestFields(query, columns) : 0;
}

int TFerroloArchive::SqlGetLinkedFields(int query, clsCStrings& definitions)
{
    return Connesso() ? engine_->SqlGetLinkedFields(query, definitions) : -1;
}

clsString TFerroloArchive::SqlGetLinkedFields(int query)
{
    return Connesso() ? engine_->SqlGetLinkedFieldsText(query) : clsString();
}

void TFerroloArchive::SqlSetLinkedFields(int query, const clsString& definitions)
{
    if (Connesso())
        engine_->SqlSetLinkedFields(query, definitions);
}

clsString TFerroloArchive::GetLinkedFields(const clsString& table)
{
    return Connesso() ? engine_->GetLinkedFields(table) : clsString();
}

void TFerroloArchive::SetLinkedFields(const clsString& table, const clsString& definitions)
{
    if (Connesso())
        engine_->SetLinkedFields(table, definitions);
}

void TFerroloArchive::SetOrderBy(const clsString& table, const clsString& order)
{
    if (Connesso())
        engine_->SetOrderBy(table, order);
}

clsString TFerroloArchive::SqlGetLinkedFieldValue(int query, const clsString& field, const clsString& key)
{
    return Connesso() ? engine_->SqlGetLinkedFieldValue(query, field, key) : clsString("-1");
}

clsString TFerroloArchive::SqlGetLinkedFieldKey(int query, const clsString& field, const clsString& shown)
{
    return Connesso() ? engine_->SqlGetLinkedFieldKey(query, field, shown) : clsString("-1");
}

int TFerroloArchive::SqlReloadLinkedField(int query, const clsString& field, int option)
{
    return Connesso() ? engine_->SqlReloadLinkedField(query, field, option) : -1;
}

int TFerroloArchive::SqlGetLinkedFieldValues(int query, const clsString& field, clsCStrings& values)
{
    return Connesso() ? engine_->SqlGetLinkedFieldValues(query, field, values) : -1;
}

int TFerroloArchive::SqlMergeLinkedFields(int query, const clsString& text)
{
    return Connesso() ? engine_->SqlMergeLinkedFields(query, text) : -1;
}

}  // namespace ferrolo
