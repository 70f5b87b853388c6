#pragma once

#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace valuestest {

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The unsigned type matters: a byte such as CB as a signed char would be negative and index
    // outside digits. Here it gives digits[12] and digits[11].
    for (unsigned char b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Copies by length, so zero bytes inside the text are kept and show up in comparisons.
inline std::string Str(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A file of its own in the temporary folder, removed at the end of the test.
class TempFile {
public:
    // Makes just the path; the file appears with the first write. Must be created while a test
    // runs, as current_test_info is null otherwise. Process id, test name and counter keep
    // parallel runs and several files in one test apart.
    TempFile()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path()
                / ("values_" + std::to_string(::getpid()) + "_" + test->name() + "_" + std::to_string(counter_++));
    }
    // Removing a path that was never written is not an error.
    ~TempFile() { std::filesystem::remove(path_); }
    // A copy would delete the file while the other object still uses it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    vornbase::clsString Name() const { return vornbase::clsString::FromStdString(path_.string()); }
    std::string Bytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the old content. The stream closes on return, so the file can be opened for reading
    // right afterwards.
    void SetBytes(const std::string& bytes) const
    {
        std::ofstream out(path_, std::ios::binary);
        out << bytes;
    }

private:
    // Inline, so that all sources including this header share one counter within a program.
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

} // namespace valuestest

#include "engine/VornFerrolo/values/EngineServices.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace valuestest {

// An archive in memory for the tests: an object-id counter, a parser that keeps text variables and answers
// formulas from a table, and a record store.
class FakeParser : public ferrolo::ParserServices {
public:
    // An empty name is stored too, but the result 0 reports it as refused.
    int SetTextVariable(const vornbase::clsString& name, const vornbase::clsString& value) override
    {
        variables[Str(name)] = Str(value);
        return name.IsEmpty() ? 0 : 1;
    }
    int SetNumberVariable(const vornbase::clsString& name, double value) override
    {
        // The stream's default of six significant digits applies: 0.5 is stored as "0.5", but
        // 1234567 as "1.23457e+06".
        std::ostringstream text;
        text << value;
        return SetTextVariable(name, vornbase::clsString(text.str().c_str()));
    }
    // The formula must match a key of answers exactly. Otherwise the error 4 is returned and
    // result keeps its old value.
    int Solve(const vornbase::clsString& formula, vornbase::clsString& result, bool, bool) override
    {
        const auto found = answers.find(Str(formula));
        if (found == answers.end())
            return 4;
        result = found->second.c_str();
        return 0;
    }
    vornbase::clsString SolveToString(const vornbase::clsString& formula, bool substitute, bool newState) override
    {
        vornbase::clsString result;
        return Solve(formula, result, substitute, newState) == 0 ? result : vornbase::clsString();
    }
    // Nothing is saved or restored, so variables set between the two calls remain.
    bool PushVariables() override { return true; }
    bool PopVariables() override { return true; }
    void LinkScopeRowSet(ferrolo::clsRowSet*) override {}

    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> answers;
};

class FakeArchive : public ferrolo::ArchiveServices {
public:
    ferrolo::ParserServices* CurrentParser() override { return withParser ? &parser : nullptr; }
    // Counts before returning, so the first id is 1 and 0 is not given out.
    int NextObjectId() override { return static_cast<int>(++counter); }
    bool ReserveObjectId(int id) override
    {
        // Just ids above the counter can be reserved. With the counter at 5, id 5 is refused, 9 is
        // accepted, and the next new id is 10.
        if (static_cast<unsigned>(id) <= counter)
            return false;
        counter = static_cast<unsigned>(id);
        return true;
    }
    // Folder 1 acts as the root: the answer is true for it whatever the other folder is.
    bool IsSubFolder(int folder, int other) override { return folder == other || folder == 1; }
    int SqlGetIntFieldByName(int queryId, const vornbase::clsString& field, int) override
    {
        return queryId == 7 && Str(field) == "id" ? 42 : 0;
    }
    // One query at a time over the rows of queryRows (key, shown); a statement is refused while refuseQueries.
    int SqlQuery(const vornbase::clsString& select, bool, const vornbase::clsString&) override
    {
        // Recorded before the refusal check, so tests also see statements that were turned down.
        statements.push_back(Str(select));
        if (refuseQueries)
            return -1;
        queryRow = 0;
        // The one valid query id; the other query methods compare against it.
        return 3;
    }
    int SqlGetRowCount(int queryId) override { return queryId == 3 ? static_cast<int>(queryRows.size()) : -1; }
    void SqlFirst(int) override { queryRow = 0; }
    // Returns the new row index, or -1 at the end. With two rows the first call gives 1; the
    // second moves past the last row and gives -1, after which field reads return an empty text.
    int SqlNext(int queryId) override
    {
        if (queryId != 3 || queryRow >= queryRows.size())
            return -1;
        ++queryRow;
        return queryRow < queryRows.size() ? static_cast<int>(queryRow) : -1;
    }
    vornbase::clsString SqlGetTextFieldByName(int queryId, const vornbase::clsString& field, int) override
    {
        if (queryId != 3 || queryRow >= queryRows.size())
            return vornbase::clsString();
        const auto& row = queryRows[queryRow];
        // The field "id" gives the key; any other name gives the shown text.
        return vornbase::clsString::FromStdString(Str(field) == "id" ? row.first : row.second);
    }
    int SqlClose(int queryId) override
    {
        // Counts each call, even one with an unknown id, so tests can compare it with the queries
        // opened.
        ++closed;
        return queryId == 3 ? 1 : 0;
    }
    bool ReadStoreRecord(std::uint64_t key, vornbase::clsString& data) override
    {
        const auto found = store.find(key);
        // A missing key leaves data untouched.
        if (found == store.end())
            return false;
        data = vornbase::clsString::FromStdString(found->second);
        return true;
    }
    bool WriteStoreRecord(std::uint64_t key, const vornbase::clsString& data) override
    {
        store[key] = Str(data);
        return true;
    }

    // The last id given out or reserved.
    unsigned counter = 0;
    // Set to false to test code that has to work without a parser.
    bool withParser = true;
    std::vector<std::pair<std::string, std::string>> queryRows;
    std::size_t queryRow = 0;
    std::vector<std::string> statements;
    bool refuseQueries = false;
    int closed = 0;
    FakeParser parser;
    std::map<std::uint64_t, std::string> store;
};

} // namespace valuestest
