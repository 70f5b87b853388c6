/*
 * Keeps a list of the panel's child widgets, measures them into column widths and row heights, and
 * places them cell by cell. childEvent feeds the list, Compact filters and sorts it before it is
 * measured or laid out, UpdateWH does the measuring and Resize the placing. Scrolling shifts the
 * children by an offset that Resize adds again, so both agree on where a child belongs. The list
 * is guarded by a recursive lock, and flags stop layout, scrolling and focus handling from
 * re-entering themselves.
 */
#include "screen/controls/VornGridContainer.h"

#include "screen/controls/DrawShapes.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace condavero {

namespace {

// At least one column, which also keeps the division in Rows away from zero.
int Columns(int columnCount) { return columnCount > 0 ? columnCount : 1; }

int Rows(int rowCount, int n, int columns)
{
    // A row count of 0 means that the number of controls decides. Two controls in three columns
    // give 2 / 3 = 0, which is raised to one row.
    const int rows = rowCount > 0 ? rowCount : n / columns;
    return std::max(rows, 1);
}

void Grow(std::vector<int>& sizes, int index, int value)
{
    // Skipped positions are filled with 0: growing {40} at index 2 with 25 gives {40, 0, 25}. An
    // existing entry only ever gets larger.
    if (static_cast<int>(sizes.size()) <= index)
        sizes.resize(static_cast<std::size_t>(index) + 1, 0);
    sizes[static_cast<std::size_t>(index)] = std::max(sizes[static_cast<std::size_t>(index)], value);
}

}  // namespace

TVornGridContainer::TVornGridContainer(QWidget* parent) : TPanel(parent)
{
    // Without tracking Qt reports mouse moves only while a button is held, and scrolling near an
    // edge needs them all the time.
    setMouseTracking(true);
    watchStart_ = Now();
    // The signal covers the whole application; FocusChanged picks out the direct children of this
    // panel.
    focus_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TVornGridContainer::~TVornGridContainer()
{
    // From here on the child, mouse, focus and scroll handlers return early.
    destroying_ = true;
    // The base destructor can still move the focus, and Qt would drop the connection by itself
    // only after the members used by the handler are gone.
    disconnect(focus_);
}

void TVornGridContainer::SetClock(std::function<std::int64_t()> milliseconds)
{
    clock_ = std::move(milliseconds);
    // The stopwatch restarts with the new clock, since a difference between readings of two clocks
    // means nothing.
    watchStart_ = Now();
}

std::int64_t TVornGridContainer::Now() const
{
    if (clock_)
        return clock_();
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TVornGridContainer::SetColumnCount(int value)
{
    // A negative count is ignored and the old one stays; 0 is valid and leaves the number to the
    // layout.
    if (value >= 0)
        Store(columnCount_, value);
}

void TVornGridContainer::SetRowCount(int value)
{
    if (value >= 0)
        Store(rowCount_, value);
}

void TVornGridContainer::SetFixedWidth(bool value)
{
    if (value == fixedWidth_)
        return;
    fixedWidth_ = value;
    if (value) {
        // Minimum and maximum are pinned to the present width. Resize later reads the minimum back
        // as the width to restore, so the size has to be right before this is switched on.
        setMinimumWidth(width());
        setMaximumWidth(width());
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TVornGridContainer::SetFixedHeight(bool value)
{
    if (value == fixedHeight_)
        return;
    fixedHeight_ = value;
    if (value) {
        setMinimumHeight(height());
        setMaximumHeight(height());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

bool TVornGridContainer::TakesPart(QWidget* widget) const
{
    // Windowed controls only: labels keep the place the form gave them.
    return widget != nullptr && widget->parentWidget() == this && vcl::AsControl(widget) != nullptr &&
           dynamic_cast<vcl::TLabel*>(widget) == nullptr;
}

void TVornGridContainer::childEvent(QChildEvent* event)
{
    TPanel::childEvent(event);
    // Qt also reports children that are plain objects; the cast below is valid for widgets only.
    if (destroying_ || !event->child()->isWidgetType())
        return;
    const std::lock_guard guard(lock_);
    auto* widget = static_cast<QWidget*>(event->child());
    // Qt sends this event from the child's base constructor, before its final type exists, so
    // TakesPart could not judge it yet. The entry is stored unfiltered and Compact sorts it out
    // later.
    if (event->added())
        controls_.emplace_back(widget);
    else if (event->removed())
        std::erase_if(controls_, [&](const QPointer<QWidget>& c) { return c.isNull() || c.data() == widget; });
}

void TVornGridContainer::Compact()
{
    // Runs first because the sort below uses each entry as a control without a null check. The
    // caller holds the lock.
    std::erase_if(controls_, [&](const QPointer<QWidget>& c) { return !TakesPart(c.data()); });
    // Duplicates come from a child added twice; the first entry stays.
    std::vector<QPointer<QWidget>> unique;
    for (const auto& c : controls_)
        if (std::find(unique.begin(), unique.end(), c) == unique.end())
            unique.push_back(c);
    controls_ = std::move(unique);
    // Stable, so controls with the same tab order keep the order in which they were listed.
    std::stable_sort(controls_.begin(), controls_.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
        return vcl::AsControl(a.data())->TabOrder() < vcl::AsControl(b.data())->TabOrder();
    });
}

void TVornGridContainer::RegisterControls()
{
    const std::lock_guard guard(lock_);
    // Rebuilds the list from the present children, whatever the child events have left in it.
    controls_.clear();
    for (QObject* child : children())
        if (child->isWidgetType())
            controls_.emplace_back(static_cast<QWidget*>(child));
    Compact();
}

void TVornGridContainer::Loaded()
{
    UpdateWH();
}

void TVornGridContainer::UpdateWH()
{
    widths_.clear();
    heights_.clear();
    // Sizes are borrowed so that the cells of both panels line up. The other container must have
    // been measured already; while its sizes are empty this one measures its own children.
    if (alignTo_ != nullptr && alignTo_ != this && !alignTo_->widths_.empty() && !alignTo_->heights_.empty()) {
        widths_ = alignTo_->widths_;
        heights_ = alignTo_->heights_;
        return;
    }
    maxRight_ = 0;
    maxBottom_ = 0;
    const std::lock_guard guard(lock_);
    Compact();
    // The controls left out are the last in tab order: with 7 controls and 1 ignored, 6 enter the
    // grid.
    const int n = static_cast<int>(controls_.size()) - ignoreLast_;
    if (n <= 0)
        return;
    const int columns = Columns(columnCount_);
    const int rows = Rows(rowCount_, n, columns);
    int taken = 0;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns && taken < n; ++i) {
            QWidget* c = controls_[static_cast<std::size_t>(taken++)];
            Grow(widths_, i, c->width());
            // A group box counts 4 pixels less than its height, the same 4 by which Resize raises
            // it.
            Grow(heights_, r, qobject_cast<QGroupBox*>(c) != nullptr ? c->height() - 4 : c->height());
        }
    for (int w : widths_)
        maxRight_ += w;
    for (int h : heights_)
        maxBottom_ += h;
    // Gaps lie between columns only: widths 100, 80 and 60 with a gap of 5 give 240 + 10 = 250.
    // The panel's outer margins are not part of the sum.
    maxRight_ += (columns - 1) * marginColumns_;
    maxBottom_ += (rows - 1) * marginRows_;
}

void TVornGridContainer::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    Resize();
}

void TVornGridContainer::Resize()
{
    // The resize calls below can send a resize event straight back here; the flag ends that second
    // pass, and Clear resets it on every way out.
    if (inLayout_)
        return;
    inLayout_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{inLayout_};
    if (fixedWidth_ && minimumWidth() != width())
        resize(minimumWidth(), height());
    if (fixedHeight_ && minimumHeight() != height())
        resize(width(), minimumHeight());
    // One of the two counts is enough to switch the grid on. With neither set the children stay
    // where they are.
    if ((columnCount_ <= 0 && rowCount_ <= 0) || destroying_)
        return;
    BeginUpdate();
    const int columns = Columns(columnCount_);
    {
        const std::lock_guard guard(lock_);
        Compact();
        const int n = static_cast<int>(controls_.size()) - ignoreLast_;
        if (n > 0) {
            const int rows = Rows(rowCount_, n, columns);
            // Takes the same lock again, which the recursive mutex allows. It has to run before
            // the automatic column is worked out from the other widths.
            UpdateWH();
            int autoWidth = 0;
            if (AutoSizeColumn >= 0) {
                // In a panel of 400 with side margins of 10 and other columns of 100 and 80, 400 -
                // 20 - 180 leaves 200. The floor of 10 keeps a narrow panel from producing a
                // negative width.
                autoWidth = width() - marginLeft_ - marginRight_;
                for (std::size_t i = 0; i < widths_.size(); ++i)
                    if (static_cast<int>(i) != AutoSizeColumn)
                        autoWidth -= widths_[i];
                if (autoWidth <= 10)
                    autoWidth = 10;
                if (AutoSizeColumn < static_cast<int>(widths_.size()))
                    widths_[static_cast<std::size_t>(AutoSizeColumn)] = autoWidth;
            }
            int top = marginTop_;
            int placed = 0;
            for (int r = 0; r < rows; ++r) {
                int left = marginLeft_;
                for (int i = 0; i < columns && placed < n; ++i) {
                    QWidget* c = controls_[static_cast<std::size_t>(placed++)];
                    // Borrowed sizes may cover fewer columns or rows than this grid has; a missing
                    // entry counts as 0.
                    const int colWidth = i < static_cast<int>(widths_.size()) ? widths_[static_cast<std::size_t>(i)] : 0;
                    const int rowHeight = r < static_cast<int>(heights_.size()) ? heights_[static_cast<std::size_t>(r)] : 0;
                    if (qobject_cast<QGroupBox*>(c) != nullptr)
                        top -= 4;
                    // Only controls in the automatic column get a new width; heights stay as they
                    // are.
                    const int w = i == AutoSizeColumn ? autoWidth : c->width();
                    const int h = c->height();
                    int y = top;
                    // In a row of 40 a control of 20 moves down by 10 when centred and by 20 when
                    // aligned to the bottom. The horizontal case below works the same way.
                    if (verticalAlign_ == alVCenter)
                        y += (rowHeight - h) / 2;
                    else if (verticalAlign_ == alVBottom)
                        y += rowHeight - h;
                    int x = left;
                    if (horizontalAlign_ == alHCenter)
                        x += (colWidth - w) / 2;
                    else if (horizontalAlign_ == alHRight)
                        x += colWidth - w;
                    // The offset of the last jump is added, so a layout pass does not undo the
                    // scrolling.
                    x += scrollLeft_;
                    y += scrollTop_;
                    if (x != c->x() || y != c->y() || w != c->width())
                        c->setGeometry(x, y, w, h);
                    // The gap before the last column can have its own size: with three columns and
                    // a value of 20, 19 pixels follow the second column in place of the usual gap.
                    const bool beforeLast = i == columns - 2 && lastColumnMargin_ > 0;
                    left += colWidth + (beforeLast ? lastColumnMargin_ - 1 : marginColumns_);
                }
                top += (r < static_cast<int>(heights_.size()) ? heights_[static_cast<std::size_t>(r)] : 0) +
                       marginRows_;
            }
        }
    }
    EndUpdate();
}

void TVornGridContainer::BeginUpdate()
{
    // A flag, not a counter: the first EndUpdate switches painting on again, however many calls
    // came before it.
    if (!inUpdate_) {
        inUpdate_ = true;
        setUpdatesEnabled(false);
    }
}

void TVornGridContainer::EndUpdate()
{
    // Without a BeginUpdate nothing happens, so updates that were switched off elsewhere stay off.
    if (inUpdate_) {
        inUpdate_ = false;
        setUpdatesEnabled(true);
        update();
    }
}

void TVornGridContainer::paintEvent(QPaintEvent* event)
{
    if (inLayout_)
        return;
    TPanel::paintEvent(event);
    const int s = scrollArrowSize_;
    if (s == 0)
        return;
    try {
        vcl::TCanvas canvas(this);
        if (horizontalScroll_) {
            // For a height of 100 and a size of 8 the three choices give 8, 46 and 92.
            const int y = horizontalArrowAlign_ == alVTop      ? s
                          : horizontalArrowAlign_ == alVCenter ? (height() - s) / 2
                                                               : height() - s;
            DrawArrow(&canvas, s, y, s, vcl::alLeft, vcl::clGray, vcl::clWhite);
            DrawArrow(&canvas, width() - s, y, s, vcl::alRight, vcl::clGray, vcl::clWhite);
        }
        if (verticalScroll_) {
            const int x = verticalArrowAlign_ == alHLeft     ? s
                          : verticalArrowAlign_ == alHCenter ? (width() - s) / 2
                                                             : width() - s;
            DrawArrow(&canvas, x, s, s, vcl::alTop, vcl::clGray, vcl::clWhite);
            DrawArrow(&canvas, x, height() - s, s, vcl::alBottom, vcl::clGray, vcl::clWhite);
        }
    } catch (...) {
        // Painting must not throw out of the paint event: an arrow that fails stays undrawn.
        vornbase::TracciaEccezione("TVornGridContainer::paintEvent");
    }
}

void TVornGridContainer::mouseMoveEvent(QMouseEvent* event)
{
    if (!destroying_) {
        const QPoint at = event->position().toPoint();
        if (SendMouseToContainer) {
            // The panel does not scroll itself in this mode; each direct child container gets a
            // copy and may pass it on in turn.
            for (QObject* child : children())
                if (auto* inner = dynamic_cast<TVornGridContainer*>(child)) {
                    QMouseEvent copy(event->type(), at, event->globalPosition(), event->button(), event->buttons(),
                                     event->modifiers());
                    inner->mouseMoveEvent(&copy);
                }
        } else {
            ScrollByMouse(at);
        }
    }
    TPanel::mouseMoveEvent(event);
}

void TVornGridContainer::MonitorMousePosition()
{
    // Lets a caller poll the cursor without a mouse event. A cursor outside the panel is dropped
    // by ScrollByMouse.
    if (!destroying_)
        ScrollByMouse(mapFromGlobal(QCursor::pos()));
}

void TVornGridContainer::ScrollByMouse(QPoint point)
{
    if (scrolling_ || inLayout_ || destroying_)
        return;
    scrolling_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{scrolling_};
    const std::int64_t now = Now();
    // At most one look at the position in each 500 milliseconds; exactly 500 is still too early.
    // The watch restarts below even when no scrolling follows.
    if (now - watchStart_ <= 500)
        return;
    watchStart_ = now;
    if (!rect().contains(point))
        return;
    int newLeft = 0;
    int newTop = 0;
    bool scroll = false;
    if (horizontalScroll_) {
        if (point.x() > width() - ScrollMargin) {
            // One jump goes to the far end: width 300, no left margin and content of 500 give
            // -200. Content that fits goes to 0.
            newLeft = width() < maxRight_ ? width() + marginLeft_ - maxRight_ : 0;
            scroll = true;
        } else if (point.x() < ScrollMargin) {
            // newLeft is still 0 here, so coming near the left edge returns to the start.
            scroll = true;
        }
    }
    if (verticalScroll_) {
        if (point.y() > height() - ScrollMargin) {
            newTop = height() < maxBottom_ ? height() + marginTop_ - maxBottom_ : 0;
            scroll = true;
        } else if (point.y() < ScrollMargin) {
            scroll = true;
        }
    }
    if (scroll)
        ScrollResize(newLeft, newTop);
}

void TVornGridContainer::ScrollResize(int newLeft, int newTop)
{
    // The children already stand at the old offset, so they move by the difference: going from
    // -200 back to 0 shifts them by +200.
    const int dx = newLeft - scrollLeft_;
    const int dy = newTop - scrollTop_;
    {
        const std::lock_guard guard(lock_);
        if (dx != 0 || dy != 0) {
            BeginUpdate();
            // The list has not been compacted here and may hold destroyed widgets or labels, hence
            // the check for each entry.
            for (const auto& c : controls_)
                if (TakesPart(c.data()))
                    c->move(c->x() + dx, c->y() + dy);
            EndUpdate();
        }
    }
    scrollLeft_ = newLeft;
    scrollTop_ = newTop;
}

void TVornGridContainer::FocusChanged(QWidget* now)
{
    // The new widget is null when the focus leaves the application.
    if (inFocus_ || destroying_ || now == nullptr || now->parentWidget() != this)
        return;
    inFocus_ = true;
    const QRect client = contentsRect();
    int y = now->y();
    // ScrollByMouse ignores points outside the panel, so a control beyond an edge is pulled just
    // inside it and counts as near that edge. In a panel 300 wide without content margins, x = 450
    // becomes 298.
    if (y >= client.bottom())
        y = client.bottom() - 1;
    if (y <= 1)
        y = 1;
    int x = now->x();
    if (x >= client.right())
        x = client.right() - 1;
    if (x <= 1)
        x = 1;
    ScrollByMouse(QPoint(x, y));
    inFocus_ = false;
}

TVornNullSizer::TVornNullSizer(QWidget* parent) : vcl::TGraphicControl(parent)
{
    // A clear brush keeps the cell from filling its area.
    Brush().SetStyle(vcl::bsClear);
}

}  // namespace condavero
