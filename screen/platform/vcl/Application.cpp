#include "screen/platform/vcl/Application.h"

#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Desktop.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <stdexcept>

namespace vcl {

// OnMessage sees every event before its receiver.
class TApplication::MessageFilter : public QObject {
public:
    explicit MessageFilter(TApplication* app) : QObject(app), app_(app) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!app_->OnMessage)
            return false;
        bool handled = false;
        app_->Guard(watched, [&] { app_->OnMessage(watched, event, handled); });
        return handled;
    }

private:
    TApplication* app_;
};

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Numbers in C library calls keep the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own texts (the buttons of questions, input and file dialogs, the edit menus) in Italian, as the program's.
    auto* italiano = new QTranslator(this);
    if (italiano->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(italiano);
    filter_ = new MessageFilter(this);
    installEventFilter(filter_);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { Idle(); });
    if (!Offscreen())
        SetModalAnswerer([](TModalCall&, const TModalShow& show) { return show(); });
    SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

TApplication::~TApplication()
{
    while (!atEnd_.empty()) {
        const std::function<void()> action = std::move(atEnd_.back());
        atEnd_.pop_back();
        action();
    }
    SetUrlOpener(nullptr);
    SetModalAnswerer(nullptr);
    removeEventFilter(filter_);
}

TApplication* Application()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::AfterCreate(TForm* form)
{
    if (mainForm_ == nullptr)
        mainForm_ = form;
    form->AfterConstruction();
}

void TApplication::Run()
{
    terminated_ = false;
    if (mainForm_ != nullptr)
        mainForm_->Show();
    if (!terminated_)
        exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    quit();
}

void TApplication::ProcessMessages()
{
    processEvents(QEventLoop::AllEvents);
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::Idle()
{
    static bool running = false;
    if (running)
        return;
    running = true;
    Guard(this, [&] {
        UpdateActionLists();
        bool done = true;
        if (OnIdle)
            OnIdle(this, done);
    });
    running = false;
}

void TApplication::HandleException(QObject* sender)
{
    try {
        throw;
    } catch (const db::EAbort& abort) {
        qWarning().noquote() << "# TApplication::HandleException:" << abort.what();
    } catch (const std::exception& error) {
        if (OnException)
            OnException(sender, error);
        else
            ShowException(error);
    } catch (...) {
        const std::runtime_error error("Errore sconosciuto");
        if (OnException)
            OnException(sender, error);
        else
            ShowException(error);
    }
}

void TApplication::ShowException(const std::exception& error)
{
    MessageBox(QString::fromUtf8(error.what()), Title.isEmpty() ? applicationName() : Title, MB_OK | MB_ICONERROR);
}

bool TApplication::Offscreen() const
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(receiver);
        return false;
    }
}

Qt::CursorShape CursorShape(TCursor cursor)
{
    static const std::pair<TCursor, Qt::CursorShape> shapes[] = {
        {crArrow, Qt::ArrowCursor}, {crCross, Qt::CrossCursor}, {crIBeam, Qt::IBeamCursor},
        {crSizeAll, Qt::SizeAllCursor}, {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},
        {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor}, {crHourGlass, Qt::WaitCursor},
        {crDrag, Qt::DragCopyCursor}, {crNoDrop, Qt::ForbiddenCursor}, {crNo, Qt::ForbiddenCursor},
        {crSQLWait, Qt::WaitCursor},
        {crHandPoint, Qt::PointingHandCursor}, {crAppStart, Qt::BusyCursor}, {crHelp, Qt::WhatsThisCursor},
    };
    Qt::CursorShape shape = Qt::ArrowCursor;
    for (const auto& [vcl, qt] : shapes)
        if (vcl == cursor)
            shape = qt;
    return shape;
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    const Qt::CursorShape shape = CursorShape(cursor);
    if (cursor_ != crDefault && cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (cursor_ == crDefault)
        QGuiApplication::setOverrideCursor(QCursor(shape));
    else
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    cursor_ = cursor;
}

TForm* TScreen::ActiveForm() const
{
    return qobject_cast<TForm*>(QApplication::activeWindow());
}

QWidget* TScreen::ActiveControl() const
{
    return QApplication::focusWidget();
}

std::vector<TForm*> TScreen::Forms() const
{
    std::vector<TForm*> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm*>(widget))
            forms.push_back(form);
    return forms;
}

TScreen* Screen()
{
    static TScreen screen;
    return &screen;
}

}  // namespace vcl
