#pragma once
// The accounting journal of the current management account: its actual entries by date or number with the VAT
// and withholding data of their certification records, payments, names and chapter; the total of those that count.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridScrittureContabili : public clsStampaBaseCondavero {
public:
    clsStampaGridScrittureContabili(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ScrittureContabili"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
