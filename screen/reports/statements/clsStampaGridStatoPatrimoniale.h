#pragma once
// The balance sheet of the current financial year from its items flagged for it, in the older layouts: assets and
// liabilities side by side, or the liabilities below the assets.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridStatoPatrimoniale : public clsStampaBaseCondavero {
public:
    clsStampaGridStatoPatrimoniale(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StatoPatrimoniale"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridStatoPatrimoniale2 : public clsStampaBaseCondavero {
public:
    clsStampaGridStatoPatrimoniale2(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StatoPatrimoniale"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
