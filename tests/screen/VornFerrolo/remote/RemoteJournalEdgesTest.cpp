#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace journaledges {

namespace fs = std::filesystem;
using ferrolo::clsJournal;
using remotetest::Bytes;
using remotetest::NewArchive;

// A journal of the earlier form holds in its header where its archive lay and when: whatever those bytes are, one
// without records after them starts afresh.
TEST(RemoteJournalEdges, AnEarlierJournalsWholeHeaderIsNoRecord)
{
    const std::string archive = NewArchive("giornale_prima");
    std::ofstream(clsJournal::FileOf(archive), std::ios::binary)
        << std::string("FERGIOR1") + std::string(36, '\x5A') + std::string(512, '\0');
    EXPECT_EQ(clsJournal::Read(archive, [](std::string_view) {}), 0);
    clsJournal journal;
    EXPECT_TRUE(journal.Open(archive, [](std::string_view) {})) << journal.Refusal();
    journal.Close();
    fs::remove_all(fs::path(archive).parent_path());
}

// A journal cut right after a record's head, or inside it, is refused naming where and how much of it is there.
TEST(RemoteJournalEdges, AJournalCutAfterOrInsideARecordsHeadIsRefusedSayingSo)
{
    const struct {
        std::size_t end;
        const char* damage;
    } cases[] = {
        {55, "the file ends inside the record at byte 43 (3 bytes, 0 there): it was cut"},
        {54, "the file ends inside the record at byte 43: it was cut"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.end);
        const std::string archive = NewArchive("giornale_taglio");
        const std::string file = clsJournal::FileOf(archive);
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
            ASSERT_TRUE(journal.Durable(journal.Append("uno")));
            ASSERT_TRUE(journal.Durable(journal.Append("due")));
            journal.Close();
        }
        fs::resize_file(file, each.end);
        const std::string before = Bytes(file);
        clsJournal journal;
        EXPECT_FALSE(journal.Open(archive, [](std::string_view) {}));
        EXPECT_EQ(journal.Refusal(), "journal\trefused\t" + file + "\t" + archive + "\t" + each.damage +
                                         "; records before the damage 1, whole after it 0; the journal is left as it is");
        EXPECT_EQ(Bytes(file), before);
        fs::remove_all(fs::path(archive).parent_path());
    }
}

// After a damage each whole record is counted once, one whose bytes are themselves a whole record too.
TEST(RemoteJournalEdges, ARecordHoldingARecordsBytesCountsOnceAfterADamage)
{
    const std::string archive = NewArchive("giornale_dentro");
    const std::string file = clsJournal::FileOf(archive);
    const std::size_t first = 28;
    std::string inner;
    for (const bool outer : {false, true}) {
        fs::remove(file);
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        if (outer)
            ASSERT_TRUE(journal.Durable(journal.Append("uno")));
        ASSERT_TRUE(journal.Durable(journal.Append(outer ? inner : std::string("interno"))));
        journal.Close();
        inner = Bytes(file).substr(first, 12 + 7);
    }
    // The last byte of "uno" changed.
    std::string bytes = Bytes(file);
    bytes[first + 12 + 2] ^= 1;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    clsJournal journal;
    EXPECT_FALSE(journal.Open(archive, [](std::string_view) {}));
    EXPECT_EQ(journal.Refusal(), "journal\trefused\t" + file + "\t" + archive + "\trecord at byte 28 damaged" +
                                     "; records before the damage 0, whole after it 1; the journal is left as it is");
    fs::remove_all(fs::path(archive).parent_path());
}

}  // namespace journaledges
