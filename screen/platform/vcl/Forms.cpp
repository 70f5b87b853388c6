/*
 * Runs the life of a form: creation, placing, showing, modal running, closing and freeing, as a
 * window of its own or as a child in an MDI area. An MDI child is wrapped in a FormSubWindow, and
 * its window state, activation and release go through that frame. ShowModal waits in a local event
 * loop until SetModalResult leads to CloseModal, which may be refused; a form that is not modal
 * closes through DoClose, whether asked by code or by its window. Helpers keep modal windows above
 * the others and let the windows beneath repaint once a dialog has gone.
 */
#include "screen/platform/vcl/Forms.h"

#include "screen/platform/vcl/Application.h"

#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vcl {

namespace {

// A sub-window in its normal state keeps its title bar, caption and buttons, inside the area: wherever a move, a
// resize, a restore or a smaller area would leave it, it comes back in.
void DentroArea(QMdiSubWindow* window)
{
    QMdiArea* area = window->mdiArea();
    if (area == nullptr || !window->isVisible() || window->isMaximized() || window->isMinimized())
        return;
    const QSize spazio = area->viewport()->size();
    if (spazio.isEmpty())
        return;
    const int titolo = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Across, the whole window must fit; down, only its title bar must. In an area of 800 by 600,
    // a window 300 wide with a title of 30 may stand from 0 to 500 and from 0 to 570. One wider
    // than the area goes to 0.
    const QPoint dove(std::clamp(window->x(), 0, std::max(0, spazio.width() - window->width())),
                      std::clamp(window->y(), 0, std::max(0, spazio.height() - titolo)));
    // The move brings a new moveEvent and so this function again; the second time the place is
    // unchanged and the calls end.
    if (dove != window->pos())
        window->move(dove);
}

// The MDI client: the rest of the form once its aligned bars are placed.
class TMdiClient : public TWidget<QMdiArea> {
public:
    explicit TMdiClient(QWidget* parent) : TWidget<QMdiArea>(parent)
    {
        setObjectName(QStringLiteral("ClientArea"));
        SetTabStop(false);
        SetAlign(alClient);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TWidget<QMdiArea>::resizeEvent(event);
        for (QMdiSubWindow* window : subWindowList())
            DentroArea(window);
    }
};

}  // namespace

QRect CenteredOn(const QRect& owner, QSize frame, const QRect& available)
{
    // Cut to the available size first, so the upper limit of each clamp below is never under its
    // lower one.
    const QSize size = frame.boundedTo(available.size());
    QRect place(QPoint(0, 0), size);
    place.moveCenter(owner.center());
    // QRect::right() is the last column inside, one less than left plus width, hence the + 1. The
    // bottom follows the same rule.
    place.moveLeft(std::clamp(place.left(), available.left(), available.right() + 1 - size.width()));
    place.moveTop(std::clamp(place.top(), available.top(), available.bottom() + 1 - size.height()));
    return place;
}

// Tries in turn the window of the dialog's parent, the active modal window, the active window and
// a visible MDI main form. The result is null when none can serve.
QWidget* OwnerWindow(const QWidget* dialog)
{
    // A hidden window cannot own a visible dialog, and the dialog must not be chosen as its own
    // owner, which could happen when it is the active window.
    const auto usable = [dialog](QWidget* window) {
        return window != nullptr && window != dialog && window->isVisible() ? window : nullptr;
    };
    QWidget* owner = dialog != nullptr && dialog->parentWidget() != nullptr ? usable(dialog->parentWidget()->window())
                                                                             : nullptr;
    if (owner == nullptr)
        owner = usable(QApplication::activeModalWidget());
    if (owner == nullptr)
        owner = usable(QApplication::activeWindow());
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm*>(window); owner == nullptr && form != nullptr &&
                                                       form->FormStyle() == fsMDIForm)
            owner = usable(form);
    return owner;
}

// The sub-window of an MDI child; the child forgets it before it goes, since it then deletes the child.
class TForm::FormSubWindow : public QMdiSubWindow {
public:
    ~FormSubWindow() override
    {
        if (auto* form = qobject_cast<TForm*>(widget()))
            form->subWindow_ = nullptr;
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QMdiSubWindow::moveEvent(event);
        DentroArea(this);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiSubWindow::resizeEvent(event);
        DentroArea(this);
    }
    void showEvent(QShowEvent* event) override
    {
        QMdiSubWindow::showEvent(event);
        DentroArea(this);
    }
    void changeEvent(QEvent* event) override
    {
        QMdiSubWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            DentroArea(this);
    }
};

TForm::TForm(QWidget* owner) : TWidget<QWidget>(owner)
{
    setWindowFlag(Qt::Window);
    SetTabStop(false);
}

TForm::~TForm()
{
    BeforeDestruction();
    // Still set only when the form goes before its frame. The frame is then empty and is deleted
    // from the event loop, since the form may be going inside one of the frame's own calls.
    if (subWindow_ != nullptr && subWindow_->widget() == this)
        subWindow_->deleteLater();
}

void TForm::AfterConstruction()
{
    if (created_)
        return;
    // Set before the handler runs: an OnCreate that shows the form comes back here through Show or
    // showEvent and must not start it again.
    created_ = true;
    if (OnCreate)
        OnCreate(this);
}

void TForm::BeforeDestruction()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (OnDestroy)
        Guarded(this, [&] { OnDestroy(this); });
}

void TForm::SetClientWidth(int width)
{
    // The margins hold the room of the menu bar: a client height of 400 under a bar of 22 makes
    // the form 422 high.
    const QMargins m = contentsMargins();
    resize(width + m.left() + m.right(), height());
}

void TForm::SetClientHeight(int height)
{
    const QMargins m = contentsMargins();
    resize(width(), height + m.top() + m.bottom());
}

void TForm::SetFormStyle(TFormStyle style)
{
    formStyle_ = style;
    // The area is made once, even if the style is set again. Its signal stands in for the window
    // activation that a child inside a frame does not handle in event(); it carries null when no
    // sub-window is active.
    if (style == fsMDIForm && mdiArea_ == nullptr) {
        auto* area = new TMdiClient(this);
        mdiArea_ = area;
        connect(area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* window) {
            auto* child = window != nullptr ? qobject_cast<TForm*>(window->widget()) : nullptr;
            if (child != nullptr && child->OnActivate)
                Guarded(child, [&] { child->OnActivate(child); });
        });
    }
    if (style == fsStayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
}

TWindowState TForm::WindowState() const
{
    // For an MDI child the frame is what gets minimized or maximized, so the state is read from
    // there.
    const QWidget* frame = subWindow_ != nullptr ? static_cast<const QWidget*>(subWindow_) : this;
    if (frame->isMinimized())
        return wsMinimized;
    return frame->isMaximized() ? wsMaximized : wsNormal;
}

namespace {

// A form shown or changed while a modal one is up stays under it: a window the modal one blocks never covers it,
// or the next modal window shown over them is never painted.
void ModaleInCima()
{
    if (QWidget* modale = QApplication::activeModalWidget(); modale != nullptr && modale->isVisible())
        modale->raise();
}

// A visible window of the program that stays on top, other than `tranne`; null when there is none.
QWidget* FinestraInCima(const QWidget* tranne)
{
    for (QWidget* finestra : QApplication::topLevelWidgets())
        if (finestra != tranne && finestra->isVisible() && finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return finestra;
    return nullptr;
}

// How long the uncovering of the windows under a window just gone is awaited, in milliseconds.
constexpr int kAttesaScoperta = 300;

// Ends its loop when one of the windows it watches is shown again in part.
class AttesaScoperta : public QObject {
public:
    explicit AttesaScoperta(QEventLoop& ciclo) : ciclo_(ciclo) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // Only ends the wait; returning false lets the window handle the event and paint itself.
        if (evento->type() == QEvent::Expose)
            ciclo_.quit();
        return false;
    }

private:
    QEventLoop& ciclo_;
};

// The program's windows under a window just gone are painted again before the work that follows it: a print made
// after its dates' dialog would leave the dialog's picture on the screen until the print ends. The window manager
// takes the window's frame away on its own time: its uncovering is awaited, a moment at most, taking no input.
void RidipingiSotto(const QWidget* andata)
{
    if (TApplication* app = Application(); app == nullptr || app->Offscreen())
        return;
    const QRect posto = andata->frameGeometry();
    QEventLoop ciclo;
    AttesaScoperta attesa(ciclo);
    bool sotto = false;
    // Only visible windows that overlap the place left behind can be uncovered. With none there
    // would be nothing to end the loop but the timer, so no wait is started.
    for (QWidget* finestra : QApplication::topLevelWidgets())
        if (finestra != andata && finestra->isVisible() && finestra->windowHandle() != nullptr &&
            finestra->frameGeometry().intersects(posto)) {
            finestra->windowHandle()->installEventFilter(&attesa);
            sotto = true;
        }
    if (!sotto)
        return;
    // The timer bounds the wait when no Expose comes. Keys and clicks are held back meanwhile, so
    // the user cannot start something else inside this nested loop.
    QTimer::singleShot(kAttesaScoperta, &ciclo, &QEventLoop::quit);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool InCimaPerIlModale(QWidget* modale)
{
    // Setting the flag on a visible window would hide it, so this must come before the window is
    // shown. True is returned only when the flag was added here, which tells the caller whether it
    // has one to take off.
    if (modale == nullptr || modale->isVisible() || modale->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
        FinestraInCima(modale) == nullptr)
        return false;
    modale->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return true;
}

int EseguiInCima(QDialog& dialogo)
{
    // Owned by the window on top, the dialog opens over it whatever the window manager does with a dialog of the
    // main window under it.
    if (InCimaPerIlModale(&dialogo))
        if (QWidget* sopra = FinestraInCima(&dialogo); sopra != nullptr && dialogo.parentWidget() != sopra)
            dialogo.setParent(sopra, dialogo.windowFlags());
    const int risposta = dialogo.exec();
    // By now exec has hidden the dialog, and its last frame geometry tells which windows it
    // covered.
    RidipingiSotto(&dialogo);
    return risposta;
}

void TForm::SetWindowState(TWindowState state)
{
    QWidget* frame = subWindow_ != nullptr ? static_cast<QWidget*>(subWindow_) : this;
    // A sub-window hides and shows itself while it changes state: the form is not hidden or shown by that.
    const bool wasChanging = changingState_;
    // While this is set, showEvent and hideEvent skip OnShow and OnHide. The former value is put
    // back on any way out, so a nested change does not end the outer one's protection.
    changingState_ = subWindow_ != nullptr && isVisible();
    const auto restore = qScopeGuard([this, wasChanging] { changingState_ = wasChanging; });
    switch (state) {
    case wsMinimized: frame->showMinimized(); break;
    case wsMaximized: frame->showMaximized(); break;
    default: frame->showNormal(); break;
    }
    ModaleInCima();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // This is how a button ends a modal form. mrNone leaves it open, and CloseModal puts the
    // result back to mrNone when the closing is refused.
    if (modal_ && result != mrNone)
        CloseModal();
}

QWidget* TForm::ActiveControl() const
{
    QWidget* focus = QApplication::focusWidget();
    // When the focus is in another window, the answer is the control that last had it within this
    // form.
    if (focus != nullptr && isAncestorOf(focus))
        return focus;
    return focusWidget();
}

void TForm::SetActiveControl(QWidget* control)
{
    if (control != nullptr)
        control->setFocus(Qt::OtherFocusReason);
}

std::vector<TForm*> TForm::MDIChildren() const
{
    std::vector<TForm*> children;
    if (mdiArea_ != nullptr)
        for (QMdiSubWindow* window : mdiArea_->subWindowList())
            if (auto* form = qobject_cast<TForm*>(window->widget()))
                children.push_back(form);
    return children;
}

TForm* TForm::ActiveMDIChild() const
{
    QMdiSubWindow* window = mdiArea_ != nullptr ? mdiArea_->activeSubWindow() : nullptr;
    return window != nullptr ? qobject_cast<TForm*>(window->widget()) : nullptr;
}

void TForm::SetMenuBar(QMenuBar* menuBar)
{
    menuBar_ = menuBar;
    // Giving a widget a new parent hides it, so the bar must be shown again before it is placed.
    menuBar->setParent(this);
    menuBar->show();
    PlaceMenuBar();
}

void TForm::PlaceMenuBar()
{
    if (menuBar_ == nullptr)
        return;
    // A bar too narrow for its titles may wrap onto more rows, so the height is asked for the
    // present width; a style that gives none falls back to the size hint. Hence the call at each
    // resize.
    const int height = menuBar_->heightForWidth(width()) > 0 ? menuBar_->heightForWidth(width())
                                                              : menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), height);
    // The top margin is what keeps the aligned controls below the bar. They are laid out again
    // only when its height has changed.
    if (contentsMargins().top() != height) {
        setContentsMargins(0, height, 0, 0);
        AlignControls(this);
    }
}

void TForm::EnsureSubWindow()
{
    if (formStyle_ != fsMDIChild || subWindow_ != nullptr)
        return;
    TForm* host = nullptr;
    // The main form, while it lives (a form made first and freed may still be named the main one).
    if (TApplication* app = Application(); app != nullptr && app->MainForm() != nullptr)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TForm*>(window); form != nullptr && form == app->MainForm() &&
                                                           form->FormStyle() == fsMDIForm)
                host = form;
    // Failing the main form, the nearest MDI form among the parents is the host. With neither, the
    // form stays a window of its own.
    for (QWidget* w = parentWidget(); host == nullptr && w != nullptr; w = w->parentWidget())
        if (auto* form = qobject_cast<TForm*>(w); form != nullptr && form->FormStyle() == fsMDIForm)
            host = form;
    if (host == nullptr)
        return;
    // Read before setWidget, because once inside the frame the form's size is governed by the
    // frame.
    const QSize size = this->size();
    auto* window = new FormSubWindow;
    window->setWidget(this);
    // Closing the frame must not delete it, and the form with it; freeing is left to Release.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QMdiArea* area = host->ClientArea();
    subWindow_ = area->addSubWindow(window);
    // The frame is at least as large as the form was, but no larger than a visible area: a hint of
    // 300 by 200, a form of 640 by 480 and an area of 600 by 500 give 600 by 480.
    QSize wanted = subWindow_->sizeHint().expandedTo(size);
    if (area->isVisible())
        wanted = wanted.boundedTo(area->viewport()->size());
    subWindow_->resize(wanted);
}

void TForm::PlaceOnOwner()
{
    // Placed only at the first showing, so a form the user has moved comes back where it was left.
    // A position set in code and the main form's own place are respected too.
    if (placed_ || !isWindow())
        return;
    placed_ = true;
    TApplication* app = Application();
    if (testAttribute(Qt::WA_Moved) || (app != nullptr && app->MainForm() == this))
        return;
    QWidget* owner = OwnerWindow(this);
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    QMargins frame = kFrameAllowance;
    // This form has no frame to measure before it is shown, so the owner's is taken as a model. An
    // owner without borders, or no owner at all, leaves the allowance.
    if (owner != nullptr && owner->frameGeometry() != owner->geometry()) {
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    // The centring is done on the outer size: 400 by 300 with borders of 8, 8, 8 and a title of 31
    // is placed as 416 by 339. The borders are then taken off again for resize, while move works
    // on the frame's corner.
    const QRect place = CenteredOn(owner != nullptr ? owner->frameGeometry() : available, size().grownBy(frame),
                                   available);
    resize(place.size().shrunkBy(frame));
    move(place.topLeft());
}

void TForm::Show()
{
    AfterConstruction();
    EnsureSubWindow();
    if (subWindow_ != nullptr) {
        // Both are shown because Release and DoClose hide the form itself as well as its frame;
        // showing the frame alone would leave it empty.
        subWindow_->show();
        show();
        subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
        ModaleInCima();
        return;
    }
    PlaceOnOwner();
    show();
    if (TApplication* app = Application(); app == nullptr || !app->Offscreen())
        raise();
    activateWindow();
    ModaleInCima();
}

int TForm::ShowModal()
{
    AfterConstruction();
    modalResult_ = mrNone;
    // Set before show(), so that an OnShow that sets a result already closes the form.
    modal_ = true;
    setWindowModality(Qt::ApplicationModal);
    const bool inCima = InCimaPerIlModale(this);
    PlaceOnOwner();
    show();
    if (TApplication* app = Application(); app == nullptr || !app->Offscreen())
        raise();
    activateWindow();
    TModalCall call;
    call.Kind = QStringLiteral("ShowModal");
    call.Caption = Caption();
    call.Text = ModalText;
    call.Window = this;
    call.Cancel = mrCancel;
    const auto run = [this] {
        QEventLoop loop;
        modalLoop_ = &loop;
        // If the form was closed while being shown, there was no loop to quit; entering one now
        // would wait for an end that has already passed.
        if (modal_)
            loop.exec();
        modalLoop_ = nullptr;
        return modalResult_;
    };
    const int answer = vcl::Modal(call, run);
    // Still modal here means that nothing closed the form during the call: the answer then becomes
    // its result, or mrCancel when there is none, and the usual closing is run.
    if (modal_) {
        modalResult_ = modalResult_ != mrNone ? modalResult_ : answer;
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        CloseModal();
        // A refusal by CloseQuery or OnClose cannot keep the form up at this point, as no loop is
        // left to serve it.
        if (modal_) {
            modal_ = false;
            hide();
        }
    }
    setWindowModality(Qt::NonModal);
    // Only a flag added by this call is removed, and only once hidden, since changing it would
    // hide a visible form.
    if (inCima && !isVisible())
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (!isVisible())
        RidipingiSotto(this);
    // The mark is cleared as it is read. Release deletes from the event loop, so the result can
    // still be returned below.
    if (std::exchange(releaseAfterModal_, false))
        Release();
    return modalResult_;
}

void TForm::CloseModal()
{
    // Either refusal, here or by caNone from OnClose, resets the result and leaves the loop
    // running, so a later button can try again.
    if (!CloseQuery()) {
        modalResult_ = mrNone;
        return;
    }
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    modal_ = false;
    hide();
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
    // Freed once ShowModal has ended: its caller still reads it.
    if (action == caFree)
        releaseAfterModal_ = true;
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    // The MDI children are asked first, and one refusal ends the matter before this form's own
    // OnCloseQuery is called.
    for (TForm* child : MDIChildren())
        if (!child->CloseQuery())
            return false;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    bool accepted = false;
    DoClose(false, accepted);
}

// With fromWindow the request came from closeEvent, and Qt hides the window once the event is
// accepted; otherwise the hiding is done here. accepted stays false when the window must remain.
void TForm::DoClose(bool fromWindow, bool& accepted)
{
    accepted = false;
    if (closing_ || !CloseQuery())
        return;
    // OnClose receives this proposal and may change it; without a handler an MDI child is
    // minimized and any other form hidden.
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    TApplication* app = Application();
    if (app != nullptr && app->MainForm() == this) {
        // Closing the main form ends the application, whatever the action was, short of caNone.
        accepted = true;
        app->Terminate();
        if (action == caFree)
            Release();
        else if (!fromWindow)
            hide();
        return;
    }
    switch (action) {
    case caMinimize:
        // accepted is still false, so the close event is ignored and the minimized child remains
        // in the area.
        SetWindowState(wsMinimized);
        return;
    case caFree:
        accepted = true;
        Release();
        break;
    default:
        accepted = true;
        break;
    }
    if (!fromWindow) {
        // Stops a second closing if hiding leads back here, for instance from an OnHide that calls
        // Close.
        closing_ = true;
        if (subWindow_ != nullptr)
            subWindow_->hide();
        hide();
        closing_ = false;
    }
}

void TForm::Release()
{
    hide();
    // Deletion waits for the event loop, so a handler of the form may release it and still finish.
    // The frame takes the form with it, so only one of the two is scheduled.
    if (subWindow_ != nullptr)
        subWindow_->deleteLater();
    else
        deleteLater();
}

bool TForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // An MDI child is left out because the area's signal already calls its OnActivate; it
        // would otherwise run twice.
        if (subWindow_ == nullptr && OnActivate)
            Guarded(this, [&] { OnActivate(this); });
        break;
    case QEvent::WindowDeactivate:
        if (subWindow_ == nullptr && OnDeactivate)
            Guarded(this, [&] { OnDeactivate(this); });
        break;
    default:
        break;
    }
    return TWidget<QWidget>::event(event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // In a modal form Enter clicks the focused button or, failing that, the default one. The
    // keypad's Enter carries KeypadModifier, which is therefore ignored; with Shift or Ctrl the
    // key takes its normal way.
    const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!modal_ || !invio || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        TWidget<QWidget>::keyPressEvent(event);
        return;
    }
    // The window test leaves out buttons of other windows owned by this form, which findChildren
    // also returns.
    const auto premibile = [this](const QPushButton* button) {
        return button != nullptr && button->window() == this && button->isVisible() && button->isEnabled();
    };
    auto* premuto = qobject_cast<QPushButton*>(focusWidget());
    if (!premibile(premuto)) {
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        const auto predefinito = std::find_if(buttons.begin(), buttons.end(), [&](const QPushButton* button) {
            return button->isDefault() && premibile(button);
        });
        premuto = predefinito != buttons.end() ? *predefinito : nullptr;
    }
    if (premuto == nullptr) {
        TWidget<QWidget>::keyPressEvent(event);
        return;
    }
    event->accept();
    premuto->click();
}

void TForm::showEvent(QShowEvent* event)
{
    TWidget<QWidget>::showEvent(event);
    PlaceMenuBar();
    if (changingState_)
        return;
    Guarded(this, [&] {
        // Covers a form shown by a plain show(), without Show or ShowModal; when OnCreate has
        // already run this does nothing.
        AfterConstruction();
        if (OnShow)
            OnShow(this);
    });
}

void TForm::hideEvent(QHideEvent* event)
{
    TWidget<QWidget>::hideEvent(event);
    if (OnHide && !changingState_)
        Guarded(this, [&] { OnHide(this); });
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (modal_) {
        // The event is ignored because CloseModal does the hiding itself, and may be refused. The
        // title bar's button thus counts as mrCancel.
        event->ignore();
        Guarded(this, [&] { SetModalResult(mrCancel); });
        return;
    }
    bool accepted = false;
    Guarded(this, [&] { DoClose(true, accepted); });
    event->setAccepted(accepted);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    TWidget<QWidget>::resizeEvent(event);
    // Placed before OnResize, so the handler finds the bar and the aligned controls already fitted
    // to the new width.
    PlaceMenuBar();
    if (OnResize)
        Guarded(this, [&] { OnResize(this); });
}

}  // namespace vcl
