#include "ArchiveFilesSupport.h"

#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using namespace archivetest;

namespace {

const std::string Magic = Hex({0xBB, 0xC5, 0xA8, 0x8D, 0x01});
const std::string EndMarker = Hex({0x80, 0x88, 0xDD, 0x9B, 0x03});
const std::string RecordMarker = Hex({0x87, 0xAD, 0x8D, 0x92, 0x01});

// A small archive: the options table and one table of mixed values, so every kind of item is in the file.
void SmallArchive(clsArchivio& archive, const char* text, int rows = 3)
{
    vornbase::clsStrings names;
    archive.ListTables(names, -1, false, false);
    for (int i = 0; i < names.Count(); ++i) {
        const clsString name = names.GetValueAt(i);
        if (name != "ZSYSOPTIONS") {
            archive.RemoveTable(name, false);
        }
    }
    clsRowSet* t = MakeTable(archive, "Mixed", "Name,N,Amount,Day,List", "TLCDl", 1, 1);
    for (int i = 0; i < rows; ++i) {
        const int row = t->NewDataRow(false);
        t->SetTextFieldByColumn(0, row, Str(text), 0);
        t->SetTextFieldByColumn(2, row, Str("10.25"), 0);
        t->SetTextFieldByColumn(3, row, Str("2026-12-16"), 0);
        t->SetIntFieldByColumn(4, row, i, 0);
        t->SetIntFieldByColumn(4, row, i + 1, 1);
    }
}

int Load(clsArchivio& archive, const clsString& file, int key, bool recover)
{
    clsArchivio::clsLoadArchive options;
    options.key = key;
    options.recover = recover;
    return archive.LoadArchive(file, options);
}

std::string Varint(std::uint32_t value)
{
    return Std(clsString().AppendVarint(value));
}

std::string Text(const char* text)
{
    return Varint(static_cast<std::uint32_t>(std::strlen(text))) + text;
}

// Header of version 38, key 0: the given deleted-object count (no ids follow) and slot count.
std::string HeaderOf(std::uint32_t deleted, std::uint32_t slots)
{
    return Magic + Hex({38, 1, 1}) + Varint(0x1234) + Varint(deleted) + Varint(slots) + Hex({0});
}

// The start of a table record of one field: flags 2, name, field count 1, the row count, name and type.
std::string TableStart(std::uint32_t rows, const char* type)
{
    return RecordMarker + Hex({2}) + Text("T") + Hex({1}) + Varint(rows) + Text("A") + Text(type);
}

} // namespace

TEST(ArchiveHostile, AFileCutAtAnyByteNeverLoadsClean)
{
    TempFolder folder;
    clsArchivio archive;
    SmallArchive(archive, "Rossi", 2);
    ASSERT_EQ(archive.Save(folder.Name("whole.qfa"), 1, 4321, false, false, false, clsString()), 1);
    const std::string bytes = ReadBytes(folder.Name("whole.qfa"));
    ASSERT_LT(bytes.size(), 400U);
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("whole.qfa"), 4321, false), 1);
    ASSERT_FALSE(loaded.IsCorrupted());
    ASSERT_EQ(loaded.FindRowSet(Str("Mixed"))->GetRowCount(), 2);
    // Every byte without recovery; with recovery, which scans on for the next table, every fifth.
    for (bool recover : {false, true}) {
        for (std::size_t length = 0; length < bytes.size(); length += recover ? 5 : 1) {
            // Cut where the save's mark starts, it is a whole file as saves wrote it before they carried one.
            if (length == bytes.size() - ferrolo::filemark::kBytes)
                continue;
            WriteBytes(folder.Name("cut.qfa"), bytes.substr(0, length));
            const int result = Load(loaded, folder.Name("cut.qfa"), 4321, recover);
            ASSERT_TRUE(result == 7 || result == 0 || loaded.IsCorrupted())
                << "cut at " << length << (recover ? " with recover" : "") << " loaded clean";
        }
    }
}

TEST(ArchiveHostile, HugeCountsMakeNoLargeAllocation)
{
    TempFolder folder;
    clsArchivio archive;
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    const Case cases[] = {
        {"deleted objects", HeaderOf(1000000000, 0) + EndMarker, 0},
        {"rows", HeaderOf(0, 1) + TableStart(1000000000, "L"), 0},
        {"array elements", HeaderOf(0, 1) + TableStart(1, "l") + "T" + Hex({2}) + Varint(1000000000), 0},
        {"text length", HeaderOf(0, 1) + TableStart(1, "T") + "T" + Hex({2}) + Varint(1000000000) + "abc", 0},
        {"table name length", HeaderOf(0, 1) + RecordMarker + Hex({2}) + Varint(1000000000) + "T", 0},
        {"slots", HeaderOf(0, 1000000000) + EndMarker, 1},
    };
    for (const Case& c : cases) {
        WriteBytes(folder.Name("huge.qfa"), c.bytes);
        EXPECT_EQ(Load(archive, folder.Name("huge.qfa"), 0, false), c.result) << c.what;
        EXPECT_EQ(archive.IsCorrupted(), c.result == 0) << c.what;
        EXPECT_EQ(Load(archive, folder.Name("huge.qfa"), 0, true), c.result) << c.what;
    }
}

// A file of version 35 gains the files' table as it loads; one of version 36 without it is left so.
TEST(ArchiveHostile, AFileBeforeVersion36GainsTheFilesTable)
{
    TempFolder folder;
    for (const int version : {35, 36}) {
        clsArchivio archive;
        WriteBytes(folder.Name("v.qfa"), Magic + Hex({static_cast<unsigned char>(version), 1, 1}) + Varint(0x1234) +
                                             Varint(0) + Varint(0) + Hex({0}) + EndMarker);
        ASSERT_EQ(Load(archive, folder.Name("v.qfa"), 0, false), 1) << version;
        EXPECT_EQ(archive.FindRowSet(Str("ZSYSFILES")) != nullptr, version == 35) << version;
    }
}

// The damaged file a load recovered from is kept as a numbered backup by whatever replaces it first, a save or a
// snapshot put in place, though neither asked for one; once replaced whole, the next goes without a backup.
TEST(ArchiveHostile, ASaveOverADamagedFileKeepsItAsABackup)
{
    const auto save = [](clsArchivio& archive, const clsString& file) {
        return archive.Save(file, 1, 0, false, false, false, clsString()) == 1;
    };
    const auto snapshot = [](clsArchivio& archive, const clsString& file) {
        clsArchivio::clsSnapshot taken;
        return archive.TakeSnapshot(file, 0, false, clsString(), taken) && clsArchivio::WriteSnapshot(taken)
               && archive.PlaceSnapshot(taken);
    };
    const struct {
        const char* way;
        std::function<bool(clsArchivio&, const clsString&)> replace;
    } cases[] = {{"save", save}, {"snapshot", snapshot}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.way);
        TempFolder folder;
        clsArchivio archive;
        SmallArchive(archive, "Rossi");
        ASSERT_EQ(archive.Save(folder.Name("d.qfa"), 1, 0, false, false, false, clsString()), 1);
        const std::string bytes = ReadBytes(folder.Name("d.qfa"));
        const std::string damaged = bytes.substr(0, bytes.size() - 40 - ferrolo::filemark::kBytes);
        WriteBytes(folder.Name("d.qfa"), damaged);
        clsArchivio loaded;
        EXPECT_EQ(Load(loaded, folder.Name("d.qfa"), 0, true), 0);
        EXPECT_TRUE(loaded.IsCorrupted());
        ASSERT_TRUE(each.replace(loaded, folder.Name("d.qfa")));
        EXPECT_EQ(ReadBytes(folder.Name("d.~1_1")), damaged);
        ASSERT_TRUE(each.replace(loaded, folder.Name("d.qfa")));
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"d.qfa", "d.~1_1"}));
    }
}

TEST(ArchiveHostile, AKilledSaveLeavesTheOldOrTheNewArchive)
{
    TempFolder folder;
    const clsString file = folder.Name("k.qfa");
    {
        clsArchivio first;
        SmallArchive(first, "old");
        ASSERT_EQ(first.Save(file, 1, 99, false, false, false, clsString()), 1);
    }
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delay(200, 20000);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            clsArchivio saving;
            SmallArchive(saving, "new");
            // Saved again and again until killed; a save that fails ends the child.
            while (saving.Save(file, 1, 99, false, false, false, clsString()) == 1) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        clsArchivio loaded;
        ASSERT_EQ(Load(loaded, file, 99, false), 1) << "round " << round;
        ASSERT_FALSE(loaded.IsCorrupted()) << "round " << round;
        const clsRowSet* mixed = loaded.FindRowSet(Str("Mixed"));
        ASSERT_NE(mixed, nullptr);
        ASSERT_EQ(mixed->GetRowCount(), 3);
        const std::string text = Std(mixed->GetTextFieldByColumn(0, 2, 0));
        EXPECT_TRUE(text == "old" || text == "new") << text;
    }
}

TEST(ArchiveHostile, AFailedSaveLeavesTheOldBytesAndNoTemporaryFile)
{
    TempFolder folder;
    const clsString file = folder.Name("f.qfa");
    {
        clsArchivio small;
        SmallArchive(small, "old");
        ASSERT_EQ(small.Save(file, 1, 0, false, false, false, clsString()), 1);
    }
    const std::string old = ReadBytes(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow past 4 KB here: the big archive cannot be written.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        clsArchivio big;
        SmallArchive(big, std::string(20000, 'x').c_str());
        const int saved = big.Save(file, 1, 0, true, false, false, clsString());
        const bool bound = big.GetModified();
        ::_exit(saved == 0 && bound ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"f.qfa"});
}
