#pragma once
// Each person's balances for the chosen management accounts by kind of table: instalments owed (variant 0) or
// current balance (variant 1).
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRiepilogo : public clsStampaBaseCondavero {
public:
    clsStampaGridRiepilogo(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("riepilogo"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridRiepilogoRate : public clsStampaGridRiepilogo {
public:
    using clsStampaGridRiepilogo::clsStampaGridRiepilogo;
};

class clsStampaGridRiepilogoSaldi : public clsStampaGridRiepilogo {
public:
    using clsStampaGridRiepilogo::clsStampaGridRiepilogo;
    int Variante() override { return 1; }
};
