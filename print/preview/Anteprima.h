#pragma once
// The preview: the one window through which every report reaches the user. It owns the report, drives it to
// build its pages on the grid or the page document, shows and searches the pages, and sends them to the printer,
// to a PDF file, to JPEG pictures or to the clipboard; at the end of every print it records the history.
#include "common/forms/DefaultForm.h"

#include "VornBase/clsString.h"

#include <functional>
#include <memory>

class QProgressBar;
class QScrollBar;
class QTableWidget;
class QToolBar;
class clsStampaBaseCondavero;

namespace db {
class TADOTable;
}

namespace vcl {
class TAction;
class TForm;
class TActionList;
class TCheckBox;
class TEdit;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;
}  // namespace vcl

namespace vornbase {
class clsStrings;
class clsXML;
}  // namespace vornbase

namespace condavero {
class TVornGrid;
class TVornPrinter;
class TVornWord;
}  // namespace condavero

class TfrmAnteprima : public condavero::TfrmDefaultForm {
public:
    explicit TfrmAnteprima(QWidget* owner = nullptr);
    ~TfrmAnteprima() override;

    // Takes the report (a different one held before is freed), lets it choose its device and initialises.
    void ImpostaStampa(std::unique_ptr<clsStampaBaseCondavero> stampa);
    clsStampaBaseCondavero* Stampa() const { return StampaAttiva.get(); }
    void MostraAvviso(bool visibile, const vornbase::clsString& testo);
    void ImpostaMacro(const vornbase::clsStrings& macro);

    virtual void MostraImpostazioniPagina();
    virtual void Inizializza();
    virtual void MostraDispositivo();

    // Module storage.
    bool myLoadConfiguration(vornbase::clsXML* radice, const vornbase::clsString& nome);
    void VerificaVersione(int versione);
    bool ImpostaPredefiniti();
    void ImpostaVariabile(const vornbase::clsString& nome, const vornbase::clsString& valore);

    void AggiornaPagina();
    // The title of a print job: the module's title or name, else "Stampa di Condavero".
    QString TitoloStampa() const;
    void actStampaExecute(bool soloPagina);
    void actInizioExecute();
    void actIndietroExecute();
    void actAvantiExecute();
    void actFineExecute();
    void lblPaginaClick();
    void vbarChange();
    void hbarChange();
    void grdAfterPrint(condavero::TVornPrinter* dispositivo, int prima, int ultima, bool interrotta);
    void actRileggiExecute();
    void actCercaExecute();
    void actAnnullaCercaExecute();
    void actCercaIndietroExecute();
    void actCercaAvantiExecute();
    void actCercaPrimoExecute();
    void actCercaUltimoExecute();
    void tbsGrigliaShow();
    void ckSpuntaClick();
    void ckRulerClick();
    void cmdFotoClick();
    void actCopiaExecute();
    void actPDFExecute();
    void actExportImageExecute();
    // Files the pages into a dossier through the quick dossier installed at start; then opens the dossier form and
    // closes the preview.
    void actFascicolaExecute();
    void actEsciExecute();
    void barStatoEnter();

    condavero::TVornPrinter* Dispositivo = nullptr;
    vornbase::clsString Modulo;
    bool Trascina = false;
    int OffsetX = 0;
    int OffsetY = 0;
    std::unique_ptr<clsStampaBaseCondavero> StampaAttiva;
    std::unique_ptr<vornbase::clsStrings> Macro;

    condavero::TVornGrid* grd = nullptr;
    condavero::TVornWord* word = nullptr;
    std::unique_ptr<db::TADOTable> tblModuli;
    std::unique_ptr<db::TADOTable> tblCelleModulo;
    std::unique_ptr<db::TADOTable> tblNote;
    QToolBar* tlbPrint = nullptr;
    vcl::TPageControl* pagViste = nullptr;
    vcl::TTabSheet* tbsAnteprima = nullptr;
    vcl::TTabSheet* tbsGriglia = nullptr;
    vcl::TPanel* panGrid = nullptr;
    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;
    QTableWidget* grdGriglia = nullptr;
    vcl::TLabel* lblPagina = nullptr;
    vcl::TLabel* lblRecord = nullptr;
    vcl::TLabel* lblFiltri = nullptr;
    vcl::TLabel* lblCodiceModulo = nullptr;
    vcl::TCheckBox* ckSpunta = nullptr;
    vcl::TCheckBox* ckRuler = nullptr;
    vcl::TCheckBox* cmdAutoZoom = nullptr;
    vcl::TEdit* txtDallaPagina = nullptr;
    vcl::TEdit* txtCerca = nullptr;
    vcl::TEdit* txtPageZoomHeight = nullptr;
    vcl::TEdit* txtPageZoomWidth = nullptr;
    vcl::TEdit* txtLarghezza = nullptr;
    vcl::TEdit* txtAltezza = nullptr;
    QProgressBar* barStato = nullptr;
    vcl::TActionList* actGrid = nullptr;
    vcl::TAction* actStampa = nullptr;
    vcl::TAction* actStampaPagina = nullptr;
    vcl::TAction* actPrinterSetup = nullptr;
    vcl::TAction* actInizio = nullptr;
    vcl::TAction* actIndietro = nullptr;
    vcl::TAction* actAvanti = nullptr;
    vcl::TAction* actFine = nullptr;
    vcl::TAction* actPDF = nullptr;
    vcl::TAction* actFascicola = nullptr;
    vcl::TAction* actPubblica = nullptr;
    vcl::TAction* actCopia = nullptr;
    vcl::TAction* actPersonalizza = nullptr;
    vcl::TAction* actRileggi = nullptr;
    vcl::TAction* actEsci = nullptr;
    vcl::TAction* actCerca = nullptr;
    vcl::TAction* actAnnullaCerca = nullptr;
    vcl::TAction* actCercaIndietro = nullptr;
    vcl::TAction* actCercaAvanti = nullptr;
    vcl::TAction* actCercaPrimo = nullptr;
    vcl::TAction* actCercaUltimo = nullptr;
    vcl::TAction* actExportImage = nullptr;
    vcl::TAction* actSetDefaults = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreaComandi();
    void CreaViste();
    void ImpostaDispositivo(condavero::TVornPrinter* dispositivo);
    void ApriTabelle();
};

// The quick dossier of the dossiers, installed at start: files the device's pages; true when they went into a
// dossier, false when the user went back to the print. Without it the preview's "fascicola" stays disabled.
using FascicolaDispositivo = std::function<bool(condavero::TVornPrinter* dispositivo)>;
void InstallaFascicolazione(FascicolaDispositivo fascicola);

using CreaReport = std::function<std::unique_ptr<clsStampaBaseCondavero>(TfrmAnteprima* anteprima, int id)>;
// A new preview holding the report the routine builds for the id, not yet shown; null when none could be made.
vcl::TForm* NuovaAnteprima(const CreaReport& crea, int id);
