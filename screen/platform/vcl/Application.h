#pragma once
#include "engine/ports/Modal.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace vcl {

class TForm;

using TExceptionEvent = std::function<void(QObject* sender, const std::exception& error)>;
using TMessageEvent = std::function<void(QObject* receiver, QEvent* event, bool& handled)>;
using TIdleEvent = std::function<void(QObject* sender, bool& done)>;

// The application: the message loop, the handler of escaped exceptions and the one door of every modal showing.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Shows the main form and runs the loop until Terminate or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();
    // What the loop does when it runs out of messages: updates the actions, then OnIdle.
    void Idle();

    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form) { mainForm_ = form; }
    // Builds a form, fires its OnCreate, and makes the first one the main form.
    template <class Form, class... Args> Form* CreateForm(Args&&... args);

    QString Title;
    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    TIdleEvent OnIdle;

    // Runs an event handler: an exception leaving it goes to HandleException; EAbort ends it silently.
    template <class Handler> void Guard(QObject* sender, Handler&& handler);
    // The exception being handled goes to OnException, or is shown in a message box.
    void HandleException(QObject* sender);
    void ShowException(const std::exception& error);

    // The modal seam (engine/ports/Modal.h). Unless it runs offscreen, the application answers the calls no queued
    // answer takes by showing the real window.
    int Modal(TModalCall& call, const std::function<int()>& show) { return vcl::Modal(call, show); }
    void QueueAnswer(TModalAnswer answer, const QString& label = QString()) { vcl::QueueAnswer(std::move(answer), label); }
    std::vector<TModalCall> TakeUnanswered() { return vcl::TakeUnanswered(); }
    QStringList TakeUnusedAnswers() { return vcl::TakeUnusedAnswers(); }
    bool Offscreen() const;

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs first in the application's end, while it is whole: windows kept until the end are freed there, not
    // once the application's loop and timers are gone. Last registered, first run.
    void AtEnd(std::function<void()> action) { atEnd_.push_back(std::move(action)); }

private:
    class MessageFilter;

    void AfterCreate(TForm* form);

    bool terminated_ = false;
    TForm* mainForm_ = nullptr;
    MessageFilter* filter_ = nullptr;
    std::vector<std::function<void()>> atEnd_;
};

// The application; null before it is built.
TApplication* Application();

// Cursor shapes as the class library numbers them.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeAll = -22,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crNo = -18,
    crSQLWait = -17,
    crHandPoint = -21,
    crAppStart = -19,
    crHelp = -20,
};

// The Qt cursor of a class-library cursor.
Qt::CursorShape CursorShape(TCursor cursor);

// The screen: the cursor of the whole application and the active form.
class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    // Anything but crDefault overrides every window's cursor until it is set back.
    void SetCursor(TCursor cursor);
    TForm* ActiveForm() const;
    QWidget* ActiveControl() const;
    std::vector<TForm*> Forms() const;

private:
    TCursor cursor_ = crDefault;
};

TScreen* Screen();

template <class Form, class... Args> Form* TApplication::CreateForm(Args&&... args)
{
    Form* form = new Form(std::forward<Args>(args)...);
    AfterCreate(form);
    return form;
}

template <class Handler> void TApplication::Guard(QObject* sender, Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        HandleException(sender);
    }
}

// Runs a handler under the application's guard; a plain call when there is no application.
template <class Handler> void Guarded(QObject* sender, Handler&& handler)
{
    if (TApplication* app = Application())
        app->Guard(sender, std::forward<Handler>(handler));
    else
        handler();
}

}  // namespace vcl
