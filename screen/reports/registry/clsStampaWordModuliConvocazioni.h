#pragma once
// The convocation forms of a meeting: the print module "Convocazioni" filled once for every person to convoke,
// with the meeting's placeholders and the person's (name, address, thousandths of the meeting's table).
#include "screen/print/preview/StampaBase.h"

class clsStampaWordModuliConvocazioni : public clsStampaBaseCondavero {
public:
    clsStampaWordModuliConvocazioni(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kDocumento, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Convocazioni"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
