#include "engine/VornFerrolo/archive/AtomicFile.h"

#include <string>
#include <system_error>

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

namespace {

// The first free name among the file's numbered backups; the file name itself when no file has it.
fs::path BackupName(const fs::path& target, int release)
{
    std::error_code ignored;
    fs::path candidate = target;
    for (int n = 1; fs::exists(candidate, ignored); ++n) {
        candidate = target;
        candidate.replace_extension(".~" + std::to_string(release) + "_" + std::to_string(n));
    }
    return candidate;
}

// Keeps the old file under the backup name; the old file stays in place.
bool KeepBackup(const fs::path& target, const fs::path& backup)
{
    std::error_code failed;
    fs::create_hard_link(target, backup, failed);
    if (!failed) {
        return true;
    }
    failed.clear();
    if (!fs::copy_file(target, backup, fs::copy_options::none, failed) || failed) {
        return false;
    }
    return Sync(backup);
}

} // namespace

clsPlaced PutInPlace(const fs::path& written, const fs::path& target, bool backup, int release)
{
    if (backup) {
        const fs::path kept = BackupName(target, release);
        if (kept != target && !KeepBackup(target, kept)) {
            return clsPlaced::No;
        }
    }
    if (!TakeTargetMode(written, target)) {
        return clsPlaced::No;
    }
    std::error_code failed;
    fs::rename(written, target, failed);
    if (failed) {
        return clsPlaced::No;
    }
    // Until the folder is on disk the new name may not be: the file stands, the save is not told done.
    return Sync(FolderOf(target), true) ? clsPlaced::Done : clsPlaced::Unflushed;
}

} // namespace ferrolo::atomicfile
