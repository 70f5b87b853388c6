/*
 * Answers small questions with one select each and repairs references and nulls in tables. The
 * scalar selects all go through FirstValue, which turns a failure, an empty result or a null into
 * a neutral value. The loaders append to lists the caller passes in, so their counts include what
 * was there before. FindDanglingIds gathers row ids, and RunOverDangling feeds them to the delete
 * or update built by its two callers. Data sets opened here are held by Query and closed on every
 * way out, exceptions included.
 */
#include "engine/data/ScalarSelects.h"

#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TextFold.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <vector>

namespace {

// The deleter of Query: it runs when the pointer goes out of scope, so an early return or an
// exception in the middle of a loop still closes the data set.
struct Closer {
    void operator()(db::TDataSet* dataSet) const { DbCloseTollerato(dataSet, "ScalarSelects"); }
};
using Query = std::unique_ptr<db::TDataSet, Closer>;

Query Open(const std::string& sql)
{
    return Query(DbQuery(sql, true));
}

// The first field of the first row; null when there is none or it is null.
template <class T, class Read>
T FirstValue(const std::string& sql, T fallback, Read&& read,
             const std::vector<std::pair<std::string, db::Value>>& valori = {})
{
    // The conversion done by read is inside the try as well, so a value that cannot be converted
    // also gives the fallback. Callers cannot tell a stored 0 from a missing row, a null or a
    // failed statement.
    try {
        // Without values the text goes to the plain query; only a non-empty list takes the bound
        // path.
        Query query(valori.empty() ? DbQuery(sql, true) : DbQueryBound(sql, valori));
        if (!query || query->Eof() || query->FieldCount() == 0 || query->Fields(0)->IsNull())
            return fallback;
        return read(*query->Fields(0));
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string FromUtf8(const std::string& text)
{
    // Bytes and length are passed explicitly in both directions, so the text is not cut at a zero
    // byte.
    vornbase::clsString utf8;
    utf8.AssignBytes(text.data(), static_cast<int>(text.size()));
    const vornbase::clsString bytes = utf8.FromUtf8();
    return std::string(bytes.Text(), static_cast<std::size_t>(bytes.Length()));
}

std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// Strips spaces only; tabs and line breaks stay. A text of nothing but spaces gives an empty one,
// which the early return handles before the subtraction could use npos.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Catches nothing: each caller decides whether a failure travels on. LoadIntsFromQuery lets it
// through, LoadNonNullIntsFromQuery keeps what was read. With skipNulls a null row adds no entry,
// otherwise it adds 0.
int AppendInts(vornbase::clsCInts& list, const std::string& sql, bool skipNulls)
{
    Query query = Open(sql);
    if (!query)
        return list.Count();
    for (; !query->Eof(); query->Next()) {
        const db::TField* field = query->Fields(0);
        if (skipNulls && field->IsNull())
            continue;
        list.Add(new int(field->IsNull() ? 0 : field->AsInteger()));
    }
    return list.Count();
}

// The rows whose reference is dangling, found with the ids, then the template run over them 50 at a time.
void RunOverDangling(const std::string& sqlTemplate, const std::string& table, const std::string& idColumn,
                     const std::string& referenceColumn, const std::string& referencedTable,
                     const std::string& referencedColumn, bool notNull)
{
    try {
        // The list starts empty, so the count returned is exactly the number of dangling rows, and
        // nothing is executed when it is 0.
        vornbase::clsCInts ids;
        if (FindDanglingIds(ids, table, idColumn, referenceColumn, referencedTable, referencedColumn, notNull) > 0)
            EsitoObbligato(DbExecuteByIds(sqlTemplate, ids, 50));
    } catch (const std::exception&) {
        // What ran before the failure stays done.
        vornbase::TracciaEccezione("RunOverDangling");
    }
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return db::CompareTextNoCase(a, b) == 0;
}

}  // namespace

int SelectInt(const std::string& sql)
{
    return FirstValue(sql, 0, [](const db::TField& f) { return f.AsInteger(); });
}

bool SelectBool(const std::string& sql)
{
    return FirstValue(sql, false, [](const db::TField& f) { return f.AsBoolean(); });
}

int SelectInt(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    return FirstValue(sql, 0, [](const db::TField& f) { return f.AsInteger(); }, valori);
}

bool SelectBool(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    return FirstValue(sql, false, [](const db::TField& f) { return f.AsBoolean(); }, valori);
}

// Gives the bare number behind the date; 0.0 stands for no row, a null or a failure.
double SelectDateTime(const std::string& sql)
{
    return FirstValue(sql, 0.0, [](const db::TField& f) { return f.AsDateTime().Val; });
}

db::Currency SelectCurrency(const std::string& sql)
{
    return FirstValue(sql, db::Currency{}, [](const db::TField& f) { return f.AsCurrency(); });
}

double SelectFloat(const std::string& sql)
{
    return FirstValue(sql, 0.0, [](const db::TField& f) { return f.AsFloat(); });
}

std::string SelectString(const std::string& sql)
{
    // The conversion happens inside the reader, while the data set is still open and under
    // FirstValue's try.
    return FirstValue(sql, std::string(), [](const db::TField& f) { return FromUtf8(f.AsString()); });
}

std::string SelectString(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    return FirstValue(sql, std::string(), [](const db::TField& f) { return FromUtf8(f.AsString()); }, valori);
}

char SelectChar(const std::string& sql)
{
    // The text is converted first, so the result is the first character in the single-byte
    // encoding and not the first byte of a UTF-8 sequence. Leading spaces count, as the text is
    // not trimmed.
    const std::string text = SelectString(sql);
    return text.empty() ? '\0' : text.front();
}

int LoadIntsFromQuery(vornbase::clsCInts& list, const std::string& sql)
{
    return AppendInts(list, sql, false);
}

int LoadNonNullIntsFromQuery(vornbase::clsCInts& list, const std::string& sql)
{
    // On a failure the ids already appended stay in the list and are counted.
    try {
        return AppendInts(list, sql, true);
    } catch (const std::exception&) {
        return list.Count();
    }
}

int LoadIntsFromSelect(vornbase::clsCInts& list, const std::string& column, const std::string& from,
                       const std::string& expression)
{
    // The same text serves as the select list and as the name of the field looked up below, so it
    // must be the name the result column carries.
    const std::string selected = expression.empty() ? column : expression;
    try {
        Query query = Open("select " + selected + " from " + from);
        if (!query)
            return list.Count();
        // The field is fetched once and read for every row: it follows the data set's current row
        // as Next moves on.
        const db::TField* field = query->FieldByName(selected);
        for (; !query->Eof(); query->Next())
            list.Add(new int(field->IsNull() ? 0 : field->AsInteger()));
    } catch (const std::exception&) {
        // The ids read so far stay.
        vornbase::TracciaEccezione("LoadIntsFromSelect");
    }
    return list.Count();
}

std::string JoinQueryColumn(const std::string& sql, const std::string& column, bool quoted)
{
    std::string joined;
    try {
        Query query = Open(sql);
        if (!query)
            return {};
        const db::TField* field = query->FieldByName(column);
        // A flag marks the first row instead of testing for an empty result, so empty values keep
        // their place: unquoted rows " a", null and "b" give "a,,b".
        for (bool first = true; !query->Eof(); query->Next(), first = false) {
            const std::string value = Trim(field->IsNull() ? std::string() : FromUtf8(field->AsString()));
            if (!first)
                joined += ',';
            joined += quoted ? condavero::StringaSql(value) : value;
        }
    } catch (const std::exception&) {
        // What was joined so far.
        vornbase::TracciaEccezione("JoinQueryColumn");
    }
    return joined;
}

int GetFieldAsIntAt(db::TDataSet* dataSet, int position)
{
    // Positions count from 0. A missing or closed data set and a position out of range give 0,
    // just like a null field.
    if (dataSet == nullptr || !dataSet->Active() || position < 0 || position >= dataSet->FieldCount())
        return 0;
    const db::TField* field = dataSet->Fields(position);
    return field->IsNull() ? 0 : field->AsInteger();
}

bool LookupCalcField(db::TDataSet* dataSet, const std::string& keyField, const std::string& calcField,
                     const std::string& table, const std::string& selectedField, const std::string& whereColumn,
                     int id)
{
    if (dataSet == nullptr || !dataSet->Active() || dataSet->State() != db::TDataSetState::dsCalcFields)
        return false;
    try {
        // An id of 0 asks for the value of the key field in the current row; a null there leaves
        // it 0.
        if (id == 0) {
            const db::TField* key = dataSet->FieldByName(keyField);
            id = key->IsNull() ? 0 : key->AsInteger();
        }
        // An empty whereColumn means that the table's column is named like the key field. Binding
        // the id keeps the statement's text the same from row to row.
        const std::string text = SelectString("select " + selectedField + " from " + table + " where " +
                                                  (whereColumn.empty() ? keyField : whereColumn) + "=:id",
                                              {{"id", db::Value(id)}});
        // With no id there is nothing to show and the field is left alone. With an id, a row that
        // is not found writes an empty text, because SelectString answers that way instead of
        // raising.
        if (id != 0)
            SetFieldAsString(dataSet, calcField, text);
    } catch (const std::exception&) {
        // The field keeps its value.
        vornbase::TracciaEccezione("LookupCalcField");
    }
    // True says that the event was handled in the right state, not that a value was found.
    return true;
}

bool FieldExists(db::TDataSet* dataSet, const std::string& name)
{
    return dataSet != nullptr && dataSet->FindField(name) != nullptr;
}

bool FieldExistsInTable(const std::string& table, const std::string& name)
{
    Query data(DbTable(table, true));
    return data && FieldExists(data.get(), name);
}

bool IndexExists(db::TDataSet* dataSet, const std::string& name)
{
    // The cast gives null both for a null data set and for one that is not a table, so the two
    // cases share one answer.
    auto* table = dynamic_cast<db::TADOTable*>(dataSet);
    if (table == nullptr || sqlEngine == nullptr)
        return false;
    try {
        const std::string tableName = FromUtf8(table->TableName());
        for (const SchemaIndex& index : SchemaIndexes(*sqlEngine, tableName))
            if (SameNoCase(index.Name, name))
                return true;
    } catch (const std::exception&) {
        // Unknown: answered as absent.
        vornbase::TracciaEccezione("IndexExists");
    }
    return false;
}

bool IndexExistsInTable(const std::string& table, const std::string& name)
{
    Query data(DbTable(table, true));
    return data && IndexExists(data.get(), name);
}

// The last argument is not used. The raw pointer is handed on without a Query around it, as the
// caller has to keep the data set open.
db::TDataSet* OpenQueryFixedChars(const std::string& sql, bool forwardOnly, const char*)
{
    return DbQuery(sql, forwardOnly);
}

// Compares the two tables in memory. With referenced values 1, 2, 5 and rows (10, 2), (11, 7),
// (12, null), the list gets 11, and also 12 when notNull is false, because a null reference is
// looked up as 0.
int FindDanglingIds(vornbase::clsCInts& list, const std::string& table, const std::string& idColumn,
                    const std::string& referenceColumn, const std::string& referencedTable,
                    const std::string& referencedColumn, bool notNull)
{
    try {
        // Read here rather than through the list loader: ids that cannot be read must not make every row dangling.
        const std::string existing = referencedColumn.empty() ? referenceColumn : referencedColumn;
        // If reading this table fails, the catch below is reached before any id is appended, so a
        // delete built on the result touches nothing. A table that is read and has no rows is
        // different: every row examined then counts as dangling.
        Query referenced = Open("select " + existing + " from " + referencedTable);
        if (!referenced)
            return list.Count();
        std::vector<int> ids;
        const db::TField* field = referenced->FieldByName(existing);
        for (; !referenced->Eof(); referenced->Next())
            ids.push_back(field->IsNull() ? 0 : field->AsInteger());
        // binary_search below requires sorted values; duplicates do no harm.
        std::sort(ids.begin(), ids.end());
        Query query = Open("select " + idColumn + "," + referenceColumn + " from " + table +
                           (notNull ? " where " + referenceColumn + " is not null" : std::string()));
        if (!query)
            return list.Count();
        // Positions 0 and 1 match the order of the select list above, so the columns need not be
        // found by name.
        const db::TField* id = query->Fields(0);
        const db::TField* reference = query->Fields(1);
        for (; !query->Eof(); query->Next()) {
            const int value = reference->IsNull() ? 0 : reference->AsInteger();
            if (!std::binary_search(ids.begin(), ids.end(), value))
                list.Add(new int(id->IsNull() ? 0 : id->AsInteger()));
        }
    } catch (const std::exception&) {
        // The ids found so far.
        vornbase::TracciaEccezione("FindDanglingIds");
    }
    return list.Count();
}

void DeleteDanglingRows(const std::string& table, const std::string& idColumn, const std::string& referenceColumn,
                        const std::string& referencedTable, const std::string& referencedColumn, bool notNull)
{
    // The marker #ids# stays in the text, to be filled with a group of ids at each run.
    RunOverDangling("delete from " + table + " where " + idColumn + " in(#ids#)", table, idColumn, referenceColumn,
                    referencedTable, referencedColumn, notNull);
}

void ClearDanglingReferences(const std::string& table, const std::string& idColumn,
                             const std::string& referenceColumn, const std::string& referencedTable,
                             const std::string& referencedColumn)
{
    // The final true leaves null references out of the search, as they have nothing to clear. A
    // reference of 0 is not null, so it is cleared too unless the referenced table has a 0.
    RunOverDangling("update " + table + " set " + referenceColumn + "=null where " + referenceColumn +
                        " is not null and " + idColumn + " in(#ids#)",
                    table, idColumn, referenceColumn, referencedTable, referencedColumn, true);
}

int NormalizzaNulli(const vornbase::clsString& table, const vornbase::clsString& keyColumn,
                    const vornbase::clsString& condition, const vornbase::clsString& rules)
{
    struct Rule {
        std::string Column;
        std::string Name;
    };
    std::vector<Rule> parsed;
    const std::string rulesText = Std(rules);
    // ProssimoElemento moves the position on, and the loop ends when it is no longer positive. A
    // piece without "=" is skipped.
    for (int position = 1; position > 0;) {
        const std::string pair = condavero::ProssimoElemento(rulesText, ",", position);
        const std::size_t equal = pair.find('=');
        if (equal == std::string::npos)
            continue;
        // Rule names are accepted in any letter case and with spaces around them: " Saldo = n0"
        // gives column "Saldo" and rule "N0". A name that matches none of the rules below changes
        // nothing.
        std::string name = Trim(pair.substr(equal + 1));
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        parsed.push_back({Trim(pair.substr(0, equal)), name});
    }
    const std::string tableName = Std(table);
    const std::string key = Std(keyColumn);
    std::string sql = "select * from " + tableName;
    if (!condition.IsEmpty())
        sql += " where " + Std(condition);
    // Updates are only collected while the rows are read and run once the data set is closed. A
    // failure while reading therefore returns 0 with no row changed.
    vornbase::clsCStrings statements;
    try {
        Query query = Open(sql);
        if (!query)
            return 0;
        for (; !query->Eof(); query->Next()) {
            std::string assignments;
            // Each rule looks at the value as it was read, not at the result of an earlier rule.
            // N0 and 0N on the same column therefore never both apply: one needs a value, the
            // other a null.
            for (const Rule& rule : parsed) {
                const db::TField* field = query->FieldByName(rule.Column);
                std::string assignment;
                if (rule.Name == "N0" && !field->IsNull() && field->AsInteger() == 0)
                    assignment = rule.Column + "=null";
                else if (rule.Name == "0N" && field->IsNull())
                    assignment = rule.Column + "=0.0";
                else if (rule.Name == "F0" && field->IsNull())
                    assignment = rule.Column + "=" + sqlEngine->SqlFalse();
                if (assignment.empty())
                    continue;
                // With rules "Saldo=0N,idPadre=N0", a row of Conti with idConto 7, a null Saldo
                // and idPadre 0 gives "update Conti set Saldo=0.0,idPadre=null where idConto=7".
                assignments += (assignments.empty() ? "" : ",") + assignment;
            }
            if (!assignments.empty()) {
                // The key is read as an integer and written without quotes, so the key column has
                // to be numeric and should identify a single row.
                const std::string update = "update " + tableName + " set " + assignments + " where " + key + "=" +
                                           std::to_string(query->FieldByName(key)->AsInteger());
                statements.Add(new vornbase::clsString(update.c_str()));
            }
        }
    } catch (const std::exception&) {
        return 0;
    }
    EsitoObbligato(DbExecuteStrings(statements));
    return statements.Count();
}
