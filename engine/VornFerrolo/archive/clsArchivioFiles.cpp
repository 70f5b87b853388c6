/*
 * Saves the archive to one binary file, loads it back and brings older formats up to date. Save
 * and its callers write a temporary file beside the target, sync it and put it in place. The
 * snapshot path does the same in steps: BeginSnapshot, CopySnapshot until it returns 1,
 * WriteSnapshot, then PlaceSnapshot, with the tables serialized in memory first. Both share the
 * head, the end and the skip rules, which must stay in step with ReadArchive. LoadArchive wraps
 * ReadArchive, turns exceptions into a damage mark and remembers the damaged file, so that the
 * next save over it keeps a backup.
 */
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornFerrolo/archive/AtomicFile.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/SystemTables.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/FieldEncoding.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

// Saving and loading the archive file, and the upgrades of older formats.
namespace ferrolo {

using vornbase::clsFile;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t DeletedSlot = 0xFFFFFFFF;
// The byte that begins a block of row changes after the tables.
constexpr int ChangeBlockStart = 3;

// A file beside the target that is removed unless it was renamed into place.
class TemporaryFile {
public:
    // An empty path means no temporary file could be had, and Save checks for it. Being beside the
    // target, the file can be renamed onto it without crossing file systems.
    explicit TemporaryFile(const fs::path& target) : path_(atomicfile::MakeBeside(target)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    const fs::path& Path() const noexcept { return path_; }
    void Kept() { path_.clear(); }

private:
    fs::path path_;
};

bool ListHolds(const std::vector<clsString>& names, const clsString& name)
{
    for (const clsString& item : names) {
        if (item.Compare(name, false) == 0) {
            return true;
        }
    }
    return false;
}

// The reader's date form follows the file being read on this thread; it is put back when the load ends.
class OlderDates {
public:
    OlderDates() : previous_(clsFile::OlderDateForm()) {}
    OlderDates(const OlderDates&) = delete;
    OlderDates& operator=(const OlderDates&) = delete;
    ~OlderDates() { clsFile::SetOlderDateForm(previous_); }

private:
    bool previous_;
};

} // namespace

int clsArchivio::WriteArchiveTo(const clsString& path, bool whole, bool folderMode, bool changesOnly,
                                const clsString& filter, const filemark::clsNumber& save)
{
    file_->Close();
    if (!file_->Open(path, "wb")) {
        return 0;
    }
    return WriteArchiveInto(*file_, whole, folderMode, changesOnly, filter, save);
}

// ReadArchive reads these values in the same order, each as a varint. The release written is one
// above incrementalRelease_ for a full save and equal to it for one of changes only: with 7 in
// memory the file gets 8 or 7. The member itself is not changed here.
bool clsArchivio::WriteArchiveHead(clsFile& file, bool changesOnly, std::size_t tables) const
{
    auto varint = [&file](std::uint32_t value) { return file.WriteVarint(value) > 0; };
    bool ok = varint(FileMagic) && varint(FormatVersion) && varint(static_cast<std::uint32_t>(userRelease_))
              && varint(static_cast<std::uint32_t>(incrementalRelease_ + (changesOnly ? 0 : 1)))
              && varint(archiveId_) && varint(static_cast<std::uint32_t>(deletedObjects_.size()));
    for (const unsigned id : deletedObjects_) {
        ok = ok && varint(id);
    }
    // The last value tells whether a key was used; on 0 the reader drops the key it was given.
    return ok && varint(static_cast<std::uint32_t>(tables)) && varint(key_ != 0 ? 1 : 0);
}

bool clsArchivio::WriteArchiveEnd(clsFile& file, bool whole, const filemark::clsNumber& save) const
{
    // A save of only a part, or to another place, gets a fresh second number instead of folded_,
    // so its file cannot be taken for one that holds what the journal held.
    const std::string mark = filemark::Bytes({save, whole ? folded_ : filemark::NewNumber()});
    return file.WriteVarint(FileEnd) > 0 && file.WriteBytes(mark.data(), static_cast<int>(mark.size()))
           && file.IsOk();
}

// Folder mode leaves out folders 2 and 5, writes 0, 1 and 4 with their rows and gives the rest,
// such as 3 or 7, structure only; the names and the damage flag play no part there. Otherwise a
// damaged table is skipped, and an empty list of names means no filter.
bool clsArchivio::SkippedOnSave(const clsRowSet& table, bool folderMode, const std::vector<clsString>& names,
                                bool& structureOnly) const
{
    bool skip = table.GetName().IsEmpty();
    structureOnly = false;
    if (folderMode) {
        const int folder = table.GetFolderId();
        skip = skip || folder == 2 || folder == 5;
        structureOnly = folder != 0 && folder != 1 && folder != 4;
    } else {
        // A peer's chosen tables never hold another account's.
        skip = skip || table.IsCorrupted()
               || (!names.empty() && (!ListHolds(names, table.GetName()) || OwnedByAnother(&table)));
    }
    return skip;
}

int clsArchivio::WriteArchiveInto(clsFile& file, bool whole, bool folderMode, bool changesOnly,
                                  const clsString& filter, const filemark::clsNumber& save) const
{
    const std::vector<clsRowSet*> tables = systemUser_ != nullptr ? systemUser_->Tables() : std::vector<clsRowSet*>();
    bool ok = WriteArchiveHead(file, changesOnly, tables.size());
    const std::vector<clsString> names = sqltext::SplitList(filter, ',', true);
    for (clsRowSet* table : tables) {
        if (!ok) {
            break;
        }
        // The head counted this entry too, though no record is written for it. The reader copes
        // because it also stops at the end mark: with 5 counted and 4 written, its fifth read
        // meets FileEnd.
        if (table->GetKind() != clsRowSet::KindTable) {
            continue;
        }
        bool structureOnly = false;
        const bool skip = SkippedOnSave(*table, folderMode, names, structureOnly);
        // A table that cannot be written fails the save: the old file stays.
        ok = skip ? file.WriteVarint(clsRowSet::RecordSkip) > 0
                  : table->WriteTable(file, key_, structureOnly, changesOnly) == 1;
    }
    ok = ok && WriteArchiveEnd(file, whole, save);
    return file.Close() && ok ? 1 : 0;
}

int clsArchivio::WriteArchive(bool folderMode, bool changesOnly, const clsString& filter)
{
    if (fileName_.IsEmpty()) {
        return 0;
    }
    return Save(clsString(), userRelease_, key_, false, folderMode, changesOnly, filter);
}

// The target is not touched until the new file is complete and synced, so a failure up to that
// point leaves the old file as it was. The key, format version, name and release are taken over
// before the writing and stay changed when it fails.
int clsArchivio::Save(const clsString& fileName, int userRelease, int key, bool backup, bool folderMode,
                      bool changesOnly, const clsString& filter)
{
    formatVersion_ = FormatVersion;
    key_ = key;
    // Only the whole archive saved over its own file holds what the journal it follows held.
    const bool whole = (fileName.IsEmpty() || fileName == fileName_) && !folderMode && filter.IsEmpty();
    // The archive's own file is loaded alone: it gets every row, the changed ones only going elsewhere.
    const bool changedRows = changesOnly && !whole;
    // Must follow the test for whole above, which compares with the old name: done earlier, a save
    // under a new name would count as whole.
    if (!fileName.IsEmpty()) {
        fileName_ = fileName;
        userRelease_ = userRelease;
    }
    if (fileName_.IsEmpty()) {
        return 0;
    }
    const filemark::clsNumber save = filemark::NewNumber();
    try {
        const fs::path target(fileName_.SystemPath());
        TemporaryFile temporary(target);
        // The steps run left to right and stop at the first that fails. The sync comes before the
        // file takes the target's name, so that a crash does not leave that name on data not yet
        // written out.
        if (temporary.Path().empty()
            || WriteArchiveTo(clsString::FromStdString(temporary.Path().string()), whole, folderMode, changedRows,
                              filter, save)
                   != 1
            || !atomicfile::Sync(temporary.Path())) {
            return 0;
        }
        // The old file of a damaged load is kept whatever the caller asked.
        if (atomicfile::PutInPlace(temporary.Path(), target, backup || damagedFile_ == fileName_,
                                   incrementalRelease_) != atomicfile::clsPlaced::Done) {
            return 0;
        }
        temporary.Kept();
    } catch (...) {
        // An exception can leave file_ open on the temporary file, whose owner has already been
        // destroyed by now.
        file_->Close();
        return 0;
    }
    // lastSave_ must match the mark in the archive's own file, so a filtered, folder mode or
    // outside save leaves it alone.
    if (whole) {
        lastSave_ = save;
    }
    if (changesOnly) {
        modified_ = false;
    }
    if (damagedFile_ == fileName_) {
        damagedFile_.Clear();
    }
    return 1;
}

// Removes the temporary file if it was not placed, and the extra link to the file replaced.
// PlaceSnapshot empties written_ on success, so the archive just saved is not touched.
clsArchivio::clsSnapshot::~clsSnapshot()
{
    std::error_code ignored;
    for (const std::string& file : {written_, replaced_}) {
        if (!file.empty()) {
            fs::remove(file, ignored);
        }
    }
}

// The whole copy in one call: with a budget of SIZE_MAX, CopySnapshot does not stop early.
// WriteSnapshot and PlaceSnapshot are still to follow.
bool clsArchivio::TakeSnapshot(const clsString& fileName, int key, bool backup, const clsString& filter,
                               clsSnapshot& snapshot)
{
    return BeginSnapshot(fileName, key, backup, {}, snapshot, {}, filter) && CopySnapshot(snapshot, SIZE_MAX) == 1;
}

// Tables in now are serialized at once. Of those in listed, only the start, the end and the list
// of rows are taken here, and the rows themselves are written during CopySnapshot. The result is
// false without a target name or when one of these tables cannot be copied.
bool clsArchivio::BeginSnapshot(const clsString& fileName, int key, bool backup,
                                const std::vector<const clsRowSet*>& now, clsSnapshot& snapshot,
                                const std::vector<const clsRowSet*>& listed, const clsString& filter)
{
    formatVersion_ = FormatVersion;
    key_ = key;
    const clsString& target = fileName.IsEmpty() ? fileName_ : fileName;
    if (target.IsEmpty()) {
        return false;
    }
    snapshot.target_ = target.SystemPath();
    snapshot.filter_ = filter;
    snapshot.ready_.clear();
    snapshot.started_ = false;
    snapshot.backup_ = backup || damagedFile_ == target;
    snapshot.whole_ = target == fileName_ && filter.IsEmpty();
    snapshot.save_ = filemark::NewNumber();
    const std::vector<clsRowSet*> tables = systemUser_ != nullptr ? systemUser_->Tables() : std::vector<clsRowSet*>();
    const std::vector<clsString> names = sqltext::SplitList(filter, ',', true);
    // A table the filter leaves out counts as taken without a copy, because CopySnapshot will
    // write a skip record for it.
    const auto taken = [&](const clsRowSet* table, bool rowsListed) {
        bool structureOnly = false;
        return (table != nullptr && !names.empty() && SkippedOnSave(*table, false, names, structureOnly))
               || CopyNow(table, rowsListed, tables, snapshot);
    };
    return std::all_of(now.begin(), now.end(), [&](const clsRowSet* table) { return taken(table, false); })
           && std::all_of(listed.begin(), listed.end(), [&](const clsRowSet* table) { return taken(table, true); });
}

bool clsArchivio::CopyNow(const clsRowSet* table, bool listed, const std::vector<clsRowSet*>& tables,
                          clsSnapshot& snapshot) const
{
    // Only a table a whole save writes as it is.
    if (table == nullptr || std::find(tables.begin(), tables.end(), table) == tables.end()
        || table->GetKind() != clsRowSet::KindTable || table->GetName().IsEmpty() || table->IsCorrupted()) {
        return false;
    }
    clsSnapshot::clsReady& ready = snapshot.ready_.emplace_back();
    ready.table = table;
    ready.listed = listed;
    clsFile memory;
    // Strings are not scrambled while they are copied: their places are noted in later, and
    // WriteSnapshot scrambles them all at the end.
    memory.ScrambleAfter(&ready.later);
    bool copied = memory.OpenMemory(ready.bytes);
    if (listed) {
        // Its record's start and end as they are now; its rows listed, copied with the rest.
        ready.rows = table->RecordRows();
        clsFile end;
        end.ScrambleAfter(&ready.tailLater);
        copied = copied && table->WriteTableStart(memory, key_, ready.rows.size()) && end.OpenMemory(ready.tail)
                 && table->WriteTableEnd(end, key_);
        copied = end.Close() && copied;
    } else {
        copied = copied && table->WriteTable(memory, key_, false, false) == 1;
    }
    return memory.Close() && copied;
}

// A cheap trace of the tables. CopySnapshot compares it with the one of its first call, and a
// table added, removed, changed or holding another number of rows makes them differ.
std::vector<clsArchivio::clsSnapshot::clsSeen> clsArchivio::SeenTables() const
{
    std::vector<clsSnapshot::clsSeen> seen;
    if (systemUser_ != nullptr) {
        for (const clsRowSet* table : systemUser_->Tables()) {
            seen.push_back({table, table->Changes().rowSet, table->Changes().changes, table->GetRowCount()});
        }
    }
    return seen;
}

namespace {

// Bytes copied before, their strings' places following them into the snapshot's.
bool SpliceInto(clsFile& memory, const std::string& bytes, const std::vector<vornbase::ScrambleLater>& later,
                std::string& into, std::vector<vornbase::ScrambleLater>& places)
{
    // Taken before the write, this is where the bytes will start: a place at 10 in a block put
    // after 500 bytes becomes 510.
    const auto at = static_cast<std::int64_t>(into.size());
    for (vornbase::ScrambleLater place : later) {
        place.at += at;
        places.push_back(place);
    }
    return bytes.size() <= static_cast<std::size_t>(INT_MAX)
           && memory.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

// Returns 1 when complete, 0 when there is more to copy and -1 on failure or when the archive
// changed meanwhile; after -1 the snapshot must be begun again. The position is kept in table_,
// row_ and inTable_, so each call goes on where the last stopped. A budget of 0 makes no progress
// while tables remain, so a caller that loops needs more.
int clsArchivio::CopySnapshot(clsSnapshot& snapshot, std::size_t budget) const
{
    if (snapshot.target_.empty()) {
        return -1;
    }
    if (!snapshot.started_) {
        snapshot.seen_ = SeenTables();
        snapshot.table_ = 0;
        snapshot.inTable_ = false;
        snapshot.rows_.clear();
        snapshot.listed_ = nullptr;
        snapshot.bytes_.clear();
        snapshot.later_.clear();
        for (clsSnapshot::clsReady& ready : snapshot.ready_) {
            ready.placed = false;
        }
        // As much as the archive's own file holds, and a margin: what is never written is never touched.
        std::error_code unknown;
        const std::uintmax_t known = fs::file_size(fs::path(fileName_.SystemPath()), unknown);
        snapshot.bytes_.reserve(unknown ? 0 : static_cast<std::size_t>(known + known / 4));
    } else if (SeenTables() != snapshot.seen_ || deletedObjects_.size() != snapshot.deleted_) {
        // Changed since the copy began: what was copied no longer goes with the rest.
        return -1;
    }
    clsFile memory;
    memory.ScrambleAfter(&snapshot.later_);
    bool ok = memory.OpenMemory(snapshot.bytes_);
    if (ok && !snapshot.started_) {
        ok = WriteArchiveHead(memory, false, snapshot.seen_.size());
        snapshot.started_ = true;
        snapshot.deleted_ = deletedObjects_.size();
    }
    const std::vector<clsString> names = sqltext::SplitList(snapshot.filter_, ',', true);
    const vornbase::ScrambleKey scramble = vornbase::DerivedKey(key_);
    // A budget of 4096 with 1000 bytes held stops at 5096; a sum that would overflow becomes
    // SIZE_MAX, no limit. The limit is looked at between rows, so a call can go past it by a row
    // or a block.
    const std::size_t stop = budget < SIZE_MAX - snapshot.bytes_.size() ? snapshot.bytes_.size() + budget : SIZE_MAX;
    while (ok && snapshot.table_ < snapshot.seen_.size() && snapshot.bytes_.size() < stop) {
        const clsRowSet& table = *snapshot.seen_[snapshot.table_].table;
        if (!snapshot.inTable_) {
            bool structureOnly = false;
            const auto ready = std::find_if(snapshot.ready_.begin(), snapshot.ready_.end(),
                                            [&table](const auto& each) { return each.table == &table; });
            if (table.GetKind() != clsRowSet::KindTable) {
                ++snapshot.table_;
            } else if (SkippedOnSave(table, false, names, structureOnly)) {
                ok = memory.WriteVarint(clsRowSet::RecordSkip) > 0;
                ++snapshot.table_;
            } else if (ready != snapshot.ready_.end()) {
                ok = SpliceInto(memory, ready->bytes, ready->later, snapshot.bytes_, snapshot.later_);
                ready->placed = true;
                if (ready->listed) {
                    snapshot.rows_ = ready->rows;
                    snapshot.row_ = 0;
                    snapshot.inTable_ = true;
                    snapshot.listed_ = &*ready;
                } else {
                    ++snapshot.table_;
                }
            } else {
                snapshot.rows_ = table.RecordRows();
                snapshot.row_ = 0;
                snapshot.inTable_ = true;
                snapshot.listed_ = nullptr;
                // The number of rows is written ahead of them, so exactly the rows in rows_ must
                // follow, even over several calls.
                ok = table.WriteTableStart(memory, key_, snapshot.rows_.size());
            }
            continue;
        }
        while (ok && snapshot.row_ < snapshot.rows_.size() && snapshot.bytes_.size() < stop) {
            ok = snapshot.rows_[snapshot.row_++]->WriteBinary(scramble, memory, false);
        }
        // A table with no rows comes straight here on its next pass and still gets its end. A
        // listed table gets the end taken when the snapshot began, not one made now.
        if (ok && snapshot.row_ == snapshot.rows_.size()) {
            ok = snapshot.listed_ != nullptr
                     ? SpliceInto(memory, snapshot.listed_->tail, snapshot.listed_->tailLater, snapshot.bytes_,
                                  snapshot.later_)
                     : table.WriteTableEnd(memory, key_);
            snapshot.rows_.clear();
            snapshot.listed_ = nullptr;
            snapshot.inTable_ = false;
            ++snapshot.table_;
        }
    }
    // Every table copied at first went in where it stands.
    const bool done = ok && snapshot.table_ == snapshot.seen_.size();
    const bool placed = std::all_of(snapshot.ready_.begin(), snapshot.ready_.end(),
                                    [](const auto& each) { return each.placed; });
    // The end is written only when all tables are in. An early copy that found no place, for
    // instance because its table is skipped now, fails the snapshot instead of being left out
    // unnoticed.
    ok = ok && (!done || (placed && WriteArchiveEnd(memory, snapshot.whole_, snapshot.save_)));
    ok = memory.Close() && ok;
    return !ok ? -1 : done ? 1 : 0;
}

bool clsArchivio::WriteSnapshot(clsSnapshot& snapshot)
{
    // Each place lies within the bytes: the copy that wrote them noted it.
    for (const vornbase::ScrambleLater& place : snapshot.later_) {
        vornbase::ScrambleBuffer(place.key, reinterpret_cast<unsigned char*>(snapshot.bytes_.data() + place.at),
                                 place.length);
    }
    // Emptied so that a second call does not scramble the same bytes again.
    snapshot.later_.clear();
    const fs::path written = atomicfile::MakeBeside(fs::path(snapshot.target_));
    if (written.empty()) {
        return false;
    }
    // Stored before the file is opened, so that the snapshot's destructor removes it whatever
    // fails next.
    snapshot.written_ = written.string();
    std::FILE* file
        = vornbase::CreaFilePrivato(snapshot.written_) ? std::fopen(snapshot.written_.c_str(), "wb") : nullptr;
    if (file == nullptr) {
        return false;
    }
    // fwrite with a size of 0 returns 0, so empty bytes must be tested apart.
    const bool whole
        = snapshot.bytes_.empty() || std::fwrite(snapshot.bytes_.data(), snapshot.bytes_.size(), 1, file) == 1;
    return std::fclose(file) == 0 && whole && atomicfile::Sync(written);
}

// Call only after WriteSnapshot returned true. The test of written_ catches a snapshot with no
// file, but not one whose writing failed, since the name is stored before the writing.
bool clsArchivio::PlaceSnapshot(clsSnapshot& snapshot)
{
    if (snapshot.written_.empty()) {
        return false;
    }
    try {
        // The file replaced stays linked beside it until the snapshot goes.
        const fs::path target(snapshot.target_);
        const fs::path replaced = atomicfile::MakeBeside(target);
        std::error_code unlinked;
        // MakeBeside leaves a file under the name it found, and that has to go first, as a hard
        // link needs a free name. Without a target yet, or where links are not supported, the link
        // fails and the save goes on without it.
        if (!replaced.empty() && fs::remove(replaced, unlinked)) {
            fs::create_hard_link(target, replaced, unlinked);
            if (!unlinked) {
                snapshot.replaced_ = replaced.string();
            }
        }
        if (atomicfile::PutInPlace(fs::path(snapshot.written_), target, snapshot.backup_, incrementalRelease_) !=
            atomicfile::clsPlaced::Done) {
            return false;
        }
    } catch (...) {
        return false;
    }
    snapshot.written_.clear();
    if (snapshot.whole_) {
        lastSave_ = snapshot.save_;
    }
    if (damagedFile_.SystemPath() == snapshot.target_) {
        damagedFile_.Clear();
    }
    return true;
}

// Save takes the new name over and may clear modified_, so both are put back afterwards whether it
// succeeded or not. The archive goes on belonging to its own file.
int clsArchivio::CopyToQfa(const clsString& fileName, bool changesOnly)
{
    const clsString ownName = fileName_;
    const bool modified = modified_;
    const int result = Save(fileName, userRelease_, key_, true, false, changesOnly, clsString());
    RestoreFileName(ownName, modified);
    return result;
}

int clsArchivio::SaveToCurrentFile(bool backup, bool changesOnly)
{
    if (fileName_.IsEmpty()) {
        return 0;
    }
    return Save(fileName_, userRelease_, key_, backup, false, changesOnly, clsString());
}

// An empty text keeps the error noted before. The flag makes LoadArchive remember the file name,
// and through it the next save keeps a backup.
void clsArchivio::MarkDamaged(const clsString& error)
{
    if (!error.IsEmpty()) {
        lastError_ = error;
    }
    corrupted_ = true;
}

int clsArchivio::LoadArchiveFile(const clsString& fileName)
{
    clsLoadArchive options;
    options.key = keys::DefaultArchiveKey();
    options.createSystemTables = true;
    return LoadArchive(fileName, options);
}

// Returns 1 for a loaded archive, 0 for a failure and 7 for a file that does not begin with the
// archive's magic number. A 1 can still go with corrupted_ set, as when damage is found after the
// tables. Standard and other exceptions of ReadArchive end here as a 0.
int clsArchivio::LoadArchive(const clsString& fileName, clsLoadArchive& options)
{
    lastError_.Clear();
    damagedFile_.Clear();
    const OlderDates dates;
    int result = 0;
    try {
        result = ReadArchive(fileName, options);
    } catch (const std::exception& error) {
        file_->Close();
        MarkDamaged(clsString(error.what()));
        result = 0;
    } catch (...) {
        file_->Close();
        MarkDamaged(clsString());
        result = 0;
    }
    if (corrupted_) {
        damagedFile_ = fileName;
    }
    return result;
}

int clsArchivio::ReadArchive(const clsString& fileName, clsLoadArchive& options)
{
    Reset();
    int version = FormatVersion;
    if (!fileName.IsEmpty()) {
        blobFolder_ = options;
        key_ = options.key;
        useSystemTrash_ = options.useSystemTrash;
        // The users were just made anew and hold nothing: only the row sets go.
        while (!rowSets_.empty()) {
            // Taken out of the list before it is destroyed, so its destructor does not find it
            // still in rowSets_.
            std::unique_ptr<clsRowSet> last = std::move(rowSets_.back());
            rowSets_.pop_back();
        }
        deletedObjects_.clear();
        // Stays empty on the early returns below, so after a failed load the saves to the current
        // file have no name to write to.
        fileName_.Clear();
        if (!file_->Open(fileName, "rb")) {
            // Only a file that is not there loads empty: one that cannot be read must not be saved over.
            struct stat info {};
            // errno counts only when stat failed, which the order of the test ensures. A missing
            // file goes on to the steps after the reading and loads as an empty archive.
            if (::stat(fileName.SystemPath().c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
                MarkDamaged(clsString("Cannot open the archive file!"));
                return 0;
            }
        } else {
            clsFile& file = *file_;
            if (file.ReadVarint() != FileMagic) {
                file.Close();
                return 7;
            }
            version = static_cast<std::int32_t>(file.ReadVarint());
            if (version > FormatVersion) {
                file.Close();
                MarkDamaged(clsString("Needs new Ferrolo engine!"));
                return 0;
            }
            formatVersion_ = version;
            // Set before the tables are read, as it governs the form of their dates; OlderDates in
            // LoadArchive puts it back.
            clsFile::SetOlderDateForm(version < 26);
            userRelease_ = static_cast<std::int32_t>(file.ReadVarint());
            incrementalRelease_ = static_cast<std::int32_t>(file.ReadVarint());
            archiveId_ = file.ReadVarint();
            archiveIdText_.AssignHex(archiveId_, false, 8);
            // Each id takes a byte at least: a count beyond the file is damage, not ids to read.
            const std::uint32_t deleted = file.ReadVarint();
            if (deleted > encoding::BytesLeft(file)) {
                file.Close();
                MarkDamaged(clsString());
                return 0;
            }
            for (std::uint32_t i = 0; i < deleted; ++i) {
                const std::uint32_t id = file.ReadVarint();
                if (id != DeletedSlot) {
                    deletedObjects_.push_back(id);
                }
            }
            if (version < 10) {
                file.ReadVarint();
            }
            const std::uint32_t slots = file.ReadVarint();
            if (file.ReadVarint() == 0) {
                key_ = 0;
            }
            std::uint32_t last = 0;
            for (std::uint32_t i = 0; i < slots && last != FileEnd; ++i) {
                std::unique_ptr<clsRowSet> table;
                try {
                    table = std::make_unique<clsRowSet>(this, clsRowSet::KindTable);
                } catch (const std::bad_alloc&) {
                    throw std::runtime_error("Allocation error loading archive!");
                }
                last = table->LoadTable(file, key_, version, options.recover);
                if (last == clsRowSet::RecordSkip || last == FileEnd || last == clsRowSet::RecordEnd) {
                    continue;
                }
                if (last != clsRowSet::RecordStart || table->GetName().IsEmpty()) {
                    file.Close();
                    MarkDamaged(clsString());
                    return 0;
                }
                UpgradeTable(*table, version);
                bool veto = false;
                if (options.tableHook != nullptr) {
                    options.tableHook(table.get(), veto, options.userData);
                }
                if (!veto) {
                    // The name is copied out first: in a single call, the move into the argument
                    // could empty table before GetName is reached.
                    const clsString name = table->GetName();
                    AddRowSet(name, std::move(table));
                }
            }
            if (last != FileEnd && file.ReadVarint() != FileEnd) {
                MarkDamaged(clsString());
            }
            // After the end: change blocks, and among them the mark of the save that wrote the file; a mark cut
            // short or damaged is damage.
            for (;;) {
                const int at = file.GetPosition();
                if (ReadChangeBlock()) {
                    continue;
                }
                // ReadChangeBlock may have used up bytes before failing, so the position is set
                // back before the next byte is judged.
                file.Seek(at);
                const int first = file.ReadByte();
                // A change block begun and not read whole is damage, as a mark is.
                if (first == ChangeBlockStart) {
                    MarkDamaged(clsString());
                    break;
                }
                if (!filemark::Starts(first)) {
                    break;
                }
                file.Seek(at);
                unsigned char mark[filemark::kBytes];
                constexpr int size = static_cast<int>(filemark::kBytes);
                if (file.ReadBytes(mark, size) != size || !filemark::Parse(mark, filemark::kBytes)) {
                    MarkDamaged(clsString());
                    break;
                }
            }
            file.Close();
        }
    }
    LoadOptions();
    fileName_ = fileName;
    // Comes before the upgrades: a system table just made has its present fields, so the steps
    // that add a field find nothing to do in it.
    if (options.createSystemTables) {
        CreateSystemTables();
    }
    UpgradeArchive(version);
    const clsString separator = GetOption(clsString("ARRAY_SEPARATOR"));
    // A character's code not read whole keeps the line end, with a trace.
    const std::int64_t code =
        vornbase::InteroOPredefinito(separator.ToStdString(), 0, 255, 10, "clsArchivio ARRAY_SEPARATOR");
    const char character = static_cast<char>(code);
    arraySeparator_ = code == 0 ? clsString("\n") : clsString().Assign(1, &character);
    LoadSubstitutions();
    LoadVariables();
    LinkODBC();
    return 1;
}

// A block is 3, then for each changed table 5, its id and its row changes, then 4. False means
// there was no block or a broken one, and the caller tells them apart by the first byte. Changes
// read before a break are not undone here.
bool clsArchivio::ReadChangeBlock()
{
    if (!file_->IsOk() || file_->ReadByte() != ChangeBlockStart) {
        return false;
    }
    int byte = file_->ReadByte();
    while (byte == 5) {
        // Without the table, the length of its changes is unknown, so the rest of the block cannot
        // be skipped over.
        clsRowSet* rowSet = FindRowSetById(file_->ReadVarint());
        if (rowSet == nullptr || !rowSet->ReadRowChanges(*file_, key_)) {
            return false;
        }
        byte = file_->ReadByte();
    }
    return byte == 4;
}

void clsArchivio::UpgradeTable(clsRowSet& table, int version)
{
    static const char* const OldFields[] = {"p_Controllo", "p_Proponi",  "p_Codice",  "p_Quantita", "p_Anarif",
                                            "p_Prezzo",    "p_Italiano", "p_Inglese", "p_Francese", "p_Tedesco",
                                            "upsize_ts",   "HIDE_LEVEL"};
    if (version < 14) {
        for (const char* field : OldFields) {
            if (table.HasField(clsString(field))) {
                table.RemoveField(clsString(field));
            }
        }
    }
    if (version <= 17 && table.HasField(clsString("p_Versione"))) {
        table.RemoveField(clsString("p_Versione"));
    }
    if (table.GetName().Length() == 12 && table.GetName().Compare("ZSYST_STYLES", false) == 0
        && !table.HasField(clsString("DrawFormula"))) {
        table.AddField(clsString("DrawFormula"), 'T', clsString(), false);
    }
}

// The steps run in ascending order, each for files older than its number, so a file of version 24
// goes through those from 25 on. addField leaves a missing table or an existing field alone, so
// steps may overlap.
void clsArchivio::UpgradeArchive(int version)
{
    auto addField = [this](const char* table, const char* field, char type, const char* value) {
        clsRowSet* found = FindRowSet(clsString(table));
        if (found != nullptr && !found->HasField(clsString(field))) {
            AddField(clsString(table), clsString(field), type, clsString(value));
        }
    };
    if (version < 14) {
        addField("ZSYSFOLDERS", "Type", 'L', "0");
    }
    if (version < 20) {
        addField("ZSYSUSERS", "idUser", 'L', "0");
        if (clsRowSet* users = FindRowSet(clsString("ZSYSUSERS"))) {
            users->SetAutoInc(users->GetFieldIndex(clsString("idUser")), users->GetRowCount());
        }
    }
    if (version < 21) {
        addField("ZSYSBLOBS", "FileName", 'T', "");
    }
    if (version < 22) {
        addField("ZSYSMAILS", "Extra", 'T', "");
    }
    if (version < 23) {
        // Both tables are dropped with their rows and made again in their present form, so the
        // CryptCode and BlobID steps below change nothing for these files.
        RemoveTable(clsString("ZSYSBLOBS"), false);
        RemoveTable(clsString("ZSYSMAILATT"), false);
        CreateSystemTables();
    }
    if (version < 24) {
        addField("ZSYSBLOBS", "CryptCode", 'L', "");
    }
    if (version < 25) {
        ReleaseFolderCode();
        AddFolder(clsString("ZSYSTRASH"), TrashFolder, 4);
    }
    if (version < 28) {
        addField("ZSYSODBC", "Server", 'T', "");
    }
    if (version < 30) {
        addField("ZSYSBLOBS", "BlobID", 'U', "");
    }
    if (version <= 31 && GetOption(clsString("UNITS")).IsEmpty()) {
        // Setting the option also keeps the sizes from being converted twice: once it is saved,
        // UNITS is no longer empty at the next load.
        SetOption(clsString("UNITS"), clsString("dmm"), false);
        if (clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"))) {
            for (const char* name : {"ColumnWidths", "RowHeights"}) {
                const int column = sheets->GetFieldIndex(clsString(name));
                for (int row = 0; column >= 0 && row < sheets->GetRowCount(); ++row) {
                    for (int e = 0; e < sheets->GetFieldArrayCount(column, row); ++e) {
                        const int value = sheets->GetIntFieldByColumn(column, row, e);
                        // Multiplied before dividing, in whole numbers: 96 becomes 254 and 100
                        // becomes 264, the fraction dropped.
                        sheets->SetIntFieldByColumn(column, row, value * 254 / 96, e);
                    }
                }
            }
            SetModified();
        }
    }
    if (version <= 34) {
        addField("ZSYSCELLEMODULO", "Sfondo", 'T', "");
        addField("ZSYSCELLEMODULO", "Pagina", 'L', "");
    }
    if (version < 35) {
        addField("ZSYSCELLEMODULO", "Flags", 'L', "");
    }
    if (version < 36) {
        CreateTable(SystemTableDefinition(clsString("ZSYSFILES")));
    }
    if (version < 38) {
        // Meant for files of version 35 to 37 that lack these fields; for older ones the steps
        // above have added them and this does nothing.
        addField("ZSYSCELLEMODULO", "Flags", 'L', "");
        addField("ZSYSCELLEMODULO", "Pagina", 'L', "");
    }
    // A mail's attachments keep the code their blobs were enciphered with, whatever the version.
    addField("ZSYSMAILATT", "CryptCode", 'L', "");
}

} // namespace ferrolo
