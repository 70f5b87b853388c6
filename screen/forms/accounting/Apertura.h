#pragma once
// The year-opening dialog: what the new financial year is called and when it runs, the budget it starts from, the
// data carried over and, account by account, whether balances are carried and where; then the opening itself, or
// the update of the derived year when the current year has one.
#include "screen/common/forms/DefaultForm.h"
#include "engine/platform/db/Currency.h"

#include <QString>

#include <optional>
#include <string>

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDBCtrlGrid;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;
}  // namespace vcl

class TfrmApertura : public condavero::TfrmDefaultForm {
public:
    explicit TfrmApertura(QWidget* owner = nullptr);
    ~TfrmApertura() override;

    void FormShow();
    void cmdCreaClick();
    void cmdGestioniClick();
    void panTitoloDblClick();

    vcl::TPanel* panTitolo = nullptr;
    vcl::TPageControl* pgcEsercizio = nullptr;
    vcl::TTabSheet* tabNuovo = nullptr;
    vcl::TTabSheet* tabDerivato = nullptr;
    vcl::TEdit* txtEsercizio = nullptr;
    vcl::TEdit* txtInizio = nullptr;
    vcl::TEdit* txtFine = nullptr;
    vcl::TButton* cmdCrea = nullptr;
    vcl::TLabel* lblAllEsercizio = nullptr;
    vcl::TButton* cmdAggiorna = nullptr;
    QWidget* panDati = nullptr;
    vcl::TCheckBox* ckPreventivo = nullptr;
    vcl::TComboBox* cmbPreCons = nullptr;
    vcl::TEdit* txtPercentuale = nullptr;
    vcl::TGroupBox* grpDati = nullptr;
    vcl::TCheckBox* ckTabelle = nullptr;
    vcl::TCheckBox* ckVoci = nullptr;
    vcl::TCheckBox* ckCapitoli = nullptr;
    vcl::TCheckBox* ckLetture = nullptr;
    vcl::TCheckBox* ckSaldi = nullptr;
    vcl::TCheckBox* ckEccezioni = nullptr;
    QWidget* panGestioni = nullptr;
    vcl::TDBCtrlGrid* dcgGestioni = nullptr;
    vcl::TLabel* lblAttendi = nullptr;

private:
    void PannelloGestione(QWidget* pannello);
};

extern TfrmApertura* frmApertura;
vcl::TForm* NuovoApertura();

// The budget multiplier of the percentage typed ("5", "5,5", "5,5 %"; blank is 0): 1 + p/100. None when the text
// is no percentage of at most two decimals or is negative, with `motivo` saying what was typed and why.
std::optional<db::Currency> FattoreIncremento(const QString& testo, std::string& motivo);
