/*
 * Runs a list of SQL statements in batches of about the engine's batch size and adds up the
 * results of Execute. Neighbouring inserts with the same table and column list are folded into one
 * insert with several rows; other statements are joined with semicolons. The order of the list is
 * kept.
 */
#include "engine/data/clsEngine.h"

#include "engine/VornBase/Baseutils.h"

#include <cctype>
#include <string_view>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The position of " values(" outside single quotes, letters compared without regard to case; npos when absent.
std::size_t FindValues(std::string_view statement)
{
    // A doubled quote inside a literal flips the flag twice, so 'it''s values(' is still skipped
    // as one literal.
    bool quoted = false;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] == '\'')
            quoted = !quoted;
        else if (!quoted && StartsWithNoCase(statement.substr(i), " values("))
            return i;
    }
    return std::string_view::npos;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace

int clsEngine::QueryExecuteStrings(const vornbase::clsCStrings& statements)
{
    const int batchSize = GetBatchSize();
    std::string batch;
    // A quarter more than the limit, because a batch is sent only after it has reached it: 4000
    // reserves 5000.
    batch.reserve(static_cast<std::size_t>(batchSize) / 4 * 5);
    std::string head;
    std::size_t running = 0;
    int result = 0;
    // The head must go with the batch: the next insert starts a new text and needs its full form
    // again.
    const auto flush = [&] {
        result += Execute(batch);
        batch.clear();
        running = 0;
        head.clear();
    };
    const int count = statements.Count();
    for (int n = 0; n < count; ++n) {
        const vornbase::clsString* item = statements.GetItem(n);
        if (item == nullptr || item->IsEmpty())
            continue;
        std::string_view statement(item->Text(), static_cast<std::size_t>(item->Length()));
        // Statements are joined without line breaks, so a leading comment would swallow whatever
        // follows it in the batch.
        if (statement.starts_with("--"))
            continue;
        if (batchSize == 0) {
            result += Execute(std::string(statement));
            continue;
        }
        const char* separator = ";";
        const std::size_t values = StartsWithNoCase(statement, "insert into") ? FindValues(statement)
                                                                             : std::string_view::npos;
        if (values != std::string_view::npos) {
            // The head is everything before "values(": "insert into t(a) values(1)" followed by
            // "insert into t(a) values(2)" becomes "insert into t(a) values(1),(2)".
            const std::string_view thisHead = statement.substr(0, values + 1);
            if (!head.empty() && EqualNoCase(thisHead, head)) {
                const std::size_t open = statement.find('(', values + 1);
                if (open == std::string_view::npos)
                    vornbase::ThrowRuntimeError("sqlEngine::QueryExecuteStrings(1)");
                statement = statement.substr(open);
                separator = ",";
            } else {
                head = std::string(thisHead);
            }
        } else {
            // Any other statement ends the run, otherwise a later insert would add its rows behind
            // the wrong statement.
            head.clear();
        }
        if (!batch.empty())
            batch += separator;
        batch += statement;
        // Counts only the text added, without separators. A statement is never split, so a batch
        // can exceed the limit.
        running += statement.size();
        if (running >= static_cast<std::size_t>(batchSize) || n == count - 1)
            flush();
    }
    // Needed when the last items are null, empty or comments: the loop skips them before reaching
    // its own flush.
    if (!batch.empty())
        flush();
    return result;
}
