/*
 * Shows the accounting register with the entry linked to the current registration, and edits the
 * causal codes on a second page. The linked entry comes from tblMovimentiRegistro, a read-only
 * detail table that follows the register through idMovimento, so its fields change as the user
 * moves along the rows. The constructor sets up that table and the controls, and FormCreate gives
 * the table its command text before registering it. The two filter boxes put their state in
 * damEsercizio, and the register is then filtered again. Serial search and linking work directly
 * on the register table.
 */
#include "screen/forms/accounting/Registro.h"

#include "engine/state/Contesto.h"
#include "engine/common/Progress.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/Condominio.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>

using condavero::DelModulo;
using vornbase::clsString;

// Points to the latest form made by NuovoRegistro, and is null once that form has closed.
TfrmRegistro* frmRegistro = nullptr;

namespace {

// The first text is the value kept in Segno: 1 for money coming in, -1 for money going out.
constexpr condavero::VoceScelta kSegniRegistro[] = {{"1", "Avere / Entrata (+)"}, {"-1", "Dare / Uscita (-)"}};
// Text fields computed for the linked entry and not stored. The names must match those used by the
// layout and by tblMovimentiRegistroCalcFields.
constexpr const char* kCalcolatiMovimento[] = {"calNumero",    "calCapitolo", "calPersona",  "calUnita",
                                               "calFornitore", "calTabella",  "calGestione", "calEsercizio"};

// Null when the data module of the year is absent. Callers either test the result or pass it on as
// it is.
db::TADOTable* Registro()
{
    return damEsercizio != nullptr ? damEsercizio->tblRegistro : nullptr;
}

}  // namespace

// Prepares the detail table first, since the controls of the linked entry are bound to its data
// source.
TfrmRegistro::TfrmRegistro(QWidget* owner)
    : TfrmMDIScheda(owner), tblMovimentiRegistro(std::make_unique<db::TADOTable>()),
      datMovimentiRegistro(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmRegistro"));
    SetCaption(QStringLiteral("Registro di contabilit\u00e0"));
    panTab->SetWidth(560);
    pag->setTabText(0, QStringLiteral("&Registrazione"));
    lbDati->SetCaption(QStringLiteral("registrazione del registro di contabilit\u00e0"));
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };

    // The calculated fields are added before the table is connected, so they are there when its
    // rows are first computed.
    for (const char* campo : kCalcolatiMovimento)
        tblMovimentiRegistro->AddCalcField(campo, db::TFieldType::ftString);
    // The withholding as the entry's rows add it up, and what is left to pay after it.
    for (const char* campo : {"calRitenuta", "calDaPagare"})
        tblMovimentiRegistro->AddCalcField(campo, db::TFieldType::ftCurrency)->DisplayFormat = "#,##0.00";
    // Master and detail are joined on idMovimento, present in both. The table is read-only: the
    // entry is shown here for reference and is changed in its own form.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = tblMovimentiRegistro.get(), .nome = "tblMovimentiRegistro", .tabella = "Movimenti",
         .indice = "idMovimento", .master = datMaster.get(), .campiMaster = "idMovimento", .solaLettura = true,
         .calcola = [this](db::TDataSet* ds) { tblMovimentiRegistroCalcFields(ds); },
         .fonte = datMovimentiRegistro.get()},
    });

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // Rows that name this source read the linked entry; the others read the registration. Both
    // have fields called Data, Importo and Derivato, so leaving the source out would show the
    // registration's value under the entry's heading.
    db::TDataSource* movimento = datMovimentiRegistro.get();
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo,  "txtData",         "Data",         "Data",
                 {.in = &txtData, .suggerimento = "Data di registrazione"}},
        {Campo,  "txtImporto",      "Importo",      "Importo"},
        {Elenco, "cmbConto",        "Conto",        "idConto",
                 {.lista = lista(DelModulo<db::TADOTable>(damCondominio, "tblContiView"), "idConto", "Nome"),
                  .suggerimento = "Conto da accreditare/addebitare"}},
        {Elenco, "cmbCausale",      "Causale",      "idCausale",
                 {.lista = lista(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"), "idCausale", "Nome"),
                  .suggerimento = "Causale del movimento di conto"}},
        {Campo,  "txtCodice",       "Assegno",      "Codice"},
        {Campo,  "txtDescrizione",  "Note",         "Descrizione"},
        {Campo,  "txtIdMovCC",      "Seriale",      "idMovCC",
                 {.suggerimento = "codice univoco per riconciliazione bancaria", .solaLettura = true}},
        {Comando, "cmdCercaId",     "...",          {},
                  {.in = &cmdCercaId, .clic = [this] { cmdCercaIdClick(); }, .accanto = true,
                   .suggerimento = "cerca per numero seriale"}},
        {Campo,  "txtProgressivo",  "Numero",       "Progressivo", {.solaLettura = true}},
        {Nota,   nullptr,           "/",            {},            {.accanto = true}},
        {Campo,  "txtDerivato",     nullptr,        "Derivato",    {.accanto = true, .solaLettura = true}},
        {Spunta, "ckVerificato",    "Verificato",   "Verificato"},
        {Nota,   nullptr,           "codice tributo (per le ritenute)"},
        {Campo,  "txtCodiceTributo", "Cod.Trib.",   "CodiceTributoF24"},
        // The linked entry.
        {Titolo,  nullptr,              "movimento del Consuntivo per questa registrazione"},
        {Comando, "cmdVaiAlMovimento",   "mostra movimento",  {},
                  {.in = &cmdVaiAlMovimento, .clic = [this] { cmdVaiAlMovimentoClick(); },
                   .suggerimento = "apre il movimento collegato"}},
        {Comando, "cmdCollegaMovimento", "collega movimento", {},
                  {.in = &cmdCollegaMovimento, .clic = [this] { cmdCollegaMovimentoClick(); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "collega la registrazione ad un movimento"}},
        {Campo,  "txtNumeroMov",   "Numero",      "Numero",       {.solaLettura = true, .sorgente = movimento}},
        {Nota,   nullptr,          "/",           {},             {.accanto = true}},
        {Campo,  "txtDerivatoMov", nullptr,       "Derivato",
                 {.accanto = true, .solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtDataMov",     "Data",        "Data",         {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtImportoMov",  "Importo",     "Importo",      {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtPagatoMov",   "Pagato",      "Pagato",       {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtDaPagare",    "Differenza",  "calDaPagare",  {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtRitenuta",    "Ritenuta",    "calRitenuta",  {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtCapitolo",    "Capitolo",    "calCapitolo",  {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtPersona",     "Persona",     "calPersona",   {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtUnita",       "Unit\u00e0",  "calUnita",     {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtFornitore",   "Fornitore",   "calFornitore", {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtEsercizio",   "Esercizio",   "calEsercizio", {.solaLettura = true, .sorgente = movimento}},
        {Campo,  "txtGestione",    "Gestione",    "calGestione",  {.solaLettura = true, .sorgente = movimento}},
    }));
    // Work on a registration starts from its date.
    PrimoCampo = txtData;

    // The page moves through tblCausali, while the combo box of the registration reads
    // tblCausaliView. Browsing the codes on the page thus uses a data set other than the one
    // behind the combo box.
    auto* causali = condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondavero, "tblCausali"), "idCausale",
                                       "Nome").sorgente;
    // The grid and the controls below it share one source, so the code selected in the grid is the
    // one being edited.
    condavero::ComponiPagine(pag, causali, {
        {"tbsCausali", "Causali", condavero::Colonna({
            Pezzo({Titolo, nullptr, "causali per le registrazioni di ogni condominio"}),
            condavero::Griglia("dbgCausali", causali, {{"Nome", "Nome", 220}, {"Segno", "Segno", 60}},
                               {.in = &dbgCausali}),
            condavero::Modulo({
                {Navigatore, "dbnavCausali", nullptr, {}, {.domanda = true}},
                {Campo,  "txtNomeCausale", "Nome",  "Nome",  {.suggerimento = "Nome della causale"}},
                {Scelta, "rdgSegnoCausale", "Segno", "Segno", {.voci = kSegniRegistro}},
                {Spunta, "ckRitenuta",     "Pagamento F24 ritenuta d'acconto", "bRitenuta"},
            }),
        }, {.margini = 4}), &tbsCausali},
    });

    // The filters above the list, on the list's own panel.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", nullptr, [](vcl::TPanel& filtri) {
            filtri.SetHeight(28);
            filtri.SetAlign(vcl::alTop);
        }, condavero::Linea({
            condavero::Spazio(1),
            Pezzo({Casella, "ckDaVerificare", "da verificare", {},
                   {.in = &ckDaVerificare, .clic = [this] { ckDaVerificareClick(); }}}),
            Pezzo({Casella, "ckDaAltriEsercizi", "da altri esercizi", {},
                   {.in = &ckDaAltriEsercizi, .clic = [this] { ckDaVerificareClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}})),
    }));
    // The filter panel was added with top alignment, and this gives it its place above the list.
    vcl::TControl::AlignControls(panGrigliaAiuto);

    // Field name, heading and width of each column, in the order shown.
    for (const auto& [campo, titolo, larghezza] :
         {std::tuple{"Progressivo", "Numero", 60}, std::tuple{"Derivato", "Der.", 40}, std::tuple{"Data", "Data", 80},
          std::tuple{"Importo", "Importo", 90}, std::tuple{"calCausale", "Causale", 130},
          std::tuple{"Descrizione", "Descrizione", 200}, std::tuple{"CodiceTributoF24", "Cod.Trib.", 60},
          std::tuple{"Verificato", "V", 30}})
        dbg->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(titolo), larghezza);

    // The previous handler is copied before being replaced; captured by value, it lives as long as
    // the new one.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Overrides whatever the previous handler chose, so closing frees the form.
        azione = vcl::caFree;
        // Clears the global only if it still points here, because another register may have been
        // created in the meantime.
        if (frmRegistro == this)
            frmRegistro = nullptr;
    };
}

TfrmRegistro::~TfrmRegistro()
{
    // The detail table is a member and is destroyed as soon as this body ends, before the base
    // destructor runs. FormDestroy has to come first, while the data sets registered with the base
    // still exist.
    FormDestroy();
    if (frmRegistro == this)
        frmRegistro = nullptr;
}

// The command text and the registrations precede the base call, which relies on the list of data
// sets being complete. The date format is applied at the end, if the register has the field.
void TfrmRegistro::FormCreate()
{
    // Without its command text the detail table would not have the entries of the year to look in,
    // so this comes before it is registered.
    ImpostaTestoComando(Gestione, tblMovimentiRegistro.get(), "ViewMovimentiEsercizio");
    RegistraDataSet(Registro());
    RegistraDataSet(tblMovimentiRegistro.get());
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
    // The tables of the condominium are registered only if its module is there; those of the
    // causal codes below are looked up through DelModulo.
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausali"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    TfrmMDIScheda::FormCreate();
    if (db::TADOTable* registro = Registro())
        if (db::TField* data = registro->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
}

// Fills the calculated fields for one row of the linked entry. The common routine goes first, then
// the two fields particular to this form: idGestione is looked up in Gestioni and its Descrizione
// goes into calGestione, and the same is done for the year.
void TfrmRegistro::tblMovimentiRegistroCalcFields(db::TDataSet* ds)
{
    CalcolaCampiMovimento(ds);
    CacheCondavero.CampoLookup(ds, "idGestione", "calGestione", "Gestioni", "Descrizione", "idGestione");
    CacheCondavero.CampoLookup(ds, "idEsercizio", "calEsercizio", "Esercizi", "Descrizione", "idEsercizio");
}

// Serves both boxes. The flags are stored in the data module and not in the form, so they have to
// be updated before the filter is switched on.
void TfrmRegistro::ckDaVerificareClick()
{
    if (damEsercizio == nullptr)
        return;
    damEsercizio->bDaVerificare = ckDaVerificare->Checked();
    damEsercizio->bDaAltriEsercizi = ckDaAltriEsercizi->Checked();
    if (db::TADOTable* registro = Registro()) {
        // Off first, so that the rows are tested again with the new flags.
        registro->SetFiltered(false);
        // With both boxes clear the filter stays off and the whole register is shown; one ticked
        // box is enough to turn it on.
        registro->SetFiltered(damEsercizio->bDaVerificare || damEsercizio->bDaAltriEsercizi);
    }
}

void TfrmRegistro::cmdVaiAlMovimentoClick()
{
    // An idMovimento of 0 means that the registration has no linked entry, and the click does
    // nothing.
    if (const int movimento = GetFieldAsInt(Registro(), "idMovimento"); movimento != 0)
        MostraMovimento(movimento, 0);
}

void TfrmRegistro::cmdCollegaMovimentoClick()
{
    // The picker gets the register's data set and the current year. Its result is not used here.
    static_cast<void>(ScegliMovimento(Registro(), nullptr, clsString(" da collegare"), Gestione.idEsercizio, 0, 1,
                                      false, false, nullptr, 0));
}

// Looks for a registration by its idMovCC, the number shown as Seriale. The text is trimmed and
// must be a whole decimal number: " 1234 " searches for 1234, while "12a" or an empty text does
// nothing.
void TfrmRegistro::cmdCercaIdClick()
{
    bool ok = false;
    const int id =
        vcl::InputBox(QString::fromUtf8("Registro di contabilit\u00e0"), QStringLiteral("Numero seriale?"), QString())
            .trimmed()
            .toInt(&ok, 10);
    // The order of the tests avoids a useless search: the register is searched only for a valid
    // number other than 0. The beep reports a number that was not found.
    if (ok && id != 0 && !LocateId(Registro(), "idMovCC", id))
        condavero::EmettiBeep();
}

// Created without an owner; the close handler frees it. A second call moves the global to the new
// form and leaves the first one open.
vcl::TForm* NuovoRegistro()
{
    frmRegistro = new TfrmRegistro();
    return frmRegistro;
}
