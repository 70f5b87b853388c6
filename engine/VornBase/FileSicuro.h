#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vornbase {

// Writes the bytes to the file through a temporary name in the same folder, flushed to disk and renamed into place:
// the file is then either the old one whole or the new one whole. False when a step fails; the old file stays as it
// was and no temporary file is left. A file replaced keeps its permissions.
[[nodiscard]] bool ScriviFileSicuro(const std::string& path, std::string_view bytes);

// The same write for data too large to hold in memory or written at positions: scrivi writes the file's content on
// the descriptor of the temporary file, open for reading and writing. False from scrivi (or an exception) leaves the
// old file as it was.
[[nodiscard]] bool ScriviFileSicuro(const std::string& path, const std::function<bool(int fd)>& scrivi);

// Writes all the bytes at the descriptor's position; false when the file does not take them all.
[[nodiscard]] bool ScriviTutto(int fd, std::string_view bytes);

// Copies source to target through the safe write. A new target takes the source's permissions.
[[nodiscard]] bool CopiaFileSicuro(const std::string& source, const std::string& target);

}  // namespace vornbase
