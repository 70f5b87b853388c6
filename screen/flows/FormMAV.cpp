#include "screen/flows/FormMAV.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/RegoleComuni.h"
#include "engine/app/context/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/app/context/MostraMovimento.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/MAVFascicoli.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/flows/EsitiMAVFile.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/IncassiMAV.h"
#include "engine/recalc/Ricalcolo.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

using condavero::ComandoScheda;
using condavero::NotaScheda;
using vornbase::clsString;

TfrmMAV* frmMAV = nullptr;

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kTipiBollettino[] = {{"M", "MAV"},     {"B", "Bancario generico"}, {"P", "Postale"},
                                          {"F", "Freccia"}, {"8", "Postale 896"},       {"S", "Postale Prisma"}};

condavero::TVornDBGrid* GrigliaMAV(QWidget* padre, const char* nome, db::TDataSource* sorgente)
{
    auto* griglia = new condavero::TVornDBGrid(padre);
    griglia->SetName(QString::fromLatin1(nome));
    griglia->SetDataSource(sorgente);
    return griglia;
}

// The command under the hourglass; an error is shown in the exception box.
template <class Azione>
void EseguiMAV(Azione&& azione)
{
    const condavero::clsMouseWait attesa;
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// The first letter of the flow's kind.
std::string LetteraMAV(db::TDataSet* flusso)
{
    const std::string tipo = GetFieldAsString(flusso, "TipoBollettino").ToStdString();
    return tipo.empty() ? std::string() : tipo.substr(0, 1);
}

}  // namespace

TfrmMAV::TfrmMAV(QWidget* owner)
    : TfrmMDIScheda(owner), tblEsitiMAV(std::make_unique<db::TADOTable>()),
      tblRigheMAVEsiti(std::make_unique<db::TADOTable>()), datEsitiMAV(std::make_unique<db::TDataSource>()),
      datRigheMAVEsiti(std::make_unique<db::TDataSource>()), datSlave(std::make_unique<db::TDataSource>()),
      datCodiciMAV(std::make_unique<db::TDataSource>()), datConti(std::make_unique<db::TDataSource>()),
      datRate(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmMAV"));
    SetCaption(QStringLiteral("Bollettini MAV/Freccia"));
    panTab->SetWidth(620);
    pag->setTabText(0, QStringLiteral("Distinta"));
    lbDati->SetCaption(QStringLiteral("impostazione del bollettino MAV/Freccia/896 postali"));
    db::TDataSource* master = datMaster.get();

    db::TDataSource* conti = datConti.get();
    db::TDataSource* rate = datRate.get();
    using enum condavero::TipoRiga;
    const condavero::ComponentiScheda distinta =
        condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali), master, {
        {Campo,   "txtData",            "Data",          "Data"},
        {Scelta,  "rdgTipoBollettino",  "Modulo",        "TipoBollettino", {.voci = kTipiBollettino, .colonne = 2}},
        {Elenco,  "cmbConto",           "Conto",         "idConto",        {.lista = {conti, "idConto", "Nome"}}},
        {Comando, "cmdSceltaConto",     "...",           {},               {.accanto = true}},
        {Elenco,  "cmbRata",            "Rata",          "idRata",         {.lista = {rate, "idRata", "Data"}}},
        {Comando, "cmdSceltaRata",      "...",           {},               {.accanto = true}},
        {Campo,   "txtTesto",           "Testo",         "Testo"},
        {Campo,   "txtDescrizione",     "Descrizione",   "Descrizione"},
        {Campo,   "txtSpeseIncasso",    "Spese incasso", "SpeseIncasso",
                  {.suggerimento = "spese incasso predefinite"}},
        {Nota,    nullptr,              "nel testo si possono usare queste macro: #SCADENZA# e #CONDOMINIO#"},
        {Campo,   "txtMinimoRata",      "Minimo Rata",   "MinimoRata",
                  {.suggerimento = "importo minimo della rata netta"}},
        {Spunta,  "ckPrivacyCF",        "non riportare il codice fiscale del debitore nel flusso", "PrivacyCF",
                  {.etichetta = "Privacy CF"}},
        {Spunta,  "ckUsaNomePrivacy",   "usa il nome privacy delle Persone",                       "UsaNomePrivacy",
                  {.etichetta = "Usa privacy"}},
        {Comando, "cmdCreaRighe",       "crea le righe del flusso"},
        {Comando, "cmdCreaFlusso",      "genera il file del flusso",      {}, {.accanto = true}},
        {Comando, "cmdCopiaNomeFlusso", "copia il nome del file",         {}, {.accanto = true}},
        {Comando, "cmdApriCartella",    "apri la cartella dei flussi"},
        {Comando, "cmdImportaFlusso",   "importa i file di esiti da CBI", {}, {.accanto = true}},
        {Comando, "cmdInviaFlusso",     "invia il flusso a ZirizEZU"},
        {Comando, "cmdEsitiMAV",        "scarica gli esiti da ZirizEZU",  {}, {.accanto = true}},
        {Nota,    nullptr,              "Se usi ZirizEZU: premi [invia il flusso a ZirizEZU] senza generare il file. "
                                        "Potrai poi fare [scarica gli esiti da ZirizEZU]"},
    });
    txtData = distinta.Di<vcl::TDBEdit>("txtData");
    rdgTipoBollettino = distinta.Di<TDBRadioGroup>("rdgTipoBollettino");
    cmbConto = distinta.Di<vcl::TDBLookupComboBox>("cmbConto");
    cmdSceltaConto = distinta.Di<vcl::TButton>("cmdSceltaConto");
    cmbRata = distinta.Di<vcl::TDBLookupComboBox>("cmbRata");
    cmdSceltaRata = distinta.Di<vcl::TButton>("cmdSceltaRata");
    for (vcl::TButton* scelta : {cmdSceltaConto, cmdSceltaRata})
        scelta->setMaximumWidth(32);
    txtTesto = distinta.Di<vcl::TDBEdit>("txtTesto");
    txtDescrizione = distinta.Di<vcl::TDBEdit>("txtDescrizione");
    txtSpeseIncasso = distinta.Di<vcl::TDBEdit>("txtSpeseIncasso");
    txtMinimoRata = distinta.Di<vcl::TDBEdit>("txtMinimoRata");
    ckPrivacyCF = distinta.Di<vcl::TDBCheckBox>("ckPrivacyCF");
    ckUsaNomePrivacy = distinta.Di<vcl::TDBCheckBox>("ckUsaNomePrivacy");
    cmdCreaRighe = distinta.Di<vcl::TButton>("cmdCreaRighe");
    cmdCreaFlusso = distinta.Di<vcl::TButton>("cmdCreaFlusso");
    cmdCopiaNomeFlusso = distinta.Di<vcl::TButton>("cmdCopiaNomeFlusso");
    cmdApriCartella = distinta.Di<vcl::TButton>("cmdApriCartella");
    cmdImportaFlusso = distinta.Di<vcl::TButton>("cmdImportaFlusso");
    cmdInviaFlusso = distinta.Di<vcl::TButton>("cmdInviaFlusso");
    cmdEsitiMAV = distinta.Di<vcl::TButton>("cmdEsitiMAV");
    PrimoCampo = txtData;

    tbsRiepilogo = pag->AddPage(QStringLiteral("tbsRiepilogo"), QStringLiteral("Riepilogo"));
    const condavero::ComponentiScheda riepilogo =
        condavero::ComponiScheda(tbsRiepilogo, new QFormLayout(tbsRiepilogo), master, {
        {Campo,   "txtTotale",                "Totale",       "Totale",       {.solaLettura = true}},
        {Campo,   "txtDisposizioni",          "Disposizioni", "Disposizioni", {.solaLettura = true}},
        {Campo,   "txtNomeFlusso",            "Nome flusso",  "NomeFlusso",   {.solaLettura = true}},
        {Comando, "cmdRecuperaFlussoInviato", "recupera flusso già inviato"},
        {Comando, "cmdAumentaProgressivo",    "aumenta il progressivo (patch)", {}, {.accanto = true}},
    });
    txtTotale = riepilogo.Di<vcl::TDBEdit>("txtTotale");
    txtDisposizioni = riepilogo.Di<vcl::TDBEdit>("txtDisposizioni");
    txtNomeFlusso = riepilogo.Di<vcl::TDBEdit>("txtNomeFlusso");
    cmdRecuperaFlussoInviato = riepilogo.Di<vcl::TButton>("cmdRecuperaFlussoInviato");
    cmdAumentaProgressivo = riepilogo.Di<vcl::TButton>("cmdAumentaProgressivo");

    tbsRighe = pag->AddPage(QStringLiteral("tbsRighe"), QStringLiteral("Righe"));
    auto* righe = new QVBoxLayout(tbsRighe);
    righe->addWidget(NotaScheda(tbsRighe, "righe contenute nel bollettino MAV/Freccia"));
    dbgRigheMav = GrigliaMAV(tbsRighe, "dbgRigheMav", datSlave.get());
    for (const auto& [campo, titolo] :
         {std::pair{"Importo", "Importo"}, std::pair{"Scadenza", "Scadenza"}, std::pair{"lkPersona", "Persona"},
          std::pair{"SpeseIncasso", "SpeseIncasso"}, std::pair{"Netto", "Netto"}, std::pair{"TestoRiga", "TestoRiga"},
          std::pair{"TipoEsito", "TipoEsito"}, std::pair{"ImportoIncasso", "ImportoIncasso"},
          std::pair{"DataIncasso", "DataIncasso"}, std::pair{"ValutaIncasso", "ValutaIncasso"},
          std::pair{"CausaleIncasso", "CausaleIncasso"}, std::pair{"TipoBollettino", "TipoBollettino"},
          std::pair{"CodiceIdentificativo", "CodiceIdentificativo"}, std::pair{"FrecciaCodice", "FrecciaCodice"},
          std::pair{"FrecciaID", "FrecciaID"}, std::pair{"FrecciaStringa", "FrecciaStringa"}})
        dbgRigheMav->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 90);
    dbgRigheMav->ReadOnly = true;
    righe->addWidget(dbgRigheMav, 1);
    auto* comandiRighe = new QHBoxLayout();
    navRigheMav = new condavero::TDBNavigator(tbsRighe, datSlave.get());
    navRigheMav->SetName(QStringLiteral("navRigheMav"));
    for (auto quale : {condavero::TNavigateBtn::nbFirst, condavero::TNavigateBtn::nbPrior,
                       condavero::TNavigateBtn::nbNext, condavero::TNavigateBtn::nbLast,
                       condavero::TNavigateBtn::nbEdit})
        navRigheMav->SetVisibile(quale, false);
    comandiRighe->addWidget(navRigheMav);
    ckModificaRigheMAV = new vcl::TCheckBox(tbsRighe);
    ckModificaRigheMAV->SetName(QStringLiteral("ckModificaRigheMAV"));
    ckModificaRigheMAV->SetCaption(QStringLiteral("modifica"));
    comandiRighe->addWidget(ckModificaRigheMAV);
    cmdRigeneraFlusso = ComandoScheda(tbsRighe, comandiRighe, "cmdRigeneraFlusso", "Rigenera flusso da modifiche");
    cmdIncassoManuale = ComandoScheda(tbsRighe, comandiRighe, "cmdIncassoManuale", "Registra incasso");
    cmdMovimento = ComandoScheda(tbsRighe, comandiRighe, "cmdMovimento", "Movimento");
    righe->addLayout(comandiRighe);

    tbsEsiti = pag->AddPage(QStringLiteral("tbsEsiti"), QStringLiteral("Esiti"));
    auto* esiti = new QVBoxLayout(tbsEsiti);
    esiti->addWidget(NotaScheda(tbsEsiti, "esiti MAV acquisiti"));
    dbgrdEsitiMAV = GrigliaMAV(tbsEsiti, "dbgrdEsitiMAV", datEsitiMAV.get());
    for (const char* campo : {"Ricevuto", "Elaborato", "Errato", "ProfiloUuid", "EsitoUuid", "cbi"})
        dbgrdEsitiMAV->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 100);
    dbgrdEsitiMAV->ReadOnly = true;
    dbgrdEsitiMAV->SetOptions(vcl::dgRowSelect);
    esiti->addWidget(dbgrdEsitiMAV, 1);
    auto* comandiEsiti = new QHBoxLayout();
    navEsitiMAV = new condavero::TDBNavigator(tbsEsiti, datEsitiMAV.get());
    navEsitiMAV->SetName(QStringLiteral("navEsitiMAV"));
    navEsitiMAV->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    navEsitiMAV->SetVisibile(condavero::TNavigateBtn::nbDelete, false);
    comandiEsiti->addWidget(navEsitiMAV);
    cmdRegistraIncassi = ComandoScheda(tbsEsiti, comandiEsiti, "cmdRegistraIncassi", "Registra gli incassi");
    cmdCercaEsiti = ComandoScheda(tbsEsiti, comandiEsiti, "cmdCercaEsiti", "Scarica esiti ZirizEZU");
    cmdEsportaCBI = ComandoScheda(tbsEsiti, comandiEsiti, "cmdEsportaCBI", "Esporta esito CBI");
    esiti->addLayout(comandiEsiti);
    esiti->addWidget(NotaScheda(tbsEsiti, "righe MAV originali - doppio click -> Movimento Consuntivo"));
    dbgRigheMAVEsiti = GrigliaMAV(tbsEsiti, "dbgRigheMAVEsiti", datRigheMAVEsiti.get());
    for (const char* campo : {"lkPersona", "Scadenza", "Importo", "ImportoIncasso", "DataIncasso", "idMovimento",
                              "TestoRiga", "TipoEsito", "ValutaIncasso", "CausaleIncasso"})
        dbgRigheMAVEsiti->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 90);
    dbgRigheMAVEsiti->ReadOnly = true;
    esiti->addWidget(dbgRigheMAVEsiti, 1);

    tbsCodici = pag->AddPage(QStringLiteral("tbsCodici"), QStringLiteral("Codici"));
    auto* codici = new QVBoxLayout(tbsCodici);
    codici->addWidget(NotaScheda(tbsCodici, "codici identificativi forniti dalla banca"));
    dbgCodiciMAV = GrigliaMAV(tbsCodici, "dbgCodiciMAV", datCodiciMAV.get());
    dbgCodiciMAV->AddColumn(QStringLiteral("Codice"), QStringLiteral("Codice"), 140);
    dbgCodiciMAV->AddColumn(QStringLiteral("idRigaMAV"), QStringLiteral("idRigaMAV"), 90);
    codici->addWidget(dbgCodiciMAV, 1);
    auto* comandiCodici = new QHBoxLayout();
    navCodiciMAV = new condavero::TDBNavigator(tbsCodici, datCodiciMAV.get());
    navCodiciMAV->SetName(QStringLiteral("navCodiciMAV"));
    comandiCodici->addWidget(navCodiciMAV);
    cmdImportaCodici = ComandoScheda(tbsCodici, comandiCodici, "cmdImportaCodici",
                                     "Importa i codici identificativi da file di testo");
    codici->addLayout(comandiCodici);

    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("calDataRata"), QStringLiteral("DataRata"), 80);
    dbg->AddColumn(QStringLiteral("Totale"), QStringLiteral("Totale"), 80);

    tblEsitiMAV->Name = "tblEsitiMAV";
    tblEsitiMAV->SetTableName("EsitiMAV");
    tblEsitiMAV->SetIndexFieldNames("idEsitoMAV");
    datEsitiMAV->SetDataSet(tblEsitiMAV.get());
    tblRigheMAVEsiti->Name = "tblRigheMAVEsiti";
    tblRigheMAVEsiti->SetTableName("RigheMav");
    tblRigheMAVEsiti->SetIndexFieldNames("idEsitoMAV;idRigaMav");
    tblRigheMAVEsiti->MasterFields = "idEsitoMAV";
    tblRigheMAVEsiti->SetMasterSource(datEsitiMAV.get());
    tblRigheMAVEsiti->ReadOnly = true;
    regole::Calcolato(tblRigheMAVEsiti.get(), "lkPersona");
    tblRigheMAVEsiti->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idPersona", "lkPersona", "Persone", "Nominativo", "idPersona");
    };
    datRigheMAVEsiti->SetDataSet(tblRigheMAVEsiti.get());
    if (damCondavero != nullptr) {
        tblEsitiMAV->SetConnection(damCondavero->dbCondavero);
        tblRigheMAVEsiti->SetConnection(damCondavero->dbCondavero);
    }
    if (damEsercizio != nullptr) {
        datSlave->SetDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV"));
        datRate->SetDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        datCodiciMAV->SetDataSet(damCondominio->FindComponent<db::TADOTable>("tblCodiciMAV"));
        datConti->SetDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    }

    cmdCreaRighe->OnClick = [this](QObject*) { cmdCreaFlussoClick(0); };
    cmdCreaFlusso->OnClick = [this](QObject*) { cmdCreaFlussoClick(1); };
    cmdRigeneraFlusso->OnClick = [this](QObject*) { cmdCreaFlussoClick(2); };
    cmdCopiaNomeFlusso->OnClick = [this](QObject*) { cmdCopiaNomeFlussoClick(); };
    cmdApriCartella->OnClick = [this](QObject*) { cmdApriCartellaClick(); };
    cmdImportaFlusso->OnClick = [this](QObject*) { cmdImportaFlussoClick(); };
    cmdInviaFlusso->OnClick = [this](QObject*) { cmdInviaFlussoClick(); };
    cmdEsitiMAV->OnClick = [this](QObject*) { cmdEsitiMAVClick(); };
    cmdCercaEsiti->OnClick = [this](QObject*) { cmdEsitiMAVClick(); };
    dbgrdEsitiMAV->OnDblClick = [this](QObject*) { dbgrdEsitiMAVDblClick(); };
    cmdRegistraIncassi->OnClick = [this](QObject*) { cmdRegistraIncassiClick(); };
    cmdEsportaCBI->OnClick = [this](QObject*) { cmdEsportaCBIClick(); };
    cmdIncassoManuale->OnClick = [this](QObject*) { cmdIncassoManualeClick(); };
    cmdMovimento->OnClick = [this](QObject*) { cmdMovimentoClick(); };
    dbgRigheMav->OnDblClick = [this](QObject*) { dbgRigheMavDblClick(false); };
    dbgRigheMAVEsiti->OnDblClick = [this](QObject*) { dbgRigheMavDblClick(true); };
    ckModificaRigheMAV->OnClick = [this](QObject*) { ckModificaRigheMAVClick(); };
    cmdSceltaConto->OnClick = [this](QObject*) { cmdSceltaContoClick(); };
    cmdSceltaRata->OnClick = [this](QObject*) { cmdSceltaRataClick(); };
    cmdRecuperaFlussoInviato->OnClick = [this](QObject*) { cmdRecuperaFlussoInviatoClick(); };
    cmdAumentaProgressivo->OnClick = [this](QObject*) { cmdAumentaProgressivoClick(); };
    cmdImportaCodici->OnClick = [this](QObject*) { cmdImportaCodiciClick(); };
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmMAV == this)
            frmMAV = nullptr;
    };
}

TfrmMAV::~TfrmMAV()
{
    FormDestroy();
    if (frmMAV == this)
        frmMAV = nullptr;
}

void TfrmMAV::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMAV"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblCodiciMAV"));
        RegistraDataSet(damCondominio->tblConti);
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    }
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
    RegistraDataSet(tblEsitiMAV.get());
    RegistraDataSet(tblRigheMAVEsiti.get());
    TfrmMDIScheda::FormCreate();
}

void TfrmMAV::Conferma()
{
    actConfermaExecute();
}

void TfrmMAV::AggiornaRighe()
{
    RefreshDataSet(Master());
    RefreshDataSet(datSlave->DataSet());
}

void TfrmMAV::AggiornaEsiti()
{
    RefreshDataSet(tblEsitiMAV.get());
    RefreshDataSet(tblRigheMAVEsiti.get());
}

void TfrmMAV::cmdCreaFlussoClick(int comando)
{
    EseguiMAV([this, comando] {
        Conferma();
        db::TDataSet* flusso = Master();
        const int idMav = GetFieldAsInt(flusso, "idMav");
        const int idRata = GetFieldAsInt(flusso, "idRata");
        if (idMav != 0) {
            if (condavero::MostraMessageBox(
                    "Questa funzione rigenera il flusso in base alle righe eventualmente modificate manualmente.\n\n"
                    "Non farlo, se hai gi\xE0 inviato questo flusso alla a ZirizEZU o alla Banca!\n\nVuoi rigenerare "
                    "il flusso?",
                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                    std::string()) != vcl::IDYES)
                return;
            const std::string tipo = LetteraMAV(flusso);
            if (tipo.empty() || std::string("8BFMPS").find(tipo) != std::string::npos)
                CreaFlussoMAV(Gestione, idMav, idRata, comando != 2, comando != 0, CartellaDisposizioniMAV());
        }
        AggiornaRighe();
    });
}

void TfrmMAV::cmdCopiaNomeFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        QApplication::clipboard()->setText(condavero::ToQt(GetFieldAsString(Master(), "NomeFlusso")));
    });
}

void TfrmMAV::cmdApriCartellaClick()
{
    EseguiMAV([] { condavero::ApriConShellStr(CartellaDisposizioniMAV(), clsString()); });
}

void TfrmMAV::cmdImportaFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        clsString cartella(SelectString("select PathCBI_Esiti from Condomini where idCondominio=" +
                                        std::to_string(Gestione.idCondominio))
                               .c_str());
        cartella.Trim();
        if (cartella.IsEmpty())
            cartella = CartellaFlussi();
        vcl::TOpenDialog dialogo;
        dialogo.Title = QStringLiteral("Carica il modulo");
        dialogo.Filter = QStringLiteral("Flusso MAV (*.txt;*.cbi)|*.txt;*.cbi|Tutti i file (*.*)|*.*");
        dialogo.InitialDir = condavero::ToQt(cartella);
        dialogo.FileName = condavero::ToQt(cartella) + QStringLiteral("/*.*");
        if (!dialogo.Execute(this))
            return;
        const std::string nome = SelectString("select Nome from Condomini where idCondominio=" +
                                              std::to_string(Gestione.idCondominio));
        if (condavero::MostraMessageBox("Confermi che il file selezionato \xE8 relativo al Condominio: " + nome +
                                            "?\n\nFile: " + condavero::FromQt(dialogo.FileName),
                                        true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                                        std::string()) != vcl::IDYES)
            return;
        if (ImportaEsitoMAV(condavero::FromQtString(dialogo.FileName)) == 0)
            return;
        pag->SetActivePage(tbsEsiti);
        AggiornaEsiti();
    });
}

void TfrmMAV::cmdInviaFlussoClick()
{
    EseguiMAV([this] {
        Conferma();
        db::TDataSet* flusso = Master();
        const std::string tipo = LetteraMAV(flusso);
        if (tipo != "8" && tipo != "M") {
            condavero::MostraMessaggio(clsString("Puoi inviare automaticamente solo MAV e bollettini postali 896!"),
                                       true, false);
            return;
        }
        const int idMav = GetFieldAsInt(flusso, "idMav");
        if (idMav == 0)
            return;
        if (SelectInt("select idMAV from RigheMAV where idMAV=" + std::to_string(idMav)) == 0) {
            if (condavero::MostraMessageBox("Creo le righe del flusso?", false,
                                            vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
                return;
            cmdCreaFlussoClick(0);
        }
        if (SelectInt("select idMAV from ContenutiFascicolo where idMAV=" + std::to_string(idMav)) != 0) {
            condavero::MostraMessaggio(clsString("Questo flusso MAV \xE8 gi\xE0 stato inserito in un Fascicolo!"), true,
                                       false);
            return;
        }
        ApriForm(clsString("frmFascicoli"));
        db::TADOTable* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
        if (!fascicoli->Active())
            fascicoli->Open();
        fascicoli->Append();
        SetFieldAsString(fascicoli, "Tipo", "P");
        fascicoli->Post();
        const int idFascicolo = GetFieldAsInt(fascicoli, "idFascicolo");
        if (idFascicolo != 0 && ImpostaAddebitoFascicoloMAV(idMav) != 0) {
            condavero::MostraMessaggio(clsString("Ho creato un nuovo Fascicolo che contiene il flusso MAV.\n\nOra devi "
                                                 "aggiungere al Fascicolo almeno un documento, come una lettera "
                                                 "accompagnatoria o altro."),
                                       false, false);
            return;
        }
        if (idFascicolo != 0 && GetFieldAsInt(fascicoli, "idFascicolo") == idFascicolo)
            fascicoli->Delete();
        ChiudiForm(clsString("frmFascicoli"));
        condavero::MostraMessaggio(clsString("Non ho aggiunto i MAV ad alcun Fascicolo"), true, false);
    });
}

void TfrmMAV::cmdEsitiMAVClick()
{
    EseguiMAV([this] {
        Conferma();
        ApriInvioFascicolo('$', 0, 0);
        ElaboraEsitiMAV(Gestione);
        AggiornaEsiti();
        pag->SetActivePage(tbsEsiti);
    });
}

void TfrmMAV::dbgrdEsitiMAVDblClick()
{
    EseguiMAV([this] {
        ElaboraEsitiMAV(Gestione);
        AggiornaEsiti();
    });
}

void TfrmMAV::cmdRegistraIncassiClick()
{
    EseguiMAV([this] {
        const int esito = tblEsitiMAV->Active() ? GetFieldAsInt(tblEsitiMAV.get(), "idEsitoMAV") : 0;
        if (esito == 0)
            return;
        RegistraEsitiConsuntivo(esito);
        AggiornaEsiti();
    });
}

void TfrmMAV::cmdEsportaCBIClick()
{
    EseguiMAV([this] {
        const int esito = tblEsitiMAV->Active() ? GetFieldAsInt(tblEsitiMAV.get(), "idEsitoMAV") : 0;
        if (esito == 0)
            return;
        vcl::TSaveDialog dialogo;
        dialogo.DefaultExt = QStringLiteral("txt");
        dialogo.InitialDir = condavero::ToQt(CartellaFlussi());
        if (!dialogo.Execute(this))
            return;
        const clsString percorso = condavero::FromQtString(dialogo.FileName);
        if (!EsportaEsitoMAV(esito, percorso)) {
            condavero::MostraMessaggio(clsString("Non posso scrivere l'esito nel file: ") + percorso, true, false);
            return;
        }
        condavero::ApriConShellStr(percorso, clsString());
    });
}

void TfrmMAV::cmdIncassoManualeClick()
{
    EseguiMAV([this] {
        db::TDataSet* riga = datSlave->DataSet();
        if (riga == nullptr || !riga->Active() || riga->Eof())
            return;
        if (GetFieldAsInt(riga, "idMovimento") != 0) {
            condavero::MostraMessaggio(clsString("Incasso gi\xE0 registrato!"), true, false);
            return;
        }
        clsImpostazioniMAV impostazioni;
        impostazioni.Movimenti = damEsercizio->tblMovimentiConsuntivo;
        impostazioni.idConto = GetFieldAsInt(Master(), "idConto");
        clsIncassoMAV incasso;
        incasso.idGestione = GetFieldAsInt(riga, "idGestione");
        incasso.id = GetFieldAsInt(riga, "idRigaMAV");
        incasso.debtorCode = GetFieldAsInt(riga, "idPersona");
        incasso.dueDate = GetFieldAsDateTime(riga, "Scadenza", 0);
        incasso.dueDate.SetHour(0);
        incasso.dueDate.SetMinute(0);
        incasso.dueDate.SetMilliseconds(0);
        incasso.paymentDate = incasso.dueDate;
        incasso.amount = static_cast<int>(GetFieldAsCurrency(riga, "Importo").Val / 100);
        incasso.spese = static_cast<int>(GetFieldAsCurrency(riga, "SpeseIncasso").Val / 100);
        incasso.description = clsString("Incasso MAV");
        if (incasso.id == 0)
            return;
        RegistraIncassiMAV(incasso, impostazioni, true);
        clsString resoconto;
        for (int i = 0; i < impostazioni.Report.Count(); ++i)
            resoconto += (i > 0 ? clsString("\r\n") : clsString()) + *impostazioni.Report.GetItem(i);
        condavero::MostraMessaggio(resoconto, false, false);
        AggiornaRighe();
    });
}

void TfrmMAV::cmdMovimentoClick()
{
    EseguiMAV([this] {
        const int movimento = GetFieldAsInt(datSlave->DataSet(), "idMovimento");
        if (movimento == 0) {
            QApplication::beep();
            return;
        }
        MostraMovimento(movimento, -1);
    });
}

void TfrmMAV::dbgRigheMavDblClick(bool esiti)
{
    EseguiMAV([this, esiti] {
        db::TDataSet* righe = esiti ? static_cast<db::TDataSet*>(tblRigheMAVEsiti.get()) : datSlave->DataSet();
        if (const int movimento = GetFieldAsInt(righe, "idMovimento"); movimento != 0)
            MostraMovimento(movimento, -1);
    });
}

void TfrmMAV::ckModificaRigheMAVClick()
{
    dbgRigheMav->ReadOnly = !ckModificaRigheMAV->Checked();
}

void TfrmMAV::cmdSceltaContoClick()
{
    EseguiMAV([this] {
        const int conto = ScegliConto(nullptr, nullptr, clsString());
        if (conto == 0)
            return;
        db::TDataSet* flusso = Master();
        EditRecord(flusso);
        SetFieldAsInt(flusso, "idConto", conto);
    });
}

void TfrmMAV::cmdSceltaRataClick()
{
    EseguiMAV([this] {
        const int rata = ScegliRate(nullptr, nullptr, nullptr);
        if (rata == 0)
            return;
        db::TDataSet* flusso = Master();
        EditRecord(flusso);
        SetFieldAsInt(flusso, "idRata", rata);
    });
}

void TfrmMAV::cmdRecuperaFlussoInviatoClick()
{
    EseguiMAV([this] {
        Conferma();
        if (condavero::MostraMessageBox("Questa funzione recupera le righe da un flusso MAV inviato esternamente a "
                                        "Condavero.\n\nVuoi continuare?",
                                        false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return;
        vcl::TOpenDialog dialogo;
        dialogo.Title = QStringLiteral("Carica il modulo");
        dialogo.Filter = QStringLiteral("Flusso MAV (*.txt;*.cbi)|*.txt;*.cbi|Tutti i file (*.*)|*.*");
        if (!dialogo.Execute(this) || dialogo.FileName.isEmpty())
            return;
        RecuperaFlussoInviato(condavero::FromQtString(dialogo.FileName));
        AggiornaRighe();
    });
}

void TfrmMAV::cmdAumentaProgressivoClick()
{
    EseguiMAV([] {
        const QString parola = vcl::InputBox(QStringLiteral("Correzione"),
                                             QStringLiteral("Questa è una correzione per un cliente.\n\nNome cliente?"),
                                             QString());
        const clsString attesa = Gestione.ReadSetting(clsString("ParolaCorrezioneMAV"), clsString());
        if (attesa.IsEmpty() || condavero::FromQtString(parola).Compare(attesa, true) != 0)
            return;
        if (!AumentaProgressivoMAV()) {
            condavero::MostraMessaggio(clsString("Progressivo non aggiornato"), true, false);
            return;
        }
        condavero::MostraMessaggio(clsString("Ok"), false, false);
    });
}

void TfrmMAV::cmdImportaCodiciClick()
{
    EseguiMAV([] {
        vcl::TOpenDialog dialogo;
        dialogo.Filter = QStringLiteral("File di testo (*.txt)|*.txt|Ogni file (*.*)|*.*");
        if (!dialogo.Execute(nullptr))
            return;
        ImportaCodiciMAV(condavero::FromQtString(dialogo.FileName));
    });
}

vcl::TForm* NuovoMAV()
{
    frmMAV = new TfrmMAV();
    return frmMAV;
}
