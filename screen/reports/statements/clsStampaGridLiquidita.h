#pragma once
// The liquidity statement: each liquid account's registrations by transaction type with its opening and closing balance, and the overall availability.
#include "screen/reports/statements/clsStampaBaseProspetti.h"

class clsStampaGridLiquidita : public clsStampaBaseProspetti {
public:
    clsStampaGridLiquidita(TfrmAnteprima* anteprima, int id) : clsStampaBaseProspetti(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
};
