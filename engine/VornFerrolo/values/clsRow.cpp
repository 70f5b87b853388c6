#include "engine/VornFerrolo/values/clsRow.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/clsFieldCollection.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/RowWatch.h"
#include "engine/VornFerrolo/values/clsTField.h"
#include "engine/VornFerrolo/values/clsTFormulaField.h"

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsVariant.h"

#include <algorithm>
#include <type_traits>

namespace ferrolo {

namespace {

thread_local RowWatcher* rowWatcher = nullptr;

constexpr int MarkerRow = 'T';
constexpr int MarkerDeleted = 'E';
constexpr int MarkerRowWithoutId = 'U';
constexpr int MarkerHeight = 0xB0;
constexpr int MarkerEnd = 0xAA;

// One varint of at most 32 bits from the bytes; false when they end inside it.
bool TakeVarint(const char* bytes, int length, int& at, std::uint32_t& value)
{
    value = 0;
    for (int shift = 0; at < length && shift <= 28; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= std::uint32_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

int LeadingInteger(const clsString& text)
{
    int value = 0;
    text.GetInt(value);
    return value;
}

// The column's value read through the getter; the type's empty value when the row has no such column.
template <class Value>
Value ReadColumn(const clsRow& row, int column, Value (clsField::*get)(int) const, int element)
{
    const clsField* value = row.GetField(column);
    return value ? (value->*get)(element) : Value{};
}

// Marks the row changed, then sets the column's value through the setter; false when the row has no such column.
template <class Value>
bool WriteColumn(clsRow& row, int column, void (clsField::*set)(Value, int), std::type_identity_t<Value> value,
                 int element)
{
    row.SetChanged();
    clsField* field = row.GetField(column);
    if (field)
        (field->*set)(value, element);
    return field != nullptr;
}

} // namespace

std::unique_ptr<clsField> MakeField(char type)
{
    switch (type) {
    case 'B': return std::make_unique<clsTField<bool>>();
    case 'C': return std::make_unique<clsTField<clsCurrency>>();
    case 'D': return std::make_unique<clsTField<clsDateTime>>();
    case 'F': return std::make_unique<clsTField<double>>();
    case 'H': return std::make_unique<clsTField<char>>();
    case 'I': return std::make_unique<clsTField<short>>();
    case 'L': return std::make_unique<clsTField<int>>();
    case 'S': return std::make_unique<clsTField<float>>();
    case 'U': return std::make_unique<clsTField<std::uint64_t>>();
    case 'b': return std::make_unique<clsFieldCollection<bool>>();
    case 'c': return std::make_unique<clsFieldCollection<clsCurrency>>();
    case 'd': return std::make_unique<clsFieldCollection<clsDateTime>>();
    case 'f': return std::make_unique<clsFieldCollection<double>>();
    case 'h': return std::make_unique<clsFieldCollection<char>>();
    case 'i': return std::make_unique<clsFieldCollection<short>>();
    case 'l': return std::make_unique<clsFieldCollection<int>>();
    case 's': return std::make_unique<clsFieldCollection<float>>();
    case 't': return std::make_unique<clsFieldCollection<clsString>>();
    case 'u': return std::make_unique<clsFieldCollection<std::uint64_t>>();
    default: return std::make_unique<clsTField<clsString>>();
    }
}


int CompareTyped(const clsField* a, char typeA, const clsField* b, char typeB)
{
    if (typeA != typeB)
        return typeA < typeB ? -1 : 1;
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    return a->CompareSameType(b);
}

// Row

clsRow::clsRow(clsRowSet* rowSet) : rowSet_(rowSet)
{
    idObj_ = rowSet ? rowSet->NewObjectId() : -1;
}

clsRow::~clsRow() = default;

bool clsRow::IsChanged() const { return (flags_ & FlagChanged) != 0; }
void clsRow::SetChanged() { flags_ |= FlagChanged; }
void clsRow::ClearChanged() { flags_ &= ~FlagChanged; }
bool clsRow::IsDeleted() const { return (flags_ & FlagDeleted) != 0; }
// What its row set keeps about its rows holds no more.
void clsRow::SetDeleted()
{
    flags_ |= FlagDeleted | FlagChanged;
    if (clsRowSet* rows = GetDataRowSet())
        rows->NoteRowsChanged();
}

void clsRow::Undelete()
{
    flags_ = (flags_ & ~FlagDeleted) | FlagChanged;
    if (clsRowSet* rows = GetDataRowSet())
        rows->NoteRowsChanged();
}

bool clsRow::IsHidden() const { return (flags_ & FlagHidden) != 0; }
void clsRow::SetHidden() { flags_ |= FlagHidden | FlagChanged; }
void clsRow::ClearHidden() { flags_ = (flags_ & ~FlagHidden) | FlagChanged; }
int clsRow::GetHeight() const { return height_; }
void clsRow::SetHeight(int height) { height_ = height; }
clsRowSet* clsRow::GetRowSet() const { return rowSet_; }

bool clsRow::TestCondition(int left, int right, int flags, const FieldList& constants) const
{
    if (flags & ConditionAlways)
        return true;
    auto operand = [this, &constants](int k) -> const clsField* {
        if (k >= 0)
            return GetField(k);
        const auto index = static_cast<std::size_t>(-(k + 1));
        return index < constants.size() ? constants[index].get() : nullptr;
    };
    const clsField* a = operand(left);
    const clsField* b = operand(right);
    if (!a || !b)
        return false;
    bool holds = false;
    if ((flags & ConditionText) == 0) {
        const int c = a->CompareSameType(b);
        holds = ((flags & ConditionLess) && c < 0) || ((flags & ConditionEqual) && c == 0)
                || ((flags & ConditionGreater) && c > 0);
    } else {
        clsString textA = a->GetText(0);
        clsString textB = b->GetText(0);
        if (flags & ConditionSwap)
            std::swap(textA, textB);
        constexpr int trailing = 256;
        if (flags & ConditionLess)
            holds = textA.Match(textB, 32 | trailing, false) != 0;
        else if (flags & ConditionGreater)
            holds = textA.Match(textB, 64 | trailing, false) != 0;
        else if (flags & ConditionPattern)
            holds = textB.Match(textA, 128 | trailing, false) != 0;
        else
            holds = textA.Match(textB, 16 | trailing, false) != 0;
    }
    return (flags & ConditionNegate) ? !holds : holds;
}

int clsRow::CompareWithRow(int column, const clsRow* other, int otherColumn) const
{
    if (!GetRowSet())
        return -1;
    const clsField* mine = GetField(column);
    const clsField* theirs = other ? other->GetField(otherColumn) : nullptr;
    if (!mine)
        return theirs ? -1 : 0;
    return mine->CompareSameType(theirs);
}

int clsRow::CompareWithField(int column, const clsField* value) const
{
    const clsField* mine = GetField(column);
    return mine ? mine->CompareSameType(value) : -1;
}

bool clsRow::EqualsTexts(const vornbase::clsCStrings& texts) const
{
    for (int i = 0; i < texts.Count(); ++i) {
        const clsString* item = texts.GetItem(i);
        if (!item)
            continue;
        const clsField* value = GetField(i);
        if (!value)
            return false;
        const clsString text = value->GetText(0);
        if (text.Length() != item->Length() || text.Compare(*item, false) != 0)
            return false;
    }
    return true;
}

std::unique_ptr<vornbase::clsVariant> clsRow::GetVariantValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::ToVariant, element);
}

clsString clsRow::GetTextValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetText, element);
}

int clsRow::GetIntValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetInt, element);
}

char clsRow::GetCharValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetChar, element);
}

bool clsRow::GetBoolValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetBool, element);
}

std::uint64_t clsRow::GetUInt64Value(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetUInt64, element);
}

double clsRow::GetDoubleValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetDouble, element);
}

clsCurrency clsRow::GetCurrencyValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetCurrency, element);
}

clsDateTime clsRow::GetDateTimeValue(int column, int element) const
{
    return ReadColumn(*this, column, &clsField::GetDateTime, element);
}

int clsRow::GetElementCount(int column) const
{
    const clsField* value = GetField(column);
    return value ? value->GetCount() : -1;
}

// Data row

clsRowData::clsRowData(clsRowSet* rowSet, bool createValues) : clsRow(rowSet)
{
    if (createValues && rowSet)
        CreateFields(rowSet->TableInfo());
    SetChanged();
}

clsRowData::~clsRowData()
{
    if (rowWatcher != nullptr)
        rowWatcher->Gone(*this);
    values_.clear();
}

clsRowWatch::clsRowWatch(RowWatcher* watcher) noexcept : previous_(rowWatcher)
{
    rowWatcher = watcher;
}

clsRowWatch::~clsRowWatch()
{
    rowWatcher = previous_;
}

void clsRowData::NoteChange() const
{
    if (rowWatcher != nullptr)
        rowWatcher->Changing(const_cast<clsRowData&>(*this));
    if (rowSet_)
        rowSet_->NoteRowsChanged();
}

void clsRowData::SetDeleted()
{
    NoteChange();
    clsRow::SetDeleted();
}

void clsRowData::Undelete()
{
    NoteChange();
    clsRow::Undelete();
}

clsField* clsRowData::NewField(char type, const clsString& formula)
{
    NoteChange();
    SetChanged();
    if (type == '=')
        values_.push_back(std::make_unique<clsTFormulaField>(this, formula));
    else
        values_.push_back(MakeField(type));
    return values_.back().get();
}

bool clsRowData::SetObjectId(int id)
{
    const bool raised = rowSet_ && rowSet_->ReserveObjectId(id);
    idObj_ = id;
    return raised;
}

void clsRowData::JoinRowSet(clsRowSet& rowSet)
{
    rowSet_ = &rowSet;
    idObj_ = rowSet.NewObjectId();
}

clsField* clsRowData::GetField(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= values_.size())
        return nullptr;
    return values_[static_cast<std::size_t>(column)].get();
}

void PrefetchRowsAhead(const std::vector<std::unique_ptr<clsRow>>& rows, std::size_t index)
{
    // A row is reached through its reference, its data row, the value list and the values, each a load that
    // waits for the one before. Each call asks for one level further of a row nearer ahead, whose level before
    // an earlier call asked for, so that a walk in row order finds its rows loaded.
    auto ahead = [&](std::size_t distance) -> clsRow* {
        return index + distance < rows.size() ? rows[index + distance].get() : nullptr;
    };
    if (const clsRow* row = ahead(16))
        __builtin_prefetch(row);
    for (const auto& [distance, step] : {std::pair<std::size_t, int>{13, 0}, {10, 1}, {6, 2}, {3, 3}}) {
        if (clsRow* row = ahead(distance)) {
            if (const clsRowData* data = row->GetDataRow())
                data->Prefetch(step);
        }
    }
}

void clsRowData::Prefetch(int step) const
{
    if (step == 0) {
        __builtin_prefetch(&values_);
    } else if (step == 1) {
        __builtin_prefetch(values_.data());
    } else if (step == 2) {
        for (const auto& value : values_)
            __builtin_prefetch(value.get());
    } else {
        for (const auto& value : values_) {
            if (value)
                value->Prefetch();
        }
    }
}

clsField* clsRowData::FieldAt(int) const
{
    vornbase::ThrowRuntimeError("clsRowData: Error in GetField");
}

void clsRowData::Clear()
{
    NoteChange();
    SetChanged();
    values_.clear();
}

bool clsRowData::CopyFrom(const clsRow* source, int firstColumn, bool copyId)
{
    NoteChange();
    if (!source)
        return false;
    SetChanged();
    if (source->IsDeleted()) {
        SetDeleted();
    } else {
        for (int i = 0; i < source->GetFieldCount(); ++i) {
            const int column = firstColumn + i;
            if (!GetField(column))
                continue;
            if (const clsField* value = source->GetField(i))
                values_[static_cast<std::size_t>(column)] = value->Clone();
            else
                values_[static_cast<std::size_t>(column)]->SetFromText(clsString(), 0);
        }
    }
    // The id taken is reserved: a row made later here never takes it.
    if (copyId)
        SetObjectId(source->GetIdObj());
    return true;
}

int clsRowData::SetFieldByFormula(ArchiveServices* archive, clsRowSet*, const clsString&, char type,
                                  const clsString& formula, bool create, bool quote, int column)
{
    NoteChange();
    clsField* value = create ? NewField(type, clsString()) : GetField(column);
    if (!value)
        return -1;
    clsString text;
    if (quote) {
        text = value->GetText(0).Quote('"');
    } else if (!formula.IsEmpty()) {
        ParserServices* parser = archive ? archive->CurrentParser() : nullptr;
        if (parser)
            text = parser->SolveToString(formula, false, false);
    }
    SetChanged();
    value->SetFromText(text, 0);
    return column;
}

clsRowSet* clsRowData::GetDataRowSet() const { return rowSet_; }
clsRowData* clsRowData::GetDataRow() { return this; }

bool clsRowData::ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool withState)
{
    NoteChange();
    SetChanged();
    const int marker = file.ReadByte();
    if (marker == MarkerRow || marker == MarkerDeleted) {
        const auto id = static_cast<int>(file.ReadVarint());
        idObj_ = id;
        if (rowSet_)
            rowSet_->ReserveObjectId(id);
        if (marker == MarkerDeleted) {
            SetDeleted();
            return true;
        }
    } else if (marker != MarkerRowWithoutId) {
        return false;
    }
    if (withState) {
        const int state = file.ReadByte();
        if (state < 0)
            return false;
        if (state >= 2)
            SetDeleted();
    }
    for (const auto& value : values_) {
        if (value)
            value->ReadBinary(key, file);
    }
    int byte = file.ReadByte();
    height_ = 0;
    if (byte == MarkerHeight) {
        height_ = static_cast<int>(file.ReadVarint());
        byte = file.ReadByte();
    }
    return byte == MarkerEnd;
}

bool clsRowData::ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length)
{
    NoteChange();
    SetChanged();
    height_ = 0;
    int at = 0;
    for (const auto& value : values_) {
        if (!value)
            continue;
        const int used = value->ReadFromMemory(key, source + at, length - at);
        if (used == 0)
            return false;
        at += used;
    }
    return true;
}

bool clsRowData::SetFromTextLine(const clsString& line, bool trim, const clsString& lineBreak, bool useColumns,
                                 const std::vector<int>& columns, int autoIncColumn)
{
    NoteChange();
    SetChanged();
    height_ = 0;
    const int count = useColumns ? static_cast<int>(columns.size()) : static_cast<int>(values_.size());
    int position = 0;
    for (int i = 0; i < count; ++i) {
        clsString token = line.NextToken('\t', position, false, false, 0);
        const int column = useColumns ? columns[static_cast<std::size_t>(i)] : i;
        clsField* value = GetField(column);
        if (!value)
            continue;
        if (trim)
            token.Trim(' ');
        if (column == autoIncColumn && LeadingInteger(token) < 1)
            continue;
        value->SetFromFormattedText(token, lineBreak);
    }
    return true;
}

bool clsRowData::WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool changedForm) const
{
    const auto id = static_cast<std::uint32_t>(idObj_);
    if (IsDeleted())
        return !changedForm || (file.WriteByte(MarkerDeleted) && file.WriteVarint(id) > 0);
    bool written = file.WriteByte(MarkerRow) && file.WriteVarint(id) > 0;
    for (const auto& value : values_) {
        if (value)
            written = value->WriteBinary(key, file) && written;
    }
    if (height_ > 0)
        written = file.WriteByte(MarkerHeight) && file.WriteVarint(static_cast<std::uint32_t>(height_)) > 0
                  && written;
    return file.WriteByte(MarkerEnd) && written;
}

bool clsRowData::ToTextLine(clsString& text, bool trim, int mode, const clsString& lineBreak) const
{
    text.Clear();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        clsString piece = values_[i] ? values_[i]->GetFormattedText(lineBreak) : clsString();
        if (trim)
            piece.Trim(' ');
        if (mode == 0 || mode == 1) {
            if (i > 0)
                text.AppendChar(mode == 0 ? '\t' : ';');
            text.Append(piece);
        }
    }
    return true;
}

bool clsRowData::AppendToBuffer(clsString& buffer, const vornbase::ScrambleKey& key) const
{
    buffer.AppendChar(MarkerRow);
    buffer.AppendVarint(static_cast<std::uint32_t>(idObj_));
    for (const auto& value : values_) {
        if (!value)
            return false;
        value->AppendToBuffer(key, buffer);
    }
    if (height_ > 0) {
        buffer.AppendChar(MarkerHeight);
        buffer.AppendVarint(static_cast<std::uint32_t>(height_));
    }
    buffer.AppendChar(MarkerEnd);
    return true;
}

bool clsRowData::WriteToStore(ArchiveServices& store) const
{
    if (!rowSet_)
        return false;
    clsString data;
    data.AppendVarint(2);
    data.AppendVarint64(rowSet_->GetStoreKey());
    return AppendToBuffer(data, vornbase::ScrambleKey{}) && store.WriteStoreRecord(storeKey_, data);
}

bool clsRowData::ReadFromStore(ArchiveServices& store)
{
    NoteChange();
    clsString data;
    if (!rowSet_ || !store.ReadStoreRecord(storeKey_, data))
        return false;
    int position = 0;
    if (data.ReadVarint(position) != 2 || data.ReadVarint(position) != rowSet_->GetStoreKey())
        return false;
    // The rest is the buffer form: "T", the object id, the values, the height and the end byte.
    const char* bytes = data.Text();
    const int length = data.Length();
    std::uint32_t id = 0;
    if (position < 0 || position >= length || bytes[position++] != MarkerRow
        || !TakeVarint(bytes, length, position, id))
        return false;
    for (const auto& value : values_) {
        if (!value)
            return false;
        const int used = value->ReadFromMemory(vornbase::ScrambleKey{}, bytes + position, length - position);
        if (used == 0)
            return false;
        position += used;
    }
    height_ = 0;
    if (position < length && static_cast<unsigned char>(bytes[position]) == MarkerHeight) {
        std::uint32_t height = 0;
        ++position;
        if (!TakeVarint(bytes, length, position, height))
            return false;
        height_ = static_cast<int>(height);
    }
    SetChanged();
    return position < length && static_cast<unsigned char>(bytes[position]) == MarkerEnd;
}

bool clsRowData::SetTextValue(int column, const clsString& value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetFromText, value, element);
}

bool clsRowData::SetIntValue(int column, int value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetInt, value, element);
}

bool clsRowData::SetCharValue(int column, char value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetChar, value, element);
}

bool clsRowData::SetBoolValue(int column, bool value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetBool, value, element);
}

bool clsRowData::SetUInt64Value(int column, std::uint64_t value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetUInt64, value, element);
}

bool clsRowData::SetDoubleValue(int column, double value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetDouble, value, element);
}

bool clsRowData::SetCurrencyValue(int column, const clsCurrency& value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetCurrency, value, element);
}

bool clsRowData::SetDateTimeValue(int column, const clsDateTime& value, int element)
{
    NoteChange();
    return WriteColumn(*this, column, &clsField::SetDateTime, value, element);
}

int clsRowData::AppendField(std::unique_ptr<clsField> field)
{
    NoteChange();
    SetChanged();
    values_.push_back(std::move(field));
    return static_cast<int>(values_.size()) - 1;
}

bool clsRowData::RemoveField(int column)
{
    NoteChange();
    SetChanged();
    if (column < 0 || static_cast<std::size_t>(column) >= values_.size())
        return false;
    values_.erase(values_.begin() + column);
    while (!values_.empty() && !values_.back())
        values_.pop_back();
    return true;
}

void clsRowData::SetFromStrings(const vornbase::clsCStrings& texts, const std::vector<int>& skipped)
{
    NoteChange();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const int column = static_cast<int>(i);
        if (!values_[i] || std::find(skipped.begin(), skipped.end(), column) != skipped.end())
            continue;
        const clsString* text = texts.GetItem(column);
        values_[i]->SetFromText(text ? *text : clsString(), 0);
    }
}

int clsRowData::GetTexts(vornbase::clsCStrings& texts) const
{
    for (const auto& value : values_) {
        if (value)
            texts.Add(new clsString(value->GetText(0)));
    }
    return GetValueCount();
}

int clsRowData::GetValueCount() const { return GetFieldCount(); }
int clsRowData::GetFieldCount() const { return static_cast<int>(values_.size()); }

int clsRowData::GetColWidth(int column) const
{
    return rowSet_ ? rowSet_->TableInfo().GetColWidth(column) : 80;
}

int clsRowData::SetColWidth(int column, int width)
{
    return rowSet_ ? rowSet_->TableInfo().SetColWidth(column, width) : width;
}

const char* clsRowData::FieldOffset(const char* buffer, int column, int count) const
{
    if (column <= 0)
        return buffer + 2 * count;
    const auto* entry = reinterpret_cast<const unsigned char*>(buffer + 2 * (column - 1));
    const auto end = static_cast<std::int16_t>(entry[0] | (entry[1] << 8));
    return buffer + end;
}

bool clsRowData::LoadFromOffsets(const char* buffer, int length)
{
    NoteChange();
    const int count = static_cast<int>(values_.size());
    if (!buffer || length < 2 * count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!values_[static_cast<std::size_t>(i)])
            return false;
        const char* begin = FieldOffset(buffer, i, count);
        const char* end = FieldOffset(buffer, i + 1, count);
        // Offsets come with the buffer: each must lie inside it, after the table.
        if (begin < buffer + 2 * count || end > buffer + length || end < begin)
            return false;
        if (begin != end)
            values_[static_cast<std::size_t>(i)]->ReadFromMemory(vornbase::ScrambleKey{}, begin,
                                                                  static_cast<int>(end - begin));
    }
    return true;
}

int clsRowData::CreateFields(const clsTableInfo& definition)
{
    NoteChange();
    SetChanged();
    values_.clear();
    const clsString& types = definition.FieldTypes;
    values_.reserve(static_cast<std::size_t>(types.Length()));
    for (int i = 0; i < types.Length(); ++i) {
        const char type = types.Text()[i];
        NewField(type, type == '=' ? definition.Formulas.GetValue(definition.GetFieldName(i)) : clsString());
    }
    return static_cast<int>(values_.size());
}

bool clsRowData::TrimTexts()
{
    NoteChange();
    SetChanged();
    for (const auto& value : values_) {
        if (auto* text = dynamic_cast<clsTField<clsString>*>(value.get())) {
            clsString trimmed = text->GetText(0);
            trimmed.TrimRight(' ');
            text->SetFromText(trimmed, 0);
        }
    }
    return true;
}

bool clsRowData::ExchangeFields(int a, int b)
{
    NoteChange();
    SetChanged();
    const int count = static_cast<int>(values_.size());
    if (a < 0 || a >= count || b < 0 || b >= count)
        return false;
    std::swap(values_[static_cast<std::size_t>(a)], values_[static_cast<std::size_t>(b)]);
    return true;
}

bool clsRowData::MoveField(int from, int to)
{
    NoteChange();
    SetChanged();
    const int count = static_cast<int>(values_.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    auto first = values_.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    return true;
}

int clsRowData::GetSignature(int column) const
{
    const clsField* value = GetField(column);
    if (!value)
        return 0;
    clsString text = value->GetText(0);
    text.Trim(' ');
    return text.WordSignature();
}

// Reference row

clsRowReference::clsRowReference(clsRowSet* rowSet, clsRowData* target) : clsRow(nullptr), target_(target)
{
    if (!target)
        vornbase::ThrowRuntimeError("Error in clsRowReference");
    rowSet_ = rowSet;
    idObj_ = target->GetIdObj();
}

clsRowReference::~clsRowReference() = default;

int clsRowReference::Map(int column) const
{
    return rowSet_ ? rowSet_->MapColumn(column) : column;
}

clsField* clsRowReference::GetField(int column) const
{
    return target_ ? target_->clsRowData::GetField(Map(column)) : nullptr;
}

clsField* clsRowReference::FieldAt(int column) const
{
    return target_ ? target_->FieldAt(column) : nullptr;
}

void clsRowReference::Clear()
{
    target_ = nullptr;
}

bool clsRowReference::CopyFrom(const clsRow* source, int firstColumn, bool copyId)
{
    return target_ && target_->CopyFrom(source, firstColumn, copyId);
}

bool clsRowReference::IsChanged() const { return target_ && target_->IsChanged(); }
void clsRowReference::SetChanged() { if (target_) target_->SetChanged(); }
void clsRowReference::ClearChanged() { if (target_) target_->ClearChanged(); }
// Deleted in the query alone, or in its table.
bool clsRowReference::IsDeleted() const { return (flags_ & FlagDeleted) != 0 || (target_ && target_->IsDeleted()); }
void clsRowReference::SetDeleted() { if (target_) target_->SetDeleted(); }
void clsRowReference::Undelete() { if (target_) target_->Undelete(); }
bool clsRowReference::IsHidden() const { return target_ && target_->IsHidden(); }
void clsRowReference::SetHidden() { if (target_) target_->SetHidden(); }
void clsRowReference::ClearHidden() { if (target_) target_->ClearHidden(); }

int clsRowReference::SetFieldByFormula(ArchiveServices* archive, clsRowSet* rowSet, const clsString& fieldName,
                                       char type, const clsString& formula, bool create, bool quote, int column)
{
    return target_ ? target_->SetFieldByFormula(archive, rowSet, fieldName, type, formula, create, quote, column)
                   : -1;
}

clsRowSet* clsRowReference::GetDataRowSet() const { return target_ ? target_->GetRowSet() : nullptr; }
clsRowData* clsRowReference::GetDataRow() { return target_; }

bool clsRowReference::ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool withState)
{
    return target_ && target_->ReadBinary(key, file, withState);
}

bool clsRowReference::ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length)
{
    return target_ && target_->ReadFromMemory(key, source, length);
}

bool clsRowReference::SetFromTextLine(const clsString& line, bool trim, const clsString& lineBreak,
                                      bool useColumns, const std::vector<int>& columns, int autoIncColumn)
{
    return target_ && target_->SetFromTextLine(line, trim, lineBreak, useColumns, columns, autoIncColumn);
}

bool clsRowReference::WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file,
                                  bool changedForm) const
{
    return target_ && target_->WriteBinary(key, file, changedForm);
}

bool clsRowReference::ToTextLine(clsString& text, bool trim, int mode, const clsString& lineBreak) const
{
    return target_ && target_->ToTextLine(text, trim, mode, lineBreak);
}

bool clsRowReference::AppendToBuffer(clsString& buffer, const vornbase::ScrambleKey& key) const
{
    return target_ && target_->AppendToBuffer(buffer, key);
}

bool clsRowReference::WriteToStore(ArchiveServices& store) const
{
    return target_ && target_->WriteToStore(store);
}

bool clsRowReference::ReadFromStore(ArchiveServices& store)
{
    return target_ && target_->ReadFromStore(store);
}

bool clsRowReference::SetTextValue(int column, const clsString& value, int element)
{
    return target_ && target_->SetTextValue(Map(column), value, element);
}

bool clsRowReference::SetIntValue(int column, int value, int element)
{
    return target_ && target_->SetIntValue(Map(column), value, element);
}

bool clsRowReference::SetCharValue(int column, char value, int element)
{
    return target_ && target_->SetCharValue(Map(column), value, element);
}

bool clsRowReference::SetBoolValue(int column, bool value, int element)
{
    return target_ && target_->SetBoolValue(Map(column), value, element);
}

bool clsRowReference::SetUInt64Value(int column, std::uint64_t value, int element)
{
    return target_ && target_->SetUInt64Value(Map(column), value, element);
}

bool clsRowReference::SetDoubleValue(int column, double value, int element)
{
    return target_ && target_->SetDoubleValue(Map(column), value, element);
}

bool clsRowReference::SetCurrencyValue(int column, const clsCurrency& value, int element)
{
    return target_ && target_->SetCurrencyValue(Map(column), value, element);
}

bool clsRowReference::SetDateTimeValue(int column, const clsDateTime& value, int element)
{
    return target_ && target_->SetDateTimeValue(Map(column), value, element);
}

int clsRowReference::AppendField(std::unique_ptr<clsField> field)
{
    return target_ ? target_->AppendField(std::move(field)) : -1;
}

bool clsRowReference::RemoveField(int column)
{
    return target_ && target_->RemoveField(column);
}

void clsRowReference::SetFromStrings(const vornbase::clsCStrings& texts, const std::vector<int>& skipped)
{
    if (target_)
        target_->SetFromStrings(texts, skipped);
}

int clsRowReference::GetTexts(vornbase::clsCStrings& texts) const
{
    return target_ ? target_->GetTexts(texts) : 0;
}

int clsRowReference::GetValueCount() const { return target_ ? target_->GetValueCount() : 0; }

int clsRowReference::GetFieldCount() const
{
    const clsRowSet* data = GetDataRowSet();
    return data ? data->GetFieldCount() : 0;
}

int clsRowReference::GetColWidth(int column) const
{
    return target_ ? target_->GetColWidth(Map(column)) : 80;
}

int clsRowReference::SetColWidth(int column, int width)
{
    return target_ ? target_->SetColWidth(Map(column), width) : width;
}

int clsRowReference::GetHeight() const { return target_ ? target_->GetHeight() : 0; }
void clsRowReference::SetHeight(int height) { if (target_) target_->SetHeight(height); }

const char* clsRowReference::FieldOffset(const char* buffer, int column, int count) const
{
    return target_ ? target_->FieldOffset(buffer, column, count) : nullptr;
}

bool clsRowReference::LoadFromOffsets(const char* buffer, int length)
{
    return target_ && target_->LoadFromOffsets(buffer, length);
}

int clsRowReference::CreateFields(const clsTableInfo& definition)
{
    return target_ ? target_->CreateFields(definition) : 0;
}

bool clsRowReference::TrimTexts() { return target_ && target_->TrimTexts(); }
bool clsRowReference::ExchangeFields(int a, int b) { return target_ && target_->ExchangeFields(a, b); }
bool clsRowReference::MoveField(int from, int to) { return target_ && target_->MoveField(from, to); }
int clsRowReference::GetSignature(int column) const { return target_ ? target_->GetSignature(column) : 0; }

} // namespace ferrolo
