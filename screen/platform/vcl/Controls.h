#pragma once
#include "screen/platform/vcl/Graphics.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QObject;

namespace vcl {

using TNotifyEvent = std::function<void(QObject* sender)>;
// Key codes are the virtual-key codes of Windows (VK_RETURN 13, VK_ESCAPE 27, VK_F1 112...); zero swallows the key.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
    VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45,
    VK_DELETE = 46, VK_F1 = 112, VK_F12 = 123,
};
// The virtual-key code of a Qt key; 0 for keys Windows has no code for.
int VirtualKey(int qtKey);

// The component part of every control: name, tag, bounds, alignment, tab order and the focus events.
class TControl {
public:
    explicit TControl(QWidget* self);
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    QWidget* Widget() const { return self_; }
    QString Name() const { return self_->objectName(); }
    void SetName(const QString& name) { self_->setObjectName(name); }
    int Tag = 0;
    QString HelpKeyword;

    int Left() const { return self_->x(); }
    int Top() const { return self_->y(); }
    int Width() const { return self_->width(); }
    int Height() const { return self_->height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    void SetBounds(int left, int top, int width, int height);
    QRect BoundsRect() const { return self_->geometry(); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    QString Hint() const { return self_->toolTip(); }
    void SetHint(const QString& hint) { self_->setToolTip(hint); }
    bool ShowHint = true;
    QFont Font() const { return self_->font(); }
    void SetFont(const QFont& font) { self_->setFont(font); }
    TColor Color() const;
    void SetColor(TColor color);
    bool Visible() const { return !self_->isHidden(); }
    void SetVisible(bool visible) { self_->setVisible(visible); }
    bool Enabled() const { return self_->isEnabled(); }
    void SetEnabled(bool enabled) { self_->setEnabled(enabled); }

    // Position among the controls of the same parent; setting it moves the others along, as the class library does.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    bool CanFocus() const;
    void SetFocus();
    bool Focused() const { return self_->hasFocus(); }
    // The controls inside this one in tab order, each followed by those inside it.
    std::vector<TControl*> TabOrderList() const;
    // Gives the focus to the next (or previous) control after `current` in tab order; false when none can have it.
    bool SelectNext(TControl* current, bool goForward, bool checkTabStop);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // The controls directly inside `parent` in tab order.
    static std::vector<TControl*> TabChildren(const QWidget* parent);
    // Lays out the aligned children of `parent` as the class library does: top, bottom, left, right, then client.
    static void AlignControls(QWidget* parent);

protected:
    // Called on focus in and out, before OnEnter and OnExit.
    virtual void DoEnter() {}
    virtual void DoExit() {}
    // Controls that take the Tab key as input.
    virtual bool TakesTabs() const { return false; }
    // The form previews the keys of its controls when this says so.
    virtual bool PreviewsKeys() const { return false; }

private:
    friend class ControlFilter;
    QWidget* self_;
    TAlign align_ = alNone;
    int tabOrder_ = -1;
    bool tabStop_ = true;
};

// A Qt widget with the control's part.
template <class QtWidget> class TWidget : public QtWidget, public TControl {
public:
    explicit TWidget(QWidget* parent) : QtWidget(parent), TControl(this) {}
};

// The control of a widget; null for plain Qt widgets.
TControl* AsControl(QObject* object);

// The component owned (directly or through its controls) by `owner` with that name; null when there is none.
QObject* FindComponent(const QObject* owner, const QString& name);
template <class T> T* FindComponent(const QObject* owner, const QString& name)
{
    return dynamic_cast<T*>(FindComponent(owner, name));
}

}  // namespace vcl
