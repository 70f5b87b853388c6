/*
 * Packs small folder trees with clsPackage and unpacks them again, checking which files the
 * patterns and exclusions select, what the progress callback receives and which bytes come back.
 * The folder "in" is filled first, packing turns it into p.pkg, and Unpack restores that package
 * into "out". Tests that expect restored files create the needed folders under "out" first,
 * because Unpack does not make them.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"

#include "ByteFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vornbase;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The names are one comma-separated string of patterns. The result is the length of the finished
// package, which the tests compare with the file size and with the position Unpack returns.
std::int64_t PackList(const TempFolder& folder, const char* names, const clsCStrings& exclusions,
                      const char* password = "")
{
    return clsPackage::PackFileList(folder.Name("p.pkg"), folder.Name("in"), clsString(names), 2,
                                    clsString(password), exclusions, nullptr, nullptr);
}

// Size and content follow from the name, so files mixed up on the way are likely to show: "a.xml"
// becomes 500 bytes of 'a', "sub/c.xml" 900 bytes of 's'. Creating the parent folder also creates
// "in" itself.
void MakeFiles(const TempFolder& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const fs::path path = fs::path(folder.File("in")) / name;
        fs::create_directories(path.parent_path());
        WriteBytes(path.string(), Bytes(std::strlen(name) * 100, std::uint8_t(name[0])));
    }
}

TEST(PackTest, EmptyListGivesTheMagicAlone)
{
    TempFolder folder;
    fs::create_directories(folder.File("in"));
    EXPECT_EQ(PackList(folder, "", clsCStrings()), 8);
    EXPECT_EQ(fs::file_size(folder.File("p.pkg")), 8u);
    fs::create_directories(folder.File("out"));
    // Unpack returns the position where its walk ended, so a package that stops after the 8 magic
    // bytes is a success with result 8, not an error.
    EXPECT_EQ(clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString(), nullptr), 8);
    EXPECT_TRUE(fs::is_empty(folder.File("out")));
}

// The pattern reaches into subfolders and picks a.xml and sub/c.xml. Since out/sub does not exist,
// the second entry cannot be written: it is reported as failed, yet the walk goes on to the end
// and returns the full length.
TEST(PackTest, PatternWithSubfolderAndMissingTargetFolder)
{
    TempFolder folder;
    MakeFiles(folder, {"a.xml", "b.txt", "sub/c.xml"});
    const std::int64_t length = PackList(folder, "*.xml", clsCStrings(), "parola");
    ASSERT_EQ(length, std::int64_t(fs::file_size(folder.File("p.pkg"))));
    fs::create_directories(folder.File("out"));
    clsCStrings names;
    PackageReport report;
    EXPECT_EQ(clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString("parola"), &names,
                                 &report),
              length);
    EXPECT_EQ(ReadBytes(folder.File("out/a.xml")), ReadBytes(folder.File("in/a.xml")));
    EXPECT_FALSE(fs::exists(folder.File("out/b.txt")));
    EXPECT_FALSE(fs::exists(folder.File("out/sub")));
    EXPECT_EQ(report.Failed, (std::vector<std::string>{"sub\\c.xml"}));
    // The list also counts the entry that failed, so the number of names does not tell how many
    // files were restored.
    EXPECT_EQ(names.Count(), 2);
}

TEST(PackTest, ExclusionsIgnoreFolderExtensionAndCase)
{
    TempFolder folder;
    MakeFiles(folder, {"Backup.dat", "keep.dat", "sub/backup.log", "sub/Backups.log"});
    clsCStrings exclusions;
    exclusions.Add(new clsString("BACKUP"));
    ASSERT_GT(PackList(folder, "*.*", exclusions), 8);
    fs::create_directories(folder.File("out/sub"));
    clsCStrings names;
    clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString(), &names);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_TRUE(fs::exists(folder.File("out/keep.dat")));
    EXPECT_TRUE(fs::exists(folder.File("out/sub/Backups.log")));
}

TEST(PackTest, ProgressIsCalledBeforeEachFile)
{
    TempFolder folder;
    MakeFiles(folder, {"a", "b", "c"});
    // Each pair holds the index, counted from 0, and the total. The total is already 3 at the
    // first call, so the files are collected before packing starts.
    std::vector<std::pair<int, int>> calls;
    auto progress = [](void* user, int index, int count) {
        static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(index, count);
    };
    // The pattern *.* also has to match names without a dot, as a, b and c are.
    clsStrings names = clsStrings::InitSplit(clsString("*.*"), ',');
    ASSERT_GT(clsPackage::Pack(folder.Name("p.pkg"), folder.Name("in"), names, 2, clsString(),
                               clsCStrings(), progress, &calls),
              8);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
}

TEST(PackTest, FolderTreeRoundTripsByteIdentical)
{
    TempFolder folder;
    const std::vector<std::string> files = {"uno.bin", "due/tre.bin", "due/quattro/cinque.bin", "vuoto.bin"};
    unsigned seed = 1;
    for (const std::string& name : files) {
        fs::create_directories(fs::path(folder.File("in/" + name)).parent_path());
        fs::create_directories(fs::path(folder.File("out/" + name)).parent_path());
        // The sizes are 700000, 1400000 and 2100000 bytes, then an empty file. With chunks of
        // 1048576 bytes that covers entries of one, two, three and no blocks, the third ending in
        // a short block of 2848 bytes.
        WriteBytes(folder.File("in/" + name), name == "vuoto.bin" ? Bytes() : RandomBytes(700000 * seed, seed));
        ++seed;
    }
    const std::int64_t length = PackList(folder, "*.bin", clsCStrings(), "chiave");
    ASSERT_GT(length, 8);
    PackageReport report;
    EXPECT_EQ(clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString("chiave"), nullptr,
                                 &report),
              length);
    EXPECT_TRUE(report.IsComplete());
    for (const std::string& name : files)
        EXPECT_EQ(ReadBytes(folder.File("out/" + name)), ReadBytes(folder.File("in/" + name))) << name;
}

TEST(PackTest, BlanksInTheListAreKept)
{
    TempFolder folder;
    MakeFiles(folder, {"a.txt", "b.txt"});
    // Splitting at the comma leaves the second pattern as " b.txt" with its leading blank. No file
    // has that name, so only a.txt is packed.
    ASSERT_GT(PackList(folder, "a.txt, b.txt", clsCStrings()), 8);
    fs::create_directories(folder.File("out"));
    clsCStrings names;
    clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString(), &names);
    EXPECT_EQ(names.Count(), 1);
}

} // namespace
