#pragma once
// Files and folders that only their owner may read: the archive, its backups, the settings holding a login.
#include <string>

namespace vornbase {

// Makes the folder with its missing parents and gives the folder itself mode 0700, also when it existed already;
// the parents keep the mode they get. True when the folder exists afterwards (a mode that cannot be set, on a
// folder of another user, does not make it fail).
[[nodiscard]] bool CartellaPrivata(const std::string& path);
// Gives the file mode 0600, whatever the umask made it or it had before. False when it cannot be set.
[[nodiscard]] bool FilePrivato(const std::string& path);
// Makes the file, when missing, with mode 0600 and gives it that mode when it was there, its content kept: written
// then by any means, it is its owner's alone from its first byte. False when it cannot be made so.
[[nodiscard]] bool CreaFilePrivato(const std::string& path);

}  // namespace vornbase
