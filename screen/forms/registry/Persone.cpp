#include "screen/forms/registry/Persone.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/CodiciWeb.h"
#include "engine/routines/Principale.h"
#include "engine/routines/RiordinaPersone.h"
#include "engine/routines/SpostaRigaTabella.h"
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

#include <QLabel>
#include <QLineEdit>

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
constexpr const char* kCodiciFrecciaNonCreati = "Non ho creato i Codici Freccia: le Persone sono rimaste com'erano.";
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
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datCerca(std::make_unique<db::TDataSource>()),
      datCoPersone(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmPersone"));
    SetCaption(QStringLiteral("Proprietari ed Affittuari"));
    HelpKeyword = QStringLiteral("Persone");
    resize(1200, 720);
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati della Persona"));
    pag->setTabText(0, QStringLiteral("&Persona"));
    db::TDataSource* master = datMaster.get();
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca.get()},
    });
    datCoPersone->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblCoPersone"));

    using enum condavero::TipoRiga;
    using condavero::Pezzo;

    // Persona
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtNome",        "Nominativo",                "Nominativo",  {.in = &txtNome}},
        {Campo,   "txtIndirizzo",   "Indirizzo",                 "Indirizzo"},
        {Campo,   "txtIndirizzo2",  "",                          "Indirizzo2"},
        {Campo,   "txtComune",      "Comune",                    "Comune"},
        {Campo,   "txtCAP",         "CAP",                       "CAP"},
        {Campo,   "txtProvincia",   "Provincia",                 "Provincia"},
        {Scelta,  "rdgTipo",        "Tipo",                      "Tipo",
                  {.in = &rdgTipo, .voci = kTipiPersona, .colonne = 4}},
        {Scelta,  "rdgResidente",   "Residente",                 "Residente",
                  {.in = &rdgResidente, .voci = kResidenza, .colonne = 3}},
        {Spunta,  "ckCoPersone",    "anagrafica di coobbligati", "bCoPersone"},
        {Campo,   "txtCF",          "Codice fiscale",            "CF"},
        {Campo,   "txtIBAN",        "IBAN",                      "IBAN"},
        {Campo,   "txtNomePrivacy", "Nome privacy",              "NomePrivacy"},
        {Testo,   "memNotePersona", "Note",                      "Note",        {.altezza = 90}},
    }));
    PrimoCampo = txtNome;

    condavero::ComponiPagine(pag, master, {
        {"tbsContatti",    "Contatti",    condavero::Colonna({condavero::Pagine("pagContatti", {
                                              {"tbsTelefoni",   "Telefono/email ecc.", PaginaTelefoni()},
                                              {"tbsMultiInvio", "Opzioni MultiInvio",  PaginaMultiInvio()},
                                          }, {.in = &pagContatti})}),
                           &tbsContatti},
        {"tbsAltro",       "Altro",       PaginaAltro(),       &tbsAltro},
        {"tbsCoobbligati", "Coobbligati", PaginaCoobbligati(), &tbsCoobbligati},
        {"tbsNote",        "&Note",       condavero::Colonna({
                                              Pezzo({Titolo, nullptr, "note della Persona"}),
                                              condavero::Modulo({
                                                  {Testo, "memNote",      "Note",                              "Note"},
                                                  {Memo,  "memNoteBrevi", "Note da stampare sulla situazione",
                                                          "NoteBrevi"},
                                              }),
                                              condavero::Spazio(0),
                                          }, {.margini = 4}),
                           &tbsNote},
        {"tbsAllegati",    "Allegati",    condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
                           &tbsAllegati},
        {"tbsCerca",       "&Cerca",      PaginaCerca(),       &tbsCerca},
    });
    txtPasswordWEB->setEchoMode(QLineEdit::Password);
    dbgCoPersone->Columns(0).ReadOnly = true;
    cmdCerca->SetDefault(true);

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

condavero::Elemento TfrmPersone::PaginaTelefoni()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "recapiti della Persona"}),
        condavero::Modulo({
            {Campo,   "txtTelefono",        "Telefono",         "Telefono"},
            {Campo,   "txtTelefono2",       "Telefono 2",       "Telefono2"},
            {Campo,   "txtTelefono3",       "Telefono 3",       "Telefono3"},
            {Campo,   "txtFax",             "Fax",              "Fax"},
            {Campo,   "txtCellulare",       "Cellulare",        "Cellulare"},
            {Spunta,  "ckInviaSMS",         "attiva invio SMS", "bInviaSMS"},
            {Campo,   "txtEMail",           "EMail",            "EMail",    {.in = &txtEMail}},
            {Comando, "cmdInviaMail",       "@",                {},
                      {.in = &cmdInviaMail, .clic = [this] { InviaMail(txtEMail); }, .accanto = true,
                       .suggerimento = "Invia un messaggio e-mail"}},
            {Campo,   "txtEMail2",          "EMail 2",          "EMail2",   {.in = &txtEMail2}},
            {Comando, "cmdInviaMail2",      "!",                {},
                      {.in = &cmdInviaMail2, .clic = [this] { InviaMail(txtEMail2); }, .accanto = true}},
            {Campo,   "txtPEC",             "PEC",              "PEC",      {.in = &txtPEC}},
            {Comando, "BitBtn2",            "@",                {},
                      {.in = &cmdInviaPEC, .clic = [this] { InviaMail(txtPEC); }, .accanto = true,
                       .suggerimento = "Invia un messaggio e-mail PEC"}},
            {Campo,   "txtTitolo",          "Titolo",           "Titolo"},
            {Comando, "cmdStampaEtichetta", "Stampa Etichetta", {},
                      {.in = &cmdStampaEtichetta, .clic = [this] { cmdStampaEtichettaClick(); },
                       .suggerimento = "Stampa l'etichetta con l'indirizzo della persona"}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

condavero::Elemento TfrmPersone::PaginaMultiInvio()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Modulo({
            {Scelta,  "rdgTipoInvio1",         "Invio normale",     "TipoInvio1",
                      {.in = &rdgTipoInvio1, .voci = kTipiInvio, .colonne = 2}},
            {Scelta,  "rdgTipoInvio2",         "Invio importante",  "TipoInvio2",
                      {.in = &rdgTipoInvio2, .voci = kTipiInvio, .colonne = 2, .accanto = true}},
            {Scelta,  "rdgTipoInvio3",         "Invio certificato", "TipoInvio3",
                      {.in = &rdgTipoInvio3, .voci = kTipiInvio, .colonne = 2, .accanto = true}},
            {Scelta,  "rdgTipoInvioAltMCerta", "Alternativo (*)",   "TipoInvioAltMCerta",
                      {.in = &rdgTipoInvioAlt, .voci = kInvioAlternativo, .colonne = 3}},
            {Nota,    nullptr,                 "NB: non si può usare l'email/pec smtps con MultiInvio"},
            {Nota,    nullptr,                 "per questo non è tra le personalizzazioni disponibili"},
            {Comando, "cmdAnnullaPersonalizzazione", "annulla la personalizzazione", {},
                      {.in = &cmdAnnullaPersonalizzazione, .clic = [this] { cmdAnnullaPersonalizzazioneClick(); },
                       .scrive = true}},
        }),
        condavero::Spazio(0),
    });
}

// The web codes come with the portal's routines.
condavero::Elemento TfrmPersone::PaginaAltro()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "altri dati della Persona"}),
        condavero::Modulo({
            {Scelta,  "rdgTipoPagamento",         "Tipo di pagamento", "TipoPagamento",
                      {.in = &rdgTipoPagamento, .voci = kPagamentiPersona, .colonne = 4}},
            {Comando, "cmdTipoPagamentoATutti",   "Imposta questo tipo pagamento ad ognuno", {},
                      {.in = &cmdTipoPagamentoATutti, .clic = [this] { cmdTipoPagamentoATuttiClick(); },
                       .scrive = true}},
            {Campo,   "txtCodiceFreccia",         "Codice Freccia",    "CodiceFreccia", {.in = &txtCodiceFreccia}},
            {Comando, "cmdCreaCodiceFreccia",     "crea",              {},
                      {.in = &cmdCreaCodiceFreccia, .clic = [this] { cmdCreaCodiceFrecciaClick(); }, .scrive = true,
                       .accanto = true}},
            {Comando, "cmdCreaCodiciFreccia",     "Crea i codici Freccia personalizzati  mancanti", {},
                      {.in = &cmdCreaCodiciFreccia, .clic = [this] { cmdCreaCodiciFrecciaClick(); }, .scrive = true}},
            {Comando, "cmdCancellaCodiciFreccia", "Cancella tutti i codici Freccia personalizzati", {},
                      {.in = &cmdCancellaCodiciFreccia, .clic = [this] { cmdCancellaCodiciFrecciaClick(); },
                       .scrive = true}},
            {Campo,   "txtOrdine",                "Ordine",            "Ordine"},
            {Comando, "cmdOrdineAlfabetico",      "Imposta l'ordine alfabetico", {},
                      {.in = &cmdOrdineAlfabetico, .clic = [this] { cmdRiordinaClick(true, false); }, .scrive = true}},
            {Comando, "cmdOrdineInterno",         "Imposta l'ordine in base all'interno", {},
                      {.in = &cmdOrdineInterno, .clic = [this] { cmdRiordinaClick(false, false); }, .scrive = true}},
            {Comando, "cmdOrdineGruppi",          "Imposta l'ordine in base ai Gruppi", {},
                      {.in = &cmdOrdineGruppi, .clic = [this] { cmdRiordinaClick(false, true); }, .scrive = true}},
            {Spunta,  "ckEscludiSituazione",      "escludi dalla stampa situazione condomini", "bEscludiSituazione"},
            {Campo,   "txtCodiceWEB",             "Codice WEB",        "CodiceWEB",     {.in = &txtCodiceWEB}},
            {Comando, "cmdCodiceWEB",             "!",                 {},
                      {.in = &cmdCodiceWEB, .clic = [this] { cmdCodiceWEBClick(); }, .scrive = true, .accanto = true,
                       .suggerimento = "assegna il codice WEB"}},
            {Campo,   "txtPasswordWEB",           "Password WEB",      "PasswordWEB",   {.in = &txtPasswordWEB}},
            {Comando, "cmdPasswordWEB",           "?",                 {},
                      {.in = &cmdPasswordWEB, .clic = [this] { cmdPasswordWEBClick(); }, .accanto = true,
                       .suggerimento = "mostra la password"}},
        }),
        condavero::Spazio(0),
    }, {.margini = 4});
}

condavero::Elemento TfrmPersone::PaginaCoobbligati()
{
    using enum condavero::TipoRiga;
    db::TDataSource* coPersone = DelModulo<db::TDataSource>(damCondominio, "datPersoneCoView");
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "persone coobbligate"}),
        condavero::Modulo(datCoPersone.get(), {
            {Navigatore, "dbnavCoPersone",    nullptr,   nullptr,          {.in = &dbnavCoPersone}},
            {Elenco,     "lkcmbPersonaSlave", "Persona", "idPersonaSlave",
                         {.lista = {coPersone, "IdPersona", "Nominativo"}}},
            {Comando,    "cmdSceltaPersona",  "...",     {},
                         {.in = &cmdSceltaPersona, .clic = [this] { cmdSceltaPersonaClick(); },
                          .scrive = true, .accanto = true}},
            {Campo,      "txtValore",         "Quota",   "Valore"},
        }),
        condavero::Griglia("dbgCoPersone", datCoPersone.get(), {{"calPersona", "Persona", 200}, {"Valore", "Quota", 70}},
                           {.in = &dbgCoPersone}),
    }, {.margini = 4});
}

condavero::Elemento TfrmPersone::PaginaCerca()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "cerca le Persone in tutti i Condomìni"}),
        condavero::Componente<QLabel>("", nullptr, [](QLabel& nota) {
            nota.setText(QStringLiteral("NB: tenere aperto l'elenco dei condomìni"));
        }),
        condavero::Modulo({
            {Edit,    "txtCercaNome",     "Nome",       {}, {.in = &txtCercaNome}},
            {Edit,    "txtCercaTelefono", "Tel./Cell.", {}, {.in = &txtCercaTelefono}},
            {Edit,    "txtCercaCF",       "CF",         {}, {.in = &txtCercaCF}},
            {Edit,    "txtCercaFreccia",  "Freccia",    {},
                      {.in = &txtCercaFreccia, .suggerimento = "codice del bollettino Freccia da cercare"}},
            {Comando, "cmdCerca",         "Ce&rca",     {}, {.in = &cmdCerca, .clic = [this] { cmdCercaClick(); }}},
        }),
        condavero::Griglia("dbgCerca", datCerca.get(),
                           {{"Nominativo", "Persona", 200}, {"Telefono", "Telefono", 100}, {"Nome", "Condominio", 160}},
                           {.in = &dbgCerca, .solaLettura = true, .doppioClic = [this] { dbgCercaDblClick(); }}),
    }, {.margini = 4});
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
    if (!EsitoAvvisato(DbExecute("update Persone set CodiceFreccia=NULL where idCondominio=" +
                                 std::to_string(Gestione.idCondominio))))
        return;
    RefreshDataSet(Master());
}

void TfrmPersone::cmdCreaCodiciFrecciaClick()
{
    if (!Gestione.GeneraCodiciFreccia(0))
        condavero::MostraMessaggio(clsString(kCodiciFrecciaNonCreati), true, false);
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
    if (!Gestione.GeneraCodiciFreccia(GetFieldAsInt(Master(), "idPersona")))
        condavero::MostraMessaggio(clsString(kCodiciFrecciaNonCreati), true, false);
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
    TornaSuId(master, "idPersona", id, "TfrmPersone::cmdRiordinaClick");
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
    if (scelta <= 0 || coPersone == nullptr)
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
