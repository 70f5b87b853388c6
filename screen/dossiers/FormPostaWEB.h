#pragma once
// The web mail: the messages the persons left on the portal and those written here, filtered and downloaded.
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
class TDBLookupComboBox;
class TDBMemo;
class TMemo;
}  // namespace vcl

class TfrmPostaWEB : public condavero::TfrmMDIScheda {
public:
    explicit TfrmPostaWEB(QWidget* owner = nullptr);
    ~TfrmPostaWEB() override;

    void ckDelCondominioClick();
    void ckDaLeggereClick();
    void cmdSceltaPersonaMailWEBClick();
    // Kind 2 downloads the mail; any other kind asks the portal for what it does not serve.
    void cmdDownloadMailsClick(int tipo);
    // A row passes the checked filters: still to send, still to read.
    bool PassaFiltro(db::TDataSet* dataSet) const;

    std::unique_ptr<db::TADOTable> tblPostaWEB;
    vcl::TCheckBox* ckDaLeggere = nullptr;
    vcl::TCheckBox* ckDelCondominio = nullptr;
    vcl::TCheckBox* ckDaInviare = nullptr;
    vcl::TDBEdit* txtUUID = nullptr;
    vcl::TDBLookupComboBox* dblkPersonaMail = nullptr;
    vcl::TButton* cmdSceltaPersonaMailWEB = nullptr;
    vcl::TDBEdit* txtOggettoMail = nullptr;
    vcl::TDBMemo* memTestoMail = nullptr;
    TDBRadioGroup* dbgrdTipoPostaWEB = nullptr;
    vcl::TDBEdit* txtDataOra = nullptr;
    vcl::TButton* cmdDownloadMails = nullptr;
    vcl::TButton* cmdSendMails = nullptr;
    vcl::TMemo* memEsito = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmPostaWEB* frmPostaWEB;

vcl::TForm* NuovoPostaWEB();
