#pragma once

#include "engine/VornBase/clsString.h"

#include <initializer_list>
#include <utility>
#include <vector>

// Text helpers of the engine's SQL dialect: statements cut at marker words, lists split with quotes protecting
// the separator, quoted constants.
namespace ferrolo::sqltext {

using vornbase::clsString;

// The keyed parts of a statement in the order found; a lookup gives the first part of a key.
class StatementParts {
public:
    void Add(const char* marker, const clsString& value) { items_.emplace_back(marker, value); }
    // The part's text, trimmed of blanks at both ends unless asked otherwise; empty when the key is absent.
    clsString Get(const char* marker, bool trim = true) const;
    bool Has(const char* marker) const;
    int Count() const noexcept { return static_cast<int>(items_.size()); }

private:
    std::vector<std::pair<const char*, clsString>> items_;
};

// Where the marker starts at or after the position, letter case ignored, text in quotes passed over, a marker that
// begins with a letter only as a whole word; -1 when absent.
int FindMarker(const clsString& text, const char* marker, int from);
// Cuts the text at the markers, searched in list order, each after the end of the last one found.
StatementParts Cut(const clsString& text, std::initializer_list<const char*> markers);
// Items at the separator; single and double quotes protect it. Items are trimmed of blanks when asked.
std::vector<clsString> SplitList(const clsString& text, char separator, bool trim);
// Words at blanks, empty ones passed over.
std::vector<clsString> Words(const clsString& text);
// Without its enclosing quotes (single or double), a doubled quote inside made single.
clsString Unquoted(const clsString& token);
// The text in single quotes, inner single quotes doubled.
clsString Quoted(const clsString& text);
bool StartsWithNoCase(const clsString& text, const char* prefix);
bool SameNoCase(const clsString& a, const char* b);
// Every occurrence of the qualifier removed, letter case ignored.
clsString WithoutQualifier(const clsString& text, const clsString& qualifier);
// Line ends to blanks, trimmed, a blank kept only between two bytes of names (letters, digits, '_'), quoted text
// untouched.
clsString Normalized(const clsString& text);

} // namespace ferrolo::sqltext
