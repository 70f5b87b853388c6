#pragma once
// Each person's situation over the chosen management accounts: unit by unit and period by period the balance that
// falls to the person under each allocation table, budget (variant 0) or actual (variant 1), with unit, person and
// condominium totals.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridPersonale : public clsStampaBaseCondavero {
public:
    clsStampaGridPersonale(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("SituazionePersonale"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridPersonalePreventivo : public clsStampaGridPersonale {
public:
    using clsStampaGridPersonale::clsStampaGridPersonale;
};

class clsStampaGridPersonaleConsuntivo : public clsStampaGridPersonale {
public:
    using clsStampaGridPersonale::clsStampaGridPersonale;
    int Variante() override { return 1; }
};
