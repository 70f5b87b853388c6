#pragma once
#include <functional>
#include <string>

namespace vornbase {

// Called with a found file's full path and its path below the first folder, parts joined by '/'.
using FileVisit = std::function<void(const std::string& path, const std::string& relative)>;

// Visits every regular file of the folder whose name matches the pattern and, when recursive, those of every
// subfolder; a linked folder is not entered, as it could lead back up the tree. A folder's files come first, in
// name order, then its subfolders one by one in name order, so the same tree is always walked the same way. The
// pattern knows "*" (any run) and "?" (one byte) and ignores letter case; an empty pattern, "*" and "*.*" match
// every name. A folder that cannot be read is passed over.
void WalkFiles(const std::string& folder, const std::string& pattern, bool recursive, const FileVisit& visit);

}  // namespace vornbase
