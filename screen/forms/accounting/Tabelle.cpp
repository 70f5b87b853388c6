/*
 * Lets the user edit the tables of a year, with their readings, meters, options and formulas. The
 * constructor builds the pages and links the data sets, and FormCreate registers them with the
 * base form. MostraLetture is the hub: it filters readings, notes and meters by the current table
 * and a reading type, and keeps that type in tipoLettura_ for the sum, the new notes and the
 * commands. Changing the record, the page or the type leads back to it. Commands that go around a
 * data set must reopen or refresh it afterwards.
 */
#include "screen/forms/accounting/Tabelle.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/CreaCapitoliTabella.h"
#include "engine/routines/EliminaTabella.h"
#include "engine/routines/FormulaTabella.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QFormLayout>
#include <QSpinBox>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using vornbase::clsString;

// Set by NuovoTabelle. Closing or destroying a form clears it only if it still points to that
// form, so an older form cannot wipe the pointer to a newer one.
TfrmTabelle* frmTabelle = nullptr;

namespace {

using condavero::VoceScelta;

// The letter is what the Tipo field stores, and CambioScheda tests it to decide which pages are
// shown; a new letter here needs a look there and at TipoPersonale.
constexpr VoceScelta kTipi[] = {{"M", "Millesimale"},          {"L", "Lettura/Consumo/Parti uguali..."},
                                {"E", "Esclusiva/Personale"},  {"S", "Saldi esercizio precedente"},
                                {"R", "Versamento Rate"},      {"O", "Acconto saldo esercizio precedente"},
                                {"A", "Acconti Rate"},         {"I", "Interessi di Mora"},
                                {"C", "Calcolata"}};
// The code, not the position, goes into the field: "3" is listed before "2" on purpose of display
// only, so rows may be moved but their codes must stay.
constexpr VoceScelta kRicalcoloLettura[] = {
    {"0", "non ricalcolare"},
    {"1", "consuntivo = differenza tra le due letture"},
    {"3", "consuntivo = somma di tutte le letture dalla A alla B"},
    {"2", "copia dalla lettura alla lettura"},
    {"4", "consuntivo = somma contatori di ogni unit\u00e0"},
    {"5", "consuntivo = differenza contatori (NB: sperimentale)"}};
constexpr VoceScelta kRicalcoloLetturaPrev[] = {{"0", "non ricalcolare"},
                                                {"4", "preventivo = somma contatori di ogni unit\u00e0"}};
constexpr VoceScelta kTipiCalcolo[] = {{"I", "Ignora nel saldo finale"}, {"S", "Somma al saldo finale"}};
constexpr const char* kAiutoAutomatico =
    "Esempi: per copiare il preventivo nel consuntivo usa \"copia dalla lettura alla lettura\" con A = 0 e B = 1; "
    "per copiare il consuntivo nel preventivo la stessa scelta con A = 1 e B = 0; per portare nel consuntivo la "
    "differenza tra le letture 3 e 2 usa \"consuntivo = differenza tra le due letture\" con A = 3 e B = 2. Con i "
    "contatori, la lettura N \u00e8 data dai contatori della lettura N meno quelli della lettura N-1: le letture di "
    "consuntivo sono cos\u00ec la differenza tra i contatori di consuntivo e quelli di preventivo.";
constexpr const char* kNotaCalcolate =
    "NB: una tabella \"Calcolata\" che somma al saldo finale richiede una contropartita in detrazione, altrimenti lo "
    "Stato Patrimoniale non quadra: debiti e crediti non possono nascere dal nulla.";

constexpr VoceScelta kRipartoSubentri[] = {{"0", "in base ai giorni e alla competenza"}, {"1", "personalizzato"}};

// A reading as the clipboard takes it: up to ten decimals, no trailing zeros, a decimal comma.
std::string LetturaPerAppunti(double valore)
{
    // The steps on 12.5 are "12.5000000000", then "12.5", then "12,5". For 100 the zeros are
    // removed only up to the point, which stops the loop, so "100." becomes "100" and not "1".
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.10f", valore);
    std::string s = testo;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A negative value too small for ten decimals prints as "-0.0000000000" and would be left as
    // "-0".
    if (s == "-0")
        s = "0";
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// The readings a paste holds, one a line: an empty line is 0, any other read as the readings' cell reads it, with
// at most four decimals; a line that is none refuses the paste at its line.
std::vector<double> LettureDaAppunti(const std::vector<std::string>& righe)
{
    std::vector<double> letture;
    for (const std::string& riga : righe) {
        const std::string_view testo = vornbase::SenzaSpaziAttorno(riga);
        // An empty line still yields a value, because values are matched to readings by position:
        // dropping it would move all the later ones up by one row.
        if (testo.empty()) {
            letture.push_back(0);
            continue;
        }
        const auto lettura = vornbase::LeggiImporto(testo, 4);
        if (!lettura || !vornbase::EsattoInReale(*lettura))
            throw vornbase::ErroreLettura(vornbase::LuogoRiga(static_cast<int>(letture.size()) + 1, 0),
                                          lettura ? vornbase::OltreCifreEsatte(testo)
                                                  : vornbase::ValoreNonValido(testo, 4, "un valore valido"));
        letture.push_back(db::Currency::FromScaled(*lettura).ToDouble());
    }
    return letture;
}

// Looks at the first letter only, in either case. An empty type is not personal; the test for it
// must come first, since at(0) needs a character.
bool TipoPersonale(const QString& tipo)
{
    return !tipo.isEmpty() && QStringLiteral("AEIORS").contains(tipo.at(0).toUpper());
}

}  // namespace

TfrmTabelle::TfrmTabelle(QWidget* owner)
    : TfrmMDIScheda(owner), tblContatoriTabella(std::make_unique<db::TADOTable>()),
      tblInfoLetture(std::make_unique<db::TADOTable>()), datLetture(std::make_unique<db::TDataSource>()),
      datContatoriTabella(std::make_unique<db::TDataSource>()), datInfoLetture(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmTabelle"));
    SetCaption(QStringLiteral("Tabelle"));
    panTab->SetWidth(520);
    lbDati->SetCaption(QStringLiteral("impostazione della Tabella selezionata"));
    tbsGenerali->setWindowTitle(QStringLiteral("&Tabella"));
    pag->setTabText(0, QStringLiteral("&Tabella"));
    db::TDataSource* master = datMaster.get();

    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,  "txtNome",            "Nome",                "Nome",            {.in = &txtNome}},
        {Campo,  "txtUM",              "Unità di misura",     "UM",              {.in = &txtUM}},
        {Scelta, "ckTipo",             "Tipo",                "Tipo",            {.in = &ckTipo, .voci = kTipi,
                                                                                  .colonne = 2}},
        {Scelta, "rdgRipartoSubentri", "Riparto da subentri", "RipartoSubentri", {.in = &rdgRipartoSubentri,
                                                                                  .voci = kRipartoSubentri}},
        {Spunta, "ckLetturaFissa",     "non cambiano da Preventivo a Consuntivo",       "LetturaFissa",
                 {.in = &ckLetturaFissa, .etichetta = "Millesimi/letture fissi"}},
        {Spunta, "ckTabellaPro",       "tabella principale dei millesimi di proprietà", "bTabellaPro",
                 {.in = &ckTabellaPro, .etichetta = "Tabella di Proprietà"}},
    }));
    PrimoCampo = txtNome;

    // The controls named through addresses, such as cmdRicalcola, dbgLetture and
    // tbsCalcoloImporti, are filled in by this composition. The lines below that use them must
    // therefore stay after it.
    condavero::ComponiPagine(pag, master, {
        {"tbsMillesimi",      "&Millesimi/Consumi", PaginaMillesimi(),     &tbsMillesimi},
        {"tbsOpzioni",        "Opzioni",            PaginaOpzioni(),       &tbsOpzioni},
        {"tbsCalcoloLetture", "Calcolo letture",    PaginaCalcoloLetture(), &tbsCalcoloLetture},
        {"tbsCalcoloImporti", "Calcolo importi",    PaginaCalcoloImporti(), &tbsCalcoloImporti},
    });
    cmdRicalcola->setDefault(true);
    // The list of the codes sits among the rows of the amounts' page, before the command.
    lstCodici = new vcl::TListBox(tbsCalcoloImporti);
    lstCodici->SetName(QStringLiteral("lstCodici"));
    // Finds the form layout by position: item 0 is the title, item 1 the form. Row 3 comes after
    // Ordine, Importi and Formula and pushes the command down to row 4. The cast is unchecked, so
    // item 1 has to remain a form layout.
    static_cast<QFormLayout*>(tbsCalcoloImporti->layout()->itemAt(1)->layout())
        ->insertRow(3, QStringLiteral("Codici"), lstCodici);
    // A point typed in the grid becomes the decimal comma, so "12.5" is entered as "12,5". Enter
    // is swallowed and moves to the next record, which lets a column of readings be typed without
    // the mouse.
    dbgLetture->OnKeyPress = [](QObject* sender, QChar& key) {
        if (key == QLatin1Char('.'))
            key = QLatin1Char(',');
        else if (key == QChar(13) || key == QChar(10)) {
            key = QChar();
            if (auto* grid = dynamic_cast<condavero::TVornDBGrid*>(sender); grid != nullptr && grid->DataSource())
                if (db::TDataSet* ds = grid->DataSource()->DataSet(); ds != nullptr && ds->Active())
                    ds->Next();
        }
    };
    // The handler finds its grid through the sender, so the same one serves both grids.
    dbgContatori->OnKeyPress = dbgLetture->OnKeyPress;

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("UM"), QStringLiteral("UM"), 80);
    dbg->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);
    dbg->AddColumn(QStringLiteral("LetturaFissa"), QStringLiteral("LetturaFissa"), 70);

    // CalcolaContatore looks these fields up by name and builds three of the names as "cal" plus
    // the role, so a renamed field must be changed there and in the grid's columns as well.
    for (const char* campo : {"calInterno", "calData", "calProprietario", "calAffittuario", "calUsufruttuario"})
        tblContatoriTabella->AddCalcField(campo, db::TFieldType::ftString);
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblContatoriTabella.get(), .nome = "tblContatoriTabella", .tabella = "Contatori",
         .indice = "Ordine;idContatore", .calcola = [this](db::TDataSet* ds) { CalcolaContatore(ds); },
         .fonte = datContatoriTabella.get(), .primaRegistra = [](db::TDataSet* ds) {
             // A meter that belongs to no table is never stored: the new record is dropped and the
             // exception stops the post that was under way.
             if (GetFieldAsInt(ds, "idTabella") == 0) {
                 ds->Cancel();
                 throw db::EAbort();
             }
         }},
        {.dati = tblInfoLetture.get(), .nome = "tblInfoLetture", .tabella = "InfoLetture",
         .nuovo = [this](db::TDataSet* ds) {
             // A new note takes its year, table and reading type from what is on screen. These are
             // the very fields MostraLetture filters on, so the record stays visible after it is
             // saved.
             SetFieldAsInt(ds, "idEsercizio", GetFieldAsInt(Master(), "idEsercizio"));
             SetFieldAsInt(ds, "idTabella", GetFieldAsInt(Master(), "idTabella"));
             SetFieldAsInt(ds, "Tipo", tipoLettura_);
         },
         .fonte = datInfoLetture.get()},
    });
    // The readings' table belongs to the year's data module and not to this form, which only
    // points its source at it; the destructor undoes that link.
    if (damEsercizio != nullptr)
        datLetture->SetDataSet(damEsercizio->tblLetture);
    // The sum follows every reading saved.
    datLetture->OnStateChange = [this](db::TDataSource* sorgente) {
        // While a reading is being typed the archive still holds the old value, so the sum is
        // taken again only on the return to browse state.
        if (sorgente->State() == db::TDataSetState::dsBrowse)
            AggiornaSomma();
    };

    connect(updLetture, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) { updLettureChange(n); });
    pag->OnChange = [this](QObject*) { pagTabelleChange(); };
    pagLetture->OnChange = [this](QObject*) {
        const bool attiva = pagLetture->ActivePage() == tbsContatori;
        if (attiva)
            tblContatoriTabella->EnableControls();
        else
            tblContatoriTabella->DisableControls();
    };
    actDelete->OnExecute = [this](QObject*) { actDeleteTabellaExecute(); };
    tblContatoriTabella->DisableControls();
    // The handler already in place is kept and called first. The action is set after it, so that
    // whatever that handler chose, closing this form frees it.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        tblContatoriTabella->DisableControls();
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmTabelle == this)
            frmTabelle = nullptr;
    };
}

// The values of the table by reading type.
condavero::Elemento TfrmTabelle::PaginaMillesimi()
{
    using enum condavero::TipoRiga;
    using condavero::Componente;
    using condavero::Pezzo;
    // The row above the inner pages picks the reading type and shows its date. Date and notes are
    // fields of the same InfoLetture record, and a change of the date brings the page with the
    // notes to the front. The meters' columns whose names begin with "cal" are filled by
    // CalcolaContatore.
    return condavero::Colonna({
        Pezzo({Titolo, "lbMillesimi", "millesimi, letture e contatori della Tabella"}),
        condavero::Linea({
            Pezzo({TestoFisso, nullptr, "Tipo"}),
            Pezzo({Edit, "txtTipoLettura", nullptr, {}, {.in = &txtTipoLettura, .solaLettura = true}}, 1),
            Componente<QSpinBox>("updLetture", &updLetture, [](QSpinBox& s) {
                // The number is the reading type itself: 0 is the estimate, 1 the final account, 2
                // and above are further readings. MostraLetture puts it unchanged into the
                // filters.
                s.setRange(0, 100);
                s.setButtonSymbols(QAbstractSpinBox::PlusMinus);
                s.setMaximumWidth(60);
            }),
            Pezzo({TestoFisso, nullptr, "Data"}),
            Pezzo({Campo, "txtDataLettura", nullptr, "Data",
                   {.in = &txtDataLettura, .cambia = [this] { pagLetture->SetActivePage(tbsInformazioni); },
                    .sorgente = datInfoLetture.get()}}),
        }),
        condavero::Pagine("pagLetture", {
            {"tbsLetture", "Letture", condavero::Colonna({
                condavero::Griglia("dbgLetture", datLetture.get(), {
                    {"Lettura", "Lettura", 110}, {"calUnita", "Unità", 120, true}, {"Ordine", "Ordine", 60},
                }, {.in = &dbgLetture}),
                condavero::Linea({
                    Pezzo({TestoFisso, nullptr, "Somma letture"}),
                    Componente<vcl::TLabel>("txtSommaLetture", &txtSommaLetture, [](vcl::TLabel& l) {
                        l.SetColor(vcl::RGB(234, 244, 251));
                        l.setAutoFillBackground(true);
                    }, 1),
                    condavero::Pezzo({Comando, "cmdCreaLetture", "Crea Letture", {},
                                      {.in = &cmdCreaLetture, .clic = [this] { cmdCreaLettureClick(); },
                                       .scrive = true}}),
                    condavero::Pezzo({Comando, "cmdCopia", "Copia", {},
                                      {.in = &cmdCopia, .clic = [this] { cmdCopiaClick(); }}}),
                    condavero::Pezzo({Comando, "cmdIncolla", "Incolla", {},
                                      {.in = &cmdIncolla, .clic = [this] { cmdIncollaClick(); }, .scrive = true}}),
                }),
            }), &tbsLetture},
            {"tbsContatori", "Contatori Personali", condavero::Colonna({
                condavero::Griglia("dbgContatori", datContatoriTabella.get(), {
                    {"Contatore", "Contatore", 90},               {"calInterno", "Interno", 60, true},
                    {"calData", "Subentro", 80, true},            {"calProprietario", "Proprietario", 120, true},
                    {"calAffittuario", "Affittuario", 120, true}, {"calUsufruttuario", "Usufruttuario", 120, true},
                    {"Ordine", "Ordine", 60},
                }, {.in = &dbgContatori}),
                condavero::Linea({
                    condavero::Pezzo({Comando, "cmdAggiornaContatori", "Aggiorna o Crea i Contatori", {},
                                      {.in = &cmdAggiornaContatori, .clic = [this] { cmdAggiornaContatoriClick(); },
                                       .scrive = true}}),
                    condavero::Pezzo({Comando, "cmdEliminaContatori", "Elimina i contatori a zero", {},
                                      {.in = &cmdEliminaContatori, .clic = [this] { cmdEliminaContatoriClick(); },
                                       .scrive = true}}),
                }),
            }), &tbsContatori},
            {"tbsInformazioni", "Informazioni", condavero::Modulo(datInfoLetture.get(), {
                {Memo, "txtNoteLettura", "Note", "Note", {.in = &txtNoteLettura, .altezza = QWIDGETSIZE_MAX}},
            }), &tbsInformazioni},
        }, {.in = &pagLetture, .allunga = 1}),
    });
}

condavero::Elemento TfrmTabelle::PaginaOpzioni()
{
    using enum condavero::TipoRiga;
    // Most rows here are bound to fields of the table and need no code. The width is in tenths of
    // a millimetre, so 150 means 15 mm; the command for the default width stores -1 instead, and
    // for all the tables of the year.
    return condavero::Modulo({
        {Campo,   "txtOrdine",               "Ordine di stampa",                          "Ordine"},
        {Campo,   "txtLarghezza",            "Larghezza di stampa (in decimi di mm)",     "Larghezza"},
        {Spunta,  "ckInvertiSegno",          "inverti +/-",                               "bInvertiSegno",
                  {.etichetta = "Inversione segno"}},
        {Campo,   "txtCifreLetture",         "Numero di decimali (da 0 a 6, -1 default)", "CifreLetture"},
        {Campo,   "txtStile",                "Stile di stampa",                           "Stile"},
        {Spunta,  "ckStampaMillesimi",       "Millesimi Tabellone",                       "StampaMillesimi",
                  {.etichetta = "Appare nelle stampe"}},
        {Spunta,  "ckBilancio",              "Bilanci",                                   "Bilancio"},
        {Spunta,  "ckRaffronto",             "Raffronto Bilanci",                         "Raffronto"},
        {Comando, "cmdLarghezzaPredefinita", "larghezza predefinita",                     {},
                  {.in = &cmdLarghezzaPredefinita, .clic = [this] { cmdLarghezzaPredefinitaClick(); },
                   .scrive = true}},
        {Comando, "cmdCreaCapitoli",         "crea Capitoli",                             {},
                  {.in = &cmdCreaCapitoli, .clic = [this] { cmdCreaCapitoliClick(); },
                   .scrive = true, .accanto = true}},
    });
}

// The values computed from the table's formula or rebuilt by the recalculation.
condavero::Elemento TfrmTabelle::PaginaCalcoloLetture()
{
    using enum condavero::TipoRiga;
    // Only the manual page has a command, which evaluates the formula through cmdRicalcolaClick.
    // The choices of the automatic page are just stored in the table's record. Readings A and B
    // use the same numbering as the reading types, so with the difference chosen, A = 3 and B = 2
    // stand for reading 3 less reading 2.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "funzioni di ricalcolo letture/millesimi"}),
        condavero::Modulo({}),
        condavero::Pagine("pagCalcoloLetture", {
            {"tbsManuale", "Manuale", condavero::Modulo({
                {Campo,   "txtSomma",     "Totale millesimi/letture",  "Somma",    {.solaLettura = true}},
                {Campo,   "txtCodice",    "Codice della tabella",      "Codice",   {.solaLettura = true}},
                {Campo,   "txtDecimali",  "Numero di cifre decimali",  "Decimali"},
                {Memo,    "txtFormula",   "Formula di calcolo",        "Formula"},
                {Comando, "cmdRicalcola", "Ricalcola",                 {},
                          {.in = &cmdRicalcola, .clic = [this] { cmdRicalcolaClick(); }, .scrive = true,
                           .suggerimento = "Ricalcola i Millesimi o le Letture, in base alla Formula"}},
            }), &tbsManuale},
            {"tbsAutomatico", "Automatico", condavero::Modulo({
                {Scelta, "rdgRicalcoloLettura",     "Ricalcolo automatico tra letture - consuntivo",
                         "RicalcoloLettura",     {.in = &rdgRicalcoloLettura, .voci = kRicalcoloLettura}},
                {Scelta, "rdgRicalcoloLetturaPrev", "Ricalcolo automatico tra letture - preventivo",
                         "RicalcoloLetturaPrev", {.in = &rdgRicalcoloLetturaPrev, .voci = kRicalcoloLetturaPrev}},
                {Campo,  "txtDallaLettura",         "Lettura A", "DallaLettura",
                         {.suggerimento = "prima lettura (0=preventivo, 1=consuntivo, 2...)", .larghezza = 60}},
                {Nota,   nullptr,                   "-/+   Lettura B", {},       {.accanto = true}},
                {Campo,  "txtAllaLettura",          nullptr,     "AllaLettura",
                         {.accanto = true, .suggerimento = "seconda lettura (0=preventivo, 1=consuntivo, 2...)",
                          .larghezza = 60}},
                {Nota,   nullptr,                   "=",         {},             {.accanto = true}},
                {Nota,   nullptr,                   kAiutoAutomatico},
            }), &tbsAutomatico},
        }, {.in = &pagCalcoloLetture, .allunga = 1}),
    }, {.margini = 4});
}

// The amounts of a calculated table.
condavero::Elemento TfrmTabelle::PaginaCalcoloImporti()
{
    using enum condavero::TipoRiga;
    // The constructor adds the list of codes to this layout by position. A piece placed before the
    // form, or a row added above the command, calls for new indexes there.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "funzioni di ricalcolo degli importi"}),
        condavero::Modulo({
            {Campo,   "txtOrdineCalcolo",  "Ordine",  "OrdineCalcolo"},
            {Scelta,  "rdgTipoCalcolo",    "Importi", "TipoCalcolo", {.voci = kTipiCalcolo}},
            {Memo,    "txtFormulaCalcolo", "Formula", "FormulaCalcolo"},
            {Comando, "cmdAssegnaCodici",  "Assegna codici mancanti", {},
                      {.in = &cmdAssegnaCodici, .clic = [this] { cmdAssegnaCodiciClick(); }, .scrive = true}},
            {Nota,    nullptr,             kNotaCalcolate},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

TfrmTabelle::~TfrmTabelle()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    // The readings' table can outlive the form, so the source lets go of it here, but only if it
    // is still the one attached.
    if (damEsercizio != nullptr && datLetture->DataSet() == damEsercizio->tblLetture)
        datLetture->SetDataSet(nullptr);
    if (frmTabelle == this)
        frmTabelle = nullptr;
}

// Every data set the form works on is registered before the base creation runs. Modules that do
// not exist are skipped, while the form's own two tables are always there, as the constructor made
// them.
void TfrmTabelle::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblTabelle);
        RegistraDataSet(damEsercizio->tblLetture);
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(damCondominio->tblGestioni);
    }
    RegistraDataSet(tblInfoLetture.get());
    RegistraDataSet(tblContatoriTabella.get());
    TfrmMDIScheda::FormCreate();
}

int TfrmTabelle::TipoLettura() const
{
    return tipoLettura_;
}

// Adapts the readings' page to the current table: its unit gives the titles and its type decides
// which pages are shown. An exception is only traced, so that moving through the list is never
// interrupted by a message.
void TfrmTabelle::CambioScheda(db::TField*)
{
    try {
        db::TDataSet* master = Master();
        if (master == nullptr || !master->Active())
            return;
        QString um = condavero::ToQt(GetFieldAsString(master, "UM")).trimmed();
        // A unit of "." counts as none: the column is then headed "Lettura" again and the page's
        // title carries no unit.
        if (um == QStringLiteral("."))
            um.clear();
        // Column 0 is the reading itself, the first one declared for this grid in PaginaMillesimi;
        // moving it there would put the unit over another column.
        if (dbgLetture->ColumnCount() > 0) {
            dbgLetture->Columns(0).Title = um.isEmpty() ? QStringLiteral("Lettura") : um;
            dbgLetture->model()->setHeaderData(0, Qt::Horizontal, dbgLetture->Columns(0).Title);
        }
        const QString tipo = condavero::ToQt(GetFieldAsString(master, "Tipo")).trimmed();
        // Tables of these types show neither the page of the values nor the readings within it.
        if (TipoPersonale(tipo)) {
            tbsMillesimi->SetTabVisible(false);
            tbsLetture->SetTabVisible(false);
        } else if (!tipo.isEmpty() && QStringLiteral("LMT").contains(tipo.at(0).toUpper())) {
            // The readings are brought to the front only when the page had been hidden. Going from
            // one such table to the next leaves the user on the inner page already open, for
            // instance the meters.
            if (!tbsMillesimi->TabVisible()) {
                tbsMillesimi->SetTabVisible(true);
                pagLetture->SetActivePage(tbsLetture);
            }
            tbsLetture->SetTabVisible(true);
        } else {
            tbsLetture->SetTabVisible(true);
        }
        pagLetture->setTabText(tbsLetture->PageIndex(), QStringLiteral("Quote ") + um);
        // The readings shown follow the current table.
        if (pag->ActivePage() == tbsMillesimi && master->State() == db::TDataSetState::dsBrowse)
            MostraLetture(updLetture->value());
    } catch (...) {
        vornbase::TracciaEccezione("TfrmTabelle::CambioScheda");
    }
}

void TfrmTabelle::pagTabelleChange()
{
    try {
        // Pending changes to the table are saved before the new page is filled, because the codes'
        // list is read from the archive by a query and would miss them. If the save fails, the
        // error is shown and the page is not filled.
        PostDataSource(datMaster.get());
        if (pag->ActivePage() == tbsMillesimi)
            MostraLetture(updLetture->value());
        else if (pag->ActivePage() == tbsCalcoloImporti)
            CaricaCodici();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmTabelle::updLettureChange(int n)
{
    dbgLetture->SetEnabled(true);
    MostraLetture(n);
}

// Opens the readings, the notes and the meters of the current table for one reading type, then
// takes the sum. It is called again for the same type to show what a command has changed, since
// closing and opening reads the archive anew.
void TfrmTabelle::MostraLetture(int tipo)
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || damEsercizio == nullptr)
        return;
    // The name of the readings shown, for the table they belong to.
    const bool fissa = GetFieldAsBool(master, "LetturaFissa");
    // Fixed readings change only the names of types 0 and 1, which then say that the two are
    // equal; type 2 and above read "Lettura 2" and so on in either case.
    if (tipo == 0)
        txtTipoLettura->SetText(fissa ? QStringLiteral("Preventivo = Consuntivo") : QStringLiteral("Preventivo"));
    else if (tipo == 1)
        txtTipoLettura->SetText(fissa ? QStringLiteral("Consuntivo = Preventivo") : QStringLiteral("Consuntivo"));
    else
        txtTipoLettura->SetText(QStringLiteral("Lettura ") + QString::number(tipo));
    try {
        const std::string esercizio = std::to_string(GetFieldAsInt(master, "idEsercizio"));
        const std::string tabella = std::to_string(GetFieldAsInt(master, "idTabella"));
        // One condition serves the three data sets, for table 12 and the final account
        // "idTabella=12 and Tipo=1". The notes add the year to it.
        const std::string filtro = "idTabella=" + tabella + " and Tipo=" + std::to_string(tipo);
        db::TADOTable* letture = damEsercizio->tblLetture;
        // The filter is replaced while the data set is closed, so the rows of the former table or
        // type are never shown under the new one.
        letture->Close();
        letture->SetFilter(filtro);
        letture->SetFiltered(true);
        letture->Open();
        // Set after every opening, on the field just found. It changes only how the value is
        // shown, with four decimals; the stored reading is not rounded.
        if (db::TField* lettura = letture->FindField("Lettura"))
            lettura->DisplayFormat = "#,##0.0000";
        tblInfoLetture->Close();
        tblInfoLetture->SetFilter("idEsercizio=" + esercizio + " and " + filtro);
        tblInfoLetture->SetFiltered(true);
        // Changed only once the readings have opened, so that it does not name a type whose
        // opening failed. It must precede AggiornaSomma, which puts it in its query, and any new
        // note, which copies it.
        tipoLettura_ = tipo;
        tblInfoLetture->Open();
        tblContatoriTabella->Close();
        tblContatoriTabella->SetFilter(filtro);
        tblContatoriTabella->SetFiltered(true);
        tblContatoriTabella->Open();
        AggiornaSomma();
    } catch (...) {
        // The page shows what it could open.
        vornbase::TracciaEccezione("TfrmTabelle::MostraLetture");
    }
}

// The total comes from the archive and not from the rows on screen, so it leaves out a reading
// still being typed, and the grid's cursor does not move.
void TfrmTabelle::AggiornaSomma()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active())
        return;
    const double somma = SelectFloat("select sum(Lettura) as TotaleLetture from Letture where Letture.idTabella=" +
                                     std::to_string(GetFieldAsInt(master, "idTabella")) +
                                     " and Letture.Tipo=" + std::to_string(tipoLettura_));
    // Rounded on its decimal digits: a product by 10000 is no longer exact past 2^53.
    txtSommaLetture->SetCaption(QString::fromStdString(db::formats::FormatFloat("#,##0.0000", somma)));
}

// Fills the calculated columns of one meter: the unit, the start date of the occupancy and the
// names of its people. A meter without an occupancy keeps them blank and costs no query.
void TfrmTabelle::CalcolaContatore(db::TDataSet* ds)
{
    const int subentro = GetFieldAsInt(ds, "idSubentro");
    if (subentro == 0)
        return;
    // Persone is joined three times, once for each role. The joins are left joins, so an occupancy
    // with no tenant or usufructuary still gives its row, with that name empty. An occupancy
    // marked as ignored gives no row at all, and the columns stay blank.
    db::TDataSet* riga = DbQuery(
        "select Unita.Interno,Subentri.UniDal,Proprietari.Nominativo as Proprietario,Affittuari.Nominativo as "
        "Affittuario,Usufruttuari.Nominativo as Usufruttuario from Subentri left join Persone as Proprietari on "
        "Subentri.idProprietario=Proprietari.idPersona left join Persone as Affittuari on "
        "Subentri.idAffittuario=Affittuari.idPersona left join Persone as Usufruttuari on "
        "Subentri.idUsufruttuario=Usufruttuari.idPersona left join Unita on Subentri.idUnita=Unita.idUnita where "
        "Subentri.idSubentro=" + std::to_string(subentro) + " and Subentri.bIgnoraSubentro=0",
        true);
    // The error is traced and goes no further, so one meter that cannot be completed does not stop
    // the grid from showing the others. The query is then closed on both paths.
    try {
        if (riga != nullptr && !riga->Eof()) {
            ds->FieldByName("calInterno")->SetAsString(GetFieldAsString(riga, "Interno").ToUtf8().ToStdString());
            ds->FieldByName("calData")->SetAsString(GetFieldAsShortDateText(riga, "UniDal"));
            for (const char* ruolo : {"Proprietario", "Affittuario", "Usufruttuario"})
                ds->FieldByName(std::string("cal") + ruolo)
                    ->SetAsString(GetFieldAsString(riga, ruolo).ToUtf8().ToStdString());
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrmTabelle::CalcolaContatore");
    }
    DbCloseTollerato(riga, "TfrmTabelle::CalcolaContatore");
}

void TfrmTabelle::cmdCreaLettureClick()
{
    db::TDataSet* master = Master();
    // Without a saved table there is nothing to attach the readings to, so an id of 0 ends the
    // command.
    if (master == nullptr || !master->Active() || GetFieldAsInt(master, "idTabella") == 0 || tipoLettura_ < 0)
        return;
    try {
        RiordinaLetture(Gestione.idCondominio, GetFieldAsInt(master, "idEsercizio"),
                        GetFieldAsInt(master, "idTabella"), tipoLettura_);
    } catch (...) {
        // The readings there are stay.
        vornbase::TracciaEccezione("TfrmTabelle::cmdCreaLettureClick");
    }
    // Reopened even after a failure, so the grid shows what the archive now holds. cmdIncollaClick
    // relies on this too: it needs the new rows in the data set before it writes.
    MostraLetture(tipoLettura_);
}

// Copies the readings in the order and selection shown, one a line, in the form cmdIncollaClick
// splits again. Readings 10, 2.5 and 0 give "10\r\n2,5\r\n0".
void TfrmTabelle::cmdCopiaClick()
{
    const condavero::clsMouseWait attesa;
    if (damEsercizio == nullptr || !damEsercizio->tblLetture->Active())
        return;
    db::TDataSet* letture = damEsercizio->tblLetture;
    try {
        std::string testo;
        int n = 0;
        for (letture->First(); !letture->Eof(); letture->Next()) {
            condavero::MostraAvanzamento(clsString("Copia: ") + ++n, 0, false);
            // The line end goes before each reading but the first, so the text has no empty line
            // at its end.
            if (n > 1)
                testo += "\r\n";
            testo += LetturaPerAppunti(letture->FieldByName("Lettura")->AsFloat());
        }
        condavero::CopiaNegliAppunti(clsString(testo.c_str()));
        letture->First();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmTabelle::cmdCopiaClick");
    }
}

// Goes from what can be refused to what changes data: the text is split, all its lines are read as
// numbers, the missing readings are created, and then the values are written over the rows in
// order.
void TfrmTabelle::cmdIncollaClick()
{
    const condavero::clsMouseWait attesa;
    const std::string testo = condavero::TestoDagliAppunti().ToStdString();
    std::vector<std::string> righe;
    std::string riga;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r' || testo[i] == '\n') {
            // CRLF counts as one line end. Taken as two, it would add an empty line after each
            // value, and that would be pasted as a 0.
            if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
            righe.push_back(riga);
            riga.clear();
        } else {
            riga += testo[i];
        }
    }
    if (!riga.empty())
        righe.push_back(riga);
    // The whole list is read before the archive is touched, so a single bad line leaves every
    // reading as it was, and no new ones are created.
    std::vector<double> valori;
    try {
        valori = LettureDaAppunti(righe);
    } catch (const vornbase::ErroreLettura& e) {
        condavero::MostraMessaggio(
            clsString(("Non ho incollato nulla (" + e.Luogo() + "):\r\n\r\n" + e.Motivo() + ".").c_str()), true,
            false);
        return;
    }
    // Values are only written over existing rows and never add any, so the table's readings have
    // to be created first. The call also reopens them for the current type.
    cmdCreaLettureClick();
    if (damEsercizio == nullptr || !damEsercizio->tblLetture->Active())
        return;
    db::TDataSet* letture = damEsercizio->tblLetture;
    // The controls stay still while the loop walks the rows. Both ways out below must enable them
    // again, or the grid would remain frozen.
    letture->DisableControls();
    try {
        // The pasted readings are written whole or not at all, with one wait for the disk.
        clsTransaction scope(*sqlEngine);
        letture->First();
        int n = 0;
        for (const double valore : valori) {
            // Stops at the shorter of the two lists. With 12 values for 10 readings the last two
            // values are ignored; with 8 values the last two readings keep what they had.
            if (letture->Eof())
                break;
            condavero::MostraAvanzamento(clsString("Incolla: ") + ++n, 0, false);
            letture->Edit();
            letture->FieldByName("Lettura")->SetAsFloat(valore);
            letture->Post();
            letture->Next();
        }
        // A refused commit is turned into an exception, so that it takes the same way back as a
        // failed write.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error().empty() ? "transazione non confermata" : scope.Error());
    } catch (const std::exception& errore) {
        // The transaction object is destroyed before this handler is entered, so the refresh reads
        // the archive after the transaction has ended. Cancel comes first, to drop the row that
        // was still in edit.
        letture->Cancel();
        RefreshDataSet(letture);
        letture->EnableControls();
        condavero::MostraEccezione(errore);
        return;
    }
    letture->EnableControls();
    letture->First();
    AggiornaSomma();
}

void TfrmTabelle::cmdAggiornaContatoriClick()
{
    const condavero::clsMouseWait attesa;
    try {
        // Works on the meters of the whole condominium, not just on those of the table shown,
        // hence only the condominium's id is passed. The data set is refreshed since the work is
        // done outside it.
        AggiornaContatoriCondominio(Gestione.idCondominio);
        RefreshDataSet(tblContatoriTabella.get());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmTabelle::cmdEliminaContatoriClick()
{
    const condavero::clsMouseWait attesa;
    // With no meter on the current row there is no table or type to read, so nothing is deleted.
    if (!tblContatoriTabella->Active() || tblContatoriTabella->Eof())
        return;
    try {
        // Table and type come from the current meter. The filter of MostraLetture makes them the
        // same for every row listed, so the deletion is limited to the list on screen.
        CancellaContatoriAZero(GetFieldAsInt(tblContatoriTabella.get(), "idTabella"),
                               GetFieldAsInt(tblContatoriTabella.get(), "Tipo"));
        RefreshDataSet(tblContatoriTabella.get());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmTabelle::cmdLarghezzaPredefinitaClick()
{
    if (condavero::MostraMessageBox("Imposto tutte le Tabelle di questo Esercizio alla larghezza predefinita?", false,
                         vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // The update goes straight to the archive for all the tables of the year, so the list has to
    // be read again. If it fails, the command ends here and the list is left alone.
    if (!EsitoAvvisato(
            DbExecute("update tabelle set Larghezza=-1 where idEsercizio=" + std::to_string(Gestione.idEsercizio))))
        return;
    RefreshDataSet(Master());
}

void TfrmTabelle::cmdCreaCapitoliClick()
{
    // A failure has been told to the user; nothing else follows here.
    if (damEsercizio != nullptr)
        static_cast<void>(CreaCapitoliTabella(Master(), damEsercizio->tblCapitoli));
}

void TfrmTabelle::RiordinaRiga(int step)
{
    const condavero::clsMouseWait attesa;
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Tabelle";
    // Keeps the move within the tables of the open year, so that the order of another year's
    // tables is not altered.
    richiesta.filtro = "idEsercizio=" + std::to_string(Gestione.idEsercizio);
    richiesta.chiave = "idTabella";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

// Asks first, saves the table, then has its formula evaluated. A table without a formula ends the
// command after the save, with no message.
void TfrmTabelle::cmdRicalcolaClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->Eof())
        return;
    try {
        if (condavero::MostraMessageBox("Ricalcolo '" + GetFieldAsString(master, "UM").ToStdString() + "' di '" +
                                            GetFieldAsString(master, "Nome").ToStdString() + "'?",
                                        false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return;
        condavero::MostraAvanzamento(clsString("Impostazione"));
        // The recalculation is given only ids, so a formula just typed has to be in the archive
        // before it starts.
        PostIfEditing(master);
        if (condavero::ToQt(GetFieldAsString(master, "Formula")).trimmed().isEmpty())
            return;
        condavero::MostraAvanzamento(clsString("Ricalcolo"));
        const condavero::clsMouseWait attesa;
        const std::string errore = RicalcolaFormulaTabella(Gestione.idCondominio, GetFieldAsInt(master, "idEsercizio"),
                                                           GetFieldAsInt(master, "idTabella"));
        // The readings are shown again before the outcome is looked at, so the page agrees with
        // the archive also when an error is reported. An empty string means success.
        MostraLetture(updLetture->value());
        if (!errore.empty()) {
            condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
            return;
        }
        condavero::MostraMessaggio(clsString("Ricalcolo completato"), false, false);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Lists the codes a formula can refer to, one "code: name" line for each table of the year. It is
// a copy made at that moment, so whatever changes the codes must call this again. A query that
// returns nothing leaves the list empty.
void TfrmTabelle::CaricaCodici()
{
    QStringList codici;
    std::unique_ptr<db::TDataSet> tabelle(DbQuery(
        "select Codice,Nome from Tabelle where idEsercizio=" + std::to_string(Gestione.idEsercizio), true));
    for (; tabelle != nullptr && !tabelle->Eof(); tabelle->Next())
        codici.push_back(condavero::ToQt(GetFieldAsString(tabelle.get(), "Codice")) + QStringLiteral(": ") +
                         condavero::ToQt(GetFieldAsString(tabelle.get(), "Nome")));
    lstCodici->SetItems(codici);
}

// The tables' data set is closed while the codes are assigned in the archive and opened again
// afterwards, so it shows the new codes.
void TfrmTabelle::cmdAssegnaCodiciClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    try {
        // The id is taken before closing, because the cursor's position is lost with it; 0 means
        // that there was no open table to go back to.
        const int corrente = master->Active() ? GetFieldAsInt(master, "idTabella") : 0;
        master->Close();
        const bool fatto = AssegnaCodiciTabelle();
        master->Open();
        if (corrente != 0)
            TornaSuId(master, "idTabella", corrente, "TfrmTabelle::cmdAssegnaCodiciClick");
        CaricaCodici();
        // A refusal is told last, when the table and the list are already on screen again.
        if (!fatto)
            condavero::MostraMessaggio(clsString("Codici non assegnati"), true, false);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// The constructor gives this to the delete action, so that removing a table goes through
// EliminaTabella and not through a plain delete of the record. Errors are shown here and do not
// leave the handler.
void TfrmTabelle::actDeleteTabellaExecute()
{
    const condavero::clsMouseWait attesa;
    try {
        EliminaTabella();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

vcl::TForm* NuovoTabelle()
{
    // The form has no owner here. It is freed through its close action, which also clears this
    // pointer.
    frmTabelle = new TfrmTabelle();
    return frmTabelle;
}
