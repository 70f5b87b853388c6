#pragma once
// The payment situation of each chosen person on its own page: the address, the instalments of the chosen
// accounts, the payments made against them and a summary ending with the regular verdict or the reminder; in the
// reminders-only mode the persons who owe nothing are left out.
#include "screen/print/preview/StampaBase.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/platform/db/Currency.h"

#include <initializer_list>
#include <string>

class clsStampaGridSolleciti : public clsStampaBaseCondavero {
public:
    clsStampaGridSolleciti(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("StampaSolleciti"); }
    void ImpostaStili() override;
    void CreaRighe() override;

private:
    void StampaIntestazioni(std::initializer_list<const char*> variabili);
    void StampaRigaRiepilogo(const vornbase::clsString& etichetta, db::Currency importo, const char* stileEtichetta,
                             const char* stileImporto);
    vornbase::clsString StampaTitoloGestione(db::TDataSet* riga);
    vornbase::clsString StampaTitoloInterno(db::TDataSet* riga);
    vornbase::clsString Etichetta(const char* variabile) const;
    db::Currency StampaRate(int idPersona);
    db::Currency StampaVersamenti(int idPersona);

    double DataRiferimento = 0;
    bool DettaglioInterni = false;
    bool DettaglioVersamentiUnici = false;
    bool SubTotaliInterno = false;
    bool SubTotaliGestione = false;
    std::string Gestioni;
    vornbase::clsStrings Segnaposti;
    vornbase::clsString TitoloInterno;
    int SeparaGestioni = 0;
    bool PiuGestioni = false;
    vornbase::clsString TestoGestione;
    vornbase::clsString TestoInterno;
};
