#pragma once
// Rich text as RTF: paragraphs with their alignment, and runs with bold, italic, underline, font, size and colour.
// Text outside ASCII is written in Windows-1252 (\'xx), anything else as \uN with '?' for old readers.
#include <string>

class QTextDocument;

namespace rtf {

// Reads the RTF into the document, replacing what it held. On failure the document is left untouched and the
// reason is put into `errore`.
bool LeggiRtf(const std::string& testo, QTextDocument& documento, std::string* errore = nullptr);
// The document as RTF.
std::string ScriviRtf(const QTextDocument& documento);
// The text starts as an RTF document does.
bool IsRtf(const std::string& testo);
// The plain text of an RTF text (lines joined by LF); a text that is not RTF, or not valid, comes back as it is.
std::string TestoSemplice(const std::string& testo);

}  // namespace rtf
