#pragma once
// The list of the condominiums of the archive (by default those still administered) with their registry data,
// the end of their last financial year, their bank account and their active insurance policies, one a row.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridListaCondomini : public clsStampaBaseCondavero {
public:
    clsStampaGridListaCondomini(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ListaCondomini"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
