#pragma once
// The preview: the one window through which every report reaches the user. It owns the report, drives it to
// build its pages on the grid or the page document, shows and searches the pages, and sends them to the printer,
// to a PDF file, to JPEG pictures or to the clipboard; at the end of every print it records the history.
#include "screen/common/forms/DefaultForm.h"

#include "engine/VornBase/clsString.h"

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QProgressBar;
class QScrollBar;
class QTableWidget;
class QToolBar;
class clsStampaBaseCondavero;

namespace db {
class TADOTable;
class TDataSet;
class TDataSource;
}

namespace vcl {
class TAction;
class TForm;
class TActionList;
class TCheckBox;
class TComboBox;
class TDBGrid;
class TDBMemo;
class TEdit;
class TFontDialog;
class TColorDialog;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TTabSheet;
}  // namespace vcl

namespace vornbase {
class clsStrings;
class clsXML;
}  // namespace vornbase

namespace condavero {
struct Elemento;
class TVornImage;
class GTableCell;
class clsCell;
class TVornGrid;
class TVornPrinter;
class TVornStyle;
class TVornWord;
}  // namespace condavero

// One line of a style's frame in the style editor: a small square whose brush tells whether the line is printed
// (solid), hidden (cross-hatched) or the row's default (forward diagonal); a click switches it.
class TFormaBordo;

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
    // Stores the configuration in the module's row (the current row when its name matches in any case, else the
    // row of that name, else a new one); false, without a message, when it could not be written.
    bool mySaveConfiguration(vornbase::clsXML* radice, const vornbase::clsString& nome);
    void VerificaVersione(int versione);
    bool ImpostaPredefiniti();
    void ImpostaVariabile(const vornbase::clsString& nome, const vornbase::clsString& valore);
    // The file name proposed for the module: its folder, the name with "\" as "-" and ":" as "_", ".mvq".
    static QString FileModulo(const QString& cartella, const vornbase::clsString& nome);
    void cmdEsportaClick();
    void cmdImportaClick();
    void cmdScaricaClick();
    void tbsModuloClick();

    // Page and styles designer. Apply: the tab shown goes to the device, then it is stored and reread ("applica",
    // "zoom") or shown without rebuilding ("bozza").
    void cmdApplicaClick(bool rileggi);
    void Applica(bool salva, bool rileggi);
    void cmdImpostaClick();
    void optCenterStyleClick();
    void optPageOrientationClick();
    void shpVerticaleMouseDown();
    void AggiornaStili();
    void lstStiliClick();
    void MostraStile(const vornbase::clsString& nome);
    void SalvaStile(const vornbase::clsString& nome);
    void MostraCarattere(condavero::TVornStyle* stile);
    void MostraBordi(int frame, int extraFrame, bool soloForme);
    void CambiaBordo(int tag);
    void ProponiRiquadro(int preset);
    // The brush of a frame shape in the class library's numbering (0 solid, 4 forward diagonal, 6 cross).
    int StileBordo(int tag) const;
    void cmdFontClick();
    void cmdColoreSfondoClick();
    void cmdAggiungiStileClick();
    void actCreaStileExecute();
    void actEliminaStileExecute();
    void cmdAssegnaTuttiClick();
    void cmdImpostaCarattereGlobaleClick();
    void SelezionaStile(const vornbase::clsString& nome);
    void grdClickCell(condavero::GTableCell* cella);

    // Parameters, module cells, notes and backgrounds.
    void MostraParametri();
    void SalvaParametri();
    void grdPersonalizzaSelectCell(int riga);
    void memValoreChange();
    void actEliminaParametroExecute();
    // "+testo" and, with a picture asked first, "+img".
    void cmdCreaTestoClick(bool immagine);
    void FiltraNote();
    void tblNoteNewRecord(db::TDataSet* note);
    void tblNoteCalcFields(db::TDataSet* note);
    void lstMacroDblClick();
    void ScorriSfondi(int passo);
    // A pixel of the device in tenths of a millimetre at its zoom; a position also loses the page margin.
    int PixelInDmm(int pixel, bool verticale, bool posizione) const;
    void wordClickCell(condavero::clsCell* cella);
    vornbase::clsString StileSelezionato() const;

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
    void actPubblicaExecute();
    void actEsciExecute();
    void barStatoEnter();

    condavero::TVornPrinter* Dispositivo = nullptr;
    vornbase::clsString Modulo;
    bool Trascina = false;
    int OffsetX = 0;
    int OffsetY = 0;
    std::unique_ptr<clsStampaBaseCondavero> StampaAttiva;
    std::unique_ptr<vornbase::clsStrings> Macro;
    std::array<TFormaBordo*, 12> FormaBordo{};
    std::array<int, 12> BitBordo{};
    int Riquadro = -1;
    int CellaX = 0;
    int CellaY = 0;
    int Allinea = 0;
    int RigaParametro = 0;
    int IndiceSfondo = 0;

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
    vcl::TEdit* txtPageLeftMargin = nullptr;
    vcl::TEdit* txtPageRightMargin = nullptr;
    vcl::TEdit* txtPageTopMargin = nullptr;
    vcl::TEdit* txtPageBottomMargin = nullptr;
    vcl::TEdit* txtPageFrame = nullptr;
    QButtonGroup* optPageOrientation = nullptr;
    QWidget* shpVerticale = nullptr;
    QWidget* shpOrizzontale = nullptr;
    QButtonGroup* optCenterStyle = nullptr;
    vcl::TPageControl* pagPersonalizza = nullptr;
    vcl::TTabSheet* tbsPagina = nullptr;
    vcl::TTabSheet* tbsStili = nullptr;
    vcl::TTabSheet* tbsParametri = nullptr;
    vcl::TTabSheet* tbsPiede = nullptr;
    vcl::TListBox* lstStili = nullptr;
    vcl::TLabel* lblTesto = nullptr;
    QButtonGroup* optAllineamento = nullptr;
    vcl::TEdit* txtDoubleBorderSize = nullptr;
    vcl::TEdit* txtPenWidth = nullptr;
    vcl::TEdit* txtFixedWidth = nullptr;
    vcl::TEdit* txtShadowWidth = nullptr;
    vcl::TEdit* txtShadowColor = nullptr;
    vcl::TEdit* txtRotate = nullptr;
    // The option boxes of a style, in the order of their bits (six of Frame, three of ExtraFrame).
    std::array<vcl::TCheckBox*, 9> ckOpzioni{};
    // The marks of the six size edits for "Assegna a tutti", in the edits' order.
    std::array<vcl::TCheckBox*, 6> ckMisure{};
    vcl::TCheckBox* ckFontDefault = nullptr;
    vcl::TCheckBox* ckFrameDefault = nullptr;
    vcl::TPageControl* pagParametri = nullptr;
    vcl::TTabSheet* tbsGenerali = nullptr;
    vcl::TTabSheet* tbsCelle = nullptr;
    QTableWidget* grdPersonalizza = nullptr;
    vcl::TMemo* memValore = nullptr;
    vcl::TMemo* memNote = nullptr;
    QTableWidget* grdMacros = nullptr;
    vcl::TDBGrid* gridCampi = nullptr;
    vcl::TPanel* panCoordinate = nullptr;
    vcl::TEdit* txtOldXdmm = nullptr;
    vcl::TEdit* txtOldYdmm = nullptr;
    vcl::TEdit* txtWdmm = nullptr;
    vcl::TEdit* txtHdmm = nullptr;
    vcl::TEdit* txtXdmm = nullptr;
    vcl::TEdit* txtYdmm = nullptr;
    vcl::TCheckBox* ckAlignLeft = nullptr;
    vcl::TCheckBox* ckAlignTop = nullptr;
    vcl::TComboBox* cmbTipo = nullptr;
    vcl::TListBox* lstMacro = nullptr;
    vcl::TDBMemo* memoNota = nullptr;
    condavero::TVornImage* imgSfondo = nullptr;
    std::unique_ptr<db::TDataSource> datModuli;
    std::unique_ptr<db::TDataSource> datCelleModulo;
    std::unique_ptr<db::TDataSource> datNote;
    std::unique_ptr<db::TDataSource> datDefaults;
    std::unique_ptr<vcl::TFontDialog> dlgFont;
    std::unique_ptr<vcl::TColorDialog> dlgColor;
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
    void CreaBarra(QToolBar& barra);
    condavero::Elemento SchedaScorrevole(void (TfrmAnteprima::*costruisci)(QWidget* scheda));
    void CreaSchedaPagina(QWidget* scheda);
    void CreaSchedaStili(QWidget* scheda);
    condavero::Elemento BordiAnteprima();
    void CreaSchedaParametri(QWidget* scheda);
    void CreaSchedaPiede(QWidget* scheda);
    void CreaSchedaImmagini(QWidget* scheda);
    bool MisuraConDestro(QWidget* dispositivo, QEvent* evento);
    bool scriveValore_ = false;
    void ImpostaDispositivo(condavero::TVornPrinter* dispositivo);
    void ApriTabelle();
};

// The quick dossier of the dossiers, installed at start: files the device's pages; true when they went into a
// dossier, false when the user went back to the print. Without it the preview's "fascicola" stays disabled.
using FascicolaDispositivo = std::function<bool(condavero::TVornPrinter* dispositivo)>;
void InstallaFascicolazione(FascicolaDispositivo fascicola);
// The web publishing of the dossiers, installed at start: stores the device's pages as a content of a portal
// section the user picks; true when stored. Without it the preview's "pubblica" stays disabled.
using PubblicaDispositivo = std::function<bool(condavero::TVornPrinter* dispositivo)>;
void InstallaPubblicazione(PubblicaDispositivo pubblica);

// The module row the module library shows first when it opens next (the preview's "modulo" sets it); 0 for none.
int& ModuloDaMostrare();

using CreaReport = std::function<std::unique_ptr<clsStampaBaseCondavero>(TfrmAnteprima* anteprima, int id)>;
// A new preview holding the report the routine builds for the id, not yet shown; null when none could be made.
vcl::TForm* NuovaAnteprima(const CreaReport& crea, int id);
