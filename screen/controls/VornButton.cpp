/*
 * A button that paints its picture above its caption and takes its looks from properties or from
 * an attached action. Changes to the caption, picture or spacing lead to AdjustSize, which in
 * automatic mode measures the parts and resizes the button. Mouse and keyboard set the same
 * pressed flag and reach Click on release, which runs the action or else the OnClick handler.
 * Painting reads the pressed, hover and focus state, so the event handlers that change one of them
 * ask for a repaint.
 */
#include "screen/controls/VornButton.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Graphics.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace condavero {

namespace {

// A TColor keeps red in its lowest byte, so 0x0000FF is pure red; system colours are resolved to
// such a value first. The name hides Qt's own namespace in here, hence the leading :: wherever
// that is meant.
QColor Qt(vcl::TColor colour)
{
    const vcl::TColor rgb = vcl::ColorToRGB(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

TVornButton::TVornButton(QWidget* parent) : vcl::TCustomControl(parent)
{
    setFocusPolicy(::Qt::StrongFocus);
    // Moves must arrive without a button held down too, as they can be passed on to the parent.
    setMouseTracking(true);
    setAttribute(::Qt::WA_Hover);
}

void TVornButton::SetTransparent(bool value)
{
    if (value != transparent_) {
        transparent_ = value;
        update();
    }
}

void TVornButton::SetStretch(bool value)
{
    if (value != stretch_) {
        stretch_ = value;
        update();
    }
}

void TVornButton::SetAutoSize(bool value)
{
    if (value != autoSize_) {
        autoSize_ = value;
        AdjustSize();
    }
}

void TVornButton::SetShowCaption(bool value)
{
    if (value != showCaption_) {
        showCaption_ = value;
        AdjustSize();
    }
}

void TVornButton::SetCaptionSpacing(int value)
{
    if (value != captionSpacing_) {
        captionSpacing_ = value;
        AdjustSize();
    }
}

void TVornButton::SetPictureBorder(int value)
{
    if (value != pictureBorder_) {
        pictureBorder_ = value;
        AdjustSize();
    }
}

void TVornButton::SetImageList(vcl::TImageList* value)
{
    if (value != imageList_) {
        imageList_ = value;
        update();
    }
}

void TVornButton::SetImageIndex(int value)
{
    if (value != imageIndex_) {
        imageIndex_ = value;
        SelectPicture();
    }
}

void TVornButton::SetShortCaption(const QString& value)
{
    if (value != shortCaption_) {
        shortCaption_ = value;
        AdjustSize();
    }
}

void TVornButton::SetCaption(const QString& value)
{
    if (value != caption_) {
        caption_ = value;
        AdjustSize();
    }
}

// Drops every connection from the former action to this button, so it can no longer change the
// caption, then takes over the new action's state at once without waiting for its first change.
void TVornButton::SetAction(vcl::TAction* action)
{
    if (action_ != nullptr)
        disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    // With the button as context object, Qt ends the connection when the button is destroyed.
    if (action != nullptr)
        connect(action, &QAction::changed, this, [this] { ActionChange(); });
    ActionChange();
}

// Runs at each change of the action. Errors are logged here because they must not pass through
// Qt's signal delivery.
void TVornButton::ActionChange()
{
    try {
        if (action_ != nullptr) {
            SetCaption(action_->Caption());
            SetImageIndex(action_->ImageIndex());
            setEnabled(action_->Enabled());
            setToolTip(action_->Hint());
        } else {
            SetCaption(QString());
            SetImageIndex(-1);
        }
        update();
    } catch (...) {
        vornbase::TracciaEccezione("TVornButton::ActionChange");
    }
}

// The picture comes first because the size depends on it; the second call covers a button whose
// picture did not change.
void TVornButton::Loaded()
{
    SelectPicture();
    AdjustSize();
}

// The blanks give the caption a margin at both sides. Measuring and painting both use this text,
// so the widths agree.
QString TVornButton::GetCaptionText() const
{
    return QStringLiteral(" ") + (shortCaption_.isEmpty() ? caption_ : shortCaption_) + QStringLiteral(" ");
}

// Takes the picture from the image list, or drops it when the index is out of range. With no
// picture before and none found, nothing is resized, so Paint can call this each time without
// setting off another repaint.
void TVornButton::SelectPicture()
{
    try {
        bool changed = false;
        if (imageList_ != nullptr && imageIndex_ >= 0 && imageIndex_ < imageList_->Count()) {
            if (imageList_->Width() > 0 && imageList_->Height() > 0)
                picture_ = imageList_->Icon(imageIndex_).pixmap(imageList_->Width(), imageList_->Height());
            changed = true;
        } else if (!picture_.isNull()) {
            picture_ = QPixmap();
            changed = true;
        }
        if (changed)
            AdjustSize();
    } catch (...) {
        vornbase::TracciaEccezione("TVornButton::SelectPicture");
    }
}

// Keeps the top left corner and fits the size to the contents; without automatic sizing it does
// nothing.
void TVornButton::AdjustSize()
{
    if (!autoSize_)
        return;
    try {
        captionHeight_ = 0;
        captionWidth_ = 0;
        if (showCaption_) {
            const QFontMetrics metrics(font());
            captionHeight_ = metrics.height();
            captionWidth_ = metrics.horizontalAdvance(GetCaptionText());
        }
        pictureWidth_ = picture_.isNull() ? 0 : picture_.width();
        pictureHeight_ = picture_.isNull() ? 0 : picture_.height();
        // A caption of 60 by 14 under a 32 by 32 picture, with border 2 and spacing 4, gives a
        // width of max(60, 36, 10) = 60 and a height of 32 + 4 + 14 + 4 = 54. No side falls below
        // 10 pixels.
        const int w = std::max({captionWidth_, pictureWidth_ + 2 * pictureBorder_, 10});
        const int h = std::max({pictureHeight_, pictureHeight_ + captionSpacing_ + captionHeight_ + 2 * pictureBorder_, 10});
        setGeometry(x(), y(), w, h);
        update();
    } catch (...) {
        vornbase::TracciaEccezione("TVornButton::AdjustSize");
    }
}

void TVornButton::Click()
{
    if (!isEnabled())
        return;
    // An attached action takes the click, and OnClick is then not called.
    if (action_ != nullptr)
        action_->Execute();
    else if (OnClick)
        vcl::Guarded(this, [&] { OnClick(this); });
}

void TVornButton::paintEvent(QPaintEvent*)
{
    // Painting may load the picture and resize the button, so a paint event arriving in the middle
    // of that is ignored.
    if (painting_)
        return;
    painting_ = true;
    try {
        Paint();
    } catch (...) {
        // Painting must not throw out of the paint event: a button that fails stays undrawn.
        vornbase::TracciaEccezione("TVornButton::paintEvent");
    }
    painting_ = false;
}

void TVornButton::Paint()
{
    // The transparent background is taken from the parent, so there must be one.
    if (parentWidget() == nullptr)
        return;
    if (picture_.isNull())
        SelectPicture();
    QPainter painter(this);
    const QRect client = rect();
    if (transparent_)
        painter.fillRect(client, parentWidget()->palette().brush(parentWidget()->backgroundRole()));
    else
        painter.fillRect(client, Qt(vcl::clWindow));
    const QString text = GetCaptionText();
    if (showCaption_) {
        const QFontMetrics metrics(font());
        captionHeight_ = metrics.height();
        captionWidth_ = metrics.horizontalAdvance(text);
    } else {
        captionHeight_ = 0;
        captionWidth_ = 0;
    }
    // QRect counts its right and bottom corner as inside, hence the + 1 and - 1: in a button 60
    // wide with border 2, the picture runs from 2 to 57.
    QRect pictureRect(QPoint(client.left() + pictureBorder_, client.top() + pictureBorder_),
                      QPoint(client.right() + 1 - pictureBorder_ - 1,
                             client.bottom() + 1 - captionHeight_ + captionSpacing_ - pictureBorder_ - 1));
    // Half the difference in width, used to centre the narrower part under or over the wider one.
    // A 32 pixel picture over a 60 pixel caption gives -14, and the picture starts 14 pixels
    // further in; a positive value indents the caption instead.
    const int d = (pictureWidth_ - captionWidth_) / 2;
    // Picture and caption move down and right together while pressed; background and frame stay
    // put.
    const int shift = pressed_ ? 2 : 0;
    if (!picture_.isNull()) {
        if (d < 0)
            pictureRect.adjust(-d, 0, d, 0);
        pictureRect.translate(shift, shift);
        // A disabled button shows its picture greyed, as the style greys a disabled icon.
        QPixmap picture = picture_;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            picture = style()->generatedIconPixmap(QIcon::Disabled, picture_, &option);
        }
        if (stretch_)
            painter.drawPixmap(pictureRect, picture);
        else
            painter.drawPixmap(pictureRect.topLeft(), picture);
    }
    if (showCaption_ && captionHeight_ > 0 && !text.isEmpty()) {
        // Measured up from the button's bottom edge, whatever the height of the picture.
        QRect captionRect(0, height() - captionHeight_, width(), captionHeight_);
        if (d > 0)
            captionRect.adjust(d, 0, -d, 0);
        captionRect.translate(shift, shift);
        painter.setFont(font());
        painter.setPen(isEnabled() ? QColor(::Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(captionRect, ::Qt::AlignCenter | ::Qt::TextSingleLine, text);
    }
    // Hovering wins over focus. The frame is drawn in every state, in the window colour when
    // neither applies.
    const vcl::TColor frame = mouseOver_ ? vcl::clHighlight : hasFocus() ? vcl::clActiveBorder : vcl::clWindow;
    painter.setPen(QPen(Qt(frame), 1));
    painter.setBrush(::Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without the -
    // 1 the right and bottom lines would fall outside.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

void TVornButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == ::Qt::LeftButton) {
        pressed_ = true;
        update();
    } else if (event->button() == ::Qt::RightButton) {
        setFocus();
    }
    TWidget<QWidget>::mousePressEvent(event);
}

// Clicks only if the press began here and the pointer is still inside; dragging off the button and
// letting go cancels.
void TVornButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == ::Qt::LeftButton && pressed_) {
        // Cleared before Click, so the button does not stay drawn as pressed while a long-running
        // handler is at work.
        pressed_ = false;
        update();
        if (rect().contains(event->position().toPoint()))
            Click();
    }
    TWidget<QWidget>::mouseReleaseEvent(event);
}

void TVornButton::mouseMoveEvent(QMouseEvent* event)
{
    if (inMouseMove_)
        return;
    inMouseMove_ = true;
    TWidget<QWidget>::mouseMoveEvent(event);
    // Hands the move on in the parent's coordinates: a button at x 100 with the pointer at 5
    // reports 105.
    if (NotifyMouseToParent && parentWidget() != nullptr) {
        const QPoint at(static_cast<qint16>(x() + event->position().toPoint().x()),
                        static_cast<qint16>(y() + event->position().toPoint().y()));
        auto* move = new QMouseEvent(QEvent::MouseMove, at, mapToGlobal(event->position().toPoint()),
                                     ::Qt::NoButton, event->buttons(), event->modifiers());
        // A posted event belongs to Qt's queue, which deletes it; it must therefore be on the heap
        // and must not be touched afterwards.
        QCoreApplication::postEvent(parentWidget(), move);
    }
    inMouseMove_ = false;
}

// Return, Enter and Space only press the button here; the click follows when the key is let go.
// Automatic repeats go to the base class, so holding the key down does not click again and again.
void TVornButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == ::Qt::Key_Return || key == ::Qt::Key_Enter || key == ::Qt::Key_Space) && !event->isAutoRepeat()) {
        if (!pressed_) {
            pressed_ = true;
            update();
        }
        return;
    }
    TWidget<QWidget>::keyPressEvent(event);
}

void TVornButton::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == ::Qt::Key_Return || key == ::Qt::Key_Enter || key == ::Qt::Key_Space) && !event->isAutoRepeat()) {
        // A key that went down while another control had the focus does not click here.
        if (pressed_) {
            pressed_ = false;
            update();
            Click();
        }
        return;
    }
    TWidget<QWidget>::keyReleaseEvent(event);
}

void TVornButton::enterEvent(QEnterEvent* event)
{
    mouseOver_ = true;
    update();
    TWidget<QWidget>::enterEvent(event);
}

void TVornButton::leaveEvent(QEvent* event)
{
    mouseOver_ = false;
    update();
    TWidget<QWidget>::leaveEvent(event);
}

// The frame's colour depends on the focus, so gaining or losing it calls for a repaint.
void TVornButton::focusInEvent(QFocusEvent* event)
{
    update();
    TWidget<QWidget>::focusInEvent(event);
}

void TVornButton::focusOutEvent(QFocusEvent* event)
{
    update();
    TWidget<QWidget>::focusOutEvent(event);
}

}  // namespace condavero
