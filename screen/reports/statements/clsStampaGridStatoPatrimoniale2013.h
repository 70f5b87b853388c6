#pragma once
// The balance sheet: the items marked for the statement, assets on the left and liabilities on the right, the
// balancing difference and, when asked, the year's adjustments; its variant prints the opening values.
#include "screen/reports/statements/clsStampaBaseProspetti.h"

class clsStampaGridStatoPatrimoniale2013 : public clsStampaBaseProspetti {
public:
    clsStampaGridStatoPatrimoniale2013(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseProspetti(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridStatoPatrimonialeIniziale : public clsStampaGridStatoPatrimoniale2013 {
public:
    using clsStampaGridStatoPatrimoniale2013::clsStampaGridStatoPatrimoniale2013;
    int Variante() override { return 1; }
};
