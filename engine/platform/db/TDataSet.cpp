/*
 * Keeps a table's rows in memory and lets one cursor walk, filter, sort and edit them. Opening
 * reads the rows into rows_, binds the fields to the columns and builds order_, the list of row
 * numbers that pass the filter in display order; pos_ indexes order_, not rows_. Field reads go
 * through ActiveRecord, which chooses the stored row, the edit buffer or a borrowed record by
 * state_. Edits stay in buffer_ until Post writes them through the Internal methods, and DataEvent
 * then tells the attached sources. A forward-only set holds a single row. Generation counters and
 * epoch_ tell when calculated cells, bookmarks and display positions are out of date.
 */
#include "engine/platform/db/TDataSet.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/FilterExpression.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TextFold.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

namespace db {

namespace {

const char* const kForwardOnly = "Operazione non ammessa su un cursore che va solo in avanti";

// One counter numbers the changes to every table, so the generations of two tables, or of one
// table and of all, can be compared by age.
std::atomic<std::uint64_t> dataGeneration{1};
// The generation of the last change to every table, and each table's own by its name in small letters.
std::mutex tablesGuard;
std::uint64_t everyTableGeneration = 1;
std::unordered_map<std::string, std::uint64_t> tableGenerations;
// Null means that nobody listens.
std::atomic<void (*)()> dataNotedHook{nullptr};

// The pointer is loaded once, so a hook removed by another thread between the test and the call
// cannot turn it into a null call. Both callers release tablesGuard first: the mutex is not
// recursive, and a hook that asked for a TableGeneration under it would block itself.
void CallDataNotedHook()
{
    if (void (*hook)() = dataNotedHook.load(std::memory_order_acquire))
        hook();
}

// A table's name without its schema and quotes, in small letters.
std::string TableKey(std::string_view table)
{
    // The last dot counts, so "dbo.[Ordini]" becomes "[Ordini]" here and "ordini" after the loop
    // below.
    if (const std::size_t dot = table.rfind('.'); dot != std::string_view::npos)
        table.remove_prefix(dot + 1);
    std::string key;
    // std::tolower is undefined for negative values, which a plain char may hold for accented
    // letters, hence the cast.
    for (const char c : table)
        if (c != '"' && c != '[' && c != ']' && c != '`')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Restores the state a calculation or a filter borrowed, also when its event raises.
class StateGuard {
public:
    // The old state is copied before the body overwrites it. Guards may nest, as when a filter
    // starts a calculation: each one returns to the state it found.
    StateGuard(TDataSetState& state, TDataSetState borrowed) : state_(state), saved_(state) { state_ = borrowed; }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;
    ~StateGuard() { state_ = saved_; }

private:
    TDataSetState& state_;
    TDataSetState saved_;
};

}  // namespace

std::uint64_t DataGeneration()
{
    return dataGeneration.load(std::memory_order_relaxed);
}

// The count is raised and stored under one lock, so a thread that drew a smaller number cannot
// overwrite a later one. fetch_add returns the old value: with the counter at 4, both it and
// everyTableGeneration become 5.
void NoteDataChanged()
{
    {
        const std::lock_guard<std::mutex> lock(tablesGuard);
        everyTableGeneration = dataGeneration.fetch_add(1) + 1;
    }
    CallDataNotedHook();
}

// An empty name means that the table is not known, and then the change counts against every table.
void NoteTableChanged(std::string_view table)
{
    if (table.empty()) {
        NoteDataChanged();
        return;
    }
    std::string key = TableKey(table);
    {
        const std::lock_guard<std::mutex> lock(tablesGuard);
        tableGenerations[std::move(key)] = dataGeneration.fetch_add(1) + 1;
    }
    CallDataNotedHook();
}

void SetDataNotedHook(void (*hook)())
{
    dataNotedHook.store(hook, std::memory_order_release);
}

// A change to everything also ages a table that has its own entry: noted itself at 5 and
// everything at 7, it answers 7. A table never noted by name answers with the general number.
std::uint64_t TableGeneration(std::string_view table)
{
    const std::string key = TableKey(table);
    const std::lock_guard<std::mutex> lock(tablesGuard);
    const auto found = tableGenerations.find(key);
    return found == tableGenerations.end() ? everyTableGeneration
                                           : std::max(everyTableGeneration, found->second);
}

TDataSet::TDataSet() = default;

// The sources may outlive the data set, so their back pointers are cleared. No close events are
// raised here.
TDataSet::~TDataSet()
{
    for (TDataSource* source : sources_)
        source->dataSet_ = nullptr;
}

// ---- opening and closing

void TDataSet::Open()
{
    // Opening an open set does nothing: no events, and the rows are not read again.
    if (Active())
        return;
    CallEvent(BeforeOpen);
    // Asked once, after BeforeOpen, and kept for the whole opening, because the rest of the class
    // chooses its way of working by forwardOnly_.
    forwardOnly_ = ForwardOnly();
    if (forwardOnly_) {
        OpenForward();
    } else {
        Fetch();
        // The state must be browse before Rebuild: KeepCalculated marks cells in that state alone,
        // and the filter's guard returns to whatever state it finds.
        state_ = TDataSetState::dsBrowse;
        try {
            Rebuild();
        } catch (...) {
            // A sort field that does not exist, or a filter event that raises, ends here. The set
            // goes back to closed and gives up the rows just read before the error travels on.
            state_ = TDataSetState::dsInactive;
            rows_ = std::make_unique<RowStore>();
            throw;
        }
        pos_ = order_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = order_.empty();
    }
    // A new epoch makes bookmarks and display records of an earlier opening invalid, since row
    // numbers start again from zero.
    ++epoch_;
    CalculateCurrent();
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    CallEvent(AfterOpen);
    if (!IsEmpty())
        CallEvent(AfterScroll);
}

// Nothing is posted here: a record still being edited when the state changes is lost with buffer_.
// BeforeClose runs while the record can still be read.
void TDataSet::Close()
{
    if (!Active())
        return;
    CallEvent(BeforeClose);
    // The state goes first: from here on ActiveRecord answers an empty record, so a source told of
    // the change does not read rows that are about to go.
    SetState(TDataSetState::dsInactive);
    display_ = kNoDisplay;
    ++epoch_;
    cursor_.reset();
    // A closed data set gives back the memory of its rows, not only their values.
    rows_ = std::make_unique<RowStore>();
    forwardRow_ = {};
    calcCells_ = {};
    calcKept_ = {};
    passMarks_ = {};
    live_ = {};
    order_ = {};
    buffer_.clear();
    pos_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    DataEvent(TDataEvent::deDataSetChange);
    CallEvent(AfterClose);
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// Replaces the rows but not order_, which still holds row numbers of the old store. Callers must
// run Rebuild next, set pos_ and raise epoch_.
void TDataSet::Fetch()
{
    // A failed reading leaves the rows held so far.
    auto rows = std::make_unique<RowStore>();
    InternalFetch(*rows);
    rows_ = std::move(rows);
    BindFields();
    // One flag per row, 1 while it exists. Deleting clears the flag instead of removing the row,
    // so the numbers of the other rows stay good.
    live_.assign(rows_->RowCount(), 1);
    calcCells_.Reset(static_cast<std::size_t>(calcCount_), rows_->RowCount());
    calcKept_.clear();
    passMarks_.clear();
}

// Also serves as the rewind: First, Refresh, Requery and Reapply call it again to start a new
// cursor from the first row.
void TDataSet::OpenForward()
{
    cursor_ = InternalOpenCursor();
    if (!cursor_)
        DatabaseError(kForwardOnly);
    rows_ = std::make_unique<RowStore>();
    rows_->Columns = cursor_->Columns();
    BindFields();
    forwardRow_.assign(rows_->Columns.size(), db::Value());
    calcCells_.Reset(static_cast<std::size_t>(calcCount_), 1);
    // Two rows of calculated cells are needed: one for the row shown and one for the candidate
    // that the filter is still judging.
    spareCalc_.Reset(static_cast<std::size_t>(calcCount_), 1);
    // The held row is row 0, so order_ is either {0} or empty and pos_ is 0 or -1, which lets the
    // code for stored rows work unchanged.
    live_.assign(1, 1);
    order_.clear();
    fetched_ = 0;
    state_ = TDataSetState::dsBrowse;
    try {
        // Binding comes after BindFields, which may have made new fields, and before the first row
        // is fetched, which already runs the filter.
        if (filterExpression_ && filtered_)
            filterExpression_->Bind(*this);
        if (FetchForward())
            order_.push_back(0);
    } catch (...) {
        state_ = TDataSetState::dsInactive;
        cursor_.reset();
        throw;
    }
    pos_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
}

// The next row that passes the filter becomes the only row held; at the end the last one stays.
bool TDataSet::FetchForward()
{
    // Candidates are read into spare_, so when none of the remaining rows passes, forwardRow_ has
    // not been touched.
    while (cursor_->Fetch(spare_)) {
        if (!Accept({-1, spare_.data(), spareCalc_.Row(0)}))
            continue;
        // Swapping avoids copying the values, and the old row's storage takes the next reading.
        // The calculated cells must be swapped along with the data they were worked out from.
        std::swap(forwardRow_, spare_);
        std::swap(calcCells_, spareCalc_);
        // Counts the rows that passed the filter, not the rows read; RecNo reports it.
        ++fetched_;
        return true;
    }
    return false;
}

void TDataSet::CheckBidirectional() const
{
    if (forwardOnly_)
        DatabaseError(kForwardOnly);
}

// The counter is shared by all data sets, so equal versions mean the same set with the same field
// objects, not two sets that happen to count alike.
std::uint64_t TDataSet::NewFieldsVersion()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Data fields follow the columns; fields already made for a column keep their settings from one opening to the next.
void TDataSet::BindFields()
{
    bool changed = false;
    std::vector<std::unique_ptr<TField>> data;
    std::vector<std::unique_ptr<TField>> calculated;
    // Existing TField objects are moved, not remade, so pointers to them held elsewhere survive a
    // new reading. Data fields end up first in fields_, followed by the calculated ones.
    for (auto& field : fields_)
        (field->kind_ == TFieldKind::fkData ? data : calculated).push_back(std::move(field));
    fields_.clear();
    byNameValid_ = false;
    const std::vector<ColumnInfo>& columns = rows_->Columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // A set read again mostly has its columns where they were.
        const auto same = [&](const std::unique_ptr<TField>& f) {
            // A field already taken has left a null pointer behind, hence the test. It also gives
            // two columns of the same name two separate fields.
            return f && CompareTextNoCase(f->name_, columns[c].Name) == 0;
        };
        // The same position is tried before the search. If ID, NOME comes back as NOME, ID, column
        // 0 does not match data[0] and the search finds NOME at 1.
        auto found = c < data.size() && same(data[c]) ? data.begin() + static_cast<std::ptrdiff_t>(c)
                                                      : std::find_if(data.begin(), data.end(), same);
        std::unique_ptr<TField> field;
        if (found != data.end()) {
            field = std::move(*found);
            field->type_ = columns[c].Type;
        } else {
            field = std::make_unique<TField>(this, columns[c].Name, columns[c].Type, TFieldKind::fkData);
            changed = true;
        }
        field->slot_ = static_cast<int>(c);
        field->Size = columns[c].Size;
        field->places_ = columns[c].Places;
        fields_.push_back(std::move(field));
    }
    calcCount_ = 0;
    for (auto& field : calculated) {
        // Calculated fields have their own slots from 0, which index a row of calcCells_, not a
        // column.
        field->slot_ = calcCount_++;
        fields_.push_back(std::move(field));
    }
    // A field left in data belongs to a column that is gone and is destroyed on return. The new
    // version tells holders of field pointers to look them up again.
    changed = changed || std::any_of(data.begin(), data.end(), [](const std::unique_ptr<TField>& f) { return f != nullptr; });
    if (changed)
        fieldsVersion_ = NewFieldsVersion();
    FieldsBound();
}

// Indexing by slot works because BindFields puts the data fields first, in column order. The kind
// is tested because a slot past the last column would reach a calculated field.
TField* TDataSet::DataField(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(fields_.size()) && fields_[static_cast<std::size_t>(slot)]->kind_ ==
                                                                        TFieldKind::fkData
               ? fields_[static_cast<std::size_t>(slot)].get()
               : nullptr;
}

// ---- rows, filter and order

void TDataSet::Rebuild()
{
    // Bound again at each rebuild, as a new reading may have replaced the fields the expression
    // refers to.
    if (filterExpression_ && filtered_)
        filterExpression_->Bind(*this);
    // pos_ is left alone although it may now point elsewhere or past the end; each caller places
    // the cursor afterwards.
    order_.clear();
    order_.reserve(live_.size());
    const bool filtering = filtered_ && (filterExpression_ || OnFilterRecord);
    for (std::uint32_t row = 0; row < live_.size(); ++row)
        if (live_[row] != 0 && (!filtering || Accept(RowRef(row))))
            order_.push_back(row);
    // Without sort fields the rows keep the order in which they were read.
    if (indexFieldNames_.empty())
        return;
    struct Key {
        int Slot;
        bool Descending;
    };
    std::vector<Key> keys;
    for (std::string name : SplitFieldNames(indexFieldNames_)) {
        bool descending = false;
        const auto blank = name.find(' ');
        if (blank != std::string::npos) {
            // For "COGNOME;DATA DESC" the keys are COGNOME ascending and DATA descending. Text
            // after the blank that does not contain "desc" means ascending.
            descending = FoldText(name.substr(blank + 1)).find("desc") != std::string::npos;
            name = name.substr(0, blank);
        }
        const TField* field = FieldByName(name);
        // Sort values are read straight from the stored rows, where calculated fields have no
        // column.
        if (field->kind_ != TFieldKind::fkData)
            DatabaseError("Il campo '" + name + "' non è un campo dei dati e non può ordinare le righe");
        keys.push_back({field->slot_, descending});
    }
    // Each key is read once per row, not at each comparison.
    std::vector<std::vector<db::Value>> values(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Indexed by row number, not by place in order_, so the comparison can use the numbers it
        // is given directly. Places of rows left out by the filter stay null.
        values[k].resize(live_.size());
        for (std::uint32_t row : order_)
            values[k][row] = rows_->Get(row, static_cast<std::size_t>(keys[k].Slot));
    }
    // Stable, so rows equal on every key keep their reading order and do not change places from
    // one rebuild to the next.
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Key& key = keys[k];
            const int c = CompareValues(values[k][a], values[k][b], true);
            if (c != 0)
                return key.Descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// Judges a record that need not be the current one: it becomes tempRecord_, and the dsFilter state
// makes field reads go to it.
bool TDataSet::Accept(RecordRef record)
{
    if (!filtered_ || (!filterExpression_ && !OnFilterRecord))
        return true;
    CalculateFields(record);
    // Must come before the guard below, because KeepCalculated makes its lasting marks only while
    // the state is still browse.
    KeepCalculated(record);
    StateGuard guard(state_, TDataSetState::dsFilter);
    tempRecord_ = record;
    // The expression and the event must both agree; the event is not asked about a row the
    // expression has refused.
    if (filterExpression_ && !filterExpression_->Evaluate())
        return false;
    bool accept = true;
    if (OnFilterRecord)
        OnFilterRecord(this, accept);
    return accept;
}

// A reference names its data either by pointer (Data) or by row number in the store (Row), never
// both. It points into storage that later inserts or readings may move, so it is for immediate
// use.
TDataSet::RecordRef TDataSet::RowRef(std::uint32_t row)
{
    RecordRef ref;
    if (forwardOnly_)
        ref.Data = forwardRow_.data();
    else
        ref.Row = row;
    const std::size_t calc = static_cast<std::size_t>(calcCount_);
    ref.Calc = calc > 0 ? calcCells_.Row(row) : nullptr;
    return ref;
}

TDataSet::RecordRef TDataSet::ActiveRecord() const
{
    // A display record comes before the cursor, but not during a calculation or a filter, whose
    // events must see the record they were called for.
    if (display_ >= 0 && display_ < static_cast<int>(order_.size()) &&
        (state_ == TDataSetState::dsBrowse || state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert))
        return const_cast<TDataSet*>(this)->RowRef(order_[static_cast<std::size_t>(display_)]);
    switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert: {
        auto* self = const_cast<TDataSet*>(this);
        // The edit buffer holds the data columns first and the calculated cells behind them. With
        // 5 columns and 2 calculated fields, buffer_[5] is calculated slot 0.
        return {-1, self->buffer_.data(), self->buffer_.data() + rows_->Columns.size()};
    }
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsFilter:
        return tempRecord_;
    case TDataSetState::dsBrowse:
        if (pos_ >= 0 && pos_ < static_cast<int>(order_.size()))
            return const_cast<TDataSet*>(this)->RowRef(order_[static_cast<std::size_t>(pos_)]);
        // An empty reference makes every field read as null, so an empty data set can be read
        // without a test.
        return {};
    default:
        return {};
    }
}

db::Value TDataSet::FieldValue(const TField& field) const
{
    if (field.slot_ < 0)
        return {};
    const RecordRef record = ActiveRecord();
    if (field.kind_ == TFieldKind::fkData) {
        if (record.Data != nullptr)
            return record.Data[field.slot_];
        if (record.Row >= 0)
            return rows_->Get(static_cast<std::size_t>(record.Row), static_cast<std::size_t>(field.slot_));
        return {};
    }
    return record.Calc != nullptr ? record.Calc[field.slot_] : db::Value();
}

// Answers for records held as values: the edit buffer, or the row of a forward-only set. For a row
// in the store it gives null and RecordCell answers instead, so at most one of the two is not
// null.
const db::Value* TDataSet::RecordValue(const TField& field) const
{
    if (field.slot_ < 0 || field.kind_ != TFieldKind::fkData)
        return nullptr;
    const RecordRef record = ActiveRecord();
    return record.Data != nullptr ? &record.Data[field.slot_] : nullptr;
}

const RowStore::Cell* TDataSet::RecordCell(const TField& field) const
{
    if (field.slot_ < 0 || field.kind_ != TFieldKind::fkData)
        return nullptr;
    const RecordRef record = ActiveRecord();
    if (record.Data != nullptr || record.Row < 0)
        return nullptr;
    return &rows_->At(static_cast<std::size_t>(record.Row), static_cast<std::size_t>(field.slot_));
}

// Reads by row number, past the cursor, the state and the edit buffer. A calculated field gives
// its cell as last worked out; nothing is calculated here.
db::Value TDataSet::RowValue(std::uint32_t row, const TField& field) const
{
    if (field.kind_ == TFieldKind::fkData)
        return rows_->Get(row, static_cast<std::size_t>(field.slot_));
    return calcCells_.At(row, static_cast<std::size_t>(field.slot_));
}

void TDataSet::LoadRecord(RecordRef record, std::vector<db::Value>& values) const
{
    values.clear();
    const std::size_t width = rows_->Columns.size();
    for (std::size_t c = 0; c < width; ++c)
        values.push_back(record.Data != nullptr ? record.Data[c] : rows_->Get(static_cast<std::size_t>(record.Row), c));
}

// Fills the calculated cells of the record given, lookups first and then the event, so
// OnCalcFields can use the lookup results. With changed null every lookup is read again.
void TDataSet::CalculateFields(RecordRef record, const TField* changed)
{
    if (calcCount_ == 0 || record.Calc == nullptr)
        return;
    // In this state SetFieldValue writes into tempRecord_'s calculated cells and FieldValue reads
    // the same record, so the event works on the right row without knowing which it is.
    StateGuard guard(state_, TDataSetState::dsCalcFields);
    tempRecord_ = record;
    for (auto& field : fields_) {
        if (field->kind_ == TFieldKind::fkData)
            continue;
        std::vector<TField*> keyFields;
        if (field->kind_ == TFieldKind::fkLookup) {
            keyFields = FieldList(field->KeyFields);
            // A lookup reads only its key fields: another field's change leaves it as it was.
            if (changed != nullptr && std::find(keyFields.begin(), keyFields.end(), changed) == keyFields.end())
                continue;
        }
        // Cleared first, so a field that the event does not set, or a lookup whose data set is
        // missing or closed, comes out null instead of keeping an old value.
        record.Calc[field->slot_] = db::Value();
        if (field->kind_ == TFieldKind::fkLookup && field->LookupDataSet != nullptr &&
            field->LookupDataSet->Active()) {
            std::vector<db::Value> keys;
            for (TField* key : keyFields)
                keys.push_back(FieldValue(*key));
            record.Calc[field->slot_] =
                field->LookupDataSet->Lookup(field->LookupKeyFields, keys, field->LookupResultField);
        }
    }
    if (OnCalcFields)
        OnCalcFields(this);
}

void TDataSet::CalculateCurrent(const TField* changed)
{
    if (calcCount_ == 0)
        return;
    const RecordRef record = ActiveRecord();
    if (record.Valid()) {
        CalculateFields(record, changed);
        KeepCalculated(record);
        // The values last worked out for the current record are remembered, so that
        // CalculatedSourcesWritten can tell which ones a later change altered.
        if (record.Calc != nullptr)
            shownCalc_.assign(record.Calc, record.Calc + calcCount_);
    }
}

// Works the current record out again after its sources changed and reports just the calculated
// fields whose value moved. It stays out of the way while editing or while a display record is in
// force.
void TDataSet::CalculatedSourcesWritten()
{
    if (state_ != TDataSetState::dsBrowse || display_ != kNoDisplay || calcCount_ == 0)
        return;
    const RecordRef record = ActiveRecord();
    if (!record.Valid() || record.Calc == nullptr)
        return;
    CalculateFields(record);
    KeepCalculated(record);
    std::vector<TField*> changed;
    for (const auto& field : fields_) {
        if (field->kind_ == TFieldKind::fkData)
            continue;
        const auto slot = static_cast<std::size_t>(field->slot_);
        const db::Value& now = record.Calc[slot];
        // Null against a value counts as a change of its own, apart from what the comparison says.
        // A slot not yet remembered counts as changed too.
        if (slot >= shownCalc_.size() || now.IsNull() != shownCalc_[slot].IsNull() ||
            CompareValues(now, shownCalc_[slot], false) != 0)
            changed.push_back(field.get());
    }
    // Stored before the events, so a handler that leads back here does not report the same changes
    // again.
    shownCalc_.assign(record.Calc, record.Calc + calcCount_);
    for (TField* field : changed)
        DataEvent(TDataEvent::deFieldChange, field);
}

// A row's cells can be reused on either of two grounds: they were worked out in the display pass
// now open, or they are kept and their source tables have not changed since.
bool TDataSet::CalculatedKept(std::uint32_t row) const
{
    if (PassOpen() && row < passMarks_.size() && passMarks_[row] == passSerial_)
        return true;
    return KeepCalculatedCells && row < calcKept_.size() && calcKept_[row] != 0 &&
           calcKeptGeneration_ == CalculatedSources();
}

// Without a list of source tables any noted change counts. With one, tables at generations 3 and 5
// give 8; a change that takes the second to 9 gives 12, while a change to an unlisted table leaves
// 8.
std::uint64_t TDataSet::CalculatedSources() const
{
    // Read before the tables. A change noted while the sum is being made then leaves sourcesAt_
    // behind, and the next call makes the sum again.
    const std::uint64_t now = DataGeneration();
    if (CalculatedFrom.empty())
        return now;
    if (sourcesAt_ != now) {
        // Each table's generation only grows: their sum grows whenever one of them does.
        std::uint64_t sum = 0;
        for (const std::string& table : CalculatedFrom)
            sum += TableGeneration(table);
        sourcesSum_ = sum;
        sourcesAt_ = now;
    }
    return sourcesSum_;
}

// A pass stops counting as soon as the rows are read again or a change is noted, even though its
// object still exists.
bool TDataSet::PassOpen() const
{
    return passDepth_ > 0 && passEpoch_ == epoch_ && passGeneration_ == DataGeneration();
}

void TDataSet::KeepCalculated(RecordRef record)
{
    if (PassOpen() && !forwardOnly_ && record.Data == nullptr && record.Row >= 0) {
        const auto row = static_cast<std::size_t>(record.Row);
        // Rows may have been added since the marks were sized, so the list grows on demand. New
        // places hold 0, which is no pass's serial.
        if (passMarks_.size() <= row)
            passMarks_.resize(live_.size() > row ? live_.size() : row + 1, 0);
        passMarks_[row] = passSerial_;
    }
    // Only a stored row's own cells, never an edit buffer's.
    if (!KeepCalculatedCells || forwardOnly_ || record.Data != nullptr || record.Row < 0 ||
        state_ != TDataSetState::dsBrowse)
        return;
    // A lookup depends on the rows another data set holds, which the source tables do not
    // describe. A set with a lookup field therefore gets the marks of a pass and no lasting ones.
    if (std::any_of(fields_.begin(), fields_.end(),
                    [](const std::unique_ptr<TField>& f) { return f->kind_ == TFieldKind::fkLookup; }))
        return;
    // Marks made under older sources are dropped together before the first new one is set;
    // otherwise raising the generation would make the stale ones look good.
    if (const std::uint64_t sources = CalculatedSources(); calcKeptGeneration_ != sources) {
        calcKept_.clear();
        calcKeptGeneration_ = sources;
    }
    const auto row = static_cast<std::size_t>(record.Row);
    if (calcKept_.size() <= row)
        calcKept_.resize(live_.size() > row ? live_.size() : row + 1, 0);
    calcKept_[row] = 1;
}

// ---- fields

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        DatabaseError("Indice di campo fuori dai limiti: " + std::to_string(index));
    return fields_[static_cast<std::size_t>(index)].get();
}

namespace {

// Bytes from 0x80 up belong to letters that LowerPlain leaves alone, so such names cannot go
// through the sorted index.
bool PlainLetters(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerPlain(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Orders a lower-case name against any plain-letter name as if both were lower case.
int CompareLowered(std::string_view lowered, std::string_view name)
{
    // Must order names exactly as the sort in FindField does, or the binary search would miss.
    // std::string compares bytes as unsigned, hence the casts, and a shorter name comes before a
    // longer one it begins: "id" before "idcliente".
    const std::size_t n = std::min(lowered.size(), name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char a = lowered[i];
        const char b = LowerPlain(name[i]);
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
    }
    return lowered.size() == name.size() ? 0 : (lowered.size() < name.size() ? -1 : 1);
}

}  // namespace

TField* TDataSet::FindField(std::string_view name) const
{
    // Names with accented letters are compared one by one, as they fold beyond the plain letters.
    if (!PlainLetters(name)) {
        for (const auto& field : fields_)
            if (CompareTextNoCase(field->name_, name) == 0)
                return field.get();
        return nullptr;
    }
    // The index is made at the first search after the fields changed. Code that adds or replaces
    // fields must clear byNameValid_, or the search could hand out pointers to destroyed fields.
    if (!byNameValid_) {
        byName_.clear();
        accentedNames_ = false;
        for (const auto& field : fields_) {
            if (!PlainLetters(field->name_)) {
                accentedNames_ = true;
                continue;
            }
            std::string lowered = field->name_;
            std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerPlain);
            byName_.emplace_back(std::move(lowered), field.get());
        }
        // Stable, so of two fields with the same name the earlier one in fields_ is found, as a
        // plain scan would find it.
        std::stable_sort(byName_.begin(), byName_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        byNameValid_ = true;
    }
    // The name looked for is lowered letter by letter during the comparison, so a search allocates
    // no string.
    const auto found = std::lower_bound(byName_.begin(), byName_.end(), name, [](const auto& entry, std::string_view n) {
        return CompareLowered(entry.first, n) < 0;
    });
    if (found != byName_.end() && CompareLowered(found->first, name) == 0)
        return found->second;
    if (!accentedNames_)
        return nullptr;
    // A plain name that missed the index can still equal a field with other letters under the
    // wider folding, so those few fields are tried one by one.
    for (const auto& field : fields_)
        if (!PlainLetters(field->name_) && CompareTextNoCase(field->name_, name) == 0)
            return field.get();
    return nullptr;
}

// Unlike FindField it never returns null: DatabaseError raises, and callers use the pointer
// without a test.
TField* TDataSet::FieldByName(const std::string& name) const
{
    if (TField* field = FindField(name))
        return field;
    const std::string message = "Campo '" + name + "' non trovato";
    DatabaseError(Name.empty() ? message : Name + ": " + message);
}

std::vector<std::string> TDataSet::GetFieldNames() const
{
    std::vector<std::string> names;
    for (const auto& field : fields_)
        names.push_back(field->name_);
    return names;
}

// Allowed only while closed, because each row of calculated cells is sized by calcCount_ at
// opening.
TField* TDataSet::AddCalcField(const std::string& name, TFieldType type)
{
    if (Active())
        DatabaseError("Impossibile aggiungere campi a un data set aperto");
    if (FindField(name) != nullptr)
        DatabaseError("Campo '" + name + "' già presente");
    fields_.push_back(std::make_unique<TField>(this, name, type, TFieldKind::fkCalculated));
    byNameValid_ = false;
    fields_.back()->slot_ = calcCount_++;
    fieldsVersion_ = NewFieldsVersion();
    return fields_.back().get();
}

// The field names are not checked here. A wrong one raises from FieldByName when the record is
// first calculated, and the names in the lookup set are resolved only while that set is open.
TField* TDataSet::AddLookupField(const std::string& name, TFieldType type, const std::string& keyFields,
                                 TDataSet* lookupDataSet, const std::string& lookupKeyFields,
                                 const std::string& lookupResultField)
{
    TField* field = AddCalcField(name, type);
    field->kind_ = TFieldKind::fkLookup;
    field->KeyFields = keyFields;
    field->LookupDataSet = lookupDataSet;
    field->LookupKeyFields = lookupKeyFields;
    field->LookupResultField = lookupResultField;
    return field;
}

std::vector<std::string> TDataSet::SplitFieldNames(const std::string& names)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes the size itself so that the last piece is handled, after which start
    // passes the end. " ID ; NOME;;" gives "ID" and "NOME"; blanks inside a piece stay, which lets
    // Rebuild see "DATA DESC".
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos)
            end = names.size();
        std::string name = names.substr(start, end - start);
        const auto b = name.find_first_not_of(' ');
        if (b != std::string::npos)
            out.push_back(name.substr(b, name.find_last_not_of(' ') - b + 1));
        start = end + 1;
    }
    return out;
}

std::vector<TField*> TDataSet::FieldList(const std::string& names) const
{
    std::vector<TField*> out;
    for (const std::string& name : SplitFieldNames(names))
        out.push_back(FieldByName(name));
    return out;
}

// The internal flag lets a read-only field be written, but not a calculated one.
void TDataSet::SetFieldValue(TField& field, db::Value value, bool internal)
{
    // A calculation event writes straight into the record being worked out, without validation,
    // events or the modified mark. A data field does not take this way and is refused just below.
    if (state_ == TDataSetState::dsCalcFields && field.kind_ != TFieldKind::fkData) {
        tempRecord_.Calc[field.slot_] = ConvertForField(std::move(value), field.type_);
        return;
    }
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError("Il data set non è in modifica o inserimento");
    if (field.kind_ != TFieldKind::fkData || (field.ReadOnly && !internal))
        DatabaseError("Il campo '" + field.name_ + "' non può essere modificato");
    db::Value& cell = buffer_[static_cast<std::size_t>(field.slot_)];
    // Converted before the cell is touched, so a value that does not fit the type leaves the
    // record as it was.
    db::Value converted = ConvertForField(std::move(value), field.type_);
    if (field.OnValidate) {
        db::Value previous = std::move(cell);
        // The validation event must see the new value through the field, so it is put in place
        // first and taken back if the event raises.
        cell = std::move(converted);
        try {
            field.OnValidate(&field);
        } catch (...) {
            cell = std::move(previous);
            throw;
        }
    } else {
        cell = std::move(converted);
    }
    // Records that the column was set, even to the value it had; PostRecord decides from this what
    // to write. modified_ is what makes CheckBrowseMode post rather than cancel.
    assigned_[static_cast<std::size_t>(field.slot_)] = true;
    modified_ = true;
    if (field.OnChange)
        field.OnChange(&field);
    // The calculated fields are brought up to date before the sources hear of the change, so that
    // they show both together.
    if (AutoCalcFields)
        CalculateCurrent(&field);
    DataEvent(TDataEvent::deFieldChange, &field);
}

// ---- cursor

bool TDataSet::IsEmpty() const
{
    // A record being inserted counts as a row although order_ does not hold it yet.
    return state_ != TDataSetState::dsInsert && order_.empty();
}

// Counts from 1, with 0 for no row and for a record being inserted.
int TDataSet::RecNo() const
{
    if (forwardOnly_)
        return pos_ < 0 ? 0 : fetched_;
    return pos_ < 0 || state_ == TDataSetState::dsInsert ? 0 : pos_ + 1;
}

// Turned into a relative move, so it stops at the ends: from record 3, asking for 10 among 8 rows
// moves by 5 and sets eof_.
void TDataSet::SetRecNo(int recNo)
{
    MoveBy(recNo - RecNo());
}

// -1 for a forward-only data set, which cannot know its count before the end.
int TDataSet::RecordCount() const
{
    return forwardOnly_ ? -1 : static_cast<int>(order_.size());
}

// Calculated first, so that AfterScroll handlers and the sources read the calculated cells of the
// new row.
void TDataSet::Scrolled()
{
    CalculateCurrent();
    CallEvent(AfterScroll);
    DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    CallEvent(BeforeScroll);
    // With at most one row delivered the cursor still stands on the first row, so the query need
    // not run again.
    if (forwardOnly_ && fetched_ > 1)
        OpenForward();
    pos_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
    Scrolled();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBidirectional();
    CheckBrowseMode();
    CallEvent(BeforeScroll);
    pos_ = static_cast<int>(order_.size()) - 1;
    eof_ = true;
    bof_ = order_.empty();
    Scrolled();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Returns the rows really moved, negative when going back. On index 8 of 10 rows, MoveBy(5) goes
// to 9, sets eof_ and returns 1.
int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    CallEvent(BeforeScroll);
    int moved = 0;
    if (forwardOnly_ && distance < 0)
        DatabaseError(kForwardOnly);
    if (forwardOnly_ && distance > 0 && !eof_) {
        bof_ = false;
        for (; distance > 0; --distance, ++moved) {
            if (!FetchForward()) {
                eof_ = true;
                break;
            }
        }
    } else if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        // An end flag is set by a step that fails, not by reaching the end row: arriving on the
        // last row leaves eof_ false, and the next Next sets it while pos_ stays. Loops that run
        // until the end rely on this to handle the last row.
        bof_ = eof_ = false;
        const int count = static_cast<int>(order_.size());
        while (distance > 0) {
            if (pos_ + 1 >= count) {
                eof_ = true;
                break;
            }
            ++pos_;
            ++moved;
            --distance;
        }
        while (distance < 0) {
            if (pos_ <= 0) {
                bof_ = true;
                break;
            }
            --pos_;
            --moved;
            ++distance;
        }
    }
    // Runs even when nothing moved, so the scroll events also follow a distance of zero or a step
    // refused at an end.
    Scrolled();
    return moved;
}

// Places the cursor without events after order_ has changed; callers announce the change
// themselves.
void TDataSet::Position(int pos)
{
    pos_ = order_.empty() ? -1 : std::clamp(pos, 0, static_cast<int>(order_.size()) - 1);
    bof_ = eof_ = order_.empty();
}

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || pos_ < 0)
        return {};
    // Keeps the row number, not the place in order_, so a bookmark survives a new sort or filter;
    // the epoch ends it when the rows are read again.
    return {order_[static_cast<std::size_t>(pos_)], epoch_};
}

// A row hidden by the current filter is not valid even though it still exists, because the cursor
// has no place to stand on.
bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    return Active() && bookmark.Epoch == epoch_ && bookmark.Row < live_.size() && live_[bookmark.Row] != 0 &&
           std::find(order_.begin(), order_.end(), bookmark.Row) != order_.end();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive();
    CheckBidirectional();
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        DatabaseError("Segnalibro non valido");
    CallEvent(BeforeScroll);
    pos_ = static_cast<int>(std::find(order_.begin(), order_.end(), bookmark.Row) - order_.begin());
    bof_ = eof_ = false;
    Scrolled();
}

bool TDataSet::RowMatches(std::uint32_t row, const std::vector<TField*>& fields, const std::vector<db::Value>& values,
                          TLocateOptions options) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const db::Value& have = RowValue(row, *fields[i]);
        const db::Value& want = values[i];
        // Null matches null and nothing else, in every mode.
        if (want.IsNull() || have.IsNull()) {
            if (want.IsNull() != have.IsNull())
                return false;
            continue;
        }
        const bool noCase = (options & loCaseInsensitive) != 0;
        // A partial key compares beginnings, so "Ros" finds "Rossi". It applies when both sides
        // are text; other values are compared whole.
        if ((options & loPartialKey) != 0 && have.Is<std::string>() && want.Is<std::string>()) {
            const std::string& h = have.Get<std::string>();
            const std::string& w = want.Get<std::string>();
            if (h.size() < w.size())
                return false;
            const bool same = noCase ? CompareTextNoCase(std::string_view(h).substr(0, w.size()), w) == 0
                                     : h.compare(0, w.size(), w) == 0;
            if (!same)
                return false;
            continue;
        }
        if (CompareValues(have, want, noCase) != 0)
            return false;
    }
    return true;
}

// Searches from the first row in display order. The scroll events and the cursor move happen only
// on a match, so a failed search leaves the cursor alone, though a pending edit has been settled
// by then.
bool TDataSet::Locate(const std::string& keyFields, const std::vector<db::Value>& values, TLocateOptions options)
{
    CheckActive();
    CheckBidirectional();
    CheckBrowseMode();
    const std::vector<TField*> fields = FieldList(keyFields);
    if (fields.size() != values.size())
        DatabaseError("Locate: il numero dei valori non corrisponde a quello dei campi");
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!RowMatches(order_[i], fields, values, options))
            continue;
        CallEvent(BeforeScroll);
        pos_ = static_cast<int>(i);
        bof_ = eof_ = false;
        Scrolled();
        return true;
    }
    return false;
}

// Does not move the cursor, raise events or settle an edit, which is why another set's calculation
// can call it at any moment. It sees the rows that pass the filter, ignores case, and answers null
// both for no match and for a null result.
db::Value TDataSet::Lookup(const std::string& keyFields, const std::vector<db::Value>& values,
                           const std::string& resultField)
{
    CheckActive();
    CheckBidirectional();
    const std::vector<TField*> fields = FieldList(keyFields);
    const TField* result = FieldByName(resultField);
    if (fields.size() != values.size())
        DatabaseError("Lookup: il numero dei valori non corrisponde a quello dei campi");
    for (std::uint32_t row : order_)
        if (RowMatches(row, fields, values, loCaseInsensitive))
            return RowValue(row, *result);
    return {};
}

// ---- editing

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(Name.empty() ? "Operazione non ammessa su un data set chiuso"
                                   : Name + ": operazione non ammessa su un data set chiuso");
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify() || forwardOnly_)
        DatabaseError("Impossibile modificare un data set di sola lettura");
}

void TDataSet::UpdateRecord()
{
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        // What the controls still hold (a cell being typed, an edit box) is written first, as a post does.
        DataEvent(TDataEvent::deUpdateRecord);
        // Tested after the event, because what the controls write sets modified_. An untouched
        // record is cancelled, so passing over a new blank row inserts nothing. A failed post
        // raises and so stops the caller's move.
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::SetState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    DataEvent(TDataEvent::deUpdateState);
}

// Repeats the operation as long as the hook asks for a retry. Without a hook the action stays
// daFail, and the bare throw passes on the original error with its own type. Errors other than
// EDatabaseError do not reach the hook.
template <class Operation> void TDataSet::WithErrorHook(const TDataSetErrorEvent& hook, Operation&& operation)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError& error) {
            TDataAction action = TDataAction::daFail;
            if (hook)
                hook(this, error, action);
            if (action == TDataAction::daRetry)
                continue;
            if (action == TDataAction::daAbort)
                Abort();
            throw;
        }
    }
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    // With no row to edit, editing starts a new record instead.
    if (order_.empty()) {
        Insert();
        return;
    }
    CheckCanModify();
    CallEvent(BeforeEdit);
    WithErrorHook(OnEditError, [] {});
    // The record must be taken before the state changes: in dsEdit ActiveRecord answers the buffer
    // itself, which is what is being filled.
    const RecordRef record = ActiveRecord();
    LoadRecord(record, buffer_);
    if (calcCount_ > 0)
        buffer_.insert(buffer_.end(), record.Calc, record.Calc + calcCount_);
    assigned_.assign(rows_->Columns.size(), false);
    modified_ = false;
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
    CallEvent(AfterEdit);
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}

void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    CallEvent(BeforeInsert);
    CallEvent(BeforeScroll);
    prevPos_ = pos_;
    // A new record goes before the current row, or at the end when appending or when there is no
    // row. pos_ itself does not move until the post.
    insertPos_ = append || pos_ < 0 ? static_cast<int>(order_.size()) : pos_;
    buffer_.assign(rows_->Columns.size() + static_cast<std::size_t>(calcCount_), db::Value());
    assigned_.assign(rows_->Columns.size(), false);
    // The state comes before DoOnNewRecord, because a handler that fills in default values goes
    // through SetFieldValue, which demands it.
    SetState(TDataSetState::dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        buffer_.clear();
        SetState(TDataSetState::dsBrowse);
        throw;
    }
    // Reset after the handlers, so default values alone do not make the record modified and
    // leaving it untouched still cancels it. assigned_ is not reset, so the defaults are written
    // if it is posted.
    modified_ = false;
    bof_ = false;
    eof_ = append;
    CalculateCurrent();
    RowChanged(insertPos_ + 1);
    CallEvent(AfterInsert);
    CallEvent(AfterScroll);
}

void TDataSet::DoOnNewRecord()
{
    CallEvent(OnNewRecord);
}

// What a post or a delete may alter in memory, kept so that it can be put back when the database
// work is undone. Row is -1 when no stored row was current.
struct TDataSet::Saved {
    TDataSetState State = TDataSetState::dsBrowse;
    std::uint64_t Epoch = 0;
    std::vector<db::Value> Buffer;
    std::vector<bool> Assigned;
    bool Modified = false;
    int Pos = -1;
    int InsertPos = 0;
    int PrevPos = -1;
    bool Bof = true;
    bool Eof = true;
    std::size_t Rows = 0;
    std::size_t Live = 0;
    std::vector<std::uint32_t> Order;
    std::int64_t Row = -1;
    std::vector<RowStore::Cell> Cells;
};

// The cells of the current row are enough, since an update or a delete touches that row and an
// insert only adds one at the end.
TDataSet::Saved TDataSet::SaveForWork() const
{
    Saved saved;
    saved.State = state_;
    saved.Epoch = epoch_;
    saved.Buffer = buffer_;
    saved.Assigned = assigned_;
    saved.Modified = modified_;
    saved.Pos = pos_;
    saved.InsertPos = insertPos_;
    saved.PrevPos = prevPos_;
    saved.Bof = bof_;
    saved.Eof = eof_;
    saved.Rows = rows_->RowCount();
    saved.Live = live_.size();
    saved.Order = order_;
    if (state_ != TDataSetState::dsInsert && pos_ >= 0 && !forwardOnly_) {
        // The cells keep pointing into the store's memory, which lives until the rows are read again.
        saved.Row = order_[static_cast<std::size_t>(pos_)];
        const RowStore::Cell* cells = &rows_->At(static_cast<std::size_t>(saved.Row), 0);
        saved.Cells.assign(cells, cells + rows_->Columns.size());
    }
    return saved;
}

void TDataSet::RestoreAfterWork(const Saved& saved)
{
    // A failure before the row was written leaves the record as the events left it.
    if (!Active() || !written_)
        return;
    // The write was already noted, so values worked out between it and the undoing may have been
    // kept under that generation; a new one makes them stale.
    NoteDataChanged();
    // The state and buffer must be cleared before Refresh, whose CheckBrowseMode would otherwise
    // post the failed record a second time.
    if (epoch_ != saved.Epoch) {
        // The rows were read again inside the work: read them once more as the database now holds them.
        state_ = TDataSetState::dsBrowse;
        buffer_.clear();
        Refresh();
    } else {
        // Takes off the row an insert added: with 10 rows before and 11 after, the three lists go
        // back to 10 together.
        rows_->Truncate(saved.Rows);
        live_.resize(saved.Live);
        calcCells_.Resize(saved.Live);
        if (saved.Row >= 0 && static_cast<std::size_t>(saved.Row) < saved.Live) {
            std::copy(saved.Cells.begin(), saved.Cells.end(), rows_->MutableRow(static_cast<std::size_t>(saved.Row)));
            // Brings back a row that the failed delete had marked as gone.
            live_[static_cast<std::size_t>(saved.Row)] = 1;
        }
        order_ = saved.Order;
        pos_ = saved.Pos;
        bof_ = saved.Bof;
        eof_ = saved.Eof;
    }
    if (saved.State == TDataSetState::dsEdit || saved.State == TDataSetState::dsInsert) {
        // The new reading found no row, so there is nothing left to edit and the set stays in
        // browse.
        if (saved.State == TDataSetState::dsEdit && epoch_ != saved.Epoch && pos_ < 0)
            return;
        // The typed values come back with their marks, so the user can correct the record and post
        // again.
        buffer_ = saved.Buffer;
        assigned_ = saved.Assigned;
        modified_ = saved.Modified;
        insertPos_ = saved.InsertPos;
        prevPos_ = saved.PrevPos;
        SetState(saved.State);
    } else {
        CalculateCurrent();
    }
    DataEvent(TDataEvent::deDataSetChange);
}

// When BeginWork gives a scope, the write and whatever its events write succeed or fail together,
// and memory follows. Without a scope the record is posted directly and nothing is restored.
void TDataSet::Post()
{
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    std::unique_ptr<TWorkScope> work = BeginWork();
    if (!work) {
        PostRecord();
        return;
    }
    const Saved saved = SaveForWork();
    // PostRecord sets it once the database has taken the row, which tells RestoreAfterWork whether
    // memory has anything to undo.
    written_ = false;
    try {
        PostRecord();
        work->Commit();
    } catch (...) {
        // The scope must end before the restoring, which may read the rows again and must not see
        // the abandoned write.
        work.reset();
        RestoreAfterWork(saved);
        throw;
    }
}

void TDataSet::PostRecord()
{
    // The order matters: the controls hand in their text, BeforePost may still complete the
    // record, and only then are the required fields checked.
    DataEvent(TDataEvent::deUpdateRecord);
    CallEvent(BeforePost);
    for (const auto& field : fields_)
        if (field->kind_ == TFieldKind::fkData && field->Required && !field->ReadOnly &&
            buffer_[static_cast<std::size_t>(field->slot_)].IsNull())
            throw ERequiredFieldError("Il campo '" + field->DisplayLabel() + "' deve avere un valore", field->name_);
    const std::size_t stride = rows_->Columns.size();
    const db::Value* values = nullptr;
    // The error hook may change the record before a retry, so each try takes the buffer afresh.
    // A hook that cancelled or closed before asking for a retry ends the post quietly.
    const auto takeBuffer = [&] {
        if (!Active() || buffer_.size() < stride)
            Abort();
        values = buffer_.data();
    };
    if (state_ == TDataSetState::dsInsert) {
        WithErrorHook(OnPostError, [&] {
            takeBuffer();
            const std::size_t before = rows_->RowCount();
            try {
                InternalInsertRow(values, assigned_, *rows_);
                // InternalInsertRow must add exactly one row to the store, as the database now
                // holds it. live_, calcCells_ and rows_ are matched by row number, so one row more
                // or less would shift them against each other.
                if (rows_->RowCount() != before + 1)
                    DatabaseError("Il record inserito non è stato letto");
            } catch (...) {
                // The rows held stay one for each row of the data set.
                rows_->Truncate(before);
                throw;
            }
        });
        // Set before the lines that follow, as any event among them may raise when the row is
        // already written.
        written_ = true;
        NoteTableChanged(WrittenTable());
        const auto row = static_cast<std::uint32_t>(live_.size());
        calcCells_.Append(buffer_.data() + stride);
        live_.push_back(1);
        // Events may have changed order_ since the insert began, so the place is brought back
        // within its bounds.
        insertPos_ = std::clamp(insertPos_, 0, static_cast<int>(order_.size()));
        order_.insert(order_.begin() + insertPos_, row);
        pos_ = insertPos_;
    } else {
        std::size_t row = 0;
        std::vector<bool> changed(stride, false);
        WithErrorHook(OnPostError, [&] {
            takeBuffer();
            // Taken again at each try, because the hook may have moved the cursor or changed the
            // order.
            row = order_[static_cast<std::size_t>(pos_)];
            for (std::size_t c = 0; c < stride; ++c)
                changed[c] = assigned_[c] && !(values[c] == rows_->Get(row, c));
            InternalUpdateRow(*rows_, row, values, changed);
        });
        written_ = true;
        NoteTableChanged(WrittenTable());
        // Unchanged cells keep what the database gave, so that a later update finds the row by them.
        for (std::size_t c = 0; c < stride; ++c)
            if (changed[c])
                rows_->SetValue(row, c, values[c]);
    }
    buffer_.clear();
    modified_ = false;
    bof_ = eof_ = false;
    // Neither the filter nor the sort is applied again: the posted row stays where it is until the
    // next rebuild.
    SetState(TDataSetState::dsBrowse);
    CalculateCurrent();
    RowChanged(pos_ + 1);
    CallEvent(AfterPost);
}

void TDataSet::RowChanged(int recNo)
{
    // The destructor sets the number back to 0 even if a source raises, so a later general change
    // is not taken for a change of this one row.
    struct Told {
        int& RecNo;
        ~Told() { RecNo = 0; }
    } told{changedRecNo_};
    changedRecNo_ = recNo;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Cancel()
{
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    CallEvent(BeforeCancel);
    const bool inserting = state_ == TDataSetState::dsInsert;
    buffer_.clear();
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    if (inserting) {
        // Goes back to the row that was current when the insert began; order_ never held the new
        // record.
        Position(prevPos_);
        bof_ = eof_ = false;
    }
    CalculateCurrent();
    DataEvent(TDataEvent::deDataSetChange);
    CallEvent(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not yet posted exists only in the buffer, so deleting it is a cancel and the
    // database is not asked.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (order_.empty())
        DatabaseError("Impossibile cancellare: il data set è vuoto");
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    CheckCanModify();
    std::unique_ptr<TWorkScope> work = BeginWork();
    if (!work) {
        DeleteRecord();
        return;
    }
    const Saved saved = SaveForWork();
    written_ = false;
    try {
        DeleteRecord();
        work->Commit();
    } catch (...) {
        work.reset();
        RestoreAfterWork(saved);
        throw;
    }
}

void TDataSet::DeleteRecord()
{
    CallEvent(BeforeDelete);
    CallEvent(BeforeScroll);
    const std::uint32_t row = order_[static_cast<std::size_t>(pos_)];
    // The hook may read the rows again before asking for a retry, and then the row number could
    // name another record. The epoch shows this and ends the delete.
    const std::uint64_t epoch = epoch_;
    WithErrorHook(OnDeleteError, [&] {
        if (!Active() || epoch != epoch_ || state_ != TDataSetState::dsBrowse)
            Abort();
        InternalDeleteRow(*rows_, row);
    });
    written_ = true;
    NoteTableChanged(WrittenTable());
    live_[row] = 0;
    const auto found = std::find(order_.begin(), order_.end(), row);
    const int at = static_cast<int>(found - order_.begin());
    if (found != order_.end())
        order_.erase(found);
    // The following row moves into the freed place and becomes current; after the last one is
    // deleted, index 4 of 5 rows becomes index 3.
    Position(at);
    if (!order_.empty())
        bof_ = eof_ = false;
    CalculateCurrent();
    DataEvent(TDataEvent::deDataSetChange);
    CallEvent(AfterDelete);
    CallEvent(AfterScroll);
}

// Notes how many rows are held and which is current, so that ReplaceHeldValue can later tell the
// rows added since. A closed set gives a default mark.
THeldMark TDataSet::HeldMark() const
{
    THeldMark mark;
    if (!Active())
        return mark;
    mark.Epoch = epoch_;
    mark.Rows = rows_->RowCount();
    if (state_ != TDataSetState::dsInsert && pos_ >= 0 && pos_ < static_cast<int>(order_.size()))
        mark.Row = order_[static_cast<std::size_t>(pos_)];
    return mark;
}

// Changes a value in the rows held in memory and writes nothing to the database. It looks just at
// rows that may have taken the value since the mark.
void TDataSet::ReplaceHeldValue(const std::string& fieldName, const db::Value& from, const db::Value& to,
                                const THeldMark& since)
{
    const TField* field = FindField(fieldName);
    if (!Active() || field == nullptr || field->kind_ != TFieldKind::fkData)
        return;
    const auto slot = static_cast<std::size_t>(field->slot_);
    const std::size_t held = std::min(rows_->RowCount(), live_.size());
    int replaced = 0;
    std::size_t last = 0;
    const auto replace = [&](std::size_t row) {
        if (row < held && live_[row] != 0 && rows_->Get(row, slot) == from) {
            rows_->SetValue(row, slot, to);
            // Its calculated cells read the old value: worked out again when next shown.
            if (row < calcKept_.size())
                calcKept_[row] = 0;
            if (row < passMarks_.size())
                passMarks_[row] = 0;
            ++replaced;
            last = row;
        }
    };
    // After a new reading the row numbers of the mark mean nothing, so every held row is examined.
    if (since.Epoch != epoch_) {
        for (std::size_t row = 0; row < held; ++row)
            replace(row);
    } else {
        // Otherwise the candidates are the rows added since, the row current at the mark and the
        // row current now. The bounds keep an added row from being visited twice.
        for (std::size_t row = since.Rows; row < held; ++row)
            replace(row);
        if (since.Row >= 0 && static_cast<std::size_t>(since.Row) < since.Rows)
            replace(static_cast<std::size_t>(since.Row));
        if (pos_ >= 0 && pos_ < static_cast<int>(order_.size()) && order_[static_cast<std::size_t>(pos_)] < since.Rows)
            replace(order_[static_cast<std::size_t>(pos_)]);
    }
    if (replaced == 0)
        return;
    CalculateCurrent();
    const bool current = pos_ >= 0 && pos_ < static_cast<int>(order_.size()) &&
                         order_[static_cast<std::size_t>(pos_)] == last;
    // One replaced row that is also the current one is announced by its number; anything else is
    // announced as 0, a change of the whole set.
    RowChanged(replaced == 1 && current ? pos_ + 1 : 0);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    // A refresh may bring in changes made elsewhere, which nobody here has noted, so cells kept
    // from older data are made stale.
    NoteDataChanged();
    CallEvent(BeforeRefresh);
    if (forwardOnly_) {
        OpenForward();
        CalculateCurrent();
        DataEvent(TDataEvent::deDataSetChange);
        CallEvent(AfterRefresh);
        return;
    }
    std::vector<int> slots = KeySlots();
    // Without key columns the whole row serves as the key.
    if (slots.empty())
        for (int c = 0; c < Stride(); ++c)
            slots.push_back(c);
    // The values are copied now because Fetch replaces the store they come from.
    std::vector<db::Value> key;
    if (pos_ >= 0)
        for (int slot : slots)
            key.push_back(rows_->Get(order_[static_cast<std::size_t>(pos_)], static_cast<std::size_t>(slot)));
    const int oldPos = pos_;
    Fetch();
    ++epoch_;
    Rebuild();
    // The fallback when the current row is gone: from index 7 with 6 rows left, the cursor goes to
    // index 5. A row with the same key replaces this below.
    Position(oldPos);
    if (!key.empty()) {
        for (std::size_t i = 0; i < order_.size(); ++i) {
            bool same = true;
            for (std::size_t k = 0; k < slots.size() && same; ++k)
                same = CompareValues(rows_->Get(order_[i], static_cast<std::size_t>(slots[k])), key[k], false) == 0;
            if (same) {
                pos_ = static_cast<int>(i);
                break;
            }
        }
    }
    if (!order_.empty())
        bof_ = eof_ = false;
    CalculateCurrent();
    DataEvent(TDataEvent::deDataSetChange);
    CallEvent(AfterRefresh);
}

// Reads again like Refresh but goes to the first row without looking for the old one, and notes no
// data change. A closed set is left closed.
void TDataSet::Requery()
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (forwardOnly_) {
        OpenForward();
    } else {
        Fetch();
        Rebuild();
    }
    ++epoch_;
    pos_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
    CalculateCurrent();
    DataEvent(TDataEvent::deDataSetChange);
    if (!order_.empty())
        CallEvent(AfterScroll);
}

// ---- display records

TDisplayRecord::TDisplayRecord(TDataSet& dataSet, int recNo)
    : dataSet_(dataSet), saved_(dataSet.display_), epoch_(dataSet.epoch_)
{
    // While this object lives, field reads answer for record recNo without moving the cursor or
    // raising scroll events. The previous display is kept in saved_, so such objects must end in
    // the reverse order of their making.
    dataSet.CheckActive();
    const bool editing = dataSet.state_ == TDataSetState::dsEdit || dataSet.state_ == TDataSetState::dsInsert;
    // The record being edited is shown from its buffer, with what has been typed so far, and not
    // from the stored row. The current row of a forward-only set is the only one it holds.
    if (recNo == 0 || (recNo == dataSet.RecNo() && (editing || dataSet.forwardOnly_))) {
        dataSet.display_ = TDataSet::kDisplayActive;
        return;
    }
    dataSet.CheckBidirectional();
    if (recNo < 0 || recNo > dataSet.RecordCount())
        DatabaseError("Numero di record fuori dai limiti: " + std::to_string(recNo));
    const int position = recNo - 1;
    dataSet.display_ = position;
    try {
        const std::uint32_t row = dataSet.order_[static_cast<std::size_t>(position)];
        if (!dataSet.CalculatedKept(row)) {
            const TDataSet::RecordRef record = dataSet.RowRef(row);
            dataSet.CalculateFields(record);
            dataSet.KeepCalculated(record);
        }
    } catch (...) {
        // A constructor that raises gets no destructor call, so the display is put back by hand.
        dataSet.display_ = saved_;
        throw;
    }
}

TDisplayRecord::~TDisplayRecord()
{
    // If the rows were read again meanwhile, the saved position belongs to the old ones and is
    // dropped.
    dataSet_.display_ = dataSet_.epoch_ == epoch_ ? saved_ : TDataSet::kNoDisplay;
}

// Lets several reads of the same rows share one calculation per row. A null data set is accepted,
// and a pass inside another joins the outer one and keeps its marks.
TDisplayPass::TDisplayPass(TDataSet* dataSet) : dataSet_(dataSet)
{
    if (dataSet_ == nullptr || dataSet_->passDepth_++ > 0)
        return;
    // A new serial makes all older marks stale without clearing them. When the counter wraps to 0
    // they must be cleared, since 0 stands for unmarked and old serials will come round again.
    if (++dataSet_->passSerial_ == 0) {
        dataSet_->passMarks_.assign(dataSet_->passMarks_.size(), 0);
        dataSet_->passSerial_ = 1;
    }
    dataSet_->passGeneration_ = DataGeneration();
    dataSet_->passEpoch_ = dataSet_->epoch_;
}

TDisplayPass::~TDisplayPass()
{
    if (dataSet_ != nullptr)
        --dataSet_->passDepth_;
}

// ---- order and filter while open

void TDataSet::SetIndexFieldNames(const std::string& names)
{
    if (names == indexFieldNames_)
        return;
    if (!Active()) {
        indexFieldNames_ = names;
        return;
    }
    CheckBidirectional();
    CheckBrowseMode();
    // The row number finds the same record after the sort. UINT32_MAX stands for no current row;
    // it is not found, and the cursor goes to the first place.
    const std::uint32_t current = pos_ >= 0 ? order_[static_cast<std::size_t>(pos_)] : UINT32_MAX;
    const std::string previous = indexFieldNames_;
    indexFieldNames_ = names;
    try {
        Rebuild();
    } catch (...) {
        // A sort field that does not exist raises in Rebuild after order_ was already remade, so
        // the old names are put back and the order built once more.
        indexFieldNames_ = previous;
        Rebuild();
        throw;
    }
    const auto found = std::find(order_.begin(), order_.end(), current);
    Position(found == order_.end() ? 0 : static_cast<int>(found - order_.begin()));
    if (!order_.empty())
        bof_ = eof_ = false;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::SetFilter(const std::string& filter)
{
    // The text is parsed before any member changes, so a filter that cannot be read raises with
    // the old one still in force. Blanks alone mean no filter.
    std::unique_ptr<FilterExpression> expression;
    if (filter.find_first_not_of(' ') != std::string::npos)
        expression = std::make_unique<FilterExpression>(filter);
    std::string previous = filter_;
    std::unique_ptr<FilterExpression> previousExpression = std::move(filterExpression_);
    filter_ = filter;
    filterExpression_ = std::move(expression);
    // With filtering off the new filter is only stored; SetFiltered applies it later.
    if (!Active() || !filtered_)
        return;
    try {
        Reapply();
    } catch (const EDatabaseError&) {
        // A filter on a field the data set lacks leaves the previous one in force.
        filter_ = std::move(previous);
        filterExpression_ = std::move(previousExpression);
        Reapply();
        throw;
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    filtered_ = filtered;
    if (Active())
        Reapply();
}

// Ends on the first row rather than seeking the old one, which the new filter may have hidden. A
// pending edit is settled before the rows are judged.
void TDataSet::Reapply()
{
    CheckBrowseMode();
    if (forwardOnly_) {
        OpenForward();
        Scrolled();
        return;
    }
    Rebuild();
    First();
}

// ---- notifications

void TDataSet::DisableControls()
{
    // Calls may nest: each one needs its own EnableControls, and the last of them lets the events
    // through again.
    ++disabled_;
}

void TDataSet::EnableControls()
{
    if (disabled_ == 0)
        return;
    if (--disabled_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        // Everything held back becomes one change. heldRecNo_ returns to -1 for the next time, and
        // a value of -1, when no data set change was among the events, is sent as 0.
        RowChanged(std::max(std::exchange(heldRecNo_, -1), 0));
    }
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    if (disabled_ > 0) {
        changedWhileDisabled_ = true;
        // The changes held tell of one row when each of them did.
        if (event == TDataEvent::deDataSetChange)
            heldRecNo_ = heldRecNo_ < 0 || heldRecNo_ == changedRecNo_ ? changedRecNo_ : 0;
        return;
    }
    if (sources_.empty())
        return;
    // A source may attach or detach others while it is told, which would upset a loop over
    // sources_ itself. Each one is looked up again before its call, as one that has left may no
    // longer exist.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->Notify(event, field);
}

}  // namespace db
