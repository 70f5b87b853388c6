#pragma once
// The renumbering dialog: the budget or actual entries of the management account by a chosen order, and the
// accounting register of the year or of every condominium.
#include "common/forms/DefaultForm.h"

#include <vector>

class QGroupBox;

namespace vcl {
class TButton;
class TCheckBox;
class TRadioButton;
}  // namespace vcl

class TfrmRinumera : public condavero::TfrmDefaultForm {
public:
    // A group of radio buttons, one chosen or none.
    struct Opzioni {
        QGroupBox* gruppo = nullptr;
        std::vector<vcl::TRadioButton*> voci;
        int ItemIndex() const;
        void SetItemIndex(int indice);
    };

    explicit TfrmRinumera(QWidget* owner = nullptr);
    ~TfrmRinumera() override;

    void FormDblClick();
    void cmdRinumeraMovimentiClick();
    void cmdRinProgressivoClick();
    void cmdChiudiClick();

    Opzioni rdgTipo;
    Opzioni rdgOpzioni;
    Opzioni rdgTutti;
    vcl::TCheckBox* ckUnivoco = nullptr;
    vcl::TButton* cmdRinumeraMovimenti = nullptr;
    vcl::TButton* cmdRinProgressivo = nullptr;
    vcl::TButton* cmdChiudi = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

extern TfrmRinumera* frmRinumera;
vcl::TForm* NuovoRinumera();
