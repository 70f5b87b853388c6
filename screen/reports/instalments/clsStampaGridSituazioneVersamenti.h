#pragma once
// The payment situation letters: for each person, under the address, every instalment due and every payment and
// advance received in a period, with totals per management account and per person, what is left to pay or was
// paid in excess and two explanatory texts; the condominium's totals close the report.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridSituazioneVersamenti : public clsStampaBaseCondavero {
public:
    clsStampaGridSituazioneVersamenti(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("SituazioneVersamenti"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
