#pragma once
// The chapters of the financial year: their type and competence, table, group and items, the automatic payments,
// the print options, the tree of master accounts and sub-accounts, and the commands on the current chapter.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TDBNavigator;
class TVornDBGrid;
struct Elemento;
}

// The type filter of the year's chapters: ticked asks the types and keeps the letters chosen, cleared empties it;
// the chapters reopen on the same chapter, filtered while the table or the type filter is set.
void FiltraTipiCapitolo(bool spuntato);

class TfrmCapitoli : public condavero::TfrmMDIScheda {
public:
    explicit TfrmCapitoli(QWidget* owner = nullptr);
    ~TfrmCapitoli() override;

    void CaricaTabelle();
    void CambioScheda(db::TField* field) override;
    void RiordinaRiga(int step) override;
    void cmbTabelleEnter();
    void cmbTabelleChange();
    void ckFiltraPerTipoClick();
    void cmdCercaCapitoloClick();
    void cmdAggiungiAlMastroClick();
    void cmdAssegnaVociClick();
    void cmdCambiaContoClick();
    void cmdSostituisciCausaleClick();
    void cmdAssegnaLavoroClick();
    void cmdOrdineAlfabeticoClick();
    void cmdOrdineMastroClick();
    void cmdElencaUnitaClick();
    void lblSottocontoDiClick();
    void dbgSottocontiDblClick();

    // The split of a chapter of type D among sub-chapters, and the formula lines of each split row.
    // The formula lines of the current split row shown in the grid, when its page is the active one.
    void MostraFormule();
    // The grid's 99 lines, each its three cells joined by TAB and ended by CR LF, stored in the split row.
    void cmdSalvaFormuleClick();
    void cmdCreaFormuleClick();
    void cmdCopiaFormuleClick();
    void cmdIncollaFormuleClick();
    void cmdSottoCapitoloClick();
    // The lines of a script text, cut at CR LF, CR or LF.
    static std::vector<std::string> RigheScript(const std::string& testo);

    std::unique_ptr<db::TADOTable> tblCapitoliView;
    std::unique_ptr<db::TADOTable> tblSottocontiView;
    std::unique_ptr<db::TDataSource> datSottocontiView;

    vcl::TDBEdit* txtNome = nullptr;
    TDBRadioGroup* radTipo = nullptr;
    TDBRadioGroup* radCompetenza = nullptr;
    QWidget* panQuote = nullptr;
    QWidget* panTabella = nullptr;
    QWidget* panGruppo = nullptr;
    QWidget* panFornitore = nullptr;
    QWidget* panVoce = nullptr;
    vcl::TButton* cmdSceltaTabella = nullptr;
    vcl::TButton* cmdSceltaGruppo = nullptr;
    vcl::TButton* cmdSceltaFornitore = nullptr;
    vcl::TButton* cmdSceltaVoce = nullptr;
    vcl::TButton* cmdSceltaVoceCE = nullptr;
    vcl::TButton* cmdSceltaConto = nullptr;
    vcl::TButton* cmdSceltaCausale = nullptr;
    vcl::TButton* cmdSceltaSottocontoDi = nullptr;
    vcl::TButton* cmdCapitoloSpese = nullptr;
    vcl::TLabel* lblSottocontoDi = nullptr;
    vcl::TButton* cmdAggiungiAlMastro = nullptr;
    std::unique_ptr<db::TDataSource> datCapitoliDerivati;
    vcl::TTabSheet* tbsSuddivisione = nullptr;
    condavero::TDBNavigator* navDerivati = nullptr;
    condavero::TVornDBGrid* dbgDerivati = nullptr;
    vcl::TButton* cmdSottoCapitolo = nullptr;
    vcl::TPageControl* pagSuddivisione = nullptr;
    vcl::TTabSheet* tbsSemplice = nullptr;
    vcl::TTabSheet* tbsFormule = nullptr;
    vcl::TTabSheet* tbsScript = nullptr;
    vcl::TTabSheet* tbsParametri = nullptr;
    QTableWidget* grdScript = nullptr;
    vcl::TButton* cmdSalvaFormule = nullptr;
    vcl::TButton* cmdCreaFormule = nullptr;
    vcl::TButton* cmdCopiaFormule = nullptr;
    vcl::TButton* cmdIncollaFormule = nullptr;
    vcl::TTabSheet* tbsSottoconti = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    vcl::TTabSheet* tbsAzioni = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    condavero::TVornDBGrid* dbgSottoconti = nullptr;
    vcl::TCheckBox* ckFiltraPerTipo = nullptr;
    vcl::TPanel* panFiltri = nullptr;
    vcl::TComboBox* cmbTabelle = nullptr;
    vcl::TButton* cmdCercaCapitolo = nullptr;
    vcl::TButton* cmdAssegnaVoci = nullptr;
    vcl::TButton* cmdCambiaConto = nullptr;
    vcl::TButton* cmdSostituisciCausale = nullptr;
    vcl::TButton* cmdAssegnaLavoro = nullptr;
    vcl::TButton* cmdOrdineAlfabetico = nullptr;
    vcl::TButton* cmdOrdineMastro = nullptr;
    vcl::TButton* cmdElencaUnita = nullptr;

protected:
    void FormCreate() override;

private:
    int IdCorrente() const;
    condavero::Elemento PaginaCapitolo();
    condavero::Elemento PaginaOpzioni();
    condavero::Elemento PaginaAzioni();
    void CreaPaginaSuddivisione();
    // The current split row put in edit; a new one when there is none.
    db::TDataSet* DerivatoInModifica();
    // The lists of the lookups.
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmCapitoli* frmCapitoli;
vcl::TForm* NuovoCapitoli();
