#pragma once

// The program's Windows-1252 texts as the QStrings a canvas draws: one character per byte, so byte
// positions and character positions are the same.

#include <QString>

namespace vornbase {
class clsString;
}

namespace condavero {

QString DrawingText(const char* bytes, int length);
QString DrawingText(const vornbase::clsString& text);

} // namespace condavero
