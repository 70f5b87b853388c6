#pragma once
// The income statement: costs on the left, revenues on the right, and the profit or the loss.
#include "screen/reports/statements/clsStampaBaseProspetti.h"

class clsStampaGridContoEconomico : public clsStampaBaseProspetti {
public:
    clsStampaGridContoEconomico(TfrmAnteprima* anteprima, int id) : clsStampaBaseProspetti(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
};
