/*
 * Runs the print preview window, from choosing a print to paper, PDF or images. A print object
 * picks one of two devices, the grid or the page document, and the commands work through the
 * Dispositivo pointer, apart from searching, copying and the table view, which use the grid
 * directly. Setting a print loads its configuration into the device; showing the window copies the
 * page settings into the boxes and rebuilds the print. Rebuilding creates the rows, lets the
 * device lay them out and returns to the first page. Filing and publishing are done by handlers
 * installed from outside and shared by all preview windows.
 */
#include "screen/print/preview/Anteprima.h"

#include "screen/print/preview/OpzioniStampa.h"
#include "screen/print/preview/StampaBase.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Scheda.h"
#include "engine/routines/RegoleRegistri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/UtilText.h"
#include "screen/controls/Pictures.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/state/DataModuli.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/PrinterUtils.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornWord.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QAbstractButton>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>

#include <algorithm>
#include <utility>

using condavero::TVornPrinter;
using vornbase::clsString;

namespace {

// The handler lives inside the function so that it exists at the first call, whatever the start-up
// order of the program's other statics. It is empty until InstallaFascicolazione sets it.
FascicolaDispositivo& Fascicolazione()
{
    static FascicolaDispositivo fascicola;
    return fascicola;
}

// Kept in the same way as the filing handler, and set by InstallaPubblicazione.
PubblicaDispositivo& Pubblicazione()
{
    static PubblicaDispositivo pubblica;
    return pubblica;
}

// The scopes of the notes, in the order of the box.
constexpr const char* kAmbiti[] = {"Note per tutti i Condom\xC3\xACni", "Note per il Condominio corrente",
                                   "Note per l'Esercizio corrente", "Note per la Gestione corrente",
                                   "Tutte le Note"};

// Lengths are in tenths of a millimetre. The smallest page side accepted further down, 100, is
// therefore one centimetre.
constexpr int kPaginaLarghezza = 2100;
constexpr int kPaginaAltezza = 2970;
constexpr int kMargine = 50;

void Informa(const QString& testo)
{
    condavero::MostraMessaggio(condavero::FromQtString(testo), false, false);
}

void Errore(const QString& testo)
{
    condavero::MostraMessaggio(condavero::FromQtString(testo), true, false);
}

// A4 with margins of 5 mm, as a device is made.
void PaginaPredefinita(TVornPrinter* dispositivo)
{
    dispositivo->PageWidthDmm = kPaginaLarghezza;
    dispositivo->PageHeightDmm = kPaginaAltezza;
    dispositivo->PageLeftMargin = dispositivo->PageRightMargin = kMargine;
    dispositivo->PageTopMargin = dispositivo->PageBottomMargin = kMargine;
}

// The whole text must be a number that fits an int: " 12 " gives 12, while "12a", "1.5" and an
// empty box give the fallback.
int Intero(const QString& testo, int fallback)
{
    bool ok = false;
    const int valore = testo.trimmed().toInt(&ok);
    return ok ? valore : fallback;
}

}  // namespace

TfrmAnteprima::TfrmAnteprima(QWidget* owner) : TfrmDefaultForm(owner), Macro(std::make_unique<vornbase::clsStrings>())
{
    setObjectName(QStringLiteral("frmAnteprima"));
    HelpKeyword = "stampa";
    SetCaption(QStringLiteral("Anteprima di stampa"));
    // Opens maximised in the main window's workspace (on the screen when there is none).
    SetFormStyle(vcl::fsMDIChild);
    resize(1000, 760);
    // The commands come first because the toolbar and the search tab built by CreaViste add these
    // actions.
    CreaComandi();
    ApriTabelle();
    CreaViste();
    OnShow = [this](QObject*) { MostraImpostazioniPagina(); };
    // Closing only hides the window, so the print and its device survive. Showing it again runs
    // MostraImpostazioniPagina and with it a full rebuild.
    OnClose = [](QObject*, vcl::TCloseAction& action) { action = vcl::caHide; };
}

// QWidget deletes its children only after this class's members, the data sources among them, are
// gone. That is why the panel with the data-aware controls is deleted by hand, and why the print
// is released while the widgets still exist.
TfrmAnteprima::~TfrmAnteprima()
{
    BeforeDestruction();
    StampaAttiva.reset();
    // The data-aware controls go before the data sources they follow.
    delete pagPersonalizza;
}

void TfrmAnteprima::CreaComandi()
{
    actGrid = new vcl::TActionList(this);
    actGrid->setObjectName(QStringLiteral("actGrid"));
    // Makes an action whose method takes no arguments and runs it through the application's Guard.
    // The actions that need an argument or a few lines of their own are set up directly with
    // actGrid->Add.
    const auto azione = [this](const char* nome, const char* caption, const char* hint, auto esegui) {
        vcl::TAction* action = actGrid->Add(QString::fromLatin1(nome), QString::fromUtf8(caption));
        action->SetHint(QString::fromUtf8(hint));
        action->OnExecute = [this, esegui](QObject*) {
            vcl::Application()->Guard(this, [this, esegui] { (this->*esegui)(); });
        };
        return action;
    };
    actStampa = actGrid->Add(QStringLiteral("actStampa"), QStringLiteral("stampa"));
    actStampa->SetHint(QStringLiteral("Stampa tutto"));
    actStampa->OnExecute = [this](QObject*) { actStampaExecute(false); };
    actStampaPagina = actGrid->Add(QStringLiteral("actStampaPagina"), QStringLiteral("st.pag."));
    actStampaPagina->SetHint(QStringLiteral("Stampa la pagina corrente"));
    actStampaPagina->OnExecute = [this](QObject*) { actStampaExecute(true); };
    actPrinterSetup = actGrid->Add(QStringLiteral("actPrinterSetup"), QStringLiteral("stampante"));
    actPrinterSetup->SetHint(QStringLiteral("imposta la stampante"));
    actPrinterSetup->OnExecute = [this](QObject*) {
        QPageSetupDialog dialogo(this);
        condavero::ExecutePrinterSetup(&dialogo);
    };
    actInizio = azione("actInizio", "prima", "Pagina iniziale", &TfrmAnteprima::actInizioExecute);
    actIndietro = azione("actIndietro", "indietro", "Pagina precedente", &TfrmAnteprima::actIndietroExecute);
    actAvanti = azione("actAvanti", "avanti", "Pagina seguente", &TfrmAnteprima::actAvantiExecute);
    actFine = azione("actFine", "ultima", "Pagina finale", &TfrmAnteprima::actFineExecute);
    actPDF = azione("actPDF", "crea pdf", "Esporta la stampa su file PDF", &TfrmAnteprima::actPDFExecute);
    actFascicola = azione("actFascicola", "fascicola", "Allega la stampa ad un Fascicolo",
                          &TfrmAnteprima::actFascicolaExecute);
    // The state is taken once, while the window is being built. The handler must already be
    // installed by then for the command to be enabled; the same goes for publishing below.
    actFascicola->SetEnabled(static_cast<bool>(Fascicolazione()));
    actPubblica = azione("actPubblica", "pubblica", "pubblica la stampa sul sito del condominio",
                         &TfrmAnteprima::actPubblicaExecute);
    actPubblica->SetEnabled(static_cast<bool>(Pubblicazione()));
    actCopia =
        azione("actCopia", "copia", "Copia le righe della stampa negli appunti", &TfrmAnteprima::actCopiaExecute);
    actPersonalizza = actGrid->Add(QStringLiteral("actPersonalizza"), QStringLiteral("parametri"));
    actPersonalizza->SetHint(QStringLiteral("Personalizza la stampa"));
    actPersonalizza->OnExecute = [this](QObject*) {
        // The parameter rows are emptied before MostraParametri fills them, as Inizializza does
        // too. The refresh runs on hiding the panel as well as on showing it.
        grdPersonalizza->setRowCount(0);
        MostraParametri();
        AggiornaStili();
        pagPersonalizza->setVisible(!pagPersonalizza->isVisible());
        if (Dispositivo != nullptr)
            Dispositivo->update();
    };
    actRileggi = azione("actRileggi", "rileggi", "Ricrea la stampa", &TfrmAnteprima::actRileggiExecute);
    actEsci = azione("actEsci", "chiudi", "Chiude questa maschera", &TfrmAnteprima::actEsciExecute);
    actCerca = azione("actCerca", "&Cerca", "Cerca nella stampa", &TfrmAnteprima::actCercaExecute);
    actAnnullaCerca =
        azione("actAnnullaCerca", "Ann&ulla Ricerca", "Annulla ricerca", &TfrmAnteprima::actAnnullaCercaExecute);
    actCercaIndietro = azione("actCercaIndietro", "&Indietro", "Cerca prima", &TfrmAnteprima::actCercaIndietroExecute);
    actCercaAvanti = azione("actCercaAvanti", "&Avanti", "Cerca dopo", &TfrmAnteprima::actCercaAvantiExecute);
    actCercaPrimo = azione("actCercaPrimo", "&Primo", "Inizio ricerca", &TfrmAnteprima::actCercaPrimoExecute);
    actCercaUltimo = azione("actCercaUltimo", "&Ultimo", "Fine ricerca", &TfrmAnteprima::actCercaUltimoExecute);
    actExportImage = azione("actExportImage", "", "Esporta come immagine", &TfrmAnteprima::actExportImageExecute);
    actSetDefaults = actGrid->Add(QStringLiteral("actSetDefaults"),
                                  QStringLiteral("Imposta tutti gli Stili ai valori predefiniti"));
    actSetDefaults->OnExecute = [this](QObject*) { ImpostaPredefiniti(); };
}

// Builds the whole window as one nested description. ComponiForm stores the created controls
// through the addresses given in it, so the wiring after the call can use them and nothing before
// it may.
void TfrmAnteprima::CreaViste()
{
    using enum condavero::TipoRiga;
    using condavero::Colonna;
    using condavero::Pezzo;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TTabSheet* tbsImmagini = nullptr;
    // A design tab's content inside a scroll area: the panel may be shorter than its tabs.
    const auto scorrevole = [](condavero::Elemento contenuto) {
        return condavero::Scorrimento(nullptr, std::move(contenuto), [](QScrollArea& area) {
            area.setFrameShape(QFrame::NoFrame);
            area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        });
    };
    condavero::ComponiForm(this, nullptr, Colonna({
        condavero::Componente<QToolBar>("tlbPrint", &tlbPrint, [this](QToolBar& barra) { CreaBarra(barra); }),
        condavero::Linea({
            condavero::Pagine("pagViste", {
                {"tbsAnteprima", "&Anteprima", condavero::Reticolo({
                     {condavero::Contenitore<vcl::TPanel>("panGrid", &panGrid, [](vcl::TPanel& pannello) {
                          pannello.setAttribute(Qt::WA_OpaquePaintEvent, false);
                      }, condavero::Liberi({
                          condavero::Componente<condavero::TVornGrid>("grd", &grd,
                                                                      [this](condavero::TVornGrid& griglia) {
                              griglia.PrintTitle = clsString("Stampa di Condavero");
                              griglia.GridTopDmm = 10;
                              griglia.HideZeroFrom = -1;
                              griglia.HideZeroTo = -1;
                              // Both devices are prepared alike, here and for the page document
                              // below, so either can serve a print without more setup.
                              ImpostaDispositivo(&griglia);
                              griglia.OnClickCell = [this](condavero::TVornGrid*, condavero::GTableCell* cella) {
                                  grdClickCell(cella);
                              };
                          }),
                          condavero::Componente<condavero::TVornWord>("word", &word,
                                                                      [this](condavero::TVornWord& testo) {
                              // The page document starts hidden; MostraDispositivo later shows
                              // whichever device the print has chosen.
                              testo.setVisible(false);
                              ImpostaDispositivo(&testo);
                              testo.OnClickCell = [this](condavero::TVornWord*, condavero::clsCell* cella) {
                                  wordClickCell(cella);
                              };
                          }),
                      })),
                      condavero::Componente<QScrollBar>("vbar", &vbar, [this](QScrollBar& barra) {
                          barra.setOrientation(Qt::Vertical);
                          connect(&barra, &QScrollBar::valueChanged, this, [this] { vbarChange(); });
                      })},
                     {condavero::Componente<QScrollBar>("hbar", &hbar, [this](QScrollBar& barra) {
                         barra.setOrientation(Qt::Horizontal);
                         connect(&barra, &QScrollBar::valueChanged, this, [this] { hbarChange(); });
                     })},
                 }, {.margini = 0}), &tbsAnteprima},
                {"tbsGriglia", "&Griglia", Colonna({
                     condavero::Componente<QTableWidget>("grdGriglia", &grdGriglia, [](QTableWidget& griglia) {
                         griglia.setRowCount(1);
                         griglia.setColumnCount(1);
                     }),
                 }), &tbsGriglia},
            }, {.in = &pagViste, .allunga = 1, .schede = QTabWidget::South}),
            // The design panel: page, styles, parameters, search, notes and pictures.
            condavero::Pagine("pagPersonalizza", {
                {"tbsPagina", "&Pagina", scorrevole(CreaSchedaPagina()), &tbsPagina},
                {"tbsStili", "&Stili", scorrevole(CreaSchedaStili()), &tbsStili},
                {"tbsParametri", "Para&metri", scorrevole(CreaSchedaParametri()), &tbsParametri},
                {"tbsCerca", "Cerca", Colonna({
                     Pezzo({TestoFisso, nullptr, "Testo da cercare:"}),
                     Pezzo({Edit, "txtCerca", nullptr, {}, {.in = &txtCerca}}),
                     condavero::Componente<QToolBar>(nullptr, nullptr, [this](QToolBar& comandi) {
                         for (vcl::TAction* action : {actCerca, actCercaIndietro, actCercaAvanti, actCercaPrimo,
                                                      actCercaUltimo, actAnnullaCerca})
                             comandi.addAction(action);
                         comandi.setOrientation(Qt::Vertical);
                     }),
                     condavero::Spazio(0),
                 }), &tbsCerca},
                {"tbsPiede", "Piede", scorrevole(CreaSchedaPiede()), &tbsPiede},
                // The pictures tab is kept hidden: nothing shows it.
                {"tbsImmagini", "Immagini", scorrevole(CreaSchedaImmagini()), &tbsImmagini, false},
            }, {.in = &pagPersonalizza, .schede = QTabWidget::South}),
        }, {.allunga = 1}),
    }, {.margini = 0}));
    optPageOrientationClick();
    // The coordinates panel belongs to the cells tab alone and is hidden on the other parameter
    // tabs.
    pagParametri->OnChange = [this](QObject*) { panCoordinate->setVisible(pagParametri->ActivePage() == tbsCelle); };
    cmbTipo->SetStyle(vcl::csDropDownList);
    QStringList ambiti;
    for (const char* voce : kAmbiti)
        ambiti << QString::fromUtf8(voce);
    cmbTipo->SetItems(ambiti);
    cmbTipo->SetItemIndex(0);
    cmbTipo->OnChange = [this](QObject*) { FiltraNote(); };
    pagViste->OnChange = [this](QObject*) {
        // The table is filled only when its tab is opened, which spares the work while the user
        // stays on the preview.
        if (pagViste->ActivePage() == tbsGriglia)
            tbsGrigliaShow();
    };
    pagPersonalizza->setMaximumWidth(370);
    // tbsImmagini is a local variable, so the handler takes a copy of the pointer; by now
    // ComponiForm has set it.
    pagPersonalizza->OnChange = [this, tbsImmagini](QObject*) {
        if (pagPersonalizza->ActivePage() == tbsPiede)
            FiltraNote();
        else if (pagPersonalizza->ActivePage() == tbsImmagini)
            ScorriSfondi(0);
    };
    pagPersonalizza->SetActivePage(tbsCerca);
}

// The print commands, the page and its marks, and the design's apply and draft.
void TfrmAnteprima::CreaBarra(QToolBar& barra)
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    for (vcl::TAction* action : {actStampa, actStampaPagina, actPrinterSetup})
        barra.addAction(action);
    barra.addSeparator();
    for (vcl::TAction* action : {actInizio, actIndietro, actAvanti, actFine})
        barra.addAction(action);
    barra.addSeparator();
    for (vcl::TAction* action : {actPDF, actFascicola, actPubblica, actCopia})
        barra.addAction(action);
    barra.addSeparator();
    condavero::ComponiBarra(barra, nullptr, {
        condavero::Contenitore<QWidget>("panTitle", nullptr, {}, condavero::Linea({
            Pezzo({Etichetta, "lblPagina", "pagina...", {}, {.in = &lblPagina, .clic = [this] { lblPaginaClick(); }}}),
            Pezzo({Casella, "ckSpunta", "clicca e spunta", {},
                   {.in = &ckSpunta, .clic = [this] { ckSpuntaClick(); }}}),
            Pezzo({Casella, "ckRuler", "righello", {}, {.in = &ckRuler, .clic = [this] { ckRulerClick(); }}}),
            condavero::Componente<vcl::TEdit>("txtDallaPagina", &txtDallaPagina, [](vcl::TEdit& pagina) {
                // This box holds the number printed on the first page, not the page to show.
                // actRileggiExecute reads it on each rebuild.
                pagina.SetText(QStringLiteral("1"));
                pagina.setMaximumWidth(48);
            }),
            Pezzo({Comando, "cmdFoto", "foto", {}, {.clic = [this] { cmdFotoClick(); }}}),
        }, {.bordi = {4, 0, 4, 0}})),
    });
    barra.addAction(actPersonalizza);
    barra.addAction(actRileggi);
    condavero::ComponiBarra(barra, nullptr, {
        Pezzo({Comando, "cmdApplica", "applica", {},
               {.clic = [this] { cmdApplicaClick(true); },
                .suggerimento = "applica le modifiche e rilegge la stampa"}}),
        Pezzo({Comando, "cmdBozza", "bozza", {},
               {.clic = [this] { cmdApplicaClick(false); },
                .suggerimento = "applicale modifiche e mostra una bozza senza rileggere la stampa (potrebbe dare "
                                "risultati non coerenti con la stampa effettiva)"}}),
        condavero::Componente<QProgressBar>("barStato", &barStato,
                                            [](QProgressBar& stato) { stato.setMaximumWidth(120); }),
    });
    barra.addAction(actEsci);
}

// Runs once for each device while the window is built. The A4 page set here holds until
// Inizializza loads the configuration of a print.
void TfrmAnteprima::ImpostaDispositivo(TVornPrinter* dispositivo)
{
    dispositivo->move(0, 0);
    dispositivo->IniSectionDefault = clsString("DefaultStyles");
    dispositivo->InsideMarginLeft = dispositivo->InsideMarginTop = 4;
    dispositivo->InsideMarginRight = dispositivo->InsideMarginBottom = 4;
    dispositivo->CaptionLabel = lblPagina;
    dispositivo->SetBackImageShow(true);
    vcl::TFont remark;
    remark.SetName(QStringLiteral("Verdana"));
    remark.SetColor(vcl::clGray);
    remark.SetSize(7);
    dispositivo->SetRemarkFont(remark);
    PaginaPredefinita(dispositivo);
    // Either device reports the end of a print job to the same method, which tells the user and
    // has the print log it.
    dispositivo->OnAfterPrint = [this](TVornPrinter* sender, int prima, int ultima, bool interrotta) {
        grdAfterPrint(sender, prima, ultima, interrotta);
    };
    // The filter lets the window see the device's mouse events first, which is how eventFilter
    // drags the page.
    dispositivo->installEventFilter(this);
}

// Makes the tables and their data sources and ties them together before the controls that show
// them are built. Without an engine the connection is null, and ImpostaStampa later passes over
// tables that have none.
void TfrmAnteprima::ApriTabelle()
{
    tblModuli = std::make_unique<db::TADOTable>();
    tblCelleModulo = std::make_unique<db::TADOTable>();
    tblNote = std::make_unique<db::TADOTable>();
    datModuli = std::make_unique<db::TDataSource>();
    datCelleModulo = std::make_unique<db::TDataSource>();
    datNote = std::make_unique<db::TDataSource>();
    datDefaults = std::make_unique<db::TDataSource>(damCondavero != nullptr ? damCondavero->tblDefaults : nullptr);
    // CelleModulo follows the current record of Moduli through idModulo, which is also the first
    // field of its index, so it holds just the cells of the selected module.
    condavero::CollegaDati(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr, {
        {.dati = tblModuli.get(), .nome = "tblModuli", .tabella = "Moduli",
         .nuovo = [](db::TDataSet* ds) { InizializzaModulo(ds); }, .fonte = datModuli.get(),
         .primaElimina = [](db::TDataSet* ds) { CancellaCelleModulo(ds); },
         .dopoScorre = [this](db::TDataSet*) {
             // The module table may scroll while the notes are still closed, and there is nothing
             // to filter then.
             if (tblNote->Active())
                 FiltraNote();
         }},
        {.dati = tblCelleModulo.get(), .nome = "tblCelleModulo", .tabella = "CelleModulo",
         .indice = "idModulo;Pagina;Ordine;Y;X;Copia;idCellaModulo", .master = datModuli.get(),
         .campiMaster = "idModulo", .fonte = datCelleModulo.get(),
         .primaRegistra = [](db::TDataSet* ds) { ControllaCellaModulo(ds); }},
        {.dati = tblNote.get(), .nome = "tblNote", .tabella = "Note", .indice = "idModulo;Ordine;Livello;idNota",
         .calcola = [this](db::TDataSet* ds) { tblNoteCalcFields(ds); },
         .nuovo = [this](db::TDataSet* ds) { tblNoteNewRecord(ds); }, .fonte = datNote.get()},
    });
    // These fields are not stored in the table; tblNoteCalcFields supplies their text for each
    // note.
    for (const char* campo : {"calNote", "calCondominio", "calEsercizio", "calGestione"})
        tblNote->AddCalcField(campo, db::TFieldType::ftString);
}

// Takes over the print and brings the window in line with it: first the device, then the tables,
// then configuration and notes. Inizializza depends on Dispositivo and Modulo, so both are set
// before it runs.
void TfrmAnteprima::ImpostaStampa(std::unique_ptr<clsStampaBaseCondavero> stampa)
{
    // If the caller passes the print that is already active, two unique_ptr hold the same object.
    // Letting go of one avoids deleting it while the other still points to it.
    if (stampa.get() == StampaAttiva.get()) {
        static_cast<void>(stampa.release());
    } else {
        StampaAttiva = std::move(stampa);
    }
    Modulo = clsString();
    if (StampaAttiva != nullptr) {
        try {
            Dispositivo = StampaAttiva->ScegliDispositivo();
        } catch (const std::exception&) {
            // A print that fails to choose leaves the window without a device. The commands that
            // go through Dispositivo test for that and do nothing.
            Dispositivo = nullptr;
        }
        Modulo = StampaAttiva->Modulo;
    }
    for (db::TADOTable* tabella : {tblModuli.get(), tblCelleModulo.get(), tblNote.get()}) {
        // The try is inside the loop so that one unreadable table does not keep the others from
        // being refreshed.
        try {
            if (tabella->Connection() != nullptr)
                RefreshDataSet(tabella);
        } catch (const std::exception&) {
            // A table that cannot be read stays closed.
            vornbase::TracciaEccezione("TfrmAnteprima::ImpostaStampa");
        }
    }
    MostraDispositivo();
    Inizializza();
    FiltraNote();
}

// Comparing with both devices shows at most one of them, and hides both when there is no device.
void TfrmAnteprima::MostraDispositivo()
{
    grd->setVisible(Dispositivo == grd);
    word->setVisible(Dispositivo == word);
    if (Dispositivo != nullptr)
        Dispositivo->move(0, 0);
}

// Loads the module's configuration into a temporary tree and from there into the device. On an
// exception the remaining steps are skipped, a beep sounds, and what was already loaded stays.
void TfrmAnteprima::Inizializza()
{
    if (Dispositivo == nullptr)
        return;
    Riquadro = -1;
    try {
        vornbase::clsXML radice;
        myLoadConfiguration(&radice, Modulo);
        Dispositivo->LoadConfiguration(&radice, Modulo);
        // The check has to follow the loading, since a configuration can leave a page that is too
        // small to use. Either side below 100 brings back the whole A4 page, margins included.
        if (Dispositivo->PageWidthDmm < 100 || Dispositivo->PageHeightDmm < 100)
            PaginaPredefinita(Dispositivo);
        if (StampaAttiva != nullptr) {
            // The print sets its styles after the configuration has been read and before the lists
            // are filled, so the lists show the final values.
            StampaAttiva->ImpostaStili();
            grdPersonalizza->setRowCount(0);
            MostraParametri();
            AggiornaStili();
        }
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

// Resets page, zoom and styles in the device without laying the print out again. The result is
// true even when there is no device.
bool TfrmAnteprima::ImpostaPredefiniti()
{
    condavero::clsMouseWait attesa;
    if (Dispositivo != nullptr) {
        PaginaPredefinita(Dispositivo);
        Dispositivo->SetPageZoomHeight(1.0);
        Dispositivo->SetPageZoomWidth(1.0);
        Dispositivo->SetDefaultStyles();
    }
    return true;
}

// Without a device the value is dropped, so a print has to be set before its variables.
void TfrmAnteprima::ImpostaVariabile(const clsString& nome, const clsString& valore)
{
    if (Dispositivo != nullptr)
        Dispositivo->SetVarStr(nome, valore);
}

// Runs each time the window is shown. The boxes must be filled before actRileggiExecute, which
// takes the page size from them and not from the device.
void TfrmAnteprima::MostraImpostazioniPagina()
{
    if (Dispositivo == nullptr)
        return;
    // Any orientation other than 0 selects the second button. The test on the pointer covers an id
    // for which the group has no button.
    if (QAbstractButton* orientamento = optPageOrientation->button(Dispositivo->PageOrientation != 0 ? 1 : 0))
        orientamento->setChecked(true);
    optPageOrientationClick();
    if (QAbstractButton* centratura = optCenterStyle->button(Dispositivo->CenterStyle))
        centratura->setChecked(true);
    txtLarghezza->SetText(QString::number(Dispositivo->PageWidthDmm));
    txtAltezza->SetText(QString::number(Dispositivo->PageHeightDmm));
    txtPageLeftMargin->SetText(QString::number(Dispositivo->PageLeftMargin));
    txtPageRightMargin->SetText(QString::number(Dispositivo->PageRightMargin));
    txtPageTopMargin->SetText(QString::number(Dispositivo->PageTopMargin));
    txtPageBottomMargin->SetText(QString::number(Dispositivo->PageBottomMargin));
    txtPageFrame->SetText(QString::number(Dispositivo->PageFrame()));
    // The device keeps the zoom as a factor and the box shows a percentage, so 1.0 appears as 100.
    txtPageZoomHeight->SetText(QString::number(Dispositivo->PageZoomHeight() * 100));
    txtPageZoomWidth->SetText(QString::number(Dispositivo->PageZoomWidth() * 100));
    VerificaVersione(Dispositivo->GetVarInt(clsString("versione"), 0));
    actRileggiExecute();
    AggiornaPagina();
    // Resetting a scroll bar that is already at 0 emits no signal and moves nothing, so a page
    // dragged away by mouse is brought back here directly.
    grd->move(0, 0);
    word->move(0, 0);
}

// Rebuilds the print from its data, in this order: page size checked, rows created, device laid
// out, first page shown.
void TfrmAnteprima::actRileggiExecute()
{
    if (Dispositivo == nullptr)
        return;
    condavero::clsMouseWait attesa;
    const int larghezza = Intero(txtLarghezza->Text(), 0);
    // The height is read only when the width will do. A width of 50 leaves the height at 0, and
    // either value alone leads to the question about the format.
    const int altezza = larghezza >= 100 ? Intero(txtAltezza->Text(), 0) : 0;
    if (larghezza < 100 || altezza < 100) {
        // A page too small asks for a format; without a choice the boxes take A4.
        cmdImpostaClick();
        if (Intero(txtLarghezza->Text(), 0) < 100 || Intero(txtAltezza->Text(), 0) < 100) {
            txtLarghezza->SetText(QString::number(kPaginaLarghezza));
            txtAltezza->SetText(QString::number(kPaginaAltezza));
        }
        actInizioExecute();
    }
    vbar->setValue(0);
    hbar->setValue(0);
    vbar->setPageStep(Dispositivo->height() / 4);
    hbar->setPageStep(Dispositivo->width() / 4);
    // The full height as maximum lets the page be scrolled right out of view. AggiornaPagina sets
    // the limits again at the end, since the new layout can change the device's size.
    vbar->setMaximum(Dispositivo->height());
    hbar->setMaximum(Dispositivo->width());
    lblCodiceModulo->SetCaption(condavero::ToQt(Modulo));
    if (StampaAttiva != nullptr) {
        // Notes, memo and rows have to be in the device before Preview, which lays out what it
        // finds there.
        StampaAttiva->StampaNote();
        StampaAttiva->StampaMemo();
        StampaAttiva->CreaRighe();
    }
    Dispositivo->Preview();
    // Numbering starts at 1 at the least: "0", "-3" and a text that is no number all give 1.
    Dispositivo->SetFirstPageNumber(std::max(1, Intero(txtDallaPagina->Text(), 1)));
    Dispositivo->SetPage(0);
    AggiornaPagina();
}

// Brings the labels and scroll bars in line with the device after each change of page or layout.
// The device counts pages from 0 and the label from 1, so page 0 of 5 reads "Pagina 1 di 5".
void TfrmAnteprima::AggiornaPagina()
{
    if (Dispositivo == nullptr)
        return;
    const int totale = Dispositivo->TotalPages();
    lblPagina->SetCaption(totale < 1 ? QStringLiteral("nessuna pagina")
                                     : QStringLiteral("Pagina %1 di %2").arg(Dispositivo->Page() + 1).arg(totale));
    const std::size_t pagina = static_cast<std::size_t>(std::max(0, Dispositivo->Page()));
    // PageRecords can be shorter than the number of pages, because TVornWord::Compute extends it
    // only as far as the last page with a record. Pages beyond its end count as having none, and
    // the label is then empty.
    const int record = pagina < Dispositivo->PageRecords.size() ? Dispositivo->PageRecords[pagina] : 0;
    lblRecord->SetCaption(record != 0 ? QStringLiteral("record #%1").arg(record) : QString());
    vbar->setValue(0);
    hbar->setValue(0);
    vbar->setMaximum(std::max(100, Dispositivo->height()));
    hbar->setMaximum(std::max(100, Dispositivo->width()));
}

// The page commands leave it to the device to find the page and only refresh the labels
// afterwards. AggiornaPagina makes its own test for a missing device.
void TfrmAnteprima::actInizioExecute()
{
    if (Dispositivo != nullptr)
        Dispositivo->ShowFirstPage();
    AggiornaPagina();
}

void TfrmAnteprima::actIndietroExecute()
{
    if (Dispositivo != nullptr)
        Dispositivo->ShowPreviousPage();
    AggiornaPagina();
}

void TfrmAnteprima::actAvantiExecute()
{
    if (Dispositivo != nullptr)
        Dispositivo->ShowNextPage();
    AggiornaPagina();
}

void TfrmAnteprima::actFineExecute()
{
    if (Dispositivo != nullptr)
        Dispositivo->ShowLastPage();
    AggiornaPagina();
}

void TfrmAnteprima::lblPaginaClick()
{
    if (Dispositivo == nullptr)
        return;
    const int totale = Dispositivo->TotalPages();
    const QString risposta = vcl::InputBox(QStringLiteral("Condavero"),
                                           QStringLiteral("Scegli la pagina (1-%1)").arg(totale),
                                           QString::number(Dispositivo->Page() + 1));
    // The limits keep the answer on an existing page: of 5 pages, "9" gives page 5 and "abc" gives
    // page 1. With no pages the upper limit is still 1, because std::clamp needs a low bound that
    // does not exceed the high one.
    const int pagina = std::clamp(Intero(risposta, 1), 1, std::max(1, totale));
    Dispositivo->ShowPage(pagina - 1);
    AggiornaPagina();
}

// The page moves against the bar: a value of 300 puts its top at -300. The other coordinate is
// kept, so the two bars work independently.
void TfrmAnteprima::vbarChange()
{
    if (Dispositivo != nullptr)
        Dispositivo->move(Dispositivo->x(), -vbar->value());
}

void TfrmAnteprima::hbarChange()
{
    if (Dispositivo != nullptr)
        Dispositivo->move(-hbar->value(), Dispositivo->y());
}

// Lets the user drag the page with the left button. MisuraConDestro has the first say, and an
// event it takes does not start or continue a drag.
bool TfrmAnteprima::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    const bool mouse = tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove ||
                       tipo == QEvent::MouseButtonRelease;
    auto* dispositivo = qobject_cast<QWidget*>(watched);
    if (mouse && dispositivo != nullptr && (watched == grd || watched == word)) {
        if (MisuraConDestro(dispositivo, event))
            return TfrmDefaultForm::eventFilter(watched, event);
        const auto* evento = static_cast<QMouseEvent*>(event);
        // The position is taken relative to the panel, which stands still. Measured in the
        // device's own coordinates it would shift with each move of the page.
        const QPoint punto = dispositivo->mapTo(panGrid, evento->position().toPoint());
        if (tipo == QEvent::MouseButtonPress && evento->button() == Qt::LeftButton) {
            // The distance between page and mouse is stored at the press: page at 0 and mouse at
            // 120 give -120. When the mouse reaches 150 the page goes to 30, so the point under
            // the mouse stays under it.
            OffsetX = dispositivo->x() - punto.x();
            OffsetY = dispositivo->y() - punto.y();
            Trascina = true;
        } else if (tipo == QEvent::MouseMove && Trascina && (evento->buttons() & Qt::LeftButton) != 0) {
            dispositivo->move(punto.x() + OffsetX, punto.y() + OffsetY);
        } else if (tipo == QEvent::MouseButtonRelease) {
            Trascina = false;
        }
    }
    // The event is passed on and not consumed here, so a press can still reach the device and its
    // clickable cells.
    return TfrmDefaultForm::eventFilter(watched, event);
}

// The title serves as the name of the print job and as the proposed name of the PDF, so an empty
// one is replaced by a general text.
QString TfrmAnteprima::TitoloStampa() const
{
    clsString titolo = StampaAttiva != nullptr ? StampaAttiva->Titolo : clsString();
    if (titolo.IsEmpty())
        return QStringLiteral("Stampa di Condavero");
    return condavero::ToQt(titolo);
}

// Prints either the current page at once or what the options window asks for, and in both cases
// through the print dialog. Page numbers count from 1 here, unlike Page().
void TfrmAnteprima::actStampaExecute(bool soloPagina)
{
    if (Dispositivo == nullptr)
        return;
    try {
        const int corrente = Dispositivo->Page() + 1;
        const int totale = Dispositivo->TotalPages();
        int prima = 1;
        int ultima = -1;
        bool intervallo = soloPagina;
        int copie = 1;
        if (soloPagina) {
            prima = ultima = corrente;
        } else {
            // The options window is created at the first use and kept as a child of this one, so
            // later prints reuse it.
            if (frmStampa == nullptr) {
                frmStampa = new TfrmStampa(this);
                frmStampa->AfterConstruction();
            }
            frmStampa->ImpostaPagine(1, totale);
            // The window is reused, so a confirmation from an earlier print must be cleared, or
            // closing it without confirming would print.
            frmStampa->Confermato = false;
            frmStampa->ShowModal();
            if (!frmStampa->Confermato)
                return;
            copie = frmStampa->Copie;
            if (frmStampa->SoloSelezione) {
                intervallo = true;
                prima = frmStampa->DallaPagina;
                ultima = frmStampa->UltimaPagina(totale);
            }
        }
        vcl::TPrintDialog prnt;
        prnt.Copies = copie;
        // The range asked in the options is proposed; the one confirmed in the print dialog is printed.
        if (!soloPagina) {
            prnt.MinPage = 1;
            prnt.MaxPage = std::max(1, totale);
            prnt.FromPage = intervallo ? prima : 0;
            prnt.ToPage = intervallo ? ultima : 0;
        }
        if (!prnt.Execute(this))
            return;
        // With neither an output file nor an installed printer there is nowhere to print, and the
        // command ends.
        if (prnt.OutputFileName.isEmpty() && QPrinterInfo::availablePrinters().isEmpty())
            return;
        if (!soloPagina) {
            // 0 as first page stands for the whole print, both when proposed and when read back.
            // If the user enters a first page and no last one, printing runs to the end: from 3 of
            // 8 pages means 3 to 8.
            intervallo = prnt.FromPage > 0;
            if (intervallo) {
                prima = prnt.FromPage;
                ultima = prnt.ToPage > 0 ? prnt.ToPage : totale;
            }
        }
        QPrinter stampante;
        if (!prnt.PrinterName.isEmpty())
            stampante.setPrinterName(prnt.PrinterName);
        if (!prnt.OutputFileName.isEmpty())
            stampante.setOutputFileName(prnt.OutputFileName);
        const clsString titolo = condavero::FromQtString(TitoloStampa());
        if (intervallo)
            Dispositivo->PrintPages(titolo, &stampante, nullptr, nullptr, prima, ultima, prnt.Copies, 0, false, false,
                                    {}, nullptr);
        else
            Dispositivo->PrintAll(titolo, &stampante, prnt.Copies, false, 1, -1, {}, nullptr);
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

// Counts the printed pages from the first and last number: 3 to 5 gives three, 1 to 0 gives none,
// and a last page still lower gives the message about the printer being off. The print is logged
// even when it was interrupted.
void TfrmAnteprima::grdAfterPrint(TVornPrinter*, int prima, int ultima, bool interrotta)
{
    const int n = ultima - prima + 1;
    QString pagine;
    if (n < 0)
        pagine = QStringLiteral("... nessuna pagina. La stampante è accesa?");
    else if (n == 0)
        pagine = QStringLiteral("nessuna pagina");
    else if (n == 1)
        pagine = QStringLiteral("una pagina");
    else
        pagine = QStringLiteral("%1 pagine").arg(n);
    if (StampaAttiva != nullptr)
        StampaAttiva->RegistraStorico();
    const QString testo = QStringLiteral("Stampa %1\nHo stampato %2")
                              .arg(interrotta ? QStringLiteral("Interrotta") : QStringLiteral("Completata"), pagine);
    if (interrotta)
        Errore(testo);
    else
        Informa(testo);
}

// The search commands work on the grid, whichever device is in use. Checking the cells marks all
// matches, and the commands for first, last, next and previous then move between them.
void TfrmAnteprima::actCercaExecute()
{
    grd->CheckCells(condavero::FromQtString(txtCerca->Text()));
    AggiornaPagina();
}

void TfrmAnteprima::actAnnullaCercaExecute()
{
    grd->UnCheckCells();
    // The marks are gone from the cells by now, and a new preview takes them off the page.
    grd->Preview();
    AggiornaPagina();
}

void TfrmAnteprima::actCercaIndietroExecute()
{
    grd->SelectCheckedPrevious();
    AggiornaPagina();
}

void TfrmAnteprima::actCercaAvantiExecute()
{
    grd->SelectCheckedNext();
    AggiornaPagina();
}

void TfrmAnteprima::actCercaPrimoExecute()
{
    grd->SelectCheckedFirst();
    AggiornaPagina();
}

void TfrmAnteprima::actCercaUltimoExecute()
{
    grd->SelectCheckedLast();
    AggiornaPagina();
}

void TfrmAnteprima::tbsGrigliaShow()
{
    grd->ShowGrid(grdGriglia);
}

void TfrmAnteprima::ckSpuntaClick()
{
    // Both devices get the mode, so it still holds when another print switches device. In this
    // mode a click on a cell of the page document turns its grey mark on or off.
    grd->GrayMode = ckSpunta->Checked();
    word->GrayMode = ckSpunta->Checked();
}

void TfrmAnteprima::ckRulerClick()
{
    if (Dispositivo == nullptr)
        return;
    Dispositivo->SetDrawRuler(ckRuler->Checked());
    Dispositivo->Preview();
}

void TfrmAnteprima::cmdFotoClick()
{
    condavero::SnapShot(this);
}

void TfrmAnteprima::actCopiaExecute()
{
    grd->CopyToClipBoard();
    Informa(QStringLiteral("Ho copiato la stampa negli appunti di Windows.\n\nPuoi incollarli nel foglio di calcolo "
                           "con la funzione 'Incolla' di quest'ultimo."));
}

// Asks for a file, prints the whole document into it and opens it with the program the system
// assigns to PDF.
void TfrmAnteprima::actPDFExecute()
{
    if (Dispositivo == nullptr)
        return;
    try {
        vcl::TSaveDialog dlgSavePDF;
        dlgSavePDF.Filter = QStringLiteral("File PDF (*.pdf)|*.pdf|Tutti i file (*.*)|*.*");
        dlgSavePDF.DefaultExt = QStringLiteral("pdf");
        // The archive's prints folder, made when missing, and the print's title as the proposed name.
        if (sqlEngine != nullptr && !sqlEngine->ArchiveFolder().IsEmpty()) {
            const QString cartella = condavero::ToQt(sqlEngine->ArchiveFolder()) + QStringLiteral("/Stampe");
            if (QDir().mkpath(cartella)) {
                QString nome = TitoloStampa();
                // A title may contain characters that Windows does not allow in file names, so
                // "Entrate/Uscite" becomes "Entrate-Uscite".
                nome.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
                dlgSavePDF.InitialDir = cartella;
                dlgSavePDF.FileName = cartella + QLatin1Char('/') + nome.trimmed() + QStringLiteral(".pdf");
            }
        }
        if (!dlgSavePDF.Execute(this))
            return;
        QFileInfo scelto(dlgSavePDF.FileName);
        // The file ends in .pdf whatever the user typed: "conto.txt" and "conto" both become
        // "conto.pdf".
        const QString file = scelto.path() + QLatin1Char('/') + scelto.completeBaseName() + QStringLiteral(".pdf");
        condavero::TVornPdfOutput pdf;
        pdf.FileName = file;
        Dispositivo->PrintAll(&pdf, 0, false, false, {}, nullptr);
        // Waits until the file exists and is not empty, checking up to 20 times at half-second
        // intervals, about ten seconds in all. The sleep blocks the window meanwhile. If the file
        // does not appear, the command ends without opening anything.
        for (int prova = 0; prova < 20; ++prova) {
            const QFileInfo scritto(file);
            if (scritto.exists() && scritto.size() > 0) {
                condavero::ApriConShellStr(condavero::FromQtString(file), clsString());
                return;
            }
            QThread::msleep(500);
        }
    } catch (const std::exception&) {
        // The command ends silently.
        vornbase::TracciaEccezione("TfrmAnteprima::actPDFExecute");
    }
}

void TfrmAnteprima::actExportImageExecute()
{
    if (Dispositivo == nullptr)
        return;
    vcl::TSaveDialog dlgSave;
    dlgSave.Title = QStringLiteral("Esporta come immagine...");
    dlgSave.Filter = QStringLiteral("Metafile avanzato (*.emf)|*.emf");
    dlgSave.DefaultExt = QStringLiteral("emf");
    dlgSave.OverwritePrompt = true;
    dlgSave.FileName = condavero::ToQt(Modulo);
    if (!dlgSave.Execute(this))
        return;
    QString base = dlgSave.FileName;
    const int punto = base.lastIndexOf(QLatin1Char('.'));
    // The extension is cut only when the last dot comes after the last slash. "out/rate.emf"
    // becomes "out/rate", while "v1.2/rate" stays whole because its dot belongs to the folder.
    if (punto >= 0 && base.indexOf(QLatin1Char('/'), punto) < 0)
        base.truncate(punto);
    try {
        const int totale = Dispositivo->TotalPages();
        Dispositivo->ShowFirstPage();
        int salvate = 0;
        for (int i = 1; i <= totale; ++i) {
            // Each page gets a file of its own, numbered from 1: the base "out/rate" gives
            // "out/rate1.jpg", "out/rate2.jpg" and so on.
            QImageWriter scrittore(base + QString::number(i) + QStringLiteral(".jpg"), "jpg");
            // PagePicture gives the page now shown, so the loop relies on the device moving on one
            // page after each save. JPEG has no transparency, hence the conversion to plain RGB. A
            // failed write stops the export, and the files already saved remain.
            if (!scrittore.write(Dispositivo->PagePicture().convertToFormat(QImage::Format_RGB32)))
                throw std::runtime_error("jpg");
            ++salvate;
            Dispositivo->ShowNextPage();
        }
        Informa(QStringLiteral("Esportazione di %1 pagine completata!").arg(salvate));
        Dispositivo->ShowFirstPage();
        AggiornaPagina();
    } catch (const std::exception&) {
        Errore(QStringLiteral("Esportazione non riuscita correttamente!"));
    }
}

void TfrmAnteprima::actEsciExecute()
{
    Close();
}

void TfrmAnteprima::actFascicolaExecute()
{
    const FascicolaDispositivo& fascicola = Fascicolazione();
    // The handler is called last, only when there is one and a device to give it. If it reports
    // false, nothing is opened and the preview stays.
    if (!fascicola || Dispositivo == nullptr || !fascicola(Dispositivo))
        return;
    ApriForm(clsString("frmFascicoli"));
    Informa(QStringLiteral("Ora devi completare le schede: Dati, Dettagli, Destinatari Comuni e verificare i "
                           "Contenuti.\n\nQuando hai finito, nella scheda \"Dati\" trovi il pulsante per inviare il "
                           "Fascicolo."));
    Close();
}

// One number shared by the whole program, 0 until somebody sets it. It is returned by reference,
// so the caller can both read and change it.
int& ModuloDaMostrare()
{
    static int id = 0;
    return id;
}

// Replaces any earlier handler for all windows. Windows already built keep the enabled state of
// their command, but actFascicolaExecute looks at the current handler again when it runs.
void InstallaFascicolazione(FascicolaDispositivo fascicola)
{
    Fascicolazione() = std::move(fascicola);
}

// Unlike filing, publishing ignores what the handler returns and leaves the preview open.
void TfrmAnteprima::actPubblicaExecute()
{
    const PubblicaDispositivo& pubblica = Pubblicazione();
    if (pubblica && Dispositivo != nullptr)
        pubblica(Dispositivo);
}

void InstallaPubblicazione(PubblicaDispositivo pubblica)
{
    Pubblicazione() = std::move(pubblica);
}

// Moves the bar on by one step and stops at its maximum, so extra calls do no harm: with a maximum
// of 100, 99 goes to 100 and stays there.
void TfrmAnteprima::barStatoEnter()
{
    barStato->setValue(std::min(barStato->maximum(), barStato->value() + 1));
}

void TfrmAnteprima::MostraAvviso(bool visibile, const clsString& testo)
{
    lblFiltri->setVisible(visibile);
    // An empty text keeps the previous caption, so a caller can hide or show the notice without
    // repeating it.
    if (!testo.IsEmpty())
        lblFiltri->SetCaption(condavero::ToQt(testo));
}


// Creates a preview and, when a factory is given, the print it shows; without one the window has
// no print. The unique_ptr destroys the window if creating or setting the print throws. After
// release the caller is responsible for the returned form.
vcl::TForm* NuovaAnteprima(const CreaReport& crea, int id)
{
    auto anteprima = std::make_unique<TfrmAnteprima>();
    anteprima->AfterConstruction();
    if (crea)
        anteprima->ImpostaStampa(crea(anteprima.get(), id));
    return anteprima.release();
}
