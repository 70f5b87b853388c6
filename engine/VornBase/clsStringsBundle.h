#pragma once
// The body of a script bundle: the entries of a map (name, text) as Base64 pairs, compressed, scrambled with a key
// and written in Base64 lines of 76 characters. The file puts "twin" and the byte 1 in front of it.
#include "engine/VornBase/Scrambler.h"

namespace vornbase {

class clsString;
class clsStrings;

// The body for the map's entries, in order.
clsString ToBundleText(const clsStrings& entries, const ScrambleKey& key);
// Empties the map and fills it from the body; the number of entries (0 for an empty body), -1 when the body does
// not decode (the map is then left empty).
int FromBundleText(clsStrings& entries, const clsString& body, const ScrambleKey& key);

}  // namespace vornbase
