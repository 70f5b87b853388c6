#pragma once
// The accounting register of the financial year: the bank and cash registrations of the condominium in register
// order with the entry each pays, the link to an entry, the search by serial number, and the causal codes.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TVornDBGrid;
}

class TfrmRegistro : public condavero::TfrmMDIScheda {
public:
    explicit TfrmRegistro(QWidget* owner = nullptr);
    ~TfrmRegistro() override;

    void ckDaVerificareClick();
    void cmdVaiAlMovimentoClick();
    void cmdCollegaMovimentoClick();
    void cmdCercaIdClick();
    void tblMovimentiRegistroCalcFields(db::TDataSet* dataSet);

    std::unique_ptr<db::TADOTable> tblMovimentiRegistro;
    std::unique_ptr<db::TDataSource> datMovimentiRegistro;

    vcl::TDBEdit* txtData = nullptr;
    vcl::TButton* cmdCercaId = nullptr;
    vcl::TButton* cmdVaiAlMovimento = nullptr;
    vcl::TButton* cmdCollegaMovimento = nullptr;
    vcl::TCheckBox* ckDaVerificare = nullptr;
    vcl::TCheckBox* ckDaAltriEsercizi = nullptr;
    vcl::TTabSheet* tbsCausali = nullptr;
    condavero::TVornDBGrid* dbgCausali = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmRegistro* frmRegistro;
vcl::TForm* NuovoRegistro();
