/*
 * Declares the form for the actual entries as a class over TfrmMovimenti. It overrides FormCreate
 * and CambioScheda to hook into the life of the base form, and adds its own click handlers, tab
 * sheets, grids and buttons. The controls are plain pointers that start null, while the data
 * sources and the tblLavori table are owned by the form and end with it.
 */
#pragma once
// The actual entries (type 1) of the current management account, with their payment and receipt registrations,
// withholding rows, deadlines and receipts.
#include "screen/forms/accounting/Movimenti.h"

namespace condavero {

class TfrmMovimentiConsuntivo : public TfrmMovimenti {
public:
    explicit TfrmMovimentiConsuntivo(QWidget* owner = nullptr);
    ~TfrmMovimentiConsuntivo() override;

    // The field can be null: the entry panel calls this with nullptr when its check box for hidden
    // fields is clicked, so an override must not read the field without a test.
    void CambioScheda(db::TField* field) override;
    void cmdPagatoClick();
    void cmdRicevutaClick();
    // Registers the receipts chosen of that kind, asking again after each run that registered exactly one.
    void cmdIncassiRapidiClick(int tipo);
    void cmdDuplicaRegistroClick();
    void cmdCalcolaPercentualiClick();
    void cmdIstruzioniClick();
    void cmdFlussoFiscaleClick();
    void txtIdFromGesDblClick();
    void cmdGeneraScadenzeClick();
    void cmdRegistraPagamentoClick();

    vcl::TTabSheet* tbsRitenute = nullptr;
    vcl::TTabSheet* tbsRegistro = nullptr;
    vcl::TTabSheet* tbsRiepilogo = nullptr;
    vcl::TTabSheet* tbsScadenze = nullptr;
    TVornDBGrid* grdMovCCView = nullptr;
    TVornDBGrid* dbgMovCU = nullptr;
    TVornDBGrid* dbgRegistro = nullptr;
    TVornDBGrid* dbgScadenze = nullptr;
    vcl::TButton* cmdRate = nullptr;
    vcl::TButton* cmdMAVFreccia = nullptr;
    vcl::TButton* cmdBollettini = nullptr;
    vcl::TButton* cmdDuplicaRegistro = nullptr;
    vcl::TButton* cmdCalcolaPercentuali = nullptr;
    vcl::TButton* cmdFlussoFiscale = nullptr;
    vcl::TButton* cmdGeneraScadenze = nullptr;
    vcl::TButton* cmdRegistraPagamento = nullptr;
    vcl::TDBEdit* txtIdFromGes = nullptr;

    // Members are destroyed in reverse order, so tblLavori goes before the data sources, and all
    // of them go before the TfrmMovimenti part.
    std::unique_ptr<db::TDataSource> datMovCC;
    std::unique_ptr<db::TDataSource> datMovCU;
    std::unique_ptr<db::TDataSource> datScadenze;
    std::unique_ptr<db::TDataSource> datConti;
    std::unique_ptr<db::TDataSource> datCausali;
    std::unique_ptr<db::TDataSource> datTipoScadenze;
    std::unique_ptr<db::TDataSource> datFornitori;
    std::unique_ptr<db::TADOTable> tblLavori;

protected:
    void FormCreate() override;
    void pagChangeConsuntivo();

private:
    Elemento Ritenute();
    Elemento Registro();
    Elemento Riepilogo();
    Elemento Scadenze();
    vcl::TTabSheet* tbsDettaglioRitenute_ = nullptr;
};

}  // namespace condavero
