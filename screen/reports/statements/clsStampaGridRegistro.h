#pragma once
// The register of receipts and payments of the condominium's liquid accounts over a chosen period: incomes and
// expenses with a running balance, monthly subtotals, the accounts' opening and closing rows and the liquidity.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "screen/print/preview/StampaBase.h"

class clsStampaGridRegistro : public clsStampaBaseCondavero {
public:
    clsStampaGridRegistro(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Registro"); }
    void ImpostaStili() override;
    void CreaRighe() override;

private:
    // The liquid accounts' opening rows (balances on the day before the period, added to the running sums) or
    // their closing rows (balances at the period's end) after the period's totals row.
    void StampaSaldiConti(bool apertura, db::TDateTime dal, db::TDateTime al, db::Currency entratePeriodo,
                          db::Currency uscitePeriodo, db::Currency& entrate, db::Currency& uscite);
};
