#pragma once
// The complete statement of accounts: income statement, financial summary, closing balance sheet and liquidity,
// each under its section title, each switchable, the last three optionally on a new page.
#include "screen/reports/statements/clsStampaBaseProspetti.h"

class clsStampaGridRendiconto : public clsStampaBaseProspetti {
public:
    clsStampaGridRendiconto(TfrmAnteprima* anteprima, int id) : clsStampaBaseProspetti(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;
    // With the separator a blank row first; then the title over the left pair.
    void StampaTitoloSezione(const vornbase::clsString& titolo, bool separatore);
};
