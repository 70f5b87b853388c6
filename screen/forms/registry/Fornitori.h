#pragma once
// The registry of the suppliers shared by every condominium (company, certification, bank and contact data,
// registrations, notes, attachments, quick search, links to condominiums) and the list of the suppliers linked to
// the current condominium.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TEdit;
}  // namespace vcl

namespace condavero {
struct Elemento;
struct ListaScelta;
class TfraAllegati;
class TVornDBGrid;
}  // namespace condavero

// The condition of the quick search: the text looked for in the company name, telephones, tax codes,
// municipality and e-mail, joined by " or ". Texts are Windows-1252.
std::string CondizioneCercaFornitori(const std::string& testo);

class TfrmFornitori : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFornitori(QWidget* owner = nullptr);
    ~TfrmFornitori() override;

    void RiordinaRiga(int step) override;
    void pagFornitoriChange();
    void cmdCercaClick();
    void dbgCercaDblClick();
    void cmdTipoClick();
    // The supplier linked to the current condominium, or to the condominiums chosen (tutti).
    void cmdAggiungiClick(bool tutti);
    void InviaMail(vcl::TDBEdit* indirizzo);
    void cmdWebClick();
    void cmdStatoEsteroClick();
    // The municipality code of the current year (1) or of the previous one (2).
    void cmdCodiceComuneClick(int quale);
    void cmdCopiaPIVAClick();
    void cmdRiordinaClick();
    void ckDaVerificareClick();

    vcl::TCheckBox* ckDaVerificare = nullptr;
    vcl::TCheckBox* ckDelCondominio = nullptr;
    vcl::TDBEdit* txtDitta = nullptr;
    vcl::TButton* cmdTipo = nullptr;
    vcl::TButton* cmdCopiaPIVA = nullptr;
    vcl::TButton* cmdAggiungi = nullptr;
    vcl::TButton* cmdAggiungiTutti = nullptr;
    vcl::TTabSheet* tbsCertificazione = nullptr;
    vcl::TButton* cmdStatoEstero = nullptr;
    vcl::TButton* cmdCodiceComune1 = nullptr;
    vcl::TButton* cmdCodiceComune2 = nullptr;
    QLabel* lblComune1 = nullptr;
    QLabel* lblComune2 = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    vcl::TDBEdit* txtEMail = nullptr;
    vcl::TDBEdit* txtPEC = nullptr;
    vcl::TDBEdit* txtWeb = nullptr;
    vcl::TButton* cmdMail = nullptr;
    vcl::TButton* cmdPEC = nullptr;
    vcl::TButton* cmdWeb = nullptr;
    vcl::TButton* cmdRiordina = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TEdit* txtCerca = nullptr;
    vcl::TButton* cmdCerca = nullptr;
    condavero::TVornDBGrid* dbgCerca = nullptr;
    std::unique_ptr<db::TADOQuery> sqlCerca;

protected:
    void FormCreate() override;

private:
    // The pages of the card, as they are described.
    condavero::Elemento PaginaCertificazione();
    condavero::Elemento PaginaOpzioni(const condavero::ListaScelta& banche);
    condavero::Elemento PaginaCerca();
    void MostraComuni();

    std::unique_ptr<db::TDataSource> datCerca_;
    std::unique_ptr<db::TDataSource> datComuni_;
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

class TfrmFornitoriCondominio : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFornitoriCondominio(QWidget* owner = nullptr);
    ~TfrmFornitoriCondominio() override;

    void cmdSceltaFornitoreClick();
    // Rebuilds the condominium's list from the suppliers its movements name, after asking; a failure keeps the
    // old list.
    void cmdRicreaClick();
    void dbgDblClick();

    std::unique_ptr<db::TADOTable> tblFornitoriCondominio;
    vcl::TButton* cmdSceltaFornitore = nullptr;
    vcl::TButton* cmdRicrea = nullptr;

protected:
    void FormCreate() override;
};

extern TfrmFornitori* frmFornitori;
extern TfrmFornitoriCondominio* frmFornitoriCondominio;
vcl::TForm* NuovoFornitori();
vcl::TForm* NuovoFornitoriCondominio();
