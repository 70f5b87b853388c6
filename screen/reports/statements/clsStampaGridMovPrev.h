#pragma once
// The detailed list of the current management account's entries, budget (variant 0) or actual (variant 1): four
// cells of several lines per entry and the total of the entries that count.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridMovPrev : public clsStampaBaseCondavero {
public:
    clsStampaGridMovPrev(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("MovimentiPreventivo"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridMovCons : public clsStampaGridMovPrev {
public:
    using clsStampaGridMovPrev::clsStampaGridMovPrev;
    vornbase::clsString NomeModulo() override { return vornbase::clsString("MovimentiConsuntivo"); }
    int Variante() override { return 1; }
};
