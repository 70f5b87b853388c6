#include "screen/dossiers/FormFascicoli.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/RegoleComuni.h"
#include "engine/app/context/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/business/Mittente.h"
#include "screen/dossiers/UtilFascicoli.h"
#include "engine/business/MAVFascicoli.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

#include <memory>
#include <string>

using vornbase::clsString;

TfrmFascicoli* frmFascicoli = nullptr;

namespace {

constexpr std::pair<const char*, char> kTipi[] = {
    {"&Posta", 'P'},          {"MultiBo&x", 'X'},      {"Multi&Certa", 'C'},      {"e&Mail MultiInvio", 'M'},
    {"P&EC MultiInvio", 'E'}, {"&Archiviazione remota", 'A'}, {"&SMS", 'S'},     {"Fl&usso fiscale", 'U'},
    {"email smtps  (\xC2\xB0)", 'L'}, {"PEC smtps (\xC2\xB0)", 'D'},
};

constexpr condavero::VoceScelta kFormati[] = {{"D", "Documento"}, {"F", "Flusso fiscale"}, {"M", "MAV"},
                                              {"8", "Bollettino 896"}};

constexpr int kSi = 6;

std::string TestoId(int id)
{
    return std::to_string(id);
}

// Runs a command under the hourglass; an error is shown in the exception box.
template <class Azione> void EseguiComando(Azione&& azione)
{
    const condavero::clsMouseWait attesa;
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

db::TDataSet* TabellaModulo(const char* nome)
{
    return damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>(nome) : nullptr;
}

// A navigator that asks before deleting a row.
condavero::TDBNavigator* NavigatoreDB(QWidget* padre, const char* nome, db::TDataSource* sorgente)
{
    auto* navigatore = new condavero::TDBNavigator(padre, sorgente);
    navigatore->SetName(QString::fromLatin1(nome));
    return navigatore;
}

condavero::TVornDBGrid* GrigliaDB(QWidget* padre, const char* nome, db::TDataSource* sorgente)
{
    auto* griglia = new condavero::TVornDBGrid(padre);
    griglia->SetName(QString::fromLatin1(nome));
    griglia->SetDataSource(sorgente);
    return griglia;
}

// A postal service takes file names of plain letters, digits, dots, dashes and underscores only.
bool NomeFilePostale(const std::string& nome)
{
    if (nome.empty())
        return false;
    for (unsigned char c : nome)
        if (!std::isalnum(c) || c >= 0x80)
            if (c != '.' && c != '-' && c != '_')
                return false;
    return true;
}

}  // namespace

TfrmFascicoli::TfrmFascicoli(QWidget* owner)
    : TfrmMDIScheda(owner), datContenuti(std::make_unique<db::TDataSource>()),
      datDestinatariComuni(std::make_unique<db::TDataSource>()),
      datDestinatariEsclusivi(std::make_unique<db::TDataSource>()), datLog(std::make_unique<db::TDataSource>()),
      datCondominiList(std::make_unique<db::TDataSource>()), datAliasMobile(std::make_unique<db::TDataSource>()),
      datMAV(std::make_unique<db::TDataSource>()), datRigheMAV(std::make_unique<db::TDataSource>()),
      datPersoneDestinatari(std::make_unique<db::TDataSource>()),
      datFornitoriDestinatari(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFascicoli"));
    SetCaption(QStringLiteral("Fascicoli"));
    HelpKeyword = QStringLiteral("Fascicoli");
    panTab->SetWidth(640);
    pag->setTabText(0, QStringLiteral("Dati"));
    db::TDataSource* master = datMaster.get();
    datContenuti->SetDataSet(TabellaModulo("tblContenutiFascicolo"));
    datDestinatariComuni->SetDataSet(TabellaModulo("tblDestinatariComuniFascicolo"));
    datDestinatariEsclusivi->SetDataSet(TabellaModulo("tblDestinatariAllegatiFascicolo"));
    datLog->SetDataSet(TabellaModulo("tblLog"));
    datCondominiList->SetDataSet(TabellaModulo("tblCondominiList"));
    datPersoneDestinatari->SetDataSet(TabellaModulo("tblPersoneDestinatari"));
    datFornitoriDestinatari->SetDataSet(TabellaModulo("tblFornitoriDestinatari"));
    tblAliasMobile = std::make_unique<db::TADOTable>();
    tblAliasMobile->Name = "tblAliasMobile";
    tblAliasMobile->SetTableName("AliasMobile");
    tblAliasMobile->SetIndexFieldNames("Ordine;Descrizione;idAliasMobile");
    tblAliasMobile->ReadOnly = true;
    tblAliasMobile->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        tblAliasMobileFilterRecord(ds, accetta);
    };
    tblAliasMobile->SetFiltered(true);
    datAliasMobile->SetDataSet(tblAliasMobile.get());
    tblMAV = std::make_unique<db::TADOTable>();
    tblMAV->Name = "tblMAV";
    tblMAV->SetTableName("Mav");
    tblMAV->SetIndexFieldNames("idMav");
    tblMAV->MasterFields = "idMAV";
    tblMAV->SetMasterSource(datContenuti.get());
    tblMAV->ReadOnly = true;
    regole::Calcolato(tblMAV.get(), "calDataRata");
    tblMAV->OnCalcFields = CalcolaDataRataMAV;
    tblMAV->OnNewRecord = InizializzaMAV;
    datMAV->SetDataSet(tblMAV.get());
    tblRigheMAV = std::make_unique<db::TADOTable>();
    tblRigheMAV->Name = "tblRigheMAV";
    tblRigheMAV->SetTableName("RigheMav");
    tblRigheMAV->SetIndexFieldNames("idGestione;idMav;idRigaMav");
    tblRigheMAV->MasterFields = "idGestione;idMav";
    tblRigheMAV->SetMasterSource(datMAV.get());
    tblRigheMAV->ReadOnly = true;
    regole::Calcolato(tblRigheMAV.get(), "lkPersona");
    tblRigheMAV->OnCalcFields = [](db::TDataSet* ds) {
        CalcolaCampiRigheMAV(ds);
        CacheCondavero.CampoLookup(ds, "idPersona", "lkPersona", "Persone", "Nominativo", "idPersona");
    };
    datRigheMAV->SetDataSet(tblRigheMAV.get());
    if (damCondavero != nullptr)
        for (db::TADOTable* tabella : {tblAliasMobile.get(), tblMAV.get(), tblRigheMAV.get()})
            tabella->SetConnection(damCondavero->dbCondavero);

    using enum condavero::TipoRiga;
    auto* dati = new QFormLayout(panGenerali);
    const condavero::ComponentiScheda generali = condavero::ComponiScheda(panGenerali, dati, master, {
        {Campo,   "txtDescrizione",          "Descrizione", "Descrizione"},
        {Campo,   "txtData",                 "Data",        "Data"},
        {Campo,   "txtSpedGiorno",           "Spedire il",  "SpedGiorno"},
        {Campo,   "txtSpedOra",              "Alle ore",    "SpedOra"},
        {Elenco,  "cmbCondominio",           "Condominio",  "idCondominio",
                  {.lista = {datCondominiList.get(), "idCondominio", "Nome"}}},
        {Comando, "cmdSceltaCondominio",     "...",         {}, {.accanto = true}},
        {Spunta,  "ckbAddebitaAlCondominio", "addebita al condominio (obbligatorio per i MAV)",
                  "bAddebitaAlCondominio", {.intera = true}},
        {Spunta,  "ckbValoreLegale",         "MultiCerta a valore probatorio (*)", "bValoreLegale", {.intera = true}},
    });
    PrimoCampo = generali.Di<vcl::TDBEdit>("txtDescrizione");
    cmbCondominio = generali.Di<vcl::TDBLookupComboBox>("cmbCondominio");
    cmdSceltaCondominio = generali.Di<vcl::TButton>("cmdSceltaCondominio");
    // The kind of dossier is chosen by letter, not stored through a data link.
    rdgTipo = new vcl::TGroupBox(panGenerali);
    rdgTipo->SetName(QStringLiteral("rdgTipo"));
    rdgTipo->SetCaption(QStringLiteral("Tipo"));
    auto* griglieTipi = new QGridLayout(rdgTipo);
    int posizione = 0;
    for (const auto& [testo, lettera] : kTipi) {
        auto* radio = new vcl::TRadioButton(rdgTipo);
        radio->SetName(QStringLiteral("radTipo") + QChar(lettera));
        radio->SetCaption(QString::fromUtf8(testo));
        radio->setProperty("lettera", QChar(lettera));
        radio->OnClick = [this](QObject*) { radTipoClick(); };
        griglieTipi->addWidget(radio, posizione / 2, posizione % 2);
        radTipo.push_back(radio);
        ++posizione;
    }
    dati->addRow(rdgTipo);
    const condavero::ComponentiScheda comandi = condavero::ComponiScheda(panGenerali, dati, master, {
        {Nota,    nullptr,           "(*) canale alternativo solo MultiCerta; (\u00B0) non con MultiInvio"},
        {Comando, "cmdEsegui",       "invia"},
        {Comando, "cmdDoduvOzudadi", "DoduvOzudadi", {}, {.accanto = true}},
        {Comando, "cmdAccorpa",      "zippa",        {}, {.accanto = true}},
        {Comando, "cmdFascicoli",    "fascicoli",    {}, {.accanto = true}},
        {Comando, "cmdReInvia",      "riattiva",     {}, {.accanto = true}},
        {Comando, "cmdCerca",        "?",            {}, {.accanto = true}},
    });
    cmdEsegui = comandi.Di<vcl::TButton>("cmdEsegui");
    cmdDoduvOzudadi = comandi.Di<vcl::TButton>("cmdDoduvOzudadi");
    cmdAccorpa = comandi.Di<vcl::TButton>("cmdAccorpa");
    cmdFascicoli = comandi.Di<vcl::TButton>("cmdFascicoli");
    cmdReInvia = comandi.Di<vcl::TButton>("cmdReInvia");
    cmdCerca = comandi.Di<vcl::TButton>("cmdCerca");

    tbsMittente = pag->AddPage(QStringLiteral("tbsMittente"), QStringLiteral("Mittente"));
    const condavero::ComponentiScheda mittente =
        condavero::ComponiScheda(tbsMittente, new QFormLayout(tbsMittente), master, {
        {Campo,   "txtEMailNotifica",         "Notifica @", "EMailNotifica"},
        {Campo,   "txtMittente",              "Mittente",   "Mittente"},
        {Campo,   "txtMittenteIndirizzo",     "Indirizzo",  "MittenteIndirizzo"},
        {Campo,   "txtMittenteComune",        "Comune",     "MittenteComune"},
        {Campo,   "txtMittenteCAP",           "CAP",        "MittenteCAP"},
        {Campo,   "txtMittenteProvincia",     "Provincia",  "MittenteProvincia"},
        {Campo,   "txtMittentePIVA",          "P.IVA",      "MittentePIVA"},
        {Campo,   "txtMittentePEC",           "PEC",        "MittentePEC"},
        {Campo,   "txtMittenteCF",            "CF",         "MittenteCF"},
        {Comando, "cmdAssegnaCondominio",     "Assegna l'indirizzo del Condominio"},
        {Comando, "cmdAssegnaAmministratore", "Assegna l'indirizzo dell'amministratore", {}, {.accanto = true}},
    });
    cmdAssegnaCondominio = mittente.Di<vcl::TButton>("cmdAssegnaCondominio");
    cmdAssegnaAmministratore = mittente.Di<vcl::TButton>("cmdAssegnaAmministratore");

    tbsDettagli = pag->AddPage(QStringLiteral("tbsDettagli"), QStringLiteral("Dettagli"));
    auto* dettagli = new QVBoxLayout(tbsDettagli);
    lbDettagli = condavero::TitoloScheda(tbsDettagli, "dettagli specifici del tipo di fascicolo");
    lbDettagli->SetName(QStringLiteral("lbDettagli"));
    dettagli->addWidget(lbDettagli);
    pagDettagli = new vcl::TPageControl(tbsDettagli);
    pagDettagli->SetName(QStringLiteral("pagDettagli"));
    pagDettagli->setTabPosition(QTabWidget::East);
    dettagli->addWidget(pagDettagli, 1);
    tbsPosta = pagDettagli->AddPage(QStringLiteral("tbsPosta"), QStringLiteral("Posta"));
    lblInviaCome = condavero::ComponiScheda(tbsPosta, new QFormLayout(tbsPosta), master, {
        {Spunta, "ckbColori",            "Stampa a colori",                  "bColori",      {.intera = true}},
        {Spunta, "ckbFronteRetro",       "Stampa fronte/retro",              "bFronteRetro", {.intera = true}},
        {Spunta, "ckbGraffatura",        "Graffatura per singolo documento", "bGraffatura",  {.intera = true}},
        {Spunta, "ckbGraffaturaGlobale", "Graffatura globale (tutti i documenti in uno)", "bGraffaturaGlobale",
                 {.intera = true}},
        {Spunta, "ckbAccelera",          "accelera (solo per Poste Italiane)", "bAccelera",  {.intera = true}},
        {Campo,  "txtidTipoPosta",       "Invia come",                       "idTipoPosta"},
    }).Di<vcl::TDBEdit>("txtidTipoPosta");
    tbsSMS = pagDettagli->AddPage(QStringLiteral("tbsSMS"), QStringLiteral("SMS"));
    cmbAliasMobile = condavero::ComponiScheda(tbsSMS, new QFormLayout(tbsSMS), master, {
        {Campo,  "txtMittenteSMS", "Mittente",        "Mittente"},
        {Campo,  "txtMessaggio",   "Messaggio",       "Messaggio"},
        {Campo,  "txtNotificaSMS", "Notifica @",      "EMailNotifica"},
        {Campo,  "txtTipoSMS",     "Tipo",            "TipoSMS"},
        {Elenco, "cmbAliasMobile", "Alias cellulare", "idAliasMobile",
                 {.lista = {datAliasMobile.get(), "idAliasMobile", "Alias"}}},
    }).Di<vcl::TDBLookupComboBox>("cmbAliasMobile");
    tbsArchivio = pagDettagli->AddPage(QStringLiteral("tbsArchivio"), QStringLiteral("Archivio"));
    condavero::ComponiScheda(tbsArchivio, new QFormLayout(tbsArchivio), master, {
        {Campo, "txtArchive",  "Archivio", "Archive",  {.solaLettura = true}},
        {Campo, "txtComputer", "Computer", "Computer", {.solaLettura = true}},
    });
    tbsWEB = pagDettagli->AddPage(QStringLiteral("tbsWEB"), QStringLiteral("WEB"));
    condavero::ComponiScheda(tbsWEB, new QFormLayout(tbsWEB), master, {
        {Campo, "txtNotificaWEB", "Notifica @", "EMailNotifica"},
    });
    tbsEMail = pagDettagli->AddPage(QStringLiteral("tbsEMail"), QStringLiteral("eMail"));
    condavero::ComponiScheda(tbsEMail, new QFormLayout(tbsEMail), master, {
        {Campo, "txtSendSubject", "Oggetto", "SendSubject"},
        {Memo,  "memSendText",    "Testo",   "SendText", {.altezza = QWIDGETSIZE_MAX}},
    });
    tbsFlusso = pagDettagli->AddPage(QStringLiteral("tbsFlusso"), QStringLiteral("Flusso"));
    (new QVBoxLayout(tbsFlusso))->addWidget(new QLabel(QStringLiteral("nessun dato da impostare"), tbsFlusso));
    tbsStato = pagDettagli->AddPage(QStringLiteral("tbsStato"), QStringLiteral("Stato"));
    condavero::ComponiScheda(tbsStato, new QFormLayout(tbsStato), master, {
        {Campo, "txtCodiceInvio",   "Codice Invio", "CodiceInvio", {.solaLettura = true}},
        {Campo, "txtComputerStato", "PC creazione", "Computer"},
    });

    tbsDestinatari = pag->AddPage(QStringLiteral("tbsDestinatari"), QStringLiteral("Destinatari comuni"));
    auto* destinatari = new QVBoxLayout(tbsDestinatari);
    auto* strumenti = new QHBoxLayout();
    cmdTutti = condavero::ComandoScheda(tbsDestinatari, strumenti, "cmdTutti", "+ tutti");
    cmdProprietari = condavero::ComandoScheda(tbsDestinatari, strumenti, "cmdProprietari", "+ proprietari ");
    cmdAScelta = condavero::ComandoScheda(tbsDestinatari, strumenti, "cmdAScelta", "+ a scelta");
    cmdNoEmail = condavero::ComandoScheda(tbsDestinatari, strumenti, "cmdNoEmail", "- no email");
    cmdEliminaTutti = condavero::ComandoScheda(tbsDestinatari, strumenti, "cmdEliminaTutti", "- tutti");
    strumenti->addStretch(1);
    destinatari->addLayout(strumenti);
    dbnavDestinatariComuni = NavigatoreDB(tbsDestinatari, "dbnavDestinatariComuni", datDestinatariComuni.get());
    destinatari->addWidget(dbnavDestinatariComuni);
    grdDestinatariComuni = GrigliaDB(tbsDestinatari, "grdDestinatariComuni", datDestinatariComuni.get());
    for (const auto& [campo, titolo] : {std::pair{"calPersona", "Persona"}, std::pair{"calEMail", "email"},
                                        std::pair{"calFornitore", "Fornitore"}})
        grdDestinatariComuni->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 180);
    grdDestinatariComuni->ReadOnly = true;
    destinatari->addWidget(grdDestinatariComuni, 1);
    auto* comuni = new QFormLayout();
    destinatari->addLayout(comuni);
    const condavero::ComponentiScheda scelteComuni =
        condavero::ComponiScheda(tbsDestinatari, comuni, datDestinatariComuni.get(), {
        {Elenco,  "dblkPersonaDestinatari",        "Persona",   "idPersona",
                  {.lista = {datPersoneDestinatari.get(), "idPersona", "Nominativo"}}},
        {Comando, "cmdSceltaDestinatariPersona",   "...",       {}, {.accanto = true}},
        {Elenco,  "dblkFornitoreDestinatari",      "Fornitore", "idFornitore",
                  {.lista = {datFornitoriDestinatari.get(), "idFornitore", "Ditta"}}},
        {Comando, "cmdSceltaDestinatariFornitore", "...",       {}, {.accanto = true}},
    });
    dblkPersonaDestinatari = scelteComuni.Di<vcl::TDBLookupComboBox>("dblkPersonaDestinatari");
    cmdSceltaDestinatariPersona = scelteComuni.Di<vcl::TButton>("cmdSceltaDestinatariPersona");
    dblkFornitoreDestinatari = scelteComuni.Di<vcl::TDBLookupComboBox>("dblkFornitoreDestinatari");
    cmdSceltaDestinatariFornitore = scelteComuni.Di<vcl::TButton>("cmdSceltaDestinatariFornitore");
    destinatari->addWidget(new QLabel(
        QStringLiteral("se c'\u00E8 la data 'Inviato il' questo contenuto non verr\u00E0 pi\u00F9 spedito"),
        tbsDestinatari));

    tbsContenuti = pag->AddPage(QStringLiteral("tbsContenuti"), QStringLiteral("&Contenuti"));
    auto* contenuti = new QVBoxLayout(tbsContenuti);
    dbgContenuti = NavigatoreDB(tbsContenuti, "dbgContenuti", datContenuti.get());
    contenuti->addWidget(dbgContenuti);
    pagDatiContenuti = new vcl::TPageControl(tbsContenuti);
    pagDatiContenuti->SetName(QStringLiteral("pagDatiContenuti"));
    contenuti->addWidget(pagDatiContenuti, 1);
    tbsOpzioni = pagDatiContenuti->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("Opzioni"));
    const condavero::ComponentiScheda formato =
        condavero::ComponiScheda(tbsOpzioni, new QFormLayout(tbsOpzioni), datContenuti.get(), {
        {Scelta,  "rdgFormato", "Formato",                    "Formato", {.voci = kFormati, .colonne = 4}},
        {Campo,   "txtOrdine",  "Ordine di stampa",           "Ordine"},
        {Comando, "cmdMAV",     "Aggiungi un Flusso MAV/896", {},        {.compatta = true}},
        {Comando, "cmdAddPDF",  "Aggiungi un Documento PDF",  {},        {.accanto = true}},
    });
    rdgFormato = formato.Di<TDBRadioGroup>("rdgFormato");
    cmdMAV = formato.Di<vcl::TButton>("cmdMAV");
    cmdAddPDF = formato.Di<vcl::TButton>("cmdAddPDF");
    tbsDocumento = pagDatiContenuti->AddPage(QStringLiteral("tbsDocumento"), QStringLiteral("Documento"));
    auto* documento = new QVBoxLayout(tbsDocumento);
    auto* percorso = new QFormLayout();
    documento->addLayout(percorso);
    const condavero::ComponentiScheda file = condavero::ComponiScheda(tbsDocumento, percorso, datContenuti.get(), {
        {Campo,   "txtDocumento",      {},  "Documento", {.intera = true}},
        {Comando, "cmdCercaDocumento", "...", {},        {.accanto = true}},
    });
    txtDocumento = file.Di<vcl::TDBEdit>("txtDocumento");
    cmdCercaDocumento = file.Di<vcl::TButton>("cmdCercaDocumento");
    documento->addWidget(new QLabel(QStringLiteral("Destinatari esclusivi"), tbsDocumento));
    dbnavDestinatariEsclusivi =
        NavigatoreDB(tbsDocumento, "dbnavDestinatariEsclusivi", datDestinatariEsclusivi.get());
    documento->addWidget(dbnavDestinatariEsclusivi);
    grdDestinatariEsclusivi = GrigliaDB(tbsDocumento, "grdDestinatariEsclusivi", datDestinatariEsclusivi.get());
    grdDestinatariEsclusivi->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 180);
    grdDestinatariEsclusivi->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 180);
    grdDestinatariEsclusivi->ReadOnly = true;
    documento->addWidget(grdDestinatariEsclusivi, 1);
    auto* esclusivi = new QFormLayout();
    documento->addLayout(esclusivi);
    const condavero::ComponentiScheda scelteEsclusive =
        condavero::ComponiScheda(tbsDocumento, esclusivi, datDestinatariEsclusivi.get(), {
        {Elenco,  "dblkPersonaPersonali",        "Persona",   "idPersona",
                  {.lista = {datPersoneDestinatari.get(), "idPersona", "Nominativo"}}},
        {Comando, "cmdSceltaPersonaPersonali",   "...",       {}, {.accanto = true}},
        {Elenco,  "dblkFornitorePersonali",      "Fornitore", "idFornitore",
                  {.lista = {datFornitoriDestinatari.get(), "idFornitore", "Ditta"}}},
        {Comando, "cmdSceltaFornitorePersonali", "...",       {}, {.accanto = true}},
    });
    dblkPersonaPersonali = scelteEsclusive.Di<vcl::TDBLookupComboBox>("dblkPersonaPersonali");
    cmdSceltaPersonaPersonali = scelteEsclusive.Di<vcl::TButton>("cmdSceltaPersonaPersonali");
    dblkFornitorePersonali = scelteEsclusive.Di<vcl::TDBLookupComboBox>("dblkFornitorePersonali");
    cmdSceltaFornitorePersonali = scelteEsclusive.Di<vcl::TButton>("cmdSceltaFornitorePersonali");
    documento->addWidget(new QLabel(
        QStringLiteral("NB: senza Persona/Fornitore => verr\u00E0 spedito a tutti i destinatari comuni"), tbsDocumento));
    tbsAnteprima = pagDatiContenuti->AddPage(QStringLiteral("tbsAnteprima"), QStringLiteral("Anteprima"));
    pdfDocumento = new QPdfDocument(this);
    new QVBoxLayout(tbsAnteprima);
    tbsBollettino = pagDatiContenuti->AddPage(QStringLiteral("tbsBollettino"), QStringLiteral("Bollettino"));
    auto* bollettino = new QVBoxLayout(tbsBollettino);
    auto* flusso = new QFormLayout();
    bollettino->addLayout(flusso);
    const condavero::ComponentiScheda mav = condavero::ComponiScheda(tbsBollettino, flusso, datMAV.get(), {
        {Campo,   "txtDescrizioneMAV", {},    "Descrizione", {.solaLettura = true, .intera = true}},
        {Comando, "cmdSceltaMAV",      "...", {},            {.accanto = true}},
    });
    txtDescrizioneMAV = mav.Di<vcl::TDBEdit>("txtDescrizioneMAV");
    cmdSceltaMAV = mav.Di<vcl::TButton>("cmdSceltaMAV");
    dbnavRigheMAV = NavigatoreDB(tbsBollettino, "dbnavRigheMAV", datRigheMAV.get());
    for (const auto quale : {condavero::TNavigateBtn::nbInsert, condavero::TNavigateBtn::nbDelete,
                             condavero::TNavigateBtn::nbEdit, condavero::TNavigateBtn::nbPost,
                             condavero::TNavigateBtn::nbCancel})
        dbnavRigheMAV->SetVisibile(quale, false);
    bollettino->addWidget(dbnavRigheMAV);
    grdRigheMAV = GrigliaDB(tbsBollettino, "grdRigheMAV", datRigheMAV.get());
    for (const auto& [campo, titolo] : {std::pair{"lkPersona", "Persona"}, std::pair{"Scadenza", "Scadenza"},
                                        std::pair{"Importo", "Importo"}, std::pair{"TestoRiga", "Testo"}})
        grdRigheMAV->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 120);
    grdRigheMAV->ReadOnly = true;
    bollettino->addWidget(grdRigheMAV, 1);
    StaticText18 = new QLabel(
        QStringLiteral("<a href=\"frmMAV\">per eventuali modifiche: vai alla gestione MAV/896</a>"), tbsBollettino);
    StaticText18->setObjectName(QStringLiteral("StaticText18"));
    QObject::connect(StaticText18, &QLabel::linkActivated, this, [this] { StaticText18Click(); });
    bollettino->addWidget(StaticText18);
    tbsFlussoFiscale = pagDatiContenuti->AddPage(QStringLiteral("tbsFlussoFiscale"), QStringLiteral("Flusso fiscale"));
    condavero::ComponiScheda(tbsFlussoFiscale, new QFormLayout(tbsFlussoFiscale), datContenuti.get(), {
        {Campo, "txtFlussoFiscale", "File", "Documento"},
    });

    tbsStorico = pag->AddPage(QStringLiteral("tbsStorico"), QStringLiteral("Storico"));
    auto* storico = new QVBoxLayout(tbsStorico);
    storico->addWidget(new QLabel(QStringLiteral("storico degli invii e relativi esiti"), tbsStorico));
    dbnavLog = NavigatoreDB(tbsStorico, "dbnavLog", datLog.get());
    storico->addWidget(dbnavLog);
    auto* grdLog = GrigliaDB(tbsStorico, "grdLog", datLog.get());
    grdLog->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 100);
    grdLog->AddColumn(QStringLiteral("calFascicolo"), QStringLiteral("Fascicolo"), 200);
    grdLog->ReadOnly = true;
    storico->addWidget(grdLog, 1);
    for (const char* campo : {"Comandi", "Esito"}) {
        auto* memo = new vcl::TDBMemo(tbsStorico);
        memo->SetName(QStringLiteral("mem") + QString::fromLatin1(campo));
        memo->SetDataSource(datLog.get());
        memo->SetDataField(QString::fromLatin1(campo));
        memo->SetReadOnly(true);
        storico->addWidget(memo);
    }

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
    // Under the list, the contents of the dossier shown; a click previews the document beside it.
    auto* elencoContenuti = new vcl::TPanel(panGrigliaAiuto);
    elencoContenuti->SetName(QStringLiteral("panContenuti"));
    elencoContenuti->SetHeight(180);
    elencoContenuti->SetAlign(vcl::alBottom);
    auto* colonnaContenuti = new QVBoxLayout(elencoContenuti);
    colonnaContenuti->setContentsMargins(0, 0, 0, 0);
    grdContenutiFascicolo = GrigliaDB(elencoContenuti, "grdContenutiFascicolo", datContenuti.get());
    for (const auto& [campo, titolo] : {std::pair{"calNomeFile", "File"}, std::pair{"Ordine", "Ordine"},
                                        std::pair{"Note", "Note"}, std::pair{"Tipo", "Tipo"},
                                        std::pair{"Documento", "Documento"}})
        grdContenutiFascicolo->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 140);
    grdContenutiFascicolo->ReadOnly = true;
    grdContenutiFascicolo->SetHint(QStringLiteral("clicca col mouse per vedere il documento qui a fianco"));
    colonnaContenuti->addWidget(grdContenutiFascicolo, 1);
    colonnaContenuti->addWidget(new QLabel(QStringLiteral("doc. personali in blu, comuni in nero"), elencoContenuti));
    vcl::TControl::AlignControls(panGrigliaAiuto);

    cmdEsegui->OnClick = [this](QObject*) { cmdEseguiClick(); };
    cmdCerca->OnClick = [this](QObject*) { cmdCercaClick(); };
    cmdSceltaCondominio->OnClick = [this](QObject*) { cmdSceltaCondominioClick(); };
    ckCondominioAttivo->OnClick = [this](QObject*) { ckCondominioAttivoClick(); };
    cmdMAV->OnClick = [this](QObject*) { cmdMAVClick(); };
    cmdSceltaMAV->OnClick = [this](QObject*) { cmdSceltaMAVClick(); };
    datContenuti->OnDataChange = [this](db::TDataSource*, db::TField*) { datContenutiFascicoloDataChange(); };
    grdContenutiFascicolo->OnSelectBackColor = [this](QObject* sender, int col, int row, db::TDataSet* ds,
                                                      vcl::TColor& sfondo, vcl::TColor& testo) {
        grdContenutiFascicoloSelectBackColor(sender, col, row, ds, sfondo, testo);
    };
    cmdReInvia->OnClick = [this](QObject*) { cmdReInviaClick(); };
    cmdAccorpa->OnClick = [this](QObject*) { cmdAccorpaClick(); };
    cmdFascicoli->OnClick = [this](QObject*) { cmdFascicoliClick(); };
    cmdDoduvOzudadi->OnClick = [this](QObject*) { cmdDoduvOzudadiClick(); };
    cmdAssegnaCondominio->OnClick = [this](QObject*) { cmdAssegnaCondominioClick(true); };
    cmdAssegnaAmministratore->OnClick = [this](QObject*) { cmdAssegnaCondominioClick(false); };
    cmdTutti->OnClick = [this](QObject*) { tlbProprietariClick(0); };
    cmdProprietari->OnClick = [this](QObject*) { tlbProprietariClick(1); };
    cmdAScelta->OnClick = [this](QObject*) { tlbProprietariClick(2); };
    cmdNoEmail->OnClick = [this](QObject*) { cmdNoEmailClick(); };
    cmdEliminaTutti->OnClick = [this](QObject*) { cmdEliminaTuttiClick(); };
    cmdCercaDocumento->OnClick = [this](QObject*) { cmdCercaDocumentoClick(); };
    cmdAddPDF->OnClick = [this](QObject*) { cmdAddPDFClick(); };
    grdContenutiFascicolo->OnCellClick = [this](QObject*) { AggiornaAnteprima(); };
    grdDestinatariEsclusivi->OnCellClick = [this](QObject*) { AggiornaAnteprima(); };
    dbgContenuti->BeforeAction = [this](condavero::TNavigateBtn quale, bool& continua) {
        dbgContenutiBeforeAction(quale, continua);
    };
    dbgContenuti->OnClick = [this](condavero::TNavigateBtn quale) { dbgContenutiClick(quale); };
    dbnavDestinatariEsclusivi->OnClick = [this](condavero::TNavigateBtn quale) { dbgContenutiClick(quale); };
    cmdSceltaDestinatariPersona->OnClick = [this](QObject*) { cmdSceltaDestinatariPersonaClick(); };
    cmdSceltaDestinatariFornitore->OnClick = [this](QObject*) { cmdSceltaDestinatariFornitoreClick(); };
    cmdSceltaPersonaPersonali->OnClick = [this](QObject*) { cmdSceltaPersonaPersonaliClick(); };
    cmdSceltaFornitorePersonali->OnClick = [this](QObject*) { cmdSceltaFornitorePersonaliClick(); };
    pagDatiContenuti->OnChange = [this](QObject*) { AggiornaAnteprima(); };
    pag->OnChange = [this](QObject*) {
        pagChange();
        if (pag->ActivePage() == tbsDettagli) {
            const clsString tipo = GetFieldAsString(Master(), "Tipo");
            const char lettera = tipo.IsEmpty() ? char(0) : tipo.Text()[0];
            for (const auto& [pagina, lettere] : {std::pair{tbsEMail, "ELM"}, std::pair{tbsPosta, "PX"},
                                                  std::pair{tbsSMS, "S"}, std::pair{tbsFlusso, "U"},
                                                  std::pair{tbsWEB, "W"}})
                if (lettera != 0 && std::string(lettere).find(lettera) != std::string::npos)
                    pagDettagli->SetActivePage(pagina);
        } else if (pag->ActivePage() == tbsGenerali) {
            cmdEsegui->setFocus();
        }
    };
}

TfrmFascicoli::~TfrmFascicoli()
{
    // The data module's dossiers go back to every condominium.
    if (ckCondominioAttivo != nullptr && ckCondominioAttivo->Checked()) {
        ckCondominioAttivo->SetChecked(false);
        ckCondominioAttivoClick();
    }
    // The form's own tables go before the base releases what it registered.
    FormDestroy();
    if (frmFascicoli == this)
        frmFascicoli = nullptr;
}

void TfrmFascicoli::FormCreate()
{
    if (db::TDataSet* tipi = TabellaModulo("tblZTipiPosta")) {
        tipi->SetFilter("idMD>''");
        tipi->SetFiltered(true);
    }
    for (const char* nome : {"tblFascicoli", "tblZTipiPosta", "tblContenutiFascicolo",
                             "tblDestinatariComuniFascicolo", "tblPersoneDestinatari", "tblFornitoriDestinatari",
                             "tblLog", "tblCondominiList"})
        if (auto* tabella = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>(nome) : nullptr)
            RegistraDataSet(tabella);
    for (db::TADOTable* tabella : {tblAliasMobile.get(), tblMAV.get(), tblRigheMAV.get()})
        RegistraDataSet(tabella);
    TfrmMDIScheda::FormCreate();
}

void TfrmFascicoli::FormShow()
{
    UltimoTipo = 0;
    TfrmMDIScheda::FormShow();
}

db::TDataSet* TfrmFascicoli::Contenuti() const
{
    return datContenuti->DataSet();
}

db::TDataSet* TfrmFascicoli::DestinatariComuni() const
{
    return datDestinatariComuni->DataSet();
}

int TfrmFascicoli::IdFascicolo() const
{
    return Master() != nullptr ? GetFieldAsInt(Master(), "idFascicolo") : 0;
}

void TfrmFascicoli::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    const clsString tipo = GetFieldAsString(Master(), "Tipo");
    const char lettera = tipo.IsEmpty() ? char(0) : tipo.Text()[0];
    for (vcl::TRadioButton* radio : radTipo) {
        radio->blockSignals(true);
        radio->setAutoExclusive(false);
        radio->SetChecked(radio->property("lettera").toChar() == QChar(lettera));
        radio->setAutoExclusive(true);
        radio->blockSignals(false);
    }
    ImpostaTipo(lettera);
    if (tblAliasMobile->Active())
        tblAliasMobile->Refresh();
}

void TfrmFascicoli::radTipoClick()
{
    for (vcl::TRadioButton* radio : radTipo) {
        if (!radio->Checked())
            continue;
        const char lettera = radio->property("lettera").toChar().toLatin1();
        if (db::TDataSet* master = Master(); master != nullptr && master->Active() && !master->IsEmpty() &&
                                             GetFieldAsString(master, "Tipo") != clsString(std::string(1, lettera).c_str())) {
            master->Edit();
            SetFieldAsString(master, "Tipo", std::string(1, lettera));
        }
        ImpostaTipo(lettera);
    }
}

void TfrmFascicoli::ImpostaTipo(char tipo)
{
    if (tipo == UltimoTipo)
        return;
    UltimoTipo = tipo;
    struct Disposizione {
        const char* lettere;
        const char* pulsante;
        const char* pannello;
        std::vector<vcl::TTabSheet*> pagine;
        vcl::TTabSheet* attiva;
    };
    const Disposizione disposizioni[] = {
        {"A", "Archivia...", "dettagli per l'archiviazione su WEB", {tbsArchivio}, tbsArchivio},
        {"C", "MultiCerta...", "dettagli per l'invio MultiCerta", {tbsEMail, tbsContenuti}, tbsEMail},
        {"E", "PEC...", "dettagli per le PEC", {tbsEMail, tbsContenuti}, tbsEMail},
        {"LM", "eMail...", "dettagli per le email", {tbsEMail, tbsContenuti}, tbsEMail},
        {"P", "Spedisci...", "dettagli per la Postalizzazione", {tbsPosta, tbsContenuti}, tbsPosta},
        {"S", "Invia SMS...", "dettagli per gli SMS", {tbsSMS}, tbsSMS},
        {"U", "flusso...", "dettagli del flusso fiscale", {tbsFlusso, tbsContenuti}, tbsFlusso},
        {"W", "Pubblica...", "pubblicazion e su WEB", {tbsWEB, tbsContenuti}, tbsWEB},
        {"X", "Spedisci...", "dettagli per spedizione MultiBox", {tbsPosta, tbsContenuti}, tbsPosta},
    };
    const Disposizione* trovata = nullptr;
    for (const Disposizione& d : disposizioni)
        if (tipo != 0 && std::string(d.lettere).find(tipo) != std::string::npos)
            trovata = &d;
    if (trovata == nullptr) {
        cmdEsegui->SetCaption(QStringLiteral("Invia..."));
        return;
    }
    cmdEsegui->SetCaption(QString::fromUtf8(trovata->pulsante));
    lbDettagli->SetCaption(QString::fromUtf8(trovata->pannello));
    for (vcl::TTabSheet* pagina : {tbsPosta, tbsSMS, tbsArchivio, tbsWEB, tbsEMail, tbsFlusso, tbsContenuti})
        pagina->SetTabVisible(std::find(trovata->pagine.begin(), trovata->pagine.end(), pagina) !=
                              trovata->pagine.end());
    lblInviaCome->setVisible(tipo == 'P');
    pagDettagli->SetActivePage(trovata->attiva);
}

void TfrmFascicoli::tlbProprietariClick(int comando)
{
    const int id = IdFascicolo();
    if (id == 0)
        return;
    std::string condizione;
    if (comando == 2) {
        vornbase::clsCInts scelte;
        ScegliPersona(nullptr, &scelte, nullptr, clsString("Scegli la Persona"));
        if (scelte.Count() == 0)
            return;
        condizione = " and idPersona in(" + scelte.GetText(clsString(",")).ToStdString() + ")";
    } else if (comando == 1) {
        if (condavero::MostraMessageBox(
                "Aggiungo come Destinatari tutti i Proprietari attuali del Condominio?", false, 0x23, std::string()) !=
            kSi)
            return;
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select Subentri.idProprietario,Subentri.UniAl,Unita.idUnita from Unita left join Subentri on "
                    "Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" +
                        TestoId(Gestione.idCondominio) + " order by Unita.idUnita,Subentri.UniAl desc",
                    false));
        std::vector<int> proprietari;
        int unita = 0;
        for (righe->First(); righe != nullptr && !righe->Eof(); righe->Next()) {
            if (GetFieldAsInt(righe.get(), "idUnita") == unita)
                continue;
            unita = GetFieldAsInt(righe.get(), "idUnita");
            const int proprietario = GetFieldAsInt(righe.get(), "idProprietario");
            if (proprietario != 0 &&
                std::find(proprietari.begin(), proprietari.end(), proprietario) == proprietari.end())
                proprietari.push_back(proprietario);
        }
        if (proprietari.empty())
            return;
        std::string elenco;
        for (int p : proprietari)
            elenco += (elenco.empty() ? "" : ",") + TestoId(p);
        condizione = " and idPersona in(" + elenco + ")";
    }
    db::TDataSet* comuni = DestinatariComuni();
    if (comuni != nullptr)
        comuni->Close();
    // "not exists": a supplier's row has no person, and "not in" over its null would add nobody.
    DbExecute("insert into DestinatariFascicolo(idFascicolo,idPersona,Ordine) select " + TestoId(id) +
              ",idPersona,Ordine from Persone where idCondominio=" + TestoId(Gestione.idCondominio) + condizione +
              " and coalesce(Residente,0)<>2 and not exists(select idPersona from DestinatariFascicolo d where "
              "d.idFascicolo=" +
              TestoId(id) + " and d.idPersona=Persone.idPersona)");
    if (comuni != nullptr)
        RefreshDataSet(comuni);
}

void TfrmFascicoli::cmdNoEmailClick()
{
    const int id = IdFascicolo();
    if (id == 0)
        return;
    if (condavero::MostraMessageBox("Elimino tutti i destinatari senza indirizzo email?\n\nNB: verranno eliminati "
                                    "anche i contenuti personali dei destinatari eliminati",
                                    false, 0x23, std::string()) != kSi)
        return;
    vornbase::clsCInts righe;
    vornbase::clsCInts contenuti;
    {
        std::unique_ptr<db::TDataSet> elenco(
            DbQuery("select idContenutoFascicolo,idDestinatarioFascicolo from DestinatariFascicolo inner join "
                    "Persone on DestinatariFascicolo.idPersona=Persone.idPersona where idFascicolo=" +
                        TestoId(id) + " and Persone.email is null",
                    false));
        for (elenco->First(); !elenco->Eof(); elenco->Next()) {
            if (const int riga = GetFieldAsInt(elenco.get(), "idDestinatarioFascicolo"); riga != 0)
                righe.Add(new int(riga));
            if (const int contenuto = GetFieldAsInt(elenco.get(), "idContenutoFascicolo"); contenuto != 0)
                contenuti.Add(new int(contenuto));
        }
    }
    DbExecuteByIds("delete from DestinatariFascicolo where idDestinatarioFascicolo in(#ids#)", righe, 50);
    // A content that another recipient still receives stays.
    vornbase::clsCInts orfani;
    if (contenuti.Count() > 0)
        LoadIntsFromQuery(orfani, "select idContenutoFascicolo from ContenutiFascicolo where idContenutoFascicolo in(" +
                                      contenuti.GetText(clsString(",")).ToStdString() +
                                      ") and not exists(select idDestinatarioFascicolo from DestinatariFascicolo d "
                                      "where d.idContenutoFascicolo=ContenutiFascicolo.idContenutoFascicolo)");
    DbExecuteByIds("delete from ContenutiFascicolo where idContenutoFascicolo in(#ids#)", orfani, 50);
    condavero::MostraMessaggio(clsString("Ho eliminato:\n\n") + righe.Count() + " destinatari\n\n" + orfani.Count() +
                                   " contenuti personali",
                               false, false);
    RefreshDataSet(DestinatariComuni());
    RefreshDataSet(Contenuti());
}

void TfrmFascicoli::cmdEliminaTuttiClick()
{
    const int id = IdFascicolo();
    if (condavero::MostraMessageBox(
            "Elimino tutti i destinatari dei documenti comuni?\n\nNon canceller\xF2 alcun contenuto.", false, 0x23,
            std::string()) != kSi)
        return;
    DbExecute("delete from DestinatariFascicolo where (idContenutoFascicolo is null) and idFascicolo=" + TestoId(id));
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    RefreshDataSet(DestinatariComuni());
}

void TfrmFascicoli::cmdCercaDocumentoClick()
{
    db::TDataSet* contenuti = Contenuti();
    if (contenuti == nullptr || !contenuti->Active())
        return;
    vcl::TOpenDialog dialogo;
    dialogo.Title = QStringLiteral("Documento da inviare");
    if (!dialogo.Execute(this))
        return;
    const QString percorso = dialogo.FileName;
    if (GetFieldAsString(Master(), "Tipo") == clsString("P") &&
        !NomeFilePostale(condavero::FromQt(QFileInfo(percorso).fileName()))) {
        condavero::MostraMessaggio(
            clsString("Per la Postalizzazione, il nome del file non deve contenere spazi, lettere accentate o "
                      "caratteri speciali. Rinominalo togliendoli o sostituendoli con \"_\" o \"-\" e riprova."),
            true, false);
        return;
    }
    if (contenuti->State() != db::TDataSetState::dsInsert)
        contenuti->Edit();
    SetFieldAsClsString(contenuti, "Documento", condavero::FromQtString(percorso));
    contenuti->Post();
}

void TfrmFascicoli::cmdAddPDFClick()
{
    db::TDataSet* contenuti = Contenuti();
    if (contenuti == nullptr || !contenuti->Active() || IdFascicolo() == 0)
        return;
    EseguiComando([&] {
        contenuti->Append();
        cmdCercaDocumentoClick();
        if (contenuti->State() == db::TDataSetState::dsInsert)
            contenuti->Cancel();
    });
}

void TfrmFascicoli::cmdEseguiClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || master->IsEmpty())
        return;
    try {
        master->Edit();
        if (!GetFieldAsString(master, "CodiceInvio").IsEmpty()) {
            condavero::MostraMessaggio(clsString("Il Fascicolo \xE8 gi\xE0 stato inviato!"), true, false);
            return;
        }
        master->Post();
        InviaFascicolo(IdFascicolo());
    } catch (const std::exception&) {
        condavero::MostraMessaggio(clsString("Fascicolo non inviato!"), true, false);
    }
}

void TfrmFascicoli::cmdReInviaClick()
{
    db::TDataSet* master = Master();
    if (IdFascicolo() == 0)
        return;
    if (!GetFieldAsString(master, "CodiceInvio").IsEmpty() &&
        condavero::MostraMessageBox(
            "Questo Fascicolo \xE8 gi\xE0 stato inviato!\n\nSe prosegui e lo invii, verr\xE0 creata una nuova "
            "spedizione in DoduvOzudadi, senza cancellare quella precedente.\n\nVuoi creare una nuova spedizione in "
            "DoduvOzudadi?",
            false, 0x23, std::string()) != kSi)
        return;
    EseguiComando([&] {
        master->Edit();
        ClearField(master, "CodiceInvio");
        master->Post();
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    });
}

void TfrmFascicoli::cmdAccorpaClick()
{
    if (condavero::MostraMessageBox("Accorpo tutti i documenti in un unico file zip?", false, 0x23, std::string()) !=
        kSi)
        return;
    EseguiComando([&] { AccorpaDocumentiFascicolo(zip, IdFascicolo()); });
}

void TfrmFascicoli::cmdFascicoliClick()
{
    if (sqlEngine != nullptr)
        condavero::ApriConShellStr(sqlEngine->DossiersFolder(), clsString());
}

void TfrmFascicoli::cmdDoduvOzudadiClick()
{
    ApriInvioFascicolo('>', 0, 0);
}

void TfrmFascicoli::cmdAssegnaCondominioClick(bool daCondominio)
{
    db::TDataSet* master = Master();
    if (master == nullptr || master->IsEmpty())
        return;
    try {
        master->Edit();
    } catch (const std::exception&) {
        // A row that cannot be edited is reported by the post below.
        vornbase::TracciaEccezione("TfrmFascicoli::cmdAssegnaCondominioClick");
    }
    EseguiComando([&] {
        ImpostaMittenteFascicolo(master, daCondominio);
        master->Post();
    });
}

void TfrmFascicoli::AggiornaAnteprima()
{
    if (pagDatiContenuti->ActivePage() != tbsAnteprima || Contenuti() == nullptr)
        return;
    if (pdfAnteprima == nullptr) {
        // Made on first use: the viewer's kinetic scrolling registers a gesture recognizer that outlives it.
        pdfAnteprima = new QPdfView(tbsAnteprima);
        pdfAnteprima->setObjectName(QStringLiteral("pdfAnteprima"));
        pdfAnteprima->setDocument(pdfDocumento);
        pdfAnteprima->setPageMode(QPdfView::PageMode::MultiPage);
        pdfAnteprima->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        tbsAnteprima->layout()->addWidget(pdfAnteprima);
    }
    const QString percorso = condavero::ToQt(GetFieldAsString(Contenuti(), "Documento"));
    if (!percorso.isEmpty() && QFileInfo::exists(percorso))
        pdfDocumento->load(percorso);
    else
        pdfDocumento->close();
}

void TfrmFascicoli::ScegliDestinatario(db::TDataSet* destinatari, bool persona)
{
    if (destinatari == nullptr || !destinatari->Active() || IdFascicolo() == 0)
        return;
    EseguiComando([&] {
        if (persona)
            ScegliPersona(destinatari, nullptr, nullptr, clsString("Scegli la Persona"));
        else
            ScegliFornitore(destinatari, 0, nullptr, clsString("idFornitore"), true, nullptr, clsString());
    });
}

void TfrmFascicoli::cmdSceltaDestinatariPersonaClick()
{
    ScegliDestinatario(DestinatariComuni(), true);
}

void TfrmFascicoli::cmdSceltaDestinatariFornitoreClick()
{
    ScegliDestinatario(DestinatariComuni(), false);
}

void TfrmFascicoli::cmdSceltaPersonaPersonaliClick()
{
    if (Contenuti() != nullptr && !Contenuti()->IsEmpty())
        ScegliDestinatario(datDestinatariEsclusivi->DataSet(), true);
}

void TfrmFascicoli::cmdSceltaFornitorePersonaliClick()
{
    if (Contenuti() != nullptr && !Contenuti()->IsEmpty())
        ScegliDestinatario(datDestinatariEsclusivi->DataSet(), false);
}

void TfrmFascicoli::dbgContenutiClick(condavero::TNavigateBtn quale)
{
    if (quale != condavero::TNavigateBtn::nbInsert && quale != condavero::TNavigateBtn::nbEdit)
        AggiornaAnteprima();
}

void TfrmFascicoli::dbgContenutiBeforeAction(condavero::TNavigateBtn quale, bool&)
{
    if (quale == condavero::TNavigateBtn::nbInsert && txtDocumento->isVisible())
        txtDocumento->setFocus();
}

void TfrmFascicoli::cmdCercaClick()
{
    const int id = ScegliFascicolo(nullptr);
    if (id != 0 && Master() != nullptr)
        LocateId(Master(), "idFascicolo", id);
}

void TfrmFascicoli::cmdSceltaCondominioClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || master->IsEmpty())
        return;
    ScegliCondominio(master, nullptr, clsString(), nullptr, 0);
}

void TfrmFascicoli::ckCondominioAttivoClick()
{
    auto* fascicoli = dynamic_cast<db::TADOTable*>(Master());
    if (fascicoli == nullptr || damCondavero == nullptr)
        return;
    const int id = IdFascicolo();
    if (ckCondominioAttivo->Checked()) {
        fascicoli->MasterFields = "idCondominio";
        fascicoli->SetIndexFieldNames("idCondominio");
        fascicoli->SetMasterSource(damCondavero->datCondomini);
    } else {
        fascicoli->SetMasterSource(nullptr);
        fascicoli->MasterFields.clear();
        fascicoli->SetIndexFieldNames("");
    }
    RefreshDataSet(fascicoli);
    if (id != 0)
        LocateId(fascicoli, "idFascicolo", id);
}

void TfrmFascicoli::cmdMAVClick()
{
    if (IdFascicolo() == 0)
        return;
    EseguiComando([] { ImpostaAddebitoFascicoloMAV(0); });
}

void TfrmFascicoli::cmdSceltaMAVClick()
{
    db::TDataSet* contenuti = Contenuti();
    if (contenuti == nullptr || contenuti->IsEmpty())
        return;
    if (!GetFieldAsString(Master(), "CodiceInvio").IsEmpty()) {
        condavero::MostraMessaggio(clsString("Non puoi modificare il flusso MAV di un Fascicolo gi\xE0 inviato!"), true,
                                   false);
        return;
    }
    EseguiComando([&] {
        contenuti->Edit();
        if (ScegliFlussoMAV(contenuti, nullptr, clsString()) == 0) {
            contenuti->Cancel();
            return;
        }
        if (contenuti->State() == db::TDataSetState::dsEdit)
            contenuti->Post();
    });
}

void TfrmFascicoli::StaticText18Click()
{
    ApriForm(clsString("frmMAV"));
}

void TfrmFascicoli::datContenutiFascicoloDataChange()
{
    db::TDataSet* contenuti = Contenuti();
    const clsString formato = contenuti != nullptr && contenuti->Active() && !contenuti->IsEmpty()
                                  ? GetFieldAsString(contenuti, "Formato")
                                  : clsString();
    const char lettera = formato.IsEmpty() ? char(0) : formato.Text()[0];
    tbsDocumento->SetTabVisible(lettera == 'D');
    tbsAnteprima->SetTabVisible(lettera == 'D');
    tbsBollettino->SetTabVisible(lettera == 'M' || lettera == '8');
    tbsFlussoFiscale->SetTabVisible(lettera == 'F');
}

void TfrmFascicoli::grdContenutiFascicoloSelectBackColor(QObject*, int, int, db::TDataSet* dataSet, vcl::TColor&,
                                                         vcl::TColor& fontColor)
{
    const int id = dataSet != nullptr && dataSet->Active() && !dataSet->IsEmpty()
                       ? GetFieldAsInt(dataSet, "idContenutoFascicolo")
                       : 0;
    if (id == 0)
        return;
    std::unique_ptr<db::TDataSet> destinatario(
        DbQuery("select idPersona,idFornitore from DestinatariFascicolo where idContenutoFascicolo=" + TestoId(id),
                false));
    if (destinatario != nullptr && !destinatario->Eof() &&
        (GetFieldAsInt(destinatario.get(), "idPersona") != 0 || GetFieldAsInt(destinatario.get(), "idFornitore") != 0))
        fontColor = vcl::clBlue;
}

void TfrmFascicoli::tblAliasMobileFilterRecord(db::TDataSet* dataSet, bool& accetta)
{
    const int condominio = GetFieldAsInt(dataSet, "idCondominio");
    accetta = condominio == 0 || (Master() != nullptr && Master()->Active() &&
                                  condominio == GetFieldAsInt(Master(), "idCondominio"));
}

vcl::TForm* NuovoFascicoli()
{
    frmFascicoli = new TfrmFascicoli();
    return frmFascicoli;
}
