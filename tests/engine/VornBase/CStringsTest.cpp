/*
 * Exercises the lists of strings and of integers, and clsConfig, which cuts marked blocks out of a
 * list of lines. Text is split into items, joined again, and read from or written to files. The
 * Items overloads flatten a list into a vector, so one comparison covers count, order and content,
 * while ListOf and ConfigOf build lists from literals. Several tests start from a list that
 * already holds an item, to show whether a call replaces or appends.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsConfig.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vornbase::clsCInts;
using vornbase::clsConfig;
using vornbase::clsCStrings;
using vornbase::clsString;
using vornbase::testing::ReadAll;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;

namespace {

std::vector<std::string> Items(const clsCStrings& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) {
        const clsString* item = list.GetItem(i);
        items.push_back(item ? std::string(item->Text(), static_cast<std::size_t>(item->Length())) : "<none>");
    }
    return items;
}

std::vector<int> Items(const clsCInts& list)
{
    std::vector<int> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.GetValue(i));
    return items;
}

using Lines = std::vector<std::string>;

// Lines pass through c_str(), so one with a zero byte would be cut short; the test of such a line
// reads it from a file.
clsCStrings ListOf(const Lines& lines)
{
    clsCStrings list;
    for (const auto& line : lines)
        list.AddCopies(clsString(line.c_str()), 1);
    return list;
}

clsConfig ConfigOf(const Lines& lines)
{
    clsConfig config;
    for (const auto& line : lines)
        config.AddCopies(clsString(line.c_str()), 1);
    return config;
}

} // namespace

TEST(CStrings, SetTextSplitsAtEverySeparator)
{
    struct Case {
        const char* text;
        bool trim;
        char unquote;
        Lines items;
    };
    // A separator closes an item: "a,b," gives two items, "," one empty item and "" none. Quotes
    // protect a separator from splitting in none of the rows without an unquote character; given
    // one, the outer quotes go and the doubled quote becomes one.
    const Case cases[] = {
        {"", false, 0, {}},
        {"a,,b", false, 0, {"a", "", "b"}},
        {"a,b,", false, 0, {"a", "b"}},
        {",a", false, 0, {"", "a"}},
        {",", false, 0, {""}},
        {" a , b ", true, 0, {"a", "b"}},
        {"'x,y',z", false, 0, {"'x", "y'", "z"}},
        {"'l''uomo', b", true, '\'', {"l'uomo", "b"}},
    };
    for (const auto& c : cases) {
        // The old item must be gone afterwards, since SetText replaces the content.
        clsCStrings list = ListOf({"old"});
        EXPECT_EQ(list.SetText(clsString(c.text), ',', c.trim, c.unquote), static_cast<int>(c.items.size()))
            << c.text;
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
}

TEST(CStrings, InitSplitReadsTokens)
{
    struct Case {
        const char* text;
        bool quoteAware;
        Lines items;
    };
    // Empty text gives one empty item here, where SetText gives none. Quote awareness keeps "x;y"
    // together but leaves the quotes in place, as removing them is a separate argument.
    const Case cases[] = {
        {"", false, {""}},
        {"a;", false, {"a"}},
        {"a;;b", false, {"a", "", "b"}},
        {"'x;y';z", true, {"'x;y'", "z"}},
        {"'x;y';z", false, {"'x", "y'", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(clsCStrings::InitSplit(clsString(c.text), ';', false, 0, c.quoteAware)), c.items) << c.text;
    // Unquoting comes before trimming, so quotes behind blanks stay.
    EXPECT_EQ(Items(clsCStrings::InitSplit(clsString(" 'a' ;'b'"), ';', true, '\'', true)), Lines({"'a'", "b"}));
}

TEST(CStrings, InitLinesDropsCarriageReturns)
{
    EXPECT_EQ(Items(clsCStrings::InitLines(clsString("uno\r\ndue\n\ntre"))), Lines({"uno", "due", "", "tre"}));
    EXPECT_EQ(Items(clsCStrings::InitLines(clsString(""))), Lines({""}));
}

TEST(CStrings, GetTextJoinsARange)
{
    clsCStrings list = ListOf({"a", "b", "c"});
    EXPECT_EQ(list.GetText(clsString(", ")).ToStdString(), "a, b, c");
    // The last two arguments are the first and last position, and a last position past the end is
    // cut to it.
    EXPECT_EQ(list.GetText(clsString(","), 0, 1, 99).ToStdString(), "b,c");
    // The quote argument quotes nothing in a string list.
    EXPECT_EQ(list.GetText(clsString(","), '\'').ToStdString(), "a,b,c");
    // The slot inserted here holds no string, and the join leaves it out with its separator:
    // "a,b,c", not "a,,b,c".
    list.InsertEmpty(1, 1);
    EXPECT_EQ(list.GetText(clsString(",")).ToStdString(), "a,b,c");
    EXPECT_EQ(clsCStrings().GetText(clsString(",")).ToStdString(), "");
}

TEST(CStrings, RemoveEmptyKeepsTheOrder)
{
    clsCStrings list = ListOf({"", "a", "  ", "b", " "});
    // With the blank as argument, items made of blanks alone count as empty too.
    list.RemoveEmpty(' ');
    EXPECT_EQ(Items(list), Lines({"a", "b"}));
}

TEST(CStrings, FilesReadTheSameWhateverTheLineEnds)
{
    TempFolder folder;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // A line ends at \n and loses one \r before it, while the other \r characters stay. The last
    // line needs no line end, and a final \n adds no empty item. A zero byte is ordinary content.
    const Case cases[] = {
        {"uno\ndue\n", {"uno", "due"}},
        {"uno\r\ndue\r\n", {"uno", "due"}},
        {"uno\r\ndue", {"uno", "due"}},
        {"a\r\rb\r\n\r\n", {"a\r\rb", ""}},
        {"", {}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        WriteAll(folder.Path() / "lines.txt", c.bytes);
        clsCStrings list = ListOf({"old"});
        EXPECT_TRUE(list.LoadFromFile(folder.Name("lines.txt")));
        EXPECT_EQ(Items(list), c.lines);
    }
    // The file still holds the last case, a single line, so appending to one old item gives 2.
    clsCStrings list = ListOf({"old"});
    EXPECT_TRUE(list.AppendFromFile(folder.Name("lines.txt")));
    EXPECT_EQ(list.Count(), 2);
    // A failed load still empties the list.
    EXPECT_FALSE(list.LoadFromFile(folder.Name("missing.txt")));
    EXPECT_EQ(list.Count(), 0);
}

TEST(CStrings, ALongLineArrivesInPieces)
{
    TempFolder folder;
    // A piece holds at most 65535 bytes. The first line fits exactly and its line end adds no
    // empty item; the second is one byte longer and leaves "b" as a third item.
    WriteAll(folder.Path() / "long.txt", std::string(65535, 'a') + "\r\n" + std::string(65536, 'b') + "\n");
    clsCStrings list;
    ASSERT_TRUE(list.LoadFromFile(folder.Name("long.txt")));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0)->Length(), 65535);
    EXPECT_EQ(list.GetItem(1)->Length(), 65535);
    EXPECT_EQ(list.GetItem(2)->ToStdString(), "b");
}

TEST(CStrings, SaveToFileWritesOrAppends)
{
    TempFolder folder;
    clsCStrings list = ListOf({"a", "b"});
    // Unlike the join in GetText, saving does write an empty slot, as an empty line.
    list.InsertEmpty(1, 1);
    EXPECT_TRUE(list.SaveToFile(folder.Name("out.txt"), clsString("\r\n"), true));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "a\r\n\r\nb\r\n");
    // The last argument chooses between starting the file anew and appending; false keeps the
    // lines written before.
    EXPECT_TRUE(ListOf({"c"}).SaveToFile(folder.Name("out.txt"), clsString("\n"), false));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "a\r\n\r\nb\r\nc\n");
    // Saving an empty list succeeds and cuts the file to nothing.
    EXPECT_TRUE(clsCStrings().SaveToFile(folder.Name("out.txt"), clsString("\n"), true));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "");
    EXPECT_FALSE(list.SaveToFile(folder.Name("no/such/folder.txt"), clsString("\n"), true));
}

TEST(CInts, SetTextReadsDecimalNumbers)
{
    struct Case {
        const char* text;
        char separator;
        bool trim;
        std::vector<int> items;
    };
    // Reading skips leading blanks, stops at the first character that is no digit and gives 0 when
    // there is no number. Values beyond the range stop at the limits of int. The lowest one is
    // written as a subtraction because 2147483648 does not fit an int literal. Quoted numbers read
    // as 0 unless the quote character is passed, as below.
    const Case cases[] = {
        {"10; x ;-3", ';', true, {10, 0, -3}},
        {"1,2,", ',', false, {1, 2}},
        {"", ',', false, {}},
        {" 7x,+4", ',', false, {7, 4}},
        {"99999999999,-99999999999", ',', false, {2147483647, -2147483647 - 1}},
        {"'5','6'", ',', false, {0, 0}},
    };
    for (const auto& c : cases) {
        clsCInts list;
        list.AddCopies(42, 1);
        EXPECT_EQ(list.SetText(clsString(c.text), c.separator, c.trim), static_cast<int>(c.items.size())) << c.text;
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
    clsCInts quoted;
    quoted.SetText(clsString("'5','6'"), ',', false, '\'');
    EXPECT_EQ(Items(quoted), std::vector<int>({5, 6}));
}

TEST(CInts, GetTextQuotesEachNumber)
{
    clsCInts list;
    list.SetText(clsString("1,2,-30"), ',');
    // Here the quote argument does take effect, around each number. Position 1 is included, and -1
    // as last position below means the end.
    EXPECT_EQ(list.GetText(clsString(","), '\'', 0, 1).ToStdString(), "'1','2'");
    EXPECT_EQ(list.GetText(clsString(", ")).ToStdString(), "1, 2, -30");
    EXPECT_EQ(list.GetText(clsString(","), 0, 1, -1).ToStdString(), "2,-30");
}

TEST(CStrings, SharedEmptyLists)
{
    EXPECT_EQ(vornbase::EmptyStrings().Count(), 0);
    EXPECT_EQ(vornbase::EmptyInts().Count(), 0);
    const vornbase::clsC_GetSet_Interface& joined = vornbase::EmptyStrings();
    EXPECT_EQ(joined.GetText(clsString(",")).Length(), 0);
}

TEST(Config, ExtractBlock)
{
    const clsConfig config = ConfigOf({"a", "{", "b", "{", "c", "}", "}", "d"});
    struct Case {
        int start;
        Lines block;
    };
    const Case cases[] = {
        {1, {"{", "b", "{", "c", "}", "}"}},
        {0, {"a"}},
        {3, {"{", "c", "}"}},
        {7, {"d"}},
        {8, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(config.ExtractBlock(c.start)), c.block) << c.start;
    // A block that is never closed runs to the end of the list.
    EXPECT_EQ(Items(ConfigOf({"{", "x", "{", "y"}).ExtractBlock(0)), Lines({"{", "x", "{", "y"}));
}

TEST(Config, ChangedMarkersMatchIgnoringCase)
{
    clsConfig config;
    config.openMarker = clsString("Begin");
    config.closeMarker = clsString("End");
    // AddOpen appends the current opening marker and returns the list, so calls can be chained.
    config.AddOpen().AddCopies(clsString("x"), 1);
    config.AddCopies(clsString("BEGIN"), 1);
    config.AddCopies(clsString("{"), 1);
    config.AddCopies(clsString("end"), 1);
    config.AddClose();
    config.AddCopies(clsString("after"), 1);
    // "BEGIN" opens an inner block that "end" closes, so the block ends at "End". "{" is plain
    // text here, because the markers were changed.
    const clsConfig block = config.ExtractBlock(0);
    EXPECT_EQ(Items(block), Lines({"Begin", "x", "BEGIN", "{", "end", "End"}));
    // The extracted block does not take over the changed markers but has the default ones.
    EXPECT_EQ(block.openMarker.ToStdString(), "{");
    EXPECT_EQ(block.closeMarker.ToStdString(), "}");
    // Markers are whole lines: a longer line is not one.
    EXPECT_EQ(Items(ConfigOf({"{{", "x"}).ExtractBlock(0)), Lines({"{{"}));
}
