/*
 * Declares a dossier window that arranges itself by channel letter and lets the user gather
 * contents and recipients, preview a document and dispatch the result. User actions enter through
 * the Click methods, while CambioScheda, FormCreate and FormShow plug into the hooks of the base
 * form. Contents and recipients reach their grids through data sources held by the form. The
 * letter in UltimoTipo is state shared between calls, and NuovoFascicoli is the entry point for
 * opening the form.
 */
#pragma once
// The dossier form: channel, sender, contents with their preview, common and exclusive recipients, dispatch.
#include "common/forms/Mdi.h"
#include "platform/zip/ZipWriter.h"

#include <vector>

class QPdfDocument;
class QPdfView;

namespace db {
class TDataSource;
}
namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TGroupBox;
class TRadioButton;
class TTabSheet;
}  // namespace vcl

class TfrmFascicoli : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFascicoli(QWidget* owner = nullptr);
    // Defined out of line because the unique_ptr members hold db::TDataSource, which is only
    // forward-declared here, and deleting it needs the complete type.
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
    // Loads the current content's document into the viewer while the preview page is shown.
    void AggiornaAnteprima();

    // Zero is no channel letter, so it stands for a form on which no channel has been arranged
    // yet.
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
    vcl::TTabSheet* tbsContenuti = nullptr;
    vcl::TPageControl* pagDatiContenuti = nullptr;
    vcl::TTabSheet* tbsDocumento = nullptr;
    vcl::TTabSheet* tbsAnteprima = nullptr;
    vcl::TDBEdit* txtDocumento = nullptr;
    vcl::TButton* cmdCercaDocumento = nullptr;
    vcl::TButton* cmdAddPDF = nullptr;
    condavero::TVornDBGrid* grdContenutiFascicolo = nullptr;
    condavero::TVornDBGrid* grdDestinatariComuni = nullptr;
    condavero::TVornDBGrid* grdDestinatariEsclusivi = nullptr;
    // A QPdfView displays a document without owning it, so the form keeps both and the document
    // must stay alive as long as the view uses it.
    QPdfDocument* pdfDocumento = nullptr;
    QPdfView* pdfAnteprima = nullptr;
    vcl::TTabSheet* tbsStorico = nullptr;
    zipfile::ZipWriter zip;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    db::TDataSet* Contenuti() const;
    db::TDataSet* DestinatariComuni() const;
    int IdFascicolo() const;

    // The form owns these links between data and controls, but not the data sets, which it handles
    // as plain pointers.
    std::unique_ptr<db::TDataSource> datContenuti;
    std::unique_ptr<db::TDataSource> datDestinatariComuni;
    std::unique_ptr<db::TDataSource> datDestinatariEsclusivi;
    std::unique_ptr<db::TDataSource> datLog;
};

extern TfrmFascicoli* frmFascicoli;

// Takes no arguments so that it can be handed to RegistraForm as a plain function.
vcl::TForm* NuovoFascicoli();
