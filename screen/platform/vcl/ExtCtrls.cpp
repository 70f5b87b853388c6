/*
 * Lets the user drag a bar to change the width of the aligned control beside it. A left press
 * finds that control and notes the pointer and the width; each move works out the new width from
 * those notes, and the release drops the target, which ends the drag.
 */
#include "screen/platform/vcl/ExtCtrls.h"

#include "screen/platform/vcl/Application.h"

#include <QMouseEvent>

#include <algorithm>

namespace vcl {

TSplitter::TSplitter(QWidget* parent) : TWidget<QWidget>(parent)
{
    setCursor(Qt::SplitHCursor);
    SetTabStop(false);
    setFocusPolicy(Qt::NoFocus);
    SetWidth(3);
}

TControl* TSplitter::Target() const
{
    QWidget* parent = parentWidget();
    if (parent == nullptr || (Align() != alRight && Align() != alLeft))
        return nullptr;
    // The bar's side that touches the target: aligned right at x 200 and 3 wide, it looks for a
    // control whose left is 203.
    const int edge = Align() == alRight ? x() + width() : x();
    for (QObject* child : parent->children()) {
        TControl* control = AsControl(child);
        if (control == nullptr || control == this || control->Align() != Align() || control->Widget()->isHidden())
            continue;
        const QRect r = control->BoundsRect();
        if ((Align() == alRight && r.left() == edge) || (Align() == alLeft && r.left() + r.width() == edge))
            return control;
    }
    return nullptr;
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    target_ = event->button() == Qt::LeftButton ? Target() : nullptr;
    if (target_ == nullptr)
        return;
    startX_ = qRound(event->globalPosition().x());
    startWidth_ = target_->Width();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (target_ == nullptr)
        return;
    // Screen coordinates are used because the bar itself shifts as the target is resized.
    const int moved = qRound(event->globalPosition().x()) - startX_;
    int wanted = Align() == alRight ? startWidth_ - moved : startWidth_ + moved;
    // The target grows only as far as the control filling the rest keeps MinSize.
    int growth = parentWidget()->width();
    for (QObject* child : parentWidget()->children())
        if (TControl* control = AsControl(child);
            control != nullptr && control->Align() == alClient && !control->Widget()->isHidden())
            growth = control->Width() - MinSize;
    // With a target of 100, a client control of 150 and MinSize 30, growth is 120 and the width
    // stays within 30 and 220.
    wanted = std::clamp(wanted, MinSize, std::max(MinSize, target_->Width() + growth));
    if (wanted == target_->Width())
        return;
    target_->SetWidth(wanted);
    if (OnMoved)
        Guarded(this, [&] { OnMoved(this); });
}

void TSplitter::mouseReleaseEvent(QMouseEvent*)
{
    target_ = nullptr;
}

}  // namespace vcl
