/*
 * Shows a picture through a movable zoom window, fetches an action's icon for an image, and moves
 * or resizes a control through an overlay with handles. In the picture control the mouse handlers
 * and setters change four zoom edges kept in picture units, and Paint then widens that window to
 * the control's proportions and maps it to pixels. The image button looks its icon up at paint
 * time, after the action has been set. The sizer changes its own bounds while dragged and copies
 * them to the linked control, translating between the two parents' coordinates.
 */
#include "screen/controls/VornImage.h"

#include "screen/controls/Pictures.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace condavero {

namespace {

vornbase::clsString FileName(const QString& name)
{
    return vornbase::clsString(name.toUtf8().constData()).FromUtf8();
}

// The closed outline of the rectangle with corners a and b.
std::vector<vcl::TPoint> Outline(vcl::TPoint a, vcl::TPoint b)
{
    // The first corner is repeated so that the line closes: a = (2,3) and b = (10,8) give (2,3),
    // (10,3), (10,8), (2,8), (2,3). The corners may come in either order.
    return {a, {b.X, a.Y}, b, {a.X, b.Y}, a};
}

// Takes the numbers of TVornSizer::Direction. Opposite handles differ by 4 and share a cursor,
// such as 1 at the top left and 5 at the bottom right; 0, the inside, falls to the default.
vcl::TCursor CursorOf(int direction)
{
    switch (direction) {
    case 1:
    case 5:
        return vcl::crSizeNWSE;
    case 2:
    case 6:
        return vcl::crSizeNS;
    case 3:
    case 7:
        return vcl::crSizeNESW;
    case 4:
    case 8:
        return vcl::crSizeWE;
    default:
        return vcl::crSizeAll;
    }
}

}  // namespace

// ---- TVornImage

TVornImage::TVornImage(QWidget* parent) : vcl::TCustomControl(parent) {}

// The edge setters end in update(), not in Repaint(), because Repaint() would put the window back
// to the whole picture and lose the value just set.
void TVornImage::SetZoomLeft(int value)
{
    if (value != zoomLeft_) {
        zoomLeft_ = value;
        update();
    }
}

void TVornImage::SetZoomTop(int value)
{
    if (value != zoomTop_) {
        zoomTop_ = value;
        update();
    }
}

void TVornImage::SetZoomRight(int value)
{
    if (value != zoomRight_) {
        zoomRight_ = value;
        update();
    }
}

void TVornImage::SetZoomBottom(int value)
{
    if (value != zoomBottom_) {
        zoomBottom_ = value;
        update();
    }
}

bool TVornImage::HasPicture() const
{
    // A metafile leaves picture_ cleared, so its file name alone has to count as a picture.
    return !metaFile_.isEmpty() || (picture_.Graphic() != nullptr && !picture_.Graphic()->Empty());
}

void TVornImage::SetOriginalPicture(const vcl::TPicture& picture)
{
    try {
        // Paint prefers the metafile whenever its name is set, so the name must go before a new
        // picture can show.
        metaFile_.clear();
        picture_.Assign(picture);
        const bool empty = picture_.Graphic() == nullptr || picture_.Graphic()->Empty();
        originalWidth_ = empty ? 1 : picture_.Width();
        originalHeight_ = empty ? 1 : picture_.Height();
    } catch (const std::exception&) {
        // The control keeps what it could take.
        vornbase::TracciaEccezione("TVornImage::SetOriginalPicture");
    }
    Repaint();
}

void TVornImage::SetOriginalMetaFile(const QString& fileName)
{
    try {
        // Loading into a local frame first means that a throw leaves picture_, metaFile_ and the
        // sizes untouched. The frame serves for its size alone: the control keeps the file name
        // and Paint passes it on again, so the file must stay in place.
        vcl::TBitmap frame;
        LoadMetaFile(FileName(fileName), frame);
        picture_.Clear();
        metaFile_ = fileName;
        // The frame at 96 dots an inch, in hundredths of a millimetre.
        originalWidth_ = vcl::MulDiv(frame.Width(), 2540, 96);
        originalHeight_ = vcl::MulDiv(frame.Height(), 2540, 96);
    } catch (const std::exception&) {
        // An unreadable file leaves the picture as it was.
        vornbase::TracciaEccezione("TVornImage::SetOriginalMetaFile");
    }
    Repaint();
}

// Differs from Qt's lower-case repaint(), which paints at once and leaves the window alone.
// Callers that have just set the edges must use the lower-case one. Without a picture the edges
// keep their values.
void TVornImage::Repaint()
{
    if (HasPicture()) {
        zoomLeft_ = 0;
        zoomTop_ = 0;
        zoomRight_ = originalWidth_;
        zoomBottom_ = originalHeight_;
    }
    repaint();
}

// The edges may be given in reverse order; FitWindow sorts them at the next paint.
void TVornImage::Zoom(int left, int top, int right, int bottom)
{
    zoomLeft_ = left;
    zoomTop_ = top;
    zoomRight_ = right;
    zoomBottom_ = bottom;
    repaint();
}

// Gives the window the control's proportions by growing its short side equally both ways, so what
// was asked for stays visible and centred. The result is written back to the edges, so the getters
// report the widened window after a paint.
void TVornImage::FitWindow()
{
    if (zoomLeft_ > zoomRight_)
        std::swap(zoomLeft_, zoomRight_);
    if (zoomTop_ > zoomBottom_)
        std::swap(zoomTop_, zoomBottom_);
    const int zw = zoomRight_ - zoomLeft_;
    const int zh = zoomBottom_ - zoomTop_;
    // These zeros would end in divisions by zero: a control width of 0 makes the proportion 0, and
    // zw / proportion could then not be cast to int. A window width of 0 is accepted, since the
    // second branch widens it. Paint catches the throw.
    if (zh == 0 || width() == 0 || height() == 0)
        throw std::range_error("zoom window without height");
    const double proportion = static_cast<double>(width()) / height();
    // On a control of 200 by 100 the proportion is 2. A window of 400 by 100 has 4, so it grows by
    // (200 - 100) / 2 = 50 above and below; one of 100 by 100 has 1 and grows by 50 left and
    // right, turning 0..100 into -50..150.
    if (static_cast<double>(zw) / zh > proportion) {
        const int grow = (static_cast<int>(zw / proportion) - zh) / 2;
        zoomTop_ -= grow;
        zoomBottom_ += grow;
    } else {
        const int grow = (static_cast<int>(zh * proportion) - zw) / 2;
        zoomLeft_ -= grow;
        zoomRight_ += grow;
    }
}

void TVornImage::Paint()
{
    if (painting_ || !HasPicture())
        return;
    // Keeps a nested paint out and makes MouseMove leave the edges alone meanwhile. The catch
    // below lets control reach the reset at the end; otherwise one failed paint would block the
    // later ones.
    painting_ = true;
    try {
        FitWindow();
        vcl::TCanvas& canvas = *Canvas();
        canvas.Brush().SetColor(vcl::clSilver);
        canvas.Brush().SetStyle(vcl::bsSolid);
        canvas.FillRect(vcl::Rect(0, 0, width(), height()));
        if (!metaFile_.isEmpty()) {
            DrawMetaFile(&canvas, FileName(metaFile_), vcl::Rect(0, 0, width(), height()));
        } else if (const auto* bitmap = dynamic_cast<const vcl::TBitmap*>(picture_.Graphic())) {
            // The part of the window inside the picture, onto its place in the control.
            const QImage& image = bitmap->Image();
            const QRectF window(zoomLeft_, zoomTop_, zoomRight_ - zoomLeft_, zoomBottom_ - zoomTop_);
            // Widening and panning can push the window past the picture, and what lies outside
            // keeps the silver ground. With a window of -50..150, a picture 100 wide and a control
            // 200 wide, the source is 0..100, sx is 1 and the target covers 50..150.
            const QRectF source = window.intersected(QRectF(0, 0, image.width(), image.height()));
            if (!source.isEmpty() && window.width() > 0) {
                const double sx = width() / window.width();
                const double sy = height() / window.height();
                const QRectF target((source.left() - window.left()) * sx, (source.top() - window.top()) * sy,
                                    source.width() * sx, source.height() * sy);
                canvas.Painter()->drawImage(target, image, source);
            }
        }
    } catch (const std::exception&) {
        // A window or control without size paints nothing more.
        vornbase::TracciaEccezione("TVornImage::Paint");
    }
    painting_ = false;
}

// Inverting the same outline twice restores the pixels, so one call draws the rectangle and the
// next erases it. Calls must therefore come in pairs with the corners unchanged between them.
void TVornImage::InvertSelection()
{
    InvertOutline(Outline(selectionStart_, selectionEnd_));
}

void TVornImage::MouseDown(vcl::TMouseButton button, vcl::TShiftState, int x, int y)
{
    if (button == vcl::mbLeft) {
        panning_ = true;
        last_ = {x, y};
    } else if (button == vcl::mbRight) {
        selecting_ = true;
        // Both corners start at the press point and the outline is drawn at once, so that the
        // first move has something to erase.
        selectionStart_ = selectionEnd_ = {x, y};
        InvertSelection();
    }
}

void TVornImage::MouseMove(vcl::TShiftState, int x, int y)
{
    if (painting_)
        return;
    if (panning_) {
        // Last position minus new one: dragging to the right moves the window to the left, and the
        // picture follows the pointer. Both edges shift by the same amount, which keeps the
        // window's size.
        const int dx = last_.X - x;
        const int dy = last_.Y - y;
        zoomLeft_ += dx;
        zoomRight_ += dx;
        zoomTop_ += dy;
        zoomBottom_ += dy;
        last_ = {x, y};
        update();
    } else if (selecting_) {
        // The old outline has to be erased before the corner moves, or its pixels would stay
        // inverted.
        InvertSelection();
        selectionEnd_ = {x, y};
        InvertSelection();
    }
}

void TVornImage::MouseUp(vcl::TMouseButton button, vcl::TShiftState, int, int)
{
    if (button == vcl::mbLeft) {
        panning_ = false;
        return;
    }
    if (button != vcl::mbRight || !selecting_)
        return;
    selecting_ = false;
    InvertSelection();
    if (width() == 0 || height() == 0)
        return;
    // The sizes are taken before the edges change, because the lines below overwrite the values
    // they come from.
    const int zw = zoomRight_ - zoomLeft_;
    const int zh = zoomBottom_ - zoomTop_;
    // Turns control pixels into picture units. With a window of 0..400 on a control 200 wide, a
    // selection from 50 to 100 gives left 0 + 50 * 400 / 200 = 100 and right 100 + 50 * 400 / 200
    // = 200. A selection dragged backwards yields reversed edges, which FitWindow swaps.
    zoomLeft_ += vcl::MulDiv(selectionStart_.X, zw, width());
    zoomRight_ = zoomLeft_ + vcl::MulDiv(selectionEnd_.X - selectionStart_.X, zw, width());
    zoomTop_ += vcl::MulDiv(selectionStart_.Y, zh, height());
    zoomBottom_ = zoomTop_ + vcl::MulDiv(selectionEnd_.Y - selectionStart_.Y, zh, height());
    // A right click without a drag selects nothing and returns to the whole picture.
    if (zoomRight_ == zoomLeft_ || zoomBottom_ == zoomTop_)
        Repaint();
    else
        repaint();
}

// ---- TVornImageButton

TVornImageButton::TVornImageButton(QWidget* parent) : vcl::TImage(parent) {}

vcl::TAction* TVornImageButton::Action() const
{
    return action_;
}

void TVornImageButton::SetAction(vcl::TAction* action)
{
    action_ = action;
    // Makes the next Paint fetch the icon of the new action.
    synced_ = false;
    update();
}

bool TVornImageButton::SyncBitmap()
{
    try {
        if (action_ == nullptr || action_->ImageIndex() < 0)
            return false;
        // The images are reached through the action's parent, so an action that does not belong to
        // an action list has no picture to give.
        const auto* list = qobject_cast<const vcl::TActionList*>(action_->parent());
        if (list == nullptr || list->Images() == nullptr)
            return false;
        const vcl::TImageList& images = *list->Images();
        QImage image(images.Width(), images.Height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        images.Icon(action_->ImageIndex()).paint(&painter, image.rect());
        // Drawing has to be finished before the image is handed to the picture.
        painter.end();
        Picture().Clear();
        Picture().Bitmap().SetImage(image);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TVornImageButton::Paint()
{
    // A failed fetch leaves the flag false, so later paints try again, for instance once the list
    // has received its images. After a success the picture is kept until SetAction is called.
    if (!synced_)
        synced_ = SyncBitmap();
    vcl::TImage::Paint();
}

// ---- TVornSizer

TVornSizer::TVornSizer(QWidget* parent) : vcl::TCustomControl(parent)
{
    Brush().SetColor(vcl::clRed);
    Brush().SetStyle(vcl::bsDiagCross);
}

void TVornSizer::SetSize(int value)
{
    if (value > 0 && value < 100 && value != size_) {
        size_ = value;
        update();
    }
}

void TVornSizer::SetGridSize(int value)
{
    if (gridSize_ > 0)
        gridSize_ = value;
}

// Rounds towards zero to a multiple of the grid: with 8, 23 becomes 16, 7 becomes 0 and -5 becomes
// 0. Sizes below 2 return the value as it is, which also avoids dividing by 0.
int TVornSizer::Grid(int value) const
{
    return gridSize_ < 2 ? value : gridSize_ * (value / gridSize_);
}

// Sorts the point into a row and a column of a 3 by 3 table. On a sizer of 100 by 60 with handles
// of 5, the point (98,3) is in row 0, column 2, handle 3. The whole border strip counts, not just
// the painted squares: (30,2) gives 2. On a very small sizer the top and left tests win.
int TVornSizer::Direction(int x, int y) const
{
    static constexpr int kDirections[3][3] = {{1, 2, 3}, {8, 0, 4}, {7, 6, 5}};
    const int s = size_;
    const int row = y <= s ? 0 : y >= height() - s ? 2 : 1;
    const int column = x <= s ? 0 : x >= width() - s ? 2 : 1;
    return kDirections[row][column];
}

void TVornSizer::SetLinkedControl(QWidget* control)
{
    if (control == linked_)
        return;
    // setGeometry can lead to Resize, which copies the sizer's bounds to the linked control. With
    // no link during the move, neither the old control nor the new one is disturbed.
    linked_ = nullptr;
    if (control != nullptr && parentWidget() != nullptr) {
        const QPoint at = parentWidget()->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
        setGeometry(at.x(), at.y(), control->width(), control->height());
    }
    linked_ = control;
}

void TVornSizer::ResizeLinkedControl()
{
    if (linked_ == nullptr)
        return;
    QPoint at = pos();
    // The two controls may have different parents, so the position goes through global
    // coordinates, the reverse of SetLinkedControl.
    if (parentWidget() != nullptr && linked_->parentWidget() != nullptr)
        at = linked_->parentWidget()->mapFromGlobal(parentWidget()->mapToGlobal(pos()));
    linked_->setGeometry(at.x(), at.y(), width(), height());
}

void TVornSizer::DeleteLinkedControl()
{
    if (linked_ == nullptr)
        return;
    QWidget* control = linked_;
    // The link goes first, so that nothing running during the destruction can reach the control
    // through the sizer.
    linked_ = nullptr;
    control->setParent(nullptr);
    delete control;
    hide();
}

void TVornSizer::Paint()
{
    vcl::TCanvas& canvas = *Canvas();
    const vcl::TColor color = canvas.Brush().Color();
    const vcl::TBrushStyle style = canvas.Brush().Style();
    canvas.Brush().SetColor(vcl::clBlack);
    canvas.Brush().SetStyle(vcl::bsSolid);
    // The step puts the third square flush with the far edge: a width of 105 with squares of 5
    // gives 50, so they start at 0, 50 and 100. The middle square is painted too, though it lies
    // where Direction answers 0.
    const int stepX = (width() - size_) / 2;
    const int stepY = (height() - size_) / 2;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            canvas.FillRect(vcl::Rect(i * stepX, j * stepY, i * stepX + size_, j * stepY + size_));
    canvas.Brush().SetColor(color);
    canvas.Brush().SetStyle(style);
}

void TVornSizer::Resize()
{
    vcl::TCustomControl::Resize();
    ResizeLinkedControl();
}

void TVornSizer::DoStartDrag()
{
    vcl::TCustomControl::DoStartDrag();
    ResizeLinkedControl();
}

void TVornSizer::DoEndDrag(QObject* target, int x, int y)
{
    vcl::TCustomControl::DoEndDrag(target, x, y);
    ResizeLinkedControl();
}

void TVornSizer::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseDown(button, shift, x, y);
    down_ = {x, y};
    if (button != vcl::mbLeft) {
        dragging_ = false;
    } else if (!dragging_) {
        dragging_ = true;
        // The handle is fixed at the press, so the drag goes on with it after the pointer has left
        // its strip.
        direction_ = Direction(x, y);
    }
}

void TVornSizer::MouseMove(vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseMove(shift, x, y);
    if (!dragging_) {
        SetCursor(CursorOf(Direction(x, y)));
        return;
    }
    // x and y are relative to the sizer, which itself moves during the drag; adding its position
    // gives the parent's coordinates.
    const int gx = x + Left();
    const int gy = y + Top();
    int left = Left();
    int top = Top();
    int w = Width();
    int h = Height();
    // Moves the left edge and keeps the right one: with left 40, width 100 and gx 27 on a grid of
    // 8, the new left is 24 and the width 116, so the right edge stays at 140.
    const auto moveLeft = [&] {
        const int newLeft = Grid(gx);
        w += left - newLeft;
        left = newLeft;
    };
    const auto moveTop = [&] {
        const int newTop = Grid(gy);
        h += top - newTop;
        top = newTop;
    };
    switch (direction_) {
    case 0:
        // Subtracting the press point keeps the grabbed spot under the pointer, apart from the
        // snapping.
        left = Grid(gx - down_.X);
        top = Grid(gy - down_.Y);
        break;
    case 1:
        moveLeft();
        moveTop();
        break;
    case 2:
        moveTop();
        break;
    case 3:
        moveTop();
        w = Grid(x);
        break;
    case 4:
        w = Grid(x);
        break;
    case 5:
        w = Grid(x);
        h = Grid(y);
        break;
    case 6:
        h = Grid(y);
        break;
    case 7:
        moveLeft();
        h = Grid(y);
        break;
    case 8:
        moveLeft();
        break;
    }
    SetBounds(left, top, std::max(w, 1), std::max(h, 1));
    // A pure move changes no size and so brings no Resize; the linked control has to be moved from
    // here.
    if (direction_ == 0)
        ResizeLinkedControl();
}

void TVornSizer::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

}  // namespace condavero
