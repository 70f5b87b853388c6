#pragma once
// The web publishing of the current condominium: the sections' tree, the documents of a section with their
// preview, the board notes, the personal notes and the publication itself.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class QBuffer;
class QLabel;
class QPdfDocument;
class QScrollArea;

namespace db {
class TDataSource;
}  // namespace db
namespace vcl {
class TButton;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TImage;
class TMemo;
class TPageControl;
class TTabSheet;
}  // namespace vcl
namespace condavero {
struct Elemento;
struct ListaScelta;
class TVornTreeView;
}

class TfrmPubblicazioneWEB : public condavero::TfrmMDIScheda {
public:
    explicit TfrmPubblicazioneWEB(QWidget* owner = nullptr);
    ~TfrmPubblicazioneWEB() override;

    // Shows the stored document of the current row: a PDF in the viewer, a bitmap or JPEG as a picture.
    void MostraAnteprima();
    void cmdSceltaPersonaClick();
    void cmdFileClick();
    void BitBtn1Click();
    void cmdCercaPersonaNotaWEBClick();
    void cmdCercaPersonaClick();
    void cmdCreaNoteClick();
    void cmdPubblicaClick();
    void cmdRiattivaClick();
    void cmdInviaPasswordClick();
    void cmdPostaClick();

    condavero::TVornTreeView* trvSezioni = nullptr;
    vcl::TTabSheet* tbsDocumento = nullptr;
    vcl::TTabSheet* tbsBacheca = nullptr;
    vcl::TTabSheet* tbsNotePersonali = nullptr;
    vcl::TTabSheet* tbsPubblicazione = nullptr;
    vcl::TDBEdit* txtTitolo = nullptr;
    vcl::TDBLookupComboBox* lkcmbPersona = nullptr;
    vcl::TButton* cmdSceltaPersona = nullptr;
    vcl::TButton* cmdFile = nullptr;
    vcl::TButton* BitBtn1 = nullptr;
    vcl::TPageControl* pagDocumento = nullptr;
    vcl::TTabSheet* tbsAnteprima = nullptr;
    vcl::TTabSheet* tbsDettagli = nullptr;
    vcl::TImage* img = nullptr;
    // The PDF's pages drawn one under the other, scrolled.
    QScrollArea* pdf = nullptr;
    QLabel* pdfPagine = nullptr;
    QPdfDocument* pdfDocumento = nullptr;
    vcl::TDBMemo* memBacheca = nullptr;
    vcl::TDBLookupComboBox* dblkNotePersona = nullptr;
    vcl::TButton* cmdCercaPersonaNotaWEB = nullptr;
    vcl::TButton* cmdCercaPersona = nullptr;
    vcl::TButton* cmdCreaNote = nullptr;
    vcl::TDBMemo* memNota = nullptr;
    vcl::TButton* cmdPubblica = nullptr;
    vcl::TButton* cmdInviaPassword = nullptr;
    vcl::TButton* cmdRiattiva = nullptr;
    vcl::TButton* cmdPosta = nullptr;
    vcl::TMemo* memEsito = nullptr;
    // The document last shown; 0 for none.
    int UltimoId = 0;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The panels beside the list, and the form's description page by page.
    void LatoSezioni();
    condavero::Elemento PaginaDocumento(const condavero::ListaScelta& persone);
    condavero::Elemento PaginaBacheca();
    condavero::Elemento PaginaNote(const condavero::ListaScelta& persone);
    condavero::Elemento PaginaPubblicazione();
    db::TDataSet* Tabella(const char* nome) const;
    // Draws the PDF's pages; false when it has none that can be drawn.
    bool CaricaPdf(const QByteArray& dati);

    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
    std::unique_ptr<db::TDataSource> datSezioni;
    std::unique_ptr<db::TDataSource> datSezioniSlave;
    std::unique_ptr<db::TDataSource> datTestiWEB;
    std::unique_ptr<db::TDataSource> datBachecaWEB;
    QBuffer* bufferPdf = nullptr;
    bool occupato_ = false;
};

extern TfrmPubblicazioneWEB* frmPubblicazioneWEB;

vcl::TForm* NuovoPubblicazioneWEB();
