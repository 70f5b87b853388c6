#include "screen/dossiers/FormAliasMobile.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/ScelteRegistro.h"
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

#include <QFormLayout>
#include <QHBoxLayout>

using vornbase::clsString;

TfrmAliasMobile* frmAliasMobile = nullptr;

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
    const condavero::ComponentiScheda alias =
        condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali), datMaster.get(), {
        {Campo,   "txtAlias",            "Alias",        "Alias",
                  {.suggerimento = "nome dell'Alias (comparir\u00E0 negli SMS)"}},
        {Campo,   "txtCellulare",        "Cellulare",    "Cellulare",
                  {.suggerimento = "numero di cellulare associato all'Alias"}},
        {Campo,   "txtDescrizione",      "Descrizione",  "Descrizione", {.suggerimento = "descrizione dell'Alias"}},
        {Campo,   "txtOrdine",           "Ordine",       "Ordine",
                  {.suggerimento = "numero d'ordine negli elenchi di Alias"}},
        {Elenco,  "lkcmbCondomini",      "Condominio",   "idCondominio",
                  {.lista = {datCondomini.get(), "idCondominio", "Nome"}}},
        {Comando, "cmdSceltaCondominio", "...",          {}, {.accanto = true}},
        {Campo,   "txtUuid",             "Registrazione", "uuidMD",
                  {.suggerimento = "codice di registrazione dell'Alias", .solaLettura = true}},
        {Comando, "cmdRegistraAlias",    "registralo",   {}, {.accanto = true}},
        {Nota,    nullptr,               "prima devi registrare il numero poi dovrai confermarlo inserendo il codice "
                                         "che riceverai sul cellulare"},
        {Campo,   "txtUuis",             "Conferma",     "uuisMD", {.solaLettura = true}},
        {Comando, "BitBtn1",             "confermalo",   {}, {.accanto = true}},
    });
    txtAlias = alias.Di<vcl::TDBEdit>("txtAlias");
    txtCellulare = alias.Di<vcl::TDBEdit>("txtCellulare");
    txtDescrizione = alias.Di<vcl::TDBEdit>("txtDescrizione");
    txtOrdine = alias.Di<vcl::TDBEdit>("txtOrdine");
    lkcmbCondomini = alias.Di<vcl::TDBLookupComboBox>("lkcmbCondomini");
    cmdSceltaCondominio = alias.Di<vcl::TButton>("cmdSceltaCondominio");
    cmdSceltaCondominio->setMaximumWidth(32);
    txtUuid = alias.Di<vcl::TDBEdit>("txtUuid");
    cmdRegistraAlias = alias.Di<vcl::TButton>("cmdRegistraAlias");
    txtUuis = alias.Di<vcl::TDBEdit>("txtUuis");
    BitBtn1 = alias.Di<vcl::TButton>("BitBtn1");
    PrimoCampo = txtAlias;

    dbg->AddColumn(QStringLiteral("Alias"), QStringLiteral("Alias"), 110);
    dbg->AddColumn(QStringLiteral("Cellulare"), QStringLiteral("Cellulare"), 120);
    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200);

    auto* filtri = new vcl::TPanel(panGrigliaAiuto);
    filtri->SetName(QStringLiteral("panFiltri"));
    auto* lineaFiltri = new QHBoxLayout(filtri);
    lineaFiltri->setContentsMargins(4, 2, 4, 2);
    ckCondominioAttivo = new vcl::TCheckBox(filtri);
    ckCondominioAttivo->SetName(QStringLiteral("ckCondominioAttivo"));
    ckCondominioAttivo->SetCaption(QStringLiteral("del condominio attivo"));
    lineaFiltri->addWidget(ckCondominioAttivo);
    filtri->SetHeight(28);
    filtri->SetAlign(vcl::alTop);
    vcl::TControl::AlignControls(panGrigliaAiuto);

    ckCondominioAttivo->OnClick = [this](QObject*) { ckCondominioAttivoClick(); };
    cmdSceltaCondominio->OnClick = [this](QObject*) { cmdSceltaCondominioClick(); };
    cmdRegistraAlias->OnClick = [this](QObject* sender) { cmdRegistraAliasClick(sender); };
    BitBtn1->OnClick = [this](QObject* sender) { cmdRegistraAliasClick(sender); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmAliasMobile == this)
            frmAliasMobile = nullptr;
    };
}

TfrmAliasMobile::~TfrmAliasMobile()
{
    FormDestroy();
    if (frmAliasMobile == this)
        frmAliasMobile = nullptr;
}

void TfrmAliasMobile::FormCreate()
{
    RegistraDataSet(damCondavero != nullptr ? damCondavero->tblAliasMobile : nullptr);
    TfrmMDIScheda::FormCreate();
}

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
    ScegliCondominio(master, nullptr, clsString(), nullptr, 0);
}

void TfrmAliasMobile::cmdRegistraAliasClick(QObject* sender)
{
    db::TDataSet* master = Master();
    const int idAlias = master != nullptr && !master->IsEmpty() ? GetFieldAsInt(master, "idAliasMobile") : 0;
    if (idAlias == 0)
        return;
    clsString registrazione = GetFieldAsString(master, "uuidMD");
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
        master->Edit();
        master->FieldByName("uuidMD")->Clear();
        master->Post();
    }
    ApriInvioFascicolo('#', 0, idAlias);
}

vcl::TForm* NuovoAliasMobile()
{
    frmAliasMobile = new TfrmAliasMobile();
    return frmAliasMobile;
}
