/*
 * Builds the actual-entries form on top of the common ledger form: quick-receipt and payment
 * commands on the entry's page, plus pages for withholdings, register rows, payment summary and
 * deadlines. The constructor first wraps the tables of the shared data modules in data sources,
 * then describes the pages as trees of elements bound to those sources, and last sets what the
 * description cannot say. FormCreate registers the tables and ties the detail ones to the pages
 * that show them. From then on CambioScheda adapts tabs and register rows to the current entry,
 * and a page change saves pending edits. The commands read the current row's id first, and the
 * ones that need a row do nothing when it is 0.
 */
#include "screen/forms/accounting/MovimentiConsuntivo.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Ritenute.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/GeneraScadenze.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/recalc/IncassiRate.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QGridLayout>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace condavero {

using vornbase::clsString;


// The order inside matters: the data sources must exist before the pages are composed, because the
// descriptions take their raw pointers, and the pages must exist before they are moved, stretched
// or given events, because the member pointers to their controls are filled during composition.
TfrmMovimentiConsuntivo::TfrmMovimentiConsuntivo(QWidget* owner) : TfrmMovimenti(owner, 1)
{
    SetName(QStringLiteral("frmMovimentiConsuntivo"));
    SetCaption(QStringLiteral("Movimenti Consuntivo"));
    HelpKeyword = QStringLiteral("MovimentiConsuntivo");
    // The chapter grid of the common form shows whatever query this points to. Without the module
    // for the accounting year it keeps its initial null.
    if (damEsercizio != nullptr)
        sqlFiltro = damEsercizio->sqlFiltroMovCons;
    // These sources wrap tables that belong to the data modules, not to the form. Several controls
    // share one source, so the small register grid on the entry's page and the whole register page
    // always stand on the same row.
    datMovCC = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"));
    datMovCU = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"));
    datScadenze = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"));
    datConti = FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    datCausali = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    datTipoScadenze = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    datFornitori = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblFornitori"));
    // Unlike the tables above, this one is owned by the form. It is a read-only detail of the
    // current condominium, and its index begins with the master field IdCondominio so that the
    // rows of one condominium come together, sorted by Nome.
    tblLavori = std::make_unique<db::TADOTable>();
    CollegaDati(ConnessioneMovimenti(), {
        {.dati = tblLavori.get(), .nome = "tblLavori", .tabella = "Lavori", .indice = "IdCondominio;Nome",
         .master = damCondavero != nullptr ? damCondavero->datCondomini : nullptr, .campiMaster = "IdCondominio",
         .solaLettura = true},
    });

    using enum TipoRiga;
    // The first list holds the commands added to the common ones, the second what goes below the
    // entry's fields. The .in pointers of "pagato" and "ricevuta" fill cmdPagamento and
    // cmdRicevuta, which the common class declares and leaves null until a derived form sets them.
    ComponiGenerali({
        Pezzo({Comando, "cmdRate", "rate", {},
               {.in = &cmdRate, .clic = [this] { cmdIncassiRapidiClick(kIncassoRate); }, .scrive = true,
                .suggerimento = "creazione rapida di un incasso dalle rate del preventivo"}}),
        Pezzo({Comando, "cmdMAVFreccia", "mav freccia", {},
               {.in = &cmdMAVFreccia, .clic = [this] { cmdIncassiRapidiClick(kIncassoMAV); }, .scrive = true,
                .suggerimento = "creazione rapida di un incasso dai MAV o dai Freccia"}}),
        Pezzo({Comando, "cmdBollettini", "bollettini", {},
               {.in = &cmdBollettini, .clic = [this] { cmdIncassiRapidiClick(kIncassoBollettini); }, .scrive = true,
                .suggerimento = "creazione rapida di un incasso dai bollettini"}}),
        Pezzo({Comando, "cmdPagato", "pagato", {},
               {.in = &cmdPagamento, .clic = [this] { cmdPagatoClick(); }, .scrive = true,
                .suggerimento = "crea il pagamento o l'incasso"}}),
        Pezzo({Comando, "cmdRicevuta", "ricevuta", {},
               {.in = &cmdRicevuta, .clic = [this] { cmdRicevutaClick(); },
                .scrive = true, .suggerimento = "stampa la ricevuta"}}),
    }, {
        Striscia("registrazioni di pagamento/incasso - vedi scheda \"Registro\""),
        Griglia("grdMovCCView", datMovCC.get(), {{"Data"},
                                                 {"Importo"},
                                                 {"idMovCC", "id"},
                                                 {"Codice"},
                                                 {"Descrizione"},
                                                 {"CodiceTributoF24", "TributoF24"}},
                {.in = &grdMovCCView, .allunga = 0, .solaLettura = true}),
    });
    cmdDuplica->SetHint(QStringLiteral("duplica il movimento"));
    grdMovCCView->setMaximumHeight(110);

    // ConFonte gives a page its default source, so the fields inside need to name just their
    // column; an element that belongs elsewhere overrides it with .sorgente. The summary is bound
    // to the entry itself, the other pages to its detail tables. The last member of a row receives
    // the created tab.
    ComponiPagine(pag, nullptr, {
        {"tbsRitenute",  "Ritenute",  ConFonte(datMovCU.get(), Ritenute()),     &tbsRitenute},
        {"tbsRegistro",  "Registro",  ConFonte(datMovCC.get(), Registro()),     &tbsRegistro},
        {"tbsRiepilogo", "Riepilogo", ConFonte(datMaster.get(), Riepilogo()),   &tbsRiepilogo},
        {"tbsScadenze",  "Scadenze",  ConFonte(datScadenze.get(), Scadenze()),  &tbsScadenze},
    });
    // The moves go in ascending index, so placing a later page does not push an earlier one out of
    // its place. Index 4 is skipped, which leaves a page of the common form between the summary
    // and the deadlines.
    SpostaPagina(tbsRitenute, 1);
    SpostaPagina(tbsRegistro, 2);
    SpostaPagina(tbsRiepilogo, 3);
    SpostaPagina(tbsScadenze, 5);
    dbgMovCU->setMaximumHeight(120);
    // The two columns of edits share the room the captions leave.
    auto* caselle = static_cast<QGridLayout*>(tbsDettaglioRitenute_->layout());
    // The cast relies on this page being described by a Reticolo, which lays out as a grid.
    // Captions sit in columns 0 and 2, edits in 1 and 3, and only the edits stretch.
    caselle->setColumnStretch(1, 1);
    caselle->setColumnStretch(3, 1);
    // rowCount() is one past the last used row, so the stretch goes to an empty row that takes the
    // spare height and keeps the boxes packed at the top.
    caselle->setRowStretch(caselle->rowCount(), 1);
    SuDoppioClic(txtIdFromGes, [this] { txtIdFromGesDblClick(); }, true);
    // The event is watched on the viewport because a Qt scroll area receives the clicks on its
    // cells there, not on the grid widget. Releasing the mouse on a registration leads to the
    // register page, where it can be edited.
    SuEvento(grdMovCCView->viewport(), QEvent::MouseButtonRelease, [this] { pag->SetActivePage(tbsRegistro); });
    // This takes the place of any earlier page-change handler, which is why pagChangeConsuntivo
    // calls the common pagChange itself.
    pag->OnChange = [this](QObject*) { pagChangeConsuntivo(); };
}

TfrmMovimentiConsuntivo::~TfrmMovimentiConsuntivo()
{
    // The registered data sets of the form's own are released while they still exist.
    FormDestroy();
    // The detail tables belong to the data modules and outlive this form, so they must not stay
    // tied to pages that are about to be destroyed.
    RilasciaDettagli();
}

// Describes the withholding page: the grid of withholding rows above two sub-pages that edit the
// current row. The first sub-page has the usual amounts with notes, the second the numbered boxes.
// Some columns, such as CU09, appear on both; since both use the same source, a value typed in one
// is the value of the other.
Elemento TfrmMovimentiConsuntivo::Ritenute()
{
    using enum TipoRiga;
    // One row of the page: caption, edit, note on its right.
    struct Voce {
        const char* etichetta;
        const char* nome;
        const char* campo;
        const char* nota;
        const char* suggerimento;
    };
    static constexpr Voce voci[] = {
        {"Imponibile IVA", "txtImponibile", "Imponibile", "imponibile IVA", "imponibile iva"},
        {"Esente", "txtEsente", "Esente", "esente IVA", "eventuale importo esente IVA"},
        {"IVA", "txtIVA", "IVA", "imposta", "importo dell'IVA"},
        {"Ritenuta d'acconto", "txtCU09", "CU09", "9: ritenuta d'acconto operata", "importo della ritenuta d'acconto"},
        {"Codice tributo", "txtCU00", "CU00", "codice tributo per la ritenuta", "codice tributo"},
        {"Contributo cassa", "txtContributoCassa", "ContributoCassa", "contributo cassa professionisti",
         "eventuale contributo cassa previdenza"},
        {"Ammontare lordo", "txtCU04", "CU04", "4: al netto di iva/cassa previdenza",
         "importo al netto di iva e cassa (di solito corrisponde all'imponile)"},
        {"Imponibile ritenuta", "txtCU08", "CU08", "8: imponibile soggetto a ritenuta",
         "importo imponibile della ritenuta d'acconto"},
        {"Altre somme", "txtCU07", "CU07", "7: altre somme non soggette", "eventuali somme non soggette a ritenuta"},
        {"Causale", "txtCU01", "CU01", "1: A=autonomi, W=appalti, altro...", "causale (di solito \"A\" oppure \"W\")"},
        {"Codice", "txtCU06", "CU06", "6: codice (24 minimi, vds A.d.E.)",
         "codice per i contribuenti minimi (di solito 12 oppure 8 per il bollo)"},
    };
    constexpr const char* certifica = "certifica comunque (da attivare per i contribuenti minimi)";
    const auto etichetta = [](const char* testo) { return Pezzo({Etichetta, nullptr, testo}); };
    std::vector<Cella> iva;
    // Takes the next row number from the last cell added, so rows can be inserted in the table
    // above without renumbering. The first entry gets row 0 and the eleventh row 10; the check box
    // below then takes row 11 and the fiscal flow row 12.
    const auto riga = [&](const Voce& voce) {
        const int numero = iva.empty() ? 0 : iva.back().riga + 1;
        iva.push_back({numero, 0, etichetta(voce.etichetta)});
        iva.push_back({numero, 1, Pezzo({Campo, voce.nome, {}, voce.campo, {.suggerimento = voce.suggerimento}})});
        iva.push_back({numero, 2, etichetta(voce.nota)});
    };
    for (const Voce& voce : voci)
        riga(voce);
    // The box is made before its captions.
    const int minimi = iva.back().riga + 1;
    // bForzaCertificazione is a field of the entry, not of the withholding row, hence the explicit
    // datMaster source in a page whose default is datMovCU. All three cells use the saved row
    // number, since they are pushed out of column order.
    iva.push_back({minimi, 1, Pezzo({Spunta, "dbckForzaCertificazione", "certifica comunque", "bForzaCertificazione",
                                      {.suggerimento = certifica, .sorgente = datMaster.get()}})});
    iva.push_back({minimi, 0, etichetta("Regime minimi")});
    iva.push_back({minimi, 2, etichetta("contribuenti minimi senza ritenuta")});
    riga({"# flusso fiscale", "txtidFlusso", "idFlusso", "collegamento al flusso fiscale", nullptr});

    // The boxes of the certification, two to a row; box 3 is a check box, in its place between boxes 2 and 4.
    static constexpr std::pair<const char*, const char*> caselle[] = {
        {"1 causale", "CU01"},
        {"2 anno", "CU02"},
        {"3 anticipazione", "CU03"},
        {"4 ammontare lordo corrisp.", "CU04"},
        {"5 non soggetto per reg. conv.", "CU05"},
        {"6 codice", "CU06"},
        {"7 altre somme non soggette", "CU07"},
        {"8 imponibile", "CU08"},
        {"9 ritenute a titolo d'acconto", "CU09"},
        {"10 ritenute a titolo d'imposta", "CU10"},
        {"11 ritenute sospese", "CU11"},
        {"12 addizionale regionale acconto", "CU12"},
        {"13 addiz. regionale imposta", "CU13"},
        {"14 addiz. regionale sospesa", "CU14"},
        {"15 addizionale comunale acconto", "CU15"},
        {"16 addiz. comunale imposta", "CU16"},
        {"17 addiz. comunale sospesa", "CU17"},
        {"18 imponibile anni precedenti", "CU18"},
        {"19 ritenute operate anni prec.", "CU19"},
        {"34 contrib. previd. erogante", "CU34"},
        {"35 contrib. previdenz. percipiente", "CU35"},
        {"20 spese rimborsate", "CU22"},
        {"21 ritenute rimborsate", "CU23"},
    };
    std::vector<std::vector<Elemento>> dettaglio;
    // The number in a caption is not always the number of the field: "20 spese rimborsate" edits
    // CU22 and "21 ritenute rimborsate" CU23. The second member of the pair decides the binding,
    // the caption is just text.
    for (const auto& [testo, campo] : caselle) {
        // Each pass adds exactly two elements, a caption and its control, so a row is full at 4
        // elements, that is two boxes. With 23 boxes this gives 11 full rows and a twelfth with
        // box CU23 alone.
        if (dettaglio.empty() || dettaglio.back().size() == 4)
            dettaglio.emplace_back();
        // The caption wraps; the edit keeps room for the largest amount of a box.
        dettaglio.back().push_back(Componente<vcl::TLabel>(nullptr, nullptr, [testo](vcl::TLabel& scritta) {
            scritta.SetCaption(QString::fromUtf8(testo));
            scritta.setWordWrap(true);
        }));
        // The comparison goes through string_view so that it compares characters and not the
        // addresses of two literals. The caption has already been added, so skipping the edit
        // still leaves the pair complete.
        if (std::string_view(campo) == "CU03") {
            dettaglio.back().push_back(Pezzo({Spunta, "dbckCU03", nullptr, "CU03"}));
            continue;
        }
        // The prefix keeps these names apart from those of the first sub-page, where for example
        // txtCU09 edits the same column.
        const QString nome = QStringLiteral("txtDett") + QString::fromLatin1(campo);
        // The lambda is kept in the element and runs when the control is built, so it captures the
        // name and field by value. The edit is created directly and not through a Campo row, so it
        // has to bind its own source here.
        const auto prepara = [this, nome, campo](vcl::TDBEdit& casella) {
            casella.SetName(nome);
            casella.SetDataSource(datMovCU.get());
            casella.SetDataField(QString::fromLatin1(campo));
            // The width is measured in the control's own font, so it follows font changes; the 12
            // extra pixels leave room around the text.
            casella.setMinimumWidth(casella.fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) + 12);
        };
        dettaglio.back().push_back(Componente<vcl::TDBEdit>(nullptr, nullptr, prepara));
    }
    // The empty element fills the caption column, which puts the check box under the edits. It
    // shows the same entry field as the check box of the first sub-page, so the two agree.
    dettaglio.push_back({Spazio(0), Pezzo({Spunta, "dbckForzaCertificazioneDettaglio", "certifica comunque",
                                                "bForzaCertificazione",
                                                {.suggerimento = certifica, .sorgente = datMaster.get()}})});

    std::vector<ColonnaGriglia> colonne = {{"Imponibile"}, {"IVA"}, {"CU09", "Ritenuta"}, {"Esente"}};
    // CU09 is left out here because it is already among the leading columns under the title
    // "Ritenuta". CU20 and CU21 can be seen in this grid but have no box on the detail sub-page.
    static constexpr const char* numerate[] = {"CU00", "CU01", "CU02", "CU03", "CU04", "CU05", "CU06", "CU07",
                                               "CU08", "CU10", "CU11", "CU12", "CU13", "CU14", "CU15", "CU16",
                                               "CU17", "CU18", "CU19", "CU20", "CU21", "CU22", "CU23", "CU34",
                                               "CU35"};
    for (const char* campo : numerate)
        colonne.push_back({campo});
    // The "crea pagamento" command runs the same cmdPagatoClick as "pagato" on the entry's page.
    // The sub-pages have their tabs at the bottom, which sets them apart from the form's main
    // tabs, and take the height left by the grid.
    return Colonna({
        Striscia("ritenute d'acconto"),
        Pezzo({Navigatore, "dbnavMovCU", nullptr, {}, {.chiedeRiga = true}}),
        Griglia("dbgMovCU", datMovCU.get(), std::move(colonne), {.in = &dbgMovCU, .allunga = 0}),
        Pagine("pagRitenute", {
            {"tbsIvaRitenuta", "IVA e Ritenuta d'acconto", Colonna({
                Linea({
                    Pezzo({Comando, "cmdCreaPagamento", "crea pagamento", {}, {.clic = [this] { cmdPagatoClick(); },
                                                                               .scrive = true}}),
                    Pezzo({Comando, "cmdCalcolaPercentuali", "calcola %", {},
                           {.in = &cmdCalcolaPercentuali, .clic = [this] { cmdCalcolaPercentualiClick(); },
                            .scrive = true, .suggerimento = "calcola le percentuali in base ai dati del Fornitore"}}),
                    Pezzo({Comando, "cmdIstruzioni", "istruzioni A.d.E.", {},
                           {.clic = [this] { cmdIstruzioniClick(); },
                            .suggerimento = "apre il sito con le istruzioni dell'Agenzia delle Entrate"}}),
                    Pezzo({Comando, "cmdFlussoFiscale", "flusso fiscale", {},
                           {.in = &cmdFlussoFiscale, .clic = [this] { cmdFlussoFiscaleClick(); }}}),
                }, {.compatta = true}),
                Reticolo(std::move(iva)),
            }, {.compatta = true})},
            {"tbsDettaglioRitenute", "Dettaglio ritenute", Reticolo(std::move(dettaglio)), &tbsDettaglioRitenute_},
        }, {.allunga = 1, .schede = QTabWidget::South}),
    }, {.margini = 4});
}

// Describes the register page: a read-only grid to pick a payment or receipt and, below it, the
// fields that edit the picked row. In the grids of cells the two numbers place a cell while the
// list order sets when it is created, so moving a line changes the creation order but not the
// layout.
Elemento TfrmMovimentiConsuntivo::Registro()
{
    using enum TipoRiga;
    constexpr const char* progressivo = "il progressivo viene assegnato automaticamente da Condavero";
    const auto etichetta = [](const char* testo) { return Pezzo({Etichetta, nullptr, testo}); };
    return Colonna({
        Striscia("registro di contabilità - pagamenti e incassi"),
        Pezzo({Navigatore, "dbnavRegistro", nullptr, {}, {.chiedeRiga = true}}),
        Griglia("dbgRegistro", datMovCC.get(), {{"Data", "Data"},
                                                {"Valuta", "Valuta"},
                                                {"Importo", "Importo"},
                                                {"idMovCC", "id"},
                                                {"Codice", "Codice"},
                                                {"Descrizione", "Descrizione"}},
                {.in = &dbgRegistro, .solaLettura = true}),
        // A list's caption is made after the list and its picker.
        Reticolo(std::vector<Cella>{
            // The register number with its derived number, as "5 / 1".
            {0, 0, etichetta("Numero")},
            {0, 1, Pannello(nullptr, Reticolo(std::vector<Cella>{
                {0, 1, Pezzo({Etichetta, nullptr, "/"})},
                {0, 0, Pezzo({Campo, "txtProgressivo", {}, "Progressivo",
                              {.suggerimento = progressivo, .solaLettura = true, .fondo = kSolaLettura}})},
                {0, 2, Pezzo({Campo, "txtDerivatoRegistro", {}, "Derivato",
                              {.suggerimento = progressivo, .solaLettura = true, .fondo = kSolaLettura}})},
            }, {.margini = 0}))},
            {1, 0, etichetta("id")},
            {1, 1, Pezzo({Campo, "txtidMovCC", {}, "idMovCC",
                          {.suggerimento = "codice univoco per riconciliazione bancaria", .solaLettura = true,
                           .fondo = kSolaLettura}})},
            {2, 1, Pezzo({Spunta, "dbckVerificato", "Verificato", "Verificato"})},
            {3, 0, etichetta("Data")},
            {3, 1, Pezzo({Campo, "txtData", {}, "Data", {.suggerimento = "data di registrazione"}})},
            {4, 0, etichetta("Importo")},
            {4, 1, Pezzo({Campo, "txtImporto", {}, "Importo"})},
            {5, 0, etichetta("Codice Tributo")},
            {5, 1, Pezzo({Campo, "txtCodiceTributoF24", {}, "CodiceTributoF24"})},
            {6, 1, Pezzo({Elenco, "lkcmbConto", {}, "idConto",
                          {.lista = {datConti.get(), "idConto", "Nome"},
                           .suggerimento = "Conto da accreditare/addebitare"}})},
            {6, 2, Pezzo({Comando, "cmdConto", "...", {},
                          {.clic = [this] {
                               // The data set is asked of the source when the button is clicked,
                               // not when the page is described, so the picker works on the one in
                               // use at that moment.
                               static_cast<void>(ScegliConto(datMovCC->DataSet(), nullptr, clsString()));
                           },
                           .scrive = true, .suggerimento = "ricerca del conto"}})},
            {6, 0, etichetta("Conto")},
            {7, 1, Pezzo({Elenco, "lkcmbCausale", {}, "idCausale",
                          {.lista = {datCausali.get(), "idCausale", "Nome"},
                           .suggerimento = "Causale del movimento di conto"}})},
            {7, 2, Pezzo({Comando, "cmdCausale", "...", {},
                          {.clic = [this] {
                               static_cast<void>(ScegliCausale(datMovCC->DataSet(), nullptr, clsString(), false));
                           },
                           .scrive = true, .suggerimento = "ricerca della causale"}})},
            {7, 0, etichetta("Causale")},
            {8, 0, etichetta("Assegno")},
            {8, 1, Pezzo({Campo, "txtCodice", {}, "Codice", {.suggerimento = "Numero assegno"}})},
            {9, 0, etichetta("Note")},
            {9, 1, Pezzo({Campo, "txtDescrizione", {}, "Descrizione"})},
            {10, 1, Pezzo({Comando, "cmdDuplicaRegistro", "duplica", {},
                           {.in = &cmdDuplicaRegistro, .clic = [this] { cmdDuplicaRegistroClick(); }, .scrive = true,
                            .suggerimento = "duplica questo pagamento/incasso"}})},
        }),
    }, {.margini = 4});
}

// Describes the summary page, bound to the entry itself. Column 0 has the captions and column 1
// the amounts; from row 7 to row 9 columns 2 and 3 split the open amounts by accounting year and
// by management, under the headings of row 6. The "aggiorna" command runs the recalculation of the
// common form.
Elemento TfrmMovimentiConsuntivo::Riepilogo()
{
    using enum TipoRiga;
    const auto etichetta = [](const char* testo) { return Pezzo({Etichetta, nullptr, testo}); };
    // A computed amount of the entry, shown and never typed.
    const auto calcolato = [](const char* nome, const char* campo, const char* suggerimento = nullptr) {
        // Read-only and with the background of a locked field, because these figures come from the
        // entry's other data and registrations. A missing hint is passed on as null.
        return Pezzo({Campo, nome, {}, campo,
                      {.suggerimento = suggerimento, .solaLettura = true, .fondo = kSolaLettura}});
    };
    return Colonna({
        Striscia("riepilogo pagamenti"),
        // The payment dates are made after the amounts beside them.
        Reticolo(std::vector<Cella>{
            {0, 0, etichetta("Importo")},
            {0, 1, calcolato("txtImporto", "Importo", "importo totale lordo")},
            {1, 0, etichetta("Netto fornitore")},
            {1, 1, calcolato("txtcalDaPagareNetto", "calDaPagareNetto", "importo totale meno la ritenuta")},
            {2, 0, etichetta("Ritenuta")},
            {2, 1, calcolato("txtRitenuta", "calRitenuta", "totale ritenuta")},
            {3, 0, etichetta("Pagato fornitore")},
            {3, 1, calcolato("txtPagato", "Pagato", "importo pagato al Fornitore")},
            {4, 0, etichetta("Ritenuta versata")},
            {4, 1, calcolato("txtPagatoRit", "PagatoRit", "totale ritenuta versata")},
            {5, 0, etichetta("Pagato totale")},
            {5, 1, calcolato("txtcalPagatoTot", "calPagatoTot")},
            {3, 2, calcolato("txtDataPagamento", "DataPagamento", "data del primo pagamento")},
            {4, 2, calcolato("txtDataPagRit", "DataPagRit", "data di versamento della ritenuta")},
            {6, 2, etichetta(" comp. esercizio")},
            {6, 3, etichetta(" comp. gestione")},
            {7, 0, etichetta("Da pagare fornitore")},
            {7, 1, calcolato("txtcalDaPagare", "calDaPagare")},
            {7, 2, calcolato("txtcalDaPagareEse", "calDaPagareEse")},
            {7, 3, calcolato("txtcalDaPagareGes", "calDaPagareGes")},
            {8, 0, etichetta("Acconti")},
            {8, 1, calcolato("txtAcconti", "Acconti")},
            {8, 2, calcolato("txtAccontiEse", "AccontiEse")},
            {8, 3, calcolato("txtAccontiGes", "AccontiGes")},
            {9, 0, etichetta("Ritenuta da versare")},
            {9, 1, calcolato("txtcalDaPagareRit", "calDaPagareRit")},
            {9, 2, calcolato("txtcalDaPagareRitEse", "calDaPagareRitEse")},
            {9, 3, calcolato("txtcalDaPagareRitGes", "calDaPagareRitGes")},
            {10, 0, etichetta("Residuo")},
            {10, 1, calcolato("txtcalDifferenza", "calDifferenza", "differenza tra da pagare e pagato")},
            {11, 0, etichetta("#gestione")},
            {11, 1, Pezzo({Campo, "txtidFromGes", {}, "idFromGes",
                           {.in = &txtIdFromGes,
                            .suggerimento = "id della Gestione di provenienza - doppio-click per annullarlo",
                            .solaLettura = true, .fondo = kSolaLettura}})},
            {12, 1, Pezzo({Comando, "cmdAggiornaRiepilogo", "aggiorna", {},
                           {.clic = [this] { frameMovimenticmdRicalcolaPagatoClick(); }, .scrive = true,
                            .suggerimento = "ricalcola il pagato e la differenza"}})},
        }),
    }, {.margini = 4, .compatta = true});
}

// Describes the deadlines page, built like the register: a read-only grid to pick the row and
// fields below to edit it. The grid is given no column list. The calMovCC field is read-only,
// since it just reports the payment or receipt linked to the deadline.
Elemento TfrmMovimentiConsuntivo::Scadenze()
{
    using enum TipoRiga;
    const auto etichetta = [](const char* testo) { return Pezzo({Etichetta, nullptr, testo}); };
    return Colonna({
        Striscia("scadenze di pagamento"),
        Pezzo({Navigatore, "dbnavScadenze", nullptr, {}, {.chiedeRiga = true}}),
        Griglia("dbgScadenze", datScadenze.get(), {}, {.in = &dbgScadenze, .solaLettura = true}),
        // A list's or a memo's caption is made after them.
        Reticolo(std::vector<Cella>{
            {0, 0, etichetta("Data")},
            {0, 1, Pezzo({Campo, "txtData", {}, "Data", {.suggerimento = "data della scadenza"}})},
            {1, 0, etichetta("Importo")},
            {1, 1, Pezzo({Campo, "txtImporto", {}, "Importo"})},
            {2, 1, Pezzo({Elenco, "lkcmbTipoScadenza", {}, "idTipoScadenza",
                          {.lista = {datTipoScadenze.get(), "idTipoScadenza", "Descrizione"},
                           .suggerimento = "tipologia della scadenza"}})},
            {2, 2, Pezzo({Comando, "cmdTipoScadenza", "...", {},
                          {.clic = [] { ApriForm(clsString("frmTipoScadenze")); },
                           .suggerimento = "Mostra l'elenco delle tipologie delle scadenze"}})},
            {2, 0, etichetta("Tipo")},
            {3, 0, etichetta("Preavviso gg")},
            {3, 1, Pezzo({Campo, "txtAvvisoGiorni", {}, "AvvisoGiorni",
                          {.suggerimento = "giorni di preavviso per la segnalazione della scadenza "
                                           "all'amministratore"}})},
            {4, 1, Pezzo({Spunta, "dbckSegnala", "segnala scadenza", "Segnala",
                          {.suggerimento = "segnala la scadenza oppure no"}})},
            {5, 1, Pezzo({Memo, "memNoteScadenza", {}, "Note", {.suggerimento = "descrizione e note", .altezza = 60}})},
            {5, 0, etichetta("Note")},
            {6, 1, Pezzo({Elenco, "lkcmbFornitoreScadenza", {}, "idFornitore",
                          {.lista = {datFornitori.get(), "idFornitore", "Ditta"}}})},
            {6, 2, Pezzo({Comando, "cmdFornitoreScadenza", "...", {},
                          {.clic = [this] {
                               // The supplier is chosen for the deadline, not for the entry, so
                               // the picker is given the deadlines' data set and the name of the
                               // column that holds the choice.
                               static_cast<void>(ScegliFornitore(datScadenze->DataSet(), 0, nullptr,
                                                                 clsString("idFornitore"), false, nullptr,
                                                                 clsString()));
                           },
                           .scrive = true, .suggerimento = "Seleziona il fornitore per la scadenza"}})},
            {6, 0, etichetta("Fornitore")},
            {7, 0, etichetta("Reg. c/c")},
            {7, 1, Pezzo({Campo, "txtcalMovCC", {}, "calMovCC",
                          {.suggerimento = "informazioni sull'eventuale pagamento/incasso", .solaLettura = true,
                           .fondo = kSolaLettura}})},
        }),
        Linea({
            Pezzo({Comando, "cmdGeneraScadenze", "Genera scadenze", {},
                   {.in = &cmdGeneraScadenze, .clic = [this] { cmdGeneraScadenzeClick(); }, .scrive = true,
                    .suggerimento = "genera automaticamente le scadenze"}}),
            Pezzo({Comando, "cmdRegistraPagamento", "Registra Pagamento", {},
                   {.in = &cmdRegistraPagamento, .clic = [this] { cmdRegistraPagamentoClick(); }, .scrive = true,
                    .suggerimento = "registra il pagamento o l'incasso di questa scadenza"}}),
        }, {.compatta = true}),
    }, {.margini = 4});
}

// Runs after the constructor, so the pages that LegaDettaglio needs already exist. The form's own
// sets are registered and linked before the common FormCreate, which therefore finds them in
// place.
void TfrmMovimentiConsuntivo::FormCreate()
{
    // The members below are read straight through the module pointer, so they need this test; the
    // other tables are asked for by name through DelModulo.
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
        RegistraDataSet(damEsercizio->sqlFiltroMovCons);
        RegistraDataSet(damEsercizio->tblCapitoli);
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersone"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"));
    RegistraDataSet(tblLavori.get());
    RegistraDataSet(tblRateDer.get());
    // While the withholding page is hidden its table does not follow the entry, which spares a
    // query at each move between entries. Code that needs the rows of the current entry while the
    // page may be hidden must therefore get the set through Allineato.
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"), {tbsRitenute});
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"), {tbsScadenze});
    // The registrations show on the entry's own page too.
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"), {tbsGenerali, tbsRegistro});
    TfrmMovimenti::FormCreate();
}

// Runs when the entry or one of its fields changes. After the common work it shows the withholding
// and deadline tabs just for entries with a supplier, and keeps the register rows open only while
// there is a saved entry to belong to.
void TfrmMovimentiConsuntivo::CambioScheda(db::TField* field)
{
    TfrmMovimenti::CambioScheda(field);
    db::TDataSet* master = Master();
    // While the entry's calculated fields are being worked out, its data set is in the middle of
    // reading a row, so this is no time to switch tabs or to open and close detail sets.
    if (master == nullptr || master->State() == db::TDataSetState::dsCalcFields)
        return;
    // isHidden() tells whether the supplier list was itself hidden. isVisible() would also be
    // false when the form is not yet shown or another page is in front, and the two tabs would
    // vanish with it.
    const bool fornitore = !frameMovimenti->lkcmbFornitoreBase->isHidden();
    tbsRitenute->SetTabVisible(fornitore);
    tbsScadenze->SetTabVisible(fornitore);
    db::TDataSet* registrazioni = datMovCC->DataSet();
    if (registrazioni == nullptr)
        return;
    try {
        // An id of 0 means there is no entry the registrations could belong to, as on an empty set
        // or a new row without an id. The set is then closed, so the rows of the previous entry do
        // not stay on screen.
        if (master->Active() && GetFieldAsInt(master, "idMovimento") != 0) {
            if (!registrazioni->Active())
                registrazioni->Open();
        } else if (registrazioni->Active()) {
            registrazioni->Close();
        }
    } catch (...) {
        // Errors are traced and not shown, because this runs while the user moves through the
        // entries and a message would interrupt each step.
        vornbase::TracciaEccezione("TfrmMovimentiConsuntivo::CambioScheda");
    }
}

// Leaving or entering a page is a save point: after the common handling and the catching up of the
// detail sets, it posts whatever is being edited in the withholding, register and deadline tables.
void TfrmMovimentiConsuntivo::pagChangeConsuntivo()
{
    pagChange();
    AttivaDettagli();
    try {
        // The three posts share one try block, so when one is refused, for instance by a required
        // field, the user sees the message and those after it are not attempted on this page
        // change.
        PostIfEditing(datMovCU->DataSet());
        PostIfEditing(datMovCC->DataSet());
        // A deadline being typed is saved as well: its table outlives the form.
        PostIfEditing(datScadenze->DataSet());
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

// Behind both "pagato" and "crea pagamento". The work is done by the data module on its current
// entry; this method adds the test for a missing module and shows the error.
void TfrmMovimentiConsuntivo::cmdPagatoClick()
{
    if (damEsercizio == nullptr)
        return;
    try {
        damEsercizio->RegistraMovimentoCC(0);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdRicevutaClick()
{
    // The entry is confirmed first, so that what has just been typed is saved before the receipt
    // is printed from its id. The id is read afterwards for the same reason: a new entry may have
    // none until then.
    actConfermaSchedaExecute();
    db::TDataSet* master = Master();
    const int id = GetFieldAsInt(master, "idMovimento");
    if (id == 0)
        return;
    try {
        // A condominium with its own receipt template prints through that template and returns
        // here, without the numbering below.
        if (SelectInt("select idModuloRicevute from Condomini where idCondominio=" +
                      std::to_string(Gestione.idCondominio)) != 0) {
            ApriStampa(clsString("clsStampaWordModuliAvvisi"), id);
            return;
        }
        // The number is written into the entry, so the set must be in edit state before
        // NumeraRicevuta, and it is posted before printing because the print gets just the id. If
        // printing then fails, the number stays assigned.
        EditRecord(master);
        Gestione.NumeraRicevuta(master);
        master->Post();
        ApriStampa(clsString("clsStampaGridRicevuta"), id);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdIncassiRapidiClick(int tipo)
{
    try {
        // A result of 1 means that a receipt was created and another can follow, so the user can
        // enter a series without clicking again. Any other result ends the loop.
        while (CollegaIncassiRate(tipo) == 1)
            MostraAvanzamento(clsString("Ok"));
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

// Copies the current registration into a new row of the same entry: it reads the stored row into a
// separate set, appends, copies the fields that may be repeated and posts. Allineato makes sure
// that the rows are those of the current entry.
void TfrmMovimentiConsuntivo::cmdDuplicaRegistroClick()
{
    db::TDataSet* registrazioni = Allineato(datMovCC.get());
    const int id = GetFieldAsInt(registrazioni, "idMovCC");
    if (registrazioni == nullptr || id == 0)
        return;
    try {
        std::string campi;
        for (int i = 0; i < registrazioni->FieldCount(); ++i) {
            const db::TField* f = registrazioni->Fields(i);
            // Calculated and lookup fields exist only in the data set. Naming one in the select on
            // MovCC would make the query fail.
            if (f->FieldKind() != db::TFieldKind::fkData)
                continue;
            // The comma goes before each name but the first: with Data and Importo the list grows
            // from "Data" to "Data,Importo".
            campi += (campi.empty() ? "" : ",") + f->FieldName();
        }
        // The values come from a second set because Append moves the first one to a blank row,
        // where the source values can no longer be read.
        std::unique_ptr<db::TDataSet> riga(DbQuery("select " + campi + " from MovCC where idMovCC=" + std::to_string(id), false));
        if (riga == nullptr || riga->IsEmpty())
            return;
        // These columns identify, number or reconcile one single registration: the key, the
        // automatic number and its derived number, the cheque number, the link to a bank statement
        // row. Repeating them would make two registrations pass for the same one, so the copy
        // starts without them.
        static const char* const esclusi[] = {"idMovCC",       "Verificato",  "Codice",      "Progressivo",
                                              "Derivato",      "idRigaEstratto", "idMovCCGiro", "Valuta"};
        registrazioni->Append();
        for (int i = 0; i < riga->FieldCount(); ++i) {
            db::TField* sorgente = riga->Fields(i);
            const std::string nome = sorgente->FieldName();
            bool escluso = false;
            for (const char* e : esclusi)
                escluso = escluso || clsString(nome.c_str()).Compare(clsString(e), false) == 0;
            // Null values are skipped too, so whatever the new row was given on Append, such as
            // defaults or the link to the entry, is not wiped.
            if (escluso || sorgente->IsNull())
                continue;
            if (db::TField* destinazione = registrazioni->FindField(nome))
                destinazione->SetValue(sorgente->Value());
        }
        registrazioni->Post();
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdCalcolaPercentualiClick()
{
    try {
        // A false result means that the percentages could not be worked out, and the message names
        // what to check on the supplier. An exception is a different case and goes to the trace
        // alone.
        if (!ChiediPercentualiRitenuta(Allineato(datMovCU.get()), Master()))
            MostraMessaggio(clsString("Verifica di aver selezionato il Fornitore e che quest'ultimo abbia una Tipologia "
                                      "configurata adeguatamente."),
                            true, false);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimentiConsuntivo::cmdCalcolaPercentualiClick");
    }
}

void TfrmMovimentiConsuntivo::cmdIstruzioniClick()
{
    // Each of the two settings is handled by itself: an empty one is skipped, and when both are
    // filled both addresses open.
    for (const char* chiave : {"IndirizzoIstruzioni770", "IndirizzoQuadroAC"}) {
        const clsString indirizzo = Gestione.ReadSetting(clsString(chiave), clsString());
        if (indirizzo.Length() > 0)
            ApriConShellStr(indirizzo, clsString());
    }
}

void TfrmMovimentiConsuntivo::cmdFlussoFiscaleClick()
{
    db::TDataSet* ritenute = Allineato(datMovCU.get());
    // Yields 0 when the withholding set is missing, closed or empty, so the search below is
    // skipped and the message is shown.
    const int flusso = ritenute != nullptr && ritenute->Active() && !ritenute->IsEmpty() ? GetFieldAsInt(ritenute, "idFlusso") : 0;
    db::TADOTable* flussi = DelModulo<db::TADOTable>(damCondavero, "tblFlussi");
    bool trovato = false;
    if (flusso != 0 && flussi != nullptr) {
        if (!flussi->Active())
            flussi->Open();
        // Places the shared flows table on the wanted row before the form opens. The form opens
        // even when nothing was found, after the message.
        trovato = LocateId(flussi, "idFlusso", flusso);
    }
    if (!trovato)
        MostraMessaggio(clsString("Non ci sono Flussi Fiscali relativi a questa ritenuta."), true, false);
    ApriForm(clsString("frmFlussi"));
}

void TfrmMovimentiConsuntivo::txtIdFromGesDblClick()
{
    const int id = GetFieldAsInt(Master(), "idMovimento");
    if (id == 0)
        return;
    // \xc3\xa8 is the UTF-8 form of the accented e, which FromUtf8 then converts. A hex escape
    // goes on for as long as hex digits follow, so the space right after it is what ends it; a
    // letter from a to f there would be read as part of it.
    const std::string domanda = clsString("Vuoi eliminare il collegamento alla Gestione precedente?\n\nTi consiglio di "
                                          "non farlo, se non ti \xc3\xa8 stato suggerito dall'assistenza di Condavero.")
                                    .FromUtf8()
                                    .ToStdString();
    // Both No and Cancel leave the link alone; only Yes goes on.
    if (MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    if (!EsitoAvvisato(DbExecute("update Movimenti set idFromGes=null where idMovimento=" + std::to_string(id))))
        return;
    // The update goes straight to the database, behind the data set's back, so the entry must be
    // read again for the field to show empty.
    RefreshDataSet(Master());
}

void TfrmMovimentiConsuntivo::cmdGeneraScadenzeClick()
{
    // The form is asked for first, so that it is open when the generation window appears. The
    // deadlines are read again once Mostra returns, to show rows added meanwhile.
    ApriForm(clsString("frmMovimentiConsuntivo"));
    frmGeneraScadenze()->Mostra(false);
    RefreshDataSet(datScadenze->DataSet());
}

void TfrmMovimentiConsuntivo::cmdRegistraPagamentoClick()
{
    ApriForm(clsString("frmMovimentiConsuntivo"));
    // The deadline must be one of the current entry, hence Allineato and not the plain data set.
    // With no deadline the id is 0 and nothing is registered.
    db::TDataSet* scadenze = Allineato(datScadenze.get());
    const int id = GetFieldAsInt(scadenze, "idScadenza");
    if (id == 0)
        return;
    try {
        // The rows are read again only when a payment was registered, since that is when the
        // linked registration shown with the deadline changes.
        if (RegistraPagamentoScadenza(id) != 0)
            RefreshDataSet(scadenze);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

}  // namespace condavero
