/*
 * Lets the user acquire a bank statement file, give titles to its columns, turn its lines into
 * rows and record or link those rows as entries. TfrmEstratti stores the normalised text in
 * tblEstratti and shows it in a grid; the titles and widths chosen there go back to the same
 * record, and cmdElabora then makes the rows. TfrRigheEstratto works on the rows and is used
 * twice, inside the acquisition form and inside the separate TfrmMovimentiEstratto window, telling
 * the two apart by its own object name. The frames share the tables and the filter mode in
 * damCondominio and the current year and account in Gestione.
 */
#include "screen/flows/FormEstratti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCSV.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/MAVFascicoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/TitoliCampi.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/flows/Estratti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using vornbase::clsString;

// Set by NuovoEstratti and cleared both when the form closes and when it is destroyed, so it is
// null while no form made there is open.
TfrmEstratti* frmEstratti = nullptr;
TfrmMovimentiEstratto* frmMovimentiEstratto = nullptr;

namespace {

// Runs the body of a handler and shows a std::exception as a message instead of letting it escape
// into Qt's event loop. A return inside the lambda ends just the action, not the handler around
// it.
template <class Azione>
void EseguiEstratti(Azione&& azione)
{
    const condavero::clsMouseWait attesa;
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Gives null when the data module does not exist, so callers that dereference the result must test
// it first.
db::TADOTable* TabellaEstratti(const char* nome)
{
    return damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr;
}

using condavero::VoceScelta;

// The first text is the code stored in TipoEstratto, the second is what the user reads.
// MostraRigheOriginali can set "M" by itself.
constexpr VoceScelta kTipiEstratto[] = {{"S", "Standard"}, {"M", "MAV"}};
// The width of a "..." button beside a field.
constexpr int kLarghezzaScelta = 32;

// NextToken moves posizione past the piece it returns; the loop ends when the position turns
// negative or reaches the end. An empty text gives an empty vector, not one empty piece.
std::vector<clsString> DividiTab(const clsString& testo)
{
    std::vector<clsString> parti;
    int posizione = 0;
    while (posizione >= 0 && posizione < testo.Length())
        parti.push_back(testo.NextToken('\t', posizione, false, false, 0));
    return parti;
}

// A missing cell counts as empty text but still gets its tab, so the columns keep their places:
// three columns with no middle cell give "A", two tabs, "C".
clsString RigaGriglia(const QTableWidget* griglia, int riga)
{
    clsString testo;
    for (int c = 0; c < griglia->columnCount(); ++c) {
        const QTableWidgetItem* cella = griglia->item(riga, c);
        testo += (c > 0 ? clsString("\t") : clsString()) +
                 (cella != nullptr ? condavero::FromQtString(cella->text()) : clsString());
    }
    return testo;
}

// Row 0 holds the titles the user chooses: it stands out from the file's rows.
void ScriviCella(QTableWidget* griglia, int riga, int colonna, const clsString& testo)
{
    auto* cella = new QTableWidgetItem(condavero::ToQt(testo));
    if (riga == 0) {
        cella->setBackground(QColor(234, 244, 251));
        QFont grassetto = cella->font();
        grassetto.setBold(true);
        cella->setFont(grassetto);
    }
    // The grid takes ownership of the new item and deletes the one it replaces, so no pointer to
    // an old cell may be kept across this call.
    griglia->setItem(riga, colonna, cella);
}

}  // namespace

// Frame

TfrRigheEstratto::TfrRigheEstratto(QWidget* parent, const QString& nome)
    : vcl::TPanel(parent), datRigheEstratto(std::make_unique<db::TDataSource>()),
      datEstratti(std::make_unique<db::TDataSource>())
{
    // The name comes before the rest because InEstratti reads it to learn which of the two windows
    // holds this frame.
    SetName(nome);
    datRigheEstratto->SetDataSet(TabellaEstratti("tblRigheEstratto"));
    datEstratti->SetDataSet(TabellaEstratti("tblEstratti"));
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    db::TDataSource* righe = datRigheEstratto.get();
    condavero::ComponiForm(this, righe, condavero::Colonna({
        Pezzo({TestoFisso, nullptr, "righe estratto conto acquisite"}),
        condavero::Linea({
            Pezzo({TestoFisso, nullptr, "Estratto"}),
            condavero::Componente<vcl::TDBEdit>("txtEstratto", &txtEstratto, [this](vcl::TDBEdit& edit) {
                edit.SetDataSource(datEstratti.get());
                edit.SetDataField(QStringLiteral("Nome"));
                edit.SetReadOnly(true);
            }, 1),
            Pezzo({Comando, "cmdSceltaEstratto", "...", nullptr,
                   {.in = &cmdSceltaEstratto, .clic = [this] { cmdSceltaEstrattoClick(); },
                    .larghezzaMassima = kLarghezzaScelta}}),
            Pezzo({TestoFisso, nullptr, "Esercizio"}),
            Pezzo({Edit, "txtEsercizio", nullptr, nullptr, {.in = &txtEsercizio, .solaLettura = true}}, 1),
            Pezzo({Comando, "cmdSceltaEsercizio", "...", nullptr,
                   {.in = &cmdSceltaEsercizio, .clic = [this] { cmdSceltaEsercizioClick(); },
                    .larghezzaMassima = kLarghezzaScelta}}),
            Pezzo({TestoFisso, nullptr, "Gestione"}),
            Pezzo({Edit, "txtGestione", nullptr, nullptr, {.in = &txtGestione, .solaLettura = true}}, 1),
            Pezzo({Comando, "cmdSceltaGestione", "...", nullptr,
                   {.in = &cmdSceltaGestione, .clic = [this] { cmdSceltaGestioneClick(); },
                    .larghezzaMassima = kLarghezzaScelta}}),
        }),
        condavero::Griglia("grdRigheEstratto", righe, {
            {"DataContabile", "DataContabile", 80}, {"DataValuta", "DataValuta", 80}, {"Importo", "Importo", 80},
            {"Causale", "Causale", 60}, {"Descrizione", "Descrizione", 260}, {"Fornitore", "Fornitore", 120},
            {"NumeroDoc", "NumeroDoc", 70}, {"idMovimento", "idMovimento", 70}, {"bIgnoraRiga", "bIgnoraRiga", 50}},
            {.in = &grdRigheEstratto, .solaLettura = true, .opzioni = vcl::dgRowSelect}),
        condavero::Modulo({
            {Campo, "txtCausale",     "Causale",     "Causale",     {.in = &txtCausale, .solaLettura = true}},
            {Campo, "txtDescrizione", "Descrizione", "Descrizione", {.in = &txtDescrizione, .solaLettura = true}},
        }),
        condavero::Linea({
            condavero::Componente<vcl::TComboBox>("cmbFiltro", &cmbFiltro, [this](vcl::TComboBox& filtro) {
                filtro.SetItems({QStringLiteral("mostra tutte le righe"),
                                 QStringLiteral("mostra le righe da registrare"),
                                 QStringLiteral("mostra le righe registrate"),
                                 QStringLiteral("mostra le righe da ignorare")});
                filtro.setMinimumWidth(230);
                QObject::connect(&filtro, qOverload<int>(&QComboBox::activated), this,
                                 [this](int) { cmbFiltroClick(); });
            }),
            Pezzo({Spunta, "chkNoRiparto", "ignora riga", "bIgnoraRiga", {.in = &chkNoRiparto}}),
            Pezzo({Navigatore, "dbnavRigheEstratto", nullptr, nullptr,
                   {.in = &dbnavRigheEstratto, .chiedeRiga = true}}),
            Pezzo({Comando, "cmdCreaMovimento", "registra", nullptr,
                   {.in = &cmdCreaMovimento, .clic = [this] { cmdCreaMovimentoClick(); }, .scrive = true,
                    .suggerimento = "Crea il Movimento"}}),
            Pezzo({Comando, "cmdMovimento", "movimento", nullptr,
                   {.in = &cmdMovimento, .clic = [this] { cmdMovimentoClick(); }}}),
            Pezzo({Comando, "cmdCollegaMovimento", "collega", nullptr,
                   {.in = &cmdCollegaMovimento, .clic = [this] { cmdCollegaMovimentoClick(); }, .scrive = true,
                    .suggerimento = "collega la riga di estratto ad un Movimento esistente"}}),
        }),
    }));
    // A row is neither added nor edited here.
    dbnavRigheEstratto->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    dbnavRigheEstratto->SetVisibile(condavero::TNavigateBtn::nbEdit, false);

    // The mode is kept in the data module, so a frame opened later starts with the filter last
    // chosen in either window.
    if (damCondominio != nullptr)
        cmbFiltro->SetItemIndex(damCondominio->nFiltroRigheEstratto);
    // Setting the index from code does not emit activated, so the filter is applied by hand here.
    cmbFiltroClick();
    AggiornaContesto();
}

TfrRigheEstratto::~TfrRigheEstratto() = default;

// The name must stay equal to the one TfrmEstratti passes when it builds the frame; a change on
// one side alone would make the frame act as if it were in the other window.
bool TfrRigheEstratto::InEstratti() const
{
    return objectName() == QStringLiteral("frRigheEstrattoInEstratti");
}

// The two texts are plain copies of the values in Gestione and do not follow them, so this must be
// called after the year or the account changes.
void TfrRigheEstratto::AggiornaContesto()
{
    txtEsercizio->setText(condavero::ToQt(Gestione.DescrizioneEsercizio));
    txtGestione->setText(condavero::ToQt(Gestione.DescrizioneGestione));
}

void TfrRigheEstratto::cmdCreaMovimentoClick()
{
    EseguiEstratti([this] {
        const int movimento = RegistraRigaEstratto();
        grdRigheEstratto->setFocus();
        // Zero means no entry was made, so there is nothing to show and no window to open.
        if (movimento == 0)
            return;
        if (FormRegistrata(clsString("frmMovimentiConsuntivo")))
            MostraMovimento(movimento, -1);
        // Just the frame in the acquisition form opens the separate window; the other frame
        // already stands in it.
        if (InEstratti())
            ApriForm(clsString("frmMovimentiEstratto"));
    });
}

void TfrRigheEstratto::cmdMovimentoClick()
{
    EseguiEstratti([this] {
        const int movimento = GetFieldAsInt(datRigheEstratto->DataSet(), "idMovimento");
        // A row with no entry linked has idMovimento 0 and the button does nothing.
        if (movimento == 0)
            return;
        MostraMovimento(movimento, -1);
        if (InEstratti())
            ApriForm(clsString("frmMovimentiEstratto"));
    });
}

void TfrRigheEstratto::cmdCollegaMovimentoClick()
{
    // In the acquisition form the window beside the entries follows the link.
    EseguiEstratti([this] { CollegaRigaEstratto(InEstratti()); });
}

void TfrRigheEstratto::cmbFiltroClick()
{
    EseguiEstratti([this] {
        db::TDataSet* righe = datRigheEstratto->DataSet();
        const int modo = cmbFiltro->ItemIndex() < 0 ? 0 : cmbFiltro->ItemIndex();
        // The mode is stored before the rows are switched, so that it is already in place when the
        // filter is turned on and the data set refreshed.
        if (damCondominio != nullptr)
            damCondominio->nFiltroRigheEstratto = modo;
        if (righe == nullptr)
            return;
        // Mode 0 shows every row and turns the filter off; modes 1 to 3 turn it on. Going from 1
        // to 3 leaves the flag at true, so the change of mode needs the refresh that follows.
        righe->SetFiltered(modo > 0);
        RefreshDataSet(righe);
    });
}

void TfrRigheEstratto::cmdSceltaEstrattoClick()
{
    EseguiEstratti([this] {
        const int estratto = ScegliEstrattoConto(nullptr, clsString());
        // A cancelled choice passes in silence; the beep is for a statement that was chosen but
        // cannot be located in the table.
        if (estratto > 0 && !LocateId(datEstratti->DataSet(), "idEstratto", estratto))
            condavero::EmettiBeep();
    });
}

void TfrRigheEstratto::cmdSceltaEsercizioClick()
{
    EseguiEstratti([this] {
        const int esercizio = ScegliEsercizio(nullptr, nullptr, clsString(), 0, nullptr);
        if (esercizio <= 0)
            return;
        // A year not reached leaves the context as it was: no account is chosen under it.
        if (!LocateId(damCondominio->tblEsercizi, "idEsercizio", esercizio)) {
            condavero::MostraMessaggio(clsString("Non riesco a selezionare l'Esercizio scelto."), true, false);
            return;
        }
        // The year has to be located before the account is asked for, because
        // cmdSceltaGestioneClick passes Gestione.idEsercizio to its chooser.
        AggiornaContesto();
        cmdSceltaGestioneClick();
    });
}

void TfrRigheEstratto::cmdSceltaGestioneClick()
{
    EseguiEstratti([this] {
        const int gestione = ScegliGestione(nullptr, nullptr, clsString(), Gestione.idEsercizio, nullptr);
        if (gestione > 0 && !LocateId(damCondominio->tblGestioni, "idGestione", gestione)) {
            condavero::MostraMessaggio(clsString("Non riesco a selezionare la Gestione scelta."), true, false);
            return;
        }
        // A result of 0 or less comes this way too, so after a change of year the two texts are
        // rewritten even when no account is picked.
        AggiornaContesto();
        if (InEstratti())
            ApriForm(clsString("frmMovimentiConsuntivo"));
    });
}

// Acquisition form

TfrmEstratti::TfrmEstratti(QWidget* owner) : TfrmMDIScheda(owner), datConti(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmEstratti"));
    SetCaption(QStringLiteral("Acquisizione estratti conto"));
    panTab->SetWidth(760);
    pag->setTabText(0, QStringLiteral("Estratto"));
    lbDati->SetCaption(QStringLiteral("estratto conto"));
    db::TDataSource* master = datMaster.get();
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtNome",         "Nome",  "Nome",         {.in = &txtNome}},
        {Campo,   "txtDataEst",      "Data",  "DataEst",      {.in = &txtDataEst}},
        {Campo,   "txtNomeFile",     "File",  "NomeFile",     {.in = &txtNomeFile, .solaLettura = true}},
        {Scelta,  "rdgTipoEstratto", "Tipo",  "TipoEstratto",
                  {.in = &rdgTipoEstratto, .voci = kTipiEstratto, .colonne = 2}},
        {Elenco,  "cmbConto",        "Conto", "idConto",
                  {.in = &cmbConto, .lista = {datConti.get(), "idConto", "Nome"}}},
        {Comando, "cmdConto",        "...",   {},
                  {.in = &cmdConto, .clic = [this] { cmdContoClick(); }, .scrive = true, .accanto = true,
                   .larghezzaMassima = kLarghezzaScelta}},
        {Righe,   "memAiuto",        nullptr, {},             {.in = &memAiuto, .solaLettura = true, .intera = true}},
    }));
    memAiuto->SetText(QString::fromUtf8(
        "1) premi (+) per acquisire il file dell'estratto conto (CBI, CSV o TXT), dagli un nome e scegli il conto;\r\n"
        "2) nella pagina \"Righe Originali\" completa i titoli delle colonne cliccando sulla prima riga;\r\n"
        "3) premi \"acquisisci le righe\" e registra le righe nella pagina \"Righe acquisite\"."));
    PrimoCampo = txtNome;

    const auto senzaTitoli = [](QTableWidget& griglia) {
        griglia.horizontalHeader()->hide();
        griglia.verticalHeader()->hide();
    };
    condavero::ComponiPagine(pag, master, {
        {"tbsRigheOriginali", "Righe Originali", condavero::Colonna({
            condavero::Componente<QTableWidget>("grdFiltri", &grdFiltri, [this, senzaTitoli](QTableWidget& griglia) {
                // One row of cells above the data grid, one cell per column, where the user types
                // the text that filters the lines.
                griglia.setRowCount(1);
                senzaTitoli(griglia);
                griglia.setFixedHeight(griglia.rowHeight(0) + 4);
                // itemChanged fires for changes made by code as well as by typing; riempiendo_
                // tells them apart, so that filling the grids does not start another redraw.
                QObject::connect(&griglia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
                    if (!riempiendo_)
                        MostraRigheOriginali();
                });
            }),
            condavero::Componente<QTableWidget>("grdDati", &grdDati, [this, senzaTitoli](QTableWidget& griglia) {
                senzaTitoli(griglia);
                // Cells are not typed into: the titles in row 0 are picked from a list by pressing
                // on them.
                griglia.setEditTriggers(QAbstractItemView::NoEditTriggers);
                QObject::connect(&griglia, &QTableWidget::cellPressed, this,
                                 [this](int r, int c) { grdDatiMouseDown(r, c); });
                // A column dragged by the user takes its filter cell along. While the grid is
                // being filled each setColumnWidth would land here too, hence the flag.
                QObject::connect(griglia.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int) {
                    if (!riempiendo_)
                        AllineaFiltri();
                });
            }, 1),
            condavero::Linea({Pezzo({Comando, "cmdElabora", "acquisisci le righe", nullptr,
                                     {.in = &cmdElabora, .clic = [this] { cmdElaboraClick(); }, .scrive = true}})}),
         }), &tbsRigheOriginali},
        // The frame of the acquired rows is made with its name, which tells it where it stands.
        {"tbsRigheAcquisite", "Righe acquisite", condavero::Colonna({
            condavero::ComponenteCon<TfrRigheEstratto>("frRigheEstrattoInEstratti", &frRigheEstrattoInEstratti, {},
                                                        QStringLiteral("frRigheEstrattoInEstratti")),
         }), &tbsRigheAcquisite},
        {"tbsNote", "Note", condavero::Colonna({
            Pezzo({Memo, "memNote", nullptr, "Note", {.in = &memNote, .altezza = QWIDGETSIZE_MAX}}, 1),
         }), &tbsNote},
    });

    dbg->AddColumn(QStringLiteral("DataEst"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 160);
    if (damCondominio != nullptr)
        datConti->SetDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));

    // The insert action does not open an empty record: a new statement is born from a file.
    actInserisci->OnExecute = [this](QObject*) { AcquisisciEstratto(); };
    // The handler already in place is copied and runs first; its choice of close action is then
    // overwritten with caFree, so closing destroys the form.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmEstratti == this)
            frmEstratti = nullptr;
    };
}

TfrmEstratti::~TfrmEstratti()
{
    FormDestroy();
    // Covers a form destroyed without passing through OnClose. The comparison keeps an older form
    // from clearing the pointer to a newer one.
    if (frmEstratti == this)
        frmEstratti = nullptr;
}

void TfrmEstratti::FormCreate()
{
    // The tables are registered before the base FormCreate runs.
    RegistraDataSet(TabellaEstratti("tblEstratti"));
    RegistraDataSet(TabellaEstratti("tblRigheEstratto"));
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
    TfrmMDIScheda::FormCreate();
}

void TfrmEstratti::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    db::TDataSet* estratti = Master();
    // The grid is rebuilt when the current statement differs from the one shown. A change to a
    // field of the same record leaves it alone, so titles and widths not yet saved are not lost.
    if (estratti != nullptr && estratti->Active() && GetFieldAsInt(estratti, "idEstratto") != idMostrato_)
        MostraRigheOriginali();
}

// The file, the name, the account and the normalised text are all obtained before Append, so a
// cancel or an unreadable file at any of these steps leaves the table untouched.
void TfrmEstratti::AcquisisciEstratto()
{
    EseguiEstratti([this] {
        vcl::TOpenDialog dialogo;
        dialogo.Filter =
            QStringLiteral("File CSV (*.csv)|*.csv|File CBI (*.cbi)|*.cbi|File TXT (*.txt)|*.txt|Tutti i file (*.*)|*.*");
        if (!dialogo.Execute(this))
            return;
        const clsString percorso = condavero::FromQtString(dialogo.FileName);
        // Binary mode hands the bytes to NormalizzaEstratto as they are in the file, with no
        // translation of line ends.
        std::ifstream in(percorso.SystemPath(), std::ios::binary);
        if (!in)
            return;
        const std::string byte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QString nome = QStringLiteral("Estratto conto");
        if (!vcl::InputQuery(QStringLiteral("Acquisizione file"),
                             QStringLiteral("Inserisci il nome dell'estratto conto (ad esempio: \"Estratto conto "
                                            "gennaio 2025\")"),
                             nome) ||
            nome.trimmed().isEmpty())
            return;
        const int conto = ScegliConto(nullptr, nullptr, clsString());
        if (conto <= 0)
            return;
        clsString intestazione;
        clsString dati;
        // A reading error is caught here to name the file, the place and the reason; other
        // exceptions go on to EseguiEstratti.
        try {
            dati = NormalizzaEstratto(clsString::FromStdString(byte), intestazione);
        } catch (const vornbase::ErroreLettura& errore) {
            // E8 is the accented e in Windows-1252. The space after it ends the hex escape, which
            // would otherwise swallow any hex digit that followed.
            const std::string luogo = " non \xE8 stato acquisito (" + errore.Luogo() + "):\n\n" + errore.Motivo();
            condavero::MostraMessaggio(clsString("Il file \"") + percorso.ExtractFileName() + "\"" +
                                           clsString::FromStdString(luogo),
                                       true, false);
            return;
        }
        db::TDataSet* estratti = Master();
        estratti->Append();
        SetFieldAsInt(estratti, "idCondominio", Gestione.idCondominio);
        SetFieldAsInt(estratti, "idConto", conto);
        SetFieldAsDateTime(estratti, "DataEst", condavero::Adesso().Val);
        SetFieldAsClsString(estratti, "Nome", condavero::FromQtString(nome));
        SetFieldAsClsString(estratti, "NomeFile", percorso);
        SetFieldAsClsString(estratti, "Dati", dati);
        // Without a heading both fields stay unset, and MostraRigheOriginali then looks for titles
        // in an earlier statement.
        if (!intestazione.IsEmpty()) {
            SetFieldAsClsString(estratti, "OriginalHeader", intestazione);
            SetFieldAsClsString(estratti, "Header", intestazione);
        }
        estratti->Post();
        pag->SetActivePage(tbsRigheOriginali);
        MostraRigheOriginali();
        // The list itself is not used here: ElencoCampi is called because it also completes the
        // titles in row 0 of the grid just filled.
        vornbase::clsStrings elenco;
        ElencoCampi(elenco);
    });
}

void TfrmEstratti::MostraRigheOriginali()
{
    db::TDataSet* estratti = Master();
    if (estratti == nullptr || !estratti->Active())
        return;
    riempiendo_ = true;
    // Set ahead of the Post further down, so that a CambioScheda arriving during it finds the same
    // id and does not start a second redraw.
    idMostrato_ = GetFieldAsInt(estratti, "idEstratto");
    // The filters are read before the grid changes its columns, because AllineaFiltri may then cut
    // the filter row and drop the text of the removed cells.
    std::vector<clsString> filtri;
    for (int c = 0; c < grdFiltri->columnCount(); ++c)
        filtri.push_back(grdFiltri->item(0, c) != nullptr ? condavero::FromQtString(grdFiltri->item(0, c)->text())
                                                           : clsString());
    const clsString dati = FiltraRigheEstratto(GetFieldAsString(estratti, "Dati"), filtri);
    vornbase::clsCSV tabella(dati, '\t');
    grdDati->clear();
    grdDati->setRowCount(tabella.Count() + 1);
    grdDati->setColumnCount(tabella.GetColumnCount());
    for (int r = 0; r < tabella.Count(); ++r)
        for (int c = 0; c < tabella.GetColumnCount(); ++c)
            ScriviCella(grdDati, r + 1, c, tabella.GetCell(r, c));
    clsString header = GetFieldAsString(estratti, "Header");
    clsString larghezze = GetFieldAsString(estratti, "Widths");
    // With no titles stored, the first line serves as a key: the latest other statement with the
    // same OriginalHeader lends its titles, widths and type. Failing that, a first line containing
    // "MavKey" makes the type "M".
    if (header.IsEmpty() && tabella.Count() > 0) {
        const clsString originale = tabella.GetRowText(0, '\t');
        clsSmartDataSet precedente("select idEstratto,Header,Widths,TipoEstratto from Estratti where OriginalHeader=" +
                                       sqlEngine->SqlString(originale) + " and idEstratto<>" +
                                       std::to_string(idMostrato_) + " order by idEstratto desc",
                                   false);
        clsString tipo;
        if (precedente.GetDataSet() != nullptr && !precedente.Eof()) {
            header = precedente.GetString("Header");
            larghezze = precedente.GetString("Widths");
            tipo = precedente.GetString("TipoEstratto").Trim();
        } else if (originale.Contains(clsString("MavKey"), false)) {
            tipo = "M";
        }
        // The type is only ever raised to "M" here, never set back, and a record that already has
        // it is not written again.
        if (tipo == clsString("M") && GetFieldAsString(estratti, "TipoEstratto") != clsString("M")) {
            estratti->Edit();
            SetFieldAsString(estratti, "TipoEstratto", "M");
            estratti->Post();
        }
    }
    // Titles beyond the last column are ignored. Borrowed titles are shown but not stored;
    // SalvaIntestazioni writes them.
    const std::vector<clsString> titoli = DividiTab(header);
    for (std::size_t c = 0; c < titoli.size() && static_cast<int>(c) < grdDati->columnCount(); ++c)
        ScriviCella(grdDati, 0, static_cast<int>(c), titoli[c]);
    // The widths are a comma list in column order: "80,120,0" sets the first two columns to 80 and
    // 120 and leaves the third as it was, since widths of 0 or less are skipped.
    const std::vector<clsString> misure = [&] {
        std::vector<clsString> parti;
        int posizione = 0;
        while (posizione >= 0 && posizione < larghezze.Length())
            parti.push_back(larghezze.NextToken(',', posizione, false, false, 0));
        return parti;
    }();
    for (std::size_t c = 0; c < misure.size() && static_cast<int>(c) < grdDati->columnCount(); ++c)
        if (const int w = static_cast<int>(misure[c].ToInt64()); w > 0)
            grdDati->setColumnWidth(static_cast<int>(c), w);
    riempiendo_ = false;
    // Needed even though the widths were set above, because the resize handler stayed idle while
    // riempiendo_ was true.
    AllineaFiltri();
}

void TfrmEstratti::AllineaFiltri()
{
    // The earlier value is put back at the end rather than false, so a call made during a fill
    // does not lift the caller's guard.
    const bool prima = riempiendo_;
    riempiendo_ = true;
    if (grdFiltri->columnCount() != grdDati->columnCount())
        grdFiltri->setColumnCount(grdDati->columnCount());
    for (int c = 0; c < grdDati->columnCount(); ++c)
        grdFiltri->setColumnWidth(c, grdDati->columnWidth(c));
    riempiendo_ = prima;
}

// Does two jobs: it fills elenco with the titles offered for the statement's type, and it lets
// CompletaTitoli complete the titles in row 0, judging by the first line of the file. The new
// titles reach the grid but not the record, so a caller that wants them kept must call
// SalvaIntestazioni.
void TfrmEstratti::ElencoCampi(vornbase::clsStrings& elenco)
{
    const clsString tipo = GetFieldAsString(Master(), "TipoEstratto");
    for (const clsString& titolo : TitoliOfferti(tipo))
        elenco.AddString(titolo);
    std::vector<clsString> titoli;
    std::vector<clsString> intestazione;
    for (int c = 0; c < grdDati->columnCount(); ++c) {
        titoli.push_back(grdDati->item(0, c) != nullptr ? condavero::FromQtString(grdDati->item(0, c)->text())
                                                        : clsString());
        // Row 1 is the first line of the file. With no data the row does not exist, item gives
        // null and the heading is made of empty texts.
        intestazione.push_back(grdDati->item(1, c) != nullptr ? condavero::FromQtString(grdDati->item(1, c)->text())
                                                              : clsString());
    }
    if (!CompletaTitoli(titoli, intestazione, tipo))
        return;
    riempiendo_ = true;
    for (std::size_t c = 0; c < titoli.size(); ++c)
        ScriviCella(grdDati, 0, static_cast<int>(c), titoli[c]);
    riempiendo_ = false;
}

// Stores the state of the grid in the record, where MostraRigheOriginali reads it back for this
// statement or for a later one with the same first line.
void TfrmEstratti::SalvaIntestazioni()
{
    EseguiEstratti([this] {
        db::TDataSet* estratti = Master();
        if (estratti == nullptr || !estratti->Active() || GetFieldAsInt(estratti, "idEstratto") == 0)
            return;
        clsString larghezze;
        for (int c = 0; c < grdDati->columnCount(); ++c)
            larghezze += (c > 0 ? clsString(",") : clsString()) + clsString().AssignInt(grdDati->columnWidth(c));
        EditRecord(estratti);
        // The cells are joined with tabs, as GetRowText joins them in MostraRigheOriginali; the
        // lookup there compares the whole text, so both sides must keep the same separator.
        SetFieldAsClsString(estratti, "OriginalHeader", RigaGriglia(grdDati, 1));
        SetFieldAsClsString(estratti, "Header", RigaGriglia(grdDati, 0));
        SetFieldAsClsString(estratti, "Widths", larghezze);
        estratti->Post();
    });
}

// A press anywhere in the grid completes the titles and saves them with the widths; on row 0 the
// user first picks a title for that column. Cancelling the pick returns before the save.
void TfrmEstratti::grdDatiMouseDown(int riga, int colonna)
{
    vornbase::clsStrings elenco;
    ElencoCampi(elenco);
    if (riga == 0) {
        // The user reads the titles as words; the column keeps the stored title.
        vornbase::clsStrings parole;
        // The words are added in the order of elenco, so the position chosen in one list is valid
        // in the other. Sorting either alone would assign the wrong field.
        for (int i = 0; i < elenco.Count(); ++i)
            parole.AddString(condavero::FromQtString(TitoloCampo(condavero::ToQt(elenco.GetValueAt(i)))));
        bool scelto = false;
        const int posizione = ScegliDaElenco(nullptr, clsString(), parole, false,
                                             clsString("Seleziona il campo per la colonna selezionata"), nullptr,
                                             true, -1, &scelto);
        if (!scelto || posizione < 0 || posizione >= elenco.Count())
            return;
        riempiendo_ = true;
        ScriviCella(grdDati, 0, colonna, elenco.GetValueAt(posizione));
        riempiendo_ = false;
    }
    SalvaIntestazioni();
    AllineaFiltri();
}

void TfrmEstratti::cmdElaboraClick()
{
    EseguiEstratti([this] {
        // Changes still being edited, such as the account just chosen, are posted before the rows
        // are made from the record.
        PostIfEditing(Master());
        // When no row was acquired the user stays on the original lines, where the titles can be
        // corrected.
        if (AcquisisciRigheEstratto() <= 0)
            return;
        pag->SetActivePage(tbsRigheAcquisite);
        frRigheEstrattoInEstratti->AggiornaContesto();
    });
}

void TfrmEstratti::cmdContoClick()
{
    EseguiEstratti([this] {
        const int conto = ScegliConto(nullptr, nullptr, clsString());
        if (conto <= 0)
            return;
        // The record is left in edit: the account is saved by a later post, such as the one at the
        // start of cmdElaboraClick.
        EditRecord(Master());
        SetFieldAsInt(Master(), "idConto", conto);
    });
}

// Window of the rows beside the entries

TfrmMovimentiEstratto::TfrmMovimentiEstratto(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmMovimentiEstratto"));
    SetCaption(QStringLiteral("Righe dell'estratto conto"));
    // The window stays above the entries form, so the statement rows remain visible while an entry
    // is being worked on.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // No data source is given because the frame inside brings its own.
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        condavero::ComponenteCon<TfrRigheEstratto>("frRigheEstratto", &frRigheEstratto, {},
                                                    QStringLiteral("frRigheEstratto")),
    }));
    resize(900, 420);
    OnShow = [this](QObject*) {
        // The flags are taken once. On a second show they would already be true, and recording
        // them again would lose the values to restore.
        if (solaLettura_.empty() && condavero::SoloLetturaPer(this))
            for (const char* nome : {"tblEstratti", "tblRigheEstratto"})
                if (db::TADOTable* tabella = TabellaEstratti(nome)) {
                    solaLettura_.emplace_back(tabella, tabella->ReadOnly);
                    tabella->ReadOnly = true;
                }
        if (damEsercizio != nullptr)
            RefreshDataSet(damEsercizio->tblMovimentiConsuntivo);
        // The statements are refreshed before their rows, and the texts of the frame are
        // rewritten, since the year or account may have changed while the window was hidden.
        RefreshDataSet(TabellaEstratti("tblEstratti"));
        RefreshDataSet(TabellaEstratti("tblRigheEstratto"));
        frRigheEstratto->AggiornaContesto();
    };
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        azione = vcl::caFree;
        if (frmMovimentiEstratto == this)
            frmMovimentiEstratto = nullptr;
    };
}

TfrmMovimentiEstratto::~TfrmMovimentiEstratto()
{
    // The tables belong to the shared data module and outlive this window, so the ReadOnly values
    // found at the first show are put back; otherwise the other forms would find them locked.
    for (auto it = solaLettura_.rbegin(); it != solaLettura_.rend(); ++it)
        it->first->ReadOnly = it->second;
    if (frmMovimentiEstratto == this)
        frmMovimentiEstratto = nullptr;
}

// The form has no owner here and frees itself on close, so the caller must not keep the pointer
// beyond that.
vcl::TForm* NuovoEstratti()
{
    frmEstratti = new TfrmEstratti();
    return frmEstratti;
}

// The form's own close handler and destructor reset the global pointer set here.
vcl::TForm* NuovoMovimentiEstratto()
{
    frmMovimentiEstratto = new TfrmMovimentiEstratto();
    return frmMovimentiEstratto;
}
