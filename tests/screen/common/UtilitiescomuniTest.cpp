/*
 * Checks with tables of cases how StringaSql quotes a text for SQL and how ProssimoElemento walks
 * through a separated text, each call going on from the position the last one left.
 */
#include "engine/common/Utilitiescomuni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using condavero::ProssimoElemento;
using condavero::StringaSql;

TEST(StringaSql, QuotesAndModes)
{
    struct Case {
        std::string text;
        // Mode 1 puts % on both sides and mode 2 only at the end; 0 and the unlisted 7 just quote.
        // Quotes are doubled, backslashes are not.
        int mode;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", 0, "''"},
        {"'", 0, "''''"},
        {"O'Brien \\ 2", 0, "'O''Brien \\ 2'"},
        {"Rossi", 1, "'%Rossi%'"},
        {"Rossi", 2, "'Rossi%'"},
        {"", 1, "'%%'"},
        {"d'Amico", 2, "'d''Amico%'"},
        {"a\\b", 7, "'a\\b'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringaSql(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
}

// Each case: text, separator, starting position, then the elements read and the position after each.
TEST(ProssimoElemento, WalksSeparatedTexts)
{
    struct Step {
        std::string element;
        // Counted from 1, and 0 once the text is used up. In "a;;b" the calls start at 1, 3 and 4
        // and read "a", an empty element and "b". A start of -3 is left as it is.
        int position;
    };
    struct Case {
        std::string text;
        std::string separator;
        int start;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"a;;b", ";", 1, {{"a", 3}, {"", 4}, {"b", 0}}},
        {"", ";", 1, {{"", 0}}},
        {"a;", ";", 1, {{"a", 3}, {"", 0}}},
        {"uno, due", ", ", 1, {{"uno", 6}, {"due", 0}}},
        {"abc", ";", 0, {{"", 0}}},
        {"abc", ";", -3, {{"", -3}}},
        {"abc", ";", 9, {{"", 0}}},
        {"abc", "", 1, {{"", 0}}},
        {"x;y", ";", 3, {{"y", 0}}},
    };
    for (const auto& c : cases) {
        // Changed by each call, so the steps of a case must run in order.
        int position = c.start;
        for (const auto& step : c.steps) {
            EXPECT_EQ(ProssimoElemento(c.text, c.separator, position), step.element) << c.text;
            EXPECT_EQ(position, step.position) << c.text;
        }
    }
}

} // namespace
