/*
 * Builds and runs the form that edits balance-sheet items, with pages for linked chapters,
 * adjustments, computation detail and checks. The constructor creates the datasets first, then
 * composes the pages around them and finally attaches the page-change and close handlers. Detail
 * and check data are loaded when their page is entered, through MostraDettaglio and
 * MostraVerifica. Commands that change data ask first where they act in bulk, call an engine
 * routine and then refresh the datasets concerned. The year and management account come from the
 * global Gestione, read at the moment of each command.
 */
#include "screen/forms/accounting/Voci.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/MostraCapitolo.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/routines/VociBilancio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "engine/common/Progress.h"
#include "screen/common/UtilGrid.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/MovCC.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsString.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>

using vornbase::clsString;

// Set by NuovoVoci and reset on close and on destruction, in both places only when it still points
// at the form going away, so a newer instance is not forgotten.
TfrmVoci* frmVoci = nullptr;

namespace {

using condavero::VoceScelta;

// Shared by the Segno and AttPass choices, so a change here alters both. The first text of each
// pair is the value for the field and the second its caption, where the ampersand marks the
// shortcut letter. The escaped bytes are the UTF-8 form of an accented a.
constexpr VoceScelta kSegni[] = {{"1", "Da&re / Attivit\xc3\xa0"}, {"-1", "Av&ere / Passivit\xc3\xa0"}};

constexpr const char* kSuggerimenti =
    "1) verifica che lo Stato Patrimoniale iniziale quadri (stampalo);\n"
    "2) premi \"crea voci\" per creare le Voci mancanti;\n"
    "3) verifica che il ricalcolo non dia un errore di arrotondamento eccessivo;\n"
    "4) guarda la pagina \"Verifica\";\n"
    "5) guarda la pagina \"Dettaglio\" e soprattutto la sezione degli importi di altri esercizi.";

constexpr const char* kSpiegazioneCC =
    "Sono elencate le registrazioni di c/c, cassa ecc. senza un movimento corrispondente: non sono necessariamente "
    "errori. Nei giroconti gli addebiti devono pareggiare gli accrediti.";

// The box has Yes, No and Cancel. Callers compare the answer with IDYES, so No and Cancel both
// count as a refusal. Pass true as the second argument to make the second button the default, as
// the deletion of all items does.
int Domanda(const std::string& testo, bool secondoPredefinito)
{
    return condavero::MostraMessageBox(testo, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string());
}

}  // namespace

// The order of the steps matters. The two queries exist from the initializer list and the two
// tables are created before any page is composed, because the page methods pass their raw pointers
// to grids and lists. The handlers come last, since they use pag, pagVerifica and the tab pointers
// that composing the pages fills in.
TfrmVoci::TfrmVoci(QWidget* owner)
    : TfrmMDIScheda(owner), sqlAnomalie(std::make_unique<db::TADOQuery>()), sqlSaldi(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmVoci"));
    SetCaption(QStringLiteral("Voci dello Stato Patrimoniale"));
    HelpKeyword = QStringLiteral("Voci");
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("impostazione della Voce di Stato Patrimoniale"));
    pag->setTabText(0, QStringLiteral("Voce"));
    db::TDataSource* master = datMaster.get();
    // Linked to the form's master source through idVoce, so it holds the chapters of the current
    // item and follows the selection.
    tblCapitoliVoce = condavero::TabellaPropria("tblCapitoliVoce", "Capitoli", master, "idVoce", "Nome");
    // A second table over the items, separate from the master, which feeds the lists of the
    // adjustments page. It is linked to the year instead of to the selected item, and gets no
    // master source when damCondominio is null.
    tblVociView = condavero::TabellaPropria("tblVociView", "Voci", damCondominio != nullptr ? damCondominio->datEsercizi
                                                                                              : nullptr,
                                            "IdEsercizio", "Ordine;Nome");
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlAnomalie.get(), .nome = "sqlAnomalie", .solaLettura = true},
        {.dati = sqlSaldi.get(), .nome = "sqlSaldi", .solaLettura = true},
    });
    db::TDataSet* tipi = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblZTipiVoce") : nullptr;
    db::TDataSet* conti =
        damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblContiView") : nullptr;
    // Captures the form so that each list is made with fonti_, the member vector that owns data
    // sources. What is put there lives as long as the form.
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };
    using enum condavero::TipoRiga;

    // The fields whose caption recalculates the items on a double click.
    QWidget* conDoppioClic[5] = {};
    // The pointers given as .in receive the created widgets. PrimoCampo and the five entries of
    // conDoppioClic must be filled here before the loop below looks up their captions.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Comando, "cmdCreaVoci",     "crea voci",       {},
                  {.in = &cmdCreaVoci, .clic = [this] { cmdCreaVociClick(); }, .scrive = true,
                   .suggerimento = "crea le Voci predefinite"}},
        {Comando, "cmdEliminaTutto", "elimina tutto",   {},
                  {.in = &cmdEliminaTutto, .clic = [this] { cmdEliminaTuttoClick(); },
                   .scrive = true, .accanto = true}},
        {Campo,   "txtNome",         "Nome",            "Nome",       {.in = &PrimoCampo}},
        {Elenco,  "cmbTipo",         "Tipo",            "Tipo",
                  {.in = &conDoppioClic[0], .lista = lista(tipi, "Tipo", "Nome"),
                   .suggerimento = "Tipo della Voce di Stato Patrimoniale"}},
        {Campo,   "txtIniziale",     "Saldo iniziale",  "Iniziale"},
        {Campo,   "txtFinale",       "Saldo finale",    "Finale"},
        {Campo,   "txtDeltaSaldi",   "Variazione",      "DeltaSaldi", {.solaLettura = true}},
        {Spunta,  "ckManuale",       "forza manualmente il saldo finale", "Manuale"},
        {Elenco,  "cmbConto",        "Conto",           "idConto",
                  {.lista = lista(conti, "idConto", "Nome"), .suggerimento = "Conto da accreditare/addebitare"}},
        {Nota,    nullptr,           "NB: il Conto \xc3\xa8 solo per le voci di tipo c/c, cassa ecc."},
        {Scelta,  "rdgSegno",        "Segno",           "Segno",
                  {.in = &conDoppioClic[1], .voci = kSegni, .colonne = 2}},
        {Scelta,  "rdgAttPass",      "Posizione",       "AttPass",
                  {.in = &conDoppioClic[2], .voci = kSegni, .colonne = 2, .attivo = false}},
        {Spunta,  "ckRiporta",       "Nuovo Esercizio", "Riporta",
                  {.in = &conDoppioClic[3], .etichetta = "Riporta su"}},
        {Spunta,  "ckStampaSuStato", "Stato Patrimoniale", "StampaSuStato",
                  {.in = &conDoppioClic[4], .etichetta = "Stampa su"}},
    }));
    // A double click on a caption recalculates the items of the current management account.
    auto* generali = static_cast<QFormLayout*>(panGenerali->layout());
    // The cast above is unchecked, so the layout of panGenerali has to remain a QFormLayout.
    // labelForField returns null for a field without a caption, and such a field is skipped. Both
    // balances, the variation, the manual flag and the account are not in the list, so a double
    // click on their captions recalculates nothing.
    for (QWidget* campo : {PrimoCampo, conDoppioClic[0], conDoppioClic[1], conDoppioClic[2], conDoppioClic[3],
                           conDoppioClic[4]})
        if (QWidget* etichetta = generali->labelForField(campo))
            condavero::SuDoppioClic(etichetta, [] {
                // Named on purpose: a temporary would be destroyed at the end of its own
                // statement, before the recalculation starts. The lambda captures nothing and
                // reads Gestione at the click, so it follows a later change of management account.
                const condavero::clsMouseWait attesa;
                RicalcolaVoci(Gestione);
            }, true);

    // The page methods are called while this argument list is built, thus before ComponiPagine
    // itself runs. The tab members are passed by address because they get their value only during
    // that call, and the page-change handler compares against them afterwards.
    condavero::ComponiPagine(pag, master, {
        {"tbsCapitoli",   "Capitoli",   PaginaCapitoli(),   &tbsCapitoli},
        {"tbsRettifiche", "Rettifiche", PaginaRettifiche(), &tbsRettifiche},
        {"tbsDettaglio",  "Dettaglio",  condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr, "dettaglio del calcolo delle Voci"}),
            condavero::Modulo({}),
            condavero::Linea({
                condavero::Pezzo({Comando, "cmdCopiaDettaglio", "copia", {},
                                  {.in = &cmdCopiaDettaglio, .clic = [this] { cmdCopiaDettaglioClick(); }}}),
            }, {.compatta = true}),
            condavero::Componente<QTableWidget>("grdDettaglio", &grdDettaglio, [](QTableWidget& griglia) {
                // The grid is filled from text and not bound to a dataset, so an edit made in a
                // cell would have nowhere to be saved.
                griglia.setEditTriggers(QAbstractItemView::NoEditTriggers);
                griglia.horizontalHeader()->setDefaultSectionSize(140);
            }, 1),
        }, {.margini = 4}), &tbsDettaglio},
        {"tbsVerifica",   "Verifica",   condavero::Colonna({
            condavero::Pagine("pagVerifica", {
                {"tbsVerificaCC",    "c/c",   PaginaVerificaCC(),    &tbsVerificaCC},
                {"tbsVerificaSaldi", "Saldi", PaginaVerificaSaldi(), &tbsVerificaSaldi},
            }, {.in = &pagVerifica, .allunga = 1, .schede = QTabWidget::South}),
        }), &tbsVerifica},
        {"tbsNote",       "Note",       condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr,
                              "suggerimenti per verificare perch\xc3\xa9 lo Stato Patrimoniale non quadra"}),
            condavero::Modulo({}),
            condavero::Pezzo({Nota, nullptr, kSuggerimenti}),
            condavero::Spazio(1),
        }, {.margini = 4}), &tbsNote},
    });

    // The four widths total 420, against the 560 given to panTab above. Allow for that when adding
    // a column.
    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Iniziale"), QStringLiteral("Iniziale"), 90);
    dbg->AddColumn(QStringLiteral("Finale"), QStringLiteral("Finale"), 90);

    // Detail and checks are read afresh on each entry into their page. The other pages need no
    // step here because their grids and fields are bound to datasets.
    pag->OnChange = [this](QObject*) {
        if (pag->ActivePage() == tbsDettaglio)
            MostraDettaglio();
        else if (pag->ActivePage() == tbsVerifica)
            MostraVerifica();
    };
    // The inner tabs have their own event: moving between c/c and Saldi does not change the outer
    // page, so the handler above would not run.
    pagVerifica->OnChange = [this](QObject*) { MostraVerifica(); };

    // The handler already installed is copied and called first, because the assignment below
    // replaces it and its work would otherwise be lost.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler, so closing ends in freeing the form whatever action that
        // handler chose.
        azione = vcl::caFree;
        // Cleared already at close, so that code testing frmVoci does not take a closing form for
        // an open one. The destructor repeats the test for a form deleted without being closed.
        if (frmVoci == this)
            frmVoci = nullptr;
    };
}

// Only the data source of the list is used here, to feed the grid. The grid is read-only, so links
// change through the two buttons, while a double click opens the chapter itself.
condavero::Elemento TfrmVoci::PaginaCapitoli()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "Capitoli a cui \xc3\xa8 collegata la Voce selezionata"}),
        condavero::Modulo({}),
        condavero::Linea({
            condavero::Pezzo({Comando, "cmdAggiungiCapitoli", "Aggiungi Capitoli", {},
                              {.in = &cmdAggiungiCapitoli, .clic = [this] { cmdAggiungiCapitoliClick(); },
                               .scrive = true}}),
            condavero::Pezzo({Comando, "cmdRimuoviCapitolo", "Rimuovi Capitolo", {},
                              {.in = &cmdRimuoviCapitolo, .clic = [this] { cmdRimuoviCapitoloClick(); },
                               .scrive = true}}),
        }, {.compatta = true}),
        condavero::Griglia("dbgCapitoli",
                           condavero::ListaDi(fonti_, tblCapitoliVoce.get(), "idCapitolo", "Nome").sorgente,
                           {{"Nome", "Capitolo", 320}},
                           {.in = &dbgCapitoli, .solaLettura = true, .doppioClic = [this] { dbgCapitoliDblClick(); }}),
    }, {.margini = 4});
}

// The adjustments and "transfers" between the items.
condavero::Elemento TfrmVoci::PaginaRettifiche()
{
    using enum condavero::TipoRiga;
    // Stays null when no year module is loaded or the table is not found, and is handed on like
    // that. The fields, the navigator and the grid share the one source made from it, so they stay
    // on the same adjustment.
    db::TADOTable* tabellaRettifiche =
        damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblRettifiche") : nullptr;
    db::TDataSource* datRettifiche =
        condavero::ListaDi(fonti_, tabellaRettifiche, "idRettifica", "Descrizione").sorgente;
    // Both lists read tblVociView and not the master table, so choosing an item for an adjustment
    // does not depend on the item selected in the form.
    const condavero::ListaScelta voci = condavero::ListaDi(fonti_, tblVociView.get(), "idVoce", "Nome");
    const condavero::ListaScelta altreVoci = condavero::ListaDi(fonti_, tblVociView.get(), "idVoce", "Nome");
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "rettifiche e \"giroconti\" tra le Voci"}),
        condavero::Modulo({}),
        condavero::Modulo(datRettifiche, {
            {Campo,  "txtImportoRettifica", "Importo",    "Importo",
                     {.suggerimento = "importo da sommare e sottrarre alle voci indicate"}},
            {Elenco, "cmbDallaVoce",        "Sottrai da", "idDallaVoce",
                     {.lista = voci, .suggerimento = "voce a cui sottrarre l'importo"}},
            {Elenco, "cmbAllaVoce",         "Somma a",    "idAllaVoce",
                     {.lista = altreVoci, .suggerimento = "voce a cui sommare l'importo"}},
            {Campo,  "txtDescrizioneRettifica", "Descrizione", "Descrizione",
                     {.suggerimento = "descrizione della rettifica"}},
            {Navigatore, "navRettifiche",   nullptr},
        }),
        condavero::Griglia("dbgRettifiche", datRettifiche,
                           {{"Importo", "Importo", 90}, {"Descrizione", "Descrizione", 300}}, {.solaLettura = true}),
    }, {.margini = 4});
}

// The possible faults among the transfers of c/c, cash and so on.
condavero::Elemento TfrmVoci::PaginaVerificaCC()
{
    using enum condavero::TipoRiga;
    // The grid stays empty until MostraVerifica opens sqlAnomalie. Besides the columns named here
    // the query has to supply idConto, which the double click reads although no column shows it.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "verifica potenziali anomalie nei giroconti tra c/c, cassa ecc."}),
        condavero::Modulo({}),
        condavero::Pezzo({Nota, nullptr, kSpiegazioneCC}),
        condavero::Griglia("dbgAnomalie", condavero::ListaDi(fonti_, sqlAnomalie.get(), "idMovCC", "Data").sorgente, {
            {"Data", "Data", 75},                {"Importo", "Importo", 85},        {"Causale", "Causale", 120},
            {"Conto", "Conto", 120},             {"Codice", "Codice", 60},          {"Condominio", "Condominio", 120},
            {"Progressivo", "Progressivo", 60},  {"idMovCC", "idMovCC", 60},        {"NumeroMov", "NumeroMov", 60},
            {"Capitolo", "Capitolo", 150},       {"NoteBrevi", "NoteBrevi", 200},   {"Fornitore", "Fornitore", 150},
        }, {.in = &dbgAnomalie, .solaLettura = true, .doppioClic = [this] { dbgAnomalieDblClick(); }}),
    }, {.margini = 4});
}

// The possible faults among the personal balances.
condavero::Elemento TfrmVoci::PaginaVerificaSaldi()
{
    using enum condavero::TipoRiga;
    // Correggi works on the rows behind this grid. It also reads idMovimento and idFromGes, which
    // have no column, so the query must keep returning them.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "verifica potenziali anomalie nei saldi personali"}),
        condavero::Modulo({}),
        condavero::Linea({
            condavero::Pezzo({Comando, "cmdCorreggi", "correggi", {},
                              {.in = &cmdCorreggi, .clic = [this] { cmdCorreggiClick(); }, .scrive = true,
                               .suggerimento = "corregge il saldo selezionato"}}),
            condavero::Pezzo({Comando, "cmdCorreggiTutti", "correggi tutti", {},
                              {.in = &cmdCorreggiTutti, .clic = [this] { cmdCorreggiTuttiClick(); }, .scrive = true,
                               .suggerimento = "corregge tutti i saldi elencati"}}),
        }, {.compatta = true}),
        condavero::Griglia("dbgSaldi",
                           condavero::ListaDi(fonti_, sqlSaldi.get(), "idMovimento", "Nominativo").sorgente, {
            {"Nominativo", "Persona", 180},        {"Interno", "Interno", 60},     {"Importo", "Importo", 90},
            {"SaldoPrec", "Saldo precedente", 110}, {"Gestione", "Gestione", 150}, {"Numero", "Numero", 60},
            {"Data", "Data", 75},
        }, {.in = &dbgSaldi, .solaLettura = true}),
    }, {.margini = 4});
}

// FormDestroy is called here, in the derived destructor, because the tables and queries held by
// the form are still alive. By the time the base destructor runs, those members have already been
// destroyed.
TfrmVoci::~TfrmVoci()
{
    FormDestroy();
    if (frmVoci == this)
        frmVoci = nullptr;
}

// The item table is registered first, ahead of the chapters that depend on it. The base method
// comes last, so that it finds the whole list of datasets registered. Modules that are not loaded
// are skipped, while the form's own two tables are registered in any case.
void TfrmVoci::FormCreate()
{
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblVoci"));
    RegistraDataSet(tblCapitoliVoce.get());
    if (damCondavero != nullptr)
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblZTipiVoce"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    RegistraDataSet(tblVociView.get());
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRettifiche"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->tblEsercizi);
    TfrmMDIScheda::FormCreate();
}

// Describes the move and leaves it to SpostaRigaTabella. The filter confines it to the current
// year, for example "idEsercizio=7" when Gestione.idEsercizio is 7, so items of other years keep
// their place. Ordine is also the first sort key of tblVociView.
void TfrmVoci::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Voci";
    richiesta.filtro = "idEsercizio=" + std::to_string(Gestione.idEsercizio);
    richiesta.chiave = "idVoce";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmVoci::cmdCreaVociClick()
{
    if (Domanda("Creo le Voci predefinite?", false) != vcl::IDYES)
        return;
    try {
        const condavero::clsMouseWait attesa;
        // Saves a row still being edited before the routine works on the same table. It stands
        // inside the try, so a row that cannot be saved stops the creation and the error is shown.
        PostIfEditing(Master());
        CreaVociPredefinite(Gestione.idCondominio, Gestione.idEsercizio);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    // Reached after a failure too, so the form shows what the database then holds. The separate
    // view is refreshed as well, or the adjustment lists would keep the old items.
    RefreshDataSet(Master());
    RefreshDataSet(tblVociView.get());
}

void TfrmVoci::cmdEliminaTuttoClick()
{
    // The second button is the default here, so pressing Enter by habit does not confirm the
    // deletion.
    if (Domanda("Elimino tutte le Voci?", true) != vcl::IDYES)
        return;
    try {
        const condavero::clsMouseWait attesa;
        // A pending edit is dropped and not saved, since its row is about to be deleted with the
        // rest.
        if (Master() != nullptr && Master()->State() != db::TDataSetState::dsBrowse)
            Master()->Cancel();
        // The wait object belongs to the try block and is destroyed before a catch handler starts,
        // so an error message appears after the wait has ended.
        EliminaVociEsercizio(Gestione.idEsercizio);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    RefreshDataSet(Master());
    RefreshDataSet(tblVociView.get());
}

void TfrmVoci::cmdAggiungiCapitoliClick()
{
    // A result of zero or less means nothing was linked, and the chapter table keeps its rows and
    // position.
    if (AssegnaCapitoliVoce(Master(), "idVoce") > 0)
        RefreshDataSet(tblCapitoliVoce.get());
}

void TfrmVoci::cmdRimuoviCapitoloClick()
{
    // The tests run from left to right: the table must be open before it is asked for rows, and
    // the removal is reached only with a current chapter. The refresh follows only when the
    // routine reports success.
    if (tblCapitoliVoce->Active() && !tblCapitoliVoce->IsEmpty() && RimuoviCapitoloVoce(tblCapitoliVoce.get(), "idVoce"))
        RefreshDataSet(tblCapitoliVoce.get());
}

void TfrmVoci::dbgCapitoliDblClick()
{
    if (tblCapitoliVoce->Active() && !tblCapitoliVoce->IsEmpty())
        MostraCapitolo(GetFieldAsInt(tblCapitoliVoce.get(), "idCapitolo"), Gestione.idGestione);
}

// Takes the year from the current item, or from Gestione when the master is missing, closed or
// empty. The lines go into righeDettaglio_, which the copy command reuses. They are cleared first,
// so after a failed read the grid shows only what was read before the error and nothing of the
// previous run.
void TfrmVoci::MostraDettaglio()
{
    righeDettaglio_.clear();
    const int esercizio = Master() != nullptr && Master()->Active() && !Master()->IsEmpty()
                              ? GetFieldAsInt(Master(), "idEsercizio")
                              : Gestione.idEsercizio;
    try {
        // Rows without Ordine come first: the test gives 0 for null and 1 otherwise. Values 2,
        // null and 1 are thus read as null, 1, 2. The result is owned by the unique_ptr and freed
        // at the end of the try block.
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select Ordine,Testo from DettaglioVoci where idEsercizio=" + DbInt(esercizio) + " order by (Ordine is not null),Ordine", true));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            righeDettaglio_.push_back(GetFieldAsString(righe.get(), "Testo").ToStdString());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    std::string testo;
    for (const std::string& riga : righeDettaglio_)
        testo += (testo.empty() ? "" : "\n") + riga;
    // QTableWidget::clear empties the cells but keeps the dimensions. Setting both counts to zero
    // prevents rows and columns of a larger earlier detail from remaining.
    grdDettaglio->clear();
    grdDettaglio->setRowCount(0);
    grdDettaglio->setColumnCount(0);
    // Tabs separate the cells and line feeds the rows. Two lines "a, tab, b" and "c" therefore
    // make two rows, the first with two cells.
    condavero::TestoInGriglia(grdDettaglio, clsString(testo.c_str()), 0, 0, '\t', '\n', '"');
}

// Copies the stored lines and not the grid cells, so the tabs inside them survive, and no new
// query is run. Lines are joined with carriage return and line feed, the Windows convention for
// text. The separator depends on the index, so three lines get two separators and none follows the
// last.
void TfrmVoci::cmdCopiaDettaglioClick()
{
    std::string testo;
    for (std::size_t i = 0; i < righeDettaglio_.size(); ++i)
        testo += (i == 0 ? "" : "\r\n") + righeDettaglio_[i];
    condavero::CopiaNegliAppunti(clsString(testo.c_str()));
}

// Both queries are closed first, so their text can be replaced and the hidden check holds no old
// rows. Only the visible check is then opened. Any inner page other than tbsVerificaSaldi leads to
// the c/c check. An error is shown here and does not reach the caller.
void TfrmVoci::MostraVerifica()
{
    try {
        sqlAnomalie->Close();
        sqlSaldi->Close();
        if (pagVerifica->ActivePage() == tbsVerificaSaldi) {
            sqlSaldi->SetSQL(TestoSqlVerificaSaldi(Gestione.idEsercizio));
            sqlSaldi->Open();
        } else {
            sqlAnomalie->SetSQL(condavero::TestoPerDatabase(SqlAnomalieMovCC(4, true).ToStdString()));
            sqlAnomalie->Open();
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmVoci::dbgAnomalieDblClick()
{
    if (!sqlAnomalie->Active() || sqlAnomalie->IsEmpty())
        return;
    // Both keys are copied before the other form is opened, so the search below no longer depends
    // on the current row of sqlAnomalie.
    const int conto = GetFieldAsInt(sqlAnomalie.get(), "idConto");
    const int registrazione = GetFieldAsInt(sqlAnomalie.get(), "idMovCC");
    if (!ApriForm(clsString("frmMovCC")) || frmMovCC == nullptr)
        return;
    // The registration is sought under its account only.
    const bool sulConto = conto == 0 || frmMovCC->Master() == nullptr || LocateId(frmMovCC->Master(), "idConto", conto);
    if (!sulConto || (damCondominio != nullptr && !LocateId(damCondominio->tblMovCC, "idMovCC", registrazione)))
        condavero::EmettiBeep();
}

void TfrmVoci::cmdCorreggiClick()
{
    Correggi(false);
}

void TfrmVoci::cmdCorreggiTuttiClick()
{
    Correggi(true);
}

// Works in three steps: gather the correction texts, ask with their number, then run them all in
// one call. Nothing is written while the query is being read, and a refusal leaves the data
// untouched.
void TfrmVoci::Correggi(bool tutti)
{
    const condavero::clsMouseWait attesa;
    std::vector<std::string> correzioni;
    // A balance typed by hand has no balance of origin to take: it is listed, never zeroed.
    const auto aggiungi = [&] {
        // Skipped rows are not counted in the question either. With idFromGes values 5, 0 and 8,
        // correcting all prepares two texts and asks about 2 balances.
        if (GetFieldAsInt(sqlSaldi.get(), "idFromGes") == 0)
            return;
        correzioni.push_back(TestoCorrezioneSaldo(GetFieldAsInt(sqlSaldi.get(), "idMovimento"),
                                                  GetFieldAsCurrency(sqlSaldi.get(), "SaldoPrec").ToDouble()));
    };
    if (sqlSaldi->Active() && !sqlSaldi->IsEmpty()) {
        // The loop leaves the query at its end and does not restore the selected row, because
        // MostraVerifica reopens the query afterwards.
        if (tutti)
            for (sqlSaldi->First(); !sqlSaldi->Eof(); sqlSaldi->Next())
                aggiungi();
        else
            aggiungi();
    }
    if (Domanda("Verranno corretti " + std::to_string(correzioni.size()) +
                    " Saldi Esercizio Precedente.\n\nConfermi?",
                false) == vcl::IDYES) {
        if (EseguiCorrezioniSaldi(correzioni))
            condavero::MostraMessaggio(clsString("Fatto!"), false, false);
        else
            condavero::MostraMessaggio(clsString("Nessun saldo \xE8 stato corretto."), true, false);
    }
    MostraVerifica();
}

// The form is created without an owner. Its release comes from the caFree action set in the close
// handler, so the caller should close it and not delete it a second time.
vcl::TForm* NuovoVoci()
{
    frmVoci = new TfrmVoci();
    return frmVoci;
}
