/*
 * Turns rows into tab-separated lines and back, and edits whole columns. SaveToTxt and
 * MergeFromTxt only put file access around SaveToList and MergeFromList. The column methods have
 * to keep the definition in info_, the values in the rows and the per-column lists in step. In a
 * set that has a source_, exchanging, moving, removing and renaming a field are handed to that
 * source.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/SqlText.h"

#include "engine/VornBase/clsCStrings.h"

namespace ferrolo {

using namespace sqltext;

namespace {

// The end of the line counts as a last tab, so there is at least one cell even for an empty line,
// and callers may use the first without a check. "a\t\tb" gives "a", "" and "b". Quotes stay on
// the cells, hence Unquoted in the callers.
std::vector<clsString> Cells(const clsString& line)
{
    std::vector<clsString> cells;
    int start = 0;
    for (int at = 0; at <= line.Length(); ++at) {
        if (at == line.Length() || line.Text()[at] == '\t') {
            cells.push_back(line.Mid(start, at - start));
            start = at + 1;
        }
    }
    return cells;
}

// A line counts against the row budget while the list is made, before it is added.
void AddLine(vornbase::clsCStrings& lines, const clsString& line, clsHeldBytes& held)
{
    held.Take(line.Length() + kValueCostBytes);
    lines.AddCopies(line, 1);
}

} // namespace

// Writes an optional header and one line per visible row, and always returns 1, also when no row
// qualifies.
int clsRowSet::SaveToList(vornbase::clsCStrings& lines, bool trim, int mode, const clsString& lineBreak, bool chosen,
                          const std::vector<int>& rows, bool header) const
{
    // One counter serves the whole export, so the header and all rows add up against the same
    // budget.
    clsHeldBytes held;
    if (header) {
        clsString line;
        for (int i = 0; i < GetFieldCount(); ++i) {
            if (i > 0)
                line.AppendChar('\t');
            // The names are quoted here and unquoted again by MergeFromList when it matches them
            // to fields.
            line.Append(GetFieldName(i).Quote('"'));
        }
        AddLine(lines, line, held);
    }
    // ChosenRows takes an "all rows" switch, the opposite of chosen, hence the negation.
    for (int row : ChosenRows(!chosen, rows)) {
        const clsRow* found = GetRow(row);
        // Deleted rows are left out, as the archive file leaves them out.
        if (!found || found->IsHidden() || found->IsDeleted())
            continue;
        clsString line;
        found->ToTextLine(line, trim, mode, lineBreak);
        AddLine(lines, line, held);
    }
    return 1;
}

int clsRowSet::SaveToTxt(const clsString& file, bool trim, int mode, const clsString& lineBreak, bool chosen,
                         const std::vector<int>& rows, bool header) const
{
    vornbase::clsCStrings lines;
    const int result = SaveToList(lines, trim, mode, lineBreak, chosen, rows, header);
    return lines.SaveToFile(file, clsString("\r\n"), true) ? result : 0;
}

// A file that cannot be loaded gives -1 before any row is touched, even with replace set.
int clsRowSet::MergeFromTxt(const clsString& file, bool trim, const clsString& lineBreak, bool header, bool replace,
                            bool cross)
{
    vornbase::clsCStrings lines;
    if (!lines.LoadFromFile(file))
        return -1;
    return MergeFromList(lines, trim, lineBreak, header, replace, cross);
}

// Without cross, a line updates the row that has its key value or else adds a row; with cross,
// each cell after the first becomes a new row. Empty lines are ignored, and the result is that of
// Reload.
int clsRowSet::MergeFromList(const vornbase::clsCStrings& lines, bool trim, const clsString& lineBreak, bool header,
                             bool replace, bool cross)
{
    if (replace)
        ClearRowsWithSource();
    int key = info_.AutoIncIndex;
    // In a set with a source, the autoincrement column of the source decides which column is the
    // key.
    if (source_)
        key = source_->info_.AutoIncIndex;
    int line = 0;
    std::vector<int> columns;
    // Without a header the cells are taken to stand in field order, so the key is at its own
    // column index.
    int keyPosition = key;
    if (header && line < lines.Count()) {
        // The header may put the key anywhere or leave it out; if it stays at -1, no lookup is
        // made and each line adds a row.
        keyPosition = -1;
        const std::vector<clsString> cells = Cells(lines.GetValue(line++));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int index = GetFieldIndex(Unquoted(cells[i]));
            // Names that match no field are kept as negative entries, so that columns[i] still
            // belongs to cell i.
            columns.push_back(index);
            if (index >= 0 && index == key)
                keyPosition = static_cast<int>(i);
        }
    }
    std::vector<clsString> labels;
    if (cross && line < lines.Count()) {
        // The first label is the corner above the row headings, so labels[i] heads cells[i] in the
        // lines that follow.
        labels = Cells(lines.GetValue(line++));
        if (trim) {
            for (clsString& label : labels)
                label.Trim(' ');
        }
    }
    const clsString corner = labels.empty() ? clsString() : labels.front();
    const std::vector<int> noColumns;
    for (; line < lines.Count(); ++line) {
        const clsString text = lines.GetValue(line);
        if (text.IsEmpty())
            continue;
        if (cross) {
            const std::vector<clsString> cells = Cells(text);
            for (std::size_t i = 1; i < cells.size(); ++i) {
                clsRow* row = NewRow();
                if (!row)
                    continue;
                SetMasterValues(GetRowCount() - 1);
                // With labels "Area", "Jan", "Feb" and the line "North\t5\t7", the rows are
                // "Jan\tNorth\tArea\t5" and "Feb\tNorth\tArea\t7". An empty corner leaves out the
                // third cell.
                clsString filled = (i < labels.size() ? labels[i] : clsString()) + "\t" + cells[0] + "\t";
                if (!corner.IsEmpty())
                    filled = filled + corner + "\t";
                filled.Append(cells[i]);
                row->SetFromTextLine(filled, trim, lineBreak, false, noColumns, key);
            }
            continue;
        }
        clsRow* row = nullptr;
        int index = -1;
        if (keyPosition >= 0) {
            const std::vector<clsString> cells = Cells(text);
            // A line too short to reach the key column is looked up with key 0.
            int value = 0;
            if (static_cast<std::size_t>(keyPosition) < cells.size())
                Unquoted(cells[static_cast<std::size_t>(keyPosition)]).GetInt(value);
            index = FindRowByIntColumn(key, value, false, true);
            row = index >= 0 ? GetRow(index) : nullptr;
        }
        if (!row) {
            row = NewRow();
            // Relies on NewRow putting the row at the end; SetMasterValues below needs this index.
            index = GetRowCount() - 1;
        }
        if (!row)
            continue;
        row->SetFromTextLine(text, trim, lineBreak, header, columns, key);
        SetMasterValues(index);
    }
    return Reload();
}

// The definition is extended first, since the rows need the new column's index; a negative index
// leaves them untouched.
int clsRowSet::AddField(const clsString& name, char type, const clsString& formula, bool temporary)
{
    const int index = info_.AddField(name, type, temporary);
    if (index < 0)
        return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        clsRow* row = rows_[i].get();
        // Rows whose data belong to another row set are skipped; only values held by this set are
        // filled.
        if (!row || row->GetDataRowSet() != this)
            continue;
        // The variables are set for each row before its formula is worked out, so that the formula
        // sees that row.
        AddVariables(info_.TableName, static_cast<int>(i));
        row->SetFieldByFormula(archive_, this, name, type, formula, true, false, index);
    }
    // The new column needs an entry in the map too, or the map would be one short of the field
    // list.
    if (source_)
        columnMap_.push_back(index);
    return index;
}

// Returns 1 even when the column does not exist; no row is changed then.
int clsRowSet::UpdateField(const clsString& name, const clsString& formula, bool allRows, bool quote,
                           bool numbering, const std::vector<int>& rows)
{
    const int column = GetFieldIndex(name);
    int position = 0;
    for (int row : ChosenRows(allRows, rows)) {
        clsRow* found = GetRow(row);
        // Counted before the row is checked, so a missing row uses up its number: for rows 4, 7
        // and 9 without a row 7, numbering gives 0 to row 4 and 2 to row 9.
        const int n = position++;
        if (!found || column < 0)
            continue;
        AddVariables(info_.TableName, row);
        clsString text = formula;
        if (numbering)
            text.AssignInt(n);
        found->SetFieldByFormula(archive_, this, name, GetFieldTypeByColumn(column), text, false, quote, column);
    }
    return 1;
}

// Splits a cell over several rows: "a;b;c" with ';' leaves "a" in the row and puts "b" and "c"
// into two duplicates of it. An unknown column changes nothing and still returns 1.
int clsRowSet::SplitColumn(const clsString& name, char separator, bool allRows, const std::vector<int>& rows)
{
    const int column = GetFieldIndex(name);
    if (column < 0)
        return 1;
    for (int row : ChosenRows(allRows, rows)) {
        if (!GetRow(row))
            continue;
        const clsString text = GetTextFieldByColumn(column, row, -1);
        std::vector<clsString> pieces;
        int start = 0;
        for (int at = 0; at <= text.Length(); ++at) {
            if (at == text.Length() || text.Text()[at] == separator) {
                pieces.push_back(text.Mid(start, at - start));
                start = at + 1;
            }
        }
        // There is always at least one piece, so front is valid; a text without the separator is
        // written back whole.
        SetTextFieldByColumn(column, row, pieces.front(), -1);
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const int copy = DuplicateRow(row, false);
            if (copy >= 0)
                SetTextFieldByColumn(column, copy, pieces[i], -1);
        }
    }
    return 1;
}

int clsRowSet::ExchangeFields(int a, int b)
{
    // Column numbers of this set mean nothing to the source until MapColumn translates them.
    if (source_)
        return source_->ExchangeFields(MapColumn(a), MapColumn(b));
    // The definition decides first; if it refuses, no row has been altered and the two stay in
    // step.
    if (!info_.ExchangeFields(a, b))
        return 0;
    for (const auto& row : rows_) {
        if (row)
            row->ExchangeFields(a, b);
    }
    return 1;
}

int clsRowSet::MoveField(int from, int to)
{
    if (source_)
        return source_->MoveField(MapColumn(from), MapColumn(to));
    if (!info_.MoveField(from, to))
        return 0;
    for (const auto& row : rows_) {
        if (row)
            row->MoveField(from, to);
    }
    return 1;
}

// Handed on by name, so no column mapping is needed for the source.
int clsRowSet::RemoveField(const clsString& name)
{
    if (source_)
        return source_->RemoveField(name);
    // The index has to be found before info_ drops the name, as the rows and both lists are cut by
    // index.
    const int index = GetFieldIndex(name);
    if (index < 0)
        return 0;
    for (const auto& row : rows_) {
        if (row)
            row->RemoveField(index);
    }
    // The lists may be shorter than the field list, so each is checked before its entry is erased.
    if (static_cast<std::size_t>(index) < columnMap_.size())
        columnMap_.erase(columnMap_.begin() + index);
    if (static_cast<std::size_t>(index) < elementSelection_.size())
        elementSelection_.erase(elementSelection_.begin() + index);
    info_.RemoveField(name);
    return 1;
}

// Only the definition is changed; the rows address their values by column index.
bool clsRowSet::RenameField(const clsString& oldName, const clsString& newName)
{
    if (source_)
        return source_->RenameField(oldName, newName);
    return info_.RenameField(oldName, newName);
}

bool clsRowSet::TrimAll()
{
    for (const auto& row : rows_) {
        if (row)
            row->TrimTexts();
    }
    return true;
}

} // namespace ferrolo
