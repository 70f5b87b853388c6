/*
 * Runs the card of the accounting entries of the current Gestione, either estimated (type 0) or
 * actual (type 1), with its list, quick search, manual split, notes, script and attachment pages.
 * The constructor builds data sets, grid and pages, FormCreate joins the shared tables, and
 * FormShow applies the kept options. From then on a move in the list reaches CambioScheda, which
 * fits the card to the entry's chapter, and a change of page or of split row reaches
 * AttivaDettagli, which opens, closes or holds the detail tables. The filter and the totals are
 * computed from the check boxes and the global Gestione. Tables taken from the data modules are
 * only borrowed, so the destructor undoes the links made here.
 */
#include "screen/forms/accounting/Movimenti.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/Condominio.h"
#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"


#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace condavero {

using vornbase::clsString;

namespace {

std::string Cp(const QString& testo)
{
    return FromQt(testo);
}

// For literals with accented letters: the bytes written in the source are UTF-8 and go through a
// conversion before they become a message, as in the refusal shown by cmdSpostaClick. Plain ASCII
// literals are passed to clsString directly.
clsString Utf8(const char* testo)
{
    return clsString(testo).FromUtf8();
}

// A null title is handed to the grid as an empty one; the columns appear in the order of the list.
void Colonne(TVornDBGrid* griglia, std::initializer_list<std::pair<const char*, const char*>> colonne)
{
    for (const auto& [campo, titolo] : colonne)
        griglia->AddColumn(QString::fromUtf8(campo), titolo != nullptr ? QString::fromUtf8(titolo) : QString());
}

// The columns of the grids of the quick search.
std::vector<ColonnaGriglia> ColonneRicercaMovimenti()
{
    return {{"Numero"},        {"Derivato", "/"}, {"Data"},       {"Importo"},          {"Ritenuta", "Ritenuta"},
            {"Pagato"},        {"PagatoRit"},     {"DataPagamento"}, {"DataPagRit"},     {"Capitolo"},
            {"Nominativo", "Persona"}, {"Sigla", "Unità"}, {"VoceSP"}};
}

}  // namespace

// Turns typed text into the scaled integer held by db::Currency, which counts ten-thousandths: an
// amount of twelve and a half gives 125000. Text that cannot be read as an amount gives no value,
// which differs from a valid 0, so a caller can refuse the first and still search for the second.
std::optional<long long> ImportoDigitato(const QString& testo)
{
    db::Currency importo;
    if (!db::formats::ParseCurrency(testo.toStdString(), importo))
        return std::nullopt;
    return importo.Val;
}

// A type other than 1 falls back to 0, so the rest of the class can test for 1 alone. The body
// follows a fixed order: data sets and sources first, because the declarations and controls below
// take their raw pointers, then the grid and pages, then the handlers that use those controls.
TfrmMovimenti::TfrmMovimenti(QWidget* owner, int tipo) : TfrmMDIScheda(owner), TipoMovimento(tipo == 1 ? 1 : 0)
{
    SetCaption(QStringLiteral("Movimenti"));
    HelpKeyword = QStringLiteral("Movimenti");
    resize(1200, 720);
    panTab->SetWidth(560);
    tbsGenerali->setObjectName(QStringLiteral("tbsGenerali"));
    pag->setTabText(0, QStringLiteral("Dati"));
    lbDati->SetCaption(QStringLiteral("dati per il riparto del Movimento"));

    sqlCerca = std::make_unique<db::TADOQuery>();
    sqlImpDerUnita = std::make_unique<db::TADOQuery>();
    for (std::unique_ptr<db::TADOTable>* tabella : {&tblImpDerLavori, &tblAllegatiMov, &tblImportiDerivati,
                                                    &tblImpDerCapitoli, &tblImpDerPersone, &tblRateDer})
        *tabella = std::make_unique<db::TADOTable>();
    for (std::unique_ptr<db::TDataSource>* fonte : {&datCerca, &datImportiDerivati, &datImpDerCapitoli,
                                                    &datImpDerPersone, &datImpDerUnita, &datImpDerLavori, &datRateDer})
        *fonte = std::make_unique<db::TDataSource>();
    db::TDataSource* condomini = DelModulo<db::TDataSource>(damCondavero, "datCondomini");
    // Declares each set with its table, its sort index and the master field that restricts its
    // rows. The first field of an index pairs with the master field: attachments follow the entry
    // through idMaster and IdMovimento, chapters follow the year, persons and works the
    // condominium. The callbacks capture this form, so the sets must not outlive it.
    CollegaDati(ConnessioneMovimenti(), {
        {.dati = sqlCerca.get(), .nome = "sqlCerca", .solaLettura = true, .fonte = datCerca.get()},
        {.dati = tblImpDerLavori.get(), .nome = "tblImpDerLavori", .tabella = "Lavori", .indice = "IdCondominio;Nome",
         .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true, .fonte = datImpDerLavori.get(),
         .dopoScorre = [this](db::TDataSet* ds) { tblImpDerPersoneAfterScroll(ds); }},
        {.dati = tblAllegatiMov.get(), .nome = "tblAllegatiMov", .tabella = "Allegati", .indice = "idMaster;DataFile",
         .master = datMaster.get(), .campiMaster = "IdMovimento",
         .nuovo = [this](db::TDataSet* ds) {
             // Without a saved entry the row would belong to nobody and never show again.
             if (GetFieldAsInt(Master(), "idMovimento") == 0)
                 throw std::runtime_error("Manca il Movimento a cui collegare l'allegato!");
             // Must stay the same number as in the Tipo=8 filter set below. With another value the
             // attachment would be saved and then drop out of its own list, because the filter
             // would reject it.
             SetFieldAsInt(ds, "Tipo", 8);
             SetFieldAsInt(ds, "idCondominio", Gestione.idCondominio);
         }},
        {.dati = tblImportiDerivati.get(), .nome = "tblImportiDerivati", .tabella = "ImportiDerivati",
         .indice = "idMovimento;Ordine", .master = datMaster.get(), .campiMaster = "IdMovimento",
         .calcola = [this](db::TDataSet* ds) { tblImportiDerivatiCalcFields(ds); },
         .nuovo = [this](db::TDataSet* ds) { tblImportiDerivatiNewRecord(ds); }, .fonte = datImportiDerivati.get(),
         .dopoRegistra = [this](db::TDataSet* ds) { tblImportiDerivatiAfterPost(ds); },
         .dopoScorre = [this](db::TDataSet*) { AttivaDettagli(); }},
        {.dati = tblImpDerCapitoli.get(), .nome = "tblImpDerCapitoli", .tabella = "Capitoli",
         .indice = "IdEsercizio;Nome", .master = DelModulo<db::TDataSource>(damCondominio, "datEsercizi"),
         .campiMaster = "IdEsercizio", .solaLettura = true, .fonte = datImpDerCapitoli.get()},
        {.dati = tblImpDerPersone.get(), .nome = "tblImpDerPersone", .tabella = "Persone",
         .indice = "IdCondominio;Nominativo", .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true,
         .fonte = datImpDerPersone.get(), .dopoScorre = [this](db::TDataSet* ds) { tblImpDerPersoneAfterScroll(ds); }},
        {.dati = sqlImpDerUnita.get(), .nome = "sqlImpDerUnita", .solaLettura = true, .fonte = datImpDerUnita.get()},
        {.dati = tblRateDer.get(), .nome = "tblRateDer", .tabella = "Rate", .indice = "IdGestione;Data",
         .master = DelModulo<db::TDataSource>(damCondominio, "datGestioni"), .campiMaster = "IdGestione",
         .solaLettura = true, .fonte = datRateDer.get()},
    });
    for (db::TDataSet* set : std::initializer_list<db::TDataSet*>{sqlCerca.get(), tblImpDerLavori.get(),
                                                                  tblAllegatiMov.get(), tblImportiDerivati.get(),
                                                                  tblImpDerCapitoli.get(), tblImpDerPersone.get(),
                                                                  tblRateDer.get()})
        FormatiNumeri(set);
    // The Allegati table is shared by several kinds of owner, told apart by Tipo. The master link
    // alone compares only ids, so without this filter the attachments of another kind of record
    // with the same number would appear under the entry.
    tblAllegatiMov->SetFilter("Tipo=8");
    tblAllegatiMov->SetFiltered(true);
    // These columns exist only in memory and are filled by tblImportiDerivatiCalcFields. A name
    // changed here has to change there too, and in the columns of the split grid.
    for (const char* campo : {"calCapitolo", "calPersona", "calUnita", "calRata"})
        tblImportiDerivati->AddCalcField(campo, db::TFieldType::ftString);
    // Starts on id 0, which this form treats as no id, so the list of units is empty until a
    // person is known. tblImpDerPersoneAfterScroll then replaces the text with that person's
    // units.
    sqlImpDerUnita->SetSQL(
        "select distinct idUnita,Sigla,Ordine from Unita\nwhere idUnita in(0)\norder by " + sqlEngine->SqlNullsFirst("Ordine") + ",Sigla");
    // A source of its own over the chapter list, so that moving in that list can recompute the
    // chapter's total. It stays without a data set until FormCreate, and cmdRicalcolaCapitoliClick
    // returns at once while that is so.
    datFiltro = std::make_unique<db::TDataSource>();
    datMovimentiTipi = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblMovimentiTipi"));
    datTipoMovimenti = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipoMovimenti"));

    // Order matters from here on: the grid side creates dbgCerca2 and the table combo, the pages
    // create dbgCerca and the search boxes, and PreparaPagine and CaricaFiltroTabelle then use
    // controls from both groups.
    CostruisciGriglia();
    ComponiPagine(pag, datMaster.get(), {
        {"tbsSuddivisione", "Suddiv.",  Suddivisione(),                                  &tbsSuddivisione},
        {"tbsCerca",        "Cerca",    Cerca(),                                         &tbsCerca},
        {"TabSheet2",       "Note",     Note(),                                          &TabSheet2},
        {"tbsScript",       "Script",   Script(),                                        &tbsScript},
        {"tbsAllegati",     "Allegati", Componente<TfraAllegati>("frAllegati", &frAllegati), &tbsAllegati},
    });
    PreparaPagine();
    // This table belongs to the data module, not to the form. While the form lives its rows follow
    // the form's current entry; the destructor takes the link back.
    if (auto* tipi = DelModulo<db::TADOTable>(damEsercizio, "tblMovimentiTipi")) {
        // Linked to the current entry, so that a new row belongs to it.
        tipi->SetMasterSource(datMaster.get());
        tipi->MasterFields = "IdMovimento";
    }
    CaricaFiltroTabelle();

    pag->OnChange = [this](QObject*) {
        pagChange();
        AttivaDettagli();
    };
    // A failure while saving the options is only traced, so it cannot keep the form open. The form
    // is freed on close, not hidden, which is why the options have to be written before that.
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        try {
            SalvaOpzioni();
        } catch (...) {
            vornbase::TracciaEccezione("TfrmMovimenti::OnClose");
        }
        azione = vcl::caFree;
    };
}

TfrmMovimenti::~TfrmMovimenti()
{
    FormDestroy();
    RilasciaDettagli();
    // Takes back the reuse of calculated texts that FormCreate switched on, so the entries' data
    // set is left as it was before this form used it.
    if (db::TDataSet* master = Master()) {
        master->KeepCalculatedCells = false;
        master->CalculatedFrom.clear();
    }
    // Another form may have linked the shared table to its own entry in the meantime. The link is
    // removed only if it still points to this form's source; clearing it blindly would cut off the
    // other form.
    if (auto* tipi = DelModulo<db::TADOTable>(damEsercizio, "tblMovimentiTipi");
        tipi != nullptr && tipi->MasterSource() == datMaster.get())
        tipi->SetMasterSource(nullptr);
    // The sources let go of their data sets before the members are destroyed. The frames are child
    // widgets, deleted later by the base class, so without this they would still point to tables
    // that no longer exist, such as tblAllegatiMov.
    datMaster->SetDataSet(nullptr);
    frameMovimenti->datMasterFrame->SetDataSet(nullptr);
    frAllegati->datAllegati->SetDataSet(nullptr);
}

// Builds the main page around the entry frame: the strumenti passed in follow the duplicate and
// move buttons on the tool bar, and sotto goes below the frame. It has to run before the form is
// created and shown, because CambioScheda, FormShow, SalvaOpzioni and the destructor all use
// frameMovimenti, which is made here.
void TfrmMovimenti::ComponiGenerali(std::vector<Elemento> strumenti, std::vector<Elemento> sotto)
{
    using enum TipoRiga;
    std::vector<Elemento> comandi = {
        Pezzo({Comando, "cmdDuplica", "duplica", {},
               {.in = &cmdDuplica, .clic = [this] { cmdDuplicaClick(); },
                .scrive = true, .suggerimento = "Duplica il Movimento"}}),
        Pezzo({Comando, "cmdSposta", "sposta", {},
               {.in = &cmdSposta, .clic = [this] { cmdSpostaClick(); }, .scrive = true,
                .suggerimento = "Sposta il Movimento in un'altra Gestione "}}),
    };
    std::move(strumenti.begin(), strumenti.end(), std::back_inserter(comandi));
    // The entry's fields are made before the commands above them, so that Tab reaches them first.
    ComponiForm(panGenerali, datMaster.get(), Liberi({Componente<TfrMovimenti>("frameMovimenti", &frameMovimenti)}));
    // The frame already exists at this point, so it is only given its place in the column, with
    // the stretch; making it a second time would leave two.
    std::vector<Elemento> colonna = {
        Pannello("panStrumenti", Linea(std::move(comandi), {.margini = 2, .compatta = true}), {.in = &panStrumenti}),
        Posto(frameMovimenti, 1),
    };
    std::move(sotto.begin(), sotto.end(), std::back_inserter(colonna));
    ComponiForm(panGenerali, datMaster.get(), Colonna(std::move(colonna), {.margini = 0}));

    frameMovimenti->Collega(this);
    // Only a starting value: FormShow and SalvaOpzioni choose again between the amount and the
    // date, following the SaltaData option.
    PrimoCampo = frameMovimenti->txtImporto;
    frameMovimenti->cmdCercaMovimento->OnClick = [this](QObject*) { frameMovimenticmdCercaMovimentoClick(); };
    frameMovimenti->cmdEstratto->OnClick = [this](QObject*) { frameMovimenticmdEstrattoClick(); };
    frameMovimenti->ckSaltaData->OnClick = [this](QObject*) { SalvaOpzioni(); };
}

// Fills the list and the area around it: the two option boxes on top, and at the bottom a second
// result grid and the chapter filter, both hidden at first. The second grid reads the same source
// as the one on the search page, so the two show the same rows and the same current row.
void TfrmMovimenti::CostruisciGriglia()
{
    Colonne(dbg, {{"calNumero", "Numero"},
                  {"Data", nullptr},
                  {"Importo", nullptr},
                  {"calCapitolo", "Capitolo"},
                  {"calPersona", "Persona"},
                  {"calUnita", "Unita"},
                  {"calFornitore", "Fornitore"},
                  {"calTabella", "Tabella"},
                  {"Pagato", nullptr},
                  {"calDifferenza", "Residuo"},
                  {"NoteBrevi", nullptr}});
    dbg->ReadOnly = true;
    using enum TipoRiga;
    // The handlers use pointers filled in while these pieces are built. Both boxes share one
    // handler, because either of them changes the arguments of the same filter.
    ComponiForm(panGrigliaAiuto, nullptr, Liberi({
        Contenitore<vcl::TPanel>("panOpzioniGriglia", nullptr, [](vcl::TPanel& opzioni) {
            opzioni.SetHeight(24);
            opzioni.SetAlign(vcl::alTop);
        }, Linea({
            Pezzo({Casella, "ckMostraDerivati", "mostra derivati", {},
                   {.in = &ckMostraDerivati, .clic = [this] { ckFiltraCapitoliClick(); }}}),
            Pezzo({Casella, "ckFiltraCapitoli", "filtra capitoli", {},
                   {.in = &ckFiltraCapitoli, .clic = [this] { ckFiltraCapitoliClick(); }}}),
        }, {.bordi = {4, 0, 4, 0}, .compatta = true})),
        Componente<TVornDBGrid>("dbgCerca2", &dbgCerca2, [this](TVornDBGrid& griglia) {
            griglia.SetHeight(160);
            griglia.SetAlign(vcl::alBottom);
            griglia.SetDataSource(datCerca.get());
            griglia.ReadOnly = true;
            griglia.setVisible(false);
        }),
        Contenitore<vcl::TPanel>("panFiltroCapitoli", &panFiltroCapitoli, [](vcl::TPanel& filtro) {
            filtro.SetHeight(200);
            filtro.SetAlign(vcl::alBottom);
        }, Colonna({
            Pezzo({Lista, "cmbFiltroTabelle", {}, {},
                   {.in = &cmbFiltroTabelle, .cambia = [this] { cmbFiltroTabelleClick(); }}}),
            Griglia("dbgFiltroCapitoli", datFiltro.get(), {{"Nome", "Capitolo", 260}},
                    {.in = &dbgFiltroCapitoli, .solaLettura = true}),
            Linea({
                Pezzo({Edit, "txtTotaleCapitolo", {}, {}, {.in = &txtTotaleCapitolo}}, 1),
                Pezzo({Comando, "cmdRicalcolaCapitoli", "agg.", {},
                       {.in = &cmdRicalcolaCapitoli, .clic = [this] { cmdRicalcolaCapitoliClick(); },
                        .suggerimento = "ricalcola il totale dei movimenti del capitolo selezionato"}}),
            }),
        }, {.bordi = {4, 2, 4, 2}})),
    }));
    panFiltroCapitoli->setVisible(false);
    // Alignment in the manner of the VCL is not recomputed by a plain setVisible, so the panel is
    // laid out again after a part is shown or hidden. The same call follows the other visibility
    // changes on this panel.
    vcl::TControl::AlignControls(panGrigliaAiuto);
    for (const ColonnaGriglia& colonna : ColonneRicercaMovimenti())
        dbgCerca2->AddColumn(QString::fromLatin1(colonna.campo),
                             colonna.titolo != nullptr ? QString::fromUtf8(colonna.titolo) : QString());
    cmbFiltroTabelle->SetStyle(vcl::csDropDownList);
    txtTotaleCapitolo->SetReadOnly(true);
    // A move in the chapter list recomputes the total at once; the button next to the total does
    // the same by hand, for when amounts have changed but the chapter has not.
    datFiltro->OnDataChange = [this](db::TDataSource*, db::TField*) { cmdRicalcolaCapitoliClick(); };
}

// Attaches the behaviour that the page descriptions do not carry. It needs the pages already
// composed, since it uses their controls directly.
void TfrmMovimenti::PreparaPagine()
{
    for (vcl::TEdit* edit : {txtCercaNumero, txtCercaImpDa, txtCercaImpA, txtAssegno, txtCercaPagato, txtCapitolo,
                             txtTabella, txtNominativo, txtFornitore, txtCercaNote, txtCercaRitenuta})
        edit->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
            // Enter starts the search from whichever box has the focus. Setting the key to 0 marks
            // it as used, so it does not go on to trigger its usual action as well.
            if (key == vcl::VK_RETURN) {
                cmdCercaNumeroClick();
                key = 0;
            }
        };
    // One radio button must be on from the start. The choice counts only while the box for entries
    // with a withholding is ticked; otherwise cmdCercaNumeroClick does not look at it.
    rbDaVersare->SetChecked(true);
    SuDoppioClic(dbgCerca->viewport(), [this] { dbgCercaDblClick(); });
    SuDoppioClic(dbgCerca2->viewport(), [this] { dbgCercaDblClick(); });

    dbnavImportiDerivati->BeforeAction = [this](TNavigateBtn quale, bool& continua) {
        dbnavImportiDerivatiBeforeAction(static_cast<int>(quale), continua);
    };
    for (vcl::TButton* bottone :
         {cmdImpDerCapitolo, cmdImpDerPersona, cmdImpDerUnita, cmdImpDerLavoro, cmdImpDerRata}) {
        // The rata button is created only for actual entries (type 1), so for estimates its
        // pointer is still null here.
        if (bottone == nullptr)
            continue;
        bottone->setFixedWidth(26);
        bottone->SetTabStop(false);
    }
    // The chapter of a split row decides whether a person and a unit are asked for, so their
    // fields are shown or hidden again as soon as the chapter list closes.
    lkcmbImpDerCapitolo->OnCloseUp = [this](QObject*) { AttivaDettagli(); };

    dbnavMovimentiTipi->SetVisibile(TNavigateBtn::nbEdit, false);
    memImportazione->SetReadOnly(true);
    // The parameters take the page's height with the detail below them.
    memParametriScript->setMaximumHeight(QWIDGETSIZE_MAX);
}

Elemento TfrmMovimenti::Cerca()
{
    using enum TipoRiga;
    // Typing the minimum copies it to the maximum, so a single amount finds exactly that amount.
    // For a range the maximum has to be typed after the minimum: 50 sets both to 50, then 80 in
    // the second box gives 50 to 80. Changing the minimum again overwrites the 80.
    const auto copia = [this] { txtCercaImpA->SetText(txtCercaImpDa->Text()); };
    return Colonna({
        Striscia("ricerca rapida dei Movimenti"),
        ConRighe(Modulo(nullptr, {
            {Edit,    "txtCercaNumero",   "Numero Movimento",     {}, {.in = &txtCercaNumero}},
            {Edit,    "txtCercaImpDa",    "Importo minimo",       {}, {.in = &txtCercaImpDa, .cambia = copia}},
            {Edit,    "txtCercaImpA",     "Importo massimo",      {}, {.in = &txtCercaImpA}},
            {Edit,    "txtAssegno",       "Numero assegno",       {}, {.in = &txtAssegno}},
            {Edit,    "txtCercaPagato",   "Pagato",               {}, {.in = &txtCercaPagato}},
            {Edit,    "txtCapitolo",      "Capitolo",             {}, {.in = &txtCapitolo}},
            {Edit,    "txtTabella",       "Tabella",              {}, {.in = &txtTabella}},
            {Edit,    "txtNominativo",    "Persona",              {}, {.in = &txtNominativo}},
            {Edit,    "txtFornitore",     "Fornitore ditta o CF", {}, {.in = &txtFornitore}},
            {Edit,    "txtCercaNote",     "Note",                 {}, {.in = &txtCercaNote}},
            {Edit,    "txtCercaRitenuta", "Ritenuta",             {}, {.in = &txtCercaRitenuta, .cambia = copia}},
            {Casella, "ckNoRiparto",      "No riparto",           {}, {.in = &ckNoRiparto}},
            {Casella, "ckDaPagare",       "Da pagare",            {}, {.in = &ckDaPagare}},
            {Casella, "ckSenzaRitenuta",  "Senza ritenuta",       {}, {.in = &ckSenzaRitenuta}},
            {Casella, "ckConRitenuta",    "Con ritenuta",         {}, {.in = &ckConRitenuta}},
        }), {Gruppo("rgRitenuta", " ritenuta ", Linea({
            Pezzo({Radio, "rbDaVersare", "Da versare", {}, {.in = &rbDaVersare}}),
            Pezzo({Radio, "rbVersata",   "Versata",    {}, {.in = &rbVersata}}),
            Pezzo({Radio, "rbEntrambe",  "Entrambe",   {}, {.in = &rbEntrambe}}),
        }))}),
        Linea({
            Pezzo({Comando, "cmdCercaNumero", "Cerca", {},
                   {.in = &cmdCercaNumero, .clic = [this] { cmdCercaNumeroClick(); },
                    .suggerimento = "Cerca i Movimenti in base ai parametri compilati"}}),
            Pezzo({Casella, "ckMostraRicerca", "Mostra ricerca", {},
                   {.in = &ckMostraRicerca, .clic = [this] {
                        // The grid near the list shows the results of the search page, so they
                        // stay in view while another page is open. Hiding it leaves the query and
                        // its rows untouched.
                        dbgCerca2->setVisible(ckMostraRicerca->Checked());
                        vcl::TControl::AlignControls(panGrigliaAiuto);
                    }}}),
        }, {.compatta = true}),
        Griglia("dbgCerca", datCerca.get(), ColonneRicercaMovimenti(), {.in = &dbgCerca, .solaLettura = true}),
    }, {.margini = 4});
}

// Builds the page on which an entry is divided by hand into parts. The fields are bound to the
// split rows, not to the entry, by the source given to the whole page. The order of the rows in
// the vector is the order on screen.
Elemento TfrmMovimenti::Suddivisione()
{
    const bool consuntivo = TipoMovimento == 1;
    using enum TipoRiga;
    std::vector<RigaScheda> righe = {
        {Campo,   "txtImpDerImporto",    "Importo",  "Importo",
                  {.in = &txtImpDerImporto, .suggerimento = "Importo"}},
        {Elenco,  "lkcmbImpDerCapitolo", "Capitolo", "idCapitolo",
                  {.in = &lkcmbImpDerCapitolo, .lista = {datImpDerCapitoli.get(), "idCapitolo", "Nome"}}},
        {Comando, "cmdImpDerCapitolo",   "...",      {},
                  {.in = &cmdImpDerCapitolo, .clic = [this] { actImpDerSceltaCapitoloExecute(); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "ricerca del Capitolo"}},
        {Elenco,  "lkcmbImpDerPersona",  "Persona",  "idPersona",
                  {.in = &lkcmbImpDerPersona, .lista = {datImpDerPersone.get(), "idPersona", "Nominativo"},
                   .suggerimento = consuntivo ? "Eventuale persona (per importi esclusivi/personali)"
                                              : "Proprietario, Affittuario o Usufruttuario",
                   .nomeEtichetta = "lblImpDerPersona", .inEtichetta = &lblImpDerPersona}},
        {Comando, "cmdImpDerPersona",    "...",      {},
                  {.in = &cmdImpDerPersona, .clic = [this] { actImpDerSceltaPersonaExecute(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "ricerca della persona"}},
        {Elenco,  "lkcmbImpDerUnita",    "Unità",    "idUnita",
                  {.in = &lkcmbImpDerUnita, .lista = {datImpDerUnita.get(), "idUnita", "Sigla"},
                   .suggerimento = consuntivo ? "Eventuale Unità immobiliare" : "Unità immobiliare",
                   .nomeEtichetta = "lblImpDerUnita", .inEtichetta = &lblImpDerUnita}},
        {Comando, "cmdImpDerUnita",      "...",      {},
                  {.in = &cmdImpDerUnita, .clic = [this] { actImpDerSceltaUnitaExecute(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "ricerca dell'unità"}},
        {Campo,   "txtImpDerOrdine",     "Ordine",   "Ordine"},
        {Elenco,  "lkcmbImpDerLavoro",   "Lavoro",   "idLavoro",
                  {.in = &lkcmbImpDerLavoro, .lista = {datImpDerLavori.get(), "idLavoro", "Nome"},
                   .suggerimento = consuntivo ? "Eventuale lavoro per la detrazione fiscale"
                                              : "lavoro per la detrazione fiscale"}},
        {Comando, "cmdImpDerLavoro",     "...",      {},
                  {.in = &cmdImpDerLavoro, .accanto = true, .suggerimento = "lavoro per la detrazione fiscale"}},
    };
    // Only an actual entry can be tied to a rata, so the field and its button exist for type 1
    // alone and their pointers stay null otherwise. They are added before the notes to keep those
    // last.
    if (consuntivo)
        righe.insert(righe.end(), {
            {Elenco,  "lkcmbImpDerRata", "Rata", "idRata",
                      {.in = &lkcmbImpDerRata, .lista = {datRateDer.get(), "idRata", "Data"},
                       .suggerimento = "Eventuale rata collegata a questo incasso",
                       .nomeEtichetta = "lblImpDerRata", .inEtichetta = &lblImpDerRata}},
            {Comando, "cmdImpDerRata",   "...",  {},
                      {.in = &cmdImpDerRata, .clic = [this] {
                           if (!lkcmbImpDerRata->isHidden())
                               static_cast<void>(ScegliRate(tblImportiDerivati.get(), nullptr, nullptr));
                       }, .scrive = true, .accanto = true, .suggerimento = "ricerca della scadenza della rata"}},
        });
    righe.push_back({Campo, "txtImpDerNote", "Note", "NoteDer", {.suggerimento = "Note brevi"}});
    return ConFonte(datImportiDerivati.get(), Colonna({
        Striscia("suddivisione manuale del Movimento"),
        Pezzo({Navigatore, "dbnavImportiDerivati", nullptr, {},
               {.in = &dbnavImportiDerivati, .chiedeRiga = consuntivo}}),
        Griglia("dbgImpDer", datImportiDerivati.get(), {{"Importo"},
                                                        {"calCapitolo", "Capitolo"},
                                                        {"calPersona", "Persona"},
                                                        {"calUnita", "Unità"},
                                                        {"NoteDer", "Note"}},
                {.in = &dbgImpDer}),
        ConRighe(Modulo(std::move(righe)), {
            Pezzo({Comando, "cmdDuplicaImpDer", "duplica", {},
                   {.in = &cmdDuplicaImpDer, .clic = [this] { cmdDuplicaImpDerClick(); }, .scrive = true,
                    .suggerimento = "duplica questa suddivisione"}}),
        }),
    }, {.margini = 4}));
}

// This page mixes two sources: the notes and the import detail belong to the entry, while the
// navigator, the grid and the combo of the types work on the rows of tblMovimentiTipi, through the
// source named on each of them.
Elemento TfrmMovimenti::Note()
{
    using enum TipoRiga;
    return Colonna({
        Striscia("note libere (non verranno stampate)"),
        Pezzo({Testo, "memNote", {}, "Note", {.in = &memNote}}, 2),
        Striscia("tipologie libere per ricerche selettive"),
        Pezzo({Navigatore, "dbnavMovimentiTipi", nullptr, {},
               {.in = &dbnavMovimentiTipi, .sorgente = datMovimentiTipi.get()}}),
        Griglia("dbgMovimentiTipi", datMovimentiTipi.get(), {{"calTipo", "Tipologia", 240}},
                {.in = &dbgMovimentiTipi}),
        Pezzo({Elenco, "lkcmbTipoMovimento", {}, "idTipoMovimento",
               {.in = &lkcmbTipoMovimento, .lista = {datTipoMovimenti.get(), "idTipoMovimento", "Descrizione"},
                .suggerimento = "Conto da accreditare/addebitare", .sorgente = datMovimentiTipi.get()}}),
        Striscia("dettaglio importazione documenti del Fornitore"),
        Pezzo({Testo, "memImportazione", {}, "Importazione", {.in = &memImportazione}}, 1),
    }, {.margini = 4});
}

// The parameters are editable, while the calculation detail below them is there to be read and
// copied. Both buttons exist for either type of entry; only their hints depend on it.
Elemento TfrmMovimenti::Script()
{
    const bool consuntivo = TipoMovimento == 1;
    using enum TipoRiga;
    return Colonna({
        Striscia("parametri per gli script di calcolo"),
        Pezzo({Memo, "memParametriScript", {}, "ParametriScript",
               {.in = &memParametriScript, .suggerimento = "parametri per gli script di calcolo"}}, 1),
        AllineatoA(Pezzo({Comando, "cmdSetAcqua", "acqua", {},
                       {.in = &cmdSetAcqua, .clic = [this] { cmdSetAcquaClick(); }, .scrive = true,
                        .suggerimento = consuntivo ? "crea i parametri predefiniti per gli script del calcolo acqua "
                                                     "a fasce"
                                                   : nullptr}}),
                Qt::AlignLeft),
        Striscia("dettaglio di calcolo dello script"),
        Pezzo({Testo, "memDettaglio", {}, "Dettaglio", {.in = &memDettaglio}}, 2),
        AllineatoA(Pezzo({Comando, "cmdCopiaDettaglio", "copia", {},
                       {.in = &cmdCopiaDettaglio, .clic = [this] { cmdCopiaDettaglioClick(); },
                        .suggerimento = consuntivo ? "copia il dettaglio del calcolo dello script negli appunti, per "
                                                     "poterlo incollare in un foglio di calcolo"
                                                   : nullptr}}),
                Qt::AlignLeft),
    }, {.margini = 4});
}

// Moves the tab and its page together. The rest of the class finds pages by pointer and is not
// affected, except dbgCercaDblClick, which falls back to index 0: the page moved to the first
// place becomes the one it opens.
void TfrmMovimenti::SpostaPagina(vcl::TTabSheet* pagina, int indice)
{
    pag->tabBar()->moveTab(pag->indexOf(pagina), indice);
}

// Ties a detail table to the pages that show it, for SeguiDettagli. A null table is skipped here,
// so a table from a module may be passed without a test, and the loops over dettagli_ can use the
// pointer directly. The pointers are not owned: the tables must live until RilasciaDettagli.
void TfrmMovimenti::LegaDettaglio(db::TCustomADODataSet* set, std::vector<QWidget*> pagine)
{
    if (set != nullptr)
        dettagli_.emplace_back(set, std::move(pagine));
}

// For code that needs a detail's rows while its page is not shown. A held table may still carry
// the rows of an earlier entry; letting the hold go for a moment makes it follow the current one,
// and the hold is then put back. A table that is not held already follows its master and is
// returned as it is. A null source gives null.
db::TDataSet* TfrmMovimenti::Allineato(db::TDataSource* fonte)
{
    auto* set = dynamic_cast<db::TCustomADODataSet*>(fonte != nullptr ? fonte->DataSet() : nullptr);
    if (set != nullptr && set->MasterHeld()) {
        set->HoldMaster(false);
        set->HoldMaster(true);
    }
    return fonte != nullptr ? fonte->DataSet() : nullptr;
}

// Lets a detail follow the entry only while one of its pages is on screen. The others are held, so
// scrolling the list does not reread tables nobody is looking at. With the attachments page open,
// for example, tblAllegatiMov follows and tblMovimentiTipi, tied to the notes page, is held.
void TfrmMovimenti::SeguiDettagli()
{
    QWidget* pagina = pag->ActivePage();
    for (const auto& [set, pagine] : dettagli_)
        set->HoldMaster(std::find(pagine.begin(), pagine.end(), pagina) == pagine.end());
}

// Each table is released in its own try, so one that fails does not leave the following ones held.
// This matters for the table borrowed from the module, which lives on after the form. Emptying the
// list makes a second call harmless.
void TfrmMovimenti::RilasciaDettagli()
{
    for (const auto& dettaglio : dettagli_) {
        try {
            dettaglio.first->HoldMaster(false);
        } catch (...) {
            // The set reads its rows again at the next move of its master.
            vornbase::TracciaEccezione("TfrmMovimenti::RilasciaDettagli");
        }
    }
    dettagli_.clear();
}

// Fills the combo and, in parallel, the ids behind it: position 0 means all (0), position 1 means
// chapters without a table (-1), and from position 2 on come the tables of the current year. The
// two lists must keep the same length and order, since the filter goes from position to id. If the
// query fails, the choices gathered so far remain.
void TfrmMovimenti::CaricaFiltroTabelle()
{
    cmbFiltroTabelle->clear();
    IdTabelleFiltro.clear();
    QStringList voci{QStringLiteral("--- tutti"), QStringLiteral("--- senza Tabella")};
    IdTabelleFiltro = {0, -1};
    try {
        std::unique_ptr<db::TDataSet> tabelle(
            DbQuery("select * from Tabelle where idEsercizio=" + std::to_string(Gestione.idEsercizio) +
                        " order by (Ordine is not null),Ordine,Nome",
                    true));
        for (; tabelle != nullptr && !tabelle->Eof(); tabelle->Next()) {
            voci << QString::fromStdString(tabelle->FieldByName("Nome")->AsString());
            IdTabelleFiltro.push_back(GetFieldAsInt(tabelle.get(), "idTabella"));
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::CaricaFiltroTabelle");
    }
    // Filling the combo changes its current item. With its signals on, that would run
    // cmbFiltroTabelleClick and filter the entries while the form is still being built.
    const QSignalBlocker blocco(cmbFiltroTabelle);
    cmbFiltroTabelle->SetItems(voci);
}

// The tables are registered first because the base class works on the registered ones in its own
// FormCreate. Sources, filter and detail holds come after it, when the entries' data set is in
// place.
void TfrmMovimenti::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblEsercizi"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGestioni"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipiPagamento"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblFornitori"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblRate"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovimentiTipi"));
    RegistraDataSet(tblImpDerLavori.get());
    RegistraDataSet(tblAllegatiMov.get());
    {
        // The year's and the account's tables are the context's: reopening them here must not switch it.
        const clsTieniContesto contesto(Gestione);
        TfrmMDIScheda::FormCreate();
    }
    // Joined only now, after the base class has done its part, so the frame and the chapter list
    // do not react to each table as it is prepared.
    frAllegati->datAllegati->SetDataSet(tblAllegatiMov.get());
    datFiltro->SetDataSet(sqlFiltro);
    ApplicaFiltro();
    // The entries' calculated texts depend on the row and on the tables they are read from: the grid reuses them
    // until one of those is written.
    if (db::TDataSet* master = Master()) {
        master->CalculatedFrom = TabelleCampiMovimento();
        master->KeepCalculatedCells = true;
    }
    // The two details are declared before AttivaDettagli runs, so that its call to SeguiDettagli
    // already puts on hold the ones whose page is not in front.
    LegaDettaglio(tblAllegatiMov.get(), {tbsAllegati});
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblMovimentiTipi"), {TabSheet2});
    AttivaDettagli();
}

// Passes the state of the controls to the data module, which does the filtering. The table counts
// only while the chapter filter is on; otherwise 0, all, is passed whatever the combo shows. A
// combo with nothing selected, or a position beyond the list of ids, also gives 0, while position
// 1 gives -1.
void TfrmMovimenti::ApplicaFiltro()
{
    if (damEsercizio == nullptr)
        return;
    const int indice = cmbFiltroTabelle->ItemIndex();
    const int tabella = indice >= 0 && indice < static_cast<int>(IdTabelleFiltro.size())
                            ? IdTabelleFiltro[static_cast<std::size_t>(indice)]
                            : 0;
    damEsercizio->FiltraMovimenti(TipoMovimento, ckFiltraCapitoli->Checked(), ckFiltraCapitoli->Checked() ? tabella : 0,
                                  true, ckMostraDerivati->Checked());
}

void TfrmMovimenti::CaricaOpzioni()
{
    TfrmMDIScheda::CaricaOpzioni();
    // The entries open filtered as the options keep them: read once, not again at the show.
    const auto scelta = [this](const char* chiave) {
        return vornbase::InteroOPredefinito(Opzioni.GetValue(clsString(chiave)).ToStdString(), 0, 1, 0,
                                            "TfrmMovimenti::CaricaOpzioni") != 0;
    };
    bFiltraCapitoli = scelta("FiltraCapitoli");
    bMostraDerivati = scelta("MostraDerivati");
    {
        // The boxes are set with their signals off. Otherwise, with both options kept as 1,
        // ticking the first would run ckFiltraCapitoliClick and SalvaOpzioni, which reads the
        // second box while it is still empty: bMostraDerivati would turn false, be stored as 0,
        // and the second box would then be left unticked.
        const QSignalBlocker a(ckFiltraCapitoli);
        const QSignalBlocker b(ckMostraDerivati);
        ckFiltraCapitoli->SetChecked(bFiltraCapitoli);
        ckMostraDerivati->SetChecked(bMostraDerivati);
    }
    ApplicaFiltro();
}

// Asks once where the cursor should start on a new entry, then shows the panels according to the
// options and colours the grid by the kind of Gestione. It needs the options read by CaricaOpzioni
// and the frame made by ComponiGenerali.
void TfrmMovimenti::FormShow()
{
    const auto letto = [this](const char* chiave) { return Opzioni.GetValue(clsString(chiave)).ToStdString(); };
    const std::string salta = letto("SaltaData");
    if (!salta.empty()) {
        bSaltaData = vornbase::InteroOPredefinito(salta, 0, 1, 0, "TfrmMovimenti::FormShow") != 0;
    } else {
        // Only Yes gives true. No and Cancel both count as the date, and both are stored as 0, so
        // neither brings the question back at the next opening.
        bSaltaData = MostraMessageBox("Quando crei un Movimento, preferisci posizionarti direttamente sull'Importo, "
                                      "invece che sulla Data di Registrazione?",
                                      false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES;
        // Kept at once: the form shown again while it opens does not ask again.
        Opzioni.AddEntry(clsString("SaltaData"), clsString(bSaltaData ? "1" : "0"), true);
    }
    {
        // The box saves the options when clicked; showing the value just read must not count as a
        // click.
        const QSignalBlocker c(frameMovimenti->ckSaltaData);
        frameMovimenti->ckSaltaData->SetChecked(bSaltaData);
    }
    // The filter and the total are extras: if they fail, the error is traced and the form still
    // opens.
    try {
        panFiltroCapitoli->setVisible(bFiltraCapitoli);
        vcl::TControl::AlignControls(panGrigliaAiuto);
        ApplicaFiltro();
        cmdRicalcolaCapitoliClick();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::FormShow");
    }
    PrimoCampo = bSaltaData ? static_cast<QWidget*>(frameMovimenti->txtImporto)
                            : static_cast<QWidget*>(frameMovimenti->txtDataNew);
    TfrmMDIScheda::FormShow();
    // Read from the database for the current Gestione at each show. An extraordinary one gets a
    // faintly tinted grid, so that it can be told from an ordinary one with the same columns.
    const bool straordinaria = SelectInt("select Straordinaria from Gestioni where idGestione=" +
                                         std::to_string(Gestione.idGestione)) != 0;
    dbg->SetColor(straordinaria ? vcl::RGB(255, 250, 255) : vcl::clWhite);
    lbDati->SetCaption(QStringLiteral("dati riparto: ") +
                       ToQt(SelectString("select Descrizione from Gestioni where idGestione=" +
                                         std::to_string(Gestione.idGestione))));
}

// Copies the boxes into the fields and the options, so it must not run before the boxes hold the
// kept values. It also resets PrimoCampo, so a new choice about the date holds from the next
// entry, without reopening the form.
void TfrmMovimenti::SalvaOpzioni()
{
    bFiltraCapitoli = ckFiltraCapitoli->Checked();
    bMostraDerivati = ckMostraDerivati->Checked();
    bSaltaData = frameMovimenti->ckSaltaData->Checked();
    Opzioni.AddEntry(clsString("FiltraCapitoli"), clsString(bFiltraCapitoli ? "1" : "0"), true);
    Opzioni.AddEntry(clsString("MostraDerivati"), clsString(bMostraDerivati ? "1" : "0"), true);
    Opzioni.AddEntry(clsString("SaltaData"), clsString(bSaltaData ? "1" : "0"), true);
    PrimoCampo = bSaltaData ? static_cast<QWidget*>(frameMovimenti->txtImporto)
                            : static_cast<QWidget*>(frameMovimenti->txtDataNew);
    TfrmMDIScheda::SalvaOpzioni();
}

// Fits the card to the entry just reached. The frame gets its data set here the first time.
// Nothing more happens without an open data set, or while it is computing calculated fields, since
// in that state the row is only being filled in and the current entry has not changed.
void TfrmMovimenti::CambioScheda(db::TField*)
{
    db::TDataSet* master = Master();
    if (frameMovimenti->datMasterFrame->DataSet() == nullptr)
        frameMovimenti->datMasterFrame->SetDataSet(master);
    if (master == nullptr || !master->Active() || master->State() == db::TDataSetState::dsCalcFields)
        return;
    frameMovimenti->AggiornaCampi();
    clsFlagsCapitolo flags;
    flags.Carica(GetFieldAsInt(master, "idCapitolo"));
    // Type M is the chapter divided by hand, the only one for which split rows are accepted;
    // tblImportiDerivatiNewRecord tests the same letter when a row is added. If the tab is the
    // active one and gets hidden, dbgCercaDblClick goes back to the first page.
    tbsSuddivisione->SetTabVisible(flags.Tipo == 'M');
    if (cmdPagamento != nullptr) {
        // The sign of the chapter chooses the command: -1 makes it a payment, 1 a receipt, and 0
        // or no chapter hides it. The receipt button appears only with a positive sign. Either
        // button may be missing from the form, hence the tests for null.
        const int segno = flags.idCapitolo != 0 ? flags.Segno : 0;
        cmdPagamento->SetCaption(segno == -1 ? QStringLiteral("pagamento")
                                 : segno == 1 ? QStringLiteral("incasso")
                                              : QString());
        cmdPagamento->setVisible(segno != 0);
        if (cmdRicevuta != nullptr)
            cmdRicevuta->setVisible(segno > 0);
    }
}

// Serves both option boxes. The options are saved first, so the choice is kept even if the
// filtering below fails. The total comes last because it is read for the chapter that is current
// after the filter has been applied.
void TfrmMovimenti::ckFiltraCapitoliClick()
{
    try {
        SalvaOpzioni();
        panFiltroCapitoli->setVisible(ckFiltraCapitoli->Checked());
        vcl::TControl::AlignControls(panGrigliaAiuto);
        ApplicaFiltro();
        cmdRicalcolaCapitoliClick();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::ckFiltraCapitoliClick");
    }
}

// The combo sits on the panel that is visible only with the chapter filter on, so the filter is
// passed as true without reading the box. The chosen table is not among the options written by
// SalvaOpzioni, so nothing is saved here.
void TfrmMovimenti::cmbFiltroTabelleClick()
{
    try {
        const int indice = cmbFiltroTabelle->ItemIndex();
        const int tabella = indice >= 0 && indice < static_cast<int>(IdTabelleFiltro.size())
                                ? IdTabelleFiltro[static_cast<std::size_t>(indice)]
                                : 0;
        if (damEsercizio != nullptr)
            damEsercizio->FiltraMovimenti(TipoMovimento, true, tabella, true, ckMostraDerivati->Checked());
        cmdRicalcolaCapitoliClick();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::cmbFiltroTabelleClick");
    }
}

// Totals the selected chapter over the whole Gestione, estimates and actuals alike, whichever of
// the two this form lists. It does nothing while the chapter filter is off, since its panel is
// hidden then.
void TfrmMovimenti::cmdRicalcolaCapitoliClick()
{
    if (!ckFiltraCapitoli->Checked() || datFiltro->DataSet() == nullptr)
        return;
    db::TDataSet* filtro = datFiltro->DataSet();
    // A chapter list reread without its chapters (the account changing under the form) has no total to show.
    if (!filtro->Active() || filtro->FindField("idCapitolo") == nullptr) {
        txtTotaleCapitolo->SetText(QString());
        return;
    }
    try {
        std::unique_ptr<db::TDataSet> totali(
            DbQuery("select sum(Importo) as Totale,Tipo from Movimenti where idGestione=" +
                        std::to_string(Gestione.idGestione) + " and idCapitolo=" +
                        std::to_string(GetFieldAsInt(filtro, "idCapitolo")) + " group by Tipo order by Tipo",
                    true));
        std::string testo;
        db::Currency differenza;
        for (; totali != nullptr && !totali->Eof(); totali->Next()) {
            const db::Currency totale = GetFieldAsCurrency(totali.get(), "Totale");
            const bool preventivo = GetFieldAsInt(totali.get(), "Tipo") == 0;
            testo += (preventivo ? " pre: " : " cons: ") + FormattaImporto(totale, 2, true);
            // Estimates add and actuals subtract, so the difference is what remains of the
            // estimate: 1000 estimated and 750 spent leave 250, while 1200 spent gives -200.
            // Ordering by Tipo puts the estimate first in the text. A type without entries gives
            // no row and simply does not appear.
            differenza.Val += preventivo ? totale.Val : -totale.Val;
        }
        testo += " diff: " + FormattaImporto(differenza, 2, true);
        txtTotaleCapitolo->SetText(ToQt(clsString(testo.c_str()).Trim()));
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::cmdRicalcolaCapitoliClick");
    }
}

// Builds the search from the boxes that are filled in, joined by "and", within the current
// Gestione and type of entry. All numbers are read before any SQL is made. It returns true if the
// query was opened, even with no rows found, and false on a refused value or an error.
bool TfrmMovimenti::cmdCercaNumeroClick()
{
    // Each box of the search is read whole: one that is no number or amount is told, and nothing is searched.
    const auto rifiuta = [this](const std::string& motivo) {
        // Closes the earlier results as well, so that old rows do not stay on screen as if they
        // answered the refused search. dbgCercaDblClick does nothing while the query is closed.
        sqlCerca->Close();
        MostraMessaggio(clsString(motivo.c_str()), true, false);
        return false;
    };
    std::optional<std::int64_t> numero;
    if (!txtCercaNumero->Text().isEmpty()) {
        numero = vornbase::LeggiIntero(Cp(txtCercaNumero->Text()), std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max());
        if (!numero)
            return rifiuta(vornbase::InteroNonValido(vornbase::SenzaSpaziAttorno(Cp(txtCercaNumero->Text()))));
    }
    // Holds an amount only for the boxes that were filled in. An empty box is absent from the map
    // and adds no condition, while a typed 0 is present and is searched for.
    std::map<const vcl::TEdit*, long long> importi;
    for (const vcl::TEdit* casella : {txtCercaImpDa, txtCercaImpA, txtCercaPagato, txtCercaRitenuta}) {
        if (casella->Text().isEmpty())
            continue;
        const std::optional<long long> letto = ImportoDigitato(casella->Text());
        if (!letto)
            return rifiuta(vornbase::ImportoNonValido(vornbase::SenzaSpaziAttorno(Cp(casella->Text()))));
        importi[casella] = *letto;
    }
    try {
        // Closed before its SQL is changed. The joins are left joins, so an entry without chapter,
        // person, unit or supplier is still found as long as no condition asks for them.
        sqlCerca->Close();
        // The withholding is searched and listed as the card shows it.
        const std::string ritenuta = SqlRitenutaMovimento();
        std::string sql =
            "select Numero,Derivato,Data,Importo," + ritenuta +
            " as Ritenuta,Capitoli.Nome as Capitolo,Fornitori.Ditta as Fornitore,"
            "Tabelle.Nome as Tabella,Voci.Nome as VoceSP,Nominativo,Sigla,idMovimento,DataPagamento,Pagato,PagatoRit,"
            "DataPagRit from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Voci on "
            "Capitoli.idVoce=Voci.idVoce left join Tabelle on Capitoli.idTabella=Tabelle.idTabella left join Unita on "
            "Movimenti.idUnita=Unita.idUnita left join Persone on Movimenti.idPersona=Persone.idPersona left join "
            "Fornitori on Movimenti.idFornitore=Fornitori.idFornitore where Movimenti.idGestione=" +
            std::to_string(Gestione.idGestione) + " and Movimenti.Tipo=" + std::to_string(TipoMovimento);
        const auto importo = [](long long diecimillesimi) {
            return sqlEngine->SqlCurrency(db::Currency::FromScaled(diecimillesimi));
        };
        if (numero)
            sql += " and Movimenti.Numero=" + std::to_string(*numero);
        if (importi.contains(txtCercaImpDa)) {
            const long long minimo = importi[txtCercaImpDa];
            // The maximum is never below the minimum. With 50 and 80 the range is 50 to 80; with
            // 50 and an empty maximum, or a lower one such as 20, it shrinks to exactly 50.
            const long long massimo = std::max(minimo, importi.contains(txtCercaImpA) ? importi[txtCercaImpA] : 0);
            sql += " and Movimenti.Importo>=" + importo(minimo) + " and Movimenti.Importo<=" + importo(massimo);
        }
        if (importi.contains(txtCercaPagato))
            sql += " and Movimenti.Pagato=" + importo(importi[txtCercaPagato]);
        const auto contiene = [&](vcl::TEdit* edit, const char* campo) {
            if (!edit->Text().isEmpty())
                sql += " and " + CondizioneLike(campo, Cp(edit->Text()));
        };
        contiene(txtNominativo, "Persone.Nominativo");
        contiene(txtAssegno, "Movimenti.AssegnoNumero");
        contiene(txtCapitolo, "Capitoli.Nome");
        contiene(txtTabella, "Tabelle.Nome");
        // One box searches two columns, the supplier's name and its CF. The parentheses are
        // needed: "and" binds tighter than "or", so without them a match on the CF would bring in
        // entries from other Gestioni and of the other type.
        if (!txtFornitore->Text().isEmpty())
            sql += " and (" + CondizioneLike("Fornitori.Ditta", Cp(txtFornitore->Text())) + " or " +
                   CondizioneLike("Fornitori.CF", Cp(txtFornitore->Text())) + ")";
        contiene(txtCercaNote, "Movimenti.NoteBrevi");
        // If both withholding boxes are ticked, the one for entries without it wins. With the
        // other, the radio buttons narrow the result by the date on which the withholding was
        // paid; the choice of both adds no condition.
        if (ckSenzaRitenuta->Checked()) {
            // An entry never given a withholding keeps none (empty), as one of 0.
            sql += " and " + ritenuta + "=0";
        } else if (ckConRitenuta->Checked()) {
            sql += " and " + ritenuta + "<>0";
            if (rbDaVersare->Checked())
                sql += " and Movimenti.DataPagRit is null";
            else if (rbVersata->Checked())
                sql += " and Movimenti.DataPagRit is not null";
        }
        if (importi.contains(txtCercaRitenuta))
            sql += " and " + ritenuta + "=" + importo(importi[txtCercaRitenuta]);
        if (ckNoRiparto->Checked())
            sql += " and (Movimenti.bNonRipartire=" + sqlEngine->SqlTrue() + ")";
        // What is still due is the amount less the paid part and the paid withholding, rounded to
        // cents so that a smaller remainder does not count as a debt: 100 less 80 and 20 is 0 and
        // is left out, 100 less 80 and 0 is listed. Chapters of type S and entries derived from
        // another are excluded.
        if (ckDaPagare->Checked())
            sql += " and " + sqlEngine->SqlRound("importo-pagato-pagatorit", 2) +
                   "<>0 and Capitoli.tipo<>'S' and idMovimentoBase is null";
        sql += " order by Numero,Derivato,idMovimento";
        sqlCerca->SetSQL(condavero::TestoPerDatabase(sql));
        sqlCerca->Open();
        return true;
    } catch (...) {
        // Leaves the query closed after an error, so the grids show no rows and a double click
        // finds no entry to go to.
        sqlCerca->Close();
        EmettiBeep();
        return false;
    }
}

// Goes from a search hit to the entry itself in the main list. Moving there runs CambioScheda,
// which may hide the tab of the split page; if that was the active one, the first page is opened,
// so the user is not left on a page without a tab.
void TfrmMovimenti::dbgCercaDblClick()
{
    try {
        const int id = sqlCerca->Active() ? GetFieldAsInt(sqlCerca.get(), "idMovimento") : 0;
        if (id == 0 || Master() == nullptr)
            return;
        if (LocateId(Master(), "idMovimento", id) && pag->ActivePage() != nullptr && !pag->ActivePage()->TabVisible())
            pag->SetActivePageIndex(0);
    } catch (...) {
        EmettiBeep();
    }
}

// Moves the entry by the given number of steps, in the order of Numero. The filter keeps the move
// among the base entries of this Gestione and type, so entries of the other type, and derived
// ones, are not counted as steps. Derived entries name their base in idMovimentoBase.
void TfrmMovimenti::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Movimenti";
    richiesta.filtro = "idGestione=" + std::to_string(Gestione.idGestione) + " and Tipo=" +
                       std::to_string(TipoMovimento) + " and Derivato=0";
    richiesta.chiave = "idMovimento";
    richiesta.passi = step;
    richiesta.ordine = "Numero";
    richiesta.padre = "idMovimentoBase";
    SpostaRigaTabella(richiesta);
}

void TfrmMovimenti::cmdDuplicaClick()
{
    actConfermaSchedaExecute();
    db::TDataSet* master = Master();
    // An entry its rules refuse to save stays as typed: the copy would throw the typing away.
    if (master == nullptr || master->State() != db::TDataSetState::dsBrowse || !DuplicaMovimento(master))
        return;
    // Only actual entries refresh this table, which lives in the data module and is not reread by
    // the duplication itself.
    if (TipoMovimento == 1)
        RefreshDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"));
}

void TfrmMovimenti::cmdSpostaClick()
{
    // What is being typed is saved first: the list is closed for the move. A refused change stays, and nothing moves.
    actConfermaExecute();
    db::TDataSet* master = Master();
    const int id = GetFieldAsInt(master, "idMovimento");
    if (id == 0 || master->State() != db::TDataSetState::dsBrowse)
        return;
    vornbase::clsCInts scelte;
    // The choice is offered within the current year. A result of 0 or less means that nothing was
    // chosen, and the method ends before the list is closed.
    const int meta =
        ScegliGestione(nullptr, &scelte, clsString("nella quale spostare il Movimento?"), Gestione.idEsercizio, nullptr);
    if (meta <= 0)
        return;
    master->Close();
    // The ids are put into text before the updates and come from variables, not from the list,
    // which is closed by now and has no current row to read.
    const std::string g = std::to_string(meta);
    const std::string i = std::to_string(id);
    bool fatto = false;
    {
        // The transaction keeps the entry, the entries derived from it and its electronic invoice
        // in the same Gestione. The inner block ends it before the list is reopened, so the list
        // is read when the outcome is settled, whether the move was made or not.
        clsTransaction unita(*sqlEngine);
        fatto = DbExecute("update Movimenti set idGestione=" + g + " where idMovimento=" + i + " or idMovimentoBase=" + i) ==
                    1 &&
                DbExecute("update FattureElettroniche set idGestione=" + g + " where idMovimento=" + i) == 1 &&
                unita.Commit();
    }
    master->Open();
    if (!fatto)
        MostraMessaggio(Utf8("Il Movimento non è stato spostato: nulla è cambiato."), true, false);
}

// Replaces the whole text of the parameters with two default lines; whatever was written there
// before is lost. The entry is saved straight away, along with any other change being typed in it,
// and a refusal is shown to the user.
void TfrmMovimenti::cmdSetAcquaClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    try {
        EditRecord(master);
        master->FieldByName("ParametriScript")->SetAsString("ATTUALE='LETTURA1'\r\nPRECEDENTE='LETTURA2'");
        master->Post();
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimenti::cmdCopiaDettaglioClick()
{
    try {
        QString testo = memDettaglio->toPlainText();
        // Changes each dot to a comma, so that a spreadsheet with Italian settings reads 12.50 as
        // the number 12,50. Dots that are not decimal separators are changed too. Only the copy is
        // altered; the text on the page stays as it is.
        testo.replace(QLatin1Char('.'), QLatin1Char(','));
        CopiaNegliAppunti(FromQtString(testo));
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::cmdCopiaDettaglioClick");
    }
}

void TfrmMovimenti::frameMovimenticmdCercaMovimentoClick()
{
    frameMovimenti->cmdCercaMovimentoClick();
}

void TfrmMovimenti::frameMovimenticmdEstrattoClick()
{
    if (TipoMovimento == 1)
        ApriForm(clsString("frmMovimentiEstratto"));
}

void TfrmMovimenti::frameMovimenticmdRicalcolaPagatoClick()
{
    frameMovimenti->cmdRicalcolaPagatoClick();
}

// Brings the detail tables into line with the active page and the current split row. It is called
// on a change of page, on each move among the split rows and after a chapter is chosen, so it has
// to cope with being repeated.
void TfrmMovimenti::AttivaDettagli()
{
    // Opening or closing a table below moves its current row, and the scroll handler of the split
    // rows calls this method again. The flag stops that inner call. It is cleared after the catch,
    // so an error does not leave the details blocked for the rest of the form's life.
    if (guardiaDettagli_)
        return;
    guardiaDettagli_ = true;
    try {
        SeguiDettagli();
        const bool attiva = pag->ActivePage() == tbsSuddivisione;
        // The tables of the split page are open only while that page is in front. The works are
        // the exception on the way out: that table is registered with the form in FormCreate, so
        // it is not closed here.
        for (db::TDataSet* set : std::initializer_list<db::TDataSet*>{tblImportiDerivati.get(), tblImpDerCapitoli.get(),
                                                                      tblImpDerPersone.get(), tblImpDerLavori.get()}) {
            if (attiva && !set->Active()) {
                set->Open();
            } else if (!attiva && set->Active() && set != tblImpDerLavori.get()) {
                // A part being typed is saved, or refused by its rules, before the page lets its rows go.
                PostIfEditing(set);
                set->Close();
            }
        }
        // The rate are needed only for actual entries. Once opened, they are left open when the
        // page changes.
        if (tblRateDer != nullptr && TipoMovimento == 1) {
            if (attiva && !tblRateDer->Active())
                tblRateDer->Open();
        }
        if (!attiva)
            sqlImpDerUnita->Close();
        // Read from the chapter of the current split row, not from that of the entry, so two parts
        // of the same entry can ask for different things. Person and unit stay hidden without a
        // chapter; the scelta methods test that same visibility before opening their lists.
        clsFlagsCapitolo flags;
        if (attiva)
            flags.Carica(GetFieldAsInt(tblImportiDerivati.get(), "idCapitolo"));
        const bool persona = attiva && flags.idCapitolo != 0 && flags.bChiediPersona;
        const bool unita = attiva && flags.idCapitolo != 0 && flags.bChiediUnita;
        for (QWidget* w : std::initializer_list<QWidget*>{lblImpDerPersona, lkcmbImpDerPersona, cmdImpDerPersona})
            w->setVisible(persona);
        for (QWidget* w : std::initializer_list<QWidget*>{lblImpDerUnita, lkcmbImpDerUnita, cmdImpDerUnita})
            w->setVisible(unita);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::AttivaDettagli");
    }
    guardiaDettagli_ = false;
}

// Throwing refuses the new row before anything is typed. A part needs an entry already saved, for
// its id, and a chapter on that entry. The chapter's type is read from the database at that
// moment, and a chapter that is not found gives an empty text and is refused too.
void TfrmMovimenti::tblImportiDerivatiNewRecord(db::TDataSet*)
{
    db::TDataSet* master = Master();
    const int movimento = GetFieldAsInt(master, "idMovimento");
    const int capitolo = GetFieldAsInt(master, "idCapitolo");
    if (movimento == 0 || capitolo == 0)
        throw std::runtime_error("Manca il Movimento principale oppure manca il Capitolo!");
    const std::string tipo = SelectString("select Tipo from Capitoli where idCapitolo=" + std::to_string(capitolo));
    if (tipo.empty() || tipo[0] != 'M')
        throw std::runtime_error("Il Movimento principale deve richiamare un Capitolo di tipo 'Diviso manualmente'!");
}

// Deletes a part just saved if it lacks the chapter or the amount, so incomplete parts do not
// enter the split. Only a missing amount counts: chapter 12 with no amount is removed, chapter 12
// with an amount of 0 is kept. The user is told through the progress message.
void TfrmMovimenti::tblImportiDerivatiAfterPost(db::TDataSet* dataSet)
{
    if (GetFieldAsInt(dataSet, "idCapitolo") != 0 && !dataSet->FieldByName("Importo")->IsNull())
        return;
    MostraAvanzamento(clsString("Suddivisione incompleta non registrata!!!"), 0, false);
    dataSet->Delete();
}

// Runs for each row the grid shows, so the names come from the cache instead of one query per
// cell. An error is traced and the texts stay blank; it must not stop the grid from being drawn.
void TfrmMovimenti::tblImportiDerivatiCalcFields(db::TDataSet* dataSet)
{
    try {
        CacheCondavero.CampoLookup(dataSet, "idCapitolo", "calCapitolo", "Capitoli", "Nome", "idCapitolo");
        CacheCondavero.CampoLookup(dataSet, "idPersona", "calPersona", "Persone", "Nominativo", "idPersona");
        CacheCondavero.CampoLookup(dataSet, "idUnita", "calUnita", "Unita", "Sigla", "idUnita");
        CacheCondavero.CampoLookup(dataSet, "idRata", "calRata", "Rate", "Data", "idRata");
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::tblImportiDerivatiCalcFields");
    }
}

// Rebuilds the list of units for the current person. It closes the old list first, so each early
// return leaves an empty list and not the units of the person before. The person is read from
// tblImpDerPersone, whichever set made the call.
void TfrmMovimenti::tblImpDerPersoneAfterScroll(db::TDataSet* dataSet)
{
    try {
        sqlImpDerUnita->Close();
        if (dataSet == nullptr || !dataSet->Active() || !tblImpDerPersone->Active())
            return;
        const int condominio = GetFieldAsInt(tblImpDerPersone.get(), "idCondominio");
        const int persona = GetFieldAsInt(tblImpDerPersone.get(), "idPersona");
        if (condominio == 0 || persona == 0)
            return;
        const std::string unita = SqlUnitaPersona(persona, 0);
        // An empty text or "0" stands for no units. The second test, on the joined ids, is needed
        // as well: an empty list would produce "in()", which is not valid SQL. Units 4 and 9 give
        // "in(4,9)".
        if (unita.empty() || unita == "0")
            return;
        const std::string elenco = JoinQueryColumn(unita, "idUnita", false);
        if (elenco.empty())
            return;
        sqlImpDerUnita->SetSQL("select distinct idUnita,Sigla,Ordine from Unita where idUnita in(" + elenco +
                               ") order by " + sqlEngine->SqlNullsFirst("Ordine") + ",Sigla");
        sqlImpDerUnita->Open();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::tblImpDerPersoneAfterScroll");
    }
}

// The chosen chapter goes into the split row, and its present one is passed along as the starting
// point. AttivaDettagli follows because the new chapter may ask for a person or a unit that the
// old one did not, or the reverse.
void TfrmMovimenti::actImpDerSceltaCapitoloExecute()
{
    static_cast<void>(ScegliCapitolo(tblImportiDerivati.get(), nullptr, clsString(), false, 0, clsString("idCapitolo"),
                                     nullptr, GetFieldAsInt(tblImportiDerivati.get(), "idCapitolo")));
    AttivaDettagli();
}

void TfrmMovimenti::actImpDerSceltaPersonaExecute()
{
    // A hidden field means that the chapter asks for no person, so the command does nothing.
    // isHidden tells whether the field itself was hidden; isVisible would also be false merely
    // because its page is not on screen.
    if (lkcmbImpDerPersona->isHidden())
        return;
    // After a person is chosen the unit is asked for next, since the units on offer depend on the
    // person. If the choice is cancelled the chain stops, and the unit command still checks for
    // itself whether its field is shown.
    if (ScegliPersona(tblImportiDerivati.get(), nullptr, nullptr, clsString("Scegli la Persona")) > 0)
        actImpDerSceltaUnitaExecute();
}

void TfrmMovimenti::actImpDerSceltaUnitaExecute()
{
    if (lkcmbImpDerUnita->isHidden())
        return;
    try {
        static_cast<void>(ScegliUnitaPerPersona(tblImportiDerivati.get(), nullptr));
        lkcmbImpDerUnita->update();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimenti::actImpDerSceltaUnitaExecute");
    }
}

// Copies the current part into a new row, which is left open for changes and not saved here. When
// it is saved, tblImportiDerivatiAfterPost checks it like a typed one. If the new row is refused,
// there is only a beep.
void TfrmMovimenti::cmdDuplicaImpDerClick()
{
    const clsMouseWait attesa;
    try {
        db::TDataSet* parti = tblImportiDerivati.get();
        // All values are read before Append, which makes the new empty row the current one: read
        // afterwards, they would be those of the copy.
        const int capitolo = GetFieldAsInt(parti, "idCapitolo");
        const int persona = GetFieldAsInt(parti, "idPersona");
        const int unita = GetFieldAsInt(parti, "idUnita");
        const int lavoro = GetFieldAsInt(parti, "idLavoro");
        const std::string note = parti->FieldByName("NoteDer")->AsString();
        // Kept as a generic value and not as a number, so an amount that is missing stays missing
        // in the copy and does not become 0.
        const db::Value importo = parti->FieldByName("Importo")->Value();
        parti->Append();
        SetFieldAsInt(parti, "idCapitolo", capitolo);
        // An id of 0 means that the link is absent. Person, unit and work are then left unset in
        // the new row, so that it does not refer to a record number 0.
        if (persona != 0)
            SetFieldAsInt(parti, "idPersona", persona);
        if (unita != 0)
            SetFieldAsInt(parti, "idUnita", unita);
        if (lavoro != 0)
            SetFieldAsInt(parti, "idLavoro", lavoro);
        parti->FieldByName("Importo")->SetValue(importo);
        parti->FieldByName("NoteDer")->SetAsString(note);
        lkcmbImpDerCapitolo->setFocus();
        AttivaDettagli();
    } catch (...) {
        EmettiBeep();
    }
}

// Runs before the navigator's button acts. The focus goes to the amount, so a row added or edited
// from here starts from that field.
void TfrmMovimenti::dbnavImportiDerivatiBeforeAction(int bottone, bool& continua)
{
    txtImpDerImporto->setFocus();
    // Only Yes lets the deletion go on; No, Cancel and closing the question all stop it. The other
    // buttons of the navigator pass without being asked.
    if (static_cast<TNavigateBtn>(bottone) == TNavigateBtn::nbDelete &&
        MostraMessageBox("Cancello la scheda selezionata?", true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                         std::string()) != vcl::IDYES)
        continua = false;
}

}  // namespace condavero
