#pragma once
// Bank statements: the acquisition form with its titling grid, the frame of the acquired rows (in the form and in
// its own window beside the entries) and that window.
#include "screen/common/forms/DefaultForm.h"
#include "screen/common/forms/Mdi.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <memory>
#include <utility>
#include <vector>

class QTableWidget;
class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}

namespace vcl {
class TButton;
class TComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TEdit;
class TMemo;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TDBNavigator;
class TVornDBGrid;
}  // namespace condavero

// The rows of the current statement, registered, linked or ignored one after the other.
class TfrRigheEstratto : public vcl::TPanel {
public:
    // `nome` is the component's name: "frRigheEstrattoInEstratti" in the acquisition form, else "frRigheEstratto".
    TfrRigheEstratto(QWidget* parent, const QString& nome);
    ~TfrRigheEstratto() override;

    void cmdCreaMovimentoClick();
    void cmdMovimentoClick();
    void cmdCollegaMovimentoClick();
    void cmbFiltroClick();
    void cmdSceltaEstrattoClick();
    void cmdSceltaEsercizioClick();
    void cmdSceltaGestioneClick();
    // The texts of the current year and management account.
    void AggiornaContesto();

    vcl::TDBEdit* txtCausale = nullptr;
    vcl::TDBEdit* txtDescrizione = nullptr;
    vcl::TEdit* txtEsercizio = nullptr;
    vcl::TEdit* txtGestione = nullptr;
    vcl::TDBEdit* txtEstratto = nullptr;
    condavero::TVornDBGrid* grdRigheEstratto = nullptr;
    vcl::TDBCheckBox* chkNoRiparto = nullptr;
    vcl::TComboBox* cmbFiltro = nullptr;
    condavero::TDBNavigator* dbnavRigheEstratto = nullptr;
    vcl::TButton* cmdCreaMovimento = nullptr;
    vcl::TButton* cmdMovimento = nullptr;
    vcl::TButton* cmdCollegaMovimento = nullptr;
    vcl::TButton* cmdSceltaEstratto = nullptr;
    vcl::TButton* cmdSceltaEsercizio = nullptr;
    vcl::TButton* cmdSceltaGestione = nullptr;

private:
    bool InEstratti() const;

    std::unique_ptr<db::TDataSource> datRigheEstratto;
    std::unique_ptr<db::TDataSource> datEstratti;
};

class TfrmEstratti : public condavero::TfrmMDIScheda {
public:
    explicit TfrmEstratti(QWidget* owner = nullptr);
    ~TfrmEstratti() override;

    void AcquisisciEstratto();
    void cmdElaboraClick();
    void MostraRigheOriginali();
    // The offered titles into the list; missing titles completed from the file's header.
    void ElencoCampi(vornbase::clsStrings& elenco);
    void SalvaIntestazioni();
    void AllineaFiltri();
    // A click on the titles row: the title of that column chosen from the offered ones.
    void grdDatiMouseDown(int riga, int colonna);
    void cmdContoClick();
    void CambioScheda(db::TField* field) override;

    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtDataEst = nullptr;
    vcl::TDBEdit* txtNomeFile = nullptr;
    TDBRadioGroup* rdgTipoEstratto = nullptr;
    vcl::TDBLookupComboBox* cmbConto = nullptr;
    vcl::TButton* cmdConto = nullptr;
    vcl::TMemo* memAiuto = nullptr;
    vcl::TTabSheet* tbsRigheOriginali = nullptr;
    QTableWidget* grdFiltri = nullptr;
    QTableWidget* grdDati = nullptr;
    vcl::TButton* cmdElabora = nullptr;
    vcl::TTabSheet* tbsRigheAcquisite = nullptr;
    TfrRigheEstratto* frRigheEstrattoInEstratti = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TDBMemo* memNote = nullptr;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<db::TDataSource> datConti;
    int idMostrato_ = 0;
    bool riempiendo_ = false;
};

class TfrmMovimentiEstratto : public condavero::TfrmDefaultForm {
public:
    explicit TfrmMovimentiEstratto(QWidget* owner = nullptr);
    ~TfrmMovimentiEstratto() override;

    TfrRigheEstratto* frRigheEstratto = nullptr;

private:
    // Under reading only the statements' tables are read-only while the window lives, as on a record form.
    std::vector<std::pair<db::TADOTable*, bool>> solaLettura_;
};

extern TfrmEstratti* frmEstratti;
extern TfrmMovimentiEstratto* frmMovimentiEstratto;
vcl::TForm* NuovoEstratti();
vcl::TForm* NuovoMovimentiEstratto();
