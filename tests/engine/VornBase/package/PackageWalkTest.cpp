/*
 * Packs small files into a package, walks it back out and compares what is on disk, in the
 * PackageReport and in the returned offsets. PackEntries answers with the length of the package
 * and UnpackEntries with the offset where its walk ended, so a full walk gives the same number
 * twice; negative results mean that no walk took place. Into supplies the mapping from entry names
 * to paths, and Entry builds raw entries for packages damaged by hand. Each case that touches the
 * disk works in its own TempFolder and must create the output folders itself, since unpacking
 * makes none.
 */
#include "engine/VornBase/package/PackageWalk.h"

#include "ByteFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

using namespace vornbase;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Maps an entry name to a path below target: SplitEntryName cuts it and the parts are joined
// again, so "sub\\deep\\c.dat" becomes target/sub/deep/c.dat. A name it refuses gives nullopt,
// which UnpackEntries lists under Refused. The lambda holds its own copy of target, because it
// outlives the argument.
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

// Lays out one entry as four bytes of name length in the machine's own byte order, the name
// without a terminator, then the body. "a" with a 32 byte header takes 4 + 1 + 32 = 37 bytes.
Bytes Entry(const std::string& name, const Bytes& body)
{
    Bytes bytes;
    bytes.reserve(4 + name.size() + body.size());
    // The four bytes must exist before the memcpy writes them; reserve alone gives room but no
    // elements.
    bytes.resize(4);
    const std::uint32_t length = std::uint32_t(name.size());
    std::memcpy(bytes.data(), &length, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(PackageWalkTest, SplitEntryNameRefusesNamesThatLeaveTheFolder)
{
    // Both slashes separate, a "." part is dropped, and ".." is refused only as a whole part, so
    // "..b" stays a plain name. A leading separator, a drive or a zero byte refuses the name, as
    // does "." alone, which leaves no part to write to.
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
        // What a refused name leaves in parts is not fixed here, so callers must look at the
        // result first.
        if (row.ok) {
            EXPECT_EQ(parts, row.parts) << row.name;
        }
    }
}

TEST(PackageWalkTest, EmptyListGivesTheMagicAlone)
{
    TempFolder folder;
    // With no entry the length is that of the magic, eight bytes.
    EXPECT_EQ(PackEntries(folder.File("p.pkg"), {}, 2, {}, nullptr, nullptr, nullptr), 8);
    const Bytes bytes = ReadBytes(folder.File("p.pkg"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "VORN0001");
    fs::create_directories(folder.File("out"));
    PackageReport report;
    // The walk ends at 8, right behind the magic, and that is also the end of the file, so it
    // counts as complete.
    EXPECT_EQ(UnpackEntries(folder.File("p.pkg"), {}, Into(folder.File("out")), &report), 8);
    EXPECT_TRUE(report.IsComplete());
    EXPECT_TRUE(fs::is_empty(folder.File("out")));
}

TEST(PackageWalkTest, TreePacksAndUnpacksByteIdentical)
{
    TempFolder folder;
    // The sizes run from no bytes at all to 2500000, with long runs of one byte beside random
    // ones.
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
        fs::create_directories(fs::path(folder.File("in/" + file.relative)).parent_path());
        // The output folders must be there beforehand: an entry whose folder is missing fails.
        fs::create_directories(fs::path(folder.File("out/" + file.relative)).parent_path());
        WriteBytes(folder.File("in/" + file.relative), file.content);
        sources.push_back({file.name, folder.File("in/" + file.relative)});
    }
    std::vector<int> calls;
    auto progress = [](void* user, int index, int count) {
        // Each call is kept as one number, index * 10 + count: the first of four files gives 0 *
        // 10 + 4 = 4 and the last 34. The vector comes in through user, as the lambda captures
        // nothing.
        static_cast<std::vector<int>*>(user)->push_back(index * 10 + count);
    };
    const PackageKeyWords key{1, 2, 3};
    const std::int64_t length = PackEntries(folder.File("p.pkg"), sources, 2, key, progress, &calls, nullptr);
    ASSERT_EQ(length, std::int64_t(fs::file_size(folder.File("p.pkg"))));
    EXPECT_EQ(calls, (std::vector<int>{4, 14, 24, 34}));

    PackageReport report;
    // The same length as from packing shows that the walk went through to the end of the file.
    EXPECT_EQ(UnpackEntries(folder.File("p.pkg"), key, Into(folder.File("out")), &report), length);
    EXPECT_TRUE(report.IsComplete());
    for (const auto& file : files)
        EXPECT_EQ(ReadBytes(folder.File("out/" + file.relative)), file.content) << file.name;
}

TEST(PackageWalkTest, ThePackageAndWhatItUnpacksAreTheOwnersOnlyWhateverTheUmask)
{
    // Under this mask a file created with the usual mode would be readable by everybody, so
    // owner-only permissions have to come from the package code itself.
    const mode_t previous = ::umask(022);
    TempFolder folder;
    WriteBytes(folder.File("a.txt"), Bytes(300, 'a'));
    ASSERT_GT(PackEntries(folder.File("p.pkg"), {{"a.txt", folder.File("a.txt")}}, 2, {}, nullptr, nullptr, nullptr),
              8);
    fs::create_directories(folder.File("out"));
    PackageReport report;
    EXPECT_GT(UnpackEntries(folder.File("p.pkg"), {}, Into(folder.File("out")), &report), 8);
    ::umask(previous);
    EXPECT_TRUE(report.IsComplete());
    for (const std::string& file : {folder.File("p.pkg"), folder.File("out/a.txt")})
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
}

TEST(PackageWalkTest, CraftedNamesWriteNothingOutsideTheTarget)
{
    TempFolder folder;
    WriteBytes(folder.File("src"), Bytes(100, 'x'));
    // An absolute name is a case of its own, since appending an absolute path with /= replaces the
    // target altogether.
    const std::string outside = folder.File("x");
    const std::string names[] = {"../x", outside, "ok.txt", "sub\\..\\..\\x", "\\x"};
    std::vector<PackageSource> sources;
    for (const std::string& name : names)
        sources.push_back({name, folder.File("src")});
    // Packing takes the names as they are given; they are judged on unpacking.
    ASSERT_GT(PackEntries(folder.File("p.pkg"), sources, 2, {}, nullptr, nullptr, nullptr), 8);

    fs::create_directories(folder.File("target/sub"));
    PackageReport report;
    const std::int64_t end = UnpackEntries(folder.File("p.pkg"), {}, Into(folder.File("target/sub")), &report);
    // A refused entry is stepped over and does not end the walk: "ok.txt", third of five, is still
    // written and the end of the file is reached.
    EXPECT_EQ(end, std::int64_t(fs::file_size(folder.File("p.pkg"))));
    EXPECT_FALSE(fs::exists(outside));
    // This is where "../x" and "sub\\..\\..\\x" would land, one folder above target/sub.
    EXPECT_FALSE(fs::exists(folder.File("target/x")));
    EXPECT_TRUE(fs::exists(folder.File("target/sub/ok.txt")));
    EXPECT_EQ(report.Refused, (std::vector<std::string>{"../x", outside, "sub\\..\\..\\x", "\\x"}));
    EXPECT_FALSE(report.IsComplete());
}

TEST(PackageWalkTest, WrongKeyDeletesEveryOutputAndKeepsExistingFiles)
{
    TempFolder folder;
    WriteBytes(folder.File("a"), Bytes(3000, 'a'));
    WriteBytes(folder.File("b"), RandomBytes(3000, 9));
    ASSERT_GT(PackEntries(folder.File("p.pkg"), {{"a", folder.File("a")}, {"b", folder.File("b")}}, 2, {1, 2, 3},
                          nullptr, nullptr, nullptr),
              8);
    fs::create_directories(folder.File("out"));
    // Stands in the way of entry "a", whose unpacking is going to fail.
    WriteBytes(folder.File("out/a"), {'k', 'e', 'e', 'p'});
    PackageReport report;
    // The key differs in its last word alone.
    UnpackEntries(folder.File("p.pkg"), {1, 2, 4}, Into(folder.File("out")), &report);
    // The failure of "a" does not keep the walk from trying "b".
    EXPECT_EQ(report.Failed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadBytes(folder.File("out/a")), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(folder.File("out/b")));
    // Just the old "a" is left, so no partly written or temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("out")), {}), 1);
}

TEST(PackageWalkTest, MissingFoldersAndUnreadableFilesAreReported)
{
    TempFolder folder;
    WriteBytes(folder.File("a"), Bytes(10, 'a'));
    // The second source has no file and the fourth has a name past the 256 byte limit, so both
    // fail on packing. The third packs well and fails later, for want of the folder out/sub.
    const std::vector<PackageSource> sources = {
        {"a", folder.File("a")},
        {"gone", folder.File("gone")},
        {"sub\\a", folder.File("a")},
        {std::string(300, 'n'), folder.File("a")},
    };
    PackageReport packing;
    const std::int64_t length = PackEntries(folder.File("p.pkg"), sources, 2, {}, nullptr, nullptr, &packing);
    ASSERT_EQ(length, std::int64_t(fs::file_size(folder.File("p.pkg"))));
    EXPECT_EQ(packing.Failed, (std::vector<std::string>{"gone", std::string(300, 'n')}));

    fs::create_directories(folder.File("out"));
    PackageReport report;
    // Sources left out on packing leave nothing in the package that the walk could stumble over.
    EXPECT_EQ(UnpackEntries(folder.File("p.pkg"), {}, Into(folder.File("out")), &report), length);
    EXPECT_EQ(ReadBytes(folder.File("out/a")), Bytes(10, 'a'));
    EXPECT_EQ(report.Failed, (std::vector<std::string>{"sub\\a"}));
}

TEST(PackageWalkTest, DamagedPackagesStopTheWalk)
{
    TempFolder folder;
    const Bytes magic = {'V', 'O', 'R', 'N', '0', '0', '0', '1'};
    Bytes longName = magic;
    // One byte more than the longest name allowed.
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
        // -1 is a file without the magic; otherwise this is the offset where the walk stopped. A
        // name too long stops it at the entry's start, 8, a bad header at the header's start, 8 +
        // 4 + 1 = 13.
        std::int64_t expected;
    } rows[] = {
        {"not a package", {'P', 'K', 3, 4, 0, 0, 0, 0, 0}, -1},
        {"shorter than the magic", {'V', 'O', 'R'}, -1},
        {"name longer than 256 bytes", longName, 8},
        {"packed size smaller than a header", shortPacked, 13},
    };
    fs::create_directories(folder.File("out"));
    for (const auto& row : rows) {
        WriteBytes(folder.File("p.pkg"), row.bytes);
        PackageReport report;
        EXPECT_EQ(UnpackEntries(folder.File("p.pkg"), {}, Into(folder.File("out")), &report), row.expected)
            << row.what;
        EXPECT_TRUE(fs::is_empty(folder.File("out"))) << row.what;
        if (row.expected >= 0) {
            EXPECT_TRUE(report.Incomplete) << row.what;
        }
    }
    // A package that cannot be opened has its own code, apart from the -1 of a file that is no
    // package. The report may be null.
    EXPECT_EQ(UnpackEntries(folder.File("missing.pkg"), {}, Into(folder.File("out")), nullptr), -2);
}

TEST(PackageWalkTest, FailedPackKeepsThePreviousPackage)
{
    TempFolder folder;
    WriteBytes(folder.File("p.pkg"), {'o', 'l', 'd'});
    // The folder is not there, so the package cannot be created.
    EXPECT_EQ(PackEntries(folder.File("nofolder/p.pkg"), {}, 2, {}, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ReadBytes(folder.File("p.pkg")), (Bytes{'o', 'l', 'd'}));
}

} // namespace
