/*
 * Declares a record form derived from TfrmMDIScheda, which takes part in the base form's life
 * through three overrides: FormCreate, CambioScheda and RiordinaRiga. The command handlers are
 * public, so other code can run a command without a click. Tables and data sources created by the
 * form are held by unique_ptr, while the widgets are plain pointers that start null. The private
 * page methods return element descriptions by value, and one integer holds the reading type.
 */
#pragma once
// The allocation tables of the financial year with their per-unit values by reading type, the personal meters of
// the ownership periods and the information of each reading.
#include "screen/common/forms/Mdi.h"

#include <memory>

class QSpinBox;
class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TEdit;
class TLabel;
class TListBox;
class TPageControl;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TVornDBGrid;
// An incomplete type is enough to declare functions that return it by value. A source file that
// defines or calls them needs the full definition.
struct Elemento;
}

class TfrmTabelle : public condavero::TfrmMDIScheda {
public:
    explicit TfrmTabelle(QWidget* owner = nullptr);
    // Defined out of line because the unique_ptr members hold types that this header itself only
    // forward declares, and deleting them needs the complete types.
    ~TfrmTabelle() override;

    void MostraLetture(int tipo);
    void CambioScheda(db::TField* field) override;
    void RiordinaRiga(int step) override;
    void updLettureChange(int posizione);
    void pagTabelleChange();
    void cmdCreaLettureClick();
    void cmdCopiaClick();
    void cmdIncollaClick();
    void cmdAggiornaContatoriClick();
    void cmdEliminaContatoriClick();
    void cmdLarghezzaPredefinitaClick();
    void cmdCreaCapitoliClick();
    void actDeleteTabellaExecute();
    void cmdRicalcolaClick();
    void cmdAssegnaCodiciClick();
    // The code and the name of every table of the year.
    void CaricaCodici();
    // The reading type shown.
    int TipoLettura() const;

    // Members are destroyed in reverse order of declaration, so the data sources below go before
    // the two tables. Keep the tables first if members are added.
    std::unique_ptr<db::TADOTable> tblContatoriTabella;
    std::unique_ptr<db::TADOTable> tblInfoLetture;
    std::unique_ptr<db::TDataSource> datLetture;
    std::unique_ptr<db::TDataSource> datContatoriTabella;
    std::unique_ptr<db::TDataSource> datInfoLetture;

    // Null until the form's pages are composed, so code that can run earlier has to test them.
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtUM = nullptr;
    TDBRadioGroup* ckTipo = nullptr;
    TDBRadioGroup* rdgRipartoSubentri = nullptr;
    vcl::TDBCheckBox* ckLetturaFissa = nullptr;
    vcl::TDBCheckBox* ckTabellaPro = nullptr;
    vcl::TTabSheet* tbsMillesimi = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    vcl::TEdit* txtTipoLettura = nullptr;
    QSpinBox* updLetture = nullptr;
    vcl::TDBEdit* txtDataLettura = nullptr;
    vcl::TPageControl* pagLetture = nullptr;
    vcl::TTabSheet* tbsLetture = nullptr;
    vcl::TTabSheet* tbsContatori = nullptr;
    vcl::TTabSheet* tbsInformazioni = nullptr;
    condavero::TVornDBGrid* dbgLetture = nullptr;
    vcl::TLabel* txtSommaLetture = nullptr;
    vcl::TButton* cmdCreaLetture = nullptr;
    vcl::TButton* cmdCopia = nullptr;
    vcl::TButton* cmdIncolla = nullptr;
    condavero::TVornDBGrid* dbgContatori = nullptr;
    vcl::TButton* cmdAggiornaContatori = nullptr;
    vcl::TButton* cmdEliminaContatori = nullptr;
    vcl::TDBMemo* txtNoteLettura = nullptr;
    vcl::TButton* cmdLarghezzaPredefinita = nullptr;
    vcl::TButton* cmdCreaCapitoli = nullptr;
    vcl::TTabSheet* tbsCalcoloLetture = nullptr;
    vcl::TPageControl* pagCalcoloLetture = nullptr;
    vcl::TTabSheet* tbsManuale = nullptr;
    vcl::TTabSheet* tbsAutomatico = nullptr;
    vcl::TButton* cmdRicalcola = nullptr;
    TDBRadioGroup* rdgRicalcoloLettura = nullptr;
    TDBRadioGroup* rdgRicalcoloLetturaPrev = nullptr;
    vcl::TTabSheet* tbsCalcoloImporti = nullptr;
    vcl::TListBox* lstCodici = nullptr;
    vcl::TButton* cmdAssegnaCodici = nullptr;

protected:
    // A virtual call made from a base constructor would not reach this override, because the
    // derived part does not exist yet at that point.
    void FormCreate() override;

private:
    condavero::Elemento PaginaMillesimi();
    condavero::Elemento PaginaOpzioni();
    condavero::Elemento PaginaCalcoloLetture();
    condavero::Elemento PaginaCalcoloImporti();
    void AggiornaSomma();
    void CalcolaContatore(db::TDataSet* ds);
    int tipoLettura_ = 0;
};

extern TfrmTabelle* frmTabelle;
// Returns the base type, so a caller can create the form and handle it as a plain vcl::TForm.
vcl::TForm* NuovoTabelle();
