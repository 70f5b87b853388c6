#pragma once
// The dossier form: channel, sender, contents with their preview, common and exclusive recipients, dispatch.
#include "screen/common/forms/Mdi.h"
#include "screen/platform/vcl/Graphics.h"
#include "engine/platform/zip/ZipWriter.h"

#include <vector>

class QLabel;
class QPdfDocument;
class QPdfView;
class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}
namespace condavero {
struct Elemento;
class TDBNavigator;
enum class TNavigateBtn;
}  // namespace condavero
namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TGroupBox;
class TRadioButton;
class TTabSheet;
}  // namespace vcl

class TfrmFascicoli : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFascicoli(QWidget* owner = nullptr);
    ~TfrmFascicoli() override;

    // Arranges the detail pages and the caption of "invia" for a channel letter (once per letter).
    void ImpostaTipo(char tipo);
    void CambioScheda(db::TField* field) override;
    void radTipoClick();
    // 0 "+ tutti", 1 "+ proprietari ", 2 "+ a scelta".
    void tlbProprietariClick(int comando);
    void cmdNoEmailClick();
    void cmdEliminaTuttiClick();
    void cmdCercaDocumentoClick();
    void cmdAddPDFClick();
    void cmdEseguiClick();
    void cmdReInviaClick();
    void cmdAccorpaClick();
    void cmdFascicoliClick();
    void cmdDoduvOzudadiClick();
    void cmdAssegnaCondominioClick(bool daCondominio);
    // "?": moves to the dossier the user picks.
    void cmdCercaClick();
    void cmdSceltaCondominioClick();
    // Checked, the list shows the dossiers of the current condominium only.
    void ckCondominioAttivoClick();
    // "Aggiungi un Flusso MAV/896", the flow's picker of the "Bollettino" page and the link to the MAV form.
    void cmdMAVClick();
    void cmdSceltaMAVClick();
    void StaticText18Click();
    // The pages of the current content's format.
    void datContenutiFascicoloDataChange();
    // Personal contents (a recipient row naming a person or a supplier) are written in blue.
    void grdContenutiFascicoloSelectBackColor(QObject* sender, int col, int row, db::TDataSet* dataSet,
                                              vcl::TColor& backColor, vcl::TColor& fontColor);
    // Aliases of no condominium or of the dossier's.
    void tblAliasMobileFilterRecord(db::TDataSet* dataSet, bool& accetta);
    // Loads the current content's document into the viewer while the preview page is shown.
    void AggiornaAnteprima();
    // "..." beside "Persona" and "Fornitore": the person or supplier of the current common recipient, or of the
    // current exclusive recipient of the content.
    void cmdSceltaDestinatariPersonaClick();
    void cmdSceltaDestinatariFornitoreClick();
    void cmdSceltaPersonaPersonaliClick();
    void cmdSceltaFornitorePersonaliClick();
    // The navigators of the contents and of their exclusive recipients: the preview follows every action but insert
    // and edit; before an insert the document's path takes the focus.
    void dbgContenutiClick(condavero::TNavigateBtn quale);
    void dbgContenutiBeforeAction(condavero::TNavigateBtn quale, bool& continua);

    char UltimoTipo = 0;

    vcl::TGroupBox* rdgTipo = nullptr;
    std::vector<vcl::TRadioButton*> radTipo;
    vcl::TButton* cmdEsegui = nullptr;
    vcl::TButton* cmdDoduvOzudadi = nullptr;
    vcl::TButton* cmdAccorpa = nullptr;
    vcl::TButton* cmdFascicoli = nullptr;
    vcl::TButton* cmdReInvia = nullptr;
    vcl::TButton* cmdAssegnaCondominio = nullptr;
    vcl::TButton* cmdAssegnaAmministratore = nullptr;
    vcl::TButton* cmdCerca = nullptr;
    vcl::TDBLookupComboBox* cmbCondominio = nullptr;
    vcl::TButton* cmdSceltaCondominio = nullptr;
    vcl::TCheckBox* ckCondominioAttivo = nullptr;
    vcl::TDBLookupComboBox* cmbAliasMobile = nullptr;
    vcl::TTabSheet* tbsMittente = nullptr;
    vcl::TTabSheet* tbsDettagli = nullptr;
    vcl::TPanel* lbDettagli = nullptr;
    vcl::TPageControl* pagDettagli = nullptr;
    vcl::TTabSheet* tbsPosta = nullptr;
    vcl::TTabSheet* tbsSMS = nullptr;
    vcl::TTabSheet* tbsArchivio = nullptr;
    vcl::TTabSheet* tbsWEB = nullptr;
    vcl::TTabSheet* tbsEMail = nullptr;
    vcl::TTabSheet* tbsFlusso = nullptr;
    vcl::TTabSheet* tbsStato = nullptr;
    QWidget* lblInviaCome = nullptr;
    vcl::TTabSheet* tbsDestinatari = nullptr;
    vcl::TButton* cmdTutti = nullptr;
    vcl::TButton* cmdProprietari = nullptr;
    vcl::TButton* cmdAScelta = nullptr;
    vcl::TButton* cmdNoEmail = nullptr;
    vcl::TButton* cmdEliminaTutti = nullptr;
    condavero::TDBNavigator* dbnavDestinatariComuni = nullptr;
    vcl::TDBLookupComboBox* dblkPersonaDestinatari = nullptr;
    vcl::TButton* cmdSceltaDestinatariPersona = nullptr;
    vcl::TDBLookupComboBox* dblkFornitoreDestinatari = nullptr;
    vcl::TButton* cmdSceltaDestinatariFornitore = nullptr;
    condavero::TDBNavigator* dbgContenuti = nullptr;
    condavero::TDBNavigator* dbnavDestinatariEsclusivi = nullptr;
    vcl::TDBLookupComboBox* dblkPersonaPersonali = nullptr;
    vcl::TButton* cmdSceltaPersonaPersonali = nullptr;
    vcl::TDBLookupComboBox* dblkFornitorePersonali = nullptr;
    vcl::TButton* cmdSceltaFornitorePersonali = nullptr;
    condavero::TDBNavigator* dbnavRigheMAV = nullptr;
    condavero::TDBNavigator* dbnavLog = nullptr;
    vcl::TTabSheet* tbsContenuti = nullptr;
    vcl::TPageControl* pagDatiContenuti = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    TDBRadioGroup* rdgFormato = nullptr;
    vcl::TButton* cmdMAV = nullptr;
    vcl::TTabSheet* tbsBollettino = nullptr;
    vcl::TDBEdit* txtDescrizioneMAV = nullptr;
    vcl::TButton* cmdSceltaMAV = nullptr;
    condavero::TVornDBGrid* grdRigheMAV = nullptr;
    QLabel* StaticText18 = nullptr;
    vcl::TTabSheet* tbsFlussoFiscale = nullptr;
    vcl::TTabSheet* tbsDocumento = nullptr;
    vcl::TTabSheet* tbsAnteprima = nullptr;
    vcl::TDBEdit* txtDocumento = nullptr;
    vcl::TButton* cmdCercaDocumento = nullptr;
    vcl::TButton* cmdAddPDF = nullptr;
    condavero::TVornDBGrid* grdContenutiFascicolo = nullptr;
    condavero::TVornDBGrid* grdDestinatariComuni = nullptr;
    condavero::TVornDBGrid* grdDestinatariEsclusivi = nullptr;
    QPdfDocument* pdfDocumento = nullptr;
    QPdfView* pdfAnteprima = nullptr;
    vcl::TTabSheet* tbsStorico = nullptr;
    zipfile::ZipWriter zip;
    std::unique_ptr<db::TADOTable> tblAliasMobile;
    std::unique_ptr<db::TADOTable> tblMAV;
    std::unique_ptr<db::TADOTable> tblRigheMAV;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The form's description, page by page, and the panels beside the list.
    condavero::Elemento PaginaGenerali();
    condavero::Elemento PaginaMittente();
    condavero::Elemento PaginaDettagli();
    condavero::Elemento PaginaDestinatari();
    condavero::Elemento PaginaContenuti();
    condavero::Elemento PaginaStorico();
    void LatoLista();
    db::TDataSet* Contenuti() const;
    db::TDataSet* DestinatariComuni() const;
    // The picker of a person (or supplier) for the recipient row; nothing without a dossier.
    void ScegliDestinatario(db::TDataSet* destinatari, bool persona);
    int IdFascicolo() const;

    std::unique_ptr<db::TDataSource> datContenuti;
    std::unique_ptr<db::TDataSource> datDestinatariComuni;
    std::unique_ptr<db::TDataSource> datDestinatariEsclusivi;
    std::unique_ptr<db::TDataSource> datLog;
    std::unique_ptr<db::TDataSource> datCondominiList;
    std::unique_ptr<db::TDataSource> datAliasMobile;
    std::unique_ptr<db::TDataSource> datMAV;
    std::unique_ptr<db::TDataSource> datRigheMAV;
    std::unique_ptr<db::TDataSource> datPersoneDestinatari;
    std::unique_ptr<db::TDataSource> datFornitoriDestinatari;
};

extern TfrmFascicoli* frmFascicoli;

vcl::TForm* NuovoFascicoli();
