#pragma once
// The causal codes of the bank and cash registrations, shared by every condominium: name, sign, the withholding and
// real-balance marks and the twin code of an automatic transfer.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class TDBRadioGroup;

namespace db {
class TDataSource;
}

namespace vcl {
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
}  // namespace vcl

class TfrmCausali : public condavero::TfrmMDIScheda {
public:
    explicit TfrmCausali(QWidget* owner = nullptr);
    ~TfrmCausali() override;

    vcl::TDBEdit* txtNome = nullptr;
    TDBRadioGroup* rdgSegno = nullptr;
    vcl::TDBCheckBox* ckRitenuta = nullptr;
    vcl::TDBCheckBox* ckSaldo = nullptr;
    vcl::TDBLookupComboBox* cmbCausaleGiro = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmCausali* frmCausali;
vcl::TForm* NuovoCausali();
