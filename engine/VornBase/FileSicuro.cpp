#include "engine/VornBase/FileSicuro.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornbase {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The mode of a temporary being written; a writer that gives the file a mode of its own changes it.
constexpr mode_t WritingMode = 0400;

// The temporary file beside the target: removed unless it took the target's name.
class Temporary {
public:
    // A short name no other writer of this or another process is using, so that a target whose own name is as long
    // as the file system allows still has one.
    explicit Temporary(const std::string& path)
    {
        static std::atomic<unsigned> counter{0};
        const std::string folder = FolderOf(path) + "/.~" + std::to_string(getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = folder + std::to_string(counter++) + ".tmp";
            // Its owner's alone while it is written (WritingMode); it takes its final mode before the rename.
            fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, WritingMode);
            created_ = fd_ >= 0;
            if (created_ || errno != EEXIST)
                return;
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !renamed_)
            std::remove(name_.c_str());
    }

    int Descriptor() const { return fd_; }

    bool Close()
    {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

    bool RenameTo(const std::string& path)
    {
        renamed_ = std::rename(name_.c_str(), path.c_str()) == 0;
        return renamed_;
    }

    // Hands the open temporary over to a caller that will rename or remove it.
    std::string Release(int& fd)
    {
        fd = fd_;
        fd_ = -1;
        created_ = false;
        return name_;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

void SyncFolderNamed(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The rename is on disk once the folder is flushed.
void SyncFolder(const std::string& path)
{
    SyncFolderNamed(FolderOf(path));
}

// Temporaries held open while their data is on its way to the disk; beyond them the oldest half is flushed and
// renamed together.
constexpr std::size_t BatchFiles = 256;
constexpr std::size_t BatchBytes = std::size_t(512) << 20;

// The mode a new file gets from the process's umask, read without changing it (other threads create files too).
mode_t NewFileMode()
{
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "Umask: %o", &value) == 1)
                mask = static_cast<mode_t>(value);
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// A mode the writer gave stays. Else a file replaced keeps its permissions (a private file stays private) and a
// new one takes newMode, or without it the mode of a new file.
bool GiveRights(const std::string& path, int fd, int newMode)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    if ((info.st_mode & 07777) != WritingMode)
        return true;
    if (::stat(path.c_str(), &info) == 0)
        return ::fchmod(fd, info.st_mode & 07777) == 0;
    return ::fchmod(fd, newMode >= 0 ? static_cast<mode_t>(newMode) : NewFileMode()) == 0;
}

bool WriteSafely(const std::string& path, const std::function<bool(int fd)>& scrivi, int newMode)
{
    Temporary temporary(path);
    if (temporary.Descriptor() < 0)
        return false;
    const bool written = scrivi(temporary.Descriptor()) && GiveRights(path, temporary.Descriptor(), newMode) &&
                         ::fsync(temporary.Descriptor()) == 0;
    if (!temporary.Close() || !written || !temporary.RenameTo(path))
        return false;
    SyncFolder(path);
    return true;
}

}  // namespace

bool ScriviTutto(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ScriviFileSicuro(const std::string& path, const std::function<bool(int fd)>& scrivi)
{
    return WriteSafely(path, scrivi, -1);
}

bool ScriviFileSicuro(const std::string& path, const std::function<bool(int fd)>& scrivi, int modoNuovo)
{
    return WriteSafely(path, scrivi, modoNuovo);
}

ScrittureSicure::~ScrittureSicure()
{
    for (const Pending& file : pending_) {
        ::close(file.fd);
        std::remove(file.temporary.c_str());
    }
}

bool ScrittureSicure::Scrivi(const std::string& path, const std::string& label,
                             const std::function<bool(int fd)>& scrivi, int modoNuovo)
{
    Temporary temporary(path);
    if (temporary.Descriptor() < 0)
        return false;
    if (!scrivi(temporary.Descriptor()) || !GiveRights(path, temporary.Descriptor(), modoNuovo))
        return false;
    const off_t size = ::lseek(temporary.Descriptor(), 0, SEEK_END);
    // The data starts on its way to the disk while the next files are written.
    ::sync_file_range(temporary.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    Pending file;
    file.path = path;
    file.label = label;
    file.temporary = temporary.Release(file.fd);
    file.size = size > 0 ? std::size_t(size) : 0;
    pendingBytes_ += file.size;
    pending_.push_back(std::move(file));
    if (pending_.size() > BatchFiles || pendingBytes_ > BatchBytes)
        Flush(BatchFiles / 2, BatchBytes / 2);
    return true;
}

void ScrittureSicure::Flush(std::size_t keptFiles, std::size_t keptBytes)
{
    // The oldest files, whose data has had the longest to reach the disk, go first; the order of the renames is
    // the order of the writes, so a name written twice keeps the later file.
    std::size_t count = 0;
    while (count < pending_.size() && (pending_.size() - count > keptFiles || pendingBytes_ > keptBytes)) {
        pendingBytes_ -= pending_[count].size;
        ++count;
    }
    // Every file's data on disk before any of them takes its name.
    std::vector<bool> synced(count);
    for (std::size_t i = 0; i < count; ++i)
        synced[i] = ::fsync(pending_[i].fd) == 0;
    for (std::size_t i = 0; i < count; ++i) {
        Pending& file = pending_[i];
        const bool closed = ::close(file.fd) == 0;
        if (closed && synced[i] && std::rename(file.temporary.c_str(), file.path.c_str()) == 0) {
            std::string folder = FolderOf(file.path);
            if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
                folders_.push_back(std::move(folder));
        } else {
            std::remove(file.temporary.c_str());
            failed_.push_back(std::move(file.label));
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(count));
}

std::vector<std::string> ScrittureSicure::Concludi()
{
    Flush(0, 0);
    for (const std::string& folder : folders_) {
        SyncFolderNamed(folder);
    }
    folders_.clear();
    std::vector<std::string> failed;
    failed.swap(failed_);
    return failed;
}

bool ScriviFileSicuro(const std::string& path, std::string_view bytes)
{
    return ScriviFileSicuro(path, [bytes](int fd) { return ScriviTutto(fd, bytes); });
}

bool CopiaFileSicuro(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    const int sourceMode = ::fstat(in, &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    const bool copied = WriteSafely(target, [&](int out) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t read = ::read(in, buffer.data(), buffer.size());
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return read == 0;
            if (!ScriviTutto(out, std::string_view(buffer.data(), static_cast<std::size_t>(read))))
                return false;
        }
    }, sourceMode);
    ::close(in);
    return copied;
}

}  // namespace vornbase
