/*
 * Provides the card on which a management is edited and a small grid of its numbering counters.
 * The card's controls are bound to the master record, while its two commands also write by direct
 * SQL to the management held in the global Gestione, so pending edits and refreshes have to be
 * ordered around them. Both forms register their data sets before the base FormCreate runs. Each
 * is reached through a global pointer, set by its Nuovo function and cleared when the form closes
 * or is destroyed.
 */
#include "screen/forms/accounting/Gestioni.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Condominio.h"
#include "engine/routines/EliminaGestione.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <exception>
#include <string>

using condavero::DelModulo;
using condavero::VoceScelta;
using vornbase::clsString;

// Null while no such form is open. A form clears the pointer only if it still points to itself, so
// closing an old one does not hide a newer one.
TfrmGestioni* frmGestioni = nullptr;
TfrmProgressiviGestione* frmProgressiviGestione = nullptr;

namespace {

// Each pair is the field's value and its caption. The order counts too: rdgTipoClick takes item 1
// as the extraordinary management.
constexpr VoceScelta kTipiGestione[] = {{"0", "&Ordinaria"}, {"1", "&Straordinaria"}};
constexpr VoceScelta kStatiGestione[] = {{"0", "(indefinito)"},
                                 {"1", "Preventivo/Rateazione da completare"},
                                 {"2", "Preventivo completato e bloccato"},
                                 {"3", "Preventivo approvato o non necessario"},
                                 {"4", "Consuntivo da completare"},
                                 {"5", "Consuntivo completato e bloccato"},
                                 {"6", "Consuntivo approvato"},
                                 {"7", "Gestione chiusa"}};

std::string Id(int id)
{
    // Bare digits, which need no quotes in the SQL texts built here. A 0 stays 0: a caller that
    // means no link must write null itself.
    return std::to_string(id);
}

void Errore(const std::string& testo)
{
    condavero::MostraMessaggio(clsString(testo.c_str()), true, false);
}

// A chapter appended through the year's chapter table, so that its new-record rules apply; its id.
int NuovoCapitolo(db::TDataSet* capitoli, const char* nome, const char* tipo, const char* competenza, int tabella,
                  int causale, int segno)
{
    // If a later step throws, the table stays in insertion; the caller is the one that cancels it.
    capitoli->Append();
    SetFieldAsString(capitoli, "Nome", nome);
    SetFieldAsString(capitoli, "Tipo", tipo);
    SetFieldAsString(capitoli, "Competenza", competenza);
    SetFieldAsId(capitoli, "idTabella", tabella);
    SetFieldAsId(capitoli, "idCausale", causale);
    SetFieldAsInt(capitoli, "Segno", segno);
    capitoli->Post();
    // Read after Post, when the record is complete. Throwing on 0 sends the caller to its
    // rollback, so that no management is linked to a chapter numbered 0.
    const int id = GetFieldAsInt(capitoli, "idCapitolo");
    if (id == 0)
        throw std::runtime_error(std::string("il Capitolo \"") + nome + "\" non ha un numero identificativo.");
    return id;
}

}  // namespace

TfrmGestioni::TfrmGestioni(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmGestioni"));
    SetCaption(QStringLiteral("Gestioni"));
    HelpKeyword = QStringLiteral("Gestioni");
    panTab->SetWidth(600);
    lbDati->SetCaption(QStringLiteral("impostazione della gestione"));
    pag->setTabText(0, QStringLiteral("&Gestione"));
    db::TDataSource* master = datMaster.get();
    // In these lists the first field named is the key to be stored, the second the text to be
    // shown. They are built before the controls, which take them as options; the chapters serve
    // five selectors on the Altro page.
    const condavero::ListaScelta gestioni =
        condavero::ListaDi(fonti_, DelModulo<db::TADOQuery>(damCondominio, "sqlGestioniCondominio"), "idGestione",
                           "NomeGestione");
    const condavero::ListaScelta capitoli =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damEsercizio, "tblCapitoli"), "idCapitolo", "Nome");
    const condavero::ListaScelta conti =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblContiView"), "idConto", "Nome");
    const condavero::ListaScelta lavori =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblLavori"), "idLavoro", "Nome");

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // Each row gives the kind of control, its name, its caption, the bound field and the options.
    // Where `.in` is given, it receives the control made, so those members are null until this
    // call returns.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,  "txtDescrizione",   "Descrizione", "Descrizione",
                 {.in = &txtDescrizione, .suggerimento = "Descrizione della gestione"}},
        {Scelta, "rdgTipo",          "Tipo",        "Straordinaria",
                 {.in = &rdgTipo, .voci = kTipiGestione, .colonne = 2, .suggerimento = "Tipologia della gestione"}},
        {Scelta, "rdgStato",         "Stato",       "Stato",
                 {.in = &rdgStato, .voci = kStatiGestione, .colonne = 2,
                  .suggerimento = "Stato attuale della Gestione"}},
        {Spunta, "ckRiportaSaldi",   "Riporta i saldi nell'esercizio seguente", "RiportaSaldi",
                 {.etichetta = "Opzioni"}},
        {Spunta, "ckInteressi",      "Addebita gli interessi di Mora", "CalcolaInteressi",
                 {.suggerimento = "Calcola ed addebita gli interessi di mora"}},
        {Spunta, "ckNoRendiconto",   "Escludi dal Rendiconto Condominiale", "bNoRendiconto",
                 {.suggerimento = "Esclude la Gestione dal rendiconto condominiale"}},
        {Spunta, "ckFatturato",      "Fatturata", "Fatturato", {.suggerimento = "Segnala la gestione come fatturata"}},
        {Spunta, "ckFatturare",      "Da Fatturare", "Fatturare"},
        {Spunta, "ckRateConsuntivo", "Rateizza il Consuntivo", "bRateConsuntivo",
                 {.suggerimento = "Crea le rate in base al Consuntivo invece che in base al Preventivo"}},
        {Spunta, "ckCreaGestione",   "Crea la Gestione nel nuovo esercizio", "bCreaGestione",
                 {.suggerimento = "Crea la gestione nell'esercizio seguente, quando si apre il nuovo esercizio"}},
        {Spunta, "ckRiportaPersonaliPre", "Riapri con le spese personali del Preventivo", "bRiportaPersonaliPre"},
        {Spunta, "ckSeparaAccontiRate", "Separa gli Acconti Rate dalle quote di Preventivo", "bSeparaAccontiRate",
                 {.suggerimento = "Separa gli Acconti Rate dalle quote di preventivo nella Rateazione"}},
        {Nota,   nullptr,            "gestione sulla quale verranno riportati i saldi"},
        {Elenco, "lkcmbToGes",       "Riporta su",  "idToGes",
                 {.in = &lkcmbToGes, .lista = gestioni,
                  .suggerimento = "Gestione sulla quale verranno riportati i saldi, durante l'apertura del nuovo "
                                  "esercizio"}},
    }));
    // Has to follow ComponiForm, which sets txtDescrizione; earlier it would store a null pointer.
    PrimoCampo = txtDescrizione;

    // The two commands on the Altro page are marked `.scrive` because both change the database.
    // The last two chapter selectors show the fields that cmdCreaCapMAVClick fills, so they can be
    // set by hand or by that command.
    condavero::ComponiPagine(pag, master, {
        {"tbsAltro", "Altro", condavero::Colonna({
            Pezzo({Titolo, nullptr, "configurazione capitoli predefiniti e altri dati"}),
            condavero::Modulo({
                {Elenco,  "lkcmbCapRate",      "Capitolo rate",      "idCapRate",
                          {.lista = capitoli, .suggerimento = "Capitolo per i Versamenti divisi rate"}},
                {Elenco,  "lkcmbCapInteressi", "Capitolo interessi", "idCapInteressi",
                          {.lista = capitoli, .suggerimento = "Capitolo per gli Interessi di mora"}},
                {Elenco,  "lkcmbCapAcconti",   "Capitolo acconti",   "idCapAcconti",
                          {.lista = capitoli, .suggerimento = "Capitolo per gli Acconti Unici Rate"}},
                {Elenco,  "lkcmbContoGes",     "Conto predefinito",  "idContoGes",
                          {.lista = conti, .suggerimento = "Conto corrente predefinito"}},
                {Elenco,  "lkcmbLavoro",       "Lavoro detraibile",  "idLavoro",
                          {.in = &lkcmbLavoro, .lista = lavori,
                           .suggerimento = "collegamento ad un lavoro per le detrazioni fiscali"}},
                {Comando, "cmdAssegnaLavoro",  "assegna il lavoro a tutti i Movimenti", {},
                          {.in = &cmdAssegnaLavoro, .clic = [this] { cmdAssegnaLavoroClick(); }, .scrive = true}},
                {Nota,    nullptr, "Capitolo di tipo \"Diviso manualmente\" per la registrazione degli incassi MAV:"},
                {Elenco,  "lkcmbCapMAV",       "Capitolo MAV",       "idCapMAV",      {.lista = capitoli}},
                {Nota,    nullptr, "Addebito personale delle spese di incasso del MAV:"},
                {Elenco,  "lkcmbCapSpeseMAV",  "Capitolo spese MAV", "idCapSpeseMAV", {.lista = capitoli}},
                {Comando, "cmdCreaCapMAV",     "crea i Capitoli per l'incasso dei MAV", {},
                          {.in = &cmdCreaCapMAV, .clic = [this] { cmdCreaCapMAVClick(); }, .scrive = true}},
            }),
            condavero::Spazio(0),
        }, {.margini = 4}), &tbsAltro},
        {"tbsNote", "Note", condavero::Colonna({
            Pezzo({Titolo, nullptr, "note libere"}),
            condavero::Modulo({
                {Memo, "txtNote", "", "Note", {.suggerimento = "Note libere della gestione", .altezza = 400}},
            }),
            condavero::Spazio(0),
        }, {.margini = 4}), &tbsNote},
        {"tbsSperimentale", "Sperimentale", condavero::Colonna({
            Pezzo({Titolo, nullptr, "dati in corso di verifica tecnica: LASCIALI VUOTI"}),
            condavero::Modulo({
                {Nota,  nullptr,        "le date possono essere lasciate vuote, per usare quelle dell'Esercizio"},
                {Campo, "txtInizioGes", "Inizio", "InizioGes"},
                {Campo, "txtFineGes",   "Fine",   "FineGes"},
            }),
            condavero::Spazio(0),
        }, {.margini = 4}), &tbsSperimentale},
    });

    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 220);
    dbg->AddColumn(QStringLiteral("Stato"), QStringLiteral("Stato"), 50);
    dbg->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);

    // Both choices run the same handler, so picking a state also gives a default description to a
    // management that has none. Connected here because the two groups exist only after
    // ComponiForm.
    rdgTipo->OnClick = condavero::ClicCheScrive(rdgTipo, [this] { rdgTipoClick(); });
    rdgStato->OnClick = condavero::ClicCheScrive(rdgStato, [this] { rdgTipoClick(); });
    dbg->OnCellClick = [this](QObject*) { dbgCellClick(); };
    // Deletion goes through the dedicated routine, which takes no argument from this form.
    actDelete->OnExecute = [](QObject*) { EliminaGestione(); };
    // The handler already set is copied before being replaced, and the new one calls the copy;
    // without it the earlier closing steps would be lost. The action is set after that call, so
    // caFree prevails over whatever the earlier handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        // Cleared already on closing, so that nobody reaches the form through the global between
        // its closing and its destruction.
        if (frmGestioni == this)
            frmGestioni = nullptr;
    };
}

TfrmGestioni::~TfrmGestioni()
{
    // Called here, while the members of this class still exist; they are gone by the time the base
    // destructor runs. The pointer is cleared again below for a form destroyed without being
    // closed.
    FormDestroy();
    if (frmGestioni == this)
        frmGestioni = nullptr;
}

void TfrmGestioni::FormCreate()
{
    // The test covers the direct access to tblGestioni, which needs the module; the tables below
    // are looked up by name through DelModulo.
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblGestioni);
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlGestioniCondominio"));
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblCapitoli"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblLavori"));
    // Last, so that the base finds the complete set of registered tables, including those behind
    // the selectors.
    TfrmMDIScheda::FormCreate();
}

void TfrmGestioni::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Gestioni";
    // Gestioni holds the managements of every year, told apart by idEsercizio: the filter keeps
    // the move, and the changes to Ordine, within the current one.
    richiesta.filtro = "idEsercizio=" + Id(Gestione.idEsercizio);
    richiesta.chiave = "idGestione";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmGestioni::rdgTipoClick()
{
    db::TDataSet* master = Master();
    // Only an empty description is filled, and one of blanks alone counts as empty. Choosing the
    // extraordinary type on a new record writes "Gestione Straordinaria"; going back to the
    // ordinary type then leaves that text, as it is no longer empty.
    if (master == nullptr || !master->Active() || !GetFieldAsString(master, "Descrizione").Trim().IsEmpty())
        return;
    // The record must be in editing before a field can be set, and a click may find it just being
    // browsed.
    EditRecord(master);
    // Any index other than 1, including none chosen, gives the ordinary text.
    SetFieldAsString(master, "Descrizione",
                     rdgTipo->ItemIndex() == 1 ? "Gestione Straordinaria" : "Gestione Ordinaria");
}

void TfrmGestioni::dbgCellClick()
{
    // The year and the management are passed together, since a management belongs to one year;
    // without the module there are no tables to read them from.
    if (damCondominio != nullptr)
        SalvaUltimo("EG", damCondominio->tblEsercizi, "idEsercizio", damCondominio->tblGestioni, "idGestione");
}

void TfrmGestioni::cmdAssegnaLavoroClick()
{
    // No and Cancel both stop here, before anything is read or written.
    if (condavero::MostraMessageBox("Assegno il Lavoro selezionato a tutti i Movimenti di questa Gestione?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // Comes from the master record, so a job just chosen counts even before the record is saved.
    const int lavoro = GetFieldAsInt(Master(), "idLavoro");
    // With job 7 the statement sets idLavoro=7 on the management's entries; with no job chosen it
    // sets null, which removes the link from all of them. Only a negative result is an error: a
    // management without entries changes no rows and is not reported.
    if (DbExecute("update Movimenti set idLavoro=" + (lavoro != 0 ? Id(lavoro) : std::string("null")) +
                  " where idGestione=" + Id(Gestione.idGestione)) < 0)
        Errore("Non ho assegnato il Lavoro ai Movimenti: " + sqlEngine->LastError());
}

void TfrmGestioni::cmdCreaCapMAVClick()
{
    // A named object, so that it lasts until the method returns by whichever path; a temporary
    // would end on this very line.
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox(
            "Questa funzione crea i Capitoli per registrare gli incassi da esiti MAV quando le spese di incasso fanno "
            "parte della rata: la banca le addebita al Condominio per ogni singolo pagamento e il Condominio le "
            "riaddebita al condomino che paga.\n\nConviene crearli una volta sola e usarli anche nelle altre "
            "Gestioni dell'Esercizio.\n\nCreo i Capitoli?",
            false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // Takes the year's type R table with the lowest id, and asks the user only when there is none.
    // A result of zero or less from any of the choices below ends the command, with nothing
    // written so far.
    int tabella = SelectInt("select idTabella from Tabelle where idEsercizio=" + Id(Gestione.idEsercizio) +
                            " and Tipo='R' order by idTabella");
    if (tabella == 0)
        tabella = ScegliTabella(nullptr, nullptr, clsString());
    if (tabella <= 0)
        return;
    const int incasso = ScegliCausale(nullptr, nullptr, clsString("Incasso MAV"), true);
    if (incasso <= 0)
        return;
    const int spese = ScegliCausale(nullptr, nullptr, clsString("Spese MAV"), false);
    if (spese <= 0)
        return;
    db::TADOTable* capitoli = DelModulo<db::TADOTable>(damEsercizio, "tblCapitoli");
    if (capitoli == nullptr)
        return;
    // An edit still open on the management is saved first: the update below writes to the same row
    // behind the data set's back, and the refresh at the end reads that row again. It stays
    // outside the transaction, so it is kept even if the chapters fail.
    PostIfEditing(Master());
    // Covers both chapters and their link to the management, so a failure cannot leave one chapter
    // alone or two chapters that no management uses.
    clsTransaction transazione(*sqlEngine);
    std::string errore;
    try {
        if (!capitoli->Active())
            capitoli->Open();
        // The collection has sign 1 and the expense -1. Both use the same table, each with its own
        // reason chosen above.
        const int mav = NuovoCapitolo(capitoli, "Incasso MAV", "M", "I", tabella, incasso, 1);
        const int speseMav = NuovoCapitolo(capitoli, "Spese incasso MAV", "U", "O", tabella, spese, -1);
        // The ids returned by the two calls go straight into the statement: chapters 41 and 42
        // give idCapMAV=41,idCapSpeseMAV=42. The commit is tried only if this update succeeded.
        if (DbExecute("update Gestioni set idCapMAV=" + Id(mav) + ",idCapSpeseMAV=" + Id(speseMav) +
                      " where idGestione=" + Id(Gestione.idGestione)) < 0)
            errore = sqlEngine->LastError();
        else if (!transazione.Commit())
            errore = transazione.Error();
    } catch (const std::exception& e) {
        // Turned into text so that an exception, a failed update and a failed commit all end in
        // the single undo path below.
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    if (!errore.empty()) {
        transazione.Rollback();
        // Needed only if the error came between Append and the end of Post; after a failed update
        // the table is already browsing.
        if (capitoli->State() != db::TDataSetState::dsBrowse)
            capitoli->Cancel();
        // Chapters posted before the error may still be in the table's rows although the rollback
        // removed them; reading again drops them.
        RefreshDataSet(capitoli);
        Errore("Non ho creato i Capitoli per l'incasso dei MAV: " + errore);
        return;
    }
    RefreshDataSet(capitoli);
    // The update did not pass through this data set: without reading it again the two selectors
    // would go on showing the old chapters.
    RefreshDataSet(Master());
    ApriForm(clsString("frmCapitoli"));
    capitoli->Last();
    condavero::MostraMessaggio(clsString("Fatto!\n\nVerr\xE0 usato il nuovo Capitolo 'Incasso MAV' per registrare gli "
                                         "incassi con spese da esiti MAV."),
                               false, false);
}

vcl::TForm* NuovoGestioni()
{
    // Every call makes a new form, which is freed through the caFree set by its OnClose; the
    // global does not own it.
    frmGestioni = new TfrmGestioni();
    return frmGestioni;
}

TfrmProgressiviGestione::TfrmProgressiviGestione(QWidget* owner) : TfrmMdi(owner)
{
    SetName(QStringLiteral("frmProgressiviGestione"));
    SetCaption(QStringLiteral("Progressivi della gestione"));
    HelpKeyword = QStringLiteral("ProgressiviGestione");
    // The counters the numbering reads; any other name may be typed.
    dbg->AddColumn(QStringLiteral("Contatore"), QStringLiteral("Contatore"), 120).PickList = {
        QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("R")};
    dbg->AddColumn(QStringLiteral("Valore"), QStringLiteral("Valore"), 100);
    // Same arrangement as in TfrmGestioni: the earlier handler runs first, then the form is marked
    // to be freed and the global is cleared.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmProgressiviGestione == this)
            frmProgressiviGestione = nullptr;
    };
}

TfrmProgressiviGestione::~TfrmProgressiviGestione()
{
    // FormDestroy comes before the base parts are destroyed, and the test below covers a form
    // deleted without closing.
    FormDestroy();
    if (frmProgressiviGestione == this)
        frmProgressiviGestione = nullptr;
}

void TfrmProgressiviGestione::FormCreate()
{
    // The only table of this form, registered before the base FormCreate as in the card above.
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblProgressiviGestione"));
    TfrmMdi::FormCreate();
}

vcl::TForm* NuovoProgressiviGestione()
{
    // The global is set only once the constructor has finished; if it throws, the previous value
    // remains.
    frmProgressiviGestione = new TfrmProgressiviGestione();
    return frmProgressiviGestione;
}
