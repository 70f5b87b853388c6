#pragma once

// The program's Windows-1252 texts as the QStrings a canvas draws: one character per byte, so byte
// positions and character positions are the same.

#include <QString>

#include <string>

namespace vornbase {
class clsString;
}

namespace condavero {

QString DrawingText(const char* bytes, int length);
QString DrawingText(const vornbase::clsString& text);
// The text as the drawing routines lay it: CR LF and "\xA7" a line feed, "|" a tab; every line feed a blank when
// asked.
std::string DrawingLines(const vornbase::clsString& text, bool breaksAsBlanks);

} // namespace condavero
