/*
 * Builds the window that lists the works of a condominium and shows, for the selected one, its
 * data and the movements booked on it. The works come from the shared table tblLavori, reached
 * through Master(), while the movements sit in a table owned by the form that follows the current
 * work through idLavoro. The constructor describes the controls as nested rows, and the builders
 * hand back pointers through the .in entries, so code that touches a control must come after the
 * call that builds it. FormCreate then registers the datasets and sets the date formats.
 */
#include "screen/forms/accounting/Lavori.h"

#include "engine/state/DataModuli.h"
#include "engine/rules/RegoleComuni.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/Scelte.h"
#include "engine/state/Condominio.h"
#include "engine/routines/ElencaUnitaCapitolo.h"
#include "engine/routines/MostraCapitolo.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <QAbstractItemView>

#include <exception>
#include <iterator>
#include <vector>

using vornbase::clsString;

condavero::TfrmLavori* frmLavori = nullptr;

namespace condavero {

namespace {

// The letter is the value bound to StatoAttuale, the text is what the user reads.
// ckStatoAttualeClick lists the texts in this order and turns the chosen position back into the
// letter, so position 2, "Sospeso", gives 'S'. Just the first character of the value reaches the
// filter, so two states must not begin with the same one.
constexpr VoceScelta kStati[] = {
    {"D", "Da iniziare"}, {"I", "Iniziato"}, {"S", "Sospeso"}, {"C", "Concluso"}, {"A", "Annullato"}};
// "Not applicable" has a value of its own, the underscore, here and in kCessioni, so it is a
// choice the user can select and not merely an empty field.
constexpr VoceScelta kBonus[] = {{"_", "_ non applicabile"}, {"1", "1 usufruisce 90%"}, {"2", "2 usufruisce 110%"}};
constexpr VoceScelta kCessioni[] = {{"_", "_ credito non cedibile o sconto non applicabile"},
                                    {"0", "0 credito non ceduto o non corrisposto"},
                                    {"1", "1 ceduto a soggetti diversi dai fornitori"},
                                    {"2", "2 corrisposto come sconto o ceduto a fornitori"},
                                    {"3", "3 corrisposto in parte come 1 e in parte come 2"}};

std::vector<ColonnaGriglia> ColonneMovimentiLavoro()
{
    // Each entry gives the field, the heading and the width. The names beginning with "cal" are
    // calculated fields that the constructor adds to tblMovimenti, so a new one here needs its
    // field there as well.
    return {{"Numero", "Numero", 50},          {"Derivato", "/", 20},          {"Data", "Data", 75},
            {"calCapitolo", "Capitolo", 150},  {"Importo", "Importo", 85},     {"Acconti", "Acconti", 85},
            {"Pagato", "Pagato", 85},          {"PagatoRit", "PagatoRit", 85}, {"calRitenuta", "Ritenuta", 85},
            {"DataPagRit", "DataPagRit", 75},  {"NoteBrevi", "NoteBrevi", 200}, {"AccontiEse", "AccontiEse", 85},
            {"AccontiGes", "AccontiGes", 85},  {"calFornitore", "Fornitore", 150}, {"calPersona", "Persona", 150},
            {"calUnita", "Unita", 80},         {"calTabella", "Tabella", 120}};
}

}  // namespace

TfrmLavori::TfrmLavori(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmLavori"));
    SetCaption(QStringLiteral("Lavori"));
    HelpKeyword = QStringLiteral("Lavori");
    datTipiIntervento_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipiIntervento"));
    // The form has its own table on Movimenti, so moving or editing here does not shift the cursor
    // of another one. The link on idLavoro ties it to the work selected in datMaster, and the
    // order begins with that same field, then runs by date and number.
    tblMovimenti = TabellaPropria("tblMovimentiLavoro", "Movimenti", datMaster.get(), "idLavoro", "idLavoro;Data;Numero", false);
    for (const char* campo : {"calNumero", "calCapitolo", "calPersona", "calUnita", "calFornitore", "calTabella"})
        regole::Calcolato(tblMovimenti.get(), campo);
    // The withholding as the entry's rows add it up.
    tblMovimenti->AddCalcField("calRitenuta", db::TFieldType::ftCurrency)->DisplayFormat = "#,##0.00";
    // Fills the calculated fields declared above for each row. The lambda captures nothing, so it
    // does not depend on the life of the form.
    tblMovimenti->OnCalcFields = [](db::TDataSet* ds) { CalcolaCampiMovimento(ds); };
    datMovimenti_ = FonteDi(tblMovimenti.get());
    pag->setTabText(0, QStringLiteral("&Lavoro"));
    lbDati->SetCaption(QStringLiteral("dati del lavoro"));
    db::TDataSource* master = datMaster.get();

    using enum TipoRiga;
    // Filled by ComponiForm through the .in entry of the "lkcmbTipo" row; it is null until that
    // call returns, which is why the drop-down is sized further down.
    vcl::TDBLookupComboBox* tipo = nullptr;
    ComponiForm(panGenerali, master, Modulo({
        {Campo,  "txtNome",        "Nome",        "Nome", {.in = &PrimoCampo, .suggerimento = "nome del lavoro"}},
        {Elenco, "lkcmbTipo",      "Tipo",        "idTipoIntervento",
                 {.in = &tipo, .lista = {datTipiIntervento_.get(), "idTipoIntervento", "calTipo"},
                  .suggerimento = "tipo di intervento"}},
        {Campo,  "txtProgressivo", "Progressivo", "Progressivo", {.suggerimento = "progressivo dell'intervento"}},
        {Nota,   "lblProgressivo", "numero progressivo dell'intervento"},
        {Campo,  "txtEdificio",    "Edificio",    "Edificio",
                 {.suggerimento = "numero dell'edificio sul quale si \xc3\xa8 effettuato l'intervento"}},
        {Nota,   "lblEdificio",    "numero progressivo dell'edificio"},
        {Campo,  "txtInizio",      "Inizio",      "Inizio", {.suggerimento = "data di inizio lavori"}},
        {Campo,  "txtFine",        "Fine",        "Fine", {.accanto = true, .suggerimento = "data di fine lavori"}},
        {Scelta, "rdgStato",       "Stato",       "StatoAttuale", {.voci = kStati, .colonne = 3}},
        {Scelta, "rdgBonus",       "SuperBonus",  "TipoBonus", {.voci = kBonus, .colonne = 2}},
        {Scelta, "rdgCessione",    "Cessione",    "TipoCessione", {.voci = kCessioni, .colonne = 1}},
        {Testo,  "txtNote",        "Note",        "Note", {.suggerimento = "Note libere"}},
    }));
    // A wide drop-down of 35 rows: the names of the types are long.
    tipo->setMaxVisibleItems(35);
    tipo->view()->setMinimumWidth(560);

    // The movements grid is read-only: a movement is changed by going to it, with the button or a
    // double click, or is taken out of the work with cmdTogli, the one button here marked as
    // writing.
    ComponiPagine(pag, master, {
        {"tbsMovimenti", "&Movimenti", Colonna({
            Pezzo({Titolo, nullptr, "Movimenti del Lavoro selezionato"}),
            Linea({
                Pezzo({Comando, "cmdMovimento", "movimento", {},
                       {.in = &cmdMovimento, .clic = [this] { cmdMovimentoClick(); },
                        .suggerimento = "va al movimento"}}),
                Pezzo({Comando, "cmdTogli", "togli", {},
                       {.in = &cmdTogli, .clic = [this] { cmdTogliClick(); },
                        .scrive = true, .suggerimento = "togli il Movimento"}}),
                Pezzo({Comando, "cmdUnita", "unita", {},
                       {.in = &cmdUnita, .clic = [this] { cmdUnitaClick(); },
                        .suggerimento = "elenca le unit\xc3\xa0 interessate"}}),
                Pezzo({Comando, "cmdCapitolo", "capitolo", {},
                       {.in = &cmdCapitolo, .clic = [this] { cmdCapitoloClick(); }}}),
            }, {.compatta = true}),
            Griglia("dbgMovimenti", datMovimenti_.get(), ColonneMovimentiLavoro(),
                    {.in = &dbgMovimenti, .solaLettura = true, .doppioClic = [this] { cmdMovimentoClick(); }}),
        }, {.margini = 4}), &tbsMovimenti},
    });

    // The filter above the list, on the list's own panel.
    ComponiForm(panGrigliaAiuto, nullptr, Liberi({
        Contenitore<vcl::TPanel>("panStato", nullptr, [](vcl::TPanel& stato) {
            stato.SetHeight(30);
            stato.SetAlign(vcl::alTop);
        }, Linea({
            Pezzo({Casella, "ckStatoAttuale", "filtra per stato", {},
                   {.in = &ckStatoAttuale, .clic = [this] { ckStatoAttualeClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}, .compatta = true})),
    }));

    dbg->AddColumn(QStringLiteral("Progressivo"), QStringLiteral("Progr."), 50);
    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 220);
    dbg->AddColumn(QStringLiteral("StatoAttuale"), QStringLiteral("Stato"), 45);
    dbg->AddColumn(QStringLiteral("Inizio"), QStringLiteral("Inizio"), 75);
    dbg->AddColumn(QStringLiteral("Fine"), QStringLiteral("Fine"), 75);

    // The handler already set is kept and called first, so its work on closing still takes place;
    // the action is set afterwards, so caFree wins over whatever that handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // The works table belongs to the data module and outlives the form: a filter left on would
        // go on hiding works from whoever uses the table next.
        if (db::TDataSet* lavori = Master())
            lavori->SetFiltered(false);
        azione = vcl::caFree;
        // The global is cleared only if it still points at this form, since NuovoLavori may
        // already have put a newer one there. The destructor repeats the test for a form destroyed
        // without being closed.
        if (frmLavori == this)
            frmLavori = nullptr;
    };
}

TfrmLavori::~TfrmLavori()
{
    FormDestroy();
    if (frmLavori == this)
        frmLavori = nullptr;
}

void TfrmLavori::FormCreate()
{
    // The three datasets are registered before the base FormCreate runs, and the date formats are
    // set after it, on the fields found by then; a field that is not there is skipped.
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblLavori"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipiIntervento"));
    RegistraDataSet(tblMovimenti.get());
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* lavori = Master())
        for (const char* campo : {"Inizio", "Fine"})
            if (db::TField* field = lavori->FindField(campo))
                field->DisplayFormat = "dd/mm/yyyy";
}

void TfrmLavori::ckStatoAttualeClick()
{
    db::TDataSet* lavori = Master();
    if (lavori == nullptr || damCondominio == nullptr)
        return;
    // The state is asked for only when the box is ticked, and it must be stored in the module
    // before the filter is switched on below. A cancelled choice or a position outside the table
    // stores 0 instead of a letter.
    if (ckStatoAttuale->Checked()) {
        vornbase::clsStrings stati;
        for (const VoceScelta& stato : kStati)
            stati.AddString(clsString(stato.testo));
        bool scelto = false;
        const int posizione = ScegliDaElenco(nullptr, clsString(), stati, false,
                                             clsString("Filtra i Lavori per stato attuale"), nullptr, true, -1, &scelto);
        damCondominio->cFiltroStatoLavori =
            scelto && posizione >= 0 && posizione < static_cast<int>(std::size(kStati)) ? kStati[posizione].valore[0]
                                                                                          : 0;
    }
    // The id is read before the filter and the refresh, as both can move the cursor; afterwards
    // the form goes back to the same work. An id of 0 means there was no work to return to.
    const int corrente = GetFieldAsInt(lavori, "idLavoro");
    lavori->SetFiltered(ckStatoAttuale->Checked());
    RefreshDataSet(lavori);
    if (corrente != 0)
        TornaSuId(lavori, "idLavoro", corrente, "TfrmLavori::ckStatoAttualeClick");
}

void TfrmLavori::cmdMovimentoClick()
{
    // A closed or empty table gives 0, and so does a row without an id; in those cases the click
    // does nothing.
    const int id = tblMovimenti->Active() && !tblMovimenti->IsEmpty() ? GetFieldAsInt(tblMovimenti.get(), "idMovimento")
                                                                      : 0;
    if (id != 0)
        MostraMovimento(id, 0);
}

void TfrmLavori::cmdTogliClick()
{
    if (!tblMovimenti->Active() || tblMovimenti->IsEmpty() || GetFieldAsInt(tblMovimenti.get(), "idMovimento") == 0)
        return;
    if (!regole::Conferma("Tolgo il Movimento selezionato dal Lavoro corrente?", true))
        return;
    try {
        tblMovimenti->Edit();
        // Only the link is emptied. The movement itself stays in Movimenti, and after the refresh
        // it no longer matches the idLavoro of the current work, so it leaves the grid.
        tblMovimenti->FieldByName("idLavoro")->Clear();
        tblMovimenti->Post();
        RefreshDataSet(tblMovimenti.get());
    } catch (const std::exception& errore) {
        // A failed Post can leave the table in edit state with the link emptied but not saved. The
        // change is dropped before the message appears, so the grid is back to browsing the stored
        // row.
        if (tblMovimenti->State() != db::TDataSetState::dsBrowse)
            tblMovimenti->Cancel();
        MostraEccezione(errore);
    }
}

void TfrmLavori::cmdUnitaClick()
{
    const int capitolo = tblMovimenti->Active() && !tblMovimenti->IsEmpty()
                             ? GetFieldAsInt(tblMovimenti.get(), "idCapitolo")
                             : 0;
    if (capitolo != 0)
        ElencaMillesimiCapitolo(capitolo);
}

void TfrmLavori::cmdCapitoloClick()
{
    if (!tblMovimenti->Active() || tblMovimenti->IsEmpty())
        return;
    // The chapter is opened together with the management account of the movement, taken from the
    // same row.
    const int capitolo = GetFieldAsInt(tblMovimenti.get(), "idCapitolo");
    if (capitolo != 0)
        MostraCapitolo(capitolo, GetFieldAsInt(tblMovimenti.get(), "idGestione"));
}

}  // namespace condavero

vcl::TForm* NuovoLavori()
{
    // The caller gets a plain pointer and need not delete it after a close, because the close
    // handler asks for caFree.
    frmLavori = new condavero::TfrmLavori();
    return frmLavori;
}
