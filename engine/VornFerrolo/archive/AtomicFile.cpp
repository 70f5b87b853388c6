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
    // mkstemp's 0600 stays while the file is written: half an archive is its owner's alone.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    if (::close(fd) != 0) {
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

bool TakeTargetMode(const fs::path& temporary, const fs::path& target)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        return true;
    }
    return ::chmod(temporary.c_str(), old.st_mode & 07777) == 0;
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
