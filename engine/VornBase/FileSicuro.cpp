#include "engine/VornBase/FileSicuro.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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
            fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// The rename is on disk once the folder is flushed.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    Temporary temporary(path);
    if (temporary.Descriptor() < 0)
        return false;
    // A file replaced keeps its permissions: a private file stays private.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(temporary.Descriptor(), existing.st_mode & 07777);
    const bool written = scrivi(temporary.Descriptor()) && ::fsync(temporary.Descriptor()) == 0;
    if (!temporary.Close() || !written || !temporary.RenameTo(path))
        return false;
    SyncFolder(path);
    return true;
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
    const bool isNew = ::stat(target.c_str(), &info) != 0;
    const bool copied = ScriviFileSicuro(target, [&](int out) {
        if (isNew && ::fstat(in, &info) == 0)
            ::fchmod(out, info.st_mode & 0777);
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
    });
    ::close(in);
    return copied;
}

}  // namespace vornbase
