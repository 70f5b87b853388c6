#pragma once
// The actual entries of the current management account in a chosen period, by date, with incomes, expenses and
// one column per chapter; carried-forward rows every so many entries, the totals and the account's balance.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRiepilogoPerCapitoli : public clsStampaBaseCondavero {
public:
    clsStampaGridRiepilogoPerCapitoli(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaRiepilogoPerCapitoli"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
