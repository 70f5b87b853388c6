#pragma once
// The withholding tax withheld on supplier payments for one administrator, a set of condominiums and a period of
// payment dates: totals per condominium and per tax code, and in the detailed summary one row per ledger entry
// with optional groups by supplier and by month.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRiepilogoRitenute : public clsStampaBaseCondavero {
public:
    clsStampaGridRiepilogoRitenute(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("RiepilogoRitenute2"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridRiepilogoRitenuteDettagliata : public clsStampaGridRiepilogoRitenute {
public:
    using clsStampaGridRiepilogoRitenute::clsStampaGridRiepilogoRitenute;
    int Variante() override { return 1; }
};
