#pragma once
// The income-statement and financial-summary items of the year, their chapters, and a simple statement made from
// the allocation tables.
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

class TfrmVociCE : public condavero::TfrmMDIScheda {
public:
    explicit TfrmVociCE(QWidget* owner = nullptr);
    ~TfrmVociCE() override;

    void RiordinaRiga(int step) override;
    void cmdAggiungiCapitoliClick();
    void cmdRimuoviClick();
    void cmdCreaVociClick();
    void dbgCapitoliDblClick();

    std::unique_ptr<db::TADOTable> tblCapitoliVoceCE;
    condavero::TVornDBGrid* dbgCapitoli = nullptr;
    vcl::TButton* cmdAggiungiCapitoli = nullptr;
    vcl::TButton* cmdRimuovi = nullptr;
    vcl::TButton* cmdCreaVoci = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmVociCE* frmVociCE;
vcl::TForm* NuovoVociCE();
