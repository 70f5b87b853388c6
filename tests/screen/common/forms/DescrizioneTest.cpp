/*
 * Checks that forms, pages, tool bars and data set links are built correctly from nested
 * descriptions written as initializer lists. A test hands a description to ComponiForm,
 * ComponiPagine, ComponiBarra or CollegaDati, then inspects the resulting Qt objects. Components
 * are reached in two ways: through a pointer named in the description, which is filled during the
 * build, or by name through the returned ComponentiScheda. A description that contradicts itself
 * is reported as std::logic_error. Widgets belong to their Qt parent, so the tests delete nothing.
 */
#include "screen/common/forms/Scheda.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>

#include <stdexcept>

namespace {

using namespace condavero;
using enum TipoRiga;

// The members a form keeps, filled by the description.
struct Membri {
    // All the pointers start as null, so one that is still null after the build was not filled.
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TButton* cmdCerca = nullptr;
    vcl::TEdit* txtFiltro = nullptr;
    TVornDBGrid* grdRighe = nullptr;
    vcl::TPageControl* pagDettagli = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TGroupBox* grpOpzioni = nullptr;
    vcl::TProgressBar* prgAvanzamento = nullptr;
};

// One description mixes a form layout, a row, a grid and pages, to see that nesting works and that
// pointers at different depths are all filled.
TEST(DescrizioneTest, AWholeFormIsLaidFromOneDescriptionAndKeepsItsMembers)
{
    QWidget form;
    Membri m;
    db::TDataSource righe;
    const ComponentiScheda fatti = ComponiForm(&form, nullptr, Colonna({
        Modulo({
            {Campo,   "txtNome",  "Nome", "Nome", {.in = &m.txtNome}},
            {Comando, "cmdCerca", "...",  {},     {.in = &m.cmdCerca, .accanto = true}},
        }),
        Linea({Pezzo({Edit, "txtFiltro", "Filtro", {}, {.in = &m.txtFiltro}}, 1), Spazio()}),
        Griglia("grdRighe", &righe, {{"Descrizione", "Descrizione", 200}, {"Importo", "Importo"}},
                {.in = &m.grdRighe, .solaLettura = true}),
        Pagine("pagDettagli", {
            Pagina{"tbsDati", "&Dati", Modulo({{Campo, "txtCodice", "Codice", "Codice"}})},
            Pagina{"tbsNote", "Note", Gruppo("grpOpzioni", "Opzioni", Colonna({
                Componente<vcl::TProgressBar>("prgAvanzamento", &m.prgAvanzamento,
                                              [](vcl::TProgressBar& barra) { barra.SetMax(7); }),
            }), {.in = &m.grpOpzioni}), &m.tbsNote},
        }, {.in = &m.pagDettagli, .allunga = 1}),
    }));

    // A fatal check comes before the first use of a pointer, so a missing component ends the test
    // instead of crashing it.
    ASSERT_NE(m.txtNome, nullptr);
    EXPECT_EQ(m.txtNome->objectName(), QStringLiteral("txtNome"));
    EXPECT_EQ(m.cmdCerca->text(), QStringLiteral("..."));
    EXPECT_EQ(m.txtFiltro->objectName(), QStringLiteral("txtFiltro"));
    ASSERT_NE(m.grdRighe, nullptr);
    EXPECT_TRUE(m.grdRighe->ReadOnly);
    ASSERT_EQ(m.grdRighe->ColumnCount(), 2);
    EXPECT_EQ(m.grdRighe->Columns(0).Title, QStringLiteral("Descrizione"));
    // The optional third value of a column is its width; Importo gives none, so only its field
    // name is checked.
    EXPECT_EQ(m.grdRighe->Columns(0).Width, 200);
    EXPECT_EQ(m.grdRighe->Columns(1).FieldName, QStringLiteral("Importo"));
    ASSERT_NE(m.pagDettagli, nullptr);
    ASSERT_EQ(m.pagDettagli->PageCount(), 2);
    EXPECT_EQ(m.pagDettagli->tabText(0), QStringLiteral("&Dati"));
    EXPECT_EQ(m.pagDettagli->Pages(1), m.tbsNote);
    EXPECT_EQ(m.grpOpzioni->title(), QStringLiteral("Opzioni"));
    // The function given with the component ran during the build: it set the maximum to 7.
    EXPECT_EQ(m.prgAvanzamento->maximum(), 7) << "the form prepared its own component";
    EXPECT_TRUE(m.tbsNote->isAncestorOf(m.prgAvanzamento));
    // txtCodice has no member to fill, so it is found by its name.
    EXPECT_TRUE(m.pagDettagli->Pages(0)->isAncestorOf(fatti.Di<QWidget>("txtCodice")));

    // The column is the form's layout, in the description's order, the page control taking the spare height.
    auto* colonna = qobject_cast<QBoxLayout*>(form.layout());
    // The cast gives null when the layout is of another kind, which tells a column from a form or
    // grid layout.
    ASSERT_NE(colonna, nullptr);
    // Four entries for the four parts of the column: Modulo, Linea, Griglia and Pagine, at indexes
    // 0 to 3.
    ASSERT_EQ(colonna->count(), 4);
    EXPECT_NE(qobject_cast<QFormLayout*>(colonna->itemAt(0)->layout()), nullptr);
    EXPECT_EQ(colonna->itemAt(2)->widget(), m.grdRighe);
    EXPECT_EQ(colonna->itemAt(3)->widget(), m.pagDettagli);
    EXPECT_EQ(colonna->stretch(3), 1);
    auto* linea = qobject_cast<QBoxLayout*>(colonna->itemAt(1)->layout());
    ASSERT_NE(linea, nullptr);
    // The 1 given to Pezzo becomes the stretch of txtFiltro, and the Spazio after it is a spacer
    // item, not a widget.
    EXPECT_EQ(linea->stretch(0), 1);
    EXPECT_NE(linea->itemAt(1)->spacerItem(), nullptr);
}

// The callbacks are run by real clicks and a text change on the built components, not by calling
// them by hand.
TEST(DescrizioneTest, ClicksAndChangesRunWhatTheDescriptionSays)
{
    QWidget form;
    int clic = 0;
    int cambi = 0;
    vcl::TButton* cmdVai = nullptr;
    // The two click handlers add different amounts, 1 and 10, so a total of 11 shows that each ran
    // exactly once; two runs of the first and none of the second would give 2.
    vcl::TCheckBox* ckTutti = nullptr;
    vcl::TEdit* txtCerca = nullptr;
    (void)ComponiForm(&form, nullptr, Modulo({
        {Comando, "cmdVai",   "vai",   {},  {.in = &cmdVai, .clic = [&] { ++clic; }}},
        {Casella, "ckTutti",  "tutti", {},  {.in = &ckTutti, .clic = [&] { clic += 10; }}},
        {Edit,    "txtCerca", "Cerca", {},  {.in = &txtCerca, .cambia = [&] { ++cambi; }}},
    }));
    cmdVai->click();
    ckTutti->click();
    txtCerca->setText(QStringLiteral("Rossi"));
    support::ProcessEvents();
    EXPECT_EQ(clic, 11);
    // At least one change is asked for, so the test does not depend on how many notices one new
    // text causes.
    EXPECT_GE(cambi, 1);
}

// Three faults are tried: a member pointer of the wrong type, a click on an edit box, and a change
// on a button. The message must name the component, so that the faulty entry can be found.
TEST(DescrizioneTest, AMemberOfAnotherTypeOrAnEventTheKindLacksIsAFaultOfTheDescription)
{
    struct Caso {
        const char* Nome;
        std::function<void(QWidget&)> Componi;
        const char* Messaggio;
    };
    // The description asks for an Edit while this pointer is for a button. The fault must be
    // noticed before anything is written to it.
    vcl::TButton* pulsante = nullptr;
    const Caso casi[] = {
        {"tipo",
         [&](QWidget& form) { (void)ComponiForm(&form, nullptr, Modulo({{Edit, "txtNome", "Nome", {}, {.in = &pulsante}}})); },
         "il componente \"txtNome\" non \u00E8 del tipo del suo membro"},
        {"clic",
         [](QWidget& form) { (void)ComponiForm(&form, nullptr, Modulo({{Edit, "txtNome", "Nome", {}, {.clic = [] {}}}})); },
         "\"txtNome\" non ha un clic"},
        {"cambio",
         [](QWidget& form) {
             (void)ComponiForm(&form, nullptr, Modulo({{Comando, "cmdVai", "vai", {}, {.cambia = [] {}}}}));
         },
         "\"cmdVai\" non ha un cambio"},
    };
    for (const Caso& caso : casi) {
        // A fresh form for each case, since a build that stops halfway may leave something in the
        // one it was given.
        QWidget form;
        try {
            caso.Componi(form);
            // Reached only when no exception was thrown, which is itself the failure.
            ADD_FAILURE() << caso.Nome << ": no fault reported";
        } catch (const std::logic_error& errore) {
            EXPECT_STREQ(errore.what(), caso.Messaggio) << caso.Nome;
        }
    }
    EXPECT_EQ(pulsante, nullptr) << "a member of another type is left as it was";
}

// New pages go after those already there: Generali stays at index 0, then come Opzioni at 1 and
// Storico at 2.
TEST(DescrizioneTest, PagesJoinAnInheritedPageControlAndAHiddenPageKeepsItsComponents)
{
    vcl::TPageControl pag(nullptr);
    (void)pag.AddPage(QStringLiteral("tbsGenerali"), QStringLiteral("Generali"));
    vcl::TTabSheet* tbsStorico = nullptr;
    const ComponentiScheda fatti = ComponiPagine(&pag, nullptr, {
        Pagina{"tbsOpzioni", "Opzioni", Modulo({{Casella, "ckSalva", "salva"}})},
        Pagina{"tbsStorico", "Storico", Modulo({{Nota, "lbVuoto", "nessuna voce"}}), &tbsStorico, false},
    });
    // The hidden page is counted too. Hiding affects its tab only, so its components exist and can
    // be found by name.
    ASSERT_EQ(pag.PageCount(), 3);
    EXPECT_EQ(pag.tabText(1), QStringLiteral("Opzioni"));
    EXPECT_TRUE(pag.Pages(1)->isAncestorOf(fatti.Di<QWidget>("ckSalva")));
    ASSERT_NE(tbsStorico, nullptr);
    EXPECT_FALSE(tbsStorico->TabVisible());
    EXPECT_TRUE(tbsStorico->isAncestorOf(fatti.Di<QWidget>("lbVuoto")));
}

// Covers the containers that arrange their content differently: cells by row and column, a panel
// with its own layout, and a splitter whose parts are widgets.
TEST(DescrizioneTest, GridsOfCellsPanelsAndSplittersHoldWhatTheySay)
{
    QWidget form;
    vcl::TPanel* panStato = nullptr;
    QSplitter* divisore = nullptr;
    const ComponentiScheda fatti = ComponiForm(&form, nullptr, Colonna({
        Reticolo({
            {Pezzo({Etichetta, "lblDal", "dal"}), Pezzo({Edit, "txtDal", "dal"})},
            {Spazio(0), Pezzo({Edit, "txtAl", "al"})},
        }),
        Pannello("panStato", Linea({Pezzo({Etichetta, "lblStato", "pronto"})}), {.in = &panStato, .testo = "stato"}),
        Divisore("splDivisore", Qt::Horizontal, {
            Pezzo({Righe, "memSinistra", "sinistra"}, 1),
            Colonna({Pezzo({Righe, "memDestra", "destra"})}),
        }, {.in = &divisore}),
    }, {.margini = 0, .spazio = 2}));
    auto* colonna = qobject_cast<QBoxLayout*>(form.layout());
    ASSERT_NE(colonna, nullptr);
    // The options at the end of the description apply to the outer column: spacing 2 and no
    // margins.
    EXPECT_EQ(colonna->spacing(), 2);
    EXPECT_EQ(colonna->contentsMargins(), QMargins(0, 0, 0, 0));
    auto* reticolo = qobject_cast<QGridLayout*>(colonna->itemAt(0)->layout());
    ASSERT_NE(reticolo, nullptr);
    EXPECT_EQ(reticolo->itemAtPosition(0, 1)->widget(), fatti.Di<QWidget>("txtDal"));
    // Spazio(0) keeps the place in the row without adding an item, so txtAl still lands in column
    // 1, under txtDal.
    EXPECT_EQ(reticolo->itemAtPosition(1, 0), nullptr) << "an empty cell";
    EXPECT_EQ(reticolo->itemAtPosition(1, 1)->widget(), fatti.Di<QWidget>("txtAl"));
    ASSERT_NE(panStato, nullptr);
    EXPECT_EQ(panStato->Caption(), QStringLiteral("stato"));
    // The label's parent is the panel and not the form, so hiding or moving the panel takes the
    // label with it.
    EXPECT_EQ(fatti.Di<vcl::TLabel>("lblStato")->parentWidget(), panStato);
    ASSERT_NE(divisore, nullptr);
    ASSERT_EQ(divisore->count(), 2);
    // A splitter takes widgets, not layouts. A single component becomes a part directly, while the
    // column needs a widget around it, hence the ancestor check for memDestra.
    EXPECT_EQ(divisore->widget(0), fatti.Di<QWidget>("memSinistra"));
    EXPECT_TRUE(divisore->widget(1)->isAncestorOf(fatti.Di<QWidget>("memDestra")));
}

// With Liberi no layout is installed at either level, so positions set by the preparing functions
// are not overwritten.
TEST(DescrizioneTest, ComponentsLaidByNoLayoutKeepTheirOwnPlacesInsideTheirContainer)
{
    QWidget form;
    form.resize(400, 300);
    vcl::TPanel* tlbConferma = nullptr;
    vcl::TButton* cmdOk = nullptr;
    (void)ComponiForm(&form, nullptr, Liberi({
        Contenitore<vcl::TPanel>("tlbConferma", &tlbConferma, [](vcl::TPanel& pannello) {
            pannello.SetWidth(75);
            pannello.SetAlign(vcl::alRight);
        }, Liberi({
            Componente<vcl::TButton>("cmdOk", &cmdOk, [](vcl::TButton& pulsante) { pulsante.SetBounds(3, 3, 69, 68); }),
        })),
    }));
    EXPECT_EQ(form.layout(), nullptr);
    ASSERT_NE(tlbConferma, nullptr);
    EXPECT_EQ(tlbConferma->parentWidget(), &form);
    EXPECT_EQ(tlbConferma->layout(), nullptr);
    ASSERT_NE(cmdOk, nullptr);
    EXPECT_EQ(cmdOk->parentWidget(), tlbConferma);
    // The bounds are relative to the panel, the button's parent, and must come out exactly as they
    // were set.
    EXPECT_EQ(cmdOk->geometry(), QRect(3, 3, 69, 68));
    // Aligning to the right may change the panel's position and height, but its width of 75 must
    // remain.
    EXPECT_EQ(tlbConferma->width(), 75);
}

// Each row sets a different option, and some options are left out of a similar row so that the
// default is checked as well.
TEST(DescrizioneTest, RowAndGridOptionsReachTheirComponents)
{
    QWidget form;
    db::TDataSource scheda;
    db::TDataSource altra;
    vcl::TLabel* lblConto = nullptr;
    TVornDBGrid* grdRighe = nullptr;
    int clic = 0;
    constexpr VoceScelta voci[] = {{"1", "uno"}, {"2", "due"}};
    const ComponentiScheda fatti = ComponiForm(&form, &scheda, Colonna({
        Modulo({
            {Edit,       "txtFisso",  "Fisso",  {}, {.solaLettura = true, .altezzaMinima = 30}},
            {Righe,      "memFisso",  "Note",   {}, {.solaLettura = true, .larghezzaMassima = 90}},
            {Campo,      "txtConto",  "Conto",  "idConto", {.nomeEtichetta = "lblConto", .inEtichetta = &lblConto,
                                                            .sorgente = &altra}},
            {Navigatore, "dbnavRighe", nullptr, {}, {.chiedeRiga = true}},
            {Navigatore, "dbnavAltro"},
            {Scelta,     "rdgTipo",   "Tipo",   "Tipo", {.clic = [&] { ++clic; }, .voci = voci}},
            {TestoFisso, "lblRiga",   "una riga che resta una"},
        }, {.bordi = {4, 2, 4, 2}}),
        Griglia("grdRighe", &altra, {{"Descrizione", "Descrizione", 120, true}, {"Importo"}},
                {.in = &grdRighe, .opzioni = vcl::dgRowSelect}),
    }));
    EXPECT_TRUE(fatti.Di<vcl::TEdit>("txtFisso")->isReadOnly());
    EXPECT_EQ(fatti.Di<vcl::TEdit>("txtFisso")->minimumHeight(), 30);
    EXPECT_TRUE(fatti.Di<vcl::TMemo>("memFisso")->isReadOnly());
    EXPECT_EQ(fatti.Di<vcl::TMemo>("memFisso")->maximumWidth(), 90);
    // The form's source is scheda, but a row that names its own source wins.
    EXPECT_EQ(fatti.Di<vcl::TDBEdit>("txtConto")->DataSource(), &altra) << "the row's own source";
    ASSERT_NE(lblConto, nullptr);
    EXPECT_EQ(lblConto->text(), QStringLiteral("Conto"));
    EXPECT_TRUE(fatti.Di<TDBNavigator>("dbnavRighe")->ConfermaCancellazione);
    // The second navigator did not ask for confirmation, so the setting must be off unless
    // requested.
    EXPECT_FALSE(fatti.Di<TDBNavigator>("dbnavAltro")->ConfermaCancellazione);
    // The handler is called directly in place of a user's choice; the count of 1 shows that the
    // described callback is attached to it.
    fatti.Di<TDBRadioGroup>("rdgTipo")->OnClick();
    EXPECT_EQ(clic, 1);
    EXPECT_FALSE(fatti.Di<QLabel>("lblRiga")->wordWrap());
    auto* modulo = qobject_cast<QBoxLayout*>(form.layout())->itemAt(0)->layout();
    // The four values are left, top, right and bottom, in the order QMargins takes them.
    EXPECT_EQ(modulo->contentsMargins(), QMargins(4, 2, 4, 2));
    // The fourth value of a column makes it read-only. Importo leaves it out and stays editable,
    // so the setting belongs to the column and not to the grid.
    EXPECT_TRUE(grdRighe->Columns(0).ReadOnly);
    EXPECT_FALSE(grdRighe->Columns(1).ReadOnly);
    // The mask checks this one option without assuming which others the grid has on.
    EXPECT_EQ(grdRighe->Options() & vcl::dgRowSelect, vcl::dgRowSelect);
}

// The tool bar is built empty inside the form and filled by a second call, with components that
// are found through that call's own result.
TEST(DescrizioneTest, AScrollAreaHoldsItsContentAndAToolBarItsComponentsInOrder)
{
    QWidget form;
    QScrollArea* area = nullptr;
    const ComponentiScheda fatti = ComponiForm(&form, nullptr, Colonna({
        Componente<QToolBar>("tlbComandi"),
        Scorrimento("scrDati", Modulo({{Edit, "txtNome", "Nome"}}),
                    [&area](QScrollArea& scorre) {
                        scorre.setFrameShape(QFrame::NoFrame);
                        area = &scorre;
                    }, 1),
    }));
    ASSERT_NE(area, nullptr);
    // The content has to follow the size of the area, or the fields would keep their first size
    // when the form grows.
    EXPECT_TRUE(area->widgetResizable());
    EXPECT_TRUE(area->widget()->isAncestorOf(fatti.Di<QWidget>("txtNome")));
    auto* barra = fatti.Di<QToolBar>("tlbComandi");
    const ComponentiScheda sullaBarra = ComponiBarra(*barra, nullptr, {
        Pezzo({Lista, "cmbMacro", "Macro"}),
        Pezzo({TestoFisso, "lblTasto", " < F2"}),
    });
    // A tool bar wraps each widget in an action, so the order is read from its actions and each
    // widget is found through its action.
    ASSERT_EQ(barra->actions().size(), 2);
    EXPECT_EQ(barra->widgetForAction(barra->actions().at(0)), sullaBarra.Di<QWidget>("cmbMacro"));
    EXPECT_EQ(barra->widgetForAction(barra->actions().at(1)), sullaBarra.Di<QWidget>("lblTasto"));
    // A tool bar takes components, not layouts, so a Linea is refused even when it is empty.
    EXPECT_THROW((void)ComponiBarra(*barra, nullptr, {Linea({})}), std::logic_error);
}

// Only the links and properties are checked: the data sets are never opened, so no database is
// needed.
TEST(DescrizioneTest, TheDataSetsTableNamesLinksAndShowsTheFormsData)
{
    db::TDataSource master;
    db::TDataSource datRighe;
    db::TADOTable tblRighe;
    db::TADOQuery sqlCerca;
    bool filtrata = false;
    int scorrimenti = 0;
    CollegaDati(nullptr, {
        {.dati = &tblRighe, .nome = "tblRighe", .tabella = "RigheMav", .indice = "idMav;idRiga", .master = &master,
         .campiMaster = "idMav", .solaLettura = true,
         .filtra = [&](db::TDataSet*, bool& accetta) { accetta = filtrata = true; }, .fonte = &datRighe,
         .dopoScorre = [&](db::TDataSet*) { ++scorrimenti; }},
        {.dati = &sqlCerca, .nome = "sqlCerca"},
    });
    EXPECT_EQ(tblRighe.Name, "tblRighe");
    EXPECT_EQ(tblRighe.MasterFields, "idMav");
    EXPECT_TRUE(tblRighe.ReadOnly);
    // The description has no separate switch for filtering: giving a filter function is enough to
    // turn it on.
    EXPECT_TRUE(tblRighe.Filtered());
    EXPECT_EQ(datRighe.DataSet(), &tblRighe);
    // The event must be set before it is called on the next line. It is called by hand because no
    // record moves in a table that is not open.
    ASSERT_TRUE(tblRighe.AfterScroll);
    tblRighe.AfterScroll(&tblRighe);
    EXPECT_EQ(scorrimenti, 1);
    EXPECT_EQ(sqlCerca.Name, "sqlCerca");
    // An option left out keeps its default, so this query is not read-only, unlike the table
    // described next to it.
    EXPECT_FALSE(sqlCerca.ReadOnly);
    try {
        // A table name makes sense only for a table. Given to a query it must raise a fault that
        // names the data set.
        CollegaDati(nullptr, {{.dati = &sqlCerca, .nome = "sqlCerca", .tabella = "Persone"}});
        ADD_FAILURE() << "a query given a table";
    } catch (const std::logic_error& errore) {
        EXPECT_STREQ(errore.what(), "\"sqlCerca\" non \u00E8 una tabella");
    }
}

}  // namespace
