/*
 * Fills and empties the table that Compute later lays out: columns, rows, cells, free cells and
 * the header, footer and memo texts. Column() and Row() create what is asked for, and the cell,
 * style and width setters go through them, so writing past the end enlarges the table. A cursor
 * made of a row and a column lets AddCell and SelectNextRow fill it from left to right and
 * downwards. RemoveRow keeps the indices, the cursor and the checked and clicked cell pointers in
 * step with the rows that are left. No positions are worked out here.
 */
#include "screen/print/VornGrid.h"

#include "screen/print/VornStyle.h"

#include <utility>

namespace condavero {

using vornbase::clsString;

TVornGrid::TVornGrid(QWidget* parent) : TVornPrinter(parent), headerRow_(this), footer_(this), memo_(this) {}

TVornGrid::~TVornGrid() = default;

// Grows the list up to index: Column(4) on a grid with two columns creates 2, 3 and 4. A new
// column takes the current count as its Index before it is added, which keeps Index equal to the
// position. A negative index gives null.
GTableColumn* TVornGrid::Column(int index)
{
    if (index < 0) {
        return nullptr;
    }
    while (index >= GetColumns()) {
        auto column = std::make_unique<GTableColumn>(this);
        column->Index = GetColumns();
        columns_.push_back(std::move(column));
    }
    return columns_[static_cast<std::size_t>(index)].get();
}

GTableRow* TVornGrid::Row(int index)
{
    // Tested before the sign, so the header row, which lives outside rows_, is reached whatever
    // value HeaderRowIndex has.
    if (index == HeaderRowIndex) {
        return &headerRow_;
    }
    if (index < 0) {
        return nullptr;
    }
    while (index >= GetRows()) {
        auto row = std::make_unique<GTableRow>(this);
        row->Index = GetRows();
        rows_.push_back(std::move(row));
    }
    return rows_[static_cast<std::size_t>(index)].get();
}

void TVornGrid::SetColumnWidthDmm(int column, int dmm)
{
    if (GTableColumn* target = Column(column)) {
        // Negative widths become 0, so -5 gives a column that takes no room.
        target->SetWidthDmm(dmm < 0 ? 0 : dmm);
    }
}

void TVornGrid::SetColumnsWidthDmm(int n, int dmm)
{
    for (int i = 0; i < n; ++i) {
        SetColumnWidthDmm(i, dmm);
    }
}

void TVornGrid::SetColumnsWidthDmm(int n, const int* widths)
{
    if (widths != nullptr) {
        for (int i = 0; i < n; ++i) {
            SetColumnWidthDmm(i, widths[i]);
        }
        return;
    }
    // Without a usable n all existing columns share the width, or one column if there is none yet;
    // this also keeps the division below from dividing by zero.
    if (n <= 0) {
        n = GetColumns();
    }
    if (n <= 0) {
        n = 1;
    }
    // Integer division: 1900 Dmm over 7 columns gives 271 each and leaves 3 unused. The width
    // comes from the last Compute, so a layout has to run before this branch.
    const int share = PixelToDmmX(layoutWidthPx_) / n;
    SetColumnsWidthDmm(n, share);
}

int TVornGrid::GetColumnWidthDmm(int column)
{
    // The lookup goes through Column(), so even reading a width past the end creates the columns
    // up to it.
    GTableColumn* target = Column(column);
    return target != nullptr ? target->GetWidthDmm() : 0;
}

int TVornGrid::GetColumnWidth(int column)
{
    GTableColumn* target = Column(column);
    return target != nullptr ? target->GetWidth() : 0;
}

int TVornGrid::GetGridWidthDmm() const
{
    int width = 0;
    for (const auto& column : columns_) {
        // An Unset width is a marker and not a measure, so it must stay out of the sum.
        if (column->WidthDmm != Unset) {
            width += column->WidthDmm;
        }
    }
    return width;
}

void TVornGrid::SetColumnStyle(int column, int style)
{
    if (GTableColumn* target = Column(column)) {
        target->Style = style;
    }
}

void TVornGrid::SetColumnsStyle(int n, int style)
{
    for (int i = 0; i < n; ++i) {
        SetColumnStyle(i, style);
    }
}

// The target is the final position, counted after the column has been taken out: moving 0 to 2
// turns A B C D into B C A D, and 3 to 1 gives A D B C. Equal or out-of-range indices move
// nothing, and the result is true in either case.
bool TVornGrid::MoveColumn(int from, int to)
{
    if (from >= 0 && to >= 0 && from < GetColumns() && to < GetColumns() && from != to) {
        auto column = std::move(columns_[static_cast<std::size_t>(from)]);
        columns_.erase(columns_.begin() + from);
        columns_.insert(columns_.begin() + to, std::move(column));
        // The rows store their cells by position, so each must make the same move or its texts
        // would stand under other columns.
        for (auto& row : rows_) {
            row->MoveCell(from, to);
        }
    }
    // DrawCustomPage finds a cell by the Index of its column, so Index must equal the position
    // again.
    for (int i = 0; i < GetColumns(); ++i) {
        columns_[static_cast<std::size_t>(i)]->Index = i;
    }
    return true;
}

GTableCell* TVornGrid::SelectFirstCell()
{
    selRowIndex_ = 0;
    selColIndex_ = 0;
    return Row(0)->Cell(0);
}

GTableCell* TVornGrid::SetCell(int row, int column, const clsString& text, int style)
{
    return SetCell(row, column, clsString(text), style);
}

GTableCell* TVornGrid::SetCell(int row, int column, clsString&& text, int style)
{
    GTableRow* target = Row(row);
    GTableCell* cell = target != nullptr ? target->Cell(column) : nullptr;
    // On a null result the text has not been moved from.
    if (cell != nullptr) {
        cell->Text = std::move(text);
        cell->Style = style;
    }
    return cell;
}

GTableCell* TVornGrid::AddCell(const clsString& text, int style, int widthDmm)
{
    return AddCell(clsString(text), style, widthDmm);
}

GTableCell* TVornGrid::AddCell(clsString&& text, int style, int widthDmm)
{
    GTableCell* cell = SetCell(selRowIndex_, selColIndex_, std::move(text), style);
    // The cursor advances even when no cell was written, and the width below belongs to the column
    // just left, hence the minus 1.
    ++selColIndex_;
    // A width of 0 is accepted and collapses the column; the default of -1 leaves it as it is.
    if (widthDmm >= 0) {
        SetColumnWidthDmm(selColIndex_ - 1, widthDmm);
    }
    return cell;
}

GTableCell* TVornGrid::AddCells(int n, int style, const clsString& text, int widthDmm)
{
    // -1 fills the rest of the row: with 6 columns and the cursor at 2 it adds 4 cells. With the
    // cursor at or past the last column's end nothing is added and the result is null.
    if (n == -1) {
        n = GetColumns() - selColIndex_;
    }
    GTableCell* last = nullptr;
    for (int i = 0; i < n; ++i) {
        last = AddCell(text, style, widthDmm);
    }
    return last;
}

GTableCell* TVornGrid::AddEmptyCell(int style)
{
    return AddCell(clsString(), style, -1);
}

GTableRow* TVornGrid::SelectNextRow(bool firstColumn, bool pageBreak, int spaceBeforeDmm)
{
    ++selRowIndex_;
    if (firstColumn) {
        selColIndex_ = 0;
    }
    GTableRow* row = Row(selRowIndex_);
    // Both values are overwritten even on a row that already exists, so stepping onto it with the
    // defaults clears an earlier page break and space.
    row->PageBreak = pageBreak;
    row->SpaceBeforeDmm = spaceBeforeDmm;
    return row;
}

GTableCell* TVornGrid::SelectCell(int column)
{
    selColIndex_ = column;
    GTableRow* row = Row(selRowIndex_);
    return row != nullptr ? row->Cell(column) : nullptr;
}

GTableCell* TVornGrid::SelectNextCell()
{
    return SelectCell(selColIndex_ + 1);
}

GTableCell* TVornGrid::SetCellText(int row, int column, const clsString& text)
{
    GTableRow* target = Row(row);
    GTableCell* cell = target != nullptr ? target->Cell(column) : nullptr;
    if (cell != nullptr) {
        cell->Text = text;
    }
    return cell;
}

// Fills cells from column 0: with ';' as separator "a;;b" gives three cells, the middle one empty,
// while "a;b;" gives two, because start is then 4, the length of the text. Cells after the last
// token keep their text. The result is -1 when the row was filled and 0 when there is no such row.
int TVornGrid::SetRowText(int row, const clsString& text, char separator)
{
    GTableRow* target = Row(row);
    if (target == nullptr) {
        return 0;
    }
    int position = 0;
    int start = 0;
    while (true) {
        int end = text.FindChar(separator, start);
        const bool lastToken = end < 0;
        if (lastToken) {
            end = text.Length();
        }
        clsString token;
        token.AssignBytes(text.Text() + start, end - start);
        target->Cell(position)->Text = token;
        ++position;
        start = end + 1;
        if (lastToken || start >= text.Length()) {
            break;
        }
    }
    return -1;
}

int TVornGrid::AddRow(const clsString& text, char separator)
{
    // GetRows() is one past the last index, so the lookup appends exactly one row.
    return SetRowText(GetRows(), text, separator);
}

// Page -1 goes into list 0 and page p into list p + 1: page 3 lands in list 4 and raises
// verticalPages_ to at least 4. The rectangle is kept as origin and size, so Left 100 and Right
// 600 give X 100 and WidthDmm 500. Pages below -1 are refused with null.
GTableCell* TVornGrid::AddFreeCell(const clsString& text, int page, int freeCellPage, const vcl::TRect& rectDmm,
                                   int style, int tag, int record, const clsString& pictureName)
{
    if (page < -1) {
        return nullptr;
    }
    auto cell = std::make_unique<GTableCell>(this);
    cell->FreeCellPage = freeCellPage;
    cell->Tag = tag;
    cell->Record = record;
    cell->X = rectDmm.Left;
    cell->Y = rectDmm.Top;
    cell->WidthDmm = rectDmm.Right - rectDmm.Left;
    cell->HeightDmm = rectDmm.Bottom - rectDmm.Top;
    cell->Page = page;
    cell->Text = text;
    cell->Style = style;
    // A picture that cannot be fetched does not stop the cell from being added; it just has none.
    // SetHeader and SetFooter do the same.
    try {
        cell->Picture = pictureName.IsEmpty() ? nullptr : GetBackground(pictureName);
    } catch (...) {
        cell->Picture = nullptr;
    }
    while (static_cast<int>(freeCellPages_.size()) <= page + 1) {
        freeCellPages_.emplace_back();
    }
    // Taken before the move, which empties the local pointer; the cell itself stays at its
    // address.
    GTableCell* result = cell.get();
    freeCellPages_[static_cast<std::size_t>(page + 1)].push_back(std::move(cell));
    if (page >= verticalPages_) {
        verticalPages_ = page + 1;
    }
    return result;
}

const std::vector<std::unique_ptr<GTableCell>>& TVornGrid::FreeCells(int list) const
{
    return freeCellPages_.at(static_cast<std::size_t>(list));
}

void TVornGrid::SetHeader(const clsString& text, int style, const clsString& widths, int pictureColumn,
                          const clsString& pictureName, enPicturePos position, int pictureWidthDmm,
                          int pictureMarginDmm)
{
    // A negative style keeps the one already set, here and in SetFooter and SetMemo.
    if (style >= 0) {
        headerRow_.Style = style;
    }
    const vcl::TGraphic* picture = nullptr;
    try {
        picture = pictureName.IsEmpty() ? nullptr : GetBackground(pictureName);
    } catch (...) {
        picture = nullptr;
    }
    headerRow_.SetPicture(picture, pictureColumn, position, pictureMarginDmm, pictureWidthDmm);
    // Callers may part the columns with '|' or a tab; SetText receives tabs in both cases.
    headerRow_.SetText(text.ReplaceChar('|', '\t'));
    // Only stored here; Compute applies them once the header row has its layout width.
    headerWidths_ = widths;
    if (const TVornStyle* named = GetStyleP(style)) {
        headerRow_.ApplyHeaderStyles(named->Name);
    }
}

void TVornGrid::SetFooter(const clsString& text, int style, const clsString& pictureName, enPicturePos position,
                          int pictureWidthDmm, int pictureMarginDmm)
{
    footer_.Text = text;
    if (style >= 0) {
        footer_.Style = style;
    }
    const vcl::TGraphic* picture = nullptr;
    try {
        picture = pictureName.IsEmpty() ? nullptr : GetBackground(pictureName);
    } catch (...) {
        picture = nullptr;
    }
    footer_.SetPicture(picture, 0, position, pictureMarginDmm, pictureWidthDmm);
}

void TVornGrid::SetMemo(const clsString& text, int style)
{
    // An empty text switches the memo off, since CalcolaHeights then gives it no height.
    memo_.Text = text;
    if (style >= 0) {
        memo_.Style = style;
    }
}

void TVornGrid::DestroyRows()
{
    // Cleared first, since both may point at cells destroyed below. The cursor, header, footer and
    // memo stay as they are; SelectFirstCell puts the cursor back at the start.
    checkedCell_ = nullptr;
    clickedCell_ = nullptr;
    rows_.clear();
    columns_.clear();
    freeCellPages_.clear();
    PageRotations.clear();
}

void TVornGrid::RemoveRow(int index)
{
    if (index < 0 || index >= GetRows()) {
        return;
    }
    GTableRow* row = rows_[static_cast<std::size_t>(index)].get();
    for (auto list = freeCellPages_.rbegin(); list != freeCellPages_.rend(); ++list) {
        // Free cells anchored to the row go with it, or their AnchorRow would point at a deleted
        // row. Running backwards lets erase() shift only cells already visited.
        for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
            GTableCell* cell = (*list)[static_cast<std::size_t>(i)].get();
            if (cell->AnchorRow == row) {
                if (checkedCell_ == cell) {
                    checkedCell_ = nullptr;
                }
                if (clickedCell_ == cell) {
                    clickedCell_ = nullptr;
                }
                list->erase(list->begin() + i);
            }
        }
    }
    for (const auto& cell : row->Cells) {
        if (checkedCell_ == cell.get()) {
            checkedCell_ = nullptr;
        }
        if (clickedCell_ == cell.get()) {
            clickedCell_ = nullptr;
        }
    }
    rows_.erase(rows_.begin() + index);
    // Later rows keep their places and their cells their row numbers.
    for (int i = index; i < GetRows(); ++i) {
        GTableRow* later = rows_[static_cast<std::size_t>(i)].get();
        later->Index = i;
        for (auto& cell : later->Cells) {
            cell->RowIndex = i;
        }
    }
    // The cursor moves to the last row, or to -1 in an emptied grid, from where SelectNextRow
    // starts at row 0 again.
    selRowIndex_ = GetRows() - 1;
}

// Removes the given row and those after it, working from the end. A pointer that matches no row,
// null included, empties the grid.
void TVornGrid::RemoveFromRow(const GTableRow* row)
{
    while (GetRows() > 0) {
        // Compared before the removal, because the row no longer exists after it.
        const bool reached = rows_.back().get() == row;
        RemoveLastRow();
        if (reached) {
            break;
        }
    }
}

} // namespace condavero
