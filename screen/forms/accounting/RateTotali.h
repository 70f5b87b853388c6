#pragma once
// The instalments of each person of the current management account as the recalculation computes them, with the
// manual change of one instalment and the payment type given to all.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class TDBRadioGroup;

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TDBLookupComboBox;
}  // namespace vcl

class TfrmRateTotali : public condavero::TfrmMDIScheda {
public:
    explicit TfrmRateTotali(QWidget* owner = nullptr);
    ~TfrmRateTotali() override;

    void cmdSetTipoPagamentoClick();
    void cmdCercaPersonaClick();
    void txtProgressivoRataDblClick();
    void ckModificaManualeClick();

    vcl::TDBEdit* txtUnitaPersona = nullptr;
    vcl::TDBEdit* txtImporto = nullptr;
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtArrRata = nullptr;
    vcl::TDBEdit* txtArrotondamento = nullptr;
    vcl::TDBEdit* txtProgressivoRata = nullptr;
    vcl::TDBEdit* txtImportoPreventivo = nullptr;
    vcl::TDBEdit* txtImportoSaldi = nullptr;
    vcl::TDBEdit* txtImportoAcconti = nullptr;
    vcl::TDBEdit* txtAccontiSaldi = nullptr;
    TDBRadioGroup* rdgTipoPagamento = nullptr;
    vcl::TDBLookupComboBox* cmbRata = nullptr;
    vcl::TDBLookupComboBox* cmbPersona = nullptr;
    vcl::TButton* cmdSetTipoPagamento = nullptr;
    vcl::TButton* cmdCercaPersona = nullptr;
    vcl::TButton* cmdSceltaPersona = nullptr;
    vcl::TButton* cmdSceltaUnita = nullptr;
    vcl::TButton* cmdSceltaRata = nullptr;
    vcl::TCheckBox* ckModificaManuale = nullptr;

protected:
    void FormCreate() override;

private:
    // The six parts of the instalment, in the order the manual change opens them.
    std::vector<vcl::TDBEdit*> dettaglio_;
    // The lists of the lookups.
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmRateTotali* frmRateTotali;
vcl::TForm* NuovoRateTotali();
