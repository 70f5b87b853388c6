/*
 * Walks a folder tree in a repeatable order and hands the regular files whose names fit a wildcard
 * pattern to a callback. Walk reads all the names of a folder and closes it before it visits
 * anything, so one directory handle is open at a time however deep the tree goes. Subfolders are
 * set aside while the files are visited and entered afterwards, each call passing down the
 * relative path built so far.
 */
#include "engine/VornBase/FileWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace vornbase {

namespace {

char Folded(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool Matches(const std::string& pattern, const std::string& name)
{
    if (pattern.empty() || pattern == "*.*" || pattern == "*")
        return true;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    // Greedy match with one point to go back to: star is the place of the last "*" met and resume
    // the first byte of the name its run does not cover yet.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last "*" takes one byte more and matching restarts after it.
            // "*.txt" on "a.txt.txt" first matches the inner ".txt", finds name left over, comes
            // back here and ends on the last one.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up: stars left in the pattern match an empty run, anything else left is a
    // mismatch.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void Walk(const std::string& path, const std::string& relative, const std::string& pattern, bool recursive,
          const FileVisit& visit)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // The file system gives no order of its own.
    std::sort(names.begin(), names.end());
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
        const std::string full = path + "/" + name;
        struct stat info {};
        // stat follows links, so a linked file is visited like a plain one. A name that is gone by
        // now, or a link to nothing, is skipped.
        if (stat(full.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            struct stat link {};
            // lstat looks at the entry itself, where the stat above has already followed it: this
            // is what tells a linked folder from a real one.
            if (recursive && lstat(full.c_str(), &link) == 0 && !S_ISLNK(link.st_mode))
                subfolders.push_back(name);
            continue;
        }
        if (S_ISREG(info.st_mode) && Matches(pattern, name))
            visit(full, relative.empty() ? name : relative + "/" + name);
    }
    for (const std::string& name : subfolders)
        Walk(path + "/" + name, relative.empty() ? name : relative + "/" + name, pattern, recursive, visit);
}

}  // namespace

void WalkFiles(const std::string& folder, const std::string& pattern, bool recursive, const FileVisit& visit)
{
    Walk(folder, std::string(), pattern, recursive, visit);
}

}  // namespace vornbase
