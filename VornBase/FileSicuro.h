#pragma once
#include <string>
#include <string_view>

namespace vornbase {

// Writes the bytes to the file through a temporary name in the same folder, flushed to disk and renamed into place:
// the file is then either the old one whole or the new one whole. False when a step fails; the old file stays as it
// was and no temporary file is left. A file replaced keeps its permissions.
bool ScriviFileSicuro(const std::string& path, std::string_view bytes);

}  // namespace vornbase
