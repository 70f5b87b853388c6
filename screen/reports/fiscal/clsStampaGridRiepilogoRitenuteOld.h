#pragma once
// The older withholding summary: for the current condominium and one month or one year, each supplier with its
// entries' total, taxable amount and withholding, then the totals.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRiepilogoRitenuteOld : public clsStampaBaseCondavero {
public:
    clsStampaGridRiepilogoRitenuteOld(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("riepilogoritenute"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
