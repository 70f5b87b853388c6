/*
 * Binds grids, boxes, lists and memos to queries on a real database and checks that typing,
 * clicking and moving reach the stored rows and come back to the screen. Data runs from the
 * connection through the query and its data source to the controls; keys and clicks travel the
 * opposite way and stop, step by step, in the editor, the field or the stored row. The tests look
 * at these stations apart, reading stored rows by a separate query. Where a control finishes its
 * work later, pending events are run first. The whole set runs once for each database named at the
 * end.
 */
#include "DbFixture.h"

#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrlGrid.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DBGrids.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace vcl;

namespace db::test {
namespace {

class DataAwareTest : public DbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base only leaves the base's function, so it has to be asked for
        // here; going on would use a connection that may not be open.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Tipi (idTipo %ID%, Nome %TEXT%)");
        Ddl("create table Spese (idSpesa %ID%, Descrizione %TEXT%, Importo float, Data %DATE%, idTipo integer, "
            "Note %TEXT%, bPagata %BOOL%)");
        // No ids are given, so the database numbers the rows in this order: 1 Luce, 2 Acqua, 3
        // Gas. Many expectations below rest on that, and on Pulizie being expense 1 of kind 2,
        // unpaid, and Ascensore expense 2 of kind 1, paid.
        for (const char* tipo : {"Luce", "Acqua", "Gas"})
            Connection.Execute("insert into Tipi (Nome) values (:n)", {{"n", Value(tipo)}});
        const TDateTime march5 = EncodeDateTime({2024, 3, 5});
        Connection.Execute("insert into Spese (Descrizione, Importo, Data, idTipo, bPagata) "
                           "values ('Pulizie', 1234.5, :d, 2, 0)",
                           {{"d", Value(march5)}});
        Connection.Execute("insert into Spese (Descrizione, Importo, Data, idTipo, bPagata) "
                           "values ('Ascensore', 80, :d, 1, 1)",
                           {{"d", Value(march5)}});
        Spese.SetConnection(&Connection);
        // Ordering by the key makes record number and idSpesa agree. The query stays closed here:
        // tests that add calculated or lookup fields do so before opening it.
        Spese.SetSQL("select * from Spese order by idSpesa");
        Source.SetDataSet(&Spese);
        Form.resize(600, 400);
    }

    // Reads a column past the query under test, so it sees what was posted and not what is pending
    // in a record being edited. The column name goes into the statement as it is, the id as a
    // parameter. An id without a row gives an empty string.
    QString Stored(const std::string& column, int id)
    {
        const ResultSet rs = Connection.Query("select " + column + " from Spese where idSpesa = :id", {{"id", Value(id)}});
        return rs.Cells.empty() ? QString() : QString::fromStdString(rs.Cells[0].ToString());
    }

    // Gives a grid without columns of its own, which then takes one for each field of the query.
    // The form owns it.
    TDBGrid* Grid()
    {
        auto* grid = new TDBGrid(&Form);
        grid->setObjectName(QStringLiteral("grdSpese"));
        grid->SetAlign(alClient);
        grid->SetDataSource(&Source);
        return grid;
    }

    // Compares without letter case because PostgreSQL turns unquoted names into small letters
    // while SQLite keeps them as written. Gives -1 when no column has the field.
    int ColumnOf(TDBGrid* grid, const char* field)
    {
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->Columns(i).FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Destroyed in the reverse order: the form with its controls first, then the source they are
    // bound to, then the query behind it.
    TADOQuery Spese;
    TDataSource Source;
    TForm Form;
};

TEST_P(DataAwareTest, GridShowsItalianTextsWithNumbersOnTheRight)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int importo = ColumnOf(grid, "Importo");
    const int data = ColumnOf(grid, "Data");
    ASSERT_GE(importo, 0);
    const QModelIndex cell = grid->model()->index(0, importo);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("1234,5"));
    EXPECT_EQ(grid->model()->index(0, data).data().toString(), QStringLiteral("05/03/2024"));
    EXPECT_TRUE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(grid->model()->headerData(importo, Qt::Horizontal).toString().toLower(), QStringLiteral("importo"));
    EXPECT_EQ(Spese.FieldByName("idSpesa")->DataType(), TFieldType::ftAutoInc);

    // The text is painted against the right edge of its cell.
    support::Grab(&Form, QStringLiteral("grid-") + QString::fromStdString(GetParam()));
    const QImage image = grid->viewport()->grab().toImage();
    const QRect rect = grid->visualRect(grid->model()->index(1, importo));
    // Taken at the left edge of the cell, which a text set to the right leaves blank.
    const QRgb background = image.pixel(rect.left() + 1, rect.center().y());
    // The two limits start crossed over, so a cell without any text fails the check on the right
    // edge instead of passing. The row shows 80, short enough to stay in the right half.
    int leftmost = rect.right();
    int rightmost = rect.left();
    for (int x = rect.left(); x < rect.right(); ++x)
        for (int y = rect.top() + 1; y < rect.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GE(rightmost, rect.right() - 8);
    EXPECT_GT(leftmost, rect.center().x());
}

// A column named without a width takes it from its field: a date's is wide enough for the whole date beside the
// cell's margins, whatever the font's average character.
// A title wider than its column shows its first letters, drawn where a short title starting with them is drawn.
TEST_P(DataAwareTest, ATitleWiderThanItsColumnShowsItsFirstLetters)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int descrizione = ColumnOf(grid, "Descrizione");
    grid->setColumnWidth(descrizione, 40);
    const auto title = [&](const char* text) {
        grid->Columns(descrizione).Title = QString::fromLatin1(text);
        grid->horizontalHeader()->viewport()->update();
        const int left = grid->horizontalHeader()->sectionViewportPosition(descrizione);
        // A strip of 14 pixels from the column's left edge, room for the first letters alone: the
        // long title and the short one must give the same picture, and the comparison with another
        // beginning proves that the strip is not blank.
        return grid->horizontalHeader()->viewport()->grab(QRect(left, 0, 14, grid->horizontalHeader()->height()))
            .toImage();
    };
    EXPECT_EQ(title("Descrizione della spesa"), title("De"));
    EXPECT_NE(title("Descrizione della spesa"), title("Im"));
}

TEST_P(DataAwareTest, DateAndAmountColumnsWithoutAWidthHoldTheirWholeText)
{
    Connection.Execute("insert into Spese (Descrizione, Importo, Data, idTipo) values ('Tetto', 1234567.89, null, 1)");
    Spese.SetIndexFieldNames("idSpesa");
    Spese.Open();
    Spese.FieldByName("Importo")->DisplayFormat = "#,##0.00";
    auto* grid = new TDBGrid(&Form);
    grid->AddColumn(QStringLiteral("Descrizione"));
    grid->AddColumn(QStringLiteral("Data"));
    grid->AddColumn(QStringLiteral("Importo"));
    grid->SetDataSource(&Source);
    support::Activate(&Form);
    const QString data = grid->model()->index(0, 1).data().toString();
    ASSERT_EQ(data, QStringLiteral("05/03/2024"));
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(data) + 6);
    const QString importo = grid->model()->index(Spese.RecordCount() - 1, 2).data().toString();
    ASSERT_EQ(importo, QStringLiteral("1.234.567,89"));
    EXPECT_GE(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance(importo) + 6);
}

TEST_P(DataAwareTest, CellEditedThenLeftForTheNextRowIsPostedAndEscapeRestores)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int descrizione = ColumnOf(grid, "Descrizione");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, descrizione));
    // The first letter opens the editor in place of the old text and puts the query into editing;
    // the focus goes to the editor, so the remaining letters are sent to whichever widget has it.
    QTest::keyClick(grid, 'L');
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    QTest::keyClicks(editor, QStringLiteral("uce scale"));
    // Down pressed inside the editor does three things in turn: the text goes into the field, the
    // record is posted and the next one becomes current.
    QTest::keyClick(editor, Qt::Key_Down);
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Spese.RecNo(), 2);
    EXPECT_EQ(Stored("Descrizione", 1), QStringLiteral("Luce scale"));
    EXPECT_EQ(grid->model()->index(0, descrizione).data().toString(), QStringLiteral("Luce scale"));

    // Escape in the cell: the set is cancelled and the old text is back.
    QTest::keyClick(grid, 'G');
    editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("as"));
    QTest::keyClick(editor, Qt::Key_Escape);
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(grid->model()->index(1, descrizione).data().toString(), QStringLiteral("Ascensore"));

    // A value already written into the field: Escape in the grid cancels the record.
    QTest::keyClick(grid, 'G');
    editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("as"));
    QTest::keyClick(editor, Qt::Key_Return);
    support::ProcessEvents();
    // Return has moved the text from the editor into the field, yet the record is still unposted.
    // With the editor closed, the next Escape reaches the grid and cancels the whole record.
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "Gas");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "Ascensore");
    EXPECT_EQ(Stored("Descrizione", 2), QStringLiteral("Ascensore"));
}

// A double-click opens the cell's editor; left as it was, by Return or by leaving the grid, the row is browsed
// again and holds nothing to confirm, whatever the kind of the column.
TEST_P(DataAwareTest, ACellDoubleClickedAndLeftAsItWasLeavesTheRowUnchanged)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    auto* altrove = new QLineEdit(&Form);
    support::Activate(&Form);
    for (const char* campo : {"Descrizione", "Data", "Importo"})
        for (const bool invio : {true, false}) {
            SCOPED_TRACE(std::string(campo) + (invio ? " con Invio" : " lasciando la griglia"));
            const int colonna = ColumnOf(grid, campo);
            ASSERT_GE(colonna, 0);
            const QString prima = grid->model()->index(0, colonna).data().toString();
            const QPoint centro = grid->visualRect(grid->model()->index(0, colonna)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
            support::ProcessEvents();
            // Opening the editor alone is enough to put the query into editing, so leaving it
            // untouched has to undo that state; otherwise the row would be held open with nothing
            // to save.
            ASSERT_EQ(Spese.State(), TDataSetState::dsEdit);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, grid);
            if (invio)
                QTest::keyClick(editor, Qt::Key_Return);
            else
                altrove->setFocus();
            support::ProcessEvents();
            EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
            EXPECT_FALSE(Spese.Modified());
            EXPECT_EQ(grid->model()->index(0, colonna).data().toString(), prima);
        }
    // A text changed in the cell stays to be confirmed.
    const int descrizione = ColumnOf(grid, "Descrizione");
    const QPoint centro = grid->visualRect(grid->model()->index(0, descrizione)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    // End drops the editor's selection, so the typed text is added after Pulizie instead of
    // replacing it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" scale"));
    QTest::keyClick(editor, Qt::Key_Return);
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "Pulizie scale");
    Spese.Cancel();
}

// A grid's cell reads what is typed as every reader of outside text does: the limits and forms of the imports.
TEST_P(DataAwareTest, AGridCellReadsATypedValueAsTheImportsDo)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    std::vector<std::string> errori;
    // Errors raised while a value is written arrive here rather than in the test, so they can be
    // counted and their texts compared. The handler refers to a local list and is taken off before
    // that list goes.
    Application()->OnException = [&](QObject*, const std::exception& error) { errori.push_back(error.what()); };
    // Each entry is tried on the same first row. The forms taken show the range of the reader:
    // 1,234.5 has its comma read as a thousands mark, giving 1234.5, and the year 99 becomes 1999.
    const struct {
        const char* campo;
        const char* digitato;
        const char* errore;  // "" when taken
    } casi[] = {
        {"Importo", "1000000000000,00", "'1000000000000,00' supera i limiti ammessi"},
        {"Importo", "12a", "'12a' non è un importo valido"},
        {"Importo", "1,234.5", ""},
        {"Data", "01/01/0001", "'01/01/0001' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
        {"Data", "15/03/99 dopo", "'15/03/99 dopo' non è una data valida: dopo la data c'è 'dopo', che non è un'ora"},
        {"Data", "15/03/99", ""},
    };
    for (const auto& caso : casi) {
        errori.clear();
        const QModelIndex cella = grid->model()->index(0, ColumnOf(grid, caso.campo));
        grid->model()->setData(cella, QString::fromUtf8(caso.digitato), Qt::EditRole);
        if (*caso.errore == 0) {
            EXPECT_TRUE(errori.empty()) << caso.digitato;
        } else {
            ASSERT_EQ(errori.size(), 1u) << caso.digitato;
            EXPECT_EQ(errori[0], caso.errore);
        }
    }
    // One post for all the entries: the refused ones must have left no trace in the record, so
    // what is stored comes from the two that were taken.
    Spese.Post();
    EXPECT_EQ(Stored("Importo", 1), QStringLiteral("1234.5"));
    EXPECT_EQ(Spese.FieldByName("Data")->AsDateTime(), EncodeDateTime({1999, 3, 15}));
    Application()->OnException = nullptr;
}

// The set moved from elsewhere (a navigator, a command, code) while a control still holds what is being typed: the
// text is posted with the row, not lost.
TEST_P(DataAwareTest, WhatIsBeingTypedIsPostedWhenTheSetMovesFromElsewhere)
{
    for (const bool inGriglia : {true, false}) {
        SCOPED_TRACE(inGriglia ? "griglia" : "casella");
        // Closed, put back and opened again because the first round leaves Scale in the row; both
        // rounds must begin from Pulizie.
        Spese.Close();
        Connection.Execute("update Spese set Descrizione='Pulizie' where idSpesa=1");
        Spese.Open();
        TDBGrid* grid = nullptr;
        TDBEdit* edit = nullptr;
        if (inGriglia) {
            grid = Grid();
        } else {
            edit = new TDBEdit(&Form);
            edit->SetDataSource(&Source);
            edit->SetDataField(QStringLiteral("Descrizione"));
        }
        support::Activate(&Form);
        if (inGriglia) {
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, ColumnOf(grid, "Descrizione")));
            QTest::keyClick(grid, 'S');
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cale"));
        } else {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Scale"));
        }
        ASSERT_EQ(Spese.State(), TDataSetState::dsEdit);
        // Moving in code, with the focus still in the editor: the query has to fetch the text from
        // the control, post the record and only then move.
        Spese.Next();
        EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Spese.RecNo(), 2);
        EXPECT_EQ(Stored("Descrizione", 1), QStringLiteral("Scale"));
        // Each round removes its control, so the next one has a single control bound to the query;
        // deleting the null one does nothing.
        delete grid;
        delete edit;
    }
}

TEST_P(DataAwareTest, DownFromTheLastRowAppendsAndLeavingItPosts)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int descrizione = ColumnOf(grid, "Descrizione");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, descrizione));
    // The second of two rows is the last, so Down has no row to go to and opens a new one, which
    // counts as a row at once though nothing is stored.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Spese.State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // An untouched new row takes no second one.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    QTest::keyClick(grid, 'T');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("elefono"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Count("select count(*) from Spese where Descrizione = 'Telefono'"), 1);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(2, descrizione).data().toString(), QStringLiteral("Telefono"));

    // Escape drops a new row; Ctrl+Delete asks, then deletes.
    grid->setCurrentIndex(grid->model()->index(2, descrizione));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The answer is prepared before the key is pressed, because the question is modal and the key
    // call does not return until it has been answered.
    support::AnswerWith(IDOK, QStringLiteral("conferma eliminazione"));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Count("select count(*) from Spese"), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_P(DataAwareTest, PaintingAThousandRowsMovesNoCursor)
{
    // Generates 998 rows inside the database, from 1 to the bound, which with the two of the
    // fixture makes 1000.
    Connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 998) "
                       "insert into Spese (Descrizione, Importo, idTipo) select 'Riga', i * 1.5, 1 from n");
    Spese.Open();
    ASSERT_EQ(Spese.RecordCount(), 1000);
    // The move comes before the counters are set, so it is not counted; the grid is made after
    // them, so whatever it does while being bound and painted is.
    Spese.SetRecNo(500);
    int scrolls = 0;
    Spese.BeforeScroll = [&](TDataSet*) { ++scrolls; };
    Spese.AfterScroll = [&](TDataSet*) { ++scrolls; };
    int changes = 0;
    Source.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
    TDBGrid* grid = Grid();
    grid->SetAlign(alNone);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // Tall enough for the header and all thousand rows plus a few pixels for the frame, so that
    // one grab paints every row. The check on the row at 999 heights proves that none was left out
    // of view.
    grid->resize(500, grid->horizontalHeader()->height() + 1000 * rowHeight + 8);
    const QImage image = grid->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(grid->rowAt(999 * rowHeight + 2), 999);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Spese.RecNo(), 500);
}

TEST_P(DataAwareTest, APaintWorksEachRowsCalculatedFieldsOutOnce)
{
    Connection.Execute("insert into Spese (Descrizione, Importo, idTipo) values ('Gas', 12, 3)");
    Spese.AddCalcField("calTipo", TFieldType::ftString);
    std::map<int, int> volte;
    // Every calculation sends a query of its own, so one for each cell painted would multiply the
    // work by the number of columns. The count is kept by record id, and more than three columns
    // are required below so that once a row and once a cell cannot be confused.
    Spese.OnCalcFields = [&](TDataSet* ds) {
        ++volte[ds->FieldByName("idSpesa")->AsInteger()];
        const ResultSet tipo = Connection.Query("select Nome from Tipi where idTipo = :t",
                                                {{"t", ds->FieldByName("idTipo")->Value()}});
        ds->FieldByName("calTipo")->SetAsString(tipo.RowCount() == 1 ? tipo.Cells[0].ToString() : std::string());
    };
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int colonna = ColumnOf(grid, "calTipo");
    ASSERT_GE(colonna, 0);
    ASSERT_GT(grid->ColumnCount(), 3);
    // Opening and the first display have already calculated the records; only the paint that
    // follows is to be counted.
    volte.clear();
    grid->viewport()->grab();
    // Every row painted through a display record, the current one too.
    EXPECT_EQ(volte, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(grid->model()->index(2, colonna).data().toString(), QStringLiteral("Gas"));

    // A name changed between two paints shows in the next one, on the current row as on the others.
    Connection.Execute("update Tipi set Nome = 'Metano' where idTipo = 3");
    Connection.Execute("update Tipi set Nome = 'Acqua calda' where idTipo = 2");
    volte.clear();
    // The expenses are not read again, yet the new names must show: a result kept from one paint
    // to the next would still say Gas.
    grid->viewport()->grab();
    EXPECT_EQ(volte, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(grid->model()->index(2, colonna).data().toString(), QStringLiteral("Metano"));
    EXPECT_EQ(grid->model()->index(0, colonna).data().toString(), QStringLiteral("Acqua calda"));
}

// A lookup column is edited with the list of its lookup rows: the choice goes into the key field and the column
// shows it. A lookup whose key field cannot be written stays shown only.
TEST_P(DataAwareTest, ALookupColumnIsChosenFromItsListAndWritesTheKey)
{
    // The list comes in the order of this query, by name: Acqua, Gas, Luce. The expense's key 2 is
    // thus shown as Acqua, the first entry.
    TADOQuery tipi;
    tipi.SetConnection(&Connection);
    tipi.SetSQL("select * from Tipi order by Nome");
    tipi.Open();
    Spese.AddLookupField("calTipo", TFieldType::ftString, "idTipo", &tipi, "idTipo", "Nome");
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int tipo = ColumnOf(grid, "calTipo");
    ASSERT_GE(tipo, 0);
    EXPECT_EQ(grid->model()->index(0, tipo).data().toString(), QStringLiteral("Acqua"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, tipo));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Acqua"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("Luce"));
    EXPECT_EQ(list->currentText(), QStringLiteral("Acqua"));
    list->setCurrentIndex(list->findText(QStringLiteral("Gas")));
    QTest::keyClick(list, Qt::Key_Return);
    support::ProcessEvents();
    // Return has only closed the list; moving to the next row posts the record with the new key 3.
    grid->setCurrentIndex(grid->model()->index(1, tipo));
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Stored("idTipo", 1), QStringLiteral("3"));
    EXPECT_EQ(grid->model()->index(0, tipo).data().toString(), QStringLiteral("Gas"));
    // Filling the list and looking names up must leave the lookup query on the record where it
    // was.
    EXPECT_EQ(tipi.RecNo(), 1);

    Spese.FieldByName("idTipo")->ReadOnly = true;
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, tipo)) & Qt::ItemIsEditable);
}

TEST_P(DataAwareTest, APickListOffersItsTextsAndTakesAnyTypedText)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    const int descrizione = ColumnOf(grid, "Descrizione");
    ASSERT_GE(descrizione, 0);
    grid->Columns(descrizione).PickList = {QStringLiteral("Luce scale"), QStringLiteral("Pulizie")};
    support::Activate(&Form);
    grid->setFocus();
    const auto scegli = [&](int riga) {
        grid->setCurrentIndex(grid->model()->index(riga, descrizione));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* focus = QApplication::focusWidget();
        auto* list = qobject_cast<QComboBox*>(focus);
        // The focus may be on the list itself or, when text can be typed into it, on the edit box
        // inside it, whose parent is the list. Null comes back when neither is so.
        return list != nullptr || focus == nullptr ? list : qobject_cast<QComboBox*>(focus->parentWidget());
    };
    QComboBox* list = scegli(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Luce scale"));
    EXPECT_EQ(list->currentText(), QStringLiteral("Pulizie")) << "the cell's own text";
    list->setCurrentIndex(0);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    support::ProcessEvents();
    grid->setCurrentIndex(grid->model()->index(1, descrizione));
    support::ProcessEvents();
    EXPECT_EQ(Stored("Descrizione", 1), QStringLiteral("Luce scale"));

    list = scegli(1);
    ASSERT_NE(list, nullptr);
    list->lineEdit()->selectAll();
    // Not among the two texts offered, and stored all the same: the list suggests and does not
    // restrict.
    QTest::keyClicks(list->lineEdit(), QStringLiteral("Portineria"));
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    support::ProcessEvents();
    grid->setCurrentIndex(grid->model()->index(0, descrizione));
    support::ProcessEvents();
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Stored("Descrizione", 2), QStringLiteral("Portineria"));
}

TEST_P(DataAwareTest, LookupComboShowsTheListTextAndWritesTheKey)
{
    TADOQuery tipi;
    tipi.SetConnection(&Connection);
    tipi.SetSQL("select * from Tipi order by idTipo");
    TDataSource tipiSource(&tipi);
    tipi.Open();
    Spese.Open();
    auto* combo = new TDBLookupComboBox(&Form);
    combo->SetListSource(&tipiSource);
    // The key field belongs to the list's query and the data field to the expenses: record 1 holds
    // kind 2, found in the list as Acqua.
    combo->SetKeyField(QStringLiteral("idTipo"));
    combo->SetListField(QStringLiteral("Nome"));
    combo->SetDataSource(&Source);
    combo->SetDataField(QStringLiteral("idTipo"));
    support::Activate(&Form);
    EXPECT_EQ(combo->Text(), QStringLiteral("Acqua"));
    Spese.Next();
    EXPECT_EQ(combo->Text(), QStringLiteral("Luce"));

    const int gas = combo->findText(QStringLiteral("Gas"));
    combo->setCurrentIndex(gas);
    // Qt sends this signal for a choice made by the user and not for an index set in code, so it
    // is sent by hand.
    emit combo->activated(gas);
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    Spese.Post();
    EXPECT_EQ(Stored("idTipo", 2), QStringLiteral("3"));
    EXPECT_EQ(tipi.RecNo(), 1);
}

TEST_P(DataAwareTest, LookupComboFindsItsRowWhateverTheOrderAndTheKind)
{
    Connection.Execute("insert into Tipi (Nome) values ('Acqua')");
    // Kind 9 does not exist, and the small letters of gas differ from the name Gas: the third
    // record tests a key without a row and a text matched without letter case.
    Connection.Execute("insert into Spese (Descrizione, idTipo) values ('gas', 9)");
    TADOQuery tipi;
    tipi.SetConnection(&Connection);
    // Rows: Luce 1, Gas 3, Acqua 2, Acqua 4.
    tipi.SetSQL("select * from Tipi order by Nome desc, idTipo");
    TDataSource tipiSource(&tipi);
    tipi.Open();
    Spese.Open();
    const auto combo = [&](const char* key, const char* data) {
        auto* made = new TDBLookupComboBox(&Form);
        made->SetListSource(&tipiSource);
        made->SetKeyField(QString::fromLatin1(key));
        made->SetListField(QStringLiteral("Nome"));
        made->SetDataSource(&Source);
        made->SetDataField(QString::fromLatin1(data));
        return made;
    };
    TDBLookupComboBox* byId = combo("idTipo", "idTipo");
    // Here the key is a text: the description is searched among the names, while the other list
    // searches a number.
    TDBLookupComboBox* byName = combo("Nome", "Descrizione");
    support::Activate(&Form);
    // Per record: the id's row (-1: none), the text's row (letter case aside).
    const std::pair<int, int> expected[] = {{2, -1}, {0, -1}, {-1, 1}};
    for (const auto& [id, name] : expected) {
        EXPECT_EQ(byId->currentIndex(), id) << Spese.RecNo();
        EXPECT_EQ(byName->currentIndex(), name) << Spese.RecNo();
        Spese.Next();
    }
}

TEST_P(DataAwareTest, EditTypingEditsLeavingWritesAndPostTakesWhatIsTyped)
{
    Spese.Open();
    auto* edit = new TDBEdit(&Form);
    edit->SetDataSource(&Source);
    edit->SetDataField(QStringLiteral("Descrizione"));
    auto* other = new TDBEdit(&Form);
    other->SetBounds(0, 40, 100, 22);
    other->SetDataSource(&Source);
    other->SetDataField(QStringLiteral("Note"));
    auto* text = new TDBText(&Form);
    text->SetBounds(0, 80, 100, 22);
    text->SetDataSource(&Source);
    text->SetDataField(QStringLiteral("Importo"));
    auto* paid = new TDBCheckBox(&Form);
    paid->SetBounds(0, 120, 100, 22);
    paid->SetDataSource(&Source);
    paid->SetDataField(QStringLiteral("bPagata"));
    support::Activate(&Form);
    EXPECT_EQ(edit->Text(), QStringLiteral("Pulizie"));
    EXPECT_EQ(text->text(), QStringLiteral("1234,5"));
    EXPECT_FALSE(paid->isChecked());

    support::Type(edit, QStringLiteral(" scale"));
    // Typing puts the query into editing, but the field keeps its old value until the control
    // loses the focus or the record is posted.
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "Pulizie");
    other->setFocus();
    support::ProcessEvents();
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "Pulizie scale");

    // Escape gives back the field's text; a post takes what the focused control holds.
    support::Type(other, QStringLiteral("x"));
    support::Key(other, Qt::Key_Escape);
    EXPECT_EQ(other->Text(), QString());
    support::Type(other, QStringLiteral("Nota"));
    Spese.Post();
    EXPECT_EQ(Stored("Descrizione", 1), QStringLiteral("Pulizie scale"));
    EXPECT_EQ(Stored("Note", 1), QStringLiteral("Nota"));

    support::Click(paid, QPoint(6, paid->height() / 2));
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    // No post is called: moving on posts the ticked box of record 1. The box then shows record 2,
    // which was paid from the start.
    Spese.Next();
    EXPECT_EQ(Count("select count(*) from Spese where idSpesa = 1 and bPagata = 1"), 1);
    EXPECT_TRUE(paid->isChecked());
    EXPECT_EQ(edit->Text(), QStringLiteral("Ascensore"));
}

// A date the field refuses is reported once when the box is left; the message taking the focus to its own window,
// and the focus coming back, neither leave nor enter the box again.
TEST_P(DataAwareTest, ARefusedDateIsReportedOnceWhateverWindowTakesTheFocus)
{
    Spese.Open();
    auto* data = new TDBEdit(&Form);
    data->SetDataSource(&Source);
    data->SetDataField(QStringLiteral("Data"));
    auto* altro = new TDBEdit(&Form);
    altro->SetBounds(0, 40, 100, 22);
    altro->SetDataSource(&Source);
    altro->SetDataField(QStringLiteral("Note"));
    std::vector<std::string> errori;
    Application()->OnException = [&](QObject*, const std::exception& error) { errori.push_back(error.what()); };
    support::Activate(&Form);
    data->setFocus();
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("31/13/2024"));
    // Month 13 is refused when the focus goes to the other box, and this is the one report
    // expected.
    altro->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(errori.size(), 1u);
    for (const Qt::FocusReason motivo : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // Sent by hand, these are the events a message window or a menu causes in the box. Were
        // they taken for the user leaving it, the refused text would be read and reported a second
        // time.
        QFocusEvent uscita(QEvent::FocusOut, motivo);
        QCoreApplication::sendEvent(data, &uscita);
        QFocusEvent entrata(QEvent::FocusIn, motivo);
        QCoreApplication::sendEvent(data, &entrata);
    }
    EXPECT_EQ(errori.size(), 1u);
    // The refused text is still there to be corrected; the record is cancelled at the end so that
    // no edit stays pending.
    EXPECT_EQ(data->text(), QStringLiteral("31/13/2024"));
    Application()->OnException = nullptr;
    Spese.Cancel();
}

// An amount shows with its two decimals and thousands, as the grids show it, also while the user is in its box; what
// is typed is read whole, to the cent, or refused. A number whose display would drop decimals shows them all.
TEST_P(DataAwareTest, AnAmountsBoxShowsItAsTheGridsDoAndReadsTypedTextWhole)
{
    // Two kinds of number side by side: a decimal column with two places, shown that way without
    // any format being set, and a float given a format that hides most of its decimals.
    Ddl("create table Quote (idQuota %ID%, Importo decimal(19,2), Quota float)");
    Connection.Execute("insert into Quote (Importo, Quota) values (1590, 0.123456)");
    TADOQuery quote;
    quote.SetConnection(&Connection);
    quote.SetSQL("select * from Quote");
    quote.Open();
    quote.FieldByName("Quota")->DisplayFormat = "#,##0.00";
    TDataSource sorgente;
    sorgente.SetDataSet(&quote);
    auto* importo = new TDBEdit(&Form);
    importo->SetDataSource(&sorgente);
    importo->SetDataField(QStringLiteral("Importo"));
    auto* quota = new TDBEdit(&Form);
    quota->SetBounds(0, 40, 100, 22);
    quota->SetDataSource(&sorgente);
    quota->SetDataField(QStringLiteral("Quota"));
    std::vector<std::string> errori;
    Application()->OnException = [&](QObject*, const std::exception& error) { errori.push_back(error.what()); };
    support::Activate(&Form);
    EXPECT_EQ(importo->Text(), QStringLiteral("1.590,00"));
    EXPECT_EQ(quota->Text(), QStringLiteral("0,12"));
    // Entering the box shows the stored 0,123456 instead of the formatted 0,12: reading the
    // shortened text back on leaving would lose decimals.
    quota->setFocus();
    support::ProcessEvents();
    EXPECT_EQ(quota->Text(), QStringLiteral("0,123456")) << "every decimal while in the box";
    importo->setFocus();
    support::ProcessEvents();
    ASSERT_TRUE(importo->hasFocus());
    EXPECT_EQ(importo->Text(), QStringLiteral("1.590,00"));

    const auto scrivi = [&](const QString& testo) {
        importo->setFocus();
        importo->selectAll();
        QTest::keyClicks(importo, testo);
    };
    scrivi(QStringLiteral("35,5"));
    quota->setFocus();
    support::ProcessEvents();
    // The currency holds ten-thousandths: 35,5 is 355000 and -120 is -1200000. In the box the
    // amount gains its second decimal once it is left.
    EXPECT_EQ(quote.FieldByName("Importo")->AsCurrency(), Currency::FromScaled(355000));
    EXPECT_EQ(importo->Text(), QStringLiteral("35,50"));
    // Posted while the box keeps the focus, as the toolbar's button does.
    scrivi(QStringLiteral("-120"));
    quote.Post();
    support::ProcessEvents();
    EXPECT_EQ(importo->Text(), QStringLiteral("-120,00"));
    EXPECT_EQ(Count("select count(*) from Quote where Importo = -120"), 1);

    scrivi(QStringLiteral("12,3x"));
    quota->setFocus();
    ASSERT_EQ(errori.size(), 1u);
    EXPECT_NE(errori[0].find("'12,3x'"), std::string::npos) << errori[0];
    // The number at the start of the text is not taken either: 12,3 is dropped with the x and the
    // field keeps the -120 posted before.
    EXPECT_EQ(quote.FieldByName("Importo")->AsCurrency(), Currency::FromScaled(-1200000));
    Application()->OnException = nullptr;
    quote.Cancel();
}

TEST_P(DataAwareTest, MemoKeepsLineEnds)
{
    Spese.Open();
    auto* memo = new TDBMemo(&Form);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("Note"));
    support::Activate(&Form);
    support::Type(memo, QStringLiteral("prima"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("seconda"));
    Spese.Post();
    // Whatever the editor uses inside to separate lines, the stored text has carriage return and
    // line feed between them.
    EXPECT_EQ(Stored("Note", 1), QStringLiteral("prima\r\nseconda"));
}

TEST_P(DataAwareTest, ControlFindsItsFieldAgainWhenTheFieldsOrTheSetChange)
{
    Spese.Open();
    auto* text = new TDBText(&Form);
    text->SetDataSource(&Source);
    text->SetDataField(QStringLiteral("Extra"));
    support::Activate(&Form);
    // A name the query does not have leaves the control empty and raises nothing; the control
    // keeps the name and finds the field once a reopened query has it.
    EXPECT_EQ(text->text(), QString());

    Spese.Close();
    Spese.SetSQL("select idSpesa, Descrizione as Extra from Spese order by idSpesa");
    Spese.Open();
    EXPECT_EQ(text->text(), QStringLiteral("Pulizie"));

    Spese.Close();
    // The field is added while the query is closed, and the control is given its name only after
    // the opening.
    Spese.AddCalcField("Calcolato", TFieldType::ftString);
    Spese.OnCalcFields = [](TDataSet* ds) {
        ds->FieldByName("Calcolato")->SetAsString("c" + ds->FieldByName("Extra")->AsString());
    };
    Spese.Open();
    text->SetDataField(QStringLiteral("Calcolato"));
    EXPECT_EQ(text->text(), QStringLiteral("cPulizie"));
    Spese.Next();
    EXPECT_EQ(text->text(), QStringLiteral("cAscensore"));

    TADOQuery tipi;
    tipi.SetConnection(&Connection);
    // Another query with a plain column of the same name: the control must drop the field of the
    // first query and take this one. Going back finds the expenses still on their second record,
    // and also frees the source from the local query before that is destroyed.
    tipi.SetSQL("select Nome as Calcolato from Tipi order by idTipo");
    tipi.Open();
    Source.SetDataSet(&tipi);
    EXPECT_EQ(text->text(), QStringLiteral("Luce"));
    Source.SetDataSet(&Spese);
    EXPECT_EQ(text->text(), QStringLiteral("cAscensore"));
}

TEST_P(DataAwareTest, AnEditOnAHiddenPageShowsTheCurrentRowWhenShownOrRead)
{
    auto* pagine = new TPageControl(&Form);
    pagine->SetAlign(alClient);
    TTabSheet* prima = pagine->AddPage(QStringLiteral("tbsPrima"), QStringLiteral("Prima"));
    TTabSheet* seconda = pagine->AddPage(QStringLiteral("tbsSeconda"), QStringLiteral("Seconda"));
    auto* visibile = new TDBEdit(prima);
    visibile->SetDataSource(&Source);
    visibile->SetDataField(QStringLiteral("Descrizione"));
    // Two hidden boxes because reading one through its own Text may bring it up to date: one is
    // read that way while hidden, the other is left alone until its page is shown.
    auto* nascosta = new TDBEdit(seconda);
    nascosta->SetDataSource(&Source);
    nascosta->SetDataField(QStringLiteral("Descrizione"));
    auto* letta = new TDBEdit(seconda);
    letta->SetDataSource(&Source);
    letta->SetDataField(QStringLiteral("Descrizione"));
    Spese.Open();
    support::Activate(&Form);
    pagine->SetActivePage(prima);
    support::ProcessEvents();

    Spese.Next();
    EXPECT_EQ(visibile->text(), QStringLiteral("Ascensore"));
    EXPECT_EQ(letta->Text(), QStringLiteral("Ascensore")) << "read through the control, also while hidden";
    // Moves while the second page is hidden; its boxes must show this record as soon as the page
    // comes up, without any further move.
    Spese.First();
    pagine->SetActivePage(seconda);
    support::ProcessEvents();
    EXPECT_EQ(nascosta->text(), QStringLiteral("Pulizie"));
    EXPECT_EQ(letta->text(), QStringLiteral("Pulizie"));
    Spese.Next();
    EXPECT_EQ(nascosta->text(), QStringLiteral("Ascensore")) << "shown, it follows every move";
}

TEST_P(DataAwareTest, AGridReadAgainGivesItsColumnsTheirWidths)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    const int importo = ColumnOf(grid, "Importo");
    ASSERT_GE(importo, 0);
    const int larghezza = grid->columnWidth(importo);
    ASSERT_GT(larghezza, 0);

    // The column holds the width wanted, the header the one seen. A refresh applies the first to
    // the second, so a column dragged to 15 pixels gets its larger width back.
    grid->Columns(importo).Width = larghezza + 40;
    Spese.Refresh();
    EXPECT_EQ(grid->columnWidth(importo), larghezza + 40) << "a width changed in code";
    grid->setColumnWidth(importo, 15);
    Spese.Refresh();
    EXPECT_EQ(grid->columnWidth(importo), larghezza + 40) << "the column's width over one dragged on the header";
    Spese.Refresh();
    EXPECT_EQ(grid->columnWidth(importo), larghezza + 40);
}

// Where a horizontal bar's slider shows: the first and last pixel of its middle line between the arrows darker than
// the groove's lightest by a clear margin, the slider standing out of the groove; {-1, -1} when nothing does.
std::pair<int, int> Cursore(QScrollBar* bar)
{
    const QImage image = bar->grab().toImage();
    const int y = image.height() / 2;
    // Each arrow is taken to be as long as the bar is high, and both are left out, so their dark
    // marks are not mistaken for the slider.
    const int arrow = image.height();
    int lightest = 0;
    for (int x = arrow; x < image.width() - arrow; ++x)
        lightest = std::max(lightest, qGray(image.pixel(x, y)));
    int first = -1;
    int last = -1;
    // A pixel counts when it is more than 24 grey levels below the lightest: with a groove at 230,
    // anything under 206. Only the outermost two are kept, so lighter marks inside the slider do
    // not split it.
    for (int x = arrow; x < image.width() - arrow; ++x)
        if (qGray(image.pixel(x, y)) < lightest - 24) {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}

// Seven columns of 150 pixels in a grid 600 wide: the right arrow shows the next column and moves the slider right,
// the slider dragged to the end shows the last column and stands against the right arrow, and back; the bar stops
// at each end.
TEST_P(DataAwareTest, TheHorizontalBarsSliderShowsWhichColumnsAreShown)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    for (int i = 0; i < grid->ColumnCount(); ++i)
        grid->setColumnWidth(i, 150);
    support::Activate(&Form);
    QScrollBar* bar = grid->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int last = grid->ColumnCount() - 1;
    // Seven fields are selected, so the last column is 6 and the columns take 7 times 150, or 1050
    // pixels, far more than the 600 of the form.
    ASSERT_EQ(last, 6);
    const int y = bar->height() / 2;
    const QPoint right(bar->width() - 3, y);
    const QPoint left(3, y);
    const auto lastShown = [&] {
        return grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width();
    };
    // The pointer passes through a point half way before reaching the end, as in a real drag. The
    // end may lie beyond the bar, as with 50 pixels past either side, which forces the slider to
    // its limit.
    const auto drag = [&](int from, int to) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(bar, QPoint((from + to) / 2, y));
        QTest::mouseMove(bar, QPoint(to, y));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(to, y));
    };

    const auto start = Cursore(bar);
    ASSERT_GE(start.first, 0) << "the slider is darker than its groove";
    EXPECT_LE(start.first, bar->height() + 3) << "at the start the slider stands against the left arrow";
    EXPECT_LT(start.second, bar->width() / 2);
    EXPECT_EQ(grid->columnAt(0), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, left);
    EXPECT_EQ(grid->columnAt(0), 0) << "one past the first column";

    QTest::mouseClick(bar, Qt::LeftButton, {}, right);
    EXPECT_EQ(grid->columnAt(0), 1) << "the right arrow shows the next column";
    const auto next = Cursore(bar);
    EXPECT_GT(next.first, start.first) << "and moves the slider right";

    // The slider is gripped in its middle, at the place found in the picture, because pressing the
    // groove beside it would not drag it.
    drag((next.first + next.second) / 2, bar->width() + 50);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(lastShown()) << "the slider dragged to the end shows the last column";
    const auto end = Cursore(bar);
    EXPECT_GE(end.second, bar->width() - bar->height() - 4) << "and stands against the right arrow";
    const int firstAtEnd = grid->columnAt(0);
    EXPECT_GT(firstAtEnd, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, right);
    EXPECT_EQ(grid->columnAt(0), firstAtEnd) << "one past the last column";
    // Compared as pixel positions: an arrow pressed at the limit must not shift the slider by a
    // single one.
    EXPECT_EQ(Cursore(bar), end);

    drag((end.first + end.second) / 2, -50);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(grid->columnAt(0), 0) << "dragged back to the start, the first column";
    EXPECT_EQ(Cursore(bar), start);
}

// A new record's row shows where it is made, among the rows as they were, and goes with a cancel; posted, it stays
// there. The grid's rows, its row header and the current row follow each step.
TEST_P(DataAwareTest, ANewRecordsRowComesAndGoesAmongTheOthers)
{
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    support::ProcessEvents();
    const int descrizione = ColumnOf(grid, "Descrizione");
    ASSERT_GE(descrizione, 0);
    // Joins the descriptions of all rows, so a new record without a text shows as an empty place:
    // Pulizie||Ascensore has it in the middle. Each call also checks that the row header counts as
    // many rows as the model.
    const auto righe = [&] {
        QStringList testi;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            testi << grid->model()->index(r, descrizione).data().toString();
        EXPECT_EQ(grid->verticalHeader()->count(), grid->model()->rowCount());
        return testi.join(QLatin1Char('|')).toStdString();
    };
    struct Caso {
        int Riga;
        bool Aggiungi;
        const char* Durante;
        int Corrente;
    };
    // An insert goes in front of the current record, so from record 2 it becomes index 1 and from
    // record 1 index 0; an append goes to the end, here from record 1. Records count from 1 and
    // grid rows from 0, hence the subtraction after the cancel.
    for (const Caso& caso : {Caso{2, false, "Pulizie||Ascensore", 1}, Caso{1, true, "Pulizie|Ascensore|", 2},
                             Caso{1, false, "|Pulizie|Ascensore", 0}}) {
        Spese.SetRecNo(caso.Riga);
        support::ProcessEvents();
        caso.Aggiungi ? Spese.Append() : Spese.Insert();
        support::ProcessEvents();
        EXPECT_EQ(righe(), caso.Durante);
        EXPECT_EQ(grid->currentIndex().row(), caso.Corrente) << caso.Durante;
        Spese.Cancel();
        support::ProcessEvents();
        EXPECT_EQ(righe(), "Pulizie|Ascensore") << caso.Durante;
        EXPECT_EQ(grid->currentIndex().row(), caso.Riga - 1) << caso.Durante;
    }
    Spese.SetRecNo(1);
    Spese.Insert();
    Spese.FieldByName("Descrizione")->SetAsString("Zeta");
    // Zeta gets the highest id and would come last if the query were read again by its order;
    // after the post it stays where it was inserted.
    Spese.Post();
    support::ProcessEvents();
    EXPECT_EQ(righe(), "Zeta|Pulizie|Ascensore");
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// The row header of the indicator keeps its width and marks the current row as rows come and go, without measuring
// its sections' texts again each time (with thousands of rows that measuring was most of a new record's wait).
TEST_P(DataAwareTest, TheIndicatorsRowHeaderKeepsItsWidthWithoutMeasuringItsRows)
{
    class Misure : public QProxyStyle {
    public:
        QSize sizeFromContents(ContentsType tipo, const QStyleOption* opzione, const QSize& misura,
                               const QWidget* widget) const override
        {
            if (tipo == CT_HeaderSection)
                ++Sezioni;
            return QProxyStyle::sizeFromContents(tipo, opzione, misura, widget);
        }
        mutable int Sezioni = 0;
    };
    Spese.Open();
    TDBGrid* grid = Grid();
    grid->SetOptions(grid->Options() | dgIndicator);
    auto* misure = new Misure;
    // setStyle does not take ownership, so the grid is made the parent and deletes the style.
    misure->setParent(grid);
    grid->verticalHeader()->setStyle(misure);
    support::Activate(&Form);
    support::ProcessEvents();
    const int larghezza = grid->verticalHeader()->width();
    ASSERT_GT(larghezza, 0);
    // The first layout may measure; only what new rows cause afterwards is counted.
    misure->Sezioni = 0;
    for (const char* descrizione : {"Gas", "Luce", "Acqua"}) {
        Spese.Append();
        support::ProcessEvents();
        Spese.FieldByName("Descrizione")->SetAsString(descrizione);
        Spese.Post();
        support::ProcessEvents();
        EXPECT_EQ(grid->verticalHeader()->width(), larghezza) << descrizione;
        const int corrente = grid->currentIndex().row();
        // The sign marks the current row, and row 0 must be without it: the mark moves with each
        // new record rather than being added.
        EXPECT_EQ(grid->model()->headerData(corrente, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical).toString(), QString()) << descrizione;
    }
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(misure->Sezioni, 0) << "the row header measured its sections";
}

// A post, or a new record, repaints its own row; a change that may touch other rows (values replaced in several,
// rows read again while the controls were held) repaints every row it changed.
TEST_P(DataAwareTest, AGridRepaintsTheRowsAChangeTouched)
{
    Connection.Execute("insert into Spese (Descrizione, Importo, idTipo) values ('Gas', 12, 3)");
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    support::ProcessEvents();
    // Filled by what the model announces: row numbers from each change, and a flag when it is
    // reset, which stands for every row.
    std::vector<int> dette;
    bool tutte = false;
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid,
                     [&](const QModelIndex& da, const QModelIndex& a) {
                         for (int r = da.row(); r <= a.row(); ++r)
                             dette.push_back(r);
                     });
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [&] { tutte = true; });
    const auto testi = [&] {
        std::vector<std::string> righe;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            std::string riga;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                riga += grid->model()->index(r, c).data().toString().toStdString() + "|";
            righe.push_back(riga);
        }
        return righe;
    };
    const auto scrivi = [&](int recNo, const char* campo, const Value& valore) {
        Spese.SetRecNo(recNo);
        Spese.Edit();
        Spese.FieldByName(campo)->SetValue(valore);
        Spese.Post();
    };
    struct Caso {
        const char* Nome;
        std::function<void()> Fai;
        // The rows told of, when the change touched those alone.
        std::vector<int> Sole;
    };
    THeldMark segno;
    // The entries run in order on the same rows and build on each other: three rows at first, four
    // after the append, five after the insert.
    const std::vector<Caso> casi = {
        {"modificata", [&] { scrivi(2, "Descrizione", Value("Lift")); }, {1}},
        {"nuova e registrata",
         [&] {
             Spese.Append();
             Spese.FieldByName("Descrizione")->SetAsString("Tetto");
             Spese.Post();
         },
         {3}},
        {"inserita in mezzo e registrata",
         [&] {
             Spese.SetRecNo(2);
             Spese.Insert();
             Spese.FieldByName("Descrizione")->SetAsString("Citofono");
             Spese.Post();
         },
         {1}},
        {"numero dato a due righe",
         [&] {
             Spese.SetRecNo(1);
             // The mark is taken before the two records get -9 and is handed to the replacement.
             // The announcements of those two posts are then cleared, so rows 0 and 2 must be
             // announced again by the replacement itself.
             segno = Spese.HeldMark();
             scrivi(1, "Importo", Value(-9.0));
             scrivi(3, "Importo", Value(-9.0));
             support::ProcessEvents();
             dette.clear();
             Spese.ReplaceHeldValue("Importo", Value(-9.0), Value(40.0), segno);
         },
         {}},
        {"rilette con i controlli fermi",
         [&] {
             Spese.DisableControls();
             Connection.Execute("update Spese set Descrizione='Scale' where Descrizione='Gas'");
             Spese.Refresh();
             // This post comes last before the controls are released. Announcing its row alone
             // would leave the rows read again showing their old texts.
             scrivi(1, "Descrizione", Value("Vetri"));
             Spese.EnableControls();
         },
         {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        const std::vector<std::string> prima = testi();
        dette.clear();
        tutte = false;
        caso.Fai();
        support::ProcessEvents();
        const std::vector<std::string> dopo = testi();
        // Sorted and without repeats, as both the comparison with the expected rows and the binary
        // search need.
        std::sort(dette.begin(), dette.end());
        dette.erase(std::unique(dette.begin(), dette.end()), dette.end());
        if (!caso.Sole.empty()) {
            EXPECT_FALSE(tutte);
            EXPECT_EQ(dette, caso.Sole);
        }
        // With another number of rows the texts before and after no longer pair up by index, and
        // after a reset all is repainted anyway, so there is nothing to compare.
        if (prima.size() != dopo.size() || tutte)
            continue;
        int cambiate = 0;
        for (std::size_t r = 0; r < dopo.size(); ++r)
            if (prima[r] != dopo[r]) {
                ++cambiate;
                EXPECT_TRUE(std::binary_search(dette.begin(), dette.end(), static_cast<int>(r)))
                    << "riga " << r << " cambiata e non ridipinta: " << dopo[r];
            }
        // An entry that changed no text would prove nothing.
        EXPECT_GT(cambiate, 0);
    }
}

TEST_P(DataAwareTest, TheGridScrollsToTheCurrentRowOnceTheEventsRun)
{
    Connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 998) "
                       "insert into Spese (Descrizione, Importo, idTipo) select 'Riga', i * 1.5, 1 from n");
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    support::ProcessEvents();
    for (int riga : {700, 20, 999}) {
        // Five moves without running events: from 700 down to 696, which is grid row 695, the 700
        // - 5 expected. Only the last position has to be in view once the events have run.
        for (int passo = 0; passo < 5; ++passo)
            Spese.SetRecNo(riga - passo);
        support::ProcessEvents();
        EXPECT_EQ(grid->currentIndex().row(), riga - 5);
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()))) << riga;
    }
}

TEST_P(DataAwareTest, GridLinesLieWhereTheViewsOwnPenWouldDrawThem)
{
    Connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
                       "insert into Spese (Descrizione, Importo, idTipo) select 'Riga', i * 1.5, 1 from n");
    Spese.Open();
    TDBGrid* grid = Grid();
    support::Activate(&Form);
    support::ProcessEvents();
    QWidget* viewport = grid->viewport();
    // The whole view and a region of two pieces, painted on a background no cell or line has.
    const auto shots = [&] {
        std::vector<QImage> images;
        // The region of two separate pieces stands for a partial repaint: lines must come out the
        // same when painting is clipped.
        const QRegion pieces = QRegion(10, 5, 120, 40) + QRegion(200, 60, 90, 90);
        for (const QRegion& region : {QRegion(viewport->rect()), pieces}) {
            QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            viewport->render(&image, QPoint(), region);
            images.push_back(image);
        }
        return images;
    };
    const auto compare = [&](const char* situation) {
        const QRect first = grid->visualRect(grid->indexAt(QPoint(1, 1)));
        const std::vector<QImage> own = shots();
        // The first pictures are taken with Qt's own lines switched off, so the grid has drawn
        // them itself. Switching them on gives the reference, and the style is put back before the
        // next comparison.
        grid->setGridStyle(Qt::SolidLine);
        const std::vector<QImage> pen = shots();
        grid->setGridStyle(Qt::NoPen);
        ASSERT_EQ(own.size(), pen.size());
        for (std::size_t i = 0; i < own.size(); ++i)
            EXPECT_TRUE(own[i] == pen[i]) << situation << ", shot " << i;
        // Lines were drawn: the pixels right of and below the top left cell are neither cell nor background.
        const QRgb cell = own[0].pixel(first.center());
        const QRgb line = own[0].pixel(first.right() + 1, first.center().y());
        // Two pictures without any lines would be equal too, so the line pixel must differ from
        // the cell and from the magenta laid under everything.
        EXPECT_NE(line, cell) << situation;
        EXPECT_NE(line, qRgb(255, 0, 255)) << situation;
        EXPECT_EQ(own[0].pixel(first.center().x(), first.bottom() + 1), line) << situation;
    };
    compare("first rows");
    // Scrolled rows and a hidden column shift the lines away from where a count from the first row
    // and column would put them.
    grid->verticalScrollBar()->setValue(7);
    grid->setColumnHidden(1, true);
    compare("scrolled, a column hidden");
    grid->setColumnHidden(1, false);
    grid->resize(260, 200);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    compare("narrow and scrolled sideways");
}

// The control grid: one panel per record; the current record's controls are live, the others show their records,
// and a click on another panel's check box edits that panel's record.
TEST_P(DataAwareTest, ControlGridPanelsShowTheirRecordsAndAClickEditsThePanelsOwn)
{
    Spese.Open();
    auto* griglia = new TDBCtrlGrid(&Form);
    griglia->SetLayout(2, 1);
    // The controls on a panel are given a field name and no data source; the grid binds them to
    // the panel's record. The handler is set before the data source, so it is in place when the
    // panels are filled.
    griglia->OnCreatePanel = [](QWidget* panel) {
        auto* riga = new QHBoxLayout(panel);
        auto* testo = new TDBText(panel);
        testo->SetDataField(QStringLiteral("Descrizione"));
        auto* spunta = new TDBCheckBox(panel);
        spunta->SetDataField(QStringLiteral("bPagata"));
        spunta->SetCaption(QStringLiteral("pagata"));
        riga->addWidget(testo);
        riga->addWidget(spunta);
    };
    griglia->SetDataSource(&Source);
    griglia->resize(500, 80);
    support::Activate(&Form);
    const std::vector<QWidget*>& pannelli = griglia->Panels();
    ASSERT_EQ(pannelli.size(), 2u);
    auto testo = [&](int i) { return pannelli[i]->findChild<TDBText*>()->text(); };
    auto spunta = [&](int i) { return pannelli[i]->findChild<TDBCheckBox*>(); };
    EXPECT_EQ(griglia->ActivePanel(), pannelli[0]);
    EXPECT_EQ(testo(0), QStringLiteral("Pulizie"));
    EXPECT_EQ(testo(1), QStringLiteral("Ascensore"));
    EXPECT_FALSE(spunta(0)->isChecked());
    EXPECT_TRUE(spunta(1)->isChecked());

    // One click does four things: it moves to record 2, makes its panel the active one, puts the
    // record into editing and clears its tick. Both expenses are then unpaid, hence the count of
    // 2.
    QTest::mouseClick(spunta(1), Qt::LeftButton, {}, QPoint(5, spunta(1)->height() / 2));
    EXPECT_EQ(Spese.RecNo(), 2);
    EXPECT_EQ(griglia->ActivePanel(), pannelli[1]);
    EXPECT_EQ(Spese.State(), TDataSetState::dsEdit);
    EXPECT_FALSE(Spese.FieldByName("bPagata")->AsBoolean());
    Spese.Post();
    EXPECT_EQ(Count("select count(*) from Spese where bPagata=0"), 2);
    EXPECT_FALSE(spunta(1)->isChecked());
    EXPECT_EQ(testo(0), QStringLiteral("Pulizie"));

    // One panel a page: the other record is reached by moving the set, and the bar shows.
    auto* stretta = new TDBCtrlGrid(&Form);
    stretta->SetLayout(1, 1);
    stretta->OnCreatePanel = [](QWidget* panel) {
        auto* riga = new QHBoxLayout(panel);
        auto* testo = new TDBText(panel);
        testo->SetDataField(QStringLiteral("Descrizione"));
        riga->addWidget(testo);
    };
    stretta->SetDataSource(&Source);
    // A child made after its form was shown stays hidden until it is shown itself.
    stretta->show();
    Spese.First();
    ASSERT_EQ(stretta->Panels().size(), 1u);
    EXPECT_EQ(stretta->Panels()[0]->findChild<TDBText*>()->text(), QStringLiteral("Pulizie"));
    Spese.Last();
    EXPECT_EQ(stretta->Panels()[0]->findChild<TDBText*>()->text(), QStringLiteral("Ascensore"));
    EXPECT_EQ(stretta->PanelRecNo(stretta->Panels()[0]), 2);
}

// A control bound to a calculated or a lookup field shows the value worked out from the fields the user changes,
// at once, on the form and on the control grid's current panel; a control still being typed in keeps its text.
TEST_P(DataAwareTest, ControlsOnCalculatedAndLookupFieldsFollowTheFieldsTheyAreWorkedOutFrom)
{
    TADOQuery tipi;
    tipi.SetConnection(&Connection);
    tipi.SetSQL("select * from Tipi order by idTipo");
    tipi.Open();
    Spese.AddCalcField("calDoppio", TFieldType::ftFloat);
    Spese.OnCalcFields = [](TDataSet* ds) {
        ds->FieldByName("calDoppio")->SetAsFloat(ds->FieldByName("Importo")->AsFloat() * 2);
    };
    Spese.AddLookupField("calTipo", TFieldType::ftString, "idTipo", &tipi, "idTipo", "Nome");
    Spese.Open();
    const auto bound = [&](auto* control, const char* field, int top) {
        control->SetBounds(0, top, 150, 22);
        control->SetDataSource(&Source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    };
    auto* importo = bound(new TDBEdit(&Form), "Importo", 0);
    auto* note = bound(new TDBEdit(&Form), "Note", 30);
    auto* doppio = bound(new TDBEdit(&Form), "calDoppio", 60);
    auto* tipo = bound(new TDBText(&Form), "calTipo", 90);
    auto* griglia = new TDBCtrlGrid(&Form);
    griglia->SetBounds(0, 120, 400, 60);
    griglia->SetLayout(2, 1);
    griglia->OnCreatePanel = [](QWidget* panel) {
        auto* riga = new QHBoxLayout(panel);
        for (const char* campo : {"calDoppio", "calTipo"}) {
            auto* testo = new TDBText(panel);
            testo->SetDataField(QString::fromLatin1(campo));
            riga->addWidget(testo);
        }
    };
    griglia->SetDataSource(&Source);
    support::Activate(&Form);
    // The second number picks the control in the order in which the panel made them: 0 is the
    // doubled amount, 1 the kind.
    const auto pannello = [&](int panel, int control) {
        return griglia->Panels()[panel]->findChildren<TDBText*>()[control]->text();
    };
    ASSERT_EQ(griglia->Panels().size(), 2u);
    EXPECT_EQ(doppio->Text(), QStringLiteral("2469"));
    EXPECT_EQ(tipo->text(), QStringLiteral("Acqua"));
    EXPECT_EQ(pannello(0, 0), QStringLiteral("2469"));

    // The amount typed and left; then the kind changed, the note being typed meanwhile.
    importo->setFocus();
    importo->selectAll();
    support::Type(importo, QStringLiteral("100"));
    note->setFocus();
    support::ProcessEvents();
    ASSERT_EQ(Spese.FieldByName("Importo")->AsFloat(), 100.0);
    support::Type(note, QStringLiteral("in corso"));
    // Changed in code while the note is typed but not yet in its field: the controls worked out
    // from the kind must be refreshed without the note being overwritten.
    Spese.FieldByName("idTipo")->SetAsInteger(3);
    // The amount 100 doubles to 200 and kind 3 is Gas, on the form and on the first panel. The
    // second panel stays with its own record, 80 doubled to 160.
    for (const auto& [mostrato, atteso] : std::vector<std::pair<QString, QString>>{
             {doppio->Text(), QStringLiteral("200")},
             {tipo->text(), QStringLiteral("Gas")},
             {pannello(0, 0), QStringLiteral("200")},
             {pannello(0, 1), QStringLiteral("Gas")},
             {pannello(1, 0), QStringLiteral("160")},
             {note->Text(), QStringLiteral("in corso")}})
        EXPECT_EQ(mostrato.toStdString(), atteso.toStdString());
    Spese.Post();
    EXPECT_EQ(Stored("Note", 1), QStringLiteral("in corso"));
    EXPECT_EQ(doppio->Text(), QStringLiteral("200"));
}

// Each name reaches the fixture as the test parameter, so every test above runs once against each
// of the two databases.
INSTANTIATE_TEST_SUITE_P(Db, DataAwareTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
