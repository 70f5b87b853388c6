#pragma once
// The payment slips and notices: the cells of the condominium's print module placed as one band per slip on the
// page document, filled with the slip's person, amounts, due date, detail lines and codes; every slip printed is
// registered so that its payment can be matched to it.
#include "screen/print/preview/StampaBase.h"

class clsStampaWordModuliBollettini : public clsStampaBaseCondavero {
public:
    clsStampaWordModuliBollettini(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("*idModulo"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaWordModuliAvvisi : public clsStampaWordModuliBollettini {
public:
    using clsStampaWordModuliBollettini::clsStampaWordModuliBollettini;
    vornbase::clsString NomeModulo() override { return vornbase::clsString("*idModuloAvvisi"); }
};
