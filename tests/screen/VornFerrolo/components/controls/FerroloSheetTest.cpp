/*
 * Drives a sheet control on top of a real archive file and checks both what it shows and what it
 * stores. The fixture chains archive, data set, data source and control; a test then inserts
 * cells, opens a query with Apri and works on the control by call or key press. Shown results are
 * read from the control, stored ones through separate queries on the archive, so a difference
 * between the two comes to light. The archive subclass counts writes and can refuse a merge.
 */
#include "screen/VornFerrolo/components/controls/FerroloSheet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "tests/support/GuiTest.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// An archive whose sheet merge can be made to fail.
class ArchivioFoglio : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    bool MergeFallisce = false;
    // Counts calls, not changed rows: the two text setters and SqlExecute add one before passing
    // the call on, so a failing statement counts too. The fixture's own inserts also run through
    // SqlExecute, so a test must reset this before the stretch it measures.
    int Scritture = 0;
    void SqlSetTextFieldByColumn(int query, int column, const clsString& value, int element) override
    {
        ++Scritture;
        TFerroloArchive::SqlSetTextFieldByColumn(query, column, value, element);
    }
    void SqlSetTextFieldByName(int query, const clsString& field, const clsString& value, int element) override
    {
        ++Scritture;
        TFerroloArchive::SqlSetTextFieldByName(query, field, value, element);
    }
    int SqlExecute(const clsString& statement) override
    {
        ++Scritture;
        return TFerroloArchive::SqlExecute(statement);
    }
    bool MergeSheetFromCSV(int sheet, int row, int column, const vornbase::clsCStrings& lines, char separator,
                           char quote) override
    {
        return !MergeFallisce && TFerroloArchive::MergeSheetFromCSV(sheet, row, column, lines, separator, quote);
    }
};

class FerroloSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs out of each other's folder. Tests of one process
        // share the name, so leftovers of an interrupted test are removed first.
        cartella = fs::path(::testing::TempDir()) / ("foglio_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "f.qfa").string(), ""));
        Esegui("insert into ZSYST_SHEETS (idSheet,Name,Code) values (12,'Bilancio','BIL')");
        Esegui("insert into ZSYST_SHEETS (idSheet,Name,Code) values (13,'Vuoto','VUO')");
        ds.SetFerroloArchive(&archivio);
        fonte.SetFerroloDataSet(&ds);
        foglio.SetFerroloDataSource(&fonte);
        foglio.resize(500, 300);
        foglio.show();
    }
    void TearDown() override { fs::remove_all(cartella); }
    // ASSERT_GE returns from the function it stands in, so a failed statement ends this helper but
    // not the calling test, whose later failures may merely follow from it.
    void Esegui(const char* sql) { ASSERT_GE(archivio.SqlExecute(clsString(sql)), 0) << sql; }
    // Takes the row first, while FocusCell, GetCellText and GetEditText take the column first:
    // Cella(7, 2, "fine") is read back with GetCellText(2, 7).
    void Cella(int row, int column, const char* value, const char* formula = "", int sheet = 12)
    {
        const std::string sql = "insert into ZSYST_CELLS (idSheet,Row,Column,Value,Formula) values (" +
                                std::to_string(sheet) + "," + std::to_string(row) + "," + std::to_string(column) +
                                ",'" + value + "','" + formula + "')";
        Esegui(sql.c_str());
    }
    void Apri(const char* sql)
    {
        ds.SetConnected(false);
        ds.SetSql(clsString(sql));
        ds.SetConnected(true);
    }
    // Reads a stored field of sheet 12, past data set and control. A missing row gives "-" and an
    // empty field gives "", which lets a test tell a deleted cell from an emptied one.
    std::string Campo(int row, int column, const char* field)
    {
        const std::string sql = "select * from ZSYST_CELLS where idSheet=12 and Row=" + std::to_string(row) +
                                " and Column=" + std::to_string(column);
        const int q = archivio.SqlQuery(clsString(sql.c_str()), clsString());
        std::string testo = archivio.SqlEof(q) ? "-" : archivio.SqlGetTextFieldByName(q, clsString(field), -1).ToStdString();
        archivio.SqlClose(q);
        return testo;
    }
    int Celle(const char* where)
    {
        const int q = archivio.SqlQuery(clsString("select * from ZSYST_CELLS where ") + where, clsString());
        const int n = archivio.SqlGetRowCount(q);
        archivio.SqlClose(q);
        return n;
    }

    // Members are destroyed from last to first: the control goes before its source, the source
    // before the data set, the data set before the archive. Keep this order, so that no object
    // outlives the one it is linked to.
    fs::path cartella;
    ArchivioFoglio archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloDataSource fonte{nullptr};
    TFerroloSheet foglio{nullptr};
};

TEST(FoglioDellaQueryTest, TheSheetIsReadFromTheQueryTextOutsideQuotes)
{
    // The third text opens with the name itself and gives -1, although the same words after
    // "where" give 12. In the fourth the quoted 'idSheet=5 ' is passed over and the 7 behind it is
    // returned. A value that is no number, like x, gives -1 too.
    for (const auto& [sql, atteso] : std::vector<std::pair<const char*, int>>{
             {"select * from ZSYST_CELLS where idSheet=12 order by Row", 12},
             {"select * from ZSYST_CELLS where idSheet=12", 12},
             {"idSheet=12 and Row>0", -1},
             {"select * from ZSYST_CELLS where Value='idSheet=5 ' and idSheet=7 ", 7},
             {"select * from ZSYST_CELLS", -1},
             {"select * from ZSYST_CELLS where idSheet=x ", -1}})
        EXPECT_EQ(FoglioDellaQuery(clsString(sql)), atteso) << sql;
}

TEST_F(FerroloSheetTest, AnEmptySheetShowsOneRowAndOneColumn)
{
    Apri("select * from ZSYST_CELLS where idSheet=13 ");
    EXPECT_EQ(foglio.RowCount(), 2);
    EXPECT_EQ(foglio.ColCount(), 2);
    EXPECT_EQ(foglio.GetEditText(1, 0), QStringLiteral("A"));
    EXPECT_EQ(foglio.GetEditText(0, 1), QStringLiteral("1"));
}

TEST_F(FerroloSheetTest, TheLargestRowAndColumnGiveTheSizeAndTheQueryNamesTheSheet)
{
    Cella(7, 2, "fine");
    Cella(1, 3, "alto");
    Cella(20, 9, "altro foglio", "", 13);
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    // The 12 found in the query is used for showing but not copied into this property, which stays
    // at -1 until SetSheetID is called.
    EXPECT_EQ(foglio.GetSheetID(), -1);
    // One heading, the largest row 7 and one spare empty row make 9; the columns give 1 + 3 + 1 =
    // 5. The two maxima come from different cells, and row 20 does not count because it belongs to
    // sheet 13.
    EXPECT_EQ(foglio.RowCount(), 1 + 8);
    EXPECT_EQ(foglio.ColCount(), 1 + 4);
    EXPECT_EQ(foglio.GetCellText(2, 7), QStringLiteral("fine"));
    EXPECT_EQ(foglio.GetEditText(3, 0), QStringLiteral("C"));
    foglio.SetSheetID(13);
    EXPECT_EQ(foglio.RowCount(), 1 + 21) << "SheetID wins over the query";
}

TEST_F(FerroloSheetTest, AHiddenColumnShowsOnlyWithShowHidden)
{
    Cella(1, 2, "b");
    // The list is indexed by column: column 1 has 0, which means the default width, and column 2
    // has -300, whose sign hides it while its size is kept for showing it again.
    archivio.SetSheetColRowDims(12, {0, 0, -300}, true);
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    EXPECT_EQ(foglio.ColWidths(1), foglio.DefaultColWidth());
    EXPECT_EQ(foglio.ColWidths(2), 0);
    foglio.SetShowHidden(true);
    // Stored measures are tenths of a millimetre, 254 to the inch: at 96 dots per inch 300 * 96 /
    // 254 gives 113 pixels.
    EXPECT_EQ(foglio.ColWidths(2), 300 * foglio.logicalDpiX() / 254);
    foglio.SetShowHidden(false);
    // Column 2 now measures 0 pixels on the screen. Storing a new width for column 1 must not
    // write that 0 over the -300, or its width would be lost.
    foglio.SetColWidths(1, 100);
    std::vector<int> misure;
    archivio.GetSheetColRowDims(12, misure, true, 0);
    ASSERT_GE(misure.size(), 3u);
    EXPECT_EQ(misure[2], -300) << "a hidden column stays hidden when another is resized";
    EXPECT_NEAR(misure[1], 100 * 254 / foglio.logicalDpiX(), 1);
}

TEST_F(FerroloSheetTest, TypingInAnEmptyCellCreatesItsRow)
{
    Cella(1, 1, "a");
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    foglio.setFocus();
    foglio.FocusCell(2, 1);
    QTest::keyClick(&foglio, '4');
    ASSERT_TRUE(foglio.EditorMode());
    QTest::keyClicks(foglio.InplaceEditor(), QStringLiteral("2"));
    // The archive already holds 42 with the editor still open, so storing does not wait for the
    // cell to be left. The count of 1 shows that two keys leave one row, not one each.
    EXPECT_EQ(Campo(1, 2, "Value"), "42");
    EXPECT_EQ(Celle("idSheet=12 and Row=1 and Column=2"), 1);
}

TEST_F(FerroloSheetTest, FormulasAreStoredByComputeAndPaintingWritesNothing)
{
    Cella(1, 1, "", "2*3");
    // This formula breaks off and its cell holds an old value, so a stale result would show: Value
    // has to become empty and Error filled, while Compute still returns true.
    Cella(2, 1, "vecchio", "1+");
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    ASSERT_TRUE(foglio.Compute());
    EXPECT_EQ(foglio.GetCellText(1, 1), QStringLiteral("6"));
    EXPECT_EQ(foglio.GetCellText(1, 2), QString()) << "the parser refuses it";
    EXPECT_FALSE(Campo(2, 1, "Error").empty());

    EXPECT_EQ(Campo(2, 1, "Value"), "");

    // A styled cell whose text a draw formula rewrites takes the painting's other road.
    Esegui("insert into ZSYST_STYLES (idStyle,Name,Size,Color,BackColor,Bold,DrawFormula) "
           "values (3,'Evidenza',12,255,16777215,1,'1+1')");
    Esegui("update ZSYST_CELLS set idStyle=3 where idSheet=12 and Row=1 and Column=1");
    ds.Reload(true);
    // Reset only now, because the insert and the update above went through SqlExecute and were
    // counted.
    archivio.Scritture = 0;
    QImage immagine(foglio.size(), QImage::Format_RGB32);
    for (int i = 0; i < 100; ++i)
        foglio.render(&immagine);
    EXPECT_EQ(archivio.Scritture, 0) << "painting reads cells only";
    EXPECT_EQ(Campo(1, 1, "Value"), "6");
    EXPECT_FALSE(Campo(2, 1, "Error").empty());
}

TEST_F(FerroloSheetTest, TheSheetFollowsTheCursorWithItsEditorOpen)
{
    Cella(1, 1, "a");
    Cella(3, 2, "b");
    // The sort order matters: it makes data set row 0 the cell at row 1, column 1, and data set
    // row 1 the cell at row 3, column 2.
    Apri("select * from ZSYST_CELLS where idSheet=12 order by Row,Column");
    foglio.setFocus();
    foglio.FocusCell(1, 1);
    foglio.ShowEditor();
    ASSERT_TRUE(foglio.EditorMode());
    ds.SetCurrentRow(1);
    EXPECT_EQ(foglio.Row(), 3);
    EXPECT_EQ(foglio.Col(), 2);
    EXPECT_TRUE(foglio.EditorMode()) << "the editor stays open on the new cell";
    foglio.FocusCell(1, 1);
    EXPECT_EQ(ds.GetCurrentRow(), 0) << "and selecting a cell makes its row current";
}

TEST_F(FerroloSheetTest, TypingIntoAFormulaCellStoresTheFormulasResult)
{
    Cella(1, 1, "", "2*3");
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    foglio.setFocus();
    foglio.FocusCell(1, 1);
    // The 9 opens the editor but does not end up in Value, because the formula decides the cell's
    // content. Value was empty before and Compute is not called here, so the 6 comes from the
    // control's own handling.
    QTest::keyClick(&foglio, '9');
    ASSERT_TRUE(foglio.EditorMode());
    EXPECT_EQ(Campo(1, 1, "Value"), "6");
    EXPECT_EQ(Campo(1, 1, "Formula"), "2*3");
    EXPECT_EQ(foglio.GetCellText(1, 1), QStringLiteral("6"));
}

// The contexts are out of order: a duration comes first and i2024 precedes i2023, so numbering by
// position would fail the test. d2024 and d2024bis begin on the same day; d2024bis ends earlier
// yet is expected second, so the start date alone decides and the document's order settles the
// tie.
const char* const kIstanza =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbrli:xbrl xmlns:xbrli=\"http://www.xbrl.org/2003/instance\" "
    "xmlns:itcc-ci=\"http://www.infocamere.it/itnn/fr/itcc/ci/2018-11-04\" "
    "xmlns:iso4217=\"http://www.xbrl.org/2003/iso4217\">\n"
    " <xbrli:context id=\"d2024\"><xbrli:entity><xbrli:identifier scheme=\"http://www.infocamere.it\">0123"
    "</xbrli:identifier></xbrli:entity><xbrli:period><xbrli:startDate>2024-01-01</xbrli:startDate>"
    "<xbrli:endDate>2024-12-31</xbrli:endDate></xbrli:period></xbrli:context>\n"
    " <xbrli:context id=\"i2024\"><xbrli:entity><xbrli:identifier scheme=\"http://www.infocamere.it\">0123"
    "</xbrli:identifier></xbrli:entity><xbrli:period><xbrli:instant>2024-12-31</xbrli:instant></xbrli:period>"
    "</xbrli:context>\n"
    " <xbrli:context id=\"i2023\"><xbrli:entity><xbrli:identifier scheme=\"http://www.infocamere.it\">0123"
    "</xbrli:identifier></xbrli:entity><xbrli:period><xbrli:instant>2023-12-31</xbrli:instant></xbrli:period>"
    "</xbrli:context>\n"
    " <xbrli:context id=\"d2024bis\"><xbrli:entity><xbrli:identifier scheme=\"http://www.infocamere.it\">0123"
    "</xbrli:identifier></xbrli:entity><xbrli:period><xbrli:startDate>2024-01-01</xbrli:startDate>"
    "<xbrli:endDate>2024-06-30</xbrli:endDate></xbrli:period></xbrli:context>\n"
    " <xbrli:unit id=\"eur\"><xbrli:measure>iso4217:EUR</xbrli:measure></xbrli:unit>\n"
    " <itcc-ci:TotaleAttivo contextRef=\"i2024\" unitRef=\"eur\" decimals=\"0\">15000</itcc-ci:TotaleAttivo>\n"
    " <itcc-ci:RicaviVenditePrestazioni contextRef=\"d2024\" unitRef=\"eur\" decimals=\"0\">900"
    "</itcc-ci:RicaviVenditePrestazioni>\n"
    "</xbrli:xbrl>\n";

TEST_F(FerroloSheetTest, AnXbrlInstanceNamesItsContextsAndListsItsFacts)
{
    Cella(1, 1, "Titolo");
    Cella(2, 1, "vecchia");
    Cella(5, 4, "vecchia");
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    // Row 1 is kept and the facts go from row 2 on, one to a row: context, name split at its
    // capitals, value, unit, and the variable standing for the context. The first becomes i2024,
    // Totale Attivo, 15000, eur, i_2.
    ASSERT_TRUE(foglio.ImportXBRL(clsString(kIstanza)));
    vornbase::clsCStrings variabili;
    archivio.ListVariables(variabili);
    std::string elenco;
    for (int i = 0; i < variabili.Count(); ++i)
        elenco += variabili.GetValue(i).ToStdString() + ";";
    // Instants before durations, each by date; equal dates keep the document's order.
    for (const char* atteso : {"i_1=i2023;", "i_2=i2024;", "d_1=d2024;", "d_2=d2024bis;"})
        EXPECT_NE(elenco.find(atteso), std::string::npos) << atteso << " in " << elenco;
    EXPECT_EQ(Campo(1, 1, "Value"), "Titolo");
    EXPECT_EQ(Campo(2, 1, "Value"), "i2024");
    EXPECT_EQ(Campo(2, 2, "Value"), "Totale Attivo");
    EXPECT_EQ(Campo(2, 3, "Value"), "15000");
    EXPECT_EQ(Campo(2, 4, "Value"), "eur");
    EXPECT_EQ(Campo(2, 5, "Value"), "i_2");
    EXPECT_EQ(Campo(3, 2, "Value"), "Ricavi Vendite Prestazioni");
    EXPECT_EQ(Campo(3, 5, "Value"), "d_1");
    EXPECT_EQ(Campo(5, 4, "Value"), "-") << "the old rows from row 2 are gone";
    // No cells may remain under a negative sheet number, neither here nor after a failed import.
    EXPECT_EQ(Celle("idSheet<0"), 0);
    EXPECT_EQ(foglio.GetCellText(2, 2), QStringLiteral("Totale Attivo")) << "the sheet shows the new cells";
    EXPECT_EQ(foglio.RowCount(), 1 + 4);
    foglio.SetColWidths(2, 160);
    support::Grab(&foglio, QStringLiteral("ferrolosheet"));
}

TEST_F(FerroloSheetTest, HidingAColumnHidesItAtOnceAndAgainShowsIt)
{
    Cella(1, 3, "c");
    archivio.SetSheetColRowDims(12, {0, 200, 200, 200}, true);
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    ASSERT_GT(foglio.ColWidths(2), 0);
    EXPECT_TRUE(foglio.HideSheetElements(1, 0, 2, 1));
    EXPECT_EQ(foglio.ColWidths(2), 0);
    EXPECT_GT(foglio.ColWidths(3), 0);
    EXPECT_TRUE(foglio.HideSheetElements(1, 0, 2, 1));
    EXPECT_GT(foglio.ColWidths(2), 0);
}

TEST_F(FerroloSheetTest, SheetOperationsTakeGridCellsAsSheetCells)
{
    Cella(1, 1, "a");
    Cella(2, 1, "b");
    Cella(2, 2, "c");
    EXPECT_FALSE(foglio.InsertSheetElements(2, 1, 1, 0)) << "no data set yet";
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    EXPECT_TRUE(foglio.InsertSheetElements(2, 1, 1, 0));
    EXPECT_EQ(Campo(1, 1, "Value"), "a");
    EXPECT_EQ(Campo(3, 1, "Value"), "b");
    EXPECT_EQ(Campo(3, 2, "Value"), "c");
    EXPECT_TRUE(foglio.RemoveSheetElements(2, 1, 1, 0));
    EXPECT_EQ(Campo(2, 1, "Value"), "b");

    vornbase::clsCStrings righe;
    righe.Add(new clsString("x;y"));
    // Row first here: the line splits into x at row 4, column 2 and y at row 4, column 3, which
    // sets the size FillSheet fills up to.
    EXPECT_TRUE(foglio.MergeSheetFromCSV(4, 2, righe, ';', '"'));
    EXPECT_EQ(Campo(4, 2, "Value"), "x");
    EXPECT_EQ(Campo(4, 3, "Value"), "y");
    ASSERT_EQ(Campo(1, 3, "Value"), "-");
    EXPECT_TRUE(foglio.FillSheet()) << "the empty places up to row 4 and column 3 get cells";
    EXPECT_EQ(Campo(1, 3, "Value"), "");
    EXPECT_FALSE(foglio.FillSheet()) << "nothing left to fill";
}

TEST_F(FerroloSheetTest, AFailingMergeKeepsTheSheetsRows)
{
    Cella(1, 1, "Titolo");
    Cella(2, 1, "resta");
    Cella(5, 4, "anche");
    Apri("select * from ZSYST_CELLS where idSheet=12 ");
    // Makes the import's merge step fail. The old rows from row 2 on must not be lost by then, and
    // the count of 3 shows that no partly imported cells were added.
    archivio.MergeFallisce = true;
    EXPECT_FALSE(foglio.ImportXBRL(clsString(kIstanza)));
    EXPECT_EQ(Campo(2, 1, "Value"), "resta");
    EXPECT_EQ(Campo(5, 4, "Value"), "anche");
    EXPECT_EQ(Celle("idSheet=12"), 3);
    EXPECT_EQ(Celle("idSheet<0"), 0);
}

}  // namespace
}  // namespace ferrolo
