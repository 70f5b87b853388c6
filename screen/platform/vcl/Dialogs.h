#pragma once
// The dialogs that only windows use (printer, font, colour) and the windows of the plain dialogs of
// engine/ports/Dialogs.h.
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace vcl {

class PortaDialoghi;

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

// The message box, input box, folder and file dialogs as Qt shows them.
PortaDialoghi& DialoghiSchermo();

}  // namespace vcl
