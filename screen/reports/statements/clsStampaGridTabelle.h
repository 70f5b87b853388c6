#pragma once
// The list of the allocation tables of the current financial year.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridTabelle : public clsStampaBaseCondavero {
public:
    clsStampaGridTabelle(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Tabelle"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
