#include "screen/VornFerrolo/components/controls/FerrScrolling.h"
#include "engine/VornBase/Traccia.h"
#include "screen/platform/vcl/ScrollBar.h"

namespace ferrolo {

TFerrScrolling::TFerrScrolling(QWidget* owner) : TFerrEdit(owner)
{
    horizontal_ = new vcl::TScrollBar(Qt::Horizontal, this);
    vertical_ = new vcl::TScrollBar(Qt::Vertical, this);
    QObject::connect(horizontal_, &QScrollBar::valueChanged, this, [this] { HorizontalScrollBarChanged(horizontal_); });
    QObject::connect(vertical_, &QScrollBar::valueChanged, this, [this] { VerticalScrollBarChanged(vertical_); });
    Disponi();
    if (Editor() != nullptr)
        Editor()->hide();
}

void TFerrScrolling::Disponi()
{
    if (showScrollBars_) {
        const int alta = horizontal_->sizeHint().height();
        const int larga = vertical_->sizeHint().width();
        vertical_->setGeometry(width() - larga, 0, larga, height() - alta);
        horizontal_->setGeometry(0, height() - alta, width(), alta);
    } else {
        vertical_->move(-vertical_->width() - 4, vertical_->y());
        horizontal_->move(horizontal_->x(), -horizontal_->height() - 4);
    }
}

void TFerrScrolling::Resize()
{
    Disponi();
    TFerrEdit::Resize();
}

void TFerrScrolling::ResetScrollBars()
{
    try {
        for (QScrollBar* barra : {horizontal_, vertical_}) {
            barra->setRange(0, 100);
            barra->setValue(0);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrScrolling::ResetScrollBars");
    }
}

void TFerrScrolling::SetShowScrollBars(bool value)
{
    if (value == showScrollBars_)
        return;
    showScrollBars_ = value;
    horizontal_->setVisible(value);
    vertical_->setVisible(value);
    Disponi();
    Invalidate();
}

int TFerrScrolling::FreeWidth() const
{
    return showScrollBars_ ? vertical_->x() - 1 : width() - 1;
}

int TFerrScrolling::FreeHeight() const
{
    return showScrollBars_ ? horizontal_->y() - 1 : height() - 1;
}

vcl::TRect TFerrScrolling::FreeRect() const
{
    const QRect client = rect();
    return vcl::Rect(client.left(), client.top(), client.left() + FreeWidth(), client.top() + FreeHeight());
}

void TFerrScrolling::HorizontalScrollBarChanged(QObject*) {}

void TFerrScrolling::VerticalScrollBarChanged(QObject*) {}

}  // namespace ferrolo
