#include "ArchiveFilesSupport.h"

#include "engine/VornFerrolo/archive/FileMark.h"

#include <atomic>
#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using namespace archivetest;

namespace {

// Which syncs of this program fail, as a full or failing disk makes them.
enum class clsFailing { None, Files, Folders };
std::atomic<clsFailing> failing{clsFailing::None};

class Failing {
public:
    explicit Failing(clsFailing kind) { failing = kind; }
    ~Failing() { failing = clsFailing::None; }
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;
};

} // namespace

extern "C" int fsync(int fd)
{
    const clsFailing now = failing.load();
    struct stat status {};
    if (now != clsFailing::None && ::fstat(fd, &status) == 0
        && S_ISDIR(status.st_mode) == (now == clsFailing::Folders)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

// A save whose file or folder cannot be synced is no save: it says so, the archive stays changed and its last save
// the one before; the file is left as it was unless only the folder's entry failed, and nothing else is left.
TEST(ArchiveSync, ASaveThatCannotBeSyncedIsRefused)
{
    const struct {
        clsFailing kind;
        bool backup;
        bool replaced;  // the new file is in place all the same
    } cases[] = {
        {clsFailing::Files, false, false},
        {clsFailing::Files, true, false},
        {clsFailing::Folders, false, true},
        {clsFailing::Folders, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.kind == clsFailing::Files ? "files" : "folders") + (each.backup ? ", backup" : ""));
        TempFolder folder;
        clsArchivio archive;
        archive.SetIncrementalRelease(4);
        clsRowSet* t = MakeTable(archive, "T", "Name", "T");
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str("Rossi"), 0);
        ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, true, clsString()), 1);
        const std::string before = ReadBytes(folder.Name("a.qfa"));
        const ferrolo::filemark::clsNumber last = archive.LastSave();
        ASSERT_TRUE(archive.AddRecord(Str("T"), Str("Name"), Str("'Verdi'")));
        ASSERT_TRUE(archive.GetModified());
        {
            Failing fails(each.kind);
            EXPECT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, each.backup, false, true, clsString()), 0);
        }
        EXPECT_TRUE(archive.GetModified());
        EXPECT_EQ(archive.LastSave(), last);
        std::vector<std::string> files{"a.qfa"};
        if (each.backup && each.replaced) {
            files.push_back("a.~4_1");
            EXPECT_EQ(ReadBytes(folder.Name("a.~4_1")), before);
        }
        EXPECT_EQ(folder.Files(), files);
        EXPECT_EQ(ReadBytes(folder.Name("a.qfa")) == before, !each.replaced);
        // The next save, the disk well again, writes it whole.
        ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, true, clsString()), 1);
        EXPECT_FALSE(archive.GetModified());
        clsArchivio loaded;
        clsArchivio::clsLoadArchive options;
        options.key = 0;
        ASSERT_EQ(loaded.LoadArchive(folder.Name("a.qfa"), options), 1);
        ASSERT_NE(loaded.FindRowSet(Str("T")), nullptr);
        EXPECT_EQ(loaded.FindRowSet(Str("T"))->GetRowCount(), 2);
    }
}

// A snapshot whose file cannot be synced is not written, one whose folder cannot be synced is not placed; nothing
// is left beside the target once the snapshot goes.
TEST(ArchiveSync, ASnapshotThatCannotBeSyncedIsRefused)
{
    for (const clsFailing kind : {clsFailing::Files, clsFailing::Folders}) {
        SCOPED_TRACE(kind == clsFailing::Files ? "files" : "folders");
        TempFolder folder;
        clsArchivio archive;
        clsRowSet* t = MakeTable(archive, "T", "Name", "T");
        t->SetTextFieldByColumn(0, t->NewDataRow(false), Str("Rossi"), 0);
        ASSERT_EQ(archive.Save(folder.Name("a.qfa"), 1, 0, false, false, false, clsString()), 1);
        const ferrolo::filemark::clsNumber last = archive.LastSave();
        {
            clsArchivio::clsSnapshot snapshot;
            ASSERT_TRUE(archive.TakeSnapshot(clsString(), 0, false, clsString(), snapshot));
            Failing fails(kind);
            const bool written = clsArchivio::WriteSnapshot(snapshot);
            EXPECT_EQ(written, kind == clsFailing::Folders);
            if (written) {
                EXPECT_FALSE(archive.PlaceSnapshot(snapshot));
            }
        }
        EXPECT_EQ(archive.LastSave(), last);
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.qfa"}));
    }
}
