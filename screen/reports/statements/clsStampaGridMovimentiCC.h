#pragma once
// The registrations of the chosen bank and cash accounts in the chosen period and transaction types, in debit and
// credit columns with a running balance from the opening on the day before; balance registrations are checked and
// restart the balance of their account.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridMovimentiCC : public clsStampaBaseCondavero {
public:
    clsStampaGridMovimentiCC(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("MovimentiCC"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
