/*
 * Checks the file search against a small tree on disk, comparing the returned count and the keys
 * of the filled collection with exact lists. Folder builds the tree anew for each test, and Keys
 * flattens a collection into plain strings in its own order, so the order of the results is
 * checked too.
 */
#include "engine/common/CercaFile.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"

#include "tests/engine/VornBase/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using vornbase::clsCollection;
using vornbase::clsFile;
using vornbase::clsString;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;

namespace {

namespace fs = std::filesystem;

// A temporary folder holding a small tree of files, each containing its own name.
class Folder : public TempFolder {
public:
    // The names mix upper and lower case, a file without extension and folders up to two levels
    // deep. The parent folders must exist before the file is written, hence create_directories on
    // each turn.
    Folder()
    {
        for (const char* name : {"a.xml", "b.XML", "c.txt", "README", "sub/d.xml", "sub/deep/e.xml", "other/f.txt"}) {
            fs::create_directories((Path() / name).parent_path());
            WriteAll(Path() / name, name);
        }
    }
    clsString Text() const { return clsString(Path().string().c_str()); }
};

std::vector<std::string> Keys(const clsCollection<clsFile, clsString>& files)
{
    std::vector<std::string> keys;
    for (int i = 0; i < files.Count(); ++i)
        keys.emplace_back(files.KeyAt(i)->Text());
    return keys;
}

TEST(CercaFileTest, PatternsAndSubfolders)
{
    Folder folder;
    // Patterns ignore case, so "*.xml" also finds b.XML, and "*.*" also takes README, which has no
    // dot. The expected order puts capitals before small letters: README comes before a.xml.
    const struct {
        const char* pattern;
        bool recursive;
        std::vector<std::string> keys;
    } rows[] = {
        {"*.xml", true, {"a.xml", "b.XML", "sub\\d.xml", "sub\\deep\\e.xml"}},
        {"*.xml", false, {"a.xml", "b.XML"}},
        {"*.*", false, {"README", "a.xml", "b.XML", "c.txt"}},
        {"?.txt", true, {"c.txt", "other\\f.txt"}},
        {"nothing*", true, {}},
    };
    for (const auto& row : rows) {
        // A new collection for each row, so the count returned can be compared with the keys of
        // that search alone.
        clsCollection<clsFile, clsString> files(true);
        const int count = condavero::CercaFile(folder.Text(), clsString(), clsString(row.pattern), clsString(),
                                               row.recursive, files, clsString(), clsString(), nullptr, nullptr,
                                               false, false, false);
        EXPECT_EQ(count, int(row.keys.size())) << row.pattern;
        EXPECT_EQ(Keys(files), row.keys) << row.pattern;
    }
}

TEST(CercaFileTest, PrefixFilterAndEntryInformation)
{
    Folder folder;
    clsCollection<clsFile, clsString> files(true);
    // The filter sees the key with the prefix already in front: "a.xml" arrives beginning with
    // 'p'. If it saw the bare name, nothing would be accepted.
    auto onlySub = [](void*, const clsFile&, const clsString& key) { return key.Text()[0] == 'p'; };
    condavero::CercaFile(folder.Text(), clsString("p\\"), clsString("*.xml"), clsString(), false, files, clsString(),
                         clsString(), onlySub, nullptr, false, false, false);
    EXPECT_EQ(Keys(files), (std::vector<std::string>{"p/a.xml", "p/b.XML"}));
    ASSERT_NE(files.GetAt(0), nullptr);
    // Each file contains its own name, so "a.xml" is 5 bytes long.
    EXPECT_EQ(files.GetAt(0)->Size(), 5);
    EXPECT_TRUE(files.GetAt(0)->IsFile());

    clsCollection<clsFile, clsString> none(true);
    // A folder that does not exist gives 0 results, like a search without matches.
    EXPECT_EQ(condavero::CercaFile(clsString("/nonexistent-folder"), clsString(), clsString("*.*"), clsString(), true,
                                   none, clsString(), clsString(), nullptr, nullptr, false, false, false),
              0);
}

} // namespace
