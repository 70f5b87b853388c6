/*
 * Exercises clsFile, the path methods of clsString and the date form switch against real files in
 * a temporary folder. The format tests write through one clsFile, let it go out of scope, then
 * check the raw bytes with ReadAll and Hex or read them back through a second clsFile. Other tests
 * prepare the bytes by hand with WriteAll, so that reading is checked apart from writing. The
 * older date form is a setting of the thread, not of a file object, so the tests that turn it on
 * turn it off again.
 */
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::ReadAll;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

// Each byte gives two capital digits and a space, the last byte too, so expected texts end in a
// space: bytes AC 02 give "AC 02 ".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The bytes are taken as unsigned: where char is signed, a byte above 7F would shift to a
    // negative index into the digits.
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

// A number is stored seven bits to a byte, lowest bits first, with the high bit set on each byte
// but the last. 300 is 2 * 128 + 44, so 44 with the high bit gives AC and then comes 02.
// 0xFFFFFFFF fills four bytes with 28 bits and leaves 0F for the fifth.
TEST(File, VarintsTable)
{
    const struct {
        std::uint32_t value;
        int count;
        const char* bytes;
    } cases[] = {
        {0, 1, "00 "},
        {1, 1, "01 "},
        {127, 1, "7F "},
        {128, 2, "80 01 "},
        {300, 2, "AC 02 "},
        {0xFFFFFFFFu, 5, "FF FF FF FF 0F "},
    };
    TempFolder folder;
    for (const auto& row : cases) {
        const std::string path = folder.File("v.bin");
        {
            // The writer lives only in this block, so it is gone before the file is read back
            // below.
            clsFile file;
            ASSERT_TRUE(file.Open(path.c_str(), "wb"));
            EXPECT_EQ(file.WriteVarint(row.value), row.count);
        }
        EXPECT_EQ(Hex(ReadAll(path)), row.bytes);
        clsFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "rb"));
        EXPECT_EQ(file.ReadVarint(), row.value);
    }
}

TEST(File, ReadVarintOfACutOrOverlongNumber)
{
    TempFolder folder;
    // Both bytes announce another one and the file ends there, so the number has no last byte and
    // reads as 0.
    WriteAll(folder.File("cut.bin"), "\x80\x80");
    clsFile cut;
    ASSERT_TRUE(cut.Open(folder.File("cut.bin").c_str(), "rb"));
    EXPECT_EQ(cut.ReadVarint(), 0u);
    // The first byte holds 1, the next five add only zero bits, and the bit in the seventh would
    // stand at position 42, outside a 32-bit number. The result stays 1.
    WriteAll(folder.File("long.bin"), "\x81\x80\x80\x80\x80\x80\x01");
    clsFile overlong;
    ASSERT_TRUE(overlong.Open(folder.File("long.bin").c_str(), "rb"));
    EXPECT_EQ(overlong.ReadVarint(), 1u);
}

// Each call writes a 01 byte and then the running number, which starts at 1 and grows by one: 01
// 01, then 01 02.
TEST(File, WriteNextNumber)
{
    TempFolder folder;
    const std::string path = folder.File("n.bin");
    {
        clsFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "wb"));
        EXPECT_TRUE(file.WriteNextNumber());
        EXPECT_TRUE(file.WriteNextNumber());
    }
    EXPECT_EQ(Hex(ReadAll(path)), "01 01 01 02 ");
}

TEST(File, TaggedRecordNumbersCountAcrossOpen)
{
    TempFolder folder;
    const std::string path = folder.File("records.bin");
    clsFile file;
    // Calls on a file not yet open fail without using up a number: the first record number written
    // later is still 1.
    EXPECT_FALSE(file.WriteTaggedNumber(1));
    EXPECT_FALSE(file.WriteNextRecordNumber());
    ASSERT_TRUE(file.Open(path.c_str(), "a+b"));
    EXPECT_TRUE(file.WriteTaggedNumber(300));
    EXPECT_TRUE(file.WriteNextRecordNumber());
    // Opening the same object again keeps its count, so the next record is 2, and the append mode
    // keeps the bytes already there. The 300 written by WriteTaggedNumber (01 AC 02) does not move
    // the count.
    ASSERT_TRUE(file.Open(path.c_str(), "a+b"));
    EXPECT_TRUE(file.WriteNextRecordNumber());
    file.Close();
    EXPECT_EQ(Hex(ReadAll(path)), "01 AC 02 01 01 01 02 ");
}

TEST(File, BytesPositionsAndEnd)
{
    TempFolder folder;
    const std::string path = folder.File("b.bin");
    WriteAll(path, "Z");
    clsFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    // A negative position is no error: the call succeeds and the file stands at 0.
    EXPECT_TRUE(file.Seek(-1));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.ReadByte(), 'Z');
    // The end of the file gives -1, a value outside the range 0 to 255 of a byte.
    EXPECT_EQ(file.ReadByte(), -1);
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_EQ(file.GetPosition(), 1);
    clsFile closed;
    EXPECT_FALSE(closed.IsOk());
    EXPECT_EQ(closed.ReadByte(), -1);
    EXPECT_EQ(closed.GetPosition(), -1);
    // On a closed file this 0 looks the same as a stored 0, so the result alone cannot tell a
    // caller that the read failed.
    EXPECT_EQ(closed.ReadVarint(), 0u);
    EXPECT_FALSE(closed.WriteByte(1));
    clsFile writer;
    ASSERT_TRUE(writer.Open(folder.File("w.bin").c_str(), "wb"));
    // Writing nothing returns false even on an open file, so false does not always mean a disk
    // error.
    EXPECT_FALSE(writer.WriteBytes("x", 0));
    EXPECT_FALSE(writer.WriteString(""));
}

TEST(File, ScrambledStringsAndDates)
{
    TempFolder folder;
    const std::string path = folder.File("s.bin");
    const ScrambleKey key{0x1234, 0};
    const clsDateTime date = clsDateTime::InitFromParts(2024, 2, 29, 13, 45, 30500);
    {
        clsFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "wb"));
        // The length is given because the text holds a null byte, which would otherwise end it
        // after the first letter.
        EXPECT_TRUE(file.WriteScrambledString(key, Bytes(std::string("a\0b", 3))));
        EXPECT_TRUE(file.WriteScrambledString(key, clsString()));
        EXPECT_TRUE(file.WriteDate(key, date));
        EXPECT_TRUE(file.WriteDate(key, clsDateTime()));
    }
    EXPECT_EQ(ReadAll(path).find("a\0b"), std::string::npos);
    clsFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    // The four reads follow the order of the writes, with the same key. The text starts as "old"
    // and is used twice, so the empty string must really replace what was there; the empty date
    // must likewise replace the full one.
    clsString text("old");
    EXPECT_TRUE(file.ReadScrambledString(key, text));
    EXPECT_EQ(Str(text), std::string("a\0b", 3));
    EXPECT_TRUE(file.ReadScrambledString(key, text));
    EXPECT_TRUE(text.IsEmpty());
    clsDateTime back;
    EXPECT_TRUE(file.ReadDate(key, back));
    EXPECT_TRUE(back == date);
    EXPECT_TRUE(file.ReadDate(key, back));
    EXPECT_TRUE(back.IsEmpty());
}

TEST(File, OlderDateForm)
{
    TempFolder folder;
    const std::string path = folder.File("d.bin");
    // 730406 is 1 January 2000.
    WriteAll(path, std::string("\x26\x25\x0B\x00", 4));
    // In this form a date is a bare four-byte day number, lowest byte first: 26 25 0B 00 is
    // 0x000B2526, that is 730406. The switch must be on when ReadDate runs, and goes off before
    // the results are checked.
    clsFile::SetOlderDateForm(true);
    clsFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    clsDateTime date;
    EXPECT_TRUE(file.ReadDate({0, 0}, date));
    clsFile::SetOlderDateForm(false);
    EXPECT_EQ(date.GetYear(), 2000);
    EXPECT_EQ(date.GetMonth(), 1);
    EXPECT_EQ(date.GetDay(), 1);
}

TEST(File, OlderDateFormBelongsToItsThread)
{
    clsFile::SetOlderDateForm(true);
    // Starts as true so that only the other thread's answer can make it false. The join comes
    // before the check, so the value is written by the time it is read.
    bool seen = true;
    std::thread other([&seen] { seen = clsFile::OlderDateForm(); });
    other.join();
    EXPECT_FALSE(seen);
    EXPECT_TRUE(clsFile::OlderDateForm());
    clsFile::SetOlderDateForm(false);
}

// Regression: a length field read from the file must never size an allocation beyond the file.
TEST(File, HostileLengthsAreRefused)
{
    TempFolder folder;
    // The first input announces 4294967295 bytes and has 3, the second announces 5 and has 2, and
    // the third stops inside the length itself. The literals are split because a hex escape would
    // otherwise take the letters a, b and c as further digits.
    const std::string inputs[] = {
        "\xFF\xFF\xFF\xFF\x0F" "abc",
        "\x05" "ab",
        "\x80",
    };
    for (const auto& input : inputs) {
        WriteAll(folder.File("h.bin"), input);
        clsFile file;
        ASSERT_TRUE(file.Open(folder.File("h.bin").c_str(), "rb"));
        clsString text("old");
        EXPECT_FALSE(file.ReadScrambledString({1, 0}, text));
        // A refused read empties the text instead of leaving the old content.
        EXPECT_TRUE(text.IsEmpty());
        clsDateTime date;
        // The failed string read may have moved the position; the date must meet the same bad
        // length from the start.
        file.Rewind();
        EXPECT_FALSE(file.ReadDate({1, 0}, date));
    }
}

TEST(File, ReadInfo)
{
    TempFolder folder;
    WriteAll(folder.File("info.txt"), "12345");
    clsFile file(folder.File("info.txt").c_str());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_EQ(file.Size(), 5);
    EXPECT_EQ(Str(file.Name()), "info.txt");
    EXPECT_EQ(Str(file.Folder()), folder.Path().string());
    EXPECT_FALSE(file.Modified().IsEmpty());
    clsFile missing;
    // A file that is not there still gets its name and folder, split from the path text at the
    // last backslash, while its size is 0.
    EXPECT_FALSE(missing.ReadInfo("c:\\dati\\nessuno.txt"));
    EXPECT_EQ(Str(missing.Name()), "nessuno.txt");
    EXPECT_EQ(Str(missing.Folder()), "c:\\dati");
    EXPECT_EQ(missing.Size(), 0);
}

TEST(File, PathHelpers)
{
    TempFolder folder;
    const clsString file = folder.File("a.txt").c_str();
    EXPECT_FALSE(file.FileExists());
    // A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(file.FileSize(), -1);
    WriteAll(folder.File("a.txt"), "abc");
    EXPECT_TRUE(file.FileExists());
    EXPECT_EQ(file.FileSize(), 3);
    const clsString renamed = folder.File("b.txt").c_str();
    EXPECT_TRUE(file.RenameFile(renamed));
    EXPECT_TRUE(renamed.CopyFileTo(folder.File("c.txt").c_str()));
    EXPECT_EQ(ReadAll(folder.File("c.txt")), "abc");
    EXPECT_FALSE(clsString(folder.File("none.txt").c_str()).CopyFileTo(folder.File("d.txt").c_str()));
    // The target's folder is not created by the copy: a path through missing folders fails.
    EXPECT_FALSE(renamed.CopyFileTo(folder.File("no/such/folder/d.txt").c_str()));
    EXPECT_TRUE(renamed.RemoveFile());
    EXPECT_FALSE(renamed.RemoveFile());
    WriteAll(folder.File("empty.txt"), "");
    // A copy of zero bytes counts as a success.
    EXPECT_TRUE(clsString(folder.File("empty.txt").c_str()).CopyFileTo(folder.File("empty2.txt").c_str()));
}

// Names are Windows-1252 text while the file system holds UTF-8: an accented name used to find no file.
TEST(File, AccentedNamesAndBackslashesReachTheFileSystem)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.File("sub"));
    WriteAll(folder.File("sub/ricevuta_\xC3\xA8.txt"), "1234");
    // The byte E8 must become C3 A8 and the backslash a slash before the file written above can be
    // found.
    const clsString name = (folder.File("sub") + "\\ricevuta_\xE8.txt").c_str();
    EXPECT_TRUE(name.FileExists());
    EXPECT_EQ(name.FileSize(), 4);
    clsFile file(name);
    EXPECT_TRUE(file.IsFile());
    EXPECT_EQ(file.Size(), 4);
    const clsString copy = (folder.File("sub") + "/copia_\xE8.txt").c_str();
    EXPECT_TRUE(name.CopyFileTo(copy));
    EXPECT_EQ(ReadAll(folder.File("sub/copia_\xC3\xA8.txt")), "1234");
    EXPECT_TRUE(copy.RemoveFile());
    EXPECT_FALSE(std::filesystem::exists(folder.File("sub/copia_\xC3\xA8.txt")));
}

TEST(File, ForceDirectories)
{
    TempFolder folder;
    const clsString deep = folder.File("x/y/z").c_str();
    EXPECT_TRUE(deep.ForceDirectories());
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("x/y/z")));
    // False here means the folder was already there, not that something went wrong. A bare drive
    // or an empty path, with nothing to create, gives true.
    EXPECT_FALSE(deep.ForceDirectories());
    EXPECT_TRUE(clsString("C:").ForceDirectories());
    EXPECT_TRUE(clsString("").ForceDirectories());
}

TEST(File, FindFile)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "A");
    std::filesystem::create_directories(folder.Path() / "B");
    WriteAll(folder.File("B/n.xml"), "x");
    clsCStrings folders;
    // The first folder exists but lacks the file, so the search has to go on to the second.
    folders.AddCopies(folder.File("A").c_str(), 1);
    folders.AddCopies(folder.File("B").c_str(), 1);
    EXPECT_EQ(Str(clsString::FindFile("n.xml", folders, false)), folder.File("B/n.xml"));
    EXPECT_TRUE(clsString::FindFile("m.xml", folders, true).IsEmpty());
    const clsString direct = folder.File("B/n.xml").c_str();
    // A full path is found even with no folders to search.
    EXPECT_EQ(Str(clsString::FindFile(direct, clsCStrings(), true)), folder.File("B/n.xml"));
}

TEST(File, ScanFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "sub");
    std::filesystem::create_directories(folder.Path() / ".hidden");
    WriteAll(folder.File("a.xml"), "1");
    WriteAll(folder.File("b.txt"), "22");
    WriteAll(folder.File("sub/c.xml"), "333");
    WriteAll(folder.File(".hidden/d.xml"), "4");
    clsFileList list;
    // The percent sign stands for any run of characters. a.xml and sub/c.xml make 2; d.xml is left
    // out because its folder's name starts with a dot.
    EXPECT_EQ(clsFile::ScanFolder(folder.Path().string().c_str(), "%.xml", list, 0, false, true), 2);
    // The list is searched by full path through a pointer. The cast gives the temporary string an
    // address that can be taken, and the string lives until the call has returned.
    clsFile* a = list.Get(&static_cast<const clsString&>(clsString(folder.File("a.xml").c_str())));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size(), 1);
    EXPECT_TRUE(a->IsFile());
    EXPECT_TRUE(list.Exists(&static_cast<const clsString&>(clsString(folder.File("sub/c.xml").c_str()))));
    clsFileList folders;
    EXPECT_EQ(clsFile::ScanFolder(folder.Path().string().c_str(), "", folders, 1, false, false), 1);
    // The files are deleted from the disk, not just from the list; b.txt, which the pattern had
    // left out, remains.
    EXPECT_EQ(clsFile::DeleteFiles(list), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.xml")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("sub/c.xml")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("b.txt")));
    clsFileList none;
    EXPECT_EQ(clsFile::ScanFolder("/nonexistent/folder", "", none, 2, false, true), 0);
}

} // namespace
} // namespace vornbase
