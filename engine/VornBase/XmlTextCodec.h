#pragma once

// Byte-level helpers shared by the XML and JSON readers and writers of clsXML.

#include <string>
#include <string_view>

namespace vornbase {

class clsString;
class clsXMLText;

namespace xmltext {

std::string_view View(const clsString& text) noexcept;
std::string_view View(const clsXMLText& text) noexcept;
clsString ToString(std::string_view text);

// Same length and the same bytes with ASCII letters folded.
bool SameName(std::string_view a, std::string_view b) noexcept;
bool SameName(const clsString& a, const clsString& b) noexcept;

// Entity encoding of text and attribute values: & < ' " > CR LF.
void AppendEncoded(std::string& out, std::string_view text);
// Numeric and the five named entities; anything else is kept as written.
void AppendDecoded(std::string& out, std::string_view text);

// The Windows-1252 byte of a code point ('?' when it has none).
unsigned char CodePointToByte(unsigned codePoint);

bool IsValidUtf8(std::string_view text) noexcept;
// Windows-1252 text of a UTF-8 text; a text that is not valid UTF-8 is taken to be Windows-1252 already.
clsString DecodeUtf8Leniently(const clsString& text);

// JSON string escapes (without the enclosing quotes).
void AppendJsonEscaped(std::string& out, std::string_view text);
std::string UnescapeJson(std::string_view text);

} // namespace xmltext
} // namespace vornbase
