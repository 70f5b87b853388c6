/*
 * Builds the window for tax flows (CU certificates, model 770, deductions, F24 payments) and
 * answers its page changes and part of its buttons. The constructor creates the data sources, has
 * the pages composed from tables of descriptors that also fill the control pointers, then attaches
 * the datasets and the handlers. The flow record in `Master()` drives the rest: its `Tipo` decides
 * which tabs show, which row detail is used and what gets printed. The rows of a flow live in a
 * separate dataset reached through `DatiFlusso()`, and an imported file becomes one more row
 * there. The button handlers here run their work inside `EseguiFiscale`.
 */
#include "screen/flows/FormFiscali.h"

#include "engine/state/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Condominio.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/FiscaliRighe.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>

#include <fstream>
#include <sstream>

using vornbase::clsString;

// The window currently open, or null. `NuovoFlussi` sets it; closing or destroying the form clears
// it, but only if it still points to that same form.
TfrmFlussi* frmFlussi = nullptr;

namespace {

}  // namespace

// Locks or unlocks a lookup combo without touching its enabled state. The mouse attribute set here
// doubles as the stored state: `SolaLetturaCombo` reads it back, so no separate flag has to be
// kept in step.
void ImpostaSolaLetturaCombo(QWidget* combo, bool solaLettura)
{
    // The data link sets the enabled state itself, so a read-only combo only stops taking the mouse and the focus.
    combo->setAttribute(Qt::WA_TransparentForMouseEvents, solaLettura);
    // Blocking the mouse alone would still let the user reach the combo with Tab and change the
    // value with the arrow keys. `StrongFocus` gives back both Tab and click focus on unlocking.
    combo->setFocusPolicy(solaLettura ? Qt::NoFocus : Qt::StrongFocus);
}

// True after `ImpostaSolaLetturaCombo(combo, true)`. Other code that makes the combo transparent
// to the mouse for its own reasons would also be taken for a lock here.
bool SolaLetturaCombo(const QWidget* combo)
{
    return combo->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// The data sources are created in the initializer list because the page descriptors take their raw
// pointers while the body runs. The form owns them, together with `tblMovCU` and
// `sqlVerificaRitenute`; the other tables belong to the data module and are only pointed to.
TfrmFlussi::TfrmFlussi(QWidget* owner)
    : TfrmMDIScheda(owner), tblMovCU(std::make_unique<db::TADOTable>()),
      sqlVerificaRitenute(std::make_unique<db::TADOQuery>()), datDatiFlusso(std::make_unique<db::TDataSource>()),
      datCondomini(std::make_unique<db::TDataSource>()), datFornitori(std::make_unique<db::TDataSource>()),
      datLavoriFlusso(std::make_unique<db::TDataSource>()), datDetrazioni(std::make_unique<db::TDataSource>()),
      datMovCU(std::make_unique<db::TDataSource>()), datVerifica(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFlussi"));
    SetCaption(QStringLiteral("Flussi"));
    HelpKeyword = QStringLiteral("Flussi");
    panTab->SetWidth(680);
    // The ampersand makes the following letter the keyboard shortcut of the tab, here Alt+H; it is
    // not shown as text.
    pag->setTabText(0, QStringLiteral("Sc&heda "));
    lbDati->SetCaption(QStringLiteral("dati del flusso - no condom\u00ECni minimi o senza amministratore"));
    // At this point the data sources exist but have no dataset yet. The controls bind to the
    // sources, so the datasets can be attached further down without touching the controls again.
    CostruisciPagine();

    // Columns of the list of flows. `Tipo` and `Modo` appear here as their stored codes, for
    // instance 2 for a 770, while the record page shows the captions.
    dbg->AddColumn(QStringLiteral("idFlusso"), QStringLiteral("Id"), 40);
    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Modo"), QStringLiteral("Modo"), 40);
    dbg->AddColumn(QStringLiteral("Dal"), QStringLiteral("Dal"), 80);
    dbg->AddColumn(QStringLiteral("Al"), QStringLiteral("Al"), 80);

    // `tblMovCU` follows the master through `idFlusso`, so the Ritenute page lists the
    // withholdings of the current flow only, and read-only. The check query gets just a connection
    // and a source here, with no SQL text. Without a data module the connection passed is null.
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblMovCU.get(), .nome = "tblMovCU", .tabella = "MovCU", .indice = "idFlusso",
         .master = datMaster.get(), .campiMaster = "idFlusso", .solaLettura = true, .fonte = datMovCU.get()},
        {.dati = sqlVerificaRitenute.get(), .nome = "sqlVerificaRitenute", .fonte = datVerifica.get()},
    });
    // Without the data module these sources stay without a dataset. That is why the code reading
    // them, such as `cmdSceltaLavoroClick` and `cmdImportaClick`, tests the dataset for null
    // before using it.
    if (damCondavero != nullptr) {
        datDatiFlusso->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblDatiFlusso"));
        datCondomini->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblCondominiList"));
        datFornitori->SetDataSet(damCondavero->tblFornitori);
        datLavoriFlusso->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblLavoriFlusso"));
        datDetrazioni->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblDetrazioni"));
    }
    // A null field means that the whole record changed, for example on moving to another row.
    // Otherwise only `Righe` matters: typing a protocol number does not make the progressives and
    // the row detail be worked out again.
    datDatiFlusso->OnDataChange = [this](db::TDataSource*, db::TField* campo) {
        if (campo == nullptr || campo->FieldName() == "Righe")
            txtRigheChange();
    };
    CollegaComandi();

    // The handler already in place is copied before being replaced, so it still runs first.
    // Assigning `OnClose` without the copy would lose it.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler, so its choice of action is overridden and the form is
        // freed on closing. `NuovoFlussi` creates the form without an owner, so nothing else shown
        // here would delete it.
        azione = vcl::caFree;
        // Cleared at once rather than left to the destructor, so that between closing and deletion
        // nobody finds a form on its way out. The comparison protects the pointer if it already
        // refers to a newer window.
        if (frmFlussi == this)
            frmFlussi = nullptr;
    };
}

TfrmFlussi::~TfrmFlussi()
{
    // Detached first: a data change raised during the teardown would otherwise call
    // `txtRigheChange` on a form that is being dismantled.
    datDatiFlusso->OnDataChange = nullptr;
    // Called from the destructor body, where the tables and data sources held by `unique_ptr` are
    // still alive; they are destroyed only after the body ends.
    FormDestroy();
    if (frmFlussi == this)
        frmFlussi = nullptr;
}

// Composes the record page and the tabs. The address given in each `.in` receives the control
// created from that descriptor, so the member pointers are usable only after the composing call
// that fills them. It has to run before `CollegaComandi`, which dereferences `pagDettaglioRighe`.
void TfrmFlussi::CostruisciPagine()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    db::TDataSource* master = datMaster.get();
    condavero::ComponiForm(panGenerali, master, SchedaFlusso());
    // Has to follow `ComponiForm`, which is what fills `txtDescrizione`; taken earlier, the
    // pointer would not yet refer to the control.
    PrimoCampo = txtDescrizione;

    // Each entry gives the component name, the tab title, the content and the member that receives
    // the tab. `CambioScheda` and `pagFiscaliChange` recognise the pages by those members, so
    // titles and positions can change without affecting them.
    condavero::ComponiPagine(pag, master, {
        {"tbsRighe", "Righe", PaginaRighe(), &tbsRighe},
        {"tbsLavori", "Lavori", condavero::Colonna({
            Pezzo({Nota, nullptr, "elenco lavori da certificare"}),
            condavero::Griglia("dbgLavori", datLavoriFlusso.get(),
                               {{"calCondominio", "Condominio", 90}, {"calLavoro", "Lavoro", 90}}, {.in = &dbgLavori}),
            condavero::Linea({
                Pezzo({Comando, "cmdSceltaLavoro", "...", nullptr,
                       {.in = &cmdSceltaLavoro, .clic = [this] { cmdSceltaLavoroClick(); }, .scrive = true,
                        .larghezzaMassima = 32}}),
                Pezzo({Comando, "cmdLavoro", "lavori", nullptr,
                       {.in = &cmdLavoro, .clic = [this] { cmdLavoroClick(); }, .suggerimento = "apre i lavori"}}),
            }, {.compatta = true}),
         }), &tbsLavori},
        {"tbsDetrazioni", "Detrazioni", condavero::Colonna({
            Pezzo({Nota, nullptr, "detrazioni fiscali per i Lavori"}),
            condavero::Griglia("dbgDetrazioni", datDetrazioni.get(),
                               {{"calLavoro", "Lavoro", 90}, {"calPersona", "Persona", 90},
                                {"calUnita", "Unit\u00E0", 90}, {"Pagato", "Pagato", 90}, {"Riparto", "Riparto", 90},
                                {"Quota", "Quota", 90}, {"Versato", "Versato", 90}, {"RigaFlusso", "Riga", 90}},
                               {.in = &dbgDetrazioni, .solaLettura = true}),
            Pezzo({Casella, "ckModifica", "modifica", nullptr,
                   {.in = &ckModifica, .clic = [this] { ckModificaClick(); }}}),
         }), &tbsDetrazioni},
        {"tbsRitenute", "Ritenute", condavero::Colonna({
            Pezzo({Nota, nullptr, "ritenute d'acconto contenute in questo flusso"}),
            condavero::Griglia("dbgRitenute", datMovCU.get(),
                               {{"idMovimento", "Movimento", 90}, {"CU00", "Cod.Trib.", 90}, {"CU04", "Lordo", 90},
                                {"CU08", "Imponibile", 90}, {"CU09", "Ritenuta", 90}},
                               {.in = &dbgRitenute, .solaLettura = true}),
            condavero::Linea({
                Pezzo({Comando, "cmdRegistraRitenuta", "reg.vers.", nullptr,
                       {.in = &cmdRegistraRitenuta, .clic = [this] { cmdRegistraRitenutaClick(cmdRegistraRitenuta); },
                        .scrive = true, .suggerimento = "registra il versamento ella ritenuta selezionata"}}),
                Pezzo({Comando, "cmdMovRitenute", "movimento", nullptr,
                       {.in = &cmdMovRitenute, .clic = [this] { cmdMovRitenuteClick(); }}}),
                Pezzo({Comando, "cmdEliminaRitenute", "elimina", nullptr,
                       {.in = &cmdEliminaRitenute, .clic = [this] { cmdEliminaRitenuteClick(); }, .scrive = true}}),
            }, {.compatta = true}),
         }), &tbsRitenute},
        {"tbsIstruzioni", "Istruzioni", PaginaIstruzioni(), &tbsIstruzioni},
        {"tbsContenuti", "Contenuti", condavero::Colonna({
            Pezzo({Nota, nullptr, "elenco dei file contenuti nel flusso"}),
            condavero::Componente<vcl::TDBMemo>("txtContenuti", &txtContenuti, [master](vcl::TDBMemo& memo) {
                memo.SetDataSource(master);
                memo.SetDataField(QStringLiteral("Contenuti"));
                memo.SetReadOnly(true);
            }, 1),
         }), &tbsContenuti},
        {"tbsVerificaRitenute", "Verifica", condavero::Colonna({
            Pezzo({Nota, nullptr, "verifica questi movimenti per eventuali anomalie nelle ritenute"}),
            condavero::Griglia("dbgVerifica", datVerifica.get(),
                               {{"Condominio", "Condominio", 90}, {"CF_Condominio", "CF Condominio", 90},
                                {"Esercizio", "Esercizio", 90}, {"Gestione", "Gestione", 90},
                                {"Fornitore", "Fornitore", 90}, {"CF_Fornitore", "CF Fornitore", 90},
                                {"Numero", "Numero", 90}, {"Importo", "Importo", 90}, {"CU00", "Cod.Trib.", 90},
                                {"CU08", "Imponibile", 90}, {"CU04", "Lordo", 90}, {"CU05", "Non soggetto", 90},
                                {"CU07", "Altre somme", 90}},
                               {.in = &dbgVerifica, .solaLettura = true,
                                .doppioClic = [this] { cmdMovimentoClick(); }}),
            condavero::Linea({
                Pezzo({Comando, "cmdRileggiVerifica", "rileggi", nullptr,
                       {.in = &cmdRileggiVerifica, .clic = [this] { cmdRileggiVerificaClick(); }}}),
                Pezzo({Comando, "cmdTutte", "tutte", nullptr, {.in = &cmdTutte, .clic = [this] { cmdTutteClick(); }}}),
                Pezzo({Comando, "cmdMovimento", "movimento", nullptr,
                       {.in = &cmdMovimento, .clic = [this] { cmdMovimentoClick(); }}}),
                Pezzo({Comando, "cmdEsportaVerifica", "esporta csv", nullptr,
                       {.in = &cmdEsportaVerifica, .clic = [this] { cmdEsportaVerificaClick(); }}}),
                Pezzo({Comando, "cmdEliminaCU", "elimina", nullptr,
                       {.in = &cmdEliminaCU, .clic = [this] { cmdEliminaCUClick(); }, .scrive = true}}),
            }, {.compatta = true}),
         }), &tbsVerificaRitenute},
    });
    // A checkable button stays pressed after a click and comes up at the next one, so it carries
    // an on/off state besides raising the click.
    cmdTutte->setCheckable(true);
    // The outcome can be read and copied but not typed over, although its field is bound to the
    // row like the editable ones beside it.
    txtEsito->SetReadOnly(true);
    // The condominium of the rows is read-only until its label is double-clicked.
    ImpostaSolaLetturaCombo(lkcmbCondomini, true);
    // The label is created by the combo's descriptor in `PaginaRighe` through `.inEtichetta`, so
    // it exists only once the pages are composed.
    condavero::SuDoppioClic(lblCondominioDett, [this] { lblCondominioDettDblClick(); }, true);
}

// Describes the record page of the flow. The fourth column names the field of the master record;
// commands leave it empty because they hold no data. The returned element is turned into controls
// by the caller, after this function has ended.
condavero::Elemento TfrmFlussi::SchedaFlusso()
{
    using enum condavero::TipoRiga;
    using condavero::VoceScelta;
    // The first text is the value kept in `Tipo`, the second its caption, so the position in the
    // list does not count: the fourth choice stores 5 and the fifth stores 4. `CambioScheda`,
    // `pagFiscaliChange` and `cmdStampaClick` compare against these numbers, so a new type must be
    // considered in all three. The storage is static so that the array outlives the call.
    static constexpr VoceScelta tipi[] = {{"1", "certificazione unica delle ritenute"}, {"2", "modello 770"},
                                          {"3", "certificazione detrazioni"},
                                          {"5", "F24 versamento ritenute DizadUZI"},
                                          {"4", "F24 versamento ritenute bancario"}};
    static constexpr VoceScelta modi[] = {{"1", "normale"}, {"2", "sostituz."}, {"3", "annullam."}};
    // Each list names its source, the key that is stored and the field that is shown. The supplier
    // list serves both the administrator and the intermediary, who are therefore picked from the
    // same table and saved as `idFornitore` values.
    const condavero::ListaScelta condomini{datCondomini.get(), "idCondominio", "Nome"};
    const condavero::ListaScelta fornitori{datFornitori.get(), "idFornitore", "Ditta"};
    return condavero::Modulo({
        {Campo,   "txtDescrizione",     "Descrizione",     "Descrizione", {.in = &txtDescrizione}},
        {Elenco,  "dblkCondominio",     "Condominio",      "idCondominio",
                  {.in = &dblkCondominio, .lista = condomini,
                   .suggerimento = "Condominio del flusso (lasciare vuoto per tutti i condomini)"}},
        {Comando, "cmdCondominio",      "...",             {},
                  {.in = &cmdCondominio, .clic = [this] { cmdCondominioClick(); }, .scrive = true, .accanto = true,
                   .larghezzaMassima = 32}},
        {Scelta,  "radTipo",            "Tipo",            "Tipo",        {.in = &radTipo, .voci = tipi}},
        {Campo,   "txtDallaData",       "Dalla data",      "Dal",         {.in = &txtDallaData}},
        {Campo,   "txtAllaData",        "Alla data",       "Al",          {.in = &txtAllaData}},
        {Campo,   "txtCFInvio",         "CF di chi invia", "CFInvio",     {.in = &txtCFInvio}},
        {Scelta,  "radModo",            "Modo",            "Modo",        {.in = &radModo, .voci = modi, .colonne = 3}},
        {Spunta,  "ckFileSingolo",      "raggruppa tutti i condomini in un unico file", "Singolo",
                  {.in = &ckFileSingolo, .intera = true}},
        {Campo,   "txtFirma",           "Firma",           "Firma",       {.in = &txtFirma}},
        {Campo,   "txtDataImpegno",     "Data impegno",    "DataImpegno", {.in = &txtDataImpegno}},
        {Spunta,  "ckAccorpa",          "per codice tributo e/o per data (770)", "Accorpa",
                  {.in = &ckAccorpa, .etichetta = "Accorpa"}},
        {Spunta,  "ckForzaturaManuale", "forzatura manuale (solo per detrazioni)", "ForzaturaManuale",
                  {.in = &ckForzaturaManuale, .intera = true}},
        {Elenco,  "dblkAmministratore", "Amministratore",  "idAmministratore",
                  {.in = &dblkAmministratore, .lista = fornitori}},
        {Comando, "cmdAmministratore",  "...",             {},
                  {.in = &cmdAmministratore, .clic = [this] { cmdAmministratoreClick(); }, .scrive = true,
                   .accanto = true,
                   .larghezzaMassima = 32}},
        {Elenco,  "dblkIntermediario",  "Intermediario",   "idIntermediario",
                  {.in = &dblkIntermediario, .lista = fornitori}},
        {Comando, "cmdIntermediario",   "...",             {},
                  {.in = &cmdIntermediario, .clic = [this] { cmdIntermediarioClick(); }, .scrive = true,
                   .accanto = true,
                   .larghezzaMassima = 32}},
        {Comando, "cmdCreaFlusso",      "crea",            {},
                  {.in = &cmdCreaFlusso, .clic = [this] { cmdCreaFlussoClick(); }, .scrive = true,
                   .suggerimento = "crea i file del flusso per l'ADE"}},
        {Comando, "cmdMostraFlussi",    "mostra",          {},
                  {.in = &cmdMostraFlussi, .clic = [this] { cmdMostraFlussiClick(); }, .accanto = true}},
        {Comando, "cmdStampa",          "stampa",          {},
                  {.in = &cmdStampa, .clic = [this] { cmdStampaClick(); }, .accanto = true}},
        {Comando, "cmdCSV",             "CSV",             {},
                  {.in = &cmdCSV, .clic = [this] { cmdCSVClick(); }, .accanto = true}},
        {Comando, "cmdInviaFlusso",     "dizadUZI",        {},
                  {.in = &cmdInviaFlusso, .clic = [this] { cmdInviaFlussoClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "invia a DizadUZI"}},
        {Comando, "cmdSostituzione",    " rettifica ",     {},
                  {.in = &cmdSostituzione, .clic = [this] { cmdSostituzioneClick(); }, .scrive = true}},
        {Comando, "tlbAnnulla",         "annulla",         {},
                  {.in = &tlbAnnulla, .clic = [this] { tlbAnnullaClick(); }, .scrive = true, .accanto = true}},
        {Comando, "cmdDuplica",         "duplica",         {},
                  {.in = &cmdDuplica, .clic = [this] { cmdDuplicaClick(); }, .scrive = true, .accanto = true}},
        {Comando, "cmdImporta",         "importa",         {},
                  {.in = &cmdImporta, .clic = [this] { cmdImportaClick(); }, .scrive = true, .accanto = true}},
    });
}

// Describes the page with the rows of the flow. The CU and 770 details are both built here;
// `pagFiscaliChange` later shows the one that suits the type, or hides the whole group.
condavero::Elemento TfrmFlussi::PaginaRighe()
{
    // The rows of the flow, the progressives of the one shown, its detail and the text of its lines.
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // Grid, edit fields and text memo share this one source, so selecting a row in the grid moves
    // all of them to the same record without further code.
    db::TDataSource* righe = datDatiFlusso.get();
    return condavero::Colonna({
        condavero::Griglia("dbgDatiFlusso", righe,
                           {{"calCondominio", "Condominio", 90}, {"DataInvio", "Data invio", 90},
                            {"Protocollo", "Protocollo", 90}},
                           {.in = &dbgDatiFlusso}),
        condavero::Modulo(righe, {
            {Elenco, "lkcmbCondomini", "Condominio", "idCondominio",
                     {.in = &lkcmbCondomini, .lista = {datCondomini.get(), "idCondominio", "Nome"},
                      .nomeEtichetta = "lblCondominioDett", .inEtichetta = &lblCondominioDett}},
            {Campo,  "txtDataInvio",   "Data invio", "DataInvio",  {.in = &txtDataInvio}},
            {Campo,  "txtProtocollo",  "Protocollo", "Protocollo",
                     {.in = &txtProtocollo, .suggerimento = "protocollo assegnato dall'Agenzia Delle Entrate"}},
            {Memo,   "txtEsito",       "Esito",      "Esito",      {.in = &txtEsito, .altezza = 48}},
        }),
        condavero::Contenitore<QGroupBox>("lgscntProgressivi", &lgscntProgressivi, [](QGroupBox& gruppo) {
            gruppo.setTitle(QStringLiteral("Progressivi"));
        }, condavero::Linea({
            Pezzo({Comando, "cmdRigaPrecedente", "<", nullptr,
                   {.in = &cmdRigaPrecedente, .clic = [this] { cmdProssimaRigaClick(-1); }, .larghezzaMassima = 32}}),
            Pezzo({Comando, "cmdProssimaRiga", ">", nullptr,
                   {.in = &cmdProssimaRiga, .clic = [this] { cmdProssimaRigaClick(1); }, .larghezzaMassima = 32}}),
            Pezzo({TestoFisso, nullptr, "#riga"}),
            Pezzo({Edit, "txtRiga", nullptr, nullptr, {.in = &txtRiga, .solaLettura = true}}),
            Pezzo({TestoFisso, nullptr, "progressivo originale"}),
            Pezzo({Edit, "txtProgrOri", nullptr, nullptr, {.in = &txtProgrOri, .solaLettura = true}}),
            Pezzo({TestoFisso, nullptr, "progressivo telematico"}),
            Pezzo({Edit, "txtProgrTele", nullptr, nullptr, {.in = &txtProgrTele}}),
            Pezzo({Comando, "cmdSalvaprogressivoTelematico", "V", nullptr,
                   {.in = &cmdSalvaprogressivoTelematico, .clic = [this] { cmdSalvaprogressivoTelematicoClick(); },
                    .scrive = true, .suggerimento = "salva il progressivo telematico", .larghezzaMassima = 32}}),
        })),
        condavero::Pagine("pagDettaglioRighe", {
            {"tbsRigaCU", "Riga CU", condavero::Modulo({
                {Edit, "txtPercipienteCF",   "Percipiente", {}, {.in = &txtPercipienteCF, .solaLettura = true}},
                {Edit, "txtPercipienteNome", "",            {}, {.in = &txtPercipienteNome, .solaLettura = true}},
             }), &tbsRigaCU},
            {"tbsRiga770", "Riga 770", condavero::Colonna({
                condavero::Componente<QTableWidget>("grd770", &grd770, [](QTableWidget& griglia) {
                    griglia.horizontalHeader()->hide();
                    griglia.verticalHeader()->hide();
                    // A single block of cells can be selected, while the next line keeps the cells
                    // from being edited: the table is for display only.
                    griglia.setSelectionMode(QAbstractItemView::ContiguousSelection);
                    griglia.setEditTriggers(QAbstractItemView::NoEditTriggers);
                }),
             }), &tbsRiga770},
        }, {.in = &pagDettaglioRighe, .allunga = 1}),
        Pezzo({Etichetta, "lblRighe", "Righe", nullptr,
               {.in = &lblRighe, .clic = [this] { lblRigheClick(); },
                .suggerimento = "click qui per copiare le righe negli appunti"}}),
        condavero::Componente<vcl::TDBMemo>("txtRighe", &txtRighe, [righe](vcl::TDBMemo& memo) {
            memo.SetDataSource(righe);
            memo.SetDataField(QStringLiteral("Righe"));
            // Without wrapping, one record stays on one screen line. The import expects records of
            // 1900 characters, which would otherwise spread over many lines and hide where each
            // one begins.
            memo.setLineWrapMode(QPlainTextEdit::NoWrap);
        }, 1),
    });
}

// Two fixed help texts, one above the other, for types 1 and 2. `CambioScheda` hides the page for
// the other types, and both texts are shown whichever of the two types the flow has.
condavero::Elemento TfrmFlussi::PaginaIstruzioni()
{
    // What the 770 takes in, and how a CU is cancelled.
    constexpr const char* avviso770 =
        "Per il 770, vengono considerati i Movimenti con tutte queste caratteristiche:\r\n\r\n- il Condominio deve "
        "essere quello selezionato\r\n- l'amministratore deve essere quello selezionato\r\n- deve esserci il "
        "Fornitore\r\n- almeno uno di questi campi della ritenuta deve essere diverso da 0: 9, 10, 11, 21\r\n- il "
        "campo 6 della ritenuta deve essere vuoto (non \"0\" o altro ma proprio vuoto!)\r\n- i movimenti derivati "
        "(i /1, /2 ecc.) vengono ignorati\r\n- i Movimenti del Preventivo vengono ignorati\r\n- il Condominio non "
        "deve essere escluso dalle certificazioni (scheda Opzioni del Condominio)\r\n- il Movimento deve essere "
        "stato pagato (anche parzialmente) entro l'anno fiscale selezionato\r\n\r\nBasta che anche solo una delle "
        "caratteristiche non venga rispettata e il Movimento corrispondente verr\xE0 ignorato.\r\n";
    // In both texts the accented letters are single bytes written as hex escapes. Such an escape
    // swallows every hex digit after it, so each is followed here by a space or a colon. If an
    // edit puts a digit or a letter from a to f right behind one, the literal must be split:
    // "\xE0" "b".
    constexpr const char* avvisoCU =
        "Per annullare una CU:\r\n\r\n1) seleziona la CU da annullare\r\n2) premi su (X annulla): verr\xE0 creato un "
        "nuovo flusso di tipo \"Annullamento\"\r\n3) seleziona il nuovo flusso di annullamento\r\n4) vai nella "
        "scheda \"righe\" e procedi cos\xEC:\r\n\t- scorri le schede di dettaglio con i pulsanti [<][>] posti in "
        "alto\r\n\t- assegna il protocollo telematico relativo ad ogni dettaglio\r\n\t- scorri i progressivi delle "
        "righe contenute nei singoli dettagli con i pulsanti [<-][->]\r\n\t- assegna il progressivo telematico alle "
        "sole righe che vuoi annullare\r\n\t- ripeti per ogni scheda di dettaglio\r\n5) torna nella scheda \"Dati\" "
        "e premi su \"Crea flusso\"\r\n6) potrai infine spedire il flusso di annullamento con \"DizadUZI\" o "
        "manualmente\r\n\r\nIMPORTANTE: imposta correttamente il protocollo telematico e i progressivi delle CU!\r\n";
    // Builds one read-only memo per text. The inner lambda captures only a pointer to the text,
    // which stays valid even if the lambda runs after this function returns, because string
    // literals live as long as the program.
    const auto avviso = [](const char* nome, vcl::TMemo** membro, const char* testo) {
        return condavero::Componente<vcl::TMemo>(nome, membro, [testo](vcl::TMemo& memo) {
            memo.SetReadOnly(true);
            // The text goes through `clsString` because its accents are not UTF-8. Given straight
            // to a `QString`, which reads plain literals as UTF-8, they would come out garbled.
            memo.SetText(condavero::ToQt(clsString(testo)));
        }, 1);
    };
    return condavero::Colonna(
        {avviso("txtAvviso770", &txtAvviso770, avviso770), avviso("txtAvvisoCU", &txtAvvisoCU, avvisoCU)});
}

void TfrmFlussi::CollegaComandi()
{
    // The assignment replaces whatever handler the page control had. `pagFiscaliChange` therefore
    // begins by calling `pagChange()` itself, and that call must stay there.
    pag->OnChange = [this](QObject*) { pagFiscaliChange(); };
    pagDettaglioRighe->OnChange = [this](QObject*) { pagDettaglioRigheChange(); };
}

void TfrmFlussi::FormCreate()
{
    // No detail row has been stepped to yet; the buttons `<` and `>` move from here by -1 and +1.
    RigaDettaglio = 0;
    if (damCondavero != nullptr)
        for (const char* nome : {"tblFlussi", "tblDatiFlusso", "tblFornitori", "tblLavori", "tblLavoriFlusso",
                                 "tblDetrazioni", "tblFascicoli", "tblContenutiFascicolo",
                                 "tblDestinatariComuniFascicolo", "tblCondominiList"})
            RegistraDataSet(damCondavero->FindComponent<db::TADOTable>(nome));
    // Registered apart from the others because the form owns this table: it is not looked up in
    // the data module and is there even when the module is missing.
    RegistraDataSet(tblMovCU.get());
    // Comes after the registrations, so the base class finds the full set of datasets when it does
    // its own start-up work.
    TfrmMDIScheda::FormCreate();
    // The withholding rows are read only while their page shows.
    tblMovCU->Close();
}

// Null when there is no data module or it lacks the table; the result should be tested before use,
// as the import does.
db::TDataSet* TfrmFlussi::DatiFlusso() const
{
    return datDatiFlusso->DataSet();
}

// Saves a pending insert or edit of the flow. In browse state there is nothing to save, and
// posting a closed dataset is an error, so both states are skipped and the method can be called at
// any time.
void TfrmFlussi::Conferma()
{
    if (db::TDataSet* flusso = Master(); flusso != nullptr && flusso->State() != db::TDataSetState::dsBrowse &&
                                         flusso->State() != db::TDataSetState::dsInactive)
        flusso->Post();
}

// Zero stands for "no current flow", both with a missing and with a closed master. Callers use it
// as the test before adding rows that refer to the flow.
int TfrmFlussi::idFlusso() const
{
    db::TDataSet* flusso = Master();
    return flusso != nullptr && flusso->Active() ? GetFieldAsInt(flusso, "idFlusso") : 0;
}

// Shows the tabs that suit the type of the current flow. With type 4, for instance, Ritenute
// appears while Istruzioni, Detrazioni and Lavori are hidden. Righe, Contenuti and Verifica are
// not touched here.
void TfrmFlussi::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    db::TDataSet* flusso = Master();
    if (flusso == nullptr || !flusso->Active())
        return;
    const int tipo = GetFieldAsInt(flusso, "Tipo");
    // With no type chosen the tabs stay as the previous record left them, instead of all four
    // disappearing.
    if (tipo == 0 || tipo == -1)
        return;
    tbsIstruzioni->SetTabVisible(tipo == 1 || tipo == 2);
    tbsDetrazioni->SetTabVisible(tipo == 3);
    tbsLavori->SetTabVisible(tipo == 3);
    tbsRitenute->SetTabVisible(tipo == 4 || tipo == 5);
}

// Loads what the page just opened needs and lets go of what the others used, so the heavier
// datasets are open only while they are looked at.
void TfrmFlussi::pagFiscaliChange()
{
    pagChange();
    // Closed at every page change, whichever page follows. Returning to Verifica therefore finds
    // the query inactive and runs it again, showing current movements rather than those of the
    // earlier visit.
    sqlVerificaRitenute->Close();
    vcl::TTabSheet* pagina = pag->ActivePage();
    db::TDataSet* flusso = Master();
    if (pagina == tbsRitenute) {
        // With no flow to refer to, the table is closed, so the grid goes empty instead of keeping
        // earlier rows.
        if (flusso == nullptr || !flusso->Active() || flusso->RecordCount() == 0) {
            tblMovCU->Close();
        } else {
            if (!tblMovCU->Active())
                tblMovCU->Open();
            // The refresh also serves the case of a table already open, where rows may have been
            // added or removed since it was last read.
            RefreshDataSet(tblMovCU.get());
        }
    } else if (pagina == tbsVerificaRitenute) {
        if (!sqlVerificaRitenute->Active())
            cmdRileggiVerificaClick();
    } else if (pagina == tbsRighe) {
        // Type 0 covers a missing or closed master and falls among the types without detail:
        // progressives and detail pages are hidden and just the grid, the fields and the text
        // remain. Type 1 goes on to the CU page, type 2 to the 770 page.
        const int tipo = flusso != nullptr && flusso->Active() ? GetFieldAsInt(flusso, "Tipo") : 0;
        const bool dettaglio = tipo == 1 || tipo == 2;
        lgscntProgressivi->setVisible(dettaglio);
        pagDettaglioRighe->setVisible(dettaglio);
        if (tipo == 1)
            pagDettaglioRighe->SetActivePage(tbsRigaCU);
        else if (tipo == 2)
            pagDettaglioRighe->SetActivePage(tbsRiga770);
    }
}

// Captures nothing from the form: the folder opens whether or not a flow is selected.
void TfrmFlussi::cmdMostraFlussiClick()
{
    EseguiFiscale([] { condavero::ApriConShellStr(CartellaFlussi(), clsString()); });
}

void TfrmFlussi::cmdStampaClick()
{
    EseguiFiscale([this] {
        db::TDataSet* flusso = Master();
        if (flusso == nullptr || !flusso->Active())
            return;
        // Types 4 and 5 differ in how the F24 is sent, not in how it is printed, so they share one
        // report. Type 3 has no report and opens the documents window. Reports and forms are named
        // by strings, so a renamed class is not noticed by the compiler.
        switch (GetFieldAsInt(flusso, "Tipo")) {
        case 1:
            ApriStampa(clsString("clsStampaWordCertificazioneRitenute"), idFlusso());
            break;
        case 2:
            ApriStampa(clsString("clsStampaWord770"), idFlusso());
            break;
        case 3:
            ApriForm(clsString("frmDocumenti"));
            break;
        case 4:
        case 5:
            ApriStampa(clsString("clsStampaWordF24Ritenute"), idFlusso());
            break;
        default:
            break;
        }
    });
}

// Takes an existing file into the current flow: reads it whole, checks the record lengths, finds
// the condominium from the tax code inside the text, then adds a row with that text. Nothing is
// written until all the checks have passed.
void TfrmFlussi::cmdImportaClick()
{
    EseguiFiscale([this] {
        vcl::TOpenDialog dialogo;
        dialogo.Filter = QStringLiteral("Flusso ADE (*.txt)|*.txt|Tutti i file (*)|*.*");
        if (!dialogo.Execute(this) || dialogo.FileName.isEmpty())
            return;
        // Binary mode keeps the bytes as they are. In text mode Windows would turn each CR LF into
        // LF, altering both the lengths being checked and the text being stored. A file that
        // cannot be opened raises no error here: it just leaves the text empty.
        std::ifstream in(condavero::FromQtString(dialogo.FileName).SystemPath(), std::ios::binary);
        std::stringstream letto;
        letto << in.rdbuf();
        const std::string testo = letto.str();
        std::size_t lunghezza = 0;
        // The result is the number of the first offending record, or 0 if none, and `lunghezza`
        // receives its length. With 3 and 1897 the message says that row 3 is 1897 long instead of
        // 1900. Text not recognised as an ADE file yields 0 too, and is turned down by the next
        // check.
        if (const int record = FileADEValido(testo) ? RecordLunghezzaErrata(testo, lunghezza) : 0; record != 0) {
            condavero::MostraMessaggio(clsString("Flusso non valido! La riga ") + record + " \xE8 di lunghezza errata: " +
                                           static_cast<int>(lunghezza) + " invece di 1900.",
                                       true, false);
            return;
        }
        // Becomes 0 for unrecognised text without attempting to extract a tax code from it, so the
        // check below handles it like a code that leads to no condominium.
        const int condominio = FileADEValido(testo)
                                   ? CondominioDaCodiceFiscale(clsString(CFSostitutoDaRighe(testo).c_str()))
                                   : 0;
        db::TDataSet* dati = DatiFlusso();
        if (condominio == 0 || idFlusso() == 0 || dati == nullptr) {
            condavero::MostraMessaggio(clsString("Flusso non valido!"), true, false);
            return;
        }
        // Pending changes to the flow are saved first, so the new row refers to a flow that is
        // already in the table.
        Conferma();
        // From here to `Post` the row exists only in the dataset's buffer. Both keys are set by
        // hand: the flow from the current record, the condominium from the file, which may differ
        // from the one chosen on the flow.
        dati->Append();
        SetFieldAsInt(dati, "idFlusso", idFlusso());
        SetFieldAsInt(dati, "idCondominio", condominio);
        // The whole file goes into the field of a single row, line ends included, rather than one
        // row per record.
        SetFieldAsClsString(dati, "Righe", clsString::FromStdString(testo));
        dati->Post();
        condavero::MostraMessaggio(clsString("Flusso importato correttamente"), false, false);
    });
}

void TfrmFlussi::cmdAmministratoreClick()
{
    EseguiFiscale([this] {
        // The chooser receives the flow's dataset and the name of the field to fill, so its return
        // value is deliberately dropped. The two handlers below follow the same pattern.
        if (Master() != nullptr)
            static_cast<void>(ScegliAmministratori(Master(), nullptr, clsString("idAmministratore")));
    });
}

void TfrmFlussi::cmdCondominioClick()
{
    EseguiFiscale([this] {
        // The flow's current administrator is passed along with the request, so it should be
        // chosen before the condominium if it is to count. The null test comes first because the
        // argument itself reads from the master.
        if (Master() != nullptr)
            static_cast<void>(
                ScegliCondominio(Master(), nullptr, clsString(), nullptr, GetFieldAsInt(Master(), "idAmministratore")));
    });
}

void TfrmFlussi::cmdIntermediarioClick()
{
    EseguiFiscale([this] {
        if (Master() != nullptr)
            static_cast<void>(
                ScegliFornitore(Master(), 0, nullptr, clsString("idIntermediario"), true, nullptr, clsString()));
    });
}

void TfrmFlussi::cmdLavoroClick()
{
    EseguiFiscale([] { ApriForm(clsString("frmLavori")); });
}

void TfrmFlussi::cmdSceltaLavoroClick()
{
    EseguiFiscale([this] {
        db::TDataSet* lavori = datLavoriFlusso->DataSet();
        // A work can only be added to an existing flow, so with no current flow the button does
        // nothing and gives no message.
        if (lavori == nullptr || Master() == nullptr || idFlusso() == 0)
            return;
        // Passes the condominium of the flow, so the choice of the work is tied to it.
        static_cast<void>(ScegliLavoro(lavori, nullptr, GetFieldAsInt(Master(), "idCondominio")));
    });
}

// The grid is built read-only and the box starts the editing: ticked gives `ReadOnly` false,
// unticked locks it again. Only this grid is affected, not the table behind it.
void TfrmFlussi::ckModificaClick()
{
    dbgDetrazioni->ReadOnly = !ckModifica->Checked();
}

void TfrmFlussi::lblRigheClick()
{
    EseguiFiscale([this] {
        // Copied from the field and not from the memo, so the whole text is taken regardless of
        // what is selected on screen.
        QApplication::clipboard()->setText(condavero::ToQt(GetFieldAsString(DatiFlusso(), "Righe")));
        condavero::MostraMessaggio(clsString("Ho copiato le righe negli appunti di Windows."), false, false);
    });
}

// Flips the lock set when the pages were built: the first double click frees the combo, the second
// locks it again. The state is kept while moving between rows, since nothing here resets it.
void TfrmFlussi::lblCondominioDettDblClick()
{
    ImpostaSolaLetturaCombo(lkcmbCondomini, !SolaLetturaCombo(lkcmbCondomini));
}

// Creates the form without an owner and records it in `frmFlussi`. The form frees itself on
// closing, so the caller must not delete it or keep the pointer beyond that moment.
vcl::TForm* NuovoFlussi()
{
    frmFlussi = new TfrmFlussi();
    return frmFlussi;
}
