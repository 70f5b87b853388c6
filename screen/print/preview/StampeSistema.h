#pragma once
// The framework's own reports: the catalogue of the styles ("DefaultStyles") and the module whose data come from its
// stored query ("ModuliSQL").
#include "screen/print/preview/StampaBase.h"

class clsStampaGridDefaults : public clsStampaBaseCondavero {
public:
    clsStampaGridDefaults(TfrmAnteprima* anteprima, int parametro);
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
};

class clsStampaGridModuliSql : public clsStampaBaseCondavero {
public:
    clsStampaGridModuliSql(TfrmAnteprima* anteprima, int parametro);
    vornbase::clsString NomeModulo() override;
    void CreaRighe() override;

    // The field names of the query's result, while the report builds.
    std::vector<std::string> Campi;
};

// Binds both to the print factory.
void RegistraStampeSistema();
