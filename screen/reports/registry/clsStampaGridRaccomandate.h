#pragma once
// The list of the persons a registered letter goes to: a running number, the name, the internal numbers of the
// units they own and the postal address. The persons come from the reminders reaching the year's minimum, from a
// meeting or from the whole condominium, and the user picks among them.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRaccomandate : public clsStampaBaseCondavero {
public:
    clsStampaGridRaccomandate(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Raccomandate"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

// The variants: the persons of another source.
template <int N> class clsStampaGridRaccomandateVariante : public clsStampaGridRaccomandate {
public:
    using clsStampaGridRaccomandate::clsStampaGridRaccomandate;
    int Variante() override { return N; }
};

using clsStampaGridRaccomandateSolleciti = clsStampaGridRaccomandateVariante<0>;
using clsStampaGridRaccomandateAssemblee = clsStampaGridRaccomandateVariante<1>;
using clsStampaGridRaccomandateScelta = clsStampaGridRaccomandateVariante<2>;
