#pragma once
// The maintenance interventions of a chosen period: of every condominium by date, grouped by condominium, or of
// the current condominium alone.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridListaInterventi : public clsStampaBaseCondavero {
public:
    clsStampaGridListaInterventi(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ListaInterventi"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

template <int N> class clsStampaGridListaInterventiVariante : public clsStampaGridListaInterventi {
public:
    using clsStampaGridListaInterventi::clsStampaGridListaInterventi;
    int Variante() override { return N; }
};

using clsStampaGridListaInterventiPerCond = clsStampaGridListaInterventiVariante<1>;
using clsStampaGridListaInterventiCondominio = clsStampaGridListaInterventiVariante<2>;
