#pragma once
// The management accounts of the current financial year: kind, state, options, the receiving account of the year
// opening, default chapters, bank account and work, notes; the work assigned to every entry of the account and the
// chapters of the MAV collection.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class TDBRadioGroup;

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TDBEdit;
class TDBLookupComboBox;
class TTabSheet;
}  // namespace vcl

class TfrmGestioni : public condavero::TfrmMDIScheda {
public:
    explicit TfrmGestioni(QWidget* owner = nullptr);
    ~TfrmGestioni() override;

    void RiordinaRiga(int step) override;
    // An empty description follows the kind shown: "Gestione Straordinaria" or "Gestione Ordinaria".
    void rdgTipoClick();
    void dbgCellClick();
    void cmdAssegnaLavoroClick();
    void cmdCreaCapMAVClick();

    vcl::TDBEdit* txtDescrizione = nullptr;
    TDBRadioGroup* rdgTipo = nullptr;
    TDBRadioGroup* rdgStato = nullptr;
    vcl::TDBLookupComboBox* lkcmbToGes = nullptr;
    vcl::TDBLookupComboBox* lkcmbLavoro = nullptr;
    vcl::TTabSheet* tbsAltro = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TTabSheet* tbsSperimentale = nullptr;
    vcl::TButton* cmdAssegnaLavoro = nullptr;
    vcl::TButton* cmdCreaCapMAV = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmGestioni* frmGestioni;
vcl::TForm* NuovoGestioni();

// The named counters of the current management account, edited in the grid.
class TfrmProgressiviGestione : public condavero::TfrmMdi {
public:
    explicit TfrmProgressiviGestione(QWidget* owner = nullptr);
    ~TfrmProgressiviGestione() override;

protected:
    void FormCreate() override;
};

extern TfrmProgressiviGestione* frmProgressiviGestione;
vcl::TForm* NuovoProgressiviGestione();
