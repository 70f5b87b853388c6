#pragma once
// The pickers of the recalculation.
#include "VornBase/clsString.h"

// One of the eight states of a management account, by number; 0 ("indefinito") when nothing is chosen.
int ScegliTraStatiGestione(const vornbase::clsString& titolo);
// A group of the condominium, captioned "Scegli il Gruppo " and the suffix; 0 when nothing is chosen.
int ScegliGruppo(int idCondominio, const vornbase::clsString& suffisso);
