#pragma once
// The money accounts of the condominium (bank, cash, funds...) and their registrations: balances over a period and
// of every cash account, the anomalous registrations with their repair, filters, transfers, the linked entries,
// the withholding payments of a registration and the attachments of an account.
#include "screen/common/forms/Mdi.h"
#include "screen/forms/accounting/OpzioniRadio.h"

#include <memory>
#include <vector>

class QLabel;
class TDBRadioGroup;

namespace db {
class Currency;
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TEdit;
class TLabel;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TVornDBGrid;
class TfraAllegati;
struct Elemento;
}  // namespace condavero

class TfrmMovCC : public condavero::TfrmMDIScheda {
public:
    explicit TfrmMovCC(QWidget* owner = nullptr);
    ~TfrmMovCC() override;

    // `cassa`: the global balance of every cash account; else the current account's.
    void cmdAggiornaSaldiClick(bool cassa);
    void rdgAnomalieClick();
    void cmdRisolviClick();
    void cmdDelAnomaliaClick();
    void dbgAnomalieDblClick();
    void lbl_DataClick();
    void lbl_ImportoClick();
    void lbl_CausaleClick();
    void cmdCollegaMovimentoClick();
    void cmdVaiAlMovimentoClick();
    void vorndbGiroContoClick();
    void ckDaVerificareClick();
    void grdMovCCEnter();
    // Deletes the account only after its typed confirmation.
    void actDeleteContoExecute();

    std::unique_ptr<db::TADOTable> tblRitenute;
    std::unique_ptr<db::TADOQuery> sqlAnomalie;
    std::unique_ptr<db::TDataSource> datMovCC;
    std::unique_ptr<db::TDataSource> datRitenute;
    std::unique_ptr<db::TDataSource> datAnomalie;

    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtIBAN = nullptr;
    TDBRadioGroup* rdgTipo = nullptr;
    vcl::TEdit* txtDal = nullptr;
    vcl::TEdit* txtAl = nullptr;
    vcl::TEdit* txtSaldoIniziale = nullptr;
    vcl::TEdit* txtVariazione = nullptr;
    vcl::TEdit* txtSaldoFinale = nullptr;
    vcl::TButton* cmdAggiornaSaldi = nullptr;
    vcl::TButton* cmdSaldoCassa = nullptr;

    vcl::TTabSheet* tbsRegistrazioni = nullptr;
    vcl::TTabSheet* tbsRitenute = nullptr;
    vcl::TTabSheet* tbsVerifica = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    vcl::TLabel* lbl_Data = nullptr;
    vcl::TLabel* lbl_Importo = nullptr;
    vcl::TLabel* lbl_Causale = nullptr;
    vcl::TButton* cmdVaiAlMovimento = nullptr;
    vcl::TButton* cmdCollegaMovimento = nullptr;
    vcl::TButton* cmdGiroconto = nullptr;
    vcl::TCheckBox* ckDaVerificare = nullptr;
    vcl::TCheckBox* ckDaAltriEsercizi = nullptr;
    condavero::TVornDBGrid* grdMovCC = nullptr;
    condavero::TVornDBGrid* grdRitenute = nullptr;

    condavero::OpzioniRadio rdgAnomalie;
    vcl::TCheckBox* ckSoloCondominio = nullptr;
    vcl::TButton* cmdRisolvi = nullptr;
    vcl::TButton* cmdRileggi = nullptr;
    vcl::TButton* cmdDelAnomalia = nullptr;
    QLabel* lblSql = nullptr;
    condavero::TVornDBGrid* dbgAnomalie = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    condavero::Elemento PaginaConto();
    condavero::Elemento PaginaRegistrazione();
    condavero::Elemento PaginaRitenute();
    condavero::Elemento PaginaVerifica();
    void MostraSaldi(db::Currency iniziale, db::Currency finale);
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmMovCC* frmMovCC;
vcl::TForm* NuovoMovCC();
