/*
 * Gathers the files to pack and hands them to PackEntries. Pack walks the base folder once for
 * each name or pattern, collects what it finds under the entry name, drops the exclusions, and
 * turns the remaining keys into sources. The clsFile objects only fill the collection: name and
 * path both come from the key. PackFileList merely splits its text and calls Pack.
 */
#include "engine/VornBase/package/clsPackage.h"

#include "engine/VornBase/FileWalk.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"

#include <algorithm>
#include <memory>

namespace vornbase {

namespace {

// Only the file name part of the key is compared, so an exclusion applies in every folder. The
// lengths must be equal, which keeps an exclusion that is just the beginning of a name from
// matching.
bool IsExcluded(const clsString& key, const clsCStrings& exclusions)
{
    const clsString name = key.ExtractFileName(false, false);
    for (int i = 0; i < exclusions.Count(); ++i) {
        const clsString* exclusion = exclusions.GetItem(i);
        if (exclusion && exclusion->Length() == name.Length() && exclusion->Compare(name, false) == 0)
            return true;
    }
    return false;
}

// The name of a file inside the package: its path below the base folder in the program's text, parts joined by a
// backslash.
clsString EntryKey(const std::string& relative)
{
    clsString text;
    text.AssignBytes(relative.data(), int(relative.size()));
    // Converted first, then the separators are replaced: "docs/a.txt" becomes "docs\a.txt", a form
    // that SplitEntryName takes apart again when unpacking.
    std::string key = text.FromUtf8().ToStdString();
    std::replace(key.begin(), key.end(), '/', '\\');
    return clsString::FromStdString(key);
}

} // namespace

std::int64_t clsPackage::PackFileList(const clsString& packageName, const clsString& baseFolder,
                                      const clsString& names, int method, const clsString& password,
                                      const clsCStrings& exclusions, ProgressCallback progress, void* userData,
                                      PackageReport* report)
{
    const clsStrings list = clsStrings::InitSplit(names, ',');
    return Pack(packageName, baseFolder, list, method, password, exclusions, progress, userData, report);
}

std::int64_t clsPackage::Pack(const clsString& packageName, const clsString& baseFolder, const clsStrings& names,
                              int method, const clsString& password, const clsCStrings& exclusions,
                              ProgressCallback progress, void* userData, PackageReport* report)
{
    clsCollection<clsFile, clsString> files(true);
    const std::string folder = baseFolder.SystemPath();
    for (int i = 0; i < names.Count(); ++i)
        WalkFiles(folder, names.GetValueAt(i).ToUtf8().ToStdString(), true,
                  [&files](const std::string&, const std::string& relative) {
                      const clsString key = EntryKey(relative);
                      auto file = std::make_unique<clsFile>();
                      // The collection takes the file over only when Add returns an index;
                      // otherwise the unique_ptr still owns it and deletes it.
                      if (files.Add(&key, file.get()) >= 0)
                          file.release();
                  });
    if (exclusions.Count() > 0) {
        // Going from the end down, a removal cannot shift an entry that is still to be checked.
        for (int i = files.Count() - 1; i >= 0; --i) {
            const clsString* key = files.KeyAt(i);
            if (key && IsExcluded(*key, exclusions))
                files.RemoveAt(i);
        }
    }
    PackageEntryHeader keyed;
    SetKey(keyed, password);
    std::vector<PackageSource> sources;
    for (int i = 0; i < files.Count(); ++i) {
        const clsString* key = files.KeyAt(i);
        if (!key)
            continue;
        // The name is copied by its length, giving the bytes the package will store, while the
        // path is joined to the base folder for reading. The number of sources is also the count
        // that progress receives, so excluded files are not in it.
        sources.push_back({std::string(key->Text(), std::size_t(key->Length())),
                           clsString::JoinedPath(baseFolder, *key).SystemPath()});
    }
    const PackageKeyWords key{keyed.Reserved16, keyed.Checksum, keyed.Reserved28};
    return PackEntries(packageName.SystemPath(), sources, method, key, progress, userData, report);
}

} // namespace vornbase
