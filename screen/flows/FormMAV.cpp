/*
 * Builds and drives the form for payment slip flows: it creates their rows and file, sends them
 * through a Fascicolo, takes in the outcomes and registers the collections. The constructor
 * describes fields, pages and buttons as data and connects them to tables, some owned here and
 * others borrowed from the shared modules damEsercizio and damCondominio. Most commands first
 * confirm the record being edited, then call a routine outside the form, and finally refresh the
 * datasets so the grids show what the routine wrote. Commands run through EseguiMAV, which turns
 * exceptions into a message.
 */
#include "screen/flows/FormMAV.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/MAVFascicoli.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/flows/EsitiMAVFile.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/IncassiMAV.h"
#include "engine/recalc/Ricalcolo.h"

#include <QApplication>
#include <QClipboard>

#include <string>

using vornbase::clsString;

// The window currently open, or null. NuovoMAV sets it; closing or destroying that window clears
// it.
TfrmMAV* frmMAV = nullptr;

namespace {

using condavero::VoceScelta;

// The code on the left is what identifies the kind of slip; the text beside it is for the user.
// cmdCreaFlussoClick accepts these same six letters, so a new kind must be added there as well.
constexpr VoceScelta kTipiBollettino[] = {{"M", "MAV"},     {"B", "Bancario generico"}, {"P", "Postale"},
                                          {"F", "Freccia"}, {"8", "Postale 896"},       {"S", "Postale Prisma"}};

// The command under the hourglass; an error is shown in the exception box.
template <class Azione>
void EseguiMAV(Azione&& azione)
{
    // Lives until the function ends, so the hourglass also goes away when the command returns
    // early or throws.
    const condavero::clsMouseWait attesa;
    try {
        // A return inside the command leaves only the command itself. Exceptions derived from
        // std::exception stop here and do not pass into the event loop.
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// The first letter of the flow's kind.
std::string LetteraMAV(db::TDataSet* flusso)
{
    const std::string tipo = GetFieldAsString(flusso, "TipoBollettino").ToStdString();
    // Both "M" and "MAV" give "M". An empty kind stays empty: cmdCreaFlussoClick accepts it,
    // cmdInviaFlussoClick refuses it.
    return tipo.empty() ? std::string() : tipo.substr(0, 1);
}

}  // namespace

// The data sources are created in the initialiser list because the form and page descriptions
// below take their raw pointers. The datasets behind them can be attached later, since the
// controls hold the source and not the table.
TfrmMAV::TfrmMAV(QWidget* owner)
    : TfrmMDIScheda(owner), tblEsitiMAV(std::make_unique<db::TADOTable>()),
      tblRigheMAVEsiti(std::make_unique<db::TADOTable>()), datEsitiMAV(std::make_unique<db::TDataSource>()),
      datRigheMAVEsiti(std::make_unique<db::TDataSource>()), datSlave(std::make_unique<db::TDataSource>()),
      datCodiciMAV(std::make_unique<db::TDataSource>()), datConti(std::make_unique<db::TDataSource>()),
      datRate(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmMAV"));
    SetCaption(QStringLiteral("Bollettini MAV/Freccia"));
    panTab->SetWidth(620);
    pag->setTabText(0, QStringLiteral("Distinta"));
    lbDati->SetCaption(QStringLiteral("impostazione del bollettino MAV/Freccia/896 postali"));
    db::TDataSource* master = datMaster.get();

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The two lists store an id in the flow and show a readable field: the account's name and the
    // instalment's date. Their datasets come from the shared modules further down.
    const condavero::ListaScelta conti{datConti.get(), "idConto", "Nome"};
    const condavero::ListaScelta rate{datRate.get(), "idRata", "Data"};
    // Each entry gives the control's kind, name, text and field, and .in is the member that
    // receives the created control. Until this call returns, members such as txtData cannot be
    // used. The buttons for rows and for file share cmdCreaFlussoClick with 0 and 1; the rows page
    // passes 2.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtData",            "Data",          "Data",           {.in = &txtData}},
        {Scelta,  "rdgTipoBollettino",  "Modulo",        "TipoBollettino",
                  {.in = &rdgTipoBollettino, .voci = kTipiBollettino, .colonne = 2}},
        {Elenco,  "cmbConto",           "Conto",         "idConto",        {.in = &cmbConto, .lista = conti}},
        {Comando, "cmdSceltaConto",     "...",           {},
                  {.in = &cmdSceltaConto, .clic = [this] { cmdSceltaContoClick(); }, .scrive = true, .accanto = true,
                   .larghezzaMassima = 32}},
        {Elenco,  "cmbRata",            "Rata",          "idRata",         {.in = &cmbRata, .lista = rate}},
        {Comando, "cmdSceltaRata",      "...",           {},
                  {.in = &cmdSceltaRata, .clic = [this] { cmdSceltaRataClick(); }, .scrive = true, .accanto = true,
                   .larghezzaMassima = 32}},
        {Campo,   "txtTesto",           "Testo",         "Testo",          {.in = &txtTesto}},
        {Campo,   "txtDescrizione",     "Descrizione",   "Descrizione",    {.in = &txtDescrizione}},
        {Campo,   "txtSpeseIncasso",    "Spese incasso", "SpeseIncasso",
                  {.in = &txtSpeseIncasso, .suggerimento = "spese incasso predefinite"}},
        {Nota,    nullptr,              "nel testo si possono usare queste macro: #SCADENZA# e #CONDOMINIO#"},
        {Campo,   "txtMinimoRata",      "Minimo Rata",   "MinimoRata",
                  {.in = &txtMinimoRata, .suggerimento = "importo minimo della rata netta"}},
        {Spunta,  "ckPrivacyCF",        "non riportare il codice fiscale del debitore nel flusso", "PrivacyCF",
                  {.in = &ckPrivacyCF, .etichetta = "Privacy CF"}},
        {Spunta,  "ckUsaNomePrivacy",   "usa il nome privacy delle Persone",                       "UsaNomePrivacy",
                  {.in = &ckUsaNomePrivacy, .etichetta = "Usa privacy"}},
        {Comando, "cmdCreaRighe",       "crea le righe del flusso", {},
                  {.in = &cmdCreaRighe, .clic = [this] { cmdCreaFlussoClick(0); }, .scrive = true}},
        {Comando, "cmdCreaFlusso",      "genera il file del flusso", {},
                  {.in = &cmdCreaFlusso, .clic = [this] { cmdCreaFlussoClick(1); }, .scrive = true, .accanto = true}},
        {Comando, "cmdCopiaNomeFlusso", "copia il nome del file", {},
                  {.in = &cmdCopiaNomeFlusso, .clic = [this] { cmdCopiaNomeFlussoClick(); }, .accanto = true}},
        {Comando, "cmdApriCartella",    "apri la cartella dei flussi", {},
                  {.in = &cmdApriCartella, .clic = [this] { cmdApriCartellaClick(); }}},
        {Comando, "cmdImportaFlusso",   "importa i file di esiti da CBI", {},
                  {.in = &cmdImportaFlusso, .clic = [this] { cmdImportaFlussoClick(); },
                   .scrive = true, .accanto = true}},
        {Comando, "cmdInviaFlusso",     "invia il flusso a ZirizEZU", {},
                  {.in = &cmdInviaFlusso, .clic = [this] { cmdInviaFlussoClick(); }, .scrive = true}},
        {Comando, "cmdEsitiMAV",        "scarica gli esiti da ZirizEZU", {},
                  {.in = &cmdEsitiMAV, .clic = [this] { cmdEsitiMAVClick(); }, .scrive = true, .accanto = true}},
        {Nota,    nullptr,              "Se usi ZirizEZU: premi [invia il flusso a ZirizEZU] senza generare il file. "
                                        "Potrai poi fare [scarica gli esiti da ZirizEZU]"},
    }));
    // Can only be set here, once ComponiForm has filled txtData.
    PrimoCampo = txtData;

    // This call fills the tab and control members named in the descriptions. The page pointers are
    // needed later, when commands bring the outcomes page forward, and the navigators are needed
    // just below.
    condavero::ComponiPagine(pag, master, {
        {"tbsRiepilogo", "Riepilogo", condavero::Modulo({
            {Campo,   "txtTotale",                "Totale",       "Totale",
                      {.in = &txtTotale, .solaLettura = true}},
            {Campo,   "txtDisposizioni",          "Disposizioni", "Disposizioni",
                      {.in = &txtDisposizioni, .solaLettura = true}},
            {Campo,   "txtNomeFlusso",            "Nome flusso",  "NomeFlusso",
                      {.in = &txtNomeFlusso, .solaLettura = true}},
            {Comando, "cmdRecuperaFlussoInviato", "recupera flusso già inviato", {},
                      {.in = &cmdRecuperaFlussoInviato, .clic = [this] { cmdRecuperaFlussoInviatoClick(); },
                       .scrive = true}},
            {Comando, "cmdAumentaProgressivo",    "aumenta il progressivo (patch)", {},
                      {.in = &cmdAumentaProgressivo, .clic = [this] { cmdAumentaProgressivoClick(); }, .scrive = true,
                       .accanto = true}},
        }), &tbsRiepilogo},
        {"tbsRighe",  "Righe",  PaginaRighe(),  &tbsRighe},
        {"tbsEsiti",  "Esiti",  PaginaEsiti(),  &tbsEsiti},
        {"tbsCodici", "Codici", PaginaCodici(), &tbsCodici},
    });
    // On the rows page the grid is used to move around, and editing is governed by the "modifica"
    // box, so these navigator buttons are hidden.
    for (auto quale : {condavero::TNavigateBtn::nbFirst, condavero::TNavigateBtn::nbPrior,
                       condavero::TNavigateBtn::nbNext, condavero::TNavigateBtn::nbLast,
                       condavero::TNavigateBtn::nbEdit})
        navRigheMav->SetVisibile(quale, false);
    // Outcomes come from import or download and are not typed in or removed from this navigator.
    navEsitiMAV->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    navEsitiMAV->SetVisibile(condavero::TNavigateBtn::nbDelete, false);

    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("calDataRata"), QStringLiteral("Data rata"), 80);
    dbg->AddColumn(QStringLiteral("Totale"), QStringLiteral("Totale"), 80);

    // lkPersona is not stored in RigheMav: the calculation given below fills it for each row with
    // the Nominativo found through idPersona.
    regole::Calcolato(tblRigheMAVEsiti.get(), "lkPersona");
    // The second table is the detail of the first: through idEsitoMAV it shows just the rows of
    // the current outcome, and its index starts with that same field. It is read-only here, as
    // those rows are the original slips. Without damCondavero the tables get no connection.
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblEsitiMAV.get(), .nome = "tblEsitiMAV", .tabella = "EsitiMAV", .indice = "idEsitoMAV",
         .fonte = datEsitiMAV.get()},
        {.dati = tblRigheMAVEsiti.get(), .nome = "tblRigheMAVEsiti", .tabella = "RigheMav",
         .indice = "idEsitoMAV;idRigaMav", .master = datEsitiMAV.get(), .campiMaster = "idEsitoMAV",
         .solaLettura = true,
         .calcola = [](db::TDataSet* ds) {
             CacheCondavero.CampoLookup(ds, "idPersona", "lkPersona", "Persone", "Nominativo", "idPersona");
         },
         .fonte = datRigheMAVEsiti.get()},
    });
    // These datasets belong to the shared modules and the form only points at them. When a module
    // is absent the source stays without a dataset, which is why cmdIncassoManualeClick tests for
    // null.
    if (damEsercizio != nullptr) {
        datSlave->SetDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV"));
        datRate->SetDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        datCodiciMAV->SetDataSet(damCondominio->FindComponent<db::TADOTable>("tblCodiciMAV"));
        datConti->SetDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    }

    // The handler already installed is copied before OnClose is replaced, otherwise the new one
    // would have no way to call it. It runs first, then caFree is set last so that closing the
    // window destroys it whatever the earlier handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        // Cleared at closing and not only in the destructor, so that nobody uses the pointer
        // between the two moments. The comparison protects a newer window that may have taken its
        // place.
        if (frmMAV == this)
            frmMAV = nullptr;
    };
}

// FormDestroy is called while the tables and sources of this class still exist; after the body
// they are released with their unique_ptr. The pointer is checked again for a window destroyed
// without passing through OnClose.
TfrmMAV::~TfrmMAV()
{
    FormDestroy();
    if (frmMAV == this)
        frmMAV = nullptr;
}

// Describes the page without creating anything: the controls come into being when ComponiPagine
// receives the result. The grid starts read-only and its double click opens the movement of the
// row; "Rigenera flusso da modifiche" passes 2, so the rows changed by hand are kept.
condavero::Elemento TfrmMAV::PaginaRighe()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    return condavero::Colonna({
        Pezzo({Nota, nullptr, "righe contenute nel bollettino MAV/Freccia"}),
        condavero::Griglia("dbgRigheMav", datSlave.get(), {
            {"Importo", "Importo", 90}, {"Scadenza", "Scadenza", 90}, {"lkPersona", "Persona", 90},
            {"SpeseIncasso", "SpeseIncasso", 90}, {"Netto", "Netto", 90}, {"TestoRiga", "TestoRiga", 90},
            {"TipoEsito", "TipoEsito", 90}, {"ImportoIncasso", "ImportoIncasso", 90},
            {"DataIncasso", "DataIncasso", 90}, {"ValutaIncasso", "ValutaIncasso", 90},
            {"CausaleIncasso", "CausaleIncasso", 90}, {"TipoBollettino", "TipoBollettino", 90},
            {"CodiceIdentificativo", "CodiceIdentificativo", 90}, {"FrecciaCodice", "FrecciaCodice", 90},
            {"FrecciaID", "FrecciaID", 90}, {"FrecciaStringa", "FrecciaStringa", 90}},
            {.in = &dbgRigheMav, .solaLettura = true, .doppioClic = [this] { dbgRigheMavDblClick(false); }}),
        condavero::Linea({
            Pezzo({Navigatore, "navRigheMav", nullptr, nullptr,
                   {.in = &navRigheMav, .sorgente = datSlave.get(), .chiedeRiga = true}}),
            Pezzo({Casella, "ckModificaRigheMAV", "modifica", nullptr,
                   {.in = &ckModificaRigheMAV, .clic = [this] { ckModificaRigheMAVClick(); }}}),
            Pezzo({Comando, "cmdRigeneraFlusso", "Rigenera flusso da modifiche", nullptr,
                   {.in = &cmdRigeneraFlusso, .clic = [this] { cmdCreaFlussoClick(2); }, .scrive = true}}),
            Pezzo({Comando, "cmdIncassoManuale", "Registra incasso", nullptr,
                   {.in = &cmdIncassoManuale, .clic = [this] { cmdIncassoManualeClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdMovimento", "Movimento", nullptr,
                   {.in = &cmdMovimento, .clic = [this] { cmdMovimentoClick(); }}}),
        }),
    });
}

// Two linked grids: the upper one lists the received outcomes, the lower one the rows of the
// outcome selected above. A double click does different things: above it processes the outcomes
// again, below it opens the movement.
condavero::Elemento TfrmMAV::PaginaEsiti()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    return condavero::Colonna({
        Pezzo({Nota, nullptr, "esiti MAV acquisiti"}),
        condavero::Griglia("dbgrdEsitiMAV", datEsitiMAV.get(), {
            {"Ricevuto", "Ricevuto", 100}, {"Elaborato", "Elaborato", 100}, {"Errato", "Errato", 100},
            {"ProfiloUuid", "ProfiloUuid", 100}, {"EsitoUuid", "EsitoUuid", 100}, {"cbi", "cbi", 100}},
            {.in = &dbgrdEsitiMAV, .solaLettura = true, .opzioni = vcl::dgRowSelect,
             .doppioClic = [this] { dbgrdEsitiMAVDblClick(); }}),
        condavero::Linea({
            Pezzo({Navigatore, "navEsitiMAV", nullptr, nullptr,
                   {.in = &navEsitiMAV, .sorgente = datEsitiMAV.get(), .chiedeRiga = true}}),
            Pezzo({Comando, "cmdRegistraIncassi", "Registra gli incassi", nullptr,
                   {.in = &cmdRegistraIncassi, .clic = [this] { cmdRegistraIncassiClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdCercaEsiti", "Scarica esiti ZirizEZU", nullptr,
                   {.in = &cmdCercaEsiti, .clic = [this] { cmdEsitiMAVClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdEsportaCBI", "Esporta esito CBI", nullptr,
                   {.in = &cmdEsportaCBI, .clic = [this] { cmdEsportaCBIClick(); }}}),
        }),
        Pezzo({Nota, nullptr, "righe MAV originali - doppio click -> Movimento Consuntivo"}),
        condavero::Griglia("dbgRigheMAVEsiti", datRigheMAVEsiti.get(), {
            {"lkPersona", "lkPersona", 90}, {"Scadenza", "Scadenza", 90}, {"Importo", "Importo", 90},
            {"ImportoIncasso", "ImportoIncasso", 90}, {"DataIncasso", "DataIncasso", 90},
            {"idMovimento", "idMovimento", 90}, {"TestoRiga", "TestoRiga", 90}, {"TipoEsito", "TipoEsito", 90},
            {"ValutaIncasso", "ValutaIncasso", 90}, {"CausaleIncasso", "CausaleIncasso", 90}},
            {.in = &dbgRigheMAVEsiti, .solaLettura = true, .doppioClic = [this] { dbgRigheMavDblClick(true); }}),
    });
}

// Works directly on tblCodiciMAV of the shared module through datCodiciMAV. Unlike the other two
// pages, its grid is not declared read-only.
condavero::Elemento TfrmMAV::PaginaCodici()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    return condavero::Colonna({
        Pezzo({Nota, nullptr, "codici identificativi forniti dalla banca"}),
        condavero::Griglia("dbgCodiciMAV", datCodiciMAV.get(), {{"Codice", "Codice", 140},
                                                                {"idRigaMAV", "idRigaMAV", 90}},
                           {.in = &dbgCodiciMAV}),
        condavero::Linea({
            Pezzo({Navigatore, "navCodiciMAV", nullptr, nullptr,
                   {.in = &navCodiciMAV, .sorgente = datCodiciMAV.get(), .chiedeRiga = true}}),
            Pezzo({Comando, "cmdImportaCodici", "Importa i codici identificativi da file di testo", nullptr,
                   {.in = &cmdImportaCodici, .clic = [this] { cmdImportaCodiciClick(); }, .scrive = true}}),
        }),
    });
}

// Registers the datasets with the base form before calling its FormCreate, which therefore finds
// the list ready. The shared modules can be null, so their tables are registered under a test,
// while the two outcome tables are owned by the form and exist by now.
void TfrmMAV::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMAV"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblCodiciMAV"));
        RegistraDataSet(damCondominio->tblConti);
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    }
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
    RegistraDataSet(tblEsitiMAV.get());
    RegistraDataSet(tblRigheMAVEsiti.get());
    TfrmMDIScheda::FormCreate();
}

// Commands call this before anything else when they depend on the flow, so that the routines,
// which receive just ids, do not work on a record still being edited.
void TfrmMAV::Conferma()
{
    actConfermaExecute();
}

// To be called after a routine has changed the flow or its rows through its own queries, since the
// open datasets do not notice by themselves. The flow comes first and its rows after it.
void TfrmMAV::AggiornaRighe()
{
    RefreshDataSet(Master());
    RefreshDataSet(datSlave->DataSet());
}

// The outcomes are read again before their rows, because the rows shown depend on the current
// outcome.
void TfrmMAV::AggiornaEsiti()
{
    RefreshDataSet(tblEsitiMAV.get());
    RefreshDataSet(tblRigheMAVEsiti.get());
}

// The number selects the work: 0 creates the rows only, 1 creates rows and file, 2 writes the file
// from the rows as they stand.
void TfrmMAV::cmdCreaFlussoClick(int comando)
{
    EseguiMAV([this, comando] {
        Conferma();
        db::TDataSet* flusso = Master();
        const int idMav = GetFieldAsInt(flusso, "idMav");
        const int idRata = GetFieldAsInt(flusso, "idRata");
        // Without an id there is no flow to generate, and only the refresh is done. Answering
        // anything but yes, instead, leaves before the refresh, because nothing has changed.
        if (idMav != 0) {
            if (condavero::MostraMessageBox(
                    "Questa funzione rigenera il flusso in base alle righe eventualmente modificate manualmente.\n\n"
                    "Non farlo, se hai gi\xE0 inviato questo flusso alla a ZirizEZU o alla Banca!\n\nVuoi rigenerare "
                    "il flusso?",
                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                    std::string()) != vcl::IDYES)
                return;
            const std::string tipo = LetteraMAV(flusso);
            // The two conditions turn the number into flags for rows and file: 0 gives true and
            // false, 1 gives true and true, 2 gives false and true. The third case matters most,
            // since recreating the rows would lose the manual changes. An empty kind goes through
            // as well; a letter outside the list generates nothing.
            if (tipo.empty() || std::string("8BFMPS").find(tipo) != std::string::npos)
                CreaFlussoMAV(Gestione, idMav, idRata, comando != 2, comando != 0, CartellaDisposizioniMAV());
        }
        AggiornaRighe();
    });
}

void TfrmMAV::cmdCopiaNomeFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        QApplication::clipboard()->setText(condavero::ToQt(GetFieldAsString(Master(), "NomeFlusso")));
    });
}

void TfrmMAV::cmdApriCartellaClick()
{
    EseguiMAV([] { condavero::ApriConShellStr(CartellaDisposizioniMAV(), clsString()); });
}

void TfrmMAV::cmdImportaFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        // The folder set for the condominium is preferred; when it is empty or made of blanks
        // only, the general folder of the flows is used.
        clsString cartella(SelectString("select PathCBI_Esiti from Condomini where idCondominio=" +
                                        std::to_string(Gestione.idCondominio))
                               .c_str());
        cartella.Trim();
        if (cartella.IsEmpty())
            cartella = CartellaFlussi();
        vcl::TOpenDialog dialogo;
        dialogo.Title = QStringLiteral("Carica il modulo");
        dialogo.Filter = QStringLiteral("Flusso MAV (*.txt;*.cbi)|*.txt;*.cbi|Tutti i file (*.*)|*.*");
        dialogo.InitialDir = condavero::ToQt(cartella);
        dialogo.FileName = condavero::ToQt(cartella) + QStringLiteral("/*.*");
        if (!dialogo.Execute(this))
            return;
        const std::string nome = SelectString("select Nome from Condomini where idCondominio=" +
                                              std::to_string(Gestione.idCondominio));
        // The question names both the condominium and the file, so that a file picked for another
        // building can be stopped before the import.
        if (condavero::MostraMessageBox("Confermi che il file selezionato \xE8 relativo al Condominio: " + nome +
                                            "?\n\nFile: " + condavero::FromQt(dialogo.FileName),
                                        true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                                        std::string()) != vcl::IDYES)
            return;
        // Zero means nothing was imported: the page does not change and the lists are not read
        // again.
        if (ImportaEsitoMAV(condavero::FromQtString(dialogo.FileName)) == 0)
            return;
        pag->SetActivePage(tbsEsiti);
        AggiornaEsiti();
    });
}

// Puts the flow in a new Fascicolo, which the user must then complete with a document. The steps
// are ordered so that the tests come before the record is created; if the last step fails, the
// record is removed.
void TfrmMAV::cmdInviaFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        const std::string tipo = LetteraMAV(flusso);
        if (tipo != "8" && tipo != "M") {
            condavero::MostraMessaggio(clsString("Puoi inviare automaticamente solo MAV e bollettini postali 896!"),
                                       true, false);
            return;
        }
        const int idMav = GetFieldAsInt(flusso, "idMav");
        if (idMav == 0)
            return;
        // The select serves as an existence test: it gives the flow's own id when at least one row
        // exists and 0 when there is none.
        if (SelectInt("select idMAV from RigheMAV where idMAV=" + std::to_string(idMav)) == 0) {
            if (condavero::MostraMessageBox("Creo le righe del flusso?", false,
                                            vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
                return;
            // Rows without a file are enough here, because sending does not go through the
            // generated file. The user meets the confirmation of cmdCreaFlussoClick too.
            cmdCreaFlussoClick(0);
        }
        // A flow goes into one Fascicolo only; if it is already in one, the command stops before
        // creating another.
        if (SelectInt("select idMAV from ContenutiFascicolo where idMAV=" + std::to_string(idMav)) != 0) {
            condavero::MostraMessaggio(clsString("Questo flusso MAV \xE8 gi\xE0 stato inserito in un Fascicolo!"), true,
                                       false);
            return;
        }
        ApriForm(clsString("frmFascicoli"));
        db::TADOTable* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
        if (!fascicoli->Active())
            fascicoli->Open();
        fascicoli->Append();
        SetFieldAsString(fascicoli, "Tipo", "P");
        // The id is read after Post, when the new record has been saved.
        fascicoli->Post();
        const int idFascicolo = GetFieldAsInt(fascicoli, "idFascicolo");
        // A result other than zero means the slips were added. The form of the Fascicoli stays
        // open on purpose of the next step, adding a document.
        if (idFascicolo != 0 && ImpostaAddebitoFascicoloMAV(idMav) != 0) {
            condavero::MostraMessaggio(clsString("Ho creato un nuovo Fascicolo che contiene il flusso MAV.\n\nOra devi "
                                                 "aggiungere al Fascicolo almeno un documento, come una lettera "
                                                 "accompagnatoria o altro."),
                                       false, false);
            return;
        }
        // The routine just called may have moved the cursor, so the record is deleted only if it
        // is still the one created here; otherwise another Fascicolo would be lost.
        if (idFascicolo != 0 && GetFieldAsInt(fascicoli, "idFascicolo") == idFascicolo)
            fascicoli->Delete();
        ChiudiForm(clsString("frmFascicoli"));
        condavero::MostraMessaggio(clsString("Non ho aggiunto i MAV ad alcun Fascicolo"), true, false);
    });
}

// Serves both the button on the main panel and the one on the outcomes page. Processing starts
// when ApriInvioFascicolo returns, and the lists are refreshed before the page is shown.
void TfrmMAV::cmdEsitiMAVClick()
{
    EseguiMAV([this] {
        Conferma();
        ApriInvioFascicolo('$', 0, 0);
        ElaboraEsitiMAV(Gestione);
        AggiornaEsiti();
        pag->SetActivePage(tbsEsiti);
    });
}

// Repeats only the processing of outcomes already received, without opening the sending window. It
// concerns the whole Gestione and not just the row clicked.
void TfrmMAV::dbgrdEsitiMAVDblClick()
{
    EseguiMAV([this] {
        ElaboraEsitiMAV(Gestione);
        AggiornaEsiti();
    });
}

// Registers the collections of the selected outcome. A closed table and a list with no current
// outcome both give 0, and then nothing happens.
void TfrmMAV::cmdRegistraIncassiClick()
{
    EseguiMAV([this] {
        const int esito = tblEsitiMAV->Active() ? GetFieldAsInt(tblEsitiMAV.get(), "idEsitoMAV") : 0;
        if (esito == 0)
            return;
        RegistraEsitiConsuntivo(esito);
        AggiornaEsiti();
    });
}

// Writes the selected outcome to a file chosen by the user and opens it only if the writing
// succeeded; on failure a message gives the path.
void TfrmMAV::cmdEsportaCBIClick()
{
    EseguiMAV([this] {
        const int esito = tblEsitiMAV->Active() ? GetFieldAsInt(tblEsitiMAV.get(), "idEsitoMAV") : 0;
        if (esito == 0)
            return;
        vcl::TSaveDialog dialogo;
        dialogo.DefaultExt = QStringLiteral("txt");
        dialogo.InitialDir = condavero::ToQt(CartellaFlussi());
        if (!dialogo.Execute(this))
            return;
        const clsString percorso = condavero::FromQtString(dialogo.FileName);
        if (!EsportaEsitoMAV(esito, percorso)) {
            condavero::MostraMessaggio(clsString("Non posso scrivere l'esito nel file: ") + percorso, true, false);
            return;
        }
        condavero::ApriConShellStr(percorso, clsString());
    });
}

// Registers by hand the collection of the current row, using the same routine and structures meant
// for the outcomes. The bank gives no information here, so dates and amounts are taken from the
// row itself.
void TfrmMAV::cmdIncassoManualeClick()
{
    EseguiMAV([this] {
        db::TDataSet* riga = datSlave->DataSet();
        if (riga == nullptr || !riga->Active() || riga->Eof())
            return;
        // An id already present means the collection has its movement; going on would register it
        // twice.
        if (GetFieldAsInt(riga, "idMovimento") != 0) {
            condavero::MostraMessaggio(clsString("Incasso gi\xE0 registrato!"), true, false);
            return;
        }
        clsImpostazioniMAV impostazioni;
        // The table is lent by the shared module. It can be used without a test here because
        // datSlave has a dataset only if damEsercizio existed when the form was built.
        impostazioni.Movimenti = damEsercizio->tblMovimentiConsuntivo;
        impostazioni.idConto = GetFieldAsInt(Master(), "idConto");
        clsIncassoMAV incasso;
        incasso.idGestione = GetFieldAsInt(riga, "idGestione");
        incasso.id = GetFieldAsInt(riga, "idRigaMAV");
        incasso.debtorCode = GetFieldAsInt(riga, "idPersona");
        incasso.dueDate = GetFieldAsDateTime(riga, "Scadenza", 0);
        incasso.dueDate.SetHour(0);
        incasso.dueDate.SetMinute(0);
        incasso.dueDate.SetMilliseconds(0);
        // With no actual payment date available, the due date is used for both.
        incasso.paymentDate = incasso.dueDate;
        // The routine wants whole numbers: a Val of 1234500 becomes 12345, and what the division
        // leaves after the point is dropped by the cast.
        incasso.amount = static_cast<int>(GetFieldAsCurrency(riga, "Importo").Val / 100);
        incasso.spese = static_cast<int>(GetFieldAsCurrency(riga, "SpeseIncasso").Val / 100);
        incasso.description = clsString("Incasso MAV");
        // Without the row's id the collection could not be traced back to its slip, so nothing is
        // registered.
        if (incasso.id == 0)
            return;
        RegistraIncassiMAV(incasso, impostazioni, true);
        clsString resoconto;
        // The routine leaves its messages in Report; they are joined one per line, with no break
        // before the first, and shown together.
        for (int i = 0; i < impostazioni.Report.Count(); ++i)
            resoconto += (i > 0 ? clsString("\r\n") : clsString()) + *impostazioni.Report.GetItem(i);
        condavero::MostraMessaggio(resoconto, false, false);
        // Reading the rows again brings in a movement id written during registration, which the
        // test at the start needs if the button is pressed a second time.
        AggiornaRighe();
    });
}

void TfrmMAV::cmdMovimentoClick()
{
    EseguiMAV([this] {
        const int movimento = GetFieldAsInt(datSlave->DataSet(), "idMovimento");
        // The button answers with a beep when the row has no movement yet; the double click on the
        // grids simply ignores such a row.
        if (movimento == 0) {
            QApplication::beep();
            return;
        }
        MostraMovimento(movimento, -1);
    });
}

// Shared by two grids: true takes the row from the outcomes table, false from the rows of the
// current flow.
void TfrmMAV::dbgRigheMavDblClick(bool esiti)
{
    EseguiMAV([this, esiti] {
        db::TDataSet* righe = esiti ? static_cast<db::TDataSet*>(tblRigheMAVEsiti.get()) : datSlave->DataSet();
        if (const int movimento = GetFieldAsInt(righe, "idMovimento"); movimento != 0)
            MostraMovimento(movimento, -1);
    });
}

// Unticked, the grid is read-only, as at opening. Ticking the box only permits the editing: the
// file changes when it is regenerated with the button beside it.
void TfrmMAV::ckModificaRigheMAVClick()
{
    dbgRigheMav->ReadOnly = !ckModificaRigheMAV->Checked();
}

void TfrmMAV::cmdSceltaContoClick()
{
    EseguiMAV([this] {
        // Zero or a negative number means no account was chosen, and the flow keeps the one it
        // has.
        const int conto = ScegliConto(nullptr, nullptr, clsString());
        if (conto <= 0)
            return;
        db::TDataSet* flusso = Master();
        // The record must be in editing before a field can be set. The change is not saved here:
        // it stays pending with the user's other changes until the record is confirmed.
        EditRecord(flusso);
        SetFieldAsInt(flusso, "idConto", conto);
    });
}

// Works like the choice of the account: the instalment is written in the record being edited and
// not yet saved.
void TfrmMAV::cmdSceltaRataClick()
{
    EseguiMAV([this] {
        const int rata = ScegliRate(nullptr, nullptr, nullptr);
        if (rata <= 0)
            return;
        db::TDataSet* flusso = Master();
        EditRecord(flusso);
        SetFieldAsInt(flusso, "idRata", rata);
    });
}

// For a flow sent from outside the program: the rows are rebuilt from its file and then the form
// is refreshed. Cancelling the dialog, or leaving the name empty, changes nothing.
void TfrmMAV::cmdRecuperaFlussoInviatoClick()
{
    EseguiMAV([this] {
        Conferma();
        if (condavero::MostraMessageBox("Questa funzione recupera le righe da un flusso MAV inviato esternamente a "
                                        "Condavero.\n\nVuoi continuare?",
                                        false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return;
        vcl::TOpenDialog dialogo;
        dialogo.Title = QStringLiteral("Carica il modulo");
        dialogo.Filter = QStringLiteral("Flusso MAV (*.txt;*.cbi)|*.txt;*.cbi|Tutti i file (*.*)|*.*");
        if (!dialogo.Execute(this) || dialogo.FileName.isEmpty())
            return;
        RecuperaFlussoInviato(condavero::FromQtString(dialogo.FileName));
        AggiornaRighe();
    });
}

void TfrmMAV::cmdAumentaProgressivoClick()
{
    EseguiMAV([] {
        const QString parola = vcl::InputBox(QStringLiteral("Correzione"),
                                             QStringLiteral("Questa è una correzione per un cliente.\n\nNome cliente?"),
                                             QString());
        const clsString attesa = Gestione.ReadSetting(clsString("ParolaCorrezioneMAV"), clsString());
        // The typed word must match the ParolaCorrezioneMAV setting. When the setting is empty the
        // command never goes on, even if the answer is empty too; a wrong word ends it without a
        // message.
        if (attesa.IsEmpty() || condavero::FromQtString(parola).Compare(attesa, true) != 0)
            return;
        if (!AumentaProgressivoMAV()) {
            condavero::MostraMessaggio(clsString("Progressivo non aggiornato"), true, false);
            return;
        }
        condavero::MostraMessaggio(clsString("Ok"), false, false);
    });
}

// Nothing of the form is used: the dialog opens without a parent, and the chosen text file goes
// straight to ImportaCodiciMAV. Cancelling leaves the codes as they are.
void TfrmMAV::cmdImportaCodiciClick()
{
    EseguiMAV([] {
        vcl::TOpenDialog dialogo;
        dialogo.Filter = QStringLiteral("File di testo (*.txt)|*.txt|Ogni file (*.*)|*.*");
        if (!dialogo.Execute(nullptr))
            return;
        ImportaCodiciMAV(condavero::FromQtString(dialogo.FileName));
    });
}

// The caller receives the window but must not delete it, since it frees itself when closed. An
// earlier window still open is not closed here: the global pointer simply moves to the new one,
// and the comparisons in the closing code take this into account.
vcl::TForm* NuovoMAV()
{
    frmMAV = new TfrmMAV();
    return frmMAV;
}
