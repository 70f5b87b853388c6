// Sheets of an archive: computation of their formulas, values imported from XML, and editing of rows and columns.
#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornFerrolo/archive/CellsAhead.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// Goes to the Error field of a formula cell whose value still differed in the last pass
// ComputeSheets allows.
const char* const CircularReference = "Circular reference";
// Takes the place of a whole reference, sheet prefix included, when RewriteFormula finds that one
// of its ends lies in removed rows or columns.
const char* const BrokenReference = "#REF!";

// One formula cell during a computation: its row in the cells table, its position, and its variable's number in
// the scope of the cells.
struct clsComputeCell {
    // Index in the cells row set, used to write Value and Error back; it is not the sheet row,
    // which is cellRow.
    int row;
    int sheet;
    int cellRow;
    int cellColumn;
    clsString formula;
    // The last computed result. It starts as the stored Value, so the first pass already compares
    // against what the table holds.
    clsString value;
    // Set once any pass gives a different value and never reset; such a cell is written back at
    // the end, even if it came back to its first value.
    bool changed = false;
    // Set anew in each pass. After the last one it tells which cells had not settled.
    bool changing = false;
    // While it is -1 the variable is set by name instead of by position.
    int number = -1;
};

// Compares lengths first, so the text comparison runs just for texts of equal length.
bool SameValue(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

// A query of the archive closed when it goes out of scope; its row set read directly.
class clsSheetQuery {
public:
    // Opens the query at once. A negative id stands for a query that did not open, and the
    // destructor then closes nothing.
    clsSheetQuery(clsArchivio& archive, const clsString& select)
        : archive_(archive), id_(archive.SqlQuery(select, false, clsString()))
    {
    }
    // A copy would hold the same id, and the query would be closed twice.
    clsSheetQuery(const clsSheetQuery&) = delete;
    clsSheetQuery& operator=(const clsSheetQuery&) = delete;
    ~clsSheetQuery()
    {
        if (id_ >= 0) {
            archive_.SqlClose(id_);
        }
    }
    int Id() const noexcept { return id_; }
    // Can be null, so callers test it before they walk the rows.
    clsRowSet* Rows() const { return archive_.GetQueryRowSet(id_); }

private:
    clsArchivio& archive_;
    int id_;
};

bool IsTokenSeparator(char c)
{
    // The count 19 covers the listed characters without the terminating zero. The colon, the dot
    // and the dollar sign are not among them, so a range such as $S.A1:B2 stays one token, which
    // RewriteFormula depends on.
    return c != 0 && std::char_traits<char>::find("+-*/~,()<>=#&[] \t\n\r", 19, c) != nullptr;
}

// The formula cut into tokens whose concatenation gives it back: every separator a token of its own, a quoted
// text one token with its quotes.
std::vector<clsString> FormulaTokens(const clsString& formula)
{
    std::vector<clsString> tokens;
    const char* text = formula.Text();
    const int length = formula.Length();
    int start = 0;
    // Emits the text from start up to end and moves start there. An empty stretch emits nothing,
    // so two separators in a row leave no empty token between them. For $S.A1+'x y' the tokens are
    // $S.A1, + and 'x y'.
    auto flush = [&](int end) {
        if (end > start) {
            tokens.emplace_back().Assign(end - start, text + start, 0);
        }
        start = end;
    };
    for (int i = 0; i < length;) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            flush(i);
            int end = i + 1;
            // Looks for the same quote character that opened the text, so the other kind may stand
            // inside. A doubled quote ends one token and starts the next, which still joins back
            // to the same text.
            while (end < length && text[end] != c) {
                ++end;
            }
            // Takes the closing quote in. When the quote is never closed, end is already the
            // length, and the minimum keeps it from passing the end of the text.
            end = std::min(end + 1, length);
            flush(end);
            i = end;
        } else if (IsTokenSeparator(c)) {
            flush(i);
            flush(i + 1);
            ++i;
        } else {
            ++i;
        }
    }
    // The text after the last separator or quote has not been emitted yet.
    flush(length);
    return tokens;
}

// Moves one cell reference by the deltas when it lies at or after the first row and column; false when the
// reference points into rows or columns being removed.
bool MoveReference(clsString& reference, int firstRow, int rowDelta, int firstColumn, int columnDelta, bool removing)
{
    int row = 0;
    int column = 0;
    // The flags carry which parts of the reference are fixed: bit 1 holds the row in place, bit 2
    // the column. They are handed back when the reference is written, so its fixed parts stay
    // marked.
    const int flags = reference.ParseCellReference(row, column);
    // Both conditions must hold for a move: a reference above the first row or left of the first
    // column stays as it is, just as ShiftSheet leaves the cells there in place.
    if (row < firstRow || column < firstColumn) {
        return true;
    }
    // Deltas are negative here, so firstRow - rowDelta is the first row after the removed ones.
    // With firstRow 3 and rowDelta -2 the limit is 5: rows 3 and 4 are gone, while row 5 moves to
    // 3. This test comes before the fixed flags, so a fixed reference into removed rows is broken
    // too.
    if (removing && ((rowDelta < 0 && row < firstRow - rowDelta) || (columnDelta < 0 && column < firstColumn - columnDelta))) {
        return false;
    }
    if ((flags & 1) == 0) {
        row += rowDelta;
    }
    if ((flags & 2) == 0) {
        column += columnDelta;
    }
    reference.AssignCellReference(row, column, flags);
    return true;
}

// Cuts the formula into tokens, moves the references that start with the given sheet prefix and
// joins everything again. Tokens without that prefix, quoted texts and separators are copied
// unchanged, so a reference to another sheet, or one written without a prefix, is not moved.
clsString RewriteFormula(const clsString& formula, const clsString& prefix, int firstRow, int rowDelta, int firstColumn,
                         int columnDelta, bool removing)
{
    clsString result;
    for (const clsString& token : FormulaTokens(formula)) {
        const char lead = token.IsEmpty() ? '\0' : token.Text()[0];
        // A token no longer than the prefix has no reference after it. Quoted texts are left alone
        // even if they contain something that looks like a reference.
        if (token.Length() <= prefix.Length() || lead == '\'' || lead == '"' || !token.StartsWith(prefix, false)) {
            result.Append(token);
            continue;
        }
        const clsString references = token.FromPosition(prefix.Length());
        // A colon makes the token a range. The prefix stands once, before the first end, so the
        // second end is taken without it.
        const int colon = references.FindChar(':');
        clsString first = colon < 0 ? references : references.Left(colon);
        clsString second = colon < 0 ? clsString() : references.FromPosition(colon + 1);
        bool kept = MoveReference(first, firstRow, rowDelta, firstColumn, columnDelta, removing);
        if (colon >= 0) {
            // The move is written before kept, so the second end is handled even if the first
            // failed. One lost end is enough to break the whole range.
            kept = MoveReference(second, firstRow, rowDelta, firstColumn, columnDelta, removing) && kept;
        }
        if (!kept) {
            result.AppendText(BrokenReference);
            continue;
        }
        result.Append(prefix);
        result.Append(first);
        if (colon >= 0) {
            result.AppendChar(':');
            result.Append(second);
        }
    }
    return result;
}

// Goes through the tree depth first, so an element's pair comes before those of its children. A
// pair has the form name:contextRef=value, and SheetImportXML hands the list to the parser as
// variables. The recursion goes as deep as the document is nested.
void Walk(const vornbase::clsXML& node, vornbase::clsStrings& pairs)
{
    const int type = node.GetType();
    if (type == vornbase::clsXML::kElement || type == vornbase::clsXML::kEmptyElement ||
        type == vornbase::clsXML::kTextElement) {
        clsString pair = node.GetName();
        pair.AppendChar(':');
        pair.Append(node.GetAttribute(clsString("contextRef")));
        pair.AppendChar('=');
        pair.Append(node.GetValue());
        pairs.AddString(pair);
    }
    // Nodes of other types give no pair of their own, but their children are still visited.
    for (int i = 0; i < node.ChildCount(); ++i) {
        if (const vornbase::clsXML* child = node.ChildAt(i)) {
            Walk(*child, pairs);
        }
    }
}

} // namespace

// Solves one formula with the variables the parser holds at that moment. Without a parser the
// result is an empty text, which a caller cannot tell from an empty result.
clsString clsArchivio::Solve(const clsString& formula)
{
    clsParser* parser = GetParser();
    return parser != nullptr ? parser->SolveToString(formula, false, false) : clsString();
}

// Loads the cells as parser variables, then solves the formulas over and over until a whole pass
// changes nothing, and only then writes the results to the table. No dependency order is worked
// out: a formula that uses a cell solved after it first sees the old value and is corrected in a
// later pass. Returns 0 without a parser, otherwise 1, even if there is no cells table or some
// cells never settle.
int clsArchivio::ComputeSheets()
{
    clsParser* parser = GetParser();
    if (parser == nullptr) {
        return 0;
    }
    // Variables left by earlier work, such as those SheetImportXML adds, are dropped here so that
    // they cannot mix with the cells.
    parser->ClearVariables();

    std::unordered_map<int, clsString> prefixes;
    {
        // The enclosing block closes this query before the cells are read; the prefixes have been
        // copied into the map by then.
        const clsSheetQuery sheets(*this, clsString("select * from ZSYST_SHEETS"));
        if (const clsRowSet* rows = sheets.Rows()) {
            const int idColumn = rows->GetFieldIndex(clsString("idSheet"));
            const int codeColumn = rows->GetFieldIndex(clsString("Code"));
            for (int row = 0; row < rows->GetRowCount(); ++row) {
                if (rows->GetRow(row) != nullptr) {
                    // A sheet with the code S gets the prefix $S. with its dot, the same form
                    // ShiftSheet builds to find and rewrite references.
                    prefixes[rows->GetIntFieldByColumn(idColumn, row, -1)] =
                        clsString("$") + rows->GetTextFieldByColumn(codeColumn, row, -1) + ".";
                }
            }
        }
    }

    // The cells table read in place (its rows as a select sees them) in one walk, then put in the order of sheet,
    // row and column. Only the few bytes that order and name a cell are kept per cell besides its texts: on a
    // large sheet the memory first touched here is most of the cost.
    clsRowSet* cells = FindRowSet(clsString("ZSYST_CELLS"));
    if (cells == nullptr) {
        return 1;
    }
    struct Column {
        int index;
        int element;
    };
    // Resolves a field name once, before the walk, so the loop over the cells reads by index and
    // not by name.
    const auto column = [cells](const char* name) {
        const int index = cells->GetFieldIndex(clsString(name));
        return Column{index, cells->GetFieldArrayIndex(index)};
    };
    const Column sheetColumn = column("idSheet");
    const Column rowColumn = column("Row");
    const Column columnColumn = column("Column");
    const Column formulaColumn = column("Formula");
    const Column valueColumn = column("Value");
    const Column errorColumn = column("Error");
    // A cell's place; slot numbers the cells in the order read.
    struct Place {
        int sheet;
        int row;
        int column;
        int slot;
        // The slot as last part makes the order total: two cells stored for one place keep the
        // order in which they were read, though std::sort by itself promises nothing for equal
        // elements.
        bool operator<(const Place& other) const noexcept
        {
            return std::tie(sheet, row, column, slot) < std::tie(other.sheet, other.row, other.column, other.slot);
        }
    };
    std::vector<Place> places;
    // Each cell's table row and stored value by slot; its formula's position in formulas, -1 for a value cell.
    std::vector<int> tableRows;
    std::vector<clsString> values;
    std::vector<int> formulaOf;
    std::vector<clsString> formulas;
    // Memory reserved and never written costs nothing.
    const auto rowCount = static_cast<std::size_t>(std::max(cells->GetRowCount(), 0));
    places.reserve(rowCount);
    tableRows.reserve(rowCount);
    values.reserve(rowCount);
    formulaOf.reserve(rowCount);
    formulas.reserve(rowCount);
    for (int row = 0; row < cells->GetRowCount(); ++row) {
        const clsRow* storedRow = cells->GetRow(row);
        if (storedRow == nullptr || storedRow->IsDeleted() || storedRow->IsHidden()) {
            continue;
        }
        const int cellRow = storedRow->GetIntValue(rowColumn.index, rowColumn.element);
        const int cellColumn = storedRow->GetIntValue(columnColumn.index, columnColumn.element);
        // Positions count from 1. A cell outside them becomes neither a variable nor a computed
        // cell, and its stored error is not cleared.
        if (cellRow <= 0 || cellColumn <= 0) {
            continue;
        }
        const int slot = static_cast<int>(places.size());
        const int sheet = storedRow->GetIntValue(sheetColumn.index, sheetColumn.element);
        places.push_back(Place{sheet, cellRow, cellColumn, slot});
        tableRows.push_back(row);
        // The slot is an index into tableRows, values and formulaOf, so each of them must get
        // exactly one entry for every cell kept.
        values.push_back(storedRow->GetTextValue(valueColumn.index, valueColumn.element));
        clsString formula = storedRow->GetTextValue(formulaColumn.index, formulaColumn.element);
        // The size is read before the formula is added below, which makes it the position the
        // formula is about to get.
        formulaOf.push_back(formula.IsEmpty() ? -1 : static_cast<int>(formulas.size()));
        if (!formula.IsEmpty()) {
            formulas.push_back(std::move(formula));
        }
        // Errors of an earlier computation are cleared, but a write is made just where there is
        // one.
        if (!storedRow->GetTextValue(errorColumn.index, errorColumn.element).IsEmpty()) {
            cells->SetTextFieldByColumn(errorColumn.index, row, clsString(), -1);
        }
    }
    // Cells are mostly stored in their order already.
    if (!std::is_sorted(places.begin(), places.end())) {
        std::sort(places.begin(), places.end());
    }

    // A cell's variable is named after its sheet's prefix and its reference. Names are built a few times per cell:
    // the prefix of the sheet last asked for is kept at hand, and the name is copied over, not grown.
    clsString reference;
    int prefixSheet = 0;
    const clsString* prefix = nullptr;
    bool prefixKnown = false;
    // Builds the name into the caller's buffer. The cached pointer leads into the prefixes map,
    // which must not change from here on. A sheet without an entry gives the bare reference. The
    // reference buffer is shared by all calls, so it cannot serve as the name itself.
    const auto cellName = [&](int sheet, int cellRow, int cellColumn, clsString& name) {
        if (!prefixKnown || sheet != prefixSheet) {
            const auto found = prefixes.find(sheet);
            prefix = found != prefixes.end() ? &found->second : nullptr;
            prefixSheet = sheet;
            prefixKnown = true;
        }
        if (prefix != nullptr) {
            name.AssignString(*prefix);
        } else {
            name.Truncate(0);
        }
        reference.AssignCellReference(cellRow, cellColumn);
        name.Append(reference);
    };
    // The formula cells in the order of the places; formulaOf then gives a slot's formula cell.
    std::vector<clsComputeCell> computed;
    computed.reserve(formulas.size());
    for (const Place& place : places) {
        // Taken by reference because its meaning changes in this loop: before, an index into
        // formulas in reading order, afterwards an index into computed in sheet order. If two
        // formula cells were read in reverse order, their entries go from 0 and 1 to 1 and 0.
        int& formula = formulaOf[static_cast<std::size_t>(place.slot)];
        if (formula >= 0) {
            const auto slot = static_cast<std::size_t>(place.slot);
            // The formula is moved, but the value is copied: the original is moved into the
            // parser's variable further down, and the cell needs its own to compare against.
            computed.push_back(clsComputeCell{tableRows[slot], place.sheet, place.row, place.column,
                                              std::move(formulas[static_cast<std::size_t>(formula)]), values[slot]});
            formula = static_cast<int>(computed.size()) - 1;
        }
    }
    // Assigning a new vector gives the storage back before the variables are made, which clear()
    // would not do.
    formulas = std::vector<clsString>();
    tableRows = std::vector<int>();

    // Added in name order (cells of one name in their sheet, row and column order, the last one's value kept), so
    // that each lands at the end of the scope. Names agreeing in their key are built again to be compared.
    struct Variable {
        NameKey key;
        int place;
    };
    std::vector<Variable> variables;
    variables.reserve(places.size());
    clsString name;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // One buffer serves every cell, since the list keeps just a key and a place for each. Full
        // names are not stored.
        cellName(places[i].sheet, places[i].row, places[i].column, name);
        variables.push_back(Variable{KeyOf(name.Text(), name.Length()), static_cast<int>(i)});
    }
    clsString other;
    std::sort(variables.begin(), variables.end(), [&](const Variable& a, const Variable& b) {
        // Different keys decide at once, and the two names are built just when the keys agree. The
        // place as last criterion keeps cells of one name in a fixed order.
        if (!(a.key == b.key)) {
            return a.key < b.key;
        }
        const Place& first = places[static_cast<std::size_t>(a.place)];
        const Place& second = places[static_cast<std::size_t>(b.place)];
        cellName(first.sheet, first.row, first.column, name);
        cellName(second.sheet, second.row, second.column, other);
        const int order = CompareNames(name.Text(), name.Length(), other.Text(), other.Length());
        return order != 0 ? order < 0 : a.place < b.place;
    });
    parser->ReserveVariables(static_cast<int>(variables.size()));
    clsVariabili* scope = parser->InnermostScope();
    for (const Variable& variable : variables) {
        const Place& place = places[static_cast<std::size_t>(variable.place)];
        const auto slot = static_cast<std::size_t>(place.slot);
        cellName(place.sheet, place.row, place.column, name);
        clsOperando value;
        // Empties the entry in values. Formula cells have their own copy by now, so nothing reads
        // the entry afterwards.
        value.TakeString(std::move(values[slot]));
        const int number = parser->TakeVariable(name, std::move(value));
        // Remembers where the variable sits in the scope, so the passes below can set it without
        // building its name.
        if (formulaOf[slot] >= 0) {
            computed[static_cast<std::size_t>(formulaOf[slot])].number = number;
        }
    }
    variables = std::vector<Variable>();
    places = std::vector<Place>();
    values = std::vector<clsString>();
    formulaOf = std::vector<int>();

    // Sheets whose values never settle stop after this many passes; the cells still changing are reported.
    const long long passLimit = std::max<long long>(100, static_cast<long long>(computed.size()) + 1);
    // The limit covers the slowest chain. If each of n formulas uses the one solved after it, one
    // more cell becomes right per pass, and a further pass must find no change: n + 1 in all. So
    // 20 formulas get 100 passes and 500 get 501.
    bool settled = false;
    // Each formula cell's variable by its number in the scope, while no formula adds a variable there.
    const int entries = scope->EntryCount();
    clsOperando operand;
    clsString value;
    for (long long pass = 0; pass < passLimit && !settled; ++pass) {
        // Assumed until one cell of this pass gives a new value. With no formula cells the first
        // pass leaves it true and the loop ends.
        settled = true;
        for (clsComputeCell& cell : computed) {
            // A formula that cannot be solved counts as an empty value, so a result left from the
            // cell before is not taken for its own.
            if (parser->Solve(cell.formula, value, false, false) != 0) {
                value.Truncate(0);
            }
            cell.changing = !SameValue(value, cell.value);
            if (cell.changing) {
                settled = false;
                cell.changed = true;
                cell.value.AssignString(value);
            }
            // The variable is set at once and not after the pass, so formulas solved later in the
            // same pass already use the new value.
            operand.SetString(cell.value);
            // The number is trusted only while the scope has as many entries as before the passes.
            // Once a formula has added a variable the positions may have shifted, and the cell is
            // then found by its name.
            if (cell.number < 0 || scope->EntryCount() != entries || !scope->SetValueAt(cell.number, operand)) {
                cellName(cell.sheet, cell.cellRow, cell.cellColumn, name);
                parser->SetVariable(name, operand);
            }
        }
    }
    // The table is written once, after the passes, so intermediate values never reach it.
    for (const clsComputeCell& cell : computed) {
        if (cell.changed) {
            cells->SetTextFieldByColumn(valueColumn.index, cell.row, cell.value, -1);
        }
        // Cells that settled keep a clean Error field even if others did not. A cell still
        // changing gets both its last value and the error text.
        if (!settled && cell.changing) {
            cells->SetTextFieldByColumn(errorColumn.index, cell.row, clsString(CircularReference), -1);
        }
    }
    // The archive counts as modified as soon as there is a formula cell, even if no value came out
    // different.
    if (!computed.empty()) {
        SetModified();
    }
    return 1;
}

// Turns the XML into parser variables, then solves the Reference text of each selected cell and
// stores the result as its Value. The variables must be added before the first Solve. They are not
// removed afterwards and remain until the parser is cleared, as ComputeSheets does.
int clsArchivio::SheetImportXML(const clsString& xml)
{
    clsParser* parser = GetParser();
    if (parser == nullptr) {
        return 0;
    }
    vornbase::clsXML document;
    // If the text cannot be parsed no variables are added, but the references below are still
    // solved with what the parser already holds.
    if (document.Parse(xml) >= 0) {
        vornbase::clsStrings pairs;
        Walk(document, pairs);
        parser->AddVariables(pairs);
    }
    const clsSheetQuery query(*this, clsString("select * from ZSYST_CELLS where Reference>' ' order by Row,Column"));
    if (clsRowSet* cells = query.Rows()) {
        const int referenceColumn = cells->GetFieldIndex(clsString("Reference"));
        const int valueColumn = cells->GetFieldIndex(clsString("Value"));
        for (int row = 0; row < cells->GetRowCount(); ++row) {
            if (cells->GetRow(row) != nullptr) {
                cells->SetTextFieldByColumn(valueColumn, row,
                                            Solve(cells->GetTextFieldByColumn(referenceColumn, row, -1)), -1);
                SetModified();
            }
        }
    }
    return 1;
}

// Rewrites a single formula and touches no cell. Since nothing counts as removed, a negative delta
// moves references and does not turn them into the broken mark.
clsString clsArchivio::UpdateSheetFormula(const clsString& formula, const clsString& prefix, int firstRow, int rowDelta,
                                          int firstColumn, int columnDelta)
{
    return RewriteFormula(formula, prefix, firstRow, rowDelta, firstColumn, columnDelta, false);
}

// Opens a gap by shifting the cells at or after both the first row and the first column. A
// negative count is taken as 0, so rows and columns can be inserted separately or together. Height
// and width are the sizes given to the new rows and columns. Returns 0 if there is nothing to do.
int clsArchivio::InsertSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount,
                                     int height, int width)
{
    if (CurrentSlot() == nullptr || (rowCount <= 0 && columnCount <= 0) || sheet < 0) {
        return 0;
    }
    return ShiftSheet(sheet, firstRow, std::max(rowCount, 0), firstColumn, std::max(columnCount, 0), height, width,
                      false);
}

// Deletes the cells in the removed rows and columns, then shifts the rest back by negative deltas.
// With firstRow 3 and rowCount 2 the cells of rows 3 and 4 go, and row 5 becomes row 3. Cells left
// of firstColumn or above firstRow are neither deleted nor shifted.
int clsArchivio::RemoveSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount)
{
    if (CurrentSlot() == nullptr || (rowCount <= 0 && columnCount <= 0) || sheet < 0) {
        return 0;
    }
    // A negative count would otherwise turn into a positive delta below and shift the cells the
    // wrong way.
    rowCount = std::max(rowCount, 0);
    columnCount = std::max(columnCount, 0);
    // The cells inside the removed rows and columns go first, so no two cells end at one position.
    const clsString where = clsString("delete from ZSYST_CELLS where idSheet=") + sheet;
    // Cells left in place would meet the cells shifted onto them: nothing is shifted then.
    if (rowCount > 0 && !SqlExecute(where + " and Row>=" + firstRow + " and Row<" + (firstRow + rowCount) +
                                        " and Column>=" + firstColumn,
                                    false)) {
        return 0;
    }
    if (columnCount > 0 && !SqlExecute(where + " and Column>=" + firstColumn + " and Column<" +
                                           (firstColumn + columnCount) + " and Row>=" + firstRow,
                                       false)) {
        return 0;
    }
    // The two sizes have no effect here, because ShiftSheet uses them just for positive deltas.
    return ShiftSheet(sheet, firstRow, -rowCount, firstColumn, -columnCount, 50, 50, true);
}

// Shifts by signed deltas and deletes nothing first, so cells shifted back are not kept from
// landing on places already taken. References follow the shift without becoming broken marks.
int clsArchivio::ShiftSheetElements(int sheet, int firstRow, int rowDelta, int firstColumn, int columnDelta, int height,
                                    int width)
{
    if (CurrentSlot() == nullptr || (rowDelta == 0 && columnDelta == 0) || sheet < 0) {
        return 0;
    }
    return ShiftSheet(sheet, firstRow, rowDelta, firstColumn, columnDelta, height, width, false);
}

// The order of steps matters: cells are shifted first, then the sizes get their new entries, then
// FillSheet fills the gap, and last the formulas are rewritten. Had FillSheet run before the
// shift, it would have found the old places still occupied and left the gap empty.
int clsArchivio::ShiftSheet(int sheet, int firstRow, int rowDelta, int firstColumn, int columnDelta, int height,
                            int width, bool removing)
{
    const clsSheetQuery sheets(*this, clsString("select * from ZSYST_SHEETS where idSheet=") + sheet);
    const clsString prefix =
        clsString("$") + SqlGetTextFieldByNameRow(sheets.Id(), 0, clsString("Code"), -1) + ".";
    {
        // The block closes this query before FillSheet reads the cells again with a query of its
        // own.
        const clsSheetQuery query(*this, clsString("select * from ZSYST_CELLS where idSheet=") + sheet + " and Row>=" +
                                             firstRow + " and Column>=" + firstColumn + " order by Row,Column");
        if (clsRowSet* cells = query.Rows()) {
            const int rowColumn = cells->GetFieldIndex(clsString("Row"));
            const int columnColumn = cells->GetFieldIndex(clsString("Column"));
            for (int row = 0; row < cells->GetRowCount(); ++row) {
                if (cells->GetRow(row) == nullptr) {
                    continue;
                }
                const int cellRow = cells->GetIntFieldByColumn(rowColumn, row, -1);
                const int cellColumn = cells->GetIntFieldByColumn(columnColumn, row, -1);
                if (cellRow <= 0 && cellColumn <= 0) {
                    continue;
                }
                if (rowDelta != 0) {
                    cells->SetIntFieldByColumn(rowColumn, row, cellRow + rowDelta, -1);
                }
                if (columnDelta != 0) {
                    cells->SetIntFieldByColumn(columnColumn, row, cellColumn + columnDelta, -1);
                }
            }
        }
    }
    std::vector<int> heights;
    std::vector<int> widths;
    // The default 0 brings the stored sizes back unchanged, so a line without a size is not given
    // one when the list is stored again.
    GetSheetColRowDims(sheet, heights, false, 0);
    GetSheetColRowDims(sheet, widths, true, 0);
    // Sizes are indexed by row or column number, with element 0 before the first line. A list
    // shorter than the place is padded with 0 first. Inserting 2 lines of size 50 at 5 into {0,
    // 20, 20} gives {0, 20, 20, 0, 0, 50, 50}, so the last row is 6.
    auto insert = [](std::vector<int>& sizes, int at, int count, int size) {
        const std::size_t index = static_cast<std::size_t>(std::max(at, 0));
        if (sizes.size() < index) {
            sizes.resize(index, 0);
        }
        sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(index), static_cast<std::size_t>(count), size);
    };
    if (rowDelta > 0) {
        insert(heights, firstRow, rowDelta, height);
        // Hidden sizes are not protected here: they are negative and have to move along with their
        // rows. Keeping them would leave the old line hidden.
        SetSheetColRowDims(sheet, heights, false, false);
    }
    if (columnDelta > 0) {
        insert(widths, firstColumn, columnDelta, width);
        SetSheetColRowDims(sheet, widths, true, false);
    }
    if (rowDelta > 0 || columnDelta > 0) {
        // One is taken off for element 0, so the last index is the number of rows or columns. An
        // empty list gives -1, and FillSheet then goes by the cells present.
        FillSheet(sheet, static_cast<int>(heights.size()) - 1, static_cast<int>(widths.size()) - 1);
    }
    // The select names no sheet, because formulas on other sheets can refer to this one by its
    // prefix too.
    const clsSheetQuery formulas(*this, clsString("select * from ZSYST_CELLS where Formula#") + prefix.Quote('\''));
    if (clsRowSet* cells = formulas.Rows()) {
        const int formulaColumn = cells->GetFieldIndex(clsString("Formula"));
        for (int row = 0; row < cells->GetRowCount(); ++row) {
            if (cells->GetRow(row) == nullptr) {
                continue;
            }
            const clsString formula = cells->GetTextFieldByColumn(formulaColumn, row, -1);
            const clsString rewritten =
                RewriteFormula(formula, prefix, firstRow, rowDelta, firstColumn, columnDelta, removing);
            // Formulas that mention the prefix but were not altered are not written again.
            if (!SameValue(rewritten, formula)) {
                cells->SetTextFieldByColumn(formulaColumn, row, rewritten, -1);
            }
        }
    }
    SetModified();
    return 1;
}

// Turns the sign of the stored sizes, a negative size marking a hidden line. The same call hides a
// visible line and shows a hidden one: 80 becomes -80, and a second call makes it 80 again. False
// is returned just without a current slot or with both counts 0; an unknown sheet still gives
// true.
bool clsArchivio::HideShowSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount)
{
    if (CurrentSlot() == nullptr || (rowCount == 0 && columnCount == 0)) {
        return false;
    }
    clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"));
    const int row = sheets != nullptr ? sheets->FindRowByIntName(clsString("idSheet"), sheet, false, false) : -1;
    if (row < 0) {
        return true;
    }
    auto negate = [&](const char* name, int first, int count) {
        const int column = sheets->GetFieldIndex(clsString(name));
        // A negative start is raised to 0, but the end still counts from the start given: first -1
        // with count 3 covers elements 0 and 1.
        for (int element = std::max(first, 0); column >= 0 && element < first + count; ++element) {
            if (element >= sheets->GetFieldArrayCount(column, row)) {
                break;
            }
            const int size = sheets->GetIntFieldByColumn(column, row, element);
            // Zero has no sign to turn, and the smallest int has no positive counterpart, so
            // negating it would overflow.
            if (size != 0 && size != std::numeric_limits<int>::min()) {
                sheets->SetIntFieldByColumn(column, row, -size, element);
            }
        }
    };
    negate("ColumnWidths", firstColumn, columnCount);
    negate("RowHeights", firstRow, rowCount);
    SetModified();
    return true;
}

// Copies the stored heights or widths, with defaultSize in place of each 0. Negative sizes of
// hidden lines come back as they are. The list is emptied first, so it is empty when 0 is returned
// for a missing sheet or field.
int clsArchivio::GetSheetColRowDims(int sheet, std::vector<int>& dims, bool columns, int defaultSize)
{
    dims.clear();
    clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"));
    if (sheet < 0 || sheets == nullptr) {
        return 0;
    }
    const int row = sheets->FindRowByIntName(clsString("idSheet"), sheet, false, false);
    const int column = sheets->GetFieldIndex(clsString(columns ? "ColumnWidths" : "RowHeights"));
    if (row < 0 || column < 0) {
        return 0;
    }
    const int count = sheets->GetFieldArrayCount(column, row);
    for (int element = 0; element < count; ++element) {
        const int size = sheets->GetIntFieldByColumn(column, row, element);
        dims.push_back(size != 0 ? size : defaultSize);
    }
    return static_cast<int>(dims.size());
}

// Writes the sizes that differ from the stored ones. Elements beyond the end of dims stay, so a
// shorter list does not shorten the field. With {0, 20, -30} stored and {0, 25, 40} given,
// keepHidden leaves {0, 25, -30}; without it the result is {0, 25, 40}.
void clsArchivio::SetSheetColRowDims(int sheet, const std::vector<int>& dims, bool columns, bool keepHidden)
{
    clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"));
    if (CurrentSlot() == nullptr || sheet < 0 || sheets == nullptr) {
        return;
    }
    const int row = sheets->FindRowByIntName(clsString("idSheet"), sheet, false, false);
    const int column = sheets->GetFieldIndex(clsString(columns ? "ColumnWidths" : "RowHeights"));
    if (row < 0 || column < 0) {
        return;
    }
    const int stored = sheets->GetFieldArrayCount(column, row);
    for (std::size_t i = 0; i < dims.size(); ++i) {
        const int element = static_cast<int>(i);
        const int old = element < stored ? sheets->GetIntFieldByColumn(column, row, element) : 0;
        // An element past the stored end is written even when its size is 0, so that the field
        // reaches the length of dims.
        if ((element >= stored || old != dims[i]) && !(keepHidden && old < 0)) {
            sheets->SetIntFieldByColumn(column, row, dims[i], element);
        }
    }
    SetModified();
}

// Gives one size to the elements already stored and adds none. Hidden lines get it as well, so a
// positive size shows them again.
void clsArchivio::DefaultSheetColRowDim(int sheet, bool columns, int size)
{
    clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"));
    if (CurrentSlot() == nullptr || sheet < 0 || sheets == nullptr) {
        return;
    }
    const int row = sheets->FindRowByIntName(clsString("idSheet"), sheet, false, false);
    const int column = sheets->GetFieldIndex(clsString(columns ? "ColumnWidths" : "RowHeights"));
    if (row < 0 || column < 0) {
        return;
    }
    const int count = sheets->GetFieldArrayCount(column, row);
    for (int element = 0; element < count; ++element) {
        sheets->SetIntFieldByColumn(column, row, size, element);
    }
    SetModified();
}

namespace {

// Each thread has its own pointer, so a block set on one thread is not picked up by a FillSheet
// running on another.
thread_local clsCellsBlock* cellsAhead = nullptr;

}  // namespace

// Builds the empty cells of a whole sheet from the table definition alone, without an archive, so
// that FillSheet can later take them over. A definition lacking one of the three position fields,
// or a size that is not positive, gives a block without cells.
clsCellsBlock MakeCellsBlock(const clsTableInfo& definition, int sheet, int rows, int columns)
{
    clsCellsBlock block;
    const int sheetColumn = definition.GetFieldIndex(clsString("idSheet"));
    const int rowColumn = definition.GetFieldIndex(clsString("Row"));
    const int columnColumn = definition.GetFieldIndex(clsString("Column"));
    if (sheetColumn < 0 || rowColumn < 0 || columnColumn < 0 || definition.FieldTypes.FindChar('=') >= 0 || rows <= 0 ||
        columns <= 0)
        return block;
    block.sheet = sheet;
    block.rows = rows;
    block.columns = columns;
    // Names and types are kept so that FillSheet can check that its table still has the layout the
    // cells were made for.
    block.names = definition.GetFieldNames();
    block.types = definition.FieldTypes;
    // The casts come before the multiplication, as the product of two ints could overflow.
    block.cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    // Row by row, counted from 1: a cell lies at (row - 1) * columns + column - 1. With 4 columns,
    // row 2 and column 3 give 6. FillSheet computes the same index, so the two must change
    // together.
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            auto cell = std::make_unique<clsRowData>(nullptr, false);
            cell->CreateFields(definition);
            cell->SetIntValue(sheetColumn, sheet, 0);
            cell->SetIntValue(rowColumn, row, 0);
            cell->SetIntValue(columnColumn, column, 0);
            block.cells.push_back(std::move(cell));
        }
    }
    return block;
}

// Offers the block to FillSheet on this thread for as long as this object lives. The address is
// kept, not a copy, so the block must outlive the object, and FillSheet moves cells out of it. The
// pointer found before is saved, which lets such objects be nested.
clsCellsAhead::clsCellsAhead(clsCellsBlock& block) noexcept : previous_(cellsAhead)
{
    cellsAhead = &block;
}

clsCellsAhead::~clsCellsAhead()
{
    // Brings back the block of the enclosing scope, or null. This works when objects end in
    // reverse order and on the thread that made them.
    cellsAhead = previous_;
}

clsCellsBlock* clsCellsAhead::Current() noexcept
{
    return cellsAhead;
}

// Makes the missing cells so that the sheet is a full rectangle from row 1 and column 1, and
// returns how many were made. Cells already there are not touched.
int clsArchivio::FillSheet(int sheet, int rows, int columns)
{
    if (CurrentSlot() == nullptr || sheet < 0) {
        return 0;
    }
    const clsSheetQuery query(*this, clsString("select * from ZSYST_CELLS where idSheet=") + sheet);
    clsRowSet* cells = query.Rows();
    if (cells == nullptr) {
        return 0;
    }
    const int sheetColumn = cells->GetFieldIndex(clsString("idSheet"));
    const int rowColumn = cells->GetFieldIndex(clsString("Row"));
    const int columnColumn = cells->GetFieldIndex(clsString("Column"));
    std::vector<std::pair<int, int>> present;
    for (int row = 0; row < cells->GetRowCount(); ++row) {
        if (cells->GetRow(row) == nullptr) {
            continue;
        }
        const int cellRow = cells->GetIntFieldByColumn(rowColumn, row, -1);
        const int cellColumn = cells->GetIntFieldByColumn(columnColumn, row, -1);
        // The rectangle grows to take in cells beyond the size asked for, so the result can be
        // larger than the arguments.
        rows = std::max(rows, cellRow);
        columns = std::max(columns, cellColumn);
        present.emplace_back(cellRow, cellColumn);
    }
    // The binary search below needs the pairs in order.
    std::sort(present.begin(), present.end());
    // The cells made ahead join the table in one pass, in the order they would have been made here.
    clsCellsBlock* ahead = clsCellsAhead::Current();
    clsRowSet* table = cells->GetSourceTable();
    // The block is used just when it fits fully: same sheet, large enough, complete, and with the
    // field names and types of the table. Otherwise the cells are made one by one.
    if (ahead != nullptr &&
        (table == nullptr || ahead->sheet != sheet || rows > ahead->rows || columns > ahead->columns ||
         ahead->cells.size() != static_cast<std::size_t>(ahead->rows) * static_cast<std::size_t>(ahead->columns) ||
         table->TableInfo().FieldTypes != ahead->types || table->TableInfo().GetFieldNames() != ahead->names)) {
        ahead = nullptr;
    }
    std::vector<std::unique_ptr<clsRowData>> made;
    int created = 0;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (std::binary_search(present.begin(), present.end(), std::make_pair(row, column))) {
                continue;
            }
            if (ahead != nullptr) {
                // The row step is the block's own column count, which may be larger than the
                // sheet's.
                auto& cell = ahead->cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ahead->columns) +
                                          static_cast<std::size_t>(column - 1)];
                if (cell != nullptr) {
                    // Leaves a null in the block, so a cell is handed out once. A later call that
                    // needs the same place finds the null and makes a new cell.
                    made.push_back(std::move(cell));
                    ++created;
                    continue;
                }
                // A place the block no longer holds is made here, after those taken before it.
                table->AppendMadeRows(std::move(made));
                // The vector has been moved from, and clearing it puts it back in a known empty
                // state before more cells are collected.
                made.clear();
            }
            const int added = cells->NewDataRow(false);
            if (added < 0) {
                continue;
            }
            cells->SetIntFieldByColumn(sheetColumn, added, sheet, -1);
            cells->SetIntFieldByColumn(rowColumn, added, row, -1);
            cells->SetIntFieldByColumn(columnColumn, added, column, -1);
            ++created;
        }
    }
    // Cells are collected only with a usable block, and that required a source table, so table is
    // not null here.
    if (!made.empty()) {
        table->AppendMadeRows(std::move(made));
    }
    if (clsRowSet* sheets = FindRowSet(clsString("ZSYST_SHEETS"))) {
        const int row = sheets->FindRowByIntName(clsString("idSheet"), sheet, false, false);
        if (row >= 0) {
            for (const auto& [name, element] : {std::pair<const char*, int>{"RowHeights", rows},
                                                std::pair<const char*, int>{"ColumnWidths", columns}}) {
                const int column = sheets->GetFieldIndex(clsString(name));
                if (column >= 0 && element >= 0) {
                    // Writes the last element back with the value read from it. This extends the
                    // size list to the last row or column without altering a size already stored
                    // there.
                    sheets->SetIntFieldByColumn(column, row, sheets->GetIntFieldByColumn(column, row, element), element);
                }
            }
        }
    }
    SetModified();
    return created;
}

namespace {

// Merges the lines' values into the sheet from the place given on, a cell made where a place holds none; only
// counting, the sheet is left as it is. The places that held no cell; -1 for a merge that does nothing (no current
// user, no such place or no cells' table).
std::int64_t Merge(clsArchivio& archive, int sheet, int firstRow, int firstColumn, const vornbase::clsCStrings& lines,
                   char separator, char quote, bool write)
{
    // The checks come before the query, so a refused merge leaves no trace; both callers tell it
    // apart by the negative result.
    if (archive.GetCurrentUser() == nullptr || firstRow <= 0 || firstColumn <= 0 || sheet < 0) {
        return -1;
    }
    const clsSheetQuery query(archive, clsString("select * from ZSYST_CELLS where idSheet=") + sheet + " and Row>=" +
                                           firstRow + " and Column>=" + firstColumn + " order by Row,Column");
    clsRowSet* cells = query.Rows();
    if (cells == nullptr) {
        return -1;
    }
    const int sheetColumn = cells->GetFieldIndex(clsString("idSheet"));
    const int rowColumn = cells->GetFieldIndex(clsString("Row"));
    const int columnColumn = cells->GetFieldIndex(clsString("Column"));
    const int formulaColumn = cells->GetFieldIndex(clsString("Formula"));
    const int valueColumn = cells->GetFieldIndex(clsString("Value"));
    // Each entry pairs a position with its index in the row set. Sorted by position first, it lets
    // a value find its cell without another query.
    std::vector<std::pair<std::pair<int, int>, int>> present;
    for (int row = 0; row < cells->GetRowCount(); ++row) {
        if (cells->GetRow(row) != nullptr) {
            present.push_back({{cells->GetIntFieldByColumn(rowColumn, row, -1),
                                cells->GetIntFieldByColumn(columnColumn, row, -1)},
                               row});
        }
    }
    std::sort(present.begin(), present.end());
    std::int64_t added = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const clsString* line = lines.GetItem(i);
        // A null line still takes up its sheet row, because the row comes from i.
        if (line == nullptr) {
            continue;
        }
        // A quote of 0 switches quoting off.
        const vornbase::clsCStrings values =
            vornbase::clsCStrings::InitSplit(*line, separator, false, quote, quote != 0);
        for (int j = 0; j < values.Count(); ++j) {
            // The first value of the first line lands on the place given. From row 3 and column 2,
            // the third value of the second line goes to row 4, column 4.
            const std::pair<int, int> position{firstRow + i, firstColumn + j};
            // Row set indexes start at 0, so -1 sorts before the entries of the position and the
            // search stops at the first one, even when several cells share the place.
            const auto found = std::lower_bound(present.begin(), present.end(), std::make_pair(position, -1));
            int row = found != present.end() && found->first == position ? found->second : -1;
            // Counted before the write test, so a counting run and a writing run over the same
            // sheet give the same number.
            added += row < 0 ? 1 : 0;
            if (!write) {
                continue;
            }
            if (row < 0) {
                row = cells->NewDataRow(false);
                if (row < 0) {
                    continue;
                }
                cells->SetIntFieldByColumn(sheetColumn, row, sheet, -1);
                cells->SetIntFieldByColumn(rowColumn, row, position.first, -1);
                cells->SetIntFieldByColumn(columnColumn, row, position.second, -1);
            }
            const clsString value = values.GetValue(j);
            // A leading equals sign makes the text a formula, kept with its sign, while Value is
            // emptied until a computation fills it. Other text goes to Value and removes an
            // existing formula. An empty value therefore clears both fields of a cell already
            // there.
            const bool formula = !value.IsEmpty() && value.Text()[0] == '=';
            cells->SetTextFieldByColumn(formulaColumn, row, formula ? value : clsString(), -1);
            cells->SetTextFieldByColumn(valueColumn, row, formula ? clsString() : value, -1);
        }
    }
    return added;
}

} // namespace

// Stores the values but computes nothing. A merge that made no new cell returns 0 and still marks
// the archive as modified, since existing cells may have been overwritten. The result is true even
// for a merge that was refused.
bool clsArchivio::MergeSheetFromCSV(int sheet, int firstRow, int firstColumn, const vornbase::clsCStrings& lines,
                                    char separator, char quote)
{
    if (Merge(*this, sheet, firstRow, firstColumn, lines, separator, quote, true) >= 0) {
        SetModified();
    }
    return true;
}

// Tells beforehand how many cells MergeSheetFromCSV would have to make, using the same code
// without writing. A refused merge gives 0 too, so 0 does not tell whether the merge would take
// place.
std::int64_t clsArchivio::MergeSheetFromCSVAdds(int sheet, int firstRow, int firstColumn,
                                                const vornbase::clsCStrings& lines, char separator, char quote)
{
    return std::max<std::int64_t>(Merge(*this, sheet, firstRow, firstColumn, lines, separator, quote, false), 0);
}

// Packs the style fields of the query's current row into one number, a bit for each attribute set.
// Without a current row the result is 0, the same as for a plain style.
int clsArchivio::SqlGetSheetFontStyles(int queryId)
{
    if (SqlGetCurrentRow(queryId) < 0) {
        return 0;
    }
    int flags = 0;
    if (SqlGetIntFieldByName(queryId, clsString("Bold"), -1) != 0) {
        flags |= 0x10000;
    }
    if (SqlGetIntFieldByName(queryId, clsString("Italic"), -1) != 0) {
        flags |= 0x20000;
    }
    if (SqlGetIntFieldByName(queryId, clsString("Underline"), -1) != 0) {
        flags |= 0x40000;
    }
    if (SqlGetIntFieldByName(queryId, clsString("Strikethrough"), -1) != 0) {
        flags |= 0x2;
    }
    // The three alignments use separate bits and at most one of them is set; any other value of
    // Align adds nothing.
    switch (SqlGetIntFieldByName(queryId, clsString("Align"), -1)) {
    case 1:
        flags |= 0x400;
        break;
    case 2:
        flags |= 0x800;
        break;
    case 3:
        flags |= 0x1000;
        break;
    default:
        break;
    }
    return flags;
}

// Reads the flags of a style by its number, with 0 and negative numbers standing for style 1. An
// unknown style gives 0.
int clsArchivio::GetSheetFontStyles(int style)
{
    const clsSheetQuery query(*this, clsString("select * from ZSYST_STYLES where idStyle=") + (style <= 0 ? 1 : style));
    if (query.Id() < 0 || SqlGetRowCount(query.Id()) <= 0) {
        return 0;
    }
    // SqlGetSheetFontStyles reads the current row, so the query is put on its first one before the
    // call.
    SqlFirst(query.Id());
    return SqlGetSheetFontStyles(query.Id());
}

} // namespace ferrolo
