/*
 * Builds and drives the guided creation of a condominium, from suppliers to opening balances, on
 * tab pages that share one toolbar. The constructor looks up the tables of the data modules, sets
 * up the form's own and then composes the widgets; FormCreate opens the data and loads the group
 * tree. A page change ends in pagWizardChange, which posts pending edits, adapts the toolbar and
 * reloads what the page shows. The grids of readings and balances are plain cell tables that hand
 * typed text and keys to the form through callbacks. Closing the form by any command runs the
 * final updates in FormClose.
 */
#include "screen/forms/registry/WizardCondominioNew.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/CreaCapitoliTabella.h"
#include "engine/state/Operatori.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/forms/registry/Gruppi.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QScrollArea>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QCoreApplication>
#include <QToolBar>

#include <utility>

using vornbase::clsString;

TfrmWizardCondominioNew* frmWizardCondominioNew = nullptr;

namespace {

// Literals with accented letters are UTF-8 in this source and are converted here before they are
// joined to other clsString text.
clsString DaUtf8(const char* testo)
{
    return clsString(testo).FromUtf8();
}

// Searches the three data modules in a fixed order, and the first table with that name wins. The
// result is null when no module has it, so the pointers filled from here may be null.
db::TDataSet* TabellaModulo(const char* nome)
{
    for (db::TDataModule* modulo : {static_cast<db::TDataModule*>(damEsercizio),
                                    static_cast<db::TDataModule*>(damCondominio),
                                    static_cast<db::TDataModule*>(damCondavero)})
        if (modulo != nullptr)
            if (auto* tabella = modulo->FindComponent<db::TADOTable>(nome))
                return tabella;
    return nullptr;
}

// Accepts null, so the callers can put module tables that were not found in the same list as the
// form's own.
void RiapriTenendo(db::TDataSet* dataSet)
{
    if (dataSet != nullptr)
        RefreshDataSet(dataSet);
}

}  // namespace

// The characters typed in a cell editor pass through the grid's OnKeyPress, as those typed on the grid do (a point
// becomes the decimal comma).
class TTastiEditor : public QObject {
public:
    // The editor is the parent of the filter, so Qt deletes the two together; the grid is only
    // borrowed.
    TTastiEditor(TWizardGriglia* griglia, QObject* editor) : QObject(editor), griglia_(griglia) {}
    bool eventFilter(QObject* editor, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress || !griglia_->OnKeyPress)
            return false;
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        // Enter, and keys that do not produce exactly one character such as the arrows, go on to
        // the editor untouched.
        if (tasto->text().size() != 1 || tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter)
            return false;
        QChar carattere = tasto->text().at(0);
        const QChar prima = carattere;
        // The callback receives the character by reference and so has three answers: unchanged
        // lets the original event through, a different character replaces it, and a null character
        // swallows the key.
        vcl::Guarded(griglia_, [&] { griglia_->OnKeyPress(carattere); });
        if (carattere == prima)
            return false;
        if (!carattere.isNull()) {
            // The substitute event carries the new character with key code 0. sendEvent passes it
            // through this same filter, so OnKeyPress sees the replacement too and must return it
            // unchanged, as a comma does after a point was converted; otherwise the exchange would
            // go on repeating.
            QKeyEvent sostituto(tasto->type(), 0, tasto->modifiers(), QString(carattere));
            QCoreApplication::sendEvent(editor, &sostituto);
        }
        return true;
    }

private:
    TWizardGriglia* griglia_;
};

// The cell editor: every change of its text reaches the grid's OnSetEditText.
class TWizardEditor : public QStyledItemDelegate {
public:
    explicit TWizardEditor(TWizardGriglia* griglia) : QStyledItemDelegate(griglia), griglia_(griglia) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Column and row are copied out of the index, because a QModelIndex is meant for immediate
        // use and the text changes arrive later.
        auto* editor = new QLineEdit(parent);
        editor->installEventFilter(new TTastiEditor(griglia_, editor));
        const int col = index.column();
        const int row = index.row();
        // textEdited is raised by the user's typing and not by setText, so loading the cell's
        // present value into the editor does not count as a change. The editor is also the context
        // object, which ends the connection when it is destroyed.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, col, row](const QString& testo) {
            griglia_->TypeText(col, row, testo);
        });
        return editor;
    }

private:
    TWizardGriglia* griglia_;
};

TWizardGriglia::TWizardGriglia(QWidget* parent, int fixedCols) : QTableWidget(parent), fixedCols_(fixedCols)
{
    // Qt's own headers are hidden because row 0 and the first fixedCols_ columns serve as
    // headings; SetCell and TypeText both rely on that layout.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setDefaultSectionSize(80);
    setItemDelegate(new TWizardEditor(this));
    // With all triggers on, simply moving to an editable cell opens its editor, so most typing
    // reaches the editor and its key filter rather than keyPressEvent.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Qt reports the row first while the form's callbacks expect the column first, so the order is
    // swapped here. Changes made while loading_ is set, or that leave no current cell (index -1),
    // are not passed on.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (!loading_ && OnSelectCell && row >= 0 && col >= 0)
            vcl::Guarded(this, [&] { OnSelectCell(col, row); });
    });
}

void TWizardGriglia::SetColCount(int n)
{
    setColumnCount(n);
}

void TWizardGriglia::SetRowCount(int n)
{
    setRowCount(n);
}

// Takes column then row, the reverse of QTableWidget::item. A cell that was never written has no
// item and reads as an empty string.
QString TWizardGriglia::Cell(int col, int row) const
{
    const QTableWidgetItem* cella = item(row, col);
    return cella != nullptr ? cella->text() : QString();
}

void TWizardGriglia::SetCell(int col, int row, const QString& text)
{
    // Writing beyond the last column or row is ignored, so SetColCount and SetRowCount must have
    // been called first.
    if (col >= columnCount() || row >= rowCount())
        return;
    QTableWidgetItem* cella = item(row, col);
    if (cella == nullptr) {
        cella = new QTableWidgetItem();
        // The flags are chosen once, when the item is first created. With fixedCols_ at 2, row 0
        // and columns 0 and 1 are enabled only, which means they can be neither selected nor
        // edited, and they get a grey background.
        if (row == 0 || col < fixedCols_) {
            cella->setFlags(Qt::ItemIsEnabled);
            cella->setBackground(QColor(0xE4, 0xE4, 0xE4));
        }
        setItem(row, col, cella);
    }
    // The earlier value is put back instead of a plain false, so a cell written during a longer
    // load does not end the loading state too soon.
    const bool era = loading_;
    loading_ = true;
    cella->setText(text);
    loading_ = era;
}

void TWizardGriglia::SelectCell(int col, int row)
{
    // Swaps the arguments: callers give column and row, Qt wants row and column.
    setCurrentCell(row, col);
}

// The path of text typed by the user. The cell is written first, so a handler that reads it back
// already finds the new text. SetCell on its own does not raise OnSetEditText, so code that fills
// the grid does not trigger the form's handler.
void TWizardGriglia::TypeText(int col, int row, const QString& text)
{
    if (row == 0 || col < fixedCols_)
        return;
    SetCell(col, row, text);
    if (OnSetEditText)
        vcl::Guarded(this, [&] { OnSetEditText(col, row, text); });
}

void TWizardGriglia::keyPressEvent(QKeyEvent* event)
{
    // Stays null for keys without a single character; those skip OnKeyPress and go straight to the
    // base class. Enter is normalised to character 13, whichever of the two Enter keys was
    // pressed.
    QChar tasto;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        tasto = QChar(13);
    else if (event->text().size() == 1)
        tasto = event->text().at(0);
    if (!tasto.isNull() && OnKeyPress) {
        // Enter in an open cell editor: its delegate commits and closes the editor by a queued call, and the move
        // waits for it, or the editor would be closed twice.
        if (tasto == QChar(13) && state() == QAbstractItemView::EditingState) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The queued call needs its own character, since the handler takes it by
                    // reference and the local one is gone by then. Having the grid as context
                    // object also drops the call if the grid is destroyed first.
                    QChar invio(13);
                    vcl::Guarded(this, [&] { OnKeyPress(invio); });
                },
                Qt::QueuedConnection);
            return;
        }
        const QChar prima = tasto;
        vcl::Guarded(this, [&] { OnKeyPress(tasto); });
        // A null character means that the handler has dealt with the key, so the base class must
        // not see it.
        if (tasto.isNull())
            return;
        if (tasto != prima) {
            // The replacement goes directly to the base class and not through this override, so it
            // is not offered a second time here.
            QKeyEvent sostituto(event->type(), 0, event->modifiers(), QString(tasto));
            QTableWidget::keyPressEvent(&sostituto);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// Names are compared in upper case, so the lookup ignores case. An unknown name gives 0, which
// therefore cannot serve as a stored id.
int TfrmWizardCondominioNew::Dizionario::Id(const clsString& nome) const
{
    const clsString chiave = nome.Upper();
    const auto trovato = Voci.find(std::string(chiave.Buffer() != nullptr ? chiave.Buffer() : "", chiave.Length()));
    return trovato != Voci.end() ? trovato->second : 0;
}

void TfrmWizardCondominioNew::Dizionario::Aggiungi(const clsString& nome, int id)
{
    const clsString chiave = nome.Upper();
    // emplace does not overwrite: adding "Scala A" with id 3 and then "SCALA A" with id 8 leaves
    // 3, so the first entry wins. A null buffer is replaced because std::string cannot be built
    // from a null pointer.
    Voci.emplace(std::string(chiave.Buffer() != nullptr ? chiave.Buffer() : "", chiave.Length()), id);
}

TfrmWizardCondominioNew::TfrmWizardCondominioNew(QWidget* owner)
    : TfrmDefaultForm(owner),
      tblUnita(std::make_unique<db::TADOTable>()),
      tblUnitaClean(std::make_unique<db::TADOTable>()),
      tblCapitoli(std::make_unique<db::TADOTable>()),
      tblProprietari(std::make_unique<db::TADOTable>()),
      tblAffittuari(std::make_unique<db::TADOTable>()),
      tblUsufruttuari(std::make_unique<db::TADOTable>()),
      tblGruppiPrincipali(std::make_unique<db::TADOTable>()),
      datUnita(std::make_unique<db::TDataSource>()),
      datCapitoli(std::make_unique<db::TDataSource>()),
      datFornitori(std::make_unique<db::TDataSource>()),
      datPersone(std::make_unique<db::TDataSource>()),
      datGruppi(std::make_unique<db::TDataSource>()),
      datSottoGruppi(std::make_unique<db::TDataSource>()),
      datProprietari(std::make_unique<db::TDataSource>()),
      datAffittuari(std::make_unique<db::TDataSource>()),
      datUsufruttuari(std::make_unique<db::TDataSource>()),
      datGruppiPrincipali(std::make_unique<db::TDataSource>()),
      datTipoUnita(std::make_unique<db::TDataSource>()),
      datTabelle(std::make_unique<db::TDataSource>()),
      datGruppiCapitoli(std::make_unique<db::TDataSource>()),
      dlgLoad(std::make_unique<vcl::TOpenDialog>())
{
    SetName(QStringLiteral("frmWizardCondominioNew"));
    SetCaption(QStringLiteral("Creazione facilitata condominio"));
    HelpKeyword = QStringLiteral("CreazioneCondominio");
    resize(980, 640);
    // These tables belong to the data modules and are only borrowed; each may be null. They must
    // be looked up before CostruisciTabelle, which uses some of them for lookup fields and data
    // sources.
    tblTipoFornitori = TabellaModulo("tblTipoFornitori");
    tblFornitori = TabellaModulo("tblFornitori");
    tblCondomini = TabellaModulo("tblCondomini");
    tblEsercizi = TabellaModulo("tblEsercizi");
    tblGestioni = TabellaModulo("tblGestioni");
    tblPersone = TabellaModulo("tblPersone");
    tblTabelle = TabellaModulo("tblTabelle");
    tblMovimentiConsuntivo = TabellaModulo("tblMovimentiConsuntivo");
    tblGruppi = TabellaModulo("tblGruppi");
    tblGruppiDerivati = TabellaModulo("tblGruppiDerivati");
    tblConti = TabellaModulo("tblConti");
    tblTipoUnita = TabellaModulo("tblTipoUnita");
    // The tables come before the pages, whose grids are bound to the data sources connected here.
    CostruisciTabelle();
    CostruisciPagine();
    // The suppliers entered here are the new condominium's: none asks whether to add it to the condominium.
    if (damCondavero != nullptr)
        sceltaFornitoriPrecedente_ = std::exchange(damCondavero->SceltaFornitoriCondominio, 1);
    OnShow = [this](QObject*) { FormShow(); };
    // The listed tables are checked for pending changes before the form may close; the answer goes
    // into chiudere, and false keeps the form open.
    OnCloseQuery = [this](QObject*, bool& chiudere) {
        chiudere = condavero::ConfermaPrimaDiChiudere(
            Caption(), {tblTipoFornitori, tblFornitori, tblCondomini, tblPersone, tblUnita.get(), tblCapitoli.get(),
                        tblProprietari.get(), tblAffittuari.get(), tblUsufruttuari.get(), tblGruppiPrincipali.get(),
                        tblEsercizi, tblGestioni, tblTabelle, tblMovimentiConsuntivo, tblGruppi, tblConti});
    };
    // The closing work runs here, before caFree lets the form be destroyed, so its steps still
    // find the widgets and the tables alive.
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        FormClose();
        azione = vcl::caFree;
    };
}

TfrmWizardCondominioNew::~TfrmWizardCondominioNew()
{
    // Called from this destructor, not left to a base class, because by then the members declared
    // in this class would already be gone.
    BeforeDestruction();
    if (damCondavero != nullptr)
        damCondavero->SceltaFornitoriCondominio = sceltaFornitoriPrecedente_;
    // FormClose normally clears this pointer; the test covers a form destroyed without being
    // closed and leaves a newer wizard's pointer in place.
    if (frmWizardCondominioNew == this)
        frmWizardCondominioNew = nullptr;
}

void TfrmWizardCondominioNew::CostruisciTabelle()
{
    // A missing module gives a null source, and the tables are then set up without a master.
    db::TDataSource* condomini = damCondavero != nullptr ? damCondavero->datCondomini : nullptr;
    db::TDataSource* esercizi = damCondominio != nullptr ? damCondominio->datEsercizi : nullptr;
    constexpr const char* kPersone = "idCondominio;Ordine;Nominativo";
    constexpr const char* kUnita = "idCondominio;Ordine;Interno;idUnita";
    // These three handlers are shared by tblUnita and tblUnitaClean, so a unit gets the same
    // defaults, the same completion after saving and the same check before deletion whichever
    // table writes it.
    const auto nuovaUnita = [this](db::TDataSet* ds) { tblUnitaNewRecord(ds); };
    const auto unitaScritta = [this](db::TDataSet* ds) { tblUnitaAfterPost(ds); };
    const auto unitaTolta = [this](db::TDataSet* ds) { tblUnitaBeforeDelete(ds); };
    // The first three tables are read-only views of the same Persone rows, one for each holder
    // lookup of a unit. People and units follow the current condominium, while chapters follow the
    // current year. tblUnitaClean has no data source, so rows added through it do not move the
    // grid.
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblProprietari.get(), .nome = "tblProprietari", .tabella = "Persone", .indice = kPersone,
         .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true, .fonte = datProprietari.get()},
        {.dati = tblAffittuari.get(), .nome = "tblAffittuari", .tabella = "Persone", .indice = kPersone,
         .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true, .fonte = datAffittuari.get()},
        {.dati = tblUsufruttuari.get(), .nome = "tblUsufruttuari", .tabella = "Persone", .indice = kPersone,
         .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true, .fonte = datUsufruttuari.get()},
        {.dati = tblGruppiPrincipali.get(), .nome = "tblGruppiPrincipali", .tabella = "Gruppi",
         .indice = "idCondominio;Path", .master = condomini, .campiMaster = "IdCondominio",
         .fonte = datGruppiPrincipali.get()},
        {.dati = tblUnita.get(), .nome = "tblUnita", .tabella = "Unita", .indice = kUnita, .master = condomini,
         .campiMaster = "IdCondominio", .nuovo = nuovaUnita, .fonte = datUnita.get(), .dopoRegistra = unitaScritta,
         .primaElimina = unitaTolta},
        {.dati = tblUnitaClean.get(), .nome = "tblUnitaClean", .tabella = "Unita", .indice = kUnita,
         .master = condomini, .campiMaster = "IdCondominio", .nuovo = nuovaUnita, .dopoRegistra = unitaScritta,
         .primaElimina = unitaTolta},
        {.dati = tblCapitoli.get(), .nome = "tblCapitoli", .tabella = "Capitoli",
         .indice = "idEsercizio;idTabella;Ordine;Nome;idCapitolo", .master = esercizi, .campiMaster = "IdEsercizio",
         .nuovo = [this](db::TDataSet* ds) { tblCapitoliNewRecord(ds); },
         .filtra = [this](db::TDataSet* ds, bool& accetta) { tblCapitoliFilterRecord(ds, accetta); },
         .fonte = datCapitoli.get(), .primaRegistra = [this](db::TDataSet* ds) { tblCapitoliBeforePost(ds); },
         .primaElimina = [this](db::TDataSet* ds) { tblCapitoliBeforeDelete(ds); }},
    });
    // Lookup fields show a name in place of an id: a unit whose idProprietarioUni is 12 shows the
    // Nominativo of person 12. The looked-up table has to be open for the name to be found, which
    // is why ApriTabelle opens the people and the groups before the units.
    tblUnita->AddLookupField("calProprietario", db::TFieldType::ftString, "idProprietarioUni", tblProprietari.get(),
                             "IdPersona", "Nominativo");
    tblUnita->AddLookupField("calAffittuario", db::TFieldType::ftString, "idAffittuarioUni", tblAffittuari.get(),
                             "IdPersona", "Nominativo");
    tblUnita->AddLookupField("calUsufruttuario", db::TFieldType::ftString, "idUsufruttuarioUni",
                             tblUsufruttuari.get(), "IdPersona", "Nominativo");
    tblUnita->AddLookupField("calGruppoUni", db::TFieldType::ftString, "idGruppoUni", tblGruppiPrincipali.get(),
                             "IdGruppo", "Nome");
    // The lookups on module tables are added only when the table was found, since a lookup field
    // needs a data set to search.
    if (tblTipoUnita != nullptr)
        tblUnita->AddLookupField("calTipologia", db::TFieldType::ftString, "IdTipoUnita", tblTipoUnita, "idTipologia",
                                 "Descrizione");
    if (tblTabelle != nullptr)
        tblCapitoli->AddLookupField("calTabella", db::TFieldType::ftString, "IdTabella", tblTabelle, "idTabella",
                                    "Nome");
    if (tblGruppi != nullptr)
        tblCapitoli->AddLookupField("calGruppo", db::TFieldType::ftString, "IdGruppo", tblGruppi, "idGruppo", "Nome");
    datFornitori->SetDataSet(tblFornitori);
    datPersone->SetDataSet(tblPersone);
}

void TfrmWizardCondominioNew::CostruisciComandi(QToolBar& barra)
{
    barra.setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates an action owned by the form, stores its handler and returns it so that the caller
    // can add a shortcut.
    const auto azione = [this, &barra](const char* nome, const char* testo, const char* hint,
                                       vcl::TNotifyEvent esegui) {
        auto* act = new vcl::TAction(this);
        act->setObjectName(QString::fromLatin1(nome));
        act->SetCaption(QString::fromUtf8(testo));
        if (hint != nullptr)
            act->SetHint(QString::fromUtf8(hint));
        act->OnExecute = std::move(esegui);
        barra.addAction(act);
        // Registered on the form as well as on the toolbar, so that the F9 and F10 shortcuts
        // belong to the window itself.
        addAction(act);
        return act;
    };
    actAggiungi = azione("actAggiungi", "aggiungi", nullptr, [this](QObject*) { actAggiungiExecute(); });
    actAggiungi->SetShortCut(QKeySequence(Qt::Key_F9));
    actElimina = azione("actElimina", "elimina", nullptr, [this](QObject*) { actEliminaExecute(); });
    barra.addSeparator();
    actCopia = azione("actCopia", "copia", "copia i dati negli appunti", [this](QObject*) { actCopiaExecute(); });
    actIncolla = azione("actIncolla", "incolla", "incolla i dati dagli appunti di windows",
                        [this](QObject*) { actIncollaExecute(); });
    barra.addSeparator();
    actCaricaCSV = azione("actCaricaCSV", "carica csv", nullptr, [this](QObject*) { actCaricaCSVExecute(); });
    barra.addSeparator();
    cmdTlbAnnulla = azione("cmdTlbAnnulla", "chiudi", "chiude la creazione guidata",
                           [this](QObject*) { cmdTlbAnnullaClick(); });
    actConferma = azione("actConferma", "conferma", nullptr, [this](QObject*) { actConfermaExecute(); });
    actConferma->SetShortCut(QKeySequence(Qt::Key_F10));
}

namespace {

// The bold line heading a page of the wizard.
condavero::Elemento IntestazioneWizard(const char* testo)
{
    // The text pointer is captured as it is and read when the label is built, so callers must pass
    // a literal or something that lives as long.
    return condavero::Componente<vcl::TLabel>(nullptr, nullptr, [testo](vcl::TLabel& titolo) {
        titolo.SetCaption(QString::fromUtf8(testo));
        QFont grassetto = titolo.font();
        grassetto.setBold(true);
        titolo.setFont(grassetto);
    });
}

// The columns of a wizard's grid, 90 pixels each; a title left empty is the field's own.
std::vector<condavero::ColonnaGriglia> ColonneWizard(
    std::initializer_list<std::pair<const char*, const char*>> colonne)
{
    std::vector<condavero::ColonnaGriglia> fatte;
    for (const auto& [campo, titolo] : colonne)
        fatte.push_back({campo, titolo, 90});
    return fatte;
}

}  // namespace

// The yellow note of a page, hidden by its "x".
condavero::Elemento TfrmWizardCondominioNew::AiutoWizard(int pagina, const char* nome, const char* chiudi,
                                                         const char* testo)
{
    using enum condavero::TipoRiga;
    // The address of the array slot is captured and not its content: the slot is still empty now
    // and is filled when the panel is built. The slot is part of the form, so it is still valid
    // when the "x" is clicked.
    vcl::TPanel** pannello = &panAiuto[pagina];
    // The background value is in blue-green-red order: blue C0, green FF and red FF give the pale
    // yellow of the note.
    return condavero::Pannello(nome, condavero::Linea({
        condavero::Pezzo({Etichetta, nullptr, testo}, 1),
        condavero::Pezzo({Etichetta, chiudi, "x", {},
                          {.clic = [pannello] { (*pannello)->SetVisible(false); }, .suggerimento = "nascondi"}}),
    }, {.bordi = {6, 2, 6, 2}}), {.in = pannello, .fondo = 0xC0FFFF});
}

void TfrmWizardCondominioNew::CostruisciPagine()
{
    using condavero::Colonna;
    using condavero::Griglia;
    // The whole form is described in one nested call. The members passed by address are filled
    // while it is composed, so code that uses the grids, the tab pages or the progress bar has to
    // come after it.
    condavero::ComponiForm(this, damCondavero != nullptr ? damCondavero->datCondomini : nullptr, Colonna({
        condavero::Componente<QToolBar>("tlb", &tlb, [this](QToolBar& barra) { CostruisciComandi(barra); }),
        condavero::Pagine("pagWizard", {
            {"tbsPagina0", "0 - Fornitori", Colonna({
                 IntestazioneWizard("anagrafica dei Fornitori - questa anagrafica è comune a tutti i condomìni"),
                 AiutoWizard(0, "panAiuto0", "lblClose0", "inserisci ogni Fornitore una sola volta"),
                 Griglia("dbgFornitori", datFornitori.get(), ColonneWizard({
                     {"Ditta", nullptr}, {"lkTipo", "Tipo"}, {"Indirizzo", nullptr}, {"Indirizzo2", nullptr},
                     {"CAP", nullptr}, {"Comune", nullptr}, {"Provincia", nullptr}, {"Telefono", nullptr},
                     {"Cellulare", nullptr}, {"EMail", nullptr}, {"PEC", nullptr}, {"Web", nullptr},
                     {"Fax", nullptr}, {"CF", nullptr}, {"PIVA", nullptr}, {"Note", nullptr},
                     {"Cognome", nullptr}, {"Nome", nullptr}, {"NascitaComune", nullptr}, {"NascitaData", nullptr},
                     {"NascitaProvincia", nullptr}, {"IBAN", nullptr}, {"SpedDestinatario", nullptr},
                     {"SpedIndirizzo1", nullptr}, {"SpedIndirizzo2", nullptr}, {"SpedCAP", nullptr},
                     {"SpedComune", nullptr}, {"SpedProvincia", nullptr}, {"SpedNazione", nullptr},
                     {"Telefono2", nullptr}, {"Telefono3", nullptr}}), {.in = &dbgFornitori}),
             }), &tbsPagina[0]},
            {"tbsPagina1", "1 - Condominio", PaginaCondominio(), &tbsPagina[1]},
            {"tbsPagina2", "2 - Persone", Colonna({
                 IntestazioneWizard("anagrafica delle Persone: proprietari, affittuari ed usufruttuari"),
                 AiutoWizard(2, "panAiuto2", "lblClose2",
                             "inserisci ogni persona una sola volta anche se possiede più interni"),
                 condavero::Pezzo({condavero::TipoRiga::Casella, "ckPersonePerNominativo", "ordina per nominativo", {},
                                   {.in = &ckPersonePerNominativo, .clic = [this] { ckPersonePerNominativoClick(); }}}),
                 Griglia("grdPersone", datPersone.get(), ColonneWizard({
                     {"Nominativo", nullptr}, {"Indirizzo", nullptr}, {"Indirizzo2", nullptr}, {"CAP", nullptr},
                     {"Comune", nullptr}, {"Provincia", nullptr}, {"Telefono", nullptr}, {"Cellulare", nullptr},
                     {"EMail", nullptr}, {"PEC", nullptr}, {"CF", nullptr}, {"Titolo", nullptr},
                     {"Note", nullptr}, {"Ordine", nullptr}, {"Telefono2", nullptr}, {"Telefono3", nullptr},
                     {"Fax", nullptr}, {"SpedDestinatario", nullptr}, {"SpedIndirizzo1", nullptr},
                     {"SpedIndirizzo2", nullptr}, {"SpedCAP", nullptr}, {"SpedComune", nullptr},
                     {"SpedProvincia", nullptr}, {"SpedNazione", nullptr}, {"IBAN", nullptr}}), {.in = &grdPersone}),
             }), &tbsPagina[2]},
            {"tbsPagina3", "3 - Unità / Interni", Colonna({
                 IntestazioneWizard("unità immobiliari"),
                 AiutoWizard(3, "panAiuto3", "lblClose3",
                             "puoi tornare alla scheda Persone per inserire eventuali anagrafiche mancanti"),
                 Griglia("grdUnita", datUnita.get(), ColonneWizard({
                     {"Piano", nullptr}, {"Interno", nullptr}, {"calGruppoUni", "Gruppo"}, {"calTipologia", "Tipo"},
                     {"calProprietario", "Proprietario"}, {"calAffittuario", "Affittuario"},
                     {"calUsufruttuario", "Usufruttuario"}, {"Note", nullptr}, {"Ordine", nullptr}}),
                         {.in = &grdUnita}),
             }), &tbsPagina[3]},
            {"tbsPagina4", "4 - Tabelle", PaginaTabelle(), &tbsPagina[4]},
            {"tbsPagina5", "5 - Capitoli", Colonna({
                 IntestazioneWizard("capitoli / voci di spesa dell'esercizio corrente - (NB: le % possono essere "
                                    "indicate come quote: 1/1 = 50%/50%)"),
                 AiutoWizard(5, "panAiuto5", "lblClose5",
                             "qui vengono elencate le voci di spesa principali del condominio"),
                 Griglia("grdCapitoli", datCapitoli.get(), ColonneWizard({
                     {"Nome", "Capitolo"}, {"calTabella", "Tabella"}, {"calGruppo", "Gruppo"},
                     {"ValPro", "% proprietà"}, {"ValAff", "% conduzione"}, {"ValUsu", "% usufrutto"}}),
                         {.in = &grdCapitoli}),
             }), &tbsPagina[5]},
            {"tbsPagina6", "6 - Saldi personali iniziali", Colonna({
                 AiutoWizard(6, "panAiuto6", "lblClose6",
                             "inserisci i debiti delle persone col segno meno (es: -100) ed i crediti senza segno"),
                 condavero::Pezzo({condavero::TipoRiga::Casella, "ckOrdinaNominativo", "ordina per nominativo", {},
                                   {.in = &ckOrdinaNominativo, .clic = [this] { ckOrdinaNominativoClick(); }}}),
                 condavero::Componente<TWizardGriglia>("grdSaldiPersonali", &grdSaldiPersonali,
                                                       [this](TWizardGriglia& griglia) {
                     // The callbacks capture the form and read its members when the event arrives,
                     // so it does not matter that other widgets are not built yet at this point.
                     griglia.OnSetEditText = [this](int c, int r, const QString& t) {
                         grdSaldiPersonaliSetEditText(c, r, t);
                     };
                     griglia.OnSelectCell = [this](int c, int r) { grdSaldiPersonaliSelectCell(c, r); };
                     // The balances share the key handler of the tables page; the grid passed as
                     // argument tells it where the key was typed.
                     griglia.OnKeyPress = [this](QChar& k) { grdTabelleKeyPress(grdSaldiPersonali, k); };
                 }, 1),
             }), &tbsPagina[6]},
        }, {.in = &pagWizard, .allunga = 1, .schede = QTabWidget::South}),
        condavero::Componente<vcl::TProgressBar>("bar", &bar, [](vcl::TProgressBar& barra) {
            // This range holds during normal use; FormClose sets its own from 0 to 7 before it
            // reports progress.
            barra.SetMin(0);
            barra.SetMax(100);
            barra.setMaximumHeight(14);
        }),
    }, {.margini = 4}));
    pagWizard->SetMultiLine(true);
    // The pages' tags choose the commands shown: 1 units, 2 tables, 3 balances.
    tbsPagina[3]->Tag = 1;
    tbsPagina[4]->Tag = 2;
    tbsPagina[6]->Tag = 3;
    for (condavero::TVornDBGrid* griglia : {dbgFornitori, grdPersone, grdUnita, grdCapitoli})
        griglia->SetStripes();

    dlgLoad->FileName = QStringLiteral("Condominio.csv");
    dlgLoad->DefaultExt = QStringLiteral("kpr");
    dlgLoad->Filter =
        QStringLiteral("Carica dati (*.csv,*.kpr)|*.csv;*.kpr|File di testo (*.txt)|*.txt|Tutti (*.*)|*.*");

    // A guided path starts at its first page, the suppliers.
    pagWizard->SetActivePageIndex(0);
    // Assigned after the first page has been chosen, so building the form does not load page data;
    // FormShow does the first load. While VaiAPagina switches pages the flag silences this
    // handler, because that method calls pagWizardChange itself.
    pagWizard->OnChange = [this](QObject*) {
        if (!cambioPagina_)
            pagWizardChange();
    };
}

// The condominium's and its year's fields beside the tree of its groups.
condavero::Elemento TfrmWizardCondominioNew::PaginaCondominio()
{
    using enum condavero::TipoRiga;
    db::TDataSource* esercizi = damCondominio != nullptr ? damCondominio->datEsercizi : nullptr;
    // Moves the shared year table: -2 goes to the first year, -1 to the previous, 1 to the next
    // and any other value to the last. The year fields on this page and the chapters, which have
    // the year as master, follow the move. With the table missing or closed the buttons do
    // nothing.
    const auto sposta = [this](int verso) {
        if (tblEsercizi == nullptr || !tblEsercizi->Active())
            return;
        if (verso == -2)
            tblEsercizi->First();
        else if (verso == -1)
            tblEsercizi->Prior();
        else if (verso == 1)
            tblEsercizi->Next();
        else
            tblEsercizi->Last();
    };
    return condavero::Colonna({
        IntestazioneWizard("dati anagrafici del condominio e dell'Esercizio attivo"),
        condavero::Linea({
            // The rows inside a scroll area: the wizard fits a short screen and its rows keep their height.
            condavero::Scorrimento("scrCondominio", condavero::Modulo({
                {Campo, "txtNome", "Nome", "Nome", {.in = &txtNome}},
                {Campo, "txtIndirizzo", "Indirizzo", "Indirizzo"},
                {Campo, "txtIndirizzo2", "Indirizzo (seguito)", "Indirizzo2"},
                {Campo, "txtComune", "Comune", "Comune"},
                {Campo, "txtCap", "CAP", "Cap"},
                {Campo, "txtProvincia", "Provincia", "Provincia"},
                {Campo, "txtPortiere", "Portiere", "Portiere"},
                {Campo, "txtTelefono", "Telefono", "Telefono"},
                {Campo, "txtFax", "Fax", "Fax"},
                {Campo, "txtEMail", "E-mail", "EMail"},
                {Campo, "txtPEC", "PEC", "PEC"},
                {Campo, "txtCf", "Codice fiscale", "Cf", {.suggerimento = "Codice fiscale (indispensabile)"}},
                {Campo, "txtEsercizioDescrizione", "Esercizio: Descrizione", "Descrizione", {.sorgente = esercizi}},
                {Campo, "txtEsercizioInizio", "Esercizio: Inizio", "Inizio", {.sorgente = esercizi}},
                {Campo, "txtEsercizioFine", "Esercizio: Fine", "Fine", {.sorgente = esercizi}},
                {Comando, "nvgPrimo", "|<", {},
                 {.clic = [sposta] { sposta(-2); }, .suggerimento = "primo esercizio", .compatta = true}},
                {Comando, "nvgPrecedente", "<", {},
                 {.clic = [sposta] { sposta(-1); }, .accanto = true, .suggerimento = "precedente"}},
                {Comando, "nvgSeguente", ">", {},
                 {.clic = [sposta] { sposta(1); }, .accanto = true, .suggerimento = "seguente"}},
                {Comando, "nvgUltimo", ">|", {},
                 {.clic = [sposta] { sposta(2); }, .accanto = true, .suggerimento = "ultimo esercizio"}},
            }), [](QScrollArea& area) { area.setFrameShape(QFrame::NoFrame); }, 1),
            condavero::Colonna({
                condavero::Componente<condavero::TVornTreeView>("trvGruppi", &trvGruppi,
                                                                [](condavero::TVornTreeView& albero) {
                    AlberoGruppi(albero);
                    albero.CaptionForCreateItem = QStringLiteral("Crea Gruppi o Sottogruppi");
                    albero.CaptionForCreateSubItem = QStringLiteral("Crea Sottogruppi");
                    albero.CaptionForDeleteItem = QStringLiteral("Cancella il Gruppo selezionato");
                    albero.CaptionForChangeItem = QStringLiteral("Modifica");
                    albero.CaptionForMoveUp = QStringLiteral("Sposta in alto");
                    albero.CaptionForMoveDown = QStringLiteral("Sposta in basso");
                    albero.AskItemName = QStringLiteral("Nome del Gruppo");
                    albero.AskDeleteItem = QStringLiteral("CANCELLO il Gruppo?");
                    albero.AskForMoveItem = QStringLiteral("Sposto il Gruppo?");
                }, 1),
                condavero::Linea({
                    condavero::Pezzo({Comando, "cmdAddGruppiPrincipali", "crea gruppo", {},
                                      {.in = &cmdAddGruppiPrincipali, .clic = [this] { cmdAddGruppiPrincipaliClick(); },
                                       .suggerimento = "aggiunge un gruppo principale", .visibile = false}}),
                    condavero::Pezzo({Comando, "cmdAddSottogruppo", "crea sottogruppo", {},
                                      {.in = &cmdAddSottogruppo, .clic = [this] { cmdAddSottogruppoClick(); },
                                       .suggerimento = "crea un nuovo sottogruppo del gruppo selezionato"}}),
                    condavero::Pezzo({Comando, "cmdDelGruppi", "cancella", {},
                                      {.in = &cmdDelGruppi, .clic = [this] { cmdDelGruppiClick(); }}}),
                    condavero::Pezzo({Comando, "cmdModGruppo", "modifica", {},
                                      {.in = &cmdModGruppo, .clic = [this] { cmdModGruppoClick(); }}}),
                    condavero::Pezzo({Comando, "cmdReloadGruppi", "rileggi", {},
                                      {.in = &cmdReloadGruppi, .clic = [this] { cmdReloadGruppiClick(); },
                                       .suggerimento = "rilegge i gruppi"}}),
                }),
            }, {.allunga = 1}),
        }, {.allunga = 1}),
    });
}

// The readings of the tables, by reading, with their sum.
condavero::Elemento TfrmWizardCondominioNew::PaginaTabelle()
{
    return condavero::Colonna({
        AiutoWizard(4, "panAiuto4", "lblClose4",
                    "queste sono le tabelle millesimali: a lettura, a persone e in parti uguali"),
        condavero::Linea({
            condavero::Componente<vcl::TComboBox>("cmbLetture", &cmbLetture, [this](vcl::TComboBox& letture) {
                QStringList voci{QStringLiteral("Lettura 0 - preventivo"), QStringLiteral("Lettura 1 - consuntivo")};
                // The position in the list equals the reading's number: 0 and 1 have names of
                // their own, and the loop adds 2 to 12, thirteen entries in all.
                for (int i = 2; i <= 12; ++i)
                    voci << QStringLiteral("Lettura %1").arg(i);
                letture.SetItems(voci);
                letture.SetItemIndex(0);
                letture.SetHint(QStringLiteral("NB: le letture del preventivo vengono copiate nel consuntivo, per le "
                                               "tabelle di tipo \"fissa\""));
                // activated comes from the user's choice and not from SetItemIndex, so
                // preselecting reading 0 does not run the handler.
                connect(&letture, qOverload<int>(&QComboBox::activated), this,
                        [this](int) { vcl::Guarded(this, [this] { cmbLettureClick(); }); });
            }),
            condavero::Pezzo({condavero::TipoRiga::Edit, "txtSomma", nullptr, {},
                              {.in = &txtSomma, .solaLettura = true}}),
            condavero::Spazio(),
        }),
        condavero::Componente<TWizardGriglia>("grdTabelle", &grdTabelle, [this](TWizardGriglia& griglia) {
            griglia.OnSetEditText = [this](int c, int r, const QString& t) { grdTabelleSetEditText(c, r, t); };
            griglia.OnSelectCell = [this](int c, int r) { grdTabelleSelectCell(c, r); };
            griglia.OnKeyPress = [this](QChar& k) { grdTabelleKeyPress(grdTabelle, k); };
        }, 1),
    });
}

void TfrmWizardCondominioNew::FormCreate()
{
    TfrmDefaultForm::FormCreate();
    // Puts the people in the order the checkbox asks for before ApriTabelle refreshes them with
    // the rest.
    ckPersonePerNominativoClick();
    datGruppi->SetDataSet(tblGruppi);
    datSottoGruppi->SetDataSet(tblGruppiDerivati);
    ApriTabelle();
    // The tree gets its two sources after the tables behind them are open, as Reload below reads
    // from them.
    trvGruppi->DataSourceMaster = datGruppi.get();
    trvGruppi->DataSourceSlave = datSottoGruppi.get();
    // A failure in filling the tree is only traced, so the wizard still opens and the groups can
    // be read again with the "rileggi" button.
    try {
        trvGruppi->Reload();
        // With no groups at all there is no first item to select or expand.
        if (trvGruppi->topLevelItemCount() > 0) {
            trvGruppi->setCurrentItem(trvGruppi->topLevelItem(0));
            trvGruppi->RecurseExpand();
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TfrmWizardCondominioNew::FormCreate");
    }
}

void TfrmWizardCondominioNew::ApriTabelle()
{
    // The order matters for the lookup fields: groups and people are opened before the units that
    // show their names, and tables and groups before the chapters. Null entries are skipped by
    // RiapriTenendo.
    for (db::TDataSet* dataSet :
         {static_cast<db::TDataSet*>(tblGruppiPrincipali.get()), tblConti, tblPersone,
          static_cast<db::TDataSet*>(tblProprietari.get()), static_cast<db::TDataSet*>(tblAffittuari.get()),
          static_cast<db::TDataSet*>(tblUsufruttuari.get()), static_cast<db::TDataSet*>(tblUnita.get()), tblEsercizi,
          tblGestioni, tblGruppi, tblGruppiDerivati, tblTabelle, tblMovimentiConsuntivo,
          static_cast<db::TDataSet*>(tblCapitoli.get()), tblFornitori, tblTipoFornitori, tblTipoUnita})
        RiapriTenendo(dataSet);
}

void TfrmWizardCondominioNew::FormShow()
{
    // The constructor chose the first page without raising the change handler, so its commands and
    // data are prepared here.
    pagWizardChange();
}

void TfrmWizardCondominioNew::VaiAPagina(int pagina)
{
    // With the handler silenced pagWizardChange runs exactly once, also when the requested page is
    // already the current one and the control would report no change.
    cambioPagina_ = true;
    pagWizard->SetActivePageIndex(pagina);
    cambioPagina_ = false;
    pagWizardChange();
}

void TfrmWizardCondominioNew::pagWizardChange()
{
    // An exception from any step below is traced and ends the rest of the refresh; the page stays
    // selected.
    try {
        // When this runs the control already shows the new page, so edits are posted on a fixed
        // list of tables instead of only those of the page just left.
        for (db::TDataSet* dataSet : {tblTipoFornitori, tblFornitori, tblCondomini, tblPersone,
                                      static_cast<db::TDataSet*>(tblUnita.get()), tblEsercizi, tblGestioni,
                                      tblTabelle, tblMovimentiConsuntivo})
            PostIfEditing(dataSet);
        // Tag 0 marks a command shown on all pages, and another value must equal the page's own.
        // On the units page, whose tag is 1, a command tagged 2 is hidden and one tagged 0 stays.
        const int tagPagina = pagWizard->ActivePage() != nullptr ? pagWizard->ActivePage()->Tag : 0;
        // The separators are plain QAction objects: the cast gives null for them and their
        // visibility is left alone.
        for (QAction* act : tlb->actions())
            if (auto* azione = dynamic_cast<vcl::TAction*>(act))
                azione->SetVisible(azione->Tag == 0 || azione->Tag == tagPagina);
        switch (pagWizard->ActivePageIndex()) {
        case 1:
            if (txtNome != nullptr)
                txtNome->setFocus();
            // The tree is read again at each visit, so groups created from other pages appear in
            // it.
            trvGruppi->Reload();
            ApriSulleUnita(*trvGruppi, Gestione.idCondominio);
            break;
        case 2:
            RiapriTenendo(tblPersone);
            grdPersone->setFocus();
            break;
        case 3:
            // The units' page shows each unit's group: without the groups brought up to date it does not open.
            // Only this condominium's: the others' are other workstations' to write.
            if (AggiornaGruppi(Gestione.idCondominio) < 0) {
                condavero::MostraMessaggio(DaUtf8("Non riesco ad aggiornare i gruppi delle unità: riprova più tardi."),
                                           true, false);
                // VaiAPagina calls this method again for the people's page. The return that
                // follows keeps the outer call from going on to load the units.
                VaiAPagina(2);
                return;
            }
            // The tables behind the lookup columns are refreshed first and the units last, so the
            // unit rows are read against current names.
            for (db::TDataSet* dataSet : {tblTipoUnita, static_cast<db::TDataSet*>(tblGruppiPrincipali.get()),
                                          static_cast<db::TDataSet*>(tblProprietari.get()),
                                          static_cast<db::TDataSet*>(tblAffittuari.get()),
                                          static_cast<db::TDataSet*>(tblUsufruttuari.get()),
                                          static_cast<db::TDataSet*>(tblUnita.get())})
                RiapriTenendo(dataSet);
            grdUnita->setFocus();
            break;
        case 4:
            CaricaGrigliaTabelle();
            // Without any table the page opens by asking for the first one. The add command looks
            // at the active page, which is 4 here, and so ends in AggiungiTabella; an empty name
            // leaves the grid as it is.
            if (IdTabelle.empty())
                actAggiungiExecute();
            grdTabelle->setFocus();
            break;
        case 5:
            RiapriTenendo(tblCapitoli.get());
            break;
        case 6:
            // Year and management are read again before the balances grid is filled.
            RiapriTenendo(tblEsercizi);
            RiapriTenendo(tblGestioni);
            CaricaGrigliaSaldi();
            grdSaldiPersonali->setFocus();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TfrmWizardCondominioNew::pagWizardChange");
    }
}

void TfrmWizardCondominioNew::actConfermaExecute()
{
    switch (pagWizard->ActivePageIndex()) {
    case 0:
        PostIfEditing(tblFornitori);
        // Going to the page already shown does not change page, but it runs pagWizardChange again.
        VaiAPagina(0);
        break;
    case 1:
        PostIfEditing(tblCondomini);
        VaiAPagina(2);
        break;
    case 2:
        PostIfEditing(tblPersone);
        VaiAPagina(3);
        break;
    case 3:
        PostIfEditing(tblUnita.get());
        VaiAPagina(4);
        break;
    case 4:
        // Confirming the tables leads straight to the balances; the chapters page is opened from
        // its own tab.
        VaiAPagina(6);
        break;
    case 6:
        // Row 0 holds the headings, so more than one row means that there is data to select. The
        // arguments are column 2 and row 1.
        if (grdSaldiPersonali->rowCount() > 1)
            grdSaldiPersonali->SelectCell(2, 1);
        // Close passes through OnCloseQuery and then OnClose, so pending edits are asked about
        // before the closing steps start.
        Close();
        break;
    default:
        break;
    }
}

void TfrmWizardCondominioNew::actAggiungiExecute()
{
    // This check comes before the dispatch, so it covers all the pages that can add something.
    if (!condavero::ScritturaConsentita(this))
        return;
    switch (pagWizard->ActivePageIndex()) {
    case 0:
        AggiungiFornitore();
        break;
    case 2:
        AggiungiPersona();
        break;
    case 3:
        AggiungiUnita();
        break;
    case 4:
        AggiungiTabella();
        break;
    case 5:
        AggiungiCapitolo();
        break;
    // The condominium and balances pages add nothing through this command.
    default:
        break;
    }
}

void TfrmWizardCondominioNew::AggiungiFornitore()
{
    const QString risposta =
        vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Ragione sociale del fornitore da inserire?"), QString());
    // An answer made only of spaces counts as empty. Surrounding spaces are trimmed again when the
    // name is stored.
    if (risposta.trimmed().isEmpty())
        return;
    const int idTipo = ScegliTipoFornitore(nullptr, clsString());
    if (idTipo <= 0)
        return;
    // Name and type are both known by now, so giving up at either question leaves no half-filled
    // row. An edit already open on the suppliers is posted before the new row is appended.
    PostIfEditing(tblFornitori);
    tblFornitori->Append();
    SetFieldAsClsString(tblFornitori, "Ditta", condavero::FromQtString(risposta.trimmed()));
    SetFieldAsInt(tblFornitori, "idTipo", idTipo);
    tblFornitori->Post();
    dbgFornitori->setFocus();
}

void TfrmWizardCondominioNew::AggiungiPersona()
{
    const QString risposta =
        vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Nome e cognome o intestazione della persona da inserire?"),
                      QString());
    if (risposta.isEmpty())
        return;
    const clsString nome = condavero::FromQtString(risposta);
    const std::string testo(nome.Buffer(), static_cast<std::size_t>(nome.Length()));
    // The comparison ignores case and is limited to the current condominium: "Mario Rossi" is
    // refused when "mario rossi" is already there, while the same name in another condominium does
    // not matter.
    const int presenti = SelectInt("select count(idPersona) from Persone where idCondominio=" +
                                   std::to_string(Gestione.idCondominio) + " and lower(Nominativo)=lower(" +
                                   condavero::StringaSqlSeparata(testo, false) + ")");
    if (presenti != 0) {
        condavero::MostraMessaggio(DaUtf8("Non devi inserire più volte la stessa persona!\n\n") + clsString("Se ") +
                                       nome +
                                       DaUtf8(" possiede più interni, potrai richiamare la sua anagrafica in ciascuno "
                                              "di essi, nell'elenco delle unità immobiliari."),
                                   true, false);
        // Nothing has been appended yet, so the refusal leaves the people table as it was.
        return;
    }
    tblPersone->Append();
    SetFieldAsClsString(tblPersone, "Nominativo", nome);
    tblPersone->Post();
}

void TfrmWizardCondominioNew::AggiungiUnita()
{
    // The pickers below would stop without a word on an empty list: say what is missing first.
    const char* manca = nullptr;
    // The types are checked before the people, and only the first thing missing is reported.
    if (SelectInt("select count(*) from TipoUnita") == 0)
        manca = "Non ci sono tipologie di unità immobiliari: chiudi la creazione facilitata, inseriscile dal menu "
                "Tipologie, \"Tipologie delle Unità Immobiliari\", poi riapri la creazione facilitata.\n\n"
                "In alternativa incolla le unità dagli appunti: le tipologie nuove vengono create.";
    else if (SelectInt("select count(*) from Persone where idCondominio=" + std::to_string(Gestione.idCondominio)) == 0)
        manca = "Non ci sono persone nel condominio: inseriscile prima nella scheda \"2 - Persone\".";
    if (manca != nullptr) {
        condavero::MostraMessaggio(DaUtf8(manca), true, false);
        return;
    }
    // The group offered is the deepest one without sub-groups (a new condominium's "Scala A"): the units placed
    // there leave no group the program made without units, which the recalculation would refuse.
    const std::string condominio = std::to_string(Gestione.idCondominio);
    // Groups named as idBase by another group are left out; among the rest, those with a Path come
    // first, then the highest Path, Ordine and id. If group 2 has group 1 as its base, 1 is
    // excluded and 2 is offered. The subquery must drop null bases, because NOT IN against a list
    // that contains a null matches no row.
    const int foglia = SelectInt("select idGruppo from Gruppi where idCondominio=" + condominio +
                                 " and idGruppo not in(select idBase from Gruppi where idBase is not null and "
                                 "idCondominio=" + condominio + ") order by (Path is not null) desc," +
                                 sqlEngine->SqlBinaryOrder("Path") +
                                 " desc,(Ordine is not null) desc,Ordine desc,idGruppo desc");
    // Sorting on "is not null" in ascending order puts the groups without a Path before the
    // others, the reverse of the query above.
    const int idGruppo = ScegliDaQuery(nullptr,
                                       "select idGruppo,Nome,Path,Ordine from Gruppi where idCondominio=" + condominio +
                                           " order by (Path is not null)," + sqlEngine->SqlBinaryOrder("Path") +
                                           ",(Ordine is not null),Ordine,idGruppo",
                                       clsString("Nome"), clsString("idGruppo"), clsString("idGruppo"),
                                       clsString("Scegli il Gruppo "), nullptr, true, foglia);
    if (idGruppo <= 0)
        return;
    const int idTipo = ScegliTipoUnita(nullptr, clsString());
    if (idTipo <= 0)
        return;
    vornbase::clsCInts persone;
    // Several people can be ticked and their ids are collected in persone. Both a positive result
    // and a non-empty list are required to go on, since one unit is created for each person.
    if (ScegliDaQuery(nullptr,
                      "select idPersona,Nominativo,Ordine from Persone where idCondominio=" +
                          std::to_string(Gestione.idCondominio) + " order by (Ordine is not null),Ordine,Nominativo",
                      clsString("Nominativo"), clsString("idPersona"), clsString(), clsString("Scegli la Persona"),
                      &persone, false) <= 0 ||
        persone.Count() == 0)
        return;
    tblUnitaClean->Open();
    // New units are numbered after the existing ones: if the highest Ordine is 7, three people get
    // units 8, 9 and 10.
    int ordine = SelectInt("select max(Ordine) from Unita where idCondominio=" + std::to_string(Gestione.idCondominio));
    int create = 0;
    try {
        for (int i = 0; i < persone.Count(); ++i) {
            const int idPersona = persone.GetValue(i);
            if (idPersona == 0)
                continue;
            tblUnitaClean->Append();
            SetFieldAsInt(tblUnitaClean.get(), "idTipoUnita", idTipo);
            SetFieldAsInt(tblUnitaClean.get(), "idGruppoUni", idGruppo);
            // With the owner already set, tblUnitaAfterPost does not open the person picker for
            // each unit of the batch.
            SetFieldAsInt(tblUnitaClean.get(), "idProprietarioUni", idPersona);
            SetFieldAsInt(tblUnitaClean.get(), "Ordine", ++ordine);
            tblUnitaClean->Post();
            ++create;
        }
    } catch (...) {
        // An insert left unfinished is cancelled before the table is closed. Units posted earlier
        // remain, so the page is reloaded to show them, and the error is passed on.
        if (tblUnitaClean->State() == db::TDataSetState::dsInsert)
            tblUnitaClean->Cancel();
        tblUnitaClean->Close();
        pagWizardChange();
        throw;
    }
    // The rows were written through a table that the grid does not show, so the page must be
    // reloaded to display them.
    tblUnitaClean->Close();
    pagWizardChange();
    if (create > 0)
        condavero::MostraMessaggio(clsString("Hai creato ") + create + DaUtf8(" unità immobiliari."), false, false);
}

void TfrmWizardCondominioNew::AggiungiTabella()
{
    // Tables start at column 2, so an empty heading there means that none exists yet and the
    // proposal is "Tabella A".
    const QString primo = grdTabelle->Cell(2, 0);
    // The letter follows from the number of columns. With one table there are three columns, and 3
    // + 63 = 66 is "B"; with two tables, 4 + 63 = 67 is "C". It is only a suggestion that the user
    // can overwrite.
    const char lettera = primo.isEmpty() ? 'A' : static_cast<char>(grdTabelle->columnCount() + 63);
    const clsString proposta = clsString("Tabella ") + clsString(std::string(1, lettera).c_str());
    const clsString nome = ChiediValore(clsString("Condavero"), clsString("Nome della Tabella?"), proposta);
    if (nome.IsEmpty())
        return;
    // Leaves the new table as the current row of tblTabelle, the data set passed to the next call.
    CreaTabella(nome);
    // The table stays when its chapters could not be made (said to the user): the grid shows it, not chosen.
    const bool capitoli = CreaCapitoliTabella(tblTabelle, tblCapitoli.get());
    CaricaGrigliaTabelle();
    // Selects the last column at the first row below the headings, provided such a row exists.
    if (capitoli && grdTabelle->rowCount() > 1)
        grdTabelle->SelectCell(grdTabelle->columnCount() - 1, 1);
}

void TfrmWizardCondominioNew::AggiungiCapitolo()
{
    const QString risposta = vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Nome del Capitolo?"), QString());
    if (risposta.isEmpty())
        return;
    // Name, table and competence are all asked before Append, so leaving any of these questions
    // does not leave an open insert behind.
    const int idTabella = ScegliTabella(nullptr, nullptr, clsString());
    if (idTabella <= 0)
        return;
    vornbase::clsStrings competenze;
    // The order of these three entries must match the valori array below, because the chosen
    // position is used as its index.
    competenze.AddString(clsString("Spesa di competenza dei Proprietari"));
    competenze.AddString(clsString("Spesa di competenza degli Affittuari/Conduttori"));
    competenze.AddString(clsString("Spesa di competenza di entrambi"));
    bool scelto = false;
    const int posizione = ScegliDaElenco(nullptr, clsString(), competenze, false,
                                         clsString("Scegli la competenza della spesa"), nullptr, true, -1, &scelto);
    // A list that failed has been told: no chapter is added with a competence nobody chose.
    if (posizione < 0)
        return;
    tblCapitoli->Append();
    SetFieldAsInt(tblCapitoli.get(), "idTabella", idTabella);
    SetFieldAsClsString(tblCapitoli.get(), "Nome", condavero::FromQtString(risposta));
    if (scelto) {
        // Position 0 gives the whole expense to the owner, 1 to the tenant, and 2 one share each.
        // The numbers are shares and not percentages, so 1 and 1 mean half and half.
        static const struct {
            const char* Competenza;
            int Pro;
            int Aff;
        } valori[] = {{"P", 1, 0}, {"A", 0, 1}, {"E", 1, 1}};
        if (posizione >= 0 && posizione < 3) {
            SetFieldAsString(tblCapitoli.get(), "Competenza", valori[posizione].Competenza);
            SetFieldAsInt(tblCapitoli.get(), "ValPro", valori[posizione].Pro);
            SetFieldAsInt(tblCapitoli.get(), "ValAff", valori[posizione].Aff);
        }
    }
    // Posting fires tblCapitoliBeforePost, which works out Competenza again from the shares. For
    // the three choices above the result is the same letter: 1/0 gives P, 0/1 gives A and 1/1
    // gives E.
    tblCapitoli->Post();
}

int TfrmWizardCondominioNew::CreaTabella(const clsString& nome)
{
    tblTabelle->Append();
    SetFieldAsClsString(tblTabelle, "Nome", nome);
    tblTabelle->Post();
    // The id is read after Post, when the row has been stored and the data set is still positioned
    // on it.
    return GetFieldAsInt(tblTabelle, "idTabella");
}

void TfrmWizardCondominioNew::actEliminaExecute()
{
    if (!condavero::ScritturaConsentita(this))
        return;
    // Stays null only on the default branch, which returns before the deletion below.
    db::TDataSet* dataSet = nullptr;
    clsString domanda;
    switch (pagWizard->ActivePageIndex()) {
    case 2:
        dataSet = tblPersone;
        // The question names the current row of the data set, which is the very row that Delete
        // removes.
        domanda = clsString("Vuoi eliminare la Persona '") + GetFieldAsString(dataSet, "Nominativo") + "'?";
        break;
    case 3:
        dataSet = tblUnita.get();
        domanda = DaUtf8("Vuoi eliminare l'Unità '") + GetFieldAsString(dataSet, "Sigla") + "'?";
        break;
    case 4:
        // The table to delete is the current row of tblTabelle, which the question names so that
        // the user can check it.
        dataSet = tblTabelle;
        domanda = clsString("Vuoi eliminare la Tabella '") + GetFieldAsString(dataSet, "Nome") + "'?";
        break;
    case 5:
        dataSet = tblCapitoli.get();
        domanda = clsString("Vuoi eliminare il Capitolo '") + GetFieldAsString(dataSet, "Nome") + "'?";
        break;
    default:
        condavero::MostraMessaggio(DaUtf8("Questo dato non può essere cancellato dalla creazione facilitata ma solo "
                                          "dalla maschera principale di Condavero!"),
                                   true, false);
        return;
    }
    // Only Yes deletes. Delete also fires the BeforeDelete handlers of the form's own tables: a
    // check for units, and the removal of the movements for chapters.
    if (condavero::MostraMessageBox(std::string(domanda.Buffer(), static_cast<std::size_t>(domanda.Length())), true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
        dataSet->Delete();
    // The grid of the tables is not bound to a data set and does not notice a deletion, so it is
    // filled again, also after a refusal.
    if (pagWizard->ActivePageIndex() == 4)
        CaricaGrigliaTabelle();
}

void TfrmWizardCondominioNew::cmdTlbAnnullaClick()
{
    // Takes the same road as the final confirmation: pending edits are asked about, then FormClose
    // runs all its steps. Work done so far is therefore completed and not undone.
    Close();
}

void TfrmWizardCondominioNew::cmdAddGruppiPrincipaliClick()
{
    // The flag chooses the level: true creates a main group, while cmdAddSottogruppoClick passes
    // false for a group below the selected one.
    trvGruppi->NewItems(true);
}

void TfrmWizardCondominioNew::cmdAddSottogruppoClick()
{
    trvGruppi->NewItems(false);
}

void TfrmWizardCondominioNew::cmdDelGruppiClick()
{
    trvGruppi->ItemDelete();
}

void TfrmWizardCondominioNew::cmdModGruppoClick()
{
    trvGruppi->ItemChange();
}

void TfrmWizardCondominioNew::cmdReloadGruppiClick()
{
    trvGruppi->Reload();
    // Only the first main group is opened, one level deep, whereas FormCreate expands the tree
    // recursively. The test avoids asking for an item that does not exist when there are no
    // groups.
    if (trvGruppi->topLevelItemCount() > 0) {
        trvGruppi->setCurrentItem(trvGruppi->topLevelItem(0));
        trvGruppi->topLevelItem(0)->setExpanded(true);
    }
}

void TfrmWizardCondominioNew::ckPersonePerNominativoClick()
{
    if (tblPersone == nullptr)
        return;
    // Closed before the sort fields change and reopened afterwards, so the rows are read in the
    // new order.
    tblPersone->Close();
    // Checked sorts by Ordine and then by name, unchecked by id. Both begin with idCondominio,
    // which keeps the people of one condominium together.
    tblPersone->SetIndexFieldNames(ckPersonePerNominativo->Checked() ? "idCondominio;Ordine;Nominativo"
                                                                     : "idCondominio;idPersona");
    tblPersone->Open();
}

void TfrmWizardCondominioNew::ckOrdinaNominativoClick()
{
    CaricaGrigliaSaldi();
}

void TfrmWizardCondominioNew::tblUnitaNewRecord(db::TDataSet* dataSet)
{
    InizializzaUnita(dataSet);
}

// Completes a unit just saved: asks for an owner if there is none, removes holders that duplicate
// the owner, and saves again only when something changed.
void TfrmWizardCondominioNew::tblUnitaAfterPost(db::TDataSet* dataSet)
{
    // The Post below fires this event again, and without the guard the handler would call itself.
    // Being static, the flag is shared by tblUnita and tblUnitaClean, so each way out after it is
    // set must reset it.
    static bool inCorso = false;
    if (inCorso)
        return;
    inCorso = true;
    try {
        if (GetFieldAsInt(dataSet, "idUnita") != 0) {
            bool modificata = false;
            if (GetFieldAsInt(dataSet, "idProprietarioUni") == 0) {
                const int scelta = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
                // A negative answer leaves the unit without an owner and also skips
                // AggiornaDatiUnita; the guard is reset by hand because this return bypasses the
                // end of the method.
                if (scelta < 0) {
                    inCorso = false;
                    return;
                }
                // The save has just ended the edit state, so the row must be put back in edit
                // before a field can change.
                dataSet->Edit();
                SetFieldAsId(dataSet, "idProprietarioUni", scelta);
                modificata = true;
            }
            const int proprietario = GetFieldAsInt(dataSet, "idProprietarioUni");
            // An owner does not also count as tenant or usufructuary of the same unit: with owner
            // 12 and tenant 12 the tenant is cleared and the owner stays. Without an owner nothing
            // is compared, as two empty ids would look equal.
            for (const char* campo : {"idAffittuarioUni", "idUsufruttuarioUni"})
                if (proprietario != 0 && GetFieldAsInt(dataSet, campo) == proprietario) {
                    // The row is already in edit if an owner was chosen above or if the first of
                    // the two fields was cleared.
                    if (!modificata)
                        dataSet->Edit();
                    ClearField(dataSet, campo);
                    modificata = true;
                }
            if (modificata)
                dataSet->Post();
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TfrmWizardCondominioNew::tblUnitaAfterPost");
        // The completion is given up, but the unit stays as it was first saved; cancelling keeps
        // the row from remaining in edit.
        if (dataSet->State() == db::TDataSetState::dsEdit)
            dataSet->Cancel();
    }
    inCorso = false;
    // Runs once for each save and after the inner Post, because the nested event returned at the
    // guard. It therefore works on the final holders.
    AggiornaDatiUnita(dataSet, false);
}

void TfrmWizardCondominioNew::tblUnitaBeforeDelete(db::TDataSet* dataSet)
{
    VerificaCancellazioneUnita(dataSet);
}

void TfrmWizardCondominioNew::tblCapitoliNewRecord(db::TDataSet* dataSet)
{
    InizializzaCapitolo(dataSet);
}

void TfrmWizardCondominioNew::tblCapitoliBeforeDelete(db::TDataSet* dataSet)
{
    CancellaMovimentiCapitolo(dataSet);
}

void TfrmWizardCondominioNew::tblCapitoliFilterRecord(db::TDataSet* dataSet, bool& accept)
{
    // Chapters without a group are hidden from the grid, since an empty or zero IdGruppo does not
    // pass the test.
    accept = GetFieldAsInt(dataSet, "IdGruppo") > 0;
}

void TfrmWizardCondominioNew::tblCapitoliBeforePost(db::TDataSet* dataSet)
{
    // Only whether each share is zero matters here, not its size: 30 and 70 give the same letter
    // as 1 and 1.
    const bool pro = GetFieldAsCurrency(dataSet, "ValPro").Val != 0;
    const bool aff = GetFieldAsCurrency(dataSet, "ValAff").Val != 0;
    const bool usu = GetFieldAsCurrency(dataSet, "ValUsu").Val != 0;
    // The letter is derived again at each save and replaces whatever the field held. Usufruct
    // alone gives U, the tenant alone A, the owner alone P, and any mix E; with no share at all it
    // stays P.
    const char* competenza = "P";
    if (usu)
        competenza = (!pro && !aff) ? "U" : "E";
    else if (aff)
        competenza = pro ? "E" : "A";
    SetFieldAsString(dataSet, "Competenza", competenza);
    // Called after Competenza has been written, so the check sees the value that will be saved.
    ControllaCapitolo(dataSet);
}

vcl::TForm* NuovoWizardCondominioNew()
{
    // The global pointer follows the newest wizard. The caller gets a raw pointer and need not
    // delete it after a close, as the OnClose handler asks for the form to be freed.
    frmWizardCondominioNew = new TfrmWizardCondominioNew();
    return frmWizardCondominioNew;
}
