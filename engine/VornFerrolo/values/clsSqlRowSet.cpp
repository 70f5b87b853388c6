/*
 * Runs one statement of the engine's SQL dialect. Prepared normalises the text and finds its first
 * word, by which Execute picks Select, Delete, Insert or Update. InsertTarget starts from the same
 * prepared text, so both read an insert alike.
 */
#include "engine/VornFerrolo/values/clsSqlRowSet.h"

#include "engine/VornFerrolo/values/SqlText.h"

#include <cctype>
#include <exception>

namespace ferrolo {

using namespace sqltext;

clsSqlRowSet::clsSqlRowSet(ArchiveServices* archive) : clsRowSet(archive, KindQuery)
{
}

clsSqlRowSet::~clsSqlRowSet() = default;

namespace {

// A field alias such as @0 keeps the blank before it that the normalisation took from between a word and it
// ("where@0=" reads "where @0="); quoted texts are left as they are.
void SeparateAliases(clsString& text)
{
    // Holds the quote character that opened the text; the other kind inside it is plain content
    // and does not close it.
    char quote = 0;
    for (int at = 1; at < text.Length(); ++at) {
        const char c = text.Text()[at];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '@' && std::isalpha(static_cast<unsigned char>(text.Text()[at - 1]))) {
            text.InsertChar(at, ' ');
            // Moves onto the shifted @, so the loop goes on behind it.
            ++at;
        }
    }
}

// The statement as Execute reads it, and its first word.
clsString Prepared(const clsString& statement, clsString& word)
{
    clsString text = Normalized(statement);
    if (StartsWithNoCase(text, "select*")) {
        // The later position comes first, so that it is not shifted: "select*from t" becomes
        // "select* from t", then "select * from t".
        text.InsertChar(7, ' ');
        text.InsertChar(6, ' ');
    }
    SeparateAliases(text);
    int end = 0;
    while (end < text.Length() && std::isalpha(static_cast<unsigned char>(text.Text()[end])))
        ++end;
    word = text.Left(end);
    return text;
}

} // namespace

int clsSqlRowSet::Execute(const clsString& statement, int, bool firstOnly)
{
    if (statement.IsEmpty())
        return SqlFails(clsString("istruzione vuota"));
    try {
        clsString word;
        const clsString text = Prepared(statement, word);
        if (SameNoCase(word, "select"))
            return Select(text, false, firstOnly);
        if (SameNoCase(word, "delete"))
            return Delete(text);
        if (SameNoCase(word, "insert"))
            return Insert(text);
        if (SameNoCase(word, "update"))
            return Update(text);
        return SqlFails(clsString("istruzione non riconosciuta: ") + (word.IsEmpty() ? text : word));
    } catch (const std::exception& error) {
        // An exception does not leave Execute: the set is cleared and the failure reported, with a
        // general text if the exception has none.
        Clear();
        return SqlFails(*error.what() != 0 ? clsString(error.what()) : clsString("istruzione interrotta"));
    } catch (...) {
        Clear();
        return SqlFails(clsString("istruzione interrotta"));
    }
}

clsString clsSqlRowSet::InsertTarget(const clsString& statement)
{
    clsString word;
    const clsString text = Prepared(statement, word);
    if (!SameNoCase(word, "insert"))
        return clsString();
    const StatementParts parts = Cut(text, {"insert into ", "(", ")", "values(", ")"});
    const std::vector<clsString> words = Words(text);
    // The third word is read below, so at least three are required.
    if (parts.Count() < 2 || words.size() < 3)
        return clsString();
    // The linked tables' pass-through reads the third word.
    const int bracket = words[2].FindChar('(');
    // A bracket written against the name is cut off: "items(a)" gives "items".
    const clsString linked = bracket < 0 ? words[2] : words[2].Left(bracket);
    const clsString table = parts.Get("insert into ");
    // The comparison is exact, including case; any difference gives an empty name.
    return linked.ToStdString() == table.ToStdString() ? table : clsString();
}

} // namespace ferrolo
