/*
 * Declares the MDI card form on which MAV flows are edited, with pages for the summary, the rows,
 * the outcomes and the codes. User actions arrive through the public click handlers, while private
 * methods build pages, each returned as an Elemento. Controls are held as plain pointers; the
 * tables and data sources are owned by the form and end with it.
 */
#pragma once
// The MAV flows of the current management account: set-up, rows, file or dossier, outcomes and receipts.
#include "screen/common/forms/Mdi.h"

#include <memory>

class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TTabSheet;
}  // namespace vcl

namespace condavero {
// Incomplete here, which is enough to declare methods that return it by value; a source that
// defines or calls them needs the full type.
struct Elemento;
class TDBNavigator;
}

class TfrmMAV : public condavero::TfrmMDIScheda {
public:
    explicit TfrmMAV(QWidget* owner = nullptr);
    // Must be defined in a source that sees the full db types: the unique_ptr members below cannot
    // delete a class that is only forward declared.
    ~TfrmMAV() override;

    // 0 "crea le righe del flusso", 1 "genera il file del flusso", 2 "Rigenera flusso da modifiche".
    void cmdCreaFlussoClick(int comando);
    void cmdCopiaNomeFlussoClick();
    void cmdApriCartellaClick();
    void cmdImportaFlussoClick();
    void cmdInviaFlussoClick();
    void cmdEsitiMAVClick();
    void dbgrdEsitiMAVDblClick();
    void cmdRegistraIncassiClick();
    void cmdEsportaCBIClick();
    void cmdIncassoManualeClick();
    void cmdMovimentoClick();
    void dbgRigheMavDblClick(bool esiti);
    void ckModificaRigheMAVClick();
    void cmdSceltaContoClick();
    void cmdSceltaRataClick();
    void cmdRecuperaFlussoInviatoClick();
    void cmdAumentaProgressivoClick();
    void cmdImportaCodiciClick();

    // The control pointers start null and own nothing by themselves, so code that may run before
    // they are assigned must not dereference them.
    vcl::TDBEdit* txtData = nullptr;
    TDBRadioGroup* rdgTipoBollettino = nullptr;
    vcl::TDBLookupComboBox* cmbConto = nullptr;
    vcl::TDBLookupComboBox* cmbRata = nullptr;
    vcl::TDBEdit* txtTesto = nullptr;
    vcl::TDBEdit* txtDescrizione = nullptr;
    vcl::TDBEdit* txtSpeseIncasso = nullptr;
    vcl::TDBEdit* txtMinimoRata = nullptr;
    vcl::TDBCheckBox* ckPrivacyCF = nullptr;
    vcl::TDBCheckBox* ckUsaNomePrivacy = nullptr;
    vcl::TButton* cmdSceltaConto = nullptr;
    vcl::TButton* cmdSceltaRata = nullptr;
    vcl::TButton* cmdCreaRighe = nullptr;
    vcl::TButton* cmdCreaFlusso = nullptr;
    vcl::TButton* cmdCopiaNomeFlusso = nullptr;
    vcl::TButton* cmdApriCartella = nullptr;
    vcl::TButton* cmdImportaFlusso = nullptr;
    vcl::TButton* cmdInviaFlusso = nullptr;
    vcl::TButton* cmdEsitiMAV = nullptr;

    vcl::TTabSheet* tbsRiepilogo = nullptr;
    vcl::TDBEdit* txtTotale = nullptr;
    vcl::TDBEdit* txtDisposizioni = nullptr;
    vcl::TDBEdit* txtNomeFlusso = nullptr;
    vcl::TButton* cmdRecuperaFlussoInviato = nullptr;
    vcl::TButton* cmdAumentaProgressivo = nullptr;

    vcl::TTabSheet* tbsRighe = nullptr;
    condavero::TVornDBGrid* dbgRigheMav = nullptr;
    condavero::TDBNavigator* navRigheMav = nullptr;
    vcl::TCheckBox* ckModificaRigheMAV = nullptr;
    vcl::TButton* cmdRigeneraFlusso = nullptr;
    vcl::TButton* cmdIncassoManuale = nullptr;
    vcl::TButton* cmdMovimento = nullptr;

    vcl::TTabSheet* tbsEsiti = nullptr;
    condavero::TVornDBGrid* dbgrdEsitiMAV = nullptr;
    condavero::TDBNavigator* navEsitiMAV = nullptr;
    vcl::TButton* cmdRegistraIncassi = nullptr;
    vcl::TButton* cmdCercaEsiti = nullptr;
    vcl::TButton* cmdEsportaCBI = nullptr;
    condavero::TVornDBGrid* dbgRigheMAVEsiti = nullptr;

    vcl::TTabSheet* tbsCodici = nullptr;
    condavero::TVornDBGrid* dbgCodiciMAV = nullptr;
    condavero::TDBNavigator* navCodiciMAV = nullptr;
    vcl::TButton* cmdImportaCodici = nullptr;

    // Members are destroyed in reverse order of declaration, so the data sources below go before
    // these two tables. Keep the tables first, so that no source outlives a table it may point at.
    std::unique_ptr<db::TADOTable> tblEsitiMAV;
    std::unique_ptr<db::TADOTable> tblRigheMAVEsiti;
    std::unique_ptr<db::TDataSource> datEsitiMAV;
    std::unique_ptr<db::TDataSource> datRigheMAVEsiti;
    std::unique_ptr<db::TDataSource> datSlave;
    std::unique_ptr<db::TDataSource> datCodiciMAV;
    std::unique_ptr<db::TDataSource> datConti;
    std::unique_ptr<db::TDataSource> datRate;

protected:
    void FormCreate() override;

private:
    // The pages of the rows, of the outcomes and of the bank's codes, each on its own data.
    condavero::Elemento PaginaRighe();
    condavero::Elemento PaginaEsiti();
    condavero::Elemento PaginaCodici();
    void Conferma();
    void AggiornaRighe();
    void AggiornaEsiti();
};

// One global pointer for the whole program, so it can name only one instance of the form at a
// time.
extern TfrmMAV* frmMAV;
vcl::TForm* NuovoMAV();
