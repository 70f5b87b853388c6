#include "engine/VornFerrolo/archive/AtomicFile.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ferrolo::atomicfile {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

fs::path MakeBeside(const fs::path& target)
{
    std::string name(".");
    name.append(target.filename().string()).append(".XXXXXX");
    std::string pattern = (FolderOf(target) / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool ok = ::fchmod(fd, mode) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

bool Sync(const fs::path& path, bool folder)
{
    const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace ferrolo::atomicfile
