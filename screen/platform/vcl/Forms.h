#pragma once
#include "screen/platform/vcl/Controls.h"

#include <QMargins>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QDialog;
class QEventLoop;
class QMdiArea;
class QMenuBar;

namespace vcl {

enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8,
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// What a window manager's frame adds around a window, taken until the real frame is known.
inline constexpr QMargins kFrameAllowance{4, 30, 4, 4};

// The frame of a window of `frame` size centred on `owner`, shrunk to `available` when larger and moved inside it.
QRect CenteredOn(const QRect& owner, QSize frame, const QRect& available);
// The window a dialog belongs to: the window of its parent, else the active modal window, the active window or the
// MDI parent, never the dialog itself; null when there is none shown.
QWidget* OwnerWindow(const QWidget* dialog = nullptr);
// A modal window about to show while a window of the program stays on top goes on top as well, so that it opens
// above it (under it the user can neither see nor answer it); true when the hint was added for this showing.
bool InCimaPerIlModale(QWidget* modale);
// Runs the dialog modally, above an always-on-top window of the program as InCimaPerIlModale puts it; its result.
int EseguiInCima(QDialog& dialogo);

using TCloseEvent = std::function<void(QObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;

// A form built in code. Its constructor creates the components; TApplication::CreateForm (or AfterConstruction)
// then fires OnCreate. The events come in the class library's order: OnCreate, OnShow, OnActivate, and on closing
// OnCloseQuery, OnClose with its action, OnDestroy.
class TForm : public TWidget<QWidget> {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Fires OnCreate once; the first show does it when nobody did.
    void AfterConstruction();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int ClientWidth() const { return contentsRect().width(); }
    int ClientHeight() const { return contentsRect().height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    bool KeyPreview = false;
    // What a modal showing tells the seam as its call's text (a message form's message).
    QString ModalText;
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    int ModalResult() const { return modalResult_; }
    // Inside ShowModal a result other than mrNone closes the form.
    void SetModalResult(int result);
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* control);
    bool Modal() const { return modal_; }

    void Show();
    void Hide() { hide(); }
    // Shows the form through the application's modal seam and returns its ModalResult.
    int ShowModal();
    // Asks OnCloseQuery, then OnClose; the action hides, frees or minimises the form.
    void Close();
    // Frees the form once the events of its own handlers are done.
    void Release();
    bool CloseQuery();

    // The MDI area of an fsMDIForm; the sub-window of a shown fsMDIChild.
    QMdiArea* ClientArea() const { return mdiArea_; }
    QMdiSubWindow* SubWindow() const { return subWindow_; }
    std::vector<TForm*> MDIChildren() const;
    TForm* ActiveMDIChild() const;
    // The main menu shown above the client area.
    void SetMenuBar(QMenuBar* menuBar);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnResize;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

protected:
    // Fires OnDestroy once; derived forms whose handlers use their own members call it from their destructor.
    void BeforeDestruction();
    bool PreviewsKeys() const override { return KeyPreview; }
    bool event(QEvent* event) override;
    // In a modal form Enter presses the focused button, else the default one, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FormSubWindow;
    void EnsureSubWindow();
    // Centres a top-level form on its owner at its first showing, unless it was placed already.
    void PlaceOnOwner();
    void PlaceMenuBar();
    void DoClose(bool fromWindow, bool& accepted);
    void CloseModal();

    TFormStyle formStyle_ = fsNormal;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool closing_ = false;
    bool placed_ = false;
    bool changingState_ = false;
    bool releaseAfterModal_ = false;
    QEventLoop* modalLoop_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QPointer<QMdiSubWindow> subWindow_;
    QMenuBar* menuBar_ = nullptr;
};

}  // namespace vcl
