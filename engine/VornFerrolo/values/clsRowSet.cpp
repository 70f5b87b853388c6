/*
 * Holds the rows of a table, or of a query over another row set, together with the table
 * definition, a cursor and the lookup and master links. A set without a source creates and owns
 * its data rows; a set with one asks the source to make each new row and keeps a reference to it,
 * and passes the lookup, order and autoincrement settings on to it. Reads and writes resolve the
 * row first, then the array element, and leave the conversion to the row. Slots can be empty after
 * a physical delete, so row indexes stay stable and every walk tests for null. The cursor is an
 * index, -1 before the first row or -2 past the last, and new rows, searches and steps move it.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/RowKeyIndex.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/clsLinkedField.h"
#include "engine/VornFerrolo/values/clsTField.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <atomic>
#include <string_view>

namespace ferrolo {

namespace {

// The length test comes first, so texts of different lengths are unequal without a comparison.
bool SameName(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

// Built on the first call, so it does not depend on the order in which globals of other files are
// set up.
const clsString& RowIdName()
{
    static const clsString name("DummyROWID");
    return name;
}

// The first number handed out is 1, so 0 can stand for no serial. Relaxed order is enough: the
// numbers must differ between threads, but they order no other data.
std::uint64_t NextSerial() noexcept
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

clsRowSet::clsRowSet(ArchiveServices* archive, int kind)
    : archive_(archive), info_(this), kind_(kind), serial_(NextSerial())
{
    idObj_ = archive ? archive->NextObjectId() : -1;
}

clsRowSet::~clsRowSet()
{
    Clear();
}

// Empties the set but leaves the archive, the master sources and the extra lookup text in place.
// The destructor calls it too, so it has to work on a set that is already cleared.
void clsRowSet::Clear()
{
    NoteRowsChanged();
    rows_.clear();
    // Returns exactly what Charge recorded. Zeroing the sum afterwards keeps a second Clear from
    // returning the same bytes again.
    GiveBackRowBytes(charged_);
    charged_ = 0;
    source_ = nullptr;
    columnMap_.clear();
    elementSelection_.clear();
    info_ = clsTableInfo();
    linkedFields_.clear();
    current_ = -1;
}

// Without a current budget nothing is spent and nothing is recorded, so Clear gives back only
// bytes that were really charged.
void clsRowSet::Charge(std::int64_t bytes)
{
    if (clsRowBudget* budget = clsRowBudget::Current()) {
        budget->Spend(bytes);
        charged_ += bytes;
    }
}

// The table definition

int clsRowSet::GetFieldCount() const { return info_.GetFieldCount(); }
clsString clsRowSet::GetFieldTypes() const { return info_.FieldTypes; }

// Any column without a type letter reads as text. That covers the -1 of an unknown name and a type
// list shorter than the field list.
char clsRowSet::GetFieldTypeByColumn(int column) const
{
    if (column < 0 || column >= GetFieldCount() || column >= info_.FieldTypes.Length())
        return 'T';
    return info_.FieldTypes.Text()[column];
}

// The row id is no column of the definition, so its name has to be caught before the index lookup,
// which would otherwise lead to the 'T' of an unknown field.
char clsRowSet::GetFieldTypeByName(const clsString& name) const
{
    if (SameName(name, RowIdName()))
        return 'L';
    return GetFieldTypeByColumn(GetFieldIndex(name));
}

int clsRowSet::GetFieldIndex(const clsString& name) const { return info_.GetFieldIndex(name); }

// GetFieldIndex counts in this set's own definition; the result here has gone through the column
// map, so in a query the two numbers can differ.
int clsRowSet::GetFieldColumn(const clsString& name) const
{
    const int index = GetFieldIndex(name);
    return index < 0 ? -1 : MapColumn(index);
}

clsString clsRowSet::GetFieldName(int column) const { return info_.GetFieldName(column); }
bool clsRowSet::HasField(const clsString& name) const { return GetFieldIndex(name) >= 0; }
clsString clsRowSet::GetFieldNames() const { return info_.GetFieldNames(); }

// The lookup text belongs to the table: a query hands the call to its source, which may hand it on
// again, until a set without a source answers.
clsString clsRowSet::GetLinkedFields() const
{
    return source_ ? source_->GetLinkedFields() : info_.GetLinkedFields();
}

void clsRowSet::SetLinkedFields(const clsString& text)
{
    if (source_)
        source_->SetLinkedFields(text);
    else
        info_.SetLinkedFields(text);
}

void clsRowSet::SetOrderBy(const clsString& text)
{
    if (source_)
        source_->SetOrderBy(text);
    else
        info_.OrderBy = text;
}

int clsRowSet::GetColWidth(int column) const
{
    const int mapped = MapColumn(column);
    // A column that maps to nothing gets the default width of 80.
    if (mapped < 0)
        return 80;
    return source_ ? source_->GetColWidth(mapped) : info_.GetColWidth(mapped);
}

// The width also comes back when the column is unmapped or lies past the field count, and nothing
// is stored then. A table without rows stores nothing and returns 0.
int clsRowSet::SetColWidth(int column, int width)
{
    const int mapped = MapColumn(column);
    if (mapped < 0)
        return width;
    if (source_)
        return source_->SetColWidth(mapped, width);
    if (rows_.empty())
        return 0;
    if (mapped < GetFieldCount())
        info_.SetColWidth(mapped, width);
    return width;
}

int clsRowSet::GetRowHeight(int row) const
{
    const clsRow* found = GetRow(row);
    return found ? found->GetHeight() : 0;
}

void clsRowSet::SetRowHeight(int row, int height)
{
    if (clsRow* found = GetRow(row))
        found->SetHeight(height);
}

clsString clsRowSet::GetName() const { return info_.TableName; }
void clsRowSet::SetName(const clsString& name) { info_.TableName = name; }
int clsRowSet::GetFolderId() const { return info_.FolderId; }

// The folder itself counts as well as a subfolder relation. Without an archive only the direct
// match is left, as there is nobody to ask about the tree.
bool clsRowSet::IsInFolder(int folderId) const
{
    return folderId == info_.FolderId || (archive_ && archive_->IsSubFolder(folderId, info_.FolderId));
}

void clsRowSet::SetPrefix(const clsString& prefix, bool keep) { info_.SetPrefix(prefix, keep); }

int clsRowSet::GetTableInfo(clsTableInfo& definition) const
{
    definition = info_;
    return 1;
}

// Returns 0 on refusal. The test stands before the first assignment, so a refused definition
// leaves the present one whole.
int clsRowSet::SetTableInfo(const clsTableInfo& definition)
{
    // A definition the archive could not load back would lose the table at the next load.
    if (!definition.IsLoadable())
        return 0;
    // Copied member by member and not as a whole, so anything else info_ holds, such as its tie to
    // this row set, stays. A member added to clsTableInfo needs its own line here to be carried
    // over.
    info_.Fields = definition.Fields;
    info_.TableName = definition.TableName;
    info_.FolderId = definition.FolderId;
    info_.OrderBy = definition.OrderBy;
    info_.FieldTypes = definition.FieldTypes;
    info_.LinkFields = definition.LinkFields;
    info_.Formulas = definition.Formulas;
    info_.FastGet = definition.FastGet;
    info_.PrimaryKey = definition.PrimaryKey;
    info_.Filter = definition.Filter;
    info_.Filtered = definition.Filtered;
    info_.AutoIncValue = definition.AutoIncValue;
    info_.AutoIncIndex = definition.AutoIncIndex;
    info_.DisplayWidths = definition.DisplayWidths;
    info_.UserTable = definition.UserTable;
    info_.ExternalDB = definition.ExternalDB;
    info_.OriginalQuery = definition.OriginalQuery;
    return 1;
}

// A query has a definition of its own, which GetTableInfo returns; this one answers with the
// source's definition when there is a source.
int clsRowSet::GetSourceTableInfo(clsTableInfo& definition) const
{
    return source_ ? source_->GetTableInfo(definition) : GetTableInfo(definition);
}

int clsRowSet::SetSourceTableInfo(const clsTableInfo& definition)
{
    return source_ ? source_->SetTableInfo(definition) : SetTableInfo(definition);
}

bool clsRowSet::IsArray(int column) const { return info_.IsArray(column); }

// Rows

int clsRowSet::GetRowCount() const { return static_cast<int>(rows_.size()); }

// Only the marker for the current row is replaced. The result can still be -1, -2 or past the end,
// so callers must check the range.
int clsRowSet::ResolveRow(int row) const
{
    return row == CurrentRowIndex ? current_ : row;
}

// Null has two meanings: the index is out of range, or the slot was emptied by a physical delete.
// Callers have to test for it in either case.
clsRow* clsRowSet::GetRow(int row) const
{
    const int index = ResolveRow(row);
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size())
        return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

// Same lookup as GetRow, but it also asks for the following rows to be loaded, which pays when a
// caller reads row after row. The value getters use it, the setters do not.
const clsRow* clsRowSet::ReadRow(int row) const
{
    const int index = ResolveRow(row);
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size())
        return nullptr;
    PrefetchRowsAhead(rows_, static_cast<std::size_t>(index));
    return rows_[static_cast<std::size_t>(index)].get();
}

int clsRowSet::NewDataRow(bool hidden)
{
    clsRow* row = NewRow();
    if (!row)
        return -1;
    if (hidden)
        row->SetHidden();
    else
        row->ClearHidden();
    // The cursor is set here because NewRow moves it only in a set without a source; for a query,
    // only the source's cursor has moved so far.
    current_ = GetRowCount() - 1;
    // Runs after the autoincrement number was written, so a detail field on the same column ends
    // up with the master's value.
    SetMasterValues(current_);
    return current_;
}

// In a query the source makes the row first and owns it; this set then appends a reference to its
// data row. One new row in a query therefore adds a row to each set along the source chain.
clsRow* clsRowSet::NewRow()
{
    if (!source_)
        return CreateDataRow();
    clsRow* sourceRow = source_->NewRow();
    if (!sourceRow)
        return nullptr;
    const int index = AddRowReference(sourceRow->GetDataRow());
    return index < 0 ? nullptr : rows_.back().get();
}

clsRowData* clsRowSet::CreateDataRow()
{
    auto row = std::make_unique<clsRowData>(this, true);
    // The number is given before the row joins the list, so the row is complete when the change is
    // noted.
    SetAutoincField(row.get(), true);
    rows_.push_back(std::move(row));
    NoteRowsChanged();
    current_ = GetRowCount() - 1;
    // The local pointer was moved from, so the row is fetched back from the list. The cast holds
    // because the last entry is the clsRowData just added.
    return static_cast<clsRowData*>(rows_.back().get());
}

// Takes rows that were built without a row set; none may be null. Object ids and autoincrement
// numbers are given in list order: with the counter at 7, three rows get 8, 9 and 10. The change
// is noted once for the whole batch, and the cursor ends on the last row.
void clsRowSet::AppendMadeRows(std::vector<std::unique_ptr<clsRowData>> rows)
{
    if (rows.empty())
        return;
    rows_.reserve(rows_.size() + rows.size());
    for (std::unique_ptr<clsRowData>& row : rows) {
        row->JoinRowSet(*this);
        SetAutoincField(row.get(), true);
        rows_.push_back(std::move(row));
    }
    NoteRowsChanged();
    current_ = GetRowCount() - 1;
}

// The reference keeps a plain pointer and does not own the data row, so the target must outlive
// it. The cursor stays where it is.
int clsRowSet::AddRowReference(clsRowData* target)
{
    if (!target)
        return -1;
    rows_.push_back(std::make_unique<clsRowReference>(this, target));
    NoteRowsChanged();
    return GetRowCount() - 1;
}

bool clsRowSet::DeleteRow(int row, bool physical)
{
    const int index = ResolveRow(row);
    // A user table or a physical delete destroys the row but keeps its slot, so the indexes of
    // other rows do not shift: after deleting row 1 of three, rows 0 and 2 keep their numbers and
    // the count is still 3. This branch returns true even when there was no row.
    if (info_.UserTable || physical) {
        if (GetRow(index))
            rows_[static_cast<std::size_t>(index)].reset();
        NoteRowsChanged();
        return true;
    }
    clsRow* found = GetRow(index);
    if (!found)
        return false;
    // Otherwise the row stays in its slot and only carries the deleted mark, so the cursor still
    // stops on it; callers ask GetDeleted.
    found->SetDeleted();
    return true;
}

// The numbers in the list stay valid throughout, since no deletion shifts a slot. Rows that do not
// exist are passed over, and the result is true regardless.
bool clsRowSet::DeleteRows(const std::vector<int>& rows)
{
    for (int row : rows)
        DeleteRow(row, false);
    return true;
}

bool clsRowSet::RemoveRow(int row) { return DeleteRow(row, true); }

// Takes the marked rows out of sight for a while; PutBack undoes it. With five rows and places 1
// and 3 marked, rows_ holds the former rows 0, 2 and 4, shown_ is {0, 2, 4}, count_ is 2, and
// places_ keeps rows 1 and 3 with empty slots between them. The result owns the rows set aside, so
// losing it destroys them.
clsRowSet::clsAside clsRowSet::SetAside(const std::vector<bool>& aside)
{
    clsAside kept;
    kept.current_ = current_;
    kept.places_ = std::move(rows_);
    // A vector moved from by assignment has no promised content, so it is emptied before it is
    // filled again.
    rows_.clear();
    rows_.reserve(kept.places_.size());
    for (std::size_t place = 0; place < kept.places_.size(); ++place) {
        // Places beyond the end of the mark list stay shown. An empty slot stays shown even when
        // marked, so count_ counts real rows only.
        if (place < aside.size() && aside[place] && kept.places_[place] != nullptr) {
            ++kept.count_;
            continue;
        }
        kept.shown_.push_back(place);
        rows_.push_back(std::move(kept.places_[place]));
    }
    current_ = -1;
    // The change stamp is kept from before and after this step, so that PutBack can tell whether
    // anyone changed the rows in between.
    kept.before_ = changes_;
    NoteRowsChanged();
    kept.aside_ = changes_;
    return kept;
}

// Matches rows to their old places by position, so the shown rows must still be in the order
// SetAside left them. Rows added meanwhile go to the end.
void clsRowSet::PutBack(clsAside aside)
{
    std::vector<std::unique_ptr<clsRow>> shown = std::move(rows_);
    rows_ = std::move(aside.places_);
    std::size_t next = 0;
    for (; next < shown.size() && next < aside.shown_.size(); ++next)
        rows_[aside.shown_[next]] = std::move(shown[next]);
    // Fewer rows came back than were shown: the places left over are removed, not left empty. With
    // shown_ {0, 2, 4} and two rows left, place 4 goes and the list shrinks to four. Slots that
    // were empty before are not marked lost and survive.
    if (next < aside.shown_.size()) {
        std::vector<bool> lost(rows_.size(), false);
        for (std::size_t each = next; each < aside.shown_.size(); ++each)
            lost[aside.shown_[each]] = true;
        std::size_t kept = 0;
        for (std::size_t place = 0; place < rows_.size(); ++place) {
            // Until the first lost place both indexes are equal and a pointer is moved onto
            // itself; unique_ptr releases before it resets, so the row survives.
            if (!lost[place])
                rows_[kept++] = std::move(rows_[place]);
        }
        rows_.resize(kept);
    }
    for (; next < shown.size(); ++next)
        rows_.push_back(std::move(shown[next]));
    // The marks -1 and -2 pass this test unchanged; only an index beyond a shortened list falls
    // back to -1.
    current_ = aside.current_ < static_cast<int>(rows_.size()) ? aside.current_ : -1;
    // No change was noted while the rows were aside, so the old stamp returns, and whatever was
    // made for it counts as current again. Otherwise the change is noted anew.
    if (changes_ == aside.aside_)
        changes_ = aside.before_;
    else
        NoteRowsChanged();
}

// A missing row counts as deleted, so a caller that skips deleted rows also skips empty slots and
// bad indexes.
bool clsRowSet::GetDeleted(int row) const
{
    const clsRow* found = GetRow(row);
    return !found || found->IsDeleted();
}

// As with GetDeleted, a missing row answers true, so it is not shown.
bool clsRowSet::GetHidden(int row) const
{
    const clsRow* found = GetRow(row);
    return !found || found->IsHidden();
}

int clsRowSet::DuplicateRow(int row, bool hidden)
{
    // Resolved before the new row is made, because NewDataRow moves the cursor. Resolved later,
    // the current-row marker would name the new row, and it would be copied onto itself.
    const int from = ResolveRow(row);
    const int created = NewDataRow(hidden);
    if (created < 0)
        return -1;
    CopyRow(from, created);
    return created;
}

int clsRowSet::CopyRow(int from, int to)
{
    const clsRow* source = GetRow(from);
    clsRow* target = GetRow(to);
    if (!source || !target)
        return -1;
    // Copies from the first column on, without the object id, so the target keeps its own
    // identity.
    target->CopyFrom(source, 0, false);
    // The copy brought the source's autoincrement number along, so the counter's present value is
    // written over it without raising it. When row 3 is duplicated and the counter went from 7 to
    // 8 for the new row, the copy sets 3 and this line restores 8.
    SetAutoincField(target, false);
    return 0;
}

// The row is added before the buffer is read, so it stays in the set even when the read fails and
// the result is false.
bool clsRowSet::AddRow(const clsString& buffer)
{
    clsRow* row = NewRow();
    return row && row->ReadFromMemory(vornbase::ScrambleKey{}, buffer.Text(), buffer.Length());
}

// 0 means there is no such row; a row whose id was never drawn from an archive gives -1 instead.
int clsRowSet::GetRowIdObj(int row) const
{
    const clsRow* found = GetRow(row);
    return found ? found->GetIdObj() : 0;
}

// Walks the list from the start and returns the first match. Rows without an archive all carry -1,
// so a search for -1 finds only the first of them.
int clsRowSet::FindRowByIdObj(int idObj) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] && rows_[i]->GetIdObj() == idObj)
            return static_cast<int>(i);
    }
    return -1;
}

int clsRowSet::NewObjectId() { return archive_ ? archive_->NextObjectId() : -1; }
bool clsRowSet::ReserveObjectId(int idObj) { return archive_ && archive_->ReserveObjectId(idObj); }

// Cursor

int clsRowSet::SetCurrentRow(int row)
{
    // The two end marks are taken as they are. An index without a row goes to the nearer end mark:
    // a negative one to -1, one past the end or on an empty slot to -2. The caller should use the
    // returned value and not the one it passed.
    if (row == -1 || row == -2)
        current_ = row;
    else if (GetRow(row))
        current_ = ResolveRow(row);
    else
        current_ = row < 0 ? -1 : -2;
    return current_;
}

// Starts before the first row and steps once, so leading empty slots are skipped and a set without
// rows ends at -2.
int clsRowSet::First()
{
    current_ = -1;
    return Next();
}

int clsRowSet::Last()
{
    current_ = -2;
    return Previous();
}

int clsRowSet::Next()
{
    // Once past the end, the cursor stays there; without this test, -2 + 1 would start the walk at
    // index -1.
    if (current_ == -2)
        return current_;
    const int count = GetRowCount();
    // Skips empty slots only. Rows marked deleted or hidden are still visited, so callers test the
    // marks themselves.
    for (int i = current_ + 1; i < count; ++i) {
        if (rows_[static_cast<std::size_t>(i)])
            return current_ = i;
    }
    return current_ = -2;
}

int clsRowSet::Previous()
{
    // From past the end the walk begins at the last slot. From -1 the start is -2, the loop does
    // not run, and the cursor stays at -1.
    const int start = current_ == -2 ? GetRowCount() - 1 : current_ - 1;
    for (int i = start; i >= 0; --i) {
        if (rows_[static_cast<std::size_t>(i)])
            return current_ = i;
    }
    return current_ = -1;
}

// On a set without any slot both Eof and Bof are true, wherever the cursor stands.
bool clsRowSet::Eof() const { return current_ == -2 || rows_.empty(); }
bool clsRowSet::Bof() const { return current_ == -1 || rows_.empty(); }

// Field access

int clsRowSet::ResolveElement(int column, int element) const
{
    // A negative element asks for the one selected for the column through SetFieldArrayIndex.
    if (element >= 0)
        return element;
    return GetFieldArrayIndex(column);
}

clsString clsRowSet::GetTextFieldByName(const clsString& name, int row, int element) const
{
    return GetTextFieldByColumn(GetFieldIndex(name), row, element);
}

// A missing row gives an empty text; the other typed getters likewise give zero or a default
// value. So the result alone does not tell a missing row from an empty value.
clsString clsRowSet::GetTextFieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetTextValue(column, ResolveElement(column, element)) : clsString();
}

int clsRowSet::GetIntFieldByName(const clsString& name, int row, int element) const
{
    return GetIntFieldByColumn(GetFieldIndex(name), row, element);
}

int clsRowSet::GetIntFieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetIntValue(column, ResolveElement(column, element)) : 0;
}

// Read through the integer value, so any number other than 0 is true.
bool clsRowSet::GetBoolFieldByColumn(int column, int row, int element) const
{
    return GetIntFieldByColumn(column, row, element) != 0;
}

std::uint64_t clsRowSet::GetU64FieldByName(const clsString& name, int row, int element) const
{
    return GetU64FieldByColumn(GetFieldIndex(name), row, element);
}

std::uint64_t clsRowSet::GetU64FieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetUInt64Value(column, ResolveElement(column, element)) : 0;
}

double clsRowSet::GetDoubleFieldByName(const clsString& name, int row, int element) const
{
    return GetDoubleFieldByColumn(GetFieldIndex(name), row, element);
}

double clsRowSet::GetDoubleFieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetDoubleValue(column, ResolveElement(column, element)) : 0.0;
}

clsCurrency clsRowSet::GetCurrFieldByName(const clsString& name, int row, int element) const
{
    return GetCurrFieldByColumn(GetFieldIndex(name), row, element);
}

clsCurrency clsRowSet::GetCurrFieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetCurrencyValue(column, ResolveElement(column, element)) : clsCurrency();
}

clsDateTime clsRowSet::GetDateFieldByName(const clsString& name, int row, int element) const
{
    return GetDateFieldByColumn(GetFieldIndex(name), row, element);
}

clsDateTime clsRowSet::GetDateFieldByColumn(int column, int row, int element) const
{
    const clsRow* found = ReadRow(row);
    return found ? found->GetDateTimeValue(column, ResolveElement(column, element)) : clsDateTime();
}

void clsRowSet::SetTextFieldByName(const clsString& name, int row, const clsString& value, int element)
{
    SetTextFieldByColumn(GetFieldIndex(name), row, value, element);
}

// -1 means there is no such row. 0 says only that the row was found: whether it took the value is
// not passed on. The other setters by column behave alike.
int clsRowSet::SetTextFieldByColumn(int column, int row, const clsString& value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetTextValue(column, value, ResolveElement(column, element));
    return 0;
}

int clsRowSet::SetIntFieldByName(const clsString& name, int row, int value, int element)
{
    return SetIntFieldByColumn(GetFieldIndex(name), row, value, element);
}

int clsRowSet::SetIntFieldByColumn(int column, int row, int value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetIntValue(column, value, ResolveElement(column, element));
    return 0;
}

int clsRowSet::SetU64FieldByColumn(int column, int row, std::uint64_t value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetUInt64Value(column, value, ResolveElement(column, element));
    return 0;
}

int clsRowSet::SetDoubleFieldByColumn(int column, int row, double value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetDoubleValue(column, value, ResolveElement(column, element));
    return 0;
}

int clsRowSet::SetCurrFieldByColumn(int column, int row, const clsCurrency& value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetCurrencyValue(column, value, ResolveElement(column, element));
    return 0;
}

int clsRowSet::SetDateFieldByColumn(int column, int row, const clsDateTime& value, int element)
{
    clsRow* found = GetRow(row);
    if (!found)
        return -1;
    found->SetDateTimeValue(column, value, ResolveElement(column, element));
    return 0;
}

// Array elements

int clsRowSet::SetFieldArrayIndex(int column, int element)
{
    // A column outside the selection list is ignored, and the result is 1 all the same.
    if (column >= 0 && static_cast<std::size_t>(column) < elementSelection_.size())
        elementSelection_[static_cast<std::size_t>(column)] = element;
    return 1;
}

// Columns without a selection read element 0, which is also the only element of a plain value.
int clsRowSet::GetFieldArrayIndex(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= elementSelection_.size())
        return 0;
    return elementSelection_[static_cast<std::size_t>(column)];
}

// -1 stands for a missing row as well as for a column without a value.
int clsRowSet::GetFieldArrayCount(int column, int row) const
{
    const clsRow* found = GetRow(row);
    return found ? found->GetElementCount(column) : -1;
}

// Autoincrement

int clsRowSet::NewAutoincValue()
{
    // The counter holds the last number given, so it is raised first: at 7 the next row gets 8.
    return ++info_.AutoIncValue;
}

bool clsRowSet::SetAutoIncValue(int value)
{
    // -1 is the lowest start, since the next number is then 0.
    if (value < -1)
        return false;
    info_.AutoIncValue = value;
    return true;
}

bool clsRowSet::SetAutoIncIndex(int index)
{
    if (index < 0 || index >= GetFieldCount())
        return false;
    info_.AutoIncIndex = index;
    return true;
}

// Both parts are tried even when the first fails, so a result of 0 can still mean that one of them
// was set.
int clsRowSet::SetAutoInc(int index, int value)
{
    const bool indexSet = SetAutoIncIndex(index);
    const bool valueSet = SetAutoIncValue(value);
    return indexSet && valueSet ? 1 : 0;
}

// With takeNext the counter is raised and the new number written; without it the last number given
// is written again, as CopyRow needs. A query passes the data row to its source, because counter
// and column index belong to the table.
bool clsRowSet::SetAutoincField(clsRow* row, bool takeNext)
{
    if (!row)
        return false;
    if (source_)
        return source_->SetAutoincField(row->GetDataRow(), takeNext);
    const int index = info_.AutoIncIndex;
    // Tested before the counter is raised, so a table without a suitable 'L' column uses up no
    // numbers.
    if (index < 0 || GetFieldTypeByColumn(index) != 'L')
        return false;
    if (takeNext)
        NewAutoincValue();
    return row->SetIntValue(index, info_.AutoIncValue, 0);
}

// Lookup fields

void clsRowSet::ReloadLinkedFields()
{
    linkedFields_.clear();
    // The definition's entries come first, then the extra ones. The comma is added even when one
    // side is empty; the blank item this can leave is dropped below.
    const clsString text = GetLinkedFields() + "," + extraLinkedFields_;
    int position = 0;
    while (position >= 0 && position < text.Length()) {
        const clsString item = text.NextToken(',', position, false, false, 0);
        if (!item.IsEmpty())
            linkedFields_.push_back(std::make_unique<clsLinkedField>(this, item));
    }
}

// Replaces the extra entries of an earlier call and does not add to them. The table definition is
// left as it is.
int clsRowSet::MergeLinkedFields(const clsString& text)
{
    extraLinkedFields_ = text;
    ReloadLinkedFields();
    return 0;
}

// The first entry wins, so one from the definition hides an extra one of the same name. The
// pointer belongs to the list and ends with the next reload or Clear.
clsLinkedField* clsRowSet::FindLinkedField(const clsString& name) const
{
    for (const auto& field : linkedFields_) {
        if (SameName(field->GetFieldName(), name))
            return field.get();
    }
    return nullptr;
}

clsString clsRowSet::GetLinkedFieldValue(const clsString& name, const clsString& key)
{
    clsLinkedField* field = FindLinkedField(name);
    return field ? field->GetValue(key) : clsString();
}

clsString clsRowSet::GetLinkedFieldKey(const clsString& name, const clsString& shown)
{
    clsLinkedField* field = FindLinkedField(name);
    return field ? field->GetKey(shown) : clsString();
}

int clsRowSet::ReloadLinkedField(const clsString& name, int option)
{
    clsLinkedField* field = FindLinkedField(name);
    return field ? field->Reload(option) : 0;
}

int clsRowSet::GetLinkedFieldValues(const clsString& name, vornbase::clsCStrings& values)
{
    // Cleared before the lookup, so an unknown name leaves an empty list and returns 0, not the
    // caller's old content.
    values.Clear();
    if (const clsLinkedField* field = FindLinkedField(name)) {
        const vornbase::clsStrings& list = field->GetValues();
        for (int i = 0; i < list.Count(); ++i)
            values.Add(new clsString(list.GetValueAt(i)));
    }
    return values.Count();
}

std::int64_t clsRowSet::LinkedBytes() const
{
    std::int64_t bytes = 0;
    for (const auto& field : linkedFields_)
        bytes += field->Bytes();
    return bytes;
}

// Master sources

void clsRowSet::ClearMasterSources() { masters_.clear(); }

// Returns the position of the new entry, counted from 0.
int clsRowSet::AddMasterSource(const clsMaster& master)
{
    masters_.push_back(master);
    return static_cast<int>(masters_.size()) - 1;
}

// Appends without clearing, so the count returned includes what the caller already had in the
// list. A detail field unknown here is entered as -1.
int clsRowSet::GetMasterDestFields(std::vector<int>& fields) const
{
    for (const clsMaster& master : masters_)
        fields.push_back(GetFieldIndex(master.DetailField));
    return static_cast<int>(fields.size());
}

void clsRowSet::SetMasterValues(int row)
{
    for (const clsMaster& master : masters_) {
        // The link carries integers only, so the master value is read as one. Without an archive,
        // the detail field is set to 0.
        const int value = archive_ ? archive_->SqlGetIntFieldByName(master.MasterQuery, master.MasterField, -1) : 0;
        SetIntFieldByName(master.DetailField, row, value, 0);
    }
}

// Searches

int clsRowSet::FindFrom(bool fromCurrent) const
{
    // A search from the current row begins behind it, so repeated calls step through the matches:
    // from row 4 it starts at 5. Past the end it starts at the row count, and the loop does not
    // run.
    if (!fromCurrent || current_ == -1)
        return 0;
    return current_ == -2 ? GetRowCount() : current_ + 1;
}

// Turns each failure into -2 and, with move, puts the cursor there. After a failed search Eof is
// true, and a further search from the current row finds nothing until the cursor is moved.
int clsRowSet::Found(int row, bool move)
{
    if (move)
        current_ = row >= 0 ? row : -2;
    return row >= 0 ? row : -2;
}

int clsRowSet::FindRowByColumns(const std::vector<int>& columns, const std::vector<int>& values, bool fromCurrent,
                                bool move)
{
    // Pairs beyond the shorter list are ignored. With no pair at all, the first row that is not an
    // empty slot matches.
    const std::size_t n = std::min(columns.size(), values.size());
    for (int i = FindFrom(fromCurrent); i < GetRowCount(); ++i) {
        const clsRow* row = rows_[static_cast<std::size_t>(i)].get();
        if (!row)
            continue;
        bool match = true;
        for (std::size_t k = 0; k < n && match; ++k)
            match = row->GetIntValue(columns[k], ResolveElement(columns[k], -1)) == values[k];
        if (match)
            return Found(i, move);
    }
    return Found(-2, move);
}

int clsRowSet::FindRowByValue(int column, const clsField& value, bool fromCurrent, bool move)
{
    for (int i = FindFrom(fromCurrent); i < GetRowCount(); ++i) {
        const clsRow* row = rows_[static_cast<std::size_t>(i)].get();
        const clsField* field = row ? row->GetField(column) : nullptr;
        // A row without a value in this column never matches, not even a search for an empty text
        // or 0.
        if (field && field->Compare(&value) == 0)
            return Found(i, move);
    }
    return Found(-2, move);
}

int clsRowSet::FindRowByStrColumn(int column, const clsString& text, bool fromCurrent, bool move)
{
    // The text is wrapped in a field value, so the search uses the same comparison as
    // FindRowByValue; FindRowByStrName compares differently.
    clsTField<clsString> value;
    value.SetFromText(text, 0);
    return FindRowByValue(column, value, fromCurrent, move);
}

int clsRowSet::FindRowByIntColumn(int column, int number, bool fromCurrent, bool move)
{
    clsTField<int> value;
    value.SetInt(number, 0);
    return FindRowByValue(column, value, fromCurrent, move);
}

int clsRowSet::FindRowByIntName(const clsString& name, int number, bool fromCurrent, bool move)
{
    return FindRowByIntColumn(GetFieldIndex(name), number, fromCurrent, move);
}

int clsRowSet::FindRowByStrName(const clsString& name, const clsString& text, bool fromCurrent, bool move)
{
    const int column = GetFieldIndex(name);
    const char type = GetFieldTypeByColumn(column);
    // Integer columns are compared as numbers, so the way the searched text is written does not
    // matter; every other type is compared by its text.
    const bool integer = type == 'H' || type == 'I' || type == 'L';
    int number = 0;
    text.GetInt(number);
    for (int i = FindFrom(fromCurrent); i < GetRowCount(); ++i) {
        const clsRow* row = rows_[static_cast<std::size_t>(i)].get();
        // Rows without a value in the column are skipped, so a default read from nothing cannot
        // count as a match.
        if (!row || !row->GetField(column))
            continue;
        const bool match = integer ? row->GetIntValue(column, 0) == number
                                   : SameName(row->GetTextValue(column, ResolveElement(column, -1)), text);
        if (match)
            return Found(i, move);
    }
    return Found(-2, move);
}

int clsRowSet::FindRowByRange(const clsString& lowName, const clsString& highName, const clsField& value,
                              bool move)
{
    const int low = GetFieldIndex(lowName);
    const int high = GetFieldIndex(highName);
    for (int i = 0; i < GetRowCount(); ++i) {
        const clsRow* row = rows_[static_cast<std::size_t>(i)].get();
        const clsField* lowField = row ? row->GetField(low) : nullptr;
        const clsField* highField = row ? row->GetField(high) : nullptr;
        // Both limits belong to the range: a row from 10 to 20 matches 10, 15 and 20. When ranges
        // overlap, the first row in the list wins; the search starts at row 0, not at the cursor.
        if (lowField && highField && lowField->Compare(&value) <= 0 && highField->Compare(&value) >= 0)
            return Found(i, move);
    }
    return Found(-2, move);
}

// Counts the length of the text in element 0, not a display width. Rows marked deleted or hidden
// count too, and a set without rows gives 0.
int clsRowSet::GetMaxColumnWidth(int column) const
{
    int widest = 0;
    for (const auto& row : rows_) {
        if (row)
            widest = std::max(widest, row->GetTextValue(column, 0).Length());
    }
    return widest;
}

// Row values and formulas

int clsRowSet::AddVariables(const clsString& prefix, int row)
{
    ParserServices* parser = archive_ ? archive_->CurrentParser() : nullptr;
    // The field count is returned with or without a parser, so it does not tell whether variables
    // were set.
    if (!parser)
        return GetFieldCount();
    clsString base = prefix;
    // A point joins prefix and name: "T" gives "T.$ROW_INDEX". An empty prefix, or one that begins
    // with a point, is used as it is.
    if (!prefix.IsEmpty() && prefix.FirstChar() != '.')
        base.AppendChar('.');
    clsString index;
    // Set even when the row does not exist, so the index can show an end mark such as -2 while no
    // field variables are set.
    index.AssignInt(ResolveRow(row));
    parser->SetTextVariable(base + "$ROW_INDEX", index);
    if (const clsRow* found = GetRow(row)) {
        for (int column = 0; column < GetFieldCount(); ++column) {
            const char type = GetFieldTypeByColumn(column);
            // Formula columns are left out: their text is a formula, not a value for other
            // formulas to use.
            if (type == '=')
                continue;
            const int element = ResolveElement(column, -1);
            const clsString text = found->GetTextValue(column, element);
            // Numbers stay numbers, so that a formula compares them as such; an empty value stays an empty text.
            if (!text.IsEmpty() && std::string_view("CFSIL").find(type) != std::string_view::npos)
                parser->SetNumberVariable(base + GetFieldName(column), found->GetDoubleValue(column, element));
            else
                parser->SetTextVariable(base + GetFieldName(column), text);
        }
    }
    return GetFieldCount();
}

// Adds to the pairs and does not clear them; without a current row they stay as they were. The
// return value is the full count, earlier entries included.
int clsRowSet::GetFieldValues(const clsString& names, vornbase::clsStrings& pairs) const
{
    const clsRow* row = GetRow(CurrentRowIndex);
    if (!row)
        return pairs.Count();
    int position = 0;
    while (position >= 0 && position < names.Length()) {
        clsString name = names.NextToken(',', position, false, false, 0);
        if (name.IsEmpty())
            continue;
        clsString value;
        if (name.FirstChar() == '=') {
            // The sign is dropped before solving, so the pair is also entered under the bare
            // expression. Without a parser the pair is still added, with an empty value.
            name.DropLeft(1);
            ParserServices* parser = archive_ ? archive_->CurrentParser() : nullptr;
            if (parser)
                value = parser->SolveToString(name, false, false);
        } else if (SameName(name, RowIdName())) {
            value.AssignInt(row->GetIdObj());
        } else {
            const int column = GetFieldIndex(name);
            value = row->GetTextValue(column, ResolveElement(column, -1));
        }
        pairs.AddEntry(name, value);
    }
    return pairs.Count();
}

void clsRowSet::SetAllFieldValues(const vornbase::clsCStrings& values)
{
    clsRow* row = GetRow(CurrentRowIndex);
    if (!row)
        return;
    std::vector<int> skipped;
    // Detail fields keep the value that came from their master, so their columns are handed over
    // as ones to skip.
    GetMasterDestFields(skipped);
    row->SetFromStrings(values, skipped);
    // The autoincrement index counts the table's columns, not the query's, so it is taken from the
    // source and read through the data row below.
    const clsRowSet* table = source_ ? source_ : this;
    const int index = table->info_.AutoIncIndex;
    clsRowData* data = row->GetDataRow();
    // The texts may have left the number at 0, as when a form sends that field empty. The last
    // number given is then written again without raising the counter; a number other than 0 is
    // kept.
    if (index >= 0 && data && data->GetIntValue(index, 0) == 0)
        SetAutoincField(row, false);
}

// Without a current row the caller's list is left untouched, not cleared.
void clsRowSet::GetAllFieldValues(vornbase::clsCStrings& values) const
{
    if (const clsRow* row = GetRow(CurrentRowIndex))
        row->GetTexts(values);
}

} // namespace ferrolo
