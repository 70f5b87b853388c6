#include "screen/VornFerrolo/remote/FerroloJournal.h"

#include "engine/VornFerrolo/archive/AtomicFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace ferrolo {

namespace {

constexpr char kMagic[8] = {'F', 'E', 'R', 'G', 'I', 'O', 'R', '2'};
// The earlier form named the archive's file by where it lay and when it was written.
constexpr char kEarlierMagic[8] = {'F', 'E', 'R', 'G', 'I', 'O', 'R', '1'};
constexpr std::size_t kEarlierHeaderBytes = 44;
// The magic, the number of the save followed and the checksum of both.
constexpr std::size_t kHeaderBytes = sizeof kMagic + sizeof(filemark::clsNumber) + 4;
// A record's length, the checksum of its bytes and the checksum of these two, before its bytes.
constexpr std::size_t kRecordHead = 12;
// The length of a note of a save that holds the records before it has this bit too; the note's bytes are the
// save's number and where the records it holds end.
constexpr std::uint32_t kNoteBit = 0x80000000u;
constexpr std::size_t kNoteBytes = sizeof(filemark::clsNumber) + 8;
// The file is written with zeros this far ahead of its records, so that a sync of a record changes no size.
constexpr std::size_t kAhead = 1 << 20;
// A write stopped short reaches the file, and the disk, in whole sectors: what it left out starts at a boundary.
constexpr std::size_t kSector = 512;

std::uint32_t Checksum(const unsigned char* bytes, std::size_t n)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put(std::vector<unsigned char>& bytes, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void Store(unsigned char* at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t Get(const unsigned char* bytes, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The save of the archive's file as it is on disk; zeros for a file without a mark or not there.
filemark::clsNumber SaveOf(const std::string& archive)
{
    const std::optional<filemark::clsMark> mark = filemark::Read(archive);
    return mark ? mark->save : filemark::clsNumber{};
}

bool WriteAt(int fd, const unsigned char* bytes, std::size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, bytes, n, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

std::vector<unsigned char> ReadAll(int fd)
{
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (off_t at = 0;;) {
        const ssize_t read = ::pread(fd, block, sizeof block, at);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return bytes;
        bytes.insert(bytes.end(), block, block + read);
        at += read;
    }
}

bool Zeros(const std::vector<unsigned char>& bytes, std::size_t from)
{
    return from >= bytes.size() || std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                               [](unsigned char byte) { return byte == 0; });
}

// Whether the record from `start` was a write stopped short: from a sector's boundary inside it to the file's end,
// through its byte at `last`, the bytes are the zeros written ahead. A record whose own last bytes read 0 without
// such a boundary was written whole, and damaged since.
bool CutShort(const std::vector<unsigned char>& bytes, std::size_t start, std::size_t last)
{
    if (!Zeros(bytes, last))
        return false;
    std::size_t zero = last;
    while (zero > start + 1 && bytes[zero - 1] == 0)
        --zero;
    return (zero + kSector - 1) / kSector * kSector <= last;
}

std::size_t LengthOf(const unsigned char* head)
{
    return Get(head, 4) & ~std::uint64_t{kNoteBit};
}

bool RecordAt(const std::vector<unsigned char>& bytes, std::size_t at)
{
    const unsigned char* head = bytes.data() + at;
    if (std::all_of(head, head + kRecordHead, [](unsigned char b) { return b == 0; }) ||
        Get(head + 8, 4) != Checksum(head, 8))
        return false;
    const std::size_t length = LengthOf(head);
    return length <= bytes.size() - at - kRecordHead && Get(head + 4, 4) == Checksum(head + kRecordHead, length);
}

// What a journal's bytes hold: its whole records, what was cut at their end, or the damage that refuses it and the
// whole records found after it.
struct clsScan {
    filemark::clsNumber follows{};
    std::vector<std::string_view> records;
    // The notes of the saves that hold the records before them: the save's number and how many records it holds.
    std::vector<std::pair<filemark::clsNumber, std::size_t>> saves;
    // Where each record and note ends, with the records up to there.
    std::vector<std::pair<std::size_t, std::size_t>> ends{{kHeaderBytes, 0}};
    // Where the whole records end.
    std::size_t end = kHeaderBytes;
    std::string cut;
    std::string damage;
    int after = 0;
    // After a damage: where the whole records found after it end, the notes found there (the save and where the
    // records it holds end), and whether the damaged bytes may be a note.
    std::vector<std::size_t> afterEnds;
    std::vector<std::pair<filemark::clsNumber, std::size_t>> notesAfter;
    bool noteDamaged = false;
};

// The whole records after a damage: each place from `from` on where a record's head and bytes check, in turn; the
// notes among them are kept apart. Where the first of them starts, the file's end when none is found.
std::size_t WholeAfter(const std::vector<unsigned char>& bytes, std::size_t from, clsScan& scan)
{
    std::size_t first = bytes.size();
    for (std::size_t at = from; at + kRecordHead <= bytes.size();) {
        if (!RecordAt(bytes, at)) {
            ++at;
            continue;
        }
        const unsigned char* head = bytes.data() + at;
        const std::size_t length = LengthOf(head);
        first = std::min(first, at);
        at += kRecordHead + length;
        if ((Get(head, 4) & kNoteBit) == 0) {
            scan.afterEnds.push_back(at);
        } else if (length == kNoteBytes) {
            filemark::clsNumber save{};
            std::memcpy(save.data(), head + kRecordHead, save.size());
            scan.notesAfter.emplace_back(save,
                                         static_cast<std::size_t>(Get(head + kRecordHead + save.size(), 8)));
        }
    }
    scan.after = static_cast<int>(scan.afterEnds.size());
    return first;
}

// Whether the damaged bytes from `at` up to `next` (where the first whole record after them starts) may be a note:
// its head says so, or, the head itself damaged, they span a note's length.
bool MayBeNote(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t next)
{
    const unsigned char* head = bytes.data() + at;
    if (at + kRecordHead > bytes.size())
        return false;
    if ((Get(head, 4) & kNoteBit) != 0)
        return true;
    if (Get(head + 8, 4) == Checksum(head, 8))
        return false;
    std::size_t span = next - at;
    if (next == bytes.size()) {
        // The last record: up to its last byte not 0.
        while (span > 0 && bytes[at + span - 1] == 0)
            --span;
        return span <= kRecordHead + kNoteBytes;
    }
    return span == kRecordHead + kNoteBytes;
}

clsScan Scan(const std::vector<unsigned char>& bytes)
{
    clsScan scan;
    // A header cut short by a stop while it was written comes before any record.
    if (bytes.size() < kHeaderBytes)
        return scan;
    if (std::memcmp(bytes.data(), kEarlierMagic, sizeof kEarlierMagic) == 0) {
        if (!Zeros(bytes, kEarlierHeaderBytes))
            scan.damage = "written in an earlier form, its records cannot be replayed";
        return scan;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Get(bytes.data() + kHeaderBytes - 4, 4) != Checksum(bytes.data(), kHeaderBytes - 4)) {
        if (!Zeros(bytes, kHeaderBytes)) {
            scan.damage = "its header is damaged";
            WholeAfter(bytes, kHeaderBytes, scan);
        }
        return scan;
    }
    std::memcpy(scan.follows.data(), bytes.data() + sizeof kMagic, scan.follows.size());
    std::size_t at = kHeaderBytes;
    const auto place = [](std::size_t where) { return "at byte " + std::to_string(where); };
    // A write cut short by a stop leaves the zeros written ahead at the end of what it wrote; the zeros ahead are on
    // disk before a record goes over them, so the records never reach the file's end.
    const auto shortWrite = [&](std::size_t last) { return CutShort(bytes, at, last); };
    std::vector<std::pair<std::size_t, std::size_t>>& ends = scan.ends;
    while (at < bytes.size()) {
        const unsigned char* head = bytes.data() + at;
        const std::size_t left = bytes.size() - at;
        if (left < kRecordHead || std::all_of(head, head + kRecordHead, [](unsigned char b) { return b == 0; })) {
            // The zeros written ahead, or the file cut inside a head.
            if (left < kRecordHead && !Zeros(bytes, at))
                scan.damage = "the file ends inside the record " + place(at) + ": it was cut";
            else if (!Zeros(bytes, at))
                scan.damage = "bytes after the end of its records " + place(at);
            break;
        }
        const std::size_t length = LengthOf(head);
        if (Get(head + 8, 4) != Checksum(head, 8)) {
            (shortWrite(at + kRecordHead - 1) ? scan.cut : scan.damage) = "record " + place(at) + " damaged";
            break;
        }
        if (length > left - kRecordHead) {
            scan.damage = "the file ends inside the record " + place(at) + " (" + std::to_string(length) +
                          " bytes, " + std::to_string(left - kRecordHead) + " there): it was cut";
            break;
        }
        if (length == left - kRecordHead) {
            scan.damage = "the file ends with the record " + place(at) + ", without the zeros after the records: it "
                          "was cut";
            break;
        }
        if (Get(head + 4, 4) != Checksum(head + kRecordHead, length)) {
            (shortWrite(at + kRecordHead + length - 1) ? scan.cut : scan.damage) = "record " + place(at) + " damaged";
            break;
        }
        if ((Get(head, 4) & kNoteBit) != 0) {
            // A note names the end of records before it.
            filemark::clsNumber save{};
            const auto held =
                static_cast<std::size_t>(length == kNoteBytes ? Get(head + kRecordHead + save.size(), 8) : 0);
            const auto found =
                std::find_if(ends.begin(), ends.end(), [&](const auto& end) { return end.first == held; });
            if (found == ends.end()) {
                scan.damage = "the note " + place(at) + " names no end of its records";
                scan.noteDamaged = true;
                break;
            }
            std::memcpy(save.data(), head + kRecordHead, save.size());
            scan.saves.emplace_back(save, found->second);
        } else {
            scan.records.emplace_back(reinterpret_cast<const char*>(head + kRecordHead), length);
        }
        at += kRecordHead + length;
        ends.emplace_back(at, scan.records.size());
    }
    scan.end = at;
    if (!scan.damage.empty()) {
        const std::size_t next = WholeAfter(bytes, at + 1, scan);
        scan.noteDamaged = scan.noteDamaged || MayBeNote(bytes, at, next);
    }
    return scan;
}

// What an opening does with a journal it scanned.
enum class clsVerdict { Fresh, Replay, Folded, Refused };

// The records a save noted in the journal holds, or none when no note names it.
std::optional<std::size_t> HeldBy(const clsScan& scan, const filemark::clsNumber& save)
{
    for (auto each = scan.saves.rbegin(); each != scan.saves.rend(); ++each) {
        if (each->first == save)
            return each->second;
    }
    return std::nullopt;
}

// Replayed from the record `from`: the file is the save the journal follows, or a later one that holds the records
// before that one as the journal's note of it says.
clsVerdict Judge(const clsScan& scan, const std::string& archive, std::string& refusal, std::size_t& from)
{
    from = 0;
    const std::string file = clsJournal::FileOf(archive);
    if (!scan.damage.empty()) {
        refusal = "journal\trefused\t" + file + "\t" + archive + "\t" + scan.damage +
                  "; records before the damage " + std::to_string(scan.records.size()) + ", whole after it " +
                  std::to_string(scan.after) + "; the journal is left as it is";
        return clsVerdict::Refused;
    }
    if (scan.records.empty())
        return clsVerdict::Fresh;
    const std::optional<filemark::clsMark> mark = filemark::Read(archive);
    if (mark && mark->save == scan.follows)
        return clsVerdict::Replay;
    if (mark && mark->folded == scan.follows) {
        from = HeldBy(scan, mark->save).value_or(scan.records.size());
        return from < scan.records.size() ? clsVerdict::Replay : clsVerdict::Folded;
    }
    refusal = "journal\trefused\t" + file + "\t" + archive + "\tits " + std::to_string(scan.records.size()) +
              " records follow the save " + filemark::Text(scan.follows) + ", the archive's file is " +
              (mark ? "of the save " + filemark::Text(mark->save) : std::string("without a save mark")) +
              "; the journal is left as it is";
    return clsVerdict::Refused;
}

}  // namespace

clsJournal::~clsJournal()
{
    Close();
}

std::string clsJournal::FileOf(const std::string& archive)
{
    return archive + ".giornale";
}

int clsJournal::Read(const std::string& archive, const clsReplay& replay)
{
    const int fd = ::open(FileOf(archive).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const std::vector<unsigned char> bytes = ReadAll(fd);
    ::close(fd);
    const clsScan scan = Scan(bytes);
    std::string refusal;
    std::size_t from = 0;
    switch (Judge(scan, archive, refusal, from)) {
    case clsVerdict::Refused:
        return -1;
    case clsVerdict::Replay:
        for (std::size_t i = from; i < scan.records.size(); ++i)
            replay(scan.records[i]);
        return static_cast<int>(scan.records.size() - from);
    default:
        return 0;
    }
}

std::optional<clsJournal::clsDamaged> clsJournal::Damaged(const std::string& archive)
{
    const int fd = ::open(FileOf(archive).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::vector<unsigned char> bytes = ReadAll(fd);
    ::close(fd);
    const clsScan scan = Scan(bytes);
    const std::optional<filemark::clsMark> mark = filemark::Read(archive);
    if (scan.damage.empty() || !mark || scan.follows == filemark::clsNumber{})
        return std::nullopt;
    clsDamaged damaged;
    damaged.save = scan.follows;
    damaged.after = scan.after;
    // The file of the save the journal follows holds none of its records; a later save noted in it those before
    // where its note says they end, before the damage or after it; one noted nowhere all of them (the journal was
    // folded whole), unless the damage may be its note.
    std::size_t held = 0;
    if (mark->save != scan.follows) {
        if (mark->folded != scan.follows)
            return damaged;
        const auto noted = std::find_if(scan.notesAfter.rbegin(), scan.notesAfter.rend(),
                                        [&](const auto& note) { return note.first == mark->save; });
        if (const std::optional<std::size_t> before = HeldBy(scan, mark->save)) {
            held = *before;
        } else if (noted != scan.notesAfter.rend() && noted->second >= scan.end) {
            held = scan.records.size();
            damaged.after = static_cast<int>(std::count_if(scan.afterEnds.begin(), scan.afterEnds.end(),
                                                           [&](std::size_t end) { return end > noted->second; }));
        } else if (noted != scan.notesAfter.rend()) {
            const auto found = std::find_if(scan.ends.begin(), scan.ends.end(),
                                            [&](const auto& end) { return end.first == noted->second; });
            if (found == scan.ends.end())
                return damaged;
            held = found->second;
        } else if (scan.noteDamaged) {
            return damaged;
        } else {
            held = scan.records.size();
        }
    }
    damaged.held = held;
    damaged.follows = held < scan.records.size() || mark->save == scan.follows;
    damaged.folded = !damaged.follows;
    for (std::size_t i = held; i < scan.records.size(); ++i)
        damaged.before.emplace_back(scan.records[i]);
    return damaged;
}

std::string clsJournal::PutAside(const std::string& archive)
{
    return PutAside(archive, std::time(nullptr));
}

std::string clsJournal::PutAside(const std::string& archive, std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    const std::string file = FileOf(archive);
    std::error_code error;
    std::string aside = file + "." + date;
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = file + "." + date + "-" + std::to_string(n);
    // Never over another file: a name taken meanwhile leaves the journal where it is. The folder is synced by the
    // opening of the journal that follows.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0)
        return std::string();
    return aside;
}

bool clsJournal::Open(const std::string& archive, const clsReplay& replay, const clsNote& note)
{
    Close();
    // A file the last closing left refused records in stays refused, unless it was put aside meanwhile.
    std::error_code missing;
    const bool keptRefused =
        keptRefused_ && file_ == FileOf(archive) && std::filesystem::exists(FileOf(archive), missing);
    archive_ = archive;
    file_ = FileOf(archive);
    refusal_.clear();
    {
        // Nothing of an earlier opening holds on: its records no sync covered were answered as refused.
        const std::lock_guard<std::mutex> guard(mutex_);
        if (appended_.load() > durable_.load()) {
            refused_.emplace_back(durable_.load(), appended_.load());
            anyRefused_ = true;
            appended_ += 1;
            durable_ = appended_.load();
        }
        unwritten_ = 0;
        failed_ = false;
        error_ = 0;
        keptRefused_ = keptRefused;
    }
    if (keptRefused) {
        refusal_ = "journal\trefused\t" + file_ + "\t" + archive_ +
                   "\tit holds records a failed write refused, which could not be taken out of it; the journal is "
                   "left as it is";
        return false;
    }
    std::error_code error;
    const bool existed = std::filesystem::exists(file_, error);
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        fd_ = fd;
        // A write that failed is told to every descriptor open before it, at its next sync.
        syncFd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (syncFd_ < 0) {
        error_ = errno;
        Close();
        return false;
    }
    if (!existed && !atomicfile::Sync(atomicfile::FolderOf(file_), true)) {
        Close();
        return false;
    }
    const std::vector<unsigned char> bytes = ReadAll(fd_);
    const clsScan scan = Scan(bytes);
    std::size_t from = 0;
    const clsVerdict verdict = Judge(scan, archive_, refusal_, from);
    if (verdict == clsVerdict::Refused) {
        Close();
        return false;
    }
    if (!scan.cut.empty() && note)
        note("journal\tdropped\t" + file_ + "\t" + scan.cut + ": it was never answered");
    if (verdict != clsVerdict::Replay) {
        if (verdict == clsVerdict::Folded && note)
            note("journal\tfolded already\t" + file_ + "\t" + std::to_string(scan.records.size()) +
                 " records in the archive's file");
        if (!WriteHeader()) {
            Close();
            return false;
        }
        return true;
    }
    for (std::size_t i = from; i < scan.records.size(); ++i)
        replay(scan.records[i]);
    follows_ = scan.follows;
    continues_ = SaveOf(archive_);
    seen_ = {};
    // A record cut short by a stop in its middle was never acknowledged.
    // Zeros over it, so that the records still end before the file does.
    if (!Zeros(bytes, scan.end)) {
        const std::vector<unsigned char> zeros(bytes.size() - scan.end, 0);
        if (!WriteAt(fd_, zeros.data(), zeros.size(), static_cast<off_t>(scan.end)) || ::fdatasync(fd_) != 0) {
            error_ = errno;
            Close();
            return false;
        }
    }
    size_ = scan.end - kHeaderBytes;
    const std::lock_guard<std::mutex> guard(mutex_);
    ClearBuffered(scan.end);
    ahead_ = bytes.size();
    aheadOnDisk_ = ahead_;
    ++epoch_;
    return true;
}

void clsJournal::Close()
{
    // What was appended is synced first, for its writers' answers; what a failure refused leaves the file, since
    // an opening would replay it.
    const bool synced = fd_ < 0 || failed_ || Durable(appended_.load());
    if (fd_ >= 0 && (failed_ || !synced) && !DropRefused())
        keptRefused_ = true;
    int fd = -1;
    int syncFd = -1;
    {
        // No sync starts after this; the one running uses its descriptor until it ends.
        std::unique_lock<std::mutex> lock(mutex_);
        std::swap(fd, fd_);
        WakeWaiters();
        synced_.notify_all();
        synced_.wait(lock, [&] { return !syncing_; });
        std::swap(syncFd, syncFd_);
        seen_ = {};
        ClearBuffered(0);
    }
    if (watch_ >= 0)
        ::close(watch_);
    watch_ = -1;
    watched_.clear();
    watching_ = false;
    synced_.notify_all();
    if (fd >= 0)
        ::close(fd);
    if (syncFd >= 0)
        ::close(syncFd);
    size_ = 0;
}

std::uint64_t clsJournal::End() const
{
    return kHeaderBytes + size_;
}

bool clsJournal::Follows() const
{
    if (fd_ < 0 || failed_)
        return false;
    if (seen_.valid && Unchanged())
        return seen_.follows;
    // Told of a change, the mark is read again whatever the file's times say: a write within the clock's tick
    // leaves them.
    if (watching_)
        seen_ = {};
    Watch();
    // The mark is read again only when the file is another or was written since it was read.
    struct stat status {};
    if (::stat(archive_.c_str(), &status) != 0)
        return false;
    const clsSeen now{true,
                      static_cast<unsigned long long>(status.st_dev),
                      static_cast<unsigned long long>(status.st_ino),
                      static_cast<long long>(status.st_size),
                      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                      static_cast<long long>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
                      false};
    if (seen_.valid && seen_.device == now.device && seen_.inode == now.inode && seen_.size == now.size &&
        seen_.modified == now.modified && seen_.changed == now.changed)
        return seen_.follows;
    const std::optional<filemark::clsMark> mark = filemark::Read(archive_);
    seen_ = now;
    seen_.follows = mark && mark->save == continues_;
    return seen_.follows;
}

bool clsJournal::Unchanged() const
{
    int told = 0;
    return watching_ && ::ioctl(watch_, FIONREAD, &told) == 0 && told == 0;
}

void clsJournal::Watch() const
{
    watching_ = false;
    if (watch_ < 0)
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0)
        return;
    // What was told before goes; what changes from now on is told, the file looked at after.
    alignas(inotify_event) char told[4096];
    while (::read(watch_, told, sizeof told) > 0) {
    }
    std::vector<int> watched;
    const auto unwatch = [&] {
        for (const int each : watched_) {
            if (std::find(watched.begin(), watched.end(), each) == watched.end())
                ::inotify_rm_watch(watch_, each);
        }
        watched_ = std::move(watched);
    };
    // A disk of another host, or one the kernel does not see written, tells nothing: the file is looked at.
    struct statfs disk {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(archive_, error).lexically_normal();
    const std::filesystem::path folder = file.parent_path();
    const bool local = !error && ::statfs(file.c_str(), &disk) == 0 &&
                       (disk.f_type == EXT4_SUPER_MAGIC || disk.f_type == XFS_SUPER_MAGIC ||
                        disk.f_type == BTRFS_SUPER_MAGIC || disk.f_type == TMPFS_MAGIC ||
                        disk.f_type == F2FS_SUPER_MAGIC);
    if (!local || std::filesystem::canonical(file, error) != file || error) {
        unwatch();
        return;
    }
    const auto add = [&](const std::filesystem::path& path, std::uint32_t events) {
        const int each = ::inotify_add_watch(watch_, path.c_str(), events | IN_DONT_FOLLOW);
        if (each >= 0)
            watched.push_back(each);
        return each >= 0;
    };
    // The file written or replaced, its name given to another, a folder above moved.
    bool all = add(file, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF) &&
               add(folder, IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF);
    for (std::filesystem::path above = folder; all && above.has_relative_path();) {
        above = above.parent_path();
        all = add(above, IN_MOVE_SELF | IN_DELETE_SELF);
    }
    unwatch();
    watching_ = all;
}

std::uint64_t clsJournal::Append(std::string_view record)
{
    return AppendBytes(record, false);
}

std::uint64_t clsJournal::AppendSaved(const filemark::clsNumber& save, std::uint64_t end)
{
    std::string note(save.begin(), save.end());
    for (int i = 0; i < 8; ++i)
        note.push_back(static_cast<char>(end >> (8 * i)));
    return AppendBytes(note, true);
}

void clsJournal::Continues(const filemark::clsNumber& save)
{
    continues_ = save;
    seen_ = {};
}

std::uint64_t clsJournal::AppendBytes(std::string_view record, bool note)
{
    if (fd_ < 0 || failed_)
        return 0;
    // The head formed in place, the record's bytes copied once: an append runs under the server's lock.
    const auto* data = reinterpret_cast<const unsigned char*>(record.data());
    std::array<unsigned char, kRecordHead> head{};
    Store(head.data(), record.size() | (note ? kNoteBit : 0u), 4);
    Store(head.data() + 4, Checksum(data, record.size()), 4);
    Store(head.data() + 8, Checksum(head.data(), 8), 4);
    const std::size_t length = kRecordHead + record.size();
    const auto at = static_cast<off_t>(kHeaderBytes + size_);
    const std::uint64_t end = kHeaderBytes + size_ + length;
    // Zeros follow every record; they are on disk before a record goes over them, so that a file ending inside
    // or right after a record was cut. They are written half their length ahead, for the writers' next sync to
    // take them; past the zeros on disk this append writes and syncs them itself.
    if (end >= aheadOnDisk_) {
        const std::size_t reach = std::max(kAhead, length + 1);
        const std::vector<unsigned char> zeros(reach, 0);
        if (!WriteAt(fd_, zeros.data(), zeros.size(), at) || ::fdatasync(fd_) != 0) {
            error_ = errno;
            return 0;
        }
        const std::lock_guard<std::mutex> guard(mutex_);
        ahead_ = end - length + reach;
        aheadOnDisk_ = ahead_;
    } else if (ahead_ - end < kAhead / 2) {
        // Where these cannot be written, the append past the zeros on disk tries again and says why.
        const std::vector<unsigned char> zeros(kAhead, 0);
        if (WriteAt(fd_, zeros.data(), zeros.size(), static_cast<off_t>(ahead_))) {
            const std::lock_guard<std::mutex> guard(mutex_);
            ahead_ += kAhead;
        }
    }
    // The record is written by the sync that covers it, with those appended beside it, in their order; the writers
    // waiting for syncs do not hold it up.
    std::uint64_t position = 0;
    bool many = false;
    {
        const std::lock_guard<std::mutex> guard(bufferMutex_);
        buffered_.append(reinterpret_cast<const char*>(head.data()), head.size());
        buffered_.append(record);
        size_ += length;
        appended_ += length;
        position = appended_.load();
        many = buffered_.size() >= kAhead / 4;
    }
    // What no sync takes is written now, a bounded share at a time; a failure refuses it at its sync.
    if (many) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!writing_) {
            std::uint64_t at = 0;
            std::uint64_t upto = 0;
            std::string taken = TakeBuffered(at, upto);
            WriteBuffered(lock, taken, at);
        }
    }
    return position;
}

std::string clsJournal::TakeBuffered(std::uint64_t& at, std::uint64_t& upto)
{
    const std::lock_guard<std::mutex> guard(bufferMutex_);
    std::string bytes;
    bytes.swap(buffered_);
    at = written_;
    written_ += bytes.size();
    upto = appended_.load();
    return bytes;
}

void clsJournal::WriteBuffered(std::unique_lock<std::mutex>& lock, const std::string& bytes, std::uint64_t at)
{
    if (bytes.empty())
        return;
    const int fd = fd_;
    writing_ = true;
    lock.unlock();
    const bool written = WriteAt(fd, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                 static_cast<off_t>(at));
    const int why = written ? 0 : std::max(errno, EIO);
    lock.lock();
    writing_ = false;
    if (!written) {
        error_ = why;
        failed_ = true;
    }
    WakeWaiters();
    synced_.notify_all();
}

void clsJournal::ClearBuffered(std::uint64_t written)
{
    const std::lock_guard<std::mutex> guard(bufferMutex_);
    buffered_.clear();
    written_ = written;
}

void clsJournal::AwaitWriting(std::unique_lock<std::mutex>& lock)
{
    synced_.wait(lock, [&] { return !writing_; });
}

bool clsJournal::Durable(std::uint64_t position)
{
    if (durable_.load() >= position && !anyRefused_.load())
        return true;
    std::unique_lock<std::mutex> lock(mutex_);
    if (IsRefused(position))
        return false;
    clsWaiter waiter;
    waiter.position = position;
    const auto unlist = [&] {
        if (waiter.listed)
            std::erase(waiters_, &waiter);
        waiter.listed = false;
    };
    while (durable_.load() < position) {
        if (failed_ || fd_ < 0) {
            unlist();
            return false;
        }
        // A sync is running, or the records are being written: it sleeps until a sync that covers it ends, or until
        // it may start the next one. One that began before its record was appended does not cover it.
        if (syncing_ || writing_) {
            if (!waiter.listed)
                waiters_.push_back(&waiter);
            waiter.listed = true;
            waiter.wake.wait(lock);
            continue;
        }
        unlist();
        // This writer writes and syncs every record appended so far, for all those waiting.
        syncing_ = true;
        std::uint64_t at = 0;
        std::uint64_t upto = 0;
        const std::string taken = TakeBuffered(at, upto);
        const std::uint64_t ahead = ahead_;
        const std::uint64_t epoch = epoch_;
        WriteBuffered(lock, taken, at);
        const bool written = !failed_;
        const int fd = syncFd_;
        lock.unlock();
        const bool synced = written && ::fdatasync(fd) == 0;
        const int why = synced ? 0 : written ? errno : error_.load();
        lock.lock();
        syncing_ = false;
        Synced(upto, ahead, epoch, synced ? 0 : std::max(why, EIO));
        WakeWaiters();
        synced_.notify_all();
    }
    unlist();
    // Not when a failure's refusal came before this writer woke.
    return !IsRefused(position);
}

void clsJournal::WakeWaiters()
{
    const bool over = failed_ || fd_ < 0;
    const std::uint64_t durable = durable_.load();
    // The next sync takes every record appended: one writer starts it for all, woken before those answered.
    if (!over && !syncing_ && !writing_) {
        clsWaiter* next = nullptr;
        for (clsWaiter* waiter : waiters_) {
            if (waiter->position > durable && (next == nullptr || waiter->position < next->position))
                next = waiter;
        }
        if (next != nullptr) {
            std::erase(waiters_, next);
            next->listed = false;
            next->wake.notify_one();
        }
    }
    std::erase_if(waiters_, [&](clsWaiter* waiter) {
        if (!over && waiter->position > durable)
            return false;
        waiter->listed = false;
        waiter->wake.notify_one();
        return true;
    });
}

void clsJournal::Synced(std::uint64_t upto, std::uint64_t ahead, std::uint64_t epoch, int error)
{
    if (error != 0) {
        error_ = error;
        failed_ = true;
    }
    // A failure meanwhile leaves it uncounted.
    if (failed_)
        return;
    if (upto > durable_.load())
        durable_ = upto;
    // Unless the journal started again meanwhile.
    if (epoch == epoch_)
        aheadOnDisk_ = std::max(aheadOnDisk_.load(), ahead);
}

bool clsJournal::Refused(std::uint64_t position)
{
    if (!anyRefused_.load())
        return false;
    const std::lock_guard<std::mutex> guard(mutex_);
    return IsRefused(position);
}

bool clsJournal::IsRefused(std::uint64_t position) const
{
    return std::any_of(refused_.begin(), refused_.end(),
                       [&](const auto& range) { return position > range.first && position <= range.second; });
}

bool clsJournal::DropRefused()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (fd_ < 0 || !failed_)
        return fd_ >= 0;
    // The sync running ends first: none counts after this.
    synced_.wait(lock, [&] { return !syncing_; });
    AwaitWriting(lock);
    ClearBuffered(written_);
    if (appended_.load() > durable_.load()) {
        refused_.emplace_back(durable_.load(), appended_.load());
        anyRefused_ = true;
        unwritten_ += appended_.load() - durable_.load();
        // What a reply sees from now on ends past them.
        appended_ += 1;
        durable_ = appended_.load();
        WakeWaiters();
    }
    if (unwritten_ > size_)
        return false;
    // Up to the zeros written ahead: what a write cut short left there goes too.
    const std::uint64_t at = kHeaderBytes + size_ - unwritten_;
    const std::vector<unsigned char> zeros(std::max(ahead_, kHeaderBytes + size_) - at, 0);
    if (!WriteAt(fd_, zeros.data(), zeros.size(), static_cast<off_t>(at)) || ::fdatasync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    // The records after the last on disk are gone: an End() taken before them holds no more.
    if (unwritten_ > 0)
        ++epoch_;
    size_ -= unwritten_;
    ClearBuffered(kHeaderBytes + size_);
    unwritten_ = 0;
    failed_ = false;
    error_ = 0;
    return true;
}

bool clsJournal::Restart()
{
    {
        // The records appended are in the save: those being written land before the file starts again.
        std::unique_lock<std::mutex> lock(mutex_);
        AwaitWriting(lock);
        ClearBuffered(written_);
        durable_ = appended_.load();
        unwritten_ = 0;
        failed_ = false;
        WakeWaiters();
    }
    synced_.notify_all();
    if (fd_ >= 0 && WriteHeader()) {
        error_ = 0;
        return true;
    }
    const std::lock_guard<std::mutex> guard(mutex_);
    failed_ = true;
    return false;
}

bool clsJournal::WriteHeader()
{
    follows_ = SaveOf(archive_);
    continues_ = follows_;
    seen_ = {};
    std::vector<unsigned char> header(kMagic, kMagic + sizeof kMagic);
    header.insert(header.end(), follows_.begin(), follows_.end());
    Put(header, Checksum(header.data(), header.size()), 4);
    // The zeros ahead of the first records go with the header's sync, not with the first write's.
    header.resize(kHeaderBytes + kAhead, 0);
    if (::ftruncate(fd_, 0) != 0 || !WriteAt(fd_, header.data(), header.size(), 0) || ::fdatasync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    size_ = 0;
    const std::lock_guard<std::mutex> guard(mutex_);
    ClearBuffered(kHeaderBytes);
    ahead_ = kHeaderBytes + kAhead;
    aheadOnDisk_ = ahead_;
    ++epoch_;
    return true;
}

}  // namespace ferrolo
