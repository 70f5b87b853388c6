#pragma once
// The statements of the financial year (income statement, financial summary, balance sheet, liquidity), each a
// styles step and a rows step shared by the statement's own report and by the complete statement of accounts.
// Items are placed in two independent column pairs, left and right, each filling from the top.
#include "screen/print/preview/StampaBase.h"

#include "engine/platform/db/Currency.h"

#include <vector>

namespace condavero {
class GTableCell;
}

class clsStampaBaseProspetti : public clsStampaBaseCondavero {
public:
    using clsStampaBaseCondavero::clsStampaBaseCondavero;

    // Cells of the other side's empty slots, waiting for that side's next entry: name then amount.
    struct CelleRiservate {
        std::vector<condavero::GTableCell*> Sinistra;
        std::vector<condavero::GTableCell*> Destra;
    };

    void StiliContoEconomico(condavero::TVornPrinter* dispositivo);
    // With `nuova` the grid is emptied and given widths, header and footer; else the rows follow the current row.
    void RigheContoEconomico(condavero::TVornGrid* griglia, bool nuova);
    void StiliRiepilogoFinanziario(condavero::TVornPrinter* dispositivo);
    void RigheRiepilogoFinanziario(condavero::TVornGrid* griglia, bool nuova);
    void StiliStatoPatrimoniale2013(condavero::TVornPrinter* dispositivo);
    // Opening values when the report's variant is 1, closing values otherwise.
    void RigheStatoPatrimoniale2013(condavero::TVornGrid* griglia, bool nuova);
    void StiliLiquidita(condavero::TVornPrinter* dispositivo);
    void RigheLiquidita(condavero::TVornGrid* griglia, bool nuova);
    // A labelled amount: zero or more on the left as a receipt, negative on the right as a payment (its absolute
    // value); with `aiTotali` it is added to the overall and the account's receipts or payments.
    void AggiungiImportoLiquidita(condavero::TVornGrid* griglia, CelleRiservate& riservate, db::Currency importo,
                                  const vornbase::clsString& etichetta, db::Currency& entrate, db::Currency& uscite,
                                  db::Currency& entrateConto, db::Currency& usciteConto, const char* stileEtichetta,
                                  const char* stileImporto, bool aiTotali);

protected:
    // The rows step on a fresh grid under the hourglass, the preview's caption "Creo le righe..." meanwhile and
    // the title afterwards.
    void CreaProspetto(void (clsStampaBaseProspetti::*righe)(condavero::TVornGrid*, bool), const char* titolo);
};
