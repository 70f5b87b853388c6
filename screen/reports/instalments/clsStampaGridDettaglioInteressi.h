#pragma once
// The late-payment interest detail of the current management account: every instalment due and every payment of
// the interest table with its date, days, amount and numeri, by person and unit, with the interest of each unit
// and person; a page document of linked cells.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridDettaglioInteressi : public clsStampaBaseCondavero {
public:
    clsStampaGridDettaglioInteressi(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kDocumento, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("DettaglioInteressi"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
