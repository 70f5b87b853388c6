#include "ArchiveFilesSupport.h"

#include "engine/VornFerrolo/archive/AtomicFile.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using namespace archivetest;

namespace {

const std::string Magic = Hex({0xBB, 0xC5, 0xA8, 0x8D, 0x01});
const std::string EndMarker = Hex({0x80, 0x88, 0xDD, 0x9B, 0x03});
const std::string SkipMarker = Hex({0xCB, 0xB4, 0xA1, 0xC3, 0x07});
const std::string RecordMarker = Hex({0x87, 0xAD, 0x8D, 0x92, 0x01});

// A small archive: the system tables and a table T of every kind of value, with two rows.
void Fill(clsArchivio& archive)
{
    clsRowSet* t = MakeTable(archive, "T", "Name,N,Amount,Day", "TLCD");
    for (int i = 0; i < 2; ++i) {
        const int row = t->NewDataRow(false);
        t->SetTextFieldByColumn(0, row, Str(i == 0 ? "Rossi" : "Verdi"), 0);
        t->SetIntFieldByColumn(1, row, 10 + i, 0);
        t->SetTextFieldByColumn(2, row, Str("12.50"), 0);
        t->SetTextFieldByColumn(3, row, Str("2026-03-01"), 0);
    }
}

std::vector<std::size_t> Positions(const std::string& bytes, const std::string& pattern)
{
    std::vector<std::size_t> at;
    for (std::size_t p = bytes.find(pattern); p != std::string::npos; p = bytes.find(pattern, p + 1)) {
        at.push_back(p);
    }
    return at;
}

// The file saved with key 0 and its version byte replaced: texts are plain below version 27 only without a key.
void SaveAsVersion(clsArchivio& archive, const clsString& file, int version)
{
    ASSERT_EQ(archive.Save(file, 1, 0, false, false, false, clsString()), 1);
    std::string bytes = ReadBytes(file);
    ASSERT_EQ(bytes.substr(0, 6), Magic + Hex({38}));
    bytes[5] = static_cast<char>(version);
    WriteBytes(file, bytes);
}

int Load(clsArchivio& archive, const clsString& file, int key = 0, bool recover = false, bool system = false)
{
    clsArchivio::clsLoadArchive options;
    options.key = key;
    options.recover = recover;
    options.createSystemTables = system;
    return archive.LoadArchive(file, options);
}

} // namespace

// A mark is read from a file's last bytes: a file that is a mark alone reads as it, one byte of it short as none.
TEST(ArchiveFile, AMarkIsReadFromTheFilesLastBytes)
{
    TempFolder folder;
    ferrolo::filemark::clsMark mark;
    mark.save = ferrolo::filemark::NewNumber();
    mark.folded = ferrolo::filemark::NewNumber();
    const std::string bytes = ferrolo::filemark::Bytes(mark);
    ASSERT_EQ(bytes.size(), ferrolo::filemark::kBytes);
    const struct {
        const char* name;
        std::string content;
        bool read;
    } cases[] = {{"alone", bytes, true}, {"after data", "dati" + bytes, true}, {"short", bytes.substr(1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.Name("m.qfa"), c.content);
        const auto read = ferrolo::filemark::Read(folder.Name("m.qfa").ToStdString());
        ASSERT_EQ(read.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(read->save, mark.save);
            EXPECT_EQ(read->folded, mark.folded);
        }
    }
    // A mark is its bytes exactly: one more is none.
    const std::string longer = bytes + "x";
    const auto* start = reinterpret_cast<const unsigned char*>(longer.data());
    EXPECT_TRUE(ferrolo::filemark::Parse(start, bytes.size()).has_value());
    EXPECT_FALSE(ferrolo::filemark::Parse(start, longer.size()).has_value());
    // A number is written as its bytes in hexadecimal, high digit first.
    ferrolo::filemark::clsNumber number{};
    number[0] = 0x1F;
    number[15] = 0xA0;
    EXPECT_EQ(ferrolo::filemark::Text(number), "1f0000000000000000000000000000a0");
}

// Each save ends the file with a mark of its own; only a whole save over the archive's own file writes the number
// it was given as folded; the loader reads past the mark and takes a mark cut short as damage.
TEST(ArchiveFile, EachSaveEndsTheFileWithItsMark)
{
    TempFolder folder;
    clsArchivio archive;
    Fill(archive);
    const ferrolo::filemark::clsNumber folded = ferrolo::filemark::NewNumber();
    archive.SetFoldedMark(folded);
    const auto markOf = [&](const char* name) { return ferrolo::filemark::Read(folder.Name(name).ToStdString()); };
    ASSERT_EQ(archive.Save(folder.Name("m.qfa"), 5, 0, false, false, false, clsString()), 1);
    EXPECT_NE(markOf("m.qfa")->folded, folded) << "a save under a new name";
    ASSERT_EQ(archive.SaveToCurrentFile(false, false), 1);
    const auto first = markOf("m.qfa");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->folded, folded);
    ASSERT_EQ(archive.SaveToCurrentFile(false, false), 1);
    const auto second = markOf("m.qfa");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second->save, first->save);
    EXPECT_EQ(second->folded, folded);
    EXPECT_EQ(archive.LastSave(), second->save);
    // Saved again under its own name, given again: a whole save too.
    ASSERT_EQ(archive.Save(folder.Name("m.qfa"), 5, 0, false, false, false, clsString()), 1);
    const auto third = markOf("m.qfa");
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->folded, folded);
    EXPECT_NE(third->save, second->save);
    EXPECT_EQ(archive.LastSave(), third->save);
    ASSERT_EQ(archive.CopyToQfa(folder.Name("copia.qfa"), false), 1);
    ASSERT_EQ(archive.WriteArchive(false, false, clsString("T1")), 1);
    EXPECT_EQ(archive.LastSave(), third->save) << "a copy or a part is no save of the archive's file";
    for (const char* name : {"copia.qfa", "m.qfa"}) {
        const auto other = markOf(name);
        ASSERT_TRUE(other.has_value()) << name;
        EXPECT_NE(other->folded, folded) << name << ": a copy or a part holds what it holds, not a journal";
    }
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("copia.qfa")), 1);
    EXPECT_FALSE(loaded.IsCorrupted());
    const std::string bytes = ReadBytes(folder.Name("copia.qfa"));
    WriteBytes(folder.Name("cut.qfa"), bytes.substr(0, bytes.size() - 1));
    Load(loaded, folder.Name("cut.qfa"));
    EXPECT_TRUE(loaded.IsCorrupted());
    std::string changed = bytes;
    changed[changed.size() - 10] = static_cast<char>(changed[changed.size() - 10] ^ 0x10);
    WriteBytes(folder.Name("changed.qfa"), changed);
    Load(loaded, folder.Name("changed.qfa"));
    EXPECT_TRUE(loaded.IsCorrupted()) << "a mark whose bytes do not check";
}

TEST(ArchiveFile, MarkersVersionAndKeyedValues)
{
    TempFolder folder;
    clsArchivio archive;
    Fill(archive);
    ASSERT_EQ(archive.Save(folder.Name("plain.qfa"), 5, 0, false, false, false, clsString()), 1);
    ASSERT_EQ(archive.Save(folder.Name("keyed.qfa"), 5, 12345, false, false, false, clsString()), 1);
    const std::string plain = ReadBytes(folder.Name("plain.qfa"));
    const std::string keyed = ReadBytes(folder.Name("keyed.qfa"));
    EXPECT_EQ(plain.substr(0, 6), Magic + Hex({0x26}));
    // The end marker, then the mark of the save.
    EXPECT_EQ(plain.substr(plain.size() - 5 - ferrolo::filemark::kBytes, 5), EndMarker);
    EXPECT_TRUE(ferrolo::filemark::Read(folder.Name("plain.qfa").ToStdString()).has_value());
    // Values scrambled, structure the same: markers at the same places, same length.
    ASSERT_EQ(plain.size(), keyed.size());
    EXPECT_NE(plain, keyed);
    EXPECT_EQ(Positions(plain, RecordMarker), Positions(keyed, RecordMarker));
    EXPECT_EQ(Positions(plain, RecordMarker).size(), 20U);
    EXPECT_NE(plain.find("Rossi"), std::string::npos);
    EXPECT_EQ(keyed.find("Rossi"), std::string::npos);
    // The keyed flag stands just before the first record.
    const std::size_t first = Positions(plain, RecordMarker).front();
    EXPECT_EQ(plain[first - 1], 0);
    EXPECT_EQ(keyed[first - 1], 1);

    clsArchivio back;
    ASSERT_EQ(Load(back, folder.Name("keyed.qfa"), 12345), 1);
    const clsRowSet* t = back.FindRowSet(Str("T"));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetRowCount(), 2);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 1, 0)), "Verdi");
    EXPECT_EQ(t->GetIntFieldByColumn(1, 1, 0), 11);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(2, 0, 0)), Std(archive.FindRowSet(Str("T"))->GetTextFieldByColumn(2, 0, 0)));
    EXPECT_EQ(Std(t->GetTextFieldByColumn(3, 1, 0)), Std(archive.FindRowSet(Str("T"))->GetTextFieldByColumn(3, 1, 0)));
    clsString built;
    EXPECT_EQ(back.GetUserRelease(built), 5);
    EXPECT_EQ(back.GetIncrementalRelease(), 1);
    EXPECT_EQ(back.GetArchiveId(), archive.GetArchiveId());
}

TEST(ArchiveFile, WidthsOutsideOneToSevenHundredAreWrittenAsEighty)
{
    TempFolder folder;
    clsArchivio archive;
    clsRowSet* w = MakeTable(archive, "W", "a,b,c", "LLL");
    w->TableInfo().DisplayWidths.Clear();
    for (int width : {0, 701, 700}) {
        w->TableInfo().DisplayWidths.Add(new int(width));
    }
    ASSERT_EQ(archive.Save(folder.Name("w.qfa"), 1, 0, false, false, false, clsString()), 1);
    // Types "LLL", folder 1, then the widths 80, 80, 700.
    EXPECT_EQ(CountOf(ReadBytes(folder.Name("w.qfa")), Hex({3, 'L', 'L', 'L', 1, 80, 80, 0xBC, 0x05})), 1);
}

TEST(ArchiveFile, FilterQueriesAndFolderMode)
{
    TempFolder folder;
    clsArchivio archive;
    for (int code : {2, 3, 5, 6}) {
        clsRowSet* t = MakeTable(archive, ("F" + std::to_string(code)).c_str(), "A", "T", code);
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str("x"), 0);
    }
    ASSERT_EQ(archive.Save(folder.Name("f.qfa"), 1, 0, false, false, false, Str("ZSYSOPTIONS,ZSYSFOLDERS")), 1);
    std::string bytes = ReadBytes(folder.Name("f.qfa"));
    EXPECT_EQ(CountOf(bytes, RecordMarker), 2);
    EXPECT_EQ(CountOf(bytes, SkipMarker), 21);

    // A named query takes a slot and writes nothing; the reader stops at the end marker.
    ASSERT_GE(archive.SqlQuery(Str("select * from F2"), false, Str("Q")), 0);
    ASSERT_EQ(archive.Save(folder.Name("q.qfa"), 1, 0, false, false, false, clsString()), 1);
    bytes = ReadBytes(folder.Name("q.qfa"));
    EXPECT_EQ(CountOf(bytes, RecordMarker) + CountOf(bytes, SkipMarker), 23);
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("q.qfa")), 1);
    EXPECT_FALSE(loaded.IsCorrupted());
    EXPECT_EQ(loaded.GetStatistic(0), 23);

    // Folder mode: 2 and 5 skipped, 3 and 6 structure only, a damaged table whole; a normal save drops it.
    archive.FindRowSet(Str("ZSYSVARS"))->TableInfo().Corrupted = 1;
    ASSERT_EQ(archive.Save(folder.Name("m.qfa"), 1, 0, false, true, false, clsString()), 1);
    ASSERT_EQ(Load(loaded, folder.Name("m.qfa")), 1);
    EXPECT_EQ(loaded.FindRowSet(Str("F2")), nullptr);
    EXPECT_EQ(loaded.FindRowSet(Str("F5")), nullptr);
    ASSERT_NE(loaded.FindRowSet(Str("F3")), nullptr);
    EXPECT_EQ(loaded.FindRowSet(Str("F3"))->GetRowCount(), 0);
    EXPECT_EQ(loaded.FindRowSet(Str("F6"))->GetRowCount(), 0);
    EXPECT_EQ(loaded.FindRowSet(Str("ZSYSFOLDERS"))->GetRowCount(), 6);
    EXPECT_NE(loaded.FindRowSet(Str("ZSYSVARS")), nullptr);
    ASSERT_EQ(archive.Save(folder.Name("n.qfa"), 1, 0, false, false, false, clsString()), 1);
    ASSERT_EQ(Load(loaded, folder.Name("n.qfa")), 1);
    EXPECT_EQ(loaded.FindRowSet(Str("ZSYSVARS")), nullptr);
    EXPECT_EQ(loaded.FindRowSet(Str("F2"))->GetRowCount(), 1);
}

// A peer's export of the tables it names writes those another account owns as skipped, tables never made, whether it
// is saved or taken as a snapshot.
TEST(ArchiveFile, APeersFilteredExportSkipsTheTablesAnotherAccountOwns)
{
    TempFolder folder;
    clsArchivio archive;
    for (const char* owner : {"anna", "bruno"}) {
        clsRowSet* t = MakeTable(archive, owner, "A", "T");
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str("x"), 0);
        clsArchivio::SetTableOwner(t->TableInfo(), Str(owner));
    }
    {
        const clsArchivio::clsPeerScope peer(true, Str("anna"));
        ASSERT_EQ(archive.Save(folder.Name("saved.qfa"), 1, 0, false, false, false, Str("anna,bruno")), 1);
        clsArchivio::clsSnapshot snapshot;
        ASSERT_TRUE(archive.TakeSnapshot(folder.Name("taken.qfa"), 0, false, Str("anna,bruno"), snapshot));
        ASSERT_TRUE(clsArchivio::WriteSnapshot(snapshot));
        ASSERT_TRUE(archive.PlaceSnapshot(snapshot));
    }
    for (const char* file : {"saved.qfa", "taken.qfa"}) {
        SCOPED_TRACE(file);
        clsArchivio loaded;
        ASSERT_EQ(Load(loaded, folder.Name(file)), 1);
        ASSERT_NE(loaded.FindRowSet(Str("anna")), nullptr);
        EXPECT_EQ(loaded.FindRowSet(Str("anna"))->GetRowCount(), 1);
        EXPECT_EQ(loaded.FindRowSet(Str("bruno")), nullptr);
    }
}

TEST(ArchiveFile, BackupTakesTheFirstFreeNumberedName)
{
    TempFolder folder;
    clsArchivio archive;
    ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, false, clsString()), 1);
    const std::string old = ReadBytes(folder.Name("a.qfa"));
    WriteBytes(folder.Name("a.~12_1"), "older");
    archive.SetIncrementalRelease(12);
    Fill(archive);
    ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, true, false, false, clsString()), 1);
    EXPECT_EQ(ReadBytes(folder.Name("a.~12_2")), old);
    EXPECT_EQ(ReadBytes(folder.Name("a.~12_1")), "older");
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.qfa", "a.~12_1", "a.~12_2"}));
    // The file carries the next incremental release; the archive keeps its own until it loads it.
    EXPECT_EQ(archive.GetIncrementalRelease(), 12);
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("a.qfa")), 1);
    EXPECT_EQ(loaded.GetIncrementalRelease(), 13);
}

// A snapshot written and put in place later writes what a save of that moment writes, but for the number of its
// mark: what changes after it is not in it. Over its own file it holds the journal's records as a save does; the
// file it replaced is kept as a numbered backup when asked; once it goes, nothing else is left beside. Of the
// tables listed it writes what a save of them writes.
TEST(ArchiveFile, ASnapshotWritesWhatASaveOfThatMomentWrites)
{
    TempFolder folder;
    clsArchivio archive;
    Fill(archive);
    archive.SetIncrementalRelease(12);
    const ferrolo::filemark::clsNumber folded = ferrolo::filemark::NewNumber();
    archive.SetFoldedMark(folded);
    constexpr std::size_t mark = ferrolo::filemark::kBytes;
    const auto body = [&](const char* name) {
        const std::string bytes = ReadBytes(folder.Name(name));
        return bytes.substr(0, bytes.size() - std::min(bytes.size(), mark));
    };
    const struct {
        const char* name;
        const char* tables;
        bool backup;
    } cases[] = {
        {"a.qfa", "", true},
        {"t.qfa", "T", false},
        // Over its own file, but of the chosen tables only: not the whole save the journal follows.
        {"a.qfa", "T", false},
    };
    ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 12345, false, false, false, clsString()), 1);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_EQ(archive.Save(folder.Name("saved.qfa"), 1, 12345, false, false, false, Str(each.tables)), 1);
        archive.RestoreFileName(folder.Name("a.qfa"), true);
        const std::string saved = body("saved.qfa");
        const std::string before = ReadBytes(folder.Name(each.name));
        {
            clsArchivio::clsSnapshot snapshot;
            const clsString target = each.tables[0] == 0 ? clsString() : folder.Name(each.name);
            ASSERT_TRUE(archive.TakeSnapshot(target, 12345, each.backup, Str(each.tables), snapshot));
            clsRowSet* t = archive.FindRowSet(Str("T"));
            ASSERT_NE(t, nullptr);
            t->SetTextFieldByColumn(0, 0, Str("Bianchi"), 0);
            ASSERT_TRUE(clsArchivio::WriteSnapshot(snapshot));
            ASSERT_TRUE(archive.PlaceSnapshot(snapshot));
            EXPECT_FALSE(archive.PlaceSnapshot(snapshot)) << "a snapshot goes in place once";
            EXPECT_EQ(body(each.name), saved);
            const auto written = ferrolo::filemark::Read(folder.Name(each.name).ToStdString());
            ASSERT_TRUE(written.has_value());
            EXPECT_EQ(written->save, snapshot.SaveNumber());
            EXPECT_EQ(written->folded == folded, each.tables[0] == 0);
            EXPECT_EQ(archive.LastSave() == snapshot.SaveNumber(), each.tables[0] == 0);
            t->SetTextFieldByColumn(0, 0, Str("Rossi"), 0);
        }
        if (each.backup) {
            EXPECT_EQ(ReadBytes(folder.Name("a.~12_1")), before);
        }
        std::filesystem::remove(folder.Name("saved.qfa").Text());
    }
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.qfa", "a.~12_1", "t.qfa"}));
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("a.qfa"), 12345), 1);
    const clsRowSet* t = loaded.FindRowSet(Str("T"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 0, 0)), "Rossi");
    EXPECT_EQ(Std(t->GetTextFieldByColumn(0, 1, 0)), "Verdi");
}

// A snapshot copied a slice at a time writes what a save of the archive as its copy found it writes, of the tables
// its filter names as a save of them; a table listed when it began goes in as it was then, unless the filter leaves
// it out; a change between its slices leaves it untaken until it is copied again.
TEST(ArchiveFile, ASnapshotCopiedInSlicesWritesWhatASaveWrites)
{
    TempFolder folder;
    clsArchivio archive;
    Fill(archive);
    MakeTable(archive, "U", "Code", "T")->SetTextFieldByColumn(0, archive.FindRowSet(Str("U"))->NewDataRow(false),
                                                               Str("U1"), 0);
    ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 12345, false, false, false, clsString()), 1);
    clsRowSet* t = archive.FindRowSet(Str("T"));
    ASSERT_NE(t, nullptr);
    enum When { Never, BeforeTheCopy, BetweenTheSlices };
    const struct {
        const char* name;
        bool listed;
        // When T's first row becomes "Neri".
        When change;
        int answer;
        // T's first row in the file; none without T.
        const char* first;
        const char* filter;
    } cases[] = {
        {"copied byte by byte", false, Never, 1, "Rossi", ""},
        {"T listed, changed before the copy", true, BeforeTheCopy, 1, "Rossi", ""},
        {"T changed before the copy", false, BeforeTheCopy, 1, "Neri", ""},
        {"T changed between the slices", false, BetweenTheSlices, -1, "Neri", ""},
        {"T copied at first, kept by the filter", true, BeforeTheCopy, 1, "Rossi", "T,U"},
        {"T copied at first, left out by the filter", true, Never, 1, nullptr, "U"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        t->SetTextFieldByColumn(0, 0, Str("Rossi"), 0);
        ASSERT_EQ(archive.Save(folder.Name("saved.qfa"), 1, 12345, false, false, false, Str(each.filter)), 1);
        archive.RestoreFileName(folder.Name("a.qfa"), true);
        const std::string saved = ReadBytes(folder.Name("saved.qfa"));
        clsArchivio::clsSnapshot snapshot;
        const std::vector<const clsRowSet*> tables{t};
        ASSERT_TRUE(archive.BeginSnapshot(folder.Name("b.qfa"), 12345, false,
                                          each.listed ? tables : std::vector<const clsRowSet*>{}, snapshot, {},
                                          Str(each.filter)));
        if (each.change == BeforeTheCopy)
            t->SetTextFieldByColumn(0, 0, Str("Neri"), 0);
        int answer = archive.CopySnapshot(snapshot, 1);
        ASSERT_EQ(answer, 0);
        if (each.change == BetweenTheSlices)
            t->SetTextFieldByColumn(0, 0, Str("Neri"), 0);
        int slices = 1;
        for (; answer == 0 && slices < 10000; ++slices)
            answer = archive.CopySnapshot(snapshot, 1);
        EXPECT_EQ(answer, each.answer);
        // A slice a piece: the rows go one at a time.
        if (answer == 1)
            EXPECT_GE(slices, 7);
        if (answer != 1) {
            snapshot.CopyAgain();
            ASSERT_EQ(archive.CopySnapshot(snapshot, SIZE_MAX), 1);
        }
        ASSERT_TRUE(clsArchivio::WriteSnapshot(snapshot));
        ASSERT_TRUE(archive.PlaceSnapshot(snapshot));
        const std::string written = ReadBytes(folder.Name("b.qfa"));
        constexpr std::size_t mark = ferrolo::filemark::kBytes;
        if (each.first == nullptr || each.first == std::string("Rossi")) {
            ASSERT_GE(written.size(), mark);
            EXPECT_EQ(written.substr(0, written.size() - mark), saved.substr(0, saved.size() - mark));
        }
        clsArchivio loaded;
        ASSERT_EQ(Load(loaded, folder.Name("b.qfa"), 12345), 1);
        const clsRowSet* again = loaded.FindRowSet(Str("T"));
        const clsRowSet* u = loaded.FindRowSet(Str("U"));
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(Std(u->GetTextFieldByColumn(0, 0, 0)), "U1");
        if (each.first == nullptr) {
            EXPECT_EQ(again, nullptr);
            continue;
        }
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Std(again->GetTextFieldByColumn(0, 0, 0)), each.first);
        EXPECT_EQ(Std(again->GetTextFieldByColumn(0, 1, 0)), "Verdi");
    }
}

TEST(ArchiveFile, SavingToAnotherFileKeepsTheArchiveBound)
{
    TempFolder folder;
    clsArchivio archive;
    EXPECT_EQ(archive.SaveToCurrentFile(false, false), 0);
    ASSERT_EQ(archive.Save(folder.Name("own.qfa"), 3, 0, false, false, false, clsString()), 1);
    EXPECT_TRUE(archive.GetModified());
    ASSERT_EQ(archive.CopyToQfa(folder.Name("copy.qfa"), false), 1);
    EXPECT_EQ(Std(archive.GetFileName()), Std(folder.Name("own.qfa")));
    EXPECT_TRUE(archive.GetModified());
    EXPECT_EQ(ReadBytes(folder.Name("copy.qfa")).size(), ReadBytes(folder.Name("own.qfa")).size());
    // A copy over a file keeps that file as its first numbered backup.
    const std::string copied = ReadBytes(folder.Name("copy.qfa"));
    const std::string backup = "copy.~" + std::to_string(archive.GetIncrementalRelease()) + "_1";
    ASSERT_EQ(archive.CopyToQfa(folder.Name("copy.qfa"), false), 1);
    EXPECT_EQ(ReadBytes(folder.Name(backup.c_str())), copied);
    EXPECT_NE(ReadBytes(folder.Name("copy.qfa")), copied);
    // A save keeps the file's permissions.
    namespace fs = std::filesystem;
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(folder.Name("own.qfa").Text(), kept);
    EXPECT_EQ(archive.SaveToCurrentFile(false, true), 1);
    EXPECT_FALSE(archive.GetModified());
    EXPECT_EQ(fs::status(folder.Name("own.qfa").Text()).permissions(), kept);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"copy.qfa", backup, "own.qfa"}));
}

TEST(ArchiveFile, NewArchiveHoldsTheSystemTables)
{
    TempFolder folder;
    clsArchivio archive;
    ASSERT_TRUE(archive.New(folder.Name("new.qfa"), folder.Name("blobs"), 77, false));
    EXPECT_EQ(archive.GetStatistic(0), 19);
    const clsRowSet* options = archive.FindRowSet(Str("ZSYSOPTIONS"));
    ASSERT_EQ(options->GetRowCount(), 1);
    EXPECT_EQ(Std(options->GetTextFieldByName(Str("Name"), 0, 0)), "BACKUP_ON_SAVING");
    EXPECT_EQ(Std(options->GetTextFieldByName(Str("Value"), 0, 0)), "true");
    const clsRowSet* folders = archive.FindRowSet(Str("ZSYSFOLDERS"));
    const std::vector<std::string> expected = {"Tables 1 0",   "User 2 1",     "Application 3 1",
                                               "System 4 1",   "ZSYSCOPY 5 4", "ZSYSTRASH 6 4"};
    ASSERT_EQ(folders->GetRowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Std(folders->GetTextFieldByName(Str("Name"), row, 0)) + " "
                      + std::to_string(folders->GetIntFieldByName(Str("Code"), row, 0)) + " "
                      + std::to_string(folders->GetIntFieldByName(Str("Parent"), row, 0)),
                  expected[static_cast<std::size_t>(row)]);
    }
    EXPECT_EQ(Std(archive.FindRowSet(Str("ZSYSCELLEMODULO"))->GetFieldNames()),
              "idCellaModulo,idModulo,X,Y,W,H,Stile,Ordine,Testo,Caratteri,Sfondo,Pagina,Flags");
    EXPECT_EQ(Std(archive.FindRowSet(Str("ZSYST_SHEETS"))->GetFieldTypes()), "LLTTLll");
    EXPECT_EQ(archive.FindRowSet(Str("ZSYSMODULI"))->GetFolderId(), 3);

    // A file lacking only ZSYSFILES gains it, empty; the rows already stored stay as they are.
    archive.RemoveTable(Str("ZSYSFILES"), false);
    ASSERT_EQ(archive.Save(clsString(), 38, 77, false, false, false, clsString()), 1);
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("new.qfa"), 77, false, true), 1);
    ASSERT_NE(loaded.FindRowSet(Str("ZSYSFILES")), nullptr);
    EXPECT_EQ(loaded.FindRowSet(Str("ZSYSFILES"))->GetRowCount(), 0);
    EXPECT_EQ(Std(loaded.FindRowSet(Str("ZSYSFILES"))->GetFieldNames()),
              "idFile,Key,Name,Source,Data,Size,UserId,Note");
    EXPECT_EQ(loaded.FindRowSet(Str("ZSYSOPTIONS"))->GetRowCount(), 1);
    EXPECT_EQ(loaded.GetStatistic(0), 19);

    clsArchivio elsewhere;
    EXPECT_FALSE(elsewhere.New(folder.Name("missing/new.qfa"), clsString(), 0, false));
    EXPECT_EQ(elsewhere.GetStatistic(0), 19);
}

TEST(ArchiveLoad, OldVersionsAreUpgraded)
{
    TempFolder folder;
    {
        clsArchivio archive;
        clsRowSet* sheets = archive.FindRowSet(Str("ZSYST_SHEETS"));
        const int row = sheets->NewDataRow(false);
        sheets->SetIntFieldByName(Str("ColumnWidths"), row, 96, 0);
        sheets->SetIntFieldByName(Str("ColumnWidths"), row, 100, 1);
        SaveAsVersion(archive, folder.Name("v25.qfa"), 25);
    }
    clsArchivio archive;
    ASSERT_EQ(Load(archive, folder.Name("v25.qfa")), 1);
    const clsRowSet* sheets = archive.FindRowSet(Str("ZSYST_SHEETS"));
    const int column = sheets->GetFieldIndex(Str("ColumnWidths"));
    EXPECT_EQ(sheets->GetIntFieldByColumn(column, 0, 0), 254);
    EXPECT_EQ(sheets->GetIntFieldByColumn(column, 0, 1), 264);
    EXPECT_EQ(Std(archive.GetOption(Str("UNITS"))), "dmm");
    ASSERT_EQ(archive.Save(folder.Name("v38.qfa"), 1, 0, false, false, false, clsString()), 1);
    clsArchivio again;
    ASSERT_EQ(Load(again, folder.Name("v38.qfa")), 1);
    EXPECT_EQ(again.FindRowSet(Str("ZSYST_SHEETS"))->GetIntFieldByColumn(column, 0, 0), 254);
    EXPECT_EQ(again.FindRowSet(Str("ZSYST_SHEETS"))->GetIntFieldByColumn(column, 0, 1), 264);
    EXPECT_FALSE(again.GetModified());

    // A file of this version without the attachments' crypt code gains it.
    {
        clsArchivio senza;
        senza.RemoveField(Str("ZSYSMAILATT"), Str("CryptCode"));
        SaveAsVersion(senza, folder.Name("senza.qfa"), 38);
    }
    clsArchivio allegati;
    ASSERT_EQ(Load(allegati, folder.Name("senza.qfa")), 1);
    EXPECT_EQ(Std(allegati.FindRowSet(Str("ZSYSMAILATT"))->GetFieldNames()), "idMailAtt,idMail,idBlob,CryptCode");

    // Version 12: ZSYSFOLDERS gains one Type field; obsolete fields go.
    {
        clsArchivio old;
        old.RemoveField(Str("ZSYSFOLDERS"), Str("Type"));
        clsRowSet* t = MakeTable(old, "Old", "Name,p_Codice,p_Versione", "TTT");
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str("kept"), 0);
        SaveAsVersion(old, folder.Name("v12.qfa"), 12);
    }
    clsArchivio v12;
    ASSERT_EQ(Load(v12, folder.Name("v12.qfa")), 1);
    EXPECT_EQ(Std(v12.FindRowSet(Str("ZSYSFOLDERS"))->GetFieldNames()), "Code,Name,Parent,Type");
    EXPECT_EQ(Std(v12.FindRowSet(Str("Old"))->GetFieldNames()), "Name");
    EXPECT_EQ(Std(v12.FindRowSet(Str("Old"))->GetTextFieldByColumn(0, 0, 0)), "kept");
    // The old trash folder moved above every folder code; a new one holds 6.
    EXPECT_EQ(v12.QueryInt(Str("select Code from ZSYSFOLDERS where Name='ZSYSTRASH' order by Code"), 0, false), 6);
    EXPECT_EQ(v12.QueryInt(Str("select Code from ZSYSFOLDERS where Name='ZSYSTRASH' order by Code desc"), 0, false),
              7);
    EXPECT_EQ(v12.QueryInt(Str("select Code from ZSYSFOLDERS where Name='ZSYSCOPY'"), 0, false), 5);
    EXPECT_TRUE(v12.GetModified());
}

// A load makes only the system tables its file lacks: a file that holds them all is the archive unchanged; one
// without a system table gains it, and the archive is changed.
TEST(ArchiveLoad, SystemTablesMadeOnlyWhereTheFileLacksThem)
{
    TempFolder folder;
    {
        clsArchivio whole;
        ASSERT_EQ(whole.Save(folder.Name("whole.qfa"), 1, 0, false, false, false, clsString()), 1);
        clsArchivio lacking;
        ASSERT_EQ(lacking.RemoveTable(Str("ZSYSARIANNA"), false), 1);
        ASSERT_EQ(lacking.FindRowSet(Str("ZSYSARIANNA")), nullptr);
        ASSERT_EQ(lacking.Save(folder.Name("lacking.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("whole.qfa"), 0, false, true), 1);
    EXPECT_FALSE(loaded.GetModified());
    clsArchivio gained;
    ASSERT_EQ(Load(gained, folder.Name("lacking.qfa"), 0, false, true), 1);
    ASSERT_NE(gained.FindRowSet(Str("ZSYSARIANNA")), nullptr);
    EXPECT_EQ(Std(gained.FindRowSet(Str("ZSYSARIANNA"))->GetFieldNames()), "Table,Fields,KeyField,DescField");
    EXPECT_TRUE(gained.GetModified());
}

TEST(ArchiveLoad, HookOptionsAndSeparator)
{
    TempFolder folder;
    // The option is a character's code, read whole: anything else keeps the line end.
    const struct {
        const char* option;
        const char* separator;
    } separators[] = {{"9", "\t"}, {" 59 ", ";"}, {"abc", "\n"}, {"9x", "\n"}, {"255", "\xFF"}, {"256", "\n"}};
    for (const auto& row : separators) {
        {
            clsArchivio archive;
            archive.SetOption(Str("ARRAY_SEPARATOR"), Str(row.option));
            ASSERT_EQ(archive.Save(folder.Name("sep.qfa"), 1, 0, false, false, false, clsString()), 1) << row.option;
        }
        clsArchivio archive;
        ASSERT_EQ(Load(archive, folder.Name("sep.qfa")), 1) << row.option;
        EXPECT_EQ(Std(archive.GetArraySeparator()), row.separator) << row.option;
    }
    {
        clsArchivio archive;
        archive.SetOption(Str("ARRAY_SEPARATOR"), Str("9"));
        ASSERT_EQ(archive.Save(folder.Name("tab.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    clsArchivio archive;

    clsArchivio::clsLoadArchive options;
    options.createSystemTables = true;
    int seen = 0;
    options.userData = &seen;
    options.tableHook = [](clsRowSet* table, bool& veto, void* data) {
        ++*static_cast<int*>(data);
        veto = table->GetName() == "ZSYSFILES";
    };
    ASSERT_EQ(archive.LoadArchive(folder.Name("tab.qfa"), options), 1);
    EXPECT_EQ(seen, 19);
    ASSERT_NE(archive.FindRowSet(Str("ZSYSFILES")), nullptr);
    EXPECT_EQ(archive.FindRowSet(Str("ZSYSFILES"))->GetRowCount(), 0);
    options.createSystemTables = false;
    ASSERT_EQ(archive.LoadArchive(folder.Name("tab.qfa"), options), 1);
    EXPECT_EQ(archive.FindRowSet(Str("ZSYSFILES")), nullptr);

    // The empty name gives the system tables alone when asked; a missing file loads as empty.
    ASSERT_EQ(Load(archive, clsString(), 0, false, true), 1);
    EXPECT_EQ(archive.GetStatistic(0), 19);
    ASSERT_EQ(Load(archive, folder.Name("none.qfa"), 0, false, false), 1);
    EXPECT_EQ(archive.GetStatistic(0), 0);
    EXPECT_FALSE(archive.IsCorrupted());
}

TEST(ArchiveLoad, DamageNewerVersionsAndForeignFiles)
{
    TempFolder folder;
    {
        clsArchivio archive;
        clsRowSet* bad = MakeTable(archive, "BADTYPE", "Zq", "T");
        bad->SetTextFieldByColumn(0, bad->NewDataRow(false), Str("v"), 0);
        ASSERT_EQ(archive.Save(folder.Name("x.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    std::string bytes = ReadBytes(folder.Name("x.qfa"));
    const std::size_t at = bytes.find(Hex({2, 'Z', 'q', 1, 'T'}));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = 'X';
    WriteBytes(folder.Name("x.qfa"), bytes);
    clsArchivio archive;
    EXPECT_EQ(Load(archive, folder.Name("x.qfa")), 0);
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_EQ(Load(archive, folder.Name("x.qfa"), 0, true), 1);
    EXPECT_EQ(archive.FindRowSet(Str("BADTYPE")), nullptr);
    EXPECT_EQ(archive.GetStatistic(0), 19);

    bytes[5] = 39;
    WriteBytes(folder.Name("new.qfa"), bytes);
    EXPECT_EQ(Load(archive, folder.Name("new.qfa")), 0);
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_EQ(Std(archive.GetLastError()), "Needs new Ferrolo engine!");
    EXPECT_EQ(archive.GetStatistic(0), 0);

    WriteBytes(folder.Name("text.qfa"), "not an archive");
    EXPECT_EQ(Load(archive, folder.Name("text.qfa")), 7);
    EXPECT_EQ(archive.GetStatistic(0), 0);
    // A name through a plain file is no file at all; a folder is no archive.
    EXPECT_EQ(Load(archive, folder.Name("text.qfa/inner.qfa")), 1);
    EXPECT_EQ(Load(archive, clsString(folder.Path().string().c_str())), 7);
    // A name that is there but cannot be opened is damage, not an empty archive a save would write over.
    std::filesystem::create_symlink(folder.Path() / "loop-b", folder.Path() / "loop-a");
    std::filesystem::create_symlink(folder.Path() / "loop-a", folder.Path() / "loop-b");
    EXPECT_EQ(Load(archive, folder.Name("loop-a")), 0);
    EXPECT_TRUE(archive.IsCorrupted());
}

TEST(ArchiveLoad, RowIdsRaiseTheCounterAndChangeBlocksUpdateRows)
{
    TempFolder folder;
    {
        clsArchivio archive;
        clsRowSet* t = MakeTable(archive, "C", "Name,N", "TL");
        archive.ReserveObjectId(4999);
        const int row = t->NewDataRow(false);
        ASSERT_EQ(t->GetRowIdObj(row), 5000);
        t->SetTextFieldByColumn(0, row, Str("before"), 0);
        ASSERT_EQ(archive.Save(folder.Name("c.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    clsArchivio archive;
    ASSERT_EQ(Load(archive, folder.Name("c.qfa")), 1);
    EXPECT_GT(archive.NextObjectId(), 5000);
    const unsigned table = archive.GetTableId(Str("C"));
    ASSERT_NE(table, 0U);

    // 03 05 <table> 06 <row> 'T' <row> "after" 7 AA 07 04, with key 0.
    std::string block = Hex({3, 5});
    block += Std(clsString().AppendVarint(table)) + Hex({6}) + Std(clsString().AppendVarint(5000));
    block += "T" + Std(clsString().AppendVarint(5000)) + Hex({5}) + "after" + Hex({7, 0, 0, 0, 0xAA, 7, 4});
    WriteBytes(folder.Name("c.qfa"), ReadBytes(folder.Name("c.qfa")) + block);
    clsArchivio changed;
    ASSERT_EQ(Load(changed, folder.Name("c.qfa")), 1);
    ASSERT_EQ(changed.GetTableId(Str("C")), table);
    const clsRowSet* c = changed.FindRowSet(Str("C"));
    ASSERT_EQ(c->GetRowCount(), 1);
    EXPECT_EQ(Std(c->GetTextFieldByColumn(0, 0, 0)), "after");
    EXPECT_EQ(c->GetIntFieldByColumn(1, 0, 0), 7);
    EXPECT_FALSE(changed.IsCorrupted());

    // A block not closed, or cut short, is damage.
    const std::string saved = ReadBytes(folder.Name("c.qfa"));
    for (const std::string& bytes : {saved.substr(0, saved.size() - 1) + Hex({6}), saved.substr(0, saved.size() - 1)}) {
        WriteBytes(folder.Name("d.qfa"), bytes);
        clsArchivio damaged;
        Load(damaged, folder.Name("d.qfa"));
        EXPECT_TRUE(damaged.IsCorrupted());
    }
}

// A definition the loader would refuse is refused when made: nothing is left, and the archive still loads whole.
TEST(ArchiveFile, ATableTheLoaderWouldRefuseIsNeverMade)
{
    TempFolder folder;
    clsArchivio archive;
    ASSERT_TRUE(archive.New(folder.Name("a.qfa"), folder.Name("blobs"), 0, false));
    const int tables = archive.GetStatistic(0);
    const auto definition = [](const char* name, const char* names, const char* types) {
        return ferrolo::clsTableInfo(nullptr, Str(name), Str(names), Str(types), clsString(), clsString(),
                                     clsString(), false, nullptr, 2, -1, -1, false, clsString(), false, clsString(),
                                     clsString(), clsString(), clsString());
    };
    EXPECT_EQ(archive.CreateTable(definition("Errata", "a,b", "LQ")), 0);
    EXPECT_EQ(archive.CreateTable(definition("Errata", "", "")), 0);
    EXPECT_EQ(archive.CreateTable(definition("Errata", "a(1,2)", "")), 0);
    ferrolo::clsTableInfo letters = definition("Errata", "a,b", "LT");
    letters.FieldTypes = Str("L\x01");
    EXPECT_EQ(archive.CreateTable(letters), 0);
    EXPECT_EQ(archive.FindRowSet(Str("Errata")), nullptr);
    EXPECT_EQ(archive.GetStatistic(0), tables);
    EXPECT_EQ(archive.CreateTable(definition("Buona", "a,b", "LT")), 1);
    ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, false, clsString()), 1);
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("a.qfa")), 1);
    EXPECT_EQ(loaded.GetStatistic(0), tables + 1);
    EXPECT_NE(loaded.FindRowSet(Str("Buona")), nullptr);
}

// A snapshot begins with the tables changing now copied as a whole save writes them: one a save leaves out (damaged,
// a query's rows, another archive's, none) refuses the beginning.
TEST(ArchiveFile, ASnapshotBegunWithATableASaveLeavesOutIsRefused)
{
    TempFolder folder;
    clsArchivio archive;
    Fill(archive);
    clsArchivio other;
    Fill(other);
    clsRowSet* damaged = MakeTable(archive, "Guasta", "A", "T");
    damaged->TableInfo().Corrupted = 1;
    const int query = archive.SqlQuery(Str("select Name from T"), false, clsString());
    ASSERT_GE(query, 0);
    const struct {
        const char* name;
        const clsRowSet* table;
        bool begun;
    } cases[] = {
        {"a table of the archive", archive.FindRowSet(Str("T")), true},
        {"a damaged table", damaged, false},
        {"a query's rows", archive.GetRowSet(query), false},
        {"another archive's table", other.FindRowSet(Str("T")), false},
        {"none", nullptr, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        clsArchivio::clsSnapshot snapshot;
        EXPECT_EQ(archive.BeginSnapshot(folder.Name("s.qfa"), 0, false, {each.table}, snapshot, {}, clsString()),
                  each.begun);
    }
    archive.SqlClose(query);
}

// Each upgrade of an older file stops at its version: a file of that version is upgraded, one of the next is read as
// it is; dates are read in the newer form from version 26.
TEST(ArchiveLoad, EachUpgradeStopsAtItsVersion)
{
    TempFolder folder;
    const struct {
        int version;
        // The old field gone; the sheets' widths turned to tenths of a millimetre; the module cells' background
        // added.
        bool fieldGone;
        bool units;
        bool background;
        // The trash folder's code given up, its tables and the folders in it following the new code.
        bool trashMoved;
    } cases[] = {
        {17, true, true, true, true},    {18, false, true, true, true},   {24, false, true, true, true},
        {25, false, true, true, false},  {26, false, true, true, false},  {31, false, true, true, false},
        {32, false, false, true, false}, {34, false, false, true, false}, {35, false, false, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.version);
        const std::string name = "v" + std::to_string(each.version) + ".qfa";
        std::string day;
        {
            clsArchivio archive;
            clsRowSet* old = MakeTable(archive, "Old", "Name,p_Versione", "TT");
            old->SetTextFieldByColumn(0, old->NewDataRow(false), Str("kept"), 0);
            ASSERT_EQ(archive.RemoveField(Str("ZSYSCELLEMODULO"), Str("Sfondo")), 1);
            ASSERT_EQ(archive.RemoveField(Str("ZSYST_STYLES"), Str("DrawFormula")), 1);
            clsRowSet* sheets = archive.FindRowSet(Str("ZSYST_SHEETS"));
            sheets->SetIntFieldByName(Str("ColumnWidths"), sheets->NewDataRow(false), 96, 0);
            MakeTable(archive, "Trashed", "A", "T", 6);
            ASSERT_GT(archive.AddFolder(Str("InTrash"), -1, 6), 6);
            if (each.version >= 26) {
                clsRowSet* days = MakeTable(archive, "Days", "Day", "D");
                days->SetTextFieldByColumn(0, days->NewDataRow(false), Str("2026-03-01"), 0);
                day = Std(days->GetTextFieldByColumn(0, 0, 0));
                ASSERT_FALSE(day.empty());
            }
            SaveAsVersion(archive, folder.Name(name.c_str()), each.version);
        }
        clsArchivio loaded;
        ASSERT_EQ(Load(loaded, folder.Name(name.c_str())), 1);
        EXPECT_FALSE(loaded.IsCorrupted());
        ASSERT_NE(loaded.FindRowSet(Str("Old")), nullptr);
        EXPECT_EQ(Std(loaded.FindRowSet(Str("Old"))->GetFieldNames()), each.fieldGone ? "Name" : "Name,p_Versione");
        const clsRowSet* sheets = loaded.FindRowSet(Str("ZSYST_SHEETS"));
        EXPECT_EQ(sheets->GetIntFieldByColumn(sheets->GetFieldIndex(Str("ColumnWidths")), 0, 0),
                  each.units ? 254 : 96);
        EXPECT_EQ(Std(loaded.GetOption(Str("UNITS"))), each.units ? "dmm" : "");
        EXPECT_EQ(loaded.FindRowSet(Str("ZSYSCELLEMODULO"))->HasField(Str("Sfondo")), each.background);
        EXPECT_TRUE(loaded.FindRowSet(Str("ZSYST_STYLES"))->HasField(Str("DrawFormula")));
        const int trash =
            each.trashMoved
                ? loaded.QueryInt(Str("select Code from ZSYSFOLDERS where Name='ZSYSTRASH' order by Code desc"), 0,
                                  false)
                : 6;
        EXPECT_GT(trash, each.trashMoved ? 6 : 5);
        EXPECT_EQ(loaded.QueryInt(Str("select Parent from ZSYSFOLDERS where Name='InTrash'"), 0, false), trash);
        ASSERT_NE(loaded.FindRowSet(Str("Trashed")), nullptr);
        EXPECT_EQ(loaded.FindRowSet(Str("Trashed"))->GetFolderId(), trash);
        if (!day.empty()) {
            ASSERT_NE(loaded.FindRowSet(Str("Days")), nullptr);
            EXPECT_EQ(Std(loaded.FindRowSet(Str("Days"))->GetTextFieldByColumn(0, 0, 0)), day);
        }
    }
}

// The deleted objects' list of a file: a freed slot holds no object; a table record without a name is damage.
TEST(ArchiveLoad, AFreedDeletedSlotIsNoObjectAndANamelessTableIsDamage)
{
    TempFolder folder;
    std::vector<unsigned> deleted;
    {
        clsArchivio archive;
        MakeTable(archive, "A", "X", "T");
        MakeTable(archive, "B", "X", "T");
        clsRowSet* named = MakeTable(archive, "QQQQQ", "X", "T");
        named->SetTextFieldByColumn(0, named->NewDataRow(false), Str("v"), 0);
        ASSERT_EQ(archive.RemoveTable(Str("A"), false), 1);
        ASSERT_EQ(archive.RemoveTable(Str("B"), false), 1);
        deleted = archive.DeletedObjects();
        ASSERT_EQ(deleted.size(), 2u);
        ASSERT_EQ(archive.Save(folder.Name("d.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    const std::string bytes = ReadBytes(folder.Name("d.qfa"));
    // The magic, the version, the two releases, the archive's id, then the count and the ids.
    std::size_t at = Magic.size() + 3;
    while (static_cast<unsigned char>(bytes[at]) >= 0x80) {
        ++at;
    }
    ++at;
    ASSERT_EQ(bytes[at], 2);
    const std::string first = Std(clsString().AppendVarint(deleted[0]));
    ASSERT_EQ(bytes.substr(at + 1, first.size()), first);
    WriteBytes(folder.Name("slot.qfa"),
               bytes.substr(0, at + 1) + Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + bytes.substr(at + 1 + first.size()));
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("slot.qfa")), 1);
    EXPECT_FALSE(loaded.IsCorrupted());
    EXPECT_EQ(loaded.DeletedObjects(), std::vector<unsigned>{deleted[1]});

    const std::vector<std::size_t> names = Positions(bytes, Hex({5}) + "QQQQQ");
    ASSERT_EQ(names.size(), 1u);
    WriteBytes(folder.Name("nameless.qfa"), bytes.substr(0, names[0]) + Hex({0}) + bytes.substr(names[0] + 6));
    EXPECT_EQ(Load(loaded, folder.Name("nameless.qfa")), 0);
    EXPECT_TRUE(loaded.IsCorrupted());
}

// A save whose name is a folder's is refused: the folder stays as it was, nothing is left beside it.
TEST(ArchiveFile, ASaveOverAFolderIsRefusedAndLeavesNothingBeside)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "a.qfa");
    clsArchivio archive;
    Fill(archive);
    EXPECT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, false, clsString()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a.qfa"));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"a.qfa"});
}

// A system table's field that an older file lacks is added by the upgrade of each version before the one that
// brought it, and not from that version on; a file of version 10 holds no field of the earliest files.
TEST(ArchiveLoad, EachAddedFieldComesUpToItsVersion)
{
    TempFolder folder;
    const struct {
        const char* table;
        const char* field;
        int version;  // the last version without it
    } cases[] = {
        {"ZSYSMAILS", "Extra", 21},         {"ZSYSBLOBS", "CryptCode", 23}, {"ZSYSODBC", "Server", 27},
        {"ZSYSBLOBS", "BlobID", 29},        {"ZSYSCELLEMODULO", "Flags", 37}, {"ZSYSCELLEMODULO", "Pagina", 37},
    };
    for (const auto& each : cases) {
        for (const int version : {each.version, each.version + 1}) {
            SCOPED_TRACE(std::string(each.table) + "." + each.field + " " + std::to_string(version));
            const std::string name = "f" + std::to_string(version) + each.field + ".qfa";
            {
                clsArchivio archive;
                ASSERT_EQ(archive.RemoveField(Str(each.table), Str(each.field)), 1);
                SaveAsVersion(archive, folder.Name(name.c_str()), version);
            }
            clsArchivio loaded;
            ASSERT_EQ(Load(loaded, folder.Name(name.c_str())), 1);
            EXPECT_FALSE(loaded.IsCorrupted());
            ASSERT_NE(loaded.FindRowSet(Str(each.table)), nullptr);
            EXPECT_EQ(loaded.FindRowSet(Str(each.table))->HasField(Str(each.field)), version == each.version);
        }
    }
    {
        clsArchivio archive;
        clsRowSet* table = MakeTable(archive, "Dieci", "Name", "T");
        table->SetTextFieldByColumn(0, table->NewDataRow(false), Str("kept"), 0);
        SaveAsVersion(archive, folder.Name("v10.qfa"), 10);
    }
    clsArchivio loaded;
    ASSERT_EQ(Load(loaded, folder.Name("v10.qfa")), 1);
    EXPECT_FALSE(loaded.IsCorrupted());
    ASSERT_NE(loaded.FindRowSet(Str("Dieci")), nullptr);
    EXPECT_EQ(Std(loaded.FindRowSet(Str("Dieci"))->GetTextFieldByColumn(0, 0, 0)), "kept");
}

// The file written beside a target is hidden in the target's folder under the target's whole name and six letters
// more, its owner's alone: the name the host's leftover sweep looks for.
TEST(ArchiveFile, TheFileWrittenBesideATargetTakesItsWholeName)
{
    TempFolder folder;
    const std::filesystem::path target(folder.Name("a.qfa").Text());
    const std::filesystem::path beside = ferrolo::atomicfile::MakeBeside(target);
    ASSERT_FALSE(beside.empty());
    EXPECT_EQ(beside.parent_path(), target.parent_path());
    const std::string name = beside.filename().string();
    EXPECT_EQ(name.size(), std::string(".a.qfa.").size() + 6) << name;
    EXPECT_EQ(name.rfind(".a.qfa.", 0), 0u) << name;
    EXPECT_EQ(std::filesystem::status(beside).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(beside);
}

// A save over the file a damaged load came from keeps that file as a numbered backup, even unasked; once saved
// whole it is no more the damaged one, and a save after keeps no other.
TEST(ArchiveFile, ASaveOverTheFileOfADamagedLoadKeepsItAsABackup)
{
    TempFolder folder;
    {
        clsArchivio archive;
        Fill(archive);
        ASSERT_EQ(archive.Save(folder.Name("x.qfa"), 1, 0, false, false, false, clsString()), 1);
    }
    // Its mark cut short: the tables load, the file is damaged.
    std::string bytes = ReadBytes(folder.Name("x.qfa"));
    bytes.pop_back();
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "its own file saved" : "saved naming its file");
        for (const std::string& file : folder.Files()) {
            std::filesystem::remove(folder.Path() / file);
        }
        WriteBytes(folder.Name("x.qfa"), bytes);
        clsArchivio archive;
        Load(archive, folder.Name("x.qfa"));
        ASSERT_TRUE(archive.IsCorrupted());
        const std::string backup = "x.~" + std::to_string(archive.GetIncrementalRelease()) + "_1";
        ASSERT_EQ(own ? archive.WriteArchive(false, false, clsString())
                      : archive.Save(folder.Name("x.qfa"), 1, 0, false, false, false, clsString()),
                  1);
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"x.qfa", backup}));
        EXPECT_EQ(ReadBytes(folder.Name(backup.c_str())), bytes);
        ASSERT_EQ(archive.WriteArchive(false, false, clsString()), 1);
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"x.qfa", backup}));
        clsArchivio saved;
        ASSERT_EQ(Load(saved, folder.Name("x.qfa")), 1);
        EXPECT_FALSE(saved.IsCorrupted());
        ASSERT_NE(saved.FindRowSet(Str("T")), nullptr);
        EXPECT_EQ(saved.FindRowSet(Str("T"))->GetRowCount(), 2);
    }
}
