#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferrolo::clsJournal;

// A journal of three records, then damaged as a crash or the disk would leave it: the whole records before the
// damage are replayed, the rest go, and a record appended after a new opening follows the whole ones.
TEST(RemoteJournal, ARecordCutShortOrDamagedEndsTheJournal)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("giornale_" + std::to_string(::getpid()));
    const struct {
        const char* name;
        // Bytes cut from the end, the byte changed counted from the end (0 none), whether the archive is saved anew.
        int cut;
        int changed;
        bool saved;
        std::vector<std::string> replayed;
    } cases[] = {
        {"whole", 0, 0, false, {"uno", "due", "tre"}},
        {"last record cut in its bytes", 1, 0, false, {"uno", "due"}},
        {"last record cut in its length", 9, 0, false, {"uno", "due"}},
        {"a byte of the second record changed", 0, 12, false, {"uno"}},
        {"a byte of the last record changed", 0, 1, false, {"uno", "due"}},
        {"the archive saved after it", 0, 0, true, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string archive = (folder / "a.qfa").string();
        std::ofstream(archive, std::ios::binary) << "archivio";
        std::vector<std::string> seen;
        const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
        std::uint64_t size = 0;
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, collect));
            std::uint64_t end = 0;
            for (const char* record : {"uno", "due", "tre"})
                end = journal.Append(record);
            ASSERT_TRUE(journal.Durable(end));
            size = journal.End();
        }
        EXPECT_TRUE(seen.empty());
        const std::string file = clsJournal::FileOf(archive);
        if (each.cut > 0)
            fs::resize_file(file, size - static_cast<std::uintmax_t>(each.cut));
        if (each.changed > 0) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(size) - each.changed);
            bytes.put('#');
        }
        if (each.saved) {
            fs::remove(archive);
            std::ofstream(archive, std::ios::binary) << "archivio salvato";
        }
        EXPECT_EQ(clsJournal::Read(archive, collect), static_cast<int>(each.replayed.size()));
        EXPECT_EQ(seen, each.replayed);
        seen.clear();
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, collect));
            EXPECT_EQ(seen, each.replayed);
            ASSERT_TRUE(journal.Durable(journal.Append("quattro")));
        }
        seen.clear();
        std::vector<std::string> after = each.replayed;
        after.emplace_back("quattro");
        clsJournal::Read(archive, collect);
        EXPECT_EQ(seen, after);
    }
    fs::remove_all(folder);
}

// After a save the journal starts again, empty, following the saved file; what was appended counts as on disk.
TEST(RemoteJournal, ARestartFollowsTheSavedFile)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("giornale_r_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string archive = (folder / "a.qfa").string();
    std::ofstream(archive, std::ios::binary) << "archivio";
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    const std::uint64_t end = journal.Append("uno");
    ASSERT_NE(end, 0u);
    fs::remove(archive);
    std::ofstream(archive, std::ios::binary) << "archivio salvato";
    EXPECT_FALSE(journal.Follows());
    ASSERT_TRUE(journal.Restart());
    EXPECT_TRUE(journal.Follows());
    EXPECT_EQ(journal.Size(), 0u);
    EXPECT_TRUE(journal.Durable(end));
    ASSERT_TRUE(journal.Durable(journal.Append("due")));
    std::vector<std::string> seen;
    clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); });
    EXPECT_EQ(seen, std::vector<std::string>{"due"});
    fs::remove_all(folder);
}

// A journal that cannot be read keeps the server off: a save would leave its records behind.
class RemoteJournalServer : public remotetest::RemoteFixture {};

TEST_F(RemoteJournalServer, AJournalThatCannotBeReadKeepsTheServerOff)
{
    serverArchive = std::make_unique<ferrolo::TFerroloArchive>("server archive");
    Load(*serverArchive, "server.qfa");
    fs::create_directories(clsJournal::FileOf(Path("server.qfa")));
    server = std::make_unique<ferrolo::TFerroloServer>("server");
    server->Host = "127.0.0.1";
    server->SetFerroloArchive(serverArchive.get());
    server->SetConnected(true);
    EXPECT_FALSE(server->Connected());
    fs::remove(clsJournal::FileOf(Path("server.qfa")));
    server->SetConnected(true);
    EXPECT_TRUE(server->Connected());
    server->SetConnected(false);
}

}  // namespace
