/*
 * Cuts SQL text into parts by searching for marker words, without parsing its grammar. Cut walks a
 * list of markers with FindMarker and keeps the text between them in a StatementParts, which is
 * then asked by marker. SplitList and Words break such a part down further, and Unquoted and
 * Quoted convert single values. Separators and markers inside quotes are passed over, and letter
 * case is ignored when markers are matched.
 */
#include "engine/VornFerrolo/values/SqlText.h"

#include <cctype>
#include <cstring>
#include <string>

namespace ferrolo::sqltext {

namespace {

char Lower(char c)
{
    // tolower is undefined for negative values other than EOF, which accented bytes would give
    // where char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A byte of a name: a letter, a digit, '_' or a byte beyond ASCII (the accented letters).
bool NameByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return std::isalnum(b) != 0 || b == '_' || b >= 0x80;
}

// The position does not continue a name that begins before it.
bool StartsWord(const clsString& text, int at)
{
    return at == 0 || !NameByte(text.Text()[at - 1]);
}

bool MatchesAt(const clsString& text, int at, const char* marker, int length)
{
    // The length test comes first so that the loop does not read past the end of the text.
    if (at + length > text.Length())
        return false;
    const char* bytes = text.Text() + at;
    for (int i = 0; i < length; ++i) {
        if (Lower(bytes[i]) != Lower(marker[i]))
            return false;
    }
    return true;
}

} // namespace

// Markers are compared by content and with case, so the caller repeats the spelling given to Cut.
// A missing marker and an empty part both give an empty text; Has tells them apart.
clsString StatementParts::Get(const char* marker, bool trim) const
{
    for (const auto& item : items_) {
        if (std::strcmp(item.first, marker) == 0) {
            clsString value = item.second;
            if (trim)
                value.Trim(' ');
            return value;
        }
    }
    return clsString();
}

bool StatementParts::Has(const char* marker) const
{
    for (const auto& item : items_) {
        if (std::strcmp(item.first, marker) == 0)
            return true;
    }
    return false;
}

int FindMarker(const clsString& text, const char* marker, int from)
{
    const int length = static_cast<int>(std::strlen(marker));
    const char* bytes = text.Text();
    for (int at = from < 0 ? 0 : from; at < text.Length(); ++at) {
        const char c = bytes[at];
        // A quoted stretch is jumped over unless the marker itself begins with that quote. A
        // doubled quote closes one stretch and opens the next at once, so it needs no special
        // case. After an unclosed quote nothing more can be found.
        if ((c == '\'' || c == '"') && marker[0] != c) {
            const int close = text.FindChar(c, at + 1);
            if (close < 0)
                return -1;
            at = close;
            continue;
        }
        // A marker word is found as a whole word, never as the end of a longer name.
        if (MatchesAt(text, at, marker, length) && (!NameByte(marker[0]) || StartsWord(text, at)))
            return at;
    }
    return -1;
}

// Markers must be listed in the order they have in the statement, since each search starts where
// the last marker found ended. With SELECT, FROM and WHERE, the text "SELECT a FROM t" gives " a "
// for SELECT and " t" for FROM, and nothing for WHERE. Text before the first marker found is
// dropped.
StatementParts Cut(const clsString& text, std::initializer_list<const char*> markers)
{
    StatementParts parts;
    const char* previous = nullptr;
    int previousEnd = 0;
    for (const char* marker : markers) {
        const int at = FindMarker(text, marker, previousEnd);
        if (at < 0)
            continue;
        if (previous != nullptr)
            parts.Add(previous, text.Mid(previousEnd, at - previousEnd));
        previous = marker;
        previousEnd = at + static_cast<int>(std::strlen(marker));
    }
    if (previous != nullptr)
        parts.Add(previous, text.Mid(previousEnd));
    return parts;
}

std::vector<clsString> SplitList(const clsString& text, char separator, bool trim)
{
    std::vector<clsString> items;
    if (text.IsEmpty())
        return items;
    const char* bytes = text.Text();
    int start = 0;
    char quote = 0;
    // Runs one step past the end, where a separator is assumed, so that the last item is stored
    // too: "a,b," gives three items, the last one empty. Quotes stay in the items.
    for (int at = 0; at <= text.Length(); ++at) {
        const char c = at < text.Length() ? bytes[at] : separator;
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            // At the end of the text an open quote no longer holds the item back, so the rest is
            // still stored.
            if (at < text.Length())
                continue;
        } else if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == separator || at == text.Length()) {
            clsString item = text.Mid(start, at - start);
            if (trim)
                item.Trim(' ');
            items.push_back(item);
            start = at + 1;
        }
    }
    return items;
}

std::vector<clsString> Words(const clsString& text)
{
    std::vector<clsString> words;
    int start = 0;
    for (int at = 0; at <= text.Length(); ++at) {
        if (at == text.Length() || text.Text()[at] == ' ') {
            // A run of spaces yields no empty words, because a word needs at least one byte.
            if (at > start)
                words.push_back(text.Mid(start, at - start));
            start = at + 1;
        }
    }
    return words;
}

// A token is returned unchanged unless it begins and ends with the same quote, single or double.
// The text 'it''s' becomes it's.
clsString Unquoted(const clsString& token)
{
    const int n = token.Length();
    if (n < 2)
        return token;
    const char q = token.Text()[0];
    if ((q != '\'' && q != '"') || token.Text()[n - 1] != q)
        return token;
    clsString plain;
    for (int i = 1; i < n - 1; ++i) {
        const char c = token.Text()[i];
        plain.AppendChar(static_cast<unsigned char>(c));
        // Skips the second of two doubled quotes. The bound keeps the closing quote from being
        // taken as half of a pair.
        if (c == q && i + 1 < n - 1 && token.Text()[i + 1] == q)
            ++i;
    }
    return plain;
}

// Doubles the single quotes inside, so that Unquoted gives the same text back.
clsString Quoted(const clsString& text)
{
    clsString quoted("'");
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.Text()[i];
        quoted.AppendChar(static_cast<unsigned char>(c));
        if (c == '\'')
            quoted.AppendChar('\'');
    }
    quoted.AppendChar('\'');
    return quoted;
}

bool StartsWithNoCase(const clsString& text, const char* prefix)
{
    return MatchesAt(text, 0, prefix, static_cast<int>(std::strlen(prefix)));
}

bool SameNoCase(const clsString& a, const char* b)
{
    return a.Length() == static_cast<int>(std::strlen(b)) && StartsWithNoCase(a, b);
}

clsString WithoutQualifier(const clsString& text, const clsString& qualifier)
{
    // An empty qualifier would match everywhere without moving the position, and the loop below
    // would not end.
    if (qualifier.IsEmpty())
        return text;
    clsString result;
    for (int at = 0; at < text.Length();) {
        if (MatchesAt(text, at, qualifier.Text(), qualifier.Length())) {
            at += qualifier.Length();
            continue;
        }
        result.AppendChar(static_cast<unsigned char>(text.Text()[at++]));
    }
    return result;
}

// Brings differently spaced statements to one form: "a  =  b" becomes "a=b", while "SELECT  a"
// becomes "SELECT a". Text in single quotes is copied as it is.
clsString Normalized(const clsString& text)
{
    const char* bytes = text.Text();
    const int n = text.Length();
    std::string normal;
    normal.reserve(static_cast<std::size_t>(n));
    int i = 0;
    while (i < n && bytes[i] == ' ')
        ++i;
    bool quoted = false;
    for (; i < n; ++i) {
        const char c = bytes[i];
        // A doubled quote flips the state twice, so the text after it still counts as quoted.
        if (c == '\'') {
            quoted = !quoted;
            normal += c;
        } else if (quoted) {
            normal += c;
        } else if (c == '\r' || c == '\n') {
            // A line break counts as a space even next to a symbol, but does not add a second one.
            if (normal.empty() || normal.back() != ' ')
                normal += ' ';
        } else if (c != ' ') {
            // A space is kept only between two name bytes, where dropping it would join two words.
            // In a run of spaces the last one decides, as it alone has the next word behind it.
            normal += c;
        } else if (!normal.empty() && NameByte(normal.back()) && i + 1 < n && NameByte(bytes[i + 1])) {
            normal += ' ';
        }
    }
    while (!normal.empty() && normal.back() == ' ')
        normal.pop_back();
    return clsString::FromStdString(normal);
}

} // namespace ferrolo::sqltext
