#pragma once
// The financial years of the current condominium: name, dates and order, the derived year that receives the
// balances, the calculation settings, the year's management accounts, the opening of the next year and the removal
// of the accounts without entries.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TDBLookupComboBox;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TVornDBGrid;
}

class TfrmEsercizi : public condavero::TfrmMDIScheda {
public:
    explicit TfrmEsercizi(QWidget* owner = nullptr);
    ~TfrmEsercizi() override;

    void RiordinaRiga(int step) override;
    // The new-record button: "aggiorna l'Esercizio derivato" when the year has one, else "crea un nuovo Esercizio".
    void AggiornaPulsanteNuovo();
    void actInserisciEsercizioExecute();
    void dbgCellClick();
    void dbgGestioniDblClick();
    void cmdVuotoClick();
    void cmdEliminaGestioniClick();

    vcl::TDBLookupComboBox* lkcmbToEse = nullptr;
    vcl::TTabSheet* tbsCalcoli = nullptr;
    vcl::TTabSheet* tbsGestioni = nullptr;
    vcl::TTabSheet* tbsExtra = nullptr;
    condavero::TVornDBGrid* dbgGestioni = nullptr;
    vcl::TButton* cmdVuoto = nullptr;
    vcl::TButton* cmdEliminaGestioni = nullptr;
    std::unique_ptr<db::TADOTable> tblEserciziCondominio;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
    std::unique_ptr<db::TDataSource> datEserciziCondominio_;
    int iconaCrea_ = -1;
    int iconaAggiorna_ = -1;
};

extern TfrmEsercizi* frmEsercizi;
vcl::TForm* NuovoEsercizi();

// Deletes the management accounts of the year that have no entry, with their data, in one unit of work; how many
// went, -1 when the database refused (nothing is gone then).
int EliminaGestioniSenzaMovimenti(int idEsercizio);
