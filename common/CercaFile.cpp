/*
 * Walks a folder tree and fills a collection with the regular files whose names match a pattern,
 * optionally copying and deleting each one as it is found. The public functions all end in the
 * longest CercaFile, which builds a Search and starts its recursive Folder. Folder selects by name
 * and type, then Add applies the filter, stores the entry, copies and deletes, in that order. A
 * file refused at one stage does not reach the next ones.
 */
#include "common/CercaFile.h"

#include "common/UtilFiles.h"

#include "VornBase/FileSicuro.h"
#include "VornBase/clsCollection.h"
#include "VornBase/clsFile.h"
#include "VornBase/clsString.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace condavero {

using vornbase::clsCollection;
using vornbase::clsFile;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// Folds ASCII letters only; accented letters and the bytes of UTF-8 sequences must match exactly.
char Folded(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// "*" any run, "?" one byte, letters without regard to case; "*.*" takes every name, dot or not.
bool Matches(const std::string& pattern, const std::string& name)
{
    if (pattern.empty() || pattern == "*.*" || pattern == "*")
        return true;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one more byte and matching resumes just after it.
            // For "a*c" and "abcc" the star first takes nothing, then "b", then "bc", and the
            // final "c" matches. Only the latest star needs remembering.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Once the name is used up, only stars may remain in the pattern, since they can match
    // nothing: "ab*" accepts "ab" but "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

clsString ProgramText(const std::string& utf8)
{
    clsString text;
    text.AssignBytes(utf8.data(), int(utf8.size()));
    return text.FromUtf8();
}

// The state of one search, shared by all levels of the recursion. The pattern and the collection
// are held by reference, so both must outlive it.
struct Search {
    const std::string& pattern;
    bool recursive;
    clsCollection<clsFile, clsString>& files;
    CercaFileFilter filter;
    void* userData;
    clsString prefix;
    std::string copyTarget;
    bool deleteFiles;

    // relative: the path below the first folder, parts joined by '/'.
    void Folder(const std::string& path, const std::string& relative)
    {
        DIR* dir = opendir(path.c_str());
        if (!dir)
            return;
        // All names are read before any is handled, so the folder is closed again before the
        // recursion goes deeper and before files in it are deleted.
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
        // The file system gives no order; the sorted one makes packages of the same folder identical.
        std::sort(names.begin(), names.end());
        std::vector<std::string> subfolders;
        for (const std::string& name : names) {
            const std::string full = path + "/" + name;
            struct stat info {};
            // stat follows links, so a link to a regular file counts as a file, while a broken
            // link or an entry that has vanished is skipped.
            if (stat(full.c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                struct stat link {};
                // A linked folder is not entered: it could lead back up the tree.
                if (recursive && lstat(full.c_str(), &link) == 0 && !S_ISLNK(link.st_mode))
                    subfolders.push_back(name);
                continue;
            }
            if (!S_ISREG(info.st_mode) || !Matches(pattern, name))
                continue;
            Add(full, relative.empty() ? name : relative + "/" + name);
        }
        // Subfolders wait until the folder's own files are done, so these come first in the
        // collection. The relative path grows at each level: "a", then "a/b".
        for (const std::string& name : subfolders)
            Folder(path + "/" + name, relative.empty() ? name : relative + "/" + name);
    }

    // Without a prefix "sub/x.txt" becomes the key "sub\x.txt"; with one, UnisciPercorso joins the
    // two parts.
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
        // The entry belongs to this method until Add accepts it, so a refusal by the filter or by
        // the collection frees it here. The file on disk is then neither copied nor deleted.
        if ((filter && !filter(userData, *file, key)) || files.Add(&key, file) < 0) {
            delete file;
            return;
        }
        // A file whose copy failed is never deleted.
        if (!copyTarget.empty() && !CopyInto(full, copyTarget + "/" + relative))
            return;
        if (deleteFiles) {
            std::error_code error;
            fs::remove(full, error);
        }
    }

    // Through the safe write, so that a failed copy leaves no half file under the real name.
    static bool CopyInto(const std::string& source, const std::string& target)
    {
        std::error_code error;
        // The error code keeps a failure from throwing; it is not examined, because the result of
        // the copy decides.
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
    const std::string patternText = pattern.ToUtf8().ToStdString();
    // The copy target starts empty, which means no copying, and is set only when the caller gave
    // one.
    Search search{patternText, recursive, files, filter, userData, prefix, std::string(), deleteFiles};
    if (copyTarget.Length() > 0)
        search.copyTarget = copyTarget.SystemPath();
    search.Folder(folder.SystemPath(), std::string());
    // The count covers the whole collection, including entries it held before this search.
    return files.Count();
}

int CercaFile(const clsString& folder, const clsString& nameBase, const clsString& mask, bool recurse,
              FileList& files, bool deleteFiles)
{
    return CercaFile(folder, nameBase, mask, clsString(), recurse, files, clsString(), clsString(), nullptr,
                     nullptr, deleteFiles, false, false);
}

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
