#pragma once
// Script bundles: the key, the file's magic, and the statement-by-statement runner.
#include "engine/VornBase/Scrambler.h"

#include <cstdint>
#include <functional>
#include <string>

class clsEngine;

namespace vornbase {
class clsCStrings;
class clsString;
class clsStrings;
}  // namespace vornbase

// The bundles' key: the built-in one, or the setting "ChiaveTwin" ("<int>,<int>") of the application.
vornbase::ScrambleKey ChiaveTwin();
// "twin", the byte 1 and the body of the entries.
vornbase::clsString FileTwin(const vornbase::clsStrings& voci, const vornbase::ScrambleKey& chiave);
// The entries of a bundle file's bytes: their number, -1 without the magic, -2 when the body does not decode.
int LeggiFileTwin(const vornbase::clsString& contenuto, vornbase::clsStrings& voci,
                  const vornbase::ScrambleKey& chiave);

// "<percent>% " and the duration's days, hours, minutes and seconds that are not zero.
std::string TestoAvanzamento(std::int64_t percentuale, std::int64_t millisecondi);

// Runs the script one line at a time (CR LF, LF and CR end a line alike); each statement loses its trailing ";"
// and has "CHR(" turned into funzioneChar. A failure appends "<result>:<TAB><statement>" to errori; stato gets
// "#<N> commands", the percentages and "ok". Returns the sum of the results.
int EseguiIstruzioni(clsEngine& motore, const vornbase::clsString& script, const std::string& funzioneChar,
                     vornbase::clsCStrings& errori, const std::function<void(const std::string&)>& stato);
