#pragma once

// Small text conversions shared by the page engine's files.

#include "engine/VornBase/clsString.h"

#include <QString>

namespace condavero {

// A leading decimal number: blanks and a sign allowed, reading stops at the first other character; 0 without digits.
int ReadDecimal(const vornbase::clsString& text);
vornbase::clsString DecimalText(int value);
// The program's Windows-1252 text from a QString; characters outside it become "?".
vornbase::clsString FromQString(const QString& text);
QString ToQString(const vornbase::clsString& text);
// The text in capitals, the accented letters of the program's Windows-1252 text included ("Niccolò" gives
// "NICCOLÒ"); letters without a capital in the set stay as they are.
vornbase::clsString UpperText(const vornbase::clsString& text);
// Case-insensitive equality of two program texts.
bool SameText(const vornbase::clsString& a, const vornbase::clsString& b);

} // namespace condavero
