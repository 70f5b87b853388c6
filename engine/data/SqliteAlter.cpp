/*
 * Edits a CREATE TABLE text by offsets instead of building it again. A small scanner records where
 * each column begins and ends and where the constraints start; adding and dropping then cut and
 * join around those positions, leaving the rest of the text byte for byte. A form the scanner does
 * not handle gives an empty result rather than a guess, so callers need another way for it. End
 * offsets are exclusive, and no state is kept between calls.
 */
#include "engine/data/SqliteAlter.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool Word(char c)
{
    // The cast matters: isalnum is undefined for the negative values a plain char can take.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::size_t SkipSpaces(const std::string& text, std::size_t at, std::size_t end)
{
    while (at < end && Space(text[at]))
        ++at;
    return at;
}

// The plain word starting at `at` (a letter or '_' first), empty when there is none.
std::string WordAt(const std::string& text, std::size_t at, std::size_t end)
{
    // A digit may follow but not begin a word: "col1" is taken whole, "1col" gives nothing. A
    // punctuation mark gives nothing too, because the loop below does not advance.
    if (at >= end || std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        return std::string();
    std::size_t last = at;
    while (last < end && Word(text[last]))
        ++last;
    return text.substr(at, last - at);
}

bool SameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Words that begin a table constraint after a comma of the column list.
bool StartsConstraint(const std::string& word)
{
    for (const char* keyword : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (SameName(word, keyword))
            return true;
    return false;
}

// Whether the text from `at` to `end` is a plain column definition: a name, type words with an optional
// "(n)" or "(n,m)", an optional "COLLATE name", nothing more.
bool PlainDefinition(const std::string& text, std::size_t at, std::size_t end)
{
    // Passes over the definition once, with two flags for the order of its parts: type words, then
    // one size, then one collation. "Prezzo decimal(10,2) COLLATE NOCASE" is accepted; "Prezzo
    // decimal(10,2) unsigned" fails because a word follows the size.
    at = SkipSpaces(text, at, end);
    const std::string name = WordAt(text, at, end);
    if (name.empty())
        return false;
    at += name.size();
    bool sized = false;
    bool collated = false;
    while ((at = SkipSpaces(text, at, end)) < end) {
        // A collation must come last, so whatever follows it makes the definition not plain.
        if (collated)
            return false;
        if (text[at] == '(') {
            if (sized)
                return false;
            sized = true;
            std::size_t close = text.find(')', at);
            if (close == std::string::npos || close >= end)
                return false;
            int numbers = 0;
            // For "(10,2)" the first turn reads 10 and consumes the comma, the second reads 2 and
            // reaches the parenthesis. A third number, a sign or a letter fails.
            for (std::size_t i = at + 1; i < close;) {
                i = SkipSpaces(text, i, close);
                std::size_t digits = i;
                while (digits < close && std::isdigit(static_cast<unsigned char>(text[digits])) != 0)
                    ++digits;
                if (digits == i || ++numbers > 2)
                    return false;
                i = SkipSpaces(text, digits, close);
                if (i < close && text[i++] != ',')
                    return false;
            }
            // Catches "()", for which the loop does not run at all.
            if (numbers == 0)
                return false;
            at = close + 1;
            continue;
        }
        const std::string word = WordAt(text, at, end);
        if (word.empty())
            return false;
        const std::string w = Upper(word);
        if (w == "COLLATE") {
            at = SkipSpaces(text, at + word.size(), end);
            const std::string collation = WordAt(text, at, end);
            if (collation.empty())
                return false;
            at += collation.size();
            collated = true;
            continue;
        }
        // These words give a column more than a type, so "Nome text not null" stops at NOT. Other
        // words pass as part of the type, which allows "double precision".
        if (sized || StartsConstraint(w) || w == "NOT" || w == "NULL" || w == "DEFAULT" || w == "REFERENCES" ||
            w == "GENERATED" || w == "AS" || w == "ON" || w == "KEY")
            return false;
        at += word.size();
    }
    return true;
}

// A CREATE TABLE text cut into its parts: the column definitions, then the table's constraints.
struct Layout {
    // Starts, Ends and Names run in parallel: one index stands for the same column in all three.
    std::vector<std::size_t> Starts;  // where each column's name begins
    std::vector<std::size_t> Ends;    // where each column's definition ends (its comma or the constraints)
    std::vector<std::string> Names;
    std::size_t Constraints = 0;  // the comma before the constraints, else the closing parenthesis
    std::size_t Close = 0;
};

std::optional<Layout> Parse(const std::string& create)
{
    // SQLite stores these leading keywords in capitals, so an exact comparison is enough.
    const std::string prefix = "CREATE TABLE ";
    if (create.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::size_t at = prefix.size();
    const bool quoted = at < create.size() && create[at] == '"';
    if (quoted)
        ++at;
    const std::string table = WordAt(create, at, create.size());
    if (table.empty())
        return std::nullopt;
    at += table.size();
    // After a quoted name the closing quote must follow at once: a name with a blank in it, such
    // as "my table", ends the parse here.
    if (quoted && (at >= create.size() || create[at++] != '"'))
        return std::nullopt;
    at = SkipSpaces(create, at, create.size());
    if (at >= create.size() || create[at] != '(')
        return std::nullopt;
    std::vector<std::size_t> commas;
    int depth = 1;
    std::size_t i = at + 1;
    // Only commas at depth 1 separate parts: in "(a decimal(10,2), b text)" the one inside the
    // size is at depth 2 and is passed over. The loop leaves i one past the closing parenthesis.
    for (; i < create.size() && depth > 0; ++i) {
        const char c = create[i];
        if (c == '\'') {
            // To the closing quote: two quotes are one inside the literal.
            for (++i; i < create.size(); ++i) {
                if (create[i] != '\'')
                    continue;
                if (i + 1 < create.size() && create[i + 1] == '\'')
                    ++i;
                else
                    break;
            }
            // The literal has no closing quote, so the end of the column list cannot be found.
            if (i >= create.size())
                return std::nullopt;
        } else if (c == '"' || c == '`' || c == '[' || (c == '-' && i + 1 < create.size() && create[i + 1] == '-') ||
                   (c == '/' && i + 1 < create.size() && create[i + 1] == '*')) {
            // Quoted names and comments may hold commas and parentheses that the depth count would
            // take for structure.
            return std::nullopt;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 1) {
            commas.push_back(i);
        }
    }
    // Text after the closing parenthesis, such as WITHOUT ROWID, also ends the parse without a
    // result.
    if (depth != 0 || SkipSpaces(create, i, create.size()) != create.size())
        return std::nullopt;
    Layout layout;
    layout.Close = i - 1;
    layout.Constraints = layout.Close;
    std::size_t begin = at + 1;
    for (std::size_t part = 0; part <= commas.size(); ++part) {
        const std::size_t end = part < commas.size() ? commas[part] : layout.Close;
        const std::size_t start = SkipSpaces(create, begin, end);
        const std::string first = WordAt(create, start, end);
        // The first word must be followed by a blank or the end of its part, so "UNIQUE(a)"
        // written without a blank gives no layout.
        if (first.empty() || (start + first.size() < end && !Space(create[start + first.size()])))
            return std::nullopt;
        if (StartsConstraint(first)) {
            if (part == 0)
                return std::nullopt;
            // Table constraints come after all columns, so the first one ends the list and the
            // parts behind it are not examined.
            layout.Constraints = commas[part - 1];
            break;
        }
        layout.Starts.push_back(start);
        layout.Ends.push_back(end);
        layout.Names.push_back(first);
        begin = end + 1;
    }
    return layout;
}

// Whether the text between from and to holds the name as a whole word.
bool Names(const std::string& text, std::size_t from, std::size_t to, const std::string& name)
{
    // Compares whole words, so "Id" is not found in "IdPadre". Words inside literals count as
    // well, which can only lead to an empty result.
    for (std::size_t at = from; at < to;) {
        if (!Word(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < to && Word(text[end]))
            ++end;
        if (SameName(text.substr(at, end - at), name))
            return true;
        at = end;
    }
    return false;
}

}  // namespace

std::optional<std::string> SqliteTextAddColumn(const std::string& create, const std::string& definition)
{
    // SQLite keeps the definition as typed, without the blanks and semicolons that end it.
    std::string kept = definition;
    while (!kept.empty() && (kept.back() == ';' || Space(kept.back())))
        kept.pop_back();
    // A leading blank is refused because the name is read from offset 0 below.
    if (kept.empty() || Space(kept.front()) || !PlainDefinition(kept, 0, kept.size()))
        return std::nullopt;
    const std::optional<Layout> layout = Parse(create);
    if (!layout)
        return std::nullopt;
    const std::string name = WordAt(kept, 0, kept.size());
    if (std::any_of(layout->Names.begin(), layout->Names.end(), [&](const std::string& n) { return SameName(n, name); }))
        return std::nullopt;
    // With "b text", "CREATE TABLE t(a int, primary key (a))" becomes "CREATE TABLE t(a int, b
    // text, primary key (a))": the comma before the constraint stays with the second half.
    return create.substr(0, layout->Constraints) + ", " + kept + create.substr(layout->Constraints);
}

std::optional<std::string> SqliteTextDropColumn(const std::string& create, const std::string& column)
{
    const std::optional<Layout> layout = Parse(create);
    // SQLite does not drop a table's only column.
    if (!layout || layout->Names.size() < 2)
        return std::nullopt;
    const auto found = std::find_if(layout->Names.begin(), layout->Names.end(),
                                    [&](const std::string& n) { return SameName(n, column); });
    if (found == layout->Names.end())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(found - layout->Names.begin());
    // A column with a key, a default or a check of its own stops here.
    if (!PlainDefinition(create, layout->Starts[index], layout->Ends[index]))
        return std::nullopt;
    // A key, a check or another column that names it: SQLite refuses or edits more than the column's text.
    for (std::size_t other = 0; other < layout->Names.size(); ++other)
        if (other != index && Names(create, layout->Starts[other], layout->Ends[other], column))
            return std::nullopt;
    if (Names(create, layout->Constraints, layout->Close, column))
        return std::nullopt;
    // Dropping b from "CREATE TABLE t(a int, b text, c int)" cuts from b up to c and leaves
    // "CREATE TABLE t(a int, c int)"; the comma after b goes with it.
    if (index + 1 < layout->Names.size())
        return create.substr(0, layout->Starts[index]) + create.substr(layout->Starts[index + 1]);
    std::size_t from = layout->Starts[index];
    // The last column takes the comma before it instead. One is there to find, since at least two
    // columns exist and only blanks lie between that comma and the name.
    while (from > 0 && create[from] != ',')
        --from;
    return create.substr(0, from) + create.substr(layout->Constraints);
}
