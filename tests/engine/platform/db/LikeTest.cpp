/*
 * Checks case-blind LIKE matching in three ways: against a table of fixed answers, against a slow
 * but plain reference on random patterns, and through SQL queries on both database backends. The
 * random test hands the matcher and the reference the same pattern in two forms, joined text and a
 * list of items. The query test also takes the difference of a step counter, so a matcher that
 * tries too many splits fails even when its answers are right.
 */
#include "DbFixture.h"

#include "engine/platform/db/TextFold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace db::test {
namespace {

TEST(LikeMatch, Table)
{
    struct Case {
        std::string Pattern;
        std::string Text;
        bool Match;
    };
    // A hundred "%a" and a last "%": the text needs at least a hundred letters a, so 100 of them
    // match and 99 do not.
    const std::string many = [] {
        std::string pattern;
        for (int i = 0; i < 100; ++i)
            pattern += "%a";
        return pattern + "%";
    }();
    // "_" takes one letter, not one byte, so it matches the two-byte "è" while "__" does not.
    // After "!" a wildcard is an ordinary character, and a "!" that ends the pattern stands for
    // itself. The stray bytes E8 and C8 are not valid UTF-8 here and must not be folded into one
    // another.
    const Case cases[] = {
        {"%a%a%a%a%ab", std::string(200, 'a'), false},
        {"%a%a%a%a%ab", std::string(200, 'a') + "b", true},
        {"%a%a%a%a%ab", std::string(199, 'a') + "Bx", false},
        {many, std::string(100, 'A'), true},
        {many, std::string(99, 'a'), false},
        {"%b_d", "abxd", true},
        {"%b_d", "abd", false},
        {"a%%%", "A", true},
        {"%sì", "COSÌ", true},
        {"%si", "così", false},
        {"_à", "xÀ", true},
        {"_", "è", true},
        {"__", "è", false},
        {"100!%", "100%", true},
        {"100!%", "1000", false},
        {"a!_b", "a_b", true},
        {"a!_b", "axb", false},
        {"ab!", "ab!", true},
        {"%\xE8", "x\xE8", true},
        {"%\xC8", "x\xE8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikeNoCase(c.Pattern, c.Text, U'!'), c.Match) << c.Pattern << " / " << c.Text;
}

// A plain table of every split, as a second way to the same answer.
bool ReferenceLike(const std::vector<std::string>& pattern, const std::vector<std::string>& text)
{
    // match[p][t] tells whether the first p items match the first t letters; an empty pattern
    // matches just the empty text.
    std::vector<std::vector<bool>> match(pattern.size() + 1, std::vector<bool>(text.size() + 1, false));
    match[0][0] = true;
    for (std::size_t p = 1; p <= pattern.size(); ++p) {
        for (std::size_t t = 0; t <= text.size(); ++t) {
            const std::string& item = pattern[p - 1];
            // "%" takes nothing (the cell above) or one more letter (the cell to the left), so t
            // must run upwards.
            if (item == "%")
                match[p][t] = match[p - 1][t] || (t > 0 && match[p][t - 1]);
            else if (t > 0)
                match[p][t] = match[p - 1][t - 1] && (item == "_" || FoldText(item) == FoldText(text[t - 1]));
        }
    }
    return match[pattern.size()][text.size()];
}

TEST(LikeMatch, AgreesWithEveryPossibleSplitOnRandomPatterns)
{
    const std::vector<std::string> letters = {"a", "A", "b", "è", "È", "à"};
    std::mt19937 generator(2718);
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::string> pattern;
        std::vector<std::string> text;
        std::string patternText;
        std::string textText;
        for (std::size_t i = generator() % 9; i > 0; --i) {
            // Picks 0 and 1 give "%", 2 gives "_", and 3 to 8 fall on the six letters once each.
            const unsigned pick = generator() % 9;
            pattern.push_back(pick == 0 || pick == 1 ? "%" : pick == 2 ? "_" : letters[pick % letters.size()]);
            patternText += pattern.back();
        }
        for (std::size_t i = generator() % 9; i > 0; --i) {
            text.push_back(letters[generator() % letters.size()]);
            textText += text.back();
        }
        ASSERT_EQ(LikeNoCase(patternText, textText), ReferenceLike(pattern, text)) << patternText << " / "
                                                                                  << textText;
    }
}

using LikeQueryTest = DbTest;

// Every row of a table is matched against a pattern of many wildcards that fails only at its last letter.
TEST_P(LikeQueryTest, ManyWildcardsOverLongValuesAnswerAtOnce)
{
    Ddl("create table Righe (idRiga %ID%, Testo %TEXT%)");
    for (int i = 0; i < 20; ++i)
        Connection.Execute("insert into Righe (Testo) values (:t)", {{"t", std::string(200, 'a')}});
    Connection.Execute("insert into Righe (Testo) values (:t)", {{"t", std::string(199, 'a') + "B"}});
    const std::uint64_t before = LikeSteps();
    EXPECT_EQ(Count("select count(*) from Righe where Testo like :p", {{"p", "%a%a%a%a%ab"}}), 1);
    EXPECT_EQ(Count("select count(*) from Righe where Testo like :p", {{"p", "%a%a%a%a%a%a%a%ac"}}), 0);
    // PostgreSQL matches on the server; on SQLite both queries match every row here, walking each letter at least once.
    if (!IsPostgres()) {
        // The patterns have 11 and 17 characters, hence the 12 and 18 below; the 21 rows hold 200
        // letters each.
        const std::uint64_t steps = LikeSteps() - before;
        EXPECT_GE(steps, 2u * 21 * 200);
        // Greedy matching takes at most (letters + 1) × (pattern + 1) steps a row; trying every split takes billions.
        EXPECT_LE(steps, 21u * 201 * (12 + 18));
    }
}

INSTANTIATE_TEST_SUITE_P(Db, LikeQueryTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
