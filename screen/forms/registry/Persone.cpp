#include "screen/forms/registry/Persone.h"

#include "engine/data/TestoDatabase.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/CodiciWeb.h"
#include "engine/business/Principale.h"
#include "engine/business/RiordinaPersone.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/UtilText.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmPersone* frmPersone = nullptr;
TfrmPersoneIndirizzo* frmPersoneIndirizzo = nullptr;

std::string CondizioneCercaPersone(const std::string& freccia, const std::string& nome, const std::string& telefono,
                                   const std::string& cf)
{
    if (!freccia.empty()) {
        const std::string sette = freccia.size() >= 7 ? freccia.substr(freccia.size() - 7) : std::string();
        const std::uint64_t id = clsString::FromStdString(sette).ParseBase31Code();
        return " where idPersona=" + std::to_string(id) + " or CodiceFreccia=" +
               condavero::StringaSqlSeparata(sette, false);
    }
    std::string condizione;
    const auto aggiungi = [&](const std::string& parte) {
        condizione += (condizione.empty() ? " where " : " and ") + parte;
    };
    if (!nome.empty())
        aggiungi(condavero::CondizioneLike("Persone.Nominativo", nome));
    if (!telefono.empty())
        aggiungi("(" + condavero::CondizioneLike("Persone.Telefono", telefono) + " or " +
                 condavero::CondizioneLike("Persone.Cellulare", telefono) + ")");
    if (!cf.empty())
        aggiungi(condavero::CondizioneLike("Persone.CF", cf));
    return condizione;
}

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kTipiPersona[] = {{"1", "Proprietario"}, {"2", "Affittuario"}, {"4", "Usufruttuario"},
                                       {"3", "Vari titoli"}};
constexpr VoceScelta kResidenza[] = {{"1", "Residente"}, {"0", "Non Residente"}, {"2", "Cessato"}};
constexpr VoceScelta kTipiInvio[] = {{"P", "&Posta"}, {"X", "MultiBo&x"}, {"C", "Multi&Certa (*)"},
                                     {"M", "e&Mail Multi Invio"}, {"E", "P&EC"}, {"S", "&SMS"},
                                     {"U", "Fl&usso fiscale"}, {"F", "&FAX"}, {"*", "Predefinito"},
                                     {"_", "Non inviare"}};
constexpr VoceScelta kInvioAlternativo[] = {{"P", "&Posta"}, {"E", "P&EC"}, {"M", "e&Mail"}};
constexpr VoceScelta kPagamentiPersona[] = {{"0", "Tutti"}, {"1", "Nessuno"}, {"2", "Bollettino Postale"},
                                            {"3", "Bollettino Bancario"}, {"4", "MAV / Freccia"}, {"5", "Bonifico"},
                                            {"6", "Contanti"}, {"7", "Assegno"}};

}  // namespace

TfrmPersone::TfrmPersone(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datCoPersone(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmPersone"));
    SetCaption(QStringLiteral("Proprietari ed Affittuari"));
    HelpKeyword = QStringLiteral("Persone");
    resize(1200, 720);
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati della Persona"));
    pag->setTabText(0, QStringLiteral("&Persona"));
    db::TDataSource* master = datMaster.get();
    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datCerca = condavero::FonteDi(sqlCerca.get());
    datCoPersone->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblCoPersone"));

    using enum condavero::TipoRiga;

    // Persona
    auto* campi = new QFormLayout(panGenerali);
    const condavero::ComponentiScheda persona = condavero::ComponiScheda(panGenerali, campi, master, {
        {Campo,   "txtNome",        "Nominativo",                "Nominativo"},
        {Campo,   "txtIndirizzo",   "Indirizzo",                 "Indirizzo"},
        {Campo,   "txtIndirizzo2",  "",                          "Indirizzo2"},
        {Campo,   "txtComune",      "Comune",                    "Comune"},
        {Campo,   "txtCAP",         "CAP",                       "CAP"},
        {Campo,   "txtProvincia",   "Provincia",                 "Provincia"},
        {Scelta,  "rdgTipo",        "Tipo",                      "Tipo",        {.voci = kTipiPersona, .colonne = 4}},
        {Scelta,  "rdgResidente",   "Residente",                 "Residente",   {.voci = kResidenza, .colonne = 3}},
        {Spunta,  "ckCoPersone",    "anagrafica di coobbligati", "bCoPersone"},
        {Campo,   "txtCF",          "Codice fiscale",            "CF"},
        {Campo,   "txtIBAN",        "IBAN",                      "IBAN"},
        {Campo,   "txtNomePrivacy", "Nome privacy",              "NomePrivacy"},
        {Testo,   "memNotePersona", "Note",                      "Note",        {.altezza = 90}},
    });
    txtNome = persona.Di<vcl::TDBEdit>("txtNome");
    rdgTipo = persona.Di<TDBRadioGroup>("rdgTipo");
    rdgResidente = persona.Di<TDBRadioGroup>("rdgResidente");
    PrimoCampo = txtNome;

    // Contatti
    tbsContatti = pag->AddPage(QStringLiteral("tbsContatti"), QStringLiteral("Contatti"));
    auto* contatti = new QVBoxLayout(tbsContatti);
    pagContatti = new vcl::TPageControl(tbsContatti);
    pagContatti->SetName(QStringLiteral("pagContatti"));
    contatti->addWidget(pagContatti);
    vcl::TTabSheet* telefoni = pagContatti->AddPage(QStringLiteral("tbsTelefoni"), QStringLiteral("Telefono/email ecc."));
    const condavero::ComponentiScheda recapiti =
        condavero::ComponiScheda(telefoni, condavero::PaginaScheda(telefoni, "recapiti della Persona"), master, {
        {Campo,   "txtTelefono",        "Telefono",         "Telefono"},
        {Campo,   "txtTelefono2",       "Telefono 2",       "Telefono2"},
        {Campo,   "txtTelefono3",       "Telefono 3",       "Telefono3"},
        {Campo,   "txtFax",             "Fax",              "Fax"},
        {Campo,   "txtCellulare",       "Cellulare",        "Cellulare"},
        {Spunta,  "ckInviaSMS",         "attiva invio SMS", "bInviaSMS"},
        {Campo,   "txtEMail",           "EMail",            "EMail"},
        {Comando, "cmdInviaMail",       "@",                {},
                  {.accanto = true, .suggerimento = "Invia un messaggio e-mail"}},
        {Campo,   "txtEMail2",          "EMail 2",          "EMail2"},
        {Comando, "cmdInviaMail2",      "!",                {}, {.accanto = true}},
        {Campo,   "txtPEC",             "PEC",              "PEC"},
        {Comando, "BitBtn2",            "@",                {},
                  {.accanto = true, .suggerimento = "Invia un messaggio e-mail PEC"}},
        {Campo,   "txtTitolo",          "Titolo",           "Titolo"},
        {Comando, "cmdStampaEtichetta", "Stampa Etichetta", {},
                  {.suggerimento = "Stampa l'etichetta con l'indirizzo della persona"}},
    });
    txtEMail = recapiti.Di<vcl::TDBEdit>("txtEMail");
    cmdInviaMail = recapiti.Di<vcl::TButton>("cmdInviaMail");
    txtEMail2 = recapiti.Di<vcl::TDBEdit>("txtEMail2");
    cmdInviaMail2 = recapiti.Di<vcl::TButton>("cmdInviaMail2");
    txtPEC = recapiti.Di<vcl::TDBEdit>("txtPEC");
    cmdInviaPEC = recapiti.Di<vcl::TButton>("BitBtn2");
    cmdStampaEtichetta = recapiti.Di<vcl::TButton>("cmdStampaEtichetta");
    vcl::TTabSheet* multiInvio =
        pagContatti->AddPage(QStringLiteral("tbsMultiInvio"), QStringLiteral("Opzioni MultiInvio"));
    auto* invii = new QVBoxLayout(multiInvio);
    campi = new QFormLayout();
    invii->addLayout(campi);
    invii->addStretch();
    const condavero::ComponentiScheda scelteInvio = condavero::ComponiScheda(multiInvio, campi, master, {
        {Scelta,  "rdgTipoInvio1",         "Invio normale",     "TipoInvio1",   {.voci = kTipiInvio, .colonne = 2}},
        {Scelta,  "rdgTipoInvio2",         "Invio importante",  "TipoInvio2",
                  {.voci = kTipiInvio, .colonne = 2, .accanto = true}},
        {Scelta,  "rdgTipoInvio3",         "Invio certificato", "TipoInvio3",
                  {.voci = kTipiInvio, .colonne = 2, .accanto = true}},
        {Scelta,  "rdgTipoInvioAltMCerta", "Alternativo (*)",   "TipoInvioAltMCerta",
                  {.voci = kInvioAlternativo, .colonne = 3}},
        {Nota,    nullptr,                 "NB: non si può usare l'email/pec smtps con MultiInvio"},
        {Nota,    nullptr,                 "per questo non è tra le personalizzazioni disponibili"},
        {Comando, "cmdAnnullaPersonalizzazione", "annulla la personalizzazione"},
    });
    rdgTipoInvio1 = scelteInvio.Di<TDBRadioGroup>("rdgTipoInvio1");
    rdgTipoInvio2 = scelteInvio.Di<TDBRadioGroup>("rdgTipoInvio2");
    rdgTipoInvio3 = scelteInvio.Di<TDBRadioGroup>("rdgTipoInvio3");
    rdgTipoInvioAlt = scelteInvio.Di<TDBRadioGroup>("rdgTipoInvioAltMCerta");
    cmdAnnullaPersonalizzazione = scelteInvio.Di<vcl::TButton>("cmdAnnullaPersonalizzazione");

    // Altro; the web codes come with the portal's routines.
    tbsAltro = pag->AddPage(QStringLiteral("tbsAltro"), QStringLiteral("Altro"));
    const condavero::ComponentiScheda altro =
        condavero::ComponiScheda(tbsAltro, condavero::PaginaScheda(tbsAltro, "altri dati della Persona"), master, {
        {Scelta,  "rdgTipoPagamento",         "Tipo di pagamento", "TipoPagamento",
                  {.voci = kPagamentiPersona, .colonne = 4}},
        {Comando, "cmdTipoPagamentoATutti",   "Imposta questo tipo pagamento ad ognuno"},
        {Campo,   "txtCodiceFreccia",         "Codice Freccia",    "CodiceFreccia"},
        {Comando, "cmdCreaCodiceFreccia",     "crea",              {}, {.accanto = true}},
        {Comando, "cmdCreaCodiciFreccia",     "Crea i codici Freccia personalizzati  mancanti"},
        {Comando, "cmdCancellaCodiciFreccia", "Cancella tutti i codici Freccia personalizzati"},
        {Campo,   "txtOrdine",                "Ordine",            "Ordine"},
        {Comando, "cmdOrdineAlfabetico",      "Imposta l'ordine alfabetico"},
        {Comando, "cmdOrdineInterno",         "Imposta l'ordine in base all'interno"},
        {Comando, "cmdOrdineGruppi",          "Imposta l'ordine in base ai Gruppi"},
        {Spunta,  "ckEscludiSituazione",      "escludi dalla stampa situazione condomini", "bEscludiSituazione"},
        {Campo,   "txtCodiceWEB",             "Codice WEB",        "CodiceWEB"},
        {Comando, "cmdCodiceWEB",             "!",                 {},
                  {.accanto = true, .suggerimento = "assegna il codice WEB"}},
        {Campo,   "txtPasswordWEB",           "Password WEB",      "PasswordWEB"},
        {Comando, "cmdPasswordWEB",           "?",                 {},
                  {.accanto = true, .suggerimento = "mostra la password"}},
    });
    rdgTipoPagamento = altro.Di<TDBRadioGroup>("rdgTipoPagamento");
    cmdTipoPagamentoATutti = altro.Di<vcl::TButton>("cmdTipoPagamentoATutti");
    txtCodiceFreccia = altro.Di<vcl::TDBEdit>("txtCodiceFreccia");
    cmdCreaCodiceFreccia = altro.Di<vcl::TButton>("cmdCreaCodiceFreccia");
    cmdCreaCodiciFreccia = altro.Di<vcl::TButton>("cmdCreaCodiciFreccia");
    cmdCancellaCodiciFreccia = altro.Di<vcl::TButton>("cmdCancellaCodiciFreccia");
    cmdOrdineAlfabetico = altro.Di<vcl::TButton>("cmdOrdineAlfabetico");
    cmdOrdineInterno = altro.Di<vcl::TButton>("cmdOrdineInterno");
    cmdOrdineGruppi = altro.Di<vcl::TButton>("cmdOrdineGruppi");
    txtCodiceWEB = altro.Di<vcl::TDBEdit>("txtCodiceWEB");
    cmdCodiceWEB = altro.Di<vcl::TButton>("cmdCodiceWEB");
    txtPasswordWEB = altro.Di<vcl::TDBEdit>("txtPasswordWEB");
    txtPasswordWEB->setEchoMode(QLineEdit::Password);
    cmdPasswordWEB = altro.Di<vcl::TButton>("cmdPasswordWEB");

    // Coobbligati
    tbsCoobbligati = pag->AddPage(QStringLiteral("tbsCoobbligati"), QStringLiteral("Coobbligati"));
    QVBoxLayout* colonna = nullptr;
    campi = condavero::PaginaScheda(tbsCoobbligati, "persone coobbligate", &colonna);
    db::TDataSource* coPersone = DelModulo<db::TDataSource>(damCondominio, "datPersoneCoView");
    const condavero::ComponentiScheda coobbligati =
        condavero::ComponiScheda(tbsCoobbligati, campi, datCoPersone.get(), {
        {Navigatore, "dbnavCoPersone"},
        {Elenco,     "lkcmbPersonaSlave", "Persona", "idPersonaSlave",
                     {.lista = {coPersone, "IdPersona", "Nominativo"}}},
        {Comando,    "cmdSceltaPersona",  "...",     {},               {.accanto = true}},
        {Campo,      "txtValore",         "Quota",   "Valore"},
    });
    dbnavCoPersone = coobbligati.Di<condavero::TDBNavigator>("dbnavCoPersone");
    cmdSceltaPersona = coobbligati.Di<vcl::TButton>("cmdSceltaPersona");
    auto* grigliaCo = new condavero::TVornDBGrid(tbsCoobbligati);
    grigliaCo->SetName(QStringLiteral("dbgCoPersone"));
    grigliaCo->SetDataSource(datCoPersone.get());
    grigliaCo->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 200).ReadOnly = true;
    grigliaCo->AddColumn(QStringLiteral("Valore"), QStringLiteral("Quota"), 70);
    colonna->addWidget(grigliaCo, 1);

    // Note
    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("&Note"));
    condavero::ComponiScheda(tbsNote, condavero::PaginaScheda(tbsNote, "note della Persona"), master, {
        {Testo, "memNote",      "Note",                              "Note"},
        {Memo,  "memNoteBrevi", "Note da stampare sulla situazione", "NoteBrevi"},
    });

    // Allegati
    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    // Cerca
    tbsCerca = pag->AddPage(QStringLiteral("tbsCerca"), QStringLiteral("&Cerca"));
    campi = condavero::PaginaScheda(tbsCerca, "cerca le Persone in tutti i Condomìni", &colonna);
    colonna->insertWidget(1, new QLabel(QStringLiteral("NB: tenere aperto l'elenco dei condomìni"), tbsCerca));
    const condavero::ComponentiScheda cerca = condavero::ComponiScheda(tbsCerca, campi, nullptr, {
        {Edit,    "txtCercaNome",     "Nome"},
        {Edit,    "txtCercaTelefono", "Tel./Cell."},
        {Edit,    "txtCercaCF",       "CF"},
        {Edit,    "txtCercaFreccia",  "Freccia", {}, {.suggerimento = "codice del bollettino Freccia da cercare"}},
        {Comando, "cmdCerca",         "Ce&rca"},
    });
    txtCercaNome = cerca.Di<vcl::TEdit>("txtCercaNome");
    txtCercaTelefono = cerca.Di<vcl::TEdit>("txtCercaTelefono");
    txtCercaCF = cerca.Di<vcl::TEdit>("txtCercaCF");
    txtCercaFreccia = cerca.Di<vcl::TEdit>("txtCercaFreccia");
    cmdCerca = cerca.Di<vcl::TButton>("cmdCerca");
    cmdCerca->SetDefault(true);
    dbgCerca = new condavero::TVornDBGrid(tbsCerca);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->AddColumn(QStringLiteral("Nominativo"), QStringLiteral("Persona"), 200);
    dbgCerca->AddColumn(QStringLiteral("Telefono"), QStringLiteral("Telefono"), 100);
    dbgCerca->AddColumn(QStringLiteral("Nome"), QStringLiteral("Condominio"), 160);
    colonna->addWidget(dbgCerca, 1);

    // Every visible column of the persons but the web password.
    for (const char* campo :
         {"Nominativo", "Indirizzo", "Indirizzo2", "CAP", "Comune", "Provincia", "Telefono", "Cellulare", "Fax", "EMail",
          "PEC", "CF", "NomePrivacy", "Note", "NoteBrevi", "Residente", "IBAN", "TipoPagamento", "Ordine",
          "CodiceFreccia", "SpedDestinatario", "SpedIndirizzo1", "SpedIndirizzo2", "SpedCAP", "SpedComune",
          "SpedProvincia", "SpedNazione", "Telefono2", "Telefono3", "EMail2"})
        dbg->AddColumn(QString::fromLatin1(campo),
                       QString::fromUtf8(std::string(campo) == "NoteBrevi" ? "Note da stampare sulla situazione" : campo),
                       std::string(campo) == "Nominativo" ? 180 : 90);

    const auto invio = [this](QObject*, QChar& tasto) {
        if (tasto == QChar(13) || tasto == QChar(10)) {
            tasto = QChar();
            cmdCercaClick();
        }
    };
    for (vcl::TEdit* box : {txtCercaNome, txtCercaTelefono, txtCercaCF, txtCercaFreccia})
        box->OnKeyPress = invio;
    txtCodiceFreccia->OnKeyPress = [](QObject*, QChar& tasto) {
        const char c = tasto.toLatin1();
        if (tasto.unicode() >= 32 && !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            tasto = QChar();
    };
    cmdInviaMail->OnClick = [this](QObject*) { InviaMail(txtEMail); };
    cmdInviaPEC->OnClick = [this](QObject*) { InviaMail(txtPEC); };
    cmdInviaMail2->OnClick = [this](QObject*) { InviaMail(txtEMail2); };
    cmdStampaEtichetta->OnClick = [this](QObject*) { cmdStampaEtichettaClick(); };
    cmdAnnullaPersonalizzazione->OnClick = [this](QObject*) { cmdAnnullaPersonalizzazioneClick(); };
    cmdTipoPagamentoATutti->OnClick = [this](QObject*) { cmdTipoPagamentoATuttiClick(); };
    cmdCreaCodiciFreccia->OnClick = [this](QObject*) { cmdCreaCodiciFrecciaClick(); };
    cmdCreaCodiceFreccia->OnClick = [this](QObject*) { cmdCreaCodiceFrecciaClick(); };
    cmdCancellaCodiciFreccia->OnClick = [this](QObject*) { cmdCancellaCodiciFrecciaClick(); };
    cmdOrdineAlfabetico->OnClick = [this](QObject*) { cmdRiordinaClick(true, false); };
    cmdOrdineInterno->OnClick = [this](QObject*) { cmdRiordinaClick(false, false); };
    cmdOrdineGruppi->OnClick = [this](QObject*) { cmdRiordinaClick(false, true); };
    cmdPasswordWEB->OnClick = [this](QObject*) { cmdPasswordWEBClick(); };
    cmdCodiceWEB->OnClick = [this](QObject*) { cmdCodiceWEBClick(); };
    cmdSceltaPersona->OnClick = [this](QObject*) { cmdSceltaPersonaClick(); };
    cmdCerca->OnClick = [this](QObject*) { cmdCercaClick(); };
    dbgCerca->OnDblClick = [this](QObject*) { dbgCercaDblClick(); };
    pag->OnChange = [this](QObject*) { pagPersoneChange(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmPersone == this)
            frmPersone = nullptr;
    };
}

TfrmPersone::~TfrmPersone()
{
    FormDestroy();
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmPersone == this)
        frmPersone = nullptr;
}

void TfrmPersone::FormCreate()
{
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblCoPersone"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersoneCoView"));
        auto* allegati = DelModulo<db::TADOTable>(damCondominio, "tblAllegatiPersona");
        if (allegati != nullptr && !allegati->OnNewRecord)
            allegati->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 6); };
        RegistraDataSet(allegati);
    }
    TfrmMDIScheda::FormCreate();
    if (damCondominio != nullptr)
        frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiPersona"));
}

void TfrmPersone::cmdCercaClick()
{
    const condavero::clsMouseWait attesa;
    try {
        sqlCerca->Close();
        const auto testo = [](vcl::TEdit* box) { return condavero::FromQtString(box->Text()).ToStdString(); };
        sqlCerca->SetSQL(condavero::TestoPerDatabase(
            "select Persone.Nominativo,Persone.CF,Condomini.Nome,Persone.Telefono,Persone.Cellulare,Persone.idPersona,"
            "Persone.idCondominio from Persone left join Condomini on Persone.idCondominio=Condomini.idCondominio" +
            CondizioneCercaPersone(testo(txtCercaFreccia), testo(txtCercaNome), testo(txtCercaTelefono),
                                   testo(txtCercaCF)) +
            " order by Persone.Nominativo,Condomini.Nome"));
        sqlCerca->Open();
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmPersone::dbgCercaDblClick()
{
    try {
        if (!sqlCerca->Active() || sqlCerca->IsEmpty())
            return;
        const int persona = GetFieldAsInt(sqlCerca.get(), "idPersona");
        const int condominio = GetFieldAsInt(sqlCerca.get(), "idCondominio");
        if (persona != 0 && condominio != 0) {
            PosizionaCondominio(condominio);
            PosizionaPersona(persona);
        }
    } catch (const std::exception&) {
        // The current person stays.
        vornbase::TracciaEccezione("TfrmPersone::dbgCercaDblClick");
    }
}

void TfrmPersone::cmdTipoPagamentoATuttiClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return;
    // The type on the card, read before the post moves the list.
    const bool nessuno = IsFieldNull(master, "TipoPagamento");
    const int tipo = GetFieldAsInt(master, "TipoPagamento");
    actConfermaSchedaExecute();
    // Without a type there is nothing to give everybody.
    if (nessuno) {
        condavero::MostraMessaggio(clsString("Scegli prima il tipo di pagamento."), true, false);
        return;
    }
    if (DbExecute("update Persone set TipoPagamento=" + std::to_string(tipo) +
                  " where idCondominio=" + std::to_string(Gestione.idCondominio)) < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad aggiornare il tipo di pagamento: ") +
                                       sqlEngine->LastError().c_str(),
                                   true, false);
    actRefreshSchedaExecute();
}

void TfrmPersone::cmdCancellaCodiciFrecciaClick()
{
    if (condavero::MostraMessageBox(
            "Cancellando i codici Freccia personalizzati, Condavero user\xE0 la propria codifica quando creerai nuovi "
            "bollettini Freccia. Se cancelli quelli personalizzati, potresti non riuscire a collegare automaticamente i "
            "pagamenti, per i bollettini gi\xE0 emessi. Cancello tutti i codici Freccia personalizzati?",
            true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    DbExecute("update Persone set CodiceFreccia=NULL where idCondominio=" + std::to_string(Gestione.idCondominio));
    RefreshDataSet(Master());
}

void TfrmPersone::cmdCreaCodiciFrecciaClick()
{
    Gestione.GeneraCodiciFreccia(0);
    RefreshDataSet(Master());
}

void TfrmPersone::cmdCodiceWEBClick()
{
    if (condavero::MostraMessageBox("Assegno il CodiceWEB a tutte le Persone di questo Condominio che ancora non ce "
                                    "l'hanno?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    if (!GeneraCodiciWeb(Gestione.idCondominio))
        return;
    RefreshDataSet(Master());
    condavero::MostraMessaggio(clsString("Fatto"), false, false);
}

void TfrmPersone::cmdCreaCodiceFrecciaClick()
{
    Gestione.GeneraCodiciFreccia(GetFieldAsInt(Master(), "idPersona"));
    RefreshDataSet(Master());
}

void TfrmPersone::cmdRiordinaClick(bool alfabetico, bool perGruppi)
{
    const condavero::clsMouseWait attesa;
    db::TDataSet* master = Master();
    const int id = GetFieldAsInt(master, "idPersona");
    master->Close();
    RiordinaPersone(alfabetico, perGruppi);
    master->Open();
    LocateId(master, "idPersona", id);
}

void TfrmPersone::cmdAnnullaPersonalizzazioneClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return;
    EditRecord(master);
    for (const char* campo : {"TipoInvio1", "TipoInvio2", "TipoInvio3"})
        SetFieldAsString(master, campo, "*");
    SetFieldAsString(master, "TipoInvioAltMCerta", "M");
    master->Post();
}

void TfrmPersone::cmdPasswordWEBClick()
{
    txtPasswordWEB->setEchoMode(txtPasswordWEB->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                                  : QLineEdit::Password);
}

void TfrmPersone::cmdSceltaPersonaClick()
{
    const int scelta = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    db::TDataSet* coPersone = datCoPersone->DataSet();
    if (scelta == 0 || coPersone == nullptr)
        return;
    if (coPersone->State() != db::TDataSetState::dsEdit && coPersone->State() != db::TDataSetState::dsInsert)
        coPersone->Edit();
    SetFieldAsInt(coPersone, "idPersonaSlave", scelta);
}

void TfrmPersone::cmdStampaEtichettaClick()
{
    ApriStampa(clsString("clsStampaGridEtichetteSingola"), 0);
}

void TfrmPersone::InviaMail(vcl::TDBEdit* indirizzo)
{
    condavero::ApriConShell("mailto:" + condavero::FromQtString(indirizzo->Text()).ToStdString(), std::string());
}

void TfrmPersone::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Persone";
    richiesta.filtro = "idCondominio=" + std::to_string(Gestione.idCondominio);
    richiesta.chiave = "idPersona";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmPersone::pagPersoneChange()
{
    pagChange();
    if (pag->ActivePage() == tbsCerca)
        txtCercaNome->setFocus();
}

TfrmPersoneIndirizzo::TfrmPersoneIndirizzo(QWidget* owner) : TfrmPersone(owner)
{
    SetName(QStringLiteral("frmPersoneIndirizzo"));
    SetCaption(QStringLiteral("Persone"));
    SetFormStyle(vcl::fsNormal);
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (frmPersoneIndirizzo == this)
            frmPersoneIndirizzo = nullptr;
    };
}

TfrmPersoneIndirizzo::~TfrmPersoneIndirizzo()
{
    if (frmPersoneIndirizzo == this)
        frmPersoneIndirizzo = nullptr;
}

vcl::TForm* NuovoPersone()
{
    frmPersone = new TfrmPersone();
    return frmPersone;
}

vcl::TForm* NuovoPersoneIndirizzo()
{
    if (frmPersoneIndirizzo == nullptr)
        frmPersoneIndirizzo = new TfrmPersoneIndirizzo();
    return frmPersoneIndirizzo;
}
