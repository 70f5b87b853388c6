#pragma once
// The fixed lists of the business library: the states of a management account and the standard chapter types.
#include "engine/VornBase/clsString.h"

// The name of a management account's state 0 to 7; empty outside that range.
vornbase::clsString NomeStatoGestione(int stato);
// The fifteen standard chapter types: "code:name:print title", in their fixed order.
int NumeroTipiCapitolo();
vornbase::clsString TipoCapitolo(int posizione);
// The print title (titolo) or the name of the type with that letter (case counts); empty when there is none.
vornbase::clsString NomeTipoCapitolo(char lettera, bool titolo);
// Adds to z_TipiCapitolo every standard type it lacks, numbered after the highest order in use; existing rows stay.
void RipristinaTipiCapitolo();
