#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"
#include "tests/support/Attesa.h"
#include "engine/VornFerrolo/net/TcpLogTarget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace filemark = ferrolo::filemark;
using ferrolo::clsJournal;
using remotetest::Bytes;
using remotetest::NewArchive;
using remotetest::WriteArchive;
using remotetest::clsWriteBeside;
using remotetest::FileWrittenBeside;
using vornbase::clsString;

// The text with "{file}" and "{archive}" put for the journal's and the archive's files, "{save}" and "{now}" for the
// save the journal follows and the one the archive's file is of.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [name, value] : values) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    }
    return text;
}

// A journal of three records, then damaged as a crash, the disk or a cut would leave it, or its archive's file
// copied, touched or saved anew: the records are replayed whole, or a last record a write cut short goes with a note
// of its place, or the journal is refused and left as it is, its refusal naming the damage and counting the whole
// records before it and after it; a record appended after a new opening follows. The records lie at 28, 43 and 58
// (the third 1015 bytes long, across two sectors' boundaries), and end at 1073.
TEST(RemoteJournal, AJournalIsReplayedOrRefusedNeverEmptied)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("giornale_" + std::to_string(::getpid()));
    enum class Archive { Same, CopiedAndTouched, SavedSince, SavedFoldingIt };
    const std::string refused = "journal\trefused\t{file}\t{archive}\t";
    const std::string left = "; the journal is left as it is";
    const struct {
        const char* name;
        // The file cut this many bytes before the records' end (-1 not cut); the records' last bytes written as
        // zeros, as a write cut short leaves them from a sector's boundary, or as a damage leaves them; the byte
        // changed counted back from the records' end, past it when negative (0 none).
        int cut;
        int zeroed;
        int changed;
        Archive archive;
        // -1: refused.
        int replayed;
        // The whole note, or the refusal's words between its files and its end.
        std::string note;
    } cases[] = {
        {"whole", -1, 0, 0, Archive::Same, 3, ""},
        {"the archive's file copied and touched", -1, 0, 0, Archive::CopiedAndTouched, 3, ""},
        {"last record written short from a sector's boundary", -1, 1073 - 1024, 0, Archive::Same, 2,
         "journal\tdropped\t{file}\trecord at byte 58 damaged: it was never answered"},
        {"last record written short from the first boundary", -1, 1073 - 512, 0, Archive::Same, 2,
         "journal\tdropped\t{file}\trecord at byte 58 damaged: it was never answered"},
        {"last record's last byte read as 0", -1, 1, 0, Archive::Same, -1,
         "record at byte 58 damaged; records before the damage 2, whole after it 0"},
        {"last record's last bytes read as 0, past no boundary", -1, 1073 - 1025, 0, Archive::Same, -1,
         "record at byte 58 damaged; records before the damage 2, whole after it 0"},
        {"the file cut in the last record's bytes", 1, 0, 0, Archive::Same, -1,
         "the file ends inside the record at byte 58 (1003 bytes, 1002 there): it was cut; records before the damage "
         "2, whole after it 0"},
        {"the file cut right after the last record's head", 1003, 0, 0, Archive::Same, -1,
         "the file ends inside the record at byte 58 (1003 bytes, 0 there): it was cut; records before the damage 2, "
         "whole after it 0"},
        {"the file cut a byte short of the last record's head", 1004, 0, 0, Archive::Same, -1,
         "the file ends inside the record at byte 58: it was cut; records before the damage 2, whole after it 0"},
        {"the file cut in the last record's length", 1073 - 62, 0, 0, Archive::Same, -1,
         "the file ends inside the record at byte 58: it was cut; records before the damage 2, whole after it 0"},
        {"the file cut right after the last record", 0, 0, 0, Archive::Same, -1,
         "the file ends with the record at byte 58, without the zeros after the records: it was cut; records before "
         "the damage 2, whole after it 0"},
        {"a byte of the last record changed", -1, 0, 1, Archive::Same, -1,
         "record at byte 58 damaged; records before the damage 2, whole after it 0"},
        {"a byte of the second record changed", -1, 0, 1073 - 56, Archive::Same, -1,
         "record at byte 43 damaged; records before the damage 1, whole after it 1"},
        {"the length of the second record changed", -1, 0, 1073 - 43, Archive::Same, -1,
         "record at byte 43 damaged; records before the damage 1, whole after it 1"},
        {"a byte of the header changed", -1, 0, 1073 - 10, Archive::Same, -1,
         "its header is damaged; records before the damage 0, whole after it 3"},
        {"the header's checksum changed", -1, 0, 1073 - 27, Archive::Same, -1,
         "its header is damaged; records before the damage 0, whole after it 3"},
        {"a byte after the records' end changed", -1, 0, -200, Archive::Same, -1,
         "bytes after the end of its records at byte 1073; records before the damage 3, whole after it 0"},
        {"the archive saved after it", -1, 0, 0, Archive::SavedSince, -1,
         "its 3 records follow the save {save}, the archive's file is of the save {now}"},
        {"the archive saved with its records", -1, 0, 0, Archive::SavedFoldingIt, 0,
         "journal\tfolded already\t{file}\t3 records in the archive's file"},
    };
    const std::vector<std::string> written{"uno", "due", "tre" + std::string(1000, 't')};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string archive = (folder / "a.qfa").string();
        const filemark::clsMark mark{filemark::NewNumber(), filemark::NewNumber()};
        WriteArchive(archive, mark);
        std::vector<std::string> seen;
        std::vector<std::string> notes;
        const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
        const auto note = [&](const std::string& text) { notes.push_back(text); };
        std::uint64_t size = 0;
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, collect, note));
            EXPECT_TRUE(journal.Follows());
            std::uint64_t end = 0;
            for (const std::string& record : written)
                end = journal.Append(record);
            ASSERT_TRUE(journal.Durable(end));
            size = journal.End();
        }
        ASSERT_EQ(size, 1073u);
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(notes.empty());
        const std::string file = clsJournal::FileOf(archive);
        if (each.cut >= 0)
            fs::resize_file(file, size - static_cast<std::uintmax_t>(each.cut));
        if (each.zeroed > 0) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(size) - each.zeroed);
            bytes << std::string(static_cast<std::size_t>(each.zeroed), '\0');
        }
        if (each.changed != 0) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekg(static_cast<std::streamoff>(size) - each.changed);
            const char old = static_cast<char>(bytes.get());
            bytes.seekp(static_cast<std::streamoff>(size) - each.changed);
            bytes.put(static_cast<char>(old ^ 0x10));
        }
        if (each.archive == Archive::CopiedAndTouched) {
            fs::copy_file(archive, archive + ".copia");
            fs::rename(archive + ".copia", archive);
            fs::last_write_time(archive, fs::last_write_time(archive) + std::chrono::hours(1));
        }
        const filemark::clsNumber now = filemark::NewNumber();
        if (each.archive == Archive::SavedSince)
            WriteArchive(archive, {now, filemark::NewNumber()});
        if (each.archive == Archive::SavedFoldingIt)
            WriteArchive(archive, {now, mark.save});
        const std::vector<std::pair<std::string, std::string>> values{
            {"{file}", file}, {"{archive}", archive}, {"{save}", filemark::Text(mark.save)},
            {"{now}", filemark::Text(now)}};
        const std::string before = Bytes(file);
        const std::vector<std::string> expected(written.begin(), written.begin() + std::max(each.replayed, 0));
        EXPECT_EQ(clsJournal::Read(archive, collect), each.replayed);
        EXPECT_EQ(seen, expected);
        seen.clear();
        clsJournal journal;
        const bool opened = journal.Open(archive, collect, note);
        EXPECT_EQ(seen, expected);
        if (each.replayed < 0) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(journal.Refusal(), Filled(refused + each.note + left, values));
            EXPECT_TRUE(notes.empty());
            EXPECT_EQ(Bytes(file), before) << "a refused journal is left as it is";
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(notes, each.note.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{Filled(each.note, values)});
        // What the opening dropped stays dropped; the records still end before the file does.
        journal.Close();
        seen.clear();
        EXPECT_EQ(clsJournal::Read(archive, collect), std::max(each.replayed, 0));
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        ASSERT_TRUE(journal.Durable(journal.Append("quattro")));
        journal.Close();
        seen.clear();
        std::vector<std::string> after = expected;
        after.emplace_back("quattro");
        EXPECT_EQ(clsJournal::Read(archive, collect), static_cast<int>(after.size()));
        EXPECT_EQ(seen, after);
    }
    fs::remove_all(folder);
}

// A journal holding no record starts afresh over the archive's file as it is, whatever save its header follows: none
// there, a header a stop cut short, zeros, one of the earlier form; one of the earlier form holding records is refused.
TEST(RemoteJournal, AJournalWithoutRecordsStartsAfresh)
{
    const std::string earlier = std::string("FERGIOR1") + std::string(36, '\0');
    const struct {
        const char* name;
        // The journal's bytes; "header": as an opening wrote them, of a save the archive's file is no more.
        std::optional<std::string> bytes;
        bool opened;
    } cases[] = {
        {"no journal", std::nullopt, true},
        {"a header cut short", std::string("FERGIOR2") + std::string(19, '\1'), true},
        {"a header of another save", std::string("header"), true},
        {"zeros", std::string(2048, '\0'), true},
        {"the earlier form, without records", earlier + std::string(512, '\0'), true},
        {"the earlier form, with records", earlier + "x" + std::string(511, '\0'), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string archive = NewArchive("giornale_e");
        const std::string file = clsJournal::FileOf(archive);
        if (each.bytes == std::string("header")) {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
            journal.Close();
            WriteArchive(archive, {filemark::NewNumber(), filemark::NewNumber()});
        } else if (each.bytes) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << *each.bytes;
        }
        const std::string before = fs::exists(file) ? Bytes(file) : std::string();
        std::vector<std::string> seen;
        const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
        std::vector<std::string> notes;
        EXPECT_EQ(clsJournal::Read(archive, collect), each.opened ? 0 : -1);
        clsJournal journal;
        ASSERT_EQ(journal.Open(archive, collect, [&](const std::string& text) { notes.push_back(text); }),
                  each.opened);
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(notes.empty());
        if (!each.opened) {
            EXPECT_EQ(journal.Refusal(), "journal\trefused\t" + file + "\t" + archive +
                                             "\twritten in an earlier form, its records cannot be replayed; records "
                                             "before the damage 0, whole after it 0; the journal is left as it is");
            EXPECT_EQ(Bytes(file), before);
            fs::remove_all(fs::path(archive).parent_path());
            continue;
        }
        EXPECT_TRUE(journal.Follows());
        EXPECT_EQ(journal.End(), 28u);
        ASSERT_TRUE(journal.Durable(journal.Append("uno")));
        journal.Close();
        EXPECT_EQ(clsJournal::Read(archive, collect), 1);
        EXPECT_EQ(seen, std::vector<std::string>{"uno"});
        fs::remove_all(fs::path(archive).parent_path());
    }
}

// A journal put aside takes the name of its time beside it, the first free one numbered from 2; no journal, or a
// whole one, tells no damage; the archive's file gone, the journal follows it no more.
TEST(RemoteJournal, AJournalPutAsideTakesAFreeNameAndAWholeOneIsNoDamage)
{
    const std::string archive = NewArchive("giornale_p");
    const std::string file = clsJournal::FileOf(archive);
    EXPECT_FALSE(clsJournal::Damaged(archive).has_value()) << "no journal";
    {
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        ASSERT_TRUE(journal.Durable(journal.Append("uno")));
        EXPECT_TRUE(journal.Follows());
        fs::rename(archive, archive + ".via");
        EXPECT_FALSE(journal.Follows());
        fs::rename(archive + ".via", archive);
        EXPECT_TRUE(journal.Follows());
    }
    EXPECT_FALSE(clsJournal::Damaged(archive).has_value()) << "a whole journal";
    const std::string whole = Bytes(file);
    // At a fixed time whose every field differs from the others: the name is the year, month, day, hour, minute
    // and second in that order, the first free one numbered from 2.
    std::tm fixed{};
    fixed.tm_year = 2027 - 1900;
    fixed.tm_mon = 0;
    fixed.tm_mday = 23;
    fixed.tm_hour = 14;
    fixed.tm_min = 5;
    fixed.tm_sec = 9;
    fixed.tm_isdst = -1;
    const std::time_t when = std::mktime(&fixed);
    const std::string named = file + ".20270123-140509";
    for (const std::string& taken : {named, named + "-2"})
        std::ofstream(taken, std::ios::binary) << "altro";
    const std::string aside = clsJournal::PutAside(archive, when);
    EXPECT_EQ(aside, named + "-3");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Bytes(aside), whole);
    EXPECT_EQ(Bytes(named), "altro");
    EXPECT_EQ(Bytes(named + "-2"), "altro");
    // A damaged journal begun over an archive's file without a save mark has nothing a save would hold.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << "archivio";
    {
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        ASSERT_TRUE(journal.Durable(journal.Append("due")));
    }
    {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(28 + 13);
        bytes.put('!');
    }
    WriteArchive(archive, {filemark::NewNumber(), filemark::NewNumber()});
    EXPECT_EQ(clsJournal::Read(archive, [](std::string_view) {}), -1);
    EXPECT_FALSE(clsJournal::Damaged(archive).has_value());
    fs::remove_all(fs::path(archive).parent_path());
}

// A save noted twice in the journal, as it held more records, holds those its last note names: the archive's file of
// that save replays the records after them alone.
TEST(RemoteJournal, ASaveNotedTwiceHoldsWhatItsLastNoteSays)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("due_note_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string archive = (folder / "a.qfa").string();
    const filemark::clsMark mark{filemark::NewNumber(), filemark::NewNumber()};
    WriteArchive(archive, mark);
    const filemark::clsNumber save = filemark::NewNumber();
    {
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        ASSERT_NE(journal.Append("uno"), 0u);
        ASSERT_NE(journal.AppendSaved(save, journal.End()), 0u);
        ASSERT_NE(journal.Append("due"), 0u);
        ASSERT_NE(journal.AppendSaved(save, journal.End()), 0u);
        ASSERT_TRUE(journal.Durable(journal.Append("tre")));
    }
    WriteArchive(archive, {save, mark.save});
    std::vector<std::string> seen;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }), 1);
    EXPECT_EQ(seen, std::vector<std::string>{"tre"});
    fs::remove_all(folder);
}

// A write stopped exactly at a sector's boundary leaves the zeros written ahead from there: a record of two whose last
// byte alone lies past the boundary, or whose head the boundary cuts, was never answered and goes with a note of its
// place; one whose last byte lies just before a boundary and reads 0 was written whole and damaged since: refused.
TEST(RemoteJournal, AWriteStoppedAtASectorsBoundaryGoesOneShortOfItIsRefused)
{
    const struct {
        const char* name;
        // The lengths of the two records, and where the bytes turn to zeros up to the second's end.
        std::size_t first;
        std::size_t second;
        std::size_t zeros;
        // -1: refused.
        int replayed;
        const char* note;
    } cases[] = {
        {"the second record's last byte at the boundary", 3, 970, 1024, 1, "record at byte 43 damaged"},
        {"the boundary inside the second record's head", 468, 80, 512, 1, "record at byte 508 damaged"},
        {"the second record's last byte just before the boundary", 3, 969, 1023, -1,
         "record at byte 43 damaged; records before the damage 1, whole after it 0;"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string archive = NewArchive("giornale_b");
        const std::size_t end = 28 + 24 + each.first + each.second;
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
            ASSERT_NE(journal.Append(std::string(each.first, 'u')), 0u);
            ASSERT_TRUE(journal.Durable(journal.Append(std::string(each.second, 'd'))));
            ASSERT_EQ(journal.End(), end);
        }
        const std::string file = clsJournal::FileOf(archive);
        {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(each.zeros));
            bytes << std::string(end - each.zeros, '\0');
        }
        const std::string before = Bytes(file);
        std::vector<std::string> seen;
        const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
        EXPECT_EQ(clsJournal::Read(archive, collect), each.replayed);
        seen.clear();
        std::vector<std::string> notes;
        clsJournal journal;
        const bool opened = journal.Open(archive, collect, [&](const std::string& text) { notes.push_back(text); });
        if (each.replayed < 0) {
            EXPECT_FALSE(opened);
            EXPECT_NE(journal.Refusal().find(each.note), std::string::npos) << journal.Refusal();
            EXPECT_EQ(Bytes(file), before) << "a refused journal is left as it is";
        } else {
            ASSERT_TRUE(opened) << journal.Refusal();
            EXPECT_EQ(seen, std::vector<std::string>{std::string(each.first, 'u')});
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0], "journal\tdropped\t" + file + "\t" + each.note + ": it was never answered");
        }
        journal.Close();
        fs::remove_all(fs::path(archive).parent_path());
    }
}

// After a save the journal starts again, empty, following the saved file; what was appended counts as on disk.
TEST(RemoteJournal, ARestartFollowsTheSavedFile)
{
    const std::string archive = NewArchive("giornale_r");
    const fs::path folder = fs::path(archive).parent_path();
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    EXPECT_TRUE(journal.Follows());
    const std::uint64_t end = journal.Append("uno");
    ASSERT_NE(end, 0u);
    // Saved in place, as long as before: only its times tell.
    WriteArchive(archive, {filemark::NewNumber(), journal.Followed()});
    EXPECT_FALSE(journal.Follows());
    ASSERT_TRUE(journal.Restart());
    EXPECT_TRUE(journal.Follows());
    EXPECT_EQ(journal.Size(), 0u);
    EXPECT_TRUE(journal.Durable(end));
    ASSERT_TRUE(journal.Durable(journal.Append("due")));
    std::vector<std::string> seen;
    clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); });
    EXPECT_EQ(seen, std::vector<std::string>{"due"});
    // A file without a mark is followed by no journal: its writes save the archive.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << "archivio";
    ASSERT_TRUE(journal.Restart());
    EXPECT_FALSE(journal.Follows());
    fs::remove_all(folder);
}

// A record whose sync failed is refused for good, to its writer and to every reply that saw it, and leaves the file;
// the journal goes on after the records on disk.
TEST(RemoteJournal, ARecordAFailedSyncRefusedStaysRefusedAndLeavesTheFile)
{
    const std::string archive = NewArchive("giornale_f");
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    const std::uint64_t uno = journal.Append("uno");
    ASSERT_TRUE(journal.Durable(uno));
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    const std::uint64_t refused = journal.Append("due");
    ASSERT_NE(refused, 0u);
    EXPECT_FALSE(journal.Durable(refused));
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_TRUE(journal.Failed());
    EXPECT_EQ(journal.Append("mai"), 0u) << "nothing is appended after a failure";
    ASSERT_TRUE(journal.DropRefused());
    EXPECT_FALSE(journal.Failed());
    EXPECT_FALSE(journal.Durable(refused)) << "refused for good";
    EXPECT_TRUE(journal.Refused(refused));
    EXPECT_FALSE(journal.Refused(uno)) << "the record before the refused one stands";
    EXPECT_TRUE(journal.Durable(uno));
    EXPECT_TRUE(journal.Durable(journal.Appended())) << "what a reply sees from now on is no refused record";
    ASSERT_TRUE(journal.Durable(journal.Append("tre")));
    std::vector<std::string> seen;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"uno", "tre"}));
    journal.Close();
    fs::remove_all(fs::path(archive).parent_path());
}

// However long a record is and wherever it ends, zeros follow it in the file: a file ending with a record was cut.
TEST(RemoteJournal, ZerosAlwaysFollowTheLastRecord)
{
    const std::string archive = NewArchive("giornale_z");
    const fs::path folder = fs::path(archive).parent_path();
    // The first record's zeros reach 1 MiB past it: the second ends just there; the third is longer than that.
    const std::vector<std::string> written{"uno", std::string((1u << 20) - 15 - 12, 'x'), std::string(3u << 20, 'y')};
    for (std::size_t count = 1; count <= written.size(); ++count) {
        SCOPED_TRACE(count);
        fs::remove(clsJournal::FileOf(archive));
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        std::uint64_t end = 0;
        for (std::size_t i = 0; i < count; ++i)
            end = journal.Append(written[i]);
        ASSERT_TRUE(journal.Durable(end));
        journal.Close();
        std::vector<std::string> seen;
        EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }),
                  static_cast<int>(count));
        EXPECT_EQ(seen, std::vector<std::string>(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(count)));
    }
    // Small records synced now and then go over the zeros the syncs took, 3 MiB of them.
    fs::remove(clsJournal::FileOf(archive));
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    const std::string record(88, 'z');
    const int records = (3 << 20) / 100;
    for (int i = 0; i < records; ++i) {
        const std::uint64_t end = journal.Append(record);
        ASSERT_NE(end, 0u);
        if (i % 50 == 0) {
            ASSERT_TRUE(journal.Durable(end));
        }
    }
    ASSERT_TRUE(journal.Durable(journal.Appended()));
    journal.Close();
    int seen = 0;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view each) { seen += each == record ? 1 : 0; }), records);
    EXPECT_EQ(seen, records);
    fs::remove_all(folder);
}

// The zeros written ahead of the records with the header end 1 MiB past it, on disk: a record that reaches their end,
// or passes it, has more of them synced at its append, and is refused there when they cannot be; one a byte short of
// it goes over those on disk.
TEST(RemoteJournal, ARecordReachingTheZerosOnDiskHasMoreSyncedFirst)
{
    const std::string archive = NewArchive("giornale_a");
    const struct {
        std::size_t length;
        bool appended;
    } cases[] = {
        {(1u << 20) - 12 + 1, false},
        {(1u << 20) - 12, false},
        {(1u << 20) - 12 - 1, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.length);
        fs::remove(clsJournal::FileOf(archive));
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        remotetest::syncs = remotetest::clsSyncs::AllFail;
        const std::uint64_t end = journal.Append(std::string(each.length, 'x'));
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(end != 0, each.appended);
        journal.Close();
    }
    fs::remove_all(fs::path(archive).parent_path());
}

// A save written beside the writes notes where the records it holds end: the file of that save is followed by the
// records after the note, the file before it by them all, as a start and a damaged start's replay find them; a note
// that names no end of the records refuses the journal. Records "uno" and "due", the note of save A after them, "tre",
// the note of save B right after "tre" (none after it), then "quattro".
TEST(RemoteJournal, ASavesNoteKeepsTheRecordsAfterIt)
{
    enum class File { Before, SaveA, SaveB, SaveWithoutNote, Another };
    const struct {
        const char* name;
        File file;
        // Whether the note of save A names an end inside "due"; whether a byte of "quattro" changed.
        bool badNote;
        bool damaged;
        // None: refused, with the refusal's words; of a damaged journal, the records to replay before the damage.
        std::optional<std::vector<std::string>> replayed;
        const char* refusal;
        std::vector<std::string> before;
    } cases[] = {
        {"the file before the saves", File::Before, false, false,
         std::vector<std::string>{"uno", "due", "tre", "quattro"}, "", {}},
        {"the file of save A", File::SaveA, false, false, std::vector<std::string>{"tre", "quattro"}, "", {}},
        {"the file of save B, noted after a note", File::SaveB, false, false, std::vector<std::string>{"quattro"}, "",
         {}},
        {"a save holding every record", File::SaveWithoutNote, false, false, std::vector<std::string>{}, "", {}},
        {"another save", File::Another, false, false, std::nullopt, "records follow the save", {}},
        {"a note naming no end of the records", File::SaveA, true, false, std::nullopt, "names no end of its records",
         {}},
        {"the file of save A, a later record damaged", File::SaveA, false, true, std::nullopt, "damaged", {"tre"}},
        {"the file before the saves, a later record damaged", File::Before, false, true, std::nullopt, "damaged",
         {"uno", "due", "tre"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string archive = NewArchive("giornale_s");
        const fs::path folder = fs::path(archive).parent_path();
        const filemark::clsNumber saveA = filemark::NewNumber();
        const filemark::clsNumber saveB = filemark::NewNumber();
        filemark::clsNumber followed{};
        std::uint64_t last = 0;
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
            followed = journal.Followed();
            ASSERT_NE(journal.Append("uno"), 0u);
            ASSERT_NE(journal.Append("due"), 0u);
            const std::uint64_t held = journal.End() - (each.badNote ? 1 : 0);
            ASSERT_NE(journal.Append("tre"), 0u);
            ASSERT_NE(journal.AppendSaved(saveA, held), 0u);
            ASSERT_NE(journal.AppendSaved(saveB, journal.End()), 0u);
            ASSERT_NE(journal.Append("quattro"), 0u);
            last = journal.End();
            ASSERT_TRUE(journal.Durable(journal.Appended()));
        }
        const std::string file = clsJournal::FileOf(archive);
        if (each.damaged) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(last) - 2);
            bytes.put('!');
        }
        if (each.file == File::SaveA)
            WriteArchive(archive, {saveA, followed});
        if (each.file == File::SaveB)
            WriteArchive(archive, {saveB, followed});
        if (each.file == File::SaveWithoutNote)
            WriteArchive(archive, {filemark::NewNumber(), followed});
        if (each.file == File::Another)
            WriteArchive(archive, {filemark::NewNumber(), filemark::NewNumber()});
        std::vector<std::string> seen;
        const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
        const int read = clsJournal::Read(archive, collect);
        if (!each.replayed) {
            EXPECT_EQ(read, -1);
            if (each.damaged) {
                const std::optional<clsJournal::clsDamaged> damaged = clsJournal::Damaged(archive);
                ASSERT_TRUE(damaged.has_value());
                EXPECT_TRUE(damaged->follows);
                EXPECT_EQ(damaged->before, each.before);
            }
            clsJournal journal;
            EXPECT_FALSE(journal.Open(archive, collect));
            EXPECT_NE(journal.Refusal().find(each.refusal), std::string::npos) << journal.Refusal();
            EXPECT_TRUE(seen.empty());
            fs::remove_all(folder);
            continue;
        }
        EXPECT_EQ(read, static_cast<int>(each.replayed->size()));
        EXPECT_EQ(seen, *each.replayed);
        seen.clear();
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, collect));
        EXPECT_EQ(seen, *each.replayed);
        // The records replayed are followed by those appended now, on the file as it is.
        EXPECT_TRUE(journal.Follows());
        fs::remove_all(folder);
    }
}

// A damaged journal whose archive's file is a save written beside the writes: the records before the damage that
// the file lacks are the ones to replay, wherever the damage lies against the save's note; after it, the whole
// records the file lacks are counted. A damage that may be the file's own note leaves unknown what the file holds;
// a record longer than a note, its head damaged, is none.
// Records "uno" and "due", where save A's records end, "tre", "quattro", the note of A, "cinque" (longer than a
// note), where save B's records end, "sei", the note of B, "sette" (as long as a note).
TEST(RemoteJournal, ADamagedJournalReplaysWhatTheFileLacksBeforeTheDamage)
{
    enum class File { Followed, SaveA, SaveB, SaveWithoutNote, Another };
    enum class Harm { Byte, NoteMark, Length };
    // The records and notes in the journal's order.
    const char* const cinque = "cinque, lungo piu' di una nota";
    // "sette" as long as a note.
    const char* const sette = "sette, lunga quanto nota";
    const std::vector<std::string> items{"uno", "due", "tre", "quattro", "A", cinque, "sei", "B", sette};
    const struct {
        const char* name;
        File file;
        const char* damaged;
        Harm harm;
        // None: what the file holds cannot be told.
        std::optional<std::vector<std::string>> replay;
        std::size_t held;
        int after;
    } cases[] = {
        {"save A, the damage before its note, past its end", File::SaveA, "quattro", Harm::Byte,
         std::vector<std::string>{"tre"}, 2, 3},
        {"save A, the damage after its note", File::SaveA, cinque, Harm::Byte,
         std::vector<std::string>{"tre", "quattro"}, 2, 2},
        {"save B, the damage in the last record", File::SaveB, sette, Harm::Byte, std::vector<std::string>{"sei"},
         5, 0},
        {"a save holding every record, the head of a last record as long as a note damaged", File::SaveWithoutNote,
         sette, Harm::Length, std::nullopt, 0, 0},
        {"a save holding every record, the bytes of a last record as long as a note damaged", File::SaveWithoutNote,
         sette, Harm::Byte, std::vector<std::string>{}, 6, 0},
        {"save B, the damage before its end", File::SaveB, "quattro", Harm::Byte, std::vector<std::string>{}, 3, 2},
        {"the file the journal follows", File::Followed, "quattro", Harm::Byte,
         std::vector<std::string>{"uno", "due", "tre"}, 0, 3},
        {"a save holding every record", File::SaveWithoutNote, "quattro", Harm::Byte, std::vector<std::string>{}, 3,
         3},
        {"a save holding every record, the length of a record longer than a note damaged", File::SaveWithoutNote,
         cinque, Harm::Length, std::vector<std::string>{}, 4, 2},
        {"save A, its note damaged", File::SaveA, "A", Harm::Byte, std::nullopt, 0, 0},
        {"save A, its note's mark damaged", File::SaveA, "A", Harm::NoteMark, std::nullopt, 0, 0},
        {"save B, its note damaged after A's", File::SaveB, "B", Harm::Byte, std::nullopt, 0, 0},
        {"another save", File::Another, "quattro", Harm::Byte, std::nullopt, 0, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string archive = NewArchive("giornale_d");
        const fs::path folder = fs::path(archive).parent_path();
        const filemark::clsNumber saveA = filemark::NewNumber();
        const filemark::clsNumber saveB = filemark::NewNumber();
        filemark::clsNumber followed{};
        std::vector<std::uint64_t> starts;
        {
            clsJournal journal;
            ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
            followed = journal.Followed();
            std::uint64_t endA = 0;
            std::uint64_t endB = 0;
            for (const std::string& item : items) {
                if (item == "tre")
                    endA = journal.End();
                if (item == "sei")
                    endB = journal.End();
                starts.push_back(journal.End());
                const std::uint64_t end = item == "A"   ? journal.AppendSaved(saveA, endA)
                                          : item == "B" ? journal.AppendSaved(saveB, endB)
                                                        : journal.Append(item);
                ASSERT_NE(end, 0u);
            }
            ASSERT_TRUE(journal.Durable(journal.Appended()));
        }
        const std::string file = clsJournal::FileOf(archive);
        {
            const auto at = starts[static_cast<std::size_t>(
                std::find(items.begin(), items.end(), each.damaged) - items.begin())];
            // A byte of its bytes, the high byte of its length, where a note has its mark, or its low byte.
            const std::streamoff place =
                static_cast<std::streamoff>(at) + (each.harm == Harm::Byte ? 13 : each.harm == Harm::NoteMark ? 3 : 0);
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekg(place);
            const char old = static_cast<char>(bytes.get());
            bytes.seekp(place);
            bytes.put(static_cast<char>(old ^ (each.harm == Harm::NoteMark ? 0x80 : 0x10)));
        }
        if (each.file == File::SaveA)
            WriteArchive(archive, {saveA, followed});
        if (each.file == File::SaveB)
            WriteArchive(archive, {saveB, followed});
        if (each.file == File::SaveWithoutNote)
            WriteArchive(archive, {filemark::NewNumber(), followed});
        if (each.file == File::Another)
            WriteArchive(archive, {filemark::NewNumber(), filemark::NewNumber()});
        EXPECT_EQ(clsJournal::Read(archive, [](std::string_view) {}), -1);
        const std::optional<clsJournal::clsDamaged> damaged = clsJournal::Damaged(archive);
        ASSERT_TRUE(damaged.has_value());
        if (!each.replay) {
            EXPECT_FALSE(damaged->follows);
            EXPECT_FALSE(damaged->folded);
        } else {
            EXPECT_EQ(damaged->follows, !each.replay->empty());
            EXPECT_EQ(damaged->folded, each.replay->empty());
            EXPECT_EQ(damaged->before, *each.replay);
            EXPECT_EQ(damaged->held, each.held);
            EXPECT_EQ(damaged->after, each.after);
        }
        fs::remove_all(folder);
    }
}

// A journal closed and opened again starts clean: what was appended before the close is synced and answered;
// after a failed sync the record it refused stays refused and out of the file, nothing of it replayed; a failure
// that could not take it out refuses the file at the next opening, naming both files, and once the operator puts
// the journal aside a new one appends and syncs.
TEST(RemoteJournal, AJournalOpenedAgainAfterAFailureStartsClean)
{
    const std::string archive = NewArchive("giornale_o");
    const std::string file = clsJournal::FileOf(archive);
    std::vector<std::string> seen;
    const auto collect = [&](std::string_view record) { seen.emplace_back(record); };
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    const std::uint64_t empty = journal.End();
    const std::uint64_t closed = journal.Append("uno");
    ASSERT_NE(closed, 0u);
    journal.Close();
    EXPECT_EQ(journal.End(), empty) << "a closed journal holds no records";
    EXPECT_TRUE(journal.Durable(closed)) << "synced by the close";
    ASSERT_TRUE(journal.Open(archive, collect));
    EXPECT_EQ(seen, std::vector<std::string>{"uno"});
    EXPECT_EQ(journal.Covered(), closed) << "nothing left unsynced: nothing refused at the opening";
    EXPECT_FALSE(journal.Refused(closed));
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    const std::uint64_t refused = journal.Append("due");
    ASSERT_NE(refused, 0u);
    EXPECT_FALSE(journal.Durable(refused));
    remotetest::syncs = remotetest::clsSyncs::Taken;
    ASSERT_TRUE(journal.Failed());
    journal.Close();
    seen.clear();
    ASSERT_TRUE(journal.Open(archive, collect));
    EXPECT_EQ(seen, std::vector<std::string>{"uno"});
    EXPECT_FALSE(journal.Failed());
    EXPECT_EQ(journal.Error(), 0);
    EXPECT_TRUE(journal.Follows());
    ASSERT_TRUE(journal.Durable(journal.Append("tre")));
    EXPECT_FALSE(journal.Durable(refused)) << "refused for good";
    // Every sync fails: the refused record cannot be taken out.
    remotetest::syncs = remotetest::clsSyncs::AllFail;
    EXPECT_FALSE(journal.Durable(journal.Append("quattro")));
    journal.Close();
    remotetest::syncs = remotetest::clsSyncs::Taken;
    seen.clear();
    EXPECT_FALSE(journal.Open(archive, collect));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(journal.Refusal(), "journal\trefused\t" + file + "\t" + archive +
                                     "\tit holds records a failed write refused, which could not be taken out of it; "
                                     "the journal is left as it is");
    // The refusal is of that file: the same journal opens another archive's, one there already too.
    const std::string other = NewArchive("giornale_o2");
    {
        clsJournal beside;
        ASSERT_TRUE(beside.Open(other, [](std::string_view) {}));
    }
    ASSERT_TRUE(fs::exists(clsJournal::FileOf(other)));
    ASSERT_TRUE(journal.Open(other, collect));
    EXPECT_TRUE(journal.Durable(journal.Append("altro")));
    journal.Close();
    fs::remove_all(fs::path(other).parent_path());
    fs::rename(file, file + ".da-parte");
    ASSERT_TRUE(journal.Open(archive, collect));
    EXPECT_FALSE(journal.Failed());
    EXPECT_EQ(journal.Error(), 0);
    ASSERT_TRUE(journal.Durable(journal.Append("cinque")));
    journal.Close();
    seen.clear();
    EXPECT_EQ(clsJournal::Read(archive, collect), 1);
    EXPECT_EQ(seen, std::vector<std::string>{"cinque"});
    fs::remove_all(fs::path(archive).parent_path());
}

// The archive's file written in place, replaced, moved, or its folder or one above it moved and another put there:
// the journal follows it no more, until it starts again over the file there now, whose changes it sees in turn. A file
// beside it written leaves it followed.
TEST(RemoteJournal, AFileChangedUnderTheJournalIsSeen)
{
    const fs::path top = fs::path(::testing::TempDir()) / ("giornale_v_" + std::to_string(::getpid()));
    const fs::path folder = top / "sub";
    const std::string archive = (folder / "a.qfa").string();
    const auto another = [] { return filemark::clsMark{filemark::NewNumber(), filemark::NewNumber()}; };
    const auto putBack = [&] {
        fs::create_directories(folder);
        WriteArchive(archive, another());
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool seen;
    } cases[] = {
        {"written in place, as long as before", [&] { WriteArchive(archive, another()); }, true},
        {"another file moved over it",
         [&] {
             WriteArchive((folder / "b.qfa").string(), another());
             fs::rename(folder / "b.qfa", archive);
         },
         true},
        {"moved away, another put there",
         [&] {
             fs::rename(archive, archive + ".via");
             putBack();
         },
         true},
        {"its name linked to another file",
         [&] {
             WriteArchive((folder / "b.qfa").string(), another());
             fs::remove(archive);
             fs::create_hard_link(folder / "b.qfa", archive);
         },
         true},
        {"its folder moved, another put there",
         [&] {
             fs::rename(folder, top / "via");
             putBack();
         },
         true},
        {"the folder above moved, another put there",
         [&] {
             fs::rename(top, top.string() + ".via");
             putBack();
         },
         true},
        {"a file beside it written", [&] { WriteArchive((folder / "c.qfa").string(), another()); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove_all(top);
        fs::remove_all(top.string() + ".via");
        putBack();
        clsJournal journal;
        ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
        ASSERT_TRUE(journal.Follows());
        ASSERT_TRUE(journal.Follows());
        each.change();
        EXPECT_EQ(journal.Follows(), !each.seen);
        ASSERT_TRUE(journal.Restart());
        EXPECT_TRUE(journal.Follows());
        WriteArchive(archive, another());
        EXPECT_FALSE(journal.Follows()) << "the file there now is watched";
        journal.Close();
    }
    fs::remove_all(top);
    fs::remove_all(top.string() + ".via");
}

// An archive's file gone from under its name is followed by no journal: its writes are not journaled until it is
// back.
TEST(RemoteJournal, AFileGoneFromUnderTheJournalIsNotFollowed)
{
    const std::string archive = NewArchive("giornale_via");
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    ASSERT_TRUE(journal.Follows());
    fs::rename(archive, archive + ".via");
    EXPECT_FALSE(journal.Follows()) << "no file there";
    fs::rename(archive + ".via", archive);
    EXPECT_TRUE(journal.Follows()) << "the file back";
    journal.Close();
    fs::remove_all(fs::path(archive).parent_path());
}

// After the save it noted is put in place, the records appended follow it.
TEST(RemoteJournal, ANotedSaveInPlaceIsFollowed)
{
    const std::string archive = NewArchive("giornale_n");
    const fs::path folder = fs::path(archive).parent_path();
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    ASSERT_NE(journal.Append("uno"), 0u);
    const std::uint64_t held = journal.End();
    ASSERT_NE(journal.Append("due"), 0u);
    const filemark::clsNumber save = filemark::NewNumber();
    ASSERT_TRUE(journal.Durable(journal.AppendSaved(save, held)));
    WriteArchive(archive, {save, journal.Followed()});
    EXPECT_FALSE(journal.Follows());
    journal.Continues(save);
    EXPECT_TRUE(journal.Follows());
    ASSERT_TRUE(journal.Durable(journal.Append("tre")));
    journal.Close();
    std::vector<std::string> seen;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"due", "tre"}));
    fs::remove_all(folder);
}

// Writers on threads of their own append and wait together, one sync after another: each is answered, and the
// journal holds every record once, in the order they were appended.
TEST(RemoteJournal, WritersWaitingTogetherAreAllAnswered)
{
    const std::string archive = NewArchive("giornale_w");
    const fs::path folder = fs::path(archive).parent_path();
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    constexpr int kWriters = 8;
    constexpr int kEach = 150;
    std::mutex appending;
    std::vector<std::string> order;
    std::atomic<int> answered{0};
    const auto write = [&](int writer) {
        for (int i = 0; i < kEach; ++i) {
            std::uint64_t end = 0;
            {
                const std::lock_guard<std::mutex> guard(appending);
                order.push_back(std::to_string(writer) + "." + std::to_string(i));
                end = journal.Append(order.back());
            }
            if (end != 0 && journal.Durable(end))
                ++answered;
        }
    };
    std::vector<std::future<void>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(std::async(std::launch::async, write, w));
    const bool ended = support::Attendi("every writer answered", [&] {
        return std::all_of(writers.begin(), writers.end(), [](const std::future<void>& each) {
            return each.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    });
    // A closing journal lets go of the writers still waiting.
    journal.Close();
    ASSERT_TRUE(ended) << "a writer never got its answer";
    EXPECT_EQ(answered.load(), kWriters * kEach);
    std::vector<std::string> seen;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }),
              kWriters * kEach);
    EXPECT_EQ(seen, order);
    fs::remove_all(folder);
}

// A writer is answered once a sync that began after its record was appended has ended. While the disk holds the
// first sync back nothing is covered; the records appended before it share it; one appended while it runs is not
// answered by it but waits for the next, which starts only once the first has ended.
TEST(RemoteJournal, AWriterIsAnsweredOnlyAfterASyncBegunAfterItsRecord)
{
    const std::string archive = NewArchive("giornale_s");
    const fs::path folder = fs::path(archive).parent_path();
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    const auto ready = [](const std::future<bool>& answer) {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    remotetest::heldSyncs = 0;
    remotetest::syncsLetGo = 0;
    remotetest::syncs = remotetest::clsSyncs::WritersGated;
    const std::uint64_t first = journal.Append("prima");
    const std::uint64_t second = journal.Append("seconda");
    std::future<bool> leading = std::async(std::launch::async, [&] { return journal.Durable(second); });
    const bool held = remotetest::WaitUntil("the first sync", [] { return remotetest::heldSyncs.load() == 1; });
    const std::uint64_t coveredWhileHeld = journal.Covered();
    const bool answeredWhileHeld = ready(leading);
    const std::uint64_t third = journal.Append("terza");
    std::future<bool> later = std::async(std::launch::async, [&] { return journal.Durable(third); });
    remotetest::syncsLetGo = 1;
    const bool firstEnded = remotetest::WaitUntil("the first writer answered", [&] { return ready(leading); });
    const std::uint64_t coveredByFirst = journal.Covered();
    const bool nextBegun = remotetest::WaitUntil("the next sync, or the later writer answered", [&] {
        return remotetest::heldSyncs.load() == 2 || ready(later);
    });
    const bool laterWaited = !ready(later);
    remotetest::syncsLetGo = 2;
    const bool laterEnded = remotetest::WaitUntil("the later writer answered", [&] { return ready(later); });
    const int syncsTaken = remotetest::heldSyncs.load();
    remotetest::syncs = remotetest::clsSyncs::Taken;
    // A closing journal lets go of a writer still waiting.
    journal.Close();
    ASSERT_TRUE(held) << "the first sync never reached the disk";
    EXPECT_LT(coveredWhileHeld, first) << "covered before its sync ended";
    EXPECT_FALSE(answeredWhileHeld);
    ASSERT_TRUE(firstEnded && laterEnded);
    EXPECT_TRUE(leading.get());
    EXPECT_TRUE(later.get());
    EXPECT_EQ(coveredByFirst, second) << "the first sync covers the records appended before it, no later one";
    EXPECT_TRUE(nextBegun);
    EXPECT_TRUE(laterWaited) << "answered by a sync that began before its record";
    EXPECT_EQ(syncsTaken, 2);
    std::vector<std::string> seen;
    EXPECT_EQ(clsJournal::Read(archive, [&](std::string_view record) { seen.emplace_back(record); }), 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"prima", "seconda", "terza"}));
    fs::remove_all(folder);
}

// Writers coming together with no one after them: each is answered, also the one that appended while a sync was
// running, and that only the end of that sync lets start its own.
TEST(RemoteJournal, WritersComingTogetherWithNoOneAfterThemAreAnswered)
{
    const std::string archive = NewArchive("giornale_t");
    const fs::path folder = fs::path(archive).parent_path();
    clsJournal journal;
    ASSERT_TRUE(journal.Open(archive, [](std::string_view) {}));
    constexpr int kRounds = 40;
    constexpr int kWriters = 4;
    std::mutex appending;
    int appended = 0;
    std::atomic<int> answered{0};
    bool ended = true;
    for (int round = 0; round < kRounds && ended; ++round) {
        std::vector<std::future<void>> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.push_back(std::async(std::launch::async, [&] {
                std::uint64_t end = 0;
                {
                    const std::lock_guard<std::mutex> guard(appending);
                    end = journal.Append("record " + std::to_string(appended++));
                }
                if (end != 0 && journal.Durable(end))
                    ++answered;
            }));
        ended = support::Attendi("the round's writers answered", [&] {
            return std::all_of(writers.begin(), writers.end(), [](const std::future<void>& each) {
                return each.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
        });
        // A closing journal lets go of the writers still waiting.
        if (!ended)
            journal.Close();
    }
    ASSERT_TRUE(ended) << "a writer never got its answer";
    EXPECT_EQ(answered.load(), kRounds * kWriters);
    journal.Close();
    EXPECT_EQ(clsJournal::Read(archive, [](std::string_view) {}), kRounds * kWriters);
    fs::remove_all(folder);
}

// An archive component of a kind of its own: the server exports through its own ExportArchive, and saves each write,
// under the lock.
class clsArchiveOfItsOwn : public ferrolo::TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
};

// The same, whose exports leave the disk failing every sync, armed, once their file is written: a file the server
// then finds unsynced.
class clsExportUnsynced : public clsArchiveOfItsOwn {
public:
    using clsArchiveOfItsOwn::clsArchiveOfItsOwn;
    bool ExportArchive(const std::string& fileName, const std::string& tables) override
    {
        const bool exported = clsArchiveOfItsOwn::ExportArchive(fileName, tables);
        if (armed.exchange(false))
            remotetest::syncs = remotetest::clsSyncs::AllFail;
        return exported;
    }
    std::atomic<bool> armed{false};
};

// A journal that cannot be read keeps the server off: a save would leave its records behind.
class RemoteJournalServer : public remotetest::RemoteFixture {
protected:
    // The names of the persons in what a stop now leaves on disk, the archive's file and its journal copied aside
    // and started.
    std::string NamesAfterAStop() { return AfterAStop("Persone", "Nome"); }
    // The server, each write saved, started over a fresh copy of the model without a journal, `set` setting it up
    // first; whether it started.
    bool Started(ferrolo::TFerroloServer& running, const std::function<void(ferrolo::TFerroloServer&)>& set = {})
    {
        fs::remove(clsJournal::FileOf(Path("server.qfa")));
        serverArchive = std::make_unique<ferrolo::TFerroloArchive>("server archive");
        Load(*serverArchive, "server.qfa");
        running.Host = "127.0.0.1";
        running.SaveEachWrite = true;
        if (set)
            set(running);
        running.SetFerroloArchive(serverArchive.get());
        running.SetConnected(true);
        return running.Connected();
    }
    // The same over an archive component of a kind of its own, or over the server's own kind.
    bool Started(ferrolo::TFerroloServer& running, bool ownKind)
    {
        if (!ownKind)
            return Started(running);
        fs::remove(clsJournal::FileOf(Path("server.qfa")));
        serverArchive = std::make_unique<clsArchiveOfItsOwn>("server archive");
        Load(*serverArchive, "server.qfa");
        running.Host = "127.0.0.1";
        running.SaveEachWrite = true;
        running.SetFerroloArchive(serverArchive.get());
        running.SetConnected(true);
        return running.Connected();
    }
    // Adds a table of more bytes than a slice copies: "Pesante", idPeso 1 to 5, each with a long Testo.
    static void AddHeavyTable(ferrolo::clsArchivio& engine)
    {
        auto heavy = std::make_unique<ferrolo::clsRowSet>(&engine, ferrolo::clsRowSet::KindTable);
        heavy->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Pesante"), clsString("idPeso,Testo"),
                                                  clsString("LT"), clsString("idPeso"), clsString(), clsString(), false,
                                                  nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(),
                                                  clsString(), clsString()));
        const std::string text(ferrolo::TFerroloServer::kSliceBytes / 4, 'p');
        for (int i = 0; i < 5; ++i) {
            const int row = heavy->NewDataRow(false);
            heavy->SetIntFieldByColumn(0, row, i + 1, 0);
            heavy->SetTextFieldByColumn(1, row, clsString::FromStdString(text), 0);
        }
        engine.AddRowSet(clsString("Pesante"), std::move(heavy));
    }
    // Whether the server's log ("server.log") says, within the deadline, that a write waits for a held-back change.
    bool AWriteWaits() const
    {
        return remotetest::WaitUntil("the write beside waiting", [&] {
            std::ifstream log(Path("server.log"));
            const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            return text.find("write waits\ta change's save is being written") != std::string::npos;
        });
    }
    // The same of a table's column.
    std::string AfterAStop(const char* table, const char* column) { return AfterAStop(table, column, {}); }
    // What a change left, as the other connection reads it, as a stop leaves it and as a stop leaves it after the
    // writer's save: each `expected`. Then both connections are unlinked and the server switched off.
    void ExpectKeptAndStop(remotetest::clsRemote& writing, remotetest::clsRemote& other, ferrolo::TFerroloServer& running,
                           const std::string& expected, const std::function<std::string(remotetest::clsRemote&)>& read,
                           const std::function<std::string()>& stopped)
    {
        EXPECT_EQ(read(other), expected) << "as the other connection reads it";
        EXPECT_EQ(stopped(), expected) << "after a stop";
        EXPECT_TRUE(writing.Client.Save(false));
        EXPECT_EQ(stopped(), expected) << "after a save and a stop";
        writing.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        running.SetConnected(false);
    }
    // Sheet 1's cells, "row.column=value" in order of row and column, then "|" and its columns' widths.
    std::string SheetAfterAStop()
    {
        return AfterAStop("ZSYST_CELLS", "Value", [](ferrolo::TFerroloArchive& fresh, const ferrolo::clsRowSet& cells) {
            std::vector<std::tuple<int, int, std::string>> sorted;
            const int sheet = cells.GetFieldIndex(clsString("idSheet"));
            const int row = cells.GetFieldIndex(clsString("Row"));
            const int column = cells.GetFieldIndex(clsString("Column"));
            const int value = cells.GetFieldIndex(clsString("Value"));
            for (int each = 0; each < cells.GetRowCount(); ++each) {
                if (cells.GetRow(each) != nullptr && cells.GetIntFieldByColumn(sheet, each, -1) == 1)
                    sorted.emplace_back(cells.GetIntFieldByColumn(row, each, -1),
                                        cells.GetIntFieldByColumn(column, each, -1),
                                        remotetest::T(cells.GetTextFieldByColumn(value, each, -1)));
            }
            std::sort(sorted.begin(), sorted.end());
            std::string text;
            for (const auto& [r, c, v] : sorted)
                text += (text.empty() ? "" : ",") + std::to_string(r) + "." + std::to_string(c) + "=" + v;
            std::vector<int> widths;
            fresh.Engine().GetSheetColRowDims(1, widths, true, 0);
            text += "|";
            for (const int width : widths)
                text += std::to_string(width) + " ";
            return text;
        });
    }
    // What a stop leaves of a table, as `read` tells it.
    std::string AfterAStop(const char* table, const char* column,
                           const std::function<std::string(ferrolo::TFerroloArchive&, const ferrolo::clsRowSet&)>& read)
    {
        fs::copy_file(Path("server.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        fs::remove(clsJournal::FileOf(Path("fermo.qfa")));
        if (fs::exists(clsJournal::FileOf(Path("server.qfa"))))
            fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")));
        ferrolo::TFerroloArchive fresh("fresh");
        fresh.SetArchive(Path("fermo.qfa"));
        fresh.SetConnected(true);
        const ferrolo::clsRowSet* rows = fresh.Engine().FindRowSet(clsString(table));
        if (!fresh.GetConnected() || rows == nullptr)
            return "no archive";
        if (ferrolo::ReplayJournal(fresh) < 0)
            return "journal refused";
        return read ? read(fresh, *rows) : sqltest::Column(*rows, column);
    }
};

// The answer of a connection's statement: the rows it wrote, or the error.
std::string Executed(remotetest::clsRemote& remote, const char* statement)
{
    try {
        return std::to_string(remote.Client.SqlExecute(clsString(statement)));
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

std::string Filled(remotetest::clsRemote& remote, int sheet, int rows, int columns)
{
    try {
        return std::to_string(remote.Client.FillSheet(sheet, rows, columns));
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

TEST_F(RemoteJournalServer, AJournalThatCannotBeReadKeepsTheServerOff)
{
    serverArchive = std::make_unique<ferrolo::TFerroloArchive>("server archive");
    Load(*serverArchive, "server.qfa");
    fs::create_directories(clsJournal::FileOf(Path("server.qfa")));
    server = std::make_unique<ferrolo::TFerroloServer>("server");
    server->Host = "127.0.0.1";
    server->LogFile = Path("server.log");
    server->SetFerroloArchive(serverArchive.get());
    server->SetConnected(true);
    EXPECT_FALSE(server->Connected());
    EXPECT_NE(LogText().find("journal\tcannot be opened\t" + clsJournal::FileOf(Path("server.qfa")) + "\t"),
              std::string::npos)
        << LogText();
    fs::remove(clsJournal::FileOf(Path("server.qfa")));
    server->SetConnected(true);
    EXPECT_TRUE(server->Connected());
    server->SetConnected(false);
}

// Whether a file is being written beside the target in `where`, under a temporary name other than `besides`.
bool WrittenBesideItsTarget(const fs::path& where, const std::string& target, const std::string& besides = {})
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(where, error))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("." + target + ".") && name != besides)
            return true;
    return false;
}

// An insert read before the lock by the thread that runs it and not run: the thread's next request, as long, is
// journaled as it is.
TEST_F(RemoteJournalServer, AnInsertReadBeforeTheLockIsJournaledForItsOwnRequestOnly)
{
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running));
    const auto request = [](const char* statement) {
        auto packet = std::make_unique<vsockets::clsTcpPacket>();
        packet->Pack_int(77);
        packet->Pack_string(clsString(statement));
        packet->Rewind();
        return packet;
    };
    const auto read = request("insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)");
    running.Prepare(*read);
    const auto run = request("insert into Persone (idPersona,Nome,Eta) values (5,'Rosa',62)");
    ASSERT_EQ(read->Length(), run->Length());
    running.Lock();
    const bool answered = running.EvaluatePacket(run.get());
    running.UnLock();
    ASSERT_TRUE(answered);
    running.Settle(*run);
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Rosa");
    running.SetConnected(false);
}

// Each person's name and object id, "Nome=id" in the table's order, as a connection reads them.
std::string NamesAndIds(remotetest::clsRemote& remote)
{
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    std::string text;
    for (int row = 0; row < remote.Client.SqlGetRowCount(query); ++row)
        text += (text.empty() ? "" : ",") +
                remotetest::T(remote.Client.SqlGetTextFieldByNameRow(query, row, clsString("Nome"), -1)) + "=" +
                std::to_string(remote.Client.SqlGetRowIdObj(query, row));
    remote.Client.SqlClose(query);
    return text;
}

// A journal's record shorter than the object id and the request it names, whole on disk, replays nothing and stops
// nothing: the records around it are replayed; one of just those eight bytes runs its empty request. An archive not
// loaded takes none.
TEST_F(RemoteJournalServer, ARecordTooShortForItsRequestReplaysNothing)
{
    fs::copy_file(Path("modello.qfa"), Path("corto.qfa"));
    const auto record = [](std::uint32_t last, const std::string& statement) {
        std::string bytes;
        for (const std::uint32_t value : {last, 77u}) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
        return bytes + statement;
    };
    {
        clsJournal journal;
        ASSERT_TRUE(journal.Open(Path("corto.qfa"), [](std::string_view) {})) << journal.Refusal();
        for (const std::string& each :
             {record(1000, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), std::string("abcd"),
              std::string("abcdefg"), record(1001, ""),
              record(1002, "insert into Persone (idPersona,Nome,Eta) values (5,'Rosa',62)")})
            ASSERT_TRUE(journal.Durable(journal.Append(each)));
        journal.Close();
    }
    ferrolo::TFerroloArchive fresh("fresh");
    fresh.SetArchive(Path("corto.qfa"));
    EXPECT_EQ(ferrolo::ReplayJournal(fresh), 0) << "an archive not loaded takes no record";
    fresh.SetConnected(true);
    ASSERT_TRUE(fresh.GetConnected());
    EXPECT_EQ(ferrolo::ReplayJournal(fresh), 5);
    const ferrolo::clsRowSet* persons = fresh.Engine().FindRowSet(clsString("Persone"));
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(sqltest::Column(*persons, "Nome"), "Rossi,Bianchi,Verdi,Neri,Rosa");
}

// Inserts acknowledged between queries that take object ids of their own, then a stop without a save (or after
// one and one more insert): the server started again over the file and its journal gives each row the id it had, and a new insert an id
// past them and past those the host gave in memory before the replay.
TEST_F(RemoteJournalServer, AStopKeepsTheObjectIdsOfTheAcknowledgedInserts)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved before the stop" : "in the journal only");
        ferrolo::TFerroloServer running("server");
        ASSERT_TRUE(Started(running));
        remotetest::clsRemote writer;
        ASSERT_TRUE(writer.Link(running.BoundPort()));
        for (const char* statement : {"insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)",
                                      "insert into Persone (idPersona,Nome,Eta) values (5,'Rosa',62)"}) {
            NamesAndIds(writer);
            ASSERT_EQ(Executed(writer, statement), "1");
        }
        // An insert right after a save: the archive started again over that file gives ids at its load past the
        // one it was given.
        if (saved) {
            ASSERT_TRUE(writer.Client.Save(false));
            ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (6,'Poi',63)"), "1");
        }
        const std::string acknowledged = NamesAndIds(writer);
        writer.Client.SetVornTcpClient(nullptr);
        fs::copy_file(Path("server.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")),
                      fs::copy_options::overwrite_existing);
        running.SetConnected(false);

        ferrolo::TFerroloArchive fresh("fresh");
        fresh.BlobFolder = Path("blob");
        fresh.SetArchive(Path("fermo.qfa"));
        fresh.SetConnected(true);
        ASSERT_TRUE(fresh.GetConnected());
        // Ids the host gives in memory before the journal is replayed, as its own queries take them.
        const std::uint32_t given = fresh.Engine().LastObjectId() + 50;
        ASSERT_TRUE(fresh.Engine().ReserveObjectId(static_cast<int>(given)));
        ferrolo::TFerroloServer restarted("server");
        restarted.Host = "127.0.0.1";
        restarted.SaveEachWrite = true;
        restarted.SetFerroloArchive(&fresh);
        restarted.SetConnected(true);
        ASSERT_TRUE(restarted.Connected());
        remotetest::clsRemote reader;
        ASSERT_TRUE(reader.Link(restarted.BoundPort()));
        EXPECT_EQ(NamesAndIds(reader), acknowledged);
        EXPECT_EQ(Executed(reader, "insert into Persone (idPersona,Nome,Eta) values (7,'Dopo',1)"), "1");
        const std::string after = NamesAndIds(reader);
        ASSERT_TRUE(after.starts_with(acknowledged + ",Dopo=")) << after;
        // Past every id given before it, in memory before the replay and by the records replayed alike.
        const int next = std::stoi(after.substr(after.rfind('=') + 1));
        EXPECT_GT(next, static_cast<int>(given)) << after;
        for (std::size_t at = acknowledged.find('='); at != std::string::npos; at = acknowledged.find('=', at + 1))
            EXPECT_GT(next, std::stoi(acknowledged.substr(at + 1))) << after;
        reader.Client.SetVornTcpClient(nullptr);
        restarted.SetConnected(false);
    }
}

// A save asked while another connection writes: its answer, and what a stop right after it and after one more
// insert leaves on disk, the file with its journal, hold every acknowledged write once.
TEST_F(RemoteJournalServer, WritesBesideASaveOutliveAStop)
{
    const struct {
        const char* name;
        const char* beside;
        const char* names;
    } cases[] = {
        {"nothing written beside", nullptr, "Rossi,Bianchi,Verdi,Dopo"},
        {"an insert beside", "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)",
         "Rossi,Bianchi,Verdi,Neri,Dopo"},
        {"an update beside", "update Persone set Nome = 'Gialli' where idPersona = 2", "Rossi,Gialli,Verdi,Dopo"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        std::function<bool()> beside;
        if (each.beside != nullptr)
            beside = [&] { return other.Client.SqlExecute(clsString(each.beside)) == 1; };
        auto writer = std::make_unique<clsWriteBeside>(folder, beside);
        ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
        ASSERT_TRUE(saver.Link(writer->BoundPort()));
        ASSERT_TRUE(other.Link(writer->BoundPort()));
        EXPECT_TRUE(saver.Client.Save(false));
        EXPECT_EQ(writer->Answered(), each.beside != nullptr);
        EXPECT_EQ(other.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (7,'Dopo',1)")),
                  1);
        // What a stop now leaves, copied aside and started.
        fs::copy_file(Path("server.qfa"), Path("fermo.qfa"), fs::copy_options::overwrite_existing);
        fs::remove(clsJournal::FileOf(Path("fermo.qfa")));
        if (fs::exists(clsJournal::FileOf(Path("server.qfa"))))
            fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("fermo.qfa")));
        ferrolo::TFerroloArchive fresh("fresh");
        fresh.SetArchive(Path("fermo.qfa"));
        fresh.SetConnected(true);
        ASSERT_TRUE(fresh.GetConnected());
        EXPECT_GE(ferrolo::ReplayJournal(fresh), 0);
        const ferrolo::clsRowSet* persons = fresh.Engine().FindRowSet(clsString("Persone"));
        ASSERT_NE(persons, nullptr);
        EXPECT_EQ(sqltest::Column(*persons, "Nome"), each.names);
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        writer->SetConnected(false);
    }
}

// A server that, at the third lock the saving request's thread takes (the second slice of its copy) while no file of
// the save lies beside yet, sends a request on another connection and, before it takes that lock, waits until
// `until` holds (with its answer when told so).
class clsBetweenSlices : public ferrolo::TFerroloServer {
public:
    clsBetweenSlices(fs::path folder, std::function<std::string()> request, std::function<bool()> until)
        : TFerroloServer("server"), folder_(std::move(folder)), request_(std::move(request)), until_(std::move(until))
    {
    }
    // The next lock is the saving request's own.
    void Arm() { armed_ = true; }
    bool Lock() override
    {
        if (armed_.exchange(false)) {
            saver_ = std::this_thread::get_id();
            locks_ = 1;
        } else if (std::this_thread::get_id() == saver_.load() && ++locks_ == 3 && !FileWrittenBeside(folder_)) {
            answer_ = std::async(std::launch::async, request_);
            sent_ = true;
            held_ = until_();
        }
        return TFerroloServer::Lock();
    }
    bool Sent() const { return sent_; }
    bool Held() const { return held_; }
    bool Answered() const { return sent_ && answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // The request's answer, within the deadline.
    std::string Answer()
    {
        if (!sent_ || !remotetest::WaitUntil("the other connection's answer", [&] { return Answered(); }))
            return "none";
        return answer_.get();
    }

private:
    fs::path folder_;
    std::function<std::string()> request_;
    std::function<bool()> until_;
    std::atomic<bool> armed_{false};
    std::atomic<std::thread::id> saver_{};
    int locks_ = 0;
    std::future<std::string> answer_;
    bool sent_ = false;
    bool held_ = false;
};

// A save or an export of an archive larger than a slice is copied a slice at a time: another connection's read is
// answered between the slices, before the file is written; a write asked then waits for the copy, and what a stop
// leaves holds it once.
TEST_F(RemoteJournalServer, AnotherConnectionIsAnsweredBetweenTheSlicesOfASave)
{
    const struct {
        const char* name;
        bool save;
        const char* beside;
        bool read;
        const char* answer;
        const char* names;
    } cases[] = {
        {"a read beside a save", true, "select * from Persone where Eta > 0", true, "3", "Rossi,Bianchi,Verdi"},
        {"an insert beside a save", true, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)", false, "1",
         "Rossi,Bianchi,Verdi,Neri"},
        {"a read beside an export", false, "select * from Persone where Eta > 0", true, "3", "Rossi,Bianchi,Verdi"},
        {"an insert beside an export", false, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)", false,
         "1", "Rossi,Bianchi,Verdi,Neri"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        fs::remove(Path("server.log"));
        std::unique_ptr<clsBetweenSlices> server;
        server = std::make_unique<clsBetweenSlices>(
            folder,
            [&] {
                // The read answers the rows it counts.
                return each.read ? std::to_string(other.Client.SqlExecuteCount(clsString(each.beside)))
                                 : Executed(other, each.beside);
            },
            [&] {
                // The read is answered, the write waits for the copy.
                return each.read ? remotetest::WaitUntil("the read's answer", [&] { return server->Answered(); })
                                 : AWriteWaits();
            });
        ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) {
            set.LogFile = Path("server.log");
            AddHeavyTable(serverArchive->Engine());
            // Changed: the opening saves the table.
            serverArchive->Engine().SetModified();
        }));
        ASSERT_TRUE(saver.Link(server->BoundPort()));
        ASSERT_TRUE(other.Link(server->BoundPort()));
        server->Arm();
        EXPECT_TRUE(each.save ? saver.Client.Save(false) : saver.Client.ExportArchive("uscita.qfa", ""));
        EXPECT_TRUE(server->Sent());
        EXPECT_TRUE(server->Held());
        EXPECT_EQ(server->Answer(), each.answer);
        // The file and the journal hold all memory does: the archive is no longer marked changed.
        server->Lock();
        const bool modified = serverArchive->GetModified();
        server->UnLock();
        EXPECT_FALSE(modified);
        EXPECT_EQ(NamesAfterAStop(), each.names);
        EXPECT_EQ(AfterAStop("Pesante", "idPeso"), "1,2,3,4,5");
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        server->SetConnected(false);
    }
}

// A server that changes the archive under the lock, as the host's own work does, just before the `at`th lock an
// exporting request's thread takes (the request's own is the first, its copy's first slice the second).
class clsChangeInTheCopy : public ferrolo::TFerroloServer {
public:
    clsChangeInTheCopy() : TFerroloServer("server") {}
    // The next lock is the exporting request's own; 0 changes nothing.
    void Arm(int at, std::function<void()> change)
    {
        at_ = at;
        change_ = std::move(change);
        changed_ = false;
        armed_ = true;
    }
    bool Lock() override
    {
        if (armed_.exchange(false)) {
            exporter_ = std::this_thread::get_id();
            locks_ = 1;
        } else if (std::this_thread::get_id() == exporter_.load() && ++locks_ == at_) {
            TFerroloServer::Lock();
            change_();
            changed_ = true;
            TFerroloServer::UnLock();
        }
        return TFerroloServer::Lock();
    }
    bool Changed() const { return changed_; }
    // The locks the exporting request's thread took, its request's own the first.
    int Locks() const { return locks_; }

private:
    std::atomic<bool> armed_{false};
    std::atomic<std::thread::id> exporter_{};
    int at_ = 0;
    std::atomic<int> locks_{0};
    std::function<void()> change_;
    std::atomic<bool> changed_{false};
};

// An export of an archive larger than a slice, copied a slice at a time, holds the archive as its account sees it:
// another account's table and the cells of its sheets stay out of the file and in the archive. A cell added before
// its first slice or between two has it copied again whole, with the cell, and so has a table renamed or moved to the
// trash between two (the archive clean, or changed already); the cells set aside and back, as another account's
// request leaves them, do not. The file is byte for byte what the copy taken whole writes.
TEST_F(RemoteJournalServer, AnExportCopiedInSlicesHoldsWhatItsAccountSees)
{
    auto running = std::make_unique<clsChangeInTheCopy>();
    ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) {
        set.Folder = folder.string();
        set.SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1));
        set.SetUserHash("bruno", ferrolo::UserPasswordHash("bruno", "estate", 1));
    }));
    const auto linked = [&](remotetest::clsRemote& remote, const char* name, const char* password) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + running->BoundPort(),
                                           clsString(name), clsString(password));
    };
    remotetest::clsRemote anna;
    remotetest::clsRemote bruno;
    ASSERT_TRUE(linked(anna, "anna", "primavera"));
    ASSERT_TRUE(linked(bruno, "bruno", "estate"));
    ASSERT_EQ(Filled(bruno, 2, 3, 3), "9");
    ASSERT_EQ(Filled(anna, 1, 2, 3), "6");
    ASSERT_TRUE(bruno.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Segreta"), clsString("idSegreta,Nota"), clsString("LT"), clsString("idSegreta"),
        clsString(), clsString(), false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(),
        clsString(), clsString())));
    ASSERT_EQ(Executed(bruno, "insert into Segreta (idSegreta,Nota) values (1,'di bruno')"), "1");
    // A table of more bytes than a slice copies, the host's own.
    running->Lock();
    AddHeavyTable(serverArchive->Engine());
    running->UnLock();
    // A cell of anna's sheet added by the host under the lock.
    const auto added = [&](int column) {
        return [this, column] {
            serverArchive->SetUserId(0);
            serverArchive->SqlExecute(clsString("insert into ZSYST_CELLS (idSheet,Row,Column,Value) values (1,9,") +
                                      column + ",'aggiunta')");
        };
    };
    // A table of the host's, copied in the first slice, renamed, then moved to the trash.
    const auto renamed = [this](const char* from, const char* to) {
        return [this, from, to] { ASSERT_TRUE(serverArchive->Engine().RenameTable(clsString(from), clsString(to))); };
    };
    const auto trashed = [this] {
        serverArchive->Engine().SetUseSystemTrash(true);
        ASSERT_EQ(serverArchive->Engine().RemoveTable(clsString("Folla"), false), 1);
    };
    // What the file holds: anna's cells, bruno's, whether bruno's table, the added cells, the persons' table's name.
    const auto held = [&](const char* name) {
        ferrolo::TFerroloArchive exported("esportato");
        exported.BlobFolder = Path("blob");
        exported.SetArchive(Path(name));
        exported.SetConnected(true);
        if (!exported.GetConnected())
            return std::string("no archive");
        exported.SetUserId(0);
        const auto count = [&](const char* statement) {
            return std::to_string(exported.SqlExecuteCount(clsString(statement)));
        };
        const std::string text = count("select * from ZSYST_CELLS where idSheet=1") + "/" +
                                 count("select * from ZSYST_CELLS where idSheet=2") + "/" +
                                 (exported.Engine().FindRowSet(clsString("Segreta")) != nullptr ? "Segreta" : "-") +
                                 "/" +
                                 count("select * from ZSYST_CELLS where Value='aggiunta'") + "/" +
                                 (exported.Engine().FindRowSet(clsString("Persone")) != nullptr ? "Persone"
                                  : exported.Engine().FindRowSet(clsString("Gente")) != nullptr ? "Gente"
                                  : exported.Engine().FindRowSet(clsString("Folla")) != nullptr ? "Folla"
                                                                                                : "-");
        exported.SetConnected(false);
        return text;
    };
    // The file but its mark, which names each save.
    const auto bytes = [&](const char* name) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(Path(name), error);
        std::string read(error ? 0 : static_cast<std::size_t>(size), '\0');
        std::ifstream(Path(name), std::ios::binary).read(read.data(), static_cast<std::streamsize>(read.size()));
        read.resize(read.size() - std::min(read.size(), filemark::kBytes));
        return read;
    };
    // The cells of the sheets apart set aside and back, as another account's request does: the same rows.
    const auto veiled = [&] {
        ferrolo::clsRowSet* table = serverArchive->Engine().GetSystemUser()->FindTable(clsString("ZSYST_CELLS"));
        table->PutBack(table->SetAside(std::vector<bool>(static_cast<std::size_t>(table->GetRowCount()), true)));
    };
    // Each over the same file: the account's ledger names it from the first on.
    const struct {
        const char* name;
        int at;
        std::function<void()> change;
        const char* held;
        // The exporting thread's locks beyond a plain export's: the whole copy taken after its second slice.
        int more;
    } cases[] = {
        {"nothing between", 0, {}, "6/0/-/0/Persone", 0},
        {"a table renamed between the slices", 3, renamed("Persone", "Gente"), "6/0/-/0/Gente", 1},
        {"a cell added between the slices", 3, added(1), "7/0/-/1/Gente", 1},
        {"nothing between again", 0, {}, "7/0/-/1/Gente", 0},
        {"a cell added before the first slice", 2, added(2), "8/0/-/2/Gente", 0},
        {"another account's request between the slices", 3, veiled, "8/0/-/2/Gente", 0},
        {"a table renamed between the slices, the archive changed", 3, renamed("Gente", "Folla"), "8/0/-/2/Folla", 1},
        {"a table moved to the trash between the slices", 3, trashed, "8/0/-/2/-", 1},
        {"nothing between after it", 0, {}, "8/0/-/2/-", 0},
    };
    std::vector<std::string> files;
    int plain = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        running->Arm(each.at, each.change);
        EXPECT_TRUE(anna.Client.ExportArchive("uscita.qfa", ""));
        EXPECT_EQ(running->Changed(), each.at != 0);
        EXPECT_EQ(held("uscita.qfa"), each.held);
        files.push_back(bytes("uscita.qfa"));
        if (plain == 0)
            plain = running->Locks();
        EXPECT_EQ(running->Locks(), plain + each.more);
    }
    // Compared whole, not printed: megabytes.
    EXPECT_TRUE(files[3] == files[2]) << "copied in slices as copied whole";
    EXPECT_TRUE(files[8] == files[7]) << "copied in slices as copied whole after the trash took a table";
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 9) << "bruno keeps his cells";
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Segreta")), 1);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 8);
    // Every table removed between the slices (bruno's before, by the host): none is left to list, and the export is
    // refused, not taken whole with the linked databases' table.
    running->Lock();
    serverArchive->Engine().SetUseSystemTrash(false);
    EXPECT_EQ(serverArchive->Engine().RemoveTable(clsString("Segreta"), false), 1);
    running->UnLock();
    running->Arm(3, [this] {
        ferrolo::clsArchivio& engine = serverArchive->Engine();
        engine.SetUseSystemTrash(false);
        std::vector<clsString> names;
        for (const ferrolo::clsRowSet* table : engine.GetSystemUser()->Tables())
            if (table != nullptr && table->GetKind() == ferrolo::clsRowSet::KindTable &&
                table->GetName().Compare(clsString("ZSYSODBC"), false) != 0)
                names.push_back(table->GetName());
        for (const clsString& name : names)
            EXPECT_EQ(engine.RemoveTable(name, false), 1) << remotetest::T(name);
    });
    EXPECT_FALSE(anna.Client.ExportArchive("vuota.qfa", ""));
    EXPECT_TRUE(running->Changed());
    EXPECT_FALSE(fs::exists(Path("vuota.qfa")));
    EXPECT_FALSE(WrittenBesideItsTarget(folder, "vuota.qfa"));
    anna.Client.SetVornTcpClient(nullptr);
    bruno.Client.SetVornTcpClient(nullptr);
    running->SetConnected(false);
}

// A save of an archive larger than a slice, copied a slice at a time: a table of the host's copied in the first slice
// and renamed before the second, the archive clean before, or moved to the trash there, the archive changed before
// and its writes not saved each, has the save written again whole: the file names the table as the archive does.
TEST_F(RemoteJournalServer, ASaveCopiedInSlicesHoldsATableRenamedOrTrashedBetweenThem)
{
    const struct {
        const char* name;
        bool eachWrite;
        std::function<void(ferrolo::clsArchivio&)> change;
        const char* table;
    } cases[] = {
        {"renamed, the archive clean", true,
         [](ferrolo::clsArchivio& engine) { ASSERT_TRUE(engine.RenameTable(clsString("Persone"), clsString("Gente"))); },
         "Gente"},
        {"moved to the trash, the archive changed", false,
         [](ferrolo::clsArchivio& engine) {
             engine.SetUseSystemTrash(true);
             ASSERT_EQ(engine.RemoveTable(clsString("Persone"), false), 1);
         },
         "-"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto running = std::make_unique<clsChangeInTheCopy>();
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.SaveEachWrite = each.eachWrite; }));
        remotetest::clsRemote saver;
        ASSERT_TRUE(saver.Link(running->BoundPort()));
        running->Lock();
        ferrolo::clsArchivio& engine = serverArchive->Engine();
        AddHeavyTable(engine);
        if (!each.eachWrite)
            engine.SetModified();
        running->UnLock();
        running->Arm(3, [&] { each.change(engine); });
        EXPECT_TRUE(saver.Client.Save(false));
        EXPECT_TRUE(running->Changed());
        saver.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
        ferrolo::TFerroloArchive saved("saved");
        saved.BlobFolder = Path("blob");
        saved.SetArchive(Path("server.qfa"));
        saved.SetConnected(true);
        ASSERT_TRUE(saved.GetConnected());
        const ferrolo::clsArchivio& file = saved.Engine();
        EXPECT_EQ(file.FindRowSet(clsString("Persone")) != nullptr ? "Persone"
                  : file.FindRowSet(clsString("Gente")) != nullptr ? "Gente"
                                                                   : "-",
                  std::string(each.table));
        EXPECT_NE(file.FindRowSet(clsString("Pesante")), nullptr);
    }
}

// An insert a save or an export took in its snapshot, then refused by its failed sync and undone while the file is
// written: neither the archive's file, with its journal after a stop, nor the export holds it.
TEST_F(RemoteJournalServer, AnInsertRefusedWhileASnapshotIsWrittenStaysOut)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "a save" : "an export");
        fs::remove(Path("uscita.qfa"));
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        std::future<std::string> refused;
        // While the file is written the disk fails the insert's sync, held until then.
        auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
            remotetest::syncs = remotetest::clsSyncs::Taken;
            return remotetest::WaitUntil("the refused insert's answer", [&] {
                return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
        });
        ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
        ASSERT_TRUE(saver.Link(writer->BoundPort()));
        ASSERT_TRUE(other.Link(writer->BoundPort()));
        remotetest::heldSyncs = 0;
        remotetest::syncs = remotetest::clsSyncs::WritersHeld;
        refused = std::async(std::launch::async, [&] {
            return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)");
        });
        const bool held = remotetest::WaitUntil("the insert's sync", [] { return remotetest::heldSyncs.load() > 0; });
        std::string answered;
        try {
            answered = (save ? saver.Client.Save(false) : saver.Client.ExportArchive("uscita.qfa", "")) ? "done"
                                                                                                       : "not done";
        } catch (const std::exception& error) {
            answered = std::string("error ") + error.what();
        }
        remotetest::syncs = remotetest::clsSyncs::Taken;
        ASSERT_TRUE(held);
        EXPECT_TRUE(writer->Answered());
        EXPECT_NE(refused.get(), "1");
        EXPECT_EQ(answered, save ? "done" : "not done") << "an export that may hold it is refused";
        if (!save) {
            EXPECT_FALSE(fs::exists(Path("uscita.qfa")));
        }
        EXPECT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (7,'Dopo',1)"), "1");
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Dopo");
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        writer->SetConnected(false);
    }
}

// A server whose first lock taken while a save's or an export's file lies written beside its place gives the disk
// back as it is, failing the sync it held, and keeps the other connections' locks waiting until that lock is given
// back.
class clsHoldBeside : public ferrolo::TFerroloServer {
public:
    explicit clsHoldBeside(fs::path folder) : TFerroloServer("server"), folder_(std::move(folder)) {}
    bool Lock() override
    {
        std::error_code error;
        bool beside = false;
        for (const auto& entry : fs::directory_iterator(folder_, error))
            beside = beside || (entry.path().filename().string().starts_with('.') &&
                                entry.path().filename().string().find(".qfa.") != std::string::npos);
        if (beside && !armed_.exchange(true)) {
            saver_ = std::this_thread::get_id();
            holding_ = true;
            remotetest::syncs = remotetest::clsSyncs::Taken;
            waited_ = remotetest::WaitUntil("another connection's lock", [&] { return waiting_.load() > 0; });
        } else if (holding_ && std::this_thread::get_id() != saver_.load()) {
            ++waiting_;
            (void)remotetest::WaitUntil("the save's unlock", [&] { return !holding_.load(); });
        }
        return TFerroloServer::Lock();
    }
    bool UnLock() override
    {
        const bool unlocked = TFerroloServer::UnLock();
        if (std::this_thread::get_id() == saver_.load())
            holding_ = false;
        return unlocked;
    }
    bool Waited() const { return waited_; }

private:
    fs::path folder_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> holding_{false};
    std::atomic<std::thread::id> saver_{};
    std::atomic<int> waiting_{0};
    std::atomic<bool> waited_{false};
};

// An insert a save or an export took in its snapshot, whose sync fails while the file is written and whose refusal
// comes once the file's lock is taken: the save's file holds it, and it is answered done; the export is refused, and
// the insert with it.
TEST_F(RemoteJournalServer, AnInsertRefusedAsASnapshotGoesInPlaceStaysOnlyInASave)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "a save" : "an export");
        fs::remove(Path("uscita.qfa"));
        auto holder = std::make_unique<clsHoldBeside>(folder);
        ASSERT_TRUE(Started(*holder, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        ASSERT_TRUE(saver.Link(holder->BoundPort()));
        ASSERT_TRUE(other.Link(holder->BoundPort()));
        remotetest::heldSyncs = 0;
        remotetest::syncs = remotetest::clsSyncs::WritersHeld;
        std::future<std::string> insert = std::async(std::launch::async, [&] {
            return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)");
        });
        const bool held =
            remotetest::WaitUntil("the insert's sync", [] { return remotetest::heldSyncs.load() > 0; });
        std::string answered;
        try {
            answered = (save ? saver.Client.Save(false) : saver.Client.ExportArchive("uscita.qfa", "")) ? "done"
                                                                                                       : "not done";
        } catch (const std::exception& error) {
            answered = std::string("error ") + error.what();
        }
        remotetest::syncs = remotetest::clsSyncs::Taken;
        ASSERT_TRUE(held);
        EXPECT_TRUE(holder->Waited());
        EXPECT_EQ(answered, save ? "done" : "not done");
        EXPECT_EQ(insert.get() == "1", save);
        EXPECT_EQ(fs::exists(Path("uscita.qfa")), false);
        EXPECT_EQ(NamesAfterAStop(), save ? "Rossi,Bianchi,Verdi,Neri" : "Rossi,Bianchi,Verdi");
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        holder->SetConnected(false);
    }
}

// After a save written beside an insert, the journal goes on after the save's note: an insert whose sync then fails
// is undone and refused, and a stop leaves it out.
TEST_F(RemoteJournalServer, AnInsertRefusedAfterASaveWrittenBesideIsUndone)
{
    remotetest::clsRemote saver;
    remotetest::clsRemote other;
    auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
        return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)") == "1";
    });
    ASSERT_TRUE(Started(*writer));
    ASSERT_TRUE(saver.Link(writer->BoundPort()));
    ASSERT_TRUE(other.Link(writer->BoundPort()));
    EXPECT_TRUE(saver.Client.Save(false));
    ASSERT_TRUE(writer->Answered());
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    const std::string refused = Executed(other, "insert into Persone (idPersona,Nome,Eta) values (8,'Mai',1)");
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_NE(refused, "1");
    EXPECT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (7,'Dopo',1)"), "1");
    const int query = other.Client.SqlQuery(clsString("select * from Persone"), clsString());
    EXPECT_EQ(other.Client.SqlGetRowCount(query), 5) << "the refused insert is undone";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Dopo");
    saver.Client.SetVornTcpClient(nullptr);
    other.Client.SetVornTcpClient(nullptr);
    writer->SetConnected(false);
}

// The persons' names a connection's query reads now, or the error.
std::string NamesRead(remotetest::clsRemote& remote)
{
    try {
        const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
        std::string names;
        for (int row = 0; row < remote.Client.SqlGetRowCount(query); ++row)
            names += (row > 0 ? "," : "") +
                     remotetest::T(remote.Client.SqlGetTextFieldByNameRow(query, row, clsString("Nome"), 0));
        remote.Client.SqlClose(query);
        return names;
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

// The lines of the server's log ("server.log") that hold the text.
int Logged(const fs::path& folder, const std::string& text)
{
    std::ifstream log(folder / "server.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);)
        lines += line.find(text) != std::string::npos ? 1 : 0;
    return lines;
}

// Right after a save the journal is empty: an insert whose sync fails there, its only record, is refused and undone
// for every reader, and leaves the journal, which goes on: the next insert is journaled after the save, not saved
// whole, and a stop, before and after a later save, keeps the acknowledged writes only.
TEST_F(RemoteJournalServer, AnInsertRefusedRightAfterASaveLeavesTheJournalGoingOn)
{
    remotetest::clsRemote writer;
    remotetest::clsRemote other;
    auto running = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
    ASSERT_TRUE(writer.Link(running->BoundPort()));
    ASSERT_TRUE(other.Link(running->BoundPort()));
    ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    ASSERT_TRUE(writer.Client.Save(false));
    const auto records = [&] { return clsJournal::Read(Path("server.qfa"), [](std::string_view) {}); };
    ASSERT_EQ(records(), 0) << "the save holds the insert";
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    const std::string refused = Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (5,'Mai',1)");
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_NE(refused, "1");
    EXPECT_EQ(NamesRead(other), "Rossi,Bianchi,Verdi,Neri") << "the refused insert is undone";
    EXPECT_EQ(records(), 0) << "the refused record leaves the journal";
    EXPECT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (7,'Dopo',1)"), "1");
    EXPECT_EQ(records(), 1) << "the insert after it is journaled";
    EXPECT_EQ(Logged(folder, "journal\tundone\t1"), 1);
    EXPECT_EQ(Logged(folder, "journal\tkeeps refused writes"), 0);
    ExpectKeptAndStop(writer, other, *running, "Rossi,Bianchi,Verdi,Neri,Dopo", NamesRead,
                      [&] { return NamesAfterAStop(); });
}

// An insert refused by a failed sync whose records the journal cannot take out either, then a save that fails: its
// file left as it was, or put in place without its folder flushed, the journal's records taken out by then or not.
// A stop then leaves the acknowledged writes only. Once the disk takes bytes again, a save starts the journal clean:
// the next refused insert leaves it at once, and the insert after it is journaled.
TEST_F(RemoteJournalServer, ARefusedInsertTheJournalKeepsStaysOutAfterAFailedSave)
{
    const struct {
        const char* name;
        remotetest::clsSyncs disk;
    } cases[] = {
        {"the file as it was", remotetest::clsSyncs::AllFail},
        {"the file not flushed, the refused records taken out", remotetest::clsSyncs::FoldersFail},
        {"the file not flushed, the refused records still in the journal", remotetest::clsSyncs::JournalsFail},
    };
    for (const auto& [name, disk] : cases) {
        SCOPED_TRACE(name);
        fs::remove(Path("server.log"));
        remotetest::clsRemote writer;
        remotetest::clsRemote other;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
        ASSERT_TRUE(writer.Link(running->BoundPort()));
        ASSERT_TRUE(other.Link(running->BoundPort()));
        ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
        remotetest::syncs = remotetest::clsSyncs::AllFail;
        const std::string refused = Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (5,'Mai',1)");
        remotetest::syncs = disk;
        const bool saved = writer.Client.Save(false);
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(refused, "error 3");
        EXPECT_FALSE(saved);
        EXPECT_EQ(Logged(folder, "journal\tkeeps refused writes"), 1);
        EXPECT_EQ(NamesRead(other), "Rossi,Bianchi,Verdi,Neri");
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri") << "the refused insert after a stop";
        EXPECT_TRUE(writer.Client.Save(false));
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri");
        ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (6,'Sala',1)"), "1");
        const auto records = [&] { return clsJournal::Read(Path("server.qfa"), [](std::string_view) {}); };
        const int before = records();
        remotetest::syncs = remotetest::clsSyncs::WritersFail;
        const std::string again = Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (7,'Mai',1)");
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(again, "error 3");
        ASSERT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (8,'Dopo',1)"), "1");
        EXPECT_EQ(Logged(folder, "journal\tkeeps refused writes"), 1) << "the second refused insert left the journal";
        EXPECT_EQ(records(), before + 1) << "the insert after it is journaled";
        ExpectKeptAndStop(writer, other, *running, "Rossi,Bianchi,Verdi,Neri,Sala,Dopo", NamesRead,
                          [&] { return NamesAfterAStop(); });
    }
}

// A server that, armed, keeps the second lock of the next request's thread (the one its answer takes after a failed
// sync) waiting until let go.
class clsAnswerHeld : public clsWriteBeside {
public:
    using clsWriteBeside::clsWriteBeside;
    void Arm() { armed_ = true; }
    void LetGo() { letGo_ = true; }
    bool Lock() override
    {
        if (armed_.exchange(false)) {
            held_ = std::this_thread::get_id();
            locks_ = 1;
        } else if (std::this_thread::get_id() == held_.load() && ++locks_ == 2) {
            (void)remotetest::WaitUntil("the held answer let go", [&] { return letGo_.load(); });
        }
        return clsWriteBeside::Lock();
    }

private:
    std::atomic<bool> armed_{false};
    std::atomic<bool> letGo_{false};
    std::atomic<std::thread::id> held_{};
    std::atomic<int> locks_{0};
};

// While a save's file is written beside, an insert is appended, its sync held, and an export runs under the lock
// meanwhile; then the insert's sync fails, and the export's answer comes after the save, which was written again
// whole without the insert. The export is no save: the insert is undone, for every reader and for the saves after
// it, and the export that saw it is refused with it, leaving no file.
TEST_F(RemoteJournalServer, AnExportWhileASaveIsWrittenMovesNoSavePoint)
{
    remotetest::clsRemote saver;
    remotetest::clsRemote other;
    remotetest::clsRemote exporter;
    std::string inserted = "none";
    std::future<std::string> exported;
    const auto answered = [](std::future<std::string>& future) {
        return remotetest::WaitUntil("the answer beside the save", [&] {
                   return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
               })
                   ? future.get()
                   : std::string("none");
    };
    clsAnswerHeld* server = nullptr;
    auto writer = std::make_unique<clsAnswerHeld>(folder, [&] {
        remotetest::heldSyncs = 0;
        remotetest::syncs = remotetest::clsSyncs::WritersHeld;
        std::future<std::string> insert = std::async(std::launch::async, [&] {
            return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (5,'Mai',1)");
        });
        const bool held = remotetest::WaitUntil("the insert's sync", [] { return remotetest::heldSyncs.load() > 0; });
        server->Arm();
        exported = std::async(std::launch::async, [&] {
            try {
                return std::string(exporter.Client.ExportArchive("uscita.qfa", "") ? "done" : "not done");
            } catch (const std::exception& error) {
                return std::string("error ") + error.what();
            }
        });
        // The export runs under the lock, written beside its target, then waits for the insert's sync it saw.
        const bool written =
            remotetest::WaitUntil("the export's file", [&] { return WrittenBesideItsTarget(folder, "uscita.qfa"); });
        remotetest::syncs = remotetest::clsSyncs::Taken;
        inserted = answered(insert);
        return held && written;
    });
    server = writer.get();
    ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
    ASSERT_TRUE(saver.Link(writer->BoundPort()));
    ASSERT_TRUE(other.Link(writer->BoundPort()));
    ASSERT_TRUE(exporter.Link(writer->BoundPort()));
    ASSERT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    EXPECT_TRUE(saver.Client.Save(false));
    writer->LetGo();
    EXPECT_TRUE(writer->Answered());
    EXPECT_NE(inserted, "1");
    EXPECT_NE(exported.valid() ? answered(exported) : "none", "done") << "the export saw the refused insert";
    EXPECT_FALSE(fs::exists(Path("uscita.qfa"))) << "the refused export left its file";
    EXPECT_FALSE(WrittenBesideItsTarget(folder, "uscita.qfa")) << "the refused export left its temporary file";
    ExpectKeptAndStop(saver, other, *writer, "Rossi,Bianchi,Verdi,Neri", NamesRead, [&] { return NamesAfterAStop(); });
    exporter.Client.SetVornTcpClient(nullptr);
}

// An insert acknowledged by its sync, and another appended while that sync ran whose own sync fails: the second is
// undone, the first, its record ending right where the syncs stopped covering, stands for every reader and on disk.
TEST_F(RemoteJournalServer, AnInsertSyncedRightBeforeARefusedOneStands)
{
    remotetest::clsRemote first;
    remotetest::clsRemote second;
    remotetest::clsRemote reader;
    auto running = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*running));
    ASSERT_TRUE(first.Link(running->BoundPort()));
    ASSERT_TRUE(second.Link(running->BoundPort()));
    ASSERT_TRUE(reader.Link(running->BoundPort()));
    const auto answer = [](std::future<std::string>& future) {
        return remotetest::WaitUntil("the insert's answer", [&] {
                   return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
               })
                   ? future.get()
                   : std::string("none");
    };
    remotetest::heldSyncs = 0;
    remotetest::syncsLetGo = 0;
    remotetest::syncs = remotetest::clsSyncs::WritersGated;
    std::future<std::string> synced = std::async(std::launch::async, [&] {
        return Executed(first, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)");
    });
    const bool gated = remotetest::WaitUntil("the first insert's sync", [] { return remotetest::heldSyncs.load() == 1; });
    std::future<std::string> refused = std::async(std::launch::async, [&] {
        return Executed(second, "insert into Persone (idPersona,Nome,Eta) values (5,'Mai',1)");
    });
    // Its row in memory, its record appended after the first sync began.
    const bool appended = remotetest::WaitUntil("the second insert in memory", [&] {
        running->Lock();
        const ferrolo::clsRowSet* persons = serverArchive->Engine().FindRowSet(clsString("Persone"));
        const bool there = persons != nullptr && persons->GetRowCount() == 5;
        running->UnLock();
        return there;
    });
    remotetest::syncsLetGo = 1;
    const std::string acknowledged = answer(synced);
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    const std::string failed = answer(refused);
    remotetest::syncs = remotetest::clsSyncs::Taken;
    ASSERT_TRUE(gated);
    ASSERT_TRUE(appended);
    EXPECT_EQ(acknowledged, "1");
    EXPECT_NE(failed, "1");
    ExpectKeptAndStop(first, reader, *running, "Rossi,Bianchi,Verdi,Neri", NamesRead, [&] { return NamesAfterAStop(); });
    second.Client.SetVornTcpClient(nullptr);
}

// What an insert refused by the disk added goes back: its connection's rows and bytes, and the archive's bytes, may
// still take as many rows as before it, and not one more; refused by its failed sync, or by the failed save of a write
// after it.
TEST_F(RemoteJournalServer, AnInsertTheDiskRefusedGivesBackWhatItAdded)
{
    enum class clsBound { Rows, Bytes, Archive };
    const struct {
        const char* name;
        clsBound bound;
        remotetest::clsSyncs disk;
        // The inserts refused while the disk fails.
        int refused;
    } cases[] = {
        {"its connection's rows, refused by its sync", clsBound::Rows, remotetest::clsSyncs::WritersFail, 1},
        {"its connection's bytes, refused by its sync", clsBound::Bytes, remotetest::clsSyncs::WritersFail, 1},
        {"the archive's bytes, refused by its sync", clsBound::Archive, remotetest::clsSyncs::WritersFail, 1},
        {"the archive's bytes, refused by a save", clsBound::Archive, remotetest::clsSyncs::AllFail, 2},
        {"its connection's rows, refused by a save", clsBound::Rows, remotetest::clsSyncs::AllFail, 2},
        {"its connection's bytes, refused by a save", clsBound::Bytes, remotetest::clsSyncs::AllFail, 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote writer;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running));
        ASSERT_TRUE(writer.Link(running->BoundPort()));
        const auto insert = [&](int key, const char* name) {
            return Executed(writer, ("insert into Persone (idPersona,Nome,Eta) values (" + std::to_string(key) + ",'" +
                                     name + "',61)")
                                        .c_str());
        };
        ASSERT_EQ(insert(4, "Neri"), "1");
        // Room for two more rows of as many bytes.
        running->Lock();
        const ferrolo::clsRowSet* persons = serverArchive->Engine().FindRowSet(clsString("Persone"));
        const std::int64_t row = ferrolo::RowCost(*persons->GetRow(persons->GetRowCount() - 1));
        running->UnLock();
        // The archive's bytes counted from its file's as saved, the journal started again by a peer's save.
        ASSERT_TRUE(running->SaveArchive());
        const auto saved = static_cast<std::int64_t>(fs::file_size(Path("server.qfa")));
        ASSERT_TRUE(writer.Client.Save(false));
        if (each.bound == clsBound::Archive)
            running->MaxArchiveBytes = saved + 2 * row;
        else if (each.bound == clsBound::Bytes)
            running->UserBounds.AddedBytes = 3 * row;
        else
            running->UserBounds.AddedRows = 3;
        remotetest::syncs = each.disk;
        EXPECT_NE(insert(5, "Mora"), "1");
        if (each.refused > 1) {
            EXPECT_NE(insert(6, "Mora"), "1");
        }
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(insert(7, "Sala"), "1");
        EXPECT_EQ(insert(8, "Orsi"), "1") << "the refused insert still counted";
        EXPECT_NE(insert(9, "Vani"), "1") << "one row past the bound";
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Sala,Orsi");
        writer.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

// An update whose save fails gives back the bytes it added, to its connection and to the archive, held back over the
// server's archive or saved under the lock over one of a kind of its own: one up to the bound goes in after it, and a
// byte past the bound is still refused.
TEST_F(RemoteJournalServer, AnUpdateTheDiskRefusedGivesBackTheBytesItAdded)
{
    constexpr const char* kUpdate = "update Persone set Nome = 'Bianchissimi' where idPersona = 2";
    for (const bool ownKind : {false, true}) {
        for (const bool archiveBytes : {false, true}) {
            SCOPED_TRACE(std::string(ownKind ? "saved under the lock" : "held back") +
                         (archiveBytes ? ", the archive's bytes" : ", its connection's bytes"));
            remotetest::clsRemote writer;
            auto running = std::make_unique<ferrolo::TFerroloServer>("server");
            ASSERT_TRUE(Started(*running, ownKind));
            ASSERT_TRUE(writer.Link(running->BoundPort()));
            // "Bianchi" grows by the five bytes of "ssimi", the bound.
            ASSERT_TRUE(running->SaveArchive());
            if (archiveBytes)
                running->MaxArchiveBytes = static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) + 5;
            else
                running->UserBounds.AddedBytes = 5;
            remotetest::syncs = remotetest::clsSyncs::AllFail;
            EXPECT_EQ(Executed(writer, kUpdate), "error 3");
            remotetest::syncs = remotetest::clsSyncs::Taken;
            EXPECT_EQ(Executed(writer, kUpdate), "1") << "the refused update still counted";
            EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Verdissimo' where idPersona = 3"), "error 5")
                << "a byte past the bound";
            EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchissimi,Verdi");
            writer.Client.SetVornTcpClient(nullptr);
            running->SetConnected(false);
        }
    }
}

// An update that shrinks values gives back no room: to its connection's bytes and the archive's, values grown after
// it up to the bound go in, and a byte past the bound is refused, the log naming the bound it passed.
TEST_F(RemoteJournalServer, AnUpdateThatShrinksValuesGivesBackNoRoom)
{
    for (const bool archiveBytes : {false, true}) {
        SCOPED_TRACE(archiveBytes ? "the archive's bytes" : "its connection's bytes");
        fs::remove(Path("server.log"));
        remotetest::clsRemote writer;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
        ASSERT_TRUE(writer.Link(running->BoundPort()));
        ASSERT_TRUE(running->SaveArchive());
        if (archiveBytes)
            running->MaxArchiveBytes = static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) + 5;
        else
            running->UserBounds.AddedBytes = 5;
        EXPECT_EQ(Executed(writer, "update Persone set Nome = 'B' where idPersona = 2"), "1");
        EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Verdissimo' where idPersona = 3"), "1")
            << "five bytes more, the bound";
        EXPECT_EQ(Logged(folder, "over limit\t"), 0);
        const std::string bound = std::string("over limit\t") +
                                  (archiveBytes ? "MaxArchiveBytes" : "MaxUserAddedBytes") + "\t";
        EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Rossis' where idPersona = 1"), "error 5")
            << "a byte past the bound";
        EXPECT_EQ(Logged(folder, bound), 1) << LogText();
        // Stopped at its second row, the first grown past the bound.
        EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Rossi Bianchi Verdi Gialli Neri' where idPersona < 3"),
                  "error 5")
            << "past the bound on its first row";
        EXPECT_EQ(Logged(folder, bound), 2) << LogText();
        EXPECT_EQ(Logged(folder, "over limit\t"), 2);
        EXPECT_EQ(NamesAfterAStop(), "Rossi,B,Verdissimo");
        writer.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

// An update of rows whose values reach the connection's bytes exactly on the first of them, the rest unchanged in size,
// goes in; a byte more is refused.
TEST_F(RemoteJournalServer, AnUpdateOfRowsReachingTheBytesExactlyGoesIn)
{
    remotetest::clsRemote writer;
    auto running = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*running));
    ASSERT_TRUE(writer.Link(running->BoundPort()));
    ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Verdissimi',61)"), "1");
    running->Lock();
    const ferrolo::clsRowSet* persons = serverArchive->Engine().FindRowSet(clsString("Persone"));
    const std::int64_t row = ferrolo::RowCost(*persons->GetRow(persons->GetRowCount() - 1));
    running->UnLock();
    // "Verdi" grows by the five bytes of "ssimo", the bound; the row after it keeps its length.
    running->UserBounds.AddedBytes = row + 5;
    EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Verdissimo' where Eta > 50"), "1");
    EXPECT_EQ(Executed(writer, "update Persone set Nome = 'Rossis' where idPersona = 1"), "error 5")
        << "a byte past the bound";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdissimo,Verdissimo");
    writer.Client.SetVornTcpClient(nullptr);
    running->SetConnected(false);
}

// A fill whose save fails counts none of its cells for its connection, held back or saved under the lock: a fill up
// to the cells' bound goes in after it, and one cell past the bound is refused.
TEST_F(RemoteJournalServer, AFillTheDiskRefusedCountsNoCell)
{
    for (const bool ownKind : {false, true}) {
        SCOPED_TRACE(ownKind ? "saved under the lock" : "held back");
        remotetest::clsRemote writer;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running, ownKind));
        running->UserBounds.Cells = 6;
        ASSERT_TRUE(writer.Link(running->BoundPort()));
        remotetest::syncs = remotetest::clsSyncs::AllFail;
        EXPECT_EQ(Filled(writer, 1, 2, 3), "error 3");
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(Filled(writer, 1, 2, 3), "6") << "the refused fill's cells still counted";
        EXPECT_EQ(Filled(writer, 2, 1, 1), "error 5") << "a cell past the bound";
        writer.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

// A save whose folder the disk does not flush after the file's new name is refused, each write saved or not: the
// writes stay owed, a journal keeps them, and the next save once the disk takes it writes them.
TEST_F(RemoteJournalServer, ASaveWhoseFolderIsNotFlushedIsRefused)
{
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "each write saved" : "writes left to a save");
        remotetest::clsRemote writer;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& server) {
            if (!beside)
                server.SaveEachWrite = false;
        }));
        ASSERT_TRUE(writer.Link(running->BoundPort()));
        ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
        remotetest::syncs = remotetest::clsSyncs::FoldersFail;
        EXPECT_FALSE(writer.Client.Save(false));
        remotetest::syncs = remotetest::clsSyncs::Taken;
        if (beside) {
            EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri") << "the journal keeps the write";
        }
        EXPECT_TRUE(writer.Client.Save(false));
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri");
        writer.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

// An update or a delete, each write saved, as a statement or through a query, is written beside the requests: another
// connection reads while its file is written, and sees the archive as before it; answered done, the change is in
// memory and on disk. An insert or a save sent meanwhile waits for it and comes after it. One whose save fails, or one
// another write came beside, is answered 3 and leaves the archive as before it for every reader and for the next save.
TEST_F(RemoteJournalServer, AnUpdateOrADeleteIsWrittenBesideTheRequests)
{
    constexpr const char* kUpdate = "update Persone set Nome = 'Gialli' where idPersona = 2";
    constexpr const char* kDelete = "delete from Persone where idPersona = 3";
    // Through a query of the row of idPersona 2: its name written, or the row deleted.
    constexpr const char* kFieldWritten = "Nome = 'Gialli' through a query";
    constexpr const char* kRowDeleted = "the row deleted through a query";
    const struct {
        const char* name;
        const char* statement;
        // Beside the file being written, another connection's request: its read ('r'), or an insert ('i'), a delete
        // ('d'), a save ('s') or a field written through a query ('f'), which wait, or a table copied ('c'), which
        // saves the archive whole and has the change refused.
        char beside;
        remotetest::clsSyncs disk;
        const char* answer;
        const char* names;
    } cases[] = {
        {"an update", kUpdate, 'r', remotetest::clsSyncs::Taken, "1", "Rossi,Gialli,Verdi"},
        {"a delete", kDelete, 'r', remotetest::clsSyncs::Taken, "1", "Rossi,Bianchi"},
        {"an update, an insert beside", kUpdate, 'i', remotetest::clsSyncs::Taken, "1", "Rossi,Gialli,Verdi,Neri"},
        {"a delete, an insert beside", kDelete, 'i', remotetest::clsSyncs::Taken, "1", "Rossi,Bianchi,Neri"},
        {"an update, a delete beside", kUpdate, 'd', remotetest::clsSyncs::Taken, "1", "Rossi,Gialli"},
        {"an update, a save beside", kUpdate, 's', remotetest::clsSyncs::Taken, "1", "Rossi,Gialli,Verdi"},
        {"an update, a field written beside", kUpdate, 'f', remotetest::clsSyncs::Taken, "1", "Rosa,Gialli,Verdi"},
        {"an update, a table copied beside", kUpdate, 'c', remotetest::clsSyncs::Taken, "error 3", "Rossi,Bianchi,Verdi"},
        {"a delete, a table copied beside", kDelete, 'c', remotetest::clsSyncs::Taken, "error 3", "Rossi,Bianchi,Verdi"},
        {"an update whose save fails", kUpdate, 'r', remotetest::clsSyncs::AllFail, "error 3", "Rossi,Bianchi,Verdi"},
        {"a delete whose save fails", kDelete, 'r', remotetest::clsSyncs::AllFail, "error 3", "Rossi,Bianchi,Verdi"},
        {"a field written through a query", kFieldWritten, 'r', remotetest::clsSyncs::Taken, "1", "Rossi,Gialli,Verdi"},
        {"a row deleted through a query", kRowDeleted, 'r', remotetest::clsSyncs::Taken, "1", "Rossi,Verdi"},
        {"a field written through a query whose save fails", kFieldWritten, 'r', remotetest::clsSyncs::AllFail,
         "error 3", "Rossi,Bianchi,Verdi"},
    };
    const auto written = [&](remotetest::clsRemote& writing, const char* statement) {
        if (statement != kFieldWritten && statement != kRowDeleted)
            return Executed(writing, statement);
        try {
            const int query =
                writing.Client.SqlQuery(clsString("select * from Persone where idPersona = 2"), clsString());
            if (statement == kRowDeleted)
                return std::string(writing.Client.SqlDeleteRow(query, 0) ? "1" : "not deleted");
            writing.Client.SqlSetTextFieldByName(query, clsString("Nome"), clsString("Gialli"), 0);
            return std::string("1");
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote writing;
        remotetest::clsRemote other;
        std::string seen;
        std::future<std::string> waiting;
        fs::remove(Path("server.log"));
        auto server = std::make_unique<clsWriteBeside>(folder, [&] {
            if (each.beside == 'c')
                return other.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true);
            if (each.beside == 'i' || each.beside == 'd' || each.beside == 's' || each.beside == 'f') {
                waiting = std::async(std::launch::async, [&] {
                    if (each.beside == 'i')
                        return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)");
                    if (each.beside == 'd')
                        return Executed(other, kDelete);
                    if (each.beside == 's')
                        return std::string(other.Client.Save(false) ? "1" : "not saved");
                    try {
                        const int query = other.Client.SqlQuery(
                            clsString("select * from Persone where idPersona = 1"), clsString());
                        other.Client.SqlSetTextFieldByName(query, clsString("Nome"), clsString("Rosa"), 0);
                        return std::string("1");
                    } catch (const std::exception& error) {
                        return std::string("error ") + error.what();
                    }
                });
                return AWriteWaits();
            }
            seen = NamesRead(other);
            return true;
        });
        ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
        ASSERT_TRUE(writing.Link(server->BoundPort()));
        ASSERT_TRUE(other.Link(server->BoundPort()));
        remotetest::syncs = each.disk;
        const std::string answer = written(writing, each.statement);
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(answer, each.answer);
        if (waiting.valid()) {
            EXPECT_EQ(waiting.get(), "1");
        }
        if (each.disk == remotetest::clsSyncs::Taken) {
            EXPECT_TRUE(server->Answered()) << "the other connection waited for the file";
            EXPECT_EQ(seen, each.beside == 'r' ? "Rossi,Bianchi,Verdi" : "")
                << "a reader saw the change before its file";
        }
        EXPECT_EQ(Logged(folder, "write refused\tanother write came while its save was written"),
                  each.beside == 'c' ? 1 : 0);
        if (each.beside == 'c') {
            EXPECT_EQ(AfterAStop("Copia", "Nome"), "") << "the table copied beside, its fields without rows, stays";
        }
        ExpectKeptAndStop(writing, other, *server, each.names, NamesRead, [&] { return NamesAfterAStop(); });
    }
}

// An update or a delete held back whose file the disk puts in place without flushing its folder is answered 3, told in
// the log, and leaves the archive as before it for every reader, for a write after it and for a stop.
TEST_F(RemoteJournalServer, AChangeWhoseFileIsNotPlacedIsUndoneAndWrittenOverAtTheStop)
{
    for (const char* statement :
         {"update Persone set Nome = 'Gialli' where idPersona = 2", "delete from Persone where idPersona = 3"}) {
        SCOPED_TRACE(statement);
        fs::remove(Path("server.log"));
        remotetest::clsRemote writing;
        remotetest::clsRemote other;
        auto running = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
        ASSERT_TRUE(writing.Link(running->BoundPort()));
        ASSERT_TRUE(other.Link(running->BoundPort()));
        remotetest::syncs = remotetest::clsSyncs::FoldersFail;
        EXPECT_EQ(Executed(writing, statement), "error 3");
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_NE(LogText().find("disk\tthe archive's save could not be put in place\twrites are refused until the "
                                 "disk takes them again"),
                  std::string::npos);
        EXPECT_EQ(NamesRead(other), "Rossi,Bianchi,Verdi");
        EXPECT_EQ(NamesRead(writing), "Rossi,Bianchi,Verdi");
        EXPECT_EQ(Executed(writing, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri");
        writing.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri");
    }
}

// A change held back whose save is not written is told once in the log; the next one the disk takes tells it
// written again.
TEST_F(RemoteJournalServer, AChangeNotWrittenAndTheNextWrittenAreToldInTheLog)
{
    remotetest::clsRemote writing;
    auto running = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
    ASSERT_TRUE(writing.Link(running->BoundPort()));
    remotetest::syncs = remotetest::clsSyncs::AllFail;
    EXPECT_EQ(Executed(writing, "update Persone set Nome = 'Gialli' where idPersona = 2"), "error 3");
    remotetest::syncs = remotetest::clsSyncs::Taken;
    const std::string failed = "disk\tthe archive's save could not be written\twrites are refused until the disk "
                               "takes them again";
    const std::string again = "disk\twritten again: writes are journaled and saved as before";
    EXPECT_NE(LogText().find(failed), std::string::npos);
    EXPECT_EQ(LogText().find(again), std::string::npos);
    EXPECT_EQ(Executed(writing, "update Persone set Nome = 'Gialli' where idPersona = 2"), "1");
    const std::string log = LogText();
    EXPECT_GT(log.find(again), log.find(failed));
    EXPECT_NE(log.find(again), std::string::npos);
    EXPECT_EQ(NamesRead(writing), "Rossi,Gialli,Verdi");
    writing.Client.SetVornTcpClient(nullptr);
    running->SetConnected(false);
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Gialli,Verdi");
}

// A sheet's fill, each write saved, is written beside the requests: a reader while its file is written finds none of
// its cells, and every cell, in order, once it is answered, in memory and in what a stop leaves. A fill up to the
// cells' bound goes in, one cell past it is refused and leaves nothing; a fill whose save fails is answered 3, leaves
// no cell and counts none, so that a fill up to the bound goes in after it.
TEST_F(RemoteJournalServer, AFillIsWrittenBesideTheRequests)
{
    const struct {
        const char* name;
        remotetest::clsSyncs disk;
        const char* answer;
        // The next fill of the same connection, disk taking it: its sheet, rows, columns and answer.
        int sheet;
        int rows;
        int columns;
        const char* then;
        const char* rowsLeft;
        const char* columnsLeft;
        // Beside its file, another connection copies a table (the archive saved whole), instead of counting cells.
        bool copied;
    } cases[] = {
        {"a fill up to the bound, then one cell past it", remotetest::clsSyncs::Taken, "6", 2, 1, 1, "error 5",
         "1,1,1,2,2,2", "1,2,3,1,2,3", false},
        {"a fill whose save fails, then one up to the bound", remotetest::clsSyncs::AllFail, "error 3", 1, 2, 3, "6",
         "1,1,1,2,2,2", "1,2,3,1,2,3", false},
        {"a fill refused by a table copied beside, then one up to the bound", remotetest::clsSyncs::Taken, "error 3",
         1, 2, 3, "6", "1,1,1,2,2,2", "1,2,3,1,2,3", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote writing;
        remotetest::clsRemote other;
        const clsString count("select * from ZSYST_CELLS");
        std::string seen;
        auto server = std::make_unique<clsWriteBeside>(folder, [&] {
            if (each.copied)
                return other.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true);
            seen = std::to_string(other.Client.SqlExecuteCount(count));
            return true;
        });
        ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) { set.UserBounds.Cells = 6; }));
        ASSERT_TRUE(writing.Link(server->BoundPort()));
        ASSERT_TRUE(other.Link(server->BoundPort()));
        remotetest::syncs = each.disk;
        const std::string answer = Filled(writing, 1, 2, 3);
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(answer, each.answer);
        EXPECT_TRUE(server->Answered()) << "the other connection waited for the file";
        EXPECT_EQ(seen, each.copied ? "" : "0") << "a reader saw cells before their file";
        EXPECT_EQ(other.Client.SqlExecuteCount(count), answer == "6" ? 6 : 0);
        EXPECT_EQ(AfterAStop("ZSYST_CELLS", "Row"), answer == "6" ? "1,1,1,2,2,2" : "");
        EXPECT_EQ(Filled(writing, each.sheet, each.rows, each.columns), each.then);
        EXPECT_EQ(other.Client.SqlExecuteCount(count), 6);
        EXPECT_TRUE(writing.Client.Save(false));
        EXPECT_EQ(AfterAStop("ZSYST_CELLS", "Row"), each.rowsLeft);
        EXPECT_EQ(AfterAStop("ZSYST_CELLS", "Column"), each.columnsLeft);
        writing.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        server->SetConnected(false);
    }
}

// A fill of one account's, each write saved, whose save fails leaves its sheet to no account: another account fills it.
TEST_F(RemoteJournalServer, AFillRefusedOnTheDiskLeavesItsSheetToNoAccount)
{
    server = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) {
        // One round of the hash: the logins cost nothing.
        set.SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1));
        set.SetUserHash("bruno", ferrolo::UserPasswordHash("bruno", "estate", 1));
    }));
    const auto linked = [&](remotetest::clsRemote& remote, const char* name, const char* password) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + server->BoundPort(), clsString(name),
                                           clsString(password));
    };
    remotetest::clsRemote anna;
    remotetest::clsRemote bruno;
    ASSERT_TRUE(linked(anna, "anna", "primavera"));
    ASSERT_TRUE(linked(bruno, "bruno", "estate"));
    remotetest::syncs = remotetest::clsSyncs::AllFail;
    EXPECT_EQ(Filled(anna, 1, 2, 3), "error 3");
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_EQ(Filled(bruno, 1, 2, 3), "6");
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet = 1")), 6);
    EXPECT_EQ(AfterAStop("ZSYST_CELLS", "Column"), "1,2,3,1,2,3");
    anna.Client.SetVornTcpClient(nullptr);
    bruno.Client.SetVornTcpClient(nullptr);
    server->SetConnected(false);
}

// A sheet's cells, "row.column=value" in order of row and column, then "|" and its columns' widths, as a connection reads
// them.
std::string SheetRead(remotetest::clsRemote& remote)
{
    try {
        const int query =
            remote.Client.SqlQuery(clsString("select * from ZSYST_CELLS where idSheet = 1 order by Row,Column"),
                                   clsString());
        std::string cells;
        for (int row = 0; row < remote.Client.SqlGetRowCount(query); ++row) {
            const auto field = [&](const char* name) {
                return remotetest::T(remote.Client.SqlGetTextFieldByNameRow(query, row, clsString(name), 0));
            };
            cells += (row > 0 ? "," : "") + field("Row") + "." + field("Column") + "=" + field("Value");
        }
        remote.Client.SqlClose(query);
        std::vector<int> widths;
        remote.Client.GetSheetColRowDims(1, widths, true, 0);
        cells += "|";
        for (const int width : widths)
            cells += std::to_string(width) + " ";
        return cells;
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

// Inserting a sheet's rows or columns, removing them, merging a CSV into it, setting its columns' widths or hiding one,
// each write saved, is written beside the requests as a fill is: another connection reads while its file is written
// and finds the sheet as before it; answered done, the sheet is changed in memory and in what a stop leaves. One whose
// save fails is answered 3 and leaves the sheet as before it for every reader, for a stop and for the next save.
TEST_F(RemoteJournalServer, ASheetsChangeIsWrittenBesideTheRequests)
{
    constexpr const char* kBefore = "1.1=a,1.2=b,1.3=c,2.1=d,2.2=e,2.3=f|0 40 50 60 ";
    const struct {
        const char* name;
        std::function<bool(ferrolo::TFerroloClient&)> change;
        remotetest::clsSyncs disk;
        const char* answer;
        const char* sheet;
        // Another connection merges "x;y;z" at row 2, column 2 while the file is written: it waits for the file.
        bool mergedBeside = false;
    } cases[] = {
        {"a row inserted", [](auto& client) { return client.InsertSheetElements(1, 2, 1, 1, 0, 20, 0); },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=b,1.3=c,2.1=,2.2=,2.3=,3.1=d,3.2=e,3.3=f|0 40 50 60 "},
        {"a column inserted", [](auto& client) { return client.InsertSheetElements(1, 1, 0, 2, 1, 0, 70); },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=,1.3=b,1.4=c,2.1=d,2.2=,2.3=e,2.4=f|0 40 70 50 60 "},
        {"a row removed", [](auto& client) { return client.RemoveSheetElements(1, 1, 1, 1, 0); },
         remotetest::clsSyncs::Taken, "done", "1.1=d,1.2=e,1.3=f|0 40 50 60 "},
        {"a CSV merged over cells and past them",
         [](auto& client) {
             return client.MergeSheetFromCSV(1, 2, 2, vornbase::clsCStrings::InitLines(clsString("x;y;z")), ';', '"');
         },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=b,1.3=c,2.1=d,2.2=x,2.3=y,2.4=z|0 40 50 60 "},
        {"the columns' widths set",
         [](auto& client) {
             client.SetSheetColRowDims(1, {0, 41, 51, 61}, true);
             return true;
         },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=b,1.3=c,2.1=d,2.2=e,2.3=f|0 41 51 61 "},
        {"the columns' widths set to one",
         [](auto& client) {
             client.DefaultSheetColRowDim(1, true, 30);
             return true;
         },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=b,1.3=c,2.1=d,2.2=e,2.3=f|30 30 30 30 "},
        {"a column hidden", [](auto& client) { return client.HideShowSheetElements(1, 0, 0, 2, 1); },
         remotetest::clsSyncs::Taken, "done", "1.1=a,1.2=b,1.3=c,2.1=d,2.2=e,2.3=f|0 40 -50 60 "},
        {"a row inserted, its save failing",
         [](auto& client) { return client.InsertSheetElements(1, 2, 1, 1, 0, 20, 0); },
         remotetest::clsSyncs::AllFail, "error 3", kBefore},
        {"a CSV merged, its save failing",
         [](auto& client) {
             return client.MergeSheetFromCSV(1, 2, 2, vornbase::clsCStrings::InitLines(clsString("x;y;z")), ';', '"');
         },
         remotetest::clsSyncs::AllFail, "error 3", kBefore},
        {"a row inserted, a CSV merged beside it",
         [](auto& client) { return client.InsertSheetElements(1, 2, 1, 1, 0, 20, 0); }, remotetest::clsSyncs::Taken,
         "done", "1.1=a,1.2=b,1.3=c,2.1=,2.2=x,2.3=y,2.4=z,3.1=d,3.2=e,3.3=f|0 40 50 60 ", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote writing;
        remotetest::clsRemote other;
        std::string seen;
        std::future<bool> merged;
        // The sheet is made first, with files written beside too.
        std::atomic<bool> changing{false};
        fs::remove(Path("server.log"));
        auto server = std::make_unique<clsWriteBeside>(folder, [&] {
            if (!changing)
                return true;
            if (!each.mergedBeside) {
                seen = SheetRead(other);
                return true;
            }
            merged = std::async(std::launch::async, [&] {
                return other.Client.MergeSheetFromCSV(1, 2, 2, vornbase::clsCStrings::InitLines(clsString("x;y;z")),
                                                      ';', '"');
            });
            seen = kBefore;
            return AWriteWaits();
        });
        ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) { set.LogFile = Path("server.log"); }));
        ASSERT_TRUE(writing.Link(server->BoundPort()));
        ASSERT_TRUE(other.Link(server->BoundPort()));
        ASSERT_EQ(Executed(writing, "insert into ZSYST_SHEETS (idSheet,Name,Code) values (1,'Foglio','F')"), "1");
        ASSERT_EQ(Filled(writing, 1, 2, 3), "6");
        ASSERT_TRUE(writing.Client.MergeSheetFromCSV(1, 1, 1, vornbase::clsCStrings::InitLines(clsString("a;b;c\nd;e;f")),
                                                     ';', '"'));
        writing.Client.SetSheetColRowDims(1, {0, 40, 50, 60}, true);
        ASSERT_EQ(SheetRead(other), kBefore);
        changing = true;
        server->Rearm();
        remotetest::syncs = each.disk;
        std::string answer;
        try {
            answer = each.change(writing.Client) ? "done" : "not done";
        } catch (const std::exception& error) {
            answer = std::string("error ") + error.what();
        }
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_EQ(answer, each.answer);
        if (merged.valid()) {
            EXPECT_TRUE(merged.get());
        }
        EXPECT_TRUE(server->Answered()) << "the other connection waited for the file";
        EXPECT_EQ(seen, kBefore) << "a reader saw the change before its file";
        ExpectKeptAndStop(writing, other, *server, each.sheet, SheetRead, [&] { return SheetAfterAStop(); });
    }
}

// An account's cells are counted over its sheets as fills and inserted rows add them, each write saved or not: a
// request whose cells at most (a fill's places, an insert's rows by columns) reach the bound goes in, one that could
// pass it by one is refused, and another account's sheets count for it alone.
TEST_F(RemoteJournalServer, AnAccountsCellsAreCountedAsItsSheetsGrow)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "each write saved" : "writes kept in memory");
        server = std::make_unique<ferrolo::TFerroloServer>("server");
        ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) {
            set.SaveEachWrite = saved;
            set.UserBounds.Cells = 12;
            // One round of the hash: the logins cost nothing.
            set.SetUserHash("anna", ferrolo::UserPasswordHash("anna", "primavera", 1));
            set.SetUserHash("bruno", ferrolo::UserPasswordHash("bruno", "estate", 1));
        }));
        const auto linked = [&](remotetest::clsRemote& remote, const char* name, const char* password) {
            return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + server->BoundPort(),
                                               clsString(name), clsString(password));
        };
        remotetest::clsRemote anna;
        remotetest::clsRemote bruno;
        ASSERT_TRUE(linked(anna, "anna", "primavera"));
        ASSERT_TRUE(linked(bruno, "bruno", "estate"));
        EXPECT_EQ(Filled(bruno, 2, 3, 3), "9");
        EXPECT_EQ(Filled(anna, 1, 2, 3), "6");
        EXPECT_TRUE(anna.Client.InsertSheetElements(1, 2, 1, 1, 0, 20, 0)) << "a row of three cells";
        EXPECT_EQ(Filled(anna, 1, 1, 3), "0") << "9 cells and 3 places: the bound";
        EXPECT_EQ(Filled(anna, 1, 1, 4), "error 5") << "9 cells and 4 places: one past";
        EXPECT_EQ(Filled(bruno, 3, 1, 3), "3") << "another sheet of the other account, up to its bound";
        EXPECT_EQ(Filled(bruno, 3, 1, 1), "error 5") << "one past the other account's bound";
        EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet = 1")), 9);
        anna.Client.SetVornTcpClient(nullptr);
        bruno.Client.SetVornTcpClient(nullptr);
        server->SetConnected(false);
    }
}

// The archive copied and closed under the lock, as the host's swap does, while an update's file is written: the copy
// holds the archive as before the update, which is answered 3 and not in the archive's file either.
TEST_F(RemoteJournalServer, AnUpdateWrittenBesideIsRefusedOnceTheArchiveIsCopiedAndClosed)
{
    remotetest::clsRemote writing;
    ferrolo::TFerroloServer* running = nullptr;
    auto server = std::make_unique<clsWriteBeside>(folder, [&] {
        running->Lock();
        const bool copied = serverArchive->CopyToQfa(Path("scambio.qfa"), false) >= 0;
        serverArchive->SetConnected(false);
        running->UnLock();
        return copied;
    });
    running = server.get();
    ASSERT_TRUE(Started(*server));
    ASSERT_TRUE(writing.Link(server->BoundPort()));
    EXPECT_EQ(Executed(writing, "update Persone set Nome = 'Gialli' where idPersona = 2"), "error 3");
    EXPECT_TRUE(server->Answered());
    for (const char* file : {"scambio.qfa", "server.qfa"}) {
        SCOPED_TRACE(file);
        ferrolo::TFerroloArchive copy("copy");
        copy.SetArchive(Path(file));
        copy.SetConnected(true);
        const ferrolo::clsRowSet* persons = copy.Engine().FindRowSet(clsString("Persone"));
        ASSERT_NE(persons, nullptr);
        EXPECT_EQ(sqltest::Column(*persons, "Nome"), "Rossi,Bianchi,Verdi");
    }
    writing.Client.SetVornTcpClient(nullptr);
    server->SetConnected(false);
}

// The save AutoSave asks for is written beside the requests: the file holds the changes made before it, and one
// made while it is written stays marked for the next.
TEST_F(RemoteJournalServer, AnAutoSaveIsWrittenBesideTheRequests)
{
    remotetest::clsRemote saver;
    remotetest::clsRemote other;
    auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
        return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (5,'Gialli',2)") == "1";
    });
    ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.SaveEachWrite = false; }));
    ASSERT_TRUE(saver.Link(writer->BoundPort()));
    ASSERT_TRUE(other.Link(writer->BoundPort()));
    const auto inFile = [&] {
        ferrolo::TFerroloArchive saved("saved");
        saved.SetArchive(Path("server.qfa"));
        saved.SetConnected(true);
        const ferrolo::clsRowSet* persons = saved.Engine().FindRowSet(clsString("Persone"));
        return persons != nullptr ? sqltest::Column(*persons, "Nome") : std::string("no archive");
    };
    EXPECT_EQ(Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    EXPECT_FALSE(saver.Client.TestForSave()) << "saved without AutoSave";
    writer->Lock();
    serverArchive->AutoSave = true;
    writer->UnLock();
    EXPECT_TRUE(saver.Client.TestForSave());
    EXPECT_TRUE(writer->Answered()) << "the save was written under the lock";
    EXPECT_EQ(inFile(), "Rossi,Bianchi,Verdi,Neri");
    EXPECT_TRUE(saver.Client.TestForSave());
    EXPECT_EQ(inFile(), "Rossi,Bianchi,Verdi,Neri,Gialli");
    saver.Client.SetVornTcpClient(nullptr);
    other.Client.SetVornTcpClient(nullptr);
    writer->SetConnected(false);
}

// A save of the changes only runs as it came, under the lock; a whole one is written beside the requests, another
// connection's insert answered meanwhile.
TEST_F(RemoteJournalServer, ASaveOfTheChangesOnlyRunsUnderTheLock)
{
    const std::pair<bool, bool> cases[] = {{true, false}, {false, true}};
    for (const auto& [changes, beside] : cases) {
        SCOPED_TRACE(changes ? "the changes only" : "the whole archive");
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
            return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)") == "1";
        });
        ASSERT_TRUE(Started(*writer));
        ASSERT_TRUE(saver.Link(writer->BoundPort()));
        ASSERT_TRUE(other.Link(writer->BoundPort()));
        EXPECT_TRUE(saver.Client.Save(changes));
        EXPECT_EQ(writer->Answered(), beside) << "another connection answered while the file was written";
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        writer->SetConnected(false);
    }
}

// An insert that takes the journal past its bytes folds it into the file beside the requests: another connection's
// insert is answered while the file is written, and a stop keeps both once.
TEST_F(RemoteJournalServer, AJournalPastItsBytesIsFoldedBesideTheRequests)
{
    remotetest::clsRemote first;
    remotetest::clsRemote other;
    auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
        return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (5,'Gialli',2)") == "1";
    });
    ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.JournalBytes = 1; }));
    ASSERT_TRUE(first.Link(writer->BoundPort()));
    ASSERT_TRUE(other.Link(writer->BoundPort()));
    EXPECT_EQ(Executed(first, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    EXPECT_TRUE(writer->Answered()) << "the journal was folded under the lock";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Gialli");
    // The file holds the first insert; the journal, the one written beside.
    ferrolo::TFerroloArchive saved("saved");
    saved.SetArchive(Path("server.qfa"));
    saved.SetConnected(true);
    const ferrolo::clsRowSet* persons = saved.Engine().FindRowSet(clsString("Persone"));
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(sqltest::Column(*persons, "Nome"), "Rossi,Bianchi,Verdi,Neri");
    first.Client.SetVornTcpClient(nullptr);
    other.Client.SetVornTcpClient(nullptr);
    writer->SetConnected(false);
}

// A write refused whole, over a bound or by its failed sync, leaves the archive as clean as it was: the next save
// is written beside another connection's insert, and a stop keeps the acknowledged writes only.
TEST_F(RemoteJournalServer, ARefusedWriteLeavesTheNextSaveBesideTheRequests)
{
    const struct {
        const char* name;
        remotetest::clsSyncs disk;
    } cases[] = {
        {"refused over the rows it may add", remotetest::clsSyncs::Taken},
        {"refused by its failed sync", remotetest::clsSyncs::WritersFail},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        remotetest::clsRemote saver;
        remotetest::clsRemote other;
        remotetest::clsRemote greedy;
        auto writer = std::make_unique<clsWriteBeside>(folder, [&] {
            return Executed(other, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)") == "1";
        });
        ASSERT_TRUE(Started(*writer, [&](ferrolo::TFerroloServer& set) { set.UserBounds.AddedRows = 1; }));
        ASSERT_TRUE(saver.Link(writer->BoundPort()));
        ASSERT_TRUE(other.Link(writer->BoundPort()));
        ASSERT_TRUE(greedy.Link(writer->BoundPort()));
        EXPECT_EQ(Executed(greedy, "insert into Persone (idPersona,Nome,Eta) values (5,'Uno',1)"), "1");
        remotetest::syncs = each.disk;
        const std::string refused = Executed(greedy, "insert into Persone (idPersona,Nome,Eta) values (6,'Due',2)");
        remotetest::syncs = remotetest::clsSyncs::Taken;
        EXPECT_NE(refused, "1");
        EXPECT_TRUE(saver.Client.Save(false));
        EXPECT_TRUE(writer->Answered()) << "the save was written under the lock";
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Uno,Neri");
        saver.Client.SetVornTcpClient(nullptr);
        other.Client.SetVornTcpClient(nullptr);
        greedy.Client.SetVornTcpClient(nullptr);
        writer->SetConnected(false);
    }
}

// The descriptors of this program open on a file removed whose name holds the text.
int OpenRemoved(const std::string& name)
{
    int open = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        open += fs::path(target).filename().string().find(name) != std::string::npos &&
                        target.ends_with(" (deleted)")
                    ? 1
                    : 0;
    }
    return open;
}

// A server that notes whether the export's file, removed, was still open as a lock was given back.
class clsFreedAfterLock : public clsWriteBeside {
public:
    using clsWriteBeside::clsWriteBeside;
    bool UnLock() override
    {
        if (OpenRemoved("uscita.qfa") > 0)
            heldAtUnLock = true;
        return clsWriteBeside::UnLock();
    }
    std::atomic<bool> heldAtUnLock{false};
};

// An export refused once its file is written, its account's bytes passed meanwhile: the file is gone for its
// peer at once, and the space it took is given back after the lock, not under it.
TEST_F(RemoteJournalServer, ARefusedExportsFileIsFreedAfterTheLock)
{
    remotetest::clsRemote exporter;
    clsFreedAfterLock* server = nullptr;
    auto owned = std::make_unique<clsFreedAfterLock>(folder, [&] {
        server->UserBounds.ExportBytes = 1;
        return true;
    });
    server = owned.get();
    ASSERT_TRUE(Started(*server, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
    ASSERT_TRUE(exporter.Link(server->BoundPort()));
    std::string answered;
    try {
        answered = exporter.Client.ExportArchive("uscita.qfa", "") ? "done" : "not done";
    } catch (const std::exception& error) {
        answered = std::string("error ") + error.what();
    }
    EXPECT_TRUE(server->Answered());
    EXPECT_NE(answered, "done");
    EXPECT_FALSE(fs::exists(Path("uscita.qfa")));
    EXPECT_TRUE(server->heldAtUnLock) << "the file's space was given back under the lock";
    EXPECT_EQ(OpenRemoved("uscita.qfa"), 0) << "the removed file stays open";
    exporter.Client.SetVornTcpClient(nullptr);
    server->SetConnected(false);
}

// A server that, armed, keeps the second lock of the next request's thread (its answer's, after a failed sync)
// waiting until let go, and says when it holds it.
class clsSettleHeld : public ferrolo::TFerroloServer {
public:
    clsSettleHeld() : TFerroloServer("server") {}
    ~clsSettleHeld() override { CloseSocketServer(); }
    void Arm() { armed_ = true; }
    void LetGo() { letGo_ = true; }
    bool Holding() const { return holding_; }
    bool Lock() override
    {
        if (armed_.exchange(false)) {
            held_ = std::this_thread::get_id();
            locks_ = 1;
        } else if (std::this_thread::get_id() == held_.load() && ++locks_ == 2) {
            holding_ = true;
            (void)remotetest::WaitUntil("the held answer let go", [&] { return letGo_.load(); });
        }
        return TFerroloServer::Lock();
    }

private:
    std::atomic<bool> armed_{false};
    std::atomic<bool> letGo_{false};
    std::atomic<bool> holding_{false};
    std::atomic<std::thread::id> held_{};
    std::atomic<int> locks_{0};
};

// A read that comes after an insert's sync failed, before the insert's own answer, undoes it first: it reads the rows
// without the refused one and is answered, the insert refused; the next insert is journaled and what a stop leaves
// holds the acknowledged rows.
TEST_F(RemoteJournalServer, AReadRightAfterAFailedSyncIsAnsweredWithoutTheRefusedWrite)
{
    remotetest::clsRemote writer;
    remotetest::clsRemote reader;
    auto running = std::make_unique<clsSettleHeld>();
    ASSERT_TRUE(Started(*running));
    ASSERT_TRUE(writer.Link(running->BoundPort()));
    ASSERT_TRUE(reader.Link(running->BoundPort()));
    ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    running->Arm();
    remotetest::syncs = remotetest::clsSyncs::WritersFail;
    std::future<std::string> refused = std::async(std::launch::async, [&] {
        return Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (5,'Mai',1)");
    });
    const bool holding = remotetest::WaitUntil("the refused insert's answer held", [&] { return running->Holding(); });
    remotetest::syncs = remotetest::clsSyncs::Taken;
    const std::string read = NamesRead(reader);
    running->LetGo();
    const bool answered = remotetest::WaitUntil("the refused insert's answer", [&] {
        return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    ASSERT_TRUE(holding);
    ASSERT_TRUE(answered);
    EXPECT_EQ(read, "Rossi,Bianchi,Verdi,Neri");
    EXPECT_EQ(refused.get(), "error 3");
    EXPECT_EQ(Executed(reader, "insert into Persone (idPersona,Nome,Eta) values (6,'Dopo',1)"), "1");
    EXPECT_EQ(clsJournal::Read(Path("server.qfa"), [](std::string_view) {}), 2);
    ExpectKeptAndStop(writer, reader, *running, "Rossi,Bianchi,Verdi,Neri,Dopo", NamesRead,
                      [&] { return NamesAfterAStop(); });
}

// An export of the tables it names holds those alone, copied a slice at a time: no other table of the archive.
TEST_F(RemoteJournalServer, AnExportOfTheTablesNamedHoldsThoseAlone)
{
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running, [&](ferrolo::TFerroloServer& set) {
        set.Folder = folder.string();
        AddHeavyTable(serverArchive->Engine());
    }));
    remotetest::clsRemote exporter;
    ASSERT_TRUE(exporter.Link(running.BoundPort()));
    const struct {
        const char* tables;
        const char* persons;
        const char* heavy;
    } cases[] = {
        {"Persone", "Rossi,Bianchi,Verdi", "none"},
        {"Pesante", "none", "1,2,3,4,5"},
        {" Pesante , Persone", "Rossi,Bianchi,Verdi", "1,2,3,4,5"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.tables);
        fs::remove(Path("uscita.qfa"));
        ASSERT_TRUE(exporter.Client.ExportArchive("uscita.qfa", each.tables));
        ferrolo::TFerroloArchive exported("exported");
        exported.BlobFolder = Path("blob");
        exported.SetArchive(Path("uscita.qfa"));
        exported.SetConnected(true);
        ASSERT_TRUE(exported.GetConnected());
        const auto column = [&](const char* table, const char* name) {
            const ferrolo::clsRowSet* rows = exported.Engine().FindRowSet(clsString(table));
            return rows != nullptr ? sqltest::Column(*rows, name) : std::string("none");
        };
        EXPECT_EQ(column("Persone", "Nome"), each.persons);
        EXPECT_EQ(column("Pesante", "idPeso"), each.heavy);
    }
    exporter.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
}

// What the archive's log is told, line by line.
class clsLogLines : public ferrolo::TcpLogTarget {
public:
    bool LogConnected() const override { return true; }
    void SendMessageA(const std::string& text) override
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back(text);
    }
    // The lines told since the last call.
    std::vector<std::string> Taken()
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A peer's save and an export written beside the requests are told in the archive's log once each, as the archive's
// own are.
TEST_F(RemoteJournalServer, ASaveAndAnExportWrittenBesideAreToldInTheArchivesLog)
{
    clsLogLines log;
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running, [&](ferrolo::TFerroloServer& set) { set.Folder = folder.string(); }));
    remotetest::clsRemote peer;
    ASSERT_TRUE(peer.Link(running.BoundPort()));
    running.Lock();
    serverArchive->TcpLog = &log;
    running.UnLock();
    EXPECT_TRUE(peer.Client.Save(false));
    EXPECT_EQ(log.Taken(), std::vector<std::string>{"save"});
    EXPECT_TRUE(peer.Client.ExportArchive("uscita.qfa", ""));
    EXPECT_EQ(log.Taken(), std::vector<std::string>{"export"});
    peer.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
    serverArchive->TcpLog = nullptr;
}

// An export written beside the requests over a file, its backups on saving, keeps the earlier file as its first
// numbered copy of the archive's release, copied a slice at a time or, a table renamed between two slices, again
// whole under the lock.
TEST_F(RemoteJournalServer, AnExportCopiedBesideKeepsTheEarlierFileAsItsNumberedCopy)
{
    const struct {
        const char* name;
        int at;
    } cases[] = {
        {"copied in slices", 0},
        {"copied again whole", 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto running = std::make_unique<clsChangeInTheCopy>();
        const fs::path where = folder / "uscite";
        fs::remove_all(where);
        fs::create_directories(where);
        ASSERT_TRUE(Started(*running, [&](ferrolo::TFerroloServer& set) { set.Folder = where.string(); }));
        running->Lock();
        serverArchive->BackupOnSaving = true;
        AddHeavyTable(serverArchive->Engine());
        running->UnLock();
        std::ofstream(where / "uscita.qfa", std::ios::binary) << "vecchio";
        remotetest::clsRemote exporter;
        ASSERT_TRUE(exporter.Link(running->BoundPort()));
        running->Arm(each.at, [&] {
            ASSERT_TRUE(serverArchive->Engine().RenameTable(clsString("Persone"), clsString("Gente")));
        });
        EXPECT_TRUE(exporter.Client.ExportArchive("uscita.qfa", ""));
        EXPECT_EQ(running->Changed(), each.at > 0);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(where))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        const std::string copy =
            "uscita.~" + std::to_string(serverArchive->Engine().GetIncrementalRelease()) + "_1";
        EXPECT_EQ(files, (std::vector<std::string>{"uscita.qfa", copy}));
        EXPECT_EQ(Bytes(where / copy), "vecchio");
        EXPECT_GT(fs::file_size(where / "uscita.qfa"), 100u);
        exporter.Client.SetVornTcpClient(nullptr);
        running->SetConnected(false);
    }
}

}  // namespace


// An export over a file or to a new one, accepted, refused by the failed sync of a write it saw or by its account's
// bytes once written: refused, the folder holds what it held, byte for byte and in its mode, and the account counts
// nothing for it; accepted, the new file in place, in the mode of the file it replaced. Renamed into place but its
// folder not flushed, the export is refused and its file stays there, counted. Either way the temporary file an
// earlier export left there is gone.
TEST_F(RemoteJournalServer, ARefusedExportLeavesTheFolderAsItWas)
{
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running));
    remotetest::clsRemote exporter;
    remotetest::clsRemote other;
    ASSERT_TRUE(exporter.Link(running.BoundPort()));
    ASSERT_TRUE(other.Link(running.BoundPort()));
    const int query = exporter.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    enum class clsDoor { Archive, Text };
    const auto exported = [&](clsDoor door, const std::string& name) {
        try {
            const clsString file(name.c_str());
            const bool done = door == clsDoor::Archive
                                  ? exporter.Client.ExportArchive(name, "")
                                  : exporter.Client.SqlSaveToTxt(query, file, false, 0, false, {}, true);
            return std::string(done ? "done" : "not done");
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    // The text an accepted export writes, and its bytes.
    running.Folder = (folder / "misura").string();
    ASSERT_EQ(exported(clsDoor::Text, "righe.txt"), "done");
    const std::string text = Bytes(folder / "misura" / "righe.txt");
    fs::remove(folder / "misura" / "righe.txt");
    ASSERT_FALSE(text.empty());
    enum class clsEnd { Accepted, SyncFailed, OverBytes, FolderNotFlushed };
    const struct {
        clsDoor Door;
        bool Present;
        clsEnd End;
    } cases[] = {
        {clsDoor::Text, false, clsEnd::Accepted},   {clsDoor::Text, true, clsEnd::Accepted},
        {clsDoor::Text, false, clsEnd::SyncFailed}, {clsDoor::Text, true, clsEnd::SyncFailed},
        {clsDoor::Text, false, clsEnd::OverBytes},  {clsDoor::Text, true, clsEnd::OverBytes},
        {clsDoor::Archive, false, clsEnd::Accepted},   {clsDoor::Archive, true, clsEnd::Accepted},
        {clsDoor::Archive, false, clsEnd::SyncFailed}, {clsDoor::Archive, true, clsEnd::SyncFailed},
        {clsDoor::Text, true, clsEnd::FolderNotFlushed}, {clsDoor::Archive, false, clsEnd::FolderNotFlushed},
    };
    int key = 10;
    for (const auto& each : cases) {
        const std::string name = each.Door == clsDoor::Archive ? "uscita.qfa" : "righe.txt";
        const fs::path where = folder / ("caso" + std::to_string(key));
        const fs::path target = where / name;
        SCOPED_TRACE(target.string() + (each.Present ? ", over a file" : ", a new file"));
        fs::create_directories(where);
        running.Folder = where.string();
        // What an interrupted export of the target left beside it goes with the next one.
        const fs::path leftover = where / ("." + name + ".Lf00Lf");
        std::ofstream(leftover, std::ios::binary) << "parziale";
        if (each.Present) {
            std::ofstream(target, std::ios::binary) << "vecchio\r\n";
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        running.UserBounds.ExportBytes = each.End == clsEnd::OverBytes ? static_cast<std::int64_t>(text.size()) - 1
                                                                       : std::int64_t{1} << 30;
        std::string answer;
        std::string inserted;
        if (each.End == clsEnd::SyncFailed) {
            // A write's sync held; the export sees the write, then the sync fails.
            remotetest::heldSyncs = 0;
            remotetest::syncs = remotetest::clsSyncs::WritersHeld;
            std::future<std::string> insert = std::async(std::launch::async, [&] {
                return Executed(other, ("insert into Persone (idPersona,Nome,Eta) values (" + std::to_string(key) +
                                        ",'Mai',1)").c_str());
            });
            const bool held =
                remotetest::WaitUntil("the insert's sync", [] { return remotetest::heldSyncs.load() > 0; });
            std::future<std::string> exporting =
                std::async(std::launch::async, [&] { return exported(each.Door, name); });
            const bool beside = held && remotetest::WaitUntil("the export written beside its target", [&] {
                return WrittenBesideItsTarget(where, name, leftover.filename().string());
            });
            remotetest::syncs = remotetest::clsSyncs::Taken;
            inserted = insert.get();
            answer = exporting.get();
            EXPECT_TRUE(beside);
            EXPECT_NE(inserted, "1");
        } else if (each.End == clsEnd::FolderNotFlushed) {
            remotetest::syncs = remotetest::clsSyncs::FoldersFail;
            answer = exported(each.Door, name);
            remotetest::syncs = remotetest::clsSyncs::Taken;
        } else {
            answer = exported(each.Door, name);
        }
        const bool accepted = each.End == clsEnd::Accepted;
        const bool placed = accepted || each.End == clsEnd::FolderNotFlushed;
        EXPECT_EQ(answer == "done", accepted) << answer;
        // What the folder holds: the target alone, or nothing.
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(where))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, (placed || each.Present ? std::vector<std::string>{name} : std::vector<std::string>{}));
        if (fs::exists(target)) {
            const std::string now = Bytes(target);
            if (!placed)
                EXPECT_EQ(now, "vecchio\r\n") << "the file it was over";
            else if (each.Door == clsDoor::Text)
                EXPECT_EQ(now, text);
            else
                EXPECT_TRUE(now.starts_with(Bytes(Path("server.qfa")).substr(0, 4)) && now.size() > 100);
            const fs::perms mode = fs::status(target).permissions();
            EXPECT_EQ(mode, each.Present ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                         : fs::perms::owner_read | fs::perms::owner_write);
        }
        // Counted, the file leaves the account no room for another one.
        running.UserBounds.Exports = 1;
        running.UserBounds.ExportBytes = std::int64_t{1} << 30;
        EXPECT_EQ(exported(clsDoor::Text, "prova.txt"), placed ? "error 5" : "done")
            << "the account's files after it";
        running.UserBounds.Exports = 1000;
        fs::remove_all(where);
        ++key;
    }
    exporter.Client.SetVornTcpClient(nullptr);
    other.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
}

// An export through an archive of a kind of its own, over a file, its backups on saving: written beside its target
// and put in place, the earlier file kept as its one numbered copy, nothing else left beside them; refused, with the
// earlier file as it was and nothing beside it, where the disk does not sync the file written.
TEST_F(RemoteJournalServer, AnExportThroughTheArchivesOwnKindKeepsTheEarlierFileAsItsCopy)
{
    fs::remove(clsJournal::FileOf(Path("server.qfa")));
    auto own = std::make_unique<clsExportUnsynced>("server archive");
    clsExportUnsynced& exporting = *own;
    serverArchive = std::move(own);
    Load(*serverArchive, "server.qfa");
    serverArchive->BackupOnSaving = true;
    ferrolo::TFerroloServer running("server");
    running.Host = "127.0.0.1";
    running.SaveEachWrite = true;
    const fs::path where = folder / "uscite";
    fs::create_directories(where);
    running.Folder = where.string();
    running.SetFerroloArchive(serverArchive.get());
    running.SetConnected(true);
    ASSERT_TRUE(running.Connected());
    std::ofstream(where / "uscita.qfa", std::ios::binary) << "vecchio";
    remotetest::clsRemote exporter;
    ASSERT_TRUE(exporter.Link(running.BoundPort()));
    // A file written that the disk does not sync is no export: refused, the earlier file as it was and nothing left
    // beside it.
    const auto listed = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::string refused;
    exporting.armed = true;
    try {
        refused = exporter.Client.ExportArchive("uscita.qfa", "") ? "done" : "not done";
    } catch (const std::exception& error) {
        refused = std::string("error ") + error.what();
    }
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_EQ(refused, "error 3");
    EXPECT_EQ(listed(), std::vector<std::string>{"uscita.qfa"});
    EXPECT_EQ(Bytes(where / "uscita.qfa"), "vecchio");
    EXPECT_TRUE(exporter.Client.ExportArchive("uscita.qfa", ""));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(where))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u) << files.back();
    EXPECT_EQ(files[0], "uscita.qfa");
    EXPECT_NE(Bytes(where / "uscita.qfa"), "vecchio");
    EXPECT_GT(fs::file_size(where / "uscita.qfa"), 100u);
    EXPECT_EQ(files[1], "uscita.~" + std::to_string(serverArchive->Engine().GetIncrementalRelease()) + "_1")
        << "the first numbered copy of its release";
    EXPECT_EQ(Bytes(where / files[1]), "vecchio");
    EXPECT_TRUE(serverArchive->BackupOnSaving) << "the archive's own saves keep their copies";
    exporter.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
}

// A save that runs as it came holds the journal's records, right after the journal's start or after a replay: what a
// stop leaves is the file, its journal folded already, each row once. A host started over what a stop left replays
// the journal's one record, says so, and saves it into the file: the journal it goes on with holds none.
TEST_F(RemoteJournalServer, AStopsOneRecordIsReplayedSavedAndFoldedByASaveAsItCame)
{
    {
        ferrolo::TFerroloServer running("server");
        ASSERT_TRUE(Started(running, true));
        remotetest::clsRemote writer;
        ASSERT_TRUE(writer.Link(running.BoundPort()));
        EXPECT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
        fs::copy_file(Path("server.qfa"), Path("sosta.qfa"));
        fs::copy_file(clsJournal::FileOf(Path("server.qfa")), clsJournal::FileOf(Path("sosta.qfa")));
        EXPECT_TRUE(writer.Client.Save(false)) << "the archive's own kind saves as it came";
        EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri") << "a save right after the journal's start";
        writer.Client.SetVornTcpClient(nullptr);
        running.SetConnected(false);
    }
    serverArchive.reset();
    fs::rename(Path("sosta.qfa"), Path("server.qfa"));
    fs::rename(clsJournal::FileOf(Path("sosta.qfa")), clsJournal::FileOf(Path("server.qfa")));
    serverArchive = std::make_unique<clsArchiveOfItsOwn>("server archive");
    serverArchive->BlobFolder = Path("blob");
    serverArchive->SetArchive(Path("server.qfa"));
    serverArchive->SetConnected(true);
    ASSERT_TRUE(serverArchive->GetConnected());
    ferrolo::TFerroloServer again("again");
    again.Host = "127.0.0.1";
    again.SaveEachWrite = true;
    again.LogFile = Path("server.log");
    again.SetFerroloArchive(serverArchive.get());
    again.SetConnected(true);
    ASSERT_TRUE(again.Connected());
    EXPECT_EQ(Logged(folder, "journal\treplayed\t1"), 1);
    EXPECT_EQ(clsJournal::Read(Path("server.qfa"), [](std::string_view) {}), 0) << "the record is in the file";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri");
    remotetest::clsRemote writer;
    ASSERT_TRUE(writer.Link(again.BoundPort()));
    EXPECT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (5,'Gialli',30)"), "1");
    EXPECT_EQ(clsJournal::Read(Path("server.qfa"), [](std::string_view) {}), 1);
    EXPECT_TRUE(writer.Client.Save(false)) << "the archive's own kind saves as it came";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Gialli") << "the file holds the record, its journal folded";
    writer.Client.SetVornTcpClient(nullptr);
    again.SetConnected(false);
}

// A request that made a table, refused because its save failed, leaves nothing of it, in the trash neither; made again
// once the disk takes it, the table is there once, in memory and after a stop.
TEST_F(RemoteJournalServer, ATableARefusedRequestMadeLeavesNothingInTheTrash)
{
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running));
    serverArchive->Engine().SetUseSystemTrash(true);
    remotetest::clsRemote writer;
    ASSERT_TRUE(writer.Link(running.BoundPort()));
    const auto listed = [&](int folder) {
        vornbase::clsStrings names;
        running.Lock();
        serverArchive->Engine().ListTables(names, folder, false, true);
        running.UnLock();
        return remotetest::T(names.Join(clsString(",")));
    };
    const auto made = [&]() -> std::string {
        try {
            return std::to_string(writer.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true));
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    const std::string all = listed(-1);
    remotetest::syncs = remotetest::clsSyncs::AllFail;
    EXPECT_EQ(made(), "error 3");
    remotetest::syncs = remotetest::clsSyncs::Taken;
    EXPECT_EQ(listed(-1), all);
    EXPECT_EQ(listed(ferrolo::clsArchivio::TrashFolder), "");
    EXPECT_EQ(made(), "1");
    EXPECT_EQ(listed(-1), all + ",Copia");
    EXPECT_EQ(listed(ferrolo::clsArchivio::TrashFolder), "");
    EXPECT_EQ(AfterAStop("Copia", "Nome"), "");
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi");
    writer.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
}

// An insert is journaled where its replay writes the same row: into an archive's plain table, as a statement or
// counted. One into a table with formulas saves the archive whole; one into a connection's own copy is no row of the
// archive's. What a stop leaves holds each acknowledged row of the archive's once.
TEST_F(RemoteJournalServer, AnInsertIsJournaledWhereItsReplayWritesTheSameRow)
{
    ferrolo::TFerroloServer running("server");
    ASSERT_TRUE(Started(running));
    {
        auto computed = std::make_unique<ferrolo::clsRowSet>(&serverArchive->Engine(), ferrolo::clsRowSet::KindTable);
        computed->SetTableInfo(ferrolo::clsTableInfo(
            nullptr, clsString("Calcoli"), clsString("Nome,Stato"), clsString("T="), clsString(), clsString(),
            clsString(), false, nullptr, 0, -1, 0, false, clsString(), false, clsString(), clsString(), clsString(),
            clsString("Stato='calcolato'")));
        running.Lock();
        serverArchive->Engine().AddRowSet(clsString("Calcoli"), std::move(computed));
        running.UnLock();
    }
    ASSERT_TRUE(running.SaveArchive());
    remotetest::clsRemote writer;
    remotetest::clsRemote own;
    ASSERT_TRUE(writer.Link(running.BoundPort()));
    ASSERT_TRUE(own.Link(running.BoundPort()));
    ASSERT_TRUE(own.Client.CreateUserTables(clsString("Persone")));
    const auto records = [&] { return clsJournal::Read(Path("server.qfa"), [](std::string_view) {}); };
    const auto save = [&] { return ferrolo::filemark::Read(Path("server.qfa")).value().save; };
    const struct {
        const char* name;
        remotetest::clsRemote* by;
        bool counted;
        const char* statement;
        int records;
        bool saved;
    } cases[] = {
        {"a statement", &writer, false, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)", 1, false},
        {"a counted statement", &writer, true, "insert into Persone (idPersona,Nome,Eta) values (5,'Rosa',62)", 2,
         false},
        {"into a table with formulas", &writer, false, "insert into Calcoli (Nome) values ('Verdi')", 0, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto was = save();
        if (each.counted)
            each.by->Client.SqlExecuteCount(clsString(each.statement));
        else
            EXPECT_EQ(Executed(*each.by, each.statement), "1");
        EXPECT_EQ(records(), each.records);
        EXPECT_EQ(save() != was, each.saved) << "the archive saved whole";
    }
    EXPECT_EQ(Executed(own, "insert into Persone (idPersona,Nome,Eta) values (8,'Mio',20)"), "1");
    EXPECT_EQ(own.Client.SqlExecuteCount(clsString("select * from Persone")), 1) << "the copy's own row";
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Rosa");
    EXPECT_EQ(AfterAStop("Calcoli", "Nome"), "Verdi");
    // Each write saved, the archive is its file and its journal: AutoSave writes nothing.
    running.Lock();
    serverArchive->AutoSave = true;
    running.UnLock();
    const auto was = save();
    EXPECT_FALSE(writer.Client.TestForSave());
    EXPECT_TRUE(save() == was) << "an unchanged archive saved";
    own.Client.SetVornTcpClient(nullptr);
    writer.Client.SetVornTcpClient(nullptr);
    running.SetConnected(false);
}

// A write journaled whose fold cannot save the archive (the disk full under its file) and whose sync then fails is
// refused and undone for every reader; the save still owed keeps the archive marked changed, the disk is told
// failing, and the next write, the disk taking it again, saves the archive whole without the refused one.
TEST_F(RemoteJournalServer, AWriteWhoseFoldAndSyncFailLeavesTheArchiveOwedItsSave)
{
    remotetest::clsRemote writer;
    auto running = std::make_unique<ferrolo::TFerroloServer>("server");
    ASSERT_TRUE(Started(*running, true));
    running->LogFile = Path("server.log");
    running->JournalBytes = 0;
    // An archive's file larger than the zeros the journal keeps ahead: a limit under the file spares the journal.
    running->Lock();
    AddHeavyTable(serverArchive->Engine());
    running->UnLock();
    ASSERT_TRUE(running->SaveArchive());
    ASSERT_TRUE(writer.Link(running->BoundPort()));
    ASSERT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)"), "1");
    std::string refused;
    {
        const remotetest::clsFileLimit full(static_cast<rlim_t>(fs::file_size(Path("server.qfa")) - 1));
        remotetest::syncs = remotetest::clsSyncs::WritersFail;
        refused = Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (5,'Rosa',30)");
        remotetest::syncs = remotetest::clsSyncs::Taken;
    }
    EXPECT_EQ(refused, "error 3");
    EXPECT_EQ(Logged(folder, "journal\tnot folded: the archive could not be saved"), 1) << LogText();
    EXPECT_EQ(Logged(folder, "disk\tthe archive could not be saved: File too large\twrites are refused"), 1);
    EXPECT_EQ(Logged(folder, "journal\tundone\t1 writes a failed sync refused"), 1);
    running->Lock();
    const bool owed = serverArchive->GetModified();
    running->UnLock();
    EXPECT_TRUE(owed) << "the archive its save still owes marked saved";
    EXPECT_EQ(NamesRead(writer), "Rossi,Bianchi,Verdi,Neri");
    EXPECT_EQ(Executed(writer, "insert into Persone (idPersona,Nome,Eta) values (6,'Gialli',44)"), "1");
    EXPECT_EQ(Logged(folder, "disk\twritten again: writes are journaled and saved as before"), 1);
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Gialli");
    writer.Client.SetVornTcpClient(nullptr);
    running->SetConnected(false);
    EXPECT_EQ(NamesAfterAStop(), "Rossi,Bianchi,Verdi,Neri,Gialli");
}
