#pragma once
// The allocation of every table to the owners, tenants and usufructuaries of the units, by building group, for
// the chosen management accounts: budget (variant 0) or actual (variant 1).
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRipartizioneTabelle : public clsStampaBaseCondavero {
public:
    clsStampaGridRipartizioneTabelle(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Riparti"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridRipartizioneTabelleConsuntivo : public clsStampaGridRipartizioneTabelle {
public:
    using clsStampaGridRipartizioneTabelle::clsStampaGridRipartizioneTabelle;
    int Variante() override { return 1; }
};

class clsStampaGridRipartizioneTabellePreventivo : public clsStampaGridRipartizioneTabelle {
public:
    using clsStampaGridRipartizioneTabelle::clsStampaGridRipartizioneTabelle;
};
