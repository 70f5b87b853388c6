#pragma once
// The payment desk: a person found by name or by the code of a payment notice, that person's instalments and
// payments with their summary, and the registration of one payment of an instalment with its bank or cash
// registration, as one unit of work.
#include "screen/common/forms/Mdi.h"

#include <memory>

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
class TVornDBGrid;
}

class TfrmPagamentoRate : public condavero::TfrmMDIScheda {
public:
    explicit TfrmPagamentoRate(QWidget* owner = nullptr);
    ~TfrmPagamentoRate() override;

    void cmdCercaNomeClick();
    void CambioScheda(db::TField* field) override;
    void datRateDaPagareDataChange();
    void txtDataPagamentoChange();
    void txtCodiceBarreChange();
    void cmdRegistraClick();
    void dbgVersamentiDblClick();

    std::unique_ptr<db::TADOQuery> sqlPersone;
    std::unique_ptr<db::TADOQuery> sqlRateDaPagare;
    std::unique_ptr<db::TADOQuery> sqlVersamenti;
    std::unique_ptr<db::TDataSource> datRateDaPagare;
    std::unique_ptr<db::TDataSource> datVersamenti;

    vcl::TEdit* txtNome = nullptr;
    vcl::TButton* cmdCercaNome = nullptr;
    vcl::TCheckBox* ckTutteleGestioni = nullptr;
    vcl::TEdit* txtSommaVersamenti = nullptr;
    vcl::TEdit* txtSommaRate = nullptr;
    vcl::TEdit* txtDifferenza = nullptr;
    vcl::TEdit* txtCodiceBarre = nullptr;
    vcl::TEdit* txtData = nullptr;
    vcl::TEdit* txtDataPagamento = nullptr;
    vcl::TEdit* txtImporto = nullptr;
    vcl::TEdit* txtNoteBrevi = nullptr;
    vcl::TButton* cmdRegistra = nullptr;
    condavero::TVornDBGrid* dbgRate = nullptr;
    condavero::TVornDBGrid* dbgVersamenti = nullptr;

    bool bRegistrazioneInCorso = false;
    bool bDataRegistrazionePagato = false;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The entry of the payment and its registrations; raises on a failure, which undoes both.
    // The dates and the amount typed; false, with the value and its reason told, when one cannot be registered.
    bool LeggiPagamento(db::TDateTime& data, db::TDateTime& pagato, db::Currency& importo);
    void Registra(int idCapitolo, int idRata, int idUnita, int idPersona, db::TDateTime data, db::TDateTime pagato,
                  db::Currency importo);
};

extern TfrmPagamentoRate* frmPagamentoRate;
vcl::TForm* NuovoPagamentoRate();
