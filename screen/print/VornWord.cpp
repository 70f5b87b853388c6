/*
 * Builds pages from cells placed one by one and keeps, for each page, the list of cell indexes to
 * draw. Cells are added first, Compute then lays them out and files them by page, and
 * DrawCustomPage draws from those lists, so a change to the cells shows properly only after a new
 * Compute. Cells on page 0 act as a common background that is drawn on each later page too. Mouse
 * presses are matched against the pixel rectangles of the cells.
 */
#include "screen/print/VornWord.h"

#include "screen/print/PageCells.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QMouseEvent>

#include <algorithm>

using vornbase::clsString;

namespace condavero {

namespace {

// Turns away a page drawing that arrives while any page document is drawing one.
bool drawingPage = false;

// Holds drawingPage for the length of one drawing and clears it on every way out, exceptions
// included. It always clears to false, so it may be created only after the flag was found false.
class DrawingFlag {
public:
    DrawingFlag() { drawingPage = true; }
    ~DrawingFlag() { drawingPage = false; }
    DrawingFlag(const DrawingFlag&) = delete;
    DrawingFlag& operator=(const DrawingFlag&) = delete;
};

} // namespace

TVornWord::TVornWord(QWidget* parent) : TVornPrinter(parent) {}

TVornWord::~TVornWord() = default;

// The cell belongs to Cells, and the returned pointer stays valid while the vector grows, until
// the cell is removed. Only running out of memory gives null; other errors in making the cell
// reach the caller.
clsCell* TVornWord::AddCell(const clsString& text, int style, const vcl::TRect& rect, int page, int options, int tag,
                            const clsString& pictureName, int picturePos, int pictureWidth, int record, int copy,
                            int pictureMargin)
{
    try {
        auto cell = std::make_unique<clsCell>(text, style, rect, page, options, tag, record, copy);
        if (!pictureName.IsEmpty()) {
            const vcl::TGraphic* picture = nullptr;
            try {
                picture = GetBackground(pictureName);
            } catch (...) {
                picture = nullptr;
            }
            cell->SetPicture(picture, picturePos, pictureWidth, pictureMargin);
        }
        Cells.push_back(std::move(cell));
        return Cells.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The 10 by 10 rectangle is only a starting size; the position follows from the links. Since
// previous moves on to the new cell, repeated calls with the same variable build a column. If the
// cell cannot be made, previous keeps its value and the column can go on from there.
clsCell* TVornWord::LinkBodyCell(const clsString& text, clsCell* area, clsCell*& previous, clsCell* row,
                                 clsCell* heading, int style, int page, int gap)
{
    clsCell* cell = AddCell(text, style, vcl::Rect(0, 0, 10, 10), page, ccBody, 0, clsString(), 1, 0, 0, 0, 0);
    if (cell == nullptr)
        return nullptr;
    // 0x308 is 0x8 and 0x300 together. With a gap the two are linked separately, so that the
    // distance goes with 0x8 alone and 0x300 keeps 0.
    if (gap != 0) {
        cell->AddLinkCell(previous, 0x8, gap);
        cell->AddLinkCell(previous, 0x300, 0);
    } else {
        cell->AddLinkCell(previous, 0x308, 0);
    }
    cell->AddLinkCell(row, 0x2000C00, 0);
    cell->AddLinkCell(heading, 0x8, 0);
    cell->AddLinkCell(area, 0x80000, 0);
    previous = cell;
    return cell;
}

// Without compact the slot stays as null and the indexes of the other cells hold. With compact the
// later cells move down, so Compute must run again before PageCellIndexes fits. Empty slots at the
// end go as well: from A, null, B, removing B leaves just A.
bool TVornWord::RemoveCell(clsCell* cell, bool compact)
{
    const auto found = std::find_if(Cells.begin(), Cells.end(), [cell](const auto& c) { return c.get() == cell; });
    // A null cell is tested on its own because the search would match a slot emptied earlier.
    if (cell == nullptr || found == Cells.end())
        return false;
    if (compact) {
        Cells.erase(found);
        while (!Cells.empty() && Cells.back() == nullptr)
            Cells.pop_back();
    } else {
        found->reset();
    }
    return true;
}

void TVornWord::DestroyCells()
{
    Cells.clear();
    Cells.shrink_to_fit();
}

// Draws each cell with the computing flag set and then reads the page it landed on; a negative
// page counts as 0. Cells on pages 0, 1, 1 and 3 give four index lists, the third one empty, and
// four vertical pages. With no cells there is still one page.
void TVornWord::Compute(vcl::TCanvas*)
{
    horizontalPages_ = 1;
    verticalPages_ = 0;
    PageCellIndexes.clear();
    ClearPageRecords();
    clsCanvasVornPrinter* adaptor = CanvasAdaptor();
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        clsCell* cell = Cells[i].get();
        if (cell == nullptr)
            continue;
        bool drawn = false;
        cell->Draw(adaptor, 0, true, NoFrames, drawn, vcl::Point(0, 0));
        const int page = std::max(0, cell->CurrentPage);
        if (PageCellIndexes.size() <= static_cast<std::size_t>(page))
            PageCellIndexes.resize(static_cast<std::size_t>(page) + 1);
        PageCellIndexes[static_cast<std::size_t>(page)].push_back(static_cast<int>(i));
        if (cell->Record != 0) {
            if (PageRecords.size() <= static_cast<std::size_t>(page))
                PageRecords.resize(static_cast<std::size_t>(page) + 1, 0);
            // The last cell with a record on the page decides the record shown for it.
            PageRecords[static_cast<std::size_t>(page)] = cell->Record;
        }
        verticalPages_ = std::max(verticalPages_, page);
    }
    ++verticalPages_;
    if (page_ >= TotalPages())
        page_ = 0;
}

// A refused drawing, or one that throws, returns false. A page with nothing to draw returns true
// and leaves the canvas untouched, without even the white background.
bool TVornWord::DrawCustomPage(vcl::TCanvas* canvas, int page)
{
    if (computingForPrint_ || drawingPage || canvas == nullptr)
        return false;
    DrawingFlag flag;
    try {
        std::vector<int> indexes;
        if (!PageCellIndexes.empty())
            indexes = PageCellIndexes.front();
        if (page > 0 && static_cast<std::size_t>(page) < PageCellIndexes.size()) {
            for (const int index : PageCellIndexes[static_cast<std::size_t>(page)])
                if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
                    indexes.push_back(index);
        }
        if (indexes.empty())
            return true;
        canvas->Brush().SetStyle(vcl::bsSolid);
        canvas->Brush().SetColor(vcl::clWhite);
        canvas->FillRect(PageFrameRect());
        const int copies = GetVarInt(clsString("copie"), 0);
        const int copyX = GetVarInt(clsString("copia_x"), 0);
        const int copyY = GetVarInt(clsString("copia_y"), 0);
        clsCanvasVornPrinter* adaptor = CanvasAdaptor();
        // copie counts the extra copies, so 1 draws twice, the second time shifted by (copia_x,
        // copia_y). A cell with Copy 0 is in each round, while Copy 2 appears only when i is 1.
        for (int i = 0; i <= copies; ++i) {
            for (const int index : indexes) {
                if (index < 0 || static_cast<std::size_t>(index) >= Cells.size())
                    continue;
                clsCell* cell = Cells[static_cast<std::size_t>(index)].get();
                if (cell == nullptr || (cell->Copy != 0 && cell->Copy != i + 1))
                    continue;
                bool drawn = false;
                cell->Draw(adaptor, page, false, NoFrames, drawn, vcl::Point(copyX * i, copyY * i));
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TVornWord::MouseDown(int x, int y)
{
    // Dividing by the zoom brings the mouse back to unscaled pixels, the measure of PixelRect: at
    // zoom 1.5, x 300 becomes 200.
    const int px = static_cast<int>(x / PageZoomWidth());
    const int py = static_cast<int>(y / PageZoomHeight());
    for (const auto& cell : Cells) {
        if (cell == nullptr || cell->CurrentPage != Page() || !cell->Clickable)
            continue;
        const vcl::TRect& r = cell->PixelRect;
        if (px < r.Left || px > r.Right || py < r.Top || py > r.Bottom)
            continue;
        // The mark is changed and drawn before OnClickCell runs, so the handler sees the cell's
        // new state.
        if (GrayMode) {
            cell->Gray = !cell->Gray;
            DrawOwnPage();
        }
        if (OnClickCell)
            OnClickCell(this, cell.get());
        return;
    }
}

void TVornWord::mousePressEvent(QMouseEvent* event)
{
    TVornPrinter::mousePressEvent(event);
    MouseDown(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
}

} // namespace condavero
