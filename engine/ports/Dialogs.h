#pragma once
// The plain dialogs: message and input boxes, the folder and file dialogs. Each passes the modal seam
// (engine/ports/Modal.h); the window it shows is the installed dialogs port's, and with none installed a call no
// answer takes gives its cancel.
#include "engine/ports/Modal.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace vcl {

class TOpenDialog;

// The message box: returns the id of the button pressed (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7...).
int MessageBox(const QString& text, const QString& caption, int flags);
// A message box captioned with the application's title.
void ShowMessage(const QString& text);
// The text typed, or `defaultValue` when cancelled; `masked` hides what is typed (passwords).
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue, bool masked = false);
// True when confirmed; `value` then holds the text typed.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked = false);
// True when a folder was chosen; `directory` then holds it.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);
// The application's title; empty without one.
QString ApplicationTitle();

// The file dialogs. Filter is the class library's: "Descrizione|*.ext;*.ext2|Altro|*.*".
class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;
    bool Execute(QWidget* parent = nullptr);

    QString Title;
    QString FileName;
    QStringList Files;
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString DefaultExt;
    bool AllowMultiSelect = false;
    bool OverwritePrompt = false;

protected:
    virtual bool Saving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
protected:
    bool Saving() const override { return true; }
};

// The filter of the class library as Qt writes it: "Descrizione (*.ext *.ext2);;Altro (*.*)".
QString QtFilter(const QString& filter);

// The windows of the plain dialogs, installed by the application that can show them. Each shows the window for
// the call (its caption, text and proposed value) and gives the id of the answer, filling the call's values.
class PortaDialoghi {
public:
    virtual ~PortaDialoghi() = default;
    virtual QString ApplicationTitle() = 0;
    virtual int ShowMessageBox(TModalCall& call, int flags) = 0;
    virtual int ShowInputQuery(TModalCall& call, bool masked) = 0;
    // The call's Value holds the folder proposed, `root` the one to start from without it.
    virtual int ShowSelectDirectory(TModalCall& call, const QString& root) = 0;
    // Also gives the dialog the filter chosen.
    virtual int ShowFileDialog(TModalCall& call, TOpenDialog& dialog, bool saving, QWidget* parent) = 0;
};

// Null takes the installed port away.
void InstallaPortaDialoghi(PortaDialoghi* porta);
PortaDialoghi* PortaDialoghiInstallata();

}  // namespace vcl
