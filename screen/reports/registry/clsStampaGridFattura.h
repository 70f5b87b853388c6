#pragma once
// One stored electronic invoice in readable form: supplier and customer, document data, lines, and from its XML the
// VAT summary and the totals of its own body.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridFattura : public clsStampaBaseCondavero {
public:
    clsStampaGridFattura(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Fattura"); }
    void ImpostaStili() override;
    // The current row of the e-invoices table.
    void CreaRighe() override;

private:
    // A cell spanning that many further columns, then as many empty fillers.
    void Cella(const vornbase::clsString& testo, const char* stile, int span = 0);
    void Riga(int spazio = 0);
};
