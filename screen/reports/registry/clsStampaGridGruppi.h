#pragma once
// The tree of the building groups of the condominium as a page document, each group indented by its depth; the
// detailed list adds under each group its units with the address of their owner.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridGruppi : public clsStampaBaseCondavero {
public:
    clsStampaGridGruppi(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ListaGruppi"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridGruppiDettaglio : public clsStampaGridGruppi {
public:
    using clsStampaGridGruppi::clsStampaGridGruppi;
    int Variante() override { return 1; }
};
