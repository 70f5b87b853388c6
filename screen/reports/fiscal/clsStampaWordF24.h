#pragma once
// The F24 payment form on the three pages of its module, and the F24 of the withholdings still to pay of one
// condominium: one form per six treasury lines, the condominium as taxpayer and its bank as paying bank.
#include "screen/print/preview/StampaBase.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

class clsStampaWordF24 : public clsStampaBaseCondavero {
public:
    clsStampaWordF24(TfrmAnteprima* anteprima, int id);
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;

    db::TDateTime Dal;
    db::TDateTime Al;
};

class clsStampaWordF24Ritenute : public clsStampaWordF24 {
public:
    using clsStampaWordF24::clsStampaWordF24;
    bool ApriRecord() override;
    bool ProssimoRecord() override;
    void CreaRighe() override;
    // Completes the open form with its totals and pages, then prepares the next one from the current row.
    virtual void ChiudiModulo();

    int idCondominio = 0;
    int idCondominioModulo = -1;
    int Righe = 0;
    db::Currency Totale;
    // Set when building stopped on an error: the forms are then taken away.
    bool Errore = false;

private:
    // The condominium the open form is for.
    int idCondominioForm = -1;
};
