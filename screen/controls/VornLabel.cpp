/*
 * Draws a label's caption again over its shadows and an optional tiled picture, and gives the memo
 * its wrapping, scroll bar and Enter key rules. The label starts from its base class's painting
 * and covers it layer by layer, using CaptionLeft for the horizontal place.
 */
#include "screen/controls/VornLabel.h"

#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QKeyEvent>
#include <QPainter>

namespace condavero {

TVornLabel::TVornLabel(QWidget* parent) : vcl::TLabel(parent)
{
    // The caption stands at the top, where its shadows are written.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TVornLabel::SetShadowColor(vcl::TColor color)
{
    shadowColor_ = color;
    update();
}

void TVornLabel::SetShadowWidth(int width)
{
    shadowWidth_ = width;
    update();
}

// On a label 100 wide, a caption of 40 starts at 60 when right aligned, at 30 when centred and at
// 0 otherwise. A caption wider than the label gives a negative start for the first two.
int TVornLabel::CaptionLeft(int textWidth) const
{
    if (alignment() & Qt::AlignRight)
        return width() - textWidth;
    if (alignment() & Qt::AlignHCenter)
        return (width() - textWidth) / 2;
    return 0;
}

void TVornLabel::paintEvent(QPaintEvent* event)
{
    vcl::TLabel::paintEvent(event);
    if (Loading)
        return;
    QPainter painter(this);
    if (Image != nullptr) {
        vcl::TCanvas canvas(&painter);
        PaintPicture(&Image->Picture(), &canvas, true);
    }
    const QString caption = text();
    const QFontMetrics metrics(font());
    const int x = CaptionLeft(metrics.horizontalAdvance(caption));
    painter.setFont(font());
    painter.setPen(vcl::ColorToQColor(shadowColor_));
    // A width of 2 draws copies shifted by 1 and 2 pixels both ways; 0 draws none. The caption
    // itself comes last, so it lies on top.
    for (int i = 1; i <= shadowWidth_; ++i)
        painter.drawText(x + i, i + metrics.ascent(), caption);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(x, metrics.ascent(), caption);
}

TVornMemo::TVornMemo(QWidget* parent) : vcl::TMemo(parent)
{
    SetWordWrap(true);
    SetScrollBars(ssNone);
}

bool TVornMemo::WordWrap() const
{
    return lineWrapMode() == QPlainTextEdit::WidgetWidth;
}

void TVornMemo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TVornMemo::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TVornMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !WantReturns) {
        // An ignored key event goes on to the parent widget, so Enter can serve the surrounding
        // form.
        event->ignore();
        return;
    }
    vcl::TMemo::keyPressEvent(event);
}

}  // namespace condavero
