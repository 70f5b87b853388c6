#pragma once
// The list of every financial year and management account of the condominiums of the archive (by default those
// still administered), with the account's state in words.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridListaGestioni : public clsStampaBaseCondavero {
public:
    clsStampaGridListaGestioni(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaListaGestioni"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
