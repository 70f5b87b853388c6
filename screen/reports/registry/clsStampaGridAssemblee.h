#pragma once
// The minutes of a meeting as a page document: the agenda, the attendance with thousandths, delegates, signatures
// and quorum, each resolution with its text, outcome, note and votes, and the conclusions.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridAssemblee : public clsStampaBaseCondavero {
public:
    clsStampaGridAssemblee(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("assemblee"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
