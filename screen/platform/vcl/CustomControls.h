#pragma once
// Controls that paint themselves on a canvas: the custom control (focusable), the graphic control, and the mouse,
// cursor and drag handling of the class library over Qt's events.
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Controls.h"

#include <functional>
#include <vector>

class QPainter;

namespace vcl {

class TCanvas;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = Qt::KeyboardModifiers;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TStartDragEvent = std::function<void(QObject* sender)>;
using TEndDragEvent = std::function<void(QObject* sender, QObject* target, int x, int y)>;
using TDragOverEvent =
    std::function<void(QObject* sender, QObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(QObject* sender, QObject* source, int x, int y)>;

class TCustomControl : public TWidget<QWidget> {
public:
    explicit TCustomControl(QWidget* parent);
    ~TCustomControl() override;

    // The canvas of the paint under way (null outside a paint); its brush starts as the control's brush.
    TCanvas* Canvas() const { return canvas_; }
    TBrush& Brush() { return brush_; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    void Invalidate() { update(); }
    // Paints at once.
    virtual void Repaint() { repaint(); }
    // Paints the control into an image device (a bitmap's), as the screen would show it.
    void PaintTo(QPainter& painter);

    // Outlines drawn inverting the pixels under them: the control keeps them and draws them over each paint.
    // Inverting an outline again takes it away, so that the pixels are back.
    void InvertOutline(const std::vector<TPoint>& points);
    const std::vector<std::vector<TPoint>>& InvertedOutlines() const { return outlines_; }

    // Drags of the control onto other controls, started by a left press when automatic.
    TDragMode DragMode = dmManual;
    void BeginDrag(bool immediate);
    void EndDrag(bool drop);
    bool Dragging() const { return dragging_; }

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

protected:
    // Draws the control on Canvas(); the background is filled with the brush before.
    virtual void Paint() {}
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void Resize();
    virtual void DoStartDrag();
    virtual void DoEndDrag(QObject* target, int x, int y);
    // Whether the control takes a drop of `source`: OnDragOver decides, none without it.
    virtual bool DragOver(QObject* source, int x, int y, TDragState state);
    virtual void DragDrop(QObject* source, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawOn(QPainter& painter);
    void DragTo(QPoint global);

    TCanvas* canvas_ = nullptr;
    TBrush brush_;
    TCursor cursor_ = crDefault;
    std::vector<std::vector<TPoint>> outlines_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool dragPending_ = false;
    QPoint dragStart_;
    QPoint dragPoint_;
    TCustomControl* dragTarget_ = nullptr;
    bool dragAccepted_ = false;
};

// A control that never takes the focus.
class TGraphicControl : public TCustomControl {
public:
    explicit TGraphicControl(QWidget* parent);
};

// A picture on the form, at its top left corner or stretched over it; nothing is painted around it.
class TImage : public TGraphicControl {
public:
    explicit TImage(QWidget* parent);
    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

protected:
    void Paint() override;

private:
    TPicture picture_;
    bool stretch_ = false;
};

}  // namespace vcl
