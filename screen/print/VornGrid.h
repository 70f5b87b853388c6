/*
 * Holds a table that is filled, then laid out, then drawn. Content comes in through the cursor, as
 * separated text or as free cells. Compute turns it into pages by giving rows a VPage and a Top
 * and columns an HPage and a Left, and DrawCustomPage draws one page from those values, so changed
 * content needs a new Compute before it is drawn. Rows, columns and free cells are owned through
 * unique_ptr: pointers handed out survive the growth of the lists, but not the removal of their
 * element.
 */
#pragma once

// The grid device: a table of rows and columns paginated down and across pages, with a header row, a memo and a
// footer on every page, repeated title rows and columns, and cells placed freely on given pages.

#include "screen/print/GridElements.h"
#include "screen/print/VornPrinter.h"

#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

namespace condavero {

class TVornGrid : public TVornPrinter {
public:
    // When a page is drawn, gaBeside is marked at the right edge of AutoRect like gaRight, and
    // gaAppend at the bottom edge like gaBottom.
    enum vgrdAutoAlign { gaNone, gaLeft, gaRight, gaTop, gaBottom, gaBeside, gaAppend };
    enum vgrdAutoDim { adNone, adWidth, adHeight, adBoth };

    explicit TVornGrid(QWidget* parent = nullptr);
    ~TVornGrid() override;

    // Published properties.
    int TitleRows = 0;
    // That many leading columns are drawn again on every page across, and their width is taken off
    // the room of the pages after the first.
    int TitleColumns = 0;
    // When not 0, replaces the columns' own widths by an equal part of the content width: 1500
    // pixels and 5 give 300 each.
    int FixedColumns = 0;
    // When not 0, replaces the measured height of the rows by gridHeight_ / FixedRows.
    int FixedRows = 0;
    // Gap between the header and the rows; CalcolaHeights converts it to pixels at the current
    // zoom.
    int GridTopDmm = 10;
    // When true the gap is left on the first page only, and later pages give its height to the
    // rows.
    bool GridTopFirstPage = false;
    bool GrayMode = false;
    // Compute collapses the columns of this range that hold no figure. The end is exclusive: 2 and
    // 5 cover columns 2, 3 and 4. A negative start turns the check off.
    int HideZeroFrom = -1;
    int HideZeroTo = -1;
    std::function<void(TVornGrid*, GTableCell*)> OnClickCell;
    std::function<void(TVornGrid*, GTableCell*)> OnDblClickCell;
    std::function<void(TVornGrid*, GTableCell*)> OnMouseMoveOnCell;
    std::function<void(TVornGrid*, GTableCell*)> OnCellMoved;

    int GetSelRowIndex() const { return selRowIndex_; }
    // Stored without a check; the row and column are looked up, and created if new, when a cell is
    // next added or selected.
    void SetSelRowIndex(int index) { selRowIndex_ = index; }
    int GetSelColIndex() const { return selColIndex_; }
    void SetSelColIndex(int index) { selColIndex_ = index; }
    int GetTitleRows() const { return TitleRows; }
    void SetTitleRows(int rows) { TitleRows = rows; }
    int GetTitleColumns() const { return TitleColumns; }
    void SetTitleColumns(int columns) { TitleColumns = columns; }
    vgrdAutoAlign GetAutoAlignMode() const { return autoAlignMode_; }
    void SetAutoAlignMode(vgrdAutoAlign mode) { autoAlignMode_ = mode; }
    vgrdAutoDim GetAutoDimMode() const { return autoDimMode_; }
    void SetAutoDimMode(vgrdAutoDim mode) { autoDimMode_ = mode; }
    // Reference rectangle of the automatic modes, in Dmm.
    vcl::TRect AutoRect;

    // Columns and rows.
    GTableColumn* Column(int index);
    GTableRow* Row(int index);
    int GetColumns() const { return static_cast<int>(columns_.size()); }
    // The header row is not counted, as it is not part of rows_.
    int GetRows() const { return static_cast<int>(rows_.size()); }
    void SetColumnWidthDmm(int column, int dmm);
    void SetColumnsWidthDmm(int n, int dmm);
    // Without widths the columns share the last layout's width.
    void SetColumnsWidthDmm(int n, const int* widths);
    int GetColumnWidthDmm(int column);
    int GetColumnWidth(int column);
    int GetGridWidthDmm() const;
    void SetColumnStyle(int column, int style);
    void SetColumnsStyle(int n, int style);
    bool MoveColumn(int from, int to);

    // Filling by the cursor.
    GTableCell* SelectFirstCell();
    GTableCell* SetCell(int row, int column, const vornbase::clsString& text, int style);
    GTableCell* SetCell(int row, int column, vornbase::clsString&& text, int style);
    GTableCell* AddCell(const vornbase::clsString& text, int style, int widthDmm = -1);
    GTableCell* AddCell(vornbase::clsString&& text, int style, int widthDmm = -1);
    GTableCell* AddCells(int n, int style, const vornbase::clsString& text, int widthDmm = -1);
    GTableCell* AddEmptyCell(int style);
    GTableRow* SelectNextRow(bool firstColumn = true, bool pageBreak = false, int spaceBeforeDmm = 0);
    // Compute honours the break only if the page already holds a row, so a break on the first row
    // adds no empty page before it.
    GTableRow* SelectNextPage() { return SelectNextRow(true, true, 0); }
    GTableCell* SelectCell(int column);
    GTableCell* SelectNextCell();

    // Filling by text.
    GTableCell* SetCellText(int row, int column, const vornbase::clsString& text);
    int SetRowText(int row, const vornbase::clsString& text, char separator);
    int AddRow(const vornbase::clsString& text, char separator);

    // Free cells and the header, footer and memo.
    GTableCell* AddFreeCell(const vornbase::clsString& text, int page, int freeCellPage, const vcl::TRect& rectDmm,
                            int style, int tag, int record, const vornbase::clsString& pictureName);
    // Counts lists and not pages: list 0 holds the cells added for page -1, and list i those added
    // for page i - 1.
    int FreeCellLists() const { return static_cast<int>(freeCellPages_.size()); }
    // A list number outside the range throws std::out_of_range.
    const std::vector<std::unique_ptr<GTableCell>>& FreeCells(int list) const;
    virtual void SetHeader(const vornbase::clsString& text, int style, const vornbase::clsString& widths,
                           int pictureColumn = 0, const vornbase::clsString& pictureName = vornbase::clsString(),
                           enPicturePos position = picBackground, int pictureWidthDmm = 0, int pictureMarginDmm = 0);
    virtual void SetFooter(const vornbase::clsString& text, int style,
                           const vornbase::clsString& pictureName = vornbase::clsString(),
                           enPicturePos position = picBackground, int pictureWidthDmm = 0, int pictureMarginDmm = 0);
    virtual void SetMemo(const vornbase::clsString& text, int style);
    // These three return the grid's own members, so a change made through them shows at the next
    // layout or drawing.
    GTableRow& HeaderRow() { return headerRow_; }
    GTableCell& Footer() { return footer_; }
    GTableCell& Memo() { return memo_; }

    // Removal.
    void DestroyRows();
    void RemoveRow(int index);
    // On an empty grid this passes -1, which RemoveRow ignores.
    void RemoveLastRow() { RemoveRow(GetRows() - 1); }
    void RemoveFromRow(const GTableRow* row);

    // Layout and drawing.
    int GetContentWidthDmm() override { return GetGridWidthDmm(); }
    void Compute(vcl::TCanvas* canvas) override;
    bool DrawCustomPage(vcl::TCanvas* canvas, int page) override;
    void CalcolaHeights(vcl::TCanvas* canvas);
    // Overwrites widths set by hand for the columns it measures.
    void SetMaxColumnsWidth(vcl::TCanvas* canvas);
    bool HideZeroColumns(int from, int to);
    int GetNotZeroCount(std::vector<int>& counts);
    // The label of a page: the vertical page number and a letter for the horizontal page ("2c").
    vornbase::clsString PageLabel(int page) const;
    int HeaderHeight() const { return headerHeight_; }
    int FooterHeight() const { return footerHeight_; }
    int MemoHeight() const { return memoHeight_; }
    int GapPx() const { return gapPx_; }
    // Room for rows in pixels. After Compute it can be the height of the later pages, larger than
    // that of the first when the header or the gap appears there only.
    int GridHeight() const { return gridHeight_; }

    // Search, export and interaction.
    int CheckCells(const vornbase::clsString& text);
    int UnCheckCells();
    GTableCell* SelectChecked(int step);
    GTableCell* SelectCheckedFirst();
    GTableCell* SelectCheckedLast();
    GTableCell* SelectCheckedNext() { return SelectChecked(1); }
    GTableCell* SelectCheckedPrevious() { return SelectChecked(-1); }
    GTableCell* CheckedCell() const { return checkedCell_; }
    void ShowGrid(QTableWidget* grid);
    vornbase::clsString Export(bool withConfiguration, const vornbase::clsString& moduleName);
    void CopyToClipBoard();
    GTableCell* GetCellAt(int x, int y);
    int ChangeClickedCell() override;
    GTableCell* ClickedCell() const { return clickedCell_; }
    void Click();
    void DblClick() override;
    int GetFreeCellPage();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RegisterRecord(int page, int record);
    vornbase::clsString ReplacePlaceholders(const vornbase::clsString& text, int page) const;

    std::vector<std::unique_ptr<GTableColumn>> columns_;
    std::vector<std::unique_ptr<GTableRow>> rows_;
    // Indexed by page + 1, so that page -1 has a place at index 0.
    std::vector<std::vector<std::unique_ptr<GTableCell>>> freeCellPages_;
    vornbase::clsString headerWidths_;
    // Header, footer and memo live outside the row list, so DestroyRows keeps them and pagination
    // only subtracts their heights.
    GTableRow headerRow_;
    GTableCell footer_;
    GTableCell memo_;
    // Content width in pixels at the last Compute, 0 before the first one; the shared column
    // widths are derived from it.
    int layoutWidthPx_ = 0;
    int headerHeight_ = 0;
    int footerHeight_ = 0;
    int memoHeight_ = 0;
    int gapPx_ = 0;
    int gridHeight_ = 0;
    int selRowIndex_ = 0;
    int selColIndex_ = 0;
    vgrdAutoAlign autoAlignMode_ = gaNone;
    vgrdAutoDim autoDimMode_ = adNone;
    // This pointer and the next refer to cells owned by the rows or the free cell lists. Code that
    // destroys a cell has to clear them, as RemoveRow and DestroyRows do.
    GTableCell* checkedCell_ = nullptr;
    GTableCell* clickedCell_ = nullptr;
};

} // namespace condavero
