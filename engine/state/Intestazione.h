#pragma once
// The page header of the reports and the lookups some reports share, on the current context of the application.
#include "engine/platform/db/Currency.h"

#include <string>

class clsGestione;

namespace vornbase {
class clsCInts;
class clsString;
template <class V, class K>
class clsCollection;
}  // namespace vornbase

// The header text: the archive's template with the context, the title, the page placeholder and the date. The
// switches leave out the condominium (and the account text), the account text, or the accounts after the year.
vornbase::clsString DatiIntestazioneStampa(clsGestione& app, bool senzaCondominio, bool senzaGestione,
                                           bool soloEsercizio, const vornbase::clsCInts& gestioni,
                                           const vornbase::clsString& titolo);
// The tables' balances of the current account minus what was allocated to units and persons (0 budget, 1 actual).
db::Currency DifferenzaSaldiRiparto(clsGestione& app, int tipo);
// The actual entries of the accounts (an SQL list) summed by person, unit and chapter type (an SQL list of
// quoted letters), keyed "idPersona\tidUnita\tTipo"; the number of sums.
int SommeMovimentiPersona(const std::string& gestioni, const std::string& tipiCapitolo,
                          vornbase::clsCollection<db::Currency, vornbase::clsString>& somme);
// The path of the main top-level group of the current condominium; empty without one.
vornbase::clsString PercorsoGruppoPrincipale(clsGestione& app);
