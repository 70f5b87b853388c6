#pragma once
// The letter templates: one row of Documenti per template with its type, page layout and rich text; the editor of
// the text with fonts, alignment, tables and borders; the mail merge into the merge view, its print and its PDF.
#include "screen/common/forms/Mdi.h"
#include "engine/data/clsMacros.h"
#include "engine/platform/rtf/Rtf.h"

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class DestinazioneFascicoli;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QTextTable;
class QToolBar;
class TDBRadioGroup;

namespace condavero {
struct Elemento;
}
namespace db {
class TADOTable;
}

namespace vcl {
class TAction;
class TComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBRichEdit;
class TEdit;
class TTabSheet;
class TButton;
}  // namespace vcl

class TfrmDocumenti : public condavero::TfrmMDIScheda {
public:
    explicit TfrmDocumenti(QWidget* owner = nullptr);
    ~TfrmDocumenti() override;

    void CambioScheda(db::TField* field) override;
    void pagDocumentiChange();
    void dbgrpTipoChange();

    // Text styles and alignment of the selection.
    void actBoldExecute();
    void actItalicExecute();
    void actUnderlinedExecute();
    void cmbFontClick();
    void cmbFontSizeClick();
    void Allinea(Qt::Alignment allineamento);
    void rveCurTextStyleChanged();

    // The row's page applied to the editors; nothing when its width is below 1.
    void ImpostaPagina();
    void NuovoDocumento();
    // Loads an RTF file into the row; false, with "Non posso caricare questo documento.", when it is missing or is
    // not RTF that can be read.
    bool CaricaDocumento(const QString& file);
    void actLoadRtfExecute();
    void actSalvaRTFExecute();
    bool SalvaDocumento(const QString& file);
    void actDownloadFromWEBExecute();

    // Macro lists.
    void InserisciMacro(QComboBox* combo);

    // Tables: the one at the caret of the template, none outside a table.
    QTextTable* TabellaCorrente() const;
    void actCreaTabellaExecute();
    void actAddRowExecute();
    void actAddColExecute();
    void actDelRowsExecute();
    void actDelColsExecute();
    void actMergeCellsExecute();
    void actCellDimExecute();
    void InvertiBordi(bool sinistra, bool sopra, bool sotto, bool destra);

    // The merge and its outputs.
    // Into the merge view, or with dossiers given into their pages.
    void StampaUnione(int daPagina, int numPagine, DestinazioneFascicoli* fascicoli, bool addebitaAlCondominio);
    void actCreaUnioneExecute();
    // Asks, merges into new postal dossiers (charged to each condominium when the user says so) and opens the
    // dossier form.
    void actFascicolaExecute();
    void cmdStampaRtfClick();
    void actStampaExecute();
    void actPrinterSetupExecute();
    void actPDFExecute();
    // The merge view into a PDF of the row's page; false when it cannot be written.
    bool EsportaPdf(const QString& file);

    // The page of the row, in tenths of a millimetre (whole millimetres); none for a width below 1.
    std::optional<rtf::Pagina> PaginaRiga() const;

    std::unique_ptr<db::TADOTable> tblDocumenti;
    clsMacros Macro;
    QString NomeFont;
    int DimensioneFont = 10;
    bool bAggiornaBarra = false;

    TDBRadioGroup* dbgrpTipo = nullptr;
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBEdit* txtSaltoPagina = nullptr;
    vcl::TDBCheckBox* ckTuttiCondomini = nullptr;
    vcl::TDBCheckBox* ckEscludiCessati = nullptr;
    vcl::TDBEdit* txtDataCreazione = nullptr;
    vcl::TDBEdit* txtDataModifica = nullptr;
    vcl::TTabSheet* tbsTesto = nullptr;
    vcl::TTabSheet* tbsUnione = nullptr;
    vcl::TComboBox* cmbMacro = nullptr;
    vcl::TComboBox* cmbTabelle = nullptr;
    vcl::TComboBox* cmbFont = nullptr;
    vcl::TComboBox* cmbFontSize = nullptr;
    vcl::TDBEdit* txtPagAltezza = nullptr;
    vcl::TDBEdit* txtPagLarghezza = nullptr;
    vcl::TDBEdit* txtPagSinistra = nullptr;
    vcl::TDBEdit* txtPagDestra = nullptr;
    vcl::TDBEdit* txtPagSopra = nullptr;
    vcl::TDBEdit* txtPagSotto = nullptr;
    vcl::TButton* cmdPagApplica = nullptr;
    vcl::TDBRichEdit* rve = nullptr;
    vcl::TEdit* txtDaPagina = nullptr;
    vcl::TEdit* txtNumPagine = nullptr;
    QTextEdit* rveUnione = nullptr;
    vcl::TAction* actBold = nullptr;
    vcl::TAction* actItalic = nullptr;
    vcl::TAction* actUnderlined = nullptr;
    vcl::TAction* actAlLeft = nullptr;
    vcl::TAction* actAlCenter = nullptr;
    vcl::TAction* actAlRight = nullptr;
    vcl::TAction* actAlJust = nullptr;

protected:
    void FormCreate() override;
    // F2 and Enter on the macro lists and the template.
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The pages "Testo" and "Unione", and the tool bars of the character and of the paragraph.
    condavero::Elemento PaginaTesto();
    condavero::Elemento PaginaUnione();
    void BarraCarattere(QToolBar& barra);
    void BarraParagrafo(QToolBar& barra);
    vcl::TAction* Azione(QToolBar* barra, const char* nome, const char* testo, const char* suggerimento,
                         void (TfrmDocumenti::*metodo)());
    void Formato(const QTextCharFormat& formato);
};

// Reads the leading digits of a text; 0 when there are none.
int NumeroIniziale(const QString& testo);
vcl::TForm* NuovoDocumenti();
