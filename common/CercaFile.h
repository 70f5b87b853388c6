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
// collection, keyed by prefix + its path relative to the folder with parts joined by a backslash; each entry
// holds the file's date, size and attribute bits. Returns the collection's count. The pattern knows "*" and
// "?", ignores letter case and "*.*" matches every name. The destination, the two further texts and the
// three flags are part of the common services' signature; the search itself does not read them.
int CercaFile(const vornbase::clsString& folder, const vornbase::clsString& prefix,
              const vornbase::clsString& pattern, const vornbase::clsString& destination, bool recursive,
              vornbase::clsCollection<vornbase::clsFile, vornbase::clsString>& files,
              const vornbase::clsString& text1, const vornbase::clsString& text2, CercaFileFilter filter,
              void* userData, bool flag1, bool flag2, bool flag3);

} // namespace condavero
