#include "engine/platform/db/ParameterMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db::test {
namespace {

// The value each name gets, as its parameter's integer; -1 where none has it.
std::vector<long long> Matched(const std::vector<std::string>& names, const Params& params)
{
    std::vector<long long> result;
    for (const Value* value : MatchParameters(names, NamesDistinctNoCase(names), params))
        result.push_back(value == nullptr ? -1 : value->ToInt64());
    return result;
}

TEST(ParameterMatch, EachNameTakesTheFirstParameterOfItsNameWhateverTheCase)
{
    struct Case {
        std::vector<std::string> Names;
        Params Given;
        std::vector<long long> Expected;
    };
    const std::vector<Case> cases = {
        // One for each name in the text's order.
        {{"a0", "b0", "a1"}, {{"a0", Value(1)}, {"b0", Value(2)}, {"a1", Value(3)}}, {1, 2, 3}},
        // In another order, or spelled in other letters.
        {{"a", "b"}, {{"B", Value(2)}, {"a", Value(1)}}, {1, 2}},
        // A name used twice takes the same value both times.
        {{"g", "h", "g"}, {{"g", Value(7)}, {"h", Value(8)}, {"g", Value(9)}}, {7, 8, 7}},
        // Names differing only in case: both take the first parameter that matches either.
        {{"x", "X"}, {{"x", Value(1)}, {"X", Value(2)}}, {1, 1}},
        // A parameter given twice: the first one counts, even in the text's order.
        {{"p", "q"}, {{"q", Value(5)}, {"q", Value(6)}}, {-1, 5}},
        {{"p", "q"}, {{"p", Value(4)}, {"P", Value(6)}}, {4, -1}},
        {{"p"}, {}, {-1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matched(c.Names, c.Given), c.Expected) << c.Names.front();
    EXPECT_TRUE(NamesDistinctNoCase({"a", "b", "a1"}));
    EXPECT_FALSE(NamesDistinctNoCase({"nome", "NOME"}));
    EXPECT_FALSE(NamesDistinctNoCase({"g", "h", "g"}));
}

}  // namespace
}  // namespace db::test
