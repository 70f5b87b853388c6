/*
 * Draws scroll bars by way of two kept images, so that an unchanged bar is copied rather than
 * drawn anew. The bars share a proxy style, which sends the drawing back to the bar's own
 * Disegna() together with the plain style beneath. Disegna() compares the request with the keys of
 * its last drawing and rebuilds only the image that differs.
 */
#include "screen/platform/vcl/ScrollBar.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace vcl {

namespace {

// The application's style, but a TScrollBar's bar is drawn by the bar itself.
class StileBarre : public QProxyStyle {
public:
    explicit StileBarre(QStyle* base) : QProxyStyle(base) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* barra = dynamic_cast<const TScrollBar*>(widget);
        const auto* cursore = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // The base style is passed on, not this one, so the drawComplexControl() calls in
        // Disegna() do not come back here.
        if (control == CC_ScrollBar && barra != nullptr && cursore != nullptr && painter != nullptr)
            barra->Disegna(*cursore, *painter, *baseStyle());
        else
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// One for the bars, made on the application's style the first time, kept until the application ends.
QStyle* Stile()
{
    static QPointer<QStyle> stile;
    if (stile == nullptr) {
        // A new instance, because QProxyStyle takes ownership of the style it wraps and the
        // application keeps its own.
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        if (base == nullptr)
            return QApplication::style();
        stile = new StileBarre(base);
        // setStyle() does not take ownership, so the application is made the owner; when it
        // deletes the style, the QPointer turns null.
        stile->setParent(qApp);
    }
    return stile;
}

}  // namespace

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setStyle(Stile());
}

void TScrollBar::Disegna(const QStyleOptionSlider& option, QPainter& painter, const QStyle& style) const
{
    if (!(option.subControls & QStyle::SC_ScrollBarGroove)) {
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        return;
    }
    const qreal scala = painter.device()->devicePixelRatioF();
    const Solco solco{option.rect.size(), scala, static_cast<int>(option.state),
                      static_cast<int>(option.activeSubControls), option.minimum, option.maximum, option.pageStep,
                      static_cast<int>(option.orientation), option.upsideDown, static_cast<int>(option.direction),
                      option.palette.cacheKey(), &style};
    // Contains the groove's key, so a changed groove outdates the bar too, while a value going
    // from 10 to 11 changes this key alone and the groove image is reused.
    const Barra barra{solco, option.sliderPosition, option.sliderValue, static_cast<int>(option.subControls)};
    if (barra_.isNull() || barra != chiaveBarra_) {
        QStyleOptionSlider parte = option;
        // The images start at their own origin; the bar's place comes back in at the final
        // drawImage().
        parte.rect.moveTopLeft({0, 0});
        if (solco_.isNull() || solco != chiaveSolco_) {
            // The groove covers the whole bar, as a bar painting opaquely does.
            solco_ = QImage(option.rect.size() * scala, QImage::Format_RGB32);
            // A bar of 16 by 200 at ratio 2 has 32 by 400 pixels but is still painted in its own
            // units.
            solco_.setDevicePixelRatio(scala);
            solco_.fill(option.palette.color(QPalette::Window));
            parte.subControls = QStyle::SC_ScrollBarGroove;
            QPainter pittore(&solco_);
            style.drawComplexControl(QStyle::CC_ScrollBar, &parte, &pittore, this);
            chiaveSolco_ = solco;
        }
        // A deep copy, so the arrows and the slider never get into the kept groove.
        barra_ = solco_.copy();
        QPainter pittore(&barra_);
        parte.subControls = option.subControls & ~(QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarSlider);
        style.drawComplexControl(QStyle::CC_ScrollBar, &parte, &pittore, this);
        if (option.subControls & QStyle::SC_ScrollBarSlider) {
            // The slider darker than its groove: a style that draws it lighter leaves the groove looking the slider.
            parte.subControls = QStyle::SC_ScrollBarSlider;
            parte.palette.setColor(QPalette::Button, option.palette.color(QPalette::Mid));
            style.drawComplexControl(QStyle::CC_ScrollBar, &parte, &pittore, this);
        }
        chiaveBarra_ = barra;
    }
    painter.drawImage(option.rect.topLeft(), barra_);
}

}  // namespace vcl
