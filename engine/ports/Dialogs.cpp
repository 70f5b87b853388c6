#include "engine/ports/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vcl {

namespace {

PortaDialoghi* installedDialoghi = nullptr;

// Passes the seam; the window is the installedDialoghi port's, none without one.
template <class Window> int Show(TModalCall& call, Window window)
{
    return Modal(call, [&call, &window] { return installedDialoghi != nullptr ? window(*installedDialoghi) : call.Cancel; });
}

}  // namespace

void InstallaPortaDialoghi(PortaDialoghi* porta)
{
    installedDialoghi = porta;
}

PortaDialoghi* PortaDialoghiInstallata()
{
    return installedDialoghi;
}

QString ApplicationTitle()
{
    return installedDialoghi != nullptr ? installedDialoghi->ApplicationTitle() : QString();
}

int MessageBox(const QString& text, const QString& caption, int flags)
{
    TModalCall call = ModalCall("MessageBox", caption, text, QString(), IDCANCEL);
    call.Flags = flags;
    return Show(call, [&](PortaDialoghi& porta) { return porta.ShowMessageBox(call, flags); });
}

void ShowMessage(const QString& text)
{
    MessageBox(text, ApplicationTitle(), MB_OK);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    TModalCall call = ModalCall("InputBox", caption, prompt, value, IDCANCEL);
    const int result = Show(call, [&](PortaDialoghi& porta) { return porta.ShowInputQuery(call, masked); });
    if (result != IDOK)
        return false;
    value = call.Value;
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue, bool masked)
{
    QString value = defaultValue;
    return InputQuery(caption, prompt, value, masked) ? value : defaultValue;
}

bool SelectDirectory(const QString& caption, const QString& root, QString& directory)
{
    TModalCall call = ModalCall("SelectDirectory", caption, root, directory, IDCANCEL);
    const int result = Show(call, [&](PortaDialoghi& porta) { return porta.ShowSelectDirectory(call, root); });
    if (result != IDOK || call.Value.isEmpty())
        return false;
    directory = call.Value;
    return true;
}

QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that names its patterns already keeps them once: the dialog shows the real ones.
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')))
            if (const qsizetype open = description.lastIndexOf(QLatin1Char('(')); open > 0)
                description = description.left(open).trimmed();
        entries.push_back(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

bool TOpenDialog::Execute(QWidget* parent)
{
    // A dialog told no folder opens in the user's documents, never in the folder the program was started from.
    if (InitialDir.isEmpty() && (FileName.isEmpty() || QFileInfo(FileName).isRelative())) {
        const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        InitialDir = !documenti.isEmpty() && QDir(documenti).exists() ? documenti : QDir::homePath();
    }
    TModalCall call = ModalCall(Saving() ? "SaveDialog" : "OpenDialog", Title, Filter, FileName, IDCANCEL);
    const int result =
        Show(call, [&](PortaDialoghi& porta) { return porta.ShowFileDialog(call, *this, Saving(), parent); });
    if (result != IDOK || call.Value.isEmpty())
        return false;
    FileName = call.Value;
    Files = call.Values.isEmpty() ? QStringList{call.Value} : call.Values;
    return true;
}

}  // namespace vcl
