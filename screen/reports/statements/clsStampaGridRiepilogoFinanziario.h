#pragma once
// The financial summary: receipts on the left, payments on the right, and the surplus or the deficit.
#include "screen/reports/statements/clsStampaBaseProspetti.h"

class clsStampaGridRiepilogoFinanziario : public clsStampaBaseProspetti {
public:
    clsStampaGridRiepilogoFinanziario(TfrmAnteprima* anteprima, int id) : clsStampaBaseProspetti(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
};
