#pragma once
// The works of the current condominium with their intervention type, tax-bonus data and the movements paid for
// each, filtered by state.
#include "screen/common/forms/Mdi.h"

#include <memory>

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
}  // namespace vcl

namespace condavero {

class TfrmLavori : public TfrmMDIScheda {
public:
    explicit TfrmLavori(QWidget* owner = nullptr);
    ~TfrmLavori() override;

    // Ticked: the state chosen in the list filters the works; unticked: every work.
    void ckStatoAttualeClick();
    void cmdMovimentoClick();
    // Takes the selected movement out of the work, after asking.
    void cmdTogliClick();
    void cmdUnitaClick();
    void cmdCapitoloClick();

    vcl::TCheckBox* ckStatoAttuale = nullptr;
    vcl::TTabSheet* tbsMovimenti = nullptr;
    TVornDBGrid* dbgMovimenti = nullptr;
    vcl::TButton* cmdMovimento = nullptr;
    vcl::TButton* cmdTogli = nullptr;
    vcl::TButton* cmdUnita = nullptr;
    vcl::TButton* cmdCapitolo = nullptr;
    std::unique_ptr<db::TADOTable> tblMovimenti;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<db::TDataSource> datMovimenti_;
    std::unique_ptr<db::TDataSource> datTipiIntervento_;
};

}  // namespace condavero

extern condavero::TfrmLavori* frmLavori;
vcl::TForm* NuovoLavori();
