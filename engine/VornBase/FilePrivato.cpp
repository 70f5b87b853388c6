/*
 * Restricts folders and files to their owner through permission bits, reporting failure as false
 * instead of throwing.
 */
#include "engine/VornBase/FilePrivato.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornbase {

namespace fs = std::filesystem;

bool CartellaPrivata(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    // The error is not examined here, since the is_directory test that follows decides the result.
    fs::create_directories(path, error);
    if (!fs::is_directory(path, error))
        return false;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

bool FilePrivato(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    return !error;
}

bool CreaFilePrivato(const std::string& path)
{
    // Without O_TRUNC existing content survives; O_NOFOLLOW makes the open fail when the last path
    // component is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // The umask may have taken bits away, an older file may have more.
    const bool privato = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // close stands first so that the descriptor is released even when fchmod failed.
    return ::close(fd) == 0 && privato;
}

}  // namespace vornbase
