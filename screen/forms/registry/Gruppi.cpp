/*
 * Puts the units of a condominium into its groups: a tree of groups on the left, all the units in
 * the middle, the units of the selected group on the right. The constructor composes the widgets,
 * FormCreate attaches the shared tables and FormShow loads the tree, in that order. Selecting a
 * node calls ApriUnitaDelGruppo, which rebuilds the right-hand list. Adding or removing a unit
 * runs in a transaction, then reopens that list. The free functions at the end prepare a tree of
 * groups and choose its starting node without touching the form.
 */
#include "screen/forms/registry/Gruppi.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/IconeAlbero.h"
#include "engine/routines/Gruppi.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornDrawGridIcons.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QLabel>

#include <exception>
#include <memory>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

// Set by NuovoGruppi and cleared both by OnClose and by the destructor, so it does not outlive the
// form it points to.
TfrmGruppi* frmGruppi = nullptr;

namespace {

// Keeps the icon picker from following the icon edit while the picker itself writes the icon.
bool gCambioIcona = false;

// True when there is no current row to read: a null, a closed or an empty dataset. The handlers
// below test it before reading a field.
bool SenzaRighe(const db::TDataSet* ds)
{
    // The order matters: a null pointer stops the test before Active is called, and a closed
    // dataset stops it before IsEmpty.
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

}  // namespace

// Creates the data sources empty, because the widgets bind to them here while FormCreate supplies
// the datasets later. Their addresses stay fixed, so the raw pointers given to grids and tree
// remain good for the life of the form.
TfrmGruppi::TfrmGruppi(QWidget* owner)
    : TfrmDefaultForm(owner), tblUnitaPerGruppi(std::make_unique<db::TADOTable>()),
      sqlUnitaDelGruppo(std::make_unique<db::TADOQuery>()),
      datGruppi(std::make_unique<db::TDataSource>()), datSottoGruppi(std::make_unique<db::TDataSource>()),
      datElementi(std::make_unique<db::TDataSource>()), datDetails(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmGruppi"));
    SetCaption(QStringLiteral("Gruppi"));
    HelpKeyword = QStringLiteral("Gruppi");
    SetFormStyle(vcl::fsMDIChild);
    resize(1280, 760);

    // The unit table is a detail of datCondomini through IdCondominio, so the middle grid follows
    // the current condominium. The query gets no SQL here; ApriUnitaDelGruppo writes it for the
    // selected group.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = tblUnitaPerGruppi.get(), .nome = "tblUnitaPerGruppi", .tabella = "Unita",
         .indice = "idCondominio;Ordine;Interno;idUnita", .master = DelModulo<db::TDataSource>(damCondavero, "datCondomini"),
         .campiMaster = "IdCondominio",
         .calcola = [](db::TDataSet* ds) {
             // The unit row holds ids; these lookups turn them into names through the cache while
             // a row is calculated. The target names must match the calculated fields added below
             // and the columns of the grid dbg.
             CacheCondavero.CampoLookup(ds, "idProprietarioUni", "calProprietario", "Persone", "Nominativo",
                                        "idPersona");
             CacheCondavero.CampoLookup(ds, "idAffittuarioUni", "calAffittuario", "Persone", "Nominativo", "idPersona");
             CacheCondavero.CampoLookup(ds, "idUsufruttuarioUni", "calUsufruttuario", "Persone", "Nominativo",
                                        "idPersona");
             CacheCondavero.CampoLookup(ds, "idTipoUnita", "calTipologia", "TipoUnita", "Descrizione", "idTipologia");
         }},
        {.dati = sqlUnitaDelGruppo.get(), .nome = "sqlUnitaDelGruppo", .solaLettura = true},
    });
    FormatiNumeri(tblUnitaPerGruppi.get());
    // One text field for each of the four lookups above. A new lookup needs its name here too,
    // otherwise it has no field to write into.
    for (const char* campo : {"calProprietario", "calAffittuario", "calUsufruttuario", "calTipologia"})
        tblUnitaPerGruppi->AddCalcField(campo, db::TFieldType::ftString);

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The groups' rows are bound to the groups, the rest of the form to the units.
    condavero::ComponiForm(this, datElementi.get(), condavero::Linea({
        ColonnaGruppi(),
        condavero::Colonna({
            Pezzo({Titolo, nullptr, "tutte le unit\u00e0 del Condominio"}),
            condavero::Linea({
                Pezzo({Navigatore, "dbnavUnita", nullptr, nullptr, {.in = &dbnavUnita, .domanda = true}}),
                Pezzo({Comando,    "cmdAggiungiUnitaAlGruppo", ">>", nullptr,
                       {.in = &cmdAggiungiUnitaAlGruppo, .clic = [this] { cmdAggiungiUnitaAlGruppoClick(); },
                        .scrive = true,
                        .suggerimento = "aggiunge l'unit\u00e0 al gruppo"}}),
                condavero::Componente<QLabel>("lblTipologia", &lblTipologia, {}, 1),
            }),
            condavero::Griglia("dbg", datElementi.get(),
                               {{"Interno", "Interno", 60}, {"calProprietario", "Proprietario", 150},
                                {"calAffittuario", "Affittuario", 130}, {"calUsufruttuario", "Usufruttuario", 130},
                                {"calTipologia", "Tipologia", 110}, {"DataSubentro", "Data Subentro", 85},
                                {"Piano", "Piano", 50}},
                               {.in = &dbg, .solaLettura = true, .doppioClic = [this] { dbgDblClick(); },
                                .doppioClicScrive = true}),
        }, {.allunga = 2}),
        condavero::Colonna({
            Pezzo({Titolo, nullptr, "unit\u00e0 del Gruppo selezionato"}),
            condavero::Linea({
                Pezzo({Comando, "cmdMostraUnita", "scheda", nullptr,
                       {.in = &cmdMostraUnita, .clic = [this] { cmdMostraUnitaClick(); },
                        .suggerimento = "va alla scheda dell'unit\u00e0 immobiliare"}}),
                Pezzo({Comando, "cmdTogliUnita",  "<<",     nullptr,
                       {.in = &cmdTogliUnita, .clic = [this] { cmdTogliUnitaClick(); }, .scrive = true,
                        .suggerimento = "toglie l'unit\u00e0 dal gruppo"}}),
                condavero::Spazio(1),
            }),
            condavero::Griglia("grdDetails", datDetails.get(),
                               {{"Sigla", "Sigla", 90}, {"Descrizione", "Descrizione", 120}, {"Ordine", "Ordine", 50}},
                               {.in = &grdDetails, .solaLettura = true, .doppioClic = [this] { grdDetailsDblClick(); },
                                .doppioClicScrive = true}),
        }, {.allunga = 1}),
    }, {.margini = 4}));
    // dbg and trvGruppi are filled in by ComponiForm through the .in pointers, so nothing may use
    // them before that call has returned.
    dbg->SetStripes();

    // Each change of node reopens the list of members; 0 means that there is no earlier row to
    // return to.
    trvGruppi->OnChange = [this](QObject*) { ApriUnitaDelGruppo(0); };
    // Shows the type of the current unit beside the buttons and blanks the label when the table
    // has no row, so the type of a previous unit does not linger.
    datElementi->OnDataChange = [this](db::TDataSource*, db::TField*) {
        db::TDataSet* unita = tblUnitaPerGruppi.get();
        lblTipologia->setText(SenzaRighe(unita) ? QString()
                                                : QString::fromStdString(GetFieldAsString(unita, "calTipologia")
                                                                             .ToStdString()));
    };
    OnShow = [this](QObject*) { FormShow(); };
    // The form is freed on closing. The test on frmGruppi keeps the closing of one instance from
    // clearing the pointer to a newer one.
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        azione = vcl::caFree;
        if (frmGruppi == this)
            frmGruppi = nullptr;
    };
}

// Describes the left column: group buttons, tree, icon picker and group fields. It is called while
// the constructor composes the form, when the data sources exist but have no dataset yet, so it
// may pass their pointers on but not read any data.
condavero::Elemento TfrmGruppi::ColonnaGruppi()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The groups' buttons write, but for the one that reads them again.
    const auto comando = [](const char* nome, const char* testo, vcl::TButton** membro, std::function<void()> clic,
                            const char* suggerimento, bool scrive = true) {
        // The flag scrive marks a button as one that changes data. It defaults to true, so a new
        // button counts as writing unless it says otherwise, as cmdReloadGruppi does with false.
        return Pezzo({Comando, nome, testo, nullptr, {.in = membro, .clic = std::move(clic), .scrive = scrive,
                                                      .suggerimento = suggerimento}});
    };
    // Kept as a pointer and captured by value: the icona function is stored in the returned
    // description and runs after this method has ended, when a reference to a local would dangle.
    db::TDataSource* gruppi = datGruppi.get();
    // The hidden icon edit keeps the icon picker in step with the group.
    const auto icona = [this, gruppi](condavero::Posa& posa) {
        // Same parent and same record of finished pieces, but with the groups as data source. The
        // position passed in may carry the units' source, where the field Icona would be looked up
        // in the wrong table.
        condavero::Posa suGruppi{posa.padre, gruppi, posa.fatti};
        return Pezzo({Campo, "txtGruppiIcona", "Icona", "Icona",
                      {.in = &txtGruppiIcona, .cambia = [this] { txtGruppiIconaChange(); }, .visibile = false}})
            .componente(suGruppi);
    };
    return condavero::Colonna({
        Pezzo({Titolo, nullptr, "gruppi del Condominio"}),
        condavero::Linea({
            comando("cmdSalvaGruppo",    "Salva", &cmdSalvaGruppo,    [this] { cmdSalvaGruppoClick(); },
                    "Salva le modifiche al gruppo"),
            comando("cmdAddGruppiBase",  "+",     &cmdAddGruppiBase,  [this] { cmdAddGruppiBaseClick(); },
                    "crea un nuovo gruppo di base"),
            comando("cmdAddSottogruppo", "++",    &cmdAddSottogruppo, [this] { cmdAddSottogruppoClick(); },
                    "crea un nuovo sottogruppo del gruppo selezionato"),
            comando("cmdDelGruppi",      "-",     &cmdDelGruppi,      [this] { cmdDelGruppiClick(); },
                    "cancella il gruppo selezionato"),
            comando("cmdModGruppo",      "...",   &cmdModGruppo,      [this] { cmdModGruppoClick(); },
                    "modifica il gruppo selezionato"),
            comando("cmdReloadGruppi",   "r",     &cmdReloadGruppi,   [this] { cmdReloadGruppiClick(); },
                    "rilegge i gruppi", false),
            condavero::Spazio(1),
        }),
        condavero::Componente<condavero::TVornTreeView>("trvGruppi", &trvGruppi, [this](condavero::TVornTreeView& albero) {
            // The field names come from AlberoGruppi, while the captions, the questions and the
            // data sources set below belong to this form.
            AlberoGruppi(albero);
            // Nodes can be dragged within this tree, but not exchanged with other widgets.
            albero.setDragDropMode(QAbstractItemView::InternalMove);
            albero.CaptionForCreateItem = QStringLiteral("Crea Gruppi di base");
            albero.CaptionForCreateSubItem = QStringLiteral("Crea Sottogruppi");
            albero.CaptionForDeleteItem = QStringLiteral("Cancella il Gruppo selezionato");
            albero.CaptionForChangeItem = QStringLiteral("Modifica");
            albero.CaptionForMoveUp = QStringLiteral("Sposta in alto");
            albero.CaptionForMoveDown = QStringLiteral("Sposta in basso");
            albero.CaptionForPromoteItem = QStringLiteral("Sposta alla base");
            albero.AskItemName = QStringLiteral("Nome del Gruppo");
            albero.AskDeleteItem = QStringLiteral("CANCELLO il Gruppo?");
            albero.AskForMoveItem = QStringLiteral("Sposto il Gruppo?");
            // Master and slave are two separate datasets over the groups. Both sources are still
            // empty here, so the tree must not be loaded before FormCreate has attached them.
            albero.DataSourceMaster = datGruppi.get();
            albero.DataSourceSlave = datSottoGruppi.get();
        }, 1),
        condavero::Linea({
            condavero::Componente<condavero::TVornDrawGridIcons>(
                "grdIconeGruppi", &grdIconeGruppi, [this](condavero::TVornDrawGridIcons& icone) {
                    icone.setToolTip(QStringLiteral("fai doppio click per cambiare l'icona del gruppo"));
                    icone.SetFixedCols(0);
                    icone.SetFixedRows(0);
                    icone.SetColCount(3);
                    icone.SetDefaultColWidth(26);
                    icone.SetDefaultRowHeight(26);
                    // Gives 103 by 112 pixels: 3 * 27 + 22 across and 4 * 27 + 4 down. With cells
                    // of 26 this leaves room for the three columns and four rows; a change of cell
                    // size or column count must be carried over here.
                    icone.setFixedSize(3 * 27 + 22, 4 * 27 + 4);
                    icone.OnDblClick = [this](QObject*) { grdIconeGruppiDblClick(); };
                }),
            condavero::Modulo(gruppi, {
                {Campo,  "txtGruppiNome",    "Nome",   "Nome"},
                {Campo,  "txtGruppiOrdine",  "Ordine", "Ordine"},
                {Spunta, "ckPrincipale",     "gruppo principale", "bPrincipale"},
                {Spunta, "ckSaltoPagina",    "salto pagina nei Bilanci per Gruppi", "bSaltoPagina",
                         {.suggerimento = "nelle stampe dei Bilanci per Gruppi, attiva il salto pagina  (solo se il "
                                          "parametro SaltoPagina della stampa \u00e8 attivo)"}},
            }, {.allunga = 1}),
            condavero::Elemento(std::function<QWidget*(condavero::Posa&)>(icona)),
        }),
    }, {.allunga = 1});
}

// FormDestroy runs here while the members still exist, because it reaches the shared tables
// through the data sources that are destroyed right after this body.
TfrmGruppi::~TfrmGruppi()
{
    FormDestroy();
    if (frmGruppi == this)
        frmGruppi = nullptr;
}

void TfrmGruppi::FormCreate()
{
    // Without the condominium's data module the form stays unattached: aperti_ remains false,
    // Gruppi() returns null and FormDestroy has nothing to release.
    TfrmDefaultForm::FormCreate();
    if (damCondominio == nullptr)
        return;
    datGruppi->SetDataSet(damCondominio->tblGruppi);
    datSottoGruppi->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGruppiDerivati"));
    datElementi->SetDataSet(tblUnitaPerGruppi.get());
    datDetails->SetDataSet(sqlUnitaDelGruppo.get());
    grdIconeGruppi->SetImages(IconeAlbero());
    // The three datasets are claimed with UseDataSet and given back with ReleaseDataSet in
    // FormDestroy over the same list; the two loops must be kept alike. The members' query is left
    // out because this form opens and closes it itself.
    for (db::TDataSet* ds : {datGruppi->DataSet(), datSottoGruppi->DataSet(), datElementi->DataSet()})
        UseDataSet(ds);
    // Set after the datasets have been claimed, so that FormDestroy releases them once and not
    // when FormCreate returned early.
    aperti_ = true;
    if (db::TField* subentro = tblUnitaPerGruppi->FindField("DataSubentro"))
        subentro->DisplayFormat = "dd/mm/yyyy";
    SetWindowState(vcl::wsMaximized);
}

void TfrmGruppi::FormDestroy()
{
    // Detached before anything is released and even if the form was never attached, since a change
    // in the unit table would otherwise call a handler that writes to lblTipologia during the
    // teardown.
    datElementi->OnDataChange = nullptr;
    if (!aperti_)
        return;
    // Cleared before the release, so a second call of FormDestroy returns at the test above and
    // does not release the shared tables twice.
    aperti_ = false;
    for (db::TDataSet* ds : {datGruppi->DataSet(), datSottoGruppi->DataSet(), datElementi->DataSet()})
        ReleaseDataSet(ds);
    sqlUnitaDelGruppo->Close();
}

db::TDataSet* TfrmGruppi::Gruppi() const
{
    return datGruppi->DataSet();
}

// Selects and expands the first top-level node; an empty tree is left as it is. The selection
// fires OnChange, which in turn loads the members.
void TfrmGruppi::PrimoNodo()
{
    if (trvGruppi->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* primo = trvGruppi->topLevelItem(0);
    trvGruppi->setCurrentItem(primo);
    trvGruppi->RecurseExpand(primo);
}

void TfrmGruppi::FormShow()
{
    try {
        // Under reading only the paths are computed for the tree and left as they are stored.
        if (condavero::SoloLetturaPer(this)) {
            // Assigned before Reload and ApriSulleUnita, as the latter checks Percorsi to decide
            // where the paths come from. The function reads Gestione.idCondominio when it is
            // called, not when it is assigned.
            trvGruppi->Percorsi = [] { return PercorsiGruppi(Gestione.idCondominio); };
        } else {
            condavero::MostraAvanzamento(clsString("Aggiornamento collegamenti tra Gruppi..."));
            // Writes the stored paths before the tree is loaded, since ApriSulleUnita then sorts
            // by Gruppi.Path in the database.
            AggiornaPercorsiGruppi(Gestione.idCondominio);
            condavero::MostraAvanzamento(clsString());
        }
        trvGruppi->Images = IconeAlbero();
        trvGruppi->Reload();
        ApriSulleUnita(*trvGruppi, Gestione.idCondominio);
        // Called explicitly as well, because OnChange fires on a change of node and the list must
        // also be opened when the selection has not moved.
        ApriUnitaDelGruppo(0);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmGruppi::cmdSalvaGruppoClick()
{
    db::TDataSet* gruppi = Gruppi();
    // Post is valid just while a row is being edited or inserted, so in any other state the button
    // does nothing.
    if (gruppi == nullptr || (gruppi->State() != db::TDataSetState::dsEdit &&
                              gruppi->State() != db::TDataSetState::dsInsert))
        return;
    try {
        gruppi->Post();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmGruppi::cmdAddGruppiBaseClick()
{
    trvGruppi->NewItems(true);
}

// Differs from the button for base groups by the argument alone: true creates at the base, false
// under the selected group.
void TfrmGruppi::cmdAddSottogruppoClick()
{
    trvGruppi->NewItems(false);
}

void TfrmGruppi::cmdDelGruppiClick()
{
    trvGruppi->ItemDelete();
}

void TfrmGruppi::cmdModGruppoClick()
{
    trvGruppi->ItemChange();
}

// Goes back to the first node, unlike the opening of the form, which looks for the first group
// that has units.
void TfrmGruppi::cmdReloadGruppiClick()
{
    trvGruppi->Reload();
    PrimoNodo();
}

void TfrmGruppi::grdIconeGruppiDblClick()
{
    db::TDataSet* gruppi = Gruppi();
    QTreeWidgetItem* nodo = trvGruppi->currentItem();
    // Needs a group row, a node with a key other than 0 and permission to write; otherwise the
    // double click has no effect.
    if (SenzaRighe(gruppi) || nodo == nullptr || condavero::TVornTreeView::NodeKey(nodo) == 0 ||
        !condavero::ScritturaConsentita(grdIconeGruppi))
        return;
    const int icona = grdIconeGruppi->GetIconIndex();
    // Writing the field below changes the hidden edit bound to it, which would call
    // txtGruppiIconaChange and set the picker again in the middle of the write.
    gCambioIcona = true;
    try {
        // The row is put in edit and left there: the icon is not posted here but with the group's
        // other changes, for instance by cmdSalvaGruppo.
        if (gruppi->State() != db::TDataSetState::dsEdit && gruppi->State() != db::TDataSetState::dsInsert)
            gruppi->Edit();
        SetFieldAsInt(gruppi, "Icona", icona);
        // The index must exist in the image list before it is drawn. With 10 images, 9 is shown
        // and 10 leaves the node's icon as it was, although the field has already received the
        // number.
        if (icona >= 0 && icona < IconeAlbero()->Count())
            nodo->setIcon(0, IconeAlbero()->Icon(icona));
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    // Reached after a failure too, since the catch does not rethrow; a flag left true would stop
    // the picker from following the groups.
    gCambioIcona = false;
    trvGruppi->viewport()->update();
}

void TfrmGruppi::txtGruppiIconaChange()
{
    db::TDataSet* gruppi = Gruppi();
    if (gCambioIcona || gruppi == nullptr || !gruppi->Active())
        return;
    // Raised around the call so that a change coming back from the picker ends at the test above
    // and does not recurse.
    gCambioIcona = true;
    grdIconeGruppi->SetIconIndex(GetFieldAsInt(gruppi, "Icona"));
    gCambioIcona = false;
}

// Adds the current unit of the middle grid to the selected group. A key of 0 on either side means
// nothing is selected, and the method returns without touching the data.
void TfrmGruppi::AggiungiUnitaAlGruppo()
{
    const int gruppo = trvGruppi->SelectedKey();
    const int unita = SenzaRighe(tblUnitaPerGruppi.get()) ? 0 : GetFieldAsInt(tblUnitaPerGruppi.get(), "idUnita");
    if (gruppo == 0 || unita == 0)
        return;
    const condavero::clsMouseWait attesa;
    // Remembers the current membership before the list is reopened, so the list returns to the row
    // the user was on.
    const int posizione = SenzaRighe(sqlUnitaDelGruppo.get()) ? 0
                                                               : GetFieldAsInt(sqlUnitaDelGruppo.get(), "idGruppoUnita");
    bool aggiunta = false;
    // The move out of another group, the membership and the unit's count, or nothing.
    const bool fatto = regole::InUnaTransazione([&] {
        if (!VerificaUnitaInGruppo(unita, gruppo))
            return true;
        if (SelectInt("select count(idUnita) from GruppiUnita where idUnita=" + regole::Id(unita) +
                      " and idGruppo=" + regole::Id(gruppo)) != 0)
            return true;
        if (!regole::Esegui("insert into GruppiUnita(idGruppo,idUnita) values(" + regole::Id(gruppo) + "," +
                            regole::Id(unita) + ")"))
            return false;
        aggiunta = true;
        return AggiornaNumGruppi(unita, false);
    });
    if (!fatto)
        condavero::MostraMessaggio(clsString("Non riesco ad aggiungere l'unit\xE0 al gruppo: nulla \xE8 cambiato."),
                                   true, false);
    // The units are read again only after a real insertion, because their stored count of groups
    // has changed then.
    if (fatto && aggiunta)
        RefreshDataSet(tblUnitaPerGruppi.get());
    ApriUnitaDelGruppo(posizione);
}

// Steps to the next unit whether or not this one was added, so repeated clicks or double clicks
// work down the list.
void TfrmGruppi::cmdAggiungiUnitaAlGruppoClick()
{
    AggiungiUnitaAlGruppo();
    if (!SenzaRighe(tblUnitaPerGruppi.get()))
        tblUnitaPerGruppi->Next();
}

void TfrmGruppi::dbgDblClick()
{
    cmdAggiungiUnitaAlGruppoClick();
}

void TfrmGruppi::cmdTogliUnitaClick()
{
    db::TDataSet* membri = sqlUnitaDelGruppo.get();
    const int gruppo = trvGruppi->SelectedKey();
    if (SenzaRighe(membri) || gruppo == 0)
        return;
    const int unita = GetFieldAsInt(membri, "idUnita");
    const condavero::clsMouseWait attesa;
    // The deletion and the new count succeed or fail together. On failure the method stops with
    // both lists and their positions unchanged.
    const bool fatto = regole::InUnaTransazione([&] {
        if (!regole::Esegui("delete from GruppiUnita where idUnita=" + regole::Id(unita) +
                            " and idGruppo=" + regole::Id(gruppo)))
            return false;
        return AggiornaNumGruppi(unita, false);
    });
    if (!fatto) {
        condavero::MostraMessaggio(clsString("Non riesco a togliere l'unit\xE0 dal gruppo: nulla \xE8 cambiato."),
                                   true, false);
        return;
    }
    // The open query still holds the rows read before the deletion, so Next finds the neighbour of
    // the removed one. With memberships 31, 32 and 33 and 32 removed, it lands on 33 and the list
    // reopens there. The id must be read before ApriUnitaDelGruppo closes the query.
    membri->Next();
    const int seguente = GetFieldAsInt(membri, "idGruppoUnita");
    RefreshDataSet(tblUnitaPerGruppi.get());
    ApriUnitaDelGruppo(seguente);
}

void TfrmGruppi::grdDetailsDblClick()
{
    cmdTogliUnitaClick();
}

void TfrmGruppi::cmdMostraUnitaClick()
{
    if (SenzaRighe(sqlUnitaDelGruppo.get()) || damCondominio == nullptr)
        return;
    const int unita = GetFieldAsInt(sqlUnitaDelGruppo.get(), "idUnita");
    // The shared tblUnita is moved to the unit first, and frmUnita is opened only if the unit was
    // found there.
    if (unita != 0 && LocateId(DelModulo<db::TADOTable>(damCondominio, "tblUnita"), "idUnita", unita))
        ApriForm(clsString("frmUnita"));
}

// Rebuilds the list for the selected group and, when idGruppoUnita is not 0, goes back to that
// membership. Errors are shown here and not passed on, so callers cannot tell whether the list was
// opened.
void TfrmGruppi::ApriUnitaDelGruppo(int idGruppoUnita)
{
    try {
        sqlUnitaDelGruppo->Close();
        // The left join keeps units that have no type. The first sort key separates units without
        // an Ordine from numbered ones: where false counts as 0 and true as 1, those without come
        // first.
        sqlUnitaDelGruppo->SetSQL("select GruppiUnita.idGruppoUnita,GruppiUnita.idUnita,GruppiUnita.idGruppo,"
                                  "Unita.Sigla,Unita.Ordine,TipoUnita.Descrizione from GruppiUnita inner join Unita on "
                                  "GruppiUnita.idUnita=Unita.idUnita and GruppiUnita.idGruppo=" +
                                  regole::Id(trvGruppi->SelectedKey()) +
                                  " left join TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia "
                                  "order by (Unita.Ordine is not null),Unita.Ordine");
        sqlUnitaDelGruppo->Open();
        if (idGruppoUnita != 0)
            TornaSuId(sqlUnitaDelGruppo.get(), "idGruppoUnita", idGruppoUnita, "TfrmGruppi::ApriUnitaDelGruppo");
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// The form has no owner; it is freed through the close action set in the constructor.
vcl::TForm* NuovoGruppi()
{
    frmGruppi = new TfrmGruppi();
    return frmGruppi;
}

// Selects the first group, in path order, that contains units of the condominium. All levels are
// loaded first, because that group may lie deep in the tree.
void ApriSulleUnita(condavero::TVornTreeView& albero, int idCondominio)
{
    albero.LoadAll();
    const std::string unita = " from GruppiUnita inner join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo where "
                              "Gruppi.idCondominio=" + regole::Id(idCondominio);
    int gruppo = 0;
    if (albero.Percorsi) {
        // The first by the paths the tree shows.
        const std::unordered_map<int, std::string> percorsi = albero.Percorsi();
        // Points into the local map, which is not changed during the loop, so the pointer stays
        // good. If group 7 has path B and group 9 has path A, primo moves from B to A and group 9
        // wins. Groups absent from the map are skipped.
        const std::string* primo = nullptr;
        std::unique_ptr<db::TDataSet> gruppi(DbQuery("select distinct Gruppi.idGruppo" + unita, true));
        for (; gruppi != nullptr && !gruppi->Eof(); gruppi->Next())
            if (const auto trovato = percorsi.find(GetFieldAsInt(gruppi.get(), "idGruppo"));
                trovato != percorsi.end() && (primo == nullptr || trovato->second < *primo)) {
                primo = &trovato->second;
                gruppo = trovato->first;
            }
    } else {
        // Binary order in the database matches the byte comparison of the strings in the other
        // branch, so both choose by the same rule; Ordine and the id break ties.
        gruppo = SelectInt("select Gruppi.idGruppo" + unita + " order by " + sqlEngine->SqlBinaryOrder("Gruppi.Path") +
                           ",(Gruppi.Ordine is not null),Gruppi.Ordine,Gruppi.idGruppo");
    }
    // With no group holding units, gruppo is 0; whenever SelectNode cannot find the node, the
    // first top-level one is taken, and an empty tree is left without a selection.
    if (!albero.SelectNode(gruppo) && albero.topLevelItemCount() > 0)
        albero.setCurrentItem(albero.topLevelItem(0));
}

// Maps the tree to the fields of the groups: idBase links a subgroup to the group above it, and
// Ordine sorts the siblings. It must run before the tree is loaded and sets no data source, which
// the caller provides.
void AlberoGruppi(condavero::TVornTreeView& albero)
{
    albero.SetHint(QStringLiteral("Gruppi di unit\u00e0 immobiliari"));
    albero.ListField = QStringLiteral("Nome");
    albero.KeyField = QStringLiteral("idGruppo");
    albero.LinkField = QStringLiteral("idBase");
    albero.KeyFieldSlave = QStringLiteral("idGruppo");
    albero.OrderField = QStringLiteral("Ordine");
    albero.IconField = QStringLiteral("Icona");
    albero.CaptionRoot = QStringLiteral("Gruppi");
    albero.HideLinked = true;
    albero.AllowInternalEditing = true;
}
