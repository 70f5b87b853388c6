#pragma once
// The renumbering dialog: the budget or actual entries of the management account by a chosen order, and the
// accounting register of the year or of every condominium.
#include "screen/common/forms/DefaultForm.h"
#include "screen/forms/accounting/OpzioniRadio.h"

namespace vcl {
class TButton;
class TCheckBox;
}  // namespace vcl

class TfrmRinumera : public condavero::TfrmDefaultForm {
public:
    explicit TfrmRinumera(QWidget* owner = nullptr);
    ~TfrmRinumera() override;

    void FormDblClick();
    void cmdRinumeraMovimentiClick();
    void cmdRinProgressivoClick();
    void cmdChiudiClick();

    condavero::OpzioniRadio rdgTipo;
    condavero::OpzioniRadio rdgOpzioni;
    condavero::OpzioniRadio rdgTutti;
    vcl::TCheckBox* ckUnivoco = nullptr;
    vcl::TButton* cmdRinumeraMovimenti = nullptr;
    vcl::TButton* cmdRinProgressivo = nullptr;
    vcl::TButton* cmdChiudi = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

extern TfrmRinumera* frmRinumera;
vcl::TForm* NuovoRinumera();
