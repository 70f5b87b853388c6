#pragma once
// The suppliers of the archive: company, address, phone and e-mail, tribute code and limit of their type; the
// variant groups them under their type.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridListaFornitori : public clsStampaBaseCondavero {
public:
    clsStampaGridListaFornitori(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ListaFornitori"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridListaFornitoriTipo : public clsStampaGridListaFornitori {
public:
    using clsStampaGridListaFornitori::clsStampaGridListaFornitori;
    int Variante() override { return 1; }
};
