#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "FakeArchive.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo::test {

// A formula and the text it gives, or "error N".
struct Row {
    std::string formula;
    std::string result;
};

// A parser on a fake archive that checks a table of formulas.
class FormulaRowsTest : public ::testing::Test {
protected:
    FormulaRowsTest() { archive.parser = &parser; }

    std::string Run(const std::string& formula)
    {
        vornbase::clsString result;
        const int code = parser.Solve(vornbase::clsString(formula.c_str()), result, false, false);
        return code == 0 ? std::string(result.Text(), static_cast<std::size_t>(result.Length()))
                         : "error " + std::to_string(code);
    }

    void Check(std::initializer_list<Row> rows)
    {
        for (const Row& row : rows)
            EXPECT_EQ(Run(row.formula), row.result) << row.formula;
    }

    FakeArchive archive;
    clsParser parser{&archive};
};

} // namespace ferrolo::test
