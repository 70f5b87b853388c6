/*
 * Lays the visible tabs on rows and does there, by hand, the painting, hovering, tool tips and
 * clicking that QTabBar does on its single line. Layout is the one source of geometry: it is
 * computed afresh from the tabs' size hints, the current index and a width, so painting and hit
 * testing agree as long as both pass width(). The size hint passes a width bounded by the parent's
 * instead. Each override first asks OnRows and leaves the call to QTabBar when that is false.
 */
#include "screen/platform/vcl/TabBar.h"

#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace vcl {

TTabBar::TTabBar(QWidget* parent) : QTabBar(parent)
{
    // A new current tab can roll the rows and so move every tab, hence the whole bar is repainted.
    connect(this, &QTabBar::currentChanged, this, [this] {
        if (OnRows())
            update();
    });
}

void TTabBar::SetMultiLine(bool multiLine)
{
    if (multiLine == multiLine_)
        return;
    multiLine_ = multiLine;
    // On rows every tab shows whole and nothing scrolls; single-line the arrows reach the tabs that do not fit.
    setUsesScrollButtons(!multiLine);
    // Saved only on the way in, before the mode is overwritten; the early return keeps a repeated
    // call from saving ElideNone over it.
    if (multiLine)
        singleLineElide_ = elideMode();
    setElideMode(multiLine ? Qt::ElideNone : singleLineElide_);
    // The hovered index is tracked only on rows, so one left from before could light up the wrong
    // tab.
    hover_ = -1;
    updateGeometry();
    update();
}

// West and east tabs stay with QTabBar even when multi-line is set.
bool TTabBar::OnRows() const
{
    switch (shape()) {
    case RoundedNorth:
    case TriangularNorth:
    case RoundedSouth:
    case TriangularSouth:
        return multiLine_;
    default:
        return false;
    }
}

int TTabBar::AvailableWidth() const
{
    // A size hint built on the bar's own width would depend on the geometry it is meant to decide.
    return parentWidget() != nullptr ? parentWidget()->width() : width();
}

// Fills the rows greedily in tab order, then places them. At width 100, tabs of 40, 40 and 50 make
// two rows, as 80 + 50 exceeds 100; the first row shares its 20 spare pixels as 50 and 50, and the
// third tab is stretched to 100.
std::vector<TTabBar::Place> TTabBar::Layout(int width) const
{
    struct Tab {
        int index;
        int width;
    };
    std::vector<std::vector<Tab>> rows;
    int height = 0;
    int used = 0;
    // Stays 0 when no visible tab is current.
    int currentRow = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize size = tabSizeHint(i);
        height = std::max(height, size.height());
        // A tab wider than the bar still gets a row, which it overflows, and the next tab starts
        // another.
        if (rows.empty() || (used > 0 && used + size.width() > width)) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back({i, size.width()});
        used += size.width();
        if (i == currentIndex())
            currentRow = static_cast<int>(rows.size()) - 1;
    }
    const int n = static_cast<int>(rows.size());
    const bool south = shape() == RoundedSouth || shape() == TriangularSouth;
    std::vector<Place> places;
    for (int row = 0; row < n; ++row) {
        // With three rows and row 1 current, north shows rows 2, 0, 1 from top to bottom and south
        // 1, 2, 0; adding n keeps the remainder from going negative.
        const std::vector<Tab>& tabs = rows[static_cast<std::size_t>(row)];
        // The rows roll: north the current row is the lowest, south the highest, the others follow in order.
        const int position = south ? (row - currentRow + n) % n : (row - currentRow - 1 + n) % n;
        int natural = 0;
        for (const Tab& tab : tabs)
            natural += tab.width;
        // With more than one row each row fills the width, its spare room shared among its tabs.
        const int spare = n > 1 ? std::max(0, width - natural) : 0;
        const int k = static_cast<int>(tabs.size());
        int x = 0;
        for (int j = 0; j < k; ++j) {
            const Tab& tab = tabs[static_cast<std::size_t>(j)];
            // The last tab takes the remainder so that the row ends exactly at the width: 20 spare
            // pixels among three tabs are shared as 6, 6 and 8.
            const int w = tab.width + spare / k + (j == k - 1 ? spare % k : 0);
            places.push_back({tab.index, QRect(x, position * height, w, height), row, j == 0, j == k - 1});
            x += w;
        }
    }
    return places;
}

int TTabBar::RowCount() const
{
    if (!OnRows())
        return 1;
    // Places come in tab order, so the last one has the highest row number; row is not the rolled
    // position on screen.
    const std::vector<Place> places = Layout(width());
    return places.empty() ? 1 : places.back().row + 1;
}

QRect TTabBar::TabRect(int index) const
{
    if (!OnRows())
        return isTabVisible(index) ? tabRect(index) : QRect();
    for (const Place& place : Layout(width()))
        if (place.index == index)
            return place.rect;
    // Hidden tabs and indexes out of range have no place.
    return {};
}

int TTabBar::IndexOfTabAt(const QPoint& point) const
{
    if (!OnRows())
        return tabAt(point);
    for (const Place& place : Layout(width()))
        if (place.rect.contains(point))
            return place.index;
    return -1;
}

// Asks for the width of all tabs side by side, but for the height of the rows they need in the
// width available.
QSize TTabBar::sizeHint() const
{
    if (!OnRows())
        return QTabBar::sizeHint();
    int natural = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            natural += tabSizeHint(i).width();
    const std::vector<Place> places = Layout(std::min(natural, AvailableWidth()));
    if (places.empty())
        return QTabBar::sizeHint();
    int height = 0;
    // Rolled rows are not listed from top to bottom, so the lowest edge is searched for; bottom()
    // is the last pixel inside, hence the + 1.
    for (const Place& place : places)
        height = std::max(height, place.rect.bottom() + 1);
    return {natural, height};
}

QSize TTabBar::minimumSizeHint() const
{
    if (!OnRows())
        return QTabBar::minimumSizeHint();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            widest = std::max(widest, tabSizeHint(i).width());
    return {widest, sizeHint().height()};
}

bool TTabBar::event(QEvent* event)
{
    if (!OnRows())
        return QTabBar::event(event);
    switch (event->type()) {
    // Hover events end here, because QTabBar would match them against its single-line geometry.
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (const int at = IndexOfTabAt(static_cast<QHoverEvent*>(event)->position().toPoint()); at != hover_) {
            hover_ = at;
            update();
        }
        return true;
    case QEvent::HoverLeave:
        hover_ = -1;
        update();
        return true;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int at = IndexOfTabAt(help->pos());
        if (at >= 0 && !tabToolTip(at).isEmpty()) {
            QToolTip::showText(help->globalPos(), tabToolTip(at), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    default:
        return QTabBar::event(event);
    }
}

void TTabBar::paintEvent(QPaintEvent* event)
{
    if (!OnRows()) {
        QTabBar::paintEvent(event);
        return;
    }
    const std::vector<Place> places = Layout(width());
    QStylePainter painter(this);
    const auto draw = [&](std::size_t k) {
        const Place& place = places[k];
        QStyleOptionTab option;
        // Qt's option describes the tab on a single line; what depends on its place is replaced
        // below.
        initStyleOption(&option, place.index);
        option.rect = place.rect;
        // The place is as wide as the whole caption.
        option.text = tabText(place.index);
        option.position = place.first && place.last ? QStyleOptionTab::OnlyOneTab
                          : place.first             ? QStyleOptionTab::Beginning
                          : place.last              ? QStyleOptionTab::End
                                                    : QStyleOptionTab::Middle;
        // Only neighbours in the same row count. The first and last tests also keep k - 1 and k +
        // 1 inside the list, whose first place opens a row and whose last closes one.
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        if (!place.first && places[k - 1].index == currentIndex())
            option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        else if (!place.last && places[k + 1].index == currentIndex())
            option.selectedPosition = QStyleOptionTab::NextIsSelected;
        option.state.setFlag(QStyle::State_MouseOver, place.index == hover_ && isTabEnabled(place.index));
        // Styles mirror tabs below the page within a row that starts at the top: each row is drawn there, moved.
        painter.save();
        painter.translate(0, place.rect.top());
        option.rect.moveTop(0);
        painter.drawControl(QStyle::CE_TabBarTab, option);
        painter.restore();
    };
    // The current tab last, over its neighbours.
    std::size_t current = places.size();
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k].index == currentIndex())
            current = k;
        else
            draw(k);
    }
    // Without a visible current tab the index is still places.size() and nothing is left to draw.
    if (current < places.size())
        draw(current);
}

void TTabBar::mousePressEvent(QMouseEvent* event)
{
    if (!OnRows()) {
        QTabBar::mousePressEvent(event);
        return;
    }
    const int at = IndexOfTabAt(event->position().toPoint());
    // Sent for every button, and with -1 beside the tabs, before the selection changes.
    emit tabBarClicked(at);
    if (event->button() != Qt::LeftButton || at < 0) {
        event->ignore();
        return;
    }
    // A disabled tab takes the click without becoming current.
    if (isTabEnabled(at))
        setCurrentIndex(at);
    event->accept();
}

// On rows, moves and releases are dropped: the tab was already chosen at the press.
void TTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnRows())
        QTabBar::mouseMoveEvent(event);
}

void TTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!OnRows())
        QTabBar::mouseReleaseEvent(event);
}

void TTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!OnRows()) {
        QTabBar::mouseDoubleClickEvent(event);
        return;
    }
    emit tabBarDoubleClicked(IndexOfTabAt(event->position().toPoint()));
    // Qt sends a double click in place of the second press, so it has to select the tab as well.
    mousePressEvent(event);
}

}  // namespace vcl
