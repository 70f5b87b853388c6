#pragma once

// A surface on which controls are laid out at run time: a sample control dropped on it is copied there as a new
// control of the same class, one of its own children is moved, a press on a placed control shows the sizer
// around it, and a band dragged over the empty surface becomes a rectangle shape. Placed controls are disabled so
// that the presses reach the surface.

#include "screen/platform/vcl/CustomControls.h"

#include <QPointer>

namespace vcl {
class TImage;
}

namespace condavero {

class TVornSizer;

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// The rectangle shape the designer lays: an outline with a white fill.
class TShape : public vcl::TGraphicControl {
public:
    explicit TShape(QWidget* parent);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);

protected:
    void Paint() override;

private:
    TShapeType shape_ = stRectangle;
};

// The class-library name of a control's class ("TLabel", "TVornLabel", "TPageControl", ...); the Qt class name for
// the others.
QString VclClassName(const QObject* object);

class VornDesigner : public vcl::TCustomControl {
public:
    explicit VornDesigner(QWidget* parent);
    ~VornDesigner() override;

    int GridSize() const { return gridSize_; }
    void SetGridSize(int value);
    // Tiled over the surface; not owned.
    vcl::TImage* Image() const;
    void SetImage(vcl::TImage* image);
    // The resize handles of the selected control; not owned.
    TVornSizer* Sizer() const;
    void SetSizer(TVornSizer* sizer);
    // 0 idle, 1 pressed on the empty surface, 2 drawing the band.
    int State() const { return state_; }
    vcl::TRect Band() const { return band_; }

    // A drop of another control: accepted for any control, shown by its outline.
    bool DragOver(QObject* source, int x, int y, vcl::TDragState state) override;
    void DragDrop(QObject* source, int x, int y) override;

protected:
    void Paint() override;
    void Click() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

private:
    void ToggleOutline(const vcl::TRect& rect);
    // The new control for a sample of that class in the container; none for a class the designer does not make.
    QWidget* CreateLike(QObject* source, QWidget* container);
    // The container under a point of the surface: a panel, a group box or a page, else the surface itself.
    QWidget* ContainerAt(int x, int y);

    vcl::TRect band_;
    vcl::TRect dragBox_;
    bool dragBoxShown_ = false;
    int state_ = 0;
    int gridSize_ = 8;
    QPointer<vcl::TImage> image_;
    QPointer<TVornSizer> sizer_;
};

}  // namespace condavero
