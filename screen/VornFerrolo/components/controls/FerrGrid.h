/*
 * Declares the state and the overridable steps of a grid whose cells are addressed by zero-based
 * column and row numbers, while cell text comes from virtual calls. The inline setters for the
 * current cell go through SetColRow, which takes care of a pending edit, so code that moves the
 * cell should use them and not touch the position directly. The first visible column and row are
 * kept apart from the current cell, so scrolling and cell movement are separate pieces of state.
 * Painting, mouse handling, the editor hooks and the row operations share these positions, the
 * counts and the option bits.
 */
#pragma once
// The engine's owner-drawn grid of text cells: header row and column, column widths and moves, a current cell under
// the in-place editor, keyboard navigation, selected rows in a bitmap, and copy and paste through the clipboard.
// It keeps no cell data: texts, captions and row operations are virtual and the descendants give them content.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerrScrolling.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vornbase {
class clsCStrings;
}

namespace vcl {
class TPopupMenu;
}

namespace ferrolo {

// Each option is a separate bit, so options combine with |: fgEditing | fgCanSelectRow is 16 + 32
// = 48. The highest bit is 1 << 11 = 2048, which leaves bits 12 to 15 of the 16-bit type free for
// new options. Keep existing values distinct, or Has would report two options as one.
enum TFerrGridOption : std::uint16_t {
    fgLeftLines = 1 << 0,
    fgTopLines = 1 << 1,
    fgRightLines = 1 << 2,
    fgBottomLines = 1 << 3,
    fgEditing = 1 << 4,
    fgCanSelectRow = 1 << 5,
    // The two header options are negative: a clear bit means the header is shown, so an options
    // value of 0 gives a grid with both headers.
    fgNoRowHeaders = 1 << 6,
    fgNoColumnHeaders = 1 << 7,
    fgLineFeedByRow = 1 << 8,
    fgNoAutomaticAddRow = 1 << 9,
    fgScroll = 1 << 10,
    fgRowHeadersStartFromOne = 1 << 11,
};

// Descendants change behaviour by overriding the virtual methods. Arguments are mostly plain ints,
// so a swapped column and row still compiles; check the order at each call.
class TFerrGrid : public TFerrScrolling {
public:
    // Sender, the previous row and column, the new row and column.
    using TRowColChangedEvent = std::function<void(QObject* sender, int oldRow, int oldCol, int row, int col)>;

    explicit TFerrGrid(QWidget* owner);
    ~TFerrGrid() override;

    int Col() const { return col_; }
    int Row() const { return row_; }
    // The result of SetColRow is dropped, so a caller that must know the outcome should call
    // SetColRow itself. The same holds for SetRow.
    void SetCol(int col) { SetColRow(col, row_, false); }
    void SetRow(int row) { SetColRow(col_, row, false); }
    // The one way the current cell moves; a pending edit is stored first.
    bool SetColRow(int col, int row, bool openEditor);
    int FirstCol() const { return firstCol_; }
    int FirstRow() const { return firstRow_; }
    void SetFirstCol(int col);
    void SetFirstRow(int row);
    int RowCount() const { return rowCount_; }
    int ColCount() const { return colCount_; }
    void SetRowCount(int count);
    void SetColCount(int count);
    int InsideMargin() const { return insideMargin_; }
    void SetInsideMargin(int margin);
    int FixedColWidth() const { return fixedColWidth_; }
    // Only stores the value; nothing is repainted or recalculated here. SetRowHeight works the
    // same way.
    void SetFixedColWidth(int width) { fixedColWidth_ = width; }
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height) { rowHeight_ = height; }
    std::uint16_t Options() const { return options_; }
    void SetOptions(std::uint16_t options);
    // Tests one bit: with options 48, Has(fgEditing) computes 48 & 16 = 16 and is true, while
    // Has(fgScroll) computes 48 & 1024 = 0 and is false.
    bool Has(TFerrGridOption option) const { return (options_ & option) != 0; }
    int VisibleRows() const { return visibleRows_; }
    int LastVisibleRow() const { return lastVisibleRow_; }
    int LastVisibleColumn() const { return lastVisibleColumn_; }
    int GridHeight() const { return gridHeight_; }
    int GridWidth() const { return gridWidth_; }
    int HeaderHeight() const { return headerHeight_; }
    // Reads through the virtual GetCellText, so the text is whatever the descendant supplies. It
    // isn't const because GetCellText isn't.
    vornbase::clsString CurrentCellText() { return GetCellText(col_, row_); }
    void SetCurrentCellText(const vornbase::clsString& text) { SetCellText(col_, row_, text); }

    bool AutoSizeFixedCol = true;
    // Empty until assigned. Calling an empty std::function throws std::bad_function_call, so test
    // it before the call.
    TRowColChangedEvent OnRowColChanged;
    // The only column the editor opens in; -1 for every column.
    int EditColumn = -1;
    // These texts are public members, so an owner can replace them, for instance with
    // translations, on each grid separately.
    vornbase::clsString TextAskDeleteRow{"Delete row #row#?"};
    vornbase::clsString TextAskCopy{"Do you want to copy all the rows to clipboard?"};
    vornbase::clsString TextAskPaste{"Do you want to PASTE TEXT from clipboard starting from the current cell?"};
    vornbase::clsString TextAskPasteAgain{"This action can't be undone after confirmation. Do you want to continue?"};
    vornbase::clsString TextCopyItem{"Copy to clipboard"};
    vornbase::clsString TextPasteItem{"Paste from clipboard"};
    // Captions and widths of the columns, by position.
    std::vector<vornbase::clsString> ColumnHeaders;
    // A plain public vector: changing its size or that of ColumnHeaders doesn't change ColCount,
    // so check the length before indexing by column.
    std::vector<int> ColWidths;
    int MovingColumn = -1;

    // The editor's source is the current cell.
    QString GetSourceText() override;
    void SetSourceText(const QString& text) override;
    QString GetEditText() override;
    void SetEditText(const QString& text) override;
    // Brings the current cell into view; its rectangle.
    vcl::TRect GetEditorFrame() override;
    // The key is passed by reference, here and in EditorKeyPress, so an override can change what
    // the caller sees afterwards.
    bool EditorKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool EditorKeyPress(char& key) override;
    void HorizontalScrollBarChanged(QObject* sender) override;
    void VerticalScrollBarChanged(QObject* sender) override;
    void DataChanged(const clsNotifyMessage* message) override;
    void CursorChanged(const clsNotifyMessage* message) override;
    void CursorWillChange(const clsNotifyMessage* message) override;
    bool Reload(bool connect) override;
    void SetFocus();

    virtual void RefreshRow(int row);
    virtual void RefreshCurrentRow();
    // The last coordinates are edges, not sizes: left 10 and right 90 describe a cell 80 wide.
    virtual void DrawCell(int col, int row, int left, int top, int right, int bottom, vcl::TColor color);
    virtual vornbase::clsString GetColHeader(int col) const;
    virtual void DrawColHeaderCell(int col, int left, int top, int right, int bottom, vcl::TColor color);
    virtual vornbase::clsString GetRowHeader(int number) const;
    virtual void DrawRowHeaderCell(int number, int left, int top, int right, int bottom, vcl::TColor color);
    virtual int GetFrame() const;
    // The cell found is handed back through col and row; the bool is the method's only other
    // result.
    virtual bool GetCell(int x, int y, int& col, int& row) const;
    virtual int GetRowAt(int y) const;
    virtual bool ChangeColWidth(int col, int delta);
    virtual bool SaveCellText(int col, int row, const vornbase::clsString& text);
    virtual void RowColChanged(int oldCol, int oldRow);
    virtual void ExchangeColumns(int a, int b);
    virtual void MoveColumn(int from, int to);
    // The paint pass; with headersOnly the data cells are left alone.
    virtual void RePaint(bool headersOnly);
    virtual vornbase::clsString GetCellText(int col, int row);
    virtual void SetCellText(int col, int row, const vornbase::clsString& text);
    virtual bool GetCellRect(vcl::TRect& rect, int col, int row);
    virtual bool SelectCell(int col, int row, bool openEditor);
    virtual bool SetCellFocus(int col, int row);
    virtual bool SaveText();
    virtual void SetText();
    virtual void ToggleRow(int row);
    virtual void SelectRow(int row);
    virtual void UnSelectRow(int row);
    virtual void SelectAllRows();
    virtual void UnSelectAllRows();
    virtual void ToggleAllRows();
    virtual void SelectDuplicatedRows(const vornbase::clsString& text);
    virtual int GetSelectedRows(std::vector<int>& rows);
    virtual bool RowIsSelected(int row) const;
    virtual bool AddRows(int count);
    virtual int DeleteSelectedRows();
    virtual int DuplicateSelectedRows();
    virtual int CopySelectedRows(vornbase::clsCStrings& lines, bool format, int mode, bool header);
    virtual int SaveSelectedRows(const vornbase::clsString& file, bool format, int mode, bool header);
    // The parameter list covers what CopySelectedRows and SaveSelectedRows need together: a file
    // name and a list of lines, plus the shared format, mode and header.
    virtual int ExecuteOnSelectedRows(int action, const vornbase::clsString& file, vornbase::clsCStrings& lines,
                                      bool format, int mode, bool header);
    virtual int DuplicateRow(int row);
    virtual int DeleteRow(int row);
    virtual int DeleteRows(const std::vector<int>& rows);
    virtual int SaveToList(vornbase::clsCStrings& lines, bool format, int mode, bool listedOnly,
                           const std::vector<int>& rows, bool header);
    // Being const, this can't call the non-const GetCellText or SaveToList on the same object, so
    // an override has to allow for that.
    virtual int SaveToTxt(const vornbase::clsString& file, bool format, int mode, bool listedOnly,
                          const std::vector<int>& rows, bool header) const;
    // The menu's commands: 0 copies every row to the clipboard, 1 pastes the clipboard from the current cell.
    virtual void PopupCommand(int tag);

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Turns the negative option into a positive question, as RowHeaders does, so callers needn't
    // negate the bit themselves.
    bool ColHeaders() const { return !Has(fgNoColumnHeaders); }
    bool RowHeaders() const { return !Has(fgNoRowHeaders); }
    int Width(int col) const;
    bool CaretAt(bool end) const;
    bool Chiedi(const vornbase::clsString& question, bool noDefault) const;
    void LineaColonna();
    void Cella(const vornbase::clsString& text, const vcl::TRect& rect, int flags, vcl::TColor color);

    // One bit per row in 32-bit words, so 70 rows need three words: two hold 64 rows and the third
    // the other 6.
    std::vector<std::uint32_t> selection_;
    int insideMargin_ = 1;
    int fixedColWidth_ = 0;
    std::uint16_t options_ = 0;
    int rowHeight_ = 0;
    int visibleRows_ = 0;
    // Starting at -1 with firstRow_ at 0 makes the visible range empty: a loop from first to last
    // runs zero times. lastVisibleColumn_ follows the same rule.
    int lastVisibleRow_ = -1;
    int gridHeight_ = 0;
    int gridWidth_ = 0;
    int lastVisibleColumn_ = -1;
    int col_ = 0;
    // Starts at 0 although rowCount_ is also 0, so the current row number alone doesn't prove that
    // the row exists; compare it with the count.
    int row_ = 0;
    int firstCol_ = 0;
    int firstRow_ = 0;
    int headerHeight_ = 0;
    int rowCount_ = 0;
    int colCount_ = 0;
    // The press fields start at -1 because 0 is a valid column, row and coordinate.
    int pressColumn_ = -1;
    int pressRow_ = -1;
    int pressFirstRow_ = -1;
    int pressX_ = -1;
    int pressY_ = -1;
    bool soloIntestazioni_ = false;
    bool lineaColonna_ = false;
    vcl::TPopupMenu* cellMenu_ = nullptr;
};

}  // namespace ferrolo
