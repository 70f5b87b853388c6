/*
 * Checks the cut positions that Syllables writes into the caller's collection. Split wraps the
 * call for one word and copies the positions into a vector, which is compared with a table of
 * Italian words.
 */
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <vector>

using vornbase::clsPCollection;
using vornbase::clsString;

namespace {

std::vector<int> Split(const char* word)
{
    clsPCollection<int> positions(1);
    const int count = clsString(word).Syllables(positions);
    std::vector<int> result;
    for (int i = 0; i < positions.Count(); ++i)
        result.push_back(positions.GetValue(i));
    EXPECT_EQ(count, int(result.size())) << word;
    return result;
}

TEST(SyllablesTest, ItalianWords)
{
    // The positions include 0 and the word's length: casa gives 0, 2, 4 for ca and sa. A word of
    // one syllable, such as re, gives no positions at all.
    const struct {
        const char* word;
        std::vector<int> cuts;
    } rows[] = {
        {"casa", {0, 2, 4}},          {"amore", {0, 1, 3, 5}},     {"ape", {0, 1, 3}},
        {"bello", {0, 3, 5}},         {"gatto", {0, 3, 5}},        {"quattro", {0, 3, 4, 7}},
        {"pasta", {0, 2, 5}},         {"strada", {0, 4, 6}},       {"sbaglio", {0, 3, 7}},
        {"capra", {0, 2, 5}},         {"altro", {0, 2, 5}},        {"trenta", {0, 4, 6}},
        {"inverno", {0, 2, 5, 7}},    {"cielo", {0, 2, 3, 5}},     {"pausa", {0, 2, 3, 5}},
        {"aiuola", {0, 3, 4, 6}},     {"io", {}},                  {"a", {}},
        {"re", {}},                   {"ab-cd", {0, 2, 5}},        {"", {}},
        {"CASA", {0, 2, 4}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Split(row.word), row.cuts) << row.word;
}

TEST(SyllablesTest, AppendsToTheCallersList)
{
    clsPCollection<int> positions(1);
    positions.Add(new int(99));
    // The result is the size of the list, the 99 included, and not the number of positions added:
    // 1 + 3 = 4.
    EXPECT_EQ(clsString("casa").Syllables(positions), 4);
    EXPECT_EQ(positions.GetValue(0), 99);
    EXPECT_EQ(positions.GetValue(3), 4);
    EXPECT_EQ(clsString("re").Syllables(positions), 4);
}

} // namespace
