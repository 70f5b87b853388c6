/*
 * Builds and drives two registry cards: the general list of suppliers, and the list of suppliers
 * tied to the current condominium. Each constructor describes its fields, buttons and pages as
 * data, and the compose calls turn that into controls and fill the member pointers. FormCreate
 * then hooks up the datasets, so the handlers can work on the current row through Master(). The
 * suppliers dataset and the "only this condominium" flag belong to the shared data module and
 * outlive the windows, while the search query and the condominium's supplier table belong to their
 * own forms. The two cards meet when a double click in the condominium's list opens the general
 * card and moves it to that supplier.
 */
#include "screen/forms/registry/Fornitori.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Principale.h"
#include "engine/routines/RegoleRegistri.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QLabel>
#include <QLayout>

#include <exception>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

// The open window of each kind, or null. The factory functions at the end set these pointers, and
// closing or destroying the window clears them.
TfrmFornitori* frmFornitori = nullptr;
TfrmFornitoriCondominio* frmFornitoriCondominio = nullptr;

// Joins one CondizioneLike per column with " or ", so a single typed text is looked for in seven
// columns at once. The separator is left out while the string is still empty, which keeps a stray
// "or" from the front. The result has no brackets around it, so a caller adding an "and" must put
// them there.
std::string CondizioneCercaFornitori(const std::string& testo)
{
    std::string condizione;
    for (const char* campo : {"Ditta", "Telefono", "Cellulare", "CF", "PIVA", "Comune", "email"})
        condizione += (condizione.empty() ? "" : " or ") + condavero::CondizioneLike(campo, testo);
    return condizione;
}

namespace {

// True when there is no row to work on. The order of the tests matters: the pointer is checked
// before it is used, and IsEmpty is asked only of an open dataset.
bool NessunFornitore(const db::TDataSet* ds)
{
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

// "Comune (Provincia)" of the municipality stored with the code; empty without one.
QString ComuneDelCodice(db::TDataSet* ds, const char* n)
{
    // The suffix picks the pair of fields: with n = "1", Comune1 = "Torino" and Provincia1 = "TO"
    // the result is "Torino (TO)".
    const std::string comune = GetFieldAsString(ds, std::string("Comune") + n).ToStdString();
    if (comune.empty())
        return QString();
    return condavero::ToQt(comune + " (" + GetFieldAsString(ds, std::string("Provincia") + n).ToStdString() + ")");
}

}  // namespace

// Builds the window and its handlers but does not attach the suppliers to the municipality labels
// or the attachments to their frame; FormCreate does that. The data sources made in the
// initializer list must exist before the pages are described, because PaginaCerca hands datCerca_
// to its grid.
TfrmFornitori::TfrmFornitori(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datCerca_(std::make_unique<db::TDataSource>()),
      datComuni_(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFornitori"));
    SetCaption(QStringLiteral("Fornitori"));
    HelpKeyword = QStringLiteral("Fornitori");
    resize(1200, 720);
    panTab->SetWidth(600);
    lbDati->SetCaption(QStringLiteral("dati del Fornitore"));
    pag->setTabText(0, QStringLiteral("&Fornitore"));
    db::TDataSource* master = datMaster.get();
    // The search runs on its own read-only query, so looking for a supplier does not move or
    // filter the main list until a result is double-clicked.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca_.get()},
    });
    // The choice lists read lookup datasets of the data module; each pairs the key that is stored
    // with the column that is shown, here IdTipoFornitore with Tipo.
    const condavero::ListaScelta tipi =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoFornitori"), "IdTipoFornitore", "Tipo");
    const condavero::ListaScelta documenti = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipiDocumento"), "IdTipoDocumento", "Nome");
    const condavero::ListaScelta scadenze = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"), "idTipoScadenza", "Descrizione");
    const condavero::ListaScelta banche =
        condavero::ListaDi(fonti_, DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"), "idFornitore", "Ditta");

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // Kept as a local because the combo box is needed only once, to set the length of its
    // drop-down list below.
    vcl::TDBLookupComboBox* tipoDocumento = nullptr;
    // Each ".in" receives the address of a pointer that is filled while the form is composed. The
    // click handlers capture only "this", so they read the members at click time, when these are
    // set.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtDitta",        "Ditta",          "Ditta", {.in = &txtDitta}},
        {Elenco,  "lkcmbTipo",       "Tipo",           "IdTipo", {.lista = tipi}},
        {Comando, "cmdTipo",         "...",            {},
                  {.in = &cmdTipo, .clic = [this] { cmdTipoClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "Seleziona la tipologia del fornitore"}},
        {Campo,   "txtIndirizzo",    "Indirizzo",      "Indirizzo"},
        {Campo,   "txtIndirizzo2",   "",               "Indirizzo2"},
        {Campo,   "txtComune",       "Comune",         "Comune"},
        {Campo,   "txtCAP",          "CAP",            "CAP"},
        {Campo,   "txtProvincia",    "Provincia",      "Provincia"},
        {Campo,   "txtPIVA",         "Partita IVA",    "PIVA"},
        {Campo,   "txtCF",           "Codice Fiscale", "CF"},
        {Comando, "cmdCopiaPIVA",    "=P.",            {},
                  {.in = &cmdCopiaPIVA, .clic = [this] { cmdCopiaPIVAClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "Copia la Partita IVA nel Codice Fiscale"}},
        {Campo,   "txtTelefono",     "Telefono",       "Telefono"},
        {Campo,   "txtFax",          "Fax",            "Fax"},
        {Campo,   "txtCellulare",    "Cellulare",      "Cellulare"},
        {Elenco,  "lkcmbTipoDocumento", "Tipo documento", "idTipoDocumento", {.in = &tipoDocumento, .lista = documenti}},
        {Elenco,  "lkcmbTipoScadenza", "Scadenza pagamento", "idTipoScadenza", {.lista = scadenze}},
        {Campo,   "txtGiorniPreavviso", "Giorni di preavviso", "GiorniPreavviso"},
        {Spunta,  "ckFornitoreOk",   "verificato",     "bFornitoreOk"},
        {Comando, "cmdAggiungi",     "Aggiungi ai Fornitori del Condominio", {},
                  {.in = &cmdAggiungi, .clic = [this] { cmdAggiungiClick(false); }, .scrive = true,
                   .suggerimento = "Aggiunge il fornitore alla lista dei fornitori del condominio corrente"}},
        {Comando, "cmdAggiungiTutti", "Aggiungilo a tutti i Condom\xc3\xacni", {},
                  {.in = &cmdAggiungiTutti, .clic = [this] { cmdAggiungiClick(true); }, .scrive = true,
                   .suggerimento = "Aggiunge il fornitore alla lista dei fornitori di tutti i Condominii"}},
    }));
    // Has to follow ComponiForm: before that call txtDitta is still null.
    PrimoCampo = txtDitta;
    tipoDocumento->setMaxVisibleItems(15);

    // The page functions run while this list is being built and only describe the controls.
    // Pointers such as cmdCerca and frAllegati can be used once ComponiPagine has returned.
    condavero::ComponiPagine(pag, master, {
        {"tbsCertificazione", "&Certificazione Unica", PaginaCertificazione(), &tbsCertificazione},
        {"tbsOpzioni",        "Opzioni",               PaginaOpzioni(banche),  &tbsOpzioni},
        {"tbsNote",           "&Note",                 condavero::Colonna({
            Pezzo({Titolo, nullptr, "note libere sul Fornitore"}),
            condavero::Modulo({
                {Memo,   "memNote",         "Note",         "Note",         {.altezza = 240}},
                {Titolo, nullptr,           "titoli per l'importazione documenti"},
                {Memo,   "memImportazione", "Importazione", "Importazione", {.altezza = 160, .solaLettura = true}},
            }),
            condavero::Spazio(0),
        }, {.margini = 4}), &tbsNote},
        {"tbsAllegati",       "Allegati",
         condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati), &tbsAllegati},
        {"tbsCerca",          "&Cerca",                PaginaCerca(),          &tbsCerca},
    });
    cmdCerca->SetDefault(true);

    // The filters above the list, placed by their alignment.
    vcl::TPanel* filtri = nullptr;
    // The boxes are not bound to a record, hence the null data source. Both call the same handler,
    // because the filter depends on the two boxes together and is worked out again from both at
    // each click.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", &filtri, [](vcl::TPanel& pannello) {
            pannello.SetHeight(30);
            pannello.SetAlign(vcl::alTop);
        }, condavero::Linea({
            Pezzo({Casella, "ckDaVerificare",  "da verificare",  nullptr,
                   {.in = &ckDaVerificare, .clic = [this] { ckDaVerificareClick(); }}}),
            Pezzo({Casella, "ckDelCondominio", "del condominio", nullptr,
                   {.in = &ckDelCondominio, .clic = [this] { ckDaVerificareClick(); }}}),
            condavero::Spazio(1),
        })),
    }));
    // The panel gets its layout when its contents are composed, so the margins can be set only
    // now.
    filtri->layout()->setContentsMargins(4, 2, 4, 2);

    // Field, heading and width in pixels of each grid column. The heading usually repeats the
    // field name; the two flags have readable ones instead, such as "verificato" for bFornitoreOk.
    const struct {
        const char* Campo;
        const char* Titolo;
        int Larghezza;
    } colonne[] = {{"Ditta", "Ditta", 200},         {"Indirizzo", "Indirizzo", 150}, {"Indirizzo2", "Indirizzo2", 90},
                   {"CAP", "CAP", 50},              {"Comune", "Comune", 110},       {"Provincia", "Provincia", 40},
                   {"Telefono", "Telefono", 90},    {"Cellulare", "Cellulare", 90},  {"EMail", "EMail", 140},
                   {"PEC", "PEC", 140},             {"Web", "Web", 120},             {"Fax", "Fax", 90},
                   {"CF", "CF", 130},               {"PIVA", "PIVA", 100},           {"Cognome", "Cognome", 90},
                   {"Nome", "Nome", 90},            {"NascitaComune", "NascitaComune", 90},
                   {"NascitaData", "NascitaData", 80}, {"NascitaProvincia", "NascitaProvincia", 40},
                   {"IBAN", "IBAN", 200},           {"CodiceTributoFornitore", "CodiceTributoFornitore", 60},
                   {"bFornitoreOk", "verificato", 60}, {"bForzaCert", "forza cert.", 60}};
    for (const auto& c : colonne)
        dbg->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titolo), c.Larghezza);

    // Return and line feed both start the search from the text box. The character is cleared first
    // so that the box does not go on to treat it as typed input.
    txtCerca->OnKeyPress = [this](QObject*, QChar& tasto) {
        if (tasto == QChar(13) || tasto == QChar(10)) {
            tasto = QChar();
            cmdCercaClick();
        }
    };
    // pagFornitoriChange calls pagChange itself, so the common page handling still runs under this
    // handler.
    pag->OnChange = [this](QObject*) { pagFornitoriChange(); };
    // Keeps the two municipality labels in step with the current supplier when the row or one of
    // its fields changes. The source has no dataset until FormCreate gives it one.
    datComuni_->OnDataChange = [this](db::TDataSource*, db::TField*) { MostraComuni(); };

    // The handler already in place is copied before OnClose is overwritten; otherwise its work
    // would be lost.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler has run, so that closing frees the window whatever action
        // that handler chose.
        azione = vcl::caFree;
        // The comparison protects a newer window: if the pointer already refers to another
        // instance, closing this one leaves it alone.
        if (frmFornitori == this)
            frmFornitori = nullptr;
    };
}

// Describes the page with the data for the tax certificate. The two notes after the municipality
// codes start with fixed words, and MostraComuni later adds the name that belongs to each code.
// The buttons pass 1 or 2, which selects CodiceComune1 or CodiceComune2.
condavero::Elemento TfrmFornitori::PaginaCertificazione()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "dati anagrafici del titolare"}),
        condavero::Modulo({
            {Campo,   "txtCognome",          "Cognome",          "Cognome"},
            {Campo,   "txtNome",             "Nome",             "Nome"},
            {Titolo,  nullptr,               "luogo e data di nascita del titolare"},
            {Campo,   "txtNascitaComune",    "Comune",           "NascitaComune"},
            {Campo,   "txtNascitaProvincia", "Provincia",        "NascitaProvincia"},
            {Campo,   "txtNascitaData",      "Data",             "NascitaData"},
            {Titolo,  nullptr,               "dati per titolare residente all'estero"},
            {Campo,   "txtCFEstero",         "CF Estero",        "CFEstero"},
            {Campo,   "txtLuogoEstero",      "Luogo",            "LuogoEstero"},
            {Campo,   "txtViaEstero",        "Via e civico",     "ViaEstero"},
            {Campo,   "txtCodiceStatoEstero", "Codice Stato Estero", "CodiceStatoEstero"},
            {Comando, "cmdStatoEstero",      "...",              {},
                      {.in = &cmdStatoEstero, .clic = [this] { cmdStatoEsteroClick(); },
                       .scrive = true, .accanto = true}},
            {Campo,   "txtProvinciaEstero",  "S.Fed./Prov./Contea", "ProvinciaEstero"},
            {Titolo,  nullptr,               "altri dati per la certificazione unica ritenute d'acconto"},
            {Campo,   "txtCFRappresentante", "CF rappresentante", "CFRappresentante"},
            {Campo,   "txtCodiceCarica",     "Codice carica",    "CodiceCarica"},
            {Campo,   "txtCodiceComune1",    "Codice comune 1",  "CodiceComune1"},
            {Comando, "cmdCodiceComune1",    "...",              {},
                      {.in = &cmdCodiceComune1, .clic = [this] { cmdCodiceComuneClick(1); },
                       .scrive = true, .accanto = true}},
            {Nota,    "lblAttuale",          "attuale",          {}, {.in = &lblComune1}},
            {Campo,   "txtCodiceComune2",    "Codice comune 2",  "CodiceComune2"},
            {Comando, "cmdCodiceComune2",    "...",              {},
                      {.in = &cmdCodiceComune2, .clic = [this] { cmdCodiceComuneClick(2); },
                       .scrive = true, .accanto = true}},
            {Nota,    "lblPrecedente",       "precedente",       {}, {.in = &lblComune2}},
            {Campo,   "txtCodiceTributo",    "Codice tributo",   "CodiceTributoFornitore"},
            {Campo,   "txtCausale",          "Causale",          "CausaleTributoFornitore"},
            {Spunta,  "ckForzaCert",         "forza cert.",      "bForzaCert"},
        }),
        condavero::Spazio(1),
    }, {.margini = 4});
}

// Describes the page with bank, contact and registration data. The bank list is passed in because
// the constructor builds it along with the other choice lists. The mail buttons share InviaMail
// and differ only in the box they pass; that pointer is read when the button is clicked, not when
// the page is described.
condavero::Elemento TfrmFornitori::PaginaOpzioni(const condavero::ListaScelta& banche)
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "dati bancari del Fornitore"}),
        condavero::Modulo({
            {Elenco,  "lkcmbBanca",      "Banca",            "idBanca", {.lista = banche}},
            {Campo,   "txtIBAN",         "IBAN",             "IBAN"},
            {Campo,   "txtEMail",        "e-mail",           "EMail", {.in = &txtEMail}},
            {Comando, "cmdMail",         "&Invia e-mail",    {},
                      {.in = &cmdMail, .clic = [this] { InviaMail(txtEMail); }, .accanto = true}},
            {Campo,   "txtPEC",          "PEC",              "PEC", {.in = &txtPEC}},
            {Comando, "BitBtn1",         "&Invia e-mail PEC", {},
                      {.in = &cmdPEC, .clic = [this] { InviaMail(txtPEC); }, .accanto = true}},
            {Campo,   "txtWeb",          "WEB",              "Web", {.in = &txtWeb}},
            {Comando, "cmdWeb",          "Colle&gati al sito del Fornitore", {},
                      {.in = &cmdWeb, .clic = [this] { cmdWebClick(); }, .accanto = true}},
            {Campo,   "txtDataDURC",     "Data DURC",        "DataDURC"},
            {Campo,   "txtScadenzaDURC", "Scadenza DURC",    "ScadenzaDURC"},
            {Campo,   "txtCCIAA",        "Iscrizione CCIAA", "CCIAA"},
            {Campo,   "txtAlbo",         "Iscrizione Albo",  "Albo"},
            {Campo,   "txtINAIL",        "Iscrizione INAIL", "INAIL"},
            {Campo,   "txtINPS",         "Iscrizione INPS",  "INPS"},
            {Campo,   "txtOrdine",       "Ordine",           "Ordine"},
            {Comando, "cmdRiordina",     "imposta l'ordine alfabetico", {},
                      {.in = &cmdRiordina, .clic = [this] { cmdRiordinaClick(); }, .scrive = true, .accanto = true}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

// Describes the search page. The grid shows two columns of the query, but the query also carries
// idFornitore, which the double click needs to find the supplier in the main list.
condavero::Elemento TfrmFornitori::PaginaCerca()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "cerca i Fornitori"}),
        condavero::Modulo({
            {Edit,    "txtCerca", "Nome/CF/PIVA/Telefono/Cellulare/email/Comune", {},
                      {.in = &txtCerca, .suggerimento = "Nome del fornitore da cercare"}},
            {Comando, "cmdCerca", "Ce&rca", {},
                      {.in = &cmdCerca, .clic = [this] { cmdCercaClick(); }, .suggerimento = "Inizia la ricerca"}},
        }),
        condavero::Griglia("dbgCerca", datCerca_.get(), {{"Ditta", "Ditta", 240}, {"Telefono", "Telefono", 110}},
                           {.in = &dbgCerca, .solaLettura = true, .suggerimento = "Risultato della ricerca",
                            .doppioClic = [this] { dbgCercaDblClick(); }}),
    }, {.margini = 4});
}

// Detaches this form from data that goes on living in the data module, and clears the global
// pointer if it still refers to this window.
TfrmFornitori::~TfrmFornitori()
{
    // Comes before FormDestroy so that changes to the dataset during the shutdown no longer reach
    // MostraComuni and its labels.
    datComuni_->SetDataSet(nullptr);
    FormDestroy();
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmFornitori == this)
        frmFornitori = nullptr;
}

// Registers the datasets the card relies on, lets the base class do its part, then attaches what
// needs the master dataset. The base step runs even without a data module; the rest is then
// skipped.
void TfrmFornitori::FormCreate()
{
    if (damCondavero != nullptr) {
        // The registrations precede the base FormCreate, which the second card does in the same
        // order; a dataset added to this card belongs here too.
        RegistraDataSet(damCondavero->tblFornitori);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoFornitori"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblAllegatiFornitore"));
    }
    TfrmMDIScheda::FormCreate();
    if (damCondavero == nullptr)
        return;
    frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondavero, "tblAllegatiFornitore"));
    // From here on each change of row refreshes the labels. MostraComuni is still called once by
    // hand, so that the first row is shown without waiting for an event.
    datComuni_->SetDataSet(Master());
    MostraComuni();
    // The filter of the condominium's suppliers lives as long as the program.
    ckDelCondominio->SetChecked(damCondavero->bSoloFornitoriCondominio);
    // The list is filtered here when the remembered box is on. When it is off, the dataset keeps
    // the filter state it already has.
    if (ckDelCondominio->Checked())
        ckDaVerificareClick();
}

// Writes the two labels next to the municipality codes. With a municipality the text is, for
// example, "attuale: Torino (TO)"; with no supplier, or no name for the code, only "attuale" or
// "precedente" remains, so nothing from the previous row stays on screen.
void TfrmFornitori::MostraComuni()
{
    db::TDataSet* fornitori = Master();
    const bool vuoto = NessunFornitore(fornitori);
    const auto testo = [&](const char* quando, const char* n) {
        const QString comune = vuoto ? QString() : ComuneDelCodice(fornitori, n);
        return QString::fromLatin1(quando) + (comune.isEmpty() ? QString() : QStringLiteral(": ") + comune);
    };
    lblComune1->setText(testo("attuale", "1"));
    lblComune2->setText(testo("precedente", "2"));
}

// Runs the common page change first, then puts the cursor in the search box if the search page is
// the one now showing, so the user can type at once.
void TfrmFornitori::pagFornitoriChange()
{
    pagChange();
    if (pag->ActivePage() == tbsCerca)
        txtCerca->setFocus();
}

// Runs the search and leaves the result in the query behind the grid. Closing the query comes
// first, so an empty text simply clears the old result.
void TfrmFornitori::cmdCercaClick()
{
    sqlCerca->Close();
    const std::string testo = condavero::FromQtString(txtCerca->Text()).ToStdString();
    // Stops before the wait cursor and the query; an empty text is not turned into a condition.
    if (testo.empty())
        return;
    const condavero::clsMouseWait attesa;
    try {
        // idFornitore must stay in the select although the grid does not show it: dbgCercaDblClick
        // reads it.
        sqlCerca->SetSQL(condavero::TestoPerDatabase("select Ditta,Telefono,Comune,email,CF,PIVA,idFornitore from "
                                                     "Fornitori where " +
                                                     CondizioneCercaFornitori(testo) + " order by Ditta"));
        sqlCerca->Open();
    } catch (const std::exception&) {
        // A failed search leaves an empty grid and a beep, with no message and no exception passed
        // on to the caller.
        sqlCerca->Close();
        condavero::EmettiBeep();
    }
}

// Moves the main list to the supplier found. An empty result or a missing id, read as 0, does
// nothing.
void TfrmFornitori::dbgCercaDblClick()
{
    if (NessunFornitore(sqlCerca.get()))
        return;
    if (const int id = GetFieldAsInt(sqlCerca.get(), "idFornitore"); id != 0)
        PosizionaFornitore(id);
}

void TfrmFornitori::cmdTipoClick()
{
    db::TDataSet* fornitori = Master();
    if (fornitori != nullptr && fornitori->Active())
        static_cast<void>(ScegliTipoFornitore(fornitori, clsString("idTipo")));
}

// Adds the current supplier to one condominium or to all of them. The condominium id 0 means all:
// with tutti true the call passes 0, otherwise the id of the program's current condominium.
void TfrmFornitori::cmdAggiungiClick(bool tutti)
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    // Done, refused or cancelled, the routine has told the user what there was to tell; nothing here follows.
    [[maybe_unused]] const int aggiunto =
        AggiungiFornitoreCondominio(GetFieldAsInt(fornitori, "idFornitore"), tutti ? 0 : Gestione.idCondominio);
}

// Takes the address from the edit box rather than from the dataset, so an address just typed is
// used even if the record has not been saved.
void TfrmFornitori::InviaMail(vcl::TDBEdit* indirizzo)
{
    condavero::ApriConShell("mailto:" + condavero::FromQtString(indirizzo->Text()).ToStdString(), std::string());
}

void TfrmFornitori::cmdWebClick()
{
    condavero::ApriConShell(condavero::FromQtString(txtWeb->Text()).ToStdString(), std::string());
}

// Lets the user pick a foreign state and writes its code in the current supplier. The record is
// put in edit state and not posted here, unlike in cmdCodiceComuneClick.
void TfrmFornitori::cmdStatoEsteroClick()
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    // 0 means that nothing was chosen, and the record is then not even put in edit state.
    const int codice = ScegliStatoEstero();
    if (codice == 0)
        return;
    EditRecord(fornitori);
    // The code is stored as plain decimal text without leading zeros: 29 becomes "29".
    SetFieldAsString(fornitori, "CodiceStatoEstero", std::to_string(codice));
}

// quale is 1 or 2 and becomes the end of the field name, so 2 writes CodiceComune2. The choice is
// posted at once.
void TfrmFornitori::cmdCodiceComuneClick(int quale)
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    // The picker runs before EditRecord, so cancelling it leaves the record untouched.
    const clsString codice = ScegliComune();
    if (codice.IsEmpty())
        return;
    try {
        EditRecord(fornitori);
        SetFieldAsClsString(fornitori, "CodiceComune" + std::to_string(quale), codice);
        fornitori->Post();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Copies the VAT number into the tax code and saves. When PIVA is null the tax code is cleared
// rather than kept, so the two fields agree in either case.
void TfrmFornitori::cmdCopiaPIVAClick()
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    try {
        EditRecord(fornitori);
        if (IsFieldNull(fornitori, "PIVA"))
            ClearField(fornitori, "CF");
        else
            SetFieldAsClsString(fornitori, "CF", GetFieldAsString(fornitori, "PIVA"));
        // Post raises an exception on a dataset that is only browsing, so it is called only while
        // the record is being edited or inserted.
        if (fornitori->State() == db::TDataSetState::dsEdit || fornitori->State() == db::TDataSetState::dsInsert)
            fornitori->Post();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Drops the manual order by setting Ordine to 0 on every supplier, then reloads the list and goes
// back to the row the user was on. Answers other than Yes, closing the question included, change
// nothing.
void TfrmFornitori::cmdRiordinaClick()
{
    if (condavero::MostraMessageBox("Riordino in ordine alfabetico?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) != vcl::IDYES)
        return;
    const condavero::clsMouseWait attesa;
    db::TDataSet* fornitori = Master();
    // Read before the dataset is closed, since the current row is lost with it; 0 means there is
    // no row to return to.
    const int id = NessunFornitore(fornitori) ? 0 : GetFieldAsInt(fornitori, "idFornitore");
    if (!regole::Esegui("update Fornitori set Ordine=0"))
        condavero::MostraMessaggio(clsString("Non riesco a riordinare i Fornitori: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    // The update went straight to the database, so the open dataset is closed and opened again to
    // read the new values. This happens after a failed update too.
    if (fornitori != nullptr && fornitori->Active()) {
        fornitori->Close();
        fornitori->Open();
        if (id != 0)
            TornaSuId(fornitori, "idFornitore", id, "TfrmFornitori::cmdRiordinaClick");
    }
}

// Applies both filter boxes to the main list. "da verificare" works through a filter text on the
// dataset, while "del condominio" sets a flag in the data module, where the next window finds it
// again in FormCreate.
void TfrmFornitori::ckDaVerificareClick()
{
    db::TDataSet* fornitori = Master();
    if (fornitori == nullptr || damCondavero == nullptr)
        return;
    // The id is saved first because changing a filter can move the current row.
    const int id = NessunFornitore(fornitori) ? 0 : GetFieldAsInt(fornitori, "idFornitore");
    // Clears the text left by an earlier click; without this, unticking "da verificare" while "del
    // condominio" stays on would keep the old condition.
    fornitori->SetFilter(std::string());
    damCondavero->bSoloFornitoriCondominio = ckDelCondominio->Checked();
    if (ckDaVerificare->Checked()) {
        // Keeps the suppliers whose flag differs from true. The literal for true comes from the
        // engine, so the condition follows the database in use.
        fornitori->SetFilter("bFornitoreOk<>" + sqlEngine->SqlTrue());
        fornitori->SetFiltered(true);
    } else {
        // The filter text is empty here, so filtering is switched on only for the condominium flag
        // set above.
        fornitori->SetFiltered(damCondavero->bSoloFornitoriCondominio);
    }
    if (fornitori->Active()) {
        RefreshDataSet(fornitori);
        if (id != 0)
            TornaSuId(fornitori, "idFornitore", id, "TfrmFornitori::ckDaVerificareClick");
    }
}

// Moves the current supplier by step places, working on the same Ordine column that
// cmdRiordinaClick resets to 0. The request names table, key and order column, so the shared
// routine needs no knowledge of this form.
void TfrmFornitori::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Fornitori";
    richiesta.chiave = "idFornitore";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

// ---- suppliers of the condominium ------------------------------------------------------------------------------

TfrmFornitoriCondominio::TfrmFornitoriCondominio(QWidget* owner)
    : TfrmMDIScheda(owner), tblFornitoriCondominio(std::make_unique<db::TADOTable>())
{
    SetName(QStringLiteral("frmFornitoriCondominio"));
    SetCaption(QStringLiteral("Fornitori del condominio"));
    HelpKeyword = QStringLiteral("FornitoriCondominio");
    resize(900, 560);
    lbDati->SetCaption(QStringLiteral("fornitore del condominio"));
    pag->setTabText(0, QStringLiteral("&Fornitore"));
    // The table is a detail of datCondomini on IdCondominio, so it follows the current condominium
    // and shows only its rows. A row stores just the two ids.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = tblFornitoriCondominio.get(), .nome = "tblFornitoriCondominio", .tabella = "FornitoriCondominio",
         .indice = "idCondominio;idFornitore", .master = DelModulo<db::TDataSource>(damCondavero, "datCondomini"),
         .campiMaster = "IdCondominio",
         .calcola = [](db::TDataSet* ds) {
             // Turns the stored idFornitore into the supplier's Ditta through the cache, and puts
             // it in the calculated field.
             CacheCondavero.CampoLookup(ds, "idFornitore", "calFornitore", "Fornitori", "Ditta", "idFornitore");
         },
         .nuovo = [](db::TDataSet* ds) {
             // A new row makes sense only with a supplier. A result of 0 or less means none was
             // chosen, and Abort then drops the insertion without an error message.
             if (ScegliFornitore(ds, 0, nullptr, clsString("idFornitore"), true, nullptr, clsString()) <= 0)
                 db::Abort();
         }},
    });
    FormatiNumeri(tblFornitoriCondominio.get());
    // The field is not a column of the table. Its name must match the one filled by the
    // calculation above and used by the edit box and the grid column below.
    tblFornitoriCondominio->AddCalcField("calFornitore", db::TFieldType::ftString);

    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo,   "txtFornitore",       "Fornitore", "calFornitore", {.solaLettura = true}},
        {Comando, "cmdSceltaFornitore", "...",       {},
                  {.in = &cmdSceltaFornitore, .clic = [this] { cmdSceltaFornitoreClick(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "seleziona il fornitore"}},
        {Comando, "cmdRicrea",          "Crea un elenco aggiornato in base ai Movimenti", {},
                  {.in = &cmdRicrea, .clic = [this] { cmdRicreaClick(); }, .scrive = true}},
    }));
    // Read-only because the name is calculated; the supplier is changed with cmdSceltaFornitore,
    // which writes the id behind it.
    dbg->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 320).ReadOnly = true;
    dbg->setToolTip(QStringLiteral("doppio click per andare alla scheda del Fornitore selezionato"));
    dbg->OnDblClick = [this](QObject*) { dbgDblClick(); };

    // Same closing rule as in the first card: earlier handler first, then free the window and
    // forget the pointer.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFornitoriCondominio == this)
            frmFornitoriCondominio = nullptr;
    };
}

// Shuts the form down while its own table still exists; that member is released only after this
// body has ended.
TfrmFornitoriCondominio::~TfrmFornitoriCondominio()
{
    FormDestroy();
    if (frmFornitoriCondominio == this)
        frmFornitoriCondominio = nullptr;
}

void TfrmFornitoriCondominio::FormCreate()
{
    RegistraDataSet(tblFornitoriCondominio.get());
    TfrmMDIScheda::FormCreate();
}

void TfrmFornitoriCondominio::cmdSceltaFornitoreClick()
{
    if (tblFornitoriCondominio->Active())
        static_cast<void>(ScegliFornitore(tblFornitoriCondominio.get(), 0, nullptr, clsString("idFornitore"), false,
                                          nullptr, clsString()));
}

// Rebuilds the condominium's supplier list from the movements of its financial years. Rows added
// by hand for suppliers without movements disappear. On success the window closes; on failure it
// stays open with the old list.
void TfrmFornitoriCondominio::cmdRicreaClick()
{
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Creo la lista dei Fornitori del Condominioo attivo effettivamente richiamati nei "
                                    "Movimenti?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // Taken once and used in both statements, so the delete and the insert concern the same
    // condominium.
    const std::string condominio = regole::Id(Gestione.idCondominio);
    tblFornitoriCondominio->Close();
    // The old list goes only when the new one is written.
    const bool fatto = regole::InUnaTransazione([&] {
        // The insert runs only if the delete succeeded, and the combined result tells the
        // transaction whether to keep the changes. "distinct" matters: a supplier with twelve
        // movements over three years would otherwise give twelve rows instead of one.
        return regole::Esegui("delete from FornitoriCondominio where idCondominio=" + condominio) &&
               regole::Esegui("insert into FornitoriCondominio(idCondominio,idFornitore) select distinct "
                              "Condomini.idCondominio,Fornitori.idFornitore from Condomini inner join Esercizi on "
                              "Condomini.idCondominio=Esercizi.idCondominio inner join Movimenti on "
                              "Movimenti.idEsercizio=Esercizi.idEsercizio inner join Fornitori on "
                              "Movimenti.idFornitore=Fornitori.idFornitore where Fornitori.idFornitore is not null and "
                              "Condomini.idCondominio=" + condominio);
    });
    // The error text is saved before the table is opened again, because that step uses the
    // database too and could replace it.
    const std::string errore = fatto ? std::string() : sqlEngine->LastError();
    // Opened again on both outcomes, so the grid is not left without data after a failure.
    tblFornitoriCondominio->Open();
    if (!fatto) {
        condavero::MostraMessaggio(clsString("Non sono riuscito a creare l'elenco dei Fornitori: l'elenco \xE8 rimasto "
                                             "com'era.\n\n") + errore.c_str(),
                                   true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    Close();
}

// Opens the general supplier card and moves it to the supplier of this row. ApriForm comes first,
// so that the card is there when PosizionaFornitore looks for the row. An empty list or an id of 0
// opens nothing.
void TfrmFornitoriCondominio::dbgDblClick()
{
    if (!tblFornitoriCondominio->Active() || tblFornitoriCondominio->IsEmpty())
        return;
    const int id = GetFieldAsInt(tblFornitoriCondominio.get(), "idFornitore");
    if (id == 0)
        return;
    ApriForm(clsString("frmFornitori"));
    PosizionaFornitore(id);
}

// Creates the card and records it in the global pointer. The window frees itself on closing, so
// the caller must not delete it after that.
vcl::TForm* NuovoFornitori()
{
    frmFornitori = new TfrmFornitori();
    return frmFornitori;
}

// Same contract as NuovoFornitori, for the condominium's list.
vcl::TForm* NuovoFornitoriCondominio()
{
    frmFornitoriCondominio = new TfrmFornitoriCondominio();
    return frmFornitoriCondominio;
}
