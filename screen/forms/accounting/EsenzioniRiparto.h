#pragma once
// The personal allocation exemptions of the year: a percentage of what a person is charged, moved to other persons
// or units of the same title.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
}

class TfrmEsenzioniRiparto : public condavero::TfrmMDIScheda {
public:
    explicit TfrmEsenzioniRiparto(QWidget* owner = nullptr);
    ~TfrmEsenzioniRiparto() override;

    std::unique_ptr<db::TADOTable> tblGruppiView;
    std::unique_ptr<db::TADOTable> tblGestioniLocal;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TButton* cmdPersona = nullptr;
    vcl::TButton* cmdTabella = nullptr;
    vcl::TButton* cmdGestione = nullptr;
    vcl::TButton* cmdGruppo = nullptr;
    vcl::TButton* cmdUnita = nullptr;
    vcl::TButton* cmdPersonaDst = nullptr;
    vcl::TButton* cmdUnitaDst = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmEsenzioniRiparto* frmEsenzioniRiparto;
vcl::TForm* NuovoEsenzioniRiparto();
