/*
 * Drives a grid widget bound to a data set and checks both directions: what the data set holds
 * appears in the cells, and typing, pasting, deleting, resizing and moving in the grid reach the
 * data set. A fixture links archive, data set, data source and grid, and Apri then opens a table
 * without touching the grid, which learns of it through notices. Input is simulated with QTest key
 * and mouse events, and results are read from both sides. Throughout, data rows count from 0 while
 * grid rows count from 1 below the heading.
 */
#include "screen/VornFerrolo/components/controls/FerroloGrid.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// The grid's column 0 is for row numbers. Because the hidden idPersona is field 0, grid columns 1
// to 3 coincide with fields 1 to 3: Nome, CodiceFiscale and Citta.
class FerroloGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("ferrologrid_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "a.qfa").string(), ""));
        sqltest::AddTable(archivio.Engine(), "P", "idPersona,Nome,CodiceFiscale,Citta", "LTTT",
                          {"1|Rossi|RSSMRA|RM", "2|Bianchi|BNCLGU|PI", "3|Verdi|VRDGPP|RM", "4|Neri|NRELCU|PI",
                           "5|Gialli|GLLNNA|RM"},
                          0);
        sqltest::AddTable(archivio.Engine(), "Q", "idPersona,Nome,CodiceFiscale,Citta", "LTTT", {}, 0);
        ds.SetFerroloArchive(&archivio);
        fonte.SetFerroloDataSet(&ds);
        // Set before any table is opened, so that the columns are built without idPersona from the
        // start.
        griglia.HiddenColumns = clsString("idPersona");
        griglia.SetFerroloDataSource(&fonte);
        // The mouse tests work with pixel positions inside the cells, so the widget gets a fixed
        // size and is shown.
        griglia.resize(500, 300);
        griglia.show();
    }
    void TearDown() override { fs::remove_all(cartella); }
    void Apri(const char* tabella)
    {
        ds.SetConnected(false);
        ds.SetSql(clsString("select * from ") + tabella);
        ds.SetConnected(true);
    }
    // Gives the stored bytes, not UTF-8: an accented a comes back as the single byte E0.
    std::string Nome(int riga) { return ds.GetTextFieldByName(clsString("Nome"), riga, -1).ToStdString(); }

    fs::path cartella;
    // Destroyed in reverse order, so the grid goes before its source, the source before the data
    // set and the data set before the archive.
    TFerroloArchive archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
    TFerroloGrid griglia{nullptr};
};

// A space goes before a capital that starts the name or follows a letter that is not a capital, so
// "PartitaIVAEstera" splits once only. Just the lowercase prefix "id" is dropped: "IdX" keeps it.
TEST(IntestazioneCampoTest, HeadingsDropIdAndSplitBeforeCapitals)
{
    for (const auto& [nome, intestazione] : std::vector<std::pair<const char*, const char*>>{
             {"Nome", " Nome"}, {"CodiceFiscale", " Codice Fiscale"}, {"idPersona", " Persona"},
             {"IVA", " IVA"}, {"nome", "nome"}, {"IdX", " Id X"}, {"PartitaIVAEstera", " Partita IVAEstera"}})
        EXPECT_EQ(IntestazioneCampo(clsString(nome)), QString::fromLatin1(intestazione)) << nome;
}

TEST_F(FerroloGridTest, HiddenColumnsAreLeftOutAndHeadersSplit)
{
    Apri("P");
    ASSERT_EQ(griglia.ColCount(), 4);
    // The heading row plus the five people.
    EXPECT_EQ(griglia.RowCount(), 6);
    EXPECT_EQ(griglia.GetEditText(1, 0), QStringLiteral(" Nome"));
    EXPECT_EQ(griglia.GetEditText(2, 0), QStringLiteral(" Codice Fiscale"));
    EXPECT_EQ(griglia.GetEditText(1, 2), QStringLiteral("Bianchi"));
    EXPECT_EQ(griglia.GetEditText(0, 2), QString()) << "no row numbers unless asked";
    griglia.ShowRowNumber = true;
    EXPECT_EQ(griglia.GetEditText(0, 2), QStringLiteral("2"));
    support::Grab(&griglia, QStringLiteral("ferrologrid"));
}

TEST_F(FerroloGridTest, TheGridFollowsTheDataSetsCursor)
{
    Apri("P");
    // Data row 3 is grid row 4. FocusCell takes column, then row, so the call further down selects
    // data row 1.
    ds.SetCurrentRow(3);
    EXPECT_EQ(griglia.Row(), 4);
    griglia.FocusCell(1, 2);
    EXPECT_EQ(ds.GetCurrentRow(), 1) << "and the data set the grid's";
    ds.NewDataRow(true, false);
    EXPECT_EQ(ds.GetCurrentRow(), 5);
    EXPECT_EQ(griglia.RowCount(), 7) << "a row appended behind the grid's back gets its grid row";
    EXPECT_EQ(griglia.Row(), 6);
}

TEST_F(FerroloGridTest, AnEmptyDataSetShowsOneRowAndTypingAppends)
{
    Apri("Q");
    // The heading plus one blank row to type into, though the data set has no rows.
    EXPECT_EQ(griglia.RowCount(), 2);
    EXPECT_EQ(griglia.GetEditText(1, 1), QString());
    griglia.setFocus();
    // The first key goes to the grid and opens the editor, which keeps the letter; the rest must
    // be sent to the editor itself. No Enter follows: typing alone appends the row and stores the
    // text.
    QTest::keyClick(&griglia, 'R');
    ASSERT_TRUE(griglia.EditorMode());
    QTest::keyClicks(griglia.InplaceEditor(), QStringLiteral("ossi"));
    ASSERT_EQ(ds.GetRowCount(), 1);
    EXPECT_EQ(Nome(0), "Rossi");
    EXPECT_EQ(griglia.GetEditText(1, 1), QStringLiteral("Rossi"));
}

TEST_F(FerroloGridTest, PastedLinesReportTheRowsTheyAdd)
{
    // The line end after the last line does not count as a fourth row.
    const clsString testo("Uno\tU1\r\nDue\tU2\r\nCitt\xe0\tU3\r\n");
    // Runs on a filled and on an empty table. With Q the grid must end at 4 rows, the heading and
    // three, so the blank row shown for an empty data set is not kept beside the pasted ones.
    for (const auto& [tabella, prima] : std::vector<std::pair<const char*, int>>{{"P", 5}, {"Q", 0}}) {
        Apri(tabella);
        EXPECT_EQ(griglia.MergeFromText(testo, false), 3) << tabella;
        ASSERT_EQ(ds.GetRowCount(), prima + 3) << tabella;
        EXPECT_EQ(griglia.RowCount(), prima + 4);
        EXPECT_EQ(Nome(prima), "Uno");
        EXPECT_EQ(Nome(prima + 2), "Citt\xe0");
        // Values fill the visible columns from the left: the first goes to Nome and the second to
        // CodiceFiscale, passing over idPersona.
        EXPECT_EQ(ds.GetTextFieldByName(clsString("CodiceFiscale"), prima + 1, -1).ToStdString(), "U2");
    }
}

TEST_F(FerroloGridTest, TheClipboardsTextIsPastedWithoutHeader)
{
    Apri("Q");
    QGuiApplication::clipboard()->setText(QStringLiteral("Uno\tU1\r\nDue\tU2\r\n"));
    EXPECT_EQ(griglia.MergeFromClipboard(), 2);
    ASSERT_EQ(ds.GetRowCount(), 2);
    EXPECT_EQ(Nome(1), "Due");
    // An empty clipboard must add nothing, not even a blank row.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(griglia.MergeFromClipboard(), 0);
    EXPECT_EQ(ds.GetRowCount(), 2);
}

TEST_F(FerroloGridTest, APastedHeaderNamingAHiddenFieldDropsItsValues)
{
    Apri("Q");
    // With true the first line names the fields and is not counted as a row. The 99 belongs to the
    // hidden field and is dropped, while Bianchi still finds its place by name.
    EXPECT_EQ(griglia.MergeFromText(clsString("idPersona\tNome\r\n99\tBianchi"), true), 1);
    ASSERT_EQ(ds.GetRowCount(), 1);
    EXPECT_EQ(Nome(0), "Bianchi");
    EXPECT_NE(ds.GetIntFieldByName(clsString("idPersona"), 0, -1), 99);
    EXPECT_EQ(griglia.MergeFromText(clsString(), false), 0);
}

TEST_F(FerroloGridTest, CtrlDeleteOnTheLastRowMovesToTheNewLastRow)
{
    Apri("P");
    griglia.setFocus();
    // Grid row 5 is data row 4, Gialli. Once it is deleted the cursor must step back to data row
    // 3, or it would point past the end.
    griglia.FocusCell(1, 5);
    ASSERT_EQ(ds.GetCurrentRow(), 4);
    QTest::keyClick(&griglia, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.GetRowCount(), 4);
    EXPECT_EQ(griglia.RowCount(), 5);
    EXPECT_EQ(griglia.Row(), 4);
    EXPECT_EQ(ds.GetCurrentRow(), 3);
    EXPECT_EQ(Nome(3), "Neri");
}

TEST_F(FerroloGridTest, EnterOnTheLastCellOfTheLastRowAppendsAndEdits)
{
    Apri("P");
    griglia.setFocus();
    griglia.FocusCell(1, 5);
    QTest::keyClick(&griglia, Qt::Key_Return);
    EXPECT_EQ(griglia.Col(), 2) << "to the next column";
    EXPECT_EQ(ds.GetRowCount(), 5);
    QTest::keyClick(&griglia, Qt::Key_Return);
    EXPECT_EQ(griglia.Col(), 3);
    // Column 3 is the last, so this third Enter leaves the row and appends data row 5. The name
    // typed below lands in Nome, which shows that the cursor returned to column 1.
    QTest::keyClick(&griglia, Qt::Key_Return);
    ASSERT_EQ(ds.GetRowCount(), 6);
    EXPECT_EQ(griglia.Row(), 6);
    EXPECT_EQ(ds.GetCurrentRow(), 5);
    ASSERT_TRUE(griglia.EditorMode());
    auto* editore = qobject_cast<QLineEdit*>(griglia.InplaceEditor());
    ASSERT_NE(editore, nullptr);
    QTest::keyClicks(editore, QStringLiteral("Nuovo"));
    EXPECT_EQ(Nome(5), "Nuovo");
}

TEST_F(FerroloGridTest, ALookupFieldIsPickedFromItsListOfTenRows)
{
    EXPECT_EQ(griglia.DropDownRowCount, 10);
    // Set before the table is opened. Each pair gives the stored code and the text shown for it,
    // so the grid displays Roma where the data set holds RM.
    archivio.Engine().SetLinkedFields(clsString("P"), clsString("Citta=|'RM':'Roma'|'PI':'Pisa'"));
    Apri("P");
    EXPECT_EQ(griglia.GetEditText(3, 1), QStringLiteral("Roma"));
    griglia.setFocus();
    griglia.FocusCell(3, 2);
    griglia.ShowEditor();
    // A field with a list is edited in a combo box, while the plain field in the Enter test gets a
    // line edit.
    auto* lista = qobject_cast<QComboBox*>(griglia.InplaceEditor());
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->maxVisibleItems(), 10);
    // Choosing an entry stores its code at once: Bianchi's PI becomes RM with no further key.
    lista->setCurrentIndex(lista->findText(QStringLiteral("Roma")));
    EXPECT_EQ(ds.GetTextFieldByName(clsString("Citta"), 1, -1).ToStdString(), "RM");
}

TEST_F(FerroloGridTest, ColumnWidthsAreKeptInTheDataSet)
{
    vornbase::clsCStrings definizione;
    for (const char* t : {"W", "idPersona,Nome,CodiceFiscale", "LTT", "idPersona", "", "40,100,60", ""})
        definizione.Add(new clsString(t));
    ASSERT_TRUE(archivio.CreateTables(definizione));
    archivio.SqlExecute(clsString("insert into W (idPersona,Nome,CodiceFiscale) values (1,'Rossi','RSS')"));
    Apri("W");
    // 100 is the second of the widths given when the table was created; the first, 40, belongs to
    // the hidden idPersona.
    EXPECT_EQ(griglia.ColWidths(1), 100) << "the stored width";
    griglia.SetColWidths(2, 150);
    EXPECT_EQ(ds.GetColWidth(2), 150);
    // Builds the grid from the data set again, so a width kept only in the widget would be lost
    // here.
    griglia.ShowData();
    EXPECT_EQ(griglia.ColWidths(2), 150);
    // Column 1 is 100 wide, and one more pixel lies between the columns.
    EXPECT_EQ(griglia.CellRect(2, 1).Left, griglia.CellRect(1, 1).Left + 101);
    EXPECT_EQ(griglia.CellRect(2, 1).Width(), 150);
}

TEST_F(FerroloGridTest, RowHeightsAreKeptInTheDataSetWithoutDrifting)
{
    Apri("P");
    const int dpi = griglia.logicalDpiY();
    griglia.SetRowHeights(2, 40);
    const int dmm = ds.GetRowHeight(1);
    // Heights are stored in tenths of a millimetre, 254 to the inch. At 96 dpi, 40 pixels give 40
    // * 254 / 96 = 105 in whole numbers; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(dmm, 40 * 254 / dpi, 1);
    // Turning pixels into stored units and back could shift a height by a little each time, so
    // three rounds must give exactly the same values.
    for (int volta = 0; volta < 3; ++volta) {
        griglia.ShowData();
        EXPECT_EQ(griglia.RowHeights(2), 40) << volta;
        // Another row resized stores every height again.
        griglia.SetRowHeights(3, 30 + volta);
        EXPECT_EQ(ds.GetRowHeight(1), dmm) << volta;
    }
}

TEST_F(FerroloGridTest, NoticesAreIgnoredWhileUpdatesAreOff)
{
    // EnableUpdates returns the previous state: true here, and false when updates are turned on
    // again.
    EXPECT_TRUE(griglia.EnableUpdates(false));
    Apri("P");
    EXPECT_EQ(griglia.RowCount(), 5) << "still the grid of its construction";
    EXPECT_FALSE(griglia.EnableUpdates(true));
    // The notice of the opening was ignored, so a new one is needed for the grid to catch up.
    ds.Reload(true);
    EXPECT_EQ(griglia.RowCount(), 6);
}

TEST_F(FerroloGridTest, ADoubleClickOnAHeaderBorderFitsTheColumnLeftOfIt)
{
    Apri("P");
    // Taken before the clicks, because fitting the column changes the rectangle. Right - 2 is
    // close enough to the border to count as on it.
    const vcl::TRect nome = griglia.CellRect(1, 0);
    // A double click is a press, then the double click.
    QTest::mouseClick(&griglia, Qt::LeftButton, Qt::NoModifier, QPoint(nome.Right - 2, nome.Top + 3));
    QTest::mouseDClick(&griglia, Qt::LeftButton, Qt::NoModifier, QPoint(nome.Right - 2, nome.Top + 3));
    const QFontMetrics m = griglia.fontMetrics();
    const int lettere = ds.GetMaxColumnWidth(1) + 1;
    // The width is that of lettere characters, averaged between capital and small letters, but
    // never less than the heading with one spare letter. If GetMaxColumnWidth gives 7, lettere is
    // 8 and the average is taken over eight 'A' and eight 'a'.
    const int atteso = std::max((m.horizontalAdvance(QString(lettere, QLatin1Char('A'))) +
                                 m.horizontalAdvance(QString(lettere, QLatin1Char('a')))) / 2,
                                m.horizontalAdvance(QStringLiteral(" Nomex")));
    EXPECT_EQ(griglia.ColWidths(1), atteso);
    EXPECT_NE(atteso, 80);
    const int codice = griglia.ColWidths(2);
    QTest::mouseClick(&griglia, Qt::LeftButton, Qt::NoModifier, QPoint(griglia.CellRect(2, 0).Left + 30, 3));
    QTest::mouseDClick(&griglia, Qt::LeftButton, Qt::NoModifier, QPoint(griglia.CellRect(2, 0).Left + 30, 3));
    EXPECT_EQ(griglia.ColWidths(2), codice) << "away from a border nothing changes";
}

TEST_F(FerroloGridTest, AMovedRowRenumbersTheOrderFieldOnlyWhenNamed)
{
    sqltest::AddTable(archivio.Engine(), "O", "Nome,Ordine", "TL", {"A|0", "B|1", "C|2", "D|3"}, -1);
    Apri("O");
    // Reads Ordine in data set row order, A to D. The result {2, 0, 1, 3} therefore means that A
    // now carries 2, B 0 and C 1, while D, outside the move, keeps 3.
    const auto ordini = [&] {
        std::vector<int> valori;
        for (int r = 0; r < ds.GetRowCount(); ++r)
            valori.push_back(ds.GetIntFieldByName(clsString("Ordine"), r, -1));
        return valori;
    };
    griglia.MoveRow(1, 3);
    EXPECT_EQ(ordini(), (std::vector<int>{0, 1, 2, 3})) << "no field named, rows keep their order";
    griglia.RowMovingField = clsString("Ordine");
    griglia.MoveRow(1, 3);
    EXPECT_EQ(ordini(), (std::vector<int>{2, 0, 1, 3})) << "A goes third, B and C move up";
}

TEST_F(FerroloGridTest, AMovedColumnMovesTheFieldInTheDataSet)
{
    Apri("P");
    griglia.MoveColumn(1, 2);
    EXPECT_EQ(griglia.GetEditText(1, 0), QStringLiteral(" Codice Fiscale"));
    EXPECT_EQ(griglia.GetEditText(2, 0), QStringLiteral(" Nome"));
    // The field itself changed position, not just its column on screen, so code that uses field
    // numbers sees the new order.
    EXPECT_EQ(ds.GetFieldName(1).ToStdString(), "CodiceFiscale");
}

}  // namespace
}  // namespace ferrolo
