#include "screen/forms/registry/Unita.h"

#include "engine/data/TestoDatabase.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/Intestazione.h"
#include "engine/app/context/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/app/context/Scelte.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Anagrafica.h"
#include "engine/business/Principale.h"
#include "engine/business/RegoleCapitoli.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/business/Gruppi.h"
#include "engine/business/Subentri.h"
#include "engine/business/UnitaDellaPersona.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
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

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

using condavero::DelModulo;
using vornbase::clsString;

TfrmUnita* frmUnita = nullptr;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

}  // namespace

TfrmUnita::TfrmUnita(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datSubentri(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmUnita"));
    SetCaption(QString::fromUtf8("Unità immobiliari"));
    HelpKeyword = QStringLiteral("Unita'");
    resize(1200, 720);
    panTab->SetWidth(620);
    pag->setTabText(0, QString::fromUtf8("&Unità"));
    lbDati->SetCaption(QString::fromUtf8("dati dell'unità immobiliare"));

    db::TDataSource* condomini = DelModulo<db::TDataSource>(damCondavero, "datCondomini");
    tblGruppiPrincipali =
        condavero::TabellaPropria("tblGruppiPrincipali", "Gruppi", condomini, "IdCondominio", "idCondominio;Path", true);
    tblGruppiPrincipali->AddCalcField("calPath", db::TFieldType::ftString);
    tblGruppiPrincipali->OnCalcFields = CalcolaPercorsoGruppo;
    tblGruppiPrincipali->OnFilterRecord = [](db::TDataSet* ds, bool& accetta) {
        accetta = GetFieldAsBool(ds, "bDerivatoPrincipale");
    };
    tblGruppiPrincipali->SetFiltered(true);
    // The units of the condominium shown; following the condominium list spares a new read at every unit.
    tblUnitaPertinenze = condavero::TabellaPropria("tblUnitaPertinenze", "Unita", condomini, "IdCondominio",
                                                   "idCondominio;Ordine;Interno;idUnita", true);
    tblSubalterni = condavero::TabellaPropria("tblSubalterni", "Subalterni", datMaster.get(), "IdUnita",
                                              "idUnita;Ordine", false);
    tblSubalterni->OnNewRecord = [this](db::TDataSet* ds) { tblSubalterniNewRecord(ds); };
    tblSubalterni->BeforePost = [this](db::TDataSet* ds) { tblSubalterniBeforePost(ds); };
    tblSubalterni->AfterPost = [this](db::TDataSet* ds) { tblSubalterniAfterPost(ds); };
    tblGruppiUnita = condavero::TabellaPropria("tblGruppiUnita", "GruppiUnita", datMaster.get(), "IdUnita",
                                               "idUnita;idGruppo", false);
    tblGruppiUnita->AddCalcField("calGruppo", db::TFieldType::ftString);
    tblGruppiUnita->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idGruppo", "calGruppo", "Gruppi", "Nome", "idGruppo");
    };
    // A posted membership rebuilds what the allocation reads of the group tree (the unit's group, the expanded
    // memberships); its check writes its own errors to the log. A unit's count of groups follows its memberships.
    tblGruppiUnita->AfterPost = [](db::TDataSet*) { AggiornaGruppi(Gestione.idCondominio); };
    LegaNumeroGruppi(tblGruppiUnita.get());
    tblAllegatiUnita = condavero::TabellaPropria("tblAllegatiUnita", "Allegati", datMaster.get(), "IdCondominio;IdUnita",
                                                 "idCondominio;idMaster", false);
    tblAllegatiUnita->SetFilter("Tipo=5");
    tblAllegatiUnita->SetFiltered(true);
    tblAllegatiUnita->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 5); };
    datSubentri->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblSubentri"));
    tblContatoriSubentro = condavero::TabellaPropria("tblContatoriSubentro", "Contatori", datSubentri.get(), "IdSubentro",
                                                     "idSubentro", false);
    tblContatoriSubentro->AddCalcField("calTabella", db::TFieldType::ftString);
    tblContatoriSubentro->OnCalcFields = [this](db::TDataSet* ds) {
        if (!tblContatoriSubentro->ControlsDisabled())
            CacheCondavero.CampoLookup(ds, "idTabella", "calTabella", "Tabelle", "Nome", "idTabella");
    };
    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datGruppiPrincipali = condavero::FonteDi(tblGruppiPrincipali.get());
    datSubalterni = condavero::FonteDi(tblSubalterni.get());
    datUnitaPertinenze = condavero::FonteDi(tblUnitaPertinenze.get());
    datGruppiUnita = condavero::FonteDi(tblGruppiUnita.get());
    datContatoriSubentro = condavero::FonteDi(tblContatoriSubentro.get());
    datCerca = condavero::FonteDi(sqlCerca.get());

    CostruisciUnita();
    CostruisciSubentri();
    CostruisciCatasto();
    CostruisciAltre();

    dbg->AddColumn(QStringLiteral("Interno"), QStringLiteral("Interno"), 60);
    dbg->AddColumn(QStringLiteral("calProprietario"), QStringLiteral("Proprietario"), 150).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calAffittuario"), QStringLiteral("Affittuario"), 120).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calUsufruttuario"), QStringLiteral("Usufruttuario"), 120).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("calGruppoUni"), QStringLiteral("Gruppo"), 100).ReadOnly = true;
    dbg->AddColumn(QStringLiteral("DataSubentro"), QStringLiteral("DataSubentro"), 80).ReadOnly = true;
    pag->OnChange = [this](QObject*) { pagUnitaChange(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmUnita == this)
            frmUnita = nullptr;
    };
}

TfrmUnita::~TfrmUnita()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    if (db::TDataSet* master = Master())
        master->KeepCalculatedCells = false;
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmUnita == this)
        frmUnita = nullptr;
}

void TfrmUnita::CostruisciUnita()
{
    db::TDataSource* master = datMaster.get();
    auto* campi = new QFormLayout(panGenerali);
    txtInterno = condavero::CampoScheda(panGenerali, campi, master, "txtInterno", "Interno", "Interno");
    txtInterno->SetHint(QStringLiteral("Nome dell'interno"));
    condavero::CampoScheda(panGenerali, campi, master, "txtPiano", "Piano", "Piano")
        ->SetHint(QStringLiteral("Piano di appartenenza"));
    auto* ordine = condavero::CampoScheda(panGenerali, nullptr, master, "txtOrdine", "", "Ordine");
    cmdRiordina = condavero::ConPulsante(panGenerali, campi, ordine, "Ordine", "cmdRiordina", "^v", "riordina le unità immobiliari");
    auto* tipo = condavero::ElencoScheda(panGenerali, master, "lkcmbTipo", "IdTipoUnita",
                                         DelModulo<db::TDataSource>(damCondavero, "datTipoUnita"), "IdTipologia",
                                         "Descrizione");
    tipo->SetHint(QString::fromUtf8("Tipologia dell'unità"));
    cmdTipo = condavero::ConPulsante(panGenerali, campi, tipo, "Tipo", "cmdTipo", "...",
                          "Mostra l'elenco delle tipologie delle unità");
    auto* gruppo = condavero::ElencoScheda(panGenerali, master, "lkcmbGruppoUni", "idGruppoUni",
                                           datGruppiPrincipali.get(), "IdGruppo", "Nome");
    gruppo->SetHint(QString::fromUtf8("Gruppo principale dell'Unità Immobiliare"));
    cmdSceltaGruppoUni = condavero::ConPulsante(panGenerali, campi, gruppo, "Gruppo", "cmdSceltaGruppoUni", "...", "Seleziona il Gruppo");
    condavero::CampoScheda(panGenerali, campi, master, "txtDataCreazione", "Creata il", "DataCreazione")
        ->SetHint(QString::fromUtf8("Data di creazione dell'Unità (nuova costruzione o divisione ecc.)"));
    condavero::CampoScheda(panGenerali, campi, master, "txtDataCessazione", "Cessata il", "DataCessazione")
        ->SetHint(QString::fromUtf8("Data di cessazione dell'Unità (per fusione, distruzione ecc.)"));
    auto* pertinenza = condavero::ElencoScheda(panGenerali, master, "lkcmbPertinenza", "idPertinenzaDi",
                                               datUnitaPertinenze.get(), "IdUnita", "Sigla");
    pertinenza->SetHint(QString::fromUtf8("eventuale Unità principale di cui questa è una pertinenza"));
    cmdPertinenza = condavero::ConPulsante(panGenerali, campi, pertinenza, "Pertinenza di", "cmdPertinenza", "...",
                                "Mostra l'elenco delle tipologie delle unità");
    auto* note = new vcl::TDBRichEdit(panGenerali);
    note->SetName(QStringLiteral("memNote"));
    note->SetDataSource(master);
    note->SetDataField(QStringLiteral("Note"));
    note->SetHint(QStringLiteral("Note libere"));
    campi->addRow(QStringLiteral("Note libere"), note);
    PrimoCampo = txtInterno;
    // The Delete key empties a lookup box.
    for (vcl::TDBLookupComboBox* box : {tipo, gruppo, pertinenza})
        box->OnKeyDown = [box, master](QObject*, int& tasto, Qt::KeyboardModifiers) {
            if (tasto == vcl::VK_DELETE && box->Field() != nullptr && master->DataSet() != nullptr) {
                EditRecord(master->DataSet());
                box->Field()->Clear();
                tasto = 0;
            }
        };
    cmdTipo->OnClick = [this](QObject*) { cmdTipoClick(); };
    cmdSceltaGruppoUni->OnClick = [this](QObject*) { cmdSceltaGruppoUniClick(); };
    cmdPertinenza->OnClick = [this](QObject*) { cmdSceltaGruppoUniClick(); };
    cmdRiordina->OnClick = [this](QObject*) { cmdRiordinaClick(); };
}

void TfrmUnita::CostruisciSubentri()
{
    tbsSubentri = pag->AddPage(QStringLiteral("tbsSubentri"), QStringLiteral("Subentri"));
    auto* colonna = new QVBoxLayout(tbsSubentri);
    colonna->addWidget(condavero::TitoloScheda(tbsSubentri, "subentri succedutisi nell'unità immobiliare"));
    dbgSubentri = new condavero::TVornDBGrid(tbsSubentri);
    dbgSubentri->SetName(QStringLiteral("dbgSubentri"));
    dbgSubentri->SetDataSource(datSubentri.get());
    dbgSubentri->AddColumn(QStringLiteral("UniDal"), QStringLiteral("Dal giorno"), 80);
    dbgSubentri->AddColumn(QStringLiteral("calProprietario"), QStringLiteral("Proprietario"), 140).ReadOnly = true;
    dbgSubentri->AddColumn(QStringLiteral("calAffittuario"), QStringLiteral("Affittuario"), 120).ReadOnly = true;
    dbgSubentri->AddColumn(QStringLiteral("calUsufruttuario"), QStringLiteral("Usufruttuario"), 120).ReadOnly = true;
    dbgSubentri->AddColumn(QStringLiteral("bIgnoraSubentro"), QStringLiteral("Ignora Subentro"), 100);
    colonna->addWidget(dbgSubentri, 1);
    pagSubentri = new vcl::TPageControl(tbsSubentri);
    pagSubentri->SetName(QStringLiteral("pagSubentri"));
    colonna->addWidget(pagSubentri, 1);

    vcl::TTabSheet* dati = pagSubentri->AddPage(QStringLiteral("tbsDatiSubentro"), QStringLiteral("Dati subentro"));
    auto* datiColonna = new QVBoxLayout(dati);
    datiColonna->addWidget(condavero::TitoloScheda(dati, "impostazione del subentro"));
    auto* campi = new QFormLayout();
    datiColonna->addLayout(campi);
    db::TDataSource* periodi = datSubentri.get();
    txtUniDal = condavero::CampoScheda(dati, campi, periodi, "txtUniDal", "Dalla data", "UniDal");
    const auto ruolo = [&](const char* etichetta, const char* nome, const char* campo, const char* lista,
                           const char* nuovo, const char* scelta, vcl::TDBLookupComboBox*& box, vcl::TButton*& add,
                           vcl::TButton*& pro) {
        auto* riga = new QHBoxLayout();
        box = condavero::ElencoScheda(dati, periodi, nome, campo, DelModulo<db::TDataSource>(damCondominio, lista),
                                      "IdPersona", "Nominativo");
        riga->addWidget(box, 1);
        add = condavero::ComandoScheda(dati, riga, nuovo, "nuovo");
        pro = condavero::ComandoScheda(dati, riga, scelta, "...");
        campi->addRow(QString::fromUtf8(etichetta), riga);
    };
    ruolo("Proprietario", "lkcmbProprietario", "IdProprietario", "datProprietari", "cmdAddPro", "cmdPro",
          lkcmbProprietario, cmdAddPro, cmdPro);
    ruolo("Affittuario", "lkcmbAffittuario", "IdAffittuario", "datAffittuari", "cmdAddAff", "cmdAff", lkcmbAffittuario,
          cmdAddAff, cmdAff);
    ruolo("Usufruttuario", "lkcmbUsufruttuario", "idUsufruttuario", "datusufruttuari", "cmdAddUsu", "cmdUsu",
          lkcmbUsufruttuario, cmdAddUsu, cmdUsu);
    auto* ignora = condavero::SpuntaScheda(dati, periodi, "ckIgnoraSubentro", "ignora", "bIgnoraSubentro");
    ignora->SetHint(QStringLiteral("ignora il subentro dove possibile (nelle ricerche ecc.)"));
    campi->addRow(QString(), ignora);
    dbnavProAff = condavero::NavigatoreScheda(dati, periodi, "dbnavProAff");
    datiColonna->addWidget(dbnavProAff);
    auto* comandi = new QHBoxLayout();
    cmdAggiungiSubentro = condavero::ComandoScheda(dati, comandi, "cmdAggiungiSubentro", "Aggiungi un Subentro",
                                                   "crea un subentro");
    cmdSalvaSubentro = condavero::ComandoScheda(dati, comandi, "cmdSalvaSubentro", "Salva il Subentro",
                                                "salva le modifiche effettuate al subentro");
    cmdStampa = condavero::ComandoScheda(dati, comandi, "cmdStampa", "Stampa Lettera",
                                         "Stampa lettera agli interessati del subentro");
    datiColonna->addLayout(comandi);
    auto* ignoraComandi = new QHBoxLayout();
    cmdIgnoraCessati = condavero::ComandoScheda(dati, ignoraComandi, "cmdIgnoraCessati", "ignora persone cessate",
                                                "imposta \"da igniare\" i subentri dei cessati");
    cmdIgnoraPrecedenti = condavero::ComandoScheda(dati, ignoraComandi, "cmdIgnoraPrecedenti", "ignora precedenti");
    cmdRipristinaTutti = condavero::ComandoScheda(dati, ignoraComandi, "cmdRipristinaTutti", "ripristina tutti",
                                                  "toglie il \"da ignoarare\" a tutti i subentri del Condominio");
    datiColonna->addLayout(ignoraComandi);
    datiColonna->addStretch();

    tbsContatori = pagSubentri->AddPage(QStringLiteral("tbsContatori"), QStringLiteral("Contatori"));
    auto* contatori = new QVBoxLayout(tbsContatori);
    contatori->addWidget(condavero::TitoloScheda(tbsContatori, "contatori legati al subentro selezionato"));
    contatori->addWidget(condavero::NavigatoreScheda(tbsContatori, datContatoriSubentro.get(), "dbnavContatori"));
    dbgContatori = new condavero::TVornDBGrid(tbsContatori);
    dbgContatori->SetName(QStringLiteral("dbgContatori"));
    dbgContatori->SetDataSource(datContatoriSubentro.get());
    dbgContatori->AddColumn(QStringLiteral("calTabella"), QStringLiteral("Tabella"), 160).ReadOnly = true;
    dbgContatori->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 50);
    dbgContatori->AddColumn(QStringLiteral("Contatore"), QStringLiteral("Contatore"), 90);
    contatori->addWidget(dbgContatori, 1);

    cmdAggiungiSubentro->OnClick = [this](QObject*) { cmdAggiungiSubentroClick(); };
    cmdSalvaSubentro->OnClick = [this](QObject*) { cmdSalvaSubentroClick(); };
    cmdAddPro->OnClick = [this](QObject*) { cmdAddClick(1); };
    cmdAddAff->OnClick = [this](QObject*) { cmdAddClick(2); };
    cmdAddUsu->OnClick = [this](QObject*) { cmdAddClick(4); };
    cmdPro->OnClick = [this](QObject*) { cmdProClick(1); };
    cmdAff->OnClick = [this](QObject*) { cmdProClick(2); };
    cmdUsu->OnClick = [this](QObject*) { cmdProClick(4); };
    cmdIgnoraPrecedenti->OnClick = [this](QObject*) { cmdIgnoraCessatiClick(0); };
    cmdIgnoraCessati->OnClick = [this](QObject*) { cmdIgnoraCessatiClick(1); };
    cmdRipristinaTutti->OnClick = [this](QObject*) { cmdIgnoraCessatiClick(2); };
    cmdStampa->OnClick = [this](QObject*) { cmdStampaClick(); };
    pagSubentri->OnChange = [this](QObject*) { ApriPagine(); };
    tblContatoriSubentro->DisableControls();
}

void TfrmUnita::CostruisciCatasto()
{
    tbsCatasto = pag->AddPage(QStringLiteral("tbsCatasto"), QStringLiteral("Catasto"));
    auto* colonna = new QVBoxLayout(tbsCatasto);
    colonna->addWidget(condavero::TitoloScheda(tbsCatasto, "dati catastali dell'unità immobiliare"));
    dbnavSubalterni = condavero::NavigatoreScheda(tbsCatasto, datSubalterni.get(), "dbnavSubalterni");
    colonna->addWidget(dbnavSubalterni);
    dbgSubalterni = new condavero::TVornDBGrid(tbsCatasto);
    dbgSubalterni->SetName(QStringLiteral("dbgSubalterni"));
    dbgSubalterni->SetDataSource(datSubalterni.get());
    for (const char* campo : {"ComuneSub", "SezioneAmministrativa", "SezioneUrbana", "Foglio", "Mappale", "Subalterno",
                              "SubalternoBarra", "Categoria", "Vani", "m2", "Rendita", "Ordine", "DataDal", "DataAl",
                              "Note"})
        dbgSubalterni->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 60);
    colonna->addWidget(dbgSubalterni, 1);
    auto* campi = new QFormLayout();
    colonna->addLayout(campi);
    db::TDataSource* righe = datSubalterni.get();
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtComuneSub", "Comune", "ComuneSub");
    auto* sezione = new QHBoxLayout();
    sezione->addWidget(condavero::CampoScheda(tbsCatasto, nullptr, righe, "txtSezioneAmministrativa", "",
                                              "SezioneAmministrativa"));
    sezione->addWidget(new QLabel(QStringLiteral("-"), tbsCatasto));
    sezione->addWidget(condavero::CampoScheda(tbsCatasto, nullptr, righe, "txtSezioneUrbana", "", "SezioneUrbana"));
    campi->addRow(QStringLiteral("Sezione"), sezione);
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtFoglio", "Foglio", "Foglio");
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtMappale", "Mappale", "Mappale")
        ->SetHint(QStringLiteral("Mappale o particella"));
    auto* subalterno = new QHBoxLayout();
    subalterno->addWidget(condavero::CampoScheda(tbsCatasto, nullptr, righe, "txtSubalterno", "", "Subalterno"));
    subalterno->addWidget(new QLabel(QStringLiteral("/"), tbsCatasto));
    auto* barra = condavero::CampoScheda(tbsCatasto, nullptr, righe, "txtSubalternoBarra", "", "SubalternoBarra");
    barra->SetHint(QStringLiteral("Barra subalterno (es: 100/a inserire a)"));
    subalterno->addWidget(barra);
    campi->addRow(QStringLiteral("Subalterno"), subalterno);
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtCategoria", "Categoria", "Categoria")
        ->SetHint(QStringLiteral("Categoria catastale (A1, A2 ecc.)"));
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtVani", "Vani", "Vani")->SetHint(QStringLiteral("Vani catastali"));
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtM2", "m2", "m2")->SetHint(QStringLiteral("Superficie"));
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtRendita", "Rendita", "Rendita")
        ->SetHint(QStringLiteral("Rendita catastale"));
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtOrdineSub", "Ordine", "Ordine")
        ->SetHint(QStringLiteral("Ordine di visualizzazione"));
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtDataDal", "Dalla data", "DataDal");
    condavero::CampoScheda(tbsCatasto, campi, righe, "txtDataAl", "alla data", "DataAl");
    campi->addRow(QStringLiteral("Principale"),
                  condavero::SpuntaScheda(tbsCatasto, righe, "ckPrincipale", "per detrazioni", "bPrincipale"));
    condavero::MemoScheda(tbsCatasto, campi, righe, "memNoteSub", "Note", "Note");
    condavero::MemoScheda(tbsCatasto, campi, righe, "memIndirizzoSub", "Indirizzo", "Indirizzo")
        ->SetHint(QStringLiteral("Indirizzo, piano, interno ed eventuale protocollo ultimo accatastamento"));
    condavero::MemoScheda(tbsCatasto, campi, righe, "memAnnotazioni", "Annotazioni", "Annotazioni")
        ->SetHint(QStringLiteral("Annotazioni dell'Ufficio del Catasto"));
}

void TfrmUnita::CostruisciAltre()
{
    tbsGruppi = pag->AddPage(QStringLiteral("tbsGruppi"), QStringLiteral("&Gruppi"));
    auto* gruppi = new QVBoxLayout(tbsGruppi);
    gruppi->addWidget(condavero::TitoloScheda(tbsGruppi, "elenco dei gruppi a cui l'unità appartiene"));
    dbnavGruppi = condavero::NavigatoreScheda(tbsGruppi, datGruppiUnita.get(), "dbnavGruppi");
    dbnavGruppi->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    dbnavGruppi->SetVisibile(condavero::TNavigateBtn::nbEdit, false);
    gruppi->addWidget(dbnavGruppi);
    dbgGruppi = new condavero::TVornDBGrid(tbsGruppi);
    dbgGruppi->SetName(QStringLiteral("dbgGruppi"));
    dbgGruppi->SetDataSource(datGruppiUnita.get());
    dbgGruppi->AddColumn(QStringLiteral("calGruppo"), QStringLiteral("Gruppo"), 240).ReadOnly = true;
    gruppi->addWidget(dbgGruppi, 1);

    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    tbsCerca = pag->AddPage(QStringLiteral("tbsCerca"), QStringLiteral("&Cerca"));
    auto* cerca = new QVBoxLayout(tbsCerca);
    auto* campi = new QFormLayout();
    cerca->addLayout(campi);
    auto* perInterno = new QHBoxLayout();
    txtCercaInterno = condavero::EditScheda(tbsCerca, nullptr, "txtCercaInterno", "");
    perInterno->addWidget(txtCercaInterno, 1);
    cmdCercaInterno = condavero::ComandoScheda(tbsCerca, perInterno, "cmdCercaInterno", "Cerca");
    campi->addRow(QStringLiteral("Interno"), perInterno);
    auto* perPersona = new QHBoxLayout();
    txtCercaPersona = condavero::EditScheda(tbsCerca, nullptr, "txtCercaPersona", "");
    perPersona->addWidget(txtCercaPersona, 1);
    cmdCercaPersona = condavero::ComandoScheda(tbsCerca, perPersona, "cmdCercaPersona", "Cerca");
    campi->addRow(QStringLiteral("Persona"), perPersona);
    ckTuttiCondomini = new vcl::TCheckBox(tbsCerca);
    ckTuttiCondomini->SetName(QStringLiteral("ckTuttiCondomini"));
    ckTuttiCondomini->SetCaption(QStringLiteral("Cerca in &tutti i Condomini"));
    campi->addRow(ckTuttiCondomini);
    dbgCerca = new condavero::TVornDBGrid(tbsCerca);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->AddColumn(QStringLiteral("Interno"), QStringLiteral("Interno"), 60);
    dbgCerca->AddColumn(QStringLiteral("Sigla"), QStringLiteral("Sigla"), 200);
    dbgCerca->AddColumn(QStringLiteral("DataSubentro"), QStringLiteral("DataSubentro"), 90);
    cerca->addWidget(dbgCerca, 1);

    cmdCercaInterno->OnClick = [this](QObject*) { cmdCercaClick(1); };
    cmdCercaPersona->OnClick = [this](QObject*) { cmdCercaClick(2); };
    const auto invio = [this](int tag) {
        return [this, tag](QObject*, QChar& tasto) {
            if (tasto == QChar(13) || tasto == QChar(10)) {
                tasto = QChar();
                cmdCercaClick(tag);
            }
        };
    };
    txtCercaInterno->OnKeyPress = invio(1);
    txtCercaPersona->OnKeyPress = invio(2);
    datCerca->OnDataChange = [this](db::TDataSource*, db::TField*) { datCercaDataChange(); };
    dbgCerca->OnDblClick = [this](QObject*) { dbgCercaDblClick(); };
}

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
    TfrmMDIScheda::FormCreate();
    frAllegati->datAllegati->SetDataSet(tblAllegatiUnita.get());
    // The units' calculated names depend on the row and on stored data alone: the grid reuses them until a write.
    if (db::TDataSet* master = Master())
        master->KeepCalculatedCells = true;
}

void TfrmUnita::pagUnitaChange()
{
    pagChange();
    PostIfEditing(Master());
    ApriPagine();
}

void TfrmUnita::ApriPagine()
{
    // The attachments and the meters are read only while their page shows.
    const bool allegati = pag->ActivePage() == tbsAllegati;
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
                tblContatoriSubentro->Open();
                tblContatoriSubentro->EnableControls();
            } else {
                tblContatoriSubentro->DisableControls();
                tblContatoriSubentro->Close();
            }
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmUnita::cmdCercaClick(int tag)
{
    try {
        const std::string condominio = Id(Gestione.idCondominio);
        const std::string r = ckTuttiCondomini->Checked() ? std::string() : "Unita.idCondominio=" + condominio + " and ";
        std::string testo;
        if (tag == 1) {
            testo = "select * from Unita  where " + r +
                    condavero::CondizioneLike("Interno", condavero::FromQtString(txtCercaInterno->Text()).ToStdString()) +
                    " order by Ordine,Interno";
        } else {
            testo = "select * from Unita where idUnita=0";
            const std::string rPersone = r.empty() ? std::string() : "idCondominio=" + condominio + " and ";
            std::vector<int> persone;
            std::unique_ptr<db::TDataSet> trovate(DbQuery(
                "select idPersona from Persone where " + rPersone +
                    condavero::CondizioneLike("Nominativo",
                                              condavero::FromQtString(txtCercaPersona->Text()).ToStdString()),
                true));
            if (trovate != nullptr)
                for (; !trovate->Eof(); trovate->Next())
                    persone.push_back(GetFieldAsInt(trovate.get(), "idPersona"));
            std::vector<int> unita;
            if (UnitaDellaPersona(persone, unita, !r.empty()) > 0) {
                std::string elenco;
                for (const int id : unita)
                    elenco += (elenco.empty() ? "" : ",") + Id(id);
                testo = "select * from Unita left join Subentri on Unita.idUnita=Subentri.idUnita where " + r +
                        " Unita.idUnita in(" + elenco + ") order by Ordine,Interno";
            }
        }
        sqlCerca->Close();
        sqlCerca->SetSQL(condavero::TestoPerDatabase(testo));
        RefreshDataSet(sqlCerca.get());
    } catch (const std::exception&) {
        // The result shows what the query holds.
        vornbase::TracciaEccezione("TfrmUnita::cmdCercaClick");
    }
}

void TfrmUnita::datCercaDataChange()
{
    if (sqlCerca->Active() && !sqlCerca->IsEmpty())
        LocateId(Master(), "idUnita", GetFieldAsInt(sqlCerca.get(), "idUnita"));
}

void TfrmUnita::dbgCercaDblClick()
{
    if (!sqlCerca->Active() || sqlCerca->IsEmpty())
        return;
    const int unita = GetFieldAsInt(sqlCerca.get(), "idUnita");
    const int condominio = GetFieldAsInt(sqlCerca.get(), "idCondominio");
    if (condominio != 0 && condominio != Gestione.idCondominio)
        PosizionaCondominio(condominio);
    LocateId(Master(), "idUnita", unita);
}

void TfrmUnita::cmdTipoClick()
{
    ApriForm(clsString("frmTipoUnita"));
}

void TfrmUnita::cmdSceltaGruppoUniClick()
{
    ScegliGruppo(Master(), nullptr, clsString(), clsString("idGruppoUni"));
}

void TfrmUnita::Numera(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    int contatore = 0;
    for (; !righe->Eof(); righe->Next()) {
        ++contatore;
        // A group without members still takes its number.
        if (const int unita = GetFieldAsIntAt(righe.get(), 0); unita != 0)
            if (DbExecute("update Unita set Ordine=" + Id(contatore) + " where idUnita=" + Id(unita)) < 0)
                throw db::EDatabaseError(sqlEngine->LastError());
    }
}

void TfrmUnita::cmdRiordinaClick()
{
    vornbase::clsStrings voci;
    for (const char* voce : {"Riordina le Unit\xE0 per interno", "Riordina le Unit\xE0 per Gruppo",
                             "Riordina le Unit\xE0 per Proprietario attuale"})
        voci.AddString(clsString(voce));
    bool scelto = false;
    const int scelta = ScegliDaElenco(nullptr, clsString(), voci, false, clsString("Riordina le unit\xE0 immobiliari"),
                                      nullptr, true, -1, &scelto);
    if (!scelto)
        return;
    const condavero::clsMouseWait attesa;
    const std::string condominio = Id(Gestione.idCondominio);
    try {
        clsTransaction transazione(*sqlEngine);
        if (scelta == 0) {
            if (DbExecute("update Unita set Ordine=0 where idCondominio=" + condominio) < 0)
                throw db::EDatabaseError(sqlEngine->LastError());
        } else if (scelta == 1) {
            const std::string percorso = PercorsoGruppoPrincipale(Gestione).ToStdString();
            if (!percorso.empty())
                Numera("select GruppiUnita.idUnita,Gruppi.Path,GruppiUnita.idGruppoUnita from Gruppi left join "
                       "GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo where Gruppi.idCondominio=" +
                       condominio + " and Gruppi.Path like " + condavero::StringaSqlSeparata(percorso + "%", false) +
                       " order by Gruppi.Path,GruppiUnita.idGruppoUnita");
        } else {
            Numera("select Unita.idUnita,Unita.Ordine,Persone.Ordine from Unita left join Persone on "
                   "Unita.idProprietarioUni=Persone.idPersona where Unita.idCondominio=" + condominio + " order by " +
                   sqlEngine->SqlNullsFirst("Persone.Ordine") + ",Unita.Ordine");
        }
        if (!transazione.Commit())
            throw db::EDatabaseError(transazione.Error());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    RefreshDataSet(Master());
}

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
    RiordinaLetture(Gestione.idCondominio, Gestione.idEsercizio, 0, -1);
}

void TfrmUnita::tblSubalterniNewRecord(db::TDataSet* ds)
{
    const int unita = GetFieldAsInt(ds, "idUnita");
    if (unita == 0)
        return;
    const int condominio = CacheCondavero.IdCollegato("Unita", "idUnita", unita, "idCondominio");
    if (condominio == 0)
        return;
    SetFieldAsInt(ds, "idCondominio", condominio);
    if (condominio != condominioCatasto_ || foglio_ == 0) {
        std::unique_ptr<db::TDataSet> ultima(DbQuery(
            "select idSubalterno,ComuneSub,SezioneAmministrativa,SezioneUrbana,Foglio,Mappale,Subalterno,Categoria "
            "from Subalterni where idCondominio=" + Id(condominio) + " and Foglio<>0 order by idSubalterno desc",
            true));
        if (ultima != nullptr) {
            condominioCatasto_ = condominio;
            const bool riga = !ultima->Eof();
            foglio_ = riga ? GetFieldAsInt(ultima.get(), "Foglio") : 0;
            mappale_ = riga ? GetFieldAsInt(ultima.get(), "Mappale") : 0;
            categoria_ = riga ? GetFieldAsString(ultima.get(), "Categoria").ToStdString() : std::string();
        }
    }
    if (foglio_ != 0) {
        SetFieldAsId(ds, "Foglio", foglio_);
        SetFieldAsId(ds, "Mappale", mappale_);
        SetFieldAsString(ds, "Categoria", categoria_);
    }
    SetFieldAsBool(ds, "bPrincipale", SelectInt("select count(*) from Subalterni where idUnita=" + Id(unita)) == 0);
}

void TfrmUnita::tblSubalterniBeforePost(db::TDataSet* ds)
{
    if (!IsFieldNull(ds, "Subalterno"))
        return;
    if (condavero::MostraMessageBox("Manca il subalterno!\n\nAnnullo l'inserimento?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        ds->Cancel();
        db::Abort();
    }
}

void TfrmUnita::tblSubalterniAfterPost(db::TDataSet* ds)
{
    const int riga = GetFieldAsInt(ds, "idSubalterno");
    const int unita = GetFieldAsInt(ds, "idUnita");
    if (riga == 0 || unita == 0)
        return;
    foglio_ = GetFieldAsInt(ds, "Foglio");
    mappale_ = GetFieldAsInt(ds, "Mappale");
    subalterno_ = GetFieldAsInt(ds, "Subalterno");
    categoria_ = GetFieldAsString(ds, "Categoria").ToStdString();
    // A unit has at most one principal row.
    if (GetFieldAsBool(ds, "bPrincipale"))
        DbExecute("update Subalterni set bPrincipale=" + sqlEngine->SqlFalse() + " where idUnita=" + Id(unita) +
                  " and idSubalterno<>" + Id(riga));
}

vcl::TForm* NuovoUnita()
{
    frmUnita = new TfrmUnita();
    return frmUnita;
}
