#pragma once
// The common form of the ledger entries of the current management account: the grid of entries with the chapter
// filter, the entry's data, its manual split, the quick search, notes, script parameters and attachments. The
// actual-entries and budget-entries forms derive from it.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db {
class TADOQuery;
class TADOTable;
class TCustomADODataSet;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBRichEdit;
class TEdit;
class TRadioButton;
}  // namespace vcl

namespace condavero {

class TDBNavigator;
struct Elemento;
class TfrMovimenti;
class TfraAllegati;

// An amount typed by the user, read as the amount fields read it ("10", "10,5", "1.234", "1.234,56", "€ 10"), in
// ten-thousandths; none when unreadable.
std::optional<long long> ImportoDigitato(const QString& testo);

class TfrmMovimenti : public TfrmMDIScheda {
public:
    TfrmMovimenti(QWidget* owner, int tipo);
    ~TfrmMovimenti() override;

    void RiordinaRiga(int step) override;
    void CambioScheda(db::TField* field) override;
    void CaricaOpzioni() override;
    void SalvaOpzioni() override;
    void AttivaDettagli();
    void CaricaFiltroTabelle();
    // Builds and opens the search; false after a beep when the query failed.
    bool cmdCercaNumeroClick();
    void ckFiltraCapitoliClick();
    void cmbFiltroTabelleClick();
    void cmdRicalcolaCapitoliClick();
    void dbgCercaDblClick();
    void cmdDuplicaClick();
    void cmdSpostaClick();
    void cmdSetAcquaClick();
    void cmdCopiaDettaglioClick();
    void frameMovimenticmdCercaMovimentoClick();
    virtual void frameMovimenticmdEstrattoClick();
    void frameMovimenticmdRicalcolaPagatoClick();

    // Split of a movement by hand.
    void tblImportiDerivatiNewRecord(db::TDataSet* dataSet);
    void tblImportiDerivatiAfterPost(db::TDataSet* dataSet);
    void tblImportiDerivatiCalcFields(db::TDataSet* dataSet);
    void tblImpDerPersoneAfterScroll(db::TDataSet* dataSet);
    void actImpDerSceltaCapitoloExecute();
    void actImpDerSceltaPersonaExecute();
    void actImpDerSceltaUnitaExecute();
    void cmdDuplicaImpDerClick();
    void dbnavImportiDerivatiBeforeAction(int bottone, bool& continua);

    int TipoMovimento = 1;
    bool bSaltaData = true;
    bool bFiltraCapitoli = false;
    bool bMostraDerivati = false;
    std::vector<int> IdTabelleFiltro;
    // The payment or receipt command and the receipt command; the actual-entries form sets them.
    vcl::TButton* cmdPagamento = nullptr;
    vcl::TButton* cmdRicevuta = nullptr;
    // The filter query the chapter grid shows: the derived form's own.
    db::TADOQuery* sqlFiltro = nullptr;

    TfrMovimenti* frameMovimenti = nullptr;
    TfraAllegati* frAllegati = nullptr;
    vcl::TCheckBox* ckMostraDerivati = nullptr;
    vcl::TCheckBox* ckFiltraCapitoli = nullptr;
    vcl::TPanel* panFiltroCapitoli = nullptr;
    vcl::TComboBox* cmbFiltroTabelle = nullptr;
    TVornDBGrid* dbgFiltroCapitoli = nullptr;
    vcl::TEdit* txtTotaleCapitolo = nullptr;
    vcl::TButton* cmdRicalcolaCapitoli = nullptr;
    TVornDBGrid* dbgCerca = nullptr;
    TVornDBGrid* dbgCerca2 = nullptr;
    vcl::TPanel* panStrumenti = nullptr;
    vcl::TButton* cmdDuplica = nullptr;
    vcl::TButton* cmdSposta = nullptr;

    vcl::TTabSheet* tbsSuddivisione = nullptr;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TTabSheet* TabSheet2 = nullptr;
    vcl::TTabSheet* tbsScript = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;

    vcl::TEdit* txtCercaNumero = nullptr;
    vcl::TEdit* txtCercaImpDa = nullptr;
    vcl::TEdit* txtCercaImpA = nullptr;
    vcl::TEdit* txtAssegno = nullptr;
    vcl::TEdit* txtCercaPagato = nullptr;
    vcl::TEdit* txtCapitolo = nullptr;
    vcl::TEdit* txtTabella = nullptr;
    vcl::TEdit* txtNominativo = nullptr;
    vcl::TEdit* txtFornitore = nullptr;
    vcl::TEdit* txtCercaNote = nullptr;
    vcl::TEdit* txtCercaRitenuta = nullptr;
    vcl::TCheckBox* ckNoRiparto = nullptr;
    vcl::TCheckBox* ckDaPagare = nullptr;
    vcl::TCheckBox* ckSenzaRitenuta = nullptr;
    vcl::TCheckBox* ckConRitenuta = nullptr;
    vcl::TRadioButton* rbDaVersare = nullptr;
    vcl::TRadioButton* rbVersata = nullptr;
    vcl::TRadioButton* rbEntrambe = nullptr;
    vcl::TButton* cmdCercaNumero = nullptr;
    vcl::TCheckBox* ckMostraRicerca = nullptr;

    vcl::TDBRichEdit* memNote = nullptr;
    vcl::TDBRichEdit* memImportazione = nullptr;
    TVornDBGrid* dbgMovimentiTipi = nullptr;
    TDBNavigator* dbnavMovimentiTipi = nullptr;
    vcl::TDBLookupComboBox* lkcmbTipoMovimento = nullptr;
    vcl::TDBMemo* memParametriScript = nullptr;
    vcl::TDBRichEdit* memDettaglio = nullptr;
    vcl::TButton* cmdSetAcqua = nullptr;
    vcl::TButton* cmdCopiaDettaglio = nullptr;

    TVornDBGrid* dbgImpDer = nullptr;
    TDBNavigator* dbnavImportiDerivati = nullptr;
    vcl::TDBEdit* txtImpDerImporto = nullptr;
    vcl::TDBLookupComboBox* lkcmbImpDerCapitolo = nullptr;
    vcl::TDBLookupComboBox* lkcmbImpDerPersona = nullptr;
    vcl::TDBLookupComboBox* lkcmbImpDerUnita = nullptr;
    vcl::TDBLookupComboBox* lkcmbImpDerLavoro = nullptr;
    vcl::TDBLookupComboBox* lkcmbImpDerRata = nullptr;
    vcl::TButton* cmdImpDerCapitolo = nullptr;
    vcl::TButton* cmdImpDerPersona = nullptr;
    vcl::TButton* cmdImpDerUnita = nullptr;
    vcl::TButton* cmdImpDerLavoro = nullptr;
    vcl::TButton* cmdImpDerRata = nullptr;
    vcl::TButton* cmdDuplicaImpDer = nullptr;
    vcl::TLabel* lblImpDerPersona = nullptr;
    vcl::TLabel* lblImpDerUnita = nullptr;
    vcl::TLabel* lblImpDerRata = nullptr;

    std::unique_ptr<db::TADOQuery> sqlCerca;
    std::unique_ptr<db::TDataSource> datCerca;
    std::unique_ptr<db::TADOTable> tblImpDerLavori;
    std::unique_ptr<db::TADOTable> tblAllegatiMov;
    std::unique_ptr<db::TADOTable> tblImportiDerivati;
    std::unique_ptr<db::TADOTable> tblImpDerCapitoli;
    std::unique_ptr<db::TADOTable> tblImpDerPersone;
    std::unique_ptr<db::TADOQuery> sqlImpDerUnita;
    std::unique_ptr<db::TADOTable> tblRateDer;
    std::unique_ptr<db::TDataSource> datImportiDerivati;
    std::unique_ptr<db::TDataSource> datImpDerCapitoli;
    std::unique_ptr<db::TDataSource> datImpDerPersone;
    std::unique_ptr<db::TDataSource> datImpDerUnita;
    std::unique_ptr<db::TDataSource> datImpDerLavori;
    std::unique_ptr<db::TDataSource> datRateDer;
    std::unique_ptr<db::TDataSource> datFiltro;
    std::unique_ptr<db::TDataSource> datMovimentiTipi;
    std::unique_ptr<db::TDataSource> datTipoMovimenti;

protected:
    void FormCreate() override;
    void FormShow() override;
    // The entry's page: its commands, with the form's own after them, the entry's fields and what the form puts
    // below them.
    void ComponiGenerali(std::vector<Elemento> strumenti, std::vector<Elemento> sotto);
    // The page to show the actual-entries form's own pages beside: each derived form adds its own.
    void SpostaPagina(vcl::TTabSheet* pagina, int indice);
    // A detail set of the entry reads its rows only while one of its pages shows; hidden, it keeps the rows it has
    // and catches up with the current entry when a page of it shows again.
    void LegaDettaglio(db::TCustomADODataSet* set, std::vector<QWidget*> pagine);
    // The source's detail set with the current entry's rows, also while its pages are hidden.
    static db::TDataSet* Allineato(db::TDataSource* fonte);
    // Every detail set follows the current entry again (the form is closing).
    void RilasciaDettagli();

private:
    void CostruisciGriglia();
    Elemento Cerca();
    Elemento Suddivisione();
    Elemento Note();
    Elemento Script();
    // What the pages' description cannot say: keys, double clicks, the navigators' questions, fixed widths.
    void PreparaPagine();
    void ApplicaFiltro();
    void SeguiDettagli();
    bool guardiaDettagli_ = false;
    std::vector<std::pair<db::TCustomADODataSet*, std::vector<QWidget*>>> dettagli_;
};

}  // namespace condavero
