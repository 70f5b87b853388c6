#pragma once
// The modes of files and folders, and a umask set for the length of a test.
#include <string>

#include <sys/stat.h>

namespace support {

// Sets the process's umask while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// The permission bits of the path (0 when it is missing).
inline mode_t Modo(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace support
