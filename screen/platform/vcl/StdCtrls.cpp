/*
 * Gives Qt's standard widgets the interface of the class library's controls, with event members
 * that handlers are assigned to. Several constructors tie a signal to such a member through
 * Wire(), which runs the handler under Guarded(). TPageControl and its TTabSheet pages work
 * together: changes of tab visibility and layout go through WithoutWholePaint(), which holds back
 * the full repaint and checks later, against the frame paintEvent() recorded, whether one is due.
 */
#include "screen/platform/vcl/StdCtrls.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StileRighe.h"
#include "screen/platform/vcl/TabBar.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOption>

namespace vcl {

namespace {

// Connects a Qt signal to an event member, under the application's guard.
template <class Widget, class Signal> void Wire(Widget* widget, Signal signal, TNotifyEvent Widget::*event)
{
    // The member is read when the signal comes, so a handler can be set or replaced after
    // construction.
    QObject::connect(widget, signal, widget, [widget, event] {
        if (widget->*event)
            Guarded(widget, [&] { (widget->*event)(widget); });
    });
}

}  // namespace

TLabel::TLabel(QWidget* parent) : TWidget<QLabel>(parent)
{
    SetTabStop(false);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    TWidget<QLabel>::mouseReleaseEvent(event);
    if (OnClick && event->button() == Qt::LeftButton)
        Guarded(this, [&] { OnClick(this); });
}

TEdit::TEdit(QWidget* parent) : TWidget<QLineEdit>(parent)
{
    setStyle(StileRighe());
    // textChanged also comes when code sets the text, so OnChange does not run for typing alone.
    Wire(this, &QLineEdit::textChanged, &TEdit::OnChange);
}

TButton::TButton(QWidget* parent) : TWidget<QPushButton>(parent)
{
    // Inside a dialog Qt would otherwise make the button auto-default, and Enter could press it.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        Guarded(this, [&] {
            if (action_ != nullptr)
                action_->Execute();
            else if (OnClick)
                OnClick(this);
            // Read after the handler, which can thus still change ModalResult before the form gets
            // it.
            if (ModalResult != 0)
                if (auto* form = qobject_cast<TForm*>(window()))
                    form->SetModalResult(ModalResult);
        });
    });
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    // Qt treats two enabled shortcuts on one key in a window as ambiguous and emits activated for
    // neither, so a button without Cancel must keep its own disabled. showEvent() settles it, once
    // Cancel has been set.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (Cancel && isVisible() && isEnabled())
            click();
    });
}

void TButton::showEvent(QShowEvent* event)
{
    escape_->setEnabled(Cancel);
    TWidget<QPushButton>::showEvent(event);
}

void TButton::SetAction(TAction* action)
{
    action_ = action;
    const auto follow = [this] {
        setText(action_->text());
        setEnabled(action_->isEnabled());
        setVisible(action_->isVisible());
        setToolTip(action_->toolTip());
        setIcon(action_->icon());
    };
    // Runs at once, so the action must not be null; after that, each change of the action is
    // copied again.
    follow();
    connect(action, &QAction::changed, this, follow);
}

TCheckBox::TCheckBox(QWidget* parent) : TWidget<QCheckBox>(parent)
{
    // clicked comes from the user or from click(), not from setChecked(), so setting the state in
    // code does not run OnClick.
    Wire(this, &QCheckBox::clicked, &TCheckBox::OnClick);
}

TRadioButton::TRadioButton(QWidget* parent) : TWidget<QRadioButton>(parent)
{
    Wire(this, &QRadioButton::clicked, &TRadioButton::OnClick);
}

TComboBox::TComboBox(QWidget* parent) : TWidget<QComboBox>(parent)
{
    setEditable(true);
    Wire(this, &QComboBox::currentTextChanged, &TComboBox::OnChange);
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.push_back(itemText(i));
    return items;
}

void TComboBox::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
    // Adding to an empty combo box selects its first item; this leaves none selected.
    setCurrentIndex(-1);
}

void TComboBox::SetText(const QString& text)
{
    const int index = findText(text);
    // With items A and B, the text B selects index 1. C becomes free text in an editable box;
    // otherwise index -1 clears the selection.
    if (index >= 0 || !isEditable())
        setCurrentIndex(index);
    else
        setEditText(text);
}

TListBox::TListBox(QWidget* parent) : TWidget<QListWidget>(parent)
{
    Wire(this, &QListWidget::itemClicked, &TListBox::OnClick);
    Wire(this, &QListWidget::itemDoubleClicked, &TListBox::OnDblClick);
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.push_back(item(i)->text());
    return items;
}

void TListBox::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
}

TMemo::TMemo(QWidget* parent) : TWidget<QPlainTextEdit>(parent)
{
    Wire(this, &QPlainTextEdit::textChanged, &TMemo::OnChange);
}

QString TMemo::Text() const
{
    // Callers get CRLF line ends while the widget holds single newlines; SetText() converts the
    // other way.
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TMemo::SetText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
}

QStringList TMemo::Lines() const
{
    // Empty parts are kept: an empty memo gives one empty line, and a text ending in a newline
    // gives an empty last one.
    return toPlainText().split(QLatin1Char('\n'));
}

TPanel::TPanel(QWidget* parent) : TWidget<QFrame>(parent)
{
    SetTabStop(false);
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    setFrameShape(bevel == bvNone ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::paintEvent(QPaintEvent* event)
{
    TWidget<QFrame>::paintEvent(event);
    if (caption_.isEmpty())
        return;
    // Made after the base class has finished, as a widget takes one painter at a time.
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

TGroupBox::TGroupBox(QWidget* parent) : TWidget<QGroupBox>(parent)
{
    SetTabStop(false);
}

TPageControl::TPageControl(QWidget* parent) : TWidget<QTabWidget>(parent)
{
    // QTabWidget wants its tab bar before any page is added. MultiLine() and SetMultiLine() cast
    // tabBar() to TTabBar relying on this.
    setTabBar(new TTabBar(this));
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange)
            Guarded(this, [&] { OnChange(this); });
    });
}

TTabSheet* TPageControl::AddPage(const QString& name, const QString& caption)
{
    auto* page = new TTabSheet(this);
    page->setObjectName(name);
    // Set before addTab(), which emits currentChanged for the first page, so an OnChange handler
    // can already ask that page for its index.
    page->control_ = this;
    addTab(page, caption);
    return page;
}

bool TPageControl::event(QEvent* event)
{
    if (event->type() != QEvent::LayoutRequest)
        return TWidget<QTabWidget>::event(event);
    bool handled = false;
    WithoutWholePaint([&] { handled = TWidget<QTabWidget>::event(event); });
    return handled;
}

void TPageControl::paintEvent(QPaintEvent* event)
{
    // A whole paint makes shown_ the frame on screen. A partial paint with another frame leaves
    // old and new side by side, which mixed_ records until the next whole paint.
    if (const Frame frame = CurrentFrame(); event->rect().contains(rect())) {
        shown_ = frame;
        mixed_ = false;
    } else if (frame != shown_) {
        mixed_ = true;
    }
    TWidget<QTabWidget>::paintEvent(event);
}

TPageControl::Frame TPageControl::CurrentFrame() const
{
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // The pages' common parent inside the tab widget, whose geometry is the page area.
    const QWidget* pages = currentWidget() != nullptr ? currentWidget()->parentWidget() : nullptr;
    const QWidget* left = cornerWidget(Qt::TopLeftCorner);
    const QWidget* right = cornerWidget(Qt::TopRightCorner);
    return {size(),
            tabBar()->geometry(),
            pages != nullptr ? pages->geometry() : QRect(),
            option.tabBarSize,
            left != nullptr ? left->geometry().size() : QSize(),
            right != nullptr ? right->geometry().size() : QSize(),
            option.tabBarRect,
            option.selectedTabRect,
            static_cast<int>(option.shape)};
}

void TPageControl::WithoutWholePaint(const std::function<void()>& change)
{
    // A nested call ends here too, since updates are already off, so it cannot turn them on early
    // for the outer one.
    if (!isVisible() || !updatesEnabled()) {
        change();
        return;
    }
    // Set as an attribute because setUpdatesEnabled(true) would itself ask for the repaint being
    // avoided.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    struct Again {
        TPageControl* control;
        ~Again() { control->setAttribute(Qt::WA_UpdatesDisabled, false); }
    } again{this};
    // Hiding three tabs in a row queues one check, which runs from the event loop after them and
    // repaints only if the frame is mixed or differs from the one painted.
    if (!checkPending_) {
        checkPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                checkPending_ = false;
                if (mixed_ || CurrentFrame() != shown_)
                    update();
            },
            Qt::QueuedConnection);
    }
    change();
}

TTabSheet* TPageControl::Pages(int index) const
{
    return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const
{
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    setCurrentWidget(page);
}

bool TPageControl::MultiLine() const
{
    return static_cast<const TTabBar*>(tabBar())->MultiLine();
}

void TPageControl::SetMultiLine(bool multiLine)
{
    static_cast<TTabBar*>(tabBar())->SetMultiLine(multiLine);
}

TTabSheet::TTabSheet(QWidget* parent) : TWidget<QWidget>(parent)
{
    SetTabStop(false);
}

int TTabSheet::PageIndex() const
{
    // A sheet without a control gives -1.
    return control_ != nullptr ? control_->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

bool TTabSheet::TabVisible() const
{
    return control_ != nullptr && control_->isTabVisible(PageIndex());
}

void TTabSheet::SetTabVisible(bool visible)
{
    // The tab widget lays itself out and repaints at every call, also when nothing changes.
    if (control_ != nullptr && control_->isTabVisible(PageIndex()) != visible)
        control_->WithoutWholePaint([this, visible] { control_->setTabVisible(PageIndex(), visible); });
}

TProgressBar::TProgressBar(QWidget* parent) : TWidget<QProgressBar>(parent)
{
    SetTabStop(false);
}

TStatusBar::TStatusBar(QWidget* parent) : TWidget<QStatusBar>(parent)
{
    SetTabStop(false);
    setSizeGripEnabled(false);
}

}  // namespace vcl
