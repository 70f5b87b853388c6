/*
 * Runs the window for a condominium's meetings: the meeting's own data, its resolutions and their
 * votes, its participants, the closing texts and a search over past resolutions. The constructor
 * builds every page and binds it to shared tables fetched from the data modules, while two queries
 * and one table view belong to the form. Buttons act on the current row or run SQL for a whole
 * resolution or meeting, then reopen the tables so that the grids show what the database holds.
 * Changes spanning several rows run in one transaction together with the recount of the outcomes.
 */
#include "screen/forms/registry/Assemblee.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Assemblee.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QLabel>
#include <QTextCursor>

#include <exception>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmAssemblee* frmAssemblee = nullptr;

namespace {

// In each pair the code comes first and the caption second, with & marking the shortcut letter.
// The type codes start from 0 while the call codes start from 1, so a position in the list must
// not be taken for the code: the second call is at index 1 but has code 2.
constexpr condavero::VoceScelta kTipiAssemblea[] = {{"0", "&Ordinaria"}, {"1", "&Straordinaria"}};
constexpr condavero::VoceScelta kConvocazioni[] = {{"1", "&Prima"}, {"2", "&Seconda"}};
// cmbMacroChange inserts only what stands before the first space, so a code must hold no space and
// must be followed by one. From "#luogo# luogo dell'assemblea" the text receives "#luogo#"; the
// rest is there for the user who reads the list.
constexpr const char* kMacro[] = {"#data# data dell'assemblea",
                                  "#luogo# luogo dell'assemblea",
                                  "#presidente# presidente dell'assemblea",
                                  "#segretario# segreatario dell'assemblea",
                                  "#tipo# ordinaria/straordinaria",
                                  "#convocazione# prima/seconda convocazione",
                                  "#amministratore# noem dell'amministratore in carica"};
// The vote buttons with their numbers.
constexpr struct {
    // PaginaVotazione gives this name to the button control.
    const char* Nome;
    const char* Testo;
    // From 0 up it is the position of the vote's letter in kCodiciVoto, so the two lists must keep
    // the same order. The value -1 matches no letter: cmdVotoClick then writes nothing and just
    // reads the current voter's name.
    int Numero;
} kPulsantiVoto[] = {{"cmdFavorevole", "&Favorevole", 0}, {"cmdContrario", "&Contrario", 1},
                     {"cmdAstenuto", "&Astenuto", 2},      {"cmdAssenteVoto", "- assente", 3},
                     {"cmdNonDato", "?", 4},               {"cmdLeggi", "leggi", -1}};

// The order of the tests matters: a null pointer and a closed table both count as empty before
// IsEmpty is asked, so callers can pass a table that its module did not supply.
bool VuotoAssemblea(const db::TDataSet* ds)
{
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

// Yes alone counts as consent: No and Cancel both give false, and callers then leave the data
// untouched.
bool Conferma(const std::string& domanda)
{
    return condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

// The outcome shows as words whatever the column's type in the database.
void EsitoInParole(db::TDataSet* ds)
{
    // A table without the column, or a null table, is left as it is. The handler belongs to the
    // field object, so it has to be set again wherever the fields may have been created anew, as
    // cmdCercaDeliberaClick does after each Open.
    if (db::TField* approvata = ds != nullptr ? ds->FindField("Approvata") : nullptr)
        approvata->OnGetText = [](const db::TField* field, std::string& testo, bool display) {
            // Only text meant for display is replaced, so the value used for editing keeps its raw
            // form, and a null outcome is not turned into "No". The accented letter is written as
            // its two UTF-8 bytes.
            if (display && !field->IsNull())
                testo = field->AsBoolean() ? "S\xc3\xac" : "No";
        };
}

// The presence shows as words, not 1 and 0.
void PresenzaInParole(db::TDataSet* ds)
{
    // Must run once the table's fields exist, because a missing field is skipped without any sign.
    if (db::TField* presente = ds != nullptr ? ds->FindField("Presente") : nullptr)
        presente->OnGetText = [](const db::TField* field, std::string& testo, bool display) {
            // Any number other than 0 reads as present; a null is left as it is on screen,
            // although the SQL of cmdTuttiClick counts a null presence as absent.
            if (display && !field->IsNull())
                testo = field->AsInteger() != 0 ? "S\xc3\xac" : "No";
        };
}

// A closed table stays closed: reopening one here would load rows that nobody had asked for.
void Riapri(db::TDataSet* ds)
{
    if (ds != nullptr && ds->Active())
        RefreshDataSet(ds);
}

}  // namespace

// The order of the steps is binding: the datasets come first, then the lookup lists, then the
// pages that take their addresses, and last the handlers, which use controls that exist only once
// the pages are composed.
TfrmAssemblee::TfrmAssemblee(QWidget* owner)
    : TfrmMDIScheda(owner), sqlSomme(std::make_unique<db::TADOQuery>()),
      tblTabelleView(std::make_unique<db::TADOTable>()), sqlCerca(std::make_unique<db::TADOQuery>()),
      datSomme_(std::make_unique<db::TDataSource>()), datCerca_(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmAssemblee"));
    SetCaption(QStringLiteral("Assemblee "));
    HelpKeyword = QStringLiteral("Assemblee");
    resize(1250, 760);
    panTab->SetWidth(720);
    lbDati->SetCaption(QStringLiteral("dati dell'Assemblea"));
    pag->setTabText(0, QStringLiteral("&Assemblea"));
    db::TDataSource* master = datMaster.get();

    // The two queries get no SQL here: cmdSommeClick and cmdCercaDeliberaClick write it when they
    // are needed. tblTabelleView is a read-only detail of datEsercizi, linked on the year, which
    // is why its index begins with idEsercizio.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlSomme.get(), .nome = "sqlSomme", .solaLettura = true, .fonte = datSomme_.get()},
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca_.get()},
        {.dati = tblTabelleView.get(), .nome = "tblTabelleView", .tabella = "Tabelle",
         .indice = "idEsercizio;Ordine;Nome;idTabella", .master = DelModulo<db::TDataSource>(damCondominio, "datEsercizi"),
         .campiMaster = "IdEsercizio", .solaLettura = true},
    });
    FormatiNumeri(tblTabelleView.get());
    // fonti_ owns the data sources for the life of the form, and the pages keep plain pointers to
    // them. When the vector grows it moves the unique_ptr objects and not the sources they point
    // to, so pointers taken earlier stay valid.
    db::TDataSource* delibere =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea"))).get();
    db::TDataSource* voti =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera"))).get();
    db::TDataSource* partecipanti =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea"))).get();
    // The meeting picks its table from tblTabelle of damEsercizio, while a resolution picks from
    // tblTabelleView, the form's own view.
    const condavero::ListaScelta tabelle =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damEsercizio, "tblTabelle"), "idTabella", "Nome");
    const condavero::ListaScelta tabelleView = condavero::ListaDi(fonti_, tblTabelleView.get(), "idTabella", "Nome");
    const condavero::ListaScelta gruppi =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblGruppi"), "idGruppo", "Nome");
    const condavero::ListaScelta tipiDelibere = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoDelibere"), "idTipoDelibere", "Descrizione");
    const condavero::ListaScelta persone =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblPersone"), "idPersona", "Nominativo");

    using enum condavero::TipoRiga;
    using condavero::Pezzo;

    // The meeting
    vcl::TDBEdit* data = nullptr;
    // The fields bind to the meeting through master. Each .in address is filled while the form is
    // composed, so the control behind it can be used only after this call.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtData",       "Data 1a conv.",  "Data", {.in = &data}},
        {Campo,   "txtQuando",     "Ora 1a conv.",   "Quando"},
        {Campo,   "txtLuogo",      "Luogo 1a conv.", "Luogo"},
        {Campo,   "txtPresidente", "Presidente",     "Presidente"},
        {Campo,   "txtSegretario", "Segretario",     "Segretario"},
        {Elenco,  "lkcmbTabella",  "Tabella",        "IdTabella",
                  {.lista = tabelle,
                   .suggerimento = "Tabella dalla quale acquisire i millesimi per il calcolo dell'approvazione"}},
        {Scelta,  "rdgTipo",       "Tipo",           "Tipo", {.voci = kTipiAssemblea, .colonne = 2}},
        {Scelta,  "rdgConvocazione", "Convocazione", "Convocazione",
                  {.voci = kConvocazioni, .colonne = 2, .accanto = true}},
        {Campo,   "txtData2",      "Data 2a conv.",  "Data2"},
        {Campo,   "txtQuando2",    "Ora 2a conv.",   "Quando2"},
        {Campo,   "txtLuogo2",     "Luogo 2a conv",  "Luogo2"},
        {Elenco,  "lkcmbGruppo",   "Gruppo",         "idGruppo",
                  {.lista = gruppi, .suggerimento = "Gruppo dal quale selezionare le unit\xc3\xa0 (se vuoto = tutte)"}},
        {Comando, "cmdAggiornaPartecipanti", "Aggiorna partecipanti e millesimi", {},
                  {.in = &cmdAggiornaPartecipanti, .clic = [this] { cmdAggiornaPartecipantiClick(); },
                   .scrive = true}},
        {Comando, "cmdCancellaAssenti",      "Cancella gli assenti dalle delibere", {},
                  {.in = &cmdCancellaAssenti, .clic = [this] { cmdCancellaAssentiClick(); }, .scrive = true}},
    }));
    // Set after ComponiForm because data is null until the date field has been created.
    PrimoCampo = data;

    // Must come before the pages are composed: PaginaVotazione hands out the address of each
    // element, and a later resize could move the array and leave those addresses dangling.
    cmdVoti.resize(std::size(kPulsantiVoto));
    // The page functions in this list run before ComponiPagine itself, so everything they capture
    // or point to must already be in place. The pages of resolutions and participants bind to
    // their own sources, the texts of the other pages to the meeting.
    condavero::ComponiPagine(pag, master, {
        {"tbsDelibere",     "Delibere",     PaginaDelibere(delibere, voti, tipiDelibere, tabelleView), &tbsDelibere},
        {"tbsOdg",          "O.d.g.",       condavero::Colonna({
                                                Pezzo({Titolo, nullptr,
                                                       "ordine del giorno da stampare in testa al verbale"}),
                                                condavero::Modulo({{Lista, "cmbMacro", "Macro", {}, {.in = &cmbMacro}}}),
                                                Pezzo({Testo, "memOdg", nullptr, "Odg", {.in = &memOdg}}, 1),
                                            }, {.margini = 4}),
                             &tbsOdg},
        {"tbsPartecipanti", "Partecipanti", PaginaPartecipanti(partecipanti, persone), &tbsPartecipanti},
        {"tbsConclusioni",  "Conclusioni",  condavero::Colonna({
                                                Pezzo({Titolo, nullptr, "conclusioni da stampare in calce al verbale"}),
                                                condavero::Modulo({{Testo, "memConclusioni", "Conclusioni",
                                                                    "Conclusioni"}}),
                                                condavero::Spazio(0),
                                            }, {.margini = 4}),
                             &tbsConclusioni},
        {"tbsAllegati",     "Allegati",     condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
                             &tbsAllegati},
        {"tbsNote",         "Note",         condavero::Colonna({
                                                Pezzo({Titolo, nullptr,
                                                       "note libere per l'amministratore da non stampare"}),
                                                condavero::Modulo({{Testo, "memNote", "Note", "Note"}}),
                                                condavero::Spazio(0),
                                            }, {.margini = 4}),
                             &tbsNote},
    });
    // The pointers in cmdVoti are filled by now. Its order is that of kPulsantiVoto, so the same
    // index gives the button and its number.
    for (std::size_t i = 0; i < cmdVoti.size(); ++i)
        cmdVoti[i]->setProperty("numero", kPulsantiVoto[i].Numero);
    // The descriptions pass through fromUtf8, so any accented letter added to kMacro must be
    // written in UTF-8.
    QStringList macro;
    for (const char* voce : kMacro)
        macro << QString::fromUtf8(voce);
    cmbMacro->SetItems(macro);
    cmbMacro->setPlaceholderText(QStringLiteral("scegli il codice che vuoi inserire..."));
    // No entry is selected at the start, which lets the placeholder show. The change handler is
    // connected further down, so filling the list cannot insert a code into the agenda.
    cmbMacro->SetItemIndex(-1);
    // The thousandths of an absent participant are greyed.
    dbgPartecipanti->SetStripes();
    // Column 0 is the person's name, a field computed for display. The other columns of this grid
    // can be edited in place.
    dbgPartecipanti->Columns(0).ReadOnly = true;
    dbgPartecipanti->OnSelectBackColor = [](QObject*, int col, int, db::TDataSet* ds, vcl::TColor& fondo,
                                            vcl::TColor&) {
        // The column number passed in includes the grid's fixed columns, so they are added to the
        // index: data column 1 is the one with the thousandths, right after the person.
        if (col == 1 + condavero::TVornDBGrid::FixedCols && GetFieldAsInt(ds, "Presente") == 0)
            fondo = vcl::RGB(192, 192, 192);
    };

    // These two columns are for the list of meetings in the base form's grid.
    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("Luogo"), QStringLiteral("Luogo"), 200);
    // The meeting's resolutions below the list, placed by their alignment.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Griglia("grdDelibere", delibere, {{"TitoloDelibera", "Titolo", 220}, {"Approvata", "Approvata", 70}},
                           {.in = &grdDelibere, .solaLettura = true}),
    }));
    // The grid lies in the panel of the meeting list, outside the pages, so the resolutions of the
    // current meeting stay visible whichever page is open.
    grdDelibere->SetHeight(200);
    grdDelibere->SetAlign(vcl::alBottom);

    cmbMacro->OnChange = [this](QObject*) { cmbMacroChange(); };
    // Enter moves to the next voter, so the votes can be gone through from the keyboard. The key
    // is cleared to keep the grid from handling it as well; on an empty table it passes through
    // unchanged.
    dbgVoti->OnKeyPress = [this](QObject*, QChar& tasto) {
        if ((tasto == QChar(13) || tasto == QChar(10)) && !VuotoAssemblea(Voti())) {
            tasto = QChar();
            Voti()->Next();
        }
    };
    pag->OnChange = [this](QObject*) { pagAssembleeChange(); };
    pagDelibere->OnChange = [this](QObject*) { pagDelibereChange(); };
    // A resolution without a type is counted as not approved: the card says so.
    delibere->OnDataChange = [this](db::TDataSource*, db::TField*) {
        // Runs at each change of row or field, so the warning disappears as soon as a type is
        // chosen. With no resolution at all it stays hidden, since there is nothing to warn about.
        db::TDataSet* ds = Delibere();
        lblSenzaTipo->setVisible(!VuotoAssemblea(ds) && GetFieldAsInt(ds, "IdTipoDelibera") == 0);
    };

    // The handler set by the base form is copied before being replaced and still runs first. The
    // action is set after it, so the form is freed on closing whatever the earlier handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmAssemblee == this)
            frmAssemblee = nullptr;
    };
}

// The resolutions, with their own pages.
condavero::Elemento TfrmAssemblee::PaginaDelibere(db::TDataSource* delibere, db::TDataSource* voti,
                                                  const condavero::ListaScelta& tipi,
                                                  const condavero::ListaScelta& tabelle)
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // These inner pages name the resolutions' source explicitly, because the pages around them are
    // bound to the meeting.
    return condavero::Colonna({condavero::Pagine("pagDelibere", {
        {"tbsDelibera",      "Delibera",  PaginaDelibera(delibere, tipi, tabelle), &tbsDelibera},
        {"tbsTesto",         "Testo",     condavero::Colonna({
                                              Pezzo({Titolo, nullptr, "testo della delibera"}),
                                              condavero::Modulo(delibere, {
                                                  {Testo, "memTestoDelibera", "Testo", "Delibera"},
                                              }),
                                              condavero::Spazio(0),
                                          }, {.margini = 4}),
         &tbsTesto},
        {"tbsVotazione",     "Votazione", PaginaVotazione(delibere, voti), &tbsVotazione},
        {"tbsCercaDelibere", "Cerca",     PaginaCercaDelibere(), &tbsCercaDelibere},
        {"tbsNoteDelibera",  "Note",      condavero::Colonna({
                                              Pezzo({Titolo, nullptr, "note della delibera"}),
                                              condavero::Modulo(delibere, {
                                                  {Memo, "memNoteDelibera", "Note", "Note", {.altezza = 200}},
                                              }),
                                              condavero::Spazio(0),
                                          }, {.margini = 4}),
         &tbsNoteDelibera},
    }, {.in = &pagDelibere})}, {.margini = 0});
}

// Composes the card of one resolution. The text box edits the same Delibera column as the separate
// text page, so a change made in either is a change to the same field. The warning about the
// missing type is created hidden, and the data change handler set in the constructor decides when
// it shows. The table chosen here is for this resolution alone, in place of the meeting's own.
condavero::Elemento TfrmAssemblee::PaginaDelibera(db::TDataSource* delibere, const condavero::ListaScelta& tipi,
                                                  const condavero::ListaScelta& tabelle)
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "delibera dell'Assemblea"}),
        condavero::Modulo(delibere, {
            {Navigatore, "dbnavDelibere"},
            {Elenco,  "lkcmbTipoDelibera", "Tipo",  "IdTipoDelibera", {.lista = tipi}},
            {Comando, "cmdTipoDelibere",   "...",   {},
                      {.in = &cmdTipoDelibere, .clic = [] { ApriForm(clsString("frmTipoDelibere")); },
                       .accanto = true}},
            {Nota,    "lblSenzaTipo",
                      "Senza Tipo la delibera risulta non approvata: scegli il Tipo, con le maggioranze che richiede",
                      {}, {.in = &lblSenzaTipo, .visibile = false}},
            {Spunta,  "ckApprovata",       "Approvata", "Approvata"},
            {Campo,   "txtTitolo",         "Titolo", "TitoloDelibera"},
            {Testo,   "memDelibera",       "Testo",  "Delibera", {.altezza = 160}},
            {Spunta,  "ckStampaVotazione", "Stampa la votazione", "bStampaVotazione"},
            {Spunta,  "ckStampaEsito",     "Stampa l'esito della votazione", "bStampaEsitoVotazione"},
            {Elenco,  "lkcmbTabellaDelibera", "Tabella", "idTabella",
                      {.lista = tabelle,
                       .suggerimento = "Tabella specifica, se non si usa quella predefinita dell'Assemblea"}},
            {Campo,   "txtOrdine",         "Ordine", "Ordine"},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

// Builds the voting page. The grid and the four totals are read-only: votes change through the
// buttons, and the totals are columns of the resolution, so they show what the recount has stored
// and are not summed on screen.
condavero::Elemento TfrmAssemblee::PaginaVotazione(db::TDataSource* delibere, db::TDataSource* voti)
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    std::vector<condavero::Elemento> pulsantiVoto;
    for (std::size_t i = 0; i < std::size(kPulsantiVoto); ++i) {
        // Copied into a local so that each button's lambda captures its own number by value; the
        // loop index no longer exists when the button is pressed.
        const int numero = kPulsantiVoto[i].Numero;
        pulsantiVoto.push_back(Pezzo({Comando, kPulsantiVoto[i].Nome, kPulsantiVoto[i].Testo, nullptr,
                                      {.in = &cmdVoti[i], .clic = [this, numero] { cmdVotoClick(numero); },
                                       .scrive = true}}));
    }
    // The trailing space takes up the spare width of the row.
    pulsantiVoto.push_back(condavero::Spazio(1));
    return condavero::Colonna({
        Pezzo({Titolo, nullptr, "votazione della delibera"}),
        condavero::Modulo(voti, {{Navigatore, "dbnavVoti"}}),
        condavero::Linea({
            Pezzo({Comando, "cmdTuttiFavorevoli", "Tutti Favorevoli", nullptr,
                   {.in = &cmdTuttiFavorevoli, .clic = [this] { cmdTuttiClick(true); }, .scrive = true}}),
            Pezzo({Comando, "cmdTuttiContrari",   "Tutti Contrari",   nullptr,
                   {.in = &cmdTuttiContrari, .clic = [this] { cmdTuttiClick(false); }, .scrive = true}}),
            Pezzo({Comando, "cmdAggiungiPersone", "+ Persone",        nullptr,
                   {.in = &cmdAggiungiPersone, .clic = [this] { cmdAggiungiPersoneClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdTogliAssenti",    "- Assenti",        nullptr,
                   {.in = &cmdTogliAssenti, .clic = [this] { cmdTogliAssentiClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdAggiornaVoti",    "Aggiorna",         nullptr,
                   {.in = &cmdAggiornaVoti, .clic = [this] { cmdAggiornaVotiClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdCercaVoto",       "Cerca",            nullptr,
                   {.in = &cmdCercaVoto, .clic = [this] { cmdCercaVotoClick(); }}}),
            condavero::Spazio(1),
        }),
        condavero::Griglia("dbgVoti", voti,
                           {{"calPersona", "Persona", 240}, {"calVoto", "Voto", 90},
                            {"MillesimiVoto", "Millesimi", 90}},
                           {.in = &dbgVoti, .solaLettura = true}),
        condavero::Modulo(delibere, {
            {Campo, "txtPersoneFavorevoli",   "Persone favorevoli",   "PersoneFavorevoli",   {.solaLettura = true}},
            {Campo, "txtPersoneVotanti",      "Persone votanti",      "PersoneVotanti",      {.solaLettura = true}},
            {Campo, "txtMillesimiFavorevoli", "Millesimi favorevoli", "MillesimiFavorevoli", {.solaLettura = true}},
            {Campo, "txtMillesimiVotanti",    "Millesimi votanti",    "MillesimiVotanti",    {.solaLettura = true}},
        }),
        condavero::Linea(std::move(pulsantiVoto)),
    }, {.margini = 4});
}

// Two search boxes share one query and one grid: the flag passed to cmdCercaDeliberaClick is true
// for the resolution's text and false for the name of its type. A new search therefore replaces
// the result of the other box.
condavero::Elemento TfrmAssemblee::PaginaCercaDelibere()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "cerca le delibere di tutte le Assemblee"}),
        condavero::Modulo({
            {Edit,    "txtCercaTesto", "Testo delibera", {}, {.in = &txtCercaTesto}},
            {Comando, "cmdCercaTesto", "Cerca",          {},
                      {.in = &cmdCercaTesto, .clic = [this] { cmdCercaDeliberaClick(true); }, .accanto = true}},
            {Edit,    "txtCercaTipo",  "Tipo delibera",  {}, {.in = &txtCercaTipo}},
            {Comando, "cmdCercaTipo",  "Cerca",          {},
                      {.in = &cmdCercaTipo, .clic = [this] { cmdCercaDeliberaClick(false); }, .accanto = true}},
        }),
        condavero::Griglia("dbgCerca", datCerca_.get(),
                           {{"Delibera", "Delibera", 260}, {"Approvata", "Approvata", 60},
                            {"Descrizione", "Tipo", 160}},
                           {.in = &dbgCerca, .solaLettura = true}),
    }, {.margini = 4});
}

// Composes the participants' card, their grid and the totals. The totals come from sqlSomme and
// not from the rows on screen, so they are a snapshot: cmdSommeClick refills them from its button,
// on entering the page and after the participants are updated.
condavero::Elemento TfrmAssemblee::PaginaPartecipanti(db::TDataSource* partecipanti,
                                                      const condavero::ListaScelta& persone)
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "partecipanti all'Assemblea"}),
        condavero::Modulo(partecipanti, {
            {Navigatore, "dbnavPartecipanti"},
            {Elenco,  "lkcmbPersona",  "Persona",   "idPersona", {.lista = persone}},
            {Comando, "cmdSceltaPersona", "...",    {},
                      {.in = &cmdSceltaPersona, .clic = [this] { cmdSceltaPersonaClick(); }, .scrive = true,
                       .accanto = true}},
            {Comando, "cmdCercaPersona",  "?",      {},
                      {.in = &cmdCercaPersona, .clic = [this] { cmdCercaPersonaClick(); }, .accanto = true}},
            {Spunta,  "ckPresente",    "S\xc3\xac", "Presente", {.etichetta = "Presente"}},
            {Campo,   "txtMillesimi",  "Millesimi", "Millesimi"},
            {Campo,   "txtDelegato",   "Delegato",  "Delegato"},
            {Comando, "cmdPresente",   "&Presente", {},
                      {.in = &cmdPresente, .clic = [this] { cmdPresenzaClick(1); }, .scrive = true}},
            {Comando, "cmdAssente",    "&Assente",  {},
                      {.in = &cmdAssente, .clic = [this] { cmdPresenzaClick(0); }, .scrive = true, .accanto = true}},
            {Comando, "cmdRileggi",    "&Rileggi",  {},
                      {.in = &cmdRileggi, .clic = [this] { cmdRileggiClick(); }, .accanto = true}},
        }),
        condavero::Griglia("dbgPartecipanti", partecipanti,
                           {{"calPersona", "Persona", 220}, {"Millesimi", "Millesimi", 90},
                            {"Delegato", "Delegato", 140}, {"Presente", "Presente", 60}, {"Note", "Note", 160}},
                           {.in = &dbgPartecipanti}),
        condavero::Modulo(datSomme_.get(), {
            {Campo,   "txtPresenti",       "Numero di presenti",          "Presenti",       {.solaLettura = true}},
            {Campo,   "txtSommaMillesimi", "Somma millesimi dei presenti", "SommaMillesimi", {.solaLettura = true}},
            {Comando, "cmdSomme",          "aggiorna",                    {},
                      {.in = &cmdSomme, .clic = [this] { cmdSommeClick(); }, .accanto = true}},
        }),
    }, {.margini = 4});
}

TfrmAssemblee::~TfrmAssemblee()
{
    // Called here while the form's own members still exist, since they are destroyed right after
    // this body.
    FormDestroy();
    // The attachments table comes from damCondominio and is not owned by the form, so the frame
    // lets go of it before the controls are destroyed.
    frAllegati->datAllegati->SetDataSet(nullptr);
    // A newer form may have taken the global pointer in the meantime; clearing it without this
    // test would lose that form.
    if (frmAssemblee == this)
        frmAssemblee = nullptr;
}

void TfrmAssemblee::FormCreate()
{
    // These tables come from the condominium's modules, so they are registered only when a
    // condominium is open; the resolution types come from damCondavero and are registered in
    // either case.
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAssemblee"));
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera"));
        RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblTabelle"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGruppi"));
        RegistraDataSet(tblTabelleView.get());
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiAssemblea"));
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoDelibere"));
    // Runs after the registrations, so that the base form already knows the tables this window
    // uses.
    TfrmMDIScheda::FormCreate();
    if (damCondominio != nullptr)
        frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiAssemblea"));
    // The words for outcome and presence are set after the base creation, because a column not
    // found at this point would keep its raw value.
    EsitoInParole(Delibere());
    PresenzaInParole(Partecipanti());
    if (db::TDataSet* assemblee = Master(); !VuotoAssemblea(assemblee)) {
        if (db::TField* field = assemblee->FindField("Data"))
            field->DisplayFormat = "dd/mm/yyyy";
        // The window opens on the last meeting in the table's order.
        assemblee->Last();
    }
}

// Asks the module each time instead of keeping a pointer, and may give null when there is no
// module, so callers must test the result before using it. The two functions below follow the same
// rule.
db::TDataSet* TfrmAssemblee::Partecipanti() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea");
}

db::TDataSet* TfrmAssemblee::Delibere() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea");
}

db::TDataSet* TfrmAssemblee::Voti() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera");
}

// Gives 0 when there is no current meeting. Callers use that as the sign to stop before running
// SQL or showing a message.
int TfrmAssemblee::IdAssemblea() const
{
    db::TDataSet* assemblee = Master();
    return VuotoAssemblea(assemblee) ? 0 : GetFieldAsInt(assemblee, "idAssemblea");
}

// Used for both votes and participants, since both tables have the calPersona field. Without an
// active voice, or with no rows, it does nothing, so callers need no test of their own.
void TfrmAssemblee::LeggiNome(db::TDataSet* righe)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr || !app->IsVoiceActive() || VuotoAssemblea(righe))
        return;
    app->Speak(clsString(), true);
    app->Speak(GetFieldAsString(righe, "calPersona"), false);
}

void TfrmAssemblee::cmdVotoClick(int numero)
{
    db::TDataSet* voti = Voti();
    if (VuotoAssemblea(voti))
        return;
    try {
        // The size of kCodiciVoto includes the closing zero byte, hence the minus 1. Button 1,
        // "Contrario", passes the test and writes the letter at position 1; the read button, with
        // -1, skips the block and goes straight to LeggiNome.
        if (numero >= 0 && numero < static_cast<int>(sizeof(kCodiciVoto)) - 1) {
            // The recount after the post reads the votes again: the next one is found from the voter's row.
            const int voto = GetFieldAsInt(voti, "idVotoDelibera");
            EditRecord(voti);
            SetFieldAsString(voti, "Voto", std::string(1, kCodiciVoto[numero]));
            // Posting comes before any move, so an error leaves the cursor on the same voter: the
            // message is shown and that voter's name is read again.
            voti->Post();
            // A row not found again is not left for the next key on another voter.
            if (!LocateId(voti, "idVotoDelibera", voto)) {
                condavero::EmettiBeep();
                return;
            }
            // Moving on by itself lets a run of votes be entered with one key each, and the name
            // read at the end is that of the voter now due.
            voti->Next();
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    LeggiNome(voti);
}

void TfrmAssemblee::cmdTuttiClick(bool favorevoli)
{
    if (!Conferma(std::string("Metto tutti i voti ") + (favorevoli ? "FAVOREVOLI" : "CONTRARI") + "?"))
        return;
    db::TDataSet* voti = Voti();
    // The resolution is taken from the current vote and not from the resolutions' table, so a
    // resolution without votes gives 0 and nothing is run.
    const int delibera = VuotoAssemblea(voti) ? 0 : GetFieldAsInt(voti, "idDeliberaAssemblea");
    if (delibera == 0)
        return;
    const int assemblea = IdAssemblea();
    const condavero::clsMouseWait attesa;
    // Every vote of the resolution but the absentees' with its recount, or nothing: an absent owner never votes.
    if (!regole::InUnaTransazione([&] {
            // Zero rows changed still counts as success; only a negative result undoes the work.
            // The coalesce calls settle the nulls: a vote not yet given reads as '?' and is
            // changed, while a participant with no presence recorded reads as 0 and is left out.
            // The recount runs in the same transaction, so votes and outcomes cannot disagree.
            return DbExecute(std::string("update VotoDelibera set Voto='") + (favorevoli ? "F" : "C") +
                             "' where idDeliberaAssemblea=" + regole::Id(delibera) +
                             " and coalesce(Voto,'?')<>'-' and idPersonaAssemblea not in(select idPersonaAssemblea "
                             "from PersoneAssemblea where idAssemblea=" + regole::Id(assemblea) +
                             " and coalesce(Presente,0)=0)") >= 0 &&
                   VerificaApprovazioneDelibere(assemblea);
        }))
        condavero::MostraMessaggio(clsString("Non riesco a cambiare i voti della delibera: nulla \xE8 cambiato."),
                                   true, false);
    // Reopened after a failure too, so that the grids show the stored rows; the resolutions are
    // included because the recount writes their totals.
    Riapri(voti);
    Riapri(Delibere());
}

void TfrmAssemblee::cmdAggiungiPersoneClick()
{
    db::TDataSet* delibere = Delibere();
    // The meeting is read from the current resolution, so a meeting without resolutions stops
    // here: there is nothing to vote on.
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    if (assemblea == 0)
        return;
    const condavero::clsMouseWait attesa;
    // The recount follows the creation of the votes because the new rows can change the totals. If
    // either step fails, neither is kept.
    if (!regole::InUnaTransazione(
            [&] { return CreaVotiMancanti(assemblea, 0) && VerificaApprovazioneDelibere(assemblea); }))
        condavero::MostraMessaggio(clsString("Non riesco a creare le votazioni mancanti: nulla \xE8 cambiato."),
                                   true, false);
    Riapri(Voti());
}

void TfrmAssemblee::cmdTogliAssentiClick()
{
    db::TDataSet* delibere = Delibere();
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    // Both keys come from the same resolution row, so the votes removed belong to that resolution
    // alone and the rest of the meeting is untouched.
    const int delibera = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idDeliberaAssemblea");
    if (assemblea == 0 || delibera == 0)
        return;
    if (!Conferma("Cancello tutti gli assenti dalla votazione di questa Delibera?"))
        return;
    const condavero::clsMouseWait attesa;
    if (!RimuoviVotiAssenti(assemblea, delibera))
        condavero::MostraMessaggio(clsString("Non riesco a togliere gli assenti: nulla \xE8 cambiato."), true, false);
    Riapri(Voti());
}

void TfrmAssemblee::cmdCancellaAssentiClick()
{
    db::TDataSet* delibere = Delibere();
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    if (assemblea == 0)
        return;
    if (!Conferma("Cancello gli assenti da tutte le delibere?"))
        return;
    const condavero::clsMouseWait attesa;
    // Every resolution of the meeting and the recount, or nothing.
    const bool fatto = regole::InUnaTransazione([&] {
        // All the keys are read before any row is deleted. In the sort, a missing Ordine gives 0
        // in the first term and so comes first: the orders 2, null, 1 are handled as null, 1, 2.
        // One failed resolution ends the loop with false, which also undoes those already done.
        for (int delibera : regole::LeggiIds("select idDeliberaAssemblea from DelibereAssemblea where idAssemblea=" +
                                             regole::Id(assemblea) + " order by (Ordine is not null),Ordine,idDeliberaAssemblea"))
            if (delibera != 0 && !RimuoviVotiAssenti(assemblea, delibera))
                return false;
        // A single recount at the end covers the whole meeting, after all the removals.
        return VerificaApprovazioneDelibere(assemblea);
    });
    if (!fatto)
        condavero::MostraMessaggio(clsString("Non riesco a togliere gli assenti: nulla \xE8 cambiato."), true, false);
    Riapri(delibere);
    // Reopening may leave the cursor on any row, so the list goes back to its first resolution
    // before the votes are reopened.
    if (!VuotoAssemblea(delibere))
        delibere->First();
    Riapri(Voti());
}

void TfrmAssemblee::cmdAggiornaVotiClick()
{
    // Recounts all the resolutions of the meeting, not just the one on screen.
    if (const int assemblea = IdAssemblea(); assemblea != 0) {
        const condavero::clsMouseWait attesa;
        if (!VerificaApprovazioneDelibere(assemblea))
            condavero::MostraMessaggio(
                clsString("Non riesco ad aggiornare gli esiti delle delibere: nulla \xE8 cambiato."), true, false);
    }
}

void TfrmAssemblee::cmdCercaVotoClick()
{
    const int assemblea = IdAssemblea();
    if (assemblea == 0)
        return;
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona <= 0)
        return;
    // Votes refer to the participant's row and not to the person, so the chosen person is first
    // translated into the idPersonaAssemblea of this meeting. Someone who does not take part gives
    // 0 and the search ends without a message.
    const int partecipante = SelectInt("select idPersonaAssemblea from PersoneAssemblea where idAssemblea=" +
                                       regole::Id(assemblea) + " and idPersona=" + regole::Id(persona));
    if (partecipante == 0)
        return;
    db::TDataSet* voti = Voti();
    // A participant can still have no vote on the current resolution, for instance after the
    // absentees were removed; that case gets its own notice.
    if (VuotoAssemblea(voti) || !LocateId(voti, "idPersonaAssemblea", partecipante))
        condavero::MostraAvviso("Persona non trovata nella votazione.");
}

void TfrmAssemblee::cmdCercaDeliberaClick(bool testo)
{
    try {
        // The query is closed before its text changes, and stays closed if the new one fails; the
        // user then hears just a beep.
        sqlCerca->Close();
        const std::string cercato = condavero::FromQtString((testo ? txtCercaTesto : txtCercaTipo)->Text()).ToStdString();
        // No condition on the meeting, so the resolutions of every meeting are searched. The left
        // join keeps those without a type: they can be found by text with an empty Descrizione,
        // but not by type.
        sqlCerca->SetSQL(condavero::TestoPerDatabase(
            "select Delibera,Approvata,MilleVal,MilleDiv,PersVal,PersDiv,Descrizione from "
            "DelibereAssemblea left join TipoDelibere on DelibereAssemblea.idTipoDelibera=TipoDelibere.idTipoDelibere "
            "where " +
            condavero::CondizioneLike(testo ? "Delibera" : "Descrizione", cercato)));
        sqlCerca->Open();
        // Done after each Open, because the outcome's column is there to be found only once the
        // query is open.
        EsitoInParole(sqlCerca.get());
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmAssemblee::cmdAggiornaPartecipantiClick()
{
    const int assemblea = IdAssemblea();
    if (assemblea == 0)
        return;
    // The rows are rewritten in the database, so the table is reopened first and the totals are
    // then computed from the new thousandths.
    AggiornaPartecipantiAssemblea(assemblea);
    Riapri(Partecipanti());
    cmdSommeClick();
}

void TfrmAssemblee::cmdPresenzaClick(int presente)
{
    db::TDataSet* partecipanti = Partecipanti();
    if (VuotoAssemblea(partecipanti))
        return;
    try {
        // The key is kept because the row may no longer be the current one after the post. Without
        // finding it again, Next would start from another participant and the next key press would
        // mark the wrong person.
        const int partecipante = GetFieldAsInt(partecipanti, "idPersonaAssemblea");
        EditRecord(partecipanti);
        SetFieldAsInt(partecipanti, "Presente", presente);
        partecipanti->Post();
        if (!LocateId(partecipanti, "idPersonaAssemblea", partecipante)) {
            condavero::EmettiBeep();
            return;
        }
        partecipanti->Next();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    LeggiNome(partecipanti);
}

void TfrmAssemblee::cmdRileggiClick()
{
    LeggiNome(Partecipanti());
}

void TfrmAssemblee::cmdSceltaPersonaClick()
{
    db::TDataSet* partecipanti = Partecipanti();
    if (partecipanti == nullptr || !partecipanti->Active())
        return;
    // The table itself is passed and the returned key is discarded, unlike the searches, which
    // pass null and use the key. It must be open, but may be empty.
    static_cast<void>(ScegliPersona(partecipanti, nullptr, nullptr, clsString("Scegli la Persona")));
}

void TfrmAssemblee::cmdCercaPersonaClick()
{
    db::TDataSet* partecipanti = Partecipanti();
    if (dbgPartecipanti->DataSource() == nullptr || partecipanti == nullptr || !partecipanti->Active() ||
        IdAssemblea() == 0)
        return;
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona <= 0)
        return;
    // The controls are detached during the search, so the grid and the card do not follow the
    // cursor through the rows; they are attached again before the outcome is reported.
    partecipanti->DisableControls();
    const bool trovato = LocateId(partecipanti, "idPersona", persona);
    partecipanti->EnableControls();
    if (!trovato)
        condavero::EmettiBeep();
}

void TfrmAssemblee::cmdSommeClick()
{
    try {
        sqlSomme->Close();
        // Counts only participants marked as present: with thousandths of 100 and 250 present and
        // 50 absent, it gives 2 and 350. When nobody is present the count is 0 and the sum is
        // null, so that field shows empty and not zero.
        sqlSomme->SetSQL("select count(idPersona) as Presenti,sum(Millesimi) as SommaMillesimi from PersoneAssemblea "
                         "where idAssemblea=" + regole::Id(IdAssemblea()) + " and Presente=1");
        sqlSomme->Open();
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmAssemblee::cmbMacroChange()
{
    const int voce = cmbMacro->ItemIndex();
    // A negative index means that nothing is chosen, as at the start.
    if (voce < 0)
        return;
    const QString codice = cmbMacro->Items().at(voce).section(QLatin1Char(' '), 0, 0);
    db::TDataSet* assemblee = Master();
    if (VuotoAssemblea(assemblee))
        return;
    // The meeting goes into edit before the text changes, so that the inserted code belongs to a
    // record being edited and can be saved with it.
    EditRecord(assemblee);
    QTextCursor cursore = memOdg->textCursor();
    cursore.insertText(codice);
    // The cursor is a copy: setting it back places the caret after the inserted code, and a second
    // code then follows the first.
    memOdg->setTextCursor(cursore);
}

void TfrmAssemblee::pagAssembleeChange()
{
    // The other pages all hang from a meeting, so without one the form goes back to the first
    // page, where it can be entered.
    if (IdAssemblea() == 0 && pag->ActivePageIndex() != 0)
        pag->SetActivePageIndex(0);
    // Presences and thousandths may have changed elsewhere, so the rows are reopened before the
    // totals are computed and the name is read.
    if (pag->ActivePage() == tbsPartecipanti) {
        Riapri(Partecipanti());
        cmdSommeClick();
        LeggiNome(Partecipanti());
    }
    // The base form's own handling of the page change runs last, when the active page is settled.
    pagChange();
}

void TfrmAssemblee::pagDelibereChange()
{
    if (VuotoAssemblea(Delibere()) && pagDelibere->ActivePage() != tbsTesto)
        pagDelibere->SetActivePage(tbsTesto);
}

vcl::TForm* NuovoAssemblee()
{
    // The form has no owner and frees itself on closing. A second call replaces the global pointer
    // while the earlier form lives on, which is why closing and destruction compare the pointer
    // with themselves before clearing it.
    frmAssemblee = new TfrmAssemblee();
    return frmAssemblee;
}
