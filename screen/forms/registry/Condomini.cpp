#include "screen/forms/registry/Condomini.h"

#include "engine/data/TestoDatabase.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/app/context/Principale.h"
#include "engine/app/context/Scelte.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Condominio.h"
#include "engine/business/Conti.h"
#include "engine/business/EliminaCondominio.h"
#include "engine/business/Principale.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/dossiers/InvioFascicolo.h"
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

using condavero::DelModulo;
using vornbase::clsString;

TfrmCondomini* frmCondomini = nullptr;

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kPagamentiCondominio[] = {{"0", "Tutti"}, {"1", "Nessuno"}, {"2", "Bollettino"},
                                               {"3", "Avviso a mano"}, {"4", "MAV"}, {"5", "Bonifico"},
                                               {"6", "Contanti"}, {"7", "Assegno"}};
constexpr VoceScelta kStati770[] = {{"1", "In normale attività"}, {"2", "In liquidazione per cessazione attività"},
                                    {"3", "In fallimento o liquidazione coatta"}, {"4", "Estinto"}};

}  // namespace

TfrmCondomini::TfrmCondomini(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()),
      datConti(std::make_unique<db::TDataSource>()), datPolizze(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmCondomini"));
    SetCaption(QString::fromUtf8("Condomìni"));
    HelpKeyword = QStringLiteral("Condomini");
    resize(1200, 720);
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati del Condominio"));
    pag->setTabText(0, QStringLiteral("&Condominio"));
    db::TDataSource* master = datMaster.get();

    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datCerca = condavero::FonteDi(sqlCerca.get());
    datConti->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblConti"));
    datPolizze->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPolizze"));

    // The quick filter above the list.
    auto* filtro = new vcl::TPanel(panGrigliaAiuto);
    filtro->SetName(QStringLiteral("panFiltro"));
    filtro->SetHeight(30);
    filtro->SetAlign(vcl::alTop);
    auto* rigaFiltro = new QHBoxLayout(filtro);
    rigaFiltro->setContentsMargins(2, 2, 2, 2);
    txtFiltraCondominio = new vcl::TEdit(filtro);
    txtFiltraCondominio->SetName(QStringLiteral("txtFiltraCondominio"));
    rigaFiltro->addWidget(txtFiltraCondominio, 1);
    cmdTutti = condavero::ComandoScheda(filtro, rigaFiltro, "cmdTutti", "tutti");
    cmdCercaCondominio = condavero::ComandoScheda(filtro, rigaFiltro, "cmdCercaCondominio", "cerca");

    using enum condavero::TipoRiga;

    // Condominio
    const condavero::ComponentiScheda condominio =
        condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali), master, {
        {Campo,   "txtNome",             "Nome",            "Nome"},
        {Campo,   "txtIndirizzo",        "Indirizzo",       "Indirizzo"},
        {Campo,   "txtIndirizzo2",       "",                "Indirizzo2"},
        {Campo,   "txtComune",           "Comune",          "Comune"},
        {Campo,   "txtCAP",              "CAP",             "CAP"},
        {Campo,   "txtProvincia",        "Provincia",       "Provincia"},
        {Campo,   "txtPortiere",         "Portiere",        "Portiere"},
        {Campo,   "txtTelefono",         "Telefono",        "Telefono"},
        {Campo,   "txtCF",               "Codice fiscale",  "CF",
                  {.suggerimento = "Codice fiscale (indispensabile)"}},
        {Elenco,  "lkcmbAmministratore", "Amministratore",  "IdAmministratore",
                  {.lista = {DelModulo<db::TDataSource>(damCondavero, "datFornitori"), "IdFornitore", "Ditta"}}},
        {Campo,   "txtGestitoDal",       "Gestito dal",     "GestitoDal"},
        {Campo,   "txtGestitoFinoAl",    "Gestito fino al", "GestitoFinoAl"},
        {Comando, "cmdWizardCondominio", "creazione facilitata"},
    });
    txtNome = condominio.Di<vcl::TDBEdit>("txtNome");
    cmdWizardCondominio = condominio.Di<vcl::TButton>("cmdWizardCondominio");
    PrimoCampo = txtNome;

    // Opzioni
    tbsOpzioni = pag->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("&Opzioni"));
    const condavero::ListaScelta moduli = {DelModulo<db::TDataSource>(damCondavero, "datModuli"), "idModulo", "Nome"};
    const condavero::ComponentiScheda opzioni =
        condavero::ComponiScheda(tbsOpzioni, condavero::PaginaScheda(tbsOpzioni, "opzioni del Condominio"), master, {
        {Elenco,  "lkcmbConto",          "Conto corrente",     "idConto",
                  {.lista = {DelModulo<db::TDataSource>(damCondominio, "datContiView"), "idConto", "Nome"}}},
        {Elenco,  "lkcmbCassa",          "Cassa",              "idCassa",
                  {.lista = {DelModulo<db::TDataSource>(damCondominio, "datContiView2"), "idConto", "Nome"}}},
        {Elenco,  "lkcmbModulo",         "Modulo bollettini",  "idModulo",         {.lista = moduli}},
        {Comando, "cmdModulo",           "...",                {},                 {.accanto = true}},
        {Elenco,  "lkcmbModuloAvvisi",   "Modulo avvisi",      "idModuloAvvisi",   {.lista = moduli}},
        {Comando, "cmdModuloAvvisi",     "...",                {},                 {.accanto = true}},
        {Elenco,  "lkcmbModuloRicevute", "Modulo ricevute",    "idModuloRicevute", {.lista = moduli}},
        {Comando, "cmdModuloRicevute",   "...",                {},                 {.accanto = true}},
        {Nota,    nullptr,               "lascia vuoto il modulo ricevute per il vecchio modello"},
        {Comando, "cmdModuliATutti",     "assegna questi moduli a tutti i condomìni"},
        {Campo,   "txtInterno",          "Interno",            "Interno"},
        {Campo,   "txtOrdine",           "Ordine",             "Ordine"},
        {Comando, "cmdRiordina",         "^v",                 {},
                  {.accanto = true, .suggerimento = "riordina i Condomìni in ordine alfabetico"}},
        {Campo,   "txtCifreLetture",     "Cifre letture/mill", "CifreLetture"},
        {Spunta,  "ckRiscaldamento",     "Riscaldamento",      "Riscaldamento"},
        {Spunta,  "ckAscensore",         "Ascensore",          "Ascensore"},
        {Spunta,  "ckProva",             "Ignora gestione ritenute d'acconto ecc.", "bProva"},
        {Spunta,  "ckCessato",           "Cessato o non più gestito",               "bCessato"},
        {Comando, "cmdEscludiCU",        "escludi da CU..."},
        {Comando, "cmdIncludiCU",        "includi in CU...",   {},                 {.accanto = true}},
        {Elenco,  "lkcmbAssicurazione",  "Assicurazione",      "idAssicurazione",
                  {.lista = {DelModulo<db::TDataSource>(damCondavero, "datFornitoriView"), "IdFornitore", "Ditta"}}},
        {Comando, "BitBtn2",             "...",                {},
                  {.accanto = true, .suggerimento = "Seleziona l'assicurazione"}},
        {Scelta,  "rdgTipoPagamento",    "Tipo di pagamento",  "TipoPagamento",
                  {.voci = kPagamentiCondominio, .colonne = 4}},
    });
    cmdModulo = opzioni.Di<vcl::TButton>("cmdModulo");
    cmdModuloAvvisi = opzioni.Di<vcl::TButton>("cmdModuloAvvisi");
    cmdModuloRicevute = opzioni.Di<vcl::TButton>("cmdModuloRicevute");
    cmdModuliATutti = opzioni.Di<vcl::TButton>("cmdModuliATutti");
    cmdRiordina = opzioni.Di<vcl::TButton>("cmdRiordina");
    cmdEscludiCU = opzioni.Di<vcl::TButton>("cmdEscludiCU");
    cmdIncludiCU = opzioni.Di<vcl::TButton>("cmdIncludiCU");
    cmdAssicurazione = opzioni.Di<vcl::TButton>("BitBtn2");
    rdgTipoPagamento = opzioni.Di<TDBRadioGroup>("rdgTipoPagamento");

    // Servizi; the dispatch form comes with the postal services.
    tbsServizi = pag->AddPage(QStringLiteral("tbsServizi"), QStringLiteral("Servizi"));
    auto* servizi = new QVBoxLayout(tbsServizi);
    auto* campi = new QFormLayout();
    servizi->addLayout(campi);
    panInfoServizi = condavero::ComponiScheda(tbsServizi, campi, master, {
        {Titolo, "panInfoServizi", "informazioni sulla registrazione ai servizi DoduvOzudadi"},
        {Campo,  "txtCodiceWEB",   "Codice WEB", "CodiceWEB"},
    }).Di<vcl::TPanel>("panInfoServizi");
    panAccountServizi = new vcl::TPanel(tbsServizi);
    panAccountServizi->SetName(QStringLiteral("panAccountServizi"));
    condavero::ComponiScheda(panAccountServizi, new QFormLayout(panAccountServizi), master, {
        {Campo,  "txtMDAccountId",      "Account id",        "MDAccountId"},
        {Campo,  "txtMDAccountUUid",    "Account uuid",      "MDAccountUUid"},
        {Campo,  "txtEMailNotifica",    "Email notifica",    "EMail"},
        {Spunta, "ckAddebitoDirettoMD", "Addebito diretto sul conto corrente", "bAddebitoDirettoMD"},
        {Campo,  "txtMDBillingUUid",    "Fatturazione",      "MDBillingUUid"},
        {Campo,  "txtMDBankUUid",       "Uuid per i MAV",    "MDBankUUid"},
        {Campo,  "txtPresso",           "'Presso' su buste", "Presso"},
    });
    servizi->addWidget(panAccountServizi);
    cmdRegistraServizi =
        condavero::ComandoScheda(tbsServizi, servizi, "cmdRegistraServizi", "registra il Condominio su DoduvOzudadi");
    servizi->addStretch();

    // Polizze
    tbsPolizze = pag->AddPage(QStringLiteral("tbsPolizze"), QStringLiteral("&Polizze"));
    auto* polizze = new QVBoxLayout(tbsPolizze);
    polizze->addWidget(condavero::NavigatoreScheda(tbsPolizze, datPolizze.get(), "dbnavPolizze"));
    auto* grigliaPolizze = new condavero::TVornDBGrid(tbsPolizze);
    grigliaPolizze->SetName(QStringLiteral("dbgPolizze"));
    grigliaPolizze->SetDataSource(datPolizze.get());
    for (const char* campo : {"NumeroPolizza", "DataScadenza", "Premio", "Agenzia"})
        grigliaPolizze->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 90);
    polizze->addWidget(grigliaPolizze, 1);
    campi = new QFormLayout();
    polizze->addLayout(campi);
    cmdSceltaCompagnia = condavero::ComponiScheda(tbsPolizze, campi, datPolizze.get(), {
        {Spunta,  "ckPolizzaAttiva",    "Attiva",     "bAttiva"},
        {Campo,   "txtNumeroPolizza",   "Numero",     "NumeroPolizza"},
        {Campo,   "txtDataStipula",     "Stipula",    "DataStipula"},
        {Campo,   "txtDataDecorrenza",  "Decorrenza", "DataDecorrenza"},
        {Campo,   "txtDataScadenza",    "Scadenza",   "DataScadenza"},
        {Campo,   "txtPremio",          "Premio",     "Premio"},
        {Campo,   "txtMassimale",       "Massimale",  "Massimale"},
        {Campo,   "txtAgenzia",         "Agenzia",    "Agenzia"},
        {Campo,   "txtAgente",          "Agente",     "Agente"},
        {Campo,   "txtTelefonoPolizza", "Telefono",   "Telefono"},
        {Campo,   "txtFaxPolizza",      "Fax",        "Fax"},
        {Campo,   "txtEMailPolizza",    "EMail",      "EMail"},
        {Campo,   "txtNotePolizza",     "Note",       "Note"},
        {Elenco,  "lkcmbCompagnia",     "Compagnia",  "idCompagnia",
                  {.lista = {DelModulo<db::TDataSource>(damCondominio, "datsqlFornitoriCondominio"), "idFornitore",
                             "Fornitore"}}},
        {Comando, "cmdSceltaCompagnia", "...",        {}, {.accanto = true}},
    }).Di<vcl::TButton>("cmdSceltaCompagnia");

    // Conti
    tbsConti = pag->AddPage(QStringLiteral("tbsConti"), QStringLiteral("Conti"));
    auto* conti = new QVBoxLayout(tbsConti);
    conti->addWidget(condavero::TitoloScheda(tbsConti, "conti correnti e casse del Condominio"));
    dbgConti = new condavero::TVornDBGrid(tbsConti);
    dbgConti->SetName(QStringLiteral("dbgConti"));
    dbgConti->SetDataSource(datConti.get());
    dbgConti->ReadOnly = true;
    dbgConti->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 160);
    dbgConti->AddColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"), 90);
    dbgConti->AddColumn(QStringLiteral("IBAN"), QStringLiteral("IBAN"), 180);
    dbgConti->AddColumn(QStringLiteral("DataApertura"), QStringLiteral("Apertura"), 80);
    dbgConti->AddColumn(QStringLiteral("DataChiusura"), QStringLiteral("Chiusura"), 80);
    conti->addWidget(dbgConti, 1);
    auto* saldi = new QHBoxLayout();
    saldi->addWidget(new QLabel(QString::fromUtf8("Liquidità"), tbsConti));
    txtLiquidita = new vcl::TLabel(tbsConti);
    txtLiquidita->SetName(QStringLiteral("txtLiquidita"));
    saldi->addWidget(txtLiquidita, 1);
    cmdAggiornaSaldi = condavero::ComandoScheda(tbsConti, saldi, "cmdAggiornaSaldi", "aggiorna");
    conti->addLayout(saldi);

    // Altro
    tbsAltro = pag->AddPage(QStringLiteral("tbsAltro"), QStringLiteral("Altro"));
    cmdRicalcolaUnita =
        condavero::ComponiScheda(tbsAltro, condavero::PaginaScheda(tbsAltro, "altri dati del Condominio"), master, {
        {Campo,   "txtEMail",          "EMail",          "EMail"},
        {Campo,   "txtFax",            "Fax",            "Fax"},
        {Campo,   "txtPEC",            "PEC",            "PEC"},
        {Campo,   "txtNumeroTabelle",  "Numero tabelle", "NumeroTabelle"},
        {Campo,   "txtNumeroUnita",    "Numero unità",   "NumeroUnita", {.solaLettura = true}},
        {Comando, "cmdRicalcolaUnita", "?",              {},
                  {.accanto = true, .suggerimento = "Ricalcola le unità di tutti i Condomini (non solo di questo)"}},
    }).Di<vcl::TButton>("cmdRicalcolaUnita");

    // Note
    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("&Note"));
    auto* note = new QVBoxLayout(tbsNote);
    memNote = new vcl::TDBRichEdit(tbsNote);
    memNote->SetName(QStringLiteral("memNote"));
    memNote->SetDataSource(master);
    memNote->SetDataField(QStringLiteral("Note"));
    note->addWidget(memNote);

    // Allegati
    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    // 770/MAV
    tbs770 = pag->AddPage(QStringLiteral("tbs770"), QStringLiteral("770/MAV"));
    campi = condavero::PaginaScheda(tbs770, "dati per la certificazione unica, il 770 e i flussi interbancari");
    const condavero::ComponentiScheda dati770 = condavero::ComponiScheda(tbs770, campi, master, {
        {Campo,   "txtPathCBI_Disposizioni", "Cartella disposizioni", "PathCBI_Disposizioni"},
        {Comando, "cmdCartellaDisposizioni", "...",                   {}, {.accanto = true}},
        {Campo,   "txtPathCBI_Esiti",        "Cartella esiti",        "PathCBI_Esiti"},
        {Comando, "cmdCartellaEsiti",        "...",                   {}, {.accanto = true}},
        {Campo,   "txtCodNat",               "Natura giuridica",      "CodNat"},
        {Campo,   "txtCodiceAttivit",        "Codice attività",       "CodiceAttivit"},
        {Campo,   "txtComune770",            "Comune",                "Comune"},
        {Campo,   "txtCodComune",            "Codice comune",         "CodComune"},
        {Comando, "cmdCodiceComune",         "...",                   {}, {.accanto = true}},
        {Scelta,  "rdgStato770",             "Stato",                 "Stato770", {.voci = kStati770, .colonne = 1}},
    });
    cmdCartellaDisposizioni = dati770.Di<vcl::TButton>("cmdCartellaDisposizioni");
    cmdCartellaEsiti = dati770.Di<vcl::TButton>("cmdCartellaEsiti");
    cmdCodiceComune = dati770.Di<vcl::TButton>("cmdCodiceComune");
    rdgStato770 = dati770.Di<TDBRadioGroup>("rdgStato770");

    // Cerca
    tbsCerca = pag->AddPage(QStringLiteral("tbsCerca"), QStringLiteral("&Cerca"));
    auto* cerca = new QVBoxLayout(tbsCerca);
    campi = new QFormLayout();
    cerca->addLayout(campi);
    const condavero::ComponentiScheda ricerca = condavero::ComponiScheda(tbsCerca, campi, nullptr, {
        {Titolo,  nullptr,             "cerca tra tutti i Condomìni"},
        {Edit,    "txtCercaNome",      "Nome"},
        {Edit,    "txtCercaCF",        "CF"},
        {Edit,    "txtCercaIndirizzo", "Indirizzo"},
        {Comando, "cmdCerca",          "Ce&rca"},
    });
    txtCercaNome = ricerca.Di<vcl::TEdit>("txtCercaNome");
    txtCercaCF = ricerca.Di<vcl::TEdit>("txtCercaCF");
    txtCercaIndirizzo = ricerca.Di<vcl::TEdit>("txtCercaIndirizzo");
    cmdCerca = ricerca.Di<vcl::TButton>("cmdCerca");
    cmdCerca->SetDefault(true);
    dbgCerca = new condavero::TVornDBGrid(tbsCerca);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 180);
    dbgCerca->AddColumn(QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 160);
    dbgCerca->AddColumn(QStringLiteral("Comune"), QStringLiteral("Comune"), 120);
    cerca->addWidget(dbgCerca, 1);

    dbg->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);
    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 180);
    dbg->AddColumn(QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 160);
    dbg->AddColumn(QStringLiteral("Comune"), QStringLiteral("Comune"), 110);
    dbg->AddColumn(QStringLiteral("CAP"), QStringLiteral("CAP"), 50);
    dbg->AddColumn(QStringLiteral("Provincia"), QStringLiteral("Provincia"), 40);
    dbg->AddColumn(QStringLiteral("Portiere"), QStringLiteral("Portiere"), 100);
    dbg->AddColumn(QStringLiteral("Telefono"), QStringLiteral("Telefono"), 90);
    dbg->AddColumn(QStringLiteral("CodiceWEB"), QStringLiteral("CodiceWEB"), 90);
    dbg->AddColumn(QStringLiteral("bAddebitoDirettoMD"), QStringLiteral("Addebito MD"), 60);

    const auto invio = [](std::function<void()> azione) {
        return [azione](QObject*, QChar& tasto) {
            if (tasto == QChar(13) || tasto == QChar(10)) {
                tasto = QChar();
                azione();
            }
        };
    };
    txtFiltraCondominio->OnKeyPress = invio([this] { cmdCercaCondominioClick(); });
    for (vcl::TEdit* box : {txtCercaNome, txtCercaCF, txtCercaIndirizzo})
        box->OnKeyPress = invio([this] { cmdCercaClick(); });
    cmdCercaCondominio->OnClick = [this](QObject*) { cmdCercaCondominioClick(); };
    cmdTutti->OnClick = [this](QObject*) { cmdTuttiClick(); };
    cmdWizardCondominio->OnClick = [this](QObject*) { cmdWizardCondominioClick(); };
    cmdRegistraServizi->OnClick = [this](QObject*) {
        db::TDataSet* master = Master();
        ApriInvioFascicolo('^', 0, master != nullptr ? GetFieldAsInt(master, "idCondominio") : 0);
    };
    actInserisci->OnExecute = [this](QObject*) { actInserisciCondominioExecute(); };
    actDelete->OnExecute = [this](QObject*) { actDeleteCondominioExecute(); };
    cmdModulo->OnClick = [this](QObject*) { cmdModuloClick("idModulo", "Bollettini"); };
    cmdModuloAvvisi->OnClick = [this](QObject*) { cmdModuloClick("idModuloAvvisi", "Avvisi"); };
    cmdModuloRicevute->OnClick = [this](QObject*) { cmdModuloClick("idModuloRicevute", "Ricevute"); };
    cmdModuliATutti->OnClick = [this](QObject*) { cmdModuliATuttiClick(); };
    cmdRiordina->OnClick = [this](QObject*) { cmdRiordinaClick(); };
    cmdAssicurazione->OnClick = [this](QObject*) { cmdAssicurazioneClick(); };
    cmdEscludiCU->OnClick = [this](QObject*) { cmdCertificazioneClick(true); };
    cmdIncludiCU->OnClick = [this](QObject*) { cmdCertificazioneClick(false); };
    condavero::SuEvento(panInfoServizi, QEvent::MouseButtonDblClick,
                        [this] { panAccountServizi->setEnabled(!panAccountServizi->isEnabled()); });
    cmdSceltaCompagnia->OnClick = [this](QObject*) { cmdSceltaCompagniaClick(); };
    dbgConti->OnDblClick = [this](QObject*) { dbgContiDblClick(); };
    cmdAggiornaSaldi->OnClick = [this](QObject*) { cmdAggiornaSaldiClick(); };
    cmdRicalcolaUnita->OnClick = [this](QObject*) { cmdRicalcolaUnitaClick(); };
    cmdCartellaDisposizioni->OnClick = [this](QObject*) { cmdCartellaClick("PathCBI_Disposizioni"); };
    cmdCartellaEsiti->OnClick = [this](QObject*) { cmdCartellaClick("PathCBI_Esiti"); };
    cmdCodiceComune->OnClick = [this](QObject*) { cmdCodiceComuneClick(); };
    cmdCerca->OnClick = [this](QObject*) { cmdCercaClick(); };
    dbgCerca->OnDblClick = [this](QObject*) { dbgCercaDblClick(); };
    pag->OnChange = [this](QObject*) { pagCondominiChange(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmCondomini == this)
            frmCondomini = nullptr;
    };
}

TfrmCondomini::~TfrmCondomini()
{
    FormDestroy();
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmCondomini == this)
        frmCondomini = nullptr;
}

void TfrmCondomini::FormCreate()
{
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->tblCondomini);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblConti"));
        RegistraDataSet(damCondavero->tblFornitori);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblModuli"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"));
        RegistraDataSet(damCondavero->tblAllegatiCondominio);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblFornitoriView"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView2"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPolizze"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"));
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(damCondominio->tblGestioni);
    }
    TfrmMDIScheda::FormCreate();
    if (damCondavero != nullptr) {
        frAllegati->datAllegati->SetDataSet(damCondavero->tblAllegatiCondominio);
        const bool ordine = GetFieldAsBool(damCondavero->tblDefaults, "bMostraOrdineCondomini");
        dbg->Columns(0).Visible = ordine;
        if (db::TField* campo = damCondavero->tblCondomini->FindField("Ordine"))
            campo->Visible = ordine;
    }
}

void TfrmCondomini::cmdCercaCondominioClick()
{
    if (damCondavero != nullptr)
        damCondavero->FiltraCondomini(condavero::FromQtString(txtFiltraCondominio->Text()));
}

void TfrmCondomini::cmdTuttiClick()
{
    txtFiltraCondominio->SetText(QString());
    cmdCercaCondominioClick();
}

void TfrmCondomini::cmdWizardCondominioClick()
{
    condavero::MostraAvanzamento(clsString("Attendi..."));
    ChiudiAltreFinestre(this);
    if (frmMain != nullptr) {
        frmMain->bCreazioneFacilitata = true;
        frmMain->bNuovoCondominio = true;
    }
    condavero::MostraAvanzamento(clsString("Avvio funzione..."));
    Close();
}

void TfrmCondomini::actInserisciCondominioExecute()
{
    try {
        if (frmMain != nullptr) {
            frmMain->bCreazioneFacilitata = false;
            frmMain->bNuovoCondominio = true;
        }
        Close();
    } catch (const std::exception&) {
        // The request stays as it was.
        vornbase::TracciaEccezione("TfrmCondomini::actInserisciCondominioExecute");
    }
}

void TfrmCondomini::actDeleteCondominioExecute()
{
    try {
        EliminaCondominio(false);
    } catch (const std::exception&) {
        // EliminaCondominio reports its own failures.
        vornbase::TracciaEccezione("TfrmCondomini::actDeleteCondominioExecute");
    }
}

void TfrmCondomini::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Condomini";
    richiesta.chiave = "idCondominio";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmCondomini::cmdModuloClick(const char* campo, const char* suffisso)
{
    ScegliModuloStampa(Master(), nullptr, clsString(suffisso), clsString(campo));
}

void TfrmCondomini::cmdModuliATuttiClick()
{
    if (condavero::MostraMessageBox("Assegno i Moduli selezionati a tutti i Condom\xECni?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* master = Master();
    const int a = GetFieldAsInt(master, "idModulo");
    const int b = GetFieldAsInt(master, "idModuloAvvisi");
    const int c = GetFieldAsInt(master, "idModuloRicevute");
    if (DbExecute("update Condomini set idModulo=" + std::to_string(a) + ",idModuloAvvisi=" + std::to_string(b) +
                  ",idModuloRicevute=" + std::to_string(c)) < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad assegnare i Moduli: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    master->Close();
    master->Open();
}

void TfrmCondomini::cmdRiordinaClick()
{
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Riordino i Condom\xECni in ordine Alfabetico?", true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        vornbase::clsCStrings comandi;
        std::unique_ptr<db::TDataSet> elenco(DbQuery("select idCondominio,Nome from Condomini order by Nome", true));
        int n = 0;
        if (elenco != nullptr)
            for (; !elenco->Eof(); elenco->Next())
                comandi.AddCopies(clsString::FromStdString("update Condomini set Ordine=" + std::to_string(++n) +
                                                           " where idCondominio=" +
                                                           std::to_string(GetFieldAsInt(elenco.get(), "idCondominio"))),
                                  1);
        elenco.reset();
        // The list is renumbered whole or not at all.
        clsTransaction transazione(*sqlEngine);
        if (DbExecuteStrings(comandi) < 0 || !transazione.Commit()) {
            transazione.Rollback();
            condavero::MostraMessaggio(clsString("Non riesco a riordinare i Condom\xECni: l'ordine \xE8 rimasto quello di "
                                                 "prima."),
                                       true, false);
        }
        RefreshDataSet(Master());
    }
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}

void TfrmCondomini::cmdAssicurazioneClick()
{
    ScegliFornitore(Master(), 0, nullptr, clsString("idAssicurazione"), false, nullptr, clsString());
}

void TfrmCondomini::cmdCertificazioneClick(bool escludi)
{
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    master->Close();
    condavero::MostraMessaggio(clsString("Questa funzione ") + (escludi ? "esclude" : "include") +
                                   " dalla Certificazione Unica tutti i Condom\xECni degli Amministratori che "
                                   "selezionerai.\n\nSi tratta di una funzione utile agli studi associati, dove pi\xF9 "
                                   "amministratori condividono i dati di Condavero.",
                               false, false);
    vornbase::clsCInts scelti;
    ScegliFornitore(nullptr, 0, &scelti, clsString(), true, nullptr, clsString());
    // Only the administrators chosen: a condominium without administrator is not among them.
    if (scelti.Count() > 0 &&
        DbExecute("update Condomini set bProva=" + (escludi ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()) +
                  " where idAmministratore in(" + scelti.GetText(clsString(",")).ToStdString() + ")") < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad aggiornare i Condom\xECni: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    master->Open();
}

void TfrmCondomini::cmdSceltaCompagniaClick()
{
    const condavero::clsMouseWait attesa;
    ScegliFornitore(datPolizze->DataSet(), 0, nullptr, clsString("idCompagnia"), false, nullptr, clsString());
}

void TfrmCondomini::dbgContiDblClick()
{
    ApriForm(clsString("frmMovCC"));
}

void TfrmCondomini::cmdAggiornaSaldiClick()
{
    db::TDataSet* master = Master();
    const int id = master != nullptr ? GetFieldAsInt(master, "idCondominio") : 0;
    if (id == 0)
        return;
    try {
        AggiornaSaldiConti(id, 0);
        RefreshDataSet(datConti->DataSet());
        const db::Currency saldo = SelectCurrency("select sum(Saldo) from Conti where idCondominio=" + std::to_string(id));
        txtLiquidita->SetCaption(condavero::ToQt(condavero::ImportoConValuta(saldo, true, "\x80")));
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmCondomini::cmdRicalcolaUnitaClick()
{
    RicalcolaDimensioneCondomini(30);
}

void TfrmCondomini::cmdCartellaClick(const char* campo)
{
    const std::string colonna = campo;
    const std::string parte = colonna.substr(colonna.find('_') + 1);
    QString cartella;
    const QString radice = condavero::ToQt(sqlEngine->FlowsFolder());
    if (!vcl::SelectDirectory(QStringLiteral("Seleziona la cartella '") + QString::fromLatin1(parte.c_str()) +
                                  QStringLiteral("'"),
                              radice, cartella) ||
        cartella.isEmpty())
        return;
    db::TDataSet* master = Master();
    EditRecord(master);
    SetFieldAsClsString(master, colonna, condavero::FromQtString(cartella));
    master->Post();
}

void TfrmCondomini::cmdCodiceComuneClick()
{
    const clsString codice = ScegliComune();
    if (codice.IsEmpty())
        return;
    db::TDataSet* master = Master();
    EditRecord(master);
    SetFieldAsClsString(master, "CodComune", codice);
    master->Post();
}

void TfrmCondomini::cmdCercaClick()
{
    try {
        sqlCerca->Close();
        std::string testo = "select Nome,Indirizzo,CAP,Comune,Provincia,idCondominio from Condomini where " +
                            condavero::CondizioneLike("Nome", condavero::FromQtString(txtCercaNome->Text()).ToStdString());
        if (const std::string cf = condavero::FromQtString(txtCercaCF->Text()).ToStdString(); !cf.empty())
            testo += " and " + condavero::CondizioneLike("CF", cf);
        if (const std::string indirizzo = condavero::FromQtString(txtCercaIndirizzo->Text()).ToStdString();
            !indirizzo.empty()) {
            std::string alternative;
            for (const char* colonna : {"Comune", "CAP", "Provincia", "Indirizzo", "Indirizzo2"})
                alternative += (alternative.empty() ? "" : " or ") + condavero::CondizioneLike(colonna, indirizzo);
            testo += " and (" + alternative + ")";
        }
        sqlCerca->SetSQL(condavero::TestoPerDatabase(testo + " order by Nome"));
        sqlCerca->Open();
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmCondomini::dbgCercaDblClick()
{
    try {
        if (!sqlCerca->Active() || sqlCerca->IsEmpty())
            return;
        if (const int id = GetFieldAsInt(sqlCerca.get(), "idCondominio"); id != 0)
            PosizionaCondominio(id);
    } catch (const std::exception&) {
        // The current condominium stays.
        vornbase::TracciaEccezione("TfrmCondomini::dbgCercaDblClick");
    }
}

void TfrmCondomini::pagCondominiChange()
{
    const condavero::clsMouseWait attesa;
    pagChange();
    if (pag->ActivePage() == tbsConti)
        cmdAggiornaSaldiClick();
    else if (pag->ActivePage() == tbsCerca)
        txtCercaNome->setFocus();
}

vcl::TForm* NuovoCondomini()
{
    frmCondomini = new TfrmCondomini();
    return frmCondomini;
}
