#pragma once
// The delivery list of a meeting's notices or minutes: the persons of the meeting, numbered, with their building
// group and internal number, a signature and a date space; optionally one group per page.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridConsegnaConvocazioni : public clsStampaBaseCondavero {
public:
    clsStampaGridConsegnaConvocazioni(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ConsegnaConvocazioni"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
