#pragma once
#include "engine/platform/db/CalcRows.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/RowStore.h"
#include "engine/platform/db/TField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

class EDatabaseError;
class FilterExpression;
class TDataSet;
class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
enum class TDataAction { daFail, daAbort, daRetry };
// deUpdateRecord asks the data-aware controls to write what they hold before a post.
enum class TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deUpdateState, deUpdateRecord };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// A position in an open data set; it stays valid until the data set is closed or refreshed.
struct TBookmark {
    std::uint32_t Row = UINT32_MAX;
    std::uint64_t Epoch = 0;
};

// Where the rows held stand: the rows written after it are those added since and the record's own.
struct THeldMark {
    std::uint64_t Epoch = 0;
    std::size_t Rows = 0;
    std::int64_t Row = -1;
};

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

// Changes at every write to a database (statements, posts, deletes, rollbacks) and at every data set read again on
// request (Refresh): what was worked out from stored data before it may be out of date.
std::uint64_t DataGeneration();
// A change that may have reached every table: a write whose table is not known, a rollback, a refresh.
void NoteDataChanged();
// A write to one table, named in any letter case; an empty name stands for every table.
void NoteTableChanged(std::string_view table);
// The DataGeneration() of the last change that may have reached the table.
std::uint64_t TableGeneration(std::string_view table);
// Called on the noting thread after every change noted, so that the screen looks again at what it shows; null for
// none.
void SetDataNotedHook(void (*hook)());

// The unit of work a post or a delete runs in, together with everything its events write: kept by Commit, undone
// when it ends without.
class TWorkScope {
public:
    virtual ~TWorkScope() = default;
    // Raises when the work cannot be kept (it is then undone).
    virtual void Commit() = 0;
};
using TFilterRecordEvent = std::function<void(TDataSet*, bool& accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet*, EDatabaseError& error, TDataAction& action)>;

// While it lives, the data set's fields read the row at `recNo` (1-based, in the cursor's order) instead of the
// active record; the cursor does not move and no event fires. A recNo of 0, or the active row while it is being
// edited, reads the active record with its edits. Calculated and lookup fields are computed for that row. Display
// records nest; closing or reading the data set again ends them.
class TDisplayRecord {
public:
    TDisplayRecord(TDataSet& dataSet, int recNo);
    TDisplayRecord(const TDisplayRecord&) = delete;
    TDisplayRecord& operator=(const TDisplayRecord&) = delete;
    ~TDisplayRecord();

private:
    TDataSet& dataSet_;
    int saved_;
    std::uint64_t epoch_;
};

// While it lives, display records of the data set reuse the calculated cells a row got earlier in the same pass,
// as long as nothing is written and the rows are not read again: a grid painting a row cell by cell works out its
// calculated fields once. Passes nest; a null data set makes none.
class TDisplayPass {
public:
    explicit TDisplayPass(TDataSet* dataSet);
    TDisplayPass(const TDisplayPass&) = delete;
    TDisplayPass& operator=(const TDisplayPass&) = delete;
    ~TDisplayPass();

private:
    TDataSet* dataSet_;
};

// The data set: every row of its source held in memory, a cursor over the rows that pass the filter in the order
// of IndexFieldNames, and the editing states with their events in the class library's order.
class TDataSet {
public:
    // The names of a list separated by semicolons, each trimmed of blanks; empty entries are left out.
    static std::vector<std::string> SplitFieldNames(const std::string& names);
    TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;
    virtual ~TDataSet();

    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    // 1 for the first row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    // While a change of the rows is told (deDataSetChange): the one row it changed when only one did (a new record's,
    // a post's, a value replaced in it alone), else 0.
    int ChangedRecNo() const { return changedRecNo_; }
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Moves to the first row whose fields (names separated by ';') hold the values; false, not moved, when none does.
    [[nodiscard]] bool Locate(const std::string& keyFields, const std::vector<db::Value>& values, TLocateOptions options = 0);
    // The result field of the first row whose key fields hold the values, without moving; null when none.
    db::Value Lookup(const std::string& keyFields, const std::vector<db::Value>& values,
                     const std::string& resultField);

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;
    TField* FindField(std::string_view name) const;
    // Changes whenever a field is made or dropped; never the same for two data sets.
    std::uint64_t FieldsVersion() const { return fieldsVersion_; }
    // Raises the field-not-found error when the data set has no such field.
    TField* FieldByName(const std::string& name) const;
    std::vector<std::string> GetFieldNames() const;
    // Calculated and lookup fields are declared while the data set is closed and stay with it.
    TField* AddCalcField(const std::string& name, TFieldType type);
    TField* AddLookupField(const std::string& name, TFieldType type, const std::string& keyFields,
                           TDataSet* lookupDataSet, const std::string& lookupKeyFields,
                           const std::string& lookupResultField);

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // The data-aware controls write what they still hold into the record being edited.
    void UpdateRecord();
    // Reads the rows again and stays on the same row (found by its key).
    void Refresh();
    THeldMark HeldMark() const;
    // Every row held whose field holds `from` holds `to`, a value the database was given beside the data set (a
    // number handed out as the save ends): no write, no event but the display's. Given a mark, and the rows not
    // read again since, only the rows written after it are looked at.
    void ReplaceHeldValue(const std::string& fieldName, const db::Value& from, const db::Value& to,
                          const THeldMark& since = {});
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return true; }

    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& names);
    const std::string& Filter() const { return filter_; }
    // Conditions on fields: = <> < > <= >=, and, or, not, parentheses, null, 'text', numbers, dates as 'yyyy-mm-dd'
    // or #yyyy-mm-dd#; text compares without regard to case.
    void SetFilter(const std::string& filter);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    std::string Name;
    int Tag = 0;
    bool AutoCalcFields = true;
    // Display records reuse the calculated cells a row got earlier while DataGeneration() stays the same and the
    // rows are not read again; for data sets whose calculated fields depend on the row and stored data alone (lookup
    // fields, which read another data set's rows, leave it off). The current row is worked out afresh at every move.
    bool KeepCalculatedCells = false;
    // With KeepCalculatedCells, the tables the calculated fields read besides the row (set before the rows are
    // shown): the cells kept then stay while none of them changes (TableGeneration), a row written or given a held
    // value being worked out again. Empty: they stay while DataGeneration() does.
    std::vector<std::string> CalculatedFrom;
    // What kept cells are worked out from: DataGeneration(), or the generations of CalculatedFrom added up; when it
    // changes, those kept before may be out of date.
    std::uint64_t CalculatedSources() const;
    // After a write to a table the calculated fields read: the browsed record's calculated cells are worked out
    // again and the controls told of each one that changed.
    void CalculatedSourcesWritten();

    TDataSetNotifyEvent BeforeOpen;
    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent BeforeClose;
    TDataSetNotifyEvent AfterClose;
    TDataSetNotifyEvent BeforeInsert;
    TDataSetNotifyEvent AfterInsert;
    TDataSetNotifyEvent BeforeEdit;
    TDataSetNotifyEvent AfterEdit;
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent BeforeCancel;
    TDataSetNotifyEvent AfterCancel;
    TDataSetNotifyEvent BeforeDelete;
    TDataSetNotifyEvent AfterDelete;
    TDataSetNotifyEvent BeforeScroll;
    TDataSetNotifyEvent AfterScroll;
    TDataSetNotifyEvent BeforeRefresh;
    TDataSetNotifyEvent AfterRefresh;
    TDataSetNotifyEvent OnNewRecord;
    TDataSetNotifyEvent OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError;
    TDataSetErrorEvent OnEditError;
    TDataSetErrorEvent OnDeleteError;

    // Used by TField.
    db::Value FieldValue(const TField& field) const;
    // The value a data field reads on a record held as values (a forward-only row, an edited record), in place;
    // null when the record is a stored row or the field is calculated.
    const db::Value* HeldValue(const TField& field) const
    {
        if (state_ == TDataSetState::dsBrowse && display_ == kNoDisplay && forwardOnly_ && pos_ >= 0 &&
            static_cast<std::size_t>(pos_) < order_.size() && field.slot_ >= 0 && field.kind_ == TFieldKind::fkData)
            return &forwardRow_[static_cast<std::size_t>(field.slot_)];
        return RecordValue(field);
    }
    // The same through the current record, whatever the state.
    const db::Value* RecordValue(const TField& field) const;
    // The stored cell a data field reads on a row held in the store; null when it reads a value (an edited record,
    // a calculated field, a forward-only row).
    const RowStore::Cell* FieldCell(const TField& field) const
    {
        // Browsing the stored rows is the common case: it needs no look at the record.
        if (state_ == TDataSetState::dsBrowse && display_ == kNoDisplay && !forwardOnly_ && pos_ >= 0 &&
            field.slot_ >= 0 && field.kind_ == TFieldKind::fkData)
            return &rows_->At(order_[static_cast<std::size_t>(pos_)], static_cast<std::size_t>(field.slot_));
        // A forward-only row is held as values.
        if (state_ == TDataSetState::dsBrowse && forwardOnly_)
            return nullptr;
        return RecordCell(field);
    }
    // `internal` writes past ReadOnly (link fields, values the database gives back).
    void SetFieldValue(TField& field, db::Value value, bool internal);

protected:
    // Reads every row of the source into `rows` (columns included).
    virtual void InternalFetch(RowStore& rows) = 0;
    // A forward-only data set walks a cursor and holds the current row alone: no way back, no count, no editing.
    virtual bool ForwardOnly() const { return false; }
    virtual std::unique_ptr<Cursor> InternalOpenCursor() { return nullptr; }
    // Writes a new row and appends it to `rows` as the database holds it (identity and defaults included); `values`
    // are the data cells, converted to their columns' types, `assigned` says which were set.
    virtual void InternalInsertRow(const db::Value* values, const std::vector<bool>& assigned, RowStore& rows) = 0;
    // Writes the changed cells of a stored row; its stored cells are the values it was read with.
    virtual void InternalUpdateRow(const RowStore& rows, std::size_t row, const db::Value* values,
                                   const std::vector<bool>& changed) = 0;
    virtual void InternalDeleteRow(const RowStore& rows, std::size_t row) = 0;
    // The table the rows are written to; empty when not known (a write then counts for every table).
    virtual std::string_view WrittenTable() const { return {}; }
    // The data cells that identify a row (for Refresh); empty means all of them.
    virtual std::vector<int> KeySlots() const { return {}; }
    // Fills a new record: the base calls OnNewRecord.
    virtual void DoOnNewRecord();
    // The unit of work of a post or a delete; none by default. When the work fails the data set is put back as it
    // was before: the edited record stays in edit, a deleted row stays.
    virtual std::unique_ptr<TWorkScope> BeginWork() { return nullptr; }
    // Called when the data fields have been bound to the columns read, before the rows are shown.
    virtual void FieldsBound() {}
    // Reads the rows again from the first one, as when the master of a detail set moves.
    void Requery();
    const std::vector<ColumnInfo>& Columns() const { return rows_->Columns; }
    TField* DataField(int slot) const;
    void DataEvent(TDataEvent event, TField* field = nullptr);

private:
    friend class TDataSource;
    friend class TDisplayRecord;
    friend class TDisplayPass;

    // What the fields read instead of the cursor's row: a position in the order, the active record, or nothing.
    static constexpr int kNoDisplay = -1;
    static constexpr int kDisplayActive = -2;

    // A record: a stored row, or values (the edit buffer, the forward-only row), with its calculated cells.
    struct RecordRef {
        std::int64_t Row = -1;
        db::Value* Data = nullptr;
        db::Value* Calc = nullptr;
        bool Valid() const { return Data != nullptr || Row >= 0; }
    };

    void Fetch();
    void OpenForward();
    void PostRecord();
    void DeleteRecord();
    // What a failed unit of work puts back.
    struct Saved;
    Saved SaveForWork() const;
    void RestoreAfterWork(const Saved& saved);
    // Whether the post or delete under way has written its row.
    bool written_ = false;
    bool FetchForward();
    void CheckBidirectional() const;
    void Reapply();
    void BindFields();
    static std::uint64_t NewFieldsVersion();
    void Rebuild();
    // deDataSetChange told of the one row at recNo (0: of any).
    void RowChanged(int recNo);
    bool Accept(RecordRef record);
    // After a change of one field, only the lookups keyed on it are read again.
    void CalculateFields(RecordRef record, const TField* changed = nullptr);
    void CalculateCurrent(const TField* changed = nullptr);
    // The calculated cells of a stored row worked out since the last change of what they read.
    bool CalculatedKept(std::uint32_t row) const;
    void KeepCalculated(RecordRef record);
    bool PassOpen() const;
    RecordRef RowRef(std::uint32_t row);
    RecordRef ActiveRecord() const;
    db::Value RowValue(std::uint32_t row, const TField& field) const;
    void LoadRecord(RecordRef record, std::vector<db::Value>& values) const;
    const RowStore::Cell* RecordCell(const TField& field) const;
    bool RowMatches(std::uint32_t row, const std::vector<TField*>& fields, const std::vector<db::Value>& values,
                    TLocateOptions options) const;
    std::vector<TField*> FieldList(const std::string& names) const;
    void SetState(TDataSetState state);
    void CheckActive() const;
    void CheckCanModify() const;
    void BeginInsertAppend(bool append);
    void Scrolled();
    void Position(int pos);
    void CallEvent(const TDataSetNotifyEvent& event) { if (event) event(this); }
    template <class Operation> void WithErrorHook(const TDataSetErrorEvent& hook, Operation&& operation);
    int Stride() const { return static_cast<int>(rows_->Columns.size()); }

    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    // The fields with plain-letter names by their lower-case name, first field first; made again after a change.
    mutable std::vector<std::pair<std::string, TField*>> byName_;
    mutable bool byNameValid_ = false;
    // Some field's name has accented letters: a name not found among the plain ones is looked for among them.
    mutable bool accentedNames_ = false;
    std::uint64_t fieldsVersion_ = NewFieldsVersion();
    int calcCount_ = 0;
    std::unique_ptr<RowStore> rows_ = std::make_unique<RowStore>();
    CalcRows calcCells_;
    std::vector<std::uint8_t> calcKept_;
    // The current record's calculated cells as last worked out for the controls.
    std::vector<db::Value> shownCalc_;
    std::uint64_t calcKeptGeneration_ = 0;
    // CalculatedSources() as taken at the DataGeneration() beside it.
    mutable std::uint64_t sourcesAt_ = 0;
    mutable std::uint64_t sourcesSum_ = 0;
    // The rows worked out in the display pass under way (marked with its serial).
    int passDepth_ = 0;
    std::uint32_t passSerial_ = 0;
    std::uint64_t passGeneration_ = 0;
    std::uint64_t passEpoch_ = 0;
    std::vector<std::uint32_t> passMarks_;
    std::vector<std::uint8_t> live_;
    std::vector<std::uint32_t> order_;
    int pos_ = -1;
    int display_ = kNoDisplay;
    bool bof_ = true;
    bool eof_ = true;
    std::uint64_t epoch_ = 0;
    int changedRecNo_ = 0;

    bool forwardOnly_ = false;
    std::unique_ptr<Cursor> cursor_;
    std::vector<db::Value> forwardRow_;
    std::vector<db::Value> spare_;
    CalcRows spareCalc_;
    int fetched_ = 0;

    std::vector<db::Value> buffer_;
    std::vector<bool> assigned_;
    bool modified_ = false;
    int insertPos_ = 0;
    int prevPos_ = -1;
    RecordRef tempRecord_;

    std::string indexFieldNames_;
    std::string filter_;
    std::unique_ptr<FilterExpression> filterExpression_;
    bool filtered_ = false;

    int disabled_ = 0;
    bool changedWhileDisabled_ = false;
    // The row every change held while disabled told of (0: any; -1: none held).
    int heldRecNo_ = -1;
    std::vector<TDataSource*> sources_;
};

}  // namespace db
