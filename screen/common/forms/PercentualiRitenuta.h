#pragma once
// The withholding percentages dialog as the rules see it: values in, values out. With no application it is a call
// "frmChiediPercentuali" of the modal seam, the values' texts in its Fields.
#include "engine/platform/db/Currency.h"

namespace condavero {

struct PercentualiRitenuta {
    db::Currency Ritenuta;
    db::Currency IVA;
    db::Currency Cassa;
    bool SuCassa = false;
    db::Currency Bollo;
    int CodiceCU06 = 0;
    int CodiceBollo = 0;
};

// Shows the kept percentages dialog on the values; they take what the dialog holds when it closes, confirmed or
// not. True when confirmed.
bool ChiediPercentualiRitenuta(PercentualiRitenuta& valori);

}  // namespace condavero
