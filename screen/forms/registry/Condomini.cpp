/*
 * Builds and runs the condominium card: a list with a quick filter, the main data page and nine
 * further pages, laid over tables held by the two shared data modules. The constructor composes
 * the controls from page descriptions and wires the events; FormCreate then registers the data
 * sets and attaches the attachments. Handlers act on the current record of Master(), or run SQL
 * directly on Condomini and then reload or refresh the data set so the screen follows. Creating a
 * condominium is not done here: the form leaves flags on the main window and closes. The
 * frmCondomini pointer is set by the factory function and cleared on closing or destruction.
 */
#include "screen/forms/registry/Condomini.h"

#include "engine/data/TestoDatabase.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/Principale.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Condominio.h"
#include "engine/routines/Conti.h"
#include "engine/routines/EliminaCondominio.h"
#include "engine/routines/Principale.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QLabel>

#include <memory>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

// Points to the form created last by NuovoCondomini. The close handler and the destructor clear it
// only if it still holds their own instance, so an old form cannot wipe the pointer to a newer
// one.
TfrmCondomini* frmCondomini = nullptr;

namespace {

using condavero::VoceScelta;

// In each pair the first string is the code for the TipoPagamento field and the second the label
// on screen: the choice "MAV" stands for 4. Labels can be reworded freely, but a changed code
// would give existing records another meaning.
constexpr VoceScelta kPagamentiCondominio[] = {{"0", "Tutti"}, {"1", "Nessuno"}, {"2", "Bollettino"},
                                               {"3", "Avviso a mano"}, {"4", "MAV"}, {"5", "Bonifico"},
                                               {"6", "Contanti"}, {"7", "Assegno"}};
// These codes for Stato770 start from 1, not from 0, so an entry's position in the array is not
// its code: "Estinto" is at index 3 and has code 4.
constexpr VoceScelta kStati770[] = {{"1", "In normale attività"}, {"2", "In liquidazione per cessazione attività"},
                                    {"3", "In fallimento o liquidazione coatta"}, {"4", "Estinto"}};

}  // namespace

// The query and the data sources are created in the initializer list because the page descriptions
// built in the body take their raw pointers. They are members, so they last as long as the
// handlers that use them.
TfrmCondomini::TfrmCondomini(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datCerca(std::make_unique<db::TDataSource>()),
      datConti(std::make_unique<db::TDataSource>()), datPolizze(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmCondomini"));
    SetCaption(QString::fromUtf8("Condomìni"));
    HelpKeyword = QStringLiteral("Condomini");
    resize(1200, 720);
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati del Condominio"));
    pag->setTabText(0, QStringLiteral("&Condominio"));
    db::TDataSource* master = datMaster.get();

    // Ties the search query to the movements connection and to datCerca, which feeds the results
    // grid. The query gets no SQL here: cmdCercaClick writes it anew at each search.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca.get()},
    });
    // The form owns these two sources but not the tables behind them, which are looked up by name
    // in the condominium data module. A table renamed there must be renamed here and in FormCreate
    // too.
    datConti->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblConti"));
    datPolizze->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPolizze"));

    using enum condavero::TipoRiga;
    using condavero::Pezzo;

    // The quick filter above the list, placed by its alignment.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltro", nullptr, [](vcl::TPanel& filtro) {
            filtro.SetHeight(30);
            filtro.SetAlign(vcl::alTop);
        }, condavero::Linea({
            Pezzo({Edit,    "txtFiltraCondominio", nullptr, nullptr, {.in = &txtFiltraCondominio}}, 1),
            Pezzo({Comando, "cmdTutti",            "tutti", nullptr,
                   {.in = &cmdTutti, .clic = [this] { cmdTuttiClick(); }}}),
            Pezzo({Comando, "cmdCercaCondominio",  "cerca", nullptr,
                   {.in = &cmdCercaCondominio, .clic = [this] { cmdCercaCondominioClick(); }}}),
        }, {.margini = 2})),
    }));

    // Condominio
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtNome",             "Nome",            "Nome", {.in = &txtNome}},
        {Campo,   "txtIndirizzo",        "Indirizzo",       "Indirizzo"},
        {Campo,   "txtIndirizzo2",       "",                "Indirizzo2"},
        {Campo,   "txtComune",           "Comune",          "Comune"},
        {Campo,   "txtCAP",              "CAP",             "CAP"},
        {Campo,   "txtProvincia",        "Provincia",       "Provincia"},
        {Campo,   "txtPortiere",         "Portiere",        "Portiere"},
        {Campo,   "txtTelefono",         "Telefono",        "Telefono"},
        {Campo,   "txtCF",               "Codice fiscale",  "CF",
                  {.suggerimento = "Codice fiscale (indispensabile)"}},
        {Elenco,  "lkcmbAmministratore", "Amministratore",  "IdAmministratore",
                  {.lista = {DelModulo<db::TDataSource>(damCondavero, "datFornitori"), "IdFornitore", "Ditta"}}},
        {Campo,   "txtGestitoDal",       "Gestito dal",     "GestitoDal"},
        {Campo,   "txtGestitoFinoAl",    "Gestito fino al", "GestitoFinoAl"},
        {Comando, "cmdWizardCondominio", "creazione facilitata", {},
                  {.in = &cmdWizardCondominio, .clic = [this] { cmdWizardCondominioClick(); }}},
    }));
    // txtNome is filled by the ComponiForm call above through its .in address, so this assignment
    // cannot be moved before it.
    PrimoCampo = txtNome;

    // The Pagina methods only return descriptions; the controls come into being inside this call,
    // which also fills the tbs pointers and those given with .in. Anything that touches a control
    // of these pages, such as cmdCerca or the search boxes, has to come after it.
    // pagCondominiChange later compares the active page with tbsConti and tbsCerca.
    condavero::ComponiPagine(pag, master, {
        {"tbsOpzioni",  "&Opzioni", PaginaOpzioni(),  &tbsOpzioni},
        {"tbsServizi",  "Servizi",  PaginaServizi(),  &tbsServizi},
        {"tbsPolizze",  "&Polizze", PaginaPolizze(),  &tbsPolizze},
        {"tbsConti",    "Conti",    PaginaConti(),    &tbsConti},
        {"tbsAltro",    "Altro",    PaginaAltro(),    &tbsAltro},
        {"tbsNote",     "&Note",    condavero::Colonna({Pezzo({Testo, "memNote", nullptr, "Note", {.in = &memNote}})}),
                        &tbsNote},
        {"tbsAllegati", "Allegati", condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
                        &tbsAllegati},
        {"tbs770",      "770/MAV",  Pagina770(),      &tbs770},
        {"tbsCerca",    "&Cerca",   PaginaCerca(),    &tbsCerca},
    });
    cmdCerca->SetDefault(true);

    // "Ordine" must stay the first entry: FormCreate shows or hides that column by its index, 0.
    // Putting another column before it would make the setting act on the wrong one.
    const condavero::ColonnaGriglia colonne[] = {
        {"Ordine", "Ordine", 50},       {"Nome", "Nome", 180},           {"Indirizzo", "Indirizzo", 160},
        {"Comune", "Comune", 110},      {"CAP", "CAP", 50},              {"Provincia", "Provincia", 40},
        {"Portiere", "Portiere", 100},  {"Telefono", "Telefono", 90},    {"CodiceWEB", "CodiceWEB", 90},
        {"bAddebitoDirettoMD", "Addebito MD", 60}};
    for (const condavero::ColonnaGriglia& colonna : colonne)
        dbg->AddColumn(QString::fromLatin1(colonna.campo), QString::fromUtf8(colonna.titolo), colonna.larghezza);

    // Makes a key handler that runs an action on Enter, whether it arrives as 13 or as 10. The key
    // is a reference and is blanked before the action, so the caller finds no Enter left to
    // process. The action is captured by value because the handler outlives the constructor.
    const auto invio = [](std::function<void()> azione) {
        return [azione](QObject*, QChar& tasto) {
            if (tasto == QChar(13) || tasto == QChar(10)) {
                tasto = QChar();
                azione();
            }
        };
    };
    txtFiltraCondominio->OnKeyPress = invio([this] { cmdCercaCondominioClick(); });
    // The three boxes share one handler, so Enter in any of them searches with the contents of all
    // three, just like the button.
    for (vcl::TEdit* box : {txtCercaNome, txtCercaCF, txtCercaIndirizzo})
        box->OnKeyPress = invio([this] { cmdCercaClick(); });
    // Insert and delete do not work directly on the list's data set here: the first goes through a
    // request to the main window, the second through EliminaCondominio.
    actInserisci->OnExecute = [this](QObject*) { actInserisciCondominioExecute(); };
    actDelete->OnExecute = [this](QObject*) { actDeleteCondominioExecute(); };
    // Locks and unlocks the services' account, whose fields a reader's data set locks all the same.
    condavero::SuDoppioClic(panInfoServizi,
                            [this] { panAccountServizi->setEnabled(!panAccountServizi->isEnabled()); });
    // The handler set here calls pagChange itself before its own work, so the base form's response
    // to a page change is kept.
    pag->OnChange = [this](QObject*) { pagCondominiChange(); };

    // The handler already in place is copied first, because the assignment below overwrites it.
    // The new one runs the copy and then adds its own steps.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler has run, so its choice of action does not count: closing
        // always frees this form. The global pointer is cleared right away, so that nobody reaches
        // through it a form that is on its way out.
        azione = vcl::caFree;
        if (frmCondomini == this)
            frmCondomini = nullptr;
    };
}

// Returns the description of the options page, bound to the condominium record. A button marked
// .accanto goes beside the row listed just before it, so the order of the rows matters: moving a
// "..." button would attach it to another field. The mark .scrive is on the buttons whose action
// changes data.
condavero::Elemento TfrmCondomini::PaginaOpzioni()
{
    using enum condavero::TipoRiga;
    // One list of models serves three combo boxes. Each box stores the chosen idModulo in its own
    // field, so bulletins, notices and receipts can use different models.
    const condavero::ListaScelta moduli = {DelModulo<db::TDataSource>(damCondavero, "datModuli"), "idModulo", "Nome"};
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "opzioni del Condominio"}),
        condavero::Modulo({
            {Elenco,  "lkcmbConto",          "Conto corrente",     "idConto",
                      {.lista = {DelModulo<db::TDataSource>(damCondominio, "datContiView"), "idConto", "Nome"}}},
            {Elenco,  "lkcmbCassa",          "Cassa",              "idCassa",
                      {.lista = {DelModulo<db::TDataSource>(damCondominio, "datContiView2"), "idConto", "Nome"}}},
            {Elenco,  "lkcmbModulo",         "Modulo bollettini",  "idModulo",         {.lista = moduli}},
            {Comando, "cmdModulo",           "...",                {},
                      {.in = &cmdModulo, .clic = [this] { cmdModuloClick("idModulo", "Bollettini"); }, .scrive = true,
                       .accanto = true}},
            {Elenco,  "lkcmbModuloAvvisi",   "Modulo avvisi",      "idModuloAvvisi",   {.lista = moduli}},
            {Comando, "cmdModuloAvvisi",     "...",                {},
                      {.in = &cmdModuloAvvisi, .clic = [this] { cmdModuloClick("idModuloAvvisi", "Avvisi"); },
                       .scrive = true, .accanto = true}},
            {Elenco,  "lkcmbModuloRicevute", "Modulo ricevute",    "idModuloRicevute", {.lista = moduli}},
            {Comando, "cmdModuloRicevute",   "...",                {},
                      {.in = &cmdModuloRicevute, .clic = [this] { cmdModuloClick("idModuloRicevute", "Ricevute"); },
                       .scrive = true, .accanto = true}},
            {Nota,    nullptr,               "lascia vuoto il modulo ricevute per il vecchio modello"},
            {Comando, "cmdModuliATutti",     "assegna questi moduli a tutti i condomìni", {},
                      {.in = &cmdModuliATutti, .clic = [this] { cmdModuliATuttiClick(); }, .scrive = true}},
            {Campo,   "txtInterno",          "Interno",            "Interno"},
            {Campo,   "txtOrdine",           "Ordine",             "Ordine"},
            {Comando, "cmdRiordina",         "^v",                 {},
                      {.in = &cmdRiordina, .clic = [this] { cmdRiordinaClick(); }, .scrive = true, .accanto = true,
                       .suggerimento = "riordina i Condomìni in ordine alfabetico"}},
            {Campo,   "txtCifreLetture",     "Cifre letture/mill", "CifreLetture"},
            {Spunta,  "ckRiscaldamento",     "Riscaldamento",      "Riscaldamento"},
            {Spunta,  "ckAscensore",         "Ascensore",          "Ascensore"},
            {Spunta,  "ckProva",             "Ignora gestione ritenute d'acconto ecc.", "bProva"},
            {Spunta,  "ckCessato",           "Cessato o non più gestito",               "bCessato"},
            {Comando, "cmdEscludiCU",        "escludi da CU...",   {},
                      {.in = &cmdEscludiCU, .clic = [this] { cmdCertificazioneClick(true); }, .scrive = true}},
            {Comando, "cmdIncludiCU",        "includi in CU...",   {},
                      {.in = &cmdIncludiCU, .clic = [this] { cmdCertificazioneClick(false); },
                       .scrive = true, .accanto = true}},
            {Elenco,  "lkcmbAssicurazione",  "Assicurazione",      "idAssicurazione",
                      {.lista = {DelModulo<db::TDataSource>(damCondavero, "datFornitoriView"), "IdFornitore",
                                 "Ditta"}}},
            {Comando, "BitBtn2",             "...",                {},
                      {.in = &cmdAssicurazione, .clic = [this] { cmdAssicurazioneClick(); }, .scrive = true,
                       .accanto = true,
                       .suggerimento = "Seleziona l'assicurazione"}},
            {Scelta,  "rdgTipoPagamento",    "Tipo di pagamento",  "TipoPagamento",
                      {.in = &rdgTipoPagamento, .voci = kPagamentiCondominio, .colonne = 4}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

// The dispatch form comes with the postal services.
condavero::Elemento TfrmCondomini::PaginaServizi()
{
    using enum condavero::TipoRiga;
    // The account fields sit in a panel of their own so that the constructor's double click on the
    // title can enable or disable them as a group. The WEB code stays outside that panel and is
    // not affected.
    return condavero::Colonna({
        condavero::Modulo({
            {Titolo, "panInfoServizi", "informazioni sulla registrazione ai servizi DoduvOzudadi", {},
                     {.in = &panInfoServizi}},
            {Campo,  "txtCodiceWEB",   "Codice WEB", "CodiceWEB"},
        }),
        condavero::Pannello("panAccountServizi", condavero::Modulo({
            {Campo,  "txtMDAccountId",      "Account id",        "MDAccountId"},
            {Campo,  "txtMDAccountUUid",    "Account uuid",      "MDAccountUUid"},
            {Campo,  "txtEMailNotifica",    "Email notifica",    "EMail"},
            {Spunta, "ckAddebitoDirettoMD", "Addebito diretto sul conto corrente", "bAddebitoDirettoMD"},
            {Campo,  "txtMDBillingUUid",    "Fatturazione",      "MDBillingUUid"},
            {Campo,  "txtMDBankUUid",       "Uuid per i MAV",    "MDBankUUid"},
            {Campo,  "txtPresso",           "'Presso' su buste", "Presso"},
        }), {.in = &panAccountServizi}),
        condavero::Pezzo({Comando, "cmdRegistraServizi", "registra il Condominio su DoduvOzudadi", {},
                          {.in = &cmdRegistraServizi, .clic = [this] {
                               // The record is read at the click and not when the page is built,
                               // since the user may have moved to another condominium in the
                               // meantime. Without a data set the dispatch form receives 0 as the
                               // condominium.
                               db::TDataSet* master = Master();
                               ApriInvioFascicolo('^', 0, master != nullptr ? GetFieldAsInt(master, "idCondominio") : 0);
                           }}}),
        condavero::Spazio(0),
    });
}

// Navigator, grid and fields all work on datPolizze, so moving to another policy in the grid or
// with the navigator also changes the record that the fields below show and edit.
condavero::Elemento TfrmCondomini::PaginaPolizze()
{
    using enum condavero::TipoRiga;
    // A local copy of the pointer, so that the navigator's lambda can capture it by value: the
    // lambda is run by the composer after this method has returned.
    db::TDataSource* polizze = datPolizze.get();
    // The navigator runs over the policies, not over the condominium.
    const auto navigatore = [polizze](condavero::Posa& posa) {
        // A single Pezzo takes its data source from the Posa it is given, which on these pages is
        // the condominium's. This second Posa keeps the same parent and the same register of
        // controls and replaces just the source. The grid and the Modulo below receive the source
        // as an argument instead.
        condavero::Posa suPolizze{posa.padre, polizze, posa.fatti};
        return condavero::Pezzo({Navigatore, "dbnavPolizze", nullptr, nullptr, {.domanda = true}})
            .componente(suPolizze);
    };
    return condavero::Colonna({
        condavero::Elemento(std::function<QWidget*(condavero::Posa&)>(navigatore)),
        condavero::Griglia("dbgPolizze", polizze, {{"NumeroPolizza", "NumeroPolizza", 90},
                                                   {"DataScadenza", "DataScadenza", 90},
                                                   {"Premio", "Premio", 90},
                                                   {"Agenzia", "Agenzia", 90}}),
        condavero::Modulo(polizze, {
            {Spunta,  "ckPolizzaAttiva",    "Attiva",     "bAttiva"},
            {Campo,   "txtNumeroPolizza",   "Numero",     "NumeroPolizza"},
            {Campo,   "txtDataStipula",     "Stipula",    "DataStipula"},
            {Campo,   "txtDataDecorrenza",  "Decorrenza", "DataDecorrenza"},
            {Campo,   "txtDataScadenza",    "Scadenza",   "DataScadenza"},
            {Campo,   "txtPremio",          "Premio",     "Premio"},
            {Campo,   "txtMassimale",       "Massimale",  "Massimale"},
            {Campo,   "txtAgenzia",         "Agenzia",    "Agenzia"},
            {Campo,   "txtAgente",          "Agente",     "Agente"},
            {Campo,   "txtTelefonoPolizza", "Telefono",   "Telefono"},
            {Campo,   "txtFaxPolizza",      "Fax",        "Fax"},
            {Campo,   "txtEMailPolizza",    "EMail",      "EMail"},
            {Campo,   "txtNotePolizza",     "Note",       "Note"},
            {Elenco,  "lkcmbCompagnia",     "Compagnia",  "idCompagnia",
                      {.lista = {DelModulo<db::TDataSource>(damCondominio, "datsqlFornitoriCondominio"), "idFornitore",
                                 "Fornitore"}}},
            {Comando, "cmdSceltaCompagnia", "...",        {},
                      {.in = &cmdSceltaCompagnia, .clic = [this] { cmdSceltaCompagniaClick(); }, .scrive = true,
                       .accanto = true}},
        }),
    });
}

// The accounts are shown read-only, and a double click opens the movements form. The liquidity
// label is bound to no field: cmdAggiornaSaldiClick writes it, both from the button and whenever
// this page is opened.
condavero::Elemento TfrmCondomini::PaginaConti()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "conti correnti e casse del Condominio"}),
        condavero::Griglia("dbgConti", datConti.get(),
                           {{"Nome", "Nome", 160}, {"Saldo", "Saldo", 90}, {"IBAN", "IBAN", 180},
                            {"DataApertura", "Apertura", 80}, {"DataChiusura", "Chiusura", 80}},
                           {.in = &dbgConti, .solaLettura = true, .doppioClic = [this] { dbgContiDblClick(); }}),
        condavero::Linea({
            condavero::Componente<QLabel>("", nullptr, [](QLabel& testo) { testo.setText(QString::fromUtf8("Liquidità")); }),
            condavero::Pezzo({Etichetta, "txtLiquidita", nullptr, nullptr, {.in = &txtLiquidita}}, 1),
            condavero::Pezzo({Comando, "cmdAggiornaSaldi", "aggiorna", nullptr,
                              {.in = &cmdAggiornaSaldi, .clic = [this] { cmdAggiornaSaldiClick(); }, .scrive = true}}),
        }),
    });
}

// The number of units is read-only because it is a computed figure. The button beside it starts
// the recalculation, which covers all condominiums and can therefore change records other than the
// one on screen.
condavero::Elemento TfrmCondomini::PaginaAltro()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "altri dati del Condominio"}),
        condavero::Modulo({
            {Campo,   "txtEMail",          "EMail",          "EMail"},
            {Campo,   "txtFax",            "Fax",            "Fax"},
            {Campo,   "txtPEC",            "PEC",            "PEC"},
            {Campo,   "txtNumeroTabelle",  "Numero tabelle", "NumeroTabelle"},
            {Campo,   "txtNumeroUnita",    "Numero unità",   "NumeroUnita", {.solaLettura = true}},
            {Comando, "cmdRicalcolaUnita", "?",              {},
                      {.in = &cmdRicalcolaUnita, .clic = [this] { cmdRicalcolaUnitaClick(); },
                       .scrive = true, .accanto = true,
                       .suggerimento = "Ricalcola le unità di tutti i Condomini (non solo di questo)"}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

// Both folder buttons use one handler and tell it which field to fill by passing the column name.
// txtComune770 is bound to the same Comune field as the box on the first page, so a change in
// either place alters the same value.
condavero::Elemento TfrmCondomini::Pagina770()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "dati per la certificazione unica, il 770 e i flussi interbancari"}),
        condavero::Modulo({
            {Campo,   "txtPathCBI_Disposizioni", "Cartella disposizioni", "PathCBI_Disposizioni"},
            {Comando, "cmdCartellaDisposizioni", "...",                   {},
                      {.in = &cmdCartellaDisposizioni, .clic = [this] { cmdCartellaClick("PathCBI_Disposizioni"); },
                       .scrive = true, .accanto = true}},
            {Campo,   "txtPathCBI_Esiti",        "Cartella esiti",        "PathCBI_Esiti"},
            {Comando, "cmdCartellaEsiti",        "...",                   {},
                      {.in = &cmdCartellaEsiti, .clic = [this] { cmdCartellaClick("PathCBI_Esiti"); }, .scrive = true,
                       .accanto = true}},
            {Campo,   "txtCodNat",               "Natura giuridica",      "CodNat"},
            {Campo,   "txtCodiceAttivit",        "Codice attività",       "CodiceAttivit"},
            {Campo,   "txtComune770",            "Comune",                "Comune"},
            {Campo,   "txtCodComune",            "Codice comune",         "CodComune"},
            {Comando, "cmdCodiceComune",         "...",                   {},
                      {.in = &cmdCodiceComune, .clic = [this] { cmdCodiceComuneClick(); },
                       .scrive = true, .accanto = true}},
            {Scelta,  "rdgStato770",             "Stato",                 "Stato770",
                      {.in = &rdgStato770, .voci = kStati770, .colonne = 1}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

// The three boxes are plain edits without a field, so typing in them never changes the condominium
// record. The results come through datCerca, apart from the main list, and a double click on a row
// moves the form to that condominium.
condavero::Elemento TfrmCondomini::PaginaCerca()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Modulo({
            {Titolo,  nullptr,             "cerca tra tutti i Condomìni"},
            {Edit,    "txtCercaNome",      "Nome",      {}, {.in = &txtCercaNome}},
            {Edit,    "txtCercaCF",        "CF",        {}, {.in = &txtCercaCF}},
            {Edit,    "txtCercaIndirizzo", "Indirizzo", {}, {.in = &txtCercaIndirizzo}},
            {Comando, "cmdCerca",          "Ce&rca",    {}, {.in = &cmdCerca, .clic = [this] { cmdCercaClick(); }}},
        }),
        condavero::Griglia("dbgCerca", datCerca.get(),
                           {{"Nome", "Nome", 180}, {"Indirizzo", "Indirizzo", 160}, {"Comune", "Comune", 120}},
                           {.in = &dbgCerca, .solaLettura = true, .doppioClic = [this] { dbgCercaDblClick(); }}),
    });
}

TfrmCondomini::~TfrmCondomini()
{
    FormDestroy();
    // The attachments source was pointed at a table of the data module in FormCreate. It is
    // detached here, while the frame still exists: Qt destroys the child widgets after this body
    // has ended.
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmCondomini == this)
        frmCondomini = nullptr;
}

void TfrmCondomini::FormCreate()
{
    // The data sets are registered before the base FormCreate is called, so that it runs with the
    // complete list. A table newly used by one of the pages should be added to these
    // registrations.
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->tblCondomini);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblConti"));
        RegistraDataSet(damCondavero->tblFornitori);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblModuli"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"));
        RegistraDataSet(damCondavero->tblAllegatiCondominio);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblFornitoriView"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView2"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPolizze"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"));
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(damCondominio->tblGestioni);
    }
    TfrmMDIScheda::FormCreate();
    if (damCondavero != nullptr) {
        // The frame brings its own data source, and this is where it receives the condominium's
        // attachments. The destructor undoes the link.
        frAllegati->datAllegati->SetDataSet(damCondavero->tblAllegatiCondominio);
        // A general setting decides whether the order number is visible. It is applied both to the
        // grid column and to the field itself, and the field is looked up with FindField, which
        // returns null rather than failing when the table has no such column.
        const bool ordine = GetFieldAsBool(damCondavero->tblDefaults, "bMostraOrdineCondomini");
        dbg->Columns(0).Visible = ordine;
        if (db::TField* campo = damCondavero->tblCondomini->FindField("Ordine"))
            campo->Visible = ordine;
    }
}

void TfrmCondomini::cmdCercaCondominioClick()
{
    if (damCondavero != nullptr)
        damCondavero->FiltraCondomini(condavero::FromQtString(txtFiltraCondominio->Text()));
}

void TfrmCondomini::cmdTuttiClick()
{
    // The box has to be emptied first, because the call below reads the filter from it.
    txtFiltraCondominio->SetText(QString());
    cmdCercaCondominioClick();
}

void TfrmCondomini::cmdWizardCondominioClick()
{
    condavero::MostraAvanzamento(clsString("Attendi..."));
    ChiudiAltreFinestre(this);
    if (frmMain != nullptr) {
        // The creation is only requested here. Both flags must be set before Close(), as this form
        // is freed by closing; bCreazioneFacilitata is what distinguishes the guided creation from
        // the plain insertion, which sets it to false.
        frmMain->bCreazioneFacilitata = true;
        frmMain->bNuovoCondominio = true;
    }
    condavero::MostraAvanzamento(clsString("Avvio funzione..."));
    Close();
}

void TfrmCondomini::actInserisciCondominioExecute()
{
    try {
        if (frmMain != nullptr) {
            // Set to false explicitly, so that a guided creation requested earlier does not turn
            // this plain insertion into another one.
            frmMain->bCreazioneFacilitata = false;
            frmMain->bNuovoCondominio = true;
        }
        Close();
    } catch (const std::exception&) {
        // The request stays as it was.
        vornbase::TracciaEccezione("TfrmCondomini::actInserisciCondominioExecute");
    }
}

void TfrmCondomini::actDeleteCondominioExecute()
{
    // A failure is traced and stops here, so the exception does not travel out of the action's
    // handler into the event loop.
    try {
        EliminaCondominio(false);
    } catch (const std::exception&) {
        // EliminaCondominio reports its own failures.
        vornbase::TracciaEccezione("TfrmCondomini::actDeleteCondominioExecute");
    }
}

void TfrmCondomini::RiordinaRiga(int step)
{
    // Describes the move of the current row to the shared routine: the table, its key, the column
    // that holds the order and how many places to go. The names are those of the database columns,
    // so a renamed column has to be changed here as well.
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Condomini";
    richiesta.chiave = "idCondominio";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

// Serves the three model buttons: campo is the field of the current condominium for the chosen
// model, suffisso the kind of model asked for. The result is dropped because nothing here depends
// on whether a choice was made.
void TfrmCondomini::cmdModuloClick(const char* campo, const char* suffisso)
{
    static_cast<void>(ScegliModuloStampa(Master(), nullptr, clsString(suffisso), clsString(campo)));
}

void TfrmCondomini::cmdModuliATuttiClick()
{
    // \xEC is the single byte for the accented i in the Windows code page, unlike the UTF-8
    // captions elsewhere in this file. A hex escape runs on as long as hex digits follow: here the
    // "n" ends it, but a letter from a to f right after it would be swallowed.
    if (condavero::MostraMessageBox("Assegno i Moduli selezionati a tutti i Condom\xECni?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* master = Master();
    // The three models come from the record on screen. With 3, 5 and 8 the statement becomes
    // "update Condomini set idModulo=3,idModuloAvvisi=5,idModuloRicevute=8"; it has no where
    // clause, so it overwrites the choice of every condominium.
    const int a = GetFieldAsInt(master, "idModulo");
    const int b = GetFieldAsInt(master, "idModuloAvvisi");
    const int c = GetFieldAsInt(master, "idModuloRicevute");
    if (DbExecute("update Condomini set idModulo=" + std::to_string(a) + ",idModuloAvvisi=" + std::to_string(b) +
                  ",idModuloRicevute=" + std::to_string(c)) < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad assegnare i Moduli: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    // The update went to the database without passing through the data set, so the data set is
    // reopened to read the new values.
    master->Close();
    master->Open();
}

void TfrmCondomini::cmdRiordinaClick()
{
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Riordino i Condom\xECni in ordine Alfabetico?", true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        // The statements are first collected while the names are read, and run later in one go.
        // Numbering starts from 1: the first three names in alphabetical order get Ordine 1, 2 and
        // 3, whatever numbers they had before.
        vornbase::clsCStrings comandi;
        std::unique_ptr<db::TDataSet> elenco(DbQuery("select idCondominio,Nome from Condomini order by Nome", true));
        int n = 0;
        if (elenco != nullptr)
            for (; !elenco->Eof(); elenco->Next())
                comandi.AddCopies(clsString::FromStdString("update Condomini set Ordine=" + std::to_string(++n) +
                                                           " where idCondominio=" +
                                                           std::to_string(GetFieldAsInt(elenco.get(), "idCondominio"))),
                                  1);
        // Releases the reading query before the transaction starts, so that it is not still open
        // on Condomini while the same rows are updated.
        elenco.reset();
        // The list is renumbered whole or not at all.
        clsTransaction transazione(*sqlEngine);
        // The commit is tried only if all the statements went through, since the test stops at the
        // first failure. Either failure leads to the rollback, which keeps the old numbering.
        if (DbExecuteStrings(comandi) < 0 || !transazione.Commit()) {
            transazione.Rollback();
            condavero::MostraMessaggio(clsString("Non riesco a riordinare i Condom\xECni: l'ordine \xE8 rimasto quello di "
                                                 "prima."),
                                       true, false);
        }
        RefreshDataSet(Master());
    }
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}

// The chosen supplier goes into idAssicurazione of the condominium. cmdSceltaCompagniaClick makes
// the same call on the policies' data set, for idCompagnia.
void TfrmCondomini::cmdAssicurazioneClick()
{
    static_cast<void>(ScegliFornitore(Master(), 0, nullptr, clsString("idAssicurazione"), false, nullptr, clsString()));
}

// Works on whole groups of condominiums, chosen by administrator, and not on the current one.
// Excluding sets bProva to true and including sets it to false: it is the same column as the
// ckProva box on the options page, so a later change to that box alters the result for its
// condominium.
void TfrmCondomini::cmdCertificazioneClick(bool escludi)
{
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    master->Close();
    condavero::MostraMessaggio(clsString("Questa funzione ") + (escludi ? "esclude" : "include") +
                                   " dalla Certificazione Unica tutti i Condom\xECni degli Amministratori che "
                                   "selezionerai.\n\nSi tratta di una funzione utile agli studi associati, dove pi\xF9 "
                                   "amministratori condividono i dati di Condavero.",
                               false, false);
    // With a list in place of a data set, the choice is collected as ids and no field is written.
    // Ids 4 and 9 give "where idAmministratore in(4,9)". The count is tested below because an
    // empty list would give "in()", which is not valid SQL.
    vornbase::clsCInts scelti;
    if (ScegliFornitore(nullptr, 0, &scelti, clsString(), true, nullptr, clsString()) < 0)
        return;
    // Only the administrators chosen: a condominium without administrator is not among them.
    if (scelti.Count() > 0 &&
        DbExecute("update Condomini set bProva=" + (escludi ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()) +
                  " where idAmministratore in(" + scelti.GetText(clsString(",")).ToStdString() + ")") < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad aggiornare i Condom\xECni: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    master->Open();
}

void TfrmCondomini::cmdSceltaCompagniaClick()
{
    const condavero::clsMouseWait attesa;
    static_cast<void>(
        ScegliFornitore(datPolizze->DataSet(), 0, nullptr, clsString("idCompagnia"), false, nullptr, clsString()));
}

void TfrmCondomini::dbgContiDblClick() { ApriForm(clsString("frmMovCC")); }

void TfrmCondomini::cmdAggiornaSaldiClick()
{
    // Also called each time the accounts page is opened, so having no current condominium is a
    // normal case: the id is then 0 and the method ends without touching the label.
    db::TDataSet* master = Master();
    const int id = master != nullptr ? GetFieldAsInt(master, "idCondominio") : 0;
    if (id == 0)
        return;
    try {
        // The order counts: the balances are recomputed in the database first, then the grid
        // rereads them and the sum is taken. Summing earlier would show the old total beside the
        // new balances.
        AggiornaSaldiConti(id, 0);
        RefreshDataSet(datConti->DataSet());
        // Adds up all the accounts and cash desks of the condominium: balances of 1200.50 and
        // 80.00 give 1280.50. The "\x80" passed below is the euro sign in Windows-1252.
        const db::Currency saldo = SelectCurrency("select sum(Saldo) from Conti where idCondominio=" + std::to_string(id));
        txtLiquidita->SetCaption(condavero::ToQt(condavero::ImportoConValuta(saldo, true, "\x80")));
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmCondomini::cmdRicalcolaUnitaClick()
{
    RicalcolaDimensioneCondomini(30);
}

void TfrmCondomini::cmdCartellaClick(const char* campo)
{
    const std::string colonna = campo;
    // Takes the part of the column name after the underscore for the dialog's title:
    // "PathCBI_Disposizioni" gives "Disposizioni". For a name without underscore find returns
    // npos, npos + 1 wraps to 0 and the whole name is used.
    const std::string parte = colonna.substr(colonna.find('_') + 1);
    QString cartella;
    const QString radice = condavero::ToQt(sqlEngine->FlowsFolder());
    // Browsing starts from the engine's flows folder. A cancelled dialog or an empty path ends the
    // method before the record is put into editing, so the stored folder remains.
    if (!vcl::SelectDirectory(QStringLiteral("Seleziona la cartella '") + QString::fromLatin1(parte.c_str()) +
                                  QStringLiteral("'"),
                              radice, cartella) ||
        cartella.isEmpty())
        return;
    db::TDataSet* master = Master();
    EditRecord(master);
    SetFieldAsClsString(master, colonna, condavero::FromQtString(cartella));
    // The choice is saved at once, without waiting for the user to confirm. Post writes the whole
    // record, so other changes still pending on it are saved along with the folder.
    master->Post();
}

void TfrmCondomini::cmdCodiceComuneClick()
{
    const clsString codice = ScegliComune();
    // An empty code means that no municipality was chosen; the method then leaves the code on
    // record as it is. Otherwise the new one is posted immediately, as with the folders.
    if (codice.IsEmpty())
        return;
    db::TDataSet* master = Master();
    EditRecord(master);
    SetFieldAsClsString(master, "CodComune", codice);
    master->Post();
}

void TfrmCondomini::cmdCercaClick()
{
    try {
        // The query is closed before its text is replaced. If the search then fails it stays
        // closed and the user hears just a beep, which is why dbgCercaDblClick checks Active()
        // first.
        sqlCerca->Close();
        // The condition on the name is always there, even with an empty box, so each further
        // condition can simply be added with "and". The tax code and the address are added only
        // when something was typed.
        std::string testo = "select Nome,Indirizzo,CAP,Comune,Provincia,idCondominio from Condomini where " +
                            condavero::CondizioneLike("Nome", condavero::FromQtString(txtCercaNome->Text()).ToStdString());
        if (const std::string cf = condavero::FromQtString(txtCercaCF->Text()).ToStdString(); !cf.empty())
            testo += " and " + condavero::CondizioneLike("CF", cf);
        if (const std::string indirizzo = condavero::FromQtString(txtCercaIndirizzo->Text()).ToStdString();
            !indirizzo.empty()) {
            // The address text is looked for in five columns, so a town or a postcode typed in
            // that box is found as well. The brackets are needed because "and" binds tighter than
            // "or": without them a match on CAP alone would bypass the name and the tax code.
            std::string alternative;
            for (const char* colonna : {"Comune", "CAP", "Provincia", "Indirizzo", "Indirizzo2"})
                alternative += (alternative.empty() ? "" : " or ") + condavero::CondizioneLike(colonna, indirizzo);
            testo += " and (" + alternative + ")";
        }
        sqlCerca->SetSQL(condavero::TestoPerDatabase(testo + " order by Nome"));
        sqlCerca->Open();
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmCondomini::dbgCercaDblClick()
{
    try {
        // Active() comes first because the query has no rows to ask about until a search has
        // succeeded. The id below comes from the search's select list, so idCondominio must stay
        // in it even though the grid has no such column.
        if (!sqlCerca->Active() || sqlCerca->IsEmpty())
            return;
        if (const int id = GetFieldAsInt(sqlCerca.get(), "idCondominio"); id != 0)
            PosizionaCondominio(id);
    } catch (const std::exception&) {
        // The current condominium stays.
        vornbase::TracciaEccezione("TfrmCondomini::dbgCercaDblClick");
    }
}

void TfrmCondomini::pagCondominiChange()
{
    // The wait cursor lasts until the method returns, so it also covers the recalculation of the
    // balances started by the accounts page.
    const condavero::clsMouseWait attesa;
    // The base form's handling goes first, then the extras of two pages: fresh balances on the
    // accounts page, and the cursor in the name box on the search page, ready for typing.
    pagChange();
    if (pag->ActivePage() == tbsConti)
        cmdAggiornaSaldiClick();
    else if (pag->ActivePage() == tbsCerca)
        txtCercaNome->setFocus();
}

// Factory for the shell. The form is created without an owner and is not kept in a smart pointer:
// it goes away through the caFree set by its close handler. A second call makes the global point
// to the new form while the earlier one, if still open, goes on by itself.
vcl::TForm* NuovoCondomini()
{
    frmCondomini = new TfrmCondomini();
    return frmCondomini;
}
