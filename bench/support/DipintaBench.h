// The plain floor of the grid benches: a widget that paints the cells of its rows straight from one list of texts
// (the title row, then from its top row the rows that show, every other one on a light ground, each cell's text
// drawn at the column's alignment, the lines between cells as filled rectangles); a page down moves its top by the
// rows asked, the last rows kept in view.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include <QPainter>
#include <QString>
#include <QWidget>

namespace bench {

class TabellaDipinta : public QWidget {
public:
    // `texts` row by row, `widths` and `alignments` one per column; the title row `titleHeight` high, when it has one.
    TabellaDipinta(std::vector<QString> titles, std::vector<int> widths, std::vector<Qt::Alignment> alignments,
                   int rowHeight, int titleHeight, std::vector<QString> texts)
        : titles_(std::move(titles)), widths_(std::move(widths)), alignments_(std::move(alignments)),
          texts_(std::move(texts)), rowHeight_(rowHeight), titleHeight_(titleHeight)
    {
    }

    // The rows' texts replaced, row by row.
    void SetTexts(std::vector<QString> texts) { texts_ = std::move(texts); }
    int Rows() const { return widths_.empty() ? 0 : static_cast<int>(texts_.size() / widths_.size()); }
    int Top() const { return top_; }
    // The rows that fit wholly below the title row.
    int Fitting() const { return std::max(1, (height() - titleHeight_) / rowHeight_); }
    // The next page: the top moved by `step` rows, the last rows kept in view.
    void PageDown(int step) { top_ = std::max(0, std::min(top_ + step, Rows() - Fitting())); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Every other row on a light ground, as a grid shades them.
        int total = 0;
        for (const int w : widths_)
            total += w;
        for (int r = top_, y = titleHeight_; r < Rows() && y < height(); ++r, y += rowHeight_)
            if (r % 2 != 0)
                painter.fillRect(0, y, total, rowHeight_, QColor(0xF6, 0xF6, 0xF6));
        const QColor line(Qt::lightGray);
        int x = 0;
        for (std::size_t c = 0; c < widths_.size() && x < width(); ++c) {
            const int w = widths_[c];
            if (titleHeight_ > 0) {
                painter.fillRect(x, 0, w, titleHeight_, QColor(0xF0, 0xF0, 0xF0));
                painter.drawText(QRect(x + 2, 0, w - 4, titleHeight_), Qt::AlignCenter, titles_[c]);
            }
            int y = titleHeight_;
            for (int r = top_; r < Rows() && y < height(); ++r, y += rowHeight_) {
                const QString& text = texts_[static_cast<std::size_t>(r) * widths_.size() + c];
                painter.drawText(QRect(x + 2, y, w - 4, rowHeight_ - 1), alignments_[c] | Qt::AlignVCenter, text);
                painter.fillRect(x, y + rowHeight_ - 1, w, 1, line);
            }
            painter.fillRect(x + w - 1, 0, 1, y, line);
            x += w;
        }
    }

private:
    std::vector<QString> titles_;
    std::vector<int> widths_;
    std::vector<Qt::Alignment> alignments_;
    std::vector<QString> texts_;
    int rowHeight_;
    int titleHeight_;
    int top_ = 0;
};

}  // namespace bench
