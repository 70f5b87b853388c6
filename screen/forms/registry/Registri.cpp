/*
 * Builds four record cards on the TfrmMDIScheda base, each working on a table of the shared data
 * modules. A constructor lays out the boxes and grid columns; FormCreate then registers the
 * tables, lets the base's own FormCreate run, and afterwards sets what depends on the fields. The
 * builder functions at the end store the new card in its global pointer, which the close handler
 * or the destructor clears again. The maintenance card also has two actions that read stored
 * values with a query of their own.
 */
#include "screen/forms/registry/Registri.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/RegoleSql.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmManutenzioni* frmManutenzioni = nullptr;
TfrmStoria* frmStoria = nullptr;
TfrmNotePredefinite* frmNotePredefinite = nullptr;
TfrmParametri* frmParametri = nullptr;

namespace {

// The first text is the value kept in the Risolto field and the second its caption, so a stored 1
// shows as Risolto and a stored 0 as Da Fare.
constexpr condavero::VoceScelta kStatiManutenzione[] = {{"1", "Risolto"}, {"0", "Da Fare"}};

// On close the card frees itself and its global reference is cleared.
template <class Form> void LiberaAllaChiusura(Form* form, Form*& globale)
{
    // The handler already set is copied here and called from the new one; a plain assignment to
    // OnClose would lose it.
    vcl::TCloseEvent chiusura = form->OnClose;
    // The global is captured by reference, so its value is read when the card closes. The
    // reference stays valid because the variable lives as long as the program.
    form->OnClose = [form, &globale, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler has run, so that caFree replaces the action that handler
        // chose.
        azione = vcl::caFree;
        // A newer card of the same class may have taken the global in the meantime; closing the
        // older one must then leave the pointer alone.
        if (globale == form)
            globale = nullptr;
    };
}

}  // namespace

// ---- maintenance -----------------------------------------------------------------------------------------------

TfrmManutenzioni::TfrmManutenzioni(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmManutenzioni"));
    SetCaption(QStringLiteral("Gestione Manutenzioni"));
    HelpKeyword = QStringLiteral("Manutenzioni");
    resize(1100, 640);
    lbDati->SetCaption(QStringLiteral("dati della manutenzione selezionata"));
    pag->setTabText(0, QStringLiteral("&Manutenzione"));
    db::TDataSource* master = datMaster.get();
    // The four lists are prepared before the layout that uses them. The data sources are kept in
    // fonti_, a member, so that they live as long as the boxes that read from them.
    const condavero::ListaScelta tipi = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoManutenzioni"), "idTipoManutenzione", "Descrizione");
    const condavero::ListaScelta fornitori = condavero::ListaDi(
        fonti_, DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"), "idFornitore", "Fornitore");
    const condavero::ListaScelta gruppi =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblGruppi"), "idGruppo", "Nome");
    const condavero::ListaScelta unita =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblUnita"), "idUnita", "Sigla");

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    vcl::TDBEdit* data = nullptr;
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,  "txtNumero",     "Numero",      "idManutenzione",
                 {.suggerimento = "Nomero progressivo manutenzione", .solaLettura = true}},
        {Campo,  "txtData",       "Data",        "Data", {.in = &data}},
        {Campo,  "txtOra",        "Ora",         "Ora", {.accanto = true}},
        {Elenco, "lkcmbTipo",     "Tipologia",   "idTipoManutenzione", {.lista = tipi}},
        {Comando, "cmdTipo",      "...",         {},
                 {.in = &cmdTipo, .clic = [] { ApriForm(clsString("frmTipoManutenzioni")); }, .accanto = true,
                  .suggerimento = "Mostra l'elenco delle tipologie delle manutenzioni"}},
        {Testo,  "memDescrizione", "Descrizione", "Descrizione"},
    }));
    // ComponiForm fills this pointer through .in, so it can be used only after that call. The date
    // is the first box that accepts typing, the number above it being read only.
    PrimoCampo = data;

    // The addresses given through .in and after each page are filled while the pages are built.
    // lkcmbUnita must exist before its handler is set below, and frAllegati before FormCreate and
    // the destructor use it.
    condavero::ComponiPagine(pag, master, {
        {"tbsDettagli", "&Dettagli", condavero::Colonna({
                                         Pezzo({Titolo, nullptr, "dettagli della manutenzione"}),
                                         condavero::Modulo({
            {Elenco,  "lkcmbFornitore", "Fornitore",   "idFornitore", {.lista = fornitori}},
            {Comando, "cmdFornitore",   "...",         {},
                      {.in = &cmdFornitore, .clic = [this] { cmdFornitoreClick(); }, .scrive = true, .accanto = true,
                       .suggerimento = "Mostra l'elenco dei fornitori del condominio"}},
            {Elenco,  "lkcmbGruppo",    "Gruppo",      "idGruppo", {.lista = gruppi}},
            {Elenco,  "lkcmbUnita",     "Unit\xc3\xa0", "idUnita", {.in = &lkcmbUnita, .lista = unita}},
            {Campo,   "txtPiano",       "Piano",       "Piano"},
            {Scelta,  "rdgRisolto",     "Stato",       "Risolto", {.voci = kStatiManutenzione, .colonne = 2}},
            {Memo,    "memDanneggiati", "Danneggiati", "Danneggiati"},
                                         }),
                                         condavero::Spazio(0),
                                     }, {.margini = 4}),
         &tbsDettagli},
        {"tbsNote",     "&Note",     condavero::Colonna({
                                         Pezzo({Titolo, nullptr, "note libere sulla manutenzione"}),
                                         condavero::Modulo({{Testo, "memNote", "Note", "Note"}}),
                                         condavero::Spazio(0),
                                     }, {.margini = 4}),
         &tbsNote},
        {"tbsAllegati", "Allegati",  condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
         &tbsAllegati},
    });

    dbg->AddColumn(QStringLiteral("idManutenzione"), QStringLiteral("Numero"), 55);
    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 75);
    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 240);
    dbg->AddColumn(QStringLiteral("Risolto"), QStringLiteral("Risolto"), 50);

    // The handler hangs on the closing of the drop-down list, so moving from one job to another
    // without opening the list leaves Piano as it is.
    lkcmbUnita->OnCloseUp = [this](QObject*) { lkcmbUnitaClick(); };
    // The global does not point to this card yet, as NuovoManutenzioni assigns it once the
    // constructor has returned; passing the reference is enough, because it is read on closing.
    LiberaAllaChiusura(this, frmManutenzioni);
}

// FormDestroy is called here, while the members of this class still exist, and not left to the
// base destructor, which runs after they are gone.
TfrmManutenzioni::~TfrmManutenzioni()
{
    FormDestroy();
    // The attachments table belongs to the condominium's data module and not to the card, so the
    // frame's source lets go of it before the frame is destroyed.
    frAllegati->datAllegati->SetDataSet(nullptr);
    // Covers a card destroyed without going through its close handler; the global would otherwise
    // keep pointing to freed memory.
    if (frmManutenzioni == this)
        frmManutenzioni = nullptr;
}

void TfrmManutenzioni::FormCreate()
{
    // With no condominium module there is nothing to register, yet the base's FormCreate below
    // still runs.
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblManutenzioni"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblUnita"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGruppi"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiManutenzione"));
    }
    TfrmMDIScheda::FormCreate();
    if (damCondominio != nullptr)
        frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiManutenzione"));
    // Done after the base's FormCreate, when the fields can be looked up. The format changes how
    // the date is shown, not the stored value, and a missing field is passed over.
    if (db::TDataSet* lavori = Master())
        if (db::TField* field = lavori->FindField("Data"))
            field->DisplayFormat = "dd/mm/yyyy";
}

void TfrmManutenzioni::cmdFornitoreClick()
{
    db::TDataSet* lavori = Master();
    // The query below needs the id of an existing job, so a closed or empty table ends the action
    // here.
    if (lavori == nullptr || !lavori->Active() || lavori->IsEmpty())
        return;
    // The stored job is read: a type changed and not yet posted does not count.
    const int tipo = SelectInt("select idTipoFornitore from Manutenzioni left join TipoManutenzioni on "
                               "TipoManutenzioni.idTipoManutenzione=Manutenzioni.idTipoManutenzione where "
                               "idManutenzione=" + regole::Id(GetFieldAsInt(lavori, "idManutenzione")) +
                               " and idCondominio=" + regole::Id(Gestione.idCondominio));
    // The picker receives the dataset and the name of the field to work on, so its return value is
    // not needed here.
    static_cast<void>(ScegliFornitore(lavori, tipo, nullptr, clsString("idFornitore"), false, nullptr, clsString()));
}

void TfrmManutenzioni::lkcmbUnitaClick()
{
    db::TDataSet* lavori = Master();
    if (lavori == nullptr || !lavori->Active())
        return;
    const int unita = GetFieldAsInt(lavori, "idUnita");
    // Without a unit there is no floor to copy, and whatever was typed in Piano stays.
    if (unita == 0)
        return;
    // The floor is read from the table by query, so a change to the unit that has not been posted
    // is not seen.
    const std::string piano = SelectString("select Piano from Unita where idUnita=" + regole::Id(unita));
    // The text is written without a test, so a unit with an empty floor also replaces the one in
    // the job.
    EditRecord(lavori);
    SetFieldAsString(lavori, "Piano", piano);
    // Post saves the whole record: other changes still pending on this job are stored along with
    // the floor.
    lavori->Post();
}

// ---- history ---------------------------------------------------------------------------------------------------

TfrmStoria::TfrmStoria(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmStoria"));
    SetCaption(QStringLiteral("Storia"));
    HelpKeyword = QStringLiteral("Storia");
    resize(1000, 600);
    lbDati->SetCaption(QStringLiteral("dati storici"));
    pag->setTabText(0, QStringLiteral("&Storia"));
    db::TDataSource* master = datMaster.get();
    // The types come from the general module and the management accounts from the condominium's
    // own; both sources are kept alive by this card's fonti_.
    const condavero::ListaScelta tipi = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoStoria"), "idTipoStoria", "Descrizione");
    const condavero::ListaScelta gestioni = condavero::ListaDi(
        fonti_, DelModulo<db::TADOQuery>(damCondominio, "sqlGestioniCondominio"), "idGestione", "NomeGestione");

    using enum condavero::TipoRiga;
    vcl::TDBLookupComboBox* tipo = nullptr;
    // The caption Descrizione stands for the field Note, the same pairing as in the grid below,
    // while the longer text of the entry is in Testo.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Elenco,  "lkcmbTipoStoria", "Tipologia",   "idTipoStoria", {.in = &tipo, .lista = tipi}},
        {Comando, "cmdTipo",         "...",         {},
                  {.in = &cmdTipo, .clic = [] { ApriForm(clsString("frmTipoStoria")); }, .accanto = true,
                   .suggerimento = "Mostra l'elenco delle tipologie della storia"}},
        {Elenco,  "lkcmbGestione",   "Gestione",    "idGestione", {.lista = gestioni}},
        {Campo,   "txtData",         "Data",        "DataStoria"},
        {Campo,   "txtNote",         "Descrizione", "Note"},
        {Testo,   "memTesto",        "Testo",       "Testo"},
    }));
    PrimoCampo = tipo;

    dbg->AddColumn(QStringLiteral("DataStoria"), QStringLiteral("Data"), 75);
    dbg->AddColumn(QStringLiteral("Note"), QStringLiteral("Descrizione"), 260);

    LiberaAllaChiusura(this, frmStoria);
}

// Same order as in the maintenance card: the base is wound up first, then the global is cleared if
// it still points here.
TfrmStoria::~TfrmStoria()
{
    FormDestroy();
    if (frmStoria == this)
        frmStoria = nullptr;
}

void TfrmStoria::FormCreate()
{
    // The type table belongs to the general module, but it is registered under the same test, so
    // without a condominium none of the three is.
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblStoria"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlGestioniCondominio"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoStoria"));
    }
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* storia = Master())
        if (db::TField* field = storia->FindField("DataStoria"))
            field->DisplayFormat = "dd/mm/yyyy";
}

// ---- predefined notes ------------------------------------------------------------------------------------------

TfrmNotePredefinite::TfrmNotePredefinite(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmNotePredefinite"));
    SetCaption(QStringLiteral("Note Brevi Predefinite"));
    HelpKeyword = QStringLiteral("Note");
    resize(900, 500);
    lbDati->SetCaption(QStringLiteral("nota breve predefinita per i movimenti"));
    pag->setTabText(0, QStringLiteral("&Nota"));
    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo, "txtTesto", "Testo", "Testo", {.suggerimento = "Testo predefinito per la nota del movimento"}},
    }));
    dbg->AddColumn(QStringLiteral("Testo"), QStringLiteral("Testo"), 320);
    // Called at the end of the constructor, so that the handler it wraps is the one in force once
    // the card is built.
    LiberaAllaChiusura(this, frmNotePredefinite);
}

TfrmNotePredefinite::~TfrmNotePredefinite()
{
    FormDestroy();
    if (frmNotePredefinite == this)
        frmNotePredefinite = nullptr;
}

void TfrmNotePredefinite::FormCreate()
{
    // The notes live in the general module, so no condominium is needed to open this card.
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblNotePredefinite"));
    TfrmMDIScheda::FormCreate();
}

// ---- parameters ------------------------------------------------------------------------------------------------

// The scope of a parameter (condominium, year, management account) is not offered: the program reads a parameter
// by its code alone.
TfrmParametri::TfrmParametri(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmParametri"));
    SetCaption(QStringLiteral("Parametri"));
    HelpKeyword = QStringLiteral("Parametri");
    resize(900, 500);
    lbDati->SetCaption(QStringLiteral("parametro"));
    pag->setTabText(0, QStringLiteral("&Parametro"));
    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo, "txtCodice", "Codice", "Codice"},
        {Memo,  "memValore", "Valore", "Valore"},
    }));
    dbg->AddColumn(QStringLiteral("Codice"), QStringLiteral("Codice"), 160);
    dbg->AddColumn(QStringLiteral("Valore"), QStringLiteral("Valore"), 200);
    LiberaAllaChiusura(this, frmParametri);
}

TfrmParametri::~TfrmParametri()
{
    FormDestroy();
    if (frmParametri == this)
        frmParametri = nullptr;
}

void TfrmParametri::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblParametri"));
    // tblCondomini is read as a member of the module, so the null test has to be made here before
    // the pointer is followed.
    RegistraDataSet(damCondavero != nullptr ? damCondavero->tblCondomini : nullptr);
    // Years and management accounts exist only within a condominium, hence the separate test; the
    // two tables above are registered without it.
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblEsercizi"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGestioni"));
    }
    TfrmMDIScheda::FormCreate();
}

// Each call builds a new card with no owner and makes the global point to the latest one. The card
// is freed by its own close handler, which is why that handler and the destructor compare the
// global with themselves before clearing it.
vcl::TForm* NuovoManutenzioni()
{
    frmManutenzioni = new TfrmManutenzioni();
    return frmManutenzioni;
}

vcl::TForm* NuovoStoria()
{
    frmStoria = new TfrmStoria();
    return frmStoria;
}

vcl::TForm* NuovoNotePredefinite()
{
    frmNotePredefinite = new TfrmNotePredefinite();
    return frmNotePredefinite;
}

vcl::TForm* NuovoParametri()
{
    frmParametri = new TfrmParametri();
    return frmParametri;
}
