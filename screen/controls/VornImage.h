#pragma once
// A picture with a zoom window (left drag pans, a right-drag rectangle zooms), an image showing its action's
// picture, and the eight resize handles the designer lays over the control it edits.
#include "screen/platform/vcl/CustomControls.h"

#include <QPointer>
#include <QString>

class QScrollBar;

namespace vcl {
class TAction;
}

namespace condavero {

class TVornImage : public vcl::TCustomControl {
public:
    explicit TVornImage(QWidget* parent);

    int ZoomLeft() const { return zoomLeft_; }
    int ZoomTop() const { return zoomTop_; }
    int ZoomRight() const { return zoomRight_; }
    int ZoomBottom() const { return zoomBottom_; }
    void SetZoomLeft(int value);
    void SetZoomTop(int value);
    void SetZoomRight(int value);
    void SetZoomBottom(int value);
    const vcl::TPicture& OriginalPicture() const { return picture_; }
    // Picture units: pixels of a bitmap, hundredths of a millimetre of a metafile.
    int OriginalWidth() const { return originalWidth_; }
    int OriginalHeight() const { return originalHeight_; }
    QScrollBar* ScrollBarVertical = nullptr;
    QScrollBar* ScrollBarHorizontal = nullptr;

    // Copies the picture and shows the whole of it.
    void SetOriginalPicture(const vcl::TPicture& picture);
    // An EMF file, stretched over the whole control whatever the zoom.
    void SetOriginalMetaFile(const QString& fileName);
    // The zoom window becomes the whole picture, then the control paints.
    void Repaint() override;
    void Zoom(int left, int top, int right, int bottom);

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

private:
    bool HasPicture() const;
    void FitWindow();
    void InvertSelection();

    int zoomLeft_ = 0;
    int zoomTop_ = 0;
    int zoomRight_ = 0;
    int zoomBottom_ = 0;
    vcl::TPicture picture_;
    QString metaFile_;
    int originalWidth_ = 1;
    int originalHeight_ = 1;
    bool panning_ = false;
    vcl::TPoint last_;
    bool selecting_ = false;
    vcl::TPoint selectionStart_;
    vcl::TPoint selectionEnd_;
    bool painting_ = false;
};

class TVornImageButton : public vcl::TImage {
public:
    explicit TVornImageButton(QWidget* parent);

    vcl::TAction* Action() const;
    void SetAction(vcl::TAction* action);
    // Takes the picture of the action's image from its list; false when there is none to take.
    bool SyncBitmap();

protected:
    void Paint() override;

private:
    QPointer<vcl::TAction> action_;
    bool synced_ = false;
};

class TVornSizer : public vcl::TCustomControl {
public:
    explicit TVornSizer(QWidget* parent);

    int Size() const { return size_; }
    // Taken only from 1 to 99.
    void SetSize(int value);
    int GridSize() const { return gridSize_; }
    // Taken only while the grid size is above 0: 0 turns snapping off for good.
    void SetGridSize(int value);
    QWidget* LinkedControl() const { return linked_; }
    // Takes the control's bounds; null drops the link.
    void SetLinkedControl(QWidget* control);
    void ResizeLinkedControl();
    // Destroys the linked control and hides the sizer.
    void DeleteLinkedControl();
    int Grid(int value) const;
    // Which handle lies under the point: 0 inside, 1 to 8 clockwise from the top left corner.
    int Direction(int x, int y) const;

protected:
    void Paint() override;
    void Resize() override;
    void DoStartDrag() override;
    void DoEndDrag(QObject* target, int x, int y) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

private:
    int size_ = 5;
    int gridSize_ = 8;
    QPointer<QWidget> linked_;
    bool dragging_ = false;
    int direction_ = 0;
    vcl::TPoint down_;
};

}  // namespace condavero
