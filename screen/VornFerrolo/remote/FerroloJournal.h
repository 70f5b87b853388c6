#pragma once
// The journal of an archive's writes: a file beside the archive ("<archive>.giornale") that starts with the identity
// of the archive's file it follows (device, inode, size, modification time) and holds records appended in the order
// the writes ran, each its length, a checksum and its bytes. A record is on disk once a sync covers it; one sync
// covers every record appended before it, so writers waiting together pay one; zeros written ahead of the records
// keep a sync from changing the file's size. A journal that follows another file
// than the archive's (the archive was saved since) holds nothing; a record cut short or damaged ends the journal.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace ferrolo {

class clsJournal {
public:
    clsJournal() = default;
    ~clsJournal();
    clsJournal(const clsJournal&) = delete;
    clsJournal& operator=(const clsJournal&) = delete;

    static std::string FileOf(const std::string& archive);
    // Gives each record of the archive's journal that follows its file to the replay, changing nothing; how many.
    static int Read(const std::string& archive, const std::function<void(std::string_view)>& replay);

    // Opens the journal of the archive's file, made when missing, and gives each record that follows the file as it
    // is on disk to the replay, in order; what follows the last whole record goes. False when it cannot be opened.
    [[nodiscard]] bool Open(const std::string& archive, const std::function<void(std::string_view)>& replay);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Whether the journal follows the archive's file as it is on disk now.
    bool Follows() const;
    // Appends a record; its end, which Durable waits for, or 0 when it could not be written whole.
    [[nodiscard]] std::uint64_t Append(std::string_view record);
    // Waits until a sync covers everything up to the position; false when a sync failed.
    [[nodiscard]] bool Durable(std::uint64_t position);
    // Where the appended records end now: what a reply that saw them waits for.
    std::uint64_t Appended() const { return appended_.load(); }
    // After a save of the archive: every record appended is in the file, and the journal starts again, empty,
    // following the file as it is now. False when the journal could not be written: it then follows nothing.
    [[nodiscard]] bool Restart();
    // The bytes of the records held now, and where they end in the file.
    std::uint64_t Size() const { return size_; }
    std::uint64_t End() const;

private:
    [[nodiscard]] bool WriteHeader();

    std::string archive_;
    std::string file_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // Where the zeros written ahead of the records end.
    std::uint64_t ahead_ = 0;
    std::mutex mutex_;
    std::condition_variable synced_;
    bool syncing_ = false;
    std::atomic<bool> failed_{false};
    // The identity of the archive's file the header names.
    std::array<std::uint64_t, 4> follows_{};
    std::atomic<std::uint64_t> appended_{0};
    std::atomic<std::uint64_t> durable_{0};
};

}  // namespace ferrolo
