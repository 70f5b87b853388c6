#pragma once

namespace vornbase {

class clsString;

// A non-negative integer in Italian words, lower case, without blanks ("duemilacentottanta").
// A negative number gives an empty text. The second argument has no effect.
clsString NumberWords(int n, int = 0);

// "-" when negative, the integer part in words, "/" and the two cent digits ("milleduecentotrentaquattro/56").
// The cents are cut, not rounded. An amount whose integer part does not fit in a signed 32-bit integer, or that
// is not a number, gives an empty text. The second argument has no effect.
clsString AmountInWords(double amount, int = 0);

} // namespace vornbase
