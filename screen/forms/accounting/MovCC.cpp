/*
 * Runs the window of the bank, cash and fund accounts, with the registrations of the current
 * account, their withholding payments, a check for anomalous registrations and the attachments.
 * Data follows a chain: the account selected in Master() leads the shared table returned by
 * Registrazioni(), whose current row leads the form's own tblRitenute. Code that jumps to a
 * registration therefore selects its account first. The anomaly query stands outside that chain
 * and is read again on request, so a correction does not change the rows it already shows. The
 * registrations table outlives the form, so its filter is taken off on closing.
 */
#include "screen/forms/accounting/MovCC.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Conti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/Domande.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <optional>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmMovCC* frmMovCC = nullptr;

namespace {

// The digit is the value bound to the field Tipo of the account, the text is its label; changing a
// digit would give another meaning to accounts already stored.
constexpr condavero::VoceScelta kTipiConto[] = {{"0", "Conto Corrente"},   {"1", "Cassa contanti"},
                                                {"2", "Fondo"},            {"3", "Libretto postale"},
                                                {"4", "Deposito"},         {"5", "Altro"}};

// The table belongs to the module of the condominium, and is asked for at each use instead of
// being kept in the form. Without that module the result is null, so code that dereferences it
// must test it first.
db::TADOTable* Registrazioni()
{
    return damCondominio != nullptr ? damCondominio->tblMovCC : nullptr;
}

// A date of the balances as the one reader takes it; for anything else the user is told the text and why.
bool LeggiData(const QString& testo, db::TDateTime& data)
{
    const std::string scritto = condavero::FromQt(testo.trimmed());
    // The text is read without its outer spaces. If it is no date, the user is told why and the
    // caller's variable keeps its value, so callers must look at the result before using it.
    const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(scritto);
    if (!letta) {
        condavero::MostraMessaggio(clsString(vornbase::DataNonValidaPerche(scritto).c_str()), true, false);
        return false;
    }
    // Only year, month and day are taken over; a time typed after the date is dropped, so the
    // balances work on whole days.
    data = db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno});
    return true;
}

// The filter's date literal: compared as a date, whatever the locale.
std::string DataFiltro(db::TDateTime data)
{
    // The helper gives eight digits, which are cut into year, month and day: 5 March 2024 becomes
    // "20240305" and then #2024-03-05#. With the year first, day and month cannot be swapped by
    // regional settings.
    const std::string giorno = condavero::TestoDataYyyymmdd(data);
    return "#" + giorno.substr(0, 4) + "-" + giorno.substr(4, 2) + "-" + giorno.substr(6, 2) + "#";
}

}  // namespace

TfrmMovCC::TfrmMovCC(QWidget* owner)
    : TfrmMDIScheda(owner), tblRitenute(std::make_unique<db::TADOTable>()),
      sqlAnomalie(std::make_unique<db::TADOQuery>()), datMovCC(std::make_unique<db::TDataSource>()),
      datRitenute(std::make_unique<db::TDataSource>()), datAnomalie(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmMovCC"));
    SetCaption(QStringLiteral("Conti / Cassa / Fondi"));
    panTab->SetWidth(600);
    pag->setTabText(0, QStringLiteral("&Conto"));
    lbDati->SetCaption(QStringLiteral("dati del conto"));
    db::TDataSource* master = datMaster.get();
    // This source must have its dataset before CollegaDati runs, because tblRitenute is linked to
    // it as the detail of the current registration through idMovCC.
    datMovCC->SetDataSet(Registrazioni());
    // The withholding payments of the registration shown; a new row belongs to it.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = tblRitenute.get(), .nome = "tblRitenute", .tabella = "Ritenute", .indice = "idMovCC;Periodo",
         .master = datMovCC.get(), .campiMaster = "idMovCC", .fonte = datRitenute.get()},
        {.dati = sqlAnomalie.get(), .nome = "sqlAnomalie", .solaLettura = true, .fonte = datAnomalie.get()},
    });

    // PaginaConto stores the pointers of its controls in the form's members while they are built,
    // so txtNome can become the first field only after this call.
    condavero::ComponiForm(panGenerali, master, PaginaConto());
    PrimoCampo = txtNome;

    using enum condavero::TipoRiga;
    condavero::ComponiPagine(pag, master, {
        {"tbsNote", "Note", condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr, "note del conto"}),
            condavero::Modulo({{Memo, "memNote", nullptr, "Note", {.altezza = 400, .intera = true}}}),
            condavero::Spazio(0),
        }, {.margini = 4})},
        {"tbsRegistrazioni", "&Registrazioni", PaginaRegistrazione(), &tbsRegistrazioni},
        {"tbsRitenute", "F24 ritenute", PaginaRitenute(), &tbsRitenute},
        {"tbsVerifica", "Verifica", PaginaVerifica(), &tbsVerifica},
        {"tbsAllegati", "Allegati", condavero::Colonna({
            condavero::Componente<condavero::TfraAllegati>("frAllegati", &frAllegati),
        }), &tbsAllegati},
    });
    // A click on the caption of the date, amount or reason filters the registrations.
    lbl_Data->OnClick = [this](QObject*) { lbl_DataClick(); };
    // The three captions exist once ComponiPagine has built the registrations page, so their
    // handlers are attached after it. The same holds for the check box and the options of the
    // anomalies page below.
    lbl_Importo->OnClick = [this](QObject*) { lbl_ImportoClick(); };
    lbl_Causale->OnClick = [this](QObject*) { lbl_CausaleClick(); };
    ckSoloCondominio->SetChecked(true);
    for (vcl::TRadioButton* voce : rdgAnomalie.voci)
        voce->OnClick = [this](QObject*) { rdgAnomalieClick(); };

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"), 100);
    dbg->AddColumn(QStringLiteral("IBAN"), QStringLiteral("IBAN"), 220);

    // Under the accounts, docked on the list's panel, the registrations of the current one.
    condavero::ComponiForm(panGrigliaAiuto, datMovCC.get(), condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panMovCC", nullptr, [](vcl::TPanel& pannello) {
            // The panel takes the lower 300 pixels of the list's area, leaving the space above it
            // to the accounts. The alignment is worked out again once the panel is filled.
            pannello.SetHeight(300);
            pannello.SetAlign(vcl::alBottom);
        }, condavero::Colonna({
            condavero::Linea({
                condavero::Pezzo({TestoFisso, nullptr, "registrazioni"}, 1),
                condavero::Pezzo({Casella, "ckDaVerificare", "da verificare", {},
                                  {.in = &ckDaVerificare, .clic = [this] { ckDaVerificareClick(); }}}),
                condavero::Pezzo({Casella, "ckDaAltriEsercizi", "da altri esercizi", {},
                                  {.in = &ckDaAltriEsercizi, .clic = [this] { ckDaVerificareClick(); }}}),
            }),
            condavero::Griglia("grdMovCC", datMovCC.get(), {
                {"Data", "Data", 80},              {"Importo", "Importo", 90},       {"calCausale", "Causale", 120},
                {"Descrizione", "Note", 160},      {"Progressivo", "Numero", 50},    {"Verificato", "V", 30},
                {"calMovimento", "Movimento", 200},
            }, {.in = &grdMovCC, .solaLettura = true}),
        }, {.margini = 0})),
    }));
    grdMovCC->SetStripes();
    vcl::TControl::AlignControls(panGrigliaAiuto);

    condavero::SuIngressoUtente(grdMovCC, [this] { grdMovCCEnter(); });
    // Deletion works on the account only from the first page, where its data are in view. From
    // another page the command just brings that page forward, so the user has to give it again,
    // and then confirm, before an account goes.
    actDelete->OnExecute = [this](QObject*) {
        if (pag->ActivePageIndex() != 0)
            pag->SetActivePageIndex(0);
        else
            actDeleteContoExecute();
    };

    // The previous handler is saved and called inside the new one. The filter is taken off before
    // it, while the form is still whole, and caFree is set after it so that it is the action that
    // counts.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        TogliFiltro(Registrazioni());
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmMovCC == this)
            frmMovCC = nullptr;
    };
}

condavero::Elemento TfrmMovCC::PaginaConto()
{
    using enum condavero::TipoRiga;
    // The rows are laid out in this order, and .accanto puts a control beside the one before it.
    // Dal, Al and the three balances are bound to no field: FormShow fills the dates, MostraSaldi
    // the amounts, and nothing of them is saved with the account. Both balance buttons call the
    // same method, which the flag tells whether to work on the account shown or on the cash
    // accounts.
    return condavero::Modulo({
        {Campo,  "txtNome",           "Nome",           "Nome",
                 {.in = &txtNome, .suggerimento = "Nome del conto"}},
        {Scelta, "rdgTipo",           "Tipo",           "Tipo",
                 {.in = &rdgTipo, .voci = kTipiConto, .colonne = 2, .suggerimento = "Tipo del conto"}},
        {Campo,  "txtIBAN",           "IBAN",           "IBAN",
                 {.in = &txtIBAN, .suggerimento = "Codice IBAN"}},
        {Elenco, "cmbBanca",          "Banca",          "idBanca",
                 {.lista = condavero::ListaDi(fonti_, DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"),
                                              "idFornitore", "Fornitore")}},
        {Campo,  "txtCodiceAzienda",  "Codice azienda", "CodiceAzienda"},
        {Nota,   nullptr,             "Codice SIA",     {},               {.accanto = true}},
        {Campo,  "txtCodiceSIA",      nullptr,          "CodiceSIA",      {.accanto = true}},
        {Spunta, "ckNoLiquid",        "non stampare nel rendiconto liquidit\u00e0", "bNoLiquid",
                 {.etichetta = "Stampa"}},
        {Campo,  "txtDataApertura",   "Aperto il",      "DataApertura",
                 {.suggerimento = "Data di apertura del conto"}},
        {Nota,   nullptr,             "Chiuso il",      {},               {.accanto = true}},
        {Campo,  "txtDataChiusura",   nullptr,          "DataChiusura",
                 {.accanto = true, .suggerimento = "Eventuale data di chiusura del conto"}},
        {Titolo, nullptr,             "riepilogo saldi per il periodo scelto"},
        {Edit,   "txtDal",            "Dal",            {},
                 {.in = &txtDal, .suggerimento = "data di inizio periodo"}},
        {Nota,   nullptr,             "Al",             {},               {.accanto = true}},
        {Edit,   "txtAl",             nullptr,          {},
                 {.in = &txtAl, .accanto = true, .suggerimento = "data di fine periodo"}},
        {Comando, "cmdAggiornaSaldi", "aggiorna",       {},
                  {.in = &cmdAggiornaSaldi, .clic = [this] { cmdAggiornaSaldiClick(false); }, .scrive = true,
                   .suggerimento = "Aggiorna e visualizza il saldo"}},
        {Comando, "cmdSaldoCassa",    "calcola il saldo globale di tutti i conti di tipo \"Cassa\"", {},
                  {.in = &cmdSaldoCassa, .clic = [this] { cmdAggiornaSaldiClick(true); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "Saldo cassa di tutti i condomini"}},
        {Edit,   "txtSaldoIniziale",  "Saldo iniziale", {},
                 {.in = &txtSaldoIniziale, .suggerimento = "Saldo alla data iniziale (dal)", .solaLettura = true}},
        {Edit,   "txtVariazione",     "Variazione",     {},
                 {.in = &txtVariazione, .suggerimento = "Differenza del periodo", .solaLettura = true}},
        {Edit,   "txtSaldoFinale",    "Saldo finale",   {},
                 {.in = &txtSaldoFinale, .suggerimento = "Saldo alla data finale (Al)", .solaLettura = true}},
    });
}

condavero::Elemento TfrmMovCC::PaginaRegistrazione()
{
    using enum condavero::TipoRiga;
    // The module is bound to datMovCC and not to the accounts, so its fields follow the row chosen
    // in the grid under the list. The fields beginning with "cal" are calculated and therefore
    // read-only. The .inEtichetta entries keep the captions of date, amount and reason, which the
    // constructor makes clickable to filter the rows.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "registrazione"}),
        condavero::Modulo(datMovCC.get(), {
            {Navigatore, "dbnavMovCC",    nullptr,          {},              {.domanda = true}},
            {Campo,  "txtData",           "Data (*)",       "Data",
                     {.suggerimento = "Data di registrazione", .nomeEtichetta = "lbl_Data", .inEtichetta = &lbl_Data}},
            {Campo,  "txtImporto",        "Importo (*)",    "Importo",
                     {.nomeEtichetta = "lbl_Importo", .inEtichetta = &lbl_Importo}},
            {Elenco, "cmbConto",          "Conto",          "idConto",
                     {.lista = condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblContiView"),
                                                  "idConto", "Nome"),
                      .suggerimento = "Conto da accreditare/addebitare"}},
            {Elenco, "cmbCausale",        "Causale (*)",    "idCausale",
                     {.lista = condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"),
                                                  "idCausale", "Nome"),
                      .suggerimento = "Causale del movimento di conto", .nomeEtichetta = "lbl_Causale",
                      .inEtichetta = &lbl_Causale}},
            {Campo,  "txtCodice",         "Assegno",        "Codice"},
            {Campo,  "txtDescrizione",    "Note",           "Descrizione"},
            {Campo,  "txtIdMovCC",        "Seriale",        "idMovCC",
                     {.suggerimento = "codice univoco per riconciliazione bancaria", .solaLettura = true}},
            {Campo,  "txtProgressivo",    "Numero",         "Progressivo",
                     {.suggerimento = "il progressivo viene assegnato automaticamente da Condavero",
                      .solaLettura = true}},
            {Nota,   nullptr,             "/",              {},              {.accanto = true}},
            {Campo,  "txtDerivato",       nullptr,          "Derivato",      {.accanto = true, .solaLettura = true}},
            {Spunta, "ckVerificato",      "Verificato",     "Verificato"},
            {Spunta, "ckIgnora",          "Ignora",         "IgnoraMovCC",
                     {.accanto = true, .suggerimento = "ignora per lo stato patrimoniale"}},
            {Campo,  "txtCodiceTributo",  "Cod.Tributo",    "CodiceTributoF24",
                     {.suggerimento = "codice tributo per versamento ritenute F24"}},
            {Campo,  "txtMovimento",      "Movimento",      "calMovimento",  {.solaLettura = true}},
            {Comando, "cmdVaiAlMovimento", "-->Mov.",       {},
                      {.in = &cmdVaiAlMovimento, .clic = [this] { cmdVaiAlMovimentoClick(); }, .accanto = true}},
            {Comando, "cmdCollegaMovimento", "collega ad un Movimento", {},
                      {.in = &cmdCollegaMovimento, .clic = [this] { cmdCollegaMovimentoClick(); },
                       .scrive = true, .accanto = true}},
            {Campo,  "txtPersona",        "Persona",        "calPersona",    {.solaLettura = true}},
            {Campo,  "txtUnita",          "Unit\u00e0",     "calUnita",      {.solaLettura = true}},
            {Campo,  "txtGiroconto",      "Giroconto",      "calGiroconto",  {.solaLettura = true}},
            {Comando, "cmdGiroconto",     "vai",            {},
                      {.in = &cmdGiroconto, .clic = [this] { vorndbGiroContoClick(); }, .accanto = true,
                       .suggerimento = "va alla registrazione gemella del giroconto"}},
            {Campo,  "txtGestione",       "Gestione",       "calGestione",   {.solaLettura = true}},
            {Campo,  "txtEsercizio",      "Esercizio",      "calEsercizio",  {.solaLettura = true}},
            {Nota,   nullptr,             "Verificato: impostalo se hai verificato che corrisponde all'estratto "
                                          "conto bancario. Ignora: viene impostato da \"Consuntivo->Ignora "
                                          "Movimenti\" (non modificarlo: serve per i controlli dello Stato "
                                          "Patrimoniale)."},
            {Nota,   nullptr,             "(*) per filtrare le righe: clicca su \"Data\", \"Importo\" ecc."},
        }),
    }, {.margini = 4});
}

condavero::Elemento TfrmMovCC::PaginaRitenute()
{
    using enum condavero::TipoRiga;
    // The page is composed with the accounts as its master, so the navigator names datRitenute as
    // its own source; without it, it would not move along the rows of this grid. Unlike the other
    // grids of the form, this one is not marked read-only, and the payments are entered directly
    // in it.
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "dettaglio versamento ritenute d'acconto - F24"}),
        condavero::Modulo({}),
        condavero::Pezzo({Navigatore, "dbnavRitenute", nullptr, {}, {.domanda = true, .sorgente = datRitenute.get()}}),
        condavero::Griglia("grdRitenute", datRitenute.get(), {
            {"Periodo", "Periodo", 90},
            {"RitenuteOperate", "Ritenute operate", 90},
            {"VersCreditiRecuperati", "Versamento crediti recuperati", 90},
            {"ImportiUtilizzatiScomputo", "Importi utilizzati a scomputo", 90},
            {"UtilizzoVersamentiEccesso", "Utilizzo versamenti in eccesso", 90},
            {"CredImpostaUtilScomputo", "Crediti imposta utilizzati a scomputo", 90},
            {"ImportoVersato", "Importo versato", 90},
            {"Interessi", "Interessi", 90},
            {"Ravvedimento", "Ravvedimento", 90},
            {"Note", "Note", 90},
            {"CodiceTributo", "Codice tributo", 90},
            {"Tesoreria", "Tesoreria", 90},
        }, {.in = &grdRitenute}),
        condavero::Pezzo({Nota, nullptr, "Periodo di riferimento (indicare 1 per il giorno; esempio: 01/03/2017)"}),
    }, {.margini = 4});
}

condavero::Elemento TfrmMovCC::PaginaVerifica()
{
    using enum condavero::TipoRiga;
    // The position of an option is the number of the anomaly: rdgAnomalieClick passes it to
    // SqlAnomalieMovCC and cmdRisolviClick branches on it, from 0 for the missing account to 6 for
    // no check. Inserting or moving an option means changing both uses as well.
    const condavero::Elemento anomalie = condavero::SceltaOpzioni(
        "rdgAnomalie", " Verifica anomalie: ",
        {"manca il riferimento al conto o non corrisponde", "manca il riferimento alla causale o non corrisponde",
         "manca il condominio o non corrisponde", "il condominio non corrisponde al c/c",
         "manca il movimento o non corrisponde", "importo a zero", "senza verifica delle anomalie"},
        1, rdgAnomalie);
    // Turns a method without arguments into a click handler. The inner lambda holds its own copies
    // of the form pointer and of the method, so it stays valid after this function has returned.
    const auto fai = [this](void (TfrmMovCC::*azione)()) { return [this, azione] { (this->*azione)(); }; };
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "registrazioni anomale da verificare"}),
        condavero::Modulo({}),
        anomalie,
        condavero::Pezzo({Casella, "ckSoloCondominio", " solo di questo condominio", {},
                          {.in = &ckSoloCondominio, .clic = fai(&TfrmMovCC::rdgAnomalieClick)}}),
        condavero::Linea({
            condavero::Pezzo({Comando, "cmdRisolvi", "Risolvi il problema...", {},
                              {.in = &cmdRisolvi, .clic = fai(&TfrmMovCC::cmdRisolviClick)}}),
            condavero::Pezzo({Comando, "cmdRileggi", "Rileggi l'elenco delle anomalie", {},
                              {.in = &cmdRileggi, .clic = fai(&TfrmMovCC::rdgAnomalieClick)}}),
            condavero::Pezzo({Comando, "cmdDelAnomalia", "Cancella la registrazione selezionata...", {},
                              {.in = &cmdDelAnomalia, .clic = fai(&TfrmMovCC::cmdDelAnomaliaClick), .scrive = true}}),
        }),
        condavero::Pezzo({Nota, nullptr, "NB: le soluzioni e le cancellazioni si vedono solo dopo aver riletto "
                                         "l'elenco"}),
        condavero::Pezzo({Nota, nullptr, "NB: le correzioni non sono annullabili; fai il backup"}),
        condavero::Pezzo({TestoFisso, "lblSql", nullptr, {}, {.in = &lblSql}}),
        condavero::Griglia("dbgAnomalie", datAnomalie.get(), {
            {"Data", "Data", 80},              {"Importo", "Importo", 80},       {"Causale", "Causale", 110},
            {"Conto", "Conto", 110},           {"Codice", "Codice", 60},         {"Condominio", "Condominio", 120},
            {"Progressivo", "Progressivo", 60}, {"idMovCC", "idMovCC", 60},      {"NumeroMov", "NumeroMov", 60},
            {"Capitolo", "Capitolo", 110},     {"NoteBrevi", "NoteBrevi", 120},  {"Fornitore", "Fornitore", 110},
            {"idConto", "idConto", 50},
        }, {.in = &dbgAnomalie, .solaLettura = true,
            .suggerimento = "fai doppio-click per selezionare la registrazione nella scheda \"Registrazioni\"",
            .doppioClic = fai(&TfrmMovCC::dbgAnomalieDblClick)}),
    }, {.margini = 4});
}

TfrmMovCC::~TfrmMovCC()
{
    // Done here too, for a form destroyed without passing through its close handler.
    TogliFiltro(Registrazioni());
    FormDestroy();
    // The attachments table belongs to the data module and goes on living, so the frame's source
    // is detached from it before the frame is destroyed.
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmMovCC == this)
        frmMovCC = nullptr;
}

void TfrmMovCC::FormCreate()
{
    // Each data module is tested on its own, so the form can still be created when one of them is
    // absent; it then registers the datasets of the others.
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblConti);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView2"));
        RegistraDataSet(damCondominio->tblMovCC);
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondominio, "sqlFornitoriCondominio"));
    }
    if (damCondavero != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausali"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    }
    db::TADOTable* allegati = DelModulo<db::TADOTable>(damCondominio, "tblAllegatiConto");
    if (allegati != nullptr) {
        // The handler set below stays on the module's table after the form is gone. It captures
        // nothing, so a row added later does not reach into a destroyed form.
        RegistraDataSet(allegati);
        // The attachments of an account are of kind 3.
        allegati->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 3); };
    }
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
    RegistraDataSet(tblRitenute.get());
    TfrmMDIScheda::FormCreate();
    // The frame receives its table after the base FormCreate has dealt with the registered
    // datasets. Without the module the pointer is null and the frame is left with no data.
    frAllegati->datAllegati->SetDataSet(allegati);
    if (db::TADOTable* registrazioni = Registrazioni())
        if (db::TField* data = registrazioni->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
}

void TfrmMovCC::FormShow()
{
    TfrmMDIScheda::FormShow();
    // Each time the form is shown the period goes back to the start and end held in Gestione,
    // replacing dates typed before.
    txtDal->SetText(condavero::ToQt(condavero::TestoData(db::TDateTime{Gestione.Inizio})));
    txtAl->SetText(condavero::ToQt(condavero::TestoData(db::TDateTime{Gestione.Fine})));
}

// The variation is final minus initial: from 250.00 to 180.00 it shows -70.00. The subtraction is
// made on the scaled values and the result is wrapped again with the same scale, so it does not
// pass through floating point.
void TfrmMovCC::MostraSaldi(db::Currency iniziale, db::Currency finale)
{
    const auto testo = [](db::Currency importo) {
        return condavero::ToQt(condavero::ImportoConValuta(importo, true, "\x80"));
    };
    txtSaldoIniziale->SetText(testo(iniziale));
    txtSaldoFinale->SetText(testo(finale));
    txtVariazione->SetText(testo(db::Currency::FromScaled(finale.Val - iniziale.Val)));
}

// Recomputes the stored balances of the condominium, then the opening and closing balance of the
// chosen period. With cassa the two amounts cover the cash accounts together, otherwise only the
// account shown. The two dates are checked one after the other, and a wrong Dal stops before Al is
// read, so the user gets one message at a time.
void TfrmMovCC::cmdAggiornaSaldiClick(bool cassa)
{
    const condavero::clsMouseWait attesa;
    db::TDataSet* conti = Master();
    db::TDateTime dal;
    db::TDateTime al;
    // A period that is no period leaves the balances shown as they were.
    if (conti == nullptr || !LeggiData(txtDal->Text(), dal) || !LeggiData(txtAl->Text(), al))
        return;
    db::Currency iniziale;
    db::Currency finale;
    try {
        // The id is read before the refresh, which can move the cursor, and serves both to return
        // to the account and to compute its balances. With no account the id is 0 and the balances
        // are shown as zero.
        const int conto = GetFieldAsInt(conti, "idConto");
        if (const int condominio = GetFieldAsInt(conti, "idCondominio"); condominio != 0) {
            AggiornaSaldiConti(condominio, 0);
            RefreshDataSet(conti);
            TornaSuId(conti, "idConto", conto, "TfrmMovCC::cmdAggiornaSaldiClick");
        }
        if (conto != 0) {
            // The opening balance is taken at the day before Dal, so that what was registered on
            // Dal itself falls into the variation. For a period from 1 January 2024 it is the
            // balance at 31 December 2023.
            const db::TDateTime vigilia{dal.Val - 1};
            CalcolaSaldoConto(conto, db::TDateTime{}, true);
            if (cassa) {
                iniziale = CalcolaSaldoConti(vigilia, 0, 1);
                finale = CalcolaSaldoConti(al, 0, 1);
            } else {
                iniziale = CalcolaSaldoConto(conto, vigilia, false);
                finale = CalcolaSaldoConto(conto, al, false);
            }
        }
    } catch (const std::exception&) {
        // The balances show what was computed before the error.
        vornbase::TracciaEccezione("TfrmMovCC::cmdAggiornaSaldiClick");
    }
    MostraSaldi(iniziale, finale);
}

void TfrmMovCC::rdgAnomalieClick()
{
    const condavero::clsMouseWait attesa;
    try {
        // The query is closed before its text is replaced and opened again. If opening fails it
        // stays closed and the grid is empty; the other commands of the page test Active for this
        // reason. The options, the check box and the re-read button all come through here.
        sqlAnomalie->Close();
        const vornbase::clsString anomalie = SqlAnomalieMovCC(rdgAnomalie.ItemIndex(), ckSoloCondominio->Checked());
        sqlAnomalie->SetSQL(condavero::TestoPerDatabase(anomalie.ToStdString()));
        sqlAnomalie->Open();
        // The fields are looked up after opening, since each search can bring a new set of them.
        if (db::TField* data = sqlAnomalie->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Corrects the anomalies of the chosen kind. Kind 3 is settled by one call without questions.
// Kinds 0, 1, 2 and 4 go through the list and ask for the right account, reason, condominium or
// movement row by row. Kinds 5 and 6 have no question, so the id stays 0 and the loop ends at its
// first row.
void TfrmMovCC::cmdRisolviClick()
{
    const int tipo = rdgAnomalie.ItemIndex();
    const condavero::clsMouseWait attesa;
    lblSql->setText(QStringLiteral("attendi..."));
    try {
        if (tipo == 3) {
            AssegnaContoCondominio();
        } else if (sqlAnomalie->Active()) {
            // The walk starts at the selected row and not at the first, so the user can choose
            // where to begin, and rows above it are not offered.
            for (; !sqlAnomalie->Eof(); sqlAnomalie->Next()) {
                // The title carries date, amount and reason of the row, so that the user can tell
                // in the picker which registration is being corrected.
                const clsString titolo =
                    clsString(": ") + clsString::FromStdString(condavero::TestoData(db::TDateTime{
                                          regole::DataCampo(sqlAnomalie.get(), "Data")})) +
                    " " + GetFieldAsString(sqlAnomalie.get(), "Importo") + " " +
                    GetFieldAsString(sqlAnomalie.get(), "Causale");
                int id = 0;
                int esercizio = 0;
                if (tipo == 0)
                    id = ScegliConto(nullptr, nullptr, titolo);
                else if (tipo == 1)
                    id = ScegliCausale(nullptr, nullptr, titolo, false);
                else if (tipo == 2)
                    id = ScegliCondominio(nullptr, nullptr, titolo, nullptr, 0);
                else if (tipo == 4) {
                    id = ScegliMovimento(nullptr, nullptr, titolo, Gestione.idEsercizio, 0, 1, false, false, nullptr,
                                         0);
                    // The year goes with the correction only for a linked movement, which is
                    // picked from the current year; the other kinds pass 0.
                    esercizio = Gestione.idEsercizio;
                }
                // Leaving a picker without a choice ends the whole round, not just this row. The
                // rows corrected before it stay corrected, because each one is written by its own
                // call below.
                if (id <= 0)
                    break;
                lblSql->setText(QStringLiteral("attendi..."));
                CorreggiAnomalia(tipo, GetFieldAsInt(sqlAnomalie.get(), "idMovCC"), id, esercizio);
            }
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    lblSql->setText(QStringLiteral("ok"));
}

void TfrmMovCC::cmdDelAnomaliaClick()
{
    if (!sqlAnomalie->Active() || sqlAnomalie->IsEmpty())
        return;
    const int id = GetFieldAsInt(sqlAnomalie.get(), "idMovCC");
    // Only a Yes goes on: No, Cancel and closing the question leave the registration in place.
    if (id == 0 || condavero::MostraMessageBox("Cancello la registrazione selezionata?", true,
                                               vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    try {
        const condavero::clsMouseWait attesa;
        CancellaRegistrazioneAnomala(id);
        // The query is not read again, so the deleted row is still in the list. Moving on keeps a
        // second click from falling on the same registration, unless it was the last row.
        sqlAnomalie->Next();
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(clsString("La registrazione non \xE8 stata cancellata: ") +
                                       condavero::clsVCLApplication::TranslateDatabaseError(errore),
                                   true, false);
    }
    // Accounts and registrations are read again whether the deletion succeeded or not. The
    // accounts come first and the cursor returns to the one it was on, so that the registrations
    // refreshed next are those of that account.
    if (db::TDataSet* conti = Master()) {
        const int conto = GetFieldAsInt(conti, "idConto");
        RefreshDataSet(conti);
        TornaSuId(conti, "idConto", conto, "TfrmMovCC::cmdDelAnomaliaClick");
    }
    RefreshDataSet(Registrazioni());
}

// Takes the user from a row of the anomalies to the same registration on its own page. A beep
// tells that the account or the registration cannot be reached in the tables as they stand, for
// instance because a filter hides it.
void TfrmMovCC::dbgAnomalieDblClick()
{
    if (!sqlAnomalie->Active() || sqlAnomalie->IsEmpty())
        return;
    // A row without an account leaves the current account where it is, and the registration is
    // then looked for among the rows in view.
    const int conto = GetFieldAsInt(sqlAnomalie.get(), "idConto");
    // The registration is sought under its account only.
    if (conto != 0 && Master() != nullptr && !LocateId(Master(), "idConto", conto)) {
        condavero::EmettiBeep();
        return;
    }
    if (LocateId(Registrazioni(), "idMovCC", GetFieldAsInt(sqlAnomalie.get(), "idMovCC")))
        pag->SetActivePageIndex(tbsRegistrazioni->PageIndex());
    else
        condavero::EmettiBeep();
}

// Asks for a period, starting from the dates held in Gestione, and keeps the registrations inside
// it, both ends included. For the year 2024 the condition is Data>=#2024-01-01# and
// Data<=#2024-12-31#. Cancelling the question is the way to take the filter off.
void TfrmMovCC::lbl_DataClick()
{
    db::TDateTime dal{Gestione.Inizio};
    db::TDateTime al{Gestione.Fine};
    if (!condavero::ChiediPeriodo(dal, al)) {
        TogliFiltro(Registrazioni());
        return;
    }
    AggiungiFiltro(Registrazioni(), "Data>=" + DataFiltro(dal) + " and Data<=" + DataFiltro(al));
}

void TfrmMovCC::lbl_ImportoClick()
{
    db::Currency minimo;
    db::Currency massimo;
    if (!condavero::ChiediMinMax(minimo, massimo)) {
        TogliFiltro(Registrazioni());
        return;
    }
    // Both limits are included: from 10 to 50 keeps registrations of exactly 10 and of exactly 50.
    AggiungiFiltro(Registrazioni(), "Importo>=" + minimo.ToString() + " and Importo<=" + massimo.ToString());
}

void TfrmMovCC::lbl_CausaleClick()
{
    const int causale = ScegliCausale(nullptr, nullptr, clsString("Causale"), false);
    if (causale <= 0) {
        TogliFiltro(Registrazioni());
        return;
    }
    // The filter compares the id of the reason and not its name: choosing the one with id 7 gives
    // idCausale=7. Leaving the picker without a choice removes the filter, as for date and amount.
    AggiungiFiltro(Registrazioni(), "idCausale=" + std::to_string(causale));
}

void TfrmMovCC::cmdCollegaMovimentoClick()
{
    // The picker receives the registrations table itself, so the id it returns is not needed here.
    // The calls in cmdRisolviClick work the other way round: they pass no table and use the id.
    static_cast<void>(ScegliMovimento(Registrazioni(), nullptr, clsString(" da collegare"), Gestione.idEsercizio, 0, 1,
                                      false, false, nullptr, 0));
}

void TfrmMovCC::cmdVaiAlMovimentoClick()
{
    if (const int movimento = GetFieldAsInt(Registrazioni(), "idMovimento"); movimento != 0)
        MostraMovimento(movimento, 0);
}

// Goes to the other half of a transfer between two accounts. Both ids are read before anything
// moves, because selecting the other account changes the registrations in view and with them the
// current row.
void TfrmMovCC::vorndbGiroContoClick()
{
    db::TDataSet* registrazioni = Registrazioni();
    const int gemella = GetFieldAsInt(registrazioni, "idMovCCGiro");
    if (gemella == 0)
        return;
    const int conto = GetFieldAsInt(registrazioni, "calContoGiro");
    // The steps run in this order and stop at the first that fails: account known, account found,
    // twin registration found. If only the last one fails, the beep sounds with the other account
    // already selected.
    if (conto == 0 || !LocateId(Master(), "idConto", conto) || !LocateId(registrazioni, "idMovCC", gemella))
        condavero::EmettiBeep();
}

// Serves both check boxes. The flags are kept in the data module, where they must be up to date
// before the filter is switched on; it is on when at least one box is ticked and off when neither
// is.
void TfrmMovCC::ckDaVerificareClick()
{
    if (damCondominio == nullptr)
        return;
    damCondominio->bDaVerificare = ckDaVerificare->Checked();
    damCondominio->bDaAltriEsercizi = ckDaAltriEsercizi->Checked();
    if (db::TADOTable* registrazioni = Registrazioni()) {
        // Off first, so that the rows are tested again with the new flags.
        registrazioni->SetFiltered(false);
        registrazioni->SetFiltered(damCondominio->bDaVerificare || damCondominio->bDaAltriEsercizi);
    }
}

void TfrmMovCC::grdMovCCEnter()
{
    const int pagina = pag->ActivePageIndex();
    // Entering the grid brings up the registration page, so that the selected row can be seen in
    // full. The withholding page is left in front, as it too follows the selected registration.
    if (pagina != tbsRegistrazioni->PageIndex() && pagina != tbsRitenute->PageIndex())
        pag->SetActivePageIndex(tbsRegistrazioni->PageIndex());
}

void TfrmMovCC::actDeleteContoExecute()
{
    db::TDataSet* conti = Master();
    if (conti == nullptr || conti->IsEmpty())
        return;
    // The question names the account and says that its registrations go with it; without a
    // confirmation nothing is touched.
    if (!ConfermaCancellazione(clsString("il conto"), GetFieldAsString(conti, "Nome"),
                               clsString("ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI")))
        return;
    try {
        const condavero::clsMouseWait attesa;
        // Registrations and account are deleted within one transaction, so that a failure halfway
        // does not leave an account stripped of its registrations. The registrations go first,
        // while the account's row is still current and its id can be read.
        clsTransaction scopo(*sqlEngine);
        CancellaRegistrazioniConto(GetFieldAsInt(conti, "idConto"));
        conti->Delete();
        // A commit that reports failure is turned into an exception, so it ends in the same
        // handler as a failed deletion and the user sees the error.
        if (!scopo.Commit())
            throw db::EDatabaseError(scopo.Error());
    } catch (const std::exception& errore) {
        // The account may already be missing from the dataset although the database still has it,
        // so the list is read again before the error is shown.
        RefreshDataSet(conti);
        condavero::MostraEccezione(errore);
    }
    RefreshDataSet(Registrazioni());
}

vcl::TForm* NuovoMovCC()
{
    // The global points at the form created last. The caller does not own the form after a close:
    // the close handler asks for caFree and clears the global.
    frmMovCC = new TfrmMovCC();
    return frmMovCC;
}
