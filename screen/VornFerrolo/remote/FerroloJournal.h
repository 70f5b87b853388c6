#pragma once
// The journal of an archive's writes: a file beside the archive ("<archive>.giornale") that starts with the number
// of the save of the archive's file it follows (the mark the file ends with) and holds records appended in the order
// the writes ran, each its length and two checksums (of its bytes, and of its length and the first) and its bytes.
// An appended record is kept in memory until a sync takes it: the sync writes the records appended so far after those
// written before (one write at a time, in order) and then syncs them, outside the appender's way. A record is on disk
// once a sync covers it; one sync covers every record appended before it began, so writers waiting together pay one.
// One sync runs at a time, on a descriptor of its own that sees a failed write: a record appended while it runs waits
// for its end and is covered by the next, which one of its writers starts for all of them (two syncs of a file side
// by side slow each other); zeros written ahead of the records, on disk before a record goes over them, keep a sync
// from changing the file's size, and always follow the last record.
// At its opening a journal that follows the archive's file is replayed; one whose records the file holds (its mark
// says it folded them) starts again; one with records that follows another file, whose records are damaged before
// their end, or whose file ends inside or right after a record (it was cut), is refused and left as it is, the refusal
// counting the whole records before the damage and after it. A last record that a write cut short left ending in the
// zeros from a sector's boundary was never answered: it goes, with a note of its place.
// A save written beside the writes notes, before it is put in place, the end of the records it holds: a file of that
// save (its mark naming the save the journal follows as folded) is followed by the records after the note's end.
#include "engine/VornFerrolo/archive/FileMark.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ferrolo {

class clsJournal {
public:
    using clsReplay = std::function<void(std::string_view)>;
    using clsNote = std::function<void(const std::string&)>;

    clsJournal() = default;
    ~clsJournal();
    clsJournal(const clsJournal&) = delete;
    clsJournal& operator=(const clsJournal&) = delete;

    static std::string FileOf(const std::string& archive);
    // Gives each record the opening would replay to the replay, changing nothing; how many, -1 when the opening
    // would refuse the journal.
    static int Read(const std::string& archive, const clsReplay& replay);
    // A journal refused for a damage: its records before the damage that the archive's file does not hold, how many
    // it holds, the whole ones found after the damage that it does not hold, and whether there are records to replay
    // (follows) or the file holds them all (folded). Neither when the file is another save, or which records it
    // holds cannot be told. None for a journal refused for anything else, or not refused.
    struct clsDamaged {
        std::vector<std::string> before;
        std::size_t held = 0;
        int after = 0;
        bool follows = false;
        bool folded = false;
        filemark::clsNumber save{};
    };
    static std::optional<clsDamaged> Damaged(const std::string& archive);
    // Moves the journal, whole, aside under its name followed by the date and time (now, or the time given); the
    // new name, empty when it could not be moved.
    static std::string PutAside(const std::string& archive);
    static std::string PutAside(const std::string& archive, std::time_t when);

    // Opens the journal of the archive's file, made when missing, and gives each record that follows the file as it
    // is on disk to the replay, in order; the note gets what the opening dropped or found, with its place. False
    // when the journal cannot be opened or is refused (Refusal then says why, naming both files). An opening starts
    // clean of an earlier one's failure; what that one left unsynced stays refused.
    [[nodiscard]] bool Open(const std::string& archive, const clsReplay& replay, const clsNote& note = {});
    const std::string& Refusal() const { return refusal_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Whether the journal follows the archive's file as it is on disk now and its records are written whole. Called
    // by one writer at a time, as Append. On a local disk the kernel's word that the file, its folder and those above
    // it are as they were stands for a look at the file.
    bool Follows() const;
    // The save of the archive's file it follows: what a save of everything it holds writes as folded.
    const filemark::clsNumber& Followed() const { return follows_; }
    // Appends a record; its end, which Durable waits for, or 0 when the journal failed or the zeros ahead of it could
    // not be written. A record that cannot be written is refused at its sync.
    [[nodiscard]] std::uint64_t Append(std::string_view record);
    // Appends the note that the save holds the records that end at `end` (an End() of this start); as Append.
    [[nodiscard]] std::uint64_t AppendSaved(const filemark::clsNumber& save, std::uint64_t end);
    // Once the save noted is the archive's file: the records appended from now on follow it.
    void Continues(const filemark::clsNumber& save);
    // The save of the archive's file the records appended now follow.
    const filemark::clsNumber& Continued() const { return continues_; }
    // Waits until a sync covers everything up to the position; false when a sync failed, and for a position a failed
    // sync refused, ever after.
    [[nodiscard]] bool Durable(std::uint64_t position);
    // Whether a write or sync failed: nothing is appended, and the records no sync covered are refused.
    bool Failed() const { return failed_.load(); }
    // Where the records a sync covered end.
    std::uint64_t Covered() const { return durable_.load(); }
    // After a failure: the records no sync covered are refused for good, zeros over them synced, and the journal goes
    // on after those on disk. False when the file could not be written so: it still fails, until a restart.
    [[nodiscard]] bool DropRefused();
    // Whether a failure refused the record ending at the position.
    [[nodiscard]] bool Refused(std::uint64_t position);
    // Where the appended records end now: what a reply that saw them waits for.
    std::uint64_t Appended() const { return appended_.load(); }
    // After a save of the archive: every record appended is in the file, and the journal starts again, empty,
    // following the file as it is now. False when the journal could not be written: it then follows nothing.
    [[nodiscard]] bool Restart();
    // Counts the journal's starts (openings and restarts) and the drops of refused records: an End() holds within
    // one.
    std::uint64_t Starts() const { return epoch_; }
    // The bytes of the records held now, and where they end in the file.
    std::uint64_t Size() const { return size_; }
    std::uint64_t End() const;
    // The error of the last write or sync that failed, 0 when none did.
    int Error() const { return error_.load(); }

private:
    // The identity and times of the archive's file when its mark was last read, and whether it was followed then.
    struct clsSeen {
        bool valid = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0, changed = 0;
        bool follows = false;
    };

    [[nodiscard]] bool WriteHeader();
    [[nodiscard]] std::uint64_t AppendBytes(std::string_view record, bool note);
    // Under the mutex: takes the records appended and not yet written, where they go and where the appended end.
    std::string TakeBuffered(std::uint64_t& at, std::uint64_t& upto);
    // Writes records taken at their place, after those written before them, the mutex let go meanwhile; when they
    // cannot be written the journal fails, as by a failed sync.
    void WriteBuffered(std::unique_lock<std::mutex>& lock, const std::string& bytes, std::uint64_t at);
    // Drops the records not yet written; those written end at `written`.
    void ClearBuffered(std::uint64_t written);
    // Waits, under the mutex, until no records are being written.
    void AwaitWriting(std::unique_lock<std::mutex>& lock);
    // Under the mutex: counts a sync ended, which covered the records up to `upto` and the zeros written ahead up
    // to `ahead` of the start `epoch`, or failed with `error`.
    void Synced(std::uint64_t upto, std::uint64_t ahead, std::uint64_t epoch, int error);
    // Under the mutex: wakes the writers a sync covered, all of them when the journal failed or closed, and else one
    // of the others when it may start the next sync.
    void WakeWaiters();
    bool IsRefused(std::uint64_t position) const;
    // Whether nothing was told of the archive's file, its folder or those above it since they were last watched.
    bool Unchanged() const;
    // Forgets what was told and watches the file, its folder and those above it as they are now; none when the
    // disk is not local or the file or a folder on the way is a link.
    void Watch() const;

    std::string archive_;
    std::string file_;
    std::string refusal_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // Where the zeros written ahead of the records end, and those a sync took; changed under the mutex.
    std::uint64_t ahead_ = 0;
    std::atomic<std::uint64_t> aheadOnDisk_{0};
    // Counts the journal's starts and drops: a sync begun before one takes no zeros of the file as it was.
    std::uint64_t epoch_ = 0;
    std::mutex mutex_;
    std::condition_variable synced_;
    // A writer waiting for a sync to cover its position, woken alone; listed under the mutex while it waits.
    struct clsWaiter {
        std::uint64_t position = 0;
        std::condition_variable wake;
        bool listed = false;
    };
    std::vector<clsWaiter*> waiters_;
    // The descriptor the syncs use, and whether one runs; the latter under the mutex.
    int syncFd_ = -1;
    bool syncing_ = false;
    mutable clsSeen seen_;
    // The descriptor told of the changes, and the watches on it; watching while they all stand.
    mutable int watch_ = -1;
    mutable std::vector<int> watched_;
    mutable bool watching_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<int> error_{0};
    filemark::clsNumber follows_{};
    // The save of the archive's file that the records appended now follow: the one of the start, or a later one
    // noted.
    filemark::clsNumber continues_{};
    std::atomic<std::uint64_t> appended_{0};
    std::atomic<std::uint64_t> durable_{0};
    // Under the mutex: the positions of records a failure refused, from and to, and the bytes of those still in the
    // file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> refused_;
    std::atomic<bool> anyRefused_{false};
    std::uint64_t unwritten_ = 0;
    // Under the buffer's mutex: the records appended and not yet written, and where the written ones end in the
    // file. Under the mutex: whether some are being written (one write at a time, in order, so that the file holds
    // the records up to a place).
    std::mutex bufferMutex_;
    std::string buffered_;
    std::uint64_t written_ = 0;
    bool writing_ = false;
    // The journal closed with refused records it could not take out: its file is refused at the next opening.
    bool keptRefused_ = false;
};

}  // namespace ferrolo
