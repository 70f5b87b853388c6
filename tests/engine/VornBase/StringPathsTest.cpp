/*
 * Pins the path helpers of clsString: joining folders, splitting off names and extensions,
 * emptying paths with doubled separators and replacing characters unfit for a file name. Both
 * slash and backslash count as separators, and some helpers rewrite them while others keep them.
 * Helpers that return a new text and helpers that change the path in place are exercised on the
 * same object, so the order of the calls inside a loop matters.
 */
#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vornbase::clsString;
using vornbase::testing::Str;

TEST(StringPathsTest, PrependFolderJoinsWithSlash)
{
    struct Row {
        const char* folder;
        const char* path;
        const char* joined;
    };
    // Joining leaves one slash at the seam, turns backslashes into slashes and drops a trailing
    // slash. With an empty folder the separators stay as they are, so "a\\b" is unchanged, though
    // "x/" still loses its end.
    const Row rows[] = {
        {"C:\\dati\\", "/file.txt", "C:/dati/file.txt"},
        {"/home/u", "a\\b.txt", "/home/u/a/b.txt"},
        {"/home/u/", "b/", "/home/u/b"},
        {"/", "etc", "/etc"},
        {"dir", "", "dir"},
        {"", "x/", "x"},
        {"", "a\\b", "a\\b"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        clsString path(row.path);
        path.PrependFolder(clsString(row.folder));
        EXPECT_EQ(Str(path), row.joined) << row.folder << " + " << row.path;
    }
    EXPECT_EQ(Str(clsString::JoinedPath(clsString("C:/a"), clsString("b/"))), "C:/a/b");
    // AppendPath works from the other side: the object is the folder and the argument goes behind
    // it.
    clsString folder("docs");
    folder.AppendPath(clsString("2024\\report.pdf"));
    EXPECT_EQ(Str(folder), "docs/2024/report.pdf");
}

TEST(StringPathsTest, Extensions)
{
    struct Row {
        const char* path;
        const char* extension;
        const char* changed;
        const char* removed;
    };
    // Without an extension RemoveExtension returns an empty text, not the path, while
    // ChangeExtension adds one. The new extension may come with or without its point, and an empty
    // one removes the point as well.
    const Row rows[] = {
        {"report.old.csv", "txt", "report.old.txt", "report.old"},
        {"README", "txt", "README.txt", ""},
        {"a.b", ".pdf", "a.pdf", "a"},
        {"a.b", "", "a", "a"},
        // Regression: a dot in a folder name cut the file name away.
        {"dir.v2/README", "txt", "dir.v2/README.txt", ""},
        {"dir.v2\\README", "txt", "dir.v2\\README.txt", ""},
        {"dir.v2/x.y", "z", "dir.v2/x.z", "dir.v2/x"},
    };
    for (const Row& row : rows) {
        clsString path(row.path);
        // Must leave path untouched, because ChangeExtension starts from it: "README" gives ""
        // here and still becomes "README.txt" below.
        EXPECT_EQ(Str(path.RemoveExtension()), row.removed) << row.path;
        path.ChangeExtension(clsString(row.extension));
        EXPECT_EQ(Str(path), row.changed) << row.path << " " << row.extension;
    }
}

TEST(StringPathsTest, ExtractFolderAndFileName)
{
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
        const char* bare;
        const char* withoutExtension;
    };
    // The first argument of ExtractFileName keeps the extension, the second keeps the folder. Only
    // the last extension goes, so "name.tar.gz" becomes "name.tar". A colon ends the folder part
    // too, but "C:name.txt" reports an empty folder.
    const Row rows[] = {
        {"C:\\x\\name.tar.gz", "C:/x", "name.tar.gz", "name.tar", "C:/x/name.tar"},
        {"/srv/a/b.txt", "/srv/a", "b.txt", "b", "/srv/a/b"},
        {"name", "", "name", "name", "name"},
        {"C:name.txt", "", "name.txt", "name", "name"},
        {"dir/", "dir", "", "", "dir"},
        {"", "", "", "", ""},
    };
    for (const Row& row : rows) {
        const clsString path(row.path);
        EXPECT_EQ(Str(path.ExtractFolder('/')), row.folder) << row.path;
        EXPECT_EQ(Str(path.ExtractFileName(true, false)), row.name) << row.path;
        EXPECT_EQ(Str(path.ExtractFileName(false, false)), row.bare) << row.path;
        EXPECT_EQ(Str(path.ExtractFileName(false, true)), row.withoutExtension) << row.path;
    }
    // The argument is the separator to write, not the one to search for: the slash is rewritten as
    // well.
    EXPECT_EQ(Str(clsString("a/b\\c").ExtractFolder('\\')), "a\\b");
}

TEST(StringPathsTest, RejectDoubledSeparators)
{
    struct Row {
        const char* path;
        bool kept;
    };
    // Two equal separators or points in a row empty the text. A pair of slashes or backslashes at
    // the very start is kept, as network shares begin that way, but a leading ".." is not. A
    // backslash followed by a slash does not count as a pair.
    const Row rows[] = {
        {"a\\\\b", false},
        {"a//b", false},
        {"a..b", false},
        {"../etc/passwd", false},
        {"a/../b", false},
        {"\\\\server\\share", true},
        {"//server/share", true},
        {"a/b.c", true},
        {"a\\/b", true},
        {"", true},
    };
    for (const Row& row : rows) {
        clsString path(row.path);
        path.RejectDoubledSeparators();
        EXPECT_EQ(Str(path), row.kept ? row.path : "") << row.path;
    }
}

TEST(StringPathsTest, FileNameCharacters)
{
    struct Row {
        const char* path;
        bool valid;
        const char* replaced;
    };
    // Only the part after the last separator is judged, so the blanks in "/d i r/" stay. There a
    // blank is replaced unless it comes first, and so are 0x7F and the byte 0xE8, while '<' and
    // '>' pass.
    const Row rows[] = {
        {"C:\\dir\\my file.txt", false, "C:\\dir\\my_file.txt"},
        {"C:\\dir\\my_file.txt", true, "C:\\dir\\my_file.txt"},
        {"/d i r/a*b?c", false, "/d i r/a_b_c"},
        {"x\xe8", false, "x_"},
        {"a|b\"c`d\x7f", false, "a_b_c_d_"},
        {"a<b>", true, "a<b>"},
        {" x", true, " x"},
        {"", true, ""},
    };
    for (const Row& row : rows) {
        clsString path(row.path);
        // Has to be asked before the replacement below, which changes path itself.
        EXPECT_EQ(path.IsValidFileName(), row.valid) << row.path;
        path.ReplaceInvalidFileChars('_');
        EXPECT_EQ(Str(path), row.replaced) << row.path;
    }
}
