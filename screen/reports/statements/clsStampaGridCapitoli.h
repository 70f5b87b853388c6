#pragma once
// The chapters of the current financial year by allocation table, with the derived chapters of the split ones.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridCapitoli : public clsStampaBaseCondavero {
public:
    clsStampaGridCapitoli(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaCapitoli"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
