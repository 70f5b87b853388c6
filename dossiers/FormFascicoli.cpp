#include "dossiers/FormFascicoli.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/context/RegoleComuni.h"
#include "app/context/clsCacheCondavero.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/ScelteRegistro.h"
#include "common/MouseWait.h"
#include "common/Messaggio.h"
#include "common/QtText.h"
#include "common/UtilDialogs.h"
#include "common/UtilFiles.h"
#include "controls/CapitoliRadio.h"
#include "controls/Navigatore.h"
#include "controls/VornDBGrid.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/SchemaEdit.h"
#include "data/ScalarSelects.h"
#include "data/clsEngine.h"
#include "dossiers/InvioFascicolo.h"
#include "dossiers/Mittente.h"
#include "dossiers/UtilFascicoli.h"
#include "business/MAVFascicoli.h"
#include "platform/db/ADO.h"
#include "platform/db/TDataSource.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include "VornBase/clsCStrings.h"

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

vcl::TButton* Pulsante(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    riga->addWidget(pulsante);
    return pulsante;
}

vcl::TDBEdit* CampoDB(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* etichetta,
                    const char* campo)
{
    auto* edit = new vcl::TDBEdit(padre);
    edit->SetName(QStringLiteral("txt") + QString::fromLatin1(campo));
    edit->SetDataSource(sorgente);
    edit->SetDataField(QString::fromLatin1(campo));
    campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TDBCheckBox* SpuntaDB(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* testo,
                         const char* campo)
{
    auto* spunta = new vcl::TDBCheckBox(padre);
    spunta->SetName(QStringLiteral("ck") + QString::fromLatin1(campo));
    spunta->SetCaption(QString::fromUtf8(testo));
    spunta->SetDataSource(sorgente);
    spunta->SetDataField(QString::fromLatin1(campo));
    campi->addRow(spunta);
    return spunta;
}

vcl::TDBLookupComboBox* Elenco(QWidget* padre, const char* nome, db::TDataSource* sorgente, const char* campo,
                               db::TDataSource* lista, const char* chiave, const char* mostra)
{
    auto* combo = new vcl::TDBLookupComboBox(padre);
    combo->SetName(QString::fromLatin1(nome));
    combo->SetDataSource(sorgente);
    combo->SetDataField(QString::fromLatin1(campo));
    combo->SetListSource(lista);
    combo->SetKeyField(QString::fromLatin1(chiave));
    combo->SetListField(QString::fromLatin1(mostra));
    return combo;
}

condavero::TDBNavigator* Navigatore(QWidget* padre, const char* nome, db::TDataSource* sorgente)
{
    auto* navigatore = new condavero::TDBNavigator(padre, sorgente);
    navigatore->SetName(QString::fromLatin1(nome));
    return navigatore;
}

// A lookup of the recipient row's person or supplier with its "..." picker beside it.
vcl::TDBLookupComboBox* Destinatario(QWidget* padre, QFormLayout* campi, const char* etichetta, const char* nome,
                                     db::TDataSource* sorgente, const char* campo, db::TDataSource* lista,
                                     const char* mostra, const char* nomeScelta, vcl::TButton*& scelta)
{
    auto* riga = new QHBoxLayout();
    auto* combo = Elenco(padre, nome, sorgente, campo, lista, campo, mostra);
    riga->addWidget(combo, 1);
    scelta = Pulsante(padre, riga, nomeScelta, "...");
    campi->addRow(QString::fromLatin1(etichetta), riga);
    return combo;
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

    auto* dati = new QFormLayout(panGenerali);
    PrimoCampo = CampoDB(panGenerali, dati, master, "Descrizione", "Descrizione");
    CampoDB(panGenerali, dati, master, "Data", "Data");
    CampoDB(panGenerali, dati, master, "Spedire il", "SpedGiorno");
    CampoDB(panGenerali, dati, master, "Alle ore", "SpedOra");
    auto* condominio = new QHBoxLayout();
    cmbCondominio = Elenco(panGenerali, "cmbCondominio", master, "idCondominio", datCondominiList.get(),
                           "idCondominio", "Nome");
    condominio->addWidget(cmbCondominio, 1);
    cmdSceltaCondominio = Pulsante(panGenerali, condominio, "cmdSceltaCondominio", "...");
    dati->addRow(QStringLiteral("Condominio"), condominio);
    SpuntaDB(panGenerali, dati, master, "addebita al condominio (obbligatorio per i MAV)", "bAddebitaAlCondominio");
    SpuntaDB(panGenerali, dati, master, "MultiCerta a valore probatorio (*)", "bValoreLegale");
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
    dati->addRow(new QLabel(QStringLiteral("(*) canale alternativo solo MultiCerta; (\u00B0) non con MultiInvio"),
                            panGenerali));
    auto* comandi = new QHBoxLayout();
    cmdEsegui = Pulsante(panGenerali, comandi, "cmdEsegui", "invia");
    cmdDoduvOzudadi = Pulsante(panGenerali, comandi, "cmdDoduvOzudadi", "DoduvOzudadi");
    cmdAccorpa = Pulsante(panGenerali, comandi, "cmdAccorpa", "zippa");
    cmdFascicoli = Pulsante(panGenerali, comandi, "cmdFascicoli", "fascicoli");
    cmdReInvia = Pulsante(panGenerali, comandi, "cmdReInvia", "riattiva");
    cmdCerca = Pulsante(panGenerali, comandi, "cmdCerca", "?");
    dati->addRow(comandi);

    tbsMittente = pag->AddPage(QStringLiteral("tbsMittente"), QStringLiteral("Mittente"));
    auto* mittente = new QFormLayout(tbsMittente);
    CampoDB(tbsMittente, mittente, master, "Notifica @", "EMailNotifica");
    CampoDB(tbsMittente, mittente, master, "Mittente", "Mittente");
    CampoDB(tbsMittente, mittente, master, "Indirizzo", "MittenteIndirizzo");
    CampoDB(tbsMittente, mittente, master, "Comune", "MittenteComune");
    CampoDB(tbsMittente, mittente, master, "CAP", "MittenteCAP");
    CampoDB(tbsMittente, mittente, master, "Provincia", "MittenteProvincia");
    CampoDB(tbsMittente, mittente, master, "P.IVA", "MittentePIVA");
    CampoDB(tbsMittente, mittente, master, "PEC", "MittentePEC");
    CampoDB(tbsMittente, mittente, master, "CF", "MittenteCF");
    auto* indirizzi = new QHBoxLayout();
    cmdAssegnaCondominio =
        Pulsante(tbsMittente, indirizzi, "cmdAssegnaCondominio", "Assegna l'indirizzo del Condominio");
    cmdAssegnaAmministratore =
        Pulsante(tbsMittente, indirizzi, "cmdAssegnaAmministratore", "Assegna l'indirizzo dell'amministratore");
    mittente->addRow(indirizzi);

    tbsDettagli = pag->AddPage(QStringLiteral("tbsDettagli"), QStringLiteral("Dettagli"));
    auto* dettagli = new QVBoxLayout(tbsDettagli);
    lbDettagli = new vcl::TPanel(tbsDettagli);
    lbDettagli->SetName(QStringLiteral("lbDettagli"));
    lbDettagli->SetCaption(QStringLiteral("dettagli specifici del tipo di fascicolo"));
    lbDettagli->setMinimumHeight(22);
    dettagli->addWidget(lbDettagli);
    pagDettagli = new vcl::TPageControl(tbsDettagli);
    pagDettagli->SetName(QStringLiteral("pagDettagli"));
    pagDettagli->setTabPosition(QTabWidget::East);
    dettagli->addWidget(pagDettagli, 1);
    tbsPosta = pagDettagli->AddPage(QStringLiteral("tbsPosta"), QStringLiteral("Posta"));
    auto* posta = new QFormLayout(tbsPosta);
    SpuntaDB(tbsPosta, posta, master, "Stampa a colori", "bColori");
    SpuntaDB(tbsPosta, posta, master, "Stampa fronte/retro", "bFronteRetro");
    SpuntaDB(tbsPosta, posta, master, "Graffatura per singolo documento", "bGraffatura");
    SpuntaDB(tbsPosta, posta, master, "Graffatura globale (tutti i documenti in uno)", "bGraffaturaGlobale");
    SpuntaDB(tbsPosta, posta, master, "accelera (solo per Poste Italiane)", "bAccelera");
    lblInviaCome = CampoDB(tbsPosta, posta, master, "Invia come", "idTipoPosta");
    tbsSMS = pagDettagli->AddPage(QStringLiteral("tbsSMS"), QStringLiteral("SMS"));
    auto* sms = new QFormLayout(tbsSMS);
    CampoDB(tbsSMS, sms, master, "Mittente", "Mittente")->SetName(QStringLiteral("txtMittenteSMS"));
    CampoDB(tbsSMS, sms, master, "Messaggio", "Messaggio");
    CampoDB(tbsSMS, sms, master, "Notifica @", "EMailNotifica")->SetName(QStringLiteral("txtNotificaSMS"));
    CampoDB(tbsSMS, sms, master, "Tipo", "TipoSMS");
    cmbAliasMobile = Elenco(tbsSMS, "cmbAliasMobile", master, "idAliasMobile", datAliasMobile.get(), "idAliasMobile",
                            "Alias");
    sms->addRow(QStringLiteral("Alias cellulare"), cmbAliasMobile);
    tbsArchivio = pagDettagli->AddPage(QStringLiteral("tbsArchivio"), QStringLiteral("Archivio"));
    auto* archivio = new QFormLayout(tbsArchivio);
    CampoDB(tbsArchivio, archivio, master, "Archivio", "Archive")->SetReadOnly(true);
    CampoDB(tbsArchivio, archivio, master, "Computer", "Computer")->SetReadOnly(true);
    tbsWEB = pagDettagli->AddPage(QStringLiteral("tbsWEB"), QStringLiteral("WEB"));
    auto* web = new QFormLayout(tbsWEB);
    CampoDB(tbsWEB, web, master, "Notifica @", "EMailNotifica")->SetName(QStringLiteral("txtNotificaWEB"));
    tbsEMail = pagDettagli->AddPage(QStringLiteral("tbsEMail"), QStringLiteral("eMail"));
    auto* email = new QFormLayout(tbsEMail);
    CampoDB(tbsEMail, email, master, "Oggetto", "SendSubject");
    auto* testo = new vcl::TDBMemo(tbsEMail);
    testo->SetName(QStringLiteral("memSendText"));
    testo->SetDataSource(master);
    testo->SetDataField(QStringLiteral("SendText"));
    email->addRow(QStringLiteral("Testo"), testo);
    tbsFlusso = pagDettagli->AddPage(QStringLiteral("tbsFlusso"), QStringLiteral("Flusso"));
    (new QVBoxLayout(tbsFlusso))->addWidget(new QLabel(QStringLiteral("nessun dato da impostare"), tbsFlusso));
    tbsStato = pagDettagli->AddPage(QStringLiteral("tbsStato"), QStringLiteral("Stato"));
    auto* stato = new QFormLayout(tbsStato);
    CampoDB(tbsStato, stato, master, "Codice Invio", "CodiceInvio")->SetReadOnly(true);
    CampoDB(tbsStato, stato, master, "PC creazione", "Computer")->SetName(QStringLiteral("txtComputerStato"));

    tbsDestinatari = pag->AddPage(QStringLiteral("tbsDestinatari"), QStringLiteral("Destinatari comuni"));
    auto* destinatari = new QVBoxLayout(tbsDestinatari);
    auto* strumenti = new QHBoxLayout();
    cmdTutti = Pulsante(tbsDestinatari, strumenti, "cmdTutti", "+ tutti");
    cmdProprietari = Pulsante(tbsDestinatari, strumenti, "cmdProprietari", "+ proprietari ");
    cmdAScelta = Pulsante(tbsDestinatari, strumenti, "cmdAScelta", "+ a scelta");
    cmdNoEmail = Pulsante(tbsDestinatari, strumenti, "cmdNoEmail", "- no email");
    cmdEliminaTutti = Pulsante(tbsDestinatari, strumenti, "cmdEliminaTutti", "- tutti");
    strumenti->addStretch(1);
    destinatari->addLayout(strumenti);
    dbnavDestinatariComuni = Navigatore(tbsDestinatari, "dbnavDestinatariComuni", datDestinatariComuni.get());
    destinatari->addWidget(dbnavDestinatariComuni);
    grdDestinatariComuni = GrigliaDB(tbsDestinatari, "grdDestinatariComuni", datDestinatariComuni.get());
    for (const auto& [campo, titolo] : {std::pair{"calPersona", "Persona"}, std::pair{"calEMail", "email"},
                                        std::pair{"calFornitore", "Fornitore"}})
        grdDestinatariComuni->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 180);
    grdDestinatariComuni->ReadOnly = true;
    destinatari->addWidget(grdDestinatariComuni, 1);
    auto* comuni = new QFormLayout();
    dblkPersonaDestinatari =
        Destinatario(tbsDestinatari, comuni, "Persona", "dblkPersonaDestinatari", datDestinatariComuni.get(),
                     "idPersona", datPersoneDestinatari.get(), "Nominativo", "cmdSceltaDestinatariPersona",
                     cmdSceltaDestinatariPersona);
    dblkFornitoreDestinatari =
        Destinatario(tbsDestinatari, comuni, "Fornitore", "dblkFornitoreDestinatari", datDestinatariComuni.get(),
                     "idFornitore", datFornitoriDestinatari.get(), "Ditta", "cmdSceltaDestinatariFornitore",
                     cmdSceltaDestinatariFornitore);
    destinatari->addLayout(comuni);
    destinatari->addWidget(new QLabel(
        QStringLiteral("se c'\u00E8 la data 'Inviato il' questo contenuto non verr\u00E0 pi\u00F9 spedito"),
        tbsDestinatari));

    tbsContenuti = pag->AddPage(QStringLiteral("tbsContenuti"), QStringLiteral("&Contenuti"));
    auto* contenuti = new QVBoxLayout(tbsContenuti);
    dbgContenuti = Navigatore(tbsContenuti, "dbgContenuti", datContenuti.get());
    contenuti->addWidget(dbgContenuti);
    grdContenutiFascicolo = GrigliaDB(tbsContenuti, "grdContenutiFascicolo", datContenuti.get());
    for (const auto& [campo, titolo] : {std::pair{"calNomeFile", "File"}, std::pair{"Ordine", "Ordine"},
                                        std::pair{"Note", "Note"}, std::pair{"Documento", "Documento"}})
        grdContenutiFascicolo->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), 140);
    grdContenutiFascicolo->ReadOnly = true;
    grdContenutiFascicolo->SetHint(QStringLiteral("clicca col mouse per vedere il documento qui a fianco"));
    contenuti->addWidget(grdContenutiFascicolo);
    contenuti->addWidget(new QLabel(QStringLiteral("doc. personali in blu, comuni in nero"), tbsContenuti));
    pagDatiContenuti = new vcl::TPageControl(tbsContenuti);
    pagDatiContenuti->SetName(QStringLiteral("pagDatiContenuti"));
    contenuti->addWidget(pagDatiContenuti, 1);
    tbsOpzioni = pagDatiContenuti->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("Opzioni"));
    auto* opzioni = new QFormLayout(tbsOpzioni);
    rdgFormato = new TDBRadioGroup(tbsOpzioni, QStringLiteral("rdgFormato"), QStringLiteral("Formato"), 4);
    for (const auto& [testo, valore] : {std::pair{"Documento", "D"}, std::pair{"Flusso fiscale", "F"},
                                        std::pair{"MAV", "M"}, std::pair{"Bollettino 896", "8"}})
        rdgFormato->AddItem(QString::fromLatin1(testo), QString::fromLatin1(valore));
    rdgFormato->SetDataSource(datContenuti.get());
    rdgFormato->SetDataField(QStringLiteral("Formato"));
    opzioni->addRow(rdgFormato);
    CampoDB(tbsOpzioni, opzioni, datContenuti.get(), "Ordine di stampa", "Ordine");
    auto* aggiunte = new QHBoxLayout();
    cmdMAV = Pulsante(tbsOpzioni, aggiunte, "cmdMAV", "Aggiungi un Flusso MAV/896");
    cmdAddPDF = Pulsante(tbsOpzioni, aggiunte, "cmdAddPDF", "Aggiungi un Documento PDF");
    aggiunte->addStretch(1);
    opzioni->addRow(aggiunte);
    tbsDocumento = pagDatiContenuti->AddPage(QStringLiteral("tbsDocumento"), QStringLiteral("Documento"));
    auto* documento = new QVBoxLayout(tbsDocumento);
    auto* percorso = new QHBoxLayout();
    txtDocumento = new vcl::TDBEdit(tbsDocumento);
    txtDocumento->SetName(QStringLiteral("txtDocumento"));
    txtDocumento->SetDataSource(datContenuti.get());
    txtDocumento->SetDataField(QStringLiteral("Documento"));
    percorso->addWidget(txtDocumento, 1);
    cmdCercaDocumento = Pulsante(tbsDocumento, percorso, "cmdCercaDocumento", "...");
    documento->addLayout(percorso);
    documento->addWidget(new QLabel(QStringLiteral("Destinatari esclusivi"), tbsDocumento));
    dbnavDestinatariEsclusivi =
        Navigatore(tbsDocumento, "dbnavDestinatariEsclusivi", datDestinatariEsclusivi.get());
    documento->addWidget(dbnavDestinatariEsclusivi);
    grdDestinatariEsclusivi = GrigliaDB(tbsDocumento, "grdDestinatariEsclusivi", datDestinatariEsclusivi.get());
    grdDestinatariEsclusivi->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 180);
    grdDestinatariEsclusivi->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 180);
    grdDestinatariEsclusivi->ReadOnly = true;
    documento->addWidget(grdDestinatariEsclusivi, 1);
    auto* esclusivi = new QFormLayout();
    dblkPersonaPersonali = Destinatario(tbsDocumento, esclusivi, "Persona", "dblkPersonaPersonali",
                                        datDestinatariEsclusivi.get(), "idPersona", datPersoneDestinatari.get(),
                                        "Nominativo", "cmdSceltaPersonaPersonali", cmdSceltaPersonaPersonali);
    dblkFornitorePersonali = Destinatario(tbsDocumento, esclusivi, "Fornitore", "dblkFornitorePersonali",
                                          datDestinatariEsclusivi.get(), "idFornitore", datFornitoriDestinatari.get(),
                                          "Ditta", "cmdSceltaFornitorePersonali", cmdSceltaFornitorePersonali);
    documento->addLayout(esclusivi);
    documento->addWidget(new QLabel(
        QStringLiteral("NB: senza Persona/Fornitore => verr\u00E0 spedito a tutti i destinatari comuni"), tbsDocumento));
    tbsAnteprima = pagDatiContenuti->AddPage(QStringLiteral("tbsAnteprima"), QStringLiteral("Anteprima"));
    pdfDocumento = new QPdfDocument(this);
    new QVBoxLayout(tbsAnteprima);
    tbsBollettino = pagDatiContenuti->AddPage(QStringLiteral("tbsBollettino"), QStringLiteral("Bollettino"));
    auto* bollettino = new QVBoxLayout(tbsBollettino);
    auto* flusso = new QHBoxLayout();
    txtDescrizioneMAV = new vcl::TDBEdit(tbsBollettino);
    txtDescrizioneMAV->SetName(QStringLiteral("txtDescrizioneMAV"));
    txtDescrizioneMAV->SetDataSource(datMAV.get());
    txtDescrizioneMAV->SetDataField(QStringLiteral("Descrizione"));
    txtDescrizioneMAV->SetReadOnly(true);
    flusso->addWidget(txtDescrizioneMAV, 1);
    cmdSceltaMAV = Pulsante(tbsBollettino, flusso, "cmdSceltaMAV", "...");
    bollettino->addLayout(flusso);
    dbnavRigheMAV = Navigatore(tbsBollettino, "dbnavRigheMAV", datRigheMAV.get());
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
    auto* fiscale = new QFormLayout(tbsFlussoFiscale);
    CampoDB(tbsFlussoFiscale, fiscale, datContenuti.get(), "File", "Documento")
        ->SetName(QStringLiteral("txtFlussoFiscale"));

    tbsStorico = pag->AddPage(QStringLiteral("tbsStorico"), QStringLiteral("Storico"));
    auto* storico = new QVBoxLayout(tbsStorico);
    storico->addWidget(new QLabel(QStringLiteral("storico degli invii e relativi esiti"), tbsStorico));
    dbnavLog = Navigatore(tbsStorico, "dbnavLog", datLog.get());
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
