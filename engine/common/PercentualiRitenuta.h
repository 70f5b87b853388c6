#pragma once
// The withholding percentages dialog as the rules see it: values in, values out. With no window to show it is a
// call "frmChiediPercentuali" of the modal seam, the values' texts in its Fields.
#include "engine/platform/db/Currency.h"

class QString;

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

// A value as the dialog's box shows it, and read back from the box (an empty box is 0; a text that is no number
// throws db::EDatabaseError); a code is the whole part of what the box holds.
QString TestoValoreRitenuta(db::Currency importo);
db::Currency LeggiValoreRitenuta(const QString& testo);
int LeggiCodiceRitenuta(const QString& testo);

}  // namespace condavero
