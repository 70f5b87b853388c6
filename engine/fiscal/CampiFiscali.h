#pragma once
// Small readings shared by the fiscal file writers.
#include "engine/VornBase/clsString.h"

namespace fiscale {

// The sex of a person's fiscal code: the day of birth in characters 10 and 11 (omocode letters L to V read back
// as the digits 0 to 9), more than 31 for a woman; empty when it cannot be read.
vornbase::clsString Sesso(const vornbase::clsString& codiceFiscale);
// The number the text begins with, leading blanks skipped; 0 when it begins with no digit.
int NumeroIniziale(const vornbase::clsString& testo);
vornbase::clsString SoloCifre(const vornbase::clsString& testo);
// A text as the revenue agency's files take it: ASCII capitals, accented letters without their accent as in the
// bank flows, any other character a blank.
vornbase::clsString TestoADE(const vornbase::clsString& testo);
// The tax codes the 770 return accepts, each matched whole.
extern const char* const kCodiciTributo770;
bool CodiceTributo770Ammesso(const vornbase::clsString& codice);
// A payment's F24 reference period that the 770 return can carry: the years 2015 to the edition year, months 1-12.
bool PeriodoF24Valido(int anno, int mese);

}  // namespace fiscale
