#pragma once
// The instalment detail: one row per person and unit with the instalment of every due date and the columns that
// split the instalments into total, previous balance, advances, budget and rounding; person subtotals, a rounding
// row and the totals.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridDettaglioRate : public clsStampaBaseCondavero {
public:
    clsStampaGridDettaglioRate(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("DettaglioRateazione"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
