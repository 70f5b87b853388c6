#pragma once

#include <string>
#include <string_view>

namespace condavero {

// The SQL string literal of a text: every single quote doubled, enclosed in single quotes. Backslashes stay as
// they are: neither database reads them as escapes inside a literal. Mode 1 puts the text between percent signs
// ('%text%'), mode 2 adds one at its end ('text%'), any other mode writes it plain.
std::string StringaSql(std::string_view text, int mode = 0);

// The next element of a text separated by `separator`, starting at the 1-based position; the position then
// points just after the separator, or becomes 0 after the last element. A position of 0 or below returns the
// empty text and stays; a position beyond the text or an empty separator returns the empty text with position 0.
std::string ProssimoElemento(std::string_view text, std::string_view separator, int& position);

} // namespace condavero
