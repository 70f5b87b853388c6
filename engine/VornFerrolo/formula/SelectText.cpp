/*
 * Recognises a select statement by comparing its first word after leading blanks, ignoring case.
 */
#include "engine/VornFerrolo/formula/SelectText.h"

#include <strings.h>

namespace ferrolo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool IsSelectText(const vornbase::clsString& statement)
{
    const char* text = statement.Text();
    const int length = statement.Length();
    int start = 0;
    while (start < length && IsBlank(text[start])) {
        ++start;
    }
    constexpr int word = 6;
    // The length is checked before comparing, and the word must end there: "select" and "SELECT x"
    // match, "selected" does not.
    return length - start >= word && ::strncasecmp(text + start, "select", word) == 0 &&
           (length - start == word || IsBlank(text[start + word]));
}

} // namespace ferrolo
