/*
 * Checks the archive's sheets: computing their formulas, filling them from XML or CSV, inserting
 * and removing rows and columns, sizes and font styles. The fixture writes sheets and cells as
 * plain records into two system tables, calls the archive, then reads the same records back by
 * cell reference or by row index. A formula names a cell as '$', the sheet's code, a dot and the
 * reference, so moving cells must also rewrite formulas, those of other sheets included. Computed
 * cells stay available as variables to later formulas and to Solve.
 */
#include "SqlTestSupport.h"

#include <string>
#include <vector>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/values/clsRow.h"

namespace sheets {

using namespace sqltest;
using ferrolo::clsRow;

// An archive with sheets and cells written straight into its system tables.
class SheetsTest : public ::testing::Test {
protected:
    // Both pointers refer to tables found in the fixture's own archive, so nothing is released
    // here.
    SheetsTest()
        : sheets(archive.FindRowSet(clsString("ZSYST_SHEETS"))), cells(archive.FindRowSet(clsString("ZSYST_CELLS")))
    {
    }

    void AddSheet(int id, const char* code)
    {
        const int row = sheets->NewDataRow(false);
        sheets->SetIntFieldByName(clsString("idSheet"), row, id, 0);
        sheets->SetTextFieldByName(clsString("Code"), row, clsString(code), 0);
    }

    // The cell's row in the cells table.
    int AddCell(int sheet, const char* reference, const char* formula, const char* value = "")
    {
        // The reference is parsed into numbers counted from 1: C1 is row 1, column 3. Row 0 and
        // column 0 also exist and hold the sheet's first row and column.
        int cellRow = 0;
        int cellColumn = 0;
        clsString(reference).ParseCellReference(cellRow, cellColumn);
        const int row = cells->NewDataRow(false);
        cells->SetIntFieldByName(clsString("idCell"), row, ++lastCell, 0);
        cells->SetIntFieldByName(clsString("idSheet"), row, sheet, 0);
        cells->SetIntFieldByName(clsString("Row"), row, cellRow, 0);
        cells->SetIntFieldByName(clsString("Column"), row, cellColumn, 0);
        cells->SetTextFieldByName(clsString("Formula"), row, clsString(formula), 0);
        cells->SetTextFieldByName(clsString("Value"), row, clsString(value), 0);
        return row;
    }

    std::string Field(int row, const char* field) { return Str(cells->GetTextFieldByName(clsString(field), row, -1)); }

    // The cell at a position of a sheet: its row in the cells table, -1 when there is none.
    int Find(int sheet, const char* reference)
    {
        int cellRow = 0;
        int cellColumn = 0;
        clsString(reference).ParseCellReference(cellRow, cellColumn);
        // The scan goes on after a match instead of returning, so that a second live cell at the
        // same position is reported. Deleted cells are passed over; hidden ones are not.
        int found = -1;
        for (int row = 0; row < cells->GetRowCount(); ++row) {
            if (cells->GetRow(row) != nullptr && !cells->GetDeleted(row) &&
                cells->GetIntFieldByName(clsString("idSheet"), row, -1) == sheet &&
                cells->GetIntFieldByName(clsString("Row"), row, -1) == cellRow &&
                cells->GetIntFieldByName(clsString("Column"), row, -1) == cellColumn) {
                EXPECT_EQ(found, -1) << "two cells at " << reference;
                found = row;
            }
        }
        return found;
    }

    std::vector<int> Dims(int sheet, bool columns)
    {
        std::vector<int> dims;
        // With a default of 0, a position without a size reads as 0 instead of being filled in, so
        // the tests see what is stored.
        archive.GetSheetColRowDims(sheet, dims, columns, 0);
        return dims;
    }

    // Takes down the changed mark of the rows, so that a mark seen afterwards was set by the
    // computation and not by the setup.
    void ClearMarks()
    {
        for (int row = 0; row < cells->GetRowCount(); ++row) {
            if (clsRow* found = cells->GetRow(row)) {
                found->ClearChanged();
            }
        }
    }

    // Must stay ahead of the two pointers: members are initialized in order of declaration, and
    // the constructor looks the tables up in the archive.
    clsArchivio archive;
    clsRowSet* sheets;
    clsRowSet* cells;
    int lastCell = 0;
};

TEST_F(SheetsTest, FormulasComputeUntilNothingChanges)
{
    AddSheet(1, "S");
    const int a1 = AddCell(1, "A1", "", "1");
    // The chain settles as A2 = 1+1 = 2, B2 = 2+1 = 3 and B1 = 3*10 = 30.
    const int a2 = AddCell(1, "A2", "$S.A1+1");
    // Computed before the cell it reads, so it settles on a later pass.
    const int b1 = AddCell(1, "B1", "$S.B2*10");
    const int b2 = AddCell(1, "B2", "$S.A2+$S.$A$1");
    // The formula gives abc and the cell holds ABC. Values that differ only in case count as
    // equal, so the cell is not written.
    const int same = AddCell(1, "C1", "'abc'", "ABC");
    // The old value stands here, unlike that of a failing formula such as foo(2) in a later test,
    // whose cell is emptied.
    const int zero = AddCell(1, "A0", "1/0", "kept");
    // A cell of a sheet the archive does not have is known by its plain reference.
    AddCell(7, "D4", "", "40");
    const int plain = AddCell(1, "C2", "D4+1");
    // A1 has no formula, yet the computation clears the error left on it.
    cells->SetTextFieldByName(clsString("Error"), a1, clsString("old"), 0);
    ClearMarks();

    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(a2, "Value"), "2");
    EXPECT_EQ(Field(b2, "Value"), "3");
    EXPECT_EQ(Field(b1, "Value"), "30");
    EXPECT_EQ(Field(plain, "Value"), "41");
    EXPECT_EQ(Field(same, "Value"), "ABC");
    EXPECT_FALSE(cells->GetRow(same)->IsChanged());
    EXPECT_EQ(Field(zero, "Value"), "kept");
    EXPECT_EQ(Field(a1, "Error"), "");
    EXPECT_EQ(Field(a2, "Error"), "");
    // Cell variables outlive the computation, and the absolute form reads the same cell: 30+2.
    EXPECT_EQ(Str(archive.Solve(clsString("$S.B1+$S.$A$2"))), "32");

    // Once settled, a further computation writes nothing.
    ClearMarks();
    EXPECT_EQ(archive.ComputeSheets(), 1);
    for (int row = 0; row < cells->GetRowCount(); ++row) {
        EXPECT_FALSE(cells->GetRow(row)->IsChanged()) << row;
    }
}

TEST_F(SheetsTest, CellsOfOneNameTheLastWinsAndRowsOutOfSightAreLeftOut)
{
    AddSheet(1, "S");
    // A sheet whose code differs only in case names the same variables; its cells come after sheet 1's.
    AddSheet(2, "s");
    // Names ignore case, so this cell and the next share one variable and the 2 wins. With B1 at
    // 7, the sum further down is 9 and not 6 or 8.
    AddCell(1, "A1", "", "1");
    AddCell(2, "A1", "", "2");
    // Two cells at one position: the one added later gives the value.
    AddCell(1, "B1", "", "5");
    AddCell(1, "B1", "", "7");
    // A row made with true is out of sight: its 1+1 is not computed, so the 100 stays, and no
    // variable is made for C1.
    const int hidden = cells->NewDataRow(true);
    cells->SetIntFieldByName(clsString("idSheet"), hidden, 1, 0);
    cells->SetIntFieldByName(clsString("Row"), hidden, 1, 0);
    cells->SetIntFieldByName(clsString("Column"), hidden, 3, 0);
    cells->SetTextFieldByName(clsString("Formula"), hidden, clsString("1+1"), 0);
    cells->SetTextFieldByName(clsString("Value"), hidden, clsString("100"), 0);
    const int deleted = AddCell(1, "D1", "2+2", "200");
    cells->GetRow(deleted)->SetDeleted();
    const int sum = AddCell(1, "A2", "$S.A1+$s.B1");
    // The formula asks which names exist: C1 is hidden and D1 deleted, so each gives 0, and B1
    // gives 1, times 10.
    const int outOfSight = AddCell(1, "B2", "FVAROK('$S.C1')+FVAROK('$S.D1')+FVAROK('$S.B1')*10");
    // A formula that adds a variable: the cells after it are still stored under their own names.
    const int adding = AddCell(1, "A3", "FSET('Extra',1)+$S.A2");
    // FSET gives back the 1 it stores, so A3 is 1+9 = 10 and this cell is 10*10+1 = 101. A
    // variable added midway must not shift the later cells to wrong names.
    const int after = AddCell(1, "B3", "$S.A3*10+Extra");

    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(sum, "Value"), "9");
    EXPECT_EQ(Field(outOfSight, "Value"), "10");
    EXPECT_EQ(Field(hidden, "Value"), "100");
    EXPECT_EQ(Field(adding, "Value"), "10");
    EXPECT_EQ(Field(after, "Value"), "101");
    EXPECT_EQ(Str(archive.Solve(clsString("$s.A3+$S.B3"))), "111");
}

// A formula that does not compute leaves its cell empty, whatever the cell before it computed.
TEST_F(SheetsTest, AFormulaThatFailsLeavesItsCellEmpty)
{
    AddSheet(1, "S");
    const int five = AddCell(1, "A1", "2+3");
    // Neither the 5 computed just before nor the old text may remain here.
    const int failing = AddCell(1, "A2", "foo(2)", "old");
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(five, "Value"), "5");
    EXPECT_EQ(Field(failing, "Value"), "");
}

TEST_F(SheetsTest, CellsThatNeverSettleStopAndAreReported)
{
    AddSheet(1, "S");
    // The two cells feed each other and grow by 1 whenever they are computed, so no pass leaves
    // them unchanged.
    const int a1 = AddCell(1, "A1", "$S.A2+1");
    const int a2 = AddCell(1, "A2", "$S.A1+1");
    const int steady = AddCell(1, "B1", "5");
    // The result is still 1: cells that do not settle are reported in their Error field, not by
    // the return value. They keep a value, and the steady cell is not touched by the error.
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(a1, "Error"), "Circular reference");
    EXPECT_EQ(Field(a2, "Error"), "Circular reference");
    EXPECT_EQ(Field(steady, "Error"), "");
    EXPECT_EQ(Field(steady, "Value"), "5");
    EXPECT_FALSE(Field(a1, "Value").empty());
}

TEST_F(SheetsTest, WithoutACurrentUserNothingIsComputed)
{
    AddSheet(1, "S");
    const int a1 = AddCell(1, "A1", "1+1");
    ASSERT_TRUE(archive.RemoveUser(1));
    EXPECT_EQ(archive.ComputeSheets(), 0);
    EXPECT_EQ(archive.SheetImportXML(clsString("<a/>")), 0);
    EXPECT_EQ(Str(archive.Solve(clsString("1+1"))), "");
    EXPECT_EQ(archive.InsertSheetElements(1, 1, 1, 1, 0, 20, 20), 0);
    // This call gives true even here, but its x, meant for A1, is not written: the value checked
    // next is still empty.
    EXPECT_TRUE(archive.MergeSheetFromCSV(1, 1, 1, vornbase::clsCStrings::InitLines(clsString("x")), ';', '"'));
    EXPECT_EQ(Field(a1, "Value"), "");
}

TEST_F(SheetsTest, XmlValuesFillTheCellsThatReferToThem)
{
    AddSheet(1, "S");
    const int total = AddCell(1, "B2", "", "");
    // A value is named by its element and contextRef with a colon between. An element without that
    // attribute keeps the colon, as in it:Utile: below.
    cells->SetTextFieldByName(clsString("Reference"), total, clsString("FVAR('TotaleAttivo:c2023')"), 0);
    const int other = AddCell(1, "B3", "", "");
    cells->SetTextFieldByName(clsString("Reference"), other, clsString("FVAR('it:Utile:')&'!'"), 0);
    const int untouched = AddCell(1, "B4", "", "5");
    EXPECT_EQ(archive.SheetImportXML(clsString("<?xml version=\"1.0\"?><xbrl><TotaleAttivo contextRef=\"c2023\">1500"
                                               "</TotaleAttivo><it:Utile>20</it:Utile></xbrl>")),
              1);
    EXPECT_EQ(Field(total, "Value"), "1500");
    EXPECT_EQ(Field(other, "Value"), "20!");
    EXPECT_EQ(Field(untouched, "Value"), "5");
    EXPECT_EQ(Str(archive.Solve(clsString("FVAR('TotaleAttivo:c2023')+1"))), "1501");
    // A document that does not parse defines nothing and still computes the references.
    EXPECT_EQ(archive.SheetImportXML(clsString("<broken")), 1);
    // The reference is computed again from the variables of the first import, which the broken
    // document did not clear.
    EXPECT_EQ(Field(total, "Value"), "1500");
}

TEST_F(SheetsTest, InsertingRowsMovesCellsSizesAndReferences)
{
    AddSheet(1, "BIL");
    AddSheet(2, "OTHER");
    AddCell(1, "B2", "", "2");
    AddCell(1, "B3", "", "3");
    AddCell(1, "C4", "", "4");
    const int sum = AddCell(2, "A1", "$BIL.B3 + $BIL.B2");
    // A '$' before the row number holds the row: of these three references, $B3 is the one that
    // moves.
    const int fixed = AddCell(2, "A2", "$BIL.$B$3+$BIL.B$3+$BIL.$B3");
    const int range = AddCell(2, "A3", "SUM($BIL.A3:C4)&'$BIL.B3'&$BIL.B3");
    // This reference is to the other sheet, so an insertion in BIL must leave it alone.
    const int own = AddCell(2, "A4", "$OTHER.B3");
    archive.SetSheetColRowDims(1, {0, 10, 11, 12, 13}, false, false);

    // The arguments after the sheet are row, number of rows, column, number of columns, then
    // height and width for what is inserted. Two rows go in at row 3, so B3 becomes B5 and C4
    // becomes C6.
    EXPECT_EQ(archive.InsertSheetElements(1, 3, 2, 1, 0, 25, 30), 1);
    EXPECT_EQ(Field(sum, "Formula"), "$BIL.B5 + $BIL.B2");
    EXPECT_EQ(Field(fixed, "Formula"), "$BIL.$B$3+$BIL.B$3+$BIL.$B5");
    // Both ends of a range move. The quoted reference is text and stays as it is.
    EXPECT_EQ(Field(range, "Formula"), "SUM($BIL.A5:C6)&'$BIL.B3'&$BIL.B5");
    EXPECT_EQ(Field(own, "Formula"), "$OTHER.B3");
    EXPECT_EQ(Field(Find(1, "B5"), "Value"), "3");
    EXPECT_EQ(Field(Find(1, "C6"), "Value"), "4");
    EXPECT_EQ(Field(Find(1, "B2"), "Value"), "2");
    // The new rows take positions 3 and 4 with the given 25; the old sizes 12 and 13 move on to 5
    // and 6.
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 10, 11, 25, 25, 12, 13}));
    // The sheet is filled up to its sizes: no position lacks its cell, none has two.
    for (const char* reference : {"A1", "C1", "A3", "B3", "B4", "C6"}) {
        EXPECT_GE(Find(1, reference), 0) << reference;
    }
    EXPECT_EQ(archive.InsertSheetElements(1, 3, 0, 1, 0, 25, 30), 0);
    EXPECT_EQ(archive.InsertSheetElements(-1, 3, 1, 1, 0, 25, 30), 0);

    // Three columns go in at column 2: C is column 3 and becomes F, outside quotes only. In the
    // next call A lies before the insertion and stays, while C becomes D.
    EXPECT_EQ(Str(clsArchivio::UpdateSheetFormula(clsString("$BIL.C2*2+\"$BIL.C2\"+$BIL.C2"), clsString("$BIL."), 1, 0, 2, 3)),
              "$BIL.F2*2+\"$BIL.C2\"+$BIL.F2");
    EXPECT_EQ(Str(clsArchivio::UpdateSheetFormula(clsString("$BIL.A2+$BIL.C2"), clsString("$BIL."), 1, 0, 2, 1)),
              "$BIL.A2+$BIL.D2");
}

TEST_F(SheetsTest, RemovingRowsDeletesTheirCellsAndBreaksReferencesIntoThem)
{
    AddSheet(1, "BIL");
    for (const char* reference : {"B2", "B3", "B4", "B5", "C6"}) {
        // The value repeats the cell's first reference, so it shows later where a moved cell came
        // from.
        AddCell(1, reference, "", reference);
    }
    const int sum = AddCell(1, "A1", "$BIL.B3 + $BIL.B2 + $BIL.B5");
    const int range = AddCell(1, "A7", "SUM($BIL.B5:C6)+SUM($BIL.B2:B4)");
    archive.SetSheetColRowDims(1, {0, 10, 11, 12, 13}, false, false);

    // Rows 3 and 4 go: B5 becomes B3 and C6 becomes C4. A reference into the removed rows turns
    // into #REF!, and so does the whole range B2:B4, because it ends there.
    EXPECT_EQ(archive.RemoveSheetElements(1, 3, 2, 1, 0), 1);
    EXPECT_EQ(Find(1, "B5"), -1);
    EXPECT_EQ(Field(Find(1, "B3"), "Value"), "B5");
    EXPECT_EQ(Field(Find(1, "C4"), "Value"), "C6");
    EXPECT_EQ(Field(Find(1, "B2"), "Value"), "B2");
    EXPECT_EQ(Field(sum, "Formula"), "#REF! + $BIL.B2 + $BIL.B3");
    EXPECT_EQ(Find(1, "A5"), range);
    EXPECT_EQ(Field(range, "Formula"), "SUM($BIL.B3:C4)+SUM(#REF!)");
    // The list of sizes is the same as before the removal.
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 10, 11, 12, 13}));
    cells->SetTextFieldByName(clsString("Value"), sum, clsString("9"), 0);
    // The 9 written just before makes this check mean something: a formula holding #REF! cannot be
    // computed, so its cell is emptied.
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(sum, "Value"), "");
    EXPECT_EQ(archive.RemoveSheetElements(1, 3, 0, 1, 0), 0);

    // Columns likewise.
    AddSheet(2, "COL");
    AddCell(2, "A1", "", "a");
    AddCell(2, "B1", "", "b");
    AddCell(2, "C1", "", "c");
    const int reader = AddCell(2, "A2", "$COL.B1&$COL.C1");
    // Column 2 goes: the cell at C1 moves to B1, and the formula loses its first reference while
    // the second follows the cell.
    EXPECT_EQ(archive.RemoveSheetElements(2, 1, 0, 2, 1), 1);
    EXPECT_EQ(Field(Find(2, "B1"), "Value"), "c");
    EXPECT_EQ(Find(2, "C1"), -1);
    EXPECT_EQ(Field(reader, "Formula"), "#REF!&$COL.B1");
}

// The cells of the first row and the first column move with the columns and rows inserted before them; the corner
// of the two stays where it is.
TEST_F(SheetsTest, TheFirstRowAndColumnMoveWithWhatIsInsertedTheCornerStays)
{
    AddSheet(1, "BIL");
    // The cell is made at A1 and then placed by number, since column 0 has no letter. Its value
    // records the starting position.
    const auto add = [&](int row, int column) {
        const int made = AddCell(1, "A1", "", (std::to_string(row) + "," + std::to_string(column)).c_str());
        cells->SetIntFieldByName(clsString("Row"), made, row, 0);
        cells->SetIntFieldByName(clsString("Column"), made, column, 0);
        return made;
    };
    const int corner = add(0, 0);
    const int head = add(0, 2);
    const int side = add(2, 0);
    const int inner = add(2, 2);
    const auto at = [&](int cell) {
        return std::to_string(cells->GetIntFieldByName(clsString("Row"), cell, -1)) + "," +
               std::to_string(cells->GetIntFieldByName(clsString("Column"), cell, -1));
    };
    // One column goes in at column 1, starting from row 0: the cells in column 2 move to 3, in row
    // 0 as well, while column 0 stays.
    EXPECT_EQ(archive.InsertSheetElements(1, 0, 0, 1, 1, 25, 30), 1);
    EXPECT_EQ(at(corner), "0,0");
    EXPECT_EQ(at(head), "0,3");
    EXPECT_EQ(at(side), "2,0");
    EXPECT_EQ(at(inner), "2,3");
    // The new row goes in at row 0 itself, so the first row becomes row 1; the corner is the
    // exception and stays at 0,0.
    EXPECT_EQ(archive.InsertSheetElements(1, 0, 1, 0, 0, 25, 30), 1);
    EXPECT_EQ(at(corner), "0,0");
    EXPECT_EQ(at(head), "1,3");
    EXPECT_EQ(at(side), "3,0");
    EXPECT_EQ(at(inner), "3,3");
}

// Columns removed or inserted from a row on leave the rows above as they were; inserted ones take the width given.
TEST_F(SheetsTest, ColumnsChangedFromARowOnLeaveTheRowsAbove)
{
    AddSheet(3, "PAR");
    for (const char* reference : {"A1", "B1", "C1", "A2", "B2", "C2"}) {
        AddCell(3, reference, "", reference);
    }
    const int range = AddCell(3, "A4", "SUM($PAR.B2:C2)+SUM($PAR.C2:D2)");
    // Column 2 is removed from row 2 down: B2 goes and C2 takes its place, while B1 and C1 above
    // are not moved.
    EXPECT_EQ(archive.RemoveSheetElements(3, 2, 0, 2, 1), 1);
    EXPECT_EQ(Field(Find(3, "B1"), "Value"), "B1");
    EXPECT_EQ(Field(Find(3, "C1"), "Value"), "C1");
    EXPECT_EQ(Field(Find(3, "A2"), "Value"), "A2");
    EXPECT_EQ(Field(Find(3, "B2"), "Value"), "C2");
    EXPECT_EQ(Find(3, "C2"), -1);
    // A range that starts or ends in a removed column is broken whole.
    EXPECT_EQ(Field(range, "Formula"), "SUM(#REF!)+SUM($PAR.B2:C2)");

    archive.SetSheetColRowDims(3, {0, 10, 11, 12}, true, false);
    // Two columns go in at column 2 with the width 30, not the height 25, so B1 moves to D1.
    // Starting at row 1, the insertion also shifts the cells below.
    EXPECT_EQ(archive.InsertSheetElements(3, 1, 0, 2, 2, 25, 30), 1);
    EXPECT_EQ(Dims(3, true), (std::vector<int>{0, 10, 30, 30, 11, 12}));
    EXPECT_EQ(Field(Find(3, "D1"), "Value"), "B1");
    EXPECT_EQ(Field(Find(3, "A2"), "Value"), "A2");
}

// Rows or columns alone move the cells from the place given on, and the references to them; a sheet without sizes
// takes the ones given for what is inserted.
TEST_F(SheetsTest, ShiftingRowsOrColumnsAloneMovesTheCellsAfter)
{
    AddSheet(1, "S");
    const int a2 = AddCell(1, "A2", "", "a");
    const int b1 = AddCell(1, "B1", "", "b");
    const int reader = AddCell(1, "D1", "$S.A2&$S.B1");
    EXPECT_EQ(archive.ShiftSheetElements(1, 2, 1, 1, 0, 20, 30), 1);
    // Comparing table rows shows that the cell's own record was moved, not replaced by a new one.
    EXPECT_EQ(Find(1, "A3"), a2);
    EXPECT_EQ(Find(1, "B1"), b1);
    EXPECT_EQ(Field(reader, "Formula"), "$S.A3&$S.B1");
    // Position 2 takes the given 20; the places around it, which had no size, read 0.
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 0, 20, 0}));
    EXPECT_EQ(archive.ShiftSheetElements(1, 1, 0, 2, 1, 20, 30), 1);
    EXPECT_EQ(Find(1, "C1"), b1);
    EXPECT_EQ(Find(1, "A3"), a2);
    // The reader itself moved from D1 to E1, and its reference to B1 followed that cell to C1.
    EXPECT_EQ(Field(Find(1, "E1"), "Formula"), "$S.A3&$S.C1");
    EXPECT_EQ(archive.ShiftSheetElements(1, 1, 0, 1, 0, 20, 30), 0);
    EXPECT_EQ(archive.ShiftSheetElements(-1, 1, 1, 1, 0, 20, 30), 0);
}

// Rows removed from a column on leave the columns before it as they were.
TEST_F(SheetsTest, RowsRemovedFromAColumnOnLeaveTheColumnsBefore)
{
    AddSheet(1, "S");
    for (const char* reference : {"A2", "B2", "A3", "B3"}) {
        AddCell(1, reference, "", reference);
    }
    // Row 2 is removed from column 2 on, so B3 moves up to B2 while column A keeps both its cells.
    EXPECT_EQ(archive.RemoveSheetElements(1, 2, 1, 2, 0), 1);
    EXPECT_EQ(Field(Find(1, "A2"), "Value"), "A2");
    EXPECT_EQ(Field(Find(1, "A3"), "Value"), "A3");
    EXPECT_EQ(Field(Find(1, "B2"), "Value"), "B3");
    EXPECT_EQ(Find(1, "B3"), -1);
}

// A computation with formulas is a change of the archive; one without any changes nothing.
TEST_F(SheetsTest, AComputationOfFormulasChangesTheArchive)
{
    AddSheet(1, "S");
    AddCell(1, "A1", "", "1");
    // Takes down the mark raised by the setup, here and again after the formula is added, so that
    // the checks see the computation's effect alone.
    archive.RestoreFileName(archive.GetFileName(), false);
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_FALSE(archive.GetModified());
    const int a2 = AddCell(1, "A2", "$S.A1+1");
    archive.RestoreFileName(archive.GetFileName(), false);
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_EQ(Field(a2, "Value"), "2");
    EXPECT_TRUE(archive.GetModified());
}

TEST_F(SheetsTest, SizesHideShowAndDefaults)
{
    AddSheet(1, "S");
    archive.SetSheetColRowDims(1, {0, 0, 15, 20}, false, false);
    // Rows 1 to 3 are switched between shown and hidden. A hidden size is stored negative, so 15
    // becomes -15; row 1 has size 0, which has no sign to flip.
    EXPECT_TRUE(archive.HideShowSheetElements(1, 1, 3, 1, 0));
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 0, -15, -20}));
    std::vector<int> shown;
    // The default fills in for sizes of 0, but a negative size is handed back as stored, so the
    // caller can still tell that the row is hidden.
    EXPECT_EQ(archive.GetSheetColRowDims(1, shown, false, 12), 4);
    EXPECT_EQ(shown, (std::vector<int>{12, 12, -15, -20}));
    EXPECT_TRUE(archive.HideShowSheetElements(1, 1, 3, 1, 0));
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 0, 15, 20}));
    // Hidden sizes are kept when the control writes its sizes back.
    EXPECT_TRUE(archive.HideShowSheetElements(1, 2, 1, 1, 0));
    // With the last argument true the hidden -15 survives and 31 is ignored. The same call with
    // false overwrites it, which also shows the row again.
    archive.SetSheetColRowDims(1, {0, 30, 31, 32}, false, true);
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 30, -15, 32}));
    archive.SetSheetColRowDims(1, {0, 30, 31, 32}, false, false);
    EXPECT_EQ(Dims(1, false), (std::vector<int>{0, 30, 31, 32}));
    EXPECT_FALSE(archive.HideShowSheetElements(1, 1, 0, 1, 0));
    archive.DefaultSheetColRowDim(1, false, 40);
    // The default is written to all positions, the one at index 0 included.
    EXPECT_EQ(Dims(1, false), (std::vector<int>{40, 40, 40, 40}));
    EXPECT_EQ(archive.GetSheetColRowDims(-1, shown, false, 0), 0);
    EXPECT_EQ(archive.GetSheetColRowDims(9, shown, false, 0), 0);
}

TEST_F(SheetsTest, FillingAndMergingLines)
{
    AddSheet(1, "S");
    AddCell(1, "B3", "", "x");
    // The sheet reaches down to B3, beyond the 2 rows and 1 column asked for, so 3 x 2 positions
    // are filled: 6 less the one present makes 5.
    EXPECT_EQ(archive.FillSheet(1, 2, 1), 5);
    EXPECT_GE(Find(1, "A1"), 0);
    EXPECT_GE(Find(1, "B2"), 0);
    EXPECT_EQ(Field(Find(1, "B3"), "Value"), "x");
    // One more than the 3 rows and 2 columns, because index 0 has a size too.
    EXPECT_EQ(Dims(1, false).size(), 4u);
    EXPECT_EQ(Dims(1, true).size(), 3u);
    EXPECT_EQ(archive.FillSheet(1, 2, 1), 0);

    AddSheet(2, "CSV");
    const int kept = AddCell(2, "A1", "=1", "");
    // The first line puts 10 in A1, clearing its old formula, and stores =A1*2 as the formula of
    // B1. In the second line the quotes keep a;b together, so c lands in column 2.
    EXPECT_TRUE(archive.MergeSheetFromCSV(2, 1, 1, vornbase::clsCStrings::InitLines(clsString("10;=A1*2\n'a;b';c")), ';',
                                          '\''));
    EXPECT_EQ(Find(2, "A1"), kept);
    EXPECT_EQ(Field(kept, "Value"), "10");
    EXPECT_EQ(Field(kept, "Formula"), "");
    EXPECT_EQ(Field(Find(2, "B1"), "Formula"), "=A1*2");
    EXPECT_EQ(Field(Find(2, "B1"), "Value"), "");
    EXPECT_EQ(Field(Find(2, "B2"), "Value"), "c");
    // Row 0 is no place for lines: nothing is written, though the call still gives true.
    EXPECT_TRUE(archive.MergeSheetFromCSV(2, 0, 1, vornbase::clsCStrings::InitLines(clsString("z")), ';', '\''));
    EXPECT_EQ(Find(2, "A0"), -1);
}

TEST_F(SheetsTest, StyleFlags)
{
    clsRowSet* styles = archive.FindRowSet(clsString("ZSYST_STYLES"));
    ASSERT_NE(styles, nullptr);
    const struct {
        int id;
        const char* field;
        int value;
        // The value expected from GetSheetFontStyles when this one field is set. Align holds a
        // choice, not a switch: 1, 2 and 3 give a flag and 4 gives none.
        int flags;
    } cases[] = {{1, "Bold", 1, 0x10000},       {2, "Italic", 1, 0x20000}, {3, "Underline", 1, 0x40000},
                 {4, "Strikethrough", 1, 0x2}, {5, "Align", 1, 0x400},    {6, "Align", 2, 0x800},
                 {7, "Align", 3, 0x1000},      {8, "Align", 4, 0}};
    // All styles are stored before any is read, so a lookup must pick its own among eight.
    for (const auto& c : cases) {
        const int row = styles->NewDataRow(false);
        styles->SetIntFieldByName(clsString("idStyle"), row, c.id, 0);
        styles->SetIntFieldByName(clsString(c.field), row, c.value, 0);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(archive.GetSheetFontStyles(c.id), c.flags) << c.field << c.value;
    }
    // Id 0 gives the same flag as Bold although no style with that id was added here; an unknown
    // id such as 99 gives none.
    EXPECT_EQ(archive.GetSheetFontStyles(0), 0x10000);
    EXPECT_EQ(archive.GetSheetFontStyles(99), 0);
}

} // namespace sheets
