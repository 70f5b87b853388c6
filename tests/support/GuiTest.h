#pragma once
#include "screen/platform/vcl/Application.h"
#include "tests/support/ModalTest.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

class QWidget;

namespace support {

// Installs the screen's ports the program reaches; its main calls it.
void InstallaPorte();

// The component of that name under `root`, of that type; the test fails when there is none.
template <class T> T* Find(const QObject* root, const QString& name)
{
    T* found = root != nullptr ? root->findChild<T*>(name) : nullptr;
    if (found == nullptr)
        ADD_FAILURE() << "nessun componente \"" << name.toStdString() << "\"";
    return found;
}

// The first component of that type under `root`; null when there is none.
template <class T> T* FindByType(const QObject* root)
{
    return root != nullptr ? root->findChild<T*>() : nullptr;
}

// Shows a window, makes it the active one and lets its events run.
void Activate(QWidget* window);
void ProcessEvents();
// Gives the widget the focus and types the text key by key.
void Type(QWidget* widget, const QString& text);
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click in the middle of the widget (or at `at`).
void Click(QWidget* widget);
void Click(QWidget* widget, QPoint at);

// Saves the widget as <name>.png in the build tree's screens folder; returns the file's path.
QString Grab(QWidget* widget, const QString& name);
QString ScreensDir();

}  // namespace support
