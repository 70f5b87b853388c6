/*
 * Builds small folder trees and checks which files WalkFiles reports and in what order. Walked
 * gathers the relative paths as the callback receives them, so comparing the vectors checks order
 * as well as content.
 */
#include "engine/VornBase/FileWalk.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using vornbase::WalkFiles;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;

namespace {

namespace fs = std::filesystem;

// The paths below the folder in the order the walk gives them, each checked against its full path.
std::vector<std::string> Walked(const TempFolder& folder, const std::string& pattern, bool recursive)
{
    std::vector<std::string> found;
    WalkFiles(folder.Path().string(), pattern, recursive, [&](const std::string& path, const std::string& relative) {
        EXPECT_EQ(fs::path(path), folder.Path() / relative);
        found.push_back(relative);
    });
    return found;
}

TEST(FileWalk, FilesOfAFolderComeBeforeItsSubfoldersInNameOrder)
{
    TempFolder folder;
    // The names are created out of order, so the sorted result must come from the walk.
    for (const char* name : {"b.xml", "A.XML", "c.txt", "z/d.xml", "m/deep/e.xml", "m/f.Xml"}) {
        fs::create_directories((folder.Path() / name).parent_path());
        WriteAll(folder.Path() / name, name);
    }
    // Patterns ignore case, so *.xml finds A.XML, and an empty one takes every file. With
    // recursion m/f.Xml comes before m/deep/e.xml, though "deep" sorts before "f", because a
    // folder's own files go first.
    const struct {
        const char* pattern;
        bool recursive;
        std::vector<std::string> found;
    } rows[] = {
        {"*.xml", true, {"A.XML", "b.xml", "m/f.Xml", "m/deep/e.xml", "z/d.xml"}},
        {"*.xml", false, {"A.XML", "b.xml"}},
        {"", false, {"A.XML", "b.xml", "c.txt"}},
        {"*.*", true, {"A.XML", "b.xml", "c.txt", "m/f.Xml", "m/deep/e.xml", "z/d.xml"}},
        {"?.t*", true, {"c.txt"}},
        {"*e*", true, {"m/deep/e.xml"}},
        {"nothing*", true, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Walked(folder, row.pattern, row.recursive), row.found) << row.pattern << ' ' << row.recursive;
}

TEST(FileWalk, ALinkedFolderIsNotEnteredAndAMissingFolderGivesNothing)
{
    TempFolder folder;
    WriteAll(folder.Path() / "a.txt", "a");
    // The link points back to its own folder: following it would find a.txt again at each turn. It
    // is not listed as a file either.
    fs::create_symlink(folder.Path(), folder.Path() / "giro");
    EXPECT_EQ(Walked(folder, "*", true), std::vector<std::string>{"a.txt"});

    bool visited = false;
    WalkFiles((folder.Path() / "manca").string(), "*", true,
              [&](const std::string&, const std::string&) { visited = true; });
    // A missing folder makes no callback and raises nothing.
    EXPECT_FALSE(visited);
}

}  // namespace
