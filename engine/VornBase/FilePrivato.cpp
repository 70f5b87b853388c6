#include "engine/VornBase/FilePrivato.h"

#include <filesystem>

namespace vornbase {

namespace fs = std::filesystem;

bool CartellaPrivata(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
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

}  // namespace vornbase
