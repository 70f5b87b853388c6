/*
 * Declares a common base for cells, rows and columns, holding their position, size, page, style
 * index and picture. A row owns its cells, while a cell refers back to its row and column by
 * index. Text, hit testing and drawing go through virtual methods, so code holding a base pointer
 * can treat the three kinds alike. The elements share one grid through a raw pointer, and none of
 * them deletes it.
 */
#pragma once

// The elements of the grid device: a cell (a text box with a style and an optional picture), a row (cells side by
// side) and a column (a width and a position). Lengths in Dmm; pixels are those of the canvas the grid prepared.

#include "engine/VornBase/clsString.h"
#include "screen/platform/vcl/Graphics.h"

#include <climits>
#include <memory>
#include <vector>

namespace condavero {

class TVornGrid;
class TVornStyle;
class GTableCell;
class GTableRow;
class GTableColumn;

// A member never given a value.
constexpr int Unset = INT_MIN;
// The row index of the grid's header row.
constexpr int HeaderRowIndex = -1965;

// clsCell::Draw tests picture positions as bare integers, with 2 on the left and 3 on the right as
// here, so renumbering these values would break that agreement without a compile error.
enum enPicturePos { picBackgroundLeft = 0, picBackground = 1, picLeft = 2, picRight = 3, picAbove = 4, picBelow = 5 };

// Abstract, because HitTest and DrawAt have no body here. Copying is deleted, so an element keeps
// one identity and raw pointers such as AnchorRow refer to that one object.
class GTableElement {
public:
    explicit GTableElement(TVornGrid* grid) : Grid(grid) {}
    virtual ~GTableElement() = default;
    GTableElement(const GTableElement&) = delete;
    GTableElement& operator=(const GTableElement&) = delete;

    virtual int SetWidthDmm(int dmm);
    virtual int SetWidth(int pixels);
    virtual int GetWidth() const;
    virtual int GetWidthDmm() const;
    virtual void SetPicture(const vcl::TGraphic* picture, int pictureColumn, enPicturePos position, int marginDmm,
                            int widthDmm);
    virtual int SetHeight(int pixels, bool fixed);
    virtual int SetHeightDmm(int dmm, bool fixed);
    virtual int GetHeight() const;
    virtual int GetHeightDmm() const;
    virtual GTableCell* HitTest(int x, int y, int page) = 0;
    // Stores the index without checking it; -1 is the starting value, not Unset.
    virtual void SetStyle(int index) { Style = index; }
    virtual void SetFrame(int frame);
    virtual void SetExtraFrame(int extraFrame);
    virtual int GetFrame() const;
    virtual int GetExtraFrame() const;
    virtual vcl::TFont* GetFont() const;
    virtual vcl::TPen* GetPen() const;
    virtual vcl::TBrush* GetBrush() const;
    virtual void DrawAtPosition(vcl::TCanvas* canvas, int page);
    virtual void DrawAt(vcl::TCanvas* canvas, int x, int y, int page) = 0;
    // Ignores the text by default, which is what a column does: setting text on it has no effect
    // and reading it back gives an empty string.
    virtual void SetText(const vornbase::clsString&) {}
    virtual vornbase::clsString GetText() const { return vornbase::clsString(); }

    TVornStyle* GetStyle() const;
    vornbase::clsString GetStyleName() const;

    TVornGrid* Grid;
    int Style = -1;
    bool FixedHeight = false;
    // Borrowed: the destructor does not delete the picture, so its owner must keep it alive for as
    // long as the element may use it.
    const vcl::TGraphic* Picture = nullptr;
    int PictureColumn = 0;
    enPicturePos PicturePos = picBackground;
    int PictureMargin = 0;
    int PictureWidth = 0;
    // Compare with Unset before calculating with these members. Zero is a real position, and since
    // Unset is INT_MIN, subtracting even 1 from it overflows. OffsetX and OffsetY start at 0
    // instead and can be added without a test.
    int X = Unset;
    int Y = Unset;
    int WidthDmm = Unset;
    int HeightDmm = Unset;
    int OffsetX = 0;
    int OffsetY = 0;
    int Page = Unset;
    bool Checked = false;
    bool Gray = false;

protected:
    int DmmToPixelX(int dmm) const;
    int DmmToPixelY(int dmm) const;
    int PixelToDmmX(int pixels) const;
    int PixelToDmmY(int pixels) const;
};

class GTableCell : public GTableElement {
public:
    explicit GTableCell(TVornGrid* grid) : GTableElement(grid) {}

    int GetWidth() const override;
    int GetWidthDmm() const override;
    int GetHeight() const override;
    int GetHeightDmm() const override;
    GTableCell* HitTest(int x, int y, int page) override;
    int GetFrame() const override;
    vcl::TFont* GetFont() const override;
    vcl::TPen* GetPen() const override;
    vcl::TBrush* GetBrush() const override;
    void DrawAt(vcl::TCanvas* canvas, int x, int y, int page) override;
    void SetText(const vornbase::clsString& text) override { Text = text; }
    vornbase::clsString GetText() const override { return Text; }

    int GetSpanWidth() const;
    int GetSpanWidthDmm() const;
    TVornStyle* ResolveStyle() const;
    GTableRow* GetRow() const;
    GTableColumn* GetColumn() const;
    void SetSpan(int span) { Span = span; }
    int GetSpan() const { return Span; }
    void AppendText(const vornbase::clsString& text) { Text += text; }
    void ApplyFont(vcl::TCanvas* canvas) const;
    void ApplyPen(vcl::TCanvas* canvas) const;
    void ApplyBrush(vcl::TCanvas* canvas) const;
    void ApplyStyleToCanvas(vcl::TCanvas* canvas) const;
    int ComputeHeight(vcl::TCanvas* canvas);
    int ComputeWidth(vcl::TCanvas* canvas) const;

    vornbase::clsString Text;
    // Both Unset and HeaderRowIndex are negative, so a test for less than zero cannot tell a
    // header cell from one that was never placed; compare with the constants.
    int RowIndex = Unset;
    int ColumnIndex = Unset;
    int Span = 0;
    vcl::TRect Rect;
    int FreeCellPage = 0;
    int Record = 0;
    int Tag = 0;
    // Not owned, and null until a row is assigned.
    GTableRow* AnchorRow = nullptr;

private:
    int PictureBoxWidth(vcl::TCanvas* canvas) const;
};

class GTableRow : public GTableElement {
public:
    explicit GTableRow(TVornGrid* grid) : GTableElement(grid) {}

    int SetWidth(int pixels) override;
    int SetHeight(int pixels, bool fixed) override;
    GTableCell* HitTest(int x, int y, int page) override;
    void DrawAt(vcl::TCanvas* canvas, int x, int y, int page) override;
    // Splits on tabs: one token per cell, missing cells created as header cells.
    void SetText(const vornbase::clsString& text) override;
    vornbase::clsString GetText() const override;

    GTableCell* Cell(int position);
    int CellCount() const { return static_cast<int>(Cells.size()); }
    int ComputeHeight(vcl::TCanvas* canvas);
    void UpdateMaxWidths(vcl::TCanvas* canvas, std::vector<int>& widths);
    // Comma-separated widths: Dmm, "n%" of the row, "?" for the rest.
    void ApplyWidths(const vornbase::clsString& widthList);
    void ApplyHeaderStyles(const vornbase::clsString& styleName);
    bool MoveCell(int from, int to);

    // The row owns its cells. Growing or reordering the vector moves only the unique_ptrs, so a
    // GTableCell pointer stays valid until its cell is erased, whereas a position in the vector
    // may come to mean another cell.
    std::vector<std::unique_ptr<GTableCell>> Cells;
    int Index = Unset;
    int Top = 0;
    int SpaceBeforeDmm = 0;
    int VPage = Unset;
    bool PageBreak = false;
};

class GTableColumn : public GTableElement {
public:
    explicit GTableColumn(TVornGrid* grid) : GTableElement(grid) {}

    // A column owns no cells, so it reports no hit for any point.
    GTableCell* HitTest(int, int, int) override { return nullptr; }
    void DrawAt(vcl::TCanvas* canvas, int x, int y, int page) override;

    int Index = Unset;
    int Left = 0;
    int HPage = Unset;
};

} // namespace condavero
