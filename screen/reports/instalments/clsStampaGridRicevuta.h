#pragma once
// The receipt of one payment received, in two copies on one page: condominium and period, number, date, payer,
// amount and reason; the second copy is the condominium's.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRicevuta : public clsStampaBaseCondavero {
public:
    clsStampaGridRicevuta(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Ricevuta"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
