/*
 * Lets the user choose accounts of the current year, recalculates them and shows the resulting
 * log. The choice is held in GestioniScelte, and both the Sì/No column and the grey background are
 * derived from it, so the table is read again after a change. The run takes place inside
 * cmdRicalcolaClick, and meanwhile the progress methods repaint the window directly. A run adds
 * its log and its year to two parallel lists that outlive the form, and indiceLog selects the log
 * on view. Closing hides the form and clears the choice.
 */
#include "screen/forms/accounting/Ricalcolo.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/state/Scelte.h"
#include "engine/state/Condominio.h"
#include "engine/routines/Manutenzione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/ports/TempoModale.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using vornbase::clsString;

// Stays set after the window is closed, because closing only hides it; the destructor clears it.
TfrmRicalcolo* frmRicalcolo = nullptr;

namespace {

// The cells of a list drawn between the thin lines of a grid, in the grids' colour.
class CelleInGriglia : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base draws the cell first, so the lines end up on top of its background and selection.
    // Only the right and bottom edges are drawn: the left and top ones belong to the neighbouring
    // cells and would come out double.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QWidget* lista = option.widget;
        const QStyle* stile = lista != nullptr ? lista->style() : QApplication::style();
        // The style returns the colour as a plain integer, which is read here as a QRgb value.
        const auto colore = static_cast<QRgb>(stile->styleHint(QStyle::SH_Table_GridLineColor, &option, lista));
        // The painter is shared with the cells drawn next, so the changed pen must not remain on
        // it.
        painter->save();
        painter->setPen(QColor::fromRgba(colore));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// The engine answers for the year alone; an account whose run did not complete, or a step that failed, leaves an
// error line in the log.
bool LogSenzaErrori(const vornbase::clsCStrings& righe)
{
    for (int i = 0; i < righe.Count(); ++i) {
        // Takes the text before the first tab, without surrounding spaces or line breaks.
        // "errore\tsaldo" gives "errore" and fails the run, whereas "avviso\terrore" gives
        // "avviso" and does not.
        const QString livello = condavero::ToQt(righe.GetValue(i)).section(QLatin1Char('\t'), 0, 0).trimmed();
        if (livello.compare(QStringLiteral("errore"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// The logs of the runs of this process, one list of lines per run.
std::vector<vornbase::clsCStrings>& StoricoLog()
{
    // A static inside the function is built at first use and lasts until the process ends, so the
    // logs survive the form.
    static std::vector<vornbase::clsCStrings> storico;
    return storico;
}

// The year each of those runs was for.
std::vector<int>& EserciziLog()
{
    // Parallel to StoricoLog: position n in both belongs to the same run. They must grow and be
    // emptied together.
    static std::vector<int> esercizi;
    return esercizi;
}

// Position in StoricoLog of the log on view. It may equal the size of the list, or be -1 when the
// list is empty; both mean that no log is shown.
int indiceLog = 0;
// Needed because a QElapsedTimer gives no meaningful time until it has been started.
bool animazioneAvviata = false;
QElapsedTimer animazione;
// Pixels moved at each step; a negative value moves the sign to the left.
int passoAnimazione = 40;

constexpr vcl::TColor kGrigioNonScelta = vcl::RGB(208, 208, 208);
constexpr vcl::TColor kColoreAttesa = vcl::RGB(255, 255, 225);

// The level word of a log line and its message.
std::pair<QString, QString> DividiRigaLog(const QString& riga)
{
    // Only the first tab separates: "errore\tconto\t12" gives "errore" and "conto\t12". A line
    // without tabs goes whole into the first column, with an empty message.
    const int tab = riga.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {riga, QString()};
    return {riga.left(tab), riga.mid(tab + 1)};
}

}  // namespace

// Counts the runs of the whole process, for any year.
int NumeroLogRicalcolo()
{
    return static_cast<int>(StoricoLog().size());
}

// Returns a reference, so a caller can also move the index. MostraLog checks the range before
// using it.
int& IndiceLogRicalcolo()
{
    return indiceLog;
}

// Empties both lists and the index together. Clearing just one would pair later logs with the
// wrong years.
void AzzeraStoricoRicalcolo()
{
    StoricoLog().clear();
    EserciziLog().clear();
    indiceLog = 0;
}

// Sets up the table without connection or master; FormShow supplies them. The last lines start the
// timers that the progress methods read and then register the form as listener.
TfrmRicalcolo::TfrmRicalcolo(QWidget* owner)
    : TfrmDefaultForm(owner), tblGestioniView(std::make_unique<db::TADOTable>()),
      datGestioniView(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmRicalcolo"));
    SetCaption(QStringLiteral("Ricalcola le Gestioni selezionate"));
    HelpKeyword = QStringLiteral("Ricalcolo");
    if (txtInvio != nullptr)
        txtInvio->SetText(QStringLiteral("ricalcolo"));
    resize(760, 560);

    // calCheck is filled below from GestioniScelte; it is not a column of Gestioni.
    for (const char* campo : {"calToGes", "calTipoPreventivo", "calTipoConsuntivo", "calStato", "calRicalcolo", "calCheck"})
        tblGestioniView->AddCalcField(campo, db::TFieldType::ftString);
    condavero::CollegaDati(nullptr, {
        {.dati = tblGestioniView.get(), .nome = "tblGestioniView", .tabella = "Gestioni",
         .indice = "idCondominio;idEsercizio;Ordine;idGestione", .campiMaster = "IdCondominio;IdEsercizio",
         .calcola = [this](db::TDataSet* ds) {
             // Runs again for the rows each time they are computed, which is why a change in
             // GestioniScelte has to be followed by RileggiGestioni to become visible.
             CalcolaCampiGestione(ds);
             const int id = GetFieldAsInt(ds, "idGestione");
             if (db::TField* scelta = ds->FindField("calCheck"))
                 scelta->SetAsString(GestioniScelte.IndexOf(id) >= 0 ? "Sì" : "No");
         },
         .fonte = datGestioniView.get(),
         .primaElimina = [](db::TDataSet*) { throw db::EDatabaseError("Non puoi cancellare una Gestione da qui!"); }},
    });

    using enum condavero::TipoRiga;
    using condavero::Componente;
    using condavero::Pezzo;
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        Componente<vcl::TPanel>("lbDati", &lbDati, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("ricalcolo Gestioni"));
            titolo.setMinimumHeight(26);
        }),
        Pezzo({Titolo, "panAiuto", "clicca su Sì/No per scegliere le Gestioni da ricalcolare - con doppio-click "
                                   "puoi cambiare lo stato di una Gestione"}),
        condavero::Griglia("dbgGestioni", datGestioniView.get(),
                           {{"calCheck", "Ricalcola?", 70}, {"Descrizione", "Gestione", 230, true},
                            {"calStato", "Stato attuale", 230}, {"calRicalcolo", "Cosa ricalcola", 200}},
                           {.in = &dbgGestioni, .allunga = 2, .solaLettura = true,
                            .doppioClic = [this] { dbgGestioniDblClick(); }, .doppioClicScrive = true}),
        Pezzo({Titolo, "panAvvisi", "elenco degli eventuali avvisi ed errori "}),
        // The turning sign and the waiting line sit at fixed places on the panel.
        condavero::Contenitore<vcl::TPanel>("panHidden", &panHidden, [](vcl::TPanel& attesa) {
            attesa.SetColor(vcl::clWhite);
            attesa.setMinimumHeight(70);
            attesa.SetVisible(false);
        }, condavero::Liberi({
            Componente<vcl::TPanel>("bmpFloating", &bmpFloating, [](vcl::TPanel& segno) {
                segno.SetCaption(QStringLiteral("\u21bb"));
                segno.SetBounds(0, 4, 32, 32);
            }),
            Componente<vcl::TLabel>("lblAttendi", &lblAttendi, [](vcl::TLabel& attendi) {
                attendi.SetCaption(QStringLiteral(" attendi... sto ricalcolando la gestione... "));
                attendi.SetColor(kColoreAttesa);
                attendi.setAutoFillBackground(true);
                attendi.setAlignment(Qt::AlignCenter);
                attendi.SetBounds(0, 40, 700, 24);
            }),
        })),
        Componente<QTreeWidget>("lst", &lst, [](QTreeWidget& lista) {
            lista.setColumnCount(2);
            lista.setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Messaggio")});
            lista.setRootIsDecorated(false);
            lista.setAllColumnsShowFocus(true);
            lista.setSelectionBehavior(QAbstractItemView::SelectRows);
            // The delegate has the list as its parent and is deleted with it.
            lista.setItemDelegate(new CelleInGriglia(&lista));
            lista.header()->resizeSection(0, 110);
            lista.header()->setStretchLastSection(true);
        }, 3),
        condavero::Linea({
            Pezzo({Comando, "cmdTuttiS", "tutti Sì", {},
                   {.in = &cmdTuttiS, .clic = [this] { cmdTuttiSClick(); },
                    .suggerimento = "imposta Sì su tutte le Gestioni"}}),
            Pezzo({Comando, "cmdTuttiNo", "tutti No", {},
                   {.in = &cmdTuttiNo, .clic = [this] { cmdTuttiNoClick(); }, .suggerimento = "disattiva tutti"}}),
            Pezzo({Comando, "cmdStampa", "salva errori", {},
                   {.in = &cmdStampa, .clic = [this] { cmdStampaClick(); },
                    .suggerimento = "salva gli errori in un file di testo"}}),
            Pezzo({Comando, "cmdInviaArchivi", "invia archivi", {},
                   {.in = &cmdInviaArchivi, .clic = [] { InviaArchivi(); },
                    .suggerimento = "invia gli archivi all'assistenza,"}}),
            Pezzo({Comando, "cmdEsci", "esci", {},
                   {.in = &cmdEsci, .clic = [this] { cmdEsciClick(); }, .suggerimento = "chiude questa finestra"}}),
            Pezzo({Comando, "cmdRicalcola", "ricalcola", {},
                   {.in = &cmdRicalcola, .clic = [this] { cmdRicalcolaClick(); },
                    .suggerimento = "ricalcola le Gestioni selezionate"}}),
        }),
        condavero::Linea({
            Componente<vcl::TProgressBar>("bar", &bar, [](vcl::TProgressBar& barra) {
                barra.SetMin(0);
                barra.SetMax(100);
            }, 2),
            Pezzo({Casella, "ckSoloSaldiPersonali", "solo saldi personali", {},
                   {.in = &ckSoloSaldiPersonali,
                    .suggerimento = "ricalcola soltanto i saldi personali delle Gestioni scelte"}}),
            Pezzo({Etichetta, "lblStato", "...", {}, {.in = &lblStato}}, 1),
            Pezzo({Comando, "cmdToolsPrevForm", "◀", {},
                   {.in = &cmdToolsPrevForm, .clic = [this] { cmdToolsPrevFormClick(-1); },
                    .suggerimento = "maschera precedente"}}),
            Pezzo({Comando, "cmdToolsNextForm", "▶", {},
                   {.in = &cmdToolsNextForm, .clic = [this] { cmdToolsPrevFormClick(1); },
                    .suggerimento = "maschera seguente"}}),
        }),
    }));
    dbgGestioni->OnCellClick = [this](QObject*) { dbgGestioniCellClick(); };
    // Accounts that are not chosen get a grey background, using the same test as the Sì/No column.
    dbgGestioni->OnSelectBackColor = [this](QObject*, int, int, db::TDataSet* ds, vcl::TColor& fondo, vcl::TColor&) {
        if (ds != nullptr && GestioniScelte.IndexOf(GetFieldAsInt(ds, "idGestione")) < 0)
            fondo = kGrigioNonScelta;
    };

    // Gives the window half a second on screen before an automatic run starts. It is off until
    // FormShow enables it.
    timAuto = new vcl::TTimer(this);
    timAuto->SetInterval(500);
    timAuto->SetEnabled(false);
    timAuto->OnTimer = [this](QObject*) { timAutoTimer(); };

    OnShow = [this](QObject*) { FormShow(); };
    OnActivate = [this](QObject*) { FormActivate(); };
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        FormClose();
        // The form is hidden, not freed, so it can be shown again with the same object and the
        // same log history.
        azione = vcl::caHide;
    };
    cronometroPassi_.start();
    ultimoDisegno_.start();
    RegistraAscoltoRicalcolo(this);
}

TfrmRicalcolo::~TfrmRicalcolo()
{
    // Withdraws the listener, so that a later recalculation does not call a form that no longer
    // exists.
    RegistraAscoltoRicalcolo(nullptr);
    if (frmRicalcolo == this)
        frmRicalcolo = nullptr;
}

// Aligns the choice with the state of the current account: 0 to 4 adds it, 5 to 7 takes it out,
// and any other value leaves it as it was. An account at 2 is chosen by default, and one moved
// from 2 to 6 drops out.
void TfrmRicalcolo::ApplicaScelta()
{
    const int id = GetFieldAsInt(tblGestioniView.get(), "idGestione");
    if (id == 0)
        return;
    const int stato = GetFieldAsInt(tblGestioniView.get(), "Stato");
    const int indice = GestioniScelte.IndexOf(id);
    if (stato >= 0 && stato <= 4) {
        // Checks for presence first, so an account is not listed, and recalculated, twice.
        if (indice < 0)
            GestioniScelte.AddCopies(id, 1);
    } else if (stato >= 5 && stato <= 7 && indice >= 0) {
        GestioniScelte.RemoveAt(indice);
    }
}

void TfrmRicalcolo::RileggiGestioni()
{
    RefreshDataSet(tblGestioniView.get());
}

// Prepares the window each time it is shown and also serves the "tutti Sì" button. It adds every
// account whose state allows it, including those the user had taken out.
void TfrmRicalcolo::FormShow()
{
    panHidden->SetVisible(false);
    lbDati->SetCaption(QStringLiteral("Ricalcola le Gestioni di: ") + condavero::ToQt(Gestione.DescrizioneEsercizio) +
                       QLatin1Char(' ') + condavero::ToQt(Gestione.NomeCondominio));
    // The connection is set once, the first time the data module is available; on later showings
    // it is kept.
    if (damCondavero != nullptr && tblGestioniView->Connection() == nullptr)
        tblGestioniView->SetConnection(damCondavero->dbCondavero);
    if (damCondominio != nullptr)
        tblGestioniView->SetMasterSource(damCondominio->datEsercizi);
    try {
        RileggiGestioni();
        db::TDataSet* ds = tblGestioniView.get();
        // Keeps the grid from following the cursor through all the rows during the loop.
        ds->DisableControls();
        for (ds->First(); !ds->Eof(); ds->Next())
            ApplicaScelta();
        ds->EnableControls();
        // The Sì/No column was computed before the choice was complete, so the rows are read a
        // second time.
        RileggiGestioni();
    } catch (const std::exception& errore) {
        tblGestioniView->EnableControls();
        condavero::MostraEccezione(errore);
    }
    // True when the log on view belongs to a year other than the current one. The range test comes
    // first because the index may lie one past the end.
    const bool altroEsercizio = indiceLog >= 0 && indiceLog < static_cast<int>(EserciziLog().size()) &&
                                EserciziLog()[static_cast<std::size_t>(indiceLog)] != Gestione.idEsercizio;
    if (bAutomatico || altroEsercizio) {
        // This run's window, or this year's: nothing of the last run's log or bar, which would look finished.
        indiceLog = static_cast<int>(StoricoLog().size());
        lst->clear();
        bar->SetPosition(0);
        lblStato->SetCaption(QString());
    }
    // Off in manual mode, where the user starts the run.
    timAuto->SetEnabled(bAutomatico);
}

// Redraws the log from the history, since FormClose has cut down the rows of the list.
void TfrmRicalcolo::FormActivate()
{
    Indica(cmdRicalcola);
    MostraLog();
}

// Draws attention to a button: gives it the focus and changes its caption for 600 milliseconds.
void TfrmRicalcolo::Indica(vcl::TButton* pulsante)
{
    pulsante->setFocus();
    const QString testo = pulsante->Caption();
    // A second call within that time must stop here. Otherwise it would take the temporary caption
    // for the real one and put it back for good.
    if (testo == QStringLiteral("clicca qui"))
        return;
    pulsante->SetCaption(QStringLiteral("clicca qui"));
    // Paints at once, without waiting for the event loop.
    pulsante->repaint();
    // With the button as context the call is dropped if the button is destroyed before the time is
    // up.
    QTimer::singleShot(600, pulsante, [pulsante, testo] { pulsante->SetCaption(testo); });
}

// Starts the automatic run once. The timer is stopped before the run, and the flag stops a second
// entry while the run is showing boxes that keep events moving.
void TfrmRicalcolo::timAutoTimer()
{
    if (guardiaTimer_)
        return;
    guardiaTimer_ = true;
    timAuto->SetEnabled(false);
    // The automatic mode runs by itself once shown.
    if (bAutomatico && isVisible())
        cmdRicalcolaClick();
    guardiaTimer_ = false;
}

// Releases the table and forgets the choice, so the next showing starts from the states of the
// accounts. The log history is not touched.
void TfrmRicalcolo::FormClose()
{
    tblGestioniView->Close();
    while (lst->topLevelItemCount() > 1)
        delete lst->takeTopLevelItem(1);
    GestioniScelte.Clear();
}

void TfrmRicalcolo::dbgGestioniCellClick()
{
    // Only the first column, the Sì/No one, reacts to a click; elsewhere a click just selects the
    // row.
    if (dbgGestioni->SelectedIndex() != 0 || !tblGestioniView->Active())
        return;
    const int id = GetFieldAsInt(tblGestioniView.get(), "idGestione");
    if (id == 0)
        return;
    const int indice = GestioniScelte.IndexOf(id);
    // A chosen account can be taken out whatever its state, but one at state 5 or above cannot be
    // put in. A state of 5 therefore turns Sì into No and not back.
    if (indice >= 0)
        GestioniScelte.RemoveAt(indice);
    else if (GetFieldAsInt(tblGestioniView.get(), "Stato") < 5)
        GestioniScelte.AddCopies(id, 1);
    RileggiGestioni();
}

// Changes the state of the account under the cursor and then brings its choice into line with the
// new state.
void TfrmRicalcolo::dbgGestioniDblClick()
{
    if (!tblGestioniView->Active() || tblGestioniView->Eof())
        return;
    const int stato = ScegliTraStatiGestione(GetFieldAsString(tblGestioniView.get(), "Descrizione"));
    // Zero or less means that no state was picked, and the record is left as it is.
    if (stato <= 0)
        return;
    try {
        tblGestioniView->Edit();
        SetFieldAsInt(tblGestioniView.get(), "Stato", stato);
        // Reads the state from the record still being edited, so it already sees the new value.
        ApplicaScelta();
        tblGestioniView->Post();
    } catch (const std::exception& errore) {
        tblGestioniView->Cancel();
        condavero::MostraEccezione(errore);
    }
    RileggiGestioni();
}

void TfrmRicalcolo::cmdTuttiSClick()
{
    FormShow();
}

void TfrmRicalcolo::cmdTuttiNoClick()
{
    GestioniScelte.Clear();
    RileggiGestioni();
}

// Repaints the waiting panel and the bar directly, because the run keeps the event loop from doing
// it. Unless subito is true, calls less than 100 milliseconds after the last repaint are ignored,
// so drawing does not slow the run.
void TfrmRicalcolo::Ridisegna(bool subito)
{
    if (!subito && ultimoDisegno_.elapsed() < 100)
        return;
    ultimoDisegno_.restart();
    panHidden->repaint();
    bar->repaint();
}

// Runs the chosen accounts, records the log, reports the outcome in bEsito and in a box, and
// closes the window if there is nothing to read. If the table cannot be opened nothing is run.
void TfrmRicalcolo::cmdRicalcolaClick()
{
    // A start by hand must not be followed by the automatic one.
    timAuto->SetEnabled(false);
    ChiudiAltreFinestre(IstanzaForm(clsString("frmEsercizi")));
    lst->clear();
    try {
        RileggiGestioni();
    } catch (const std::exception&) {
        // An account list that cannot be read runs nothing.
        vornbase::TracciaEccezione("TfrmRicalcolo::cmdRicalcolaClick");
    }
    // Nothing chosen is nothing to run, not a failed run.
    if (tblGestioniView->Active() && GestioniScelte.Count() == 0) {
        bEsito = false;
        condavero::MostraMessaggio(clsString(kNessunaGestioneScelta), false, false);
        return;
    }
    if (tblGestioniView->Active()) {
        lblAttendi->SetColor(kColoreAttesa);
        lblAttendi->SetCaption(QStringLiteral(" attendi: sto ricalcolando ") +
                               (GestioniScelte.Count() < 2 ? QStringLiteral("la gestione...")
                                                           : QStringLiteral("le gestioni...")));
        panHidden->SetVisible(true);
        Ridisegna(true);
        // The run's own time: the boxes it shows wait for the user, who is not the run.
        const std::chrono::steady_clock::time_point inizio = std::chrono::steady_clock::now();
        // The modal time is a running total, so its value at the start is kept and only the growth
        // is subtracted later.
        const std::chrono::steady_clock::duration attesaPrima = vcl::TempoInModale();
        // The engine gets its own copy of the ids, in the order in which they were chosen.
        std::vector<int> ids;
        for (int i = 0; i < GestioniScelte.Count(); ++i)
            ids.push_back(GestioniScelte.GetValue(i));
        bool riuscito = false;
        try {
            // Both conditions are needed: the engine has to answer true and the log must have no
            // error line. The log is not examined if the engine has already failed.
            riuscito = RicalcolaGestioni(Gestione, ids, ckSoloSaldiPersonali->Checked()) &&
                       LogSenzaErrori(Gestione.RigheLog);
        } catch (const std::exception& errore) {
            // Written in the log's own format, level, tab and message, so the exception appears in
            // the list like any other error.
            Gestione.RigheLog.AddCopies(clsString("errore\t") + condavero::TestoEccezione(errore), 1);
        }
        // The log is stored before RigheLog is cleared below. The year is added right after it to
        // keep the two lists in step.
        StoricoLog().push_back(Gestione.RigheLog);
        EserciziLog().push_back(Gestione.idEsercizio);
        indiceLog = static_cast<int>(StoricoLog().size()) - 1;
        MostraLog();
        Gestione.RigheLog.Clear();
        lblAttendi->SetCaption(QStringLiteral(" ------------- ho finito ------------------ "));
        lblAttendi->SetColor(vcl::clWhite);
        AggiornaTitoloPrincipale();
        clsString secondi;
        // Elapsed time less the time spent in boxes: 12.5 seconds with a box open for 4 gives 8500
        // milliseconds, shown as 8.5 seconds. A negative result counts as zero.
        const auto lavoro = std::chrono::duration_cast<std::chrono::milliseconds>(
                                (std::chrono::steady_clock::now() - inizio) - (vcl::TempoInModale() - attesaPrima))
                                .count();
        secondi.AssignDouble(static_cast<double>(std::max<long long>(lavoro, 0)) * 0.001, -1, true);
        lblStato->SetCaption(condavero::ToQt(secondi) + QStringLiteral(" secondi"));
        bEsito = riuscito;
        condavero::MostraMessaggio(clsString(riuscito ? "Ricalcolo completato" : "Errore durante il ricalcolo"),
                                   !riuscito, false);
        // A clean run of one account leaves only its start line besides its end: nothing to read, the form closes.
        int righe = 0;
        // Counts the rows of the list just filled by MostraLog, leaving out the closing ones. A
        // start line alone gives 1 and the form closes; a start line and a warning give 2 and it
        // stays open.
        for (int i = 0; i < lst->topLevelItemCount(); ++i)
            if (lst->topLevelItem(i)->text(0).trimmed().compare(QStringLiteral("fine"), Qt::CaseInsensitive) != 0)
                ++righe;
        if (riuscito && righe < 2) {
            Close();
        } else {
            panHidden->SetVisible(false);
            Indica(cmdEsci);
        }
    }
    if (sqlEngine != nullptr)
        sqlEngine->ClearParQueries();
}

// Rebuilds the list from the log at indiceLog. With an index out of range the list is left empty,
// which is how the window starts clean.
void TfrmRicalcolo::MostraLog()
{
    lst->clear();
    const auto& storico = StoricoLog();
    if (indiceLog < 0 || indiceLog >= static_cast<int>(storico.size()))
        return;
    const vornbase::clsCStrings& righe = storico[static_cast<std::size_t>(indiceLog)];
    static const QStringList livelli = {QStringLiteral("inizio"), QStringLiteral("avviso"), QStringLiteral("errore"),
                                        QStringLiteral("fine")};
    // Same order as livelli: the position of the level word is also that of its colour, so the two
    // must be changed together.
    static const QColor colori[] = {QColor(0, 110, 0), QColor(170, 110, 0), QColor(190, 0, 0), QColor(0, 0, 150)};
    for (int i = 0; i < righe.Count(); ++i) {
        const auto [tipo, messaggio] = DividiRigaLog(condavero::ToQt(righe.GetValue(i)));
        auto* riga = new QTreeWidgetItem(lst, {tipo, messaggio});
        QString livello = tipo;
        // Line breaks around the level word are removed for the comparison only; the row keeps the
        // text as received.
        while (livello.startsWith(QLatin1Char('\n')))
            livello.remove(0, 1);
        while (livello.endsWith(QLatin1Char('\n')))
            livello.chop(1);
        const int indice = livelli.indexOf(livello.toLower());
        // The first row never gets a marker, and neither does a row whose level is not among the
        // four.
        if (i > 0 && indice >= 0) {
            QPixmap pallino(10, 10);
            pallino.fill(colori[indice]);
            riga->setIcon(0, QIcon(pallino));
            riga->setData(0, Qt::UserRole, indice);
        }
    }
}

void TfrmRicalcolo::cmdToolsPrevFormClick(int passo)
{
    // With no logs the maximum is -1, and the lower bound drops to -1 as well because std::clamp
    // needs its bounds in order. With 3 logs, going on from 2 stays at 2; going back from the
    // empty position 3 shows 2.
    const int massimo = static_cast<int>(StoricoLog().size()) - 1;
    indiceLog = std::clamp(indiceLog + passo, std::min(0, massimo), massimo);
    MostraLog();
}

// Saves the rows on view, which may be those of an earlier run, and then opens the file.
void TfrmRicalcolo::cmdStampaClick()
{
    if (sqlEngine == nullptr)
        return;
    const clsString nome = sqlEngine->UniqueName(clsString("Errori"), clsString("txt"));
    QString testo;
    for (int i = 0; i < lst->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* riga = lst->topLevelItem(i);
        testo += riga->text(0) + QLatin1Char('\t') + riga->text(1) + QLatin1Char('\r');
    }
    QFile file(condavero::ToQt(nome));
    // The file is created first and then opened and written. The first of these steps to fail ends
    // the attempt with a message.
    if (!vornbase::CreaFilePrivato(nome.SystemPath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(testo.toUtf8()) < 0) {
        condavero::MostraMessaggio(clsString("Non riesco a scrivere il file ") + nome, true, false);
        return;
    }
    // Closing writes out what is still buffered, so the program that opens the file finds it
    // complete.
    file.close();
    condavero::ApriConShellStr(nome, clsString());
}

void TfrmRicalcolo::cmdEsciClick()
{
    Close();
}

// Starts a count of the given number of steps and discards the timings of the previous one.
void TfrmRicalcolo::IniziaAvanzamento(int passi)
{
    TempiPassi.Clear();
    cronometroPassi_.restart();
    bar->SetPosition(0);
    bar->SetMax(passi);
}

// Counts one step and notes its duration as number, tab and milliseconds: a third step of 120
// milliseconds adds "3\t120". The stopwatch is restarted afterwards, so the next line measures its
// own step.
void TfrmRicalcolo::AvanzaPasso()
{
    bar->SetPosition(bar->Position() + 1);
    TempiPassi.AddCopies(clsString(std::to_string(bar->Position()).c_str()) + "\t" +
                             clsString(std::to_string(cronometroPassi_.elapsed()).c_str()),
                         1);
    cronometroPassi_.restart();
    Ridisegna(false);
}

// Does not use the line it receives: the log is read from RigheLog at the end of the run. Each
// call refreshes the heading and the moving sign.
void TfrmRicalcolo::AggiungiLog(const clsString&)
{
    try {
        if (!animazioneAvviata) {
            animazione.start();
            animazioneAvviata = true;
        }
        lblStato->SetCaption(QString());
        const QString intestazione = condavero::ToQt(Gestione.NomeCondominio) + QLatin1Char(' ') +
                                     condavero::ToQt(Gestione.DescrizioneEsercizio) + QLatin1Char(' ') +
                                     condavero::ToQt(Gestione.DescrizioneGestione);
        // The caption is set only when it changes, as the calls can be many for one account.
        if (intestazione != lbDati->Caption())
            lbDati->SetCaption(intestazione);
        if (animazione.elapsed() > 600) {
            animazione.restart();
            // One step at most every 600 milliseconds. At an edge the sign only turns round and
            // moves at the next step: with a limit of 168 it goes 120, 160, stays at 160, then
            // 120.
            const int sinistra = bmpFloating->Left() + passoAnimazione;
            if (sinistra <= 0 || sinistra >= panHidden->Width() - bmpFloating->Width())
                passoAnimazione = -passoAnimazione;
            else
                bmpFloating->SetLeft(sinistra);
        }
        Ridisegna(false);
    } catch (...) {
        // The engine never sees an error of the window.
        vornbase::TracciaEccezione("TfrmRicalcolo::AggiungiLog");
    }
}

// Returns the step timings collected by AvanzaPasso, one per line, and not the messages shown in
// the list.
clsString TfrmRicalcolo::TestoLog()
{
    return TempiPassi.GetText(clsString("\r\n"));
}

vcl::TForm* NuovoRicalcolo()
{
    frmRicalcolo = new TfrmRicalcolo();
    return frmRicalcolo;
}
