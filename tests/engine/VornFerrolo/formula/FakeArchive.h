/*
 * Plays the owner that a clsParser calls back into, with plain vectors in place of stored data. A
 * test sets parser first, then fills variables or table; the parser's calls read these and leave
 * their traces in the logs and counters. The Sql calls ignore the handle and share one cursor,
 * row, so only one query at a time can be walked.
 */
#pragma once

#include <vector>

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"

namespace ferrolo::test {

// An owner for a parser under test: it logs what it is given and fills scope 0 with the variables it holds.
class FakeArchive : public clsParserArchive {
public:
    int DebugLogMode() const override { return logMode; }
    void DebugLog(const vornbase::clsString& text) override { logged.push_back(text); }
    bool IsCurrentParser(const clsParser* candidate) const override { return candidate == parser; }
    int LoadVariables() override
    {
        if (parser == nullptr) {
            return 0;
        }
        ++loads;
        for (const auto& [name, value] : variables) {
            parser->SetGlobalVariable(vornbase::clsString(name), vornbase::clsString(value));
        }
        return 1;
    }
    int SqlQuery(const vornbase::clsString& select, bool, const vornbase::clsString&) override
    {
        queries.push_back(select);
        // An empty table makes the query fail with -1; otherwise the handle is 0.
        return table.empty() ? -1 : 0;
    }
    int SqlGetRowCount(int) override { return static_cast<int>(table.size()); }
    void SqlFirst(int) override { row = 0; }
    // The cursor moves even when the end is reached: with two entries the calls give 1, then -1
    // with row at 2.
    int SqlNext(int) override { return ++row < static_cast<int>(table.size()) ? row : -1; }
    vornbase::clsString SqlGetTextFieldByName(int, const vornbase::clsString& field, int) override
    {
        // The row is not checked against the size, so a read is valid only after SqlFirst on a
        // table with entries and before SqlNext has given -1.
        const auto& [name, value] = table[static_cast<std::size_t>(row)];
        return vornbase::clsString(field.CompareText("Nome") == 0 ? name : value);
    }
    int SqlClose(int) override
    {
        ++closed;
        return 1;
    }

    clsParser* parser = nullptr;
    int logMode = 0;
    int loads = 0;
    int closed = 0;
    int row = 0;
    std::vector<vornbase::clsString> logged;
    std::vector<vornbase::clsString> queries;
    // Bare pointers are kept here and in table, so the texts must outlive the archive, as string
    // literals do.
    std::vector<std::pair<const char*, const char*>> variables;
    std::vector<std::pair<const char*, const char*>> table;
};

} // namespace ferrolo::test
