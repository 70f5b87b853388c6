#pragma once
// The new-condominium wizard: suppliers, the condominium and its year with the group tree, persons, units,
// allocation tables with their readings, chapters and opening personal balances, page by page on the current
// context; pastes from spreadsheets and a generic CSV import; the closing aligns the ownership periods.
#include "screen/common/forms/DefaultForm.h"

#include "engine/platform/db/Currency.h"

#include "engine/VornBase/clsString.h"

#include <QTableWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QToolBar;

namespace db {
class TADOTable;
class TDataSet;
class TDataSource;
}  // namespace db

namespace vcl {
class TAction;
class TButton;
class TCheckBox;
class TComboBox;
class TDBEdit;
class TEdit;
class TLabel;
class TOpenDialog;
class TPageControl;
class TPanel;
class TProgressBar;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TVornDBGrid;
class TVornTreeView;
}  // namespace condavero

// The spreadsheet of the wizard: row 0 and the first FixedCols columns are headers; every change of a cell's text
// while it is typed reaches OnSetEditText (column, row, text).
class TWizardGriglia : public QTableWidget {
public:
    // Two header columns unless told.
    explicit TWizardGriglia(QWidget* parent, int fixedCols = 2);
    int FixedCols() const { return fixedCols_; }
    void SetColCount(int n);
    void SetRowCount(int n);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // Moves the cursor to the cell; the selection event runs.
    void SelectCell(int col, int row);
    // The text typed into the cell, as the editor sends it.
    void TypeText(int col, int row, const QString& text);

    std::function<void(int col, int row, const QString& text)> OnSetEditText;
    std::function<void(int col, int row)> OnSelectCell;
    std::function<void(QChar& key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int fixedCols_;
    bool loading_ = false;
    friend class TWizardEditor;
};

class TfrmWizardCondominioNew : public condavero::TfrmDefaultForm {
public:
    // One row of the opening balances grid.
    struct clsWSaldo {
        bool changed = false;
        int idUnita = 0;
        int idPersona = 0;
        int idMovimento = 0;
        db::Currency amount;
        // The text typed last when it is no amount; told and dropped when the balances are saved.
        std::string rifiutato;
    };

    explicit TfrmWizardCondominioNew(QWidget* owner = nullptr);
    ~TfrmWizardCondominioNew() override;

    // Pages and commands.
    void FormShow();
    void pagWizardChange();
    void actConfermaExecute();
    void actAggiungiExecute();
    void actEliminaExecute();
    void cmdTlbAnnullaClick();
    void cmdAddGruppiPrincipaliClick();
    void cmdAddSottogruppoClick();
    void cmdDelGruppiClick();
    void cmdModGruppoClick();
    void cmdReloadGruppiClick();
    void ckPersonePerNominativoClick();
    void ckOrdinaNominativoClick();
    // Moves to the page by code and runs the page change.
    void VaiAPagina(int pagina);
    int CreaTabella(const vornbase::clsString& nome);

    // Unit and chapter events.
    void tblUnitaNewRecord(db::TDataSet* dataSet);
    void tblUnitaAfterPost(db::TDataSet* dataSet);
    void tblUnitaBeforeDelete(db::TDataSet* dataSet);
    void tblCapitoliNewRecord(db::TDataSet* dataSet);
    void tblCapitoliBeforeDelete(db::TDataSet* dataSet);
    void tblCapitoliFilterRecord(db::TDataSet* dataSet, bool& accept);
    void tblCapitoliBeforePost(db::TDataSet* dataSet);

    // Readings and balances grids.
    void CaricaGrigliaTabelle();
    void ScriviLettura(int riga, int colonna, const vornbase::clsString& testo);
    void MostraSommaLetture(int idTabella);
    void CaricaGrigliaSaldi();
    int ImpostaSaldo(int riga, const vornbase::clsString& testo);
    void SalvaSaldi();
    void SalvaSaldo(clsWSaldo& saldo, int capitolo, int passo, std::vector<clsWSaldo*>& nuovi);
    void grdTabelleSetEditText(int col, int row, const QString& text);
    void grdTabelleSelectCell(int col, int row);
    void grdTabelleKeyPress(TWizardGriglia* griglia, QChar& key);
    void cmbLettureClick();
    void grdSaldiPersonaliSetEditText(int col, int row, const QString& text);
    void grdSaldiPersonaliSelectCell(int col, int row);

    // Paste, copy and import.
    void actIncollaExecute();
    void IncollaDati(int tipo, const vornbase::clsString& testo);
    void actCopiaExecute();
    void actCaricaCSVExecute();
    bool ImportaCSVGenerico();
    bool ImportaGestionalePrecedente();
    int CaricaDizionarioFornitori();
    int CaricaDizionarioTipiFornitore();
    int CaricaDizionarioPersone();
    int CaricaDizionarioGruppi();
    int CaricaDizionarioTipiUnita();
    int CaricaDizionarioConti();
    int CaricaDizionarioCapitoli();
    int CaricaDizionarioSubentri();
    int TrovaOCreaConto(const vornbase::clsString& nome);
    int TrovaOCreaCapitolo(const vornbase::clsString& nome);
    // The unit that the person holds with that internal number, by the map of CaricaDizionarioSubentri; 0 when none.
    int UnitaDiPersona(int idPersona, const vornbase::clsString& interno) const;

    // The closing.
    void FormClose();
    // The group update the closing runs (tests put a failing one in its place).
    static std::function<int(int)> PassoAggiornaGruppi;

    // The wizard's own tables.
    std::unique_ptr<db::TADOTable> tblUnita;
    std::unique_ptr<db::TADOTable> tblUnitaClean;
    std::unique_ptr<db::TADOTable> tblCapitoli;
    std::unique_ptr<db::TADOTable> tblProprietari;
    std::unique_ptr<db::TADOTable> tblAffittuari;
    std::unique_ptr<db::TADOTable> tblUsufruttuari;
    std::unique_ptr<db::TADOTable> tblGruppiPrincipali;
    std::unique_ptr<db::TDataSource> datUnita;
    std::unique_ptr<db::TDataSource> datCapitoli;
    std::unique_ptr<db::TDataSource> datFornitori;
    std::unique_ptr<db::TDataSource> datPersone;
    std::unique_ptr<db::TDataSource> datGruppi;
    std::unique_ptr<db::TDataSource> datSottoGruppi;
    std::unique_ptr<db::TDataSource> datProprietari;
    std::unique_ptr<db::TDataSource> datAffittuari;
    std::unique_ptr<db::TDataSource> datUsufruttuari;
    std::unique_ptr<db::TDataSource> datGruppiPrincipali;
    std::unique_ptr<db::TDataSource> datTipoUnita;
    std::unique_ptr<db::TDataSource> datTabelle;
    std::unique_ptr<db::TDataSource> datGruppiCapitoli;
    std::unique_ptr<vcl::TOpenDialog> dlgLoad;

    // The shared data sets.
    db::TDataSet* tblTipoFornitori = nullptr;
    db::TDataSet* tblFornitori = nullptr;
    db::TDataSet* tblCondomini = nullptr;
    db::TDataSet* tblEsercizi = nullptr;
    db::TDataSet* tblGestioni = nullptr;
    db::TDataSet* tblPersone = nullptr;
    db::TDataSet* tblTabelle = nullptr;
    db::TDataSet* tblMovimentiConsuntivo = nullptr;
    db::TDataSet* tblGruppi = nullptr;
    db::TDataSet* tblGruppiDerivati = nullptr;
    db::TDataSet* tblConti = nullptr;
    db::TDataSet* tblTipoUnita = nullptr;

    vcl::TPageControl* pagWizard = nullptr;
    vcl::TTabSheet* tbsPagina[7] = {};
    condavero::TVornDBGrid* dbgFornitori = nullptr;
    condavero::TVornDBGrid* grdPersone = nullptr;
    condavero::TVornDBGrid* grdUnita = nullptr;
    condavero::TVornDBGrid* grdCapitoli = nullptr;
    TWizardGriglia* grdTabelle = nullptr;
    TWizardGriglia* grdSaldiPersonali = nullptr;
    vcl::TComboBox* cmbLetture = nullptr;
    vcl::TEdit* txtSomma = nullptr;
    vcl::TCheckBox* ckPersonePerNominativo = nullptr;
    vcl::TCheckBox* ckOrdinaNominativo = nullptr;
    condavero::TVornTreeView* trvGruppi = nullptr;
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TButton* cmdAddGruppiPrincipali = nullptr;
    vcl::TButton* cmdAddSottogruppo = nullptr;
    vcl::TButton* cmdDelGruppi = nullptr;
    vcl::TButton* cmdModGruppo = nullptr;
    vcl::TButton* cmdReloadGruppi = nullptr;
    // The yellow notes, by page (none on the condominium's).
    std::array<vcl::TPanel*, 7> panAiuto = {};
    QToolBar* tlb = nullptr;
    vcl::TAction* actAggiungi = nullptr;
    vcl::TAction* actElimina = nullptr;
    vcl::TAction* actCopia = nullptr;
    vcl::TAction* actIncolla = nullptr;
    vcl::TAction* actCaricaCSV = nullptr;
    vcl::TAction* cmdTlbAnnulla = nullptr;
    vcl::TAction* actConferma = nullptr;
    vcl::TProgressBar* bar = nullptr;

    int TipoLettura = 0;
    std::vector<int> IdTabelle;
    std::vector<int> IdUnitaRighe;
    std::vector<std::vector<int>> IdLetture;
    std::vector<clsWSaldo> Saldi;

protected:
    void FormCreate() override;

private:
    struct Dizionario {
        std::map<std::string, int> Voci;
        int Id(const vornbase::clsString& nome) const;
        void Aggiungi(const vornbase::clsString& nome, int id);
    };
    int CaricaDizionario(Dizionario& dizionario, db::TDataSet* dataSet, const char* chiave, const char* id);
    void CostruisciPagine();
    void CostruisciComandi(QToolBar& barra);
    condavero::Elemento AiutoWizard(int pagina, const char* nome, const char* chiudi, const char* testo);
    condavero::Elemento PaginaCondominio();
    condavero::Elemento PaginaTabelle();
    void CostruisciTabelle();
    void ApriTabelle();
    void AggiungiFornitore();
    void AggiungiPersona();
    void AggiungiUnita();
    void AggiungiTabella();
    void AggiungiCapitolo();
    void IncollaRighe(int tipo, const vornbase::clsString& testo);
    // One export of the previous program; false, after saying why, when it failed.
    bool ImportaFileGestionale(const QString& percorso);
    void IncollaFornitori(const vornbase::clsString& testo);
    void IncollaPersone(const vornbase::clsString& testo);
    void IncollaUnita(const vornbase::clsString& testo);
    void IncollaLetture(const vornbase::clsString& testo);
    void IncollaSaldi(const vornbase::clsString& testo);
    int IdLettura(int riga, int colonna) const;
    int IndiceSaldo(const std::string& chiave) const;

    // The data module's choice of adding new suppliers to the condominium, as it was before the wizard.
    int sceltaFornitoriPrecedente_ = 0;
    Dizionario dizFornitori_;
    Dizionario dizTipiFornitore_;
    Dizionario dizPersone_;
    Dizionario dizGruppi_;
    Dizionario dizTipiUnita_;
    Dizionario dizConti_;
    Dizionario dizCapitoli_;
    Dizionario dizSubentri_;
    std::map<std::string, int> chiaviSaldi_;
    // The Ordine of each unit row of the readings grid.
    std::vector<int> ordineRighe_;
    bool salvaSaldiInCorso_ = false;
    // The readings cell whose text is no number, told when the user leaves it; -1 for none.
    int rigaRifiutata_ = -1;
    int colonnaRifiutata_ = -1;
    // The readings cell being typed and the statement that puts back what it stored before: a refused text leaves
    // no part of what was typed stored.
    int rigaInCorso_ = -1;
    int colonnaInCorso_ = -1;
    std::string ripristino_;
    bool cambioPagina_ = false;
    bool chiuso_ = false;
};

extern TfrmWizardCondominioNew* frmWizardCondominioNew;
vcl::TForm* NuovoWizardCondominioNew();
