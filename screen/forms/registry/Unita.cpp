/*
 * Builds the card for the units of a condominium, with pages for subentries, land registry rows,
 * groups, attachments and search. The constructor links the form's own tables to master sources,
 * so moving to another unit moves the detail rows with it, then composes the pages and attaches
 * their events. FormCreate registers the data sets of the card, while ApriPagine opens the
 * attachments and meters on demand. Search results drive the position of the unit list through
 * datCerca. Renumbering writes Unita.Ordine inside one transaction and then rereads the list.
 */
#include "screen/forms/registry/Unita.h"

#include "engine/data/TestoDatabase.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Intestazione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/Principale.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/routines/Gruppi.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/UnitaDellaPersona.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/Progress.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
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

#include <memory>
#include <string>
#include <vector>

using condavero::DelModulo;
using vornbase::clsString;

// Points to the form NuovoUnita made last. Closing and destroying a form clear it only if it still
// points to that same form.
TfrmUnita* frmUnita = nullptr;

namespace {

// A navigator on its own data set, whose Delete button asks first.
condavero::Elemento NavigatoreUnita(db::TDataSource* fonte, const char* nome, condavero::TDBNavigator** membro = nullptr)
{
    // The closure runs later, when the page is composed, so it keeps copies of the three
    // arguments. The source must still exist by then, and the variable behind membro is filled at
    // that moment, not when this function returns.
    return condavero::Elemento(std::function<QWidget*(condavero::Posa&)>([fonte, nome, membro](condavero::Posa& posa) {
        // Keeps the parent and the shared record of the page being laid out but swaps in the
        // navigator's own source. Without the swap the buttons would act on the source of the
        // surrounding page, which here is the units' one.
        condavero::Posa suFonte{posa.padre, fonte, posa.fatti};
        condavero::OpzioniRiga opzioni{.domanda = true};
        if (membro != nullptr)
            opzioni.in = membro;
        return condavero::Pezzo({condavero::TipoRiga::Navigatore, nome, nullptr, nullptr, opzioni}).componente(suFonte);
    }));
}

// The SQL texts below are joined from strings. Passing ids through an int means that nothing but a
// number can enter them here.
std::string Id(int id)
{
    return std::to_string(id);
}

}  // namespace

// The order of the steps matters: the data sets are linked first, then the controls are composed
// on their sources, and PreparaPagine comes after because it uses the grids and navigators which
// the composition has stored in the members.
TfrmUnita::TfrmUnita(QWidget* owner)
    : TfrmMDIScheda(owner), tblGruppiPrincipali(std::make_unique<db::TADOTable>()),
      tblSubalterni(std::make_unique<db::TADOTable>()), tblUnitaPertinenze(std::make_unique<db::TADOTable>()),
      tblGruppiUnita(std::make_unique<db::TADOTable>()), tblAllegatiUnita(std::make_unique<db::TADOTable>()),
      tblContatoriSubentro(std::make_unique<db::TADOTable>()), sqlCerca(std::make_unique<db::TADOQuery>()),
      datGruppiPrincipali(std::make_unique<db::TDataSource>()), datSubalterni(std::make_unique<db::TDataSource>()),
      datUnitaPertinenze(std::make_unique<db::TDataSource>()), datGruppiUnita(std::make_unique<db::TDataSource>()),
      datContatoriSubentro(std::make_unique<db::TDataSource>()), datCerca(std::make_unique<db::TDataSource>()),
      datSubentri(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmUnita"));
    SetCaption(QString::fromUtf8("Unità immobiliari"));
    HelpKeyword = QStringLiteral("Unita'");
    resize(1200, 720);
    panTab->SetWidth(620);
    pag->setTabText(0, QString::fromUtf8("&Unità"));
    lbDati->SetCaption(QString::fromUtf8("dati dell'unità immobiliare"));

    // The group list and the list of possible principal units follow the condominium, while
    // subalterns, memberships and attachments follow the current unit.
    db::TDataSource* condomini = DelModulo<db::TDataSource>(damCondavero, "datCondomini");
    // The subentries table belongs to damCondominio and is shared. The form puts its own source on
    // it so that the meters can follow the selected subentry.
    datSubentri->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblSubentri"));
    // Each entry describes one data set: its table, index, master source with the linking fields,
    // handlers and the source that shows it. The index must begin with the linking fields, as in
    // "idUnita;Ordine" for a table linked on IdUnita. The attachments have no source here because
    // their frame brings its own, which FormCreate connects.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = tblGruppiPrincipali.get(), .nome = "tblGruppiPrincipali", .tabella = "Gruppi",
         .indice = "idCondominio;Path", .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true,
         .calcola = CalcolaPercorsoGruppo,
         .filtra = [](db::TDataSet* ds, bool& accetta) { accetta = GetFieldAsBool(ds, "bDerivatoPrincipale"); },
         .fonte = datGruppiPrincipali.get()},
        // The units of the condominium shown; following the condominium list spares a new read at every unit.
        {.dati = tblUnitaPertinenze.get(), .nome = "tblUnitaPertinenze", .tabella = "Unita",
         .indice = "idCondominio;Ordine;Interno;idUnita", .master = condomini, .campiMaster = "IdCondominio",
         .solaLettura = true, .fonte = datUnitaPertinenze.get()},
        {.dati = tblSubalterni.get(), .nome = "tblSubalterni", .tabella = "Subalterni", .indice = "idUnita;Ordine",
         .master = datMaster.get(), .campiMaster = "IdUnita",
         .nuovo = [this](db::TDataSet* ds) { tblSubalterniNewRecord(ds); }, .fonte = datSubalterni.get()},
        {.dati = tblGruppiUnita.get(), .nome = "tblGruppiUnita", .tabella = "GruppiUnita", .indice = "idUnita;idGruppo",
         .master = datMaster.get(), .campiMaster = "IdUnita",
         .calcola = [](db::TDataSet* ds) {
             // Fills the shown group name from idGruppo through the cache, so the grid needs no
             // join and calGruppo is never stored.
             CacheCondavero.CampoLookup(ds, "idGruppo", "calGruppo", "Gruppi", "Nome", "idGruppo");
         },
         .fonte = datGruppiUnita.get()},
        {.dati = tblAllegatiUnita.get(), .nome = "tblAllegatiUnita", .tabella = "Allegati",
         .indice = "idCondominio;idMaster", .master = datMaster.get(), .campiMaster = "IdCondominio;IdUnita",
         .nuovo = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 5); }},
        {.dati = tblContatoriSubentro.get(), .nome = "tblContatoriSubentro", .tabella = "Contatori",
         .indice = "idSubentro", .master = datSubentri.get(), .campiMaster = "IdSubentro",
         .calcola = [this](db::TDataSet* ds) {
             // The name lookup is skipped while the controls are disabled. PreparaPagine starts
             // the table in that state and ApriPagine enables the controls once the table is open.
             if (!tblContatoriSubentro->ControlsDisabled())
                 CacheCondavero.CampoLookup(ds, "idTabella", "calTabella", "Tabelle", "Nome", "idTabella");
         },
         .fonte = datContatoriSubentro.get()},
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca.get()},
    });
    // Covers the six tables of the form. The search query is left out, since its SELECT is
    // replaced at each search.
    for (db::TADOTable* tabella : {tblGruppiPrincipali.get(), tblUnitaPertinenze.get(), tblSubalterni.get(),
                                   tblGruppiUnita.get(), tblAllegatiUnita.get(), tblContatoriSubentro.get()})
        FormatiNumeri(tabella);
    // Holds the text that CalcolaPercorsoGruppo, given above as the calculation of this table,
    // works out for each group.
    tblGruppiPrincipali->AddCalcField("calPath", db::TFieldType::ftString);
    // The check before the post can still stop the row. The handler after it runs on a row already
    // saved, when idSubalterno is known.
    tblSubalterni->BeforePost = [this](db::TDataSet* ds) { tblSubalterniBeforePost(ds); };
    tblSubalterni->AfterPost = [this](db::TDataSet* ds) { tblSubalterniAfterPost(ds); };
    tblGruppiUnita->AddCalcField("calGruppo", db::TFieldType::ftString);
    // A posted membership rebuilds what the allocation reads of the group tree (the unit's group, the expanded
    // memberships); its check writes its own errors to the log. A unit's count of groups follows its memberships.
    tblGruppiUnita->AfterPost = [](db::TDataSet*) {
        // This runs after the post, so a negative result cannot undo the membership. The user is
        // told that the row is saved and that the recalculation has to be repeated.
        if (AggiornaGruppi(Gestione.idCondominio) < 0)
            condavero::MostraMessaggio(
                clsString("L'appartenenza \xE8 salvata ma non riesco ad aggiornare i gruppi: ripeti il ricalcolo."),
                true, false);
    };
    LegaNumeroGruppi(tblGruppiUnita.get());
    // The same 5 is written by the new record handler above, so an attachment added here passes
    // the filter and stays visible. If one of the two changes, the other must follow.
    tblAllegatiUnita->SetFilter("Tipo=5");
    tblAllegatiUnita->SetFiltered(true);
    tblContatoriSubentro->AddCalcField("calTabella", db::TFieldType::ftString);

    // Fills the general panel and sets txtInterno, which becomes the first field to take the
    // focus.
    CostruisciUnita();
    // Composing the pages also fills the members passed by address, among them the page pointers
    // that ApriPagine compares with the active page. The units' source is the default one; pages
    // on other rows name their own.
    condavero::ComponiPagine(pag, datMaster.get(), {
        {"tbsSubentri", "Subentri",  PaginaSubentri(), &tbsSubentri},
        {"tbsCatasto",  "Catasto",   PaginaCatasto(),  &tbsCatasto},
        {"tbsGruppi",   "&Gruppi",   condavero::Colonna({
                                         condavero::Pezzo({condavero::TipoRiga::Titolo, nullptr,
                                                           "elenco dei gruppi a cui l'unità appartiene"}),
                                         NavigatoreUnita(datGruppiUnita.get(), "dbnavGruppi", &dbnavGruppi),
                                         condavero::Griglia("dbgGruppi", datGruppiUnita.get(),
                                                            {{"calGruppo", "Gruppo", 240}}, {.in = &dbgGruppi}),
                                     }),
         &tbsGruppi},
        {"tbsAllegati", "Allegati",  condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
         &tbsAllegati},
        {"tbsCerca",    "&Cerca",    PaginaCerca(),    &tbsCerca},
    });
    // Must follow the composition, because it dereferences the grids, navigators and edit boxes
    // created there.
    PreparaPagine();

    // The unit's name can be typed in the list. The other columns are read-only: the names
    // beginning with cal are calculated from other tables, and the subentry date is shown for
    // information.
    dbg->AddColumn(QStringLiteral("Interno"), QStringLiteral("Interno"), 60);
    dbg->AddColumn(QStringLiteral("calProprietario"), QStringLiteral("Proprietario"), 150).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calAffittuario"), QStringLiteral("Affittuario"), 120).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calUsufruttuario"), QStringLiteral("Usufruttuario"), 120).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calGruppoUni"), QStringLiteral("Gruppo"), 100).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("DataSubentro"), QStringLiteral("DataSubentro"), 80).ReadOnly = true;
    // pagUnitaChange calls the base pagChange itself, so the base reaction to a page change is
    // kept.
    pag->OnChange = [this](QObject*) { pagUnitaChange(); };

    // The handler already in place is copied before it is replaced. The new one runs it first and
    // then sets caFree, so the form is freed on closing and not just hidden.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        // Cleared at closing, without waiting for the destructor, so the global does not lead to a
        // form about to be freed.
        if (frmUnita == this)
            frmUnita = nullptr;
    };
}

// Undoes the links to objects that outlive the form or are destroyed in a different order. After
// this body the members go first, and the child widgets go later with the base class.
TfrmUnita::~TfrmUnita()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    // The units table comes from damCondominio and goes on living without this form, so the reuse
    // of calculated cells that FormCreate switched on is switched off again.
    if (db::TDataSet* master = Master()) {
        master->KeepCalculatedCells = false;
        master->CalculatedFrom.clear();
    }
    // The attachments table is a member and dies before the frame, which is a child widget.
    // Detaching it here keeps the frame's source from pointing to a destroyed table.
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmUnita == this)
        frmUnita = nullptr;
}

// Describes the general panel row by row. In a row, "in" receives the created control, "accanto"
// puts it beside the previous one, and "scrive" marks a button that changes data. The button for
// the unit types has no such mark, as it just opens another card.
void TfrmUnita::CostruisciUnita()
{
    using enum condavero::TipoRiga;
    db::TDataSource* master = datMaster.get();
    // These three boxes are needed only below, for the Delete key, so local pointers are enough.
    vcl::TDBLookupComboBox* tipo = nullptr;
    vcl::TDBLookupComboBox* gruppo = nullptr;
    vcl::TDBLookupComboBox* pertinenza = nullptr;
    // The lookup rows store the key of the chosen row and show another column: the unit type keeps
    // IdTipologia and shows Descrizione, the principal unit keeps IdUnita and shows Sigla.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtInterno",        "Interno",       "Interno",
                  {.in = &txtInterno, .suggerimento = "Nome dell'interno"}},
        {Campo,   "txtPiano",          "Piano",         "Piano",   {.suggerimento = "Piano di appartenenza"}},
        {Campo,   "txtOrdine",         "Ordine",        "Ordine"},
        {Comando, "cmdRiordina",       "^v",            {},
                  {.in = &cmdRiordina, .clic = [this] { cmdRiordinaClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "riordina le unità immobiliari"}},
        {Elenco,  "lkcmbTipo",         "Tipo",          "IdTipoUnita",
                  {.in = &tipo, .lista = {DelModulo<db::TDataSource>(damCondavero, "datTipoUnita"), "IdTipologia",
                                          "Descrizione"},
                   .suggerimento = "Tipologia dell'unità"}},
        {Comando, "cmdTipo",           "...",           {},
                  {.in = &cmdTipo, .clic = [this] { cmdTipoClick(); }, .accanto = true,
                   .suggerimento = "Mostra l'elenco delle tipologie delle unità"}},
        {Elenco,  "lkcmbGruppoUni",    "Gruppo",        "idGruppoUni",
                  {.in = &gruppo, .lista = {datGruppiPrincipali.get(), "IdGruppo", "Nome"},
                   .suggerimento = "Gruppo principale dell'Unità Immobiliare"}},
        {Comando, "cmdSceltaGruppoUni", "...",          {},
                  {.in = &cmdSceltaGruppoUni, .clic = [this] { cmdSceltaGruppoUniClick(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "Seleziona il Gruppo"}},
        {Campo,   "txtDataCreazione",  "Creata il",     "DataCreazione",
                  {.suggerimento = "Data di creazione dell'Unità (nuova costruzione o divisione ecc.)"}},
        {Campo,   "txtDataCessazione", "Cessata il",    "DataCessazione",
                  {.suggerimento = "Data di cessazione dell'Unità (per fusione, distruzione ecc.)"}},
        {Elenco,  "lkcmbPertinenza",   "Pertinenza di", "idPertinenzaDi",
                  {.in = &pertinenza, .lista = {datUnitaPertinenze.get(), "IdUnita", "Sigla"},
                   .suggerimento = "eventuale Unità principale di cui questa è una pertinenza"}},
        {Comando, "cmdPertinenza",     "...",           {},
                  {.in = &cmdPertinenza, .clic = [this] { cmdSceltaGruppoUniClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "Mostra l'elenco delle tipologie delle unità"}},
        {Testo,   "memNote",           "Note libere",   "Note",    {.suggerimento = "Note libere"}},
    }));
    // Set after the composition, since txtInterno has no control to point to before it.
    PrimoCampo = txtInterno;
    // The Delete key empties a lookup box.
    for (vcl::TDBLookupComboBox* box : {tipo, gruppo, pertinenza})
        box->OnKeyDown = [box, master](QObject*, int& tasto, Qt::KeyboardModifiers) {
            // Type, group and principal unit are optional, and a lookup list offers no empty row
            // to pick. The closure copies box and master because both locals are gone when the key
            // is pressed.
            if (tasto == vcl::VK_DELETE && box->Field() != nullptr && master->DataSet() != nullptr) {
                if (condavero::ScritturaConsentita(box)) {
                    // The record must be in edit mode before its field is cleared; a data set that
                    // is just browsing refuses the change.
                    EditRecord(master->DataSet());
                    box->Field()->Clear();
                }
                // The key is consumed even where writing is not allowed, so the box does not
                // handle it in its own way.
                tasto = 0;
            }
        };
}

// The page has the list of the unit's subentries above and two inner pages below, one for the data
// of the selected subentry and one for its meters. Both parts use the same source, so the fields
// follow the row chosen in the grid.
condavero::Elemento TfrmUnita::PaginaSubentri()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // Also the master of the meters table: selecting another subentry here changes the meters
    // shown.
    db::TDataSource* periodi = datSubentri.get();
    // The three person lists differ just in their source; in each the subentry stores IdPersona
    // and the user sees Nominativo.
    const auto persone = [](const char* lista) {
        return condavero::ListaScelta{DelModulo<db::TDataSource>(damCondominio, lista), "IdPersona", "Nominativo"};
    };
    // The subentries' buttons write, but for the letter's print.
    const auto comando = [](const char* nome, const char* testo, vcl::TButton** membro, std::function<void()> clic,
                            const char* suggerimento = nullptr, bool scrive = true) {
        return Pezzo({Comando, nome, testo, nullptr, {.in = membro, .clic = std::move(clic), .scrive = scrive,
                                                      .suggerimento = suggerimento}});
    };
    // The person buttons pass a number for the role: 1 owner, 2 tenant, 4 usufructuary, the same
    // for "nuovo" and "...". The buttons for ignoring subentries use a separate scale: 1 for
    // ceased persons, 0 for the previous subentries, 2 to restore them. The two scales must not be
    // mixed.
    const condavero::Elemento dati = condavero::Colonna({
        Pezzo({Titolo, nullptr, "impostazione del subentro"}),
        condavero::Modulo(periodi, {
            {Campo,   "txtUniDal",          "Dalla data",    "UniDal", {.in = &txtUniDal}},
            {Elenco,  "lkcmbProprietario",  "Proprietario",  "IdProprietario",
                      {.in = &lkcmbProprietario, .lista = persone("datProprietari")}},
            {Comando, "cmdAddPro",          "nuovo",         {},
                      {.in = &cmdAddPro, .clic = [this] { cmdAddClick(1); }, .scrive = true, .accanto = true}},
            {Comando, "cmdPro",             "...",           {},
                      {.in = &cmdPro, .clic = [this] { cmdProClick(1); }, .scrive = true, .accanto = true}},
            {Elenco,  "lkcmbAffittuario",   "Affittuario",   "IdAffittuario",
                      {.in = &lkcmbAffittuario, .lista = persone("datAffittuari")}},
            {Comando, "cmdAddAff",          "nuovo",         {},
                      {.in = &cmdAddAff, .clic = [this] { cmdAddClick(2); }, .scrive = true, .accanto = true}},
            {Comando, "cmdAff",             "...",           {},
                      {.in = &cmdAff, .clic = [this] { cmdProClick(2); }, .scrive = true, .accanto = true}},
            {Elenco,  "lkcmbUsufruttuario", "Usufruttuario", "idUsufruttuario",
                      {.in = &lkcmbUsufruttuario, .lista = persone("datusufruttuari")}},
            {Comando, "cmdAddUsu",          "nuovo",         {},
                      {.in = &cmdAddUsu, .clic = [this] { cmdAddClick(4); }, .scrive = true, .accanto = true}},
            {Comando, "cmdUsu",             "...",           {},
                      {.in = &cmdUsu, .clic = [this] { cmdProClick(4); }, .scrive = true, .accanto = true}},
            {Spunta,  "ckIgnoraSubentro",   "ignora",        "bIgnoraSubentro",
                      {.suggerimento = "ignora il subentro dove possibile (nelle ricerche ecc.)"}},
        }),
        NavigatoreUnita(periodi, "dbnavProAff", &dbnavProAff),
        condavero::Linea({
            comando("cmdAggiungiSubentro", "Aggiungi un Subentro", &cmdAggiungiSubentro,
                    [this] { cmdAggiungiSubentroClick(); }, "crea un subentro"),
            comando("cmdSalvaSubentro", "Salva il Subentro", &cmdSalvaSubentro, [this] { cmdSalvaSubentroClick(); },
                    "salva le modifiche effettuate al subentro"),
            comando("cmdStampa", "Stampa Lettera", &cmdStampa, [this] { cmdStampaClick(); },
                    "Stampa lettera agli interessati del subentro", false),
        }),
        condavero::Linea({
            comando("cmdIgnoraCessati", "ignora persone cessate", &cmdIgnoraCessati,
                    [this] { cmdIgnoraCessatiClick(1); }, "imposta \"da igniare\" i subentri dei cessati"),
            comando("cmdIgnoraPrecedenti", "ignora precedenti", &cmdIgnoraPrecedenti,
                    [this] { cmdIgnoraCessatiClick(0); }),
            comando("cmdRipristinaTutti", "ripristina tutti", &cmdRipristinaTutti,
                    [this] { cmdIgnoraCessatiClick(2); },
                    "toglie il \"da ignoarare\" a tutti i subentri del Condominio"),
        }),
        condavero::Spazio(0),
    });
    // The inner pages take the spare height. tbsContatori is stored because ApriPagine opens the
    // meters table when that page shows.
    return condavero::Colonna({
        Pezzo({Titolo, nullptr, "subentri succedutisi nell'unità immobiliare"}),
        condavero::Griglia("dbgSubentri", periodi,
                           {{"UniDal", "Dal giorno", 80}, {"calProprietario", "Proprietario", 140},
                            {"calAffittuario", "Affittuario", 120}, {"calUsufruttuario", "Usufruttuario", 120},
                            {"bIgnoraSubentro", "Ignora Subentro", 100}},
                           {.in = &dbgSubentri}),
        condavero::Pagine("pagSubentri", {
            {"tbsDatiSubentro", "Dati subentro", dati},
            {"tbsContatori",    "Contatori",     condavero::Colonna({
                                                     Pezzo({Titolo, nullptr, "contatori legati al subentro selezionato"}),
                                                     NavigatoreUnita(datContatoriSubentro.get(), "dbnavContatori"),
                                                     condavero::Griglia("dbgContatori", datContatoriSubentro.get(),
                                                                        {{"calTabella", "Tabella", 160},
                                                                         {"Tipo", "Tipo", 50},
                                                                         {"Contatore", "Contatore", 90}},
                                                                        {.in = &dbgContatori}),
                                                 }),
             &tbsContatori},
        }, {.in = &pagSubentri, .allunga = 1}),
    });
}

// Grid and fields share one source, so the fields below edit the row selected above. A value can
// be typed in either place and passes through the same checks before and after the post.
condavero::Elemento TfrmUnita::PaginaCatasto()
{
    using enum condavero::TipoRiga;
    db::TDataSource* righe = datSubalterni.get();
    std::vector<condavero::ColonnaGriglia> colonne;
    // The columns use the field name as caption too and start at the same width. The longer texts
    // and the principal mark are left to the fields below, apart from the notes.
    for (const char* campo : {"ComuneSub", "SezioneAmministrativa", "SezioneUrbana", "Foglio", "Mappale", "Subalterno",
                              "SubalternoBarra", "Categoria", "Vani", "m2", "Rendita", "Ordine", "DataDal", "DataAl",
                              "Note"})
        colonne.push_back({campo, campo, 60});
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "dati catastali dell'unità immobiliare"}),
        NavigatoreUnita(righe, "dbnavSubalterni", &dbnavSubalterni),
        condavero::Griglia("dbgSubalterni", righe, std::move(colonne), {.in = &dbgSubalterni}),
        condavero::Modulo(righe, {
            {Campo, "txtComuneSub",             "Comune",      "ComuneSub"},
            {Campo, "txtSezioneAmministrativa", "Sezione",     "SezioneAmministrativa"},
            {Nota,  nullptr,                    "-",           {}, {.accanto = true}},
            {Campo, "txtSezioneUrbana",         "",            "SezioneUrbana", {.accanto = true}},
            {Campo, "txtFoglio",                "Foglio",      "Foglio"},
            {Campo, "txtMappale",               "Mappale",     "Mappale", {.suggerimento = "Mappale o particella"}},
            {Campo, "txtSubalterno",            "Subalterno",  "Subalterno"},
            {Nota,  nullptr,                    "/",           {}, {.accanto = true}},
            {Campo, "txtSubalternoBarra",       "",            "SubalternoBarra",
                    {.accanto = true, .suggerimento = "Barra subalterno (es: 100/a inserire a)"}},
            {Campo, "txtCategoria",             "Categoria",   "Categoria",
                    {.suggerimento = "Categoria catastale (A1, A2 ecc.)"}},
            {Campo, "txtVani",                  "Vani",        "Vani",    {.suggerimento = "Vani catastali"}},
            {Campo, "txtM2",                    "m2",          "m2",      {.suggerimento = "Superficie"}},
            {Campo, "txtRendita",               "Rendita",     "Rendita", {.suggerimento = "Rendita catastale"}},
            {Campo, "txtOrdineSub",             "Ordine",      "Ordine",
                    {.suggerimento = "Ordine di visualizzazione"}},
            {Campo, "txtDataDal",               "Dalla data",  "DataDal"},
            {Campo, "txtDataAl",                "alla data",   "DataAl"},
            {Spunta, "ckPrincipale",            "per detrazioni", "bPrincipale", {.etichetta = "Principale"}},
            {Memo,  "memNoteSub",               "Note",        "Note"},
            {Memo,  "memIndirizzoSub",          "Indirizzo",   "Indirizzo",
                    {.suggerimento = "Indirizzo, piano, interno ed eventuale protocollo ultimo accatastamento"}},
            {Memo,  "memAnnotazioni",           "Annotazioni", "Annotazioni",
                    {.suggerimento = "Annotazioni dell'Ufficio del Catasto"}},
        }),
    });
}

// The two text boxes and the tick box are not bound to any data; cmdCercaClick reads them when a
// search starts. Number 1 searches by the unit's name, 2 by person.
condavero::Elemento TfrmUnita::PaginaCerca()
{
    using enum condavero::TipoRiga;
    // The result grid is read-only because its rows come from a query. Moving in it moves the unit
    // list, and a double click can also change condominium.
    return condavero::Colonna({
        condavero::Modulo({
            {Edit,    "txtCercaInterno",  "Interno", {}, {.in = &txtCercaInterno}},
            {Comando, "cmdCercaInterno",  "Cerca",   {},
                      {.in = &cmdCercaInterno, .clic = [this] { cmdCercaClick(1); }, .accanto = true}},
            {Edit,    "txtCercaPersona",  "Persona", {}, {.in = &txtCercaPersona}},
            {Comando, "cmdCercaPersona",  "Cerca",   {},
                      {.in = &cmdCercaPersona, .clic = [this] { cmdCercaClick(2); }, .accanto = true}},
            {Casella, "ckTuttiCondomini", "Cerca in &tutti i Condomini", {},
                      {.in = &ckTuttiCondomini, .intera = true}},
        }),
        condavero::Griglia("dbgCerca", datCerca.get(),
                           {{"Interno", "Interno", 60}, {"Sigla", "Sigla", 200}, {"DataSubentro", "DataSubentro", 90}},
                           {.in = &dbgCerca, .solaLettura = true, .doppioClic = [this] { dbgCercaDblClick(); }}),
    });
}

// What the description does not say: read-only columns, hidden buttons, keys and the pages' events.
void TfrmUnita::PreparaPagine()
{
    // Columns count from zero, so 1 to 3 are the calculated names of owner, tenant and
    // usufructuary. The date in column 0 and the ignore mark in column 4 stay editable. Inserting
    // a column in the page's description shifts these numbers.
    for (int colonna : {1, 2, 3})
        dbgSubentri->Columns(colonna).ReadOnly = true;
    // Column 0 is calTabella, a name looked up from idTabella, so there is nothing to store if it
    // were typed.
    dbgContatori->Columns(0).ReadOnly = true;
    dbgGruppi->Columns(0).ReadOnly = true;
    // The grid's one column is a calculated name, which leaves nothing to type for a new or
    // changed membership. Deleting from the navigator remains, with its question.
    dbnavGruppi->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    dbnavGruppi->SetVisibile(condavero::TNavigateBtn::nbEdit, false);
    // Changing the inner page only opens or closes tables. Unlike the outer change, it does not
    // post the unit.
    pagSubentri->OnChange = [this](QObject*) { ApriPagine(); };
    // The meters table starts closed and with its controls disabled. ApriPagine enables them after
    // opening and disables them before closing; the calls are counted, so each must keep its
    // counterpart.
    tblContatoriSubentro->DisableControls();
    // Makes one handler for each box, with the number of its search inside, so that Enter does the
    // same as the button beside it.
    const auto invio = [this](int tag) {
        return [this, tag](QObject*, QChar& tasto) {
            if (tasto == QChar(13) || tasto == QChar(10)) {
                // The key is emptied before the search so that the box does not treat Enter as
                // typed input.
                tasto = QChar();
                cmdCercaClick(tag);
            }
        };
    };
    txtCercaInterno->OnKeyPress = invio(1);
    txtCercaPersona->OnKeyPress = invio(2);
    // Attached to the source of the results, so it fires when a new result arrives as well as when
    // the user moves in the grid.
    datCerca->OnDataChange = [this](db::TDataSource*, db::TField*) { datCercaDataChange(); };
}

// Registers what the card opens and keeps, with the units table first and the base step last.
// Attachments, meters and the search query are not registered, because ApriPagine and
// cmdCercaClick decide when those are read.
void TfrmUnita::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblUnita"));
    RegistraDataSet(tblGruppiPrincipali.get());
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoUnita"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblSubentri"));
    RegistraDataSet(tblSubalterni.get());
    RegistraDataSet(tblUnitaPertinenze.get());
    RegistraDataSet(tblGruppiUnita.get());
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblProprietari"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAffittuari"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblUsufruttuari"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersone"));
    // Runs after the registrations, so the base finds the complete list.
    TfrmMDIScheda::FormCreate();
    // The frame has a source of its own. The destructor detaches this table again.
    frAllegati->datAllegati->SetDataSet(tblAllegatiUnita.get());
    // The units' calculated names depend on the row and on the tables they are read from: the grid reuses them
    // until one of those is written.
    if (db::TDataSet* master = Master()) {
        // The tables to watch are named before the reuse is switched on. A table missing from
        // TabelleCampiUnita would leave old names in the list after a change.
        master->CalculatedFrom = TabelleCampiUnita();
        master->KeepCalculatedCells = true;
    }
}

// The base reaction comes first, then a pending change to the unit is posted, and last the tables
// of the new page open. In this order the detail rows are read for a unit already saved.
void TfrmUnita::pagUnitaChange()
{
    pagChange();
    PostIfEditing(Master());
    ApriPagine();
}

// Compares what the visible page needs with what is open and acts on the difference. Calling it
// again without a page change does nothing, so both page controls can use it.
void TfrmUnita::ApriPagine()
{
    // The attachments and the meters are read only while their page shows.
    const bool allegati = pag->ActivePage() == tbsAllegati;
    // Both conditions are needed: the inner control remembers its page even while another outer
    // page shows.
    const bool contatori = pag->ActivePage() == tbsSubentri && pagSubentri->ActivePage() == tbsContatori;
    try {
        if (allegati != tblAllegatiUnita->Active()) {
            if (allegati)
                tblAllegatiUnita->Open();
            else
                tblAllegatiUnita->Close();
        }
        if (contatori != tblContatoriSubentro->Active()) {
            if (contatori) {
                // The table opens with the controls still disabled, so the calculation skips the
                // lookup of names during the opening. If opening fails, the enabling is skipped
                // too, the table stays closed and the next page change tries again with the count
                // still balanced.
                tblContatoriSubentro->Open();
                tblContatoriSubentro->EnableControls();
            } else {
                // Goes back to the state set by PreparaPagine, ready for the next opening.
                tblContatoriSubentro->DisableControls();
                tblContatoriSubentro->Close();
            }
        }
    } catch (const std::exception& errore) {
        // The error is shown and not passed on, so a table that cannot be read does not stop the
        // change of page.
        condavero::MostraEccezione(errore);
    }
}

// Builds one SELECT on Unita, by unit name or by person, and puts it in sqlCerca. The person
// search takes two steps: first the ids of the matching persons, then the units linked to them.
void TfrmUnita::cmdCercaClick(int tag)
{
    try {
        const std::string condominio = Id(Gestione.idCondominio);
        // Ends with "and" so that a condition can follow directly: for condominium 7 it is
        // "Unita.idCondominio=7 and ". With the box ticked it is empty, and the search covers the
        // whole table.
        const std::string r = ckTuttiCondomini->Checked() ? std::string() : "Unita.idCondominio=" + condominio + " and ";
        std::string testo;
        if (tag == 1) {
            testo = "select * from Unita  where " + r +
                    condavero::CondizioneLike("Interno", condavero::FromQtString(txtCercaInterno->Text()).ToStdString()) +
                    " order by (Ordine is not null),Ordine,Interno";
        } else {
            // Starting value for the person search: no unit is expected to have id 0, so the grid
            // becomes empty when no person or unit is found, instead of keeping the previous
            // result.
            testo = "select * from Unita where idUnita=0";
            // The same limit without the table name, because this query reads Persone and not
            // Unita.
            const std::string rPersone = r.empty() ? std::string() : "idCondominio=" + condominio + " and ";
            std::vector<int> persone;
            std::unique_ptr<db::TDataSet> trovate(DbQuery(
                "select idPersona from Persone where " + rPersone +
                    condavero::CondizioneLike("Nominativo",
                                              condavero::FromQtString(txtCercaPersona->Text()).ToStdString()),
                true));
            // A query that fails gives null; the list of persons then stays empty.
            if (trovate != nullptr)
                for (; !trovate->Eof(); trovate->Next())
                    persone.push_back(GetFieldAsInt(trovate.get(), "idPersona"));
            std::vector<int> unita;
            // The last argument is true when the search is limited to the current condominium, in
            // agreement with r. The check for more than zero also avoids an empty "in()", which is
            // not valid SQL.
            if (UnitaDellaPersona(persone, unita, !r.empty()) > 0) {
                std::string elenco;
                // Gives a list such as "12,15,20", with a comma before each id but the first.
                for (const int id : unita)
                    elenco += (elenco.empty() ? "" : ",") + Id(id);
                // The left join keeps units that have no subentry. A unit with three subentries
                // comes out as three rows.
                testo = "select * from Unita left join Subentri on Unita.idUnita=Subentri.idUnita where " + r +
                        " Unita.idUnita in(" + elenco + ") order by (Ordine is not null),Ordine,Interno";
            }
        }
        // The query is closed before its text is replaced, then opened again by the refresh.
        sqlCerca->Close();
        sqlCerca->SetSQL(condavero::TestoPerDatabase(testo));
        RefreshDataSet(sqlCerca.get());
    } catch (const std::exception&) {
        // The result shows what the query holds.
        vornbase::TracciaEccezione("TfrmUnita::cmdCercaClick");
    }
}

// Keeps the unit list on the row selected in the results. The test covers the moments when the
// query is closed for a new search or has found nothing. The condominium does not change here;
// that is left to the double click.
void TfrmUnita::datCercaDataChange()
{
    if (sqlCerca->Active() && !sqlCerca->IsEmpty())
        TornaSuId(Master(), "idUnita", GetFieldAsInt(sqlCerca.get(), "idUnita"), "TfrmUnita::datCercaDataChange");
}

// Goes to the chosen unit even when it belongs to another condominium, which can happen when the
// search covered them all.
void TfrmUnita::dbgCercaDblClick()
{
    if (!sqlCerca->Active() || sqlCerca->IsEmpty())
        return;
    // Both ids are read first, before changing condominium can move the data underneath.
    const int unita = GetFieldAsInt(sqlCerca.get(), "idUnita");
    const int condominio = GetFieldAsInt(sqlCerca.get(), "idCondominio");
    // A zero or the condominium already open needs no move, which saves reading its tables again.
    if (condominio != 0 && condominio != Gestione.idCondominio)
        PosizionaCondominio(condominio);
    // The unit may be missing from the list, for instance if it was deleted after the search; the
    // beep tells the user that the position did not change.
    if (!LocateId(Master(), "idUnita", unita))
        condavero::EmettiBeep();
}

void TfrmUnita::cmdTipoClick()
{
    ApriForm(clsString("frmTipoUnita"));
}

// Works on the current unit and names idGruppoUni as the field for the chosen group. The result is
// not needed here, and the cast says so.
void TfrmUnita::cmdSceltaGruppoUniClick()
{
    static_cast<void>(ScegliGruppo(Master(), nullptr, clsString(), clsString("idGruppoUni")));
}

// Numbers units from 1 in the order of the query's rows. The first column must be idUnita, as it
// is read by position. Errors are thrown, so the caller must hold the transaction and leave it
// uncommitted in that case.
void TfrmUnita::Numera(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    // DbQuery reports failure with null and leaves the reason in the engine. Throwing turns it
    // into the same path as a failed update.
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    int contatore = 0;
    for (; !righe->Eof(); righe->Next()) {
        // The number grows before the test on the unit. Rows with units 12, none and 15 give 1 to
        // unit 12 and 3 to unit 15. A unit that appears twice, as a member of two groups, keeps
        // the later number.
        ++contatore;
        // A group without members still takes its number.
        if (const int unita = GetFieldAsIntAt(righe.get(), 0); unita != 0)
            if (DbExecute("update Unita set Ordine=" + Id(contatore) + " where idUnita=" + Id(unita)) < 0)
                throw db::EDatabaseError(sqlEngine->LastError());
    }
}

// Asks for one of three orders, applies it to the current condominium in one transaction and
// rereads the list.
void TfrmUnita::cmdRiordinaClick()
{
    // The position in this list is the value tested below: 0 by unit name, 1 by group, 2 by
    // current owner. Adding or moving an entry means changing the branches too.
    vornbase::clsStrings voci;
    for (const char* voce : {"Riordina le Unit\xE0 per interno", "Riordina le Unit\xE0 per Gruppo",
                             "Riordina le Unit\xE0 per Proprietario attuale"})
        voci.AddString(clsString(voce));
    // Tells a cancelled choice from a real one without relying on the value returned.
    bool scelto = false;
    const int scelta = ScegliDaElenco(nullptr, clsString(), voci, false, clsString("Riordina le unit\xE0 immobiliari"),
                                      nullptr, true, -1, &scelto);
    if (!scelto)
        return;
    const condavero::clsMouseWait attesa;
    const std::string condominio = Id(Gestione.idCondominio);
    try {
        // The renumbering can be many separate updates. An exception leaves the block before
        // Commit, so a half-numbered list is not confirmed.
        clsTransaction transazione(*sqlEngine);
        // No numbering is needed for this order. The lists sort by Ordine and then Interno, so
        // once Ordine is 0 everywhere in the condominium the unit name decides.
        if (scelta == 0) {
            if (DbExecute("update Unita set Ordine=0 where idCondominio=" + condominio) < 0)
                throw db::EDatabaseError(sqlEngine->LastError());
        } else if (scelta == 1) {
            // An empty path means there is no main group to follow; nothing is renumbered and the
            // empty transaction is committed.
            const std::string percorso = PercorsoGruppoPrincipale(Gestione).ToStdString();
            // Takes the groups whose path begins with that of the main group, so its subgroups are
            // included, and reads them in tree order. The left join also returns groups without
            // members, with a null unit that Numera counts and does not write.
            if (!percorso.empty())
                Numera("select GruppiUnita.idUnita,Gruppi.Path,GruppiUnita.idGruppoUnita from Gruppi left join "
                       "GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo where Gruppi.idCondominio=" +
                       condominio + " and Gruppi.Path like " + condavero::StringaSqlSeparata(percorso + "%", false) +
                       " order by " + sqlEngine->SqlBinaryOrder("Gruppi.Path") + ",GruppiUnita.idGruppoUnita");
        } else {
            // Units whose owner has no order number, or that have no owner, come first. Units with
            // the same owner position keep the order they had among themselves, thanks to the last
            // two sort terms.
            Numera("select Unita.idUnita,Unita.Ordine,Persone.Ordine from Unita left join Persone on "
                   "Unita.idProprietarioUni=Persone.idPersona where Unita.idCondominio=" + condominio + " order by " +
                   sqlEngine->SqlNullsFirst("Persone.Ordine") + ",(Unita.Ordine is not null),Unita.Ordine");
        }
        // A commit can fail without throwing, so its result is turned into an exception and shown
        // like the other errors.
        if (!transazione.Commit())
            throw db::EDatabaseError(transazione.Error());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    // Runs after a failure as well, so the list shows what the database really holds.
    RefreshDataSet(Master());
}

// Moves the current unit by the given number of steps. The filter limits the move to the units of
// the current condominium, so the numbers of the others are not touched.
void TfrmUnita::RiordinaRiga(int step)
{
    const condavero::clsMouseWait attesa;
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Unita";
    richiesta.filtro = "idCondominio=" + Id(Gestione.idCondominio);
    richiesta.chiave = "idUnita";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
    // Comes after the move, so the readings are arranged by the new order of the units.
    RiordinaLetture(Gestione.idCondominio, Gestione.idEsercizio, 0, -1);
}

// Prepares a new land registry row by proposing the sheet, parcel and category used last, since
// units of one condominium often share them. The user can still change each value.
void TfrmUnita::tblSubalterniNewRecord(db::TDataSet* ds)
{
    const int unita = GetFieldAsInt(ds, "idUnita");
    // The link to the master has already filled idUnita. Zero means there is no saved unit to
    // attach the row to, so nothing is proposed.
    if (unita == 0)
        return;
    // Read from the unit itself, so the row gets the condominium of its own unit.
    const int condominio = CacheCondavero.IdCollegato("Unita", "idUnita", unita, "idCondominio");
    if (condominio == 0)
        return;
    SetFieldAsInt(ds, "idCondominio", condominio);
    // The remembered values serve while the condominium stays the same and a sheet is known.
    // Otherwise the row with the highest idSubalterno and a sheet other than zero supplies them.
    if (condominio != condominioCatasto_ || foglio_ == 0) {
        std::unique_ptr<db::TDataSet> ultima(DbQuery(
            "select idSubalterno,ComuneSub,SezioneAmministrativa,SezioneUrbana,Foglio,Mappale,Subalterno,Categoria "
            "from Subalterni where idCondominio=" + Id(condominio) + " and Foglio<>0 order by idSubalterno desc",
            true));
        if (ultima != nullptr) {
            condominioCatasto_ = condominio;
            // With no earlier row the values become zero and empty. A sheet of 0 then makes the
            // next new row query again, which picks up data entered in the meantime.
            const bool riga = !ultima->Eof();
            foglio_ = riga ? GetFieldAsInt(ultima.get(), "Foglio") : 0;
            mappale_ = riga ? GetFieldAsInt(ultima.get(), "Mappale") : 0;
            categoria_ = riga ? GetFieldAsString(ultima.get(), "Categoria").ToStdString() : std::string();
        }
    }
    // Without a known sheet the three fields are left as they are.
    if (foglio_ != 0) {
        SetFieldAsId(ds, "Foglio", foglio_);
        SetFieldAsId(ds, "Mappale", mappale_);
        SetFieldAsString(ds, "Categoria", categoria_);
    }
    // The first row of a unit is proposed as principal: a count of 0 sets the mark, a count of 2
    // leaves it off.
    SetFieldAsBool(ds, "bPrincipale", SelectInt("select count(*) from Subalterni where idUnita=" + Id(unita)) == 0);
}

// Asks what to do with a row that has no subaltern. Yes drops the row; with another answer the
// method returns normally and the post goes on.
void TfrmUnita::tblSubalterniBeforePost(db::TDataSet* ds)
{
    if (!IsFieldNull(ds, "Subalterno"))
        return;
    if (condavero::MostraMessageBox("Manca il subalterno!\n\nAnnullo l'inserimento?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        ds->Cancel();
        // Cancelling the row is not enough, because the post that called this handler would
        // continue. Abort stops it with an exception that shows no message.
        db::Abort();
    }
}

// Remembers the posted values as the proposal for the next new row and keeps a single principal
// row in the unit.
void TfrmUnita::tblSubalterniAfterPost(db::TDataSet* ds)
{
    const int riga = GetFieldAsInt(ds, "idSubalterno");
    const int unita = GetFieldAsInt(ds, "idUnita");
    // Both ids are needed by the update below. With a row id of 0, "idSubalterno<>0" would match
    // the row just posted as well and take away its mark.
    if (riga == 0 || unita == 0)
        return;
    foglio_ = GetFieldAsInt(ds, "Foglio");
    mappale_ = GetFieldAsInt(ds, "Mappale");
    subalterno_ = GetFieldAsInt(ds, "Subalterno");
    categoria_ = GetFieldAsString(ds, "Categoria").ToStdString();
    // A unit has at most one principal row.
    if (GetFieldAsBool(ds, "bPrincipale"))
        EsitoObbligato(DbExecute("update Subalterni set bPrincipale=" + sqlEngine->SqlFalse() +
                                 " where idUnita=" + Id(unita) + " and idSubalterno<>" + Id(riga)));
}

// The form has no owner and frees itself on closing through caFree, so the caller must not delete
// it after that. A second call makes another form and moves frmUnita to it.
vcl::TForm* NuovoUnita()
{
    frmUnita = new TfrmUnita();
    return frmUnita;
}
