#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vornbase {
namespace {

// nullptr gives a string without buffer; "" an empty string that owns a buffer.
clsString Make(const char* text, int length = -1)
{
    clsString s;
    if (text) {
        s.AssignText("x");
        s.Assign(length < 0 ? static_cast<int>(std::strlen(text)) : length, text, 0);
    }
    return s;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(StringCompare, ThreeWay)
{
    struct Row {
        const char* a;
        const char* b;
        bool caseSensitive;
        int sign;
    };
    const Row rows[] = {
        {"abc", "ABC", false, 0},   {"ab", "abc", false, -1}, {"", "", false, 0},       {nullptr, "", true, 0},
        {"a", "", true, 1},         {"a", nullptr, true, 1},  {"", "a", true, -1},      {nullptr, "a", true, -1},
        {"abc", "abd", true, -1},   {"abc", "ABC", true, 1},  {"a_b", "aZb", false, 1}, {"\xE8", "e", true, 1},
        {"\xE8", "\xC8", false, 1}, {"abc", "ab", true, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sign(Make(row.a).Compare(Make(row.b), row.caseSensitive)), row.sign)
            << (row.a ? row.a : "(none)") << " vs " << (row.b ? row.b : "(none)");
    }
    // The zero byte ends the comparison even inside a run of identical bytes.
    EXPECT_EQ(Make("abc\0defghij", 11).Compare(Make("ABC\0xyzwvut", 11), false), 0);
    EXPECT_EQ(Sign(Make("abc\0defghij", 11).Compare(Make("ABC\0xyzwvut", 11), true)), 1);
    const clsString s("xxabc");
    EXPECT_EQ(s.CompareAt(2, clsString("abc"), true), 0);
    EXPECT_EQ(s.CompareAt(2, clsString("ab"), true), 1);
    EXPECT_EQ(s.CompareAt(9, clsString("a"), true), -1);
    EXPECT_EQ(s.CompareAt(9, clsString(), true), 0);
    EXPECT_EQ(s.CompareAt(-1, clsString("x"), true), 1);
}

TEST(StringCompare, TextAt)
{
    struct Row {
        const char* s;
        int position;
        const char* text;
        bool caseSensitive;
        int expected;
    };
    const Row rows[] = {
        {"abc", 0, "abc", true, 0},   {"abc", 0, "abd", true, -1}, {"abd", 0, "abc", true, 1},
        {"abc", 5, "", true, 0},      {"abc", 5, "x", true, -1},   {"abc", 0, "", true, 1},
        {"abc", 0, nullptr, true, 1}, {"abc", -1, "a", true, 1},   {"ABC", 0, "abc", false, 0},
        {"", 0, nullptr, true, 0},    {"xyz", 1, "yz", true, 0},   {"abc", 0, "abcd", true, -1},
    };
    for (const Row& row : rows) {
        const int result = Make(row.s).CompareTextAt(row.position, row.text, row.caseSensitive);
        EXPECT_EQ(row.caseSensitive ? result : Sign(result), row.expected) << row.s << " at " << row.position;
    }
}

TEST(StringCompare, CollectionKeyOrder)
{
    struct Row {
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        {"Casa", "CASA", 0},
        {"a_b", "aZb", 1},
        {"aZb", "a_b", -1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {nullptr, "", 0},
        {"b", "A", 1},
        {"Condominio Via Roma", "CONDOMINIO VIA ROMA", 0},
        {"Condominio Via Roma_", "CONDOMINIO VIA ROMAZ", 1},
        {"Condominio Via Roma", "CONDOMINIO VIA ROMA 2", -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CompareStrings(Make(row.a), Make(row.b)), row.expected) << row.a << " vs " << row.b;
    }
    std::vector<clsString> keys = {clsString("b"), clsString("a_b"), clsString("aZb"), clsString("A")};
    std::sort(keys.begin(), keys.end(),
              [](const clsString& x, const clsString& y) { return CompareStrings(x, y) < 0; });
    const std::vector<std::string> expected = {"A", "aZb", "a_b", "b"};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].ToStdString(), expected[i]);
    }
}

TEST(StringMatch, Modes)
{
    struct Row {
        const char* s;
        const char* text;
        int flags;
        bool caseSensitive;
        int expected;
    };
    const Row rows[] = {
        {nullptr, nullptr, 1, true, 0},
        {"a", nullptr, 1, true, 1},
        {nullptr, "a", 1, true, -1},
        {nullptr, nullptr, 32, true, 1},
        {"a", nullptr, 32, true, 0},
        {nullptr, nullptr, 128, true, 1},
        {"a", nullptr, 16, true, 1},
        {nullptr, "a", 16, true, 0},
        {nullptr, "", 16, true, 0},
        {"abc", "", 16, true, 1},
        {"", "", 2, true, 0},
        {"", "", 512, true, 1},
        {"", "", 128, true, 1},
        {"", "a", 1, true, -1},
        {"a", "", 1, true, 1},
        {"", "", 32, true, 0},
        {"abc", "abc", 2, true, 1},
        {"abc", "ABC", 2, false, 1},
        {"abc", "ABC", 2, true, 0},
        {"abc  ", "abc", 2 | 256, true, 1},
        {"abc  ", "abc", 2, true, 0},
        {"abc", "abd", 1, true, -1},
        {"abc", "ab", 1, true, 1},
        {"abcdef", "cd", 16, true, 1},
        {"abcdef", "CD", 16, false, 1},
        {"abcdef", "CD", 16, true, 0},
        {"abcdef", "abc", 32, true, 1},
        {"abcdef", "bc", 32, true, 0},
        {"abcdef", "def", 64, true, 1},
        {"ab", "abc", 64, true, 0},
        {"cd", "abcdef", 1024, true, 1},
        {"cx", "abcdef", 1024, true, 0},
        {"abc", "ab", 512, true, 0},
        {"abc", "ABC", 512, false, 1},
        {"abc", "abc", 0, true, 0},
        {"abcdef", "abc%", 128, true, 1},
        {"abdc", "abc%", 128, true, 0},
        {"ABCD", "abc%", 128, true, 1},
        {"xyz", "%y%", 128, true, 1},
        {"xyz", "%q%", 128, true, 0},
        {"abcabc", "%abc", 128, true, 1},
        {"abcx", "%abc", 128, true, 0},
        {"aXbYd", "a%b%c%d", 128, true, 1},
        {"aXbYe", "a%b%c%d", 128, true, 0},
        {"aXcYd", "a%b%c%d", 128, true, 0},
        {"abc", "bc", 2 | 16, true, 0},
        {"abc", "ab", 32 | 64, true, 1},
    };
    for (const Row& row : rows) {
        const int result = Make(row.s).MatchText(row.text, static_cast<short>(row.flags), -1, row.caseSensitive);
        EXPECT_EQ(row.flags & 1 ? Sign(result) : result, row.expected)
            << (row.s ? row.s : "(none)") << " / " << (row.text ? row.text : "(none)") << " flags " << row.flags;
    }
}

TEST(StringMatch, ZeroBytesEndTheWorkingText)
{
    const clsString s = Make("ab\0c", 4);
    EXPECT_EQ(s.MatchText("ab", 2, -1, true), 1);
    EXPECT_EQ(s.MatchText("ab", 512, -1, true), 0);
    EXPECT_EQ(s.MatchText("ab\0c", 512, 4, true), 1);
    EXPECT_EQ(s.MatchText("abX", 2, 2, true), 1);
}

TEST(StringMatch, Wrappers)
{
    const clsString s("Condominio");
    EXPECT_TRUE(s.StartsWith(clsString("cond"), false));
    EXPECT_FALSE(s.StartsWith(clsString("cond"), true));
    EXPECT_TRUE(s.EndsWith(clsString("minio")));
    EXPECT_TRUE(s.Contains(clsString("domi")));
    EXPECT_FALSE(s.Contains(clsString("x")));
    EXPECT_EQ(s.Match(clsString("CONDOMINIO"), 2, false), 1);
}

TEST(StringMatch, EmptyOrAllAndContainsOnly)
{
    struct AllRow {
        const char* s;
        char c;
        bool expected;
    };
    const AllRow allRows[] = {
        {"", 'x', true}, {nullptr, 'x', true}, {"xxx", 'x', true}, {"xxy", 'x', false}, {"x", 0, false},
    };
    for (const AllRow& row : allRows) {
        EXPECT_EQ(Make(row.s).IsEmptyOrAll(row.c), row.expected) << (row.s ? row.s : "(none)");
    }
    struct OnlyRow {
        const char* s;
        const char* set;
        bool expected;
    };
    const OnlyRow onlyRows[] = {
        {"abcA", "abc", true}, {"abd", "ABC", false},        {nullptr, "", true},
        {"a", "", false},      {"0-9", "0123456789-", true},
    };
    for (const OnlyRow& row : onlyRows) {
        EXPECT_EQ(Make(row.s).ContainsOnly(clsString(row.set)), row.expected) << (row.s ? row.s : "(none)");
    }
}

TEST(StringSearch, FindChar)
{
    struct Row {
        const char* s;
        int length;
        char c;
        int start;
        bool caseSensitive;
        int expected;
    };
    const Row rows[] = {
        {"abcabc", -1, 'c', 0, true, 2},  {"abcabc", -1, 'c', 3, true, 5},  {"abcabc", -1, 'C', 0, false, 2},
        {"abcabc", -1, 'C', 0, true, -1}, {"abcabc", -1, 'a', 6, true, -1}, {"abcabc", -1, 'a', -1, true, -1},
        {"ab\0c", 4, 'c', 0, true, -1},   {"ab\0c", 4, 'c', 0, false, -1},  {nullptr, -1, 'a', 0, true, -1},
        {"aBc", -1, 'b', 0, false, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Make(row.s, row.length).FindChar(row.c, row.start, row.caseSensitive), row.expected)
            << (row.s ? row.s : "(none)") << " " << row.c;
    }
}

TEST(StringSearch, Find)
{
    struct Row {
        const char* s;
        const char* what;
        int start;
        char quote1;
        char quote2;
        bool tagMode;
        bool caseSensitive;
        int expected;
    };
    const Row rows[] = {
        {"'ab' b", "b", 0, '\'', 0, false, true, 5},
        {"'ab' b", "b", 0, 0, 0, false, true, 2},
        {"abcabc", "bc", 2, 0, 0, false, true, 4},
        {"abc", "", 0, 0, 0, false, true, 0},
        {"abc", "abcd", 0, 0, 0, false, true, -1},
        {"abc", "c", 3, 0, 0, false, true, -1},
        {"abc", "a", -1, 0, 0, false, true, -1},
        {"aBc", "b", 0, 0, 0, false, false, 1},
        {"\"b\"b", "b", 0, '\'', '"', false, true, 3},
        {"'x' <a t='x'>x", "x", 0, '\'', 0, true, true, 1},
        {"'x' <a t='x'>x", "x", 0, '\'', 0, false, true, 13},
        {"<a t='x'>x", "x", 0, '\'', 0, true, true, 9},
        {"'ab'", "'", 0, '\'', 0, false, true, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clsString(row.s).Find(clsString(row.what), row.start, row.quote1, row.quote2, row.tagMode,
                                        row.caseSensitive),
                  row.expected)
            << row.s << " / " << row.what;
    }
    EXPECT_EQ(clsString().Find(clsString("a")), -1);
}

TEST(StringSearch, CountChar)
{
    struct Row {
        const char* s;
        char c;
        int mode;
        char quote;
        int expected;
    };
    const Row rows[] = {
        {"00012", '0', 1, 0, 3}, {"12000", '0', 2, 0, 3},      {"a,b,'c,d',e", ',', 0, '\'', 3},
        {"a,b,c", ',', 0, 0, 2}, {"a,b", ',', 5, 0, 0},        {"000", '0', 1, 0, 3},
        {"", '0', 1, 0, 0},      {"'00'012", '0', 1, '\'', 0}, {"12'0'0", '0', 2, '\'', 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clsString(row.s).CountChar(row.c, row.mode, row.quote), row.expected) << row.s;
    }
    EXPECT_EQ(clsString::BoundedLength("abc", 2), 2);
    EXPECT_EQ(clsString::BoundedLength("abc", 10), 3);
    EXPECT_EQ(clsString::BoundedLength(nullptr, 10), 0);
}

TEST(StringTokens, NextToken)
{
    struct Row {
        const char* s;
        int length;
        char separator;
        bool quoteAware;
        bool skipEmpty;
        char quote;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"a;;b", -1, ';', false, false, '"', {"a", "", "b"}},
        {"a;;b", -1, ';', false, true, '"', {"a", "b"}},
        {"a;", -1, ';', false, false, '"', {"a"}},
        {";a", -1, ';', false, true, '"', {"a"}},
        {";;", -1, ';', false, false, '"', {"", ""}},
        {"'x;y';z", -1, ';', true, false, '\'', {"'x;y'", "z"}},
        {"'x;y';z", -1, ';', false, false, '\'', {"'x", "y'", "z"}},
        {"\"a;b\";c", -1, ';', true, false, '\'', {"\"a;b\"", "c"}},
        {"'a;", -1, ';', true, false, '\'', {"'a"}},
        {"ab\0cd;e", 7, ';', false, false, '"', {"ab", "cd", "e"}},
        {"", -1, ';', false, false, '"', {""}},
        {nullptr, -1, ';', false, false, '"', {""}},
    };
    for (const Row& row : rows) {
        const clsString s = Make(row.s, row.length);
        std::vector<std::string> tokens;
        int position = 0;
        while (position >= 0 && tokens.size() <= row.expected.size()) {
            tokens.push_back(
                s.NextToken(row.separator, position, row.quoteAware, row.skipEmpty, row.quote).ToStdString());
        }
        EXPECT_EQ(tokens, row.expected) << (row.s ? row.s : "(none)");
        EXPECT_EQ(position, -1) << (row.s ? row.s : "(none)");
    }
    int negative = -5;
    EXPECT_EQ(clsString("abc").NextToken(';', negative).Length(), 0);
    EXPECT_EQ(negative, -5);
}

TEST(StringTokens, FirstAfterAndBetween)
{
    EXPECT_EQ(clsString("a;b").FirstToken(';').ToStdString(), "a");
    EXPECT_EQ(clsString("ab").FirstToken(';').ToStdString(), "ab");
    EXPECT_EQ(clsString(";b").FirstToken(';').Length(), 0);

    const clsString settings("x=1;y=2");
    int position = 0;
    EXPECT_EQ(settings.TokenAfter('=', ';', position).ToStdString(), "1");
    EXPECT_EQ(position, 4);
    EXPECT_EQ(settings.TokenAfter('=', ';', position).ToStdString(), "2");
    EXPECT_EQ(position, -1);
    position = 0;
    EXPECT_EQ(clsString("aXb;c").TokenAfter('x', ';', position).ToStdString(), "b");
    position = 0;
    EXPECT_EQ(clsString("abc").TokenAfter('=', ';', position).Length(), 0);
    EXPECT_EQ(position, -1);

    position = 0;
    EXPECT_EQ(clsString("a|b|c").Between('|', position).ToStdString(), "b");
    EXPECT_EQ(position, 4);
    EXPECT_EQ(clsString("a|b|c").Between('|', position).Length(), 0);
    EXPECT_EQ(position, -1);
}

TEST(StringTokens, AroundFirstAndLast)
{
    struct Row {
        const char* s;
        char c;
        bool flag;
        const char* afterFirst;
        const char* afterLast;
        const char* beforeLast;
    };
    const Row rows[] = {
        {"a/b/c", '/', false, "b/c", "c", "a/b"}, {"abc", '/', false, "abc", "abc", "abc"},
        {"abc", '/', true, "", "abc", ""},        {"abc/", '/', false, "", "abc/", "abc"},
        {"abc/", '/', true, "", "", "abc"},       {"/abc", '/', false, "abc", "abc", ""},
        {"aXb", 'x', false, "b", "aXb", "aXb"},   {"", '/', false, "", "", ""},
    };
    for (const Row& row : rows) {
        const clsString s(row.s);
        EXPECT_EQ(s.AfterFirst(row.c, row.flag).ToStdString(), row.afterFirst) << row.s;
        EXPECT_EQ(s.AfterLast(row.c, row.flag).ToStdString(), row.afterLast) << row.s;
        EXPECT_EQ(s.BeforeLast(row.c, row.flag).ToStdString(), row.beforeLast) << row.s;

        clsString after(row.s);
        EXPECT_EQ(after.KeepAfterLast(row.c, row.flag), static_cast<int>(std::strlen(row.afterLast)));
        EXPECT_EQ(after.ToStdString(), row.afterLast) << row.s;
        clsString before(row.s);
        EXPECT_EQ(before.KeepBeforeLast(row.c, row.flag), static_cast<int>(std::strlen(row.beforeLast)));
        EXPECT_EQ(before.ToStdString(), row.beforeLast) << row.s;
        if (before.Buffer()) {
            EXPECT_EQ(before.Buffer()[before.Length()], 0);
        }
    }
    clsString emptied("abc/");
    emptied.KeepAfterLast('/', true);
    EXPECT_EQ(emptied.Buffer(), nullptr);
}

TEST(StringTokens, Tokenize)
{
    struct Row {
        const char* s;
        const char* separators;
        bool keepQuotes;
        char quote1;
        char quote2;
        char escape;
        const char* openMarker;
        const char* closeMarker;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"a+b", "+", false, '\'', '"', 0, "", "", {"a", "+", "b", ""}},
        {"f('x y')", "()", true, '\'', 0, 0, "", "", {"f", "(", "'x y'", ")", ""}},
        {"a 'x,y' b,c", ",", false, '\'', 0, 0, "", "", {"a 'x,y' b", ",", "c", ""}},
        {" a , b ", ",", false, 0, 0, 0, "", "", {"a", ",", "b", ""}},
        {"a,  ,b", ",", false, 0, 0, 0, "", "", {"a", ",", "", ",", "b", ""}},
        {"a,,b", ",", false, 0, 0, 0, "", "", {"a", ",", ",", "b", ""}},
        {"a\nb", "\n", false, 0, 0, 0, "", "", {"a", "\n", "b", ""}},
        {"'it''s'", "", true, '\'', 0, 0, "", "", {"'it''s'", ""}},
        {"'a\\'b'", "", true, '\'', 0, '\\', "", "", {"'a\\'b'", ""}},
        {"\"x\"+'y'", "+", true, '\'', '"', 0, "", "", {"\"x\"", "+", "'y'", ""}},
        {"'abc", "", false, '\'', 0, 0, "", "", {}},
        {"'abc", "", true, '\'', 0, '\\', "", "", {"'abc"}},
        {"a{{b c}}d", "", false, 0, 0, 0, "{{", "}}", {"b c", "d", ""}},
        {"a{{b", "", false, 0, 0, 0, "{{", "}}", {}},
        {"", "+", false, 0, 0, 0, "", "", {}},
    };
    for (const Row& row : rows) {
        clsPCollection<clsString> tokens(1);
        tokens.Add(new clsString("stale"));
        const int count = clsString(row.s).Tokenize(row.separators, tokens, row.keepQuotes, row.quote1, row.quote2,
                                                    row.escape, clsString(row.openMarker), clsString(row.closeMarker));
        std::vector<std::string> got;
        for (int i = 0; i < tokens.Count(); ++i) {
            got.push_back(tokens.GetItem(i)->ToStdString());
        }
        EXPECT_EQ(got, row.expected) << row.s;
        EXPECT_EQ(count, static_cast<int>(row.expected.size())) << row.s;
    }
    clsPCollection<clsString> tokens(1);
    EXPECT_EQ(clsString().Tokenize("+", tokens), 0);
}

} // namespace
} // namespace vornbase
