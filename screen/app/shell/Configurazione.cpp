/*
 * Builds and runs the settings form: it lays out the pages bound to the defaults record, and
 * handles the commands that record editing alone cannot do. The constructor composes the pages
 * from declarative rows, and that step fills the control pointers used by the handlers wired after
 * it. Data takes two routes: bound rows go through datMaster into the record's columns, while the
 * mouse wheel and decimal point boxes go straight to the application object. Commands that write
 * first ask ScritturaNegata and stop when it answers true. The global frmConfigurazione points to
 * the latest form made by NuovoConfigurazione and is cleared when that form closes or is
 * destroyed.
 */
#include "screen/app/shell/Configurazione.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Operatori.h"
#include "engine/routines/RegoleCapitoli.h"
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
#include <QLabel>
#include <QPixmap>

#include <exception>
#include <string>

using vornbase::clsString;

// Set by NuovoConfigurazione and reset to null by the close handler or the destructor, so code
// that reads it must allow for null.
TfrmConfigurazione* frmConfigurazione = nullptr;

// Three lines of text with macros between # signs, written as they stand into TestoHeader by
// cmdRipristinaTestoClick. The macros are stored unexpanded, so the record keeps the template and
// not a finished heading.
const char* const kTestoHeaderPredefinito =
    "#condominio_ind#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#";

namespace {

using condavero::VoceScelta;

// The first string of a pair is the value kept in TipoMovDataDal, the second the label on screen.
// Labels can be reworded freely, but a changed first string would no longer match the records
// already saved.
constexpr VoceScelta kCompetenza[] = {{"0", "da inizio Esercizio (consigliata)"}, {"1", "dalla data di registrazione"}};
// Shared by the two logo pages, which store the chosen digit in SfondoPos and FirmaPos. A new or
// renumbered entry therefore affects both columns.
constexpr VoceScelta kPosizioni[] = {{"0", "sfondo a sinistra"},     {"1", "sfondo intero"},
                                     {"2", "a sinistra del testo"},  {"3", "a destra del testo"},
                                     {"4", "al di sopra del testo"}, {"5", "al di sotto del testo"}};

// The texts offered by the two macro lists, in the order shown to the user. Macro leaves two of
// them out for the footer by comparing the exact text, so renaming those here means renaming them
// there too.
constexpr const char* kMacroIntestazione[] = {
    "#titolostampa#",  "#datastampa#",     "#N#",           "#gestione#",       "#condominio#",
    "#nome_gestione#", "#nome_esercizio#", "#cond_indirizzo#", "#cond_portiere#", "#cond_cf#",
    "#cond_tel#",      "#cond_email#",     "#cond_pec#",    "#cond_banca#",     "#cond_abi#",
    "#cond_cab#",      "#cond_cc#",        "#cond_fax#",    "#cond_iban#",      "#ammi_nome#",
    "#ammi_email#",    "#ammi_telefono#",  "#ammi_cellulare#", "#ammi_indirizzo#", "#ammi_indirizzo2#",
    "#ammi_cap#",      "#ammi_comune#",    "#ammi_provincia#"};

// One string for each line of the help shown under the header text. It holds accented letters and
// the § sign, which is why PaginaStampe converts it with fromUtf8, whereas the plain macros go
// through fromLatin1.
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

// A fixed text that stands for a registered password, so neither its characters nor its length
// reach the screen.
constexpr const char* kMascheraPassword = "********";

// A decimal number as the trace box is read: leading blanks, a sign, the digits up to the first other character;
// none gives 0.
long long NumeroIniziale(const std::string& testo)
{
    // Blank or empty text has no first character to read and gives 0 before any indexing takes
    // place.
    std::size_t i = testo.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    bool negativo = false;
    // The postfix step reads the sign and moves past it in one go, and a plus leaves negativo
    // false. For example "+7" gives 7 and "-7" gives -7, while "- 7" gives 0 because the blank
    // after the sign ends the number.
    if (testo[i] == '+' || testo[i] == '-')
        negativo = testo[i++] == '-';
    long long numero = 0;
    // The bound is tested before a digit is added, so at most one more digit follows a value just
    // under it and the result stays below 1000000000000, far from overflowing a long long. With
    // "12a3" the loop stops at the letter and leaves 12.
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9' && numero < 100000000000LL; ++i)
        numero = numero * 10 + (testo[i] - '0');
    return negativo ? -numero : numero;
}

// Passing false drops the management name and financial year name macros. The header list is built
// with true and the footer list with false.
QStringList Macro(bool conNomi)
{
    QStringList voci;
    for (const char* macro : kMacroIntestazione) {
        const std::string testo = macro;
        if (conNomi || (testo != "#nome_gestione#" && testo != "#nome_esercizio#"))
            voci.push_back(QString::fromLatin1(macro));
    }
    return voci;
}

// The list of the macros a double click puts into the text.
condavero::Elemento ElencoMacro(const char* nome, vcl::TListBox** membro, bool conNomi)
{
    // The flag is captured by value, so the setup function does not depend on this call's
    // parameter still being there when it runs.
    return condavero::Componente<vcl::TListBox>(nome, membro, [conNomi](vcl::TListBox& elenco) {
        elenco.setToolTip(QStringLiteral("Macro inseribili nel testo della nota, premendo doppio-click"));
        elenco.SetItems(Macro(conNomi));
        elenco.setMinimumWidth(170);
    }, 1);
}

condavero::Elemento Immagine(const char* nome, QLabel** membro)
{
    return condavero::Componente<QLabel>(nome, membro, [](QLabel& immagine) {
        // This minimum also sets the smallest area MostraLoghi scales a logo to, since it fits the
        // picture to the label's current size.
        immagine.setMinimumSize(240, 120);
        immagine.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        immagine.setFrameShape(QFrame::StyledPanel);
    }, 1);
}

condavero::Elemento IstruzioneMacro()
{
    return condavero::Componente<QLabel>(nullptr, nullptr, [](QLabel& istruzione) {
        istruzione.setText(QStringLiteral("fai doppio-click sulla macro che vuoi includere nel testo"));
        istruzione.setWordWrap(true);
        istruzione.setMaximumWidth(200);
    });
}

// The macro column of a text page: the instruction, the tool buttons when given, the list.
condavero::Elemento ColonnaMacro(std::vector<condavero::Elemento> sotto)
{
    std::vector<condavero::Elemento> colonna = {IstruzioneMacro()};
    // The caller's elements are moved in after the instruction and keep their order, so whatever
    // comes last in the argument ends up at the bottom of the column.
    for (condavero::Elemento& elemento : sotto)
        colonna.push_back(std::move(elemento));
    return condavero::Colonna(std::move(colonna));
}

// A page's title band above its elements, as a page of a card is laid.
condavero::Elemento ConTitolo(const char* titolo, std::vector<condavero::Elemento> elementi)
{
    // The parameter is a copy owned by this function, so inserting the title at the front pushes
    // the caller's elements down by one without touching the caller's own list.
    elementi.insert(elementi.begin(), condavero::Pezzo({condavero::TipoRiga::Titolo, nullptr, titolo}));
    return condavero::Colonna(std::move(elementi), {.margini = 4});
}

}  // namespace

// The order matters: datAssistenze exists before PaginaAssistenza passes it on, and the pages are
// composed before any control on them is used, because the pointers are filled during composition.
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
    // Without the data module the source is left with no dataset, and the form can still be built.
    if (damCondavero != nullptr)
        datAssistenze->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblAssistenze"));

    condavero::ComponiForm(panGenerali, datMaster.get(), PaginaGenerali());
    // lkcmbAmministratore gets its value from the .in option of its row, so this must follow
    // ComponiForm.
    PrimoCampo = lkcmbAmministratore;
    condavero::ComponiPagine(pag, datMaster.get(), {
        {"tbsStampe",     "&Stampe",     PaginaStampe()},
        {"tbsOpzioni",    "Opzioni",     PaginaOpzioni(),    &tbsOpzioni},
        {"tbsAssistenza", "&Assistenza", PaginaAssistenza(), &tbsAssistenza},
    });
    // Both boxes hide their characters: the first shows the mask or nothing, the second takes the
    // trace code typed by the user.
    txtOpzioniA->setEchoMode(QLineEdit::Password);
    txtLogQuery->setEchoMode(QLineEdit::Password);
    // This text reads as the number 0, and cmdSetDBLogClick accepts positive codes only, so
    // pressing the button without typing anything does not start the trace.
    txtLogQuery->SetText(QStringLiteral("00000000"));
    txtTestoAssistenza_->SetReadOnly(true);

    dbg->AddColumn(QStringLiteral("InizioAnno"), QStringLiteral("Inizio"), 90);
    dbg->AddColumn(QStringLiteral("FineAnno"), QStringLiteral("Fine"), 90);

    // The two boxes have no column behind them, so their starting state is read from the
    // application object. When there is none they keep the state they were composed with.
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
        ckMouseWheel->SetChecked(app->GetMouseWheel() != 0);
        dbckDecimalPointIsComma->SetChecked(app->GetDecimalPointIsComma());
    }

    lstMacro2->OnDblClick = [this](QObject*) { lstMacro2DblClick(); };
    lstMacro->OnDblClick = [this](QObject*) { lstMacroDblClick(); };
    pagHeaderFooter->OnChange = [this](QObject*) { pagHeaderFooterChange(); };
    pagAssistenza->OnChange = [this](QObject*) {
        if (pagAssistenza->ActivePage() == tbsAssistenzaTesto)
            tbsAssistenzaTestoShow();
    };
    // Moving between the outer tabs does not change the inner page, so the inner OnChange would
    // not load the text when the assistance tab is opened with its text page already in front.
    // This handler covers that case after the usual pagChange.
    pag->OnChange = [this](QObject*) {
        pagChange();
        if (pag->ActivePage() == tbsAssistenza && pagAssistenza->ActivePage() == tbsAssistenzaTesto)
            tbsAssistenzaTestoShow();
    };

    // The handler already in place is copied before being replaced, so that the new one can still
    // run it.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler has run, so that caFree prevails over whatever action it
        // chose and the form is released on closing.
        azione = vcl::caFree;
        // The comparison protects a newer form: if a second one has been created, the global
        // points to it, and closing the older one must leave it alone.
        if (frmConfigurazione == this)
            frmConfigurazione = nullptr;
    };
}

condavero::Elemento TfrmConfigurazione::PaginaGenerali()
{
    using enum condavero::TipoRiga;
    // The administrator is picked from the suppliers table: the list shows Ditta and works by
    // IdFornitore, while the choice is kept in IdAmministratore. With no data module the table
    // passed is null.
    const condavero::ListaScelta fornitori = condavero::ListaDi(
        fonti_, damCondavero != nullptr ? damCondavero->tblFornitori : nullptr, "IdFornitore", "Ditta");
    // A row gives the kind of control, the component name, the label, the bound column and then
    // the options. The last string is a database column name, so it has to match the defaults
    // table and not the label.
    return condavero::Modulo({
        {Elenco,  "lkcmbAmministratore",       "Amministratore",         "IdAmministratore",
                  {.in = &lkcmbAmministratore, .lista = fornitori}},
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
}

condavero::Elemento TfrmConfigurazione::PaginaStampe()
{
    using enum condavero::TipoRiga;
    // A local pointer is taken so that the setup function below can capture the data source alone
    // instead of the whole form.
    db::TDataSource* master = datMaster.get();
    // The wide dashes are stored as the database's own characters, read back as bytes 0x96 and 0x97.
    const condavero::Elemento segnoMeno = condavero::ComponenteCon<TDBRadioGroup>(
        "dbckSegnoMeno", &dbckSegnoMeno,
        [master](TDBRadioGroup& segno) {
            // The first argument is the caption, where & marks the shortcut letter, and the second
            // is the value written to SegnoMeno. Choosing the medium entry stores the single dash
            // character, not its caption.
            segno.AddItem(QStringLiteral("&Normale: -"), QStringLiteral("-"));
            segno.AddItem(QStringLiteral("&Medio: \u2013"), QStringLiteral("\u2013"));
            segno.AddItem(QStringLiteral("&Grande: \u2014"), QStringLiteral("\u2014"));
            segno.SetDataSource(master);
            segno.SetDataField(QStringLiteral("SegnoMeno"));
        },
        QStringLiteral("dbckSegnoMeno"), QStringLiteral("Dimensione del segno \"meno\""), 3);
    return condavero::Colonna({condavero::Pagine("pagHeaderFooter", {
        {"tbsComuni", "Comuni", ConTitolo("impostazioni comuni delle stampe", {
            condavero::Modulo({
                {Campo,   "txtTop",           "Margine superiore stampe (mm)", "MargineSuperiore"},
                {Campo,   "txtBottom",        "Margine inferiore stampe (mm)", "MargineInferiore"},
                {Campo,   "txtUsaDataStampa", "Usa questa data di stampa",     "UsaDataStampa"},
                {Spunta,  "dbckStampaData",   "Stampa data",                   "StampaData",
                          {.etichetta = "Attiva la stampa della data"}},
            }),
            segnoMeno,
            condavero::Spazio(0),
        })},
        {"tbsIntestazione", "Intestazione", condavero::Linea({
            condavero::Colonna({
                condavero::Modulo({
                    {Memo,  "txtTestoHeader", "Intestazione", "TestoHeader",
                            {.in = &txtTestoHeader, .altezza = 110, .intera = true}},
                    {Campo, "txtPanelWidths", "Larghezze dei pannelli - vedi istruzioni qui sotto", "HeaderPanelWidths"},
                }),
                condavero::Componente<vcl::TMemo>("memTestata", nullptr, [](vcl::TMemo& istruzioni) {
                    QString testo;
                    // A line break is added after each string, the last included, so the strings
                    // in the table must not carry their own.
                    for (const char* riga : kIstruzioniTestata)
                        testo += QString::fromUtf8(riga) + QLatin1Char('\n');
                    istruzioni.setPlainText(testo);
                    istruzioni.SetReadOnly(true);
                }, 1),
            }, {.allunga = 1}),
            ColonnaMacro({
                condavero::Linea({
                    condavero::Pezzo({Comando, "cmdCancellaTesto", "cancella", {},
                                      {.in = &cmdCancellaTesto, .clic = [this] { cmdCancellaTestoClick(); },
                                       .scrive = true}}),
                    condavero::Pezzo({Comando, "cmdRipristinaTesto", "ripristina", {},
                                      {.in = &cmdRipristinaTesto, .clic = [this] { cmdRipristinaTestoClick(); },
                                       .scrive = true}}),
                }),
                ElencoMacro("lstMacro2", &lstMacro2, true),
            }),
        }), &tbsIntestazione},
        {"tbsPiede", "Piede", condavero::Linea({
            condavero::Pezzo({Memo, "txtTestoFooter", nullptr, "TestoFooter",
                              {.in = &txtTestoFooter, .altezza = QWIDGETSIZE_MAX}}, 1),
            // The list made before the instruction above it.
            condavero::Reticolo(std::vector<condavero::Cella>{
                {1, 0, ElencoMacro("lstMacro", &lstMacro, false)},
                {0, 0, IstruzioneMacro()},
            }),
        }), &tbsPiede},
        {"tbsLogoTestata", "Logo Testata", ConTitolo("logo dell'intestazione", {
            condavero::Modulo({
                {Campo,   "txtSfondoHeader",    "Logo",          "SfondoHeader"},
                {Comando, "cmdLogo",            "...",           {},
                          {.in = &cmdLogo, .clic = [this] { cmdLogoClick(false); }, .scrive = true, .accanto = true}},
                {Campo,   "txtSfondoDmm",       "Larghezza",     "SfondoDmm"},
                {Scelta,  "dbrdgSfondoPos",     "Posizione",     "SfondoPos", {.voci = kPosizioni, .colonne = 3}},
                {Campo,   "txtPicInsideMargin", "Bordo interno", "SfondoMargineDmm"},
                {Campo,   "txtPicPanel",        "Pannello N.",   "SfondoPanel"},
            }),
            Immagine("img", &img),
        }), &tbsLogoTestata},
        {"tbsLogoFirma", "Logo Piede/Firma", ConTitolo("logo del piede o firma", {
            condavero::Modulo({
                {Campo,   "txtFirmaHeader",          "Logo",          "FirmaLogo"},
                {Comando, "cmdFirma",                "...",           {},
                          {.in = &cmdFirma, .clic = [this] { cmdLogoClick(true); }, .scrive = true, .accanto = true}},
                {Campo,   "txtFirmaDmm",             "Larghezza",     "FirmaDmm"},
                {Scelta,  "dbrdgPosizioneLogoPiede", "Posizione",     "FirmaPos", {.voci = kPosizioni, .colonne = 3}},
                {Campo,   "txtFirmaInsideMarginDmm", "Bordo interno", "FirmaMargineDmm"},
            }),
            Immagine("imgFirma", &imgFirma),
        }), &tbsLogoFirma},
    }, {.in = &pagHeaderFooter})});
}

condavero::Elemento TfrmConfigurazione::PaginaOpzioni()
{
    using enum condavero::TipoRiga;
    // The Edit and Casella rows here have an empty column, so nothing typed or ticked on this page
    // reaches the defaults record by binding. The boxes act through their click handlers, and the
    // password and archive folder texts are filled by MostraPassword and FormShow.
    return ConTitolo("opzioni", {
        condavero::Modulo({
            {Edit,    "txtOpzioniA",             "Password tabelle", {}, {.in = &txtOpzioniA, .solaLettura = true}},
            {Comando, "cmdPasswordTabelle",      "Imposta Password Tabelle", {},
                      {.in = &cmdPasswordTabelle, .clic = [this] { cmdPasswordTabelleClick(); },
                       .scrive = true, .accanto = true,
                       .suggerimento = "Imposta la password per la modifica delle tabelle"}},
            {Casella, "ckMouseWheel",            "Rotella del mouse in stile Mac", {},
                      {.in = &ckMouseWheel, .clic = [this] { ckMouseWheelClick(); }}},
            {Casella, "dbckDecimalPointIsComma", "Converti [ . ] in  [ , ]  (solo per il tastierino numerico)", {},
                      {.in = &dbckDecimalPointIsComma, .clic = [this] { dbckDecimalPointIsCommaClick(); }}},
            {Edit,    "txtArchivi",              "Cartella archivi", {}, {.in = &txtArchivi, .solaLettura = true}},
            {Edit,    "txtLogQuery",             "Log query",        {}, {.in = &txtLogQuery}},
            {Comando, "cmdSetDBLog",             "set",              {},
                      {.in = &cmdSetDBLog, .clic = [this] { cmdSetDBLogClick(); }, .accanto = true}},
            {Comando, "cmdRicreaViste",          "Ricrea viste del database", {},
                      {.in = &cmdRicreaViste, .clic = [this] { cmdRicreaVisteClick(); }, .scrive = true}},
            {Titolo,  "panOpzioniVarie",         "opzioni varie (obsolete)"},
        }),
        condavero::Componente<vcl::TMemo>("memOpzioni", nullptr, [](vcl::TMemo& dettagli) {
            dettagli.setPlainText(QStringLiteral("I dettagli appaiono solo dopo aver effettuato il \nricalcolo \n"
                                                 "della \ngestione."));
            dettagli.SetReadOnly(true);
        }, 1),
    });
}

condavero::Elemento TfrmConfigurazione::PaginaAssistenza()
{
    using enum condavero::TipoRiga;
    // The archive rows are given datAssistenze explicitly, because they show the assistance
    // requests and not the defaults record that feeds the other pages.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "storico delle richieste di assistenza"}),
        condavero::Pagine("pagAssistenza", {
            {"tbsAssistenzaTesto", "Testo", condavero::Colonna({
                condavero::Componente<vcl::TMemo>("txtAssistenza", &txtAssistenza,
                                                  [](vcl::TMemo& testo) { testo.SetReadOnly(true); }),
            }), &tbsAssistenzaTesto},
            {"tbsAssistenzaArchivio", "Archivio", ConTitolo("richieste inviate", {
                condavero::Modulo(datAssistenze.get(), {
                    {Navigatore, "dbnavAssistenze",    nullptr, nullptr, {.altezza = 34}},
                    {Campo,      "txtDataAssistenza",  "Data",  "Data",  {.solaLettura = true}},
                    {Campo,      "txtEmailAssistenza", "email", "email", {.solaLettura = true}},
                    {Memo,       "txtTestoAssistenza", "Testo", "Testo", {.in = &txtTestoAssistenza_, .altezza = 300}},
                }),
                condavero::Spazio(0),
            })},
        }, {.in = &pagAssistenza, .allunga = 1}),
    });
}

TfrmConfigurazione::~TfrmConfigurazione()
{
    // Runs in the destructor's body, while members such as datAssistenze still exist; they are
    // destroyed after the body ends.
    FormDestroy();
    // Covers a form destroyed without passing through its close handler, which would otherwise
    // leave the global pointing to freed memory.
    if (frmConfigurazione == this)
        frmConfigurazione = nullptr;
}

void TfrmConfigurazione::FormCreate()
{
    // The three tables are registered before the base FormCreate, which thus finds them already in
    // place. The password mask comes last.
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
    // The folder is read again at each showing, and the box is emptied when there is no engine.
    txtArchivi->SetText(sqlEngine != nullptr ? condavero::ToQt(sqlEngine->ArchiveFolder()) : QString());
}

void TfrmConfigurazione::CambioScheda(db::TField*)
{
    MostraPassword();
}

void TfrmConfigurazione::MostraPassword()
{
    db::TDataSet* master = Master();
    // The tests run left to right, so the field is read only from a dataset that exists and is
    // open. In the other cases the box is left empty, as for a record with no password.
    const bool registrata = master != nullptr && master->Active() && !GetFieldAsString(master, "TabellePassword").IsEmpty();
    txtOpzioniA->SetText(registrata ? QString::fromLatin1(kMascheraPassword) : QString());
}

// Asks for the current password if one is registered, then for the new one twice, and writes the
// column only when these checks pass. Each failed check shows its message and returns with the
// record unchanged.
void TfrmConfigurazione::cmdPasswordTabelleClick()
{
    if (ScritturaNegata())
        return;
    // The defaults table of the data module comes first, and the form's own master serves when the
    // module is absent.
    db::TDataSet* defaults = damCondavero != nullptr ? damCondavero->tblDefaults : Master();
    if (defaults == nullptr)
        return;
    const auto chiedi = [](const char* domanda) {
        return condavero::FromQtString(
            vcl::InputBox(QStringLiteral("Condavero"), QString::fromLatin1(domanda), QString(), true));
    };
    // A null, empty or blank column counts as no password, and the question about the previous one
    // is then skipped.
    const clsString registrata = GetFieldAsString(defaults, "TabellePassword").Trim();
    if (!registrata.IsEmpty()) {
        const clsString precedente = chiedi("Inserire la password precedente");
        bool riscrivere = false;
        // The stored value's beginning decides the check: with the $pbkdf2 prefix it is an encoded
        // password and goes to VerificaPasswordOperatore, otherwise it is compared directly with
        // what was typed. The operator name is empty in both verifying and encoding, and the two
        // calls must keep agreeing on it.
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
        // Two empty answers match each other and get this far. The column is then cleared to null
        // instead of receiving an encoded empty text, so that the password counts as not
        // registered.
        if (nuova.IsEmpty())
            campo->Clear();
        else
            SetFieldAsClsString(defaults, "TabellePassword", CodificaPasswordOperatore(clsString(), nuova));
        defaults->Post();
    } catch (const std::exception& errore) {
        // A failure in Edit, in the field access or in Post may leave the record open for editing.
        // Cancel brings it back to browsing, and is skipped when the record never left that state.
        if (defaults->State() != db::TDataSetState::dsBrowse)
            defaults->Cancel();
        condavero::MostraEccezione(errore);
        return;
    }
    // Reached only after a successful Post, so a failed change leaves both the remembered state
    // and the mask as they were.
    DimenticaPasswordTabelle();
    MostraPassword();
    condavero::MostraInformazione("Password modificata con successo!");
}

// The views are recreated first and without a question; the indexes follow only on Yes. No and
// Cancel both lead to the final message, since the views have been done by then.
void TfrmConfigurazione::cmdRicreaVisteClick()
{
    if (ScritturaNegata())
        return;
    // Kept as a local object so that it lasts until the method returns, by whichever path.
    condavero::clsMouseWait attesa;
    CreaVisteContesto();
    // The conditions are tested in order: the question, then the engine, then the rebuild itself,
    // which therefore starts only after a Yes. A negative result means failure, and LastError is
    // read right after it.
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
    // A missing setting falls back to an empty text, which reads as 0 and is refused below. Both
    // sides are compared as numbers, so with a saved "123" a typed " 123 " is accepted.
    const long long codice = NumeroIniziale(app->ReadSetting(clsString("CodiceLogQuery"), clsString()).ToStdString());
    // Without a code of its own the trace cannot be switched on from here.
    if (codice <= 0 || NumeroIniziale(txtLogQuery->Text().toStdString()) != codice)
        return;
    DbSetTrace(true);
    condavero::EmettiBeep();
}

// The same command serves both logos: firma chooses the FirmaLogo column, otherwise SfondoHeader
// is written. What is stored is the path of the chosen file, not the picture, so the file has to
// stay where it is.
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
        // Posted at once, unlike the two header text commands, and the logos are then redrawn from
        // the record just saved.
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
    // Loads one logo from the path held in the given column. A null or blank column, a path that
    // does not exist or a file that is not a readable picture is passed over with no message, so
    // opening a logo page never fails on a missing file.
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

// Sets the column to null and leaves the record in editing, so the user can still save or cancel
// the change.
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
    // Replaces the whole header text, not just the empty parts, and like the command above does
    // not post.
    master->FieldByName("TestoHeader")->SetAsString(kTestoHeaderPredefinito);
}

void TfrmConfigurazione::InserisciMacro(vcl::TListBox* elenco, vcl::TDBMemo* memo)
{
    const QListWidgetItem* voce = elenco->currentItem();
    // A list can have a current item that is not selected, so both are tested before anything is
    // inserted.
    if (voce == nullptr || !voce->isSelected())
        return;
    // The macro goes in at the cursor and replaces any selected text. The focus then returns to
    // the memo, so that typing can go on from there.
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
    // The picture files are read when a logo page comes to the front, so the other pages cost no
    // disk access and a path edited meanwhile is picked up on the next visit.
    if (attiva == tbsLogoTestata || attiva == tbsLogoFirma)
        MostraLoghi();
}

void TfrmConfigurazione::ckMouseWheelClick()
{
    // Takes effect on the application at once and does not wait for the record to be saved. The
    // setting is a number there, hence the 1 or 0 in place of the plain state of the box.
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->SetMouseWheel(ckMouseWheel->Checked() ? 1 : 0);
}

void TfrmConfigurazione::dbckDecimalPointIsCommaClick()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->SetDecimalPointIsComma(dbckDecimalPointIsComma->Checked());
}

// Reads a.txt from the archive folder again each time the text page is shown. With no engine, or
// when the file cannot be opened, the text stays empty and the box is cleared.
void TfrmConfigurazione::tbsAssistenzaTestoShow()
{
    QString testo;
    if (sqlEngine != nullptr) {
        QFile file(condavero::ToQt(sqlEngine->ArchiveFolder()) + QStringLiteral("/a.txt"));
        if (file.open(QIODevice::ReadOnly)) {
            clsString contenuto;
            const QByteArray byte = file.readAll();
            // The raw bytes pass through clsString with an explicit length, so that ToQt makes the
            // conversion to screen text as it does for the program's other strings.
            contenuto.AssignBytes(byte.constData(), static_cast<int>(byte.size()));
            testo = condavero::ToQt(contenuto);
        }
    }
    txtAssistenza->SetText(testo);
}

// Each call makes a new form and moves the global to it, even if an earlier one is still open. The
// form frees itself on closing through caFree, so the caller must not keep the pointer beyond
// that.
vcl::TForm* NuovoConfigurazione()
{
    frmConfigurazione = new TfrmConfigurazione();
    return frmConfigurazione;
}
