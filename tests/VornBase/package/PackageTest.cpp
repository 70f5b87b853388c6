#include "VornBase/clsCStrings.h"
#include "VornBase/clsString.h"
#include "VornBase/package/PackageBlocks.h"
#include "VornBase/package/PackageWalk.h"
#include "VornBase/package/clsPackage.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vornbase;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

clsString Text(const std::string& text)
{
    clsString result;
    result.AssignBytes(text.data(), int(text.size()));
    return result;
}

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
    WriteAll(folder / "a", Bytes(4000, 'a'));
    WriteAll(folder / "b", RandomBytes(3000, 1));
    const std::vector<PackageSource> sources = {
        {"caff\xE8.txt", folder / "a"}, {"sub\\b.bin", folder / "b"}, {"..\\escape", folder / "a"}};
    ASSERT_GT(PackEntries(folder / "p.pkg", sources, 2, KeyOf("segreto"), nullptr, nullptr, nullptr), 8);
    fs::create_directories(folder / "out/sub");

    clsCStrings names;
    PackageReport report;
    const std::int64_t end =
        clsPackage::Unpack(Text(folder / "p.pkg"), Text(folder / "out"), clsString("segreto"), &names, &report);
    EXPECT_EQ(end, std::int64_t(fs::file_size(folder / "p.pkg")));
    EXPECT_EQ(ReadAll(folder / "out/caff\xC3\xA8.txt"), Bytes(4000, 'a'));
    EXPECT_EQ(ReadAll(folder / "out/sub/b.bin"), RandomBytes(3000, 1));
    EXPECT_FALSE(fs::exists(folder / "escape"));
    EXPECT_EQ(report.Refused, (std::vector<std::string>{"..\\escape"}));
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.GetValue(0), Text(folder / "out/caff\xE8.txt"));
    EXPECT_EQ(names.GetValue(1), Text(folder / "out/sub/b.bin"));
}

TEST(PackageTest, UnpackResults)
{
    TempFolder folder;
    WriteAll(folder / "a", Bytes(100, 'a'));
    ASSERT_GT(PackEntries(folder / "p.pkg", {{"a", folder / "a"}}, 2, KeyOf("giusta"), nullptr, nullptr, nullptr),
              8);
    WriteAll(folder / "bad.pkg", {'V', 'O', 'R', 'N', '0', '0', '0', '2'});
    fs::create_directories(folder / "out");
    const struct {
        const char* what;
        std::string package;
        const char* password;
        std::int64_t expected;
        bool extracted;
    } rows[] = {
        {"wrong password", folder / "p.pkg", "sbagliata", std::int64_t(fs::file_size(folder / "p.pkg")), false},
        {"right password", folder / "p.pkg", "giusta", std::int64_t(fs::file_size(folder / "p.pkg")), true},
        {"wrong magic", folder / "bad.pkg", "", -1, false},
        {"missing package", folder / "none.pkg", "", -2, false},
    };
    for (const auto& row : rows) {
        fs::remove(folder / "out/a");
        PackageReport report;
        EXPECT_EQ(clsPackage::Unpack(Text(row.package), Text(folder / "out"), clsString(row.password), nullptr,
                                     &report),
                  row.expected)
            << row.what;
        EXPECT_EQ(fs::exists(folder / "out/a"), row.extracted) << row.what;
    }
}

} // namespace
