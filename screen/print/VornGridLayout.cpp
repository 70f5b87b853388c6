/*
 * Turns the filled table into pages and draws them. Compute fixes the widths, measures the header,
 * footer and memo, then walks the rows downwards and the columns across, starting a new page
 * whenever the room runs out. Pages are numbered across first: page = vertical page *
 * horizontalPages_ + horizontal page, and DrawCustomPage splits its number the same way. Drawing
 * relies on the positions Compute left in rows, columns and free cells, but measures the heights
 * again, because Compute alters them while paginating.
 */
#include "screen/print/VornGrid.h"

#include "screen/print/PrintText.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/platform/vcl/TCanvas.h"

#include <algorithm>

namespace condavero {

using vornbase::clsString;

namespace {

// One grid page is drawn at a time in the whole process.
bool drawingGridPage = false;

// Sets the flag for the length of one drawing and clears it on every way out, exceptions included.
// It can simply write false, because DrawCustomPage refuses to start while the flag is set and
// guards therefore never nest.
class PageGuard {
public:
    PageGuard() { drawingGridPage = true; }
    ~PageGuard() { drawingGridPage = false; }
    PageGuard(const PageGuard&) = delete;
    PageGuard& operator=(const PageGuard&) = delete;
};

// True if the text has a digit from 1 to 9, so "0,00" and an empty text count as zero, while "-10"
// counts as a figure.
bool HoldsFigure(const clsString& text)
{
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.Text()[i];
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

} // namespace

// Needs the widths set beforehand. The rows get what is left of the content height: 2700 less a
// header of 200, a gap of 100, a footer of 80 and a memo of 20 leaves 2300. An empty footer or
// memo keeps height 0 and takes no room.
void TVornGrid::CalcolaHeights(vcl::TCanvas* canvas)
{
    headerHeight_ = 0;
    footerHeight_ = 0;
    memoHeight_ = 0;
    gapPx_ = ZoomDmmToPixelY(GridTopDmm);
    headerHeight_ = headerRow_.ComputeHeight(canvas);
    if (!footer_.Text.IsEmpty()) {
        footerHeight_ = footer_.ComputeHeight(canvas);
    }
    if (!memo_.Text.IsEmpty()) {
        memoHeight_ = memo_.ComputeHeight(canvas);
    }
    gridHeight_ = ContentHeightPx() - headerHeight_ - gapPx_ - footerHeight_ - memoHeight_;
}

void TVornGrid::SetMaxColumnsWidth(vcl::TCanvas* canvas)
{
    std::vector<int> widths;
    // Starts at 1, so the texts of row 0 do not influence the widths.
    for (int i = 1; i < GetRows(); ++i) {
        rows_[static_cast<std::size_t>(i)]->UpdateMaxWidths(canvas, widths);
    }
    // Bounded by both lists: columns without a measured width keep theirs, and widths beyond the
    // last column are dropped.
    for (int i = 0; i < static_cast<int>(widths.size()) && i < GetColumns(); ++i) {
        columns_[static_cast<std::size_t>(i)]->SetWidthDmm(PixelToDmmX(widths[static_cast<std::size_t>(i)]));
    }
}

// Leaves in counts, for each column, the number of rows whose cell holds a figure, and returns the
// number of rows. Cells beyond the last column are ignored.
int TVornGrid::GetNotZeroCount(std::vector<int>& counts)
{
    counts.assign(static_cast<std::size_t>(GetColumns()), 0);
    for (const auto& row : rows_) {
        for (int i = 0; i < row->CellCount() && i < GetColumns(); ++i) {
            if (HoldsFigure(row->Cells[static_cast<std::size_t>(i)]->Text)) {
                ++counts[static_cast<std::size_t>(i)];
            }
        }
    }
    return GetRows();
}

bool TVornGrid::HideZeroColumns(int from, int to)
{
    std::vector<int> counts;
    GetNotZeroCount(counts);
    bool changed = false;
    for (int i = std::max(from, 0); i < std::min(to, GetColumns()); ++i) {
        GTableColumn* column = columns_[static_cast<std::size_t>(i)].get();
        // A column already at 0 is not reported as a change. Collapsing only sets the width; the
        // cells stay, and a figure entered later does not bring the width back.
        if (counts[static_cast<std::size_t>(i)] == 0 && column->WidthDmm != 0) {
            SetColumnWidthDmm(i, 0);
            changed = true;
        }
    }
    return changed;
}

// Record 0 means no record. A page past the end enlarges the list with zeros: page 4 in a list of
// 2 leaves pages 2 and 3 at 0. A later call for the same page replaces the earlier record.
void TVornGrid::RegisterRecord(int page, int record)
{
    if (record == 0 || page < 0) {
        return;
    }
    if (static_cast<int>(PageRecords.size()) <= page) {
        PageRecords.resize(static_cast<std::size_t>(page) + 1, 0);
    }
    PageRecords[static_cast<std::size_t>(page)] = record;
}

void TVornGrid::Compute(vcl::TCanvas* canvas)
{
    clsPushCanvas guard(canvas);
    // Done first, because the column pass below reads the widths this may set to 0.
    if (HideZeroFrom >= 0 && HideZeroTo >= HideZeroFrom) {
        HideZeroColumns(HideZeroFrom, HideZeroTo);
    }
    TVornPrinter::Compute(canvas);
    layoutWidthPx_ = ContentWidthPx();
    // Header, footer and memo need their widths before CalcolaHeights measures them.
    headerRow_.SetWidth(layoutWidthPx_);
    footer_.SetWidth(layoutWidthPx_);
    memo_.SetWidth(layoutWidthPx_);
    headerRow_.ApplyWidths(headerWidths_);
    CalcolaHeights(canvas);

    verticalPages_ = 1;
    int y = MarginTopPx() + headerHeight_ + gapPx_;
    int avail = gridHeight_;
    // Height of the title rows met so far; later pages reserve it at their top because those rows
    // are drawn there again.
    int titleH = 0;
    int onPage = 0;
    for (int index = 0; index < GetRows(); ++index) {
        GTableRow* row = rows_[static_cast<std::size_t>(index)].get();
        int h = row->ComputeHeight(canvas);
        if (FixedRows != 0) {
            h = gridHeight_ / FixedRows;
            row->SetHeight(h, false);
        }
        // With 1000 for the grid, a title row of 100 and rows of 300, two rows leave 300; the
        // third does not go there, since an equal height already breaks. The new page starts with
        // 1000 - 100 = 900.
        if (h >= avail || (row->PageBreak && onPage >= 1)) {
            // Only at the first break: from the second page on the header is gone and its height
            // goes to the rows, so adding it again at later breaks would count it twice.
            if (FirstPageOnlyHeader() && verticalPages_ == 1) {
                gridHeight_ += headerHeight_;
                headerHeight_ = 0;
            }
            y = MarginTopPx() + headerHeight_ + titleH;
            if (gapPx_ != 0) {
                if (GridTopFirstPage) {
                    // The same one-time gain for the gap, which later pages do not have in this
                    // mode; otherwise y skips it on every page.
                    if (verticalPages_ == 1) {
                        gridHeight_ += gapPx_;
                    }
                } else {
                    y += gapPx_;
                }
            }
            avail = gridHeight_ - titleH;
            onPage = 0;
            ++verticalPages_;
        }
        if (index < TitleRows) {
            titleH += h;
        }
        row->VPage = verticalPages_ - 1;
        const int space = ZoomDmmToPixelY(row->SpaceBeforeDmm);
        y += space;
        row->Top = y;
        y += h;
        avail -= space + h;
        ++onPage;
    }

    horizontalPages_ = 1;
    int x = MarginLeftPx();
    int titleW = 0;
    int titleWDmm = 0;
    // A zoom of 0 would divide by zero and is read as 1.
    const double zoom = PageZoomWidth() != 0.0 ? PageZoomWidth() : 1.0;
    const int pageW = static_cast<int>(GetPageWidthDmm() / zoom - PageLeftMargin - PageRightMargin);
    int availW = pageW;
    for (int index = 0; index < GetColumns(); ++index) {
        GTableColumn* column = columns_[static_cast<std::size_t>(index)].get();
        // Two measures run side by side: pixels place the column, Dmm decide whether it fits.
        // Unset columns count as 0 in both and never start a page.
        int w = column->WidthDmm == Unset ? 0 : column->GetWidth();
        int d = column->WidthDmm == Unset ? 0 : column->GetWidthDmm();
        if (FixedColumns != 0) {
            w = ContentWidthPx() / FixedColumns;
            column->SetWidth(w);
            d = PixelToDmmX(w);
        }
        // A column that exactly fills what is left of the page still fits on it.
        if (d > availW) {
            // The next page across starts behind the title columns: with 1900 Dmm of width and 400
            // of titles, 1500 remain.
            x = MarginLeftPx() + titleW;
            availW = pageW - titleWDmm;
            ++horizontalPages_;
        }
        column->HPage = horizontalPages_ - 1;
        column->Left = x;
        x += w;
        availW -= d;
        if (index < TitleColumns) {
            titleW += w;
            titleWDmm += d;
        }
    }

    if (CenterStyle > 0 && pageW > 0) {
        // Whole pages are shifted after the columns are placed. On a page of 1000 pixels with 700
        // used, style 1 moves its columns by 150 and style 2 by 300, up to the right edge.
        const int pagePixels = DmmToPixels(canvas, pageW);
        std::vector<int> used(static_cast<std::size_t>(horizontalPages_), 0);
        for (const auto& column : columns_) {
            if (column->HPage >= 0 && column->HPage < horizontalPages_) {
                used[static_cast<std::size_t>(column->HPage)] += column->WidthDmm == Unset ? 0 : column->GetWidth();
            }
        }
        for (auto& column : columns_) {
            if (column->HPage < 0 || column->HPage >= horizontalPages_) {
                continue;
            }
            const int free = pagePixels - used[static_cast<std::size_t>(column->HPage)];
            if (CenterStyle == 1) {
                column->Left += free / 2;
            } else if (CenterStyle == 2) {
                column->Left += free;
            }
        }
    }

    for (auto& list : freeCellPages_) {
        for (auto& cell : list) {
            // An anchored cell follows its row to the first page across: with 3 pages across, a
            // row on vertical page 2 puts it on page 6. This needs the final horizontalPages_, so
            // it comes after the column pass.
            if (cell->AnchorRow != nullptr) {
                cell->Page = cell->AnchorRow->VPage >= 0 ? cell->AnchorRow->VPage * horizontalPages_ : 0;
            }
            cell->OffsetX = MarginLeftPx();
            cell->OffsetY = MarginTopPx();
            if (cell->Page >= verticalPages_) {
                verticalPages_ = cell->Page + 1;
            }
            RegisterRecord(cell->Page, cell->Record);
        }
    }
    // A row cell's page comes from this layout, not from the page it was last drawn on, so that a print run
    // files every record's pages where they now stand.
    for (const auto& row : rows_) {
        for (const auto& cell : row->Cells) {
            if (cell->Record == 0 || row->VPage < 0) {
                continue;
            }
            const GTableColumn* column = cell->ColumnIndex >= 0 && cell->ColumnIndex < GetColumns()
                                             ? columns_[static_cast<std::size_t>(cell->ColumnIndex)].get()
                                             : nullptr;
            // A cell without a matching column counts for the first page across. With 3 pages
            // across, vertical page 1 and horizontal page 2 give page 5. Rows are registered after
            // the free cells, so their record wins on a shared page.
            const int hpage = column != nullptr && column->HPage >= 0 ? column->HPage : 0;
            RegisterRecord(row->VPage * horizontalPages_ + hpage, cell->Record);
        }
    }
}

// With 3 pages across and a first number of 1, page 7 gives 1 + 7 / 3 = 3 and the letter at 7 % 3
// = 1, so "3b".
clsString TVornGrid::PageLabel(int page) const
{
    const int across = horizontalPages_ > 0 ? horizontalPages_ : 1;
    clsString label = DecimalText(GetFirstPageNumber() + page / across);
    label.AppendChar(static_cast<unsigned char>('a' + page % across));
    return label;
}

// Works on a copy. #N# becomes the label with its letter, while #PAGE# counts every page, across
// as well as down: page 7 with a first number of 1 gives 8.
clsString TVornGrid::ReplacePlaceholders(const clsString& text, int page) const
{
    clsString result = text;
    result.Replace("#N#", PageLabel(page), false, false);
    result.Replace("#PAGE#", DecimalText(GetFirstPageNumber() + page), false, false);
    result.Replace("#MAXPAGE#", DecimalText(GetFirstPageNumber() + TotalPages() - 1), false, false);
    return result;
}

bool TVornGrid::DrawCustomPage(vcl::TCanvas* canvas, int page)
{
    // The flag is tested before the guard sets it, so a page requested while another is being
    // drawn gives false and leaves the running one alone.
    if (drawingGridPage || computingForPrint_ || canvas == nullptr || page < 0 || page >= TotalPages()) {
        return false;
    }
    PageGuard guard;
    try {
        const clsString headerText = headerRow_.GetText();
        const clsString footerText = footer_.Text;
        const int vpage = page / horizontalPages_;
        const int hpage = page % horizontalPages_;
        // Compute may have left the header at 0 and the grid height enlarged for the later pages,
        // so the first page's values are restored here.
        CalcolaHeights(canvas);
        if (autoAlignMode_ != gaNone || autoDimMode_ != adNone) {
            const vcl::TRect r = vcl::Rect(DmmToPixelX(AutoRect.Left), DmmToPixelY(AutoRect.Top),
                                           DmmToPixelX(AutoRect.Right), DmmToPixelY(AutoRect.Bottom));
            DrawFrame(canvas, r, vcl::clRed, 2);
            canvas->Pen().SetColor(vcl::clRed);
            switch (autoAlignMode_) {
            case gaLeft:
                DrawLine(canvas, r.Left, 0, r.Left, ContentHeightPx());
                break;
            case gaRight:
            case gaBeside:
                DrawLine(canvas, r.Right, 0, r.Right, ContentHeightPx());
                break;
            case gaTop:
                DrawLine(canvas, 0, r.Top, ContentWidthPx(), r.Top);
                break;
            case gaBottom:
            case gaAppend:
                DrawLine(canvas, 0, r.Bottom, ContentWidthPx(), r.Bottom);
                break;
            default:
                break;
            }
            canvas->Brush().SetColor(vcl::clBlack);
        }
        int y = MarginTopPx();
        if (FirstPageOnlyHeader() && page != 0) {
            // The header's height goes to the grid, so the memo and footer below land at the same
            // y as on pages with a header.
            gridHeight_ += headerHeight_;
        } else {
            // The placeholders are filled in only for this drawing; the original text goes back
            // afterwards so that the next page finds them again.
            headerRow_.SetText(ReplacePlaceholders(headerText, page));
            if (!headerText.IsEmpty()) {
                headerRow_.DrawAt(canvas, MarginLeftPx(), y, page);
                y += headerHeight_;
            }
            headerRow_.SetText(headerText);
        }
        y += gapPx_;
        std::vector<GTableColumn*> visible;
        for (auto& column : columns_) {
            // Title columns join every page across, next to the columns laid out on this one.
            if (column->Index < TitleColumns || column->HPage == hpage) {
                visible.push_back(column.get());
            }
        }
        for (int index = 0; index < GetRows(); ++index) {
            GTableRow* row = rows_[static_cast<std::size_t>(index)].get();
            // Compute hands out VPage in rising order, so no later row can belong to this page.
            if (row->VPage > vpage) {
                break;
            }
            const bool title = index < TitleRows;
            if (!title && row->VPage != vpage) {
                continue;
            }
            int top = row->Top;
            // A repeated title row still has its Top from its own page, below the header and the
            // gap. Where this page lacks them, the row moves up by their heights.
            if (title && row->VPage != vpage) {
                if (FirstPageOnlyHeader()) {
                    top -= headerHeight_;
                }
                if (GridTopFirstPage) {
                    top -= gapPx_;
                }
            }
            int skip = 0;
            for (GTableColumn* column : visible) {
                if (skip != 0) {
                    --skip;
                    continue;
                }
                GTableCell* cell = row->Cell(column->Index);
                cell->DrawAt(canvas, column->Left, top, page);
                // Span is the number of following visible columns the cell covers: 2 skips the
                // next two.
                skip = cell->Span;
            }
        }
        const auto drawFree = [&](std::size_t list) {
            if (list >= freeCellPages_.size()) {
                return;
            }
            for (auto& cell : freeCellPages_[list]) {
                if (cell->Page == page) {
                    cell->OffsetX = MarginLeftPx();
                    cell->OffsetY = MarginTopPx();
                    cell->DrawAtPosition(canvas, page);
                }
            }
        };
        // List 0 is searched on every page, since an anchored cell added for page -1 gets its real
        // page only in Compute; the comparison with cell->Page picks the right ones.
        drawFree(0);
        drawFree(static_cast<std::size_t>(page) + 1);
        // The memo and footer stand below the full grid height and not below the last row, so a
        // short page keeps them at the bottom.
        y += gridHeight_;
        if (memoHeight_ != 0) {
            memo_.DrawAt(canvas, MarginLeftPx(), y, page);
            y += memoHeight_;
        }
        footer_.Text = ReplacePlaceholders(footerText, page);
        if (!footerText.IsEmpty()) {
            footer_.DrawAt(canvas, MarginLeftPx(), y, page);
        }
        footer_.Text = footerText;
        // Called last, so that anything it draws lies over the grid.
        DecoratePage(canvas);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace condavero
