/*
 * Builds the mobile alias form and runs the two steps that register and confirm a number. The
 * constructor composes the fields, list columns and filter box, and FormCreate registers the data
 * module's alias table before the base class starts up. The two registration buttons share one
 * handler, which tells them apart by sender and passes the current alias id to ApriInvioFascicolo.
 * The global pointer follows the life of the form: NuovoAliasMobile sets it, and closing or
 * destroying the form clears it.
 */
#include "screen/dossiers/FormAliasMobile.h"

#include "engine/state/DataModuli.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QLayout>

using vornbase::clsString;

TfrmAliasMobile* frmAliasMobile = nullptr;

// The lookup source datCondomini is filled before the form is composed, because the condominium
// combo is given its pointer there. Without a data module the source gets a null dataset and the
// form is still built.
TfrmAliasMobile::TfrmAliasMobile(QWidget* owner)
    : TfrmMDIScheda(owner), datCondomini(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmAliasMobile"));
    SetCaption(QStringLiteral("Alias mobile"));
    panTab->SetWidth(520);
    pag->setTabText(0, QStringLiteral("&Alias"));
    lbDati->SetCaption(QStringLiteral("dati dell'Alias mobile per l'invio SMS con DoduvOzudadi (Fascicoli)"));
    datCondomini->SetDataSet(damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblCondominiList")
                                                     : nullptr);
    using enum condavero::TipoRiga;
    // Composing also stores each created control in the member named by its .in, so the members
    // are null until this call returns. The registration and confirmation codes are read-only
    // here, and the handlers below work from the record, not from the boxes.
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo,   "txtAlias",            "Alias",        "Alias",
                  {.in = &txtAlias, .suggerimento = "nome dell'Alias (comparir\u00E0 negli SMS)"}},
        {Campo,   "txtCellulare",        "Cellulare",    "Cellulare",
                  {.in = &txtCellulare, .suggerimento = "numero di cellulare associato all'Alias"}},
        {Campo,   "txtDescrizione",      "Descrizione",  "Descrizione",
                  {.in = &txtDescrizione, .suggerimento = "descrizione dell'Alias"}},
        {Campo,   "txtOrdine",           "Ordine",       "Ordine",
                  {.in = &txtOrdine, .suggerimento = "numero d'ordine negli elenchi di Alias"}},
        {Elenco,  "lkcmbCondomini",      "Condominio",   "idCondominio",
                  {.in = &lkcmbCondomini, .lista = {datCondomini.get(), "idCondominio", "Nome"}}},
        {Comando, "cmdSceltaCondominio", "...",          {},
                  {.in = &cmdSceltaCondominio, .clic = [this] { cmdSceltaCondominioClick(); }, .scrive = true,
                   .accanto = true,
                   .larghezzaMassima = 32}},
        {Campo,   "txtUuid",             "Registrazione", "uuidMD",
                  {.in = &txtUuid, .suggerimento = "codice di registrazione dell'Alias", .solaLettura = true}},
        {Comando, "cmdRegistraAlias",    "registralo",   {},
                  {.in = &cmdRegistraAlias, .clic = [this] { cmdRegistraAliasClick(cmdRegistraAlias); },
                   .scrive = true, .accanto = true}},
        {Nota,    nullptr,               "prima devi registrare il numero poi dovrai confermarlo inserendo il codice "
                                         "che riceverai sul cellulare"},
        {Campo,   "txtUuis",             "Conferma",     "uuisMD", {.in = &txtUuis, .solaLettura = true}},
        {Comando, "BitBtn1",             "confermalo",   {},
                  {.in = &BitBtn1, .clic = [this] { cmdRegistraAliasClick(BitBtn1); },
                   .scrive = true, .accanto = true}},
    }));
    // Has to follow the composition above, which is what gives txtAlias its value.
    PrimoCampo = txtAlias;

    dbg->AddColumn(QStringLiteral("Alias"), QStringLiteral("Alias"), 110);
    dbg->AddColumn(QStringLiteral("Cellulare"), QStringLiteral("Cellulare"), 120);
    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200);

    // The filter above the list, laid by the panel's alignment.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", nullptr, [](vcl::TPanel& filtri) {
            filtri.SetHeight(28);
            filtri.SetAlign(vcl::alTop);
        }, condavero::Linea({
            condavero::Pezzo({Casella, "ckCondominioAttivo", "del condominio attivo", {},
                              {.in = &ckCondominioAttivo, .clic = [this] { ckCondominioAttivoClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}})),
    }));
    vcl::TControl::AlignControls(panGrigliaAiuto);

    // The handler already in place is kept and called first. The close action is set after it, so
    // whatever it chose is replaced by caFree and the form is destroyed on closing.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        // The comparison matters when a newer form has already taken the global: closing the older
        // one must not clear the pointer to the newer.
        if (frmAliasMobile == this)
            frmAliasMobile = nullptr;
    };
}

// FormDestroy runs in this body because datCondomini is still alive here; members are destroyed
// only after the body ends.
TfrmAliasMobile::~TfrmAliasMobile()
{
    FormDestroy();
    if (frmAliasMobile == this)
        frmAliasMobile = nullptr;
}

// The alias table is registered before the base FormCreate runs, so the base already knows it
// during its own start-up.
void TfrmAliasMobile::FormCreate()
{
    RegistraDataSet(damCondavero != nullptr ? damCondavero->tblAliasMobile : nullptr);
    TfrmMDIScheda::FormCreate();
}

// Switches the filter on the alias table on or off; the condition itself is not set here.
void TfrmAliasMobile::ckCondominioAttivoClick()
{
    if (db::TDataSet* master = Master())
        master->SetFiltered(ckCondominioAttivo->Checked());
}

void TfrmAliasMobile::cmdSceltaCondominioClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || master->IsEmpty())
        return;
    static_cast<void>(ScegliCondominio(master, nullptr, clsString(), nullptr, 0));
}

// Shared by both buttons. Registering sends '#' and confirming sends '!', each with the alias id.
// Confirming needs a registration code in uuidMD, while registering again needs that code to be
// cleared first.
void TfrmAliasMobile::cmdRegistraAliasClick(QObject* sender)
{
    db::TDataSet* master = Master();
    // Zero stands for no usable alias: no table, an empty list or a row without an id. In these
    // cases nothing is opened.
    const int idAlias = master != nullptr && !master->IsEmpty() ? GetFieldAsInt(master, "idAliasMobile") : 0;
    if (idAlias == 0)
        return;
    clsString registrazione = GetFieldAsString(master, "uuidMD");
    // Trimmed so that a code made of blanks alone counts as not registered.
    registrazione.Trim();
    if (sender == BitBtn1) {
        if (registrazione.IsEmpty()) {
            condavero::MostraMessaggio(clsString("Devi prima registrare il numero!"), true, false);
            return;
        }
        ApriInvioFascicolo('!', 0, idAlias);
        return;
    }
    if (!registrazione.IsEmpty()) {
        condavero::MostraMessaggio(clsString("Il numero \xE8 gi\xE0 stato registrato!"), true, false);
        // Question icon, Yes, No and Cancel.
        if (condavero::MostraMessageBox("Vuoi annullare la registrazione e riprovare?\n\nFallo solo se hai cambiato "
                                        "il numero.",
                                        false, 0x23, std::string()) != 6)
            return;
        // Reached with Yes alone; No and Cancel both leave the old code in place. The cleared code
        // is posted before the registration opens, so the stored row no longer counts as
        // registered.
        master->Edit();
        master->FieldByName("uuidMD")->Clear();
        master->Post();
    }
    ApriInvioFascicolo('#', 0, idAlias);
}

// The new form replaces the global pointer and is returned as a plain form to the caller.
vcl::TForm* NuovoAliasMobile()
{
    frmAliasMobile = new TfrmAliasMobile();
    return frmAliasMobile;
}
