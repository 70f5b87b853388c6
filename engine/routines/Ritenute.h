#pragma once
// Withholding rows of supplier entries: the values proposed from the supplier and its type, the rules of a
// withholding row, and the tax code of a supplier.
#include "engine/VornBase/clsString.h"

namespace db {
class TDataSet;
}

// Proposes, lets the user correct and writes the current withholding row of the current entry; false when the
// entry has no supplier or the supplier no type.
bool ChiediPercentualiRitenuta(db::TDataSet* ritenute, db::TDataSet* movimenti);
void InizializzaRitenuta(db::TDataSet* dataSet);
void ControllaRitenuta(db::TDataSet* dataSet);
// The supplier's own tax code, else its type's; empty without a row.
vornbase::clsString CodiceTributoFornitore(int idFornitore);
