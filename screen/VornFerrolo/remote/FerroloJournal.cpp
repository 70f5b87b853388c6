#include "screen/VornFerrolo/remote/FerroloJournal.h"

#include "engine/VornFerrolo/archive/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace ferrolo {

namespace {

constexpr char kMagic[8] = {'F', 'E', 'R', 'G', 'I', 'O', 'R', '1'};
// The magic, the archive file's identity (four numbers) and the checksum of both.
constexpr std::size_t kIdentityNumbers = 4;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 8 * kIdentityNumbers + 4;
// A record's length and checksum before its bytes.
constexpr std::size_t kRecordHead = 8;
// The file is written with zeros this far ahead of its records, so that a sync of a record changes no size.
constexpr std::size_t kAhead = 1 << 20;

using clsIdentity = std::array<std::uint64_t, kIdentityNumbers>;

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

std::uint64_t Get(const unsigned char* bytes, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// A missing file has the identity of zeros: a journal made before the archive's first save follows it.
clsIdentity IdentityOf(const std::string& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return clsIdentity{};
    return clsIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                       static_cast<std::uint64_t>(status.st_size),
                       static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                           static_cast<std::uint64_t>(status.st_mtim.tv_nsec)};
}

bool WriteAt(int fd, const unsigned char* bytes, std::size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, bytes, n, at);
        if (written < 0 && errno == EINTR)
            continue;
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

// Gives each whole record to the replay; where they end, 0 for a journal that follows another file than the archive's.
std::size_t Records(const std::vector<unsigned char>& bytes, const std::string& archive,
                    const std::function<void(std::string_view)>& replay)
{
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Get(bytes.data() + kHeaderBytes - 4, 4) != Checksum(bytes.data(), kHeaderBytes - 4))
        return 0;
    const clsIdentity identity = IdentityOf(archive);
    for (std::size_t i = 0; i < kIdentityNumbers; ++i) {
        if (Get(bytes.data() + sizeof kMagic + 8 * i, 8) != identity[i])
            return 0;
    }
    std::size_t at = kHeaderBytes;
    while (at + kRecordHead <= bytes.size()) {
        const std::size_t length = Get(bytes.data() + at, 4);
        // The zeros written ahead.
        if (length == 0)
            break;
        const unsigned char* record = bytes.data() + at + kRecordHead;
        if (length > bytes.size() - at - kRecordHead || Get(bytes.data() + at + 4, 4) != Checksum(record, length))
            break;
        replay(std::string_view(reinterpret_cast<const char*>(record), length));
        at += kRecordHead + length;
    }
    return at;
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

int clsJournal::Read(const std::string& archive, const std::function<void(std::string_view)>& replay)
{
    const int fd = ::open(FileOf(archive).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int records = 0;
    Records(ReadAll(fd), archive, [&](std::string_view record) {
        replay(record);
        ++records;
    });
    ::close(fd);
    return records;
}

bool clsJournal::Open(const std::string& archive, const std::function<void(std::string_view)>& replay)
{
    Close();
    archive_ = archive;
    file_ = FileOf(archive);
    std::error_code error;
    const bool existed = std::filesystem::exists(file_, error);
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        fd_ = fd;
    }
    if (!existed && !atomicfile::Sync(atomicfile::FolderOf(file_), true)) {
        Close();
        return false;
    }
    const std::vector<unsigned char> bytes = ReadAll(fd_);
    const std::size_t at = Records(bytes, archive_, replay);
    if (at == 0) {
        if (!WriteHeader()) {
            Close();
            return false;
        }
        return true;
    }
    follows_ = IdentityOf(archive_);
    // A record cut short by a stop in its middle was never acknowledged.
    if (at < bytes.size() && (::ftruncate(fd_, static_cast<off_t>(at)) != 0 || ::fdatasync(fd_) != 0)) {
        Close();
        return false;
    }
    size_ = at - kHeaderBytes;
    ahead_ = at;
    return true;
}

void clsJournal::Close()
{
    int fd = -1;
    {
        // A sync may be reading it.
        const std::lock_guard<std::mutex> guard(mutex_);
        std::swap(fd, fd_);
    }
    if (fd >= 0)
        ::close(fd);
    size_ = 0;
}

std::uint64_t clsJournal::End() const
{
    return kHeaderBytes + size_;
}

bool clsJournal::Follows() const
{
    return fd_ >= 0 && !failed_ && follows_ == IdentityOf(archive_);
}

std::uint64_t clsJournal::Append(std::string_view record)
{
    if (fd_ < 0 || failed_)
        return 0;
    std::vector<unsigned char> bytes;
    bytes.reserve(kRecordHead + record.size());
    const auto* data = reinterpret_cast<const unsigned char*>(record.data());
    Put(bytes, record.size(), 4);
    Put(bytes, Checksum(data, record.size()), 4);
    bytes.insert(bytes.end(), data, data + record.size());
    const auto at = static_cast<off_t>(kHeaderBytes + size_);
    if (kHeaderBytes + size_ + bytes.size() > ahead_) {
        const std::vector<unsigned char> zeros(kAhead, 0);
        if (!WriteAt(fd_, zeros.data(), zeros.size(), at))
            return 0;
        ahead_ = kHeaderBytes + size_ + kAhead;
    }
    if (!WriteAt(fd_, bytes.data(), bytes.size(), at)) {
        // What was written of it goes, or nothing more is appended after it.
        const std::lock_guard<std::mutex> guard(mutex_);
        if (::ftruncate(fd_, at) != 0)
            failed_ = true;
        return 0;
    }
    size_ += bytes.size();
    const std::lock_guard<std::mutex> guard(mutex_);
    appended_ += bytes.size();
    return appended_.load();
}

bool clsJournal::Durable(std::uint64_t position)
{
    if (durable_.load() >= position)
        return true;
    std::unique_lock<std::mutex> lock(mutex_);
    while (durable_.load() < position) {
        if (failed_ || fd_ < 0)
            return false;
        if (syncing_) {
            synced_.wait(lock);
            continue;
        }
        // This writer syncs for all those waiting: every record appended so far.
        syncing_ = true;
        const std::uint64_t upto = appended_.load();
        const int fd = fd_;
        lock.unlock();
        const bool synced = ::fdatasync(fd) == 0;
        lock.lock();
        syncing_ = false;
        if (synced && upto > durable_.load())
            durable_ = upto;
        if (!synced)
            failed_ = true;
        synced_.notify_all();
    }
    return true;
}

bool clsJournal::Restart()
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        durable_ = appended_.load();
        failed_ = false;
    }
    synced_.notify_all();
    if (fd_ >= 0 && WriteHeader())
        return true;
    const std::lock_guard<std::mutex> guard(mutex_);
    failed_ = true;
    return false;
}

bool clsJournal::WriteHeader()
{
    follows_ = IdentityOf(archive_);
    std::vector<unsigned char> header(kMagic, kMagic + sizeof kMagic);
    for (const std::uint64_t number : follows_)
        Put(header, number, 8);
    Put(header, Checksum(header.data(), header.size()), 4);
    if (::ftruncate(fd_, 0) != 0 || !WriteAt(fd_, header.data(), header.size(), 0) || ::fdatasync(fd_) != 0)
        return false;
    size_ = 0;
    ahead_ = kHeaderBytes;
    return true;
}

}  // namespace ferrolo
