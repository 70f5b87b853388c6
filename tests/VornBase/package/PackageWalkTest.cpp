#include "VornBase/package/PackageWalk.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace vornbase;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

PackageResolver Into(const fs::path& target)
{
    return [target](const std::string& name) -> std::optional<std::string> {
        std::vector<std::string> parts;
        if (!SplitEntryName(name, parts))
            return std::nullopt;
        fs::path path = target;
        for (const std::string& part : parts)
            path /= part;
        return path.string();
    };
}

Bytes Entry(const std::string& name, const Bytes& body)
{
    Bytes bytes(4);
    const std::uint32_t length = std::uint32_t(name.size());
    std::memcpy(bytes.data(), &length, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(PackageWalkTest, SplitEntryNameRefusesNamesThatLeaveTheFolder)
{
    const struct {
        std::string name;
        bool ok;
        std::vector<std::string> parts;
    } rows[] = {
        {"a.txt", true, {"a.txt"}},
        {"sub\\a.xml", true, {"sub", "a.xml"}},
        {"sub/deeper\\b", true, {"sub", "deeper", "b"}},
        {"sub\\.\\b", true, {"sub", "b"}},
        {"..b", true, {"..b"}},
        {"../x", false, {}},
        {"sub\\..\\..\\x", false, {}},
        {"/tmp/x", false, {}},
        {"\\x", false, {}},
        {"C:\\x", false, {}},
        {"", false, {}},
        {std::string("a\0b", 3), false, {}},
        {"sub\\", true, {"sub"}},
        {".", false, {}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> parts;
        EXPECT_EQ(SplitEntryName(row.name, parts), row.ok) << row.name;
        if (row.ok) {
            EXPECT_EQ(parts, row.parts) << row.name;
        }
    }
}

TEST(PackageWalkTest, EmptyListGivesTheMagicAlone)
{
    TempFolder folder;
    EXPECT_EQ(PackEntries(folder / "p.pkg", {}, 2, {}, nullptr, nullptr, nullptr), 8);
    const Bytes bytes = ReadAll(folder / "p.pkg");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "VORN0001");
    fs::create_directories(folder / "out");
    PackageReport report;
    EXPECT_EQ(UnpackEntries(folder / "p.pkg", {}, Into(folder / "out"), &report), 8);
    EXPECT_TRUE(report.IsComplete());
    EXPECT_TRUE(fs::is_empty(folder / "out"));
}

TEST(PackageWalkTest, TreePacksAndUnpacksByteIdentical)
{
    TempFolder folder;
    const struct {
        std::string name;
        std::string relative;
        Bytes content;
    } files[] = {
        {"a.txt", "a.txt", Bytes(5000, 'a')},
        {"sub\\b.bin", "sub/b.bin", RandomBytes(1200000, 2)},
        {"sub\\deep\\c.dat", "sub/deep/c.dat", {}},
        {"sub\\deep\\d.dat", "sub/deep/d.dat", Bytes(2500000, 0)},
    };
    std::vector<PackageSource> sources;
    for (const auto& file : files) {
        fs::create_directories(fs::path(folder / ("in/" + file.relative)).parent_path());
        fs::create_directories(fs::path(folder / ("out/" + file.relative)).parent_path());
        WriteAll(folder / ("in/" + file.relative), file.content);
        sources.push_back({file.name, folder / ("in/" + file.relative)});
    }
    std::vector<int> calls;
    auto progress = [](void* user, int index, int count) {
        static_cast<std::vector<int>*>(user)->push_back(index * 10 + count);
    };
    const PackageKeyWords key{1, 2, 3};
    const std::int64_t length = PackEntries(folder / "p.pkg", sources, 2, key, progress, &calls, nullptr);
    ASSERT_EQ(length, std::int64_t(fs::file_size(folder / "p.pkg")));
    EXPECT_EQ(calls, (std::vector<int>{4, 14, 24, 34}));

    PackageReport report;
    EXPECT_EQ(UnpackEntries(folder / "p.pkg", key, Into(folder / "out"), &report), length);
    EXPECT_TRUE(report.IsComplete());
    for (const auto& file : files)
        EXPECT_EQ(ReadAll(folder / ("out/" + file.relative)), file.content) << file.name;
}

TEST(PackageWalkTest, CraftedNamesWriteNothingOutsideTheTarget)
{
    TempFolder folder;
    WriteAll(folder / "src", Bytes(100, 'x'));
    const std::string outside = folder / "x";
    const std::string names[] = {"../x", outside, "ok.txt", "sub\\..\\..\\x", "\\x"};
    std::vector<PackageSource> sources;
    for (const std::string& name : names)
        sources.push_back({name, folder / "src"});
    ASSERT_GT(PackEntries(folder / "p.pkg", sources, 2, {}, nullptr, nullptr, nullptr), 8);

    fs::create_directories(folder / "target/sub");
    PackageReport report;
    const std::int64_t end = UnpackEntries(folder / "p.pkg", {}, Into(folder / "target/sub"), &report);
    EXPECT_EQ(end, std::int64_t(fs::file_size(folder / "p.pkg")));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(folder / "target/x"));
    EXPECT_TRUE(fs::exists(folder / "target/sub/ok.txt"));
    EXPECT_EQ(report.Refused, (std::vector<std::string>{"../x", outside, "sub\\..\\..\\x", "\\x"}));
    EXPECT_FALSE(report.IsComplete());
}

TEST(PackageWalkTest, WrongKeyDeletesEveryOutputAndKeepsExistingFiles)
{
    TempFolder folder;
    WriteAll(folder / "a", Bytes(3000, 'a'));
    WriteAll(folder / "b", RandomBytes(3000, 9));
    ASSERT_GT(PackEntries(folder / "p.pkg", {{"a", folder / "a"}, {"b", folder / "b"}}, 2, {1, 2, 3}, nullptr,
                          nullptr, nullptr),
              8);
    fs::create_directories(folder / "out");
    WriteAll(folder / "out/a", {'k', 'e', 'e', 'p'});
    PackageReport report;
    UnpackEntries(folder / "p.pkg", {1, 2, 4}, Into(folder / "out"), &report);
    EXPECT_EQ(report.Failed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadAll(folder / "out/a"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(folder / "out/b"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), {}), 1);
}

TEST(PackageWalkTest, MissingFoldersAndUnreadableFilesAreReported)
{
    TempFolder folder;
    WriteAll(folder / "a", Bytes(10, 'a'));
    const std::vector<PackageSource> sources = {
        {"a", folder / "a"},
        {"gone", folder / "gone"},
        {"sub\\a", folder / "a"},
        {std::string(300, 'n'), folder / "a"},
    };
    PackageReport packing;
    const std::int64_t length = PackEntries(folder / "p.pkg", sources, 2, {}, nullptr, nullptr, &packing);
    ASSERT_EQ(length, std::int64_t(fs::file_size(folder / "p.pkg")));
    EXPECT_EQ(packing.Failed, (std::vector<std::string>{"gone", std::string(300, 'n')}));

    fs::create_directories(folder / "out");
    PackageReport report;
    EXPECT_EQ(UnpackEntries(folder / "p.pkg", {}, Into(folder / "out"), &report), length);
    EXPECT_EQ(ReadAll(folder / "out/a"), Bytes(10, 'a'));
    EXPECT_EQ(report.Failed, (std::vector<std::string>{"sub\\a"}));
}

TEST(PackageWalkTest, DamagedPackagesStopTheWalk)
{
    TempFolder folder;
    const Bytes magic = {'V', 'O', 'R', 'N', '0', '0', '0', '1'};
    Bytes longName = magic;
    const Bytes entry = Entry(std::string(257, 'n'), Bytes(32, 0));
    longName.insert(longName.end(), entry.begin(), entry.end());
    Bytes shortPacked = magic;
    Bytes header(32, 0);
    header[0] = 9;
    header[4] = 13; // the header's offset: 8 + 4 + 1
    header[12] = 4; // packed size smaller than the header
    const Bytes small = Entry("a", header);
    shortPacked.insert(shortPacked.end(), small.begin(), small.end());
    const struct {
        const char* what;
        Bytes bytes;
        std::int64_t expected;
    } rows[] = {
        {"not a package", {'P', 'K', 3, 4, 0, 0, 0, 0, 0}, -1},
        {"shorter than the magic", {'V', 'O', 'R'}, -1},
        {"name longer than 256 bytes", longName, 8},
        {"packed size smaller than a header", shortPacked, 13},
    };
    fs::create_directories(folder / "out");
    for (const auto& row : rows) {
        WriteAll(folder / "p.pkg", row.bytes);
        PackageReport report;
        EXPECT_EQ(UnpackEntries(folder / "p.pkg", {}, Into(folder / "out"), &report), row.expected) << row.what;
        EXPECT_TRUE(fs::is_empty(folder / "out")) << row.what;
        if (row.expected >= 0) {
            EXPECT_TRUE(report.Incomplete) << row.what;
        }
    }
    EXPECT_EQ(UnpackEntries(folder / "missing.pkg", {}, Into(folder / "out"), nullptr), -2);
}

TEST(PackageWalkTest, FailedPackKeepsThePreviousPackage)
{
    TempFolder folder;
    WriteAll(folder / "p.pkg", {'o', 'l', 'd'});
    EXPECT_EQ(PackEntries(folder / "nofolder/p.pkg", {}, 2, {}, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ReadAll(folder / "p.pkg"), (Bytes{'o', 'l', 'd'}));
}

} // namespace
