#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DisegnoSospeso.h"

#include "screen/platform/vcl/Application.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPalette>

#include <algorithm>

namespace vcl {

TDisegnoSospeso::TDisegnoSospeso(QWidget& widget)
    : widget_(widget), sospeso_(widget.testAttribute(Qt::WA_ForceUpdatesDisabled))
{
    widget_.setUpdatesEnabled(false);
}

TDisegnoSospeso::~TDisegnoSospeso()
{
    widget_.setUpdatesEnabled(!sospeso_);
}

namespace {

QHash<const QObject*, TControl*>& Registry()
{
    static QHash<const QObject*, TControl*> registry;
    return registry;
}

}  // namespace

// Watches controls (focus, keys, visibility) and the parents of aligned controls (size).
class ControlFilter : public QObject {
public:
    static ControlFilter* Instance()
    {
        static ControlFilter* filter = new ControlFilter(QCoreApplication::instance());
        return filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (auto* widget = qobject_cast<QWidget*>(watched))
                TControl::AlignControls(widget);
            break;
        case QEvent::Show:
        case QEvent::Hide:
            if (TControl* control = AsControl(watched); control != nullptr && control->align_ != alNone)
                TControl::AlignControls(control->self_->parentWidget());
            break;
        case QEvent::FocusIn:
            if (TControl* control = AsControl(watched); control != nullptr && !OtherWindow(event))
                Guarded(watched, [&] {
                    control->DoEnter();
                    if (control->OnEnter)
                        control->OnEnter(watched);
                });
            break;
        case QEvent::FocusOut:
            if (TControl* control = AsControl(watched); control != nullptr && !OtherWindow(event))
                Guarded(watched, [&] {
                    control->DoExit();
                    if (control->OnExit)
                        control->OnExit(watched);
                });
            break;
        case QEvent::KeyPress:
            if (TControl* control = AsControl(watched); control != nullptr && !replaying_)
                return KeyPress(control, static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    // Focus that goes to another window (a message, a menu) and comes back is neither an exit nor an entry: the
    // control keeps what it holds, and a message about it does not bring a second one.
    static bool OtherWindow(const QEvent* event)
    {
        const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    }

    static TControl* Previewer(TControl* control)
    {
        TControl* form = AsControl(control->self_->window());
        return form != nullptr && form != control && form->PreviewsKeys() ? form : nullptr;
    }

    bool KeyPress(TControl* control, QKeyEvent* event)
    {
        bool handled = false;
        Guarded(control->self_, [&] { handled = Keys(control, event); });
        return handled;
    }

    bool Keys(TControl* control, QKeyEvent* event)
    {
        TControl* form = Previewer(control);
        int key = VirtualKey(event->key());
        if (key != 0) {
            for (TControl* target : {form, control}) {
                if (target != nullptr && target->OnKeyDown && key != 0)
                    target->OnKeyDown(target->self_, key, event->modifiers());
            }
            if (key == 0)
                return true;
        }
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !control->TakesTabs()) {
            if (TControl* window = AsControl(control->self_->window())) {
                const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
                window->SelectNext(control, !back, true);
                return true;
            }
        }
        const QString text = event->text();
        if (text.size() != 1 || (!control->OnKeyPress && (form == nullptr || !form->OnKeyPress)))
            return false;
        QChar ch = text.front();
        for (TControl* target : {form, control}) {
            if (target != nullptr && target->OnKeyPress && !ch.isNull())
                target->OnKeyPress(target->self_, ch);
        }
        if (ch == text.front())
            return false;
        if (!ch.isNull()) {
            QKeyEvent changed(QEvent::KeyPress, 0, event->modifiers(), QString(ch));
            replaying_ = true;
            QCoreApplication::sendEvent(control->self_, &changed);
            replaying_ = false;
        }
        return true;
    }

    bool replaying_ = false;
};

int VirtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

TControl::TControl(QWidget* self) : self_(self)
{
    Registry().insert(self, this);
    int last = -1;
    if (const QWidget* parent = self->parentWidget()) {
        for (QObject* child : parent->children())
            if (TControl* sibling = child != self ? AsControl(child) : nullptr)
                last = std::max(last, sibling->tabOrder_);
    }
    tabOrder_ = last + 1;
    self->installEventFilter(ControlFilter::Instance());
}

TControl::~TControl()
{
    Registry().remove(self_);
}

TControl* AsControl(QObject* object)
{
    return object == nullptr ? nullptr : Registry().value(object, nullptr);
}

QObject* FindComponent(const QObject* owner, const QString& name)
{
    if (owner == nullptr || name.isEmpty())
        return nullptr;
    return owner->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    self_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    if (align_ != alNone)
        AlignControls(self_->parentWidget());
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (QWidget* parent = self_->parentWidget()) {
        parent->removeEventFilter(ControlFilter::Instance());
        parent->installEventFilter(ControlFilter::Instance());
        AlignControls(parent);
    }
}

TColor TControl::Color() const
{
    return QColorToColor(self_->palette().color(self_->backgroundRole()));
}

void TControl::SetColor(TColor value)
{
    const QColor color = ColorToQColor(value);
    QPalette palette = self_->palette();
    palette.setColor(self_->backgroundRole(), color);
    palette.setColor(QPalette::Base, color);
    self_->setPalette(palette);
    self_->setAutoFillBackground(true);
}

void TControl::AlignControls(QWidget* parent)
{
    if (parent == nullptr)
        return;
    std::vector<TControl*> aligned;
    for (QObject* child : parent->children())
        if (TControl* control = AsControl(child); control != nullptr && control->align_ != alNone &&
                                                  !control->self_->isHidden())
            aligned.push_back(control);
    if (aligned.empty())
        return;
    QRect rest = parent->contentsRect();
    const auto place = [&](TAlign align, auto before) {
        std::vector<TControl*> group;
        for (TControl* control : aligned)
            if (control->align_ == align)
                group.push_back(control);
        std::stable_sort(group.begin(), group.end(), before);
        for (TControl* control : group) {
            QRect r;
            const int w = control->self_->width();
            const int h = control->self_->height();
            switch (align) {
            case alTop:
                r = QRect(rest.left(), rest.top(), rest.width(), h);
                rest.setTop(rest.top() + h);
                break;
            case alBottom:
                r = QRect(rest.left(), rest.bottom() + 1 - h, rest.width(), h);
                rest.setBottom(rest.bottom() - h);
                break;
            case alLeft:
                r = QRect(rest.left(), rest.top(), w, rest.height());
                rest.setLeft(rest.left() + w);
                break;
            case alRight:
                r = QRect(rest.right() + 1 - w, rest.top(), w, rest.height());
                rest.setRight(rest.right() - w);
                break;
            default:
                r = rest;
                break;
            }
            r.setWidth(std::max(r.width(), 0));
            r.setHeight(std::max(r.height(), 0));
            control->self_->setGeometry(r);
        }
    };
    place(alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    place(alBottom, [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    place(alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    place(alRight, [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    place(alClient, [](TControl*, TControl*) { return false; });
}

namespace {

// The controls inside `parent`, looking through the plain Qt widgets between (a tab widget's stack).
void CollectControls(const QObject* parent, std::vector<TControl*>& list)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        if (TControl* control = AsControl(child))
            list.push_back(control);
        else
            CollectControls(child, list);
    }
}

}  // namespace

std::vector<TControl*> TControl::TabChildren(const QWidget* parent)
{
    std::vector<TControl*> list;
    CollectControls(parent, list);
    std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) { return a->tabOrder_ < b->tabOrder_; });
    return list;
}

void TControl::SetTabOrder(int order)
{
    QWidget* parent = self_->parentWidget();
    if (parent == nullptr) {
        tabOrder_ = order;
        return;
    }
    std::vector<TControl*> list = TabChildren(parent);
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(order, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + at, this);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->tabOrder_ = static_cast<int>(i);
}

void TControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
}

bool TControl::CanFocus() const
{
    return self_->isVisible() && self_->isEnabled() && self_->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus()
{
    self_->setFocus(Qt::TabFocusReason);
}

std::vector<TControl*> TControl::TabOrderList() const
{
    std::vector<TControl*> list;
    for (TControl* child : TabChildren(self_)) {
        list.push_back(child);
        const std::vector<TControl*> inner = child->TabOrderList();
        list.insert(list.end(), inner.begin(), inner.end());
    }
    return list;
}

bool TControl::SelectNext(TControl* current, bool goForward, bool checkTabStop)
{
    std::vector<TControl*> list = TabOrderList();
    if (list.empty())
        return false;
    if (!goForward)
        std::reverse(list.begin(), list.end());
    auto start = std::find(list.begin(), list.end(), current);
    const std::size_t count = list.size();
    std::size_t index = start == list.end() ? count - 1 : static_cast<std::size_t>(start - list.begin());
    for (std::size_t step = 1; step <= count; ++step) {
        TControl* candidate = list[(index + step) % count];
        if (candidate == current)
            break;
        if ((!checkTabStop || candidate->tabStop_) && candidate->CanFocus()) {
            candidate->SetFocus();
            return true;
        }
    }
    return false;
}

}  // namespace vcl
