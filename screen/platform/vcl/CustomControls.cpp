#include "screen/platform/vcl/CustomControls.h"

#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vcl {

namespace {

TMouseButton ButtonOf(const QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

int X(const QMouseEvent* event)
{
    return static_cast<int>(event->position().x());
}

int Y(const QMouseEvent* event)
{
    return static_cast<int>(event->position().y());
}

// The custom control under a point of the screen, looked for in the window of `from`.
TCustomControl* ControlAt(QWidget* from, QPoint global)
{
    QWidget* window = from->window();
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    if (under == nullptr && window->rect().contains(window->mapFromGlobal(global)))
        under = window;
    for (; under != nullptr; under = under->parentWidget())
        if (auto* control = dynamic_cast<TCustomControl*>(under))
            return control;
    return nullptr;
}

}  // namespace

TCustomControl::TCustomControl(QWidget* parent) : TWidget<QWidget>(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    brush_.SetColor(clBtnFace);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(cursor));
}

void TCustomControl::InvertOutline(const std::vector<TPoint>& points)
{
    const auto same = std::find(outlines_.begin(), outlines_.end(), points);
    if (same != outlines_.end())
        outlines_.erase(same);
    else
        outlines_.push_back(points);
    update();
}

void TCustomControl::PaintTo(QPainter& painter)
{
    DrawOn(painter);
}

void TCustomControl::DrawOn(QPainter& painter)
{
    TCanvas canvas(&painter);
    canvas.Brush().Assign(brush_);
    canvas.Font().SetName(font().family());
    if (font().pointSize() > 0)
        canvas.Font().SetSize(font().pointSize());
    canvas_ = &canvas;
    try {
        if (brush_.Style() != bsClear)
            canvas.FillRect(Rect(0, 0, width(), height()));
        Paint();
        for (const std::vector<TPoint>& outline : outlines_) {
            canvas.Pen().SetColor(clBlack);
            canvas.Pen().SetWidth(1);
            canvas.Pen().SetStyle(psSolid);
            canvas.Pen().SetMode(pmNot);
            canvas.Polyline(outline);
            canvas.Pen().SetMode(pmCopy);
        }
    } catch (const std::exception& error) {
        // A paint that fails leaves what it drew.
        qWarning().noquote() << "# TCustomControl::DrawOn:" << error.what();
    }
    canvas_ = nullptr;
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawOn(painter);
}

void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TCustomControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TCustomControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TCustomControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TCustomControl::DoStartDrag()
{
    if (OnStartDrag)
        OnStartDrag(this);
}

void TCustomControl::DoEndDrag(QObject* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
}

bool TCustomControl::DragOver(QObject* source, int x, int y, TDragState state)
{
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, source, x, y, state, accept);
    return accept;
}

void TCustomControl::DragDrop(QObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

void TCustomControl::BeginDrag(bool immediate)
{
    if (dragging_)
        return;
    if (!immediate) {
        dragPending_ = true;
        return;
    }
    dragPending_ = false;
    dragging_ = true;
    dragTarget_ = nullptr;
    dragAccepted_ = false;
    Guarded(this, [&] { DoStartDrag(); });
}

void TCustomControl::DragTo(QPoint global)
{
    dragPoint_ = global;
    TCustomControl* target = ControlAt(this, global);
    if (target != dragTarget_ && dragTarget_ != nullptr) {
        const QPoint local = dragTarget_->mapFromGlobal(global);
        dragTarget_->DragOver(this, local.x(), local.y(), dsDragLeave);
    }
    const bool entering = target != dragTarget_;
    dragTarget_ = target;
    dragAccepted_ = false;
    if (target != nullptr) {
        const QPoint local = target->mapFromGlobal(global);
        dragAccepted_ = target->DragOver(this, local.x(), local.y(), entering ? dsDragEnter : dsDragMove);
    }
    setCursor(CursorShape(dragAccepted_ ? crDrag : crNoDrop));
}

void TCustomControl::EndDrag(bool drop)
{
    dragPending_ = false;
    if (!dragging_)
        return;
    dragging_ = false;
    TCustomControl* target = dragTarget_;
    dragTarget_ = nullptr;
    if (cursor_ == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(cursor_));
    const QPoint global = dragPoint_;
    Guarded(this, [&] {
        if (target != nullptr && drop && dragAccepted_) {
            const QPoint local = target->mapFromGlobal(global);
            target->DragDrop(this, local.x(), local.y());
            DoEndDrag(target, local.x(), local.y());
        } else {
            if (target != nullptr)
                target->DragOver(this, 0, 0, dsDragLeave);
            DoEndDrag(nullptr, 0, 0);
        }
    });
}

void TCustomControl::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_ && DragMode == dmAutomatic)
        BeginDrag(false);
    Guarded(this, [&] { MouseDown(ButtonOf(event), event->modifiers(), X(event), Y(event)); });
    if (dragPending_)
        dragStart_ = event->globalPosition().toPoint();
}

void TCustomControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (dragPending_ && (global - dragStart_).manhattanLength() >= 5)
        BeginDrag(true);
    if (dragging_) {
        DragTo(global);
        return;
    }
    Guarded(this, [&] { MouseMove(event->modifiers(), X(event), Y(event)); });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_) {
        DragTo(event->globalPosition().toPoint());
        EndDrag(true);
        pressed_ = false;
        return;
    }
    dragPending_ = false;
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    Guarded(this, [&] { MouseUp(ButtonOf(event), event->modifiers(), X(event), Y(event)); });
    if (click)
        Guarded(this, [&] { Click(); });
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Guarded(this, [&] { DblClick(); });
}

void TCustomControl::resizeEvent(QResizeEvent* event)
{
    TWidget<QWidget>::resizeEvent(event);
    Guarded(this, [&] { Resize(); });
}

TGraphicControl::TGraphicControl(QWidget* parent) : TCustomControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
}

TImage::TImage(QWidget* parent) : TGraphicControl(parent)
{
    Brush().SetStyle(bsClear);
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void TImage::Paint()
{
    const TGraphic* graphic = picture_.Graphic();
    if (graphic == nullptr || graphic->Empty())
        return;
    if (stretch_)
        Canvas()->StretchDraw(Rect(0, 0, width(), height()), *graphic);
    else
        Canvas()->Draw(0, 0, *graphic);
}

}  // namespace vcl
