#pragma once
// The units of the condominium with every ownership period, its days, owner, tenant and usufructuary; the
// variants order the rows by unit, by owner or by internal number. Also the list of the persons with the units they
// hold.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridUnita : public clsStampaBaseCondavero {
public:
    clsStampaGridUnita(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Unita"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

// The variants: the same list in another order.
template <int N> class clsStampaGridUnitaVariante : public clsStampaGridUnita {
public:
    using clsStampaGridUnita::clsStampaGridUnita;
    int Variante() override { return N; }
};

using clsStampaGridUnitaOrdine = clsStampaGridUnitaVariante<0>;
using clsStampaGridUnitaProprietario = clsStampaGridUnitaVariante<1>;
using clsStampaGridUnitaInterno = clsStampaGridUnitaVariante<2>;

class clsStampaGridUnitaCondominio : public clsStampaBaseCondavero {
public:
    clsStampaGridUnitaCondominio(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("ListaUnita"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};
