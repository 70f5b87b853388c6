#pragma once
// The instalment due dates of every condominium still administered within a period, in date order.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridListaRateCondomini : public clsStampaBaseCondavero {
public:
    clsStampaGridListaRateCondomini(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaListaRateCondomini"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
