#pragma once
// The history notes of the current condominium in a chosen period; with "registronomine" only the register of
// appointments and revocations.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridStoria : public clsStampaBaseCondavero {
public:
    clsStampaGridStoria(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Storia"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
