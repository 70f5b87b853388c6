/*
 * Finds cells of a printed grid by text or mouse position and acts on the result. CheckCells flags
 * matching cells, and SelectChecked walks those flags from checkedCell_ and turns to the page of
 * the match. Click and DblClick turn the mouse position stored by the base class into a cell
 * through GetCellAt and keep it in clickedCell_, which ChangeClickedCell edits later. Changes of
 * text, size or position end in Preview, which recomputes the pages, while a gray toggle only
 * redraws.
 */
#include "screen/print/VornGrid.h"

#include "screen/print/PrintText.h"

#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

namespace condavero {

using vornbase::clsString;

// Matching ignores case, and cells without text are excluded before the search. Flags of an
// earlier search are overwritten, and the first match in row order becomes the selection.
int TVornGrid::CheckCells(const clsString& text)
{
    const clsString needle = text.Lower();
    checkedCell_ = nullptr;
    int count = 0;
    for (int c = 0; c < GetColumns(); ++c) {
        for (int r = 0; r < GetRows(); ++r) {
            GTableCell* cell = rows_[static_cast<std::size_t>(r)]->Cell(c);
            cell->Checked = !cell->Text.IsEmpty() && cell->Text.Lower().Find(needle) >= 0;
            if (cell->Checked) {
                ++count;
            }
        }
    }
    SelectCheckedFirst();
    return count;
}

// Returns the number of cells visited, not of cells that were checked: 3 columns by 4 rows give 12
// even without a match.
int TVornGrid::UnCheckCells()
{
    checkedCell_ = nullptr;
    int count = 0;
    for (int c = 0; c < GetColumns(); ++c) {
        for (int r = 0; r < GetRows(); ++r) {
            rows_[static_cast<std::size_t>(r)]->Cell(c)->Checked = false;
            ++count;
        }
    }
    return count;
}

// Scans in row order, with step 1 or -1, and does not wrap. Past the last match it returns null
// and leaves checkedCell_ null, so the following call starts again from the first cell, or from
// the last one with -1.
GTableCell* TVornGrid::SelectChecked(int step)
{
    int r = 0;
    int c = 0;
    bool started = false;
    if (checkedCell_ != nullptr) {
        r = checkedCell_->RowIndex;
        c = checkedCell_->ColumnIndex + step;
        started = true;
    } else {
        r = step > 0 ? 0 : GetRows() - 1;
        c = step > 0 ? 0 : GetColumns() - 1;
        GTableRow* row = r >= 0 ? Row(r) : nullptr;
        checkedCell_ = row != nullptr ? row->Cell(c < 0 ? 0 : c) : nullptr;
        if (checkedCell_ != nullptr) {
            r = checkedCell_->RowIndex;
            c = checkedCell_->ColumnIndex;
            started = true;
        }
    }
    if (started) {
        checkedCell_ = nullptr;
        const int columns = GetColumns();
        for (; r >= 0 && r < GetRows() && checkedCell_ == nullptr; r += step) {
            GTableRow* row = rows_[static_cast<std::size_t>(r)].get();
            for (; c >= 0 && c < columns; c += step) {
                GTableCell* cell = row->Cell(c);
                if (cell->Checked) {
                    checkedCell_ = cell;
                    break;
                }
            }
            // Only the first row is entered at the stored column. With 5 columns, step 1 and a
            // selection in column 4, c starts at 5, the inner loop is skipped, and the next row
            // begins at 0.
            c = step > 0 ? 0 : columns - 1;
        }
    }
    if (checkedCell_ != nullptr) {
        const GTableColumn* column = checkedCell_->GetColumn();
        const GTableRow* row = checkedCell_->GetRow();
        if (column != nullptr && row != nullptr) {
            // Pages are numbered across first: HPage 1 and VPage 2 with 3 horizontal pages give
            // page 7.
            SetPage(column->HPage + row->VPage * horizontalPages_);
        }
        update();
    }
    return checkedCell_;
}

GTableCell* TVornGrid::SelectCheckedFirst()
{
    checkedCell_ = nullptr;
    return SelectChecked(1);
}

GTableCell* TVornGrid::SelectCheckedLast()
{
    checkedCell_ = nullptr;
    return SelectChecked(-1);
}

void TVornGrid::ShowGrid(QTableWidget* grid)
{
    if (grid == nullptr) {
        return;
    }
    try {
        grid->setRowCount(GetRows());
        grid->setColumnCount(GetColumns());
        for (int r = 0; r < GetRows(); ++r) {
            for (int c = 0; c < GetColumns(); ++c) {
                if (r == 0) {
                    const int width = columns_[static_cast<std::size_t>(c)]->WidthDmm;
                    // A width of 360 becomes 192 pixels; zero or negative widths count as 180,
                    // which gives 96. Without rows the column widths are not touched.
                    grid->setColumnWidth(c, vcl::MulDiv(width > 0 ? width : 180, 96, 180));
                }
                clsString text = rows_[static_cast<std::size_t>(r)]->Cell(c)->Text;
                text = text.ReplaceChar('\n', ' ').ReplaceChar('\r', ' ').ReplaceChar('\t', ' ');
                grid->setItem(r, c, new QTableWidgetItem(ToQString(text)));
            }
        }
        grid->viewport()->update();
    } catch (...) {
        // The string grid keeps what was copied.
        vornbase::TracciaEccezione("TVornGrid::ShowGrid");
    }
}

// Each cell, the last included, ends with a tab and each row with a line feed; line feeds inside a
// cell become bars so that they don't read as row ends. With the configuration, the XML and a form
// feed come first, and a style name and form feed precede each cell text.
clsString TVornGrid::Export(bool withConfiguration, const clsString& moduleName)
{
    clsString result;
    try {
        if (withConfiguration) {
            vornbase::clsXML document(vornbase::clsXML::kDocument);
            ExportConfiguration(&document, moduleName);
            result += document.ToText("\t");
            result.AppendChar('\f');
        }
        for (int r = 0; r < GetRows(); ++r) {
            GTableRow* row = rows_[static_cast<std::size_t>(r)].get();
            for (int c = 0; c < GetColumns(); ++c) {
                GTableCell* cell = row->Cell(c);
                if (withConfiguration) {
                    result += cell->GetStyleName();
                    result.AppendChar('\f');
                }
                result += cell->Text.ReplaceChar('\n', '|');
                result.AppendChar('\t');
            }
            result.AppendChar('\n');
        }
    } catch (...) {
        // What was built so far is returned.
        vornbase::TracciaEccezione("TVornGrid::Export");
    }
    return result;
}

void TVornGrid::CopyToClipBoard()
{
    try {
        clsString text = Export(false, clsString());
        // Export has already replaced the line feeds inside cells, so only row ends become CR LF.
        text.Replace("\n", "\r\n");
        if (!text.IsEmpty() && QGuiApplication::clipboard() != nullptr) {
            QGuiApplication::clipboard()->setText(ToQString(text));
        }
    } catch (...) {
        // The clipboard keeps its content.
        vornbase::TracciaEccezione("TVornGrid::CopyToClipBoard");
    }
}

// The first hit wins: free cells from the end of their list, then header, footer, memo and grid
// rows. Dividing by the zoom undoes the painter's scaling, so at zoom 0.5 an x of 100 is looked up
// as 200.
GTableCell* TVornGrid::GetCellAt(int x, int y)
{
    const int cx = PageZoomWidth() != 0.0 ? static_cast<int>(x / PageZoomWidth()) : x;
    const int cy = PageZoomHeight() != 0.0 ? static_cast<int>(y / PageZoomHeight()) : y;
    const std::size_t list = static_cast<std::size_t>(page_) + 1;
    if (list < freeCellPages_.size()) {
        auto& cells = freeCellPages_[list];
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
            if (GTableCell* hit = (*cell)->HitTest(cx, cy, page_)) {
                return hit;
            }
        }
    }
    if (GTableCell* hit = headerRow_.HitTest(cx, cy, page_)) {
        return hit;
    }
    if (GTableCell* hit = footer_.HitTest(cx, cy, page_)) {
        return hit;
    }
    if (GTableCell* hit = memo_.HitTest(cx, cy, page_)) {
        return hit;
    }
    for (auto& row : rows_) {
        if (GTableCell* hit = row->HitTest(cx, cy, page_)) {
            return hit;
        }
    }
    return nullptr;
}

// Edits the cell last clicked, or last passed over by the mouse when a cell cursor or move handler
// is set. Returns 0 without a cell, and 1 even if the text stays the same.
int TVornGrid::ChangeClickedCell()
{
    if (clickedCell_ == nullptr) {
        return 0;
    }
    const QString answer = vcl::InputBox(QStringLiteral("Contenuto cella"), QStringLiteral("Inserisci il testo"),
                                         ToQString(clickedCell_->Text));
    clickedCell_->Text = FromQString(answer);
    Preview();
    return 1;
}

void TVornGrid::Click()
{
    GTableCell* cell = GetCellAt(mouseX_, mouseY_);
    if (cell == nullptr) {
        return;
    }
    clickedCell_ = cell;
    if (autoAlignMode_ != gaNone || autoDimMode_ != adNone) {
        // The size is adjusted before w and h are read, because the alignment below works with the
        // new size.
        if (autoDimMode_ == adWidth || autoDimMode_ == adBoth) {
            cell->WidthDmm = AutoRect.Right - AutoRect.Left;
        }
        if (autoDimMode_ == adHeight || autoDimMode_ == adBoth) {
            cell->HeightDmm = AutoRect.Bottom - AutoRect.Top;
        }
        const int w = cell->WidthDmm;
        const int h = cell->HeightDmm;
        switch (autoAlignMode_) {
        case gaLeft:
            cell->X = AutoRect.Left;
            cell->SetWidthDmm(w);
            break;
        case gaRight:
            cell->X = AutoRect.Right - w;
            break;
        case gaTop:
            cell->Y = AutoRect.Top;
            break;
        case gaBottom:
            cell->Y = AutoRect.Bottom - h;
            break;
        // AutoRect moves on to the cell just placed, so successive clicks form a row. With Right
        // at 500 and cells 200 and 150 wide, the first lands at 500 and the second at 700.
        case gaBeside:
            cell->X = AutoRect.Right;
            AutoRect.Left = cell->X;
            AutoRect.Right = cell->X + w;
            break;
        case gaAppend:
            cell->Y = AutoRect.Bottom;
            AutoRect.Top = cell->Y;
            AutoRect.Bottom = cell->Y + h;
            break;
        case gaNone:
            break;
        }
        // The handler runs before Preview, so what it changes on the cell enters the new layout.
        if (OnCellMoved) {
            OnCellMoved(this, cell);
        }
        Preview();
    } else if (GrayMode) {
        cell->Gray = !cell->Gray;
        DrawOwnPage();
    }
    if (OnClickCell) {
        OnClickCell(this, cell);
    }
}

// The editor gets style and text before the base class makes it visible.
void TVornGrid::DblClick()
{
    if (GTableCell* cell = GetCellAt(mouseX_, mouseY_)) {
        clickedCell_ = cell;
        SetStyleEditor(cell->ResolveStyle(), cell->Text);
        if (OnDblClickCell) {
            OnDblClickCell(this, cell);
        }
    }
    TVornPrinter::DblClick();
}

int TVornGrid::GetFreeCellPage()
{
    const std::size_t list = static_cast<std::size_t>(page_) + 1;
    if (list >= freeCellPages_.size()) {
        return 0;
    }
    for (auto& cell : freeCellPages_[list]) {
        if (cell->FreeCellPage > 0) {
            return cell->FreeCellPage;
        }
    }
    return 0;
}

// Click reads mouseX_ and mouseY_ as the last press or move stored them; a release does not update
// them.
void TVornGrid::mouseReleaseEvent(QMouseEvent* event)
{
    TVornPrinter::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        Click();
    }
}

void TVornGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (GetCellCursor() != nullptr || OnMouseMoveOnCell) {
        try {
            // The position is taken from the event because the base call that refreshes mouseX_
            // comes last.
            if (GTableCell* cell = GetCellAt(static_cast<int>(event->position().x()),
                                             static_cast<int>(event->position().y()))) {
                clickedCell_ = cell;
                if (QWidget* cursor = GetCellCursor()) {
                    // Adding x() and y() shifts the cell rectangle into the coordinates of the
                    // page's parent, so the cursor control is placed as a sibling of the page.
                    cursor->setGeometry(x() + cell->Rect.Left, y() + cell->Rect.Top, cell->Rect.Width(),
                                        cell->Rect.Height());
                    cursor->setVisible(true);
                }
                if (OnMouseMoveOnCell) {
                    OnMouseMoveOnCell(this, cell);
                }
            }
        } catch (...) {
            // Moving over the page never fails.
            vornbase::TracciaEccezione("TVornGrid::mouseMoveEvent");
        }
    }
    TVornPrinter::mouseMoveEvent(event);
}

} // namespace condavero
