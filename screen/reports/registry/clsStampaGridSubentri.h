#pragma once
// The letters of a unit's last change of holders: one page for each new owner, tenant and usufructuary and each
// previous one who no longer holds that title, with the person's address and the letter's text.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridSubentri : public clsStampaBaseCondavero {
public:
    // `idUnita` the unit; 0 for the current unit of the condominium's data module.
    clsStampaGridSubentri(TfrmAnteprima* anteprima, int idUnita)
        : clsStampaBaseCondavero(anteprima, kDocumento, idUnita)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Subentri"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
