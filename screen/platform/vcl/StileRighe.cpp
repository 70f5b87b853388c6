#include "screen/platform/vcl/StileRighe.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <tuple>
#include <utility>
#include <vector>

namespace vcl {

namespace {

class CorniciRighe : public QProxyStyle {
public:
    explicit CorniciRighe(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* cornice = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The box with its frame, copied only where the copy gives the very pixels the drawing would: on whole
        // pixels, over an opaque plain fill, on a box not filled first with a colour of its own (its corners come
        // out a shade apart on the screen).
        if (element != PE_PanelLineEdit || cornice == nullptr || painter == nullptr || painter->device() == nullptr ||
            (widget != nullptr && widget->autoFillBackground()) ||
            option->palette.brush(QPalette::Base).style() != Qt::SolidPattern ||
            !option->palette.brush(QPalette::Base).isOpaque() ||
            option->rect.isEmpty() || painter->transform().type() > QTransform::TxTranslate ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1.0 ||
            painter->transform().dx() != static_cast<int>(painter->transform().dx()) ||
            painter->transform().dy() != static_cast<int>(painter->transform().dy())) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal scala = painter->device()->devicePixelRatioF();
        const Chiave chiave{option->rect.size(), scala, static_cast<int>(option->state),
                            static_cast<int>(option->direction), option->palette.cacheKey(), cornice->lineWidth,
                            cornice->midLineWidth, static_cast<int>(cornice->features),
                            static_cast<int>(cornice->frameShape)};
        painter->drawImage(option->rect.topLeft(), Cornice(chiave, *cornice, widget));
    }

private:
    // Size, scale, state, direction, palette, the frame's widths, features and shape.
    using Chiave = std::tuple<QSize, qreal, int, int, qint64, int, int, int, int>;

    // The box drawn by the style on a transparent picture of its size, kept among the last few.
    const QImage& Cornice(const Chiave& chiave, const QStyleOptionFrame& option, const QWidget* widget) const
    {
        constexpr std::size_t kTenute = 48;
        for (std::size_t i = 0; i < tenute_.size(); ++i)
            if (tenute_[i].first == chiave) {
                // The most used stay at the front.
                if (i > 0)
                    std::swap(tenute_[i], tenute_[i - 1]);
                return tenute_[i > 0 ? i - 1 : 0].second;
            }
        const qreal scala = std::get<1>(chiave);
        QImage immagine(option.rect.size() * scala, QImage::Format_ARGB32_Premultiplied);
        immagine.setDevicePixelRatio(scala);
        immagine.fill(Qt::transparent);
        {
            QStyleOptionFrame parte = option;
            parte.rect.moveTopLeft({0, 0});
            QPainter pittore(&immagine);
            baseStyle()->drawPrimitive(PE_PanelLineEdit, &parte, &pittore, widget);
        }
        if (tenute_.size() >= kTenute)
            tenute_.pop_back();
        tenute_.emplace_back(chiave, std::move(immagine));
        return tenute_.back().second;
    }

    mutable std::vector<std::pair<Chiave, QImage>> tenute_;
};

}  // namespace

QStyle* StileRighe()
{
    static QPointer<QStyle> stile;
    if (stile == nullptr) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        if (base == nullptr)
            return QApplication::style();
        stile = new CorniciRighe(base);
        stile->setParent(qApp);
    }
    return stile;
}

}  // namespace vcl
