#include "screen/app/shell/Configurazione.h"

#include "engine/app/context/DataModuli.h"
#include "engine/business/Operatori.h"
#include "engine/business/RegoleCapitoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <exception>
#include <string>

using vornbase::clsString;

TfrmConfigurazione* frmConfigurazione = nullptr;

const char* const kTestoHeaderPredefinito =
    "#condominio_ind#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#";

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kCompetenza[] = {{"0", "da inizio Esercizio (consigliata)"}, {"1", "dalla data di registrazione"}};
constexpr VoceScelta kPosizioni[] = {{"0", "sfondo a sinistra"},     {"1", "sfondo intero"},
                                     {"2", "a sinistra del testo"},  {"3", "a destra del testo"},
                                     {"4", "al di sopra del testo"}, {"5", "al di sotto del testo"}};

constexpr const char* kMacroIntestazione[] = {
    "#titolostampa#",  "#datastampa#",     "#N#",           "#gestione#",       "#condominio#",
    "#nome_gestione#", "#nome_esercizio#", "#cond_indirizzo#", "#cond_portiere#", "#cond_cf#",
    "#cond_tel#",      "#cond_email#",     "#cond_pec#",    "#cond_banca#",     "#cond_abi#",
    "#cond_cab#",      "#cond_cc#",        "#cond_fax#",    "#cond_iban#",      "#ammi_nome#",
    "#ammi_email#",    "#ammi_telefono#",  "#ammi_cellulare#", "#ammi_indirizzo#", "#ammi_indirizzo2#",
    "#ammi_cap#",      "#ammi_comune#",    "#ammi_provincia#"};

constexpr const char* kIstruzioniTestata[] = {
    "Nell'intestazione, si possono usare:",
    "",
    "- il simbolo § per andare a a capo",
    "- il simbolo | per aggiunge un nuovo pannello di testo",
    "",
    "Esempio:",
    "",
    "#condominio#",
    "|secondo pannello: #amministratore#",
    "|terzo pannello: per il logo",
    "",
    "si ottiene:",
    "",
    "Condominio Roma     |   Amministratoire Tizio    |  [logo grafico]",
    "",
    "Le larghezze dei pannelli possono essere indicate in decimi di mm o in ",
    "percentuale e si può usare il simbolo ?; ad esempio:",
    "",
    "240,?,30%",
    "",
    "- il primo pannello sarà di 240 decimi di mm",
    "- il secondo pannello occuperà tutto lo spazio disponibile (detratti primo e terzo)",
    "- il terzo pannello occuperà il 30% della larghezza utile"};

constexpr const char* kMascheraPassword = "********";

// A decimal number as the trace box is read: leading blanks, a sign, the digits up to the first other character;
// none gives 0.
long long NumeroIniziale(const std::string& testo)
{
    std::size_t i = testo.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    bool negativo = false;
    if (testo[i] == '+' || testo[i] == '-')
        negativo = testo[i++] == '-';
    long long numero = 0;
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9' && numero < 100000000000LL; ++i)
        numero = numero * 10 + (testo[i] - '0');
    return negativo ? -numero : numero;
}

vcl::TListBox* ElencoMacro(QWidget* padre, const char* nome, bool conNomi)
{
    auto* elenco = new vcl::TListBox(padre);
    elenco->SetName(QString::fromLatin1(nome));
    elenco->setToolTip(QStringLiteral("Macro inseribili nel testo della nota, premendo doppio-click"));
    QStringList voci;
    for (const char* macro : kMacroIntestazione) {
        const std::string testo = macro;
        if (conNomi || (testo != "#nome_gestione#" && testo != "#nome_esercizio#"))
            voci.push_back(QString::fromLatin1(macro));
    }
    elenco->SetItems(voci);
    elenco->setMinimumWidth(170);
    return elenco;
}

QLabel* Immagine(QWidget* padre, const char* nome)
{
    auto* immagine = new QLabel(padre);
    immagine->setObjectName(QString::fromLatin1(nome));
    immagine->setMinimumSize(240, 120);
    immagine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    immagine->setFrameShape(QFrame::StyledPanel);
    return immagine;
}

// The macro column of a text page: the instruction, the tool buttons when given, the list.
QVBoxLayout* ColonnaMacro(QWidget* padre, QHBoxLayout* riga)
{
    auto* colonna = new QVBoxLayout();
    auto* istruzione = new QLabel(QStringLiteral("fai doppio-click sulla macro che vuoi includere nel testo"), padre);
    istruzione->setWordWrap(true);
    istruzione->setMaximumWidth(200);
    colonna->addWidget(istruzione);
    riga->addLayout(colonna);
    return colonna;
}

}  // namespace

TfrmConfigurazione::TfrmConfigurazione(QWidget* owner)
    : TfrmMDIScheda(owner), datAssistenze(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmConfigurazione"));
    SetCaption(QStringLiteral("Configurazione del programma"));
    HelpKeyword = QStringLiteral("Configurazione");
    resize(1200, 760);
    panTab->SetWidth(820);
    lbDati->SetCaption(QStringLiteral("impostazioni dello studio"));
    pag->setTabText(0, QStringLiteral("&Scheda"));
    db::TDataSource* master = datMaster.get();
    if (damCondavero != nullptr)
        datAssistenze->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblAssistenze"));

    using enum condavero::TipoRiga;

    // Scheda
    const condavero::ListaScelta fornitori = condavero::ListaDi(
        fonti_, damCondavero != nullptr ? damCondavero->tblFornitori : nullptr, "IdFornitore", "Ditta");
    auto* campi = new QFormLayout(panGenerali);
    const condavero::ComponentiScheda scheda = condavero::ComponiScheda(panGenerali, campi, master, {
        {Elenco,  "lkcmbAmministratore",       "Amministratore",         "IdAmministratore", {.lista = fornitori}},
        {Campo,   "txtInizio",                 "Inizio periodo fiscale", "InizioAnno"},
        {Campo,   "txtFine",                   "Fine periodo fiscale",   "FineAnno"},
        {Scelta,  "dbgTipoMovDataDal",         "Competenza movimenti",   "TipoMovDataDal",
                  {.voci = kCompetenza, .colonne = 1}},
        {Nota,    nullptr,                     "nel caso non sia indicata nei Movimenti stessi"},
        {Spunta,  "ckBackupAutomatico",        "Backup automatico alla chiusura di Condavero", "bAutoBackup"},
        {Spunta,  "ckdbUseViews",              "Ottimizzazione viste del database",            "bUseViews"},
        {Spunta,  "dbckGeneraMovimenti",       "Genera Movimenti C/C automaticamente",         "CreaMovimentiCC"},
        {Spunta,  "ckDataRegistrazionePagato", "Usa data di registrazione invece di 'oggi' nel Pagato",
                  "bDataRegistrazionePagato"},
        {Spunta,  "ckDataPagatoRitenuta",      "Usa data del Pagato anche per la ritenuta d'acconto",
                  "bDataPagatoRitenuta"},
        {Spunta,  "ckChiediBackup",            "Chiedi sempre, prima di fare il backup",       "bChiediBackup"},
        {Spunta,  "ckUsaCache",                "Velocizza la visualizzazione",                 "bUsaCache"},
        {Spunta,  "dbckOrdineCondomini",       "Mostra numero d'ordine dei condomini",         "bMostraOrdineCondomini"},
        {Spunta,  "dbckTipoTabs",              "Mostra le schede su linee multiple invece di usare le frecce",
                  "bTipoTabs", {.suggerimento = "mostra le schede su linee multiple"}},
        {Spunta,  "bbckDocDupl",               "Avvisa per documenti Fornitore duplicati",     "bAvvisoDocDuplicati",
                  {.suggerimento = "avvisa se il documento è già stato registrato per lo stesso Fornitore"}},
    });
    lkcmbAmministratore = scheda.Di<vcl::TDBLookupComboBox>("lkcmbAmministratore");
    PrimoCampo = lkcmbAmministratore;

    // Stampe
    vcl::TTabSheet* stampe = pag->AddPage(QStringLiteral("tbsStampe"), QStringLiteral("&Stampe"));
    auto* colonnaStampe = new QVBoxLayout(stampe);
    pagHeaderFooter = new vcl::TPageControl(stampe);
    pagHeaderFooter->SetName(QStringLiteral("pagHeaderFooter"));
    colonnaStampe->addWidget(pagHeaderFooter);

    vcl::TTabSheet* comuni = pagHeaderFooter->AddPage(QStringLiteral("tbsComuni"), QStringLiteral("Comuni"));
    QFormLayout* campiComuni = condavero::PaginaScheda(comuni, "impostazioni comuni delle stampe");
    condavero::ComponiScheda(comuni, campiComuni, master, {
        {Campo,   "txtTop",           "Margine superiore stampe (mm)", "MargineSuperiore"},
        {Campo,   "txtBottom",        "Margine inferiore stampe (mm)", "MargineInferiore"},
        {Campo,   "txtUsaDataStampa", "Usa questa data di stampa",     "UsaDataStampa"},
        {Spunta,  "dbckStampaData",   "Stampa data",                   "StampaData",
                  {.etichetta = "Attiva la stampa della data"}},
    });
    // The wide dashes are stored as the database's own characters, read back as bytes 0x96 and 0x97.
    dbckSegnoMeno = new TDBRadioGroup(comuni, QStringLiteral("dbckSegnoMeno"),
                                      QStringLiteral("Dimensione del segno \"meno\""), 3);
    dbckSegnoMeno->AddItem(QStringLiteral("&Normale: -"), QStringLiteral("-"));
    dbckSegnoMeno->AddItem(QStringLiteral("&Medio: \u2013"), QStringLiteral("\u2013"));
    dbckSegnoMeno->AddItem(QStringLiteral("&Grande: \u2014"), QStringLiteral("\u2014"));
    dbckSegnoMeno->SetDataSource(master);
    dbckSegnoMeno->SetDataField(QStringLiteral("SegnoMeno"));
    campiComuni->addRow(dbckSegnoMeno);

    tbsIntestazione = pagHeaderFooter->AddPage(QStringLiteral("tbsIntestazione"), QStringLiteral("Intestazione"));
    auto* rigaIntestazione = new QHBoxLayout(tbsIntestazione);
    auto* testoIntestazione = new QVBoxLayout();
    rigaIntestazione->addLayout(testoIntestazione, 1);
    auto* campiIntestazione = new QFormLayout();
    testoIntestazione->addLayout(campiIntestazione);
    const condavero::ComponentiScheda intestazione =
        condavero::ComponiScheda(tbsIntestazione, campiIntestazione, master, {
        {Memo,    "txtTestoHeader", "Intestazione", "TestoHeader", {.altezza = 110, .intera = true}},
        {Campo,   "txtPanelWidths", "Larghezze dei pannelli - vedi istruzioni qui sotto", "HeaderPanelWidths"},
    });
    txtTestoHeader = intestazione.Di<vcl::TDBMemo>("txtTestoHeader");
    auto* memTestata = new vcl::TMemo(tbsIntestazione);
    memTestata->SetName(QStringLiteral("memTestata"));
    QString istruzioni;
    for (const char* riga : kIstruzioniTestata)
        istruzioni += QString::fromUtf8(riga) + QLatin1Char('\n');
    memTestata->setPlainText(istruzioni);
    memTestata->SetReadOnly(true);
    testoIntestazione->addWidget(memTestata, 1);
    QVBoxLayout* macroIntestazione = ColonnaMacro(tbsIntestazione, rigaIntestazione);
    auto* strumenti = new QHBoxLayout();
    cmdCancellaTesto = condavero::ComandoScheda(tbsIntestazione, strumenti, "cmdCancellaTesto", "cancella");
    cmdRipristinaTesto = condavero::ComandoScheda(tbsIntestazione, strumenti, "cmdRipristinaTesto", "ripristina");
    macroIntestazione->addLayout(strumenti);
    lstMacro2 = ElencoMacro(tbsIntestazione, "lstMacro2", true);
    macroIntestazione->addWidget(lstMacro2, 1);

    tbsPiede = pagHeaderFooter->AddPage(QStringLiteral("tbsPiede"), QStringLiteral("Piede"));
    auto* rigaPiede = new QHBoxLayout(tbsPiede);
    txtTestoFooter = condavero::MemoScheda(tbsPiede, nullptr, master, "txtTestoFooter", "", "TestoFooter");
    txtTestoFooter->setMinimumHeight(0);
    txtTestoFooter->setMaximumHeight(QWIDGETSIZE_MAX);
    rigaPiede->addWidget(txtTestoFooter, 1);
    lstMacro = ElencoMacro(tbsPiede, "lstMacro", false);
    ColonnaMacro(tbsPiede, rigaPiede)->addWidget(lstMacro, 1);

    tbsLogoTestata = pagHeaderFooter->AddPage(QStringLiteral("tbsLogoTestata"), QStringLiteral("Logo Testata"));
    QVBoxLayout* colonnaTestata = nullptr;
    QFormLayout* campiTestata = condavero::PaginaScheda(tbsLogoTestata, "logo dell'intestazione", &colonnaTestata);
    const condavero::ComponentiScheda testata = condavero::ComponiScheda(tbsLogoTestata, campiTestata, master, {
        {Campo,   "txtSfondoHeader",    "Logo",          "SfondoHeader"},
        {Comando, "cmdLogo",            "...",           {}, {.accanto = true}},
        {Campo,   "txtSfondoDmm",       "Larghezza",     "SfondoDmm"},
        {Scelta,  "dbrdgSfondoPos",     "Posizione",     "SfondoPos", {.voci = kPosizioni, .colonne = 3}},
        {Campo,   "txtPicInsideMargin", "Bordo interno", "SfondoMargineDmm"},
        {Campo,   "txtPicPanel",        "Pannello N.",   "SfondoPanel"},
    });
    cmdLogo = testata.Di<vcl::TButton>("cmdLogo");
    img = Immagine(tbsLogoTestata, "img");
    colonnaTestata->addWidget(img, 1);

    tbsLogoFirma = pagHeaderFooter->AddPage(QStringLiteral("tbsLogoFirma"), QStringLiteral("Logo Piede/Firma"));
    QVBoxLayout* colonnaFirma = nullptr;
    QFormLayout* campiFirma = condavero::PaginaScheda(tbsLogoFirma, "logo del piede o firma", &colonnaFirma);
    const condavero::ComponentiScheda firma = condavero::ComponiScheda(tbsLogoFirma, campiFirma, master, {
        {Campo,   "txtFirmaHeader",          "Logo",          "FirmaLogo"},
        {Comando, "cmdFirma",                "...",           {}, {.accanto = true}},
        {Campo,   "txtFirmaDmm",             "Larghezza",     "FirmaDmm"},
        {Scelta,  "dbrdgPosizioneLogoPiede", "Posizione",     "FirmaPos", {.voci = kPosizioni, .colonne = 3}},
        {Campo,   "txtFirmaInsideMarginDmm", "Bordo interno", "FirmaMargineDmm"},
    });
    cmdFirma = firma.Di<vcl::TButton>("cmdFirma");
    imgFirma = Immagine(tbsLogoFirma, "imgFirma");
    colonnaFirma->addWidget(imgFirma, 1);

    // Opzioni
    tbsOpzioni = pag->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("Opzioni"));
    QVBoxLayout* colonnaOpzioni = nullptr;
    QFormLayout* campiOpzioni = condavero::PaginaScheda(tbsOpzioni, "opzioni", &colonnaOpzioni);
    const condavero::ComponentiScheda opzioni = condavero::ComponiScheda(tbsOpzioni, campiOpzioni, master, {
        {Edit,    "txtOpzioniA",             "Password tabelle"},
        {Comando, "cmdPasswordTabelle",      "Imposta Password Tabelle", {},
                  {.accanto = true, .suggerimento = "Imposta la password per la modifica delle tabelle"}},
        {Casella, "ckMouseWheel",            "Rotella del mouse in stile Mac"},
        {Casella, "dbckDecimalPointIsComma", "Converti [ . ] in  [ , ]  (solo per il tastierino numerico)"},
        {Edit,    "txtArchivi",              "Cartella archivi"},
        {Edit,    "txtLogQuery",             "Log query"},
        {Comando, "cmdSetDBLog",             "set",                      {}, {.accanto = true}},
        {Comando, "cmdRicreaViste",          "Ricrea viste del database"},
        {Titolo,  "panOpzioniVarie",         "opzioni varie (obsolete)"},
    });
    txtOpzioniA = opzioni.Di<vcl::TEdit>("txtOpzioniA");
    txtOpzioniA->SetReadOnly(true);
    txtOpzioniA->setEchoMode(QLineEdit::Password);
    cmdPasswordTabelle = opzioni.Di<vcl::TButton>("cmdPasswordTabelle");
    ckMouseWheel = opzioni.Di<vcl::TCheckBox>("ckMouseWheel");
    dbckDecimalPointIsComma = opzioni.Di<vcl::TCheckBox>("dbckDecimalPointIsComma");
    txtArchivi = opzioni.Di<vcl::TEdit>("txtArchivi");
    txtArchivi->SetReadOnly(true);
    txtLogQuery = opzioni.Di<vcl::TEdit>("txtLogQuery");
    txtLogQuery->setEchoMode(QLineEdit::Password);
    txtLogQuery->SetText(QStringLiteral("00000000"));
    cmdSetDBLog = opzioni.Di<vcl::TButton>("cmdSetDBLog");
    cmdRicreaViste = opzioni.Di<vcl::TButton>("cmdRicreaViste");
    auto* dettagli = new vcl::TMemo(tbsOpzioni);
    dettagli->SetName(QStringLiteral("memOpzioni"));
    dettagli->setPlainText(QStringLiteral("I dettagli appaiono solo dopo aver effettuato il \nricalcolo \ndella \n"
                                          "gestione."));
    dettagli->SetReadOnly(true);
    colonnaOpzioni->addWidget(dettagli, 1);

    // Assistenza
    tbsAssistenza = pag->AddPage(QStringLiteral("tbsAssistenza"), QStringLiteral("&Assistenza"));
    auto* colonnaAssistenza = new QVBoxLayout(tbsAssistenza);
    colonnaAssistenza->addWidget(condavero::TitoloScheda(tbsAssistenza, "storico delle richieste di assistenza"));
    pagAssistenza = new vcl::TPageControl(tbsAssistenza);
    pagAssistenza->SetName(QStringLiteral("pagAssistenza"));
    colonnaAssistenza->addWidget(pagAssistenza, 1);
    tbsAssistenzaTesto = pagAssistenza->AddPage(QStringLiteral("tbsAssistenzaTesto"), QStringLiteral("Testo"));
    auto* colonnaTesto = new QVBoxLayout(tbsAssistenzaTesto);
    txtAssistenza = new vcl::TMemo(tbsAssistenzaTesto);
    txtAssistenza->SetName(QStringLiteral("txtAssistenza"));
    txtAssistenza->SetReadOnly(true);
    colonnaTesto->addWidget(txtAssistenza);
    vcl::TTabSheet* archivio = pagAssistenza->AddPage(QStringLiteral("tbsAssistenzaArchivio"), QStringLiteral("Archivio"));
    QFormLayout* campiArchivio = condavero::PaginaScheda(archivio, "richieste inviate");
    const condavero::ComponentiScheda storico =
        condavero::ComponiScheda(archivio, campiArchivio, datAssistenze.get(), {
        {Navigatore, "dbnavAssistenze", nullptr, nullptr, {.altezza = 34}},
        {Campo,      "txtDataAssistenza",  "Data",  "Data",  {.solaLettura = true}},
        {Campo,      "txtEmailAssistenza", "email", "email", {.solaLettura = true}},
        {Memo,       "txtTestoAssistenza", "Testo", "Testo", {.altezza = 300}},
    });
    storico.Di<vcl::TDBMemo>("txtTestoAssistenza")->SetReadOnly(true);

    dbg->AddColumn(QStringLiteral("InizioAnno"), QStringLiteral("Inizio"), 90);
    dbg->AddColumn(QStringLiteral("FineAnno"), QStringLiteral("Fine"), 90);

    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
        ckMouseWheel->SetChecked(app->GetMouseWheel() != 0);
        dbckDecimalPointIsComma->SetChecked(app->GetDecimalPointIsComma());
    }

    cmdPasswordTabelle->OnClick = [this](QObject*) { cmdPasswordTabelleClick(); };
    cmdRicreaViste->OnClick = [this](QObject*) { cmdRicreaVisteClick(); };
    cmdSetDBLog->OnClick = [this](QObject*) { cmdSetDBLogClick(); };
    cmdLogo->OnClick = [this](QObject*) { cmdLogoClick(false); };
    cmdFirma->OnClick = [this](QObject*) { cmdLogoClick(true); };
    cmdCancellaTesto->OnClick = [this](QObject*) { cmdCancellaTestoClick(); };
    cmdRipristinaTesto->OnClick = [this](QObject*) { cmdRipristinaTestoClick(); };
    lstMacro2->OnDblClick = [this](QObject*) { lstMacro2DblClick(); };
    lstMacro->OnDblClick = [this](QObject*) { lstMacroDblClick(); };
    pagHeaderFooter->OnChange = [this](QObject*) { pagHeaderFooterChange(); };
    ckMouseWheel->OnClick = [this](QObject*) { ckMouseWheelClick(); };
    dbckDecimalPointIsComma->OnClick = [this](QObject*) { dbckDecimalPointIsCommaClick(); };
    pagAssistenza->OnChange = [this](QObject*) {
        if (pagAssistenza->ActivePage() == tbsAssistenzaTesto)
            tbsAssistenzaTestoShow();
    };
    pag->OnChange = [this](QObject*) {
        pagChange();
        if (pag->ActivePage() == tbsAssistenza && pagAssistenza->ActivePage() == tbsAssistenzaTesto)
            tbsAssistenzaTestoShow();
    };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmConfigurazione == this)
            frmConfigurazione = nullptr;
    };
}

TfrmConfigurazione::~TfrmConfigurazione()
{
    FormDestroy();
    if (frmConfigurazione == this)
        frmConfigurazione = nullptr;
}

void TfrmConfigurazione::FormCreate()
{
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->tblDefaults);
        RegistraDataSet(damCondavero->tblFornitori);
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblAssistenze"));
    }
    TfrmMDIScheda::FormCreate();
    MostraPassword();
}

void TfrmConfigurazione::FormShow()
{
    TfrmMDIScheda::FormShow();
    txtArchivi->SetText(sqlEngine != nullptr ? condavero::ToQt(sqlEngine->ArchiveFolder()) : QString());
}

void TfrmConfigurazione::CambioScheda(db::TField*)
{
    MostraPassword();
}

void TfrmConfigurazione::MostraPassword()
{
    db::TDataSet* master = Master();
    const bool registrata = master != nullptr && master->Active() && !GetFieldAsString(master, "TabellePassword").IsEmpty();
    txtOpzioniA->SetText(registrata ? QString::fromLatin1(kMascheraPassword) : QString());
}

void TfrmConfigurazione::cmdPasswordTabelleClick()
{
    if (ScritturaNegata())
        return;
    db::TDataSet* defaults = damCondavero != nullptr ? damCondavero->tblDefaults : Master();
    if (defaults == nullptr)
        return;
    const auto chiedi = [](const char* domanda) {
        return condavero::FromQtString(
            vcl::InputBox(QStringLiteral("Condavero"), QString::fromLatin1(domanda), QString(), true));
    };
    const clsString registrata = GetFieldAsString(defaults, "TabellePassword").Trim();
    if (!registrata.IsEmpty()) {
        const clsString precedente = chiedi("Inserire la password precedente");
        bool riscrivere = false;
        const bool giusta =
            registrata.ToStdString().rfind("$pbkdf2", 0) == 0
                ? VerificaPasswordOperatore(registrata, clsString(), precedente, riscrivere)
                : !precedente.IsEmpty() && precedente.Length() == registrata.Length() &&
                      precedente.Compare(registrata, false) == 0;
        if (!giusta) {
            condavero::MostraMessaggio(clsString("Password ERRATA."), true, false);
            return;
        }
    }
    const clsString nuova = chiedi("Inserire la nuova password");
    const clsString conferma = chiedi("Inserire nuovamente la password (per conferma)");
    if (nuova.Length() != conferma.Length() || nuova.Compare(conferma, false) != 0) {
        condavero::MostraMessaggio(clsString("Le due password non corrispondono!"), true, false);
        return;
    }
    try {
        defaults->Edit();
        db::TField* campo = defaults->FieldByName("TabellePassword");
        if (nuova.IsEmpty())
            campo->Clear();
        else
            SetFieldAsClsString(defaults, "TabellePassword", CodificaPasswordOperatore(clsString(), nuova));
        defaults->Post();
    } catch (const std::exception& errore) {
        if (defaults->State() != db::TDataSetState::dsBrowse)
            defaults->Cancel();
        condavero::MostraEccezione(errore);
        return;
    }
    DimenticaPasswordTabelle();
    MostraPassword();
    condavero::MostraInformazione("Password modificata con successo!");
}

void TfrmConfigurazione::cmdRicreaVisteClick()
{
    if (ScritturaNegata())
        return;
    condavero::clsMouseWait attesa;
    CreaVisteContesto();
    if (condavero::MostraMessageBox("Ricostruisco gli indici?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) == vcl::IDYES &&
        sqlEngine != nullptr && sqlEngine->RebuildIndexes() < 0) {
        condavero::MostraMessaggio(clsString(("Non ho potuto ricostruire gli indici:\n\n" + sqlEngine->LastError()).c_str()),
                                   true, false);
        return;
    }
    condavero::MostraInformazione("Ho finito!");
}

void TfrmConfigurazione::cmdSetDBLogClick()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return;
    const long long codice = NumeroIniziale(app->ReadSetting(clsString("CodiceLogQuery"), clsString()).ToStdString());
    // Without a code of its own the trace cannot be switched on from here.
    if (codice <= 0 || NumeroIniziale(txtLogQuery->Text().toStdString()) != codice)
        return;
    DbSetTrace(true);
    condavero::EmettiBeep();
}

void TfrmConfigurazione::cmdLogoClick(bool firma)
{
    if (ScritturaNegata())
        return;
    vcl::TOpenDialog dlgLogo;
    dlgLogo.Filter = QStringLiteral(
        "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");
    if (!dlgLogo.Execute(this))
        return;
    db::TDataSet* master = Master();
    try {
        master->Edit();
        master->FieldByName(firma ? "FirmaLogo" : "SfondoHeader")->SetAsString(dlgLogo.FileName.toStdString());
        master->Post();
    } catch (const std::exception& errore) {
        if (master->State() != db::TDataSetState::dsBrowse)
            master->Cancel();
        condavero::MostraEccezione(errore);
        return;
    }
    MostraLoghi();
}

void TfrmConfigurazione::MostraLoghi()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active())
        return;
    const auto carica = [master](const char* colonna, QLabel* immagine) {
        const db::TField* campo = master->FieldByName(colonna);
        const QString file = campo->IsNull() ? QString() : QString::fromStdString(campo->AsString()).trimmed();
        QPixmap figura;
        if (!file.isEmpty() && QFile::exists(file) && figura.load(file))
            immagine->setPixmap(figura.scaled(immagine->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    carica("SfondoHeader", img);
    carica("FirmaLogo", imgFirma);
}

void TfrmConfigurazione::cmdCancellaTestoClick()
{
    if (ScritturaNegata())
        return;
    db::TDataSet* master = Master();
    master->Edit();
    master->FieldByName("TestoHeader")->Clear();
}

void TfrmConfigurazione::cmdRipristinaTestoClick()
{
    if (ScritturaNegata())
        return;
    db::TDataSet* master = Master();
    master->Edit();
    master->FieldByName("TestoHeader")->SetAsString(kTestoHeaderPredefinito);
}

void TfrmConfigurazione::InserisciMacro(vcl::TListBox* elenco, vcl::TDBMemo* memo)
{
    const QListWidgetItem* voce = elenco->currentItem();
    if (voce == nullptr || !voce->isSelected())
        return;
    memo->insertPlainText(voce->text());
    memo->setFocus();
}

void TfrmConfigurazione::lstMacro2DblClick()
{
    InserisciMacro(lstMacro2, txtTestoHeader);
}

void TfrmConfigurazione::lstMacroDblClick()
{
    InserisciMacro(lstMacro, txtTestoFooter);
}

void TfrmConfigurazione::pagHeaderFooterChange()
{
    const vcl::TTabSheet* attiva = pagHeaderFooter->ActivePage();
    if (attiva == tbsLogoTestata || attiva == tbsLogoFirma)
        MostraLoghi();
}

void TfrmConfigurazione::ckMouseWheelClick()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->SetMouseWheel(ckMouseWheel->Checked() ? 1 : 0);
}

void TfrmConfigurazione::dbckDecimalPointIsCommaClick()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->SetDecimalPointIsComma(dbckDecimalPointIsComma->Checked());
}

void TfrmConfigurazione::tbsAssistenzaTestoShow()
{
    QString testo;
    if (sqlEngine != nullptr) {
        QFile file(condavero::ToQt(sqlEngine->ArchiveFolder()) + QStringLiteral("/a.txt"));
        if (file.open(QIODevice::ReadOnly)) {
            clsString contenuto;
            const QByteArray byte = file.readAll();
            contenuto.AssignBytes(byte.constData(), static_cast<int>(byte.size()));
            testo = condavero::ToQt(contenuto);
        }
    }
    txtAssistenza->SetText(testo);
}

vcl::TForm* NuovoConfigurazione()
{
    frmConfigurazione = new TfrmConfigurazione();
    return frmConfigurazione;
}
