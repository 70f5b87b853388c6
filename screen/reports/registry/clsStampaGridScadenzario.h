#pragma once
// The deadlines of a chosen period, of every condominium with a column naming it or of the current one alone,
// filtered by supplier, type and notes.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridScadenzario : public clsStampaBaseCondavero {
public:
    clsStampaGridScadenzario(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Scadenzario"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

using clsStampaGridScadenzarioTutti = clsStampaGridScadenzario;

class clsStampaGridScadenzarioCondominio : public clsStampaGridScadenzario {
public:
    using clsStampaGridScadenzario::clsStampaGridScadenzario;
    int Variante() override { return 1; }
};
