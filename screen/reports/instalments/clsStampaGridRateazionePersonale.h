#pragma once
// The personal instalment plan: one row per person with the instalments spread over one column per due date,
// after the total, the previous-year balance, its payments, the advances and the budget share.
#include "engine/platform/db/Currency.h"
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRateazionePersonale : public clsStampaBaseCondavero {
public:
    clsStampaGridRateazionePersonale(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Rateazione"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

// The tables' balances of the accounts (an SQL list) minus what was allocated to units and persons (0 budget,
// 1 actual).
db::Currency DifferenzaSaldiGestioni(const std::string& gestioni, int idEsercizio, int tipo);
