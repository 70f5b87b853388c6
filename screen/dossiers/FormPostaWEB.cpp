/*
 * Runs the window over the PostaWEB table, which serves as message editor, filtered list and the
 * place where mail is exchanged with the portal. The constructor binds the table, its default
 * values, its filter and the controls; the check boxes then change either the master link or the
 * row filter of that one table. Both mail buttons end in one handler, which calls PubblicaWeb,
 * shows the reply and re-reads the table.
 */
#include "screen/dossiers/FormPostaWEB.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/UtilitiesWeb.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"


using vornbase::clsString;

TfrmPostaWEB* frmPostaWEB = nullptr;

namespace {

// The first text is the code kept in Tipo, the second its caption. The code '|' is also written
// into new rows and compared in PassaFiltro, so the three places have to change together.
constexpr condavero::VoceScelta kTipiPosta[] = {{"|", "da inviare"}, {">", "inviata"}, {"<", "in arrivo"}};

}  // namespace

TfrmPostaWEB::TfrmPostaWEB(QWidget* owner) : TfrmMDIScheda(owner), tblPostaWEB(std::make_unique<db::TADOTable>())
{
    SetName(QStringLiteral("frmPostaWEB"));
    SetCaption(QStringLiteral("Posta su WEB"));
    HelpKeyword = QStringLiteral("PostaWEB");
    resize(1100, 640);
    lbDati->SetCaption(QStringLiteral("posta web - NB: funzione in fase di sviluppo e ampiamento"));
    pag->setTabText(0, QStringLiteral("Posta"));

    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblPostaWEB.get(), .nome = "tblPostaWEB", .tabella = "PostaWEB",
         .indice = "idCondominio;idPersona;DataOra;idPostaWEB",
         .master = damCondavero != nullptr ? damCondavero->datCondomini : nullptr, .campiMaster = "idCondominio",
         .calcola = [](db::TDataSet* ds) {
             // The list shows this cut text instead of the memo: a message of 1000 characters
             // gives its first 254, a shorter one is given whole.
             SetFieldAsClsString(ds, "calTesto", GetFieldAsString(ds, "Testo").Left(254));
         },
         .nuovo = [](db::TDataSet* ds) {
             // A message created here starts dated now, unread and with the code '|', so it passes
             // both row filters.
             SetFieldAsDateTime(ds, "DataOra", condavero::Adesso().Val);
             SetFieldAsBool(ds, "DaLeggere", true);
             SetFieldAsString(ds, "Tipo", "|");
         },
         .fonte = datMaster.get()},
    });
    regole::Calcolato(tblPostaWEB.get(), "calTesto");
    // The filter is applied by the check boxes above the list.
    tblPostaWEB->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) { accetta = PassaFiltro(ds); };

    const condavero::ListaScelta persone = condavero::ListaDi(
        fonti_, damCondominio != nullptr ? damCondominio->tblPersone : nullptr, "idPersona", "Nominativo");
    using enum condavero::TipoRiga;
    // Some controls share a handler: ckDaInviare runs ckDaLeggereClick because both boxes feed the
    // same row filter, and the mail buttons differ in the kind they pass, 2 to download and 1 to
    // send.
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Casella, "ckDaLeggere", "da leggere", {}, {.in = &ckDaLeggere, .clic = [this] { ckDaLeggereClick(); }}},
        {Casella, "ckDelCondominio", "del condominio attivo", {},
         {.in = &ckDelCondominio, .clic = [this] { ckDelCondominioClick(); }, .accanto = true}},
        {Casella, "ckDaInviare", "da inviare", {},
         {.in = &ckDaInviare, .clic = [this] { ckDaLeggereClick(); }, .accanto = true}},
        {Campo, "txtUUID", "Codice uuid", "UUID", {.in = &txtUUID, .solaLettura = true}},
        {Elenco, "dblkPersonaMail", "Persona", "idPersona", {.in = &dblkPersonaMail, .lista = persone}},
        {Comando, "cmdSceltaPersonaMailWEB", "...", {},
         {.in = &cmdSceltaPersonaMailWEB, .clic = [this] { cmdSceltaPersonaMailWEBClick(); }, .scrive = true,
          .accanto = true}},
        {Campo, "txtOggettoMail", "Oggetto", "Oggetto", {.in = &txtOggettoMail, .suggerimento = "oggetto dell'email"}},
        {Memo, "memTestoMail", "Testo", "Testo", {.in = &memTestoMail, .altezza = 200}},
        {Scelta, "dbgrdTipoPostaWEB", "Tipo", "Tipo",
         {.in = &dbgrdTipoPostaWEB, .voci = kTipiPosta, .colonne = 2, .solaLettura = true}},
        {Campo, "txtDataOra", "Data", "DataOra", {.in = &txtDataOra}},
        {Comando, "cmdDownloadMails", " scarica la posta ", {},
         {.in = &cmdDownloadMails, .clic = [this] { cmdDownloadMailsClick(2); }, .scrive = true,
          .suggerimento = "Scarica la posta dal WEB"}},
        {Comando, "cmdSendMails", "invia la posta", {},
         {.in = &cmdSendMails, .clic = [this] { cmdDownloadMailsClick(1); }, .scrive = true, .accanto = true,
          .suggerimento = "Invia la posta su WEB", .attivo = false}},
        {Titolo, "lbEsito", "esito dell'ultima operazione"},
        {Righe, "memEsito", {}, {}, {.in = &memEsito, .solaLettura = true, .intera = true}},
    }));
    memEsito->setLineWrapMode(QPlainTextEdit::NoWrap);
    memEsito->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memEsito->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PrimoCampo = txtOggettoMail;
    // The box starts checked because the table was bound above with the condominium as its master;
    // the two have to agree from the beginning.
    ckDelCondominio->SetChecked(true);

    dbg->AddColumn(QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), 200);
    dbg->AddColumn(QStringLiteral("DataOra"), QStringLiteral("Data"), 130);
    dbg->AddColumn(QStringLiteral("DaLeggere"), QStringLiteral("Da leggere"), 70);
    dbg->AddColumn(QStringLiteral("calTesto"), QStringLiteral("Testo"), 260);
}

// FormDestroy runs while tblPostaWEB still exists, since members are released only after this
// body. The comparison keeps a pointer to another instance from being cleared.
TfrmPostaWEB::~TfrmPostaWEB()
{
    FormDestroy();
    if (frmPostaWEB == this)
        frmPostaWEB = nullptr;
}

void TfrmPostaWEB::FormCreate()
{
    RegistraDataSet(tblPostaWEB.get());
    if (damCondominio != nullptr && damCondominio->tblPersone != nullptr)
        RegistraDataSet(damCondominio->tblPersone);
    TfrmMDIScheda::FormCreate();
}

void TfrmPostaWEB::FormShow()
{
    TfrmMDIScheda::FormShow();
    // A missing tax code only raises this warning; it does not close the window or stop the work
    // in it.
    if (Gestione.CFAmministratore.IsEmpty())
        condavero::MostraMessaggio(
            clsString("La Posta su WEB richiede il codice fiscale dell'amministratore!\n\nVerifica che nei dati del "
                      "Condominio sia indicato chi ne è l'amministratore e che quest'ultimo (nei Fornitori) abbia "
                      "indicato il codice fiscale corretto.")
                .FromUtf8(),
            true, false);
}

// An unchecked box lets its condition pass, and both conditions must hold. With both boxes
// checked, a row with Tipo '|' that has already been read is refused, and so is an unread row with
// Tipo '<'.
bool TfrmPostaWEB::PassaFiltro(db::TDataSet* dataSet) const
{
    const clsString tipo = GetFieldAsString(dataSet, "Tipo");
    return (!ckDaInviare->Checked() || tipo.FirstChar() == '|') &&
           (!ckDaLeggere->Checked() || GetFieldAsBool(dataSet, "DaLeggere"));
}

// Adds or removes the master link, so the list holds either the active condominium's messages or
// those of all condominiums. On removal the field name goes before the source, so no link field is
// left without a master.
void TfrmPostaWEB::ckDelCondominioClick()
{
    if (ckDelCondominio->Checked()) {
        tblPostaWEB->SetMasterSource(damCondavero != nullptr ? damCondavero->datCondomini : nullptr);
        tblPostaWEB->MasterFields = "idCondominio";
    } else {
        tblPostaWEB->MasterFields.clear();
        tblPostaWEB->SetMasterSource(nullptr);
    }
    RefreshDataSet(tblPostaWEB.get());
}

void TfrmPostaWEB::ckDaLeggereClick()
{
    // Switched off first, so that a filter already on reads the boxes again.
    tblPostaWEB->SetFiltered(false);
    // With both boxes off the filter stays off and PassaFiltro has no say.
    tblPostaWEB->SetFiltered(ckDaLeggere->Checked() || ckDaInviare->Checked());
}

void TfrmPostaWEB::cmdSceltaPersonaMailWEBClick()
{
    static_cast<void>(ScegliPersona(tblPostaWEB.get(), nullptr, nullptr, clsString("Scegli la Persona")));
}

void TfrmPostaWEB::cmdDownloadMailsClick(int tipo)
{
    vornbase::clsXML risposta;
    // The reply is shown and the table re-read on failure as well as on success, so the details of
    // an error stay in memEsito after the message is closed.
    const bool ok = PubblicaWeb(tipo, risposta);
    memEsito->SetText(condavero::ToQt(risposta.ToJson(clsString(), true)));
    RefreshDataSet(tblPostaWEB.get());
    if (ok)
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    else
        condavero::MostraMessaggio(clsString("Si è verificato un errore!").FromUtf8(), true, false);
}

// Builds the window on the first call and returns the same one afterwards; once it is destroyed,
// the next call builds a new one.
vcl::TForm* NuovoPostaWEB()
{
    if (frmPostaWEB == nullptr)
        frmPostaWEB = new TfrmPostaWEB();
    return frmPostaWEB;
}
