/*
 * Builds the card for editing a condominium's financial years, and removes the management accounts
 * of a year that hold no entries. The constructor lays out the fields and pages on the shared
 * master source and wires the actions; FormCreate then registers the data sets, and FormShow
 * brings the new-year button in line with the current row. That button depends on idToEse, so a
 * click in the grid refreshes it too. EliminaGestioniSenzaMovimenti is a free function that works
 * straight on the database; the button on the Extra page asks for confirmation, passes it the
 * current year and reports the outcome.
 */
#include "screen/forms/accounting/Esercizi.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/Condominio.h"
#include "engine/routines/EliminaGestione.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QScrollArea>
#include <QStyle>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using condavero::DelModulo;
using condavero::VoceScelta;
using vornbase::clsString;

// Set by NuovoEsercizi and put back to null when the form it points to closes or is destroyed, so
// code that reads it must expect null.
TfrmEsercizi* frmEsercizi = nullptr;

namespace {

// In these lists the first text is the code kept in the field and the second the label shown.
// Changing a code would leave the values already stored without a matching choice.
constexpr VoceScelta kRateSubentri[] = {{"0", "ai giorni"}, {"1", "alla scadenza"}};
constexpr VoceScelta kTipoArrRate[] = {{"1", "per eccesso"}, {"2", "per difetto"}, {"0", "matematico"}};
constexpr VoceScelta kSaldiNegativi[] = {
    {"M", "Sulla Prima Rata"}, {"T", "Su tutte le Rate"}, {"P", "Personalizzato"}, {"N", "Non addebitare"}};
constexpr VoceScelta kSaldiPositivi[] = {
    {"M", "Sulla Pri&ma Rata"}, {"T", "Su tutte le Ra&te"}, {"P", "Personalizzato"}, {"N", "Non accreditare"}};

}  // namespace

// Works in two phases: it first collects the ids, then deletes inside one transaction. For each
// account the dependent data goes before the row in Gestioni, because CancellaDatiGestione is
// given the id of an account that still exists.
int EliminaGestioniSenzaMovimenti(int idEsercizio)
{
    // "not exists" and not "not in": an entry without account must not hide every empty account.
    vornbase::clsCInts ids;
    {
        // The inner block ends the life of this data set before the transaction starts, so no
        // cursor on Gestioni is still held while its rows are being deleted.
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select idGestione from Gestioni where idEsercizio=" + std::to_string(idEsercizio) +
                        " and not exists(select 1 from Movimenti where Movimenti.idGestione=Gestioni.idGestione) "
                        "order by idGestione",
                    true));
        // A null result means the query failed and gives -1. A query that finds no rows is not a
        // failure: the loops below do nothing and the function returns 0 after the commit.
        if (righe == nullptr)
            return -1;
        for (; !righe->Eof(); righe->Next()) {
            condavero::AvanzaProgresso();
            ids.AddCopies(GetFieldAsInt(righe.get(), "idGestione"), 1);
        }
    }
    // The early returns below leave without reaching Commit, and this object going out of scope
    // then ends the unit of work with nothing deleted. A new exit from this function must keep to
    // that.
    clsTransaction transazione(*sqlEngine);
    for (int i = 0; i < ids.Count(); ++i)
        if (!CancellaDatiGestione(ids.GetValue(i)))
            return -1;
    // The ids go in groups of up to 50, which keeps the length of each statement bounded: 120
    // accounts make three deletes, of 50, 50 and 20 ids. With no ids the loop is not entered, so
    // an empty "in()" is never sent.
    for (int i = 0; i < ids.Count(); i += 50) {
        std::string elenco;
        for (int j = i; j < ids.Count() && j < i + 50; ++j)
            elenco += (elenco.empty() ? "" : ",") + std::to_string(ids.GetValue(j));
        if (DbExecute("delete from Gestioni where idGestione in(" + elenco + ")") < 0)
            return -1;
    }
    // The count is that of the ids collected above, and it is returned only once the commit has
    // succeeded.
    return transazione.Commit() ? ids.Count() : -1;
}

TfrmEsercizi::TfrmEsercizi(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmEsercizi"));
    SetCaption(QStringLiteral("Esercizi"));
    HelpKeyword = QStringLiteral("Esercizi");
    panTab->SetWidth(640);
    lbDati->SetCaption(QStringLiteral("dati dell'esercizio"));
    pag->setTabText(0, QStringLiteral("&Esercizio "));
    db::TDataSource* master = datMaster.get();
    // A second table on Esercizi, apart from the master, feeds the lookup of the receiving year.
    // It follows the current condominium through IdCondominio, which is why that field also leads
    // the index; Ordine and Inizio then sort the years within it.
    tblEserciziCondominio = condavero::TabellaPropria("tblEserciziCondominio", "Esercizi",
                                                      damCondavero != nullptr ? damCondavero->datCondomini : nullptr,
                                                      "IdCondominio", "IdCondominio;Ordine;Inizio");
    datEserciziCondominio_ = std::make_unique<db::TDataSource>(tblEserciziCondominio.get());
    const condavero::ListaScelta esercizi{datEserciziCondominio_.get(), "IdEsercizio", "Descrizione"};

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The ".in" entries receive the address of a member and fill it with the control that is
    // created. lkcmbToEse is therefore null until this call returns, and the key handler has to be
    // attached after it.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,  "txtDescrizione", "Descrizione", "Descrizione", {.in = &PrimoCampo}},
        {Campo,  "txtInizio",      "Inizio",      "Inizio"},
        {Campo,  "txtFine",        "Fine",        "Fine"},
        {Campo,  "txtOrdine",      "Ordine",      "Ordine"},
        {Spunta, "ckErroreSP",     "Squadratura dello Stato Patrimoniale", "bErroreSP",
                 {.solaLettura = true, .etichetta = "Stato"}},
        {Titolo, nullptr,          "Esercizio sul quale verranno riportati i saldi"},
        {Elenco, "lkcmbToEse",     "Riporta su",  "idToEse",
                 {.in = &lkcmbToEse, .lista = esercizi, .suggerimento = "Esercizio sul quale riportare i dati"}},
    }));
    // The Delete key clears the link.
    lkcmbToEse->OnKeyDown = [this, master](QObject*, int& tasto, Qt::KeyboardModifiers) {
        // Del puts the record in edit mode before clearing the field, since a field can't be
        // changed while the record is just being browsed. When writing is not allowed the field
        // stays as it is, but the key is still swallowed by setting it to 0.
        if (tasto == vcl::VK_DELETE && lkcmbToEse->Field() != nullptr && master->DataSet() != nullptr) {
            if (condavero::ScritturaConsentita(lkcmbToEse)) {
                EditRecord(master->DataSet());
                lkcmbToEse->Field()->Clear();
            }
            tasto = 0;
        }
    };

    // The grid of accounts is read-only and selects whole rows; a double click opens the accounts'
    // own form. The two commands of the Extra page are marked as writing ones with ".scrive".
    condavero::ComponiPagine(pag, master, {
        // The settings inside a scroll area: on a short screen the rows keep their height and the page scrolls.
        {"tbsCalcoli", "&Impostazione Calcoli", condavero::Scorrimento("scrCalcoli", condavero::Colonna({
            Pezzo({Titolo, nullptr, "impostazioni per il riparto e le rate"}),
            condavero::Modulo({
                {Campo,  "txtArrRate",          "Arrotondamento delle rate",    "ArrRate"},
                {Campo,  "txtMinimoRate",       "Importo minimo delle rate",    "MinimoRate"},
                {Campo,  "txtImportoSolleciti", "Importo minimo nei solleciti", "ImportoSolleciti"},
                {Campo,  "txtArrMassimo",       "Soglia d'errore nei riparti",  "ArrMassimo"},
                {Spunta, "ckNoRateNegative",    "evita le Rate negative (i rimborsi)", "NoRateNegative"},
                {Scelta, "rdgRateSubentri",     "Rate da subentri in base",     "RateSubentri",
                         {.voci = kRateSubentri, .colonne = 2}},
                {Scelta, "rdgTipoArrRate",      "Arrotondamento delle rate",    "TipoArrRate",
                         {.voci = kTipoArrRate, .colonne = 3}},
                {Titolo, nullptr,               "impostazioni per il calcolo interessi di mora"},
                {Campo,  "txtInteressi",        "% mora",                       "Interessi"},
                {Campo,  "txtFrancGiorni",      "Giorni di franchigia",         "FrancGiorni"},
                {Campo,  "txtFrancImp",         "Importo franchigia",           "FrancImp"},
                {Campo,  "txtFineInteressi",    "Data",                         "FineInteressi"},
                {Titolo, nullptr,               "impostazioni per l'addebito/accredito dei saldi"},
                {Scelta, "rdgSaldiNegativi",    "Addebita i saldi negativi",    "SaldiNegativi",
                         {.voci = kSaldiNegativi, .colonne = 2}},
                {Scelta, "rdgSaldiPositivi",    "Accredita i saldi positivi",   "SaldiPositivi",
                         {.voci = kSaldiPositivi, .colonne = 2}},
                {Nota,   nullptr,               "NB: non addebitare/accreditare sono \"sperimentali\""},
            }),
            condavero::Spazio(0),
        }, {.margini = 4}), [](QScrollArea& area) { area.setFrameShape(QFrame::NoFrame); }), &tbsCalcoli},
        {"tbsGestioni", "&Gestioni", condavero::Colonna({
            Pezzo({Titolo, nullptr, "elenco informativo delle Gestioni"}),
            condavero::Griglia("dbgGestioni", damCondominio != nullptr ? damCondominio->datGestioni : nullptr,
                               {{"Descrizione", "Descrizione", 260}, {"Stato", "Stato", 50},
                                {"calToGes", "riporta saldi", 200}},
                               {.in = &dbgGestioni, .solaLettura = true, .opzioni = vcl::dgRowSelect,
                                .suggerimento = "Gestioni presenti su questo esercizio",
                                .doppioClic = [this] { dbgGestioniDblClick(); }}),
        }, {.margini = 4}), &tbsGestioni},
        {"tbsExtra", "Extra", condavero::Colonna({
            Pezzo({Titolo, nullptr, "operazioni straordinarie"}),
            Pezzo({Comando, "cmdVuoto", "Crea un nuovo Esercizio completamente vuoto (operazione sconsigliata!)", {},
                   {.in = &cmdVuoto, .clic = [this] { cmdVuotoClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdEliminaGestioni", "Elimina tutte le Gestioni senza Movimenti di questo Esercizio", {},
                   {.in = &cmdEliminaGestioni, .clic = [this] { cmdEliminaGestioniClick(); }, .scrive = true}}),
            condavero::Spazio(1),
        }, {.margini = 4}), &tbsExtra},
    });

    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200);
    dbg->AddColumn(QStringLiteral("Inizio"), QStringLiteral("Inizio"), 80);
    dbg->AddColumn(QStringLiteral("Fine"), QStringLiteral("Fine"), 80);

    // The positions of the two icons are kept because AggiornaPulsanteNuovo switches between them
    // as the current year changes.
    iconaCrea_ = imgToolBar->Add(style()->standardIcon(QStyle::SP_FileIcon));
    iconaAggiorna_ = imgToolBar->Add(style()->standardIcon(QStyle::SP_BrowserReload));
    // This replaces the insert action with the opening of the next year. A plain blank record is
    // still reachable, through cmdVuotoClick, which calls the base form's method directly.
    actInserisci->OnExecute = [this](QObject*) { actInserisciEsercizioExecute(); };
    actDelete->OnExecute = [](QObject*) { EliminaEsercizio(); };
    // The record is confirmed first and the choice saved after it, so the saved choice refers to a
    // year that has already been through confirmation.
    actConferma->OnExecute = [this](QObject*) {
        actConfermaSchedaExecute();
        SalvaUltimaScelta();
    };
    // The four navigation actions differ only in the base method they call, so the loop pairs each
    // action with a pointer to its method. The lambda captures that pointer by value, because the
    // loop variable is gone by the time the action runs.
    for (auto [azione, muovi] : {std::pair{actPrimo, &TfrmMdi::actPrimoExecute},
                                 {actPrecedente, &TfrmMdi::actPrecedenteExecute},
                                 {actSeguente, &TfrmMdi::actSeguenteExecute},
                                 {actUltimo, &TfrmMdi::actUltimoExecute}})
        azione->OnExecute = [this, muovi](QObject*) {
            SalvaUltimaScelta();
            (this->*muovi)();
        };
    dbg->OnCellClick = [this](QObject*) { dbgCellClick(); };
    // The handler already in place is copied and called first, so its work is not lost. caFree is
    // set after it and so overrides whatever it chose: closing destroys the form instead of hiding
    // it.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmEsercizi == this)
            frmEsercizi = nullptr;
    };
}

// FormDestroy is called while the tables and sources of this class still exist, as members are
// destroyed after this body. The pointer is checked here as well, for a form that is deleted
// without being closed; the comparison leaves it alone when it already points to a newer form.
TfrmEsercizi::~TfrmEsercizi()
{
    FormDestroy();
    if (frmEsercizi == this)
        frmEsercizi = nullptr;
}

// The data sets are registered before the base FormCreate runs, and those of damCondominio only
// when that module exists.
void TfrmEsercizi::FormCreate()
{
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(damCondominio->tblGestioni);
    }
    RegistraDataSet(tblEserciziCondominio.get());
    TfrmMDIScheda::FormCreate();
}

// The base part comes first, because the button's state is read from the row that is current once
// the form is shown.
void TfrmEsercizi::FormShow()
{
    TfrmMDIScheda::FormShow();
    AggiornaPulsanteNuovo();
}

// The filter limits the move to the years of the current condominium, so the Ordine values of
// other condominiums are not touched. The sign and size of the step are passed on as they come.
void TfrmEsercizi::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Esercizi";
    richiesta.filtro = "idCondominio=" + std::to_string(Gestione.idCondominio);
    richiesta.chiave = "idEsercizio";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

// A link of 0 counts as no derived year. The caption, the icon and the hint change together, while
// the action behind the button stays the same in both cases.
void TfrmEsercizi::AggiornaPulsanteNuovo()
{
    const bool derivato = GetFieldAsInt(Master(), "idToEse") != 0;
    const QString testo = derivato ? QStringLiteral("aggiorna l'Esercizio derivato") : QStringLiteral("crea un nuovo Esercizio");
    actInserisci->SetImageIndex(derivato ? iconaAggiorna_ : iconaCrea_);
    actInserisci->SetCaption(testo);
    actInserisci->SetHint(testo);
}

// The other windows are closed before the opening form appears. An exception from either call ends
// in a beep, leaving this form as it was.
void TfrmEsercizi::actInserisciEsercizioExecute()
{
    try {
        ChiudiAltreFinestre(this);
        ApriForm(clsString("frmApertura"));
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

// A click may have moved to another year, so the button is brought up to date before the new
// choice is saved.
void TfrmEsercizi::dbgCellClick()
{
    AggiornaPulsanteNuovo();
    SalvaUltimaScelta();
}

void TfrmEsercizi::dbgGestioniDblClick()
{
    ApriForm(clsString("frmGestioni"));
}

// The first page is brought to the front so that the user sees the fields of the record about to
// be inserted.
void TfrmEsercizi::cmdVuotoClick()
{
    pag->SetActivePageIndex(0);
    actInserisciSchedaExecute();
}

// Anything but Yes leaves without changes. A result of 0 is a success with nothing to delete and
// gets the same closing message; only a negative one shows the database's last error.
void TfrmEsercizi::cmdEliminaGestioniClick()
{
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Elimino tutte le Gestioni senza Movimenti di questo Esercizio?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    if (EliminaGestioniSenzaMovimenti(GetFieldAsInt(Master(), "idEsercizio")) < 0) {
        condavero::MostraMessaggio(clsString("Non ho eliminato le Gestioni: ") +
                                       clsString(sqlEngine->LastError().c_str()),
                                   true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}

// The form is created without an owner; its OnClose handler asks for it to be freed.
vcl::TForm* NuovoEsercizi()
{
    frmEsercizi = new TfrmEsercizi();
    return frmEsercizi;
}
