/*
 * Lets the user place, select and drag out controls on a surface. The mouse handlers share state_
 * and band_, the drag handlers dragBox_ and dragBoxShown_. Both draw outlines by inversion, so an
 * outline must be toggled again with the same rectangle before that rectangle changes. A drop goes
 * through ContainerAt for the parent and CreateLike for the copy, which picks the class by the
 * name VclClassName gives.
 */
#include "screen/print/VornDesigner.h"

#include "screen/controls/Pictures.h"
#include "screen/controls/VornImage.h"
#include "screen/controls/VornLabel.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TCanvas.h"

namespace condavero {

namespace {

// Derived classes match too, which makes the order of the table in VclClassName matter.
template <class T> bool IsA(const QObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

// Enables or disables every direct child control.
void EnableChildren(QWidget* container, bool enabled)
{
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

}  // namespace

QString VclClassName(const QObject* object)
{
    if (object == nullptr)
        return QString();
    struct Known {
        bool (*is)(const QObject*);
        const char* name;
    };
    static const Known kKnown[] = {
        {&IsA<TVornLabel>, "TVornLabel"},     {&IsA<TVornMemo>, "TVornMemo"},
        {&IsA<TVornSizer>, "TVornSizer"},     {&IsA<TVornImageButton>, "TVornImageButton"},
        {&IsA<TVornImage>, "TVornImage"},     {&IsA<TShape>, "TShape"},
        {&IsA<vcl::TLabel>, "TLabel"},        {&IsA<vcl::TEdit>, "TEdit"},
        {&IsA<vcl::TPanel>, "TPanel"},        {&IsA<vcl::TMemo>, "TMemo"},
        {&IsA<vcl::TButton>, "TButton"},      {&IsA<vcl::TImage>, "TImage"},
        {&IsA<vcl::TPageControl>, "TPageControl"}, {&IsA<vcl::TTabSheet>, "TTabSheet"},
        {&IsA<vcl::TCheckBox>, "TCheckBox"},  {&IsA<vcl::TGroupBox>, "TGroupBox"},
    };
    // The first match wins, so a derived class must stand before its base, as TVornLabel does
    // before TLabel.
    for (const Known& known : kKnown)
        if (known.is(object))
            return QString::fromLatin1(known.name);
    QString name = QString::fromLatin1(object->metaObject()->className());
    // Drops the namespace: "vcl::TFoo" gives "TFoo". Without a colon lastIndexOf returns -1 and
    // the whole name is kept.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// ---- TShape

TShape::TShape(QWidget* parent) : vcl::TGraphicControl(parent)
{
    Brush().SetColor(vcl::clWhite);
}

void TShape::SetShape(TShapeType shape)
{
    shape_ = shape;
    update();
}

void TShape::Paint()
{
    vcl::TCanvas* canvas = Canvas();
    canvas->Pen().SetColor(vcl::clBlack);
    canvas->Brush().SetColor(vcl::clWhite);
    const int side = std::min(width(), height());
    // These three shapes take the shorter side and are centred: in a control of 100 x 60 a circle
    // is 60 x 60 at left 20, top 0.
    const bool square = shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle;
    const int w = square ? side : width();
    const int h = square ? side : height();
    const int left = (width() - w) / 2;
    const int top = (height() - h) / 2;
    switch (shape_) {
    case stEllipse:
    case stCircle:
        canvas->Ellipse(left, top, left + w, top + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        canvas->RoundRect(left, top, left + w, top + h, side / 4, side / 4);
        break;
    default:
        canvas->Rectangle(left, top, left + w, top + h);
        break;
    }
}

// ---- VornDesigner

VornDesigner::VornDesigner(QWidget* parent) : vcl::TCustomControl(parent)
{
    Brush().SetColor(vcl::clWhite);
    // The sizer is a child of the surface, so Qt deletes it with the surface; sizer_ is a QPointer
    // and turns null if it goes earlier.
    auto* sizer = new TVornSizer(this);
    sizer->SetGridSize(gridSize_);
    sizer->hide();
    sizer_ = sizer;
}

VornDesigner::~VornDesigner() = default;

void VornDesigner::SetGridSize(int value)
{
    // Any value is accepted here; MouseMove treats zero or less as a grid of 1.
    gridSize_ = value;
    if (sizer_ != nullptr)
        sizer_->SetGridSize(value);
}

vcl::TImage* VornDesigner::Image() const
{
    return image_;
}

void VornDesigner::SetImage(vcl::TImage* image)
{
    image_ = image;
    update();
}

TVornSizer* VornDesigner::Sizer() const
{
    return sizer_;
}

void VornDesigner::SetSizer(TVornSizer* sizer)
{
    if (sizer != sizer_)
        sizer_ = sizer;
}

void VornDesigner::Paint()
{
    if (image_ != nullptr)
        PaintPicture(&image_->Picture(), Canvas(), true);
}

// The empty override keeps the base class's Click from running.
void VornDesigner::Click() {}

// Inverts the four edges, the first corner repeated to close the line. A second call with the same
// rectangle removes the outline.
void VornDesigner::ToggleOutline(const vcl::TRect& r)
{
    InvertOutline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}});
}

void VornDesigner::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseDown(button, shift, x, y);
    if (button != vcl::mbLeft) {
        state_ = 0;
        return;
    }
    // The deepest control of the class library under the point; the sizer stands for the control it holds.
    QWidget* found = childAt(x, y);
    if (sizer_ != nullptr && found != nullptr && (found == sizer_ || sizer_->isAncestorOf(found)))
        found = sizer_->LinkedControl();
    // The point may hit an inner widget of a control, so climb to the nearest ancestor that is a
    // library control. Reaching the surface itself means that nothing was hit.
    while (found != nullptr && found != this && vcl::AsControl(found) == nullptr)
        found = found->parentWidget();
    if (found != nullptr && found != this) {
        if (sizer_ != nullptr) {
            // The selection ends here with state_ unchanged, so a press on a control starts no
            // band.
            sizer_->show();
            sizer_->SetLinkedControl(found);
            sizer_->raise();
        }
        return;
    }
    if (sizer_ != nullptr)
        sizer_->hide();
    // The band starts empty at the exact press point. MouseMove changes only Right and Bottom, so
    // Left and Top remain the anchor for MouseUp.
    band_ = vcl::Rect(x, y, x, y);
    state_ = 1;
}

void VornDesigner::MouseMove(vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseMove(shift, x, y);
    if (state_ != 1 && state_ != 2)
        return;
    // In state 1 no outline has been drawn yet; toggling then would leave one behind.
    if (state_ == 2)
        ToggleOutline(band_);
    state_ = 2;
    const int grid = gridSize_ > 0 ? gridSize_ : 1;
    // Snaps down to the grid: with a grid of 8, x = 37 gives 32.
    band_.Right = grid * (x / grid);
    band_.Bottom = grid * (y / grid);
    ToggleOutline(band_);
}

void VornDesigner::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    vcl::TCustomControl::MouseUp(button, shift, x, y);
    // State 2 is reached only through a move, so a plain click lays no shape.
    if (state_ == 2) {
        ToggleOutline(band_);
        // A band dragged up or to the left is laid the right way round.
        const int left = std::min(band_.Left, x);
        const int top = std::min(band_.Top, y);
        // Measured from the anchor to the release point: a press at (100, 80) released at (40, 50)
        // gives left 40, top 50, width 60, height 30. A band without width or height makes no
        // shape.
        const int width = std::abs(x - band_.Left);
        const int height = std::abs(y - band_.Top);
        if (width > 0 && height > 0) {
            auto* shape = new TShape(this);
            shape->setGeometry(left, top, width, height);
            shape->setEnabled(false);
            shape->show();
        }
    }
    if (state_ == 1 || state_ == 2)
        state_ = 0;
}

// Each call takes away the outline of the one before and, unless the drag is leaving, draws a new
// one. A source that is no library control is refused before anything changes.
bool VornDesigner::DragOver(QObject* source, int x, int y, vcl::TDragState state)
{
    vcl::TCustomControl::DragOver(source, x, y, state);
    const vcl::TControl* control = vcl::AsControl(source);
    if (control == nullptr)
        return false;
    if (dragBoxShown_) {
        ToggleOutline(dragBox_);
        dragBoxShown_ = false;
    }
    if (state == vcl::dsDragLeave) {
        EnableChildren(this, true);
        return false;
    }
    if (state == vcl::dsDragMove)
        EnableChildren(this, false);
    // The outline has the size of the dragged control: one of 121 x 21 at (50, 40) gives (50, 40,
    // 171, 61).
    dragBox_ = vcl::Rect(x, y, x + control->Width(), y + control->Height());
    ToggleOutline(dragBox_);
    dragBoxShown_ = true;
    return true;
}

// Climbs from the deepest child, so the innermost container wins: over a panel within a group box
// it returns the panel.
QWidget* VornDesigner::ContainerAt(int x, int y)
{
    for (QWidget* under = childAt(x, y); under != nullptr && under != this; under = under->parentWidget())
        if (IsA<vcl::TPanel>(under) || IsA<vcl::TGroupBox>(under) || IsA<vcl::TTabSheet>(under))
            return under;
    return this;
}

// New controls take the class library's default sizes.
QWidget* VornDesigner::CreateLike(QObject* source, QWidget* container)
{
    // Names are compared exactly, so a recognised class without a branch below, such as TVornMemo
    // or TCheckBox, gives null and DragDrop places nothing.
    const QString name = VclClassName(source);
    if (name == QLatin1String("TLabel") || name == QLatin1String("TVornLabel")) {
        auto* label = name == QLatin1String("TLabel") ? new vcl::TLabel(container) : new TVornLabel(container);
        label->SetCaption(QStringLiteral("Etichetta"));
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
        return label;
    }
    if (name == QLatin1String("TEdit")) {
        auto* edit = new vcl::TEdit(container);
        // The cast relies on VclClassName having matched this same class; so does the one for
        // TShape.
        edit->setFrame(dynamic_cast<const vcl::TEdit*>(source)->hasFrame());
        edit->SetText(QString());
        edit->resize(121, 21);
        return edit;
    }
    if (name == QLatin1String("TPanel")) {
        auto* panel = new vcl::TPanel(container);
        panel->resize(500, 500);
        panel->SetCaption(QString());
        return panel;
    }
    if (name == QLatin1String("TShape")) {
        auto* shape = new TShape(container);
        shape->SetShape(dynamic_cast<const TShape*>(source)->Shape());
        shape->resize(65, 65);
        return shape;
    }
    if (name == QLatin1String("TMemo")) {
        auto* memo = new vcl::TMemo(container);
        memo->SetText(QString());
        memo->resize(185, 89);
        return memo;
    }
    if (name == QLatin1String("TButton")) {
        auto* button = new vcl::TButton(container);
        button->resize(75, 25);
        return button;
    }
    if (name == QLatin1String("TImage")) {
        auto* image = new vcl::TImage(container);
        image->resize(105, 105);
        return image;
    }
    if (name == QLatin1String("TPageControl")) {
        auto* pages = new vcl::TPageControl(container);
        for (int i = 0; i < 3; ++i)
            pages->AddPage(QString(), QString());
        pages->resize(289, 193);
        return pages;
    }
    return nullptr;
}

void VornDesigner::DragDrop(QObject* source, int x, int y)
{
    vcl::TCustomControl::DragDrop(source, x, y);
    // The outline must go before controls are moved or shown, while the inverted pixels are still
    // those it was drawn on.
    if (dragBoxShown_) {
        ToggleOutline(dragBox_);
        dragBoxShown_ = false;
    }
    // childAt skips hidden widgets, so once hidden the sizer cannot cover the container that
    // ContainerAt looks for.
    if (sizer_ != nullptr)
        sizer_->hide();
    auto* sourceWidget = qobject_cast<QWidget*>(source);
    if (sourceWidget == nullptr || vcl::AsControl(source) == nullptr)
        return;
    QWidget* placed = nullptr;
    QPoint at(x, y);
    // Only a direct child of the surface is moved. A control inside a panel has another parent and
    // is copied like an outside sample.
    if (sourceWidget->parentWidget() == this) {
        placed = sourceWidget;
    } else {
        QWidget* container = ContainerAt(x, y);
        // A child's position is relative to its parent: a drop at (130, 90) on a panel at (100,
        // 50) becomes (30, 40).
        if (container != this)
            at = container->mapFrom(this, at);
        placed = CreateLike(source, container);
    }
    if (placed != nullptr) {
        placed->move(at);
        placed->setEnabled(false);
        placed->show();
    }
    // Disables all direct children, the sizer among them, so the sizer has to be enabled again
    // afterwards for its handles to take the mouse.
    EnableChildren(this, false);
    if (sizer_ != nullptr)
        sizer_->setEnabled(true);
    state_ = 0;
}

}  // namespace condavero
