#pragma once
// The allocation spreadsheet: every person of every unit against every allocation table of the chosen management
// accounts, with unit and group subtotals, the thousandths, rounding and management totals, optional instalment
// columns and totals columns that can be moved behind the tables. Budget and actual variants.
#include "screen/print/preview/StampaBase.h"

#include "screen/reports/statements/clsDatiTabella.h"

#include <memory>
#include <vector>

class clsStampaGridTabellone : public clsStampaBaseCondavero {
public:
    clsStampaGridTabellone(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    void ImpostaStili() override;
    void CreaRighe() override;

    // The printed tables in column order; they live for one build.
    std::vector<std::unique_ptr<clsDatiTabella>> Tabelle;
};

class clsStampaGridTabelloneConsuntivo : public clsStampaGridTabellone {
public:
    using clsStampaGridTabellone::clsStampaGridTabellone;
    vornbase::clsString NomeModulo() override { return vornbase::clsString("TabelloneConsuntivo"); }
    int Variante() override { return 1; }
};

class clsStampaGridTabellonePreventivo : public clsStampaGridTabellone {
public:
    using clsStampaGridTabellone::clsStampaGridTabellone;
    vornbase::clsString NomeModulo() override { return vornbase::clsString("TabellonePreventivo"); }
};
