/*
 * Lays out child widgets as a grid and scrolls them in jumps. Most settings go through Store,
 * which asks for a repaint but does not move a child; a new count, margin or gap takes effect with
 * the next Resize, run by a resize event or a direct call. Resize measures through UpdateWH and
 * then places the children, while ScrollResize shifts them and records the offset that later
 * layouts add.
 */
#pragma once
// The layout panel of the forms: its windowed children in a grid of columns and rows in tab order, with margins,
// gaps, alignment inside the cells, one column that takes the remaining width, and jump scrolling when the mouse
// or the focus comes near an edge.
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vcl {
class TImageList;
}

namespace condavero {

// Each alignment also places scroll arrows, where it applies across the direction of scrolling.
enum TVerticalAlign { alVTop, alVCenter, alVBottom };
enum THorizontalAlign { alHLeft, alHCenter, alHRight };

class TVornGridContainer : public vcl::TPanel {
public:
    explicit TVornGridContainer(QWidget* parent);
    ~TVornGridContainer() override;

    int ColumnCount() const { return columnCount_; }
    // 0 is allowed and means one column; a row count of 0 is worked out from the number of
    // controls. With both at 0 no layout takes place.
    void SetColumnCount(int value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int MarginTop() const { return marginTop_; }
    void SetMarginTop(int value) { Store(marginTop_, value); }
    int MarginLeft() const { return marginLeft_; }
    void SetMarginLeft(int value) { Store(marginLeft_, value); }
    int MarginRight() const { return marginRight_; }
    void SetMarginRight(int value) { Store(marginRight_, value); }
    int MarginBottom() const { return marginBottom_; }
    void SetMarginBottom(int value) { Store(marginBottom_, value); }
    int MarginColumns() const { return marginColumns_; }
    void SetMarginColumns(int value) { Store(marginColumns_, value); }
    int MarginRows() const { return marginRows_; }
    void SetMarginRows(int value) { Store(marginRows_, value); }
    int LastColumnMargin() const { return lastColumnMargin_; }
    // Above 0 it takes the place of the normal gap between the last two columns.
    void SetLastColumnMargin(int value) { Store(lastColumnMargin_, value); }
    int IgnoreLastControlsCount() const { return ignoreLast_; }
    // Counted from the end of the tab order. These controls get no cell, yet scrolling moves them
    // with the others.
    void SetIgnoreLastControlsCount(int value) { Store(ignoreLast_, value); }
    TVerticalAlign VerticalAlign() const { return verticalAlign_; }
    void SetVerticalAlign(TVerticalAlign value) { Store(verticalAlign_, value); }
    THorizontalAlign HorizontalAlign() const { return horizontalAlign_; }
    void SetHorizontalAlign(THorizontalAlign value) { Store(horizontalAlign_, value); }
    THorizontalAlign VerticalArrowAlign() const { return verticalArrowAlign_; }
    // The arrows for vertical scrolling sit at the top and bottom, so what can be chosen is their
    // horizontal place.
    void SetVerticalArrowAlign(THorizontalAlign value) { Store(verticalArrowAlign_, value); }
    TVerticalAlign HorizontalArrowAlign() const { return horizontalArrowAlign_; }
    void SetHorizontalArrowAlign(TVerticalAlign value) { Store(horizontalArrowAlign_, value); }
    TVornGridContainer* AlignToContainer() const { return alignTo_; }
    // A plain pointer that is not owned: the other container must be alive whenever this one is
    // measured, or be replaced by null first.
    void SetAlignToContainer(TVornGridContainer* value) { Store(alignTo_, value); }
    vcl::TImageList* ImageList() const { return imageList_; }
    void SetImageList(vcl::TImageList* value) { Store(imageList_, value); }
    bool VerticalScroll() const { return verticalScroll_; }
    void SetVerticalScroll(bool value) { Store(verticalScroll_, value); }
    bool HorizontalScroll() const { return horizontalScroll_; }
    void SetHorizontalScroll(bool value) { Store(horizontalScroll_, value); }
    int ScrollArrowSize() const { return scrollArrowSize_; }
    // 0 hides the arrows; scrolling itself does not depend on them.
    void SetScrollArrowSize(int value) { Store(scrollArrowSize_, value); }
    bool FixedWidth() const { return fixedWidth_; }
    void SetFixedWidth(bool value);
    bool FixedHeight() const { return fixedHeight_; }
    void SetFixedHeight(bool value);

    // The width of the strip along each edge that triggers scrolling. At 0 no point inside the
    // panel lies in it, so nothing scrolls.
    int ScrollMargin = 0;
    bool ResizeAtRuntime = false;
    // Index of the column that takes the remaining width, counted from 0; a negative value means
    // none.
    int AutoSizeColumn = -1;
    bool SendMouseToContainer = false;

    int ScrollLeft() const { return scrollLeft_; }
    int ScrollTop() const { return scrollTop_; }
    // Sum of the column widths and the gaps between them, without the outer margins or the scroll
    // offset.
    int MaxRight() const { return maxRight_; }
    int MaxBottom() const { return maxBottom_; }
    const std::vector<int>& ColumnWidths() const { return widths_; }
    const std::vector<int>& RowHeights() const { return heights_; }

    // The milliseconds of the scrolling stopwatch; tests move it by hand. An empty function is the real clock.
    void SetClock(std::function<std::int64_t()> milliseconds);

    // Measures only; the children are not placed until Resize runs.
    void Loaded();
    // The layout pass; a resize of the panel runs it too.
    void Resize();
    void UpdateWH();
    void RegisterControls();
    void ScrollByMouse(QPoint point);
    // Takes the new offsets themselves, not distances to add to the present ones.
    void ScrollResize(int newLeft, int newTop);
    void MonitorMousePosition();
    void BeginUpdate();
    void EndUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    template <class T> void Store(T& field, T value)
    {
        // An unchanged value causes no repaint.
        if (field != value) {
            field = value;
            update();
        }
    }
    // Drops entries that are gone or no longer take part, then sorts by tab order.
    void Compact();
    bool TakesPart(QWidget* widget) const;
    void FocusChanged(QWidget* now);
    std::int64_t Now() const;

    int columnCount_ = 0;
    int rowCount_ = 0;
    int marginTop_ = 0;
    int marginLeft_ = 0;
    int marginRight_ = 0;
    int marginBottom_ = 0;
    int marginColumns_ = 0;
    int marginRows_ = 0;
    int lastColumnMargin_ = 0;
    int ignoreLast_ = 0;
    TVerticalAlign verticalAlign_ = alVTop;
    THorizontalAlign horizontalAlign_ = alHLeft;
    THorizontalAlign verticalArrowAlign_ = alHLeft;
    TVerticalAlign horizontalArrowAlign_ = alVTop;
    TVornGridContainer* alignTo_ = nullptr;
    vcl::TImageList* imageList_ = nullptr;
    bool verticalScroll_ = false;
    bool horizontalScroll_ = false;
    int scrollArrowSize_ = 0;
    bool fixedWidth_ = false;
    bool fixedHeight_ = false;

    // Indexed by column and by row, and filled by UpdateWH; both are empty when no control takes
    // part.
    std::vector<int> widths_;
    std::vector<int> heights_;
    // A QPointer turns null when its widget is destroyed, which lets Compact find dead entries.
    // Between calls the list may be unsorted and may hold widgets that take no part.
    std::vector<QPointer<QWidget>> controls_;
    // Recursive because Resize calls UpdateWH while it holds the lock.
    std::recursive_mutex lock_;
    // Kept so that the destructor can cut the link before the members go.
    QMetaObject::Connection focus_;
    std::function<std::int64_t()> clock_;
    // Clock reading at the last accepted look at the mouse position.
    std::int64_t watchStart_ = 0;
    // The offset the children are shifted by at present; it must match their real positions, since
    // the next jump moves them by the difference.
    int scrollLeft_ = 0;
    int scrollTop_ = 0;
    int maxRight_ = 0;
    int maxBottom_ = 0;
    // Set while Resize runs; painting and scrolling are skipped meanwhile.
    bool inLayout_ = false;
    bool scrolling_ = false;
    bool inFocus_ = false;
    bool inUpdate_ = false;
    bool destroying_ = false;
};

// The empty cell of a grid container: it takes a place and paints nothing.
class TVornNullSizer : public vcl::TGraphicControl {
public:
    enum TStyle { nsEmpty, nsSpan };
    explicit TVornNullSizer(QWidget* parent);
    TStyle Style = nsEmpty;
};

}  // namespace condavero
