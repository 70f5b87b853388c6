/*
 * Ties one ledger entry to a panel of database controls and holds the lookup lists they draw on.
 * The constructor takes only a parent widget; the form is handed over separately through Collega.
 * Handlers, controls and data objects are public, so code outside the class can reach them
 * directly, while the preparation of the lists and access to the entry stay private.
 */
#pragma once
// The edit fields of one ledger entry on the data set datMasterFrame points at: shown or hidden by the flags of the
// entry's chapter, with a picker beside most fields.
#include "engine/state/clsCacheCondavero.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <memory>

class QLabel;

namespace db {
class TADOQuery;
class TADOTable;
class TDataSet;
class TDataSource;
}  // namespace db

namespace vcl {
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
}  // namespace vcl

namespace condavero {

class TfrmMovimenti;

class TfrMovimenti : public vcl::TPanel {
public:
    explicit TfrMovimenti(QWidget* parent);
    // Declared here and defined elsewhere because the unique_ptr members hold types that are only
    // forward-declared above: deleting them needs the full definitions.
    ~TfrMovimenti() override;

    void Collega(TfrmMovimenti* form);
    // Virtual, so a derived frame can replace it; a call made from this class's constructor would
    // still run this version.
    virtual void AggiornaCampi();
    void ImpostaTipoDocumentoFornitore();

    void ckMostraCampiNascostiClick();
    void lkcmbCapitoloClick();
    void lkcmbPersonaClick();
    // The key comes by reference, so a change made by the handler reaches the caller.
    void txtNumeroKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void cmdSceltaCapitoloClick();
    void cmdSceltaPersonaClick();
    void cmdSceltaUnitaClick();
    void cmdNoteBreviClick();
    void cmdFornitoreBaseClick();
    void cmdLavoroClick();
    void cmdTipoDocumentiClick();
    void cmdRataClick();
    void cmdFatturaElettronicaClick();
    void cmdCercaMovimentoClick();
    void txtNumeroDblClick();
    void txtDerivatoDblClick();
    void cmdRicalcolaPagatoClick();

    // Members are destroyed in reverse order of declaration. Each list's data source stands below
    // its table or query and so goes first: datLavoriFrame before tblLavoriFrame, for instance.
    // Keep that order when adding a list.
    std::unique_ptr<db::TDataSource> datMasterFrame;
    std::unique_ptr<db::TADOTable> tblCapitoliFrame;
    std::unique_ptr<db::TADOTable> tblPersoneFrame;
    std::unique_ptr<db::TADOTable> tblRateCons;
    std::unique_ptr<db::TADOQuery> sqlFornitoriCondominio;
    std::unique_ptr<db::TDataSource> datCapitoliFrame;
    std::unique_ptr<db::TDataSource> datPersoneFrame;
    std::unique_ptr<db::TDataSource> datRateCons;
    std::unique_ptr<db::TDataSource> datFornitoriCondominio;
    std::unique_ptr<db::TADOTable> tblLavoriFrame;
    std::unique_ptr<db::TDataSource> datLavoriFrame;
    std::unique_ptr<db::TADOTable> tblTipiDocumentoFrame;
    std::unique_ptr<db::TDataSource> datTipiDocumentoFrame;

    // The control pointers from here on are plain ones: null until assigned, and destroying the
    // frame's members does not delete what they point at.
    vcl::TDBEdit* txtNumero = nullptr;
    vcl::TDBEdit* txtDerivato = nullptr;
    vcl::TDBEdit* txtDataNew = nullptr;
    vcl::TDBEdit* txtImporto = nullptr;
    vcl::TDBLookupComboBox* lkcmbCapitolo = nullptr;
    vcl::TDBLookupComboBox* lkcmbPersona = nullptr;
    vcl::TDBEdit* txtUnitaFrame = nullptr;
    vcl::TDBEdit* txtNoteBrevi = nullptr;
    vcl::TDBEdit* txtMovDataDal = nullptr;
    vcl::TDBEdit* txtMovDataAl = nullptr;
    vcl::TDBLookupComboBox* lkcmbFornitoreBase = nullptr;
    vcl::TDBLookupComboBox* lkcmbLavoro = nullptr;
    vcl::TDBLookupComboBox* lkcmbTipoDocumento = nullptr;
    vcl::TDBEdit* txtNumDoc = nullptr;
    vcl::TDBEdit* txtDataDocNew = nullptr;
    vcl::TDBLookupComboBox* lkcmbRata = nullptr;
    vcl::TDBCheckBox* chkNoRiparto = nullptr;
    vcl::TDBCheckBox* dbckIgnora = nullptr;
    vcl::TDBEdit* txtRegistrato = nullptr;
    vcl::TDBEdit* txtResiduo = nullptr;
    vcl::TCheckBox* ckMostraCampiNascosti = nullptr;
    vcl::TCheckBox* ckSaltaData = nullptr;

    vcl::TLabel* lblPersona = nullptr;
    vcl::TLabel* lblUnitaPersona = nullptr;
    vcl::TLabel* lblFornitoreBase = nullptr;
    vcl::TLabel* lblTipoDocumento = nullptr;
    vcl::TLabel* lblRata = nullptr;
    vcl::TLabel* lblDataDocumento = nullptr;
    vcl::TLabel* lblCompetenza = nullptr;
    vcl::TLabel* lblRegistrato = nullptr;
    QLabel* lblResiduo = nullptr;
    QLabel* lblCompetenzaAl = nullptr;

    vcl::TButton* cmdCercaMovimento = nullptr;
    vcl::TButton* cmdEstratto = nullptr;
    vcl::TButton* cmdFatturaElettronica = nullptr;
    vcl::TButton* cmdRicalcolaPagato = nullptr;
    vcl::TButton* cmdSceltaCapitolo = nullptr;
    vcl::TButton* cmdSceltaPersona = nullptr;
    vcl::TButton* cmdSceltaUnita = nullptr;
    vcl::TButton* cmdNoteBrevi = nullptr;
    vcl::TButton* cmdFornitoreBase = nullptr;
    vcl::TButton* cmdLavoro = nullptr;
    vcl::TButton* cmdTipoDocumenti = nullptr;
    vcl::TButton* cmdRata = nullptr;

    // Null until set, and a plain pointer, so the frame does not keep the form alive.
    TfrmMovimenti* Form = nullptr;
    // Held by value, so this header needs the full type, unlike the forward-declared data classes.
    clsFlagsCapitolo Flags;

private:
    // The frame's own lists: named, linked, connected, the suppliers' query written.
    void PreparaDati();
    // The const covers the frame alone: the data set comes back non-const, so callers can still
    // edit and post through it.
    db::TDataSet* Movimento() const;
    // The unit picker on the entry, then the entry posted and re-read so that its unit text shows.
    void ScegliUnitaMovimento();
};

}  // namespace condavero
