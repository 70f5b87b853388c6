#pragma once
// The diary of the deadlines of every condominium: the deadline's card, its payment, and the filter by kind,
// condominium, supplier, amount, date and payment state.
#include "screen/common/forms/Mdi.h"

#include <functional>
#include <memory>

class QButtonGroup;

namespace db {
class TADOQuery;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TEdit;
}  // namespace vcl

namespace condavero {

struct Elemento;

class TfrmScadenzario : public TfrmMDIScheda {
public:
    explicit TfrmScadenzario(QWidget* owner = nullptr);
    ~TfrmScadenzario() override;

    // Filters the deadlines by the page's criteria; "Filtri non validi!" keeps the previous filter.
    void cmdApplicaFiltroClick();
    void ckDaVerificareClick();
    void cmdRegistraPagamentoClick();
    void cmdMovimentoClick();

    vcl::TCheckBox* ckDaVerificare = nullptr;
    vcl::TButton* cmdMovimento = nullptr;
    vcl::TButton* cmdRegistraPagamento = nullptr;
    vcl::TButton* cmdVerificaScadenze = nullptr;
    vcl::TTabSheet* tbsFiltra = nullptr;
    vcl::TEdit* txtFiltroTipo = nullptr;
    vcl::TEdit* txtFiltroCondominio = nullptr;
    vcl::TEdit* txtFiltroFornitore = nullptr;
    vcl::TEdit* txtImportoDa = nullptr;
    vcl::TEdit* txtImportoA = nullptr;
    vcl::TEdit* txtDataDa = nullptr;
    vcl::TEdit* txtDataA = nullptr;
    QButtonGroup* rdgPagamento = nullptr;
    QButtonGroup* rdgOrdina = nullptr;
    vcl::TButton* cmdApplicaFiltro = nullptr;

protected:
    void FormCreate() override;

private:
    Elemento PaginaFiltra();
    // A filter edit's "...": stores the id chosen and shows its name.
    std::function<void()> SceltaCriterio(vcl::TEdit** edit, int& id, std::function<int()> scegli,
                                         const char* sqlNome);
    std::unique_ptr<db::TADOQuery> sqlCondomini_;
    std::unique_ptr<db::TDataSource> datCondomini_;
    std::unique_ptr<db::TDataSource> datTipoScadenze_;
    std::unique_ptr<db::TDataSource> datFornitori_;
    int idTipo_ = 0;
    int idCondominio_ = 0;
    int idFornitore_ = 0;
};

}  // namespace condavero

extern condavero::TfrmScadenzario* frmScadenzario;
vcl::TForm* NuovoScadenzario();
