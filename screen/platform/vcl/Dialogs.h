#pragma once
#include "engine/ports/Modal.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace vcl {

// The message box: returns the id of the button pressed (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7...).
int MessageBox(const QString& text, const QString& caption, int flags);
void ShowMessage(const QString& text);
// The text typed, or `defaultValue` when cancelled; `masked` hides what is typed (passwords).
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue, bool masked = false);
// True when confirmed; `value` then holds the text typed.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked = false);
// True when a folder was chosen; `directory` then holds it.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);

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

// The printer, the copies and the pages to print. Pages: with MaxPage above 0 the dialog offers the range from
// MinPage to MaxPage, proposing FromPage to ToPage; after a confirmation both are 0 when every page was asked.
// OutputFileName: the file chosen when the user prints to a file, else empty.
class TPrintDialog {
public:
    bool Execute(QWidget* parent = nullptr);
    QString PrinterName;
    int Copies = 1;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    QString OutputFileName;
};

class TFontDialog {
public:
    bool Execute(QWidget* parent = nullptr);
    QFont Font;
};

class TColorDialog {
public:
    bool Execute(QWidget* parent = nullptr);
    QColor Color;
};

// The filter of the class library as Qt writes it: "Descrizione (*.ext *.ext2);;Altro (*.*)".
QString QtFilter(const QString& filter);

}  // namespace vcl
