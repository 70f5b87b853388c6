/*
 * Exercises the print grid from its single rows and cells up to finished PDFs. Content goes in
 * through cells, rows or the selection cursor; Compute or Preview then lays it out, and only after
 * that do page counts, rectangles and shared widths have values to check. Output is read back as
 * text from the PDF, the clipboard or a table widget. Most layout tests use a canvas where pixels
 * and tenths of a millimetre are the same, so the expected numbers can be worked out by hand.
 */
#include "PrintTestDevice.h"

#include "screen/print/PrintOutput.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"

#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using condavero::GTableCell;
using condavero::GTableRow;
using condavero::TVornGrid;
using condavero::TVornPdfOutput;
using vornbase::clsString;

namespace {

// A canvas of 254 pixels per inch: one Dmm is one pixel.
class DmmSurface {
public:
    DmmSurface() : image_(2200, 3000, QImage::Format_ARGB32_Premultiplied)
    {
        image_.setDotsPerMeterX(10000);
        image_.setDotsPerMeterY(10000);
        canvas_ = std::make_unique<vcl::TCanvas>(&image_);
    }
    vcl::TCanvas* Canvas() { return canvas_.get(); }

private:
    // Declared before the canvas that paints on it, so that it is destroyed after it.
    QImage image_;
    std::unique_ptr<vcl::TCanvas> canvas_;
};

void A4(TVornGrid& grid)
{
    grid.PageWidthDmm = 2100;
    grid.PageHeightDmm = 2970;
    // These margins leave 2000 by 2870 Dmm for content.
    grid.PageLeftMargin = grid.PageRightMargin = grid.PageTopMargin = grid.PageBottomMargin = 50;
}

std::vector<int> CellWidthsDmm(const GTableRow& row)
{
    std::vector<int> widths;
    // The widths come from the row's own cells and not from the grid's columns, since a header row
    // divides its width by itself.
    for (const auto& cell : row.Cells) {
        widths.push_back(cell->GetWidthDmm());
    }
    return widths;
}

} // namespace

TEST(GridElements, NewElementsAreUnsetAndNegativeWidthsBecomeZero)
{
    TVornGrid grid;
    condavero::GTableColumn* column = grid.Column(0);
    EXPECT_EQ(column->WidthDmm, condavero::Unset);
    EXPECT_EQ(column->HeightDmm, condavero::Unset);
    EXPECT_EQ(column->SetWidthDmm(-5), 0);
    // A column can't be drawn; the call throws before the null canvas matters.
    EXPECT_THROW(column->DrawAt(nullptr, 0, 0, 0), std::logic_error);
    // -1965 is accepted as the index of the header row, while another negative index such as -1
    // gives null.
    EXPECT_EQ(grid.Row(-1965), &grid.HeaderRow());
    EXPECT_EQ(grid.Row(-1), nullptr);
    // Asking for row 3 creates all the rows up to it, so the grid has four afterwards.
    grid.Row(3);
    EXPECT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.Row(2)->Index, 2);
    EXPECT_EQ(grid.Row(0)->Cell(-1), nullptr);
}

TEST(GridElements, ApplyWidths)
{
    TVornGrid grid;
    GTableRow& row = grid.HeaderRow();
    row.SetText("A\tB\tC");
    row.SetWidthDmm(2000);
    // Fixed and percentage widths are taken first and "?" gets the rest: 20% of 2000 is 400, and
    // 2000 - 300 - 400 leaves 1300.
    row.ApplyWidths("300,?,20%");
    EXPECT_EQ(CellWidthsDmm(row), (std::vector<int>{300, 1300, 400}));
    row.SetWidthDmm(1000);
    // The two halves use up all 1000, so the fixed 100 in third place is cut to 0.
    row.ApplyWidths("50%,50%,100");
    EXPECT_EQ(CellWidthsDmm(row), (std::vector<int>{500, 500, 0}));
}

TEST(GridElements, HeaderTextAndShares)
{
    DmmSurface surface;
    TVornGrid grid;
    grid.SetCanvas(surface.Canvas(), 0, 0);
    ASSERT_EQ(grid.DpiX(), 254);
    GTableRow& row = grid.HeaderRow();
    row.SetText("A\t\tC");
    ASSERT_EQ(row.CellCount(), 3);
    EXPECT_STREQ(row.Cells[1]->Text.Text(), "");
    EXPECT_EQ(row.Cells[0]->RowIndex, condavero::HeaderRowIndex);
    row.SetWidth(1000);
    // 1000 doesn't divide by three; the one left over goes to the first cell.
    EXPECT_EQ(CellWidthsDmm(row), (std::vector<int>{334, 333, 333}));
    // A text with fewer fields replaces only the first cells; the others keep theirs.
    row.SetText("X");
    EXPECT_STREQ(row.GetText().Text(), "X\t\tC");
    TVornGrid other;
    // A tab at the end opens no further cell, unlike the two tabs in a row above, which make an
    // empty one.
    other.HeaderRow().SetText("A\tB\t");
    EXPECT_EQ(other.HeaderRow().CellCount(), 2);
}

TEST(GridElements, SpansAcrossColumns)
{
    TVornGrid grid;
    const int widths[] = {100, 200, 300, 400};
    grid.SetColumnsWidthDmm(4, widths);
    GTableCell* cell = grid.SetCell(0, 1, "x", -1);
    const struct {
        int span;
        // The span counts further columns after the cell's own. From column 1, a span of 1 gives
        // 200 + 300, and -1 runs to the last column, 200 + 300 + 400. A span of 5 stops there too.
        int expected;
    } cases[] = {{0, 200}, {1, 500}, {-1, 900}, {5, 900}};
    for (const auto& c : cases) {
        cell->SetSpan(c.span);
        EXPECT_EQ(cell->GetSpanWidthDmm(), c.expected) << c.span;
    }
    GTableCell* third = grid.SetCell(0, 2, "y", -1);
    third->SetSpan(1);
    // Column 2 with one more is 300 + 400, which already reaches the last column, so -1 gives the
    // same.
    EXPECT_EQ(third->GetSpanWidthDmm(), 700);
    third->SetSpan(-1);
    EXPECT_EQ(third->GetSpanWidthDmm(), 700);
}

TEST(GridElements, StylesResolveFromCellRowThenColumn)
{
    TVornGrid grid;
    const int columnStyle = grid.NeedStyle("Colonna", 0x154);
    const int rowStyle = grid.NeedStyle("Riga", 0x400);
    grid.SetColumnStyle(0, columnStyle);
    // -1 sets no style on the cell, which lets the column's style show through, and then the row's
    // once it has one.
    GTableCell* cell = grid.SetCell(0, 0, "x", -1);
    EXPECT_EQ(cell->ResolveStyle(), grid.GetStyleP(columnStyle));
    grid.Row(0)->Style = rowStyle;
    EXPECT_EQ(cell->ResolveStyle(), grid.GetStyleP(rowStyle));
    TVornGrid bare;
    // With no style on the cell, row or column the frame stays unset.
    EXPECT_EQ(bare.SetCell(0, 0, "x", -1)->GetFrame(), condavero::Unset);
}

TEST(GridElements, MeasuresAndHitTests)
{
    DmmSurface surface;
    TVornGrid grid;
    A4(grid);
    grid.SetCanvas(surface.Canvas(), 0, 0);
    grid.SetColumnWidthDmm(0, 500);
    // The second column is made very narrow on purpose; the cell in it measures a height of 0
    // further down, although it has text.
    grid.SetColumnWidthDmm(1, 10);
    GTableCell* empty = grid.SetCell(0, 0, "", -1);
    GTableCell* text = grid.SetCell(0, 0, "M", -1);
    // Setting a cell a second time reuses it, so a pointer taken earlier still refers to the same
    // cell.
    EXPECT_EQ(empty, text);
    const int oneLine = text->ComputeHeight(surface.Canvas());
    EXPECT_GT(oneLine, 0);
    text->Text = "";
    // An empty text is as high as one line, so an empty row doesn't collapse.
    EXPECT_EQ(text->ComputeHeight(surface.Canvas()), oneLine);
    text->Text = "riga uno\nriga due";
    EXPECT_GT(text->ComputeHeight(surface.Canvas()), oneLine);
    EXPECT_EQ(grid.SetCell(0, 1, "stretta", -1)->ComputeHeight(surface.Canvas()), 0);

    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    vcl::TBitmap bitmap(picture);
    GTableCell* above = grid.SetCell(1, 0, "M", -1);
    above->SetPicture(&bitmap, 0, condavero::picAbove, 0, 0);
    // The picture is 50 pixels high and placed above the text, so its height is added to that of
    // the line.
    EXPECT_EQ(above->ComputeHeight(surface.Canvas()), oneLine + 50);

    // Drawing stores the rectangle and the page, 3 here, that HitTest compares with, so it has to
    // come first.
    grid.Row(0)->DrawAt(surface.Canvas(), 10, 20, 3);
    GTableCell* first = grid.Row(0)->Cells[0].get();
    // The right and bottom edges still belong to the cell; one pixel further, or another page,
    // finds nothing.
    EXPECT_EQ(first->HitTest(first->Rect.Right, first->Rect.Bottom, 3), first);
    EXPECT_EQ(first->HitTest(first->Rect.Left, first->Rect.Top, 2), nullptr);
    EXPECT_EQ(first->HitTest(first->Rect.Right + 1, first->Rect.Top, 3), nullptr);
}

TEST(GridContent, CursorFillingAndColumns)
{
    TVornGrid grid;
    grid.SetColumnsWidthDmm(6, 100);
    grid.SelectFirstCell();
    grid.SetSelColIndex(2);
    // A count of -1 fills from the selected column 2 to the last one. The row then has all six
    // cells, and the cursor stands at 6, one past the end.
    grid.AddCells(-1, -1, "x");
    EXPECT_EQ(grid.Row(0)->CellCount(), 6);
    EXPECT_EQ(grid.GetSelColIndex(), 6);
    grid.SelectNextRow();
    // A width of -1 leaves the column at 100, while 0 in the next call is a real width and sets it
    // to zero.
    grid.AddCell("a", -1, -1);
    EXPECT_EQ(grid.GetColumnWidthDmm(0), 100);
    grid.AddCell("b", -1, 0);
    EXPECT_EQ(grid.GetColumnWidthDmm(1), 0);
    // The new page is a new row with its break flag set, which makes it the third row here.
    GTableRow* next = grid.SelectNextPage();
    EXPECT_TRUE(next->PageBreak);
    EXPECT_EQ(grid.GetRows(), 3);
}

TEST(GridContent, MoveColumn)
{
    TVornGrid grid;
    const int widths[] = {10, 20, 30, 40};
    grid.SetColumnsWidthDmm(4, widths);
    grid.AddRow("A;B;C;D", ';');
    grid.AddRow("a;b;c;d", ';');
    // The last column goes to the front in both rows, its width of 40 goes with it, and the
    // indexes kept in columns and cells are numbered anew.
    EXPECT_TRUE(grid.MoveColumn(3, 0));
    EXPECT_STREQ(grid.Row(0)->GetText().Text(), "D\tA\tB\tC");
    EXPECT_STREQ(grid.Row(1)->GetText().Text(), "d\ta\tb\tc");
    EXPECT_EQ(grid.GetColumnWidthDmm(0), 40);
    EXPECT_EQ(grid.Column(0)->Index, 0);
    EXPECT_EQ(grid.Row(1)->Cells[3]->ColumnIndex, 3);
    // Column 9 doesn't exist: the call still returns true but changes nothing.
    EXPECT_TRUE(grid.MoveColumn(9, 0));
    EXPECT_STREQ(grid.Row(0)->GetText().Text(), "D\tA\tB\tC");
}

TEST(GridContent, FreeCellsHeaderAndRemoval)
{
    TVornGrid grid;
    EXPECT_EQ(grid.AddFreeCell("x", -2, 0, vcl::TRect{}, -1, 0, 0, ""), nullptr);
    GTableCell* cell = grid.AddFreeCell("x", 3, 0, vcl::Rect(10, 20, 110, 70), -1, 0, 0, "");
    ASSERT_NE(cell, nullptr);
    // Free cells are kept in one list per page, at the page number plus one: page 3 uses list 4,
    // so five lists exist.
    EXPECT_EQ(grid.FreeCellLists(), 5);
    EXPECT_EQ(grid.FreeCells(4).size(), 1u);
    EXPECT_EQ(grid.VerticalPages(), 4);
    // The size comes from the rectangle: 110 - 10 wide and 70 - 20 high.
    EXPECT_EQ(cell->WidthDmm, 100);
    EXPECT_EQ(cell->HeightDmm, 50);

    const int style = grid.NeedStyle("Intestazione", 0x154);
    grid.SetHeader("A|B|C", style, "300,?,20%");
    ASSERT_EQ(grid.HeaderRow().CellCount(), 3);
    // The style name of the third header cell gets its index added, so it differs from the plain
    // name passed in.
    EXPECT_STREQ(grid.HeaderRow().Cells[2]->GetStyleName().Text(), "Intestazione2");

    grid.AddRow("1", ';');
    grid.AddRow("2", ';');
    grid.AddRow("3", ';');
    GTableCell* anchored = grid.AddFreeCell("ancorata", 0, 0, vcl::TRect{}, -1, 0, 0, "");
    anchored->AnchorRow = grid.Row(2);
    GTableRow outside(&grid);
    // Removing from row 1 also takes row 2, and with it the free cell anchored there. That cell
    // was on page 0, so list 1 is empty afterwards.
    grid.RemoveFromRow(grid.Row(1));
    EXPECT_EQ(grid.GetRows(), 1);
    EXPECT_EQ(grid.FreeCells(1).size(), 0u);
    // A row that doesn't belong to the grid is never met among its rows, and the grid ends up with
    // none.
    grid.RemoveFromRow(&outside);
    EXPECT_EQ(grid.GetRows(), 0);
}

TEST(GridLayout, PageLabelsAndPlaceholders)
{
    QTemporaryDir dir;
    TVornGrid grid;
    A4(grid);
    // Only one column of 1900 fits in the 2000 between the margins, so the three columns need
    // three pages side by side; with the page break below them that makes six pages.
    grid.SetColumnsWidthDmm(3, 1900);
    grid.SelectFirstCell();
    grid.AddCells(3, -1, "prima");
    grid.SelectNextPage();
    grid.AddCells(3, -1, "seconda");
    grid.SetHeader("Pagina #N# - #PAGE# di #MAXPAGE#", -1, "");
    grid.SetFooter("Piede fisso", -1);
    grid.Preview();
    EXPECT_EQ(grid.HorizontalPages(), 3);
    EXPECT_EQ(grid.VerticalPages(), 2);
    // Pages are counted across first: 5 / 3 is 1, which gives the number 2, and the remainder 2
    // gives the letter c.
    EXPECT_STREQ(grid.PageLabel(5).Text(), "2c");
    EXPECT_STREQ(grid.PageLabel(0).Text(), "1a");
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("etichette.pdf"));
    ASSERT_EQ(grid.PrintAll(&pdf, 0, false, false, {}, nullptr), 6);
    const QString text = PdfText(pdf.FileName);
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 2c - 6 di 6"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1a - 1 di 6")));
    EXPECT_EQ(text.count(QStringLiteral("Piede fisso")), 6);
    // Placeholders are replaced only in what is printed; the header keeps its own text, so it can
    // be printed again.
    EXPECT_STREQ(grid.HeaderRow().GetText().Text(), "Pagina #N# - #PAGE# di #MAXPAGE#");
}

TEST(GridLayout, RowsBreakOntoPages)
{
    DmmSurface surface;
    TVornGrid grid;
    A4(grid);
    grid.SetColumnWidthDmm(0, 1000);
    grid.AddRow("alta", ';');
    // 5000 Dmm is more than the 2870 between the margins, so this row can't fit on one page.
    grid.Row(0)->SetHeightDmm(5000, true);
    grid.AddRow("seconda", ';');
    grid.Row(1)->PageBreak = true;
    grid.SetCanvas(surface.Canvas(), 0, 0);
    grid.Compute(surface.Canvas());
    EXPECT_EQ(grid.Row(0)->VPage, 1);
    // Pages count from zero here: the break puts the second row on page 2, which makes three
    // pages.
    EXPECT_EQ(grid.Row(1)->VPage, 2);
    EXPECT_EQ(grid.VerticalPages(), 3);
}

TEST(GridLayout, FixedColumnsCentringAndHiddenZeroColumns)
{
    DmmSurface surface;
    TVornGrid grid;
    A4(grid);
    grid.AddRow("0,00;1.234,00;-;x", ';');
    grid.AddRow("0,00;0,00;;", ';');
    grid.SetColumnsWidthDmm(4, 100);
    // Column 0 holds only "0,00" and is hidden by setting its width to 0. Column 1 also has
    // 1.234,00 and keeps its width. A second call finds nothing more to hide and returns false.
    EXPECT_TRUE(grid.HideZeroColumns(0, 2));
    EXPECT_EQ(grid.GetColumnWidthDmm(0), 0);
    EXPECT_EQ(grid.GetColumnWidthDmm(1), 100);
    EXPECT_FALSE(grid.HideZeroColumns(0, 2));

    grid.SetColumnsWidthDmm(4, 100);
    // With -1 Compute hides no column by itself, so column 0 keeps its 100 although it holds only
    // zeros.
    grid.HideZeroFrom = -1;
    grid.SetCanvas(surface.Canvas(), 1100, 0);
    grid.Compute(surface.Canvas());
    EXPECT_EQ(grid.GetColumnWidthDmm(0), 100);
    // The given width of 1100 less two margins of 50.
    EXPECT_EQ(grid.ContentWidthPx(), 1000);
    grid.FixedColumns = 4;
    grid.Compute(surface.Canvas());
    // With four fixed columns the 1000 pixels are shared equally, and the widths set before are
    // overwritten.
    EXPECT_EQ(grid.GetColumnWidth(3), 250);

    // The previous Compute changed the widths, so they are set again before the centring is
    // checked.
    grid.FixedColumns = 0;
    grid.SetColumnsWidthDmm(4, 100);
    grid.CenterStyle = 1;
    grid.Compute(surface.Canvas());
    // The page is 2000 Dmm wide less margins: 1600 pixels free, half of them before the columns.
    EXPECT_EQ(grid.Column(0)->Left, 50 + 800);
    grid.CenterStyle = 2;
    grid.Compute(surface.Canvas());
    // All the free space now goes before the columns, which puts them at the right margin.
    EXPECT_EQ(grid.Column(0)->Left, 50 + 1600);
}

TEST(GridSearch, CheckAndStep)
{
    TVornGrid grid;
    A4(grid);
    grid.SetColumnsWidthDmm(4, 300);
    grid.AddRow("Rossi;bianchi;;", ';');
    grid.AddRow("VERDI;rossini;x;", ';');
    grid.AddRow("a;;b;ROSSO", ';');
    grid.Preview();
    // The search ignores case and matches part of a text: "Rossi", "rossini" and "ROSSO".
    EXPECT_EQ(grid.CheckCells("ROSS"), 3);
    EXPECT_EQ(grid.CheckedCell(), grid.Row(0)->Cells[0].get());
    EXPECT_EQ(grid.SelectCheckedNext(), grid.Row(1)->Cells[1].get());
    EXPECT_EQ(grid.SelectCheckedNext(), grid.Row(2)->Cells[3].get());
    // Stepping past the last match returns null once, and the next step starts again at the first.
    EXPECT_EQ(grid.SelectCheckedNext(), nullptr);
    EXPECT_EQ(grid.SelectCheckedNext(), grid.Row(0)->Cells[0].get());
    EXPECT_EQ(grid.SelectCheckedLast(), grid.Row(2)->Cells[3].get());
    // An empty search checks the cells that have text: 2 in the first row and 3 in each of the
    // others.
    EXPECT_EQ(grid.CheckCells(""), 8);
    // The result counts all cells, three rows of four, and not only those that were checked.
    EXPECT_EQ(grid.UnCheckCells(), 12);
    EXPECT_EQ(grid.CheckedCell(), nullptr);

    TVornGrid empty;
    EXPECT_EQ(empty.SelectCheckedFirst(), nullptr);
    // Asking for the first match of an empty grid finds nothing but leaves it with one row.
    EXPECT_EQ(empty.GetRows(), 1);
}

TEST(GridSearch, ExportClipboardAndStringGrid)
{
    TVornGrid grid;
    grid.SetColumnWidthDmm(0, 360);
    // Creates the columns up to index 2 without a width, so the export has three of them.
    grid.Column(2);
    grid.AddRow("A;B;C", ';');
    EXPECT_STREQ(grid.Export(false, "").Text(), "A\tB\tC\t\n");
    // A line break inside a cell would look like the end of a row, so the export writes "|" for
    // it, and the table widget below shows a blank.
    grid.SetCellText(0, 1, "due\nrighe");
    EXPECT_STREQ(grid.Export(false, "").Text(), "A\tdue|righe\tC\t\n");
    const clsString withConfiguration = grid.Export(true, "Modulo");
    EXPECT_TRUE(withConfiguration.Contains("<Module"));
    EXPECT_TRUE(withConfiguration.Contains("\f\f" "A\t\f" "due|righe\t"));

    QTableWidget table;
    grid.ShowGrid(&table);
    EXPECT_EQ(table.columnWidth(0), 192);
    // Column 1 was never given a width and is shown with 96 pixels.
    EXPECT_EQ(table.columnWidth(1), 96);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("due righe"));

    // A known text goes in first, so that it can be seen that a grid without content leaves the
    // clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    TVornGrid nothing;
    nothing.CopyToClipBoard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("prima"));
    TVornGrid two;
    two.Column(1);
    two.AddRow("A;B", ';');
    two.CopyToClipBoard();
    // The clipboard text ends its rows with a carriage return and a line feed, unlike Export,
    // which writes only a line feed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\tB\t\r\n"));
}

TEST(GridInteraction, GrayTicksAndPlacementBeside)
{
    TVornGrid grid;
    A4(grid);
    grid.SetColumnWidthDmm(0, 500);
    grid.AddRow("cella", ';');
    grid.GrayMode = true;
    grid.Preview();
    // The rectangle exists only after Preview has laid the page out, and it is given in the grid's
    // widget coordinates, so it can serve as the click point.
    const vcl::TRect rect = grid.Row(0)->Cells[0]->Rect;
    const QPoint inside(rect.Left + 5, rect.Top + 3);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(grid.Row(0)->Cells[0]->Gray);
    // Right of the text, inside the frame.
    EXPECT_EQ(grid.PagePicture().pixelColor(rect.Right - 10, (rect.Top + rect.Bottom) / 2), QColor(0xDF, 0xDF, 0xDF));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(grid.Row(0)->Cells[0]->Gray);

    TVornGrid placing;
    A4(placing);
    std::vector<GTableCell*> cells;
    const int widths[] = {300, 200, 100};
    for (int i = 0; i < 3; ++i) {
        // The cells start at the left edge, 300 apart in height, so they don't overlap and each
        // click meets just one.
        cells.push_back(placing.AddFreeCell("f", 0, 0, vcl::Rect(0, 300 * i, widths[i], 300 * i + 100), -1, 0, 0, ""));
    }
    placing.SetAutoAlignMode(TVornGrid::gaBeside);
    std::vector<int> xs;
    placing.OnCellMoved = [&xs](TVornGrid*, GTableCell* cell) { xs.push_back(cell->X); };
    placing.Preview();
    for (GTableCell* cell : cells) {
        const vcl::TRect at = cell->Rect;
        QTest::mouseClick(&placing, Qt::LeftButton, {}, QPoint(at.Left + 2, at.Top + 2));
    }
    // Each clicked cell is placed after the one before it: the first at 0, the second after its
    // 300, and the third at 300 + 200.
    EXPECT_EQ(xs, (std::vector<int>{0, 300, 500}));
}

TEST(GridOutput, AThreePageGridReadsBackInOrder)
{
    QTemporaryDir dir;
    TVornGrid grid;
    A4(grid);
    const int style = grid.NeedStyle("Testo", 0x154);
    grid.SetColumnsWidthDmm(3, 600);
    grid.SelectFirstCell();
    for (int i = 1; i <= 3; ++i) {
        // The grid takes single-byte text, where 0xE0 is the accented a and 0x80 below is the euro
        // sign; the PDF has to give both back as Unicode.
        grid.AddCell(clsString("Unit\xE0 ") + i, style);
        grid.AddCell("Perch\xE9 \x80 1.234,56", style);
        grid.AddCell(clsString("riga ") + i, style);
        // No page is opened after the last record, since that would add a fourth one.
        if (i < 3) {
            grid.SelectNextPage();
        }
    }
    grid.SetHeader("Riparto spese", style, "");
    grid.Preview();
    ASSERT_EQ(grid.TotalPages(), 3);
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("griglia.pdf"));
    ASSERT_EQ(grid.PrintAll(&pdf, 0, false, false, {}, nullptr), 3);
    const QString text = PdfText(pdf.FileName);
    const int one = text.indexOf(QStringLiteral("Unità 1"));
    const int two = text.indexOf(QStringLiteral("Unità 2"));
    const int three = text.indexOf(QStringLiteral("Unità 3"));
    // indexOf returns -1 for a missing text. Once the first is known to be found, the two
    // comparisons that follow also prove that the others are there.
    EXPECT_GE(one, 0) << text.toStdString();
    EXPECT_GT(two, one);
    EXPECT_GT(three, two);
    EXPECT_EQ(text.count(QStringLiteral("Perché € 1.234,56")), 3);
    EXPECT_EQ(text.count(QStringLiteral("Riparto spese")), 3);
}

TEST(GridOutput, RowRecordsSplitThePdfByLayoutPages)
{
    QTemporaryDir dir;
    TVornGrid grid;
    A4(grid);
    grid.SetColumnWidthDmm(0, 1000);
    // One record per page: the first two pages share record 5 and stay together in one file, while
    // 8 and 9 each start a new one.
    const int records[] = {5, 5, 8, 9};
    grid.SelectFirstCell();
    for (int i = 0; i < 4; ++i) {
        grid.AddCell(clsString("Condomino ") + records[i], -1)->Record = records[i];
        if (i < 3) {
            grid.SelectNextPage();
        }
    }
    QLabel label;
    grid.CaptionLabel = &label;
    TVornPdfOutput pdf;
    pdf.FileName = dir.filePath(QStringLiteral("avvisi.pdf"));
    ASSERT_EQ(grid.PrintAll(&pdf, 0, false, true, {}, nullptr), 4);
    // The label shows the progress and is left at the last page.
    EXPECT_EQ(label.text(), QStringLiteral("4/4"));
    EXPECT_EQ(grid.PageRecords, (std::vector<int>{5, 5, 8, 9}));
    // The further files are named after the page they begin with, counted from 1: record 8 starts
    // on page 3 and record 9 on page 4.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("avvisi.pdf"), QStringLiteral("avvisi_pag_3.pdf"),
                           QStringLiteral("avvisi_pag_4.pdf")}));
    EXPECT_TRUE(PdfText(dir.filePath(QStringLiteral("avvisi_pag_4.pdf"))).contains(QStringLiteral("Condomino 9")));
}

TEST(GridContent, ColumnsShareTheLastLayoutWidth)
{
    DmmSurface surface;
    TVornGrid grid;
    grid.PageWidthDmm = 1600;
    grid.PageHeightDmm = 2970;
    grid.SetColumnsWidthDmm(4, 10);
    grid.SetCanvas(surface.Canvas(), 0, 0);
    // The layout has to run first, because the call below shares out the width that it records.
    grid.Compute(surface.Canvas());
    // No count and no widths means an equal share for the columns that exist: 1600 / 4 is 400, in
    // place of the 10 set above.
    grid.SetColumnsWidthDmm(0, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid.GetColumnWidthDmm(i), 400) << i;
    }
}
