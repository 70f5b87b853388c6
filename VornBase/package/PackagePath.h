#pragma once

#include <string>

namespace vornbase {

class clsString;

// A path of the program (Windows-1252, either separator) as the file system wants it (UTF-8, slashes).
std::string PackageSystemPath(const clsString& path);

} // namespace vornbase
