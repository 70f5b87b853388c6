/*
 * Builds the dossier form and carries out its commands: choosing the type, sender, recipients and
 * contents, then sending, reactivating or zipping the dossier. The constructor links the data
 * sources first, composes the pages from the Pagina methods and only then attaches the handlers,
 * which use the controls so created. When the record changes, CambioScheda reads the type letter
 * and ImpostaTipo shows the matching pages; the format of the current content does the same for
 * the content pages. Recipient commands write by SQL and then refresh the datasets on screen. The
 * dossier tables belong to the data module, so changes to their links outlast the form unless they
 * are undone.
 */
#include "screen/dossiers/FormFascicoli.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/Progress.h"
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
#include "engine/routines/Mittente.h"
#include "screen/dossiers/UtilFascicoli.h"
#include "engine/routines/MAVFascicoli.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QFileInfo>
#include <QLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QTabWidget>

#include <memory>
#include <string>

using vornbase::clsString;

TfrmFascicoli* frmFascicoli = nullptr;

namespace {

// A kind of dossier: its radio button, caption and letter.
struct TipoFascicolo {
    // The name becomes the control's name, the text its UTF-8 caption, and the letter is the value
    // stored in the Tipo field.
    const char* nome;
    const char* testo;
    char lettera;
};

// The order here is the order on screen, two buttons a row. A new letter also needs a row in
// ImpostaTipo if it is to have its own button caption and pages.
constexpr TipoFascicolo kTipi[] = {
    {"radTipoP", "&Posta", 'P'},
    {"radTipoX", "MultiBo&x", 'X'},
    {"radTipoC", "Multi&Certa", 'C'},
    {"radTipoM", "e&Mail MultiInvio", 'M'},
    {"radTipoE", "P&EC MultiInvio", 'E'},
    {"radTipoA", "&Archiviazione remota", 'A'},
    {"radTipoS", "&SMS", 'S'},
    {"radTipoU", "Fl&usso fiscale", 'U'},
    {"radTipoL", "email smtps  (\xC2\xB0)", 'L'},
    {"radTipoD", "PEC smtps (\xC2\xB0)", 'D'},
};

// The codes are stored in the Formato field and tested by datContenutiFascicoloDataChange, which
// decides the visible pages from them; the two must change together.
constexpr condavero::VoceScelta kFormati[] = {{"D", "Documento"}, {"F", "Flusso fiscale"}, {"M", "MAV"},
                                              {"8", "Bollettino 896"}};

// The answer Yes of a message box. The questions here offer Yes, No and Cancel, so the handlers
// test for this value and treat all other answers as a refusal.
constexpr int kSi = 6;

// Ids enter the SQL text as decimal integers, which need no quoting.
std::string TestoId(int id)
{
    return std::to_string(id);
}

// Runs a command under the hourglass; an error is shown in the exception box.
template <class Azione> void EseguiComando(Azione&& azione)
{
    // Declared outside the try, so it lasts until the function ends, after the error box too. The
    // error stops here: a caller carries on after EseguiComando as if the command had ended, so
    // whatever depends on success belongs inside the action.
    const condavero::clsMouseWait attesa;
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Null when there is no data module or when it has no table of that name; callers that use the
// result directly have to test it.
db::TDataSet* TabellaModulo(const char* nome)
{
    return damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>(nome) : nullptr;
}

// A postal service takes file names of plain letters, digits, dots, dashes and underscores only.
bool NomeFilePostale(const std::string& nome)
{
    // An empty name is refused, since the loop below would otherwise accept it without looking at
    // a character.
    if (nome.empty())
        return false;
    // The bytes are read as unsigned because isalnum is undefined for negative values. Those from
    // 0x80 up are refused whatever the locale says, which covers accented letters in both UTF-8
    // and Latin-1. For example \"conto_01.pdf\" passes, while \"conto 01.pdf\" stops at the space.
    for (unsigned char c : nome)
        if (!std::isalnum(c) || c >= 0x80)
            if (c != '.' && c != '-' && c != '_')
                return false;
    return true;
}

}  // namespace

// The order of the steps counts. Sources and tables come first because the Pagina methods hand
// their pointers to the controls; the pages and the list side come next and fill the control
// members; the handlers come last because they use those members.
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
    // These sources show tables owned by the data module and shared with the rest of the program.
    // The three tables made below belong to the form and go with it.
    datContenuti->SetDataSet(TabellaModulo("tblContenutiFascicolo"));
    datDestinatariComuni->SetDataSet(TabellaModulo("tblDestinatariComuniFascicolo"));
    datDestinatariEsclusivi->SetDataSet(TabellaModulo("tblDestinatariAllegatiFascicolo"));
    datLog->SetDataSet(TabellaModulo("tblLog"));
    datCondominiList->SetDataSet(TabellaModulo("tblCondominiList"));
    datPersoneDestinatari->SetDataSet(TabellaModulo("tblPersoneDestinatari"));
    datFornitoriDestinatari->SetDataSet(TabellaModulo("tblFornitoriDestinatari"));
    tblAliasMobile = std::make_unique<db::TADOTable>();
    tblMAV = std::make_unique<db::TADOTable>();
    tblRigheMAV = std::make_unique<db::TADOTable>();
    // The MAV tables form a chain: the current content selects its MAV by idMAV, and that MAV
    // selects its rows by idGestione and idMav. Moving to another content therefore moves both
    // tables without further code. All three tables are read-only here.
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblAliasMobile.get(), .nome = "tblAliasMobile", .tabella = "AliasMobile",
         .indice = "Ordine;Descrizione;idAliasMobile", .solaLettura = true,
         .filtra = [this](db::TDataSet* ds, bool& accetta) { tblAliasMobileFilterRecord(ds, accetta); },
         .fonte = datAliasMobile.get()},
        {.dati = tblMAV.get(), .nome = "tblMAV", .tabella = "Mav", .indice = "idMav", .master = datContenuti.get(),
         .campiMaster = "idMAV", .solaLettura = true, .calcola = CalcolaDataRataMAV, .nuovo = InizializzaMAV,
         .fonte = datMAV.get()},
        {.dati = tblRigheMAV.get(), .nome = "tblRigheMAV", .tabella = "RigheMav",
         .indice = "idGestione;idMav;idRigaMav", .master = datMAV.get(), .campiMaster = "idGestione;idMav",
         .solaLettura = true,
         .calcola =
             [](db::TDataSet* ds) {
                 CalcolaCampiRigheMAV(ds);
                 CacheCondavero.CampoLookup(ds, "idPersona", "lkPersona", "Persone", "Nominativo", "idPersona");
             },
         .fonte = datRigheMAV.get()},
    });
    // Declares the two fields that the calculation callbacks above fill and that are not columns
    // of the tables.
    regole::Calcolato(tblMAV.get(), "calDataRata");
    regole::Calcolato(tblRigheMAV.get(), "lkPersona");
    pdfDocumento = new QPdfDocument(this);

    // Each Pagina method only describes its page; the controls come into being when the
    // description is composed here. The last item of each row below is the member that receives
    // the page.
    condavero::ComponiForm(panGenerali, master, PaginaGenerali());
    condavero::ComponiPagine(pag, master, {
        {"tbsMittente",    "Mittente",           PaginaMittente(),     &tbsMittente},
        {"tbsDettagli",    "Dettagli",           PaginaDettagli(),     &tbsDettagli},
        {"tbsDestinatari", "Destinatari comuni", PaginaDestinatari(), &tbsDestinatari},
        {"tbsContenuti",   "&Contenuti",         PaginaContenuti(), &tbsContenuti},
        {"tbsStorico",     "Storico",            PaginaStorico(),      &tbsStorico},
    });
    // Creates grdContenutiFascicolo and ckCondominioAttivo, so it must come before the grid
    // handlers are attached.
    LatoLista();
    // The MAV rows are only looked at from this form, so the editing buttons of their navigator
    // are hidden. Changes are made in the MAV form, opened by the link under the grid.
    for (const auto quale : {condavero::TNavigateBtn::nbInsert, condavero::TNavigateBtn::nbDelete,
                             condavero::TNavigateBtn::nbEdit, condavero::TNavigateBtn::nbPost,
                             condavero::TNavigateBtn::nbCancel})
        dbnavRigheMAV->SetVisibile(quale, false);

    // Attached after the pages exist, since the handler shows and hides four of them at each
    // change of content.
    datContenuti->OnDataChange = [this](db::TDataSource*, db::TField*) { datContenutiFascicoloDataChange(); };
    grdContenutiFascicolo->OnSelectBackColor = [this](QObject* sender, int col, int row, db::TDataSet* ds,
                                                      vcl::TColor& sfondo, vcl::TColor& testo) {
        grdContenutiFascicoloSelectBackColor(sender, col, row, ds, sfondo, testo);
    };
    grdContenutiFascicolo->OnCellClick = [this](QObject*) { AggiornaAnteprima(); };
    grdDestinatariEsclusivi->OnCellClick = [this](QObject*) { AggiornaAnteprima(); };
    dbgContenuti->BeforeAction = [this](condavero::TNavigateBtn quale, bool& continua) {
        dbgContenutiBeforeAction(quale, continua);
    };
    // Both navigators share this handler, because moving in either list can call for a fresh
    // preview.
    dbgContenuti->OnClick = [this](condavero::TNavigateBtn quale) { dbgContenutiClick(quale); };
    dbnavDestinatariEsclusivi->OnClick = [this](condavero::TNavigateBtn quale) { dbgContenutiClick(quale); };
    pagDatiContenuti->OnChange = [this](QObject*) { AggiornaAnteprima(); };
    pag->OnChange = [this](QObject*) {
        pagChange();
        // Each time the details page is opened, the sub-page of the dossier's type comes to the
        // front. ImpostaTipo cannot do this alone, as it returns early while the type stays the
        // same. A type found in none of these lists, such as 'C', leaves the sub-page as it was.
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

// Describes the first page: the dossier's main fields, the grid of type buttons and the commands.
// The radio buttons register themselves in radTipo while the page is being composed, so that list
// is empty until then.
condavero::Elemento TfrmFascicoli::PaginaGenerali()
{
    using enum condavero::TipoRiga;
    using condavero::Componente;
    // The kind of dossier is chosen by letter, not stored through a data link: two radio buttons a row.
    std::vector<std::vector<condavero::Elemento>> tipi;
    // A new row starts when there is none yet or the last one holds two buttons. With the ten
    // types this gives five rows: 'P' and 'X' fill the first, and 'C' opens the second.
    for (const TipoFascicolo& tipo : kTipi) {
        if (tipi.empty() || tipi.back().size() == 2)
            tipi.emplace_back();
        tipi.back().push_back(Componente<vcl::TRadioButton>(tipo.nome, nullptr, [this, tipo](vcl::TRadioButton& radio) {
            radio.SetCaption(QString::fromUtf8(tipo.testo));
            // The letter travels with the button as a property. CambioScheda and radTipoClick read
            // it back from there, so neither depends on the order of the buttons.
            radio.setProperty("lettera", QChar(tipo.lettera));
            radio.OnClick = [this](QObject*) { radTipoClick(); };
            radTipo.push_back(&radio);
        }));
    }
    return condavero::Colonna({
        condavero::Modulo({
            {Campo,   "txtDescrizione",          "Descrizione", "Descrizione", {.in = &PrimoCampo}},
            {Campo,   "txtData",                 "Data",        "Data"},
            {Campo,   "txtSpedGiorno",           "Spedire il",  "SpedGiorno"},
            {Campo,   "txtSpedOra",              "Alle ore",    "SpedOra"},
            {Elenco,  "cmbCondominio",           "Condominio",  "idCondominio",
                      {.in = &cmbCondominio, .lista = {datCondominiList.get(), "idCondominio", "Nome"}}},
            {Comando, "cmdSceltaCondominio",     "...",         {},
                      {.in = &cmdSceltaCondominio, .clic = [this] { cmdSceltaCondominioClick(); }, .scrive = true,
                       .accanto = true}},
            {Spunta,  "ckbAddebitaAlCondominio", "addebita al condominio (obbligatorio per i MAV)",
                      "bAddebitaAlCondominio", {.intera = true}},
            {Spunta,  "ckbValoreLegale",         "MultiCerta a valore probatorio (*)", "bValoreLegale",
                      {.intera = true}},
        }),
        condavero::Gruppo("rdgTipo", "Tipo", condavero::Reticolo(std::move(tipi)), {.in = &rdgTipo}),
        condavero::Modulo({
            {Nota,    nullptr,           "(*) canale alternativo solo MultiCerta; (\u00B0) non con MultiInvio"},
            {Comando, "cmdEsegui",       "invia",        {}, {.in = &cmdEsegui, .clic = [this] { cmdEseguiClick(); },
                                                              .scrive = true}},
            {Comando, "cmdDoduvOzudadi", "DoduvOzudadi", {},
                      {.in = &cmdDoduvOzudadi, .clic = [this] { cmdDoduvOzudadiClick(); }, .accanto = true}},
            {Comando, "cmdAccorpa",      "zippa",        {},
                      {.in = &cmdAccorpa, .clic = [this] { cmdAccorpaClick(); }, .scrive = true, .accanto = true}},
            {Comando, "cmdFascicoli",    "fascicoli",    {},
                      {.in = &cmdFascicoli, .clic = [this] { cmdFascicoliClick(); }, .accanto = true}},
            {Comando, "cmdReInvia",      "riattiva",     {},
                      {.in = &cmdReInvia, .clic = [this] { cmdReInviaClick(); }, .scrive = true, .accanto = true}},
            {Comando, "cmdCerca",        "?",            {},
                      {.in = &cmdCerca, .clic = [this] { cmdCercaClick(); }, .accanto = true}},
        }),
    }, {.compatta = true});
}

// The sender's data as stored on the dossier itself. Both buttons call the same handler, with true
// for the condominium's address and false for the administrator's, and the fields can still be
// corrected by hand afterwards.
condavero::Elemento TfrmFascicoli::PaginaMittente()
{
    using enum condavero::TipoRiga;
    return condavero::Modulo({
        {Campo,   "txtEMailNotifica",         "Notifica @", "EMailNotifica"},
        {Campo,   "txtMittente",              "Mittente",   "Mittente"},
        {Campo,   "txtMittenteIndirizzo",     "Indirizzo",  "MittenteIndirizzo"},
        {Campo,   "txtMittenteComune",        "Comune",     "MittenteComune"},
        {Campo,   "txtMittenteCAP",           "CAP",        "MittenteCAP"},
        {Campo,   "txtMittenteProvincia",     "Provincia",  "MittenteProvincia"},
        {Campo,   "txtMittentePIVA",          "P.IVA",      "MittentePIVA"},
        {Campo,   "txtMittentePEC",           "PEC",        "MittentePEC"},
        {Campo,   "txtMittenteCF",            "CF",         "MittenteCF"},
        {Comando, "cmdAssegnaCondominio",     "Assegna l'indirizzo del Condominio", {},
                  {.in = &cmdAssegnaCondominio, .clic = [this] { cmdAssegnaCondominioClick(true); }, .scrive = true}},
        {Comando, "cmdAssegnaAmministratore", "Assegna l'indirizzo dell'amministratore", {},
                  {.in = &cmdAssegnaAmministratore, .clic = [this] { cmdAssegnaCondominioClick(false); },
                   .scrive = true, .accanto = true}},
    });
}

// One sub-page for each family of types; ImpostaTipo decides which are visible, except tbsStato,
// which it does not touch. Some fields appear on more than one page: EMailNotifica is on the
// sender, SMS and WEB pages, and all of them edit the same value of the record.
condavero::Elemento TfrmFascicoli::PaginaDettagli()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, "lbDettagli", "dettagli specifici del tipo di fascicolo", {}, {.in = &lbDettagli}}),
        condavero::Pagine("pagDettagli", {
            {"tbsPosta", "Posta", condavero::Modulo({
                {Spunta, "ckbColori",            "Stampa a colori",                  "bColori",      {.intera = true}},
                {Spunta, "ckbFronteRetro",       "Stampa fronte/retro",              "bFronteRetro", {.intera = true}},
                {Spunta, "ckbGraffatura",        "Graffatura per singolo documento", "bGraffatura",  {.intera = true}},
                {Spunta, "ckbGraffaturaGlobale", "Graffatura globale (tutti i documenti in uno)", "bGraffaturaGlobale",
                         {.intera = true}},
                {Spunta, "ckbAccelera",          "accelera (solo per Poste Italiane)", "bAccelera",  {.intera = true}},
                {Campo,  "txtidTipoPosta",       "Invia come",                       "idTipoPosta",
                         {.in = &lblInviaCome}},
            }), &tbsPosta},
            {"tbsSMS", "SMS", condavero::Modulo({
                {Campo,  "txtMittenteSMS", "Mittente",        "Mittente"},
                {Campo,  "txtMessaggio",   "Messaggio",       "Messaggio"},
                {Campo,  "txtNotificaSMS", "Notifica @",      "EMailNotifica"},
                {Campo,  "txtTipoSMS",     "Tipo",            "TipoSMS"},
                {Elenco, "cmbAliasMobile", "Alias cellulare", "idAliasMobile",
                         {.in = &cmbAliasMobile, .lista = {datAliasMobile.get(), "idAliasMobile", "Alias"}}},
            }), &tbsSMS},
            {"tbsArchivio", "Archivio", condavero::Modulo({
                {Campo, "txtArchive",  "Archivio", "Archive",  {.solaLettura = true}},
                {Campo, "txtComputer", "Computer", "Computer", {.solaLettura = true}},
            }), &tbsArchivio},
            {"tbsWEB", "WEB", condavero::Modulo({
                {Campo, "txtNotificaWEB", "Notifica @", "EMailNotifica"},
            }), &tbsWEB},
            {"tbsEMail", "eMail", condavero::Modulo({
                {Campo, "txtSendSubject", "Oggetto", "SendSubject"},
                {Memo,  "memSendText",    "Testo",   "SendText", {.altezza = QWIDGETSIZE_MAX}},
            }), &tbsEMail},
            {"tbsFlusso", "Flusso", condavero::Colonna({
                condavero::Pezzo({TestoFisso, nullptr, "nessun dato da impostare"}),
            }), &tbsFlusso},
            {"tbsStato", "Stato", condavero::Modulo({
                {Campo, "txtCodiceInvio",   "Codice Invio", "CodiceInvio", {.solaLettura = true}},
                {Campo, "txtComputerStato", "PC creazione", "Computer"},
            }), &tbsStato},
        }, {.in = &pagDettagli, .allunga = 1, .schede = QTabWidget::East}),
    });
}

// The common recipients, those tied to no single content. The toolbar passes 0 for everybody, 1
// for the owners and 2 for a hand-made choice to tlbProprietariClick. The navigator, grid and
// combos work on datDestinatariComuni, not on the dossier's own record.
condavero::Elemento TfrmFascicoli::PaginaDestinatari()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    db::TDataSource* comuni = datDestinatariComuni.get();
    return condavero::Colonna({
        condavero::Linea({
            Pezzo({Comando, "cmdTutti",        "+ tutti",        {},
                   {.in = &cmdTutti, .clic = [this] { tlbProprietariClick(0); }, .scrive = true}}),
            Pezzo({Comando, "cmdProprietari",  "+ proprietari ", {},
                   {.in = &cmdProprietari, .clic = [this] { tlbProprietariClick(1); }, .scrive = true}}),
            Pezzo({Comando, "cmdAScelta",      "+ a scelta",     {},
                   {.in = &cmdAScelta, .clic = [this] { tlbProprietariClick(2); }, .scrive = true}}),
            Pezzo({Comando, "cmdNoEmail",      "- no email",     {},
                   {.in = &cmdNoEmail, .clic = [this] { cmdNoEmailClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdEliminaTutti", "- tutti",        {},
                   {.in = &cmdEliminaTutti, .clic = [this] { cmdEliminaTuttiClick(); }, .scrive = true}}),
        }, {.compatta = true}),
        condavero::Modulo(comuni, {
            {Navigatore, "dbnavDestinatariComuni", {}, {}, {.in = &dbnavDestinatariComuni, .chiedeRiga = true}},
        }),
        condavero::Griglia("grdDestinatariComuni", comuni,
                           {{"calPersona", "Persona", 180}, {"calEMail", "email", 180},
                            {"calFornitore", "Fornitore", 180}},
                           {.in = &grdDestinatariComuni, .solaLettura = true}),
        condavero::Modulo(comuni, {
            {Elenco,  "dblkPersonaDestinatari",        "Persona",   "idPersona",
                      {.in = &dblkPersonaDestinatari,
                       .lista = {datPersoneDestinatari.get(), "idPersona", "Nominativo"}}},
            {Comando, "cmdSceltaDestinatariPersona",   "...",       {},
                      {.in = &cmdSceltaDestinatariPersona, .clic = [this] { cmdSceltaDestinatariPersonaClick(); },
                       .scrive = true, .accanto = true}},
            {Elenco,  "dblkFornitoreDestinatari",      "Fornitore", "idFornitore",
                      {.in = &dblkFornitoreDestinatari,
                       .lista = {datFornitoriDestinatari.get(), "idFornitore", "Ditta"}}},
            {Comando, "cmdSceltaDestinatariFornitore", "...",       {},
                      {.in = &cmdSceltaDestinatariFornitore, .clic = [this] { cmdSceltaDestinatariFornitoreClick(); },
                       .scrive = true, .accanto = true}},
        }),
        Pezzo({TestoFisso, nullptr,
               "se c'\u00E8 la data 'Inviato il' questo contenuto non verr\u00E0 pi\u00F9 spedito"}),
    });
}

// The contents and, inside the document page, the recipients reserved to the current content.
// Which inner pages show depends on the content's format; the options page is not hidden by that
// rule, so the format can always be changed back.
condavero::Elemento TfrmFascicoli::PaginaContenuti()
{
    using enum condavero::TipoRiga;
    db::TDataSource* contenuti = datContenuti.get();
    db::TDataSource* esclusivi = datDestinatariEsclusivi.get();
    return condavero::Colonna({
        condavero::Modulo(contenuti, {{Navigatore, "dbgContenuti", {}, {}, {.in = &dbgContenuti, .chiedeRiga = true}}}),
        condavero::Pagine("pagDatiContenuti", {
            {"tbsOpzioni", "Opzioni", condavero::Modulo(contenuti, {
                {Scelta,  "rdgFormato", "Formato",                    "Formato",
                          {.in = &rdgFormato, .voci = kFormati, .colonne = 4}},
                {Campo,   "txtOrdine",  "Ordine di stampa",           "Ordine"},
                {Comando, "cmdMAV",     "Aggiungi un Flusso MAV/896", {},
                          {.in = &cmdMAV, .clic = [this] { cmdMAVClick(); }, .scrive = true, .compatta = true}},
                {Comando, "cmdAddPDF",  "Aggiungi un Documento PDF",  {},
                          {.in = &cmdAddPDF, .clic = [this] { cmdAddPDFClick(); }, .scrive = true, .accanto = true}},
            }), &tbsOpzioni},
            {"tbsDocumento", "Documento", condavero::Colonna({
                condavero::Modulo(contenuti, {
                    {Campo,   "txtDocumento",      {},    "Documento", {.in = &txtDocumento, .intera = true}},
                    {Comando, "cmdCercaDocumento", "...", {},
                              {.in = &cmdCercaDocumento, .clic = [this] { cmdCercaDocumentoClick(); }, .scrive = true,
                               .accanto = true}},
                }),
                condavero::Pezzo({TestoFisso, nullptr, "Destinatari esclusivi"}),
                condavero::Modulo(esclusivi, {
                    {Navigatore, "dbnavDestinatariEsclusivi", {}, {},
                                 {.in = &dbnavDestinatariEsclusivi, .chiedeRiga = true}},
                }),
                condavero::Griglia("grdDestinatariEsclusivi", esclusivi,
                                   {{"calPersona", "Persona", 180}, {"calFornitore", "Fornitore", 180}},
                                   {.in = &grdDestinatariEsclusivi, .solaLettura = true}),
                condavero::Modulo(esclusivi, {
                    {Elenco,  "dblkPersonaPersonali",        "Persona",   "idPersona",
                              {.in = &dblkPersonaPersonali,
                               .lista = {datPersoneDestinatari.get(), "idPersona", "Nominativo"}}},
                    {Comando, "cmdSceltaPersonaPersonali",   "...",       {},
                              {.in = &cmdSceltaPersonaPersonali, .clic = [this] { cmdSceltaPersonaPersonaliClick(); },
                               .scrive = true, .accanto = true}},
                    {Elenco,  "dblkFornitorePersonali",      "Fornitore", "idFornitore",
                              {.in = &dblkFornitorePersonali,
                               .lista = {datFornitoriDestinatari.get(), "idFornitore", "Ditta"}}},
                    {Comando, "cmdSceltaFornitorePersonali", "...",       {},
                              {.in = &cmdSceltaFornitorePersonali,
                               .clic = [this] { cmdSceltaFornitorePersonaliClick(); }, .scrive = true,
                               .accanto = true}},
                }),
                condavero::Pezzo({TestoFisso, nullptr,
                                  "NB: senza Persona/Fornitore => verr\u00E0 spedito a tutti i destinatari comuni"}),
            }), &tbsDocumento},
            // The viewer comes with the first preview.
            {"tbsAnteprima", "Anteprima", condavero::Colonna({}), &tbsAnteprima},
            {"tbsBollettino", "Bollettino", condavero::Colonna({
                condavero::Modulo(datMAV.get(), {
                    {Campo,   "txtDescrizioneMAV", {},    "Descrizione",
                              {.in = &txtDescrizioneMAV, .solaLettura = true, .intera = true}},
                    {Comando, "cmdSceltaMAV",      "...", {},
                              {.in = &cmdSceltaMAV, .clic = [this] { cmdSceltaMAVClick(); },
                               .scrive = true, .accanto = true}},
                }),
                condavero::Modulo(datRigheMAV.get(), {
                    {Navigatore, "dbnavRigheMAV", {}, {}, {.in = &dbnavRigheMAV, .chiedeRiga = true}},
                }),
                condavero::Griglia("grdRigheMAV", datRigheMAV.get(),
                                   {{"lkPersona", "Persona", 120}, {"Scadenza", "Scadenza", 120},
                                    {"Importo", "Importo", 120}, {"TestoRiga", "Testo", 120}},
                                   {.in = &grdRigheMAV, .solaLettura = true}),
                condavero::Componente<QLabel>("StaticText18", &StaticText18, [this](QLabel& collegamento) {
                    // The address in the link is not opened or read: QLabel reports the click
                    // through linkActivated, and StaticText18Click decides which form to open.
                    collegamento.setText(QStringLiteral(
                        "<a href=\"frmMAV\">per eventuali modifiche: vai alla gestione MAV/896</a>"));
                    QObject::connect(&collegamento, &QLabel::linkActivated, this, [this] { StaticText18Click(); });
                }),
            }), &tbsBollettino},
            {"tbsFlussoFiscale", "Flusso fiscale", condavero::Modulo(contenuti, {
                {Campo, "txtFlussoFiscale", "File", "Documento"},
            }), &tbsFlussoFiscale},
        }, {.in = &pagDatiContenuti, .allunga = 1}),
    });
}

// The log of past sends, shown without editing. The grid and the two text boxes share datLog, so
// the boxes follow the row selected in the grid.
condavero::Elemento TfrmFascicoli::PaginaStorico()
{
    using enum condavero::TipoRiga;
    // Builds a read-only text box on one field of the log. The field name is kept as a pointer
    // until the box is composed, so it must be a string that lives that long, as the literals
    // below do.
    const auto memo = [this](const char* nome, const char* campo) {
        return condavero::Componente<vcl::TDBMemo>(nome, nullptr, [this, campo](vcl::TDBMemo& testo) {
            testo.SetDataSource(datLog.get());
            testo.SetDataField(QString::fromLatin1(campo));
            testo.SetReadOnly(true);
        });
    };
    return condavero::Colonna({
        condavero::Pezzo({TestoFisso, nullptr, "storico degli invii e relativi esiti"}),
        condavero::Modulo(datLog.get(), {{Navigatore, "dbnavLog", {}, {}, {.in = &dbnavLog, .chiedeRiga = true}}}),
        condavero::Griglia("grdLog", datLog.get(), {{"Data", "Data", 100}, {"calFascicolo", "Fascicolo", 200}},
                           {.solaLettura = true}),
        memo("memComandi", "Comandi"),
        memo("memEsito", "Esito"),
    });
}

// Fills the panel beside the dossier list and stores the filter box and the contents grid in their
// members.
void TfrmFascicoli::LatoLista()
{
    // The list's side is laid by the panels' alignment: the filter above, the dossier's contents below (a click
    // previews the document beside it).
    using enum condavero::TipoRiga;
    const auto lato = [](int altezza, vcl::TAlign verso) {
        return [altezza, verso](vcl::TPanel& pannello) {
            pannello.SetHeight(altezza);
            pannello.SetAlign(verso);
        };
    };
    condavero::ComponiForm(panGrigliaAiuto, datContenuti.get(), condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", nullptr, lato(28, vcl::alTop), condavero::Linea({
            condavero::Pezzo({Casella, "ckCondominioAttivo", "del condominio attivo", {},
                              {.in = &ckCondominioAttivo, .clic = [this] { ckCondominioAttivoClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}})),
        condavero::Contenitore<vcl::TPanel>("panContenuti", nullptr, lato(180, vcl::alBottom), condavero::Colonna({
            condavero::Griglia("grdContenutiFascicolo", datContenuti.get(),
                               {{"calNomeFile", "File", 140}, {"Ordine", "Ordine", 140}, {"Note", "Note", 140},
                                {"Tipo", "Tipo", 140}, {"Documento", "Documento", 140}},
                               {.in = &grdContenutiFascicolo, .solaLettura = true,
                                .suggerimento = "clicca col mouse per vedere il documento qui a fianco"}),
            condavero::Pezzo({TestoFisso, nullptr, "doc. personali in blu, comuni in nero"}),
        }, {.margini = 0})),
    }));
    // Run after both panels have their height and alignment, from which their positions are worked
    // out.
    vcl::TControl::AlignControls(panGrigliaAiuto);
}

TfrmFascicoli::~TfrmFascicoli()
{
    // The data module's dossiers go back to every condominium.
    if (ckCondominioAttivo != nullptr && ckCondominioAttivo->Checked()) {
        // Clearing the box and then calling the handler directly makes the release certain,
        // without relying on the change of state to raise a click. It has to happen while the
        // form's controls and master table can still be used.
        ckCondominioAttivo->SetChecked(false);
        ckCondominioAttivoClick();
    }
    // The form's own tables go before the base releases what it registered.
    FormDestroy();
    if (frmFascicoli == this)
        frmFascicoli = nullptr;
}

// Prepares and registers the tables, then hands over to the base class. The filter and the
// registrations come before the base FormCreate, so it finds the whole set ready.
void TfrmFascicoli::FormCreate()
{
    if (db::TDataSet* tipi = TabellaModulo("tblZTipiPosta")) {
        tipi->SetFilter("idMD>''");
        tipi->SetFiltered(true);
    }
    for (const char* nome : {"tblFascicoli", "tblZTipiPosta", "tblContenutiFascicolo",
                             "tblDestinatariComuniFascicolo", "tblDestinatariAllegatiFascicolo",
                             "tblPersoneDestinatari", "tblFornitoriDestinatari", "tblLog", "tblCondominiList"})
        if (auto* tabella = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>(nome) : nullptr)
            RegistraDataSet(tabella);
    // The form's own tables are registered like the shared ones. tblMAV comes before tblRigheMAV,
    // which takes its master from it.
    for (db::TADOTable* tabella : {tblAliasMobile.get(), tblMAV.get(), tblRigheMAV.get()})
        RegistraDataSet(tabella);
    TfrmMDIScheda::FormCreate();
}

void TfrmFascicoli::FormShow()
{
    // Forgets the last type, so the next call of ImpostaTipo with a letter lays out the pages
    // again instead of returning early.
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

// Gives 0 when there is no master dataset. The handlers take 0 as no dossier and mostly return
// before touching anything.
int TfrmFascicoli::IdFascicolo() const
{
    return Master() != nullptr ? GetFieldAsInt(Master(), "idFascicolo") : 0;
}

// Brings the controls that are not bound to data into line with the record just reached: the type
// buttons, the pages of that type and the alias list.
void TfrmFascicoli::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    const clsString tipo = GetFieldAsString(Master(), "Tipo");
    const char lettera = tipo.IsEmpty() ? char(0) : tipo.Text()[0];
    for (vcl::TRadioButton* radio : radTipo) {
        // Signals are blocked so that showing the stored type is not taken for a choice by the
        // user. Auto-exclusivity is lifted because Qt does not let the checked button of an
        // exclusive group be unchecked on its own; with no letter stored, all of them must end up
        // off.
        radio->blockSignals(true);
        radio->setAutoExclusive(false);
        radio->SetChecked(radio->property("lettera").toChar() == QChar(lettera));
        radio->setAutoExclusive(true);
        radio->blockSignals(false);
    }
    ImpostaTipo(lettera);
    // The alias filter compares with the dossier's condominium, so the rows must be filtered again
    // when the dossier changes.
    if (tblAliasMobile->Active())
        tblAliasMobile->Refresh();
}

// Finds the checked button, writes its letter to the record and lays out the pages. The record is
// not posted here, so the new type stays part of the pending edit.
void TfrmFascicoli::radTipoClick()
{
    for (vcl::TRadioButton* radio : radTipo) {
        if (!radio->Checked())
            continue;
        const char lettera = radio->property("lettera").toChar().toLatin1();
        // The row goes into edit only when the letter really differs; clicking the type already
        // stored leaves the record untouched.
        if (db::TDataSet* master = Master(); master != nullptr && master->Active() && !master->IsEmpty() &&
                                             GetFieldAsString(master, "Tipo") != clsString(std::string(1, lettera).c_str())) {
            master->Edit();
            SetFieldAsString(master, "Tipo", std::string(1, lettera));
        }
        ImpostaTipo(lettera);
    }
}

// Adapts the send button, the title and the visible pages to a type letter. Nothing happens while
// the letter stays the same, so moving between dossiers of one type keeps the sub-page the user
// was on.
void TfrmFascicoli::ImpostaTipo(char tipo)
{
    if (tipo == UltimoTipo)
        return;
    // Remembered before the search, so a letter without a row below is not looked up again at the
    // next call either.
    UltimoTipo = tipo;
    // One row can serve several letters: lettere lists them, pagine holds the pages to show, and
    // attiva is the one brought to the front in the details.
    struct Disposizione {
        const char* lettere;
        const char* pulsante;
        const char* pannello;
        std::vector<vcl::TTabSheet*> pagine;
        vcl::TTabSheet* attiva;
    };
    // Built at each call because it holds page pointers that exist only once the form is composed.
    // A letter should appear in one row only, since the search keeps the last match. 'W' is
    // handled here although no radio button offers it.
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
    // With no letter, or one without a row, only the button caption changes; the pages keep the
    // state left by the previous type.
    if (trovata == nullptr) {
        cmdEsegui->SetCaption(QStringLiteral("Invia..."));
        return;
    }
    cmdEsegui->SetCaption(QString::fromUtf8(trovata->pulsante));
    lbDettagli->SetCaption(QString::fromUtf8(trovata->pannello));
    // Every page in this list is set, shown or hidden, so nothing remains from the previous type.
    // For 'M' the row \"LM\" applies: tbsEMail and tbsContenuti are shown and the other five are
    // hidden. A page added to a row above must be added here too, or it will never be switched.
    for (vcl::TTabSheet* pagina : {tbsPosta, tbsSMS, tbsArchivio, tbsWEB, tbsEMail, tbsFlusso, tbsContenuti})
        pagina->SetTabVisible(std::find(trovata->pagine.begin(), trovata->pagine.end(), pagina) !=
                              trovata->pagine.end());
    lblInviaCome->setVisible(tipo == 'P');
    // Comes after the visibility loop, so the page being activated is already shown.
    pagDettagli->SetActivePage(trovata->attiva);
}

// Adds common recipients from the people of the active condominium. Each command only builds a
// further condition on idPersona, and a single insert serves all three; command 0 leaves the
// condition empty and takes everybody the insert allows.
void TfrmFascicoli::tlbProprietariClick(int comando)
{
    const int id = IdFascicolo();
    if (id == 0)
        return;
    std::string condizione;
    if (comando == 2) {
        vornbase::clsCInts scelte;
        // A cancelled choice and an empty one both stop here. Going on with no ids would produce
        // an empty \"in()\", which is not valid SQL.
        if (ScegliPersona(nullptr, &scelte, nullptr, clsString("Scegli la Persona")) < 0 || scelte.Count() == 0)
            return;
        condizione = " and idPersona in(" + scelte.GetText(clsString(",")).ToStdString() + ")";
    } else if (comando == 1) {
        if (condavero::MostraMessageBox(
                "Aggiungo come Destinatari tutti i Proprietari attuali del Condominio?", false, 0x23, std::string()) !=
            kSi)
            return;
        // The left join keeps units without any ownership row; their owner reads as 0 and is
        // skipped below. Within a unit the latest end date comes first.
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select Subentri.idProprietario,Subentri.UniAl,Unita.idUnita from Unita left join Subentri on "
                    "Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" +
                        TestoId(Gestione.idCondominio) + " order by Unita.idUnita,Subentri.UniAl desc",
                    false));
        std::vector<int> proprietari;
        int unita = 0;
        for (righe->First(); righe != nullptr && !righe->Eof(); righe->Next()) {
            // Only the first row of each unit counts, the one with the latest UniAl. If unit 7 has
            // owner 12 until 2025 and owner 9 until 2020, owner 12 is taken and the second row is
            // skipped. This works only while the query keeps the rows of a unit together.
            if (GetFieldAsInt(righe.get(), "idUnita") == unita)
                continue;
            unita = GetFieldAsInt(righe.get(), "idUnita");
            const int proprietario = GetFieldAsInt(righe.get(), "idProprietario");
            // A person who owns several units is listed once.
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
    // The dataset is closed while the insert writes to the table behind it, and refreshed
    // afterwards to show the new rows.
    db::TDataSet* comuni = DestinatariComuni();
    if (comuni != nullptr)
        comuni->Close();
    // "not exists": a supplier's row has no person, and "not in" over its null would add nobody.
    if (!EsitoAvvisato(DbExecute(
            "insert into DestinatariFascicolo(idFascicolo,idPersona,Ordine) select " + TestoId(id) +
            ",idPersona,Ordine from Persone where idCondominio=" + TestoId(Gestione.idCondominio) + condizione +
            " and coalesce(Residente,0)<>2 and not exists(select idPersona from DestinatariFascicolo d where "
            "d.idFascicolo=" +
            TestoId(id) + " and d.idPersona=Persone.idPersona)")))
        return;
    if (comuni != nullptr)
        RefreshDataSet(comuni);
}

// Removes the recipients without an email address and then the contents that were reserved to them
// alone. The order is fixed: collect the ids, delete the recipients, look for contents left
// without any, delete those.
void TfrmFascicoli::cmdNoEmailClick()
{
    const int id = IdFascicolo();
    if (id == 0)
        return;
    if (condavero::MostraMessageBox("Elimino tutti i destinatari senza indirizzo email?\n\nNB: verranno eliminati "
                                    "anche i contenuti personali dei destinatari eliminati",
                                    false, 0x23, std::string()) != kSi)
        return;
    // Both lists are filled before anything is deleted, because the link from recipient to content
    // is lost with the recipient's row. The inner block also releases the query before the deletes
    // begin.
    vornbase::clsCInts righe;
    vornbase::clsCInts contenuti;
    {
        // The inner join on Persone leaves out rows that name only a supplier, so suppliers are
        // not removed by this command.
        std::unique_ptr<db::TDataSet> elenco(
            DbQuery("select idContenutoFascicolo,idDestinatarioFascicolo from DestinatariFascicolo inner join "
                    "Persone on DestinatariFascicolo.idPersona=Persone.idPersona where idFascicolo=" +
                        TestoId(id) + " and Persone.email is null",
                    false));
        for (elenco->First(); !elenco->Eof(); elenco->Next()) {
            if (const int riga = GetFieldAsInt(elenco.get(), "idDestinatarioFascicolo"); riga != 0)
                righe.Add(new int(riga));
            // A common recipient has no content of its own, reads as 0 and adds nothing to this
            // list.
            if (const int contenuto = GetFieldAsInt(elenco.get(), "idContenutoFascicolo"); contenuto != 0)
                contenuti.Add(new int(contenuto));
        }
    }
    if (!EsitoAvvisato(
            DbExecuteByIds("delete from DestinatariFascicolo where idDestinatarioFascicolo in(#ids#)", righe, 50)))
        return;
    // A content that another recipient still receives stays.
    vornbase::clsCInts orfani;
    if (contenuti.Count() > 0)
        LoadIntsFromQuery(orfani, "select idContenutoFascicolo from ContenutiFascicolo where idContenutoFascicolo in(" +
                                      contenuti.GetText(clsString(",")).ToStdString() +
                                      ") and not exists(select idDestinatarioFascicolo from DestinatariFascicolo d "
                                      "where d.idContenutoFascicolo=ContenutiFascicolo.idContenutoFascicolo)");
    if (!EsitoAvvisato(
            DbExecuteByIds("delete from ContenutiFascicolo where idContenutoFascicolo in(#ids#)", orfani, 50)))
        return;
    condavero::MostraMessaggio(clsString("Ho eliminato:\n\n") + righe.Count() + " destinatari\n\n" + orfani.Count() +
                                   " contenuti personali",
                               false, false);
    RefreshDataSet(DestinatariComuni());
    RefreshDataSet(Contenuti());
}

// Deletes only the rows without a content, which are the common recipients. Recipients reserved to
// a document, and the contents themselves, stay.
void TfrmFascicoli::cmdEliminaTuttiClick()
{
    const int id = IdFascicolo();
    if (condavero::MostraMessageBox(
            "Elimino tutti i destinatari dei documenti comuni?\n\nNon canceller\xF2 alcun contenuto.", false, 0x23,
            std::string()) != kSi)
        return;
    if (!EsitoAvvisato(DbExecute(
            "delete from DestinatariFascicolo where (idContenutoFascicolo is null) and idFascicolo=" + TestoId(id))))
        return;
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    RefreshDataSet(DestinatariComuni());
}

// Puts the chosen path in the current content and posts it. It serves a row being edited and also
// the new one appended by cmdAddPDFClick, which relies on this method leaving the row in insert
// state when no file is accepted.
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
    // The rule on names applies to type 'P' alone and looks at the file name, not at the folders
    // before it. A refused file leaves the record as it was.
    if (GetFieldAsString(Master(), "Tipo") == clsString("P") &&
        !NomeFilePostale(condavero::FromQt(QFileInfo(percorso).fileName()))) {
        condavero::MostraMessaggio(
            clsString("Per la Postalizzazione, il nome del file non deve contenere spazi, lettere accentate o "
                      "caratteri speciali. Rinominalo togliendoli o sostituendoli con \"_\" o \"-\" e riprova."),
            true, false);
        return;
    }
    // A row just appended is already open for writing, so only an existing one has to be put into
    // edit.
    if (contenuti->State() != db::TDataSetState::dsInsert)
        contenuti->Edit();
    SetFieldAsClsString(contenuti, "Documento", condavero::FromQtString(percorso));
    contenuti->Post();
}

// Appends a content and lets the user choose its file. A row still in insert state afterwards
// means the dialog was cancelled or the name refused, and the blank row is withdrawn; after a
// successful post the state has changed and the row stays.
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

// Sends the current dossier unless it already carries a send code. That code is the mark of a
// dossier already sent, and cmdReInviaClick clears it to allow another send.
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
        // Posted before sending, because InviaFascicolo receives just the id and not the values
        // still being edited. An exception from the post or from the send ends in the same
        // message.
        master->Post();
        InviaFascicolo(IdFascicolo());
    } catch (const std::exception&) {
        condavero::MostraMessaggio(clsString("Fascicolo non inviato!"), true, false);
    }
}

// Makes a dossier ready to be sent again by clearing its send code; the sending itself is left to
// cmdEseguiClick. The confirmation is asked only when a code is present.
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

// Copies the sender's data into the dossier, from the condominium when the argument is true and
// from the administrator otherwise, and posts the record at once.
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

// Loads the current content's document into the viewer, but only while the preview page is in
// front; hidden, it costs nothing. The page change, the grid clicks and the navigators all call
// it.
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
        // The page is composed with an empty column, and that is what gives it the layout used
        // here.
        tbsAnteprima->layout()->addWidget(pdfAnteprima);
    }
    const QString percorso = condavero::ToQt(GetFieldAsString(Contenuti(), "Documento"));
    // A path that is empty or leads to no file closes the document, so the preview of the previous
    // content does not stay on screen.
    if (!percorso.isEmpty() && QFileInfo::exists(percorso))
        pdfDocumento->load(percorso);
    else
        pdfDocumento->close();
}

// Common part of the four choice buttons. The dataset passed in decides whether the choice
// concerns the common recipients or those of one content, and the flag whether a person or a
// supplier is chosen. The choice windows receive that dataset, so their result is ignored here.
void TfrmFascicoli::ScegliDestinatario(db::TDataSet* destinatari, bool persona)
{
    if (destinatari == nullptr || !destinatari->Active() || IdFascicolo() == 0)
        return;
    EseguiComando([&] {
        if (persona)
            static_cast<void>(ScegliPersona(destinatari, nullptr, nullptr, clsString("Scegli la Persona")));
        else
            static_cast<void>(
                ScegliFornitore(destinatari, 0, nullptr, clsString("idFornitore"), true, nullptr, clsString()));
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

// A reserved recipient belongs to a content, so there must be a current one before the choice
// opens. The supplier version below follows the same rule.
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

// Refreshes the preview after a navigator action. Insert and edit are left out because they only
// open the row, before a document has been chosen or changed.
void TfrmFascicoli::dbgContenutiClick(condavero::TNavigateBtn quale)
{
    if (quale != condavero::TNavigateBtn::nbInsert && quale != condavero::TNavigateBtn::nbEdit)
        AggiornaAnteprima();
}

void TfrmFascicoli::dbgContenutiBeforeAction(condavero::TNavigateBtn quale, bool&)
{
    // Moves the focus to the file box when a content is being added, provided its page is in view.
    // The second argument is ignored, so no action is ever stopped from here.
    if (quale == condavero::TNavigateBtn::nbInsert && txtDocumento->isVisible())
        txtDocumento->setFocus();
}

void TfrmFascicoli::cmdCercaClick()
{
    const int id = ScegliFascicolo(nullptr);
    // One the list does not show (filtered out) is told by a beep.
    if (id > 0 && Master() != nullptr && !LocateId(Master(), "idFascicolo", id))
        condavero::EmettiBeep();
}

void TfrmFascicoli::cmdSceltaCondominioClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || master->IsEmpty())
        return;
    static_cast<void>(ScegliCondominio(master, nullptr, clsString(), nullptr, 0));
}

// Limits the dossiers to the active condominium by making their table a detail of the condominium
// source, and removes that link when the box is cleared. The table is the shared one of the data
// module, which is why the destructor undoes this.
void TfrmFascicoli::ckCondominioAttivoClick()
{
    auto* fascicoli = dynamic_cast<db::TADOTable*>(Master());
    if (fascicoli == nullptr || damCondavero == nullptr)
        return;
    // The id is read before the link changes, because the refresh can move the table to another
    // row.
    const int id = IdFascicolo();
    if (ckCondominioAttivo->Checked()) {
        // Fields and index are set before the source is connected, so the link starts complete; on
        // the way back the source is detached first, for the same reason.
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
        TornaSuId(fascicoli, "idFascicolo", id, "TfrmFascicoli::ckCondominioAttivoClick");
}

void TfrmFascicoli::cmdMAVClick()
{
    if (IdFascicolo() == 0)
        return;
    EseguiComando([] { ImpostaAddebitoFascicoloMAV(0); });
}

// Replaces the MAV of the current content. A dossier with a send code is refused, so what was sent
// stays in agreement with the record.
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
        // The row is put into edit first, as the choice writes into the dataset it is given. A
        // result of zero or less means nothing was chosen and the edit is undone; otherwise the
        // row is posted if it is still in edit.
        contenuti->Edit();
        if (ScegliFlussoMAV(contenuti, nullptr, clsString()) <= 0) {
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

// Shows the inner pages that suit the content's format: 'D' gives document and preview, 'M' and
// '8' the payment slip, 'F' the fiscal flow. With no content or an empty format the letter is 0
// and all four are hidden.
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

// Colours the text of a content row and leaves the background alone. A content counts as personal
// when a recipient row points to it and names a person or a supplier.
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
    // Looking at the first row found is enough to tell a reserved content from a common one. With
    // no row, the colour given by the grid is kept.
    if (destinatario != nullptr && !destinatario->Eof() &&
        (GetFieldAsInt(destinatario.get(), "idPersona") != 0 || GetFieldAsInt(destinatario.get(), "idFornitore") != 0))
        fontColor = vcl::clBlue;
}

// An alias without a condominium is offered for every dossier, and the others only for a dossier
// of the same condominium. An alias of condominium 4 is thus accepted when the dossier has 4 and
// refused when it has 7. While the dossiers are closed, only the general aliases pass.
void TfrmFascicoli::tblAliasMobileFilterRecord(db::TDataSet* dataSet, bool& accetta)
{
    const int condominio = GetFieldAsInt(dataSet, "idCondominio");
    accetta = condominio == 0 || (Master() != nullptr && Master()->Active() &&
                                  condominio == GetFieldAsInt(Master(), "idCondominio"));
}

// Creates the form without an owner and records it in the global pointer, which the destructor
// clears only if it still points to that same form.
vcl::TForm* NuovoFascicoli()
{
    frmFascicoli = new TfrmFascicoli();
    return frmFascicoli;
}
