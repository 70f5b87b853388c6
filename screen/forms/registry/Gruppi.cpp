#include "screen/forms/registry/Gruppi.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/IconeAlbero.h"
#include "engine/business/Gruppi.h"
#include "engine/business/RegoleSql.h"
#include "engine/business/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornDrawGridIcons.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmGruppi* frmGruppi = nullptr;

namespace {

// Keeps the icon picker from following the icon edit while the picker itself writes the icon.
bool gCambioIcona = false;

bool SenzaRighe(const db::TDataSet* ds)
{
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

vcl::TButton* PulsanteGruppi(QWidget* padre, QHBoxLayout* riga, const char* nome, const char* testo,
                             const char* suggerimento)
{
    return condavero::ComandoScheda(padre, riga, nome, testo, suggerimento);
}

}  // namespace

TfrmGruppi::TfrmGruppi(QWidget* owner)
    : TfrmDefaultForm(owner), sqlUnitaDelGruppo(std::make_unique<db::TADOQuery>()),
      datGruppi(std::make_unique<db::TDataSource>()), datSottoGruppi(std::make_unique<db::TDataSource>()),
      datElementi(std::make_unique<db::TDataSource>()), datDetails(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmGruppi"));
    SetCaption(QStringLiteral("Gruppi"));
    HelpKeyword = QStringLiteral("Gruppi");
    SetFormStyle(vcl::fsMDIChild);
    resize(1280, 760);

    tblUnitaPerGruppi = condavero::TabellaPropria("tblUnitaPerGruppi", "Unita",
                                                  DelModulo<db::TDataSource>(damCondavero, "datCondomini"),
                                                  "IdCondominio", "idCondominio;Ordine;Interno;idUnita", false);
    for (const char* campo : {"calProprietario", "calAffittuario", "calUsufruttuario", "calTipologia"})
        tblUnitaPerGruppi->AddCalcField(campo, db::TFieldType::ftString);
    tblUnitaPerGruppi->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idProprietarioUni", "calProprietario", "Persone", "Nominativo", "idPersona");
        CacheCondavero.CampoLookup(ds, "idAffittuarioUni", "calAffittuario", "Persone", "Nominativo", "idPersona");
        CacheCondavero.CampoLookup(ds, "idUsufruttuarioUni", "calUsufruttuario", "Persone", "Nominativo",
                                   "idPersona");
        CacheCondavero.CampoLookup(ds, "idTipoUnita", "calTipologia", "TipoUnita", "Descrizione", "idTipologia");
    };
    sqlUnitaDelGruppo->Name = "sqlUnitaDelGruppo";
    sqlUnitaDelGruppo->SetConnection(condavero::ConnessioneMovimenti());
    sqlUnitaDelGruppo->ReadOnly = true;

    auto* righe = new QHBoxLayout(this);
    righe->setContentsMargins(4, 4, 4, 4);

    // Groups
    auto* colonnaGruppi = new QVBoxLayout();
    righe->addLayout(colonnaGruppi, 1);
    colonnaGruppi->addWidget(condavero::TitoloScheda(this, "gruppi del Condominio"));
    auto* barra = new QHBoxLayout();
    cmdSalvaGruppo = PulsanteGruppi(this, barra, "cmdSalvaGruppo", "Salva", "Salva le modifiche al gruppo");
    cmdAddGruppiBase = PulsanteGruppi(this, barra, "cmdAddGruppiBase", "+", "crea un nuovo gruppo di base");
    cmdAddSottogruppo =
        PulsanteGruppi(this, barra, "cmdAddSottogruppo", "++", "crea un nuovo sottogruppo del gruppo selezionato");
    cmdDelGruppi = PulsanteGruppi(this, barra, "cmdDelGruppi", "-", "cancella il gruppo selezionato");
    cmdModGruppo = PulsanteGruppi(this, barra, "cmdModGruppo", "...", "modifica il gruppo selezionato");
    cmdReloadGruppi = PulsanteGruppi(this, barra, "cmdReloadGruppi", "r", "rilegge i gruppi");
    barra->addStretch(1);
    colonnaGruppi->addLayout(barra);
    trvGruppi = new condavero::TVornTreeView(this);
    trvGruppi->SetName(QStringLiteral("trvGruppi"));
    trvGruppi->SetHint(QStringLiteral("Gruppi di unit\u00e0 immobiliari"));
    trvGruppi->ListField = QStringLiteral("Nome");
    trvGruppi->KeyField = QStringLiteral("idGruppo");
    trvGruppi->LinkField = QStringLiteral("idBase");
    trvGruppi->KeyFieldSlave = QStringLiteral("idGruppo");
    trvGruppi->OrderField = QStringLiteral("Ordine");
    trvGruppi->IconField = QStringLiteral("Icona");
    trvGruppi->CaptionRoot = QStringLiteral("Gruppi");
    trvGruppi->HideLinked = true;
    trvGruppi->AllowInternalEditing = true;
    trvGruppi->setDragDropMode(QAbstractItemView::InternalMove);
    trvGruppi->CaptionForCreateItem = QStringLiteral("Crea Gruppi di base");
    trvGruppi->CaptionForCreateSubItem = QStringLiteral("Crea Sottogruppi");
    trvGruppi->CaptionForDeleteItem = QStringLiteral("Cancella il Gruppo selezionato");
    trvGruppi->CaptionForChangeItem = QStringLiteral("Modifica");
    trvGruppi->CaptionForMoveUp = QStringLiteral("Sposta in alto");
    trvGruppi->CaptionForMoveDown = QStringLiteral("Sposta in basso");
    trvGruppi->CaptionForPromoteItem = QStringLiteral("Sposta alla base");
    trvGruppi->AskItemName = QStringLiteral("Nome del Gruppo");
    trvGruppi->AskDeleteItem = QStringLiteral("CANCELLO il Gruppo?");
    trvGruppi->AskForMoveItem = QStringLiteral("Sposto il Gruppo?");
    trvGruppi->DataSourceMaster = datGruppi.get();
    trvGruppi->DataSourceSlave = datSottoGruppi.get();
    colonnaGruppi->addWidget(trvGruppi, 1);
    grdIconeGruppi = new condavero::TVornDrawGridIcons(this);
    grdIconeGruppi->SetName(QStringLiteral("grdIconeGruppi"));
    grdIconeGruppi->setToolTip(QStringLiteral("fai doppio click per cambiare l'icona del gruppo"));
    grdIconeGruppi->SetFixedCols(0);
    grdIconeGruppi->SetFixedRows(0);
    grdIconeGruppi->SetColCount(3);
    grdIconeGruppi->SetDefaultColWidth(26);
    grdIconeGruppi->SetDefaultRowHeight(26);
    grdIconeGruppi->setFixedSize(3 * 27 + 22, 4 * 27 + 4);
    auto* sottoAlbero = new QHBoxLayout();
    sottoAlbero->addWidget(grdIconeGruppi);
    auto* campi = new QFormLayout();
    sottoAlbero->addLayout(campi, 1);
    colonnaGruppi->addLayout(sottoAlbero);
    using enum condavero::TipoRiga;
    condavero::ComponiScheda(this, campi, datGruppi.get(), {
        {Campo,  "txtGruppiNome",    "Nome",   "Nome"},
        {Campo,  "txtGruppiOrdine",  "Ordine", "Ordine"},
        {Spunta, "ckPrincipale",     "gruppo principale", "bPrincipale"},
        {Spunta, "ckSaltoPagina",    "salto pagina nei Bilanci per Gruppi", "bSaltoPagina",
                 {.suggerimento = "nelle stampe dei Bilanci per Gruppi, attiva il salto pagina  (solo se il parametro "
                                  "SaltoPagina della stampa \u00e8 attivo)"}},
    });
    // Hidden: it keeps the icon picker in step with the group.
    txtGruppiIcona = condavero::CampoScheda(this, nullptr, datGruppi.get(), "txtGruppiIcona", "Icona", "Icona");
    txtGruppiIcona->setVisible(false);

    // Every unit
    auto* colonnaUnita = new QVBoxLayout();
    righe->addLayout(colonnaUnita, 2);
    colonnaUnita->addWidget(condavero::TitoloScheda(this, "tutte le unit\u00e0 del Condominio"));
    auto* comandiUnita = new QHBoxLayout();
    dbnavUnita = condavero::NavigatoreScheda(this, datElementi.get(), "dbnavUnita");
    comandiUnita->addWidget(dbnavUnita);
    cmdAggiungiUnitaAlGruppo =
        PulsanteGruppi(this, comandiUnita, "cmdAggiungiUnitaAlGruppo", ">>", "aggiunge l'unit\u00e0 al gruppo");
    lblTipologia = new QLabel(this);
    lblTipologia->setObjectName(QStringLiteral("lblTipologia"));
    comandiUnita->addWidget(lblTipologia, 1);
    colonnaUnita->addLayout(comandiUnita);
    dbg = new condavero::TVornDBGrid(this);
    dbg->SetName(QStringLiteral("dbg"));
    dbg->SetDataSource(datElementi.get());
    dbg->ReadOnly = true;
    dbg->SetStripes();
    dbg->AddColumn(QStringLiteral("Interno"), QStringLiteral("Interno"), 60);
    dbg->AddColumn(QStringLiteral("calProprietario"), QStringLiteral("Proprietario"), 150);
    dbg->AddColumn(QStringLiteral("calAffittuario"), QStringLiteral("Affittuario"), 130);
    dbg->AddColumn(QStringLiteral("calUsufruttuario"), QStringLiteral("Usufruttuario"), 130);
    dbg->AddColumn(QStringLiteral("calTipologia"), QStringLiteral("Tipologia"), 110);
    dbg->AddColumn(QStringLiteral("DataSubentro"), QStringLiteral("Data Subentro"), 85);
    dbg->AddColumn(QStringLiteral("Piano"), QStringLiteral("Piano"), 50);
    colonnaUnita->addWidget(dbg, 1);

    // The group's units
    auto* colonnaGruppo = new QVBoxLayout();
    righe->addLayout(colonnaGruppo, 1);
    colonnaGruppo->addWidget(condavero::TitoloScheda(this, "unit\u00e0 del Gruppo selezionato"));
    auto* comandiGruppo = new QHBoxLayout();
    cmdMostraUnita =
        PulsanteGruppi(this, comandiGruppo, "cmdMostraUnita", "scheda", "va alla scheda dell'unit\u00e0 immobiliare");
    cmdTogliUnita = PulsanteGruppi(this, comandiGruppo, "cmdTogliUnita", "<<", "toglie l'unit\u00e0 dal gruppo");
    comandiGruppo->addStretch(1);
    colonnaGruppo->addLayout(comandiGruppo);
    grdDetails = new condavero::TVornDBGrid(this);
    grdDetails->SetName(QStringLiteral("grdDetails"));
    grdDetails->SetDataSource(datDetails.get());
    grdDetails->ReadOnly = true;
    grdDetails->AddColumn(QStringLiteral("Sigla"), QStringLiteral("Sigla"), 90);
    grdDetails->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 120);
    grdDetails->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);
    colonnaGruppo->addWidget(grdDetails, 1);

    cmdSalvaGruppo->OnClick = [this](QObject*) { cmdSalvaGruppoClick(); };
    cmdAddGruppiBase->OnClick = [this](QObject*) { cmdAddGruppiBaseClick(); };
    cmdAddSottogruppo->OnClick = [this](QObject*) { cmdAddSottogruppoClick(); };
    cmdDelGruppi->OnClick = [this](QObject*) { cmdDelGruppiClick(); };
    cmdModGruppo->OnClick = [this](QObject*) { cmdModGruppoClick(); };
    cmdReloadGruppi->OnClick = [this](QObject*) { cmdReloadGruppiClick(); };
    grdIconeGruppi->OnDblClick = [this](QObject*) { grdIconeGruppiDblClick(); };
    txtGruppiIcona->OnChange = [this](QObject*) { txtGruppiIconaChange(); };
    cmdAggiungiUnitaAlGruppo->OnClick = [this](QObject*) { cmdAggiungiUnitaAlGruppoClick(); };
    dbg->OnDblClick = [this](QObject*) { dbgDblClick(); };
    cmdTogliUnita->OnClick = [this](QObject*) { cmdTogliUnitaClick(); };
    grdDetails->OnDblClick = [this](QObject*) { grdDetailsDblClick(); };
    cmdMostraUnita->OnClick = [this](QObject*) { cmdMostraUnitaClick(); };
    trvGruppi->OnChange = [this](QObject*) { ApriUnitaDelGruppo(0); };
    datElementi->OnDataChange = [this](db::TDataSource*, db::TField*) {
        db::TDataSet* unita = tblUnitaPerGruppi.get();
        lblTipologia->setText(SenzaRighe(unita) ? QString()
                                                : QString::fromStdString(GetFieldAsString(unita, "calTipologia")
                                                                             .ToStdString()));
    };
    OnShow = [this](QObject*) { FormShow(); };
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        azione = vcl::caFree;
        if (frmGruppi == this)
            frmGruppi = nullptr;
    };
}

TfrmGruppi::~TfrmGruppi()
{
    FormDestroy();
    if (frmGruppi == this)
        frmGruppi = nullptr;
}

void TfrmGruppi::FormCreate()
{
    TfrmDefaultForm::FormCreate();
    if (damCondominio == nullptr)
        return;
    datGruppi->SetDataSet(damCondominio->tblGruppi);
    datSottoGruppi->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGruppiDerivati"));
    datElementi->SetDataSet(tblUnitaPerGruppi.get());
    datDetails->SetDataSet(sqlUnitaDelGruppo.get());
    grdIconeGruppi->SetImages(IconeAlbero());
    for (db::TDataSet* ds : {datGruppi->DataSet(), datSottoGruppi->DataSet(), datElementi->DataSet()})
        UseDataSet(ds);
    aperti_ = true;
    if (db::TField* subentro = tblUnitaPerGruppi->FindField("DataSubentro"))
        subentro->DisplayFormat = "dd/mm/yyyy";
    SetWindowState(vcl::wsMaximized);
}

void TfrmGruppi::FormDestroy()
{
    datElementi->OnDataChange = nullptr;
    if (!aperti_)
        return;
    aperti_ = false;
    for (db::TDataSet* ds : {datGruppi->DataSet(), datSottoGruppi->DataSet(), datElementi->DataSet()})
        ReleaseDataSet(ds);
    sqlUnitaDelGruppo->Close();
}

db::TDataSet* TfrmGruppi::Gruppi() const
{
    return datGruppi->DataSet();
}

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
        condavero::MostraAvanzamento(clsString("Aggiornamento collegamenti tra Gruppi..."));
        AggiornaPercorsiGruppi(Gestione.idCondominio);
        condavero::MostraAvanzamento(clsString());
        trvGruppi->Images = IconeAlbero();
        trvGruppi->Reload();
        PrimoNodo();
        trvGruppi->RecurseExpand();
        ApriUnitaDelGruppo(0);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmGruppi::cmdSalvaGruppoClick()
{
    db::TDataSet* gruppi = Gruppi();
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

void TfrmGruppi::cmdReloadGruppiClick()
{
    trvGruppi->Reload();
    PrimoNodo();
}

void TfrmGruppi::grdIconeGruppiDblClick()
{
    db::TDataSet* gruppi = Gruppi();
    QTreeWidgetItem* nodo = trvGruppi->currentItem();
    if (SenzaRighe(gruppi) || nodo == nullptr || condavero::TVornTreeView::NodeKey(nodo) == 0)
        return;
    const int icona = grdIconeGruppi->GetIconIndex();
    gCambioIcona = true;
    try {
        if (gruppi->State() != db::TDataSetState::dsEdit && gruppi->State() != db::TDataSetState::dsInsert)
            gruppi->Edit();
        SetFieldAsInt(gruppi, "Icona", icona);
        if (icona >= 0 && icona < IconeAlbero()->Count())
            nodo->setIcon(0, IconeAlbero()->Icon(icona));
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    gCambioIcona = false;
    trvGruppi->viewport()->update();
}

void TfrmGruppi::txtGruppiIconaChange()
{
    db::TDataSet* gruppi = Gruppi();
    if (gCambioIcona || gruppi == nullptr || !gruppi->Active())
        return;
    gCambioIcona = true;
    grdIconeGruppi->SetIconIndex(GetFieldAsInt(gruppi, "Icona"));
    gCambioIcona = false;
}

void TfrmGruppi::AggiungiUnitaAlGruppo()
{
    const int gruppo = trvGruppi->SelectedKey();
    const int unita = SenzaRighe(tblUnitaPerGruppi.get()) ? 0 : GetFieldAsInt(tblUnitaPerGruppi.get(), "idUnita");
    if (gruppo == 0 || unita == 0)
        return;
    const condavero::clsMouseWait attesa;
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
    if (fatto && aggiunta)
        RefreshDataSet(tblUnitaPerGruppi.get());
    ApriUnitaDelGruppo(posizione);
}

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
    if (unita != 0 && LocateId(DelModulo<db::TADOTable>(damCondominio, "tblUnita"), "idUnita", unita))
        ApriForm(clsString("frmUnita"));
}

void TfrmGruppi::ApriUnitaDelGruppo(int idGruppoUnita)
{
    try {
        sqlUnitaDelGruppo->Close();
        sqlUnitaDelGruppo->SetSQL("select GruppiUnita.idGruppoUnita,GruppiUnita.idUnita,GruppiUnita.idGruppo,"
                                  "Unita.Sigla,Unita.Ordine,TipoUnita.Descrizione from GruppiUnita inner join Unita on "
                                  "GruppiUnita.idUnita=Unita.idUnita and GruppiUnita.idGruppo=" +
                                  regole::Id(trvGruppi->SelectedKey()) +
                                  " left join TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia "
                                  "order by Unita.Ordine");
        sqlUnitaDelGruppo->Open();
        if (idGruppoUnita != 0)
            LocateId(sqlUnitaDelGruppo.get(), "idGruppoUnita", idGruppoUnita);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

vcl::TForm* NuovoGruppi()
{
    frmGruppi = new TfrmGruppi();
    return frmGruppi;
}
