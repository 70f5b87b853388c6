#pragma once
// The condominium registry: every person who held a unit as owner, tenant or usufructuary during the chosen
// period, with residence, title and period, the unit's cadastral parcels, its thousandths in a year's property
// table and the members of co-obligated groups with their shares.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridAnagrafe : public clsStampaBaseCondavero {
public:
    clsStampaGridAnagrafe(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("AnagrafeCondominiale"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
