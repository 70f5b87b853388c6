#pragma once

namespace vornbase {
class clsString;
class clsFile;
template <class V, class K>
class clsCollection;
} // namespace vornbase

namespace condavero {

// Decides whether a found file goes into the list; the key is its path relative to the first folder.
using CercaFileFilter = bool (*)(void* userData, const vornbase::clsFile& file, const vornbase::clsString& key);

// Adds every file of the folder that matches the pattern (and, when recursive, of every subfolder) to the
// collection; each entry holds the file's date, size and attribute bits. With an empty prefix the key is the
// path relative to the folder, parts joined by a backslash (the form packages store); with a prefix it is the
// prefix joined with that path by '/'. Returns the collection's count. The pattern knows "*" and "?", ignores
// letter case and "*.*" matches every name.
// A copy target folder gets a copy of each listed file at its relative path; deleteFiles then deletes each
// listed file (one whose copy failed is kept). The two texts and the last two flags are not read.
int CercaFile(const vornbase::clsString& folder, const vornbase::clsString& prefix,
              const vornbase::clsString& pattern, const vornbase::clsString& copyTarget, bool recursive,
              vornbase::clsCollection<vornbase::clsFile, vornbase::clsString>& files,
              const vornbase::clsString& text1, const vornbase::clsString& text2, CercaFileFilter filter,
              void* userData, bool deleteFiles, bool flag2, bool flag3);

} // namespace condavero
