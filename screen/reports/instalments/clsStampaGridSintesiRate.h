#pragma once
// The instalment synthesis: for the chosen due dates and persons, one row per person and unit with the instalment
// of each due date, their total, the previous balance, budget share, advances, payments and what is still to pay;
// person subtotals and grand totals, or one row per person in the summary form.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridSintesiRate : public clsStampaBaseCondavero {
public:
    clsStampaGridSintesiRate(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("SintesiRate"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
