#pragma once
#include "screen/platform/vcl/Controls.h"

#include <QPoint>

namespace vcl {

// The bar between two aligned controls: dragging it resizes the control it stands against (the one on its right
// when aligned right, on its left when aligned left), keeping both at least MinSize wide.
class TSplitter : public TWidget<QWidget> {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent);
    int MinSize = 30;
    TNotifyEvent OnMoved;
    // The control the bar resizes; null when none stands against it.
    TControl* Target() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TControl* target_ = nullptr;
    int startX_ = 0;
    int startWidth_ = 0;
};

}  // namespace vcl
