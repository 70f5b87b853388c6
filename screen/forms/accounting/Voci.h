#pragma once
// The balance-sheet items of the year: their chapters, the adjustments between items, the detail of their
// computation, the checks of bank registrations and carried balances, and hints on a balance sheet that does not
// square.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TPageControl;
}  // namespace vcl

namespace condavero {
struct Elemento;
}

class TfrmVoci : public condavero::TfrmMDIScheda {
public:
    explicit TfrmVoci(QWidget* owner = nullptr);
    ~TfrmVoci() override;

    void RiordinaRiga(int step) override;
    void cmdCreaVociClick();
    void cmdEliminaTuttoClick();
    void cmdAggiungiCapitoliClick();
    void cmdRimuoviCapitoloClick();
    void dbgCapitoliDblClick();
    // The computation detail of the year, read afresh.
    void MostraDettaglio();
    void cmdCopiaDettaglioClick();
    // The check of the bottom tab chosen, rebuilt and opened; the other closed.
    void MostraVerifica();
    void dbgAnomalieDblClick();
    void cmdCorreggiClick();
    void cmdCorreggiTuttiClick();
    // The lines of the detail last shown.
    const std::vector<std::string>& RigheDettaglio() const { return righeDettaglio_; }

    std::unique_ptr<db::TADOTable> tblCapitoliVoce;
    std::unique_ptr<db::TADOTable> tblVociView;
    std::unique_ptr<db::TADOQuery> sqlAnomalie;
    std::unique_ptr<db::TADOQuery> sqlSaldi;

    vcl::TButton* cmdCreaVoci = nullptr;
    vcl::TButton* cmdEliminaTutto = nullptr;
    vcl::TTabSheet* tbsCapitoli = nullptr;
    condavero::TVornDBGrid* dbgCapitoli = nullptr;
    vcl::TButton* cmdAggiungiCapitoli = nullptr;
    vcl::TButton* cmdRimuoviCapitolo = nullptr;
    vcl::TTabSheet* tbsRettifiche = nullptr;
    vcl::TTabSheet* tbsDettaglio = nullptr;
    QTableWidget* grdDettaglio = nullptr;
    vcl::TButton* cmdCopiaDettaglio = nullptr;
    vcl::TTabSheet* tbsVerifica = nullptr;
    vcl::TPageControl* pagVerifica = nullptr;
    vcl::TTabSheet* tbsVerificaCC = nullptr;
    vcl::TTabSheet* tbsVerificaSaldi = nullptr;
    condavero::TVornDBGrid* dbgAnomalie = nullptr;
    condavero::TVornDBGrid* dbgSaldi = nullptr;
    vcl::TButton* cmdCorreggi = nullptr;
    vcl::TButton* cmdCorreggiTutti = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;

protected:
    void FormCreate() override;

private:
    condavero::Elemento PaginaCapitoli();
    condavero::Elemento PaginaRettifiche();
    condavero::Elemento PaginaVerificaCC();
    condavero::Elemento PaginaVerificaSaldi();
    // Asks and runs the corrections of the rows; the check is rebuilt in any case.
    void Correggi(bool tutti);
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
    std::vector<std::string> righeDettaglio_;
};

extern TfrmVoci* frmVoci;
vcl::TForm* NuovoVoci();
