/*
 * Checks how clsPackage derives the key from a password, where Unpack places its files and which
 * result it returns for each kind of failure. Most tests build a package with PackEntries, which
 * takes entry names as given, and then open it through clsPackage::Unpack. The result tells how
 * far the walk came, or is negative if it could not start. Whether a single file was restored is
 * seen from the report or the disk.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"

#include "ByteFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vornbase;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// SetKey leaves the words in three header fields, while PackEntries wants them as PackageKeyWords.
// The order Reserved16, Checksum, Reserved28 must stay, or packing here and unpacking by password
// would use different keys.
PackageKeyWords KeyOf(const char* password)
{
    PackageEntryHeader header;
    clsPackage::SetKey(header, clsString(password));
    return {header.Reserved16, header.Checksum, header.Reserved28};
}

TEST(PackageTest, KeyWordsFromThePassword)
{
    const struct {
        const char* password;
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t c;
    } rows[] = {
        {"", 0, 0, 0},
        // MD5 of abc: 900150983CD24FB0D6963F7D28E17F72; hexadecimal digits read as tens.
        {"abc", 90015098u, 43325610u, 4243982963u},
    };
    // The first eight digits, 90015098, read the same in decimal. In the next eight, 3CD24FB0, the
    // letters count 10 to 15 at their decimal place: 3 * 10^7 + 12 * 10^6 + 13 * 10^5 + 2 * 10^4 +
    // 4 * 10^3 + 15 * 10^2 + 11 * 10 = 43325610.
    for (const auto& row : rows) {
        const PackageKeyWords key = KeyOf(row.password);
        EXPECT_EQ(key.A, row.a) << row.password;
        EXPECT_EQ(key.B, row.b) << row.password;
        EXPECT_EQ(key.C, row.c) << row.password;
    }
    PackageEntryHeader empty;
    clsPackage::SetKey(empty, clsString(""));
    EXPECT_NE(PackageScrambleKey(empty), 0u);
}

TEST(PackageTest, UnpackWritesUnderTheTargetAndListsOutputPaths)
{
    TempFolder folder;
    WriteBytes(folder.File("a"), Bytes(4000, 'a'));
    WriteBytes(folder.File("b"), RandomBytes(3000, 1));
    // Entry names use one byte per character and backslashes between folders. On disk E8 becomes
    // the UTF-8 pair C3 A8, and sub\b.bin lands in the folder sub. The third name would climb out
    // of the target, so it is refused while the other entries are still unpacked.
    const std::vector<PackageSource> sources = {
        {"caff\xE8.txt", folder.File("a")}, {"sub\\b.bin", folder.File("b")}, {"..\\escape", folder.File("a")}};
    ASSERT_GT(PackEntries(folder.File("p.pkg"), sources, 2, KeyOf("segreto"), nullptr, nullptr, nullptr), 8);
    fs::create_directories(folder.File("out/sub"));

    clsCStrings names;
    PackageReport report;
    const std::int64_t end =
        clsPackage::Unpack(folder.Name("p.pkg"), folder.Name("out"), clsString("segreto"), &names, &report);
    EXPECT_EQ(end, std::int64_t(fs::file_size(folder.File("p.pkg"))));
    EXPECT_EQ(ReadBytes(folder.File("out/caff\xC3\xA8.txt")), Bytes(4000, 'a'));
    EXPECT_EQ(ReadBytes(folder.File("out/sub/b.bin")), RandomBytes(3000, 1));
    EXPECT_FALSE(fs::exists(folder.File("escape")));
    EXPECT_EQ(report.Refused, (std::vector<std::string>{"..\\escape"}));
    ASSERT_EQ(names.Count(), 2);
    // The list gives full output paths in package order and in the one-byte form, not in the UTF-8
    // form used on disk. The refused entry is not in it.
    EXPECT_EQ(names.GetValue(0), folder.Name("out/caff\xE8.txt"));
    EXPECT_EQ(names.GetValue(1), folder.Name("out/sub/b.bin"));
}

// A wrong password still returns the full package length, because the walk can step over entries
// it cannot restore. Only a wrong magic (-1) or a missing package (-2) ends it with an error.
TEST(PackageTest, UnpackResults)
{
    TempFolder folder;
    WriteBytes(folder.File("a"), Bytes(100, 'a'));
    ASSERT_GT(
        PackEntries(folder.File("p.pkg"), {{"a", folder.File("a")}}, 2, KeyOf("giusta"), nullptr, nullptr, nullptr),
        8);
    WriteBytes(folder.File("bad.pkg"), {'V', 'O', 'R', 'N', '0', '0', '0', '2'});
    fs::create_directories(folder.File("out"));
    const struct {
        const char* what;
        std::string package;
        const char* password;
        std::int64_t expected;
        bool extracted;
    } rows[] = {
        {"wrong password", folder.File("p.pkg"), "sbagliata", std::int64_t(fs::file_size(folder.File("p.pkg"))),
         false},
        {"right password", folder.File("p.pkg"), "giusta", std::int64_t(fs::file_size(folder.File("p.pkg"))), true},
        {"wrong magic", folder.File("bad.pkg"), "", -1, false},
        {"missing package", folder.File("none.pkg"), "", -2, false},
    };
    for (const auto& row : rows) {
        // Clears what an earlier row extracted, so that the check below speaks for this row alone.
        // Removing a file that does not exist is no error.
        fs::remove(folder.File("out/a"));
        PackageReport report;
        EXPECT_EQ(clsPackage::Unpack(vornbase::testing::Bytes(row.package), folder.Name("out"),
                                     clsString(row.password), nullptr, &report),
                  row.expected)
            << row.what;
        EXPECT_EQ(fs::exists(folder.File("out/a")), row.extracted) << row.what;
    }
}

TEST(PackageTest, UnpackIntoAMissingFolderFailsAndCreatesNothing)
{
    TempFolder folder;
    WriteBytes(folder.File("a"), Bytes(100, 'a'));
    ASSERT_GT(PackEntries(folder.File("p.pkg"), {{"a", folder.File("a")}}, 2, KeyOf(""), nullptr, nullptr, nullptr),
              8);
    WriteBytes(folder.File("file"), Bytes(1, 'x'));
    // A missing folder, a missing folder inside another and a plain file in its place all give -3
    // before any entry is listed.
    for (const char* target : {"none", "none/deeper", "file"}) {
        clsCStrings names;
        PackageReport report;
        EXPECT_EQ(clsPackage::Unpack(folder.Name("p.pkg"), folder.Name(target), clsString(), &names, &report), -3)
            << target;
        EXPECT_EQ(names.Count(), 0) << target;
    }
    EXPECT_FALSE(fs::exists(folder.File("none")));
    EXPECT_EQ(ReadBytes(folder.File("file")), Bytes(1, 'x'));
}

} // namespace
