/*
 * Builds and runs the form for the items of the income statement and financial summary, with the
 * linked chapters in a grid under the fields. The constructor creates the chapter table, composes
 * the single page and chains the close handler. FormCreate registers the datasets before passing
 * to the base form. The chapter commands refresh only when something changed, while
 * cmdCreaVociClick replaces the whole statement and reports the outcome either way.
 */
#include "screen/forms/accounting/VociCE.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/MostraCapitolo.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/routines/VociBilancio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <exception>
#include <string>

using vornbase::clsString;

// Points at the form last made by NuovoVociCE, and returns to null when that same form is closed
// or destroyed.
TfrmVociCE* frmVociCE = nullptr;

namespace {

using condavero::VoceScelta;

// The letter is the value kept in TipoVoceCE and the text is only its caption. The grid column
// bound to that field is 40 wide, enough for a letter but not for the captions.
constexpr VoceScelta kTipiVoce[] = {{"N", "Normale"},
                                    {"M", "Importi inseriti Manualmente"},
                                    {"P", "Pagamento di debiti da precedenti esercizi"},
                                    {"I", "Saldo Iniziale conto Corrente/cassa"},
                                    {"F", "Saldo Finale conto Corrente/cassa"}};

// Here the second button is never made the default. Any answer other than IDYES has to be treated
// by the caller as a no.
int Domanda(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
}

}  // namespace

TfrmVociCE::TfrmVociCE(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmVociCE"));
    SetCaption(QStringLiteral("Voci Conto Economico / Riepilogo Finanziario"));
    HelpKeyword = QStringLiteral("VociContoEconomico");
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("Dati della Voce"));
    pag->setTabText(0, QStringLiteral("Voce"));
    db::TDataSource* master = datMaster.get();
    // Linked through idVoceCE, a different field of Capitoli from the idVoce used for
    // balance-sheet items, so a chapter can belong to one item of each kind.
    tblCapitoliVoceCE = condavero::TabellaPropria("tblCapitoliVoceCE", "Capitoli", master, "idVoceCE", "Nome");
    db::TDataSet* conti =
        damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblContiView") : nullptr;
    using enum condavero::TipoRiga;

    // Created before the form is composed because the grid takes the source directly. The source
    // is made with fonti_, as is the one for the account list.
    db::TDataSource* capitoli = condavero::ListaDi(fonti_, tblCapitoliVoceCE.get(), "idCapitolo", "Nome").sorgente;
    condavero::ComponiForm(panGenerali, master, condavero::Colonna({
        condavero::Modulo({
            {Campo,   "txtNome",       "Nome",    "Nome",       {.in = &PrimoCampo}},
            {Campo,   "txtOrdine",     "Ordine",  "Ordine"},
            {Scelta,  "rdgTipoVoceCE", "Tipo",    "TipoVoceCE", {.voci = kTipiVoce}},
            {Elenco,  "cmbContoCE",    "Conto",   "idContoCE",
                      {.lista = condavero::ListaDi(fonti_, conti, "idConto", "Nome"),
                       .suggerimento = "Conto da cui ottenere il saldo finale"}},
            {Titolo,  nullptr,         "Conto Economico"},
            {Campo,   "txtCosti",      "Costi",   "Costi"},
            {Nota,    nullptr,         "Ricavi",  {},           {.accanto = true}},
            {Campo,   "txtRicavi",     nullptr,   "Ricavi",     {.accanto = true}},
            {Titolo,  nullptr,         "Riepilogo Finanziario"},
            {Campo,   "txtUscite",     "Uscite",  "Uscite"},
            {Nota,    nullptr,         "Entrate", {},           {.accanto = true}},
            {Campo,   "txtEntrate",    nullptr,   "Entrate",    {.accanto = true}},
            {Titolo,  nullptr,         "Capitoli collegati alla Voce di conto economico/riepilogo"},
            {Comando, "cmdAggiungiCapitoli", "Aggiungi Capitoli", {},
                      {.in = &cmdAggiungiCapitoli, .clic = [this] { cmdAggiungiCapitoliClick(); },
                       .scrive = true, .compatta = true}},
            {Comando, "cmdRimuovi",    "Rimuovi", {},
                      {.in = &cmdRimuovi, .clic = [this] { cmdRimuoviClick(); }, .scrive = true, .accanto = true}},
            {Comando, "cmdCreaVoci",   "Crea Voci", {},
                      {.in = &cmdCreaVoci, .clic = [this] { cmdCreaVociClick(); }, .scrive = true, .accanto = true}},
        }),
        condavero::Griglia("dbgCapitoli", capitoli, {{"Nome", "Capitolo", 320}},
                           {.in = &dbgCapitoli, .solaLettura = true, .doppioClic = [this] { dbgCapitoliDblClick(); }}),
    }));
    // Has to follow ComponiForm, which fills dbgCapitoli. The minimum keeps the chapters visible
    // below the many fields above them.
    dbgCapitoli->setMinimumHeight(180);

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 240);
    dbg->AddColumn(QStringLiteral("TipoVoceCE"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);

    // The earlier close handler is kept and runs first; the action is set after it, so the form is
    // freed whatever that handler decided.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmVociCE == this)
            frmVociCE = nullptr;
    };
}

TfrmVociCE::~TfrmVociCE()
{
    // Must run in this body, while tblCapitoliVoceCE still exists, since members are destroyed
    // before the base destructor starts.
    FormDestroy();
    if (frmVociCE == this)
        frmVociCE = nullptr;
}

void TfrmVociCE::FormCreate()
{
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblVociCE"));
    RegistraDataSet(tblCapitoliVoceCE.get());
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    // Last, so that the base form works on the complete list. The items are registered ahead of
    // their chapters.
    TfrmMDIScheda::FormCreate();
}

// The filter limits the move to items of the current year, so the order in other years is not
// touched. A step is passed on unchanged as the number of places.
void TfrmVociCE::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "VociCE";
    richiesta.filtro = "idEsercizio=" + std::to_string(Gestione.idEsercizio);
    richiesta.chiave = "idVoceCE";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmVociCE::cmdAggiungiCapitoliClick()
{
    // The field name tells the shared routine which link to write. Passing "idVoce" here would
    // link the chapters to balance-sheet items instead.
    if (AssegnaCapitoliVoce(Master(), "idVoceCE") > 0)
        RefreshDataSet(tblCapitoliVoceCE.get());
}

void TfrmVociCE::cmdRimuoviClick()
{
    // The removal is attempted only on an open table with a current row, and the grid is reread
    // only if the routine reports success.
    if (tblCapitoliVoceCE->Active() && !tblCapitoliVoceCE->IsEmpty() &&
        RimuoviCapitoloVoce(tblCapitoliVoceCE.get(), "idVoceCE"))
        RefreshDataSet(tblCapitoliVoceCE.get());
}

void TfrmVociCE::dbgCapitoliDblClick()
{
    if (tblCapitoliVoceCE->Active() && !tblCapitoliVoceCE->IsEmpty())
        MostraCapitolo(GetFieldAsInt(tblCapitoliVoceCE.get(), "idCapitolo"), Gestione.idGestione);
}

// Asks twice, but only the first question can stop the work. Every way out reports an outcome
// through MostraEsito: false after a refusal or an error, true at the end.
void TfrmVociCE::cmdCreaVociClick()
{
    if (Domanda("Questa funzione crea un Conto Economico molto semplice, aggiungendo una Voce per ogni Tabella (esclusi "
                "saldi precedenti ed interessi di mora) con i relativi Capitoli.\r\rIl Conto Economico attuale verr\xE0 "
                "sostituito dal nuovo.\r\rVuoi proseguire?") != vcl::IDYES) {
        condavero::MostraEsito(false);
        return;
    }
    // No and Cancel mean the same here: the statement is still created, only without the opening
    // and closing balances.
    const int risposta = Domanda("Aggiungo anche i saldi iniziali e finali dei conti correnti, cassa, anticipi?");
    db::TDataSet* voci = Master();
    // An edit in progress is discarded, because its item belongs to the statement that is about to
    // be replaced.
    if (voci != nullptr && voci->State() != db::TDataSetState::dsBrowse)
        voci->Cancel();
    try {
        const condavero::clsMouseWait attesa;
        CreaContoEconomicoSemplice(Gestione.idCondominio, Gestione.idEsercizio, risposta == vcl::IDYES);
    } catch (const std::exception& errore) {
        // The master is reread even after an error, since the cancelled edit and the failed
        // creation may have left the form out of step with the database.
        RefreshDataSet(voci);
        condavero::MostraEsito(false);
        condavero::MostraMessaggio(clsString("Il Conto Economico non \xE8 stato cambiato: ") + condavero::TestoEccezione(errore),
                                   true, false);
        return;
    }
    RefreshDataSet(voci);
    // The chapter links are rebuilt together with the items, so the detail table has to be reread
    // after its master.
    RefreshDataSet(tblCapitoliVoceCE.get());
    condavero::MostraMessaggio(clsString("Ok"), false, false);
    condavero::MostraEsito(true);
}

// The global is set before returning, and the form is freed through its own close handler.
vcl::TForm* NuovoVociCE()
{
    frmVociCE = new TfrmVociCE();
    return frmVociCE;
}
