#pragma once
// The thousandths and readings of every unit in the picked tables; actual values, or budget ones in the budget
// variant.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridMillesimi : public clsStampaBaseCondavero {
public:
    clsStampaGridMillesimi(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Millesimi"); }
    int Variante() override { return 1; }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridMillesimiPreventivo : public clsStampaGridMillesimi {
public:
    using clsStampaGridMillesimi::clsStampaGridMillesimi;
    int Variante() override { return 0; }
};
