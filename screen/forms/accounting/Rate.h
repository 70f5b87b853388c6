#pragma once
// The due dates of the current management account's instalments, and the creation of a series of them.
#include "screen/common/forms/Mdi.h"

class TDBRadioGroup;

namespace vcl {
class TButton;
class TDBCheckBox;
class TDBEdit;
}  // namespace vcl

class TfrmRate : public condavero::TfrmMDIScheda {
public:
    explicit TfrmRate(QWidget* owner = nullptr);
    ~TfrmRate() override;

    void cmdCreaRateClick();

    vcl::TDBEdit* txtData = nullptr;
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtSaldiPositiv = nullptr;
    vcl::TDBEdit* txtSaldiNegativi = nullptr;
    vcl::TDBEdit* txtQuotaAconti = nullptr;
    vcl::TDBEdit* txtNumeroRata = nullptr;
    vcl::TDBEdit* txtTestoRata = nullptr;
    vcl::TDBCheckBox* ckNonArrotondare = nullptr;
    TDBRadioGroup* rdgTipoRata = nullptr;
    vcl::TButton* cmdCreaRate = nullptr;

protected:
    void FormCreate() override;
};

extern TfrmRate* frmRate;
vcl::TForm* NuovoRate();
