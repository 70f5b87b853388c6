/*
 * Exercises clsStrings, an ordered list of key and value slots searched by key without regard to
 * case, and its integer counterpart clsIntegers. MapOf builds a map from a literal list and
 * EntriesOf reads one back slot by slot, so a test can compare keys, values and order in one step.
 * Both helpers write a missing key as noKey, which keeps it apart from an empty key.
 */
#include "engine/VornBase/clsStrings.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vornbase::clsIntegers;
using vornbase::clsString;
using vornbase::testing::ReadAll;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;
using vornbase::clsStrings;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
constexpr const char* noKey = "<none>";

// Covers emptied slots too. GetValueAt gives an empty text for a slot whose value was extracted,
// so the result shows that slot and an empty value alike.
Entries EntriesOf(const clsStrings& map)
{
    Entries entries;
    for (int i = 0; i < map.Count(); ++i) {
        const clsString* key = map.KeyAt(i);
        entries.emplace_back(key ? key->ToStdString() : noKey, map.GetValueAt(i).ToStdString());
    }
    return entries;
}

clsStrings MapOf(const Entries& entries)
{
    clsStrings map;
    for (const auto& [key, value] : entries) {
        if (key == noKey)
            map.AddString(clsString(value.c_str()));
        else
            map.AddEntry(clsString(key.c_str()), clsString(value.c_str()));
    }
    return map;
}

} // namespace

TEST(StringMap, KeysIgnoreCase)
{
    clsStrings map;
    map.AddEntry(clsString("name"), clsString("uno"));
    EXPECT_EQ(map.GetValue(clsString("NAME")).ToStdString(), "uno");
    // A plain AddEntry does not look for an equal key: it appends a second slot, and lookups go on
    // finding the first one.
    map.AddEntry(clsString("Name"), clsString("due"));
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.GetValue(clsString("name")).ToStdString(), "uno");
    EXPECT_TRUE(map.Put(clsString("NAME"), clsString("tre")));
    EXPECT_EQ(map.GetValue(clsString("name")).ToStdString(), "tre");
    // With these flags a key already present is left alone: the call returns the index of the
    // existing entry, 0, and drops the new value.
    EXPECT_EQ(map.AddEntry(clsString("name"), clsString("quattro"), false, true), 0);
    EXPECT_EQ(map.GetValue(clsString("name")).ToStdString(), "tre");
    EXPECT_EQ(map.GetValue(clsString("missing")).Length(), 0);
}

// The type decides what a piece becomes. For a=1, type 0 stores the whole piece without a key,
// type 2 gives key a with value 1, and type 3 gives key a with the whole a=1 as value. Type 1 uses
// the piece as both key and value.
TEST(StringMap, SplitMakesEntriesByType)
{
    struct Case {
        const char* text;
        int type;
        bool trim;
        bool protectQuoted;
        bool unquote;
        Entries entries;
    };
    // A separator ends a piece, so a;;b; gives a, an empty value and b, with nothing after the
    // last separator. protectQuoted keeps the separator inside 'y;z' from cutting, and unquote
    // drops the quotes. In k='v=1' the first = divides key from value and the second stays in the
    // value.
    const Case cases[] = {
        {"a=1;b=2", 2, false, false, false, {{"a", "1"}, {"b", "2"}}},
        {"a=1;b=2", 3, false, false, false, {{"a", "a=1"}, {"b", "b=2"}}},
        {"a=1;b=2", 0, false, false, false, {{noKey, "a=1"}, {noKey, "b=2"}}},
        {"a;b", 1, false, false, false, {{"a", "a"}, {"b", "b"}}},
        {"a;=x;c=", 2, false, false, false, {{"a", ""}, {"", "x"}, {"c", ""}}},
        {"x;'y;z'", 0, false, true, false, {{noKey, "x"}, {noKey, "'y;z'"}}},
        {"x;'y;z'", 0, false, true, true, {{noKey, "x"}, {noKey, "y;z"}}},
        {"x;'y;z'", 0, false, false, false, {{noKey, "x"}, {noKey, "'y"}, {noKey, "z'"}}},
        {" a = 1 ;  b  ", 2, true, false, false, {{"a", "1"}, {"b", ""}}},
        {"a;;b;", 0, false, false, false, {{noKey, "a"}, {noKey, ""}, {noKey, "b"}}},
        {"", 0, false, false, false, {}},
        {"k='v=1'", 2, false, false, true, {{"k", "v=1"}}},
    };
    for (const auto& c : cases) {
        // The old entry must be gone afterwards: Split replaces the content instead of adding to
        // it.
        clsStrings map = MapOf({{"old", "x"}});
        EXPECT_EQ(map.Split(clsString(c.text), ';', c.type, c.trim, c.protectQuoted, c.unquote),
                  static_cast<int>(c.entries.size()))
            << c.text;
        EXPECT_EQ(EntriesOf(map), c.entries) << c.text;
    }
}

TEST(StringMap, ParseUrl)
{
    clsStrings map;
    // The part before the question mark is the result, and the parameters become entries. Their
    // keys carry a leading &, the first one too, and %20 is decoded to a space.
    EXPECT_EQ(map.ParseUrl(clsString("path?x=1&y=a%20b"), true, true).ToStdString(), "path");
    EXPECT_EQ(EntriesOf(map), Entries({{"&x", "1"}, {"&y", "a b"}}));
    clsStrings plain;
    EXPECT_EQ(plain.ParseUrl(clsString("only"), true, false).ToStdString(), "only");
    EXPECT_EQ(plain.Count(), 0);
}

TEST(StringMap, SetLines)
{
    clsStrings map = MapOf({{"old", "x"}});
    EXPECT_EQ(map.SetLines(clsString("uno\r\ndue\r\n")), 2);
    EXPECT_EQ(EntriesOf(map), Entries({{noKey, "uno"}, {noKey, "due"}}));
    EXPECT_EQ(map.SetLines(clsString("a=1\nb=2"), 2), 2);
    EXPECT_EQ(map.GetValue(clsString("b")).ToStdString(), "2");
    EXPECT_EQ(map.SetLines(clsString()), 0);
    EXPECT_EQ(map.Count(), 0);
}

TEST(StringMap, JoinAndJson)
{
    const clsStrings values = MapOf({{noKey, "a"}, {noKey, "b"}, {noKey, "c"}});
    EXPECT_EQ(values.Join(clsString(", ")).ToStdString(), "a, b, c");
    EXPECT_EQ(values.Join(clsString(", "), false).ToStdString(), "abc");
    // Starts at index 1; the bound 99 lies past the last entry and is cut back, which leaves b and
    // c.
    EXPECT_EQ(values.Join(clsString(","), true, false, clsString(), 1, 99).ToStdString(), "b,c");
    const clsStrings pairs = MapOf({{"a", "1"}, {noKey, "x"}, {"q\"k", "v"}});
    EXPECT_EQ(pairs.Join(clsString(";"), true, true, clsString("=")).ToStdString(), "a=1;=x;q\"k=v");
    EXPECT_EQ(pairs.Join(clsString(";"), true, true, clsString("="), 0, -1, '\'').ToStdString(),
              "'a'='1';='x';'q\"k'='v'");
    EXPECT_EQ(MapOf({{"a", "1"}}).ToJson().ToStdString(), "{\"a\": \"1\"}");
    EXPECT_EQ(MapOf({{"a", "say \"hi\""}}).ToJson().ToStdString(), "{\"a\": \"say \"\"hi\"\"\"}");
    EXPECT_EQ(clsStrings().ToJson().ToStdString(), "{}");
}

TEST(StringMap, Merge)
{
    const clsStrings source = MapOf({{"k", "1"}, {noKey, "free"}});
    clsStrings overwritten = MapOf({{"k", "0"}, {"j", "9"}});
    overwritten.Merge(source, true);
    EXPECT_EQ(EntriesOf(overwritten), Entries({{"k", "1"}, {"j", "9"}, {noKey, "free"}}));
    clsStrings kept = MapOf({{"k", "0"}, {"j", "9"}});
    // Without overwriting, k keeps its 0 and the keyless entry is left out. A key the map lacks is
    // still added, as the next case shows.
    kept.Merge(source, false);
    EXPECT_EQ(EntriesOf(kept), Entries({{"k", "0"}, {"j", "9"}}));
    clsStrings added = MapOf({{"j", "9"}});
    added.Merge(source, false);
    EXPECT_EQ(EntriesOf(added), Entries({{"j", "9"}, {"k", "1"}}));
}

TEST(StringMap, AddFrom)
{
    const clsStrings source = MapOf({{"a", "1"}, {"b", "9"}, {noKey, "z"}});
    clsStrings skipKeys = MapOf({{"A", "0"}});
    // The result is the size of the map afterwards, not the number of entries added: here b alone
    // joins A, giving 2. The key a is skipped because A matches it, and the keyless z is not
    // taken.
    EXPECT_EQ(skipKeys.AddFrom(source, true, false, false), 2);
    EXPECT_EQ(EntriesOf(skipKeys), Entries({{"A", "0"}, {"b", "9"}}));
    clsStrings skipValues = MapOf({{"x", "9"}});
    // Now the value decides: b is skipped because 9 is already present under x.
    EXPECT_EQ(skipValues.AddFrom(source, false, true, false), 2);
    EXPECT_EQ(EntriesOf(skipValues), Entries({{"x", "9"}, {"a", "1"}}));
    clsStrings replaced = MapOf({{"a", "0"}});
    EXPECT_EQ(replaced.AddFrom(source, false, false, true), 2);
    EXPECT_EQ(EntriesOf(replaced), Entries({{"a", "1"}, {"b", "9"}}));
}

TEST(StringMap, ExtractLeavesAnEmptySlot)
{
    clsStrings map = MapOf({{"a", "1"}, {"b", "2"}});
    // Extract hands out the value and empties the slot, key included, but the slot stays in place,
    // so b keeps index 1.
    EXPECT_EQ(map.Extract(clsString("A")).ToStdString(), "1");
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.GetValueAt(0).Length(), 0);
    EXPECT_EQ(map.Extract(clsString("a")).Length(), 0);
    EXPECT_FALSE(map.SetValueAt(0, clsString("x")));
    EXPECT_TRUE(map.SetValueAt(1, clsString("x")));
    EXPECT_EQ(map.GetValue(clsString("b")).ToStdString(), "x");
}

TEST(StringMap, CopiesTurnMissingKeysAndValuesIntoEmptyOnes)
{
    clsStrings source = MapOf({{"a", "1"}, {noKey, "v"}, {"c", "3"}});
    source.Extract(clsString("c"));
    // A copy has no null keys: the keyless entry and the emptied slot both come out with an empty
    // key. Code that tests KeyAt for null therefore sees a map and its copy differently.
    const clsStrings copy(source);
    EXPECT_EQ(EntriesOf(copy), Entries({{"a", "1"}, {"", "v"}, {"", ""}}));
    clsStrings assigned;
    assigned = copy;
    assigned = assigned;
    EXPECT_EQ(EntriesOf(assigned), EntriesOf(copy));
}

TEST(StringMap, RemovingEntries)
{
    clsStrings map = MapOf({{noKey, "a"}, {noKey, "  "}, {noKey, "A"}, {noKey, ""}, {noKey, "b"}});
    EXPECT_EQ(map.FindMatch(clsString("B"), 2), 4);
    EXPECT_EQ(map.FindMatch(clsString("z"), 2), -1);
    map.RemoveEmpty(' ');
    EXPECT_EQ(EntriesOf(map), Entries({{noKey, "a"}, {noKey, "A"}, {noKey, "b"}}));
    // Matches both a and A, but with false their slots remain, so the count is still 3.
    EXPECT_EQ(map.RemoveMatching(clsString("a"), false), 2);
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.RemoveMatching(clsString("b"), true), 1);
    map.WipeAndClear();
    EXPECT_EQ(map.Count(), 0);
}

TEST(StringMap, Constructors)
{
    EXPECT_EQ(EntriesOf(clsStrings::InitSplit(clsString(";a;;b;"), ';')),
              Entries({{noKey, ""}, {noKey, "a"}, {noKey, ""}, {noKey, "b"}}));
    EXPECT_EQ(clsStrings::InitSplit(clsString(), ';').Count(), 0);
    EXPECT_EQ(EntriesOf(clsStrings::InitSplitText("a=1;b=2", ';', 2)), Entries({{"a", "1"}, {"b", "2"}}));
    const char* texts[] = {"x", "y"};
    EXPECT_EQ(EntriesOf(clsStrings::InitArray(texts, 2)), Entries({{noKey, "x"}, {noKey, "y"}}));
    EXPECT_EQ(vornbase::EmptyStringMap().Count(), 0);
}

TEST(StringMap, Files)
{
    TempFolder folder;
    WriteAll(folder.Path() / "ten.bin", "0123456789");
    clsStrings chunks;
    EXPECT_TRUE(chunks.LoadFromFile(folder.Name("ten.bin"), 4));
    EXPECT_EQ(EntriesOf(chunks), Entries({{noKey, "0123"}, {noKey, "4567"}, {noKey, "89"}}));

    WriteAll(folder.Path() / "lines.txt", "uno\r\ndue\nire\r\n");
    clsStrings lines;
    EXPECT_TRUE(lines.LoadFromFile(folder.Name("lines.txt")));
    EXPECT_EQ(EntriesOf(lines), Entries({{noKey, "uno"}, {noKey, "due"}, {noKey, "ire"}}));
    // A missing file counts as loaded: the result is true and the three old lines are gone, so the
    // result does not tell a caller that there was no file.
    EXPECT_TRUE(lines.LoadFromFile(folder.Name("missing.txt")));
    EXPECT_EQ(lines.Count(), 0);

    const clsStrings escaped = MapOf({{"a\\b", "x"}, {noKey, "say \"hi\""}});
    EXPECT_TRUE(escaped.SaveToFile(folder.Name("out.txt"), true, true, true, '='));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "\"a\\\\b\"=\"x\"\r\n=\"say \"\"hi\"\"\"\r\n");
    // Adds the bare value after the old content, without quotes, key or separator.
    EXPECT_TRUE(MapOf({{"k", "v"}}).SaveToFile(folder.Name("out.txt"), false, false, false, '='));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "\"a\\\\b\"=\"x\"\r\n=\"say \"\"hi\"\"\"\r\nv\r\n");
    // This time the file starts afresh, and a separator of 0 puts nothing between k and v.
    EXPECT_TRUE(MapOf({{"k", "v"}}).SaveToFile(folder.Name("out.txt"), true, false, true, 0));
    EXPECT_EQ(ReadAll(folder.Path() / "out.txt"), "kv\r\n");
    EXPECT_FALSE(MapOf({{"k", "v"}}).SaveToFile(folder.Name("no/such/out.txt"), true, false, true, 0));
}

TEST(IntegerMap, ValuesByName)
{
    clsIntegers counters;
    EXPECT_EQ(counters.AddInt(clsString("Rate"), 3), 0);
    EXPECT_EQ(counters.AddInt(clsString("RATE"), 4), 1);
    EXPECT_EQ(counters.GetValue(clsString("rate")), 3);
    // An unknown name and an index past the end both give 0, just as a stored 0 would.
    EXPECT_EQ(counters.GetValue(clsString("none")), 0);
    EXPECT_EQ(counters.GetValueAt(1), 4);
    EXPECT_EQ(counters.GetValueAt(7), 0);
    EXPECT_EQ(counters.KeyAt(1)->ToStdString(), "RATE");
}
