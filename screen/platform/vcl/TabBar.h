#pragma once
// The tab bar of the page control. Single-line it is Qt's own; multi-line (north or south tabs) it lays the visible
// tabs on as many rows as its width needs, each row stretched to the full width, and rolls the rows so that the row
// holding the current tab lies next to the page.
#include <QTabBar>

#include <vector>

namespace vcl {

class TTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TTabBar(QWidget* parent);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool multiLine);
    // Rows the tabs take at the bar's width (1 when single-line).
    int RowCount() const;
    // Where the tab is drawn, in the bar's coordinates; empty for a hidden tab.
    QRect TabRect(int index) const;
    // The tab at the point, or -1.
    int IndexOfTabAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Place {
        int index = -1;
        QRect rect;
        int row = 0;
        bool first = false;
        bool last = false;
    };
    bool OnRows() const;
    // The places of the visible tabs laid in the width, in tab order.
    std::vector<Place> Layout(int width) const;
    // The width the page control can give the bar: its own (the forms set no corner widgets).
    int AvailableWidth() const;

    bool multiLine_ = false;
    Qt::TextElideMode singleLineElide_ = Qt::ElideNone;
    int hover_ = -1;
};

}  // namespace vcl
