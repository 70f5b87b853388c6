#pragma once
// The units administered in a chosen period counted by unit type, by size class of their condominium and by group
// of types, with a total per group.
#include "screen/print/preview/StampaBase.h"

#include "engine/platform/db/DateTime.h"

class clsStampaGridStudi : public clsStampaBaseCondavero {
public:
    clsStampaGridStudi(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaStudi"); }
    void ImpostaStili() override;
    void CreaRighe() override;

private:
    db::TDateTime dal_;
    db::TDateTime al_;
};
