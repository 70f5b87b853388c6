/*
 * Walks a folder and turns the files that match a pattern into entries of a collection, optionally
 * copying and deleting them on the way. The shorter forms all end in the full CercaFile, which
 * packs its arguments into a Search and starts the walk. For each file found, Search::Add reads
 * its details, builds its key, asks the filter, lists it, copies it and last deletes it; a step
 * that fails stops the later ones for that file.
 */
#include "engine/common/CercaFile.h"

#include "engine/common/UtilFiles.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/FileWalk.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace condavero {

using vornbase::clsCollection;
using vornbase::clsFile;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// Takes the walker's bytes unchanged into a string, then converts them from UTF-8 to the program's
// own text form.
clsString ProgramText(const std::string& utf8)
{
    clsString text;
    text.AssignBytes(utf8.data(), int(utf8.size()));
    return text.FromUtf8();
}

// The state of one search. The pattern and the collection are held by reference, so both must
// outlive the walk.
struct Search {
    const std::string& pattern;
    bool recursive;
    clsCollection<clsFile, clsString>& files;
    CercaFileFilter filter;
    void* userData;
    clsString prefix;
    std::string copyTarget;
    bool deleteFiles;

    void Folder(const std::string& path)
    {
        vornbase::WalkFiles(path, pattern, recursive,
                            [this](const std::string& full, const std::string& relative) { Add(full, relative); });
    }

    // Without a prefix "sub/a.txt" becomes the key "sub\a.txt"; with the prefix "/data" the
    // slashes stay and the key is "/data/sub/a.txt".
    clsString Key(const std::string& relative) const
    {
        const clsString name = ProgramText(relative);
        if (prefix.Length() > 0)
            return clsString::FromStdString(UnisciPercorso(prefix.ToStdString(), name.ToStdString()));
        std::string key = name.ToStdString();
        std::replace(key.begin(), key.end(), '/', '\\');
        return clsString::FromStdString(key);
    }

    void Add(const std::string& full, const std::string& relative)
    {
        // The entry's date, size and kind come from the file object's own reading of the path.
        auto* file = new clsFile();
        file->ReadInfo(ProgramText(full));
        const clsString key = Key(relative);
        // The filter runs before the collection sees the entry. A file that is refused, or that
        // the collection does not take (a negative result), is freed here and is neither copied
        // nor deleted.
        if ((filter && !filter(userData, *file, key)) || files.Add(&key, file) < 0) {
            delete file;
            return;
        }
        // A file whose copy failed is never deleted.
        if (!copyTarget.empty() && !CopyInto(full, copyTarget + "/" + relative))
            return;
        if (deleteFiles) {
            // The error code form does not throw, so a file that cannot be removed stays listed
            // and the walk goes on.
            std::error_code error;
            fs::remove(full, error);
        }
    }

    // Through the safe write, so that a failed copy leaves no half file under the real name.
    static bool CopyInto(const std::string& source, const std::string& target)
    {
        std::error_code error;
        // The relative path may hold subfolders that the target lacks. The error is not looked at
        // here: the result of the copy decides.
        fs::create_directories(fs::path(target).parent_path(), error);
        return vornbase::CopiaFileSicuro(source, target);
    }
};

} // namespace

int CercaFile(const clsString& folder, const clsString& prefix, const clsString& pattern,
              const clsString& copyTarget, bool recursive, clsCollection<clsFile, clsString>& files,
              const clsString& /*text1*/, const clsString& /*text2*/, CercaFileFilter filter, void* userData,
              bool deleteFiles, bool /*flag2*/, bool /*flag3*/)
{
    // Search keeps a reference to this text, so it needs a named variable that lives until the
    // walk ends.
    const std::string patternText = pattern.ToUtf8().ToStdString();
    Search search{patternText, recursive, files, filter, userData, prefix, std::string(), deleteFiles};
    // Converted only when given, because an empty copyTarget is what tells Add to make no copy.
    if (copyTarget.Length() > 0)
        search.copyTarget = copyTarget.SystemPath();
    search.Folder(folder.SystemPath());
    return files.Count();
}

int CercaFile(const clsString& folder, const clsString& nameBase, const clsString& mask, bool recurse,
              FileList& files, bool deleteFiles)
{
    return CercaFile(folder, nameBase, mask, clsString(), recurse, files, clsString(), clsString(), nullptr,
                     nullptr, deleteFiles, false, false);
}

// The folder doubles as the prefix, so the keys are whole paths instead of relative ones.
int ElencaFile(FileList& files, const clsString& folder, const clsString& mask, bool recurse)
{
    return CercaFile(folder, folder, mask, recurse, files, false);
}

int ContaFile(const clsString& folder, const clsString& mask, bool recurse)
{
    FileList files(true);
    return CercaFile(folder, folder, mask, recurse, files, true);
}

} // namespace condavero
