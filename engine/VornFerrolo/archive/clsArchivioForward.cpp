/*
 * Forwards the archive's calls to the row set they address, so that callers hold a number or a
 * table name and need no row set pointer. An id goes through GetRowSet and a table name through
 * FindRowSet; the On helper then runs one operation on what was found, or gives back a fallback
 * picked for that call. Reads and cursor moves share the row set's current row, so a call that
 * moves it affects later calls on the same id. Many calls that change data or field definitions
 * call SetModified just before the change. SqlJoin and TrimAll do more than forward.
 */
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// Passed where the row set expects a row number, to mean the row its cursor stands on. Methods
// without a row parameter use it, so their result depends on the last cursor move made on that id.
constexpr int CurrentRow = clsRowSet::CurrentRowIndex;

// The operation on the row set, or the default when there is none.
template <class R, class F>
R On(clsRowSet* rowSet, R fallback, F operation)
{
    // Only one side of the choice is evaluated, so the operation never runs without a row set and
    // its side effects, SetModified among them, are skipped too. The return type comes from the
    // fallback alone: a fallback of 0 makes the result an int and 0.0 makes it a double, so the
    // fallback's type matters as much as its value.
    return rowSet != nullptr ? operation(*rowSet) : fallback;
}

// A definition as a peer is shown it.
int Shown(int result, clsTableInfo& definition)
{
    // The caller's call that fills the definition is an argument of this function, so it has
    // finished before this line runs and the hiding works on the filled definition. The result
    // passes through unchanged.
    clsArchivio::HideOtherOwners(definition);
    return result;
}

} // namespace

// Returns -1 for an id without a row set; otherwise the row set's own result is handed back.
int clsArchivio::SqlReload(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.Reload(); });
}

int clsArchivio::SqlReloadFromMasterSources(int id, const clsString& where, const clsString& order)
{
    clsRowSet* rowSet = GetRowSet(id);
    // An unknown id is not an error here. The lookup is repeated with the id SqlQuery returns, and
    // the -1 below is left for the case where that finds no row set either.
    if (rowSet == nullptr) {
        // An empty query is opened first, and that one is reloaded.
        rowSet = GetRowSet(SqlQuery(clsString(), false, clsString()));
    }
    return On(rowSet, -1, [&](clsRowSet& r) { return r.ReloadFromMasterSources(where, order); });
}

clsString clsArchivio::SqlGetQuery(int id) const
{
    return On(GetRowSet(id), clsString(), [](clsRowSet& r) { return r.GetQuery(); });
}

clsString clsArchivio::SqlGetQueryWhere(int id) const
{
    return On(GetRowSet(id), clsString(), [](clsRowSet& r) { return r.GetQueryWhere(); });
}

// The archive takes row before column, while the row set takes column before row. Both are plain
// ints, so a swap would compile without complaint; keep the order in mind when adding a similar
// call.
clsString clsArchivio::SqlGetTextFieldByColumnRow(int id, int row, int column, int element) const
{
    return On(GetRowSet(id), clsString(), [&](clsRowSet& r) { return r.GetTextFieldByColumn(column, row, element); });
}

clsString clsArchivio::SqlGetTextFieldByColumn(int id, int column, int element)
{
    return SqlGetTextFieldByColumnRow(id, CurrentRow, column, element);
}

// Here too the row comes first for the caller and second for the row set. An id without a row set
// gives a default clsString, so the text alone does not tell an unknown id from a field whose text
// is the same.
clsString clsArchivio::SqlGetTextFieldByNameRow(int id, int row, const clsString& name, int element) const
{
    return On(GetRowSet(id), clsString(), [&](clsRowSet& r) { return r.GetTextFieldByName(name, row, element); });
}

clsString clsArchivio::SqlGetTextFieldByName(int id, const clsString& name, int element)
{
    return SqlGetTextFieldByNameRow(id, CurrentRow, name, element);
}

int clsArchivio::SqlGetMaxColumnWidth(int id, int column) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetMaxColumnWidth(column); });
}

// The variables are taken from the current row, so the cursor has to be placed before this call.
int clsArchivio::SqlAddVariables(int id, const clsString& prefix)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.AddVariables(prefix, CurrentRow); });
}

// Returns 1 once the prefix has been handed over and 0 when the id has no row set; SetPrefix
// itself contributes nothing to the result.
int clsArchivio::SqlSetPrefix(int id, const clsString& prefix, bool keep)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        r.SetPrefix(prefix, keep);
        return 1;
    });
}

// The fallback is -1 and not 0, so a caller can tell an unknown id from a row set without rows.
int clsArchivio::SqlGetRowCount(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.GetRowCount(); });
}

int clsArchivio::SqlGetColCount(int id) const
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.GetFieldCount(); });
}

// An id without a row set gives 255, not the -1 or 0 used by neighbouring calls, so test for that
// value when the id may be unknown.
int clsArchivio::SqlGetFieldTypeByColumn(int id, int column) const
{
    return On(GetRowSet(id), 255, [&](clsRowSet& r) { return static_cast<int>(r.GetFieldTypeByColumn(column)); });
}

// Reads another row by moving the cursor there and back. With the cursor on row 2 and row 5 asked
// for, it remembers 2, moves to 5, reads the field as the current row, and returns to 2 before
// giving the value.
int clsArchivio::SqlGetIntFieldByNameRow(int id, int row, const clsString& name, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        const int remembered = r.GetCurrentRow();
        // The row is checked before the cursor moves, so a missing row gives 0 and leaves the
        // cursor where it was. A stored 0 looks the same to the caller.
        if (r.GetRow(row) == nullptr) {
            return 0;
        }
        r.SetCurrentRow(row);
        const int value = r.GetIntFieldByName(name, CurrentRow, element);
        // Without this step, the next call that works on the current row would act on the row just
        // read.
        r.SetCurrentRow(remembered);
        return value;
    });
}

int clsArchivio::SqlGetIntFieldByName(int id, const clsString& name, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetIntFieldByName(name, CurrentRow, element); });
}

int clsArchivio::SqlGetIntFieldByColumn(int id, int column, int element) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetIntFieldByColumn(column, CurrentRow, element); });
}

// Unsigned 64-bit values have their own pair of calls because the int versions return a narrower
// type. The fallback is spelled std::uint64_t{0} since a plain 0 would make On return an int and
// cut the value down.
std::uint64_t clsArchivio::SqlGetU64FieldByName(int id, const clsString& name, int element) const
{
    return On(GetRowSet(id), std::uint64_t{0},
              [&](clsRowSet& r) { return r.GetU64FieldByName(name, CurrentRow, element); });
}

std::uint64_t clsArchivio::SqlGetU64FieldByColumn(int id, int column, int element) const
{
    return On(GetRowSet(id), std::uint64_t{0},
              [&](clsRowSet& r) { return r.GetU64FieldByColumn(column, CurrentRow, element); });
}

// The fallback must stay 0.0: with a plain 0, On would return an int and the fraction would be
// lost, turning 2.75 into 2.
double clsArchivio::SqlGetDoubleFieldByName(int id, const clsString& name, int element) const
{
    return On(GetRowSet(id), 0.0, [&](clsRowSet& r) { return r.GetDoubleFieldByName(name, CurrentRow, element); });
}

double clsArchivio::SqlGetDoubleFieldByColumn(int id, int column, int element) const
{
    return On(GetRowSet(id), 0.0,
              [&](clsRowSet& r) { return r.GetDoubleFieldByColumn(column, CurrentRow, element); });
}

clsCurrency clsArchivio::SqlGetCurrFieldByName(int id, const clsString& name, int element) const
{
    return On(GetRowSet(id), clsCurrency(),
              [&](clsRowSet& r) { return r.GetCurrFieldByName(name, CurrentRow, element); });
}

clsCurrency clsArchivio::SqlGetCurrFieldByColumn(int id, int column, int element) const
{
    return On(GetRowSet(id), clsCurrency(),
              [&](clsRowSet& r) { return r.GetCurrFieldByColumn(column, CurrentRow, element); });
}

clsDateTime clsArchivio::SqlGetDateFieldByName(int id, const clsString& name, int element) const
{
    return On(GetRowSet(id), clsDateTime(),
              [&](clsRowSet& r) { return r.GetDateFieldByName(name, CurrentRow, element); });
}

clsDateTime clsArchivio::SqlGetDateFieldByColumn(int id, int column, int element) const
{
    return On(GetRowSet(id), clsDateTime(),
              [&](clsRowSet& r) { return r.GetDateFieldByColumn(column, CurrentRow, element); });
}

// An id without a row set counts as standing before the beginning, and SqlEof likewise reports the
// end, so a loop that runs while neither is true stops at once for an unknown id.
bool clsArchivio::SqlBof(int id) const
{
    return On(GetRowSet(id), true, [](clsRowSet& r) { return r.Bof(); });
}

bool clsArchivio::SqlEof(int id)
{
    return On(GetRowSet(id), true, [](clsRowSet& r) { return r.Eof(); });
}

int clsArchivio::SqlNext(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) {
        const int row = r.Next();
        // Folds every negative row into -1, so callers may compare with -1 exactly: a result of -3
        // would come out as -1, while 0 and 4 pass unchanged.
        return row < 0 ? -1 : row;
    });
}

int clsArchivio::SqlPrevious(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.Previous(); });
}

// Moves the cursor only. The row that First returns is dropped, as On needs an operation with a
// value but this method reports none.
void clsArchivio::SqlFirst(int id)
{
    On(GetRowSet(id), 0, [](clsRowSet& r) { return r.First(); });
}

int clsArchivio::SqlLast(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.Last(); });
}

int clsArchivio::SqlGetCurrentRow(int id)
{
    return On(GetRowSet(id), -1, [](clsRowSet& r) { return r.GetCurrentRow(); });
}

int clsArchivio::SqlSetCurrentRow(int id, int row)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.SetCurrentRow(row); });
}

// The fallback is 0 because this returns an object id, whereas SqlFindRowByIdObj, the search in
// the other direction, returns a row number and uses -1, since 0 can be a row.
int clsArchivio::SqlGetRowIdObj(int id, int row) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetRowIdObj(row); });
}

int clsArchivio::SqlFindRowByIdObj(int id, int objectId) const
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByIdObj(objectId); });
}

int clsArchivio::SqlSetTextFieldByColumnRow(int id, int row, int column, const clsString& text, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        // The archive is marked before the write, and the mark does not depend on the result of
        // the write. The same order is kept by the other field setters below.
        SetModified();
        return r.SetTextFieldByColumn(column, row, text, element);
    });
}

int clsArchivio::SqlSetTextFieldByColumn(int id, int column, const clsString& text, int element)
{
    return SqlSetTextFieldByColumnRow(id, CurrentRow, column, text, element);
}

// The name is turned into a column within the same operation, after the archive has been marked,
// so a name without a column writes nothing but still leaves the mark. Nothing is reported to the
// caller either way.
void clsArchivio::SqlSetTextFieldByName(int id, const clsString& name, const clsString& text, int element)
{
    On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        const int column = r.GetFieldIndex(name);
        return column >= 0 ? r.SetTextFieldByColumn(column, CurrentRow, text, element) : 0;
    });
}

int clsArchivio::SqlSetIntFieldByColumn(int id, int column, int value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetIntFieldByColumn(column, CurrentRow, value, element);
    });
}

int clsArchivio::SqlSetU64FieldByColumn(int id, int column, std::uint64_t value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetU64FieldByColumn(column, CurrentRow, value, element);
    });
}

int clsArchivio::SqlSetDoubleFieldByColumn(int id, int column, double value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetDoubleFieldByColumn(column, CurrentRow, value, element);
    });
}

int clsArchivio::SqlSetCurrFieldByColumn(int id, int column, const clsCurrency& value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetCurrFieldByColumn(column, CurrentRow, value, element);
    });
}

int clsArchivio::SqlSetDateFieldByColumn(int id, int column, const clsDateTime& value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetDateFieldByColumn(column, CurrentRow, value, element);
    });
}

// SqlGetFieldColumn gives -1 for an id without a row set, so the single test on the column covers
// both an unknown id and an unknown name. In both cases nothing is written and the archive is not
// marked, as SetModified is reached only through the setter by column.
void clsArchivio::SqlSetIntFieldByName(int id, const clsString& name, int value, int element)
{
    const int column = SqlGetFieldColumn(id, name);
    if (column >= 0) {
        SqlSetIntFieldByColumn(id, column, value, element);
    }
}

void clsArchivio::SqlSetDoubleFieldByName(int id, const clsString& name, double value, int element)
{
    const int column = SqlGetFieldColumn(id, name);
    if (column >= 0) {
        SqlSetDoubleFieldByColumn(id, column, value, element);
    }
}

void clsArchivio::SqlSetDateFieldByName(int id, const clsString& name, const clsDateTime& value, int element)
{
    const int column = SqlGetFieldColumn(id, name);
    if (column >= 0) {
        SqlSetDateFieldByColumn(id, column, value, element);
    }
}

// The result has three sources: 0 when the id has no row set, the negative column when the name is
// not found, and otherwise whatever the setter by column returns.
int clsArchivio::SqlSetU64FieldByName(int id, const clsString& name, std::uint64_t value, int element)
{
    // Checked apart from the column lookup, which would answer -1 for a missing row set and so
    // make it look like an unknown name.
    if (GetRowSet(id) == nullptr) {
        return 0;
    }
    const int column = SqlGetFieldColumn(id, name);
    return column >= 0 ? SqlSetU64FieldByColumn(id, column, value, element) : column;
}

// Follows the same result rules as SqlSetU64FieldByName, including the early 0 for an id without a
// row set.
int clsArchivio::SqlSetCurrFieldByName(int id, const clsString& name, const clsCurrency& value, int element)
{
    if (GetRowSet(id) == nullptr) {
        return 0;
    }
    const int column = SqlGetFieldColumn(id, name);
    return column >= 0 ? SqlSetCurrFieldByColumn(id, column, value, element) : column;
}

// The writing twin of SqlGetIntFieldByNameRow, with the same detour of the cursor to the row and
// back. A missing row gives 0 before the archive is marked or the cursor moved.
int clsArchivio::SqlSetIntFieldByNameRow(int id, int row, const clsString& name, int value, int element)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        const int remembered = r.GetCurrentRow();
        if (r.GetRow(row) == nullptr) {
            return 0;
        }
        SetModified();
        r.SetCurrentRow(row);
        r.SetIntFieldByName(name, CurrentRow, value, element);
        // Restores the cursor and returns the result of that move; the result of the write itself
        // is not passed on.
        return r.SetCurrentRow(remembered);
    });
}

clsString clsArchivio::SqlGetFieldName(int id, int column) const
{
    return On(GetRowSet(id), clsString(), [&](clsRowSet& r) { return r.GetFieldName(column); });
}

int clsArchivio::SqlGetRowHeight(int id, int row) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetRowHeight(row); });
}

// Returns the height that was passed in, not one read back from the row set, or 0 when the id has
// no row set.
int clsArchivio::SqlSetRowHeight(int id, int row, int height)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        r.SetRowHeight(row, height);
        return height;
    });
}

// The setters by name rely on a negative result for "no such column" and on -1 for an unknown id;
// changing this fallback to 0 would send their writes on towards column 0.
int clsArchivio::SqlGetFieldColumn(int id, const clsString& name)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.GetFieldIndex(name); });
}

bool clsArchivio::SqlIsArray(int id, int column) const
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) { return r.IsArray(column); });
}

int clsArchivio::SqlSetFieldArrayIndex(int id, int column, int element)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.SetFieldArrayIndex(column, element); });
}

int clsArchivio::SqlGetFieldArrayIndex(int id, int column) const
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.GetFieldArrayIndex(column); });
}

// The parameters are already in the row set's order here, column and then row, unlike in
// SqlGetTextFieldByColumnRow.
int clsArchivio::SqlGetFieldArrayCount(int id, int column, int row) const
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.GetFieldArrayCount(column, row); });
}

// Names come back as a list cut at the commas, types as one single text. The 0 returned means
// success, not a count; with -1 neither output has been touched.
int clsArchivio::SqlGetFields(int id, clsCStrings& names, clsString& types) const
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        names.SetText(r.GetFieldNames(), ',');
        types = r.GetFieldTypes();
        return 0;
    });
}

// Fills the list by cutting at commas the same text that SqlGetLinkedFieldsText returns whole.
// Again 0 means success and -1 an id without a row set.
int clsArchivio::SqlGetLinkedFields(int id, clsCStrings& definitions) const
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        definitions.SetText(r.GetLinkedFields(), ',');
        return 0;
    });
}

clsString clsArchivio::SqlGetLinkedFieldsText(int id) const
{
    return On(GetRowSet(id), clsString(), [](clsRowSet& r) { return r.GetLinkedFields(); });
}

bool clsArchivio::SqlSetLinkedFields(int id, const clsString& text)
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        r.SetLinkedFields(text);
        return true;
    });
}

clsString clsArchivio::SqlGetLinkedFieldValue(int id, const clsString& field, const clsString& key)
{
    return On(GetRowSet(id), clsString(), [&](clsRowSet& r) { return r.GetLinkedFieldValue(field, key); });
}

clsString clsArchivio::SqlGetLinkedFieldKey(int id, const clsString& field, const clsString& shown)
{
    return On(GetRowSet(id), clsString(), [&](clsRowSet& r) { return r.GetLinkedFieldKey(field, shown); });
}

int clsArchivio::SqlReloadLinkedField(int id, const clsString& field, int option)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.ReloadLinkedField(field, option); });
}

int clsArchivio::SqlGetLinkedFieldValues(int id, const clsString& field, clsCStrings& values)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetLinkedFieldValues(field, values); });
}

int clsArchivio::SqlMergeLinkedFields(int id, const clsString& text)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.MergeLinkedFields(text); });
}

// Falls back to a width of 80 rather than 0, so a caller that lays out columns still gets a
// positive width for an unknown id.
int clsArchivio::SqlGetColWidth(int id, int column) const
{
    return On(GetRowSet(id), 80, [&](clsRowSet& r) { return r.GetColWidth(column); });
}

// Returns 0 whether or not there was a row set, so the result says nothing about success.
int clsArchivio::SqlSetColWidth(int id, int column, int width)
{
    On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.SetColWidth(column, width); });
    return 0;
}

// The archive is marked only when the id has a row set, because SetModified sits inside the
// operation. The row calls that follow, from copying to deleting, are built the same way.
int clsArchivio::SqlNewDataRow(int id, bool hidden)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        SetModified();
        return r.NewDataRow(hidden);
    });
}

int clsArchivio::SqlCopyRow(int id, int from, int to)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        SetModified();
        return r.CopyRow(from, to);
    });
}

int clsArchivio::SqlDuplicateRow(int id, int row, bool hidden)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        SetModified();
        return r.DuplicateRow(row, hidden);
    });
}

bool clsArchivio::SqlDeleteRow(int id, int row)
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        SetModified();
        return r.DeleteRow(row, false);
    });
}

int clsArchivio::SqlFilterRows(int id, const clsString& condition)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.FilterRows(condition); });
}

int clsArchivio::SqlDistinctRows(int id, const clsString& keys, const clsString& mergeField,
                                 const clsString& separator, bool allRows, const std::vector<int>& rows)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        // A query folds its own rows: the archive stays as it was.
        if (r.GetKind() == clsRowSet::KindTable)
            SetModified();
        return r.DistinctRows(keys, mergeField, separator, allRows, rows);
    });
}

bool clsArchivio::SqlDeleteRows(int id, const std::vector<int>& rows)
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        SetModified();
        return r.DeleteRows(rows);
    });
}

bool clsArchivio::SqlGetDeleted(int id, int row) const
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) { return r.GetDeleted(row); });
}

// Field, search and transfer operations

int clsArchivio::SqlFindRowByIntColumn(int id, int column, int value, bool fromCurrent, bool move)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByIntColumn(column, value, fromCurrent, move); });
}

int clsArchivio::SqlFindRowByStrColumn(int id, int column, const clsString& text, bool fromCurrent, bool move)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByStrColumn(column, text, fromCurrent, move); });
}

int clsArchivio::SqlFindRowByIntName(int id, const clsString& name, int value, bool fromCurrent, bool move)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByIntName(name, value, fromCurrent, move); });
}

int clsArchivio::SqlFindRowByStrName(int id, const clsString& name, const clsString& text, bool fromCurrent,
                                     bool move)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByStrName(name, text, fromCurrent, move); });
}

int clsArchivio::SqlFindRowByColumns(int id, const std::vector<int>& columns, const std::vector<int>& values,
                                     bool fromCurrent, bool move)
{
    return On(GetRowSet(id), -1,
              [&](clsRowSet& r) { return r.FindRowByColumns(columns, values, fromCurrent, move); });
}

int clsArchivio::SqlFindRowByRange(int id, const clsString& low, const clsString& high, const clsField& value,
                                   bool move)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.FindRowByRange(low, high, value, move); });
}

// The unnamed bool is accepted and ignored, so both of its values lead to the same search as
// SqlFindRowByRange.
int clsArchivio::SqlFindRowInRange(int id, const clsString& low, const clsString& high, const clsField& value, bool,
                                   bool move)
{
    return SqlFindRowByRange(id, low, high, value, move);
}

bool clsArchivio::SqlMergeFromTxt(int id, const clsString& file, bool header, bool trim, bool replace, bool cross)
{
    // The flags reach the row set in another order, with trim first and header after the array
    // separator. As they are bools, a swapped pair would still compile.
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        SetModified();
        // Only a positive result counts as success, so a merge that yields 0 gives false just like
        // a failed one, and the archive is marked in both cases.
        return r.MergeFromTxt(file, trim, arraySeparator_, header, replace, cross) > 0;
    });
}

bool clsArchivio::SqlMergeFromList(int id, const clsCStrings& lines, bool header, bool trim, bool replace,
                                   bool cross)
{
    // Differs from SqlMergeFromTxt only in taking its lines from a list; arraySeparator_ is shared
    // by both and by the two save calls, so array fields are written and read back with the same
    // separator as long as it is not changed in between.
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        SetModified();
        return r.MergeFromList(lines, trim, arraySeparator_, header, replace, cross) > 0;
    });
}

bool clsArchivio::SqlSaveToTxt(int id, const clsString& file, bool header, int mode, bool chosen,
                               const std::vector<int>& rows, bool trim)
{
    // Here header goes last and trim second, unlike in the parameter list. A result of 0 becomes
    // false.
    return On(GetRowSet(id), false,
              [&](clsRowSet& r) { return r.SaveToTxt(file, trim, mode, arraySeparator_, chosen, rows, header) > 0; });
}

bool clsArchivio::SqlSaveToList(int id, clsCStrings& lines, bool trim, int mode, bool chosen,
                                const std::vector<int>& rows, bool header)
{
    return On(GetRowSet(id), false, [&](clsRowSet& r) {
        return r.SaveToList(lines, trim, mode, arraySeparator_, chosen, rows, header) > 0;
    });
}

int clsArchivio::SqlGetFieldValues(int id, const clsString& names, clsStrings& pairs) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetFieldValues(names, pairs); });
}

// Walks the whole row set with its own cursor and does not put it back, so a caller that needs its
// position must save it first and set it again afterwards.
int clsArchivio::SqlGetRecords(int id, const clsString& names, std::vector<clsStrings>& records)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        // The walk ends at the first negative row, so when First finds none the loop body never
        // runs.
        for (int row = r.First(); row >= 0; row = r.Next()) {
            // A fresh list for each row keeps the pairs of one record from running into the next.
            clsStrings pairs;
            r.GetFieldValues(names, pairs);
            records.push_back(pairs);
        }
        // Counts the whole vector, which is appended to and never cleared: with 2 records already
        // in it and 3 rows read, the result is 5.
        return static_cast<int>(records.size());
    });
}

int clsArchivio::SqlGetMasterDestFields(int id, std::vector<int>& fields) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.GetMasterDestFields(fields); });
}

void clsArchivio::SqlSetAllFieldValues(int id, const clsCStrings& values)
{
    On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        r.SetAllFieldValues(values);
        return 0;
    });
}

int clsArchivio::SqlGetAllFieldValues(int id, clsCStrings& values) const
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        r.GetAllFieldValues(values);
        // The count is taken from the filled list, as the call that fills it is not asked for a
        // result.
        return values.Count();
    });
}

int clsArchivio::SqlSort(int id, const clsString& fields)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) { return r.Sort(fields); });
}

// Joins two tables into a query and returns its id, or -1 on failure. A negative target opens a
// new query under resultName; with a target of 0 or more the join is built in that existing row
// set and resultName is not used.
int clsArchivio::SqlJoin(const clsString& resultName, int mode, const clsString& leftTable,
                         const clsString& rightTable, const clsString& leftKeys, const clsString& rightKeys,
                         int target)
{
    // Remembered before target is overwritten, because only a query opened here may be closed
    // again on failure.
    const bool opened = target < 0;
    if (opened) {
        target = SqlQuery(clsString(), true, resultName);
    }
    clsRowSet* rowSet = GetRowSet(target);
    if (rowSet == nullptr) {
        return -1;
    }
    // The target first holds the left table's rows, named as the dialect names them before a join.
    clsString qualified;
    for (const clsString& key : sqltext::SplitList(leftKeys, ',', true)) {
        // Keys without a dot get the left table's name, and those with one are kept: with left
        // table "a", the keys "id,b.code" become "a.id,b.code". They then match the prefix given
        // to the left fields further down.
        qualified.AppendSeparated(key.FindChar('.') >= 0 ? key : leftTable + "." + key, ",");
    }
    // Success is a result of 0 or more, so an empty left table still goes on to the join.
    bool joined = rowSet->RunSelect(clsString("*"), leftTable, clsString(), clsString(), false, false) >= 0;
    if (joined) {
        // The prefix has to be set after the select has loaded the left fields and before Join
        // looks up the qualified left keys. The right keys are passed as the caller gave them.
        rowSet->SetPrefix(leftTable + ".", true);
        joined = rowSet->Join(mode, clsString("*"), qualified, rightKeys, rightTable) >= 0;
    }
    if (!joined) {
        // The row set's own error is preferred, and the general text naming the right table is
        // used only when that is empty. It is copied before SqlClose, after which rowSet must not
        // be used.
        lastError_ = rowSet->GetSqlError().IsEmpty() ? clsString("join non riuscito con la tabella ") + rightTable
                                                     : rowSet->GetSqlError();
        // A target supplied by the caller stays open even when the join fails, though its rows may
        // already have been replaced by the select.
        if (opened) {
            SqlClose(target);
        }
        return -1;
    }
    return target;
}

// Trims the tables of the system user, passing over empty slots and tables that belong to another
// owner. The result is true even without a system user, so it does not show whether anything was
// trimmed.
bool clsArchivio::TrimAll()
{
    if (systemUser_ != nullptr) {
        for (clsRowSet* table : systemUser_->Tables()) {
            if (table != nullptr && !OwnedByAnother(table)) {
                table->TrimAll();
            }
        }
    }
    return true;
}

int clsArchivio::SqlAddField(int id, const clsString& name, char type, const clsString& formula, bool temporary)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) {
        SetModified();
        return r.AddField(name, type, formula, temporary);
    });
}

// The counterpart of SqlAddField for a table known by name. It offers no temporary flag and passes
// false, so a temporary field can only be asked for through an id.
int clsArchivio::AddField(const clsString& table, const clsString& name, char type, const clsString& formula)
{
    return On(FindRowSet(table), -1, [&](clsRowSet& r) {
        SetModified();
        return r.AddField(name, type, formula, false);
    });
}

int clsArchivio::SqlUpdateField(int id, const clsString& name, const clsString& formula, bool allRows, bool quote,
                                bool numbering, const std::vector<int>& rows)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.UpdateField(name, formula, allRows, quote, numbering, rows);
    });
}

// Does the same as SqlUpdateField but finds its row set by table name; the two bodies should be
// kept in step, as with the other pairs below.
int clsArchivio::UpdateField(const clsString& table, const clsString& name, const clsString& formula, bool allRows,
                             bool quote, bool numbering, const std::vector<int>& rows)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        return r.UpdateField(name, formula, allRows, quote, numbering, rows);
    });
}

int clsArchivio::SqlSplitColumn(int id, const clsString& name, char separator, bool allRows,
                                const std::vector<int>& rows)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SplitColumn(name, separator, allRows, rows);
    });
}

int clsArchivio::SplitColumn(const clsString& table, const clsString& name, char separator, bool allRows,
                             const std::vector<int>& rows)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SplitColumn(name, separator, allRows, rows);
    });
}

int clsArchivio::SqlMergeColumn(int id, const clsString& name, char separator, bool allRows,
                                const std::vector<int>& rows)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        // An id may stand for a query, whose merge leaves the archive's tables alone, so only a
        // table marks the archive. MergeColumn finds its row set by table name and marks it
        // without this test.
        if (r.GetKind() == clsRowSet::KindTable)
            SetModified();
        // The row set expects the separator as text here, while SplitColumn takes the char
        // directly, so the char is first put into a string of its own.
        clsString text;
        text.AssignChar(separator);
        return r.MergeColumn(name, text, allRows, rows);
    });
}

int clsArchivio::MergeColumn(const clsString& table, const clsString& name, char separator, bool allRows,
                             const std::vector<int>& rows)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        clsString text;
        text.AssignChar(separator);
        return r.MergeColumn(name, text, allRows, rows);
    });
}

int clsArchivio::RemoveField(const clsString& table, const clsString& name)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        return r.RemoveField(name);
    });
}

int clsArchivio::RenameField(const clsString& table, const clsString& oldName, const clsString& newName)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        // Turns the row set's yes or no into 1 or 0, so a refused rename and an unknown table both
        // give 0.
        return r.RenameField(oldName, newName) ? 1 : 0;
    });
}

int clsArchivio::SetAutoInc(const clsString& table, int index, int value)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) { return r.SetAutoInc(index, value); });
}

int clsArchivio::SetAutoIncIndex(const clsString& table, int index)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) { return r.SetAutoIncIndex(index) ? 1 : 0; });
}

int clsArchivio::SetAutoIncValue(const clsString& table, int value)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) { return r.SetAutoIncValue(value) ? 1 : 0; });
}

void clsArchivio::SqlClearMasterSources(int id)
{
    On(GetRowSet(id), 0, [](clsRowSet& r) {
        r.ClearMasterSources();
        // The value exists only because On has to return something; the method itself reports
        // nothing.
        return 0;
    });
}

int clsArchivio::SqlAddMasterSource(int id, const clsMaster& master)
{
    return On(GetRowSet(id), -1, [&](clsRowSet& r) { return r.AddMasterSource(master); });
}

// When the table is not found, the result is 0 and the definition is left exactly as the caller
// passed it, without the hiding step.
int clsArchivio::GetTableInfo(const clsString& table, clsTableInfo& definition) const
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) { return Shown(r.GetTableInfo(definition), definition); });
}

// The definition itself names the table to change, so TableName must be filled with the name of an
// existing table; otherwise nothing is changed or marked and the result is 0.
int clsArchivio::SetTableInfo(const clsTableInfo& definition)
{
    return On(FindRowSet(definition.TableName), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetTableInfo(definition);
    });
}

// The definition is both input and output: when the id has no row set, its TableName is read to
// find the table instead. Fill it beforehand if the id may be unknown; a valid id makes the name
// irrelevant to the lookup.
int clsArchivio::SqlGetTableInfo(int id, clsTableInfo& definition) const
{
    clsRowSet* rowSet = GetRowSet(id);
    return On(rowSet != nullptr ? rowSet : FindRowSet(definition.TableName), 0,
              [&](clsRowSet& r) { return Shown(r.GetTableInfo(definition), definition); });
}

// The id wins over the name: if it has a row set, the definition is applied there even when
// TableName names another table.
int clsArchivio::SqlSetTableInfo(int id, const clsTableInfo& definition)
{
    clsRowSet* rowSet = GetRowSet(id);
    return On(rowSet != nullptr ? rowSet : FindRowSet(definition.TableName), 0, [&](clsRowSet& r) {
        SetModified();
        return r.SetTableInfo(definition);
    });
}

// Finds its row set as SqlGetTableInfo does, by id and then by name, but asks it for the source
// table's definition. That passes through the same hiding of other owners.
int clsArchivio::SqlGetSourceTableInfo(int id, clsTableInfo& definition) const
{
    clsRowSet* rowSet = GetRowSet(id);
    return On(rowSet != nullptr ? rowSet : FindRowSet(definition.TableName), 0,
              [&](clsRowSet& r) { return Shown(r.GetSourceTableInfo(definition), definition); });
}

int clsArchivio::ExchangeFields(const clsString& table, int a, int b)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        return r.ExchangeFields(a, b);
    });
}

int clsArchivio::SqlExchangeFields(int id, int a, int b)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.ExchangeFields(a, b);
    });
}

int clsArchivio::SqlMoveField(int id, int from, int to)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.MoveField(from, to);
    });
}

// The row set's yes or no becomes 1 or 0, so 0 covers both a refused move and an unknown id. The
// archive is marked before the outcome is known.
int clsArchivio::SqlMoveRow(int id, int row, int position, const clsString& field)
{
    return On(GetRowSet(id), 0, [&](clsRowSet& r) {
        SetModified();
        return r.MoveRow(row, position, field) ? 1 : 0;
    });
}

int clsArchivio::MoveRow(const clsString& table, int row, int position, const clsString& field)
{
    return On(FindRowSet(table), 0, [&](clsRowSet& r) {
        SetModified();
        return r.MoveRow(row, position, field) ? 1 : 0;
    });
}

} // namespace ferrolo
