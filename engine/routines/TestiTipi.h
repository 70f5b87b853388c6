#pragma once
// The texts of the one-letter type codes of tables, allocation rules and chapters, and the number texts of
// readings and thousandths.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"

// The table types with values per unit: "MLEC".
bool TipoTabellaUnita(char tipo);
// The name of a table type; "???" and the letter for one not listed.
vornbase::clsString DescrizioneTipoTabella(char tipo);
// The name of an allocation-rule letter; "???" and the letter for one not listed.
vornbase::clsString DescrizioneRipartizione(char tipo);
// The name of a chapter type, or its print title with the flag; empty for a letter not listed.
vornbase::clsString DescrizioneTipoCapitolo(char tipo, bool titolo);
// A reading or thousandths value with '.' between thousands and that many decimals (0 to 3, rounded half away from
// zero); any other number of decimals takes the settings' number for readings.
vornbase::clsString TestoValoreDecimali(db::Currency valore, int decimali);
