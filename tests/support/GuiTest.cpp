#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace support {

void ProcessEvents()
{
    if (vcl::TApplication* app = vcl::Application())
        app->ProcessMessages();
}

void Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ProcessEvents();
}

void Type(QWidget* widget, const QString& text)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
    ProcessEvents();
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
    ProcessEvents();
}

void Click(QWidget* widget)
{
    Click(widget, widget->rect().center());
}

void Click(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    ProcessEvents();
}

QString ScreensDir()
{
    return QStringLiteral(CONDAVERO_SCREENS_DIR);
}

QString Grab(QWidget* widget, const QString& name)
{
    QDir().mkpath(ScreensDir());
    const QString path = ScreensDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path, "PNG");
    return path;
}

}  // namespace support
