#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"

#include "ByteFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

using namespace vornbase;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Written by the package code before entries carried their CRC: a.txt, dati\b.bin and the empty c.dat, with the
// password "prova".
const std::string landedPackage = std::string(PACKAGE_FIXTURES) + "/landed.pkg";

std::string LandedText()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Rendiconto condominiale 2024, riga " + std::to_string(i) + "\n";
    return text;
}

std::uint32_t LE32(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

void PatchByte(const std::string& path, std::size_t at, std::uint8_t value)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(at));
    file.put(char(value));
}

PackageKeyWords Key(const char* password)
{
    PackageEntryHeader header;
    clsPackage::SetKey(header, clsString(password));
    return {header.Reserved16, header.Checksum, header.Reserved28};
}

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

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

TEST(PackageChecksTest, APackageWrittenBeforeTheCrcStillUnpacks)
{
    const Bytes bytes = ReadBytes(landedPackage);
    // The first entry's header follows the magic, the name length and "a.txt": checksum, scrambled, blocks follow.
    ASSERT_EQ(LE32(bytes, 17), 1u | 2u | 8u);
    TempFolder folder;
    fs::create_directories(folder.Path() / "dati");
    PackageReport report;
    EXPECT_EQ(UnpackEntries(landedPackage, Key("prova"), Into(folder.Path()), &report), std::int64_t(bytes.size()));
    EXPECT_TRUE(report.IsComplete());
    EXPECT_EQ(vornbase::testing::ReadAll(folder.File("a.txt")), LandedText());
    EXPECT_EQ(ReadBytes((folder.Path() / "dati" / "b.bin").string()), RandomBytes(600, 2024));
    EXPECT_EQ(fs::file_size(folder.Path() / "c.dat"), 0u);
}

// Each damaged byte of a stored block is caught: the entry is reported and the file already in the target stays.
TEST(PackageChecksTest, EveryDamageOfAStoredBlockIsReportedAndRestoresNothing)
{
    TempFolder folder;
    const Bytes content = RandomBytes(1 << 20, 7);
    WriteBytes(folder.File("source.bin"), content);
    const PackageKeyWords key = Key("segreto");
    const std::string package = folder.File("p.pkg");
    ASSERT_GT(PackEntries(package, {{"dati.bin", folder.File("source.bin")}}, 2, key, nullptr, nullptr, nullptr), 0);
    const Bytes bytes = ReadBytes(package);
    // Magic, name length and name, entry header, then one block prefix: a raw block of the whole megabyte.
    const std::size_t header = 8 + 4 + 8;
    const std::size_t block = header + 32 + 4;
    ASSERT_EQ(bytes.size(), block + content.size());
    ASSERT_EQ(bytes[block - 1], 0);
    ASSERT_EQ(LE32(bytes, header) & 16u, 16u);

    fs::create_directories(folder.Path() / "out");
    const Bytes previous = {'o', 'l', 'd'};
    WriteBytes(folder.File("out/dati.bin"), previous);
    std::mt19937 generator(91);
    for (int damage = 0; damage < 200; ++damage) {
        const std::size_t at = block + generator() % content.size();
        const auto mask = std::uint8_t(1 + generator() % 255);
        PatchByte(package, at, bytes[at] ^ mask);
        PackageReport report;
        UnpackEntries(package, key, Into(folder.Path() / "out"), &report);
        ASSERT_EQ(report.Failed, std::vector<std::string>{"dati.bin"}) << "byte " << at;
        ASSERT_EQ(ReadBytes(folder.File("out/dati.bin")), previous) << "byte " << at;
        ASSERT_EQ(Names(folder.Path() / "out"), std::set<std::string>{"dati.bin"}) << "byte " << at;
        PatchByte(package, at, bytes[at]);
    }
    PackageReport report;
    UnpackEntries(package, key, Into(folder.Path() / "out"), &report);
    EXPECT_TRUE(report.IsComplete());
    EXPECT_EQ(ReadBytes(folder.File("out/dati.bin")), content);
}

// Packed sizes that would take the walk back, onto itself or out of the file end it at that entry, at once.
TEST(PackageChecksTest, AnEntryThatDoesNotMoveTheWalkForwardEndsIt)
{
    const Bytes landed = ReadBytes(landedPackage);
    // The first header lies at 17; its packed size is split between offsets 12 (low) and 28 (high).
    const struct {
        const char* what;
        std::uint64_t packed;
    } rows[] = {
        {"wraps back onto the same entry", 0ull - 9},
        {"wraps back to the magic", 0ull - 17},
        {"near 2^64", 0xFFFFFFFFFFFFFFF0ull},
        {"one byte beyond the end", landed.size() - 17 + 1},
    };
    for (const auto& row : rows) {
        TempFolder folder;
        Bytes bytes = landed;
        Put32(bytes, 17 + 12, std::uint32_t(row.packed));
        Put32(bytes, 17 + 28, std::uint32_t(row.packed >> 32));
        WriteBytes(folder.File("p.pkg"), bytes);
        fs::create_directories(folder.Path() / "out");
        std::vector<std::string> walked;
        const PackageResolver into = Into(folder.Path() / "out");
        const PackageResolver walk = [&](const std::string& name) {
            walked.push_back(name);
            // A walk that reaches more entries than the package holds goes round without end.
            if (walked.size() > 3)
                throw std::runtime_error("the walk goes round");
            return into(name);
        };
        PackageReport report;
        EXPECT_EQ(UnpackEntries(folder.File("p.pkg"), Key("prova"), walk, &report), 17) << row.what;
        // The entries walked are the work: the first one ends the walk.
        EXPECT_EQ(walked, std::vector<std::string>{"a.txt"}) << row.what;
        EXPECT_TRUE(report.Incomplete) << row.what;
        EXPECT_EQ(report.Failed, std::vector<std::string>{"a.txt"}) << row.what;
        EXPECT_TRUE(fs::is_empty(folder.Path() / "out")) << row.what;
    }
}

// The temporary file of an entry has a short name of its own, so the longest names the file system allows unpack.
TEST(PackageChecksTest, EntriesWithTheLongestFileNamesUnpack)
{
    TempFolder folder;
    WriteBytes(folder.File("source"), {'d', 'a', 't', 'i'});
    for (const std::size_t length : {246u, 250u, 255u}) {
        const std::string name(length, 'n');
        const std::string package = folder.File("p.pkg");
        PackageReport packed;
        ASSERT_GT(PackEntries(package, {{name, folder.File("source")}}, 2, Key("x"), nullptr, nullptr, &packed), 0)
            << length;
        ASSERT_TRUE(packed.IsComplete()) << length;
        const fs::path out = folder.Path() / ("out" + std::to_string(length));
        fs::create_directories(out);
        PackageReport report;
        UnpackEntries(package, Key("x"), Into(out), &report);
        EXPECT_TRUE(report.IsComplete()) << length;
        EXPECT_EQ(ReadBytes((out / name).string()), (Bytes{'d', 'a', 't', 'i'})) << length;
        EXPECT_EQ(Names(out), std::set<std::string>{name}) << length;
    }
    // The package's own temporary name is short as well.
    const std::string longPackage = folder.File(std::string(255, 'p'));
    EXPECT_GT(PackEntries(longPackage, {{"a", folder.File("source")}}, 2, Key("x"), nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(fs::exists(longPackage));
}

} // namespace
