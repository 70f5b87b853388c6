/*
 * Compares what the entries form shows, in boxes, grid cells, page tabs and pixels, with the rows
 * in the database. Entries and their dependent rows are written before Apri where the form has to
 * find them on its first read; several tests then write by statement while it is open, to see
 * whether the shown values follow. LocateId moves the master set, and pending Qt events are
 * processed before geometry or pictures are taken, because layout and repaint wait in the event
 * queue. Replies to messages are set before the call that raises them.
 */
#include "MovimentiFixture.h"

#include "screen/controls/Navigatore.h"
#include "engine/state/Condominio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Ridipinto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimenti;
using condavero::TfrmMovimentiConsuntivo;

// Each box listed must be wide enough for a six-figure amount, box 3 must sit in its place, and
// the tick for certifying anyway must be bound to the entry, so that clearing it and confirming
// reaches the table.
TEST_P(MovimentiTest, WithholdingDetailShowsEveryBoxWholeAndTheForcedCertification)
{
    Archivio();
    const int id = Movimento(1, 10, "1220", 1);
    Exec("update Movimenti set idFornitore=50,bForzaCertificazione=" + sqlEngine->SqlTrue() +
         " where idMovimento=" + std::to_string(id));
    // In the form's notation 123456.78 is written 123.456,78, the text used below to measure the
    // boxes.
    Exec("insert into MovCU(idEsercizio,idMovimento,CU01,CU02,CU04,CU08,CU09,CU19,CU23) values(2," +
         std::to_string(id) + ",'A',2025,123456.78,123456.78,24691.36,123456.78,123456.78)");
    // Apri hands back the base form; the cast yields null if opening failed or another class came
    // back.
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    form->resize(1280, 800);
    support::Activate(form);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsRitenute);
    auto* sotto = support::Find<QTabWidget>(form, QStringLiteral("pagRitenute"));
    QWidget* dettaglio = support::Find<QWidget>(form, QStringLiteral("tbsDettaglioRitenute"));
    ASSERT_NE(sotto, nullptr);
    ASSERT_NE(dettaglio, nullptr);
    // The detail page sits in a tab widget nested in the withholding page, so both levels have to
    // be brought forward.
    sotto->setCurrentWidget(dettaglio);
    support::ProcessEvents();
    support::Grab(form, QStringLiteral("frm-movimenti-consuntivo-dettaglio-ritenute"));

    // Boxes of both columns: each edit holds its amount or text whole.
    for (const char* campo : {"CU01", "CU02", "CU04", "CU08", "CU09", "CU19", "CU23"}) {
        auto* edit = support::Find<vcl::TDBEdit>(dettaglio, QStringLiteral("txtDett") + QString::fromLatin1(campo));
        ASSERT_NE(edit, nullptr) << campo;
        EXPECT_FALSE(edit->text().isEmpty()) << campo;
        // The minimum is the same for all seven boxes, the short A and 2025 included: the width of
        // a six-figure amount plus 8 pixels.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("123.456,78")) + 8)
            << campo << " " << edit->text().toStdString();
    }
    // Box 3 stands between boxes 2 and 4.
    auto* anticipazione = support::Find<vcl::TDBCheckBox>(dettaglio, QStringLiteral("dbckCU03"));
    auto* anno = support::Find<vcl::TDBEdit>(dettaglio, QStringLiteral("txtDettCU02"));
    auto* lordo = support::Find<vcl::TDBEdit>(dettaglio, QStringLiteral("txtDettCU04"));
    ASSERT_NE(anticipazione, nullptr);
    // Centres are in the parent's coordinates, so they compare only between widgets of one parent.
    // Box 3 has to be below box 2, at most 2 pixels lower than box 4, and to the left of box 4.
    const auto centro = [](QWidget* w) { return w->geometry().center().y(); };
    EXPECT_GT(centro(anticipazione), centro(anno));
    EXPECT_LE(centro(anticipazione), centro(lordo) + 2);
    EXPECT_LT(anticipazione->x(), lordo->x());

    // Found by caption and only inside the detail page, so a box with the same caption on another
    // page cannot pass for it.
    vcl::TDBCheckBox* forza = nullptr;
    for (auto* box : dettaglio->findChildren<vcl::TDBCheckBox*>())
        if (box->Caption() == QStringLiteral("certifica comunque"))
            forza = box;
    ASSERT_NE(forza, nullptr) << "the detail page has its own check box";
    EXPECT_TRUE(forza->isVisible());
    EXPECT_TRUE(forza->Checked());
    forza->click();
    form->actConferma->trigger();
    // This is the one entry and it had the flag set, so a count of 0 proves that the cleared value
    // was saved.
    EXPECT_EQ(Int("select count(*) from Movimenti where bForzaCertificazione=" +
                  sqlEngine->SqlTrue()),
              0);
}

// The withholding an entry shows is the total of its rows: right after posts of other entries, after its rows are
// written by a statement of the program, and for an entry that joins the year after the totals were read.
TEST_P(MovimentiTest, TheWithholdingShownIsItsRowsTotalAfterPostsAndOtherWrites)
{
    Archivio();
    const int conRitenuta = Movimento(1, 10, "1220", 1);
    const int senza = Movimento(1, 10, "500", 2);
    const std::string c = std::to_string(conRitenuta);
    // Two rows of 150 and 50 make 200, and 1220 less 200 leaves the 1.020,00 expected below; the
    // second entry has no rows and shows 0,00.
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + c + ",150)");
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + c + ",50)");
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    support::Activate(form);
    db::TDataSet* master = form->Master();
    auto* ritenuta = support::Find<vcl::TDBEdit>(form, QStringLiteral("txtRitenuta"));
    auto* netto = support::Find<vcl::TDBEdit>(form, QStringLiteral("txtcalDaPagareNetto"));
    ASSERT_NE(ritenuta, nullptr);
    ASSERT_NE(netto, nullptr);
    // Reads the two boxes as they stand, without moving, which is what the check straight after a
    // post needs.
    const auto mostrato = [&] {
        support::ProcessEvents();
        return (ritenuta->Text() + " | " + netto->Text()).toStdString();
    };
    const auto mostra = [&](int id) {
        EXPECT_TRUE(LocateId(master, "idMovimento", id));
        return mostrato();
    };
    EXPECT_EQ(mostra(conRitenuta), "200,00 € | 1.020,00 €");
    EXPECT_EQ(mostra(senza), "0,00 € | 500,00 €");

    // A new entry posted in the form shows its own figures; the others keep theirs.
    form->actInserisci->trigger();
    SetFieldAsInt(master, "idCapitolo", 10);
    // Scaled currency has four decimals: 3000000 is 300,00.
    SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(3000000));
    form->actConferma->trigger();
    ASSERT_EQ(master->State(), db::TDataSetState::dsBrowse);
    // Read after the post, since the statements below need the key of a stored row.
    const int nuovo = GetFieldAsInt(master, "idMovimento");
    ASSERT_GT(nuovo, senza);
    EXPECT_EQ(mostrato(), "0,00 € | 300,00 €");
    EXPECT_EQ(mostra(conRitenuta), "200,00 € | 1.020,00 €");

    // Rows written by the program's statements show at the next look at each entry.
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + std::to_string(nuovo) + ",30)");
    // 150 and 100 now make 250, and 1220 less 250 is 970; the new entry goes from 300 to 270.
    Exec("update MovCU set CU09=100 where idMovimento=" + c + " and CU09=50");
    EXPECT_EQ(mostra(nuovo), "30,00 € | 270,00 €");
    EXPECT_EQ(mostra(conRitenuta), "250,00 € | 970,00 €");

    // Rows of an entry not yet in the year when the totals were read, then the entry written into it.
    const std::string arrivato = std::to_string(nuovo + 1000);
    // The id is 1000 past the newest one and has no entry yet; its withholding row exists first.
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + arrivato + ",40)");
    // Showing another entry in between has the totals read while the new one is still absent from
    // the year; without it the next part would not meet totals already held.
    EXPECT_EQ(mostra(senza), "0,00 € | 500,00 €");
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) "
         "values(" + arrivato + ",2,3,1,10,100,9,0,'2025-03-01')");
    // A query of its own reads just the new row and computes it with CalcolaCampiMovimento. The
    // seven fields are declared by name and the handler is set before Open, since calculated
    // fields have to exist when the first row is read.
    db::TADOQuery riga;
    riga.SetConnection(sqlEngine->GetConnection());
    riga.SetSQL("select * from Movimenti where idMovimento=" + arrivato);
    for (const char* campo : {"calCapitolo", "calPersona", "calUnita", "calFornitore", "calTabella"})
        riga.AddCalcField(campo, db::TFieldType::ftString);
    for (const char* campo : {"calRitenuta", "calDaPagareNetto"})
        riga.AddCalcField(campo, db::TFieldType::ftCurrency);
    riga.OnCalcFields = [](db::TDataSet* ds) { CalcolaCampiMovimento(ds); };
    riga.Open();
    ASSERT_EQ(riga.RecordCount(), 1);
    // 40 withheld from 100 leaves 60: 400000 and 600000 in ten-thousandths.
    EXPECT_EQ(GetFieldAsCurrency(&riga, "calRitenuta").Val, 400000);
    EXPECT_EQ(GetFieldAsCurrency(&riga, "calDaPagareNetto").Val, 600000);
}

// An entry the grid shows but not the current one: its texts and withholding follow a statement on any table they
// are read from, while the grid keeps them between writes.
TEST_P(MovimentiTest, AnEntryShownInTheGridFollowsEveryTableItsTextsComeFrom)
{
    Archivio();
    const int mostrato = Movimento(1, 10, "1000", 1);
    const int corrente = Movimento(1, 11, "500", 2);
    const std::string m = std::to_string(mostrato);
    Exec("update Movimenti set idPersona=70,idUnita=80,idFornitore=50 where idMovimento=" + m);
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    support::Activate(form);
    db::TDataSet* master = form->Master();
    ASSERT_TRUE(LocateId(master, "idMovimento", mostrato));
    // The row number stays good for the rest of the test because no statement below adds, removes
    // or renumbers an entry.
    const int riga = master->RecNo();
    ASSERT_TRUE(LocateId(master, "idMovimento", corrente));
    support::ProcessEvents();
    const auto nellaGriglia = [&](const char* campo) {
        // The record object lends the dataset the position of that row while it lives, so it has
        // to be a named variable that outlasts the read. The last check of the test confirms that
        // the current entry has not changed.
        const db::TDisplayRecord record(*master, riga);
        return master->FieldByName(campo)->DisplayText();
    };
    // One case for each source: chapter, table, person, unit, supplier and withholding rows.
    const struct {
        const char* Campo;
        std::string Prima;
        std::string Scrittura;
        std::string Dopo;
    } casi[] = {
        {"calCapitolo", "Pulizie", "update Capitoli set Nome='Pulizia scale' where idCapitolo=10", "Pulizia scale"},
        {"calTabella", "Generale", "update Tabelle set Nome='Generale A' where idTabella=20", "Generale A"},
        {"calPersona", "Rossi", "update Persone set Nominativo='Rossi Anna' where idPersona=70", "Rossi Anna"},
        {"calUnita", "A1", "update Unita set Sigla='B1' where idUnita=80", "B1"},
        {"calFornitore", "Studio Verdi", "update Fornitori set Ditta='Studio Bianchi' where idFornitore=50",
         "Studio Bianchi"},
        {"calRitenuta", "0,00 €", "insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + m + ",25)",
         "25,00 €"},
    };
    for (const auto& caso : casi) {
        // The read before the statement is part of the test: it gives the grid a value to keep, so
        // the second read shows whether a write to that table replaces it.
        EXPECT_EQ(nellaGriglia(caso.Campo), caso.Prima) << caso.Campo;
        Exec(caso.Scrittura);
        EXPECT_EQ(nellaGriglia(caso.Campo), caso.Dopo) << caso.Campo;
    }
    EXPECT_EQ(GetFieldAsInt(master, "idMovimento"), corrente);
}

// The current entry's boxes follow a statement on a table their texts are read from, without a move, as its row in
// the grid does.
TEST_P(MovimentiTest, TheCurrentEntrysBoxesFollowAStatementAsItsGridRowDoes)
{
    Archivio();
    Movimento(1, 10, "100", 1);
    const int corrente = Movimento(1, 10, "1000", 2);
    const std::string c = std::to_string(corrente);
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    form->resize(1280, 800);
    support::Activate(form);
    db::TDataSet* master = form->Master();
    ASSERT_TRUE(LocateId(master, "idMovimento", corrente));
    support::ProcessEvents();
    // The cases build on each other: the first inserts the withholding row, the others change it.
    // With an amount of 1000, 45 leaves 955 and 100 leaves 900.
    const struct {
        const char* Casella;
        const char* Campo;
        std::string Scrittura;
        const char* Dopo;
    } casi[] = {
        {"txtRitenuta", "calRitenuta", "insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + c + ",30)",
         "30,00 €"},
        {"txtcalDaPagareNetto", "calDaPagareNetto", "update MovCU set CU09=45 where idMovimento=" + c, "955,00 €"},
        {"txtcalDaPagare", "calDaPagare", "update MovCU set CU09=100 where idMovimento=" + c, "900,00 €"},
    };
    for (const auto& caso : casi) {
        auto* casella = support::Find<vcl::TDBEdit>(form, QString::fromLatin1(caso.Casella));
        ASSERT_NE(casella, nullptr) << caso.Casella;
        // Climbs from the box to the page of the form's own tab control that holds it. A
        // QTabWidget keeps its pages in an inner stack, so the page's grandparent is the tab
        // control; sheets of nested tab controls fail that test and are passed over.
        for (QWidget* su = casella; su != nullptr; su = su->parentWidget())
            if (auto* pagina = qobject_cast<vcl::TTabSheet*>(su); pagina != nullptr && pagina->parentWidget() != nullptr &&
                                                                   pagina->parentWidget()->parentWidget() == form->pag)
                form->pag->SetActivePage(pagina);
        support::ProcessEvents();
        // A box on a hidden page would prove nothing about what the user sees.
        ASSERT_TRUE(casella->isVisible()) << caso.Casella;
        Exec(caso.Scrittura);
        support::ProcessEvents();
        EXPECT_EQ(casella->Text().toStdString(), caso.Dopo) << caso.Casella;
        // The same field is read here the way a grid cell reads it, at the current row.
        const db::TDisplayRecord riga(*master, master->RecNo());
        EXPECT_EQ(master->FieldByName(caso.Campo)->DisplayText(), caso.Dopo) << caso.Campo;
    }
    EXPECT_EQ(GetFieldAsInt(master, "idMovimento"), corrente);
}

// What the window shows after a post, a change of another entry and a move is what a paint of the whole window
// shows: no cell, box or total is left as it was before the change.
TEST_P(MovimentiTest, AfterAPostTheWindowShowsWhatAWholePaintShows)
{
    Archivio();
    for (int n = 1; n <= 4; ++n)
        Movimento(1, 10, "100", n);
    const int conRitenuta = Movimento(1, 10, "1220", 5);
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + std::to_string(conRitenuta) + ",200)");
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    // A blinking caret could be drawn in one picture and not in the other.
    QApplication::setCursorFlashTime(0);
    form->resize(1280, 760);
    support::Activate(form);
    db::TDataSet* master = form->Master();
    ASSERT_FALSE(support::Dipinto(form).isNull());
    // Each step starts from the state the one before it left, so their order matters. The first
    // changes nothing and checks the window as it stands.
    const struct {
        const char* Nome;
        std::function<void()> Fai;
    } casi[] = {
        {"aperta", [] {}},
        {"nuovo movimento registrato",
         [&] {
             form->actInserisci->trigger();
             SetFieldAsInt(master, "idCapitolo", 10);
             SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(4560000));
             form->actConferma->trigger();
         }},
        {"importo cambiato e registrato",
         [&] {
             // A fatal assertion returns only from the lambda, not from the test, and needs the
             // lambda to return void.
             ASSERT_TRUE(LocateId(master, "idMovimento", conRitenuta));
             support::ProcessEvents();
             master->Edit();
             SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(13000000));
             form->actConferma->trigger();
         }},
        {"ritenuta scritta da un'istruzione, poi il movimento di nuovo",
         [&] {
             Exec("update MovCU set CU09=300 where idMovimento=" + std::to_string(conRitenuta));
             // Leaves the entry and comes back, so that it is shown again after the statement
             // changed its total.
             form->actPrimo->trigger();
             support::ProcessEvents();
             ASSERT_TRUE(LocateId(master, "idMovimento", conRitenuta));
         }},
        {"capitolo rinominato da un'istruzione",
         [&] { Exec("update Capitoli set Nome='Pulizia scale' where idCapitolo=10"); }},
        {"ritenuta del movimento corrente scritta da un'istruzione",
         [&] { Exec("update MovCU set CU09=350 where idMovimento=" + std::to_string(conRitenuta)); }},
        {"nuovo movimento di un capitolo senza fornitore registrato, le sue pagine nascoste",
         [&] {
             // Chapter 13 has no supplier, so this entry hides pages and the remaining tabs move.
             form->actInserisci->trigger();
             SetFieldAsInt(master, "idCapitolo", 13);
             SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(500000));
             form->actConferma->trigger();
         }},
        {"campi nascosti mostrati, le pagine con loro", [&] { form->frameMovimenti->ckMostraCampiNascosti->click(); }},
        {"campi nascosti di nuovo nascosti", [&] { form->frameMovimenti->ckMostraCampiNascosti->click(); }},
        {"nuovo movimento diviso a mano registrato, la sua pagina mostrata",
         [&] {
             // Chapter 12 is divided by hand, and its entry brings the page for the division into
             // view.
             form->actInserisci->trigger();
             SetFieldAsInt(master, "idCapitolo", 12);
             SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(700000));
             form->actConferma->trigger();
         }},
        {"di nuovo il movimento con la ritenuta",
         [&] { ASSERT_TRUE(LocateId(master, "idMovimento", conRitenuta)); }},
    };
    // The tabs on one row, then on as many as they need: a page hidden or shown changes the rows.
    for (const bool righe : {false, true}) {
        // The second round runs on the same open form, which already holds the entries added by
        // the first.
        form->pag->SetMultiLine(righe);
        for (const auto& caso : casi) {
            SCOPED_TRACE(std::string(caso.Nome) + (righe ? ", schede su piu' righe" : ""));
            caso.Fai();
            // The picture as it stands is taken first, since the whole repaint would wipe away any
            // stale pixels. The images are kept only when they differ.
            const QImage dipinto = support::Dipinto(form);
            const QImage intero = support::RidipintoTutto(form);
            const long long diversi = support::PixelDiversi(dipinto, intero);
            if (diversi != 0) {
                support::Grab(form, QStringLiteral("movimenti-dopo-registrazione-ridipinto"));
                dipinto.save(support::ScreensDir() + QStringLiteral("/movimenti-dopo-registrazione-schermo.png"));
            }
            EXPECT_EQ(diversi, 0);
        }
    }
    // The last step returns to the entry with the withholding, whose row was last set to 350.
    EXPECT_EQ(GetFieldAsCurrency(master, "calRitenuta").Val, 3500000);
}

// The registration has Progressivo 5 and Derivato 1; the second box is for reading only and stands
// to the right of the first.
TEST_P(MovimentiTest, TheRegisterPageShowsTheRegistrationNumberWithItsDerivedNumber)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    Exec("insert into MovCC(idEsercizio,idMovimento,Data,Importo,Progressivo,Derivato) values(2," + std::to_string(id) +
         ",'2025-03-02',100,5,1)");
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    form->resize(1280, 800);
    support::Activate(form);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsRegistro);
    support::ProcessEvents();
    auto* progressivo = support::Find<vcl::TDBEdit>(form->tbsRegistro, QStringLiteral("txtProgressivo"));
    auto* derivato = support::Find<vcl::TDBEdit>(form->tbsRegistro, QStringLiteral("txtDerivatoRegistro"));
    ASSERT_NE(progressivo, nullptr);
    ASSERT_NE(derivato, nullptr);
    EXPECT_EQ(progressivo->text(), QStringLiteral("5"));
    EXPECT_EQ(derivato->text(), QStringLiteral("1"));
    EXPECT_TRUE(derivato->isVisible());
    EXPECT_TRUE(derivato->ReadOnly());
    EXPECT_GT(derivato->x(), progressivo->x());
}

// With no current entry, both buttons must leave the set in browse and the table empty. On the
// budget form the payment widgets stay hidden, and the residual box does so even while a new entry
// has no chapter yet.
TEST_P(MovimentiTest, AnEmptyListHasNothingToRecomputeAndBudgetEntriesNeverShowPayments)
{
    Archivio();
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Master()->IsEmpty());
    form->frameMovimenti->cmdRicalcolaPagatoClick();
    support::Click(support::Find<QWidget>(form->tbsRiepilogo, QStringLiteral("cmdAggiornaRiepilogo")));
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    Chiudi("frmMovimentiConsuntivo");

    TfrmMovimenti* preventivo = Apri("frmMovimentiPreventivo");
    ASSERT_NE(preventivo, nullptr);
    condavero::TfrMovimenti* frame = preventivo->frameMovimenti;
    // isHidden tells of the widget's own state; isVisible would be false also when just a parent
    // or its page is not shown. Spelling out the list type lets pointers of different classes
    // share one list.
    for (QWidget* w : std::initializer_list<QWidget*>{frame->txtRegistrato, frame->txtResiduo, frame->cmdRicalcolaPagato})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    preventivo->actInserisci->trigger();
    ASSERT_EQ(preventivo->Master()->State(), db::TDataSetState::dsInsert);
    EXPECT_TRUE(frame->txtResiduo->isHidden()) << "a new budget entry without a chapter";
    preventivo->Master()->Cancel();
}

// Withholding and deadline pages are hidden for a chapter without supplier. The check box must
// show and hide them within its own click, as no move to another entry follows.
TEST_P(MovimentiTest, ShowingHiddenFieldsShowsTheWithholdingAndDeadlinePagesAtOnce)
{
    Archivio();
    const int id = Movimento(1, 13, "50", 1);
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    const auto visibili = [form] {
        return std::make_pair(form->pag->isTabVisible(form->pag->indexOf(form->tbsRitenute)),
                              form->pag->isTabVisible(form->pag->indexOf(form->tbsScadenze)));
    };
    EXPECT_EQ(visibili(), std::make_pair(false, false)) << "a chapter without supplier";
    form->frameMovimenti->ckMostraCampiNascosti->click();
    EXPECT_FALSE(form->frameMovimenti->lkcmbFornitoreBase->isHidden());
    EXPECT_EQ(visibili(), std::make_pair(true, true));
    form->frameMovimenti->ckMostraCampiNascosti->click();
    EXPECT_EQ(visibili(), std::make_pair(false, false));
}

// Selects each shown tab in turn and requires it to lie wholly between the bar's left edge and the
// panel's right edge, whether or not the bar has to scroll.
TEST_P(MovimentiTest, EveryPageTabStaysInReachOfTheMouse)
{
    Archivio();
    // A split entry of a chapter with supplier shows every page of the form.
    const int id = Movimento(1, 12, "100", 1);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + std::to_string(id));
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    form->resize(1280, 800);
    support::Activate(form);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    support::ProcessEvents();
    QTabBar* schede = form->pag->tabBar();
    ASSERT_TRUE(schede->isTabVisible(form->pag->indexOf(form->tbsSuddivisione)));
    // The bar, with its scroll arrows when the tabs are too many, lies within the panel.
    const int destra = form->panTab->mapTo(form, QPoint(form->panTab->width(), 0)).x();
    // destra is the panel's right edge in the form's coordinates; bar and tabs are mapped to the
    // same system before comparing.
    EXPECT_LE(schede->mapTo(form, QPoint(schede->width(), 0)).x(), destra);
    for (int i = 0; i < schede->count(); ++i)
        if (schede->isTabVisible(i)) {
            // Making a tab current scrolls the bar to it, so its rectangle is read after that.
            form->pag->setCurrentIndex(i);
            support::ProcessEvents();
            const QRect tab = schede->tabRect(i);
            EXPECT_GE(tab.left(), 0) << schede->tabText(i).toStdString();
            EXPECT_LE(schede->mapTo(form, tab.topRight()).x(), destra) << schede->tabText(i).toStdString();
        }
    form->pag->setCurrentIndex(form->pag->count() - 1);
    support::ProcessEvents();
    support::Grab(form, QStringLiteral("frm-movimenti-consuntivo-schede"));
}

// Just the amount is set by hand. The rest must be filled in for the user: condominium 1,
// idGestione 3, the entry's supplier 50, 0 days of notice, the signal switched on and a date that
// is not null.
TEST_P(MovimentiTest, ADeadlineTypedOnTheEntryBelongsToItsCondominiumAndIsSignalled)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + std::to_string(id));
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsScadenze);
    db::TDataSet* scadenze = form->datScadenze->DataSet();
    scadenze->Append();
    SetFieldAsString(scadenze, "Importo", "250");
    scadenze->Post();
    const std::string dove = " from Scadenze where idMovimento=" + std::to_string(id);
    EXPECT_EQ(Text("select idCondominio" + dove), "1");
    EXPECT_EQ(Text("select idGestione" + dove), "3");
    EXPECT_EQ(Text("select idFornitore" + dove), "50");
    EXPECT_EQ(Text("select AvvisoGiorni" + dove), "0");
    EXPECT_EQ(Int("select count(*)" + dove + " and Segnala=" + sqlEngine->SqlTrue() + " and Data is not null"), 1);
}

// The box shows the stored type by name, stays blank where there is none, and takes the supplier's
// type as soon as the supplier is picked, before the entry is saved.
TEST_P(MovimentiTest, TheDocumentBoxListsTheDocumentTypesAndTakesTheSuppliersOne)
{
    // The extra statements are handed to Archivio so that the document types are in place before
    // the form opens its lists.
    Archivio({"insert into z_TipiDocumento(idTipoDocumento,Nome) values(5,'Fattura')",
              "insert into z_TipiDocumento(idTipoDocumento,Nome) values(6,'Ricevuta fiscale')"});
    Exec("update Fornitori set idTipoDocumento=5 where idFornitore=50");
    const int ricevuta = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set idFornitore=51,idTipoDoc=6 where idMovimento=" + std::to_string(ricevuta));
    const int senza = Movimento(1, 10, "100", 2);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    auto* documento = form->frameMovimenti->lkcmbTipoDocumento;
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ricevuta));
    ASSERT_FALSE(documento->isHidden());
    EXPECT_EQ(documento->Text(), QStringLiteral("Ricevuta fiscale"));
    // Fattura is not this entry's type, so finding it shows that the list holds more than the
    // current value.
    EXPECT_GE(documento->findText(QStringLiteral("Fattura")), 0);

    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", senza));
    EXPECT_TRUE(documento->Text().isEmpty());
    Scegli(form->frameMovimenti->lkcmbFornitoreBase, QStringLiteral("Studio Verdi (Professionisti)"));
    // Supplier 50 has type 5: the field has it already, and the confirm below carries it to the
    // table.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idTipoDoc"), 5);
    EXPECT_EQ(documento->Text(), QStringLiteral("Fattura"));
    form->actConferma->trigger();
    EXPECT_EQ(Int("select idTipoDoc from Movimenti where idMovimento=" + std::to_string(senza)), 5);
}

// Deadline 90 points to registration 40 through idMovCC, deadline 91 to none. The registration is
// dated 2 March and the deadline 1 March, so the expected 02/03/2025 cannot have come from the
// deadline itself.
TEST_P(MovimentiTest, APaidDeadlineShowsItsRegistrationsDateAndAccount)
{
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)"});
    const int id = Movimento(1, 10, "100", 1);
    const std::string m = std::to_string(id);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + m);
    Exec("insert into MovCC(idMovCC,idEsercizio,idMovimento,idConto,Data,Importo) values(40,2," + m +
         ",30,'2025-03-02',60)");
    Exec("insert into Scadenze(idScadenza,idCondominio,idMovimento,Data,Importo,idMovCC) values(90,1," + m +
         ",'2025-03-01',60,40)");
    Exec("insert into Scadenze(idScadenza,idCondominio,idMovimento,Data,Importo) values(91,1," + m + ",'2025-04-01',40)");
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsScadenze);
    support::ProcessEvents();
    auto* registrazione = support::Find<vcl::TDBEdit>(form->tbsScadenze, QStringLiteral("txtcalMovCC"));
    ASSERT_NE(registrazione, nullptr);
    db::TDataSet* scadenze = form->datScadenze->DataSet();
    ASSERT_TRUE(LocateId(scadenze, "idScadenza", 90));
    EXPECT_EQ(registrazione->text(), QStringLiteral("02/03/2025 Banca"));
    // Moving to the unpaid deadline has to clear the box, not keep the text of the one before.
    ASSERT_TRUE(LocateId(scadenze, "idScadenza", 91));
    EXPECT_TRUE(registrazione->text().isEmpty());
}

// Inserting a child row while the entry itself is still being inserted is turned away with a
// message, and neither the entry nor the child sets change state.
TEST_P(MovimentiTest, WithholdingAndDeadlineRowsWaitForTheEntryToBeSaved)
{
    Archivio();
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    const struct {
        const char* navigatore;
        const char* messaggio;
    } casi[] = {{"dbnavMovCU", "Conferma prima il Movimento, poi inserisci la ritenuta."},
                {"dbnavScadenze", "Conferma prima il Movimento, poi inserisci la scadenza."}};
    for (const auto& caso : casi) {
        auto* navigatore = support::Find<condavero::TDBNavigator>(form, QString::fromLatin1(caso.navigatore));
        ASSERT_NE(navigatore, nullptr);
        contesto::test::RispondiMessaggio(Messaggi);
        navigatore->Esegui(condavero::TNavigateBtn::nbInsert);
        EXPECT_NE(Messaggi.back().find(caso.messaggio), std::string::npos) << Messaggi.back();
    }
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsInsert) << "the new entry stays as typed";
    EXPECT_EQ(form->datMovCU->DataSet()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(form->datScadenze->DataSet()->State(), db::TDataSetState::dsBrowse);
    form->Master()->Cancel();
    EXPECT_EQ(Int("select count(*) from MovCU"), 0);
    EXPECT_EQ(Int("select count(*) from Scadenze"), 0);
}

// The entry's total refused by the database: the withholding row saved or deleted on the card is not, the row typed
// stays to be mended, and the user is told which.
TEST_P(MovimentiTest, AWithholdingRowWhoseTotalIsRefusedIsNeitherSavedNorDeleted)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    const std::string m = std::to_string(id);
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + m + ",20)");
    // Entry and row agree on 20 from the start. Posting 30 more would make 50 and deleting would
    // make 0; either changes Ritenuta, which is what the trigger refuses.
    Exec("update Movimenti set Ritenuta=20 where idMovimento=" + m);
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsRitenute);
    support::ProcessEvents();
    {
        // The trigger is created after the form has read its data, over a separate connection that
        // lives only in this block.
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        // PostgreSQL needs a function behind the trigger, SQLite takes the refusal inline. Both
        // fire only when Ritenuta changes, so other updates of the entry go through.
        if (IsPostgres()) {
            connessione.Execute("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; "
                                "end $$ language plpgsql");
            connessione.Execute("create trigger rifiuta before update on Movimenti for each row when "
                                "(new.Ritenuta<>old.Ritenuta) execute function rifiuta()");
        } else {
            connessione.Execute("create trigger rifiuta before update on Movimenti when new.Ritenuta<>old.Ritenuta "
                                "begin select raise(abort,'rifiutato'); end");
        }
    }
    auto* navigatore = support::Find<condavero::TDBNavigator>(form, QStringLiteral("dbnavMovCU"));
    ASSERT_NE(navigatore, nullptr);
    db::TDataSet* ritenute = form->datMovCU->DataSet();
    const struct {
        const char* fatto;
        std::function<void()> azione;
    } casi[] = {{"registrato",
                 [&] {
                     navigatore->Esegui(condavero::TNavigateBtn::nbInsert);
                     SetFieldAsCurrency(ritenute, "CU09", db::Currency::FromScaled(300000));
                     navigatore->Esegui(condavero::TNavigateBtn::nbPost);
                     // The refused row stays in insert with its 30 so that it can be corrected;
                     // the Cancel then clears it away for the deletion case.
                     EXPECT_EQ(ritenute->State(), db::TDataSetState::dsInsert);
                     EXPECT_EQ(GetFieldAsCurrency(ritenute, "CU09").Val, 300000);
                     ritenute->Cancel();
                 }},
                {"eliminato", [&] {
                     ASSERT_TRUE(LocateId(ritenute, "idMovimento", id));
                     contesto::test::RispondiMessaggio(Messaggi);
                     navigatore->Esegui(condavero::TNavigateBtn::nbDelete);
                     EXPECT_EQ(ritenute->RecordCount(), 1);
                 }}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.fatto);
        // Cleared for each case, so that back() cannot return the message of the case before.
        Messaggi.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        caso.azione();
        ASSERT_FALSE(Messaggi.empty());
        // The verb comes from the case: registrato or eliminato fills the same sentence, and the
        // database's own text has to be in the message too.
        EXPECT_NE(Messaggi.back().find(std::string("Non ho ") + caso.fatto +
                                       " la ritenuta: non riesco ad aggiornare la Ritenuta del Movimento."),
                  std::string::npos)
            << Messaggi.back();
        EXPECT_NE(Messaggi.back().find("rifiutato"), std::string::npos) << Messaggi.back();
        EXPECT_EQ(Int("select count(*) from MovCU where idMovimento=" + m), 1);
        // Multiplying by 10000 compares in whole numbers: 20 gives 200000, so the old sum and the
        // old total are both still there.
        EXPECT_EQ(Int("select sum(CU09)*10000 from MovCU where idMovimento=" + m), 200000);
        EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + m), 200000);
    }
}

// Typing puts the deadline in edit, and changing page alone must post it, with no confirm and no
// use of the navigator.
TEST_P(MovimentiTest, LeavingTheDeadlinePageSavesTheDeadlineBeingTyped)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + std::to_string(id));
    Exec("insert into Scadenze(idScadenza,idCondominio,idMovimento,Data,Importo) values(90,1," + std::to_string(id) +
         ",'2025-04-01',40)");
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    form->pag->SetActivePage(form->tbsScadenze);
    support::ProcessEvents();
    support::Type(support::Find<QWidget>(form->tbsScadenze, QStringLiteral("memNoteScadenza")),
                  QStringLiteral("seconda rata"));
    // Proves that there is an unsaved change; otherwise the browse state below would mean nothing.
    ASSERT_EQ(form->datScadenze->DataSet()->State(), db::TDataSetState::dsEdit);
    form->pag->SetActivePage(form->tbsGenerali);
    EXPECT_EQ(form->datScadenze->DataSet()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Text("select Note from Scadenze where idScadenza=90"), "seconda rata");
}

}  // namespace
}  // namespace movimenti::test
