/*
 * Pins the storage side of clsString: assigning, growing, clearing and appending, then conversion
 * between Windows-1252 and UTF-8, and finally saving and loading files. Many checks go through
 * Terminated, which also confirms the zero byte after the text, so a result with the right
 * characters but no terminator still fails. Several cases feed a string its own buffer or compare
 * buffer pointers, because reuse of memory is part of what callers see. The file cases each work
 * in a TempFolder of their own and count its entries to find leftovers.
 */
#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"
#include "tests/support/LimiteFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace vornbase {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadAll;
using testing::Str;
using testing::TempFolder;

// The text, checked to carry the zero byte the buffer always has after it.
std::string Terminated(const clsString& s)
{
    // A string that has not been given text may have no buffer, and then there is no byte to look
    // at. EXPECT lets the text be returned and compared even when the terminator is wrong.
    if (s.Buffer()) {
        EXPECT_EQ(s.Buffer()[s.Length()], 0);
    }
    return Str(s);
}

TEST(StringAssign, FlagsFoldTrimAndDropBlanks)
{
    struct Row {
        const char* source;
        int length;
        int flags;
        std::string expected;
    };
    // Flag 1 turns each CR and LF into a blank, so "a\r\nb" gets two; 2 trims both ends; 4 shrinks
    // runs of blanks and drops those next to a comma or a quoted part. Text in single quotes is
    // left alone, line breaks included, and a doubled quote does not end it. The length counts
    // source bytes before trimming: 5 bytes of "   abcdef" are three blanks and "ab".
    const Row rows[] = {
        {"  SELECT  a ,\r\n b  ", -1, 7, "SELECT a, b"},
        {"a ,  b", -1, 4, "a,b"},
        {"a   b", -1, 4, "a b"},
        {" a", -1, 4, " a"},
        {"x  'a  b\r\n'  y", -1, 7, "x'a  b\r\n'y"},
        {"a\r\nb", -1, 1, "a  b"},
        {"a\r\nb", -1, 5, "a b"},
        {"a \nb", -1, 5, "a b"},
        {"\nab", -1, 1, " ab"},
        {"\r\nab", -1, 5, " ab"},
        {"a\r\nb", -1, 4, "a\r\nb"},
        {"   abcdef", 5, 2, "ab"},
        {"  ab  ", -1, 2, "ab"},
        {"  ab  ", -1, 0, "  ab  "},
        {"a b", 2, 0, "a "},
        {"'it''s'  x", -1, 4, "'it''s'x"},
    };
    for (const Row& row : rows) {
        clsString s;
        s.Assign(row.length, row.source, row.flags);
        EXPECT_EQ(Terminated(s), row.expected) << row.source << " flags " << row.flags;
        // A second zero byte is expected behind the terminator, so the buffer needs room for two
        // bytes more than the text.
        EXPECT_EQ(s.Buffer()[s.Length() + 1], 0) << row.source;
    }
}

TEST(StringAssign, EmptySourcesKeepTheBuffer)
{
    struct Row {
        const char* text;
        int length;
    };
    // Null is an empty source whatever length comes with it, so the 5 in the last row must not
    // lead to a read.
    const Row rows[] = {{"", -1}, {"abc", 0}, {nullptr, -1}, {nullptr, 5}};
    for (const Row& row : rows) {
        clsString s("earlier text");
        const char* buffer = s.Buffer();
        const int capacity = s.Capacity();
        s.Assign(row.length, row.text, 0);
        EXPECT_EQ(s.Length(), 0);
        EXPECT_EQ(s.Buffer(), buffer);
        EXPECT_EQ(s.Capacity(), capacity);
        EXPECT_EQ(s.Buffer()[0], 0);
    }
}

TEST(StringAssign, ReusesBufferWhenLargeEnough)
{
    clsString s("a fairly long text to start with");
    const char* buffer = s.Buffer();
    s.AssignText("short");
    EXPECT_EQ(s.Buffer(), buffer);
    EXPECT_EQ(Terminated(s), "short");
}

TEST(StringAssign, PartOfOwnText)
{
    clsString s("hello world");
    // The source lies inside the buffer being written, so the copy has to cope with overlap and
    // must not clear or free the buffer first.
    s.Assign(5, s.Buffer() + 6, 0);
    EXPECT_EQ(Terminated(s), "world");
    s.Assign(-1, s.Buffer() + 1, 0);
    EXPECT_EQ(Terminated(s), "orld");
    s.AssignNormalized(s, 0);
    EXPECT_EQ(Terminated(s), "orld");
    // A length running past the text is cut at the text's end.
    s.Assign(100, s.Buffer() + 2, 0);
    EXPECT_EQ(Terminated(s), "ld");
}

TEST(StringAssign, CharsStringsAndBytes)
{
    clsString s;
    s.AssignChar('x');
    EXPECT_EQ(Terminated(s), "x");
    // A zero character gives an empty text, not a text of one zero byte.
    s.AssignChar('\0');
    EXPECT_EQ(s.Length(), 0);
    s.AssignBytes("a\0b", 3);
    EXPECT_EQ(Terminated(s), std::string("a\0b", 3));
    clsString copy;
    // The copy goes by the stored length; stopping at the first zero byte would leave just "a".
    copy.AssignString(s);
    EXPECT_EQ(Terminated(copy), std::string("a\0b", 3));
    // Assigning a string to itself must keep its text, which emptying the target first would lose.
    copy.AssignString(copy);
    EXPECT_EQ(copy.Length(), 3);
    clsString target("old");
    s.CopyTo(target);
    EXPECT_EQ(target, s);
    clsString withoutBuffer;
    // A source without a buffer still empties the target, with all three flags set.
    target.AssignNormalized(withoutBuffer, 7);
    EXPECT_EQ(target.Length(), 0);
}

TEST(StringStorage, FlagFollowsCopiesButNotAssignments)
{
    clsString s("abc");
    s.SetFlag(7);
    clsString copy(s);
    EXPECT_EQ(copy.Flag(), 7);
    clsString other;
    // Assignment moves only the text: other keeps its own flag of 0, whereas the copy and move
    // constructors take over the 7.
    other = s;
    EXPECT_EQ(other.Flag(), 0);
    EXPECT_EQ(Str(other), "abc");
    clsString moved(std::move(copy));
    EXPECT_EQ(moved.Flag(), 7);
    EXPECT_EQ(Str(moved), "abc");
    other = std::move(moved);
    EXPECT_EQ(other.Flag(), 0);
    EXPECT_EQ(Str(other), "abc");
}

TEST(StringStorage, ReserveGrowth)
{
    clsString s;
    EXPECT_TRUE(s.Reserve(10));
    EXPECT_EQ(s.Capacity(), 23);
    // A request equal to the capacity grows.
    EXPECT_TRUE(s.Reserve(23));
    EXPECT_EQ(s.Capacity(), 42);
    s.AssignText("keep me");
    // The second argument keeps the text, which must survive the move to a larger buffer.
    EXPECT_TRUE(s.Reserve(100, true, false, true));
    EXPECT_EQ(s.Capacity(), 102);
    EXPECT_EQ(Terminated(s), "keep me");
    const char* buffer = s.Buffer();
    // Without the keep argument the text is emptied even though the buffer is large enough to
    // stay.
    EXPECT_TRUE(s.Reserve(5, false));
    EXPECT_EQ(s.Buffer(), buffer);
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Buffer()[0], 0);
    s.AssignText("gone");
    // The third argument asks for a zeroed buffer; byte 150 lies far beyond any text stored so
    // far.
    EXPECT_TRUE(s.Reserve(200, false, true));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Buffer()[150], 0);
}

TEST(StringStorage, ClearFreesOrWipes)
{
    clsString s("secret");
    s.Clear(false, true);
    EXPECT_NE(s.Buffer(), nullptr);
    EXPECT_EQ(s.Length(), 0);
    // Wiping covers the whole capacity, so remains of longer earlier texts go as well, not just
    // the current length.
    for (int i = 0; i < s.Capacity(); ++i) {
        EXPECT_EQ(s.Buffer()[i], 0);
    }
    s.Clear(true);
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_EQ(s.Capacity(), 0);
    // Text() gives an empty C string when there is no buffer, while Buffer() gives null, so only
    // Text() can go straight to functions that need a string.
    EXPECT_STREQ(s.Text(), "");
    EXPECT_EQ(clsString::EmptyString().Buffer(), nullptr);
}

TEST(StringAppend, CharByCharStaysTerminated)
{
    clsString s;
    std::string expected;
    // A hundred characters outgrow the first buffer of 32, so both zero bytes are also checked
    // across a reallocation. ASSERT stops at the first bad step instead of repeating the failure
    // for the rest.
    for (int i = 0; i < 100; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        s.AppendChar(static_cast<unsigned char>(c));
        expected += c;
        ASSERT_EQ(Terminated(s), expected);
        ASSERT_EQ(s.Buffer()[s.Length() + 1], 0);
    }
    clsString first;
    first.AppendChar('x');
    EXPECT_EQ(first.Capacity(), 32);
}

TEST(StringAppend, TextsAndStrings)
{
    clsString s;
    s.AppendText("abc", -1);
    s.AppendText("defgh", 2);
    // A null text adds nothing, even with a positive length.
    s.AppendText(nullptr, 3);
    EXPECT_EQ(Terminated(s), "abcde");
    // A negative length appended nothing once the string held text.
    s.AppendText("fg", -1);
    EXPECT_EQ(Terminated(s), "abcdefg");
    s.Assign(5, s.Buffer(), 0);
    s += clsString("!");
    EXPECT_EQ(Terminated(s), "abcde!");
    // Appending a string to itself doubles it. Growth may move the buffer the source points into,
    // so the source must stay readable until it is copied; the same holds for the part of its own
    // text added next.
    s.Append(s);
    EXPECT_EQ(Terminated(s), "abcde!abcde!");
    s.AppendText(s.Buffer() + 10, 2);
    EXPECT_EQ(Terminated(s), "abcde!abcde!e!");
}

TEST(StringAppend, Concatenation)
{
    struct Row {
        clsString result;
        std::string expected;
    };
    const clsString tab("\t");
    const clsString empty;
    const clsString abc("abc");
    // JoinWithLeadChar uses the first character of the left side as separator, so ";x" and "y"
    // give ";x;y"; with either side empty none is added. SuffixIfNotEmpty treats a null suffix
    // differently from an empty one: null gives an empty result, "" leaves "abc".
    // SuffixStringIfNotEmpty gives an empty result for an empty suffix string.
    const Row rows[] = {
        {abc + "def", "abcdef"},
        {abc + static_cast<const char*>(nullptr), "abc"},
        {abc + clsString("d"), "abcd"},
        {abc + -42, "abc-42"},
        {empty + 7, "7"},
        {tab.JoinWithLeadChar(clsString("a")), "\t\ta"},
        {clsString(";x").JoinWithLeadChar(clsString("y")), ";x;y"},
        {empty.JoinWithLeadChar(clsString("y")), "y"},
        {abc.JoinWithLeadChar(empty), "abc"},
        {abc.SuffixIfNotEmpty(".txt"), "abc.txt"},
        {abc.SuffixIfNotEmpty(""), "abc"},
        {abc.SuffixIfNotEmpty(nullptr), ""},
        {empty.SuffixIfNotEmpty(".txt"), ""},
        {abc.SuffixStringIfNotEmpty(clsString("!")), "abc!"},
        {abc.SuffixStringIfNotEmpty(empty), ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Terminated(row.result), row.expected);
    }
    clsString flagged("x");
    flagged.SetFlag(3);
    // The sum takes its flag from the left operand.
    EXPECT_EQ((flagged + "").Flag(), 3);
}

TEST(StringAppend, Separated)
{
    struct Row {
        const char* start;
        const char* text;
        const char* separator;
        bool force;
        std::string expected;
    };
    // The separator goes in only between two nonempty parts, unless force is set: then "" and "b"
    // give ", b". A null separator joins the parts directly.
    const Row rows[] = {
        {"a", "b", ", ", false, "a, b"},  {"", "b", ", ", false, "b"},  {"a", "", ", ", false, "a"},
        {"a", "b", nullptr, false, "ab"}, {"", "b", ", ", true, ", b"}, {"a", "", ", ", true, "a, "},
    };
    for (const Row& row : rows) {
        clsString s(row.start);
        s.AppendSeparated(clsString(row.text), row.separator, row.force);
        EXPECT_EQ(Terminated(s), row.expected) << row.start << "|" << row.text;
        clsString t(row.start);
        // The string version has to agree row by row, including the separator built from null.
        t.AppendSeparatedString(clsString(row.text), clsString(row.separator), row.force);
        EXPECT_EQ(Terminated(t), row.expected) << row.start << "|" << row.text;
    }
}

TEST(StringBytes, FirstLastAndCopyToBuffer)
{
    EXPECT_EQ(clsString().FirstChar(), 0);
    EXPECT_EQ(clsString().LastChar(), 0);
    EXPECT_EQ(clsString("ab").FirstChar(), 'a');
    // The byte comes back as 232, not as the negative value a signed char would give.
    EXPECT_EQ(Bytes("a\xE8").LastChar(), 0xE8);

    char out[8];
    // The filler shows which bytes were written. With the last argument true, a limit of 3 writes
    // three characters plus a zero, so the destination needs one byte more than the limit.
    std::memset(out, 'z', sizeof out);
    clsString("abcdef").CopyToBuffer(out, 3, true);
    EXPECT_EQ(std::string(out, 5), std::string("abc\0z", 5));

    std::memset(out, 'z', sizeof out);
    // With the last argument false the rest up to the limit is filled with zeros, and nothing is
    // written beyond it: byte 5 is still z.
    clsString("ab").CopyToBuffer(out, 5, false);
    EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0z", 6));

    std::memset(out, 'z', sizeof out);
    clsString().CopyToBuffer(out, 5, true);
    EXPECT_EQ(std::string(out, 2), std::string("\0z", 2));

    // A null destination has to be ignored; coming back without a crash is the whole check.
    clsString("ab").CopyToBuffer(nullptr, 5, true);
}

TEST(StringUtf8, FromUtf8)
{
    struct Row {
        std::string utf8;
        std::string expected;
    };
    // Stray continuation bytes and zero bytes vanish, while a broken or unmappable character
    // becomes a single '?'. U+0081 passes as byte 0x81, but U+0080 cannot, since byte 0x80 is the
    // euro sign. F4 90 80 80 would be U+110000, just past the last code point. Some literals are
    // split because a hex escape swallows any hex digits that follow, such as the a after \x9C.
    const Row rows[] = {
        {"\xC3\xA8", "\xE8"},
        {"\xE2\x82\xAC", "\x80"},
        {"\x80", ""},
        {"a\x80z", "az"},
        {"caff\xC3\xA8 \xE2\x80\x9C"
         "a\xE2\x80\x9D",
         "caff\xE8 \x93"
         "a\x94"},
        {"\xC5\xB8", "\x9F"},
        {"\xC2\x81", "\x81"},
        // No Windows-1252 byte for these: they become '?'.
        {"\xE4\xB8\xAD", "?"},
        {"\xF0\x9F\x98\x80", "?"},
        {"\xC2\x80", "?"},
        // Sequences cut short by the end or by a plain byte.
        {"a\xC3", "a?"},
        {"\xC3"
         "A",
         "?A"},
        {"\xE2\x82"
         "b",
         "?b"},
        {"\xF8\x80"
         "c",
         "c"},
        // Characters spelled with more bytes than needed are refused.
        {"..\xC0\xAF", "..?"},
        {"\xE0\x80\xAE", "?"},
        {"\xC0\x80", "?"},
        {"\xF4\x90\x80\x80", "?"},
        {std::string("a\0b", 3), "ab"},
        {"\xEF\xBB\xBFx", "?x"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Terminated(Bytes(row.utf8).FromUtf8()), row.expected) << row.utf8;
    }
}

TEST(StringUtf8, ToUtf8)
{
    struct Row {
        std::string text;
        std::string expected;
    };
    // Bytes 0x80 to 0x9F go through the Windows-1252 table, so 0x80 becomes U+20AC in three bytes.
    // Byte 0x81 has no character there and becomes U+0081, which FromUtf8 turns back.
    const Row rows[] = {
        {"\xE8", "\xC3\xA8"},
        {"\x80", "\xE2\x82\xAC"},
        {"abc", "abc"},
        {"\x81", "\xC2\x81"},
        {"\x9F", "\xC5\xB8"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Terminated(Bytes(row.text).ToUtf8(1252)), row.expected) << row.text;
    }
    // A code page other than 1252, here 850, yields an empty text, not a guess.
    EXPECT_EQ(Bytes("\xE8").ToUtf8(850).Length(), 0);
}

TEST(StringUtf8, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Starts at 1 because FromUtf8 drops zero bytes, so byte 0 could not survive.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Str(Bytes(all).ToUtf8(1252).FromUtf8()), all);
}

TEST(StringUtf8, DecodeAndAdvance)
{
    // The characters start at bytes 0, 1, 3 and 6, and the text ends at 7; the tables below rest
    // on these offsets.
    const clsString s = Bytes("a\xC3\xA8\xE2\x82\xAC"
                              "b");
    struct Row {
        int position;
        int codePoint;
    };
    // Position 2 is inside a character, 7 is the end and -1 lies before the start; all three
    // decode to 0.
    const Row decoded[] = {{0, 'a'}, {1, 0xE8}, {2, 0}, {3, 0x20AC}, {6, 'b'}, {7, 0}, {-1, 0}};
    for (const Row& row : decoded) {
        EXPECT_EQ(s.Utf8DecodeAt(row.position), row.codePoint) << row.position;
    }
    struct Move {
        int position;
        int n;
        int expected;
    };
    // Moves count characters, so 3 from position 0 lands on 6. Nine steps from 0 stop at the end,
    // 7, but a move from 8, already outside, goes on to 9, and one step back from 0 gives -1.
    // Callers still have to check the range.
    const Move moves[] = {
        {0, 1, 1},  {1, 1, 3},  {3, 1, 6},  {0, 3, 6},   {0, 4, 7}, {0, 9, 7}, {6, -1, 3},
        {3, -1, 1}, {7, -1, 6}, {7, -4, 0}, {0, -1, -1}, {2, 0, 2}, {8, 1, 9}, {-1, 2, 0},
    };
    for (const Move& move : moves) {
        EXPECT_EQ(s.Utf8Advance(move.position, move.n), move.expected) << move.position << " by " << move.n;
    }
    EXPECT_EQ(clsString().Utf8Advance(0, 1), 1);
    int position = 1;
    // Returns the character at position and moves the position past its two bytes.
    EXPECT_EQ(s.Utf8Next(position), 0xE8);
    EXPECT_EQ(position, 3);
}

TEST(StringUtf8, RemoveBom)
{
    clsString s = Bytes("\xEF\xBB\xBFhello");
    s.RemoveUtf8Bom();
    EXPECT_EQ(Terminated(s), "hello");
    // A second call finds no mark and must not cut three bytes of real text.
    s.RemoveUtf8Bom();
    EXPECT_EQ(Terminated(s), "hello");
    clsString shortText = Bytes("\xEF\xBB");
    shortText.RemoveUtf8Bom();
    EXPECT_EQ(shortText.Length(), 2);
}

TEST(StringFile, SaveAndLoad)
{
    TempFolder folder;
    const clsString name = folder.Name("data.bin");
    // The length of 12 is given because the literal holds a zero byte. The line break, the zero
    // and 0xE8 must reach the disk unchanged, without text mode or conversion.
    const std::string bytes("line\r\n\0\xE8 end", 12);
    EXPECT_TRUE(Bytes(bytes).SaveToFile(name, true));
    EXPECT_EQ(ReadAll(folder.Path() / "data.bin"), bytes);

    clsString loaded;
    EXPECT_EQ(loaded.LoadFromFile(name), 12);
    EXPECT_EQ(Terminated(loaded), bytes);

    // With false as second argument the text is added at the end; with true it replaces the
    // content.
    EXPECT_TRUE(clsString("+more").SaveToFile(name, false));
    EXPECT_EQ(ReadAll(folder.Path() / "data.bin"), bytes + "+more");

    EXPECT_TRUE(clsString("new").SaveToFile(name, true));
    EXPECT_EQ(ReadAll(folder.Path() / "data.bin"), "new");
}

TEST(StringFile, EmptyTextTruncatesButReportsFailure)
{
    TempFolder folder;
    const clsString name = folder.Name("empty.txt");
    EXPECT_TRUE(clsString("old").SaveToFile(name, true));
    // False does not mean the file is untouched: it has been cut to zero bytes all the same.
    EXPECT_FALSE(clsString().SaveToFile(name, true));
    EXPECT_TRUE(fs::exists(folder.Path() / "empty.txt"));
    EXPECT_EQ(fs::file_size(folder.Path() / "empty.txt"), 0u);
    EXPECT_FALSE(clsString().SaveToFile(name, false));
}

TEST(StringFile, FailedSaveLeavesNothingBehind)
{
    TempFolder folder;
    // The target is a folder: the rename into place fails and no stray file may remain.
    fs::create_directory(folder.Path() / "target");
    EXPECT_FALSE(clsString("text").SaveToFile(folder.Name("target"), true));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "target"));
    // One entry, the folder itself, proves that no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(clsString("text").SaveToFile(folder.Name("missing/file.txt"), true));
    EXPECT_FALSE(clsString("text").SaveToFile(clsString(), true));
}

using support::FileSizeLimit;

TEST(StringFile, WriteFailureKeepsThePreviousFile)
{
    TempFolder folder;
    const clsString name = folder.Name("kept.txt");
    EXPECT_TRUE(clsString("previous").SaveToFile(name, true));
    const clsString large(std::string(4096, 'x').c_str());
    {
        // 4096 bytes against a limit of 1024 make the write fail partway. The block ends the
        // limit's lifetime before the file is read back.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(large.SaveToFile(name, true));
    }
    EXPECT_EQ(ReadAll(folder.Path() / "kept.txt"), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(StringFile, KeepsTheModeOfTheReplacedFile)
{
    TempFolder folder;
    const fs::path path = folder.Path() / "mode.txt";
    EXPECT_TRUE(clsString("one").SaveToFile(folder.Name("mode.txt"), true));
    // A replacement file would otherwise get its mode from the process umask, so group and other
    // access could change with each save.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(clsString("two").SaveToFile(folder.Name("mode.txt"), true));
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    EXPECT_EQ(fs::status(path).permissions(), mode);
}

TEST(StringFile, LoadFailuresLeaveNoBuffer)
{
    TempFolder folder;
    std::ofstream(folder.Path() / "zero.txt").close();
    // Covers a missing file, an empty file, a string without a name and the folder itself. All
    // return 0, so a caller cannot tell an empty file from a failed load.
    const clsString names[] = {folder.Name("missing.txt"), folder.Name("zero.txt"), clsString(), folder.Name("")};
    for (const clsString& name : names) {
        clsString s("previous");
        EXPECT_EQ(s.LoadFromFile(name), 0) << name.Text();
        // Unlike an empty assignment, which keeps the buffer, a load without content frees it, so
        // the previous text cannot be mistaken for the file's.
        EXPECT_EQ(s.Buffer(), nullptr);
    }
}

TEST(StringFile, NamesAreWindows1252)
{
    TempFolder folder;
    clsString name = folder.Name("");
    name.AppendText("caff\xE8.txt", -1);
    EXPECT_TRUE(clsString("x").SaveToFile(name, true));
    // The name is converted to UTF-8 for the file system: the single byte 0xE8 appears on disk as
    // C3 A8. Loading has to convert in the same way to find the file again.
    EXPECT_TRUE(fs::exists(folder.Path() / "caff\xC3\xA8.txt"));
    clsString loaded;
    EXPECT_EQ(loaded.LoadFromFile(name), 1);
}

} // namespace
} // namespace vornbase
