#pragma once
// A scroll bar drawn once per change of what it shows and copied on every other paint; when only its value moves,
// its groove is copied and the slider and the arrows drawn over it, in the style's order, as the style draws them.
#include <QImage>
#include <QScrollBar>

#include <tuple>

class QStyleOptionSlider;

namespace vcl {

class TScrollBar : public QScrollBar {
public:
    TScrollBar(Qt::Orientation orientation, QWidget* parent);

    // The bar as `style` draws it with `option`, from the copies kept while the same.
    void Disegna(const QStyleOptionSlider& option, QPainter& painter, const QStyle& style) const;

private:
    // What the groove shows: size, scale, state, the part pointed at, range, page, orientation, direction, palette,
    // style; then the slider's place and value and the parts drawn.
    using Solco = std::tuple<QSize, qreal, int, int, int, int, int, int, bool, int, qint64, const QStyle*>;
    using Barra = std::tuple<Solco, int, int, int>;
    mutable Solco chiaveSolco_;
    mutable Barra chiaveBarra_;
    mutable QImage solco_;
    mutable QImage barra_;
};

}  // namespace vcl
