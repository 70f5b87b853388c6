/*
 * Writes one table of a row set as a record and reads it back: start marker, flags, definition,
 * rows, then a tail of optional parts announced by the flags. WriteTable goes through
 * WriteTableStart, the rows and WriteTableEnd; LoadTable calls ReadTable, which calls
 * ReadTableBody. The parts carry no names of their own, so both sides must keep the same order and
 * agree on the flags. ReadRowChanges stands apart: it merges single rows by id into the rows
 * already present.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornFerrolo/values/FieldEncoding.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsFile.h"

#include <algorithm>
#include <climits>
#include <vector>

// The table record of the archive file.
namespace ferrolo {

namespace {

// Flag bits of the record.
constexpr std::uint32_t HasOrderBy = 0x1;
constexpr std::uint32_t HasWidths = 0x2;
// RecordFlags never sets this bit; ReadTableBody passes it on to the ReadBinary of the rows.
constexpr std::uint32_t RowExtraByte = 0x4;
constexpr std::uint32_t HasAutoIncrement = 0x8;
// Also only read: the pairs are consumed and dropped, so that the parts after them are read from
// the right position.
constexpr std::uint32_t HasPairs = 0x10;
constexpr std::uint32_t HasPrimaryKey = 0x20;
constexpr std::uint32_t HasFilter = 0x40;
constexpr std::uint32_t HasExternalDB = 0x80;
constexpr std::uint32_t IsOriginalQuery = 0x100;
constexpr std::uint32_t HasLinkFields = 0x200;
constexpr std::uint32_t HasFastGet = 0x400;
constexpr std::uint32_t HasFormulas = 0x800;

constexpr int MaxWidth = 700;
constexpr int DefaultWidth = 80;
constexpr int ScrambledFromVersion = 27;

// Signed values are cast by the callers: -1 goes out as 4294967295 and becomes -1 again when the
// reader casts it back.
bool WriteInt(vornbase::clsFile& file, std::uint32_t value)
{
    return file.WriteVarint(value) > 0;
}

// Reads the text items of a record: scrambled from version 27 on; the formulas always.
class TextReader {
public:
    TextReader(vornbase::clsFile& file, const vornbase::ScrambleKey& key, int version)
        : file_(file), key_(key), scrambled_(version >= ScrambledFromVersion)
    {
    }

    bool Read(clsString& text, bool alwaysScrambled = false)
    {
        return file_.ReadScrambledString(scrambled_ || alwaysScrambled ? key_ : vornbase::ScrambleKey{}, text);
    }

private:
    // Held by reference, so text reads and the direct ReadVarint calls of ReadTableBody move the
    // same file position. The file must outlive the reader.
    vornbase::clsFile& file_;
    vornbase::ScrambleKey key_;
    bool scrambled_;
};

} // namespace

namespace {

// WriteTableStart stores these flags and WriteTableEnd computes them again to pick the tail parts,
// so info_ must not change between the two calls. An order, an autoincrement column and a primary
// key give 0x2 | 0x1 | 0x8 | 0x20 = 0x2B.
std::uint32_t RecordFlags(const clsTableInfo& info)
{
    std::uint32_t flags = HasWidths;
    flags |= info.OrderBy.IsEmpty() ? 0 : HasOrderBy;
    flags |= info.AutoIncIndex >= 0 ? HasAutoIncrement : 0;
    flags |= info.PrimaryKey.IsEmpty() ? 0 : HasPrimaryKey;
    // The filter text is stored only while the filter is switched on; a text with Filtered at 0
    // does not reach the file.
    flags |= info.Filtered ? HasFilter : 0;
    flags |= info.ExternalDB.IsEmpty() ? 0 : HasExternalDB;
    flags |= info.OriginalQuery ? IsOriginalQuery : 0;
    flags |= info.LinkFields.Count() > 0 ? HasLinkFields : 0;
    flags |= info.FastGet.IsEmpty() ? 0 : HasFastGet;
    flags |= info.Formulas.Count() > 0 ? HasFormulas : 0;
    return flags;
}

} // namespace

// Returns 1 on success. 0 means either an unnamed table, for which nothing is written, or a write
// that stopped part-way, with the earlier parts already handed to the file.
int clsRowSet::WriteTable(vornbase::clsFile& file, std::int32_t key, bool definitionOnly, bool changedOnly) const
{
    if (info_.TableName.IsEmpty())
        return 0;
    // The rows are collected first because their number is written ahead of them.
    std::vector<const clsRow*> chosen;
    if (!definitionOnly) {
        for (const auto& row : rows_) {
            if (!row || row->IsHidden())
                continue;
            // A changes-only record keeps deleted rows that are marked changed, while a full one
            // drops deleted rows. With two plain unchanged rows and one deleted, changed row, a
            // full write stores 2 rows and a changes-only write stores 1.
            if (changedOnly ? row->IsChanged() : !row->IsDeleted())
                chosen.push_back(row.get());
        }
    }
    // Also taken when definitionOnly and changedOnly are both set, since no row is collected then.
    if (changedOnly && chosen.empty())
        return WriteInt(file, RecordSkip) ? 1 : 0;
    if (!WriteTableStart(file, key, chosen.size()))
        return 0;
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key);
    for (const clsRow* row : chosen) {
        if (!row->WriteBinary(scramble, file, changedOnly))
            return 0;
    }
    return WriteTableEnd(file, key) ? 1 : 0;
}

// Makes the same choice as a full WriteTable, so the size of the result fits the row count of
// WriteTableStart. The pointers still belong to rows_ and are valid only while those rows exist.
std::vector<const clsRow*> clsRowSet::RecordRows() const
{
    std::vector<const clsRow*> chosen;
    for (const auto& row : rows_) {
        if (row && !row->IsHidden() && !row->IsDeleted())
            chosen.push_back(row.get());
    }
    return chosen;
}

// The row count is a promise: exactly that many rows must follow before WriteTableEnd, or the
// reader takes tail data for rows. The field count comes before the names so that the reader can
// check one against the other.
bool clsRowSet::WriteTableStart(vornbase::clsFile& file, std::int32_t key, std::size_t rows) const
{
    if (info_.TableName.IsEmpty())
        return false;
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key);
    auto text = [&file, &scramble](const clsString& value) { return file.WriteScrambledString(scramble, value); };
    return WriteInt(file, RecordStart) && WriteInt(file, RecordFlags(info_)) && text(info_.TableName)
           && WriteInt(file, static_cast<std::uint32_t>(GetFieldCount()))
           && WriteInt(file, static_cast<std::uint32_t>(rows)) && text(GetFieldNames()) && text(info_.FieldTypes);
}

bool clsRowSet::WriteTableEnd(vornbase::clsFile& file, std::int32_t key) const
{
    const std::uint32_t flags = RecordFlags(info_);
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key);
    auto text = [&file, &scramble](const clsString& value) { return file.WriteScrambledString(scramble, value); };
    const int fieldCount = GetFieldCount();
    // From here on ok stops further writes after the first failure, while the flag tests still
    // run.
    bool ok = WriteInt(file, static_cast<std::uint32_t>(info_.FolderId));
    if (flags & HasOrderBy)
        ok = ok && text(info_.OrderBy);
    for (int i = 0; i < fieldCount && ok; ++i) {
        const int width = info_.GetColWidth(i);
        // Widths outside 1 to 700 are replaced: 0 and 900 are both stored as 80, while 700 is
        // kept.
        ok = WriteInt(file, static_cast<std::uint32_t>(width < 1 || width > MaxWidth ? DefaultWidth : width));
    }
    if (flags & HasAutoIncrement) {
        ok = ok && WriteInt(file, static_cast<std::uint32_t>(info_.AutoIncIndex))
             && WriteInt(file, static_cast<std::uint32_t>(info_.AutoIncValue));
    }
    if (flags & HasPrimaryKey)
        ok = ok && text(info_.PrimaryKey);
    if (flags & HasFilter)
        ok = ok && text(info_.Filter);
    if (flags & HasExternalDB)
        ok = ok && text(info_.ExternalDB);
    if (flags & HasLinkFields)
        ok = ok && text(info_.GetLinkedFields());
    if (flags & HasFastGet)
        ok = ok && text(info_.FastGet);
    if (flags & HasFormulas)
        ok = ok && text(info_.GetFormulas());
    ok = ok && WriteInt(file, RecordEnd);
    // The state of the file is checked as well as the results of the single writes.
    return ok && file.IsOk();
}

// Returns RecordStart when a whole table was read, another first marker unchanged, and 0 for
// damage or for versions up to 6. The old rows are gone in all these cases, because they are
// cleared before the marker is looked at.
std::uint32_t clsRowSet::ReadTable(vornbase::clsFile& file, std::int32_t key, int version)
{
    source_ = nullptr;
    NoteRowsChanged();
    rows_.clear();
    current_ = -1;
    info_.Corrupted = 0;
    if (version <= 6)
        return 0;
    const std::uint32_t first = file.ReadVarint();
    if (first != RecordStart)
        return first;
    if (ReadTableBody(file, key, version) == RecordStart)
        return RecordStart;
    info_.Corrupted = 1;
    return 0;
}

std::uint32_t clsRowSet::ReadTableBody(vornbase::clsFile& file, std::int32_t key, int version)
{
    std::uint32_t flags = file.ReadVarint();
    // Repeated start markers are passed over; the first other value is the flags.
    while (flags == RecordStart)
        flags = file.ReadVarint();
    // Flags with the top bit set are taken as damage.
    if (static_cast<std::int32_t>(flags) < 0)
        return 0;
    const bool rowExtra = (flags & RowExtraByte) != 0;
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key);
    TextReader text(file, scramble, version);

    clsString name;
    if (!text.Read(name))
        return 0;
    info_.TableName = name;
    const std::uint32_t fieldCount = file.ReadVarint();
    const std::uint32_t rowCount = file.ReadVarint();
    info_.RowCount = static_cast<int>(rowCount);
    clsString names;
    if (!text.Read(names))
        return 0;
    info_.SetFieldNames(names);
    // The stored count must match what the names split into; otherwise the types and rows would be
    // read against the wrong columns.
    if (static_cast<std::uint32_t>(GetFieldCount()) != fieldCount)
        return 0;
    clsString types;
    // There is one type letter per field, so three fields need a text of length 3.
    if (!text.Read(types) || types.Length() != GetFieldCount())
        return 0;
    for (int i = 0; i < types.Length(); ++i) {
        char& type = types.Buffer()[i];
        // Before version 16 the letters D and d are read as F. This must precede the check below,
        // which sees the replaced letter.
        if (version < 16 && (type == 'D' || type == 'd'))
            type = 'F';
        if (!IsStoredFieldType(type))
            return 0;
    }
    info_.FieldTypes = types;
    // The autoincrement column comes after the rows; none until then.
    info_.AutoIncIndex = -1;

    // A row record takes at least two bytes: a count beyond the file is damage, not rows to make.
    info_.RowCount = 0;
    // With 101 bytes left, 50 rows are accepted and 51 are refused, before any row is made.
    if (rowCount > encoding::BytesLeft(file) / 2)
        return 0;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        clsRow* row = NewRow();
        if (!row || !row->ReadBinary(scramble, file, rowExtra))
            return 0;
        // A row just loaded is not a change; left marked, it would go into the next changes-only
        // record.
        row->ClearChanged();
    }

    const auto folder = static_cast<std::int32_t>(file.ReadVarint());
    // A stored folder of 0 or below becomes 1.
    info_.FolderId = folder <= 0 ? 1 : folder;
    info_.OrderBy.Clear();
    if ((flags & HasOrderBy) && !text.Read(info_.OrderBy))
        return 0;
    info_.DisplayWidths.Clear();
    for (int i = 0; i < GetFieldCount(); ++i) {
        int width = DefaultWidth;
        // Without the flag nothing is read, yet each field still gets an entry of 80. A stored 0
        // is kept here; -1 or 701 becomes 80.
        if (flags & HasWidths) {
            width = static_cast<std::int32_t>(file.ReadVarint());
            if (width < 0 || width > MaxWidth)
                width = DefaultWidth;
        }
        info_.DisplayWidths.Add(new int(width));
    }
    if (flags & HasAutoIncrement) {
        // Files before version 9 store no column index, only the value, and the first column is
        // used.
        const int index = version >= 9 ? static_cast<std::int32_t>(file.ReadVarint()) : 0;
        int value = static_cast<std::int32_t>(file.ReadVarint());
        // The counter is raised to the highest value found in the rows, which is why they must be
        // loaded by now: a stored 12 with rows holding 3 and 15 gives 15.
        for (const auto& row : rows_) {
            if (row && row->GetField(index))
                value = std::max(value, row->GetIntValue(index, 0));
        }
        SetAutoInc(index, value);
    }
    if (flags & HasPairs) {
        const std::uint32_t pairs = file.ReadVarint();
        // Each pair is two numbers of at least one byte each; the limit also keeps 2 * pairs from
        // overflowing.
        if (pairs > encoding::BytesLeft(file) / 2)
            return 0;
        for (std::uint32_t i = 0; i < 2 * pairs; ++i)
            file.ReadVarint();
    }
    info_.PrimaryKey.Clear();
    if ((flags & HasPrimaryKey) && !text.Read(info_.PrimaryKey))
        return 0;
    info_.Filter.Clear();
    info_.Filtered = 0;
    // Versions 14 to 16 hold a filter text whatever the flag says, so it must be read to stay in
    // step. Later versions hold it only with the flag, earlier ones not at all.
    if (version >= 14 && (version <= 16 || (flags & HasFilter))) {
        if (!text.Read(info_.Filter))
            return 0;
        // The filter counts as active only with both the flag and a text.
        info_.Filtered = (flags & HasFilter) && !info_.Filter.IsEmpty() ? 1 : 0;
    }
    info_.ExternalDB.Clear();
    if ((flags & HasExternalDB) && !text.Read(info_.ExternalDB))
        return 0;
    info_.OriginalQuery = (flags & IsOriginalQuery) != 0;
    clsString pairsText;
    if (flags & HasLinkFields) {
        if (!text.Read(pairsText))
            return 0;
        info_.SetLinkedFields(pairsText);
    }
    info_.FastGet.Clear();
    if ((flags & HasFastGet) && !text.Read(info_.FastGet))
        return 0;
    if (flags & HasFormulas) {
        if (!text.Read(pairsText, true))
            return 0;
        info_.SetFormulas(pairsText);
    }
    // Any other value here means that the tail did not line up, and ReadTable then marks the table
    // corrupted.
    return file.ReadVarint() == RecordEnd ? RecordStart : 0;
}

// Result RecordEnd means that a damaged table was skipped and the file now stands behind its end
// marker; 0 means that it could not be read or no marker was found.
std::uint32_t clsRowSet::LoadTable(vornbase::clsFile& file, std::int32_t key, int version, bool skipDamaged)
{
    const std::uint32_t result = ReadTable(file, key, version);
    // Skip and archive-end markers are normal results; any other value than these and RecordStart,
    // an unknown first marker included, counts as damage.
    const bool damaged = result != RecordStart && result != RecordSkip && result != ArchiveEnd;
    info_.Corrupted = damaged ? 1 : 0;
    // Files before version 23 could hold a damaged blob table: it is skipped even without recovery.
    const bool blobs = info_.TableName.Length() == 9 && info_.TableName.Compare("ZSYSBLOBS", false) == 0;
    if (!damaged || !(skipDamaged || (version < 23 && blobs)))
        return result;
    // Look for the end marker one byte further at each attempt.
    for (int start = file.GetPosition(); start >= 0 && encoding::BytesLeft(file) > 0; ++start) {
        // ReadVarint may consume several bytes, so each attempt seeks back to its own start
        // instead of going on from where the last one stopped.
        if (!file.Seek(start))
            return 0;
        if (file.ReadVarint() == RecordEnd)
            return RecordEnd;
    }
    return 0;
}

// Applies a run of entries: byte 6 announces an id and a row, byte 7 ends the run with success,
// and any other byte fails. Rows merged before a failure stay merged.
bool clsRowSet::ReadRowChanges(vornbase::clsFile& file, std::int32_t key)
{
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key);
    for (;;) {
        const int byte = file.ReadByte();
        if (byte != 6)
            return byte == 7;
        const auto id = static_cast<int>(file.ReadVarint());
        const int index = FindRowByIdObj(id);
        // A known id overwrites its row in place; an unknown one adds a row.
        clsRow* row = index >= 0 ? GetRow(index) : NewRow();
        if (!row || !row->ReadBinary(scramble, file, false))
            return false;
        row->ClearChanged();
    }
}

} // namespace ferrolo
