#pragma once
// What each condominium of one administrator bought from each supplier in a period, above a minimum, with the
// codes and the supplier's data: the working list for frame AC of the tax return.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridModelloAC : public clsStampaBaseCondavero {
public:
    clsStampaGridModelloAC(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ModelloAC"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
